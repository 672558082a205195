// The bridge's window "Tandem": the image the program handed over, in a zoomable view,
// beside a tool panel that lists the 8bf filters by category and the plug-ins; a chosen
// filter or plug-in runs on the image as often as the user likes, Restore goes back to
// the image as received, OK sends the result back to the program and closes. The window
// talks to the program over the companion line (platform/CompanionChannel.h): it asks for
// the image as it opens, the program sends it while it answers, and when the window goes
// the program hears that the bridge is done.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "companions/bridge/Bridge8bf.h"
#include "companions/bridge/BridgeParams.h"
#include "companions/bridge/BridgePlugins.h"
#include "document/MyGraphic.h"
#include "plugins/PluginHost.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TChannelEndpoint;
class TMyImageLayeredView;
struct TChannelMessage;

namespace Bridge {

// The zoom steps: a percentage at or above 800 gives 800, at or below 25 gives 25, else
// the smallest of 25, 50, 100, 200, 400 and 800 that is at least P.
int ZoomStep(int Percent);
// The zoom after one step in or out from Zoom (1 = 100 %); a negative answer: zooming out
// at the smallest step, which fits the image into the view when it scrolls.
double ZoomStepFrom(double Zoom, bool In);

class TFrmMain : public QMainWindow, public IBridgeWorkspace {
  Q_OBJECT
 public:
  // Params: the command line; Line: the line to the program (not owned; nullptr: none);
  // OwnFolder: the bridge's folder ("8bf.gwl", the default 8bf folder in its parent);
  // LngFile: its language file; PluginFolder: the folder of the plug-ins it lists (empty:
  // its own).
  TFrmMain(const TBridgeParams& Params, TChannelEndpoint* Line, const QString& OwnFolder, const QString& LngFile,
           const QString& PluginFolder = QString(), QWidget* Parent = nullptr);
  ~TFrmMain() override;

  // The image arrived.
  bool HasImage() const { return FView != nullptr; }
  bool Modified() const { return FModified; }
  bool ResultSent() const { return FResultSent; }
  bool FitMode() const { return FFitMode; }
  TMyImageLayeredView* View() const { return FView; }
  const std::vector<TBridgePlugin>& Plugins() const { return FPlugins; }
  const TBridge8bf& Filters() const { return F8bf; }
  QString Folder8bf() const { return FFolder8bf; }

  // The commands of the panel and the keys.
  void SetModified(bool Value);
  void Restore();
  void RunSelection();
  bool RunPluginItem(int Index);
  bool Run8bfItem(int Index, bool RGBA);
  void OkClick();
  void Fit(int Width = 0, int Height = 0);
  void Zoom100();
  // In or out around the image pixel Around (or the centre of what is visible when
  // Around is nullptr).
  void ZoomBy(bool In, const TPoint* Around = nullptr);
  // A new 8bf folder: the filter tree is filled again when it differs.
  void Change8bfFolder(const QString& Folder);
  // The largest size of the view: 90 % of the work area less the window's frame, the
  // tool panel and the status bar.
  QSize LargestViewSize() const;

  // How a service the bridge does not offer is told (a message box unless replaced).
  std::function<void(const QString& Text)> ShowMessage;
  // The colour dialog of the 8bf filters (0x00BBGGRR; the given colour when cancelled).
  std::function<TColor(TColor)> PickColour;

  // IBridgeWorkspace
  TMyImageLayered* WorkImage() override { return HasImage() ? &FImage : nullptr; }
  bool HasMask() override;
  void RollBackRun() override;
  void ImageChanged() override;
  void RepaintImage() override;
  void ShowRunning(bool Busy) override;
  QWidget* BridgeWindow() override { return this; }
  void DisableForPlugin(bool WholeWindow) override;
  double ViewResolution() override;
  QString OwnFolder() override { return FOwnFolder; }
  QString PluginFolder() override { return FPluginFolder; }
  QString SettingsPath() override { return FParams.IniPath; }
  void NotSupported(const QString& Slot) override;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  TBridgeParams FParams;
  TChannelEndpoint* FLine;
  QString FOwnFolder;
  QString FPluginFolder;
  QString FFolder8bf;
  TMyImageLayered FImage;
  TMyImageLayeredView* FView = nullptr;
  QWidget* FClient = nullptr;
  bool FModified = false;
  bool FResultSent = false;
  bool FFitMode = false;
  bool FWaitingImage = false;
  bool FRunning = false;
  bool FFinished = false;
  bool FFirstShow = true;
  std::vector<TBridgePlugin> FPlugins;
  TBridge8bf F8bf;
  TPluginHost FHost;
  // The working image before the run going on.
  std::unique_ptr<TBitmap> FRunBitmap, FRunMask;
  bool FRunModified = false;

  QWidget* ToolPanel;
  QFrame* BvlTool;
  QLabel* Lbl8bfFilters;
  QLineEdit* Edi8bfFolder;
  QPushButton* Btn8bfFolder;
  QCheckBox* Cb8bfMode;
  QTreeWidget* Trv8bf;
  QLabel* LblPlugins;
  QListWidget* LstPlugins;
  QPushButton* BtnRun;
  QPushButton* BtnRestore;
  QPushButton* BtnOk;
  QPushButton* BtnCancel;
  QStatusBar* StatusBar;
  QLabel* FPanels[3];

  void BuildControls();
  void ReadSettings();
  void WriteSettings();
  void FillPluginList();
  void FillFilterTree();
  void RequestImage();
  int64_t Serve(const ::TChannelMessage& Msg);
  bool ReceiveImage(const QByteArray& Block);
  void CreateView();
  void DropImage();
  void SizeToImage();
  void LayoutToolPanel();
  void UpdateControls();
  void UpdateCaption();
  void SetStatus(const QString& Text);
  void ShowReady();
  QString RunningEntry() const;
  int SelectedFilter() const;
  void TakeRunSnapshot();
  void EndRun();
  void Finish();
  void ImageMouseDown(Qt::MouseButton Button, const TPoint& Client, const TPoint& Image);
  void Pick8bfFolder();
};

}  // namespace Bridge
