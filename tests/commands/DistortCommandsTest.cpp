// The twirl, trapezoid and lens records run with no window: the parameters their values
// give the engine, the turn of the twirl's middle, the trapezoid that changes nothing,
// the lens disc, and the registry that finds them by their menu items.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/CommandRegistry.h"
#include "commands/DistortCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::PixelAt;

TEST(DistortRecords, ValuesGiveTheEnginesParameters) {
  TCommandValues T(TwirlFilterCommand.Params);
  EXPECT_DOUBLE_EQ(TwirlAngle(T), 4);
  T.Set("Amount", 49);
  T.Set("Direction", 1);
  EXPECT_DOUBLE_EQ(TwirlAngle(T), -24.5);

  struct TCase {
    int First, Second, Axis;
    double L, Tp, R, B;
  };
  const TCase Cases[] = {{50, 100, 0, 1, 0.5, 1, 1}, {100, 200, 0, 1, 1, 1, 2}, {30, 170, 1, 0.3, 1, 1.7, 1}};
  for (const TCase& C : Cases) {
    TCommandValues V(TrapezeFilterCommand.Params);
    V.Set("First", C.First);
    V.Set("Second", C.Second);
    V.Set("Axis", C.Axis);
    double L, Tp, R, B;
    TrapezeFactors(V, L, Tp, R, B);
    EXPECT_DOUBLE_EQ(L, C.L);
    EXPECT_DOUBLE_EQ(Tp, C.Tp);
    EXPECT_DOUBLE_EQ(R, C.R);
    EXPECT_DOUBLE_EQ(B, C.B);
  }

  const std::pair<int, double> Lens[] = {{1, 1.13}, {5, 0.93}, {20, 0.18}};
  for (auto [Amount, K] : Lens) {
    TCommandValues V(LensFilterCommand.Params);
    V.Set("Amount", Amount);
    EXPECT_NEAR(LensFactor(V), K, 1e-12) << Amount;
  }
}

bool Reddish(TColor C) { return GetRValue(C) > 200 && GetGValue(C) < 90 && GetBValue(C) < 90; }
// Within 4 steps a channel: on ramps of one step a pixel, within 4 pixels of its place.
bool Near(TColor A, TColor B) {
  return std::abs(int(GetRValue(A)) - int(GetRValue(B))) <= 4 && std::abs(int(GetGValue(A)) - int(GetGValue(B))) <= 4 &&
         std::abs(int(GetBValue(A)) - int(GetBValue(B))) <= 4;
}

// A 41 x 41 picture of gentle ramps with a red dot 12 pixels right of the centre.
std::unique_ptr<TBitmap> DotPicture() {
  return gwtest::MakeBitmap(41, 41, [](int X, int Y) {
    return std::abs(X - 32) <= 1 && std::abs(Y - 20) <= 1 ? clRed : RGB(60 + X, 60 + Y, 200);
  });
}

TEST(DistortRecords, TwirlAtEightTurnsTheMiddleClockwiseAndKeepsTheCorner) {
  for (int Direction : {0, 1}) {
    auto B = DotPicture();
    auto Before = gwtest::Copy(*B);
    TCommandValues V(TwirlFilterCommand.Params);
    V.Set("Direction", Direction);
    ASSERT_TRUE(RunOnBitmap(TwirlFilterCommand, V, B.get(), nullptr));
    // The dot lies 11.5 pixels from the centre (20.5, 20.5) of the 41-pixel square, whose
    // half diagonal is 29: it turns by (1 - 11.5 / 29) x 90 degrees, clockwise on screen
    // (down) for direction 0.
    const double A = (1 - 11.5 / std::hypot(20.5, 20.5)) * 3.14159265358979 / 2 * (Direction == 0 ? 1 : -1);
    const int X = int(std::lround(20.5 + 11.5 * std::cos(A))), Y = int(std::lround(20.5 + 11.5 * std::sin(A)));
    EXPECT_TRUE(Reddish(PixelAt(*B, X, Y))) << Direction << ": " << X << "," << Y;
    EXPECT_FALSE(Reddish(PixelAt(*B, 32, 20))) << Direction;
    // The corner farthest from the centre (20.5, 20.5) does not turn at all.
    EXPECT_TRUE(Near(PixelAt(*B, 0, 0), PixelAt(*Before, 0, 0))) << gwtest::ColorText(PixelAt(*B, 0, 0));
  }
}

TEST(DistortRecords, TrapezoidAtOneHundredBothWaysDoesNothing) {
  auto B = gwtest::TestPicture(20, 10);
  const auto Before = gwtest::Copy(*B);
  TCommandValues V(TrapezeFilterCommand.Params);
  RunOnBitmap(TrapezeFilterCommand, V, B.get(), nullptr);
  EXPECT_TRUE(gwtest::SameBitmaps(*Before, *B));
  TMyImageLayered Doc;
  Doc.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  EXPECT_FALSE(RunOnDocument(TrapezeImageCommand, V, Doc));
  V.Set("Second", 90);
  EXPECT_TRUE(RunOnDocument(TrapezeImageCommand, V, Doc));
  EXPECT_EQ(Doc.Layers()->GetItem(0)->Bitmap()->Width(), 20);
  EXPECT_FALSE(gwtest::SameBitmaps(*Before, *Doc.Layers()->GetItem(0)->Bitmap()));
}

TEST(DistortRecords, LensAtTwentyDrawsOnlyASmallDiscAndBackgroundAround) {
  auto B = gwtest::SolidBitmap(50, 50, clBlue);
  TCommandValues V(LensFilterCommand.Params);
  V.Set("Amount", 20);
  V.Set("Colour", clYellow);
  ASSERT_TRUE(RunOnBitmap(LensFilterCommand, V, B.get(), nullptr));
  // Radius 0.18 x 50 = 9 pixels round the centre.
  EXPECT_EQ(PixelAt(*B, 25, 25), clBlue);
  EXPECT_EQ(PixelAt(*B, 25 + 7, 25), clBlue);
  EXPECT_EQ(PixelAt(*B, 25 + 10, 25), clYellow);
  EXPECT_EQ(PixelAt(*B, 0, 0), clYellow);
}

TEST(DistortRecords, TheRegistryFindsEveryRecordByItsMenuItem) {
  for (const char* Item : {"MenuFiltreSpirale", "MenuImageSpirale", "MenuCalqueTransformSpirale", "MenuFiltreTrapeze",
                           "MenuImageTrapeze", "MenuCalqueTransformTrapeze", "MenuFiltreSphere"}) {
    const TCommandRecord* R = FindCommand(QString::fromLatin1(Item));
    ASSERT_NE(R, nullptr) << Item;
    EXPECT_EQ(QLatin1String(R->Item), QLatin1String(Item));
  }
  EXPECT_EQ(TwirlFilterCommand.UndoKind, TModifInfo::miFiltreBM);
  EXPECT_TRUE(TwirlFilterCommand.NoFade);
  EXPECT_TRUE(TwirlImageCommand.DocumentRepeat);
  EXPECT_FALSE(TrapezeLayerCommand.DocumentRepeat);
}

TEST(DistortRecords, ALayerAboveTheBackgroundGrowsAndMovesBackByHalfItsGrowth) {
  TMyImageLayered Doc;
  auto Bkg = gwtest::TestPicture(30, 30);
  Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto L = gwtest::TestPicture(10, 8, 2);
  auto M = gwtest::SolidBitmap(10, 8, clBlack);
  Doc.AddLayer(L.get(), M.get(), TPoint(5, 6), 100, QStringLiteral("#1"));
  Doc.SetLayerIndex(1);
  TCommandValues V(TrapezeLayerCommand.Params);
  V.Set("First", 150);
  V.Set("Second", 200);
  V.Set("Axis", 1);
  ASSERT_TRUE(RunOnLayer(TrapezeLayerCommand, V, Doc));
  const TLayerItem* Item = Doc.Layers()->GetItem(1);
  EXPECT_EQ(Doc.LayerIndex(), 1);
  EXPECT_EQ(Item->Bitmap()->Width(), 10);
  EXPECT_EQ(Item->Bitmap()->Height(), 16);
  EXPECT_EQ(Item->Pos, TPoint(5, 2));
  // The mask grows with the bitmap.
  ASSERT_NE(Item->Mask(), nullptr);
  EXPECT_EQ(Item->Mask()->Width(), 10);
  EXPECT_EQ(Item->Mask()->Height(), 16);
  EXPECT_TRUE(gwtest::SameBitmaps(*Bkg, *Doc.Layers()->GetItem(0)->Bitmap()));
}

}  // namespace
