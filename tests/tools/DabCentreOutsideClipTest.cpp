// A dab whose centre lies outside the clip rectangle (the selection's bounds) leaves the
// bitmap and its mask alone, even where its square reaches into the rectangle; the same
// dab centred just inside paints there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "tools/FiltresOutils24.h"

using namespace gwtest;

namespace {

struct TCentredDab {
  std::string Name;
  // Paints a dab of radius 6 centred on (X, Y) of Dest (and Mask where the kind has one).
  std::function<void(TBitmap* Dest, TBitmap* Mask, int X, int Y, const TRect& Clip)> Run;
};

std::vector<TCentredDab> CentredDabs() {
  static std::shared_ptr<TBitmap> Source = TestPicture(40, 40, 11);
  static std::shared_ptr<TBitmap> Pattern = TestPicture(7, 5, 12);
  std::vector<TCentredDab> Kinds = {
      {"drop", [](TBitmap* D, TBitmap*, int X, int Y, const TRect& C) { DropDab(D, X, Y, 6, 100, C); }},
      {"smudge", [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) { SmudgeDab(D, M, X, Y, 6, 100, 1, 1, C); }},
      {"clone", [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         CloneStampDab(Source.get(), nullptr, D, M, X, Y, 6, 3, 2, 100, C, false, false);
       }},
      {"precise clone", [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         CloneStampDab(Source.get(), nullptr, D, M, X, Y, 6, 3, 2, 100, C, true, false);
       }},
      {"pattern", [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) {
         CloneStamp2Dab(Pattern.get(), nullptr, D, M, X, Y, 6, 100, C, true, false);
       }},
      {"airbrush", [](TBitmap* D, TBitmap* M, int X, int Y, const TRect& C) { AirbrushDab(D, M, X, Y, 6, 100, clRed, 0, C); }},
      {"deform", [](TBitmap* D, TBitmap*, int X, int Y, const TRect& C) { DeformDab(D, X, Y, 6, 100, 0, C); }},
  };
  for (int Mode = 0; Mode <= 12; ++Mode)
    Kinds.push_back({"retouch " + std::to_string(Mode), [Mode](TBitmap* D, TBitmap*, int X, int Y, const TRect& C) {
                       RetouchDab(D, Source.get(), X, Y, 6, 100, Mode, C);
                     }});
  for (int Mode = 0; Mode <= 11; ++Mode)
    Kinds.push_back({"artistic " + std::to_string(Mode), [Mode](TBitmap* D, TBitmap*, int X, int Y, const TRect& C) {
                       ArtDab(D, Source.get(), X, Y, 6, 100, Mode, C, clNavy, clYellow);
                     }});
  return Kinds;
}

// A picture that every kind changes: red-dominant blocks (for the red-eye correction)
// with sharp edges (for the blurs, the smudge and the eraser).
std::unique_ptr<TBitmap> Picture() {
  return MakeBitmap(40, 40, [](int x, int y) {
    return ((x / 3 + y / 2) % 2) ? RGB(220, 40 + 3 * x, 30 + 2 * y) : RGB(20 + 4 * y, 200, 90 + x);
  });
}

class DabCentreOutsideClipTest : public ::testing::TestWithParam<TCentredDab> {
 protected:
  void SetUp() override {
    ResetDabState();
    Rng::RandSeed = 4321;
  }
};

TEST_P(DabCentreOutsideClipTest, ChangesNothingOnTheBitmapOrItsMask) {
  const TCentredDab& K = GetParam();
  const TRect Clip{10, 10, 30, 30};
  // Centres one pixel beyond each edge of the clip rectangle: the square reaches 5 pixels
  // into it.
  for (const TPoint P : {TPoint{9, 20}, TPoint{30, 20}, TPoint{20, 9}, TPoint{20, 30}, TPoint{9, 9}}) {
    SCOPED_TRACE(std::to_string(P.X) + "," + std::to_string(P.Y));
    auto D = Picture();
    auto M = SolidBitmap(40, 40, RGB(128, 128, 128));
    const auto DB = Copy(*D), MB = Copy(*M);
    for (int i = 0; i < 3; ++i) K.Run(D.get(), M.get(), P.X, P.Y, Clip);
    EXPECT_TRUE(SameBitmaps(*DB, *D));
    EXPECT_TRUE(SameBitmaps(*MB, *M));
  }
}

TEST_P(DabCentreOutsideClipTest, CentredJustInsideItPaintsWithinIt) {
  const TCentredDab& K = GetParam();
  const TRect Clip{10, 10, 30, 30};
  auto D = Picture();
  auto M = SolidBitmap(40, 40, RGB(128, 128, 128));
  const auto DB = Copy(*D), MB = Copy(*M);
  for (int i = 0; i < 3; ++i) K.Run(D.get(), M.get(), 10, 20, Clip);
  EXPECT_FALSE(SameBitmaps(*DB, *D) && SameBitmaps(*MB, *M));
  EXPECT_TRUE(SameOutside(*DB, *D, Clip));
  EXPECT_TRUE(SameOutside(*MB, *M, Clip));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DabCentreOutsideClipTest, ::testing::ValuesIn(CentredDabs()),
                         [](const ::testing::TestParamInfo<TCentredDab>& I) {
                           std::string N = I.param.Name;
                           for (char& C : N)
                             if (C == ' ') C = '_';
                           return N;
                         });

}  // namespace
