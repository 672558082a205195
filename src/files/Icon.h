// The icon export dialog: the current single-layer image as a square .ico file of 16 to
// 256 pixels, at a colour depth that follows the image's mode.
#pragma once

#include <QString>
#include <functional>

#include "controls/DlgMain.h"
#include "files/IconImage.h"

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class TMyImageLayered;

// What the export dialog needs of the main window. The main window installs its own
// with SetIconExportHost; without one the dialog has no image and exports nothing.
// The texts default to the built-in French ones.
class TIconExportHost {
 public:
  virtual ~TIconExportHost() = default;
  // The active document (nullptr when none) and the file it was read from.
  virtual TMyImageLayered* ActiveImage() const = 0;
  virtual QString ActiveFileName() const = 0;
  // The image mode: RGBA (alpha channel) and true colour.
  virtual bool ModeRGBA() const = 0;
  virtual bool Mode16M() const = 0;
  // The folder proposed by the save dialogs.
  virtual QString EnregistrerDir() const { return QString(); }
  // Cleaned titles of the menu items (without "&", "..." or ":").
  virtual QString MenuModeRGBATitle() const;
  virtual QString MenuModeRGBTitle() const;
  virtual QString MenuExportIconeTitle() const;
  // A language pack was loaded, and its button texts.
  virtual bool LanguageLoaded() const { return false; }
  virtual QString TrBtnExport() const;
  virtual QString TrBtnCancel() const;
};

TIconExportHost* IconExportHost();
void SetIconExportHost(TIconExportHost* Host);

// The save dialog of the export: FileName holds the proposed name on entry and the
// chosen one on return; false when cancelled. Description names the file type (its
// filter is "*.ico"). The default shows the platform's save dialog; tests replace it.
using TIconSaveDialogFunc = std::function<bool(QWidget* Owner, QString& FileName, const QString& Description,
                                               const QString& Folder, const QString& Title)>;
extern TIconSaveDialogFunc IconSaveDialog;
void ResetIconSaveDialog();

class TIconForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TIconForm(QWidget* Parent = nullptr);

  QListWidget* LstSize;
  QFrame* PnlImage;
  QLabel* PreviewImage;
  QCheckBox* cb16M;
  QPushButton* BSauver;
  QPushButton* BAnnuler;

  // 16, 32, 48, 64, 96, 128 or 256 by the list position; 32 with nothing selected.
  int SelectedSize() const;
  void UpdateColorOption();
  void UpdatePreview();
  TIconFormat SelectedIconFormat() const;
  void LstSizeClick();
  void BSauverClick();
  // Writes the active image as an icon of the selected size and format.
  void ExportIcon(const QString& FileName);
  // Icon becomes the background layer fitted into Size x Size, at Icon->IconFormat.
  void FillIcon(TIconImage* Icon, int Size);
  // The 32-bit icon image: Layer scaled to W x H, centred on Size x Size, with its
  // transparency (the layer's transparent colour, else LayerMask) as alpha.
  static void MakeAlphaIcon(int W, int H, int Size, TBitmap* Layer, TBitmap* LayerMask, TBitmap* Icon);

 protected:
  void InitDialog() override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TMyImageLayered* Image() const;
};

// The dialog, made on first use.
// The dialog once CreateFormOnce(IconForm()) made it, else nullptr.
TIconForm*& IconForm();
