/*
 * Runs the texture dialog: the constructor makes the slot, three bars and the buttons, binds the
 * bars to the record's values and then connects everything. At each showing InitDialog brings the
 * picture back and starts the first pass. Preview and OK both join the slot's current picture with
 * the binder's values, and OK also leaves a handler that can repeat the command from the texture
 * file without the dialog.
 */
#include "dialogs/filters/TextureDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "commands/CommandRunner.h"
#include "controls/DesignedText.h"
#include "controls/Folders.h"
#include "controls/SpecialEdit.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

TTextureForm::TTextureForm(QWidget* Parent) : TPictureSlotForm(TextureRecord, Parent) {
  setObjectName(QStringLiteral("TextureForm"));
  setWindowTitle(MenuTitleText());
  setFixedSize(Rescale(458), Rescale(362));
  const auto Place = [this](QWidget* W, int X, int Y, int Width, int Height) {
    W->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
  };

  MakeSlot("EdiTexture", "BtnParcourir", EdiTexture, BtnParcourir);
  // The label stands at Y and its slider 18 lower with a height of 28, so a bar fills 46 of the 66
  // units between the starts 24, 90 and 156.
  const auto Bar = [&](const char* LabelName, const char* Name, int Y, QLabel*& Label) {
    Label = new QLabel(GroupParams);
    Label->setObjectName(QLatin1String(LabelName));
    Place(Label, 12, Y, 200, 17);
    auto* T = new QSlider(Qt::Horizontal, GroupParams);
    T->setObjectName(QLatin1String(Name));
    Place(T, 6, Y + 18, 210, 28);
    T->setTickPosition(QSlider::TicksBelow);
    return T;
  };
  TBOpacite = Bar("LblOpacite", "TBOpacite", 24, LblOpacite);
  TBEchelle = Bar("LblEchelle", "TBEchelle", 90, LblEchelle);
  TBRelief = Bar("LblRelief", "TBRelief", 156, LblRelief);
  MakeButtons();

  // The relief's label is named after the relief menu.
  ReliefFmt = MenuTitle("MenuRelief", TxtRelief) + QStringLiteral(" : %d%%");
  FBinder.Bind("Strength", TBOpacite, LblOpacite);
  FBinder.Bind("Scale", TBEchelle, LblEchelle);
  // Bound without a label, because its text follows ReliefFmt and not the parameter's caption;
  // ReliefLabel writes it.
  FBinder.Bind("Relief", TBRelief);
  // Comes before the valueChanged connections, so the starting values don't mark the dialog as
  // changed.
  FBinder.Reset();
  // The values are stored through the record, under its keys; the texture file, its
  // inversion and turn as before.
  StoredValues = &FBinder;
  const auto ReliefLabel = [this] { LblRelief->setText(FormatBarText(ReliefFmt, TBRelief->value())); };
  // Called once by hand, as the connection that keeps the label up to date is only made next.
  ReliefLabel();
  connect(TBRelief, &QSlider::valueChanged, this, ReliefLabel);
  for (QSlider* T : {TBOpacite, TBEchelle, TBRelief}) {
    // A bar previews on its release (TrackBarKeyUp), not at each step.
    connect(T, &QSlider::valueChanged, this, [this] { FLive.State.Changed = true; });
    PrepareTrackBar(T);
  }

  // Both calls connect widgets that MakeSlot and MakeButtons stored in members, so they must
  // follow them.
  ConnectSlot(BtnParcourir);
  ConnectButtons();

  IniCustomVarCount = 2;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  SlotChanged();
}

// Titled by its menu, as its undo step is.
QString TTextureForm::MenuTitleText() const { return RecordTitle(TextureRecord); }

QString TTextureForm::SlotFolder() const { return Context().Folders ? Context().Folders->TextureDir() : QString(); }

void TTextureForm::UpdateButtons() {
  // The base goes first because it enables OK, and a disabled button can't take the focus.
  TPictureSlotForm::UpdateButtons();
  if (!FSlot.Empty() && isVisible()) BOk->setFocus();
}

void TTextureForm::TrackBarKeyUp(QSlider*) { FLive.IfLive(Updating); }

TCommandRecord TTextureForm::CurrentRecord() const { return TextureRecordWith(FSlot.Shared()); }

void TTextureForm::BApercuClick() {
  if (!CBPreview->isEnabled() || FSlot.Empty()) return;
  RunPreviewPass(Context(), FLive.State, CurrentRecord(), RecordValues());
}

void TTextureForm::BOkClick() {
  if (FSlot.Empty()) return;
  // Kept in locals because the command and its repeat handler must get the same values and title.
  const TCommandValues Values = RecordValues();
  const QString Title = MenuTitleText();
  // The path, inversion and angle are read as arguments, before FinishOk frees the slot.
  FinishOk(CurrentRecord(), Values, Title, RepeatTexture(Host(), EdiTexture->Text(), FSlot.EstNegatif, FSlot.Angle, Values, Title));
}

TNotifyEvent TTextureForm::RepeatTexture(ICommandHost* Host, const QString& TextureFile, bool Negative, int Angle,
                                         const TCommandValues& Values, const QString& Title) {
  // Captures copies, so the handler doesn't depend on the dialog; Host is copied as a pointer and
  // must outlive it.
  return [=](QObject* Sender) {
    // Outside input: a texture that no longer loads is reported and leaves the image
    // alone, without an empty undo step.
    auto Texture = LoadPreparedPicture(TextureFile, Negative, Angle);
    if (!Texture) return;
    const TCommandRecord Record = TextureRecordWith(Texture);
    // The new handler is only built here, not called, so each Repeat can be followed by another
    // with the same settings.
    TCommandRunner(Host).Run(Record, Values, Sender, Title,
                             RepeatTexture(Host, TextureFile, Negative, Angle, Values, Title));
  };
}

void TTextureForm::InitDialog() {
  // Must precede EndInit, which clears the FlagExplorer that this call reads and starts the first
  // pass.
  LoadStoredSlot();
  EndInit();
}

const std::vector<TCommandDialog>& TextureDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TTextureForm>(TextureRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}
