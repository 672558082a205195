#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/StretchEx.h"
#include "ProgressRecorder.h"
#include "support/BitmapTest.h"

using gwtest::MakeBitmap;
using gwtest::SameBitmaps;
using gwtest::TestPicture;

// Found by the test printer through the argument's namespace, so it stays outside the
// anonymous namespace; static keeps it to this file.
static void PrintTo(const TContributor& C, std::ostream* Os) { *Os << "(w " << C.Weight << ", px " << C.Pixel << ")"; }

namespace {

// The resampler written the plain way: column by column in the vertical pass, with a
// division for every channel. The optimised passes must give exactly its pixels.
void ReferenceStretch(TResampleFilter Filter, float Support, const TBitmap& Src, TBitmap& Dst) {
  const int SrcW = Src.Width(), SrcH = Src.Height(), DstW = Dst.Width(), DstH = Dst.Height();
  TBitmap Work(DstW, SrcH, TPixelFormat::pf24bit);
  auto Pass = [&](const TBitmap& From, TBitmap& To, int SrcLen, int DstLen, int Lines, bool Vertical) {
    const float Scale = ResampleScale(SrcLen, DstLen, Vertical);
    std::vector<TContributorEntry> List(DstLen);
    for (int i = 0; i < DstLen; ++i) BuildContributorEntry(List[i], i, Scale, SrcLen, Filter, Support);
    for (int l = 0; l < Lines; ++l) {
      std::vector<int> R(SrcLen), G(SrcLen), B(SrcLen);
      for (int k = 0; k < SrcLen; ++k) {
        const TRGB P = Vertical ? RGBRow(&From, k)[l] : RGBRow(&From, l)[k];
        R[k] = P.Red, G[k] = P.Green, B[k] = P.Blue;
      }
      for (int i = 0; i < DstLen; ++i) {
        int Sum = 0, SR = 0, SG = 0, SB = 0;
        for (int k = 0; k < List[i].N; ++k) {
          const TContributor& C = List[i].Contributors[k];
          Sum += C.Weight, SR += C.Weight * R[C.Pixel], SG += C.Weight * G[C.Pixel], SB += C.Weight * B[C.Pixel];
        }
        TRGB& D = Vertical ? RGBRow(&To, i)[l] : RGBRow(&To, l)[i];
        D = {CombineChannel(SB, Sum), CombineChannel(SG, Sum), CombineChannel(SR, Sum)};
      }
    }
  };
  Pass(Src, Work, SrcW, DstW, SrcH, false);
  Pass(Work, Dst, SrcH, DstH, DstW, true);
}

std::vector<TContributor> Contributors(int I, float Scale, int SrcLen, int Filter) {
  TContributorEntry E;
  BuildContributorEntry(E, I, Scale, SrcLen, ResampleFilters[Filter].Filter, ResampleFilters[Filter].Support);
  EXPECT_EQ(E.N, static_cast<int>(E.Contributors.size()));
  return E.Contributors;
}

struct ResampleKernelCase {
  int Filter;
  float X;
  float Expected;
};
class ResampleKernels : public ::testing::TestWithParam<ResampleKernelCase> {};
TEST_P(ResampleKernels, Values) {
  const auto& C = GetParam();
  EXPECT_NEAR(ResampleFilters[C.Filter].Filter(C.X), C.Expected, 1e-5) << "filter " << C.Filter << " at " << C.X;
}
INSTANTIATE_TEST_SUITE_P(
    StretchEx, ResampleKernels,
    ::testing::Values(
        // Box: open at -0.5, closed at 0.5.
        ResampleKernelCase{0, -0.5f, 0}, ResampleKernelCase{0, 0.5f, 1}, ResampleKernelCase{0, 0, 1}, ResampleKernelCase{0, 0.51f, 0},
        ResampleKernelCase{1, 0.25f, 0.75f}, ResampleKernelCase{1, -1, 0}, ResampleKernelCase{2, 0.5f, 0.5f}, ResampleKernelCase{2, 0, 1},
        ResampleKernelCase{3, 0, 0.75f}, ResampleKernelCase{3, 1, 0.125f}, ResampleKernelCase{3, -1.5f, 0},
        ResampleKernelCase{4, 0, 2.0f / 3}, ResampleKernelCase{4, 1, 1.0f / 6}, ResampleKernelCase{4, -1.5f, 0.125f / 6}, ResampleKernelCase{4, 2, 0},
        ResampleKernelCase{5, 0, 1}, ResampleKernelCase{5, 1.5f, -0.135095f}, ResampleKernelCase{5, 0.5f, 0.607927f}, ResampleKernelCase{5, 3, 0},
        ResampleKernelCase{6, 0, 16.0f / 18}, ResampleKernelCase{6, 1, 1.0f / 18}, ResampleKernelCase{6, -1.5f, -0.03472222f},
        ResampleKernelCase{6, 2, 0}));

TEST(StretchEx, FilterSupports) {
  const float Expected[] = {0.5f, 1, 1, 1.5f, 2, 3, 2};
  for (int i = 0; i < ResampleFilterCount; ++i) EXPECT_EQ(ResampleFilters[i].Support, Expected[i]) << i;
}

TEST(StretchEx, Scales) {
  EXPECT_FLOAT_EQ(ResampleScale(200, 100, false), 99.0f / 199);
  EXPECT_FLOAT_EQ(ResampleScale(1, 5, false), 5);
  EXPECT_FLOAT_EQ(ResampleScale(1, 3, true), 3);
  // Only the vertical rule looks at a destination of one pixel.
  EXPECT_FLOAT_EQ(ResampleScale(10, 1, true), 0.1f);
  EXPECT_FLOAT_EQ(ResampleScale(10, 1, false), 0);
}

struct ResampleContributorCase {
  const char* Name;
  int I;
  float Scale;
  int SrcLen;
  int Filter;
  std::vector<TContributor> Expected;
};
class ContributorLists : public ::testing::TestWithParam<ResampleContributorCase> {};
TEST_P(ContributorLists, MatchRule) {
  const auto& C = GetParam();
  EXPECT_EQ(Contributors(C.I, C.Scale, C.SrcLen, C.Filter), C.Expected) << C.Name;
}
INSTANTIATE_TEST_SUITE_P(
    StretchEx, ContributorLists,
    ::testing::Values(
        // Scale 1, B-spline: index -1 mirrors to 1, index L to L - 1.
        ResampleContributorCase{"spline left edge", 0, 1, 10, 4, {{43, 1}, {171, 0}, {43, 1}}},
        ResampleContributorCase{"spline right edge", 9, 1, 10, 4, {{43, 8}, {171, 9}, {43, 9}}},
        // Lanczos3 enlarging 10 to 19 (scale 2): -2 reads 2, L + 1 reads L - 2; negative weights.
        ResampleContributorCase{"lanczos left", 1, 2, 10, 5, {{6, 2}, {-35, 1}, {156, 0}, {156, 1}, {-35, 2}, {6, 3}}},
        ResampleContributorCase{"lanczos right", 17, 2, 10, 5, {{6, 6}, {-35, 7}, {156, 8}, {156, 9}, {-35, 9}, {6, 8}}},
        // Triangle shrinking 200 to 100: width about 2.01, up to five contributors.
        ResampleContributorCase{"triangle shrink 0", 0, 99.0f / 199, 200, 1, {{1, 2}, {64, 1}, {127, 0}, {64, 1}, {1, 2}}},
        ResampleContributorCase{"triangle shrink 1", 1, 99.0f / 199, 200, 1, {{63, 1}, {127, 2}, {65, 3}, {1, 4}}},
        ResampleContributorCase{"triangle shrink 50", 50, 99.0f / 199, 200, 1, {{32, 99}, {95, 100}, {96, 101}, {33, 102}}},
        ResampleContributorCase{"triangle shrink 99", 99, 99.0f / 199, 200, 1,
                        {{1, 197}, {64, 198}, {127, 199}, {64, 199}, {1, 198}}},
        // A line of one pixel: every index stays on the line.
        ResampleContributorCase{"one pixel line", 2, 5, 1, 1, {{154, 0}, {102, 0}}},
        // Resampling to one pixel (scale 0): the first pixel alone.
        ResampleContributorCase{"to one pixel", 0, 0, 10, 5, {{256, 0}}},
        // A reduction so strong that every weight rounds to 0: the pixel nearest the centre.
        ResampleContributorCase{"weights vanish", 2, 1.0f / 1000, 3000, 0, {{256, 2000}}}));

TEST(StretchEx, IndexesStayOnShortLines) {
  for (int Filter = 0; Filter < ResampleFilterCount; ++Filter)
    for (int L = 1; L <= 4; ++L)
      for (int DstLen : {1, 2, 5, 9}) {
        const float Scale = ResampleScale(L, DstLen, false);
        for (int i = 0; i < DstLen; ++i)
          for (const TContributor& C : Contributors(i, Scale, L, Filter)) {
            ASSERT_GE(C.Pixel, 0) << Filter << " " << L << " " << DstLen << " " << i;
            ASSERT_LT(C.Pixel, L) << Filter << " " << L << " " << DstLen << " " << i;
          }
      }
}

TEST(StretchEx, CombineChannel) {
  struct {
    int Value, Sum, Expected;
  } Cases[] = {{1000, 4, 250}, {1030, 4, 255}, {-300, 256, 0}, {-7, 2, 0}, {25599, 256, 99},
               // Weights that cancel out: the signed sum shifted by 8, clamped, never white.
               {512, 0, 2}, {-512, 0, 0}, {-1, 0, 0}, {70000, 0, 255}, {0, 0, 0}};
  for (const auto& C : Cases) EXPECT_EQ(CombineChannel(C.Value, C.Sum), C.Expected) << C.Value << "/" << C.Sum;
}

TEST(StretchEx, BoxAtScaleOneIsACopy) {
  auto Src = TestPicture(100, 100);
  TBitmap Dst;
  ResampleBitmap(100, 100, 0, 0, Src.get(), &Dst);
  EXPECT_TRUE(SameBitmaps(*Src, Dst));
}

struct ResampleSizeCase {
  int SrcW, SrcH, DstW, DstH, Filter;
};
class ResampleSizes : public ::testing::TestWithParam<ResampleSizeCase> {};
TEST_P(ResampleSizes, SameAsPlainResampler) {
  const auto& C = GetParam();
  auto Src = TestPicture(C.SrcW, C.SrcH, 7);
  TBitmap Dst;
  ResampleBitmap(C.DstW, C.DstH, static_cast<uint8_t>(C.Filter), 0, Src.get(), &Dst);
  ASSERT_EQ(Dst.Width(), C.DstW);
  ASSERT_EQ(Dst.Height(), C.DstH);
  ASSERT_EQ(Dst.PixelFormat(), TPixelFormat::pf24bit);
  TBitmap Ref(C.DstW, C.DstH, TPixelFormat::pf24bit);
  ReferenceStretch(ResampleFilters[C.Filter].Filter, ResampleFilters[C.Filter].Support, *Src, Ref);
  EXPECT_TRUE(SameBitmaps(Ref, Dst));
}
TEST_P(ResampleSizes, SolidStaysSolid) {
  const auto& C = GetParam();
  auto Src = gwtest::SolidBitmap(C.SrcW, C.SrcH, RGB(200, 17, 93));
  TBitmap Dst;
  ResampleBitmap(C.DstW, C.DstH, static_cast<uint8_t>(C.Filter), 0, Src.get(), &Dst);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(C.DstW, C.DstH, RGB(200, 17, 93)), Dst));
}
INSTANTIATE_TEST_SUITE_P(
    StretchEx, ResampleSizes,
    ::testing::Values(ResampleSizeCase{37, 23, 11, 9, 5}, ResampleSizeCase{37, 23, 80, 51, 5}, ResampleSizeCase{20, 20, 45, 13, 4},
                      ResampleSizeCase{64, 40, 17, 60, 6}, ResampleSizeCase{30, 30, 30, 30, 3}, ResampleSizeCase{31, 17, 12, 40, 2},
                      ResampleSizeCase{50, 9, 23, 4, 1}, ResampleSizeCase{19, 19, 7, 7, 0}, ResampleSizeCase{2, 3, 9, 7, 5},
                      ResampleSizeCase{1, 1, 5, 4, 4}, ResampleSizeCase{300, 2, 3, 1, 5}, ResampleSizeCase{7, 5, 1, 1, 6}));

TEST(StretchEx, OneColumnSourceRepeatsItsColumn) {
  auto Src = MakeBitmap(1, 4, [](int, int y) { return RGB(10 * y, 255 - y, 3 * y); });
  TBitmap Dst;
  ResampleBitmap(5, 4, 1, 0, Src.get(), &Dst);
  auto Expected = MakeBitmap(5, 4, [](int, int y) { return RGB(10 * y, 255 - y, 3 * y); });
  EXPECT_TRUE(SameBitmaps(*Expected, Dst));
}

TEST(StretchEx, OneRowSourceRepeatsItsRow) {
  auto Src = MakeBitmap(6, 1, [](int x, int) { return RGB(40 * x, 7, 255 - 30 * x); });
  TBitmap Dst;
  ResampleBitmap(6, 3, 1, 0, Src.get(), &Dst);
  auto Expected = MakeBitmap(6, 3, [](int x, int) { return RGB(40 * x, 7, 255 - 30 * x); });
  EXPECT_TRUE(SameBitmaps(*Expected, Dst));
}

TEST(StretchEx, ToOneColumnTakesTheFirstColumn) {
  auto Src = TestPicture(7, 5, 3);
  TBitmap Dst;
  ResampleBitmap(1, 5, 1, 0, Src.get(), &Dst);  // triangle at vertical scale 1: rows unchanged
  auto Expected = MakeBitmap(1, 5, [&](int, int y) { return TRGBToColor(RGBRow(Src.get(), y)[0]); });
  EXPECT_TRUE(SameBitmaps(*Expected, Dst));
}

TEST(StretchEx, StrongReductionIsNotBlack) {
  auto Src = gwtest::SolidBitmap(3000, 2, RGB(90, 120, 150));
  TBitmap Dst;
  ResampleBitmap(3, 2, 0, 0, Src.get(), &Dst);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(3, 2, RGB(90, 120, 150)), Dst));
}

TEST(StretchEx, OvershootIsClampedNotWrapped) {
  // A hard edge enlarged with Lanczos3 rings past 0 and 255 on both sides.
  auto Src = MakeBitmap(8, 1, [](int x, int) { return x < 4 ? clBlack : clWhite; });
  TBitmap Dst;
  ResampleBitmap(29, 1, 5, 0, Src.get(), &Dst);
  const TRGB* Row = RGBRow(&Dst, 0);
  bool Saw0 = false, Saw255 = false;
  for (int x = 0; x < 29; ++x) {
    const int V = Row[x].Green;
    if (x < 12) {
      EXPECT_LT(V, 60) << x;
    }
    if (x > 16) {
      EXPECT_GT(V, 195) << x;
    }
    Saw0 |= V == 0 && x > 8 && x < 12;
    Saw255 |= V == 255 && x > 16 && x < 20;
  }
  EXPECT_TRUE(Saw0 && Saw255) << "the ringing next to the edge is clamped";
}

TEST(StretchEx, SupportZeroTakesTheFiltersOwn) {
  auto Src = TestPicture(23, 17, 5);
  for (int F = 0; F < ResampleFilterCount; ++F) {
    TBitmap A, B;
    ResampleBitmap(40, 9, static_cast<uint8_t>(F), 0, Src.get(), &A);
    ResampleBitmap(40, 9, static_cast<uint8_t>(F), ResampleFilters[F].Support, Src.get(), &B);
    EXPECT_TRUE(SameBitmaps(A, B)) << F;
  }
  // Lanczos3 cut at one pixel is another kernel.
  TBitmap Cut, Full;
  ResampleBitmap(40, 9, 5, 1, Src.get(), &Cut);
  ResampleBitmap(40, 9, 5, 0, Src.get(), &Full);
  EXPECT_FALSE(SameBitmaps(Cut, Full));
  TBitmap Ref(40, 9, TPixelFormat::pf24bit);
  ReferenceStretch(Lanczos3Filter, 1, *Src, Ref);
  EXPECT_TRUE(SameBitmaps(Ref, Cut));
}

TEST(StretchEx, ZeroSizesLeaveDestinationSizedAndUnfilled) {
  auto Src = TestPicture(10, 10);
  TBitmap Dst(3, 3, TPixelFormat::pf8bit);
  ResampleBitmap(0, 7, 5, 0, Src.get(), &Dst);
  EXPECT_EQ(Dst.Width(), 0);
  EXPECT_EQ(Dst.Height(), 7);
  EXPECT_EQ(Dst.PixelFormat(), TPixelFormat::pf24bit);
  TBitmap Empty;
  ResampleBitmap(4, 4, 5, 0, &Empty, &Dst);
  EXPECT_EQ(Dst.Width(), 4);
  EXPECT_EQ(Dst.Height(), 4);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(4, 4, clWhite), Dst));
}

TEST(StretchEx, SourceIsMade24Bit) {
  auto Src = gwtest::SolidBitmap(8, 8, clBlack, TPixelFormat::pf8bit);
  TBitmap Dst;
  ResampleBitmap(4, 4, 1, 0, Src.get(), &Dst);
  EXPECT_EQ(Src->PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(4, 4, clBlack), Dst));
}

TEST(StretchEx, InPlace) {
  auto Src = TestPicture(30, 20, 9);
  TBitmap Expected;
  ResampleBitmap(13, 41, 6, 0, Src.get(), &Expected);
  ResampleBitmapInPlace(13, 41, 6, 0, Src.get());
  EXPECT_TRUE(SameBitmaps(Expected, *Src));
}

TEST(StretchEx, OneProgressPassOverAllFourLoops) {
  ProgressRecorder Rec;
  auto Src = TestPicture(30, 20);
  TBitmap Dst;
  ResampleBitmap(12, 9, 5, 0, Src.get(), &Dst);
  ASSERT_FALSE(Rec.Kinds.empty());
  EXPECT_EQ(Rec.Kinds.front(), 0);
  EXPECT_EQ(Rec.Kinds.back(), 2);
  EXPECT_EQ(Rec.Totals, std::vector<int>{12 + 20 + 9 + 12});
  EXPECT_TRUE(Rec.Balanced());
}

TEST(StretchEx, ZeroSizeStartsNoProgress) {
  ProgressRecorder Rec;
  auto Src = TestPicture(10, 10);
  TBitmap Dst;
  ResampleBitmap(5, 0, 5, 0, Src.get(), &Dst);
  EXPECT_TRUE(Rec.Kinds.empty());
}

TEST(StretchEx, StopLeavesTheNewSizeUnfilled) {
  ProgressRecorder Rec;
  Progress::State.Aborted = true;
  auto Src = gwtest::SolidBitmap(10, 10, clBlack);
  TBitmap Dst;
  ResampleBitmap(5, 6, 1, 0, Src.get(), &Dst);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(5, 6, clWhite), Dst));
}

// A destination that has the new size already keeps its block and is written whole: the
// same bytes as into a new bitmap, whatever it held (here a picture of another kind).
TEST(StretchEx, ADestinationOfTheSizeKeepsItsBlock) {
  auto Src = TestPicture(97, 61, 5);
  TBitmap Fresh, Reused;
  ResampleBitmap(40, 23, 5, 0, Src.get(), &Fresh);
  Reused.Assign(TestPicture(40, 23, 9).get());
  const uint8_t* Block = Reused.ScanLine(0);
  ResampleBitmap(40, 23, 5, 0, Src.get(), &Reused);
  EXPECT_EQ(Reused.ScanLine(0), Block);
  EXPECT_TRUE(SameBitmaps(Fresh, Reused));
  // Another format is converted away first, not read.
  TBitmap Eight;
  Eight.SetPixelFormat(TPixelFormat::pf8bit);
  Eight.SetSize(40, 23);
  ResampleBitmap(40, 23, 5, 0, Src.get(), &Eight);
  EXPECT_TRUE(SameBitmaps(Fresh, Eight));
}

}  // namespace

namespace {

// Every form of the passes the processor runs (the plain loops, the 256-bit ones), on one
// thread and split into many bands on eight, must give the plain resampler's bytes.
struct ResamplePathCase {
  const char* Name;
  int SrcW, SrcH, DstW, DstH, Filter;
  float Support;  // 0: the filter's own
};
class ResamplePaths : public ::testing::TestWithParam<ResamplePathCase> {};
TEST_P(ResamplePaths, EveryFormGivesThePlainBytes) {
  const auto& C = GetParam();
  auto Src = TestPicture(C.SrcW, C.SrcH, 11);
  const TResampleFilterEntry& F = ResampleFilters[C.Filter];
  const float Support = C.Support != 0 ? C.Support : F.Support;
  TBitmap Ref(C.DstW, C.DstH, TPixelFormat::pf24bit);
  ReferenceStretch(F.Filter, Support, *Src, Ref);
  for (PixelRuns::TRunLevel Level : PixelRuns::kRunLevels) {
    if (!PixelRuns::RunLevelAvailable(Level)) continue;
    PixelRuns::SetRunLevel(Level);
    for (int Threads : {1, 8}) {
      Parallel::SetMaxThreads(Threads);
      Parallel::SetBandGrain(Threads > 1 ? 1 : 0);
      TBitmap Dst(C.DstW, C.DstH, TPixelFormat::pf24bit);
      ResampleStretch(F.Filter, Support, Src.get(), &Dst);
      EXPECT_TRUE(SameBitmaps(Ref, Dst)) << C.Name << ", " << PixelRuns::RunLevelName(Level) << ", " << Threads
                                         << " threads";
    }
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
  PixelRuns::SetRunLevel(PixelRuns::BestRunLevel());
}
INSTANTIATE_TEST_SUITE_P(
    StretchEx, ResamplePaths,
    ::testing::Values(
        // A quarter, odd widths (the last pixel of a row has no partner), rows not a multiple of four.
        ResamplePathCase{"lanczos quarter", 203, 41, 51, 11, 5, 0},
        ResamplePathCase{"lanczos strong reduction", 997, 13, 23, 5, 5, 0},
        ResamplePathCase{"lanczos enlarge", 41, 19, 130, 57, 5, 0},
        ResamplePathCase{"mitchell near one", 120, 33, 111, 30, 6, 0},
        ResamplePathCase{"box reduction", 90, 17, 31, 7, 0, 0},
        ResamplePathCase{"spline enlarge", 16, 9, 77, 40, 4, 0},
        // Narrow rows, where the 16-byte reads would pass the row's end and every pair stays plain.
        ResamplePathCase{"narrow", 7, 30, 3, 12, 5, 0},
        // A wide support: weights that cancel out and near-zero or negative divisors.
        ResamplePathCase{"lanczos short support", 150, 20, 61, 9, 5, 0.7f},
        ResamplePathCase{"triangle wide support", 80, 16, 29, 6, 1, 9.0f},
        // Tall pictures: on eight threads the bands hold more rows than a window, so each
        // band works out rows of its own in its ring besides the rows it shares with the
        // bands beside it.
        ResamplePathCase{"lanczos quarter tall", 61, 1203, 15, 300, 5, 0},
        ResamplePathCase{"mitchell enlarge tall", 29, 203, 70, 911, 6, 0},
        ResamplePathCase{"box reduction tall", 33, 1500, 10, 97, 0, 0},
        ResamplePathCase{"lanczos enlarge rows and reduce columns", 120, 150, 45, 600, 5, 0}),
    [](const ::testing::TestParamInfo<ResamplePathCase>& I) {
      std::string N = I.param.Name;
      for (char& c : N)
        if (c == ' ') c = '_';
      return N;
    });

}  // namespace
