// The bilinear stretch in bands gives the pixels of the plain bilinear stretch, in every
// direction of scaling and with any number of threads.
#include <gtest/gtest.h>

#include "pixel/ImgUtils24.h"
#include "pixel/Parallel.h"
#include "pixel/StretchBands24.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TEST(StretchBands24Test, GivesThePixelsOfThePlainBilinearStretch) {
  struct TCase {
    int SW, SH, W, H;
  };
  const TCase Cases[] = {{7, 5, 61, 43}, {60, 40, 13, 9}, {9, 30, 40, 7}, {1, 6, 20, 20},
                         {8, 1, 3, 17},  {12, 12, 12, 12}, {5, 4, 5, 90}, {33, 21, 1, 4}};
  Parallel::SetBandGrain(64);
  for (int Threads : {1, 0}) {
    Parallel::SetMaxThreads(Threads);
    for (const TCase& C : Cases) {
      SCOPED_TRACE(testing::Message() << C.SW << "x" << C.SH << " -> " << C.W << "x" << C.H << " threads " << Threads);
      // A colour picture and a grey one (whose channels are worked as one).
      auto Colour = TestPicture(C.SW, C.SH, uint32_t(C.SW * 7 + C.H));
      auto Grey = MakeBitmap(C.SW, C.SH, [](int x, int y) {
        const int V = (x * 53 + y * 97 + x * y) % 256;
        return RGB(V, V, V);
      });
      for (TBitmap* Src : {Colour.get(), Grey.get()}) {
        TBitmap Plain, Bands;
        StretchBitmap24(C.W, C.H, uint8_t(TStretchMode::smBilinear), Src, &Plain);
        StretchBilinearBands24(Src, &Bands, C.W, C.H);
        ASSERT_EQ(Bands.Width(), C.W);
        ASSERT_EQ(Bands.Height(), C.H);
        EXPECT_TRUE(SameBitmaps(Plain, Bands));
      }
    }
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
}

}  // namespace
