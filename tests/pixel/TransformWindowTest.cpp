// Mapping through a transformation into a window of the target plane: the window holds
// the very pixels the same part of a drawing of the whole plane holds, for each kind of
// mapping and sampler, and the rows shared among threads give the bytes of one thread.
#include <gtest/gtest.h>

#include <functional>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/TransformFunc.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

struct TCase {
  const char* Name;
  std::function<std::unique_ptr<TTransformation>()> Make;
  TAntialiasMode Mode;
};

std::unique_ptr<TTransformation> Quad(bool Invert) {
  auto T = std::make_unique<TProjectiveTransformation>();
  T->SetP0(TPoint{12, 5});
  T->SetP1(TPoint{70, 9});
  T->SetP2(TPoint{78, 58});
  T->SetP3(TPoint{3, 50});
  T->SetFlagInvert(Invert);
  T->SetSrcRect(Invert ? T->GetBounds() : TRect{0, 0, 60, 45});
  return T;
}

const TCase Cases[] = {
    {"turn", [] {
       auto T = std::make_unique<TAffineTransformation>();
       T->SetSrcRect(TRect{0, 0, 60, 45});
       T->Rotate(30, 22, 25);
       T->GoToOrigin();
       return std::unique_ptr<TTransformation>(std::move(T));
     }, TAntialiasMode::amBicubic},
    {"projective", [] { return Quad(false); }, TAntialiasMode::amBilinear},
    {"straightened", [] { return Quad(true); }, TAntialiasMode::amBicubic},
    {"shift", [] {
       auto T = std::make_unique<TAffineTransformation>();
       T->SetSrcRect(TRect{0, 0, 60, 45});
       T->Translate(7, 4);
       return std::unique_ptr<TTransformation>(std::move(T));
     }, TAntialiasMode::amNearest},
};

TEST(TransformWindow, AWindowHoldsThatPartOfTheWholePlane) {
  auto Src = TestPicture(60, 45, 7);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Whole = SolidBitmap(90, 70, clWhite);
    TransformBitmap(Src.get(), Whole.get(), C.Make().get(), C.Mode, clWhite);
    const TRect Win{9, 6, 9 + 50, 6 + 40};
    auto Part = SolidBitmap(Win.Width(), Win.Height(), clWhite);
    TransformBitmapAt(Src.get(), Part.get(), TPoint{Win.Left, Win.Top}, C.Make().get(), C.Mode, clWhite);
    for (int y = 0; y < Win.Height(); ++y)
      for (int x = 0; x < Win.Width(); ++x)
        ASSERT_EQ(PixelAt(*Part, x, y), PixelAt(*Whole, x + Win.Left, y + Win.Top)) << x << "," << y;
  }
}

TEST(TransformWindow, BandsOfRowsGiveTheBytesOfOneThread) {
  auto Src = TestPicture(60, 45, 7);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TBitmap> Out[2];
    for (int Threads : {1, 0}) {
      Parallel::SetMaxThreads(Threads);
      Parallel::SetBandGrain(1);
      Out[Threads == 0] = SolidBitmap(90, 70, clRed);
      TransformBitmap(Src.get(), Out[Threads == 0].get(), C.Make().get(), C.Mode, clWhite);
    }
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
    EXPECT_TRUE(SameBitmaps(*Out[0], *Out[1]));
  }
}

// The pixels read straight from the source's rows inside it are the sampler's, edges and
// all: every pixel against the sampler asked point by point.
TEST(TransformWindow, EveryPixelIsTheSamplersOwn) {
  auto Src = TestPicture(60, 45, 7);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const TAntialiasMode Mode : {TAntialiasMode::amBicubic, TAntialiasMode::amBilinear, TAntialiasMode::amMitchell}) {
      auto T = C.Make();
      if (T->TanslateOnly()) continue;
      auto Out = SolidBitmap(90, 70, clRed);
      TransformBitmap(Src.get(), Out.get(), T.get(), Mode, clWhite);
      TScanLinesManagerEx Man(Src.get(), NoClipRect);
      SetSamplerBackground(Man, clWhite);
      Man.SetAntialiasMode(Mode);
      T->Prepare();
      TRect B = T->GetBounds();
      for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) {
          double SX, SY;
          T->Reverse(x, y, SX, SY);
          const bool In = x >= B.Left && x < B.Right && y >= B.Top && y < B.Bottom && Man.PtInLimits(SX, SY);
          const TColor Want = In ? TRGBToColor(Man.GetPixel_A(SX, SY)) : clRed;
          ASSERT_EQ(PixelAt(*Out, x, y), Want) << x << "," << y << " mode " << int(Mode);
        }
    }
  }
}

}  // namespace
