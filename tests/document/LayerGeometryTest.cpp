/*
 * Checks how layer bitmaps and their masks are flipped, turned, shifted, resized, cropped and
 * transformed, first through free functions and then through TLayerItem. Most inputs are tiny
 * pictures in which a pixel's colour tells where it came from, so a test can follow single pixels
 * to their new place. In masks black is opaque and white transparent, and a mask has to keep the
 * size of its bitmap. Free transformations take two steps: one is attached to the layer, then
 * ValidateTransform turns it into a new position or new pixels and detaches it. Resampled results
 * are checked with tolerances, pure pixel moves exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "support/BitmapTest.h"

using gwtest::GreyBitmap;
using gwtest::MakeBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SolidBitmap;

namespace {

// A colour that encodes its position: Cell(2, 1) is RGB(120, 90, 5). Up to x = 4 and y = 3 the
// values fit a byte.
TColor Cell(int x, int y) { return RGB(20 + 50 * x, 30 + 60 * y, 5); }

// W and H are the size expected after the operation. The size tells quarter turns from the rest,
// and the place of the top-left pixel then tells which flip or turn was made.
struct FlipCase {
  int Code;
  int W, H;
  // Where the source's top-left and bottom-right pixels end up.
  TPoint TopLeftTo, BottomRightTo;
};

TEST(LayerUtils, FlipRotateCodes) {
  // From a 3 x 2 source, code 0 flips top to bottom, 1 left to right, 2 turns clockwise, 3
  // counter-clockwise and 4 by half a turn. Code 2 sends (x, y) to (1 - y, x), so (2, 1) lands on
  // (0, 2).
  const FlipCase Cases[] = {
      {0, 3, 2, {0, 1}, {2, 0}}, {1, 3, 2, {2, 0}, {0, 1}}, {2, 2, 3, {1, 0}, {0, 2}},
      {3, 2, 3, {0, 2}, {1, 0}}, {4, 3, 2, {2, 1}, {0, 0}},
  };
  for (const FlipCase& C : Cases) {
    auto B = MakeBitmap(3, 2, Cell);
    FlipRotateBitmap(B.get(), C.Code);
    ASSERT_EQ(B->Width(), C.W) << C.Code;
    ASSERT_EQ(B->Height(), C.H) << C.Code;
    EXPECT_EQ(PixelAt(*B, C.TopLeftTo.X, C.TopLeftTo.Y), Cell(0, 0)) << C.Code;
    EXPECT_EQ(PixelAt(*B, C.BottomRightTo.X, C.BottomRightTo.Y), Cell(2, 1)) << C.Code;
  }
  // Codes outside 0 to 4 must leave the bitmap untouched.
  for (int Code : {-1, 5, 9}) {
    auto B = MakeBitmap(3, 2, Cell);
    FlipRotateBitmap(B.get(), Code);
    EXPECT_TRUE(SameBitmaps(*MakeBitmap(3, 2, Cell), *B));
  }
  // An empty bitmap and a null pointer are both accepted and do nothing.
  TBitmap Empty;
  FlipRotateBitmap(&Empty, 2);
  FlipRotateBitmap(nullptr, 2);
  EXPECT_TRUE(Empty.Empty());
  auto Wide = SolidBitmap(30, 10, clRed);
  FlipRotateBitmap(Wide.get(), 2);
  EXPECT_EQ(Wide->Width(), 10);
  EXPECT_EQ(Wide->Height(), 30);
}

// A layer bitmap of three columns (black, grey, white) shifted one column right: with
// wrap the white column comes back on the left; without it the left column keeps its black.
TEST(LayerBitmapUtilities, ShiftWithAndWithoutWrap) {
  auto Columns = [](int X, int) { return X == 0 ? clBlack : X == 1 ? RGB(128, 128, 128) : clWhite; };
  // Without wrap, the column left behind keeps its old colour: a shift of -1 gives grey, white,
  // white. A shift down changes nothing because the rows are alike, and a wrapped shift by the
  // full width of 3 comes back to the start.
  struct {
    int DX, DY;
    bool Wrap;
    TColor Row[3];
  } Cases[] = {{1, 0, true, {clWhite, clBlack, RGB(128, 128, 128)}},
               {1, 0, false, {clBlack, clBlack, RGB(128, 128, 128)}},
               {-1, 0, false, {RGB(128, 128, 128), clWhite, clWhite}},
               {0, 1, false, {clBlack, RGB(128, 128, 128), clWhite}},
               {3, 0, true, {clBlack, RGB(128, 128, 128), clWhite}}};
  for (const auto& C : Cases) {
    auto B = MakeBitmap(3, 2, Columns);
    ShiftBitmap(B.get(), C.DX, C.DY, C.Wrap);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        ASSERT_EQ(PixelAt(*B, x, y), C.Row[x]) << C.DX << "," << C.DY << (C.Wrap ? " wrapped" : "") << " at " << x;
  }
  TBitmap Empty;
  ShiftBitmap(&Empty, 1, 1, false);
  ShiftBitmap(nullptr, 1, 1, true);
  EXPECT_TRUE(Empty.Empty());
}

TEST(LayerItemGeometry, FlipsAndTurnsMoveBitmapAndMaskTogether) {
  // Rotate90 turns counter-clockwise, taking the top-left pixel of a 3 x 2 layer to (0, 2);
  // Rotate270 turns clockwise and takes it to (1, 0). These are the opposite ways round from what
  // the numbers may suggest.
  struct Case {
    void (TLayerItem::*Op)();
    const char* Name;
    TPoint TopLeftTo;
  } Cases[] = {{&TLayerItem::FlipHorz, "FlipHorz", {2, 0}},   {&TLayerItem::FlipVert, "FlipVert", {0, 1}},
               {&TLayerItem::Rotate90, "Rotate90", {0, 2}},   {&TLayerItem::Rotate180, "Rotate180", {2, 1}},
               {&TLayerItem::Rotate270, "Rotate270", {1, 0}}};
  for (const Case& C : Cases) {
    TLayerItem L;
    L.Pos = {4, 5};
    L.Bitmap()->Assign(MakeBitmap(3, 2, Cell).get());
    // The single 7 marks the mask's top-left pixel, so the mask can be followed just like the
    // bitmap.
    L.Mask()->Assign(GreyBitmap({{7, 100, 100}, {100, 100, 100}}).get());
    (L.*C.Op)();
    EXPECT_EQ(PixelAt(*L.Bitmap(), C.TopLeftTo.X, C.TopLeftTo.Y), Cell(0, 0)) << C.Name;
    EXPECT_EQ(PixelAt(*L.Mask(), C.TopLeftTo.X, C.TopLeftTo.Y), RGB(7, 7, 7)) << C.Name;
    EXPECT_EQ(L.Mask()->Width(), L.Bitmap()->Width());
    // The position stays put even when a quarter turn swaps width and height.
    EXPECT_EQ(L.Pos, (TPoint{4, 5}));
  }
  // A layer without a mask keeps none.
  TLayerItem L;
  L.Bitmap()->Assign(MakeBitmap(3, 2, Cell).get());
  L.Rotate90();
  EXPECT_TRUE(L.Mask()->Empty());
  EXPECT_EQ(L.Bitmap()->Height(), 3);
}

TEST(LayerItemGeometry, ScaleClampsAndSkipsEqualSizes) {
  TLayerItem L;
  L.Bitmap()->Assign(MakeBitmap(10, 10, [](int x, int y) { return RGB(x * 20, y * 20, 0); }).get());
  // Scaling to the present size must not resample: the pixels stay identical.
  L.Scale(10, 10);
  EXPECT_TRUE(SameBitmaps(*MakeBitmap(10, 10, [](int x, int y) { return RGB(x * 20, y * 20, 0); }), *L.Bitmap()));
  // Zero and negative sizes are raised to 1.
  L.Scale(0, -5);
  EXPECT_EQ(L.Bitmap()->Width(), 1);
  EXPECT_EQ(L.Bitmap()->Height(), 1);
  // The mask has to match the bitmap, which is now 1 x 1. Enlarging a single black pixel must give
  // solid black.
  L.Mask()->Assign(GreyBitmap({{0}}).get());
  L.Scale(4, 3);
  EXPECT_EQ(L.Bitmap()->Width(), 4);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(4, 3, clBlack), *L.Mask()));
}

TEST(LayerUtils, ResizeKeepsUniformMasks) {
  // From 20 x 12: smaller both ways, wider but lower, a single column, and a single row.
  const int Sizes[][2] = {{5, 3}, {40, 10}, {1, 7}, {13, 1}};
  for (uint8_t Mode : {0, 1, 5, 6}) {
    for (const auto& S : Sizes) {
      auto B = gwtest::TestPicture(20, 12);
      auto Opaque = SolidBitmap(20, 12, clBlack);
      // With null sources, the last two bitmaps are resized in place. A uniform mask must come out
      // exactly uniform, since a rounding error of one level would make an opaque layer slightly
      // transparent.
      ResizeLayerBitmaps(S[0], S[1], Mode, nullptr, nullptr, B.get(), Opaque.get());
      EXPECT_TRUE(SameBitmaps(*SolidBitmap(S[0], S[1], clBlack), *Opaque)) << int(Mode);
      EXPECT_EQ(B->Width(), S[0]);
      auto B2 = gwtest::TestPicture(20, 12);
      auto Clear = SolidBitmap(20, 12, clWhite);
      ResizeLayerBitmaps(S[0], S[1], Mode, nullptr, nullptr, B2.get(), Clear.get());
      EXPECT_TRUE(SameBitmaps(*SolidBitmap(S[0], S[1], clWhite), *Clear)) << int(Mode);
    }
  }
}

TEST(LayerUtils, ResizeToOneColumnTakesNearestPixels) {
  for (uint8_t Mode : {1, 5}) {
    auto B = gwtest::TestPicture(20, 12);
    auto Expected = gwtest::TestPicture(20, 12);
    // The reference is a plain nearest-pixel resize; at a width of one, both modes must give the
    // same bytes.
    ResizeBitmap24(1, 6, static_cast<uint8_t>(TStretchMode::smNearest), Expected.get());
    ResizeLayerBitmaps(1, 6, Mode, nullptr, nullptr, B.get(), nullptr);
    EXPECT_TRUE(SameBitmaps(*Expected, *B)) << int(Mode);
  }
}

TEST(LayerUtils, ResizeFromASourceLeavesTheDestinationSized) {
  auto Src = gwtest::TestPicture(20, 12);
  auto SrcMask = gwtest::MakeBitmap(20, 12, [](int x, int) { return x < 10 ? clBlack : clWhite; });
  // The destinations start empty and at 1 x 1, so their final size can only come from the call.
  TBitmap Dest, DestMask(1, 1);
  ResizeLayerBitmaps(10, 6, 5, Src.get(), SrcMask.get(), &Dest, &DestMask);
  EXPECT_EQ(Dest.Width(), 10);
  EXPECT_EQ(Dest.Height(), 6);
  EXPECT_EQ(DestMask.Width(), 10);
  // Columns 0 and 9 lie far from the mask's edge at column 5, where resampling may mix black and
  // white.
  EXPECT_EQ(PixelAt(DestMask, 0, 3), clBlack);
  EXPECT_EQ(PixelAt(DestMask, 9, 3), clWhite);
}

// Red opaque on the left, white transparent on the right: the colour stored under the
// transparent half must not lighten the red edge when the layer is enlarged.
TEST(LayerUtils, ResizeLeavesNoHaloAtTransparentEdges) {
  auto B = MakeBitmap(8, 4, [](int x, int) { return x < 4 ? clRed : clWhite; });
  auto M = MakeBitmap(8, 4, [](int x, int) { return x < 4 ? clBlack : clWhite; });
  ResizeLayerBitmaps(16, 8, 5, nullptr, nullptr, B.get(), M.get());
  int Opaque = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // Only fully opaque pixels count. Red has no green in it, so the green channel measures how
      // much white leaked in.
      if (GetRValue(PixelAt(*M, x, y)) != 0) continue;
      ++Opaque;
      EXPECT_LE(GetGValue(PixelAt(*B, x, y)), 8) << x << "," << y;
    }
  // The opaque half is 8 x 8 = 64 pixels; 48 allows two of its columns to turn soft. It also keeps
  // the loop above from passing without having checked anything.
  EXPECT_GE(Opaque, 48);
  // Without spreading the same resampling pulls white into the edge.
  auto Plain = MakeBitmap(8, 4, [](int x, int) { return x < 4 ? clRed : clWhite; });
  ResizeLayerBitmaps(16, 8, 5, nullptr, nullptr, Plain.get(), nullptr);
  EXPECT_GT(GetGValue(PixelAt(*Plain, 7, 4)), 8);
}

TEST(LayerUtils, AutoCropToTheOpaquePart) {
  struct Case {
    const char* Name;
    TRect Opaque;  // the mask's non-white part (empty: none)
    bool HasMask;
    TRect Cropped;  // the mask rectangle kept
    TPoint Pos;
    // Tells whether the position changed, not whether anything was cut: RightOnly loses columns 30
    // to 49 and still gives false. Inner moves from (5, 5) by (10, 20) to (15, 25).
    bool Moved;
  } Cases[] = {
      {"Inner", {10, 20, 30, 40}, true, {10, 20, 30, 40}, {15, 25}, true},
      {"RightOnly", {0, 0, 30, 50}, true, {0, 0, 30, 50}, {5, 5}, false},
      {"Whole", {0, 0, 50, 50}, true, {0, 0, 50, 50}, {5, 5}, false},
      {"AllWhite", {}, true, {0, 0, 50, 50}, {5, 5}, false},
      {"NoMask", {}, false, {0, 0, 50, 50}, {5, 5}, false},
  };
  // A fully transparent layer keeps its whole size instead of shrinking to nothing.
  for (const Case& C : Cases) {
    TLayerItem L;
    L.Pos = {5, 5};
    L.Bitmap()->Assign(MakeBitmap(50, 50, Cell).get());
    if (C.HasMask)
      L.Mask()->Assign(MakeBitmap(50, 50, [&](int x, int y) {
                         // PtInRect leaves out the right and bottom edges, so 10 to 30 covers 20
                         // columns. Half-transparent grey counts as content to keep.
                         return PtInRect(C.Opaque, {x, y}) ? RGB(128, 128, 128) : clWhite;
                       }).get());
    EXPECT_EQ(L.AutoCropTransparency(), C.Moved) << C.Name;
    EXPECT_EQ(L.Pos, C.Pos) << C.Name;
    EXPECT_EQ(L.Bitmap()->Width(), C.Cropped.Width()) << C.Name;
    EXPECT_EQ(L.Bitmap()->Height(), C.Cropped.Height()) << C.Name;
    EXPECT_EQ(PixelAt(*L.Bitmap(), 0, 0), Cell(C.Cropped.Left, C.Cropped.Top)) << C.Name;
    if (C.HasMask) {
      EXPECT_EQ(L.Mask()->Width(), L.Bitmap()->Width()) << C.Name;
    }
  }
}

// Attaches a transformation that covers the whole bitmap and returns it for the test to set up.
// Use the pointer only before ValidateTransform, which detaches it from the layer.
TAffineTransformation* Pending(TLayerItem& L) {
  auto* T = new TAffineTransformation;
  T->SetSrcRect({0, 0, L.Bitmap()->Width(), L.Bitmap()->Height()});
  L.SetTransformation(T);
  return T;
}

TEST(LayerItemGeometry, ValidateTransformMovesScalesOrResamples) {
  {  // A pure move only moves.
    TLayerItem L;
    L.Pos = {3, 4};
    L.Bitmap()->Assign(MakeBitmap(4, 3, Cell).get());
    Pending(L)->Translate(10, -2);
    L.ValidateTransform(true);
    // The translation replaces the old position (3, 4) and isn't added to it.
    EXPECT_EQ(L.Pos, (TPoint{10, -2}));
    EXPECT_EQ(L.Transformation(), nullptr);
    EXPECT_TRUE(SameBitmaps(*MakeBitmap(4, 3, Cell), *L.Bitmap()));
    EXPECT_TRUE(L.Mask()->Empty());
  }
  {  // Without DoTransform a scaling only moves too.
    TLayerItem L;
    L.Bitmap()->Assign(MakeBitmap(4, 3, Cell).get());
    auto* T = Pending(L);
    T->Scale(2, 2);
    T->Translate(7, 8);
    // The bounds are read first, while the transformation is still attached.
    const TRect B = T->GetBounds();
    L.ValidateTransform(false);
    EXPECT_EQ(L.Pos, B.TopLeft());
    EXPECT_EQ(L.Bitmap()->Width(), 4);
  }
  {  // A scaling resizes to the bounds.
    TLayerItem L;
    L.Bitmap()->Assign(MakeBitmap(4, 3, Cell).get());
    auto* T = Pending(L);
    T->Scale(2, 3);
    const TRect B = T->GetBounds();
    L.ValidateTransform(true);
    EXPECT_EQ(L.Bitmap()->Width(), B.Width());
    EXPECT_EQ(L.Bitmap()->Height(), B.Height());
    // An upright scaling fills its whole bounds, so no mask is needed.
    EXPECT_TRUE(L.Mask()->Empty());
  }
}

TEST(LayerItemGeometry, RotateResamplesIntoTheTurnedBounds) {
  TLayerItem L;
  L.Pos = {100, 50};
  L.Bitmap()->Assign(SolidBitmap(20, 10, clBlue).get());
  L.Rotate(30);
  EXPECT_EQ(L.Transformation(), nullptr);
  // The turned 20 x 10 rectangle needs about 22.3 x 18.7 pixels.
  EXPECT_GE(L.Bitmap()->Width(), 22);
  EXPECT_LE(L.Bitmap()->Width(), 24);
  EXPECT_GE(L.Bitmap()->Height(), 18);
  EXPECT_LE(L.Bitmap()->Height(), 20);
  // The layer had no mask. The turn creates one, because a tilted rectangle leaves the corners of
  // its bounds uncovered.
  ASSERT_EQ(L.Mask()->Width(), L.Bitmap()->Width());
  ASSERT_EQ(L.Mask()->Height(), L.Bitmap()->Height());
  // Centre opaque and blue, corners transparent and white.
  const int CX = L.Bitmap()->Width() / 2, CY = L.Bitmap()->Height() / 2;
  // The centre lies away from the softened edges, so exact colours can be expected there.
  EXPECT_EQ(PixelAt(*L.Mask(), CX, CY), clBlack);
  EXPECT_EQ(PixelAt(*L.Bitmap(), CX, CY), clBlue);
  EXPECT_EQ(PixelAt(*L.Mask(), 0, 0), clWhite);
  EXPECT_EQ(PixelAt(*L.Bitmap(), 0, 0), clWhite);
  // The centre of the layer stays where it was (about (110, 55)).
  EXPECT_NEAR(L.Pos.X + L.Bitmap()->Width() / 2.0, 109.5, 1.5);
  EXPECT_NEAR(L.Pos.Y + L.Bitmap()->Height() / 2.0, 54.5, 1.5);
}

TEST(LayerItemGeometry, SkewWidensTheLayer) {
  TLayerItem L;
  L.Bitmap()->Assign(SolidBitmap(10, 10, clRed).get());
  // Ten rows, each shifted half a pixel further than the one above, add about 5 columns: 10
  // becomes about 15, and the height stays.
  L.Skew(0.5, 0);
  EXPECT_EQ(L.Transformation(), nullptr);
  EXPECT_GE(L.Bitmap()->Width(), 14);
  EXPECT_LE(L.Bitmap()->Width(), 16);
  EXPECT_EQ(L.Bitmap()->Height(), 10);
  // x' = x + y / 2: the top row sits left, the bottom row right.
  const int W = L.Bitmap()->Width(), H = L.Bitmap()->Height();
  auto MaskAt = [&](int x, int y) { return GetRValue(PixelAt(*L.Mask(), x, y)); };
  // The probes sit one pixel in from the corners. Below 128 means mostly opaque, which leaves room
  // for a soft edge; 255 means fully transparent.
  EXPECT_LT(MaskAt(1, 0), 128);
  EXPECT_EQ(MaskAt(W - 2, 0), 255);
  EXPECT_EQ(MaskAt(1, H - 1), 255);
  EXPECT_LT(MaskAt(W - 2, H - 1), 128);
}

}  // namespace
