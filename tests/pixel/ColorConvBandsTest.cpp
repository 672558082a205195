// The colour conversion routines split their rows into bands on the cores: one thread and
// eight give the same bytes, over the whole picture and inside a rectangle that splits
// unevenly, and nothing outside the rectangle changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pixel/Filtres24.h"
#include "pixel/Parallel.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::SameBitmaps;
using gwtest::SameOutside;

struct Bands {
  explicit Bands(int Threads) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1);
  }
  ~Bands() {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
};

struct ConversionCase {
  std::string Name;
  std::function<void(TBitmap*, TRect)> Run;
};

std::vector<ConversionCase> Conversions() {
  std::vector<ConversionCase> L;
  for (int Mode = 0; Mode <= 4; ++Mode)
    L.push_back({"SwapRGB " + std::to_string(Mode), [Mode](TBitmap* B, TRect R) { SwapRGB(B, Mode, R); }});
  for (int Mode = 0; Mode <= 8; ++Mode)
    L.push_back({"Grey " + std::to_string(Mode), [Mode](TBitmap* B, TRect R) { GrayScaleMode(B, Mode, R); }});
  L.push_back({"Duotone", [](TBitmap* B, TRect R) { Duotone(B, 100, clNavy, clYellow, R); }});
  L.push_back({"Posterize", [](TBitmap* B, TRect R) { Posterize(B, 40, R); }});
  L.push_back({"MixColor away", [](TBitmap* B, TRect R) { MixColor(B, clTeal, -35, R); }});
  L.push_back({"ReplaceColor", [](TBitmap* B, TRect R) { ReplaceColor(B, RGB(120, 120, 120), clRed, 60, R); }});
  L.push_back({"Desaturate", [](TBitmap* B, TRect R) { PartialDesaturate(B, clBlue, -1.2f, 3.1f, false, R); }});
  L.push_back({"Saturate far", [](TBitmap* B, TRect R) { PartialDesaturate(B, clRed, 1.5f, 8.0f, true, R); }});
  return L;
}

TEST(ColorConvBands, OneThreadAndEightGiveTheSameBytes) {
  const auto Picture = gwtest::TestPicture(61, 47, 11);
  const TRect Whole(0, 0, 61, 47), Part(5, 3, 50, 44);
  for (const ConversionCase& C : Conversions()) {
    SCOPED_TRACE(C.Name);
    for (const TRect& R : {Whole, Part}) {
      auto One = gwtest::Copy(*Picture), Eight = gwtest::Copy(*Picture);
      {
        Bands B(1);
        C.Run(One.get(), R);
      }
      {
        Bands B(8);
        C.Run(Eight.get(), R);
      }
      EXPECT_TRUE(SameBitmaps(*One, *Eight));
      EXPECT_TRUE(SameOutside(*Picture, *Eight, R));
      EXPECT_FALSE(SameBitmaps(*Picture, *Eight)) << "the case must change the picture";
    }
  }
}

}  // namespace
