// The main window's creation, first show and paint, closing and destruction, and the
// application-wide events it listens to.
#include "shell/ImageModeCommands.h"
#include "shell/MainPrintProps.h"
#include "shell/Main.h"
#include "shell/ProgramIcon.h"
#include "shell/HandOverMessage.h"
#include "shell/LayerCommands.h"
#include "shell/ImgCursor.h"
#include "shell/Popups.h"
#include "shell/DeformMode.h"
#include "shell/SelectionMenu.h"
#include "shell/MainSelectionDialogs.h"
#include "shell/Past.h"
#include "shell/HelperWaitBox.h"
#include "shell/ToolRows.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMouseEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <atomic>

#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/DlgColors.h"
#include "controls/PopupColorPicker.h"
#include "controls/DlgEx.h"
#include "controls/DlgMain.h"
#include "controls/FoncUtils.h"
#include "controls/MyMenu.h"
#include "controls/MyMsgDlg.h"
#include "controls/UtilsDPI.h"
#include "controls/LibLang.h"
#include "document/LayerUtils.h"
#include "platform/ImageList.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "files/ExData.h"
#include "files/BmpConvert.h"
#include "files/FreeImageLib.h"
#include "pixel/FilterEvent.h"
#include "extensions/DerivedTexts.h"
#include "extensions/StoreTextFinder.h"
#include "texts/TextStore.h"
#include "shell/APropos.h"
#include "shell/ShellParts.h"
#include "shell/StartupTrace.h"
#include "shell/StatusPanel.h"
#include "shell/MainKeyboard.h"

TMainForm* MainForm = nullptr;

namespace {

QColor ToQColor(TColor C) {
  const TColor R = ColorToRGB(C);
  return QColor(GetRValue(R), GetGValue(R), GetBValue(R));
}

// The tool cursors: index, resource name and the standard shape used when the program
// carries no picture for it.
struct TToolCursor {
  int Index;
  const char* Resource;
  Qt::CursorShape Shape;
};
constexpr TToolCursor ToolCursors[] = {
    {5, "PIPETTE", Qt::CrossCursor},   {6, "LASSO", Qt::CrossCursor},      {7, "LIGNE", Qt::CrossCursor},
    {8, "SCEAU", Qt::PointingHandCursor}, {9, "EAU", Qt::CrossCursor},     {10, "AERO", Qt::CrossCursor},
    {11, "TAMPON", Qt::CrossCursor},   {12, "POLYGON", Qt::CrossCursor},   {13, "MOV1", Qt::SizeAllCursor},
    {14, "MOV2", Qt::SizeAllCursor},   {15, "MOV3", Qt::SizeAllCursor},    {16, "MAGIC", Qt::PointingHandCursor},
    {17, "DOIGT", Qt::PointingHandCursor}, {18, "RETOUCH", Qt::CrossCursor}, {19, "BRUSH", Qt::CrossCursor},
    {20, "CROSS2", Qt::CrossCursor},   {21, "MAIN", Qt::OpenHandCursor},   {22, "VIDE", Qt::BlankCursor},
    {23, "MOVEADD", Qt::DragCopyCursor}, {24, "MOVEDEL", Qt::DragMoveCursor},
};

// Forwards the application's events the main window listens to.
class TAppEvents : public QObject {
 public:
  explicit TAppEvents(TMainForm* Form) : QObject(Form), FForm(Form) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if ((E->type() == QEvent::MouseMove || E->type() == QEvent::NonClientAreaMouseMove) && Watched->isWidgetType() &&
        static_cast<QWidget*>(Watched)->isWindow())
      FForm->AppMouseMove();
    // A click outside the palette edit being typed in (by more than 3 pixels) commits
    // the typed value.
    if ((E->type() == QEvent::MouseButtonPress || E->type() == QEvent::NonClientAreaMouseButtonPress) &&
        ShellPart<IToolsPalettePart>().PaletteEditFocused()) {
      if (QWidget* Edit = QApplication::focusWidget()) {
        const QRect Around = QRect(Edit->mapToGlobal(QPoint(0, 0)), Edit->size()).adjusted(-3, -3, 3, 3);
        if (!Around.contains(static_cast<QMouseEvent*>(E)->globalPosition().toPoint()))
          ShellPart<IToolsPalettePart>().ValidateEditControls();
      }
    }
    // The wheel over the image gives the keyboard to the main window (a palette edit that
    // had it lets it go), unless a dialog is registered.
    if (E->type() == QEvent::Wheel && !FForm->DialogueForm() && FForm->MouseOverActiveImage()) {
      QWidget* Focus = QApplication::focusWidget();
      if (Focus && !FForm->isAncestorOf(Focus)) {
        FForm->activateWindow();
        FForm->setFocus(Qt::OtherFocusReason);
      }
    }
    // The menu shortcuts act only when a keyboard command may run.
    if (E->type() == QEvent::Shortcut && qobject_cast<QAction*>(Watched) && OwnedByForm(Watched) &&
        !FForm->IsShortCut())
      return true;
    // While the deformation box or a path holds the menus, a menu shortcut answers as the
    // item's toolbar button does: the warning that the box or the path must be closed first.
    if ((E->type() == QEvent::ShortcutOverride || E->type() == QEvent::KeyPress) && Watched->isWidgetType())
      if (QAction* Held = FForm->ShortcutHeldByLock(static_cast<QKeyEvent*>(E))) {
        E->accept();
        if (E->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(E)->isAutoRepeat()) FForm->ActionPossible(Held);
        return true;
      }
    // Shift, Ctrl and Alt over the image choose how the next selection combines.
    if ((E->type() == QEvent::KeyPress || E->type() == QEvent::KeyRelease) && Watched->isWidgetType()) {
      const auto* K = static_cast<QKeyEvent*>(E);
      if (!K->isAutoRepeat()) {
        if (E->type() == QEvent::KeyPress)
          AppKeyDown(FForm, K->key());
        else
          AppKeyUp(FForm, K->key());
      }
    }
    if (E->type() == QEvent::ShortcutOverride && Watched->isWidgetType()) {
      const auto* K = static_cast<QKeyEvent*>(E);
      if (FForm->AppShortCut(K->key())) {
        E->accept();
        return true;
      }
    }
    return false;
  }

 private:
  TMainForm* FForm;
  bool OwnedByForm(const QObject* O) const {
    for (; O; O = O->parent())
      if (O == FForm) return true;
    return false;
  }
};

// The image-file library bound (the bind waits for the first paint; see FinishStartup).
std::atomic<bool> ImageLibraryBound{false};

// Swallows tool tips while hints are off.
class THintFilter : public QObject {
 public:
  using QObject::QObject;
  bool Enabled = true;
  bool eventFilter(QObject*, QEvent* E) override { return !Enabled && E->type() == QEvent::ToolTip; }
};

}  // namespace

int ComputeToolButtonSize() {
  QFont F;
  ApplyUIFont(F, TDpiSource::dsScreen);
  // The height of a one-line edit in the dialog font, plus 2; 27 at the least.
  const int H = FontEditHeight(F, true);
  return H >= 25 ? H + 2 : 27;
}

TMainForm::TMainForm(QWidget* Parent)
    : QMainWindow(Parent) {
  setObjectName(QStringLiteral("MainForm"));
  FMenuStatesHeld = true;
  setWindowTitle(QStringLiteral("Glimmerwork 11"));
  // The program's icon on its windows and boxes (without it document windows show the
  // toolkit's logo).
  setWindowIcon(ProgramIcon());
  QGuiApplication::setWindowIcon(windowIcon());
  // The menu watcher tells the active window when menus open and close; it also names the
  // keys in shortcut texts, which the toolbar hints made next show.
  InitMyMenu();
  CreateComponents();
  StartupMark("components");
  ::MainForm = this;

  // A second start hands its command line to the first and goes no further.
  CheckSingleInstance();
  if (FlagOneInstanceExit) return;
  SetMainServices(this);
  // Reads through the decoding helper wait with the window live and a box to cancel them.
  InstallHelperWaitBox(&ShellHelperWaitBox());
  StartupMark("single-instance");
  SetDialogHost(this);
  // The texts that name their text of the store follow the pack read below (and stay as
  // designed without one).
  InstallStoreTextFinder();
  ShowSplashScreen();
  StartupMark("splash");

  // The live settings were read from the file at start-up (ReadSettingsFile);
  // LoadMainSettings applies them below.
  InitDataFolders();
  ChargerPlugins = !PluginDir.isEmpty();
  LoadToolCursors();
  StartupMark("folders-cursors");
  AddShortcut = true;

  const bool Translated = ShellPart<ILanguagePackPart>().FindTranslation();
  StartupMark("language-pack");
  // The pack's print unit when the file names none.
  if (!MainSettings.PrintUnit && Translated && ShellPart<ILanguagePackPart>().PrintUnitInches())
    MainSettings.PrintUnit = 1;
  // The few texts put together from the pack's, before anything reads them.
  ComposeDerivedTexts();
  // The menus and buttons were made before the pack was read: they take its texts now.
  if (Translated) {
    ApplyStoreCaptions();
    RefreshButtonHints();
  }
  // The context popups take copies of their main-menu items, in the captions just loaded.
  BuildPopupMenus();
  if (Translated) ApplyPopupCaptions();
  StartupMark("captions-popups");

  // The colour pickers' drop-down colours follow the style.
  PopupFrameColor = HighlightColor;
  PopupPenColor = UILineColor;
  PopupBackColor = UIPanelColor;

  ToolButtonHeight = ComputeToolButtonSize();

  LoadMainSettings();
  StartupMark("settings");

  QFont F = font();
  ApplyUIFont(F, TDpiSource::dsScreen);
  setFont(F);

  // Colours of the work space, the toolbar panels and the separator line.
  ClientArea->setBackground(ToQColor(UIDarkWindowColor));
  for (QWidget* Panel : {PnlOutils, PnlPlugins}) {
    Panel->setAutoFillBackground(true);
    QPalette Pal = Panel->palette();
    Pal.setColor(QPalette::Window, ToQColor(UILightPanelColor));
    Panel->setPalette(Pal);
  }
  TopSeparator->setFixedHeight(1);
  TopSeparator->setAutoFillBackground(true);
  QPalette SepPal = TopSeparator->palette();
  SepPal.setColor(QPalette::Window, ToQColor(UILineColor));
  TopSeparator->setPalette(SepPal);

  SetDialogsIniName(StartupContext.IniFileName);
  SetColorEditCustomText(GetDlgOtherColors);
  SetColorEditDefaultText(QStringLiteral("bidon"));
  SetPickerDefaultColor(0);

  // Button sizes, toolbar rows, the zoom box and the status panel widths (32, 20 and 20
  // letters; the last panel takes the rest).
  LayoutToolBars();
  StartupMark("toolbars");

  // The image-file library, unless switched off, binds after the first paint
  // (FinishStartup) or as soon as anything asks for it before (the files named on the
  // command line or handed over by a second start). The plug-in and 8bf scans wait for the
  // first paint too; their menus and the plug-in toolbar stay hidden until a scan fills them.
  for (const char* Name : {"MenuPluginFiltre", "MenuPluginImage", "MenuPluginImport", "MenuPluginExport", "MenuPluginOutil"})
    if (QMenu* M = SubMenu(Name)) M->menuAction()->setVisible(false);
  PnlPlugins->hide();
  FlagPlugins = false;
  SubMenu("MenuFiltre8bf")->menuAction()->setVisible(false);
  ImageLibraryBound = false;
  if (!StartupContext.NoPluginsSwitch)
    DeferFreeImageBind([Folder = PluginDir] { ImageLibraryBound = ShellPart<IImageLibraryPart>().BindImageLibrary(Folder); });
  // Filter > "Tandem..." when the bridge lies in the plug-ins folder.
  if (!StartupContext.NoPluginsSwitch) InitBridgeMenu();
  StartupMark("image-library");
  ShellPart<ISplashPart>().SetSplashAction(TitreMenu(MenuParams));
  // The drawing of the main menu and of the popups made so far.
  PreparerMainMenu();
  for (const char* Name : {"PopImg", "PopSel", "PopForm", "PopCalque", "PopPath", "PopZoom", "PopTortion"}) {
    const bool WithImages = qstrcmp(Name, "PopZoom") != 0 && qstrcmp(Name, "PopTortion") != 0;
    PreparerPopupMenu(findChild<QMenu*>(QString::fromLatin1(Name)), WithImages);
  }
    StartupMark("menu-drawing");

  ResetLastFilter();
  // The copy and paste items follow the clipboard, whoever changes it.
  WatchClipboard();
  MajMenus();
  AfficherInfos();
  // The window is complete: every menu state is set once.
  FMenuStatesHeld = false;
  UpdateMenuStates();
  StartupMark("menus-updated");

  // Application events and the message-box brackets.
  qApp->installEventFilter(new TAppEvents(this));
  RoutePaletteKeys(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
    if (State == Qt::ApplicationActive) {
      CheckForeground();
      // Another program may have changed the clipboard meanwhile.
      UpdateClipboardButtons(ComputeMenuState());
    } else
      AppDeactivate();
  });
  // A text layer read from a layered file gets its payload to read into.
  if (!OnNeedLayerData)
    OnNeedLayerData = [](TLayerItem* Item) {
      if (!Item->Data()) Item->SetData(new TTextData);
    };
  // A text layer's pattern stored under the program folder is found there.
  TextDataHooks.ProgramFolder = StartupContext.ProgramDir;
  LayerUtilsHooks.SplitBitmapMask = SplitBitmapMask;
  LayerUtilsHooks.JoinBitmap32 = JoinBitmap32;
  LayerUtilsHooks.ShowInvalidDataMessage = [] { return ShowMsgDlg(LibShpMsgStreamError, mtError, mbOK, QString()); };
  MsgDlgBeforeShow = [this](QDialog*) { DebutDialogueEx(); };
  MsgDlgAfterShow = [this](QDialog*) { FinDialogueEx(); };

  const bool ShellExt = !ShellExtDir.isEmpty();
  MenuExtensionShell->setVisible(ShellExt);
  MenuSepExtensionShell->setVisible(ShellExt);
  StartupMark("shell-extension");
  // The plug-in and 8bf scans, the menus' glyphs and the desktop registration wait for the
  // first paint (FinishStartup).
}

TMainForm::~TMainForm() {
  // A bind still put off would outlive the window's parts.
  DeferFreeImageBind(nullptr);
  FormDestroy();
  DoneMyMenu();
  // The owner-drawn menus stop drawing from the window's image lists.
  if (MenuImageList == ImgListBig.get()) MenuImageList = nullptr;
  if (MenuDisabledImageList == ImgListDisabled.get()) MenuDisabledImageList = nullptr;
  if (MainServices() == this) {
    SetMainServices(nullptr);
    InstallHelperWaitBox(nullptr);
  }
  if (DialogHost() == this) SetDialogHost(nullptr);
  if (::MainForm == this) ::MainForm = nullptr;
}

void TMainForm::CreateComponents() {
  QMenuBar* Bar = menuBar();
  Bar->setObjectName(QStringLiteral("MainMenu"));
  CreateCatalogueMenus();
  BindCommand(MenuItem("MenuAproposGlimmerwork"), [this] { MenuAProposClick(this); });
  MenuFichierOuvrir = MenuItem("MenuFichierOuvrir");
  MenuFichierQuitter = MenuItem("MenuFichierQuitter");
  BindCommand(MenuFichierQuitter, [this] { close(); });
  BindCommand(MenuFichierOuvrir, [this](QObject* Sender) { MenuFichierOuvrirClick(Sender); });
  MenuEditionUndo = MenuItem("MenuEditionUndo");
  MenuEditionRedo = MenuItem("MenuEditionRedo");
  MenuEditionRepeter = MenuItem("MenuEditionRepeter");
  // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo on every desktop, and the platform's own
  // undo and redo keys act too.
  MenuEditionUndo->setShortcuts(
      KeysWithPlatformKeys({QKeySequence(Qt::CTRL | Qt::Key_Z)}, QKeySequence::keyBindings(QKeySequence::Undo)));
  MenuEditionRedo->setShortcuts(
      KeysWithPlatformKeys({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                           QKeySequence::keyBindings(QKeySequence::Redo)));
  BindCommand(MenuEditionUndo, [this](QObject* Sender) { MenuEditionUndoClick(Sender); });
  BindCommand(MenuEditionRedo, [this](QObject* Sender) { MenuEditionRedoClick(Sender); });
  BindCommand(MenuEditionRepeter, &TMainForm::MenuEditionRepeterClick);

  MenuAffichageMaximiser = MenuItem("MenuAffichageMaximiser");
  MenuAfficherLisser = MenuItem("MenuAfficherLisser");
  MenuCadreOmbre = MenuItem("MenuCadreOmbre");
  MenuAffichageMiniature = SubMenu("MenuAffichageMiniature");
  MenuItem("MenuAffichageMiniature2")->setChecked(true);
  MenuAffichageBarreFiltres = MenuItem("MenuAffichageBarreFiltres");
  MenuAffichageBarreFiltres->setChecked(true);
  MenuAffichageBarrePlugins = MenuItem("MenuAffichageBarrePlugins");
  MenuExplore = MenuItem("MenuExplore");
  MenuParams = MenuItem("MenuParams");
  MenuSepExtensionShell = MenuOutils->findChild<QAction*>(QStringLiteral("MenuSepExtensionShell"));
  MenuExtensionShell = MenuItem("MenuExtensionShell");

  // Toolbar panel, plug-in panel, separator and the work space.
  auto* Central = new QWidget(this);
  Central->setObjectName(QStringLiteral("Central"));
  auto* Column = new QVBoxLayout(Central);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  PnlOutils = new QWidget(Central);
  PnlOutils->setObjectName(QStringLiteral("PnlOutils"));
  // First row: the command buttons, the zoom box and the zoom buttons; second row: the
  // filter bar.
  auto* Rows = new QVBoxLayout(PnlOutils);
  Rows->setContentsMargins(2, 0, 2, 0);
  Rows->setSpacing(0);
  auto* Row = new QHBoxLayout;
  Rows->addLayout(Row);
  ToolBar1 = new QToolBar(PnlOutils);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar2 = new QToolBar(PnlOutils);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  ToolBar3 = new QToolBar(PnlOutils);
  ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
  EdiZoom = new QComboBox(PnlOutils);
  EdiZoom->setObjectName(QStringLiteral("EdiZoom"));
  EdiZoom->setEditable(true);
  CreateCatalogueButtons();
  BtnUndo = MenuItem("BtnUndo");
  BtnRedo = MenuItem("BtnRedo");
  BtnZoomMoins = MenuItem("BtnZoomMoins");
  BtnZoomPlus = MenuItem("BtnZoomPlus");
  BtnZoom100 = MenuItem("BtnZoom100");
  BtnZoomAuto = MenuItem("BtnZoomAuto");
  Row->addWidget(ToolBar1);
  Row->addWidget(EdiZoom);
  Row->addWidget(ToolBar2);
  Row->addStretch(1);
  Rows->addWidget(ToolBar3);
  auto* Hints = new THintFilter(this);
  Hints->setObjectName(QStringLiteral("HintFilter"));
  for (QToolBar* T : {ToolBar1, ToolBar2, ToolBar3}) T->installEventFilter(Hints);

  PnlPlugins = new QWidget(Central);
  PnlPlugins->setObjectName(QStringLiteral("PnlPlugins"));
  auto* PluginRow = new QHBoxLayout(PnlPlugins);
  PluginRow->setContentsMargins(2, 2, 2, 2);
  ToolBar4 = new QToolBar(PnlPlugins);
  ToolBar4->setObjectName(QStringLiteral("ToolBar4"));
  PluginRow->addWidget(ToolBar4);
  PluginRow->addStretch(1);

  TopSeparator = new QFrame(Central);
  TopSeparator->setObjectName(QStringLiteral("TopSeparator"));
  TopSeparator->setFixedHeight(1);
  ClientArea = new QMdiArea(Central);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  Column->addWidget(PnlOutils);
  Column->addWidget(PnlPlugins);
  Column->addWidget(TopSeparator);
  Column->addWidget(ClientArea, 1);
  setCentralWidget(Central);
  // A narrow window puts the toolbar panel above a docked palette.
  CreateToolRowsBar(this);
  CreateZoomComponents();
  WatchWorkSpace();

  StatusBar = statusBar();
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(true);
  const Qt::Alignment Aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft};
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new TStatusPanel(Aligns[i], StatusBar);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusBar->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
  }
  CreateFileCommands();
  CreatePrintPropsCommands(this);
  CreateCommandMenus();
  CreateClipboardCommands(this);
  CreateSelectionDialogCommands(this);
  BindImageModeCommands(this);
  CreateViewMenus();
  CreateFileOpsCommands();
  CreateLayerCommands(this);
  CreateSelectionMenuCommands(this);
  CreateContextPopups(this);
  CreateDeformCommands(this);
  FPathMode.CreatePathCommands();
  CreateCompanionCommands();
}

void TMainForm::InitDataFolders() {
  // The user's own data folder is looked in first; then the folder beside the program
  // (a program unpacked in a folder of its own keeps its data there); then where an
  // installation puts them: share/glimmerwork beside the program's bin folder
  // (lib/glimmerwork for the plug-ins), then the desktop's data folders. An
  // installation's folders are the system's, read-only for the user: the folders the
  // program saves into are then the user's own, made when missing.
  const QString UserData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Glimmerwork 11/");
  QStringList Installed{QDir::cleanPath(StartupContext.ProgramDir + QStringLiteral("../share/glimmerwork")) + u'/'};
  for (const QString& D : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    Installed << D + QStringLiteral("/glimmerwork/");
  const QString InstalledLib = QDir::cleanPath(StartupContext.ProgramDir + QStringLiteral("../lib/glimmerwork")) + u'/';
  enum TUse { Read, SavedInto };
  auto Folder = [&](const char* Name, const QString& Fallback, TUse Use) {
    const QString N = QString::fromLatin1(Name);
    if (QDir(UserData + N).exists()) return UserData + N;
    if (QDir(StartupContext.ProgramDir + N).exists()) return StartupContext.ProgramDir + N;
    if (Use == SavedInto && QDir().mkpath(UserData + N)) return UserData + N;
    if (N == u"Plugins_64" && QDir(InstalledLib + N).exists()) return InstalledLib + N;
    for (const QString& Base : Installed)
      if (QDir(Base + N).exists()) return Base + N;
    return Fallback;
  };
  FSelDir = Folder("Selections", StartupContext.ProgramDir, SavedInto);
  FMasqueDir = Folder("Masks", StartupContext.ProgramDir, SavedInto);
  PluginDir = Folder("Plugins_64", QString(), Read);
  ShellExtFolders.clear();
  const QString ExtFolders[] = {PluginDir, StartupContext.ProgramDir + QStringLiteral("Plugins_64"),
                                InstalledLib + QStringLiteral("Plugins_64")};
  for (const QString& D : ExtFolders)
    if (!D.isEmpty() && !ShellExtFolders.contains(QDir::cleanPath(D))) ShellExtFolders << QDir::cleanPath(D);
  ShellExtDir.clear();
  for (const QString& D : ShellExtFolders)
    if (ShellPart<IDesktopIntegrationPart>().ShellExtensionPresent(D)) {
      ShellExtDir = D;
      break;
    }
  FMotifDir = Folder("Patterns", StartupContext.ProgramDir, SavedInto);
  BrushDir = Folder("Brushes", StartupContext.ProgramDir, Read);
  // The 8bf folder of the settings while it exists.
  if (MainSettings.PS8bfDir.isEmpty() || !QDir(MainSettings.PS8bfDir).exists())
    MainSettings.PS8bfDir = Folder("8bf_64", PluginDir, Read);
  NozzleDir = Folder("Nozzles", StartupContext.ProgramDir, Read);
  FTextureDir = Folder("Textures", StartupContext.ProgramDir, SavedInto);
  PngDir = Folder("PngData", StartupContext.ProgramDir, SavedInto);
  FPathDir = Folder("Paths", StartupContext.ProgramDir, SavedInto);
  // The curve files are saved there too: the user's own when none lies beside the program.
  FDataDir = Folder("Data", StartupContext.ProgramDir, SavedInto);
}

void TMainForm::LoadToolCursors() {
  // The cursors are drawn when one is first asked for (with the first image), not while
  // the window is built.
  FCursors.clear();
}

QCursor TMainForm::ToolCursor(int Index) const {
  if (FCursors.empty()) {
    // Made once for the window: the cursors are part of its state, not of what it shows.
    auto& Cursors = const_cast<std::vector<QCursor>&>(FCursors);
    Cursors.assign(25, QCursor(Qt::ArrowCursor));
    for (const TToolCursor& C : ToolCursors) {
      const QPixmap Picture(QStringLiteral(":/cursors/%1.png").arg(QString::fromLatin1(C.Resource)));
      Cursors[static_cast<size_t>(C.Index)] = Picture.isNull() ? DrawnToolCursor(C.Index, C.Shape) : QCursor(Picture);
    }
  }
  return Index >= 0 && Index < static_cast<int>(FCursors.size()) ? FCursors[static_cast<size_t>(Index)]
                                                                  : QCursor(Qt::ArrowCursor);
}

QString TMainForm::ProgramDir() const { return StartupContext.ProgramDir; }

void TMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FormShow();
  // The first paint follows the first show.
  QTimer::singleShot(0, this, &TMainForm::FormPaint);
}

void TMainForm::FormShow() {
  if (FShown) return;
  FShown = true;
  if (NeedDoMaximize) setWindowState(windowState() | Qt::WindowMaximized);
  ShellPart<IToolsPalettePart>().CreateToolsPalette();
}

void TMainForm::FormPaint() {
  if (FPainted) return;
  FPainted = true;
  Progress::ProgressHook = [this](uint8_t Kind, int Value, int) { ProgressStatus(Kind, Value); };
  // While a long save or load waits for its workers the window keeps painting; user input
  // waits until the command is over.
  Progress::IdleHook = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  ShellPart<ISplashPart>().FreeSplash();
  if (MainSettings.ToolsPalette) ShellPart<IToolsPalettePart>().ShowToolsPalette();
  if (MenuExplore->isChecked()) ShellPart<IImageExplorerPart>().ShowImageExplorer();
  OpenCommandLineFiles();
  StartupContext.TempFileSwitch = false;
  activateWindow();
  setFocus();
}

void TMainForm::FinishStartup() {
  if (FStartupFinished || FlagOneInstanceExit || FDestroyed) return;
  FStartupFinished = true;
  // The image library's entry comes first under Help > about the plug-ins.
  BindPendingFreeImage();
  if (ImageLibraryBound) AddImageLibraryAbout();
  LoadPluginsAnd8bf();
  if (StartupContext.SystemStyleActive) InstallMenuImageLists();
  RefreshAssociations();
}

void TMainForm::LoadPluginsAnd8bf() {
  if (!StartupContext.NoPluginsSwitch && ChargerPlugins)
    FlagPlugins = ShellPart<IPluginHostPart>().LoadPlugins(PluginDir, PluginButtonList) > 0;
  // Without a plug-in the View menu's item is unchecked (and saved so); with one the bar
  // shows as the settings left it.
  if (!FlagPlugins) MenuAffichageBarrePlugins->setChecked(false);
  MenuAffichageBarrePluginsClick();
  StartupMark("plugins");
  if (!StartupContext.NoPluginsSwitch) ShellPart<I8bfHostPart>().Init8bfHost(PluginDir, MainSettings.PS8bfDir);
  StartupMark("8bf");
  // The items the scans added draw as the rest of the menus do.
  PreparerScannedMenus();
  UpdateMenuStates();
}

void TMainForm::OpenCommandLineFiles() {
  if (StartupContext.CommandLineArgs.isEmpty()) return;
  // The window is painted before the files take their time.
  repaint();
  const int Count = std::min<int>(StartupContext.CommandLineArgs.size(), MaxCommandLineFiles);
  for (int i = 0; i < Count; ++i) {
    const QString& Arg = StartupContext.CommandLineArgs[i];
    if (Arg.isEmpty() || Arg[0] == u'-') continue;
    Ouvrir(AbsoluteFileArgument(Arg, QDir::currentPath()), true, true);
  }
  ShellPart<IImageExplorerPart>().ExplorerFollowActiveImage();
  TellFilesLeftOut(FilesPastLimit(StartupContext.CommandLineArgs));
}

bool TMainForm::FormCloseQuery() {
  if (ShellPart<IBatchPart>().BatchRunning()) {
    ShowMsgDlg(GetTrDlgBatch3, mtWarning, mbOK, QString());
    return false;
  }
  return true;
}

void TMainForm::closeEvent(QCloseEvent* Event) {
  if (!FormCloseQuery()) {
    Event->ignore();
    return;
  }
  // Every document is asked before any closes: a Cancel keeps them all open.
  if (!QueryCloseDocuments()) {
    Event->ignore();
    return;
  }
  while (!ImageWindowList.empty()) FermerImage(ImageWindowList.back(), true);
  Event->accept();
}

void TMainForm::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  if (FlagOneInstanceExit) return;
  SaveMainSettings();
  ClearSnapshots();
  ListeFichiers.clear();
  // The temporary file written when a layer was opened in another program.
  DeleteLayerSwapFile();
  Progress::ProgressHook = nullptr;
  Progress::IdleHook = nullptr;
  MsgDlgBeforeShow = nullptr;
  MsgDlgAfterShow = nullptr;
}

void TMainForm::SetHintsEnabled(bool Enabled) {
  if (auto* F = static_cast<THintFilter*>(findChild<QObject*>(QStringLiteral("HintFilter")))) F->Enabled = Enabled;
}

bool TMainForm::HintsEnabled() const {
  const auto* F = static_cast<const THintFilter*>(findChild<QObject*>(QStringLiteral("HintFilter")));
  return !F || F->Enabled;
}

void TMainForm::SetModalForm(QWidget* Form) {
  // The main window's own controls wait while a modal form shows (the form keeps its own).
  const bool Enabled = !Form;
  menuBar()->setEnabled(Enabled);
  centralWidget()->setEnabled(Enabled);
  if (QToolBar* Rows = ToolRowsBar(this)) Rows->setEnabled(Enabled);
  StatusBar->setEnabled(Enabled);
  DialogueStateFor(Form);
}

bool TMainForm::event(QEvent* Event) {
  if (Event->type() == QEvent::Paint && !FFirstPaintSeen) {
    FFirstPaintSeen = true;
    const bool Done = QMainWindow::event(Event);
    // The children paint in the same pass and the window's picture goes to the screen
    // before the next turn of the event loop.
    QTimer::singleShot(0, this, [this] {
      StartupFirstPaintDone();
      FinishStartup();
    });
    return Done;
  }
  if (Event->type() == QEvent::Resize) {
    const bool Done = QMainWindow::event(Event);
    PlaceToolRows(this);
    return Done;
  }
  if (Event->type() == PopupMenuStartEvent) {
    StartPopup();
    return true;
  }
  if (Event->type() == PopupMenuEndEvent) {
    EndPopup();
    return true;
  }
  return QMainWindow::event(Event);
}

void TMainForm::AppMouseMove() {
  if (!UneImage() || MouseOverActiveImage()) {
    CheckForeground();
    return;
  }
  InitPosition();
  if (!SelectionDrawing()) ShellPart<IToolsPalettePart>().EndCombineSelMode();
  ShellPart<IToolsPalettePart>().HideBrushCursor();
}

void TMainForm::StartPopup() {
  InitPosition();
  ShellPart<IToolsPalettePart>().HideBrushCursor();
}

void TMainForm::EndPopup() {
  ShellPart<IToolsPalettePart>().MajCurseurImage();
}

void TMainForm::CheckForeground() {
  const bool Foreground = QApplication::activeWindow() != nullptr;
  if (Foreground == StartupContext.AppInForeground) return;
  StartupContext.AppInForeground = Foreground;
  ShellPart<IToolsPalettePart>().MajCurseurImage();
}

bool TMainForm::AppShortCut(int Key) {
  if (Key == Qt::Key_Tab && ShellPart<IPluginHostPart>().PluginLoaded()) return false;
  if (ShellPart<IBatchPart>().BatchRunning()) {
    ShellPart<IBatchPart>().StopBatch();
    return true;
  }
  if (Key == Qt::Key_Escape && ShellPart<IImageExplorerPart>().ExplorerLoading()) {
    ShellPart<IImageExplorerPart>().StopExplorerLoading();
    return true;
  }
  if (Key == Qt::Key_F5) {
    if (FVerticesMode > 0 || FDialogueForm || SelectionDrawing()) return false;
    IImageExplorerPart& Explorer = ShellPart<IImageExplorerPart>();
    if (!Explorer.ExplorerVisible()) {
      MenuExplore->setChecked(true);
      Explorer.ShowImageExplorer();
      QCoreApplication::processEvents();
    }
    Explorer.ReloadImageExplorer();
    return true;
  }
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
    return ShellPart<IToolsPalettePart>().ValidateEditControls();
  return false;
}

void TMainForm::AppDeactivate() {
  ShellPart<IToolsPalettePart>().ValidateEditControls();
  StartupContext.AppInForeground = false;
  ShellPart<IToolsPalettePart>().MajCurseurImage();
}
