// Tools > Preferences on the real main window: values changed on several pages reach the
// open image windows, the tools palette and the settings file at OK, a new window reads
// them back, Cancel changes nothing, a settings file that cannot be written is reported
// once; and the shell extension item.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "PaletteFixture.h"
#include "controls/ColorEditor.h"
#include "controls/DlgMain.h"
#include "controls/Preferences.h"
#include "controls/RadioGroup.h"
#include "controls/SpeedButton.h"
#include "controls/Spin2.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/ShellExtension.h"
#include "shell/LayerNavigator.h"
#include "shell/PluginCommands.h"
#include "shell/Prefs.h"
#include "support/FileFaults.h"

namespace {

class PreferencesTest : public ShellTest {
 protected:
  void TearDown() override {
    RemoveToolsPalette();
    DestroyOwnedForms();
    ShellTest::TearDown();
  }

  // The window shown, and the plug-ins scanned as after its first paint (the paint's turn
  // of the event loop may not have come yet).
  TMainForm* MakeShownForm() {
    TMainForm* F = ShellTest::MakeShownForm();
    F->FinishStartup();
    return F;
  }

  // Opens the dialog from its menu item; Edit changes its controls, then OK (or Cancel).
  void RunPreferences(const std::function<void(TPrefForm*)>& Edit, bool Ok = true) {
    bool Seen = false;
    QTimer::singleShot(0, [&] {
      ASSERT_NE(PrefForm(), nullptr);
      ASSERT_TRUE(PrefForm()->isVisible());
      Seen = true;
      Edit(PrefForm());
      QTest::mouseClick(Ok ? PrefForm()->BOk : PrefForm()->BAnnuler, Qt::LeftButton);
    });
    Form->findChild<QAction*>(QStringLiteral("MenuParams"))->trigger();
    EXPECT_TRUE(Seen);
  }
  QString IniValue(const char* Section, const char* Key) const {
    return TIniFile(StartupContext.IniFileName).ReadString(QString::fromLatin1(Section), QString::fromLatin1(Key), QStringLiteral("ERR"));
  }
};

TEST_F(PreferencesTest, ChangedPagesReachTheWindowsAndSurviveARestart) {
  const QString OpenFolder = Dir.filePath(QStringLiteral("pictures"));
  ASSERT_TRUE(QDir().mkpath(OpenFolder));
  // Two plug-ins in the plug-ins folder (the test plug-ins under names of their own), and
  // the two libraries that are none.
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("Plugins_64/more"))));
  const QString Fixtures = QStringLiteral(GW_PLUGIN_FIXTURES);
  ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/FilterInvert.gwl"), Dir.filePath(QStringLiteral("Plugins_64/Sharpen.gwl"))));
  ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/sub/ExportWriter.gwl"),
                          Dir.filePath(QStringLiteral("Plugins_64/more/Alpha.gwl"))));
  for (const char* F : {"Plugins_64/8bf_64.gwl", "Plugins_64/FreeImage_64.gwl"})
    QFile(Dir.filePath(QString::fromLatin1(F))).open(QIODevice::WriteOnly);
  InstallPluginPart();
  TOutilsForm* Palette = ShowWithToolsPalette(MakeForm());
  ASSERT_NE(Palette, nullptr);
  ASSERT_EQ(Palette->Alignment(), 2);
  TNewImgForm* A = Open(120, 80);
  TNewImgForm* B = Open(60, 40);
  ASSERT_TRUE(A && B);
  ASSERT_FALSE(A->LayerNav()->LayerNumber());
  ASSERT_TRUE(A->View->AutoSelectLayer);

  RunPreferences([&](TPrefForm* P) {
    // The plug-ins found at start by the menu text of their captions, in the host's order
    // (by caption); the two libraries left out.
    ASSERT_EQ(P->LstPlgPerso->count(), 2);
    EXPECT_EQ(P->LstPlgPerso->item(0)->text(), QStringLiteral("PPM export"));
    EXPECT_EQ(P->LstPlgPerso->item(1)->text(), QStringLiteral("Invert colours"));
    P->LstPlgPerso->item(1)->setCheckState(Qt::Checked);
    P->EdiDirOuvrir->setText(OpenFolder);
    P->CBUniqueDir->setChecked(true);
    P->TBHisto->setValue(24);
    EXPECT_TRUE(P->findChild<QLabel*>(QStringLiteral("LblHisto"))->text().contains(QStringLiteral("48")));
    P->RGPosOutils->SetItemIndex(1);
    P->ColorEditGrid->SetColor(TColor(0x0000FF));
    P->SETailleGrille->SetValue(33);
    P->LstUnit->setCurrentIndex(2);
    P->CBNumCalque->setChecked(true);
    P->CBAutoSelLayer->setChecked(false);
    P->CBZoomMolette->setChecked(true);
    P->CBRunMulti->setChecked(true);
    P->CBSplashScreen->setChecked(true);
  });

  // The window and every image window follow at once.
  EXPECT_EQ(Form->OuvrirDir(), OpenFolder);
  EXPECT_EQ(Form->EnregistrerDir(), OpenFolder);
  EXPECT_EQ(MainSettings.History, 24);
  EXPECT_FALSE(MainSettings.TrackBallZoom);
  EXPECT_EQ(Form->UniteDefaut(), 2);
  EXPECT_EQ(Palette->Alignment(), 1) << "the palette docks left at once";
  for (TNewImgForm* D : {A, B}) {
    EXPECT_EQ(D->View->GridWidth, 33);
    EXPECT_EQ(D->View->GridColor, TColor(0x0000FF));
    EXPECT_TRUE(D->LayerNav()->LayerNumber());
    EXPECT_FALSE(D->View->AutoSelectLayer);
  }
  // The settings file has them.
  EXPECT_EQ(IniValue("Params", "Open"), OpenFolder);
  EXPECT_EQ(IniValue("Params", "UniqueDir"), QStringLiteral("1"));
  EXPECT_EQ(IniValue("Params", "History"), QStringLiteral("24"));
  EXPECT_EQ(IniValue("Params", "GridCellSize"), QStringLiteral("33"));
  EXPECT_EQ(IniValue("Params", "ColorGrid"), QStringLiteral("#FF0000"));
  EXPECT_EQ(IniValue("Params", "ImageUnit"), QStringLiteral("2"));
  EXPECT_EQ(IniValue("Params", "TrackBallZoom"), QStringLiteral("0"));
  EXPECT_EQ(IniValue("Params", "LayerNumber"), QStringLiteral("1"));
  EXPECT_EQ(IniValue("Params", "RunMulti"), QStringLiteral("1"));
  EXPECT_EQ(IniValue("Params", "SplashScreen"), QStringLiteral("0"));
  EXPECT_EQ(IniValue("Tools", "ToolsAlignment"), QStringLiteral("1"));
  EXPECT_EQ(IniValue("Plugins64", "Plugin1"), QStringLiteral("Sharpen.gwl"));
  EXPECT_EQ(IniValue("Plugins64", "Plugin2"), QStringLiteral("ERR"));

  // A new main window reads them back, and the dialog shows them again.
  RemoveToolsPalette();
  DestroyOwnedForms();
  Form.reset();
  TMainForm* F = MakeShownForm();
  EXPECT_EQ(F->OuvrirDir(), OpenFolder);
  EXPECT_EQ(MainSettings.History, 24);
  EXPECT_EQ(MainSettings.GridCellSize, 33);
  EXPECT_EQ(MainSettings.ColorGrid, TColor(0x0000FF));
  EXPECT_EQ(MainSettings.ToolsAlignment, 1);
  EXPECT_TRUE(MainSettings.LayerNumber);
  EXPECT_FALSE(MainSettings.AutoSelectLayer);
  EXPECT_FALSE(MainSettings.TrackBallZoom);
  EXPECT_EQ(F->UniteDefaut(), 2);
  TNewImgForm* C = Open(50, 50);
  EXPECT_EQ(C->View->GridWidth, 33);
  EXPECT_TRUE(C->LayerNav()->LayerNumber());
  RunPreferences(
      [&](TPrefForm* P) {
        EXPECT_TRUE(P->CBUniqueDir->isChecked());
        EXPECT_EQ(P->TBHisto->value(), 24);
        EXPECT_EQ(P->RGPosOutils->ItemIndex(), 1);
        EXPECT_TRUE(P->CBRunMulti->isChecked());
        EXPECT_TRUE(P->CBSplashScreen->isChecked());
        EXPECT_EQ(P->LstPlgPerso->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(P->LstPlgPerso->item(0)->checkState(), Qt::Unchecked);
      },
      false);
}

// The start-up page's splash box means what its caption says: the designed French caption
// turns the splash screen off, the English pack's shows it. The stored key keeps its
// meaning ("0": no splash screen) in both languages.
TEST_F(PreferencesTest, TheSplashBoxMeansWhatItsCaptionSays) {
  struct Case {
    const char* Name;
    bool English;
    bool SplashAtStart;
    bool Ticked;
  } Cases[] = {
      {"French, splash shown", false, true, false},
      {"French, splash off", false, false, true},
      {"English, splash shown", true, true, true},
      {"English, splash off", true, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ResetLanguageState();
    ResetTextStore();
    FakeParts.FindTranslation = [&C] {
      return LanguageLoaded = C.English && LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
    };
    WriteIni({"[Params]", C.SplashAtStart ? QStringLiteral("SplashScreen=1") : QStringLiteral("SplashScreen=0")});
    MakeShownForm();
    ASSERT_EQ(LanguageLoaded, C.English);
    RunPreferences([&](TPrefForm* P) {
      const QString Caption = P->CBSplashScreen->text();
      if (C.English) {
        EXPECT_TRUE(Caption.startsWith(QStringLiteral("Show "))) << Caption.toStdString();
      } else {
        EXPECT_EQ(Caption, QString::fromUtf8("Désactiver l'écran de démarrage"));
      }
      EXPECT_EQ(P->CBSplashScreen->isChecked(), C.Ticked);
      // Nothing touched: the setting stays.
    });
    EXPECT_EQ(IniValue("Params", "SplashScreen"), C.SplashAtStart ? QStringLiteral("1") : QStringLiteral("0"));
    // The box clicked: the splash screen setting turns over.
    RunPreferences([](TPrefForm* P) { P->CBSplashScreen->click(); });
    EXPECT_EQ(IniValue("Params", "SplashScreen"), C.SplashAtStart ? QStringLiteral("0") : QStringLiteral("1"));
    DestroyOwnedForms();
    Form.reset();
  }
  ResetLanguageState();
  ResetTextStore();
}

// The style list names the system's own style in the user's language, first and chosen
// while it is the one in use; every other entry is a style the program can apply. OK on
// it leaves the next start on the system's style; another entry is written by its name.
TEST_F(PreferencesTest, TheStyleListNamesTheSystemsStyleInTheUsersWords) {
  struct Case {
    const char* Name;
    bool English;
    const char* SystemEntry;
  } Cases[] = {{"French", false, "<Système>"}, {"English", true, "<System>"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ResetLanguageState();
    ResetTextStore();
    FakeParts.FindTranslation = [&C] {
      return LanguageLoaded = C.English && LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
    };
    WriteIni({"[Params]", "Skin=Windows10 Silver"});
    MakeShownForm();
    ASSERT_EQ(LanguageLoaded, C.English);
    ASSERT_TRUE(StartupContext.SystemStyleActive);
    RunPreferences([&](TPrefForm* P) {
      ASSERT_GT(P->CBSkins->count(), 1);
      EXPECT_EQ(P->CBSkins->itemText(0), QString::fromUtf8(C.SystemEntry));
      EXPECT_EQ(P->CBSkins->currentIndex(), 0);
      for (int I = 1; I < P->CBSkins->count(); ++I)
        EXPECT_TRUE(IsStyleAvailable(P->CBSkins->itemText(I))) << P->CBSkins->itemText(I).toStdString();
    });
    // The system's entry kept: the next start is on the system's style again.
    ReadSettingsFile();
    const QString Written = MainSettings.Skin;
    EXPECT_FALSE(IsStyleAvailable(Written)) << Written.toStdString();
    EXPECT_FALSE(Written.isEmpty());
    // Another style is written by its name.
    RunPreferences([](TPrefForm* P) { P->CBSkins->setCurrentIndex(P->CBSkins->findText(QStringLiteral("Fusion"))); });
    EXPECT_EQ(IniValue("Params", "Skin"), QStringLiteral("Fusion"));
    DestroyOwnedForms();
    Form.reset();
  }
  ResetLanguageState();
  ResetTextStore();
}

TEST_F(PreferencesTest, CancelChangesNothing) {
  WriteIni({"[Params]", "History=5"});
  MakeShownForm();
  TNewImgForm* D = Open(40, 40);
  const QByteArray Before = [this] {
    QFile F(StartupContext.IniFileName);
    F.open(QIODevice::ReadOnly);
    return F.readAll();
  }();
  RunPreferences(
      [](TPrefForm* P) {
        P->TBHisto->setValue(20);
        P->SETailleGrille->SetValue(99);
        P->CBNumCalque->setChecked(true);
      },
      false);
  EXPECT_EQ(MainSettings.History, 5);
  EXPECT_NE(D->View->GridWidth, 99);
  EXPECT_FALSE(D->LayerNav()->LayerNumber());
  QFile F(StartupContext.IniFileName);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), Before);
}

TEST_F(PreferencesTest, UnwritableSettingsAreReportedOnce) {
  WriteIni({"[Params]", "History=5"});
  MakeShownForm();
  CatchMessageBoxes();
  {
    gwtest::TFileFaults Faults(gwtest::TFileFault::RenameFails, 64);
    RunPreferences([](TPrefForm* P) { P->TBHisto->setValue(7); });
    RunPreferences([](TPrefForm* P) { P->TBHisto->setValue(9); });
  }
  // The window keeps the values for this run; the user hears once that they are lost.
  EXPECT_EQ(MainSettings.History, 9);
  ASSERT_EQ(Messages.size(), 1) << Messages.join(u'|').toStdString();
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("Glimmerwork.ini"))) << Messages[0].toStdString();
  EXPECT_EQ(IniValue("Params", "History"), QStringLiteral("5"));
}

TEST_F(PreferencesTest, EdgesOfTheFilesFoldersAndPluginPages) {
  const QString Chosen = Dir.filePath(QStringLiteral("chosen"));
  ASSERT_TRUE(QDir().mkpath(Chosen));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("Plugins_64"))));
  QStringList Ini{"[Params]", "SaveFormat=5", "[Plugins64]"};
  // More plug-ins than buttons: 22 (copies of a test plug-in, listed in the order of their
  // names), the first three named in the settings.
  for (int i = 1; i <= 22; ++i) {
    const QString Name = QStringLiteral("P%1.gwl").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GW_PLUGIN_FIXTURES "/FilterInvert.gwl"),
                            Dir.filePath(QStringLiteral("Plugins_64/") + Name)));
    if (i <= 3) Ini << QStringLiteral("Plugin%1=%2").arg(i).arg(Name);
  }
  WriteIni(Ini);
  InstallPluginPart();
  MakeShownForm();
  RunPreferences([&](TPrefForm* P) {
    // The TIFF and WebP formats need the image library: the box is unchecked.
    EXPECT_FALSE(P->CBSaveFormat->isChecked());
    EXPECT_FALSE(P->CmbFormat->isEnabled());
    ASSERT_EQ(P->LstPlgPerso->count(), 22);
    for (int i = 0; i < 22; ++i)
      EXPECT_EQ(P->LstPlgPerso->item(i)->checkState() == Qt::Checked, i < 3) << i;
    // A folder chosen with one folder for both fills both and locks them.
    P->CBUniqueDir->setChecked(true);
    P->CBVerrouiller->setChecked(false);
    P->BrowseFolder = [&](const QString&, const QString&) { return Chosen; };
    QTest::mouseClick(P->SBOuvrir, Qt::LeftButton);
    EXPECT_EQ(P->EdiDirOuvrir->text(), Chosen);
    EXPECT_EQ(P->EdiDirEnregistrer->text(), Chosen);
    EXPECT_TRUE(P->CBVerrouiller->isChecked());
  });
  EXPECT_EQ(IniValue("Params", "SaveFormat"), QStringLiteral("-1"));
  EXPECT_EQ(IniValue("Params", "LockDir"), QStringLiteral("1"));
  EXPECT_EQ(IniValue("Params", "Save"), Chosen);
  EXPECT_EQ(IniValue("Plugins64", "Plugin3"), QStringLiteral("P03.gwl"));

  // Every line ticked: the first twenty are written.
  RunPreferences([](TPrefForm* P) {
    for (int i = 0; i < P->LstPlgPerso->count(); ++i) P->LstPlgPerso->item(i)->setCheckState(Qt::Checked);
  });
  EXPECT_EQ(IniValue("Plugins64", "Plugin20"), QStringLiteral("P20.gwl"));
  EXPECT_EQ(IniValue("Plugins64", "Plugin21"), QStringLiteral("ERR"));
  // None ticked: no key is left, and every plug-in gets a button at the next start.
  RunPreferences([](TPrefForm* P) {
    for (int i = 0; i < P->LstPlgPerso->count(); ++i) P->LstPlgPerso->item(i)->setCheckState(Qt::Unchecked);
  });
  for (int i = 1; i <= 20; ++i)
    EXPECT_EQ(IniValue("Plugins64", QStringLiteral("Plugin%1").arg(i).toLatin1().constData()), QStringLiteral("ERR")) << i;
}

TEST_F(PreferencesTest, TheShellExtensionItemFollowsTheLibrary) {
  struct Case {
    const char* Name;
    bool Present;
    const char* Stored;
    bool RegisteredAtStart;
    TShellExtResult Answer;
    bool CheckedAtStart;
    int RegistrationsAtStart;
  } Cases[] = {
      {"no library", false, nullptr, false, TShellExtResult::Done, false, 0},
      {"first start registers", true, nullptr, false, TShellExtResult::Done, true, 1},
      {"kept unregistered", true, "1", false, TShellExtResult::Done, false, 0},
      {"refused at start", true, nullptr, false, TShellExtResult::Refused, false, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Registered = C.RegisteredAtStart;
    int Registrations = 0;
    FakeParts.ShellExtensionPresent = [&](const QString&) { return C.Present; };
    FakeParts.ShellExtensionRegistered = [&] { return Registered; };
    FakeParts.CallShellExtension = [&](const QString&, bool Register) {
      Registrations += Register ? 1 : 0;
      if (C.Answer == TShellExtResult::Done) Registered = Register;
      return C.Answer;
    };
    if (C.Stored) WriteIni({"[Params]", QStringLiteral("ExtensionShell=%1").arg(QString::fromLatin1(C.Stored))});
    else WriteIni({"[Params]"});
    TMainForm* F = MakeForm();
    EXPECT_EQ(F->MenuExtensionShell->isVisible(), C.Present);
    EXPECT_EQ(F->MenuExtensionShell->isChecked(), C.CheckedAtStart);
    EXPECT_EQ(Registrations, C.RegistrationsAtStart);
    Form.reset();
    EXPECT_EQ(IniValue("Params", "ExtensionShell"), C.CheckedAtStart ? QStringLiteral("1") : QString(C.Stored ? C.Stored : "ERR"));
  }
}

// The library comes with the program: a plug-ins folder of the user's own, which the
// window takes for its plug-ins, does not hide it. The real check of the file decides.
TEST_F(PreferencesTest, TheShellExtensionIsFoundBesideTheProgramToo) {
  struct Case {
    const char* Name;
    bool UserFolder, UserLibrary, ProgramLibrary;
    const char* Expected;  // the folder the library is called from, under the test folder
  } Cases[] = {
      {"beside the program only", false, false, true, "Plugins_64"},
      {"user folder without it", true, false, true, "Plugins_64"},
      {"user folder with it", true, true, true, "xdg-data/Glimmerwork 11/Plugins_64"},
      {"nowhere", true, false, false, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QDir(Dir.filePath(QStringLiteral("Plugins_64"))).removeRecursively();
    QDir(UserDataFolder() + QStringLiteral("Plugins_64")).removeRecursively();
    const auto Put = [](const QString& Folder) {
      ASSERT_TRUE(QDir().mkpath(Folder));
      QFile F(QDir(Folder).filePath(QString::fromLatin1(ShellExtensionFileName)));
      ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    };
    if (C.UserFolder) {
      ASSERT_TRUE(QDir().mkpath(UserDataFolder() + QStringLiteral("Plugins_64")));
    }
    if (C.UserLibrary) Put(UserDataFolder() + QStringLiteral("Plugins_64"));
    if (C.ProgramLibrary) Put(Dir.filePath(QStringLiteral("Plugins_64")));
    QStringList CalledIn;
    FakeParts.ShellExtensionPresent = [](const QString& Folder) { return ShellExtensionLibraryPresent(Folder); };
    FakeParts.CallShellExtension = [&](const QString& Folder, bool) {
      CalledIn << QDir::cleanPath(Folder);
      return TShellExtResult::Refused;
    };
    WriteIni({"[Params]"});
    TMainForm* F = MakeForm();
    if (C.UserFolder) {
      EXPECT_EQ(QDir::cleanPath(F->PluginDir), QDir::cleanPath(UserDataFolder() + QStringLiteral("Plugins_64")));
    }
    EXPECT_EQ(F->MenuExtensionShell->isVisible(), C.Expected != nullptr);
    const QStringList Expected =
        C.Expected ? QStringList{QDir::cleanPath(Dir.filePath(QString::fromUtf8(C.Expected)))} : QStringList();
    EXPECT_EQ(CalledIn, Expected) << "the first start registers through the library found";
    if (C.Expected) {
      // The item toggles through the same library.
      CatchMessageBoxes();
      F->MenuExtensionShell->trigger();
      EXPECT_EQ(CalledIn, (QStringList{Expected[0], Expected[0]}));
    }
    Form.reset();
  }
}

TEST_F(PreferencesTest, TogglingTheItemCallsTheLibraryAndTheTickFollowsSuccess) {
  bool Registered = true;
  TShellExtResult Answer = TShellExtResult::Done;
  QList<bool> Calls;
  FakeParts.ShellExtensionPresent = [](const QString&) { return true; };
  FakeParts.ShellExtensionRegistered = [&] { return Registered; };
  FakeParts.CallShellExtension = [&](const QString&, bool Register) {
    Calls << Register;
    if (Answer == TShellExtResult::Done) Registered = Register;
    return Answer;
  };
  TMainForm* F = MakeShownForm();
  CatchMessageBoxes();
  ASSERT_TRUE(F->MenuExtensionShell->isChecked());
  F->MenuExtensionShell->trigger();
  EXPECT_EQ(Calls, QList<bool>{false});
  EXPECT_FALSE(F->MenuExtensionShell->isChecked());
  EXPECT_TRUE(Messages.isEmpty());
  // A refusal keeps the tick, silently; a library that cannot be loaded says so.
  Answer = TShellExtResult::Refused;
  F->MenuExtensionShell->trigger();
  EXPECT_FALSE(F->MenuExtensionShell->isChecked());
  EXPECT_TRUE(Messages.isEmpty());
  Answer = TShellExtResult::NotLoadable;
  F->MenuExtensionShell->trigger();
  EXPECT_FALSE(F->MenuExtensionShell->isChecked());
  EXPECT_EQ(Messages.size(), 1);
  Answer = TShellExtResult::Done;
  F->MenuExtensionShell->trigger();
  EXPECT_TRUE(F->MenuExtensionShell->isChecked());
  EXPECT_EQ(Calls, (QList<bool>{false, true, true, true}));
}

}  // namespace
