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
#include "dialogs/filters/PictureSlotForm.h"

class QAction;
class QLabel;
class QMenu;
class QRadioButton;
class TColorEdit;
class TSpinEdit2;

class TVCForm : public TPictureSlotForm<TPipetteForm> {
  Q_OBJECT
 public:
  explicit TVCForm(QWidget* Parent = nullptr);
  ~TVCForm() override;

  TSpecialEdit* EdiMasque;
  QToolButton* SBMasque;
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

  // The mask picture (empty when none) with its inversion and turns.
  const TPictureSlot& Mask() const { return FSlot; }
  // The image explorer's hand-over: File becomes the mask for the next showing, without
  // the remembered inversion and turns.
  void ExploreMasque(const QString& FileName) { ExploreSlot(FileName); }
  // Loads the mask file (empty: the open dialog in the masks folder).
  void LoadMask(const QString& FileName, bool ApplyStored) { LoadSlot(FileName, ApplyStored); }

  // The record of the values the dialog holds (RecordValues), with its pictures.
  TCommandRecord CurrentRecord();

  void BApercuClick() override;
  void BOkClick() override;
  void ChangerCouleur(TColor Couleur) override;
  // Asks for a pattern file (tests replace it); the chosen name, empty when cancelled.
  std::function<QString()> OpenPatternDialog;

  // What Repeat runs: the mask file loaded again with Negative and Angle, then the record
  // with Values as a new undo step titled Title on the active image. Nothing (the user
  // told by the loader) when the file no longer loads.
  static TNotifyEvent RepeatMask(ICommandHost* Host, const QString& MaskFile, bool Negative, int Angle,
                                 const QString& PatternFile, const TCommandValues& Values, const QString& Title);

 protected:
  void InitDialog() override;
  void showEvent(QShowEvent* Event) override;
  QString SlotFolder() const override;
  void SlotFreed() override;
  void UpdateButtons() override;

 private:
  // The pattern of the pattern mode, loaded once per file name.
  QString FPatternFile;
  std::shared_ptr<const TBitmap> FPattern, FPatternMask;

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
