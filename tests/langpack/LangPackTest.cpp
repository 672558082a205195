// The English pack as the loader meets it: loaded by path, its getters bound by name and
// called with a buffer and a length.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstring>

#include "texts/TextStore.h"
#include "langpack/LangPackGetter.h"

namespace {

// Tests a built language pack from outside, as a shared library. The expected names come from the
// program's own text store plus a short list. They are compared both with the symbol table parsed
// from the file's bytes and with what dlsym finds in the loaded pack. The fixture loads the pack
// once for the suite, and its tests share that handle. Texts are fetched through one helper with a
// large buffer, while the tests of the copying rules call the getters directly with buffers of
// their own.
const char* const PackFile = GW_LANGPACK_FILE;

// The names the pack exports without the loader asking for them.
const char* const UnaskedGetters[] = {
    "GetTrMnuTwainSrc", "GetTrLblSaving",         "GetTrLblDisableDisplay", "GetTrLblDisableBkgTexture", "GetTrLblMenuXP",
    "GetTrLblRawWB",    "GetTrLblVistaSkin",      "GetTrLblSimplifiedSkin", "GetTrMnuPathRedim"};

// Every getter the pack must export: the store's texts, the print unit, the version and
// the names the loader never asks for.
QSet<QString> ExpectedExports() {
  // A set drops repeats, so a name listed in two of the sources counts once and lowers the total
  // that the export test pins.
  QSet<QString> Names;
  for (const TStoreText& T : StoreTexts()) Names.insert(QLatin1String(T.Name));
  Names << QStringLiteral("GetTrPrnUnit") << QStringLiteral("GetCompatibility");
  for (const char* N : UnaskedGetters) Names.insert(QLatin1String(N));
  return Names;
}

// The defined symbols of an ELF file's dynamic symbol table, read from the file itself.
QStringList DynamicSymbols(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return {};
  const QByteArray Data = File.readAll();
  // Tests the offset first so that the subtraction can't wrap, where Offset + Size could for huge
  // values read from the file. With 100 bytes, offset 96 and size 8: 96 fits, but 8 is more than
  // the 4 bytes left, so the range is refused.
  const auto Fits = [&](uint64_t Offset, uint64_t Size) { return Offset <= uint64_t(Data.size()) && Size <= Data.size() - Offset; };
  if (!Fits(0, sizeof(Elf64_Ehdr))) return {};
  Elf64_Ehdr Header;
  std::memcpy(&Header, Data.constData(), sizeof Header);
  // The structures used here are the 64-bit ones; a 32-bit ELF file has other field sizes and
  // would be misread, so it yields no names.
  if (std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 || Header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  std::vector<Elf64_Shdr> Sections(Header.e_shnum);
  if (!Fits(Header.e_shoff, uint64_t(Header.e_shnum) * sizeof(Elf64_Shdr))) return {};
  std::memcpy(Sections.data(), Data.constData() + Header.e_shoff, Sections.size() * sizeof(Elf64_Shdr));
  QStringList Names;
  for (const Elf64_Shdr& S : Sections) {
    // For a dynamic symbol table, sh_link is the index of the section that holds its names, so it
    // must lie inside the section list before it is used.
    if (S.sh_type != SHT_DYNSYM || S.sh_link >= Sections.size()) continue;
    const Elf64_Shdr& Strings = Sections[S.sh_link];
    if (!Fits(S.sh_offset, S.sh_size) || !Fits(Strings.sh_offset, Strings.sh_size)) return {};
    // Steps by whole entries; a shorter remainder at the end of the section is not read.
    for (uint64_t Off = 0; Off + sizeof(Elf64_Sym) <= S.sh_size; Off += sizeof(Elf64_Sym)) {
      Elf64_Sym Sym;
      std::memcpy(&Sym, Data.constData() + S.sh_offset + Off, sizeof Sym);
      // An undefined index marks a symbol the pack imports from elsewhere, not one it offers.
      if (Sym.st_shndx == SHN_UNDEF || Sym.st_name >= Strings.sh_size) continue;
      const int Bind = ELF64_ST_BIND(Sym.st_info);
      // Local symbols can't be bound from outside, so only global and weak ones count as exports.
      if (Bind != STB_GLOBAL && Bind != STB_WEAK) continue;
      Names << QString::fromLatin1(Data.constData() + Strings.sh_offset + Sym.st_name);
    }
  }
  return Names;
}

class LangPack : public ::testing::Test {
 protected:
  // RTLD_NOW resolves the pack's own references during loading, so an unresolved function fails
  // here and not in the middle of a test.
  static void SetUpTestSuite() { Handle = dlopen(PackFile, RTLD_NOW | RTLD_LOCAL); }
  static void TearDownTestSuite() {
    if (Handle) dlclose(Handle);
    Handle = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so the tests can use Handle without
  // checking it.
  void SetUp() override { ASSERT_NE(Handle, nullptr) << PackFile << ": " << dlerror(); }

  static TLanguageTextGetter Getter(const char* Name) {
    return reinterpret_cast<TLanguageTextGetter>(dlsym(Handle, Name));
  }
  // The whole text of a getter.
  static QString Text(const char* Name) {
    const TLanguageTextGetter G = Getter(Name);
    // A marker instead of a call through null: a comparison with an expected text then fails
    // readably and the run goes on.
    if (!G) return QStringLiteral("<missing>");
    // One cell more than the length passed below, because the getter's limit doesn't count the
    // closing zero.
    std::array<char16_t, 1001> Buffer{};
    return QString::fromUtf16(G(Buffer.data(), 1000));
  }

  static inline void* Handle = nullptr;
};

TEST_F(LangPack, ExportsExactlyTheGetterList) {
  const QSet<QString> Expected = ExpectedExports();
  EXPECT_EQ(Expected.size(), 963);
  QSet<QString> Exported;
  // An unreadable file gives an empty list, which then fails below as missing names instead of
  // passing unnoticed.
  for (const QString& Name : DynamicSymbols(QString::fromLocal8Bit(PackFile))) {
    // Symbols of the run time itself start with an underscore.
    if (Name.startsWith(u'_')) continue;
    EXPECT_TRUE(Expected.contains(Name)) << "unexpected export " << Name.toStdString();
    Exported.insert(Name);
  }
  // The loop above catches names too many, this one names too few; together they demand equal
  // sets.
  for (const QString& Name : Expected) {
    EXPECT_TRUE(Exported.contains(Name)) << "not exported " << Name.toStdString();
    EXPECT_NE(Getter(Name.toLatin1().constData()), nullptr) << Name.toStdString();
  }
}

TEST_F(LangPack, NamesBindOnlyAsSpelt) {
  // These odd spellings are the exported names. Correcting one in the pack would break the
  // binding, since dlsym matches names exactly, case and spaces included.
  for (const char* Name : {"GetTrMnyCrystallize", "GetTrlLblCompressLow", "GetTrLblbatchSuccess", "GetTrFmtSkewTopBootom"})
    EXPECT_NE(Getter(Name), nullptr) << Name;
  for (const char* Name : {"GetTrMnuCrystallize", "GetTrLblCompressLow", "GetTrLblBatchSuccess",
                           "gettrbtnok", "GetTrBtnOK", "GetTrBtnOk "})
    EXPECT_EQ(Getter(Name), nullptr) << Name;
}

TEST_F(LangPack, CopiesAtMostMaxLenAndAZero) {
  struct Case {
    const char* Getter;
    int32_t MaxLen;
    const char16_t* Expected;
  };
  // MaxLen counts UTF-16 units without the zero. "Cancel" with 3 gives "Can" and a zero in cell 3;
  // with 0 only the zero is written. The hue text is 9 units long, so a limit of 8 loses just the
  // degree sign.
  const Case Cases[] = {
      {"GetTrBtnCancel", 3, u"Can"},        {"GetTrBtnCancel", 6, u"Cancel"},  {"GetTrBtnCancel", 1000, u"Cancel"},
      {"GetTrBtnCancel", 0, u""},           {"GetTrCharset", 0, u""},          {"GetTrCharset", 1000, u""},
      {"GetTrDefaultFont", 5, u""},         {"GetTrFmtFileDate", 1000, u""},   {"GetTrLblExif", 2, u"EX"},
      {"GetTrFmtHue", 9, u"Hue : %d\u00B0"}, {"GetTrFmtHue", 8, u"Hue : %d"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Getter << " " << C.MaxLen);
    std::array<char16_t, 1010> Buffer;
    // The filler shows which cells were written. A getter that padded the rest of the buffer with
    // zeros would fail, even within MaxLen.
    Buffer.fill(u'#');
    const TLanguageTextGetter G = Getter(C.Getter);
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G(Buffer.data(), C.MaxLen), Buffer.data());
    const size_t Length = std::char_traits<char16_t>::length(C.Expected);
    EXPECT_EQ(QString::fromUtf16(Buffer.data(), Length), QString::fromUtf16(C.Expected));
    EXPECT_EQ(int(Buffer[Length]), 0);
    // Nothing behind the zero is touched.
    for (size_t I = Length + 1; I < Buffer.size(); ++I) ASSERT_EQ(int(Buffer[I]), int(u'#')) << I;
  }
}

TEST_F(LangPack, NoRoomMeansNoWrite) {
  const TLanguageTextGetter G = Getter("GetTrBtnCancel");
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G(nullptr, 1000), nullptr);
  char16_t Cell = u'#';
  // A negative length leaves the buffer untouched, unlike 0, which still writes the closing zero.
  EXPECT_EQ(G(&Cell, -1), &Cell);
  EXPECT_EQ(int(Cell), int(u'#'));
}

TEST_F(LangPack, HeaderValueAndTellingTexts) {
  struct Case {
    const char* Getter;
    const char16_t* Expected;
  };
  const Case Cases[] = {
      {"GetCompatibility", u"2.0"},
      {"GetTrLanguage", u"English/English"},
      {"GetTrCode", u"EN"},
      {"GetTrVersion", u"2.0"},
      {"GetTrDate", u"01/03/2021"},
      {"GetTrWallpaperFileName", u"Glimmerwork-Wallpaper.bmp"},
      {"GetTrPrnUnit", u"1"},
      {"GetTrLblExif", u"EXIF"},
      {"GetTrLblIptc", u"IPTC"},
      {"GetTrLbl8bf", u"8BF"},
      {"GetTrMnuHelp", u"?"},
      {"GetMnuShift", u"Shift+"},
      {"GetMnuCtrl", u"Ctrl+"},
      {"GetMnuAlt", u"Alt+"},
      {"GetDlgYes", u"&Yes"},
      {"GetTrDlgImage7", u"Rename image \"%s\"\rto \"%s\" ?"},
      {"GetTrFmtInfoSel", u"%d,%d ==> %d,%d (W=%d, H=%d, W/H=%s)"},
      {"GetTrFmtInfoSel2", u"%d,%d ==> %d,%d (W=%d, H=%d)"},
      {"GetTrFmtOpacity", u"Opacity : %d%%"},
      {"GetTrMonJanuary", u"January"},
      {"GetTrMonDecember", u"December"},
      {"GetTrLblWindows256", u"Windows 256 colors"},
  };
  for (const Case& C : Cases) EXPECT_EQ(Text(C.Getter), QString::fromUtf16(C.Expected)) << C.Getter;
  // Variables or constants, every call gives the same text.
  EXPECT_EQ(Text("GetTrLblExif"), Text("GetTrLblExif"));

  const QString Main6 = Text("GetTrDlgMain6");
  EXPECT_EQ(Main6.size(), 154);
  // Lines within a text are parted by a carriage return alone; the conventions test below refuses
  // line feeds.
  EXPECT_EQ(Main6.count(u'\r'), 2);
}

// The conventions every text keeps, and the placeholders a format text shares with the
// program's built-in text of the same name.
TEST_F(LangPack, TextsKeepTheConventions) {
  // Taking "%%" as a pair keeps its second sign from starting another placeholder: "%d%%" gives
  // "%d" and "%%".
  static const QRegularExpression Placeholder(QStringLiteral("%(\\.2f|[dsf%])"));
  const auto Placeholders = [](const QString& S) {
    QStringList List;
    for (const QRegularExpressionMatch& M : Placeholder.globalMatch(S)) List << M.captured();
    return List;
  };
  qsizetype Longest = 0;
  for (const QString& Name : ExpectedExports()) {
    SCOPED_TRACE(Name.toStdString());
    const QString T = Text(Name.toLatin1().constData());
    Longest = std::max(Longest, T.size());
    EXPECT_EQ(T, T.trimmed());
    EXPECT_FALSE(T.contains(u'\n'));
    for (const QChar C : T) EXPECT_TRUE(C.unicode() < 128 || C == QChar(0x00B0)) << int(C.unicode());
    // Only these two texts may carry an ampersand.
    if (Name != u"GetDlgYes" && Name != u"GetDlgNo") {
      EXPECT_FALSE(T.contains(u'&'));
    }
    const TStoreText* S = FindStoreText(Name.toLatin1().constData());
    // Names the store doesn't know, or has no built-in text for, have nothing to compare with. The
    // lists must agree in order as well as in number, since format arguments are taken by
    // position.
    if (S && S->BuiltIn && QString::fromUtf8(S->BuiltIn).contains(u'%')) {
      EXPECT_EQ(Placeholders(T), Placeholders(QString::fromUtf8(S->BuiltIn))) << T.toStdString();
    }
  }
  // Well below the 1000 units Text asks for, so none of the texts checked here was cut short by
  // its buffer.
  EXPECT_EQ(Longest, 381);  // the command line's help
}

}  // namespace
