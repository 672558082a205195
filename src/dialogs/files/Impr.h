// Printing the composite of the active image on one page: the print dialog shows the
// page with the image on it and places the image centred, over the whole page, at its
// real size (from its resolution), at a scale, or at a typed size and position in
// centimetres or inches; it prints copies, only the outline, crop marks, on one of the
// system's printers or into a PDF file (always offered, so printing works with no printer
// set up), and opens the chosen printer's setup. The cancel box is shown while the page is
// sent and can abort the job; a page that cannot be started is reported.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "controls/DlgEx.h"
#include "controls/DesignedText.h"
#include "controls/StoreTextForms.h"
#include "pixel/ImgZoom.h"
#include "texts/CommonTexts.h"
#include "texts/FileTexts.h"
#include "texts/TextStore.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollBar;
class TFloatSpinEdit;
class TSpinEdit2;
class TBitmap;

class TImprForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TImprForm(QWidget* Parent = nullptr);
  ~TImprForm() override;

  // The read-outs and group titles the dialog builds, "%1" standing for the value or the
  // unit's name, in the pack's language.
  QString ScaleFormat = ValueFormat(TxtScaleFormat);
  QString RelativeResolutionFormat = ValueFormat(TxtFileRelativeResolutionFormat);
  QString SizeGroupFormat = u' ' + TxtImageSize.Text() + QStringLiteral(" (%1) ");
  QString PositionGroupFormat = u' ' + GetTrLblPosition + QStringLiteral(" (%1) ");
  QString CmWord = GetTrLblCm;
  QString InchWord = GetTrLblInches;
  // The PDF choice of the printer list, and the report of a print that cannot start
  // ("%1" the printer or the file).
  QString PdfItemText = GetTrPrnToPdf;
  QString StartErrorFormat = ValueFormat(TxtFilePrintStartError);
  // The refusals of the checks: "%f" stands for each number, in order.
  QString FieldsMissingText = GetTrDldGlb1;
  QString WidthRangeText = CheckedFormat(GetTrDlgPrint1);
  QString HeightRangeText = CheckedFormat(GetTrDlgPrint2);
  QString LeftMarginText = CheckedFormat(GetTrDlgPrint3);
  QString TopMarginText = CheckedFormat(GetTrDlgPrint4);
  QString RealSizeTooLargeText = GetTrDlgPrint5;
  // The image's size under the preview: the pixels' word and the resolution ("%1").
  QString PixelsWord = GetTrLblPixels;
  QString ResolutionFormat = ValueFormat(TxtFileResolutionFormat);

  QCheckBox* CBCentrer;
  QCheckBox* CBAjuster;
  QCheckBox* CBTailleReelle;
  QLabel* LabelZoom;
  QScrollBar* ScrollBarZoom;
  QLabel* LblResolution;
  QGroupBox* GBTaille;
  TFloatSpinEdit* SEL;
  TFloatSpinEdit* SEH;
  QPushButton* BOkTaille;
  QGroupBox* GBMarges;
  TFloatSpinEdit* SEX;
  TFloatSpinEdit* SEY;
  QPushButton* BOkMarges;
  QCheckBox* CBContours;
  QCheckBox* CBTraits;
  QLabel* LCopies;
  TSpinEdit2* SECopies;
  QLabel* LblProp;
  QLabel* LblImprimante;
  // The system's printers, then the PDF file (item data: the printer's name, empty for
  // the file).
  QComboBox* CmbImprimante;
  QLabel* LblFichier;
  QLineEdit* EdtFichier;
  QPushButton* BFichier;
  QPushButton* BConfigurer;
  QPushButton* BImprimer;
  QPushButton* BAnnuler;

  // The printer the page goes to (owned by the dialog unless SetPrinter gave one); the
  // printer list shows its choice. The dialog's own printer starts on the system's
  // default printer, or on a PDF file when there is none.
  QPrinter* Printer() const { return FPrinter; }
  void SetPrinter(QPrinter* Value);
  // The chosen printer becomes the printer of the list's item Index (the PDF file for the
  // last one): its page, the preview and the defaults follow.
  void ChoosePrinter(int Index);
  bool PdfChosen() const;
  // The printer list's item for printing into a PDF file.
  int PdfItem() const;
  // The setup of the chosen printer; replaced by tests. Default: the system's page setup
  // dialog on that printer.
  std::function<bool(QPrinter* Printer)> PrinterSetupRunner;
  // Asks for the PDF file's name; replaced by tests. Default: the save dialog.
  std::function<QString(const QString& Proposed)> PdfFileRunner;

  // Prepares the dialog for Bitmap (not owned, kept until the dialog hides or the page is
  // sent): Title is the print command's caption, FileName the image's file, Dpi its
  // resolution, Unit the print unit (0 centimetres, 1 inches).
  void Prepare(TBitmap* Bitmap, const QString& Title, const QString& FileName, double Dpi, int Unit);
  // Starts the print document and draws the page; the cancel box ends the document. A
  // document that cannot start is reported (false). A PDF file is written beside its
  // name and takes its place only once complete.
  bool EnvoyerData();
  // Ends the document started by EnvoyerData (false when none was, or the PDF file could
  // not take its place: reported); aborts it instead.
  bool EndDocument();
  void AbortDocument();
  bool Printing() const;

  // Commands of the dialog.
  void BOkTailleClick();
  void BOkMargesClick();
  void BConfigurerClick();
  void BFichierClick();
  // Validates and closes with OK; false when a field is refused.
  bool BImprimerClick();
  void CBCentrerClick();
  void CBAjusterClick();
  void CBTailleReelleClick();
  void ScrollBarZoomChange();

  // The state, in printer pixels (page) and print units.
  int LPage = 0;
  int HPage = 0;
  double LPageUnit = 0;
  double HPageUnit = 0;
  double FacteurZoom = 0;
  double SBFacteur = 0;
  double FacteurApercu = 0;
  int Unit = 0;
  // The rectangle the image takes on the printer's page (after EnvoyerData, the one
  // printed).
  TRect PrintedRect() const;
  TRect PreviewRect() const { return IZApercu.ImageRect(); }
  TRect PreviewPageRect() const { return {ApercuX, ApercuY, ApercuX + LApercu, ApercuY + HApercu}; }
  // Units from printer pixels and back (h horizontal, v vertical).
  double PixToUnitH(double P) const;
  double PixToUnitV(double P) const;
  int UnitToPixH(double U) const;
  int UnitToPixV(double U) const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QPrinter* FPrinter = nullptr;
  std::unique_ptr<QPrinter> FOwnPrinter;
  std::unique_ptr<QPainter> FPainter;
  // While a PDF document is printed: the file it is written to, and its own name.
  QString FPdfTemp;
  QString FPdfTarget;
  // The PDF name the dialog proposed (a name the user gave stays).
  QString FProposedPdf;
  bool FSyncing = false;
  TBitmap* FBitmap = nullptr;
  QImage FPreviewCache;
  double FDpi = 96;
  QString FFileName;
  TImageZoom IZApercu;
  TImageZoom IZImg;
  int L = 0;
  int H = 0;
  double Ratio = 1;
  int ApercuMargin = 16;
  int MaxApercu = 0;
  int ApercuX = 0;
  int ApercuY = 0;
  int LApercu = 0;
  int HApercu = 0;
  bool ChgTaille = true;
  bool TailleModifiee = false;
  bool MargesModifiees = false;
  bool TailleDefOk = true;
  bool FOk = false;

  void PageMetrics();
  void FillPrinters();
  void ShowChosenPrinter();
  void PageChanged();
  QString ProposedPdfName() const;
  // The PDF file printed beside its name takes its place (Keep) or is removed; false
  // (reported) when it cannot take its place.
  bool FinishPdf(bool Keep);
  void PreviewGeometry();
  void Defaults();
  void AfficherEchelle();
  void AppliquerZoom();
  void Centrer();
  void AppliquerMarges();
  bool AppliquerTaille();
  bool Validation();
  void UpdateEnables();
  void SizeEdited(bool Width);
  void ShowRelativeResolution();
  void DrawPage(QPainter& P);
};

// The small box shown while the page is sent, with its cancel button.
class TAnnulerForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TAnnulerForm(QWidget* Parent = nullptr);
  QLabel* LabelTitre;
  QPushButton* BAnnuler;
  // 0, or -1 once cancelled.
  int Flag = 0;

  // Flag 0, the box shown for Job, pending events processed.
  void Init(TImprForm* Job);
  // Ends the document when not cancelled; closes the box; true when not cancelled.
  bool VerifierImpression();
  void BAnnulerClick();

 private:
  QPointer<TImprForm> FJob;
};

// The dialog once CreateFormOnce(ImprForm()) made it, else nullptr.
TImprForm*& ImprForm();
// The dialog once CreateFormOnce(AnnulerForm()) made it, else nullptr.
TAnnulerForm*& AnnulerForm();

// The print command on Bitmap (the composite of the visible layers): the dialog, then,
// on OK, the page sent under the cancel box. Frame shows the dialog modal (nullptr: it
// shows itself). True when a page was printed.
bool PrintBitmap(IChrome* Frame, TBitmap* Bitmap, const QString& Title, const QString& FileName, double Dpi, int Unit);
