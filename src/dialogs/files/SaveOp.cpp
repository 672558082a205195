#include "dialogs/files/SaveOp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <algorithm>

#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/RadioGroup.h"
#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "files/BmpOE2.h"
#include "files/FreeMetadata.h"
#include "files/FreeUtils.h"
#include "files/JpegUtils.h"
#include "files/PngUtils.h"
#include "pixel/FilterEvent.h"
#include "platform/Graphics.h"
#include "platform/JpegImage.h"

TSaveOpForm*& SaveOpForm() { return CommandDialogForm<TSaveOpForm>(); }

namespace {

const QString PageCaptions[] = {QStringLiteral("JPEG"),  QStringLiteral("PNG"),  QStringLiteral("GIF"),
                                QStringLiteral("Targa"), QStringLiteral("TIFF"), QStringLiteral("GWI")};

QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, bool Checked) {
  auto* C = Named(Parent, Name, new QCheckBox(Caption));
  C->setGeometry(X, Y, 260, 20);
  C->setChecked(Checked);
  return C;
}

constexpr int Margin = 8;
// The PNG page holds its filters in two columns.
constexpr int PngPageWidth = 350;

}  // namespace

TSaveOpForm::TSaveOpForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("SaveOpForm"));
  PageControl = Named(this, "PageControl", new QStackedWidget);
  PageControl->setGeometry(Margin, Margin, 290, 200);

  // JPEG.
  TshJpeg = Named(PageControl, "TshJpeg", new QWidget);
  LblN = Named(TshJpeg, "LblN", new QLabel);
  LblN->setGeometry(8, 8, 260, 18);
  TBN = Named(TshJpeg, "TBN", new QSlider(Qt::Horizontal));
  TBN->setRange(10, 100);
  TBN->setPageStep(10);
  TBN->setTickInterval(5);
  TBN->setTickPosition(QSlider::TicksBelow);
  TBN->setValue(90);
  TBN->setGeometry(8, 28, 270, 28);
  Label1 = TextId(Named(TshJpeg, "Label1", new QLabel(QStringLiteral("Qualité inférieure"))), "GetTrlLblCompressLow");
  Label1->setGeometry(8, 58, 130, 16);
  Label2 = TextId(Named(TshJpeg, "Label2", new QLabel(QStringLiteral("Qualité supérieure"))), "GetTrlLblCompressHigh");
  Label2->setGeometry(148, 58, 130, 16);
  Label2->setAlignment(Qt::AlignRight);
  RBStandard = Named(TshJpeg, "RBStandard", new QRadioButton(QStringLiteral("Format standard")));
  RBStandard->setGeometry(8, 84, 260, 20);
  RBStandard->setChecked(true);
  RBProgressif = Named(TshJpeg, "RBProgressif", new QRadioButton(QStringLiteral("Format progressif")));
  RBProgressif->setGeometry(8, 106, 260, 20);
  CBExif = TextId(MakeCheck(TshJpeg, "CBExif", QStringLiteral("Conserver les informations EXIF/IPTC"), 8, 132, MainSettings.PreserveExif), "GetTrLblPreserveExif");
  LblStatut = Named(TshJpeg, "LblStatut", new QLabel);
  LblStatut->setGeometry(8, 158, 270, 18);
  PageControl->addWidget(TshJpeg);

  // PNG.
  TshPng = Named(PageControl, "TshPng", new QWidget);
  RBFiltres = Named(TshPng, "RBFiltres", new TRadioGroup);
  RBFiltres->setTitle(QStringLiteral(" Filtrage "));
  RBFiltres->SetItems({QStringLiteral("Aucun"), QStringLiteral("Différence (défaut)"), QStringLiteral("Haut"),
                       QStringLiteral("Moyenne"), QStringLiteral("Paeth"), QStringLiteral("Automatique")});
  // A first use chooses the filter the caption names the default, the one the default
  // options write.
  RBFiltres->SetItemIndex(1);
  // Two columns as wide as "Différence (défaut)" needs: the PNG page is wider than the others.
  RBFiltres->setGeometry(8, 8, PngPageWidth - 20, 170);
  RBFiltres->SetColumns(2);
  CBEntrelacer = MakeCheck(TshPng, "CBEntrelacer", QStringLiteral("Entrelacé"), 8, 186, false);
  CBOptimiser = TextId(MakeCheck(TshPng, "CBOptimiser", QStringLiteral("Optimiser"), 8, 210, false), "GetTrLblOptimize");
  PageControl->addWidget(TshPng);

  // GIF.
  TshGIF = Named(PageControl, "TshGIF", new QWidget);
  CBEntrelacer2 = MakeCheck(TshGIF, "CBEntrelacer2", QStringLiteral("Entrelacé"), 8, 8, false);
  CBPalette = TextId(MakeCheck(TshGIF, "CBPalette", QStringLiteral("Palette optimisée"), 8, 32, true), "GetTrLblOptimizedPalette");
  PageControl->addWidget(TshGIF);

  // Targa.
  TshTarga = Named(PageControl, "TshTarga", new QWidget);
  CBTargaRLE = MakeCheck(TshTarga, "CBTargaRLE", QStringLiteral("Compression"), 8, 8, false);
  PageControl->addWidget(TshTarga);

  // TIFF.
  TshTIFF = Named(PageControl, "TshTIFF", new QWidget);
  CBCompressTiff = MakeCheck(TshTIFF, "CBCompressTiff", QStringLiteral("Compression"), 8, 8, true);
  CmbTiffList = Named(TshTIFF, "CmbTiffList", new QComboBox);
  CmbTiffList->setGeometry(8, 34, 200, 24);
  connect(CBCompressTiff, &QCheckBox::clicked, this, [this] { CmbTiffList->setEnabled(CBCompressTiff->isChecked()); });
  PageControl->addWidget(TshTIFF);

  // The layered format.
  TshGWI = Named(PageControl, "TshGWI", new QWidget);
  CBCompressGWI = MakeCheck(TshGWI, "CBCompressGWI", QStringLiteral("Compression"), 8, 8, true);
  PageControl->addWidget(TshGWI);

  BOk = TextId(Named(this, "BOk", new QPushButton(QStringLiteral("Ok"))), "GetTrBtnOk");
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton(QStringLiteral("Annuler"))), "GetTrBtnCancel");
  BApercu = TextId(Named(this, "BApercu", new QPushButton(QStringLiteral("Aperçu"))), "GetTrBtnPreview");
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, [this] { CloseOk(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(TBN, &QSlider::valueChanged, this, [this] { UpdateCompressionLabel(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  PrepareTrackBar(TBN);
  UpdateCompressionLabel();
  DialogMode = TMainDialogMode::dmModal;
}

void TSaveOpForm::UpdateCompressionLabel() { LblN->setText(CompressionFormat.arg(TBN->value())); }

bool TSaveOpForm::SaveExif() const { return CBExif->isVisibleTo(TshJpeg) && CBExif->isChecked(); }

TInterlaceMethod TSaveOpForm::PngEntrelacement() const { return CBEntrelacer->isChecked() ? TInterlaceMethod::imAdam7 : TInterlaceMethod::imNone; }

TFilters TSaveOpForm::PngFiltres() const {
  switch (RBFiltres->ItemIndex()) {
    case 0: return FilterSet(TFilter::pfNone);
    case 1: return FilterSet(TFilter::pfSub);
    case 2: return FilterSet(TFilter::pfUp);
    case 3: return FilterSet(TFilter::pfAverage);
    case 4: return FilterSet(TFilter::pfPaeth);
    default:
      return FilterSet(TFilter::pfNone) | FilterSet(TFilter::pfSub) | FilterSet(TFilter::pfUp) | FilterSet(TFilter::pfAverage) | FilterSet(TFilter::pfPaeth);
  }
}

int TSaveOpForm::TiffCompression() const {
  if (!CBCompressTiff->isChecked()) return tiffNone;
  return CmbTiffList->currentIndex() >= 0 ? CmbTiffList->currentData().toInt() : tiffDefault;
}

int TSaveOpForm::JpegQuality() const { return TBN->value(); }
bool TSaveOpForm::JpegProgressive() const { return RBProgressif->isChecked(); }

void TSaveOpForm::FillTiffList() {
  CmbTiffList->clear();
  if (SavedPixelFormat == static_cast<int>(TPixelFormat::pf1bit)) {
    CmbTiffList->addItem(QStringLiteral("CCITT FAX4"), tiffCcittFax4);
  } else {
    CmbTiffList->addItem(QStringLiteral("LZW"), tiffLzw);
    CmbTiffList->addItem(QStringLiteral("PACKBITS"), tiffPackBits);
    CmbTiffList->addItem(QStringLiteral("DEFLATE"), tiffDeflate);
    if (SavedPixelFormat == static_cast<int>(TPixelFormat::pf24bit)) CmbTiffList->addItem(QStringLiteral("JPEG"), tiffJpeg);
  }
  CmbTiffList->setCurrentIndex(0);
}

void TSaveOpForm::LayoutPage() {
  QWidget* Last = nullptr;
  switch (FPage) {
    case TSaveOpPage::spJpeg: Last = LblStatut; break;
    case TSaveOpPage::spPng: Last = CBOptimiser; break;
    case TSaveOpPage::spGif: Last = CBPalette; break;
    case TSaveOpPage::spTarga: Last = CBTargaRLE; break;
    case TSaveOpPage::spTiff: Last = CmbTiffList; break;
    default: Last = CBCompressGWI; break;
  }
  const int Width = FPage == TSaveOpPage::spPng ? PngPageWidth : 290;
  const int PageHeight = Last->geometry().bottom() + 1 + 2 * Margin;
  PageControl->setGeometry(Margin, Margin, Width, PageHeight);
  const int ButtonsTop = PageControl->geometry().bottom() + 1 + Margin;
  const int BW = 80, BH = 26;
  int X = Margin + Width - BW;
  BAnnuler->setGeometry(X, ButtonsTop, BW, BH);
  X -= BW + Margin;
  BOk->setGeometry(X, ButtonsTop, BW, BH);
  BApercu->setGeometry(Margin, ButtonsTop, BW, BH);
  setFixedSize(Width + 2 * Margin, ButtonsTop + BH + Margin);
}

bool TSaveOpForm::SetFormat(int Flag) {
  FPage = static_cast<TSaveOpPage>(std::clamp(Flag, 0, static_cast<int>(TSaveOpPage::spGwi)));
  setWindowTitle(PageCaptions[static_cast<int>(FPage)]);
  PageControl->setCurrentIndex(static_cast<int>(FPage));
  switch (FPage) {
    case TSaveOpPage::spJpeg: {
      LblStatut->clear();
      QFont F = LblStatut->font();
      F.setBold(true);
      LblStatut->setFont(F);
      TMainServices* S = MainServices();
      const bool HasMeta = S && S->Image() && MetadataNotEmpty(S->Image()->Metadata);
      CBExif->setVisible(MainSettings.PreserveExif && HasMeta);
      const int Top = CBExif->isVisibleTo(TshJpeg) ? CBExif->geometry().bottom() + 1 + Margin : CBExif->y();
      LblStatut->move(LblStatut->x(), Top);
      break;
    }
    case TSaveOpPage::spGif:
      CBEntrelacer2->setChecked(OptionsOE.GIFInterlaced);
      CBPalette->setChecked(OptionsOE.GIFOptimizeColorMap);
      break;
    case TSaveOpPage::spTiff: FillTiffList(); break;
    case TSaveOpPage::spGwi: CBCompressGWI->setChecked(StreamCompression()); break;
    default: break;
  }
  LayoutPage();
  BApercu->setVisible(FPage == TSaveOpPage::spJpeg);
  // The JPEG page lets the image be repainted under it (the preview shows there).
  DialogMode = FPage == TSaveOpPage::spJpeg ? TMainDialogMode::dmDialog : TMainDialogMode::dmModal;
  DialogOk = false;
  ShowAndWait();
  return DialogOk;
}

void TSaveOpForm::InitDialog() {
  if (FPage == TSaveOpPage::spTiff) {
    CmbTiffList->setEnabled(CBCompressTiff->isChecked());
    if (CmbTiffList->currentIndex() < 0 && CmbTiffList->count() > 0) CmbTiffList->setCurrentIndex(0);
  }
  if (FPage == TSaveOpPage::spGif) {
    // The stored values do not replace the program's current GIF switches.
    CBEntrelacer2->setChecked(OptionsOE.GIFInterlaced);
    CBPalette->setChecked(OptionsOE.GIFOptimizeColorMap);
  }
  UpdateCompressionLabel();
}

void TSaveOpForm::BApercuClick() {
  TMainServices* S = MainServices();
  TMyImageLayered* Img = S ? S->Image() : nullptr;
  if (!Img) return;
  SetCursorShape(Qt::WaitCursor);
  LblStatut->setText(ProcessingText);
  struct TEnd {
    ~TEnd() {
      SetCursorShape(Qt::ArrowCursor);
      ProgressSetPasses(1);
    }
  } End;
  Img->DisableLayersPainting = true;
  FPreviewShown = true;
  Img->MergeLayersForPreview(false);
  ProgressSetPasses(2);
  // The compressed picture is made and decoded in memory: its size is the file's size.
  TJPEGImage Jpeg;
  Jpeg.Assign(Img->Bitmap());
  Jpeg.CompressionQuality = TBN->value();
  Jpeg.ProgressiveEncoding = RBProgressif->isChecked();
  const QByteArray Data = Jpeg.SaveToMemory();
  TJPEGImage Decoded;
  Decoded.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
  TBitmap* Shown = Img->Bitmap();
  Shown->Assign(&Decoded.Bitmap());
  Shown->SetPixelFormat(TPixelFormat::pf24bit);
  FPreviewSize = Data.size();
  S->RefreshBitmap();
  UpdateActiveImage();
  LblStatut->setText(FileSizeFormat.arg(FileSizeToText(FPreviewSize, false)));
}

void TSaveOpForm::hideEvent(QHideEvent* Event) {
  if (!Event->spontaneous() && FPreviewShown) {
    FPreviewShown = false;
    TMainServices* S = MainServices();
    if (TMyImageLayered* Img = S ? S->Image() : nullptr) {
      Img->DisableLayersPainting = false;
      S->RefreshBitmap();
    }
  }
  TMainDialogForm::hideEvent(Event);
}

// ---------------------------------------------------------------------------------------
// Entry points

namespace {

bool ShowPage(TSaveOpPage Page, int SavedPixelFormat = static_cast<int>(TPixelFormat::pf24bit)) {
  CreateFormOnce(SaveOpForm());
  SaveOpForm()->SavedPixelFormat = SavedPixelFormat;
  return SaveOpForm()->SetFormat(static_cast<int>(Page));
}

}  // namespace

bool AskSaveOptionsGwi() {
  if (MainSettings.SaveDefault) {
    SetStreamCompression(true);
    return true;
  }
  if (!ShowPage(TSaveOpPage::spGwi)) return false;
  SetStreamCompression(SaveOpForm()->CBCompressGWI->isChecked());
  return true;
}

bool AskSaveOptionsJpeg(const TFileGraphic& Graphic) {
  int Quality = 90;
  bool Progressive = false;
  if (!MainSettings.SaveDefault) {
    if (!ShowPage(TSaveOpPage::spJpeg)) return false;
    Quality = SaveOpForm()->JpegQuality();
    Progressive = SaveOpForm()->JpegProgressive();
    if (!SaveOpForm()->SaveExif()) ClearLastFileMetadata();
  }
  if (Graphic.Jpeg) {
    Graphic.Jpeg->CompressionQuality = Quality;
    Graphic.Jpeg->ProgressiveEncoding = Progressive;
  } else if (Graphic.Free) {
    Graphic.Free->SetJpegQuality(Quality);
    if (Progressive) Graphic.Free->SetJpegProgressive();
  }
  return true;
}

bool AskSaveOptionsPng(const TFileGraphic& Graphic) {
  TFilters Filters = FilterSet(TFilter::pfSub);
  TInterlaceMethod Interlace = TInterlaceMethod::imNone;
  int Level = 7;
  if (!MainSettings.SaveDefault) {
    if (!ShowPage(TSaveOpPage::spPng)) return false;
    Filters = SaveOpForm()->PngFiltres();
    Interlace = SaveOpForm()->PngEntrelacement();
    Level = SaveOpForm()->CBOptimiser->isChecked() ? 9 : 7;
  }
  if (Graphic.Png) {
    Graphic.Png->Filters = Filters;
    Graphic.Png->InterlaceMethod = Interlace;
    Graphic.Png->CompressionLevel = Level;
  }
  return true;
}

bool AskSaveOptionsGif() {
  if (MainSettings.SaveDefault) {
    OptionsOE.GIFInterlaced = false;
    OptionsOE.GIFOptimizeColorMap = true;
    return true;
  }
  if (!ShowPage(TSaveOpPage::spGif)) return false;
  OptionsOE.GIFInterlaced = SaveOpForm()->CBEntrelacer2->isChecked();
  OptionsOE.GIFOptimizeColorMap = SaveOpForm()->CBPalette->isChecked();
  return true;
}

bool AskSaveOptionsTarga(TFreeBitmap* Graphic) {
  bool Rle = false;
  if (!MainSettings.SaveDefault) {
    if (!ShowPage(TSaveOpPage::spTarga)) return false;
    Rle = SaveOpForm()->CBTargaRLE->isChecked();
  }
  if (Graphic) Graphic->SetTargaRle(Rle);
  return true;
}

bool AskSaveOptionsTiff(TFreeBitmap* Graphic, int SavedPixelFormat) {
  int Flag = tiffDefault;
  if (!MainSettings.SaveDefault) {
    if (!ShowPage(TSaveOpPage::spTiff, SavedPixelFormat)) return false;
    Flag = SaveOpForm()->TiffCompression();
  }
  if (Graphic) Graphic->SetTiffCompression(Flag);
  return true;
}

void SetWebpSaveOptions(TFreeBitmap* Graphic, int SavedPixelFormat) {
  if (Graphic) Graphic->SetWebpQuality(SavedPixelFormat == static_cast<int>(TPixelFormat::pf32bit) ? -1 : 90);
}

bool AskFormatSaveOptions(const TFileGraphic& Graphic, const QString& FileName, int SavedPixelFormat) {
  if (Graphic.Jpeg) return AskSaveOptionsJpeg(Graphic);
  if (Graphic.Document) return AskSaveOptionsGwi();
  if (Graphic.Png) return AskSaveOptionsPng(Graphic);
  if (Graphic.Gif) return AskSaveOptionsGif();
  if (TFreeBitmap* F = Graphic.Free) {
    if (F->IsJpegFormat()) return AskSaveOptionsJpeg(Graphic);
    if (F->IsTargaFormat()) return AskSaveOptionsTarga(F);
    if (F->IsTiffFormat()) return AskSaveOptionsTiff(F, SavedPixelFormat);
    if (F->IsWebpFormat()) SetWebpSaveOptions(F, SavedPixelFormat);
  }
  return true;
}
