// The perspective and horizon dialogs on a small document served by the fake main
// window: the designed controls round the reduced copy, the guides' rules (symmetry, the
// outer 37 %, the corner click; the horizon's coupled sliders and their limits), the
// preview drawn on release, OK giving the record's pixels in one undo step (a rectangle
// photographed in perspective comes out with straight edges), untouched guides and
// Cancel changing nothing, the values kept for the next opening, and the warning for a
// background too small.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "GeomFixture.h"
#include "commands/CorrectionCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/ColorEditor.h"
#include "controls/MySlider.h"
#include "dialogs/geometry/Horizon.h"
#include "dialogs/geometry/Perspective.h"
#include "support/LayerFacts.h"
#include "support/PerspectivePicture.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

class CorrectionDialogTest : public GeomFixture {
 protected:
  void TearDown() override {
    delete PerspectiveForm();
    PerspectiveForm() = nullptr;
    delete HorizonForm();
    HorizonForm() = nullptr;
    GeomFixture::TearDown();
  }
  void SetBackground(const TBitmap& B) { Doc.AddBackground(&B, nullptr, QStringLiteral("#0")); }
  TPerspectiveForm* OpenPerspective() {
    OpenRow(PerspectiveDialogs(), PerspectiveCommand.Item);
    return PerspectiveForm();
  }
  THorizonForm* OpenHorizon() {
    OpenRow(HorizonDialogs(), HorizonCommand.Item);
    return HorizonForm();
  }
  static void Release(TMySlider* S) { QTest::mouseRelease(S, Qt::LeftButton, {}, QPoint(1, 1)); }
  // The document after the record ran with Values on a copy of the present one.
  std::unique_ptr<TMyImageLayered> RecordOnCopy(const TCommandRecord& R, const TCommandValues& V) {
    auto Img = std::make_unique<TMyImageLayered>();
    Img->AddBackground(Layer(0)->Bitmap(), Layer(0)->Mask(), QStringLiteral("#0"));
    for (int I = 1; I < Doc.Layers()->Count(); ++I)
      Img->AddLayer(Layer(I)->Bitmap(), Layer(I)->Mask(), Layer(I)->Pos, 100, Layer(I)->Caption);
    EXPECT_TRUE(RunOnDocument(R, V, *Img));
    return Img;
  }
  int UndoCalls() const { return int(Fake->NewSteps().size()); }
};

// A sheet whose sides converge upward, on a 300 x 241 picture: the guides through its
// corners run from the top to the bottom edge and along rows 40 and 200.
const TView Sheet{{TPoint{80, 40}, TPoint{220, 40}, TPoint{268, 200}, TPoint{32, 200}}};
void PlaceGuidesOnSheet(TPerspectiveForm* F) {
  F->CBSymetrie->setChecked(false);
  F->SliderTop->SetPosProperty(0, 92);
  F->SliderTop->SetPosProperty(1, 208);
  F->SliderBottom->SetPosProperty(0, 20);
  F->SliderBottom->SetPosProperty(1, 280);
  for (TMySlider* S : {F->SliderLeft, F->SliderRight}) {
    S->SetPosProperty(0, 40);
    S->SetPosProperty(1, 200);
  }
}

TEST_F(CorrectionDialogTest, PerspectiveShowsItsControlsRoundAnExactCopy) {
  auto Pic = TestPicture(300, 240, 2);
  SetBackground(*Pic);
  TPerspectiveForm* F = OpenPerspective();
  ASSERT_NE(F, nullptr);
  ASSERT_TRUE(F->isVisible());
  for (const char* Name : {"PnlFond", "PnlOptions", "ImgGrille", "SliderTop", "SliderBottom", "SliderLeft", "SliderRight",
                           "ImgApercu", "CBSymetrie", "CBGrille", "LblColor", "ColorEdit", "BOk", "BAnnuler"})
    EXPECT_NE(F->findChild<QWidget*>(QString::fromLatin1(Name)), nullptr) << Name;
  ASSERT_NE(F->Thumb(), nullptr);
  EXPECT_TRUE(SameBitmaps(*Pic, *F->Thumb())) << "a background smaller than the panel is its own copy";
  EXPECT_DOUBLE_EQ(F->Ratio(), 1.0);
  EXPECT_EQ(F->GridSizeX(), 300 / 33);
  EXPECT_EQ(F->SliderTop->Max(), 299);
  EXPECT_EQ(F->SliderLeft->Max(), 239);
  EXPECT_EQ(F->SliderTop->GetPosition(1), 299);
  EXPECT_EQ(F->ColorEdit->Color(), clRed);
  EXPECT_TRUE(F->CBSymetrie->isChecked());
  EXPECT_TRUE(F->CBGrille->isChecked());
  // The guides are drawn in the colour over the copy; without the grid fewer pixels change.
  auto Changed = [&] {
    int N = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 300; ++x) N += PixelAt(F->Drawn(), x, y) != PixelAt(*Pic, x, y);
    return N;
  };
  const int WithGrid = Changed();
  F->CBGrille->click();
  EXPECT_LT(Changed(), WithGrid);
  EXPECT_GT(Changed(), 0);
}

TEST_F(CorrectionDialogTest, PerspectiveGuidesFollowTheirRules) {
  auto Pic = TestPicture(300, 240, 2);
  SetBackground(*Pic);
  TPerspectiveForm* F = OpenPerspective();
  // Symmetry: the left slider's upper cursor down by 20 brings its lower cursor up by 20.
  F->SliderLeft->SetPosProperty(0, 20);
  EXPECT_EQ(F->SliderLeft->GetPosition(1), 239 - 20);
  // The outer 37 %: 299 x 37 div 100 = 110.
  F->SliderTop->SetPosProperty(0, 250);
  EXPECT_EQ(F->SliderTop->GetPosition(0), 110);
  F->CBSymetrie->setChecked(false);
  F->SliderTop->SetPosProperty(1, 10);
  EXPECT_EQ(F->SliderTop->GetPosition(1), 299 - 110);
  // Checking symmetry again mirrors every slider's second cursor.
  F->SliderBottom->SetPosProperty(0, 30);
  F->SliderBottom->SetPosProperty(1, 250);
  F->CBSymetrie->click();
  EXPECT_EQ(F->SliderBottom->GetPosition(1), 299 - 30);
  // A click near the lower right corner sets the bottom slider's second cursor and the
  // right slider's second one.
  QTest::mousePress(F->ImgGrille, Qt::LeftButton, {}, QPoint(280, 230));
  EXPECT_EQ(F->SliderBottom->GetPosition(1), 280);
  EXPECT_EQ(F->SliderRight->GetPosition(1), 230);
  // Away from the corners nothing moves.
  const int Top0 = F->SliderTop->GetPosition(0);
  QTest::mousePress(F->ImgGrille, Qt::LeftButton, {}, QPoint(150, 120));
  EXPECT_EQ(F->SliderTop->GetPosition(0), Top0);
}

TEST_F(CorrectionDialogTest, PerspectivePreviewIsRedrawnOnRelease) {
  auto Pic = TestPicture(300, 240, 2);
  SetBackground(*Pic);
  TPerspectiveForm* F = OpenPerspective();
  const auto First = Copy(F->Preview());
  F->SliderTop->SetPosProperty(0, 80);
  EXPECT_TRUE(SameBitmaps(*First, F->Preview())) << "moving only redraws the guides";
  Release(F->SliderTop);
  EXPECT_FALSE(SameBitmaps(*First, F->Preview()));
}

TEST_F(CorrectionDialogTest, PerspectiveOkStraightensAPhotographedRectangleAsTheRecordDoes) {
  auto Photo = PerspectivePicture(300, 241, Sheet, 0.25, 0.2, 0.75, 0.8);
  SetBackground(*Photo);
  auto Top = TestPicture(10, 10, 4);
  Doc.AddLayer(Top.get(), nullptr, TPoint{100, 100}, 100, QStringLiteral("#1"));
  TPerspectiveForm* F = OpenPerspective();
  PlaceGuidesOnSheet(F);
  EXPECT_EQ(F->Corners(), Sheet.Corners);
  TCommandValues V(PerspectiveCommand.Params);
  SetPerspectiveCorners(V, F->ScaleToImage(300, 241));
  const auto Want = RecordOnCopy(PerspectiveCommand, V);
  F->BOk->click();
  EXPECT_TRUE(F->isHidden());
  EXPECT_EQ(UndoCalls(), 1);
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Correction de perspective"));
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("TailleChangee")));
  EXPECT_EQ(LayerFactsOf(Doc), LayerFactsOf(*Want)) << "OK and the windowless record give the same layers";
  const TBitmap& Out = *Background();
  ASSERT_EQ(Out.Width(), 269 - 32);
  ASSERT_EQ(Out.Height(), 201 - 40);
  EXPECT_EQ(Layer(1)->Pos, TPoint(100 - 32, 100 - 40));
  const int W = Out.Width(), H = Out.Height();
  EXPECT_LE(Spread(EdgeColumns(Out, H / 4, H * 3 / 4, true)), 1.0);
  EXPECT_LE(Spread(EdgeColumns(Out, H / 4, H * 3 / 4, false)), 1.0);
  EXPECT_LE(Spread(EdgeRows(Out, W * 3 / 10, W * 7 / 10, true)), 1.0);
  EXPECT_LE(Spread(EdgeRows(Out, W * 3 / 10, W * 7 / 10, false)), 1.0);
}

TEST_F(CorrectionDialogTest, PerspectiveUntouchedOkAndCancelChangeNothing) {
  auto Pic = TestPicture(300, 240, 2);
  SetBackground(*Pic);
  const auto Before = LayerFactsOf(Doc);
  TPerspectiveForm* F = OpenPerspective();
  F->BOk->click();
  EXPECT_TRUE(F->isHidden());
  EXPECT_EQ(UndoCalls(), 0);
  OpenPerspective();
  F->SliderTop->SetPosProperty(0, 60);
  Release(F->SliderTop);
  F->BAnnuler->click();
  EXPECT_TRUE(F->isHidden());
  EXPECT_EQ(UndoCalls(), 0);
  EXPECT_EQ(LayerFactsOf(Doc), Before);
  // Closed without OK: the guides start afresh.
  OpenPerspective();
  EXPECT_EQ(F->SliderTop->GetPosition(0), 0);
}

TEST_F(CorrectionDialogTest, PerspectiveKeepsItsBoxesAndColourAfterOk) {
  auto Pic = TestPicture(300, 240, 2);
  SetBackground(*Pic);
  TPerspectiveForm* F = OpenPerspective();
  F->CBGrille->setChecked(false);
  F->CBSymetrie->setChecked(false);
  F->ColorEdit->SetColor(clBlue);
  F->SliderTop->SetPosProperty(0, 60);
  F->BOk->click();
  ASSERT_EQ(UndoCalls(), 1);
  delete PerspectiveForm();
  PerspectiveForm() = nullptr;
  F = OpenPerspective();
  EXPECT_FALSE(F->CBGrille->isChecked());
  EXPECT_FALSE(F->CBSymetrie->isChecked());
  EXPECT_EQ(F->ColorEdit->Color(), clBlue);
  EXPECT_EQ(F->SliderTop->GetPosition(0), 0) << "the guides are not kept";
}

TEST_F(CorrectionDialogTest, ALargeBackgroundIsCorrectedFromItsReducedCopy) {
  auto Pic = TestPicture(2400, 1800, 2);
  SetBackground(*Pic);
  TPerspectiveForm* F = OpenPerspective();
  ASSERT_NE(F->Thumb(), nullptr);
  EXPECT_LT(F->Thumb()->Width(), 2400);
  EXPECT_NEAR(F->Ratio(), 2400.0 / F->Thumb()->Width(), 1e-9);
  // The copy's own corners reach the background's far edges, even where the ratio taken
  // on the longer side falls short of the shorter one by a fraction of a pixel.
  const int W = F->Thumb()->Width(), H = F->Thumb()->Height();
  EXPECT_EQ(F->Corners(), (std::array<TPoint, 4>{TPoint{0, 0}, TPoint{W - 1, 0}, TPoint{W - 1, H - 1}, TPoint{0, H - 1}}));
  EXPECT_EQ(F->ScaleToImage(2400, 1800),
            (std::array<TPoint, 4>{TPoint{0, 0}, TPoint{2400, 0}, TPoint{2400, 1800}, TPoint{0, 1800}}));
}

TEST_F(CorrectionDialogTest, TooSmallABackgroundIsRefused) {
  auto Pic = TestPicture(120, 99, 2);
  SetBackground(*Pic);
  OpenRow(PerspectiveDialogs(), PerspectiveCommand.Item);
  OpenRow(HorizonDialogs(), HorizonCommand.Item);
  EXPECT_EQ(PerspectiveForm(), nullptr);
  EXPECT_EQ(HorizonForm(), nullptr);
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("La sélection ou l'image est trop petite")));
}

TEST_F(CorrectionDialogTest, HorizonSlidersTurnTogetherWithinTheirLimits) {
  auto Pic = TestPicture(300, 200, 2);
  SetBackground(*Pic);
  THorizonForm* F = OpenHorizon();
  ASSERT_NE(F, nullptr);
  for (const char* Name : {"ImgGrille", "SliderTop", "SliderBottom", "SliderLeft", "SliderRight", "ImgApercu", "LblAngle",
                           "CBGrille", "CBCrop", "LblColor", "ColorEdit", "BOk", "BAnnuler"})
    EXPECT_NE(F->findChild<QWidget*>(QString::fromLatin1(Name)), nullptr) << Name;
  EXPECT_EQ(F->SliderTop->Max(), 2999);
  EXPECT_EQ(F->SliderLeft->Max(), 1999);
  const int CT = 2999 / 2, CL = 1999 / 2;
  EXPECT_EQ(F->SliderTop->GetPosition(0), CT);
  F->SliderTop->SetPosProperty(0, CT + 10);
  EXPECT_EQ(F->SliderBottom->GetPosition(0), CT - 10);
  EXPECT_EQ(F->SliderLeft->GetPosition(0), CL - 15);
  EXPECT_EQ(F->SliderRight->GetPosition(0), CL + 15);
  EXPECT_LT(F->Angle(), 0);
  EXPECT_EQ(F->LblAngle->text(), QString::number(-F->Angle(), 'f', 2) + QStringLiteral("°"));
  // Limits: 200 x 10 div 2 = 1000 tenths down, Round(1000 / 1.5) = 667 across.
  EXPECT_EQ(F->MaxDeltaHeight(), 1000);
  EXPECT_EQ(F->MaxDeltaWidth(), 667);
  F->SliderTop->SetPosProperty(0, CT + 2000);
  EXPECT_EQ(F->SliderTop->GetPosition(0), CT + 667);
  // Down the sides the limit reaches past both ends of a slider of 2000 tenths.
  F->SliderRight->SetPosProperty(0, 0);
  EXPECT_EQ(F->SliderRight->GetPosition(0), 0);
}

TEST_F(CorrectionDialogTest, HorizonOkTurnsAndCropsAsTheRecordDoes) {
  for (const bool Crop : {true, false}) {
    SCOPED_TRACE(Crop);
    EmptyImage();
    Fake->Calls.clear();
    Fake->MarkSteps();
    auto Pic = TestPicture(300, 200, 2);
    SetBackground(*Pic);
    auto Top = TestPicture(10, 10, 4);
    Doc.AddLayer(Top.get(), nullptr, TPoint{100, 100}, 100, QStringLiteral("#1"));
    THorizonForm* F = OpenHorizon();
    F->CBCrop->setChecked(Crop);
    F->SliderLeft->SetPosProperty(0, 1999 / 2 + 60);
    Release(F->SliderLeft);
    TCommandValues V(HorizonCommand.Params);
    V.Set("Angle", -F->Angle());
    V.Set("Crop", Crop);
    const auto Want = RecordOnCopy(HorizonCommand, V);
    F->BOk->click();
    EXPECT_EQ(UndoCalls(), 1);
    EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Correction de ligne d'horizon"));
    EXPECT_EQ(LayerFactsOf(Doc), LayerFactsOf(*Want));
    const TRect Kept = Crop ? HorizonCropRect(300, 200, F->Angle()) : TRect{0, 0, 300, 200};
    EXPECT_EQ(Background()->Width(), Kept.Width());
    EXPECT_EQ(Background()->Height(), Kept.Height());
    EXPECT_EQ(Layer(1)->Pos, TPoint(100 - Kept.Left, 100 - Kept.Top));
    if (!Crop) {
      EXPECT_EQ(PixelAt(*Background(), 0, 0), clWhite) << "an uncovered corner";
    }
    delete HorizonForm();
    HorizonForm() = nullptr;
  }
}

TEST_F(CorrectionDialogTest, HorizonUntouchedOkAndCancelChangeNothing) {
  auto Pic = TestPicture(300, 200, 2);
  SetBackground(*Pic);
  const auto Before = LayerFactsOf(Doc);
  THorizonForm* F = OpenHorizon();
  const auto First = Copy(F->Preview());
  F->BOk->click();
  EXPECT_EQ(UndoCalls(), 0);
  OpenHorizon();
  F->SliderTop->SetPosProperty(0, 1499 + 40);
  Release(F->SliderTop);
  EXPECT_FALSE(SameBitmaps(*First, F->Preview())) << "the preview follows the release";
  F->BAnnuler->click();
  EXPECT_EQ(UndoCalls(), 0);
  EXPECT_EQ(LayerFactsOf(Doc), Before);
}

// A host whose refresh after a change of size raises, as a view that runs out of memory
// while it refits does.
class TRaisingHost : public TFakeMainServices {
 public:
  using TFakeMainServices::TFakeMainServices;
  void TailleChangee() override {
    TFakeMainServices::TailleChangee();
    throw std::runtime_error("out of memory");
  }
};

TEST_F(CorrectionDialogTest, AFinalPassThatRaisesLeavesTheImageAndTheUndoListAsTheyWere) {
  Fake.reset();
  Fake = std::make_unique<TRaisingHost>(&Doc);
  auto Pic = TestPicture(300, 240, 2);
  SetBackground(*Pic);
  auto Top = TestPicture(10, 10, 4);
  Doc.AddLayer(Top.get(), nullptr, TPoint{100, 100}, 100, QStringLiteral("#1"));
  const auto Before = LayerFactsOf(Doc);
  TPerspectiveForm* F = OpenPerspective();
  F->SliderTop->SetPosProperty(0, 40);
  F->SliderLeft->SetPosProperty(0, 30);
  F->BOk->click();
  EXPECT_TRUE(F->isHidden());
  EXPECT_FALSE(F->DialogOk);
  EXPECT_EQ(LayerFactsOf(Doc), Before) << "the background and the layer above are back";
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 0) << "the step is gone";
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("L'effet n'a pas pu être appliqué")));
}

// A background with an alpha mask: OK and the windowless record give the same colours
// and the same mask, of the bitmap's size.
TEST_F(CorrectionDialogTest, OkAndTheWindowlessRecordGiveTheSameMask) {
  for (const bool Horizon : {false, true}) {
    SCOPED_TRACE(Horizon);
    EmptyImage();
    Fake->Calls.clear();
    Fake->MarkSteps();
    auto Pic = TestPicture(300, 240, 2);
    auto Mask = MakeBitmap(300, 240, [](int x, int y) { return (x / 20 + y / 20) % 2 ? clWhite : clBlack; });
    Doc.AddBackground(Pic.get(), Mask.get(), QStringLiteral("#0"));
    TCommandValues V;
    if (Horizon) {
      THorizonForm* F = OpenHorizon();
      F->SliderTop->SetPosProperty(0, 2999 / 2 - 80);
      V = TCommandValues(HorizonCommand.Params);
      V.Set("Angle", -F->Angle());
      V.Set("Crop", F->CBCrop->isChecked());
    } else {
      TPerspectiveForm* F = OpenPerspective();
      F->SliderTop->SetPosProperty(0, 70);
      F->SliderRight->SetPosProperty(0, 30);
      V = TCommandValues(PerspectiveCommand.Params);
      SetPerspectiveCorners(V, F->ScaleToImage(300, 240));
    }
    const auto Want = RecordOnCopy(Horizon ? HorizonCommand : PerspectiveCommand, V);
    (Horizon ? HorizonForm()->BOk : PerspectiveForm()->BOk)->click();
    EXPECT_EQ(UndoCalls(), 1);
    EXPECT_EQ(LayerFactsOf(Doc), LayerFactsOf(*Want));
    ASSERT_NE(Layer(0)->Mask(), nullptr);
    EXPECT_EQ(Layer(0)->Mask()->Width(), Background()->Width());
    EXPECT_EQ(Layer(0)->Mask()->Height(), Background()->Height());
    EXPECT_NE(Background()->Width(), 300) << "the picture was cut";
  }
}

}  // namespace
