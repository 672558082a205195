// A designed dialog that edits the values of one command record, with a live box and a
// Preview button (the colour range and custom kernel dialogs). Base is TMainDialogForm,
// or TPipetteForm for a dialog that takes the eyedropper's colour. The preview follows the
// dialog's show, init and hide; OK previews a pending change, then runs the record as an
// undo step titled by the dialog, which Repeat runs again with no window.
#pragma once

#include <QPushButton>
#include <QString>

#include "commands/CommandRecord.h"
#include "commands/ParamBinder.h"
#include "dialogs/filters/FiltreN.h"

// The designed controls of Form, at places and sizes scaled for the screen: a label
// sized to its text, a button that is not a default one, and the live box.
QLabel* NewLiveFormLabel(TMainDialogForm* Form, const char* Name, const QString& Text, int X, int Y);
QPushButton* NewLiveFormButton(TMainDialogForm* Form, const char* Name, const QString& Text, int X, int Y, int W);
QCheckBox* NewLiveBox(TMainDialogForm* Form, int X, int Y);


template <class Base>
class TLiveRecordForm : public Base {
 public:
  TLiveRecordForm(const TCommandRecord& Record, QWidget* Parent) : Base(Parent), FRecord(Record), FBinder(Record) {}

  QCheckBox* CBPreview = nullptr;
  QPushButton *BApercu = nullptr, *BOk = nullptr, *BAnnuler = nullptr;

  // The preview pass (also the Preview button's handler), and OK.
  virtual void BApercuClick() = 0;
  virtual void BOkClick() = 0;
  // The values of the record that the dialog holds.
  TCommandValues RecordValues() const { return FBinder.Values(); }
  // The record with the dialog's values as a new undo step on the active image.
  void RepeatFilter() { TFilterNForm::RecordRepeat(this->Host(), FRecord, RecordValues(), MenuTitleText())(this); }

  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }

 protected:
  const TCommandRecord& FRecord;
  TLivePreview FLive;
  // The values of the record as the controls show them.
  TParamBinder FBinder;

  QString MenuTitleText() const { return DialogTitle(FRecord); }
  QLabel* MakeLabel(const char* Name, const QString& Text, int X, int Y) {
    return NewLiveFormLabel(this, Name, Text, X, Y);
  }
  QPushButton* MakeButton(const char* Name, const QString& Text, int X, int Y, int W) {
    return NewLiveFormButton(this, Name, Text, X, Y, W);
  }
  // The live box (CBPreview) at X, Y.
  void MakePreviewBox(int X, int Y) { CBPreview = NewLiveBox(this, X, Y); }
  // The live box and Preview run the preview, OK and Cancel close the dialog.
  void ConnectButtons() {
    FLive.Attach(this, CBPreview, BApercu, [this] { BApercuClick(); });
    this->connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
    this->OkButton = BOk;
    this->CancelButton = BAnnuler;
  }
  // OK once the values are checked: the dialog closes, a pending change is previewed,
  // then the record runs.
  void FinishOk() {
    this->CloseOk();
    if (FLive.State.Changed) BApercuClick();
    TFilterNForm::FinishRecord(this->Host(), FRecord, RecordValues(), this, MenuTitleText());
  }

  void showEvent(QShowEvent* Event) override {
    FLive.Show(Event);
    Base::showEvent(Event);
  }
  void InitDialog() override { FLive.Init(); }
  void hideEvent(QHideEvent* Event) override {
    Base::hideEvent(Event);
    FLive.Hide(Event, this->DialogOk);
  }
};
