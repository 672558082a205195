// The composition of a layered image splits its rows into bands composed on several
// threads; whatever the number of threads, the bytes must be those of one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BlendData24.h"
#include "pixel/Parallel.h"
#include "pixel/TransformData.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// Holds the thread limit for one scope. The limit is set through static calls, so the destructor
// has to lift it even when a failed ASSERT leaves the test early. It resets the limit rather than
// restoring an earlier one, so two of these must not be nested.
struct ThreadLimit {
  explicit ThreadLimit(int N) { Parallel::SetMaxThreads(N); }
  ~ThreadLimit() { Parallel::ResetMaxThreads(); }
};

// A grey mask with a soft diagonal edge: opaque, weighed and transparent pixels.
std::unique_ptr<TBitmap> SoftMask(int W, int H) {
  return MakeBitmap(W, H, [W, H](int X, int Y) {
    // Black is opaque and white transparent. Multiplying before dividing keeps the precision. For
    // a 100 x 100 mask, (0, 0) gives -200, clamped to 0; (25, 25) gives 127 * 2 - 200 = 54; (50,
    // 50) gives 310, clamped to 255. At 613 x 1031 the largest product is about 322 million, which
    // still fits an int.
    const int V = std::clamp((X * H + Y * W) * 255 / (W * H) * 2 - 200, 0, 255);
    return RGB(V, V, V);
  });
}

// Image size of every document below: odd, with a last band shorter than the others.
constexpr int W = 613, H = 1031;

using TBuild = std::function<void(TMyImageLayered&)>;

struct ComposeCase {
  std::string Name;
  TBuild Build;
};

void Background(TMyImageLayered& D) {
  auto B = TestPicture(W, H, 3);
  D.AddBackground(B.get(), nullptr, QStringLiteral("bkg"));
}

// Returns the layer's index so that a case can go on to set its shadow or transformation. The
// blend mode is set on the item afterwards because AddLayer takes none.
int AddPicture(TMyImageLayered& D, int LW, int LH, TPoint Pos, int Opacity, int Mode, bool Masked, uint32_t Seed) {
  auto P = TestPicture(LW, LH, Seed);
  auto M = SoftMask(LW, LH);
  const int I = D.AddLayer(P.get(), Masked ? M.get() : nullptr, Pos, static_cast<uint8_t>(Opacity),
                           QStringLiteral("layer"));
  D.Layers()->GetItem(I)->BlendMode = Mode;
  return I;
}

// The tests pick cases by index: the parameterised one runs through them all, while the two at the
// end name 0 and 1. Keep the order when adding a case.
const std::vector<ComposeCase>& Cases() {
  static const std::vector<ComposeCase> C = {
      {"ModesMasksOpacities",
       [](TMyImageLayered& D) {
         Background(D);
         // Several layers overhang the image, so their rows don't start or end with its own: this
         // one begins 37 columns left of it, and the last one covers rows -30 to 1069 of an image
         // 1031 high.
         AddPicture(D, 401, 777, {-37, 55}, 100, static_cast<int>(TBlendMode::bmNormal), true, 5);
         AddPicture(D, 300, 900, {250, -20}, 60, static_cast<int>(TBlendMode::bmEcran), false, 6);
         AddPicture(D, 613, 1031, {0, 0}, 45, static_cast<int>(TBlendMode::bmIncrustation), true, 7);
         AddPicture(D, 211, 333, {380, 690}, 100, static_cast<int>(TBlendMode::bmCouleur), true, 8);
         AddPicture(D, 500, 500, {90, 400}, 73, static_cast<int>(TBlendMode::bmGHLight), false, 9);
         AddPicture(D, 257, 1100, {10, -30}, 88, static_cast<int>(TBlendMode::bmDivide), true, 10);
       }},
      {"ShadowsAdjustColourAndTransformation",
       [](TMyImageLayered& D) {
         Background(D);
         const int S = AddPicture(D, 301, 455, {40, 130}, 90, static_cast<int>(TBlendMode::bmNormal), true, 11);
         TLayerShadowInfos& I = D.Layers()->GetItem(S)->ShadowInfos;
         I.DrawShadow = true;
         I.Blur = 13;
         // A blurred shadow mixes neighbouring rows and this one is also shifted up by 17, so a
         // band needs layer rows from beyond its own edges.
         I.DX = 9;
         I.DY = -17;
         I.Opacity = 70;
         const int N = AddPicture(D, 180, 260, {330, 610}, 100, static_cast<int>(TBlendMode::bmProduit), false, 12);
         D.Layers()->GetItem(N)->ShadowInfos.DrawShadow = true;  // unmasked: a hard block
         TAdjustLayerInfos A;
         A.Luminosity = 20;
         A.Contrast = -15;
         A.Saturation = 30;
         A.Hue = 40;
         A.Gamma = 1.4;
         D.AddLayerAdjust(A, 80, QStringLiteral("adjust"));
         const int T = AddPicture(D, 240, 170, {150, 300}, 85, static_cast<int>(TBlendMode::bmDifference), true, 13);
         TLayerItem* L = D.Layers()->GetItem(T);
         auto* Tr = new TAffineTransformation;
         Tr->SetSrcRect({0, 0, 240, 170});
         // The centre of the 240 x 170 pixel grid: (240 - 1) / 2 = 119.5 and (170 - 1) / 2 = 84.5.
         Tr->Rotate(119.5, 84.5, 33);
         L->SetTransformation(Tr);
         const int K = D.AddLayerColor(RGB(200, 40, 90), 35, false, QStringLiteral("tint"));
         D.Layers()->GetItem(K)->BlendMode = static_cast<int>(TBlendMode::bmSLight);
         D.AddLayerColor(RGB(10, 200, 90), 25, true, QStringLiteral("invert"));
       }},
      {"TransparentBackground",
       [](TMyImageLayered& D) {
         Background(D);
         // At half opacity the background lets BackColor take part in the result.
         D.Layers()->GetItem(0)->Opacity = 50;
         D.BackColor = RGB(12, 34, 56);
         AddPicture(D, 613, 600, {0, 300}, 66, static_cast<int>(TBlendMode::bmGExtract), true, 14);
         AddPicture(D, 100, 1031, {500, 0}, 100, static_cast<int>(TBlendMode::bmMaximum), false, 15);
       }},
  };
  return C;
}

class LayerComposeBands : public ::testing::TestWithParam<size_t> {};

// Builds a new document for every call, so nothing computed under one thread count can be reused
// under the other. The limit is declared first and so covers building, merging and the destruction
// of the document.
std::unique_ptr<TBitmap> Compose(const TBuild& Build, int Threads, TRect Clip, int DX = 0, int DY = 0) {
  ThreadLimit Limit(Threads);
  TMyImageLayered D;
  Build(D);
  auto Target = SolidBitmap(W, H, clWhite);
  D.MergeInto(Target.get(), DX, DY, Clip, false);
  return Target;
}

TEST_P(LayerComposeBands, EightThreadsGiveTheBytesOfOne) {
  const ComposeCase& C = Cases()[GetParam()];
  const struct {
    TRect Clip;
    int DX, DY;
  } Areas[] = {{NoClipRect, 0, 0}, {{17, 101, 590, 1003}, 0, 0}, {NoClipRect, -23, 41}};
  for (const auto& A : Areas) {
    auto One = Compose(C.Build, 1, A.Clip, A.DX, A.DY);
    auto Eight = Compose(C.Build, 8, A.Clip, A.DX, A.DY);
    // The composition really changed the target (a white target would compare equal too).
    EXPECT_NE(BitmapDigest(*One), BitmapDigest(*SolidBitmap(W, H, clWhite))) << C.Name;
    ASSERT_EQ(One->Height(), Eight->Height());
    // Comparing row by row names the first row that differs, and the length of W * 3 bytes leaves
    // any padding at the row's end out of it.
    for (int Y = 0; Y < One->Height(); ++Y)
      ASSERT_EQ(0, std::memcmp(One->ScanLine(Y), Eight->ScanLine(Y), size_t(W) * 3))
          << C.Name << ": row " << Y << " clip " << A.Clip.Left << "," << A.Clip.Top;
  }
}

// The end of the range is excluded, so this runs cases 0, 1 and 2; a fourth case needs a 4 here.
INSTANTIATE_TEST_SUITE_P(Layers, LayerComposeBands, ::testing::Range<size_t>(0, 3),
                         [](const auto& Info) { return Cases()[Info.param].Name; });

// The bands run on several threads, and the target's change is reported once, from the
// calling thread, after every band is done.
TEST(LayerComposeBands, ReportsTheChangeOnceFromTheCallingThread) {
  ThreadLimit Limit(8);
  TMyImageLayered D;
  Cases()[0].Build(D);
  auto Target = SolidBitmap(W, H, clWhite);
  // One entry per notification: the size gives the count, the entry the thread it came from.
  std::vector<std::thread::id> Calls;
  Target->OnChange = [&](TBitmap*) { Calls.push_back(std::this_thread::get_id()); };
  D.MergeInto(Target.get(), 0, 0, NoClipRect, false);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0], std::this_thread::get_id());
  // The merge must leave the caller's handler installed.
  EXPECT_TRUE(static_cast<bool>(Target->OnChange));
}

// The composite of the view (MergeLayersForPreview) matches a one-thread one too, and a
// tiny clip (the colour picker's one pixel) still gives the pixel of the full composite.
TEST(LayerComposeBands, PreviewAndOnePixelAgree) {
  TMyImageLayered One, Eight;
  Cases()[1].Build(One);
  Cases()[1].Build(Eight);
  {
    // The inner blocks end each limit before the next one is set.
    ThreadLimit L(1);
    One.MergeLayersForPreview(false);
  }
  {
    ThreadLimit L(8);
    Eight.MergeLayersForPreview(false);
  }
  EXPECT_EQ(BitmapDigest(*One.Bitmap()), BitmapDigest(*Eight.Bitmap()));
  ThreadLimit L(8);
  // Both extreme corners and two points inside layers. The expected pixel comes from the
  // one-thread composite, while GetColor runs with eight.
  for (const TPoint P : {TPoint{0, 0}, TPoint{333, 700}, TPoint{W - 1, H - 1}, TPoint{200, 250}})
    EXPECT_EQ(Eight.GetColor(P.X, P.Y, true), PixelAt(*One.Bitmap(), P.X, P.Y)) << P.X << "," << P.Y;
}

}  // namespace
