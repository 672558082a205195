#include "commands/FrameCommands.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/RecordMenu.h"
#include "pixel/KeptCanvas.h"
#include "pixel/Blur24.h"
#include "pixel/FastDiv.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/Mask24.h"
#include "pixel/MergeData24.h"
#include "pixel/Parallel.h"
#include "pixel/PlaneBlur.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

bool OnAlpha(const TCommandPass& P) { return P.Context.PaintOnAlpha && P.HasAlpha(); }

TColor GreyColor(int V) { return TColor(V | (V << 8) | (V << 16)); }

bool Smooth() { return !SelectionNoSmoothing(); }

TRect Inset(TRect R, int D) {
  InflateRect(R, -D, -D);
  return R;
}

TRect Widened(TRect R, int D) {
  InflateRect(R, D, D);
  return R;
}

// A source mask worth restoring from (none when empty).
TBitmap* UsableMask(TBitmap* M) { return M && !M->Empty() ? M : nullptr; }

// Paints Color through the grey picture Pic (black paints, white leaves) into the layer
// within Clip, into its alpha mask too while painting on alpha.
void PaintThrough(const TCommandPass& P, const TBitmap* Pic, const TRect& Clip, TColor Color, int Opacity) {
  const TRect Whole = BitmapRect(Pic);
  if (OnAlpha(P))
    MergeColorMask24(Pic, Color, Whole, P.Bitmap, P.Mask, 0, 0, Clip, Opacity, nullptr);
  else
    PaintColorMask24(Pic, Whole, P.Bitmap, 0, 0, Clip, Color, Opacity);
}

// The pixels from before the command come back inside the selection's shape (and with
// them the alpha mask while painting on alpha), so what was drawn lies behind it.
void RestoreInsideShape(const TCommandPass& P, const TSelMaskTarget& T, TBitmap* Pic, TBitmap* Src,
                        TBitmap* SrcMask) {
  const TRect Sel = P.Rect;
  const TRect R = Widened(Sel, 1);
  MixColor(Pic, clWhite, 100, R);
  FillSelectionShape(T, Pic, Sel, clBlack, Smooth());
  if (Src) CopyRect24MaskOpacity(Src, BitmapRect(Src), P.Bitmap, 0, 0, R, 100, Pic);
  if (OnAlpha(P) && SrcMask) CopyRect24MaskOpacity(SrcMask, BitmapRect(SrcMask), P.Mask, 0, 0, R, 100, Pic);
}

void WidenStep(const TCommandPass& P, TRect Region) {
  if (!P.WidenStep) return;
  if (IntersectRect(Region, Region, BitmapRect(P.Bitmap))) P.WidenStep(Region);
}

// The selection the contour and border draw along: a hidden one counts as a rectangle.
TSelMaskTarget ShapeTarget(const TCommandPass& P) {
  TSelMaskTarget T = P.Selection();
  if (!T.Visible) T.Shape = TMyShape::ssRect;
  return T;
}

// ---- Frames

bool FitsFrame(const TCommandPass& P, int Need) { return P.Rect.Width() >= Need && P.Rect.Height() >= Need; }

void DrawFrame(const TCommandPass& P) {
  const TRect R = P.Rect;
  if (R.IsEmpty()) return;
  const int W = P.IntValue("Width");
  const TColor C = TColor(P.IntValue("Color"));
  const int Op = P.IntValue("Opacity");
  TBitmap* M = OnAlpha(P) ? P.Mask : nullptr;
  FillRectAlpha24(C, P.Bitmap, M, TRect(R.Left, R.Top, R.Right, R.Top + W), Op);
  FillRectAlpha24(C, P.Bitmap, M, TRect(R.Left, R.Bottom - W, R.Right, R.Bottom), Op);
  FillRectAlpha24(C, P.Bitmap, M, TRect(R.Left, R.Top + W, R.Left + W, R.Bottom - W), Op);
  FillRectAlpha24(C, P.Bitmap, M, TRect(R.Right - W, R.Top + W, R.Right, R.Bottom - W), Op);
}

void DrawButton3D(const TCommandPass& P) {
  const int W = P.IntValue("Width");
  const int Op = P.IntValue("Opacity");
  TRect R = Inset(P.Rect, W);
  Button3D(P.Bitmap, R, W, Op, false);
  if (P.IntValue("Relief") == 1) {
    R = Inset(R, W);
    Button3D(P.Bitmap, R, W / 2, Op, true);
  }
}

void DrawFrame3D(const TCommandPass& P) {
  TBitmap* Src = P.Source();
  const int W = P.IntValue("Width");
  TRect R = Inset(P.Rect, W);
  Button3D(P.Bitmap, R, W, 60, false);
  R = Inset(R, 2 * W);
  Button3D(P.Bitmap, R, W, 60, true);
  if (P.IntValue("Blur") != 0) {
    R = Widened(R, 3 * W);
    GaussianBlur(P.Bitmap, std::max(W / 3, 1), R);
    // Only the band of the edges stays smoothed.
    R = Inset(R, 3 * W);
    if (Src) CopyRect24(Src, BitmapRect(Src), P.Bitmap, 0, 0, R);
  }
}

// A slide mount: the colour everywhere in the work rectangle but a rounded window Width
// pixels inside it, its edge blurred.
void DrawSlide(const TCommandPass& P) {
  const TRect R = P.Rect;
  if (R.IsEmpty()) return;
  std::unique_ptr<TBitmap> Pic = NewLayerSizedMask(P.Selection(), false);
  if (!Pic || Pic->Empty()) return;
  const int Corner = P.IntValue("Round") == 0 ? 20 : 60;
  const TRect Window = Inset(R, P.IntValue("Width"));
  TCanvas* C = Pic->Canvas();
  C->Pen.Color = clWhite;
  C->Brush.Color = clWhite;
  C->Brush.Style = TBrushStyle::bsSolid;
  C->RoundRect(Window.Left, Window.Top, Window.Right, Window.Bottom, Corner, Corner);
  GaussianBlur(Pic.get(), P.IntValue("Blur") * 7 + 2, BitmapRect(Pic.get()));
  PaintThrough(P, Pic.get(), R, TColor(P.IntValue("Color")), P.IntValue("Opacity"));
}

// ---- Drop shadow

// NewLayerSizedMask's picture (white or black, the layer's size) on a canvas kept between
// passes, given back when it goes out of scope.
class TLayerSizedMask {
 public:
  TLayerSizedMask(const TSelMaskTarget& T, bool White) {
    const int W = T.Bitmap ? T.Bitmap->Width() : 0, H = T.Bitmap ? T.Bitmap->Height() : 0;
    if (W <= 0 || H <= 0) {
      FPic = NewLayerSizedMask(T, White);
      return;
    }
    FPic = TakeCanvas(W, H);
    SetBitmap24(FPic.get(), W, H, White ? clWhite : clBlack);
  }
  ~TLayerSizedMask() {
    if (FPic && !FPic->Empty()) GiveBackCanvas(std::move(FPic));
  }
  TLayerSizedMask(const TLayerSizedMask&) = delete;
  TLayerSizedMask& operator=(const TLayerSizedMask&) = delete;
  TBitmap* get() const { return FPic.get(); }

 private:
  std::unique_ptr<TBitmap> FPic;
};

// The grey picture of the selection's shape fitted to Shape over Area (layer pixels, on the
// layer), one byte a pixel in Plane (Area's rows one after another): black inside the
// shape, white elsewhere, the very values a layer-sized picture gets there.
void ShapePlane(const TSelMaskTarget& T, const TRect& Shape, const TRect& Area, uint8_t* Plane) {
  const int W = Area.Width(), H = Area.Height();
  // The shape is drawn where it lies on the layer (an outline's fill rounds its points by
  // where they lie) on a layer-sized picture of which only the area is painted white first
  // and read.
  auto B = TakeCanvas(T.Bitmap->Width(), T.Bitmap->Height());
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int y = Area.Top + Begin; y < Area.Top + End; ++y)
      std::fill_n(RGBRow(B.get(), y) + Area.Left, W, TRGB{0xFF, 0xFF, 0xFF});
  });
  FillSelectionShape(T, B.get(), Shape, clBlack, Smooth());
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y) {
      const TRGB* Row = RGBRow(B.get(), Area.Top + y) + Area.Left;
      uint8_t* Out = Plane + size_t(y) * size_t(W);
      for (int x = 0; x < W; ++x) Out[x] = Row[x].Blue;
    }
  });
  GiveBackCanvas(std::move(B));
}

// The shadow made with grey pictures of the areas it touches only, one byte a pixel, and
// laid with the pixels brought back inside the selection in one pass over the rows. False
// (nothing changed) where it does not apply: painting on alpha, a layer that is not the
// selection's, bitmaps that are not 24-bit.
bool ShadowInBands(const TCommandPass& P, const TSelMaskTarget& T, TBitmap* Src, const TRect& Sel, int DX, int DY,
                   bool Soft) {
  if (OnAlpha(P) || T.Bitmap != P.Bitmap || P.Bitmap->PixelFormat() != TPixelFormat::pf24bit) return false;
  const TRect Layer = BitmapRect(P.Bitmap);
  const bool Smoothed = Smooth();
  // The shadow's shape, blurred within its area when soft.
  TRect Shape = Sel;
  OffsetRect(Shape, DX, DY);
  TRect ShadowArea;
  const bool Shadow = IntersectRect(ShadowArea, Soft ? Widened(Shape, 9) : Shape, Layer);
  // The selection's own shape, through which the pixels from before come back.
  TRect BackArea;
  const bool Back = Src && !Src->Empty() && Src->PixelFormat() == TPixelFormat::pf24bit &&
                    IntersectRect(BackArea, Widened(Sel, 1), Layer) &&
                    IntersectRect(BackArea, BackArea, BitmapRect(Src));
  // The two grey pictures, kept between passes.
  const auto PlaneBytes = [](bool Used, const TRect& A) { return Used ? size_t(A.Width()) * size_t(A.Height()) : 1; };
  const Parallel::TScratch DarkPlane(PlaneBytes(Shadow, ShadowArea)), InsidePlane(PlaneBytes(Back, BackArea));
  const uint8_t* Dark = DarkPlane.Data();
  const uint8_t* Inside = InsidePlane.Data();
  auto Picture = [&](int k) {
    if (k == 0 && Shadow) {
      ShapePlane(T, Shape, ShadowArea, DarkPlane.Data());
      if (Soft) GaussianBlurPlane(DarkPlane.Data(), ShadowArea.Width(), ShadowArea.Height(), ShadowArea.Width(), 9);
    }
    if (k == 1 && Back) ShapePlane(T, Sel, BackArea, InsidePlane.Data());
  };
  // The ellipse and the rounded rectangle come from their rectangle alone: both pictures
  // are drawn side by side. Other shapes read the shape manager's outline one at a time.
  if (Smoothed && (T.Shape == TMyShape::ssEllipse || T.Shape == TMyShape::ssRoundRect))
    Parallel::ForEachBand(2, Picture);
  else
    for (int k = 0; k < 2; ++k) Picture(k);
  const int Opacity = P.IntValue("Opacity");
  const TRGB Colour = ColorToTRGB(TColor(P.IntValue("Color")));
  const bool Paint = Shadow && Opacity > 0;
  if (!Paint && !Back) return true;
  TRect Rows = Paint ? ShadowArea : BackArea;
  if (Paint && Back) UnionRect(Rows, ShadowArea, BackArea);
  const int Percent = std::min(Opacity, 100);
  Parallel::ForBands(Rows.Height(), Parallel::RowsPerBand(Rows.Width()), [&](int Begin, int End) {
    for (int y = Rows.Top + Begin; y < Rows.Top + End; ++y) {
      TRGB* D = RGBRow(P.Bitmap, y);
      const bool BackRow = Back && y >= BackArea.Top && y < BackArea.Bottom;
      if (Paint && y >= ShadowArea.Top && y < ShadowArea.Bottom) {
        const uint8_t* M = &Dark[size_t(y - ShadowArea.Top) * size_t(ShadowArea.Width())];
        // Where the selection's shape is black the pixel from before comes back whole
        // below: no need to paint it first.
        const uint8_t* In = BackRow ? &Inside[size_t(y - BackArea.Top) * size_t(BackArea.Width())] : nullptr;
        for (int x = ShadowArea.Left; x < ShadowArea.Right; ++x) {
          const uint8_t m = M[x - ShadowArea.Left];
          if (m == 255 || (In && x >= BackArea.Left && x < BackArea.Right && In[x - BackArea.Left] == 0)) continue;
          BlendTRGBMaskPercent(D[x], Colour, TRGB{m, m, m}, Percent);
        }
      }
      if (BackRow) {
        const uint8_t* M = &Inside[size_t(y - BackArea.Top) * size_t(BackArea.Width())];
        TRGB* Row = D + BackArea.Left;
        const TRGB* S = RGBRow(Src, y) + BackArea.Left;
        for (int i = 0, N = BackArea.Width(); i < N; ++i)
          if (M[i] != 255) BlendTRGBMaskPercent(Row[i], S[i], TRGB{M[i], M[i], M[i]}, 100);
      }
    }
  });
  return true;
}

}  // namespace

void DropShadowPass(const TCommandPass& P, bool WholeLayer) {
  // The sources first: the snapshot must be taken before anything changes.
  TBitmap* Src = P.Source();
  TBitmap* SrcMask = UsableMask(P.SourceMask());
  const TSelMaskTarget T = P.Selection();
  const TRect Sel = P.Rect;
  if (Sel.IsEmpty()) return;
  const int DX = P.IntValue("DX"), DY = P.IntValue("DY");
  const bool Soft = P.IntValue("Style") == 1;
  TRect Region = Sel;
  if (DX <= 0) Region.Left += DX;
  else Region.Right += DX;
  if (DY <= 0) Region.Top += DY;
  else Region.Bottom += DY;
  if (Soft) Region = Widened(Region, 18);
  if (!WholeLayer && ShadowInBands(P, T, Src, Sel, DX, DY, Soft)) {
    WidenStep(P, Region);
    return;
  }
  auto Pic = NewLayerSizedMask(T, true);
  TRect R = Sel;
  OffsetRect(R, DX, DY);
  FillSelectionShape(T, Pic.get(), R, clBlack, Smooth());
  if (Soft) {
    R = Widened(R, 9);
    GaussianBlur(Pic.get(), 9, R);
  }
  PaintThrough(P, Pic.get(), R, TColor(P.IntValue("Color")), P.IntValue("Opacity"));
  RestoreInsideShape(P, T, Pic.get(), Src, SrcMask);
  WidenStep(P, Region);
}

namespace {

void DrawShadow(const TCommandPass& P) { DropShadowPass(P, false); }

// ---- Progressive contour

bool SimpleShape(TMyShape S) {
  return S == TMyShape::ssRect || S == TMyShape::ssEllipse || S == TMyShape::ssRoundRect ||
         S == TMyShape::ssLosange;
}

// Distances in the contour's passes stay below 255 (widths up to 100): one byte each, in
// planes kept between passes.
constexpr int FarAway = 255;

// P[x] gets Dark where the blue byte of pixel x of Row is at most Level, Light elsewhere,
// over N pixels.
GW_HOT_CLONES void MarkDarkRow(const uint8_t* __restrict Row, int N, int Level, uint8_t Dark, uint8_t Light,
                               uint8_t* __restrict P) {
  for (int x = 0; x < N; ++x) P[x] = Row[size_t(x) * 3] <= Level ? Dark : Light;
}

// Plane (Area's rows Stride bytes apart) gets Dark where Pic is dark (at most Threshold)
// over Area and Light elsewhere, in bands of rows.
void MarkDarkPixels(const TBitmap* Pic, const TRect& Area, int Threshold, uint8_t Dark, uint8_t Light, uint8_t* Plane,
                    size_t Stride) {
  const int W = Area.Width();
  Parallel::ForBands(Area.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y)
      MarkDarkRow(Pic->ScanLine(Area.Top + y) + size_t(Area.Left) * 3, W, Threshold, Dark, Light,
                  Plane + size_t(y) * Stride);
  });
}

// Row[x] becomes the smaller of itself and Near[x] + 1 over N bytes (all below 255).
GW_HOT_CLONES void StepFrom(uint8_t* __restrict Row, const uint8_t* __restrict Near, int N) {
  for (int x = 0; x < N; ++x) {
    const uint8_t V = uint8_t(Near[x] + 1);
    Row[x] = Row[x] < V ? Row[x] : V;
  }
}

// The city-block distance, capped at Cap, of every pixel of a W x H plane (rows Stride
// bytes apart) to the nearest seed: on entry the seeds hold 0 and every other pixel Cap.
// Beyond the plane every pixel is a seed when EdgeSeeds, none otherwise. The distance
// parts along a column and then along a row: down and up every column, a band of columns
// at a time, then both ways along every row, a band of rows at a time: exact whatever the
// bands.
void CityBlockInPlace(uint8_t* D, int W, int H, size_t Stride, int Cap, bool EdgeSeeds) {
  const int Edge = EdgeSeeds ? 0 : Cap;
  if (W <= 0 || H <= 0) return;
  Parallel::ForBands(W, 256, [&](int X0, int X1) {
    // The rows next to the plane's edge first, then each row from the one before it.
    uint8_t* First = D;
    uint8_t* Last = D + size_t(H - 1) * Stride;
    for (int x = X0; x < X1; ++x) First[x] = uint8_t(std::min(int(First[x]), Edge + 1));
    for (int y = 1; y < H; ++y) {
      uint8_t* Row = D + size_t(y) * Stride;
      StepFrom(Row + X0, Row - Stride + X0, X1 - X0);
    }
    for (int x = X0; x < X1; ++x) Last[x] = uint8_t(std::min(int(Last[x]), Edge + 1));
    for (int y = H - 2; y >= 0; --y) {
      uint8_t* Row = D + size_t(y) * Stride;
      StepFrom(Row + X0, Row + Stride + X0, X1 - X0);
    }
  });
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    // Each row's walk waits on its last step: several rows walked side by side keep the
    // processor busy.
    constexpr int Side = 8;
    int y = Begin;
    for (; y + Side <= End; y += Side) {
      uint8_t* Rows[Side];
      int Near[Side];
      for (int k = 0; k < Side; ++k) {
        Rows[k] = D + size_t(y + k) * Stride;
        Near[k] = Edge;
      }
      for (int x = 0; x < W; ++x)
        for (int k = 0; k < Side; ++k) Near[k] = Rows[k][x] = uint8_t(std::min(int(Rows[k][x]), Near[k] + 1));
      for (int k = 0; k < Side; ++k) Near[k] = Edge;
      for (int x = W - 1; x >= 0; --x)
        for (int k = 0; k < Side; ++k) Near[k] = Rows[k][x] = uint8_t(std::min(int(Rows[k][x]), Near[k] + 1));
    }
    for (; y < End; ++y) {
      uint8_t* Row = D + size_t(y) * Stride;
      int Left = Edge;
      for (int x = 0; x < W; ++x) Left = Row[x] = uint8_t(std::min(int(Row[x]), Left + 1));
      int Right = Edge;
      for (int x = W - 1; x >= 0; --x) Right = Row[x] = uint8_t(std::min(int(Row[x]), Right + 1));
    }
  });
}

// The last of Steps growing steps at which each of N pixels lies on the grown shape's
// outline, -1 when never, into L: Row holds the pixels' distances to the shape (Row[-1]
// and Row[N] readable), Up and Down the rows above and below. No branches, so that the
// row runs on vector units.
GW_HOT_CLONES void LastOnOutline(const uint8_t* __restrict Row, const uint8_t* __restrict Up,
                                 const uint8_t* __restrict Down, int N, int Steps, int8_t* __restrict L) {
  for (int x = 0; x < N; ++x) {
    const int Dist = Row[x];
    const int M = std::max(std::max(int(Row[x - 1]), int(Row[x + 1])), std::max(int(Up[x]), int(Down[x])));
    const int Lo = std::max(Dist - 1, 0);
    const int Hi = std::min(M - 2, Steps);
    L[x] = int8_t(Dist <= Steps + 1 && Hi >= Lo ? Hi : -1);
  }
}

// How far (x, y) lies outside R, square steps: 0 inside.
int OutsideOf(const TRect& R, int X, int Y) {
  const int DX = X < R.Left ? R.Left - X : X >= R.Right ? X - R.Right + 1 : 0;
  const int DY = Y < R.Top ? R.Top - Y : Y >= R.Bottom ? Y - R.Bottom + 1 : 0;
  return std::max(DX, DY);
}

// The rings of a rectangle R nested one pixel apart, ring I (0 on the edge) grey
// Level(I), the rings from Count on all as ring Count - 1: what filling R inset by 0, 1,
// ... Count - 1 one after the other gives.
template <class TLevel>
void RectRings(TBitmap* Pic, const TRect& R, int Count, TLevel Level) {
  TRect C;
  if (!IntersectRect(C, R, BitmapRect(Pic))) return;
  std::vector<TRGB> Greys;
  Greys.resize(size_t(Count));
  for (int I = 0; I < Count; ++I) {
    const uint8_t V = uint8_t(Level(I));
    Greys[size_t(I)] = TRGB{V, V, V};
  }
  // The depth of each column, then of each pixel the smaller of its row's and column's.
  std::vector<int> Column(size_t(C.Width()));
  for (int x = C.Left; x < C.Right; ++x)
    Column[size_t(x - C.Left)] = std::min({x - R.Left, R.Right - 1 - x, Count - 1});
  const int W = C.Width();
  Parallel::ForBands(C.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    const int* Depth = Column.data();
    const TRGB* Grey = Greys.data();
    for (int y = C.Top + Begin; y < C.Top + End; ++y) {
      TRGB* Row = RGBRow(Pic, y) + C.Left;
      const int RowDepth = std::min({y - R.Top, R.Bottom - 1 - y, Count - 1});
      for (int x = 0; x < W; ++x) Row[x] = Grey[std::min(Depth[x], RowDepth)];
    }
  });
}

struct TContour {
  const TCommandPass& P;
  TSelMaskTarget T;
  TBitmap* Src;
  TBitmap* SrcMask;
  TRect Sel;
  int N;
  int Blur;
  int Effect;
  bool RingByRing;
};

void InnerEffect(TBitmap* Pic, const TContour& C, const TRect& BlurRect) {
  if (C.Effect == 1) GaussianBlur(Pic, C.Blur, BlurRect);
  else if (C.Effect == 2) Diffuse(Pic, 4, 0, C.Sel);
}

void InnerEnd(TBitmap* Pic, const TContour& C) {
  PaintThrough(C.P, Pic, C.Sel, TColor(C.P.IntValue("Color")), C.P.IntValue("Opacity"));
  KeepChangeInsideSelection(C.T, Smooth() ? smkSmooth : smkSharp, C.Src, OnAlpha(C.P) ? C.SrcMask : nullptr, C.Sel);
}

int InnerLevel(int I, int N) { return I * 255 / N; }

// The shape fitted to R, then to R inset by 1, 2 ... Count - 1, ring I in grey Level(I):
// one fill after the other, or all at once drawing each pixel only by the rings that
// still show there.
template <class TLevel>
void ShapeRings(const TContour& C, TBitmap* Pic, TRect R, int Count, TLevel Level) {
  if (C.RingByRing) {
    for (int I = 0; I < Count; ++I) {
      FillSelectionShape(C.T, Pic, R, GreyColor(Level(I)), Smooth());
      R = Inset(R, 1);
    }
    return;
  }
  std::vector<TRect> Rects;
  std::vector<TColor> Greys;
  for (int I = 0; I < Count; ++I) {
    Rects.push_back(R);
    Greys.push_back(GreyColor(Level(I)));
    R = Inset(R, 1);
  }
  FillSelectionShapesInTurn(C.T, Pic, Rects, Greys, Smooth());
}

void InnerSimplePass(const TContour& C) {
  TLayerSizedMask Pic(C.T, false);
  if (C.RingByRing || C.T.Shape != TMyShape::ssRect)
    ShapeRings(C, Pic.get(), C.Sel, C.N + 1, [&](int I) { return InnerLevel(I, C.N); });
  else
    RectRings(Pic.get(), C.Sel, C.N + 1, [&](int I) { return InnerLevel(I, C.N); });
  InnerEffect(Pic.get(), C, C.Sel);
  InnerEnd(Pic.get(), C);
}

void InnerMaskPass(const TContour& C) {
  TBitmap* B = C.P.Bitmap;
  TLayerSizedMask Pic(C.T, true);
  FillSelectionShape(C.T, Pic.get(), C.Sel, clBlack, false);
  const TRect Scratch = Widened(C.Sel, 4);
  if (C.RingByRing) {
    // The layer serves as scratch: each ring painted through the shape, which then
    // shrinks by one pixel.
    MixColor(B, clBlack, 100, Scratch);
    TRect R = C.Sel;
    for (int K = C.N; K >= 0; --K) {
      const int V = InnerLevel(C.N - K, C.N);
      PaintColorMask24(Pic.get(), BitmapRect(Pic.get()), B, 0, 0, R, GreyColor(V), 100);
      GrowMask(Pic.get(), -1, R, false);
      R = Inset(R, 1);
    }
    CopyRect24(B, BitmapRect(B), Pic.get(), 0, 0, Scratch);
  } else {
    // Shrinking the shape by one pixel a step keeps a pixel for as many steps as its
    // city-block distance to the outside of the shape.
    TRect Area;
    IntersectRect(Area, C.Sel, BitmapRect(Pic.get()));
    const int AW = Area.Width();
    // The shape's pixels (the picture is white around it) are the ones away from a seed.
    const Parallel::TScratch Plane(size_t(AW) * size_t(Area.Height()));
    uint8_t* D = Plane.Data();
    MarkDarkPixels(Pic.get(), Area, 254, uint8_t(C.N + 1), 0, D, size_t(AW));
    CityBlockInPlace(D, AW, Area.Height(), size_t(AW), C.N + 1, true);
    // The scratch rectangle black, then each pixel of the shape in the grey of its
    // distance: the shape's area written once, black where the distance is 0.
    TRect W;
    if (IntersectRect(W, Scratch, BitmapRect(Pic.get()))) {
      if (Area.IsEmpty()) {
        MixColor(Pic.get(), clBlack, 100, W);
      } else {
        MixColor(Pic.get(), clBlack, 100, TRect(W.Left, W.Top, W.Right, Area.Top));
        MixColor(Pic.get(), clBlack, 100, TRect(W.Left, Area.Bottom, W.Right, W.Bottom));
        MixColor(Pic.get(), clBlack, 100, TRect(W.Left, Area.Top, Area.Left, Area.Bottom));
        MixColor(Pic.get(), clBlack, 100, TRect(Area.Right, Area.Top, W.Right, Area.Bottom));
      }
    }
    std::vector<TRGB> Greys;
    Greys.resize(size_t(C.N) + 2);
    Greys[0] = TRGB{0, 0, 0};
    for (int I = 1; I <= C.N + 1; ++I) {
      const uint8_t V = uint8_t(InnerLevel(std::min(I - 1, C.N), C.N));
      Greys[size_t(I)] = TRGB{V, V, V};
    }
    Parallel::ForBands(Area.Height(), Parallel::RowsPerBand(AW), [&](int Begin, int End) {
      for (int y = Area.Top + Begin; y < Area.Top + End; ++y) {
        TRGB* Row = RGBRow(Pic.get(), y) + Area.Left;
        const uint8_t* DRow = D + size_t(y - Area.Top) * size_t(AW);
        for (int x = 0; x < AW; ++x) Row[x] = Greys[DRow[x]];
      }
    });
  }
  if (C.Src) CopyRect24(C.Src, BitmapRect(C.Src), B, 0, 0, Scratch);
  InnerEffect(Pic.get(), C, Scratch);
  InnerEnd(Pic.get(), C);
}

void OuterEnd(TBitmap* Pic, const TContour& C, TRect R) {
  if (C.Effect != 0) {
    R = Widened(R, C.Blur);
    if (C.Effect == 1) GaussianBlur(Pic, C.Blur, R);
    else Diffuse(Pic, 4, 0, R);
  }
  PaintThrough(C.P, Pic, R, TColor(C.P.IntValue("Color")), C.P.IntValue("Opacity"));
  RestoreInsideShape(C.P, C.T, Pic, C.Src, C.SrcMask);
  WidenStep(C.P, R);
}

int OuterLevel(int I, int N) { return 255 - I * 255 / N; }

void OuterSimplePass(const TContour& C) {
  TLayerSizedMask Pic(C.T, true);
  const TRect Outer = Widened(C.Sel, C.N);
  if (C.RingByRing || C.T.Shape != TMyShape::ssRect)
    ShapeRings(C, Pic.get(), Outer, C.N, [&](int I) { return OuterLevel(I, C.N); });
  else
    RectRings(Pic.get(), Outer, C.N, [&](int I) { return OuterLevel(I, C.N); });
  OuterEnd(Pic.get(), C, Outer);
}

void OuterMaskPass(const TContour& C) {
  TBitmap* B = C.P.Bitmap;
  const int A = C.N + 1;
  TLayerSizedMask Pic(C.T, true);
  const TRect Outer = Widened(C.Sel, A + 1);
  const auto Level = [A](int I) { return I * 255 / A; };
  if (C.RingByRing) {
    // The layer serves as scratch: the shape grows by one pixel a step and its new
    // outline is drawn into the picture.
    MixColor(B, clWhite, 100, Outer);
    FillSelectionShape(C.T, B, C.Sel, clBlack, false);
    FillSelectionShape(C.T, Pic.get(), C.Sel, clBlack, false);
    TRect R = C.Sel;
    for (int K = A; K >= 0; --K) {
      R = Widened(R, 1);
      GrowMask(B, 1, R, true);
      DrawMaskContour(B, Pic.get(), GreyColor(Level(A - K)), 3, 128, R);
    }
  } else {
    FillSelectionShape(C.T, Pic.get(), C.Sel, clBlack, false);
    // After I + 1 steps the grown shape holds the pixels within a city-block distance of
    // I + 1 of the shape; a pixel is on its outline for the steps from its distance less
    // one until a neighbour is still outside, and a 3 x 3 square drawn around it at each.
    const TRect Layer = BitmapRect(Pic.get());
    TRect Area;
    IntersectRect(Area, Widened(C.Sel, A + 2), Layer);
    // The shape's pixels (the picture is white around it) are the seeds; the plane has a
    // border of one pixel all round worth FarAway.
    const int S = Area.Width() + 2;
    const Parallel::TScratch Plane(size_t(S) * size_t(Area.Height() + 2));
    uint8_t* D = Plane.Data();
    std::memset(D, FarAway, size_t(S));
    std::memset(D + size_t(S) * size_t(Area.Height() + 1), FarAway, size_t(S));
    for (int y = 1; y <= Area.Height(); ++y) D[size_t(y) * size_t(S)] = D[size_t(y) * size_t(S) + size_t(S) - 1] = FarAway;
    MarkDarkPixels(Pic.get(), Area, 128, 0, uint8_t(A + 3), D + S + 1, size_t(S));
    CityBlockInPlace(D + S + 1, Area.Width(), Area.Height(), size_t(S), A + 3, false);
    // The distances of row Y of the layer, indexed by x (FarAway off the layer).
    const auto RowOf = [&](int Y) { return D + std::ptrdiff_t(Y - Area.Top + 1) * S + 1 - std::ptrdiff_t(Area.Left); };
    TRect Paint;
    if (IntersectRect(Paint, Outer, Layer)) {
      // The last step at which each pixel is on the outline, -1 when never.
      const int PW = Paint.Width(), PH = Paint.Height();
      const Parallel::TScratch LastPlane(size_t(PW) * size_t(PH));
      int8_t* Last = reinterpret_cast<int8_t*>(LastPlane.Data());
      const int Grain = Parallel::RowsPerBand(PW);
      Parallel::ForBands(PH, Grain, [&](int Begin, int End) {
        for (int y = Paint.Top + Begin; y < Paint.Top + End; ++y)
          LastOnOutline(RowOf(y) + Paint.Left, RowOf(y - 1) + Paint.Left, RowOf(y + 1) + Paint.Left, PW, A,
                        Last + size_t(y - Paint.Top) * size_t(PW));
      });
      // Each pixel takes the grey of the latest square over it that was drawn while it
      // lay inside the growing rectangle: the latest step of the row's three neighbours
      // first (in place, the step of the pixel before kept aside).
      Parallel::ForBands(PH, Grain, [&](int Begin, int End) {
        // The row's own steps, with -1 beyond both ends, taken aside first.
        const int N = PW;
        std::vector<int8_t> Own(size_t(N) + 2, int8_t(-1));
        const int8_t* O = Own.data() + 1;
        for (int y = Begin; y < End; ++y) {
          int8_t* L = Last + size_t(y) * size_t(N);
          std::memcpy(Own.data() + 1, L, size_t(N));
          for (int x = 0; x < N; ++x) L[x] = std::max(std::max(O[x - 1], O[x]), O[x + 1]);
        }
      });
      const int8_t* RowMax = Last;
      std::vector<TRGB> Greys;
      Greys.resize(size_t(A) + 1);
      for (int I = 0; I <= A; ++I) {
        const uint8_t V = uint8_t(Level(I));
        Greys[size_t(I)] = TRGB{V, V, V};
      }
      // How far each column lies beyond the selection's sides (OutsideOf across).
      std::vector<int> Across(static_cast<size_t>(PW));
      for (int x = 0; x < PW; ++x) Across[size_t(x)] = OutsideOf(C.Sel, x + Paint.Left, C.Sel.Top);
      Parallel::ForBands(PH, Grain, [&](int Begin, int End) {
        const int N = PW;
        const int* Beyond = Across.data();
        const TRGB* Grey = Greys.data();
        for (int y = Begin; y < End; ++y) {
          TRGB* Row = RGBRow(Pic.get(), y + Paint.Top) + Paint.Left;
          const int8_t* M = RowMax + size_t(y) * size_t(N);
          const int8_t* MU = y > 0 ? M - N : M;
          const int8_t* MD = y < PH - 1 ? M + N : M;
          const int Down = OutsideOf(C.Sel, C.Sel.Left, y + Paint.Top);
          for (int x = 0; x < N; ++x) {
            const int Best = std::max(std::max(M[x], MU[x]), MD[x]);
            if (Best < 0 || Best < std::max(Beyond[x], Down) - 1) continue;
            Row[x] = Grey[Best];
          }
        }
      });
    }
  }
  if (C.Src) CopyRect24(C.Src, BitmapRect(C.Src), B, 0, 0, Outer);
  OuterEnd(Pic.get(), C, Outer);
}

bool ContourFits(const TCommandPass& P) {
  if (P.IntValue("Outside") != 0) return true;
  const int Need = 2 * P.IntValue("Width") + 1;
  return P.Rect.Width() >= Need && P.Rect.Height() >= Need;
}

// ---- 3D border

void DrawEdge(const TSelMaskTarget& T, TBitmap* Pic, const TRect& Inner, int D, int Pos, bool Light, bool Gradient,
              int Blur) {
  static constexpr int LightDX[4] = {1, 1, -1, -1}, LightDY[4] = {1, -1, 1, -1};
  static constexpr int LightStyle[4] = {6, 7, 9, 8}, DarkStyle[4] = {8, 9, 7, 6};
  TRect Moved = Inner;
  const int Sign = Light ? 1 : -1;
  OffsetRect(Moved, Sign * LightDX[Pos] * D, Sign * LightDY[Pos] * D);
  // The shape in black, then moved towards the light in white over it: only the crescent
  // between them is drawn twice.
  FillSelectionShapesInTurn(T, Pic, {Inner, Moved}, {clBlack, clWhite}, Smooth());
  const TRect Whole = BitmapRect(Pic);
  if (Gradient) {
    TBitmap G;
    G.SetPixelFormat(TPixelFormat::pf24bit);
    G.SetSize(Pic->Width(), Pic->Height());
    DiagonalGradient(&G, clBlack, clWhite, uint8_t(Light ? LightStyle[Pos] : DarkStyle[Pos]), false, Whole);
    MaskMax24(&G, Pic, 0, 0, Whole);
  }
  GaussianBlur(Pic, Blur, Whole);
}

void DrawBorder3D(const TCommandPass& P) {
  const TSelMaskTarget T = ShapeTarget(P);
  const TRect Sel = P.Rect;
  if (Sel.IsEmpty()) return;
  const int D = P.IntValue("Width");
  const int Op = P.IntValue("Opacity");
  const int Pos = std::clamp(P.IntValue("Position"), 0, 3);
  const bool Gradient = P.IntValue("Gradient") != 0;
  const int Blur = P.IntValue("Soft") != 0 ? std::clamp(2 * D, 3, 50) : 1;
  // Every pixel of the kept picture is painted white before an edge is drawn on it.
  auto Pic = TakeCanvas(Sel.Width() + 2 * Blur, Sel.Height() + 2 * Blur);
  const TRect Whole = BitmapRect(Pic.get());
  const TRect Inner = Inset(Whole, Blur);
  const int X = Sel.Left - Blur, Y = Sel.Top - Blur;
  if (P.IntValue("UseColor2") != 0) {
    MixColor(Pic.get(), clWhite, 100, Whole);
    DrawEdge(T, Pic.get(), Inner, D, Pos, false, Gradient, Blur);
    PaintColorMask24(Pic.get(), Whole, P.Bitmap, X, Y, Sel, TColor(P.IntValue("Color2")), Op);
  }
  if (P.IntValue("UseColor1") != 0) {
    MixColor(Pic.get(), clWhite, 100, Whole);
    DrawEdge(T, Pic.get(), Inner, D, Pos, true, Gradient, Blur);
    PaintColorMask24(Pic.get(), Whole, P.Bitmap, X, Y, Sel, TColor(P.IntValue("Color1")), Op);
  }
  GiveBackCanvas(std::move(Pic));
}

TCommandParam OpacityBar(double Min, double Default, const QString& Key, int Tick = 5) {
  return Param("Opacity", Min, 100, Default, {"GetTrFmtOpacity", "Opacité : %d%%"}, Key).Ticks(Tick, Tick);
}

TCommandParam ColorParam(const char* Name, TColor Default, const TCaption& Caption, const QString& Key) {
  return ColourParam(Name, Default, Caption, Key);
}

}  // namespace

void ProgressiveContourPass(const TCommandPass& P, bool RingByRing) {
  TBitmap* Src = P.Source();
  TBitmap* SrcMask = UsableMask(P.SourceMask());
  const int N = P.IntValue("Width");
  if (P.Rect.IsEmpty() || N <= 0) return;
  const TContour C{P,  ShapeTarget(P), Src, SrcMask, P.Rect, N, std::min(2 * N, 50), P.IntValue("Effect"),
                   RingByRing};
  const bool Outside = P.IntValue("Outside") != 0;
  if (SimpleShape(C.T.Shape)) {
    if (Outside) OuterSimplePass(C);
    else InnerSimplePass(C);
  } else {
    if (Outside) OuterMaskPass(C);
    else InnerMaskPass(C);
  }
}

namespace {

// A frame of the Framing menu laid inside the work rectangle, kept whole (no selection
// edge), refused when the rectangle is not 2 x "Width" + 1 wide and high.
TCommandRecord BandFrameRecord(const char* Item, const TCaption& Caption, std::vector<TCommandParam> Params,
                               TCommandRoutine Routine) {
  TCommandRecord R{Item, Caption, TModifInfo::miFiltreBM_D, std::move(Params), std::move(Routine), -1, 1};
  R.Parent = "MenuEncadrement";
  R.ParentCaption = {"GetTrMnuFrame", "Encadrement"};
  R.Ready = [](const TCommandPass& P) { return FitsFrame(P, 2 * P.IntValue("Width") + 1); };
  return R;
}

}  // namespace

const TCommandRecord FrameRecord = StoredIn("FrameForm",
    {{"Opacity", {"TBN"}}, {"Color", {"ColorEdit1"}}, {"Width", {"SpinEdit2"}}},
    BandFrameRecord("MenuEncadrementEncadrer", {"GetTrMnuSimpleFrame", "Cadre simple..."},
                    {OpacityBar(10, 60, QStringLiteral("TBN")),
                     ColorParam("Color", clWhite, {"GetTrLblColor", "Couleur :"}, QStringLiteral("ColorEdit1")),
                     Param("Width", 1, 500, 20, {"GetTrLblWidth", "Epaisseur :"}, QStringLiteral("SpinEdit2"))},
                    DrawFrame));

const TCommandRecord SlideRecord = StoredIn("SlideForm",
    {{"Opacity", {"TBN"}}, {"Color", {"ColorEdit1"}}, {"Width", {"SpinEdit2"}}, {"Blur", {"RadioGroup3"}},
     {"Round", {"RadioGroup4"}}},
    BandFrameRecord("MenuEncadrementDiapositive", {"GetTrMnuSlideFrame", "Diapositive..."},
                    {OpacityBar(10, 100, QStringLiteral("TBN")),
                     ColorParam("Color", clBlack, {"GetTrLblColor", "Couleur :"}, QStringLiteral("ColorEdit1")),
                     Param("Width", 3, 500, 10, {"GetTrLblWidth", "Epaisseur :"}, QStringLiteral("SpinEdit2")),
                     ChoiceParam("Blur", {{"GetTrLblLow", "Léger"}, {"GetTrLblHigh", "Elevé"}}, 0, {"GetTrMnuBlur", "Flou"},
                                 QStringLiteral("RadioGroup3")),
                     ChoiceParam("Round", {{"GetTrLblLow", "Léger"}, {"GetTrLblHigh", "Elevé"}}, 0,
                                 {"GetTrLblRounded", "Arrondi"}, QStringLiteral("RadioGroup4"))},
                    DrawSlide));

const TCommandRecord Button3DRecord = StoredIn("Button3DForm",
    {{"Opacity", {"TBN"}}, {"Width", {"SpinEdit1"}}, {"Relief", {"RadioButton2", "RadioButton3"}}},
    [] {
  TCommandRecord R{"MenuEncadrementBouton3D",
                   {"GetTrMnuButton3D", "Bouton 3D..."},
                   TModifInfo::miFiltre,
                   {OpacityBar(10, 70, QStringLiteral("TBN")),
                    Param("Width", 4, 50, 10, {"GetTrLblWidth", "Epaisseur :"}, QStringLiteral("SpinEdit1")),
                    ChoiceParam("Relief", {{"GetTrMnuSingleBevel", "Relief simple"}, {"GetTrMnuDoubleBevel", "Relief double"}}, 0,
                                QString(), QStringLiteral("RadioButton3"))},
                   DrawButton3D,
                   -1,
                   1};
  R.Parent = "MenuEncadrement";
  R.ParentCaption = {"GetTrMnuFrame", "Encadrement"};
  R.Ready = [](const TCommandPass& P) {
    const int V = (2 * P.IntValue("Width") + 1) * (P.IntValue("Relief") == 1 ? 2 : 1);
    return FitsFrame(P, V);
  };
  return R;
}());

const TCommandRecord Frame3DRecord = StoredIn("Frame3DForm",
    {{"Width", {"TBN"}}, {"Blur", {"CheckBox1"}}},
    [] {
  TCommandRecord R{"MenuEncadrementRelief",
                   {"GetTrMnuFrame3D", "Bords en relief..."},
                   TModifInfo::miFiltre,
                   {Param("Width", 1, 30, 4, {"GetTrLblWidth", "Epaisseur : %d"}, QStringLiteral("TBN")),
                    FlagParam("Blur", true, {"GetTrMnuAntialias", "Lisser"}, QStringLiteral("CheckBox1"))},
                   DrawFrame3D,
                   -1,
                   1};
  R.Parent = "MenuEncadrement";
  R.ParentCaption = {"GetTrMnuFrame", "Encadrement"};
  R.Ready = [](const TCommandPass& P) { return FitsFrame(P, 3 * P.IntValue("Width") + 1); };
  return R;
}());

const TCommandRecord ShadowRecord = InMenu("MenuFiltre", StoredIn("ShadowForm",
    {{"Color", {"ColorEdit1"}}, {"Opacity", {"SpinEdit2"}}, {"DX", {"SpinEdit3"}}, {"DY", {"SpinEdit4"}},
     {"Style", {"RadioGroup5"}}},
    TCommandRecord{
    "MenuFiltreOmbre",
    {"GetTrMnuDropShadow", "Ombre portée..."},
    TModifInfo::miFiltreBM_D,
    {ColorParam("Color", clBlack, {"GetTrLblColor", "Couleur :"}, QStringLiteral("ColorEdit1")),
     Param("Opacity", 10, 100, 80, {"GetTrLblOpacity", "Opacité :"}, QStringLiteral("SpinEdit2")),
     Param("DX", -100, 100, 7, {"GetTrLblDeltaX", "Delta X :"}, QStringLiteral("SpinEdit3")),
     Param("DY", -100, 100, 7, {"GetTrLblDeltaY", "Delta Y :"}, QStringLiteral("SpinEdit4")),
     ChoiceParam("Style", {{"GetTrLblFlat", "Plat"}, {"GetTrMnuProgressiveContour", "Contour progressif"}}, 1,
                 {"GetTrLblStyle", "Style :"}, QStringLiteral("RadioGroup5"))},
    DrawShadow,
    -1,
    3}));

const TCommandRecord ProgContourRecord = StoredIn("ProgCtrForm",
    {{"Opacity", {"TBN"}}, {"Color", {"ColorEdit1"}}, {"Width", {"SpinEdit2"}}, {"Outside", {"CheckBox3"}},
     {"Effect", {"RadioGroup4"}}},
    [] {
  TCommandRecord R{
      "MenuFiltreProgressif",
      {"GetTrMnuProgressiveContour", "Contour progressif..."},
      TModifInfo::miFiltreBM_D,
      {OpacityBar(50, 100, QStringLiteral("TBN"), 2),
       ColorParam("Color", clBlack, {"GetTrLblColor", "Couleur :"}, QStringLiteral("ColorEdit1")),
       Param("Width", 3, 100, 20, {"GetTrLblWidth", "Epaisseur :"}, QStringLiteral("SpinEdit2")),
       FlagParam("Outside", false, {"GetTrLblOutside", "Extérieur"}, QStringLiteral("CheckBox3")),
       ChoiceParam("Effect", {{"GetTrLblNone", "Aucun"}, {"GetTrMnuBlur", "Flou"}, {"GetTrMnuDiffuse", "Diffusion"}}, 1,
                   {"GetTrLblStyle", "Style :"}, QStringLiteral("RadioGroup4"))},
      [](const TCommandPass& P) { ProgressiveContourPass(P, false); },
      -1,
      2};
  R.Parent = "MenuFiltre";
  R.Ready = ContourFits;
  return R;
}());

const TCommandRecord Border3DRecord = InMenu("MenuFiltre", StoredIn("Border3DForm",
    {{"UseColor1", {"CheckBox1"}}, {"Color1", {"ColorEdit2"}}, {"UseColor2", {"CheckBox3"}},
     {"Color2", {"ColorEdit4"}}, {"Width", {"SpinEdit5"}}, {"Opacity", {"SpinEdit6"}}, {"Position", {"RadioGroup7"}},
     {"Soft", {"CheckBox8"}}, {"Gradient", {"CheckBox9"}}},
    TCommandRecord{
    "MenuFiltreCtr3D",
    {"GetTrLblContour 3D", "Contour 3D..."},
    TModifInfo::miFiltre,
    {FlagParam("UseColor1", true, {"GetTrLblColor1", "Couleur 1 :"}, QStringLiteral("CheckBox1")),
     ColorParam("Color1", clWhite, {"GetTrLblColor1", "Couleur 1 :"}, QStringLiteral("ColorEdit2")),
     FlagParam("UseColor2", true, {"GetTrLblColor2", "Couleur 2 :"}, QStringLiteral("CheckBox3")),
     ColorParam("Color2", clBlack, {"GetTrLblColor2", "Couleur 2 :"}, QStringLiteral("ColorEdit4")),
     Param("Width", 1, 100, 7, {"GetTrLblWidth", "Epaisseur :"}, QStringLiteral("SpinEdit5")),
     Param("Opacity", 10, 100, 80, {"GetTrLblOpacity", "Opacité :"}, QStringLiteral("SpinEdit6")),
     ChoiceParam("Position",
                 {{"GetTrLblTopLeft", "Haut / Gauche"}, {"GetTrLblBottomLeft", "Bas / Gauche"}, {"GetTrLblTopRight", "Haut / Droite"},
                  {"GetTrLblBottomRight", "Bas / Droite"}},
                 0, {"GetTrLblPosition", "Position"}, QStringLiteral("RadioGroup7")),
     FlagParam("Soft", true, {"GetTrMnuSoften", "Adoucir"}, QStringLiteral("CheckBox8")),
     FlagParam("Gradient", false, {"GetTrMnuGradient", "Dégradé"}, QStringLiteral("CheckBox9"))},
    DrawBorder3D,
    -1,
    2}));

const std::vector<const TCommandRecord*>& FrameCommands() {
  static const std::vector<const TCommandRecord*> List = {&FrameRecord,  &SlideRecord, &Button3DRecord,    &Frame3DRecord,
                                                          &ShadowRecord, &ProgContourRecord, &Border3DRecord};
  return List;
}
