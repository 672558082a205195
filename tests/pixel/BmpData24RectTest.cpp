// Rectangle copies and mask painting: where they land, their limits, refusals and overlaps.
#include "BmpData24Fixtures.h"

namespace {

using namespace bmpdata24test;


// One way of placing a source rectangle, with the outcome worked out by hand for the 10 x 8 source
// and the 12 x 9 destination of the fixtures. Right and bottom edges are exclusive.
struct Placement {
  const char* Name;
  TRect SrcRect;
  // Where the top-left of the source rectangle lands, counted after the rectangle has been cut to
  // the source.
  int X, Y;
  // In destination coordinates. NoClipRect sets no limit here, and as SrcRect it stands for the
  // whole source.
  TRect DestClip;
  TRect Changed;  // empty: Dest stays as it was
  int SX, SY;     // source pixel under Changed's top-left
};
// Lets a failing test show the row's name in place of a dump of its bytes.
std::ostream& operator<<(std::ostream& O, const Placement& P) { return O << P.Name; }

// What a clip cuts off on the left or top must also move the source start. In NegativeXY, a 4 x 4
// piece placed at (-2, -3) keeps its last two columns and its last row, so source (2 + 2, 1 + 3) =
// (4, 4) lies at (0, 0). Reversed rectangles act like their sorted form. FarRight and FarLeft put
// X near the ends of int: INT_MAX - 2 plus a width of 10 overflows, so the clipping must not add
// them in plain int.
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
  // Becomes part of the generated test name, so it may hold only letters, digits and underscores.
  const char* Name;
  // One signature serves every routine; each entry ignores the arguments its routine does not
  // take, such as Mask in the plain copies.
  std::function<void(const TBitmap* Src, TRect SrcRect, TBitmap* Dest, int X, int Y, TRect Clip, const TBitmap* Mask)>
      Run;
  // M comes from the same coordinates as S, because masks are aligned with the source and not with
  // the destination. i and j count from the top-left of the changed rectangle and matter only to
  // the pattern entry.
  std::function<TRGB(TRGB D, TRGB S, TRGB M, int i, int j)> Expect;
};
std::ostream& operator<<(std::ostream& O, const Variant& V) { return O << V.Name; }

// The six pixels all differ, so a pattern that starts in the wrong column or row is noticed.
std::unique_ptr<TBitmap> SmallPattern() {
  return MakeBitmap(3, 2, [](int x, int y) { return RGB(10 + 70 * x, 20 + 100 * y, 99); });
}
// Must repeat the formula of SmallPattern, with the channels in Px order: blue first.
TRGB SmallPatternAt(int x, int y) { return Px(99, 20 + 100 * y, 10 + 70 * x); }

// Each entry pairs a call with an expectation built from Percent and Weighed instead of the
// library's own blends, so a rounding change in a routine shows up. Opacity1 checks truncation:
// going from 90 to 5 at one percent is -85 / 100, which is 0, so the channel stays. The entries at
// 250 and 300 expect the same as 100. The mask entries give byte 0 the full weight, while the
// alpha entries give it to byte 255.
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
       // Row 2 of the source has greens 255, 254, 253 and 252 in columns 3 to 6. Tolerance 2
       // leaves out the first three and copies the fourth.
       CopyRect24Transparent(S, R, D, X, Y, C, 100, clWhite, 2);
     },
     [](TRGB D, TRGB S, TRGB, int, int) { return NearKey(S, 2) ? D : S; }},
    {"Transparent70Tol0",
     [](auto S, auto R, auto D, int X, int Y, auto C, auto) {
       // At tolerance 0 only the pure white pixel in column 3 is left out. The key is tested on
       // the source pixel before blending, so what is left out keeps the destination exactly.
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
       // clNone means that there is no key, so white pixels are blended like the rest.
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
       // The pattern is owned by this lambda and lives until the paint call has returned.
       auto P = SmallPattern();
       PaintPatternMask24(M, R, D, X, Y, C, P.get(), 100);
     },
     [](TRGB D, TRGB, TRGB M, int i, int j) {
       // The pattern repeats from the corner of the painted area, not from (X, Y). The offsets are
       // never negative here, so a plain remainder is enough.
       const TRGB P = SmallPatternAt(i % 3, j % 2);
       return M.Blue == 0 ? P : Weighed(D, P, 255 - M.Blue);
     }},
    {"PaintColorMaskRange",
     [](auto, auto R, auto D, int X, int Y, auto C, auto M) {
       // Both ends of the range count. Of the bytes in the mask picture, 1, 40 and 128 are
       // painted, while 0, 254 and 255 are not; a painted pixel takes the colour outright, without
       // blending.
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

// Runs each placement with each variant, so a new row in either table is tested against the whole
// of the other.
class CopyPlacement : public ::testing::TestWithParam<std::tuple<Placement, Variant>> {};

// Draws once and then checks every destination pixel: those inside Changed against the variant's
// expectation, the others against the picture before the call. With an empty Changed, the whole
// destination must be as it was.
TEST_P(CopyPlacement, ChangesOnlyThePlacedRectangle) {
  const auto& [P, V] = GetParam();
  auto Src = SourcePicture();
  auto Mask = MaskPicture();
  auto Dest = DestPicture();
  // Has to be taken before the call, since the expectations need the destination pixel that was
  // blended over.
  auto Before = Copy(*Dest);
  V.Run(Src.get(), P.SrcRect, Dest.get(), P.X, P.Y, P.DestClip, Mask.get());
  EXPECT_TRUE(CheckRect(*Before, *Dest, P.Changed, [&](int x, int y, TRGB D) {
    // Maps a destination pixel back to its source. In NegativeXY, destination (1, 0) gives source
    // (5, 4).
    const int sx = x - P.Changed.Left + P.SX, sy = y - P.Changed.Top + P.SY;
    return V.Expect(D, GetPixel24(Src.get(), sx, sy), GetPixel24(Mask.get(), sx, sy), x - P.Changed.Left,
                    y - P.Changed.Top);
  }));
}
INSTANTIATE_TEST_SUITE_P(BmpData24, CopyPlacement,
                         ::testing::Combine(::testing::ValuesIn(kPlacements), ::testing::ValuesIn(kVariants)),
                         [](const auto& Info) {
                           // Test names must be unique and free of spaces and punctuation, so the
                           // two row names are joined with an underscore.
                           return std::string(std::get<0>(Info.param).Name) + "_" + std::get<1>(Info.param).Name;
                         });

// ---------------------------------------------------------------------------
// The copy family's special values

TEST(BmpData24, CopyRect24FromTheBookExamples) {
  // Red holds the column and green the row, so a copied pixel tells where it came from.
  auto Src = MakeBitmap(100, 100, [](int x, int y) { return RGB(x, y, 1); });
  TBitmap Dest(100, 100);
  // The rectangle is cut to (0, 0, 20, 20) before it is placed, so the copy covers columns and
  // rows 0 to 19 of the destination.
  CopyRect24(Src.get(), {-10, -10, 20, 20}, &Dest, 0, 0, NoClipRect);
  EXPECT_EQ(GetPixel24(&Dest, 0, 0), Px(1, 0, 0));
  EXPECT_EQ(GetPixel24(&Dest, 19, 19), Px(1, 19, 19));
  // The first pixel past the copied area still has the white of a new bitmap.
  EXPECT_EQ(GetPixel24(&Dest, 20, 20), Px(255, 255, 255));
  // Had the ten cut-off columns and rows shifted the landing point, source (0, 0) would be here.
  EXPECT_EQ(GetPixel24(&Dest, 10, 10), Px(1, 10, 10));
}

// A call at the edge of its parameters, where the outcome is either a plain full copy or no change
// at all.
struct OpacityLimitCase {
  const char* Name;
  // The arguments are source, destination and mask, in that order.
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
    // The expected picture comes from CopyRect24 itself, which the placement tests check pixel by
    // pixel. If both fail, look there first.
    CopyRect24(Src.get(), NoClipRect, Expected.get(), 0, 0, NoClipRect);
    EXPECT_TRUE(SameBitmaps(*Expected, *Dest));
  } else {
    EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  }
}
// The whole of a source onto the destination's top-left, cut to the destination: a
// smaller source changes only the pixels it covers, a larger one fills the destination with
// its own top-left part.
TEST(BmpData24, CopyBitmapCoversOnlyTheOverlap) {
  // The source is in turn smaller, larger, of equal size, and narrower but taller than the
  // destination, so the two directions are shown to be cut independently.
  struct {
    int SW, SH, DW, DH;
  } Cases[] = {{3, 2, 5, 4}, {6, 5, 4, 3}, {4, 3, 4, 3}, {2, 6, 5, 3}};
  for (const auto& C : Cases) {
    auto Src = gwtest::TestPicture(C.SW, C.SH, 3);
    auto Dest = gwtest::TestPicture(C.DW, C.DH, 8);
    auto Before = Copy(*Dest);
    CopyBitmap24(Src.get(), Dest.get());
    // The copy must not resize the destination to fit the source. A wrong size stops the test
    // here, because the loops below read by the expected one.
    ASSERT_EQ(Dest->Width(), C.DW);
    ASSERT_EQ(Dest->Height(), C.DH);
    for (int y = 0; y < C.DH; ++y)
      for (int x = 0; x < C.DW; ++x) {
        // Also guards the read below: the conditional evaluates only the chosen side, so the
        // source is not asked for a pixel it does not have.
        const bool Covered = x < C.SW && y < C.SH;
        ASSERT_EQ(gwtest::PixelAt(*Dest, x, y), Covered ? gwtest::PixelAt(*Src, x, y) : gwtest::PixelAt(*Before, x, y))
            << C.SW << "x" << C.SH << " onto " << C.DW << "x" << C.DH << " at " << x << "," << y;
      }
  }
}

// A missing or empty mask counts as no mask, so the source is copied in full. An opacity of zero
// or less wins over that, as MaskOpacityNoMaskOpacity0 shows. A missing pattern paints nothing,
// unlike a missing mask. The range 200 to 100 holds no byte and is not swapped round, although
// rectangles with reversed edges are.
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
        OpacityLimitCase{"CopyBitmap24", [](auto S, auto D, auto) { CopyBitmap24(S, D); }, true},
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
  // At (4, -3) the 10 x 8 source would cover columns 4 to 13 and rows -3 to 4. Cut to the 12 x 9
  // destination, columns 4 to 11 and rows 0 to 4 remain, and destination row 0 shows source row 3.
  CopyBitmap24At(Src.get(), Dest.get(), 4, -3);
  EXPECT_TRUE(CheckRect(*Before, *Dest, {4, 0, 12, 5},
                        [&](int x, int y, TRGB) { return GetPixel24(Src.get(), x - 4, y + 3); }));
}

TEST(BmpData24, TransparentWhiteLeavesOutOnlyPureWhite) {
  // Column 0 has blue 254, a single step from white, and the other non-white columns have 252 and
  // 251. At tolerance 0 even the nearest one must be copied.
  auto Src = MakeBitmap(4, 1, [](int x, int) { return x == 1 ? clWhite : RGB(255, 255, 254 - x); });
  // Black, so a pixel left out cannot be mistaken for a copied one.
  auto Dest = MakeBitmap(4, 1, [](int, int) { return clBlack; });
  CopyRect24Transparent(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, 100, clWhite, 0);
  EXPECT_EQ(GetPixel24(Dest.get(), 0, 0), Px(254, 255, 255));
  EXPECT_EQ(GetPixel24(Dest.get(), 1, 0), Px(0, 0, 0));
  EXPECT_EQ(GetPixel24(Dest.get(), 3, 0), Px(251, 255, 255));
}

TEST(BmpData24, PaintColorMaskRangeZeroToZero) {
  auto Mask = gwtest::GreyBitmap({{0, 1, 255, 0}});
  auto Dest = MakeBitmap(4, 1, [](int, int) { return clBlack; });
  // With both limits at 0, just the zero bytes are painted, in columns 0 and 3. The range is
  // tested on the raw byte: 0 is an ordinary value here and does not switch the paint off.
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
  // Placed at (-1, 1), the 4 x 2 mask would cover columns -1 to 2 and rows 1 and 2. The clip
  // leaves columns 0 to 2 of row 2, three pixels in all. The mask is zero throughout, so they take
  // the pattern's colour in full.
  PaintPatternMask24(Mask.get(), NoClipRect, &Dest, -1, 1, {0, 2, 6, 4}, Pattern.get(), 100);
  // A pattern anchored at (X, Y) would show its pixel (1, 1) here.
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
  // Gets only the destination; each case builds its own source, mask or pattern, so one case
  // cannot disturb another.
  std::function<void(TBitmap* Dest)> Run;
};
std::ostream& operator<<(std::ostream& O, const RefusalCase& C) { return O << C.Name; }
class Refusals : public ::testing::TestWithParam<RefusalCase> {};
// A refusal is silent: the call returns and the destination keeps every pixel. For NoDest the
// picture is not passed at all, so that case checks just that the call returns normally.
TEST_P(Refusals, LeaveTheDestinationAlone) {
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  GetParam().Run(Dest.get());
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
}

// The source picture in the given depth. 24 leaves it as made, 8 and 32 convert it, and any other
// number gives 1 bit. Callers may pass In(...).get() straight into a call, because the temporary
// lives until that whole statement ends.
std::unique_ptr<TBitmap> In(int Bits) {
  auto B = SourcePicture();
  if (Bits != 24) B->SetPixelFormat(Bits == 8 ? TPixelFormat::pf8bit : Bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf1bit);
  return B;
}

// Each case has one thing wrong and is otherwise a call that would draw. The masks in the first
// cases fall short by a single column or row, which catches a limit that is off by one. NaN needs
// its own case because every ordered comparison with it is false, so a test for Scale <= 0 lets it
// through. 1e-300 is positive and passes such a test as well.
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
                      // The mask has the right size, which leaves its format as the one reason to
                      // refuse.
                      M->SetPixelFormat(TPixelFormat::pf8bit);
                      CopyRect24Mask(In(24).get(), NoClipRect, D, 0, 0, NoClipRect, M.get());
                    }},
        RefusalCase{"PatternMaskSmallerThanPattern",
                    [](TBitmap* D) { TileRect24MaskOpacity(In(24).get(), D, 0, 0, NoClipRect, 50, MaskPicture(10, 7).get()); }},
        RefusalCase{"PatternMaskNot24",
                    [](TBitmap* D) {
                      auto M = MaskPicture();
                      // A 32-bit mask still has a blue byte for each pixel, but it is refused all
                      // the same, since its rows do not step by three bytes.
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
  // Taken after the conversion, so that both pictures in the comparison are 32-bit.
  auto Before = Copy(*Dest);
  CopyRect24(Src.get(), NoClipRect, Dest.get(), 0, 0, NoClipRect);
  TileRect24(Src.get(), Dest.get(), 0, 0, NoClipRect);
  PaintColorMask24(MaskPicture().get(), NoClipRect, Dest.get(), 0, 0, NoClipRect, clRed, 100);
  // All four routines draw on the same bitmap and are checked together, so a failure does not tell
  // which of them wrote.
  ApplyTexture24(Src.get(), Dest.get(), 0, 0, NoClipRect, 100);
  EXPECT_TRUE(SameBitmaps(*Before, *Dest));
  // The routines must not convert the destination to a format they can draw on either.
  EXPECT_EQ(Dest->PixelFormat(), TPixelFormat::pf32bit);
}

TEST(BmpData24, MaskJustLargeEnoughIsRead) {
  // The read area is source columns 2..5, rows 1..4: a 6 x 5 mask covers it.
  auto Src = SourcePicture();
  // The mask bytes depend on position alone, so this smaller mask holds the same values as the
  // full one wherever both have a pixel.
  auto Mask = MaskPicture(6, 5);
  auto Dest = DestPicture();
  auto Before = Copy(*Dest);
  // The mask needs to reach the right and bottom edges of the source rectangle, 6 and 5, not match
  // the 4 x 4 size of the area. One column or row less would be refused.
  CopyRect24Mask(Src.get(), {2, 1, 6, 5}, Dest.get(), 0, 0, NoClipRect, Mask.get());
  EXPECT_TRUE(CheckRect(*Before, *Dest, {0, 0, 4, 4}, [&](int x, int y, TRGB D) {
    TRGB E = D;
    // Destination (x, y) uses source and mask at (x + 2, y + 1). The expectation goes through
    // BlendTRGBMask, whose rounding the pixel tests check on their own.
    BlendTRGBMask(E, GetPixel24(Src.get(), x + 2, y + 1), GetPixel24(Mask.get(), x + 2, y + 1));
    return E;
  }));
  // Shows that something was drawn, so that a refusal cannot pass for a correct result.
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
// The number picks the routine in the switch below: 0 for the plain copy, 1 for opacity, 2 for the
// key colour.
class SelfCopy : public ::testing::TestWithParam<std::tuple<SelfCopyCase, int>> {};
// Runs the same call twice, first between two separate bitmaps and then with one bitmap as both
// source and destination. The results must be equal, which holds only if no source pixel is read
// after it has been overwritten.
TEST_P(SelfCopy, OverlapReadsTheOriginal) {
  const auto& [C, Routine] = GetParam();
  auto Bmp = SourcePicture();
  auto Original = Copy(*Bmp);
  auto Expected = Copy(*Bmp);
  // Both runs go through this one lambda, so they cannot differ in anything but the bitmaps.
  auto Run = [&](const TBitmap* S, TBitmap* D) {
    switch (Routine) {
      case 0: CopyRect24(S, C.SrcRect, D, C.X, C.Y, NoClipRect); break;
      case 1: CopyRect24Opacity(S, C.SrcRect, D, C.X, C.Y, NoClipRect, 50); break;
      default: CopyRect24Transparent(S, C.SrcRect, D, C.X, C.Y, NoClipRect, 100, clWhite, 0); break;
    }
  };
  // Source and destination are separate here, so no overlap can arise and this result serves as
  // the reference.
  Run(Original.get(), Expected.get());
  Run(Bmp.get(), Bmp.get());
  EXPECT_TRUE(SameBitmaps(*Expected, *Bmp));
}
// Each direction defeats a different simple loop. Down moves rows 0 to 5 onto 2 to 7, so a copy
// from the top would overwrite row 2 before reading it; Up does the same to a copy from the
// bottom. Right and Left are the same trap within a row, and DownLeft joins the two. A copy onto
// itself must change nothing, even when blended at 50 percent.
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
                           // Spaces are not allowed in a test name, so "Onto itself" becomes
                           // Onto_itself.
                           for (char& Ch : N) if (Ch == ' ') Ch = '_';
                           // The routine's number keeps the names unique, since each case runs
                           // with three routines.
                           return N + "_" + std::to_string(std::get<1>(Info.param));
                         });

}  // namespace
