// The plug-ins in the real main window: the fixture plug-ins of a plug-ins folder beside
// the program appear in the menus of their kinds, in the About submenu and on the plug-in
// toolbar (the odd files of the folder do not); a filter run from its menu changes a real
// document in one undo step that Undo takes back and Repeat runs again; an image command
// that grows the picture is undone whole; a plug-in that raises or refuses leaves the
// document as it was (the one that raised says so); the host's about box shows the
// plug-in's header.
#include <QAction>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QWindow>
#include <set>

#include "ShellFixture.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "controls/LastFilter.h"
#include "controls/MyMenu.h"
#include "document/Document.h"
#include "extensions/PlgDlg.h"
#include "platform/ImageList.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginServices.h"
#include "shell/SelectionMenu.h"
#include "dialogs/CommandDialogs.h"
#include "shell/CommandOpening.h"
#include "shell/ImgForm.h"
#include "shell/PluginCommands.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

const QString Fixtures = QStringLiteral(GW_PLUGIN_FIXTURES);

class PluginShell : public DialogShellTest {
 protected:
  void SetUp() override {
    DialogShellTest::SetUp();
    const QString Folder = Dir.filePath(QStringLiteral("Plugins_64"));
    QDir().mkpath(Folder + QStringLiteral("/sub"));
    for (const char* N : {"FilterInvert", "ImageWiden", "ImportMaker", "ToolProbe", "FilterThrows", "FilterNoChange",
                          "WrongVersion", "NotAPlugin", "ToolWindow", "ToolThrows"}) {
      const QString Name = QString::fromLatin1(N) + QStringLiteral(".gwl");
      ASSERT_TRUE(QFile::copy(Fixtures + u'/' + Name, Folder + u'/' + Name));
    }
    ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/sub/ExportWriter.gwl"),
                            Folder + QStringLiteral("/sub/ExportWriter.gwl")));
    QFile Cut(Folder + QStringLiteral("/Truncated.gwl"));
    ASSERT_TRUE(Cut.open(QIODevice::WriteOnly));
    Cut.write(QByteArray(4096, '\x7f'));
    Cut.close();
    InstallPluginPart();
  }
  void TearDown() override {
    ResetLastFilter();
    DialogShellTest::TearDown();
  }
  // The window as a start leaves it once painted (the paint's turn of the event loop may
  // not have come yet): the plug-ins scanned.
  TMainForm* MakeForm() {
    TMainForm* F = DialogShellTest::MakeForm();
    F->FinishStartup();
    return F;
  }
  TMainForm* MakeShownForm() {
    TMainForm* F = DialogShellTest::MakeShownForm();
    F->FinishStartup();
    return F;
  }
  QAction* PluginItem(const char* Menu, const QString& Text) const {
    QMenu* M = Form->SubMenu(Menu);
    if (!M) return nullptr;
    for (QAction* A : M->actions())
      if (A->text() == Text) return A;
    return nullptr;
  }
  // A 40 x 30 picture whose pixel (x, y) has red 5 x, green 6 y, blue 90.
  void OpenPicture() {
    OpenImage(40, 30);
    Form->LeFond()->Assign(MakeBitmap(40, 30, [](int X, int Y) { return RGB(5 * X, 6 * Y, 90); }).get());
    Form->UpdateMenuStates();
  }
  uint64_t Digest() const { return BitmapDigest(*Form->LeFond()); }
};

TEST_F(PluginShell, EveryKindInItsMenuInAboutAndOnTheToolbar) {
  MakeForm();
  struct {
    const char* Menu;
    const char* Text;
  } Items[] = {{"MenuPluginFiltre", "Invert colours"}, {"MenuPluginImage", "Widen by four"},
               {"MenuPluginImport", "Importred"},      {"MenuPluginExport", "PPM export"},
               {"MenuPluginOutil", "Probe services"}};
  for (const auto& I : Items) {
    EXPECT_NE(PluginItem(I.Menu, QString::fromLatin1(I.Text)), nullptr) << I.Text;
    EXPECT_TRUE(Form->SubMenu(I.Menu)->menuAction()->isVisible()) << I.Menu;
  }
  QStringList About;
  for (QAction* A : Form->MenuPluginAPropos->actions()) About << A->text();
  EXPECT_TRUE(About.contains(QStringLiteral("Invert test")));
  EXPECT_TRUE(About.contains(QStringLiteral("Export test")));
  EXPECT_FALSE(About.contains(QStringLiteral("Old test")));
  EXPECT_TRUE(Form->MenuPluginAPropos->menuAction()->isVisible());
  // Nine plug-ins, the odd files left out; one button each.
  EXPECT_EQ(PluginHost().Plugins().size(), 9u);
  EXPECT_EQ(Form->ToolBar4->actions().size(), 9);
  EXPECT_TRUE(Form->FlagPlugins);

  // The tools plug-in asks for an image: disabled without one, enabled with one.
  QAction* Probe = PluginItem("MenuPluginOutil", QStringLiteral("Probe services"));
  ASSERT_NE(Probe, nullptr);
  UpdatePluginMenu(Form->SubMenu("MenuPluginOutil"));
  EXPECT_FALSE(Probe->isEnabled());
  OpenPicture();
  UpdatePluginMenu(Form->SubMenu("MenuPluginOutil"));
  EXPECT_TRUE(Probe->isEnabled());
  // The image command wants a single layer.
  QAction* Widen = PluginItem("MenuPluginImage", QStringLiteral("Widen by four"));
  UpdatePluginMenu(Form->SubMenu("MenuPluginImage"));
  EXPECT_TRUE(Widen->isEnabled());
  Form->Image()->AddLayer(4, 4, clBlue, TPoint{1, 1}, 100, QStringLiteral("#1"));
  UpdatePluginMenu(Form->SubMenu("MenuPluginImage"));
  EXPECT_FALSE(Widen->isEnabled());
}

// The picture a plug-in gives is the one its items show in the menus the program draws,
// its about item's and its button's too; its corner colour is left out.
TEST_F(PluginShell, APluginsOwnGlyphShowsInItsMenuItems) {
  MakeShownForm();
  ASSERT_TRUE(StartupContext.SystemStyleActive);
  ASSERT_NE(MenuImageList, nullptr) << "the menus are drawn by the program";
  QAction* About = nullptr;
  for (QAction* A : Form->MenuPluginAPropos->actions())
    if (A->text() == QStringLiteral("Invert test")) About = A;
  QAction* Button = nullptr;
  for (QAction* A : Form->ToolBar4->actions())
    if (A->toolTip() == QStringLiteral("Invert test")) Button = A;
  const struct {
    const char* Where;
    QAction* Item;
  } Cases[] = {{"filter menu", PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"))},
               {"about menu", About}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    ASSERT_NE(C.Item, nullptr);
    const int Index = MenuItemImageIndex(C.Item);
    ASSERT_GE(Index, 0) << "no picture for the item";
    const QImage Picture = MenuImageList->Image(Index).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(Picture.isNull());
    // The glyph: a red square framed by its corner colour, which is left out.
    const QColor Centre = Picture.pixelColor(Picture.width() / 2, Picture.height() / 2);
    EXPECT_EQ(Centre.alpha(), 255);
    EXPECT_EQ(Centre.red(), 200);
    EXPECT_EQ(Centre.green(), 40);
    EXPECT_EQ(Picture.pixelColor(0, 0).alpha(), 0) << "the corner colour shows";
  }
  ASSERT_NE(Button, nullptr);
  const QImage Shown = Button->icon().pixmap(19, 19).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(Shown.isNull());
  EXPECT_EQ(Shown.pixel(Shown.width() / 2, Shown.height() / 2), qRgb(200, 40, 40));
  EXPECT_EQ(Shown.pixelColor(0, 0).alpha(), 0);
}

// A filter that asks for a selection, as its menu opens on the real window: greyed while
// no selection is shown (its neighbour without conditions offered), offered once one is;
// its button follows the same conditions, and no road runs it without a selection.
TEST_F(PluginShell, AMenuFollowsItsPluginsConditionsAsItOpens) {
  ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/FilterNeedsSelection.gwl"),
                          Dir.filePath(QStringLiteral("Plugins_64/FilterNeedsSelection.gwl"))));
  MakeShownForm();
  OpenPicture();
  QMenu* Menu = Form->SubMenu("MenuPluginFiltre");
  QAction* NeedsSelection = PluginItem("MenuPluginFiltre", QStringLiteral("Invert the selection"));
  QAction* Invert = PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"));
  ASSERT_TRUE(Menu && NeedsSelection && Invert);
  QAction* Button = nullptr;
  for (QAction* B : Form->ToolBar4->actions())
    if (B->toolTip() == QStringLiteral("Selection test")) Button = B;
  ASSERT_NE(Button, nullptr);
  auto Opened = [Menu] {
    Menu->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    Menu->hide();
  };
  const uint64_t Before = Digest();
  for (bool Shown : {false, true, false}) {
    SCOPED_TRACE(Shown ? "a selection shown" : "no selection");
    if (Shown) {
      ActiveImageForm()->Sel->SetShape(TMyShape::ssRect);
      ActiveImageForm()->Sel->SetBmpSelRect(TRect(4, 4, 20, 12));
      AfficherSelection(Form.get());
    } else {
      Form->MasquerSelection();
    }
    ASSERT_EQ(Form->SelVisible(), Shown);
    // The menu's items as a stale update left them: the opening sets them.
    NeedsSelection->setEnabled(!Shown);
    Invert->setEnabled(false);
    Opened();
    EXPECT_EQ(NeedsSelection->isEnabled(), Shown);
    EXPECT_TRUE(Invert->isEnabled());
    UpdatePluginButtons(Form.get());
    EXPECT_EQ(Button->isEnabled(), Shown);
  }
  // Without a selection neither the item, the button nor the road Repeat takes runs it.
  NeedsSelection->trigger();
  Button->trigger();
  EXPECT_FALSE(OpenCommand(Form.get(), NeedsSelection->objectName(), NeedsSelection));
  EXPECT_EQ(Digest(), Before);
  EXPECT_EQ(Steps(), 0);
  // With one it runs, inside the selection's rectangle.
  ActiveImageForm()->Sel->SetBmpSelRect(TRect(4, 4, 20, 12));
  AfficherSelection(Form.get());
  Opened();
  ASSERT_TRUE(NeedsSelection->isEnabled());
  NeedsSelection->trigger();
  EXPECT_NE(Digest(), Before);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 10, 8), RGB(255 - 50, 255 - 48, 255 - 90));
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 30, 20), RGB(150, 120, 90)) << "outside the selection";
}

// A start with plug-ins of every kind up to its first paint, an image opened and the
// plug-in menus opened: Qt has no warning about what the program asked of it (a connection
// it refuses, for one, says so on the standard error at every start).
TEST_F(PluginShell, AStartWarnsOfNothing) {
  static QStringList Said;
  Said.clear();
  const QtMessageHandler Before =
      qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
        // The offscreen platform's own notes on what it cannot do are not the program's.
        if (Type != QtDebugMsg && Type != QtInfoMsg && !Text.startsWith(QStringLiteral("This plugin does not support")))
          Said << Text;
      });
  MakeShownForm();
  OpenPicture();
  for (const char* Name : {"MenuPluginFiltre", "MenuPluginImage", "MenuPluginExport", "MenuPluginOutil"}) {
    QMenu* M = Form->SubMenu(Name);
    EXPECT_NE(M, nullptr) << Name;
    if (!M) continue;
    M->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    M->hide();
  }
  qInstallMessageHandler(Before);
  EXPECT_TRUE(Said.isEmpty()) << Said.join(u'\n').toStdString();
}

TEST_F(PluginShell, NoPluginsWithoutTheSettingOrWithTheSwitch) {
  WriteIni({QStringLiteral("[Plugins64]"), QStringLiteral("LoadPlugins=0")});
  MakeForm();
  EXPECT_FALSE(Form->SubMenu("MenuPluginFiltre")->menuAction()->isVisible());
  EXPECT_TRUE(Form->ToolBar4->actions().isEmpty());
  EXPECT_FALSE(Form->FlagPlugins);
}

TEST_F(PluginShell, ButtonListNamesTheButtons) {
  WriteIni({QStringLiteral("[Plugins64]"), QStringLiteral("Plugin1=FilterInvert.gwl")});
  MakeForm();
  ASSERT_EQ(Form->ToolBar4->actions().size(), 1);
  EXPECT_EQ(Form->ToolBar4->actions()[0]->toolTip(), QStringLiteral("Invert test"));
}

TEST_F(PluginShell, FilterRunsInOneUndoStepThatRepeatRunsAgain) {
  MakeForm();
  OpenPicture();
  const uint64_t Before = Digest();
  QAction* Invert = PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"));
  ASSERT_NE(Invert, nullptr);
  Invert->trigger();
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 3, 4), RGB(255 - 15, 255 - 24, 255 - 90));
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Invert colours"));
  EXPECT_FALSE(PluginHost().Loaded());
  Form->Undo();
  EXPECT_EQ(Digest(), Before);
  Form->Redo();
  // Repeat inverts once more: the picture as it was, in a second step.
  QAction* Repeat = Item("MenuEditionRepeter");
  Form->UpdateMenuStates();
  ASSERT_TRUE(Repeat->isEnabled());
  Repeat->trigger();
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Digest(), Before);
}

// A filter or image plug-in's item is a command of the table: its record and its row are
// found by the item's name (a tools plug-in has neither), the road opens it from that name,
// and Repeat opens it again on the same road, so the row's conditions hold for Repeat too.
TEST_F(PluginShell, AFilterItemOpensThroughTheTableAndRepeatTakesTheSameRoad) {
  ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/FilterNeedsSelection.gwl"),
                          Dir.filePath(QStringLiteral("Plugins_64/FilterNeedsSelection.gwl"))));
  MakeForm();
  OpenPicture();
  const struct {
    const char* Menu;
    const char* Text;
    bool Command;
  } Items[] = {{"MenuPluginFiltre", "Invert colours", true},
               {"MenuPluginFiltre", "Invert the selection", true},
               {"MenuPluginImage", "Widen by four", true},
               {"MenuPluginOutil", "Probe services", false}};
  for (const auto& I : Items) {
    SCOPED_TRACE(I.Text);
    QAction* A = PluginItem(I.Menu, QString::fromLatin1(I.Text));
    ASSERT_NE(A, nullptr);
    const TCommandRecord* R = FindCommand(A->objectName());
    const TCommandDialog* Row = FindCommandDialog(A->objectName());
    EXPECT_EQ(R != nullptr, I.Command);
    ASSERT_EQ(Row != nullptr, I.Command);
    if (!Row) continue;
    EXPECT_EQ(QString::fromLatin1(Row->Item), A->objectName());
    EXPECT_FALSE(Row->Open) << "no dialog: the record runs";
    EXPECT_TRUE(Row->RepeatOpens);
  }

  QAction* NeedsSelection = PluginItem("MenuPluginFiltre", QStringLiteral("Invert the selection"));
  ActiveImageForm()->Sel->SetShape(TMyShape::ssRect);
  ActiveImageForm()->Sel->SetBmpSelRect(TRect(4, 4, 20, 12));
  AfficherSelection(Form.get());
  ResetLastFilter();
  const uint64_t Before = Digest();
  ASSERT_TRUE(OpenCommand(Form.get(), NeedsSelection->objectName(), NeedsSelection));
  EXPECT_EQ(Steps(), 1);
  const uint64_t Once = Digest();
  EXPECT_NE(Once, Before);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Invert the selection"));
  QAction* Repeat = Item("MenuEditionRepeter");

  // With the selection hidden, Repeat asks the row again and the plug-in's condition
  // refuses: nothing runs.
  Form->MasquerSelection();
  Form->UpdateMenuStates();
  ASSERT_TRUE(Repeat->isEnabled());
  Repeat->trigger();
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Digest(), Once);

  // With it shown again, Repeat runs it again: inverted back, in a second step.
  AfficherSelection(Form.get());
  Form->UpdateMenuStates();
  ASSERT_TRUE(Repeat->isEnabled());
  Repeat->trigger();
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Digest(), Before);
}

// A filter or image plug-in run by its command's name answers whether it changed the
// image, in one step each time it did; one that refuses, or a name no plug-in has now,
// changes nothing and makes no step.
TEST_F(PluginShell, RunningAFilterByNameSaysWhetherItChangedTheImage) {
  MakeForm();
  OpenPicture();
  const struct {
    const char* Menu;
    const char* Text;
    bool Changes;
  } Cases[] = {{"MenuPluginFiltre", "Invert colours", true},
               {"MenuPluginFiltre", "Blacken then refuse", false},
               {"MenuPluginImage", "Widen by four", true},
               {nullptr, "MenuPlugin:Gone.gwl:Nothing", false}};
  int Made = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    QByteArray Name = C.Text;
    if (C.Menu) {
      QAction* A = PluginItem(C.Menu, QString::fromLatin1(C.Text));
      ASSERT_NE(A, nullptr);
      Name = A->objectName().toLatin1();
    }
    const uint64_t Before = Digest();
    const QSize Size(Form->LeFond()->Width(), Form->LeFond()->Height());
    EXPECT_EQ(RunPluginFilter(Form.get(), Name, nullptr), C.Changes);
    Made += C.Changes ? 1 : 0;
    EXPECT_EQ(Steps(), Made);
    EXPECT_EQ(Digest() != Before || QSize(Form->LeFond()->Width(), Form->LeFond()->Height()) != Size, C.Changes);
  }
}

// A tools plug-in's command runs with no undo step, a filter's through its step.
TEST_F(PluginShell, APluginCommandRunsByItsKind) {
  MakeForm();
  OpenPicture();
  QAction* Tool = PluginItem("MenuPluginOutil", QStringLiteral("Probe services"));
  QAction* Filter = PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"));
  ASSERT_TRUE(Tool && Filter);
  const uint64_t Before = Digest();
  RunPluginCommand(Form.get(), Tool->objectName().toLatin1(), 3, Tool);
  EXPECT_EQ(Steps(), 0);
  RunPluginCommand(Form.get(), Filter->objectName().toLatin1(), 0, Filter);
  EXPECT_EQ(Steps(), 1);
  EXPECT_NE(Digest(), Before);
}

TEST_F(PluginShell, ButtonRunsWithoutBecomingTheRepeatCommand) {
  MakeForm();
  OpenPicture();
  ResetLastFilter();
  QAction* Button = nullptr;
  for (QAction* B : Form->ToolBar4->actions())
    if (B->toolTip() == u"Invert test") Button = B;
  ASSERT_NE(Button, nullptr);
  Button->trigger();
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 0, 0), RGB(255, 255, 165));
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuEditionRepeter")->isEnabled());
}

// An image plug-in is one undo step but never the command Repeat runs (as the guide says).
TEST_F(PluginShell, ImageCommandGrowsThePictureAndUndoShrinksIt) {
  MakeForm();
  OpenPicture();
  ResetLastFilter();
  PluginItem("MenuPluginImage", QStringLiteral("Widen by four"))->trigger();
  EXPECT_EQ(Steps(), 1);
  ASSERT_EQ(Form->LeFond()->Width(), 44);
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 42, 5), clWhite);
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuEditionRepeter")->isEnabled());
  Form->Undo();
  EXPECT_EQ(Form->LeFond()->Width(), 40);
}

TEST_F(PluginShell, APluginThatFailsLeavesTheDocumentAsItWas) {
  MakeForm();
  CatchMessageBoxes();
  OpenPicture();
  const uint64_t Before = Digest();
  PluginItem("MenuPluginFiltre", QStringLiteral("Blacken then fail"))->trigger();
  EXPECT_EQ(Digest(), Before);
  EXPECT_EQ(Steps(), 0);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("Blacken then fail"))) << Messages[0].toStdString();
  EXPECT_FALSE(PluginHost().Loaded());

  // One that answers "nothing to keep" is cancelled without a word.
  PluginItem("MenuPluginFiltre", QStringLiteral("Blacken then refuse"))->trigger();
  EXPECT_EQ(Digest(), Before);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(Messages.size(), 1);
}

// A start that a plug-in brought down while it was listed left it marked in the settings
// file: the next start skips it, tells of it once (with the bridge, which runs plug-ins in
// a process of its own) and lists the others; the start after that skips it silently.
TEST_F(PluginShell, APluginThatCrashedTheLastStartIsSkippedAndToldOnce) {
  const QString Folder = Dir.filePath(QStringLiteral("Plugins_64"));
  ASSERT_TRUE(PutProgram(Folder + QStringLiteral("/Tandem64"), "#!/bin/sh\nexit 0\n"));
  WriteIni({QStringLiteral("[Plugins64]"), QStringLiteral("Listing=") + Folder + QStringLiteral("/FilterInvert.gwl")});
  for (int Start = 0; Start < 2; ++Start) {
    SCOPED_TRACE(Start);
    // The window's own hook for boxes is in place once it is made; the boxes are caught
    // from then on, before the start's plug-in listing.
    DialogShellTest::MakeForm();
    CatchMessageBoxes();
    Form->FinishStartup();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("\"FilterInvert.gwl\""))) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(TMainForm::TitreMenu(Form->MenuItem("MenuTandem")))) << Messages[0].toStdString();
    EXPECT_EQ(PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours")), nullptr);
    EXPECT_NE(PluginItem("MenuPluginImage", QStringLiteral("Widen by four")), nullptr);
    EXPECT_EQ(PluginHost().Plugins().size(), 8u);
    EXPECT_EQ(PluginHost().CrashedPlugins(), QStringList{Folder + QStringLiteral("/FilterInvert.gwl")});
    EXPECT_TRUE(TIniFile(StartupContext.IniFileName).ReadString(QStringLiteral("Plugins64"), QStringLiteral("Listing"), {}).isEmpty());
    Form.reset();
  }
}

TEST_F(PluginShell, AToolThatFailsPutsThePictureBack) {
  MakeForm();
  CatchMessageBoxes();
  OpenPicture();
  const uint64_t Before = Digest();
  PluginItem("MenuPluginOutil", QStringLiteral("Paint black then fail"))->trigger();
  EXPECT_EQ(Digest(), Before);
  EXPECT_EQ(Steps(), 0);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("on purpose"))) << Messages[0].toStdString();
}

TEST_F(PluginShell, AToolGetsThePictureBackAndAnExportPreviewsInTheViewOnly) {
  const QString Folder = Dir.filePath(QStringLiteral("Plugins_64"));
  for (const char* N : {"ToolRestore", "ExportPreview"}) {
    const QString Name = QString::fromLatin1(N) + QStringLiteral(".gwl");
    ASSERT_TRUE(QFile::copy(Fixtures + u'/' + Name, Folder + u'/' + Name));
  }
  MakeForm();
  CatchMessageBoxes();
  OpenPicture();
  const uint64_t Before = Digest();
  // The tool inverts the picture, asks for it back and names it when all went well.
  QAction* Restore = PluginItem("MenuPluginOutil", QStringLiteral("Change then put back"));
  ASSERT_NE(Restore, nullptr);
  Restore->trigger();
  EXPECT_EQ(Digest(), Before);
  EXPECT_EQ(QFileInfo(Form->NomFichier()).fileName(), QStringLiteral("restored.png"));
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();

  // The export's preview goes to the view, never to the picture.
  QAction* Preview = PluginItem("MenuPluginExport", QStringLiteral("Preview in the view"));
  ASSERT_NE(Preview, nullptr);
  qputenv("GW_TEST_PREVIEW_KEEP", "1");
  Preview->trigger();
  qunsetenv("GW_TEST_PREVIEW_KEEP");
  EXPECT_EQ(Digest(), Before);
  TMyImageLayered* Img = Form->Image();
  EXPECT_TRUE(Img->DisableLayersPainting);
  EXPECT_EQ(GetBitmapPixel(*Img->Bitmap(), 5, 3), RGB(255 - 25, 255 - 18, 255 - 90));
  Preview->trigger();
  EXPECT_FALSE(Img->DisableLayersPainting);
  EXPECT_EQ(Digest(), Before);
  EXPECT_EQ(GetBitmapPixel(*Img->Bitmap(), 5, 3), RGB(25, 18, 90));
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(PluginShell, AWindowLeftOpenIsClosedAndItsRegistrationReleased) {
  MakeShownForm();
  OpenPicture();
  QWindow Window;
  Window.resize(50, 40);
  Window.create();
  qputenv("GW_TEST_PLUGIN_WINDOW", QByteArray::number(quint64(Window.winId())));
  bool ShownDuringCall = false, RegisteredDuringCall = false;
  // The window as the plug-in leaves it, seen while the library is still loaded.
  QObject::connect(&Window, &QWindow::visibleChanged, &Window, [&](bool Visible) {
    if (Visible && PluginHost().Loaded()) {
      ShownDuringCall = true;
      RegisteredDuringCall = Form->DialogueForm() != nullptr;
    }
  });
  PluginItem("MenuPluginOutil", QStringLiteral("Leave a window open"))->trigger();
  qunsetenv("GW_TEST_PLUGIN_WINDOW");
  EXPECT_TRUE(ShownDuringCall);
  EXPECT_TRUE(RegisteredDuringCall);
  EXPECT_FALSE(Window.isVisible());
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_FALSE(PluginHost().Loaded());
}

TEST_F(PluginShell, ImportOpensANewDocument) {
  MakeForm();
  OpenPicture();
  const int Before = DocumentWorkspace().Count();
  PluginItem("MenuPluginImport", QStringLiteral("Importred"))->trigger();
  EXPECT_EQ(DocumentWorkspace().Count(), Before + 1);
  ASSERT_NE(Form->LeFond(), nullptr);
  EXPECT_EQ(Form->LeFond()->Width(), 30);
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(QFileInfo(Form->NomFichier()).fileName(), QStringLiteral("imported.png"));
}

TEST_F(PluginShell, HostAboutBoxShowsTheHeader) {
  MakeForm();
  QAction* About = nullptr;
  for (QAction* A : Form->MenuPluginAPropos->actions())
    if (A->text() == u"Invert test") About = A;
  ASSERT_NE(About, nullptr);
  QString Caption, Author, File, Type;
  bool Loaded = false;
  int CaptionPixels = 0, TextPixels = 0;
  bool CaptionBold = false;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(PlgDlgForm(), nullptr);
    CaptionPixels = QFontInfo(PlgDlgForm()->LblCaption->font()).pixelSize();
    TextPixels = QFontInfo(PlgDlgForm()->LblAuthor->font()).pixelSize();
    CaptionBold = PlgDlgForm()->LblCaption->font().bold();
    Caption = PlgDlgForm()->LblCaption->text();
    Author = PlgDlgForm()->LblAuthor->text();
    File = PlgDlgForm()->LblFile->text();
    Type = PlgDlgForm()->LblType->text();
    Loaded = PluginHost().Loaded();
    PlgDlgForm()->BOk->click();
  });
  About->trigger();
  EXPECT_EQ(Caption, QStringLiteral("Invert test 1.2"));
  // The first line stands out: bold and two points above the box's text, never shrunk.
  EXPECT_TRUE(CaptionBold);
  EXPECT_GE(TextPixels, 8);
  EXPECT_GE(CaptionPixels, TextPixels + 2) << TextPixels;
  EXPECT_EQ(Author, QStringLiteral("Copyright © 2026 Fixture & Co"));
  EXPECT_TRUE(File.contains(QStringLiteral("FilterInvert.gwl ("))) << File.toStdString();
  EXPECT_TRUE(Type.endsWith(QStringLiteral("/Invert colours"))) << Type.toStdString();
  EXPECT_TRUE(Loaded);
  EXPECT_FALSE(PluginHost().Loaded());
}

// The selection services on the real main window's selection.
TEST_F(PluginShell, SelectionShapeAndMaskServices) {
  MakeForm();
  OpenPicture();
  GwPluginHostRecord R{};
  FillHostRecord(&R, 3, PluginHost().Environment());
  EXPECT_EQ(R.GetSelShape(nullptr, 0), 0) << "no selection shown";
  TSelectionControl* Sel = ActiveImageForm()->Sel;
  Sel->SetShape(TMyShape::ssEllipse);
  Sel->SetBmpSelRect(TRect(4, 4, 30, 20));
  AfficherSelection(Form.get());
  EXPECT_EQ(R.GetSelShape(nullptr, 0), -2);
  Sel->SetShape(TMyShape::ssRect);
  EXPECT_EQ(R.GetSelShape(nullptr, 0), -1);

  // A mask of another size than the background's is refused and left as it was.
  std::vector<uint8_t> Pixels(40 * 30 * 3, 0);
  GwBitmap Wrong{39, 30, 24, 39 * 3, Pixels.data()};
  EXPECT_EQ(R.SetSelMask(&Wrong, 0), 0);
  EXPECT_EQ(Pixels[0], 0);
  // A white square becomes a mask selection over its rectangle.
  GwBitmap Mask{40, 30, 24, 40 * 3, Pixels.data()};
  for (int Y = 10; Y < 20; ++Y)
    for (int X = 5; X < 15; ++X) Pixels[size_t(Y * 40 + X) * 3] = Pixels[size_t(Y * 40 + X) * 3 + 1] = Pixels[size_t(Y * 40 + X) * 3 + 2] = 255;
  EXPECT_EQ(R.SetSelMask(&Mask, 0), GW_TRUE);
  EXPECT_EQ(Pixels[0], 255) << "the caller sees its mask inverted";
  EXPECT_TRUE(Form->SelVisible());
  EXPECT_EQ(R.GetSelShape(nullptr, 0), 0) << "a mask selection has no shape to give";
  const TRect Now = Form->LaSelection();
  EXPECT_EQ(Now.Left, 5);
  EXPECT_EQ(Now.Top, 10);
  EXPECT_EQ(Now.Width(), 10);
  EXPECT_EQ(Now.Height(), 10);
}

// The document services tell the window what they changed: a new file name reaches the
// window's caption, the saved state the Save button.
TEST_F(PluginShell, TheWindowShowsWhatTheDocumentServicesChange) {
  MakeForm();
  OpenPicture();
  GwPluginHostRecord R{};
  FillHostRecord(&R, 4, PluginHost().Environment());
  const QString Name = QStringLiteral("/pictures/renamed.png");
  ASSERT_EQ(R.SetImgFileName(reinterpret_cast<const GwChar*>(Name.utf16())), GW_TRUE);
  EXPECT_EQ(Form->Document()->FileName(), Name);
  EXPECT_EQ(ActiveImageForm()->Caption(), QStringLiteral("renamed.png"));
  // A change leaves the document modified.
  PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"))->trigger();
  ASSERT_TRUE(Form->Document()->Modified());
  ASSERT_TRUE(Form->BtnEnregistrer->isEnabled());
  R.ResetSaveMenu();
  EXPECT_FALSE(Form->Document()->Modified());
  EXPECT_FALSE(Form->BtnEnregistrer->isEnabled());
}

// The filter plug-in's record gives the same layer through the runner on the window's
// document and through RunOnBitmap on a copy, inside the same elliptic selection.
TEST_F(PluginShell, ThePluginRecordGivesTheSameLayerOnAPlainBitmapAsInTheWindow) {
  MakeForm();
  OpenPicture();
  QAction* Invert = PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"));
  ASSERT_NE(Invert, nullptr);
  const TCommandRecord* R = FindCommand(Invert->objectName());
  ASSERT_NE(R, nullptr);
  TSelectionControl* Sel = ActiveImageForm()->Sel;
  Sel->SetShape(TMyShape::ssEllipse);
  Sel->SetBmpSelRect(TRect(4, 4, 30, 20));
  AfficherSelection(Form.get());
  const auto Picture = Copy(*Form->LeFond());
  const TCommandValues Values(R->Params);
  const TRect Work = Form->LaSelection();

  auto Plain = Copy(*Picture);
  TBitmapRun Run;
  Run.Rect = Work;
  TMainForm* F = Form.get();
  Run.Selection = [F] { return ActiveSelMaskTarget(F, false); };
  ASSERT_TRUE(RunOnBitmap(*R, Values, Plain.get(), nullptr, Run));
  EXPECT_TRUE(SameBitmaps(*Picture, *Form->LeFond())) << "the run on a copy leaves the document alone";
  EXPECT_EQ(Steps(), 0);

  ASSERT_TRUE(TCommandRunner().Run(*R, Values, nullptr));
  EXPECT_EQ(Steps(), 1);
  EXPECT_FALSE(SameBitmaps(*Picture, *Form->LeFond()));
  EXPECT_TRUE(SameBitmaps(*Form->LeFond(), *Plain)) << "window and plain bitmap differ";
  EXPECT_EQ(GetBitmapPixel(*Plain, 0, 0), GetBitmapPixel(*Picture, 0, 0)) << "outside the ellipse";
}

// A plug-in's command is named by its library's file name and its entry, not by its place
// in the list: taking another library out of the folder leaves the name, and the record
// found by it, as they were, and a Repeat remembered before the plug-ins were listed again
// runs the same plug-in at its new place; once its library is gone, nothing.
TEST_F(PluginShell, TheNameStaysWhenTheFolderChangesAndRepeatFollowsIt) {
  MakeForm();
  OpenPicture();
  const QString Folder = Dir.filePath(QStringLiteral("Plugins_64"));
  const auto PlaceOf = [](const QString& File) {
    const auto& L = PluginHost().Plugins();
    for (size_t I = 0; I < L.size(); ++I)
      if (QFileInfo(L[I].FileName).fileName() == File) return int(I);
    return -1;
  };
  QAction* Invert = PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"));
  ASSERT_NE(Invert, nullptr);
  const QString Name = Invert->objectName();
  const int Place = PlaceOf(QStringLiteral("FilterInvert.gwl"));
  ASSERT_GT(Place, 0) << "a library listed before it";
  const QString Before = PluginHost().Plugins()[0].FileName;
  const uint64_t Picture = Digest();
  Invert->trigger();
  ASSERT_EQ(Steps(), 1);

  ASSERT_TRUE(QFile::remove(Before));
  LoadPluginCommands(Form.get(), Folder, {});
  ASSERT_EQ(PlaceOf(QStringLiteral("FilterInvert.gwl")), Place - 1);
  Invert = PluginItem("MenuPluginFiltre", QStringLiteral("Invert colours"));
  ASSERT_NE(Invert, nullptr);
  EXPECT_EQ(Invert->objectName(), Name);
  const TCommandRecord* R = FindCommand(Name);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(QString::fromLatin1(R->Item), Name);
  // The plug-in now at the old place has a name of its own.
  for (QMenu* M : Form->findChildren<QMenu*>())
    for (QAction* A : M->actions())
      if (A->property("PluginIndex").isValid() && A->property("PluginIndex").toInt() == Place &&
          !A->objectName().startsWith(QStringLiteral("MenuPluginAbout"))) {
        EXPECT_NE(A->objectName(), Name);
      }

  Form->UpdateMenuStates();
  ASSERT_TRUE(Item("MenuEditionRepeter")->isEnabled());
  Item("MenuEditionRepeter")->trigger();
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Digest(), Picture) << "Repeat inverts again";

  ASSERT_TRUE(QFile::remove(Folder + QStringLiteral("/FilterInvert.gwl")));
  LoadPluginCommands(Form.get(), Folder, {});
  EXPECT_EQ(FindCommand(Name), nullptr);
  if (LastFilter.Event) LastFilter.Event(nullptr);
  EXPECT_EQ(Steps(), 2) << "Repeat of a plug-in no longer listed runs nothing";
  EXPECT_EQ(Digest(), Picture);
}

// The names are plain ASCII, found again by the registry, and differ with the file name
// and with the entry.
TEST(PluginCommandNames, FileAndEntryMakeTheName) {
  const auto ItemOf = [](const char* File, const char* Caption) {
    TPluginItem It;
    It.FileName = QString::fromUtf8(File);
    It.Caption = QString::fromUtf8(Caption);
    return It;
  };
  const TPluginItem Items[] = {
      ItemOf("/plugins/Negatif.gwl", "Inverse|Inverser"),
      ItemOf("/plugins/sub/Négatif à deux.gwl", "Inverse|Inverser"),
      ItemOf("/plugins/Negatif.gwl", "Inverse|Inverser tout"),
      ItemOf("/plugins/Negatif.gwl:x", "Inverse|Inverser"),
      ItemOf("/plugins/Negatif.gwl", "x:Inverser"),
  };
  std::set<QByteArray> Names;
  for (const TPluginItem& It : Items) {
    const QByteArray N = PluginCommandName(It);
    SCOPED_TRACE(N.toStdString());
    EXPECT_TRUE(N.startsWith("MenuPlugin"));
    for (const char C : N) EXPECT_TRUE(C > 32 && C < 127);
    EXPECT_TRUE(Names.insert(N).second) << "two plug-ins share a name";
  }
  // The folder the library sits in is not part of the name.
  EXPECT_EQ(PluginCommandName(ItemOf("/a/F.gwl", "d|m")), PluginCommandName(ItemOf("/b/c/F.gwl", "d|m")));
}

TEST(PluginAboutTexts, VersionAuthorAndFileName) {
  EXPECT_EQ(PluginVersionNumber(QStringLiteral("build v2.5b (x)")), QStringLiteral("2.5b"));
  EXPECT_EQ(PluginVersionNumber(QStringLiteral("none")), QString());
  EXPECT_EQ(PluginAuthorLine(QStringLiteral("(C) 2020 Someone")), QStringLiteral("Copyright © 2020 Someone"));
  EXPECT_EQ(PluginAuthorLine(QStringLiteral("Copyright © A & B")), QStringLiteral("Copyright © A & B"));
  const QString Long = QStringLiteral("/x/") + QString(41, u'n') + QStringLiteral(".gwl");
  EXPECT_EQ(PluginFileNameShown(Long), QString(37, u'n') + QStringLiteral("..."));
  EXPECT_EQ(PluginFileNameShown(QStringLiteral("/x/short.gwl")), QStringLiteral("short.gwl"));
}

}  // namespace
