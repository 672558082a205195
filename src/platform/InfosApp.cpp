/*
 * Locates the version block inside an ELF file and answers path queries on it. FindVersionBlock
 * walks the section table and returns the block's bytes; the size call and the copy call both run
 * it afresh, so making a TVersionInfo searches a file with a record twice. VerQueryValue needs no
 * file: it checks and walks the copied bytes and hands out pointers into them. BuildVersionBlock
 * writes the layout that VerQueryValue reads, so a change to one has to be made in the other.
 */
#include "platform/InfosApp.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

// Limits beyond which a file is taken as damaged rather than read.
constexpr uint64_t MaxSectionCount = 1u << 20;
constexpr uint64_t MaxNameTableSize = 64u << 20;
constexpr uint64_t MaxBlockSize = 1u << 20;

// Takes the highest byte first, so bytes 34 12 become 0x12 and then 0x1234. Going byte by byte, it
// works for any alignment and host byte order; Bytes may be at most 8.
uint64_t ReadLE(const uint8_t* P, int Bytes) {
  uint64_t V = 0;
  for (int i = Bytes - 1; i >= 0; --i) V = (V << 8) | P[i];
  return V;
}

// Bytes [Offset, Offset + Size) of the file, or an empty array when they do not lie in it.
QByteArray ReadAt(QFile& F, uint64_t Offset, uint64_t Size) {
  const uint64_t FileSize = static_cast<uint64_t>(F.size());
  // Comparing Size with the room left cannot wrap, as Offset + Size could with 64-bit values from
  // a damaged header.
  if (Offset > FileSize || Size > FileSize - Offset) return {};
  if (!F.seek(static_cast<qint64>(Offset))) return {};
  QByteArray B = F.read(static_cast<qint64>(Size));
  if (static_cast<uint64_t>(B.size()) != Size) return {};
  return B;
}

struct TSection {
  uint32_t Name = 0;
  uint32_t Type = 0;
  uint64_t Offset = 0;
  uint64_t Size = 0;
  uint32_t Link = 0;
};

constexpr uint32_t SHT_NOBITS = 8;

// The version block of an ELF file: the start of its ".gw_version" section when that
// holds a well-formed block header; empty otherwise.
QByteArray FindVersionBlock(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return {};
  // ReadAt gives all 64 bytes or none, so the highest field used below, two bytes at 0x3E, lies
  // inside the array.
  const QByteArray H = ReadAt(F, 0, 64);
  if (H.size() < 52) return {};
  const auto* P = reinterpret_cast<const uint8_t*>(H.constData());
  if (P[0] != 0x7F || P[1] != 'E' || P[2] != 'L' || P[3] != 'F') return {};
  const bool Is64 = P[4] == 2;
  if ((P[4] != 1 && P[4] != 2) || P[5] != 1) return {};  // 32 or 64 bits, little-endian only
  uint64_t ShOff;
  uint32_t ShEntSize, ShNum, ShStrNdx;
  if (Is64) {
    ShOff = ReadLE(P + 0x28, 8);
    ShEntSize = static_cast<uint32_t>(ReadLE(P + 0x3A, 2));
    ShNum = static_cast<uint32_t>(ReadLE(P + 0x3C, 2));
    ShStrNdx = static_cast<uint32_t>(ReadLE(P + 0x3E, 2));
  } else {
    ShOff = ReadLE(P + 0x20, 4);
    ShEntSize = static_cast<uint32_t>(ReadLE(P + 0x2E, 2));
    ShNum = static_cast<uint32_t>(ReadLE(P + 0x30, 2));
    ShStrNdx = static_cast<uint32_t>(ReadLE(P + 0x32, 2));
  }
  const uint32_t MinEntSize = Is64 ? 64 : 40;
  if (ShOff == 0 || ShEntSize < MinEntSize) return {};

  // Steps by the entry size the file declares but reads just the standard part, so longer entries
  // are accepted. The 64-bit form has wider flags and address fields, which moves the offset, size
  // and link.
  auto ReadSection = [&](uint64_t Index, TSection& S) {
    const QByteArray E = ReadAt(F, ShOff + Index * ShEntSize, MinEntSize);
    if (E.isEmpty()) return false;
    const auto* Q = reinterpret_cast<const uint8_t*>(E.constData());
    S.Name = static_cast<uint32_t>(ReadLE(Q, 4));
    S.Type = static_cast<uint32_t>(ReadLE(Q + 4, 4));
    S.Offset = Is64 ? ReadLE(Q + 24, 8) : ReadLE(Q + 16, 4);
    S.Size = Is64 ? ReadLE(Q + 32, 8) : ReadLE(Q + 20, 4);
    S.Link = static_cast<uint32_t>(Is64 ? ReadLE(Q + 40, 4) : ReadLE(Q + 24, 4));
    return true;
  };

  // Many sections: the count and the name table's index move to section 0.
  uint64_t Count = ShNum;
  TSection First;
  if (!ReadSection(0, First)) return {};
  if (Count == 0) Count = First.Size;
  uint64_t NamesIndex = ShStrNdx == 0xFFFF ? First.Link : ShStrNdx;
  // A count taken from section 0 may be a 64-bit number, so it is bounded before the loop makes a
  // file read per entry.
  if (Count == 0 || Count > MaxSectionCount || NamesIndex >= Count) return {};

  TSection Names;
  if (!ReadSection(NamesIndex, Names) || Names.Type == SHT_NOBITS || Names.Size > MaxNameTableSize) return {};
  const QByteArray NameTable = ReadAt(F, Names.Offset, Names.Size);
  if (NameTable.isEmpty()) return {};
  // Counts the terminating zero, so that a longer name with the same beginning does not match.
  const size_t Wanted = std::strlen(VersionSectionName) + 1;

  for (uint64_t I = 1; I < Count; ++I) {
    TSection S;
    if (!ReadSection(I, S)) return {};
    if (S.Name >= static_cast<uint64_t>(NameTable.size()) ||
        static_cast<uint64_t>(NameTable.size()) - S.Name < Wanted ||
        std::memcmp(NameTable.constData() + S.Name, VersionSectionName, Wanted) != 0)
      continue;
    // The first section of that name decides: when it is malformed the search ends with nothing
    // instead of trying later ones. Twelve bytes are the magic, the size and the entry count.
    if (S.Type == SHT_NOBITS || S.Size < 12) return {};
    const QByteArray Head = ReadAt(F, S.Offset, 12);
    if (Head.size() != 12 || std::memcmp(Head.constData(), "GWVI", 4) != 0) return {};
    const uint64_t Size = ReadLE(reinterpret_cast<const uint8_t*>(Head.constData()) + 4, 4);
    // The block's own size counts, not the section's: a 300-byte section whose first block says
    // 120 yields 120 bytes.
    if (Size < 12 || Size > S.Size || Size > MaxBlockSize) return {};
    return ReadAt(F, S.Offset, Size);
  }
  return {};
}

QStringList PathComponents(QStringView Path) {
  QStringList L;
  for (QStringView Part : Path.split(u'\\', Qt::SkipEmptyParts)) L << Part.toString();
  return L;
}

bool SamePath(const QStringList& A, const QStringList& B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (A[i].compare(B[i], Qt::CaseInsensitive) != 0) return false;
  return true;
}

}  // namespace

uint32_t GetFileVersionInfoSize(const QString& FileName) {
  return static_cast<uint32_t>(FindVersionBlock(FileName).size());
}

// A Size below the block's copies a cut block and still returns true; VerQueryValue then refuses
// it, because the size in its header exceeds the Size it is given.
bool GetFileVersionInfo(const QString& FileName, uint32_t Size, void* Data) {
  const QByteArray B = FindVersionBlock(FileName);
  if (B.isEmpty() || !Data) return false;
  std::memcpy(Data, B.constData(), std::min<size_t>(Size, static_cast<size_t>(B.size())));
  return true;
}

// Buffer points into Block and owns nothing, so it holds only as long as the caller keeps that
// memory unchanged.
bool VerQueryValue(const void* Block, uint32_t Size, const QString& SubBlock, const void*& Buffer, uint32_t& Len) {
  Buffer = nullptr;
  Len = 0;
  if (!Block || Size < 12) return false;
  const auto* B = static_cast<const uint8_t*>(Block);
  if (std::memcmp(B, "GWVI", 4) != 0) return false;
  const uint64_t BlockSize = ReadLE(B + 4, 4);
  if (BlockSize < 12 || BlockSize > Size) return false;
  const uint64_t Count = ReadLE(B + 8, 4);
  // Dividing the room left bounds the table: a block of 20 bytes can hold (20 - 12) / 4 = 2
  // entries.
  if (Count > (BlockSize - 12) / 4) return false;

  const QStringList Wanted = PathComponents(SubBlock);
  if (SamePath(Wanted, {QStringLiteral("VarFileInfo"), QStringLiteral("Translation")})) {
    if (Count == 0) return false;
    Buffer = B + 12;
    Len = static_cast<uint32_t>(Count * 4);
    return true;
  }
  // Walks the records behind the table. Each length is compared with the bytes left before At
  // moves, so At stays within BlockSize; a malformed record ends the whole query.
  uint64_t At = 12 + Count * 4;
  while (At + 2 <= BlockSize) {
    const uint64_t PathLen = ReadLE(B + At, 2);
    At += 2;
    if (PathLen > BlockSize - At) return false;
    const QString Path = QString::fromUtf8(reinterpret_cast<const char*>(B + At), static_cast<qsizetype>(PathLen));
    At += PathLen;
    if (At + 2 > BlockSize) return false;
    const uint64_t ValueLen = ReadLE(B + At, 2);
    At += 2;
    // The order matters: the last byte is looked at once the length is known to be nonzero and in
    // range. Requiring a zero there lets callers use the value as a C string.
    if (ValueLen == 0 || ValueLen > BlockSize - At || B[At + ValueLen - 1] != 0) return false;
    if (SamePath(PathComponents(Path), Wanted)) {
      Buffer = B + At;
      Len = static_cast<uint32_t>(ValueLen);
      return true;
    }
    At += ValueLen;
  }
  return false;
}

// Swaps the two halves: 0x04B00409 splits into language 0x0409 and code page 0x04B0 and gives
// "040904B0".
QString VersionTranslationKey(uint32_t Entry) {
  const uint32_t Language = Entry & 0xFFFF, CodePage = Entry >> 16;
  return QStringLiteral("%1").arg(Language * 65536u + CodePage, 8, 16, QLatin1Char('0')).toUpper();
}

QByteArray BuildVersionBlock(const std::vector<uint32_t>& Translations, const std::vector<TVersionValue>& Values) {
  QByteArray B;
  // Writes the low Bytes bytes of V, lowest first. With 16-bit lengths a path may have at most
  // 65535 bytes and a text 65534, since its zero is counted too.
  auto Put = [&B](uint64_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i) B.append(static_cast<char>((V >> (8 * i)) & 0xFF));
  };
  B.append("GWVI", 4);
  // Holds the place of the block's size, which is filled in once all records are appended.
  Put(0, 4);
  Put(Translations.size(), 4);
  for (uint32_t T : Translations) Put(T, 4);
  for (const TVersionValue& V : Values) {
    Put(V.Path.size(), 2);
    B.append(V.Path.data(), static_cast<qsizetype>(V.Path.size()));
    Put(V.Text.size() + 1, 2);
    B.append(V.Text.data(), static_cast<qsizetype>(V.Text.size()));
    B.append('\0');
  }
  const uint32_t N = static_cast<uint32_t>(B.size());
  for (int i = 0; i < 4; ++i) B[4 + i] = static_cast<char>((N >> (8 * i)) & 0xFF);
  return B;
}

TVersionInfo::TVersionInfo(const QString& FileName) {
  FSize = GetFileVersionInfoSize(FileName);
  if (FSize == 0) return;
  FData.assign(FSize, 0);
  if (!GetFileVersionInfo(FileName, FSize, FData.data())) return;
  const void* Buffer = nullptr;
  uint32_t Len = 0;
  // Just the first translation entry is used; texts stored under another language's key are not
  // looked for.
  if (!VerQueryValue(FData.data(), FSize, QStringLiteral("\\VarFileInfo\\Translation"), Buffer, Len) || Len < 4)
    return;
  const QString Key = VersionTranslationKey(static_cast<uint32_t>(ReadLE(static_cast<const uint8_t*>(Buffer), 4)));
  const std::pair<const char*, QString*> Fields[] = {
      {"CompanyName", &FCompanyName},         {"FileDescription", &FFileDescription},
      {"FileVersion", &FFileVersion},         {"InternalName", &FInternalName},
      {"LegalCopyright", &FLegalCopyright},   {"LegalTrademarks", &FLegalTrademarks},
      {"OriginalFilename", &FOriginalFilename}, {"ProductName", &FProductName},
      {"ProductVersion", &FProductVersion},   {"Comments", &FComments}};
  // Success means Len is at least 1, its last byte being the zero that Len - 1 leaves out of the
  // text.
  for (const auto& [Name, Field] : Fields) {
    const QString Path = QStringLiteral("\\\\StringFileInfo\\%1\\%2").arg(Key, QLatin1String(Name));
    // A value that is absent stays empty: it never keeps the text found for another.
    if (VerQueryValue(FData.data(), FSize, Path, Buffer, Len) && Len > 0)
      *Field = QString::fromUtf8(static_cast<const char*>(Buffer), static_cast<qsizetype>(Len - 1));
  }
}
