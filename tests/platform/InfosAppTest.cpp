/*
 * Checks that version records embedded in ELF programs are found, measured and queried. One test
 * reads the record compiled into this very program. The others build blocks with BuildVersionBlock
 * and either query them in memory or wrap them with MakeElf, write them to a temporary folder and
 * read them back through TVersionInfo. Put serves both to fill in the ELF headers and to alter
 * single fields of a block.
 */
#include "platform/InfosApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// This test program carries a record of its own, read back from its file below.
GW_VERSION_RECORD(0x04B00409,
                  {"StringFileInfo\\040904B0\\CompanyName", "Glimmerwork developers"},
                  {"StringFileInfo\\040904B0\\FileDescription", "Platform tests of Glimmerwork"},
                  {"StringFileInfo\\040904B0\\FileVersion", "11.0.3"},
                  {"StringFileInfo\\040904B0\\Comments", "Grüße"})

namespace {

// Overwrites bytes already present, lowest first, so the array must reach at least At + Bytes
// before the call.
void Put(QByteArray& B, qsizetype At, uint64_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) B[At + i] = static_cast<char>((V >> (8 * i)) & 0xFF);
}

// A minimal ELF file of the given class whose sections are: none, the name table and a
// section named SectionName holding Payload.
QByteArray MakeElf(bool Is64, const QByteArray& Payload, const char* SectionName = ".gw_version") {
  const int HeaderSize = Is64 ? 64 : 52, EntSize = Is64 ? 64 : 40;
  // The length is given because the text starts with a zero byte. That byte is the empty name at
  // offset 0; .shstrtab starts at 1 and the name added below at 11.
  QByteArray Names("\0.shstrtab\0", 11);
  const int NameOfSection = static_cast<int>(Names.size());
  Names.append(SectionName);
  Names.append('\0');
  QByteArray F(HeaderSize, '\0');
  // After the magic bytes come the class (2 for 64 bits, 1 for 32), the byte order (1 for
  // little-endian) and the version.
  F[0] = 0x7F, F[1] = 'E', F[2] = 'L', F[3] = 'F', F[4] = Is64 ? 2 : 1, F[5] = 1, F[6] = 1;
  const qsizetype NamesAt = F.size();
  F.append(Names);
  const qsizetype PayloadAt = F.size();
  F.append(Payload);
  while (F.size() % 8) F.append('\0');
  const qsizetype ShOff = F.size();
  F.append(QByteArray(3 * EntSize, '\0'));
  // Fills in name offset, type, file offset and size only; the other fields stay zero. Entry 0 is
  // left untouched, since ELF requires an empty first section.
  auto Section = [&](int Index, int Name, uint32_t Type, qsizetype Offset, qsizetype Size) {
    const qsizetype E = ShOff + Index * EntSize;
    Put(F, E, Name, 4);
    Put(F, E + 4, Type, 4);
    if (Is64) {
      Put(F, E + 24, Offset, 8);
      Put(F, E + 32, Size, 8);
    } else {
      Put(F, E + 16, Offset, 4);
      Put(F, E + 20, Size, 4);
    }
  };
  // Type 3 is a string table and type 1 is plain program data.
  Section(1, 1, 3, NamesAt, Names.size());
  Section(2, NameOfSection, 1, PayloadAt, Payload.size());
  // The header fields set here are the offset of the section table, the size of an entry, the
  // number of sections (3) and the index of the name table (1).
  if (Is64) {
    Put(F, 0x28, ShOff, 8);
    Put(F, 0x3A, EntSize, 2);
    Put(F, 0x3C, 3, 2);
    Put(F, 0x3E, 1, 2);
  } else {
    Put(F, 0x20, ShOff, 4);
    Put(F, 0x2E, EntSize, 2);
    Put(F, 0x30, 3, 2);
    Put(F, 0x32, 1, 2);
  }
  return F;
}

class VersionInfoFiles : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  // Each call writes a new file, so one test can create many. The file is closed when F goes out
  // of scope, before the caller opens it by the returned name.
  QString Write(const QByteArray& Content) {
    const QString Name = Dir.filePath(QStringLiteral("prog%1").arg(++FCount));
    QFile F(Name);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Content);
    return Name;
  }

 private:
  int FCount = 0;
};

// The low word of the entry is the language and comes first: 0x04B00409 gives 0409 followed by
// 04B0.
TEST(VersionInfo, TranslationKeyIsLanguageThenCodePageInUpperHex) {
  const struct {
    uint32_t Entry;
    const char* Key;
  } Cases[] = {{0x04B00409, "040904B0"}, {0x04B00000, "000004B0"}, {0x04E4040C, "040C04E4"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& C : Cases) EXPECT_EQ(VersionTranslationKey(C.Entry), QString::fromLatin1(C.Key)) << C.Key;
}

TEST(VersionInfo, ReadsTheRecordOfThisProgram) {
  const TVersionInfo I(QCoreApplication::applicationFilePath());
  EXPECT_EQ(I.CompanyName(), QStringLiteral("Glimmerwork developers"));
  EXPECT_EQ(I.FileDescription(), QStringLiteral("Platform tests of Glimmerwork"));
  EXPECT_EQ(I.FileVersion(), QStringLiteral("11.0.3"));
  EXPECT_EQ(I.Comments(), QStringLiteral("Grüße"));
  // Values the record does not hold read as empty.
  EXPECT_TRUE(I.LegalTrademarks().isEmpty());
  EXPECT_TRUE(I.ProductName().isEmpty());
}

TEST_F(VersionInfoFiles, ValuesAreLookedUpUnderTheFirstTranslationOnly) {
  const std::vector<TVersionValue> Values = {
      {"StringFileInfo\\040904B0\\FileDescription", "English"},
      {"StringFileInfo\\000004B0\\FileDescription", "Neutral"},
      {"StringFileInfo\\040704E4\\FileDescription", "Deutsch"},
      {"StringFileInfo\\040704E4\\ProductName", "Nur deutsch"},
  };
  // The first translation alone decides which strings are seen. With 0x04B0040C there are no
  // matching strings, and the result stays empty instead of falling back to the neutral or English
  // ones.
  const struct {
    std::vector<uint32_t> Translations;
    const char* Description;
    const char* Product;
  } Cases[] = {
      {{0x04B00409}, "English", ""},
      {{0x04B00000}, "Neutral", ""},
      {{0x04E40407, 0x04B00409}, "Deutsch", "Nur deutsch"},
      {{0x04B00409, 0x04E40407}, "English", ""},
      {{0x04B0040C}, "", ""},
      {{}, "", ""},
  };
  for (bool Is64 : {true, false}) {
    for (const auto& C : Cases) {
      const TVersionInfo I(Write(MakeElf(Is64, BuildVersionBlock(C.Translations, Values))));
      EXPECT_EQ(I.FileDescription(), QString::fromUtf8(C.Description)) << C.Description << " 64: " << Is64;
      EXPECT_EQ(I.ProductName(), QString::fromUtf8(C.Product)) << C.Description;
      EXPECT_TRUE(I.CompanyName().isEmpty());
    }
  }
}

TEST_F(VersionInfoFiles, FilesWithoutAReadableRecordGiveNoBlock) {
  const QByteArray Good = BuildVersionBlock({0x04B00409}, {{"StringFileInfo\\040904B0\\FileVersion", "1.0"}});
  QByteArray BadMagic = Good;
  BadMagic[0] = 'X';
  QByteArray TooLong = Good;
  // The size field at offset 4 claims one byte more than the section holds.
  Put(TooLong, 4, Good.size() + 1, 4);
  QByteArray Truncated = MakeElf(true, Good);
  // Cuts into the last section header, which is the one describing the record.
  Truncated.chop(10);
  QByteArray BigEndian = MakeElf(true, Good);
  BigEndian[5] = 2;
  const struct {
    const char* Name;
    QByteArray File;
  } Cases[] = {
      {"empty file", QByteArray()},
      {"not an executable", QByteArray("plain text, no header at all, long enough to be read as one...")},
      {"other section name", MakeElf(true, Good, ".gw_other")},
      {"bad magic", MakeElf(true, BadMagic)},
      {"block larger than its section", MakeElf(false, TooLong)},
      {"section headers cut off", Truncated},
      {"big-endian", BigEndian},
  };
  for (const auto& C : Cases) {
    const QString Name = Write(C.File);
    EXPECT_EQ(GetFileVersionInfoSize(Name), 0u) << C.Name;
    EXPECT_TRUE(TVersionInfo(Name).FileVersion().isEmpty()) << C.Name;
  }
  EXPECT_EQ(GetFileVersionInfoSize(Dir.filePath(QStringLiteral("missing"))), 0u);
  // The intact block in the same wrapping must be found with its full size, which shows that the
  // refusals above come from the changes made and not from MakeElf.
  EXPECT_EQ(GetFileVersionInfoSize(Write(MakeElf(true, Good))), static_cast<uint32_t>(Good.size()));
}

TEST(VersionInfo, QueriesSkipEmptyComponentsAndIgnoreCase) {
  const QByteArray B = BuildVersionBlock({0x04B00409, 0x04E40407}, {{"StringFileInfo\\040904B0\\Comments", "ok"}});
  const void* Buffer = nullptr;
  uint32_t Len = 0;
  ASSERT_TRUE(VerQueryValue(B.constData(), B.size(), QStringLiteral("\\\\StringFileInfo\\040904b0\\comments"), Buffer, Len));
  // The length counts the closing zero byte: two letters and one more.
  EXPECT_EQ(Len, 3u);
  EXPECT_STREQ(static_cast<const char*>(Buffer), "ok");
  ASSERT_TRUE(VerQueryValue(B.constData(), B.size(), QStringLiteral("\\VarFileInfo\\Translation"), Buffer, Len));
  // Two translations of 4 bytes each.
  EXPECT_EQ(Len, 8u);
  EXPECT_FALSE(VerQueryValue(B.constData(), B.size(), QStringLiteral("\\StringFileInfo\\040904B0\\Other"), Buffer, Len));
  // A failed query must clear the pointer and length left by the successful one before it.
  EXPECT_EQ(Buffer, nullptr);
  EXPECT_EQ(Len, 0u);
  // A block cut short refuses every query instead of reading past its end.
  QByteArray Cut = B;
  // The size field is lowered along with the length passed in, so the refusal cannot come from a
  // mismatch between the two.
  Put(Cut, 4, B.size() - 2, 4);
  EXPECT_FALSE(VerQueryValue(Cut.constData(), Cut.size() - 2, QStringLiteral("\\StringFileInfo\\040904B0\\Comments"),
                             Buffer, Len));
}

}  // namespace
