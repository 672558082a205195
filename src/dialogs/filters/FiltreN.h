// The base of the generic filter and adjustment dialogs. It owns the protocol they all
// share: a preview pass on the live layer that first puts back the undo snapshot, the
// live-preview box, OK (which keeps the result only inside the selection shape and
// registers the dialog for Repeat), Cancel, Reset, and the builders with which a dialog
// lays out its parameter controls top to bottom at run time.
//
// A dialog of a command record (UseRecord) lays out its controls and binds them to the
// record's values by name (the builders that take a value's name do both); the runner
// runs the record's routine, and an adjustment's effect and Reset come from the record's
// defaults. A dialog of only bars and boxes is built from its record (TRecordFilterForm).
// A dialog without a record says whether its parameters change the image (HasEffect), how
// to reset them (ResetParams) and which pixel routines to run (ApplyFilter). A dialog
// works on the document it was handed when it opened and runs through the host handed
// with it (TDialogFormEx::Context, controls/DlgEx.h).
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "commands/CommandRecord.h"
#include "commands/ParamBinder.h"
#include "controls/DlgMain.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "platform/Types.h"

class QCheckBox;
class QHideEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QRadioButton;
class QSlider;
class QToolButton;
class TBitmap;
class TColorEdit;
class TDirectionEdit;
class TFloatSpinEdit;
class TMyBevel;
class TRadioGroup;
class TSimplePanel;
class TSpinEdit2;

// The cleaned caption of the main window's menu item named MenuName (its object name),
// or Default when there is no main window or no such item (a designed text: its text).
QString MenuTitle(const char* MenuName, const QString& Default);
QString MenuTitle(const char* MenuName, const TDesignedText& Default);
// A read-out's designed format filled with Value, in the pack's words (see FormatBarText).
QString FormatBarText(const TDesignedText& Format, double Value);
// A read-out's designed format as a bar's format.
inline TCaption BarCaption(const TDesignedText& Format) { return TCaption(Format.Id, Format.French); }

// A picture control: its bitmap drawn at the top-left corner; a press reports its point.
class TFilterImage : public QWidget {
  Q_OBJECT
 public:
  explicit TFilterImage(QWidget* Parent = nullptr);
  ~TFilterImage() override;
  TBitmap* Picture() const { return FPicture.get(); }

 signals:
  void MouseDown(int X, int Y);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  std::unique_ptr<TBitmap> FPicture;
};

// Fills the picture with the horizontal hue strip framed in the button-shadow colour.
void DrawHueStrip(TFilterImage* Image);
// The hue (0..359) under a click at X on a strip Width pixels wide.
int HueAtStrip(int X, int Width);

// One pass of the designed dialogs that preview on the image: nothing when the image
// already shows these values; else, in the busy state, the snapshot back when a preview
// is shown, Apply, the selection shape with mask kind MaskFlag (none when negative), a
// refresh, and the flags updated. Apply may be empty.
struct TPreviewState {
  bool Preview = false;
  bool Changed = false;
};
// Each works on the document and through the host of the dialog's Context.
void RunPreviewPass(const TDialogContext& Context, TPreviewState& State,
                    const std::function<void(TDocument* Doc)>& Apply, int MaskFlag);
// The same pass of a record with Values, through the command runner: its routine, then
// its selection edge.
void RunPreviewPass(const TDialogContext& Context, TPreviewState& State, const TCommandRecord& Record,
                    const TCommandValues& Values);
// Unchecking a live box: the image shows the snapshot again.
void StopPreview(const TDialogContext& Context, TPreviewState& State);

// The life of a preview in the designed dialogs with a live box. Opening the dialog starts
// from a fresh state; its first pass runs at once when the box is checked (Apercu), the
// preview button serving only while it is not; closing it without OK puts the image back
// as it was. Show and hide events of the window system leave the state alone:
// PreviewOnHide tells whether the hide was the dialog's own.
void PreviewOnShow(TPreviewState& State, const QShowEvent* Event);
void PreviewOnInit(QCheckBox* CBPreview, QPushButton* BApercu, const std::function<void()>& Apercu);
bool PreviewOnHide(const TDialogContext& Context, const TPreviewState& State, const QHideEvent* Event,
                   bool DialogOk);
// The live box clicked: checked, a pending change is previewed at once (Apercu);
// unchecked, the image shows the snapshot again.
void PreviewBoxClick(const TDialogContext& Context, TPreviewState& State, QCheckBox* CBPreview,
                     QPushButton* BApercu, const std::function<void()>& Apercu);

// The live preview of a designed dialog, in one piece: its state, the live box and the
// Preview button it drives, and the pass they run. Attach connects the box and the button
// of the dialog Owner, whose document and host the preview works on; the dialog forwards
// its show, init and hide to Show, Init and Hide. A dialog without a live box attaches
// none (nullptr): only its Preview button runs the pass.
class TLivePreview {
 public:
  TPreviewState State;

  void Attach(TDialogFormEx* Owner, QCheckBox* Box, QPushButton* Button, std::function<void()> Apercu);
  void Show(const QShowEvent* Event) { PreviewOnShow(State, Event); }
  void Init();
  // True when the hide was the dialog's own (the image is back unless DialogOk).
  bool Hide(const QHideEvent* Event, bool DialogOk) {
    return PreviewOnHide(FOwner->Context(), State, Event, DialogOk);
  }
  // Previews at once when the box is checked (and no update is under way).
  void IfLive(bool Updating = false);
  // A parameter changed: marks the change, then as IfLive.
  void Changed(bool Updating = false) {
    State.Changed = true;
    IfLive(Updating);
  }
  // Repeat: the pass runs again on the current image as a new filter undo step.
  void Repeat(const QString& Title);

 private:
  TDialogFormEx* FOwner = nullptr;
  QCheckBox* FBox = nullptr;
  QPushButton* FButton = nullptr;
  std::function<void()> FApercu;
};

// The preview of a designed dialog that tries its values on a thumbnail of the current
// layer inside the dialog rather than on the image: the thumbnail is built when the dialog
// initialises, passed again at each change, and freed when the dialog hides itself. Each
// pass starts from the untouched thumbnail, runs Apply inside the picture, puts back the
// pixels outside a shown selection and shows the layer's transparent parts white. The
// image is never touched.
class TThumbnailPreview {
 public:
  TThumbnailPreview();
  ~TThumbnailPreview();

  // Image shows the thumbnail; Apply runs the dialog's values on a rectangle of a bitmap.
  // Owner is the dialog, whose document's current layer the thumbnail shows.
  void Attach(const TDialogFormEx* Owner, TFilterImage* Image, std::function<void(TBitmap* Bitmap, TRect R)> Apply);
  // The thumbnail of the document's current layer, then a pass.
  void Init();
  // One pass (nothing before Init or without a layer).
  void Update();
  // The dialog's own hide frees the thumbnail; true then.
  bool Hide(const QHideEvent* Event);

  // The untouched thumbnail picture (nullptr without one) and where it lies in the image.
  const TBitmap* Origin() const { return BmpOrigin.get(); }
  TRect Rect() const { return RApercu; }

 private:
  const TDialogFormEx* FOwner = nullptr;
  TFilterImage* FImage = nullptr;
  std::function<void(TBitmap*, TRect)> FApply;
  std::unique_ptr<TBitmap> BmpOrigin;
  // The layer's alpha mask and the selection's shape (white inside), at the picture's size.
  std::unique_ptr<TBitmap> Mask;
  std::unique_ptr<TBitmap> MaskSel;
  TRect RApercu;

  void Clear();
};

// A drop-down list that tells when its list closes.
class TFilterComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void hidePopup() override;

 signals:
  void CloseUp();
};

class TFilterNForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TFilterNForm(QWidget* Parent = nullptr);

  QLabel* LblN;
  QSlider* TBN;
  QCheckBox* CBRealTime;
  QPushButton* BApercu;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The menu item's cleaned caption (see MenuTitle).
  static QString Title(const char* MenuName, const QString& Default) { return MenuTitle(MenuName, Default); }
  static QString Title(const char* MenuName, const TDesignedText& Default) { return MenuTitle(MenuName, Default); }
  void SetMainBar(int Min, int Max, int Frequency, int PgSize, int Pos, const TCaption& BarFormat);
  // The dialog has no main bar afterwards: LblN and TBN are nullptr.
  void DeleteMainBar();
  // Previews at every change: no Preview button, no live box.
  void SetDirectPreview();

  // The preview pass (also the Preview button's handler).
  void BApercuClick();
  void BOkClick();
  // Runs the filter again, as a new undo step, with the parameters the dialog holds.
  void RepeatLastFilter();

  bool IsPreview() const { return Preview; }
  bool IsChanged() const { return Changed; }
  bool IsDirectPreview() const { return DirectPreview; }

  void ChangerCouleur(TColor Couleur) override;

  // The record whose routine the passes run (nullptr: the dialog's own ApplyFilter).
  const TCommandRecord* CommandRecord() const { return FRecord; }
  // The values of the record from the controls bound to them; a first value that no
  // control is bound to comes from the main bar.
  virtual TCommandValues RecordValues() const;
  // The binder of the record's values to the dialog's controls.
  const TParamBinder& Binder() const { return FBinder; }
  TParamBinder& Binder() { return FBinder; }
  // What Repeat runs for a record dialog's OK: a new undo step titled Title, then one pass
  // of Record with Values on the document Host works on then; no window takes part.
  static TNotifyEvent RecordRepeat(ICommandHost* Host, const TCommandRecord& Record, const TCommandValues& Values,
                                   const QString& Title);
  // The OK of a record dialog whose last pass is made: the change completed through Host,
  // with RecordRepeat as Repeat.
  static void FinishRecord(ICommandHost* Host, const TCommandRecord& Record, const TCommandValues& Values,
                           QObject* Sender, const QString& Title);

 protected:
  // The filter is Record: the preview, the final pass and Repeat go through the command
  // runner with the record's routine, undo kind, selection edge and Repeat condition. Call
  // it before building the controls bound to its values (their values with a key are stored
  // under it in the settings, see TParamBinder); a dialog that reshapes the one it
  // comes from calls it again (the bindings of names the new record has stay). An
  // adjustment leaves the picture as it is at its defaults: it has an effect only while a
  // value leaves them, and Reset (and the reset on opening) puts the controls back.
  void UseRecord(const TCommandRecord& Record, bool Adjustment = false);

  bool Changed = false;
  bool ApplySelMask = true;
  bool IsPipetteForm = false;
  TColorEdit* DefaultColorEdit = nullptr;
  bool SetLastFilter = true;
  int LastFilterFlag = 0;
  TModifInfo LastFilterInfo = TModifInfo::miFiltre;
  int FlagSelMask = 1;
  // OK runs the last pass while the dialog is still open and checks it: a pass that fails
  // or raises puts the image back, drops the undo step and tells the user; the dialog
  // closes as after Cancel. Off: the dialog closes first, then the last pass runs.
  bool CheckFinalPass = false;

  // By default: always, and for an adjustment while a value leaves its default.
  virtual bool HasEffect();
  virtual bool CheckParams() { return true; }
  virtual void ApplyFilter() {}
  // By default: nothing, and for an adjustment every bound control back to its default.
  virtual void ResetParams();

  // Builders: each control is placed under the ones built before it, Spacing design
  // pixels lower, at the left margin.
  QLabel* NewLabel(const QString& Caption, int Spacing);
  QCheckBox* NewCheckBox(const QString& Caption, bool Checked, int Spacing);
  QRadioButton* NewRadioBtn(const QString& Caption, bool Checked, int Spacing);
  QSlider* NewBar(int Min, int Max, int Frequency, int PgSize, int Pos, int Spacing);
  QSlider* NewBarCl(int Min, int Max, int Frequency, int PgSize, int Pos, TColor Color1, TColor Color2, int Spacing);
  TColorEdit* NewColorEdit(TColor Color, int Spacing);
  TDirectionEdit* NewDirectionEdit(int Direction, int Spacing);
  TSpinEdit2* NewSpinEdit(int Min, int Max, int Value, int Spacing);
  TFloatSpinEdit* NewFloatSpinEdit(double Min, double Max, double Value, int Spacing);
  TFilterComboBox* NewComboBox(bool Editable, int Spacing);
  TRadioGroup* NewRadioGroup(const QString& Caption, int Spacing);
  // The same builders for a value of the record (see UseRecord), named Name: the control
  // gets the value's range, steps, default, caption or items, and is bound to it. A bar
  // with a Label writes the value's caption there and, like every bar, previews on its
  // release. Nullptr when the record has no such value.
  void SetMainBar(const char* Name);
  QSlider* NewBar(const char* Name, int Spacing, QLabel* Label = nullptr);
  QSlider* NewBarCl(const char* Name, TColor Color1, TColor Color2, int Spacing, QLabel* Label = nullptr);
  QCheckBox* NewCheckBox(const char* Name, int Spacing);
  TSpinEdit2* NewSpinEdit(const char* Name, int Spacing);
  TDirectionEdit* NewDirectionEdit(const char* Name, int Spacing);
  TFilterComboBox* NewComboBox(const char* Name, int Spacing);
  TRadioGroup* NewRadioGroup(const char* Name, int Spacing);
  // One radio button per item of a choice, the first Spacing design pixels under the
  // controls above, the others Between pixels apart.
  std::vector<QRadioButton*> NewRadioButtons(const char* Name, int Spacing, int Between);
  // The builders for the value at Index (values with no name).
  void SetMainBarAt(int Index);
  QSlider* NewBarAt(int Index, int Spacing, QLabel* Label = nullptr);
  QCheckBox* NewCheckBoxAt(int Index, int Spacing);
  TDirectionEdit* NewDirectionEditAt(int Index, int Spacing);
  TRadioGroup* NewRadioGroupAt(int Index, int Spacing);
  // A label named LabelName, LabelSpacing design pixels under the controls above, over a
  // bar of the value Name BarSpacing pixels lower that writes the value's caption there.
  QSlider* NewLabelledBar(const char* Name, QLabel*& Label, const char* LabelName, int LabelSpacing, int BarSpacing);
  // The same with a colour swatch at each end of the bar (4 pixels under its label),
  // the label over the bar's start.
  QSlider* NewLabelledBarCl(const char* Name, QLabel*& Label, const char* LabelName, TColor Color1, TColor Color2,
                            int LabelSpacing);
  TMyBevel* NewSeparator(int Spacing);
  QToolButton* NewColorPickerBtn(TColorEdit* ColorEdit, bool Down);
  QPushButton* NewButton(const QString& Caption);
  QPushButton* NewResetButton();

  // The lowest bottom edge of the controls but Except and the bottom box and buttons.
  int ControlsBottom(const QWidget* Except = nullptr) const;
  // Places the live box and the buttons under the controls and fits the height.
  void ArrangeButtons();
  void PlaceInTabOrder(QWidget* Control);
  void NameControl(QWidget* Control, const QString& Prefix);
  void ParamChanged(bool PreviewNow);
  void ControlChange() { ParamChanged(true); }
  void ComboCloseUp();
  void ResetClick();
  // The main bar's change: its label follows, the pass waits for the release.
  virtual void TBNChange();
  // The rule of every other track bar: Label shows Format filled with the position divided
  // by Divisor (written once now), and a change waits for the release to preview.
  void BindBarLabel(QSlider* Bar, QLabel* Label, const TCaption& Format, double Divisor = 1);
  void CBRealTimeClick();

  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  bool Preview = false;
  bool DirectPreview = false;
  const TCommandRecord* FRecord = nullptr;
  TParamBinder FBinder;
  // What the record's passes keep between them while the dialog shows one snapshot.
  TPassCache FPassCache;
  bool FAdjustment = false;
  int CompOrder = 0;
  TCaption FormatStr = QStringLiteral("%d");
  // The main bar's label shows its position divided by this.
  double FormatScale = 1;
  // A bar built for a value: its label and the preview on release.
  void BindBar(int Index, QSlider* Bar, QLabel* Label);
  int NameCpt = 0;
  // Built controls in tab order, then the buttons inserted before BOk.
  QList<QPointer<QWidget>> FTabControls;
  QList<QWidget*> FExtraButtons;

  // Left < 0: the left margin.
  void Place(QWidget* Control, int Spacing, int Left = -1);
  // The last pass of OK with the dialog still open (see CheckFinalPass): true when it ran
  // or was not needed; false when it failed, the image is back and the step gone.
  bool CheckedFinalPass();
  void UpdateTabChain();
};

// A filter dialog that is only a record and its routine, built from the record: the
// title from the record's menu item, then one control per value, top to bottom, bound to
// it: a number is a bar under a label showing its caption as a bar format ("Niveau : %d";
// a first number is the main bar), a flag a check box, a choice a radio group, a direction
// or an angle a direction picker. A dialog of only a main bar keeps the base's layout.
class TRecordFilterForm : public TFilterNForm {
  Q_OBJECT
 public:
  TRecordFilterForm(const TCommandRecord& Record, const char* ObjectName, QWidget* Parent = nullptr);

  // The bar of the value at Index (nullptr outside the record or for a value of another
  // kind).
  QSlider* Bar(int Index) const;
  // The control of the value named Name.
  QWidget* Control(const char* Name) const { return Binder().Control(Name); }

 private:
  std::vector<QSlider*> FBars;
};
