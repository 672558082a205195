#include "dialogs/geometry/Rot.h"

#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "commands/GeometryCommands.h"
#include "controls/ColorEditor.h"
#include "controls/ActiveDocument.h"
#include "commands/CommandRunner.h"
#include "controls/CommandDialog.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"

using namespace geomui;

TRotForm*& RotForm() { return CommandDialogForm<TRotForm>(); }

namespace {
constexpr int PreviewSize = 169;
}  // namespace

TRotForm::TRotForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("RotForm"));
  setWindowTitle(DialogTitle(RotationCommand));
  Label1 = MakeLabel(this, "Label1", CaptionOf(FBinder, "Angle"), 12, 16);
  SEAngle = Named(this, "SEAngle", new TFloatSpinEdit);
  SEAngle->SetFormat(QStringLiteral("0.00"));
  SEAngle->SetMinValue(-359);
  SEAngle->SetMaxValue(359);
  SEAngle->SetIncrement(1);
  SEAngle->setMaxLength(7);
  SEAngle->setGeometry(70, 12, 80, 22);
  SEAngle->SetValue2(0);
  LblCouleur = MakeLabel(this, "LblCouleur", CaptionOf(FBinder, "Colour"), 12, 48);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  // The colour box follows its caption, whatever the language, and ends before the preview.
  const int ColourLeft = std::max(70, LblCouleur->geometry().right() + 1 + 6);
  ColorEdit->setGeometry(ColourLeft, 44, std::max(80, 170 - ColourLeft), 22);
  ColorEdit->SetColor(clWhite);
  ColorEdit->SetCustomText(QStringLiteral("Autres couleurs..."));
  CBAjuster = Named(this, "CBAjuster", new QCheckBox);
  CBAjuster->setGeometry(12, 78, 160, 20);
  CBLisser = Named(this, "CBLisser", new QCheckBox);
  CBLisser->setGeometry(12, 102, 160, 20);
  CBTous = Named(this, "CBTous", new QCheckBox);
  CBTous->setGeometry(12, 126, 160, 20);
  for (QCheckBox* B : {CBAjuster, CBLisser, CBTous}) B->setChecked(true);
  ImgApercu = Named(this, "ImgApercu", new QLabel);
  ImgApercu->setGeometry(180, 12, PreviewSize, PreviewSize);
  BOk = TextId(Named(this, "BOk", new QPushButton(QStringLiteral("Ok"))), "GetTrBtnOk");
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton(QStringLiteral("Annuler"))), "GetTrBtnCancel");
  BOk->setGeometry(180, 192, 80, 26);
  BAnnuler->setGeometry(269, 192, 80, 26);

  connect(SEAngle, &TFloatSpinEdit::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(CBAjuster, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBLisser, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBTous, &QCheckBox::clicked, this, [this] { CBTousClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // The values are stored through the record, under its keys (the fields keep their own
  // ranges and steps); the boxes show the record's captions.
  FBinder.Bind("Angle", SEAngle, [this] { return Angle(); }, [this](double V) { SEAngle->SetValue(V); });
  FBinder.Bind("Colour", ColorEdit);
  FBinder.Bind("Enlarge", CBAjuster);
  FBinder.Bind("Smooth", CBLisser);
  FBinder.Bind("AllLayers", CBTous);
  TurnOptions(FBinder);
  StoredValues = &FBinder;
  OkButton = BOk;
  CancelButton = BAnnuler;
  setFixedSize(361, 230);
}

TRotForm::~TRotForm() = default;

double TRotForm::Angle() const {
  double A = 0;
  if (!ParseSpinText(SEAngle, A)) A = 0;
  return std::clamp(A, -359.99, 359.99);
}

bool TRotForm::AllLayers() const { return !CBTous->isHidden() && CBTous->isChecked(); }
bool TRotForm::Smooth() const { return !CBLisser->isHidden() && CBLisser->isChecked(); }

bool TRotForm::BackgroundTransparent() const {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  return Fond && Fond->Transparent;
}

void TRotForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous() && !InheritedOnly) FormShow();
  TPipetteForm::showEvent(Event);
}

void TRotForm::FormShow() {
  TDocument* S = Doc();
  const bool Transparent = BackgroundTransparent();
  const bool RGBA = S && ::ModeRGBA(S->Image(), true);
  const bool TrueColour = S && S->TrueColor();
  ColorEdit->setEnabled(!Transparent && !RGBA);
  LblCouleur->setEnabled(ColorEdit->isEnabled());
  ColorEdit->SetReadOnly(!TrueColour);
  CBLisser->setVisible(TrueColour && !Transparent);
  TMyImageLayered* Img = S ? S->Image() : nullptr;
  CBTous->setVisible(Img && Img->Layers()->Count() > 1);
  if (Img) Img->MergeLayersForPreview(true);
  DialogMode = ColorEdit->isEnabled() ? TMainDialogMode::dmPipette : TMainDialogMode::dmModal;
}

void TRotForm::InitDialog() {
  const TDocument* S = Doc();
  const TBitmap* Fond = S ? S->Background() : nullptr;
  if (Fond && Fond->Transparent)
    ColorEdit->SetColor(Fond->TransparentColor());
  else if (S && ::ModeRGBA(S->Image(), true))
    ColorEdit->SetColor(clWhite);
  else if (S && !S->TrueColor() && Fond && !Fond->Empty())
    ColorEdit->SetColor(GetBitmapPixel(*Fond, 0, 0));
  BuildThumbnail();
  DrawPreview();
}

void TRotForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (Event->spontaneous() || InheritedOnly) return;
  FThumb.reset();
  ImgApercu->clear();
}

void TRotForm::BuildThumbnail() {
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

void TRotForm::DrawPreview() {
  if (!FThumb) return;
  const TDocument* S = Doc();
  const TColor Back = (S && ::ModeRGBA(S->Image(), true)) || BackgroundTransparent() ? clWhite : ColorEdit->Color();
  // The turned thumbnail keeps its memory from one preview to the next.
  RotateBitmapTo(FThumb.get(), &FTurned, Angle(), CBAjuster->isChecked(), Back, Smooth() ? TAntialiasMode::amBilinear : TAntialiasMode::amNearest);
  SetBitmap24(&FPreview, ImgApercu->width(), ImgApercu->height(), clWhite);
  DrawThumbnail24(&FTurned, &FPreview, clWhite, 2, 4, clBtnFace);
  ImgApercu->setPixmap(QPixmap::fromImage(FPreview.ToImage()));
}

void TRotForm::OptionChanged() {
  if (FThumb) DrawPreview();
}

void TRotForm::CBTousClick() {
  BuildThumbnail();
  DrawPreview();
}

void TRotForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

TCommandValues TRotForm::Values() const { return FBinder.Values(); }

void TRotForm::BOkClick() {
  if (SEAngle->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  const TCommandValues V = Values();
  CloseOk();
  TCommandRunner(Host()).RunDocument(RotationCommand, V, this, GeomDocumentRun(), windowTitle());
}

const std::vector<TCommandDialog>& RotationDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    std::vector<TCommandDialog> L{FormRow(RotForm(), RotationCommand.Item, TDialogStep::dsOwn).On(TDialogPlace::dpImage)};
    // The flips and the turns by a quarter or a half run their records; flipping every
    // layer is refused over a text layer.
    for (const TTurnKind Kind : {TTurnKind::tkFlipTopBottom, TTurnKind::tkFlipLeftRight, TTurnKind::tkTurnClockwise,
                                 TTurnKind::tkTurnCounter, TTurnKind::tkHalfTurn}) {
      const bool Flip = Kind == TTurnKind::tkFlipTopBottom || Kind == TTurnKind::tkFlipLeftRight;
      L.push_back(RunRow(FlipTurnCommand(Kind, false)->Item));
      L.push_back(RunRow(FlipTurnCommand(Kind, true)->Item).Checked(Flip ? TDialogCheck::dcNoTextLayer : TDialogCheck::dcNone));
    }
    return L;
  }();
  return List;
}
