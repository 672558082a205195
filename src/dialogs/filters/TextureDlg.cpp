#include "dialogs/filters/TextureDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>

#include "commands/CommandRunner.h"
#include "controls/DesignedText.h"
#include "controls/Folders.h"
#include "controls/IniControl.h"
#include "controls/SpecialEdit.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "platform/Graphics.h"

namespace {

template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

QString TexturesFolder() { return Folders() ? Folders()->TextureDir() : QString(); }

}  // namespace

TTextureForm::TTextureForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("TextureForm"));
  setWindowTitle(MenuTitleText());
  setFixedSize(Rescale(458), Rescale(362));
  const auto Place = [this](QWidget* W, int X, int Y, int Width, int Height) {
    W->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
  };

  GroupMasque = TextId(Named(new QGroupBox(QStringLiteral(" Masque "), this), "GroupMasque"), "GetTrLblMask");
  Place(GroupMasque, 8, 8, 212, 300);
  EdiTexture = Named(new TSpecialEdit(GroupMasque), "EdiTexture");
  EdiTexture->SetMinimizeText(true);
  EdiTexture->SetShowButton(false);
  SetControlTag(EdiTexture, TagFileName);
  Place(EdiTexture, 14, 24, 156, 22);
  BtnParcourir = NewOpenFileButton(GroupMasque, "BtnParcourir");
  Place(BtnParcourir, 174, 24, 23, 22);
  ImgMasque = Named(new TFilterImage(GroupMasque), "ImgMasque");
  Place(ImgMasque, 16, 56, 180, 164);
  BtnNegatif = NewNegativeButton(GroupMasque, "BtnNegatif");
  Place(BtnNegatif, 24, 232, 73, 25);
  BtnRotation = NewRotationButton(GroupMasque, "BtnRotation");
  Place(BtnRotation, 115, 232, 73, 25);

  GroupParams = TextId(Named(new QGroupBox(QStringLiteral(" Paramètres "), this), "GroupParams"), "GetTrLblSettings");
  Place(GroupParams, 228, 8, 222, 300);
  const auto Bar = [&](const char* LabelName, const char* Name, int Y, QLabel*& Label) {
    Label = Named(new QLabel(GroupParams), LabelName);
    Place(Label, 12, Y, 200, 17);
    auto* T = Named(new QSlider(Qt::Horizontal, GroupParams), Name);
    Place(T, 6, Y + 18, 210, 28);
    T->setTickPosition(QSlider::TicksBelow);
    return T;
  };
  TBOpacite = Bar("LblOpacite", "TBOpacite", 24, LblOpacite);
  TBEchelle = Bar("LblEchelle", "TBEchelle", 90, LblEchelle);
  TBRelief = Bar("LblRelief", "TBRelief", 156, LblRelief);

  CBPreview = TextId(Named(new QCheckBox(QStringLiteral("Aperçu direct"), this), "CBPreview"), "GetTrLblDirectPreview");
  Place(CBPreview, 12, 322, 150, 19);
  const auto Button = [&](const char* Name, const QString& Text, int X) {
    auto* B = Named(new QPushButton(Text, this), Name);
    B->setAutoDefault(false);
    Place(B, X, 320, 75, 25);
    return B;
  };
  BApercu = TextId(Button("BApercu", QStringLiteral("Aperçu"), 205), "GetTrBtnPreview");
  BOk = TextId(Button("BOk", QStringLiteral("Ok"), 290), "GetTrBtnOk");
  BAnnuler = TextId(Button("BAnnuler", QStringLiteral("Annuler"), 375), "GetTrBtnCancel");
  BOk->setDefault(true);

  // The relief's label is named after the relief menu.
  ReliefFmt = MenuTitle("MenuRelief", QStringLiteral("Relief")) + QStringLiteral(" : %d%%");
  FBinder.Bind("Strength", TBOpacite, LblOpacite);
  FBinder.Bind("Scale", TBEchelle, LblEchelle);
  FBinder.Bind("Relief", TBRelief);
  FBinder.Reset();
  // The values are stored through the record, under its keys; the texture file, its
  // inversion and turn as before.
  StoredValues = &FBinder;
  const auto ReliefLabel = [this] { LblRelief->setText(FormatBarText(ReliefFmt, TBRelief->value())); };
  ReliefLabel();
  connect(TBRelief, &QSlider::valueChanged, this, ReliefLabel);
  for (QSlider* T : {TBOpacite, TBEchelle, TBRelief}) {
    // A bar previews on its release (TrackBarKeyUp), not at each step.
    connect(T, &QSlider::valueChanged, this, [this] { FLive.State.Changed = true; });
    PrepareTrackBar(T);
  }

  const auto Open = [this] { LoadTexture(QString(), false); };
  connect(BtnParcourir, &QToolButton::clicked, this, Open);
  connect(EdiTexture, &TSpecialEdit::OnClick, this, Open);
  connect(ImgMasque, &TFilterImage::MouseDown, this, Open);
  connect(BtnNegatif, &QToolButton::clicked, this, [this] { BtnNegatifClick(); });
  connect(BtnRotation, &QToolButton::clicked, this, [this] { BtnRotationClick(); });
  FLive.Attach(this, CBPreview, BApercu, [this] { BApercuClick(); });
  connect(CBPreview, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  IniCustomVarCount = 2;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
  TextureChanged();
}

TTextureForm::~TTextureForm() = default;

// Titled by its menu, as its undo step is.
QString TTextureForm::MenuTitleText() const { return RecordTitle(TextureRecord); }

void TTextureForm::ExploreTexture(const QString& FileName) {
  FlagExplorer = true;
  LoadTexture(FileName, false);
}

void TTextureForm::LoadTexture(const QString& FileName, bool ApplyStored) {
  QString Name = FileName;
  if (!FTexture.Load(Name, TexturesFolder(), ApplyStored)) return;
  EdiTexture->SetText(Name);
  UpdateButtons();
  TextureChanged();
}

void TTextureForm::TextureChanged() {
  FTexture.DrawThumbnail(ImgMasque);
  if (isVisible() && !Updating) FLive.Changed();
}

void TTextureForm::UpdateButtons() {
  const bool Has = !FTexture.Empty();
  for (QWidget* W : {static_cast<QWidget*>(BtnNegatif), static_cast<QWidget*>(BtnRotation),
                     static_cast<QWidget*>(BOk), static_cast<QWidget*>(CBPreview)})
    W->setEnabled(Has);
  BApercu->setEnabled(Has && !CBPreview->isChecked());
  if (Has && isVisible()) BOk->setFocus();
}

void TTextureForm::BtnNegatifClick() {
  FTexture.Negate();
  TextureChanged();
}

void TTextureForm::BtnRotationClick() {
  FTexture.Rotate();
  TextureChanged();
}

void TTextureForm::TrackBarKeyUp(QSlider*) { FLive.IfLive(Updating); }

TCommandValues TTextureForm::RecordValues() const { return FBinder.Values(); }

TCommandRecord TTextureForm::CurrentRecord() const { return TextureRecordWith(FTexture.Shared()); }

void TTextureForm::BApercuClick() {
  if (!CBPreview->isEnabled() || FTexture.Empty()) return;
  RunPreviewPass(Context(), FLive.State, CurrentRecord(), RecordValues());
}

void TTextureForm::BOkClick() {
  if (FTexture.Empty()) return;
  const TCommandValues Values = RecordValues();
  const TCommandRecord Record = CurrentRecord();
  if (!CheckedFinalPass(this, FLive.State, [&] { RunPreviewPass(Context(), FLive.State, Record, Values); })) return;
  CloseOk();
  const QString Title = MenuTitleText();
  TCommandRunner().Finish(Record, Values, this, Title,
                          RepeatTexture(EdiTexture->Text(), FTexture.EstNegatif, FTexture.Angle, Values, Title));
  FTexture.Free();
  FTexture.DrawThumbnail(ImgMasque);
}

TNotifyEvent TTextureForm::RepeatTexture(const QString& TextureFile, bool Negative, int Angle,
                                         const TCommandValues& Values, const QString& Title) {
  return [=](QObject* Sender) {
    // Outside input: a texture that no longer loads is reported and leaves the image
    // alone, without an empty undo step.
    auto Texture = LoadPreparedPicture(TextureFile, Negative, Angle);
    if (!Texture) return;
    const TCommandRecord Record = TextureRecordWith(Texture);
    TCommandRunner().Run(Record, Values, Sender, Title, RepeatTexture(TextureFile, Negative, Angle, Values, Title));
  };
}

void TTextureForm::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  TMainDialogForm::showEvent(Event);
}

void TTextureForm::InitDialog() {
  if (!FlagExplorer && !EdiTexture->Text().isEmpty()) LoadTexture(EdiTexture->Text(), true);
  FlagExplorer = false;
  FLive.Init();
  UpdateButtons();
  if (!BOk->isEnabled()) BAnnuler->setFocus();
}

void TTextureForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (FLive.Hide(Event, DialogOk)) {
    FTexture.Free();
    FTexture.DrawThumbnail(ImgMasque);
  }
}

void TTextureForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (FlagExplorer && Control == EdiTexture) Accept = false;
}

QString TTextureForm::GetIniCustomVar(int Index) { return FlagExplorer ? QString() : FTexture.CustomVar(Index); }

void TTextureForm::SetIniCustomVar(int Index, const QString& Value) {
  if (!FlagExplorer) FTexture.SetCustomVar(Index, Value);
}

const std::vector<TCommandDialog>& TextureDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TTextureForm>(TextureRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}
