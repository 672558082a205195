/*
 * Carries an image's upper layers through a geometry change by transforming each layer's own
 * bitmap or text and then working out its new Pos in background coordinates. The rotate and flip
 * functions read the background's size after its change, so the background must be transformed
 * first; rotating and skewing also need the old size, passed in. CropCanvasToSelection differs: it
 * crops the background itself and then shifts the rest through OffsetAllLayers. The changes are
 * made directly in the image's layer list, and two further functions name layers and insert a new
 * background.
 */
#include "document/LayerStack.h"

#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "platform/Arith.h"

namespace {

// Also false for a null entry, so the loops below can use it as their only null check.
bool HasPosition(const TLayerItem* L) { return L && (L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData); }

}  // namespace

QString NextLayerName(const TMyImageLayered* Image) {
  const TLayerList* List = Image ? Image->Layers() : nullptr;
  // The first layer of an empty image is its background.
  if (!List || List->Count() == 0) return QStringLiteral("#0");
  // Every digit after the "#" counts, so numbering goes on past #999; a caption whose
  // rest is not a plain number counts as 0.
  qint64 Highest = 0;
  for (int I = 0; I < List->Count(); ++I) {
    const QString& C = List->GetItem(I)->Caption;
    if (!C.startsWith(u'#')) continue;
    const QStringView Rest = QStringView(C).mid(1);
    // Eighteen digits always fit a qint64, so neither the conversion nor the later + 1 can
    // overflow; a longer run counts as 0.
    bool Digits = !Rest.isEmpty() && Rest.size() <= 18;
    for (const QChar Ch : Rest)
      if (Ch < u'0' || Ch > u'9') Digits = false;
    const qint64 N = Digits ? Rest.toLongLong() : 0;
    if (N > Highest) Highest = N;
  }
  // Gaps are not refilled: "#0", "#2" and "#7" give "#8".
  return u'#' + QString::number(Highest + 1);
}

void InsertBackgroundLayer(TMyImageLayered* Image, const TBitmap* Bitmap, bool Transparent) {
  TLayerItem* Old = Image ? Image->Layers()->GetItem(0) : nullptr;
  if (!Old || !Bitmap) return;
  // With "#0", "#1" and "#2" present the old background becomes "#3", which frees "#0" for the new
  // one.
  Old->Caption = NextLayerName(Image);
  Image->InsertNewBackground(Bitmap, nullptr, Transparent, QStringLiteral("#0"));
  Image->SetLayerIndex(0);
}

void OffsetAllLayers(TMyImageLayered* Image, int DX, int DY) {
  if (!Image || (DX == 0 && DY == 0)) return;
  const TLayerList* List = Image->Layers();
  for (int I = 1; I < List->Count(); ++I) {
    TLayerItem* L = List->GetItem(I);
    if (!HasPosition(L)) continue;
    L->Pos.X += DX;
    L->Pos.Y += DY;
  }
}

void ScaleAllLayers(TMyImageLayered* Image, double FX, double FY) {
  if (!Image || (FX == 1.0 && FY == 1.0)) return;
  const TLayerList* List = Image->Layers();
  for (int I = 1; I < List->Count(); ++I) {
    TLayerItem* L = List->GetItem(I);
    if (!HasPosition(L) || !L->Bitmap()) continue;
    const int W = Round(FX * L->Bitmap()->Width());
    const int H = Round(FY * L->Bitmap()->Height());
    if (L->LayerType == TLayerType::ltData)
      FitTextLayerToRect(L, TRect(0, 0, W, H));
    else
      L->Scale(W, H);
    // Pos is read after the resize, so any change the resize makes to it is scaled too.
    L->Pos = TPoint(Round(L->Pos.X * FX), Round(L->Pos.Y * FY));
  }
}

void RotateAllLayers(TMyImageLayered* Image, double Angle, int OldWidth, int OldHeight) {
  if (!Image || Angle == 0) return;
  const TLayerList* List = Image->Layers();
  const TLayerItem* Bkg = List->GetItem(0);
  if (!Bkg || !Bkg->Bitmap()) return;
  const int W = Bkg->Bitmap()->Width();
  const int H = Bkg->Bitmap()->Height();
  for (int I = 1; I < List->Count(); ++I) {
    TLayerItem* L = List->GetItem(I);
    if (!HasPosition(L) || !L->Bitmap()) continue;
    // Taken before the layer is turned, while Pos still refers to the old image.
    const TPoint Corner = RotatePoint(L->Pos, Angle, OldWidth, OldHeight, W, H);
    // The turn can change the bitmap's size, and the old size is still needed to follow the corner
    // inside the layer.
    const int W0 = L->Bitmap()->Width();
    const int H0 = L->Bitmap()->Height();
    // The two calls count angles in opposite directions: a text layer takes clockwise as positive,
    // a bitmap layer counter-clockwise.
    if (L->LayerType == TLayerType::ltData)
      RotateTextLayer(L, Angle);
    else
      L->Rotate(-Angle);
    // Where the layer's old top-left pixel went inside the turned layer.
    const TPoint Inside = RotatePoint(TPoint(0, 0), Angle, W0, H0, L->Bitmap()->Width(), L->Bitmap()->Height());
    // If the old corner lands at (45, 10) in the image and at (10, 0) inside the turned layer, the
    // layer goes to (35, 10).
    L->Pos = TPoint(Corner.X - Inside.X, Corner.Y - Inside.Y);
  }
}

void FlipTurnAllLayers(TMyImageLayered* Image, int Kind) {
  if (!Image || Kind == 0 || Kind < -5 || Kind > 5) return;
  const TLayerList* List = Image->Layers();
  const TLayerItem* Bkg = List->GetItem(0);
  if (!Bkg || !Bkg->Bitmap()) return;
  const int W = Bkg->Bitmap()->Width();
  const int H = Bkg->Bitmap()->Height();
  enum { FlipV, FlipH, Clockwise, CounterClockwise, HalfTurn } Move;
  // Flips and half turns undo themselves, so both signs share a case, while undoing a quarter turn
  // swaps its direction. After the range check above, only 5 and -5 reach the default.
  switch (Kind) {
    case 1: case -1: Move = FlipV; break;
    case 2: case -2: Move = FlipH; break;
    case 3: case -4: Move = Clockwise; break;
    case 4: case -3: Move = CounterClockwise; break;
    default: Move = HalfTurn; break;
  }
  for (int I = 1; I < List->Count(); ++I) {
    TLayerItem* L = List->GetItem(I);
    if (!HasPosition(L) || !L->Bitmap()) continue;
    const TPoint P = L->Pos;
    if (L->LayerType == TLayerType::ltData) {
      // The angles passed for 5 and -5 cancel to 0 instead of adding up to a full turn.
      if (Move == Clockwise) RotateTextLayer(L, 90);
      else if (Move == CounterClockwise) RotateTextLayer(L, -90);
      else if (Move == HalfTurn) RotateTextLayer(L, Kind > 0 ? -180 : 180);
    } else {
      switch (Move) {
        case FlipV: L->FlipVert(); break;
        case FlipH: L->FlipHorz(); break;
        case Clockwise: L->Rotate270(); break;
        case CounterClockwise: L->Rotate90(); break;
        case HalfTurn: L->Rotate180(); break;
      }
    }
    // Read after the turn, because the formulas below need the new size, just as W and H are the
    // background's new size.
    const int LW = L->Bitmap()->Width();
    const int LH = L->Bitmap()->Height();
    switch (Move) {
      case FlipV: L->Pos = TPoint(P.X, H - P.Y - LH); break;
      case FlipH: L->Pos = TPoint(W - P.X - LW, P.Y); break;
      // A 100 x 50 image turned clockwise is 50 x 100; a 20 x 10 layer at (10, 5) is then 10 x 20
      // and goes to (50 - 5 - 10, 10) = (35, 10).
      case Clockwise: L->Pos = TPoint(W - P.Y - LW, P.X); break;
      case CounterClockwise: L->Pos = TPoint(P.Y, H - P.X - LH); break;
      case HalfTurn: L->Pos = TPoint(W - P.X - LW, H - P.Y - LH); break;
    }
  }
}

void SkewAllLayers(TMyImageLayered* Image, double FX, double FY, int OldWidth, int OldHeight) {
  if (!Image || (FX == 0 && FY == 0)) return;
  const TLayerList* List = Image->Layers();
  for (int I = 1; I < List->Count(); ++I) {
    TLayerItem* L = List->GetItem(I);
    // Narrower than HasPosition: text layers keep their position here as well as their shape.
    if (!L || L->LayerType != TLayerType::ltBitmap || !L->Bitmap() || L->Bitmap()->Empty()) continue;
    const TPoint P = L->Pos;
    // The layer's own skew already puts it at its skewed bounds' top-left about its old
    // corner; what is left is where the background's skew carries that corner, the
    // background having been moved so that its own skewed bounds (measured between
    // pixel centres, as the layer's) start at (0, 0).
    L->Skew(FX, FY);
    // With FX = 0.5 a corner at Y = 20 moves by 10. With FX = -0.5 and an old height of 101 the
    // bottom row would reach -50, so the background was shifted right by 50 and the corner moves
    // by -10 + 50 = 40, which is (101 - 1 - 20) * 0.5.
    const int DX = FX < 0 ? -Round((OldHeight - 1 - P.Y) * FX) : Round(P.Y * FX);
    const int DY = FY < 0 ? -Round((OldWidth - 1 - P.X) * FY) : Round(P.X * FY);
    L->Pos.X += DX;
    L->Pos.Y += DY;
  }
}

bool CropLayerToSelection(TLayerItem* Layer, TRect R, const TBitmap* ShapeMask) {
  if (!Layer || !Layer->Bitmap() || Layer->Bitmap()->Empty()) return false;
  ClipRectToBitmap(R, Layer->Bitmap());
  if (R.IsEmpty()) return false;
  // The mask must match R as clipped, not as passed; with another size the crop is a plain
  // rectangle.
  if (ShapeMask && (ShapeMask->Width() != R.Width() || ShapeMask->Height() != R.Height())) ShapeMask = nullptr;
  // The shape needs an alpha mask to merge into. It is requested before the bitmap is cropped,
  // since the mask is cut with the same R next.
  if (ShapeMask) Layer->CheckCreateMask(false);
  if (TBitmap* M = Layer->Mask(); M && !M->Empty()) {
    CropBitmap(M, R);
    if (ShapeMask) MaskMax24(ShapeMask, M, 0, 0, TRect(0, 0, M->Width(), M->Height()));
  }
  CropBitmap(Layer->Bitmap(), R);
  Layer->Pos.X += R.Left;
  Layer->Pos.Y += R.Top;
  return true;
}

TRect CropCanvasToSelection(TMyImageLayered* Image, TRect R, const TBitmap* ShapeMask, TColor FillColor) {
  TLayerItem* Bkg = Image ? Image->Layers()->GetItem(0) : nullptr;
  if (!Bkg || !Bkg->Bitmap() || Bkg->Bitmap()->Empty()) return TRect();
  const TRect Asked = R;
  ClipRectToBitmap(R, Bkg->Bitmap());
  if (R.IsEmpty()) return TRect();
  // The shape mask was made for the rectangle as asked; it is read from where R starts.
  const TRect MaskPart(R.Left - Asked.Left, R.Top - Asked.Top, R.Right - Asked.Left, R.Bottom - Asked.Top);
  // Compared with the rectangle before clipping, because MaskPart picks out the part that is left.
  if (ShapeMask && (ShapeMask->Width() != Asked.Width() || ShapeMask->Height() != Asked.Height())) ShapeMask = nullptr;
  TBitmap* M = Bkg->Mask();
  const bool Alpha = M && !M->Empty();
  if (Alpha) {
    CropBitmap(M, R);
    // If the rectangle asked for began at X = -10, MaskPart.Left is 10, and the offset -10 brings
    // the mask's column 10 onto column 0 of the cropped alpha mask.
    if (ShapeMask) MaskMax24(ShapeMask, M, -MaskPart.Left, -MaskPart.Top, TRect(0, 0, M->Width(), M->Height()));
  } else if (ShapeMask) {
    // Outside the shape (the mask's white part) takes the fill colour.
    TBitmap Outside;
    // Inverted on a copy, as the caller's mask is const and must stay unchanged.
    Outside.Assign(ShapeMask);
    Negative(&Outside, TRect(0, 0, Outside.Width(), Outside.Height()));
    // Painted before the bitmap is cropped, so the target is still given in uncropped image
    // coordinates.
    PaintColorMask24(&Outside, MaskPart, Bkg->Bitmap(), R.Left, R.Top, R, FillColor, 100);
  }
  CropBitmap(Bkg->Bitmap(), R);
  // Uses the clipped R, whose top-left is the pixel that has become (0, 0).
  OffsetAllLayers(Image, -R.Left, -R.Top);
  return R;
}
