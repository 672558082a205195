// The text command's dialog: it creates a text layer, or edits the current one, from a
// font, lines, colours and effects, with a sample of the chosen font. It is modeless,
// remembers its control values after OK, and takes colours picked in the image.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TColorEdit;
class TSimplePanel;
class TSpinEdit2;
class TTextData;

class TTextForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TTextForm(QWidget* Parent = nullptr);
  ~TTextForm() override;

  // The dialog makes a new text layer; otherwise it edits the current one.
  bool Nouveau = true;
  // Where a new text layer goes: a selection rectangle in image pixels, or the whole image.
  TRect OldSel;
  // The next colour picked in the image is ignored.
  bool IgnoreFirstClick = false;

  QTabWidget* Pages;
  QWidget *PageTexte, *PageEffets;
  QLabel *LblPolice, *LblTaille, *LblCouleur, *LblAlign, *LblAngle, *LblSaisie, *LblApercu;
  QComboBox* CmbPolices;
  TSpinEdit2* SETaille;
  QMenu* MenuTailles;
  QCheckBox *CBGras, *CBItalique, *CBSouligne, *CBBarre;
  TColorEdit* ColorText;
  QToolButton *SBGauche, *SBCentre, *SBDroite;
  TSpinEdit2* SEAngle;
  QCheckBox* CBLisser;
  QPlainTextEdit* Memo;
  TSimplePanel* PnlApercu;
  QPushButton* BReset;
  QCheckBox* CBOmbre;
  QLabel *LblDX, *LblDY, *LblCouleurOmbre, *LblAlphaShadow, *LblStyle, *LblShadowBlur;
  TSpinEdit2 *SEDX, *SEDY;
  TColorEdit* ColorOmbre;
  QToolButton* SB1;
  TSpinEdit2* SEAlphaShadow;
  QComboBox* CmbStyle;
  TSpinEdit2* SEShadowBlur;
  QCheckBox* CBContour;
  QLabel* LblCouleurContour;
  TColorEdit* ColorContour;
  QToolButton* SB2;
  QCheckBox* CBFlou;
  QRadioButton *RBFlouLeger, *RBFlouFort;
  QCheckBox *CB3D, *CBInverser, *CBMotif;
  QLineEdit* EdiMotif;
  QToolButton* SBMotif;
  QSlider* TBOpacite;
  QLabel* LblOpacite;
  QLabel *LblSpacingX, *LblSpacingY;
  TSpinEdit2 *SESpacingX, *SESpacingY;
  QPushButton *BOk, *BAnnuler, *BCharmap, *BSel;

  // The controls from a text's description, and back.
  void DataToControls(const TTextData* D);
  void ControlsToData(TTextData* D) const;
  // Drops the trailing lines that hold only blanks.
  void TrimMemoLines();

  void BOkClick();
  // "Transformer en sélection": the text's outline becomes the selection, nothing else.
  void BSelClick();
  // The dialog was closed through "Transformer en sélection".
  bool Selection() const { return FSelection; }
  void BResetClick();
  // Looks for the desktop's character map program again (done when the dialog is
  // made): the button shows only when one is installed, and starts it.
  void InitCharmapButton();
  void BCharmapClick();
  void ChangerCouleur(TColor Couleur) override;

  // The lines of the last new text, offered again for the next one.
  const QStringList& SaveLines() const { return FSaveLines; }
  // The text being edited (the current layer's payload), nullptr for a new text.
  TTextData* TextData() const { return FTextData; }

  // Picks the pattern file; the default shows the open dialog (tests replace it).
  std::function<QString()> OpenPatternDialog;

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TTextData* FTextData = nullptr;
  QStringList FSaveLines;
  QString FCharmap;
  bool FSelection = false;

  // The buttons below the pages as wide as their captions, the window widened to hold them.
  void FitPages();
  void FitBottomButtons();
  void TBOpaciteChange();
  void StyleClick();
  void CmbPolicesChange();
  void SETailleChange();
  void CBInverserClick();
  void CBContourClick();
  void CBFlouClick();
  void CB3DClick();
  void SBMotifClick();
  void CBMotifClick();
  void CBOmbreClick();
  void CmbStyleChange();
  TFontStyles PreviewStyle() const;
};

// Layer > Text: a new text layer; the dialog makes its own step.
const std::vector<TCommandDialog>& TextDialogs();
