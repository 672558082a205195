// Start-up: the command-line switches, the choice of the settings file, the visual
// style and the files named on the command line.
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <set>
#include <utility>

#include "ShellFixture.h"
#include "shell/ImgCursor.h"
#include "shell/FixStyles.h"
#include "controls/DlgColors.h"
#include "controls/DlgEx.h"
#include "controls/Preferences.h"
#include "controls/XPParams.h"
#include "texts/TextStore.h"

namespace {

using StartupTest = ShellTest;

// Every field is first moved off its start value, partly by the command line and partly by hand,
// and is then compared with a newly built record after the reset. A field added to the record
// needs a line in both halves, or a reset that forgets it would go unnoticed.
TEST_F(StartupTest, TheStartUpValuesLiveInOneRecordWithOneReset) {
  // The command line fills the record the program reads.
  ReadCommandLine({QStringLiteral("/opt/gw/Glimmerwork"), QStringLiteral("-localini"), QStringLiteral("-tempfile")});
  // The folder keeps its closing slash, so a file name can be appended directly:
  // "/opt/gw/Glimmerwork" gives "/opt/gw/".
  EXPECT_EQ(StartupContext.ProgramDir, QStringLiteral("/opt/gw/"));
  EXPECT_TRUE(StartupContext.LocalIniSwitch);
  EXPECT_TRUE(StartupContext.TempFileSwitch);
  StartupContext.IniFileName = QStringLiteral("a.ini");
  StartupContext.IniSwitchPath = QStringLiteral("b.ini");
  StartupContext.NoPluginsSwitch = true;
  // These three flags are true in a fresh record, so false is the value that shows whether the
  // reset reaches them.
  StartupContext.SplashEnabled = false;
  StartupContext.SystemStyleActive = false;
  StartupContext.AppInForeground = false;
  StartupContext.ActiveStyleName = QStringLiteral("Slate Classico");
  ResetStartupState();
  const TStartupContext Fresh;
  const TStartupContext& Now = StartupContext;
  EXPECT_EQ(Now.ProgramDir, Fresh.ProgramDir);
  EXPECT_EQ(Now.IniFileName, Fresh.IniFileName);
  EXPECT_EQ(Now.IniSwitchPath, Fresh.IniSwitchPath);
  EXPECT_EQ(Now.LocalIniSwitch, Fresh.LocalIniSwitch);
  EXPECT_EQ(Now.NoPluginsSwitch, Fresh.NoPluginsSwitch);
  EXPECT_EQ(Now.TempFileSwitch, Fresh.TempFileSwitch);
  EXPECT_EQ(Now.SplashEnabled, Fresh.SplashEnabled);
  EXPECT_EQ(Now.SystemStyleActive, Fresh.SystemStyleActive);
  EXPECT_EQ(Now.AppInForeground, Fresh.AppInForeground);
  EXPECT_EQ(Now.CommandLineArgs, Fresh.CommandLineArgs);
  // Compared with a literal and not with Fresh, as are the three flags below: a changed default
  // would pass the field-by-field comparison but fails here.
  EXPECT_EQ(Now.ActiveStyleName, QStringLiteral("Windows"));
  EXPECT_TRUE(Now.SplashEnabled && Now.SystemStyleActive && Now.AppInForeground);
}

TEST_F(StartupTest, SwitchesAreReadWithoutRegardToCase) {
  // The folder has to exist, because the "ini:" switch is taken only when the folder it names is
  // there. The file itself is never made, so its absence does not matter.
  const QString Existing = Dir.path() + QStringLiteral("/Sub");
  ASSERT_TRUE(QDir().mkpath(Existing));
  // One row is one command line without the program path. Only the switch name ignores case:
  // "-INI:" is understood, and the path after it keeps its capitals as "My.Ini". A word without
  // the leading dash is no switch, and an "ini:" value in a missing folder or without any folder
  // leaves IniPath empty.
  struct Case {
    QStringList Args;
    bool Local, NoPlugins, Temp;
    QString IniPath;
  } Cases[] = {
      {{"-LocalIni"}, true, false, false, {}},
      {{"localini"}, false, false, false, {}},
      {{"-NOPLUGINS", "-TempFile"}, false, true, true, {}},
      {{"", "-", "-other", "photo.png"}, false, false, false, {}},
      {{"-INI:" + Existing + "/My.Ini"}, false, false, false, Existing + "/My.Ini"},
      {{"-ini:" + Dir.path() + "/Missing/a.ini"}, false, false, false, {}},
      {{"-ini:settings.ini"}, false, false, false, {}},
  };
  for (const Case& C : Cases) {
    // Without a reset for each row, a switch set by one row would still be on in the next.
    ResetStartupState();
    ReadCommandLine(QStringList{QStringLiteral("/opt/gw/Glimmerwork")} + C.Args);
    const QString What = C.Args.join(u' ');
    EXPECT_EQ(StartupContext.ProgramDir, QStringLiteral("/opt/gw/")) << What.toStdString();
    EXPECT_EQ(StartupContext.LocalIniSwitch, C.Local) << What.toStdString();
    EXPECT_EQ(StartupContext.NoPluginsSwitch, C.NoPlugins) << What.toStdString();
    EXPECT_EQ(StartupContext.TempFileSwitch, C.Temp) << What.toStdString();
    EXPECT_EQ(StartupContext.IniSwitchPath, C.IniPath) << What.toStdString();
    // The stored list leaves out the program path but keeps everything else in order, switches and
    // unknown words included.
    EXPECT_EQ(StartupContext.CommandLineArgs, C.Args);
  }
}

// The four choices are tried from the weakest to the strongest. Files made for one step stay on
// disk for the next, so each stronger choice is shown to win while the weaker one is still
// available.
TEST_F(StartupTest, SettingsFileChoice) {
  const QString Program = Dir.filePath(QStringLiteral("prog/Glimmerwork"));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("prog"))));
  const QString Config = Dir.filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(Config));
  // A null result means the variable was not set at all, which differs from set but empty; the
  // restore at the end depends on that difference.
  const QByteArray OldConfig = qgetenv("XDG_CONFIG_HOME");
  // Points the per-user settings folder into the test's own directory, which makes the expected
  // path predictable and keeps the test away from the real settings of whoever runs it.
  qputenv("XDG_CONFIG_HOME", Config.toLocal8Bit());

  // No file beside the program: the per-user file, even though it does not exist yet.
  ResetStartupState();
  ReadCommandLine({Program});
  SelectIniFile();
  EXPECT_EQ(StartupContext.IniFileName, Config + QStringLiteral("/Glimmerwork 11/Glimmerwork.ini"));
  EXPECT_FALSE(QFile::exists(StartupContext.IniFileName));

  // A file beside the program wins.
  QFile Beside(Dir.filePath(QStringLiteral("prog/Glimmerwork.ini")));
  // Opening for writing and closing at once leaves an empty file; its existence alone decides the
  // choice, not its content.
  ASSERT_TRUE(Beside.open(QIODevice::WriteOnly));
  Beside.close();
  ResetStartupState();
  ReadCommandLine({Program});
  SelectIniFile();
  EXPECT_EQ(StartupContext.IniFileName, Beside.fileName());

  // The "ini:" switch wins over it, and "localini" over both.
  ResetStartupState();
  // Other.ini is never created. The folder exists, and that is enough for the switch to be
  // accepted.
  ReadCommandLine({Program, "-ini:" + Config + "/Other.ini"});
  SelectIniFile();
  EXPECT_EQ(StartupContext.IniFileName, Config + QStringLiteral("/Other.ini"));
  ResetStartupState();
  ReadCommandLine({Program, "-ini:" + Config + "/Other.ini", "-localini"});
  SelectIniFile();
  // With "localini" the name carries no folder at all, so it is relative to the current directory.
  EXPECT_EQ(StartupContext.IniFileName, QStringLiteral("Glimmerwork.ini"));

  // The environment belongs to the whole process, so a changed value would reach the tests that
  // run later.
  if (OldConfig.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", OldConfig);
}

TEST_F(StartupTest, VisualStyle) {
  // The application style is shared by the whole process; it is remembered here and put back at
  // the end.
  const QString Original = QApplication::style()->name();
  const QString Fusion = QStringLiteral("Fusion");
  ASSERT_TRUE(QStyleFactory::keys().contains(Fusion));
  EXPECT_TRUE(IsStyleAvailable(Fusion));
  EXPECT_FALSE(IsStyleAvailable(QStringLiteral("fusion"))) << "style names are case-sensitive";
  EXPECT_TRUE(IsStyleAvailable(QStringLiteral("Windows10 Silver")));

  // A name that is not available falls back to "Windows" and leaves the system style on, while an
  // available one turns it off. The Fusion row must stay last, since the checks after the loop
  // examine the style it leaves applied.
  struct Case {
    QString Skin;
    bool System;
    QString Active;
  } Cases[] = {
      {QStringLiteral(""), true, QStringLiteral("Windows10 Silver")},
      {QStringLiteral("No Such Style"), true, QStringLiteral("Windows")},
      {Fusion, false, Fusion},
  };
  for (const Case& C : Cases) {
    ResetStartupState();
    // The reset has put the file name back to its start value, so the path must be set again
    // before the settings are read.
    StartupContext.IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
    WriteIni({"[Params]", "Skin=" + C.Skin});
    ReadSettingsFile();
    ApplySkin();
    EXPECT_EQ(StartupContext.SystemStyleActive, C.System) << C.Skin.toStdString();
    EXPECT_EQ(IsSystemStyle(), C.System) << C.Skin.toStdString();
    EXPECT_EQ(StartupContext.ActiveStyleName, C.Active) << C.Skin.toStdString();
  }
  // The chosen style, drawn through the program's own style over it.
  const QStyle* Applied = QApplication::style();
  // Must hold before the cast below, which does no check of its own. The base style is then the
  // chosen one, beneath the wrapper.
  ASSERT_NE(dynamic_cast<const TFixedFormStyle*>(Applied), nullptr);
  Applied = static_cast<const QProxyStyle*>(Applied)->baseStyle();
  // Both sides are lowered because a style may report its name in another case than its factory
  // key.
  EXPECT_EQ(Applied->name().toLower(), Fusion.toLower());
  EXPECT_TRUE(IsWindowsLikeStyle() == false);
  // No style is applied here; only the recorded name changes, and the answer changes with it.
  // IsWindowsLikeStyle therefore goes by the record, not by the style in use.
  StartupContext.ActiveStyleName = QStringLiteral("Windows10 Silver");
  EXPECT_TRUE(IsWindowsLikeStyle());

  // Puts back the state that outlives this test: the style, the system-style flag and the colours
  // derived from the style.
  QApplication::setStyle(Original);
  SetSystemStyleActive(true);
  ResetStyleColors();
}

TEST_F(StartupTest, CommandLineOpensAtMostTwentyFiles) {
  // Small pictures on disk, each opened into its own window.
  const auto Picture = [&](int i) { return Dir.filePath(QStringLiteral("%1.png").arg(i)); };
  QImage Small(4, 3, QImage::Format_RGB32);
  Small.fill(Qt::darkCyan);
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(Small.save(Picture(i)));
  // The limit counts arguments, not pictures. With a switch before picture 2, the first twenty
  // arguments are the switch and pictures 0 to 18, so 19 windows open and 25 - 19 = 6 files are
  // left out.
  struct Case {
    int Files;
    int SwitchAt;  // -1 none
    int Opened;
  } Cases[] = {{25, -1, 20}, {25, 2, 19}, {3, -1, 3}};
  for (const Case& C : Cases) {
    Messages.clear();
    // Built before the reset below, which would put ProgramDir back to its start value.
    QStringList Args{StartupContext.ProgramDir + QStringLiteral("Glimmerwork")};
    for (int i = 0; i < C.Files; ++i) {
      if (i == C.SwitchAt) Args << QStringLiteral("-noplugins");
      Args << Picture(i);
    }
    ResetStartupState();
    StartupContext.IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
    ReadCommandLine(Args);
    TMainForm* F = MakeForm();
    // Has to come before the paint, because the files are opened there and the box about the ones
    // left out appears with them.
    CatchMessageBoxes();
    F->FormPaint();
    // Fatal on a mismatch, since front() and back() must not be called on an empty list.
    ASSERT_EQ(int(F->Documents().size()), C.Opened) << C.Files << " " << C.SwitchAt;
    EXPECT_EQ(F->Documents().front()->NomFichier(), Picture(0));
    EXPECT_EQ(F->Documents().back()->NomFichier(), Picture(C.Opened - 1));
    // The files left out are told of in one box.
    if (C.Files > C.Opened) {
      ASSERT_EQ(Messages.size(), 1) << C.Files << " " << C.SwitchAt;
      // The text takes the number left out and the limit: 5 and 20 for the first row, 6 and 20 for
      // the second.
      EXPECT_EQ(Messages[0], FormatStoreText(GetTrDlgFilesLeftOut, {C.Files - C.Opened, 20}));
    } else {
      EXPECT_TRUE(Messages.isEmpty());
    }
    Form.reset();
  }
}

TEST_F(StartupTest, TempFileSwitchOpensUntitledCopiesOnce) {
  const QString Picture = Dir.filePath(QStringLiteral("a.png"));
  QImage Small(4, 3, QImage::Format_RGB32);
  Small.fill(Qt::darkRed);
  ASSERT_TRUE(Small.save(Picture));
  ReadCommandLine({StartupContext.ProgramDir + QStringLiteral("Glimmerwork"), QStringLiteral("-tempfile"), Picture});
  TMainForm* F = MakeForm();
  F->FormPaint();
  ASSERT_EQ(F->Documents().size(), 1u);
  // An untitled copy: not tied to the file it came from.
  EXPECT_FALSE(F->Documents().front()->IsFileSource());
  EXPECT_NE(F->Documents().front()->NomFichier(), Picture);
  // The width of the saved picture shows that the copy holds its content and is not just an empty
  // new document.
  EXPECT_EQ(F->Documents().front()->Image()->Bitmap()->Width(), 4);
  EXPECT_FALSE(StartupContext.TempFileSwitch) << "cleared after the first paint";
}

// The fake splash only counts its calls. The value "0" turns the splash off, while "off" is not
// understood as a number and leaves the flag as it was.
TEST_F(StartupTest, SplashFollowsTheSettings) {
  int Shown = 0;
  FakeParts.ShowSplash = [&] { ++Shown; };
  WriteIni({"[Params]", "SplashScreen=0"});
  ReadSettingsFile();
  ShowSplashScreen();
  EXPECT_FALSE(StartupContext.SplashEnabled);
  EXPECT_EQ(Shown, 0);
  // The first read left the flag false; it is set again so that the second half starts with the
  // splash on.
  StartupContext.SplashEnabled = true;
  WriteIni({"[Params]", "SplashScreen=off"});
  ReadSettingsFile();
  ShowSplashScreen();
  EXPECT_TRUE(StartupContext.SplashEnabled);
  EXPECT_EQ(Shown, 1);
}

// The start-up reads the settings file once into the live record; the steps after it
// (the style, the splash box and its font, the several-copies check, the main window's
// folders and units) read the record: the file is gone before they run.
TEST_F(StartupTest, EachStartUpSettingActsThroughTheRecordReadOnce) {
  // A dialog font other than the default one.
  const QString SavedFont = UIFontName, DefaultFont = GetDefaultUIFontName();
  QString Family;
  // Takes the last family that qualifies. Names with a comma are passed over because the setting
  // is a comma-separated list whose first entry is used: "Family, Sans" must give Family.
  for (const QString& F : QFontDatabase::families())
    if (F != DefaultFont && !F.contains(u',')) Family = F;
  ASSERT_FALSE(Family.isEmpty()) << "one font family only";
  // The 8bf folder found beside the program, and one the settings name.
  const QString Found = Dir.filePath(QStringLiteral("8bf_64"));
  const QString Named = Dir.filePath(QStringLiteral("filters8bf"));
  ASSERT_TRUE(QDir().mkpath(Found) && QDir().mkpath(Named));
  // Without PrintUnit the unit follows the language pack, 1 for inches and 0 otherwise. A written
  // 0 overrides a pack in inches, and the out-of-range 7 ends as 1.
  struct Case {
    QStringList Ini;
    bool Inches;  // the language pack measures in inches
    std::function<void(TMainForm*, int Splashes)> Check;
  } Cases[] = {
      {{}, false, [](TMainForm* F, int Splashes) {
         EXPECT_EQ(Splashes, 1);
         EXPECT_NE(F->OneInstance, nullptr);
         EXPECT_EQ(F->UniteDefautPrn(), 0);
       }},
      {{"[Params]", "SplashScreen=0"}, false, [](TMainForm*, int Splashes) { EXPECT_EQ(Splashes, 0); }},
      {{"[Params]", "SplashScreen=off"}, false, [](TMainForm*, int Splashes) { EXPECT_EQ(Splashes, 1); }},
      {{"[Params]", "RunMulti=1"}, false, [](TMainForm* F, int) { EXPECT_EQ(F->OneInstance, nullptr); }},
      {{"[Params]", "RunMulti=yes"}, false, [](TMainForm* F, int) { EXPECT_NE(F->OneInstance, nullptr); }},
      {{"[Params]", "DefaultFont=" + Family + ", Sans"}, false,
       [Family](TMainForm*, int) { EXPECT_EQ(UIFontName, Family); }},
      {{"[Params]", "DefaultFont=No Such Family"}, false,
       [DefaultFont](TMainForm*, int) { EXPECT_EQ(UIFontName, DefaultFont); }},
      {{}, true, [](TMainForm* F, int) { EXPECT_EQ(F->UniteDefautPrn(), 1); }},
      {{"[Params]", "PrintUnit=0"}, true, [](TMainForm* F, int) { EXPECT_EQ(F->UniteDefautPrn(), 0); }},
      {{"[Params]", "PrintUnit=7"}, false, [](TMainForm* F, int) { EXPECT_EQ(F->UniteDefautPrn(), 1); }},
      {{}, false, [Found](TMainForm*, int) { EXPECT_EQ(MainSettings.PS8bfDir, Found); }},
      {{"[Plugins64]", "8bfDir64=" + Named}, false, [Named](TMainForm*, int) { EXPECT_EQ(MainSettings.PS8bfDir, Named); }},
      {{"[Plugins64]", "8bfDir64=" + Named + "/gone"}, false,
       [Found](TMainForm*, int) { EXPECT_EQ(MainSettings.PS8bfDir, Found); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Ini.join(u' ').toStdString());
    // The loop does not reset the start-up record, so the font and the splash flag left by the
    // previous row are put back by hand.
    UIFontName = DefaultFont;
    StartupContext.SplashEnabled = true;
    int Splashes = 0;
    // These fakes refer to variables of this pass, so they must be replaced in every pass before a
    // window is made.
    FakeParts.ShowSplash = [&] { ++Splashes; };
    FakeParts.FindTranslation = [&] { return C.Inches; };
    FakeParts.PrintUnitInches = [&] { return C.Inches; };
    WriteIni(C.Ini);
    ReadSettingsFile();
    // With the file gone, a later step that went back to disk would miss the row's setting and
    // fail its check. The assertion also proves that there was a file to read.
    ASSERT_TRUE(QFile::remove(StartupContext.IniFileName));
    // Made as the program makes it, after the start-up read the file.
    Form = std::make_unique<TMainForm>();
    C.Check(Form.get(), Splashes);
    Form.reset();
    // Clears what this row put into the global settings, such as the 8bf folder, before the next
    // one is read.
    ResetMainSettings();
  }
  UIFontName = SavedFont;
}

// The tool cursors are drawn when one is first asked for, not while the window is built:
// each index still gives its own cursor, the same one every time.
TEST_F(StartupTest, ToolCursorsAreTheDrawnOnesWhenFirstAskedFor) {
  TMainForm* F = MakeForm();
  // Pairs each index with the shape handed to DrawnToolCursor. The cursor that comes back may
  // still be a drawn bitmap, so the expected shape is taken from the result and not from this
  // table.
  const std::pair<int, Qt::CursorShape> Cursors[] = {
      {5, Qt::CrossCursor},        {6, Qt::CrossCursor},          {7, Qt::CrossCursor},   {8, Qt::PointingHandCursor},
      {9, Qt::CrossCursor},        {10, Qt::CrossCursor},         {11, Qt::CrossCursor},  {12, Qt::CrossCursor},
      {13, Qt::SizeAllCursor},     {14, Qt::SizeAllCursor},       {15, Qt::SizeAllCursor}, {16, Qt::PointingHandCursor},
      {17, Qt::PointingHandCursor}, {18, Qt::CrossCursor},        {19, Qt::CrossCursor},  {20, Qt::CrossCursor},
      {21, Qt::OpenHandCursor},    {22, Qt::BlankCursor},         {23, Qt::DragCopyCursor}, {24, Qt::DragMoveCursor}};
  std::set<qint64> Distinct;
  size_t Drawn = 0;
  for (const auto& [Index, Shape] : Cursors) {
    SCOPED_TRACE(Index);
    // Drawn separately from the window's own cursor. The two pixmaps have different cache keys
    // even when they look alike, which is why their images are compared.
    const QCursor Expected = DrawnToolCursor(Index, Shape);
    const QCursor Got = F->ToolCursor(Index);
    EXPECT_EQ(Got.shape(), Expected.shape());
    EXPECT_EQ(Got.hotSpot(), Expected.hotSpot());
    EXPECT_EQ(Got.pixmap().toImage(), Expected.pixmap().toImage());
    // Made once: asked again, the same pixmap.
    EXPECT_EQ(F->ToolCursor(Index).pixmap().cacheKey(), Got.pixmap().cacheKey());
    if (Expected.shape() == Qt::BitmapCursor) ++Drawn;
    if (Got.shape() == Qt::BitmapCursor) Distinct.insert(Got.pixmap().cacheKey());
  }
  // Each drawn cursor is its own (none handed out for another index).
  EXPECT_GE(Drawn, 10u);
  EXPECT_EQ(Distinct.size(), Drawn);
  // The tool cursors run from 5 to 24; indexes on either side, negative ones included, give the
  // plain arrow.
  for (int Index : {-1, 0, 4, 25, 99}) EXPECT_EQ(F->ToolCursor(Index).shape(), Qt::ArrowCursor) << Index;
}

TEST_F(StartupTest, SecondStartStopsBeforeAnything) {
  int Splash = 0;
  // True means that another copy is already running. The window object is still made, but it only
  // raises its exit flag, without a splash or main services.
  FakeParts.CheckSingleInstance = [](const QStringList&) { return true; };
  FakeParts.ShowSplash = [&] { ++Splash; };
  TMainForm* F = MakeForm();
  EXPECT_TRUE(F->FlagOneInstanceExit);
  EXPECT_EQ(Splash, 0);
  EXPECT_EQ(MainServices(), nullptr);
  // The window is destroyed before the file is looked for, so a write on closing would be caught
  // as well.
  Form.reset();
  EXPECT_FALSE(QFile::exists(StartupContext.IniFileName)) << "a second start leaves the settings file alone";
}

TEST_F(StartupTest, PluginsSwitchKeepsPluginsOff) {
  // The folder is there in both halves, so the missing loads in the first half can only come from
  // the switch.
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("Plugins_64"))));
  // The settings ask for the plug-in bar, yet the switch keeps it unchecked and hidden.
  WriteIni({"[Plugins64]", "PluginsBar=1"});
  int Loads = 0, Binds = 0;
  FakeParts.LoadPlugins = [&](const QString&, const QStringList&) {
    ++Loads;
    return 2;
  };
  FakeParts.BindImageLibrary = [&](const QString&) {
    ++Binds;
    return true;
  };
  StartupContext.NoPluginsSwitch = true;
  // The scan runs after the first paint.
  TMainForm* F = MakeForm();
  F->FinishStartup();
  EXPECT_EQ(Loads, 0);
  EXPECT_EQ(Binds, 0);
  EXPECT_FALSE(F->MenuAffichageBarrePlugins->isChecked());
  EXPECT_TRUE(F->PnlPlugins->isHidden());
  Form.reset();

  StartupContext.NoPluginsSwitch = false;
  // Written again so that the second half starts from the same setting, whatever the first window
  // left in the file.
  WriteIni({"[Plugins64]", "PluginsBar=1"});
  F = MakeForm();
  F->FinishStartup();
  // The counters were not cleared in between, so 1 means a single load by this window and still
  // none by the first.
  EXPECT_EQ(Loads, 1);
  EXPECT_EQ(Binds, 1);
  EXPECT_TRUE(F->MenuAffichageBarrePlugins->isChecked());
  EXPECT_FALSE(F->PnlPlugins->isHidden());
}

}  // namespace
