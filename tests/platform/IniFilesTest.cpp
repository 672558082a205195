/*
 * Checks that the INI reader and writer agree on one dialect: names compare without case, the
 * first of duplicate keys wins, and repeated sections merge. Most tests put text into a temporary
 * folder, let a TIniFile load it, and compare what the Read calls return, with a default that
 * shows a missing or unusable value. The writing tests change the object in memory, call
 * UpdateFile, and then open the path again in a second TIniFile, so that what they read has passed
 * through the file.
 */
#include "platform/IniFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/Exceptions.h"

namespace {

// F is closed by its destructor on return, so the bytes are on disk before a test opens the path
// again. A failed ASSERT_TRUE leaves only this helper; the calling test records the failure and
// goes on.
void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

TEST(IniFiles, ReadsTheClassicDialect) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("a.ini"));
  // The text starts with a UTF-8 byte order mark and changes from CRLF to LF line ends at [Other],
  // so both kinds are met in one load.
  WriteFile(Path, "\xEF\xBB\xBF; comment\r\n[Params]\r\n  DefaultFont = Segoe UI, Tahoma \r\nQuoted=\"  x, y  \"\r\n"
                  "Half=\"open\r\nEmpty=\r\nnoequals\r\nkey=first\r\nKEY=second\r\n[params]\r\nLate=1\r\n"
                  "[Other]\nFloatDot=2.5\nFloatComma=2,5\nBad=2.5.1\nInt= 42 \nNeg=-7\nFlag=0\n");
  const TIniFile Ini(Path);
  struct Case {
    const char* Section;
    const char* Key;
    const char* Expected;
  };
  const Case Cases[] = {
      {"params", "defaultfont", "Segoe UI, Tahoma"},  // commas kept, blanks trimmed
      {"PARAMS", "Quoted", "  x, y  "},                // quotes as a whole removed
      {"Params", "Half", "\"open"},
      {"Params", "Empty", ""},
      {"Params", "key", "first"},                      // the first of duplicates
      {"Params", "Late", "1"},                         // a repeated section continues the first
      {"Params", "noequals", "ERR"},
      {"Missing", "x", "ERR"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Ini.ReadString(QLatin1String(C.Section), QLatin1String(C.Key), QStringLiteral("ERR")),
              QString::fromUtf8(C.Expected))
        << C.Key;
  // Point and comma both count as the decimal sign. Text that is no number as a whole gives the
  // default: 2.5.1 returns -1, not 2.5.
  EXPECT_DOUBLE_EQ(Ini.ReadFloat("Other", "FloatDot", 0), 2.5);
  EXPECT_DOUBLE_EQ(Ini.ReadFloat("Other", "FloatComma", 0), 2.5);
  EXPECT_DOUBLE_EQ(Ini.ReadFloat("Other", "Bad", -1), -1);
  EXPECT_EQ(Ini.ReadInteger("other", "int", 0), 42);
  EXPECT_EQ(Ini.ReadInteger("Other", "Neg", 0), -7);
  // An integer read does not cut a fraction off: 2.5 gives the default 9, not 2.
  EXPECT_EQ(Ini.ReadInteger("Other", "FloatDot", 9), 9);
  EXPECT_FALSE(Ini.ReadBool("Other", "Flag", true));
  EXPECT_TRUE(Ini.ReadBool("Other", "Missing", true));
  // Names keep the file's own spelling and order. The line without an equals sign is not listed,
  // KEY is hidden by the earlier key, and Late joins from the repeated section.
  EXPECT_EQ(Ini.ReadSection("PARAMS"), QStringList({"DefaultFont", "Quoted", "Half", "Empty", "key", "Late"}));
  EXPECT_EQ(Ini.ReadSections(), QStringList({"Params", "Other"}));
}

TEST(IniFiles, WritesAndReadsBack) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("b.ini"));
  {
    TIniFile Ini(Path);
    EXPECT_FALSE(Ini.Modified());
    Ini.WriteString("Form", "Caption", "a, b");
    // The second write replaces the value but keeps the first spelling and place, so the file
    // holds [Form] and Caption with "c, d".
    Ini.WriteString("FORM", "caption", "c, d");  // the same key
    Ini.WriteFloat("Form", "Factor", 0.1);
    Ini.WriteBool("Form", "On", true);
    Ini.WriteInteger("Form", "N", -12);
    // A line break inside a value would start a new line in the file. CR and LF each become a
    // blank, hence the two blanks read back below.
    Ini.WriteString("Form", "Lines", "one\r\ntwo");
    Ini.WriteString("Gone", "X", "1");
    Ini.EraseSection("gone");
    Ini.UpdateFile();
  }
  const TIniFile Ini(Path);
  EXPECT_EQ(Ini.ReadString("Form", "Caption", ""), QStringLiteral("c, d"));
  EXPECT_EQ(Ini.ReadString("Form", "Factor", ""), QStringLiteral("0.1"));
  EXPECT_DOUBLE_EQ(Ini.ReadFloat("Form", "Factor", 0), 0.1);
  EXPECT_TRUE(Ini.ReadBool("Form", "On", false));
  EXPECT_EQ(Ini.ReadInteger("Form", "N", 0), -12);
  EXPECT_EQ(Ini.ReadString("Form", "Lines", ""), QStringLiteral("one  two"));  // one line in the file
  EXPECT_FALSE(Ini.SectionExists("Gone"));
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), QByteArray("[Form]\nCaption=c, d\nFactor=0.1\nOn=1\nN=-12\nLines=one  two\n"));
}

TEST(IniFiles, UnwritableFileRaises) {
  QTemporaryDir Dir;
  // Opening a path in a missing folder raises nothing, and neither does the write in memory; the
  // error comes only from UpdateFile.
  TIniFile Ini(Dir.filePath(QStringLiteral("no/such/folder/c.ini")));
  Ini.WriteString("A", "B", "C");
  EXPECT_THROW(Ini.UpdateFile(), EWriteError);
}

TEST(IniFiles, LookupsStayRightAfterDeletesAndErases) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("many.ini"));
  QByteArray Text;
  for (int s = 0; s < 3; ++s) {
    Text += "[S" + QByteArray::number(s) + "]\n";
    // Each value names its own section and key: 11999 can only be Key1999 of S1, so a lookup that
    // lands one place off shows at once.
    for (int k = 0; k < 2000; ++k) Text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(s * 10000 + k) + "\n";
  }
  WriteFile(Path, Text);
  TIniFile Ini(Path);
  // This lookup comes before the deletes, so any positions remembered from it would be out of date
  // for the reads below.
  EXPECT_EQ(Ini.ReadInteger("s1", "KEY1999", -1), 11999);
  Ini.DeleteKey("S1", "key0");      // every later key moves up one place
  Ini.DeleteKey("S1", "Key1000");
  Ini.EraseSection("s0");            // every later section moves up one place
  Ini.WriteString("s1", "KEY5", "five");
  Ini.WriteString("S3", "New", "n");
  struct Case {
    const char* Section;
    const char* Key;
    const char* Expected;
  };
  const Case Cases[] = {{"S1", "Key0", "ERR"},      {"S1", "Key1", "10001"},   {"S1", "Key1000", "ERR"},
                        {"S1", "Key1001", "11001"}, {"S1", "key1999", "11999"}, {"S1", "Key5", "five"},
                        {"S0", "Key1", "ERR"},      {"s2", "Key1999", "21999"}, {"s3", "NEW", "n"}};
  for (const Case& C : Cases)
    EXPECT_EQ(Ini.ReadString(QLatin1String(C.Section), QLatin1String(C.Key), QStringLiteral("ERR")),
              QLatin1String(C.Expected))
        << C.Section << "/" << C.Key;
  EXPECT_EQ(Ini.ReadSections(), QStringList({"S1", "S2", "S3"}));
  const QStringList Keys = Ini.ReadSection("S1");
  ASSERT_EQ(Keys.size(), 1998);
  EXPECT_EQ(Keys.front(), QStringLiteral("Key1"));
  // Without Key0, place 998 holds Key999. Key1000 is gone too, so the next place holds Key1001.
  EXPECT_EQ(Keys[998], QStringLiteral("Key999"));
  EXPECT_EQ(Keys[999], QStringLiteral("Key1001"));
  Ini.UpdateFile();
  const TIniFile Back(Path);
  EXPECT_EQ(Back.ReadSection("S1"), Keys) << "file order kept on write";
  EXPECT_EQ(Back.ReadString("S1", "KEY5", "ERR"), QStringLiteral("five"));
}

TEST(IniFiles, NonAsciiNamesCompareWithoutCase) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("u.ini"));
  WriteFile(Path, "[Paramètres]\nÉcran=1\n");
  TIniFile Ini(Path);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("PARAMÈTRES"), QStringLiteral("écran"), QStringLiteral("ERR")), QStringLiteral("1"));
}

TEST(IniFiles, FloatText) {
  struct Case {
    double Value;
    const char* Text;
  };
  // One third shows the limit of 15 significant digits, and 100 that a whole number gets no
  // decimal point.
  for (const Case& C : {Case{2.5, "2.5"}, Case{-0.125, "-0.125"}, Case{1.0 / 3, "0.333333333333333"}, Case{100, "100"}})
    EXPECT_EQ(FloatToIniText(C.Value), QLatin1String(C.Text));
  bool Ok = true;
  IniTextToFloat(QStringLiteral("nan"), &Ok);
  EXPECT_FALSE(Ok);
  IniTextToFloat(QStringLiteral(""), &Ok);
  EXPECT_FALSE(Ok);
  // Ok is false from the calls before, so this call has to set it to true itself. Blanks around
  // the number are accepted.
  EXPECT_DOUBLE_EQ(IniTextToFloat(QStringLiteral(" 3,75 "), &Ok), 3.75);
  EXPECT_TRUE(Ok);
}

}  // namespace
