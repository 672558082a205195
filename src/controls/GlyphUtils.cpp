/*
 * Resamples small key-coloured pictures into button glyphs and into image lists with alpha. Both
 * paths first take a mask of the key-coloured pixels, then recolour the background, and scale
 * picture and mask separately. MakeScaledGlyph uses the scaled mask to put the exact key back,
 * while BuildImageList turns it into alpha. The two public list builders differ only in the
 * recolouring step they hand to BuildImageList.
 */
#include "controls/GlyphUtils.h"

#include <QImage>
#include <functional>

#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"

namespace {

// The loop both image-list builders share; Prepare gives the work picture its colours.
std::unique_ptr<TImageList> BuildImageList(const TImageList* Source, int Cx, bool Shadow,
                                           const std::vector<int>& Indexes,
                                           const std::function<void(TBitmap*)>& Prepare) {
  if (!Source || Cx <= 0) return nullptr;
  auto Result = std::make_unique<TImageList>(Cx, Cx);
  // A picture's number in the result is its position here, not its number in Source: with Indexes
  // {5, 2}, Source's picture 5 becomes number 0.
  std::vector<int> All = Indexes;
  if (All.empty())
    for (int I = 0; I < Source->Count(); ++I) All.push_back(I);
  for (const int Index : All) {
    TBitmap Work(Source->Width(), Source->Height());
    Work.Canvas()->Brush.Color = ImageListKeyColor;
    Work.Canvas()->Brush.Style = TBrushStyle::bsSolid;
    Work.Canvas()->FillRect(BitmapRect(&Work));
    Source->Draw(Work.Canvas(), 0, 0, Index);
    TBitmap Mask;
    // The mask must be taken before Prepare, which replaces the key colour it looks for. Prepare
    // in turn comes before the resizing, so that edges blend toward the new background and not
    // toward the key.
    ColorToMask24(&Work, &Mask, ImageListKeyColor, KeyTolerance, true, BitmapRect(&Work));
    Prepare(&Work);
    ResizeBitmap24(Cx, Cx, static_cast<uint8_t>(TStretchMode::smBicubic), &Work);
    ResizeBitmap24(Cx, Cx, static_cast<uint8_t>(TStretchMode::smBilinear), &Mask);
    if (Shadow) {
      // Every shadow pixel comes from the mask as it was, never from another shadow.
      TBitmap Plain;
      Plain.Assign(&Mask);
      // Only the mask is darkened, which raises the alpha there; the shadow's colour is whatever
      // Work holds at that place, TransparentFill where the key was.
      PaintColorMask24(&Plain, BitmapRect(&Plain), &Mask, 1, 1, BitmapRect(&Mask), clBlack, 20);
    }
    // Straight alpha: 255 - mask; fully transparent pixels are black.
    QImage Picture(Cx, Cx, QImage::Format_ARGB32);
    for (int Y = 0; Y < Cx; ++Y) {
      const TRGB* C = RGBRow(&Work, Y);
      const TRGB* M = RGBRow(&Mask, Y);
      auto* Out = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
      for (int X = 0; X < Cx; ++X) {
        // A mask value of 255 gives alpha 0, 0 gives 255, and a resampled edge of 64 gives 191.
        const int A = 255 - M[X].Blue;
        Out[X] = A == 0 ? qRgba(0, 0, 0, 0) : qRgba(C[X].Red, C[X].Green, C[X].Blue, A);
      }
    }
    Result->Add(Picture);
  }
  return Result;
}

}  // namespace

void MakeScaledGlyph(int Width, int Height, const TBitmap* Source, TBitmap* Dest, bool WithDisabled,
                     TColor DisabledColor) {
  if (!Dest) return;
  if (!Source || Source->Empty() || Width <= 0 || Height <= 0) {
    Dest->SetSize(0, 0);
    return;
  }
  TBitmap Src;
  // Working on a copy keeps Source unchanged through the conversion and recolouring below.
  Src.Assign(Source);
  Src.SetPixelFormat(TPixelFormat::pf24bit);
  const TColor Key = GetBitmapPixel(Src, 0, 0);
  // White where the picture is transparent.
  TBitmap Mask;
  ColorToMask24(&Src, &Mask, Key, KeyTolerance, true, BitmapRect(&Src));
  ResizeBitmap24(Width, Height, static_cast<uint8_t>(TStretchMode::smBilinear), &Mask);
  // Edges blend toward the button face rather than toward the key.
  ReplaceColor(&Src, Key, DisabledColor, KeyTolerance, NoClipRect);
  TBitmap Work;
  StretchBitmap24(Width, Height, static_cast<uint8_t>(TStretchMode::smBicubic), &Src, &Work);
  // Scaled mask values of 248 to 255 count as background and get the exact key again; an edge
  // pixel at 247 keeps its blended colour. Without this the background would stay DisabledColor
  // and no longer match the key.
  PaintColorMaskRange24(&Mask, BitmapRect(&Mask), &Work, 0, 0, BitmapRect(&Work), Key, 248, 255);

  Dest->SetSize(0, 0);
  Dest->SetPixelFormat(TPixelFormat::pf24bit);
  Dest->SetSize(WithDisabled ? 2 * Width : Width, Height);  // new pixels are white
  Dest->Canvas()->Draw(0, 0, &Work);
  if (WithDisabled) {
    // Work is tinted in place, so the normal picture has to be drawn into Dest before this.
    TintBitmap(&Work, Key, DisabledColor, 50);
    Dest->Canvas()->Draw(Width, 0, &Work);
  }
}

std::unique_ptr<TImageList> BuildScaledImageList(const TImageList* Source, int Cx, TColor TransparentFill,
                                                 bool Shadow, const std::vector<int>& Indexes) {
  return BuildImageList(Source, Cx, Shadow, Indexes, [TransparentFill](TBitmap* Work) {
    ReplaceColor(Work, ImageListKeyColor, TransparentFill, KeyTolerance, NoClipRect);
  });
}

std::unique_ptr<TImageList> BuildDisabledImageList(const TImageList* Source, int Cx, TColor TransparentFill,
                                                   TColor TintColor, int TintPercent, int LightenPercent,
                                                   bool Shadow, const std::vector<int>& Indexes) {
  // The mask already exists when this runs, so a picture colour that the tint brings close to the
  // key stays opaque.
  return BuildImageList(Source, Cx, Shadow, Indexes, [=](TBitmap* Work) {
    TintBitmapEx(Work, ImageListKeyColor, TransparentFill, TintColor, TintPercent, LightenPercent);
  });
}
