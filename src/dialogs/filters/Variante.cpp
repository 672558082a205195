/*
 * Lets the user choose a hue and one of two tint methods, tries them on a thumbnail and runs the
 * record's command on OK. The slider TBN holds the hue: a click on the strip only moves the
 * slider, and TBNChange derives the label and the panel colour from it. The thumbnail callback
 * reads the panel and the checked button, while OK reads the slider and the buttons through
 * FBinder. A moving slider refreshes only the label and the panel; the thumbnail follows on
 * TrackBarKeyUp, a strip click or a change of method.
 */
#include "dialogs/filters/Variante.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cmath>

#include "commands/CommandRunner.h"
#include "controls/DesignedText.h"
#include "controls/SmpPanel.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

TVarianteForm::TVarianteForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("VarianteForm"));
  setWindowTitle(DialogTitle(VarianteRecord));
  setFixedSize(Rescale(430), Rescale(256));
  Label1 = TextId(new QLabel(TxtColourLabel.Designed(), this), TxtColourLabel);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(Rescale(16), Rescale(14));
  Label1->adjustSize();
  PnlCouleur = new TSimplePanel(this);
  PnlCouleur->setObjectName(QStringLiteral("PnlCouleur"));
  PnlCouleur->setGeometry(Rescale(16), Rescale(30), Rescale(33), Rescale(21));
  PnlCouleur->SetBevelColor(clBtnShadow);
  ImgDegrade = new TFilterImage(this);
  ImgDegrade->setObjectName(QStringLiteral("ImgDegrade"));
  ImgDegrade->setGeometry(Rescale(52), Rescale(30), Rescale(362), Rescale(21));
  ImgDegrade->setCursor(Qt::CrossCursor);
  DrawHueStrip(ImgDegrade);
  LblN = new QLabel(this);
  LblN->setObjectName(QStringLiteral("LblN"));
  LblN->setGeometry(Rescale(16), Rescale(58), Rescale(33), Rescale(17));
  LblN->setAlignment(Qt::AlignHCenter);
  TBN = new QSlider(Qt::Horizontal, this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(47), Rescale(52), Rescale(373), Rescale(28));
  TBN->setRange(0, 359);
  TBN->setPageStep(10);
  TBN->setTickInterval(10);
  TBN->setTickPosition(QSlider::TicksAbove);
  ImgApercu = new TFilterImage(this);
  ImgApercu->setObjectName(QStringLiteral("ImgApercu"));
  ImgApercu->setGeometry(Rescale(16), Rescale(90), Rescale(185), Rescale(149));
  RB1 = TextId(new QRadioButton(TxtWatercolorColorize.Designed(), this), TxtWatercolorColorize);
  RB1->setObjectName(QStringLiteral("RB1"));
  RB1->setGeometry(Rescale(220), Rescale(110), Rescale(200), Rescale(17));
  RB1->setChecked(true);
  RB2 = TextId(new QRadioButton(TxtWatercolorHue.Designed(), this), TxtWatercolorHue);
  RB2->setObjectName(QStringLiteral("RB2"));
  RB2->setGeometry(Rescale(220), Rescale(134), Rescale(200), Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(214), Rescale(75), Rescale(25));
    return B;
  };
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 256), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 339), TxtCancel);
  BOk->setDefault(true);

  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  // Set after the connection, so the step from the initial 0 to 50 already passes through
  // TBNChange.
  TBN->setValue(50);
  TBNChange();
  // The hue and the method (1 or 2, the checked button) are the record's values by name.
  FBinder.Bind("Hue", TBN);
  // The method is spread over two exclusive buttons, so it needs its own reader and writer. A
  // stored value of 2 or more checks RB2 and anything lower RB1, so an unexpected number still
  // selects a button.
  FBinder.Bind("Method", RB2, [this] { return double(Method()); },
               [this](double V) { (V >= 2 ? RB2 : RB1)->setChecked(true); });
  // Method and colour are read at each redraw, so a change only has to call FThumb.Update() and
  // passes no values.
  FThumb.Attach(this, ImgApercu, [this](TBitmap* B, TRect R) { ApplyMethod(B, Method(), PnlCouleur->Color(), R); });
  connect(ImgDegrade, &TFilterImage::MouseDown, this, [this](int X, int) { ImgDegradeMouseDown(X); });
  for (QRadioButton* B : {RB1, RB2})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      // One change of method toggles both buttons; only the one switched on redraws, so the
      // thumbnail is computed once.
      if (On) FThumb.Update();
    });
  connect(BOk, &QPushButton::clicked, this, [this] {
    // The dialog is closed before the command runs, but ApplyVariation still reads the controls
    // afterwards, so the form must outlive CloseOk.
    CloseOk();
    ApplyVariation();
  });
  PrepareTrackBar(TBN);
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmModal;
}

TVarianteForm::~TVarianteForm() = default;

int TVarianteForm::Method() const { return RB2->isChecked() ? 2 : 1; }

void TVarianteForm::ApplyMethod(TBitmap* Bitmap, int Method, TColor Color, TRect R) {
  ApplyTintMethod(Bitmap, Method, Color, R);
}

void TVarianteForm::TBNChange() {
  LblN->setText(QStringLiteral("%1°").arg(TBN->value()));
  // Saturation and value stay at 255, so the panel colour depends on the hue alone.
  PnlCouleur->SetColor(HSVToColor(TBN->value(), 255, 255));
}

void TVarianteForm::TrackBarKeyUp(QSlider*) { FThumb.Update(); }

void TVarianteForm::ImgDegradeMouseDown(int X) {
  // setValue keeps the hue within 0 to 359 and, when it differs, runs TBNChange at once. The panel
  // therefore has the new colour before the thumbnail is redrawn from it on the next line.
  TBN->setValue(HueAtStrip(X, ImgDegrade->width()));
  FThumb.Update();
}

void TVarianteForm::InitDialog() { FThumb.Init(); }

void TVarianteForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  FThumb.Hide(Event);
}

TCommandValues TVarianteForm::RecordValues() const { return FBinder.Values(); }

void TVarianteForm::ApplyVariation() { TCommandRunner(Host()).Run(VarianteRecord, RecordValues(), this, windowTitle()); }

const std::vector<TCommandDialog>& VariationDialogs() {
  static const std::vector<TCommandDialog> List = {
      DialogRow<TVarianteForm>(VarianteRecord.Item, TDialogStep::dsOwn, true),
  };
  return List;
}
