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
#include "dialogs/geometry/New.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "files/FreeImageLib.h"
#include "platform/IniFiles.h"
#include "shell/Main.h"
#include "shell/Prefs.h"
#include "shell/ShellParts.h"

namespace {

// The plug-ins of Folder for the plug-in buttons page: every "*.gwl" of the folder and
// its subfolders but the two libraries that are not plug-ins, by file name, the name
// standing for the caption. The plug-in host's list takes its place once the host reads
// the plug-ins' own captions.
std::vector<TPluginEntry> PluginFiles(const QString& Folder) {
  std::vector<TPluginEntry> Out;
  if (Folder.isEmpty() || !QDir(Folder).exists()) return Out;
  QStringList Paths;
  QDirIterator It(Folder, {QStringLiteral("*.gwl")}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) Paths << It.next();
  Paths.sort();
  Paths.removeDuplicates();
  for (const QString& P : Paths) {
    const QString Name = QFileInfo(P).fileName();
    if (Name == QStringLiteral("8bf_64.gwl") || Name == QStringLiteral("FreeImage_64.gwl")) continue;
    Out.push_back({Name, QFileInfo(P).completeBaseName()});
  }
  std::sort(Out.begin(), Out.end(), [](const TPluginEntry& A, const TPluginEntry& B) {
    return QString::localeAwareCompare(A.Caption.toLower(), B.Caption.toLower()) < 0;
  });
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
    delete RedimForm;
    delete RecadrerForm;
    delete NewForm;
  }
  if (Old.PrintUnit != New.PrintUnit) delete ImprForm;
}

}  // namespace

TMainSettings TMainForm::PreferenceValues() const {
  // The keys that act at the next start come from the file as it stands.
  TMainSettings S = ReadMainSettings(TIniFile(IniFileName));
  S.Open = FOuvrirDir;
  S.Save = FEnregistrerDir;
  S.LockDir = VerrouillerDir;
  S.UniqueDir = UniqueDir;
  S.Force16M = Force16M;
  S.AutoToneMap = AutoToneMap;
  S.PreserveExif = PreserveExif;
  S.SaveDefault = SaveDefault;
  S.SaveFormat = SaveFormatIndex;
  S.ToolsAlignment = ToolsAlignment;
  S.ImageUnit = FUniteDefaut;
  S.PrintUnit = FUniteDefautPrn;
  S.DialogParams = RememberDialogSettings;
  S.AutoReset = AutoResetOption;
  S.GridCellSize = TailleGrille;
  S.ColorGrid = CouleurGrille;
  S.GridUnit = UniteGrille;
  S.History = NbHistoriques;
  S.ClearFileList = ViderListeFichiers;
  S.PS8bfDir = PS8bfDir;
  S.PS8bfMode = PS8bfMode != 0;
  S.LayerBounds = LimitesCalqueActif;
  S.CursorEx = UseCursorEx;
  S.AlphaDraw = DessinAlpha;
  S.TrackBallZoom = ZoomMolette;
  S.AutoSelectLayer = SelCalqueAuto;
  S.LayerNumber = NumCalque;
  S.AutoExpandLayer = AutoExpandLayer;
  if (!S.ToolBarButtonSize) S.ToolBarButtonSize = ToolButtonHeight;
  return S;
}

void TMainForm::MenuParamsClick() {
  if (!ActionPossible(MenuParams)) return;
  CreateFormOnce(PrefForm);
  TPrefContext C;
  C.Plugins = PluginFiles(PluginDir);
  C.ImageLibrary = FreeImageLoaded();
  C.Host8bf = !PluginDir.isEmpty() && QFileInfo::exists(QDir(PluginDir).filePath(QStringLiteral("8bf_64.gwl")));
  C.Styles = QStyleFactory::keys();
  C.ActiveStyle = SystemStyleActive ? QString() : ActiveStyleName;
  C.ScreenPpi = ScreenPixelsPerInch();
  C.MinButtonSize = ComputeToolButtonSize();
  PrefForm->Load(PreferenceValues(), C);
  if (!ShowModalForm(PrefForm)) return;
  ApplyPreferences(PrefForm->Values());
}

void TMainForm::MenuExtensionShellClick() {
  IDesktopIntegrationPart& Part = ShellPart<IDesktopIntegrationPart>();
  // The item has toggled its tick: it was ticked before when it is not now.
  const bool WasRegistered = !MenuExtensionShell->isChecked();
  const TShellExtResult R = Part.CallShellExtension(PluginDir, !WasRegistered);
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
