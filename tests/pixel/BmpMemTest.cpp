/*
 * Checks the bitmap snapshots TBmp24, which keeps three bytes a pixel, and TBmp8, which keeps one.
 * A test typically takes a rectangle with Assign, then writes, mixes or swaps it back and compares
 * the bitmap with one built by hand or by plain arithmetic. Expected values are worked out with
 * integer division that truncates toward zero, so a change of rounding fails the formula tables.
 * The block size limit and the thread setting are global to the library; tests change them through
 * scope objects, so the change ends with the block even when an assertion leaves early.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pixel/BmpMem24.h"
#include "pixel/BmpMem8.h"
#include "pixel/RectUtils.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

using gwtest::Copy;
using gwtest::TBandSetting;
using gwtest::GreyBitmap;
using gwtest::MakeBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SolidBitmap;

namespace {

// The three channels follow x, y and their sum, so a shifted or transposed pixel shows up in a
// comparison. Seed moves the channels by different amounts, which gives two pictures of one size
// with different pixels.
std::unique_ptr<TBitmap> Picture(int W, int H, int Seed = 0) {
  return MakeBitmap(W, H, [Seed](int x, int y) { return RGB(x * 7 + Seed, y * 11 + Seed, x + y + 3 * Seed); });
}

// Limits snapshot blocks for one test.
struct BlockLimit {
  // Takes effect at once for snapshots made afterwards. Tests pass one byte less than a snapshot
  // needs in order to make exactly that allocation fail.
  explicit BlockLimit(int64_t Bytes) { BmpMem::MaxBlockBytes = Bytes; }
  // Goes back to 0, not to the value found on entry, so two limits must not be nested.
  ~BlockLimit() { BmpMem::MaxBlockBytes = 0; }
};

// ---------------------------------------------------------------------------------------
// TBmp24

TEST(Bmp24, KeepsTheClippedRectangleAndWritesItBack) {
  // The rectangle reaches past the top left corner, so it is cut to (0, 0, 5, 5) and the copy
  // measures 5 x 5, not 15 x 15.
  auto B = Picture(8, 7);
  TBmp24 M;
  ASSERT_TRUE(M.Assign(B.get(), Rect(-10, -10, 5, 5)));
  EXPECT_EQ(M.Width(), 5);
  EXPECT_EQ(M.Height(), 5);
  // Packed rows, blue, green, red.
  const uint8_t* P = M.Memory() + (2 * 5 + 3) * 3;
  // P stands at byte (2 * 5 + 3) * 3 = 39, row 2 and column 3 of rows 15 bytes long. Rows padded
  // to four bytes would take 16 and put this pixel at byte 41.
  EXPECT_EQ(RGB(P[2], P[1], P[0]), PixelAt(*B, 3, 2));

  auto Original = Picture(8, 7);
  auto Other = SolidBitmap(8, 7, clBlack);
  // The same uncut rectangle is passed again: it is cut against the target in the same way, so the
  // sizes agree and the pixels land where they came from.
  EXPECT_TRUE(M.AssignTo(Other.get(), Rect(-10, -10, 5, 5)));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(PixelAt(*Other, x, y), x < 5 && y < 5 ? PixelAt(*Original, x, y) : clBlack) << x << "," << y;

  // Another size: nothing.
  auto Before = SolidBitmap(8, 7, clBlack);
  auto Target = SolidBitmap(8, 7, clBlack);
  // The size must match after cutting. A 6 x 5 rectangle lies wholly inside the bitmap but differs
  // from the 5 x 5 copy, so the call reports false and writes no pixel.
  EXPECT_FALSE(M.AssignTo(Target.get(), Rect(0, 0, 6, 5)));
  EXPECT_FALSE(M.AssignTo(Target.get(), Rect(4, 3, 9, 8)));  // cut to 4 x 4
  EXPECT_TRUE(SameBitmaps(*Before, *Target));
}

// With several threads a copy packs on a thread of its own and Pack returns at once:
// whatever reads the copy next waits for the packing and sees every byte, and a copy
// cleared or dropped while it packs goes away cleanly.
TEST(Bmp24, APackingOnItsOwnThreadIsWaitedForByWhatReadsIt) {
  // Eight threads with a grain of 1 for the whole test. The picture is 641 x 1203, about 2.3
  // million bytes, so that packing has real work to do.
  TBandSetting Bands(8, 1);
  const auto B = Picture(641, 1203, 5);
  const int64_t Raw = int64_t{641} * 1203 * 3;
  // Each entry is the first call to touch the pixels after Pack. It must leave the copy holding
  // B's pixels again, because the loop below writes them out and compares.
  const std::vector<std::pair<std::string, std::function<void(TBmp24&)>>> Readers = {
      {"Packed and HeldBytes",
       [&](TBmp24& M) {
         EXPECT_TRUE(M.Packed());
         // The packed copy must take less than a third of the raw 2313369 bytes, which is below
         // 771123.
         EXPECT_LT(M.HeldBytes() * 3, Raw);
         ASSERT_TRUE(M.Unpack());
       }},
      {"Unpack", [](TBmp24& M) { ASSERT_TRUE(M.Unpack()); }},
      {"Memory", [](TBmp24& M) { EXPECT_EQ(M.Memory(), nullptr); ASSERT_TRUE(M.Unpack()); }},
      {"SwapWith",
       [&](TBmp24& M) {
         // The first swap hands B's pixels to Other and leaves the copy with the seed 9 picture.
         // The second swap brings B's pixels back into the copy for the comparison in the loop.
         auto Other = Picture(641, 1203, 9);
         ASSERT_TRUE(M.SwapWith(Other.get(), NoClipRect));
         EXPECT_TRUE(SameBitmaps(*B, *Other));
         ASSERT_TRUE(M.SwapWith(Other.get(), NoClipRect));
       }},
  };
  for (const auto& [Name, Read] : Readers) {
    // A fresh copy for each reader, so that each one meets a packing that was just started and not
    // one an earlier reader has waited for.
    TBmp24 M;
    ASSERT_TRUE(M.Assign(B.get()));
    M.Pack();
    EXPECT_FALSE(M.Empty()) << Name;
    EXPECT_EQ(M.Width(), 641) << Name;
    Read(M);
    TBitmap Back;
    ASSERT_TRUE(M.AssignTo(&Back)) << Name;
    EXPECT_TRUE(SameBitmaps(*B, Back)) << Name;
  }
  // Dropped is destroyed at the end of the round with no call after Pack, while Cleared is emptied
  // explicitly first. Several rounds give the packing thread several chances to be caught at a
  // different point.
  for (int i = 0; i < 4; ++i) {
    TBmp24 Dropped, Cleared;
    ASSERT_TRUE(Dropped.Assign(B.get()));
    ASSERT_TRUE(Cleared.Assign(B.get()));
    Dropped.Pack();
    Cleared.Pack();
    Cleared.Clear();
    EXPECT_TRUE(Cleared.Empty());
    EXPECT_EQ(Cleared.HeldBytes(), 0);
  }
}

TEST(Bmp24, NilOrEmptyGivesAnEmptyCopy) {
  auto B = Picture(4, 4);
  B->Transparent = true;
  TBmp24 M;
  // Fills the copy and its transparency first, so that the next Assign has something to reset.
  ASSERT_TRUE(M.Assign(B.get()));
  EXPECT_TRUE(M.Transparent());
  // A null bitmap is no failure: Assign returns true, and size, transparency and transparent
  // colour go back to those of an empty copy.
  ASSERT_TRUE(M.Assign(nullptr));
  EXPECT_TRUE(M.Empty());
  EXPECT_EQ(M.Width(), 0);
  EXPECT_EQ(M.Height(), 0);
  EXPECT_FALSE(M.Transparent());
  EXPECT_EQ(M.TransparentColor(), clNone);
  // The rectangle starts at 6 in a 4 x 4 bitmap, so nothing is left after cutting. That too counts
  // as success with an empty copy, unlike the failures in the next test.
  ASSERT_TRUE(M.Assign(B.get(), Rect(6, 6, 9, 9)));
  EXPECT_TRUE(M.Empty());
}

TEST(Bmp24, ASnapshotThatCannotBeAllocatedIsReported) {
  auto B = Picture(10, 10);
  TBmp24 M;
  // A small copy is held first, to show that a failing Assign drops the old pixels and does not
  // keep them as if they were the new ones.
  ASSERT_TRUE(M.Assign(B.get(), Rect(0, 0, 2, 2)));
  {
    // A 5 x 5 copy needs 75 bytes and the limit is 74, so the allocation fails by a single byte.
    BlockLimit Limit(5 * 5 * 3 - 1);
    EXPECT_FALSE(M.Assign(B.get(), Rect(0, 0, 5, 5)));
    EXPECT_TRUE(M.Empty());
    EXPECT_TRUE(M.Assign(B.get(), Rect(0, 0, 4, 5)));  // 60 bytes fit
  }
  // The limit is gone here, so this refusal comes from the pixel format: TBmp24 does not take an 8
  // bit bitmap, and the 4 x 5 copy held until now is dropped.
  TBitmap Indexed(4, 4, TPixelFormat::pf8bit);
  EXPECT_FALSE(M.Assign(&Indexed));
  EXPECT_TRUE(M.Empty());
}

TEST(Bmp24, TransparencyIsKeptAndSetBack) {
  auto B = Picture(6, 6);
  B->Transparent = true;
  B->SetTransparentColor(clRed);
  TBmp24 M;
  // The settings belong to the whole bitmap, yet a copy of just a part carries them too.
  ASSERT_TRUE(M.Assign(B.get(), Rect(1, 1, 4, 4)));
  EXPECT_TRUE(M.Transparent());
  EXPECT_EQ(M.TransparentColor(), clRed);
  // Both settings are changed, so that finding red and transparent afterwards proves that AssignTo
  // wrote them back.
  B->Transparent = false;
  B->SetTransparentColor(clBlue);
  EXPECT_TRUE(M.AssignTo(B.get(), Rect(1, 1, 4, 4)));
  EXPECT_TRUE(B->Transparent);
  EXPECT_EQ(B->TransparentColor(), clRed);
  // A plain alpha mix leaves the settings alone.
  B->Transparent = false;
  // Alpha 100 copies the pixels just as AssignTo does, but the transparency must stay off: only
  // the pixels are mixed.
  EXPECT_TRUE(M.AlphaBlend(B.get(), Rect(1, 1, 4, 4), 100));
  EXPECT_FALSE(B->Transparent);
}

// Mixing one kept byte s over a bitmap byte d.
struct MixCase {
  std::string Name;
  int Kept, Bitmap;
  // Runs one way of mixing. Mask is null when the case has none, so a form that needs a mask must
  // not be paired with -1.
  std::function<bool(const TBmp24&, TBitmap*, TBitmap* Mask)> Mix;
  int Mask;  // the mask's byte, -1 for none
  int Expected;
};
// GoogleTest finds this by the type's namespace and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const MixCase& C, std::ostream* os) { *os << C.Name; }

class Bmp24Mix : public ::testing::TestWithParam<MixCase> {};
TEST_P(Bmp24Mix, Formula) {
  const auto& C = GetParam();
  auto Src = GreyBitmap({{C.Kept, C.Kept}, {C.Kept, C.Kept}});
  TBmp24 M;
  // Takes one column of the 2 x 2 source, giving a 1 x 2 copy that fits the rectangle (1, 0, 2, 2)
  // used by the mixing helpers below.
  ASSERT_TRUE(M.Assign(Src.get(), Rect(0, 0, 1, 2)));
  // The bitmap is 3 x 2; the copy goes back into column 1.
  auto B = GreyBitmap({{9, C.Bitmap, 9}, {9, C.Bitmap, 9}});
  std::unique_ptr<TBitmap> Mask;
  // The side columns of the mask are 0, which selects fully in the masked blends. A blend that
  // strayed out of its rectangle would therefore change the 9s beside it.
  if (C.Mask >= 0) Mask = GreyBitmap({{0, C.Mask, 0}, {0, C.Mask, 0}});
  C.Mix(M, B.get(), Mask.get());
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{9, C.Expected, 9}, {9, C.Expected, 9}}), *B)) << C.Name;
}

// These helpers return a callable for the table, holding the parameters by value because the cases
// outlive the call. The rectangle is one pixel wide and two high, like the copy.
auto Alpha(int A) {
  return [A](const TBmp24& M, TBitmap* B, TBitmap*) { return M.AlphaBlend(B, Rect(1, 0, 2, 2), A); };
}
auto MaskMix(bool Flat) {
  return [Flat](const TBmp24& M, TBitmap* B, TBitmap* Mask) { return M.AlphaBlend(B, Rect(1, 0, 2, 2), Mask, Flat); };
}
auto MemMix(int A, int a) {
  return [A, a](const TBmp24& M, TBitmap* B, TBitmap*) {
    // One alpha byte for each of the two pixels. The length is passed along, since a block too
    // short for the rectangle is refused.
    const uint8_t Mem[2] = {uint8_t(a), uint8_t(a)};
    return M.AlphaBlendMem(B, Rect(1, 0, 2, 2), A, Mem, 2);
  };
}
auto Restore() {
  return [](const TBmp24& M, TBitmap* B, TBitmap* Mask) { return M.RestoreBlankMask(B, Rect(1, 0, 2, 2), Mask); };
}

// Plain alpha gives d + (s - d) * A / 100: 0 over 255 at 50 is 255 - 127 = 128, as -127.5 is cut
// to -127. A mask byte m weighs by 255 - m, so 128 gives 255 * 127 / 255 = 127. The alpha block
// combines both: k = (255 - 128) * 50 / 100 = 63, and 0 + 255 * 63 / 255 = 63. Restoring does not
// weigh at all; 254 already leaves the pixel.
INSTANTIATE_TEST_SUITE_P(
    BmpMem, Bmp24Mix,
    ::testing::Values(
        MixCase{"alpha 50 up", 200, 100, Alpha(50), -1, 150},
        MixCase{"alpha 50 down truncates toward zero", 0, 255, Alpha(50), -1, 128},
        MixCase{"alpha 1", 200, 100, Alpha(1), -1, 101}, MixCase{"alpha 0", 200, 100, Alpha(0), -1, 100},
        MixCase{"alpha negative", 200, 100, Alpha(-20), -1, 100},
        MixCase{"alpha 100 copies", 17, 100, Alpha(100), -1, 17},
        MixCase{"alpha 250 copies", 17, 100, Alpha(250), -1, 17},
        MixCase{"flat mask 0 copies", 200, 100, MaskMix(true), 0, 200},
        MixCase{"flat mask 1 leaves", 200, 100, MaskMix(true), 1, 100},
        MixCase{"flat mask 255 leaves", 200, 100, MaskMix(true), 255, 100},
        MixCase{"mask 0 copies", 200, 100, MaskMix(false), 0, 200},
        MixCase{"mask 255 leaves", 200, 100, MaskMix(false), 255, 100},
        MixCase{"mask 128 weighs", 255, 0, MaskMix(false), 128, 127},
        MixCase{"mask 100 weighs down", 0, 255, MaskMix(false), 100, 100},  // 255 - 255 x 155 div 255
        MixCase{"mem alpha 0 at 100 restores", 200, 100, MemMix(100, 0), -1, 200},
        MixCase{"mem alpha 255 leaves", 200, 100, MemMix(100, 255), -1, 100},
        MixCase{"mem alpha 128 at 50", 255, 0, MemMix(50, 128), -1, 63},  // k = 127 x 50 div 100
        MixCase{"mem alpha above 100 is limited", 200, 100, MemMix(300, 0), -1, 200},
        MixCase{"restore 255", 200, 100, Restore(), 255, 200},
        MixCase{"restore 254 leaves", 200, 100, Restore(), 254, 100}));

TEST(Bmp24, MixingWithoutAUsableMaskOrAlphaBlockDoesNothing) {
  auto B = Picture(4, 4);
  auto Before = Picture(4, 4);
  auto Src = Picture(4, 4, 50);
  TBmp24 M;
  ASSERT_TRUE(M.Assign(Src.get()));
  // A bitmap with no size stands for a mask that exists but has no pixels; it is refused like a
  // null one.
  TBitmap EmptyMask;
  EXPECT_FALSE(M.AlphaBlend(B.get(), NoClipRect, nullptr, true));
  EXPECT_FALSE(M.AlphaBlend(B.get(), NoClipRect, &EmptyMask, false));
  EXPECT_FALSE(M.RestoreBlankMask(B.get(), NoClipRect, nullptr));
  const std::vector<uint8_t> Short(15, 0);  // one byte short of 4 x 4
  EXPECT_FALSE(M.AlphaBlendMem(B.get(), NoClipRect, 100, Short.data(), int64_t(Short.size())));
  // The length is right for 4 x 4 pixels, so it is the null pointer alone that makes the call
  // refuse.
  EXPECT_FALSE(M.AlphaBlendMem(B.get(), NoClipRect, 100, nullptr, 16));
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

// The masked blend written plainly, pixel by pixel, from a copy of the kept pixels: what
// the banded blends must give.
void PlainBlendBack(const TBitmap& Kept, TPoint KeptAt, TBitmap* B, const TRect& R, const TBitmap& Mask,
                    TPoint MaskOrigin, bool Flat) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      // Mask coordinates count from MaskOrigin, in the bitmap's coordinates. A pixel the mask does
      // not cover is left as it is, in both modes.
      const int mx = x - MaskOrigin.X, my = y - MaskOrigin.Y;
      if (mx < 0 || my < 0 || mx >= Mask.Width() || my >= Mask.Height()) continue;
      // Reads the first byte of the mask pixel; the masks here are grey, so the three bytes are
      // equal.
      const int m = Mask.ScanLine(my)[mx * 3];
      // KeptAt is the place in Kept that matches the top left corner of R, so R must already be
      // cut to the bitmap.
      const uint8_t* S = Kept.ScanLine(y - R.Top + KeptAt.Y) + (x - R.Left + KeptAt.X) * 3;
      uint8_t* D = B->ScanLine(y) + x * 3;
      for (int c = 0; c < 3; ++c) {
        if (Flat) {
          if (m == 0) D[c] = S[c];
        } else {
          // The product is a signed int and the division truncates toward zero. With m = 0 the
          // result is exactly S, with m = 255 exactly D; S = 0, D = 255 and m = 100 give 255 - 155
          // = 100.
          D[c] = uint8_t(D[c] + (S[c] - D[c]) * (255 - m) / 255);
        }
      }
    }
}

// Masks of every value: whole black and white areas (copied and left) and every grey.
std::unique_ptr<TBitmap> BlendMask(int W, int H) {
  return MakeBitmap(W, H, [](int x, int y) {
    // Areas of 5 x 3 pixels take turns. At y = 0, x = 0 is black, x = 5 is white, and x = 10 falls
    // in a varied area with 370 % 256 = 114.
    const int V = (x / 5 + y / 3) % 4 == 0 ? 0 : (x / 5 + y / 3) % 4 == 1 ? 255 : (x * 37 + y * 11) % 256;
    return RGB(V, V, V);
  });
}

TEST(Bmp24, BlendsFromTheKeptPicturesAsPlainlyWrittenOnAnyThreads) {
  struct TCase {
    int W, H;
    TRect R;
    TPoint MaskOrigin;
    int MW, MH;
  };
  // In the third case the rectangle is cut to (0, 5, 64, 60), while the mask ends above row 52, so
  // rows 52 to 59 must stay. In the fourth the mask covers columns 10 to 109 of 131.
  const TCase Cases[] = {
      {1, 1, Rect(0, 0, 1, 1), TPoint(0, 0), 1, 1},
      {37, 29, Rect(3, 2, 31, 27), TPoint(1, 1), 33, 28},
      {64, 61, Rect(-4, 5, 70, 60), TPoint(-3, 2), 70, 50},   // cut by the bitmap and by the mask
      {131, 7, Rect(0, 0, 131, 7), TPoint(10, -2), 100, 20},  // wide and flat
      {5, 97, Rect(1, 3, 4, 96), TPoint(0, 0), 5, 97}};
  for (const TCase& C : Cases)
    for (const bool Flat : {false, true})
      for (const bool WholeKept : {false, true}) {
        auto Start = Picture(C.W, C.H, 3);
        // Larger than the bitmap because the in place variant reads up to two columns and one row
        // beyond the cut rectangle's own position.
        auto KeptSource = Picture(C.W + 9, C.H + 7, 71);
        auto Mask = BlendMask(C.MW, C.MH);
        const TRect Cut = BmpMem::ClipSel(Start.get(), C.R);
        // The kept pixels as a copy of the cut rectangle, or lying in place in a larger picture.
        const TPoint KeptAt = WholeKept ? TPoint(Cut.Left + 2, Cut.Top + 1) : TPoint(0, 0);
        // The pixel at KeptAt belongs to the top left corner of Cut. The columns and rows before
        // it are real picture pixels too, so ignoring KeptAt gives wrong colours.
        std::unique_ptr<TBitmap> Kept = MakeBitmap(Cut.Width() + KeptAt.X, Cut.Height() + KeptAt.Y, [&](int x, int y) {
          return PixelAt(*KeptSource, x, y);
        });
        auto Expected = Copy(*Start);
        PlainBlendBack(*Kept, KeptAt, Expected.get(), Cut, *Mask, C.MaskOrigin, Flat);
        const std::string Name = std::to_string(C.W) + "x" + std::to_string(C.H) + (Flat ? " flat" : "") +
                                 (WholeKept ? " in place" : " copy");
        // One expected picture serves the three settings, so a row missed or blended twice where
        // bands meet shows up as a difference.
        for (const auto& [Threads, Grain] : {std::pair{1, 0}, std::pair{8, 1}, std::pair{3, 40}}) {
          TBandSetting Setting(Threads, Grain);
          auto Direct = Copy(*Start);
          // The uncut rectangle goes in, but KeptAt refers to the corner after cutting. For the
          // rectangle starting at column -4 it matches column 0 of the bitmap.
          EXPECT_TRUE(AlphaBlendFrom(Kept.get(), KeptAt, Direct.get(), C.R, Mask.get(), Flat, C.MaskOrigin));
          EXPECT_TRUE(SameBitmaps(*Expected, *Direct)) << Name << " straight, threads " << Threads;
          TBmp24 M;
          // Assign takes just the part that matches Cut, so the copy has the size that C.R has
          // once it is cut in AlphaBlend.
          ASSERT_TRUE(M.Assign(Kept.get(), Rect(KeptAt.X, KeptAt.Y, KeptAt.X + Cut.Width(), KeptAt.Y + Cut.Height())));
          auto Copied = Copy(*Start);
          EXPECT_TRUE(M.AlphaBlend(Copied.get(), C.R, Mask.get(), Flat, C.MaskOrigin));
          EXPECT_TRUE(SameBitmaps(*Expected, *Copied)) << Name << " from a copy, threads " << Threads;
        }
      }
}

TEST(Bmp24, BlendingFromAPictureTooSmallOrNotOf24BitsDoesNothing) {
  auto B = Picture(6, 5);
  auto Before = Copy(*B);
  auto Mask = SolidBitmap(6, 5, clBlack);
  // One row short of the 6 x 5 bitmap: too small for the whole of it, but enough for the 6 x 4
  // rectangle used at the end.
  auto Small = Picture(6, 4, 9);
  EXPECT_FALSE(AlphaBlendFrom(Small.get(), TPoint(0, 0), B.get(), NoClipRect, Mask.get(), false));
  // The size alone would fit, but starting at column 1 the blend would need column 6 of a picture
  // whose last column is 5.
  EXPECT_FALSE(AlphaBlendFrom(Small.get(), TPoint(1, 0), B.get(), Rect(0, 0, 6, 4), Mask.get(), false));
  auto Wide = SolidBitmap(6, 5, clWhite, TPixelFormat::pf32bit);
  EXPECT_FALSE(AlphaBlendFrom(Wide.get(), TPoint(0, 0), B.get(), NoClipRect, Mask.get(), false));
  EXPECT_FALSE(AlphaBlendFrom(Small.get(), TPoint(0, 0), B.get(), Rect(0, 0, 6, 4), nullptr, false));
  // One comparison after the four refused calls, so none of them may have written even a part of
  // its rows.
  EXPECT_TRUE(SameBitmaps(*Before, *B));
  // A black mask brings every kept pixel back, and nothing below the rectangle changes.
  EXPECT_TRUE(AlphaBlendFrom(Small.get(), TPoint(0, 0), B.get(), Rect(0, 0, 6, 4), Mask.get(), false));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(PixelAt(*B, x, y), y < 4 ? PixelAt(*Small, x, y) : PixelAt(*Before, x, y)) << x << "," << y;
}

TEST(Bmp24, AMaskSmallerThanTheBitmapActsWhereItCovers) {
  auto B = SolidBitmap(4, 3, clBlack);
  auto Src = SolidBitmap(4, 3, clWhite);
  TBmp24 M;
  ASSERT_TRUE(M.Assign(Src.get()));
  auto Mask = SolidBitmap(2, 2, clBlack);  // selects everything it covers
  EXPECT_TRUE(M.AlphaBlend(B.get(), NoClipRect, Mask.get(), false));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*B, x, y), x < 2 && y < 2 ? clWhite : clBlack) << x << "," << y;
  // Restoring selects by 255, the opposite of the blend above, so here a white mask picks the
  // pixels it covers.
  auto White = SolidBitmap(3, 1, clWhite);
  // Starts from black again; white pixels left by the blend would look like restored ones.
  B = SolidBitmap(4, 3, clBlack);
  EXPECT_TRUE(M.RestoreBlankMask(B.get(), NoClipRect, White.get()));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*B, x, y), x < 3 && y < 1 ? clWhite : clBlack) << x << "," << y;
}

TEST(Bmp24, BlankColorsComeBackOnlyWhereTheMaskIsFullyTransparent) {
  // Mask bytes by column: 255 restores, 254 and 0 keep the filtered pixel.
  const auto Before = Picture(4, 2);
  auto Mask = MakeBitmap(4, 2, [](int x, int) { return x == 0 ? 0 : x == 1 ? RGB(254, 254, 254) : clWhite; });
  struct Case {
    const char* Name;
    // Not owned, and may be null for the case without an earlier picture.
    TBitmap* Before;
    TRect Rect;
    int RestoredFrom, RestoredTo;  // columns [From, To) that get Before's pixels back
  };
  auto Other = Picture(5, 2);
  // Columns 2 and 3 hold 255 in the mask. The second rectangle ends before column 3, so column 2
  // alone comes back; without a picture of the same size no column does.
  const Case Cases[] = {
      {"whole", Before.get(), Rect(0, 0, 4, 2), 2, 4},
      {"only the rectangle", Before.get(), Rect(0, 0, 3, 2), 2, 3},
      {"no picture before", nullptr, Rect(0, 0, 4, 2), 0, 0},
      {"a picture of another size", Other.get(), Rect(0, 0, 4, 2), 0, 0},
  };
  for (const Case& C : Cases) {
    auto B = SolidBitmap(4, 2, clRed);
    RestoreBlankColors(C.Before, B.get(), Mask.get(), C.Rect);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(*B, x, y), x >= C.RestoredFrom && x < C.RestoredTo ? PixelAt(*Before, x, y) : clRed)
            << C.Name << " " << x << "," << y;
  }
}

TEST(Bmp24, SwappingARectangleTwiceRestoresBoth) {
  auto B = Picture(9, 8);
  auto Src = Picture(9, 8, 40);
  const TRect Sel = Rect(2, 1, 7, 6);
  TBmp24 M;
  ASSERT_TRUE(M.Assign(Src.get(), Sel));
  // The copy was taken from a picture that is not transparent, so the exchange of settings is
  // visible in both directions.
  B->Transparent = true;
  EXPECT_TRUE(M.SwapWith(B.get(), Sel));
  // The rectangle now holds the kept pixels, the copy the bitmap's; settings exchanged.
  EXPECT_TRUE(gwtest::SameOutside(*Picture(9, 8), *B, Sel));
  EXPECT_EQ(PixelAt(*B, 3, 2), PixelAt(*Src, 3, 2));
  EXPECT_FALSE(B->Transparent);
  EXPECT_TRUE(M.Transparent());
  // After the second swap the bitmap is as it was at the start, and the copy holds Src's pixels
  // again.
  EXPECT_TRUE(M.SwapWith(B.get(), Sel));
  EXPECT_TRUE(SameBitmaps(*Picture(9, 8), *B));
  EXPECT_TRUE(B->Transparent);
  auto Back = SolidBitmap(9, 8, clBlack);
  EXPECT_TRUE(M.AssignTo(Back.get(), Sel));
  // The last pixel inside the rectangle, whose right and bottom edges at 7 and 6 are not part of
  // it.
  EXPECT_EQ(PixelAt(*Back, 6, 5), PixelAt(*Src, 6, 5));
}

TEST(Bmp24, SwappingTheWholeBitmapExchangesSizes) {
  auto Small = Picture(10, 10, 5);
  TBmp24 M;
  ASSERT_TRUE(M.Assign(Small.get()));
  auto B = Picture(20, 30);
  // Without a rectangle the sizes need not agree: the bitmap shrinks to 10 x 10 and the copy takes
  // over 20 x 30.
  EXPECT_TRUE(M.SwapWith(B.get()));
  EXPECT_TRUE(SameBitmaps(*Picture(10, 10, 5), *B));
  EXPECT_EQ(M.Width(), 20);
  EXPECT_EQ(M.Height(), 30);
  // Starts with another size and format on purpose. AssignTo without a rectangle reshapes the
  // target, whereas the form with a rectangle refuses a size that differs.
  auto Back = std::make_unique<TBitmap>(1, 1, TPixelFormat::pf8bit);
  EXPECT_TRUE(M.AssignTo(Back.get()));
  EXPECT_EQ(Back->PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_TRUE(SameBitmaps(*Picture(20, 30), *Back));
}

TEST(Bmp24, WholeSwapShortOfMemoryChangesNothing) {
  auto Small = Picture(10, 10, 5);
  TBmp24 M;
  ASSERT_TRUE(M.Assign(Small.get()));
  auto B = Picture(20, 30);
  {
    // The copy would have to take the bitmap's 1800 bytes and 1799 are allowed. The swap must fail
    // before either side is touched.
    BlockLimit Limit(20 * 30 * 3 - 1);
    EXPECT_FALSE(M.SwapWith(B.get()));
  }
  EXPECT_TRUE(SameBitmaps(*Picture(20, 30), *B));
  EXPECT_EQ(M.Width(), 10);
  auto Check = SolidBitmap(10, 10, clBlack);
  EXPECT_TRUE(M.AssignTo(Check.get(), NoClipRect));
  EXPECT_TRUE(SameBitmaps(*Picture(10, 10, 5), *Check));
}

// ---------------------------------------------------------------------------------------
// TBmp8

TEST(Bmp8, KeepsTheFirstByteAndWritesGrey) {
  auto B = MakeBitmap(3, 2, [](int x, int y) { return RGB(200, 100, 7 + x + 10 * y); });  // blue first
  TBmp8 M;
  ASSERT_TRUE(M.Assign(B.get()));
  ASSERT_EQ(M.Size(), 6);
  // One byte a pixel with no padding between rows: the second row starts at index 3 with 7 + 0 +
  // 10 = 17. Red 200 and green 100 are not kept.
  EXPECT_EQ(std::vector<int>(M.Memory(), M.Memory() + 6), std::vector<int>({7, 8, 9, 17, 18, 19}));
  auto Out = SolidBitmap(3, 2, clWhite);
  EXPECT_TRUE(M.AssignTo(Out.get(), NoClipRect));
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{7, 8, 9}, {17, 18, 19}}), *Out));
  auto Whole = std::make_unique<TBitmap>();
  EXPECT_TRUE(M.AssignTo(Whole.get()));
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{7, 8, 9}, {17, 18, 19}}), *Whole));
  // A 2 x 2 rectangle does not match the 3 x 2 copy, so it is refused as with TBmp24.
  EXPECT_FALSE(M.AssignTo(Out.get(), Rect(0, 0, 2, 2)));
}

struct Mix8Case {
  std::string Name;
  int Kept, Pixel, Alpha, Mask, Expected;  // Mask -1: the alpha form
};
void PrintTo(const Mix8Case& C, std::ostream* os) { *os << C.Name; }
class Bmp8Mix : public ::testing::TestWithParam<Mix8Case> {};
TEST_P(Bmp8Mix, Formula) {
  const auto& C = GetParam();
  auto Src = GreyBitmap({{C.Kept}});
  TBmp8 M;
  ASSERT_TRUE(M.Assign(Src.get()));
  // Red and green differ from blue, so the result shows that the first byte alone is mixed and
  // then written to the three channels. Even mask 255 turns (1, 2, 100) into grey 100.
  auto B = MakeBitmap(2, 1, [&](int x, int) { return x == 0 ? RGB(1, 2, C.Pixel) : RGB(5, 5, 5); });
  if (C.Mask < 0) {
    M.AlphaBlend(B.get(), Rect(0, 0, 1, 1), C.Alpha);
  } else {
    // The neighbour's mask byte is 0, which selects fully, so just the rectangle keeps that pixel
    // from changing.
    auto Mask = GreyBitmap({{C.Mask, 0}});
    M.AlphaBlend(B.get(), Rect(0, 0, 1, 1), Mask.get());
  }
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(C.Expected, C.Expected, C.Expected)) << C.Name;
  EXPECT_EQ(PixelAt(*B, 1, 0), RGB(5, 5, 5));
}
INSTANTIATE_TEST_SUITE_P(BmpMem, Bmp8Mix,
                         ::testing::Values(Mix8Case{"alpha 50", 200, 100, 50, -1, 150},
                                           Mix8Case{"alpha 50 down", 0, 255, 50, -1, 128},
                                           Mix8Case{"alpha 100 grey copy", 7, 100, 100, -1, 7},
                                           Mix8Case{"mask 0", 200, 100, 0, 0, 200},
                                           Mix8Case{"mask 128", 255, 0, 0, 128, 127},
                                           Mix8Case{"mask 255", 200, 100, 0, 255, 100}));

TEST(Bmp8, AlphaZeroOrNoMaskDoesNothing) {
  auto Src = GreyBitmap({{200}});
  TBmp8 M;
  ASSERT_TRUE(M.Assign(Src.get()));
  auto B = MakeBitmap(1, 1, [](int, int) { return RGB(1, 2, 3); });
  // The literal 0 picks the integer overload and nullptr in the next call picks the mask overload.
  EXPECT_FALSE(M.AlphaBlend(B.get(), NoClipRect, 0));
  EXPECT_FALSE(M.AlphaBlend(B.get(), NoClipRect, nullptr));
  // The pixel is not even turned to grey, unlike one under a mask byte of 255.
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(1, 2, 3));
}

TEST(Bmp8, SwapsExchangeFirstBytesAndSizes) {
  auto B = MakeBitmap(3, 1, [](int x, int) { return RGB(0, 0, 10 * x + 1); });
  auto Src = GreyBitmap({{100, 110, 120}});
  TBmp8 M;
  ASSERT_TRUE(M.Assign(Src.get()));
  EXPECT_TRUE(M.SwapWith(B.get(), NoClipRect));
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{100, 110, 120}}), *B));
  EXPECT_EQ(std::vector<int>(M.Memory(), M.Memory() + 3), std::vector<int>({1, 11, 21}));
  // The swap back returns the first bytes only. Red and green were 0 before and now equal blue, so
  // the bitmap comes back as grey.
  EXPECT_TRUE(M.SwapWith(B.get(), NoClipRect));
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{1, 11, 21}}), *B));

  auto Big = GreyBitmap({{1, 2, 3, 4}, {5, 6, 7, 8}});
  EXPECT_TRUE(M.SwapWith(Big.get()));
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{100, 110, 120}}), *Big));
  EXPECT_EQ(M.Width(), 4);
  EXPECT_EQ(M.Height(), 2);
  EXPECT_EQ(std::vector<int>(M.Memory(), M.Memory() + 8), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Bmp8, ASnapshotThatCannotBeAllocatedIsReported) {
  auto B = GreyBitmap({{1, 2, 3, 4}, {5, 6, 7, 8}});
  TBmp8 M;
  ASSERT_TRUE(M.Assign(B.get(), Rect(0, 0, 1, 1)));
  // Holds until the end of the test: the 8 bytes of the whole bitmap do not fit, the 6 bytes of
  // the 3 x 2 part do.
  BlockLimit Limit(7);
  EXPECT_FALSE(M.Assign(B.get()));
  EXPECT_TRUE(M.Empty());
  ASSERT_TRUE(M.Assign(B.get(), Rect(0, 0, 3, 2)));
  auto Other = GreyBitmap({{9, 9, 9, 9}, {9, 9, 9, 9}});
  EXPECT_FALSE(M.SwapWith(Other.get()));  // the bitmap's 8 bytes do not fit
  EXPECT_TRUE(SameBitmaps(*GreyBitmap({{9, 9, 9, 9}, {9, 9, 9, 9}}), *Other));
  EXPECT_EQ(M.Width(), 3);
}

}  // namespace
