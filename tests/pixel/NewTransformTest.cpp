/*
 * Checks the geometric distortions of pixel/NewTransform.h on small generated pictures. Some tests
 * name exact pixels that a simple ratio or angle must give, others pass a zero or a one-row image
 * and expect a plain copy. The twirl is compared with PlainSpiral, a direct per-pixel form, under
 * the settings in force and then under several thread settings. A parameterised test runs one
 * distortion per case and checks the surroundings and the progress rows seen by ProgressRecorder.
 * The deform dabs share the global DeformDabCounter, so the test that studies it sets it before
 * each dab.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <functional>
#include <utility>

#include "pixel/BmpData24.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "pixel/ScanMan.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"
#include "ProgressRecorder.h"

using namespace gwtest;

namespace {

// A bitmap whose every pixel is distinct enough to show where it came from.
std::unique_ptr<TBitmap> Coded(int W, int H) {
  // 5 and 7 are odd, so red repeats only after 256 columns and green only after 256 rows; on the
  // small sizes used here a colour names one source position.
  return MakeBitmap(W, H, [](int x, int y) { return RGB(x * 5 % 256, y * 7 % 256, (x + y) % 256); });
}

TEST(TrapezeTransform, AllRatiosOneCopiesTheSource) {
  auto Src = TestPicture(30, 20);
  for (bool Enlarge : {false, true}) {
    TBitmap Dest(5, 5);
    TrapezeTransform(Src.get(), &Dest, 1, 1, 1, 1, clRed, Rect(3, 3, 10, 10), TAntialiasMode::amBilinear, Enlarge);
    EXPECT_TRUE(SameBitmaps(*Src, Dest));
  }
}

TEST(TrapezeTransform, HalfWidthRowsSqueezeIntoTheMiddle) {
  auto Src = Coded(40, 10);
  for (TColor Back : {clRed, clNone}) {
    TBitmap Dest;
    // Each row of 40 shrinks to 20 columns centred at 10 to 29, so column 10 reads source column 0
    // and column 29 reads source column 38. Outside that strip a real background shows as itself,
    // while clNone repeats the row's nearest edge pixel.
    TrapezeTransform(Src.get(), &Dest, 1, 0.5, 1, 0.5, Back, Rect(0, 0, 40, 10), TAntialiasMode::amNearest, false);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 40; ++x) {
        TColor Expected;
        if (x < 10)
          Expected = Back == clNone ? PixelAt(*Src, 0, y) : clRed;
        else if (x >= 30)
          Expected = Back == clNone ? PixelAt(*Src, 39, y) : clRed;
        else
          Expected = PixelAt(*Src, (x - 10) * 2, y);
        ASSERT_EQ(PixelAt(Dest, x, y), Expected) << x << "," << y;
      }
  }
}

TEST(TrapezeTransform, ZeroRatioCopiesInsteadOfDividing) {
  auto Src = TestPicture(30, 20);
  TBitmap Dest;
  TrapezeTransform(Src.get(), &Dest, 1, 0, 1, 1, clWhite, NoClipRect, TAntialiasMode::amBilinear, false);
  EXPECT_TRUE(SameBitmaps(*Src, Dest));
}

TEST(Incline, ShiftsTheBottomRowByTheRatio) {
  auto Src = SolidBitmap(100, 50, clBlack);
  TBitmap Dest;
  // The slant adds 0.2 of the height, 0.2 * 50 = 10 columns, so 100 becomes 110. Row 0 keeps its
  // pixels at 0 to 99 and the last row moves to 10 to 109; the rows between are not checked.
  Incline(Src.get(), &Dest, 0.2, 0, clWhite, TAntialiasMode::amNearest);
  ASSERT_EQ(Dest.Width(), 110);
  ASSERT_EQ(Dest.Height(), 50);
  for (int x = 0; x < 110; ++x) {
    EXPECT_EQ(PixelAt(Dest, x, 0), x < 100 ? clBlack : clWhite) << x;
    EXPECT_EQ(PixelAt(Dest, x, 49), x >= 10 ? clBlack : clWhite) << x;
  }
  TBitmap Same;
  Incline(Src.get(), &Same, 0, 0, clWhite, TAntialiasMode::amNearest);
  EXPECT_TRUE(SameBitmaps(*Src, Same));
}

TEST(Incline, OneRowImageIsCopiedInsteadOfDividing) {
  auto Src = TestPicture(20, 1);
  TBitmap Dest;
  Incline(Src.get(), &Dest, 0.8, 0, clWhite, TAntialiasMode::amBilinear);
  EXPECT_TRUE(SameBitmaps(*Src, Dest));
  auto InPlace = Copy(*Src);
  InclineInPlace(InPlace.get(), 0.8, 0, clWhite, TAntialiasMode::amBilinear);
  EXPECT_TRUE(SameBitmaps(*Src, *InPlace));
}

TEST(SpiralTransform, ZeroAmountKeepsTheRectangle) {
  auto Src = TestPicture(40, 30);
  auto Dest = SolidBitmap(40, 30, clRed);
  SpiralTransform(Src.get(), Dest.get(), 0, clWhite, Rect(5, 5, 35, 25), TAntialiasMode::amNearest, false);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool In = x >= 5 && x < 35 && y >= 5 && y < 25;
      ASSERT_EQ(PixelAt(*Dest, x, y), In ? PixelAt(*Src, x, y) : clRed) << x << "," << y;
    }
}

TEST(SpiralTransform, AmountEightTurnsTheCentreByHalfATurn) {
  auto Src = Coded(41, 41);
  TBitmap Dest;
  // The rectangle stops at 40 on a 41-pixel side, which puts the centre on pixel (20, 20) and not
  // at 20.5. One pixel to the right the turn is (1 - 1 / 28.28) * pi, about 3.03, so the read
  // falls near (19.01, 19.89) and the nearest pixel is (19, 20).
  SpiralTransform(Src.get(), &Dest, 8, clWhite, Rect(0, 0, 40, 40), TAntialiasMode::amNearest, false);
  // Near the centre (20, 20) the angle grows by almost pi: a point one pixel right of the
  // centre shows the source one pixel left of it, one below shows the one above.
  EXPECT_EQ(PixelAt(Dest, 21, 20), PixelAt(*Src, 19, 20));
  EXPECT_EQ(PixelAt(Dest, 20, 21), PixelAt(*Src, 20, 19));
  EXPECT_EQ(PixelAt(Dest, 20, 20), PixelAt(*Src, 20, 20));
  TBitmap Big;
  SpiralTransform(Src.get(), &Big, 4, clWhite, NoClipRect, TAntialiasMode::amBilinear, true);
  EXPECT_GT(Big.Width(), 41);
}

// The twirl as it was first written: every pixel's turn from its own distance, its sine
// and cosine taken on the spot, read through the sampler. Dest holds the twirl's result:
// its size (the enlarged canvas) is taken from it, and Plain starts as Dest did.
void PlainSpiral(TBitmap* Src, const TBitmap& Dest, TBitmap& Plain, double Amount, TColor Back, const TRect& Rect,
                 TAntialiasMode Mode, bool Enlarge) {
  // The turn at the very centre in radians: 8 gives pi, half a turn, and a negative amount turns
  // the other way.
  const double k = Amount * std::numbers::pi / 8;
  double cx, cy, Rd, dcx, dcy;
  TRect R, Sel;
  if (Enlarge) {
    // Source and enlarged canvas have separate centres: half the size for the source, midway
    // between first and last pixel for the canvas. A source 41 wide gives 20.5, a canvas 51 wide
    // gives 25. The Rect argument plays no part in this branch.
    cx = Src->Width() / 2.0;
    cy = Src->Height() / 2.0;
    Rd = std::hypot(cx, cy);
    SetBitmap24(&Plain, Dest.Width(), Dest.Height(), clWhite);
    R = BitmapRect(&Plain);
    dcx = (Dest.Width() - 1) / 2.0;
    dcy = (Dest.Height() - 1) / 2.0;
    Sel = BitmapRect(Src);
  } else {
    R = Rect;
    // Clipping comes before the centre and radius are taken, so an overhanging rectangle twirls
    // about the middle of its visible part: Rect(-4, 2, 19, 40) on 25 x 25 becomes columns 0 to 18
    // and rows 2 to 24, centre (9.5, 13.5).
    ClipRectToBitmap(R, Src);
    cx = dcx = (R.Left + R.Right) / 2.0;
    cy = dcy = (R.Top + R.Bottom) / 2.0;
    Rd = std::hypot(cx - R.Left, cy - R.Top);
    Sel = R;
  }
  TScanLinesManagerEx M(Src, Sel);
  M.SetAntialiasMode(Mode);
  SetSamplerBackground(M, Back);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const double dx = x - dcx, dy = y - dcy;
      // The turn falls linearly from k at the centre to zero at distance Rd, a corner of the
      // rectangle; a pixel farther out gets a turn of the opposite sign.
      const double t = (1 - std::sqrt(dx * dx + dy * dy) / Rd) * k;
      const double s = std::sin(t), c = std::cos(t);
      // The loop visits destination pixels and looks up where each comes from, so none in R is
      // left unwritten. For t = pi / 2 the pixel right of the centre (dx = 1, dy = 0) reads (cx,
      // cy - 1), the one above.
      RGBRow(&Plain, y)[x] = M.GetPixel_A(cx + dx * c + dy * s, cy + dy * c - dx * s);
    }
}

TEST(SpiralTransform, GivesTheBytesOfItsPlainForm) {
  // Odd and even sizes and rectangles (the centre on a pixel or between two), the canvas
  // enlarged or not, both directions, the samplers of the commands.
  struct TCase {
    int W, H;
    TRect R;
    double Amount;
    TAntialiasMode Mode;
    TColor Back;
  };
  const TCase Cases[] = {{41, 29, NoClipRect, 4, TAntialiasMode::amBicubic, clWhite},
                         {40, 30, NoClipRect, -24.5, TAntialiasMode::amBicubic, clNone},
                         {37, 52, Rect(3, 5, 30, 50), 0.5, TAntialiasMode::amBilinear, clWhite},
                         {64, 33, Rect(10, 0, 41, 32), 12, TAntialiasMode::amBicubic, clNone},
                         {25, 25, Rect(-4, 2, 19, 40), 3, TAntialiasMode::amNearest, clBlack}};
  for (const TCase& C : Cases)
    for (const bool Enlarge : {false, true}) {
      auto Src = TestPicture(C.W, C.H, 13);
      auto Fast = SolidBitmap(C.W, C.H, clRed);
      // The fast form runs first because PlainSpiral takes the enlarged canvas size from its
      // result. Both start from the same red, so without Enlarge the pixels outside the rectangle
      // are compared too.
      SpiralTransform(Src.get(), Fast.get(), C.Amount, C.Back, C.R, C.Mode, Enlarge);
      TBitmap Plain;
      Plain.Assign(SolidBitmap(C.W, C.H, clRed).get());
      PlainSpiral(Src.get(), *Fast, Plain, C.Amount, C.Back, C.R, C.Mode, Enlarge);
      EXPECT_TRUE(SameBitmaps(Plain, *Fast)) << C.W << " x " << C.H << " amount " << C.Amount
                                              << (Enlarge ? " enlarged" : "");
    }
}

TEST(SpiralTransform, GivesTheSameBytesOnOneThreadAndInBands) {
  // Pictures of several tiles each way (the rows above the centre and their mirrors in
  // bands, the columns in tiles of 64), cut into many small bands or run on one thread:
  // the bytes of the plain form every time.
  struct TCase {
    int W, H;
    TRect R;
    double Amount;
    TColor Back;
  };
  const TCase Cases[] = {{150, 97, NoClipRect, 4, clWhite},
                         {141, 170, Rect(7, 3, 139, 151), -9, clNone},
                         {133, 80, Rect(0, 11, 97, 80), 2.5, RGB(254, 120, 255)}};
  for (const TCase& C : Cases)
    for (const bool Enlarge : {false, true}) {
      auto Src = TestPicture(C.W, C.H, 29);
      TBitmap Plain;
      {
        // Ref lends only its size to PlainSpiral; its pixels are not compared. The plain picture
        // is built once and serves the three settings below.
        auto Ref = SolidBitmap(C.W, C.H, clRed);
        SpiralTransform(Src.get(), Ref.get(), C.Amount, C.Back, C.R, TAntialiasMode::amBicubic, Enlarge);
        Plain.Assign(SolidBitmap(C.W, C.H, clRed).get());
        PlainSpiral(Src.get(), *Ref, Plain, C.Amount, C.Back, C.R, TAntialiasMode::amBicubic, Enlarge);
      }
      for (const auto& [Threads, Grain] : {std::pair{1, 0}, std::pair{8, 1}, std::pair{3, 200}}) {
        const TBandSetting Bands(Threads, Grain);
        auto Fast = SolidBitmap(C.W, C.H, clRed);
        SpiralTransform(Src.get(), Fast.get(), C.Amount, C.Back, C.R, TAntialiasMode::amBicubic, Enlarge);
        EXPECT_TRUE(SameBitmaps(Plain, *Fast)) << C.W << " x " << C.H << (Enlarge ? " enlarged" : "") << ", "
                                                << Threads << " threads, grain " << Grain;
      }
    }
}

TEST(LensTransform, CornersOutsideTheDiscReadTheBackColour) {
  auto Src = TestPicture(40, 40);
  TBitmap Dest;
  // The disc of a 40 x 40 picture reaches about 20 pixels from its centre. Pixel (3, 3) lies about
  // 24 away, so it is outside like the corners.
  LensTransform(Src.get(), &Dest, 0.5, clBlue, NoClipRect, TAntialiasMode::amBilinear);
  for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {3, 3}}) EXPECT_EQ(PixelAt(Dest, x, y), clBlue);
  EXPECT_EQ(PixelAt(Dest, 20, 20), PixelAt(*Src, 20, 20));
}

TEST(FisheyeTransform, ZeroPercentCopiesAndTinyImagesAreCopied) {
  auto Src = TestPicture(33, 21);
  TBitmap Dest;
  FisheyeTransform(Src.get(), &Dest, 0, 0);
  EXPECT_TRUE(SameBitmaps(*Src, Dest));
  auto Narrow = TestPicture(2, 30);
  TBitmap D2;
  FisheyeTransform(Narrow.get(), &D2, 50, 50);
  EXPECT_TRUE(SameBitmaps(*Narrow, D2));
  TBitmap D3;
  FisheyeTransform(Src.get(), &D3, 60, -40);
  EXPECT_FALSE(SameBitmaps(*Src, D3));
  EXPECT_EQ(PixelAt(D3, 16, 10), PixelAt(*Src, 16, 10));  // the centre does not move
}

TEST(Ripple, NoAmplitudeOrNoPeriodCopiesTheRectangle) {
  auto Src = TestPicture(40, 30);
  // Each pair zeroes just one value, so either alone has to lead to a copy. The red Dest shows
  // that the copy is made and that it stops at the rectangle's edge.
  for (auto [Period, Amplitude] : {std::pair{10, 0}, {0, 5}}) {
    auto Dest = SolidBitmap(40, 30, clRed);
    Ripple(Src.get(), Dest.get(), Period, Amplitude, true, Rect(4, 4, 30, 20));
    auto Expected = SolidBitmap(40, 30, clRed);
    for (int y = 4; y < 20; ++y)
      for (int x = 4; x < 30; ++x) SetBitmapPixel(*Expected, x, y, PixelAt(*Src, x, y));
    EXPECT_TRUE(SameBitmaps(*Expected, *Dest)) << Period;
  }
}

TEST(WaterReflection, ZeroPhaseDenominatorStillDraws) {
  auto Src = TestPicture(40, 30);
  TBitmap A, B;
  // The two calls each have a zero in a different argument. Only their agreement is tested, not
  // what the picture looks like.
  WaterReflection(Src.get(), &A, 6, 0, clWhite, NoClipRect);
  WaterReflection(Src.get(), &B, 0, 10, clWhite, NoClipRect);
  EXPECT_TRUE(SameBitmaps(A, B));
}

// Every distortion on a photograph-like picture: the right number of rows announced,
// and nothing outside its rectangle touched.
struct DistortionCase {
  const char* Name;
  std::function<void(TBitmap* Src, TBitmap* Dest, const TRect& R)> Run;
  // 59 is the height of the test's rectangle, 70 - 11; if that rectangle changes, the totals in
  // the case list must follow.
  int Rows;  // announced total, 0 for none
};
class DistortionOnPicture : public ::testing::TestWithParam<DistortionCase> {};
TEST_P(DistortionOnPicture, StaysInsideItsRectangle) {
  const auto& C = GetParam();
  auto Src = TestPicture(120, 90, 5);
  // Dest starts as a copy of Src, so cases that work in place and ignore Src can be judged like
  // those that read one bitmap and write another.
  auto Dest = Copy(*Src);
  const TRect R = Rect(17, 11, 93, 70);
  ProgressRecorder Rec;
  C.Run(Src.get(), Dest.get(), R);
  EXPECT_TRUE(SameOutside(*Src, *Dest, R));
  EXPECT_FALSE(SameBitmaps(*Src, *Dest));
  if (C.Rows) {
    EXPECT_EQ(Rec.Totals, std::vector<int>{C.Rows});
    EXPECT_TRUE(Rec.Balanced());
  } else {
    EXPECT_TRUE(Rec.Kinds.empty());
  }
}
// Each Name becomes the end of a test name, so it must be unique in the list and hold only letters
// and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    NewTransform, DistortionOnPicture,
    ::testing::Values(
        DistortionCase{"Trapeze",
                       [](TBitmap* S, TBitmap* D, const TRect& R) {
                         TrapezeTransform(S, D, 1, 0.6, 1, 1.2, clNone, R, TAntialiasMode::amBicubic, false);
                       },
                       59},
        DistortionCase{"Ellipse",
                       [](TBitmap* S, TBitmap* D, const TRect& R) { EllipseTransform(S, D, clWhite, R, TAntialiasMode::amBilinear); },
                       59},
        DistortionCase{"Spiral",
                       [](TBitmap* S, TBitmap* D, const TRect& R) {
                         SpiralTransform(S, D, 3, clWhite, R, TAntialiasMode::amMitchell, false);
                       },
                       59},
        DistortionCase{"Lens",
                       [](TBitmap* S, TBitmap* D, const TRect& R) { LensTransform(S, D, 0.8, clNone, R, TAntialiasMode::amLagrange); },
                       59},
        DistortionCase{"Ripple", [](TBitmap* S, TBitmap* D, const TRect& R) { Ripple(S, D, 7, 4, false, R); }, 59},
        DistortionCase{"RippleInPlace",
                       [](TBitmap*, TBitmap* D, const TRect& R) { RippleInPlace(D, 7, 4, true, R); }, 59},
        DistortionCase{"Water",
                       [](TBitmap* S, TBitmap* D, const TRect& R) { WaterReflection(S, D, 6, 10, clWhite, R); }, 59},
        DistortionCase{"Zoom", [](TBitmap*, TBitmap* D, const TRect& R) { ZoomDistort(D, R, 1); }, 0},
        DistortionCase{"SpiralDab", [](TBitmap*, TBitmap* D, const TRect& R) { SpiralDistort(D, true, R, 1); }, 0},
        DistortionCase{"Dilate", [](TBitmap*, TBitmap* D, const TRect& R) { DilateDistort(D, false, R, 1); }, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Incline, AnnouncesTheEnlargedRows) {
  auto Src = TestPicture(60, 40);
  TBitmap Dest;
  ProgressRecorder Rec;
  // The vertical slant adds a share of the width, 0.25 * 60 = 15 rows, so 40 becomes 55. Progress
  // counts these destination rows, not the source's 40.
  Incline(Src.get(), &Dest, 0, -0.25, clWhite, TAntialiasMode::amBilinear);
  EXPECT_EQ(Dest.Height(), 55);
  EXPECT_EQ(Rec.Totals, std::vector<int>{55});
}

TEST(DeformDabs, SamplerAlternatesWithTheCounter) {
  auto Picture = TestPicture(60, 60, 9);
  const TRect R = Rect(5, 5, 55, 55);
  // Runs one dab on a fresh copy and checks that it counted itself once. The check is an EXPECT
  // because the fatal ASSERT macros do not compile in a function that returns a value.
  auto After = [&](int Counter, const std::function<void(TBitmap*)>& Dab) {
    DeformDabCounter = Counter;
    auto B = Copy(*Picture);
    Dab(B.get());
    EXPECT_EQ(DeformDabCounter, Counter + 1);
    return B;
  };
  const std::function<void(TBitmap*)> Zoom = [&](TBitmap* B) { ZoomDistort(B, R, 0.8); };
  const std::function<void(TBitmap*)> Dilate = [&](TBitmap* B) { DilateDistort(B, true, R, 0.8); };
  const std::function<void(TBitmap*)> Twist = [&](TBitmap* B) { SpiralDistort(B, false, R, 0.8); };
  for (const auto* Dab : {&Zoom, &Dilate}) {
    // The names follow the count after the increment: starts of 0 and 6 make dabs 1 and 7, a start
    // of 1 makes dab 2.
    auto Odd1 = After(0, *Dab), Odd2 = After(6, *Dab), Even = After(1, *Dab);
    EXPECT_TRUE(SameBitmaps(*Odd1, *Odd2));
    EXPECT_FALSE(SameBitmaps(*Odd1, *Even));
  }
  // The spiral dab takes bicubic only on every fourth dab.
  auto L1 = After(0, Twist), L2 = After(1, Twist), L3 = After(5, Twist), Bicubic = After(3, Twist);
  // Starts of 0, 1 and 5 make dabs 1, 2 and 6, none a multiple of four; a start of 3 makes dab 4.
  EXPECT_TRUE(SameBitmaps(*L1, *L2));
  EXPECT_TRUE(SameBitmaps(*L1, *L3));
  EXPECT_FALSE(SameBitmaps(*L1, *Bicubic));
  // A plain increment here would overflow, which is undefined for a signed int, so the count has
  // to go on from 0.
  DeformDabCounter = INT_MAX;
  auto Wrapped = Copy(*Picture);
  ZoomDistort(Wrapped.get(), R, 0.8);
  EXPECT_EQ(DeformDabCounter, 0);
  DeformDabCounter = 0;
}

// Tiny pictures and one-pixel rectangles must not read or write outside the bitmaps.
TEST(NewTransform, TinyPicturesAreSafe) {
  for (int Size : {1, 2, 3, 5}) {
    auto Src = TestPicture(Size, Size);
    for (const TRect& R : {NoClipRect, Rect(0, 0, 1, 1)}) {
      // D is reused through the whole list, so each call meets the size and content left by the
      // one before, an enlarged canvas included.
      TBitmap D;
      TrapezeTransform(Src.get(), &D, 1, 0.5, 1, 2, clWhite, R, TAntialiasMode::amBicubic, true);
      TrapezeTransform(Src.get(), &D, 0.5, 1, 2, 1, clNone, R, TAntialiasMode::amLagrange, false);
      Incline(Src.get(), &D, 0.5, -0.5, clNone, TAntialiasMode::amBilinear);
      EllipseTransform(Src.get(), &D, clWhite, R, TAntialiasMode::amBicubic);
      SpiralTransform(Src.get(), &D, 5, clNone, R, TAntialiasMode::amBicubic, true);
      SpiralTransform(Src.get(), &D, 5, clWhite, R, TAntialiasMode::amMitchell, false);
      LensTransform(Src.get(), &D, 0.9, clNone, R, TAntialiasMode::amBilinear);
      EXPECT_EQ(D.Width(), Size);
      FisheyeTransform(Src.get(), &D, 80, 80);
      EXPECT_EQ(D.Height(), Size);
      Ripple(Src.get(), &D, 3, 9, false, R);
      WaterReflection(Src.get(), &D, 1, 3, clNone, R);
      auto B = TestPicture(Size, Size);
      ZoomDistort(B.get(), R, 1);
      SpiralDistort(B.get(), true, R, 1);
      DilateDistort(B.get(), false, R, 1);
      // With the one-pixel rectangle everything but pixel (0, 0) must be unchanged; Src can stand
      // for the former B because both come from the same TestPicture call.
      TRect C = R;
      ClipRectToBitmap(C, B.get());
      EXPECT_TRUE(SameOutside(*Src, *B, C));
    }
  }
}

}  // namespace
