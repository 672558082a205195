// The layer export: the current layer of the active image, alone and at its own size,
// written in a format of the table of formats that writes a layer (PNG, BMP and GIF:
// files/LayerWriters.h). A layer with a transparency mask keeps it: as an alpha channel
// in PNG and BMP, as the transparent key colour in GIF. The image is not changed, so
// there is no undo step.
#pragma once

#include <QString>

#include "controls/DlgMain.h"
#include <vector>
#include "controls/CommandDialog.h"

class QPushButton;
class TBitmap;
class TRadioGroup;
struct TFileFormat;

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

  // The list of formats: the rows of the table of formats that write a layer, in their
  // places (a format registered since the last opening joins it).
  void FillFormats();
  // The chosen row, nullptr when the list is empty.
  const TFileFormat* Format() const;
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

// The row of the table of command dialogs (dialogs/CommandDialogs.h) for the layer's
// export: on the whole layer, with a current layer, titled by its item; the dialog makes no
// step of its own.
const std::vector<TCommandDialog>& LayerExportDialogs();
