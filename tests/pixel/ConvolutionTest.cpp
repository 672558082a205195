/*
 * Checks the pixel filter Convolve in two ways: against grey values worked out by hand, and byte
 * for byte against a slow reference that reads its windows from an untouched copy. Shared helpers
 * build kernels and bitmaps. Parameterised cases send the same kernel, percentage, threshold and
 * rectangle through both forms, with the rectangle clipped first for the reference. The remaining
 * tests cover odd kernel shapes, empty or null arguments, aborting through the global progress
 * state, and equal results on several thread counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Blur24.h"
#include "pixel/Convolution.h"
#include "pixel/FilterEvent.h"
#include "pixel/MatrixConst.h"
#include "pixel/RectUtils.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// ---- Plain reference forms: every window read from an untouched copy ----

TRGB At(const TBitmap& B, const TRect& R, int X, int Y) {
  // Right and Bottom are exclusive, hence the - 1. A position outside R gives the nearest pixel
  // inside it, even where the bitmap goes on. R must not be empty, since std::clamp needs its
  // lower bound not above its upper one.
  return RGBRow(&B, std::clamp(Y, R.Top, R.Bottom - 1))[std::clamp(X, R.Left, R.Right - 1)];
}

// The limit comes before the cast: casting first would wrap 300 to 44 instead of giving 255.
uint8_t Limit(long long V) { return static_cast<uint8_t>(std::clamp(V, 0LL, 255LL)); }

// Filters R of B in place. R is used unclipped for writing, so it must lie inside the bitmap;
// callers with a larger rectangle intersect it first.
void ReferenceConvolve(TBitmap& B, const TFilterMatrix& M, int Percent, int Threshold, const TRect& R) {
  // Rows above and pixels to the left are already filtered when a window reaches them, so the
  // windows read from this copy and not from B.
  auto Orig = Copy(B);
  // Only the upper end is capped. Pass no negative Percent: the blend below would move the pixel
  // away from N, while the value table expects Convolve to leave it alone.
  Percent = std::min(Percent, 500);
  // Rounding down puts the centre of an even side on the cell before the middle: width 3 gives 1,
  // width 4 also gives 1, width 2 gives 0. A threshold of 255 already asks for a summed change of
  // 765, the largest between two pixels in byte range.
  const int HX = (M.Width() - 1) / 2, HY = (M.Height() - 1) / 2, T = std::min(Threshold, 255);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      long long S[3] = {0, 0, 0};
      for (int j = 0; j < M.Height(); ++j)
        for (int i = 0; i < M.Width(); ++i) {
          const TRGB P = At(*Orig, R, x + i - HX, y + j - HY);
          S[0] += M.GetValueXY(i, j) * P.Blue;
          S[1] += M.GetValueXY(i, j) * P.Green;
          S[2] += M.GetValueXY(i, j) * P.Red;
        }
      TRGB& D = RGBRow(&B, y)[x];
      // O[0], O[1] and O[2] are Blue, Green and Red, the order in which S is summed. This relies
      // on the three bytes lying next to each other in TRGB.
      uint8_t* O = &D.Blue;
      long long N[3];
      // A divisor of 0 counts as 1.
      const long long Divisor = M.Divisor() == 0 ? 1 : M.Divisor();
      // The division truncates towards zero, also for negative sums, and the offset is added
      // afterwards: a sum of -50 with divisor -9 and offset 17 gives 5 + 17 = 22.
      for (int c = 0; c < 3; ++c) N[c] = S[c] / Divisor + M.Offset();
      if (T > 0) {
        // N is still unlimited here, so values beyond 0 to 255 count in full. The channel changes
        // are added with their signs and can cancel out.
        const long long Change = (O[0] + O[1] + O[2]) - (N[0] + N[1] + N[2]);
        // A change of exactly 3 * T passes. A skipped pixel needs no write, as B still holds its
        // old value.
        if (std::llabs(Change) < 3 * T) continue;
      }
      for (int c = 0; c < 3; ++c)
        O[c] = (T <= 0 && Percent == 100) ? Limit(N[c]) : Limit(O[c] + Percent * (N[c] - O[c]) / 100);
    }
}

// ---- Convolve: the edge cases by value ----

struct ConvolveValueCase {
  const char* Name;
  int Old, Kernel, Percent, Threshold, Expected;  // one grey value through a 1x1 kernel
};

class ConvolveValues : public ::testing::TestWithParam<ConvolveValueCase> {};
TEST_P(ConvolveValues, PercentAndLimits) {
  const auto& C = GetParam();
  // A 1 x 1 kernel with divisor 10 scaling the value: N = Old x Kernel div 10.
  TFilterMatrix M(1, 1);
  M.SetValueXY(0, 0, C.Kernel);
  // Divisor 10 lets a whole-number kernel scale by tenths: 30 with kernel 11 gives 330 div 10 =
  // 33.
  M.SetDivisor(10);
  auto B = SolidBitmap(3, 2, RGB(C.Old, C.Old, C.Old));
  Convolve(B.get(), &M, C.Percent, C.Threshold, NoClipRect);
  // One channel of one pixel is enough, because the bitmap is a single grey and a 1 x 1 window
  // sees no neighbours.
  EXPECT_EQ(GetRValue(PixelAt(*B, 2, 1)), C.Expected) << C.Name;
}
// In the row at 50 %, N is 110, the summed change of 30 reaches the threshold, and half of the
// step of 10 gives 105. In the last row N is 100, so the change is 300, short of 765, and 200
// stays.
INSTANTIATE_TEST_SUITE_P(
    Convolution, ConvolveValues,
    ::testing::Values(ConvolveValueCase{"half way", 200, 5, 50, 0, 150},  // N = 100
                      ConvolveValueCase{"limited below", 200, -1, 100, 0, 0},  // N = -20
                      ConvolveValueCase{"limited above", 200, 20, 100, 0, 255},
                      ConvolveValueCase{"700 acts as 500", 100, 12, 700, 0, 200},  // 100 + 5 x 20
                      ConvolveValueCase{"500", 100, 12, 500, 0, 200},
                      ConvolveValueCase{"beyond, limited", 100, 15, 500, 0, 255},
                      ConvolveValueCase{"percent 0", 100, 0, 0, 0, 100},
                      ConvolveValueCase{"negative percent", 100, 0, -5, 0, 100},
                      // Threshold 10: the summed change must reach 30.
                      ConvolveValueCase{"change 9 of 30", 30, 11, 100, 10, 30},  // +3 x 3 = 9
                      ConvolveValueCase{"change 30 of 30", 100, 11, 100, 10, 110},
                      ConvolveValueCase{"change -30", 100, 9, 100, 10, 90},
                      ConvolveValueCase{"threshold path at 50 %", 100, 11, 50, 10, 105},
                      // Threshold 300 acts as 255: the sums must differ by 765.
                      ConvolveValueCase{"threshold 300", 200, 5, 100, 300, 200}));

TEST(Convolve, ThresholdComparesSumsNotChannels) {
  // Channels that would change by +20, -20 and 0 keep their value (the sums are equal).
  TFilterMatrix M(3, 1);
  // Cell 2 lies one to the right of centre cell 1. The other cells and the divisor are left as
  // constructed, and the 110 expected below holds only if they are 0 and 1.
  M.SetValueXY(2, 0, 1);  // each pixel takes its right neighbour
  auto B = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? RGB(100, 100, 100) : RGB(120, 80, 100); });
  auto Same = Copy(*B);
  Convolve(B.get(), &M, 100, 10, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Same, *B));
  auto C = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? RGB(100, 100, 100) : RGB(103, 103, 103); });
  Convolve(C.get(), &M, 100, 10, NoClipRect);
  EXPECT_EQ(PixelAt(*C, 0, 0), RGB(100, 100, 100));  // 3, 3 and 3: 9 < 30
  auto D = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? RGB(100, 100, 100) : RGB(110, 110, 110); });
  Convolve(D.get(), &M, 100, 10, NoClipRect);
  // Three channels of +10 make 30, which just reaches 3 x 10, so the new value is taken.
  EXPECT_EQ(PixelAt(*D, 0, 0), RGB(110, 110, 110));
}

TEST(Convolve, SmoothOnOneColumnAveragesWithPixelBelow) {
  auto B = GreyBitmap({{10, 99, 7}, {30, 99, 7}, {61, 99, 7}, {100, 99, 7}});
  // The rectangle is one column wide, so neighbours to the left and right fold back onto that
  // column. The 99s beside it must not leak in: the first row is (10 + 10 + 30 + 30) div 4 = 20.
  Convolve(B.get(), Matrix3x3FromConst(MatrixSmooth).get(), 100, 0, Rect(0, 0, 1, 4));
  const int Expected[4] = {20, 45, 80, 100};  // (a + a + b + b) div 4; the last row is itself
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(GetRValue(PixelAt(*B, 0, y)), Expected[y]) << y;
    EXPECT_EQ(GetRValue(PixelAt(*B, 1, y)), 99);
  }
}

TEST(Convolve, EdgesRepeatTheRectangleNotTheBitmap) {
  // The pixel at the rectangle's left edge is filtered with copies of itself.
  auto B = GreyBitmap({{250, 250, 40, 80, 250}});
  TFilterMatrix M(3, 1);
  for (int i = 0; i < 3; ++i) M.SetValueXY(i, 0, 1);
  M.SetDivisor(3);
  Convolve(B.get(), &M, 100, 0, Rect(2, 0, 4, 1));
  // This gives 53. Reading the 250 just outside the rectangle would give (250 + 40 + 80) / 3 =
  // 123.
  EXPECT_EQ(GetRValue(PixelAt(*B, 2, 0)), (40 + 40 + 80) / 3);
  EXPECT_EQ(GetRValue(PixelAt(*B, 3, 0)), (40 + 80 + 80) / 3);
  EXPECT_EQ(GetRValue(PixelAt(*B, 1, 0)), 250);
  EXPECT_EQ(GetRValue(PixelAt(*B, 4, 0)), 250);
}

TEST(Convolve, DivisorZeroCountsAsOne) {
  TFilterMatrix M(3, 3);
  M.SetValueXY(1, 1, 1);
  TFilterMatrix Empty(1, 1);
  Empty.Assign(nullptr);  // no cells, divisor 0: nothing to do
  M.SetDivisor(0);
  auto B = TestPicture(9, 7);
  auto Before = Copy(*B);
  Convolve(B.get(), &M, 100, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
  // The identity kernel above would also pass if a divisor of 0 made Convolve do nothing. Doubling
  // each pixel shows that the filter really runs.
  M.SetValueXY(1, 1, 2);
  Convolve(B.get(), &M, 100, 0, NoClipRect);
  // The reference gets a kernel with divisor 1 written out, so the expected bytes do not lean on
  // its own rule for 0.
  ReferenceConvolve(*Before, *Matrix3x3FromConst({{0, 0, 0, 0, 2, 0, 0, 0, 0}, 1, 0}), 100, 0, BitmapRect(Before.get()));
  EXPECT_TRUE(SameBitmaps(*Before, *B));
  Convolve(B.get(), &Empty, 100, 0, NoClipRect);
  Convolve(B.get(), nullptr, 100, 0, NoClipRect);
  Convolve(nullptr, &M, 100, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

struct KernelCase {
  const char* Name;
  // The kernel is built inside the test. A unique_ptr stored here would make the struct impossible
  // to copy, and gtest copies its parameters.
  std::function<std::unique_ptr<TFilterMatrix>()> Make;
  int Percent, Threshold;
  TRect R;
};

class ConvolveMatchesReference : public ::testing::TestWithParam<KernelCase> {};
TEST_P(ConvolveMatchesReference, OnATestPicture) {
  const auto& C = GetParam();
  auto M = C.Make();
  auto B = TestPicture(37, 23, 7);
  auto Expected = Copy(*B);
  TRect R = C.R;
  // Convolve gets the raw rectangle, so its own clipping is tested too. Rect(-5, -5, 20, 50) on
  // this 37 x 23 picture must act as (0, 0, 20, 23), both for the rows written and for the edges
  // repeated.
  Convolve(B.get(), M.get(), C.Percent, C.Threshold, R);
  TRect Clipped;
  IntersectRect(Clipped, R, BitmapRect(Expected.get()));
  ReferenceConvolve(*Expected, *M, C.Percent, C.Threshold, Clipped);
  EXPECT_TRUE(SameBitmaps(*Expected, *B)) << C.Name;
}

std::unique_ptr<TFilterMatrix> Odd3x5() {
  auto M = std::make_unique<TFilterMatrix>(3, 5);
  int V = -7;
  // The cells run from -4 up to 38 in steps of 3. No two are equal, so a mirrored or transposed
  // kernel would show in the result.
  for (auto& X : M->Values()) X = (V += 3);
  M->SetDivisor(-9);
  M->SetOffset(17);
  return M;
}

// A Width x Height kernel of U in every cell but the centre, which holds Centre.
std::unique_ptr<TFilterMatrix> Uniform(int Width, int Height, int U, int Centre, int Divisor, int Offset) {
  auto M = std::make_unique<TFilterMatrix>(Width, Height);
  for (auto& X : M->Values()) X = U;
  // The same rounding as in the reference: in a 4 x 4 kernel the centre is cell (1, 1).
  M->SetValueXY((Width - 1) / 2, (Height - 1) / 2, Centre);
  M->SetDivisor(Divisor);
  M->SetOffset(Offset);
  return M;
}

// A kernel whose sums need more than 32 bits.
std::unique_ptr<TFilterMatrix> Huge() {
  auto M = std::make_unique<TFilterMatrix>(3, 3);
  for (auto& X : M->Values()) X = 1000000;
  // Index 4 is the middle of the nine cells. Together they sum to 1000000, so with divisor 1000 an
  // even area is multiplied by 1000 and anything above 0 ends at 255.
  M->Values()[4] = -7000000;
  M->SetDivisor(1000);
  return M;
}

// The two 7x7 boxes lie on either side of 32767. Centre 30 gives weights of 48 x 2 + 30 = 126 and
// at most 126 x 255 + 27 = 32157; centre 33 gives 129 and 32922. Keep them apart when changing
// weights or offset.
INSTANTIATE_TEST_SUITE_P(
    Convolution, ConvolveMatchesReference,
    ::testing::Values(
        KernelCase{"soften", [] { return Matrix3x3FromConst(MatrixSoften); }, 100, 0, NoClipRect},
        KernelCase{"sharpen inner", [] { return Matrix3x3FromConst(MatrixSharpen); }, 100, 0, Rect(3, 2, 30, 20)},
        KernelCase{"relief at 70", [] { return Matrix3x3FromConst(MatrixRelief); }, 70, 0, Rect(-5, -5, 20, 50)},
        KernelCase{"relief at 77", [] { return Matrix3x3FromConst(MatrixRelief); }, 77, 0, NoClipRect},
        KernelCase{"strong sharpen at 40", [] { return Matrix3x3FromConst(MatrixSharpenStrong); }, 40, 0, NoClipRect},
        KernelCase{"strong sharpen beyond, at 500", [] { return Matrix3x3FromConst(MatrixSharpenStrong); }, 500, 0,
                   Rect(2, 1, 35, 22)},
        KernelCase{"smooth", [] { return Matrix3x3FromConst(MatrixSmooth); }, 100, 0, NoClipRect},
        KernelCase{"plaster threshold", [] { return Matrix3x3FromConst(MatrixPlaster); }, 100, 12, NoClipRect},
        KernelCase{"sharpen 5x5 at 250", [] { return SharpenMatrix(20); }, 250, 0, Rect(1, 1, 36, 22)},
        KernelCase{"edges 5x5 threshold 40 %", [] { return Matrix5x5FromConst(MatrixEdges5x5); }, 40, 5, NoClipRect},
        KernelCase{"unsharp radius 3", [] { return UnsharpMatrix(3, 3, 1); }, 100, 0, NoClipRect},
        KernelCase{"wide disc row", [] { return PowerDiscMatrix(9, 0, 1.69, 1); }, 100, 0, Rect(2, 0, 35, 23)},
        KernelCase{"tall disc column", [] { return PowerDiscMatrix(0, 12, 1.69, 1); }, 100, 0, NoClipRect},
        KernelCase{"disc 4x2", [] { return PowerDiscMatrix(4, 2, 1.2, 3); }, 100, 0, NoClipRect},
        KernelCase{"negative divisor and offset", Odd3x5, 100, 0, NoClipRect},
        KernelCase{"negative divisor at 30 %", Odd3x5, 30, 0, NoClipRect},
        KernelCase{"64-bit sums", Huge, 100, 0, NoClipRect},
        KernelCase{"one pixel", [] { return Matrix3x3FromConst(MatrixSharpenStrong); }, 100, 0, Rect(5, 5, 6, 6)},
        // Kernels of one weight but the centre: the edge kernels, with offsets, negative,
        // of other shapes, and at the end of 16 bits either way.
        KernelCase{"edges 5x5", [] { return Uniform(5, 5, 1, -24, 1, 0); }, 100, 0, NoClipRect},
        KernelCase{"edges 5x5 level 0", [] { return Uniform(5, 5, 1, -33, 1, 0); }, 100, 0, Rect(2, 3, 30, 21)},
        KernelCase{"edges 5x5 level 9", [] { return Uniform(5, 5, 1, -24, 0, 0); }, 100, 0, Rect(-3, 4, 36, 40)},
        KernelCase{"box 3x3 with offset", [] { return Uniform(3, 3, 2, 2, 1, -300); }, 100, 0, NoClipRect},
        KernelCase{"negative box 7x1", [] { return Uniform(7, 1, -3, 40, 1, 200); }, 100, 0, Rect(1, 1, 36, 22)},
        KernelCase{"box 1x9", [] { return Uniform(1, 9, 1, 1, 0, 0); }, 100, 0, NoClipRect},
        KernelCase{"box 7x7 at the end of 16 bits", [] { return Uniform(7, 7, 2, 30, 1, 27); }, 100, 0, NoClipRect},
        KernelCase{"box 7x7 beyond 16 bits", [] { return Uniform(7, 7, 2, 33, 1, 27); }, 100, 0, NoClipRect},
        KernelCase{"box 5x5 halved", [] { return Uniform(5, 5, 1, -24, 2, 0); }, 100, 0, NoClipRect},
        KernelCase{"box 5x5 at 60 %", [] { return Uniform(5, 5, 1, -24, 1, 0); }, 60, 0, NoClipRect},
        KernelCase{"box 4x4", [] { return Uniform(4, 4, 1, -15, 1, 0); }, 100, 0, NoClipRect},
        KernelCase{"box on one column", [] { return Uniform(5, 5, 1, -24, 1, 0); }, 100, 0, Rect(7, 0, 8, 23)},
        KernelCase{"wider than the rectangle", [] { return PowerDiscMatrix(20, 0, 1.69, 1); }, 100, 0, Rect(4, 4, 9, 9)}),
    [](const auto& Info) {
      std::string N = Info.param.Name;
      // gtest accepts only letters, digits and underscores in these names, and they must be
      // unique, so two case names may not differ in punctuation alone.
      std::replace_if(N.begin(), N.end(), [](char c) { return !isalnum(static_cast<unsigned char>(c)); }, '_');
      return N;
    });

TEST(Convolve, EvenKernelReachesBelowAndRight) {
  // A 2 x 2 kernel is centred on its top-left cell.
  TFilterMatrix M(2, 2);
  for (auto& V : M.Values()) V = 1;
  M.SetDivisor(4);
  auto B = GreyBitmap({{0, 40, 80}, {120, 160, 200}});
  Convolve(B.get(), &M, 100, 0, NoClipRect);
  EXPECT_EQ(GetRValue(PixelAt(*B, 0, 0)), (0 + 40 + 120 + 160) / 4);
  EXPECT_EQ(GetRValue(PixelAt(*B, 2, 0)), (80 + 80 + 200 + 200) / 4);
  // This is 180. A kernel reaching up and to the left would give (0 + 40 + 120 + 160) / 4 = 80
  // here.
  EXPECT_EQ(GetRValue(PixelAt(*B, 1, 1)), (160 + 200 + 160 + 200) / 4);
}

// ---- Progress and abort ----

struct ProgressFixture : ::testing::Test {
  // The progress state is global, so an abort switch left on would stop the filters of later
  // tests. Resetting on both sides also guards against what an earlier test left behind.
  void SetUp() override { ResetProgressState(); }
  void TearDown() override { ResetProgressState(); }
};

TEST_F(ProgressFixture, AbortedAtStartChangesNothing) {
  // The switch is set once and must still hold for the last of the five filters. They share one
  // comparison, so a failure does not tell which of them wrote.
  Progress::State.Aborted = true;
  auto B = TestPicture(20, 20);
  auto Before = Copy(*B);
  Convolve(B.get(), Matrix3x3FromConst(MatrixGauss3x3).get(), 100, 0, NoClipRect);
  GaussianBlur(B.get(), 3, NoClipRect);
  BoxBlur(B.get(), 2, 2, NoClipRect);
  MedianFilter(B.get(), 1, NoClipRect);
  MinimumFilter(B.get(), 2, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

TEST_F(ProgressFixture, AbortDuringPassKeepsRowsDone) {
  // The hook raises the abort switch when the third row reports: that row is still
  // filtered, the fourth step answers False.
  auto B = TestPicture(16, 10);
  auto Expected = Copy(*B);
  auto Full = Copy(*B);
  ReferenceConvolve(*Full, *Matrix3x3FromConst(MatrixGauss3x3), 100, 0, BitmapRect(Full.get()));
  // The expected picture is three filtered rows above seven original ones. Each row is 16 pixels
  // of 3 bytes.
  for (int y = 0; y < 3; ++y) std::copy_n(Full->ScanLine(y), 16 * 3, Expected->ScanLine(y));
  int Rows = 0;
  // With no delay and no interval every row reports. Otherwise so small a picture could be
  // finished before the hook has counted to three.
  Progress::State.StartDelay = 0;
  Progress::State.Interval = 0;
  Progress::ProgressHook = [&](uint8_t Kind, int, int) {
    // Rows goes up only for reports of kind 1, as the && stops at other kinds. The hook holds Rows
    // by reference and must not be called after this test ends.
    if (Kind == 1 && ++Rows == 3) Progress::State.Aborted = true;
  };
  Convolve(B.get(), Matrix3x3FromConst(MatrixGauss3x3).get(), 100, 0, NoClipRect);
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}

TEST(Convolve, EdgeKernelsGiveTheReferenceBytesOnAnyNumberOfThreads) {
  auto Src = TestPicture(83, 61, 21);
  for (int Level = 0; Level <= 9; Level += 3)
    for (const TRect& R : {NoClipRect, Rect(3, 5, 80, 59), Rect(0, 20, 83, 22)}) {
      auto M = Matrix5x5FromConst(MatrixEdges5x5);
      // Levels 0, 3, 6 and 9 set the centre to -33, -30, -27 and -24.
      M->SetValueXY(2, 2, Level - 33);
      auto Expected = Copy(*Src);
      TRect Clipped;
      IntersectRect(Clipped, R, BitmapRect(Expected.get()));
      ReferenceConvolve(*Expected, *M, 100, 0, Clipped);
      for (int Threads : {1, 3, 8}) {
        // A named object, so that it lives until Convolve has returned; a temporary would be
        // destroyed before the call.
        gwtest::TBandSetting Setting(Threads, 1);
        auto B = Copy(*Src);
        Convolve(B.get(), M.get(), 100, 0, R);
        EXPECT_TRUE(SameBitmaps(*Expected, *B)) << "level " << Level << ", rect " << R.Top << ", " << Threads << " threads";
      }
    }
}

}  // namespace
