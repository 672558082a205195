// The plug-in host with no window: the plug-ins of a folder found and described, one
// library bound for the length of one call (discovery, a run or an about box) and
// unloaded after it, the calling order of the exports, and the table of host services
// (PluginServices.h) written into the plug-in's record. The main window's menus and
// toolbar (shell/PluginCommands) and a program that runs plug-ins out of process use the
// same core.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Types.h"
#include "plugins/GwPlugin.h"

// One plug-in found in the folder, as its header described it.
struct TPluginItem {
  QString FileName;  // full path of the library
  QString Caption;
  QString Version;
  int PluginType = 0;
  QString Author;
  QString Comment;
  QString Reserved;
  int Flags = 0;
  // Its 19 x 19 picture, empty when it gives none or one of another size.
  std::shared_ptr<TBitmap> Glyph;
};

// The description (before the first "|", cut to 32 characters and cleaned like a menu
// caption) and the menu text (after it, cut to 32) of a caption. Without a "|", or with
// one at the start, every "|" is removed and the rest serves as both.
void SplitPluginCaption(const QString& Caption, QString& Description, QString& MenuText);
// The text of a fixed character array: up to its first zero, at most Count characters.
QString PluginText(const GwChar* Chars, int Count);

// The loaded library of one plug-in, freed when destroyed.
class TPluginLibrary {
 public:
  ~TPluginLibrary();
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  // Loads the library at Path and binds its exports; writes the language into its
  // language record when it has one; accepts it only when the four required exports
  // exist and its header's Reserved mark is 0 or '7'. nullptr otherwise (also for a file
  // that is no library at all), with the reason in Why.
  static std::unique_ptr<TPluginLibrary> Bind(const QString& Path, const QString& LangCode,
                                              const QString& LangName, QString* Why = nullptr);

  // A copy of the header as the plug-in gives it now.
  GwPluginHeaderRecord Header() const;
  // The item the header describes (its picture when it gives one of 19 x 19).
  TPluginItem Describe() const;

  GwRegisterCompatibilityFn RegisterCompatibility = nullptr;
  GwRegisterApplicationFn RegisterApplication = nullptr;
  GwRegisterPluginLanguageFn RegisterPluginLanguage = nullptr;
  GwRegisterPluginHeaderFn RegisterPluginHeader = nullptr;
  GwRegisterPluginStructFn RegisterPluginStruct = nullptr;
  GwRegisterPluginGlyphFn RegisterPluginGlyph = nullptr;
  GwExecuteFn Execute = nullptr;
  GwAboutPluginFn AboutPlugin = nullptr;
  GwSetColorPickerFn SetColorPicker = nullptr;
  GwSetPointClickFn SetPointClick = nullptr;
  QString FileName;

 private:
  TPluginLibrary() = default;
  void* FHandle = nullptr;
};

class IPluginDocumentHost;
class TWorkspace;

// What the host needs of the program around it: the documents the services work on (the
// workspace's active one) and whatever shows them, the folders and texts it hands to
// plug-ins, and what it does with a plug-in's windows. Every hook may be empty.
struct TPluginEnvironment {
  QString PluginDir;
  QString DialogsIniFile;
  QString LangCode = QStringLiteral("FR");
  QString LangName = QStringLiteral("French/Français");
  GwWindow MainWindow = 0;
  // The open documents: the services work on the active one (or the one whose image the
  // run's pass works on), EnumImages and the services by name see them all (nullptr:
  // none, and every document service refuses).
  TWorkspace* Workspace = nullptr;
  // Whatever shows those documents: busy state, refreshes, selection frame, new windows
  // (nullptr: documents with no window, PluginDocumentHost.h's defaults).
  IPluginDocumentHost* DocumentHost = nullptr;
  bool StyleEnabled = false;
  // Minimises (0), restores (1), maximises (2), hides (3) or shows (4) the program's
  // main window; empty: the services do it on the dialog host's main window.
  std::function<void(int State)> ApplicationState;
  // A host that answers the services its own way fills the record itself (the state of
  // its image and the slots up to Level); empty: the program's services (FillHostRecord).
  std::function<void(GwPluginHostRecord* Record, int Level)> FillRecord;
  // The settings file where the listing marks the library it binds, so that one that
  // brings the program down is skipped from the next listing on (ListingMark.h); empty:
  // no mark.
  QString ListingMarkFile;
};

// How one call ended.
enum class TPluginOutcome {
  NotBound,   // the library no longer loads or is no plug-in: nothing ran
  NoChange,   // the plug-in answered 0
  Changed,    // it answered a change
  Failed      // it raised an error, or a host service failed inside
};

struct TPluginCallResult {
  TPluginOutcome Outcome = TPluginOutcome::NotBound;
  // What went wrong, for a failed call.
  QString Error;
  // Execute's own answer.
  int Answer = 0;
};

// The plug-ins of the program and the library loaded now. One host serves the program
// (PluginHost()); tests make their own.
class TPluginHost {
 public:
  TPluginHost();
  ~TPluginHost();

  TPluginEnvironment& Environment() { return FEnv; }
  const std::vector<TPluginItem>& Plugins() const { return FPlugins; }
  // Every "*.gwl" of Folder and its subfolders, in the order of their paths, but the 8bf
  // host and image-format libraries ("8bf_64.gwl", "FreeImage_64.gwl"): those that bind
  // and have a known kind are listed, sorted by caption (case-insensitive, by the
  // locale). Files that are no plug-in are skipped. Returns the number listed.
  // A library that crashed an earlier listing is skipped (ListingMarkFile).
  int Scan(const QString& Folder);
  void Clear() { FPlugins.clear(); }
  // The libraries the last scan skipped because they crashed a listing, and of them those
  // found at this scan, that crashed the one just before (to be told once).
  const QStringList& CrashedPlugins() const { return FCrashed; }
  const QStringList& NewlyCrashedPlugins() const { return FNewlyCrashed; }

  // A plug-in library is loaded (during a run or an about box).
  bool Loaded() const { return FLibrary != nullptr; }
  // One run: bound, record filled for its level, Execute, windows closed, unloaded.
  // WithStep: the caller prepared an undo step for the run (the services that go back to
  // its snapshot or change its pixels refuse to work without one).
  TPluginCallResult Execute(const TPluginItem& Item, bool WithStep = false);
  // The run going on has an undo step of its own.
  bool StepPrepared() const { return FWithStep; }
  // Its about box: its own (AboutPlugin) or HostAbout while the library stays loaded.
  // False when it no longer binds.
  bool ShowAbout(const TPluginItem& Item, const std::function<void(const TPluginItem&)>& HostAbout);
  // Forwarded to the loaded plug-in when it takes them; nothing when none is loaded.
  void SetPointClick(const TPoint& P, int Button);
  void SetColorPicker(TColor Color);

  // Whether a service failed inside the call running now (it counts as a failed call).
  void NoteServiceError(const QString& What);
  // The busy state entered (+1) and left (-1) by the plug-in in this call.
  void NoteBusy(int Delta) { FBusy += Delta; }
  int BusyDepth() const { return FBusy; }

 private:
  TPluginEnvironment FEnv;
  std::vector<TPluginItem> FPlugins;
  QStringList FCrashed, FNewlyCrashed;
  std::unique_ptr<TPluginLibrary> FLibrary;
  QString FServiceError;
  int FBusy = 0;
  bool FWithStep = false;

  TPluginCallResult Call(const TPluginItem& Item, bool About);
  void Unload();
};

// The program's host.
TPluginHost& PluginHost();
// The host of the call running now (nullptr between calls): the services reach it.
TPluginHost* RunningPluginHost();

// Whether a plug-in of Kind with Flags may run now, from the facts of the active image.
struct TPluginFacts {
  bool Image = false;
  int Documents = 0;
  bool TrueColour = false;
  bool BackgroundTransparent = false;
  bool Selection = false;
  int Layers = 0;
  bool BackgroundAlpha = false;
  bool BackgroundUsable = false;    // visible and not locked
  bool CurrentLayerUsable = false;  // a plain bitmap layer, visible and not locked
  QString FileName;
  bool Metadata = false;
};
bool PluginAvailable(int Kind, int Flags, const TPluginFacts& F);
// The facts of the workspace's active document (Documents: how many are open).
TPluginFacts ActivePluginFacts(const TWorkspace& Workspace);
