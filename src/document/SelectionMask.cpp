#include "document/SelectionMask.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/BmpMem24.h"
#include "pixel/BmpMem8.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/KeptCanvas.h"
#include "pixel/Mask24.h"
#include "pixel/Polygon24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "pixel/SpanFill.h"
#include "platform/CanvasSpans.h"

int SelectionSmoothing = 1;

void ResetSelMaskState() { SelectionSmoothing = 1; }

namespace {

// Stair steps of traced shapes are smoothed by ramps up to this long.
constexpr int BitmapShapeRunLimit = 3377;
constexpr TColor NoFillColor = 0x1FFFFFFF;

std::unique_ptr<TBitmap> NewMask(int W, int H, bool White) {
  auto M = std::make_unique<TBitmap>();
  SetBitmap24(M.get(), std::max(W, 0), std::max(H, 0), White ? clWhite : clBlack);
  return M;
}

// The canvas fills and outlines in Color, one pixel wide.
void SolidPenAndBrush(TCanvas* C, TColor Color) {
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = Color;
  C->Pen.Style = TPenStyle::psSolid;
  C->Pen.Mode = TPenMode::pmCopy;
  C->Pen.Width = 1;
  C->Pen.Color = Color;
}

// The shape manager to draw with: the frame's, or a blank one for the simple shapes.
TShapeManager* ShapesOf(const TSelMaskTarget& T, TShapeManager& Blank) { return T.Shapes ? T.Shapes : &Blank; }

// The polygon of a shape in R: the ellipse, the rounded rectangle or the vertex list.
void ShapePolygon(const TSelMaskTarget& T, TMyShape Shape, const TRect& R, TPolygon24& P) {
  TShapeManager Blank;
  if (Shape == TMyShape::ssEllipse) {
    P.Ellipse(R);
  } else if (Shape == TMyShape::ssRoundRect) {
    P.RoundRect(R);
  } else {
    const TPoint* First = nullptr;
    int Count = 0;
    ShapesOf(T, Blank)->PreparePoints(R, Shape, First, Count);
    if (First && Count > 0) P.AddPoints(First, Count);
  }
}

// Sharp ellipses or rounded rectangles filled in turn from the rows of pixels the canvas
// would cover for each, worked out without drawing: only the pixels that stay in a fill's
// colour are written. False (nothing drawn) where the canvas must draw: another shape, a
// picture that is not 24-bit, a clip on the canvas, a colour that is not plain RGB, a shape
// whose rows are not worked out (near the picture's edge, tiny, a much flattened ellipse).
bool CanvasFillsInTurn(TMyShape Shape, TBitmap* Bitmap, const std::vector<TRect>& Rects,
                       const std::vector<TColor>& Colors, size_t Count) {
  if (Shape != TMyShape::ssRoundRect && Shape != TMyShape::ssEllipse) return false;
  const TRect Whole = BitmapRect(Bitmap);
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit || !(Bitmap->Canvas()->ClipRect() == Whole)) return false;
  std::vector<size_t> Drawn;
  for (size_t i = 0; i < Count; ++i) {
    if (Rects[i].IsEmpty()) continue;
    if ((Colors[i] & 0xFF000000) != 0) return false;
    Drawn.push_back(i);
  }
  std::vector<TRowSpans> Shapes(Drawn.size());
  std::vector<TColor> Fills(Drawn.size());
  std::vector<char> Done(Drawn.size(), 0);
  Parallel::ForEachBand(int(Drawn.size()), [&](int k) {
    const TRect& R = Rects[Drawn[size_t(k)]];
    const int Corner = 2 * ShapeCornerRadius(R);
    const bool Rows = Shape == TMyShape::ssEllipse ? EllipseRowSpans(R, Whole, Shapes[size_t(k)])
                                                   : RoundRectRowSpans(R, Corner, Corner, Whole, Shapes[size_t(k)]);
    Done[size_t(k)] = Rows ? 1 : 0;
    Fills[size_t(k)] = Colors[Drawn[size_t(k)]];
  });
  if (std::find(Done.begin(), Done.end(), 0) != Done.end()) return false;
  PaintRowSpansInTurn(Bitmap, Shapes, Fills);
  return true;
}

// Shift: the bitmap's top-left pixel lies at Shift of R's coordinates. A smooth outline is
// computed where R lies and moved after, so that it falls on the very same sub-pixel
// positions whatever part of the layer the bitmap covers.
void DrawShapeFilled(const TSelMaskTarget& T, TBitmap* Bitmap, TRect R, TColor Color, bool Smooth,
                     TPoint Shift = TPoint(0, 0)) {
  if (Smooth && T.Shape != TMyShape::ssRect && T.Shape != TMyShape::ssBitmap) {
    TPolygon24 P;
    ShapePolygon(T, T.Shape, R, P);
    if (Shift.X != 0 || Shift.Y != 0) P.Offset(-Shift.X, -Shift.Y);
    P.Draw(Bitmap, Color, Color);
    return;
  }
  OffsetRect(R, -Shift.X, -Shift.Y);
  if (CanvasFillsInTurn(T.Shape, Bitmap, {R}, {Color}, 1)) return;
  TShapeManager Blank;
  TCanvas* C = Bitmap->Canvas();
  SolidPenAndBrush(C, Color);
  ShapesOf(T, Blank)->Draw(C, R, T.Shape, TShapeStyle::stCustom);
}

void DrawShapeOutline(const TSelMaskTarget& T, TBitmap* Bitmap, const TRect& R, TColor Color, int Width,
                      bool Smooth) {
  Width = std::max(Width, 1);
  if (T.Shape == TMyShape::ssRect || T.Shape == TMyShape::ssBitmap || !Smooth) {
    TShapeManager Blank;
    TCanvas* C = Bitmap->Canvas();
    C->Brush.Style = TBrushStyle::bsClear;
    C->Pen.Style = TPenStyle::psSolid;
    C->Pen.Mode = TPenMode::pmCopy;
    C->Pen.Width = Width;
    C->Pen.Color = Color;
    ShapesOf(T, Blank)->Draw(C, R, T.Shape, TShapeStyle::stCustom);
    C->Brush.Style = TBrushStyle::bsSolid;
    C->Pen.Width = 1;
    return;
  }
  if (Width == 1) {
    if (T.Shape == TMyShape::ssEllipse) {
      DrawEllipseAA(Bitmap, R, Color, NoClipRect);
    } else if (T.Shape == TMyShape::ssRoundRect) {
      DrawRoundRectAA(Bitmap, R, Color, NoClipRect);
    } else {
      TPolygon24 P;
      ShapePolygon(T, T.Shape, R, P);
      P.Draw(Bitmap, Color, NoFillColor);
    }
    return;
  }
  // A closed thick antialiased line along the shape's polygon.
  TPolygon24 P;
  ShapePolygon(T, T.Shape, R, P);
  std::unique_ptr<TPolygon24> O(P.Outline(Width));
  if (O) O->Fill(Bitmap, Color);
}

TRect LayerRect(const TSelMaskTarget& T) {
  return T.Bitmap ? TRect(0, 0, T.Bitmap->Width(), T.Bitmap->Height()) : TRect();
}

// The selection rectangle in the current layer's pixels.
TRect SelInLayer(const TSelMaskTarget& T) {
  return T.Image && T.Image->CurrentLayer() ? T.Image->BmpToLayer(T.BmpSelRect) : T.BmpSelRect;
}

// The image's size: the composite's, or the background's.
TRect ImageRect(const TSelMaskTarget& T) {
  if (!T.Image) return TRect();
  if (T.Image->Width() > 0 && T.Image->Height() > 0) return TRect(0, 0, T.Image->Width(), T.Image->Height());
  if (TLayerItem* Bkg = T.Image->Layers()->GetItem(0)) return TRect(0, 0, Bkg->Bitmap()->Width(), Bkg->Bitmap()->Height());
  return TRect();
}

TUndoBmpItem* CurrentBmpStep(const TSelMaskTarget& T) {
  return T.Undo ? dynamic_cast<TUndoBmpItem*>(T.Undo->CurrentUndo()) : nullptr;
}

// A traced outline becomes the selection: a traced shape of the bounds, not inverted.
TRect TakeTraced(TSelMaskTarget& T, const TRect& Bounds) {
  if (Bounds.IsEmpty()) return TRect();
  T.Shape = TMyShape::ssBitmap;
  T.BmpSelRect = Bounds;
  T.Invert = false;
  if (T.WriteFrame) T.WriteFrame(TMyShape::ssBitmap, Bounds, false);
  return Bounds;
}

}  // namespace

bool NeedSelectionMask(const TSelMaskTarget& T, bool Force) {
  if (!T.Visible) return false;
  if (T.Shape != TMyShape::ssRect) return true;
  return T.Invert || Force;
}

std::unique_ptr<TBitmap> NewLayerSizedMask(const TSelMaskTarget& T, bool White) {
  const TRect R = LayerRect(T);
  return NewMask(R.Width(), R.Height(), White);
}

// FillSelectionShape on a bitmap whose top-left pixel lies at Shift of Rect's coordinates.
static void FillSelectionShapeShifted(const TSelMaskTarget& T, TBitmap* Bitmap, TRect Rect, TColor Color, bool Smooth,
                                      TPoint Shift);

void FillSelectionShape(const TSelMaskTarget& T, TBitmap* Bitmap, const TRect& Rect, TColor Color, bool Smooth) {
  FillSelectionShapeShifted(T, Bitmap, Rect, Color, Smooth, TPoint(0, 0));
}

static void FillSelectionShapeShifted(const TSelMaskTarget& T, TBitmap* Bitmap, TRect Rect, TColor Color, bool Smooth,
                                      TPoint Shift) {
  if (!Bitmap || Rect.IsEmpty()) return;
  if (T.Shape != TMyShape::ssBitmap || !Smooth) {
    DrawShapeFilled(T, Bitmap, Rect, Color, Smooth, Shift);
    return;
  }
  OffsetRect(Rect, -Shift.X, -Shift.Y);
  {
    // The traced shape is drawn sharp on a mask of its own size, then its steps smoothed.
    auto M = NewMask(Rect.Width() + 2, Rect.Height() + 2, true);
    DrawShapeFilled(T, M.get(), TRect(1, 1, 1 + Rect.Width(), 1 + Rect.Height()), clBlack, false);
    AntialiasMaskEdges(M.get(), BitmapRect(M.get()), BitmapShapeRunLimit);
    PaintColorMask24(M.get(), BitmapRect(M.get()), Bitmap, Rect.Left - 1, Rect.Top - 1, Rect, Color, 100);
  }
}

namespace {

// The half width of the ellipse, diamond or rounded rectangle fitted to R at height V
// (continuous, in the picture's rows), -1 above and below it.
double HalfWidthAt(TMyShape Shape, const TRect& R, double V) {
  const double A = R.Width() / 2.0, B = R.Height() / 2.0;
  const double D = std::abs(V - (R.Top + B));
  if (D >= B) return -1;
  if (Shape == TMyShape::ssLosange) return A * (1 - D / B);
  if (Shape == TMyShape::ssRoundRect) {
    const double C = std::min(double(ShapeCornerRadius(R)), std::min(A, B));
    const double T = D - (B - C);
    return T <= 0 ? A : A - C + std::sqrt(std::max(C * C - T * T, 0.0));
  }
  const double Q = D / B;
  return A * std::sqrt(1 - Q * Q);
}

// Bands of rows (each Band rows high) of the pixels that the shape fitted to Outer may
// cover but the shape fitted to Inner surely covers not: the canvas's pixels of a shape
// lie within Reach pixels of its ideal outline (a pixel at most where they are measured).
// Appended to Out, left to right in each band.
void RingTiles(TMyShape Shape, const TRect& Outer, const TRect* Inner, std::vector<TRect>& Out) {
  constexpr int Reach = 3, Band = 4;
  const double CX = (Outer.Left + Outer.Right) / 2.0;
  const double ICX = Inner ? (Inner->Left + Inner->Right) / 2.0 : 0;
  const double OCY = Outer.Top + Outer.Height() / 2.0;
  for (int Y0 = Outer.Top - Reach; Y0 < Outer.Bottom + Reach; Y0 += Band) {
    const int Y1 = std::min(Y0 + Band, Outer.Bottom + Reach);
    // The widest the outer shape gets over the band's rows and Reach beyond: at the
    // height nearest its middle.
    const double Lo = Y0 - Reach, Hi = Y1 + Reach;
    const double OW = HalfWidthAt(Shape, Outer, std::clamp(OCY, Lo, Hi));
    if (OW < 0) continue;
    const int L = int(std::floor(CX - OW)) - Reach, R = int(std::ceil(CX + OW)) + Reach;
    // The narrowest the inner one gets there: at the height farthest from its middle.
    const double IW = Inner ? std::min(HalfWidthAt(Shape, *Inner, Lo), HalfWidthAt(Shape, *Inner, Hi)) : -1;
    const int IL = int(std::ceil(ICX - IW)) + Reach, IR = int(std::floor(ICX + IW)) - Reach;
    if (IW < 0 || IL >= IR || IL <= L || IR >= R) {
      Out.emplace_back(L, Y0, R, Y1);
    } else {
      Out.emplace_back(L, Y0, IL, Y1);
      Out.emplace_back(IR, Y0, R, Y1);
    }
  }
}

// FillSelectionShape for each of Rects in turn, sharp: each fill drawn only where no later
// fill surely covers it, so that the pixels it leaves are the ones it would leave drawn
// whole (a pixel shows the last fill that covers it, and that one draws it).
void SharpFillsInTurn(const TSelMaskTarget& T, TBitmap* Bitmap, const std::vector<TRect>& Rects,
                      const std::vector<TColor>& Colors, size_t Count) {
  if (CanvasFillsInTurn(T.Shape, Bitmap, Rects, Colors, Count)) return;
  std::vector<size_t> Drawn;
  for (size_t i = 0; i < Count; ++i)
    if (!Rects[i].IsEmpty()) Drawn.push_back(i);
  // The canvas draws an ellipse much wider than high several pixels off its ideal outline
  // (by more the flatter it is): those are drawn whole.
  const auto Near = [&](const TRect& R) {
    return T.Shape != TMyShape::ssEllipse || (R.Width() <= 3 * R.Height() && R.Height() <= 3 * R.Width());
  };
  TCanvas* C = Bitmap->Canvas();
  // The canvas draws whole again afterwards, also when a fill fails.
  struct TLift {
    TCanvas* C;
    ~TLift() { C->SetPaintClipRects({}); }
  } Lift{C};
  std::vector<TRect> Tiles;
  for (size_t k = 0; k < Drawn.size(); ++k) {
    const size_t i = Drawn[k];
    if (k + 1 < Drawn.size() && Near(Rects[i]) && Near(Rects[Drawn[k + 1]])) {
      Tiles.clear();
      RingTiles(T.Shape, Rects[i], &Rects[Drawn[k + 1]], Tiles);
      C->SetPaintClipRects(Tiles);
    }
    FillSelectionShape(T, Bitmap, Rects[i], Colors[i], false);
    C->SetPaintClipRects({});
  }
}

}  // namespace

void FillSelectionShapesInTurn(const TSelMaskTarget& T, TBitmap* Bitmap, const std::vector<TRect>& Rects,
                               const std::vector<TColor>& Colors, bool Smooth) {
  if (!Bitmap) return;
  const size_t Count = std::min(Rects.size(), Colors.size());
  if (!Smooth && (T.Shape == TMyShape::ssEllipse || T.Shape == TMyShape::ssLosange || T.Shape == TMyShape::ssRoundRect)) {
    SharpFillsInTurn(T, Bitmap, Rects, Colors, Count);
    return;
  }
  if (!Smooth || T.Shape == TMyShape::ssRect || T.Shape == TMyShape::ssBitmap) {
    for (size_t i = 0; i < Count; ++i) FillSelectionShape(T, Bitmap, Rects[i], Colors[i], Smooth);
    return;
  }
  // The polygons DrawShapeFilled fills, with its defaults: antialiased, even-odd, opaque.
  std::vector<size_t> Drawn;
  for (size_t i = 0; i < Count; ++i)
    if (!Rects[i].IsEmpty() && Colors[i] != clNone) Drawn.push_back(i);
  std::vector<TPolyPoints> Fills(Drawn.size());
  std::vector<TColor> FillColors(Drawn.size());
  const auto Outline = [&](int k) {
    TPolygon24 P;
    ShapePolygon(T, T.Shape, Rects[Drawn[size_t(k)]], P);
    Fills[size_t(k)] = std::move(P.Points);
    FillColors[size_t(k)] = Colors[Drawn[size_t(k)]];
  };
  // Ellipses and rounded rectangles are worked out from their rectangles alone, on the
  // cores; the other shapes go through the selection's shape manager, on this thread.
  if (T.Shape == TMyShape::ssEllipse || T.Shape == TMyShape::ssRoundRect) {
    Parallel::ForEachBand(int(Drawn.size()), Outline);
  } else {
    for (size_t k = 0; k < Drawn.size(); ++k) Outline(int(k));
  }
  const TPolygon24 Defaults;
  FillPolyPolygonsInTurn(Bitmap, Fills, FillColors, Defaults.FillMode == TPolyFillMode::pfWinding,
                         Defaults.Antialiased, Defaults.FillAlpha, Defaults.ClipRect);
}

void StrokeSelectionShape(const TSelMaskTarget& T, TBitmap* Bitmap, const TRect& Rect, TColor Color, int Width,
                          bool Smooth) {
  if (!Bitmap || Rect.IsEmpty()) return;
  if (T.Shape == TMyShape::ssBitmap && Smooth) {
    const int D = (Width + 1) / 2 + 1;
    auto M = NewMask(Rect.Width() + 2 * D, Rect.Height() + 2 * D, true);
    DrawShapeOutline(T, M.get(), TRect(D, D, D + Rect.Width(), D + Rect.Height()), clBlack, Width, false);
    AntialiasMaskEdges(M.get(), BitmapRect(M.get()), BitmapShapeRunLimit);
    PaintColorMask24(M.get(), BitmapRect(M.get()), Bitmap, Rect.Left - D, Rect.Top - D, NoClipRect, Color, 100);
    return;
  }
  DrawShapeOutline(T, Bitmap, Rect, Color, Width, Smooth);
}

// The mask over Rect of a layer of the bounds Layer, the selection's shape fitted to Shape
// (both in layer pixels).
static std::unique_ptr<TBitmap> ShapeMaskOver(const TSelMaskTarget& T, const TRect& Layer, TRect Shape, TRect Rect,
                                              bool Invert, bool Smooth) {
  if (!IntersectRect(Rect, Rect, Layer)) return nullptr;
  auto M = NewMask(Rect.Width(), Rect.Height(), !Invert);
  OffsetRect(Shape, -Rect.Left, -Rect.Top);
  FillSelectionShape(T, M.get(), Shape, Invert ? clWhite : clBlack, Smooth);
  return M;
}

std::unique_ptr<TBitmap> SelectionMaskBitmap(const TSelMaskTarget& T, TRect Rect, bool Invert, bool Smooth) {
  return ShapeMaskOver(T, LayerRect(T), T.Visible ? SelInLayer(T) : LayerRect(T), Rect, Invert, Smooth);
}

TSelectionMaskSource SelectionMaskSource(const TSelMaskTarget& T, bool Invert, bool Smooth) {
  // What the drawing reads, taken now: the layer's bounds, the shape's rectangle in the
  // layer and a copy of the outline of polygon and traced shapes.
  struct TFrozen {
    TSelMaskTarget T;
    TShapeManager Shapes;
    TRect Layer, Shape;
  };
  auto F = std::make_shared<TFrozen>();
  F->Layer = LayerRect(T);
  F->Shape = T.Visible ? SelInLayer(T) : F->Layer;
  F->T.Visible = T.Visible;
  F->T.Invert = T.Invert;
  F->T.Shape = T.Shape;
  F->T.TrueColor = T.TrueColor;
  if (T.Shapes) {
    F->Shapes.Assign(T.Shapes);
    F->T.Shapes = &F->Shapes;
  }
  return [F, Invert, Smooth](const TRect& Rect) -> std::unique_ptr<TBitmap> {
    TRect R;
    if (!IntersectRect(R, Rect, F->Layer)) return nullptr;
    // The ellipse, the rectangle and the traced outline are drawn from the shape's own
    // corner: any part of the layer gets the pixels the whole layer gets. The other shapes
    // go through the platform's scan converter, which walks each edge from the first row
    // it draws: their part is drawn from the row where the layer-sized drawing starts
    // them (the shape's top, or the layer's) down to the rectangle, then cut.
    const TMyShape S = F->T.Shape;
    if (S == TMyShape::ssRect || S == TMyShape::ssEllipse || S == TMyShape::ssBitmap || R.Top <= F->Layer.Top) {
      return ShapeMaskOver(F->T, F->Layer, F->Shape, R, Invert, Smooth);
    }
    const int Top = std::max(F->Layer.Top, std::min(R.Top, F->Shape.Top - 1));
    if (Top >= R.Top) return ShapeMaskOver(F->T, F->Layer, F->Shape, R, Invert, Smooth);
    auto Strip = ShapeMaskOver(F->T, F->Layer, F->Shape, TRect(R.Left, Top, R.Right, R.Bottom), Invert, Smooth);
    auto M = NewMask(R.Width(), R.Height(), true);
    CopyRect24(Strip.get(), TRect(0, R.Top - Top, R.Width(), R.Bottom - Top), M.get(), 0, 0, NoClipRect);
    return M;
  };
}

std::unique_ptr<TBitmap> WholeLayerSelectionMask(const TSelMaskTarget& T, bool Invert, bool Smooth) {
  return SelectionMaskBitmap(T, LayerRect(T), Invert, Smooth);
}

std::unique_ptr<TBitmap> ImageSelectionMaskBitmap(const TSelMaskTarget& T, TRect Rect, bool Invert, bool Smooth) {
  if (!IntersectRect(Rect, Rect, ImageRect(T))) return nullptr;
  auto M = NewMask(Rect.Width(), Rect.Height(), !Invert);
  TRect Shape = T.BmpSelRect;
  OffsetRect(Shape, -Rect.Left, -Rect.Top);
  FillSelectionShape(T, M.get(), Shape, Invert ? clWhite : clBlack, Smooth);
  return M;
}

std::unique_ptr<TBitmap> WholeImageSelectionMask(const TSelMaskTarget& T, bool Invert, bool Smooth) {
  return ImageSelectionMaskBitmap(T, ImageRect(T), Invert, Smooth);
}

namespace {

// Draws the restore mask of Kind on M, whose fill is already the outside colour, with the
// selection rectangle at R (layer pixels); M's top-left pixel lies at Shift of the layer.
void DrawRestoreMask(const TSelMaskTarget& T, int Kind, TBitmap* M, TRect R, TPoint Shift) {
  const TColor Color = T.Invert ? clBlack : clWhite;
  const int E = SoftEdgeWidth;
  // The rectangles of the mask's own pixels.
  auto Local = [Shift](TRect A) {
    OffsetRect(A, -Shift.X, -Shift.Y);
    return A;
  };
  if (Kind == smkSharp) {
    FillSelectionShapeShifted(T, M, R, Color, false, Shift);
  } else if (Kind == smkSoft && (T.Shape == TMyShape::ssPolygon || T.Shape == TMyShape::ssBitmap)) {
    FillSelectionShapeShifted(T, M, R, Color, false, Shift);
    InflateRect(R, E, E);
    GrowMask(M, E, Local(R), false);
    if (T.Invert) InflateRect(R, E, E);
    GaussianBlur(M, E, Local(R));
  } else if (Kind == smkSoft) {
    const int D = T.Invert ? E : -E;
    InflateRect(R, D, D);
    FillSelectionShapeShifted(T, M, R, Color, true, Shift);
    InflateRect(R, E, E);
    GaussianBlur(M, E, Local(R));
  } else {
    FillSelectionShapeShifted(T, M, R, Color, true, Shift);
  }
}

// How far beyond the selection rectangle the drawing of a restore mask reaches and reads:
// the soft edge's growth and blur, with room to spare.
constexpr int RestoreMaskReach = 4 * SoftEdgeWidth + 2;

}  // namespace

std::unique_ptr<TBitmap> BuildSelectionMask(const TSelMaskTarget& T, int Kind) {
  if (!T.Bitmap || T.Bitmap->Empty()) return nullptr;
  auto M = NewLayerSizedMask(T, T.Invert);
  DrawRestoreMask(T, Kind, M.get(), SelInLayer(T), TPoint(0, 0));
  return M;
}

std::unique_ptr<TBitmap> BuildSelectionMaskOver(const TSelMaskTarget& T, int Kind, const TRect& Area,
                                                TPoint& Origin) {
  if (!T.Bitmap || T.Bitmap->Empty()) return nullptr;
  const TRect Layer = LayerRect(T);
  const TRect R = SelInLayer(T);
  // The mask covers Area and everything its drawing touches near the selection, so that
  // every value over Area is the one of the layer-sized mask; the layer's border cuts
  // both alike.
  TRect Reach = R;
  InflateRect(Reach, RestoreMaskReach, RestoreMaskReach);
  TRect Cover;
  if (!IntersectRect(Cover, Area, Layer)) return nullptr;
  TRect W;
  UnionRect(W, Cover, Reach);
  if (!IntersectRect(W, W, Layer)) return nullptr;
  // A kept picture of that size when there is one (a preview makes the same mask at each
  // pass), painted over whole.
  auto M = TakeCanvas(W.Width(), W.Height());
  SetBitmap24(M.get(), W.Width(), W.Height(), T.Invert ? clWhite : clBlack);
  DrawRestoreMask(T, Kind, M.get(), R, TPoint(W.Left, W.Top));
  Origin = TPoint(W.Left, W.Top);
  return M;
}

namespace {

// The edge the program draws for a restore mask of Kind.
int RestoreKind(const TSelMaskTarget& T, int Kind) {
  int K = T.TrueColor && !SelectionNoSmoothing() ? Kind : smkSharp;
  if (K == smkSoft && SelectionSmoothing != 2) K = smkSmooth;
  if (K == smkSmooth && T.Shape == TMyShape::ssRect) K = smkSharp;
  return K;
}

// KeepChangeInsideSelection for the bitmap alone through a sharp ellipse or rounded
// rectangle, without the mask picture: the rows the canvas would cover for the shape
// where BuildSelectionMaskOver draws it tell which pixels of R (layer pixels, on the
// layer) take the ones of Before (R's top-left pixel at BeforeAt) back: those outside the
// shape, or inside it when the selection is inverted. False (nothing changed) where the
// mask picture must be drawn.
bool KeepInsideSharpShape(const TSelMaskTarget& T, int Kind, const TBitmap* Before, TPoint BeforeAt, const TRect& R) {
  if (RestoreKind(T, Kind) != smkSharp || !NeedSelectionMask(T, false)) return false;
  if (T.Shape != TMyShape::ssEllipse && T.Shape != TMyShape::ssRoundRect) return false;
  if (T.Bitmap->PixelFormat() != TPixelFormat::pf24bit || Before->PixelFormat() != TPixelFormat::pf24bit) return false;
  if (BeforeAt.X < 0 || BeforeAt.Y < 0 || BeforeAt.X + R.Width() > Before->Width() ||
      BeforeAt.Y + R.Height() > Before->Height())
    return false;
  // The picture BuildSelectionMaskOver would draw the shape on.
  const TRect Layer = LayerRect(T);
  const TRect Sel = SelInLayer(T);
  TRect Reach = Sel;
  InflateRect(Reach, RestoreMaskReach, RestoreMaskReach);
  TRect W;
  UnionRect(W, R, Reach);
  if (!IntersectRect(W, W, Layer)) return false;
  TRect Shape = Sel;
  OffsetRect(Shape, -W.Left, -W.Top);
  if (Shape.IsEmpty()) return false;
  const TRect Pic(0, 0, W.Width(), W.Height());
  TRowSpans S;
  const int Corner = 2 * ShapeCornerRadius(Shape);
  if (T.Shape == TMyShape::ssEllipse ? !EllipseRowSpans(Shape, Pic, S) : !RoundRectRowSpans(Shape, Corner, Corner, Pic, S))
    return false;
  const bool Inside = T.Invert;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      uint8_t* D = T.Bitmap->ScanLine(y);
      const uint8_t* B = Before->ScanLine(y - R.Top + BeforeAt.Y);
      const auto Back = [&](int X0, int X1) {
        X0 = std::max(X0, R.Left);
        X1 = std::min(X1, R.Right);
        if (X0 < X1)
          std::memcpy(D + int64_t(X0) * 3, B + int64_t(X0 - R.Left + BeforeAt.X) * 3, size_t(X1 - X0) * 3);
      };
      // The shape's pixels of this row, in layer columns (none: First past Last).
      const int K = y - W.Top - S.Top;
      int First = 1, Last = 0;
      if (K >= 0 && K < S.Rows() && S.First[size_t(K)] <= S.Last[size_t(K)]) {
        First = S.First[size_t(K)] + W.Left;
        Last = S.Last[size_t(K)] + W.Left;
      }
      if (Inside) {
        if (First <= Last) Back(First, Last + 1);
      } else if (First > Last) {
        Back(R.Left, R.Right);
      } else {
        Back(R.Left, First);
        Back(Last + 1, R.Right);
      }
    }
  });
  T.Bitmap->Changed();
  return true;
}

}  // namespace

std::unique_ptr<TBitmap> SelectionRestoreMask(const TSelMaskTarget& T, int Kind, const TRect& Region, TPoint& Origin) {
  const int K = RestoreKind(T, Kind);
  if (!NeedSelectionMask(T, K == smkSoft)) return nullptr;
  // Only the changed region matters: the mask covers that, not the whole layer.
  return BuildSelectionMaskOver(T, K, Region, Origin);
}

void ApplySelectionMaskToUndo(const TSelMaskTarget& T, int Kind, bool Flat) {
  TUndoBmpItem* Step = CurrentBmpStep(T);
  if (!Step) return;
  TPoint Origin;
  auto M = SelectionRestoreMask(T, Kind, Step->Region(), Origin);
  if (!M) return;
  Step->AlphaBlend(M.get(), Flat, Origin);
  GiveBackCanvas(std::move(M));
}

bool KeepChangeInsideSelection(const TSelMaskTarget& T, int Kind, const TBitmap* BeforeBitmap,
                               const TBitmap* BeforeMask, const TRect& Region, bool Flat) {
  TRect R;
  if (!T.Bitmap || !IntersectRect(R, Region, LayerRect(T))) return true;
  // Where R lies in a before picture: at its corner for a copy of R, in place for a copy
  // of the whole layer (an empty rectangle when it is neither).
  auto Place = [&](const TBitmap* B) {
    if (B->Width() == R.Width() && B->Height() == R.Height()) return TRect(0, 0, R.Width(), R.Height());
    if (B->Width() == T.Bitmap->Width() && B->Height() == T.Bitmap->Height()) return R;
    return TRect();
  };
  const bool UseBitmap = BeforeBitmap != nullptr;
  const bool UseMask = BeforeMask && T.Mask && !T.Mask->Empty();
  TRect BmpFrom, MaskFrom;
  if (UseBitmap && ((BmpFrom = Place(BeforeBitmap)).IsEmpty() || BeforeBitmap->PixelFormat() != TPixelFormat::pf24bit))
    return false;
  if (UseMask && ((MaskFrom = Place(BeforeMask)).IsEmpty() || BeforeMask->PixelFormat() != TPixelFormat::pf24bit))
    return false;
  if (UseBitmap && !UseMask && KeepInsideSharpShape(T, Kind, BeforeBitmap, TPoint(BmpFrom.Left, BmpFrom.Top), R))
    return true;
  TPoint Origin;
  auto M = SelectionRestoreMask(T, Kind, R, Origin);
  if (!M) return true;
  // The before pixels are mixed back by the very blends of an undo step that holds
  // them: the bitmap's read where they lie, the mask's as the step keeps them (one byte a
  // pixel).
  TBmp8 Msk;
  if (UseMask && !Msk.Assign(BeforeMask, MaskFrom)) return false;
  if (UseBitmap) AlphaBlendFrom(BeforeBitmap, TPoint(BmpFrom.Left, BmpFrom.Top), T.Bitmap, R, M.get(), Flat, Origin);
  if (UseMask) Msk.AlphaBlend(T.Mask, R, M.get(), Origin);
  GiveBackCanvas(std::move(M));
  return true;
}

void ClearAlphaThroughSelection(const TSelMaskTarget& T, int Kind, const TRect& R) {
  if (!T.Mask || T.Mask->Empty()) return;
  TRect Clip;
  if (!IntersectRect(Clip, R, LayerRect(T))) return;
  auto M = BuildSelectionMask(T, Kind);
  if (!M) return;
  // Black where the selection is: white goes into the alpha mask there.
  Negative(M.get(), Clip);
  PaintColorMask24(M.get(), Clip, T.Mask, Clip.Left, Clip.Top, Clip, clWhite, 100);
}

void DrawSelectionOutline(TSelMaskTarget& T, TColor Color, int Width, bool Smooth, const QString& PatternFile,
                          const TSelectionPatternLoader& LoadPattern) {
  if (!T.Bitmap || T.Bitmap->Empty()) return;
  if (!T.TrueColor) Smooth = false;
  const bool HasMask = T.MaskUndo && !T.MaskUndo->Empty() && T.Mask && !T.Mask->Empty();
  TBitmap Pattern, PatternMask;
  const bool UsePattern = !PatternFile.isEmpty();
  bool PatternOk = false;
  if (UsePattern && LoadPattern) PatternOk = LoadPattern(PatternFile, &Pattern, &PatternMask);
  if (UsePattern && (!PatternOk || Pattern.Empty())) PatternOk = false;
  if (!T.Visible || T.Invert) {
    // The image border first.
    const TRect L = LayerRect(T);
    if (UsePattern) {
      // The pattern through its own mask, where the mask covers the pattern.
      const bool MaskFits = !PatternMask.Empty() && PatternMask.Width() >= Pattern.Width() &&
                            PatternMask.Height() >= Pattern.Height();
      if (PatternOk) PaintFramePattern24(T.Bitmap, L, Width, &Pattern, MaskFits ? &PatternMask : nullptr);
    } else {
      FillFrameRect(T.Bitmap->Canvas(), L, Color, Width);
    }
    if (HasMask) FillFrameRect(T.Mask->Canvas(), L, clBlack, Width);
    if (!T.Visible) return;
  }
  TRect R = SelInLayer(T);
  if (UsePattern) {
    if (!PatternOk) return;
    auto M = NewLayerSizedMask(T, true);
    StrokeSelectionShape(T, M.get(), R, clBlack, Width, Smooth);
    TRect Grown = R;
    InflateRect(Grown, Width + 2, Width + 2);
    if (!PatternMask.Empty()) MaskMaxTiled24(&PatternMask, M.get(), Grown.Left, Grown.Top, Grown);
    PaintPatternMask24(M.get(), Grown, T.Bitmap, Grown.Left, Grown.Top, Grown, &Pattern, 100);
  } else {
    StrokeSelectionShape(T, T.Bitmap, R, Color, Width, Smooth);
  }
  if (HasMask) StrokeSelectionShape(T, T.Mask, R, clBlack, Width, Smooth);
  if (T.Invert || (!Smooth && Width <= 1)) return;
  // Only the outline's surroundings need keeping in the step.
  InflateRect(R, Width + 2, Width + 2);
  if (TUndoBmpItem* Step = CurrentBmpStep(T); Step && T.BmpUndo && !T.BmpUndo->Empty())
    Step->ResetData(T.BmpUndo, HasMask ? T.MaskUndo : nullptr, R);
}

TRect InvertSelectionShape(TSelMaskTarget& T) {
  if (!T.Shapes) return TRect();
  TSelMaskTarget Plain = T;
  Plain.Invert = false;
  auto M = WholeImageSelectionMask(Plain, false, false);
  if (!M) return TRect();
  Negative(M.get(), BitmapRect(M.get()));
  const TRect B = T.Shapes->MaskToPoints(M.get(), 128);
  if (B.IsEmpty()) return TRect();
  T.BmpSelRect = B;
  if (T.WriteFrame) T.WriteFrame(T.Shape, B, T.Invert);
  return B;
}

TRect CombineSelectionShape(TSelMaskTarget& T, TShapeManager* NewShapes, TMyShape NewShape, const TRect& NewRect,
                            bool Subtract) {
  if (!T.Shapes) return TRect();
  auto M = WholeImageSelectionMask(T, T.Invert, false);
  if (!M) return TRect();
  TShapeManager Blank;
  TCanvas* C = M->Canvas();
  const TColor Color = Subtract ? clWhite : clBlack;
  SolidPenAndBrush(C, Color);
  (NewShapes ? NewShapes : &Blank)->Draw(C, NewRect, NewShape, TShapeStyle::stCustom);
  return TakeTraced(T, T.Shapes->MaskToPoints(M.get(), 128));
}

TRect MaskToSelection(TSelMaskTarget& T, const TBitmap* Mask, int Mode) {
  if (!T.Shapes || !Mask || Mask->Empty() || !T.Image || !T.Image->CurrentLayer()) return TRect();
  TRect B;
  if (Mode == 0) {
    B = T.Shapes->MaskToPoints(Mask, 254);
    if (!B.IsEmpty()) B = T.Image->LayerToBmp(B);
  } else {
    auto M = WholeImageSelectionMask(T, T.Invert, false);
    if (!M) return TRect();
    const TPoint P = T.Image->LayerToBmp(TPoint(0, 0));
    PaintColorMask24(Mask, BitmapRect(Mask), M.get(), P.X, P.Y, NoClipRect, Mode == 1 ? clBlack : clWhite, 100);
    B = T.Shapes->MaskToPoints(M.get(), 254);
  }
  return TakeTraced(T, B);
}

TRect MakeSelectionFringe(TSelMaskTarget& T, int Width) {
  if (!T.Shapes) return TRect();
  const TRect I = ImageRect(T);
  if (I.IsEmpty()) return TRect();
  auto M = NewMask(I.Width(), I.Height(), true);
  // An inverted selection reaches the image border: the border belongs to its outline.
  if (T.Invert) FillFrameRect(M->Canvas(), I, clBlack, std::max(1, (Width + 1) / 2));
  StrokeSelectionShape(T, M.get(), T.BmpSelRect, clBlack, Width, true);
  return TakeTraced(T, T.Shapes->MaskToPoints(M.get(), 128));
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetSelMaskState);
}  // namespace
