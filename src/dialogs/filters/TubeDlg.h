// The tube dialog ("Clearsheet"): a picture with transparency, chosen from the tube folder
// or any file, laid over the current layer inside the selection as a stretched frame, a
// repeated pattern or at one of nine anchors with a scale, at an opacity; turned by
// quarter turns. It edits the values of TubeRecord (commands/TubeCommands.h) and previews
// through the runner; Repeat loads the remembered tube file again.
//
// The same form serves as a panel on the tube page of the batch dialog (SetAsPanel): no
// buttons, no preview, its values in a section of its own, and, while it holds a tube, the
// record carrying that tube registered under the item's name for runs with no window.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "commands/ParamBinder.h"
#include "commands/TubeCommands.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "controls/Events.h"
#include "dialogs/filters/FiltreN.h"
#include "pixel/RectUtils.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolBar;
class QToolButton;
class TFilterImage;
class TSpecialEdit;

// FileName (empty: asks with the open dialog in Folder; FileName then holds the choice)
// read through the load dispatch and split into colours and mask. Nullptr when nothing was
// chosen or the picture is refused: a file that does not load, a picture without alpha
// channel (not 32 bits) or larger than MaxTubePixels. With Error the failure is written
// there and no box is shown (a run with no window); without it the user is told. On the
// user-interface thread, as every use of the load dispatch.
std::shared_ptr<TTubePicture> LoadTubePicture(QString& FileName, const QString& Folder, QString* Error = nullptr);

class TTubeForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TTubeForm(QWidget* Parent = nullptr);
  ~TTubeForm() override;

  QGroupBox *GroupBox1, *GroupBox2;
  QLabel* LblMode;
  QComboBox* CmbMode;
  QLabel* LblOpacite;
  QSlider* TBOpacite;
  QLabel* LblEchelle;
  QSlider* TBEchelle;
  QToolBar* ToolBar;
  QToolButton* TB[9];
  TSpecialEdit* EdiTube;
  QToolButton* BtnParcourir;
  QToolButton* BtnRotation;
  TFilterImage* ImgTube;
  QCheckBox* CBPreview;
  // Not present in the panel (nullptr).
  QPushButton *BApercu, *BOk, *BAnnuler;

  // The quarter turn given to the tube (0, 90, 180, 270) and the anchor of the position mode.
  int Angle = 0;
  TPosition TubePos = TPosition::poCenter;

  // The tube as loaded, before its turn (nullptr when none).
  std::shared_ptr<const TTubePicture> Tube() const { return FTube; }
  bool TubeLoaded() const { return FTube && !FTube->Empty(); }
  bool IsPanel() const { return FPanel; }
  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }

  // Loads a tube (empty FileName: the open dialog in the tube folder). KeepAngle turns it
  // by the remembered angle, else the angle starts again at 0. A file that does not load
  // or is refused leaves the tube as it was. False then.
  bool LoadTube(const QString& FileName, bool KeepAngle);
  // Drops the tube (and its registration as a panel); the angle stays remembered.
  void FreeTube();
  // Enables the controls that need a tube.
  void MajBoutons();

  // The values of the dialog as the record reads them.
  TCommandValues RecordValues() const;
  // The record drawing the loaded tube.
  TCommandRecord CurrentRecord() const;

  void BApercuClick();
  void BOkClick();
  void BtnRotationClick();
  void TBClick(QToolButton* Button);
  void CmbModeChanged();

  // What Repeat runs: the tube file loaded again, then the record with Values (its angle
  // among them) as a new undo step titled Title; nothing when the file no longer loads
  // (the user was told).
  static TNotifyEvent RepeatTube(ICommandHost* Host, const QString& TubeFile, const TCommandValues& Values,
                                 const QString& Title);

  // The panel of the batch dialog: embedded in ParentControl at (X, Y), no buttons nor
  // preview, its values in the section "Auto" followed by its name.
  void SetAsPanel(QWidget* ParentControl, int X, int Y);
  // The panel's stored values (FileName relative to the dialogs settings folder; empty:
  // the dialogs settings file): written, or read without events and the tube reloaded.
  void SaveToIni(const QString& FileName);
  void LoadFromIni(const QString& FileName);
  // Draws the tube with the panel's values over the whole of Bitmap (and its mask): the
  // batch's tube step. False when no tube is loaded or there was nothing to do.
  bool DoAsPanel(TBitmap* Bitmap, TBitmap* Mask, const TCommandContext& Context = {}) const;

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TLivePreview FLive;
  TParamBinder FBinder{TubeRecord};
  std::shared_ptr<const TTubePicture> FTube;
  bool FPanel = false;

  void TubeChanged();
  void DrawThumbnail();
  void ScaleLabel();
  // A setting changed: previews when the direct preview is on (not while setting up).
  void SettingChanged();
  QString MenuTitleText() const;
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the tube dialog.
const std::vector<TCommandDialog>& TubeDialogs();
