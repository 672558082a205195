// The blur of a grey picture held one byte a pixel gives each pixel the value the blur of
// the same picture made 24-bit gives each of its channels: flat pictures with shapes (whose
// flat parts are left as they are), noisy ones, lines of one pixel, every radius the
// program uses, on one thread and on many.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/PlaneBlur.h"
#include "platform/Graphics.h"

namespace {

struct TPictureCase {
  const char* Name;
  int Width, Height;
  int (*Value)(int x, int y);
};

int Disc(int x, int y) { return (x - 30) * (x - 30) + (y - 22) * (y - 22) < 300 ? 0 : 255; }
int Noise(int x, int y) { return int((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 7) & 255; }
int Bands(int x, int y) { return (x / 7 + y / 5) % 3 == 0 ? 40 : (x > 50 ? 255 : 128); }
int Ramp(int x, int) { return x * 4 % 256; }

class PlaneBlurTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Parallel::SetMaxThreads(GetParam());
    Parallel::SetBandGrain(64);
  }
  void TearDown() override {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
};

TEST_P(PlaneBlurTest, GivesTheValuesOfTheBlurOfTheGreyPicture) {
  const TPictureCase Cases[] = {
      {"disc", 61, 47, Disc}, {"noise", 53, 41, Noise}, {"bands", 70, 33, Bands},
      {"ramp", 64, 9, Ramp},  {"one row", 40, 1, Ramp}, {"one column", 1, 30, Noise},
  };
  for (const TPictureCase& C : Cases)
    for (int Radius : {1, 3, 9, 12}) {
      TBitmap B(C.Width, C.Height, TPixelFormat::pf24bit);
      // A stride wider than the row, so that rows are found by it.
      const int Stride = C.Width + 5;
      std::vector<uint8_t> Plane(size_t(Stride) * size_t(C.Height), 77);
      for (int y = 0; y < C.Height; ++y)
        for (int x = 0; x < C.Width; ++x) {
          const uint8_t V = uint8_t(C.Value(x, y));
          RGBRow(&B, y)[x] = {V, V, V};
          Plane[size_t(y) * size_t(Stride) + size_t(x)] = V;
        }
      GaussianBlur(&B, Radius, TRect(0, 0, C.Width, C.Height));
      GaussianBlurPlane(Plane.data(), C.Width, C.Height, Stride, Radius);
      int Changed = 0;
      for (int y = 0; y < C.Height; ++y) {
        for (int x = 0; x < C.Width; ++x) {
          const uint8_t Want = RGBRow(&B, y)[x].Blue;
          ASSERT_EQ(int(Plane[size_t(y) * size_t(Stride) + size_t(x)]), int(Want))
              << C.Name << " radius " << Radius << " at " << x << "," << y;
          Changed += Want != uint8_t(C.Value(x, y));
        }
        // The bytes past the row are not the plane's.
        for (int x = C.Width; x < Stride; ++x) ASSERT_EQ(Plane[size_t(y) * size_t(Stride) + size_t(x)], 77);
      }
      if (C.Width > 1 && C.Height > 1) {
        EXPECT_GT(Changed, 0) << C.Name << " radius " << Radius;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, PlaneBlurTest, ::testing::Values(1, 4));

}  // namespace
