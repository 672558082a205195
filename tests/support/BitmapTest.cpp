/*
 * Builds small bitmaps for tests and compares or summarises them. The builders go through
 * SetBitmapPixel or MakeBitmap, or write scan lines directly, and hand the caller sole ownership
 * of the result. Comparison rests on SameOutside, which SameBitmaps calls with an empty rectangle;
 * it reads colours through GetBitmapPixel, so two bitmaps of different pixel formats can still
 * match. BitmapDigest is stricter, since the format goes into its value. The functions share no
 * state.
 */
#include "support/BitmapTest.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace gwtest {

std::unique_ptr<TBitmap> SolidBitmap(int Width, int Height, TColor Color, TPixelFormat Format) {
  auto B = std::make_unique<TBitmap>(Width, Height, Format);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) SetBitmapPixel(*B, x, y, Color);
  return B;
}

std::unique_ptr<TBitmap> BitmapFromPattern(const std::vector<std::string>& Rows,
                                           const std::vector<std::pair<char, TColor>>& Legend) {
  const int H = static_cast<int>(Rows.size());
  // The first row sets the width: a shorter later row makes at() throw, and the surplus of a
  // longer one is ignored.
  const int W = H ? static_cast<int>(Rows[0].size()) : 0;
  return MakeBitmap(W, H, [&](int x, int y) {
    const char Ch = Rows[y].at(x);
    // Legend is searched before the defaults, so an entry for '#' or '.' overrides them; the first
    // of duplicate keys wins.
    for (const auto& [K, C] : Legend)
      if (K == Ch) return C;
    if (Ch == '#') return clBlack;
    if (Ch == '.') return clWhite;
    // Records a failure without stopping, so the picture is still completed, with black here.
    ADD_FAILURE() << "no colour for '" << Ch << "'";
    return clBlack;
  });
}

std::unique_ptr<TBitmap> GreyBitmap(const std::vector<std::vector<int>>& Rows) {
  const int H = static_cast<int>(Rows.size());
  const int W = H ? static_cast<int>(Rows[0].size()) : 0;
  return MakeBitmap(W, H, [&](int x, int y) { return RGB(Rows[y][x], Rows[y][x], Rows[y][x]); });
}

std::unique_ptr<TBitmap> TestPicture(int Width, int Height, uint32_t Seed) {
  auto B = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  uint32_t S = Seed * 2654435761u + 1;
  for (int y = 0; y < Height; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      // The generator runs on from pixel to pixel in row order, wrapping at 32 bits; another draw
      // or loop order would change the picture for a given seed.
      S = S * 1664525u + 1013904223u;
      // Noise from -16 to 15. With Width 101, x = 50 gives 12750 / 100 = 127, and N = -16 makes
      // red 111.
      const int N = static_cast<int>((S >> 24) & 31) - 16;
      // The max keeps a picture one pixel wide from dividing by zero.
      const int R = (x * 255) / std::max(1, Width - 1) + N;
      const int G = (y * 255) / std::max(1, Height - 1) - N;
      const int Bl = ((x + y) * 255) / std::max(1, Width + Height - 2) + N / 2;
      Row[x * 3] = static_cast<uint8_t>(std::clamp(Bl, 0, 255));
      Row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(G, 0, 255));
      Row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(R, 0, 255));
    }
  }
  return B;
}

std::unique_ptr<TBitmap> Copy(const TBitmap& B) {
  auto C = std::make_unique<TBitmap>();
  C->Assign(&B);
  return C;
}

TColor PixelAt(const TBitmap& B, int X, int Y) { return GetBitmapPixel(B, X, Y); }

std::string ColorText(TColor C) {
  char Buf[40];
  std::snprintf(Buf, sizeof Buf, "(R %d, G %d, B %d)", GetRValue(C), GetGValue(C), GetBValue(C));
  return Buf;
}

::testing::AssertionResult SameBitmaps(const TBitmap& Expected, const TBitmap& Actual) {
  return SameOutside(Expected, Actual, TRect{});
}

::testing::AssertionResult SameOutside(const TBitmap& Expected, const TBitmap& Actual, const TRect& R) {
  if (Expected.Width() != Actual.Width() || Expected.Height() != Actual.Height())
    return ::testing::AssertionFailure() << "size " << Actual.Width() << " x " << Actual.Height()
                                         << ", expected " << Expected.Width() << " x " << Expected.Height();
  for (int y = 0; y < Expected.Height(); ++y)
    for (int x = 0; x < Expected.Width(); ++x) {
      if (PtInRect(R, {x, y})) continue;
      const TColor E = GetBitmapPixel(Expected, x, y), A = GetBitmapPixel(Actual, x, y);
      if (E != A)
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): "
                                             << ColorText(A) << ", expected " << ColorText(E);
    }
  return ::testing::AssertionSuccess();
}

uint64_t BitmapDigest(const TBitmap& B) {
  uint64_t H = 1469598103934665603ull;
  auto Mix = [&H](const void* P, size_t N) {
    const auto* C = static_cast<const uint8_t*>(P);
    for (size_t i = 0; i < N; ++i) { H ^= C[i]; H *= 1099511628211ull; }
  };
  const int W = B.Width(), Ht = B.Height(), F = static_cast<int>(B.PixelFormat());
  Mix(&W, sizeof W); Mix(&Ht, sizeof Ht); Mix(&F, sizeof F);
  // Rounds up to whole bytes and leaves row padding out: 5 pixels of 24 bits give 15 bytes, 10
  // pixels of 1 bit give 2.
  const size_t RowBytes = static_cast<size_t>((static_cast<int64_t>(W) * B.BitsPerPixel() + 7) / 8);
  for (int y = 0; y < Ht; ++y) Mix(B.ScanLine(y), RowBytes);
  return H;
}

}  // namespace gwtest
