// The canvas size dialog: the background is placed at one of nine anchors inside a new
// canvas of the given size, the uncovered area filled with a colour or a tiled pattern,
// and every other layer moved so that it keeps its place on the picture. OK runs the
// canvas size command (commands/GeometryCommands.h) with the pattern loaded; no resampling.
#pragma once

#include <vector>

#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/geometry/SizeForm.h"
#include "pixel/RectUtils.h"

class QCheckBox;
class QToolBar;
class QToolButton;
class TColorEdit;
class TSpecialEdit;

class TRecadrerForm : public TSizeForm<TPipetteForm> {
  Q_OBJECT
 public:
  explicit TRecadrerForm(QWidget* Parent = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QGroupBox* GBNew;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label6;
  QToolBar* ToolBar;
  QToolButton* TB[9];
  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QCheckBox* CBMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;

  TPosition ImgPos() const { return FImgPos; }
  // Where the old background landed in the new canvas at the last OK.
  TRect RPos() const { return FRPos; }
  // The picture's resolution (96 when it has none).
  double Resolution() const override;

  void ChangerCouleur(TColor Couleur) override;
  void EdiLChange() override;
  void EdiHChange() override;
  void TBClick(QToolButton* Button);
  void CBMotifClick();
  void SBMotifClick();
  void BOkClick() override;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  TPosition FImgPos = TPosition::poCenter;
  TRect FRPos;
  // The glyph numbers of an anchor button: X unselected, Y selected.
  TPoint Index{40, 41};

  void FormShow();
  void UpdatePatternControls();
};

// The dialog once CreateFormOnce(RecadrerForm()) made it, else nullptr.
TRecadrerForm*& RecadrerForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the canvas size, on the whole image, made on OK.
const std::vector<TCommandDialog>& CanvasDialogs();
