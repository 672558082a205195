// Roads a user takes through the real main window, with the tools palette installed after
// it as the program does: layer edits repeated after a save, editing a text layer again,
// the palette's View item, the toolbar's gate while a dialog is open, and the purged
// pattern.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <QToolBar>

#include "LayerStackState.h"
#include "controls/MyMsgDlg.h"
#include "PaletteFixture.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "dialogs/text/Text.h"
#include "files/BmpOE2.h"
#include "files/Pattern.h"
#include "shell/CommandOpening.h"
#include "shell/LayerCommands.h"
#include "shell/LayerNavigator.h"
#include "shell/StatusPanel.h"

namespace {

// Drives the main window by its named actions and by mouse events on the view and the palette,
// then reads the result from the undo list, the modified flag and the registered dialog.
// AddTwoLayers and MakeTextLayer build the starting layers, and Popup runs an item of the layer
// menu. The tests that touch saving use ResetModified in the place of a real save, since it clears
// the flag and keeps the undo steps. Hooks for message boxes and file dialogs are set by the tests
// that need them and taken off in TearDown.
class UserRoadsTest : public PaletteShellTest {
 protected:
  void TearDown() override {
    // The hooks can hold references to a test's local variables, which are gone by now. They come
    // off before the base class takes the window down, so nothing that runs there can call them.
    OnMessageBox = nullptr;
    ResetFileDialogRunner();
    PaletteShellTest::TearDown();
  }
  QAction* Item(const char* Name) const { return Form->findChild<QAction*>(QString::fromLatin1(Name)); }
  // Counts the entries of the undo list. An edit that merges into the previous step leaves this
  // number as it was.
  int Steps() const { return Doc->ListeUndo().Count(); }
  TLayerItem* LayerAt(int I) const { return Doc->Image()->Layers()->GetItem(I); }
  // Two 40 x 30 layers above the picture, the first one current.
  void AddTwoLayers() {
    auto A = SolidBitmap(40, 30, clBlue);
    auto B = SolidBitmap(40, 30, clGreen);
    Doc->LayerNav()->AddLayer(A.get(), nullptr, TPoint(10, 10), 100, QStringLiteral("#1"));
    Doc->LayerNav()->AddLayer(B.get(), nullptr, TPoint(60, 40), 100, QStringLiteral("#2"));
    // Index 0 is the background, so on a one-layer image index 1 is "#1". When a text layer is
    // already there, index 1 is that text layer and the caller must select again.
    SelectLayerIndex(1);
    QCoreApplication::processEvents();
  }
  // The layer popup's item, its state brought up to date as when the popup opens.
  void Popup(const char* Name) {
    auto* Pop = Form->findChild<QMenu*>(QStringLiteral("PopCalque"));
    ASSERT_NE(Pop, nullptr);
    // The menu is not opened on screen, so its update is called directly. The enabled check below
    // would otherwise read a state left from an earlier layer.
    PopCalquePopup(Form.get(), Pop);
    QAction* A = Pop->findChild<QAction*>(QString::fromLatin1(Name));
    ASSERT_NE(A, nullptr) << Name;
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
  }
  // Gives null both when no dialog is registered and when the registered one is of another type,
  // so a null result proves only that no text dialog is in charge.
  TTextForm* TextDialog() const { return dynamic_cast<TTextForm*>(Form->DialogueForm()); }
  // A text layer made through Layer > "Texte...", as a user makes one.
  TTextData* MakeTextLayer(const QString& Text) {
    Item("MenuTexte")->trigger();
    TTextForm* T = TextDialog();
    // EXPECT and a plain return, because ASSERT cannot be used in a function that returns a value.
    // Callers check for null themselves when they need the data.
    EXPECT_NE(T, nullptr);
    if (!T) return nullptr;
    // Nouveau tells a dialog that makes a layer from one that edits an existing layer; the editing
    // tests below expect it false.
    EXPECT_TRUE(T->Nouveau);
    T->Memo->setPlainText(Text);
    T->BOkClick();
    QCoreApplication::processEvents();
    // Relies on the new layer being the current one after OK. The cast gives null if that layer
    // carries no text data.
    return dynamic_cast<TTextData*>(Doc->Image()->CurrentLayer()->Data());
  }
};

// --- Repeated layer edits after a save.

TEST_F(UserRoadsTest, ALayerEditMergedAfterASaveStillAsksToBeSaved) {
  struct TCase {
    const char* Name;
    std::function<void()> Edit;
  };
  // Both counters run on between the two calls of an edit. Centring takes MenuCalqueCentre2 at 1
  // and MenuCalqueCentre3 at 2, and renaming gives "Nom 1", then "Nom 2", so the second call is a
  // real change.
  int Renamed = 0, Centred = 0;
  // The rename's box answered with a new name each time.
  OnMessageBox = [&Renamed](QDialog* Box) {
    if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) M->EdiInput->setText(QStringLiteral("Nom %1").arg(++Renamed));
  };
  CatchMessageBoxes();
  // Each edit is run twice on the same layer and must have an effect both times. The order case
  // looks at the current index to choose its direction, and the last two are switches that flip
  // back.
  const TCase Cases[] = {
      {"drag with the layer tool",
       [this] {
         P->SetTool(toolLayer);
         QWidget* V = Doc->View->viewport();
         const QPoint From = Client(5, 5);
         QTest::mousePress(V, Qt::LeftButton, {}, From);
         QTest::mouseMove(V, From + QPoint(6, 4));
         QTest::mouseMove(V, From + QPoint(8, 5));
         QTest::mouseRelease(V, Qt::LeftButton, {}, From + QPoint(8, 5));
       }},
      // Centred one way, then the other: two moves of the same layer.
      {"centre the layer", [&] { Item(++Centred % 2 ? "MenuCalqueCentre2" : "MenuCalqueCentre3")->trigger(); }},
      {"rename", [this] { Item("MenuCalqueRenommer")->trigger(); }},
      {"bring forward then back",
       [this] { Item(Doc->Image()->LayerIndex() == 1 ? "MenuCalqueOrdre2" : "MenuCalqueOrdre3")->trigger(); }},
      {"hide or show", [this] { Popup("PopCalqueVisible"); }},
      {"lock or unlock", [this] { Popup("PopCalqueVerrou"); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    while (Doc->Image()->Layers()->Count() > 1) Doc->LayerNav()->DeleteLayer(Doc->Image()->Layers()->Count() - 1);
    AddTwoLayers();
    // Drops the step left by the previous case, so that the first edit must bring the count to
    // exactly 1. Adding the layers records no step of its own.
    PurgeAllUndo();
    C.Edit();
    ASSERT_EQ(Steps(), 1);
    // Plays the part of the save. The undo list is left alone, which is what lets the next edit
    // merge into a step made before the save.
    Doc->ResetModified();
    ASSERT_FALSE(Doc->Modified());
    C.Edit();
    EXPECT_EQ(Steps(), 1) << "the same layer edited again continues the step";
    // The count is 1 before and after the second edit, so the number of steps cannot tell that
    // something changed; the flag has to be set by the merge too.
    EXPECT_TRUE(Doc->Modified()) << "closing must ask: the change is not saved";
    EXPECT_TRUE(Item("MenuEditionUndo")->isEnabled());
  }
}

TEST_F(UserRoadsTest, ClosingAfterAMergedMoveAsksAndCancelKeepsTheWindow) {
  AddTwoLayers();
  Item("MenuCalqueCentre2")->trigger();
  // The first move now counts as saved. Only the merged second move can make the document ask.
  Doc->ResetModified();
  Item("MenuCalqueCentre3")->trigger();
  CatchMessageBoxes();
  Answer = mrCancel;
  // False means that the document must not be closed, here because the question was answered with
  // Cancel.
  EXPECT_FALSE(Doc->VerifEnregistrement());
  // Exactly one box: a document taken for unchanged would have asked nothing and left the list
  // empty.
  ASSERT_EQ(Messages.size(), 1);
}

TEST_F(UserRoadsTest, ThePalettesLayerPageMergesAndMarksModifiedToo) {
  AddTwoLayers();
  auto* Visible = P->findChild<QCheckBox*>(QStringLiteral("CBVisible"));
  ASSERT_NE(Visible, nullptr);
  // The layers were added without the palette's help, so its boxes are read again from the current
  // layer. The click then starts from the layer's real state.
  P->MajBoutons();
  Visible->click();
  ASSERT_FALSE(LayerAt(1)->Visible);
  ASSERT_EQ(Steps(), 1);
  Doc->ResetModified();
  Visible->click();
  // The layer is back as it was at the start, yet it differs from the saved state, in which it was
  // hidden. That is why the document counts as modified.
  EXPECT_TRUE(LayerAt(1)->Visible);
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Doc->Modified());
}

// --- Editing a text layer again.

TEST_F(UserRoadsTest, DoubleClickOnATextLayerEditsItInPlace) {
  TTextData* Data = MakeTextLayer(QStringLiteral("Un"));
  ASSERT_NE(Data, nullptr);
  ASSERT_EQ(Doc->Image()->Layers()->Count(), 2);
  ASSERT_EQ(Steps(), 1);
  const TLayerItem* L = LayerAt(1);
  P->SetTool(toolLayer);
  ASSERT_EQ(Doc->View->SelectionMode(), TSelMode::smMoveLayer);
  // A pixel of a letter: a click beside the letters picks the layer below.
  QPoint Letter(-1, -1);
  const TBitmap* Mask = L->Mask();
  ASSERT_TRUE(Mask && !Mask->Empty());
  // Scans from half the height down and stops both loops at the first hit, once Letter.y() is no
  // longer -1. The mask has three bytes a pixel, and a first byte of 0 is taken as part of a
  // letter.
  for (int Y = Mask->Height() / 2; Y < Mask->Height() && Letter.y() < 0; ++Y)
    for (int X = 0; X < Mask->Width() && Letter.y() < 0; ++X)
      if (Mask->ScanLine(Y)[X * 3] == 0) Letter = QPoint(X, Y);
  ASSERT_GE(Letter.y(), 0);
  QTest::mouseDClick(Doc->View->viewport(), Qt::LeftButton, {}, Client(Letter.x(), Letter.y()));
  TTextForm* T = TextDialog();
  ASSERT_NE(T, nullptr) << "the double-click opens the text dialog";
  EXPECT_FALSE(T->Nouveau);
  EXPECT_TRUE(T->IgnoreFirstClick) << "the click's second press is no colour pick";
  // A second double-click while the dialog is open opens nothing over it.
  QTest::mouseDClick(Doc->View->viewport(), Qt::LeftButton, {}, Client(Letter.x(), Letter.y()));
  // The same pointer shows that the first dialog is still the registered one, neither replaced nor
  // covered by a new one.
  EXPECT_EQ(TextDialog(), T);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(T->TextData(), Data);
  EXPECT_EQ(T->Memo->toPlainText(), QStringLiteral("Un"));
  T->Memo->setPlainText(QStringLiteral("Deux mots"));
  T->BOkClick();
  EXPECT_EQ(Doc->Image()->Layers()->Count(), 2) << "no second layer";
  // Data was taken before the edit, so finding the new text through it shows that the layer's own
  // object was changed.
  EXPECT_EQ(Data->Lines, QStringList{QStringLiteral("Deux mots")});
  // One step for making the layer and one for the edit: a first edit does not merge into the
  // creation.
  EXPECT_EQ(Steps(), 2);
  Form->MenuEditionUndo->trigger();
  // The data is fetched from the layer again, since after an undo the layer need not hold the
  // object that Data points to.
  EXPECT_EQ(static_cast<TTextData*>(LayerAt(1)->Data())->Lines, QStringList{QStringLiteral("Un")});
}

TEST_F(UserRoadsTest, LayerOptionsAndItsPopupEditTheTextLayer) {
  TTextData* Data = MakeTextLayer(QStringLiteral("Un"));
  ASSERT_NE(Data, nullptr);
  // Brings the menu item's enabled state up to date with the new current layer before it is
  // checked and triggered.
  Form->UpdateMenuStates();
  ASSERT_TRUE(Item("MenuCalqueOptions")->isEnabled());
  Item("MenuCalqueOptions")->trigger();
  TTextForm* T = TextDialog();
  ASSERT_NE(T, nullptr);
  EXPECT_FALSE(T->Nouveau);
  EXPECT_FALSE(T->IgnoreFirstClick) << "only the image's double-click skips a colour pick";
  T->Memo->setPlainText(QStringLiteral("Deux"));
  T->BOkClick();
  // Again from the layer popup: one step for both edits, one layer.
  Popup("PopCalqueOptions");
  // Looked up again, because the earlier pointer belongs to the dialog that was already accepted.
  T = TextDialog();
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Memo->toPlainText(), QStringLiteral("Deux"));
  T->Memo->setPlainText(QStringLiteral("Trois"));
  T->BOkClick();
  EXPECT_EQ(Doc->Image()->Layers()->Count(), 2);
  EXPECT_EQ(Data->Lines, QStringList{QStringLiteral("Trois")});
  EXPECT_EQ(Steps(), 2) << "the second edit merges into the first";
}

TEST_F(UserRoadsTest, DoubleClickOnARowOfTheLayersPanelEditsTheText) {
  TTextData* Data = MakeTextLayer(QStringLiteral("Un"));
  ASSERT_NE(Data, nullptr);
  TLayerNavigator* Nav = Doc->LayerNav();
  // Brings the panel's rows in line with the layers, so that the search below can find the new
  // one.
  Nav->Synchronize(true);
  QCoreApplication::processEvents();
  // The text layer's row, found in the panel.
  QPoint Row(-1, -1);
  // Goes down the middle column one pixel at a time. ItemAtPos gives a layer index, so 1 is the
  // text layer, and a negative value where there is no row.
  for (int Y = 0; Y < Nav->height() && Row.y() < 0; ++Y)
    if (Nav->ItemAtPos(Nav->width() / 2, Y) == 1) Row = QPoint(Nav->width() / 2, Y);
  ASSERT_GE(Row.y(), 0) << "the text layer has a row";
  QTest::mouseDClick(Nav, Qt::LeftButton, {}, Row);
  TTextForm* T = TextDialog();
  ASSERT_NE(T, nullptr);
  EXPECT_FALSE(T->Nouveau);
  EXPECT_EQ(T->TextData(), Data);
  // Closed here so that the last check can expect no dialog at all; a dialog left open would be
  // found there.
  T->close();
  // A double-click beside the rows opens nothing.
  QPoint Empty(-1, -1);
  for (int Y = Nav->height() - 1; Y >= 0 && Empty.y() < 0; --Y)
    if (Nav->ItemAtPos(Nav->width() / 2, Y) < 0) Empty = QPoint(Nav->width() / 2, Y);
  // When the rows fill the whole height there is no free place to click, and this part is left
  // out.
  if (Empty.y() >= 0) {
    QTest::mouseDClick(Nav, Qt::LeftButton, {}, Empty);
    EXPECT_EQ(TextDialog(), nullptr);
  }
}

TEST_F(UserRoadsTest, ALockedOrBitmapLayerOpensNoTextDialog) {
  MakeTextLayer(QStringLiteral("Un"));
  LayerAt(1)->Locked = true;
  // The command is opened by its name instead of through the menu item, so the refusal is looked
  // for in the command's own path.
  OpenCommand(Form.get(), QStringLiteral("MenuCalqueOptions"), nullptr);
  EXPECT_EQ(TextDialog(), nullptr);
  // Unlocked again, so that the lock cannot be the reason for the second refusal.
  LayerAt(1)->Locked = false;
  AddTwoLayers();
  // The layers are now the background, the text at 1 and the bitmaps at 2 and 3. AddTwoLayers left
  // the text layer current, so a bitmap one has to be chosen.
  SelectLayerIndex(2);
  OpenCommand(Form.get(), QStringLiteral("MenuCalqueOptions"), nullptr);
  EXPECT_EQ(TextDialog(), nullptr);
  EXPECT_EQ(Doc->Image()->Layers()->Count(), 4);
}

// --- The palette's View item.

TEST_F(UserRoadsTest, TheViewItemTogglesThePaletteInstalledAfterTheWindow) {
  auto* Dock = Form->findChild<QDockWidget*>(QStringLiteral("ToolsDock"));
  ASSERT_NE(Dock, nullptr);
  ASSERT_TRUE(Dock->isVisible());
  QAction* View = Item("MenuAffichageOutils");
  // Does what opening the View menu does: it reads the tick and the enabled state again.
  Form->MenuAffichageClick();
  EXPECT_TRUE(View->isEnabled());
  EXPECT_TRUE(View->isChecked());
  View->trigger();
  EXPECT_FALSE(Dock->isVisible());
  EXPECT_FALSE(View->isChecked());
  EXPECT_FALSE(MainSettings.ToolsPalette);
  // Ctrl+L brings it back.
  QTest::keyClick(Form.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(Dock->isVisible());
  EXPECT_TRUE(View->isChecked());
}

TEST_F(UserRoadsTest, ThePaletteClosedByItsDockComesBackAndIsStoredClosed) {
  auto* Dock = Form->findChild<QDockWidget*>(QStringLiteral("ToolsDock"));
  ASSERT_NE(Dock, nullptr);
  ASSERT_TRUE(Dock->isVisible());
  QAction* View = Item("MenuAffichageOutils");
  // The dock's own close button.
  Dock->close();
  EXPECT_FALSE(Dock->isVisible());
  // The dock was closed without going through the action, so the tick is checked after the menu's
  // update.
  Form->MenuAffichageClick();
  EXPECT_FALSE(View->isChecked());
  Form->SaveMainSettings();
  {
    // The braces end this reader before the settings are saved again; the check at the end opens
    // the file anew.
    TIniFile Ini(StartupContext.IniFileName);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Tools"), QStringLiteral("ToolsPalette"), QString()), QStringLiteral("0"));
  }
  View->trigger();
  EXPECT_TRUE(Dock->isVisible());
  Form->MenuAffichageClick();
  EXPECT_TRUE(View->isChecked());
  Form->SaveMainSettings();
  TIniFile Ini(StartupContext.IniFileName);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Tools"), QStringLiteral("ToolsPalette"), QString()), QStringLiteral("1"));
}

// --- Toolbar buttons and the locked menus.

TEST_F(UserRoadsTest, TheOpenButtonOpensNothingWhileADialogIsOpen) {
  int Asked = 0;
  FileDialogRunner = [&](QFileDialog&) {
    ++Asked;
    // False stands for a cancelled file dialog, so the count rises without any image being opened.
    return false;
  };
  Item("MenuTexte")->trigger();
  ASSERT_NE(TextDialog(), nullptr);
  const size_t Windows = ImageWindowList.size();
  Item("BtnOuvrir")->trigger();
  Item("MenuFichierOuvrir")->trigger();
  EXPECT_EQ(Asked, 0) << "no open dialog over a registered dialog";
  EXPECT_EQ(ImageWindowList.size(), Windows);
  TextDialog()->close();
  Item("BtnOuvrir")->trigger();
  // With the text dialog gone the same button asks once. This also proves that the counter works,
  // so the 0 above means a refusal.
  EXPECT_EQ(Asked, 1);
}

TEST_F(UserRoadsTest, TheOpenButtonShowsOpeningAndOpensInsideANestedBracket) {
  const QString Name = Dir.filePath(QStringLiteral("deux.png"));
  auto Pic = TestPicture(30, 20, 3);
  ASSERT_TRUE(SaveBitmapFile(Name, Pic.get()));
  QString Status;
  // Starts as true, the value the test rejects, so a file dialog that was not run cannot pass for
  // one without an hourglass.
  bool Hourglass = true;
  FileDialogRunner = [&](QFileDialog& D) {
    Status = Form->StatusPanels[0]->Text();
    Hourglass = QApplication::overrideCursor() != nullptr;
    D.selectFile(Name);
    return true;
  };
  // Stays at -1 if the hook is not called, which the check for 1 would show.
  int Nested = -1;
  const int Before = int(ImageWindowList.size());
  // The explorer follows the opened image, the last thing inside the bracket.
  FakeParts.ExplorerFollowActiveImage = [&] { Nested = Form->DialogueEnCours(); };
  Item("BtnOuvrir")->trigger();
  EXPECT_EQ(Status, QStringLiteral("Ouverture..."));
  EXPECT_FALSE(Hourglass) << "the open dialog shows no hourglass";
  EXPECT_EQ(int(ImageWindowList.size()), Before + 1);
  EXPECT_EQ(Nested, 1) << "the files open inside a nested-dialog bracket";
  EXPECT_EQ(Form->DialogueEnCours(), 0);
  // The hook refers to Nested, a local variable, so it is taken off before the test returns.
  FakeParts.ExplorerFollowActiveImage = nullptr;
}

TEST_F(UserRoadsTest, EveryToolbarButtonIsRefusedWhileADialogIsOpen) {
  // Buttons stay enabled while a dialog is open; their commands must not run.
  int Asked = 0;
  FileDialogRunner = [&](QFileDialog&) {
    ++Asked;
    return false;
  };
  CatchMessageBoxes();
  Item("MenuTexte")->trigger();
  TTextForm* T = TextDialog();
  ASSERT_NE(T, nullptr);
  // Taken with the dialog already open, so whatever opening it does to the image is not counted
  // against the buttons.
  const auto Before = StateOf(Doc->Image());
  const size_t Windows = ImageWindowList.size();
  const int Undo = Steps();
  int Tried = 0;
  for (QToolBar* Bar : Form->findChildren<QToolBar*>())
    for (QAction* A : Bar->actions()) {
      // Passes over separators and other unnamed entries, and actions that are not toolbar buttons
      // by name. Disabled buttons would prove nothing about the refusal.
      if (A->objectName().isEmpty() || !A->objectName().startsWith(QStringLiteral("Btn")) || !A->isEnabled()) continue;
      // The zoom buttons zoom the image under a dialog: their gate is the zoom box's.
      if (A->objectName().startsWith(QStringLiteral("BtnZoom")) && A->objectName() != QStringLiteral("BtnZoomPe")) continue;
      SCOPED_TRACE(A->objectName().toStdString());
      A->trigger();
      ++Tried;
      EXPECT_EQ(TextDialog(), T) << "the dialog stays the registered one";
      EXPECT_EQ(ImageWindowList.size(), Windows);
      EXPECT_EQ(Steps(), Undo);
    }
  // Guards against an empty loop: if names changed or the buttons were disabled, every check
  // inside would be skipped and the test would still pass.
  EXPECT_GT(Tried, 10);
  EXPECT_EQ(Asked, 0);
  EXPECT_TRUE(StateOf(Doc->Image()) == Before);
}

// --- The purged pattern.

TEST_F(UserRoadsTest, PurgingThePatternUnticksBothMotifBoxes) {
  auto Pattern = TestPicture(8, 8, 5);
  CurrentPattern->Bmp()->Assign(Pattern.get());
  auto* Fill = P->findChild<QCheckBox*>(QStringLiteral("CBMotifRemplir"));
  auto* Stamp = P->findChild<QCheckBox*>(QStringLiteral("CBTamponMotif"));
  ASSERT_TRUE(Fill && Stamp);
  Fill->click();
  Stamp->click();
  ASSERT_TRUE(Fill->isChecked() && Stamp->isChecked());
  // Updates the Edit menu, so that its purge item sees the pattern set above.
  Form->MenuEditionClick();
  QAction* Purge = Item("MenuPurgerMotif");
  ASSERT_TRUE(Purge->isEnabled());
  Purge->trigger();
  EXPECT_TRUE(CurrentPattern->BmpEmpty());
  EXPECT_FALSE(Fill->isChecked());
  EXPECT_FALSE(Stamp->isChecked());
  // The stamp is the clone stamp again.
  P->SetTool(toolTampon);
  EXPECT_FALSE(P->IsTamponTool2());
}

TEST_F(UserRoadsTest, APatternStrokeWithoutAPatternAsksForOne) {
  auto Pattern = TestPicture(8, 8, 5);
  CurrentPattern->Bmp()->Assign(Pattern.get());
  auto* Stamp = P->findChild<QCheckBox*>(QStringLiteral("CBTamponMotif"));
  ASSERT_NE(Stamp, nullptr);
  Stamp->click();
  ASSERT_TRUE(Stamp->isChecked());
  // The pattern gone some other way than the purge.
  CurrentPattern->Bmp()->Clear();
  P->SetTool(toolTampon);
  int Asked = 0;
  FileDialogRunner = [&](QFileDialog&) {
    ++Asked;
    return false;
  };
  // A digest of the pixels, compared after the stroke to show that nothing was painted.
  const uint64_t Before = BitmapDigest(*Layer());
  Stroke({TPoint{20, 20}, TPoint{60, 40}});
  EXPECT_EQ(Asked, 1) << "the stroke asks for a pattern";
  EXPECT_FALSE(Stamp->isChecked()) << "none chosen: the box comes off";
  EXPECT_EQ(BitmapDigest(*Layer()), Before);
  // A stroke given up for want of a pattern must leave no empty step to undo.
  EXPECT_EQ(Steps(), 0);
}

}  // namespace
