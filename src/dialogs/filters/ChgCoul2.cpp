/*
 * Edits two colours and a tolerance, bound by name to the values of ChgCouleur2Record, and runs
 * the preview pass with them. The second colour follows a chain: a click on the strip moves the
 * hue bar, the bar colours the panel, and the binder reads the panel. Moving a bar only marks the
 * live state as changed; TrackBarKeyUp or the strip click then asks for the live pass. An edit of
 * the first colour goes straight to FLive.
 */
#include "dialogs/filters/ChgCoul2.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/SmpPanel.h"
#include "pixel/ColorUtils.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

TChgCouleur2Form::TChgCouleur2Form(QWidget* Parent) : TLiveRecordForm(ChgCouleur2Record, Parent) {
  setObjectName(QStringLiteral("ChgCouleur2Form"));
  setWindowTitle(DialogTitle(ChgCouleur2Record));
  setFixedSize(Rescale(430), Rescale(217));
  // Page serves as both the page step and the tick spacing: the tolerance bar, 0 to 200 by 8, gets
  // 25 intervals.
  const auto MakeBar = [this](const char* Name, int X, int Y, int W, int Max, int Page, int Pos) {
    auto* T = new QSlider(Qt::Horizontal, this);
    T->setObjectName(QLatin1String(Name));
    T->setGeometry(Rescale(X), Rescale(Y), Rescale(W), Rescale(28));
    T->setRange(0, Max);
    T->setPageStep(Page);
    T->setTickInterval(Page);
    T->setTickPosition(QSlider::TicksBelow);
    T->setValue(Pos);
    return T;
  };
  Label1 = TextId(MakeLabel("Label1", TxtColour1Label.Designed(), 16, 16), TxtColour1Label);
  ColorEdit1 = new TColorEdit(this);
  ColorEdit1->setObjectName(QStringLiteral("ColorEdit1"));
  ColorEdit1->setGeometry(Rescale(16), Rescale(32), Rescale(89), Rescale(22));
  ColorEdit1->SetColor(clAqua);
  LblN2 = MakeLabel("LblN2", QString(), 120, 14);
  TBN2 = MakeBar("TBN2", 114, 30, 305, 200, 8, 50);
  Label2 = TextId(MakeLabel("Label2", TxtColour2Label.Designed(), 16, 72), TxtColour2Label);
  PnlCouleur = new TSimplePanel(this);
  PnlCouleur->setObjectName(QStringLiteral("PnlCouleur"));
  PnlCouleur->setGeometry(Rescale(16), Rescale(88), Rescale(33), Rescale(21));
  PnlCouleur->SetBevelColor(clBtnShadow);
  PnlCouleur->SetColor(clRed);
  ImgDegrade = new TFilterImage(this);
  ImgDegrade->setObjectName(QStringLiteral("ImgDegrade"));
  ImgDegrade->setGeometry(Rescale(52), Rescale(88), Rescale(362), Rescale(21));
  ImgDegrade->setCursor(Qt::CrossCursor);
  DrawHueStrip(ImgDegrade);
  LblN = MakeLabel("LblN", QStringLiteral("0°"), 16, 116);
  LblN->setFixedWidth(Rescale(33));
  LblN->setAlignment(Qt::AlignHCenter);
  // The range stops at 359 because 360 degrees is the same hue as 0.
  TBN = MakeBar("TBN", 47, 110, 373, 359, 10, 0);
  // Replaces the side set by MakeBar, so that the ticks face the hue strip just above the bar.
  TBN->setTickPosition(QSlider::TicksAbove);
  MakePreviewBox(16, 152);
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed(), 16, 178, 75), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 256, 178, 75), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 339, 178, 75), TxtCancel);
  BOk->setDefault(true);
  const QList<QWidget*> Chain{ColorEdit1, TBN2, TBN, CBPreview, BApercu, BOk, BAnnuler};
  // Qt links tab stops in pairs, so the seven controls take six calls. The strip is left out, as
  // it answers to the mouse only.
  for (qsizetype I = 1; I < Chain.size(); ++I) setTabOrder(Chain[I - 1], Chain[I]);

  // The record's values by name; the second colour is the panel under the hue strip.
  FBinder.Bind("Color1", ColorEdit1);
  // ColorToRGB comes before the mask so that a system colour is resolved first; the mask then
  // keeps the 24 colour bits. A double holds such a number exactly, and lround turns it back into
  // the same colour.
  FBinder.Bind(
      "Color2", PnlCouleur, [this] { return double(ColorToRGB(PnlCouleur->Color()) & 0xFFFFFF); },
      [this](double V) { PnlCouleur->SetColor(TColor(std::lround(V))); });
  FBinder.Bind("Tolerance", TBN2);
  connect(ColorEdit1, &TColorEdit::OnChange, this, [this] { FLive.Changed(Updating); });
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  connect(TBN2, &QSlider::valueChanged, this, [this] { TBN2Change(); });
  connect(ImgDegrade, &TFilterImage::MouseDown, this, [this](int X, int) { ImgDegradeMouseDown(X); });
  ConnectButtons();
  PrepareTrackBar(TBN);
  PrepareTrackBar(TBN2);
  // Fills the tolerance read-out, created empty. The hue needs no such call: its label already
  // says 0° and the panel is already red, the colour of hue 0.
  TBN2Change();
  DialogMode = TMainDialogMode::dmPipette;
}

void TChgCouleur2Form::ChangerCouleur(TColor Couleur) { ColorEdit1->SetColor(Couleur); }

void TChgCouleur2Form::TBNChange() {
  LblN->setText(QStringLiteral("%1°").arg(TBN->value()));
  // Saturation and value stay at their maximum, so hue 120 shows pure green.
  PnlCouleur->SetColor(HSVToColor(TBN->value(), 255, 255));
  FLive.State.Changed = true;
}

void TChgCouleur2Form::TBN2Change() {
  LblN2->setText(FormatBarText(TxtToleranceFormat, TBN2->value()));
  LblN2->adjustSize();
  FLive.State.Changed = true;
}

void TChgCouleur2Form::ImgDegradeMouseDown(int X) {
  // Setting the bar runs TBNChange before setValue returns, so the panel holds the new colour when
  // the live pass is asked for. The strip's actual width is passed because it varies with the
  // display scale.
  TBN->setValue(HueAtStrip(X, ImgDegrade->width()));
  FLive.IfLive(Updating);
}

void TChgCouleur2Form::TrackBarKeyUp(QSlider*) { FLive.IfLive(Updating); }

void TChgCouleur2Form::BApercuClick() { RunPreviewPass(Context(), FLive.State, ChgCouleur2Record, RecordValues()); }

void TChgCouleur2Form::BOkClick() { FinishOk(); }

const std::vector<TCommandDialog>& ChgCoul2Dialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TChgCouleur2Form>(ChgCouleur2Record.Item),
  };
  return List;
}
