/*
 * Checks a set of general helpers: conversions between text and colours, sizes or numbers, caption
 * and path handling, switching groups of menu items or widgets on and off, and plane geometry.
 * Most tests walk a table of inputs and expected results. Some change state shared by the whole
 * process (the default locale, environment variables, the system colour source) and set it again
 * at the end, so that later tests do not inherit it.
 */
#include "controls/FoncUtils.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

namespace {

// Html text is read as red, green, blue, the other form as blue, green, red: "$0080FF" is blue 00,
// green 80, red FF, hence RGB(255, 128, 0). Without a prefix the flag alone decides, so "FF8000"
// gives two different colours. Anything but exactly six hex digits or a known colour name gives
// Def; the case of digits and names does not matter.
TEST(FoncUtils, TextToColor) {
  struct Case {
    const char* Text;
    bool Html;
    TColor Expected;
  };
  const TColor Def = 0x123456;
  const Case Cases[] = {
      {"#FF8000", true, RGB(255, 128, 0)}, {"$0080FF", false, RGB(255, 128, 0)}, {"#ff8000", true, RGB(255, 128, 0)},
      {"FF8000", true, RGB(255, 128, 0)},  {"FF8000", false, RGB(0, 128, 255)},   {"#FF80", true, Def},
      {"", true, Def},                     {"#GG8000", true, Def},                {"#FF80001", true, Def},
      {"clRed", true, clRed},              {"clBtnFace", false, clBtnFace},       {"CLBLUE", true, clBlue},
      {"#FF 800", true, Def},              {"$", false, Def},
  };
  for (const Case& C : Cases) EXPECT_EQ(TextToColor(QString::fromUtf8(C.Text), Def, C.Html), C.Expected) << C.Text;
}

// Replaces the desktop's colours so that the expected text is the same on every machine. The three
// channels of index 15, the one clBtnFace resolves to, all differ, so a swapped order would show.
TColor FixedSystemColor(int Index) { return Index == 15 ? RGB(0xAB, 0xCD, 0xEF) : clBlack; }

TEST(FoncUtils, ColorToText) {
  SetSystemColorSource(&FixedSystemColor);
  struct Case {
    TColor Color;
    bool Html;
    const char* Expected;
  };
  const Case Cases[] = {{RGB(255, 128, 0), true, "#FF8000"}, {RGB(255, 128, 0), false, "$0080FF"},
                        {clBlack, true, "#000000"},          {RGB(1, 2, 3), false, "$030201"},
                        {clBtnFace, true, "#ABCDEF"},        {clBtnFace, false, "$EFCDAB"}};
  for (const Case& C : Cases) EXPECT_EQ(ColorToText(C.Color, C.Html), QLatin1String(C.Expected));
  // The source outlives the test unless it is removed here. In the round trip below, clNone is the
  // fallback, so text that fails to parse cannot pass for the right colour.
  SetSystemColorSource(nullptr);
  // Each form reads back as the same colour.
  for (TColor C : {RGB(255, 128, 0), RGB(1, 2, 3), clWhite})
    for (bool Html : {true, false}) EXPECT_EQ(TextToColor(ColorToText(C, Html), clNone, Html), C);
}

TEST(FoncUtils, CaptionTexts) {
  struct Case {
    const char* Caption;
    const char* Clean;
  };
  // A single ampersand goes and a doubled one becomes one. Only one closing mark is removed, so
  // "Options...:" keeps its dots. In " &Taille : " the outer spaces go but the colon, which has a
  // space after it, stays.
  const Case Cases[] = {{"&Enregistrer sous...", "Enregistrer sous"}, {"A&&B", "A&B"}, {"", ""},
                        {" &Taille : ", "Taille :"},                   {"Options...:", "Options..."},
                        {"Filtre:", "Filtre"},                         {"Nom...", "Nom"}};
  for (const Case& C : Cases) EXPECT_EQ(CleanMenuCaption(QString::fromUtf8(C.Caption)), QString::fromUtf8(C.Clean)) << C.Caption;
  EXPECT_EQ(EscapeAmpersands(QStringLiteral("A&B&&C")), QStringLiteral("A&&B&&&&C"));
  // Each control character becomes its own space, so "\r\n" gives two and the length does not
  // change.
  EXPECT_EQ(ControlCharsToSpaces(QStringLiteral("a\tb\r\nc")), QStringLiteral("a b  c"));
  const struct {
    const char *Sub, *Text;
    bool IgnoreCase;
    const char* Expected;
  } Removals[] = {
      {"ab", "xABabAB", true, "xabAB"},  // only the first occurrence, case aside
      {"ab", "xABabAB", false, "xABAB"}, // only the first of the same case
      {"zz", "abc", true, "abc"},        // absent: unchanged
      {"", "abc", false, "abc"},
      {"abc", "abc", false, ""},
  };
  for (const auto& R : Removals)
    EXPECT_EQ(RemoveSubstring(QLatin1String(R.Sub), QLatin1String(R.Text), R.IgnoreCase), QLatin1String(R.Expected))
        << R.Sub << " in " << R.Text;
}

TEST(FoncUtils, Ellipses) {
  const QString Thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
  // The three dots count towards the limit: 11 leaves 8 letters, split 4 and 4. With 12 there are
  // 9, and the odd one goes to the tail.
  EXPECT_EQ(MiddleEllipsis(Thirty, 11), QStringLiteral("abcd...0123"));
  EXPECT_EQ(MiddleEllipsis(Thirty, 12), QStringLiteral("abcd...z0123"));
  EXPECT_EQ(MiddleEllipsis(Thirty, 30), Thirty);
  const struct {
    int MaxLen;
    const char* Expected;
  } Cuts[] = {{30, "abcdefghijklmnopqrstuvwxyz0123"},  // exactly MaxLen long: unchanged
              {31, "abcdefghijklmnopqrstuvwxyz0123"},
              {29, "abcdefghijklmnopqrstuvwxyz..."},
              {10, "abcdefg..."},
              {3, "..."}};
  for (const auto& C : Cuts) {
    const QString Cut = TruncateWithEllipsis(Thirty, C.MaxLen);
    EXPECT_EQ(Cut, QLatin1String(C.Expected)) << C.MaxLen;
    // The dots are never cut themselves, so 3 is the shortest length a shortened text can have.
    EXPECT_LE(Cut.size(), std::max(C.MaxLen, 3)) << C.MaxLen;
  }
}

TEST(FoncUtils, FileSizeToText) {
  // The French locale supplies the decimal comma expected in the unrounded sizes.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  struct Case {
    int64_t Bytes;
    bool Rounded;
    const char* Expected;
  };
  // Units step by 1024, and the unit is chosen before rounding: 1048575 bytes is just under 1 Mo,
  // so it stays in Ko and shows as 1024,00. Rounded halves go to the even number: 1536 is 1.5 and
  // gives 2, while 2560 is 2.5 and also gives 2. Zero takes the singular.
  const Case Cases[] = {{0, true, "0 octet"},          {1, false, "1 octet"},          {2, true, "2 octets"},
                        {1023, true, "1023 octets"},   {1024, true, "1 Ko"},           {1536, true, "2 Ko"},
                        {1536, false, "1,50 Ko"},      {2560, true, "2 Ko"},           {1048575, false, "1024,00 Ko"},
                        {1048576, true, "1 Mo"},       {1073741823, true, "1024 Mo"},  {1073741824, false, "1,00 Go"},
                        {5368709120LL, true, "5 Go"}};
  for (const Case& C : Cases) EXPECT_EQ(FileSizeToText(C.Bytes, C.Rounded), QString::fromUtf8(C.Expected)) << C.Bytes;
  QLocale::setDefault(QLocale::c());
}

TEST(FoncUtils, BoundedNumbers) {
  struct IntCase {
    const char* Text;
    int Default, Min, Max, Expected;
  };
  // The default is bounded too: "abc" falls back to 5, which is then raised to the minimum 10.
  // "1.5" is not an integer, so it gives the default and is not cut to 1.
  const IntCase Ints[] = {{"abc", 5, 10, 20, 10}, {"15", 5, 10, 20, 15}, {"25", 5, 10, 20, 20},
                          {"-3", 0, -5, 5, -3},   {"", 7, 0, 10, 7},     {"1.5", 7, 0, 10, 7}};
  for (const IntCase& C : Ints) EXPECT_EQ(StrToIntBounded(QLatin1String(C.Text), C.Default, C.Min, C.Max), C.Expected) << C.Text;
  // Floating-point numbers in the user's locale format.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  struct FloatCase {
    const char* Text;
    double Default, Min, Max, Expected;
  };
  // "inf" counts as unreadable and gives the default 1, not the maximum 10. Spaces around the
  // number are ignored.
  const FloatCase Floats[] = {{"2,5", 1, 0, 10, 2.5},  {" 2,5 ", 1, 0, 10, 2.5}, {"x", 1, 0, 10, 1},
                              {"99", 1, 0, 10, 10},    {"-3", 1, 0, 10, 0},      {"x", 5, 10, 20, 10},
                              {"", 7.5, 0, 10, 7.5},   {"inf", 1, 0, 10, 1}};
  for (const FloatCase& C : Floats)
    EXPECT_DOUBLE_EQ(StrToFloatBounded(QString::fromLatin1(C.Text), C.Default, C.Min, C.Max), C.Expected) << C.Text;
  QLocale::setDefault(QLocale::c());
}

TEST(FoncUtils, Paths) {
  EXPECT_EQ(AddPathDelimiter(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
  EXPECT_EQ(AddPathDelimiter(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
  EXPECT_EQ(FileNameInFolder(QStringLiteral("/x/y/img.png"), QStringLiteral("/dest")), QStringLiteral("/dest/img.png"));
  EXPECT_EQ(FileNameInFolder(QStringLiteral("/x/y/img.png"), QStringLiteral("/dest/")), QStringLiteral("/dest/img.png"));
  // With no folder the bare name comes back, without a leading slash; with no file name the result
  // is empty whatever the folder.
  EXPECT_EQ(FileNameInFolder(QStringLiteral("/x/y/img.png"), QString()), QStringLiteral("img.png"));
  EXPECT_EQ(FileNameInFolder(QString(), QStringLiteral("/dest")), QString());
  // Only the last extension is cut, and the dot in the folder name a.b is not taken for one.
  EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/a.b/photo.tar.gz")), QStringLiteral("photo.tar"));
  EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/a.b/photo")), QStringLiteral("photo"));
}

TEST(FoncUtils, FilesAndFolders) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString File = Dir.filePath(QStringLiteral("five.bin"));
  {
    // The inner block closes the file, so its five bytes are written out before the size is read.
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("12345");
  }
  EXPECT_EQ(FileSizeOf(File), 5);
  EXPECT_EQ(FileSizeOf(Dir.filePath(QStringLiteral("none"))), -1);
  // A folder gives -1 just like a missing file, so -1 does not mean that the path is free.
  EXPECT_EQ(FileSizeOf(Dir.path()), -1);

  // The variables are pointed into the temporary folder, so that the user's own settings and trash
  // are not touched; the old values are put back at the end.
  const QByteArray OldConfig = qgetenv("XDG_CONFIG_HOME");
  const QByteArray OldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toUtf8());
  QDir().mkdir(Dir.filePath(QStringLiteral("config")));
  EXPECT_EQ(GetUserSettingsFolder(QStringLiteral("Glimmerwork 11")), Dir.filePath(QStringLiteral("config/Glimmerwork 11/")));
  EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("config/Glimmerwork 11"))).isDir());
  // A fresh home: the whole path is made, parents included.
  qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("missing/deeper")).toUtf8());
  EXPECT_EQ(GetUserSettingsFolder(QStringLiteral("G")), Dir.filePath(QStringLiteral("missing/deeper/G/")));
  EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("missing/deeper/G"))).isDir());
  // A path that cannot be made (a file stands in the way) gives the program's folder.
  {
    QFile Blocker(Dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
  }
  qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("blocker/sub")).toUtf8());
  EXPECT_EQ(GetUserSettingsFolder(QStringLiteral("G")), ProgramFolder());

  // The documents folder of a home without a folder list of its own: "Documents" when it
  // exists, else the program's folder (never made).
  const QByteArray OldHome = qgetenv("HOME");
  qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toUtf8());
  qputenv("HOME", Dir.filePath(QStringLiteral("home")).toUtf8());
  QDir().mkdir(Dir.filePath(QStringLiteral("home")));
  EXPECT_EQ(GetDocumentsFolder(), ProgramFolder());
  // Asking for the folder must not have created it.
  EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("home/Documents"))));
  QDir().mkdir(Dir.filePath(QStringLiteral("home/Documents")));
  EXPECT_EQ(GetDocumentsFolder(), Dir.filePath(QStringLiteral("home/Documents/")));
  qputenv("HOME", OldHome);

  // The trash lives under the data folder, so the deleted file can be looked for in a known place.
  qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toUtf8());
  QDir().mkdir(Dir.filePath(QStringLiteral("data")));
  EXPECT_TRUE(DeleteToRecycleBin(File, false));
  EXPECT_FALSE(QFile::exists(File));
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("data/Trash/files/five.bin"))));
  // The file has already been moved away, so a second delete reports failure.
  EXPECT_FALSE(DeleteToRecycleBin(File, false));
  qputenv("XDG_CONFIG_HOME", OldConfig);
  qputenv("XDG_DATA_HOME", OldData);
}

TEST(FoncUtils, MenuGroups) {
  QMenu Popup;
  QList<QAction*> Items;
  for (int I = 0; I < 3; ++I) Items << Popup.addAction(QString::number(I));
  QMenu* Sub = Popup.addMenu(QStringLiteral("sub"));
  QAction* Deep = Sub->addAction(QStringLiteral("deep"));
  // The submenu's own item is switched off with the others, but the items inside it keep their
  // state. The two levels are switched separately, which is why enabling the popup again further
  // down leaves Deep disabled.
  EnablePopupItems(&Popup, false);
  for (QAction* A : Items) EXPECT_FALSE(A->isEnabled());
  EXPECT_FALSE(Sub->menuAction()->isEnabled());
  EXPECT_TRUE(Deep->isEnabled()) << "only the top-level items";
  // A menu item's sub-items, not the item itself.
  EnableMenuSubItems(Sub->menuAction(), false);
  EXPECT_FALSE(Deep->isEnabled());
  EnablePopupItems(&Popup, true);
  EXPECT_TRUE(Sub->menuAction()->isEnabled());
  EXPECT_FALSE(Deep->isEnabled());
  EnableMenuSubItems(Sub->menuAction(), true);
  EXPECT_TRUE(Deep->isEnabled());
  // An item without a submenu, or none: nothing happens.
  EnableMenuSubItems(Items[0], false);
  EXPECT_TRUE(Items[0]->isEnabled());
  // There is nothing to compare for null; the test passes if both calls simply return.
  EnableMenuSubItems(nullptr, false);
  EnablePopupItems(nullptr, false);
}

TEST(FoncUtils, ControlGroups) {
  QWidget Parent;
  QWidget* A = new QWidget(&Parent);
  QWidget* B = new QWidget(A);
  EnableControlTree(&Parent, false);
  EXPECT_FALSE(Parent.isEnabled());
  // The attribute marks a widget that was disabled by its own call. isEnabled() would not do here,
  // because B reads as disabled anyway once its parent is.
  EXPECT_TRUE(A->testAttribute(Qt::WA_ForceDisabled));
  EXPECT_FALSE(B->testAttribute(Qt::WA_ForceDisabled));  // only the direct children
}

TEST(FoncUtils, LinesIntersection) {
  struct Case {
    double X1, Y1, X2, Y2, X3, Y3, X4, Y4;
    bool Meets;
    double X, Y;
  };
  // In the third row the first line is x = 4 and the second rises by 0.5 per unit from y = 2, so
  // they meet at y = 2 + 4 * 0.5 = 4. In the last row the point (2, 2) lies on the other line, yet
  // two equal points give no direction and the answer is still false.
  const Case Cases[] = {
      {0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},
      {0, 0, 10, 0, 3, -5, 3, 5, true, 3, 0},      // vertical second line
      {4, -1, 4, 9, 0, 2, 10, 7, true, 4, 4},      // vertical first line
      {0, 0, 10, 10, 0, 1, 10, 11, false, 0, 0},   // parallel
      {1, 1, 1, 5, 3, 0, 3, 8, false, 0, 0},       // both vertical
      {2, 2, 2, 2, 0, 0, 5, 5, false, 0, 0},       // a line given by one point
  };
  for (const Case& C : Cases) {
    // Values that no row expects: when the lines do not meet, X and Y must come back untouched.
    double X = -99, Y = -99;
    EXPECT_EQ(LinesIntersection(C.X1, C.Y1, C.X2, C.Y2, C.X3, C.Y3, C.X4, C.Y4, X, Y), C.Meets);
    if (C.Meets) {
      EXPECT_NEAR(X, C.X, 1e-9);
      EXPECT_NEAR(Y, C.Y, 1e-9);
    } else {
      EXPECT_EQ(X, -99);
      EXPECT_EQ(Y, -99);
    }
    EXPECT_TRUE(std::isfinite(X) && std::isfinite(Y));
  }
}

TEST(FoncUtils, PointGeometry) {
  EXPECT_DOUBLE_EQ(PointToSegmentDistance(15, 4, 0, 0, 10, 0), std::sqrt(41.0));  // to the end, not the line
  EXPECT_DOUBLE_EQ(PointToSegmentDistance(5, 4, 0, 0, 10, 0), 4);
  EXPECT_DOUBLE_EQ(PointToSegmentDistance(-3, -4, 0, 0, 10, 0), 5);
  // A segment of no length is treated as a point, so the result is the plain distance to it.
  EXPECT_DOUBLE_EQ(PointToSegmentDistance(3, 4, 0, 0, 0, 0), 5);
  EXPECT_DOUBLE_EQ(FloatDistance(0, 0, 3, 4), 5);

  // Right (0) to up (pi/2): y grows downward, so "up" is a negative Y step.
  EXPECT_NEAR(VectorAngleDelta({0, 0}, {1, 0}, {0, 0}, {0, -1}), M_PI / 2, 1e-12);
  EXPECT_NEAR(VectorAngleDelta({0, 0}, {0, -1}, {0, 0}, {1, 0}), -M_PI / 2, 1e-12);
  // The result is the second angle minus the first, each measured from 0 up to a full turn, and is
  // not brought into a fixed range. Down-right is 7 pi/4 here and not -pi/4, while going from up
  // to right above gives 0 - pi/2, a negative value.
  EXPECT_NEAR(VectorAngleDelta({0, 0}, {1, 0}, {0, 0}, {1, 1}), 7 * M_PI / 4, 1e-12);

  struct BisectCase {
    TPoint P0, P1, P2, Expected;
  };
  // Both rays start at P0 and are cut to the length of the shorter one; the result is the midpoint
  // of their ends. In the third row (-30, 0) becomes (-4, 0), and halfway to (0, 4) is (-2, 2).
  const BisectCase Cases[] = {
      {{0, 0}, {10, 0}, {0, 10}, {5, 5}},
      {{0, 0}, {20, 0}, {0, 10}, {5, 5}},    // the longer ray cut to 10
      {{0, 0}, {0, 4}, {-30, 0}, {-2, 2}},   // second ray cut to 4
      {{1, 1}, {4, 5}, {4, 5}, {4, 5}},
  };
  for (const BisectCase& C : Cases) EXPECT_EQ(BisectorPoint(C.P0, C.P1, C.P2), C.Expected);
  // Both coordinates must match exactly: the unequal pairs swap them, change only Y, or differ
  // only in the sign of X.
  const struct {
    TPoint A, B;
    bool Same;
  } Pairs[] = {{{2, 3}, {2, 3}, true}, {{2, 3}, {3, 2}, false}, {{2, 3}, {2, 4}, false}, {{-1, 0}, {1, 0}, false}};
  for (const auto& P : Pairs) EXPECT_EQ(SamePoint(P.A, P.B), P.Same) << P.A.X << "," << P.A.Y << " " << P.B.X << "," << P.B.Y;
}

}  // namespace
