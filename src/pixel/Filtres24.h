// Filters on rectangles of 24-bit bitmaps.
//
// Colour, noise and pixel effects, kernel wrappers, dust removal and blur-based
// corrections follow the same frame; they also leave a bitmap that is not 24-bit alone.
//
// Tone filters, colour mixing and image statistics: each routine takes its rectangle by
// value, cuts it to the bitmap and returns without change when nothing is left or when a
// parameter says that nothing is to be done. None reports progress, allocates a bitmap
// or changes the pixel format. Routines that depend only on a byte value build a
// 256-entry table first and then map every byte of the rectangle through it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/MatrixConst.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// Luminosity of a pixel: Trunc((0.11 B + 0.59 G) + 0.3 R) in double precision, 0..255.
// Every grey conversion and tone test of the filters uses it.
inline int Luminosity(uint8_t B, uint8_t G, uint8_t R) { return static_cast<int>((0.11 * B + 0.59 * G) + 0.3 * R); }
inline int Luminosity(const TRGB& P) { return Luminosity(P.Blue, P.Green, P.Red); }

// Moves every pixel toward Color by Percent (-100..100; a negative percent pushes away
// from it; 100 fills the rectangle with Color).
void MixColor(TBitmap* Bitmap, TColor Color, int Percent, TRect R);
// Every pixel becomes the grey of its luminosity.
void GrayScale(TBitmap* Bitmap, TRect R);
// Grey by mode: 1 channel mean, 2 red, 3 green, 4 blue, 5 lightest, 6 darkest, 7 hue
// (255 red, 0 cyan), 8 saturation, anything else luminosity.
void GrayScaleMode(TBitmap* Bitmap, int Mode, TRect R);
void Negative(TBitmap* Bitmap, TRect R);
// Step < 2: nothing.
void Posterize(TBitmap* Bitmap, int Step, TRect R);
void Brightness(TBitmap* Bitmap, int Percent, TRect R);
void BrightnessRGB(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, TRect R);
// Brightness restricted to the tone range Low..High (results stay in that range).
void ColorBalance(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, int Low, int High, TRect R);
void Contrast(TBitmap* Bitmap, int Percent, TRect R);
void ContrastRGB(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, TRect R);
void Saturation(TBitmap* Bitmap, int Percent, TRect R);
void SaturationRGB(TBitmap* Bitmap, int PercentR, int PercentG, int PercentB, TRect R);
// Values inside Low..High move away from Pivot by Percent, staying in Low..High.
void StretchToneRange(TBitmap* Bitmap, int Percent, int Low, int High, int Pivot, TRect R);
void Gamma(TBitmap* Bitmap, double Gamma, TRect R);
// Gamma(Bitmap, G, R) then Saturation(Bitmap, Percent, R), with the same bytes, each row
// taking both while it is in the cache.
void GammaThenSaturation(TBitmap* Bitmap, double G, int Percent, TRect R);
void GammaRGB(TBitmap* Bitmap, double GammaR, double GammaG, double GammaB, TRect R);
// Input InLow..InHigh onto output OutLow..OutHigh with a gamma. When InHigh <= InLow the
// range is a single step: values at or below InLow give OutLow, values above give OutHigh.
void Levels(TBitmap* Bitmap, double Gamma, int InLow, int InHigh, int OutLow, int OutHigh, TRect R);
void LevelsRGB(TBitmap* Bitmap, double GammaR, int InLowR, int InHighR, int OutLowR, int OutHighR, double GammaG,
               int InLowG, int InHighG, int OutLowG, int OutHighG, double GammaB, int InLowB, int InHighB,
               int OutLowB, int OutHighB, TRect R);
// Pixels whose luminosity is above Threshold take Color2, the others Color1.
void Duotone(TBitmap* Bitmap, int Threshold, TColor Color1, TColor Color2, TRect R);
// The same two colours picked from Source's pixels (a picture of Dest's size, or Dest
// itself) and written into R of Dest; Dest's other pixels are left.
void DuotoneFrom(const TBitmap* Source, TBitmap* Dest, int Threshold, TColor Color1, TColor Color2, TRect R);
// Duotone's split one row at a time, for a walk that takes each row up as soon as it has
// written it: Row gives the W pixels from S on their colour in D (S may be D).
class TDuotoneRows {
 public:
  TDuotoneRows(int Threshold, TColor Color1, TColor Color2);
  void Row(const uint8_t* S, uint8_t* D, size_t W) const;

 private:
  int FFill;  // the colour every pixel takes (Threshold at or past an end), -1 for none
  TRGB FColors[2];
  std::vector<uint16_t> FLeast;
  bool FWide = false;
};
// Error-diffusion dither of a grey image to black and white (reads the first byte).
void DitherBW(TBitmap* Bitmap, TRect R);

// Lowest and highest value of each channel (255 and 0 for an empty rectangle).
void ChannelBounds(TBitmap* Bitmap, TRect R, uint8_t& MinR, uint8_t& MaxR, uint8_t& MinG, uint8_t& MaxG,
                   uint8_t& MinB, uint8_t& MaxB);
// Lowest and highest luminosity (255 and 0 for an empty rectangle).
void LuminosityBounds(TBitmap* Bitmap, TRect R, uint8_t& Min, uint8_t& Max);
// Mean of each channel over its values inside Low..High; an output with no such value is
// left as the caller set it.
void ChannelMeans(TBitmap* Bitmap, TRect R, uint8_t Low, uint8_t High, uint8_t& MeanR, uint8_t& MeanG,
                  uint8_t& MeanB);
// Pixels whose luminosity lies below, inside or above Low..High; untouched for an empty
// rectangle.
void CountToneZones(TBitmap* Bitmap, TRect R, uint8_t Low, uint8_t High, int& Below, int& Inside, int& Above);

// The tables the table-driven filters map bytes through (also for the dialogs' curves).
using TToneTable = uint8_t[256];
void MakeBrightnessTable(int Percent, TToneTable& Table);
void MakeContrastTable(int Percent, TToneTable& Table);
void MakePosterizeTable(int Step, TToneTable& Table);
void MakeGammaTable(double Gamma, TToneTable& Table);
void MakeLevelsTable(double Gamma, int InLow, int InHigh, int OutLow, int OutHigh, TToneTable& Table);

// ---- Colour, noise and pixel effects ----

// Each byte independently: v + Random(Range) - Range div 2, limited. Range < 1: nothing.
void AddNoise(TBitmap* Bitmap, int Range, TRect Rect);
// One value Random(Range) - Range div 2 per pixel, added to its three bytes.
void AddNoiseUniform(TBitmap* Bitmap, int Range, TRect Rect);
// One row of AddNoiseUniform (Range >= 1): Count pixels moved by the draws from the seed
// S, which they advance; Draws has room for Count + 8 values.
void AddNoiseUniformRow(uint8_t* Row, int Count, int Range, uint32_t& S, int32_t* Draws);
// Mosaic of Size x Size cells aligned to the bitmap's origin: each pixel takes the first
// pixel of its cell. Size <= 0: nothing.
void Pixelate(TBitmap* Bitmap, int Size, TRect Rect);
// Every pixel takes the hue of Color, keeping its saturation and value.
void SetHueFromColor(TBitmap* Bitmap, TColor Color, TRect Rect);
// Rotates every pixel's hue by Degrees (wrapped once). Degrees 0: nothing.
void HueShift(TBitmap* Bitmap, int Degrees, TRect Rect);
// Pixels within Tolerance of Color on each channel become NewColor. Tolerance < 0: nothing.
void ReplaceColor(TBitmap* Bitmap, TColor Color, TColor NewColor, int Tolerance, TRect Rect);
// As ReplaceColor, but near pixels only take NewColor's hue.
void ReplaceColorRange(TBitmap* Bitmap, TColor Color, TColor NewColor, int Tolerance, TRect Rect);
// Mode 0: (R, B, G); 1: (G, R, B); 2: (G, B, R); 3: (B, R, G); any other: (B, G, R).
void SwapRGB(TBitmap* Bitmap, int Mode, TRect Rect);
// Relief of Src written into Dest on the base Color: each channel Color + S - N, with N
// the neighbour Width pixels away in Direction (0..7) when it lies inside Rect, else S.
// Rect is cut to Dest; nothing when Src does not cover it.
void Emboss(const TBitmap* Src, TBitmap* Dest, int Direction, int Width, TColor Color, TRect Rect);
void EmbossInPlace(TBitmap* Bitmap, int Direction, int Width, TColor Color, TRect Rect);
// Over the whole bitmap: colours within 7 of TransparentColor become ReplaceColor; every
// other pixel becomes the shade of TintColor that its grey level (lightened by Lighten
// percent) picks, Percent of the way toward the tint.
void TintBitmapEx(TBitmap* Bitmap, TColor TransparentColor, TColor ReplaceColor, TColor TintColor, int Percent,
                  int Lighten);
void TintBitmap(TBitmap* Bitmap, TColor TransparentColor, TColor TintColor, int Percent);
// Moves the chroma of pixels near Color (far from it with Invert) toward grey (negative
// Intensity, never past grey) or away from it (positive).
void PartialDesaturate(TBitmap* Bitmap, TColor Color, float Intensity, float Tolerance, bool Invert, TRect Rect);
// Horizontal bands of LineHeight rows mixed toward Color by Percent, starting with a gap
// of Gap rows. Nothing when Percent <= 0 or LineHeight + Gap <= 0.
void DrawScanLines(TBitmap* Bitmap, int LineHeight, int Gap, TColor Color, int Percent, TRect Rect);
// Every pixel takes a random nearby unfiltered pixel. Kind 1 horizontal, 2 vertical,
// 3 rising diagonal, 4 down and right only, 5 falling diagonal, other both ways.
void Diffuse(TBitmap* Bitmap, int Radius, int Kind, TRect Rect);
// PaintColorMask24(Mask, NoClipRect, Bitmap, 0, 0, Rect, Color, Opacity), then Diffuse:
// where the diffusion keeps the rows it reads apart, each row is painted as it takes it
// up, without a pass of its own over the picture.
void PaintThenDiffuse(const TBitmap* Mask, TColor Color, int Opacity, TBitmap* Bitmap, int Radius, int Kind, TRect Rect);
// MixColor(Bitmap, Color, Percent, Rect), a grid of CellSize in Color (CellGrid(Bitmap,
// CellSize, Color, 1, false, true, true, false, Rect)), Diffuse(Bitmap, 1, 4, Rect) and
// ApplyMatrix3x3(Bitmap, MatrixSoften, 100, Rect): the same bytes and the generator left at
// the same seed, in one walk over the picture where the grid is plain fills within the
// rectangle. Each band of rows mixes and rules the rows it reads as it takes them up,
// diffuses them and softens the diffused rows in its cache.
void MixGridDiffuseSoften(TBitmap* Bitmap, TColor Color, int Percent, int CellSize, TRect Rect);

// ---- Kernel wrappers ----

// MatrixSmooth at Percent.
void Smooth(TBitmap* Bitmap, int Percent, TRect Rect);
// MatrixGauss3x3 when Strong, else MatrixSoften, at Percent.
void Soften(TBitmap* Bitmap, int Percent, bool Strong, TRect Rect);
void ApplyMatrix3x3(TBitmap* Bitmap, TConstMatrix3x3 K, int Percent, TRect Rect);
// SharpenMatrix(Strength) at Percent.
void SharpenMore(TBitmap* Bitmap, int Strength, int Percent, TRect Rect);

// ---- Dust removal ----

// Pixels whose brightness sum differs from the square window's brightness median pixel by
// at least 3 x min(Threshold, 255) move Percent (500 at most) of the way toward it.
void DeNoiseLuminosity(TBitmap* Bitmap, int Radius, int Percent, int Threshold, TRect Rect);
// Each channel that differs from its own window median by min(Threshold, 255) or more
// moves Percent of the way toward it.
void DeNoiseRGB(TBitmap* Bitmap, int Radius, int Percent, int Threshold, TRect Rect);

// ---- Blur-based corrections ----

// Lightens shadows and darkens highlights chosen by a GaussianBlur(Radius) copy: where the
// blurred brightness g lies strictly between a band's From and To, each channel v becomes
// Round(v + (v - From) x Amount / 100 x 3.97 x ((To - g) / (To - From))^2). The highlight
// band runs first; an amount of 0 skips its band.
void ShadowsHighlights(TBitmap* Bitmap, uint8_t ShadowFrom, uint8_t ShadowTo, double ShadowAmount, uint8_t HighFrom,
                       uint8_t HighTo, double HighAmount, int Radius, TRect Rect);
// The two halves of ShadowsHighlights, for a caller that bands several passes by the same
// picture: the guide is a copy of Bitmap blurred by GaussianBlur(Radius) within Rect
// (nullptr when there is nothing to do), and the bands then read it at the same places.
std::unique_ptr<TBitmap> ShadowsHighlightsGuide(const TBitmap* Bitmap, int Radius, TRect Rect);
void ShadowsHighlights(TBitmap* Bitmap, const TBitmap& Guide, uint8_t ShadowFrom, uint8_t ShadowTo,
                       double ShadowAmount, uint8_t HighFrom, uint8_t HighTo, double HighAmount, TRect Rect);
// The negative of a triangle-weighted blur, blended at 50 percent over the image.
void HighPass(TBitmap* Bitmap, int Radius, TRect Rect);
