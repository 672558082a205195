// The menu catalogue: every item of the main menu and every toolbar button, declared once
// in a table (name, parent, caption, shortcut, glyph, enabling rule), and the state of the
// active document that the rules read. The state is a small record taken from the
// document's fields (never from its pixels), so that computing every item's state is
// cheap enough to run on every change.
#pragma once

#include <cstdint>

// The rules that decide whether an item or button is enabled. Each reads TMenuState only.
enum class TMenuRule : uint8_t {
  Always,
  // File menu.
  Image, Print, Save, Revert, FileSource,
  // Edit menu.
  Undo, Redo, History, Repeat, Fade, CutClear, Copy, CopyMerged, PasteSel, ClipImage, Assembler, CollerIn,
  ContourRempl, Detourage, RemplirMotif, Purge, PurgeHistory, Pattern,
  // Image menu.
  Duplicate, ImageAny, ImageBase, ModeIndex, ModeRGB, ModeRGBA, BkgVisible, MultiLayer, Recadrer, EncadrerExt,
  TrueColourNoBkgTransp, CouleurTrans, TransAuto, MaskTransp, PluginImage,
  // Layer menu.
  LayerBase, LayerDelete, LayerRename, LayerOptions, LayerText, LayerScale, LayerTransform, LayerAlphaEdit,
  CollageAlpha, LayerCentre, LayerShadow, LayerMergePrev, MultiLayers, MixedLayers, LayerExport, LayerCrop,
  LayerOrder, OrderUp, OrderDown,
  // Selection menu.
  SelBase, SelLayer, SelShown, SelAdapter, SelPaste, TrueColourSel, SelBounds,
  // Adjust and Filter menus.
  Filterable, Frame, NoInvertedSel, SelNotInverted, Veilcraft,
  // View menu.
  ViewAlways, ViewImage, Plugins, Lisser, ZoomIn, ZoomOut, Zoom100,
  // Tools menu.
  ToolsAlways, ToolsImage, AnyLayerVisible, FileSourceTools, OuvrirCalque,
  // File > Importation Twain: a scan program is set.
  ScanProgram,
  // Window menu.
  Windows,
  // Toolbar buttons only.
  BtnFilterable, BtnRVB, BtnIndex, BtnTransparent, BkgUnlocked, BtnText, BtnSym, BtnCopy, BtnPasteSel, BtnSave,
  Count
};

// What the rules read of the program and the active document. Filled by
// TMainForm::ComputeMenuState from fields only: no composite, no scan of a bitmap.
struct TMenuState {
  // The menus are locked: a dialog registered, deformation or path mode, or a rubber
  // band being drawn.
  bool Locked = false;
  bool Image = false;
  bool Dialog = false;
  bool TrueColour = false;
  // The background has alpha or is hidden or translucent (the visibility check).
  bool RGBA = false;
  // The background has a non-empty alpha mask.
  bool BkgAlpha = false;
  // The background bitmap has a transparent colour.
  bool Keyed = false;
  bool NeedsBkgTransparency = false;
  bool BkgLocked = false;
  bool BkgVisible = false;
  int LayerCount = 0;
  int LayerIndex = 0;
  bool LayerLocked = false;
  bool LayerVisible = false;
  bool BitmapLayer = false;
  bool TextLayer = false;
  // The current layer has an alpha mask.
  bool LayerAlpha = false;
  bool LayerShadow = false;
  // The layer below the current one is a visible, unlocked bitmap layer.
  bool BelowMergeable = false;
  bool AnyLayerVisible = false;
  // Some layers visible and some hidden.
  bool MixedVisibility = false;
  bool SelShown = false;
  bool SelInverted = false;
  int SelShape = 0;
  bool FileSource = false;
  bool Modified = false;
  bool UndoCurrent = false;
  bool UndoNext = false;
  // The current undo step can be faded.
  bool Fadable = false;
  // A command is registered for Repeat and its own flag allows it now.
  bool RepeatAllowed = false;
  bool AnyUndoSteps = false;
  bool ClipboardImage = false;
  bool Pattern = false;
  bool ShapeCopied = false;
  bool Printer = false;
  bool MasksFolder = false;
  bool FlagPlugins = false;
  bool CanZoomIn = false;
  bool CanZoomOut = false;
  bool ZoomIs100 = false;
  int ImageWindows = 0;
  // A program to scan with is set.
  bool ScanProgram = false;
};

// The current layer can be edited: neither locked nor hidden.
inline bool LayerUsable(const TMenuState& S) { return !S.LayerLocked && S.LayerVisible; }

// Whether an item of the given rule is enabled in the state S (the lock aside).
bool MenuRuleEnabled(TMenuRule Rule, const TMenuState& S);

// One row of the catalogue.
enum class TMenuKind : uint8_t { mkItem, mkCheck, mkRadio, mkMenu, mkSeparator };
struct TMenuEntry {
  // objectName of the item; a separator may carry one.
  const char* Name;
  // The menu it sits in ("" for the menu bar).
  const char* Parent;
  // Designed caption (UTF-8).
  const char* Caption;
  // Shortcut in portable text ("Ctrl+Shift+S"), "" for none.
  const char* Shortcut;
  // Glyph: a freedesktop icon name, or one of the program's own drawn glyphs.
  const char* Icon;
  TMenuRule Rule;
  TMenuKind Kind;
};
const TMenuEntry* MenuCatalogue(int& Count);

// One toolbar button: the toolbar, the menu item whose command it runs (its caption is the
// button's hint; nullptr for a button of its own) and its glyph.
struct TButtonEntry {
  const char* Name;
  // 1 main bar, 2 zoom bar, 3 filter bar; 0 a separator (Name may be set).
  int ToolBar;
  const char* Item;
  const char* Hint;
  const char* Icon;
  TMenuRule Rule;
};
const TButtonEntry* ButtonCatalogue(int& Count);
