/*
 * Checks the colour-depth helpers and the bitmap conversions on tiny pictures whose results can be
 * worked out by hand. The first group covers bit depths, palettes, colour counting and reduction;
 * the second moves transparency between its forms: an alpha channel, a separate mask, a
 * transparent colour and a GIF index. Masks run opposite to alpha, with 255 for fully transparent.
 * Several tests reuse one output bitmap or GIF for successive calls, so the order of those calls
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "files/BmpConvert.h"
#include "files/BmpCouleurs.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// Builds a picture whose colour tells its position: blue is x * 20, green y * 30 and red 99, all
// under the same alpha. Pixel (2, 1) is therefore RGB(99, 30, 40).
std::unique_ptr<TBitmap> Bitmap32(int W, int H, uint8_t Alpha) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf32bit);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* P = B->ScanLine(y) + 4 * x;
      P[0] = static_cast<uint8_t>(x * 20);
      P[1] = static_cast<uint8_t>(y * 30);
      P[2] = 99;
      P[3] = Alpha;
    }
  return B;
}

}  // namespace

TEST(BmpCouleurs, DepthAndCountMaps) {
  // The limits sit on both sides of each step. Three colours already take 3 bits, so a depth of 2
  // does not occur, and anything above 256 colours becomes 24.
  const struct {
    int Count, Bits;
  } Cases[] = {{0, 1}, {2, 1}, {3, 3}, {8, 3}, {9, 4}, {16, 4}, {17, 5}, {64, 6}, {65, 7}, {256, 8}, {257, 24}};
  for (const auto& C : Cases) EXPECT_EQ(BitsForColorCount(C.Count), C.Bits) << C.Count;
  // Here -1 stands for 32 bits and 0 for 24, whereas BitsForColorCount turns 0 into 1 bit.
  EXPECT_EQ(BitsOfLayeredColorCount(-1), 32);
  EXPECT_EQ(BitsOfLayeredColorCount(0), 24);
  EXPECT_EQ(BitsOfLayeredColorCount(17), 5);
  // Depths above 8 and negative ones give the full 24-bit count, even the odd value 9.
  const struct {
    int Bits, Count;
  } Depths[] = {{0, 1}, {1, 2}, {4, 16}, {8, 256}, {9, 16777216}, {24, 16777216}, {32, 16777216}, {-1, 16777216}};
  for (const auto& D : Depths) EXPECT_EQ(ColorCountOfBits(D.Bits), D.Count) << D.Bits;
  // A 16-bit format is reported as 24 bits.
  EXPECT_EQ(BitsOfPixelFormat(TPixelFormat::pf16bit), 24);
  EXPECT_EQ(BitsOfPixelFormat(TPixelFormat::pf32bit), 32);
}

TEST(BmpCouleurs, PalettesResizeAndEntries) {
  // The web palette has 6 * 6 * 6 = 216 entries; a colour other than clNone is appended at index
  // 216.
  EXPECT_EQ(CreateWebPalette(clNone).size(), 216u);
  const TPaletteEntries W = CreateWebPalette(clWhite);
  ASSERT_EQ(W.size(), 217u);
  EXPECT_EQ(QuadToColor(W[216]), clWhite);
  TPaletteEntries P = {RGBQuad(clRed), RGBQuad(clLime)};
  // Growing keeps the old entries and fills the new ones with black. More than 256 entries, or an
  // empty palette to start from, is refused.
  EXPECT_TRUE(ResizePalette(P, 4));
  EXPECT_EQ(QuadToColor(P[1]), clLime);
  EXPECT_EQ(QuadToColor(P[3]), clBlack);
  EXPECT_FALSE(ResizePalette(P, 257));
  TPaletteEntries Empty;
  EXPECT_FALSE(ResizePalette(Empty, 4));
  EXPECT_TRUE(SetPaletteEntry(P, 3, clBlue));
  EXPECT_EQ(QuadToColor(P[3]), clBlue);
  // Index 4 is out of range because the refused resize to 257 left the palette at four entries.
  EXPECT_FALSE(SetPaletteEntry(P, 4, clBlue));
  EXPECT_FALSE(SetPaletteEntry(P, -1, clBlue));
}

TEST(BmpCouleurs, CountColors) {
  // Colours b and c differ from black by a single step in one channel, so a count that dropped low
  // bits would come out below 4.
  const auto B = BitmapFromPattern({"abca", "aabb", "dddd"},
                                   {{'a', RGB(0, 0, 0)}, {'b', RGB(0, 0, 1)}, {'c', RGB(1, 0, 0)}, {'d', clWhite}});
  EXPECT_EQ(CountColors(B.get()), 4);
  // The expected number is counted independently, by collecting the pixels of an identical picture
  // in a set.
  EXPECT_EQ(CountColors(TestPicture(50, 40).get()), [&] {
    std::set<TColor> S;
    const auto P = TestPicture(50, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) S.insert(GetBitmapPixel(*P, x, y));
    return static_cast<int>(S.size());
  }());
  // A 32-bit bitmap gives 0 rather than a count, and so does a null pointer.
  EXPECT_EQ(CountColors(Bitmap32(3, 3, 255).get()), 0);
  EXPECT_EQ(CountColors(nullptr), 0);
}

TEST(BmpCouleurs, ReduceBitmapColorsStays24BitWithFewColours) {
  struct TCase {
    int Count;
    uint8_t Flags;
    // An upper limit, not an exact number: the reduction may end with fewer colours.
    size_t MaxColors;
  } Cases[] = {{2, rfPalette | rfWindows256, 2},  // 2 colours: always monochrome
               {16, 0, 16},
               {256, rfDither, 256},
               {256, rfOptimized, 255},
               {256, rfWindowsGray, 4},
               {256, rfWindows20, 20},
               {256, rfNetscape | rfDither, 216}};
  for (const TCase& C : Cases) {
    auto B = TestPicture(60, 40, 5);
    ReduceBitmapColors(B.get(), C.Count, C.Flags, nullptr);
    EXPECT_EQ(B->PixelFormat(), TPixelFormat::pf24bit);
    std::set<TColor> S;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) S.insert(GetBitmapPixel(*B, x, y));
    EXPECT_LE(S.size(), C.MaxColors) << C.Count << " " << int(C.Flags);
    if (C.Count == 2) {
      for (TColor Col : S) EXPECT_TRUE(Col == clBlack || Col == clWhite);
    }
  }
  // Counts outside 2 to 256 must leave every pixel as it was, which the digest shows.
  auto Same = TestPicture(10, 10);
  const uint64_t Before = BitmapDigest(*Same);
  ReduceBitmapColors(Same.get(), 1, 0, nullptr);
  ReduceBitmapColors(Same.get(), 257, 0, nullptr);
  EXPECT_EQ(BitmapDigest(*Same), Before);
}

TEST(BmpCouleurs, Pack8To4BitPacksHighNibbleFirst) {
  TBitmap B;
  B.SetPixelFormat(TPixelFormat::pf8bit);
  TPaletteEntries P;
  // Entry i is the grey of value i, so index and colour can be read as the same number below.
  for (int i = 0; i < 256; ++i) P.push_back(RGBQuad(RGB(i, i, i)));
  B.SetPalette(P);
  B.SetSize(5, 1);
  // Five pixels need three bytes: 1 and 2 become 0x12, 3 and 4 become 0x34, and the odd last pixel
  // 15 becomes 0xF0 with a zero low half.
  const uint8_t Px[5] = {1, 2, 3, 4, 15};
  std::memcpy(B.ScanLine(0), Px, 5);
  B.Transparent = true;
  B.SetTransparentColor(RGB(3, 3, 3));
  Pack8To4Bit(&B);
  ASSERT_EQ(B.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(B.Palette().size(), 16u);
  EXPECT_EQ(B.ScanLine(0)[0], 0x12);
  EXPECT_EQ(B.ScanLine(0)[1], 0x34);
  EXPECT_EQ(B.ScanLine(0)[2], 0xF0);
  EXPECT_TRUE(B.Transparent);
  EXPECT_EQ(B.TransparentColor(), RGB(3, 3, 3));
  // An index beyond the first 16 takes the nearest of them (grey 200 -> grey 15).
  TBitmap C;
  C.SetPixelFormat(TPixelFormat::pf8bit);
  C.SetPalette(P);
  C.SetSize(1, 1);
  C.ScanLine(0)[0] = 200;
  Pack8To4Bit(&C);
  EXPECT_EQ(C.ScanLine(0)[0] >> 4, 15);
}

TEST(BmpCouleurs, SetBitmapColorCountFormats) {
  struct TCase {
    // Counts 2, 3 to 16 and 17 to 256 select 1, 4 and 8 bits; 257 and 1 both fall outside and give
    // 24 bits.
    int Count;
    TPixelFormat Expected;
  } Cases[] = {{2, TPixelFormat::pf1bit}, {3, TPixelFormat::pf4bit}, {16, TPixelFormat::pf4bit}, {17, TPixelFormat::pf8bit}, {256, TPixelFormat::pf8bit}, {257, TPixelFormat::pf24bit}, {1, TPixelFormat::pf24bit}};
  for (const TCase& C : Cases) {
    auto B = TestPicture(30, 20, 9);
    // The third argument follows the parity of the count, so both of its values are exercised.
    SetBitmapColorCount(B.get(), C.Count, C.Count % 2 == 0, nullptr);
    EXPECT_EQ(B->PixelFormat(), C.Expected) << C.Count;
  }
  // A 1-bit bitmap to 16 colours only changes its format.
  TBitmap Mono;
  Mono.SetPixelFormat(TPixelFormat::pf1bit);
  Mono.SetSize(9, 3);
  SetBitmapColorCount(&Mono, 16, false, nullptr);
  EXPECT_EQ(Mono.PixelFormat(), TPixelFormat::pf4bit);
}

TEST(BmpCouleurs, GivenPaletteOfMoreThan16EntriesKeepsTheMostUsedOnes) {
  // Three colours, all in the second half of a 256-entry palette.
  const auto B = BitmapFromPattern({"rrrrgg", "rrbbgg"}, {{'r', RGB(200, 0, 0)}, {'g', RGB(0, 200, 0)}, {'b', RGB(0, 0, 200)}});
  TPaletteEntries P;
  // These 250 fillers are nearly black, with no channel above 6. Taking simply the first 16
  // entries would lose all three colours of the picture, which sit at indexes 250 to 252.
  for (int i = 0; i < 250; ++i) P.push_back(RGBQuad(RGB(i % 7, i % 5, i % 3)));
  P.push_back(RGBQuad(RGB(200, 0, 0)));
  P.push_back(RGBQuad(RGB(0, 200, 0)));
  P.push_back(RGBQuad(RGB(0, 0, 200)));
  TBitmap Target;
  // The conversion works on a copy, so B remains as the reference for the exact comparison at the
  // end.
  Target.Assign(B.get());
  SetBitmapColorCount(&Target, 16, false, &P);
  ASSERT_EQ(Target.PixelFormat(), TPixelFormat::pf4bit);
  TBitmap C;
  C.Assign(&Target);
  C.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_TRUE(SameBitmaps(*B, C));
}

TEST(BmpConvert, SplitAndJoin32) {
  auto B = Bitmap32(3, 2, 0);
  // Pixel (2, 1) gets alpha 100 while the others stay at 0; its mask value is then 255 - 100 =
  // 155.
  B->ScanLine(1)[4 * 2 + 3] = 100;
  TBitmap Colour, Mask;
  SplitBitmap32(B.get(), &Colour, &Mask);
  EXPECT_EQ(GetBitmapPixel(Colour, 2, 1), RGB(99, 30, 40));
  EXPECT_EQ(GetBitmapPixel(Mask, 2, 1), RGB(155, 155, 155));
  EXPECT_EQ(GetBitmapPixel(Mask, 0, 0), clWhite);
  TBitmap Joined;
  // The last argument decides whether fully transparent pixels are painted white. With true the
  // blue byte of pixel (0, 0) goes from 0 to 255; with false the red byte keeps its 99.
  JoinBitmap32(&Colour, &Mask, &Joined, true);
  ASSERT_EQ(Joined.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(Joined.ScanLine(0)[0], 255);  // fully transparent: white
  EXPECT_EQ(Joined.ScanLine(1)[8], 40);   // partly transparent: unchanged
  EXPECT_EQ(Joined.ScanLine(1)[11], 100);
  TBitmap Plain;
  JoinBitmap32(&Colour, &Mask, &Plain, false);
  EXPECT_EQ(Plain.ScanLine(0)[2], 99);
}

TEST(BmpConvert, SplitBitmapMaskCases) {
  TBitmap Colour, Mask;
  // The result names the source of the mask: 0 for none, 1 for a transparent colour, 2 for an
  // alpha channel. An alpha channel that is 0 everywhere counts as none, while one that is 255
  // everywhere counts and gives a black mask.
  EXPECT_EQ(SplitBitmapMask(Bitmap32(2, 2, 0).get(), &Colour, &Mask), 0);
  EXPECT_TRUE(Mask.Empty());
  EXPECT_EQ(SplitBitmapMask(Bitmap32(2, 2, 255).get(), &Colour, &Mask), 2);
  EXPECT_EQ(GetBitmapPixel(Mask, 1, 1), clBlack);
  auto T = BitmapFromPattern({"k.", ".k"}, {{'k', RGB(5, 6, 7)}});
  T->Transparent = true;
  T->SetTransparentColor(RGB(5, 6, 7));
  EXPECT_EQ(SplitBitmapMask(T.get(), &Colour, &Mask), 1);
  EXPECT_FALSE(Colour.Transparent);
  EXPECT_EQ(GetBitmapPixel(Mask, 0, 0), clWhite);
  EXPECT_EQ(GetBitmapPixel(Mask, 1, 0), clBlack);
  EXPECT_EQ(SplitBitmapMask(TestPicture(3, 3).get(), &Colour, &Mask), 0);
}

TEST(BmpConvert, FlattenLaysTransparencyOverTheBackground) {
  // Alpha 255, 128 and 0 over red: the colour, a mix, the background.
  auto B = Bitmap32(3, 1, 255);
  // Bytes 7 and 11 are the alpha of pixels 1 and 2; pixel 0 keeps 255.
  B->ScanLine(0)[7] = 128;
  B->ScanLine(0)[11] = 0;
  B->XPelsPerMeter = 11811;
  EXPECT_EQ(FlattenTransparency(B.get(), clRed), 2);
  ASSERT_EQ(B->PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_FALSE(B->Transparent);
  EXPECT_EQ(B->XPelsPerMeter, 11811);
  EXPECT_EQ(GetBitmapPixel(*B, 0, 0), RGB(99, 0, 0));
  const TColor Mid = GetBitmapPixel(*B, 1, 0);
  // The mix lies near 177, about half of 99 and half of 255. The bounds are loose so that the
  // rounding does not matter.
  EXPECT_GT(GetRValue(Mid), 99);
  EXPECT_LT(GetRValue(Mid), 255);
  EXPECT_EQ(GetBitmapPixel(*B, 2, 0), clRed);
  // A transparent colour: its pixels take the background, the others stay.
  auto T = BitmapFromPattern({"k#k"}, {{'k', RGB(5, 6, 7)}});
  T->Transparent = true;
  T->SetTransparentColor(RGB(5, 6, 7));
  // Read before flattening, because the call changes the bitmap in place.
  const TColor Kept = GetBitmapPixel(*T, 1, 0);
  EXPECT_EQ(FlattenTransparency(T.get(), clBlue), 1);
  EXPECT_EQ(GetBitmapPixel(*T, 0, 0), clBlue);
  EXPECT_EQ(GetBitmapPixel(*T, 1, 0), Kept);
  EXPECT_EQ(GetBitmapPixel(*T, 2, 0), clBlue);
  EXPECT_FALSE(T->Transparent);
  // An opaque bitmap is only made 24-bit.
  auto O = TestPicture(2, 2);
  O->SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(FlattenTransparency(O.get(), clBlue), 0);
  EXPECT_EQ(O->PixelFormat(), TPixelFormat::pf24bit);
}

TEST(BmpConvert, ConvertTo32GivesTheTransparentColourAlphaZero) {
  auto T = BitmapFromPattern({"k#", "#k"}, {{'k', RGB(5, 6, 7)}});
  T->Transparent = true;
  T->SetTransparentColor(RGB(5, 6, 7));
  ConvertToBitmap32(T.get());
  ASSERT_EQ(T->PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_FALSE(T->Transparent);
  // Alpha sits in byte 3 of the first pixel and byte 7 of the second; the pattern swaps the two in
  // the second row.
  EXPECT_EQ(T->ScanLine(0)[3], 0);
  EXPECT_EQ(T->ScanLine(0)[7], 255);
  EXPECT_EQ(T->ScanLine(1)[3], 255);
  EXPECT_EQ(T->ScanLine(1)[7], 0);
  EXPECT_EQ(T->ScanLine(0)[0], 7) << "the colour stays under alpha 0";
  // A 32-bit bitmap is left as it is; an opaque one becomes 32-bit with its colours.
  auto A = Bitmap32(2, 1, 40);
  ConvertToBitmap32(A.get());
  EXPECT_EQ(A->ScanLine(0)[3], 40);
  auto O = TestPicture(2, 1);
  const TColor First = GetBitmapPixel(*O, 0, 0);
  ConvertToBitmap32(O.get());
  ASSERT_EQ(O->PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(GetBitmapPixel(*O, 0, 0), First);
}

TEST(BmpConvert, TransparentBitmap8KeysFromMaskValue128) {
  const auto Colour = TestPicture(4, 1);
  // The values lie on both sides of the limit: 0 and 127 keep their colour, 128 and 255 turn into
  // the key.
  auto Mask = GreyBitmap({{0, 127, 128, 255}});
  TBitmap Result;
  MakeTransparentBitmap8(Colour.get(), Mask.get(), &Result, false, KeyColor, ptOptimized);
  EXPECT_TRUE(Result.Transparent);
  EXPECT_EQ(Result.TransparentColor(), KeyColor);
  EXPECT_EQ(GetBitmapPixel(Result, 0, 0), GetBitmapPixel(*Colour, 0, 0));  // few colours: exact
  EXPECT_EQ(GetBitmapPixel(Result, 1, 0), GetBitmapPixel(*Colour, 1, 0));
  EXPECT_EQ(GetBitmapPixel(Result, 2, 0), KeyColor);
  EXPECT_EQ(GetBitmapPixel(Result, 3, 0), KeyColor);
}

TEST(BmpConvert, GifFrameWithDuplicatedTransparentColourGetsTheKey) {
  TGIFImage Gif;
  Gif.Width = 3;
  Gif.Height = 1;
  // Red appears twice, at index 0 and at index 2, so the colour alone cannot tell the opaque red
  // from the transparent one.
  Gif.GlobalColorMap = {RGBQuad(clRed), RGBQuad(clBlue), RGBQuad(clRed), RGBQuad(clBlack)};
  TGIFFrame F;
  F.Width = 3;
  F.Height = 1;
  F.Pixels = {0, 1, 2};
  TGIFExtension G;
  G.Function = GifGraphicControlExt;
  // In a graphic control extension the lowest bit of the first byte switches transparency on and
  // the last byte is the transparent index, here 2.
  G.Blocks.push_back(QByteArray("\x01\x00\x00\x02", 4));
  F.Extensions.push_back(G);
  Gif.Images.push_back(F);
  TBitmap B;
  GifFrameToBitmap(&Gif, &B, 5, true);  // an index outside means frame 0
  EXPECT_TRUE(B.Transparent);
  EXPECT_EQ(B.TransparentColor(), KeyColor);
  EXPECT_EQ(GetBitmapPixel(B, 0, 0), clRed);  // the other red stays opaque
  EXPECT_EQ(GetBitmapPixel(B, 2, 0), KeyColor);
  // With false the map colour itself is reported as transparent, although the opaque pixel 0 has
  // the same red.
  GifFrameToBitmap(&Gif, &B, 0, false);
  EXPECT_EQ(B.TransparentColor(), clRed);
  Gif.Images[0].Extensions.clear();
  GifFrameToBitmap(&Gif, &B, 0, true);
  EXPECT_FALSE(B.Transparent);
}

TEST(BmpConvert, BitmapsIntoGifs) {
  auto B = Bitmap32(4, 4, 255);
  // Makes pixel (0, 0) the single transparent one; its neighbour must get another index.
  B->ScanLine(0)[3] = 0;
  TGIFImage Gif;
  AssignBitmapToGif(B.get(), &Gif, false);
  ASSERT_EQ(Gif.Images.size(), 1u);
  int T = -1;
  ASSERT_TRUE(Gif.Images[0].TransparentIndex(T));
  EXPECT_EQ(Gif.Images[0].Pixels[0], T);
  EXPECT_NE(Gif.Images[0].Pixels[1], T);
  const auto Plain = TestPicture(30, 30);
  AssignBitmapToGif(Plain.get(), &Gif, true);
  // The same GIF is filled again, so this also shows that the earlier transparent frame was
  // replaced.
  EXPECT_FALSE(Gif.Images[0].TransparentIndex(T));
  EXPECT_LE(Gif.ActiveColorMap(Gif.Images[0]).size(), 256u);
  const auto Colour = TestPicture(4, 1);
  const auto Mask = GreyBitmap({{255, 0, 0, 0}});
  BitmapToGif(Colour.get(), Mask.get(), &Gif, false);
  ASSERT_TRUE(Gif.Images[0].TransparentIndex(T));
  EXPECT_EQ(Gif.Images[0].Pixels[0], T);
  TBitmap Back;
  Gif.FrameToBitmap(0, Back);
  // Four colours fit the map, so an opaque pixel returns with its exact colour.
  EXPECT_EQ(GetBitmapPixel(Back, 2, 0), GetBitmapPixel(*Colour, 2, 0));
}

TEST(BmpConvert, GraphicToBitmapKeysTransparentPixels) {
  // The transparent colour is one step from the black of the other pixels, so a loose colour match
  // would turn those into the key as well.
  auto T = BitmapFromPattern({"k#", "#k"}, {{'k', RGB(1, 1, 1)}});
  T->SetPixelFormat(TPixelFormat::pf8bit);
  T->Transparent = true;
  T->SetTransparentColor(RGB(1, 1, 1));
  TBitmap B;
  GraphicToBitmap(T.get(), &B);
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_TRUE(B.Transparent);
  EXPECT_EQ(B.TransparentColor(), KeyColor);
  EXPECT_EQ(GetBitmapPixel(B, 0, 0), KeyColor);
  EXPECT_EQ(GetBitmapPixel(B, 1, 0), clBlack);
}
