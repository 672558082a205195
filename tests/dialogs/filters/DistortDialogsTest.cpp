// The twirl, trapezoid and lens dialogs on the fake main window: their controls, the
// thumbnail preview, OK giving the engine's pixels in one undo step (inside the selection
// from the Filter menu, on the whole grown layer from the Image and Layer menus), the
// alpha-mask passes, Cancel, Repeat, the stored values, and a last pass that fails.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "commands/DistortCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "controls/ColorEditor.h"
#include "controls/DlgMain.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "dialogs/filters/Lens.h"
#include "dialogs/filters/Spir.h"
#include "dialogs/filters/Trapez.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"

namespace {

using gwtest::SameBitmaps;

// Runs the dialogs against a real layered document and a fake main window, so undo steps, masks
// and layer positions can be read back from the document. Tests usually set the selection or mask
// first, then Open, Slide, click OK and compare with the engine called directly.
class DistortDialogTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TMyImageLayered Doc;
  // Holds a plain pointer to Doc, so Doc is declared before it and TearDown frees this one while
  // Doc is still alive.
  std::unique_ptr<TFailingMainServices> Fake;
  std::unique_ptr<TBitmap> Original;
  QStringList Messages;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // Each test gets its own settings file in a temporary directory, so values stored by one
    // cannot turn up as defaults in another.
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    MainSettings.DialogParams = true;
    Original = gwtest::TestPicture(48, 36);
    Doc.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
    Fake = std::make_unique<TFailingMainServices>(&Doc);
    MsgDlgBeforeShow = [this](QDialog* Box) {
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      // A modal box would block the test. The zero timer fires once the box's event loop is
      // running and closes it, and with Box as context it is dropped if the box goes first. The
      // text was collected beforehand, for the tests that check Messages.
      QTimer::singleShot(0, Box, [Box] { Box->done(mrOk); });
    };
  }
  void TearDown() override {
    // The forms go first, while the main services their context was built from still exist. Their
    // accessors return references that would be left dangling, so they are set to null for
    // CreateFormOnce to build afresh in the next test.
    DestroyOwnedForms();
    TwirlForm() = nullptr;
    TrapezForm() = nullptr;
    LensForm() = nullptr;
    Fake.reset();
    MsgDlgBeforeShow = nullptr;
    ResetLastFilter();
    ResetMainSettings();
    DialogsIniFile.clear();
  }

  TBitmap* Layer() const { return Fake->Document()->Bitmap(); }
  // Answers 0 when no document is open, so callers need not check for one.
  int Steps() const { return Fake->Document() ? Fake->Document()->UndoList().Count() : 0; }

  template <class T>
  T* Open(T*& Form, TDistortOpener Opener = TDistortOpener::doFilter) {
    CreateFormOnce(Form);
    // The opener and the context are set before show, because the dialog prepares its preview from
    // them as it appears. A form that already exists is used again, with its new opener.
    Form->SetOpener(Opener);
    Form->SetContext(FakeDialogContext(*Fake, Form->windowTitle()));
    Form->show();
    return Form;
  }
  // A release of the bar after a move, as the mouse or a key gives it.
  static void Slide(QSlider* Bar, int Value) {
    Bar->setValue(Value);
    // setValue alone is only the move. Shift does not shift a slider's value, but its release
    // reaches the bar as a key release, which is what refreshes the preview.
    QTest::keyClick(Bar, Qt::Key_Shift);
  }
  // The engine's twirl of the original over R, bicubic, with the back colour.
  std::unique_ptr<TBitmap> Twirled(double Angle, const TRect& R, TColor Back = clWhite) const {
    // Starts as a copy because the engine is given R as its limit: pixels outside it must already
    // hold the original. Angle is half the bar's value, so a bar at 12 is checked with 6.
    auto B = gwtest::Copy(*Original);
    SpiralTransform(Original.get(), B.get(), Angle, Back, R, TAntialiasMode::amBicubic, false);
    return B;
  }
};

TEST_F(DistortDialogTest, ControlsCarryTheirNamesRangesAndDefaults) {
  struct TBar {
    QWidget* Form;
    const char* Name;
    int Min, Max, Default;
  };
  // The forms are created but never shown, so the values read below are the built-in defaults and
  // not stored ones.
  CreateFormOnce(TwirlForm());
  CreateFormOnce(TrapezForm());
  CreateFormOnce(LensForm());
  const TBar Bars[] = {{TwirlForm(), "TBN", 1, 49, 8},    {TrapezForm(), "TB1", 10, 200, 100},
                       {TrapezForm(), "TB2", 10, 200, 100}, {LensForm(), "TBN", 1, 20, 5}};
  for (const TBar& B : Bars) {
    auto* S = B.Form->findChild<QSlider*>(QLatin1String(B.Name));
    ASSERT_NE(S, nullptr) << B.Name;
    EXPECT_EQ(S->minimum(), B.Min) << B.Name;
    EXPECT_EQ(S->maximum(), B.Max) << B.Name;
    EXPECT_EQ(S->value(), B.Default) << B.Name;
  }
  const std::pair<QWidget*, const char*> Names[] = {
      {TwirlForm(), "LblPct"},  {TwirlForm(), "RBHoraire"}, {TwirlForm(), "RBAntiHoraire"}, {TwirlForm(), "ColorEdit"},
      {TwirlForm(), "Label1"},  {TwirlForm(), "ImgApercu"}, {TwirlForm(), "BOk"},           {TwirlForm(), "BAnnuler"},
      {TrapezForm(), "Lbl1"},   {TrapezForm(), "Lbl2"},     {TrapezForm(), "RBHorz"},       {TrapezForm(), "RBVert"},
      {TrapezForm(), "Label2"}, {TrapezForm(), "ColorEdit"}, {TrapezForm(), "ImgApercu"},   {LensForm(), "Label2"},
      {LensForm(), "Label1"},   {LensForm(), "ColorEdit"},  {LensForm(), "ImgApercu"}};
  for (const auto& [Form, Name] : Names)
    EXPECT_NE(Form->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
  EXPECT_EQ(TwirlForm()->ImgApercu->size(), QSize(157, 157));
  EXPECT_EQ(TrapezForm()->ImgApercu->size(), QSize(188, 188));
  EXPECT_TRUE(TwirlForm()->RBHoraire->isChecked());
  EXPECT_TRUE(TrapezForm()->RBHorz->isChecked());
  EXPECT_EQ(TwirlForm()->LblPct->text(), QStringLiteral("Quantité : 8"));
  EXPECT_EQ(TrapezForm()->Lbl1->text(), QStringLiteral("Déformation haut : 100%"));
  // Switching the direction renames both bars from top and bottom to left and right and leaves
  // their values at 100.
  TrapezForm()->RBVert->setChecked(true);
  EXPECT_EQ(TrapezForm()->Lbl1->text(), QStringLiteral("Déformation gauche : 100%"));
  EXPECT_EQ(TrapezForm()->Lbl2->text(), QStringLiteral("Déformation droite : 100%"));
}

TEST_F(DistortDialogTest, ThePreviewFollowsTheBarOnItsReleaseAndNeverTouchesTheImage) {
  Open(TwirlForm());
  ASSERT_NE(TwirlForm()->Thumb(), nullptr);
  // The whole 48 x 36 layer is smaller than the preview: the copy keeps its size.
  EXPECT_EQ(TwirlForm()->Thumb()->Width(), 48);
  // Copied because PreviewPicture returns a reference whose content changes with the next refresh.
  const auto First = gwtest::Copy(TwirlForm()->PreviewPicture());
  TBitmap Expected;
  // The bar opens at 8, so the angle is 4. The preview is computed with bilinear sampling, the
  // final pass with bicubic, so the two are not interchangeable in a comparison.
  SpiralTransform(const_cast<TBitmap*>(TwirlForm()->Thumb()), &Expected, 4, clWhite,
                  BitmapRect(TwirlForm()->Thumb()), TAntialiasMode::amBilinear, false);
  EXPECT_TRUE(SameBitmaps(Expected, *First));
  Slide(TwirlForm()->TBN, 30);
  EXPECT_FALSE(SameBitmaps(*First, TwirlForm()->PreviewPicture()));
  SpiralTransform(const_cast<TBitmap*>(TwirlForm()->Thumb()), &Expected, 15, clWhite,
                  BitmapRect(TwirlForm()->Thumb()), TAntialiasMode::amBilinear, false);
  EXPECT_TRUE(SameBitmaps(Expected, TwirlForm()->PreviewPicture()));
  // The radio button refreshes the preview at once, with no release needed, and turns 15 into -15.
  TwirlForm()->RBAntiHoraire->setChecked(true);
  SpiralTransform(const_cast<TBitmap*>(TwirlForm()->Thumb()), &Expected, -15, clWhite,
                  BitmapRect(TwirlForm()->Thumb()), TAntialiasMode::amBilinear, false);
  EXPECT_TRUE(SameBitmaps(Expected, TwirlForm()->PreviewPicture()));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Steps(), 0);
  TwirlForm()->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Steps(), 0);
  // The reduced copy lives only while the dialog is open; closing frees it and leaves a null
  // pointer.
  EXPECT_EQ(TwirlForm()->Thumb(), nullptr);
}

TEST_F(DistortDialogTest, ThePreviewOfAShapedSelectionIsWhiteOutsideTheShape) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(4, 2, 44, 34);
  Open(LensForm());
  ASSERT_NE(LensForm()->MaskSel(), nullptr);
  const TBitmap& P = LensForm()->PreviewPicture();
  // The picture is the selection's rectangle, 44 - 4 = 40 wide and 34 - 2 = 32 high, which puts
  // the corners tested below at columns 0 and 39 and rows 0 and 31.
  ASSERT_EQ(P.Width(), 40);
  // The corners of the rectangle lie outside the inscribed ellipse.
  for (auto [X, Y] : {std::pair{0, 0}, {39, 0}, {0, 31}, {39, 31}})
    EXPECT_EQ(gwtest::PixelAt(P, X, Y), clWhite) << X << "," << Y;
}

TEST_F(DistortDialogTest, OkGivesTheEnginesPixelsInOneStepAndRepeatRunsItAgain) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(5, 3, 41, 31);
  Open(TwirlForm());
  Slide(TwirlForm()->TBN, 12);
  TwirlForm()->BOk->click();
  EXPECT_FALSE(TwirlForm()->isVisible());
  EXPECT_EQ(Steps(), 1);
  // The bitmap-and-mask kind keeps the bitmap alone on a layer without alpha.
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miFiltre);
  EXPECT_TRUE(Fake->Document()->UndoList().CurrentUndo()->NoFade());
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Spirale"));
  auto Expected = Twirled(6, Fake->Selection);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  EXPECT_TRUE(gwtest::SameOutside(*Original, *Layer(), Fake->Selection));
  // Repeat: the same twirl on the twirled picture, a step of its own.
  ASSERT_TRUE(LastFilter.Event);
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Steps(), 2);
  // Takes the first result as both source and starting content, so the expected picture has the
  // second twirl inside the selection and the untouched original around it.
  auto Twice = gwtest::Copy(*Expected);
  SpiralTransform(Expected.get(), Twice.get(), 6, clWhite, Fake->Selection, TAntialiasMode::amBicubic, false);
  EXPECT_TRUE(SameBitmaps(*Twice, *Layer()));
}

TEST_F(DistortDialogTest, InsideAShapedSelectionOnlyTheShapeChanges) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(4, 2, 44, 34);
  Open(TwirlForm());
  TwirlForm()->BOk->click();
  ASSERT_EQ(Steps(), 1);
  const auto Engine = Twirled(4, Fake->Selection);
  // The fake's shape is the ellipse inscribed in the selection rectangle, centred on
  // (24, 18); pixels well inside it take the engine's twirl, those well outside stay.
  const double Rx = 20, Ry = 16;
  int Inside = 0, Outside = 0;
  for (int Y = 0; Y < 36; ++Y)
    for (int X = 0; X < 48; ++X) {
      const double U = (X + 0.5 - 24) / Rx, W = (Y + 0.5 - 18) / Ry;
      // The band from 0.8 to 1.25 is left unchecked, because pixels near the edge may mix both
      // pictures.
      if (U * U + W * W < 0.8) {
        ++Inside;
        ASSERT_EQ(gwtest::PixelAt(*Layer(), X, Y), gwtest::PixelAt(*Engine, X, Y)) << X << "," << Y;
      } else if (U * U + W * W > 1.25 || !PtInRect(Fake->Selection, TPoint(X, Y))) {
        ++Outside;
        ASSERT_EQ(gwtest::PixelAt(*Layer(), X, Y), gwtest::PixelAt(*Original, X, Y)) << X << "," << Y;
      }
    }
  // Keeps the loop from passing on nothing. Inside should be near 0.8 * pi * 20 * 16, about 804,
  // and the pixels beyond the rectangle alone number 1728 - 1280 = 448.
  EXPECT_GT(Inside, 300);
  EXPECT_GT(Outside, 300);
}

TEST_F(DistortDialogTest, OkAndAWindowlessRunGiveTheSameBytes) {
  struct TCase {
    const char* Name;
    bool Alpha;
    TRect Sel;
  };
  const TCase Cases[] = {{"plain", false, TRect()}, {"selection", false, TRect(6, 4, 30, 33)},
                         {"alpha", true, TRect()},   {"alpha selection", true, TRect(10, 2, 46, 20)}};
  for (const TCase& C : Cases) {
    for (int Dialog = 0; Dialog < 3; ++Dialog) {
      SCOPED_TRACE(std::string(C.Name) + " dialog " + std::to_string(Dialog));
      Layer()->Assign(Original.get());
      TLayerItem* Bkg = Doc.Layers()->GetItem(0);
      // White to the left and at the bottom, elsewhere stripes of 0, 0x404040 and 0x808080 that
      // repeat every three columns, so that full, partial and no transparency all go through the
      // passes.
      auto AlphaMask = gwtest::MakeBitmap(48, 36, [](int X, int Y) { return X < 12 || Y > 30 ? clWhite : TColor(0x404040 * (X % 3)); });
      if (C.Alpha) {
        Bkg->CheckCreateMask(false);
        Bkg->Mask()->Assign(AlphaMask.get());
      } else if (Bkg->Mask()) {
        Bkg->Mask()->SetSize(0, 0);
      }
      Fake->SelectionVisible = !C.Sel.IsEmpty();
      Fake->Selection = C.Sel;
      TDistortForm* F = Dialog == 0 ? static_cast<TDistortForm*>(Open(TwirlForm()))
                        : Dialog == 1 ? static_cast<TDistortForm*>(Open(TrapezForm()))
                                      : static_cast<TDistortForm*>(Open(LensForm()));
      // With an alpha mask the freed area becomes transparent, so a background colour has no use
      // and its control is disabled.
      EXPECT_EQ(F->ColorEdit->isEnabled(), !C.Alpha);
      if (Dialog == 0) Slide(TwirlForm()->TBN, 17);
      if (Dialog == 1) Slide(TrapezForm()->TB1, 40);
      if (Dialog == 2) Slide(LensForm()->TBN, 9);
      if (!C.Alpha) F->ColorEdit->SetColor(clRed);
      // Values and record are taken before OK, while the dialog is still open, and are then the
      // sole input of the windowless run.
      const TCommandValues V = F->Values();
      const TCommandRecord& R = F->ActiveRecord();
      F->BOk->click();
      // The same record with the same values on a copy, with no window.
      auto B = gwtest::Copy(*Original);
      auto M = gwtest::Copy(*AlphaMask);
      TBitmapRun Run;
      // An empty selection stands for the whole 48 x 36 layer, as it does for the dialog.
      Run.Rect = C.Sel.IsEmpty() ? TRect(0, 0, 48, 36) : C.Sel;
      ASSERT_TRUE(RunOnBitmap(R, V, B.get(), C.Alpha ? M.get() : nullptr, Run));
      EXPECT_TRUE(SameBitmaps(*B, *Layer()));
      if (C.Alpha) {
        EXPECT_TRUE(SameBitmaps(*M, *Bkg->Mask()));
      }
      // Two unchanged pictures would also be equal, so this makes sure the distortion really did
      // something.
      EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
    }
  }
}

TEST_F(DistortDialogTest, WithAnAlphaMaskTheMaskAndTheColoursAreDistortedApart) {
  TLayerItem* Bkg = Doc.Layers()->GetItem(0);
  Bkg->CheckCreateMask(false);
  // The left half is opaque (black) and the right half transparent (white), with a hard edge in
  // the middle.
  auto AlphaMask = gwtest::MakeBitmap(48, 36, [](int X, int) { return X < 24 ? clBlack : clWhite; });
  Bkg->Mask()->Assign(AlphaMask.get());
  Open(LensForm());
  EXPECT_FALSE(LensForm()->ColorEdit->isEnabled());
  EXPECT_EQ(LensForm()->DialogMode, TMainDialogMode::dmModal);
  LensForm()->BOk->click();
  TBitmap Mask, Colours;
  auto Spread = gwtest::Copy(*Original);
  // Has to come before the lens pass: colours are carried over the edge into the transparent part,
  // so that bicubic sampling there does not pull in hidden pixels.
  SpreadEdgeColors(Spread.get(), AlphaMask.get(), 2, TRect(0, 0, 48, 36));
  // The mask gets a white background, so whatever the lens leaves uncovered turns transparent. The
  // colours below get clNone instead, as the mask decides what shows.
  LensTransform(AlphaMask.get(), &Mask, LensFactor(LensForm()->Values()), clWhite, TRect(0, 0, 48, 36),
                TAntialiasMode::amBilinear);
  LensTransform(Spread.get(), &Colours, LensFactor(LensForm()->Values()), clNone, TRect(0, 0, 48, 36),
                TAntialiasMode::amBicubic);
  // Needs both finished pictures: it clears the colours by the distorted mask, not by the one the
  // layer began with.
  ClearMaskedPixels(&Colours, &Mask);
  EXPECT_TRUE(SameBitmaps(Mask, *Bkg->Mask()));
  EXPECT_TRUE(SameBitmaps(Colours, *Layer()));
  // Outside the lens the layer is transparent and white beneath.
  EXPECT_EQ(gwtest::PixelAt(*Bkg->Mask(), 0, 0), clWhite);
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 0, 0), clWhite);
}

TEST_F(DistortDialogTest, TrapezoidAtOneHundredBothWaysClosesWithoutAStep) {
  Open(TrapezForm());
  // Both bars still stand at 100, so the shape would not change. OK then closes like a cancel,
  // with no undo step and nothing to repeat.
  TrapezForm()->BOk->click();
  EXPECT_FALSE(TrapezForm()->isVisible());
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(DistortDialogTest, TrapezoidAtHalfTheTopShrinksTheTopEdgeCentred) {
  auto Solid = gwtest::SolidBitmap(40, 20, clBlue);
  Layer()->Assign(Solid.get());
  Open(TrapezForm());
  TrapezForm()->ColorEdit->SetColor(clLime);
  // Half of 40 is 20, so the top edge runs from about column 10 to 30: column 8 is freed and
  // column 20 still blue. The bottom bar stays at 100, which keeps column 2 of the last row blue.
  Slide(TrapezForm()->TB1, 50);
  TrapezForm()->BOk->click();
  EXPECT_EQ(Steps(), 1);
  // Top row: a blue run 20 pixels wide in the middle, the freed corners in the colour.
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 0, 0), clLime);
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 39, 0), clLime);
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 20, 0), clBlue);
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 8, 0), clLime);
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 2, 19), clBlue);
  ASSERT_TRUE(LastFilter.Event);
}

TEST_F(DistortDialogTest, FromTheLayerMenuTheTrapezoidWidensTheLayerAndMovesItBack) {
  auto L = gwtest::TestPicture(20, 10, 3);
  Doc.AddLayer(L.get(), nullptr, TPoint(10, 8), 100, QStringLiteral("#1"));
  Doc.SetLayerIndex(1);
  Open(TrapezForm(), TDistortOpener::doLayer);
  // At 200 the 20 pixel top edge becomes 40 wide. The 20 new columns are shared between both
  // sides, so the layer moves from x = 10 to 0 and its centre stays where it was.
  Slide(TrapezForm()->TB1, 200);
  const TCommandValues V = TrapezForm()->Values();
  TrapezForm()->BOk->click();
  TLayerItem* Item = Doc.Layers()->GetItem(1);
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miLayerAll);
  EXPECT_EQ(Item->Bitmap()->Width(), 40);
  EXPECT_EQ(Item->Bitmap()->Height(), 10);
  EXPECT_EQ(Item->Pos, TPoint(0, 8));
  EXPECT_TRUE(SameBitmaps(*Original, *Doc.Layers()->GetItem(0)->Bitmap()));
  // The trapezoid of a whole layer is not offered again.
  EXPECT_FALSE(LastFilter.Event);
  // The same on a copy of the image with no window.
  TMyImageLayered Copy;
  Copy.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
  Copy.AddLayer(L.get(), nullptr, TPoint(10, 8), 100, QStringLiteral("#1"));
  Copy.SetLayerIndex(1);
  // The windowless path must give the same pixels and the same position, because the move is part
  // of the result.
  ASSERT_TRUE(RunOnLayer(TrapezeLayerCommand, V, Copy));
  EXPECT_TRUE(SameBitmaps(*Copy.Layers()->GetItem(1)->Bitmap(), *Item->Bitmap()));
  EXPECT_EQ(Copy.Layers()->GetItem(1)->Pos, Item->Pos);
}

TEST_F(DistortDialogTest, FromTheImageMenuTheTwirlGrowsTheBackgroundAndCarriesTheLayers) {
  auto L = gwtest::SolidBitmap(6, 6, clRed);
  Doc.AddLayer(L.get(), nullptr, TPoint(3, 4), 100, QStringLiteral("#1"));
  // AddLayer has put a layer above, so the background is made current again: this opener works on
  // it.
  Doc.SetLayerIndex(0);
  Open(TwirlForm(), TDistortOpener::doImage);
  Slide(TwirlForm()->TBN, 16);
  const TCommandValues V = TwirlForm()->Values();
  // The preview grows like the layer would.
  EXPECT_GT(TwirlForm()->PreviewPicture().Width(), TwirlForm()->Thumb()->Width());
  TwirlForm()->BOk->click();
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
  TBitmap Expected;
  // NoClipRect and the final true let the engine enlarge its output to hold the whole twirl; the
  // bar at 16 gives the angle 8.
  SpiralTransform(Original.get(), &Expected, 8, clWhite, NoClipRect, TAntialiasMode::amBicubic, true);
  ASSERT_GT(Expected.Width(), 48);
  EXPECT_TRUE(SameBitmaps(Expected, *Doc.Layers()->GetItem(0)->Bitmap()));
  // The growth is split evenly on both sides. Layers above shift by this same half, so they stay
  // over the same part of the picture, and the undo step records the shift.
  const int DW = (Expected.Width() - 48) / 2, DH = (Expected.Height() - 36) / 2;
  EXPECT_EQ(Doc.Layers()->GetItem(1)->Pos, TPoint(3 + DW, 4 + DH));
  EXPECT_EQ(Fake->Document()->UndoList().CurrentUndo()->LayerOffset(), TPoint(DW, DH));
  // The twirl of a whole layer is offered again.
  EXPECT_TRUE(LastFilter.Event);
  TMyImageLayered Copy;
  Copy.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
  Copy.AddLayer(L.get(), nullptr, TPoint(3, 4), 100, QStringLiteral("#1"));
  ASSERT_TRUE(RunOnDocument(TwirlImageCommand, V, Copy));
  EXPECT_TRUE(SameBitmaps(*Copy.Layers()->GetItem(0)->Bitmap(), *Doc.Layers()->GetItem(0)->Bitmap()));
  EXPECT_EQ(Copy.Layers()->GetItem(1)->Pos, Doc.Layers()->GetItem(1)->Pos);
}

TEST_F(DistortDialogTest, StoredValuesComeBackOnReopening) {
  Open(TwirlForm());
  Slide(TwirlForm()->TBN, 21);
  TwirlForm()->RBAntiHoraire->setChecked(true);
  TwirlForm()->BOk->click();
  Open(TrapezForm());
  Slide(TrapezForm()->TB1, 70);
  Slide(TrapezForm()->TB2, 150);
  TrapezForm()->RBVert->setChecked(true);
  TrapezForm()->BOk->click();
  // Destroys the forms and clears the pointers, so that Open has to build new ones. The values
  // found after that can come only from the settings file.
  DestroyOwnedForms();
  TwirlForm() = nullptr;
  TrapezForm() = nullptr;
  Open(TwirlForm());
  EXPECT_EQ(TwirlForm()->TBN->value(), 21);
  EXPECT_TRUE(TwirlForm()->RBAntiHoraire->isChecked());
  EXPECT_EQ(TwirlForm()->LblPct->text(), QStringLiteral("Quantité : 21"));
  Open(TrapezForm());
  EXPECT_EQ(TrapezForm()->TB1->value(), 70);
  EXPECT_EQ(TrapezForm()->TB2->value(), 150);
  EXPECT_TRUE(TrapezForm()->RBVert->isChecked());
  // Checks two restored values at once: the word depends on the vertical direction and the number
  // on the first bar.
  EXPECT_EQ(TrapezForm()->Lbl1->text(), QStringLiteral("Déformation gauche : 70%"));
}

TEST_F(DistortDialogTest, ALastPassThatRaisesLeavesThePictureAndNoStep) {
  // Set before OK so that the final pass raises. The dialog must still close, show exactly one
  // message, keep the original pixels and register neither an undo step nor a repeat.
  Fake->Fail = true;
  Open(TwirlForm());
  TwirlForm()->BOk->click();
  EXPECT_FALSE(TwirlForm()->isVisible());
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Messages, QStringList{FinalPassFailedText()});
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(DistortDialogTest, TheEyedropperSetsTheBackgroundColourOnlyWithoutAlpha) {
  Open(TwirlForm());
  // Without a mask the dialog lets the user pick a colour on the image; with one it opens as
  // dmModal, as the lens test above shows.
  EXPECT_EQ(TwirlForm()->DialogMode, TMainDialogMode::dmPipette);
  TwirlForm()->ChangerCouleur(clRed);
  EXPECT_EQ(TwirlForm()->BackgroundColor(), clRed);
  // The picked colour must also reach the command's values, since those are what OK and Repeat run
  // with.
  EXPECT_EQ(TwirlForm()->Values().GetInt("Colour"), int(clRed));
}

}  // namespace
