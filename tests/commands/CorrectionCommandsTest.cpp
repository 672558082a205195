// The perspective and horizon corrections run on a layered image with no window: a
// rectangle photographed in perspective comes out with straight, upright edges; the
// background's alpha mask is mapped and cut with its colours, what the mapping does not
// cover being white and opaque; the layers above keep their place on the picture; the
// crop of the turned picture; and corners or angles that ask for nothing change nothing.
#include <gtest/gtest.h>

#include "commands/CommandRegistry.h"
#include "commands/CorrectionCommands.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/Rotation24.h"
#include "support/BitmapTest.h"
#include "support/LayerFacts.h"
#include "support/PerspectivePicture.h"

namespace {

using namespace gwtest;

TCommandValues Corners(const std::array<TPoint, 4>& C) {
  TCommandValues V(PerspectiveCommand.Params);
  SetPerspectiveCorners(V, C);
  return V;
}

TCommandValues Turn(double Angle, bool Crop) {
  TCommandValues V(HorizonCommand.Params);
  V.Set("Angle", Angle);
  V.Set("Crop", Crop);
  return V;
}

TEST(CorrectionCommands, AreRegisteredByTheirMenuItems) {
  EXPECT_EQ(FindCommand(u"MenuImagePerspective"), &PerspectiveCommand);
  EXPECT_EQ(FindCommand(u"MenuImageHorizon"), &HorizonCommand);
  EXPECT_EQ(PerspectiveCommand.UndoKind, TModifInfo::miBkgAll);
  EXPECT_EQ(HorizonCommand.UndoKind, TModifInfo::miBkgAll);
}

// A building photographed from below: the sheet's sides converge upward.
TEST(CorrectionCommands, PerspectiveMakesTheEdgesOfARectangleStraight) {
  struct Case {
    int W, H;
    std::array<TPoint, 4> Sheet;
  } Cases[] = {
      {640, 480, {TPoint{150, 40}, TPoint{490, 40}, TPoint{600, 440}, TPoint{40, 440}}},   // sides converge upward
      {600, 500, {TPoint{60, 90}, TPoint{540, 30}, TPoint{520, 470}, TPoint{80, 400}}},    // seen from the right
      {1200, 900, {TPoint{100, 100}, TPoint{1100, 180}, TPoint{1000, 820}, TPoint{160, 880}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.W);
    const TView View{C.Sheet};
    auto Photo = PerspectivePicture(C.W, C.H, View, 0.25, 0.2, 0.75, 0.8);
    TMyImageLayered Img;
    Img.AddBackground(Photo.get(), nullptr, QStringLiteral("#0"));
    ASSERT_TRUE(RunOnDocument(PerspectiveCommand, Corners(C.Sheet), Img));
    const TBitmap& Out = *Img.Layers()->GetItem(0)->Bitmap();
    TRect Bounds{C.W, C.H, 0, 0};
    for (const TPoint& P : C.Sheet)
      Bounds = TRect{std::min(Bounds.Left, P.X), std::min(Bounds.Top, P.Y), std::max(Bounds.Right, P.X),
                     std::max(Bounds.Bottom, P.Y)};
    ASSERT_EQ(Out.Width(), Bounds.Width());
    ASSERT_EQ(Out.Height(), Bounds.Height());
    const int W = Out.Width(), H = Out.Height();
    // Rows and columns well inside the printed rectangle's span.
    const int Y0 = int(H * 0.25), Y1 = int(H * 0.75), X0 = int(W * 0.3), X1 = int(W * 0.7);
    const auto Left = EdgeColumns(Out, Y0, Y1, true), Right = EdgeColumns(Out, Y0, Y1, false);
    const auto Top = EdgeRows(Out, X0, X1, true), Bottom = EdgeRows(Out, X0, X1, false);
    ASSERT_EQ(int(Left.size()), Y1 - Y0);
    ASSERT_EQ(int(Top.size()), X1 - X0);
    EXPECT_LE(Spread(Left), 1.0);
    EXPECT_LE(Spread(Right), 1.0);
    EXPECT_LE(Spread(Top), 1.0);
    EXPECT_LE(Spread(Bottom), 1.0);
    // And where the sheet puts them: a quarter and three quarters across, a fifth and
    // four fifths down.
    EXPECT_NEAR(Left[0], 0.25 * W, 2.0);
    EXPECT_NEAR(Right[0], 0.75 * W, 2.0);
    EXPECT_NEAR(Top[0], 0.2 * H, 2.0);
    EXPECT_NEAR(Bottom[0], 0.8 * H, 2.0);
  }
}

TEST(CorrectionCommands, PerspectiveMapsAndCutsTheAlphaMaskWithTheColours) {
  auto Bkg = TestPicture(200, 160, 3);
  // Transparent on the left half, opaque on the right.
  auto Mask = MakeBitmap(200, 160, [](int x, int) { return x < 100 ? clWhite : clBlack; });
  TMyImageLayered Img;
  Img.AddBackground(Bkg.get(), Mask.get(), QStringLiteral("#0"));
  // Converging upward: the upper corners of the bounds are not covered.
  ASSERT_TRUE(RunOnDocument(PerspectiveCommand, Corners({TPoint{60, 10}, TPoint{140, 10}, TPoint{190, 150}, TPoint{10, 150}}), Img));
  const TLayerItem* B = Img.Layers()->GetItem(0);
  ASSERT_EQ(B->Bitmap()->Width(), 180);
  ASSERT_EQ(B->Bitmap()->Height(), 140);
  ASSERT_EQ(B->Mask()->Width(), 180) << "the mask keeps the bitmap's size";
  ASSERT_EQ(B->Mask()->Height(), 140);
  // The quadrilateral is stretched onto the bounds: the sheet's middle column stays the
  // boundary between transparent and opaque.
  EXPECT_EQ(PixelAt(*B->Mask(), 40, 70) & 0xFF, 255u);
  EXPECT_EQ(PixelAt(*B->Bitmap(), 40, 70), clWhite) << "a transparent pixel is white";
  EXPECT_EQ(PixelAt(*B->Mask(), 140, 70) & 0xFF, 0u);
  // A pixel of the quadrilateral's inside keeps a colour of the picture.
  EXPECT_NE(PixelAt(*B->Bitmap(), 140, 70), clWhite);
}

TEST(CorrectionCommands, PerspectiveLeavesWhatItDoesNotCoverWhiteAndOpaque) {
  auto Bkg = TestPicture(200, 160, 3);
  auto Clear = MakeBitmap(200, 160, [](int, int) { return clWhite; });
  TMyImageLayered Img;
  Img.AddBackground(Bkg.get(), Clear.get(), QStringLiteral("#0"));
  // Corners reaching twice as far as the picture: the kept rectangle is the picture, and
  // its right half maps beyond the picture's edge.
  ASSERT_TRUE(RunOnDocument(PerspectiveCommand, Corners({TPoint{0, 0}, TPoint{400, 0}, TPoint{400, 160}, TPoint{0, 160}}), Img));
  const TLayerItem* O = Img.Layers()->GetItem(0);
  ASSERT_EQ(O->Bitmap()->Width(), 200);
  ASSERT_EQ(O->Mask()->Width(), 200);
  ASSERT_EQ(O->Mask()->Height(), 160);
  for (int y = 0; y < 160; y += 7) {
    EXPECT_EQ(PixelAt(*O->Mask(), 20, y) & 0xFF, 255u) << "the picture's own transparency, row " << y;
    EXPECT_EQ(PixelAt(*O->Mask(), 180, y) & 0xFF, 0u) << "uncovered: opaque, row " << y;
    EXPECT_EQ(PixelAt(*O->Bitmap(), 180, y), clWhite) << "uncovered: white, row " << y;
  }
}

TEST(CorrectionCommands, PerspectiveMovesTheLayersAboveByTheCutAndReportsIt) {
  auto Bkg = TestPicture(200, 160, 3);
  TMyImageLayered Img;
  Img.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Top = TestPicture(10, 10, 4);
  Img.AddLayer(Top.get(), nullptr, TPoint{50, 60}, 100, QStringLiteral("#1"));
  TDocumentOutcome Outcome;
  TDocumentRun Run;
  Run.Outcome = &Outcome;
  ASSERT_TRUE(RunOnDocument(PerspectiveCommand, Corners({TPoint{30, 20}, TPoint{170, 25}, TPoint{180, 150}, TPoint{20, 140}}), Img, Run));
  EXPECT_EQ(Outcome.LayerOffset, TPoint(-20, -20));
  EXPECT_EQ(Img.Layers()->GetItem(1)->Pos, TPoint(30, 40));
  EXPECT_EQ(Img.Layers()->GetItem(0)->Bitmap()->Width(), 160);
  EXPECT_EQ(Img.Layers()->GetItem(0)->Bitmap()->Height(), 130);
}

TEST(CorrectionCommands, CornersThatAskForNothingChangeNothing) {
  auto Bkg = TestPicture(120, 100, 3);
  TMyImageLayered Img;
  Img.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  const auto Before = LayerFactsOf(Img);
  EXPECT_FALSE(RunOnDocument(PerspectiveCommand, Corners({TPoint{0, 0}, TPoint{120, 0}, TPoint{120, 100}, TPoint{0, 100}}), Img));
  EXPECT_FALSE(RunOnDocument(HorizonCommand, Turn(0.009, true), Img));
  EXPECT_FALSE(RunOnDocument(HorizonCommand, Turn(-0.009, false), Img));
  EXPECT_EQ(LayerFactsOf(Img), Before);
}

TEST(CorrectionCommands, CornersNotMakingAConvexShapeOnlyCrop) {
  auto Bkg = TestPicture(120, 100, 3);
  TMyImageLayered Img;
  Img.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  // Upper corners swapped: a crossed shape gives way to its bounds.
  ASSERT_TRUE(RunOnDocument(PerspectiveCommand, Corners({TPoint{100, 10}, TPoint{20, 10}, TPoint{110, 90}, TPoint{10, 90}}), Img));
  const TBitmap& Out = *Img.Layers()->GetItem(0)->Bitmap();
  ASSERT_EQ(Out.Width(), 100);
  ASSERT_EQ(Out.Height(), 80);
  // The pixels of the bounds as they were.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(PixelAt(Out, x, y), PixelAt(*Bkg, x + 10, y + 10)) << x << "," << y;
}

TEST(CorrectionCommands, HorizonCropRectShrinksByHalfTheGrowthOfTheTurnedBounds) {
  struct Case {
    int W, H;
    double Angle;
    TRect Want;
  } Cases[] = {
      {1000, 600, 2, TRect{10, 17, 990, 583}},
      {1000, 600, -2, TRect{10, 17, 990, 583}},
      {600, 1000, 5, TRect{42, 24, 558, 976}},
      {400, 400, 0, TRect{0, 0, 400, 400}},
  };
  for (const Case& C : Cases) EXPECT_EQ(HorizonCropRect(C.W, C.H, C.Angle), C.Want) << C.Angle;
}

TEST(CorrectionCommands, HorizonTurnsCropsAndMovesTheLayersAbove) {
  auto Bkg = TestPicture(1000, 600, 5);
  TMyImageLayered Img;
  Img.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Top = TestPicture(10, 10, 4);
  Img.AddLayer(Top.get(), nullptr, TPoint{100, 100}, 100, QStringLiteral("#1"));
  TDocumentOutcome Outcome;
  TDocumentRun Run;
  Run.Outcome = &Outcome;
  ASSERT_TRUE(RunOnDocument(HorizonCommand, Turn(2, true), Img, Run));
  // The turn itself is the engine's rotation about the centre, cut to the crop rule.
  TBitmap Want;
  RotateBitmapTo(Bkg.get(), &Want, -2, false, clWhite, TAntialiasMode::amBicubic);
  const TBitmap& Out = *Img.Layers()->GetItem(0)->Bitmap();
  ASSERT_EQ(Out.Width(), 980);
  ASSERT_EQ(Out.Height(), 566);
  // (The rows are stepped from the kept rectangle's edge: a channel may differ by one.)
  for (int y = 0; y < Out.Height(); y += 13)
    for (int x = 0; x < Out.Width(); x += 11) {
      const TColor A = PixelAt(Out, x, y), B = PixelAt(Want, x + 10, y + 17);
      for (int Shift : {0, 8, 16}) ASSERT_LE(std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)), 1) << x << "," << y;
    }
  EXPECT_EQ(Outcome.LayerOffset, TPoint(-10, -17));
  EXPECT_EQ(Img.Layers()->GetItem(1)->Pos, TPoint(90, 83));
}

TEST(CorrectionCommands, HorizonWithoutCropKeepsTheSizeAndWhiteOpaqueCorners) {
  auto Bkg = TestPicture(300, 200, 5);
  auto Mask = MakeBitmap(300, 200, [](int x, int) { return x < 150 ? clWhite : clBlack; });
  TMyImageLayered Img;
  Img.AddBackground(Bkg.get(), Mask.get(), QStringLiteral("#0"));
  ASSERT_TRUE(RunOnDocument(HorizonCommand, Turn(10, false), Img));
  const TLayerItem* B = Img.Layers()->GetItem(0);
  ASSERT_EQ(B->Bitmap()->Width(), 300);
  ASSERT_EQ(B->Bitmap()->Height(), 200);
  ASSERT_EQ(B->Mask()->Width(), 300);
  ASSERT_EQ(B->Mask()->Height(), 200);
  // The four corners the turn uncovers are white and opaque.
  for (const TPoint& C : {TPoint{0, 0}, TPoint{299, 0}, TPoint{299, 199}, TPoint{0, 199}}) {
    EXPECT_EQ(PixelAt(*B->Bitmap(), C.X, C.Y), clWhite) << C.X << "," << C.Y;
    EXPECT_EQ(PixelAt(*B->Mask(), C.X, C.Y) & 0xFF, 0u) << C.X << "," << C.Y;
  }
  // The transparent half turned with the picture.
  EXPECT_EQ(PixelAt(*B->Mask(), 60, 100) & 0xFF, 255u);
  EXPECT_EQ(PixelAt(*B->Mask(), 240, 100) & 0xFF, 0u);
}

TEST(CorrectionCommands, OneThreadAndEveryCoreGiveTheSameBytes) {
  const TView View{{TPoint{150, 40}, TPoint{490, 40}, TPoint{600, 440}, TPoint{40, 440}}};
  auto Photo = PerspectivePicture(640, 480, View, 0.25, 0.2, 0.75, 0.8);
  TBitmap Results[2];
  for (int Threads : {1, 0}) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1000);
    TMyImageLayered Img;
    Img.AddBackground(Photo.get(), nullptr, QStringLiteral("#0"));
    ASSERT_TRUE(RunOnDocument(PerspectiveCommand, Corners(View.Corners), Img));
    Results[Threads == 0].Assign(Img.Layers()->GetItem(0)->Bitmap());
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
  EXPECT_TRUE(SameBitmaps(Results[0], Results[1]));
}

// A pole photographed with its top leaning right by 4 degrees: a positive angle turns the
// picture counter-clockwise and makes it upright.
TEST(CorrectionCommands, HorizonMakesALeaningPoleUpright) {
  const double A = 4 * 3.14159265358979 / 180;
  const double CX = 199.5, CY = 149.5;
  auto Photo = MakeBitmap(400, 300, [&](int x, int y) {
    double Sum = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const double X = x - 0.375 + i * 0.25 - CX, Y = y - 0.375 + j * 0.25 - CY;
        Sum += std::abs(-X * std::cos(A) - Y * std::sin(A)) < 6 ? 0 : 255;
      }
    const int V = int(std::lround(Sum / 16));
    return TColor(V | V << 8 | V << 16);
  });
  // Leaning as said: the pole's left edge lies further right at the top than at the bottom.
  ASSERT_GT(EdgeColumns(*Photo, 40, 41, true)[0], EdgeColumns(*Photo, 260, 261, true)[0] + 10);
  TMyImageLayered Img;
  Img.AddBackground(Photo.get(), nullptr, QStringLiteral("#0"));
  ASSERT_TRUE(RunOnDocument(HorizonCommand, Turn(4, false), Img));
  const TBitmap& Out = *Img.Layers()->GetItem(0)->Bitmap();
  EXPECT_LE(Spread(EdgeColumns(Out, 40, 260, true)), 1.0);
  EXPECT_LE(Spread(EdgeColumns(Out, 40, 260, false)), 1.0);
}

}  // namespace
