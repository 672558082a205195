// The mask image effect and the texture as records run with no window: the mask picture's
// contrast, each mode through black, white and grey masks, the key colour of a background
// and the alpha mask of a layer above it, the pattern's own transparency, and the texture
// with its relief.
#include <gtest/gtest.h>

#include "commands/MaskTextureCommands.h"
#include "commands/RunOnBitmap.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/MatrixConst.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

std::shared_ptr<const TBitmap> Grey(int W, int H, int Value) {
  return std::shared_ptr<const TBitmap>(SolidBitmap(W, H, RGB(Value, Value, Value)));
}

std::shared_ptr<const TVeilcraftPictures> MaskOf(std::shared_ptr<const TBitmap> Mask, bool Background = true) {
  auto P = std::make_shared<TVeilcraftPictures>();
  P->Mask = std::move(Mask);
  P->Background = Background;
  return P;
}

TCommandValues VeilValues(int Mode, int Opacity, TColor Color = clWhite) {
  TCommandValues V(VeilcraftRecord.Params);
  V.Set("Mode", Mode);
  V.Set("Opacity", Opacity);
  V.Set("Color", double(Color));
  return V;
}

const TRect Work(3, 2, 17, 12);

bool InWork(int x, int y) { return x >= Work.Left && x < Work.Right && y >= Work.Top && y < Work.Bottom; }

std::unique_ptr<TBitmap> RunRecord(const TCommandRecord& R, const TCommandValues& V, const TBitmap& Picture,
                             TBitmap* Mask = nullptr) {
  auto B = Copy(Picture);
  TBitmapRun Run;
  Run.Rect = Work;
  EXPECT_TRUE(RunOnBitmap(R, V, B.get(), Mask, Run));
  return B;
}

int Channel(TColor C, int Shift) { return int((C >> Shift) & 0xFF); }

TEST(MaskPictureTest, ContrastIsStretchedOnlyWhenEveryChannelSpansEnough) {
  // 10..245 on each channel: stretched to 0..255.
  auto Wide = MakeBitmap(24, 1, [](int x, int) {
    const int V = 10 + x * 235 / 23;
    return RGB(V, V, V);
  });
  StretchMaskContrast(Wide.get());
  EXPECT_EQ(PixelAt(*Wide, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(*Wide, 23, 0), RGB(255, 255, 255));
  // 100..200 spans less than 111 levels: used as it is.
  auto Narrow = MakeBitmap(24, 1, [](int x, int) {
    const int V = 100 + x * 100 / 23;
    return RGB(V, V, V);
  });
  const auto Before = Copy(*Narrow);
  StretchMaskContrast(Narrow.get());
  EXPECT_TRUE(SameBitmaps(*Before, *Narrow));
}

TEST(MaskPictureTest, PreparingMakesGreyInvertsThenTurnsClockwise) {
  // A 2 x 1 picture: red, then white.
  auto P = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? RGB(255, 0, 0) : clWhite; });
  PrepareMaskPicture(P.get(), true, 90);
  ASSERT_EQ(P->Width(), 1);
  ASSERT_EQ(P->Height(), 2);
  // Red's luminosity is 76, inverted 179; white inverted is black. A quarter clockwise
  // puts the left pixel on top.
  EXPECT_EQ(PixelAt(*P, 0, 0), RGB(179, 179, 179));
  EXPECT_EQ(PixelAt(*P, 0, 1), clBlack);
}

TEST(VeilcraftRecordTest, ColourModeActsThroughTheMaskAtTheOpacity) {
  const auto Pic = TestPicture(20, 14, 3);
  const auto Half = RunRecord(VeilcraftRecordWith(MaskOf(Grey(5, 5, 0))), VeilValues(vmColor, 50, RGB(200, 40, 90)), *Pic);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x) {
      const TColor Was = PixelAt(*Pic, x, y), Is = PixelAt(*Half, x, y);
      if (!InWork(x, y)) {
        ASSERT_EQ(Is, Was) << x << "," << y;
        continue;
      }
      const TColor Paint = RGB(200, 40, 90);
      for (int Shift : {0, 8, 16})
        ASSERT_NEAR(Channel(Is, Shift), (Channel(Was, Shift) + Channel(Paint, Shift)) / 2.0, 1.0) << x << "," << y;
    }
  // A white mask changes nothing.
  const auto None = RunRecord(VeilcraftRecordWith(MaskOf(Grey(5, 5, 255))), VeilValues(vmColor, 100, clRed), *Pic);
  EXPECT_TRUE(SameBitmaps(*Pic, *None));
}

TEST(VeilcraftRecordTest, GreyModeShowsGreyThroughADarkMaskOnly) {
  const auto Pic = TestPicture(20, 14, 4);
  const auto White = RunRecord(VeilcraftRecordWith(MaskOf(Grey(4, 4, 255))), VeilValues(vmGray, 100), *Pic);
  EXPECT_TRUE(SameBitmaps(*Pic, *White));
  // A black mask at 60 percent: grey blended with 40 percent of the picture as it was.
  const auto Black = RunRecord(VeilcraftRecordWith(MaskOf(Grey(4, 4, 0))), VeilValues(vmGray, 60), *Pic);
  auto Want = Copy(*Pic);
  GrayScale(Want.get(), Work);
  CopyRect24Opacity(Pic.get(), Work, Want.get(), Work.Left, Work.Top, Work, 40);
  EXPECT_TRUE(SameBitmaps(*Want, *Black));
}

TEST(VeilcraftRecordTest, StretchedAndRepeatedMasksLieOverTheRectangle) {
  // Left half black, right half white: stretched, only the left half of the rectangle is
  // painted; repeated, the 2-pixel picture alternates column by column.
  auto Split = std::shared_ptr<const TBitmap>(MakeBitmap(2, 1, [](int x, int) { return x == 0 ? clBlack : clWhite; }));
  const auto Pic = SolidBitmap(20, 14, clBlack);
  auto V = VeilValues(vmColor, 100, clWhite);
  V.Set("Tile", 1);
  const auto Tiled = RunRecord(VeilcraftRecordWith(MaskOf(Split)), V, *Pic);
  for (int x = Work.Left; x < Work.Right; ++x)
    EXPECT_EQ(PixelAt(*Tiled, x, 5), (x - Work.Left) % 2 == 0 ? clWhite : clBlack) << x;
  V.Set("Tile", 0);
  const auto Stretched = RunRecord(VeilcraftRecordWith(MaskOf(Split)), V, *Pic);
  EXPECT_EQ(PixelAt(*Stretched, Work.Left, 5), clWhite);
  EXPECT_EQ(PixelAt(*Stretched, Work.Right - 1, 5), clBlack);
}

TEST(VeilcraftRecordTest, TransparencyOnABackgroundGivesItTheKeyColourAndOtherModesTakeItBack) {
  const auto Pic = TestPicture(20, 14, 5);
  // A grey mask is made black and white (128 is not above the threshold: black).
  auto B = RunRecord(VeilcraftRecordWith(MaskOf(Grey(3, 3, 128))), VeilValues(vmTransparent, 30), *Pic);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(PixelAt(*B, x, y), InWork(x, y) ? VeilcraftKeyColour : PixelAt(*Pic, x, y)) << x << "," << y;
  EXPECT_TRUE(B->Transparent);
  EXPECT_EQ(B->TransparentColor(), VeilcraftKeyColour);
  // Another mode on the keyed background keeps the key colour state of the background
  // before the command.
  auto C = RunRecord(VeilcraftRecordWith(MaskOf(Grey(3, 3, 0))), VeilValues(vmColor, 100, clRed), *B);
  EXPECT_TRUE(C->Transparent);
  EXPECT_EQ(C->TransparentColor(), VeilcraftKeyColour);
  auto D = RunRecord(VeilcraftRecordWith(MaskOf(Grey(3, 3, 0))), VeilValues(vmColor, 100, clRed), *Pic);
  EXPECT_FALSE(D->Transparent);
}

TEST(VeilcraftRecordTest, TransparencyPaintsTheAlphaMaskOfALayer) {
  const auto Pic = TestPicture(20, 14, 6);
  // A layer with an alpha mask: white through the mask at the opacity.
  auto Alpha = SolidBitmap(20, 14, clBlack);
  const auto B = RunRecord(VeilcraftRecordWith(MaskOf(Grey(3, 3, 0))), VeilValues(vmTransparent, 100), *Pic, Alpha.get());
  EXPECT_TRUE(SameBitmaps(*Pic, *B)) << "the pixels stay";
  EXPECT_FALSE(B->Transparent);
  EXPECT_EQ(PixelAt(*Alpha, Work.Left, Work.Top), clWhite);
  EXPECT_EQ(PixelAt(*Alpha, 0, 0), clBlack);
  // A layer above the background without one gets an opaque mask to paint into.
  TBitmap Empty;
  const auto L = RunRecord(VeilcraftRecordWith(MaskOf(Grey(3, 3, 0), false)), VeilValues(vmTransparent, 100), *Pic, &Empty);
  EXPECT_TRUE(SameBitmaps(*Pic, *L));
  EXPECT_FALSE(L->Transparent);
  ASSERT_EQ(Empty.Width(), 20);
  ASSERT_EQ(Empty.Height(), 14);
  EXPECT_EQ(PixelAt(Empty, Work.Left + 1, Work.Top + 1), clWhite);
  EXPECT_EQ(PixelAt(Empty, 0, 0), clBlack);
}

TEST(VeilcraftRecordTest, PatternModeLeavesThePatternsTransparentPartsUnpainted) {
  auto P = std::make_shared<TVeilcraftPictures>();
  P->Mask = Grey(4, 4, 0);
  P->Pattern = std::shared_ptr<const TBitmap>(SolidBitmap(2, 1, clRed));
  // The pattern's right pixel is transparent.
  P->PatternMask =
      std::shared_ptr<const TBitmap>(MakeBitmap(2, 1, [](int x, int) { return x == 0 ? clBlack : clWhite; }));
  const auto Pic = SolidBitmap(20, 14, clBlue);
  const auto B = RunRecord(VeilcraftRecordWith(P), VeilValues(vmPattern, 100), *Pic);
  for (int x = Work.Left; x < Work.Right; ++x)
    EXPECT_EQ(PixelAt(*B, x, 4), (x - Work.Left) % 2 == 0 ? clRed : clBlue) << x;
  EXPECT_EQ(PixelAt(*B, 0, 0), clBlue);
  // Without a pattern nothing is painted.
  P->Pattern.reset();
  EXPECT_TRUE(SameBitmaps(*Pic, *RunRecord(VeilcraftRecordWith(P), VeilValues(vmPattern, 100), *Pic)));
}

TEST(VeilcraftRecordTest, WithoutAMaskPictureTheLayerStaysAsItIs) {
  const auto Pic = TestPicture(20, 14, 7);
  EXPECT_TRUE(SameBitmaps(*Pic, *RunRecord(VeilcraftRecord, VeilValues(vmColor, 100, clRed), *Pic)));
  EXPECT_TRUE(SameBitmaps(*Pic, *RunRecord(VeilcraftRecordWith(MaskOf(nullptr)), VeilValues(vmGray, 100), *Pic)));
}

TEST(TextureRecordTest, MidGreyTextureLeavesTheLayerAndReliefIsLaidOnTop) {
  const auto Pic = TestPicture(20, 14, 8);
  TCommandValues V(TextureRecord.Params);
  for (int Strength : {10, 50, 100}) {
    V.Set("Strength", Strength);
    EXPECT_TRUE(SameBitmaps(*Pic, *RunRecord(TextureRecordWith(Grey(5, 5, 128)), V, *Pic))) << Strength;
  }
  auto Texture = std::shared_ptr<const TBitmap>(MakeBitmap(7, 5, [](int x, int y) {
    const int G = (x * 37 + y * 91) % 256;
    return RGB(G, G, G);
  }));
  V.Set("Strength", 70);
  V.Set("Scale", 150);
  auto Want = Copy(*Pic);
  ApplyTextureScaled24(Texture.get(), Want.get(), 1.5, Work, 70);
  EXPECT_TRUE(SameBitmaps(*Want, *RunRecord(TextureRecordWith(Texture), V, *Pic))) << "relief 0: the texture alone";
  V.Set("Relief", 100);
  ApplyMatrix3x3(Want.get(), MatrixRelief, 100, Work);
  EXPECT_TRUE(SameBitmaps(*Want, *RunRecord(TextureRecordWith(Texture), V, *Pic)));
  // No texture: nothing.
  EXPECT_TRUE(SameBitmaps(*Pic, *RunRecord(TextureRecord, V, *Pic)));
}

}  // namespace
