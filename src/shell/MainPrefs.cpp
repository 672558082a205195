// The preferences on the main window's side: the values the dialog starts from, the
// confirmed values taken into the window and the settings file, the one announcement
// the open windows follow, and the shell extension item of the Tools menu.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStyleFactory>
#include <algorithm>

#include "controls/DlgMain.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "controls/UtilsDPI.h"
#include "dialogs/files/Impr.h"
#include "dialogs/document/New.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "extensions/Plg8bf.h"
#include "files/FreeImageLib.h"
#include "platform/IniFiles.h"
#include "plugins/PluginHost.h"
#include "shell/Main.h"
#include "shell/Prefs.h"
#include "shell/ShellParts.h"

namespace {

// The plug-ins found at start for the plug-in buttons page, in the host's order: each by
// its file name without folder and the menu text of its caption.
std::vector<TPluginEntry> PluginFiles() {
  std::vector<TPluginEntry> Out;
  for (const TPluginItem& P : PluginHost().Plugins()) {
    QString Description, MenuText;
    SplitPluginCaption(P.Caption, Description, MenuText);
    Out.push_back({QFileInfo(P.FileName).fileName(), MenuText});
  }
  return Out;
}

// The image windows follow the grid, the layer bounds, the automatic layer selection and
// the layer numbers.
void ImageWindowsFollow(TMainForm* F, const TMainSettings& Old, const TMainSettings& New) {
  if (Old.GridCellSize != New.GridCellSize || Old.ColorGrid != New.ColorGrid || Old.GridUnit != New.GridUnit)
    ApplyGridSettingsAll();
  if (Old.LayerBounds != New.LayerBounds && ShellPart<IToolsPalettePart>().LayerToolSelected())
    SetDrawLayerBoundsAll(New.LayerBounds);
  if (Old.AutoSelectLayer != New.AutoSelectLayer) SetAutoSelectLayerAll(New.AutoSelectLayer);
  if (Old.LayerNumber != New.LayerNumber) SetLayerNumberAll(New.LayerNumber);
  (void)F;
}

// The kept dialogs that read a unit when they are made go, so that the next use makes
// them with the new one.
void CachedDialogsFollow(const TMainSettings& Old, const TMainSettings& New) {
  if (Old.ImageUnit != New.ImageUnit) {
    delete RedimForm();
    delete RecadrerForm();
    delete NewForm();
  }
  if (Old.PrintUnit != New.PrintUnit) delete ImprForm();
}

}  // namespace

void TMainForm::MenuParamsClick() {
  if (!ActionPossible(MenuParams)) return;
  CreateFormOnce(PrefForm());
  TPrefContext C;
  C.Plugins = PluginFiles();
  C.ImageLibrary = FreeImageLoaded();
  C.Host8bf = !Host8bfPath().isEmpty();
  C.Styles = QStyleFactory::keys();
  C.ActiveStyle = StartupContext.SystemStyleActive ? QString() : StartupContext.ActiveStyleName;
  C.ScreenPpi = ScreenPixelsPerInch();
  C.MinButtonSize = ComputeToolButtonSize();
  PrefForm()->Load(MainSettings, C);
  if (!ShowModalForm(PrefForm())) return;
  ApplyPreferences(PrefForm()->Values());
}

void TMainForm::MenuExtensionShellClick() {
  IDesktopIntegrationPart& Part = ShellPart<IDesktopIntegrationPart>();
  // The item has toggled its tick: it was ticked before when it is not now.
  const bool WasRegistered = !MenuExtensionShell->isChecked();
  const TShellExtResult R = Part.CallShellExtension(ShellExtDir, !WasRegistered);
  if (R == TShellExtResult::NotLoadable) ShowMsgDlg(LibShpMsgStreamError, mtError, mbOK, QString());
  MenuExtensionShell->setChecked(R == TShellExtResult::Done ? !WasRegistered : WasRegistered);
}

void BindPreferencesCommands(TMainForm* F) {
  F->BindCommand("MenuParams", [F] { F->MenuParamsClick(); });
  F->BindCommand("MenuExtensionShell", [F] { F->MenuExtensionShellClick(); });
  QObject::connect(F, &TMainForm::PreferencesChanged, F, [F](const TMainSettings& Old, const TMainSettings& New) {
    ImageWindowsFollow(F, Old, New);
    CachedDialogsFollow(Old, New);
  });
}
