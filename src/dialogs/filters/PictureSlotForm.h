// What the mask image effect (VC.h) and texture (TextureDlg.h) dialogs share around their
// grey picture slot (PictureSlot.h): the " Masque " box with the file box, its open button,
// the thumbnail and the invert and turn buttons; the " Paramètres " box the dialog fills;
// the live box with the Preview, OK and Cancel buttons under them. The picture is chosen
// by the button, the file box or a click on the thumbnail, or handed over by the image
// explorer for the next showing (without the remembered inversion and turns, and in place
// of the stored file); it comes back from the stored file name at each showing, is dropped
// when the dialog closes, and its inversion and turns are stored with the dialog's values.
// Base is TMainDialogForm, or TPipetteForm for a dialog that takes the eyedropper's colour.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <QToolButton>

#include "commands/CommandRecord.h"
#include "commands/ParamBinder.h"
#include "controls/DlgMain.h"
#include "controls/SpecialEdit.h"
#include "dialogs/filters/FiltreN.h"
#include "dialogs/filters/PictureSlot.h"
#include "platform/Types.h"

class QGroupBox;
class QHideEvent;
class QShowEvent;

// The controls of a slot dialog, made on Form at its designed places: the slot's box with
// the file box and its open button named EditName and OpenName, the box of parameters,
// then the live box and the buttons.
struct TPictureSlotControls {
  QGroupBox *Group, *Params;
  TSpecialEdit* Edit;
  QToolButton* Open;
  TFilterImage* Image;
  QToolButton *Negative, *Rotation;
};
TPictureSlotControls MakePictureSlotControls(TMainDialogForm* Form, const char* EditName, const char* OpenName);
struct TLiveButtons {
  QCheckBox* Preview;
  QPushButton *Apercu, *Ok, *Cancel;
};
TLiveButtons MakeLiveButtons(TMainDialogForm* Form);
// OK of a slot dialog once its values are checked: the final pass (the user told when it
// fails, the dialog then staying open), then the record run with Values as a new undo
// step titled Title that Repeat runs again. False when the dialog stays open.
bool FinishSlotRecord(TMainDialogForm* Form, TPreviewState& State, const TCommandRecord& Record,
                      const TCommandValues& Values, const QString& Title, const TNotifyEvent& Repeat);

template <class Base>
class TPictureSlotForm : public Base {
 public:
  QGroupBox *GroupMasque = nullptr, *GroupParams = nullptr;
  TFilterImage* ImgMasque = nullptr;
  QToolButton *BtnNegatif = nullptr, *BtnRotation = nullptr;
  QCheckBox* CBPreview = nullptr;
  QPushButton *BApercu = nullptr, *BOk = nullptr, *BAnnuler = nullptr;

  // The preview pass (also the Preview button's handler), and OK.
  virtual void BApercuClick() = 0;
  virtual void BOkClick() = 0;
  void BtnNegatifClick() {
    FSlot.Negate();
    SlotChanged();
  }
  void BtnRotationClick() {
    FSlot.Rotate();
    SlotChanged();
  }
  // The values of the record the dialog holds.
  TCommandValues RecordValues() const { return FBinder.Values(); }

  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }

 protected:
  TPictureSlotForm(const TCommandRecord& Record, QWidget* Parent) : Base(Parent), FBinder(Record) {}

  TLivePreview FLive;
  // The values of the record as the controls show them.
  TParamBinder FBinder;
  TPictureSlot FSlot;
  // The picture came from the image explorer for this showing.
  bool FlagExplorer = false;

  // The folder the open dialog starts in.
  virtual QString SlotFolder() const = 0;
  // The picture was dropped as the dialog closed.
  virtual void SlotFreed() {}

  // The slot's box and the parameters' box; the file box and its open button are returned
  // in Edit and Open.
  void MakeSlot(const char* EditName, const char* OpenName, TSpecialEdit*& Edit, QToolButton*& Open) {
    const TPictureSlotControls C = MakePictureSlotControls(this, EditName, OpenName);
    GroupMasque = C.Group;
    GroupParams = C.Params;
    Edit = FEdit = C.Edit;
    Open = C.Open;
    ImgMasque = C.Image;
    BtnNegatif = C.Negative;
    BtnRotation = C.Rotation;
  }
  // The live box and the buttons, below the boxes.
  void MakeButtons() {
    const TLiveButtons B = MakeLiveButtons(this);
    CBPreview = B.Preview;
    BApercu = B.Apercu;
    BOk = B.Ok;
    BAnnuler = B.Cancel;
  }
  // The slot's controls choose, invert and turn the picture.
  void ConnectSlot(QToolButton* Open) {
    const auto Choose = [this] { LoadSlot(QString(), false); };
    this->connect(Open, &QToolButton::clicked, this, Choose);
    this->connect(FEdit, &TSpecialEdit::OnClick, this, Choose);
    this->connect(ImgMasque, &TFilterImage::MouseDown, this, Choose);
    this->connect(BtnNegatif, &QToolButton::clicked, this, [this] { BtnNegatifClick(); });
    this->connect(BtnRotation, &QToolButton::clicked, this, [this] { BtnRotationClick(); });
  }
  // The live box and the buttons run the preview and OK.
  void ConnectButtons() {
    FLive.Attach(this, CBPreview, BApercu, [this] { BApercuClick(); });
    this->connect(CBPreview, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
    this->connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  }

  void ExploreSlot(const QString& FileName) {
    FlagExplorer = true;
    LoadSlot(FileName, false);
  }
  void LoadSlot(const QString& FileName, bool ApplyStored) {
    QString Name = FileName;
    if (!FSlot.Load(Name, SlotFolder(), ApplyStored)) return;
    FEdit->SetText(Name);
    UpdateButtons();
    SlotChanged();
  }
  void SlotChanged() {
    FSlot.DrawThumbnail(ImgMasque);
    // While hidden (the explorer's hand-over) or loading the stored values, the first
    // pass comes from InitDialog.
    if (this->isVisible() && !this->Updating) FLive.Changed();
  }
  // The buttons need a picture; Preview serves while the box is unchecked.
  virtual void UpdateButtons() {
    const bool Has = !FSlot.Empty();
    for (QWidget* W : {static_cast<QWidget*>(BtnNegatif), static_cast<QWidget*>(BtnRotation),
                       static_cast<QWidget*>(BOk), static_cast<QWidget*>(CBPreview)})
      W->setEnabled(Has);
    BApercu->setEnabled(Has && !CBPreview->isChecked());
  }
  // InitDialog's start: the stored file comes back unless the explorer handed one.
  void LoadStoredSlot() {
    if (!FlagExplorer && !FEdit->Text().isEmpty()) LoadSlot(FEdit->Text(), true);
  }
  // InitDialog's end: the first pass, and Cancel focused when there is nothing to run.
  void EndInit() {
    FlagExplorer = false;
    FLive.Init();
    UpdateButtons();
    if (!BOk->isEnabled()) BAnnuler->setFocus();
  }
  // OK with the dialog's Record and Values; the picture is dropped afterwards.
  void FinishOk(const TCommandRecord& Record, const TCommandValues& Values, const QString& Title,
                const TNotifyEvent& Repeat) {
    if (!FinishSlotRecord(this, FLive.State, Record, Values, Title, Repeat)) return;
    FSlot.Free();
    FSlot.DrawThumbnail(ImgMasque);
  }

  void showEvent(QShowEvent* Event) override {
    FLive.Show(Event);
    Base::showEvent(Event);
  }
  void hideEvent(QHideEvent* Event) override {
    Base::hideEvent(Event);
    if (FLive.Hide(Event, this->DialogOk)) {
      FSlot.Free();
      FSlot.DrawThumbnail(ImgMasque);
      SlotFreed();
    }
  }
  void AcceptIniControl(QWidget* Control, bool& Accept) override {
    // The explorer's file wins over the stored one for this showing.
    if (FlagExplorer && Control == FEdit) Accept = false;
  }
  QString GetIniCustomVar(int Index) override { return FlagExplorer ? QString() : FSlot.CustomVar(Index); }
  void SetIniCustomVar(int Index, const QString& Value) override {
    if (!FlagExplorer) FSlot.SetCustomVar(Index, Value);
  }

 private:
  TSpecialEdit* FEdit = nullptr;
};
