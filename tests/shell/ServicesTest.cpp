// The services of the main window: the active document, the gates, the busy state, the
// undo steps commands ask for, the dialog registration and the status bar.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/CanvasUtils.h"
#include "controls/DlgColors.h"
#include "controls/MyMsgDlg.h"
#include "controls/ModalTest.h"
#include "texts/TextStore.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;
using ServicesTest = ShellTest;

// Panel 0 holds the ready, busy or other message, panel 1 the image size and colour mode, panel 2
// the pointer position, and panel 3 the file name, the selection or the layer bounds.
QString Panel(TMainForm* F, int I) { return F->StatusPanels[I]->Text(); }

// Without a document each accessor answers with a neutral value (false, 0, an empty string,
// nullptr or an empty rectangle), so callers can ask before they know whether an image is open.
TEST_F(ServicesTest, NoImage) {
  TMainForm* F = MakeForm();
  EXPECT_FALSE(F->UneImage());
  EXPECT_EQ(F->NbCouleurs(), 0);
  EXPECT_EQ(F->NomFichier(), QString());
  EXPECT_FALSE(F->Mode16M());
  EXPECT_EQ(F->LeBitmap(), nullptr);
  EXPECT_TRUE(F->LaSelection().IsEmpty());
  // Preparing and cancelling a step must both be harmless without a document: nothing is recorded,
  // so the Undo item stays disabled.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  F->AnnulerFiltre(true);
  EXPECT_FALSE(F->MenuEditionUndo->isEnabled());
}

TEST_F(ServicesTest, ImageModes) {
  TMainForm* F = MakeForm();
  OpenImage(640, 480, 256);
  EXPECT_FALSE(F->Mode16M());
  EXPECT_EQ(Panel(F, 1), QStringLiteral("640x480x256"));
  // A colour count of 0 stands for true colour. NoImage gets the same 0 from NbCouleurs while
  // Mode16M is false there, so Mode16M cannot be replaced by a bare test of the count for 0.
  F->SetNbCouleurs(0);
  EXPECT_TRUE(F->Mode16M());
  F->AfficherInfos();
  EXPECT_EQ(Panel(F, 1), QStringLiteral("640x480x16M"));
  EXPECT_EQ(Panel(F, 3), QStringLiteral("/images/photo.png"));

  TLayerItem* Bkg = F->Image()->Layers()->GetItem(0);
  Bkg->Visible = false;
  // The argument decides whether a hidden background counts as transparency. With true it does;
  // with false the image needs a real mask, which this background does not have yet.
  EXPECT_TRUE(F->ModeRGBA(true)) << "a hidden background counts with the check";
  EXPECT_FALSE(F->ModeRGBA(false));
  F->AfficherInfos();
  EXPECT_EQ(Panel(F, 1), QStringLiteral("640x480 (Alpha)"));
  Bkg->Visible = true;
  // Visible again, the background now owns a mask, and that alone makes ModeRGBA(false) true.
  Bkg->CheckCreateMask(false);
  EXPECT_TRUE(F->ModeRGBA(false));
  EXPECT_TRUE(F->HasAlpha());
  EXPECT_TRUE(F->DessinerSurAlpha());
  // Drawing on alpha needs both the mask and this setting; the mask is still there when the answer
  // turns false.
  MainSettings.AlphaDraw = false;
  EXPECT_FALSE(F->DessinerSurAlpha());
}

// The window's answers are the active document's own: they follow the window brought to
// the front, and changing one through the window changes that document alone.
TEST_F(ServicesTest, TheWindowAnswersForTheActiveDocument) {
  TMainForm* F = MakeForm();
  // B is opened last, so the first case really has to switch windows. Coming back to A in the
  // third case shows that the pass over B left nothing behind in the window's answers.
  TNewImgForm* A = OpenImage(200, 100, 256);
  TNewImgForm* B = OpenImage(60, 40);
  struct Case {
    TNewImgForm* W;
    TNewImgForm* Other;
    int Width, Height;
    bool TrueColour;
  } Cases[] = {{A, B, 200, 100, false}, {B, A, 60, 40, true}, {A, B, 200, 100, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Width);
    C.W->BringMDIToFront();
    // Lets pending activation events be handled before the active child is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(F->EnfantActif(), C.W);
    TDocument* D = C.W->Document();
    ASSERT_NE(F->LeFond(), nullptr);
    EXPECT_EQ(F->LeFond()->Width(), C.Width);
    EXPECT_EQ(F->LeFond(), D->Background());
    EXPECT_EQ(F->LeBitmap(), D->Bitmap());
    EXPECT_EQ(F->ListeUndo(), &D->UndoList());
    EXPECT_EQ(F->Mode16M(), C.TrueColour);
    EXPECT_EQ(F->NbCouleurs(), D->ColorCount());
    // A filter's snapshot is the document's, of its size.
    F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
    // The snapshot exists as soon as the step is prepared, before a filter has touched any pixel.
    ASSERT_NE(F->BmpUndo(), nullptr);
    EXPECT_EQ(F->BmpUndo(), D->BmpUndo());
    EXPECT_EQ(F->BmpUndo()->Width(), C.Width);
    // Cancels the prepared filter before the rest of the pass goes on.
    F->AnnulerFiltre(false);
    // The colour count written through the window is the active document's alone.
    const int OtherCount = C.Other->Document()->ColorCount();
    // Kept so that the count can be put back below. B would otherwise stay at 16 colours, and the
    // passes would no longer start from the documents as they were opened.
    const int Was = F->NbCouleurs();
    F->SetNbCouleurs(16);
    EXPECT_EQ(D->ColorCount(), 16);
    // 16 is a palette count, so even B, which was opened in true colour, leaves that mode.
    EXPECT_FALSE(F->Mode16M());
    EXPECT_EQ(C.Other->Document()->ColorCount(), OtherCount);
    F->SetNbCouleurs(Was);
    // The selection shown on the window is the one the document works inside.
    C.W->Sel->setVisible(true);
    C.W->Sel->SetBmpSelRect(TRect(5, 6, 25, 30));
    // The only layer starts at the image's origin, so image and layer coordinates are the same
    // here; SelectionRectangleAndStatus covers a layer that is offset.
    EXPECT_EQ(F->LaSelection(), TRect(5, 6, 25, 30));
    EXPECT_EQ(D->WorkRect(), F->LaSelection());
    C.W->Sel->setVisible(false);
    // With the selection hidden, the work area falls back to the whole layer, which here is the
    // whole image.
    EXPECT_EQ(F->LaSelection(), TRect(0, 0, C.Width, C.Height));
  }
}

TEST_F(ServicesTest, SelectionRectangleAndStatus) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(200, 100);
  auto L = SolidBitmap(50, 40, clRed);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(30, 10), 100, QStringLiteral("#1"));
  // Without a visible selection the answer is the current layer's own rectangle, starting at 0,0
  // although the layer lies at 30,10 in the image.
  EXPECT_EQ(F->LaSelection(), TRect(0, 0, 50, 40));
  D->Sel->setVisible(true);
  D->Sel->SetBmpSelRect(TRect(10, 20, 110, 70));
  // The selection is turned into layer coordinates by taking off the layer's position: 10-30=-20,
  // 20-10=10, 110-30=80, 70-10=60. It is not clipped to the 50x40 layer, so negative and oversized
  // values must be expected by callers.
  EXPECT_EQ(F->LaSelection(), TRect(-20, 10, 80, 60));
  F->AfficherInfos();
  // The panel keeps image coordinates, unlike LaSelection, and shows the last pixel inside: 110
  // and 70 become 109 and 69. The ratio is 100/50.
  EXPECT_EQ(Panel(F, 3), QStringLiteral("10:20 => 109:69 (L=100  H=50  L/H=2.000)"));
  F->AfficherInfosSelection(TRect(10, 20, 10, 70));
  // An empty width puts the shown right edge at 9, one below the left edge, and the ratio becomes
  // a question mark although the height is 50.
  EXPECT_EQ(Panel(F, 3), QStringLiteral("10:20 => 9:69 (L=0  H=50  L/H=?)"));
  D->Sel->SetInvert(true);
  // An inverted selection may touch pixels anywhere outside the rectangle, so the work area is the
  // whole 200x100 image in layer coordinates: 0-30, 0-10, 200-30, 100-10.
  EXPECT_EQ(F->LaSelection(), TRect(-30, -10, 170, 90));
  EXPECT_FALSE(F->PlainSelection());

  // The layer tool shows the layer's bounds.
  D->Sel->setVisible(false);
  FakeParts.LayerToolSelected = [] { return true; };
  F->AfficherInfos();
  // The layer's bounds in the image, again with the last pixel shown: 30+50-1=79 and 10+40-1=49.
  EXPECT_EQ(Panel(F, 3), QStringLiteral("30:10 => 79:49 (L=50  H=40)"));
  F->ChangerPosition(TPoint(5, 7));
  EXPECT_EQ(Panel(F, 2), QStringLiteral("X:Y = 5:7"));
  F->DebutDialogueEx();
  EXPECT_EQ(Panel(F, 2), QString()) << "a nested dialog clears the position";
  // Closes the nesting opened by DebutDialogueEx; the two calls go in pairs.
  F->FinDialogueEx();
}

TEST_F(ServicesTest, ActionPossible) {
  TMainForm* F = MakeForm();
  bool Drawing = false;
  // The lambda reads the local by reference, so the test can start and stop the drawing by
  // changing Drawing.
  FakeParts.SelectionDrawing = [&] { return Drawing; };
  OpenImage(10, 10);
  QAction Item(QStringLiteral("&Flou"));
  QDialog Effect, Batch;
  EXPECT_TRUE(F->ActionPossible(&Item));

  Drawing = true;
  EXPECT_FALSE(F->ActionPossible(&Item)) << "refused with a beep while a selection is drawn";
  // Drawing a selection blocks zoom too, which makes it stricter than an open effect dialog or a
  // path being edited.
  EXPECT_FALSE(F->ActionPossible(F->BtnZoomPlus));
  EXPECT_TRUE(F->DisableMenu());
  Drawing = false;

  F->SetDialogueForm(&Effect);
  EXPECT_FALSE(F->ActionPossible(&Item));
  EXPECT_TRUE(F->ActionPossible(F->BtnZoomPlus)) << "zoom works under an effect dialog";
  // The keyboard check follows the registered dialog: refused while it is open, allowed again once
  // it is cleared.
  EXPECT_FALSE(F->CheckActionKey());
  F->SetDialogueForm(nullptr);
  EXPECT_TRUE(F->CheckActionKey());

  // While a path is edited, its control takes input only without a dialog.
  std::vector<bool> PathInput;
  FakeParts.EnablePathControl = [&](bool Enabled) { PathInput.push_back(Enabled); };
  // The mode has to be set before the dialog is registered, because the path control is only told
  // about dialogs while a path is edited. Registering then sends false and clearing sends true, in
  // that order.
  F->FVerticesMode = 2;
  F->SetDialogueForm(&Effect);
  F->SetDialogueForm(nullptr);
  F->FVerticesMode = 0;
  EXPECT_EQ(PathInput, (std::vector<bool>{false, true}));

  // The batch window is stricter than an effect dialog: it blocks the zoom buttons as well, and it
  // counts as one running dialog until PreparerModule(nullptr) ends it.
  F->PreparerModule(&Batch);
  EXPECT_FALSE(F->ActionPossible(F->BtnZoom100)) << "the batch window makes the zoom box read-only";
  EXPECT_TRUE(F->EdiZoom->lineEdit()->isReadOnly());
  EXPECT_EQ(F->DialogueEnCours(), 1);
  F->PreparerModule(nullptr);
  EXPECT_FALSE(F->EdiZoom->lineEdit()->isReadOnly());
  EXPECT_EQ(F->DialogueEnCours(), 0);

  // A path being edited: the path warning, and nothing runs.
  F->FVerticesMode = 2;
  QString Message;
  // ActionPossible opens a message box and waits for it, so the call runs under RunModal. The
  // second function receives the box, copies its text and closes it; without the close the call
  // would not return.
  const bool Possible = RunModal<bool>([&] { return F->ActionPossible(&Item); },
                                       [&](QWidget* Box) {
                                         // The warning is found by a word of its text, so the
                                         // check does not depend on the box's layout or on its
                                         // other labels.
                                         for (QLabel* L : Box->findChildren<QLabel*>())
                                           if (L->text().contains(QStringLiteral("Tracé"))) Message = L->text();
                                         Box->close();
                                       });
  EXPECT_FALSE(Possible);
  EXPECT_FALSE(Message.isEmpty());
  EXPECT_TRUE(F->ActionPossible(F->BtnZoomAuto)) << "zoom works while a deformation or path is edited";
}

TEST_F(ServicesTest, BusyStateAndProgress) {
  TMainForm* F = MakeForm();
  F->DebutAction();
  // Without a text of its own, DebutAction shows this general busy text and puts up the wait
  // cursor.
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Traitement en cours..."));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // The first argument is the stage: 0 starts the progress, 1 sets the position and 2 ends it.
  // Only between start and end is the panel drawn as a bar.
  F->ProgressStatus(0, 100);
  F->ProgressStatus(1, 40);
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Traitement en cours : 40%"));
  EXPECT_TRUE(F->StatusPanels[0]->OwnerDraw());
  EXPECT_EQ(F->StatusPanels[0]->Percent(), 40);
  F->ProgressStatus(2, 0);
  // Ending the progress is not ending the action: the busy text comes back and stays until
  // FinAction.
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Traitement en cours..."));
  EXPECT_FALSE(F->StatusPanels[0]->OwnerDraw());

  // An abort left set would carry over into the next action, so FinAction has to clear the flag
  // along with the cursor and the text.
  Progress::State.Aborted = true;
  F->FinAction();
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Prêt"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Progress::State.Aborted);

  // A busy text with a colon keeps the part before it; from "ready" the busy text.
  F->DebutAction(QStringLiteral("enregistrement : photo.png"), false);
  // The second argument, false, asks for the busy text without the wait cursor.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  F->ProgressStatus(0, 100);
  F->ProgressStatus(1, 5);
  // The file name after the colon gives way to the percentage, and the first letter is raised:
  // "enregistrement : photo.png" becomes "Enregistrement : 5%".
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Enregistrement : 5%"));
  F->ProgressStatus(2, 0);
  F->FinAction();
  // Progress may also run with no action begun. The ready text would make no sense before a
  // percentage, so the general busy text takes its place.
  F->ProgressStatus(0, 100);
  F->ProgressStatus(1, 99);
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Traitement en cours : 99%"));
  F->ProgressStatus(2, 0);
  // The end of the progress restores what was shown before it, here the ready text and not the
  // busy one.
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Prêt"));

  // The slideshow leaves the cursor alone.
  FakeParts.SlideshowRunning = [] { return true; };
  F->DebutAction();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  F->FinAction();
}

TEST_F(ServicesTest, ProgressBarColour) {
  // TColor keeps red in its lowest byte, so 0x0099FF is red 255, green 153, blue 0. The bar is an
  // even mix of that orange and the panel colour, and so follows the theme.
  EXPECT_EQ(TStatusPanel::ProgressColor(), MixColors(ColorToRGB(UIPanelColor), TColor(0x0099FF), 0.5));
  const TColor C = TStatusPanel::ProgressColor();
  EXPECT_GT(GetRValue(C), GetBValue(C)) << "leans toward orange";
}

// A message longer than the panel's 32 letters widens the panel so that it shows whole,
// in both languages; a short one gives the panel its width back.
TEST_F(ServicesTest, TheMessagePanelShowsLongTextsWhole) {
  TMainForm* F = MakeShownForm();
  OpenImage(30, 20);
  TStatusPanel* P = F->StatusPanels[0];
  // The panel's resting width is computed from 32 characters; the cases below compare with it.
  const int Base = F->StatusPanelWidth(32);
  ASSERT_EQ(P->BaseWidth(), Base);
  // Short texts follow long ones on purpose: a panel that only grew would fail at the ready text
  // and at the empty string.
  struct Case {
    QString Text;
    bool Wider;
  } Cases[] = {
      {GetTrStaLayerHidden, true},
      {QStringLiteral("The current layer is hidden: Adjust and Filter work only on a visible layer"), true},
      {GetTrStaReady, false},
      {QStringLiteral("Le calque courant est masqué : Réglage et Filtre ne s'appliquent qu'à un calque visible"), true},
      {QString(), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    P->SetText(C.Text);
    // Only the room inside the frame counts, less 4 pixels, so a panel exactly as wide as its text
    // would still fail.
    const int Room = P->contentsRect().width() - 4;
    EXPECT_GE(Room, P->fontMetrics().horizontalAdvance(C.Text)) << "the text is cut";
    if (C.Wider) {
      EXPECT_GT(P->width(), Base);
    } else {
      EXPECT_EQ(P->width(), Base);
    }
  }
  // The main window's road: the reason shown at rest while the current layer is hidden.
  F->SetStatusMessage(GetTrStaLayerHidden);
  ASSERT_EQ(P->Text(), GetTrStaLayerHidden);
  EXPECT_GE(P->contentsRect().width() - 4, P->fontMetrics().horizontalAdvance(GetTrStaLayerHidden));
  F->hide();
}

TEST_F(ServicesTest, ClosingTheLastImageLeavesTheReadyState) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(30, 20);
  // A leftover message that closing the last image has to replace with the ready text.
  F->SetStatusMessage(QStringLiteral("quelque chose"));
  EXPECT_TRUE(F->FermerImage(D, true));
  EXPECT_FALSE(F->UneImage());
  EXPECT_EQ(Panel(F, 0), QStringLiteral("Prêt"));
  EXPECT_EQ(Panel(F, 1), QString());
  // The pointer is no longer among the open documents, so the second call must answer false.
  EXPECT_FALSE(F->FermerImage(D, true)) << "an unknown document is not closed twice";
}

TEST_F(ServicesTest, UndoStepsOfAFilter) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  // A separate copy of the pixels, since LeBitmap gives the live bitmap that the test paints on
  // below.
  const auto Before = Copy(*F->LeBitmap());

  // A layer without alpha: a filter on bitmap and mask stores the bitmap only.
  F->PreparerUndo(TModifInfo::miFiltreBM, QStringLiteral("Flou [Ctrl+B]"));
  // The layer has no mask, so the request for bitmap and mask is narrowed: the step is of the
  // bitmap type, its flag 2 reads miFiltre instead of miFiltreBM, and the mask snapshot stays
  // empty.
  auto* Step = dynamic_cast<TUndoLayerItem*>(D->ListeUndo().CurrentUndo());
  ASSERT_NE(Step, nullptr);
  EXPECT_EQ(Step->UndoType(), TUndoType::utBitmap);
  EXPECT_EQ(Step->GetFlag(2), int(TModifInfo::miFiltre));
  EXPECT_EQ(Step->Caption(), QStringLiteral("Flou")) << "the shortcut in brackets is dropped";
  EXPECT_TRUE(SameBitmaps(*Before, *F->BmpUndo()));
  EXPECT_TRUE(F->MaskUndo()->Empty());
  EXPECT_TRUE(F->MenuEditionUndo->isEnabled());
  EXPECT_TRUE(D->Modified());

  SetBitmapPixel(*F->LeBitmap(), 3, 3, clRed);
  // RestaureBitmap puts the snapshot's pixels back into the layer and leaves the step in place, so
  // a filter can be tried again from the same start.
  F->RestaureBitmap();
  EXPECT_TRUE(SameBitmaps(*Before, *F->LeBitmap()));

  SetBitmapPixel(*F->LeBitmap(), 3, 3, clRed);
  QAction Item(QStringLiteral("&Flou..."));
  // Records the filter as the one to repeat and ends the change, which empties the snapshot. The
  // menu title loses its ampersand and its dots: "&Flou..." gives "Flou".
  F->DernierFiltre(TMainServices::TitreMenu(&Item), &Item, [](QObject*) {}, 0);
  EXPECT_EQ(F->MenuEditionRepeter->text(), QStringLiteral("Répéter Flou"));
  EXPECT_TRUE(F->BmpUndo()->Empty()) << "the change is complete";
  // The snapshot is already empty, so the old pixels cannot come from BmpUndo. Cancelling also
  // removes the step and forgets the filter to repeat.
  F->AnnulerFiltre(true);
  EXPECT_TRUE(SameBitmaps(*Before, *F->LeBitmap()));
  EXPECT_EQ(D->ListeUndo().Count(), 0);
  EXPECT_FALSE(LastFilter.Event);
  EXPECT_FALSE(F->MenuEditionUndo->isEnabled());
}

TEST_F(ServicesTest, UndoKindsAndTheirSnapshots) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  auto L = SolidBitmap(6, 4, clBlue);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#1"));
  // Gives the layer a mask; without one miFiltreBM would be narrowed to a bitmap step, as in
  // UndoStepsOfAFilter.
  D->Image()->CurrentLayer()->CheckCreateMask(false);
  // Bmp and Mask tell which snapshots must be filled. For miFiltreMask the mask is the thing being
  // filtered, so it goes into BmpUndo and MaskUndo stays empty. miLayerAll records its step
  // without filling either snapshot.
  struct Case {
    TModifInfo Kind;
    TUndoType Type;
    int Layer;
    bool Bmp, Mask;
  } Cases[] = {
      {TModifInfo::miFiltreBM, TUndoType::utAll, 1, true, true},     {TModifInfo::miFiltreMask, TUndoType::utMask, 1, true, false},
      {TModifInfo::miDrawBM, TUndoType::utAll, 1, true, true},       {TModifInfo::miFiltre, TUndoType::utBitmap, 1, true, false},
      {TModifInfo::miLayerAll, TUndoType::utAll, 1, false, false},   {TModifInfo::miBkgAll, TUndoType::utBitmap, 0, true, false},
  };
  for (const Case& C : Cases) {
    // miBkgAll makes the background current, so the layer is chosen again at the start of each
    // pass.
    D->Image()->SetLayerIndex(1);
    // With this setting on, miDrawBM could grow the layer and record a TUndoExpandLayer step
    // instead of the type in the table.
    MainSettings.AutoExpandLayer = false;
    F->PreparerUndo(C.Kind, QStringLiteral("Pas"));
    auto* Step = dynamic_cast<TUndoLayerItem*>(D->ListeUndo().CurrentUndo());
    ASSERT_NE(Step, nullptr) << int(C.Kind);
    EXPECT_EQ(Step->LayerIndex(), C.Layer) << int(C.Kind);
    if (C.Kind != TModifInfo::miBkgAll) {
      EXPECT_EQ(Step->UndoType(), C.Type) << int(C.Kind);
    }
    EXPECT_EQ(!F->BmpUndo()->Empty(), C.Bmp) << int(C.Kind);
    EXPECT_EQ(!F->MaskUndo()->Empty(), C.Mask) << int(C.Kind);
    EXPECT_EQ(Step->GetFlag(2), int(C.Kind));
    EXPECT_EQ(D->Image()->LayerIndex(), C.Layer);
  }
  // A filter step covers the selection rectangle, in layer coordinates.
  D->Image()->SetLayerIndex(1);
  D->Sel->setVisible(true);
  D->Sel->SetBmpSelRect(TRect(3, 3, 5, 5));
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Pas"));
  // The layer lies at 2,2, so the selection from 3,3 to 5,5 becomes 1,1 to 3,3. The step then
  // covers just that region, not the whole 6x4 layer.
  EXPECT_EQ(static_cast<TUndoBmpItem*>(D->ListeUndo().CurrentUndo())->Region(), TRect(1, 1, 3, 3));
}

TEST_F(ServicesTest, PaintingOnAlphaGrowsTheLayer) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  auto L = SolidBitmap(6, 4, clBlue);
  for (bool Expand : {false, true}) {
    // Each pass adds a fresh 6x4 layer, so the second one does not start from a layer already
    // used.
    D->Image()->AddLayer(L.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#1"));
    D->Image()->CurrentLayer()->CheckCreateMask(false);
    MainSettings.AutoExpandLayer = Expand;
    F->PreparerUndo(TModifInfo::miDrawBM, QStringLiteral("Pinceau"));
    // The class of the step tells whether the layer was grown before painting.
    const bool Grown = dynamic_cast<TUndoExpandLayer*>(D->ListeUndo().CurrentUndo()) != nullptr;
    EXPECT_EQ(Grown, Expand);
    // A grown layer takes the width of the 20 pixel image, so the brush can reach beyond the old 6
    // pixels.
    EXPECT_EQ(F->LeBitmap()->Width(), Expand ? 20 : 6);
    if (Expand) {
      F->AnnulerFiltre(false);
      EXPECT_EQ(F->LeBitmap()->Width(), 6) << "cancelling shrinks the layer back";
    }
  }
}

TEST_F(ServicesTest, DialogRegistration) {
  TMainForm* F = MakeForm();
  // Starts at -1 so that a missing call can be told from a call with false (0) or true (1).
  int Palettes = -1;
  FakeParts.EnablePalettes = [&](bool Enabled) { Palettes = Enabled; };
  QDialog Effect, Pipette;
  F->SetDialogueForm(&Effect);
  EXPECT_EQ(F->DialogueForm(), &Effect);
  EXPECT_EQ(Palettes, 0);
  EXPECT_FALSE(F->HintsEnabled());
  F->SetPipetteForm(&Pipette);
  EXPECT_EQ(F->DialogueForm(), &Pipette) << "the eyedropper dialog replaces the other";
  EXPECT_EQ(F->PipetteForm(), &Pipette);
  // Clearing the eyedropper leaves no dialog registered at all: the effect dialog it replaced does
  // not come back, and palettes and hints are enabled again.
  F->SetPipetteForm(nullptr);
  EXPECT_EQ(F->DialogueForm(), nullptr);
  EXPECT_EQ(Palettes, 1);
  EXPECT_TRUE(F->HintsEnabled());

  // A modal form disables the main window's controls, not itself.
  QDialog Child(F);
  F->SetModalForm(&Child);
  EXPECT_FALSE(F->menuBar()->isEnabled());
  EXPECT_FALSE(F->centralWidget()->isEnabled());
  EXPECT_TRUE(Child.isEnabled());
  EXPECT_EQ(F->DialogueEnCours(), 1);
  // A message box inside it is one more nested dialog.
  int During = 0;
  // The registered form already counts as one dialog, so the box raises the count to 2 and closing
  // it must bring the count back to 1, not 0.
  RunModal<int>([] { return ShowMsgDlg(QStringLiteral("?"), mtInformation, mbOK, QString()); },
                [&](QWidget* Box) {
                  During = F->DialogueEnCours();
                  Box->close();
                });
  EXPECT_EQ(During, 2);
  EXPECT_EQ(F->DialogueEnCours(), 1);
  F->SetModalForm(nullptr);
  EXPECT_TRUE(F->menuBar()->isEnabled());
  EXPECT_EQ(F->DialogueEnCours(), 0);

  // ShowModalForm brackets the form and answers whether it was accepted.
  QDialog Modal;
  int Inside = 0;
  // ShowModalForm does not return until the form closes, so the timer is set beforehand. It fires
  // inside the form's event loop, reads the count there and accepts the form.
  QTimer::singleShot(0, [&] {
    Inside = F->DialogueEnCours();
    Modal.accept();
  });
  EXPECT_TRUE(F->ShowModalForm(&Modal));
  EXPECT_EQ(Inside, 1);
  EXPECT_EQ(F->DialogueEnCours(), 0);
}

TEST_F(ServicesTest, RevertReplacesTheContent) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  // Leaves an undo step, and the next line a visible selection, so that the checks after the
  // revert have something to see removed.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  D->Sel->setVisible(true);
  TMyImageLayered Loaded;
  auto B = SolidBitmap(7, 5, clGreen);
  Loaded.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  // The count comes with the loaded image: the document must take 16 instead of keeping the one it
  // was opened with.
  Loaded.ColorCount = 16;
  F->RetablirImage(&Loaded, QStringLiteral("/images/autre.png"));
  EXPECT_EQ(F->LeFond()->Width(), 7);
  EXPECT_EQ(D->ListeUndo().Count(), 0);
  EXPECT_FALSE(D->SelVisible());
  // The revert is not a change of its own. The document takes the loaded content and name and
  // counts as unmodified.
  EXPECT_FALSE(D->Modified());
  EXPECT_EQ(F->NomFichier(), QStringLiteral("/images/autre.png"));
  EXPECT_EQ(F->NbCouleurs(), 16);
  // The panel is already up to date without a call to AfficherInfos.
  EXPECT_EQ(Panel(F, 1), QStringLiteral("7x5x16"));
}

}  // namespace
