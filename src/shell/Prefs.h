// The preferences dialog: the program's general settings on ten pages (folders, files,
// undo history, tools palette and grid, units and dialog settings, plug-in buttons, 8BF
// filters, drawing, start-up, visual style). It edits a copy of the main settings record;
// the main window applies the confirmed record to itself and its windows and writes it
// into the settings file (TMainForm::ApplyPreferences).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "controls/DlgEx.h"
#include "shell/MainSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class TColorEdit;
class TRadioGroup;
class TSpinEdit2;
class TSpeedButton;

// One plug-in the program found: its file name without folder and its caption (the
// "description|menu text" pair of the plug-in's header).
struct TPluginEntry {
  QString FileName;
  QString Caption;
};

// What the dialog shows besides the settings: the plug-ins found, whether the image
// library and the 8BF host are bound, the visual styles, the one in use (empty: the
// system's), the screen's resolution and the smallest button size.
struct TPrefContext {
  std::vector<TPluginEntry> Plugins;
  bool ImageLibrary = false;
  bool Host8bf = false;
  QStringList Styles;
  QString ActiveStyle;
  int ScreenPpi = 96;
  int MinButtonSize = 27;
};

// The system's style as the settings file names it (the list shows it in the user's words).
inline const char* const SystemStyleEntry = "<Windows>";

class TPrefForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TPrefForm(QWidget* Parent = nullptr);

  QComboBox* CmbPrefs;
  QToolButton* BtnPrev;
  QToolButton* BtnNext;
  QStackedWidget* Pages;
  // Folders.
  QLineEdit* EdiDirOuvrir;
  TSpeedButton* SBOuvrir;
  QLabel* LblDirEnregistrer;
  QLineEdit* EdiDirEnregistrer;
  TSpeedButton* SBEnregistrer;
  QCheckBox* CBVerrouiller;
  QCheckBox* CBUniqueDir;
  // Files.
  QCheckBox* CB16M;
  QCheckBox* CBAutoToneMap;
  QCheckBox* CBExif;
  QCheckBox* CBSaveAsDefault;
  QCheckBox* CBSaveFormat;
  QComboBox* CmbFormat;
  // Undo history.
  QSlider* TBHisto;
  QLabel* LblHisto;
  // Tools palette and grid.
  TRadioGroup* RGPosOutils;
  QComboBox* LstUnitGrid;
  TColorEdit* ColorEditGrid;
  QLabel* LblTailleGrille;
  TSpinEdit2* SETailleGrille;
  // Units and dialogs.
  QComboBox* LstUnit;
  QComboBox* LstUnitPrn;
  QCheckBox* CBMemDialogParams;
  QPushButton* BResetDialog;
  QCheckBox* CBAutoReset;
  // Plug-in buttons.
  QListWidget* LstPlgPerso;
  // 8BF.
  QLineEdit* Edi8bfDir;
  TSpeedButton* SB8bfDir;
  QRadioButton* RB8bfRGB;
  QRadioButton* RB8bfRGBA;
  // Drawing.
  QCheckBox* CBLayerBounds;
  QCheckBox* CBCursorBig;
  QCheckBox* CBDessinAlpha;
  QCheckBox* CBZoomMolette;
  QCheckBox* CBAutoSelLayer;
  QCheckBox* CBNumCalque;
  QCheckBox* CBExpandLayer;
  // Start-up.
  QCheckBox* CBRunMulti;
  QCheckBox* CBPlugins;
  QCheckBox* CBViderListe;
  QCheckBox* CBSplashScreen;
  // Visual style.
  QComboBox* CBSkins;
  TSpinEdit2* SEButtonSize;
  QLabel* LblDPI;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // The image unit or the print unit was changed during this showing.
  bool FlagUnitImage = false;
  bool FlagUnitPrn = false;

  // Fills every control from Values and the context (each showing).
  void Load(const TMainSettings& Values, const TPrefContext& Context);
  // Values with what the controls say (the keys the dialog does not edit as they were).
  TMainSettings Values() const;

  // The folder picker of the browse buttons: (title, start folder) -> chosen folder or
  // empty. The desktop's folder dialog unless replaced.
  std::function<QString(const QString& Title, const QString& InitialFolder)> BrowseFolder;
  // Deletes the dialogs settings file after asking.
  void BResetDialogClick();

 private:
  TMainSettings FValues;
  std::vector<TPluginEntry> FPlugins;
  void FormCreate();
  void ShowPage(int Index);
  void BrowseInto(QLineEdit* Edit, const QString& Title, bool Folders);
  void UniqueDirChanged();
  void GridUnitChanged();
  void HistoryChanged();
};

// The dialog, made once on first use (nullptr before).
// The dialog once CreateFormOnce(PrefForm()) made it, else nullptr.
TPrefForm*& PrefForm();

class TMainForm;
// Binds Tools > Preferences and the shell extension item, and makes the image windows
// and the kept dialogs follow the confirmed preferences.
void BindPreferencesCommands(TMainForm* F);
