// The fit image dialog: the target size with and without distortion, the presets, the
// smooth or nearest resampling and the layers scaled along.
#include "dialogs/geometry/Adapt.h"

#include <QCheckBox>
#include <QPushButton>

#include "GeomFixture.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "document/LayerUtils.h"
#include "texts/TextStore.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Checks how the dialog turns two limits into a new image size and applies it to the background
// and the layers above. A test builds a document, calls Open(), sets limits or a preset, then
// clicks OK or Cancel and inspects the document. Open() must come before SetLimits(), since the
// form is created there; later calls reuse it until it is reset. Expected pixels come from running
// ResizeLayerBitmaps directly on copies.
class AdaptTest : public GeomFixture {
 protected:
  std::unique_ptr<TAdapterForm> Form;
  void Open() {
    if (!Form) Form = std::make_unique<TAdapterForm>();
    Hand(Form.get());
    Form->show();
  }
  void TearDown() override {
    // The form is destroyed before the base fixture tears down, so it does not outlive what the
    // fixture gave it.
    Form.reset();
    GeomFixture::TearDown();
  }
  void SetLimits(int W, int H) {
    Form->EdiL->SetValue(W);
    Form->EdiH->SetValue(H);
  }
};

TEST_F(AdaptTest, TargetSizeFitsTheLimits) {
  // Without distortion both sides are divided by one d, the larger of W / LimW and H / LimH. For
  // 300 x 400 in 80 x 60 that is max(3.75, 6.67), giving 45 x 60; a d below 1 enlarges, as 40 x 30
  // with d = 0.5 shows.
  struct Case {
    int W, H, LimW, LimH;
    bool Deform;
    int NewW, NewH;
  } Cases[] = {
      {400, 300, 80, 60, false, 80, 60},  // d = 5
      {300, 400, 80, 60, false, 45, 60},  // d = 6.666...
      {40, 30, 80, 60, false, 80, 60},    // enlarged as well
      {100, 100, 80, 60, true, 80, 60},   // exactly the limits
      {100, 100, 80, 60, false, 60, 60},
  };
  for (const Case& C : Cases) {
    EmptyImage();
    Doc.AddBackground(C.W, C.H, clWhite, QStringLiteral("#0"));
    Open();
    SetLimits(C.LimW, C.LimH);
    Form->CBDeformer->setChecked(C.Deform);
    int W = 0, H = 0;
    Form->TargetSize(W, H);
    EXPECT_EQ(W, C.NewW) << C.W << " x " << C.H;
    EXPECT_EQ(H, C.NewH) << C.W << " x " << C.H;
    Form->BAnnuler->click();
  }
}

TEST_F(AdaptTest, OkResamplesSmoothlyOrByNearestPixel) {
  for (const bool Smooth : {true, false}) {
    EmptyImage();
    MakeBackground(40, 30);
    // Both copies are taken before OK, which overwrites the background. Limits of 20 x 20 give d =
    // max(2, 1.5) = 2, hence the 20 x 15 target.
    auto Want = Copy(*Background());
    auto Src = Copy(*Background());
    ResizeLayerBitmaps(20, 15, Smooth ? 5 : 0, Src.get(), nullptr, Want.get(), nullptr);
    Open();
    SetLimits(20, 20);
    Form->CBOptimiser->setChecked(Smooth);
    Form->BOk->click();
    EXPECT_TRUE(SameBitmaps(*Want, *Background())) << Smooth;
    EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
    EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Adapter l'image"));
  }
  EXPECT_DOUBLE_EQ(Doc.ResolutionX, 96.0) << "the resolution does not change";
}

TEST_F(AdaptTest, TransparentColourBackgroundTakesTheNearestPixel) {
  MakeBackground(40, 30);
  // Smooth resampling would blend the key colour into its neighbours, and blended pixels would no
  // longer match it.
  Background()->Transparent = true;
  auto Want = Copy(*Background());
  auto Src = Copy(*Background());
  ResizeLayerBitmaps(20, 15, 0, Src.get(), nullptr, Want.get(), nullptr);
  Open();
  EXPECT_FALSE(Form->CBOptimiser->isEnabled());
  // The box is disabled yet still ticked, so its tick alone does not decide the resampling.
  EXPECT_TRUE(Form->CBOptimiser->isChecked());
  SetLimits(20, 20);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
}

TEST_F(AdaptTest, PresetsSetTheLimitsAndTypingClearsThem) {
  MakeBackground(40, 30);
  Open();
  Form->LstTaille->SetItemIndex(4);
  EXPECT_EQ(Form->LstTaille->Text(), QStringLiteral("1024 x 768"));
  EXPECT_EQ(Form->EdiL->Value(), 1024);
  EXPECT_EQ(Form->EdiH->Value(), 768);
  // Typing one limit drops the preset to entry 0 but leaves the other limit at the preset's 768.
  Form->EdiL->SetValue(500);
  EXPECT_EQ(Form->LstTaille->ItemIndex(), 0);
  EXPECT_EQ(Form->EdiH->Value(), 768);
}

TEST_F(AdaptTest, AlreadyFittedOnlyCloses) {
  MakeBackground(80, 60);
  Open();
  // The target equals the present size, so OK closes without recording an undo step.
  SetLimits(80, 60);
  Form->BOk->click();
  EXPECT_TRUE(Form->isHidden());
  EXPECT_FALSE(HasUndoCall());
}

TEST_F(AdaptTest, LayersAreScaledAlong) {
  MakeBackground(40, 30);
  auto Top = TestPicture(8, 6, 2);
  Doc.AddLayer(Top.get(), nullptr, TPoint(10, 6), 100, QStringLiteral("#1"));
  Open();
  EXPECT_TRUE(Form->CBTous->isVisible());
  SetLimits(20, 20);
  Form->BOk->click();
  // Position and size both shrink by d = 2: (10, 6) becomes (5, 3) and 8 x 6 becomes 4 x 3.
  EXPECT_EQ(Layer(1)->Pos, TPoint(5, 3));
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 4);
  EXPECT_EQ(Layer(1)->Bitmap()->Height(), 3);
}

TEST_F(AdaptTest, ButtonsSitBelowEveryControlShown) {
  // With one layer the layers box is hidden and the buttons follow the preset list; with
  // several they follow the layers box. Either way they cover no control and the window
  // holds them whole.
  auto Top = TestPicture(8, 6, 2);
  // The same form serves both rounds, so the layout has to be worked out again at each opening.
  for (const bool Several : {false, true}) {
    EmptyImage();
    MakeBackground(40, 30);
    if (Several) {
      Doc.AddLayer(Top.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#1"));
    }
    Open();
    for (QPushButton* B : {Form->BOk, Form->BAnnuler}) {
      // Only direct children share the buttons' coordinate system, which makes their geometries
      // comparable; a child that is a window of its own is placed on the screen instead and is
      // skipped.
      for (QWidget* W : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (W == Form->BOk || W == Form->BAnnuler || W->isHidden() || W->isWindow()) continue;
        EXPECT_FALSE(B->geometry().intersects(W->geometry()))
            << B->objectName().toStdString() << " covers " << W->objectName().toStdString() << " (" << Several << ")";
      }
      EXPECT_TRUE(Form->rect().contains(B->geometry())) << B->objectName().toStdString() << " (" << Several << ")";
    }
    EXPECT_EQ(Form->CBTous->isVisible(), Several);
    Form->BAnnuler->click();
  }
}

TEST_F(AdaptTest, StoredPresetWinsAtTheNextOpening) {
  MakeBackground(40, 30);
  Open();
  Form->LstTaille->SetItemIndex(2);  // 640 x 480
  Form->CBDeformer->setChecked(true);
  Form->BOk->click();
  // Destroying the form makes the next Open() build a new one, so the values found there cannot
  // come from the old widgets.
  Form.reset();
  Open();
  EXPECT_EQ(Form->LstTaille->ItemIndex(), 2);
  EXPECT_EQ(Form->EdiL->Value(), 640);
  EXPECT_EQ(Form->EdiH->Value(), 480);
  EXPECT_TRUE(Form->CBDeformer->isChecked());
}

TEST_F(AdaptTest, EmptyLimitWarns) {
  MakeBackground(40, 30);
  Open();
  // Clearing the text leaves no number to read: OK gives exactly one message and the dialog stays
  // open.
  Form->EdiL->setText(QString());
  Form->BOk->click();
  EXPECT_EQ(Messages, QStringList{GetTrDldGlb1});
  EXPECT_TRUE(Form->isVisible());
}

}  // namespace
