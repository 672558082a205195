// The colour conversion routines split their rows into bands on the cores: one thread and
// eight give the same bytes, over the whole picture and inside a rectangle that splits
// unevenly, and nothing outside the rectangle changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <cmath>

#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::SameBitmaps;
using gwtest::SameOutside;

struct Bands {
  // A grain of 1 lets even these small pictures be split into bands.
  explicit Bands(int Threads) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1);
  }
  // Puts the library's settings back to their defaults, not to earlier values, so two of these
  // must not overlap.
  ~Bands() {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
};

struct ConversionCase {
  std::string Name;
  // Must limit its work to the rectangle it is given and must change the test picture; the test
  // below checks both.
  std::function<void(TBitmap*, TRect)> Run;
};

std::vector<ConversionCase> Conversions() {
  std::vector<ConversionCase> L;
  // Mode is captured by value because the callables run after the loop has ended.
  for (int Mode = 0; Mode <= 4; ++Mode)
    L.push_back({"SwapRGB " + std::to_string(Mode), [Mode](TBitmap* B, TRect R) { SwapRGB(B, Mode, R); }});
  for (int Mode = 0; Mode <= 8; ++Mode)
    L.push_back({"Grey " + std::to_string(Mode), [Mode](TBitmap* B, TRect R) { GrayScaleMode(B, Mode, R); }});
  L.push_back({"Duotone", [](TBitmap* B, TRect R) { Duotone(B, 100, clNavy, clYellow, R); }});
  L.push_back({"Posterize", [](TBitmap* B, TRect R) { Posterize(B, 40, R); }});
  L.push_back({"MixColor away", [](TBitmap* B, TRect R) { MixColor(B, clTeal, -35, R); }});
  L.push_back({"ReplaceColor", [](TBitmap* B, TRect R) { ReplaceColor(B, RGB(120, 120, 120), clRed, 60, R); }});
  L.push_back({"Desaturate", [](TBitmap* B, TRect R) { PartialDesaturate(B, clBlue, -1.2f, 3.1f, false, R); }});
  L.push_back({"Saturate far", [](TBitmap* B, TRect R) { PartialDesaturate(B, clRed, 1.5f, 8.0f, true, R); }});
  return L;
}

TEST(ColorConvBands, OneThreadAndEightGiveTheSameBytes) {
  const auto Picture = gwtest::TestPicture(61, 47, 11);
  // Part is 45 columns by 41 rows, and neither 41 nor the full 47 rows divide evenly by eight.
  const TRect Whole(0, 0, 61, 47), Part(5, 3, 50, 44);
  for (const ConversionCase& C : Conversions()) {
    SCOPED_TRACE(C.Name);
    for (const TRect& R : {Whole, Part}) {
      // Both runs start from the untouched picture, so the thread count is the one thing that
      // differs between them.
      auto One = gwtest::Copy(*Picture), Eight = gwtest::Copy(*Picture);
      {
        Bands B(1);
        C.Run(One.get(), R);
      }
      {
        Bands B(8);
        C.Run(Eight.get(), R);
      }
      EXPECT_TRUE(SameBitmaps(*One, *Eight));
      EXPECT_TRUE(SameOutside(*Picture, *Eight, R));
      EXPECT_FALSE(SameBitmaps(*Picture, *Eight)) << "the case must change the picture";
    }
  }
}

// The partial desaturation written out pixel by pixel with the colour model's own
// conversions, as its description reads.
void DesaturateByTheBook(TBitmap* B, TColor Color, float Intensity, float Tolerance, bool Invert) {
  // K stays within 1 to 8: a tolerance of 20 counts as 8. Inverting mirrors it in the same range,
  // so 3.1 becomes 5.9.
  float K = std::clamp(Tolerance, 1.0f, 8.0f);
  if (Invert) K = 9 - K;
  float YC, CbC, CrC;
  ColorToYCbCr(Color, YC, CbC, CrC);
  const auto G = [K](float D) { return D == 0 ? 1.0f : std::exp(-K * D * D); };
  const auto Sign = [](float V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); };
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x) {
      TRGB& P = RGBRow(B, y)[x];
      float Y, Cb, Cr;
      RGBToYCbCr(P.Red, P.Green, P.Blue, Y, Cb, Cr);
      // The weight is 1 at the chosen colour and falls with the distance in Cb and Cr; Y plays no
      // part. Inverted, the chosen colour gets 0 and distant ones come close to 1.
      float W = G(Cb - CbC) * G(Cr - CrC);
      if (Invert) W = 1 - W;
      const float T = W * Intensity;
      if (T < 0) {
        // A negative T pulls both parts toward the neutral 0.5 and stops there. With T = -1.5, 0.9
        // would become 0.3, on the other side of grey, so it is set to 0.5; with T = -0.5 it
        // becomes 0.7.
        for (float* C : {&Cb, &Cr}) {
          const float E = *C - 0.5f;
          *C = *C + T * E;
          if (Sign(*C - 0.5f) != Sign(E)) *C = 0.5f;
        }
      } else {
        // A positive T moves both parts away from 0.5 with no limit here; YCbCrToRGB clamps what
        // leaves the byte range.
        Cb = Cb + T * (Cb - 0.5f);
        Cr = Cr + T * (Cr - 0.5f);
      }
      uint8_t R, Gr, Bl;
      YCbCrToRGB(Y, Cb, Cr, R, Gr, Bl);
      P = MakeTRGB(R, Gr, Bl);
    }
}

TEST(ColorConvBands, PartialDesaturationGivesTheBytesOfItsDescription) {
  // Every 17th step of each channel, greys and the six offered colours among them.
  auto Picture = gwtest::MakeBitmap(16 * 16, 16, [](int X, int Y) -> TColor {
    return RGB((X % 16) * 17, (X / 16) * 17, Y * 17);
  });
  // Intensities of both signs and tolerances outside 1 to 8 are included, so the limits above are
  // exercised as well.
  const struct {
    TColor Color;
    float Intensity, Tolerance;
    bool Invert;
  } Cases[] = {{clRed, -1.5f, 1.0f, false},  {clGreen, 1.5f, 8.04f, false}, {clBlue, -0.6f, 3.1f, true},
               {clYellow, 0.9f, 5.2f, true}, {clFuchsia, -5.0f, 4.0f, false}, {clAqua, 0.3f, 20.0f, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Color);
    auto Fast = gwtest::Copy(*Picture), Book = gwtest::Copy(*Picture);
    {
      Bands B(8);
      PartialDesaturate(Fast.get(), C.Color, C.Intensity, C.Tolerance, C.Invert, NoClipRect);
    }
    DesaturateByTheBook(Book.get(), C.Color, C.Intensity, C.Tolerance, C.Invert);
    // Compares exact bytes, so a faster way of computing the weight must still truncate to the
    // same values.
    EXPECT_TRUE(SameBitmaps(*Book, *Fast));
    EXPECT_FALSE(SameBitmaps(*Picture, *Fast));
  }
}

}  // namespace
