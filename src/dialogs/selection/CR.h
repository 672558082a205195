// "Contour et remplissage": draws an outline along the selection (or the vector path
// being edited, CRPath.h) and a fill inside it into the current layer, in colours
// (picked in the image with the eyedropper) or with pattern files, at a chosen opacity. The dialog previews on the live layer (restoring
// it from the undo step before each pass), keeps the last pass on OK as the one undo
// step the main window prepared and gives the layer back on Cancel.
#pragma once

#include <QString>
#include <functional>

#include "controls/DesignedText.h"
#include "controls/DlgMain.h"
#include "dialogs/selection/SelDialogUtils.h"
#include <vector>
#include "controls/CommandDialog.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TColorEdit;
class TSpecialEdit;
class TSpinEdit2;

// What the two outline and fill dialogs share: the opacity, the outline colour and
// width, the fill colour, brush style or pattern, the live preview and the pass that
// draws the fill, then the outline, then fades both to the opacity.
class TCRBaseForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TCRBaseForm(QWidget* Parent = nullptr);

  QLabel* LblOpacite;
  QSlider* TBOpacite;
  // Outline.
  QGroupBox* GroupBox1;
  QCheckBox* CBContour;
  QLabel* LblCouleur1;
  TColorEdit* ColorEdit1;
  QToolButton* SB1;
  QLabel* LblLargeur;
  TSpinEdit2* SELargeur;
  // Fill.
  QGroupBox* GroupBox2;
  QCheckBox* CBRempl;
  QLabel* LblCouleur2;
  TColorEdit* ColorEdit2;
  QToolButton* SB2;
  QLabel* LblStyle;
  QComboBox* CmbBrush;
  QCheckBox* CBMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;

  QCheckBox* CBPreview;
  QPushButton *BApercu, *BOk, *BAnnuler;

  // The file dialog of the patterns folder; the chosen file, empty when cancelled.
  std::function<QString()> OpenPatternDialog;
  // The opacity label's text: %d the bar's position, %% a percent sign.
  QString OpacityFormat = TxtOpacityFormat.Text();
  void UpdateOpacityLabel();

  bool IsPreview() const { return FState.Preview; }
  bool IsChanged() const { return FState.Changed; }

  // One pass (the preview button, live preview and the final application).
  void BApercuClick();
  void BOkClick();
  void ChangerCouleur(TColor Couleur) override;

 protected:
  TSelPreviewState FState;

  // The outline part of UpdateControls, True the image is true colour.
  virtual void UpdateOutlineControls(bool T) = 0;
  virtual void DrawFill() = 0;
  virtual void DrawOutline() = 0;
  // After the fill and the outline, before the fade.
  virtual void AfterDraw() {}
  // After OK kept the last pass.
  virtual void Accepted() = 0;
  // The fill is asked for (and offered).
  bool FillWanted() const;
  // The dialog's image is true colour.
  bool TrueColour() const;
  // The rectangle R filled in Color and Style on the layer, and black on its mask when
  // drawing on alpha.
  void FillRectStyled(const TRect& R);
  // The pattern file of EdiMotif tiled over R (and over the mask when drawing on alpha).
  void FillRectPattern(const TRect& R);
  bool FillPattern() const;

  void InitDialog() override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void hideEvent(QHideEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

  void UpdateControls();
  void OptionChanged();
  void CBMotifClick();
  // A chosen pattern file into Edit; false when the dialog was cancelled.
  bool ChoosePattern(TSpecialEdit* Edit);
  void PatternBoxClicked(QCheckBox* Box, TSpecialEdit* Edit);
  // Places a control at 96-dpi coordinates.
  void Place(QWidget* W, int X, int Y, int Width, int Height);
  // A pass when live preview is on.
  void LivePass();

 private:
  QButtonGroup* FPickGroup;

  void TBOpaciteChange();
  void CBPreviewClick();
  void SBMotifClick();
};

// Along and inside the selection; registers itself for Edit > Repeat.
class TCRForm : public TCRBaseForm {
  Q_OBJECT
 public:
  explicit TCRForm(QWidget* Parent = nullptr);

  QCheckBox* CBLisser;
  QCheckBox* CBMotif2;
  TSpecialEdit* EdiMotif2;
  QToolButton* SBMotif2;

  // The pass runs from Edit > Repeat (until the next showing).
  bool IsExecuteLast = false;

  // The fill inside the selection, without fade.
  void Remplir();
  // Edit > Repeat: a new undo step and a pass with the remembered settings.
  void ExecuteLast();

  // The smoothing choice is offered: a true-colour image whose shown selection is not a
  // plain rectangle.
  bool LisserPossible() const;

 protected:
  void InitDialog() override;
  void showEvent(QShowEvent* Event) override;
  void UpdateOutlineControls(bool T) override;
  void DrawFill() override { Remplir(); }
  void DrawOutline() override;
  void Accepted() override;

 private:
  void CBMotif2Click();
  // The menu item's caption (the dialog's without a main window).
  QString Titre() const;
};

// The row of the table of command dialogs (dialogs/CommandDialogs.h) for the outline and
// fill of the selection: offered by its menu rule for a bitmap layer that can be drawn
// on, it draws into the undo step the road makes and keeps it on OK. A shown selection
// that holds no pixel of the layer is refused with the warning, before any step.
const std::vector<TCommandDialog>& OutlineFillDialogs();
// The dialog once it was opened (nullptr before).
TCRForm* OutlineFillForm();
