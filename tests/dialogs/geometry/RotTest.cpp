// The rotation dialog: the turn of the background with and without enlarging, the
// sampling and back colour choices, the transparent background, the other layers turned
// along, the thumbnail preview and the values stored for the next opening.
#include "dialogs/geometry/Rot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "GeomFixture.h"
#include "controls/ColorEditor.h"
#include "controls/Spin2.h"
#include "pixel/IntGeometry.h"
#include "pixel/Rotation24.h"
#include "texts/TextStore.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Drives the rotation dialog through its own controls and compares the resulting background with
// what RotateBitmapTo gives for the same angle, back colour and sampling. Open makes the form once
// and afterwards shows the same one again, so a test that wants to see stored values must reset
// Form before it opens a second time. Turned works from the background as it stands at the call,
// which is why it has to run before OK turns that background.
class RotTest : public GeomFixture {
 protected:
  std::unique_ptr<TRotForm> Form;
  void Open() {
    if (!Form) Form = std::make_unique<TRotForm>();
    Hand(Form.get());
    Form->show();
  }
  void TearDown() override {
    // The form goes first, so that it never outlives what the fixture handed it.
    Form.reset();
    GeomFixture::TearDown();
  }
  std::unique_ptr<TBitmap> Turned(double Angle, bool Enlarge, TColor Back, TAntialiasMode Mode) {
    // Rotating a copy leaves the document's own background as it was for the dialog to turn.
    auto Src = Copy(*Background());
    auto Dest = std::make_unique<TBitmap>();
    RotateBitmapTo(Src.get(), Dest.get(), Angle, Enlarge, Back, Mode);
    return Dest;
  }
};

TEST_F(RotTest, TurnsTheBackgroundAsTheRoutineDoes) {
  // W and H are the size expected after OK. For 30 degrees with enlarging, the width is 3 + 6.93 =
  // 9.93 and the height 4 + 5.20 = 9.20, both rounded up to 10. Without enlarging the size stays 8
  // x 6 whatever the angle.
  struct Case {
    double Angle;
    bool Enlarge;
    bool Smooth;
    int W, H;
  } Cases[] = {
      {90, true, false, 6, 8},    // a quarter turn swaps the sides
      {90, false, false, 8, 6},   // the corners are cut
      {30, true, true, 10, 10},   // Ceil(6 sin 30 + 8 cos 30) x Ceil(8 sin 30 + 6 cos 30)
      {-45, false, true, 8, 6},
  };
  for (const Case& C : Cases) {
    // The previous case left a turned background, 6 x 8 after the first one, so each case starts
    // again from a new 8 x 6 picture.
    EmptyImage();
    MakeBackground(8, 6);
    // Taken before the dialog opens, while the background is still straight, and with the same
    // back colour that ColorEdit is given below.
    const auto Want = Turned(C.Angle, C.Enlarge, 0x00FF00, C.Smooth ? TAntialiasMode::amBicubic : TAntialiasMode::amNearest);
    Open();
    Form->SEAngle->SetValue(C.Angle);
    Form->CBAjuster->setChecked(C.Enlarge);
    Form->CBLisser->setChecked(C.Smooth);
    Form->ColorEdit->SetColor(0x00FF00);
    Form->BOk->click();
    EXPECT_EQ(Background()->Width(), C.W) << C.Angle;
    EXPECT_EQ(Background()->Height(), C.H) << C.Angle;
    EXPECT_TRUE(SameBitmaps(*Want, *Background())) << C.Angle;
    EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
    EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Rotation"));
    EXPECT_TRUE(Fake->Calls.endsWith(QStringLiteral("FinAction")));
    EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("TailleChangee")));
  }
}

TEST_F(RotTest, ZeroAngleOrCancelChangesNothing) {
  MakeBackground(8, 6);
  const auto Before = Copy(*Background());
  Open();
  // An angle of 0 is accepted and closes the dialog, but it must not leave an undo step behind.
  Form->SEAngle->SetValue(0);
  Form->BOk->click();
  EXPECT_TRUE(Form->isHidden());
  Open();
  Form->SEAngle->SetValue(45);
  Form->BAnnuler->click();
  // Checked after both closings, so neither the zero angle nor Cancel may have asked for an undo
  // step.
  EXPECT_FALSE(HasUndoCall());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
}

TEST_F(RotTest, EmptyAngleWarns) {
  MakeBackground(8, 6);
  Open();
  Form->SEAngle->setText(QString());
  Form->BOk->click();
  // Comparing the whole list demands exactly one message; the dialog then stays open for the angle
  // to be corrected.
  EXPECT_EQ(Messages, QStringList{GetTrDldGlb1});
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(HasUndoCall());
}

TEST_F(RotTest, AngleThatIsNotANumberPreviewsUnturned) {
  MakeBackground(8, 6);
  Open();
  // A lone minus sign is what the field holds while a negative angle is being typed, so it has to
  // read as 0 without failing.
  Form->SEAngle->setText(QStringLiteral("-"));
  EXPECT_EQ(Form->Angle(), 0.0);
  Form->SEAngle->setText(QStringLiteral("400"));
  // A value past the end of the range is held at its limit, not wrapped: 400 gives 359.99 and not
  // 40.
  EXPECT_DOUBLE_EQ(Form->Angle(), 359.99);
}

TEST_F(RotTest, PaletteImageTurnsWithoutSmoothing) {
  MakeBackground(8, 6);
  Doc.ColorCount = 16;
  // The corner pixel gets a known colour because the dialog takes its fixed back colour from
  // there. It must be set before both Turned and Open, which read the picture.
  SetBitmapPixel(*Background(), 0, 0, 0x123456);
  const auto Want = Turned(30, true, 0x123456, TAntialiasMode::amNearest);
  Open();
  EXPECT_TRUE(Form->CBLisser->isHidden());
  EXPECT_TRUE(Form->ColorEdit->ReadOnly());
  EXPECT_EQ(Form->ColorEdit->Color(), TColor(0x123456));
  EXPECT_EQ(Form->DialogMode, TMainDialogMode::dmPipette);
  Form->SEAngle->SetValue(30);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
}

TEST_F(RotTest, TransparentBackgroundGetsTransparentCorners) {
  MakeBackground(8, 6);
  // The mask is what makes the background transparent, so it has to exist before the dialog opens
  // and decides which controls to enable.
  Layer(0)->CheckCreateMask(false);
  Open();
  EXPECT_FALSE(Form->ColorEdit->isEnabled());
  EXPECT_EQ(Form->DialogMode, TMainDialogMode::dmModal);
  Form->SEAngle->SetValue(45);
  Form->CBAjuster->setChecked(true);
  Form->BOk->click();
  const TBitmap* Mask = Layer(0)->Mask();
  // The pixel reads below use positions in the turned picture, so the mask must have been resized
  // with it.
  ASSERT_EQ(Mask->Width(), Background()->Width());
  EXPECT_EQ(PixelAt(*Mask, 0, 0) & 0xFF, 255u) << "an uncovered corner is transparent";
  EXPECT_EQ(PixelAt(*Background(), 0, 0), clWhite);
  // At 45 degrees both sides come to 14 x 0.707 = 9.9, rounded up to 10, so the pixel read is (5,
  // 5), well inside the picture.
  const int CX = Mask->Width() / 2, CY = Mask->Height() / 2;
  EXPECT_EQ(PixelAt(*Mask, CX, CY) & 0xFF, 0u) << "the picture stays opaque";
}

TEST_F(RotTest, OtherLayersTurnAboutTheImageCentre) {
  MakeBackground(8, 6);
  auto Top = SolidBitmap(2, 2, 0x0000FF);
  // The layer sits in the top-left corner. After the quarter turn the image is 6 wide, so a layer
  // of width 2 touching the right edge starts at 6 - 2 = 4.
  Doc.AddLayer(Top.get(), nullptr, TPoint(0, 0), 100, QStringLiteral("#1"));
  Open();
  EXPECT_TRUE(Form->CBTous->isVisible());
  Form->SEAngle->SetValue(90);
  Form->CBAjuster->setChecked(true);
  Form->BOk->click();
  // The top-left corner of an 8 x 6 image is the top-right corner of the turned 6 x 8.
  EXPECT_EQ(Layer(1)->Pos, TPoint(4, 0));
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 2);
}

TEST_F(RotTest, LayersStayWithTheBoxCleared) {
  MakeBackground(8, 6);
  auto Top = SolidBitmap(2, 2, 0x0000FF);
  Doc.AddLayer(Top.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  Open();
  // The click toggles the box, so the check that follows also proves that it was ticked when the
  // dialog opened.
  Form->CBTous->click();
  EXPECT_FALSE(Form->CBTous->isChecked());
  Form->SEAngle->SetValue(90);
  Form->BOk->click();
  EXPECT_EQ(Layer(1)->Pos, TPoint(1, 1));
}

TEST_F(RotTest, ThumbnailFitsOneAndAHalfPreviews) {
  MakeBackground(400, 300);
  Open();
  ASSERT_NE(Form->ThumbSource(), nullptr);
  int W = 400, H = 300;
  // W and H go in as the picture's size and come out as the fitted one, so the expected size
  // follows the routine's own rounding.
  FitSizeInto(W, H, 254, 254);
  EXPECT_EQ(Form->ThumbSource()->Width(), W);
  EXPECT_EQ(Form->ThumbSource()->Height(), H);
  EXPECT_EQ(Form->Preview().Width(), Form->ImgApercu->width());
  const uint64_t Straight = BitmapDigest(Form->Preview());
  Form->SEAngle->SetValue(20);
  EXPECT_NE(BitmapDigest(Form->Preview()), Straight) << "the preview follows the angle";
  Form->BAnnuler->click();
  EXPECT_EQ(Form->ThumbSource(), nullptr) << "freed when the dialog hides";
}

TEST_F(RotTest, SmallImageKeepsItsOwnSizeInTheThumbnail) {
  // The picture already fits the box used in the test above, and it must not be enlarged to fill
  // it.
  MakeBackground(40, 30);
  Open();
  ASSERT_NE(Form->ThumbSource(), nullptr);
  EXPECT_EQ(Form->ThumbSource()->Width(), 40);
  EXPECT_EQ(Form->ThumbSource()->Height(), 30);
}

TEST_F(RotTest, ValuesAreRestoredAtTheNextOpening) {
  MakeBackground(8, 6);
  Open();
  Form->SEAngle->SetValue(12.5);
  Form->CBAjuster->setChecked(false);
  Form->CBLisser->setChecked(false);
  Form->ColorEdit->SetColor(0x336699);
  Form->BOk->click();
  // Without this, Open would show the same form again, and its controls would still hold the
  // values without anything having been stored.
  Form.reset();
  Open();
  EXPECT_DOUBLE_EQ(Form->SEAngle->Value(), 12.5);
  EXPECT_FALSE(Form->CBAjuster->isChecked());
  EXPECT_FALSE(Form->CBLisser->isChecked());
  EXPECT_EQ(Form->ColorEdit->Color(), TColor(0x336699));
}

}  // namespace
