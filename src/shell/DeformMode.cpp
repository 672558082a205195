// The deformation mode of the main window: the Layer menu's "Redimensionner le calque"
// and "Distorsion" (and their copies in the layer popup and the selection popup) lay a
// box over the current layer; the layer is shown through a pending transformation built
// from the box while the user works, and Enter applies it to the pixels with one undo
// step while Esc drops it.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include "commands/CommandRunner.h"
#include "controls/CommandHost.h"
#include "controls/FoncUtils.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "pixel/TransformData.h"
#include "shell/DeformMode.h"
#include "document/LayerPaint.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"
#include "shell/MainKeyboard.h"
#include "shell/Popups.h"
#include "shell/ShellParts.h"
#include "view/DeformControl.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

// What the keyboard of the main window reaches while the box is open.
class TDeformEditor : public QObject, public IVerticesEditor {
 public:
  TDeformEditor(TMainForm* F, TDeformControl* Box) : QObject(Box), FForm(F), FBox(Box) {}
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override { FBox->KeyDown(Key, Shift); }
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override { FBox->KeyUp(Key, Shift); }
  bool Dragging() const override { return FBox->DraggingVertices(); }
  void Validate() override { FForm->ValidateDeform(); }
  void Cancel() override { FForm->CancelDeform(); }

 private:
  TMainForm* FForm;
  TDeformControl* FBox;
};

QMenu* DeformPopup(TMainForm* F) { return F->findChild<QMenu*>(QStringLiteral("PopTortion")); }

QAction* PopItem(TMainForm* F, const char* Name) {
  QMenu* P = DeformPopup(F);
  return P ? P->findChild<QAction*>(QString::fromLatin1(Name)) : nullptr;
}

QString StoreText(const QString& Text, const char* Default) {
  return Text.isEmpty() ? QString::fromUtf8(Default) : Text;
}

}  // namespace

void CreateDeformCommands(TMainForm* F) {
  // The box's popup.
  auto* Pop = new QMenu(F);
  Pop->setObjectName(QStringLiteral("PopTortion"));
  QAction* Valider = Pop->addAction(StoreText(GetTrMnuValidate, "Valider"));
  Valider->setObjectName(QStringLiteral("PopDistorsionValider"));
  QObject::connect(Valider, &QAction::triggered, F, [F] { F->PopDistorsionValiderClick(); });
  QAction* Ratio = Pop->addAction(StoreText(GetTrLblAspectRation, "Conserver les proportions"));
  Ratio->setObjectName(QStringLiteral("PopDistorsionRatio"));
  Ratio->setCheckable(true);
  Ratio->setChecked(true);
  QObject::connect(Ratio, &QAction::triggered, F, [F] { F->PopDistorsionRatioClick(); });
  Pop->addSeparator();
  QAction* Annuler = Pop->addAction(StoreText(GetTrBtnCancel, "Annuler"));
  Annuler->setObjectName(QStringLiteral("PopDistorsionAnnuler"));
  QObject::connect(Annuler, &QAction::triggered, F, [F] { F->CancelDeform(); });

  // The Layer menu's openers (the layer popup runs them through its copies).
  QAction* Scale = F->MenuItem("MenuCalqueTransformEchelle");
  QAction* Distort = F->MenuItem("MenuCalqueTransformDistort");
  F->BindCommand("MenuCalqueTransformEchelle",
                 [F, Scale] { F->MenuCalqueTransform2Click(0, false, TMainForm::TitreMenu(Scale)); });
  F->BindCommand("MenuCalqueTransformDistort",
                 [F, Distort] { F->MenuCalqueTransform2Click(1, false, TMainForm::TitreMenu(Distort)); });
}

void TMainForm::MenuCalqueTransform2Click(int Tag, bool FromSelection, const QString& Caption) {
  if (!UneImage() || !CurrentLayer() || FVerticesMode != 0 || DialogueForm()) return;
  if (!BeginLayerTransform(this, FromSelection, Caption)) {
    FlagTransformNewLayer = false;
    return;
  }
  StartDeformMode(Tag);
}

void TMainForm::StartDeformMode(int Mode) {
  if (VerticesSel || !UneImage() || !CurrentLayer()) return;
  TNewImgForm* Doc = ActiveImageForm();
  TLayerItem* L = CurrentLayer();
  auto* Box = new TDeformControl(Doc->View);
  Box->ImageMouseMove = true;
  Box->SetDeformMode(Mode != 0 ? TDeformMode::vmDistort : TDeformMode::vmScale);
  Box->InitVertices(Image()->LayerToBmp(TRect{0, 0, L->Bitmap()->Width(), L->Bitmap()->Height()}), true);
  connect(Box, &TDeformControl::OnDblClick, this, [this] { PopDistorsionValiderClick(); });
  connect(Box, &TDeformControl::OnUpdating, this, [this](TSelOption O) { DeformUpdating(O); });
  Box->PopupMenu = DeformPopup(this);
  const bool Text = CurrentLayerIsText();
  if (QAction* Ratio = PopItem(this, "PopDistorsionRatio")) {
    if (Text) Ratio->setChecked(true);
    Ratio->setEnabled(Mode == 0 && !Text);
    Box->AspectRatio = Ratio->isChecked();
  }
  Box->MoveCursor = ToolCursor(15);
  Box->DragCursor = ToolCursor(13);
  VerticesSel = Box;
  VerticesEditor = new TDeformEditor(this, Box);
  FVerticesMode = 1;
  Box->show();
  AfficherInfosSelection(Box->BmpBounds());
  if (L->ShadowInfos.DrawShadow) ApplyDeformPreview();
  EnableHint(this, false, true, true);
  // Zooming stays possible.
  EdiZoom->setEnabled(true);
  EnablePopupItems(findChild<QMenu*>(QStringLiteral("PopZoom")), true);
}

void TMainForm::DeformUpdating(TSelOption Option) {
  if (!VerticesSel) return;
  if (Option != TSelOption::soChanging && Option != TSelOption::soChanged) return;
  AfficherInfosSelection(VerticesSel->BmpBounds());
  if (Option == TSelOption::soChanged) ApplyDeformPreview();
}

void TMainForm::ApplyDeformPreview() {
  TLayerItem* L = CurrentLayer();
  if (!VerticesSel || !L || L->Bitmap()->Empty()) return;
  struct TRefresh {
    TDeformControl* Box;
    ~TRefresh() { Box->RefreshCursor(); }
  } Refresh{VerticesSel};
  TActionGuard Busy(this);
  const bool Distort = VerticesSel->DeformMode() == TDeformMode::vmDistort;
  // What the layer covered before, its shadow included (a transformed layer has none).
  TRect Old = L->BoundsRect();
  if (L->ShadowInfos.DrawShadow) UnionRect(Old, Old, ShadowRect(Old, L->ShadowInfos));
  const int W = L->Bitmap()->Width(), H = L->Bitmap()->Height();
  TTransformation* T = L->Transformation();
  if (!T) {
    if (Distort)
      T = new TProjectiveTransformation;
    else
      T = new TAffineTransformation;
    T->SetSrcRect({0, 0, W, H});
    L->SetTransformation(T);
  }
  if (auto* P = dynamic_cast<TProjectiveTransformation*>(T)) {
    TDeformBoxArray V;
    VerticesSel->GetVertices(V);
    P->SetP0(V[0]);
    P->SetP1(V[1]);
    P->SetP2(V[2]);
    P->SetP3(V[3]);
  } else if (auto* A = dynamic_cast<TAffineTransformation*>(T)) {
    const TRect B = VerticesSel->BmpBounds();
    A->Clear();
    A->Scale(double(B.Width()) / W, double(B.Height()) / H);
    A->TranslateF(B.Left, B.Top);
  }
  // Only what the layer covered and covers now is composed again, at once; the view's
  // copies of the other layers stay.
  TRect Now = L->BoundsRect();
  TRect Both;
  UnionRect(Both, Old, Now);
  ActiveImageForm()->View->RepaintBmpRect(Both);
}

void TMainForm::ValidateDeform() {
  if (!VerticesSel) return;
  TLayerItem* L = CurrentLayer();
  if (!L || !L->Transformation()) {
    // Nothing changed: a cancel, with no undo step.
    CancelDeform();
    return;
  }
  const bool Distort = VerticesSel->DeformMode() == TDeformMode::vmDistort;
  const TRect B = VerticesSel->BmpBounds();
  TDeformBoxArray Corners;
  VerticesSel->GetVertices(Corners);
  const QString Title =
      TitreMenu(MenuItem(Distort ? "MenuCalqueTransformDistort" : "MenuCalqueTransformEchelle"));
  const bool Text = CurrentLayerIsText();
  {
    TActionGuard Busy(this);
    bool StepMade = false;
    try {
      if (Text) {
        PrepareTextDataUndo(Title);
        StepMade = true;
        L->ValidateTransform(false);
        FitTextLayerToRect(L, B);
      } else {
        if (!FlagTransformNewLayer) {
          TCommandRunner().PrepareStep(TModifInfo::miLayerAll, Title);
          StepMade = true;
        }
        const bool ScaleOnly = L->Transformation()->ScaleOnly();
        L->ValidateTransform(true);
        if (FlagTransformNewLayer) {
          // The step that made the layer brings it back as it is now.
          if (auto* Step = dynamic_cast<TUndoLayerItem*>(ListeUndo()->CurrentUndo())) {
            Step->ResetData(L->Bitmap(), L->Mask(), {0, 0, L->Bitmap()->Width(), L->Bitmap()->Height()});
            Step->ResetProperties(L);
          }
        }
        TSelectionControl* S = ActiveImageForm()->Sel;
        if (!Distort || ScaleOnly) {
          S->SetShape(TMyShape::ssRect);
          S->SetBmpSelRect({B.Left, B.Top, B.Right, B.Bottom});
          S->setVisible(true);
          ActiveImageForm()->UneSelection = true;
          ShellPart<IMainToolbarPart>().EnableSelectionButton(true);
        } else {
          ActiveImageForm()->SetSelVertices(Corners, true);
          S->setVisible(true);
        }
      }
    } catch (const std::exception&) {
      // The layer stays as it was: the step just made goes back.
      if (StepMade) AnnulerFiltre(true);
      RefreshBitmap();
      return;
    }
  }
  EndDeformMode();
  RefreshBitmap();
  LayerChanged();
  MajMenus();
}

void TMainForm::CancelDeform() {
  if (!VerticesSel) return;
  if (FlagTransformNewLayer) {
    // The layer made from the selection goes, and its step with it; the layer it was
    // made from (just below it) is current again.
    if (TLayerItem* L = CurrentLayer()) L->ClearTransform();
    const int Source = Image()->LayerIndex() - 1;
    Undo();
    AnnulerFiltre(false);
    if (Source >= 0 && Source < Image()->Layers()->Count()) SelectLayerIndex(Source);
  }
  EndDeformMode();
  if (TLayerItem* L = CurrentLayer()) L->ClearTransform();
  RefreshBitmap();
  AfficherInfos();
  MajMenus();
}

void TMainForm::EndDeformMode() {
  TDeformControl* Box = VerticesSel;
  VerticesSel = nullptr;
  VerticesEditor = nullptr;
  FVerticesMode = 0;
  FlagTransformNewLayer = false;
  if (Box) {
    Box->hide();
    // The editor is the box's child and goes with it.
    delete Box;
  }
  AfficherInfos();
  EnableHint(this, true, true, true);
}

void TMainForm::PopDistorsionValiderClick() {
  // As the Enter key, once the event that asked has been handled (the box goes).
  QTimer::singleShot(0, this, [this] {
    if (FVerticesMode != 1) return;
    int Key = Qt::Key_Return;
    FormKeyDown(Key, Qt::NoModifier);
  });
}

void TMainForm::PopDistorsionRatioClick() {
  QAction* Ratio = PopItem(this, "PopDistorsionRatio");
  if (!Ratio) return;
  // The item is checkable: the click has already turned its tick over.
  if (VerticesSel) VerticesSel->AspectRatio = Ratio->isChecked();
}
