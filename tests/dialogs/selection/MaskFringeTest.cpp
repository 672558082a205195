// The transparency mask from a colour, and the selection fringe.
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "SelFixture.h"
#include "controls/ColorEditor.h"
#include "controls/RadioGroup.h"
#include "dialogs/selection/MaskCoul.h"
#include "dialogs/selection/SelFrange.h"
#include "pixel/Detourage.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;

// Tests two dialogs: one turns the current layer into a transparency mask from a key colour, the
// other replaces the selection by a band along its edge. The mask dialog overwrites the layer
// itself, so expected masks are computed from Original and never from the layer. The band is
// checked through the calls Fake records, as their order matters too. Both forms live in shared
// pointers that the tests pass to Open.
TMaskCoulForm* MaskCoul = nullptr;
TFrangeForm* Frange = nullptr;

class MaskFromColour : public SelDialogTest {
 protected:
  void OpenDialog() { Open(MaskCoul, TModifInfo::miBkgAll); }
  // The original picture turned into a mask by the engine's routines.
  std::unique_ptr<TBitmap> ExpectedMask(TColor C, int Tolerance, int Effect) const {
    // ColorToMask24 is given the same bitmap as source and destination, so it works on a copy to
    // keep Original intact for later comparisons.
    auto B = gwtest::Copy(*Original);
    ColorToMask24(B.get(), B.get(), C, Tolerance, true, BitmapRect(B.get()));
    TreatMaskEdges(B.get(), Effect);
    return B;
  }
};

TEST_F(MaskFromColour, StartsFromTheTopLeftPixelAndMakesTheMaskOnOk) {
  OpenDialog();
  // Without a transparent colour on the layer, the dialog proposes the top-left pixel as the key.
  const TColor TopLeft = PixelAt(*Original, 0, 0);
  EXPECT_EQ(MaskCoul->ColorEdit->Color(), TopLeft);
  EXPECT_EQ(MaskCoul->TBN->value(), 30);
  EXPECT_TRUE(MaskCoul->TBN->isEnabled());
  EXPECT_EQ(MaskCoul->RGEffet->ItemIndex(), 1);
  EXPECT_EQ(MaskCoul->DialogMode, TMainDialogMode::dmPipette);
  EXPECT_EQ(MaskCoul->LblN->text(), QStringLiteral("Tolérance : 30"));
  MaskCoul->BOk->click();
  EXPECT_TRUE(SameBitmaps(*ExpectedMask(TopLeft, 30, 1), *Layer()));
  // The layer now holds a mask, and the document changes to 256 colours with it.
  EXPECT_EQ(Doc.ColorCount, 256);
  EXPECT_EQ(Passes(), 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Called(QStringLiteral("LayerChanged")));
}

TEST_F(MaskFromColour, TransparentBackgroundGivesTheExactKeyUntreated) {
  // The layer's own transparent colour takes precedence over the top-left pixel, so it has to be
  // set before the dialog opens.
  Layer()->SetTransparentColor(PixelAt(*Original, 5, 5));
  Layer()->Transparent = true;
  OpenDialog();
  EXPECT_EQ(MaskCoul->ColorEdit->Color(), PixelAt(*Original, 5, 5));
  // The key is exact here, so the tolerance is fixed at 0 and its controls are disabled.
  EXPECT_EQ(MaskCoul->TBN->value(), 0);
  EXPECT_FALSE(MaskCoul->TBN->isEnabled());
  EXPECT_FALSE(MaskCoul->LblN->isEnabled());
  EXPECT_EQ(MaskCoul->RGEffet->ItemIndex(), 0);
  EXPECT_EQ(MaskCoul->DialogMode, TMainDialogMode::dmDialog);
  MaskCoul->BOk->click();
  // Once the transparency is drawn in the mask, the layer must no longer treat a colour as
  // transparent.
  EXPECT_FALSE(Layer()->Transparent);
  EXPECT_TRUE(SameBitmaps(*ExpectedMask(PixelAt(*Original, 5, 5), 0, 0), *Layer()));
  EXPECT_EQ(PixelAt(*Layer(), 5, 5), TColor(clWhite));
}

TEST_F(MaskFromColour, ToleranceIsPerChannelAndInclusive) {
  // Against the key (100, 100, 100), b differs by 10 in two channels and still matches, because
  // the differences are not added up. One channel off by 11 is enough to reject c and d.
  auto Picture = gwtest::BitmapFromPattern({"abcd"}, {{'a', RGB(100, 100, 100)},
                                                      {'b', RGB(110, 90, 100)},
                                                      {'c', RGB(111, 100, 100)},
                                                      {'d', RGB(100, 100, 89)}});
  Layer()->Assign(Picture.get());
  OpenDialog();
  MaskCoul->ChangerCouleur(RGB(100, 100, 100));
  MaskCoul->TBN->setValue(10);
  // No edge treatment, so the pixels read below show the bare result of the comparison.
  MaskCoul->RGEffet->SetItemIndex(0);
  MaskCoul->BOk->click();
  const TColor Expected[] = {clWhite, clWhite, clBlack, clBlack};
  for (int X = 0; X < 4; ++X) EXPECT_EQ(PixelAt(*Layer(), X, 0), Expected[X]) << X;
}

TEST_F(MaskFromColour, PreviewRunsOncePerChangeAndEffectsDoNotAccumulate) {
  OpenDialog();
  MaskCoul->BApercuClick();
  MaskCoul->BApercuClick();
  EXPECT_EQ(Passes(), 1);
  MaskCoul->RGEffet->SetItemIndex(3);
  // Sent by hand in place of a user's click, so that the dialog marks its preview as out of date.
  emit MaskCoul->RGEffet->Clicked();
  EXPECT_TRUE(MaskCoul->IsChanged());
  MaskCoul->BApercuClick();
  EXPECT_EQ(Passes(), 2);
  // By the second preview the layer already holds a mask, so the picture is restored before the
  // new pass. The first preview needed no restoring, hence one call for two passes.
  EXPECT_EQ(Fake->Calls.count(QStringLiteral("RestaureBitmap")), 1);
  EXPECT_TRUE(SameBitmaps(*ExpectedMask(PixelAt(*Original, 0, 0), 30, 3), *Layer()));
  MaskCoul->BOk->click();
  // OK keeps the mask the preview has made and runs no third pass.
  EXPECT_EQ(Passes(), 2);
  EXPECT_TRUE(SameBitmaps(*ExpectedMask(PixelAt(*Original, 0, 0), 30, 3), *Layer()));
}

TEST_F(MaskFromColour, CancelGivesThePictureBack) {
  Layer()->SetTransparentColor(PixelAt(*Original, 1, 1));
  Layer()->Transparent = true;
  OpenDialog();
  MaskCoul->BApercuClick();
  // The preview already changes the layer and its transparent flag, so Cancel has to give back
  // both.
  EXPECT_FALSE(Layer()->Transparent);
  MaskCoul->BAnnuler->click();
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Layer()->Transparent);
  EXPECT_EQ(Steps(), 0);
}

class Fringe : public SelDialogTest {};

TEST_F(Fringe, OkReplacesTheSelectionByItsBand) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(2, 2, 10, 9);
  Open(Frange);
  EXPECT_EQ(Frange->TBN->value(), 5);
  EXPECT_EQ(Frange->LblEpaisseur->text(), QStringLiteral("Largeur : 5"));
  Frange->TBN->setValue(3);
  EXPECT_EQ(Frange->LblEpaisseur->text(), QStringLiteral("Largeur : 3"));
  Frange->BOk->click();
  // The exact order is required: the frame is hidden before the selection is replaced and shown
  // again after it, all between the start and the end of the action.
  EXPECT_EQ(Fake->Calls, (QStringList{"DebutAction", "MasquerSelection", "MakeSelectionFringe 3",
                                      "AfficherSelection", "FinAction"}));
  EXPECT_TRUE(Fake->SelectionVisible);
}

TEST_F(Fringe, EmptyBandLeavesTheFrameHidden) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(2, 2, 6, 6);
  Open(Frange);
  // A width of 41 on a 4 x 4 selection leaves no band, so there is nothing to frame again.
  Frange->TBN->setValue(41);
  Frange->BOk->click();
  EXPECT_TRUE(Called(QStringLiteral("MakeSelectionFringe 41")));
  EXPECT_FALSE(Called(QStringLiteral("AfficherSelection")));
  EXPECT_FALSE(Fake->SelectionVisible);
}

TEST_F(Fringe, WidthIsRemembered) {
  Open(Frange);
  Frange->TBN->setValue(17);
  Frange->BOk->click();
  // The form is destroyed and its pointer cleared, so the next opening can find the width only
  // where it was stored.
  DestroyOwnedForms();
  Frange = nullptr;
  Open(Frange);
  EXPECT_EQ(Frange->TBN->value(), 17);
}

}  // namespace
