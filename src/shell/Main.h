// The main window of the program and its start-up: the command line, the settings file
// and its location, the visual style, the window's creation, first show and paint,
// closing, the services that commands and dialogs call back into, the registration of
// dialogs and the status bar.
#pragma once

#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <type_traits>
#include <memory>
#include <vector>

#include "controls/DialogHost.h"
#include "controls/MainServices.h"
#include "files/BmpOE2.h"
#include "shell/ImgForm.h"
#include "shell/SelMask.h"
#include "shell/MenuCatalogue.h"
#include "shell/MainSettings.h"
#include "shell/MainRunnerHost.h"
#include "shell/PathMode.h"
#include <QHash>

class QAction;
class QKeyEvent;
class IVerticesEditor;
class TDeformControl;
class TPathControl;
enum class TSelOption;
class QUrl;
class QComboBox;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;
class TIniFile;
class TImageList;
class TStatusPanel;
class TOneInstance;
class TCompanionRun;
class TChannelCopySink;

// --- Process-wide values set by the start-up, before the main window exists, in one
// record: its member initialisers are the values before start-up.
struct TStartupContext {
  // Folder of the program file, with a trailing delimiter.
  QString ProgramDir;
  // Path of the main settings file.
  QString IniFileName;
  // The path of the "ini:" switch; empty when not given or rejected.
  QString IniSwitchPath;
  bool LocalIniSwitch = false;
  bool NoPluginsSwitch = false;
  // Every file opened while it is set becomes an untitled copy; cleared at the first paint.
  bool TempFileSwitch = false;
  bool SplashEnabled = true;
  // No custom visual style is active.
  bool SystemStyleActive = true;
  // The foreground window belongs to the program.
  bool AppInForeground = true;
  // The arguments of the command line after the program's name.
  QStringList CommandLineArgs;
  // Name of the active style ("Windows" for the desktop's own).
  QString ActiveStyleName = QStringLiteral("Windows");
};
extern TStartupContext StartupContext;
// Back to the values before start-up (for tests; also part of ResetProgramState).
void ResetStartupState();

// The start-up, run before the main window is made: command line, settings file and its
// live record, visual style. Args is the full command line, the program's path first.
void InitApplication(const QStringList& Args);
void ReadCommandLine(const QStringList& Args);
void SelectIniFile();
// The live main settings (MainSettings, controls/Preferences.h) read once from the
// settings file: the start-up and the main window read the record, not the file.
void ReadSettingsFile();
// The style of the settings' Skin.
void ApplySkin();
// The settings' DefaultFont, and the splash box unless their SplashScreen is off.
void ShowSplashScreen();
// Name is one of the styles the program can apply (exact, case-sensitive).
bool IsStyleAvailable(const QString& Name);
bool IsWindowsLikeStyle();
// The associations of the program's own file kinds, registered again at every start.
void RefreshAssociations();
// The file exists and can be run as a program.
bool IsProgramFile(const QString& FileName);

// The height of the toolbar buttons for the screen's resolution (the least the
// preferences offer).
int ComputeToolButtonSize();

// At most this many files are opened from a command line.
constexpr int MaxCommandLineFiles = 20;
// The file names of Names past the first MaxCommandLineFiles entries (switches and empty
// entries are no files): those a command, a drop or the command line leaves unopened.
int FilesPastLimit(const QStringList& Names);


class TMainForm : public QMainWindow, public TMainServices, public TDialogHost {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* Parent = nullptr);
  ~TMainForm() override;

  // --- Components.
  QMenu* MenuFichier;
  QMenu* MenuEdition;
  QMenu* MenuImage;
  QMenu* MenuCalque;
  QMenu* MenuSelection;
  QMenu* MenuFiltre;
  QMenu* MenuAffichage;
  QMenu* MenuOutils;
  QMenu* MenuFenetre;
  QMenu* MenuAide;
  QMenu* MenuAffichageMiniature;
  QAction* MenuFichierOuvrir;
  QMenu* MenuFichierRecents;
  QAction* MenuFichierRecent[12];
  QAction* MenuFichierEnregistrer;
  QAction* MenuFichierEnregistrerSous;
  QMenu* MenuFichierEnregistrerDans;
  QAction* MenuEnregistrerDansImage;
  QAction* MenuEnregistrerDansMasques;
  QAction* MenuEnregistrerDansMotifs;
  QAction* MenuEnregistrerDansTextures;
  QAction* MenuEnregistrerDansPNG;
  QAction* MenuFichierFermer;
  QAction* MenuFichierFermerTout;
  // "?" > "A propos du module": the about entries of the plug-ins and the bound libraries.
  QMenu* MenuPluginAPropos;
  QAction* MenuFichierQuitter;
  QAction* MenuEditionUndo;
  QAction* MenuEditionRedo;
  QAction* MenuEditionRepeter;
  QAction* MenuAffichageMaximiser;
  QAction* MenuAfficherLisser;
  QAction* MenuCadreOmbre;
  QAction* MenuAffichageBarreFiltres;
  QAction* MenuAffichageBarrePlugins;
  QAction* MenuExplore;
  QAction* MenuExtensionShell;
  QAction* MenuSepExtensionShell;
  QAction* MenuParams;
  QWidget* PnlOutils;
  QToolBar* ToolBar1;
  QToolBar* ToolBar2;
  QWidget* PnlPlugins;
  QToolBar* ToolBar4;
  QFrame* TopSeparator;
  QAction* BtnZoomPlus;
  QAction* BtnZoomMoins;
  QAction* BtnZoom100;
  QAction* BtnZoomAuto;
  QAction* BtnEnregistrer;
  QAction* BtnEnregistrerSous;
  QAction* BtnUndo;
  QAction* BtnRedo;
  QComboBox* EdiZoom;
  QMdiArea* ClientArea;
  QStatusBar* StatusBar;
  TStatusPanel* StatusPanels[4];

  // --- Fields.
  bool FlagOneInstanceExit = false;
  bool ImpressionPossible = false;
  QStringList ListeFichiers;
  bool FlagRetablir = false;
  bool NeedDoMaximize = false;
  QString FSelDir, FMasqueDir, PluginDir, FMotifDir, BrushDir, NozzleDir, FTextureDir, PngDir, FPathDir,
      FDataDir;
  // Where the shell extension library is looked for, in order: the plug-ins folder in use,
  // then the one beside the program and the installed one (the library comes with the
  // program, so a plug-ins folder of the user's own does not hold it); and the first of
  // them that holds it (empty when none does).
  QStringList ShellExtFolders;
  QString ShellExtDir;
  QString BridgeSoft;
  bool AffichageOptimise = true;
  bool ChargerPlugins = false;
  bool FlagPlugins = false;
  bool AddShortcut = true;
  // Set right after a quick-adjust button made its step; showing, hiding, moving or
  // resizing the selection frame clears it, so the next opposite click keeps both steps.
  bool FlagBtnSelUndo = false;
  bool TransformLibre = false;
  // A transform started from the selection popup copied the selection to a new layer
  // first, in the undo step the transform then joins (and that cancelling it undoes).
  // Every transform opener sets it (BeginLayerTransform, or the numeric transform's place
  // made from the selection: SelectionToTransformLayer) and every end clears it.
  bool FlagTransformNewLayer = false;
  int ToolButtonHeight = 27;
  QStringList PluginButtonList;
  // 0 normal, 1 deformation box, 2 vector path being edited.
  int FVerticesMode = 0;
  // Cursor indexes 5 to 24 of the tool cursors (the system cursor when one is missing).
  QCursor ToolCursor(int Index) const;

  // --- Life cycle.
  void FormShow();
  void FormPaint();
  // The start-up work the first paint does not wait for: the plug-in and 8bf scans, the
  // menus' glyph lists and the desktop registration. Runs once, right after the window's first paint, or earlier when
  // a menu opens first; later calls do nothing.
  void FinishStartup();
  // The plug-in scan (menus, toolbar, the View menu's check) and the 8bf host's listing.
  void LoadPluginsAnd8bf();
  bool StartupFinished() const { return FStartupFinished; }
  // False while a batch runs (after the warning).
  bool FormCloseQuery();
  // Each open document asks its save question (a modified one saves on Yes); false at
  // the first Cancel, a refused close or a failed save, and then every window stays.
  bool QueryCloseDocuments();
  // Back from the minimised state to the front, with the window moved onto a screen
  // when none shows it any more (a companion program has finished, another start).
  void RestoreMainWindow();
  // A click on the empty work space: the right button opens the work-space popup
  // ("PopForm").
  void FormMouseDown(Qt::MouseButton Button, const QPoint& GlobalPos);
  void WatchWorkSpace();
  void FormDestroy();
  // The live settings read at start-up applied to the window (position, menus, folders).
  void LoadMainSettings();
  // Writes the main settings file; a failure is shown once in the program's message box.
  void SaveMainSettings();
  // The settings file could not be written: the user is told once a run, with the
  // system's reason (Cause, empty when it gave none).
  void ReportSettingsSaveFailure(const QString& Cause);
  // Takes the confirmed preferences: the window's values, one PreferencesChanged for
  // every window that follows them, then the settings file (a failure shown once).
  void ApplyPreferences(const TMainSettings& Values);
  // Tools > Preferences: the dialog, and on OK ApplyPreferences.
  void MenuParamsClick();
  // The shell extension item: registers or unregisters; the tick follows a success.
  void MenuExtensionShellClick();
  // Folders of the table, beside the program or in the user's data folder.
  void InitDataFolders();
  void StartPopup();
  void EndPopup();
  void CheckForeground();
  // Application event handlers (installed on the application object).
  bool AppShortCut(int Key);
  // The mouse moved somewhere in the program.
  void AppMouseMove();
  void AppDeactivate();

  // --- The documents: one document window per open image, the open ones
  // ImageWindowList. EnfantActif: the active document window (the one in front, whose
  // document is the workspace's active one), nullptr when no image is open; every
  // question about the active window is answered here.
  TNewImgForm* EnfantActif() const { return ActiveImageForm(); }
  const std::vector<TNewImgForm*>& Documents() const { return ImageWindowList; }
  // The one way a document window is made: from a layered image (whose layers it takes
  // over, or copies for a duplicate) or a bitmap that becomes the only layer.
  TNewImgForm* NouvelleImage(TMyImageLayered* Source, const QString& FileName, TImageSourceType SourceType,
                             int NbCol);
  TNewImgForm* NouvelleImage(const TBitmap* Source, const QString& FileName, TImageSourceType SourceType, int NbCol);
  // Closes a document window (asking to save unless CanCloseFlag); false when refused.
  bool FermerImage(TNewImgForm* Doc, bool CanCloseFlag);
  // Replaces the active document's content by a freshly loaded image.
  void RetablirImage(TMyImageLayered* Img, const QString& FileName);
  bool DisableMenu() const;

  // --- Open and save.
  // Opens FileName into a new window (NewImg) or the active one (a revert); Maj: the
  // folders and the recent list follow.
  void Ouvrir(const QString& FileName, bool NewImg, bool Maj);
  // Saves the active document to Fichier, or through the save dialog proposing Defaut
  // when Fichier is empty (SaveDir: the save folder, title and recent list follow);
  // TestFic asks before formats that lose layers, transparency or alpha. True when saved.
  bool Enregistrer(QString Fichier, QString Defaut, bool SaveDir, bool TestFic);
  // True when no window shows FileName; otherwise that window comes to the front with
  // the warning.
  bool CheckNotAlreadyOpen(const QString& FileName);
  // The user accepts saving the active image in FileName's format.
  bool ConfirmSaveFormat(const QString& FileName);
  void AjouterListeFichiers(const QString& FileName);
  void SupprimerListeFichiers(const QString& FileName);
  void RenommerListeFichiers(const QString& FileName, const QString& NewName);
  void MenuFichierOuvrirClick(QObject* Sender);
  void MenuFichierEnregistrerClick();
  void MenuFichierEnregistrerSousClick();
  // Save in folder: Tag 0 the image's folder, 1 masks, 2 patterns, 3 textures, 4 the PNG
  // data folder (as .png).
  void MenuEnregistrerDansClick(int Tag);
  // The recent-files menu shows the list; item Tag (0 to 11) opens its file.
  void MenuFichierRecentsClick();
  void MenuFichierNClick(int Tag);
  // Closes the active document (asking to save); Close all stops at the first refusal.
  void MenuFichierFermerClick();
  void MenuFichierFermerToutClick();
  // The File menu's items and the Save buttons follow the active document.
  void MenuFichierClick();
  // The about box of a bound library ("A propos du module" item, Tag 1 FreeImage).
  void DllPluginAboutClick(QAction* Item);
  // Announces a bound image-file library under "A propos du module".
  void AddImageLibraryAbout();
  // Browsing a folder image by image: the already-open test is off.
  bool FlagNaviguer = false;
  // Edit > Clear and Cut: the selection rectangle of the current layer becomes the
  // background colour, or transparent on a layer with alpha.
  void EffacerSelection();
  // A visible selection that is shaped or inverted needs a mask.
  bool NeedSelectionMask() const;
  // Whether the menu shortcuts may act on a key now.
  bool IsShortCut() const;

  // --- Undo, Redo and Repeat.
  // One step back or forward, with the document values the step carries.
  void Undo();
  void Redo();
  void MenuEditionUndoClick(QObject* Sender);
  void MenuEditionRedoClick(QObject* Sender);
  void MenuEditionRepeterClick();
  // Repeat is offered for the active image now.
  bool RepeatPossible() const;

  // --- The command runner works on the active document of the workspace (a dialog's own
  // while one is open) through the window's host (MainRunnerHost.h).
  IRunnerHost* RunnerHost() override { return &FRunnerHost; }
  // The program's options the document's undo steps follow.
  TUndoContext UndoContext() const;

  // --- TMainServices.
  TDocument* Document() const override { return ActiveImageForm() ? ActiveImageForm()->Document() : nullptr; }
  bool UneImage() const override { return ActiveImageForm() != nullptr; }
  TMyImageLayered* Image() const override;
  TLayerItem* CurrentLayer() const override;
  ILayersPanel* LayerNav() const override { return ActiveImageForm() ? ActiveImageForm()->LayerNav() : nullptr; }
  // The active document window's selection frame (shell code only).
  TSelectionControl* Sel() const { return ActiveImageForm() ? ActiveImageForm()->Sel : nullptr; }
  bool ModeRGBA(bool CheckBkgVisible) const;
  bool DessinerSurAlpha() const override;
  bool PlainSelection() const;
  bool SelVisible() const override;
  bool SelInvert() const override;
  std::unique_ptr<TBitmap> WholeLayerSelectionMask(bool Inverted, int Flag) const override;
  TSelectionMaskSource LayerSelectionMaskSource(bool Inverted, int Flag) const override;
  TRect LaSelection() const;
  QString NomFichier() const override;
  void SetNomFichier(const QString& Value) override;
  // The active document's facts, as the document answers them: nullptr, false or 0 when
  // no image is open (the role's users ask the document itself).
  TBitmap* LeBitmap() const;
  TBitmap* LeMasque() const;
  TBitmap* LeFond() const;
  TUndoList* ListeUndo() const;
  bool Mode16M() const;
  bool HasAlpha() const;
  int NbCouleurs() const;
  void SetNbCouleurs(int Value);
  int VerticesMode() const override { return FVerticesMode; }
  bool ActionPossible(QObject* Sender) override;
  bool CheckActionKey() const override;
  void DebutAction(const QString& Msg = QString(), bool ChangerCurseur = true) override;
  void FinAction() override;
  void PreparerUndo(TModifInfo Info, const QString& Titre) override;
  void PreparerUndoSansCopie(TModifInfo Info, const QString& Titre) override;
  // The active document's undo snapshots (TDocument::BmpUndo); nullptr without one.
  TBitmap* BmpUndo() const;
  TBitmap* MaskUndo() const;
  void RestaureBitmap() override;
  void AnnulerFiltre(bool Restaure) override;
  void AppliquerMasqueSel(int Flag) override;
  void LayerChanged() override;
  void RefreshBitmap() override;
  void DernierFiltre(const QString& Titre, QObject* Sender, TNotifyEvent Event, int Flag) override;
  void MajMenus() override;
  void MajUndoRedo() override;
  void MasquerSelection() override;
  void SetSelVertices(const std::array<TPoint, 4>& Points) override;
  bool TransformNewLayer() const override { return FlagTransformNewLayer; }
  void SetTransformNewLayer(bool Value) override { FlagTransformNewLayer = Value; }
  void UndoLastStep() override { Undo(); }
  void SetTransformLibre(bool Value) override { TransformLibre = Value; }
  void TailleChangee() override;
  void CreateTextLayer(TTextData* Data, const TRect& OldSel, const QString& Titre) override;
  TMyImageLayered* NouvelleImage(const TBitmap* Source, int NbCol) override;
  void SetStatusMessage(const QString& Text) override;
  void AfficherInfos() override;
  void AfficherInfosCalque() override;
  void AfficherInfosSelection(const TRect& R) override;
  void DebutDialogueEx() override;
  void FinDialogueEx() override;
  int DialogueEnCours() const override { return FDialogueEnCours; }
  bool ShowModalForm(QDialog* Form) override;
  void PreparerModule(QWidget* Form) override;
  bool AfficherPalette(TColor& Couleur) override;
  QString ProgramDir() const override;
  QString OuvrirDir() const override { return MainSettings.Open; }
  QString EnregistrerDir() const override { return MainSettings.Save; }
  QString DataDir() const override { return FDataDir; }
  QString MasqueDir() const override { return FMasqueDir; }
  QString TextureDir() const override { return FTextureDir; }
  QString MotifDir() const override { return FMotifDir; }
  QString TubeDir() const override { return PngDir; }
  QString SelDir() const override { return FSelDir; }
  QString PathDir() const override { return FPathDir; }
  int UniteDefaut() const override { return MainSettings.ImageUnit; }
  int UniteDefautPrn() const override { return MainSettings.PrintUnit.value_or(0); }

  // --- TDialogHost.
  QWidget* MainForm() const override { return const_cast<TMainForm*>(this); }
  QWidget* DialogueForm() const override { return FDialogueForm; }
  QWidget* PipetteForm() const override { return FPipetteForm; }
  void SetDialogueForm(QWidget* Form) override;
  void SetPipetteForm(QWidget* Form) override;
  void SetModalForm(QWidget* Form) override;
  void UpdateActiveImage() override;
  QWidget* ActiveImageView() const override;

  // --- Zoom and the View menu (MainZoom.cpp).
  QAction* MenuZoomAvant;
  QAction* MenuZoomArriere;
  QAction* MenuZoom100;
  QAction* MenuZoomAuto;
  QToolBar* ToolBar3;
  // Height of one toolbar row.
  int ToolBarHeight = 30;
  // Set while a zoom step made by the wheel is applied: the pixel under the mouse stays
  // in view.
  bool FlagZoomSouris = false;
  // 0: can zoom in; 1: zoom in; 2: can zoom out; 3: zoom out. The possibility.
  bool ZoomAvantArriere(int Flag);
  // Applies the zoom box's choice to the active window and refreshes what follows it.
  void MajZoomImage();
  void ApplyZoomBoxChoice();
  // The zoom box follows the active view's zoom.
  void RestaureZoom();
  void EdiZoomSelectItem(int Index);
  void MenuZoomAvantClick(QObject* Sender);
  void MenuZoomArriereClick(QObject* Sender);
  void MenuZoom100Click(QObject* Sender);
  void MenuZoomAutoClick(QObject* Sender);
  // --- The keyboard of the document windows, of the main window and of the tools
  // palette (MainKeyboard.cpp). Key-down: the deformation box or path editor while one
  // is open; else (no dialog registered) F6 and F7 step through the layers, Esc hides
  // the selection, then the view and the selection frame take the key.
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  // A character: "*", "+", "-" and "=" zoom; with Shift up the letters A..J choose the
  // shape of the next rubber band and K..Z and 0 the tool. True when used.
  bool FormKeyPress(QChar Key, Qt::KeyboardModifiers Shift);
  void FormKeyUp(int& Key, Qt::KeyboardModifiers Shift);
  // A key event reaching a document window, its view, the main window or the tools
  // palette: routed through the three handlers above. True when it was taken.
  bool RouteKeyEvent(QObject* Watched, QKeyEvent* Event);
  // The editor of deformation or path mode while one is open (nullptr otherwise).
  IVerticesEditor* VerticesEditor = nullptr;
  // The wheel turned by Delta (120 a notch) at a screen point: over the active view's
  // scroll bars it scrolls, elsewhere over the work space it zooms. True when handled.
  bool WheelEvent(const QPoint& GlobalPos, int Delta);
  bool PointInClientArea(const QPoint& P) const;
  // 1 over the active view's vertical scroll bar, 2 over its horizontal one, else 0.
  int ScrollBarHitTest(const QPoint& P) const;
  // The keys, mouse moves and wheel of a new document window reach the main window.
  void WatchDocument(TNewImgForm* Doc);
  void MenuCadreOmbreClick();
  void MenuAffichageMaximiserClick();
  void MenuAffichageBarreFiltresClick();
  void MenuAffichageBarrePluginsClick();
  // The filter bar is shown exactly when its View item is ticked.
  void ShowFilterBar();
  // Every document window fits the work space again.
  void VerifierTailleFenetres();

  // --- Deformation mode (DeformMode.cpp): the box over the current layer of the active
  // view while the layer is scaled or distorted; the layer shows through its pending
  // transformation until Enter (or a double click, or "Valider") applies it or Esc drops it.
  TDeformControl* VerticesSel = nullptr;
  // Mode 0 scales, 1 distorts.
  void StartDeformMode(int Mode);
  void ApplyDeformPreview();
  void ValidateDeform();
  void CancelDeform();
  void EndDeformMode();
  void DeformUpdating(TSelOption Option);
  void PopDistorsionValiderClick();
  void PopDistorsionRatioClick();
  // The Layer menu's "Redimensionner le calque" (Tag 0) and "Distorsion" (Tag 1), the
  // layer popup's copies and the selection popup's "Distorsion" (FromSelection: the
  // selected pixels become the layer transformed).
  void MenuCalqueTransform2Click(int Tag, bool FromSelection, const QString& Caption);

  // --- The rest of the View, Window and "?" menus (MainViewMenus.cpp).
  QAction* MenuAffichageOutils = nullptr;
  QAction* MenuAfficherGrille = nullptr;
  QAction* MenuAfficherMagnGrille = nullptr;
  QAction* MenuZoomPe = nullptr;
  QAction* MenuFenetreReduire = nullptr;
  QAction* MenuFenetreRestaure = nullptr;
  QAction* MenuAideInfos = nullptr;
  QAction* MenuAideWeb = nullptr;
  QAction* MenuAideForum = nullptr;
  // Opens an address or a local file with the desktop's handler; true when accepted.
  // Tests put their own in its place.
  std::function<bool(const QUrl&)> OpenUrl;
  void CreateViewMenus();
  void MenuAffichageClick();
  void MenuAffichageOutilsClick();
  // The user closed the palette itself (its close button): the item and the setting
  // follow.
  void ToolsPaletteClosed();
  void MenuAfficherGrilleClick();
  void MenuAfficherMagnGrilleClick();
  void MenuFenetreReduireClick();
  void MenuFenetreRestaureClick();
  void MenuAideInfosClick();
  void MenuAideWebClick();
  void MenuAideForumClick();

  // --- The dialog commands of the Image, Adjust, Filter, Layer and Edit menus, their
  // toolbar buttons and the menus' drop-down state (MainCommands.cpp).
  QMenu* MenuReglage = nullptr;
  void CreateCommandMenus();
  // The drop-down state of the menus, set when each opens.
  void MenuEditionClick();
  // Selection > Show or hide (select all without a selection), Select all, Invert.
  void MenuSelSelectionClick();
  void MenuSelToutClick();
  void MenuSelInverserClick();
  // Layer > "Options...": the options of the current layer (a text layer's text); Sender
  // is none when a double-click on the image asks.
  // Edit > Clear.
  void MenuEditionEffacerClick();
  // Edit > Purge > History.
  void MenuPurgerHistoriqueClick();
  // The rubber band of a document's view: its start, change, end or cancellation, R in
  // the view's client coordinates.
  void ImageSelecting(TNewImgForm* Doc, const TRect& R, int Option);
  // Every document window but the active one (SpareActive) or all of them, and their
  // layers panels, follow the registration of a dialog.
  void EnableImageWindowsFor(bool Enabled, bool SpareActive);
  // The document the registered dialog works on: the one active when it registered (or
  // a window the program made meanwhile); nullptr while no dialog is registered.
  TNewImgForm* DialogDocument() const;
  // Doc has become the active document.
  void DocumentActivated(TNewImgForm* Doc);
  // The registered dialog's document is made the active one again, in the document area
  // and the Window menu too.
  void KeepDialogDocument();
  // The mouse lies over the active document's image view (its position stays shown).
  bool MouseOverActiveImage() const;
  bool SelShapeIsRect() const override;
  void SetFlagUndoAttenuer() override;
  TCommandContext CommandContext() const override;
  void PrepareTextDataUndo(const QString& Titre) override;
  bool TextToSelection(const TTextData* Data, bool Nouveau) override;

  // --- The menu catalogue (MainMenus.cpp): every item of the main menu and every toolbar
  // button is made from one table; commands attach to them by name. An item or button
  // whose command is not bound stays disabled; a bound one is enabled exactly when its
  // rule allows in the current state, and its command runs only then (a shortcut included).
  // The item (or a submenu's own action) of that name; nullptr for an unknown name.
  QAction* MenuItem(const QString& Name) const;
  QMenu* SubMenu(const char* Name) const;
  // Attaches a command to the item or button Name. The buttons that stand for an item run
  // its command too, with themselves as Sender; binding a button by its own name gives it a
  // command of its own. Run takes the Sender, or nothing, or is a member of the window.
  template <class F>
  void BindCommand(const char* Name, F Run) {
    QAction* Item = MenuItem(QString::fromLatin1(Name));
    Q_ASSERT_X(Item, "BindCommand", Name);
    if (Item) BindCommand(Item, std::move(Run));
  }
  template <class F>
  void BindCommand(QAction* Item, F Run) {
    if constexpr (std::is_member_function_pointer_v<F>)
      BindAction(Item, [this, Run](QObject*) { (this->*Run)(); });
    else if constexpr (std::is_invocable_v<F, QObject*>)
      BindAction(Item, std::function<void(QObject*)>(Run));
    else
      BindAction(Item, [Run](QObject*) { Run(); });
  }
  bool CommandBound(const char* Name) const;
  // The item's rule allows it in the current state (bound or not).
  bool ItemEnabledByRule(const char* Name) const;
  // What the rules read, taken from the active document's fields.
  TMenuState ComputeMenuState() const;
  // Every item and button takes the state its rule gives now.
  void UpdateMenuStates();
  // Every toolbar button, the palette's and the plug-in buttons, then the clipboard
  // buttons, in state S (the undo list's buttons are MajUndoRedo's).
  void UpdateToolButtonStates(const TMenuState& S);
  // The copy and paste buttons in state S.
  void UpdateClipboardButtons(const TMenuState& S);
  // The menu item whose shortcut the key is, when the item's own rule would run it but
  // the deformation box or the path being edited holds the menus; nullptr otherwise.
  QAction* ShortcutHeldByLock(const QKeyEvent* Key) const;
  // The message panel's text at rest in state S: "Prêt", or why the adjustments and the
  // filters are not offered while the current layer is hidden.
  static QString ReadyStatusText(const TMenuState& S);
  // The message panel, when at rest, shows the text at rest of S.
  void ShowReadyStatus(const TMenuState& S);
  // The clipboard holds a picture; with DansImage also a true-colour image is active.
  bool CollagePossible(bool DansImage) const;
  // A selection shape was copied (set by the selection-shape commands).
  std::function<bool()> ShapeCopiedTest;
  // Glyph size of the toolbar buttons.
  int GlyphSize() const;
  // Every toolbar button takes ToolButtonHeight and its width, the rows of the toolbar
  // panel their height, the zoom box its place and the status panels their widths.
  void LayoutToolBars();
  void PlaceZoomBox();
  // The narrowest the zoom box gets (its longest entry shows whole).
  int ZoomBoxMinWidth() const;
  // The context popups that repeat main-menu items get copies of them (an empty popup
  // of that name only): each copy shows its item's caption, glyph and state and runs its
  // command.
  void BuildPopupMenus();
  void CopyMenuItem(QAction* Item, QMenu* Popup);
  void CopyMenuItems(QMenu* Source, QMenu* Popup);
  // The glyphs of the menu items at the toolbar's glyph size, and their disabled look.
  std::unique_ptr<TImageList> ImgListBig, ImgListDisabled;
  // The lists built afresh and handed to the owner-drawn menus (under the desktop's style).
  void InstallMenuImageLists();
  // The drawing of the main menu and of a popup, after the style in force.
  void PreparerMainMenu();
  void PreparerPopupMenu(QMenu* Menu, bool SetImage);
  // The menus the plug-in and 8bf scans fill, and the drawing of what they added.
  QList<QMenu*> ScannedMenus();
  void PreparerScannedMenus();
  // The zoom box's entry for 100 %.
  static constexpr int ZoomBox100Index = 7;

  // --- Status bar.
  // Panel 2: the mouse position P, already in image pixels.
  void ChangerPosition(const TPoint& P);
  void InitPosition();
  // The pixel engine's progress hook: 0 begin, 1 step (a percentage), 2 end.
  void ProgressStatus(int Kind, int Value);
  // Width of a status panel: Letters "X" of the window's font.
  int StatusPanelWidth(int Letters) const;
  // Tool tips of the toolbar panel.
  void SetHintsEnabled(bool Enabled);
  bool HintsEnabled() const;

  // --- Single instance, dropped files, the current file's operations and the File,
  // Edit and Tools commands around them (MainFileOps.cpp).
  // The single-instance link; nullptr when several instances are allowed.
  TOneInstance* OneInstance = nullptr;
  // Unless the settings' RunMulti is on, hands the command line to a running
  // program (FlagOneInstanceExit) or becomes the one later starts hand theirs to.
  void CheckSingleInstance();
  // The parameters of a later start: switches ("-tempfile") and files, the first 20. A
  // list that comes while a file is opened or saved (a read waiting for the decoding
  // helper turns the window's event loop) waits for that to end: read inside it, its
  // files would share that open's state. Waiting lists are opened in their order.
  // LeftOut: the files the later start could not hand over (past the first 20); the
  // user is told how many files were not opened.
  void InstanceStarted(const QStringList& Params, int LeftOut = 0);
  // Files dropped on the main window: the first 20 are opened, and the user is told how
  // many others were not.
  void WMDropFiles(const QStringList& FileNames);
  // Tells the user that Count files given at once were not opened (nothing when 0).
  void TellFilesLeftOut(int Count);
  void CreateFileOpsCommands();
  void MenuFichierRetablirClick();
  // File > image management: Tag 0 open with the desktop's program, 1 copy, 2 move,
  // 3 rename, 4 delete (TFileOperation).
  void MenuGestionImageClick(int Tag);
  // Tools > folder navigation: Tag 0 first, 1 previous, 2 next, 3 last image.
  void MenuNaviguerClick(int Tag);
  void MenuOuvrirCalqueClick();
  void MenuOuvrirCalqueAvec1Click();
  void MenuOuvrirCalqueAvec2Click();
  void SetLayerEditProgram(const QString& FileName);
  // Tools > wallpaper: Tag 0 centred, 1 tiled, 2 fitted to the screen.
  void MenuPapierPeintClick(int Tag);
  // The File, Edit and Tools items whose dialogs the program does not have yet stay off.
  // Folder navigation wraps around at the first and last file.
  bool LoopNavig = false;
  // Starts a program with an argument list, never through a shell; true when started.
  // Tests put their own in its place.
  std::function<bool(const QString& Program, const QStringList& Args)> StartProgram;
  // Starts a program of the user's on its own (StartProgram): a desktop entry through the
  // desktop's launcher, any other program directly. True when started.
  bool StartOutsideProgram(const QString& Program, const QStringList& Args);

  // --- The companion programs (Companions.cpp): the plug-in bridge of Filter > "Tandem..."
  // and the scan program of File > Importation Twain. A companion runs in a process of its
  // own, speaking over its standard input and output; while one runs the main window is
  // disabled and a small box of its own offers to cancel it.
  // Shows Filter > "Tandem..." when the bridge lies, runnable, in the plug-ins folder.
  void InitBridgeMenu();
  // Starts the bridge on the selection of the current layer.
  void MenuTandemClick();
  // Takes FileName as the scan program when it can be run, else the scan companion; the
  // scan button's hint and the scan commands follow.
  void SetScanProgram(const QString& FileName);
  // File > Importation Twain > "Numériser avec...": a program to scan with, then a scan.
  void MenuTwainExternalClick();
  // Starts the scan program: the scan companion (with its window when Sender is the menu
  // item), or another program on its own while the window minimises.
  void MenuTwainNumeriserClick(QObject* Sender);
  // The companion's messages (each answered with what is returned).
  int64_t WMHelperDone(int64_t WParam, int64_t LParam);
  int64_t WMHelperRequest();
  // Data: the block as it came; Sink: what took the block from a line of sinks (a scan).
  int64_t WMCopyData(uint32_t Kind, const QByteArray& Data, TChannelCopySink* Sink = nullptr);
  // Sends the selected pixels of the current layer to the bridge; true when it took them.
  bool SendImageToHelper();
  // The bridge's result written into the current layer at R, as one undo step kept inside
  // the selection's shape; false, with nothing changed, when the block does not fit.
  bool ApplyHelperResult(const QByteArray& Block, const TRect& R);
  // A scanned block, taken from the line as it came, opened as a new document that takes
  // its picture over; false, with nothing opened, when refused.
  bool OpenHelperImage(TChannelCopySink* Scan);
  // The companion of the run now going on, nullptr when none runs.
  TCompanionRun* Companion() const;
  // The run ends (its end, a cancel, a broken line or message 1300): the window is
  // released, once. Nothing for a run that is not the current one.
  void EndCompanion(TCompanionRun* Run);
  void CreateCompanionCommands();

  // --- The vector path mode (PathMode.h): a path edited over the active view; other
  // commands refuse and the document cannot close while it lasts.
  // The path being edited; nullptr outside the mode.
  TPathControl* Path = nullptr;
  TMainPathMode& PathMode() { return FPathMode; }

 signals:
  // The preferences were confirmed: Old are the values before, New those in force now.
  // The image windows, the tools palette, the explorer and the cached dialogs follow it.
  void PreferencesChanged(const TMainSettings& Old, const TMainSettings& New);

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  // The start and end of every menu, sent by the menu watcher.
  bool event(QEvent* Event) override;

 private:
  // The command runner's host and the path mode.
  TMainRunnerHost FRunnerHost{*this};
  TMainPathMode FPathMode{*this};
  struct TCatalogueItem {
    QAction* Action = nullptr;
    // The submenu, for a menu entry.
    QMenu* Menu = nullptr;
    QMenu* Parent = nullptr;
    TMenuRule Rule = TMenuRule::Always;
    bool Bound = false;
    bool Button = false;
    // A button bound by its own name.
    bool OwnBinding = false;
    // For a button: the menu item it stands for.
    QAction* Item = nullptr;
    std::function<void(QObject*)> Run;
  };
  std::vector<TCatalogueItem> FCatalogue;
  static bool ButtonEnabled(const TCatalogueItem& C, const TMenuState& S);
  QHash<QString, int> FCatalogueIndex;
  void CreateCatalogueMenus();
  // Puts the text store's captions (a language pack's) on the catalogue's items.
  void ApplyStoreCaptions();
  // The context popups' captions in the pack's language (they are made after the menus).
  void ApplyPopupCaptions();
  // The hints of the buttons that stand for menu items, from the items' captions.
  void RefreshButtonHints();
  void CreateCatalogueButtons();
  void BindAction(QAction* A, std::function<void(QObject*)> Run);
  void LinkButton(TCatalogueItem& B, std::function<void(QObject*)> Run);
  TCatalogueItem* CatalogueItem(const QAction* A);
  bool CommandAllowed(const QAction* A) const;
  // A toolbar button's command runs only when an action is possible now.
  bool ButtonGate(QAction* A);
  void WatchClipboard();
  // Empties the snapshots of every document, made or pending.
  void ClearSnapshots();
  QPointer<QWidget> FDialogueForm;
  // The document of the registered dialog (DialogDocument).
  QPointer<TNewImgForm> FDialogDocument;
  QPointer<TCompanionRun> FCompanion;
  // Starts a companion run; true when its process started (the window is then held).
  bool StartCompanion(int Kind, const QString& Program, const QStringList& Args, const QString& Caption);
  QPointer<QWidget> FPipetteForm;
  int FDialogueEnCours = 0;
  // Opens under way (Ouvrir), and the later starts' lists waiting for them and for the
  // file commands to end (InstanceStarted).
  int FOpening = 0;
  struct THandOver {
    QStringList Params;
    int LeftOut = 0;
  };
  QList<THandOver> FWaitingHandOvers;
  // Opens the waiting lists from the event loop once nothing holds them back.
  void OpenWaitingHandOversLater();
  bool FShown = false;
  bool FPainted = false;
  bool FFirstPaintSeen = false;
  bool FStartupFinished = false;
  // While the window is built, the menu states wait: every command bound would otherwise
  // go through the whole catalogue again. They are set once when the window is complete.
  bool FMenuStatesHeld = false;
  bool FDestroyed = false;
  bool FSettingsFailureReported = false;
  std::vector<QCursor> FCursors;

  void CreateComponents();
  void CreateZoomComponents();
  void UpdateZoomBox();
  void WheelNotchAt(const QPoint& GlobalPos, bool Down);
  QObject* FDocumentInput = nullptr;
  int FZoomBoxIndex = 0;
  int FWheelDelta = 0;
  TPoint FWheelClientPos;
  // The File menu's save, recent-files and close items, the save buttons and the about
  // entries of the bound libraries.
  void CreateFileCommands();
  void LoadToolCursors();
  bool SelectionDrawing() const;
  void OpenCommandLineFiles();
  // A dialog comes (Form) or goes (nullptr): the palettes follow and the dialog state
  // begins, or ends with the focus back on the main window.
  void DialogueStateFor(QWidget* Form);
  // After an undo or redo of Step: the view, the current layer and the size refresh.
  void AfterUndoRedo(TUndoItem* Step, bool Undone);
};

// The folder the open and save dialogs start in before the settings name one: the
// user's pictures folder, else the home folder.
QString DefaultImageFolder();
// At most this many files in the recent list.
constexpr int MaxRecentFiles = 12;

// The zoom steps: index 1..15 of the zoom box shows the image at ZoomStep(index),
// 10 % to 1600 %; 0 outside.
constexpr int ZoomStepCount = 16;
double ZoomStep(int Index);

// Width of a toolbar button for a button height.
int ToolButtonWidthFor(int Height);

// The one main window, nullptr outside its lifetime.
extern TMainForm* MainForm;
