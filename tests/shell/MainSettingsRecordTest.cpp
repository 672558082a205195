// The record of the main settings keys: each key listed once, a file read and written
// back unchanged, the defaults of absent keys, and the keys the window writes at exit.
#include <QFile>
#include <QTextStream>
#include <set>

#include "ShellFixture.h"
#include "shell/MainSettings.h"

namespace {

using MainSettingsRecordTest = ShellTest;

// Every key and value of the file, as "[Section] Key=Value" lines in file order.
QStringList Contents(const QString& FileName) {
  const TIniFile Ini(FileName);
  // Sections and keys come out in the order the reader returns them, so comparing two of these
  // lists also compares their order.
  QStringList L;
  for (const QString& S : Ini.ReadSections())
    for (const QString& K : Ini.ReadSection(S)) L << QStringLiteral("[%1] %2=%3").arg(S, K, Ini.ReadString(S, K, "ERR"));
  return L;
}

// A stored value, unlike the default, for each key of the list.
void WriteEveryKey(TIniFile& Ini) {
  const TMainSettings Defaults;
  for (const TSettingKey& K : MainSettingKeys()) {
    const QString S = QString::fromLatin1(K.Section), Key = QString::fromLatin1(K.Key);
    switch (K.Read) {
      case TSettingRead::OnlyIfOne: Ini.WriteString(S, Key, "1"); break;
      // For both kinds the default is on, so "0" is the value that differs from it.
      case TSettingRead::OnUnlessZero: case TSettingRead::OneOrAbsent: Ini.WriteString(S, Key, "0"); break;
      case TSettingRead::Number: {
        // The field is a variant of member pointers, and std::get throws std::bad_variant_access
        // if a Number key is not bound to an int member.
        const int Default = Defaults.*std::get<int TMainSettings::*>(K.Field);
        // The lower bound is stored unless it is already the default, and then the upper one.
        // History defaults to 12, so 1 is stored; ThumbSize defaults to 1, so 0 is. A key whose
        // two bounds were equal could not get a value unlike its default.
        Ini.WriteInteger(S, Key, Default != K.Min ? K.Min : K.Max);
        break;
      }
      case TSettingRead::OptionalNumber: Ini.WriteString(S, Key, "42"); break;
      case TSettingRead::Text: Ini.WriteString(S, Key, "/stored/" + Key); break;
      case TSettingRead::Color: Ini.WriteString(S, Key, "#123456"); break;
      case TSettingRead::List:
        // A list key is only a prefix: the number from 1 is appended to it, so "File" is stored as
        // File1, File2 and File3.
        for (int i = 1; i <= 3; ++i) Ini.WriteString(S, Key + QString::number(i), QStringLiteral("/item/%1").arg(i));
        break;
    }
  }
  Ini.UpdateFile();
}

TEST_F(MainSettingsRecordTest, EachKeyIsListedOnce) {
  // The pairs hold std::string, so keys are compared by their text and not by the address of their
  // literals.
  std::set<std::pair<std::string, std::string>> Seen;
  for (const TSettingKey& K : MainSettingKeys())
    EXPECT_TRUE(Seen.insert({K.Section, K.Key}).second) << K.Section << " " << K.Key;
  // The loop above would also pass on an empty list; this lower bound catches a table that lost
  // its entries.
  EXPECT_GE(Seen.size(), 45u);
}

TEST_F(MainSettingsRecordTest, AFileReadAndWrittenBackKeepsItsKeysAndValues) {
  const QString Source = Dir.filePath("source.ini"), Copy = Dir.filePath("copy.ini");
  {
    // The scope ends the writer before the same path is opened again for reading.
    TIniFile Ini(Source);
    WriteEveryKey(Ini);
  }
  const TMainSettings Read = ReadMainSettings(TIniFile(Source));
  // Nothing stayed at its default.
  const TMainSettings Defaults;
  EXPECT_FALSE(Read.LockDir == Defaults.LockDir);
  EXPECT_EQ(Read.History, 1);
  EXPECT_EQ(Read.ThumbSize, 0);
  // The stored "#123456" is read as red 0x12, green 0x34 and blue 0x56; swapped channels would
  // show here.
  EXPECT_EQ(Read.ColorGrid, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(Read.W, 42);
  EXPECT_FALSE(Read.FilterBar);
  EXPECT_EQ(Read.Files, (QStringList{"/item/1", "/item/2", "/item/3"}));
  EXPECT_EQ(Read.TwainSoft, "/stored/TwainSoft");
  {
    TIniFile Ini(Copy);
    // The callback decides for each key whether it is written. Returning true for all of them is
    // what makes the copy comparable with the source, since the window at exit writes only some
    // keys.
    WriteMainSettings(Ini, Read, [](const TSettingKey&, const TMainSettings&) { return true; });  // every key
    Ini.UpdateFile();
  }
  const QStringList Original = Contents(Source);
  EXPECT_EQ(Contents(Copy), Original);
  EXPECT_TRUE(Original.contains("[Params] ColorGrid=#123456"));
  EXPECT_TRUE(Original.contains("[Files] File3=/item/3"));
}

TEST_F(MainSettingsRecordTest, AbsentKeysGiveTheDefaults) {
  // Besides absent keys, this covers empty and unreadable values. History=x falls back to 12 and
  // ColorGrid=nothing to clSilver, while an empty flag depends on its key: Force16M= reads as on,
  // ToolsPalette= as off.
  WriteIni({"[Tools]", "ToolsPalette=", "[Params]", "Force16M=", "History=x", "ColorGrid=nothing", "[Files]",
            "File2=", "File5=/five.png"});
  const TMainSettings S = ReadMainSettings(TIniFile(StartupContext.IniFileName));
  const struct {
    const char* Name;
    bool Got, Expected;
  } Flags[] = {
      {"Maximize", S.Maximize, false},   {"LockDir", S.LockDir, false},        {"Force16M (empty)", S.Force16M, true},
      {"BorderShadow", S.BorderShadow, true}, {"FilterBar (absent)", S.FilterBar, true},
      {"ToolsPalette (empty)", S.ToolsPalette, false}, {"Explorer", S.Explorer, false},
      {"LoadPlugins", S.LoadPlugins, true}, {"PreserveExif", S.PreserveExif, true},
      {"ClearFileListe", S.ClearFileList, false},
  };
  for (const auto& F : Flags) EXPECT_EQ(F.Got, F.Expected) << F.Name;
  EXPECT_EQ(S.X, 10);
  // An absent optional number stays std::nullopt, so it can be told from every number a file may
  // hold.
  EXPECT_EQ(S.W, std::nullopt);
  EXPECT_EQ(S.History, 12);
  EXPECT_EQ(S.GridCellSize, 20);
  EXPECT_EQ(S.ColorGrid, clSilver);
  EXPECT_EQ(S.ThumbSize, 1);
  EXPECT_EQ(S.SaveFormat, -1);
  EXPECT_EQ(S.ToolsAlignment, 2);
  EXPECT_EQ(S.PrintUnit, std::nullopt);
  EXPECT_TRUE(S.Open.isEmpty());
  // Reading does not stop at a gap or an empty entry: File1 to File4 give nothing, yet File5 is
  // found and becomes the first item.
  EXPECT_EQ(S.Files, QStringList{"/five.png"});
}

TEST_F(MainSettingsRecordTest, TheWindowWritesItsKeysAtExitInTheirOrder) {
  TMainForm* F = MakeForm();
  F->ListeFichiers = QStringList{"/a.png", "/b.png"};
  // Destroying the window is what completes the writing of the settings, so the file is opened
  // only afterwards. F dangles from here on.
  Form.reset();
  QStringList Keys;
  const TIniFile Ini(StartupContext.IniFileName);
  for (const QString& S : Ini.ReadSections())
    for (const QString& K : Ini.ReadSection(S)) Keys << S + u'/' + K;
  // The list is compared whole, so a key written in addition, left out or moved fails the test.
  // Params/History, for instance, is a known key but is not written at exit.
  EXPECT_EQ(Keys, (QStringList{"Position/Maximize", "Position/X", "Position/Y", "Position/W", "Position/H",
                               "Params/Open", "Params/Save", "Params/MaximizeImgWin", "Params/BorderShadow",
                               "Params/ThumbSize", "Params/Antialias", "Tools/FilterBar", "Tools/ToolsPalette",
                               "Tools/Explorer", "Plugins64/PluginsBar", "Soft/TwainSoft", "Soft/LayerSoft",
                               "Files/File1", "Files/File2"}));
}

}  // namespace
