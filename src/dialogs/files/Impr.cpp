/*
 * Lays out one bitmap on a printer page or a PDF page, previews it and prints it. The layout is
 * held twice: IZImg in printer pixels and IZApercu in dialog pixels, both driven by FacteurZoom
 * and the margin fields. PrintBitmap runs the whole sequence: Prepare, the modal dialog,
 * EnvoyerData, which draws and leaves the painter active, then EndDocument or AbortDocument, which
 * closes the job. A PDF is written to a temporary file that replaces the chosen one after the
 * painter ended well. The flags ChgTaille and FSyncing keep changes made by the code from being
 * handled as the user's.
 */
#include "dialogs/files/Impr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/StoreTextForms.h"
#include "controls/LibLang.h"
#include "controls/NamedControl.h"
#include "controls/DlgMain.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/Spin2.h"
#include "platform/Arith.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FileTexts.h"
#include "texts/TextStore.h"

TImprForm*& ImprForm() { return CommandDialogForm<TImprForm>(); }
TAnnulerForm*& AnnulerForm() { return CommandDialogForm<TAnnulerForm>(); }

namespace {

TFloatSpinEdit* MakeUnitEdit(QWidget* Parent, const char* Name, int X, int Y) {
  auto* E = Named(Parent, Name, new TFloatSpinEdit);
  E->SetFormat(QStringLiteral("0.00"));
  E->SetMinValue(0);
  E->SetMaxValue(1000);
  E->SetIncrement(1);
  E->setMaxLength(5);
  E->setGeometry(X, Y, 70, 22);
  return E;
}

QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const TDesignedText& Caption, int X, int Y) {
  auto* C = TextId(Named(Parent, Name, new QCheckBox), Caption);
  C->setGeometry(X, Y, 235, 20);
  return C;
}

// Crop marks' distances from the edge: from 0.8 cm to 0.1 cm.
constexpr double MarkFarCm = 0.8;
// A mark runs between the two distances, so it is 0.7 cm long and leaves a gap of 0.1 cm to the
// image.
constexpr double MarkNearCm = 0.1;

QString Fixed2(double V) { return QString::number(V, 'f', 2); }

void Warn(const QString& Text) { ShowMsgDlg(Text, mtWarning, mbOK, QString()); }

// Text with each "%f" replaced by the next number, two decimals.
QString WithNumbers(QString Text, std::initializer_list<double> Values) {
  // The search starts at the beginning each time, which works because a replaced mark is gone: "%f
  // to %f" with 1 and 19.5 becomes "1.00 to 19.50". Numbers beyond the last mark are ignored.
  for (double V : Values) {
    const qsizetype At = Text.indexOf(QStringLiteral("%f"));
    if (At < 0) break;
    Text.replace(At, 2, Fixed2(V));
  }
  return Text;
}

}  // namespace

TImprForm::TImprForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("ImprForm"));
  TextId(this, TxtFilePrint);
  const int Col = 300;
  CBCentrer = MakeCheck(this, "CBCentrer", TxtFileCentreOnPage, Col, 12);
  CBAjuster = MakeCheck(this, "CBAjuster", TxtFileWholePage, Col, 34);
  CBTailleReelle = MakeCheck(this, "CBTailleReelle", TxtFileRealSize, Col, 56);
  LabelZoom = TextId(Named(this, "LabelZoom", new QLabel), TxtFileScale);
  LabelZoom->setGeometry(Col, 82, 235, 16);
  ScrollBarZoom = Named(this, "ScrollBarZoom", new QScrollBar(Qt::Horizontal));
  ScrollBarZoom->setGeometry(Col, 100, 235, 18);
  // The bar counts in percent of SBFacteur, the zoom measured by Defaults for the whole page.
  ScrollBarZoom->setRange(7, 100);
  LblResolution = TextId(Named(this, "LblResolution", new QLabel), TxtFileResolution);
  LblResolution->setGeometry(Col, 122, 235, 16);
  GBTaille = TextId(Named(this, "GBTaille", new QGroupBox), TxtFileImageSizeGroup);
  GBTaille->setGeometry(Col, 144, 235, 58);
  SEL = MakeUnitEdit(GBTaille, "SEL", 10, 24);
  SEH = MakeUnitEdit(GBTaille, "SEH", 86, 24);
  BOkTaille = TextId(Named(GBTaille, "BOkTaille", new QPushButton), TxtOk);
  BOkTaille->setGeometry(168, 22, 56, 26);
  GBMarges = TextId(Named(this, "GBMarges", new QGroupBox), TxtPositionGroup);
  GBMarges->setGeometry(Col, 208, 235, 58);
  SEX = MakeUnitEdit(GBMarges, "SEX", 10, 24);
  SEY = MakeUnitEdit(GBMarges, "SEY", 86, 24);
  BOkMarges = TextId(Named(GBMarges, "BOkMarges", new QPushButton), TxtOk);
  BOkMarges->setGeometry(168, 22, 56, 26);
  CBContours = MakeCheck(this, "CBContours", TxtFileOutlineOnly, Col, 274);
  CBTraits = MakeCheck(this, "CBTraits", TxtFileCropMarks, Col, 296);
  LCopies = TextId(Named(this, "LCopies", new QLabel), TxtFileCopies);
  LCopies->setGeometry(Col, 324, 70, 18);
  SECopies = Named(this, "SECopies", new TSpinEdit2);
  SECopies->SetMinValue(1);
  SECopies->SetMaxValue(99);
  SECopies->setMaxLength(2);
  SECopies->SetValue2(1);
  SECopies->setGeometry(Col + 76, 322, 50, 22);
  LblProp = Named(this, "LblProp", new QLabel);
  LblProp->setAlignment(Qt::AlignCenter);
  // The printer, or the PDF file and its name.
  LblImprimante = TextId(Named(this, "LblImprimante", new QLabel), TxtFilePrinter);
  LblImprimante->setGeometry(16, 375, 110, 18);
  CmbImprimante = Named(this, "CmbImprimante", new QComboBox);
  CmbImprimante->setGeometry(130, 372, 409, 24);
  LblFichier = TextId(Named(this, "LblFichier", new QLabel), TxtFileFileName);
  LblFichier->setGeometry(16, 407, 110, 18);
  EdtFichier = Named(this, "EdtFichier", new QLineEdit);
  EdtFichier->setGeometry(130, 404, 373, 24);
  BFichier = Named(this, "BFichier", new QPushButton(QStringLiteral("...")));
  BFichier->setGeometry(507, 403, 32, 26);
  BConfigurer = TextId(Named(this, "BConfigurer", new QPushButton), TxtFileSetup);
  BConfigurer->setGeometry(16, 446, 100, 28);
  BImprimer = TextId(Named(this, "BImprimer", new QPushButton), TxtFilePrint);
  BImprimer->setGeometry(353, 446, 90, 28);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BAnnuler->setGeometry(449, 446, 90, 28);
  BImprimer->setDefault(true);

  // The preview square comes from the controls' places: a margin of 16 and a side of 300 - 2 * 16
  // = 268 pixels. Moving BConfigurer or the right column resizes it.
  ApercuMargin = BConfigurer->x();
  MaxApercu = CBCentrer->x() - 2 * ApercuMargin;

  // The system's default printer, else a PDF file.
  FOwnPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  FPrinter = FOwnPrinter.get();
  const QString Default = QPrinterInfo::defaultPrinterName();
  if (Default.isEmpty()) {
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
  } else {
    FPrinter->setOutputFormat(QPrinter::NativeFormat);
    FPrinter->setPrinterName(Default);
  }
  // The two system dialogs are reached through these callables, and both are tested for null
  // before they are called.
  PrinterSetupRunner = [this](QPrinter* P) {
    QPageSetupDialog D(P, this);
    return D.exec() == QDialog::Accepted;
  };
  PdfFileRunner = [this](const QString& Proposed) {
    return QFileDialog::getSaveFileName(this, PdfItemText, Proposed, QStringLiteral("PDF (*.pdf)"));
  };

  connect(CBCentrer, &QCheckBox::clicked, this, [this] { CBCentrerClick(); });
  connect(CBAjuster, &QCheckBox::clicked, this, [this] { CBAjusterClick(); });
  connect(CBTailleReelle, &QCheckBox::clicked, this, [this] { CBTailleReelleClick(); });
  connect(ScrollBarZoom, &QScrollBar::valueChanged, this, [this] {
    if (ScrollBarZoom->signalsBlocked()) return;
    ScrollBarZoomChange();
  });
  // A size edit recomputes the other side at once, while a margin edit is just noted. Both kinds
  // wait for OK, Enter or the print button before the layout follows.
  connect(SEL, &TFloatSpinEdit::OnChange, this, [this] { SizeEdited(true); });
  connect(SEH, &TFloatSpinEdit::OnChange, this, [this] { SizeEdited(false); });
  connect(SEX, &TFloatSpinEdit::OnChange, this, [this] { MargesModifiees = true; });
  connect(SEY, &TFloatSpinEdit::OnChange, this, [this] { MargesModifiees = true; });
  connect(BOkTaille, &QPushButton::clicked, this, [this] { BOkTailleClick(); });
  connect(BOkMarges, &QPushButton::clicked, this, [this] { BOkMargesClick(); });
  // The combo also changes while the code fills or synchronises it. Without this test such a
  // change would pick a printer.
  connect(CmbImprimante, &QComboBox::currentIndexChanged, this, [this](int Index) {
    if (!FSyncing) ChoosePrinter(Index);
  });
  connect(EdtFichier, &QLineEdit::textEdited, this, [this](const QString& Text) {
    // The name typed is the PDF file's; an emptied edit keeps the last name until printing.
    if (PdfChosen() && !Text.trimmed().isEmpty()) {
      FPrinter->setOutputFileName(Text.trimmed());
      FPrinter->setOutputFormat(QPrinter::PdfFormat);
    }
  });
  connect(BFichier, &QPushButton::clicked, this, [this] { BFichierClick(); });
  connect(BConfigurer, &QPushButton::clicked, this, [this] { BConfigurerClick(); });
  connect(BImprimer, &QPushButton::clicked, this, [this] { BImprimerClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { reject(); });
  // The filter lets Enter in a number field apply that field instead of reaching the default
  // button, which prints.
  for (TFloatSpinEdit* E : {SEL, SEH, SEX, SEY}) E->installEventFilter(this);
  setFixedSize(553, 485);
  // This comes last because it uses the combo, the file edit and FPrinter, and it may change the
  // chosen printer.
  FillPrinters();
}

TImprForm::~TImprForm() {
  // The painter draws on FPrinter, so it must end before the printer goes. After that, an
  // unfinished temporary PDF can be deleted.
  if (FPainter && FPainter->isActive()) FPainter->end();
  FinishPdf(false);
}

void TImprForm::SetPrinter(QPrinter* Value) {
  // A printer passed in stays the caller's and must live as long as it is used here. Null goes
  // back to the dialog's own printer.
  FPrinter = Value ? Value : FOwnPrinter.get();
  FillPrinters();
}

// The PDF row is the last one because FillPrinters adds it after the printers. Rows added behind
// it would break this.
int TImprForm::PdfItem() const { return CmbImprimante->count() - 1; }

// The printer's output format is the one record of the choice between paper and PDF; the combo and
// the edit are made to follow it.
bool TImprForm::PdfChosen() const { return FPrinter->outputFormat() == QPrinter::PdfFormat; }

void TImprForm::FillPrinters() {
  // Clearing the combo and adding its first row both change the current index, which would
  // otherwise call ChoosePrinter in the middle of the filling.
  FSyncing = true;
  CmbImprimante->clear();
  for (const QString& Name : QPrinterInfo::availablePrinterNames()) CmbImprimante->addItem(Name, Name);
  CmbImprimante->addItem(PdfItemText, QString());
  FSyncing = false;
  // A printer that is gone leaves the PDF file.
  if (!PdfChosen() && CmbImprimante->findData(FPrinter->printerName()) < 0)
    ChoosePrinter(PdfItem());
  else
    ShowChosenPrinter();
}

void TImprForm::ShowChosenPrinter() {
  FSyncing = true;
  const bool Pdf = PdfChosen();
  const int Found = Pdf ? -1 : CmbImprimante->findData(FPrinter->printerName());
  CmbImprimante->setCurrentIndex(Found >= 0 && Found != PdfItem() ? Found : PdfItem());
  // setText does not emit textEdited, so showing a name here does not write it back to the
  // printer.
  EdtFichier->setText(Pdf ? FPrinter->outputFileName() : FProposedPdf);
  for (QWidget* W : std::initializer_list<QWidget*>{LblFichier, EdtFichier, BFichier}) W->setEnabled(Pdf);
  FSyncing = false;
}

QString TImprForm::ProposedPdfName() const {
  const QFileInfo Image(FFileName);
  QString Folder;
  // The folder is the image's own if its path is absolute and the folder exists and is writable,
  // then the documents folder, then the home folder.
  if (Image.isAbsolute() && QFileInfo(Image.absolutePath()).isDir() && QFileInfo(Image.absolutePath()).isWritable())
    Folder = Image.absolutePath();
  else if (const QString Docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); QFileInfo(Docs).isDir())
    Folder = Docs;
  else
    Folder = QDir::homePath();
  // Just the last suffix is dropped, so "cat.v2.png" leads to "cat.v2.pdf". An image without a
  // name gets the fixed one.
  QString Base = Image.completeBaseName();
  if (Base.isEmpty()) Base = QStringLiteral("Glimmerwork");
  return QDir(Folder).filePath(Base + QStringLiteral(".pdf"));
}

void TImprForm::ChoosePrinter(int Index) {
  if (Index < 0 || Index >= CmbImprimante->count()) return;
  if (Index == PdfItem()) {
    // The first name found wins: the one the printer already holds, then the text in the edit,
    // then the last proposal, then a new one.
    QString Name = FPrinter->outputFileName();
    if (Name.isEmpty()) Name = EdtFichier->text().trimmed();
    if (Name.isEmpty()) Name = FProposedPdf.isEmpty() ? ProposedPdfName() : FProposedPdf;
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPrinter->setOutputFileName(Name);
    // Giving a QPrinter a file name can change its output format, so the format is set again after
    // the name. The other places that set a name for a PDF do the same.
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
  } else {
    // An empty file name ends printing to a file. It has to go before the native printer is
    // selected.
    FPrinter->setOutputFileName(QString());
    FPrinter->setOutputFormat(QPrinter::NativeFormat);
    FPrinter->setPrinterName(CmbImprimante->itemData(Index).toString());
  }
  ShowChosenPrinter();
  // Another printer has its own page: the preview and the defaults follow it.
  if (FBitmap) {
    // The orientation follows the image and must be set before PageChanged reads the page's size.
    // A square image gets a landscape page.
    FPrinter->setPageOrientation(L < H ? QPageLayout::Portrait : QPageLayout::Landscape);
    PageChanged();
  }
}

void TImprForm::BFichierClick() {
  if (!PdfFileRunner) return;
  const QString Current = EdtFichier->text().trimmed();
  const QString Name = PdfFileRunner(Current.isEmpty() ? ProposedPdfName() : Current);
  if (Name.isEmpty()) return;
  EdtFichier->setText(Name);
  if (!PdfChosen()) {
    ChoosePrinter(PdfItem());
  }
  // ChoosePrinter prefers a name the printer already holds, so the picked name is set after it.
  FPrinter->setOutputFileName(Name);
  FPrinter->setOutputFormat(QPrinter::PdfFormat);
  ShowChosenPrinter();
}

// The four conversions use the ratio between the page in pixels and the page in units. On a page
// 2400 pixels and 20.32 cm wide, 1200 pixels are 10.16 cm. A page without size gives 0 instead of
// a division by zero.
double TImprForm::PixToUnitH(double P) const { return LPage > 0 ? P * LPageUnit / LPage : 0; }
double TImprForm::PixToUnitV(double P) const { return HPage > 0 ? P * HPageUnit / HPage : 0; }
int TImprForm::UnitToPixH(double U) const { return LPageUnit > 0 ? Round(U * LPage / LPageUnit) : 0; }
int TImprForm::UnitToPixV(double U) const { return HPageUnit > 0 ? Round(U * HPage / HPageUnit) : 0; }

void TImprForm::PageMetrics() {
  const int R = FPrinter->resolution();
  // The paint rectangle is the page without the printer's margins, so positions count from the
  // printable corner, not from the paper's. A width of 2400 pixels at 300 dpi is 8 inches, or
  // 20.32 cm when Unit is 0.
  const QRect Page = FPrinter->pageLayout().paintRectPixels(R);
  LPage = Page.width();
  HPage = Page.height();
  const double Inches = 1.0 / std::max(R, 1);
  LPageUnit = LPage * Inches;
  HPageUnit = HPage * Inches;
  if (Unit == 0) {
    LPageUnit *= 2.54;
    HPageUnit *= 2.54;
  }
}

void TImprForm::PreviewGeometry() {
  if (LPage <= 0 || HPage <= 0) return;
  // The longer side of the page fills the square and the other is scaled and centred. A page of
  // 2400 x 3200 with a side of 268 has a factor of 0.08375, a width of 201 and a left edge at 16 +
  // 67 / 2 = 49.
  if (HPage < LPage) {
    LApercu = MaxApercu;
    FacteurApercu = static_cast<double>(MaxApercu) / LPage;
    HApercu = Round(HPage * FacteurApercu);
  } else {
    HApercu = MaxApercu;
    FacteurApercu = static_cast<double>(MaxApercu) / HPage;
    LApercu = Round(LPage * FacteurApercu);
  }
  ApercuX = ApercuMargin + (MaxApercu - LApercu) / 2;
  ApercuY = ApercuMargin + (MaxApercu - HApercu) / 2;
  // The region is one pixel smaller on each side, which keeps the image off the page's frame.
  IZApercu.SetRegion(TRect(ApercuX + 1, ApercuY + 1, ApercuX + LApercu - 1, ApercuY + HApercu - 1));
  LblProp->setGeometry(ApercuX, ApercuY + HApercu + 8, LApercu, 20);
}

void TImprForm::UpdateEnables() {
  // Whole page and real size exclude each other, and either one locks the zoom bar and the size
  // fields. Real size also needs TailleDefOk, which is false once the image proved too large for
  // the page.
  const bool Whole = CBAjuster->isChecked();
  const bool Real = CBTailleReelle->isChecked();
  CBCentrer->setEnabled(!Whole);
  CBAjuster->setEnabled(!Real);
  CBTailleReelle->setEnabled(!Whole && TailleDefOk);
  ScrollBarZoom->setEnabled(!Whole && !Real);
  LabelZoom->setEnabled(!Whole && !Real);
  GBTaille->setEnabled(!Whole && !Real);
  GBMarges->setEnabled(!CBCentrer->isChecked());
}

void TImprForm::AfficherEchelle() {
  // The bar shows the zoom relative to SBFacteur: with SBFacteur 2 and a zoom of 1.6 it stands at
  // 80 and the label says 160.
  const int P = SBFacteur > 0 ? Round(FacteurZoom * 100 / SBFacteur) : 100;
  // Without the block, the bar's change would call ScrollBarZoomChange, which would replace the
  // exact zoom by the one rounded to a whole percent.
  ScrollBarZoom->blockSignals(true);
  ScrollBarZoom->setValue(P);
  ScrollBarZoom->blockSignals(false);
  LabelZoom->setText(ScaleFormat.arg(static_cast<int>(std::trunc(P * SBFacteur))));
}

void TImprForm::ShowRelativeResolution() {
  // The longer side of the image is measured, as rounding to two decimals weighs less there. 3000
  // pixels printed 20 cm wide give 150 per cm, shown as 381.00 per inch.
  const bool Wide = L >= H;
  const double Printed = Wide ? SEL->Value() : SEH->Value();
  if (Printed <= 0) return;
  double R = (Wide ? L : H) / Printed;
  if (Unit == 0) R *= 2.54;
  R = std::nearbyint(R * 10) / 10;
  LblResolution->setText(RelativeResolutionFormat.arg(Fixed2(R)));
}

void TImprForm::AppliquerZoom() {
  // With the whole page chosen, IZImg works out the zoom and FacteurZoom takes it over. Otherwise
  // FacteurZoom is the source and IZImg follows.
  if (CBAjuster->isChecked()) {
    IZImg.SetAjustement(TAjustement::ajWidthHeight);
    IZImg.Update();
    FacteurZoom = IZImg.Zoom();
    AfficherEchelle();
  } else {
    IZImg.SetZoom(FacteurZoom);
  }
  // The preview shows the page reduced by FacteurApercu, so its zoom is the product of both
  // factors. The scaled copy belongs to the old zoom and is dropped.
  IZApercu.SetZoom(FacteurApercu * FacteurZoom);
  FPreviewCache = QImage();
  // The fields are rewritten from the laid out size with ChgTaille off, so that SizeEdited does
  // not answer. A caller that has already turned it off keeps the values it put in the fields.
  if (ChgTaille) {
    ChgTaille = false;
    SEL->SetValue2(PixToUnitH(IZImg.Width()));
    SEH->SetValue2(PixToUnitV(IZImg.Height()));
    ChgTaille = true;
  }
  ShowRelativeResolution();
  if (CBCentrer->isChecked()) Centrer();
}

void TImprForm::Centrer() {
  // Going through poManual makes poCenter a change of mode even when the image was centred
  // already.
  IZImg.SetPosition(TPosition::poManual);
  IZImg.SetPosition(TPosition::poCenter);
  IZApercu.SetPosition(TPosition::poManual);
  IZApercu.SetPosition(TPosition::poCenter);
  SEX->SetValue2(PixToUnitH(IZImg.X()));
  SEY->SetValue2(PixToUnitV(IZImg.Y()));
  // Writing the margin fields can raise this flag through OnChange, so it is cleared last.
  MargesModifiees = false;
}

void TImprForm::AppliquerMarges() {
  IZImg.SetX(UnitToPixH(SEX->Value()));
  IZImg.SetY(UnitToPixV(SEY->Value()));
  // IZImg counts from the page's corner and IZApercu from the dialog's, hence the added offset.
  // With a factor of 0.08375 and ApercuX at 49, a left margin of 800 printer pixels lands at 67 +
  // 49 = 116.
  IZApercu.SetX(Round(IZImg.X() * FacteurApercu) + ApercuX);
  IZApercu.SetY(Round(IZImg.Y() * FacteurApercu) + ApercuY);
  MargesModifiees = false;
}

void TImprForm::Defaults() {
  CBCentrer->setChecked(true);
  CBAjuster->setChecked(false);
  CBTailleReelle->setChecked(false);
  TailleDefOk = true;
  // The fit is made once just to measure SBFacteur, so the bitmap and the region must be set
  // before. The image then starts at 80 percent of it, with a zoom of 10 at most: an SBFacteur of
  // 20 gives 10, and the bar stands at 50.
  IZImg.SetAjustement(TAjustement::ajWidthHeight);
  IZImg.Update();
  SBFacteur = IZImg.Zoom();
  FacteurZoom = std::min(0.8 * SBFacteur, 10.0);
  AfficherEchelle();
  AppliquerZoom();
  Centrer();
  TailleModifiee = false;
  UpdateEnables();
}

void TImprForm::Prepare(TBitmap* Bitmap, const QString& Title, const QString& FileName, double Dpi, int AUnit) {
  // With no bitmap set, the ChoosePrinter that FillPrinters may call does not lay out the page
  // with the previous image's size.
  FBitmap = nullptr;
  FFileName = FileName;
  // The PDF file is named after the image, unless the user named it; the printers are
  // listed as they are now.
  const QString Proposed = ProposedPdfName();
  if (PdfChosen() && (FPrinter->outputFileName().isEmpty() || FPrinter->outputFileName() == FProposedPdf))
    FPrinter->setOutputFileName(Proposed);
  // The old proposal is needed by the test above, which tells an untouched name from one the user
  // gave, so it is replaced after it.
  FProposedPdf = Proposed;
  FillPrinters();
  FBitmap = Bitmap;
  FDpi = Dpi > 0 ? Dpi : 96;
  // A unit other than 1 counts as centimetres.
  Unit = AUnit == 1 ? 1 : 0;
  FOk = false;
  const QString UnitWord = Unit == 0 ? CmWord : InchWord;
  GBTaille->setTitle(SizeGroupFormat.arg(UnitWord));
  GBMarges->setTitle(PositionGroupFormat.arg(UnitWord));
  QString Cmd = Title;
  // A menu caption such as "Print..." loses its dots before the file name is added.
  if (Cmd.endsWith(QStringLiteral("..."))) Cmd.chop(3);
  setWindowTitle(Cmd + QStringLiteral(" - ") + QFileInfo(FileName).fileName());
  ChgTaille = true;
  CBContours->setChecked(false);
  IZApercu.SetBitmap(Bitmap);
  IZImg.SetBitmap(Bitmap);
  IZImg.IsPrinterCanvas = true;
  L = Bitmap ? Bitmap->Width() : 0;
  H = Bitmap ? Bitmap->Height() : 0;
  Ratio = H > 0 ? static_cast<double>(L) / H : 1;
  // The order matters from here: the orientation decides the page's size, the size gives both
  // regions, and Defaults measures the fit inside them.
  FPrinter->setPageOrientation(L < H ? QPageLayout::Portrait : QPageLayout::Landscape);
  PageMetrics();
  IZImg.SetRegion(TRect(0, 0, LPage, HPage));
  PreviewGeometry();
  Defaults();
  LblProp->setText(QStringLiteral("%1 x %2 %3 (%4)").arg(L).arg(H).arg(PixelsWord, ResolutionFormat.arg(Fixed2(FDpi))));
  BImprimer->setFocus();
  update();
}

void TImprForm::SizeEdited(bool Width) {
  // Writing the other field raises its own OnChange, and this flag stops the two from correcting
  // each other in turn. With a ratio of 1.5, a typed width of 15 sets the height to 10.
  if (!ChgTaille) return;
  ChgTaille = false;
  if (Width)
    SEH->SetValue2(SEL->Value() / Ratio);
  else
    SEL->SetValue2(SEH->Value() * Ratio);
  ChgTaille = true;
  TailleModifiee = true;
}

bool TImprForm::Validation() {
  // With the whole page chosen the fields come from the fit, so none of them is checked, the
  // number of copies included.
  if (CBAjuster->isChecked()) return true;
  for (TCustomSpinEdit* E : std::initializer_list<TCustomSpinEdit*>{SEL, SEH, SEX, SEY, SECopies})
    if (E->text().trimmed().isEmpty()) {
      Warn(FieldsMissingText);
      E->setFocus();
      return false;
    }
  auto Refuse = [](TFloatSpinEdit* E, const QString& Text) {
    Warn(Text);
    E->setFocus();
    E->selectAll();
    return false;
  };
  const double W = SEL->Value(), Hh = SEH->Value();
  // The fields hold two decimals, so a page of 20.318 is shown as 20.32. The 0.01 lets that
  // rounded value pass.
  if (W < 1 || W > LPageUnit + 0.01) return Refuse(SEL, WithNumbers(WidthRangeText, {1, LPageUnit}));
  if (Hh < 1 || Hh > HPageUnit + 0.01) return Refuse(SEH, WithNumbers(HeightRangeText, {1, HPageUnit}));
  // The margin can take what the size leaves: on a page 20.32 wide, a width of 15 allows up to
  // 5.32. It is checked for a centred image too.
  const double MaxX = std::max(LPageUnit - W, 0.0);
  if (SEX->Value() > MaxX + 0.01) return Refuse(SEX, WithNumbers(LeftMarginText, {MaxX}));
  const double MaxY = std::max(HPageUnit - Hh, 0.0);
  if (SEY->Value() > MaxY + 0.01) return Refuse(SEY, WithNumbers(TopMarginText, {MaxY}));
  return true;
}

bool TImprForm::AppliquerTaille() {
  if (!Validation()) return false;
  // The zoom is the wanted size divided by the size at zoom 1, where one image pixel is one
  // printer pixel. At 300 dpi in inches, a height of 600 pixels is 2, so a typed 5 gives a zoom of
  // 2.5. A landscape page goes by the width, another by the height.
  if (HPage < LPage) {
    const double Unit1 = PixToUnitH(L);
    if (Unit1 > 0) FacteurZoom = SEL->Value() / Unit1;
  } else {
    const double Unit1 = PixToUnitV(H);
    if (Unit1 > 0) FacteurZoom = SEH->Value() / Unit1;
  }
  AfficherEchelle();
  AppliquerZoom();
  if (!CBCentrer->isChecked()) AppliquerMarges();
  // AppliquerZoom has rewritten both size fields from the result, so no edit is pending any more.
  TailleModifiee = false;
  update();
  return true;
}

void TImprForm::BOkTailleClick() { AppliquerTaille(); }

void TImprForm::BOkMargesClick() {
  if (!Validation()) return;
  AppliquerMarges();
  update();
}

void TImprForm::CBCentrerClick() {
  if (CBCentrer->isChecked()) {
    Centrer();
  } else {
    IZImg.SetPosition(TPosition::poManual);
    IZApercu.SetPosition(TPosition::poManual);
  }
  UpdateEnables();
  update();
}

void TImprForm::CBAjusterClick() {
  // The whole page implies centring, and UpdateEnables locks that box. Unchecking keeps the fitted
  // zoom, because AppliquerZoom stored it in FacteurZoom.
  if (CBAjuster->isChecked()) CBCentrer->setChecked(true);
  AppliquerZoom();
  UpdateEnables();
  update();
}

void TImprForm::CBTailleReelleClick() {
  if (CBTailleReelle->isChecked()) {
    // The real size is the pixel count divided by the image's resolution: 3000 pixels at 300 dpi
    // are 10 inches, or 25.4 cm.
    double RealW = L / FDpi, RealH = H / FDpi;
    if (Unit == 0) {
      RealW *= 2.54;
      RealH *= 2.54;
    }
    if (RealW >= LPageUnit + 0.1 || RealH >= HPageUnit + 0.1) {
      Warn(RealSizeTooLargeText);
      CBTailleReelle->setChecked(false);
      // The box stays disabled until Defaults runs again, for another page or another image.
      TailleDefOk = false;
      UpdateEnables();
      return;
    }
    // With ChgTaille off, AppliquerZoom leaves the two real sizes in the fields instead of values
    // converted back from pixels.
    ChgTaille = false;
    SEL->SetValue2(RealW);
    SEH->SetValue2(RealH);
    if (HPage < LPage) {
      const double Unit1 = PixToUnitH(L);
      if (Unit1 > 0) FacteurZoom = RealW / Unit1;
    } else {
      const double Unit1 = PixToUnitV(H);
      if (Unit1 > 0) FacteurZoom = RealH / Unit1;
    }
    AfficherEchelle();
    AppliquerZoom();
    ChgTaille = true;
    // AppliquerZoom has just shown a resolution computed from the rounded field. At real size it
    // is the image's own, so that one replaces it.
    LblResolution->setText(RelativeResolutionFormat.arg(Fixed2(FDpi)));
    if (!CBCentrer->isChecked()) AppliquerMarges();
    TailleModifiee = false;
  }
  UpdateEnables();
  update();
}

void TImprForm::ScrollBarZoomChange() {
  // This is the reverse of AfficherEchelle: a bar at 50 with an SBFacteur of 2 gives a zoom of 1
  // and a label of 100.
  FacteurZoom = ScrollBarZoom->value() * SBFacteur / 100;
  LabelZoom->setText(ScaleFormat.arg(static_cast<int>(std::trunc(ScrollBarZoom->value() * SBFacteur))));
  AppliquerZoom();
  if (!CBCentrer->isChecked()) AppliquerMarges();
  update();
}

void TImprForm::PageChanged() {
  PageMetrics();
  PreviewGeometry();
  IZImg.SetRegion(TRect(0, 0, LPage, HPage));
  // The fit differs on the new page, so the size and position the user had set return to the
  // defaults.
  Defaults();
  update();
}

void TImprForm::BConfigurerClick() {
  // The setup is the chosen printer's: the PDF file's page when the file is chosen.
  if (!PrinterSetupRunner || !PrinterSetupRunner(FPrinter)) return;
  PageChanged();
}

// Nothing is drawn here. The name, the pending edits and the copies are settled and the dialog is
// accepted; PrintBitmap then starts the job.
bool TImprForm::BImprimerClick() {
  if (PdfChosen()) {
    QString Name = EdtFichier->text().trimmed();
    if (Name.isEmpty()) {
      Warn(FieldsMissingText);
      EdtFichier->setFocus();
      return false;
    }
    // A bare name is completed: "poster" becomes "poster.pdf" in the folder of the last proposal,
    // not in the program's working folder.
    if (QFileInfo(Name).suffix().isEmpty()) Name += QStringLiteral(".pdf");
    if (QFileInfo(Name).isRelative()) Name = QFileInfo(FProposedPdf).dir().filePath(Name);
    FPrinter->setOutputFileName(Name);
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    EdtFichier->setText(Name);
  }
  if (!Validation()) return false;
  // Values typed without pressing their OK button are applied now. The size goes first, since it
  // also places the image when it is not centred.
  if (TailleModifiee && !AppliquerTaille()) return false;
  if (MargesModifiees && !CBCentrer->isChecked()) AppliquerMarges();
  FPrinter->setDocName(QFileInfo(FFileName).fileName());
  FPrinter->setCopyCount(SECopies->Value());
  // This must be set before accept(), which hides the dialog: hideEvent drops the bitmap when FOk
  // is false, and EnvoyerData would have nothing to print.
  FOk = true;
  accept();
  return true;
}

TRect TImprForm::PrintedRect() const {
  // The rectangle is read from the fields, not from IZImg, so they must hold the final values even
  // after the dialog has closed.
  const int X = UnitToPixH(SEX->Value()), Y = UnitToPixV(SEY->Value());
  return TRect(X, Y, X + UnitToPixH(SEL->Value()), Y + UnitToPixV(SEH->Value()));
}

bool TImprForm::Printing() const { return FPainter && FPainter->isActive(); }

bool TImprForm::EnvoyerData() {
  if (!FBitmap || FBitmap->Empty()) return false;
  const bool Pdf = PdfChosen();
  const QString Destination = Pdf ? FPrinter->outputFileName() : FPrinter->printerName();
  bool Started = false;
  if (Pdf) {
    // The page goes to a file beside the chosen name, which replaces it once complete.
    FPdfTarget = QFileInfo(Destination).absoluteFilePath();
    QTemporaryFile Temp(FPdfTarget + QStringLiteral(".XXXXXX.tmp"));
    // The printer still needs the file when this object goes out of scope, so FinishPdf removes or
    // moves it instead.
    Temp.setAutoRemove(false);
    if (!Destination.isEmpty() && Temp.open()) {
      FPdfTemp = Temp.fileName();
      // The temporary object has done its part by reserving a unique name. It lets the file go so
      // that the printer can open it.
      Temp.close();
      FPrinter->setOutputFileName(FPdfTemp);
      FPrinter->setOutputFormat(QPrinter::PdfFormat);
    }
  }
  FPainter = std::make_unique<QPainter>();
  // A PDF whose temporary file could not be opened counts as a failed start, like a printer that
  // refuses the job.
  if ((!Pdf || !FPdfTemp.isEmpty()) && FPainter->begin(FPrinter)) Started = true;
  if (!Started) {
    FPainter.reset();
    FinishPdf(false);
    FBitmap = nullptr;
    IZImg.SetBitmap(nullptr);
    if (AnnulerForm() && AnnulerForm()->isVisible()) AnnulerForm()->hide();
    ShowMsgDlg(StartErrorFormat.arg(QDir::toNativeSeparators(Destination)), mtError, mbOK, QString());
    return false;
  }
  QPainter& P = *FPainter;
  const TRect R = PrintedRect();
  const QRect Target(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  // One device pixel whatever the printer's resolution.
  QPen Pen(Qt::black);
  Pen.setWidth(0);
  Pen.setCosmetic(true);
  P.setPen(Pen);
  P.setBrush(Qt::NoBrush);
  if (CBContours->isChecked()) {
    // An outline reaches one pixel beyond the rectangle's width and height, so it is drawn one
    // pixel smaller to stay within the image's area.
    P.drawRect(Target.adjusted(0, 0, -1, -1));
  } else {
    P.setRenderHint(QPainter::SmoothPixmapTransform, true);
    P.drawImage(Target, FBitmap->ToImage(false));
  }
  if (CBTraits->isChecked()) {
    const double Far = Unit == 0 ? MarkFarCm : MarkFarCm / 2.54;
    const double Near = Unit == 0 ? MarkNearCm : MarkNearCm / 2.54;
    const int B = UnitToPixH(Far), C = UnitToPixH(Near);
    const int X1 = Target.left(), X2 = Target.right(), Y1 = Target.top(), Y2 = Target.bottom();
    // Horizontal marks on the top and bottom edge lines, left and right of the image.
    for (int Y : {Y1, Y2}) {
      P.drawLine(X1 - B, Y, X1 - C, Y);
      P.drawLine(X2 + C, Y, X2 + B, Y);
    }
    // Vertical marks on the left and right edge lines, above and below.
    for (int X : {X1, X2}) {
      P.drawLine(X, Y1 - B, X, Y1 - C);
      P.drawLine(X, Y2 + C, X, Y2 + B);
    }
    const int Long = std::max(L, H), Short = std::min(L, H);
    // A long image gets another pair of marks at the middle of its long sides, from a ratio of 1.5
    // on: 3000 x 2000 has them, 2900 x 2000 does not.
    if (Short > 0 && Long >= 1.5 * Short) {
      if (L > H) {
        const int XC = (X1 + X2) / 2;
        P.drawLine(XC, Y1 - B, XC, Y1 - C);
        P.drawLine(XC, Y2 + C, XC, Y2 + B);
      } else {
        const int YC = (Y1 + Y2) / 2;
        P.drawLine(X1 - B, YC, X1 - C, YC);
        P.drawLine(X2 + C, YC, X2 + B, YC);
      }
    }
  }
  // The painter stays active on purpose: EndDocument or AbortDocument must follow to close the job
  // and settle the PDF file.
  IZImg.SetBitmap(nullptr);
  return true;
}

bool TImprForm::FinishPdf(bool Keep) {
  // No temporary file means paper output or a PDF already settled, so a repeated call does nothing
  // and succeeds.
  if (FPdfTemp.isEmpty()) return true;
  const QString Temp = FPdfTemp, Target = FPdfTarget;
  FPdfTemp.clear();
  FPdfTarget.clear();
  // The printer names the chosen file again.
  if (FPrinter && FPrinter->outputFileName() == Temp) {
    FPrinter->setOutputFileName(Target);
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
  }
  if (!Keep) {
    // Without Keep the chosen file is left as it was, and the unfinished one beside it is deleted.
    QFile::remove(Temp);
    return true;
  }
  try {
    ReplaceWithWrittenFile(Temp, Target);
  } catch (const Exception&) {
    QFile::remove(Temp);
    ShowMsgDlg(FormatLibText(LibOeMsgErrorSaving, {QDir::toNativeSeparators(Target)}), mtError, mbOK, QString());
    return false;
  }
  return true;
}

bool TImprForm::EndDocument() {
  const bool Started = FPainter && FPainter->isActive();
  bool Ok = Started;
  // Ending the painter completes the file, so it comes before FinishPdf moves it. If ending fails,
  // the temporary file is discarded. A job that did not start or was aborted has no active painter
  // and gives false.
  if (Started) Ok = FPainter->end();
  FPainter.reset();
  FBitmap = nullptr;
  if (!FinishPdf(Ok)) Ok = false;
  return Ok;
}

void TImprForm::AbortDocument() {
  // The printer is told to abort while the job is still open. The painter is released next, and
  // then the temporary file can be deleted.
  if (FPainter && FPainter->isActive()) FPrinter->abort();
  FPainter.reset();
  FBitmap = nullptr;
  FinishPdf(false);
}

void TImprForm::DrawPage(QPainter& P) {
  const QRect Page(ApercuX, ApercuY, LApercu, HApercu);
  if (Page.isEmpty()) return;
  // A shadow of 4 pixels, the white page and its frame.
  QColor Shadow = palette().color(QPalette::Button).darker(140);
  P.fillRect(Page.translated(4, 4), Shadow);
  P.fillRect(Page, Qt::white);
  P.setPen(QColor(0xCD, 0xCD, 0xCE));
  P.drawLine(Page.topLeft(), Page.topRight());
  P.drawLine(Page.topLeft(), Page.bottomLeft());
  P.setPen(QColor(0x57, 0x57, 0x57));
  P.drawLine(Page.bottomLeft(), Page.bottomRight());
  P.drawLine(Page.topRight(), Page.bottomRight());
  if (!FBitmap || FBitmap->Empty()) return;
  const TRect R = IZApercu.ImageRect();
  const QRect Target(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  if (Target.isEmpty()) return;
  // The smooth scaling is kept between repaints and compared by size alone, so a change of image
  // has to clear it, as AppliquerZoom and hideEvent do.
  if (FPreviewCache.size() != Target.size())
    FPreviewCache = FBitmap->ToImage(false).scaled(Target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  P.save();
  // An image placed past the page's edge is cut inside the frame instead of covering the dialog.
  P.setClipRect(Page.adjusted(1, 1, -1, -1));
  if (CBContours->isChecked()) {
    P.setPen(Qt::black);
    P.setBrush(Qt::NoBrush);
    P.drawRect(Target.adjusted(0, 0, -1, -1));
  } else {
    P.drawImage(Target.topLeft(), FPreviewCache);
  }
  P.restore();
}

void TImprForm::paintEvent(QPaintEvent* Event) {
  TDialogFormEx::paintEvent(Event);
  QPainter P(this);
  DrawPage(P);
}

void TImprForm::showEvent(QShowEvent* Event) {
  TDialogFormEx::showEvent(Event);
  BImprimer->setFocus();
}

void TImprForm::hideEvent(QHideEvent* Event) {
  // An emptied number of copies goes back to 1, so the next opening starts with a valid field.
  if (SECopies->text().trimmed().isEmpty()) SECopies->SetValue2(1);
  SECopies->SetValue2(SECopies->Value());
  IZApercu.SetBitmap(nullptr);
  FPreviewCache = QImage();
  // After a refusal the bitmap is let go, since it belongs to the caller. After OK it is kept for
  // EnvoyerData, and ending or aborting the job drops it.
  if (!FOk) {
    IZImg.SetBitmap(nullptr);
    FBitmap = nullptr;
  }
  TDialogFormEx::hideEvent(Event);
}

void TImprForm::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  TDialogFormEx::keyPressEvent(Event);
}

bool TImprForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    const auto* K = static_cast<QKeyEvent*>(Event);
    if (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) {
      auto* E = qobject_cast<TFloatSpinEdit*>(Watched);
      if (E) {
        if (!E->text().trimmed().isEmpty()) E->SetValue2(E->Value());
        if (E == SEL || E == SEH)
          AppliquerTaille();
        else
          BOkMargesClick();
        // The key is consumed here; passed on, it would press the default button and print.
        return true;
      }
    }
  }
  return TDialogFormEx::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------

TAnnulerForm::TAnnulerForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("AnnulerForm"));
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  LabelTitre = Named(this, "LabelTitre", new QLabel(TxtFileSpooling.Designed()));
  SetWholeTextId(LabelTitre, TxtFileSpooling.Id);
  LabelTitre->setGeometry(12, 10, 258, 20);
  LabelTitre->setAlignment(Qt::AlignCenter);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BAnnuler->setGeometry(101, 40, 80, 26);
  connect(BAnnuler, &QPushButton::clicked, this, [this] { BAnnulerClick(); });
  setFixedSize(282, 79);
}

void TAnnulerForm::Init(TImprForm* Job) {
  FJob = Job;
  Flag = 0;
  if (QWidget* Main = GetDialogOwnerWindow(this)) {
    const QRect G = Main->frameGeometry();
    move(G.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  // Drawing then runs without returning to the event loop, so the window is given its chance to
  // appear now.
  QApplication::processEvents();
}

bool TAnnulerForm::VerifierImpression() {
  bool Ok = Flag == 0;
  // A start that failed leaves no active painter, so EndDocument gives false and the failure
  // reaches the caller this way.
  if (Ok) Ok = FJob && FJob->EndDocument();
  hide();
  return Ok;
}

void TAnnulerForm::BAnnulerClick() {
  if (FJob && FJob->Printing()) FJob->AbortDocument();
  // The flag keeps VerifierImpression from ending a cancelled job and makes it report false.
  Flag = -1;
}

// The bitmap is held by pointer throughout, so it must stay alive until this returns. A null or
// empty bitmap and a cancelled dialog both give false, and without a frame the dialog runs by
// itself.
bool PrintBitmap(IChrome* Frame, TBitmap* Bitmap, const QString& Title, const QString& FileName, double Dpi, int Unit) {
  if (!Bitmap || Bitmap->Empty()) return false;
  CreateFormOnce(ImprForm());
  CreateFormOnce(AnnulerForm());
  ImprForm()->Prepare(Bitmap, Title, FileName, Dpi, Unit);
  const bool Ok = Frame ? Frame->ShowModalForm(ImprForm()) : ImprForm()->exec() == QDialog::Accepted;
  if (!Ok) return false;
  AnnulerForm()->Init(ImprForm());
  // The result can be ignored here, because VerifierImpression finds out by itself whether a job
  // is open.
  ImprForm()->EnvoyerData();
  return AnnulerForm()->VerifierImpression();
}
