#include "dialogs/filters/ChgCoul2.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <cmath>

#include "commands/CommandRunner.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/SmpPanel.h"
#include "pixel/ColorUtils.h"

TChgCouleur2Form::TChgCouleur2Form(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("ChgCouleur2Form"));
  setWindowTitle(DialogTitle(ChgCouleur2Record));
  setFixedSize(Rescale(430), Rescale(217));
  const auto MakeLabel = [this](const char* Name, const QString& Text, int X, int Y) {
    auto* L = new QLabel(Text, this);
    L->setObjectName(QLatin1String(Name));
    L->move(Rescale(X), Rescale(Y));
    L->adjustSize();
    return L;
  };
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
  Label1 = TextId(MakeLabel("Label1", QStringLiteral("Couleur 1 :"), 16, 16), "GetTrLblColor1");
  ColorEdit1 = new TColorEdit(this);
  ColorEdit1->setObjectName(QStringLiteral("ColorEdit1"));
  ColorEdit1->setGeometry(Rescale(16), Rescale(32), Rescale(89), Rescale(22));
  ColorEdit1->SetColor(clAqua);
  LblN2 = MakeLabel("LblN2", QString(), 120, 14);
  TBN2 = MakeBar("TBN2", 114, 30, 305, 200, 8, 50);
  Label2 = TextId(MakeLabel("Label2", QStringLiteral("Couleur 2 :"), 16, 72), "GetTrLblColor2");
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
  TBN = MakeBar("TBN", 47, 110, 373, 359, 10, 0);
  TBN->setTickPosition(QSlider::TicksAbove);
  CBPreview = TextId(new QCheckBox(QStringLiteral("Aperçu direct"), this), "GetTrLblDirectPreview");
  CBPreview->setObjectName(QStringLiteral("CBPreview"));
  CBPreview->move(Rescale(16), Rescale(152));
  CBPreview->adjustSize();
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(178), Rescale(75), Rescale(25));
    return B;
  };
  BApercu = TextId(MakeButton("BApercu", QStringLiteral("Aperçu"), 16), "GetTrBtnPreview");
  BOk = TextId(MakeButton("BOk", QStringLiteral("Ok"), 256), "GetTrBtnOk");
  BAnnuler = TextId(MakeButton("BAnnuler", QStringLiteral("Annuler"), 339), "GetTrBtnCancel");
  BOk->setDefault(true);
  const QList<QWidget*> Chain{ColorEdit1, TBN2, TBN, CBPreview, BApercu, BOk, BAnnuler};
  for (qsizetype I = 1; I < Chain.size(); ++I) setTabOrder(Chain[I - 1], Chain[I]);

  // The record's values by name; the second colour is the panel under the hue strip.
  FBinder.Bind("Color1", ColorEdit1);
  FBinder.Bind(
      "Color2", PnlCouleur, [this] { return double(ColorToRGB(PnlCouleur->Color()) & 0xFFFFFF); },
      [this](double V) { PnlCouleur->SetColor(TColor(std::lround(V))); });
  FBinder.Bind("Tolerance", TBN2);
  connect(ColorEdit1, &TColorEdit::OnChange, this, [this] { FLive.Changed(Updating); });
  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  connect(TBN2, &QSlider::valueChanged, this, [this] { TBN2Change(); });
  connect(ImgDegrade, &TFilterImage::MouseDown, this, [this](int X, int) { ImgDegradeMouseDown(X); });
  FLive.Attach(this, CBPreview, BApercu, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  PrepareTrackBar(TBN);
  PrepareTrackBar(TBN2);
  TBN2Change();
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
}

QString TChgCouleur2Form::MenuTitleText() const { return DialogTitle(ChgCouleur2Record); }

void TChgCouleur2Form::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  TPipetteForm::showEvent(Event);
}

void TChgCouleur2Form::InitDialog() {
  FLive.Init();
}

void TChgCouleur2Form::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  FLive.Hide(Event, DialogOk);
}

void TChgCouleur2Form::ChangerCouleur(TColor Couleur) { ColorEdit1->SetColor(Couleur); }

void TChgCouleur2Form::TBNChange() {
  LblN->setText(QStringLiteral("%1°").arg(TBN->value()));
  PnlCouleur->SetColor(HSVToColor(TBN->value(), 255, 255));
  FLive.State.Changed = true;
}

void TChgCouleur2Form::TBN2Change() {
  LblN2->setText(FormatBarText(QStringLiteral("Tolérance : %d"), TBN2->value()));
  LblN2->adjustSize();
  FLive.State.Changed = true;
}

void TChgCouleur2Form::ImgDegradeMouseDown(int X) {
  TBN->setValue(HueAtStrip(X, ImgDegrade->width()));
  FLive.IfLive(Updating);
}

void TChgCouleur2Form::TrackBarKeyUp(QSlider*) { FLive.IfLive(Updating); }

TCommandValues TChgCouleur2Form::RecordValues() const { return FBinder.Values(); }

void TChgCouleur2Form::BApercuClick() { RunPreviewPass(Context(), FLive.State, ChgCouleur2Record, RecordValues()); }

void TChgCouleur2Form::BOkClick() {
  CloseOk();
  if (FLive.State.Changed) BApercuClick();
  // Repeat needs no window: the record runs again with the values of this OK.
  const QString Title = MenuTitleText();
  const TCommandValues Values = RecordValues();
  TCommandRunner().Finish(ChgCouleur2Record, Values, this, Title,
                          TFilterNForm::RecordRepeat(ChgCouleur2Record, Values, Title));
}

void TChgCouleur2Form::RepeatFilter() { TFilterNForm::RecordRepeat(ChgCouleur2Record, RecordValues(), MenuTitleText())(this); }

const std::vector<TCommandDialog>& ChgCoul2Dialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TChgCouleur2Form>(ChgCouleur2Record.Item),
  };
  return List;
}
