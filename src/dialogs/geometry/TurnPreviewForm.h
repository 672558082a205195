// What the rotation (Rot.h) and skew (Inclin.h) dialogs share: the background colour with
// its rules (the background's own transparent colour, white for an RGBA picture, the first
// pixel of a paletted one), smoothing and all layers offered only where they mean
// something, and a thumbnail of the picture turned or skewed inside the dialog at each
// change. The dialog builds its controls and says how its thumbnail is transformed.
#pragma once

#include <memory>

#include "commands/CommandRecord.h"
#include "commands/ParamBinder.h"
#include "controls/DlgMain.h"
#include "pixel/ScanMan.h"
#include "platform/Graphics.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TColorEdit;

class TTurnPreviewForm : public TPipetteForm {
  Q_OBJECT
 public:
  // The values are those of Record; the preview is drawn into a square of PreviewSize.
  TTurnPreviewForm(const TCommandRecord& Record, int PreviewSize, QWidget* Parent);
  ~TTurnPreviewForm() override;

  TColorEdit* ColorEdit = nullptr;
  QCheckBox* CBLisser = nullptr;
  QCheckBox* CBTous = nullptr;
  QLabel* ImgApercu = nullptr;
  QPushButton* BOk = nullptr;
  QPushButton* BAnnuler = nullptr;

  // The thumbnail the preview transforms (nullptr while the dialog is hidden) and the
  // last preview drawn.
  const TBitmap* ThumbSource() const { return FThumb.get(); }
  const TBitmap& Preview() const { return FPreview; }
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const;

  void ChangerCouleur(TColor Couleur) override;
  void OptionChanged();
  void CBTousClick();

 protected:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder;
  // The colour box, white, with its "other colours" item, on the row at Y after its
  // Caption whatever the language, and ending at Right, before the preview; the caption is
  // greyed with it.
  TColorEdit* NewColourEdit(QLabel* Caption, int Y, int Right);
  bool AllLayers() const;
  bool Smooth() const;
  bool BackgroundTransparent() const;
  // Thumb transformed by the dialog's values into Out, Back filling the uncovered corners.
  virtual void TransformThumb(TBitmap* Thumb, TBitmap* Out, TColor Back, TAntialiasMode Mode) = 0;

  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void InitDialog() override;

 private:
  int FPreviewSize;
  QLabel* FColourLabel = nullptr;
  std::unique_ptr<TBitmap> FThumb;
  TBitmap FPreview;
  // The transformed thumbnail keeps its memory from one preview to the next.
  TBitmap FTransformed;

  void FormShow();
  void BuildThumbnail();
  void DrawPreview();
};
