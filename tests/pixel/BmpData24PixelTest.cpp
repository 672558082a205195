// The pixel record and the per-pixel mixing helpers.
#include <gtest/gtest.h>

#include <ostream>

#include "pixel/BmpData24.h"
#include "support/BitmapTest.h"

// The channels are cast to int because a byte-sized channel would stream as a character, which
// would make a failed comparison unreadable.
static std::ostream& operator<<(std::ostream& O, const TRGB& P) {
  return O << "(B " << int(P.Blue) << ", G " << int(P.Green) << ", R " << int(P.Red) << ")";
}

// Test types stay local: other test files of this program use the same names.
namespace {

// The arguments run blue, green, red, the reverse of RGB(): RGB(21, 12, 3) is the same pixel as
// Px(3, 12, 21). The casts keep the low eight bits, so an expected value above 255 would wrap
// silently.
TRGB Px(int B, int G, int R) { return {uint8_t(B), uint8_t(G), uint8_t(R)}; }
TRGB Grey(int V) { return Px(V, V, V); }

TEST(BmpData24, RecordLayoutIsBlueGreenRed) {
  // Red follows the column and green the row, so column 2 of row 1 holds red 21, green 12, blue 3.
  // A swapped channel or a wrong row would show up in the comparison.
  auto B = gwtest::MakeBitmap(3, 2, [](int x, int y) { return RGB(x * 10 + 1, y * 10 + 2, 3); });
  const TRGB* Row = RGBRow(B.get(), 1);
  EXPECT_EQ(Row[2], Px(3, 12, 21));
  // Neighbouring pixels must lie exactly three bytes apart, with no padding in the record, or
  // walking a row by TRGB pointer would drift away from the pixel data.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(Row + 1) - reinterpret_cast<const uint8_t*>(Row), 3);
  // MakeTRGB takes red first, while the record and Px start with blue.
  EXPECT_EQ(MakeTRGB(1, 2, 3), Px(3, 2, 1));
  EXPECT_EQ(TRGBToColor(Px(3, 2, 1)), RGB(1, 2, 3));
}

TEST(BmpData24, ColorToTRGBResolvesSystemColours) {
  // The stub answers the same colour for whatever index it is asked, so the expected result does
  // not depend on the desktop's theme.
  SetSystemColorSource([](int) { return RGB(9, 8, 7); });
  EXPECT_EQ(ColorToTRGB(clBtnFace), Px(7, 8, 9));
  // The source is shared by the whole process; taking the stub out again keeps it from reaching
  // tests that run later.
  SetSystemColorSource(nullptr);
  EXPECT_EQ(ColorToTRGB(RGB(200, 100, 50)), Px(50, 100, 200));
  // Each channel becomes 255 minus itself, so 100 turns into 155.
  EXPECT_EQ(InvertTRGB(Px(0, 100, 255)), Px(255, 155, 0));
}

struct GetPixelCase {
  int X, Y;
  TRGB Expected;
};
class GetPixel24Table : public ::testing::TestWithParam<GetPixelCase> {};
TEST_P(GetPixel24Table, BlackOutsideTheBitmap) {
  // Blue is 200 everywhere, so no pixel of the picture is black and a black result can come only
  // from the out-of-range path.
  auto B = gwtest::MakeBitmap(4, 3, [](int x, int y) { return RGB(x + 1, y + 1, 200); });
  const auto& C = GetParam();
  EXPECT_EQ(GetPixel24(B.get(), C.X, C.Y), C.Expected);
}
// Two opposite corners are read from inside, then one step past each of the four edges. Column 4
// and row 3 are the first invalid ones, which catches a limit that is off by one.
INSTANTIATE_TEST_SUITE_P(BmpData24, GetPixel24Table,
                         ::testing::Values(GetPixelCase{0, 0, Px(200, 1, 1)}, GetPixelCase{3, 2, Px(200, 3, 4)},
                                           GetPixelCase{-1, 0, Px(0, 0, 0)}, GetPixelCase{4, 0, Px(0, 0, 0)},
                                           GetPixelCase{0, -1, Px(0, 0, 0)}, GetPixelCase{0, 3, Px(0, 0, 0)}));

TEST(BmpData24, GetPixel24OfNoBitmapIsBlack) { EXPECT_EQ(GetPixel24(nullptr, 0, 0), Px(0, 0, 0)); }

TEST(BmpData24, GetPixel24ReadsOtherFormatsByColour) {
  // An 8-bit row holds one byte a pixel: the last pixel must not be read as three bytes.
  auto B = gwtest::MakeBitmap(5, 2, [](int x, int) { return x == 4 ? clWhite : clBlack; });
  // Taking three bytes per pixel would look for column 4 at byte 12 of a row that has five pixel
  // bytes.
  B->SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(GetPixel24(B.get(), 4, 1), Px(255, 255, 255));
  // The black neighbour shows that the column is not shifted, since white alone could also come
  // from reading one pixel too far.
  EXPECT_EQ(GetPixel24(B.get(), 3, 1), Px(0, 0, 0));
  // Now a pixel takes four bytes, so a three-byte step would land inside the wrong pixel.
  B->SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_EQ(GetPixel24(B.get(), 4, 0), Px(255, 255, 255));
}

struct SameCase {
  TRGB A, B;
  int Tolerance;
  bool Expected;
};
class SameTRGBTable : public ::testing::TestWithParam<SameCase> {};
TEST_P(SameTRGBTable, ComparesWithTolerance) {
  const auto& C = GetParam();
  EXPECT_EQ(SameTRGB(C.A, C.B, C.Tolerance), C.Expected);
}
// The limit is inclusive and holds for each channel on its own: differences of 10 pass at
// tolerance 10, while 11 in one channel fails, whether above (111) or below (89). A negative
// tolerance acts like 0 here, so equal colours still match. BlendTRGBTransparent treats a negative
// one differently.
INSTANTIATE_TEST_SUITE_P(BmpData24, SameTRGBTable,
                         ::testing::Values(SameCase{Grey(100), Grey(100), 0, true},
                                           SameCase{Grey(100), Px(100, 100, 101), 0, false},
                                           SameCase{Grey(100), Px(100, 100, 101), -5, false},
                                           SameCase{Grey(100), Grey(100), -5, true},
                                           SameCase{Grey(100), Px(100, 90, 110), 10, true},
                                           SameCase{Grey(100), Px(100, 100, 111), 10, false},
                                           SameCase{Grey(100), Px(89, 100, 100), 10, false}));

// ---------------------------------------------------------------------------
// Blends: each row gives D before, the colour, the weight and D after.

struct PercentCase {
  TRGB D, C;
  int Percent;
  TRGB Expected;
};
class BlendPercentTable : public ::testing::TestWithParam<PercentCase> {};
TEST_P(BlendPercentTable, MovesByPercent) {
  const auto& C = GetParam();
  // The blend writes into its first argument and the parameter is const, so it works on a copy.
  TRGB D = C.D;
  BlendTRGBPercent(D, C.C, C.Percent);
  EXPECT_EQ(D, C.Expected);
}
// The result is D + Percent * (C - D) / 100 in integer arithmetic. Going from 10 to 110 at 30
// gives 40, and from 20 to 0 gives 20 - 6 = 14. A percent of 250 counts as 100; without that cap,
// blue would reach 260 and wrap.
INSTANTIATE_TEST_SUITE_P(BmpData24, BlendPercentTable,
                         ::testing::Values(PercentCase{Grey(0), Grey(255), 50, Grey(127)},
                                           PercentCase{Grey(255), Grey(0), 50, Grey(128)},  // truncates toward zero
                                           PercentCase{Px(10, 20, 30), Px(110, 0, 30), 30, Px(40, 14, 30)},
                                           PercentCase{Px(10, 20, 30), Px(110, 0, 30), 0, Px(10, 20, 30)},
                                           PercentCase{Px(10, 20, 30), Px(110, 0, 30), 100, Px(110, 0, 30)},
                                           PercentCase{Px(10, 20, 30), Px(110, 0, 30), 250, Px(110, 0, 30)}));

// The mask is inverted: byte 0 takes the colour in full and 255 keeps D.
struct MaskCase {
  TRGB D, C;
  int MaskByte;
  TRGB Expected;
};
class BlendMaskTable : public ::testing::TestWithParam<MaskCase> {};
TEST_P(BlendMaskTable, WeighsByTheFirstMaskByte) {
  const auto& C = GetParam();
  TRGB D = C.D;
  // Only the blue byte of the mask pixel counts.
  BlendTRGBMask(D, C.C, Px(C.MaskByte, 255 - C.MaskByte, 77));
  EXPECT_EQ(D, C.Expected);
}
// The weight is 255 - MaskByte out of 255. Byte 128 gives 127, so 0 rises to 127 and 255 falls to
// 128. Byte 254 leaves a weight of 1, which must still move a full-range channel by one step.
INSTANTIATE_TEST_SUITE_P(BmpData24, BlendMaskTable,
                         ::testing::Values(MaskCase{Grey(10), Grey(200), 255, Grey(10)},
                                           MaskCase{Grey(10), Grey(200), 0, Grey(200)},
                                           MaskCase{Px(0, 255, 100), Px(255, 0, 100), 128, Px(127, 128, 100)},
                                           MaskCase{Grey(0), Grey(255), 254, Grey(1)},
                                           MaskCase{Grey(255), Grey(0), 254, Grey(254)}));

struct MaskPercentCase {
  TRGB D, C;
  int MaskByte, Percent;
  TRGB Expected;
};
class BlendMaskPercentTable : public ::testing::TestWithParam<MaskPercentCase> {};
TEST_P(BlendMaskPercentTable, WeighsByMaskAndPercent) {
  const auto& C = GetParam();
  TRGB D = C.D;
  // The mask is grey, so this table does not pin down which of its channels is read.
  BlendTRGBMaskPercent(D, C.C, Grey(C.MaskByte), C.Percent);
  EXPECT_EQ(D, C.Expected);
}
// Mask and percent are first joined into one truncated weight, w = Percent * (255 - MaskByte) /
// 100, and only then applied as D + w * (C - D) / 255. The order matters for rounding: at w = 252,
// a channel going from 0 to 200 gives 197.
INSTANTIATE_TEST_SUITE_P(
    BmpData24, BlendMaskPercentTable,
    ::testing::Values(MaskPercentCase{Grey(10), Px(200, 100, 7), 0, 100, Px(200, 100, 7)},
                      // 99 %: w = 99 * 255 div 100 = 252, so 252 / 255 of the way.
                      MaskPercentCase{Grey(0), Grey(255), 0, 99, Grey(252)},
                      MaskPercentCase{Grey(0), Px(100, 200, 0), 0, 99, Px(98, 197, 0)},
                      MaskPercentCase{Grey(0), Grey(255), 255, 100, Grey(0)},
                      // w = 50 * 127 div 100 = 63; 63 * 255 div 255 = 63.
                      MaskPercentCase{Grey(0), Grey(255), 128, 50, Grey(63)},
                      MaskPercentCase{Grey(200), Grey(0), 128, 50, Grey(151)}));  // 200 - 63 * 200 div 255

struct TransparentCase {
  TRGB D, C;
  int Percent;
  TRGB Key;
  int Tolerance;
  TRGB Expected;
};
class BlendTransparentTable : public ::testing::TestWithParam<TransparentCase> {};
TEST_P(BlendTransparentTable, LeavesOutTheKeyColour) {
  const auto& C = GetParam();
  TRGB D = C.D;
  BlendTRGBTransparent(D, C.C, C.Percent, C.Key, C.Tolerance);
  EXPECT_EQ(D, C.Expected);
}
// The key is compared with the incoming colour, not with D, and a match leaves D as it was. Red
// 254 against 255 is copied at tolerance 0 but left out at 1; blue 250 is five away and so is
// copied at tolerance 4. Colours that do not match are blended by the percent.
INSTANTIATE_TEST_SUITE_P(
    BmpData24, BlendTransparentTable,
    ::testing::Values(TransparentCase{Grey(9), Grey(255), 100, Grey(255), 0, Grey(9)},
                      TransparentCase{Grey(9), Px(255, 255, 254), 100, Grey(255), 0, Px(255, 255, 254)},
                      TransparentCase{Grey(9), Px(255, 255, 254), 100, Grey(255), 1, Grey(9)},
                      TransparentCase{Grey(9), Px(250, 255, 255), 100, Grey(255), 4, Px(250, 255, 255)},
                      TransparentCase{Grey(0), Grey(200), 50, Grey(255), 0, Grey(100)},
                      // A negative tolerance matches nothing.
                      TransparentCase{Grey(9), Grey(255), 100, Grey(255), -1, Grey(255)}));

struct AlphaPercentCase {
  TRGB D, C;
  int Alpha, Percent;
  TRGB Expected;
};
class BlendAlphaPercentTable : public ::testing::TestWithParam<AlphaPercentCase> {};
TEST_P(BlendAlphaPercentTable, AlphaWeighsTheOtherWay) {
  const auto& C = GetParam();
  TRGB D = C.D;
  // The alpha sits in blue alone and the other channels are 0, so reading either of those would
  // give no weight at all.
  BlendTRGBAlphaPercent(D, C.C, Px(C.Alpha, 0, 0), C.Percent);
  EXPECT_EQ(D, C.Expected);
}
// The weight is Percent * Alpha / 100, so 255 takes the colour and 0 keeps D. Alpha 128 at 50
// percent gives 64, and 255 at 99 percent gives 252.
INSTANTIATE_TEST_SUITE_P(BmpData24, BlendAlphaPercentTable,
                         ::testing::Values(AlphaPercentCase{Grey(10), Px(1, 2, 3), 255, 100, Px(1, 2, 3)},
                                           AlphaPercentCase{Grey(10), Grey(200), 0, 100, Grey(10)},
                                           AlphaPercentCase{Grey(0), Grey(255), 255, 99, Grey(252)},
                                           AlphaPercentCase{Grey(0), Grey(255), 128, 100, Grey(128)},
                                           AlphaPercentCase{Grey(0), Grey(255), 128, 50, Grey(64)}));

struct AlphaCase {
  TRGB D, C;
  int Alpha;
  TRGB Expected;
};
class BlendAlphaTable : public ::testing::TestWithParam<AlphaCase> {};
TEST_P(BlendAlphaTable, MovesByAlpha) {
  const auto& C = GetParam();
  TRGB D = C.D;
  BlendTRGBAlpha(D, C.C, C.Alpha);
  EXPECT_EQ(D, C.Expected);
}
// An alpha above 255 counts as 255; uncapped, 300 would overshoot and take blue from 10 to 0
// instead of 1. Alpha 51 is one fifth, so a channel going from 0 to 100 gives 20 and one from 100
// to 0 gives 80.
INSTANTIATE_TEST_SUITE_P(BmpData24, BlendAlphaTable,
                         ::testing::Values(AlphaCase{Grey(10), Px(1, 2, 3), 255, Px(1, 2, 3)},
                                           AlphaCase{Grey(10), Px(1, 2, 3), 300, Px(1, 2, 3)},
                                           AlphaCase{Grey(10), Grey(200), 0, Grey(10)},
                                           AlphaCase{Grey(0), Grey(255), 128, Grey(128)},
                                           AlphaCase{Grey(255), Grey(0), 128, Grey(127)},
                                           AlphaCase{Px(0, 100, 50), Px(100, 0, 50), 51, Px(20, 80, 50)}));

}  // namespace
