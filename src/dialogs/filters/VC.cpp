/*
 * Tints, greys, blurs, patterns or makes transparent the current layer through a mask picture,
 * which the base class keeps in FSlot. The controls feed FBinder, while Pictures gathers the mask,
 * the optional pattern and whether the layer is the background, and CurrentRecord wraps these into
 * the command to run. Preview and OK both take that path; Repeat builds the same set again from
 * file names. The pattern is cached under its file name, so the name and the bitmaps must be reset
 * together.
 */
#include "dialogs/filters/VC.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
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
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "files/Pattern.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"
#include "texts/TextStore.h"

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

// The current layer of D is the image's background.
bool OnBackground(const TDocument* D) {
  // With no document or no bitmap the answer is also true, so callers need no null check of their
  // own.
  return !D || !D->Bitmap() || D->Bitmap() == D->Background();
}

// The layer has an alpha mask, or gets one for the transparency mode (a layer above the
// background): the mode then keeps its opacity and soft mask.
bool AlphaOrLayer(const TDocument* D) {
  return D && (D->HasAlpha() || !OnBackground(D));
}

}  // namespace

TVCForm::TVCForm(QWidget* Parent) : TPictureSlotForm(VeilcraftRecord, Parent) {
  setObjectName(QStringLiteral("VCForm"));
  setWindowTitle(MenuTitleText());
  setFixedSize(Rescale(458), Rescale(361));
  const auto Place = [this](QWidget* W, int X, int Y, int Width, int Height) {
    W->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
  };

  MakeSlot("EdiMasque", "SBMasque", EdiMasque, SBMasque);
  LblOpacite = TextId(Named(new QLabel(TxtOpacityLabel.Designed(), GroupParams), "LblOpacite"), TxtOpacityLabel);
  Place(LblOpacite, 12, 24, 90, 17);
  SEOpacite = Named(new TSpinEdit2(GroupParams), "SEOpacite");
  SEOpacite->SetMinValue(10);
  SEOpacite->SetMaxValue(100);
  SEOpacite->SetValue(100);
  SEOpacite->setMaxLength(3);
  Place(SEOpacite, 110, 22, 60, 22);
  LblCouleur = TextId(Named(new QLabel(TxtColourLabel.Designed(), GroupParams), "LblCouleur"), TxtColourLabel);
  Place(LblCouleur, 12, 54, 90, 17);
  ColorEdit = Named(new TColorEdit(GroupParams), "ColorEdit");
  Place(ColorEdit, 110, 52, 100, 22);
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  // The colour dialog is shared and looked up by object name in the main form. With no dialog host
  // or no main form, the colour edit is left without it.
  if (QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr)
    ColorEdit->SetColorDialog(Main->findChild<QColorDialog*>(QStringLiteral("GlobalColorDialog")));
  ColorEdit->SetColor(clWhite);
  Label1 = TextId(Named(new QLabel(TxtModeLabel.Designed(), GroupParams), "Label1"), TxtModeLabel);
  Place(Label1, 12, 84, 90, 17);
  LstFormat = Named(new TSpecialEdit(GroupParams), "LstFormat");
  Place(LstFormat, 110, 82, 100, 22);
  PopMode = Named(new QMenu(this), "PopMode");
  const auto Item = [this](const char* Name, const TDesignedText& Text) {
    QAction* A = TextId(PopMode->addAction(Text.Designed()), Text);
    A->setObjectName(QLatin1String(Name));
    return A;
  };
  // The order of the entries matters: the index of the chosen one is compared with vmColor,
  // vmPattern and vmTransparent and is stored as the mode.
  PopCouleur = Item("PopCouleur", TxtColourWord);
  PopGris = Item("PopGris", TxtGreyscale);
  PopFlou = Item("PopFlou", TxtGaussianBlur);
  PopMotif = Item("PopMotif", TxtPattern);
  PopMode->addSeparator();
  PopTransparence = Item("PopTransparence", TxtTransparency);
  LstFormat->SetDropDownMenu(PopMode);
  LstFormat->SetItemIndex(vmColor);
  CBFlou = TextId(Named(new QCheckBox(TxtBlur.Designed(), GroupParams), "CBFlou"), TxtBlur);
  Place(CBFlou, 12, 116, 200, 19);
  CBBichromie = TextId(Named(new QCheckBox(TxtDuotoneMode.Designed(), GroupParams), "CBBichromie"), TxtDuotoneMode);
  Place(CBBichromie, 12, 140, 200, 19);
  RBAjuster = TextId(Named(new QRadioButton(TxtStretchMask.Designed(), GroupParams), "RBAjuster"), TxtStretchMask);
  Place(RBAjuster, 12, 170, 200, 19);
  RBRepeter = TextId(Named(new QRadioButton(TxtTileMask.Designed(), GroupParams), "RBRepeter"), TxtTileMask);
  Place(RBRepeter, 12, 194, 200, 19);
  RBAjuster->setChecked(true);
  LblMotif = TextId(Named(new QLabel(TxtFillPattern.Designed(), GroupParams), "LblMotif"), TxtFillPattern);
  Place(LblMotif, 12, 226, 200, 17);
  EdiMotif = FileEdit(GroupParams, "EdiMotif");
  Place(EdiMotif, 12, 246, 170, 22);
  SBMotif = NewOpenFileButton(GroupParams, "SBMotif");
  Place(SBMotif, 186, 246, 23, 22);

  MakeButtons();

  FBinder.Bind("Opacity", SEOpacite);
  FBinder.Bind("Blur", CBFlou);
  FBinder.Bind("Duotone", CBBichromie);
  FBinder.Bind("Tile", std::vector<QRadioButton*>{RBAjuster, RBRepeter});
  FBinder.Bind("Color", ColorEdit);
  // A negative index means that nothing is selected and is read as vmColor, so the record never
  // receives a negative mode.
  FBinder.Bind(
      "Mode", LstFormat, [this] { return double(LstFormat->ItemIndex() < 0 ? vmColor : LstFormat->ItemIndex()); },
      [this](double V) { LstFormat->SetItemIndex(int(std::lround(V))); });
  FBinder.Always("Mode");
  FBinder.Reset();
  // The values are stored through the record, under its keys; the mask file, its
  // inversion and turn, and the pattern file as before.
  StoredValues = &FBinder;

  // The leading :: reaches the free function; without it the name would mean this member.
  // ChoosePattern calls through the member and treats an empty one as no choice.
  OpenPatternDialog = [] { return ::OpenPatternDialog(); };
  ConnectSlot(SBMasque);
  connect(SBMotif, &QToolButton::clicked, this, [this] { SBMotifClick(); });
  connect(EdiMotif, &TSpecialEdit::OnClick, this, [this] { SBMotifClick(); });
  // Picking the mode that is already set changes nothing and starts no preview.
  connect(LstFormat, &TSpecialEdit::OnSelectItem, this, [this](bool Changed) {
    if (Changed) LstFormatChanged();
  });
  connect(SEOpacite, &TSpinEdit2::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  for (QCheckBox* B : {CBFlou, CBBichromie}) connect(B, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  // One button of the pair is enough: toggled fires both when it is checked and when it is
  // unchecked, so listening to both would report each switch twice.
  connect(RBAjuster, &QRadioButton::toggled, this, [this] { OptionChanged(); });
  ConnectButtons();

  IniCustomVarCount = 2;
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
  SlotChanged();
}

TVCForm::~TVCForm() = default;

QString TVCForm::MenuTitleText() const { return DialogTitle(VeilcraftRecord); }

QString TVCForm::SlotFolder() const { return Context().Folders ? Context().Folders->MasqueDir() : QString(); }

// Runs the base class first, then adds the states that depend on the mode. Needed after each
// change of mode, also when the mode is set from code, as LstFormatChanged does.
void TVCForm::UpdateButtons() {
  TPictureSlotForm::UpdateButtons();
  const int Mode = LstFormat->ItemIndex();
  // Transparency on a background without alpha leaves no room for partial opacity, so opacity and
  // duotone are switched off. On a layer above it, or one with alpha, they stay available.
  const bool KeyColour = Mode == vmTransparent && !AlphaOrLayer(Doc());
  CBBichromie->setEnabled(!KeyColour);
  SEOpacite->setEnabled(!KeyColour);
  LblOpacite->setEnabled(!KeyColour);
  LblCouleur->setEnabled(Mode == vmColor);
  ColorEdit->setEnabled(Mode == vmColor);
  // The casts give the list a single element type, which the compiler cannot deduce from three
  // different widget classes.
  for (QWidget* W : {static_cast<QWidget*>(LblMotif), static_cast<QWidget*>(EdiMotif),
                     static_cast<QWidget*>(SBMotif)})
    W->setVisible(Mode == vmPattern);
}

// Passes Updating along, so that FLive can tell values being loaded from a change made by the
// user.
void TVCForm::OptionChanged() { FLive.Changed(Updating); }

void TVCForm::LstFormatChanged() {
  if (Updating) return;
  // The order of the tests matters: the file dialog opens only for the pattern mode and only when
  // no file is named yet. If the user cancels, the mode becomes vmColor whatever it was before,
  // since a pattern mode without a file has nothing to paint.
  if (LstFormat->ItemIndex() == vmPattern && EdiMotif->Text().isEmpty() && !ChoosePattern()) {
    LstFormat->SetItemIndex(vmColor);
    UpdateButtons();
    return;
  }
  UpdateButtons();
  FLive.Changed();
}

bool TVCForm::ChoosePattern() {
  // Cancelling gives an empty name and leaves the earlier pattern file in place.
  const QString Name = OpenPatternDialog ? OpenPatternDialog() : QString();
  if (Name.isEmpty()) return false;
  EdiMotif->SetText(Name);
  return true;
}

void TVCForm::SBMotifClick() {
  if (ChoosePattern()) OptionChanged();
}

void TVCForm::ChangerCouleur(TColor Couleur) {
  // The colour edit is enabled only in the colour mode, so a colour that arrives in another mode
  // is ignored.
  if (ColorEdit->isEnabled()) ColorEdit->SetColor(Couleur);
}

std::shared_ptr<const TVeilcraftPictures> TVCForm::Pictures() {
  // Each call makes a new set, but the bitmaps inside are shared pointers, so no pixels are copied
  // for a preview.
  auto P = std::make_shared<TVeilcraftPictures>();
  P->Mask = FSlot.Shared();
  P->Background = OnBackground(Doc());
  if (LstFormat->ItemIndex() == vmPattern) {
    const QString File = EdiMotif->Text();
    // Reads the file only when the name differs from the last one tried. The name is noted before
    // the load, so a failure is remembered too and not tried again at each preview.
    if (File != FPatternFile) {
      // A pattern that does not load paints nothing; the loader told the user once.
      FPatternFile = File;
      FPattern.reset();
      FPatternMask.reset();
      // Loaded into temporaries first: FPattern and FPatternMask are set together, and only by a
      // load that gave a picture.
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
  if (!CBPreview->isEnabled() || FSlot.Empty()) return;
  // A preview is already showing and nothing has changed since, so another pass would give the
  // same image.
  if (FLive.State.Preview && !FLive.State.Changed) return;
  RunPreviewPass(Context(), FLive.State, CurrentRecord(), RecordValues());
}

void TVCForm::BOkClick() {
  if (FSlot.Empty()) return;
  // An empty opacity field has no value to run with. The dialog warns and stays open.
  if (SEOpacite->IsEmptyText()) {
    ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString());
    return;
  }
  const TCommandValues Values = RecordValues();
  const QString Title = MenuTitleText();
  // The file names, inversion and angle are arguments, so they are read before FinishOk starts and
  // do not depend on what it does to the slot.
  FinishOk(CurrentRecord(), Values, Title,
           RepeatMask(Host(), EdiMasque->Text(), FSlot.EstNegatif, FSlot.Angle, EdiMotif->Text(), Values, Title));
}

TNotifyEvent TVCForm::RepeatMask(ICommandHost* Host, const QString& MaskFile, bool Negative, int Angle,
                                 const QString& PatternFile, const TCommandValues& Values, const QString& Title) {
  // Captures copies of the names and values, so the handler works without the form. Host is only a
  // pointer and must still exist when it runs.
  return [=](QObject* Sender) {
    // The mask is outside input: when it no longer loads the user is told and the image
    // is left alone, without an empty undo step.
    auto P = std::make_shared<TVeilcraftPictures>();
    P->Mask = LoadPreparedPicture(MaskFile, Negative, Angle);
    if (!P->Mask) return;
    // Unlike the mask, a pattern that does not load does not stop the run: Pattern stays null and
    // the command goes on without it.
    if (Values.GetInt("Mode") == vmPattern && !PatternFile.isEmpty()) {
      auto Bmp = std::make_shared<TBitmap>();
      auto Msk = std::make_shared<TBitmap>();
      if (LoadBitmapWithMask(PatternFile, Bmp.get(), Msk.get()) && !Bmp->Empty()) {
        P->Pattern = Bmp;
        P->PatternMask = Msk;
      }
    }
    // Worked out again for the document of this run, as Repeat may be used on another layer than
    // the one the dialog saw.
    P->Background = OnBackground(RunDocumentOf(Host));
    const TCommandRecord Record = VeilcraftRecordWith(P);
    TCommandRunner(Host).Run(Record, Values, Sender, Title,
                             RepeatMask(Host, MaskFile, Negative, Angle, PatternFile, Values, Title));
  };
}

void TVCForm::showEvent(QShowEvent* Event) {
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. The document need not be looked at again then.
  if (!Event->spontaneous()) {
    // A background under other layers has no transparency of its own.
    const TMyImageLayered* Image = Doc() ? Doc()->Image() : nullptr;
    // With three layers the entry is off on the background and on for the two above it; an image
    // with a single layer keeps it on. InitDialog reads this state to drop a stored transparency
    // mode that does not fit.
    PopTransparence->setEnabled(!OnBackground(Doc()) || !Image || Image->Layers()->Count() <= 1);
  }
  TPictureSlotForm::showEvent(Event);
}

void TVCForm::InitDialog() {
  LoadStoredSlot();
  // The stored mode is checked against what is available now: a pattern needs a file name and
  // transparency needs its menu entry enabled. Both fall back to vmColor before EndInit finishes
  // the setup.
  if (EdiMotif->Text().isEmpty() && LstFormat->ItemIndex() == vmPattern) LstFormat->SetItemIndex(vmColor);
  if (LstFormat->ItemIndex() == vmTransparent && !PopTransparence->isEnabled()) LstFormat->SetItemIndex(vmColor);
  // Forgetting the name makes the next call of Pictures read the pattern again, even if it is the
  // same file, whose contents may have changed since.
  FPatternFile.clear();
  EndInit();
}

void TVCForm::SlotFreed() {
  // The name goes with the bitmaps: if it stayed, Pictures would take the file for loaded and hand
  // out null pointers.
  FPatternFile.clear();
  FPattern.reset();
  FPatternMask.reset();
}

const std::vector<TCommandDialog>& VeilcraftDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TVCForm>(VeilcraftRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}
