// The parts of the program that the main window calls into but that are built and
// installed separately: the language pack, the image-file library, the plug-in host,
// the desktop integration, the tools palette with the image cursor, the image explorer,
// the splash box, the single-instance hand-over, batch automation, the slideshow, the
// save options, the pattern and the main toolbar's selection button.
//
// Each part is one small interface whose methods do nothing (or give the answer written
// beside them) by default; the save options are the program's own question by default. A part installs itself when it is built:
//
//   InstallShellPart<IToolsPalettePart>(&MyPalette);   // nullptr: back to the default
//   ShellPart<IToolsPalettePart>().ShowToolsPalette();  // the installed part or the default
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include "extensions/ShellExtension.h"
#include "platform/Types.h"

struct TFileGraphic;
class TBitmap;
class TNewImgForm;

// What every part shares: whether it is really there (a part may stand in for one that
// is missing, as a test's does).
class IShellPart {
 public:
  virtual ~IShellPart() = default;
  virtual bool Present() const { return true; }
};

// The language pack.
class ILanguagePackPart : public IShellPart {
 public:
  // Loads the first compatible language pack and translates the menus; true when one
  // was loaded.
  virtual bool FindTranslation() { return false; }
  // The loaded pack asks for inches as the print unit.
  virtual bool PrintUnitInches() { return false; }
};

// The image-file library of the plug-ins folder.
class IImageLibraryPart : public IShellPart {
 public:
  // Binds the library of Folder; true when it was found.
  virtual bool BindImageLibrary(const QString& /*Folder*/) { return false; }
};

// The plug-ins.
class IPluginHostPart : public IShellPart {
 public:
  // Plug-ins of Folder (not called with the "noplugins" switch): how many got a toolbar
  // button. ButtonList holds the plug-ins named in the settings.
  virtual int LoadPlugins(const QString& /*Folder*/, const QStringList& /*ButtonList*/) { return 0; }
  // A plug-in library is loaded (a plug-in window may be open).
  virtual bool PluginLoaded() { return false; }
  // The plug-in toolbar's buttons follow the active image.
  virtual void UpdatePluginButtons() {}
  // A click on the image (image pixels; 0 left, 1 right) and a colour picked there, for
  // the loaded plug-in: false when none is loaded.
  virtual bool ForwardClick(const TPoint& /*P*/, int /*Button*/) { return false; }
  virtual bool ForwardColor(TColor /*Color*/) { return false; }
};

// The 8bf filter host.
class I8bfHostPart : public IShellPart {
 public:
  // Lists the filters of the 8bf folder through the host library of the plug-ins folder
  // and builds Filter > 8BF from them (not called with the "noplugins" switch).
  virtual void Init8bfHost(const QString& /*PluginDir*/, const QString& /*Folder8bf*/) {}
};

// File associations and the shell extension.
class IDesktopIntegrationPart : public IShellPart {
 public:
  // Registers the associations of the program's own file kinds (Force: even when present).
  virtual void RegisterAssociations(const QString& /*ProgramPath*/, bool /*Force*/) {}
  // The shell extension of the plug-ins folder: whether its library is present, whether
  // it is registered, and registering (Register) or unregistering it through the library.
  virtual bool ShellExtensionPresent(const QString& /*PluginDir*/) { return false; }
  virtual bool ShellExtensionRegistered() { return false; }
  virtual TShellExtResult CallShellExtension(const QString& /*PluginDir*/, bool /*Register*/) {
    return TShellExtResult::NotLoadable;
  }
};

// The tools palette, the tool operations on the image and the image cursor they set.
class IToolsPalettePart : public IShellPart {
 public:
  // Created at the first show, shown at the first paint when [Tools] ToolsPalette is on,
  // shown and hidden by the View menu.
  virtual void CreateToolsPalette() {}
  virtual void ShowToolsPalette() {}
  virtual void HideToolsPalette() {}
  // Follows the dialog registration.
  virtual void EnablePalettes(bool /*Enabled*/) {}
  // Which tools and options are enabled follows the active image: run each time the main
  // window updates its own buttons.
  virtual void UpdateToolButtons() {}
  // A palette edit has the keyboard focus; commits a value typed into one.
  virtual bool PaletteEditFocused() { return false; }
  virtual bool ValidateEditControls() { return false; }
  // Makes Tool current (0 the selection tool); the layer tool is current.
  virtual void SelectTool(int /*Tool*/) {}
  virtual bool LayerToolSelected() { return false; }
  // The palette's foreground colour, or its background colour with Back (black and white
  // without a palette).
  virtual TColor PaletteColor(bool Back) { return Back ? clWhite : clBlack; }
  // Moves the clone-stamp source by an expansion offset (forward, or back when negated).
  virtual void MoveCloneSource(int /*DX*/, int /*DY*/) {}
  // A selection is being drawn with a tool in the active document (the main window
  // itself sees the rubber band and the frame being moved).
  virtual bool SelectionDrawing() { return false; }
  // The vector path control takes input (not while a dialog is registered).
  virtual void EnablePathControl(bool /*Enabled*/) {}
  // The image cursor of the active document for the current tool, and hiding the brush
  // cursor while the program is busy.
  virtual void MajCurseurImage() {}
  virtual void HideBrushCursor() {}
  // The image view's mouse mode and popups follow the current tool and registration.
  virtual void VerifierSelModeEtPopup() {}
  // Ends the selection combine mode chosen with the keys.
  virtual void EndCombineSelMode() {}
  // The mouse on a document's image, for the current tool: Stage 0 press, 1 move,
  // 2 release; Client is the point in the image view's client coordinates.
  virtual void ToolMouse(TNewImgForm* /*Doc*/, int /*Stage*/, Qt::MouseButton /*Button*/,
                         Qt::KeyboardModifiers /*Shift*/, TPoint /*Client*/) {}
  // The line tool is current, and drawing its line between the corners of R (client
  // pixels of Doc's view), the line just drawn with the rubber band.
  virtual bool LineToolSelected() { return false; }
  virtual void TracerLigne(TNewImgForm* /*Doc*/, const TRect& /*R*/) {}
  // The selection tool outlines or fills the shapes it draws ("Contour", "Remplir"), and
  // doing so for the shape just drawn, which is the selection.
  virtual bool FillContourTool() { return false; }
  virtual void DessinSelAuto() {}
  // Replaces a traced selection by its complement, the wand staying current; false when
  // there is no palette to do it.
  virtual bool InverserBaguetteMagique() { return false; }
};

// The image explorer.
class IImageExplorerPart : public IShellPart {
 public:
  // Shown at the first paint when enabled, and by its menu item.
  virtual void ShowImageExplorer() {}
  // Loading thumbnails, and stopping it.
  virtual bool ExplorerLoading() { return false; }
  virtual void StopExplorerLoading() {}
  // Follows the active image (after the command-line files, after a save).
  virtual void ExplorerFollowActiveImage() {}
  // Reads the shown folder again (F5).
  virtual void ReloadImageExplorer() {}
  // Hidden by its menu item; shown now.
  virtual void HideImageExplorer() {}
  virtual bool ExplorerVisible() { return false; }
  // A file was renamed or moved (to NewName), or sent to the trash.
  virtual void ExplorerFileRenamed(const QString& /*OldName*/, const QString& /*NewName*/) {}
  virtual void ExplorerFileDeleted(const QString& /*FileName*/) {}
};

// The splash box: shown by the start-up, given progress captions, freed at first paint.
class ISplashPart : public IShellPart {
 public:
  virtual void ShowSplash() {}
  virtual void SetSplashAction(const QString& /*Action*/) {}
  virtual void FreeSplash() {}
};

// The single-instance hand-over.
class ISingleInstancePart : public IShellPart {
 public:
  // Hands the command line to a running first instance; true when this start must end.
  virtual bool CheckSingleInstance(const QStringList& /*Args*/) { return false; }
};

// Batch automation.
class IBatchPart : public IShellPart {
 public:
  virtual bool BatchRunning() { return false; }
  virtual void StopBatch() {}
};

// The slideshow of the full-screen view.
class ISlideshowPart : public IShellPart {
 public:
  // Running (the busy state leaves the cursor alone then).
  virtual bool SlideshowRunning() { return false; }
  // Stops it (before a file error box).
  virtual void StopSlideshow() {}
};

// The save options of each format.
class ISaveOptionsPart : public IShellPart {
 public:
  // The options of the format that Graphic writes (quality, compression...) for the
  // picture Saved (none for the layered format); false when the user cancels them,
  // which cancels the save. By default the program's own question:
  // the save-options dialog on the page of the format, or the format's defaults with the
  // SaveDefault preference (shell/MainPrintProps.cpp).
  virtual bool AskSaveOptions(const TFileGraphic& Graphic, const QString& FileName, const TBitmap* Saved);
};

// The main toolbar's selection button.
class IMainToolbarPart : public IShellPart {
 public:
  // Follows whether a selection exists.
  virtual void EnableSelectionButton(bool /*Enabled*/) {}
};

namespace shellparts {
template <class Part>
inline Part DefaultPart{};
template <class Part>
inline Part* InstalledPart = nullptr;
}  // namespace shellparts

// The installed part, or the one that does nothing.
template <class Part>
Part& ShellPart() {
  return shellparts::InstalledPart<Part> ? *shellparts::InstalledPart<Part> : shellparts::DefaultPart<Part>;
}

// A part is installed and present.
template <class Part>
bool ShellPartInstalled() {
  return shellparts::InstalledPart<Part> && shellparts::InstalledPart<Part>->Present();
}

// Installs Part; nullptr goes back to the one that does nothing.
template <class Part>
void InstallShellPart(Part* P) {
  shellparts::InstalledPart<Part> = P;
}

// Every part back to the one that does nothing.
void UninstallShellParts();
