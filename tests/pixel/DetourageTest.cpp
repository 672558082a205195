// The cut-out engine: floods from the rectangle's borders mark the background white in
// the result mask; the object is what they do not reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel/Detourage.h"
#include "pixel/Mask24.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::BitmapFromPattern;

// The mask as rows of characters: '.' background (255), 'o' object (0), '?' other.
std::vector<std::string> MaskRows(const TBitmap& M) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < M.Height(); ++Y) {
    std::string S;
    for (int X = 0; X < M.Width(); ++X) {
      const uint8_t V = M.ScanLine(Y)[X * 3];
      S += V == 255 ? '.' : V == 0 ? 'o' : '?';
    }
    Rows.push_back(S);
  }
  return Rows;
}

const std::vector<std::pair<char, TColor>> Legend = {
    {'g', 0x808080}, {'r', 0x0000FF}, {'b', 0xFF0000}, {'h', 0x858080}, {'k', 0x000000}};

std::unique_ptr<TBitmap> Blank(const TBitmap& Like) { return gwtest::SolidBitmap(Like.Width(), Like.Height(), 0); }

struct TCase {
  const char* Name;
  std::vector<std::string> Image;
  int Tolerance;
  bool Horizontal, Vertical, Optimised;
  std::vector<std::string> Expected;
};

TEST(CutOut, TableOfPictures) {
  const TCase Cases[] = {
      {"uniform picture, tolerance 0", {"ggggg", "ggggg", "ggggg"}, 0, true, true, false,
       {".....", ".....", "....."}},
      // The first pixel met from the left is the object's: that row's left flood takes the
      // object's colour (column 0), the blue column is reached by no flood.
      {"object touching the left border", {"rbggggg", "rbggggg", "rbggggg"}, 0, true, false, false,
       {".o.....", ".o.....", ".o....."}},
      // Only columns are seeded: the grey band touches only the left and right edges.
      {"vertical only", {"bbbbb", "ggggg", "ggggg", "bbbbb"}, 0, false, true, false,
       {".....", "ooooo", "ooooo", "....."}},
      {"rows see the same band", {"bbbbb", "ggggg", "ggggg", "bbbbb"}, 0, true, false, false,
       {".....", ".....", ".....", "....."}},
      // A one-pixel line of object colour between background areas.
      {"thin line kept", {"ggrgg", "ggrgg", "ggrgg"}, 0, true, false, false,
       {"..o..", "..o..", "..o.."}},
      {"thin line swallowed when optimised", {"ggrgg", "ggrgg", "ggrgg"}, 0, true, false, true,
       {".....", ".....", "....."}},
      // 0x858080 differs from grey by 5 on red.
      {"within tolerance 5", {"ggggg", "gghgg", "ggggg", "grrrg", "ggggg"}, 5, true, true, false,
       {".....", ".....", ".....", ".ooo.", "....."}},
      {"beyond tolerance 4", {"ggggg", "gghgg", "ggggg", "grrrg", "ggggg"}, -4, true, true, false,
       {".....", "..o..", ".....", ".ooo.", "....."}},
      // A closed ring keeps its inside from the floods.
      {"ring keeps its inside", {"ggggggg", "gkkkkkg", "gkgggkg", "gkkkkkg", "ggggggg"}, 0, true, true, false,
       {".......", ".ooooo.", ".ooooo.", ".ooooo.", "......."}},
      // Optimised, the ring touches the background and is swallowed with its inside.
      {"ring swallowed when optimised", {"ggggggg", "gkkkkkg", "gkgggkg", "gkkkkkg", "ggggggg"}, 0, true, true,
       true, {".......", ".......", ".......", ".......", "......."}},
  };
  for (const TCase& C : Cases) {
    auto Img = BitmapFromPattern(C.Image, Legend);
    auto Mask = Blank(*Img);
    auto Result = gwtest::SolidBitmap(Img->Width(), Img->Height(), 0x404040);
    EXPECT_FALSE(CutOutBackground(Img.get(), Mask.get(), C.Tolerance, C.Horizontal, C.Vertical, C.Optimised,
                                  TRect(0, 0, Img->Width(), Img->Height()), Result.get()))
        << C.Name;
    EXPECT_EQ(MaskRows(*Result), C.Expected) << C.Name;
  }
}

TEST(CutOut, ExcludedPixelsAreNeverSeedsNorFilledButStayWhite) {
  // Column 0 is red but excluded: the rows are seeded from the first grey pixel. The
  // excluded red pixel in the middle is not filled (the flood goes round it) and stays
  // white as in the mask.
  auto Img = BitmapFromPattern({"rgggg", "rgrgg", "rgggg"}, Legend);
  auto Mask = BitmapFromPattern({"#....", "#.#..", "#...."}, {{'#', clWhite}, {'.', clBlack}});
  auto Result = Blank(*Img);
  CutOutBackground(Img.get(), Mask.get(), 0, true, false, false, TRect(0, 0, 5, 3), Result.get());
  EXPECT_EQ(MaskRows(*Result), (std::vector<std::string>{".....", ".....", "....."}));
  // Without the exclusion the red pixel in the middle is reached by no flood: the rows'
  // left seeds are red and stop at the grey, the grey floods stop at the red.
  auto Open = Blank(*Img);
  CutOutBackground(Img.get(), Open.get(), 0, true, false, false, TRect(0, 0, 5, 3), Result.get());
  EXPECT_EQ(MaskRows(*Result), (std::vector<std::string>{".....", "..o..", "....."}));
}

TEST(CutOut, WorksOnlyInsideTheRectangle) {
  auto Img = gwtest::SolidBitmap(8, 6, 0x808080);
  auto Mask = BitmapFromPattern({"#.......", "........", "........", "........", "........", ".......#"},
                                {{'#', clWhite}, {'.', clBlack}});
  auto Result = Blank(*Img);
  // Given corner to corner the wrong way round: normalised to (2, 1)-(6, 4).
  CutOutBackground(Img.get(), Mask.get(), 0, true, true, false, TRect(6, 4, 2, 1), Result.get());
  EXPECT_EQ(MaskRows(*Result), (std::vector<std::string>{".ooooooo", "oo....oo", "oo....oo", "oo....oo",
                                                          "oooooooo", "ooooooo."}));
}

TEST(CutOut, RefusedCallsLeaveTheResultUntouched) {
  auto Img = gwtest::SolidBitmap(6, 4, 0x808080);
  auto Mask = Blank(*Img);
  auto Small = gwtest::SolidBitmap(5, 4, 0);
  const struct {
    const char* Name;
    const TBitmap* Mask;
    TRect R;
    bool SmallResult;
  } Cases[] = {
      {"rectangle outside", Mask.get(), TRect(10, 10, 20, 20), false},
      {"empty rectangle", Mask.get(), TRect(2, 2, 2, 4), false},
      {"mask of another size", Small.get(), TRect(0, 0, 6, 4), false},
      {"result of another size", Mask.get(), TRect(0, 0, 6, 4), true},
  };
  for (const auto& C : Cases) {
    auto Result = C.SmallResult ? gwtest::SolidBitmap(5, 4, 0x123456) : gwtest::SolidBitmap(6, 4, 0x123456);
    auto Before = gwtest::Copy(*Result);
    EXPECT_FALSE(CutOutBackground(Img.get(), C.Mask, 0, true, true, false, C.R, Result.get())) << C.Name;
    EXPECT_TRUE(gwtest::SameBitmaps(*Before, *Result)) << C.Name;
  }
  // The mask itself as the result.
  auto Shared = gwtest::SolidBitmap(6, 4, 0x123456);
  auto Before = gwtest::Copy(*Shared);
  EXPECT_FALSE(CutOutBackground(Img.get(), Shared.get(), 0, true, true, false, TRect(0, 0, 6, 4), Shared.get()));
  EXPECT_TRUE(gwtest::SameBitmaps(*Before, *Shared));
}

// A snake corridor of grey, entered only at the top-left corner: corridor rows (grey
// between blue and red end pixels that seed nothing grey) joined by one-pixel passages
// through excluded wall rows, alternately at the right and at the left. Each corridor
// nests the flood two levels deeper.
struct TSnake {
  std::unique_ptr<TBitmap> Image, Mask;
};
TSnake MakeSnake(int Corridors) {
  const int W = 6, H = 2 * Corridors - 1;
  TSnake S;
  S.Image = gwtest::MakeBitmap(W, H, [](int X, int Y) -> TColor {
    if (X == 0 && Y == 0) return 0x808080;
    if (X == 0 || X == W - 1) return (Y % 2) ? 0xFF0000 : 0x0000FF;
    return 0x808080;
  });
  S.Mask = gwtest::MakeBitmap(W, H, [](int X, int Y) -> TColor {
    if (Y % 2 == 0 || X == 0 || X == W - 1) return clBlack;
    const bool RightPassage = (Y / 2) % 2 == 0;
    return X == (RightPassage ? W - 2 : 1) ? clBlack : clWhite;
  });
  return S;
}

TEST(CutOut, DeepFloodStopsAtTheLimitAndSaysSo) {
  const struct {
    int Corridors;
    bool Capped;
  } Cases[] = {{200, false}, {1600, true}};
  for (const auto& C : Cases) {
    TSnake S = MakeSnake(C.Corridors);
    auto Result = Blank(*S.Image);
    const bool Capped = CutOutBackground(S.Image.get(), S.Mask.get(), 0, true, false, false,
                                         TRect(0, 0, S.Image->Width(), S.Image->Height()), Result.get());
    EXPECT_EQ(Capped, C.Capped) << C.Corridors;
    const int Last = S.Image->Height() - 1;
    // The first corridor is always background; the last one only when nothing was cut.
    EXPECT_EQ(Result->ScanLine(0)[2 * 3], 255) << C.Corridors;
    EXPECT_EQ(Result->ScanLine(Last)[2 * 3], C.Capped ? 0 : 255) << C.Corridors;
    if (C.Capped) {
      // Every corridor within reach of the limit is filled, the ones past it are not.
      const int Reached = (CutOutDepthLimit + 1) / 2;
      EXPECT_EQ(Result->ScanLine(2 * (Reached - 1))[2 * 3], 255);
      EXPECT_EQ(Result->ScanLine(2 * (Reached + 1))[2 * 3], 0);
    }
  }
}

TEST(CutOut, EdgeTreatmentsGrowTheBackground) {
  // A black square on white: every treatment but "none" eats into the black from the
  // white side and leaves the far inside black.
  for (int Effect = 0; Effect <= 4; ++Effect) {
    auto M = gwtest::MakeBitmap(40, 40, [](int X, int Y) -> TColor {
      return X >= 10 && X < 30 && Y >= 10 && Y < 30 ? clBlack : clWhite;
    });
    auto Before = gwtest::Copy(*M);
    TreatMaskEdges(M.get(), Effect);
    if (Effect == 0) {
      EXPECT_TRUE(gwtest::SameBitmaps(*Before, *M));
      continue;
    }
    EXPECT_EQ(M->ScanLine(20)[20 * 3], 0) << Effect;
    EXPECT_EQ(M->ScanLine(2)[2 * 3], 255) << Effect;
    // The square's first column is no longer plain black.
    EXPECT_GT(M->ScanLine(20)[10 * 3], 0) << Effect;
  }
}

}  // namespace
