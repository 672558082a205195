/*
 * Previews a transformation of the current layer while the dialog is open, then bakes it in or
 * drops it. InitDialog records the layer's rectangle, hooks the outline onto the view's painting
 * and suspends its selection mode. Rebuilds compute the layer's transformation and the corners in
 * Points, which the outline and the final selection both use. hideEvent releases the view and,
 * without OK, rolls the layer back; since CloseOk triggers it, BOkClick must first read what it
 * clears.
 */
#include "dialogs/geometry/RotSel.h"

#include <QHideEvent>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "commands/CommandRunner.h"
#include "controls/CommandDialog.h"
#include "controls/DialogHost.h"
#include "controls/MainServices.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "view/MyImage.h"
#include "controls/ActiveDocument.h"

TRotSelForm*& RotSelForm() { return CommandDialogForm<TRotSelForm>(); }

namespace {

// The outline's pen, drawn in exclusive-or.
constexpr TColor OutlineColor = 0xFFD8CE;  // red 206, green 216, blue 255

TLayerItem* Layer(const TDocument* Doc) { return Doc ? Doc->CurrentLayer() : nullptr; }

// The layer's rectangle in image pixels, as it stands without its pending transformation.
TRect LayerRect(const TLayerItem* L) {
  // Without a bitmap the rectangle is empty. Right and Bottom lie one past the last pixel: a layer
  // at X 10 that is 100 wide gives Right 110.
  const TBitmap* B = L ? L->Bitmap() : nullptr;
  if (!B) return {};
  return {L->Pos.X, L->Pos.Y, L->Pos.X + B->Width(), L->Pos.Y + B->Height()};
}

void NotifyCurrentLayerChanged(const TDocument* Doc) {
  TMyImageLayered* Img = Doc ? Doc->Image() : nullptr;
  if (Img) Img->NotifyLayerChanged(Img->LayerIndex());
}

}  // namespace

TRotSelForm::TRotSelForm(QWidget* Parent) : TTransformForm(Parent) {
  setObjectName(QStringLiteral("RotSelForm"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

// The hook's lambda uses this form's members, so it is cut here while they still exist; QObject's
// own disconnection comes only after they are destroyed.
TRotSelForm::~TRotSelForm() { QObject::disconnect(FPaintHook); }

void TRotSelForm::ResetValues() {
  ResetBars();
  SelRect = LayerRect(Layer(Doc()));
  const TRect& R = SelRect;
  // Corners are the last pixels covered, hence the minus one: with Left 10 and Right 110 the
  // right-hand corners are at 109.
  Points = {TPoint{R.Left, R.Top}, TPoint{R.Right - 1, R.Top}, TPoint{R.Right - 1, R.Bottom - 1},
            TPoint{R.Left, R.Bottom - 1}};
}

// The transformation is created once and left with the layer; later calls find it there and change
// it in place. One of another type is replaced by an affine one.
void TRotSelForm::BuildTransform() {
  TLayerItem* L = Layer(Doc());
  if (!L || !L->Bitmap() || L->Bitmap()->Empty()) return;
  const int W = L->Bitmap()->Width(), H = L->Bitmap()->Height();
  auto* T = dynamic_cast<TAffineTransformation*>(L->Transformation());
  if (!T) {
    T = new TAffineTransformation;
    T->SetSrcRect(TRect(0, 0, W, H));
    L->SetTransformation(T);
  }
  // The bars hold absolute values, so each build starts over instead of adding to the last one.
  T->Clear();
  const double S = ScaleFactor();
  T->Scale(S, S);
  ApplySkew(*T);
  // Scaling has already been applied, so the centre is scaled too: a width of 101 at 200 percent
  // turns about X 100.
  ApplyRotation(*T, (W - 1) * S / 2, (H - 1) * S / 2);
  // The source rectangle starts at 0,0; this shift also carries the result to the layer's place,
  // so Points come out in image pixels.
  CentreOn(*T, SelRect);
  T->GetVertices(Points);
}

void TRotSelForm::RebuildTransform() {
  TActionGuard Busy(Host());
  BuildTransform();
  if (IChrome* C = Context().Chrome) C->AfficherInfosCalque();
  NotifyCurrentLayerChanged(Doc());
  RepaintView(true);
}

void TRotSelForm::FirstTransform() {
  // Moving the bars must not start a rebuild of its own, as UpdateTransform returns while Updating
  // is set.
  Updating = true;
  ResetValues();
  Updating = false;
  BuildTransform();
  // The reset may have marked the bars as changed; without this the next key release would rebuild
  // the same transformation.
  Changed = false;
  NotifyCurrentLayerChanged(Doc());
  RepaintView(true);
}

// True refreshes the active image through the dialog host, for when the layer's look changed;
// false only repaints the view, enough for the outline. UpdateNow follows in both cases, so the
// screen keeps up with the bars.
void TRotSelForm::RepaintView(bool Picture) {
  if (Picture) {
    if (TDialogHost* Dialogs = Context().Dialogs) Dialogs->UpdateActiveImage();
  } else if (FView) {
    FView->RepaintView();
  }
  if (FView) FView->UpdateNow();
}

void TRotSelForm::InitDialog() {
  ResetValues();
  TDialogHost* Dialogs = Context().Dialogs;
  FView = Dialogs ? qobject_cast<TMyImage*>(Dialogs->ActiveImageView()) : nullptr;
  // A hook left from an earlier show would draw the outline twice, and in exclusive-or the second
  // drawing erases the first.
  QObject::disconnect(FPaintHook);
  if (FView) {
    FPaintHook = connect(FView.data(), &TMyCustomImage::OnPaint, this, [this](TCanvas* C) { DrawTransformOutline(C); });
    FOldMouseMode = FView->SelectionMode();
    FView->SetSelectionMode(TSelMode::smNone);
  }
  RepaintView(false);
  if (IChrome* C = Context().Chrome) {
    C->SetTransformLibre(true);
    C->AfficherInfosCalque();
  }
  // A layer that draws a drop shadow is shown transformed at once.
  if (const TLayerItem* L = Layer(Doc()); L && L->ShadowInfos.DrawShadow) FirstTransform();
}

void TRotSelForm::DrawTransformOutline(TCanvas* Canvas) {
  if (!FView || !Canvas || !FView->Bitmap()) return;
  const double Z = FView->Zoom();
  const TRect IR = FView->ImgRect();
  // A point right of (below) the middle of the outline moves to the last screen pixel of
  // its image pixel.
  const int Last = std::max(Trunc(Z) - 1, 0);
  const double MX = (Points[0].X + Points[2].X) / 2.0, MY = (Points[0].Y + Points[2].Y) / 2.0;
  std::vector<TPoint> P(4);
  // At zoom 4 Last is 3: a right corner at pixel 109 starts at 436 and moves to 439. Below zoom 2
  // Last is 0 and nothing moves.
  for (int i = 0; i < 4; ++i) {
    P[size_t(i)] = {Round(Points[size_t(i)].X * Z) + IR.Left, Round(Points[size_t(i)].Y * Z) + IR.Top};
    if (Points[size_t(i)].X > MX) P[size_t(i)].X += Last;
    if (Points[size_t(i)].Y > MY) P[size_t(i)].Y += Last;
  }
  // Clipped to the part of the image in sight, as a turned or enlarged layer can reach past the
  // image's edges.
  TRect Visible = IR;
  IntersectRect(Visible, Visible, FView->ClientRect());
  Canvas->IntersectClipRect(Visible);
  const TPen Saved = Canvas->Pen;
  const TBrushStyle SavedBrush = Canvas->Brush.Style;
  Canvas->Pen.Mode = TPenMode::pmXor;
  Canvas->Pen.Style = TPenStyle::psSolid;
  Canvas->Pen.Width = 1;
  Canvas->Pen.Color = OutlineColor;
  Canvas->Brush.Style = TBrushStyle::bsClear;
  // The first corner is repeated to close the outline, since a polyline does not join its ends.
  P.push_back(P[0]);
  Canvas->Polyline(P);
  Canvas->Pen = Saved;
  Canvas->Brush.Style = SavedBrush;
}

void TRotSelForm::BOkClick() {
  ICommandHost* Host = this->Host();
  IActiveDocument* Active = Context().Active;
  TDocument* Document = Doc();
  // Read before the dialog hides: every close clears it.
  const bool NewLayer = Host && Host->TransformNewLayer();
  CloseOk();
  TActionGuard Busy(Host);
  if (TLayerItem* L = Layer(Doc())) L->ValidateTransform(true);
  TUndoList* Steps = Document ? &Document->UndoList() : nullptr;
  if (NewLayer && Steps && Steps->CurrentUndo()) {
    // The step that made the layer from the selection would bring it back untransformed
    // on Redo: it is made again, with its title, from the layer as it is now.
    const QString Title = Steps->CurrentUndo()->Caption();
    // The title was read beforehand because the step it belongs to is replaced here.
    Host->AnnulerFiltre(false);
    TCommandRunner(Host).PrepareStep(TModifInfo::miCreateLayer, Title);
  }
  // Points still holds the corners of the last build, as closing does not reset them.
  if (Active) Active->SetSelVertices(Points);
  if (Host) {
    Host->RefreshBitmap();
    Host->LayerChanged();
  }
}

// Hides by the window system are passed over, so minimising keeps the pending transformation. The
// hook is cut before the repaints below, which therefore leave no outline behind.
void TRotSelForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly) {
    IChrome* C = Context().Chrome;
    ICommandHost* Host = this->Host();
    if (C) C->SetTransformLibre(false);
    QObject::disconnect(FPaintHook);
    // The old mode comes back only if the view is still in the one InitDialog set; a mode chosen
    // meanwhile is kept.
    if (FView && FView->SelectionMode() == TSelMode::smNone) FView->SetSelectionMode(FOldMouseMode);
    if (!DialogOk) {
      // The pending transformation goes first: the layer it belongs to may go with the
      // undone step.
      if (TLayerItem* L = Layer(Doc())) L->ClearTransform();
      if (Host) {
        if (Host->TransformNewLayer()) Host->UndoLastStep();
        Host->AnnulerFiltre(false);
      }
      NotifyCurrentLayerChanged(Doc());
      if (Host) Host->RefreshBitmap();
      if (C) C->AfficherInfos();
    } else if (FView) {
      FView->RepaintView();
    }
    // Whatever the end, the next transform starts from its own opener's flag.
    if (Host) Host->SetTransformNewLayer(false);
    FView = nullptr;
  }
  TTransformForm::hideEvent(Event);
}

const std::vector<TCommandDialog>& TransformParamsDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    // Both rows open the same form and differ in the place they act on and the kind of undo step.
    // Neither is allowed without a current layer.
    const auto Row = [](const char* Item, TDialogPlace Place, TModifInfo Kind) {
      TCommandDialog D = FormRow(RotSelForm(), Item).On(Place);
      D.Kind = Kind;
      D.Allows = [](const TDialogContext& C) { return C.Active && C.Active->CurrentLayer() != nullptr; };
      return D;
    };
    return std::vector<TCommandDialog>{
        Row("MenuCalqueTransformParams", TDialogPlace::dpLayer, TModifInfo::miLayerAll),
        Row("PopSelTransformParams", TDialogPlace::dpSelectionLayer, TModifInfo::miCreateLayer)};
  }();
  return List;
}
