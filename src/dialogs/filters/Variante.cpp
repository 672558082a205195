#include "dialogs/filters/Variante.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "controls/ActiveDocument.h"
#include "controls/CommandHost.h"
#include "controls/SmpPanel.h"
#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
#include "platform/Graphics.h"

TVarianteForm::TVarianteForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("VarianteForm"));
  setWindowTitle(MenuTitle("MenuFiltreVariante", QStringLiteral("Variation de teinte")));
  setFixedSize(Rescale(430), Rescale(256));
  Label1 = new QLabel(QStringLiteral("Couleur :"), this);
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
  ScaleX = ImgDegrade->width() / 360.0;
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
  RB1 = new QRadioButton(QStringLiteral("Méthode 1 / Coloriser"), this);
  RB1->setObjectName(QStringLiteral("RB1"));
  RB1->setGeometry(Rescale(220), Rescale(110), Rescale(200), Rescale(17));
  RB1->setChecked(true);
  RB2 = new QRadioButton(QStringLiteral("Méthode 2 / Teinte"), this);
  RB2->setObjectName(QStringLiteral("RB2"));
  RB2->setGeometry(Rescale(220), Rescale(134), Rescale(200), Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(214), Rescale(75), Rescale(25));
    return B;
  };
  BOk = MakeButton("BOk", QStringLiteral("Ok"), 256);
  BAnnuler = MakeButton("BAnnuler", QStringLiteral("Annuler"), 339);
  BOk->setDefault(true);

  connect(TBN, &QSlider::valueChanged, this, [this] { TBNChange(); });
  TBN->setValue(50);
  TBNChange();
  connect(ImgDegrade, &TFilterImage::MouseDown, this, [this](int X, int) { ImgDegradeMouseDown(X); });
  for (QRadioButton* B : {RB1, RB2})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On) UpdatePreview(PnlCouleur->Color());
    });
  connect(BOk, &QPushButton::clicked, this, [this] {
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
  if (Method == 2) {
    SetHueFromColor(Bitmap, Color, R);
    return;
  }
  GrayScale(Bitmap, R);
  MixColor(Bitmap, Color, 12, R);
  Contrast(Bitmap, 17, R);
  Saturation(Bitmap, 33, R);
}

void TVarianteForm::TBNChange() {
  LblN->setText(QStringLiteral("%1°").arg(TBN->value()));
  PnlCouleur->SetColor(HSVToColor(TBN->value(), 255, 255));
}

void TVarianteForm::TrackBarKeyUp(QSlider*) { UpdatePreview(PnlCouleur->Color()); }

void TVarianteForm::ImgDegradeMouseDown(int X) {
  TBN->setValue(HueAtStrip(X, ImgDegrade->width()));
  UpdatePreview(PnlCouleur->Color());
}

void TVarianteForm::InitDialog() {
  PrepareThumbnail();
  UpdatePreview(PnlCouleur->Color());
}

void TVarianteForm::PrepareThumbnail() {
  BmpOrigin.reset();
  Mask.reset();
  MaskSel.reset();
  RApercu = TRect();
  IActiveDocument* S = ActiveDoc();
  TBitmap* Pic = ImgApercu->Picture();
  Pic->SetPixelFormat(pf24bit);
  Pic->SetSize(ImgApercu->width(), ImgApercu->height());
  Pic->Canvas()->Brush.Style = bsSolid;
  Pic->Canvas()->Brush.Color = clWhite;
  Pic->Canvas()->FillRect(TRect(0, 0, Pic->Width(), Pic->Height()));
  TBitmap* Source = S ? S->LeBitmap() : nullptr;
  if (!Source || Source->Empty()) {
    ImgApercu->update();
    return;
  }
  RApercu = DrawThumbnail24(Source, Pic, clWhite, 2, 4, ColorToRGB(clBtnFace));
  if (RApercu.IsEmpty()) return;
  const int W = RApercu.Right - RApercu.Left, H = RApercu.Bottom - RApercu.Top;
  BmpOrigin = std::make_unique<TBitmap>(W, H, pf24bit);
  CopyRect24(Pic, RApercu, BmpOrigin.get(), 0, 0, TRect(0, 0, W, H));
  if (S->HasAlpha()) {
    Mask = std::make_unique<TBitmap>();
    StretchBitmap24(W, H, smBilinear, S->LeMasque(), Mask.get());
  }
  if (S->SelVisible()) {
    // Selected parts white, the rest black.
    MaskSel = S->WholeLayerSelectionMask(!S->SelInvert(), 0);
    if (MaskSel) ResizeBitmap24(W, H, smBilinear, MaskSel.get());
  }
}

void TVarianteForm::UpdatePreview(TColor Colour) {
  if (!BmpOrigin) return;
  TBitmap* Pic = ImgApercu->Picture();
  const TRect Whole(0, 0, BmpOrigin->Width(), BmpOrigin->Height());
  CopyRect24(BmpOrigin.get(), Whole, Pic, RApercu.Left, RApercu.Top, RApercu);
  ApplyMethod(Pic, Method(), Colour, RApercu);
  // Outside the selection (black in MaskSel) the untinted pixels come back.
  if (MaskSel) CopyRect24Mask(BmpOrigin.get(), Whole, Pic, RApercu.Left, RApercu.Top, RApercu, MaskSel.get());
  // Transparent parts of the layer show white.
  if (Mask) PaintColorAlphaMask24(Mask.get(), Whole, Pic, RApercu.Left, RApercu.Top, RApercu, clWhite, 100);
  ImgApercu->update();
}

void TVarianteForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  if (Event->spontaneous()) return;
  Mask.reset();
  MaskSel.reset();
  BmpOrigin.reset();
  ImgApercu->Picture()->SetSize(0, 0);
}

void TVarianteForm::ApplyVariation() {
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  if (!Doc || !Doc->LeBitmap()) return;
  TActionGuard Busy(Host);
  Host->PreparerUndo(TModifInfo::miFiltre, windowTitle());
  ApplyMethod(Doc->LeBitmap(), Method(), PnlCouleur->Color(), Doc->LaSelection());
  Host->AppliquerMasqueSel(1);
  Host->RefreshBitmap();
  RegisterForRepeat(this, windowTitle(), [this] { ApplyVariation(); });
}
