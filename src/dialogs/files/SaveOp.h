// The save options of the formats that have some: JPEG (quality, progressive coding,
// keeping the metadata, a preview of the compressed picture with its file size), PNG
// (filters, interlacing, compression level), GIF (interlacing, optimised colour map),
// Targa (run-length coding), TIFF (compression method) and the layered format
// (compressed layers). A format's row in the table of formats declares its options
// (files/FileFormats.h, TFormatSaveOptions): the dialog makes each page from them and
// hands their values to the row's writer. One dialog shows the page of the format being
// saved; with the "SaveDefault" preference the entry points set each format's defaults
// without asking. Cancelling the dialog cancels the save.
#pragma once

#include <QString>

#include "controls/DlgMain.h"
#include "controls/DesignedText.h"
#include "controls/StoreTextForms.h"
#include "files/FileFormats.h"
#include "files/FreeUtils.h"
#include "platform/PngImage.h"
#include "texts/CommonTexts.h"
#include "texts/FileTexts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class TFreeBitmap;
class TRadioGroup;
struct TFileGraphic;

// The pages of the dialog.
enum class TSaveOpPage : int { spJpeg = 0, spPng = 1, spGif = 2, spTarga = 3, spTiff = 4, spGwi = 5 };

class TSaveOpForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TSaveOpForm(QWidget* Parent = nullptr);

  // The read-outs of the JPEG page, "%1" standing for the value, in the pack's language.
  QString CompressionFormat = ValueFormat(TxtCompressionFormat);
  QString ProcessingText = TxtFileProcessing.Text();
  QString FileSizeFormat = ValueFormat(TxtFileSizeFormat);

  QStackedWidget* PageControl;
  QWidget* TshJpeg;
  QLabel* LblN;
  QSlider* TBN;
  QLabel* Label1;
  QLabel* Label2;
  QRadioButton* RBStandard;
  QRadioButton* RBProgressif;
  QCheckBox* CBExif;
  QLabel* LblStatut;
  QWidget* TshPng;
  TRadioGroup* RBFiltres;
  QCheckBox* CBEntrelacer;
  QCheckBox* CBOptimiser;
  QWidget* TshGIF;
  QCheckBox* CBEntrelacer2;
  QCheckBox* CBPalette;
  QWidget* TshTarga;
  QCheckBox* CBTargaRLE;
  QWidget* TshTIFF;
  QCheckBox* CBCompressTiff;
  QComboBox* CmbTiffList;
  QWidget* TshGWI;
  QCheckBox* CBCompressGWI;
  QPushButton* BOk;
  QPushButton* BAnnuler;
  QPushButton* BApercu;

  // The pixel format of the bitmap being saved (the TIFF page's methods follow it).
  int SavedPixelFormat = 0;

  // Shows the page of Flag (a TSaveOpPage, or the page a registered format declares) and
  // waits; true when closed with OK.
  bool SetFormat(int Flag);
  TSaveOpPage Page() const { return FPage; }
  // The values of the shown page's options, as its format's writer takes them.
  TSaveOptionValues Values() const;

  // The answers of the pages.
  bool SaveExif() const;
  TInterlaceMethod PngEntrelacement() const;
  TFilters PngFiltres() const;
  int TiffCompression() const;
  int JpegQuality() const;
  bool JpegProgressive() const;

  // The JPEG page's preview: the active image shows the picture as the JPEG file of the
  // chosen quality decodes it, and the status line the file's size.
  void BApercuClick();
  // The size of the last preview's file in bytes (0 before one).
  qint64 PreviewFileSize() const { return FPreviewSize; }

 protected:
  void InitDialog() override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TSaveOpPage FPage = TSaveOpPage::spJpeg;
  // The options of the shown page, and each page made, by its number.
  TFormatSaveOptions FShown;
  std::map<int, QWidget*> FPages;
  // Each slider with its read-out.
  std::vector<std::pair<QSlider*, QLabel*>> FReadOuts;
  qint64 FPreviewSize = 0;
  // The active image shows a preview instead of its layers.
  bool FPreviewShown = false;

  QWidget* MakePage(const TFormatSaveOptions& Options);
  QWidget* PageControlOf(const QString& Name) const;
  void UpdateCompressionLabel();
  void LayoutPage();
};

// The dialog once CreateFormOnce(SaveOpForm()) made it, else nullptr.
TSaveOpForm*& SaveOpForm();

// The per-format entry points. Each returns false only when the dialog was cancelled.
// With SaveDefault they set the defaults and ask nothing.
bool AskSaveOptionsGwi();
// Graphic is the JPEG writer: the built-in JPEG image or the image library's bitmap.
bool AskSaveOptionsJpeg(const TFileGraphic& Graphic);
bool AskSaveOptionsPng(const TFileGraphic& Graphic);
bool AskSaveOptionsGif();
bool AskSaveOptionsTarga(TFreeBitmap* Graphic);
bool AskSaveOptionsTiff(TFreeBitmap* Graphic, int SavedPixelFormat);
// Never asks: lossless for a 32-bit bitmap, else quality 90.
void SetWebpSaveOptions(TFreeBitmap* Graphic, int SavedPixelFormat);

// The options of whatever Graphic writes (the save hook's question before a save):
// the entry point of its format, nothing for formats without options. False when the
// user cancelled, which cancels the save.
bool AskFormatSaveOptions(const TFileGraphic& Graphic, const QString& FileName, int SavedPixelFormat);
