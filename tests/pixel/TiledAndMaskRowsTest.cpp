// The texture relief (a table per grey, rows in bands), the tiled patterns, the opacity
// copy (rows as runs of bytes), the colour painted through a mask (white runs passed
// over) and the mix toward a colour (written at once when it goes the whole way) give the
// pixels of their plain per-pixel forms, on one thread and on many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "ReferenceForms.h"

using namespace gwtest;

namespace {

// ---- Plain forms, pixel by pixel on one thread.

int Mod(int64_t V, int N) {
  const int64_t R = V % N;
  return int(R < 0 ? R + N : R);
}

void PlainTexture(const TBitmap* Texture, TBitmap* Dest, int OX, int OY, TRect R, int Strength) {
  ClipRectToBitmap(R, Dest);
  const int St = std::min(Strength, 100);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const TRGB T = RGBRow(Texture, Mod(int64_t(y) - R.Top - OY, Texture->Height()))[Mod(int64_t(x) - R.Left - OX,
                                                                                           Texture->Width())];
      PlainTexturePixel(RGBRow(Dest, y)[x], T, St);
    }
}

// Src's SrcRect at (X, Y) of Dest within Clip, each pair of pixels through Pixel.
void PlainPlacement(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect Clip,
                    const std::function<void(TRGB& D, TRGB S)>& Pixel) {
  ClipRectToBitmap(SrcRect, Src);
  ClipRectToBitmap(Clip, Dest);
  for (int y = Clip.Top; y < Clip.Bottom; ++y)
    for (int x = Clip.Left; x < Clip.Right; ++x) {
      const int sx = x - X + SrcRect.Left, sy = y - Y + SrcRect.Top;
      if (sx < SrcRect.Left || sx >= SrcRect.Right || sy < SrcRect.Top || sy >= SrcRect.Bottom) continue;
      Pixel(RGBRow(Dest, y)[x], RGBRow(Src, sy)[sx]);
    }
}

// ---- Pictures

// A mask of the kind the puzzle draws: white with dark and grey strokes and runs of
// every length, so that whole white groups of eight and broken ones both occur.
std::unique_ptr<TBitmap> StrokeMask(int W, int H) {
  return MakeBitmap(W, H, [](int x, int y) -> TColor {
    const int k = (x * 7 + y * 13) % 41;
    if (k < 3) return clBlack;
    if (k < 5) return RGB(90, 90, 90);
    if (k == 5) return RGB(254, 254, 254);
    if ((x + y) % 29 == 0) return RGB(255, 255, 200);  // blue byte alone 255
    if ((x * 3 + y) % 31 == 0) return RGB(255, 254, 255);
    return clWhite;
  });
}

TEST(TiledAndMaskRows, TextureGivesThePlainReliefPixels) {
  struct TCase {
    int TW, TH, OX, OY, Strength;
    TRect Rect;
  };
  const TCase Cases[] = {{11, 7, 0, 0, 100, TRect(0, 0, 73, 51)},    {9, 13, -3, -5, 37, TRect(3, 2, 70, 49)},
                         {80, 60, 4, 9, 100, TRect(-6, -2, 90, 40)}, {5, 3, 1000, -999, 250, TRect(1, 1, 72, 50)},
                         {1, 1, 0, 0, 64, TRect(10, 10, 30, 33)},    {17, 2, 7, 1, 1, TRect(0, 5, 73, 51)}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TCase& C : Cases) {
      const auto Texture = TestPicture(C.TW, C.TH, 3);
      auto Want = TestPicture(73, 51, 8);
      auto Got = Copy(*Want);
      PlainTexture(Texture.get(), Want.get(), C.OX, C.OY, C.Rect, C.Strength);
      ApplyTexture24(Texture.get(), Got.get(), C.OX, C.OY, C.Rect, C.Strength);
      EXPECT_TRUE(SameBitmaps(*Want, *Got)) << C.TW << "x" << C.TH << " at " << C.OX << "," << C.OY << ", " << Setting;
    }
  });
}

// A relief as the puzzle makes it: mostly greys about the middle, whose channels may
// differ while their mean stays there, with darker and lighter lines through it. The
// greys that leave the layer as it is change nothing, the others their plain pixels.
TEST(TiledAndMaskRows, TextureOfMiddleGreysGivesThePlainReliefPixels) {
  const auto Texture = MakeBitmap(61, 23, [](int x, int y) -> TColor {
    // Rows of flat middle greys, whole groups of sixteen or broken by one dark pixel or
    // by one grey just past those that change nothing at full strength.
    if (y % 3 != 0) {
      if (y % 3 == 1 && x == 40) return RGB(60, 60, 60);
      if (y % 3 == 2 && x == 20) return RGB(131, 131, 131);
      if (y % 3 == 2 && x == 50) return RGB(125, 125, 125);
      const int g = 126 + (x + y) % 5;
      return RGB(g, g, g);
    }
    const int k = (x * 5 + y * 11) % 23;
    if (k == 0) return RGB(20, 20, 20);
    if (k == 1) return RGB(240, 235, 250);
    if (k < 5) return RGB(120 + k, 140 - k, 130);  // mean 130: near the middle
    if (k < 8) return RGB(124 + k, 124 + k, 124 + k);  // 129 to 131 grey
    const int g = 126 + (x + 2 * y) % 5;  // 126 to 130
    return RGB(g, g, g);
  });
  for (const int Strength : {1, 2, 37, 64, 100, 250})
    UnderEachBandSetting([&](const std::string& Setting) {
      auto Want = TestPicture(150, 51, 9);
      auto Got = Copy(*Want);
      PlainTexture(Texture.get(), Want.get(), -4, 3, TRect(2, 1, 147, 50), Strength);
      ApplyTexture24(Texture.get(), Got.get(), -4, 3, TRect(2, 1, 147, 50), Strength);
      EXPECT_TRUE(SameBitmaps(*Want, *Got)) << "strength " << Strength << ", " << Setting;
    });
}

TEST(TiledAndMaskRows, TiledPatternsAreTheSameInAnyBands) {
  const auto Pattern = TestPicture(13, 9, 4);
  const auto PatternMask = StrokeMask(13, 9);
  const TRect R(-3, 2, 70, 49);
  using TTile = std::function<void(TBitmap* Dest)>;
  const std::vector<std::pair<std::string, TTile>> Walks = {
      {"opacity", [&](TBitmap* D) { TileRect24Opacity(Pattern.get(), D, 5, -7, R, 45); }},
      {"mask", [&](TBitmap* D) { TileRect24MaskOpacity(Pattern.get(), D, -2, 3, R, 70, PatternMask.get()); }},
      {"transparent",
       [&](TBitmap* D) { TileRect24Transparent(Pattern.get(), D, 1, 1, R, 90, PixelAt(*Pattern, 4, 4), 40); }},
      // A pattern tiled onto itself keeps the order of a single walk.
      {"onto itself", [&](TBitmap* D) { TileRect24Opacity(D, D, 3, 2, TRect(0, 0, 73, 51), 60); }}};
  for (const auto& [Name, Walk] : Walks) {
    std::unique_ptr<TBitmap> One;
    UnderEachBandSetting([&](const std::string& Setting) {
      auto B = TestPicture(73, 51, 2);
      Walk(B.get());
      if (!One) {
        One = std::move(B);
        EXPECT_FALSE(SameBitmaps(*TestPicture(73, 51, 2), *One)) << Name;
        return;
      }
      EXPECT_TRUE(SameBitmaps(*One, *B)) << Name << ", " << Setting;
    });
  }
}

TEST(TiledAndMaskRows, OpacityCopyGivesThePlainBlend) {
  struct TCase {
    TRect SrcRect;
    int X, Y;
    TRect Clip;
  };
  const TCase Cases[] = {{TRect(0, 0, 61, 47), 0, 0, TRect(0, 0, 61, 47)},
                         {TRect(3, 5, 50, 40), -4, 7, TRect(2, 0, 58, 45)},
                         {TRect(0, 0, 7, 3), 50, 44, TRect(0, 0, 61, 47)}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TCase& C : Cases)
      for (int Opacity : {1, 30, 50, 70, 99}) {
        const auto Src = TestPicture(61, 47, 6);
        auto Want = TestPicture(61, 47, 1);
        auto Got = Copy(*Want);
        PlainPlacement(Src.get(), C.SrcRect, Want.get(), C.X, C.Y, C.Clip,
                       [Opacity](TRGB& D, TRGB S) { BlendTRGBPercent(D, S, Opacity); });
        CopyRect24Opacity(Src.get(), C.SrcRect, Got.get(), C.X, C.Y, C.Clip, Opacity);
        EXPECT_TRUE(SameBitmaps(*Want, *Got)) << Opacity << "% at " << C.X << "," << C.Y << ", " << Setting;
      }
  });
}

TEST(TiledAndMaskRows, ColourThroughAMaskGivesThePlainBlend) {
  // Rows of every length around the groups of eight, placed with odd offsets.
  for (const int W : {1, 7, 8, 9, 16, 23, 61})
    UnderEachBandSetting([&](const std::string& Setting) {
      const auto Mask = StrokeMask(W + 5, 33);
      for (const int Opacity : {100, 80, 35})
        for (const TColor Colour : {clBlack, clWhite, RGB(55, 55, 55), RGB(200, 30, 140)}) {
          auto Want = TestPicture(W + 9, 37, 5);
          auto Got = Copy(*Want);
          const TRect From(2, 1, W + 5, 33);
          PlainPlacement(Mask.get(), From, Want.get(), 3, 2, TRect(0, 0, W + 9, 37),
                         [&](TRGB& D, TRGB M) {
                           if (M.Blue != 255) BlendTRGBMaskPercent(D, ColorToTRGB(Colour), M, Opacity);
                         });
          PaintColorMask24(Mask.get(), From, Got.get(), 3, 2, TRect(0, 0, W + 9, 37), Colour, Opacity);
          EXPECT_TRUE(SameBitmaps(*Want, *Got)) << "width " << W << ", " << Opacity << "%, " << Setting;
        }
    });
}

TEST(TiledAndMaskRows, ColourThroughALargeMaskGivesThePlainBlend) {
  // Large enough for the blends to be looked up: every mask byte meets every byte of
  // every channel, white groups of eight among them, at an odd place and width.
  const int W = 301, H = 263;
  const auto Mask = MakeBitmap(W, H, [](int x, int y) -> TColor {
    if ((y / 3) % 4 == 1) return clWhite;
    const int m = (x + 7 * y) % 256;
    return RGB(m, m, m);
  });
  const auto Under = MakeBitmap(W + 4, H + 3, [](int x, int y) -> TColor {
    return RGB((x * 5 + y) % 256, (x + y * 3) % 256, (x * 11 + y * 7) % 256);
  });
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const int Opacity : {100, 77, 37, 1})
      for (const TColor Colour : {clBlack, clWhite, RGB(200, 30, 140), RGB(0x33, 0x22, 0x88)}) {
        auto Want = Copy(*Under);
        auto Got = Copy(*Under);
        const TRect From(1, 2, W, H);
        const TRect Clip(0, 0, W + 2, H + 3);
        PlainPlacement(Mask.get(), From, Want.get(), 3, 1, Clip, [&](TRGB& D, TRGB M) {
          if (M.Blue != 255) BlendTRGBMaskPercent(D, ColorToTRGB(Colour), M, Opacity);
        });
        PaintColorMask24(Mask.get(), From, Got.get(), 3, 1, Clip, Colour, Opacity);
        EXPECT_TRUE(SameBitmaps(*Want, *Got)) << Opacity << "%, colour " << Colour << ", " << Setting;
      }
  });
}

TEST(TiledAndMaskRows, LargeDuotoneGivesThePlainThreshold) {
  // Every pair of blue and green bytes, under red bytes that vary from picture to picture
  // and pixel to pixel, on pictures large enough for the bounds to be looked up; the
  // rectangle leaves a border untouched. The luminance is the weighted sum in doubles.
  auto Plain = [](TBitmap* B, const TRect& R, int Threshold, TRGB C1, TRGB C2) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        TRGB& P = RGBRow(B, y)[x];
        const int L = static_cast<int>((0.11 * P.Blue + 0.59 * P.Green) + 0.3 * P.Red);
        P = L > Threshold ? C2 : C1;
      }
  };
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const int k : {0, 1, 5, 77, 128, 200})
      for (const int Threshold : {1, 33, 70, 128, 222, 254}) {
        const auto Under = MakeBitmap(258, 259, [k](int x, int y) -> TColor {
          const int b = y % 256, g = x % 256;
          return RGB((b * 7 + g * 13 + k * (1 + g % 3)) % 256, g, b);
        });
        auto Want = Copy(*Under);
        auto Got = Copy(*Under);
        const TRect R(1, 2, 257, 258);
        Plain(Want.get(), R, Threshold, ColorToTRGB(clNavy), ColorToTRGB(RGB(250, 240, 3)));
        Duotone(Got.get(), Threshold, clNavy, RGB(250, 240, 3), R);
        EXPECT_TRUE(SameBitmaps(*Want, *Got)) << "threshold " << Threshold << ", reds " << k << ", " << Setting;
      }
  });
}

TEST(TiledAndMaskRows, DuotoneIntoAnotherPictureGivesTheDuotoneOfACopy) {
  // Small pictures (each pixel's luminance) and large ones (the looked-up bounds), odd
  // sizes, rectangles inside, past the edges and one row high, the extreme thresholds; the
  // destination's pixels outside the rectangle keep their own bytes, the source is left.
  struct TCase {
    int W, H;
    TRect R;
  };
  const TCase Cases[] = {{1, 1, TRect(0, 0, 1, 1)},          {7, 5, TRect(1, 1, 6, 4)},
                         {33, 17, TRect(-3, 2, 40, 3)},       {61, 29, TRect(0, 0, 61, 29)},
                         {258, 259, TRect(1, 2, 257, 258)},   {300, 257, TRect(-5, -5, 305, 300)},
                         {263, 251, TRect(3, 0, 262, 251)}};
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const TCase& C : Cases)
      for (const int Threshold : {-4, 0, 1, 77, 128, 254, 255, 300}) {
        const auto Source = MakeBitmap(C.W, C.H, [](int x, int y) -> TColor {
          return RGB((x * 7 + y * 3) % 256, (x * x + y) % 256, (y * 11 + x / 3) % 256);
        });
        const auto Ground = MakeBitmap(C.W, C.H, [](int x, int y) -> TColor { return RGB(x % 256, 200, y % 256); });
        // The weighted sum in doubles; at or below 0 every pixel is above, at or past 255
        // none is. Outside the rectangle the destination's own bytes.
        auto Want = Copy(*Ground);
        const TRGB C1 = ColorToTRGB(clNavy), C2 = ColorToTRGB(RGB(250, 240, 3));
        for (int y = std::max(C.R.Top, 0); y < std::min(C.R.Bottom, C.H); ++y)
          for (int x = std::max(C.R.Left, 0); x < std::min(C.R.Right, C.W); ++x) {
            const TRGB P = RGBRow(Source.get(), y)[x];
            const int L = static_cast<int>((0.11 * P.Blue + 0.59 * P.Green) + 0.3 * P.Red);
            const bool Above = Threshold <= 0 || (Threshold < 255 && L > Threshold);
            RGBRow(Want.get(), y)[x] = Above ? C2 : C1;
          }
        auto Got = Copy(*Ground);
        const auto SourceBefore = Copy(*Source);
        DuotoneFrom(Source.get(), Got.get(), Threshold, clNavy, RGB(250, 240, 3), C.R);
        EXPECT_TRUE(SameBitmaps(*Want, *Got))
            << C.W << " x " << C.H << ", threshold " << Threshold << ", " << Setting;
        EXPECT_TRUE(SameBitmaps(*SourceBefore, *Source)) << C.W << " x " << C.H << ", threshold " << Threshold;
      }
  });
}

TEST(TiledAndMaskRows, LargeSaturationGivesThePlainFormula) {
  // Large enough for the results to be looked up: each channel takes every value under
  // luminosities across the range, with the three percents alike and each its own, far
  // beyond the dialog's too; a border of the picture stays out of the rectangle.
  const int Percents[][3] = {{77, 77, 77}, {-100, -100, -100}, {1, -1, 77}, {200, 0, -37}, {999, 999, 3},
                             {2147483647, -2147483647, 100}};
  auto Clamp = [](int64_t V) { return uint8_t(V < 0 ? 0 : V > 255 ? 255 : V); };
  const auto Under = MakeBitmap(260, 3 * 90, [](int x, int y) -> TColor {
    const int v = x % 256, Other = std::min(255, (y % 90) * 3 + (y / 90));
    switch (y / 90) {
      case 0: return RGB(v, Other, 255 - Other);
      case 1: return RGB(Other, v, Other / 2);
      default: return RGB(255 - Other, Other, v);
    }
  });
  const TRect R(2, 1, 259, 3 * 90 - 1);
  UnderEachBandSetting([&](const std::string& Setting) {
    for (const auto& P : Percents) {
      auto Want = Copy(*Under);
      for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
          uint8_t* Q = Want->ScanLine(y) + 3 * x;
          const int L = static_cast<int>((0.11 * Q[0] + 0.59 * Q[1]) + 0.3 * Q[2]);
          const int64_t Per[3] = {P[2], P[1], P[0]};  // blue, green, red
          for (int c = 0; c < 3; ++c) Q[c] = Clamp(Q[c] + (Q[c] - L) * Per[c] / 100);
        }
      auto Got = Copy(*Under);
      SaturationRGB(Got.get(), P[0], P[1], P[2], R);
      EXPECT_TRUE(SameBitmaps(*Want, *Got)) << P[0] << " " << P[1] << " " << P[2] << ", " << Setting;
    }
  });
}

TEST(TiledAndMaskRows, MixTowardAColourGivesThePlainMix) {
  for (const TRect R : {TRect(0, 0, 41, 29), TRect(3, -2, 37, 25), TRect(40, 0, 41, 29)})
    for (const int Percent : {100, 99, 50, -100})
      for (const TColor Colour : {clBlack, clWhite, RGB(128, 128, 128), RGB(12, 200, 77)})
        UnderEachBandSetting([&](const std::string& Setting) {
          auto Want = TestPicture(41, 29, 3);
          auto Got = Copy(*Want);
          TRect Cut = R;
          ClipRectToBitmap(Cut, Want.get());
          const TRGB C = ColorToTRGB(Colour);
          for (int y = Cut.Top; y < Cut.Bottom; ++y)
            for (int x = Cut.Left; x < Cut.Right; ++x) {
              TRGB& P = RGBRow(Want.get(), y)[x];
              P = {ClampByte(P.Blue + Percent * (C.Blue - P.Blue) / 100),
                   ClampByte(P.Green + Percent * (C.Green - P.Green) / 100),
                   ClampByte(P.Red + Percent * (C.Red - P.Red) / 100)};
            }
          MixColor(Got.get(), Colour, Percent, R);
          EXPECT_TRUE(SameBitmaps(*Want, *Got)) << Percent << "% toward " << ColorText(Colour) << ", " << Setting;
        });
}

}  // namespace
