#include "dialogs/filters/Index.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include "controls/ActiveDocument.h"
#include "controls/Chrome.h"
#include "controls/CommandHost.h"
#include "controls/DlgEx.h"
#include "controls/RadioGroup.h"
#include "files/BmpCouleurs.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"

namespace {

TIndexForm* IndexForm = nullptr;

const int OptimizedCounts[] = {8, 16, 32, 64, 128, 256};

// The system palettes: the routine on the whole layer and the colour count it leaves.
struct TSystemPalette {
  void (*Apply)(TBitmap* B);
  int Count;
};
TRect Whole(const TBitmap* B) { return TRect(0, 0, B->Width(), B->Height()); }
const TSystemPalette SystemPalettes[] = {
    {[](TBitmap* B) { Duotone(B, 128, clBlack, clWhite, Whole(B)); }, 2},
    {[](TBitmap* B) {
       DitherBW(B, Whole(B));
       Duotone(B, 128, clBlack, clWhite, Whole(B));
     },
     2},
    {[](TBitmap* B) { ReduceBitmapColors(B, 4, rfWindowsGray | rfDither, nullptr); }, 4},
    {[](TBitmap* B) {
       GrayScale(B, Whole(B));
       ReduceBitmapColors(B, 16, rfDither, nullptr);
     },
     16},
    {[](TBitmap* B) { GrayScale(B, Whole(B)); }, 256},
    {[](TBitmap* B) { ReduceBitmapColors(B, 20, rfWindows20 | rfDither, nullptr); }, 20},
    {[](TBitmap* B) { ReduceBitmapColors(B, 256, rfNetscape | rfDither, nullptr); }, 256},
};

}  // namespace

TIndexForm::TIndexForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("IndexForm"));
  setWindowTitle(QStringLiteral("Couleurs indexées"));
  setFixedSize(Rescale(320), Rescale(333));
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(Rescale(8), Rescale(8), Rescale(304), Rescale(240));
  TshMan = new QWidget;
  TshMan->setObjectName(QStringLiteral("TshMan"));
  TshAuto = new QWidget;
  TshAuto->setObjectName(QStringLiteral("TshAuto"));
  PageControl->addTab(TshMan, QStringLiteral("Optimisé"));
  PageControl->addTab(TshAuto, QStringLiteral("Système"));
  RGManuel = new TRadioGroup(TshMan);
  RGManuel->setObjectName(QStringLiteral("RGManuel"));
  RGManuel->setTitle(QStringLiteral(" Palette optimisée  "));
  RGManuel->setGeometry(Rescale(8), Rescale(8), Rescale(280), Rescale(160));
  RGManuel->SetItems({QStringLiteral("8 couleurs"), QStringLiteral("16 couleurs"), QStringLiteral("32 couleurs"),
                      QStringLiteral("64 couleurs"), QStringLiteral("128 couleurs"), QStringLiteral("256 couleurs")});
  SetRadioGroupIndex2(RGManuel, 5);
  CBDiffusion = new QCheckBox(QStringLiteral("Diffusion"), TshMan);
  CBDiffusion->setObjectName(QStringLiteral("CBDiffusion"));
  CBDiffusion->setGeometry(Rescale(8), Rescale(176), Rescale(280), Rescale(17));
  CBDiffusion->setChecked(true);
  RGAuto = new TRadioGroup(TshAuto);
  RGAuto->setObjectName(QStringLiteral("RGAuto"));
  RGAuto->setTitle(QStringLiteral(" Palette système "));
  RGAuto->setGeometry(Rescale(8), Rescale(8), Rescale(280), Rescale(190));
  RGAuto->SetItems({QStringLiteral("Monochrome"), QStringLiteral("Monochrome tramé"), QStringLiteral("Gris 4 couleurs"),
                    QStringLiteral("Gris 16 couleurs"), QStringLiteral("Gris 256 couleurs"),
                    QStringLiteral("Windows 20 couleurs"), QStringLiteral("Web 216 couleurs")});
  SetRadioGroupIndex2(RGAuto, 6);
  CBPreview = new QCheckBox(QStringLiteral("Aperçu direct"), this);
  CBPreview->setObjectName(QStringLiteral("CBPreview"));
  CBPreview->setGeometry(Rescale(16), Rescale(258), Rescale(200), Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(292), Rescale(75), Rescale(25));
    return B;
  };
  BApercu = MakeButton("BApercu", QStringLiteral("Aperçu"), 16);
  BOk = MakeButton("BOk", QStringLiteral("Ok"), 144);
  BAnnuler = MakeButton("BAnnuler", QStringLiteral("Annuler"), 228);
  FLive.Attach(CBPreview, BApercu, [this] { BApercuClick(); });
  connect(RGManuel, &TRadioGroup::Clicked, this, [this] { OptionChanged(); });
  connect(RGAuto, &TRadioGroup::Clicked, this, [this] { OptionChanged(); });
  connect(CBDiffusion, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { OptionChanged(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmDialog;
}

int TIndexForm::OptimizedCount(int Index) {
  return Index >= 0 && Index < int(std::size(OptimizedCounts)) ? OptimizedCounts[Index] : 256;
}

int TIndexForm::SystemCount(int Index) {
  return Index >= 0 && Index < int(std::size(SystemPalettes)) ? SystemPalettes[Index].Count : 256;
}

void TIndexForm::ApplySystemPalette(TBitmap* Bitmap, int Index) {
  if (Bitmap && !Bitmap->Empty() && Index >= 0 && Index < int(std::size(SystemPalettes)))
    SystemPalettes[Index].Apply(Bitmap);
}

void TIndexForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  if (Control == PageControl) Accept = true;
}

void TIndexForm::InitDialog() { FLive.Init(); }

void TIndexForm::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  TMainDialogForm::showEvent(Event);
}

void TIndexForm::hideEvent(QHideEvent* Event) {
  TMainDialogForm::hideEvent(Event);
  FLive.Hide(Event, DialogOk);
}

void TIndexForm::OptionChanged() { FLive.Changed(Updating); }

bool TIndexForm::HasEffect() const {
  if (PageControl->currentWidget() == TshAuto) return true;
  const IActiveDocument* Doc = ActiveDoc();
  if (!Doc) return false;
  // A count of 0 or less stands for true colour.
  const int Count = Doc->NbCouleurs();
  return Count <= 0 || Count > OptimizedCount(RGManuel->ItemIndex());
}

int TIndexForm::ChosenCount() const {
  return PageControl->currentWidget() == TshAuto ? SystemCount(RGAuto->ItemIndex())
                                                 : OptimizedCount(RGManuel->ItemIndex());
}

void TIndexForm::BApercuClick() {
  RunPreviewPass(
      FLive.State,
      [this](IActiveDocument* Doc) {
        if (!HasEffect()) return;
        TBitmap* B = Doc->LeBitmap();
        if (PageControl->currentWidget() == TshAuto)
          ApplySystemPalette(B, RGAuto->ItemIndex());
        else
          ReduceBitmapColors(B, OptimizedCount(RGManuel->ItemIndex()), CBDiffusion->isChecked() ? rfDither : 0,
                             nullptr);
      },
      -1);
}

void TIndexForm::BOkClick() {
  CloseOk();
  if (FLive.State.Changed) BApercuClick();
  IActiveDocument* Doc = ActiveDoc();
  ICommandHost* Host = CommandHost();
  if (!Doc) return;
  // The count is recorded even when there was nothing to reduce.
  Doc->SetNbCouleurs(ChosenCount());
  Host->MajMenus();
  if (IChrome* C = Chrome()) C->AfficherInfos();
  Host->LayerChanged();
}

TIndexForm* ShowIndexForm() {
  CreateFormOnce(IndexForm);
  IndexForm->show();
  return IndexForm;
}
