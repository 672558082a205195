// The transparent colour dialog: pixels near the chosen colour take the key colour and
// the background becomes transparent with it; an existing key colour is joined, replaced
// or switched off.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "FilterFixture.h"
#include "controls/ColorEditor.h"
#include "dialogs/filters/CoulTrans.h"
#include "pixel/Filtres24.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;

// Drives the dialog over a nine-column background and reads the results back from the layer
// itself. A test may set a key on the layer, then opens the form, changes colour or tolerance, and
// ends with a preview, OK or Cancel. Original holds the untouched pixels for comparison, while
// CoulTrans is shared by the tests and is usable only after OpenDialog().
TCouleurTransForm* CoulTrans = nullptr;

class TransparentColour : public FilterDialogTest {
 protected:
  // A background of three colour bands: 0x102030 left, 0x1E2A3C (within 14) middle,
  // 0xC0C0C0 right.
  void SetUp() override {
    FilterDialogTest::SetUp();
    // Columns 0-2, 3-5 and 6-8 hold the bands, so the tests sample columns 0, 4 and 7 or 8. The
    // middle band differs from the left by 14, 10 and 12 per channel, the grey one by at least
    // 144.
    Original = gwtest::MakeBitmap(9, 4, [](int X, int) -> TColor {
      return X < 3 ? 0x102030 : X < 6 ? 0x1E2A3C : 0xC0C0C0;
    });
    Layer()->Assign(Original.get());
  }
  void OpenDialog() { Open(CoulTrans, TModifInfo::miBkgAll); }
};

TEST_F(TransparentColour, FirstOkKeysTheColourOfTheTopLeftPixel) {
  OpenDialog();
  EXPECT_EQ(CoulTrans->ColorEdit->Color(), TColor(0x102030));
  EXPECT_EQ(CoulTrans->TBN->value(), 30);
  // With no key on the layer yet, there is nothing to join or switch off, so both choices stay
  // hidden.
  EXPECT_TRUE(CoulTrans->RBCombiner->isHidden());
  EXPECT_TRUE(CoulTrans->CBAnnulerTransp->isHidden());
  CoulTrans->BOk->click();
  EXPECT_TRUE(Layer()->Transparent);
  EXPECT_EQ(Layer()->TransparentColor(), TColor(0x102030));
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { ReplaceColor(B, 0x102030, 0x102030, 30, R); }),
                          *Layer()));
  // The largest channel difference, 14, is within the tolerance of 30, so the middle band takes
  // the key.
  EXPECT_EQ(PixelAt(*Layer(), 4, 0), TColor(0x102030));
  EXPECT_EQ(PixelAt(*Layer(), 7, 0), TColor(0xC0C0C0));
  EXPECT_TRUE(Called(QStringLiteral("MajMenus")));
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(TransparentColour, ZeroToleranceTakesOnlyTheExactColour) {
  OpenDialog();
  CoulTrans->ChangerCouleur(0x1E2A3C);
  CoulTrans->TBN->setValue(0);
  EXPECT_EQ(CoulTrans->LblN->text(), QStringLiteral("Tolérance : 0"));
  CoulTrans->BApercuClick();
  EXPECT_EQ(PixelAt(*Layer(), 0, 0), TColor(0x102030));
  EXPECT_EQ(Layer()->TransparentColor(), TColor(0x1E2A3C));
  CoulTrans->BOk->click();
  // At tolerance 0 the only pixels matched already have the key colour, so the pass changes
  // transparency but no pixel.
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Layer()->Transparent);
}

TEST_F(TransparentColour, ExistingKeyIsJoinedOrReplaced) {
  const struct {
    bool Combine;
    TColor Key;
  } Cases[] = {{true, 0xC0C0C0}, {false, 0x102030}};
  for (const auto& C : Cases) {
    // Each round needs fresh pixels, as the round before recoloured the left and middle bands.
    Layer()->Assign(Original.get());
    Layer()->SetTransparentColor(0xC0C0C0);
    Layer()->Transparent = true;
    OpenDialog();
    EXPECT_FALSE(CoulTrans->RBCombiner->isHidden());
    EXPECT_EQ(CoulTrans->CouleurTrans(), TColor(0xC0C0C0));
    EXPECT_EQ(CoulTrans->ColorEdit->Color(), TColor(0xC0C0C0));
    // Tolerance stays at its opening value, so the middle band is caught along with the left one.
    CoulTrans->ChangerCouleur(0x102030);
    (C.Combine ? CoulTrans->RBCombiner : CoulTrans->RBRemplacer)->setChecked(true);
    CoulTrans->BOk->click();
    EXPECT_EQ(Layer()->TransparentColor(), C.Key) << C.Combine;
    EXPECT_EQ(PixelAt(*Layer(), 0, 0), C.Key) << C.Combine;
    EXPECT_EQ(PixelAt(*Layer(), 4, 0), C.Key) << C.Combine;
    // The old key's pixels stay as they were: transparent when joined, opaque when replaced.
    EXPECT_EQ(PixelAt(*Layer(), 8, 0), TColor(0xC0C0C0)) << C.Combine;
  }
}

TEST_F(TransparentColour, SwitchingOffKeepsThePixels) {
  Layer()->SetTransparentColor(0xC0C0C0);
  Layer()->Transparent = true;
  OpenDialog();
  CoulTrans->BApercuClick();
  CoulTrans->CBAnnulerTransp->setChecked(true);
  EXPECT_FALSE(CoulTrans->PnlFond->isEnabled());
  EXPECT_FALSE(CoulTrans->BApercu->isEnabled());
  CoulTrans->BOk->click();
  EXPECT_FALSE(Layer()->Transparent);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(TransparentColour, CancelGivesBackPixelsAndTransparency) {
  OpenDialog();
  CoulTrans->BApercuClick();
  // The layer was opaque before the preview, so Cancel has to undo the flag as well as the pixels.
  EXPECT_TRUE(Layer()->Transparent);
  CoulTrans->BAnnuler->click();
  EXPECT_FALSE(Layer()->Transparent);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
}

TEST_F(TransparentColour, OptionsWaitForThePreviewButton) {
  OpenDialog();
  CoulTrans->BApercuClick();
  const int After = Passes();
  // A second click with unchanged options runs no further pass.
  CoulTrans->BApercuClick();
  EXPECT_EQ(Passes(), After);
  CoulTrans->TBN->setValue(60);
  CoulTrans->ChangerCouleur(0xC0C0C0);
  EXPECT_EQ(Passes(), After);
  CoulTrans->BApercuClick();
  EXPECT_EQ(Passes(), After + 1);
  // Each pass starts from the snapshot: only the grey band is keyed now.
  EXPECT_EQ(PixelAt(*Layer(), 0, 0), TColor(0x102030));
  // The key left by the first preview, 0x102030, is not treated as an existing key to join.
  EXPECT_EQ(Layer()->TransparentColor(), TColor(0xC0C0C0));
}

}  // namespace
