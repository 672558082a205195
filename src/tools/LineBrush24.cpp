/*
 * Draws thick lines by walking a segment in steps of about one pixel and stamping a brush shape
 * once enough steps have gathered. Solid and shaded lines go through StampBrushAlongLine with a
 * cached brush, while dashed and dotted ones stamp discs where DashVisible says the pen is down.
 * Both walks share BrushLineState, which carries the dash position and the stamp spacing from one
 * segment to the next, so a caller that wants a fresh line must reset it first. The entry points
 * cut the clip rectangle with ClipTo and pass the result down, and the pixel loops rely on that
 * cut to index rows.
 */
#include "tools/LineBrush24.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/CompUtils.h"
#include "pixel/BmpData24.h"
#include "pixel/Polygon24.h"
#include "pixel/ScanMan.h"
#include "pixel/TransformData.h"
#include "platform/Arith.h"
#include "tools/FiltresOutils24.h"

TBrushLineState BrushLineState;

void ResetBrushLineState() { BrushLineState = TBrushLineState(); }

namespace {

// Null, empty and other pixel formats all fail here, so callers can treat an unusable texture just
// like an absent one.
bool Is24(const TBitmap* B) { return B && !B->Empty() && B->PixelFormat() == TPixelFormat::pf24bit; }

// False means there is nothing to draw, and callers leave before touching pixels. A rectangle that
// is already cut may be passed again, which is what happens when one routine hands its Clip to
// another.
bool ClipTo(const TBitmap* Dest, const TRect& ClipRect, TRect& Clip) {
  if (!Is24(Dest)) return false;
  Clip = ClipRect;
  ClipRectToBitmap(Clip, Dest);
  return !Clip.IsEmpty();
}

// Dash period in steps for a width.
int DashPeriod(int Width) { return Ceil(Width * 0.69); }

// Moves the step counter on; a full period moves the phase on.
void AdvanceStep(int Period) {
  // For Width 10 the period is Ceil(6.9) = 7: Step runs from 0 to 6, the return to 0 moves Phase
  // on, and a whole pattern of 8 phases takes 56 steps. Period must be at least 1, which holds
  // because callers refuse widths below 1.
  BrushLineState.Step = (BrushLineState.Step + 1) % Period;
  if (BrushLineState.Step == 0) BrushLineState.Phase = (BrushLineState.Phase + 1) % 8;
}

// Dashes are runs of phases in which any step may stamp; dots may stamp at Step 0 of their phase
// alone. For psDashDot the dash fills phases 0 to 3 and dots follow in phases 4 and 6, with 5 and
// 7 as gaps.
bool DashVisible(int Style, int Phase, int Step) {
  switch (static_cast<TPenStyle>(Style)) {
    case TPenStyle::psDash: return Phase <= 4;
    case TPenStyle::psDot: return Phase % 2 == 0 && Step == 0;
    case TPenStyle::psDashDot: return Phase <= 3 || ((Phase == 4 || Phase == 6) && Step == 0);
    case TPenStyle::psDashDotDot: return Phase <= 1 || ((Phase == 2 || Phase == 4 || Phase == 6) && Step == 0);
    default: return false;
  }
}

// A brush ready to be stamped: its bilinear readers, built once per segment.
class TBrushStamper {
 public:
  TBrushStamper(const TBitmap* Brush, const TBitmap* Texture, int Width)
      : FWidth(Width),
        FW(Brush->Width()),
        FH(Brush->Height()),
        FBrush(const_cast<TBitmap*>(Brush), BitmapRect(Brush)) {
    FBrush.SetAntialiasMode(TAntialiasMode::amBilinear);
    if (Is24(Texture)) {
      FTexture = std::make_unique<TScanLinesManagerEx>(const_cast<TBitmap*>(Texture), BitmapRect(Texture));
      FTexture->SetAntialiasMode(TAntialiasMode::amBilinear);
      FTexture->SetPixelsInLimits(true);
    }
  }

  // Walks the destination pixels in reach and asks the inverse transformation which brush point
  // each one comes from. Going backward gives each pixel one value, so an enlarged brush leaves no
  // holes.
  void Stamp(double X, double Y, TBitmap* Dest, const TRect& Clip, const TRGB& Color) {
    const double sx = double(FWidth) / FW, sy = double(FWidth) / FH;
    TAffineTransformation T;
    T.SetSrcRect(TRect{0, 0, FW, FH});
    T.Scale(sx, sy);
    // The middle brush pixel lands on (X, Y). A brush 10 pixels wide drawn at Width 20 has sx = 2
    // and Trunc(9 / 2) = 4, so its left edge goes to X - 8.
    T.TranslateF(X - Trunc((FW - 1) / 2.0) * sx, Y - Trunc((FH - 1) / 2.0) * sy);
    T.Prepare();
    if (T.IsSingular()) return;
    TRect R;
    if (!IntersectRect(R, T.GetBounds(), Clip)) return;
    const double MaxX = FW - 1, MaxY = FH - 1;
    for (int y = R.Top; y < R.Bottom; ++y) {
      TRGB* D = RGBRow(Dest, y);
      for (int x = R.Left; x < R.Right; ++x) {
        double bx, by;
        T.Reverse(x, y, bx, by);
        if (bx < 0 || by < 0 || bx > MaxX || by > MaxY) continue;
        const TRGB M = FBrush.GetPixelBilinear(bx, by);
        // Blue 255 is taken as white, which lets nothing through, so the blend can be skipped.
        if (M.Blue == 255) continue;
        BlendTRGBMask(D[x], FTexture ? FTexture->GetPixelBilinear(bx, by) : Color, M);
      }
    }
  }

 private:
  int FWidth, FW, FH;
  TScanLinesManagerEx FBrush;
  std::unique_ptr<TScanLinesManagerEx> FTexture;
};

// White square of Size with a black antialiased disc from (Inset, Inset) to
// (Inset + Diameter - 1, Inset + Diameter - 1). A one-pixel disc is its one pixel.
void MakeDiscBrush(TBitmap& Brush, int Size, int Inset, int Diameter) {
  SetBitmap24(&Brush, Size, Size, clWhite);
  if (Diameter <= 1) {
    RGBRow(&Brush, Inset)[Inset] = TRGB{0, 0, 0};
    return;
  }
  DrawFilledEllipseF(&Brush, Inset, Inset, Inset + Diameter - 1, Inset + Diameter - 1, clBlack, NoClipRect);
}

// The brushes of the last solid and shaded segments, kept for the next segment of the
// same width (and colour): a polyline builds them once instead of at every vertex.
struct TBrushCache {
  // Callers refuse widths below 1, so this 0 cannot match the first request and the brush gets
  // built.
  int Width = 0;
  TColor Color = clNone;
  TBitmap Brush, Texture;
};

// The reference leads to a static bitmap that a call with another width redraws, so use it before
// asking for another brush.
const TBitmap& SolidBrush(int Width) {
  static TBrushCache Cache;
  if (Cache.Width != Width) {
    MakeDiscBrush(Cache.Brush, Width, 0, Width);
    Cache.Width = Width;
  }
  return Cache.Brush;
}

// The colour is part of the key because it is baked into the texture. The bitmaps are two pixels
// larger than the line to leave a white rim around the disc, and DrawShadedThickLine passes Width
// + 2 so that the brush is stamped at its own size.
const TBrushCache& ShadedBrush(int Width, TColor Color) {
  static TBrushCache Cache;
  if (Cache.Width != Width || Cache.Color != Color) {
    MakeDiscBrush(Cache.Brush, Width + 2, 1, Width);
    // Built aside and copied in, so that the kept bitmap holds pixels only.
    TBitmap Texture;
    SetBitmap24(&Texture, Width + 2, Width + 2, clWhite);
    MakeShadedColorTexture(&Texture, Color);
    Cache.Texture.Assign(&Texture);
    Cache.Width = Width;
    Cache.Color = Color;
  }
  return Cache;
}

}  // namespace

// Rejects a segment when both ends lie beyond the same side of the grown rectangle. A diagonal
// passing outside a corner is let through and costs just wasted steps, since the stamps are
// clipped.
bool LineNearRect(double X1, double Y1, double X2, double Y2, int Width, const TRect& Rect) {
  const int g = Width / 2;
  const double L = Rect.Left - g, T = Rect.Top - g, R = Rect.Right + g, B = Rect.Bottom + g;
  if (X1 < L && X2 < L) return false;
  // The right and bottom edges are exclusive, hence >= here and < for the left and top.
  if (X1 >= R && X2 >= R) return false;
  if (Y1 < T && Y2 < T) return false;
  if (Y1 >= B && Y2 >= B) return false;
  return true;
}

void DrawFilledEllipseF(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color,
                        const TRect& ClipRect) {
  TRect Clip;
  if (!ClipTo(Dest, ClipRect, Clip)) return;
  TPolygon24 Ellipse;
  Ellipse.ClipRect = Clip;
  Ellipse.EllipseF(X1, Y1, X2, Y2);
  Ellipse.Fill(Dest, Color);
}

void StampDisc(TBitmap* Dest, double X, double Y, int Width, TColor Color, const TRect& ClipRect) {
  TRect Clip;
  if (Width < 1 || !ClipTo(Dest, ClipRect, Clip)) return;
  if (Width == 1) {
    // The four pixels around the point share it by their bilinear weights.
    PutPixelAlphaF(Dest, X, Y, ColorToTRGB(Color), 100, Clip);
    return;
  }
  // For Width 5 at X = 10 the disc spans 8 to 12; for Width 4 it spans 9 to 12.
  const int Half = (Width - 1) / 2;
  const double L = X - Half, T = Y - Half;
  const TRect Outer{Trunc(L), Trunc(T), Ceil(L + Width), Ceil(T + Width)};
  TRect Hit;
  if (!IntersectRect(Hit, Outer, Clip)) return;
  DrawFilledEllipseF(Dest, L, T, L + Width - 1, T + Width - 1, Color, Clip);
}

void StampBrushColor(const TBitmap* Brush, int Width, double X, double Y, TBitmap* Dest, const TRect& ClipRect,
                     TColor Color) {
  TRect Clip;
  if (Width < 1 || !Is24(Brush) || !ClipTo(Dest, ClipRect, Clip)) return;
  TBrushStamper(Brush, nullptr, Width).Stamp(X, Y, Dest, Clip, ColorToTRGB(Color));
}

void StampBrushTexture(const TBitmap* Brush, const TBitmap* Texture, int Width, double X, double Y, TBitmap* Dest,
                       const TRect& ClipRect) {
  TRect Clip;
  if (Width < 1 || !Is24(Brush) || !Is24(Texture) || !ClipTo(Dest, ClipRect, Clip)) return;
  TBrushStamper(Brush, Texture, Width).Stamp(X, Y, Dest, Clip, TRGB{});
}

// For Width 40, D is 5 and stamps fall five steps apart; below Width 8, D is 0 and each step
// stamps. The count lives in BrushLineState, so the spacing runs on across the corners of a
// polyline.
void StampBrushAlongLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                         const TRect& ClipRect, const TBitmap* Brush, const TBitmap* Texture) {
  TRect Clip;
  if (Width < 1 || !Is24(Brush) || !ClipTo(Dest, ClipRect, Clip) || !LineNearRect(X1, Y1, X2, Y2, Width, Clip))
    return;
  const double L = std::hypot(X2 - X1, Y2 - Y1);
  const int n = Round(L);
  // A segment that rounds to zero steps leaves the line state unchanged. The test also keeps a
  // zero length out of the divisions below.
  if (n == 0) return;
  const int Period = DashPeriod(Width);
  // The step may be left over from a wider line with a longer period, so it is brought back into
  // range.
  if (BrushLineState.Step >= Period) BrushLineState.Step = 0;
  const int D = Trunc(Width / 8.0);
  const double ux = (X2 - X1) / L, uy = (Y2 - Y1) / L;
  const bool Textured = Is24(Texture);
  for (int i = 0; i < n; ++i) {
    ++BrushLineState.DabCount;
    // The walk ends one step before the end point, where the next segment of a polyline begins.
    // Forcing the last stamp keeps the line from stopping up to D - 1 steps short.
    if (BrushLineState.DabCount >= D || i == n - 1) {
      if (Textured)
        StampBrushTexture(Brush, Texture, Width, X1 + i * ux, Y1 + i * uy, Dest, Clip);
      else
        StampBrushColor(Brush, Width, X1 + i * ux, Y1 + i * uy, Dest, Clip, Color);
      BrushLineState.DabCount = 0;
    }
    AdvanceStep(Period);
  }
}

void DrawSolidThickLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                        const TRect& ClipRect) {
  TRect Clip;
  // The segment is tested before the brush is fetched, so one out of sight does not make the cache
  // rebuild.
  if (Width < 1 || !ClipTo(Dest, ClipRect, Clip) || !LineNearRect(X1, Y1, X2, Y2, Width, Clip)) return;
  StampBrushAlongLine(Dest, X1, Y1, X2, Y2, Color, Width, Clip, &SolidBrush(Width));
}

void DrawShadedThickLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                         const TRect& ClipRect) {
  TRect Clip;
  if (Width < 1 || !ClipTo(Dest, ClipRect, Clip) || !LineNearRect(X1, Y1, X2, Y2, Width, Clip)) return;
  const TBrushCache& Shaded = ShadedBrush(Width, Color);
  StampBrushAlongLine(Dest, X1, Y1, X2, Y2, Color, Width + 2, Clip, &Shaded.Brush, &Shaded.Texture);
}

void DrawBrushLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width, int PenStyle,
                   const TRect& ClipRect) {
  if (PenStyle == static_cast<int>(TPenStyle::psSolid)) {
    DrawSolidThickLine(Dest, X1, Y1, X2, Y2, Color, Width, ClipRect);
    return;
  }
  if (PenStyle == static_cast<int>(TPenStyle::psClear)) {
    DrawShadedThickLine(Dest, X1, Y1, X2, Y2, Color, Width, ClipRect);
    return;
  }
  TRect Clip;
  if (Width < 1 || !ClipTo(Dest, ClipRect, Clip) || !LineNearRect(X1, Y1, X2, Y2, Width, Clip)) return;
  const double L = std::hypot(X2 - X1, Y2 - Y1);
  const int n = Round(L);
  if (n == 0) return;
  const int Period = DashPeriod(Width);
  if (BrushLineState.Step >= Period) BrushLineState.Step = 0;
  const int D = Width / 8;
  const double ux = (X2 - X1) / L, uy = (Y2 - Y1) / L;
  for (int i = 0; i < n; ++i) {
    ++BrushLineState.DabCount;
    // DabCount keeps growing through the gaps, so the first visible step after a gap can stamp at
    // once. No last stamp is forced here, since the end may fall in a gap.
    if (DashVisible(PenStyle, BrushLineState.Phase, BrushLineState.Step) && BrushLineState.DabCount >= D) {
      StampDisc(Dest, X1 + i * ux, Y1 + i * uy, Width, Color, Clip);
      BrushLineState.DabCount = 0;
    }
    AdvanceStep(Period);
  }
}

void DrawToolLine(TBitmap* Dest, double X1, double Y1, double X2, double Y2, TColor Color, int Width,
                  bool StartArrow, bool EndArrow, int PenStyle, const TRect& ClipRect) {
  TRect Clip;
  if (Width <= 0 || !ClipTo(Dest, ClipRect, Clip)) return;
  ResetBrushLineState();
  DrawBrushLine(Dest, X1, Y1, X2, Y2, Color, Width, PenStyle, Clip);
  if (!StartArrow && !EndArrow) return;
  // A is how far a head reaches back along the line and B how far it spreads to either side: for
  // Width 3 they are 12 and 8.
  const double A = 3.0 * Width + 3, B = (6.0 * Width + 6) / 3;
  const double L = std::hypot(X2 - X1, Y2 - Y1);
  // A line shorter than two head lengths, 24 pixels for Width 3, keeps its shaft alone, because
  // heads at both ends would overlap.
  if (2 * A > L) return;
  // Rows grow downward, so Y1 - Y2 makes the angle of a rising line positive.
  const double t = std::atan2(Y1 - Y2, X2 - X1);
  // (Along, Across) in the segment's own frame, placed on the bitmap.
  auto Place = [&](double Along, double Across) { return RotatePointF(X1 + Along, Y1 + Across, X1, Y1, t); };
  // Dashed and dotted lines get solid heads, while a shaded line keeps shaded ones.
  const int HeadStyle = static_cast<int>(PenStyle == static_cast<int>(TPenStyle::psClear) ? TPenStyle::psClear : TPenStyle::psSolid);
  if (EndArrow) {
    for (const double Side : {B, -B}) {
      const TFloatPoint P = Place(L - A, Side);
      DrawBrushLine(Dest, X2, Y2, P.X, P.Y, Color, Width, HeadStyle, Clip);
    }
  }
  if (StartArrow) {
    for (const double Side : {B, -B}) {
      const TFloatPoint P = Place(A, Side);
      DrawBrushLine(Dest, X1, Y1, P.X, P.Y, Color, Width, HeadStyle, Clip);
    }
  }
}

void DrawThickPolygon(TBitmap* Dest, const TFloatPointArray& Points, TColor Color, int Width, const TRect& ClipRect) {
  TRect Clip;
  if (Width <= 0 || Points.size() < 2 || !ClipTo(Dest, ClipRect, Clip)) return;
  for (size_t i = 0; i + 1 < Points.size(); ++i)
    DrawSolidThickLine(Dest, Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, Color, Width, Clip);
  DrawSolidThickLine(Dest, Points.back().X, Points.back().Y, Points.front().X, Points.front().Y, Color, Width, Clip);
}

// Draws on an opaque work bitmap in the brush colour and copies it over, so whatever the canvas
// held inside R is replaced, not just the pixels of the line.
void DrawContextBrushLine(TCanvas* Canvas, double X1, double Y1, double X2, double Y2, const TRect& Rect) {
  if (!Canvas) return;
  TRect R;
  if (!IntersectRect(R, Canvas->ClipRect(), NormalizeRect(Rect))) return;
  if (!LineNearRect(X1, Y1, X2, Y2, Canvas->Pen.Width, R)) return;
  TBitmap Work;
  SetBitmap24(&Work, R.Width(), R.Height(), ColorToRGB(Canvas->Brush.Color));
  DrawBrushLine(&Work, X1 - R.Left, Y1 - R.Top, X2 - R.Left, Y2 - R.Top, ColorToRGB(Canvas->Pen.Color),
                Canvas->Pen.Width, static_cast<int>(Canvas->Pen.Style), NoClipRect);
  Canvas->Draw(R.Left, R.Top, &Work);
}

void InstallBrushLineRenderer() {
  SetStyleLineRenderer(
      [](TCanvas* Canvas, int LineType, double X1, double Y1, double X2, double Y2, const TRect& Clip) {
        if (!Canvas || LineType < static_cast<int>(TPenStyle::psSolid) || LineType > static_cast<int>(TPenStyle::psClear)) return;
        // The pen is borrowed for one sample and put back afterwards. The reset makes each sample
        // begin at the same point of its pattern.
        const TPenStyle Saved = Canvas->Pen.Style;
        Canvas->Pen.Style = static_cast<TPenStyle>(LineType);
        ResetBrushLineState();
        DrawContextBrushLine(Canvas, X1, Y1, X2, Y2, Clip);
        Canvas->Pen.Style = Saved;
      });
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers the reset when the program loads.
const bool StateResetRegistered = RegisterStateReset(ResetBrushLineState);
}  // namespace
