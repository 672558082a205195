/*
 * Blends the current undo step's picture with the state before it, by an opacity read from a
 * slider. Slider moves only set Changed; TrackBarKeyUp then applies the value through BApercuClick
 * and ApplyFade, which sets Preview. OK stores the opacity on the current step, while another way
 * of closing reaches hideEvent, which takes the preview back. Nouveau tells hideEvent whether to
 * cancel a new step or bring back an accepted fade, so the opener sets it each time.
 */
#include "dialogs/filters/Att.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "dialogs/filters/FiltreN.h"
#include "document/Undo.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

TAttenuerForm::TAttenuerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("AttenuerForm"));
  setWindowTitle(TxtFade.Designed());
  SetTextId(this, TxtFade.Id);
  setFixedSize(Rescale(298), Rescale(121));
  LblN = new QLabel(this);
  LblN->setObjectName(QStringLiteral("LblN"));
  LblN->move(Rescale(16), Rescale(14));
  TBN = new QSlider(Qt::Horizontal, this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(10), Rescale(30), Rescale(278), Rescale(28));
  TBN->setRange(0, 100);
  TBN->setPageStep(5);
  TBN->setTickInterval(5);
  TBN->setTickPosition(QSlider::TicksBelow);
  TBN->setValue(20);
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(80), Rescale(75), Rescale(25));
    return B;
  };
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 128), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 208), TxtCancel);
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  PrepareTrackBar(TBN);
  // The start value was set before the signal was connected, so the read-out needs this first
  // call.
  TBNChange();
  OkButton = BOk;
  CancelButton = BAnnuler;
  IniOptions = TIniOption::ioPosition;
  DialogMode = TMainDialogMode::dmDialog;
}

void TAttenuerForm::TBNChange() {
  LblN->setText(FormatBarText(TxtOpacityFormat, TBN->value()));
  LblN->adjustSize();
  Changed = true;
}

void TAttenuerForm::TrackBarKeyUp(QSlider*) {
  if (Changed) BApercuClick();
}

void TAttenuerForm::showEvent(QShowEvent* Event) {
  // A spontaneous show comes from the window system, for instance after minimising. Clearing
  // Preview then would make a later cancel forget that the picture is blended.
  if (!Event->spontaneous()) {
    setWindowTitle(MenuTitle("MenuAttenuer", TxtFade));
    Preview = false;
  }
  TMainDialogForm::showEvent(Event);
}

// Restoring first makes each opacity start from the command's full result; otherwise successive
// previews would blend an already blended picture.
void TAttenuerForm::ApplyFade(int Opacity) {
  ICommandHost* Host = this->Host();
  TDocument* Doc = this->Doc();
  if (!Doc || !Host) return;
  TUndoList* L = &Doc->UndoList();
  TActionGuard Busy(Host);
  // The fade step holds the command's result; the step before it the state before.
  if (auto* Fade = dynamic_cast<TUndoBmpItem*>(L->CurrentUndo())) Fade->Restore();
  // The argument is the share of the earlier state: opacity 30 passes 70, and opacity 100 passes
  // 0, which leaves the command's result.
  if (auto* Faded = dynamic_cast<TUndoBmpItem*>(L->PrevUndo())) Faded->AlphaBlend(100 - Opacity);
  Host->RefreshBitmap();
}

void TAttenuerForm::BApercuClick() {
  ApplyFade(TBN->value());
  Changed = false;
  Preview = true;
}

void TAttenuerForm::BOkClick() {
  CloseOk();
  ICommandHost* Host = this->Host();
  if (!Host) return;
  // The stored amount is what the slider shows on reopening and what hideEvent applies again after
  // a cancelled edit.
  if (TDocument* Doc = this->Doc())
    if (TUndoItem* Step = Doc->UndoList().CurrentUndo()) Step->SetFadeAmount(TBN->value());
  Host->SetFlagUndoAttenuer();
  Host->LayerChanged();
  Host->MajMenus();
}

void TAttenuerForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (Event->spontaneous() || DialogOk) return;
  ICommandHost* Host = this->Host();
  if (!Host) return;
  if (Nouveau) {
    Host->AnnulerFiltre(Preview);
  } else if (Preview) {
    // The accepted fade comes back.
    const TDocument* Doc = this->Doc();
    const TUndoItem* Step = Doc ? Doc->UndoList().CurrentUndo() : nullptr;
    // A fade accepted at 60 and previewed at 25 is restored, then blended at 60 again.
    if (Step) ApplyFade(Step->FadeAmount());
  }
}

const std::vector<TCommandDialog>& FadeDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog D = DialogRow<TAttenuerForm>("MenuAttenuer");
    D.Kind = TModifInfo::miAttenuer;
    D.Continues = true;
    D.Title = TxtFade.French;
    D.TitleId = TxtFade.Id;
    D.Open = [](const TDialogContext& Context) -> QWidget* {
      TAttenuerForm* Form = OpenForm(CommandDialogForm<TAttenuerForm>(), Context);
      // The current fade step edited again starts from its amount.
      const TUndoList* L = Context.Document ? &Context.Document->UndoList() : nullptr;
      const TUndoItem* Current = L ? L->CurrentUndo() : nullptr;
      // A missing step counts as new too, which keeps the next line from reading the amount of a
      // null step.
      Form->Nouveau = !Current || Current->ModifKind() != int(TModifInfo::miAttenuer);
      Form->TBN->setValue(Form->Nouveau ? 100 : Current->FadeAmount());
      return Form;
    };
    return std::vector<TCommandDialog>{D};
  }();
  return List;
}
