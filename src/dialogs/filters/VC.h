// The mask image effect dialog: an effect laid on the current layer through a grey mask
// picture chosen from the masks folder or any file (dark parts act fully, white ones not
// at all): a colour, grey, a Gaussian blur, a pattern file, or transparency. The mask can
// be inverted, turned by quarter turns, stretched over the selection or repeated, blurred
// and made black and white. The dialog edits the values of VeilcraftRecord, holds the
// mask picture and previews through the runner; Repeat loads the remembered mask file
// again.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "commands/MaskTextureCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/FiltreN.h"
#include "dialogs/filters/PictureSlot.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TColorEdit;
class TFilterImage;
class TSpecialEdit;
class TSpinEdit2;

class TVCForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TVCForm(QWidget* Parent = nullptr);
  ~TVCForm() override;

  QGroupBox *GroupMasque, *GroupParams;
  TSpecialEdit* EdiMasque;
  QToolButton* SBMasque;
  TFilterImage* ImgMasque;
  QToolButton *BtnNegatif, *BtnRotation;
  QLabel* LblOpacite;
  TSpinEdit2* SEOpacite;
  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QLabel* Label1;
  TSpecialEdit* LstFormat;
  QMenu* PopMode;
  QAction *PopCouleur, *PopGris, *PopFlou, *PopMotif, *PopTransparence;
  QCheckBox *CBFlou, *CBBichromie;
  QRadioButton *RBAjuster, *RBRepeter;
  QLabel* LblMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;
  QCheckBox* CBPreview;
  QPushButton *BApercu, *BOk, *BAnnuler;

  // The mask picture (empty when none) with its inversion and turns.
  const TPictureSlot& Mask() const { return FMask; }
  // The image explorer's hand-over: File becomes the mask for the next showing, without
  // the remembered inversion and turns.
  void ExploreMasque(const QString& FileName);
  // Loads the mask file (empty: the open dialog in the masks folder).
  void LoadMask(const QString& FileName, bool ApplyStored);

  // The values of VeilcraftRecord the dialog holds, and the record with its pictures.
  TCommandValues RecordValues() const;
  TCommandRecord CurrentRecord();

  void BApercuClick();
  void BOkClick();
  void BtnNegatifClick();
  void BtnRotationClick();
  void ChangerCouleur(TColor Couleur) override;

  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }
  // Asks for a pattern file (tests replace it); the chosen name, empty when cancelled.
  std::function<QString()> OpenPatternDialog;

  // What Repeat runs: the mask file loaded again with Negative and Angle, then the record
  // with Values as a new undo step titled Title on the active image. Nothing (the user
  // told by the loader) when the file no longer loads.
  static TNotifyEvent RepeatMask(ICommandHost* Host, const QString& MaskFile, bool Negative, int Angle,
                                 const QString& PatternFile, const TCommandValues& Values, const QString& Title);

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TLivePreview FLive;
  TParamBinder FBinder{VeilcraftRecord};
  TPictureSlot FMask;
  bool FlagExplorer = false;
  // The pattern of the pattern mode, loaded once per file name.
  QString FPatternFile;
  std::shared_ptr<const TBitmap> FPattern, FPatternMask;

  void MaskChanged();
  void UpdateButtons();
  void OptionChanged();
  void LstFormatChanged();
  bool ChoosePattern();
  void SBMotifClick();
  std::shared_ptr<const TVeilcraftPictures> Pictures();
  QString MenuTitleText() const;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the mask image effect dialog.
const std::vector<TCommandDialog>& VeilcraftDialogs();
