// The scaled texture gives each layer pixel what the pixel-by-pixel relief gives it: the
// texture's pixel under it (its grey, toward white or black by the strength), for colour
// textures, every strength step, scales below and above one, and work rectangles inside
// the layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "ReferenceForms.h"

namespace {

using gwtest::PlainTexturePixel;

std::unique_ptr<TBitmap> Noise(int W, int H, uint32_t Seed) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  uint32_t S = Seed;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      S = S * 1664525u + 1013904223u;
      RGBRow(B.get(), y)[x] = {uint8_t(S >> 24), uint8_t(S >> 16), uint8_t(S >> 8)};
    }
  return B;
}

// The relief one pixel at a time, as the texture was first written.
void ReferenceTexture(const TBitmap* Texture, TBitmap* Dest, double Scale, TRect Rect, int Strength) {
  const int St = std::min(Strength, 100);
  for (int j = 0; j < Rect.Height(); ++j) {
    const TRGB* T = RGBRow(Texture, int(Round64(j / Scale) % Texture->Height()));
    TRGB* D = RGBRow(Dest, Rect.Top + j) + Rect.Left;
    for (int i = 0; i < Rect.Width(); ++i) PlainTexturePixel(D[i], T[Round64(i / Scale) % Texture->Width()], St);
  }
}

TEST(TextureScaledTest, GivesThePixelByPixelRelief) {
  Parallel::SetBandGrain(100);
  const auto Texture = Noise(13, 11, 3);
  const auto Original = Noise(57, 43, 9);
  int Changed = 0;
  for (double Scale : {0.3, 1.0, 1.7, 3.0})
    for (int Strength : {10, 35, 50, 100, 140})
      for (const TRect& R : {TRect(0, 0, 57, 43), TRect(5, 4, 50, 40)}) {
        auto Got = Noise(57, 43, 9);
        auto Want = Noise(57, 43, 9);
        ApplyTextureScaled24(Texture.get(), Got.get(), Scale, R, Strength);
        ReferenceTexture(Texture.get(), Want.get(), Scale, R, Strength);
        for (int y = 0; y < 43; ++y)
          for (int x = 0; x < 57; ++x) {
            const TRGB A = RGBRow(Got.get(), y)[x], B = RGBRow(Want.get(), y)[x];
            ASSERT_TRUE(A == B) << "scale " << Scale << " strength " << Strength << " at " << x << "," << y;
            Changed += !(A == RGBRow(Original.get(), y)[x]) ? 1 : 0;
          }
      }
  Parallel::SetBandGrain(0);
  EXPECT_GT(Changed, 1000);
}

}  // namespace
