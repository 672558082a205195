// Tiles, textures and the 24-bit helpers; copies in bands.
#include "BmpData24Fixtures.h"

namespace {

using namespace bmpdata24test;

// ---------------------------------------------------------------------------
// Tiles

struct TilePlacement {
  // Becomes part of the generated test name, so it has to be unique in its table and hold only
  // letters, digits and underscores.
  const char* Name;
  // Where pattern pixel (0, 0) falls in the destination. It may lie far outside Rect or the
  // bitmap; only its distance to each pixel, modulo the pattern size, matters.
  int X, Y;
  TRect Rect;
  // Rect after its edges are put in order and cut to the 12 x 9 destination: {10, 7, 1, 2} becomes
  // {1, 2, 10, 7}, and {-3, 4, 30, 40} becomes {0, 4, 12, 9}. An empty rectangle means that no
  // pixel may change.
  TRect Changed;
};
// Lets a failing test print the case by name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& O, const TilePlacement& P) { return O << P.Name; }

// The far origins test the phase arithmetic: with Y = INT_MIN, y - Y is at least 2147483648 and no
// longer fits an int, so the phase has to be computed without overflow.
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
// Pairs one call with a per-pixel model of its result. All calls share the TileRun signature, so
// variants without a mask simply ignore the last argument.
struct TileVariant {
  const char* Name;
  TileRun Run;
  // Gets the old destination pixel, the pattern pixel and the mask pixel, and returns the value
  // the destination must have afterwards.
  std::function<TRGB(TRGB D, TRGB P, TRGB M)> Expect;
};
std::ostream& operator<<(std::ostream& O, const TileVariant& V) { return O << V.Name; }

// The mask works inversely: blue 0 lets the full opacity through and 255 leaves the destination
// alone. At 70 percent, blue 0 gives the weight 70 * 255 / 100 = 178. An opacity of 120 is
// expected to act as 100, so its weight is just 255 - blue. In the transparent variants the
// pattern pixel, not the destination pixel, is compared with the key colour.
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

// The sizes include one pixel, one column and widths that do not divide the destination's 12
// columns, so that some tiles are cut at the right edge.
struct PatternShape {
  const char* Name;
  int W, H;
};
std::ostream& operator<<(std::ostream& O, const PatternShape& S) { return O << S.Name; }

// Crosses 10 placements, 9 variants and 5 pattern shapes, which makes 450 tests. A new row in a
// table must therefore hold for every combination with the other two.
class TilePlacementTest : public ::testing::TestWithParam<std::tuple<TilePlacement, TileVariant, PatternShape>> {};
TEST_P(TilePlacementTest, RepeatsThePatternFromItsOrigin) {
  const auto& [P, V, Shape] = GetParam();
  // Cut from the source picture so that the near-white run lands in the wider patterns.
  auto Pattern = std::make_unique<TBitmap>(Shape.W, Shape.H);
  auto Src = SourcePicture();
  // The left edge moves with the width: 0 for a pattern 7 wide, 2 for one 3 wide, 3 for one 1
  // wide. The source area is always larger than the pattern, so the copy is cut at the pattern's
  // edges and leaves none of its pixels unset.
  CopyRect24(Src.get(), {3 - Shape.W / 2, 2, 10, 8}, Pattern.get(), 0, 0, NoClipRect);
  auto PMask = MaskPicture(Shape.W + 1, Shape.H);  // larger than the pattern is fine
  auto Dest = DestPicture();
  // The blends depend on the old destination pixels, which Run overwrites, so they are saved
  // first.
  auto Before = Copy(*Dest);
  V.Run(Pattern.get(), Dest.get(), P.X, P.Y, P.Rect, PMask.get());
  EXPECT_TRUE(CheckRect(*Before, *Dest, P.Changed, [&](int x, int y, TRGB D) {
    // The % operator keeps the sign of the dividend, hence the second step: x = 0 with origin 1
    // and width 3 gives -1, then 2. The 64-bit subtraction is needed for the origins at the int
    // limits.
    const int px = static_cast<int>(((int64_t{x} - P.X) % Shape.W + Shape.W) % Shape.W);
    const int py = static_cast<int>(((int64_t{y} - P.Y) % Shape.H + Shape.H) % Shape.H);
    // The mask is read at the pattern's coordinates, so it repeats with the pattern. Its extra
    // column must not shift that period.
    return V.Expect(D, GetPixel24(Pattern.get(), px, py), GetPixel24(PMask.get(), px, py));
  }));
}
INSTANTIATE_TEST_SUITE_P(BmpData24, TilePlacementTest,
                         ::testing::Combine(::testing::ValuesIn(kTilePlacements), ::testing::ValuesIn(kTileVariants),
                                            ::testing::Values(PatternShape{"P3x2", 3, 2}, PatternShape{"P1x1", 1, 1},
                                                              PatternShape{"P5x3", 5, 3}, PatternShape{"P7x4", 7, 4},
                                                              PatternShape{"P1x5", 1, 5})),
                         [](const auto& Info) {
                           // Gives names such as Whole_TileRect24_P3x2.
                           return std::string(std::get<0>(Info.param).Name) + "_" + std::get<1>(Info.param).Name + "_" +
                                  std::get<2>(Info.param).Name;
                         });

TEST(BmpData24, TileOfTwoByTwoAtOneOne) {
  // Each pixel stores its own coordinates in red and green, so a wrong phase shows directly. Px
  // takes blue first: RGB(1, 0, 50) is Px(50, 0, 1).
  auto Pattern = MakeBitmap(2, 2, [](int x, int y) { return RGB(x, y, 50); });
  TBitmap Dest(5, 5);
  TileRect24(Pattern.get(), &Dest, 1, 1, {0, 0, 4, 4});
  EXPECT_EQ(GetPixel24(&Dest, 0, 0), Px(50, 1, 1));  // pattern pixel (1, 1)
  EXPECT_EQ(GetPixel24(&Dest, 1, 1), Px(50, 0, 0));  // pattern pixel (0, 0)
  EXPECT_EQ(GetPixel24(&Dest, 2, 1), Px(50, 0, 1));
  EXPECT_EQ(GetPixel24(&Dest, 3, 0), Px(50, 1, 0));
  // Right and bottom are exclusive, so (4, 4) lies outside and keeps the white of a new bitmap.
  EXPECT_EQ(GetPixel24(&Dest, 4, 4), Px(255, 255, 255));
}

TEST(BmpData24, WideTileRowsRepeatExactly) {
  // Rows far longer than the pattern, at every phase.
  auto Pattern = MakeBitmap(7, 1, [](int x, int) { return RGB(x * 30, 255 - x, 3); });
  // Runs more than a whole pattern width to either side of zero, so each of the seven phases
  // occurs with negative and with positive origins.
  for (int X = -8; X <= 8; ++X) {
    TBitmap Dest(203, 2);
    // The run of 201 pixels is 28 patterns and 5 pixels, so it ends inside a pattern. Columns 0
    // and 202 and row 1 stay outside to reveal writes past the rectangle.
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
// A texture pixel with a sum up to 15 darkens and one from 750 up lightens, each by Before *
// Percent div 100; sums between leave the pixel alone. For example, 200 at 30 percent changes by
// 60: down to 140, or up to 260, which is cut to 255.
class TexturePointsTable : public ::testing::TestWithParam<PointsCase> {};
TEST_P(TexturePointsTable, DarkAndLightPoints) {
  const auto& C = GetParam();
  // Spread the sum over the channels unevenly: only the sum counts.
  const int B = std::min(C.Sum, 255), G = std::min(C.Sum - B, 255), R = C.Sum - B - G;
  // A sum of 749 becomes blue 255, green 255 and red 239; 16 puts everything in blue.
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
  // The texture starts at the rectangle's left edge, so x = 2 reads the dark column and drops to
  // 90. Counted from the bitmap's edge, it would read the light column and give 110.
  ApplyTexturePoints24(Texture.get(), Dest.get(), {2, 0, 9, 1}, 10);
  const int Expected[9] = {100, 100, 90, 100, 110, 90, 100, 110, 90};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(GetPixel24(Dest.get(), x, 0), Grey(Expected[x])) << x;
}

struct ReliefCase {
  int TextureGrey, Strength, Before, After;
};
// The strength of the effect is e = Strength * (grey - 128) div 128, truncated toward zero. A
// positive e moves the pixel toward 255 by (255 - Before) * e div 100, a negative one toward 0 by
// Before * -e div 100. The table also fixes that e = 1 and e = -1 change nothing: without that
// rule, grey 130 would turn 100 into 101.
class TextureReliefTable : public ::testing::TestWithParam<ReliefCase> {};
TEST_P(TextureReliefTable, ByTheTexturesGreyLevel) {
  const auto& C = GetParam();
  auto Texture = MakeBitmap(2, 2, [&](int, int) { return RGB(C.TextureGrey, C.TextureGrey, C.TextureGrey); });
  auto Dest = MakeBitmap(4, 4, [&](int, int) { return RGB(C.Before, C.Before, C.Before); });
  auto Before = Copy(*Dest);
  // The offsets, like the scale further down, cannot matter here, because all texture pixels are
  // equal. The tests after this one cover the position.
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
  // Green loses 200 * 33 div 100 = 66 and red 33. Blue is already 0 and has nothing to lose.
  EXPECT_EQ(GetPixel24(Dest.get(), 0, 0), Px(0, 200 - 66, 100 - 33));
}

TEST(BmpData24, TextureOffsetShiftsThePattern) {
  // Texture column t is white for t = 0 and mid-grey otherwise; the texture pixel of x is
  // (x - R.Left - OffsetX) mod 3.
  auto Texture = MakeBitmap(3, 1, [](int x, int) { return x == 0 ? clWhite : RGB(128, 128, 128); });
  // Modulo 3, the offsets -4, -1, 2 and 5 are the same phase and must all light x = 3, 6 and 9;
  // offset 0 lights 1, 4 and 7. Negative offsets and those beyond the texture width thus have to
  // wrap alike.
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
  // Column x = 6 tells the rounding rules apart: i = 5 gives 2.5, which rounds to the white column
  // 2, while rounding halves up would give the grey column 3.
  ApplyTextureScaled24(Texture.get(), Dest.get(), 2.0, {1, 0, 12, 1}, 100);
  // i = x - 1: i = 3 gives 2 (1.5 to even), 4 gives 2, 5 gives 2 (2.5 to even), 7 gives 4.
  const bool Lit[12] = {false, false, false, false, true, true, true, false, false, false, false, false};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(GetPixel24(Dest.get(), x, 0), Grey(Lit[x] ? 252 : 0)) << x;
}

TEST(BmpData24, ScaledTextureRowsScaleToo) {
  auto Texture = MakeBitmap(1, 3, [](int, int y) { return y == 1 ? clWhite : RGB(128, 128, 128); });
  auto Dest = MakeBitmap(1, 9, [](int, int) { return clBlack; });
  // The last row also checks the wrap: j = 8 gives Round(2.67) = 3, which is texture row 0 again.
  ApplyTextureScaled24(Texture.get(), Dest.get(), 3.0, NoClipRect, 100);
  // Round(j / 3) mod 3 = 1 for j = 2 (0.67), 3, 4 (1.33); j = 5 gives 2 (1.67).
  for (int y = 0; y < 9; ++y) EXPECT_EQ(GetPixel24(Dest.get(), 0, y), Grey(y >= 2 && y <= 4 ? 252 : 0)) << y;
}

// ---------------------------------------------------------------------------
// Making bitmaps 24-bit

TEST(BmpData24, SetBitmap24FillsAndMakesOpaque) {
  // Starts with another size, another format and transparency on, so each property checked below
  // has to be set by the call.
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
  // A zero width empties the bitmap, but the format must still be 24-bit.
  SetBitmap24(&B, 0, 4, clRed);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
  SetBitmap24(nullptr, 3, 3, clRed);  // nothing to do, no failure
}

struct EnsureCase {
  const char* Name;
  TPixelFormat Format;
  int W, H;
  // False only when the format and both sizes already fit. A mismatch in any one of them discards
  // the picture and fills the bitmap with the given colour; a picture in another format is not
  // converted.
  bool Replaced;
};
std::ostream& operator<<(std::ostream& O, const EnsureCase& C) { return O << C.Name; }
class EnsureBitmap24Table : public ::testing::TestWithParam<EnsureCase> {};
TEST_P(EnsureBitmap24Table, KeepsOrReplaces) {
  const auto& C = GetParam();
  auto B = MakeBitmap(4, 3, [](int x, int y) { return RGB(x * 60, y * 100, 0); });
  if (C.Format != TPixelFormat::pf24bit) B->SetPixelFormat(C.Format);
  // Taken after the format change, so that it holds exactly what EnsureBitmap24 receives.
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
  // Setting a colour explicitly makes the mode fixed, and that mode must reach Dest along with the
  // colour.
  Src->SetTransparentColor(RGB(5, 6, 7));
  for (TPixelFormat F : {TPixelFormat::pf24bit, TPixelFormat::pf8bit}) {
    // Varies the destination's width and format, because the result may depend only on the source.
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
  // Puts Dest in fixed mode first, so the tmAuto below can only come from the assignment. In
  // automatic mode the colour is read from the bitmap's own pixel (0, 7), not from the red set
  // here.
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
  // An empty source empties Dest, yet leaves it 24-bit.
  AssignBitmap24(&Empty, &Dest);
  EXPECT_TRUE(Dest.Empty());
  EXPECT_EQ(Dest.PixelFormat(), TPixelFormat::pf24bit);
  // Neither a null source nor assigning a bitmap to itself may fail; Dest stays empty through
  // both.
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
      // Thread count and band grain are global settings that outlast the test, so both are put
      // back at the end.
      Parallel::SetMaxThreads(Threads);
      Parallel::SetBandGrain(Threads == 1 ? 0 : 500);
      // Expected and Actual start from the same picture, so pixels outside the copied area are
      // compared too and must keep their old values.
      auto Expected = TestPicture(280, 230, 12);
      auto Actual = Copy(*Expected);
      // The source at (-7, 5) of the destination, cut to Clip.
      for (int Y = 0; Y < Expected->Height(); ++Y)
        for (int X = 0; X < Expected->Width(); ++X) {
          // Destination (0, 5) reads source (7, 0). Rows 0 to 4 have no source row and stay
          // unchanged, even where Clip includes them.
          const int SX = X + 7, SY = Y - 5;
          if (X < Clip.Left || X >= Clip.Right || Y < Clip.Top || Y >= Clip.Bottom) continue;
          if (SX < 0 || SX >= Src->Width() || SY < 0 || SY >= Src->Height()) continue;
          RGBRow(Expected.get(), Y)[X] = RGBRow(Src.get(), SY)[SX];
        }
      CopyRect24(Src.get(), BitmapRect(Src.get()), Actual.get(), -7, 5, Clip);
      // EXPECT rather than ASSERT: a failure must not leave the function before the global
      // settings are restored.
      EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << Clip.Left << ", " << Clip.Top << " on " << Threads << " threads";
    }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

}  // namespace
