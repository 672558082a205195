/*
 * Cuts an object out of the selected part of a layer by computing a mask of its background.
 * Showing the dialog copies the selected rectangle and builds a starting mask from the selection
 * and the layer's transparency. Changed options merely set FChanged; the costly pass runs in
 * Compute, on preview or on OK, and writes FMaskDest, which ShowResult displays. OK hands the
 * source and that mask to the clipboard or to a new image. In these masks white is background and
 * black is the object, and the work bitmaps live no longer than one showing.
 */
#include "dialogs/selection/Detour.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <algorithm>

#include "controls/DesignedText.h"
#include "controls/DialogHost.h"
#include "controls/MainServices.h"
#include "controls/RadioGroup.h"
#include "controls/SelectionCommands.h"
#include "dialogs/selection/SelDialogUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/Detourage.h"
#include "pixel/ImgUtils.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "texts/CommonTexts.h"
#include "texts/SelectionTexts.h"
#include "view/MyCustomImage.h"

namespace {

// Every byte of a 24-bit bitmap becomes 255 minus itself.
void InvertBytes(TBitmap* B) {
  // Three bytes a pixel: the loop stops at the last pixel and leaves any padding at the end of the
  // row alone.
  const int N = B->Width() * 3;
  for (int Y = 0; Y < B->Height(); ++Y) {
    uint8_t* Row = B->ScanLine(Y);
    for (int X = 0; X < N; ++X) Row[X] = uint8_t(255 - Row[X]);
  }
}

}  // namespace

TDetourForm::TDetourForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("DetourForm"));
  TextId(this, TxtSelClippingTitle);
  PnlOptions = new QWidget(this);
  PnlOptions->setObjectName(QStringLiteral("PnlOptions"));
  // Wide enough for the result's longest choice, "Envoyer vers le presse-papiers", beside its radio mark.
  PnlOptions->setGeometry(0, 0, Rescale(248), Rescale(420));
  LblN = new QLabel(PnlOptions);
  LblN->setObjectName(QStringLiteral("LblN"));
  LblN->move(Rescale(12), Rescale(10));
  TBN = new QSlider(Qt::Horizontal, PnlOptions);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setGeometry(Rescale(8), Rescale(28), Rescale(232), Rescale(28));
  TBN->setRange(0, 100);
  TBN->setPageStep(5);
  TBN->setValue(12);
  StyleTrackBar(TBN);
  auto* Detection = TextId(new QGroupBox(PnlOptions), TxtSelFindEdges);
  Detection->setObjectName(QStringLiteral("GBDetection"));
  Detection->setGeometry(Rescale(8), Rescale(62), Rescale(232), Rescale(96));
  RBAll = TextId(new QRadioButton(Detection), TxtSelBothWays);
  RBAll->setObjectName(QStringLiteral("RBAll"));
  RBAll->setGeometry(Rescale(10), Rescale(20), Rescale(160), Rescale(17));
  RBAll->setChecked(true);
  RBHorz = TextId(new QRadioButton(Detection), TxtSelHorizontal);
  RBHorz->setObjectName(QStringLiteral("RBHorz"));
  RBHorz->setGeometry(Rescale(10), Rescale(44), Rescale(160), Rescale(17));
  RBVert = TextId(new QRadioButton(Detection), TxtSelVertical);
  RBVert->setObjectName(QStringLiteral("RBVert"));
  RBVert->setGeometry(Rescale(10), Rescale(68), Rescale(160), Rescale(17));
  CBOptimised = TextId(new QCheckBox(PnlOptions), TxtOptimise);
  CBOptimised->setObjectName(QStringLiteral("CBOptimised"));
  CBOptimised->setGeometry(Rescale(12), Rescale(166), Rescale(170), Rescale(17));
  RGEffet = new TRadioGroup(PnlOptions);
  RGEffet->setObjectName(QStringLiteral("RGEffet"));
  TextId(RGEffet, TxtSelEffectGroup);
  RGEffet->setGeometry(Rescale(8), Rescale(190), Rescale(232), Rescale(130));
  FillEffectGroup(RGEffet);
  RGEffet->SetItemIndex(1);
  RGResultat = new TRadioGroup(PnlOptions);
  RGResultat->setObjectName(QStringLiteral("RGResultat"));
  TextId(RGResultat, TxtSelResultGroup);
  RGResultat->setGeometry(Rescale(8), Rescale(326), Rescale(232), Rescale(70));
  SetItemTexts(RGResultat, {TxtSelToClipboard, TxtSelToNewImage});
  RGResultat->SetItemIndex(1);
  PnlImage = new QWidget(this);
  PnlImage->setObjectName(QStringLiteral("PnlImage"));
  const auto MakeButton = [this](const char* Name, const TDesignedText& Text) {
    auto* B = TextId(new QPushButton(this), Text);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->resize(Rescale(75), Rescale(25));
    return B;
  };
  BApercu = MakeButton("BApercu", TxtPreview);
  BOk = MakeButton("BOk", TxtOk);
  BAnnuler = MakeButton("BAnnuler", TxtCancel);
  // Nothing is recomputed here, so moving the slider stays quick. RGResultat is not connected to
  // it, because the destination has no influence on the mask.
  const auto OptionClick = [this] { FChanged = true; };
  connect(TBN, &QSlider::valueChanged, this, [this] {
    LblN->setText(FValueFormat.arg(TBN->value()));
    LblN->adjustSize();
    FChanged = true;
  });
  for (QRadioButton* B : {RBAll, RBHorz, RBVert}) connect(B, &QRadioButton::toggled, this, OptionClick);
  connect(CBOptimised, &QCheckBox::toggled, this, OptionClick);
  connect(RGEffet, &TRadioGroup::Clicked, this, OptionClick);
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  // The slider got its value before the connection existed, so the signal is sent once by hand to
  // fill LblN.
  emit TBN->valueChanged(TBN->value());
  OkButton = BOk;
  CancelButton = BAnnuler;
  // The values are stored, the position is not.
  IniOptions = TIniOption::ioValue | TIniOption::ioNoEvent;
  DialogMode = TMainDialogMode::dmModal;
}

TDetourForm::~TDetourForm() = default;

void TDetourForm::showEvent(QShowEvent* Event) {
  if (!Event->spontaneous()) {
    // Clears what an earlier showing may have left, since a new view and new bitmaps are created
    // below.
    FreeWork();
    FChanged = true;
    const IActiveDocument* S = Context().Active;
    const TDocument* D = S ? Doc() : nullptr;
    const TBitmap* Layer = D ? D->Bitmap() : nullptr;
    TRect R;
    // R stays empty without a layer or when the work rectangle misses it. The dialog then opens
    // with an empty view, no work bitmaps are made, and Compute and ShowResult return at once.
    if (Layer && !Layer->Empty()) IntersectRect(R, D->WorkRect(), BitmapRect(Layer));
    FRect = R;
    // Sized for the selection beside the options, within the main window.
    const int Margin = Rescale(8);
    // With no scaling, a selection 100 wide needs 100 + 248 + 16 + 2 = 366, less than 2 * (248 +
    // 8) = 512, so 512 is taken. The second term keeps room for the view beside the options when
    // the selection is small.
    int W = std::max(R.Width() + PnlOptions->width() + 2 * Margin + 2, 2 * (PnlOptions->width() + Margin));
    int H = std::max(R.Height() + BOk->height() + 3 * Margin + 2, PnlOptions->height() + BOk->height() + 2 * Margin);
    if (const TDialogHost* Dialogs = Context().Dialogs)
      if (const QWidget* Main = Dialogs->MainForm()) {
        W = std::min(W, Main->width() - 128);
        H = std::min(H, Main->height() - 128);
      }
    // The minimum is applied after the limit set by the main window and wins over it: a main
    // window 500 wide limits W to 372, yet the dialog is 420 wide.
    setFixedSize(std::max(W, Rescale(420)), std::max(H, Rescale(460)));
    PnlImage->setGeometry(PnlOptions->width() + Margin, Margin, width() - PnlOptions->width() - 2 * Margin,
                          height() - BOk->height() - 3 * Margin);
    const int Top = height() - BOk->height() - Margin;
    BApercu->move(Margin, Top);
    BOk->move(width() - 2 * (BOk->width() + Margin), Top);
    BAnnuler->move(width() - BAnnuler->width() - Margin, Top);
    MyImage = new TMyCustomImage(PnlImage);
    MyImage->setObjectName(QStringLiteral("_MyImage"));
    MyImage->SetCentered(true);
    MyImage->SetMarge(0);
    MyImage->setGeometry(0, 0, PnlImage->width(), PnlImage->height());
    MyImage->show();
    if (!R.IsEmpty()) {
      FBkgBrush = CreateTransparentBrush(8);
      FSource = std::make_unique<TBitmap>();
      CopyBitmapRect(Layer, FSource.get(), R);
      // The selection shape over the rectangle (excluded parts white), with the layer's
      // transparent parts added.
      FMask = std::make_unique<TBitmap>(R.Width(), R.Height(), TPixelFormat::pf24bit);
      if (auto Whole = S->WholeLayerSelectionMask(S->SelVisible() && S->SelInvert(), 0))
        CopyBitmapRect(Whole.get(), FMask.get(), R);
      // The layer's mask is in layer coordinates and FMask starts at R's corner, hence the
      // negative offsets: with R at (100, 50), layer pixel (110, 60) falls on (10, 10). Taking the
      // maximum keeps a pixel white when either mask excludes it.
      if (D->HasAlpha()) MaskMax24(D->Mask(), FMask.get(), -R.Left, -R.Top, BitmapRect(FMask.get()));
      FMaskDest = std::make_unique<TBitmap>();
      // Until the first pass the result equals the starting mask, so the view opens with just the
      // unselected and transparent parts under the checkerboard.
      FMaskDest->Assign(FMask.get());
      ShowResult();
    }
  }
  TMainDialogForm::showEvent(Event);
}

void TDetourForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  // A spontaneous hide, such as minimising, comes from the window system and must keep the work
  // for when the window returns.
  if (!Event->spontaneous()) FreeWork();
}

// May be called repeatedly, as on OK, where both the hide and BOkClick reach it: the view pointer
// is nulled after the delete and resetting an empty pointer does nothing.
void TDetourForm::FreeWork() {
  delete MyImage;
  MyImage = nullptr;
  FBkgBrush.reset();
  FSource.reset();
  FMask.reset();
  FMaskDest.reset();
}

// The source with the checkerboard wherever the computed mask is background.
void TDetourForm::ShowResult() {
  if (!FSource || !FMaskDest || !MyImage) return;
  TBitmap Display;
  Display.Assign(FSource.get());
  TBitmap Inverse;
  Inverse.Assign(FMaskDest.get());
  // The pattern is painted where its mask is black, while FMaskDest has background in white. A
  // background pixel of 255 becomes 0 and gets the checkerboard; an object pixel of 0 becomes 255
  // and keeps the source.
  InvertBytes(&Inverse);
  PaintPatternMask24(&Inverse, BitmapRect(&Inverse), &Display, 0, 0, BitmapRect(&Display), FBkgBrush.get(), 100);
  MyImage->SetBitmap(&Display);
  MyImage->viewport()->update();
}

void TDetourForm::Compute() {
  if (!FSource || !FMask || !FMaskDest) return;
  TActionGuard Busy(Host());
  // The view's copy is taken again from the layer.
  if (Doc() && Doc()->Bitmap()) CopyBitmapRect(Doc()->Bitmap(), FSource.get(), FRect);
  // The two direction flags come from the opposite radio buttons: RBAll gives true and true,
  // RBHorz true and false, RBVert false and true. The result goes to FMaskDest, apart from FMask,
  // so that a new pass starts from the selection and not from the previous result.
  const bool Capped = CutOutBackground(FSource.get(), FMask.get(), TBN->value(), !RBVert->isChecked(),
                                       !RBHorz->isChecked(), CBOptimised->isChecked(), BitmapRect(FSource.get()),
                                       FMaskDest.get());
  // Works on the finished mask, so it has to follow the cut-out and precede the display.
  TreatMaskEdges(FMaskDest.get(), RGEffet->ItemIndex());
  FChanged = false;
  ShowResult();
  // A flood stopped at its limit leaves background unfound: the user is told.
  if (Capped) WarnPartialFill();
}

void TDetourForm::BApercuClick() {
  if (FChanged) Compute();
}

void TDetourForm::BOkClick() {
  // The result is handed on first: closing frees the work bitmaps.
  IActiveDocument* S = Context().Active;
  if (FChanged) Compute();
  // With no bitmaps, as after an empty selection, nothing is handed on and the dialog just closes.
  if (S && FSource && FMaskDest) {
    const double Dpi = S->Image() ? S->Image()->ResolutionX : 0;
    if (RGResultat->ItemIndex() == 0) {
      // Item 0 is the clipboard; any other index makes a new image.
      if (TSelectionCommands* C = Context().Selection) C->ClipboardAssign(FSource.get(), FMaskDest.get(), Dpi);
    } else if (TMyImageLayered* Made = S->NouvelleImage(FSource.get(), 1 << 24)) {
      if (TLayerItem* L = Made->CurrentLayer()) {
        // The layer's mask has to be there before the computed one is assigned to it.
        L->CheckCreateMask(false);
        L->Mask()->Assign(FMaskDest.get());
      }
      // The new image takes the resolution of the one it was cut from, or 0 when there was none.
      Made->ResolutionX = Dpi;
      if (IChrome* Frame = Context().Chrome) Frame->AfficherInfos();
      if (ICommandHost* H = Host()) H->MajMenus();
    }
  }
  CloseOk();
  FreeWork();
}

const std::vector<TCommandDialog>& CutOutDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog CutOut = DialogRow<TDetourForm>("MenuEditionDetourage", TDialogStep::dsOwn).On(TDialogPlace::dpMask);
    CutOut.Modal = true;
    // True colour is required because the pass uses 24-bit bitmaps, and a visible selection
    // because it defines what is cut out.
    CutOut.Allows = [](const TDialogContext& C) {
      return C.Document && C.Document->TrueColor() && C.Active && C.Active->SelVisible();
    };
    return std::vector<TCommandDialog>{CutOut};
  }();
  return List;
}
