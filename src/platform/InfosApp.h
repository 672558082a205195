// Version information of a program file.
//
// A program of ours carries a version record: a block placed by GW_VERSION_RECORD in a
// section of its own, ".gw_version", of the executable (ELF) file. The block holds a
// translation table, each 32-bit entry a language identifier in its low 16 bits and a
// code page in its high 16 bits, and text values addressed by paths such as
// "\StringFileInfo\040904B0\FileDescription" (the key being language x 65536 + code page
// in eight upper-case hexadecimal digits). The block is read and queried through the
// three calls below; TVersionInfo reads the ten usual values through them.
//
// Block layout (little-endian): "GWVI", the block's size (32 bits), the number of
// translation entries (32 bits) and the entries, then records until the end of the block:
// the path's length (16 bits), the path (without the leading backslash), the value's
// length (16 bits, terminating zero included) and the value in UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// Name of the section that holds the record.
inline constexpr const char* VersionSectionName = ".gw_version";

// Size in bytes of the version block of a file; 0 when the file cannot be read, is not an
// executable of a kind we read or has no record.
uint32_t GetFileVersionInfoSize(const QString& FileName);
// Copies the block (at most Size bytes) into Data; false when there is none.
bool GetFileVersionInfo(const QString& FileName, uint32_t Size, void* Data);
// Looks a value up in a block. Empty path components are skipped and names compare
// without regard to case. "\VarFileInfo\Translation" gives the translation table
// (Len in bytes); "\StringFileInfo\<key>\<name>" a zero-terminated UTF-8 text (Len in
// bytes, the zero included). False, with Buffer nullptr and Len 0, when absent.
bool VerQueryValue(const void* Block, uint32_t Size, const QString& SubBlock, const void*& Buffer, uint32_t& Len);

// "040904B0" for language 0x0409 with code page 0x04B0: the first entry of a translation
// table turned into the key of its text values.
QString VersionTranslationKey(uint32_t Entry);

// One text value of a record under its full path, e.g.
// {"StringFileInfo\\040904B0\\ProductName", "Glimmerwork"}.
struct TVersionValue {
  std::string_view Path;
  std::string_view Text;
};

// A block built at run time (files made by tests and tools).
QByteArray BuildVersionBlock(const std::vector<uint32_t>& Translations, const std::vector<TVersionValue>& Values);

class TVersionInfo {
 public:
  // Reads everything at once; a file without a record, without a translation entry or
  // without some value leaves those values empty.
  explicit TVersionInfo(const QString& FileName);

  const QString& CompanyName() const { return FCompanyName; }
  const QString& FileDescription() const { return FFileDescription; }
  const QString& FileVersion() const { return FFileVersion; }
  const QString& InternalName() const { return FInternalName; }
  const QString& LegalCopyright() const { return FLegalCopyright; }
  const QString& LegalTrademarks() const { return FLegalTrademarks; }
  const QString& OriginalFilename() const { return FOriginalFilename; }
  const QString& ProductName() const { return FProductName; }
  const QString& ProductVersion() const { return FProductVersion; }
  const QString& Comments() const { return FComments; }

 private:
  std::vector<uint8_t> FData;
  uint32_t FSize = 0;
  QString FCompanyName;
  QString FFileDescription;
  QString FFileVersion;
  QString FInternalName;
  QString FLegalCopyright;
  QString FLegalTrademarks;
  QString FOriginalFilename;
  QString FProductName;
  QString FProductVersion;
  QString FComments;
};

// ---------------------------------------------------------------------------
// The record built at compile time.

namespace versionrecord {

constexpr size_t BlockSize(size_t TranslationCount, const TVersionValue* Values, size_t Count) {
  size_t N = 12 + 4 * TranslationCount;
  for (size_t i = 0; i < Count; ++i) N += 2 + Values[i].Path.size() + 2 + Values[i].Text.size() + 1;
  return N;
}

template <size_t N, size_t K>
constexpr std::array<char, N> Build(uint32_t Translation, const TVersionValue (&Values)[K]) {
  std::array<char, N> B{};
  size_t At = 0;
  auto Put32 = [&](uint32_t V) {
    for (int i = 0; i < 4; ++i) B[At++] = static_cast<char>((V >> (8 * i)) & 0xFF);
  };
  auto Put16 = [&](size_t V) {
    B[At++] = static_cast<char>(V & 0xFF);
    B[At++] = static_cast<char>((V >> 8) & 0xFF);
  };
  B[At++] = 'G', B[At++] = 'W', B[At++] = 'V', B[At++] = 'I';
  Put32(static_cast<uint32_t>(N));
  Put32(1);
  Put32(Translation);
  for (const TVersionValue& V : Values) {
    Put16(V.Path.size());
    for (char C : V.Path) B[At++] = C;
    Put16(V.Text.size() + 1);
    for (char C : V.Text) B[At++] = C;
    B[At++] = 0;
  }
  return B;
}

}  // namespace versionrecord

// Gives the program (or library) being compiled its version record, for example:
//   GW_VERSION_RECORD(0x04B00409,
//                     {"StringFileInfo\\040904B0\\FileDescription", "Glimmerwork image editor"},
//                     {"StringFileInfo\\040904B0\\ProductName", "Glimmerwork"})
// Translation: language identifier in the low 16 bits, code page in the high 16 bits.
// One record per program: the reader takes the first block of the section.
#define GW_VERSION_RECORD(Translation, ...)                                                            \
  namespace {                                                                                          \
  constexpr TVersionValue gwVersionValues[] = {__VA_ARGS__};                                           \
  [[gnu::used, gnu::section(".gw_version")]] constexpr auto gwVersionRecord =                          \
      versionrecord::Build<versionrecord::BlockSize(1, gwVersionValues, std::size(gwVersionValues))>( \
          Translation, gwVersionValues);                                                               \
  }
