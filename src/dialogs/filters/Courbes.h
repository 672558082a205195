// The curves dialog: the tone values of the current layer mapped through four curves, a
// master curve that acts on the three colour channels and one curve each for red, green
// and blue, edited with the path editor over a 256 x 256 plot (x the input level, y the
// output level from the bottom). Curves are Bezier or straight segments, 2 to 7 vertices
// kept at least 12 pixels apart in x. The dialog samples them into the tables of
// CurvesRecord and previews through the runner; OK applies them inside the selection and
// registers Repeat with those tables. The curves live as long as the dialog, and can be
// saved to and opened from a curve file (".gwc"); the file last opened or saved is opened
// again when the dialog shows.
#pragma once

#include <QString>
#include <vector>

#include "commands/CurvesCommands.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/FiltreN.h"
#include "view/PathControl.h"

class QCheckBox;
class QPushButton;
class QToolButton;
class TMyImage;
class TSimplePanel;

class TCourbesForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TCourbesForm(QWidget* Parent = nullptr);
  ~TCourbesForm() override;

  TSimplePanel* PnlImage;
  TMyImage* ImgDraw;
  TPathControl* Path;
  TFilterComboBox* CmbCouche;
  QToolButton *SBMove, *SBAdd, *SBDel, *SBBezier, *SBLine, *SBReset, *SBOpen, *SBSave;
  QPushButton* BReset;
  QCheckBox* CBRealTime;
  QPushButton *BApercu, *BOk, *BAnnuler;

  // The four curves, their flags and the Bezier mode the dialog holds.
  const TCurveSet& Curves() const { return FCurves; }
  int ActiveCouche() const { return FActive; }
  QString FichierCourbes() const { return FFichierCourbes; }
  bool FlagChanged() const { return FFlagChanged; }
  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }
  // The values of CurvesRecord for the curves held (the curves not marked changed give
  // the identity).
  TCommandValues RecordValues() const;

  void BApercuClick();
  void BOkClick();
  // The active curve back to the default (only when it is marked changed).
  void SBResetClick();
  // Every curve back to the default, the image to the snapshot, the file forgotten.
  void BResetClick();
  void CmbCoucheChange();
  // The curve file: each replaces the curves (or writes them) and remembers the file; a
  // file that cannot be read or written leaves the curves, the file name and the caption
  // as they were and tells the user, naming the file. False then.
  bool OpenCurvesFile(const QString& FileName);
  bool SaveCurvesFile(const QString& FileName);
  // The file dialogs of the Open and Save buttons, then the above.
  void SBOpenClick();
  void SBSaveClick();

 protected:
  void InitDialog() override;
  QString GetIniCustomVar(int Index) override;
  void SetIniCustomVar(int Index, const QString& Value) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TLivePreview FLive;
  TCurveSet FCurves = TCurveSet::Defaults();
  int FActive = 0;
  QString FFichierCourbes;
  bool FFlagChanged = false;
  // The path's own notifications are ignored (a Bezier mode set by the dialog itself).
  bool FQuiet = false;

  void PathUpdating(TSelOption Option);
  void PathChangeInfo(TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept);
  void SBClick(QToolButton* Button);
  void LoadCurveIntoPath(const TCurveList& List);
  void RedrawCurves();
  void UpdateButtons();
  void UpdateCaption();
  void SetBezierModeQuiet(bool Value);
  void TakeCurves(const TCurveSet& Set);
  QString MenuTitleText() const;
  QString FileDescription() const;
  QString CurvesFolder() const;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the curves dialog.
const std::vector<TCommandDialog>& CurvesDialogs();
