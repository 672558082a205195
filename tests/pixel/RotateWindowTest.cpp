// A part of a turned picture drawn alone: the whole window gives the very bytes of the
// whole turn; a smaller one the same part of it, each channel within one (the rows are
// stepped from the window's own edge), for each sampler; the threads share its rows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/Rotation24.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TEST(RotateWindow, IsThatPartOfTheWholeTurn) {
  auto Src = TestPicture(83, 61, 5);
  const TAntialiasMode Modes[] = {TAntialiasMode::amNearest, TAntialiasMode::amBilinear, TAntialiasMode::amBicubic,
                                  TAntialiasMode::amLagrange};
  for (double Angle : {2.0, -7.5, 33.0, 90.0}) {
    for (TAntialiasMode Mode : Modes) {
      SCOPED_TRACE(Angle);
      SCOPED_TRACE(int(Mode));
      TBitmap Whole;
      RotateBitmapTo(Src.get(), &Whole, Angle, false, clWhite, Mode);
      TBitmap Same;
      RotateBitmapWindow(Src.get(), &Same, Angle, TRect{0, 0, 83, 61}, clWhite, Mode);
      EXPECT_TRUE(SameBitmaps(Whole, Same));
      const TRect Win{9, 4, 70, 55};
      TBitmap Part;
      RotateBitmapWindow(Src.get(), &Part, Angle, Win, clWhite, Mode);
      ASSERT_EQ(Part.Width(), Win.Width());
      ASSERT_EQ(Part.Height(), Win.Height());
      for (int y = 0; y < Win.Height(); ++y)
        for (int x = 0; x < Win.Width(); ++x) {
          const TColor A = PixelAt(Part, x, y), B = PixelAt(Whole, x + Win.Left, y + Win.Top);
          for (int Shift : {0, 8, 16})
            ASSERT_LE(std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)), 1) << x << "," << y;
        }
    }
  }
}

TEST(RotateWindow, BandsOfRowsGiveTheBytesOfOneThread) {
  auto Src = TestPicture(83, 61, 5);
  TBitmap Out[2];
  for (int Threads : {1, 0}) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1);
    RotateBitmapWindow(Src.get(), &Out[Threads == 0], 12, TRect{5, 3, 77, 58}, clWhite, TAntialiasMode::amBicubic);
  }
  Parallel::ResetMaxThreads();
  Parallel::SetBandGrain(0);
  EXPECT_TRUE(SameBitmaps(Out[0], Out[1]));
}

}  // namespace
