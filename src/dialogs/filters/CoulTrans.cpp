/*
 * Makes one colour of an image's background transparent, with a preview before it is applied. The
 * show reads the background's present key colour into FCouleurTrans and lays the form out for it;
 * the slider, the radio buttons and a new colour then only mark the preview state as changed.
 * Preview and OK share one pass, BApercuClick, which recolours pixels and sets the key. As that
 * pass writes the background's transparency, the values read at the show are kept and put back
 * when a previewed dialog hides without OK.
 */
#include "dialogs/filters/CoulTrans.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>

#include "commands/GeometryCommands.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/FoncUtils.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandHost.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

TCouleurTransForm::TCouleurTransForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("CouleurTransForm"));
  setWindowTitle(TxtTransparentColour.Designed());
  SetTextId(this, TxtTransparentColour.Id);
  setFixedSize(Rescale(314), Rescale(257));
  PnlFond = new QWidget(this);
  PnlFond->setObjectName(QStringLiteral("PnlFond"));
  PnlFond->setGeometry(0, 0, width(), Rescale(120));
  Label1 = TextId(new QLabel(TxtColourLabel.Designed(), PnlFond), TxtColourLabel);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(Rescale(16), Rescale(16));
  Label1->adjustSize();
  ColorEdit = new TColorEdit(PnlFond);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->setGeometry(Rescale(16), Rescale(32), Rescale(89), Rescale(22));
  ColorEdit->SetColor(clBlack);
  // The colour comes from picks in the image.
  ColorEdit->SetReadOnly(true);
  LblN = new QLabel(PnlFond);
  LblN->setObjectName(QStringLiteral("LblN"));
  LblN->move(Rescale(120), Rescale(14));
  TBN = new QSlider(Qt::Horizontal, PnlFond);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(114), Rescale(30), Rescale(185), Rescale(28));
  TBN->setRange(0, 100);
  TBN->setPageStep(5);
  TBN->setTickInterval(5);
  TBN->setTickPosition(QSlider::TicksBelow);
  TBN->setValue(30);
  StyleTrackBar(TBN);
  RBCombiner = TextId(new QRadioButton(TxtMergeTransparency.Designed(), PnlFond), TxtMergeTransparency);
  RBCombiner->setObjectName(QStringLiteral("RBCombiner"));
  RBCombiner->setGeometry(Rescale(16), Rescale(72), Rescale(282), Rescale(17));
  RBCombiner->setChecked(true);
  RBRemplacer = TextId(new QRadioButton(TxtReplaceTransparency.Designed(), PnlFond), TxtReplaceTransparency);
  RBRemplacer->setObjectName(QStringLiteral("RBRemplacer"));
  RBRemplacer->setGeometry(Rescale(16), Rescale(96), Rescale(282), Rescale(17));
  CBAnnulerTransp = TextId(new QCheckBox(TxtDisableTransparency.Designed(), this), TxtDisableTransparency);
  CBAnnulerTransp->setObjectName(QStringLiteral("CBAnnulerTransp"));
  CBAnnulerTransp->setGeometry(Rescale(16), 0, Rescale(282), Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), 0, Rescale(75), Rescale(25));
    return B;
  };
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed(), 16), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 144), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 224), TxtCancel);

  const auto OptionChanged = [this] { FLive.State.Changed = true; };
  connect(ColorEdit, &TColorEdit::OnChange, this, OptionChanged);
  // The two radio buttons share a parent and so exclude each other: RBCombiner toggles whenever
  // the choice changes, and one connection serves both.
  connect(RBCombiner, &QRadioButton::toggled, this, OptionChanged);
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  connect(CBAnnulerTransp, &QCheckBox::toggled, this, [this] { CBAnnulerTranspClick(); });
  FLive.Attach(this, nullptr, BApercu, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // The slider took its value of 30 before it was connected, so the label has to be filled by a
  // direct call.
  TBNChange();
  OkButton = BOk;
  CancelButton = BAnnuler;
  IniOptions = TIniOption::ioPosition;
  DialogMode = TMainDialogMode::dmPipette;
  LayoutForBackground(false);
}

// At a scale of 1, without transparency the panel ends under the slider at 30 + 28 = 58, the
// buttons stand at 74 and the form is 74 + 25 + 16 = 115 high. With it the panel ends at 113, the
// check box at 134, the buttons stand at 150 and the form is 191 high.
void TCouleurTransForm::LayoutForBackground(bool Transparent) {
  RBCombiner->setVisible(Transparent);
  RBRemplacer->setVisible(Transparent);
  CBAnnulerTransp->setVisible(Transparent);
  const QWidget* Last = Transparent ? static_cast<QWidget*>(RBRemplacer) : TBN;
  PnlFond->resize(PnlFond->width(), Last->y() + Last->height());
  int Bottom = PnlFond->y() + PnlFond->height();
  if (Transparent) {
    CBAnnulerTransp->move(CBAnnulerTransp->x(), Bottom + Rescale(4));
    Bottom = CBAnnulerTransp->y() + CBAnnulerTransp->height();
  }
  const int Top = Bottom + Rescale(16);
  for (QPushButton* B : {BApercu, BOk, BAnnuler}) B->move(B->x(), Top);
  setFixedSize(width(), Top + BOk->height() + Rescale(16));
}

void TCouleurTransForm::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  // Spontaneous shows come from the window system, such as a restored window; reading the
  // background again then would take a previewed key for the original one.
  if (!Event->spontaneous()) {
    TBitmap* Fond = Doc() ? Doc()->Background() : nullptr;
    const bool Transparent = Fond && Fond->Transparent;
    FWasTransparent = Transparent;
    FOldMode = Fond ? Fond->TransparentMode : TTransparentMode::tmAuto;
    FOldColor = Fond ? Fond->TransparentColor() : clNone;
    // Filling the editor at the show is not a user's choice, so its OnChange must not mark the
    // state as changed.
    const QSignalBlocker Quiet(ColorEdit);
    if (Transparent) {
      FCouleurTrans = Fond->TransparentColor();
      ColorEdit->SetColor(FCouleurTrans);
    } else {
      FCouleurTrans = clNone;
      // An opaque background offers its top left pixel as the first colour; an empty one leaves
      // the editor as it was.
      if (Fond && !Fond->Empty()) ColorEdit->SetColor(GetBitmapPixel(*Fond, 0, 0));
    }
    LayoutForBackground(Transparent);
    // Clearing a box that is already clear emits nothing, so the handler is also called directly
    // to set the enabled state.
    CBAnnulerTransp->setChecked(false);
    CBAnnulerTranspClick();
  }
  TPipetteForm::showEvent(Event);
  FLive.Init();
}

void TCouleurTransForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  if (!Host()) return;
  if (!FLive.Hide(Event, DialogOk) || DialogOk) return;
  // The key colour of the background goes back with its pixels.
  if (FLive.State.Preview)
    if (TBitmap* Fond = Doc() ? Doc()->Background() : nullptr) {
      Fond->Transparent = FWasTransparent;
      if (FOldMode == TTransparentMode::tmFixed) Fond->SetTransparentColor(FOldColor);
      else Fond->SetTransparentColor(clDefault);
    }
}

void TCouleurTransForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TCouleurTransForm::TBNChange() {
  LblN->setText(FormatBarText(TxtToleranceFormat, TBN->value()));
  LblN->adjustSize();
  FLive.State.Changed = true;
}

// The check box is a child of the form, not of PnlFond, so it can still be cleared while the panel
// is disabled.
void TCouleurTransForm::CBAnnulerTranspClick() {
  const bool On = !CBAnnulerTransp->isChecked();
  EnableControlTree(PnlFond, On);
  BApercu->setEnabled(On);
}

void TCouleurTransForm::BApercuClick() {
  RunPreviewPass(
      Context(), FLive.State,
      [this](TDocument* D) {
        TBitmap* Fond = D->Background();
        if (!Fond) return;
        // Joining keeps the old key: with a white key and red picked, pixels near red turn white
        // and the white ones stay transparent. Replacing makes red the key, and white pixels are
        // opaque again. isHidden reads the button's own flag, so the choice holds even when the
        // form is off screen, where isVisible would be false.
        const TColor Key = !RBCombiner->isHidden() && RBCombiner->isChecked() && FCouleurTrans != clNone
                               ? FCouleurTrans
                               : ColorEdit->Color();
        ReplaceColor(Fond, ColorEdit->Color(), Key, TBN->value(), D->WorkRect());
        Fond->SetTransparentColor(Key);
        Fond->Transparent = true;
      },
      -1);
}

void TCouleurTransForm::BOkClick() {
  CloseOk();
  ICommandHost* H = Host();
  if (!H) return;
  // The check box wins over the other options. A preview may have recoloured pixels, so they are
  // restored first; then just the flag is cleared, and pixels of the key colour show as ordinary
  // ones.
  if (CBAnnulerTransp->isChecked()) {
    if (FLive.State.Preview) H->RestaureBitmap();
    if (TBitmap* Fond = Doc() ? Doc()->Background() : nullptr) Fond->Transparent = false;
    H->RefreshBitmap();
  } else if (FLive.State.Changed) {
    BApercuClick();
  }
  H->MajMenus();
  H->LayerChanged();
}

const std::vector<TCommandDialog>& KeyColourDialogs() {
  // Built at the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<TCommandDialog> List = {
      DialogRow<TCouleurTransForm>(KeyColourCommand.Item, TDialogStep::dsPrepare, true).Checked(TDialogCheck::dcKeyColour),
  };
  return List;
}
