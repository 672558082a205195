// Rectangle copies, tiles, mask painting, textures and the 24-bit helpers.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::Copy;
using gwtest::MakeBitmap;
using gwtest::SameBitmaps;
using gwtest::SameOutside;

TRGB Px(int B, int G, int R) { return {uint8_t(B), uint8_t(G), uint8_t(R)}; }
TRGB Grey(int V) { return Px(V, V, V); }

std::string Text(const TRGB& P) {
  return "(B " + std::to_string(P.Blue) + ", G " + std::to_string(P.Green) + ", R " + std::to_string(P.Red) + ")";
}

int Mod(int V, int N) { return ((V % N) + N) % N; }

// Every pixel of After inside Changed equals Expect(x, y, pixel before); every pixel
// outside it is as in Before.
::testing::AssertionResult CheckRect(const TBitmap& Before, const TBitmap& After, const TRect& Changed,
                                     const std::function<TRGB(int, int, TRGB)>& Expect) {
  auto Outside = SameOutside(Before, After, Changed);
  if (!Outside) return ::testing::AssertionFailure() << "outside the rectangle: " << Outside.message();
  for (int y = Changed.Top; y < Changed.Bottom; ++y)
    for (int x = Changed.Left; x < Changed.Right; ++x) {
      const TRGB E = Expect(x, y, GetPixel24(&Before, x, y)), A = GetPixel24(&After, x, y);
      if (!(E == A))
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << Text(A) << ", expected " << Text(E);
    }
  return ::testing::AssertionSuccess();
}

// A source whose every pixel differs, with a run of near-white pixels for the key tests.
std::unique_ptr<TBitmap> SourcePicture() {
  return MakeBitmap(10, 8, [](int x, int y) {
    if (y == 2 && x >= 3 && x <= 6) return RGB(255, 255 - x + 3, 255);  // white, then 254, 253, 252
    return RGB(x * 23 + 5, y * 31 + 2, (x * y * 13) % 256);
  });
}
// Mask bytes that cover every case: selected, excluded, in between.
int MaskByteAt(int x, int y) {
  static const int V[6] = {0, 255, 128, 40, 254, 1};
  return V[(x + 2 * y) % 6];
}
std::unique_ptr<TBitmap> MaskPicture(int W = 10, int H = 8) {
  return MakeBitmap(W, H, [](int x, int y) { const int m = MaskByteAt(x, y); return RGB(m, m, m); });
}
std::unique_ptr<TBitmap> DestPicture() {
  return MakeBitmap(12, 9, [](int x, int y) { return RGB(90 + x, 60 + y, 200 - x - y); });
}

// ---------------------------------------------------------------------------
// Where the copy and mask-paint families land

struct Placement {
  const char* Name;
  TRect SrcRect;
  int X, Y;
  TRect DestClip;
  TRect Changed;  // empty: Dest stays as it was
  int SX, SY;     // source pixel under Changed's top-left
};
std::ostream& operator<<(std::ostream& O, const Placement& P) { return O << P.Name; }

const Placement kPlacements[] = {
    {"Whole", NoClipRect, 0, 0, NoClipRect, {0, 0, 10, 8}, 0, 0},
    // The source rectangle is cut before it is placed: Src (0, 0) lands at (0, 0).
    {"SourceReachesOutside", {-10, -10, 20, 20}, 0, 0, NoClipRect, {0, 0, 10, 8}, 0, 0},
    {"PartAtAnOffset", {2, 1, 6, 5}, 3, 4, NoClipRect, {3, 4, 7, 8}, 2, 1},
    {"ReversedSourceRect", {6, 5, 2, 1}, 3, 4, NoClipRect, {3, 4, 7, 8}, 2, 1},
    // X = -5: source column 5 goes to Dest column 0.
    {"NegativeX", NoClipRect, -5, 0, NoClipRect, {0, 0, 5, 8}, 5, 0},
    {"NegativeXY", {2, 1, 6, 5}, -2, -3, NoClipRect, {0, 0, 2, 1}, 4, 4},
    {"PastRightAndBottom", {2, 1, 6, 5}, 9, 7, NoClipRect, {9, 7, 12, 9}, 2, 1},
    {"DestClip", NoClipRect, 1, 1, {3, 2, 5, 100}, {3, 2, 5, 9}, 2, 1},
    {"ReversedDestClip", NoClipRect, 1, 1, {5, 100, 3, 2}, {3, 2, 5, 9}, 2, 1},
    {"OnePixel", {9, 7, 10, 8}, 11, 8, NoClipRect, {11, 8, 12, 9}, 9, 7},
    {"SourceOutside", {20, 20, 30, 30}, 0, 0, NoClipRect, {}, 0, 0},
    {"EmptySource", {3, 3, 3, 7}, 0, 0, NoClipRect, {}, 0, 0},
    {"ClipOutside", NoClipRect, 0, 0, {50, 50, 60, 60}, {}, 0, 0},
    {"EmptyClip", NoClipRect, 0, 0, {4, 4, 8, 4}, {}, 0, 0},
    {"LandsOutside", NoClipRect, 12, 0, NoClipRect, {}, 0, 0},
    {"LandsAbove", NoClipRect, 0, -8, NoClipRect, {}, 0, 0},
    {"FarRight", NoClipRect, INT_MAX - 2, 0, NoClipRect, {}, 0, 0},
    {"FarLeft", NoClipRect, INT_MIN, INT_MIN, NoClipRect, {}, 0, 0},
};

// One routine of the copy or mask-paint family with the pixel it must produce from
// the destination pixel, the source (or mask) pixel, the aligned mask pixel and the
// offset inside the changed rectangle.
struct Variant {
  const char* Name;
  std::function<void(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect Clip, const TBitmap* Mask)>
      Run;
  std::function<TRGB(TRGB D, TRGB S, TRGB M, int i, int j)> Expect;
};
std::ostream& operator<<(std::ostream& O, const Variant& V) { return O << V.Name; }

const TRGB kKey = Px(255, 255, 255);
const TColor kPaint = RGB(250, 10, 130);
const TRGB kPaintPx = Px(130, 10, 250);

bool NearKey(TRGB S, int Tol) {
  return std::abs(S.Blue - kKey.Blue) <= Tol && std::abs(S.Green - kKey.Green) <= Tol &&
         std::abs(S.Red - kKey.Red) <= Tol;
}
TRGB Percent(TRGB D, TRGB C, int P) {
  auto Ch = [P](int d, int c) { return uint8_t(d + P * (c - d) / 100); };
  return P >= 100 ? C : TRGB{Ch(D.Blue, C.Blue), Ch(D.Green, C.Green), Ch(D.Red, C.Red)};
}
// d + w (c - d) div 255 per channel.
TRGB Weighed(TRGB D, TRGB C, int W) {
  auto Ch = [W](int d, int c) { return uint8_t(d + W * (c - d) / 255); };
  return {Ch(D.Blue, C.Blue), Ch(D.Green, C.Green), Ch(D.Red, C.Red)};
}
// A 3 x 2 pattern for the pattern painting.
std::unique_ptr<TBitmap> SmallPattern() {
  return MakeBitmap(3, 2, [](int x, int y) { return RGB(10 + 70 * x, 20 + 100 * y, 99); });
}
TRGB SmallPatternAt(int x, int y) { return Px(99, 20 + 100 * y, 10 + 70 * x); }

const Variant kVariants[] = {
    {"CopyRect24", [](auto S, auto R, auto D, int X, int Y, auto C, auto) { CopyRect24(S, R, D, X, Y, C); },
     [](TRGB, TRGB S, TRGB, int, int) { return S; }},
    {"Opacity40", [](auto S, auto R, auto D, int X, int Y, auto C, auto) { CopyRect24Opacity(S, R, D, X, Y, C, 40); },
     [](TRGB D, TRGB S, TRGB, int, int) { return Percent(D, S, 40); }},
    {"Opacity1", [](auto S, auto R, auto D, int X, int Y, auto C, auto) { CopyRect24Opacity(S, R, D, X, Y, C, 1); },
     [](TRGB D, TRGB S, TRGB, int, int) { return Percent(D, S, 1); }},
    {"Opacity250", [](auto S, auto R, auto D, int X, int Y, auto C, auto) { CopyRect24Opacity(S, R, D, X, Y, C, 250); },
     [](TRGB, TRGB S, TRGB, int, int) { return S; }},
    {"Mask", [](auto S, auto R, auto D, int X, int Y, auto C, auto M) { CopyRect24Mask(S, R, D, X, Y, C, M); },
     [](TRGB D, TRGB S, TRGB M, int, int) { return M.Blue == 0 ? S : Weighed(D, S, 255 - M.Blue); }},
    {"MaskOpacity60",
     [](auto S, auto R, auto D, int X, int Y, auto C, auto M) { CopyRect24MaskOpacity(S, R, D, X, Y, C, 60, M); },
     [](TRGB D, TRGB S, TRGB M, int, int) { return Weighed(D, S, 60 * (255 - M.Blue) / 100); }},
    {"MaskOpacity250",
     [](auto S, auto R, auto D, int X, int Y, auto C, auto M) { CopyRect24MaskOpacity(S, R, D, X, Y, C, 250, M); },
     [](TRGB D, TRGB S, TRGB M, int, int) { return M.Blue == 0 ? S : Weighed(D, S, 255 - M.Blue); }},
    {"TransparentTol2",
     [](auto S, auto R, auto D, int X, int Y, auto C, auto) {
       CopyRect24Transparent(S, R, D, X, Y, C, 100, clWhite, 2);
     },
     [](TRGB D, TRGB S, TRGB, int, int) { return NearKey(S, 2) ? D : S; }},
    {"Transparent70Tol0",
     [](auto S, auto R, auto D, int X, int Y, auto C, auto) {
       CopyRect24Transparent(S, R, D, X, Y, C, 70, clWhite, 0);
     },
     [](TRGB D, TRGB S, TRGB, int, int) { return NearKey(S, 0) ? D : Percent(D, S, 70); }},
    // A negative tolerance leaves nothing out.
    {"TransparentTolNegative",
     [](auto S, auto R, auto D, int X, int Y, auto C, auto) {
       CopyRect24Transparent(S, R, D, X, Y, C, 100, clWhite, -1);
     },
     [](TRGB, TRGB S, TRGB, int, int) { return S; }},
    {"TransparentNone",
     [](auto S, auto R, auto D, int X, int Y, auto C, auto) {
       CopyRect24Transparent(S, R, D, X, Y, C, 50, clNone, 0);
     },
     [](TRGB D, TRGB S, TRGB, int, int) { return Percent(D, S, 50); }},
    // The mask-paint family reads the "source" as the mask.
    {"PaintColorMask",
     [](auto, auto R, auto D, int X, int Y, auto C, auto M) { PaintColorMask24(M, R, D, X, Y, C, kPaint, 80); },
     [](TRGB D, TRGB, TRGB M, int, int) { return Weighed(D, kPaintPx, 80 * (255 - M.Blue) / 100); }},
    {"PaintColorMaskFull",
     [](auto, auto R, auto D, int X, int Y, auto C, auto M) { PaintColorMask24(M, R, D, X, Y, C, kPaint, 100); },
     [](TRGB D, TRGB, TRGB M, int, int) { return M.Blue == 0 ? kPaintPx : Weighed(D, kPaintPx, 255 - M.Blue); }},
    {"PaintPatternMask",
     [](auto, auto R, auto D, int X, int Y, auto C, auto M) {
       auto P = SmallPattern();
       PaintPatternMask24(M, R, D, X, Y, C, P.get(), 100);
     },
     [](TRGB D, TRGB, TRGB M, int i, int j) {
       const TRGB P = SmallPatternAt(i % 3, j % 2);
       return M.Blue == 0 ? P : Weighed(D, P, 255 - M.Blue);
     }},
    {"PaintColorMaskRange",
     [](auto, auto R, auto D, int X, int Y, auto C, auto M) {
       PaintColorMaskRange24(M, R, D, X, Y, C, kPaint, 1, 128);
     },
     [](TRGB D, TRGB, TRGB M, int, int) { return M.Blue >= 1 && M.Blue <= 128 ? kPaintPx : D; }},
    {"PaintColorAlphaMask",
     [](auto, auto R, auto D, int X, int Y, auto C, auto M) { PaintColorAlphaMask24(M, R, D, X, Y, C, kPaint, 50); },
     [](TRGB D, TRGB, TRGB M, int, int) { return Weighed(D, kPaintPx, 50 * M.Blue / 100); }},
    {"PaintColorAlphaMaskFull",
     [](auto, auto R, auto D, int X, int Y, auto C, auto M) { PaintColorAlphaMask24(M, R, D, X, Y, C, kPaint, 300); },
     [](TRGB D, TRGB, TRGB M, int, int) { return M.Blue == 255 ? kPaintPx : Weighed(D, kPaintPx, M.Blue); }},
};

class CopyPlacement : public ::testing::TestWithParam<std::tuple<Placement, Variant>> {};

TEST_P(CopyPlacement, ChangesOnlyThePlacedRectangle) {
  const auto& [P, V] = GetParam();
  auto Src = SourcePicture();
  auto Mask = MaskPicture();
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  V.Run(Src.get(), P.SrcRect, Dest.get(), P.X, P.Y, P.DestClip, Mask.get());
  EXPECT_TRUE(CheckRect(*Before, *Dest, P.Changed, [&](int x, int y, TRGB D) {
    const int sx = x - P.Changed.Left + P.SX, sy = y - P.Changed.Top + P.SY;
    return V.Expect(D, GetPixel24(Src.get(), sx, sy), GetPixel24(Mask.get(), sx, sy), x - P.Changed.Left,
                    y - P.Changed.Top);
  }));
}
INSTANTIATE_TEST_SUITE_P(BmpData24, CopyPlacement,
                         ::testing::Combine(::testing::ValuesIn(kPlacements), ::testing::ValuesIn(kVariants)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Name) + "_" + std::get<1>(Info.param).Name;
                         });

// ---------------------------------------------------------------------------
// The copy family's special values

TEST(BmpData24, CopyRect24FromTheBookExamples) {
  auto Src = MakeBitmap(100, 100, [](int x, int y) { return RGB(x, y, 1); });
  TBitmap Dest(100, 100);
  CopyRect24(Src.get(), {-10, -10, 20, 20}, &Dest, 0, 0, NoClipRect);
  EXPECT_EQ(GetPixel24(&Dest, 0, 0), Px(1, 0, 0));
  EXPECT_EQ(GetPixel24(&Dest, 19, 19), Px(1, 19, 19));
  EXPECT_EQ(GetPixel24(&Dest, 20, 20), Px(255, 255, 255));
  EXPECT_EQ(GetPixel24(&Dest, 10, 10), Px(1, 10, 10));
}

struct OpacityLimitCase {
  const char* Name;
  std::function<void(const TBitmap*, TBitmap*, const TBitmap*)> Run;
  bool CopiesAll;  // else nothing changes
};
std::ostream& operator<<(std::ostream& O, const OpacityLimitCase& C) { return O << C.Name; }
class CopyLimits : public ::testing::TestWithParam<OpacityLimitCase> {};
TEST_P(CopyLimits, OpacityAndEmptyMaskLimits) {
  auto Src = SourcePicture();
  auto Mask = MaskPicture();
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  GetParam().Run(Src.get(), Dest.get(), Mask.get());
  if (GetParam().CopiesAll) {
    auto Expected = Copy(*Before);
    CopyRect24(Src.get(), NoClipRect, Expected.get(), 0, 0, NoClipRect);
    EXPECT_TRUE(SameBitmaps(*Expected, *Dest));
  } else {
    EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  }
}
INSTANTIATE_TEST_SUITE_P(
    BmpData24, CopyLimits,
    ::testing::Values(
        OpacityLimitCase{"Opacity0", [](auto S, auto D, auto) { CopyRect24Opacity(S, NoClipRect, D, 0, 0, NoClipRect, 0); }, false},
        OpacityLimitCase{"OpacityNegative", [](auto S, auto D, auto) { CopyRect24Opacity(S, NoClipRect, D, 0, 0, NoClipRect, -9); }, false},
        OpacityLimitCase{"Opacity100", [](auto S, auto D, auto) { CopyRect24Opacity(S, NoClipRect, D, 0, 0, NoClipRect, 100); }, true},
        OpacityLimitCase{"NoMask", [](auto S, auto D, auto) { CopyRect24Mask(S, NoClipRect, D, 0, 0, NoClipRect, nullptr); }, true},
        OpacityLimitCase{"EmptyMask", [](auto S, auto D, auto) { TBitmap E; CopyRect24Mask(S, NoClipRect, D, 0, 0, NoClipRect, &E); }, true},
        OpacityLimitCase{"MaskOpacity0", [](auto S, auto D, auto M) { CopyRect24MaskOpacity(S, NoClipRect, D, 0, 0, NoClipRect, 0, M); }, false},
        OpacityLimitCase{"MaskOpacityNoMask", [](auto S, auto D, auto) { CopyRect24MaskOpacity(S, NoClipRect, D, 0, 0, NoClipRect, 100, nullptr); }, true},
        OpacityLimitCase{"MaskOpacityNoMaskOpacity0", [](auto S, auto D, auto) { CopyRect24MaskOpacity(S, NoClipRect, D, 0, 0, NoClipRect, 0, nullptr); }, false},
        OpacityLimitCase{"Transparent0", [](auto S, auto D, auto) { CopyRect24Transparent(S, NoClipRect, D, 0, 0, NoClipRect, 0, clWhite, 0); }, false},
        OpacityLimitCase{"TransparentNone", [](auto S, auto D, auto) { CopyRect24Transparent(S, NoClipRect, D, 0, 0, NoClipRect, 100, clNone, 0); }, true},
        OpacityLimitCase{"CopyBitmap24At", [](auto S, auto D, auto) { CopyBitmap24At(S, D, 0, 0); }, true},
        OpacityLimitCase{"PaintOpacity0", [](auto, auto D, auto M) { PaintColorMask24(M, NoClipRect, D, 0, 0, NoClipRect, clRed, 0); }, false},
        OpacityLimitCase{"PatternOpacity0", [](auto S, auto D, auto M) { PaintPatternMask24(M, NoClipRect, D, 0, 0, NoClipRect, S, 0); }, false},
        OpacityLimitCase{"PatternMissing", [](auto, auto D, auto M) { PaintPatternMask24(M, NoClipRect, D, 0, 0, NoClipRect, nullptr, 100); }, false},
        OpacityLimitCase{"AlphaOpacity0", [](auto, auto D, auto M) { PaintColorAlphaMask24(M, NoClipRect, D, 0, 0, NoClipRect, clRed, 0); }, false},
        OpacityLimitCase{"RangeEmpty", [](auto, auto D, auto M) { PaintColorMaskRange24(M, NoClipRect, D, 0, 0, NoClipRect, clRed, 200, 100); }, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BmpData24, CopyBitmap24AtPlacesTheWholeSource) {
  auto Src = SourcePicture();
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  CopyBitmap24At(Src.get(), Dest.get(), 4, -3);
  EXPECT_TRUE(CheckRect(*Before, *Dest, {4, 0, 12, 5},
                        [&](int x, int y, TRGB) { return GetPixel24(Src.get(), x - 4, y + 3); }));
}

TEST(BmpData24, TransparentWhiteLeavesOutOnlyPureWhite) {
  auto Src = MakeBitmap(4, 1, [](int x, int) { return x == 1 ? clWhite : RGB(255, 255, 254 - x); });
  auto Dest = MakeBitmap(4, 1, [](int, int) { return clBlack; });
  CopyRect24Transparent(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 100, clWhite, 0);
  EXPECT_EQ(GetPixel24(Dest.get(), 0, 0), Px(254, 255, 255));
  EXPECT_EQ(GetPixel24(Dest.get(), 1, 0), Px(0, 0, 0));
  EXPECT_EQ(GetPixel24(Dest.get(), 3, 0), Px(251, 255, 255));
}

TEST(BmpData24, PaintColorMaskRangeZeroToZero) {
  auto Mask = gwtest::GreyBitmap({{0, 1, 255, 0}});
  auto Dest = MakeBitmap(4, 1, [](int, int) { return clBlack; });
  PaintColorMaskRange24(Mask.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, clLime, 0, 0);
  EXPECT_EQ(GetPixel24(Dest.get(), 0, 0), Px(0, 255, 0));
  EXPECT_EQ(GetPixel24(Dest.get(), 1, 0), Px(0, 0, 0));
  EXPECT_EQ(GetPixel24(Dest.get(), 2, 0), Px(0, 0, 0));
  EXPECT_EQ(GetPixel24(Dest.get(), 3, 0), Px(0, 255, 0));
}

TEST(BmpData24, PatternOfMaskPaintStartsAtTheClippedCorner) {
  // The pattern's (0, 0) lies at the top-left of what is painted, not at (X, Y).
  auto Mask = gwtest::GreyBitmap({{0, 0, 0, 0}, {0, 0, 0, 0}});
  auto Pattern = SmallPattern();
  TBitmap Dest(6, 4);
  PaintPatternMask24(Mask.get(), NoClipRect, &Dest, -1, 1, {0, 2, 6, 4}, Pattern.get(), 100);
  EXPECT_EQ(GetPixel24(&Dest, 0, 2), SmallPatternAt(0, 0));
  EXPECT_EQ(GetPixel24(&Dest, 2, 2), SmallPatternAt(2, 0));
  EXPECT_EQ(GetPixel24(&Dest, 0, 3), Px(255, 255, 255));  // mask row 2 does not exist
  EXPECT_EQ(GetPixel24(&Dest, 3, 2), Px(255, 255, 255));  // past the mask's width
  EXPECT_EQ(GetPixel24(&Dest, 0, 1), Px(255, 255, 255));  // above the clip
}

// ---------------------------------------------------------------------------
// Refusals: a mask smaller than the area read, missing bitmaps, other formats

struct RefusalCase {
  const char* Name;
  std::function<void(TBitmap* Dest)> Run;
};
std::ostream& operator<<(std::ostream& O, const RefusalCase& C) { return O << C.Name; }
class Refusals : public ::testing::TestWithParam<RefusalCase> {};
TEST_P(Refusals, LeaveTheDestinationAlone) {
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  GetParam().Run(Dest.get());
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
}

std::unique_ptr<TBitmap> In(int Bits) {
  auto B = SourcePicture();
  if (Bits != 24) B->SetPixelFormat(Bits == 8 ? TPixelFormat::pf8bit : Bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf1bit);
  return B;
}

INSTANTIATE_TEST_SUITE_P(
    BmpData24, Refusals,
    ::testing::Values(
        // The mask is aligned with the source: reading source (2..9, 1..7) needs a 10 x 8 mask.
        RefusalCase{"MaskNarrower",
                    [](TBitmap* D) { CopyRect24Mask(In(24).get(), {2, 1, 10, 8}, D, 0, 0, NoClipRect, MaskPicture(9, 8).get()); }},
        RefusalCase{"MaskShorter",
                    [](TBitmap* D) { CopyRect24Mask(In(24).get(), {2, 1, 10, 8}, D, 0, 0, NoClipRect, MaskPicture(10, 7).get()); }},
        RefusalCase{"MaskOpacityMaskNarrower",
                    [](TBitmap* D) { CopyRect24MaskOpacity(In(24).get(), NoClipRect, D, 0, 0, NoClipRect, 50, MaskPicture(1, 8).get()); }},
        RefusalCase{"MaskNot24",
                    [](TBitmap* D) {
                      auto M = MaskPicture();
                      M->SetPixelFormat(TPixelFormat::pf8bit);
                      CopyRect24Mask(In(24).get(), NoClipRect, D, 0, 0, NoClipRect, M.get());
                    }},
        RefusalCase{"PatternMaskSmallerThanPattern",
                    [](TBitmap* D) { TileRect24MaskOpacity(In(24).get(), D, 0, 0, NoClipRect, 50, MaskPicture(10, 7).get()); }},
        RefusalCase{"PatternMaskNot24",
                    [](TBitmap* D) {
                      auto M = MaskPicture();
                      M->SetPixelFormat(TPixelFormat::pf32bit);
                      TileRect24MaskOpacity(In(24).get(), D, 0, 0, NoClipRect, 50, M.get());
                    }},
        RefusalCase{"SourceNot24", [](TBitmap* D) { CopyRect24(In(8).get(), NoClipRect, D, 0, 0, NoClipRect); }},
        RefusalCase{"Source32", [](TBitmap* D) { CopyRect24Opacity(In(32).get(), NoClipRect, D, 0, 0, NoClipRect, 50); }},
        RefusalCase{"NoSource", [](TBitmap* D) { CopyRect24(nullptr, NoClipRect, D, 0, 0, NoClipRect); }},
        RefusalCase{"NoDest", [](TBitmap*) { CopyRect24(In(24).get(), NoClipRect, nullptr, 0, 0, NoClipRect); }},
        RefusalCase{"PaintMaskNot24", [](TBitmap* D) { PaintColorMask24(In(1).get(), NoClipRect, D, 0, 0, NoClipRect, clRed, 100); }},
        RefusalCase{"PaintPatternNot24",
                    [](TBitmap* D) { PaintPatternMask24(MaskPicture().get(), NoClipRect, D, 0, 0, NoClipRect, In(8).get(), 100); }},
        RefusalCase{"TileNoPattern", [](TBitmap* D) { TileRect24(nullptr, D, 0, 0, NoClipRect); }},
        RefusalCase{"TileEmptyPattern", [](TBitmap* D) { TBitmap E; TileRect24(&E, D, 0, 0, NoClipRect); }},
        RefusalCase{"TileOpacityEmptyPattern", [](TBitmap* D) { TBitmap E(0, 5); TileRect24Opacity(&E, D, 0, 0, NoClipRect, 50); }},
        RefusalCase{"TilePatternNot24", [](TBitmap* D) { TileRect24(In(8).get(), D, 0, 0, NoClipRect); }},
        RefusalCase{"TileRectOutside", [](TBitmap* D) { TileRect24(In(24).get(), D, 0, 0, {12, 0, 20, 9}); }},
        RefusalCase{"TileOpacity0", [](TBitmap* D) { TileRect24Opacity(In(24).get(), D, 0, 0, NoClipRect, 0); }},
        RefusalCase{"TileMaskOpacity0", [](TBitmap* D) { TileRect24MaskOpacity(In(24).get(), D, 0, 0, NoClipRect, 0, MaskPicture().get()); }},
        RefusalCase{"TileTransparent0", [](TBitmap* D) { TileRect24Transparent(In(24).get(), D, 0, 0, NoClipRect, 0, clWhite, 0); }},
        RefusalCase{"TexturePointsPercent0", [](TBitmap* D) { ApplyTexturePoints24(In(24).get(), D, NoClipRect, 0); }},
        RefusalCase{"TexturePointsEmpty", [](TBitmap* D) { TBitmap E; ApplyTexturePoints24(&E, D, NoClipRect, 50); }},
        RefusalCase{"TextureStrength0", [](TBitmap* D) { ApplyTexture24(In(24).get(), D, 0, 0, NoClipRect, 0); }},
        RefusalCase{"TextureEmpty", [](TBitmap* D) { TBitmap E; ApplyTexture24(&E, D, 0, 0, NoClipRect, 50); }},
        RefusalCase{"TextureNot24", [](TBitmap* D) { ApplyTexture24(In(8).get(), D, 0, 0, NoClipRect, 50); }},
        RefusalCase{"ScaledStrength0", [](TBitmap* D) { ApplyTextureScaled24(In(24).get(), D, 1.0, NoClipRect, 0); }},
        RefusalCase{"ScaledScale0", [](TBitmap* D) { ApplyTextureScaled24(In(24).get(), D, 0.0, NoClipRect, 50); }},
        RefusalCase{"ScaledScaleNegative", [](TBitmap* D) { ApplyTextureScaled24(In(24).get(), D, -2.0, NoClipRect, 50); }},
        RefusalCase{"ScaledScaleNaN", [](TBitmap* D) { ApplyTextureScaled24(In(24).get(), D, std::nan(""), NoClipRect, 50); }},
        RefusalCase{"ScaledScaleTiny", [](TBitmap* D) { ApplyTextureScaled24(In(24).get(), D, 1e-300, NoClipRect, 50); }},
        RefusalCase{"ScaledEmpty", [](TBitmap* D) { TBitmap E; ApplyTextureScaled24(&E, D, 1.0, NoClipRect, 50); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BmpData24, DestinationOfAnotherFormatIsLeftAlone) {
  auto Src = SourcePicture();
  auto Dest = DestPicture();
  Dest->SetPixelFormat(TPixelFormat::pf32bit);
  auto Before = Copy(*Dest);
  CopyRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect);
  TileRect24(Src.get(), Dest.get(), 0, 0, NoClipRect);
  PaintColorMask24(MaskPicture().get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, clRed, 100);
  ApplyTexture24(Src.get(), Dest.get(), 0, 0, NoClipRect, 100);
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  EXPECT_EQ(Dest->PixelFormat(), TPixelFormat::pf32bit);
}

TEST(BmpData24, MaskJustLargeEnoughIsRead) {
  // The read area is source columns 2..5, rows 1..4: a 6 x 5 mask covers it.
  auto Src = SourcePicture();
  auto Mask = MaskPicture(6, 5);
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  CopyRect24Mask(Src.get(), {2, 1, 6, 5}, Dest.get(), 0, 0, NoClipRect, Mask.get());
  EXPECT_TRUE(CheckRect(*Before, *Dest, {0, 0, 4, 4}, [&](int x, int y, TRGB D) {
    TRGB E = D;
    BlendTRGBMask(E, GetPixel24(Src.get(), x + 2, y + 1), GetPixel24(Mask.get(), x + 2, y + 1));
    return E;
  }));
  EXPECT_FALSE(SameBitmaps(*Before, *Dest));
}

// ---------------------------------------------------------------------------
// Copies within one bitmap read an untouched source

struct SelfCopyCase {
  const char* Name;
  TRect SrcRect;
  int X, Y;
};
std::ostream& operator<<(std::ostream& O, const SelfCopyCase& C) { return O << C.Name; }
class SelfCopy : public ::testing::TestWithParam<std::tuple<SelfCopyCase, int>> {};
TEST_P(SelfCopy, OverlapReadsTheOriginal) {
  const auto& [C, Routine] = GetParam();
  auto Bmp = SourcePicture();
  auto Original = Copy(*Bmp);
  auto Expected = Copy(*Bmp);
  auto Run = [&](const TBitmap* S, TBitmap* D) {
    switch (Routine) {
      case 0: CopyRect24(S, C.SrcRect, D, C.X, C.Y, NoClipRect); break;
      case 1: CopyRect24Opacity(S, C.SrcRect, D, C.X, C.Y, NoClipRect, 50); break;
      default: CopyRect24Transparent(S, C.SrcRect, D, C.X, C.Y, NoClipRect, 100, clWhite, 0); break;
    }
  };
  Run(Original.get(), Expected.get());
  Run(Bmp.get(), Bmp.get());
  EXPECT_TRUE(SameBitmaps(*Expected, *Bmp));
}
INSTANTIATE_TEST_SUITE_P(BmpData24, SelfCopy,
                         ::testing::Combine(::testing::Values(SelfCopyCase{"Down", {1, 0, 8, 6}, 1, 2},
                                                              SelfCopyCase{"Up", {1, 2, 8, 8}, 1, 0},
                                                              SelfCopyCase{"Right", {0, 1, 7, 6}, 2, 1},
                                                              SelfCopyCase{"Left", {2, 1, 9, 6}, 0, 1},
                                                              SelfCopyCase{"DownLeft", {2, 0, 9, 6}, 0, 1},
                                                              SelfCopyCase{"Onto itself", NoClipRect, 0, 0}),
                                            ::testing::Values(0, 1, 2)),
                         [](const auto& Info) {
                           std::string N = std::get<0>(Info.param).Name;
                           for (char& Ch : N) if (Ch == ' ') Ch = '_';
                           return N + "_" + std::to_string(std::get<1>(Info.param));
                         });

// ---------------------------------------------------------------------------
// Tiles

struct TilePlacement {
  const char* Name;
  int X, Y;
  TRect Rect;
  TRect Changed;
};
std::ostream& operator<<(std::ostream& O, const TilePlacement& P) { return O << P.Name; }

const TilePlacement kTilePlacements[] = {
    {"Whole", 0, 0, NoClipRect, {0, 0, 12, 9}},
    {"Offset", 1, 1, {0, 0, 4, 4}, {0, 0, 4, 4}},
    {"NegativeOrigin", -7, -5, {2, 1, 11, 8}, {2, 1, 11, 8}},
    {"OriginFarAway", 1000003, -999998, {0, 0, 12, 9}, {0, 0, 12, 9}},
    {"OriginAtIntLimits", INT_MAX, INT_MIN, {0, 0, 12, 9}, {0, 0, 12, 9}},
    {"ReversedRect", 2, 3, {10, 7, 1, 2}, {1, 2, 10, 7}},
    {"RectPartlyOutside", 5, 5, {-3, 4, 30, 40}, {0, 4, 12, 9}},
    {"OnePixel", 0, 0, {11, 8, 12, 9}, {11, 8, 12, 9}},
    {"Narrow", 4, 0, {5, 0, 6, 9}, {5, 0, 6, 9}},
    {"RectOutside", 0, 0, {-10, -10, 0, 5}, {}},
};

using TileRun = std::function<void(const TBitmap* Pattern, TBitmap* Dest, int X, int Y, TRect R, const TBitmap* PM)>;
struct TileVariant {
  const char* Name;
  TileRun Run;
  std::function<TRGB(TRGB D, TRGB P, TRGB M)> Expect;
};
std::ostream& operator<<(std::ostream& O, const TileVariant& V) { return O << V.Name; }

const TileVariant kTileVariants[] = {
    {"TileRect24", [](auto P, auto D, int X, int Y, TRect R, auto) { TileRect24(P, D, X, Y, R); },
     [](TRGB, TRGB P, TRGB) { return P; }},
    {"Opacity30", [](auto P, auto D, int X, int Y, TRect R, auto) { TileRect24Opacity(P, D, X, Y, R, 30); },
     [](TRGB D, TRGB P, TRGB) { return Percent(D, P, 30); }},
    {"Opacity100", [](auto P, auto D, int X, int Y, TRect R, auto) { TileRect24Opacity(P, D, X, Y, R, 100); },
     [](TRGB, TRGB P, TRGB) { return P; }},
    {"MaskOpacity70", [](auto P, auto D, int X, int Y, TRect R, auto M) { TileRect24MaskOpacity(P, D, X, Y, R, 70, M); },
     [](TRGB D, TRGB P, TRGB M) { return Weighed(D, P, 70 * (255 - M.Blue) / 100); }},
    {"MaskOpacity120", [](auto P, auto D, int X, int Y, TRect R, auto M) { TileRect24MaskOpacity(P, D, X, Y, R, 120, M); },
     [](TRGB D, TRGB P, TRGB M) { return M.Blue == 0 ? P : Weighed(D, P, 255 - M.Blue); }},
    {"MaskOpacityNoMask", [](auto P, auto D, int X, int Y, TRect R, auto) { TileRect24MaskOpacity(P, D, X, Y, R, 45, nullptr); },
     [](TRGB D, TRGB P, TRGB) { return Percent(D, P, 45); }},
    {"Transparent", [](auto P, auto D, int X, int Y, TRect R, auto) { TileRect24Transparent(P, D, X, Y, R, 100, clWhite, 2); },
     [](TRGB D, TRGB P, TRGB) { return NearKey(P, 2) ? D : P; }},
    // A negative tolerance counts as 0 here: pure white is still left out.
    {"TransparentTolNegative",
     [](auto P, auto D, int X, int Y, TRect R, auto) { TileRect24Transparent(P, D, X, Y, R, 60, clWhite, -4); },
     [](TRGB D, TRGB P, TRGB) { return NearKey(P, 0) ? D : Percent(D, P, 60); }},
    {"TransparentNone", [](auto P, auto D, int X, int Y, TRect R, auto) { TileRect24Transparent(P, D, X, Y, R, 100, clNone, 0); },
     [](TRGB, TRGB P, TRGB) { return P; }},
};

struct PatternShape {
  const char* Name;
  int W, H;
};
std::ostream& operator<<(std::ostream& O, const PatternShape& S) { return O << S.Name; }

class TilePlacementTest : public ::testing::TestWithParam<std::tuple<TilePlacement, TileVariant, PatternShape>> {};
TEST_P(TilePlacementTest, RepeatsThePatternFromItsOrigin) {
  const auto& [P, V, Shape] = GetParam();
  // Cut from the source picture so that the near-white run lands in the wider patterns.
  auto Pattern = std::make_unique<TBitmap>(Shape.W, Shape.H);
  auto Src = SourcePicture();
  CopyRect24(Src.get(), {3 - Shape.W / 2, 2, 10, 8}, Pattern.get(), 0, 0, NoClipRect);
  auto PMask = MaskPicture(Shape.W + 1, Shape.H);  // larger than the pattern is fine
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  V.Run(Pattern.get(), Dest.get(), P.X, P.Y, P.Rect, PMask.get());
  EXPECT_TRUE(CheckRect(*Before, *Dest, P.Changed, [&](int x, int y, TRGB D) {
    const int px = static_cast<int>(((int64_t{x} - P.X) % Shape.W + Shape.W) % Shape.W);
    const int py = static_cast<int>(((int64_t{y} - P.Y) % Shape.H + Shape.H) % Shape.H);
    return V.Expect(D, GetPixel24(Pattern.get(), px, py), GetPixel24(PMask.get(), px, py));
  }));
}
INSTANTIATE_TEST_SUITE_P(BmpData24, TilePlacementTest,
                         ::testing::Combine(::testing::ValuesIn(kTilePlacements), ::testing::ValuesIn(kTileVariants),
                                            ::testing::Values(PatternShape{"P3x2", 3, 2}, PatternShape{"P1x1", 1, 1},
                                                              PatternShape{"P5x3", 5, 3}, PatternShape{"P7x4", 7, 4},
                                                              PatternShape{"P1x5", 1, 5})),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Name) + "_" + std::get<1>(Info.param).Name + "_" +
                                  std::get<2>(Info.param).Name;
                         });

TEST(BmpData24, TileOfTwoByTwoAtOneOne) {
  auto Pattern = MakeBitmap(2, 2, [](int x, int y) { return RGB(x, y, 50); });
  TBitmap Dest(5, 5);
  TileRect24(Pattern.get(), &Dest, 1, 1, {0, 0, 4, 4});
  EXPECT_EQ(GetPixel24(&Dest, 0, 0), Px(50, 1, 1));  // pattern pixel (1, 1)
  EXPECT_EQ(GetPixel24(&Dest, 1, 1), Px(50, 0, 0));  // pattern pixel (0, 0)
  EXPECT_EQ(GetPixel24(&Dest, 2, 1), Px(50, 0, 1));
  EXPECT_EQ(GetPixel24(&Dest, 3, 0), Px(50, 1, 0));
  EXPECT_EQ(GetPixel24(&Dest, 4, 4), Px(255, 255, 255));
}

TEST(BmpData24, WideTileRowsRepeatExactly) {
  // Rows far longer than the pattern, at every phase.
  auto Pattern = MakeBitmap(7, 1, [](int x, int) { return RGB(x * 30, 255 - x, 3); });
  for (int X = -8; X <= 8; ++X) {
    TBitmap Dest(203, 2);
    TileRect24(Pattern.get(), &Dest, X, 0, {1, 0, 202, 1});
    for (int x = 1; x < 202; ++x)
      ASSERT_EQ(GetPixel24(&Dest, x, 0), GetPixel24(Pattern.get(), Mod(x - X, 7), 0)) << "X " << X << " x " << x;
    EXPECT_EQ(GetPixel24(&Dest, 0, 0), Px(255, 255, 255));
    EXPECT_EQ(GetPixel24(&Dest, 202, 0), Px(255, 255, 255));
    EXPECT_EQ(GetPixel24(&Dest, 5, 1), Px(255, 255, 255));
  }
}

// ---------------------------------------------------------------------------
// Textures

struct PointsCase {
  int Sum;  // channel sum of the texture pixel
  int Percent;
  int Before, After;
};
class TexturePointsTable : public ::testing::TestWithParam<PointsCase> {};
TEST_P(TexturePointsTable, DarkAndLightPoints) {
  const auto& C = GetParam();
  // Spread the sum over the channels unevenly: only the sum counts.
  const int B = std::min(C.Sum, 255), G = std::min(C.Sum - B, 255), R = C.Sum - B - G;
  auto Texture = MakeBitmap(1, 1, [&](int, int) { return RGB(R, G, B); });
  auto Dest = MakeBitmap(3, 3, [&](int, int) { return RGB(C.Before, C.Before, C.Before); });
  auto Before = Copy(*Dest);
  ApplyTexturePoints24(Texture.get(), Dest.get(), {1, 1, 3, 2}, C.Percent);
  EXPECT_TRUE(CheckRect(*Before, *Dest, {1, 1, 3, 2}, [&](int, int, TRGB) { return Grey(C.After); }));
}
INSTANTIATE_TEST_SUITE_P(BmpData24, TexturePointsTable,
                         ::testing::Values(PointsCase{15, 30, 200, 140}, PointsCase{16, 30, 200, 200},
                                           PointsCase{0, 50, 99, 50},       // 99 - 49
                                           PointsCase{749, 30, 100, 100}, PointsCase{750, 30, 100, 130},
                                           PointsCase{765, 30, 200, 255},  // clamped
                                           PointsCase{765, 250, 100, 200},  // above 100 counts as 100
                                           PointsCase{0, 250, 100, 0}));

TEST(BmpData24, TexturePointsRepeatFromTheRectCorner) {
  // Texture: dark, middle, light; the rectangle starts at x = 2.
  auto Texture = MakeBitmap(3, 1, [](int x, int) { return x == 0 ? clBlack : x == 1 ? clGray : clWhite; });
  auto Dest = MakeBitmap(9, 1, [](int, int) { return RGB(100, 100, 100); });
  ApplyTexturePoints24(Texture.get(), Dest.get(), {2, 0, 9, 1}, 10);
  const int Expected[9] = {100, 100, 90, 100, 110, 90, 100, 110, 90};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(GetPixel24(Dest.get(), x, 0), Grey(Expected[x])) << x;
}

struct ReliefCase {
  int TextureGrey, Strength, Before, After;
};
class TextureReliefTable : public ::testing::TestWithParam<ReliefCase> {};
TEST_P(TextureReliefTable, ByTheTexturesGreyLevel) {
  const auto& C = GetParam();
  auto Texture = MakeBitmap(2, 2, [&](int, int) { return RGB(C.TextureGrey, C.TextureGrey, C.TextureGrey); });
  auto Dest = MakeBitmap(4, 4, [&](int, int) { return RGB(C.Before, C.Before, C.Before); });
  auto Before = Copy(*Dest);
  ApplyTexture24(Texture.get(), Dest.get(), 3, -1, {1, 0, 3, 3}, C.Strength);
  EXPECT_TRUE(CheckRect(*Before, *Dest, {1, 0, 3, 3}, [&](int, int, TRGB) { return Grey(C.After); }));
  // The scaled form gives the same on a uniform texture.
  auto Dest2 = Copy(*Before);
  ApplyTextureScaled24(Texture.get(), Dest2.get(), 0.75, {1, 0, 3, 3}, C.Strength);
  EXPECT_TRUE(SameBitmaps(*Dest, *Dest2));
}
INSTANTIATE_TEST_SUITE_P(BmpData24, TextureReliefTable,
                         ::testing::Values(ReliefCase{128, 100, 77, 77},      // mid-grey: unchanged
                                           ReliefCase{255, 100, 55, 253},     // e = 99: 55 + 200 * 99 div 100
                                           ReliefCase{255, 100, 0, 252},
                                           ReliefCase{255, 400, 0, 252},      // strength above 100 counts as 100
                                           ReliefCase{0, 100, 200, 0},        // e = -100
                                           ReliefCase{130, 100, 100, 100},    // e = 1
                                           ReliefCase{131, 100, 100, 103},    // e = 2: 100 + 155 * 2 div 100
                                           ReliefCase{126, 100, 100, 100},    // e = -1
                                           ReliefCase{125, 100, 100, 98},     // e = -2
                                           ReliefCase{0, 50, 200, 100},       // e = -50
                                           ReliefCase{255, 1, 10, 10}));      // e = 0

TEST(BmpData24, TextureUsesTheChannelMean) {
  // (255 + 0 + 0) div 3 = 85: e = 100 * (85 - 128) div 128 = -33.
  auto Texture = MakeBitmap(1, 1, [](int, int) { return clRed; });
  auto Dest = MakeBitmap(1, 1, [](int, int) { return RGB(100, 200, 0); });
  ApplyTexture24(Texture.get(), Dest.get(), 0, 0, NoClipRect, 100);
  EXPECT_EQ(GetPixel24(Dest.get(), 0, 0), Px(0, 200 - 66, 100 - 33));
}

TEST(BmpData24, TextureOffsetShiftsThePattern) {
  // Texture column t is white for t = 0 and mid-grey otherwise; the texture pixel of x is
  // (x - R.Left - OffsetX) mod 3.
  auto Texture = MakeBitmap(3, 1, [](int x, int) { return x == 0 ? clWhite : RGB(128, 128, 128); });
  for (int Offset : {-4, -1, 0, 2, 5}) {
    auto Dest = MakeBitmap(10, 1, [](int, int) { return clBlack; });
    ApplyTexture24(Texture.get(), Dest.get(), Offset, 0, {1, 0, 10, 1}, 100);
    for (int x = 0; x < 10; ++x) {
      const bool Lit = x >= 1 && Mod(x - 1 - Offset, 3) == 0;
      EXPECT_EQ(GetPixel24(Dest.get(), x, 0), Grey(Lit ? 252 : 0)) << "offset " << Offset << " x " << x;
    }
  }
}

TEST(BmpData24, ScaledTextureRoundsHalvesToEven) {
  // Scale 2: column i reads texture column Round(i / 2) mod 4: 0 0 1 2 2 2 3 0 0 0 1.
  auto Texture = MakeBitmap(4, 1, [](int x, int) { return x == 2 ? clWhite : RGB(128, 128, 128); });
  auto Dest = MakeBitmap(12, 1, [](int, int) { return clBlack; });
  ApplyTextureScaled24(Texture.get(), Dest.get(), 2.0, {1, 0, 12, 1}, 100);
  // i = x - 1: i = 3 gives 2 (1.5 to even), 4 gives 2, 5 gives 2 (2.5 to even), 7 gives 4.
  const bool Lit[12] = {false, false, false, false, true, true, true, false, false, false, false, false};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(GetPixel24(Dest.get(), x, 0), Grey(Lit[x] ? 252 : 0)) << x;
}

TEST(BmpData24, ScaledTextureRowsScaleToo) {
  auto Texture = MakeBitmap(1, 3, [](int, int y) { return y == 1 ? clWhite : RGB(128, 128, 128); });
  auto Dest = MakeBitmap(1, 9, [](int, int) { return clBlack; });
  ApplyTextureScaled24(Texture.get(), Dest.get(), 3.0, NoClipRect, 100);
  // Round(j / 3) mod 3 = 1 for j = 2 (0.67), 3, 4 (1.33); j = 5 gives 2 (1.67).
  for (int y = 0; y < 9; ++y) EXPECT_EQ(GetPixel24(Dest.get(), 0, y), Grey(y >= 2 && y <= 4 ? 252 : 0)) << y;
}

// ---------------------------------------------------------------------------
// Making bitmaps 24-bit

TEST(BmpData24, SetBitmap24FillsAndMakesOpaque) {
  TBitmap B(3, 3, TPixelFormat::pf8bit);
  B.Transparent = true;
  int Changes = 0;
  B.OnChange = [&Changes](TBitmap*) { ++Changes; };
  SetBitmap24(&B, 5, 2, RGB(1, 2, 3));
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(B.Width(), 5);
  EXPECT_EQ(B.Height(), 2);
  EXPECT_FALSE(B.Transparent);
  EXPECT_GT(Changes, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel24(&B, x, y), Px(3, 2, 1));
  SetBitmap24(&B, 0, 4, clRed);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
  SetBitmap24(nullptr, 3, 3, clRed);  // nothing to do, no failure
}

struct EnsureCase {
  const char* Name;
  TPixelFormat Format;
  int W, H;
  bool Replaced;
};
std::ostream& operator<<(std::ostream& O, const EnsureCase& C) { return O << C.Name; }
class EnsureBitmap24Table : public ::testing::TestWithParam<EnsureCase> {};
TEST_P(EnsureBitmap24Table, KeepsOrReplaces) {
  const auto& C = GetParam();
  auto B = MakeBitmap(4, 3, [](int x, int y) { return RGB(x * 60, y * 100, 0); });
  if (C.Format != TPixelFormat::pf24bit) B->SetPixelFormat(C.Format);
  auto Before = Copy(*B);
  EnsureBitmap24(B.get(), C.W, C.H, clBlue);
  EXPECT_EQ(B->PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(B->Width(), C.W);
  EXPECT_EQ(B->Height(), C.H);
  if (C.Replaced) {
    for (int y = 0; y < C.H; ++y)
      for (int x = 0; x < C.W; ++x) ASSERT_EQ(GetPixel24(B.get(), x, y), Px(255, 0, 0));
  } else {
    EXPECT_TRUE(SameBitmaps(*Before, *B));
  }
}
INSTANTIATE_TEST_SUITE_P(BmpData24, EnsureBitmap24Table,
                         ::testing::Values(EnsureCase{"Same", TPixelFormat::pf24bit, 4, 3, false},
                                           EnsureCase{"Eight", TPixelFormat::pf8bit, 4, 3, true},
                                           EnsureCase{"ThirtyTwo", TPixelFormat::pf32bit, 4, 3, true},
                                           EnsureCase{"Wider", TPixelFormat::pf24bit, 5, 3, true},
                                           EnsureCase{"Shorter", TPixelFormat::pf24bit, 4, 2, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BmpData24, AssignBitmap24CopiesPixelsAndTransparency) {
  auto Src = SourcePicture();
  Src->Transparent = true;
  Src->SetTransparentColor(RGB(5, 6, 7));
  for (TPixelFormat F : {TPixelFormat::pf24bit, TPixelFormat::pf8bit}) {
    for (int W : {10, 3}) {
      TBitmap Dest(W, 8, F);
      AssignBitmap24(Src.get(), &Dest);
      EXPECT_EQ(Dest.PixelFormat(), TPixelFormat::pf24bit);
      EXPECT_TRUE(SameBitmaps(*Src, Dest));
      EXPECT_TRUE(Dest.Transparent);
      EXPECT_EQ(Dest.TransparentColor(), RGB(5, 6, 7));
      EXPECT_EQ(Dest.TransparentMode, TTransparentMode::tmFixed);
    }
  }
  // An automatic transparent colour stays automatic.
  auto Auto = SourcePicture();
  TBitmap Dest;
  Dest.SetTransparentColor(clRed);
  AssignBitmap24(Auto.get(), &Dest);
  EXPECT_EQ(Dest.TransparentMode, TTransparentMode::tmAuto);
  EXPECT_FALSE(Dest.Transparent);
  EXPECT_EQ(Dest.TransparentColor(), GetBitmapPixel(*Auto, 0, 7));
}

TEST(BmpData24, AssignBitmap24ConvertsOtherFormats) {
  auto Src = gwtest::SolidBitmap(6, 4, clLime, TPixelFormat::pf32bit);
  TBitmap Dest(2, 2);
  AssignBitmap24(Src.get(), &Dest);
  EXPECT_EQ(Dest.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(Dest.Width(), 6);
  EXPECT_EQ(GetPixel24(&Dest, 5, 3), Px(0, 255, 0));
  // Empty and missing sources.
  TBitmap Empty;
  AssignBitmap24(&Empty, &Dest);
  EXPECT_TRUE(Dest.Empty());
  EXPECT_EQ(Dest.PixelFormat(), TPixelFormat::pf24bit);
  AssignBitmap24(nullptr, &Dest);
  AssignBitmap24(&Dest, &Dest);
  EXPECT_TRUE(Dest.Empty());
}

}  // namespace

namespace {

using namespace gwtest;

// A copy between two pictures, in bands on several threads, gives the pixel-by-pixel copy:
// rectangles inside, over the edges, one row and one column, on 1 and 8 threads.
TEST(BmpData24, CopyRect24InBandsGivesThePlainCopy) {
  const auto Src = TestPicture(301, 257, 11);
  const TRect Cases[] = {TRect(0, 0, 301, 257), TRect(17, 9, 260, 250), TRect(-30, -12, 150, 400), TRect(5, 100, 290, 101),
                         TRect(40, 3, 41, 240)};
  for (const TRect& Clip : Cases)
    for (const int Threads : {1, 8}) {
      Parallel::SetMaxThreads(Threads);
      Parallel::SetBandGrain(Threads == 1 ? 0 : 500);
      auto Expected = TestPicture(280, 230, 12);
      auto Actual = Copy(*Expected);
      // The source at (-7, 5) of the destination, cut to Clip.
      for (int Y = 0; Y < Expected->Height(); ++Y)
        for (int X = 0; X < Expected->Width(); ++X) {
          const int SX = X + 7, SY = Y - 5;
          if (X < Clip.Left || X >= Clip.Right || Y < Clip.Top || Y >= Clip.Bottom) continue;
          if (SX < 0 || SX >= Src->Width() || SY < 0 || SY >= Src->Height()) continue;
          RGBRow(Expected.get(), Y)[X] = RGBRow(Src.get(), SY)[SX];
        }
      CopyRect24(Src.get(), BitmapRect(Src.get()), Actual.get(), -7, 5, Clip);
      EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << Clip.Left << ", " << Clip.Top << " on " << Threads << " threads";
    }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

}  // namespace
