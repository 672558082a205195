/*
 * Turns the background layer into a transparency mask by comparing its pixels with a chosen
 * colour. Each showing sets the starting values from the layer: its own key colour when it has
 * one, otherwise the top left pixel with a tolerance of 30. Preview runs the pass on the layer
 * itself, OK runs it if options changed since, and hiding without OK undoes it. FState carries
 * between these steps whether a preview is in place and whether the options have changed.
 */
#include "dialogs/selection/MaskCoul.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/MainServices.h"
#include "controls/RadioGroup.h"
#include "pixel/Detourage.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"

TMaskCoulForm::TMaskCoulForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("MaskCoulForm"));
  TextId(this, TxtSelTransparentMaskTitle);
  LblCouleur = TextId(new QLabel(this), TxtColourLabel);
  LblCouleur->setObjectName(QStringLiteral("LblCouleur"));
  LblCouleur->move(Rescale(16), Rescale(14));
  ColorEdit = new TColorEdit(this);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->setGeometry(Rescale(16), Rescale(32), Rescale(89), Rescale(22));
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  ColorEdit->SetReadOnly(true);
  LblN = new QLabel(this);
  LblN->setObjectName(QStringLiteral("LblN"));
  LblN->move(Rescale(120), Rescale(14));
  TBN = new QSlider(Qt::Horizontal, this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(114), Rescale(30), Rescale(185), Rescale(28));
  TBN->setRange(0, 100);
  TBN->setPageStep(5);
  TBN->setValue(30);
  StyleTrackBar(TBN);
  RGEffet = new TRadioGroup(this);
  RGEffet->setObjectName(QStringLiteral("RGEffet"));
  TextId(RGEffet, TxtSelEffectGroup);
  RGEffet->setGeometry(Rescale(16), Rescale(68), Rescale(283), Rescale(130));
  FillEffectGroup(RGEffet);
  RGEffet->SetItemIndex(1);
  const auto MakeButton = [this](const char* Name, const TDesignedText& Text, int X) {
    auto* B = TextId(new QPushButton(this), Text);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(212), Rescale(75), Rescale(25));
    return B;
  };
  BApercu = MakeButton("BApercu", TxtPreview, 16);
  BOk = MakeButton("BOk", TxtOk, 144);
  BAnnuler = MakeButton("BAnnuler", TxtCancel, 224);
  setFixedSize(Rescale(315), Rescale(253));

  const auto OptionChanged = [this] { FState.Changed = true; };
  connect(ColorEdit, &TColorEdit::OnChange, this, OptionChanged);
  connect(RGEffet, &TRadioGroup::Clicked, this, OptionChanged);
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  // The slider was set before its signal was connected, so the label gets its first text here.
  TBNChange();
  OkButton = BOk;
  CancelButton = BAnnuler;
  // Only the position is stored: the values are set at every showing.
  IniOptions = TIniOption::ioPosition;
  DialogMode = TMainDialogMode::dmPipette;
}

// Besides the label, this marks the options as changed, so that OK does not keep a preview made
// with another tolerance.
void TMaskCoulForm::TBNChange() {
  LblN->setText(FValueFormat.arg(TBN->value()));
  LblN->adjustSize();
  FState.Changed = true;
}

void TMaskCoulForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous()) {
    FState = TSelPreviewState{false, true};
    TBitmap* Fond = Doc() ? Doc()->Background() : nullptr;
    const bool Transparent = Fond && Fond->Transparent;
    // Noted now because a pass clears the mark, and cancelling has to put it back.
    FWasTransparent = Transparent;
    // With the signals blocked, setting the starting values does not count as a change by the
    // user. TBNChange is not reached either, which is why the label is written by hand below.
    const QSignalBlocker Quiet1(ColorEdit), Quiet2(TBN), Quiet3(RGEffet);
    if (Transparent) {
      // The key colour is exact: no tolerance, no treatment, no eyedropper.
      ColorEdit->SetColor(Fond->TransparentColor());
      TBN->setValue(0);
      RGEffet->SetItemIndex(0);
      DialogMode = TMainDialogMode::dmDialog;
    } else {
      // The corner pixel is a first proposal for the colour; the eyedropper can replace it.
      if (Fond && !Fond->Empty()) ColorEdit->SetColor(GetBitmapPixel(*Fond, 0, 0));
      TBN->setValue(30);
      RGEffet->SetItemIndex(1);
      DialogMode = TMainDialogMode::dmPipette;
    }
    TBN->setEnabled(!Transparent);
    LblN->setEnabled(!Transparent);
    LblN->setText(FValueFormat.arg(TBN->value()));
    LblN->adjustSize();
  }
  TPipetteForm::showEvent(Event);
}

void TMaskCoulForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  // A spontaneous hide is no cancel, and after OK the result must stay.
  if (Event->spontaneous() || DialogOk) return;
  ICommandHost* S = Host();
  if (!S) return;
  // Read before the undoing and cleared after it. The key-colour mark is given back only when a
  // preview was in place, since it is the pass that clears it.
  const bool Restore = FState.Preview;
  S->AnnulerFiltre(Restore);
  if (Restore)
    if (TBitmap* Fond = Doc() ? Doc()->Background() : nullptr) Fond->Transparent = FWasTransparent;
  FState.Preview = false;
}

// Goes through ColorEdit, from which the pass reads its colour.
void TMaskCoulForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TMaskCoulForm::BApercuClick() {
  RunSelPass(Context(), FState, [this](TDocument* D) {
    TBitmap* Fond = D->Background();
    if (!Fond || Fond->Empty()) return;
    // The bitmap is about to hold black and white instead of colours, so its old key colour no
    // longer means anything.
    Fond->Transparent = false;
    // Source and destination are the same bitmap: the colours are lost as the mask is written. A
    // further pass with other settings therefore needs the original pixels back first.
    ColorToMask24(Fond, Fond, ColorEdit->Color(), TBN->value(), true, BitmapRect(Fond));
    TreatMaskEdges(Fond, RGEffet->ItemIndex());
  });
}

void TMaskCoulForm::BOkClick() {
  // Closing comes first, so the hide event finds DialogOk set and leaves the preview alone; the
  // pass below can still run, as it needs the document and the controls, not a visible window.
  CloseOk();
  ICommandHost* S = Host();
  if (!S) return;
  // An up-to-date preview is kept as the result and not computed twice.
  if (FState.Changed) BApercuClick();
  // The reduction to 256 colours waits until the pass is over, because that works with 24-bit
  // routines.
  if (TDocument* D = Doc()) D->SetColorCount(256);
  if (IChrome* Frame = Context().Chrome) Frame->AfficherInfos();
  S->MajMenus();
  S->LayerChanged();
}

const std::vector<TCommandDialog>& MaskColourDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog MaskColour = DialogRow<TMaskCoulForm>("MenuImageMaskTransp");
    // The step's kind and the single-layer check match the pass, which rewrites the background
    // bitmap alone.
    MaskColour.Kind = TModifInfo::miBkgAll;
    MaskColour.Check = TDialogCheck::dcSingleLayer;
    return std::vector<TCommandDialog>{MaskColour};
  }();
  return List;
}
