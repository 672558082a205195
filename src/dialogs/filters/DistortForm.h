// The base of the twirl, trapezoid and lens dialogs: a thumbnail of the selection (or of
// the whole layer) distorted inside the dialog at every change, a background colour that
// the eyedropper sets when the layer has no alpha mask, and OK, which runs the command
// record of the menu the dialog was opened from while the dialog is still open, checks
// that it ran, then closes. The image never changes before OK.
#pragma once

#include <memory>
#include <vector>

#include "commands/CommandRecord.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "platform/Graphics.h"

class QLabel;
class QPushButton;
class QSlider;
class TColorEdit;

// Where a distortion dialog was opened from: the Filter menu works inside the selection,
// the Image menu on the background and the Layer menu on the current layer, each whole.
enum class TDistortOpener { doFilter, doImage, doLayer };

class TDistortForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TDistortForm(QWidget* Parent = nullptr);
  ~TDistortForm() override;

  QLabel* ImgApercu = nullptr;
  QLabel* LblFond = nullptr;
  TColorEdit* ColorEdit = nullptr;
  QPushButton* BOk = nullptr;
  QPushButton* BAnnuler = nullptr;

  // Set by the opener before the dialog shows.
  bool LayerMode = false;
  TDistortOpener Opener = TDistortOpener::doFilter;
  void SetOpener(TDistortOpener Value);

  // The record OK runs for the opener, and the values of the controls for it.
  virtual const TCommandRecord& RecordFor(TDistortOpener Value) const = 0;
  const TCommandRecord& ActiveRecord() const { return RecordFor(Opener); }
  TCommandValues Values() const;
  // The colour uncovered parts take: the colour edit's while it is enabled, else white.
  TColor BackgroundColor() const;

  // The reduced copy of the selection (nullptr while hidden), the selection's shape at its
  // size (nullptr when the selection is a plain rectangle) and the last preview drawn.
  const TBitmap* Thumb() const { return FThumb.get(); }
  const TBitmap* MaskSel() const { return FMaskSel.get(); }
  const TBitmap& Preview() const { return FPreview; }
  // The distorted thumbnail of the last preview, before it was framed.
  const TBitmap& PreviewPicture() const { return FDistorted; }

  void ChangerCouleur(TColor Couleur) override;
  void UpdatePreview();
  void OptionChange();
  void BOkClick();

 protected:
  TParamBinder FBinder;
  // False when OK has nothing to do (the dialog just closes).
  virtual bool HasEffect() const { return true; }
  // Before the copy is made at every show (the trapezoid writes its labels).
  virtual void BeforeInit() {}

  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  // Places the preview, the background row and the buttons for a dialog of that client
  // size with a square preview of Preview pixels.
  void Layout(int Width, int Height, int Preview, int BackgroundY);

 private:
  std::unique_ptr<TBitmap> FThumb;
  std::unique_ptr<TBitmap> FMaskSel;
  TBitmap FPreview;
  TBitmap FDistorted;

  void MakeThumb();
};

// The row of the table of command dialogs that opens the distortion dialog held in Form
// from the menu item Item of Opener's menu: a dialog already shown does not open again; the
// dialog makes its undo step on OK.
template <class T>
TCommandDialog DistortRow(T*& Form, const char* Item, TDistortOpener Opener) {
  TCommandDialog D;
  D.Item = Item;
  D.Open = [&Form, Opener](const TDialogContext& Context) -> QWidget* {
    CreateFormOnce(Form);
    if (Form->isVisible()) return nullptr;
    Form->SetContext(Context);
    Form->SetOpener(Opener);
    return Form;
  };
  D.Step = TDialogStep::dsOwn;
  D.Place = Opener == TDistortOpener::doImage   ? TDialogPlace::dpBackground
            : Opener == TDistortOpener::doLayer ? TDialogPlace::dpLayer
                                                : TDialogPlace::dpSelection;
  D.Gated = true;
  return D;
}
