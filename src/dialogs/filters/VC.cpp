#include "dialogs/filters/VC.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <cmath>

#include "commands/CommandRunner.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/DialogHost.h"
#include "controls/Folders.h"
#include "controls/IniControl.h"
#include "controls/MyMsgDlg.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "files/Pattern.h"
#include "platform/Graphics.h"

namespace {

template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

TSpecialEdit* FileEdit(QWidget* Parent, const char* Name) {
  auto* E = Named(new TSpecialEdit(Parent), Name);
  E->SetMinimizeText(true);
  E->SetShowButton(false);
  // The stored name comes back only while the file exists.
  SetControlTag(E, TagFileName);
  return E;
}

// The current layer is the image's background.
bool OnBackground() {
  IActiveDocument* A = ActiveDoc();
  const TDocument* D = A ? A->Document() : nullptr;
  return !D || !D->Bitmap() || D->Bitmap() == D->Background();
}

// The layer has an alpha mask, or gets one for the transparency mode (a layer above the
// background): the mode then keeps its opacity and soft mask.
bool AlphaOrLayer() {
  IActiveDocument* A = ActiveDoc();
  const TDocument* D = A ? A->Document() : nullptr;
  return D && (D->HasAlpha() || !OnBackground());
}

QString MasksFolder() { return Folders() ? Folders()->MasqueDir() : QString(); }

}  // namespace

TVCForm::TVCForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("VCForm"));
  setWindowTitle(MenuTitleText());
  setFixedSize(Rescale(458), Rescale(361));
  const auto Place = [this](QWidget* W, int X, int Y, int Width, int Height) {
    W->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
  };

  GroupMasque = TextId(Named(new QGroupBox(QStringLiteral(" Masque "), this), "GroupMasque"), "GetTrLblMask");
  Place(GroupMasque, 8, 8, 212, 300);
  EdiMasque = FileEdit(GroupMasque, "EdiMasque");
  Place(EdiMasque, 14, 24, 156, 22);
  SBMasque = NewOpenFileButton(GroupMasque, "SBMasque");
  Place(SBMasque, 174, 24, 23, 22);
  ImgMasque = Named(new TFilterImage(GroupMasque), "ImgMasque");
  Place(ImgMasque, 16, 56, 180, 164);
  BtnNegatif = NewNegativeButton(GroupMasque, "BtnNegatif");
  Place(BtnNegatif, 24, 232, 73, 25);
  BtnRotation = NewRotationButton(GroupMasque, "BtnRotation");
  Place(BtnRotation, 115, 232, 73, 25);

  GroupParams = TextId(Named(new QGroupBox(QStringLiteral(" Paramètres "), this), "GroupParams"), "GetTrLblSettings");
  Place(GroupParams, 228, 8, 222, 300);
  LblOpacite = TextId(Named(new QLabel(QStringLiteral("Opacité :"), GroupParams), "LblOpacite"), "GetTrLblOpacity");
  Place(LblOpacite, 12, 24, 90, 17);
  SEOpacite = Named(new TSpinEdit2(GroupParams), "SEOpacite");
  SEOpacite->SetMinValue(10);
  SEOpacite->SetMaxValue(100);
  SEOpacite->SetValue(100);
  SEOpacite->setMaxLength(3);
  Place(SEOpacite, 110, 22, 60, 22);
  LblCouleur = TextId(Named(new QLabel(QStringLiteral("Couleur :"), GroupParams), "LblCouleur"), "GetTrLblColor");
  Place(LblCouleur, 12, 54, 90, 17);
  ColorEdit = Named(new TColorEdit(GroupParams), "ColorEdit");
  Place(ColorEdit, 110, 52, 100, 22);
  ColorEdit->SetCustomText(QStringLiteral("Autres couleurs..."));
  if (QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr)
    ColorEdit->SetColorDialog(Main->findChild<QColorDialog*>(QStringLiteral("GlobalColorDialog")));
  ColorEdit->SetColor(clWhite);
  Label1 = TextId(Named(new QLabel(QStringLiteral("Mode :"), GroupParams), "Label1"), "GetTrMnuMode");
  Place(Label1, 12, 84, 90, 17);
  LstFormat = Named(new TSpecialEdit(GroupParams), "LstFormat");
  Place(LstFormat, 110, 82, 100, 22);
  PopMode = Named(new QMenu(this), "PopMode");
  const auto Item = [this](const char* Name, const QString& Text) {
    QAction* A = PopMode->addAction(Text);
    A->setObjectName(QLatin1String(Name));
    return A;
  };
  PopCouleur = Item("PopCouleur", QStringLiteral("Couleur"));
  PopGris = Item("PopGris", QStringLiteral("Niveau de gris"));
  PopFlou = Item("PopFlou", QStringLiteral("Flou gaussien"));
  PopMotif = Item("PopMotif", QStringLiteral("Motif"));
  PopMode->addSeparator();
  PopTransparence = Item("PopTransparence", QStringLiteral("Transparence"));
  LstFormat->SetDropDownMenu(PopMode);
  LstFormat->SetItemIndex(vmColor);
  CBFlou = TextId(Named(new QCheckBox(QStringLiteral("Flou"), GroupParams), "CBFlou"), "GetTrMnuBlur");
  Place(CBFlou, 12, 116, 200, 19);
  CBBichromie = TextId(Named(new QCheckBox(QStringLiteral("Bichromie"), GroupParams), "CBBichromie"), "GetTrMnuDuotone");
  Place(CBBichromie, 12, 140, 200, 19);
  RBAjuster = TextId(Named(new QRadioButton(QStringLiteral("Etirer le masque"), GroupParams), "RBAjuster"), "GetTrLblStretchMask");
  Place(RBAjuster, 12, 170, 200, 19);
  RBRepeter = TextId(Named(new QRadioButton(QStringLiteral("Répéter le masque"), GroupParams), "RBRepeter"), "GetTrLblTileMask");
  Place(RBRepeter, 12, 194, 200, 19);
  RBAjuster->setChecked(true);
  LblMotif = TextId(Named(new QLabel(QStringLiteral("Motif de remplissage :"), GroupParams), "LblMotif"), "GetTrLblFillPattern");
  Place(LblMotif, 12, 226, 200, 17);
  EdiMotif = FileEdit(GroupParams, "EdiMotif");
  Place(EdiMotif, 12, 246, 170, 22);
  SBMotif = NewOpenFileButton(GroupParams, "SBMotif");
  Place(SBMotif, 186, 246, 23, 22);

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

  FBinder.Bind("Opacity", SEOpacite);
  FBinder.Bind("Blur", CBFlou);
  FBinder.Bind("Duotone", CBBichromie);
  FBinder.Bind("Tile", std::vector<QRadioButton*>{RBAjuster, RBRepeter});
  FBinder.Bind("Color", ColorEdit);
  FBinder.Bind(
      "Mode", LstFormat, [this] { return double(LstFormat->ItemIndex() < 0 ? vmColor : LstFormat->ItemIndex()); },
      [this](double V) { LstFormat->SetItemIndex(int(std::lround(V))); });
  FBinder.Always("Mode");
  FBinder.Reset();
  // The values are stored through the record, under its keys; the mask file, its
  // inversion and turn, and the pattern file as before.
  StoredValues = &FBinder;

  OpenPatternDialog = [] { return ::OpenPatternDialog(); };
  const auto OpenMask = [this] { LoadMask(QString(), false); };
  connect(SBMasque, &QToolButton::clicked, this, OpenMask);
  connect(EdiMasque, &TSpecialEdit::OnClick, this, OpenMask);
  connect(ImgMasque, &TFilterImage::MouseDown, this, OpenMask);
  connect(BtnNegatif, &QToolButton::clicked, this, [this] { BtnNegatifClick(); });
  connect(BtnRotation, &QToolButton::clicked, this, [this] { BtnRotationClick(); });
  connect(SBMotif, &QToolButton::clicked, this, [this] { SBMotifClick(); });
  connect(EdiMotif, &TSpecialEdit::OnClick, this, [this] { SBMotifClick(); });
  connect(LstFormat, &TSpecialEdit::OnSelectItem, this, [this](bool Changed) {
    if (Changed) LstFormatChanged();
  });
  connect(SEOpacite, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  for (QCheckBox* B : {CBFlou, CBBichromie}) connect(B, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  connect(RBAjuster, &QRadioButton::toggled, this, [this] { OptionChanged(); });
  FLive.Attach(this, CBPreview, BApercu, [this] { BApercuClick(); });
  connect(CBPreview, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });

  IniCustomVarCount = 2;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
  MaskChanged();
}

TVCForm::~TVCForm() = default;

QString TVCForm::MenuTitleText() const { return DialogTitle(VeilcraftRecord); }

void TVCForm::ExploreMasque(const QString& FileName) {
  FlagExplorer = true;
  LoadMask(FileName, false);
}

void TVCForm::LoadMask(const QString& FileName, bool ApplyStored) {
  QString Name = FileName;
  if (!FMask.Load(Name, MasksFolder(), ApplyStored)) return;
  EdiMasque->SetText(Name);
  UpdateButtons();
  MaskChanged();
}

void TVCForm::MaskChanged() {
  FMask.DrawThumbnail(ImgMasque);
  // While hidden (the explorer's hand-over) or loading the stored values, the first
  // pass comes from InitDialog.
  if (isVisible() && !Updating) FLive.Changed();
}

void TVCForm::UpdateButtons() {
  const bool Has = !FMask.Empty();
  for (QWidget* W : {static_cast<QWidget*>(BtnNegatif), static_cast<QWidget*>(BtnRotation),
                     static_cast<QWidget*>(BOk), static_cast<QWidget*>(CBPreview)})
    W->setEnabled(Has);
  BApercu->setEnabled(Has && !CBPreview->isChecked());
  const int Mode = LstFormat->ItemIndex();
  const bool KeyColour = Mode == vmTransparent && !AlphaOrLayer();
  CBBichromie->setEnabled(!KeyColour);
  SEOpacite->setEnabled(!KeyColour);
  LblOpacite->setEnabled(!KeyColour);
  LblCouleur->setEnabled(Mode == vmColor);
  ColorEdit->setEnabled(Mode == vmColor);
  for (QWidget* W : {static_cast<QWidget*>(LblMotif), static_cast<QWidget*>(EdiMotif),
                     static_cast<QWidget*>(SBMotif)})
    W->setVisible(Mode == vmPattern);
}

void TVCForm::OptionChanged() { FLive.Changed(Updating); }

void TVCForm::LstFormatChanged() {
  if (Updating) return;
  if (LstFormat->ItemIndex() == vmPattern && EdiMotif->Text().isEmpty() && !ChoosePattern()) {
    LstFormat->SetItemIndex(vmColor);
    UpdateButtons();
    return;
  }
  UpdateButtons();
  FLive.Changed();
}

bool TVCForm::ChoosePattern() {
  const QString Name = OpenPatternDialog ? OpenPatternDialog() : QString();
  if (Name.isEmpty()) return false;
  EdiMotif->SetText(Name);
  return true;
}

void TVCForm::SBMotifClick() {
  if (ChoosePattern()) OptionChanged();
}

void TVCForm::BtnNegatifClick() {
  FMask.Negate();
  MaskChanged();
}

void TVCForm::BtnRotationClick() {
  FMask.Rotate();
  MaskChanged();
}

void TVCForm::ChangerCouleur(TColor Couleur) {
  if (ColorEdit->isEnabled()) ColorEdit->SetColor(Couleur);
}

TCommandValues TVCForm::RecordValues() const { return FBinder.Values(); }

std::shared_ptr<const TVeilcraftPictures> TVCForm::Pictures() {
  auto P = std::make_shared<TVeilcraftPictures>();
  P->Mask = FMask.Shared();
  P->Background = OnBackground();
  if (LstFormat->ItemIndex() == vmPattern) {
    const QString File = EdiMotif->Text();
    if (File != FPatternFile) {
      // A pattern that does not load paints nothing; the loader told the user once.
      FPatternFile = File;
      FPattern.reset();
      FPatternMask.reset();
      auto Bmp = std::make_shared<TBitmap>();
      auto Msk = std::make_shared<TBitmap>();
      if (!File.isEmpty() && LoadBitmapWithMask(File, Bmp.get(), Msk.get()) && !Bmp->Empty()) {
        FPattern = Bmp;
        FPatternMask = Msk;
      }
    }
    P->Pattern = FPattern;
    P->PatternMask = FPatternMask;
  }
  return P;
}

TCommandRecord TVCForm::CurrentRecord() { return VeilcraftRecordWith(Pictures()); }

void TVCForm::BApercuClick() {
  if (!CBPreview->isEnabled() || FMask.Empty()) return;
  if (FLive.State.Preview && !FLive.State.Changed) return;
  RunPreviewPass(Context(), FLive.State, CurrentRecord(), RecordValues());
}

void TVCForm::BOkClick() {
  if (FMask.Empty()) return;
  if (SEOpacite->IsEmptyText()) {
    ShowMsgDlg(QStringLiteral("Renseignez tous les champs avant de continuer !"), mtWarning, mbOK, QString());
    return;
  }
  const TCommandValues Values = RecordValues();
  const TCommandRecord Record = CurrentRecord();
  if (!CheckedFinalPass(this, FLive.State, [&] { RunPreviewPass(Context(), FLive.State, Record, Values); })) return;
  CloseOk();
  const QString Title = MenuTitleText();
  TCommandRunner().Finish(Record, Values, this, Title,
                          RepeatMask(EdiMasque->Text(), FMask.EstNegatif, FMask.Angle, EdiMotif->Text(), Values, Title));
  FMask.Free();
  FMask.DrawThumbnail(ImgMasque);
}

TNotifyEvent TVCForm::RepeatMask(const QString& MaskFile, bool Negative, int Angle, const QString& PatternFile,
                                 const TCommandValues& Values, const QString& Title) {
  return [=](QObject* Sender) {
    // The mask is outside input: when it no longer loads the user is told and the image
    // is left alone, without an empty undo step.
    auto P = std::make_shared<TVeilcraftPictures>();
    P->Mask = LoadPreparedPicture(MaskFile, Negative, Angle);
    if (!P->Mask) return;
    if (Values.GetInt("Mode") == vmPattern && !PatternFile.isEmpty()) {
      auto Bmp = std::make_shared<TBitmap>();
      auto Msk = std::make_shared<TBitmap>();
      if (LoadBitmapWithMask(PatternFile, Bmp.get(), Msk.get()) && !Bmp->Empty()) {
        P->Pattern = Bmp;
        P->PatternMask = Msk;
      }
    }
    P->Background = OnBackground();
    const TCommandRecord Record = VeilcraftRecordWith(P);
    TCommandRunner().Run(Record, Values, Sender, Title, RepeatMask(MaskFile, Negative, Angle, PatternFile, Values, Title));
  };
}

void TVCForm::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  if (!Event->spontaneous()) {
    // A background under other layers has no transparency of its own.
    const IActiveDocument* D = ActiveDoc();
    const TMyImageLayered* Image = D ? D->Image() : nullptr;
    PopTransparence->setEnabled(!OnBackground() || !Image || Image->Layers()->Count() <= 1);
  }
  TPipetteForm::showEvent(Event);
}

void TVCForm::InitDialog() {
  if (!FlagExplorer && !EdiMasque->Text().isEmpty()) LoadMask(EdiMasque->Text(), true);
  if (EdiMotif->Text().isEmpty() && LstFormat->ItemIndex() == vmPattern) LstFormat->SetItemIndex(vmColor);
  if (LstFormat->ItemIndex() == vmTransparent && !PopTransparence->isEnabled()) LstFormat->SetItemIndex(vmColor);
  FlagExplorer = false;
  FPatternFile.clear();
  FLive.Init();
  UpdateButtons();
  if (!BOk->isEnabled()) BAnnuler->setFocus();
}

void TVCForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (FLive.Hide(Event, DialogOk)) {
    FMask.Free();
    FMask.DrawThumbnail(ImgMasque);
    FPatternFile.clear();
    FPattern.reset();
    FPatternMask.reset();
  }
}

void TVCForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The explorer's file wins over the stored one for this showing.
  if (FlagExplorer && Control == EdiMasque) Accept = false;
}

QString TVCForm::GetIniCustomVar(int Index) { return FlagExplorer ? QString() : FMask.CustomVar(Index); }

void TVCForm::SetIniCustomVar(int Index, const QString& Value) {
  if (!FlagExplorer) FMask.SetCustomVar(Index, Value);
}

const std::vector<TCommandDialog>& VeilcraftDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TVCForm>(VeilcraftRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}
