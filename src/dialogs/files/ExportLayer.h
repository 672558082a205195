// The layer export: the current layer of the active image, alone and at its own size,
// written to a PNG, BMP or GIF file. A layer with a transparency mask keeps it: as an
// alpha channel in PNG and BMP, as the transparent key colour in GIF. The image is not
// changed, so there is no undo step.
#pragma once

#include <QString>

#include "controls/DlgMain.h"

class QPushButton;
class TBitmap;
class TRadioGroup;

// The formats in the order of the dialog's list.
enum class TLayerExportFormat : int { lefPng = 0, lefBmp = 1, lefGif = 2 };

// The writers. Mask may be nullptr or empty (no alpha); otherwise it is the layer's 24-bit
// mask (0 opaque .. 255 transparent) of the bitmap's size. Each writes a temporary file
// beside FileName and renames it over FileName when complete, so a failed write leaves
// an existing file as it was; failures raise.
// PNG without row filtering: 32 bits with alpha = 255 - mask, else 24 bits.
void SaveLayerPng(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName);
// BMP: 32 bits whose fourth byte is 255 - mask, else 24 bits.
void SaveLayerBmp(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName);
// GIF, reduced to an optimised palette with Floyd-Steinberg dithering; with a mask,
// every pixel whose mask value is 128 or more takes the key colour, which is transparent.
void SaveLayerGif(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName);
void SaveLayerAs(TLayerExportFormat Format, const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName);

// The file name proposed for a layer: its caption with every path separator removed and
// its extension changed to Ext (without the dot).
QString ProposedLayerFileName(const QString& Caption, const QString& Ext);

class TExportLayerForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TExportLayerForm(QWidget* Parent = nullptr);

  TRadioGroup* RGFormat;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The name chosen in the save dialog at the last OK.
  QString FileName;

  TLayerExportFormat Format() const;
  // The save dialog for the chosen format; a name closes the dialog as confirmed and
  // writes the layer (the error message on failure).
  void BOkClick();
  // Writes the current layer to FileName in the chosen format in the busy state; a
  // failure shows the saving error message. True when the file was written.
  bool ExportCurrentLayer();
};

// Made once by the first command that shows it.
// The dialog once CreateFormOnce(ExportLayerForm()) made it, else nullptr.
TExportLayerForm*& ExportLayerForm();
