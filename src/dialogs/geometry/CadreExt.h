// The outer frame dialog: the canvas grows by a frame of a chosen width all around the
// picture, in a colour or a tiled pattern file, and the layers above move with the
// picture. OK runs the outer frame command (commands/OuterGeometryCommands.h) and makes
// it what Edit > Repeat runs again. The outer shadow dialog (OmbrExt.h) shares the road.
#pragma once

#include <functional>
#include <vector>

#include "commands/CommandRecord.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class TColorEdit;
class TSpecialEdit;
class TSpinEdit2;

class TCadreExtForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TCadreExtForm(QWidget* Parent = nullptr);

  QLabel* Label1;
  TSpinEdit2* SELargeur;
  QLabel* Label2;
  TColorEdit* ColorEdit;
  QCheckBox* CBMotif;
  TSpecialEdit* EdiMotif;
  QToolButton* SBMotif;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The command's values as the controls show them.
  TCommandValues Values() const;
  // The pattern file the work tiles, empty when the pattern is not used.
  QString PatternFile() const;

  void ChangerCouleur(TColor Couleur) override;
  void CBMotifClick();
  void SBMotifClick();
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void InitDialog() override;

 private:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder;

  void UpdatePatternControls();
};

// The dialog once CreateFormOnce(CadreExtForm()) made it, else nullptr.
TCadreExtForm*& CadreExtForm();

// The road the outer frame and outer shadow share, also what Repeat runs: the pattern
// file (when not empty) loaded and tiled over the new canvas -- one that cannot be read
// leaves the new area in the colour --, the record run with Values, and the work made
// what Edit > Repeat runs again. Repeat first checks again that the active image allows
// the command (OuterDecorationAllowed) and does nothing otherwise. False when nothing
// was done.
bool RunOuterDecoration(ICommandHost* Host, IChrome* Frame, const TCommandRecord& Record, const TCommandValues& Values,
                        const QString& PatternFile, QObject* Sender, const QString& Title);

// The pattern box of these dialogs: checking it with no file asks for one in the
// patterns folder (unchecked again when none is chosen); the name and its button are
// enabled only while the box is enabled and checked. PatternBoxInit unchecks a box whose
// stored file is missing or no longer exists.
void PatternBoxClick(QCheckBox* Box, TSpecialEdit* Name, QToolButton* Button, QWidget* Parent);
void PatternBoxChoose(TSpecialEdit* Name, QWidget* Parent);
void PatternBoxInit(QCheckBox* Box, TSpecialEdit* Name, QToolButton* Button);
void PatternBoxEnable(QCheckBox* Box, TSpecialEdit* Name, QToolButton* Button);
// The pattern box of Form at X, Y, BoxWidth wide, and under it the name NameWidth wide with
// its open button (CBMotif, EdiMotif, SBMotif): the box runs Click, the name and the
// button Choose. With KeepExisting a stored name comes back only while its file exists.
void MakePatternBox(QWidget* Form, int X, int Y, int BoxWidth, int NameWidth, bool KeepExisting, QCheckBox*& Box,
                    TSpecialEdit*& Name, QToolButton*& Button, const std::function<void()>& Click,
                    const std::function<void()>& Choose);

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the outer frame, on the whole image, made on OK.
const std::vector<TCommandDialog>& OuterFrameDialogs();
