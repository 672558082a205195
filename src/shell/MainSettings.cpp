// The main settings file: read once when the main window is made, partly written when
// it is destroyed, both through the one list of its keys.
#include "shell/MainSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>

#include "controls/DlgMain.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/UtilsDPI.h"
#include "pixel/RectUtils.h"
#include "texts/TextStore.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

// What an absent key reads.
const QString ERR = QStringLiteral("ERR");
constexpr int Far = 1000000;

bool Always(const TMainSettings&) { return true; }
bool WhenNotMaximized(const TMainSettings& S) { return !S.Maximize; }
bool WhenFoldersFree(const TMainSettings& S) { return !S.LockDir; }
bool WhenRegistered(const TMainSettings& S) { return S.ExtensionShell; }

using R = TSettingRead;
using S = TMainSettings;

const std::vector<TSettingKey> Keys{
    {"Position", "Maximize", R::OnlyIfOne, &S::Maximize, 0, 0, Always},
    {"Position", "X", R::Number, &S::X, -Far, Far, WhenNotMaximized},
    {"Position", "Y", R::Number, &S::Y, -Far, Far, WhenNotMaximized},
    {"Position", "W", R::OptionalNumber, &S::W, 0, 0, WhenNotMaximized},
    {"Position", "H", R::OptionalNumber, &S::H, 0, 0, WhenNotMaximized},
    {"Params", "LockDir", R::OnlyIfOne, &S::LockDir},
    {"Params", "UniqueDir", R::OnlyIfOne, &S::UniqueDir},
    {"Params", "Open", R::Text, &S::Open, 0, 0, WhenFoldersFree},
    {"Params", "Save", R::Text, &S::Save, 0, 0, WhenFoldersFree},
    {"Params", "SaveDefault", R::OnlyIfOne, &S::SaveDefault},
    {"Params", "SaveFormat", R::Number, &S::SaveFormat, INT_MIN, INT_MAX},
    {"Params", "Force16M", R::OnUnlessZero, &S::Force16M},
    {"Params", "MaximizeImgWin", R::OnlyIfOne, &S::MaximizeImgWin, 0, 0, Always},
    {"Params", "BorderShadow", R::OnUnlessZero, &S::BorderShadow, 0, 0, Always},
    {"Params", "ThumbSize", R::Number, &S::ThumbSize, 0, 3, Always},
    {"Params", "Antialias", R::OnlyIfOne, &S::Antialias, 0, 0, Always},
    {"Params", "History", R::Number, &S::History, 1, 24},
    {"Params", "ImageUnit", R::Number, &S::ImageUnit, 0, 2},
    {"Params", "PrintUnit", R::OptionalNumber, &S::PrintUnit},
    {"Params", "GridCellSize", R::Number, &S::GridCellSize, 1, 500},
    {"Params", "ColorGrid", R::Color, &S::ColorGrid},
    {"Params", "GridUnit", R::Number, &S::GridUnit, 0, 2},
    {"Params", "TrackBallZoom", R::OnUnlessZero, &S::TrackBallZoom},
    {"Params", "CursorEx", R::OnUnlessZero, &S::CursorEx},
    {"Params", "LayerBounds", R::OnUnlessZero, &S::LayerBounds},
    {"Params", "AlphaDraw", R::OnUnlessZero, &S::AlphaDraw},
    {"Params", "AutoSelectLayer", R::OnUnlessZero, &S::AutoSelectLayer},
    {"Params", "LayerNumber", R::OnlyIfOne, &S::LayerNumber},
    {"Params", "AutoExpandLayer", R::OnUnlessZero, &S::AutoExpandLayer},
    {"Params", "ExtensionShell", R::OnlyIfOne, &S::ExtensionShell, 0, 0, WhenRegistered},
    {"Params", "DialogParams", R::OnUnlessZero, &S::DialogParams},
    {"Params", "AutoReset", R::OnUnlessZero, &S::AutoReset},
    {"Params", "ScreenDpi", R::Text, &S::ScreenDpi},
    {"Params", "ToolBarButtonSize", R::OptionalNumber, &S::ToolBarButtonSize},
    {"Params", "Skin", R::Text, &S::Skin},
    {"Params", "DefaultFont", R::Text, &S::DefaultFont},
    {"Params", "SplashScreen", R::OnUnlessZero, &S::SplashScreen},
    {"Params", "RunMulti", R::OnlyIfOne, &S::RunMulti},
    {"Tools", "FilterBar", R::OneOrAbsent, &S::FilterBar, 0, 0, Always},
    {"Tools", "ToolsPalette", R::OneOrAbsent, &S::ToolsPalette, 0, 0, Always},
    {"Tools", "ToolsAlignment", R::Number, &S::ToolsAlignment, 0, 2},
    {"Tools", "Explorer", R::OnlyIfOne, &S::Explorer, 0, 0, Always},
    {"Plugins64", "PluginsBar", R::OnlyIfOne, &S::PluginsBar, 0, 0, Always},
    {"Plugins64", "LoadPlugins", R::OnUnlessZero, &S::LoadPlugins},
    {"Plugins64", "Plugin", R::List, &S::Plugins, 0, 20},
    {"Plugins64", "8bfDir64", R::Text, &S::PS8bfDir},
    {"Plugins64", "8bfMode", R::OnlyIfOne, &S::PS8bfMode},
    {"Plugins64", "PreserveExif", R::OnUnlessZero, &S::PreserveExif},
    {"Plugins64", "AutoToneMap", R::OnUnlessZero, &S::AutoToneMap},
    {"Soft", "TwainSoft", R::Text, &S::TwainSoft, 0, 0, Always},
    {"Soft", "LayerSoft", R::Text, &S::LayerSoft, 0, 0, Always},
    {"Files", "ClearFileListe", R::OnlyIfOne, &S::ClearFileList},
    {"Files", "File", R::List, &S::Files, 0, 12, Always},
};

QString Flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

void ReadKey(const TIniFile& Ini, const TSettingKey& K, TMainSettings& V) {
  const QString Section = QString::fromLatin1(K.Section), Key = QString::fromLatin1(K.Key);
  if (K.Read == R::List) {
    QStringList& L = V.*std::get<QStringList S::*>(K.Field);
    L.clear();
    for (int i = 1; i <= K.Max; ++i) {
      const QString T = Ini.ReadString(Section, Key + QString::number(i), ERR);
      if (T != ERR && !T.isEmpty()) L << T;
    }
    return;
  }
  const QString T = Ini.ReadString(Section, Key, ERR);
  switch (K.Read) {
    case R::OnlyIfOne: V.*std::get<bool S::*>(K.Field) = T == u'1'; break;
    case R::OnUnlessZero: V.*std::get<bool S::*>(K.Field) = T != u'0'; break;
    case R::OneOrAbsent: V.*std::get<bool S::*>(K.Field) = T == u'1' || T == ERR; break;
    case R::Number: {
      int& Field = V.*std::get<int S::*>(K.Field);
      Field = StrToIntBounded(T, Field, K.Min, K.Max);
      break;
    }
    case R::OptionalNumber: {
      bool Ok = false;
      const int N = T.toInt(&Ok, 10);
      V.*std::get<std::optional<int> S::*>(K.Field) = Ok ? std::optional<int>(N) : std::nullopt;
      break;
    }
    case R::Text: V.*std::get<QString S::*>(K.Field) = T == ERR ? QString() : T; break;
    case R::Color: {
      TColor& Field = V.*std::get<int S::*>(K.Field);
      Field = TextToColor(T, Field, true);
      break;
    }
    case R::List: break;
  }
}

void WriteKey(TIniFile& Ini, const TSettingKey& K, const TMainSettings& V) {
  const QString Section = QString::fromLatin1(K.Section), Key = QString::fromLatin1(K.Key);
  switch (K.Read) {
    case R::OnlyIfOne: case R::OnUnlessZero: case R::OneOrAbsent:
      Ini.WriteString(Section, Key, Flag(V.*std::get<bool S::*>(K.Field)));
      break;
    case R::Number: Ini.WriteInteger(Section, Key, V.*std::get<int S::*>(K.Field)); break;
    case R::OptionalNumber:
      if (const std::optional<int> N = V.*std::get<std::optional<int> S::*>(K.Field)) Ini.WriteInteger(Section, Key, *N);
      break;
    case R::Text: Ini.WriteString(Section, Key, V.*std::get<QString S::*>(K.Field)); break;
    case R::Color: Ini.WriteString(Section, Key, ColorToText(V.*std::get<int S::*>(K.Field), true)); break;
    case R::List: {
      const QStringList& L = V.*std::get<QStringList S::*>(K.Field);
      for (int i = 1; i <= K.Max; ++i) {
        const QString Name = Key + QString::number(i);
        if (i <= L.size())
          Ini.WriteString(Section, Name, L[i - 1]);
        else
          Ini.DeleteKey(Section, Name);
      }
      break;
    }
  }
}

TRect WorkArea() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  const QRect A = Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return TRect(A.left(), A.top(), A.left() + A.width(), A.top() + A.height());
}

QString ExistingFolder(const QString& Path) { return !Path.isEmpty() && QDir(Path).exists() ? Path : QString(); }

// The stored value bounded, or the default when none is stored.
int Bounded(const std::optional<int>& Value, int Default, int Min, int Max) {
  return Value ? std::clamp(*Value, Min, Max) : Default;
}

}  // namespace

const std::vector<TSettingKey>& MainSettingKeys() { return Keys; }

TMainSettings ReadMainSettings(const TIniFile& Ini) {
  TMainSettings V;
  for (const TSettingKey& K : Keys) ReadKey(Ini, K, V);
  return V;
}

void WriteMainSettings(TIniFile& Ini, const TMainSettings& Values, bool (*Which)(const TSettingKey&, const TMainSettings&)) {
  for (const TSettingKey& K : Keys)
    if (Which(K, Values)) WriteKey(Ini, K, Values);
}

bool MainSettingWrittenAtExit(const TSettingKey& Key, const TMainSettings& Values) {
  return Key.WrittenAtExit && Key.WrittenAtExit(Values);
}

bool PreferenceSetting(const TSettingKey& Key, const TMainSettings&) {
  static const QStringList Names{
      "Open",         "Save",         "LockDir",      "UniqueDir",     "Force16M",        "AutoToneMap",
      "SaveDefault",  "SaveFormat",   "PreserveExif", "ToolsAlignment", "ImageUnit",      "PrintUnit",
      "DialogParams", "AutoReset",    "GridCellSize", "ColorGrid",     "GridUnit",        "History",
      "LoadPlugins",  "Plugin",       "ClearFileListe", "RunMulti",    "SplashScreen",    "8bfDir64",
      "8bfMode",      "LayerBounds",  "CursorEx",     "AlphaDraw",     "TrackBallZoom",   "AutoSelectLayer",
      "LayerNumber",  "AutoExpandLayer", "Skin",      "ScreenDpi",     "ToolBarButtonSize"};
  return Names.contains(QString::fromLatin1(Key.Key));
}

void TMainForm::LoadMainSettings() {
  // The live settings read from the file at start-up (ReadSettingsFile) take their place
  // in the window: a folder that is gone gives the default one, a program that cannot be
  // run is dropped (InitDataFolders kept the 8bf folder of the file while it exists).
  TMainSettings& S = MainSettings;
  const QString Open = ExistingFolder(S.Open), Save = ExistingFolder(S.Save);
  S.Open = Open.isEmpty() ? DefaultImageFolder() : Open;
  if (S.UniqueDir) S.Save = S.Open;
  else S.Save = Save.isEmpty() ? DefaultImageFolder() : Save;
  S.PrintUnit = Bounded(S.PrintUnit, 0, 0, 1);
  S.LayerSoft = IsProgramFile(S.LayerSoft) ? S.LayerSoft : QString();
  // The scan program is set below, with its button.
  const QString ScanProgram = S.TwainSoft;
  S.TwainSoft.clear();

  // Position: moved into the work area, then cut to it.
  // Sizes beyond the work area are cut to it anyway, and a place far outside is moved
  // back: bounding them first keeps the sums in range without changing the result.
  const TRect Work = WorkArea();
  const int W = Bounded(S.W, Work.Width() - 120, 0, Work.Width());
  const int H = Bounded(S.H, Work.Height() - 50, 0, Work.Height());
  TRect Bounds(S.X, S.Y, S.X + W, S.Y + H);
  MoveRectInside(Bounds, Work, true);
  setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  if (S.Maximize) {
    if (StartupContext.SystemStyleActive)
      setWindowState(windowState() | Qt::WindowMaximized);
    else
      NeedDoMaximize = true;
  }

  MenuAffichageMaximiser->setChecked(S.MaximizeImgWin);
  MenuAfficherLisser->setChecked(S.Antialias);
  MenuCadreOmbre->setChecked(S.BorderShadow);

  const QList<QAction*> ThumbItems = MenuAffichageMiniature->actions();
  if (S.ThumbSize < ThumbItems.size()) ThumbItems[S.ThumbSize]->trigger();

  // The shell extension is registered once, silently.
  IDesktopIntegrationPart& Desktop = ShellPart<IDesktopIntegrationPart>();
  if (!ShellExtDir.isEmpty()) {
    if (!S.ExtensionShell && !Desktop.ShellExtensionRegistered()) Desktop.CallShellExtension(ShellExtDir, true);
    MenuExtensionShell->setChecked(Desktop.ShellExtensionRegistered());
  }

  // The button size counts only at the resolution it was chosen at.
  if (S.ScreenDpi == QString::number(ScreenPixelsPerInch())) {
    const int Computed = ComputeToolButtonSize();
    ToolButtonHeight = Bounded(S.ToolBarButtonSize, Computed, Computed, 55);
  }
  // The preferences show the size in use when the file has none.
  if (!MainSettings.ToolBarButtonSize) MainSettings.ToolBarButtonSize = ToolButtonHeight;

  // Tools.
  MenuAffichageBarreFiltres->setChecked(S.FilterBar);
  ShowFilterBar();
  MenuExplore->setChecked(S.Explorer);

  // Plug-ins.
  MenuAffichageBarrePlugins->setChecked(S.PluginsBar);
  ChargerPlugins = !PluginDir.isEmpty() && S.LoadPlugins;
  if (ChargerPlugins) PluginButtonList << S.Plugins;

  // The scan program falls back to the scan companion of the plug-ins folder.
  SetScanProgram(ScanProgram);

  // Recent files.
  if (!S.ClearFileList)
    for (const QString& F : S.Files)
      if (QFileInfo(F).isFile()) ListeFichiers << F;
}

namespace {

// Writes the keys Which accepts from S into the settings file; a failure leaves the old
// file as it was and is shown once.
void WriteSettingsFile(TMainForm& F, const TMainSettings& S, bool (*Which)(const TSettingKey&, const TMainSettings&)) {
  try {
    TIniFile Ini(StartupContext.IniFileName);
    WriteMainSettings(Ini, S, Which);
    Ini.UpdateFile();
  } catch (const EStreamError& E) {
    F.ReportSettingsSaveFailure(E.Cause());
  } catch (const std::exception&) {
    F.ReportSettingsSaveFailure(QString());
  }
}

}  // namespace

void TMainForm::SaveMainSettings() {
  // The values the window keeps in its widgets; the others are live already, and only the
  // keys written at exit are written (the preferences write theirs).
  TMainSettings& S = MainSettings;
  S.Maximize = isMaximized();
  const QRect G = geometry();
  S.X = G.x();
  S.Y = G.y();
  S.W = G.width();
  S.H = G.height();
  S.MaximizeImgWin = MenuAffichageMaximiser->isChecked();
  S.BorderShadow = MenuCadreOmbre->isChecked();
  S.ThumbSize = 0;
  const QList<QAction*> ThumbItems = MenuAffichageMiniature->actions();
  for (int i = 0; i < ThumbItems.size(); ++i)
    if (ThumbItems[i]->isChecked()) S.ThumbSize = i;
  S.Antialias = MenuAfficherLisser->isChecked();
  S.ExtensionShell = MenuExtensionShell->isChecked();
  S.FilterBar = MenuAffichageBarreFiltres->isChecked();
  S.Explorer = MenuExplore->isChecked();
  S.PluginsBar = MenuAffichageBarrePlugins->isChecked();
  S.Files = ListeFichiers.mid(0, 12);
  WriteSettingsFile(*this, S, MainSettingWrittenAtExit);
}

void TMainForm::ApplyPreferences(const TMainSettings& S) {
  const TMainSettings Old = MainSettings;
  MainSettings = S;
  MainSettings.Save = S.UniqueDir ? S.Open : S.Save;
  MainSettings.ToolsAlignment = std::clamp(S.ToolsAlignment, 0, 2);
  if (!S.PrintUnit) MainSettings.PrintUnit = Old.PrintUnit;

  emit PreferencesChanged(Old, MainSettings);

  // The window keeps the new values for this run when the file cannot take them.
  WriteSettingsFile(*this, S, PreferenceSetting);
}

void TMainForm::ReportSettingsSaveFailure(const QString& Cause) {
  if (FSettingsFailureReported) return;
  FSettingsFailureReported = true;
  // In the loaded language; the system's reason, when it gave one, on a line of its own.
  QString Message = FormatStoreText(GetTrDlgSettingsNotSaved, {QDir::toNativeSeparators(StartupContext.IniFileName)});
  if (!Cause.isEmpty()) Message += u'\r' + Cause;
  ShowMsgDlg(Message, mtError, mbOK, QString());
}
