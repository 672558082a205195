#include "commands/CurveDeformCommands.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cmath>

#include "commands/RecordMenu.h"
#include "document/LayerStack.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"

namespace {

constexpr double MaxSide = 1 << 16;
constexpr double MaxCoordinate = 1 << 16;
constexpr double MinColour = -2147483648.0;
constexpr double MaxColour = 2147483647.0;

// The first vertices travel as numbers of their own ("X0", "Y0" ...); a curve longer than
// that (one read from a file) carries the rest in the text "More" as "x,y" pairs.
constexpr int NamedVertices = 64;

// The names the vertices are read by, kept for the program's life.
const std::array<QByteArray, NamedVertices>& Names(char Axis) {
  static const auto Make = [](char A) {
    std::array<QByteArray, NamedVertices> N;
    for (int I = 0; I < NamedVertices; ++I) N[size_t(I)] = QByteArray(1, A) + QByteArray::number(I);
    return N;
  };
  static const std::array<QByteArray, NamedVertices> X = Make('X'), Y = Make('Y');
  return Axis == 'X' ? X : Y;
}

std::vector<TCommandParam> CurveParams() {
  std::vector<TCommandParam> P{FlagParam("Horizontal", true),           FlagParam("Bezier", true),
                               Param("Colour", MinColour, MaxColour, clWhite), Param("EditWidth", 0, MaxSide, 0),
                               Param("EditHeight", 0, MaxSide, 0),      Param("Count", 0, DeformCurveMaxVertices, 0)};
  for (int I = 0; I < NamedVertices; ++I) {
    P.push_back(Param(Names('X')[size_t(I)].constData(), -MaxCoordinate, MaxCoordinate, 0));
    P.push_back(Param(Names('Y')[size_t(I)].constData(), -MaxCoordinate, MaxCoordinate, 0));
  }
  P.push_back(TextParam("More", QString()));
  return P;
}

int CoordinateOf(const QStringView Text) {
  bool Ok = false;
  const int V = Text.toInt(&Ok);
  return Ok ? std::clamp(V, -int(MaxCoordinate), int(MaxCoordinate)) : 0;
}

TColor BackColour(const TCommandValues& V) { return TColor(std::llround(V.Get("Colour"))); }

int SmoothCount(const TDeformCurve& C) { return C.Bezier ? DeformSmoothBezier : DeformSmoothLines; }

// --- Inside the selection's rectangle.

bool FilterReady(const TCommandPass& P) {
  TRect R = P.Rect;
  ClipRectToBitmap(R, P.Bitmap);
  return !R.IsEmpty() && DeformCurveFits(P.Value("Horizontal") != 0, R.Width(), R.Height());
}

void FilterRoutine(const TCommandPass& P) {
  TBitmap* Src = P.Source();
  if (!Src || Src->Empty()) return;
  const TDeformCurve C = CurveOfValues(*P.Values);
  TRect R = P.Rect;
  ClipRectToBitmap(R, Src);
  const TBitmap* SrcMask = P.SourceMask();
  if (P.HasAlpha() && SrcMask && !SrcMask->Empty()) {
    TProgressPasses Passes(2);
    // The colours of opaque pixels spread into the transparent ones first, so that the
    // bicubic samples show no halo; the snapshot itself stays as it was.
    TBitmap Spread;
    Spread.Assign(Src);
    SpreadEdgeColors(&Spread, SrcMask, 2, BitmapRect(&Spread));
    TBitmap MaskCopy;
    MaskCopy.Assign(SrcMask);
    DeformCurveBitmap(C, &MaskCopy, P.Mask, R, clWhite, TAntialiasMode::amBilinear, false, SmoothCount(C));
    DeformCurveBitmap(C, &Spread, P.Bitmap, R, clNone, TAntialiasMode::amBicubic, false, SmoothCount(C));
    ClearMaskedPixels(P.Bitmap, P.Mask);
  } else {
    DeformCurveBitmap(C, Src, P.Bitmap, R, BackColour(*P.Values), TAntialiasMode::amBicubic, false, SmoothCount(C));
  }
}

// --- The whole current layer (or the background), growing.

// The layer the record bends: the background for the image's own command, whichever
// layer is current and whatever road runs it (its menu, the runner, Repeat, a document
// with no window); else the current layer.
TLayerItem* TargetLayer(const TDocumentPass& P, bool Background) {
  if (!P.Image) return nullptr;
  return P.Image->Layers()->GetItem(Background ? 0 : P.Image->LayerIndex());
}

bool LayerReady(const TDocumentPass& P, bool Background) {
  const TLayerItem* L = TargetLayer(P, Background);
  const TBitmap* B = L ? L->Bitmap() : nullptr;
  return B && !B->Empty() && DeformCurveFits(P.Value("Horizontal") != 0, B->Width(), B->Height());
}

void LayerRoutine(const TDocumentPass& P, bool Background) {
  TLayerItem* L = TargetLayer(P, Background);
  if (!L || !L->Bitmap() || L->Bitmap()->Empty()) return;
  // The background's command leaves the background current, as its undo step does.
  if (Background) P.Image->SetLayerIndex(0);
  const TDeformCurve C = CurveOfValues(*P.Values);
  TBitmap* Bmp = L->Bitmap();
  TBitmap* Mask = L->Mask();
  const int W = Bmp->Width(), H = Bmp->Height();
  TBitmap Src;
  Src.Assign(Bmp);
  const TRect R = BitmapRect(&Src);
  if (Mask && !Mask->Empty()) {
    TProgressPasses Passes(2);
    TBitmap SrcMask;
    SrcMask.Assign(Mask);
    SpreadEdgeColors(&Src, &SrcMask, 2, R);
    DeformCurveBitmap(C, &SrcMask, Mask, R, clWhite, TAntialiasMode::amBilinear, true, SmoothCount(C));
    DeformCurveBitmap(C, &Src, Bmp, R, clNone, TAntialiasMode::amBicubic, true, SmoothCount(C));
    ClearMaskedPixels(Bmp, Mask);
  } else {
    DeformCurveBitmap(C, &Src, Bmp, R, BackColour(*P.Values), TAntialiasMode::amBicubic, true, SmoothCount(C));
  }
  // The layer stays centred where it was.
  const int DW = (Bmp->Width() - W) / 2, DH = (Bmp->Height() - H) / 2;
  if (!Background && P.Image->LayerIndex() > 0) {
    L->Pos = TPoint(L->Pos.X - DW, L->Pos.Y - DH);
  } else if (DW != 0 || DH != 0) {
    OffsetAllLayers(P.Image, DW, DH);
    if (P.Outcome) P.Outcome->LayerOffset = TPoint(DW, DH);
  }
}

// Background: the Image menu's command, which always bends the background; else the
// Layer menu's, which bends the current layer.
TCommandRecord LayerRecord(const char* Item, bool Background) {
  TCommandRecord R{Item, {"GetTrMnuCurve", "Courbe..."}, TModifInfo::miBkgAll, CurveParams()};
  R.MaskKind = -1;
  R.DocumentRoutine = [Background](const TDocumentPass& P) { LayerRoutine(P, Background); };
  R.DocumentReady = [Background](const TDocumentPass& P) { return LayerReady(P, Background); };
  R.DocumentKindFor = [Background](const TDocumentPass& P) {
    return !Background && P.Image && P.Image->LayerIndex() > 0 ? TModifInfo::miLayerAll : TModifInfo::miBkgAll;
  };
  return R;
}

}  // namespace

const TCommandRecord CurveDeformFilterCommand = [] {
  TCommandRecord R{"MenuFiltreCourbe", {"GetTrMnuCurve", "Courbe..."}, TModifInfo::miFiltreBM, CurveParams()};
  R.Parent = "MenuDeformation";
  R.Routine = FilterRoutine;
  R.Ready = FilterReady;
  R.NoFade = true;
  R.MaskKind = 1;
  return R;
}();

const TCommandRecord CurveDeformLayerCommand = InMenu("MenuCalqueTransform", LayerRecord("MenuCalqueTransformCourbe", false));

const TCommandRecord CurveDeformImageCommand = InMenu("MenuImageTransform", LayerRecord("MenuImageCourbe", true));

TCommandValues CurveDeformValues(const TCommandRecord& Record, const TDeformCurve& Curve, TColor BackColor) {
  TCommandValues V(Record.Params);
  V.Set("Horizontal", Curve.Horizontal ? 1 : 0);
  V.Set("Bezier", Curve.Bezier ? 1 : 0);
  V.Set("Colour", double(BackColor));
  V.Set("EditWidth", Curve.EditWidth);
  V.Set("EditHeight", Curve.EditHeight);
  const int N = std::min(int(Curve.Vertices.size()), DeformCurveMaxVertices);
  V.Set("Count", N);
  QStringList More;
  for (int I = 0; I < N; ++I) {
    const TPoint& P = Curve.Vertices[size_t(I)];
    if (I < NamedVertices) {
      V.Set(Names('X')[size_t(I)].constData(), P.X);
      V.Set(Names('Y')[size_t(I)].constData(), P.Y);
    } else {
      More << QStringLiteral("%1,%2").arg(P.X).arg(P.Y);
    }
  }
  V.SetText("More", More.join(u' '));
  return V;
}

TDeformCurve CurveOfValues(const TCommandValues& V) {
  TDeformCurve C;
  C.Horizontal = V.GetInt("Horizontal") != 0;
  C.Bezier = V.GetInt("Bezier") != 0;
  C.EditWidth = V.GetInt("EditWidth");
  C.EditHeight = V.GetInt("EditHeight");
  const int N = std::clamp(V.GetInt("Count"), 0, DeformCurveMaxVertices);
  for (int I = 0; I < std::min(N, NamedVertices); ++I)
    C.Vertices.push_back({V.GetInt(Names('X')[size_t(I)].constData()), V.GetInt(Names('Y')[size_t(I)].constData())});
  if (N > NamedVertices) {
    // Pairs missing from the text count as (0, 0): the curve keeps the count it announces.
    const QString More = V.Text("More");
    const auto Pairs = QStringView(More).split(u' ', Qt::SkipEmptyParts);
    for (int I = NamedVertices; I < N; ++I) {
      TPoint P{0, 0};
      if (qsizetype K = I - NamedVertices; K < Pairs.size()) {
        const auto XY = Pairs[K].split(u',');
        if (XY.size() == 2) P = {CoordinateOf(XY[0]), CoordinateOf(XY[1])};
      }
      C.Vertices.push_back(P);
    }
  }
  return C;
}

const std::vector<const TCommandRecord*>& CurveDeformCommands() {
  static const std::vector<const TCommandRecord*> List{&CurveDeformFilterCommand, &CurveDeformLayerCommand,
                                                       &CurveDeformImageCommand};
  return List;
}
