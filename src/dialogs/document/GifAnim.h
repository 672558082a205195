// The animated GIF dialog: the layers of the active image become the frames of an
// animated GIF (files/GifAnimation.h), each with its own delay. "Aperçu" writes the
// animation and a small page into a private temporary folder and opens the page in the
// desktop's browser; "Exporter" asks for a file name and writes the animation there
// through a temporary file. The image itself never changes, so there is no undo step.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "controls/DlgMain.h"
#include "texts/DocumentTexts.h"
#include "files/GifAnimation.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTemporaryDir;
class TSpinEdit2;

class TGifAnimForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TGifAnimForm(QWidget* Parent = nullptr);
  ~TGifAnimForm() override;

  QLabel* Label1;
  TSpinEdit2* SEDelai;
  QComboBox* CmbImages;
  QLabel* LblDelai;
  QCheckBox* CBLoop;
  QCheckBox* CBTransp;
  QCheckBox* CBrestoreBkg;
  QCheckBox* CBRogner;
  QRadioButton* RBNetscape;
  QRadioButton* RBOptimiser;
  QCheckBox* CBDiffuse;
  QPushButton* BApercu;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The busy text of an export (the title of the export submenu), set by the menu item.
  QString ExportTitle = TxtDocExportTitle.Text();
  // Opens the preview page; the desktop's browser by default.
  std::function<bool(const QString& FileName)> OpenPage;
  // Asks for the file to export to (empty: cancelled); the save dialog of GIF files by
  // default.
  std::function<QString(const QString& Proposed, const QString& Folder, const QString& Title)> AskFileName;

  // The delays of the entries (entry 0 stands for all layers).
  std::vector<int> EntryDelays() const;
  TGifAnimOptions Options() const;
  // The folder of the last preview, empty when there is none.
  QString PreviewFolder() const;

  void FillLayerEntries();
  void SaveLayerDelays();
  void RestoreLayerDelays();
  void SEDelaiChanged();
  void CmbImagesChange();
  void CBTranspClick();
  void CBrestoreBkgClick();
  void BApercuClick();
  void BOkClick();
  void DeletePreviewFiles();

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;

 private:
  std::vector<int> DelayList;
  std::unique_ptr<QTemporaryDir> FPreviewDir;

  // The layer delays with at least one frame (entry 1 takes 100 when none has one).
  std::vector<int> FrameDelays();
  QString SettingsLine() const;
};

// The dialog once CreateFormOnce(GifAnimForm()) made it, else nullptr.
TGifAnimForm*& GifAnimForm();
