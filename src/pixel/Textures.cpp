/*
 * Computes small bitmaps pixel by pixel from formulas and lays textures on a picture through the
 * shared 24-bit point and tile routines. The patterns depend only on position, with no stored
 * state. The marks and the red ground must keep the colours that the laying functions expect.
 */
#include "pixel/Textures.h"

#include <cmath>

#include "pixel/BmpData24.h"

namespace {

constexpr TRGB Ground{128, 128, 128};
constexpr TRGB Dark{0, 0, 0};
constexpr TRGB Light{255, 255, 255};
// Stored blue first, so this is the same colour as the RGB(255, 0, 0) that ApplyTiledTexture
// leaves out.
constexpr TRGB Red{0, 0, 255};
constexpr TRGB Line{60, 60, 60};

// A fixed hash of a position, so that the "random" marks never change.
uint32_t Hash(int X, int Y, uint32_t Seed) {
  // Unsigned arithmetic wraps on overflow, which the mixing relies on; the shifts then fold high
  // bits into the low ones that the callers' remainders depend on.
  uint32_t H = uint32_t(X) * 374761393u + uint32_t(Y) * 668265263u + Seed * 2246822519u;
  H = (H ^ (H >> 13)) * 1274126177u;
  return H ^ (H >> 16);
}

template <typename F>
std::unique_ptr<TBitmap> Draw(int W, int H, F Pixel) {
  auto B = std::make_unique<TBitmap>(W, H);
  for (int y = 0; y < H; ++y) {
    TRGB* Row = RGBRow(B.get(), y);
    for (int x = 0; x < W; ++x) Row[x] = Pixel(x, y);
  }
  return B;
}

}  // namespace

std::unique_ptr<TBitmap> BuiltinTexture(int Number) {
  switch (Number) {
    case 1:  // sandstone grain: scattered dark and light grains
      return Draw(64, 64, [](int x, int y) {
        const uint32_t H = Hash(x, y, 1) % 100;
        // Remainders 0 to 8 are dark and 91 to 99 light, nine in a hundred each, so the grain is
        // balanced around the ground.
        return H < 9 ? Dark : H > 90 ? Light : Ground;
      });
    case 2:  // zebra skin: wavy stripes, a dark edge and a light edge
      return Draw(96, 96, [](int x, int y) {
        // Adding 96 keeps the argument of fmod positive. One sine period in the height and four
        // stripes of 24 in the width make the edges join when repeated. At y = 0 the dark edge is
        // at x = 0 and 1; at y = 24 it is at 16 and 17.
        const double P = std::fmod(x + 8 * std::sin(y * 2 * M_PI / 96) + 96, 24.0);
        return P < 2 ? Dark : P >= 10 && P < 12 ? Light : Ground;
      });
    case 3:  // crackle: an irregular network of cells
      return Draw(64, 64, [](int x, int y) {
        const int CX = x / 16, CY = y / 16;
        // Each 16-pixel cell shifts its lines by -2 to 2. With OX = 2 the dark line of the first
        // cell falls at x = 14 instead of 0.
        const int OX = int(Hash(CX, CY, 3) % 5) - 2, OY = int(Hash(CY, CX, 4) % 5) - 2;
        const int LX = (x + OX + 64) % 16, LY = (y + OY + 64) % 16;
        return LX == 0 || LY == 0 ? Dark : LX == 1 || LY == 1 ? Light : Ground;
      });
    case 4:  // zigzag
      return Draw(32, 32, [](int x, int y) {
        // The dark line is at y = 8 for x = 0 and climbs to y = 0 at x = 8, then descends again.
        const int Z = (y + std::abs((x % 16) - 8)) % 16;
        return Z == 0 ? Dark : Z == 1 ? Light : Ground;
      });
    case 5:  // fine mesh, tiled
      return Draw(4, 4, [](int x, int y) { return x == 0 || y == 0 ? Line : Red; });
    case 6:  // large mesh, tiled
      return Draw(12, 12, [](int x, int y) { return x < 2 || y < 2 ? Line : Red; });
    case 7:  // grid
      return Draw(16, 16, [](int x, int y) { return x == 0 || y == 0 ? Dark : x == 1 || y == 1 ? Light : Ground; });
    case 8:  // canvas weave: alternating threads
      return Draw(8, 8, [](int x, int y) {
        const bool Across = ((x / 4) + (y / 4)) % 2 == 0;
        // Blocks of four pixels alternate: a thread running across is shaded by y, one running
        // down by x.
        const int P = Across ? y % 4 : x % 4;
        return P == 0 ? Dark : P == 3 ? Light : Ground;
      });
    default:
      return nullptr;
  }
}

void ApplyReliefTexture(const TBitmap* Texture, TBitmap* Bitmap, int Strength, const TRect& Rect) {
  ApplyTexturePoints24(Texture, Bitmap, Rect, Strength);
}

void ApplyTiledTexture(const TBitmap* Texture, TBitmap* Bitmap, int Opacity, const TRect& Rect) {
  // Tiling starts at 0, 0 and not at Rect's corner, so neighbouring rectangles continue one
  // pattern.
  TileRect24Transparent(Texture, Bitmap, 0, 0, Rect, Opacity, RGB(255, 0, 0), 7);
}

void DarkenCheckerboard(TBitmap* Bitmap, const TRect& Rect) {
  TBitmap Pattern(2, 2);
  RGBRow(&Pattern, 0)[0] = Dark;
  RGBRow(&Pattern, 0)[1] = Light;
  RGBRow(&Pattern, 1)[0] = Light;
  RGBRow(&Pattern, 1)[1] = Dark;
  // White is the colour left out, so only pixels with x + y even are darkened.
  TileRect24Transparent(&Pattern, Bitmap, 0, 0, Rect, 55, clWhite, 7);
}
