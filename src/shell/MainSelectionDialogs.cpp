/*
 * Gives the selection dialogs one object through which they read and change the main window's
 * selection, mask, layers, undo step, clipboard and tool. Calls that need the selection control or
 * the mask target look it up again instead of keeping it, so they follow a change between two
 * calls. The setup makes that object for the given window, installs it, then sets two shortcuts,
 * which are skipped when their menu items do not exist yet.
 */
#include "shell/MainSelectionDialogs.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <memory>

#include "commands/CommandRunner.h"
#include "commands/LayerPlaceCommands.h"
#include "controls/DlgEx.h"
#include "controls/SelectionCommands.h"
#include "document/LayersPanel.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "files/Pattern.h"
#include "shell/Commun.h"
#include "shell/LayerCommands.h"
#include "shell/LayerOptionsCommands.h"
#include "shell/Main.h"
#include "shell/Past.h"
#include "document/SelectionMask.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "view/SelectionControl.h"

namespace {

// A window without a selection control is expected: queries then answer a default rectangle,
// ssRect or false, and setters do nothing. A leading :: reaches the free function that the member
// of the same name hides.
class TShellSelectionCommands : public TSelectionCommands {
 public:
  explicit TShellSelectionCommands(TMainForm* Main) : F(Main) {}
  TMainForm* Main() const { return F; }

  TRect SelectionRect() const override { return F->Sel() ? F->Sel()->BmpSelRect() : TRect(); }
  TMyShape SelectionShape() const override { return F->Sel() ? F->Sel()->Shape() : TMyShape::ssRect; }
  bool SelectionHasPoints() const override {
    return F->Sel() && F->Sel()->ShapeManager() && F->Sel()->ShapeManager()->PointsCount() > 0;
  }
  // The visible part of the image inset by a tenth of its smaller side.
  TRect SelectionDefaut() const override { return ::SelectionDefaut(F); }
  void SetSelectionRect(const TRect& R, bool) override {
    if (F->Sel()) F->Sel()->SetBmpSelRect(R);
  }
  void AfficherSelection() override {
    if (TSelectionControl* S = F->Sel()) {
      // Worked out from the shape at each showing, so ChangerForme has to come before this call.
      S->CanResizeSel = S->Shape() != TMyShape::ssBitmap;
      S->setVisible(true);
    }
    // A quick-adjust click after this is a step of its own.
    F->FlagBtnSelUndo = false;
    F->MajMenus();
  }
  void InverserSelection() override { F->MenuSelInverserClick(); }
  void ChangerForme(TMyShape Shape) override {
    if (F->Sel()) F->Sel()->SetShape(Shape);
  }
  TRect MakeSelectionFringe(int Width) override {
    TSelMaskTarget T = ActiveSelMaskTarget(F);
    return ::MakeSelectionFringe(T, Width);
  }
  bool InflateSelectionShape(int N, TRect& Result) override {
    TShapeManager* M = F->Sel() ? F->Sel()->ShapeManager() : nullptr;
    // Without a shape manager the answer is false and Result keeps what the caller put there.
    return M && M->InflateEx(N, Result);
  }
  void DessinerContour(TColor Couleur, int Largeur, bool Lisser, const QString& Motif) override {
    TSelMaskTarget T = ActiveSelMaskTarget(F);
    DrawSelectionOutline(T, Couleur, Largeur, Lisser, Motif, LoadBitmapWithMask);
  }
  void ApplySelectionMaskToUndo(int Kind, bool Flat) override {
    ::ApplySelectionMaskToUndo(ActiveSelMaskTarget(F), Kind, Flat);
  }
  void FadeCurrentStep(int Percent) override {
    TUndoList* L = F->ListeUndo();
    // AlphaBlend takes what remains after the fade: a Percent of 30 passes 70. A current step that
    // is no TUndoBmpItem is left alone.
    if (auto* Step = L ? dynamic_cast<TUndoBmpItem*>(L->CurrentUndo()) : nullptr) Step->AlphaBlend(100 - Percent);
  }
  // A move of the same layer right after another one continues its step.
  void PrepareLayerPosUndo(const QString& Titre) override {
    TCommandRunner Run;
    ::PrepareLayerPosUndo(Run, Titre);
  }
  void AddLayerFromBitmap(const QString& Caption, const TBitmap* Bitmap, const TBitmap* Mask,
                          const TRect& R) override {
    if (!F->UneImage() || !Bitmap) return;
    // Only the corner of R counts: with (10, 20, 60, 80) the layer goes to (10, 20). AddLayer's
    // result has to be passed on to SetLayerIndex; the InsertLayer branch makes no such call.
    if (F->LayerNav())
      F->Image()->InsertLayer(Bitmap, Mask, R.TopLeft(), 100, Caption);
    else
      F->Image()->SetLayerIndex(F->Image()->AddLayer(Bitmap, Mask, R.TopLeft(), 100, Caption));
    F->RefreshBitmap();
  }
  bool ApplyNewLayerOptions() override { return ApplyRememberedBitmapOptions(F); }
  bool DessinAlpha() const override { return MainSettings.AlphaDraw; }
  void SetTool(int Tool) override {
    ShellPart<IToolsPalettePart>().SelectTool(Tool);
  }
  void ClipboardAssign(const TBitmap* Bitmap, const TBitmap* Mask, double Dpi) override {
    CurrentClipboardData->Assign(Bitmap, Mask, Dpi);
    F->MajMenus();
  }
  QString MenuTitle(const QString& Name, const QString& Fallback) const override {
    const QAction* A = F->findChild<QAction*>(Name);
    if (!A) {
      // A submenu's caption sits on its menu action, so a name that no action has is tried as a
      // menu's.
      if (const QMenu* M = F->findChild<QMenu*>(Name)) A = M->menuAction();
    }
    return A ? TMainServices::TitreMenu(A) : Fallback;
  }

 private:
  TMainForm* F;
};

}  // namespace

void CreateSelectionDialogCommands(TMainForm* F) {
  // The commands serve this window: a later main window (tests make one after another)
  // gets commands of its own, never the ones of a window already gone.
  static std::unique_ptr<TShellSelectionCommands> Commands;
  if (!Commands || Commands->Main() != F) Commands = std::make_unique<TShellSelectionCommands>(F);
  // Must directly follow the line above: replacing Commands deletes the old object, which a
  // pointer installed earlier would still refer to.
  SetSelectionCommands(Commands.get());

  if (QAction* SelParams = F->MenuItem("MenuSelParams")) SelParams->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  if (QAction* LayerParams = F->MenuItem("MenuCalqueParams"))
    LayerParams->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
}
