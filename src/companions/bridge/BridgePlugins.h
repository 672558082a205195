// The bridge's .gwl plug-ins: the list of its folder, and the host services it answers
// itself on its working image, which stands for the selection and for every document.
// The binding, the checks of a file before it is loaded and the calling order are those
// of the program's plug-in host (plugins/PluginHost.h).
#pragma once

#include <QString>
#include <vector>

#include "plugins/GwPlugin.h"
#include "plugins/PluginHost.h"

class QWidget;
class TMyImageLayered;

namespace Bridge {

// One plug-in of the list: its description and the name shown (the caption's part
// before the first "|", cleaned like a menu caption).
struct TBridgePlugin {
  TPluginItem Item;
  QString Name;
};

// The "*.gwl" of Folder and its subfolders (sorted paths, each once; the 8bf host
// libraries and the image library are not plug-ins) that bind and are filters, image or
// tool plug-ins (kinds 0, 1 and 4), sorted by name (case-insensitively, by the locale).
std::vector<TBridgePlugin> ListBridgePlugins(const QString& Folder, const QString& LangCode);

// What the services need of the bridge's window.
class IBridgeWorkspace {
 public:
  virtual ~IBridgeWorkspace() = default;
  // Layer 0 is the working image, layer 1 the hidden copy of the image as received;
  // nullptr without an image.
  virtual TMyImageLayered* WorkImage() = 0;
  // Layer 0 has a mask that is not empty.
  virtual bool HasMask() = 0;
  // Back to the image as it was before the run going on.
  virtual void RollBackRun() = 0;
  // The working image changed (marked modified and shown again), or only shown again.
  virtual void ImageChanged() = 0;
  virtual void RepaintImage() = 0;
  // The running status, with the busy cursor or without.
  virtual void ShowRunning(bool Busy) = 0;
  // The bridge window, and what a plug-in window disables while it is shown: the tool
  // panel always, the bridge window with it for WholeWindow.
  virtual QWidget* BridgeWindow() = 0;
  virtual void DisableForPlugin(bool WholeWindow) = 0;
  // The view's resolution (the screen's dots per inch).
  virtual double ViewResolution() = 0;
  // The bridge's own folder, and the folder of the plug-ins it lists.
  virtual QString OwnFolder() = 0;
  virtual QString PluginFolder() = 0;
  virtual QString SettingsPath() = 0;
  // A service the bridge does not offer was called (its slot's name).
  virtual void NotSupported(const QString& Slot) = 0;
};

// Fills a plug-in's record for Level (above 3 counts as 3: the bridge offers no layer
// services) with the state of Work's image and the bridge's services, which reach Work
// until the next call.
void FillBridgeRecord(GwPluginHostRecord* Record, int Level, IBridgeWorkspace* Work);

// The colour count the bridge reports for its image.
inline constexpr int32_t BridgeColorCount = 16581375;

}  // namespace Bridge
