#include "commands/CorrectionCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/LayerStack.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "pixel/TransformData.h"
#include "pixel/TransformFunc.h"
#include "platform/Graphics.h"

namespace {

constexpr double MaxSide = 60000;
const char* const CornerNames[8] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3"};

// The background became the rectangle Kept of its former plane: the layers above move by
// minus its corner, so that they stay on the same part of the picture, and the undo step
// is told.
void MoveLayersFor(const TDocumentPass& P, const TRect& Kept) {
  if (Kept.Left == 0 && Kept.Top == 0) return;
  P.Outcome->LayerOffset = TPoint(-Kept.Left, -Kept.Top);
  OffsetAllLayers(P.Image, -Kept.Left, -Kept.Top);
}

// --- Perspective.

// The mapping of the bounds onto the quadrilateral, read backwards: a pixel of the bounds
// takes the point of the quadrilateral that it stands for. Its source rectangle is the
// bounds clipped to the picture (empty when nothing of them lies on it).
TRect PreparePerspective(const TDocumentPass& P, TProjectiveTransformation& T) {
  const std::array<TPoint, 4> C = PerspectiveCorners(*P.Values);
  T.SetP0(C[0]);
  T.SetP1(C[1]);
  T.SetP2(C[2]);
  T.SetP3(C[3]);
  T.SetFlagInvert(true);
  TRect B = T.GetBounds();
  const TBitmap* Fond = P.Background();
  IntersectRect(B, B, TRect{0, 0, Fond ? Fond->Width() : 0, Fond ? Fond->Height() : 0});
  T.SetSrcRect(B);
  return B;
}

bool PerspectiveReady(const TDocumentPass& P) {
  const TBitmap* Fond = P.Background();
  if (!Fond || Fond->Empty()) return false;
  const int W = Fond->Width(), H = Fond->Height();
  const std::array<TPoint, 4> Own{TPoint{0, 0}, TPoint{W, 0}, TPoint{W, H}, TPoint{0, H}};
  if (PerspectiveCorners(*P.Values) == Own) return false;
  TProjectiveTransformation T;
  return !PreparePerspective(P, T).IsEmpty();
}

void PerspectiveRoutine(const TDocumentPass& P) {
  TProjectiveTransformation T;
  const TRect B = PreparePerspective(P, T);
  if (B.IsEmpty()) return;
  TBitmap* Fond = P.Background();
  TBitmap* Before = P.Before();
  TBitmap* Mask = P.RGBA() ? P.BackgroundMask() : nullptr;
  TProgressPasses Passes(Mask ? 2 : 1);
  const TPoint Origin{B.Left, B.Top};
  if (Mask) {
    // The colours of the opaque edge run into the transparent pixels, so that the
    // smooth sampling of the colours brings no foreign colour into the edge.
    SpreadEdgeColors(Before, Mask, 2, BitmapRect(Before));
    TBitmap NewMask;
    SetBitmap24(&NewMask, B.Width(), B.Height(), clBlack);
    TransformBitmapAt(Mask, &NewMask, Origin, &T, TAntialiasMode::amBilinear, clBlack);
    Mask->Exchange(NewMask);
  }
  // The picture is drawn straight into a bitmap of the kept rectangle: no bitmap of the
  // whole background is made, filled and then cut.
  TBitmap Out;
  SetBitmap24(&Out, B.Width(), B.Height(), clWhite);
  TransformBitmapAt(Before, &Out, Origin, &T, TAntialiasMode::amBicubic, clWhite);
  Out.Transparent = false;
  Fond->Exchange(Out);
  if (Mask) ClearMaskedPixels(Fond, Mask);
  MoveLayersFor(P, B);
}

// --- Horizon.

bool HorizonReady(const TDocumentPass& P) {
  const TBitmap* Fond = P.Background();
  return Fond && !Fond->Empty() && std::abs(P.Value("Angle")) >= 0.01;
}

void HorizonRoutine(const TDocumentPass& P) {
  TBitmap* Fond = P.Background();
  TBitmap* Before = P.Before();
  const int W = Before->Width(), H = Before->Height();
  // The engine turns clockwise for a positive angle.
  const double Turn = -P.Value("Angle");
  const TRect Whole{0, 0, W, H};
  TRect Kept = Whole;
  if (P.Flag("Crop")) {
    const TRect Cut = HorizonCropRect(W, H, P.Value("Angle"));
    if (!Cut.IsEmpty()) Kept = Cut;
  }
  TBitmap* Mask = P.RGBA() ? P.BackgroundMask() : nullptr;
  TProgressPasses Passes(Mask ? 2 : 1);
  // Only the kept rectangle of the turned picture is drawn: no bitmap of the whole turn
  // is made and then cut.
  if (Mask) {
    SpreadEdgeColors(Before, Mask, 2, BitmapRect(Before));
    TBitmap Turned;
    RotateBitmapWindow(Mask, &Turned, Turn, Kept, clBlack, TAntialiasMode::amBilinear);
    Mask->Exchange(Turned);
  }
  RotateBitmapWindow(Before, Fond, Turn, Kept, clWhite, TAntialiasMode::amBicubic);
  Fond->Transparent = false;
  if (Mask) ClearMaskedPixels(Fond, Mask);
  if (Kept != Whole) MoveLayersFor(P, Kept);
}

}  // namespace

std::array<TPoint, 4> PerspectiveCorners(const TCommandValues& Values) {
  std::array<TPoint, 4> C;
  for (int I = 0; I < 4; ++I) C[I] = TPoint(Values.GetInt(CornerNames[2 * I]), Values.GetInt(CornerNames[2 * I + 1]));
  return C;
}

void SetPerspectiveCorners(TCommandValues& Values, const std::array<TPoint, 4>& Corners) {
  for (int I = 0; I < 4; ++I) {
    Values.Set(CornerNames[2 * I], Corners[I].X);
    Values.Set(CornerNames[2 * I + 1], Corners[I].Y);
  }
}

TRect HorizonCropRect(int W, int H, double Angle) {
  const double A = Angle * 0.017453292519943295;
  const double Wr = std::abs(H * std::sin(A)) + std::abs(W * std::cos(A));
  const double Hr = std::abs(W * std::sin(A)) + std::abs(H * std::cos(A));
  const int DX = int(std::trunc((W - Wr) / 2)), DY = int(std::trunc((H - Hr) / 2));
  return TRect{-DX, -DY, W + DX, H + DY};
}

const TCommandRecord PerspectiveCommand = [] {
  std::vector<TCommandParam> Params;
  for (const char* Name : CornerNames) Params.push_back(Param(Name, 0, MaxSide, 0));
  TCommandRecord R{"MenuImagePerspective", {"GetTrMnuPerspectiveCorrection", "Correction de perspective"}, TModifInfo::miBkgAll,
                   std::move(Params)};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = PerspectiveRoutine;
  R.DocumentReady = PerspectiveReady;
  return R;
}();

const TCommandRecord HorizonCommand = [] {
  TCommandRecord R{"MenuImageHorizon", {"GetTrMnuHorizonCorrection", "Correction de ligne d'horizon"}, TModifInfo::miBkgAll,
                   {Param("Angle", -90, 90, 0), FlagParam("Crop", true)}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = HorizonRoutine;
  R.DocumentReady = HorizonReady;
  // Only the crop is stored (the angle comes from the guides each time).
  return StoredIn("HorizonForm", {{"Crop", {"CBCrop"}}}, std::move(R));
}();

const std::vector<const TCommandRecord*>& CorrectionCommands() {
  static const std::vector<const TCommandRecord*> List{&PerspectiveCommand, &HorizonCommand};
  return List;
}
