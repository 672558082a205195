/*
 * Draws the outline and the fill of an edited vector path on the current layer, inside an undo
 * step that holds a rectangle of that layer. Showing the dialog fixes PathSel, and both drawing
 * and undo work from it. A solid fill is drawn as the path itself; a pattern or another brush
 * style fills the whole of PathSel and then takes back what lies outside the path. That second way
 * relies on the undo step still holding the untouched pixels of PathSel.
 */
#include "dialogs/selection/CRPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <memory>

#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/DesignedText.h"
#include "controls/MainServices.h"
#include "controls/Spin2.h"
#include "controls/VectorPath.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"
#include "controls/CommandDialog.h"
#include "controls/PathEditing.h"

namespace {

// The current undo step of Doc when it keeps a rectangle of the layer.
TUndoBmpItem* CurrentRegionStep(TDocument* Doc) {
  // Gives nullptr without a document, without a current step, or when the step is of another class
  // or mode, so callers need a single test.
  TUndoList* L = Doc ? &Doc->UndoList() : nullptr;
  auto* Step = L ? dynamic_cast<TUndoBmpItem*>(L->CurrentUndo()) : nullptr;
  return Step && Step->UndoMode() == TUndoMode::umRegion ? Step : nullptr;
}

}  // namespace

TCRPathForm::TCRPathForm(QWidget* Parent) : TCRBaseForm(Parent) {
  setObjectName(QStringLiteral("CRPathForm"));
  LblStyle2 = TextId(new QLabel(GroupBox1), TxtStyleLabel);
  LblStyle2->setObjectName(QStringLiteral("LblStyle2"));
  LblStyle2->move(Rescale(12), Rescale(100));
  CmbPen = new QComboBox(GroupBox1);
  CmbPen->setObjectName(QStringLiteral("CmbPen"));
  Place(CmbPen, 12, 118, 124, 22);
  FillPenStyleCombo(CmbPen, false);
  setFixedSize(Rescale(306), Rescale(461));
  connect(CmbPen, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(); });
  // Comes after LblStyle2 and CmbPen are created, because this class's UpdateOutlineControls
  // dereferences both.
  UpdateControls();
}

void TCRPathForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous()) {
    FState = TSelPreviewState{false, true};
    const TMyImageLayered* Image = Doc() ? Doc()->Image() : nullptr;
    // Without a path or an image PathSel is empty. It must be set before ResetUndoRgn, which
    // derives the kept region from it.
    PathSel = Path && Image ? Image->BmpToLayer(Path->BmpBounds(2)) : TRect();
    ResetUndoRgn();
    // A path of two vertices encloses nothing: only its outline is offered.
    CBRempl->setEnabled(Path && Path->VertexCount() > 2);
  }
  TCRBaseForm::showEvent(Event);
}

void TCRPathForm::UpdateOutlineControls(bool) {
  const bool Contour = CBContour->isChecked();
  for (QWidget* W : std::initializer_list<QWidget*>{LblLargeur, SELargeur, LblStyle2, CmbPen, LblCouleur1,
                                                    ColorEdit1, SB1})
    W->setEnabled(Contour);
}

// Runs at each showing and again from AfterDraw, as the outline's width or its check box may have
// changed the area needed. Half the width is rounded up: a width of 5 gives (5 + 1) / 2 = 3, plus
// 1, so PathSel (10, 10, 50, 40) is kept as (6, 6, 54, 44).
void TCRPathForm::ResetUndoRgn() {
  TDocument* D = Doc();
  TUndoBmpItem* Step = CurrentRegionStep(D);
  if (!D || !Step || D->BmpUndo()->Empty()) return;
  TRect R = PathSel;
  if (CBContour->isChecked()) {
    const int Grow = (SELargeur->Value() + 1) / 2;
    InflateRect(R, Grow, Grow);
  }
  InflateRect(R, 1, 1);
  TBitmap* MaskUndo = D->MaskUndo()->Empty() ? nullptr : D->MaskUndo();
  Step->ResetData(D->BmpUndo(), MaskUndo, R);
}

void TCRPathForm::DrawFill() {
  if (FillPattern() || BrushStyleFromCombo(CmbBrush) != TBrushStyle::bsSolid)
    RemplirEx();
  else
    Remplir();
}

void TCRPathForm::Remplir() {
  const IActiveDocument* S = Context().Active;
  const TDocument* D = S ? Doc() : nullptr;
  TBitmap* B = D ? D->Bitmap() : nullptr;
  if (!Path || !B || B->Empty()) return;
  const bool T = D->TrueColor();
  Path->DrawInBitmap(B, PathSel.Left, PathSel.Top, clBlack, 0, ColorEdit2->Color(), T, 100, TRect());
  // The same shape goes into the mask in black, so that the filled pixels count as opaque there.
  if (S->DessinerSurAlpha())
    Path->DrawInBitmap(D->Mask(), PathSel.Left, PathSel.Top, clBlack, 0, clBlack, T, 100, TRect());
}

// The order matters: the rectangle is filled first, corners included, then the pixels outside the
// path are restored. An outline has to come later still, or the restoring would wipe the part of
// it that lies outside the path.
void TCRPathForm::RemplirEx() {
  if (!Path) return;
  if (FillPattern())
    FillRectPattern(PathSel);
  else
    FillRectStyled(PathSel);
  AppliquerMasqueRestauration();
}

void TCRPathForm::AppliquerMasqueRestauration() {
  const TDocument* D = Doc();
  TUndoBmpItem* Step = CurrentRegionStep(Doc());
  // An empty PathSel would ask for a mask bitmap without pixels.
  if (!Path || !D || !Step || PathSel.IsEmpty()) return;
  // Black gives the stored pixels back, white (the path) keeps the fill. The fill covers
  // PathSel only: the mask needs to cover no more.
  TBitmap Mask(PathSel.Width(), PathSel.Height(), TPixelFormat::pf24bit);
  Mask.Canvas()->Brush.Style = TBrushStyle::bsSolid;
  Mask.Canvas()->Brush.Color = clBlack;
  Mask.Canvas()->FillRect(BitmapRect(&Mask));
  // The mask has its own origin, so the path is drawn at (0, 0) here and PathSel's corner is given
  // to AlphaBlend instead.
  Path->DrawInBitmap(&Mask, 0, 0, clBlack, 0, clWhite, D->TrueColor(), 100, TRect());
  Step->AlphaBlend(&Mask, true, PathSel.TopLeft());
}

void TCRPathForm::Contour() {
  const IActiveDocument* S = Context().Active;
  const TDocument* D = S ? Doc() : nullptr;
  TBitmap* B = D ? D->Bitmap() : nullptr;
  if (!Path || !B || B->Empty()) return;
  const bool T = D->TrueColor();
  const int Style = PenStyleFromCombo(CmbPen);
  const int Width = SELargeur->Value();
  // Reset before each of the two draws, so that layer and mask start the line from the same state.
  Path->ResetLineState();
  Path->DrawPath(B, PathSel.Left, PathSel.Top, ColorEdit1->Color(), Width, Style, T, TRect());
  if (S->DessinerSurAlpha()) {
    // The mask gets the same dashes as the layer; a shaded line is solid there.
    Path->ResetLineState();
    Path->DrawPath(D->Mask(), PathSel.Left, PathSel.Top, clBlack, Width, Style == 5 ? 0 : Style, T, TRect());
  }
}

void TCRPathForm::Accepted() {
  if (ICommandHost* S = Host()) S->LayerChanged();
}

// The list is built at the first call and then shared. Path is a borrowed pointer, set from the
// context and null when no path is drawn; Allows refuses the command in that case or when the
// layer has no bitmap.
const std::vector<TCommandDialog>& PathOutlineDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog Outline = ReadiedRow(
        CommandDialogForm<TCRPathForm>(), "PopPathContourRemplir",
        [](TCRPathForm* D, const TDialogContext& C) { D->Path = C.Path ? C.Path->DrawnPath() : nullptr; },
        TDialogStep::dsPrepare);
    Outline.Kind = TModifInfo::miDrawBM;
    Outline.OfMode = true;
    Outline.Allows = [](const TDialogContext& C) {
      return C.Path && C.Path->DrawnPath() && C.Document && C.Document->Bitmap() != nullptr;
    };
    return std::vector<TCommandDialog>{Outline};
  }();
  return List;
}
