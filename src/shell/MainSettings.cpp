// The main settings file: read once when the main window is made, partly written when
// it is destroyed. Absent keys read "ERR".
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <climits>

#include "controls/DlgMain.h"
#include "controls/FoncUtils.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/UtilsDPI.h"
#include "pixel/RectUtils.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

const QString ERR = QStringLiteral("ERR");
const QString sPosition = QStringLiteral("Position");
const QString sParams = QStringLiteral("Params");
const QString sTools = QStringLiteral("Tools");
const QString sPlugins = QStringLiteral("Plugins64");
const QString sSoft = QStringLiteral("Soft");
const QString sFiles = QStringLiteral("Files");

QString R(const TIniFile& Ini, const QString& Section, const char* Key) {
  return Ini.ReadString(Section, QString::fromLatin1(Key), ERR);
}
// On unless the value is exactly "0".
bool OnUnlessZero(const TIniFile& Ini, const QString& Section, const char* Key) { return R(Ini, Section, Key) != u'0'; }
// Off unless the value is exactly "1".
bool OnlyIfOne(const TIniFile& Ini, const QString& Section, const char* Key) { return R(Ini, Section, Key) == u'1'; }
QString Flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

TRect WorkArea() {
  const QScreen* S = QGuiApplication::primaryScreen();
  const QRect A = S ? S->availableGeometry() : QRect(0, 0, 1024, 768);
  return TRect(A.left(), A.top(), A.left() + A.width(), A.top() + A.height());
}

QString ExistingFolder(const QString& Path) {
  return Path != ERR && !Path.isEmpty() && QDir(Path).exists() ? Path : QString();
}

}  // namespace

void TMainForm::LoadMainSettings() {
  const TIniFile Ini(IniFileName);

  // Position: moved into the work area, then cut to it.
  // Sizes beyond the work area are cut to it anyway, and a place far outside is moved
  // back: bounding them first keeps the sums in range without changing the result.
  const TRect Work = WorkArea();
  constexpr int Far = 1000000;
  const int X = StrToIntBounded(R(Ini, sPosition, "X"), 10, -Far, Far);
  const int Y = StrToIntBounded(R(Ini, sPosition, "Y"), 10, -Far, Far);
  const int W = StrToIntBounded(R(Ini, sPosition, "W"), Work.Width() - 120, 0, Work.Width());
  const int H = StrToIntBounded(R(Ini, sPosition, "H"), Work.Height() - 50, 0, Work.Height());
  TRect Bounds(X, Y, X + W, Y + H);
  MoveRectInside(Bounds, Work, true);
  setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  if (OnlyIfOne(Ini, sPosition, "Maximize")) {
    if (SystemStyleActive)
      setWindowState(windowState() | Qt::WindowMaximized);
    else
      NeedDoMaximize = true;
  }

  // Folders.
  VerrouillerDir = OnlyIfOne(Ini, sParams, "LockDir");
  UniqueDir = OnlyIfOne(Ini, sParams, "UniqueDir");
  if (const QString D = ExistingFolder(R(Ini, sParams, "Open")); !D.isEmpty()) {
    FOuvrirDir = D;
    if (UniqueDir) FEnregistrerDir = D;
  }
  if (!UniqueDir)
    if (const QString D = ExistingFolder(R(Ini, sParams, "Save")); !D.isEmpty()) FEnregistrerDir = D;

  SaveDefault = OnlyIfOne(Ini, sParams, "SaveDefault");
  SaveFormatIndex = StrToIntBounded(R(Ini, sParams, "SaveFormat"), -1, INT_MIN, INT_MAX);
  Force16M = OnUnlessZero(Ini, sParams, "Force16M");
  MenuAffichageMaximiser->setChecked(OnlyIfOne(Ini, sParams, "MaximizeImgWin"));
  MenuAfficherLisser->setChecked(OnlyIfOne(Ini, sParams, "Antialias"));
  CadreOmbre = OnUnlessZero(Ini, sParams, "BorderShadow");
  MenuCadreOmbre->setChecked(CadreOmbre);
  NbHistoriques = StrToIntBounded(R(Ini, sParams, "History"), 12, 1, 24);
  FUniteDefaut = StrToIntBounded(R(Ini, sParams, "ImageUnit"), 0, 0, 2);
  FUniteDefautPrn = StrToIntBounded(R(Ini, sParams, "PrintUnit"), FUniteDefautPrn, 0, 1);
  TailleGrille = StrToIntBounded(R(Ini, sParams, "GridCellSize"), 20, 1, 500);
  CouleurGrille = TextToColor(R(Ini, sParams, "ColorGrid"), clSilver, true);
  UniteGrille = StrToIntBounded(R(Ini, sParams, "GridUnit"), 0, 0, 2);

  const int Thumb = StrToIntBounded(R(Ini, sParams, "ThumbSize"), 1, 0, 3);
  const QList<QAction*> ThumbItems = MenuAffichageMiniature->actions();
  if (Thumb < ThumbItems.size()) ThumbItems[Thumb]->trigger();

  ZoomMolette = OnUnlessZero(Ini, sParams, "TrackBallZoom");
  UseCursorEx = OnUnlessZero(Ini, sParams, "CursorEx");
  LimitesCalqueActif = OnUnlessZero(Ini, sParams, "LayerBounds");
  DessinAlpha = OnUnlessZero(Ini, sParams, "AlphaDraw");
  SelCalqueAuto = OnUnlessZero(Ini, sParams, "AutoSelectLayer");
  NumCalque = OnlyIfOne(Ini, sParams, "LayerNumber");
  AutoExpandLayer = OnUnlessZero(Ini, sParams, "AutoExpandLayer");

  // The shell extension is registered once, silently.
  const bool Registered = ShellPart<IDesktopIntegrationPart>().ShellExtensionRegistered();
  if (R(Ini, sParams, "ExtensionShell") != u'1' && !Registered)
    ShellPart<IDesktopIntegrationPart>().RegisterShellExtension();
  MenuExtensionShell->setChecked(ShellPart<IDesktopIntegrationPart>().ShellExtensionRegistered());

  RememberDialogSettings = OnUnlessZero(Ini, sParams, "DialogParams");
  AutoResetOption = OnUnlessZero(Ini, sParams, "AutoReset");

  // The button size counts only at the resolution it was chosen at.
  if (R(Ini, sParams, "ScreenDpi") == QString::number(ScreenPixelsPerInch())) {
    const int Computed = ComputeToolButtonSize();
    ToolButtonHeight = StrToIntBounded(R(Ini, sParams, "ToolBarButtonSize"), Computed, Computed, 55);
  }

  // Tools.
  const QString FilterBar = R(Ini, sTools, "FilterBar");
  MenuAffichageBarreFiltres->setChecked(FilterBar == u'1' || FilterBar == ERR);
  ShowFilterBar();
  const QString Palette = R(Ini, sTools, "ToolsPalette");
  ToolsPaletteVisible = Palette == u'1' || Palette == ERR;
  ToolsAlignment = StrToIntBounded(R(Ini, sTools, "ToolsAlignment"), 2, 0, 2);
  MenuExplore->setChecked(OnlyIfOne(Ini, sTools, "Explorer"));

  // Plug-ins.
  MenuAffichageBarrePlugins->setChecked(OnlyIfOne(Ini, sPlugins, "PluginsBar"));
  ChargerPlugins = !PluginDir.isEmpty() && OnUnlessZero(Ini, sPlugins, "LoadPlugins");
  if (ChargerPlugins)
    for (int i = 1; i <= 20; ++i) {
      const QString P = Ini.ReadString(sPlugins, QStringLiteral("Plugin%1").arg(i), ERR);
      if (P != ERR && !P.isEmpty()) PluginButtonList << P;
    }
  if (const QString D = ExistingFolder(R(Ini, sPlugins, "8bfDir64")); !D.isEmpty()) PS8bfDir = D;
  PS8bfMode = R(Ini, sPlugins, "8bfMode") == u'1' ? 1 : 0;
  PreserveExif = OnUnlessZero(Ini, sPlugins, "PreserveExif");
  AutoToneMap = OnUnlessZero(Ini, sPlugins, "AutoToneMap");

  // Programs: only a file that can be run is kept; the scan program falls back to the
  // companion beside the program.
  const QString Twain = R(Ini, sSoft, "TwainSoft");
  TwainSoft = IsProgramFile(Twain) ? Twain : ::ProgramDir + QStringLiteral("scanlink32");
  const QString Layer = R(Ini, sSoft, "LayerSoft");
  LayerSoft = IsProgramFile(Layer) ? Layer : QString();

  // Recent files.
  ViderListeFichiers = OnlyIfOne(Ini, sFiles, "ClearFileListe");
  if (!ViderListeFichiers)
    for (int i = 1; i <= 12; ++i) {
      const QString F = Ini.ReadString(sFiles, QStringLiteral("File%1").arg(i), ERR);
      if (F != ERR && !F.isEmpty() && QFileInfo(F).isFile()) ListeFichiers << F;
    }
}

void TMainForm::SaveMainSettings() {
  try {
    TIniFile Ini(IniFileName);
    const bool Maximized = isMaximized();
    Ini.WriteString(sPosition, QStringLiteral("Maximize"), Flag(Maximized));
    if (!Maximized) {
      const QRect G = geometry();
      Ini.WriteInteger(sPosition, QStringLiteral("X"), G.x());
      Ini.WriteInteger(sPosition, QStringLiteral("Y"), G.y());
      Ini.WriteInteger(sPosition, QStringLiteral("W"), G.width());
      Ini.WriteInteger(sPosition, QStringLiteral("H"), G.height());
    }
    if (!VerrouillerDir) {
      Ini.WriteString(sParams, QStringLiteral("Open"), FOuvrirDir);
      Ini.WriteString(sParams, QStringLiteral("Save"), FEnregistrerDir);
    }
    Ini.WriteString(sParams, QStringLiteral("MaximizeImgWin"), Flag(MenuAffichageMaximiser->isChecked()));
    Ini.WriteString(sParams, QStringLiteral("BorderShadow"), Flag(MenuCadreOmbre->isChecked()));
    int Thumb = 0;
    const QList<QAction*> ThumbItems = MenuAffichageMiniature->actions();
    for (int i = 0; i < ThumbItems.size(); ++i)
      if (ThumbItems[i]->isChecked()) Thumb = i;
    Ini.WriteInteger(sParams, QStringLiteral("ThumbSize"), Thumb);
    Ini.WriteString(sParams, QStringLiteral("Antialias"), Flag(MenuAfficherLisser->isChecked()));
    if (MenuExtensionShell->isChecked()) Ini.WriteString(sParams, QStringLiteral("ExtensionShell"), QStringLiteral("1"));
    Ini.WriteString(sTools, QStringLiteral("FilterBar"), Flag(MenuAffichageBarreFiltres->isChecked()));
    Ini.WriteString(sTools, QStringLiteral("ToolsPalette"), Flag(ToolsPaletteVisible));
    Ini.WriteString(sTools, QStringLiteral("Explorer"), Flag(MenuExplore->isChecked()));
    Ini.WriteString(sPlugins, QStringLiteral("PluginsBar"), Flag(MenuAffichageBarrePlugins->isChecked()));
    Ini.WriteString(sSoft, QStringLiteral("TwainSoft"), TwainSoft);
    Ini.WriteString(sSoft, QStringLiteral("LayerSoft"), LayerSoft);
    for (int i = 1; i <= 12; ++i) {
      const QString Key = QStringLiteral("File%1").arg(i);
      if (i <= ListeFichiers.size())
        Ini.WriteString(sFiles, Key, ListeFichiers[i - 1]);
      else
        Ini.DeleteKey(sFiles, Key);
    }
    Ini.UpdateFile();
  } catch (const Exception& E) {
    // The old file stays as it was; the user learns once that this run's settings are lost.
    ReportSettingsSaveFailure(E.Message());
  } catch (const std::exception& E) {
    ReportSettingsSaveFailure(QString::fromLocal8Bit(E.what()));
  }
}

void TMainForm::ReportSettingsSaveFailure(const QString& Message) {
  if (FSettingsFailureReported) return;
  FSettingsFailureReported = true;
  ShowMsgDlg(Message, mtError, mbOK, QString());
}
