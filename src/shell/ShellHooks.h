// The places where the main window calls into parts of the program that are installed
// separately: the language pack, the plug-ins and the 8bf host, the image-file library,
// file associations, the shell extension, the tools palette, the image explorer, the
// splash box, the single-instance hand-over, opening files, the batch automation, the
// slideshow and the image cursor. Each starts empty, and the main window does without
// it: a missing hook means "nothing to do" (or the answer given beside it).
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <memory>

#include "platform/Types.h"

class TBitmap;
struct TFileGraphic;
class TNewImgForm;

struct TShellHooks {
  // Language: loads the first compatible language pack and translates the menus; true
  // when one was loaded. Afterwards, the pack asks for inches as the print unit.
  std::function<bool()> FindTranslation;
  std::function<bool()> PrintUnitInches;
  // Plug-ins of Folder (not called with the "noplugins" switch): returns how many got a
  // toolbar button. ButtonList holds the plug-ins named in the settings.
  std::function<int(const QString& Folder, const QStringList& ButtonList)> LoadPlugins;
  // Binds the image-file library of Folder; true when it was found.
  std::function<bool(const QString& Folder)> BindImageLibrary;
  // Starts the 8bf host with the plug-ins folder and the 8bf folder.
  std::function<void(const QString& PluginDir, const QString& Folder8bf)> Init8bfHost;
  // Registers the associations of the program's own file kinds (Force: even when present).
  std::function<void(const QString& ProgramPath, bool Force)> RegisterAssociations;
  // The shell extension: whether its library is present, registered, and registering it.
  std::function<bool()> ShellExtensionPresent;
  std::function<bool()> ShellExtensionRegistered;
  std::function<void()> RegisterShellExtension;
  // The tools palette: created at the first show, shown at the first paint when
  // [Tools] ToolsPalette is on; Enable follows the dialog registration.
  std::function<void()> CreateToolsPalette;
  std::function<void()> ShowToolsPalette;
  std::function<void()> HideToolsPalette;
  std::function<void(bool Enabled)> EnablePalettes;
  // A tools-palette edit has the keyboard focus; commits a value typed into one.
  std::function<bool()> PaletteEditFocused;
  std::function<bool()> ValidateEditControls;
  // The image explorer: shown at the first paint when enabled; loading thumbnails.
  std::function<void()> ShowImageExplorer;
  std::function<bool()> ExplorerLoading;
  std::function<void()> StopExplorerLoading;
  // The splash box: shown by the start-up, given progress captions, freed at first paint.
  std::function<void()> ShowSplash;
  std::function<void(const QString& Action)> SetSplashAction;
  std::function<void()> FreeSplash;
  // Hands the command line to a running first instance; true when this start must end.
  std::function<bool(const QStringList& Args)> CheckSingleInstance;
  // Opens a file of the command line in a new document (Temporary: an untitled copy).
  std::function<void(const QString& FileName, bool Temporary)> OpenFile;
  // Batch automation: running, and its stop request.
  std::function<bool()> BatchRunning;
  std::function<void()> StopBatch;
  // The slideshow is running (the busy state leaves the cursor alone then).
  std::function<bool()> SlideshowRunning;
  // The image cursor of the active document for the current tool, and hiding the brush
  // cursor while the program is busy.
  std::function<void()> MajCurseurImage;
  std::function<void()> HideBrushCursor;
  // The image view's mouse mode and popups follow the current tool and registration.
  std::function<void()> VerifierSelModeEtPopup;
  // The mouse lies over the active document's image view.
  std::function<bool()> MouseOverImage;
  // Ends the selection combine mode chosen with the keys.
  std::function<void()> EndCombineSelMode;
  // The image explorer follows the active image (after the command-line files).
  std::function<void()> ExplorerFollowActiveImage;
  // A selection is being drawn with a tool of the palette in the active document (the
  // main window itself sees the rubber band and the frame being moved).
  std::function<bool()> SelectionDrawing;
  // Told after the main window enabled or disabled the document windows and their layers
  // panels for a dialog (every one but the active one with SpareActive).
  std::function<void(bool Enabled, bool SpareActive)> EnableImageWindows;
  // The save options of the format that Graphic writes (quality, compression...); false
  // when the user cancels them, which cancels the save. Without it: default options.
  std::function<bool(const TFileGraphic& Graphic, const QString& FileName)> AskSaveOptions;
  // Stops the slideshow of the full-screen view (before a file error box).
  std::function<void()> StopSlideshow;
  // The tools palette makes Tool current (0 the selection tool).
  std::function<void(int Tool)> SelectTool;
  // The toolbar's selection button follows whether a selection exists.
  std::function<void(bool Enabled)> EnableSelectionButton;
  // The vector path control takes input (not while a dialog is registered).
  std::function<void(bool Enabled)> EnablePathControl;
  // Deletes the temporary file written when a layer was opened in another program.
  std::function<void()> DeleteLayerSwapFile;
  // Replaces the main window's selection mask over the current layer (black shape on
  // white, white on black when Inverted) of kind Flag.
  std::function<std::unique_ptr<TBitmap>(bool Inverted, int Flag)> WholeLayerSelectionMask;
  // The layer tool is the current tool of the palette.
  std::function<bool()> LayerToolSelected;
  // Moves the clone-stamp source by an expansion offset (forward, or back when negated).
  std::function<void(int DX, int DY)> MoveCloneSource;
  // The tools palette's foreground colour, or its background colour with Back.
  std::function<TColor(bool Back)> PaletteColor;
  // A pattern is defined (Repeat of a pattern command).
  std::function<bool()> PatternDefined;
  // A plug-in library is loaded (a plug-in window may be open).
  std::function<bool()> PluginLoaded;
  // The mouse on a document's image, for the current tool of the palette: Stage 0 press,
  // 1 move, 2 release; Client is the point in the image view's client coordinates.
  std::function<void(TNewImgForm* Doc, int Stage, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                     TPoint Client)>
      ToolMouse;
};

// The program's hooks, empty at start.
extern TShellHooks ShellHooks;
void ResetShellHooks();
