#include "controls/GlyphUtils.h"

#include "controls/SpeedButton.h"
#include "controls/UtilsDPI.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"

void MakeScaledGlyph(int Width, int Height, const TBitmap* Source, TBitmap* Dest, bool WithDisabled,
                     TColor DisabledColor) {
  if (!Dest) return;
  if (!Source || Source->Empty() || Width <= 0 || Height <= 0) {
    Dest->SetSize(0, 0);
    return;
  }
  TBitmap Src;
  Src.Assign(Source);
  Src.SetPixelFormat(pf24bit);
  const TColor Key = GetBitmapPixel(Src, 0, 0);
  // White where the picture is transparent.
  TBitmap Mask;
  ColorToMask24(&Src, &Mask, Key, KeyTolerance, true, BitmapRect(&Src));
  ResizeBitmap24(Width, Height, smBilinear, &Mask);
  // Edges blend toward the button face rather than toward the key.
  ReplaceColor(&Src, Key, DisabledColor, KeyTolerance, NoClipRect);
  TBitmap Work;
  StretchBitmap24(Width, Height, smBicubic, &Src, &Work);
  PaintColorMaskRange24(&Mask, BitmapRect(&Mask), &Work, 0, 0, BitmapRect(&Work), Key, 248, 255);

  Dest->SetSize(0, 0);
  Dest->SetPixelFormat(pf24bit);
  Dest->SetSize(WithDisabled ? 2 * Width : Width, Height);  // new pixels are white
  Dest->Canvas()->Draw(0, 0, &Work);
  if (WithDisabled) {
    TintBitmap(&Work, Key, DisabledColor, 50);
    Dest->Canvas()->Draw(Width, 0, &Work);
  }
}

void ScaleSpeedButtonGlyph(TSpeedButton* Button, bool WithDisabled, TColor DisabledColor) {
  if (!Button || Button->Glyph()->Empty()) return;
  const TBitmap* Glyph = Button->Glyph();
  const int States = Button->NumGlyphs();
  const int H = ScaleToScreenDpi(Glyph->Height());
  if (H == Glyph->Height() && !WithDisabled) return;
  const int W = ScaleToScreenDpi(Glyph->Width()) / States;
  const bool Disabled = WithDisabled || States > 1;
  // Only the first picture of a strip (the normal look) is scaled.
  TBitmap First;
  First.Assign(Glyph);
  First.SetSize(Glyph->Width() / States, Glyph->Height());
  TBitmap Scaled;
  MakeScaledGlyph(W, H, &First, &Scaled, Disabled, DisabledColor);
  // The strip's width alone would not tell the count when the pictures are not square.
  Button->SetGlyph(&Scaled);
  Button->SetNumGlyphs(Disabled ? 2 : 1);
}
