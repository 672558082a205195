#include "dialogs/geometry/Inclin.h"

#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandRunner.h"
#include "commands/OuterGeometryCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/NewTransform.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"

using namespace geomui;

TInclinerForm*& InclinerForm() { return CommandDialogForm<TInclinerForm>(); }

namespace {
constexpr int PreviewSize = 192;
const TCaption TextLayersWarning = {
    "GetTrDlgLayer2", "Vous devez convertir les textes en calque image avant d'appliquer\rune transformation globale !"};
}  // namespace

TInclinerForm::TInclinerForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("InclinerForm"));
  setWindowTitle(DialogTitle(SkewCommand));
  Label2 = MakeLabel(this, "Label2", CaptionOf(FBinder, "Colour"), 12, 16);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  // The colour box follows its caption, whatever the language, and ends before the preview.
  const int ColourLeft = std::max(70, Label2->geometry().right() + 1 + 6);
  ColorEdit->setGeometry(ColourLeft, 12, std::max(80, 180 - ColourLeft), 22);
  ColorEdit->SetColor(clWhite);
  ColorEdit->SetCustomText(QStringLiteral("Autres couleurs..."));
  RBHorz = Named(this, "RBHorz", new QRadioButton);
  RBHorz->setGeometry(12, 46, 170, 20);
  RBHorz->setChecked(true);
  RBVert = Named(this, "RBVert", new QRadioButton);
  RBVert->setGeometry(12, 70, 170, 20);
  Lbl = MakeLabel(this, "Lbl", QString(), 12, 100);
  TB = Named(this, "TB", new QSlider(Qt::Horizontal));
  TB->setRange(-50, 50);
  TB->setValue(0);
  TB->setPageStep(5);
  TB->setTickInterval(5);
  TB->setGeometry(8, 120, 190, 28);
  StyleTrackBar(TB);
  CBLisser = Named(this, "CBLisser", new QCheckBox);
  CBLisser->setGeometry(12, 156, 170, 20);
  CBTous = Named(this, "CBTous", new QCheckBox);
  CBTous->setGeometry(12, 180, 170, 20);
  CBLisser->setChecked(true);
  CBTous->setChecked(true);
  ImgApercu = Named(this, "ImgApercu", new QLabel);
  ImgApercu->setGeometry(206, 12, PreviewSize, PreviewSize);
  BOk = TextId(Named(this, "BOk", new QPushButton(QStringLiteral("Ok"))), "GetTrBtnOk");
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton(QStringLiteral("Annuler"))), "GetTrBtnCancel");
  BOk->setDefault(true);
  BOk->setGeometry(228, 214, 80, 26);
  BAnnuler->setGeometry(316, 214, 80, 26);

  connect(TB, &QSlider::valueChanged, this, [this] { TBChange(); });
  connect(RBHorz, &QRadioButton::clicked, this, [this] { RBClick(); });
  connect(RBVert, &QRadioButton::clicked, this, [this] { RBClick(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(CBLisser, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBTous, &QCheckBox::clicked, this, [this] { CBTousClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  PrepareTrackBar(TB);
  TBChange();
  OkButton = BOk;
  CancelButton = BAnnuler;
  IniOptions = IniOptions | TIniOption::ioNoTrackBarEvent;
  // The values are stored through the record, under its keys (the fields keep their own
  // ranges and steps); the axes and boxes show the record's captions.
  FBinder.Bind("Amount", TB, [this] { return double(TB->value()); },
               [this](double V) { TB->setValue(int(std::lround(V))); });
  FBinder.Bind("Vertical", std::vector<QRadioButton*>{RBHorz, RBVert});
  FBinder.Bind("Colour", ColorEdit);
  FBinder.Bind("Smooth", CBLisser);
  FBinder.Bind("AllLayers", CBTous);
  TurnOptions(FBinder);
  StoredValues = &FBinder;
  setFixedSize(408, 252);
}

TInclinerForm::~TInclinerForm() = default;

bool TInclinerForm::AllLayers() const { return !CBTous->isHidden() && CBTous->isChecked(); }
bool TInclinerForm::Smooth() const { return !CBLisser->isHidden() && CBLisser->isChecked(); }

bool TInclinerForm::BackgroundTransparent() const {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  return Fond && Fond->Transparent;
}

TCommandValues TInclinerForm::Values() const { return FBinder.Values(); }

void TInclinerForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TPipetteForm::showEvent(Event);
}

void TInclinerForm::FormShow() {
  TDocument* S = Doc();
  const bool Transparent = BackgroundTransparent();
  const bool RGBA = S && ::ModeRGBA(S->Image(), true);
  const bool TrueColour = S && S->TrueColor();
  ColorEdit->setEnabled(!Transparent && !RGBA);
  Label2->setEnabled(ColorEdit->isEnabled());
  ColorEdit->SetReadOnly(!TrueColour);
  CBLisser->setVisible(TrueColour && !Transparent);
  TMyImageLayered* Img = S ? S->Image() : nullptr;
  CBTous->setVisible(Img && Img->Layers()->Count() > 1);
  if (Img) Img->MergeLayersForPreview(true);
  DialogMode = ColorEdit->isEnabled() ? TMainDialogMode::dmPipette : TMainDialogMode::dmModal;
}

void TInclinerForm::InitDialog() {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  if (Fond && Fond->Transparent)
    ColorEdit->SetColor(Fond->TransparentColor());
  else if (S && ::ModeRGBA(S->Image(), true))
    ColorEdit->SetColor(clWhite);
  else if (S && !S->TrueColor() && Fond && !Fond->Empty())
    ColorEdit->SetColor(GetBitmapPixel(*Fond, 0, 0));
  TBChange();
  BuildThumbnail();
  DrawPreview();
}

void TInclinerForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (Event->spontaneous() || InheritedOnly) return;
  FThumb.reset();
  ImgApercu->clear();
}

void TInclinerForm::BuildThumbnail() {
  FThumb.reset();
  const TDocument* S = Doc();
  const TMyImageLayered* Img = S ? S->Image() : nullptr;
  const TLayerItem* Bkg = Img ? Img->Layers()->GetItem(0) : nullptr;
  if (!Bkg || !Bkg->Bitmap() || Bkg->Bitmap()->Empty()) return;
  const bool SingleWithAlpha = Img->Layers()->Count() == 1 && Bkg->Mask() && !Bkg->Mask()->Empty();
  const bool Composed = AllLayers() || Bkg->Bitmap()->Transparent || SingleWithAlpha;
  const TBitmap* Src = Composed ? Img->Bitmap() : Bkg->Bitmap();
  const TBitmap* Mask = Composed || !Bkg->Mask() || Bkg->Mask()->Empty() ? nullptr : Bkg->Mask();
  if (!Src || Src->Empty()) return;
  int W = Bkg->Bitmap()->Width();
  int H = Bkg->Bitmap()->Height();
  const int Max = Round(1.5 * PreviewSize);
  FitSizeInto(W, H, Max, Max);
  if (Src->Width() < W || Src->Height() < H) {
    W = Src->Width();
    H = Src->Height();
  }
  FThumb = std::make_unique<TBitmap>();
  SetBitmap24(FThumb.get(), std::max(W, 1), std::max(H, 1), clWhite);
  StretchRect24Mask(Src, BitmapRect(Src), FThumb.get(), BitmapRect(FThumb.get()), BitmapRect(FThumb.get()), Mask);
}

void TInclinerForm::DrawPreview() {
  if (!FThumb) return;
  const TDocument* S = Doc();
  const TColor Back = (S && ::ModeRGBA(S->Image(), true)) || BackgroundTransparent() ? clWhite : ColorEdit->Color();
  double FX = 0, FY = 0;
  SkewFactors(TB->value(), RBVert->isChecked(), FX, FY);
  TBitmap Skewed;
  Incline(FThumb.get(), &Skewed, FX, FY, Back, Smooth() ? TAntialiasMode::amBilinear : TAntialiasMode::amNearest);
  SetBitmap24(&FPreview, ImgApercu->width(), ImgApercu->height(), clWhite);
  DrawThumbnail24(&Skewed, &FPreview, clWhite, 2, 4, clBtnFace);
  ImgApercu->setPixmap(QPixmap::fromImage(FPreview.ToImage()));
}

void TInclinerForm::TBChange() {
  // The amount's caption names the axis chosen.
  Lbl->setText(FormatBarText(FBinder.CaptionNow("Amount"), TB->value()));
  Lbl->adjustSize();
}

void TInclinerForm::TrackBarKeyUp(QSlider*) { OptionChanged(); }

void TInclinerForm::RBClick() {
  TBChange();
  OptionChanged();
}

void TInclinerForm::OptionChanged() {
  if (FThumb) DrawPreview();
}

void TInclinerForm::CBTousClick() {
  BuildThumbnail();
  DrawPreview();
}

void TInclinerForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TInclinerForm::BOkClick() {
  if (TB->value() == 0) {
    close();
    return;
  }
  const TDocument* S = Doc();
  if (AllLayers() && S && HasTextLayers(S->Image())) {
    ShowMsgDlg(TextLayersWarning.Shown(), mtWarning, mbOK, QString());
    return;
  }
  const TCommandValues V = Values();
  CloseOk();
  TCommandRunner(Host()).RunDocument(SkewCommand, V, this, GeomDocumentRun(), windowTitle());
}

const std::vector<TCommandDialog>& SkewDialogs() {
  static const std::vector<TCommandDialog> List = {
      FormRow(InclinerForm(), SkewCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage),
  };
  return List;
}
