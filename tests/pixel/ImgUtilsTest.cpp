/*
 * Checks the bitmap copy, crop, mirror, canvas-size, offset and border functions by comparing the
 * resulting pixels with small generated pictures. The AnyFormat tests run once for each listed
 * pixel format and get their input from Picture, so true-colour and palette bitmaps must meet the
 * same expectations. Several of the functions change the bitmap in place, so their tests build or
 * keep a second, identical picture as the reference. PixelAt yields colours, so the pixel format,
 * the palette and the stored indexes are checked separately where they matter.
 */
#include <gtest/gtest.h>

#include "pixel/BmpData24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "support/BitmapTest.h"

using gwtest::MakeBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::TestPicture;

namespace {

// An 8-bit bitmap with a palette of its own whose pixel (x, y) is entry (x + 3 y) mod 16.
std::unique_ptr<TBitmap> PaletteBitmap(int W, int H) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(TPixelFormat::pf8bit);
  TPaletteEntries Pal(256);
  // The second channel, 255 - i, differs for each i, so no two entries share a colour and a wrong
  // index shows up as a wrong colour. The other two channels wrap modulo 256: entry 40 starts with
  // 280 - 256 = 24.
  for (int i = 0; i < 256; ++i) Pal[i] = {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 + 5), 0};
  B->SetPalette(Pal);
  B->SetSize(W, H);
  // One step right changes the index by 1 and one step down by 3, so a pixel taken from a direct
  // neighbour is noticed. Pixel (5, 4) holds 17 mod 16 = 1.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B->ScanLine(y)[x] = static_cast<uint8_t>((x + 3 * y) % 16);
  return B;
}

// The bitmap in every format the tests use: 24-bit, 32-bit and 8-bit with a palette.
std::unique_ptr<TBitmap> Picture(TPixelFormat F, int W, int H) {
  // The palette picture is built directly instead of being converted from TestPicture, so its
  // indexes and palette are known exactly.
  if (F == TPixelFormat::pf8bit) return PaletteBitmap(W, H);
  auto B = TestPicture(W, H, 4);
  B->SetPixelFormat(F);
  return B;
}

class AnyFormat : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(AnyFormat, CopyRectKeepsFormatPaletteAndTransparency) {
  auto Src = Picture(GetParam(), 12, 9);
  Src->Transparent = true;
  Src->SetTransparentColor(RGB(1, 2, 3));
  TBitmap Dest;
  // The right edge, 20, lies beyond the 12-pixel source and is clipped there, which gives 12 - 3 =
  // 9 columns. Right and bottom are exclusive, so rows 2 to 5 make a height of 4.
  CopyBitmapRect(Src.get(), &Dest, {3, 2, 20, 6});
  ASSERT_EQ(Dest.Width(), 9);
  ASSERT_EQ(Dest.Height(), 4);
  EXPECT_EQ(Dest.PixelFormat(), GetParam());
  EXPECT_EQ(Dest.Palette(), Src->Palette());
  EXPECT_TRUE(Dest.Transparent);
  EXPECT_EQ(Dest.TransparentColor(), RGB(1, 2, 3));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(PixelAt(Dest, x, y), PixelAt(*Src, x + 3, y + 2)) << x << "," << y;
  // ScanLine gives the stored bytes, which here are palette indexes, so this checks that the
  // indexes themselves were carried over.
  if (GetParam() == TPixelFormat::pf8bit) {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(Dest.ScanLine(y)[x], Src->ScanLine(y + 2)[x + 3]) << "same indexes";
  }
}

TEST_P(AnyFormat, CropOutsideLeavesEmpty) {
  auto B = Picture(GetParam(), 10, 10);
  // The rectangle shares no pixel with the 10 x 10 picture. The result is a bitmap of size zero,
  // not an unchanged one.
  CropBitmap(B.get(), {20, 20, 30, 30});
  EXPECT_EQ(B->Width(), 0);
  EXPECT_EQ(B->Height(), 0);
}

TEST_P(AnyFormat, MirrorsMoveEveryPixelAndUndoThemselves) {
  // H and V tell which axis the operation reverses; the half turn reverses both. With the odd size
  // 7 x 5 the middle column maps to itself (6 - 3 = 3), and so does the middle row.
  struct {
    void (*Op)(TBitmap*);
    bool H, V;
  } Ops[] = {{FlipBitmapHorizontal, true, false}, {FlipBitmapVertical, false, true}, {RotateBitmap180, true, true}};
  for (const auto& Op : Ops) {
    auto Before = Picture(GetParam(), 7, 5);
    auto B = Picture(GetParam(), 7, 5);
    Op.Op(B.get());
    EXPECT_EQ(B->PixelFormat(), GetParam());
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_EQ(PixelAt(*B, x, y), PixelAt(*Before, Op.H ? 6 - x : x, Op.V ? 4 - y : y)) << x << "," << y;
    Op.Op(B.get());
    EXPECT_TRUE(SameBitmaps(*Before, *B));
  }
}

TEST_P(AnyFormat, CanvasSizeCentres) {
  auto Src = Picture(GetParam(), 10, 10);
  TBitmap Dest;
  // The spare 20 - 10 = 10 pixels are split evenly, 5 on each side. The returned rectangle is
  // where the source landed in Dest.
  const TRect P = CanvasSizeBitmap(Src.get(), &Dest, 20, 20, RGB(0, 0, 0), TPosition::poCenter);
  EXPECT_EQ(P, (TRect{5, 5, 15, 15}));
  ASSERT_EQ(Dest.Width(), 20);
  EXPECT_EQ(Dest.PixelFormat(), GetParam());
  EXPECT_EQ(Dest.Palette(), Src->Palette());
  // Black, or in the 8-bit picture the palette's nearest entry to it.
  const TColor Fill = GetParam() == TPixelFormat::pf8bit ? QuadToColor(Src->Palette()[NearestPaletteIndex(Src->Palette(), 0, 0, 0)])
                                           : RGB(0, 0, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool Inside = x >= 5 && x < 15 && y >= 5 && y < 15;
      ASSERT_EQ(PixelAt(Dest, x, y), Inside ? PixelAt(*Src, x - 5, y - 5) : Fill) << x << "," << y;
    }
}

TEST_P(AnyFormat, WrapOffsetsAreCircular) {
  // Offsets larger than the 7 x 5 picture must act like their remainder: -9 columns equal -2, and
  // 23 columns equal 2.
  struct {
    int DX, DY;
  } Cases[] = {{3, 0}, {-2, 0}, {0, 1}, {0, -1}, {4, -3}, {-9, 13}, {7 * 3 + 2, -5 * 2 - 1}};
  for (const auto& C : Cases) {
    auto Before = Picture(GetParam(), 7, 5);
    auto B = Picture(GetParam(), 7, 5);
    OffsetBitmapWrapH(B.get(), C.DX);
    OffsetBitmapWrapV(B.get(), C.DY);
    // The whole-bitmap shift with Wrap is the same two circular shifts.
    auto Whole = Picture(GetParam(), 7, 5);
    OffsetBitmap(Whole.get(), C.DX, C.DY, true);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        // The % operator keeps the sign of its left operand, so the size is added and the
        // remainder taken again. For x = 0 and DX = 3, -3 becomes 4, the column that wraps round
        // to the left edge.
        const int SX = ((x - C.DX) % 7 + 7) % 7, SY = ((y - C.DY) % 5 + 5) % 5;
        ASSERT_EQ(PixelAt(*B, x, y), PixelAt(*Before, SX, SY)) << C.DX << "," << C.DY << " at " << x << "," << y;
        ASSERT_EQ(PixelAt(*Whole, x, y), PixelAt(*Before, SX, SY)) << C.DX << "," << C.DY << " at " << x << "," << y;
      }
  }
}

// Without wrap each pixel takes the one DX columns left and DY rows above it; where that
// lies outside the bitmap the pixel keeps what it had (the columns are shifted first, so a
// pixel of the uncovered rows keeps the column shift's result).
TEST_P(AnyFormat, PlainOffsetKeepsTheUncoveredStrip) {
  // The later cases reach or pass the 8 x 6 size. A shift of 8 columns or -6 rows finds no source
  // pixel inside, so the bitmap must stay as it was.
  struct {
    int DX, DY;
  } Cases[] = {{3, 0}, {-2, 0}, {0, 2}, {0, -1}, {2, -3}, {-7, 5}, {8, 0}, {0, -6}, {-20, 30}};
  for (const auto& C : Cases) {
    auto Before = Picture(GetParam(), 8, 6);
    auto B = Picture(GetParam(), 8, 6);
    OffsetBitmap(B.get(), C.DX, C.DY, false);
    auto AfterColumns = [&](int x, int y) {
      const int SX = x - C.DX;
      return SX >= 0 && SX < 8 ? PixelAt(*Before, SX, y) : PixelAt(*Before, x, y);
    };
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const int SY = y - C.DY;
        // With DX = 2 and DY = -3, pixel (5, 1) takes row 4 of the column-shifted picture, which
        // is (3, 4) of the original. Pixel (1, 4) would need row 7, so it keeps its own
        // column-shifted value.
        const TColor Want = SY >= 0 && SY < 6 ? AfterColumns(x, SY) : AfterColumns(x, y);
        ASSERT_EQ(PixelAt(*B, x, y), Want) << C.DX << "," << C.DY << " at " << x << "," << y;
      }
  }
}

// Two columns, black then white, shifted by one: the plain shift leaves the black column
// where it was and puts it beside itself; the wrapped one exchanges the two.
TEST(ImgUtils, OffsetByOneColumnWithAndWithoutWrap) {
  auto Plain = gwtest::BitmapFromPattern({"#.", "#."}, {{'#', clBlack}, {'.', clWhite}});
  auto Wrapped = gwtest::BitmapFromPattern({"#.", "#."}, {{'#', clBlack}, {'.', clWhite}});
  OffsetBitmap(Plain.get(), 1, 0, false);
  OffsetBitmap(Wrapped.get(), 1, 0, true);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(PixelAt(*Plain, 0, y), clBlack);
    EXPECT_EQ(PixelAt(*Plain, 1, y), clBlack);
    EXPECT_EQ(PixelAt(*Wrapped, 0, y), clWhite);
    EXPECT_EQ(PixelAt(*Wrapped, 1, y), clBlack);
  }
  // Nothing to shift: no bitmap, an empty one.
  OffsetBitmap(nullptr, 1, 1, false);
  TBitmap Empty;
  OffsetBitmap(&Empty, 1, 1, true);
  EXPECT_TRUE(Empty.Empty());
}

// A format added here runs through each AnyFormat test. Picture converts TestPicture to it unless
// it is the 8-bit one.
INSTANTIATE_TEST_SUITE_P(ImgUtils, AnyFormat, ::testing::Values(TPixelFormat::pf24bit, TPixelFormat::pf32bit, TPixelFormat::pf8bit));

TEST(ImgUtils, ResizeCanvasOfZeroLeavesTheBitmap) {
  auto Before = TestPicture(6, 4);
  // A zero or negative side makes both functions return an empty rectangle and leave their target
  // alone.
  for (auto [W, H] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 5}}) {
    TBitmap B;
    B.Assign(Before.get());
    EXPECT_EQ(ResizeCanvas(&B, W, H, clRed, TPosition::poCenter), TRect{});
    EXPECT_TRUE(SameBitmaps(*Before, B));
    TBitmap Dest(2, 2, TPixelFormat::pf24bit);
    EXPECT_EQ(CanvasSizeBitmap(Before.get(), &Dest, W, H, clRed, TPosition::poCenter), TRect{});
    // A newly sized bitmap is white, so a white 2 x 2 result means that Dest kept both its size
    // and its pixels.
    EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(2, 2, clWhite), Dest)) << "Dest untouched";
  }
}

TEST(ImgUtils, ResizeCanvasPositions) {
  auto Src = TestPicture(10, 10);
  // Expected is the place of the 10 x 10 source on the 20 x 20 canvas. poManual carries no
  // position of its own here and gives the same result as poTopLeft.
  struct {
    TPosition Pos;
    TRect Expected;
  } Cases[] = {{TPosition::poCenter, {5, 5, 15, 15}}, {TPosition::poTopLeft, {0, 0, 10, 10}}, {TPosition::poBottomRight, {10, 10, 20, 20}},
               {TPosition::poManual, {0, 0, 10, 10}}};
  for (const auto& C : Cases) {
    TBitmap B;
    B.Assign(Src.get());
    EXPECT_EQ(ResizeCanvas(&B, 20, 20, clBlue, C.Pos), C.Expected) << static_cast<int>(C.Pos);
    EXPECT_EQ(B.Width(), 20);
    EXPECT_EQ(PixelAt(B, C.Expected.Left, C.Expected.Top), PixelAt(*Src, 0, 0));
  }
}

TEST(ImgUtils, AddBorder) {
  auto Src = TestPicture(100, 80);
  TBitmap B;
  B.Assign(Src.get());
  // With true the bitmap grows by the border on each side, 100 + 2 * 5 by 80 + 2 * 5, and the old
  // pixels move by (5, 5).
  AddBorder(&B, 5, clRed, true);
  ASSERT_EQ(B.Width(), 110);
  ASSERT_EQ(B.Height(), 90);
  EXPECT_EQ(PixelAt(B, 5, 5), PixelAt(*Src, 0, 0));
  EXPECT_EQ(PixelAt(B, 104, 84), PixelAt(*Src, 99, 79));
  EXPECT_EQ(PixelAt(B, 4, 50), clRed);
  EXPECT_EQ(PixelAt(B, 105, 0), clRed);

  TBitmap F;
  F.Assign(Src.get());
  // With false the size stays and the border is painted over the outer 5 pixels, so the picture
  // survives in columns 5 to 94 and rows 5 to 74.
  AddBorder(&F, 5, clRed, false);
  ASSERT_EQ(F.Width(), 100);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool Frame = x < 5 || y < 5 || x >= 95 || y >= 75;
      ASSERT_EQ(PixelAt(F, x, y), Frame ? clRed : PixelAt(*Src, x, y)) << x << "," << y;
    }
}

TEST(ImgUtils, FillFrameWiderThanHalfCoversAll) {
  TBitmap B(10, 8, TPixelFormat::pf24bit);
  // The rectangle is 8 x 6, so two opposite bands of 5 overlap in both directions. They must fill
  // it completely without spilling past its edges.
  FillFrameRect(B.Canvas(), {1, 1, 9, 7}, clBlue, 5);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool In = x >= 1 && x < 9 && y >= 1 && y < 7;
      ASSERT_EQ(PixelAt(B, x, y), In ? clBlue : clWhite) << x << "," << y;
    }
  // The call leaves its colour in the canvas brush, which matters to whatever is filled with that
  // brush afterwards.
  EXPECT_EQ(B.Canvas()->Brush.Color, clBlue);
}

}  // namespace
