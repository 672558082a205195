// The base of the effect and tool dialogs: registration with the main window while
// shown, the control values and position remembered per dialog in the dialogs settings
// file, uniform Enter and Esc handling, and track bars that jump to the click and reset
// on a double click. TPipetteForm adds the colour picked in the image.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>

#include "controls/DlgEx.h"
#include "platform/EnumFlags.h"
#include "platform/Types.h"

class QAbstractButton;
class QSlider;
class TDirectionEdit;
class TIniFile;
class TMySlider;
class TRadioGroup;
class TStoredValues;

enum class TMainDialogMode { dmNone, dmModal, dmDialog, dmPipette };

enum class TIniOption : uint8_t {
  ioPosition = 1,         // store and restore the dialog position
  ioValue = 2,            // store and restore control values and custom values
  ioState = 4,            // prefix each value with the control's Visible and Enabled state
  ioVisible = 8,          // only visible controls take part
  ioEnabled = 16,         // only enabled controls take part
  ioNoEvent = 32,         // restore values without change or click notifications
  ioNoTrackBarEvent = 64  // restore track-bar positions without their change notification
};
GW_ENUM_FLAGS(TIniOption)
using TIniOptions = TIniOption;

// Full path of the dialogs settings file; empty: nothing is stored.
extern QString DialogsIniFile;
// Stored values are read and written only when True: the live main settings'
// DialogParams (controls/Preferences.h), kept nowhere else.
bool RememberDialogSettings();
// DialogsIniFile := the main settings file's name without its extension (compared
// without regard to case) followed by "Dialogs.ini", in the same folder; it never names
// the main settings file itself.
void SetDialogsIniName(const QString& MainIniPath);

class TMainDialogForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TMainDialogForm(QWidget* Parent = nullptr);
  ~TMainDialogForm() override;

  bool InheritedOnly = false;
  TMainDialogMode DialogMode = TMainDialogMode::dmNone;
  bool LoadFromIniFile = true;
  TIniOptions IniOptions = TIniOption::ioPosition | TIniOption::ioValue | TIniOption::ioNoEvent;
  bool SaveToIniFile = false;
  bool AutoSaveIni = true;
  QString IniFileName;
  bool UseDefaultKeyPress = false;
  QAbstractButton* OkButton = nullptr;
  QAbstractButton* CancelButton = nullptr;
  QWidget* DefaultControl = nullptr;
  bool DialogOk = false;
  bool Updating = false;
  int IniCustomVarCount = 0;
  // Values stored under their own keys (the binder of a command record's values), or
  // nullptr: every control is stored under its name.
  TStoredValues* StoredValues = nullptr;

  bool IniLoaded() const { return FIniLoaded; }
  bool HasSpinEdit() const { return FHasSpinEdit; }

  int Rescale(int Value) const;
  // Marks the dialog as confirmed and closes it.
  void CloseOk();
  // Shows the dialog modeless and returns once it is hidden.
  void ShowAndWait();
  // True when a spin edit of the dialog has an empty text.
  bool HasEmptySpinEdit() const;
  void PrepareTrackBar(QSlider* TrackBar);
  void SaveIniValues();
  void LoadIniValues();
  void CenterOnMainForm();
  // Moves the dialog to Left, Top, pulled inside the primary screen with a 4-pixel margin.
  void SetPositionOnScreen(int Left, int Top);
  // The settings file this dialog uses (empty when none is set).
  QString IniFilePath() const;
  // Makes the dialog a panel inside Parent at (X, Y), as another dialog embeds it: no
  // dialog mode, no OK or Cancel of its own, nothing loaded or stored by itself (its host
  // does it, in the section "Auto" followed by its name), Parent's colours, any size.
  // The caller removes its buttons and shows it.
  void EmbedAsPanel(QWidget* Parent, int X, int Y);

  // The stored text of a control and its application (the table of control kinds).
  QString GetControlValueText(QWidget* Control) const;
  void SetControlValueText(QWidget* Control, const QString& Text);
  // Whether a control takes part in the stored values.
  bool IsIniControl(QWidget* Control);

 signals:
  void Hidden();

 protected:
  // Called at the end of every show, after stored values were loaded, with Updating set.
  virtual void InitDialog() {}
  // Lets a dialog exclude a control or add one of another kind (memo, tab widget,
  // checkable tool button, ...).
  virtual void AcceptIniControl(QWidget* Control, bool& Accept) {}
  virtual QString GetIniCustomVar(int Index) { return QString(); }
  virtual void SetIniCustomVar(int Index, const QString& Value) {}
  // A typed key before the focused control handles it: 13 Enter, 27 Esc, else the
  // character. Setting Key to 0 consumes it. The base handles Enter and Esc.
  virtual void KeyPress(QChar& Key);
  // A prepared track bar was released (mouse button or key): dialogs preview here.
  virtual void TrackBarKeyUp(QSlider* TrackBar) {}

  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool FHasSpinEdit = false;
  bool FDoFirstShow = true;
  bool FIniLoaded = false;
  bool FFiltering = false;
  int FLastTrackBarPosition = 0;
  // The registration in force before this dialog registered itself.
  QPointer<QWidget> FSavedForm;
  bool FSavedWasPipette = false;

  void FirstShowSetup();
  void StoreSpinDefaults();
  void NormalizeSpinEdits();
  QList<QWidget*> IniControls();
  bool TrackBarEvent(QSlider* TrackBar, QEvent* Event);
};

// A dialog that takes a colour from the image with the eyedropper.
class TPipetteForm : public TMainDialogForm {
  Q_OBJECT
 public:
  using TMainDialogForm::TMainDialogForm;
  virtual void ChangerCouleur(TColor Couleur) = 0;
};

// Sets the index without the group's click notification.
void SetRadioGroupIndex2(TRadioGroup* Group, int Index);
// Repaints the active document's view at once.
void UpdateActiveImage();
// Tick marks only with the system style.
void StyleTrackBar(QSlider* TrackBar);
// The dialog look of a direction edit: discs scaled for the screen, the highlight colour.
void PrepareDirectionEdit(TDirectionEdit* Edit);
// Adds a cursor outlined in the line colour and filled with FillColor, made darker or
// lighter when it would hardly stand out against the window colour. Returns its index.
int AddSliderCursor(TMySlider* Slider, int Position, TColor FillColor);
