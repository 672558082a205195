// The optimised cut-out dialog: the engine's mask over the selected part of the layer,
// handed to a new image or to the program's clipboard.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "SelFixture.h"
#include "controls/RadioGroup.h"
#include "dialogs/selection/Detour.h"
#include "pixel/Detourage.h"
#include "pixel/ImgUtils.h"
#include "pixel/RectUtils.h"

namespace {

using gwtest::SameBitmaps;

// Opens the cut-out dialog over a picture with a red block on grey and compares its mask with the
// one ExpectedMask gets by calling the engine directly. Controls are set first; BApercuClick then
// computes the mask into MaskDest, and BOk hands over the object with its mask. RGResultat decides
// where it goes, 1 for a new image and 0 for the clipboard of the fake commands. White in a mask
// means left out and black means kept.
TDetourForm* Detour = nullptr;

class CutOutDialog : public SelDialogTest {
 protected:
  // A red disc-like block on grey, the selection around it.
  void SetUp() override {
    SelDialogTest::SetUp();
    // The block covers columns 10 to 19 and rows 8 to 15. The grey varies by 0 to 4 in its lowest
    // byte, so the background is not one flat colour and the tolerance has something to do.
    auto Picture = gwtest::MakeBitmap(30, 24, [](int X, int Y) -> TColor {
      return X >= 10 && X < 20 && Y >= 8 && Y < 16 ? 0x2020C0 : 0x8A8A8A + ((X * 7 + Y * 3) % 5);
    });
    Layer()->Assign(Picture.get());
    Fake->SelectionVisible = true;
    // The right and bottom edges lie outside, so the part cut out measures 22 x 18.
    Fake->Selection = TRect(4, 3, 26, 21);
  }
  std::unique_ptr<TBitmap> ExpectedMask(int Tolerance, bool H, bool V, bool Opt, int Effect) {
    TBitmap Src;
    CopyBitmapRect(Layer(), &Src, Fake->Selection);
    // An all-black start mask excludes nothing beforehand, as fits a plain rectangular selection.
    auto Start = gwtest::SolidBitmap(Src.Width(), Src.Height(), clBlack);
    auto M = gwtest::SolidBitmap(Src.Width(), Src.Height(), clBlack);
    CutOutBackground(&Src, Start.get(), Tolerance, H, V, Opt, BitmapRect(&Src), M.get());
    TreatMaskEdges(M.get(), Effect);
    return M;
  }
};

TEST_F(CutOutDialog, NewImageGetsTheObjectWithTheEnginesMask) {
  Open(Detour);
  EXPECT_EQ(Detour->TBN->value(), 12);
  EXPECT_TRUE(Detour->RBAll->isChecked());
  EXPECT_EQ(Detour->RGEffet->ItemIndex(), 1);
  EXPECT_EQ(Detour->RGResultat->ItemIndex(), 1);
  ASSERT_TRUE(Detour->Source());
  EXPECT_EQ(Detour->Source()->Width(), 22);
  // Set after the dialog has opened, yet found in the new image, so the resolution is taken at OK
  // and not at opening.
  Doc.ResolutionX = 150;
  // Uses the values the dialog has just been seen to open with, and is computed before OK.
  const auto Expected = ExpectedMask(12, true, true, false, 1);
  TBitmap Src;
  CopyBitmapRect(Layer(), &Src, Fake->Selection);
  Detour->BOk->click();
  ASSERT_EQ(Fake->NewImages.size(), 1u);
  const TLayerItem* L = Fake->NewImages[0]->CurrentLayer();
  EXPECT_TRUE(SameBitmaps(Src, *L->Bitmap()));
  ASSERT_TRUE(L->Mask());
  EXPECT_TRUE(SameBitmaps(*Expected, *L->Mask()));
  // The grey around is background, the red block the object.
  EXPECT_EQ(gwtest::PixelAt(*L->Mask(), 0, 0), TColor(clWhite));
  // Positions in the mask count from the selection's corner: (10, 9) is (14, 12) in the picture,
  // inside the red block.
  EXPECT_EQ(gwtest::PixelAt(*L->Mask(), 10, 9), TColor(clBlack));
  EXPECT_EQ(Fake->NewImages[0]->ResolutionX, 150);
  EXPECT_FALSE(Detour->Source());
}

TEST_F(CutOutDialog, OptionsReachTheEngineAndTheClipboard) {
  // H and V together choose the radio button: both give RBAll, H alone RBHorz, and V alone RBVert.
  const struct {
    int Tolerance;
    bool H, V, Opt;
    int Effect;
  } Cases[] = {{0, true, true, false, 0}, {3, true, false, true, 2}, {30, false, true, false, 3}};
  for (const auto& C : Cases) {
    Open(Detour);
    Detour->TBN->setValue(C.Tolerance);
    (C.H && C.V ? Detour->RBAll : C.H ? Detour->RBHorz : Detour->RBVert)->setChecked(true);
    Detour->CBOptimised->setChecked(C.Opt);
    Detour->RGEffet->SetItemIndex(C.Effect);
    // Setting the index from code is followed by the signal a user's click would send, so the
    // dialog learns of the change.
    emit Detour->RGEffet->Clicked();
    Detour->RGResultat->SetItemIndex(0);
    Detour->BApercuClick();
    // Computing the preview clears the changed state, so the mask in MaskDest belongs to the
    // current options.
    EXPECT_FALSE(Detour->IsChanged());
    ASSERT_TRUE(Detour->MaskDest());
    EXPECT_TRUE(SameBitmaps(*ExpectedMask(C.Tolerance, C.H, C.V, C.Opt, C.Effect), *Detour->MaskDest()));
    Detour->BOk->click();
    ASSERT_TRUE(Commands->ClipMask);
    // OK must hand over the same mask as the preview showed, with the edges treated once and not a
    // second time.
    EXPECT_TRUE(SameBitmaps(*ExpectedMask(C.Tolerance, C.H, C.V, C.Opt, C.Effect), *Commands->ClipMask));
    EXPECT_EQ(Commands->ClipBitmap->Width(), 22);
  }
  EXPECT_TRUE(Fake->NewImages.empty());
}

TEST_F(CutOutDialog, ExcludedPartsOfTheSelectionStayOut) {
  // An elliptic selection: its corners are excluded from the start and stay white.
  Fake->SelectionShaped = true;
  Open(Detour);
  ASSERT_TRUE(Detour->Mask());
  // Read before any preview, so the exclusion is already there before the engine has run.
  EXPECT_EQ(gwtest::PixelAt(*Detour->Mask(), 0, 0), TColor(clWhite));
  // The middle of the selection, (15, 12) in the picture, lies in the block and inside the
  // ellipse.
  EXPECT_EQ(gwtest::PixelAt(*Detour->Mask(), 11, 9), TColor(clBlack));
  Detour->RGEffet->SetItemIndex(0);
  Detour->BApercuClick();
  EXPECT_EQ(gwtest::PixelAt(*Detour->MaskDest(), 0, 0), TColor(clWhite));
  EXPECT_EQ(gwtest::PixelAt(*Detour->MaskDest(), 11, 9), TColor(clBlack));
}

TEST_F(CutOutDialog, PreviewComputesOncePerChangeAndCancelMakesNothing) {
  Open(Detour);
  Detour->BApercuClick();
  Detour->BApercuClick();
  // The second preview finds nothing changed and reuses the first result.
  EXPECT_EQ(Passes(), 1);
  Detour->CBOptimised->setChecked(true);
  EXPECT_TRUE(Detour->IsChanged());
  Detour->BApercuClick();
  EXPECT_EQ(Passes(), 2);
  Detour->BAnnuler->click();
  EXPECT_TRUE(Fake->NewImages.empty());
  EXPECT_FALSE(Commands->ClipMask);
  EXPECT_FALSE(Detour->Source());
}

TEST_F(CutOutDialog, CappedFloodIsAnnounced) {
  // A grey snake that nests the flood past its limit, entered at the top-left corner.
  const int W = 6, H = 2 * 1600 - 1;
  // Even rows are grey corridors, 1600 of them, and each odd row is a wall with one opening. The
  // flood can go on only through that opening, so it has to follow the whole winding path.
  auto Snake = gwtest::MakeBitmap(W, H, [](int X, int Y) -> TColor {
    // Must come before the test of the side columns, which would otherwise close the entrance.
    if (X == 0 && Y == 0) return 0x808080;
    if (X == 0 || X == W - 1) return (Y % 2) ? 0xFF0000 : 0x0000FF;
    if (Y % 2 == 0) return 0x808080;
    // The openings alternate: row 1 opens at column 4, row 3 at column 1, row 5 at column 4 again,
    // so each corridor is crossed from end to end.
    const bool RightPassage = (Y / 2) % 2 == 0;
    return X == (RightPassage ? W - 2 : 1) ? 0x808080 : 0x000000;
  });
  Layer()->Assign(Snake.get());
  // With no selection the dialog works on the whole layer, so the snake is not cut short.
  Fake->SelectionVisible = false;
  Open(Detour);
  Detour->TBN->setValue(0);
  Detour->RBHorz->setChecked(true);
  Detour->BApercuClick();
  // However often the limit is met, the user is told just once.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Le remplissage est partiel")));
}

}  // namespace
