// The main settings as one live record: read from the main settings file when the main
// window starts (shell/MainSettings.h lists each key once), edited by the preferences, and
// read here by the window, the start-up, the dialogs and the file code. Nothing keeps a
// copy of a value: everyone reads MainSettings.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Types.h"

struct TMainSettings {
  // [Position] (bounded by the work area when applied).
  int X = 10;
  int Y = 10;
  std::optional<int> W, H;
  bool Maximize = false;
  // [Params]
  bool LockDir = false;
  bool UniqueDir = false;
  QString Open, Save;
  // Saving uses each format's default options.
  bool SaveDefault = false;
  int SaveFormat = -1;
  bool Force16M = true;
  bool MaximizeImgWin = false;
  bool Antialias = false;
  bool BorderShadow = true;
  int History = 12;
  int ImageUnit = 0;
  std::optional<int> PrintUnit;
  int GridCellSize = 20;
  TColor ColorGrid = clSilver;
  int GridUnit = 0;
  int ThumbSize = 1;
  bool TrackBallZoom = true;
  bool CursorEx = true;
  bool LayerBounds = true;
  bool AlphaDraw = true;
  bool AutoSelectLayer = true;
  bool LayerNumber = false;
  bool AutoExpandLayer = true;
  bool ExtensionShell = false;
  // Dialogs read and write their stored values (controls/DlgMain.h).
  bool DialogParams = true;
  // Adjustment dialogs start from their defaults at every opening.
  bool AutoReset = true;
  // The screen resolution the button size was chosen at.
  QString ScreenDpi;
  std::optional<int> ToolBarButtonSize;
  // Read at start-up before the main window: the style, the interface font, the splash
  // box, several running copies.
  QString Skin, DefaultFont;
  bool SplashScreen = true;
  bool RunMulti = false;
  // [Tools]
  bool FilterBar = true;
  bool ToolsPalette = true;
  int ToolsAlignment = 2;
  bool Explorer = false;
  // [Plugins64]
  bool PluginsBar = false;
  bool LoadPlugins = true;
  QStringList Plugins;
  QString PS8bfDir;
  bool PS8bfMode = false;
  // Saving keeps the document's metadata; high-range images are tone mapped on loading.
  bool PreserveExif = true;
  bool AutoToneMap = true;
  // [Soft]
  QString TwainSoft, LayerSoft;
  // [Files]
  bool ClearFileList = false;
  QStringList Files;
};

// The live main settings.
extern TMainSettings MainSettings;
// Back to the values before any settings file was read (also part of ResetProgramState).
void ResetMainSettings();
