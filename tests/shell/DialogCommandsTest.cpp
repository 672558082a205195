// The dialogs opened from the real main window's menu items and buttons: each one shows
// and registers itself, its OK makes one undo step that undo and redo walk, Cancel leaves
// the document as it was; the menus' drop-down state; the rubber band that becomes the
// selection; the other windows locked while a dialog is registered; the text dialog's
// selection, undo merging and placement; the fade's save question.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <functional>

#include "ShellFixture.h"
#include "controls/DlgEx.h"
#include "controls/Spin2.h"
#include "dialogs/filters/Att.h"
#include "dialogs/filters/FiltreReg.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Decaler.h"
#include "dialogs/document/New.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "dialogs/geometry/Rot.h"
#include "dialogs/text/Text.h"
#include "document/TxtData.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Drives the program through its real main window: a test makes the window, opens an image, fills
// it with a known picture and triggers a menu item or button by its object name. It then takes the
// open dialog from Form->DialogueForm() or from the dialog's own accessor, sets its public
// controls and calls its click handler directly. Results are read back as bitmaps, layer positions
// and undo counts. Form must exist before anything else, and Form->LeFond() means the active
// document's background, so the order in which images are opened and filled matters.
class DialogCommands : public DialogShellTest {
 protected:
  // A document of W x H with a 4 x 4 blue layer at (5, 5) above the background.
  TNewImgForm* OpenLayered(int W, int H) {
    // OpenImage comes first because Form->LeFond() and Layer() work on the active document, which
    // has to be the new one. The picture then gives the background a content whose changes a
    // bitmap comparison can see.
    TNewImgForm* D = OpenImage(W, H);
    auto Pic = TestPicture(W, H);
    Form->LeFond()->Assign(Pic.get());
    auto L = SolidBitmap(4, 4, clBlue);
    D->Image()->AddLayer(L.get(), nullptr, TPoint(5, 5), 100, QStringLiteral("#1"));
    // Makes the background current again, so a command run next starts from layer 0 while the blue
    // layer stays reachable as Layer(1).
    D->Image()->SetLayerIndex(0);
    return D;
  }
  // Index 0 is the background. The item is looked up anew at each call, so a check made after an
  // undo or a redo does not rest on a pointer taken before it.
  TLayerItem* Layer(int Index) const { return Form->Image()->Layers()->GetItem(Index); }
};

// --- Filter and adjustment dialogs.

struct TFilterCase {
  const char* Item;
  // Held as UTF-8 because of the accents, so it must be decoded with QString::fromUtf8 before it
  // is compared with the undo caption.
  const char* Title;
};
// A row belongs here only if its item opens a QDialog that takes its undo step on opening, under
// exactly this title; the loop below checks all of that for each row.
const TFilterCase FilterCases[] = {
    {"MenuFiltreFlouPlus", "Plus flou"},
    {"MenuFiltreFlouRadial", "Flou radial"},
    {"MenuFiltreFlouCirculaire", "Flou circulaire"},
    {"MenuFiltreMouvement", "Flou de mouvement"},
    {"MenuFiltreFlouGauss", "Flou gaussien"},
    {"MenuFiltreDurcirPlus", "Encore plus net"},
    {"MenuFiltreRenforcement", "Renforcement"},
    {"MenuFiltreMicroCtr", "Micro contraste"},
    {"MenuFiltrePassHaut", "Passe-haut"},
    {"MenuFiltreAntipoussiere", "Antipoussière"},
    {"MenuFiltreBruit", "Ajouter du bruit"},
    {"MenuFiltreRelief3", "Plus de relief"},
    {"MenuFiltreEstampage", "Estampage"},
    {"MenuFiltrePerso", "Personnalisé"},
    {"MenuFiltreMinimum", "Minimum"},
    {"MenuFiltreMaximum", "Maximum"},
    {"MenuReglagePerso", "Réglage"},
    {"MenuReglageLum", "Luminosité"},
    {"MenuReglageCtr", "Contraste"},
    {"MenuReglageTS", "Teinte / Saturation"},
    {"MenuReglageRGB", "Balance des couleurs"},
    {"MenuReglageGamma", "Correction gamma"},
    {"MenuReglageRemplacer2", "Remplacer une gamme"},
};

TEST_F(DialogCommands, EveryFilterItemOpensItsDialogOverItsOwnStepAndCancelLeavesNoTrace) {
  MakeForm();
  OpenImage(24, 16);
  auto Pic = TestPicture(24, 16);
  Form->LeFond()->Assign(Pic.get());
  // The rows share one image. That works because each pass ends with no dialog, no step and the
  // first pixels back, so the count of 1 expected further down holds for the next row too. A
  // failed ASSERT leaves the whole test, and the remaining rows are then not run.
  for (const TFilterCase& C : FilterCases) {
    SCOPED_TRACE(C.Item);
    QAction* A = Item(C.Item);
    ASSERT_TRUE(A);
    A->trigger();
    QWidget* Dlg = Form->DialogueForm();
    ASSERT_NE(Dlg, nullptr) << "the dialog registers itself";
    EXPECT_TRUE(Dlg->isVisible());
    // The step is taken when the dialog opens, not at its OK, which is why Cancel has something to
    // remove.
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
    // With a dialog registered, a second command is refused.
    Item("MenuReglageLum")->trigger();
    // The same pointer shows that the open dialog was not replaced. On the MenuReglageLum row the
    // item is fired twice in a row, so this also covers a dialog asked to open over itself.
    EXPECT_EQ(Form->DialogueForm(), Dlg);
    EXPECT_EQ(Steps(), 1);
    auto* Box = qobject_cast<QDialog*>(Dlg);
    ASSERT_TRUE(Box);
    Box->reject();
    EXPECT_EQ(Form->DialogueForm(), nullptr);
    EXPECT_EQ(Steps(), 0) << "Cancel removes the step";
    EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  }
}

TEST_F(DialogCommands, BrightnessOkUndoRedo) {
  MakeForm();
  OpenImage(24, 16);
  auto Pic = TestPicture(24, 16);
  Form->LeFond()->Assign(Pic.get());
  Item("MenuReglageLum")->trigger();
  auto* Lum = dynamic_cast<TLumForm*>(Form->DialogueForm());
  ASSERT_NE(Lum, nullptr);
  // Added to the value the dialog opened with, so the setting moves whatever that start value is.
  Lum->TBN->setValue(Lum->TBN->value() + 40);
  Lum->BOkClick();
  EXPECT_FALSE(Lum->isVisible());
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  // A copy is needed because the undo below changes the background itself; the redo must give
  // these pixels back exactly.
  const auto After = Copy(*Form->LeFond());
  EXPECT_FALSE(SameBitmaps(*Pic, *After)) << "the brightness changed the image";
  EXPECT_TRUE(Form->MenuEditionUndo->isEnabled());
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*After, *Form->LeFond()));
  // Repeat is registered with the dialog's title.
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Luminosité")));
}

TEST_F(DialogCommands, ToolbarButtonsOpenTheSameDialogs) {
  MakeForm();
  OpenImage(24, 16);
  for (const char* Button : {"BtnReinforce", "BtnAntipoussiere", "BtnReglage"}) {
    SCOPED_TRACE(Button);
    Item(Button)->trigger();
    auto* Box = qobject_cast<QDialog*>(Form->DialogueForm());
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Steps(), 1);
    Box->reject();
    // Back to zero, so that the next button's count of 1 can only come from its own dialog.
    EXPECT_EQ(Steps(), 0);
  }
}

// --- Geometry dialogs, with a layer above the background.

TEST_F(DialogCommands, ImageSizeScalesTheLayersAndUndoes) {
  MakeForm();
  OpenLayered(40, 30);
  Item("MenuImageRedim")->trigger();
  ASSERT_NE(RedimForm(), nullptr);
  EXPECT_TRUE(RedimForm()->isVisible());
  // With the first unit of the list the numbers count as pixels: 80 typed below gives a background
  // 80 wide.
  RedimForm()->CmbUnit->setCurrentIndex(0);
  // Ticked before the width is set, as the test never enters a height: 40 x 30 taken to a width of
  // 80 is a factor of 2, and the height must follow to 60.
  RedimForm()->CBProportions->setChecked(true);
  RedimForm()->EdiL->SetValue(80);
  RedimForm()->CBTous->setChecked(true);
  RedimForm()->BOkClick();
  EXPECT_EQ(Form->LeFond()->Width(), 80);
  EXPECT_EQ(Form->LeFond()->Height(), 60);
  // The layer takes the same factor of 2 in its size and in its place: 4 becomes 8, and (5, 5)
  // becomes (10, 10).
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 8);
  EXPECT_EQ(Layer(1)->Pos, TPoint(10, 10));
  ASSERT_EQ(Steps(), 1);
  Form->MenuEditionUndo->trigger();
  EXPECT_EQ(Form->LeFond()->Width(), 40);
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 4);
  // Size and place are checked apart, since an undo that restored the bitmap alone would leave the
  // layer at (10, 10).
  EXPECT_EQ(Layer(1)->Pos, TPoint(5, 5));
  Form->MenuEditionRedo->trigger();
  EXPECT_EQ(Form->LeFond()->Width(), 80);
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 8);
}

TEST_F(DialogCommands, CanvasSizeMovesTheLayersAndUndoes) {
  MakeForm();
  OpenLayered(40, 30);
  Item("BtnZone")->trigger();
  ASSERT_NE(RecadrerForm(), nullptr);
  EXPECT_TRUE(RecadrerForm()->isVisible());
  RecadrerForm()->CmbUnit->setCurrentIndex(0);
  RecadrerForm()->EdiL->SetValue(60);
  RecadrerForm()->EdiH->SetValue(50);
  RecadrerForm()->BOkClick();
  EXPECT_EQ(Form->LeFond()->Width(), 60);
  EXPECT_EQ(Form->LeFond()->Height(), 50);
  // How far the layer moves depends on the dialog's anchor, which the test leaves as it opens. So
  // the place is noted rather than written as a number, and the redo must come back to it.
  const TPoint Moved = Layer(1)->Pos;
  EXPECT_NE(Moved, TPoint(5, 5)) << "the layer keeps its place on the content";
  Form->MenuEditionUndo->trigger();
  EXPECT_EQ(Form->LeFond()->Width(), 40);
  EXPECT_EQ(Layer(1)->Pos, TPoint(5, 5));
  Form->MenuEditionRedo->trigger();
  EXPECT_EQ(Form->LeFond()->Width(), 60);
  EXPECT_EQ(Layer(1)->Pos, Moved);
}

TEST_F(DialogCommands, RotationTurnsAllLayersAndUndoes) {
  MakeForm();
  OpenLayered(40, 30);
  Item("MenuImageRotLibre")->trigger();
  ASSERT_NE(RotForm(), nullptr);
  EXPECT_TRUE(RotForm()->isVisible());
  RotForm()->SEAngle->SetValue(90);
  // With the canvas fitted to the turned image, a quarter turn swaps the sides: 40 x 30 becomes 30
  // x 40.
  RotForm()->CBAjuster->setChecked(true);
  RotForm()->CBTous->setChecked(true);
  RotForm()->BOkClick();
  EXPECT_EQ(Form->LeFond()->Width(), 30);
  EXPECT_EQ(Form->LeFond()->Height(), 40);
  Form->MenuEditionUndo->trigger();
  EXPECT_EQ(Form->LeFond()->Width(), 40);
  EXPECT_EQ(Layer(1)->Pos, TPoint(5, 5));
  Form->MenuEditionRedo->trigger();
  EXPECT_EQ(Form->LeFond()->Width(), 30);
}

TEST_F(DialogCommands, FitShiftAndNewBackgroundOpenAndUndo) {
  MakeForm();
  OpenLayered(40, 30);
  // The reference for all three dialogs below: each one is undone before the next opens, so the
  // background must equal this copy each time.
  const auto Before = Copy(*Form->LeFond());

  Item("MenuImageAdapter")->trigger();
  ASSERT_NE(AdapterForm(), nullptr);
  EXPECT_TRUE(AdapterForm()->isVisible());
  // 20 x 10 does not have the proportions of 40 x 30, so both sizes can be reached exactly only by
  // letting the image be distorted.
  AdapterForm()->CBDeformer->setChecked(true);
  AdapterForm()->EdiL->SetValue(20);
  AdapterForm()->EdiH->SetValue(10);
  AdapterForm()->BOkClick();
  EXPECT_EQ(Form->LeFond()->Width(), 20);
  EXPECT_EQ(Form->LeFond()->Height(), 10);
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Before, *Form->LeFond()));

  Item("MenuImageDecaler")->trigger();
  ASSERT_NE(DecalerForm(), nullptr);
  EXPECT_TRUE(DecalerForm()->isVisible());
  // Only the horizontal shift is set. The size stays the same, so the change has to be looked for
  // in the pixels.
  DecalerForm()->SEDX->SetValue(7);
  DecalerForm()->BOkClick();
  EXPECT_FALSE(SameBitmaps(*Before, *Form->LeFond()));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Before, *Form->LeFond()));

  // Counted here, after the two undos above, so that the one layer more can only come from the new
  // background.
  const int Layers = Form->Image()->Layers()->Count();
  Item("MenuCalqueFond1")->trigger();
  ASSERT_NE(NewBkgForm(), nullptr);
  EXPECT_TRUE(NewBkgForm()->isVisible());
  NewBkgForm()->BOkClick();
  EXPECT_EQ(Form->Image()->Layers()->Count(), Layers + 1);
  Form->MenuEditionUndo->trigger();
  EXPECT_EQ(Form->Image()->Layers()->Count(), Layers);
  EXPECT_TRUE(SameBitmaps(*Before, *Form->LeFond()));
}

TEST_F(DialogCommands, NewImageOpensADocument) {
  MakeForm();
  Item("MenuFichierNouveau")->trigger();
  ASSERT_NE(NewForm(), nullptr);
  EXPECT_TRUE(NewForm()->isVisible());
  NewForm()->CmbUnit->setCurrentIndex(0);
  // Two different sizes, so that a width and a height exchanged on the way would show.
  NewForm()->EdiL->SetValue(33);
  NewForm()->EdiH->SetValue(21);
  NewForm()->BOkClick();
  ASSERT_EQ(Form->Documents().size(), 1u);
  EXPECT_EQ(Form->LeFond()->Width(), 33);
  EXPECT_EQ(Form->LeFond()->Height(), 21);
}

// --- Menus.

TEST_F(DialogCommands, MenusFollowTheDocumentAndTheRegisteredDialog) {
  MakeForm();
  // The states are brought up to date by this call, so it stands before each group of checks;
  // without it they would read what an earlier state left behind.
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuFiltreFlouGauss")->isEnabled()) << "no image";
  OpenImage(24, 16);
  Form->UpdateMenuStates();
  EXPECT_TRUE(Item("MenuFiltreFlouGauss")->isEnabled());
  EXPECT_TRUE(Item("MenuReglageLum")->isEnabled());
  EXPECT_TRUE(Item("MenuImageRedim")->isEnabled());
  // A registered dialog locks them all.
  Item("MenuReglageGamma")->trigger();
  ASSERT_TRUE(Form->DialogueForm());
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuFiltreFlouGauss")->isEnabled());
  EXPECT_FALSE(Item("MenuReglageLum")->isEnabled());
  EXPECT_FALSE(Item("MenuImageRedim")->isEnabled());
  EXPECT_FALSE(Item("MenuTexte")->isEnabled());
  // The dialog has to go before the next checks, or the items would still be closed because of it
  // and the hidden layer would prove nothing.
  qobject_cast<QDialog*>(Form->DialogueForm())->reject();
  // A hidden current layer closes the filters; a 256-colour image too.
  Layer(0)->Visible = false;
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuFiltreFlouGauss")->isEnabled());
  Form->UpdateMenuStates();
  EXPECT_TRUE(Item("MenuImageRedim")->isEnabled()) << "the size commands stay with every layer hidden";
  EXPECT_FALSE(Item("MenuImageCouleurTrans")->isEnabled());
  // Shown again before the colours are reduced, so that the brightness item can only be closed by
  // the 256 colours.
  Layer(0)->Visible = true;
  Form->SetNbCouleurs(256);
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuReglageLum")->isEnabled());
  // The preferences open with or without a document.
  Form->UpdateMenuStates();
  EXPECT_TRUE(Form->MenuParams->isEnabled());
}

TEST_F(DialogCommands, TheAdjustMenuStandsBetweenSelectionAndFilter) {
  MakeForm();
  const QList<QAction*> Top = Form->menuBar()->actions();
  const int Sel = Top.indexOf(Form->MenuSelection->menuAction());
  // indexOf gives -1 for a menu that is not in the bar, and -1 + 1 would then point at the first
  // menu.
  ASSERT_GE(Sel, 0);
  // QList::value gives a null pointer past the end, so a menu missing after the selection fails
  // the comparison instead of reading out of range.
  EXPECT_EQ(Top.value(Sel + 1), Form->MenuReglage->menuAction());
  EXPECT_EQ(Top.value(Sel + 2), Form->MenuFiltre->menuAction());
  EXPECT_EQ(Form->MenuReglage->objectName(), QStringLiteral("MenuReglage"));
}

// --- The rubber band and the registration.

TEST_F(DialogCommands, ADragOnTheImageBecomesTheSelection) {
  MakeForm();
  Form->resize(800, 600);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  TNewImgForm* D = OpenImage(200, 150);
  D->View->SetZoom(1);
  // Lets the event loop run, so that the view has its final layout before image points are turned
  // into mouse positions.
  QTest::qWait(10);
  QWidget* Port = D->View->viewport();
  const TPoint A = D->View->BmpToClient(TPoint(20, 30));
  const TPoint B = D->View->BmpToClient(TPoint(90, 80));
  EXPECT_FALSE(D->SelVisible());
  QTest::mousePress(Port, Qt::LeftButton, Qt::NoModifier, QPoint(A.X, A.Y));
  // A first short move, then the move to the far corner, so the band is drawn through move events
  // as in a real drag and not by a press and a release alone.
  QTest::mouseMove(Port, QPoint(A.X + 10, A.Y + 10));
  QTest::mouseMove(Port, QPoint(B.X, B.Y));
  QTest::mouseRelease(Port, Qt::LeftButton, Qt::NoModifier, QPoint(B.X, B.Y));
  EXPECT_TRUE(D->SelVisible());
  EXPECT_TRUE(D->UneSelection);
  // The expected rectangle goes through the view's own conversion, so rounding between screen and
  // image counts the same on both sides.
  EXPECT_EQ(D->SelRect(), D->View->ClientToBmp(TRect(A.X, A.Y, B.X, B.Y)));
  EXPECT_EQ(Form->LaSelection(), D->SelRect());
  // A band too small to count takes the selection away.
  QTest::mousePress(Port, Qt::LeftButton, Qt::NoModifier, QPoint(A.X, A.Y));
  QTest::mouseMove(Port, QPoint(A.X + 2, A.Y + 1));
  QTest::mouseMove(Port, QPoint(A.X + 3, A.Y + 2));
  QTest::mouseRelease(Port, Qt::LeftButton, Qt::NoModifier, QPoint(A.X + 3, A.Y + 2));
  EXPECT_FALSE(D->SelVisible());
}

TEST_F(DialogCommands, OtherWindowsAreLockedWhileADialogIsRegistered) {
  MakeForm();
  TNewImgForm* First = OpenImage(24, 16);
  TNewImgForm* Second = OpenImage(30, 20);
  // The image opened last is the active one, so the dialog triggered next belongs to Second and
  // First is the one to be locked.
  ASSERT_EQ(Form->EnfantActif(), Second);
  Item("MenuFiltreFlouGauss")->trigger();
  ASSERT_TRUE(Form->DialogueForm());
  EXPECT_FALSE(First->isEnabled());
  // The layer navigator is locked on both images, even on the one whose window stays enabled.
  EXPECT_FALSE(First->LayerNav()->isEnabled());
  EXPECT_TRUE(Second->isEnabled()) << "the image the dialog works on stays usable";
  EXPECT_FALSE(Second->LayerNav()->isEnabled());
  qobject_cast<QDialog*>(Form->DialogueForm())->reject();
  EXPECT_TRUE(First->isEnabled());
  EXPECT_TRUE(First->LayerNav()->isEnabled());
  EXPECT_TRUE(Second->LayerNav()->isEnabled());
}

// Two images side by side, a brightness dialog open on the first: none of the roads that
// make a window active makes the second one so (each does while no dialog is open), and
// the dialog's preview and OK go to the first in one undo step; the second is untouched.
TEST_F(DialogCommands, ADialogKeepsItsImageActiveWhateverRoadTriesAnother) {
  MakeShownForm();
  TNewImgForm* A = OpenImage(24, 16);
  auto PicA = TestPicture(24, 16, 1);
  // Goes to the active document, so each picture has to be assigned right after its own image is
  // opened; done after both, the two would land on B.
  Form->LeFond()->Assign(PicA.get());
  TNewImgForm* B = OpenImage(30, 20);
  auto PicB = TestPicture(30, 20, 2);
  Form->LeFond()->Assign(PicB.get());
  Form->ClientArea->tileSubWindows();
  QCoreApplication::processEvents();
  // Reads the background through the given document, not through Form->LeFond(), so the image that
  // is not active can be checked as well.
  auto Background = [](TNewImgForm* D) { return D->Image()->Layers()->GetItem(0)->Bitmap(); };
  auto TitleBarOf = [](TNewImgForm* D) {
    QMdiSubWindow* F = D->SubWindow();
    const int H = F->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, F);
    // A third of the way across and half the title bar's height down, which keeps the click off
    // the icon and the buttons at the two ends.
    return QPoint(F->width() / 3, H / 2);
  };
  // The Window menu's items carry the address of their image window as data, so B's item is found
  // by that address and not by its caption.
  QAction* WindowItemB = nullptr;
  for (QAction* I : Form->MenuFenetre->actions())
    if (I->data().value<quintptr>() == reinterpret_cast<quintptr>(B)) WindowItemB = I;
  ASSERT_NE(WindowItemB, nullptr);
  // Each road is run twice: first without a dialog, where it must activate B, then with one, where
  // it must not. The first pass shows that the road works at all; otherwise the second would pass
  // for a road that does nothing.
  struct TRoad {
    const char* Name;
    std::function<void()> Go;
  };
  const TRoad Roads[] = {
      {"a click on its title bar", [&] { QTest::mouseClick(B->SubWindow(), Qt::LeftButton, {}, TitleBarOf(B)); }},
      {"its Window menu item", [&] { WindowItemB->trigger(); }},
      {"the next window of the area", [&] { Form->ClientArea->activateNextSubWindow(); }},
      {"the area's activation", [&] { Form->ClientArea->setActiveSubWindow(B->SubWindow()); }},
      {"a file command's activation", [&] { B->BringMDIToFront(); }},
      {"the window's own activation", [&] { B->ActivateImageWindow(); }},
  };
  for (const TRoad& R : Roads) {
    SCOPED_TRACE(R.Name);
    // A is made active again before each road, so that B becoming active is the work of that road
    // and not of the one before.
    A->BringMDIToFront();
    ASSERT_EQ(Form->EnfantActif(), A);
    R.Go();
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->EnfantActif(), B) << "without a dialog the road activates the window";
  }
  // The last road left B active. The dialog binds to the document active when it opens, so A must
  // be brought back first.
  A->BringMDIToFront();
  ASSERT_EQ(Form->EnfantActif(), A);
  Item("MenuReglageLum")->trigger();
  auto* Lum = dynamic_cast<TLumForm*>(Form->DialogueForm());
  ASSERT_NE(Lum, nullptr);
  EXPECT_EQ(Lum->Doc(), A->Document()) << "the road hands the dialog the active document";
  EXPECT_EQ(Lum->Host(), static_cast<ICommandHost*>(Form.get())) << "and the window as its host";
  EXPECT_FALSE(B->SubWindow()->isEnabled()) << "the other window's frame is held";
  for (const TRoad& R : Roads) {
    SCOPED_TRACE(R.Name);
    // A is not brought back between the roads here, as none of them may have moved the activation
    // away from it.
    R.Go();
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->EnfantActif(), A);
    EXPECT_EQ(Form->ClientArea->activeSubWindow(), A->SubWindow());
    EXPECT_TRUE(Lum->isVisible());
  }
  Lum->TBN->setValue(Lum->TBN->value() + 40);
  Lum->BApercuClick();
  EXPECT_FALSE(SameBitmaps(*PicA, *Background(A))) << "the preview shows on the dialog's image";
  Lum->BOkClick();
  EXPECT_EQ(Form->EnfantActif(), A);
  // Counted on each document by itself, so that a step landing on B would be seen.
  EXPECT_EQ(A->ListeUndo().Count(), 1);
  EXPECT_FALSE(SameBitmaps(*PicA, *Background(A)));
  EXPECT_EQ(B->ListeUndo().Count(), 0);
  EXPECT_TRUE(SameBitmaps(*PicB, *Background(B))) << "the other image is untouched";
  EXPECT_TRUE(Form->MenuEditionUndo->isEnabled());
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*PicA, *Background(A)));
  // The dialog closed, the other window is free again.
  EXPECT_TRUE(B->SubWindow()->isEnabled());
  B->BringMDIToFront();
  EXPECT_EQ(Form->EnfantActif(), B);
}

// Should another image become the active one all the same while a dialog is open, the
// dialog's passes, its OK and its Cancel still go to the image it was opened on.
TEST_F(DialogCommands, ADialogsPassesGoToItsOwnImageWhateverIsActive) {
  MakeForm();
  TNewImgForm* A = OpenImage(24, 16);
  auto PicA = TestPicture(24, 16, 3);
  Form->LeFond()->Assign(PicA.get());
  TNewImgForm* B = OpenImage(30, 20);
  auto PicB = TestPicture(30, 20, 4);
  Form->LeFond()->Assign(PicB.get());
  auto Background = [](TNewImgForm* D) { return D->Image()->Layers()->GetItem(0)->Bitmap(); };
  // Cancel is tried first because it leaves A with its first pixels and no step; the OK pass then
  // starts from the same state and its count of 1 holds.
  for (bool Ok : {false, true}) {
    SCOPED_TRACE(Ok ? "OK" : "Cancel");
    A->BringMDIToFront();
    Item("MenuReglageLum")->trigger();
    auto* Lum = dynamic_cast<TLumForm*>(Form->DialogueForm());
    ASSERT_NE(Lum, nullptr);
    Lum->TBN->setValue(Lum->TBN->value() + 40);
    // Set straight on the workspace, past the windows and menus, since those roads refuse to
    // change the active image while a dialog is open.
    DocumentWorkspace().SetActive(B->Document());
    Lum->BApercuClick();
    EXPECT_EQ(Form->EnfantActif(), A);
    EXPECT_FALSE(SameBitmaps(*PicA, *Background(A)));
    EXPECT_TRUE(SameBitmaps(*PicB, *Background(B)));
    // The preview has just made A active again, so B has to be forced a second time for the OK or
    // the Cancel to be put to the test.
    DocumentWorkspace().SetActive(B->Document());
    if (Ok)
      Lum->BOkClick();
    else
      qobject_cast<QDialog*>(Form->DialogueForm())->reject();
    EXPECT_EQ(Form->DialogueForm(), nullptr);
    EXPECT_EQ(Form->EnfantActif(), A);
    EXPECT_EQ(A->ListeUndo().Count(), Ok ? 1 : 0);
    EXPECT_EQ(SameBitmaps(*PicA, *Background(A)), !Ok) << "Cancel takes the preview back from the dialog's image";
    EXPECT_EQ(B->ListeUndo().Count(), 0);
    EXPECT_TRUE(SameBitmaps(*PicB, *Background(B)));
  }
}

// --- Fade.

TEST_F(DialogCommands, AReeditedFadeAsksToBeSaved) {
  MakeForm();
  TNewImgForm* D = OpenImage(24, 16);
  auto Pic = TestPicture(24, 16);
  Form->LeFond()->Assign(Pic.get());
  Item("MenuReglageLum")->trigger();
  auto* Lum = dynamic_cast<TLumForm*>(Form->DialogueForm());
  ASSERT_NE(Lum, nullptr);
  Lum->TBN->setValue(Lum->TBN->value() + 60);
  Lum->BOkClick();
  // Brings the Edit menu up to date; the fade's caption and state are read only after it.
  Form->MenuEditionClick();
  QAction* Fade = Item("MenuAttenuer");
  EXPECT_TRUE(Fade->isEnabled());
  // The caption names the step that would be faded, here the brightness one. Once the last step is
  // itself a fade, the name is left out, as checked further down.
  EXPECT_EQ(Fade->text(), QStringLiteral("Atténuer Luminosité..."));
  Fade->trigger();
  auto* Att = dynamic_cast<TAttenuerForm*>(Form->DialogueForm());
  ASSERT_NE(Att, nullptr);
  Att->TBN->setValue(50);
  Att->BApercuClick();
  Att->BOkClick();
  EXPECT_EQ(Steps(), 2);
  // Clears the changed mark as a save would, with the two steps still in the list.
  D->ResetModified();
  EXPECT_FALSE(D->Modified());
  // The fade edited again stays one step, yet the image differs from the saved one.
  Form->MenuEditionClick();
  EXPECT_EQ(Fade->text(), QStringLiteral("Atténuer..."));
  Fade->trigger();
  Att = dynamic_cast<TAttenuerForm*>(Form->DialogueForm());
  ASSERT_NE(Att, nullptr);
  // The dialog opens on the strength the fade was given before, which shows that it edits that
  // fade and does not start a new one.
  EXPECT_EQ(Att->TBN->value(), 50);
  Att->TBN->setValue(20);
  Att->BApercuClick();
  Att->BOkClick();
  EXPECT_EQ(Steps(), 2);
  EXPECT_TRUE(D->Modified());
}

// --- Text.

TTextForm* OpenText(TMainForm* F, QAction* Item) {
  Item->trigger();
  // Null when no dialog is registered or when it is of another type, so callers check the result
  // before using it.
  return dynamic_cast<TTextForm*>(F->DialogueForm());
}

TEST_F(DialogCommands, TextGoesInTheMiddleOfTheVisiblePart) {
  MakeForm();
  Form->resize(700, 500);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  TNewImgForm* D = OpenImage(1600, 1600);
  D->View->SetZoom(1);
  QTest::qWait(10);
  const TRect Visible = D->View->ClientToBmp(D->View->ImgVisibleRect());
  // Were the whole image in view, its middle and the middle of the visible part would be the same
  // point and the test would tell nothing.
  ASSERT_LT(Visible.Width(), 1000) << "only a part of the image is on screen";
  TTextForm* T = OpenText(Form.get(), Item("MenuTexte"));
  ASSERT_NE(T, nullptr);
  EXPECT_TRUE(T->Nouveau);
  // With no selection made, the dialog keeps the whole image as its earlier selection rectangle.
  EXPECT_EQ(T->OldSel, TRect(0, 0, 1600, 1600));
  T->Memo->setPlainText(QStringLiteral("Bonjour"));
  T->BOkClick();
  ASSERT_EQ(Form->Image()->Layers()->Count(), 2);
  const TLayerItem* L = Layer(1);
  const int CX = L->Pos.X + L->Bitmap()->Width() / 2, CY = L->Pos.Y + L->Bitmap()->Height() / 2;
  // Halving whole numbers drops the odd pixel, for the text's size as for the visible part, hence
  // the margin of 2.
  EXPECT_NEAR(CX, (Visible.Left + Visible.Right) / 2, 2);
  EXPECT_NEAR(CY, (Visible.Top + Visible.Bottom) / 2, 2);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(DialogCommands, ReeditingATextMergesIntoItsStep) {
  MakeForm();
  TNewImgForm* D = OpenImage(200, 100);
  TTextForm* T = OpenText(Form.get(), Item("BtnText"));
  ASSERT_NE(T, nullptr);
  T->Memo->setPlainText(QStringLiteral("abc"));
  T->BOkClick();
  ASSERT_EQ(Steps(), 1);
  ASSERT_EQ(Form->Image()->LayerIndex(), 1);
  // The layer options command on a text layer: the same dialog edits it.
  for (int Size : {20, 30, 40}) {
    // Set before the dialog is shown, so that it takes up the current text layer instead of
    // preparing a new one; the check below confirms that it holds that layer's data.
    T->Nouveau = false;
    T->show();
    ASSERT_EQ(T->TextData(), Layer(1)->Data());
    T->SETaille->SetValue(Size);
    T->BOkClick();
    EXPECT_EQ(static_cast<TTextData*>(Layer(1)->Data())->TextSize, Size);
  }
  // The first step is the one that made the text; sizes 20, 30 and 40 share the second.
  EXPECT_EQ(Steps(), 2) << "one step for the three edits";
  D->ResetModified();
  T->Nouveau = false;
  T->show();
  T->SETaille->SetValue(50);
  T->BOkClick();
  EXPECT_EQ(Steps(), 2);
  EXPECT_TRUE(D->Modified()) << "the merged edit still asks to be saved";
  Form->MenuEditionUndo->trigger();
  // The edit to 50 joined the same step as the other three, so one undo takes back all four and
  // returns to 12, the size the dialog had when the text was made.
  EXPECT_EQ(static_cast<TTextData*>(Layer(1)->Data())->TextSize, 12) << "back to the text before the edits";
}

TEST_F(DialogCommands, TextBecomesASelectionWithoutALayer) {
  MakeForm();
  TNewImgForm* D = OpenImage(300, 200);
  TTextForm* T = OpenText(Form.get(), Item("MenuTexte"));
  ASSERT_NE(T, nullptr);
  ASSERT_NE(T->BSel, nullptr);
  EXPECT_EQ(T->BSel->text(), QStringLiteral("Transformer en sélection"));
  // Upright strokes with gaps between them, so that a line across the middle meets both letters
  // and background.
  T->Memo->setPlainText(QStringLiteral("IIII"));
  T->SETaille->SetValue(40);
  T->BSelClick();
  EXPECT_FALSE(T->isVisible());
  EXPECT_EQ(Form->Image()->Layers()->Count(), 1) << "no layer";
  // Making a selection leaves no step, though the dialog was opened by the same command as a text
  // that becomes a layer.
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(D->SelVisible());
  EXPECT_EQ(D->SelShape(), TMyShape::ssBitmap);
  const TRect R = D->SelRect();
  EXPECT_GT(R.Width(), 4);
  EXPECT_GT(R.Height(), 10);
  EXPECT_TRUE(R.Left >= 0 && R.Top >= 0 && R.Right <= 300 && R.Bottom <= 200);
  // The gaps between the letters are outside the shape.
  auto M = Form->WholeLayerSelectionMask(false, 0);
  ASSERT_TRUE(M);
  int Inside = 0, Outside = 0;
  const int Y = (R.Top + R.Bottom) / 2;
  // The mask has three bytes a pixel, so X * 3 is the first byte of pixel X; 0 there counts as
  // inside the selection. The choice picks one of the two counters, and the ++ after the brackets
  // raises that one.
  for (int X = R.Left; X < R.Right; ++X) (M->ScanLine(Y)[X * 3] == 0 ? Inside : Outside)++;
  EXPECT_GT(Inside, 0);
  EXPECT_GT(Outside, 0);
}

// --- Edit and Window commands.

TEST_F(DialogCommands, PurgeHistoryEmptiesEveryListAndKeepsTheSaveQuestion) {
  MakeForm();
  TNewImgForm* A = OpenImage(24, 16);
  // Goes to the active document, so preparing a step right after each image is opened gives A and
  // B one step each.
  Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Un"));
  TNewImgForm* B = OpenImage(24, 16);
  Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Deux"));
  Form->MenuEditionClick();
  EXPECT_TRUE(Item("MenuPurgerHistorique")->isEnabled());
  Item("MenuPurgerHistorique")->trigger();
  EXPECT_EQ(A->ListeUndo().Count(), 0);
  EXPECT_EQ(B->ListeUndo().Count(), 0);
  // The changed mark does not hang on the list: with no step left to undo, the image still counts
  // as modified.
  EXPECT_TRUE(A->Modified());
  EXPECT_FALSE(Form->MenuEditionUndo->isEnabled());
}

TEST_F(DialogCommands, ClearEmptiesTheSelectionAndUndoes) {
  MakeForm();
  TNewImgForm* D = OpenImage(24, 16);
  auto Pic = TestPicture(24, 16);
  Form->LeFond()->Assign(Pic.get());
  D->Sel->SetBmpSelRect(TRect(2, 3, 10, 9));
  D->Sel->setVisible(true);
  Form->MenuEditionClick();
  ASSERT_TRUE(Item("MenuEditionEffacer")->isEnabled());
  Item("MenuEditionEffacer")->trigger();
  // (5, 5) lies inside the selected rectangle and turns white; (0, 0), checked next, lies outside
  // and must keep its colour.
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 5, 5), clWhite);
  EXPECT_EQ(GetBitmapPixel(*Form->LeFond(), 0, 0), GetBitmapPixel(*Pic, 0, 0));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

// --- Selection commands.

TEST_F(DialogCommands, SelectAllShowHideAndInvert) {
  MakeForm();
  TNewImgForm* D = OpenImage(120, 80);
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuSelInverser")->isEnabled()) << "nothing to invert";
  // Show without a selection selects everything.
  Item("MenuSelSelection")->trigger();
  EXPECT_TRUE(D->SelVisible());
  EXPECT_EQ(D->SelRect(), TRect(0, 0, 120, 80));
  Form->UpdateMenuStates();
  EXPECT_EQ(Item("MenuSelSelection")->text(), QStringLiteral("Masquer la sélection"));
  Item("MenuSelSelection")->trigger();
  EXPECT_FALSE(D->SelVisible());
  Item("MenuSelSelection")->trigger();
  EXPECT_TRUE(D->SelVisible()) << "the hidden selection comes back";
  // A rectangle or an ellipse turns its inversion over.
  D->Sel->SetBmpSelRect(TRect(10, 10, 50, 40));
  Item("MenuSelInverser")->trigger();
  EXPECT_TRUE(D->SelInvert());
  Item("MenuSelInverser")->trigger();
  EXPECT_FALSE(D->SelInvert());
  // A traced outline is traced again around its complement.
  TTextForm* T = OpenText(Form.get(), Item("MenuTexte"));
  ASSERT_NE(T, nullptr);
  T->Memo->setPlainText(QStringLiteral("O"));
  T->SETaille->SetValue(30);
  T->BSelClick();
  ASSERT_EQ(D->SelShape(), TMyShape::ssBitmap);
  const TRect Letter = D->SelRect();
  auto Before = Form->WholeLayerSelectionMask(false, 0);
  Item("MenuSelInverser")->trigger();
  EXPECT_EQ(D->SelShape(), TMyShape::ssBitmap);
  // The complement is held in the traced shape itself, unlike for the rectangle above, so the
  // inversion flag stays off.
  EXPECT_FALSE(D->SelInvert());
  EXPECT_EQ(D->SelRect(), TRect(0, 0, 120, 80)) << "the complement reaches the image border";
  auto After = Form->WholeLayerSelectionMask(false, 0);
  const int CY = (Letter.Top + Letter.Bottom) / 2;
  EXPECT_NE(Before->ScanLine(2)[2 * 3], After->ScanLine(2)[2 * 3]) << "a corner changes side";
  // Left * 3 + 3 is the first byte of the pixel just right of the letter's left edge: with Left at
  // 50 it is byte 153, pixel 51. At mid-height that falls on the stroke of the O, so a point of
  // the letter changes side as well as the corner.
  EXPECT_NE(Before->ScanLine(CY)[Letter.Left * 3 + 3], After->ScanLine(CY)[Letter.Left * 3 + 3]);
}

TEST_F(DialogCommands, WindowMenuArrangesTheWindowsAndShowsItsSeparatorWithThem) {
  MakeForm();
  Form->resize(900, 700);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  // Looked up by object name among the menu's children, as a separator has no caption to find it
  // by.
  auto* ImgSep = Form->MenuFenetre->findChild<QAction*>(QStringLiteral("ImgSep"));
  ASSERT_NE(ImgSep, nullptr);
  Form->UpdateMenuStates();
  EXPECT_FALSE(ImgSep->isVisible());
  EXPECT_FALSE(Item("MenuFenetreCascade")->isEnabled());
  TNewImgForm* A = OpenImage(50, 40);
  TNewImgForm* B = OpenImage(60, 30);
  Form->UpdateMenuStates();
  EXPECT_TRUE(ImgSep->isVisible());
  EXPECT_TRUE(Item("MenuFenetreCascade")->isEnabled());
  for (const char* Tiling : {"MenuFenetreMosaiqueH", "MenuFenetreMosaiqueV"}) {
    Item(Tiling)->trigger();
    const QRect RA = A->SubWindow()->geometry(), RB = B->SubWindow()->geometry();
    EXPECT_FALSE(RA.intersects(RB)) << Tiling << ": tiled windows do not overlap";
    // "MenuFenetreMosaique" is 19 characters long, so index 19 is the last letter, H or V. An item
    // with another stem would need another test here.
    if (Tiling[19] == 'H')
      EXPECT_EQ(RA.width(), RB.width()) << "one above the other";
    else
      EXPECT_EQ(RA.height(), RB.height()) << "side by side";
    // Tiling sets this flag on the image window, and the cascade below must clear it again.
    EXPECT_TRUE(A->LockWinRect);
  }
  Item("MenuFenetreCascade")->trigger();
  EXPECT_TRUE(A->SubWindow()->geometry().intersects(B->SubWindow()->geometry())) << "cascaded windows overlap";
  EXPECT_FALSE(A->LockWinRect);
}

// The position shown in the status bar stays while the mouse moves over the image, and
// goes when it moves elsewhere in the program.
TEST_F(DialogCommands, PositionStaysOverTheImageOnly) {
  MakeForm();
  Form->resize(800, 600);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  TNewImgForm* D = OpenImage(200, 150);
  QTest::qWait(10);
  QWidget* Port = D->View->viewport();
  QCursor::setPos(Port->mapToGlobal(QPoint(20, 20)));
  // Some platforms ignore setPos. The cursor's real place is read back, and the test is skipped
  // where it did not move, since the checks below depend on it.
  if (!Port->rect().contains(Port->mapFromGlobal(QCursor::pos()))) GTEST_SKIP() << "the platform cannot place the cursor";
  Form->ChangerPosition(TPoint(12, 34));
  const QString Shown = Form->StatusPanels[2]->Text();
  // Were the text empty from the start, the last check would pass without anything having been
  // cleared.
  ASSERT_FALSE(Shown.isEmpty());
  // Called directly in place of a real mouse event; the outcome depends on where the cursor stands
  // at that moment, so setPos has to come before each call.
  Form->AppMouseMove();
  EXPECT_EQ(Form->StatusPanels[2]->Text(), Shown);
  QCursor::setPos(Form->StatusBar->mapToGlobal(QPoint(5, 5)));
  Form->AppMouseMove();
  EXPECT_TRUE(Form->StatusPanels[2]->Text().isEmpty());
}

}  // namespace
