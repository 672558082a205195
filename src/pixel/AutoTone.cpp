/*
 * Derives automatic tone corrections from a measured part of a bitmap and applies the contrast
 * one. The measuring functions clip their rectangle to the bitmap and return false when there is
 * nothing to measure or correct.
 */
#include "pixel/AutoTone.h"

#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

TRect AutoToneMeasureRect(const TBitmap* Bitmap, const TRect& Work) {
  if (!Bitmap) return Work;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // Only work on the whole picture drops a fifth at each side: 500 x 300 is measured from 100, 60
  // to 400, 240.
  if (!(Work == TRect(0, 0, W, H))) return Work;
  return TRect(W / 5, H / 5, W - W / 5, H - H / 5);
}

bool AutoEqualiseRange(TBitmap* Bitmap, const TRect& Measure, int& Low, int& High) {
  TRect R = Measure;
  if (!Bitmap) return false;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return false;
  uint8_t Min = 0, Max = 255;
  LuminosityBounds(Bitmap, R, Min, Max);
  Low = Min;
  High = Max;
  // Low and High are set even when the full range makes this false.
  return Low > 0 || High < 255;
}

bool AutoLevelsGammas(TBitmap* Bitmap, const TRect& Measure, double& GammaR, double& GammaG, double& GammaB) {
  TRect R = Measure;
  if (!Bitmap) return false;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return false;
  uint8_t MR = 0, MG = 0, MB = 0;
  ChannelMeans(Bitmap, R, 77, 177, MR, MG, MB);
  // A zero mean would divide by zero below. A mean of 133 gives gamma 1, and 100 gives 1.33.
  if (MR == 0 || MG == 0 || MB == 0) return false;
  GammaR = 133.0 / MR;
  GammaG = 133.0 / MG;
  GammaB = 133.0 / MB;
  return true;
}

bool AutoContrastAmounts(TBitmap* Bitmap, const TRect& Measure, int& DarkAmount, int& LightAmount) {
  TRect R = Measure;
  if (!Bitmap) return false;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return false;
  int Below = 0, Inside = 0, Above = 0;
  CountToneZones(Bitmap, R, 77, 177, Below, Inside, Above);
  const double T = double(Below) + Inside + Above;
  if (T <= 0) return false;
  const int PB = Round(100.0 * Below / T), PI = Round(100.0 * Inside / T), PA = Round(100.0 * Above / T);
  // Shares of 10, 70 and 20 percent give 30 and 25; an amount turns negative when its outer zone
  // outweighs the middle.
  DarkAmount = (PI - PB) / 2;
  LightAmount = (PI - PA) / 2;
  return DarkAmount != 0 || LightAmount != 0;
}

void ApplyAutoContrast(TBitmap* Bitmap, int DarkAmount, int LightAmount, const TRect& R) {
  StretchToneRange(Bitmap, DarkAmount, 0, 127, 127, R);
  StretchToneRange(Bitmap, LightAmount, 128, 255, 128, R);
}
