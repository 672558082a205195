// The adjustment, blur, relief, noise and sharpening records run on a plain bitmap with no
// window: each gives what its pixel routines give for its values read by name, at its
// defaults and away from them, and the adjustments leave the picture alone at theirs.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "commands/Adjust.h"
#include "commands/Blur.h"
#include "commands/CommandRegistry.h"
#include "commands/Noise.h"
#include "commands/Relief.h"
#include "commands/RunOnBitmap.h"
#include "commands/Sharpen.h"
#include "document/LayerUtils.h"
#include "pixel/Blur24.h"
#include "pixel/BmpMem24.h"
#include "pixel/Convolution.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

constexpr int W = 23, H = 17;

// An 8-bit mask: transparent on the left third, a ramp elsewhere.
std::unique_ptr<TBitmap> RampMask() {
  auto M = std::make_unique<TBitmap>();
  M->SetSize(W, H);
  M->SetPixelFormat(TPixelFormat::pf8bit);
  for (int Y = 0; Y < H; ++Y) {
    auto* Row = static_cast<uint8_t*>(M->ScanLine(Y));
    for (int X = 0; X < W; ++X) Row[X] = X < W / 3 ? 0 : uint8_t(std::min(255, 40 + X * 9 + Y * 4));
  }
  return M;
}

// What the routines give directly: the bitmap, its mask (possibly empty) and the untouched
// source; the rectangle is the whole bitmap.
using TDirect = std::function<void(TBitmap* B, TBitmap* M, const TBitmap* Src, TRect R)>;

struct TFamilyCase {
  const char* Name;
  const TCommandRecord* Record;
  // Values set by name over the defaults (none: the defaults).
  std::vector<std::pair<const char*, double>> Values;
  TDirect Direct;
  bool WithMask = false;
};

std::vector<TFamilyCase> Cases() {
  return {
      {"custom at its defaults", &CustomRegRecord, {}, [](TBitmap*, TBitmap*, const TBitmap*, TRect) {}},
      {"custom on magenta",
       &CustomRegRecord,
       {{"Brightness", 20}, {"Contrast", -30}, {"Saturation", 40}, {"Hue", 25}, {"Gamma", 140}, {"Channel", 5}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) {
         // Magenta: red and blue take the values, green stays neutral.
         BrightnessRGB(B, 20, 0, 20, R);
         ContrastRGB(B, -30, 0, -30, R);
         SaturationRGB(B, 40, 0, 40, R);
         HueShift(B, 25, R);
         GammaRGB(B, 1.4, 1.0, 1.4, R);
       }},
      {"balance of the middle tones",
       &RGBRecord,
       {{"Red", 60}, {"Green", -40}, {"Blue", 25}, {"Tones", 2}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { ColorBalance(B, 60, -40, 25, 85, 169, R); }},
      {"brightness plus red", &LumRecord, {{"Brightness", 15}, {"Red", -35}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { BrightnessRGB(B, -20, 15, 15, R); }},
      {"contrast then blue", &CtrRecord, {{"Contrast", 45}, {"Blue", 20}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) {
         Contrast(B, 45, R);
         BrightnessRGB(B, 0, 0, 20, R);
       }},
      {"hue and saturation", &HueSatRecord, {{"Hue", -90}, {"Saturation", -50}, {"Green", 30}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) {
         HueShift(B, -90, R);
         Saturation(B, -50, R);
         BrightnessRGB(B, 0, 30, 0, R);
       }},
      {"gamma plus green", &GammaRecord, {{"Gamma", 180}, {"Green", 60}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { GammaRGB(B, 1.8, 1.8 + 0.6 - 1, 1.8, R); }},
      {"box blur at its defaults", &BoxBlurRecord, {},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { BoxBlur(B, 3, 3, R); }},
      {"gaussian blur of the picture and its contracted mask",
       &GaussBlurRecord,
       {{"Radius", 4}, {"Alpha", 1}, {"Inflate", 2}},
       [](TBitmap* B, TBitmap* M, const TBitmap* Src, TRect R) {
         SpreadEdgeColors(B, M, 4, R);
         GaussianBlur(B, 4, R);
         GrowMask(M, -2, R, false);
         GaussianBlur(M, 4, R);
         TBmp24 Old;
         ASSERT_TRUE(Old.Assign(Src, R));
         Old.RestoreBlankMask(B, R, M);
       },
       true},
      {"radial blur", &RadialBlurRecord, {{"Level", 2}},
       [](TBitmap* B, TBitmap*, const TBitmap* Src, TRect R) {
         RadialBlur(Src, B, 11, R);
         ApplyMatrix3x3(B, MatrixSoften, 77, R);
       }},
      {"circular blur at its defaults", &CircularBlurRecord, {},
       [](TBitmap* B, TBitmap*, const TBitmap* Src, TRect R) {
         CircularBlur(Src, B, 6, R);
         BoxBlur3x3(B, R);
       }},
      {"motion blur at 45 degrees", &DirectionBlurRecord, {{"Level", 2}, {"Angle", 45}},
       [](TBitmap* B, TBitmap*, const TBitmap* Src, TRect R) {
         MotionBlur(Src, B, 20, 45, R);
         ApplyMatrix3x3(B, MatrixSoften, 33, R);
       }},
      {"emboss", &EstampRecord, {{"Direction", 2}, {"Width", 2}},
       [](TBitmap* B, TBitmap*, const TBitmap* Src, TRect R) {
         Emboss(Src, B, 4, 2, 0x808080, R);
         GrayScale(B, R);
       }},
      {"hard relief", &ReliefRecord, {{"Opacity", 60}, {"Direction", 4}, {"Soft", 0}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { ReliefEffect(B, 2, false, 60, R); }},
      {"grey noise", &NoizeRecord, {{"Amount", 75}, {"Uniform", 1}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { AddNoiseUniform(B, 75, R); }},
      {"minimum", &MinRecord, {{"Radius", 2}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { MinimumFilter(B, 2, R); }},
      {"maximum at its defaults", &MaxRecord, {},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { MaximumFilter(B, 1, R); }},
      {"dust by channel", &DeNoiseRecord, {{"Gain", 80}, {"Radius", 2}, {"Threshold", 16}, {"Color", 1}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { DeNoiseRGB(B, 2, 80, 16, R); }},
      {"sharpen more", &SharpMoreRecord, {{"Level", 9}, {"Gain", 160}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { SharpenMore(B, 9, 160, R); }},
      {"unsharp mask unsoftened", &UnsharpMaskRecord, {{"Gain", 140}, {"Radius", 2}, {"Threshold", 8}, {"Soft", 0}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { UnsharpMask(B, 2, 140, 8, false, R, true); }},
      {"micro contrast", &MicroContrastRecord, {{"Gain", 60}, {"Radius", 4}},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { MicroContrast(B, 4, 60, false, R); }},
      {"high pass at its defaults", &HighPassRecord, {},
       [](TBitmap* B, TBitmap*, const TBitmap*, TRect R) { HighPass(B, 3, R); }},
  };
}

TEST(FilterFamilies, EachRecordGivesItsRoutinesOnAPlainBitmap) {
  const auto Original = TestPicture(W, H, 11);
  const TRect Whole(0, 0, W, H);
  for (const TFamilyCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TCommandValues V(C.Record->Params);
    for (const auto& [Name, Value] : C.Values) {
      ASSERT_TRUE(V.Set(Name, Value)) << Name;
      ASSERT_EQ(V.Get(Name), Value) << Name << " lies outside its range";
    }
    auto Mask = C.WithMask ? RampMask() : std::make_unique<TBitmap>();
    auto Want = Copy(*Original);
    auto WantMask = Copy(*Mask);
    Rng::RandSeed = 4242;
    C.Direct(Want.get(), WantMask.get(), Original.get(), Whole);

    auto Got = Copy(*Original);
    Rng::RandSeed = 4242;
    ASSERT_TRUE(RunOnBitmap(*C.Record, V, Got.get(), Mask.get()));
    EXPECT_TRUE(SameBitmaps(*Want, *Got));
    if (C.WithMask) {
      EXPECT_TRUE(SameBitmaps(*WantMask, *Mask));
      EXPECT_FALSE(SameBitmaps(*RampMask(), *Mask)) << "the mask is blurred too";
    }
    if (!C.Values.empty()) {
      EXPECT_FALSE(SameBitmaps(*Original, *Got)) << "the values must change the picture";
    }
  }
}

// Every adjustment is neutral at its defaults, so its dialog's Reset means "no change".
TEST(FilterFamilies, AdjustmentsLeaveThePictureAloneAtTheirDefaults) {
  const auto Original = TestPicture(W, H, 5);
  for (const TCommandRecord* R : AdjustCommands()) {
    SCOPED_TRACE(R->Item);
    auto B = Copy(*Original);
    ASSERT_TRUE(RunOnBitmap(*R, TCommandValues(R->Params), B.get(), nullptr));
    EXPECT_TRUE(SameBitmaps(*Original, *B));
  }
}

// The families are registered under their menu items, and the helpers that moved with them
// keep their tables.
TEST(FilterFamilies, RecordsAreFoundByTheirItemAndTheirHelpersKeepTheirTables) {
  for (const auto* Family : {&AdjustCommands(), &BlurCommands(), &ReliefCommands(), &NoiseCommands(),
                             &SharpenCommands()})
    for (const TCommandRecord* R : *Family) EXPECT_EQ(FindCommand(QString::fromLatin1(R->Item)), R) << R->Item;
  EXPECT_EQ(FindCommand(u"MenuFiltreFlouGauss"), &GaussBlurRecord);

  const struct {
    int Channel;
    int R, G, B;
    double FR, FG, FB;
  } Channels[] = {{0, 7, 7, 7, 2, 2, 2},  {1, 7, 0, 0, 2, 1, 1}, {4, 0, 7, 7, 1, 2, 2},
                  {6, 7, 7, 0, 2, 2, 1},  {7, 0, 0, 0, 1, 1, 1}, {-1, 0, 0, 0, 1, 1, 1}};
  for (const auto& C : Channels) {
    int R, G, B;
    double FR, FG, FB;
    SplitChannelValue(R, G, B, 7, C.Channel);
    SplitChannelFactor(FR, FG, FB, 2, C.Channel);
    EXPECT_EQ(std::make_tuple(R, G, B), std::make_tuple(C.R, C.G, C.B)) << C.Channel;
    EXPECT_EQ(std::make_tuple(FR, FG, FB), std::make_tuple(C.FR, C.FG, C.FB)) << C.Channel;
  }
  EXPECT_EQ(InflateAmount(0, 12), 0);
  EXPECT_EQ(InflateAmount(1, 2), 1);
  EXPECT_EQ(InflateAmount(1, 12), 3);
  EXPECT_EQ(InflateAmount(2, 12), 6);
  EXPECT_EQ(InflateAmount(3, 12), 12);
  EXPECT_EQ(ReliefDirection(0), 6);
  EXPECT_EQ(ReliefDirection(7), 5);
  EXPECT_EQ(ReliefDirection(8), -1);
}

}  // namespace
