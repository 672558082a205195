// The numeric transforms: of the current layer (its pending transformation turned, scaled
// and skewed about the layer's centre, OK baking it in and selecting the outline, Cancel
// dropping it with the undo step) and of a vector path (the same values handed to the
// path, validated on OK, cancelled otherwise).
#include "dialogs/geometry/RotSel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <optional>
#include <vector>

#include "GeomFixture.h"
#include "controls/Spin2.h"
#include "controls/VectorPath.h"
#include "dialogs/geometry/RotPath.h"
#include "document/Undo.h"
#include "pixel/TransformData.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// A 21 x 11 layer at (20, 30) on an 80 x 80 background: its pixel centres meet at (30, 35).
class RotSelTest : public GeomFixture {
 protected:
  // The picture the layer is made from, kept to compare the layer's pixels with after OK or
  // Cancel.
  std::unique_ptr<TBitmap> Picture;
  void SetUp() override {
    GeomFixture::SetUp();
    MakeBackground(80, 80);
    Picture = TestPicture(21, 11, 7);
    Doc.AddLayer(Picture.get(), nullptr, TPoint(20, 30), 100, QStringLiteral("#1"));
    // The dialog works on the current layer, so the new one is selected and not the background.
    Doc.SetLayerIndex(1);
  }
  void TearDown() override {
    // The forms outlive a single Open, so they are destroyed here, before the base fixture takes
    // down the document and the fake window they work with.
    DestroyOwnedForms();
    GeomFixture::TearDown();
  }
  // Makes the form if there is none and shows it; a later call in the same test shows the same
  // form again.
  TRotSelForm* Open() {
    CreateFormOnce(RotSelForm());
    Hand(RotSelForm());
    RotSelForm()->show();
    return RotSelForm();
  }
  // A bar set and let go, as the keyboard does.
  static void Set(QSlider* Bar, int Value) {
    // Changing the value updates the read-out and marks the form as changed; the transformation is
    // built at the release. Tests that move several bars use setValue for the first ones and Set
    // for the last, which gives one rebuild from all the values.
    Bar->setValue(Value);
    Release(Bar);
  }
  // Sends the release without a press, so the slider does not move by a step of its own.
  static void Release(QSlider* Bar) { QTest::keyRelease(Bar, Qt::Key_Right); }
  // Null while the layer has no transformation or has one of another kind.
  TAffineTransformation* Pending() const { return dynamic_cast<TAffineTransformation*>(Layer(1)->Transformation()); }
  // Where the pending transformation takes a pixel of the layer.
  std::pair<double, double> Map(int X, int Y) const {
    double DX = 0, DY = 0;
    // Takes layer coordinates and gives document coordinates. There is no null check, so a test
    // asserts Pending() before it calls Map.
    Pending()->Transform(X, Y, DX, DY);
    return {DX, DY};
  }
};

// The read-outs follow the decimal separator of the locale, so the expected text is put together
// with the same one.
QString Decimal(const char* Whole, const char* Fraction) {
  return QString::fromLatin1(Whole) + LocaleDecimalSeparator() + QString::fromLatin1(Fraction);
}

TEST_F(RotSelTest, FormHasTheNamedControlsRangesAndReadOuts) {
  TRotSelForm* F = Open();
  EXPECT_EQ(F->DialogMode, TMainDialogMode::dmDialog);
  EXPECT_EQ(F->IniOptions, TIniOption::ioPosition);
  struct TBar {
    QSlider* Bar;
    int Min, Max, Value, Page, Ticks;
  };
  // The angle bar counts tenths of a degree, -1000 to 1000 being -100 to 100 degrees; the other
  // three bars count whole per cent.
  for (const TBar& B : {TBar{F->TBAngle, -1000, 1000, 0, 100, 100}, TBar{F->TBEchelle, 30, 230, 100, 10, 10},
                        TBar{F->TBIX, -50, 50, 0, 10, 5}, TBar{F->TBIY, -50, 50, 0, 10, 5}}) {
    SCOPED_TRACE(B.Bar->objectName().toStdString());
    EXPECT_EQ(B.Bar->minimum(), B.Min);
    EXPECT_EQ(B.Bar->maximum(), B.Max);
    EXPECT_EQ(B.Bar->value(), B.Value);
    EXPECT_EQ(B.Bar->pageStep(), B.Page);
    EXPECT_EQ(B.Bar->tickInterval(), B.Ticks);
  }
  for (const char* Name : {"GB1", "TBAngle", "LblAngle", "TBEchelle", "LblEchelle", "GB3", "TBIX", "LblIX", "TBIY",
                           "LblIY", "BReset", "BOk", "BAnnuler"})
    EXPECT_NE(F->findChild<QWidget*>(QString::fromLatin1(Name)), nullptr) << Name;
  EXPECT_EQ(F->LblAngle->text(), QStringLiteral("Angle : ") + Decimal("0", "00") + QStringLiteral("°"));
  EXPECT_EQ(F->LblEchelle->text(), QStringLiteral("Echelle : 100%"));
  F->TBAngle->setValue(450);
  EXPECT_EQ(F->LblAngle->text(), QStringLiteral("Angle : ") + Decimal("45", "00") + QStringLiteral("°"));
  // A value between -10 and 0 has a whole part of zero, so the sign must not be taken from that
  // part: -5 has to read -0.50 and not 0.50.
  F->TBAngle->setValue(-5);
  EXPECT_EQ(F->LblAngle->text(), QStringLiteral("Angle : ") + Decimal("-0", "50") + QStringLiteral("°"));
  F->TBEchelle->setValue(230);
  EXPECT_EQ(F->LblEchelle->text(), QStringLiteral("Echelle : 230%"));
  F->TBIX->setValue(-50);
  EXPECT_EQ(F->LblIX->text(), QStringLiteral("Axe horizontal : -50%"));
  F->TBIY->setValue(25);
  EXPECT_EQ(F->LblIY->text(), QStringLiteral("Axe vertical : 25%"));
  EXPECT_TRUE(Fake->TransformLibre) << "set while the dialog is shown";
}

TEST_F(RotSelTest, AngleTurnsClockwiseAboutTheLayerCentre) {
  TRotSelForm* F = Open();
  // Right and bottom lie one past the last pixel: 20 + 21 = 41 and 30 + 11 = 41.
  EXPECT_EQ(F->SelRect, TRect(20, 30, 41, 41));
  EXPECT_EQ(Layer(1)->Transformation(), nullptr) << "nothing is built before a release";
  Set(F->TBAngle, 450);
  ASSERT_NE(Pending(), nullptr);
  // The rebuild at the release has taken the change in and cleared the mark.
  EXPECT_FALSE(F->Changed);
  // Clockwise on screen (y down): a point (dx, dy) from the centre goes to
  // (dx cos - dy sin, dx sin + dy cos).
  const double C = std::cos(M_PI / 4), S = std::sin(M_PI / 4);
  // The four corners, the centre and a point inside. (10, 5) is the middle pixel of the 21 x 11
  // layer and must land on (30, 35) whatever the angle.
  for (const auto& P : std::vector<std::pair<int, int>>{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {10, 5}, {3, 8}}) {
    const double DX = P.first - 10, DY = P.second - 5;
    const auto [X, Y] = Map(P.first, P.second);
    EXPECT_NEAR(X, 30 + DX * C - DY * S, 1e-9) << P.first << "," << P.second;
    EXPECT_NEAR(Y, 35 + DX * S + DY * C, 1e-9) << P.first << "," << P.second;
  }
  // The corners as whole pixels, each outward of the centre.
  const TRectVertices Expected{TPoint{26, 24}, TPoint{41, 39}, TPoint{34, 46}, TPoint{19, 31}};
  // For the upper-left pixel (-10, -5) from the centre gives (26.46, 24.39), taken up and left to
  // (26, 24). The upper-right one gives (40.61, 38.54), taken right and down to (41, 39).
  EXPECT_EQ(F->Points, Expected);
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("DebutAction")));
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(RotSelTest, ScaleAndSkewKeepTheCentre) {
  struct TCase {
    int Echelle, IX, IY;
    // Where the upper-left, upper-right and lower-left pixels go.
    double UL[2], UR[2], LL[2];
  };
  // The skew bars work against their sign: -50 gives a shear of +0.5. Measured from the centre,
  // the top row has y = -5 and moves by -2.5, from 20 to 17.5, while the bottom row moves by +2.5
  // to 22.5. This is why the centre stays in place.
  const TCase Cases[] = {
      // 30 %: the 20 x 10 between pixel centres becomes 6 x 3 about (30, 35).
      {30, 0, 0, {27, 33.5}, {33, 33.5}, {27, 36.5}},
      // 230 %: 46 x 23.
      {230, 0, 0, {7, 23.5}, {53, 23.5}, {7, 46.5}},
      // -50 horizontally: x' = x + 0.5 y, a shear of half the height, centred again.
      {100, -50, 0, {17.5, 30}, {37.5, 30}, {22.5, 40}},
      // -50 vertically: y' = y + 0.5 x.
      {100, 0, -50, {20, 25}, {40, 35}, {20, 35}},
  };
  TRotSelForm* F = Open();
  for (const TCase& T : Cases) {
    SCOPED_TRACE(testing::Message() << T.Echelle << " " << T.IX << " " << T.IY);
    // The bars keep their values from the row before, so all three are set each time. The release
    // comes from TBIY even where that bar did not move, as in the first row: a change of any of
    // these bars is enough for the rebuild.
    F->TBEchelle->setValue(T.Echelle);
    F->TBIX->setValue(T.IX);
    Set(F->TBIY, T.IY);
    ASSERT_NE(Pending(), nullptr);
    const auto UL = Map(0, 0), UR = Map(20, 0), LL = Map(0, 10), Centre = Map(10, 5);
    EXPECT_NEAR(UL.first, T.UL[0], 1e-9);
    EXPECT_NEAR(UL.second, T.UL[1], 1e-9);
    EXPECT_NEAR(UR.first, T.UR[0], 1e-9);
    EXPECT_NEAR(UR.second, T.UR[1], 1e-9);
    EXPECT_NEAR(LL.first, T.LL[0], 1e-9);
    EXPECT_NEAR(LL.second, T.LL[1], 1e-9);
    EXPECT_NEAR(Centre.first, 30, 1e-9);
    EXPECT_NEAR(Centre.second, 35, 1e-9);
  }
  // Reset: the bars at their defaults and the identity again.
  F->BReset->click();
  EXPECT_EQ(F->TBEchelle->value(), 100);
  EXPECT_EQ(F->TBIY->value(), 0);
  EXPECT_NEAR(Map(0, 0).first, 20, 1e-9);
  EXPECT_NEAR(Map(20, 10).second, 40, 1e-9);
}

TEST_F(RotSelTest, ReleaseWithoutAChangeDoesNotRebuild) {
  TRotSelForm* F = Open();
  // No bar has moved yet, so this release must leave the layer without a transformation.
  Release(F->TBAngle);
  EXPECT_EQ(Layer(1)->Transformation(), nullptr);
  Set(F->TBAngle, 100);
  ASSERT_NE(Pending(), nullptr);
  // Marked by hand: a rebuild would put the matrix back.
  Pending()->Matrix[2][0] += 1000;
  Release(F->TBAngle);
  Release(F->TBEchelle);
  EXPECT_GT(Pending()->Matrix[2][0], 500) << "no bar moved since the last rebuild";
  // One step of the bar is enough to set the mark again, and the next release then replaces the
  // altered matrix.
  F->TBAngle->setValue(101);
  EXPECT_TRUE(F->Changed);
  Release(F->TBAngle);
  EXPECT_LT(Pending()->Matrix[2][0], 500);
}

TEST_F(RotSelTest, IdentityOkLeavesThePixelsAndSelectsTheLayer) {
  // Plays the part of the opener, which stores the undo step before it shows the dialog. OK must
  // keep that step and add none.
  Fake->PreparerUndo(TModifInfo::miLayerAll, QStringLiteral("Transformation paramétrée"));
  TRotSelForm* F = Open();
  // Moved and back: the identity is built and then baked in.
  F->TBAngle->setValue(10);
  Set(F->TBAngle, 0);
  ASSERT_NE(Pending(), nullptr);
  F->BOk->click();
  EXPECT_FALSE(F->isVisible());
  EXPECT_EQ(Layer(1)->Transformation(), nullptr);
  EXPECT_TRUE(SameBitmaps(*Picture, *Layer(1)->Bitmap()));
  EXPECT_EQ(Layer(1)->Pos, TPoint(20, 30));
  const TRectVertices Corners{TPoint{20, 30}, TPoint{40, 30}, TPoint{40, 40}, TPoint{20, 40}};
  // The vertices are the corner pixels themselves, up to 40, while the selection rectangle ends
  // one past them at 41.
  EXPECT_EQ(Fake->SelVertices, Corners);
  EXPECT_EQ(Fake->Selection, TRect(20, 30, 41, 41));
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 1) << "the opener's step stays";
  EXPECT_FALSE(Fake->Calls.contains(QStringLiteral("AnnulerFiltre 0")));
  EXPECT_FALSE(Fake->TransformLibre);
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(RotSelTest, OkWithAQuarterTurnTurnsThePixels) {
  TRotSelForm* F = Open();
  // 900 tenths are 90 degrees, which swaps the layer's sides from 21 x 11 to 11 x 21.
  Set(F->TBAngle, 900);
  F->BOk->click();
  const TBitmap* B = Layer(1)->Bitmap();
  ASSERT_EQ(B->Width(), 11);
  ASSERT_EQ(B->Height(), 21);
  // Centred where the layer was: 11 pixels wide about 30, 21 high about 35.
  EXPECT_EQ(Layer(1)->Pos, TPoint(25, 25));
  // A quarter turn clockwise: the old left column becomes the top row, read right to left.
  int Same = 0;
  // The matches are counted, so a wrong turn gives one failure and not up to 231. The pixel (10,
  // 0) of the result comes from (0, 0) of the picture, and (0, 0) from (0, 10), the old lower-left
  // corner.
  for (int Y = 0; Y < 21; ++Y)
    for (int X = 0; X < 11; ++X) Same += PixelAt(*B, X, Y) == PixelAt(*Picture, Y, 10 - X);
  EXPECT_EQ(Same, 21 * 11);
  // The vertices keep the order of the corners before the turn, so the list starts with the old
  // upper-left pixel, now at the upper right.
  const TRectVertices Corners{TPoint{35, 25}, TPoint{35, 45}, TPoint{25, 45}, TPoint{25, 25}};
  EXPECT_EQ(Fake->SelVertices, Corners);
}

TEST_F(RotSelTest, CancelDropsTheTransformationAndTheStep) {
  Fake->PreparerUndo(TModifInfo::miLayerAll, QStringLiteral("Transformation paramétrée"));
  TRotSelForm* F = Open();
  Set(F->TBAngle, 300);
  ASSERT_NE(Pending(), nullptr);
  F->BAnnuler->click();
  EXPECT_EQ(Layer(1)->Transformation(), nullptr);
  EXPECT_TRUE(SameBitmaps(*Picture, *Layer(1)->Bitmap()));
  // Cancel takes back the step stored before the dialog opened, as nothing is left for it to undo.
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 0);
  EXPECT_FALSE(Fake->Calls.contains(QStringLiteral("UndoLastStep"))) << "no layer was made from the selection";
  EXPECT_FALSE(Fake->Calls.contains(QStringLiteral("SetSelVertices")));
  EXPECT_FALSE(Fake->TransformLibre);
}

TEST_F(RotSelTest, CancelAfterAStartFromTheSelectionUndoesTheNewLayerFirst) {
  // Tells the dialog that its layer was made from the selection just before, so Cancel has to undo
  // that layer as well.
  Fake->TransformNewLayerFlag = true;
  Fake->PreparerUndo(TModifInfo::miCreateLayer, QStringLiteral("Transformation paramétrée"));
  TRotSelForm* F = Open();
  Set(F->TBEchelle, 50);
  // Closing the window without OK counts as Cancel.
  F->close();
  const qsizetype Undo = Fake->Calls.indexOf(QStringLiteral("UndoLastStep"));
  // indexOf gives -1 for a call that is absent, and -1 + 1 would match a step dropped as the very
  // first call, so the presence is asserted first.
  ASSERT_GE(Undo, 0);
  // The new layer is undone first and the step dropped directly after it, with no other call
  // between.
  EXPECT_EQ(Fake->Calls.indexOf(QStringLiteral("AnnulerFiltre 0")), Undo + 1);
  EXPECT_FALSE(Fake->TransformNewLayerFlag);
  EXPECT_EQ(Layer(1)->Transformation(), nullptr);
}

TEST_F(RotSelTest, EveryCloseClearsTheNewLayerFlag) {
  Fake->TransformNewLayerFlag = true;
  TRotSelForm* F = Open();
  F->BOk->click();
  EXPECT_FALSE(Fake->TransformNewLayerFlag) << "a later cancel must not undo an unrelated step";
  EXPECT_FALSE(Fake->Calls.contains(QStringLiteral("UndoLastStep")));
}

TEST_F(RotSelTest, ALayerThatDrawsADropShadowIsTransformedAtItsShowing) {
  for (const bool Shadow : {false, true}) {
    Layer(1)->ShadowInfos.DrawShadow = Shadow;
    TRotSelForm* F = Open();
    if (!Shadow) {
      EXPECT_EQ(Pending(), nullptr) << "a plain layer waits for the first change";
      // Hidden so that the second pass really shows the form again; show() on a visible form would
      // not run the code for its opening.
      F->hide();
      continue;
    }
    // The shadowed layer gets the identity at the opening, with no bar moved and the form not
    // marked as changed.
    ASSERT_NE(Pending(), nullptr);
    EXPECT_NEAR(Map(0, 0).first, 20, 1e-9);
    EXPECT_NEAR(Map(20, 10).second, 40, 1e-9);
    EXPECT_FALSE(F->Changed);
  }
}

// A path of a few points that shows through a pending transformation until it is
// validated.
class TFakePath : public ITransformablePath {
 public:
  // In image coordinates, and rewritten when a transformation is validated, not while one is
  // pending.
  std::vector<std::pair<double, double>> Points;
  std::optional<TAffineTransformation> Pending;
  int Validated = 0, Cancelled = 0;

  // Right and bottom lie one past the last pixel, as in the layer's rectangle: points up to 19 and
  // 15 give 20 and 16. At least one point is needed, since without any the starting extremes
  // remain and the rectangle is inside out.
  TRect BmpBounds(int) const override {
    double L = 1e9, T = 1e9, R = -1e9, B = -1e9;
    for (const auto& [X, Y] : Points) {
      L = std::min(L, X);
      T = std::min(T, Y);
      R = std::max(R, X);
      B = std::max(B, Y);
    }
    return {int(std::floor(L)), int(std::floor(T)), int(std::ceil(R)) + 1, int(std::ceil(B)) + 1};
  }
  // Keeps a copy, so the path does not depend on how long the caller holds its object. Null
  // removes the pending transformation.
  void SetTransformation(const TAffineTransformation* Value) override {
    if (Value) {
      Pending.emplace();
      Pending->SetSrcRect(Value->SrcRect());
      Pending->Assign(Value);
    } else {
      Pending.reset();
    }
  }
  void ValidateTransformation() override {
    ++Validated;
    // The call is counted before this test, so Validated tells how often the dialog asked, even if
    // nothing was pending.
    if (!Pending) return;
    // Points are row vectors here: the third row holds the shift, and x' = x M[0][0] + y M[1][0] +
    // M[2][0]. Both results are computed before either is stored, because each needs the old x and
    // y.
    const TFloatMatrix& M = Pending->Matrix;
    for (auto& [X, Y] : Points) {
      const double NX = X * M[0][0] + Y * M[1][0] + M[2][0];
      const double NY = X * M[0][1] + Y * M[1][1] + M[2][1];
      X = NX;
      Y = NY;
    }
    Pending.reset();
  }
  void CancelTransformation() override {
    ++Cancelled;
    // Dropping the copy is enough, as the points themselves have not been touched.
    Pending.reset();
  }
};

class RotPathTest : public RotSelTest {
 protected:
  // The form holds a pointer to this member. The inherited TearDown destroys the forms before the
  // fixture's members go.
  TFakePath Path;
  void SetUp() override {
    RotSelTest::SetUp();
    // Bounds (10, 10, 20, 16): the centre of its first and last pixels is (14.5, 12.5).
    Path.Points = {{10, 10}, {19, 10}, {19, 15}, {10, 15}, {12, 11}};
  }
  TRotPathForm* OpenPath() {
    CreateFormOnce(RotPathForm());
    // Given before show(), because the form takes the path's bounds at its opening.
    RotPathForm()->Path = &Path;
    RotPathForm()->show();
    return RotPathForm();
  }
  void ExpectPoint(size_t I, double X, double Y) {
    EXPECT_NEAR(Path.Points[I].first, X, 1e-9) << I;
    EXPECT_NEAR(Path.Points[I].second, Y, 1e-9) << I;
  }
};

TEST_F(RotPathTest, ScaleDoublesAboutTheBoundsCentre) {
  TRotPathForm* F = OpenPath();
  EXPECT_EQ(F->PathRect, TRect(10, 10, 20, 16));
  EXPECT_EQ(F->LblEchelle->text(), QStringLiteral("Echelle : 100%"));
  Set(F->TBEchelle, 200);
  ASSERT_TRUE(Path.Pending.has_value());
  F->BOk->click();
  EXPECT_EQ(Path.Validated, 1);
  EXPECT_EQ(Path.Cancelled, 0);
  // (10, 10) lies (-4.5, -2.5) from the centre (14.5, 12.5); doubled, that is (-9, -5), which
  // gives (5.5, 7.5).
  ExpectPoint(0, 5.5, 7.5);
  ExpectPoint(2, 23.5, 17.5);
  ExpectPoint(4, 9.5, 9.5);
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 0) << "no undo step";
  EXPECT_EQ(Layer(1)->Transformation(), nullptr) << "the image is untouched";
}

TEST_F(RotPathTest, QuarterTurnIsClockwiseAboutTheCentre) {
  TRotPathForm* F = OpenPath();
  Set(F->TBAngle, 900);
  F->BOk->click();
  // Clockwise on screen: (dx, dy) from the centre goes to (-dy, dx).
  ExpectPoint(0, 17, 8);
  // (19, 10) is (4.5, -2.5) from the centre and turns to (2.5, 4.5), which gives (17, 17).
  ExpectPoint(1, 17, 17);
  ExpectPoint(3, 12, 8);
  ExpectPoint(4, 16, 10);
}

TEST_F(RotPathTest, SkewAndScaleGiveTheLayerTransformsResult) {
  TRotPathForm* P = OpenPath();
  P->TBEchelle->setValue(150);
  P->TBIX->setValue(20);
  Set(P->TBAngle, 300);
  P->BOk->click();
  // The layer dialog with the same values on a layer of the same bounds.
  TMyImageLayered Other;
  auto B = TestPicture(30, 30, 2);
  Other.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  // 10 x 6 at (10, 10) covers the same rectangle as the path's bounds, so both dialogs turn about
  // the same centre.
  auto L = TestPicture(10, 6, 3);
  Other.AddLayer(L.get(), nullptr, TPoint(10, 10), 100, QStringLiteral("#1"));
  Other.SetLayerIndex(1);
  // The layer dialog finds its layer through the fake window's document, so that is exchanged
  // before Open.
  Fake->Doc = &Other;
  TRotSelForm* S = Open();
  S->TBEchelle->setValue(150);
  S->TBIX->setValue(20);
  Set(S->TBAngle, 300);
  auto* T = dynamic_cast<TAffineTransformation*>(Other.CurrentLayer()->Transformation());
  ASSERT_NE(T, nullptr);
  double X = 0, Y = 0;
  // The path's point is in image coordinates and the layer's transformation starts from the
  // layer's own, so the layer's position (10, 10) is taken off.
  T->Transform(12 - 10, 11 - 10, X, Y);
  ExpectPoint(4, X, Y);
  // Closed while the other document is still in place, so that the cancel acts on it; the
  // fixture's document is put back before Other is destroyed.
  S->close();
  Fake->Doc = &Doc;
}

TEST_F(RotPathTest, CancelLeavesThePathAsItWas) {
  const auto Before = Path.Points;
  TRotPathForm* F = OpenPath();
  F->TBAngle->setValue(-450);
  F->TBIY->setValue(30);
  Set(F->TBEchelle, 70);
  ASSERT_TRUE(Path.Pending.has_value());
  F->BAnnuler->click();
  EXPECT_EQ(Path.Cancelled, 1);
  EXPECT_EQ(Path.Validated, 0);
  EXPECT_FALSE(Path.Pending.has_value());
  // Exact equality is right here: a cancelled transformation was never applied to the points, so
  // no rounding can come in.
  EXPECT_EQ(Path.Points, Before);
  // Shown again: the bars start from their defaults.
  OpenPath();
  // F is still valid, since OpenPath shows the same form again; its bars were left at -450, 70 and
  // 30.
  EXPECT_EQ(F->TBAngle->value(), 0);
  EXPECT_EQ(F->TBEchelle->value(), 100);
  EXPECT_EQ(F->TBIY->value(), 0);
  F->close();
}

}  // namespace
