// The zoomed drawing's stretch split into bands of rows on several threads gives the
// bytes of one StretchBlt over the whole clip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pixel/ImgZoom.h"
#include "pixel/Parallel.h"
#include "platform/StretchBlt.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// The three rectangles are handed unchanged to both stretches. Dest may run backwards, which
// mirrors the picture, and Dest and Clip may reach past the bitmap's edges.
struct StretchCase {
  std::string Name;
  TRect Dest, Source, Clip;
  bool Halftone;
};

class StretchCopyBandsTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchCopyBandsTest, SameBytesAsOneCall) {
  const StretchCase& C = GetParam();
  auto Src = TestPicture(1201, 917, 4);
  // Both targets start from the same colour, so a pixel that only one of the two stretches writes
  // shows up as a difference.
  auto One = SolidBitmap(701, 653, RGB(1, 2, 3));
  auto Bands = SolidBitmap(701, 653, RGB(1, 2, 3));
  StretchBlt(One.get(), C.Dest, Src.get(), C.Source, TCopyMode::cmSrcCopy, C.Halftone, C.Clip);
  Parallel::SetMaxThreads(8);
  StretchCopyBands(Bands.get(), C.Dest, Src.get(), C.Source, C.Halftone, C.Clip);
  // The thread limit is shared state, so it goes back before the first check: a failing ASSERT
  // leaves the test at once and would carry the limit of 8 into later tests.
  Parallel::ResetMaxThreads();
  // Two untouched bitmaps would also be equal, so the reference must first differ from the plain
  // starting colour.
  EXPECT_NE(BitmapDigest(*One), BitmapDigest(*SolidBitmap(701, 653, RGB(1, 2, 3)))) << "nothing drawn";
  // Only the 701 x 3 = 2103 pixel bytes of each row count, not any padding behind them.
  for (int Y = 0; Y < One->Height(); ++Y)
    ASSERT_EQ(0, std::memcmp(One->ScanLine(Y), Bands->ScanLine(Y), size_t(One->Width()) * 3)) << "row " << Y;
}

INSTANTIATE_TEST_SUITE_P(
    Stretch, StretchCopyBandsTest,
    ::testing::Values(StretchCase{"ReductionWhole", {3, 5, 603, 463}, {0, 0, 1201, 917}, {0, 0, 9999, 9999}, true},
                      StretchCase{"ReductionClipped", {-50, -40, 650, 760}, {0, 0, 1201, 917}, {7, 11, 690, 640}, true},
                      StretchCase{"ReductionPartOfSource", {0, 0, 333, 501}, {101, 37, 1100, 900}, {0, 0, 701, 653},
                                  true},
                      StretchCase{"MirroredReduction", {650, 600, 10, 20}, {0, 0, 1201, 917}, {0, 0, 701, 653}, true},
                      StretchCase{"NearestReduction", {1, 2, 555, 444}, {0, 0, 1201, 917}, {0, 0, 701, 653}, false},
                      StretchCase{"Enlargement", {-900, -700, 2400, 1900}, {10, 10, 700, 500}, {0, 0, 701, 653},
                                  true}),
    [](const auto& Info) { return Info.param.Name; });

}  // namespace
