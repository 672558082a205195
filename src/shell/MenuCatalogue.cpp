// The menu catalogue's table, its toolbar buttons and the enabling rules.
#include "shell/MenuCatalogue.h"

#include <QByteArray>
#include <iterator>
#include <vector>

#include "commands/CommandRecord.h"
#include "commands/CommandRegistry.h"
#include "shell/MenuRows.h"

namespace {

// The rows of the items of command records (see shell/MenuRows.h): the record Item gives the
// parent menu and the caption.
constexpr TMenuEntry Command(const char* Item, TMenuRule Rule, const char* Shortcut = "", const char* Icon = "") {
  // The null parent marks the row as unfinished: MenuCatalogue and RecordCaptionedItems both use
  // it to recognise a row that needs a record. It must not be replaced by an empty string, which
  // is what the top-level menus such as MenuFichier carry and which leaves a row as it stands. The
  // null caption asks for the record's caption without dots.
  return {Item, nullptr, nullptr, Shortcut, Icon, Rule, TMenuKind::mkItem};
}
// The item of a command that opens a window: the record's caption followed by "...".
constexpr TMenuEntry CommandBox(const char* Item, TMenuRule Rule, const char* Shortcut = "", const char* Icon = "") {
  // OpensWindow is a marker, recognised by comparing pointers and not text. A row that spelled its
  // caption as a separate literal would be taken as having its own caption and shown literally, so
  // the constant itself has to be passed here.
  return {Item, nullptr, OpensWindow, Shortcut, Icon, Rule, TMenuKind::mkItem};
}
// The submenu of a command record.
constexpr TMenuEntry CommandMenu(const char* Item, TMenuRule Rule) {
  // Differs from Command in the kind alone: parent and caption are completed from the record in
  // the same way, and the submenu also turns up in RecordCaptionedItems. The rows placed under it
  // can name it as their parent, as MenuCalqueDegrade1 does with MenuCalqueDegrade.
  return {Item, nullptr, nullptr, "", "", Rule, TMenuKind::mkMenu};
}
// The item of a command record captioned otherwise than by the record, whose caption titles
// its dialog ("Rotation" for the item "Rotation paramétrée...").
constexpr TMenuEntry CommandCaptioned(const char* Item, const char* Caption, TMenuRule Rule) {
  // The parent stays null, so the record is still needed to place the item, but the caption is
  // used word for word. Dots are not added here or later: "Rotation paramétrée..." has to spell
  // them out, while "Transparence automatique" does without. Such a row is left out of
  // RecordCaptionedItems.
  return {Item, nullptr, Caption, "", "", Rule, TMenuKind::mkItem};
}

// Selection shapes the rules tell apart.
constexpr int ShapeRect = 0;
// Compared directly with SelShape, so both constants must stay equal to the numbers the state's
// producer puts there. SelAdapter and SelBounds turn off for a shown selection of this shape.
constexpr int ShapeBitmap = 12;

// The frame test: a true-colour image, and either no selection or a plain rectangle.
bool PlainSelection(const TMenuState& S) {
  // SelInverted and SelShape count only while a selection is shown; leftover values from a hidden
  // one are ignored. With a true-colour image, no shown selection gives true, a shown upright
  // rectangle gives true, and the same rectangle inverted gives false, as does any other shape.
  return S.Image && S.TrueColour && (!S.SelShown || (!S.SelInverted && S.SelShape == ShapeRect));
}

// A paste into the image is possible.
bool PasteInImage(const TMenuState& S) { return S.Image && S.ClipboardImage && S.TrueColour && !S.Keyed; }

// The current layer takes pixel work: usable and a plain bitmap layer.
bool LayerWork(const TMenuState& S) { return LayerUsable(S) && S.BitmapLayer; }

// The common gate of the adjustment and filter rows. Frame, NoInvertedSel, SelNotInverted and
// Veilcraft add their own condition to it, so tightening this test tightens those four as well.
// BtnFilterable is the toolbar's counterpart and spells out the same conditions except the one on
// Dialog, so a change here usually has to be weighed there too.
bool Filterable(const TMenuState& S) { return S.Image && S.TrueColour && !S.Dialog && LayerWork(S) && !S.Keyed; }

// Base of the Image menu's rules. A locked background turns off the colour mode, resizing and
// transformation rows together, whichever layer is current, because the current layer is not
// looked at.
bool ImageAny(const TMenuState& S) { return S.Image && !S.Dialog && !S.BkgLocked; }
// Adds that at least one layer is visible. Image rows that must stay available with everything
// hidden, such as MenuImageRedim and MenuImageZone, use ImageAny instead.
bool ImageBase(const TMenuState& S) { return ImageAny(S) && S.AnyLayerVisible; }

// Says nothing about the current layer itself: not its kind, its visibility or its lock. Rules
// that touch the layer's pixels add those tests. Many rows inside layer submenus carry just this
// rule because the submenu row above them has the stricter one, as with MenuCalqueTransform and
// LayerTransform.
bool LayerBase(const TMenuState& S) { return S.Image && S.TrueColour && !S.Dialog && !S.Keyed; }
// Layers are numbered from the bottom, the background being 0. The ordering rules depend on this:
// the first movable layer is 1 and the top one is LayerCount - 1.
bool IsBackground(const TMenuState& S) { return S.LayerIndex == 0; }
// Locked or hidden.
bool LayerLockedOrHidden(const TMenuState& S) { return !LayerUsable(S); }

// Asks neither for true colour nor for a shown selection, so "Tout sélectionner" and "Charger une
// forme..." are available on an indexed image with nothing selected. Rules that need a selection
// add SelShown themselves.
bool SelBase(const TMenuState& S) { return S.Image && !S.Dialog; }
// The same expression as SelBase at present, but used by the view and zoom rules. The two can be
// changed separately: a new condition here leaves the Selection menu alone.
bool ViewImage(const TMenuState& S) { return S.Image && !S.Dialog; }

}  // namespace

// Answers from its two arguments alone and changes nothing, so it can be called for each row and
// button whenever the state may have changed. Menu rows and toolbar buttons share the one set of
// rules; an answer is only as fresh as the TMenuState passed in.
bool MenuRuleEnabled(TMenuRule Rule, const TMenuState& S) {
  using R = TMenuRule;
  // Shorthands for the layer rules: B is the background, L a layer that LayerUsable refuses, N a
  // layer that is not a bitmap layer, and A a layer with alpha. They are worked out before it is
  // known whether an image exists, so they mean something only beside an image test. The cases
  // below get that test from LayerBase or PasteInImage.
  const bool B = IsBackground(S), L = LayerLockedOrHidden(S), N = !S.BitmapLayer, A = S.LayerAlpha;
  // There is no default label, which lets a compiler that checks enum switches report a rule added
  // to TMenuRule without a case. If such a rule got through all the same, it would reach the final
  // return and stay disabled.
  switch (Rule) {
    // Used by the top-level menus and the separators, and by items that make sense with no image
    // open. The state is not read at all, so a running dialog does not turn these off either.
    case R::Always: return true;
    case R::Image: return S.Image;
    // A printer alone is not enough: with all layers hidden there would be nothing to put on
    // paper, hence the visibility test.
    case R::Print: return S.Image && S.Printer && S.AnyLayerVisible;
    // Tied to Modified, so saving is off for an unchanged image. "Enregistrer sous..." uses the
    // Image rule instead and stays available for one.
    case R::Save: return S.Image && S.Modified;
    // Needs both halves: changes to throw away, and a file to go back to. A new image that has
    // never had a file source stays disabled however much it is edited.
    case R::Revert: return S.Image && S.Modified && S.FileSource;
    case R::FileSource: return S.Image && S.FileSource;

    // Undo and Redo look at separate flags, so both can be on at once in the middle of the
    // history, and History below is on as soon as either one is.
    case R::Undo: return S.Image && S.UndoCurrent;
    case R::Redo: return S.Image && S.UndoNext;
    case R::History: return S.Image && (S.UndoCurrent || S.UndoNext);
    // Repeats a past operation on the current layer, so the layer must satisfy the same conditions
    // as for a first run: true colour, a usable bitmap layer and no Keyed state. RepeatAllowed
    // comes on top. Dialog is not consulted here, unlike in Filterable.
    case R::Repeat: return S.Image && S.TrueColour && S.RepeatAllowed && LayerWork(S) && !S.Keyed;
    case R::Fade: return S.Image && S.Fadable;
    // Cutting and erasing change pixels, which is why LayerWork is required, and they act on a
    // selection, which has to be shown. With no selection both items are off; Copy below does not
    // need one.
    case R::CutClear: return S.Image && S.TrueColour && LayerWork(S) && S.SelShown;
    // Copying only reads, so visibility is tested directly instead of through LayerUsable.
    // "Utiliser comme motif" shares this rule since it takes its pixels from the same place.
    case R::Copy: return S.Image && S.BitmapLayer && S.LayerVisible;
    // With a single layer a merged copy would equal the plain one, so at least two layers are
    // asked for. Whether the current layer is visible or a bitmap layer does not matter.
    case R::CopyMerged: return S.Image && S.LayerCount > 1;
    // Also governs the "Collage spécial" submenu, so its entries cannot be reached unless an
    // ordinary paste would be possible too. The entries inside add their own needs, as CollerIn
    // does with the selection.
    case R::PasteSel: return PasteInImage(S);
    // No image is required: "Coller en tant qu'image" has to work with an empty workspace. The
    // same test serves the clipboard entry of the purge submenu, which needs something to purge.
    case R::ClipImage: return S.ClipboardImage;
    // Restricted to the background, index 0, and it must be usable. Whether it is a bitmap layer
    // is not asked, so LayerUsable stands here and not LayerWork.
    case R::Assembler: return PasteInImage(S) && B && LayerUsable(S);
    // Pasting inside needs a shape to paste into, hence SelShown, and a layer that accepts pixels.
    // The submenu and its two items carry this same rule, so they switch together.
    case R::CollerIn: return PasteInImage(S) && LayerWork(S) && S.SelShown;
    // Less strict than its neighbours: neither true colour nor a shown selection is asked for, so
    // the item is available on an indexed image as long as the layer takes pixel work.
    case R::ContourRempl: return S.Image && LayerWork(S) && !S.Keyed;
    case R::Detourage: return S.Image && S.TrueColour && S.SelShown && LayerWork(S) && !S.Keyed;
    // Pattern means one has been set beforehand, for instance with "Utiliser comme motif"; filling
    // does not need a selection.
    case R::RemplirMotif: return S.Image && S.TrueColour && S.Pattern && LayerWork(S) && !S.Keyed;
    // Looks at AnyUndoSteps and not at the Undo and Redo flags, because purging concerns whatever
    // steps are stored and not the current position among them.
    case R::PurgeHistory: return S.Image && S.AnyUndoSteps;
    case R::Pattern: return S.Pattern;
    // The union of PurgeHistory, ClipImage and Pattern, the rules of the three items in the
    // submenu. Keep them in step: if a fourth kind of purge is added without being named here, its
    // item can be enabled inside a submenu that is greyed out. Without an image, a clipboard image
    // alone is still enough.
    case R::Purge: return (S.Image && S.AnyUndoSteps) || S.ClipboardImage || S.Pattern;

    // Making a copy leaves the original untouched, so a locked background is no obstacle here,
    // whereas ImageAny would refuse it.
    case R::Duplicate: return S.Image && !S.Dialog;
    case R::ImageAny: return ImageAny(S);
    case R::ImageBase: return ImageBase(S);
    // RGBA alone rules this out; the image has to lose its alpha first, for example through
    // MenuModeRGB, before it can go to indexed colours.
    case R::ModeIndex: return ImageAny(S) && !S.RGBA;
    // Enabled exactly when not already the mode.
    case R::ModeRGB: return ImageAny(S) && !(S.TrueColour && !S.RGBA);
    // Reads only RGBA beyond the base test, so both a true-colour and an indexed image can be
    // converted. Once RGBA is set, this rule and ModeIndex are off while ModeRGB is on.
    case R::ModeRGBA: return ImageAny(S) && !S.RGBA;
    // Guards the first entry of the symmetry and rotation pairs, such as MenuImageSymHoriz1, while
    // MultiLayer guards the second. The submenu above them needs just ImageBase, so it can be open
    // with one entry grey: a single visible background layer enables the first and not the second.
    case R::BkgVisible: return ImageBase(S) && S.BkgVisible;
    case R::MultiLayer: return ImageBase(S) && S.LayerCount > 1;
    case R::Recadrer:
      // Three cases. With no selection shown the item is available. An inverted selection rules it
      // out. An upright one is accepted in any shape on a true-colour image, but must be a plain
      // rectangle otherwise. So an ellipse on an indexed image gives false, and a rectangle on the
      // same image gives true.
      return ImageBase(S) && (!S.SelShown || (!S.SelInverted && (S.TrueColour || S.SelShape == ShapeRect)));
    // NeedsBkgTransparency blocks the outer effects. This rule accepts an indexed image, while
    // TrueColourNoBkgTransp below adds the colour requirement for the shadow, perspective and
    // similar rows.
    case R::EncadrerExt: return ImageBase(S) && !S.NeedsBkgTransparency;
    case R::TrueColourNoBkgTransp: return ImageBase(S) && S.TrueColour && !S.NeedsBkgTransparency;
    // With several layers the background must already have alpha. For three layers without
    // BkgAlpha the second part is false and the item is off; for a single layer BkgAlpha is not
    // needed.
    case R::CouleurTrans: return ImageBase(S) && S.BkgVisible && (S.LayerCount == 1 || S.BkgAlpha);
    // The shown selection is what the automatic transparency works from, so the submenu and both
    // its entries are off without one. An image already in RGBA is refused, as it is for
    // MaskTransp.
    case R::TransAuto: return ImageBase(S) && !S.RGBA && S.SelShown;
    case R::MaskTransp: return ImageBase(S) && !S.RGBA;
    // External modules for the Image menu are limited to the simplest kind of image: a single
    // layer and no RGBA. A second layer is enough to turn the whole submenu off.
    case R::PluginImage: return ImageBase(S) && S.LayerCount == 1 && !S.RGBA;

    // The plain base, for rows that add or open a layer and so do not depend on the current one.
    // It also serves rows whose submenu has done the stricter testing already.
    case R::LayerBase: return LayerBase(S);
    // Tests the lock itself and not L, so a hidden layer can still be deleted while a locked one
    // cannot. The background is excluded because it is the layer the others rest on, always at
    // index 0.
    case R::LayerDelete: return LayerBase(S) && !B && !S.LayerLocked;
    case R::LayerRename: return LayerBase(S) && !B;
    // The background has options only when it carries alpha; any other layer has them regardless.
    // For B true and A false the last part gives false, and for B false it is true whatever A
    // holds.
    case R::LayerOptions: return LayerBase(S) && !L && (!B || A);
    // The counterpart of the bitmap rules: it asks for a text layer, since the command turns text
    // into an ordinary layer.
    case R::LayerText: return LayerBase(S) && S.TextLayer && !L;
    // Accepts bitmap and text layers and turns down any other kind, such as an adjustment layer.
    // LayerTransform below is narrower: text can be scaled, but must become a bitmap layer before
    // it can be flipped, rotated or distorted.
    case R::LayerScale: return LayerBase(S) && !B && !L && (!N || S.TextLayer);
    case R::LayerTransform: return LayerBase(S) && !B && !L && !N;
    // B is not tested, so a background with alpha qualifies like any other layer. The rule sits on
    // the "Transparence" and "Effet de bord" submenus; their entries rely on it and use LayerBase.
    case R::LayerAlphaEdit: return LayerBase(S) && !L && A && !N;
    // Takes its alpha from the clipboard, so an image there is the one extra need. The layer's own
    // kind and alpha are not checked at this point.
    case R::CollageAlpha: return LayerBase(S) && S.ClipboardImage;
    // Kind does not matter for moving a layer, so N is absent; what counts is that the layer is
    // not the fixed background and is usable.
    case R::LayerCentre: return LayerBase(S) && !B && !L;
    case R::LayerShadow: return LayerBase(S) && !B && !L && !N && S.LayerShadow;
    // BelowMergeable speaks for the layer underneath, so both partners are checked: the current
    // one through L and the lower one through this flag. Excluding the background guarantees that
    // there is a layer below.
    case R::LayerMergePrev: return LayerBase(S) && !B && !L && S.BelowMergeable;
    case R::MultiLayers: return LayerBase(S) && S.LayerCount > 1;
    // Merging just the visible layers differs from merging all of them only when some are shown
    // and others hidden, which is what MixedVisibility tells. If all have the same visibility,
    // MultiLayers is the rule that still offers the general merge.
    case R::MixedLayers: return LayerBase(S) && S.LayerCount > 1 && S.MixedVisibility;
    // Export only reads the layer, so visibility is tested directly and a lock does not stand in
    // the way. Alpha is required, and the background qualifies when it has some.
    case R::LayerExport: return LayerBase(S) && !N && A && S.LayerVisible;
    // Crops the layer to the selection, so one must be shown and it must not be inverted: an
    // inverted one covers the outside and gives no area to crop to.
    case R::LayerCrop: return LayerBase(S) && !B && !L && !N && S.SelShown && !S.SelInverted;
    // More than two layers are needed because the background keeps its place. With two, the single
    // layer above it has nothing to change places with; three is the smallest count with two
    // movable layers.
    case R::LayerOrder: return LayerBase(S) && S.LayerCount > 2 && !B;
    // True until the layer is the top one. With three layers, index 1 gives 1 < 2 and can go up,
    // index 2 gives 2 < 2 and cannot. The background would pass this test, but the submenu's
    // LayerOrder rule already excludes it.
    case R::OrderUp: return LayerBase(S) && S.LayerIndex < S.LayerCount - 1;
    // The limit is 1 and not 0, because going below index 1 would put the layer under the
    // background. With three layers, index 2 can go down and index 1 cannot.
    case R::OrderDown: return LayerBase(S) && S.LayerIndex > 1;

    case R::SelBase: return SelBase(S);
    // Two ways to qualify: a background with alpha, whatever the current layer is, or a current
    // layer above the background that is a visible bitmap layer. An opaque background alone would
    // yield the whole image, which "Tout sélectionner" already does.
    case R::SelLayer: return SelBase(S) && (S.BkgAlpha || (S.LayerIndex > 0 && S.BitmapLayer && S.LayerVisible));
    case R::SelShown: return SelBase(S) && S.SelShown;
    // A ratio can be applied to geometric shapes but not to a bitmap one, whose outline comes from
    // its pixels. The ratios inside the submenu use SelBase and depend on this test for the rest.
    case R::SelAdapter: return SelBase(S) && S.SelShown && S.SelShape != ShapeBitmap;
    // Looks at the shape copied earlier with "Copier la forme", not at the system clipboard, so it
    // is independent of ClipboardImage. No selection has to be shown beforehand.
    case R::SelPaste: return SelBase(S) && S.ShapeCopied;
    // Smoothing the edge needs intermediate colours, which an indexed image cannot offer freely,
    // so the "Lissage" submenu asks for true colour.
    case R::TrueColourSel: return SelBase(S) && S.TrueColour;
    // Off only when both parts hold. With no selection shown the option can be set in advance,
    // even if SelShape still says bitmap from before.
    case R::SelBounds: return SelBase(S) && !(S.SelShown && S.SelShape == ShapeBitmap);

    case R::Filterable: return Filterable(S);
    // Sits on the "Encadrement" submenu alone; its entries use Filterable. A frame entry moved to
    // another submenu would therefore lose the selection test unless it were given this rule.
    case R::Frame: return Filterable(S) && PlainSelection(S);
    // Accepts no selection at all, or an upright one. SelNotInverted on the next line insists on a
    // selection: with none shown, this one is true and that one false. With an inverted one, both
    // are false.
    case R::NoInvertedSel: return Filterable(S) && !(S.SelShown && S.SelInverted);
    case R::SelNotInverted: return Filterable(S) && S.SelShown && !S.SelInverted;
    // MasksFolder is a fact about the installation and not about the image, so the item can be off
    // for an image on which the other filters work.
    case R::Veilcraft: return Filterable(S) && S.MasksFolder;

    // Needs no image, since these options concern the program's window. Only a running dialog
    // turns them off.
    case R::ViewAlways: return !S.Dialog;
    case R::ViewImage: return ViewImage(S);
    // Depends on FlagPlugins, so the entry for the modules' bar is grey when that flag is off,
    // with or without an image.
    case R::Plugins: return !S.Dialog && S.FlagPlugins;
    // Off for RGBA and Keyed images as well as without an image, whereas the other display options
    // in this group need just ViewImage.
    case R::Lisser: return ViewImage(S) && !S.RGBA && !S.Keyed;
    // The limits are decided where the state is filled in; this rule only passes them on, as
    // ZoomOut does. The menu row and the toolbar button share it, so both grey out together at the
    // end of the range.
    case R::ZoomIn: return ViewImage(S) && S.CanZoomIn;
    case R::ZoomOut: return ViewImage(S) && S.CanZoomOut;
    // Off when the zoom is already at 100, where choosing it would do nothing.
    case R::Zoom100: return ViewImage(S) && !S.ZoomIs100;

    // The same test as ViewAlways, kept under its own name so that the Tools menu can change
    // without the display menu. ToolsImage adds the image to it.
    case R::ToolsAlways: return !S.Dialog;
    case R::ToolsImage: return S.Image && !S.Dialog;
    // Used where the merged picture itself is the product, for the wallpaper submenu and the icon
    // export; with all layers hidden there would be nothing to hand over.
    case R::AnyLayerVisible: return S.Image && !S.Dialog && S.AnyLayerVisible;
    // Renaming, moving or browsing from an image needs the file it came from. The rule is on the
    // submenus and on MenuShell, and the entries inside use ToolsImage and count on it.
    case R::FileSourceTools: return S.Image && !S.Dialog && S.FileSource;
    // Depends on the scanning program alone: scanning creates an image and so needs none to be
    // open. The toolbar's BtnTwain uses the same rule.
    case R::ScanProgram: return S.ScanProgram;
    // Amounts to the same conditions as Filterable, written out separately. The layer goes to
    // another program and may come back changed, so it has to accept pixel work.
    case R::OuvrirCalque: return S.Image && !S.Dialog && S.TrueColour && LayerWork(S) && !S.Keyed;

    // Counts image windows instead of looking at S.Image: arranging concerns all the windows and
    // not the current image.
    case R::Windows: return S.ImageWindows > 0 && !S.Dialog;

    // As their menu items: a hidden or translucent background counts as alpha.
    case R::BtnRVB: return S.Image && (S.RGBA || !S.TrueColour);
    // ModeIndex without the Dialog test: an image, no RGBA and an unlocked background.
    case R::BtnIndex: return S.Image && !S.RGBA && !S.BkgLocked;
    // Goes by the current layer, unlike CouleurTrans, which looks at the background: the button
    // needs a layer that takes pixel work and that either has alpha or is the only one.
    case R::BtnTransparent: return S.Image && LayerWork(S) && (S.LayerAlpha || S.LayerCount == 1);
    // ImageAny without the Dialog test, for the two size buttons, whose menu items use ImageAny.
    case R::BkgUnlocked: return S.Image && !S.BkgLocked;
    // LayerBase without the Dialog test, matching the rule of MenuTexte otherwise. The current
    // layer is not examined because text goes into a layer of its own.
    case R::BtnText: return S.Image && S.TrueColour && !S.Keyed;
    // The buttons flip and rotate the current layer through the Calque menu's commands. True
    // colour is not asked for, and neither is a layer other than the background.
    case R::BtnSym: return S.Image && LayerWork(S);
    // Shared by the whole filter bar, so one extra condition here greys or frees all of its
    // buttons at once.
    case R::BtnFilterable: return S.Image && S.TrueColour && LayerWork(S) && !S.Keyed;
    // The same expression as Copy, and BtnPasteSel and BtnSave likewise repeat PasteSel and Save.
    // A change to one of the menu rules has to be repeated in its button rule, or the button and
    // its item will disagree.
    case R::BtnCopy: return S.Image && S.BitmapLayer && S.LayerVisible;
    case R::BtnPasteSel: return PasteInImage(S);
    case R::BtnSave: return S.Image && S.Modified;
    // Gives the number of rules and is not one itself. It has a case so that the switch names it,
    // and then leaves for the return below.
    case R::Count: break;
  }
  // Reached for Count and for a value without a case. Disabled is the cautious answer: an item
  // that stays grey is noticed, while one enabled by mistake would run a command in a state it
  // does not expect.
  return false;
}

// Gives the table as written, in which rows made by the Command helpers still have a null parent
// and perhaps a null caption. Code that wants finished rows calls MenuCatalogue; this raw form
// serves the functions that need to tell which parts come from a record.
const TMenuEntry* MenuRows(int& Count) {
  // Fields run name, parent, caption, shortcut, icon, rule, kind. An empty parent means a
  // top-level menu; a parent written out here names a row further up. Names are the keys used by
  // the command records, by ButtonCatalogue and by DesignedItemCaption, so renaming one means
  // changing it there too. Go by the caption and not the name: MenuImageSymHoriz is "Symétrie
  // verticale". Separators usually have an empty name, with a few named ones such as ImgSep.
  // Captions are read as UTF-8, with "&" before the mnemonic letter.
  static const TMenuEntry Entries[] = {
      {"MenuFichier", "", "&Fichier", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuFichierNouveau", "MenuFichier", "&Nouveau...", "Ctrl+N", "document-new", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierOuvrir", "MenuFichier", "&Ouvrir...", "Ctrl+O", "document-open", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecents", "MenuFichier", "Fichiers récents", "", "document-open-recent", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuFichierRecent1", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent2", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent3", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent4", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent5", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent6", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent7", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent8", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent9", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent10", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent11", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRecent12", "MenuFichierRecents", "", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuFichierRetablir", "MenuFichier", "Rétablir", "", "document-revert", TMenuRule::Revert, TMenuKind::mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuFichierEnregistrer", "MenuFichier", "&Enregistrer", "Ctrl+S", "document-save", TMenuRule::Save, TMenuKind::mkItem},
      {"MenuFichierEnregistrerSous", "MenuFichier", "Enregistrer &sous...", "Ctrl+Shift+S", "document-save-as", TMenuRule::Image, TMenuKind::mkItem},
      {"MenuFichierEnregistrerDans", "MenuFichier", "Enregistrer dans", "", "", TMenuRule::Image, TMenuKind::mkMenu},
      {"MenuEnregistrerDansImage", "MenuFichierEnregistrerDans", "Le dossier de l'image en cours...", "", "", TMenuRule::FileSource, TMenuKind::mkItem},
      {"MenuEnregistrerDansMasques", "MenuFichierEnregistrerDans", "Le dossier des masques...", "", "", TMenuRule::Image, TMenuKind::mkItem},
      {"MenuEnregistrerDansMotifs", "MenuFichierEnregistrerDans", "Le dossier des motifs...", "", "", TMenuRule::Image, TMenuKind::mkItem},
      {"MenuEnregistrerDansTextures", "MenuFichierEnregistrerDans", "Le dossier des textures...", "", "", TMenuRule::Image, TMenuKind::mkItem},
      {"MenuEnregistrerDansPNG", "MenuFichierEnregistrerDans", "Le dossier data des PNG...", "", "", TMenuRule::Image, TMenuKind::mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuFichierFermer", "MenuFichier", "&Fermer", "Ctrl+W", "document-close", TMenuRule::Image, TMenuKind::mkItem},
      {"MenuFichierFermerTout", "MenuFichier", "Fermer tout", "", "", TMenuRule::Image, TMenuKind::mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuFichierImprimer", "MenuFichier", "Imprimer...", "Ctrl+P", "document-print", TMenuRule::Print, TMenuKind::mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuTwain", "MenuFichier", "Importation Twain", "", "scanner", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuTwainNumeriser", "MenuTwain", "Numériser une image...", "", "", TMenuRule::ScanProgram, TMenuKind::mkItem},
      {"MenuTwainExternal", "MenuTwain", "Numériser avec...", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuPluginImport", "MenuFichier", "Importation", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuPluginExport", "MenuFichier", "Exportation", "", "", TMenuRule::Image, TMenuKind::mkMenu},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuFichierInfos", "MenuFichier", "Propriétés de l'image", "", "", TMenuRule::Image, TMenuKind::mkItem},
      {"", "MenuFichier", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuFichierQuitter", "MenuFichier", "&Quitter", "Ctrl+Q", "application-exit", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuEdition", "", "&Edition", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuEditionUndo", "MenuEdition", "Défaire", "Ctrl+Z", "edit-undo", TMenuRule::Undo, TMenuKind::mkItem},
      {"MenuEditionRedo", "MenuEdition", "Refaire", "Ctrl+Y", "edit-redo", TMenuRule::Redo, TMenuKind::mkItem},
      {"MenuEditionHistoriques", "MenuEdition", "Historiques...", "", "", TMenuRule::History, TMenuKind::mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuEditionRepeter", "MenuEdition", "Répéter", "Ctrl+Shift+F", "view-refresh", TMenuRule::Repeat, TMenuKind::mkItem},
      {"MenuAttenuer", "MenuEdition", "Atténuer", "", "", TMenuRule::Fade, TMenuKind::mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuEditionCouper", "MenuEdition", "Couper", "Ctrl+X", "edit-cut", TMenuRule::CutClear, TMenuKind::mkItem},
      {"MenuEditionCopier", "MenuEdition", "Copier", "Ctrl+C", "edit-copy", TMenuRule::Copy, TMenuKind::mkItem},
      {"MenuEditionCopierFusion", "MenuEdition", "Copier avec fusion", "Ctrl+Shift+C", "", TMenuRule::CopyMerged, TMenuKind::mkItem},
      Command("MenuEditionCollerSel", TMenuRule::PasteSel, "Ctrl+V", "edit-paste"),
      {"MenuEditionCollerImg", "MenuEdition", "Coller en tant qu'image", "Ctrl+Shift+V", "", TMenuRule::ClipImage, TMenuKind::mkItem},
      {"MenuEditionCollageSpecial", "MenuEdition", "Collage spécial", "", "", TMenuRule::PasteSel, TMenuKind::mkMenu},
      CommandBox("MenuEditionAssembler", TMenuRule::Assembler),
      {"MenuEditionCollerIn", "MenuEditionCollageSpecial", "Coller dedans", "", "", TMenuRule::CollerIn, TMenuKind::mkMenu},
      Command("MenuEditionCollerIn1", TMenuRule::CollerIn),
      Command("MenuEditionCollerIn2", TMenuRule::CollerIn),
      Command("MenuEditionCollageMasque", TMenuRule::PasteSel),
      Command("MenuEditionCollageMasque2", TMenuRule::PasteSel),
      {"MenuEditionEffacer", "MenuEdition", "&Effacer", "Del", "edit-delete", TMenuRule::CutClear, TMenuKind::mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuEditionContourRempl", "MenuEdition", "Contour et remplissage...", "", "", TMenuRule::ContourRempl, TMenuKind::mkItem},
      {"MenuEditionDetourage", "MenuEdition", "Détourage optimisé...", "", "", TMenuRule::Detourage, TMenuKind::mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuEditionMotif", "MenuEdition", "Utiliser comme motif", "", "", TMenuRule::Copy, TMenuKind::mkItem},
      {"MenuEditionRemplirMotif", "MenuEdition", "Remplir avec le motif", "", "", TMenuRule::RemplirMotif, TMenuKind::mkItem},
      {"", "MenuEdition", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuEditionPurger", "MenuEdition", "Purger", "", "", TMenuRule::Purge, TMenuKind::mkMenu},
      {"MenuPurgerHistorique", "MenuEditionPurger", "Historiques", "", "", TMenuRule::PurgeHistory, TMenuKind::mkItem},
      {"MenuPurgerClipboard", "MenuEditionPurger", "Presse-papiers", "", "", TMenuRule::ClipImage, TMenuKind::mkItem},
      {"MenuPurgerMotif", "MenuEditionPurger", "Motif", "", "", TMenuRule::Pattern, TMenuKind::mkItem},
      {"MenuImage", "", "&Image", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuDupliquer", "MenuImage", "Dupliquer", "", "", TMenuRule::Duplicate, TMenuKind::mkItem},
      {"MenuImageMode", "MenuImage", "Mode", "", "", TMenuRule::ImageAny, TMenuKind::mkMenu},
      CommandBox("MenuModeIndex", TMenuRule::ModeIndex),
      Command("MenuModeRGB", TMenuRule::ModeRGB),
      Command("MenuModeRGBA", TMenuRule::ModeRGBA),
      {"", "MenuImage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuImageTransform", "MenuImage", "Transformation", "", "", TMenuRule::ImageBase, TMenuKind::mkMenu},
      {"MenuImageSymHoriz", "MenuImageTransform", "Symétrie verticale", "", "object-flip-vertical", TMenuRule::ImageBase, TMenuKind::mkMenu},
      Command("MenuImageSymHoriz1", TMenuRule::BkgVisible),
      Command("MenuImageSymHoriz2", TMenuRule::MultiLayer),
      {"MenuImageSymVerti", "MenuImageTransform", "Symétrie horizontale", "", "object-flip-horizontal", TMenuRule::ImageBase, TMenuKind::mkMenu},
      Command("MenuImageSymVerti1", TMenuRule::BkgVisible),
      Command("MenuImageSymVerti2", TMenuRule::MultiLayer),
      {"MenuImageRot90", "MenuImageTransform", "Rotation 90° horaire", "", "object-rotate-right", TMenuRule::ImageBase, TMenuKind::mkMenu},
      Command("MenuImageRot90_1", TMenuRule::BkgVisible),
      Command("MenuImageRot90_2", TMenuRule::MultiLayer),
      {"MenuImageRot270", "MenuImageTransform", "Rotation 90° antihoraire", "", "object-rotate-left", TMenuRule::ImageBase, TMenuKind::mkMenu},
      Command("MenuImageRot270_1", TMenuRule::BkgVisible),
      Command("MenuImageRot270_2", TMenuRule::MultiLayer),
      {"MenuImageRot180", "MenuImageTransform", "Rotation 180°", "", "", TMenuRule::ImageBase, TMenuKind::mkMenu},
      Command("MenuImageRot180_1", TMenuRule::BkgVisible),
      Command("MenuImageRot180_2", TMenuRule::MultiLayer),
      {"", "MenuImageTransform", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandCaptioned("MenuImageRotLibre", "Rotation paramétrée...", TMenuRule::ImageBase),
      CommandBox("MenuImageIncliner", TMenuRule::ImageBase),
      CommandBox("MenuImageTrapeze", TMenuRule::ImageBase),
      CommandBox("MenuImageSpirale", TMenuRule::ImageBase),
      Command("MenuImageCourbe", TMenuRule::ImageBase),
      CommandBox("MenuImageDecaler", TMenuRule::ImageBase),
      {"", "MenuImage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandBox("MenuImageRedim", TMenuRule::ImageAny, "Ctrl+H"),
      CommandBox("MenuImageZone", TMenuRule::ImageAny, "Shift+H"),
      CommandBox("MenuImageAdapter", TMenuRule::ImageAny),
      {"", "MenuImage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuImageRecadrer", "MenuImage", "Recadrer", "", "", TMenuRule::Recadrer, TMenuKind::mkItem},
      Command("MenuImageRecadrerAuto", TMenuRule::BkgVisible),
      {"", "MenuImage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandBox("MenuImageEncadrerExt", TMenuRule::EncadrerExt),
      CommandBox("MenuImageOmbrageExt", TMenuRule::TrueColourNoBkgTransp),
      {"", "MenuImage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandBox("MenuImageCouleurTrans", TMenuRule::CouleurTrans),
      {"MenuImageTransAuto", "MenuImage", "Transparence automatique", "", "", TMenuRule::TransAuto, TMenuKind::mkMenu},
      Command("MenuImageTransAutoExt", TMenuRule::TransAuto),
      Command("MenuImageTransAutoIn", TMenuRule::TransAuto),
      {"MenuImageMaskTransp", "MenuImage", "Masque de transparence...", "", "", TMenuRule::MaskTransp, TMenuKind::mkItem},
      {"", "MenuImage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandBox("MenuImagePerspective", TMenuRule::TrueColourNoBkgTransp),
      CommandBox("MenuImageHorizon", TMenuRule::TrueColourNoBkgTransp),
      Command("MenuImageFisheye", TMenuRule::TrueColourNoBkgTransp),
      CommandBox("MenuImageCopyright", TMenuRule::TrueColourNoBkgTransp),
      {"", "MenuImage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuPluginImage", "MenuImage", "Module externe", "", "", TMenuRule::PluginImage, TMenuKind::mkMenu},
      {"MenuCalque", "", "&Calque", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuCalqueNouveau", "MenuCalque", "Nouveau calque", "", "", TMenuRule::LayerBase, TMenuKind::mkMenu},
      {"MenuCalqueVierge", "MenuCalqueNouveau", "Vierge...", "", "", TMenuRule::LayerBase, TMenuKind::mkItem},
      {"MenuCalqueCouleur", "MenuCalqueNouveau", "Couleur...", "", "", TMenuRule::LayerBase, TMenuKind::mkItem},
      {"MenuCalqueReglage", "MenuCalqueNouveau", "Réglage...", "", "", TMenuRule::LayerBase, TMenuKind::mkItem},
      CommandBox("MenuCalqueOuvrir", TMenuRule::LayerBase),
      {"MenuTexte", "MenuCalque", "Texte...", "Ctrl+T", "insert-text", TMenuRule::LayerBase, TMenuKind::mkItem},
      Command("MenuCalqueDupliquer", TMenuRule::LayerBase),
      Command("MenuCalqueSupprimer", TMenuRule::LayerDelete, "Ctrl+Del"),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandBox("MenuCalqueRenommer", TMenuRule::LayerRename),
      {"MenuCalqueOptions", "MenuCalque", "Options...", "", "", TMenuRule::LayerOptions, TMenuKind::mkItem},
      {"MenuCalqueParams", "MenuCalque", "Paramétrage manuel...", "Ctrl+Shift+G", "", TMenuRule::LayerScale, TMenuKind::mkItem},
      Command("MenuCalqueTxtToCalque", TMenuRule::LayerText),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuCalqueTransformEchelle", "MenuCalque", "Redimensionner le calque", "", "", TMenuRule::LayerScale, TMenuKind::mkItem},
      {"MenuCalqueTransform", "MenuCalque", "Transformation", "", "", TMenuRule::LayerTransform, TMenuKind::mkMenu},
      Command("MenuCalqueSymHoriz", TMenuRule::LayerBase),
      Command("MenuCalqueSymVert", TMenuRule::LayerBase),
      Command("MenuCalque90h", TMenuRule::LayerBase),
      Command("MenuCalque90a", TMenuRule::LayerBase),
      Command("MenuCalque180", TMenuRule::LayerBase),
      {"", "MenuCalqueTransform", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuCalqueTransformDistort", "MenuCalqueTransform", "Distorsion", "", "", TMenuRule::LayerBase, TMenuKind::mkItem},
      {"MenuCalqueTransformParams", "MenuCalqueTransform", "Transformation paramétrée...", "", "", TMenuRule::LayerBase, TMenuKind::mkItem},
      CommandBox("MenuCalqueTransformTrapeze", TMenuRule::LayerBase),
      CommandBox("MenuCalqueTransformSpirale", TMenuRule::LayerBase),
      Command("MenuCalqueTransformCourbe", TMenuRule::LayerBase),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuCalqueTransp", "MenuCalque", "Transparence", "", "", TMenuRule::LayerAlphaEdit, TMenuKind::mkMenu},
      CommandMenu("MenuCalqueDegrade", TMenuRule::LayerBase),
      {"MenuCalqueDegrade1", "MenuCalqueDegrade", "Direction...", "", "", TMenuRule::LayerBase, TMenuKind::mkItem},
      Command("MenuCalqueDegradeRadial1", TMenuRule::LayerBase),
      Command("MenuCalqueDegradeRadial2", TMenuRule::LayerBase),
      CommandBox("MenuCalqueCouleurTrans", TMenuRule::LayerBase),
      CommandBox("MenuCalqueOpacite", TMenuRule::LayerBase),
      Command("MenuCalqueDelTrans", TMenuRule::LayerBase),
      Command("MenuCalqueCropTrans", TMenuRule::LayerBase),
      {"MenuCalqueEffetBord", "MenuCalque", "Effet de bord", "", "", TMenuRule::LayerAlphaEdit, TMenuKind::mkMenu},
      Command("MenuCalqueBordLisser", TMenuRule::LayerBase),
      Command("MenuCalqueBordOptimise", TMenuRule::LayerBase),
      Command("MenuCalqueBordFlou", TMenuRule::LayerBase),
      Command("MenuCalqueBordDechire", TMenuRule::LayerBase),
      CommandBox("MenuCalqueBordProgressif", TMenuRule::LayerBase),
      CommandBox("MenuCalqueBordDispersion", TMenuRule::LayerBase),
      {"MenuCalqueEditAlpha", "MenuCalque", "Editer la couche Alpha", "", "", TMenuRule::LayerBase, TMenuKind::mkItem},
      Command("MenuEditionCollageAlpha", TMenuRule::CollageAlpha),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuCalqueCentre", "MenuCalque", "Centrer le calque", "", "", TMenuRule::LayerCentre, TMenuKind::mkMenu},
      Command("MenuCalqueCentre1", TMenuRule::LayerBase),
      Command("MenuCalqueCentre2", TMenuRule::LayerBase),
      Command("MenuCalqueCentre3", TMenuRule::LayerBase),
      Command("MenuCalqueRecadrer", TMenuRule::LayerCrop),
      {"MenuCalqueOrdre", "MenuCalque", "Ordre", "", "", TMenuRule::LayerOrder, TMenuKind::mkMenu},
      Command("MenuCalqueOrdre1", TMenuRule::OrderUp),
      Command("MenuCalqueOrdre2", TMenuRule::OrderUp),
      Command("MenuCalqueOrdre3", TMenuRule::OrderDown),
      Command("MenuCalqueOrdre4", TMenuRule::OrderDown),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      Command("MenuCalqueFusionOmbre", TMenuRule::LayerShadow),
      Command("MenuCalqueFusionPrev", TMenuRule::LayerMergePrev, "Ctrl+Return"),
      Command("MenuCalqueFusionAll", TMenuRule::MultiLayers, "Shift+Return"),
      CommandCaptioned("MenuCalqueFusionAllVisible", "Fusionner tous les calques visibles", TMenuRule::MixedLayers),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      Command("MenuCalqueMasquerTout", TMenuRule::MultiLayers),
      Command("MenuCalqueAfficherTout", TMenuRule::MultiLayers),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuCalqueFond", "MenuCalque", "Insérer un nouveau fond", "", "", TMenuRule::LayerBase, TMenuKind::mkMenu},
      CommandCaptioned("MenuCalqueFond1", "Vierge...", TMenuRule::LayerBase),
      CommandCaptioned("MenuCalqueFond2", "Transparence automatique", TMenuRule::LayerBase),
      {"", "MenuCalque", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuCalqueExporter", "MenuCalque", "Exporter le calque...", "", "", TMenuRule::LayerExport, TMenuKind::mkItem},
      {"MenuSelection", "", "&Sélection", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuSelSelection", "MenuSelection", "Afficher la sélection", "Ctrl+D", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelTout", "MenuSelection", "Tout sélectionner", "Ctrl+A", "edit-select-all", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelCalque", "MenuSelection", "Sélectionner le calque", "Ctrl+Shift+A", "", TMenuRule::SelLayer, TMenuKind::mkItem},
      {"MenuSelInverser", "MenuSelection", "Inverser", "Ctrl+I", "", TMenuRule::SelShown, TMenuKind::mkItem},
      {"", "MenuSelection", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuSelParams", "MenuSelection", "Paramétrage manuel...", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelDilater", "MenuSelection", "Dilater...", "", "", TMenuRule::SelShown, TMenuKind::mkItem},
      {"MenuSelContracter", "MenuSelection", "Contracter...", "", "", TMenuRule::SelShown, TMenuKind::mkItem},
      {"MenuSelFrange", "MenuSelection", "Frange...", "", "", TMenuRule::SelShown, TMenuKind::mkItem},
      {"MenuSelAdapter", "MenuSelection", "Adapter le rapport", "", "", TMenuRule::SelAdapter, TMenuKind::mkMenu},
      {"MenuSelAdapter0", "MenuSelAdapter", "1:1", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelAdapter1", "MenuSelAdapter", "4:3", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelAdapter2", "MenuSelAdapter", "3:4", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelAdapter3", "MenuSelAdapter", "16:9", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelAdapter4", "MenuSelAdapter", "9:16", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelAdapterEcran", "MenuSelAdapter", "Ecran", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelCentre", "MenuSelection", "Centrer la sélection", "", "", TMenuRule::SelShown, TMenuKind::mkMenu},
      {"MenuSelCentre1", "MenuSelCentre", "Dans l'image", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelCentre2", "MenuSelCentre", "Horizontalement", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelCentre3", "MenuSelCentre", "Verticalement", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelTransform", "MenuSelection", "Transformation", "", "", TMenuRule::SelShown, TMenuKind::mkMenu},
      {"MenuTransformSymHoriz", "MenuSelTransform", "Symétrie verticale", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuTransformSymVerti", "MenuSelTransform", "Symétrie horizontale", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuTransform90h", "MenuSelTransform", "Rotation 90° horaire", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuTransform90a", "MenuSelTransform", "Rotation 90° antihoraire", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuTransform180", "MenuSelTransform", "Rotation 180°", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelForme", "MenuSelection", "Changer la forme", "", "", TMenuRule::SelBase, TMenuKind::mkMenu},
      {"MenuSelRect", "MenuSelForme", "Rectangle", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelEllipse", "MenuSelForme", "Ellipse", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelRoundRect", "MenuSelForme", "Coins arrondis", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelLosange", "MenuSelForme", "Losange", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelTriangle1", "MenuSelForme", "Triangle base en bas", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelTriangle2", "MenuSelForme", "Triangle base en haut", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelTriangle3", "MenuSelForme", "Triangle base à gauche", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelTriangle4", "MenuSelForme", "Triangle base à droite", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelPolygone", "MenuSelForme", "Polygone", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"", "MenuSelection", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuSelLissage", "MenuSelection", "Lissage", "", "", TMenuRule::TrueColourSel, TMenuKind::mkMenu},
      {"MenuSelAucunLissage", "MenuSelLissage", "Aucun", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelLisser", "MenuSelLissage", "Lisser", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelContourProgressif", "MenuSelLissage", "Contour progressif", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelOptions", "MenuSelection", "Options", "", "", TMenuRule::SelBase, TMenuKind::mkMenu},
      {"MenuSelMode", "MenuSelOptions", "Mode", "", "", TMenuRule::SelBase, TMenuKind::mkMenu},
      {"MenuSelMode1", "MenuSelMode", "Normal", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelMode2", "MenuSelMode", "Dilater", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelRoundRectDivisor", "MenuSelOptions", "Coins arrondis", "", "", TMenuRule::SelBase, TMenuKind::mkMenu},
      {"MenuSelRoundRectDivisor1", "MenuSelRoundRectDivisor", "Faible", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelRoundRectDivisor2", "MenuSelRoundRectDivisor", "Moyen", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelRoundRectDivisor3", "MenuSelRoundRectDivisor", "Elevé", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuSelRatio", "MenuSelOptions", "Conserver les proportions", "", "", TMenuRule::SelBase, TMenuKind::mkCheck},
      {"MenuSelReperes", "MenuSelOptions", "Cadre de délimitation", "", "", TMenuRule::SelBounds, TMenuKind::mkCheck},
      {"MenuSelAnimer", "MenuSelOptions", "Animer la sélection", "", "", TMenuRule::SelBase, TMenuKind::mkCheck},
      {"", "MenuSelection", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuSelCopier", "MenuSelection", "Copier la forme", "", "", TMenuRule::SelShown, TMenuKind::mkItem},
      {"MenuSelColler", "MenuSelection", "Coller la forme", "", "", TMenuRule::SelPaste, TMenuKind::mkItem},
      {"MenuSelEnregistrer", "MenuSelection", "Enregistrer la forme...", "", "", TMenuRule::SelShown, TMenuKind::mkItem},
      {"MenuSelCharger", "MenuSelection", "Charger une forme...", "", "", TMenuRule::SelBase, TMenuKind::mkItem},
      {"MenuReglage", "", "&Réglage", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      Command("MenuReglageNivAuto", TMenuRule::Filterable),
      Command("MenuReglageCtrAuto", TMenuRule::Filterable),
      Command("MenuReglageEgalisation", TMenuRule::Filterable),
      {"", "MenuReglage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      Command("MenuReglageLum", TMenuRule::Filterable),
      Command("MenuReglageCtr", TMenuRule::Filterable),
      CommandBox("MenuReglageTS", TMenuRule::Filterable),
      CommandBox("MenuReglageRGB", TMenuRule::Filterable),
      CommandBox("MenuReglageGamma", TMenuRule::Filterable),
      CommandBox("MenuReglagePerso", TMenuRule::Filterable),
      CommandBox("MenuReglageTons", TMenuRule::Filterable),
      Command("MenuReglageTonsSombres", TMenuRule::Filterable),
      Command("MenuReglageTonsClairs", TMenuRule::Filterable),
      {"", "MenuReglage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandBox("MenuReglageNiveaux", TMenuRule::Filterable),
      CommandBox("MenuReglageCourbes", TMenuRule::Filterable),
      CommandBox("MenuReglageHistog", TMenuRule::Filterable),
      CommandBox("MenuReglageBlancs", TMenuRule::Filterable),
      {"", "MenuReglage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      CommandBox("MenuReglageInversionRVB", TMenuRule::Filterable),
      CommandBox("MenuReglageRemplacer", TMenuRule::Filterable),
      CommandBox("MenuReglageRemplacer2", TMenuRule::Filterable),
      CommandBox("MenuReglageBichromie", TMenuRule::Filterable),
      CommandBox("MenuReglageGris", TMenuRule::Filterable),
      CommandBox("MenuReglagePosteriser", TMenuRule::Filterable),
      Command("MenuReglageTramage", TMenuRule::Filterable),
      Command("MenuReglageNegatif", TMenuRule::Filterable),
      {"MenuFiltre", "", "F&iltre", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuAttenuation", "MenuFiltre", "Atténuation", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreAdoucir", TMenuRule::Filterable),
      Command("MenuFiltreFlou", TMenuRule::Filterable),
      CommandBox("MenuFiltreFlouPlus", TMenuRule::Filterable),
      Command("MenuFiltreLisser", TMenuRule::Filterable),
      {"MenuBruit", "MenuFiltre", "Bruit", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      CommandBox("MenuFiltreBruit", TMenuRule::Filterable),
      CommandBox("MenuFiltreAntipoussiere", TMenuRule::Filterable),
      Command("MenuFiltreFlouInt", TMenuRule::Filterable),
      {"MenuRenforcement", "MenuFiltre", "Netteté", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreContoursNet", TMenuRule::Filterable),
      Command("MenuFiltreDurcir", TMenuRule::Filterable),
      CommandBox("MenuFiltreDurcirPlus", TMenuRule::Filterable),
      CommandBox("MenuFiltreRenforcement", TMenuRule::Filterable),
      CommandBox("MenuFiltreMicroCtr", TMenuRule::Filterable),
      CommandBox("MenuFiltrePassHaut", TMenuRule::Filterable),
      {"MenuRelief", "MenuFiltre", "Relief", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreRelief1", TMenuRule::Filterable),
      Command("MenuFiltreRelief2", TMenuRule::Filterable),
      CommandBox("MenuFiltreRelief3", TMenuRule::Filterable),
      CommandBox("MenuFiltreEstampage", TMenuRule::Filterable),
      {"MenuFiltreVieillir", "MenuFiltre", "Vieillir", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreVieillir1", TMenuRule::Filterable),
      Command("MenuFiltreVieillir2", TMenuRule::Filterable),
      Command("MenuFiltreVieillir3", TMenuRule::Filterable),
      {"MenuAplatir", "MenuFiltre", "Aplatir", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltrePapier", TMenuRule::Filterable),
      Command("MenuFiltrePhotocopie", TMenuRule::Filterable),
      Command("MenuFiltrePlatre", TMenuRule::Filterable),
      {"MenuTrace", "MenuFiltre", "Contours", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreContoursCouleurs", TMenuRule::Filterable),
      Command("MenuFiltreContours", TMenuRule::Filterable),
      Command("MenuFiltreCraie", TMenuRule::Filterable),
      CommandBox("MenuFiltreCrayonNoir", TMenuRule::Filterable),
      {"MenuTexture", "MenuFiltre", "Texture", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuTextureCraquelure", TMenuRule::Filterable),
      Command("MenuTextureMaillageFin", TMenuRule::Filterable),
      Command("MenuTextureMailleLarge", TMenuRule::Filterable),
      Command("MenuTexturePapier", TMenuRule::Filterable),
      Command("MenuTextureToile", TMenuRule::Filterable),
      Command("MenuTextureGres", TMenuRule::Filterable),
      Command("MenuTextureGrille", TMenuRule::Filterable),
      Command("MenuTextureZigzag", TMenuRule::Filterable),
      Command("MenuTexture12", TMenuRule::Filterable),
      Command("MenuTextureZebre", TMenuRule::Filterable),
      {"", "MenuTexture", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      Command("MenuTextureAutre", TMenuRule::Filterable),
      {"MenuEncadrement", "MenuFiltre", "Encadrement", "", "", TMenuRule::Frame, TMenuKind::mkMenu},
      Command("MenuEncadrementEncadrer", TMenuRule::Filterable),
      Command("MenuEncadrementDiapositive", TMenuRule::Filterable),
      Command("MenuEncadrementBouton3D", TMenuRule::Filterable),
      Command("MenuEncadrementRelief", TMenuRule::Filterable),
      {"MenuOptique", "MenuFiltre", "Effet optique", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      CommandBox("MenuFiltreFlouGauss", TMenuRule::Filterable),
      {"MenuFiltreBrume", "MenuOptique", "Brume", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreBrume1", TMenuRule::Filterable),
      Command("MenuFiltreBrume2", TMenuRule::Filterable),
      CommandBox("MenuFiltreMouvement", TMenuRule::Filterable),
      CommandBox("MenuFiltreFlouRadial", TMenuRule::Filterable),
      CommandBox("MenuFiltreFlouCirculaire", TMenuRule::Filterable),
      Command("MenuFiltreFlouArt", TMenuRule::Filterable),
      Command("MenuFiltreFragmenter", TMenuRule::Filterable),
      {"MenuDessin", "MenuFiltre", "Artistique", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      CommandBox("MenuFiltreArographe", TMenuRule::Filterable),
      CommandBox("MenuFiltreAquarelle", TMenuRule::Filterable),
      CommandBox("MenuFiltreBD", TMenuRule::Filterable),
      Command("MenuFiltreContoursEncres", TMenuRule::Filterable),
      CommandBox("MenuFiltreSpatule", TMenuRule::Filterable),
      CommandBox("MenuFiltreCrayons", TMenuRule::Filterable),
      CommandBox("MenuFiltreCristalliser", TMenuRule::Filterable),
      CommandBox("MenuFiltreEncre", TMenuRule::Filterable),
      CommandBox("MenuFiltreEtaler", TMenuRule::Filterable),
      CommandBox("MenuFiltreFusain", TMenuRule::Filterable),
      CommandBox("MenuFiltrePastel", TMenuRule::Filterable),
      CommandBox("MenuFiltreHuile", TMenuRule::Filterable),
      CommandBox("MenuFiltrePointillisme", TMenuRule::Filterable),
      {"MenuCouleur", "MenuFiltre", "Couleur", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreSaturer", TMenuRule::Filterable),
      Command("MenuFiltreDesaturer", TMenuRule::Filterable),
      CommandBox("MenuFiltreDesaturation", TMenuRule::Filterable),
      Command("MenuFiltreTeinteSepia", TMenuRule::Filterable),
      {"MenuColoriser", "MenuCouleur", "Coloriser", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreTeinteBleu", TMenuRule::Filterable),
      Command("MenuFiltreTeinteVert", TMenuRule::Filterable),
      Command("MenuFiltreTeinteRouge", TMenuRule::Filterable),
      Command("MenuFiltreTeinteViolet", TMenuRule::Filterable),
      Command("MenuFiltreTeinteJaune", TMenuRule::Filterable),
      CommandBox("MenuFiltreFiltre", TMenuRule::Filterable),
      CommandBox("MenuFiltreDegrade", TMenuRule::Filterable),
      CommandBox("MenuFiltreVariante", TMenuRule::Filterable),
      Command("MenuFiltreNuit", TMenuRule::Filterable),
      Command("MenuFiltreSoleil", TMenuRule::Filterable),
      {"MenuDeformation", "MenuFiltre", "Déformation", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuFiltreOnde", TMenuRule::Filterable),
      Command("MenuFiltreVerre", TMenuRule::Filterable),
      CommandBox("MenuFiltreSphere", TMenuRule::Filterable),
      CommandBox("MenuFiltreSpirale", TMenuRule::Filterable),
      Command("MenuFiltreReflet", TMenuRule::Filterable),
      CommandBox("MenuFiltreTrapeze", TMenuRule::Filterable),
      Command("MenuFiltreCourbe", TMenuRule::Filterable),
      Command("MenuFiltreEllipse", TMenuRule::Filterable),
      {"MenuEsthetique", "MenuFiltre", "Esthétique", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      CommandBox("MenuFiltreCarreaux", TMenuRule::Filterable),
      CommandBox("MenuFiltrePuzzle", TMenuRule::Filterable),
      CommandBox("MenuFiltreMosaique", TMenuRule::Filterable),
      CommandBox("MenuFiltreCroix", TMenuRule::Filterable),
      Command("MenuFiltreDiffusion", TMenuRule::Filterable),
      {"MenuFiltreLignes", "MenuEsthetique", "Lignes de balayage", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      Command("MenuLignes1", TMenuRule::Filterable),
      Command("MenuLignes2", TMenuRule::Filterable),
      {"MenuAutre", "MenuFiltre", "Autre", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      CommandBox("MenuFiltrePerso", TMenuRule::Filterable),
      CommandBox("MenuFiltreMinimum", TMenuRule::Filterable),
      CommandBox("MenuFiltreMaximum", TMenuRule::Filterable),
      CommandBox("MenuFiltreQuadrillage", TMenuRule::Filterable),
      Command("MenuFiltreMasqueRadial", TMenuRule::Filterable),
      {"", "MenuFiltre", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      Command("MenuFiltreProgressif", TMenuRule::NoInvertedSel),
      Command("MenuFiltreCtr3D", TMenuRule::NoInvertedSel),
      Command("MenuFiltreOmbre", TMenuRule::SelNotInverted),
      {"", "MenuFiltre", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      Command("MenuVeilcraft", TMenuRule::Veilcraft),
      Command("MenuClearsheet", TMenuRule::Filterable),
      {"MenuSepPluginFiltre", "MenuFiltre", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuTandem", "MenuFiltre", "Tandem...", "", "", TMenuRule::Filterable, TMenuKind::mkItem},
      {"", "MenuFiltre", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuFiltre8bf", "MenuFiltre", "8BF", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      {"MenuPluginFiltre", "MenuFiltre", "Module externe", "", "", TMenuRule::Filterable, TMenuKind::mkMenu},
      {"MenuAffichage", "", "&Affichage", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuAffichageBarreFiltres", "MenuAffichage", "Barre des filtres", "", "", TMenuRule::ViewAlways, TMenuKind::mkCheck},
      {"MenuAffichageBarrePlugins", "MenuAffichage", "Barre des modules", "", "", TMenuRule::Plugins, TMenuKind::mkCheck},
      {"MenuAffichageOutils", "MenuAffichage", "Palette d'outils", "Ctrl+L", "", TMenuRule::ViewAlways, TMenuKind::mkCheck},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuAffichageMaximiser", "MenuAffichage", "Maximiser les images à l'ouverture", "", "", TMenuRule::ViewAlways, TMenuKind::mkCheck},
      {"MenuCadreOmbre", "MenuAffichage", "Limites et ombrage des images", "", "", TMenuRule::ViewImage, TMenuKind::mkCheck},
      {"MenuAfficherLisser", "MenuAffichage", "Lisser", "", "", TMenuRule::Lisser, TMenuKind::mkCheck},
      {"MenuAffichageMiniature", "MenuAffichage", "Miniature des calques", "", "", TMenuRule::ViewAlways, TMenuKind::mkMenu},
      {"MenuAffichageMiniature1", "MenuAffichageMiniature", "Masquer", "", "", TMenuRule::ViewAlways, TMenuKind::mkRadio},
      {"MenuAffichageMiniature2", "MenuAffichageMiniature", "Taille standard", "", "", TMenuRule::ViewAlways, TMenuKind::mkRadio},
      {"MenuAffichageMiniature3", "MenuAffichageMiniature", "Taille large", "", "", TMenuRule::ViewAlways, TMenuKind::mkRadio},
      {"MenuAffichageMiniature4", "MenuAffichageMiniature", "Texte", "", "", TMenuRule::ViewAlways, TMenuKind::mkRadio},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuAfficherGrille", "MenuAffichage", "Grille de repérage", "", "", TMenuRule::ViewImage, TMenuKind::mkCheck},
      {"MenuAfficherMagnGrille", "MenuAffichage", "Magnétisme de la grille", "", "", TMenuRule::ViewImage, TMenuKind::mkCheck},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuZoomAvant", "MenuAffichage", "Zoom avant", "", "zoom-in", TMenuRule::ZoomIn, TMenuKind::mkItem},
      {"MenuZoomArriere", "MenuAffichage", "Zoom arrière", "", "zoom-out", TMenuRule::ZoomOut, TMenuKind::mkItem},
      {"MenuZoom100", "MenuAffichage", "Taille réelle", "", "zoom-original", TMenuRule::Zoom100, TMenuKind::mkItem},
      {"MenuZoomAuto", "MenuAffichage", "Zoom automatique", "", "zoom-fit-best", TMenuRule::ViewImage, TMenuKind::mkItem},
      {"", "MenuAffichage", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuZoomPe", "MenuAffichage", "Plein écran / Diaporama", "Ctrl+F", "view-fullscreen", TMenuRule::ViewImage, TMenuKind::mkItem},
      {"MenuOutils", "", "&Outils", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuExplore", "MenuOutils", "Explorateur d'images", "F5", "folder-pictures", TMenuRule::ToolsAlways, TMenuKind::mkCheck},
      {"MenuAutomatisation", "MenuOutils", "Automatisation...", "", "", TMenuRule::ToolsAlways, TMenuKind::mkItem},
      {"MenuGifAnim", "MenuOutils", "Gif animé...", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuPapierPeint", "MenuOutils", "Définir comme papier peint", "", "", TMenuRule::AnyLayerVisible, TMenuKind::mkMenu},
      {"MenuPapierPeintCentrer", "MenuPapierPeint", "Centrer", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuPapierPeintMosaique", "MenuPapierPeint", "Mosaïque", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuPapierPeintAjuster", "MenuPapierPeint", "Ajuster à l'écran", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuExportIcone", "MenuOutils", "Exportation en icône...", "", "", TMenuRule::AnyLayerVisible, TMenuKind::mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuGestionImage", "MenuOutils", "Gestion de l'image", "", "", TMenuRule::FileSourceTools, TMenuKind::mkMenu},
      {"MenuRenommerImage", "MenuGestionImage", "Renommer l'image...", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuDeplacerImage", "MenuGestionImage", "Déplacer l'image vers...", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuCopierImage", "MenuGestionImage", "Copier l'image vers...", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuSupprimerImage", "MenuGestionImage", "Supprimer l'image", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuNaviguer", "MenuOutils", "Naviguer dans le dossier", "", "", TMenuRule::FileSourceTools, TMenuKind::mkMenu},
      {"MenuNaviguerPremier", "MenuNaviguer", "Première image", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuNaviguerPrecedent", "MenuNaviguer", "Image précédente", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuNaviguerSuivant", "MenuNaviguer", "Image suivante", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuNaviguerDernier", "MenuNaviguer", "Dernière image", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuShell", "MenuOutils", "Ouvrir avec le programme associé", "", "", TMenuRule::FileSourceTools, TMenuKind::mkItem},
      {"MenuOuvrirCalque", "MenuOutils", "Ouvrir le calque dans un autre programme", "", "", TMenuRule::OuvrirCalque, TMenuKind::mkMenu},
      {"MenuOuvrirCalqueAvec1", "MenuOuvrirCalque", "Ouvrir le calque", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuOuvrirCalqueAvec2", "MenuOuvrirCalque", "Ouvrir le calque avec...", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuOutilsPath", "MenuOutils", "Tracé vectoriel", "", "", TMenuRule::ToolsImage, TMenuKind::mkMenu},
      {"MenuOutilsPathNew", "MenuOutilsPath", "Nouveau", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuOutilsPathOpen", "MenuOutilsPath", "Ouvrir...", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuOutilsPathRevert", "MenuOutilsPath", "Rétablir", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"MenuOutilsPathConvertSel", "MenuOutilsPath", "Convertir la sélection", "", "", TMenuRule::ToolsImage, TMenuKind::mkItem},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuPluginOutil", "MenuOutils", "Module externe", "", "", TMenuRule::ToolsAlways, TMenuKind::mkMenu},
      {"", "MenuOutils", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuParams", "MenuOutils", "Préférences...", "", "preferences-system", TMenuRule::ToolsAlways, TMenuKind::mkItem},
      {"MenuSepExtensionShell", "MenuOutils", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuExtensionShell", "MenuOutils", "Extension shell", "", "", TMenuRule::ToolsAlways, TMenuKind::mkCheck},
      {"MenuFenetre", "", "Fe&nêtre", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuFenetreCascade", "MenuFenetre", "Réorganiser tout", "", "", TMenuRule::Windows, TMenuKind::mkItem},
      {"MenuFenetreMosaiqueH", "MenuFenetre", "Mosaïque horizontale", "", "", TMenuRule::Windows, TMenuKind::mkItem},
      {"MenuFenetreMosaiqueV", "MenuFenetre", "Mosaïque verticale", "", "", TMenuRule::Windows, TMenuKind::mkItem},
      {"MenuFenetreReduire", "MenuFenetre", "Réduire tout", "", "", TMenuRule::Windows, TMenuKind::mkItem},
      {"MenuFenetreRestaure", "MenuFenetre", "Restaurer tout", "", "", TMenuRule::Windows, TMenuKind::mkItem},
      {"ImgSep", "MenuFenetre", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuAide", "", "&?", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuAideInfos", "MenuAide", "Informations", "F1", "help-contents", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuAideWeb", "MenuAide", "Site web officiel", "", "internet-web-browser", TMenuRule::Always, TMenuKind::mkItem},
      {"MenuAideForum", "MenuAide", "Forum", "", "", TMenuRule::Always, TMenuKind::mkItem},
      {"", "MenuAide", "", "", "", TMenuRule::Always, TMenuKind::mkSeparator},
      {"MenuPluginAPropos", "MenuAide", "A propos du module", "", "", TMenuRule::Always, TMenuKind::mkMenu},
      {"MenuAproposGlimmerwork", "MenuAide", "A propos de Glimmerwork", "", "help-about", TMenuRule::Always, TMenuKind::mkItem},
  };
  // Taken from the array itself, so adding or removing a row needs no count to be updated.
  Count = int(std::size(Entries));
  // The array is static, so the pointer stays good for the rest of the program and the caller must
  // not free it.
  return Entries;
}

namespace {

// The built-in record of Item (one registered at run time never stands for a row).
const TCommandRecord* BuiltinRecord(const char* Item) {
  // Compares the text of the names, case included, and stops at the first match. Each call walks
  // the list from the start, so completing the table costs rows times records; the callers keep
  // their results in statics and pay that once.
  for (const TCommandRecord* R : RegisteredCommands())
    if (qstrcmp(R->Item, Item) == 0) return R;
  // Null means that no record bears this name. Both callers check for it before reading the
  // record, and new ones must do so too.
  return nullptr;
}

}  // namespace

// Builds the caption an item shows from its record's caption. Going through this one function, in
// MenuCatalogue and elsewhere, keeps the dots the same wherever a record's caption appears on an
// item.
QString RecordItemCaption(const TCommandRecord& Record, bool Dialog) {
  QString Caption = Record.Caption;
  // Dots are added only if they are not there yet, so a record whose caption already ends in "..."
  // does not get six. "Rotation" with Dialog true gives "Rotation...", and with Dialog false stays
  // "Rotation". The test is for three full stops; the single ellipsis character would not be
  // recognised.
  if (Dialog && !Caption.endsWith(QStringLiteral("..."))) Caption += QStringLiteral("...");
  return Caption;
}

// Lists, in table order, the rows whose caption comes from a command record, each with that
// record. It reads the raw rows, because in MenuCatalogue's result the null parents and captions
// that identify them have been filled in.
const std::vector<TRecordItem>& RecordCaptionedItems() {
  // Built on the first call and kept; C++ makes this initialisation safe against simultaneous
  // first calls. The built-in records must be registered before then, since the list is not
  // rebuilt for later ones.
  static const std::vector<TRecordItem> Items = [] {
    std::vector<TRecordItem> L;
    int N = 0;
    const TMenuEntry* Rows = MenuRows(N);
    for (int i = 0; i < N; ++i) {
      // Two kinds of row drop out: those with a written parent, which do not depend on a record,
      // and those with their own caption. MenuEditionUndo goes for the first reason and
      // MenuImageRotLibre for the second. MenuEditionCollerSel, with a null caption, and
      // MenuModeIndex, with the OpensWindow marker, both pass.
      if (Rows[i].Parent || (Rows[i].Caption && Rows[i].Caption != OpensWindow)) continue;
      // A row whose record is not found is left out, so readers of the list can use the record
      // without checking it for null. The pointer refers to the registry's own record, which
      // therefore has to stay where it is.
      if (const TCommandRecord* R = BuiltinRecord(Rows[i].Name)) L.push_back({Rows[i].Name, R});
    }
    return L;
  }();
  return Items;
}

// Gives the finished table: the rows of MenuRows in the same order and number, with parents and
// captions from the records put in. The result is built once and shared, so DesignedItemCaption
// and other callers can ask for it freely.
const TMenuEntry* MenuCatalogue(int& Count) {
  // Keeps the texts and the rows that point into them together, so that they live equally long.
  // Entries without Captions would hold dangling pointers.
  struct TComplete {
    // Parallel to the table: element i belongs to row i. Elements for rows that need no completion
    // stay empty and are not used.
    std::vector<QByteArray> Captions;
    // Copies of the rows, since the table itself is const and must keep its nulls for
    // RecordCaptionedItems.
    std::vector<TMenuEntry> Entries;
  };
  // Built on the first call, so the built-in records have to be registered by then. Returning the
  // local by value does not disturb the pointers in Entries: moving a vector hands over its
  // storage, and the text each QByteArray holds stays where it is.
  static const TComplete Complete = [] {
    TComplete C;
    int N = 0;
    const TMenuEntry* Rows = MenuRows(N);
    // Every caption first, so that the entries point into a list that no longer grows.
    C.Captions.resize(size_t(N));
    // First pass: works out the captions only. Splitting the work in two lets the second pass take
    // pointers to texts that are final.
    for (int i = 0; i < N; ++i) {
      if (Rows[i].Parent) continue;
      const TCommandRecord* R = BuiltinRecord(Rows[i].Name);
      // Leaves the caption empty for a row without a record. The second pass then gives that row
      // an empty string, not a null pointer.
      if (!R) continue;
      // Three cases follow from this pointer: null takes the record's caption, the OpensWindow
      // marker takes it with dots, and anything else is the row's own text.
      const char* Own = Rows[i].Caption;
      // The marker is compared by address, which also supplies the Dialog argument: Command gives
      // false and CommandBox gives true. For CommandCaptioned the literal is turned into a QString
      // and back to UTF-8, so it ends up in Captions like the others and the second pass need not
      // tell them apart.
      C.Captions[size_t(i)] = (!Own || Own == OpensWindow ? RecordItemCaption(*R, Own == OpensWindow)
                                                         : QString::fromUtf8(Own))
                                  .toUtf8();
    }
    // Second pass: copies each row and completes the copy. Rows with a written parent go through
    // unchanged and keep pointing at the literals of the table.
    for (int i = 0; i < N; ++i) {
      TMenuEntry E = Rows[i];
      // The null parent must be tested before it is filled in on the lines below, as it is the
      // only sign that the row takes its data from a record.
      if (!E.Parent) {
        const TCommandRecord* R = BuiltinRecord(E.Name);
        // Falls back to an empty string when the record is not found or has no parent, so that
        // readers of the finished table can treat Parent as a string without a null check.
        E.Parent = R && R->Parent ? R->Parent : "";
        // The pointer belongs to C.Captions and lasts as long as that element is neither changed
        // nor destroyed, so nothing may modify the list after this point. For an empty QByteArray,
        // constData still returns a valid, empty C string.
        E.Caption = C.Captions[size_t(i)].constData();
      }
      // Entries may reallocate while it grows without harm: nothing points at its elements until
      // the build is over.
      C.Entries.push_back(E);
    }
    return C;
  }();
  // One entry is added per row, so this equals the count MenuRows gives, and an index means the
  // same row in both tables.
  Count = int(Complete.Entries.size());
  // Points into the static, so it stays valid for the rest of the program; the caller neither
  // frees nor changes it.
  return Complete.Entries.data();
}

// Looks up an item's caption by name and returns it without its mnemonic mark, for use as ordinary
// text. It searches the finished table, so captions from records are found like the written ones.
// Trailing dots are kept.
QString DesignedItemCaption(const char* Name) {
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  for (int i = 0; i < Count; ++i) {
    // The first row of that name wins. An empty name would match the first unnamed separator and
    // so return its empty caption.
    if (qstrcmp(Entries[i].Name, Name) != 0) continue;
    QString Caption = QString::fromUtf8(Entries[i].Caption);
    // Gives the position of the first ampersand, or -1 if there is none. Only this one is
    // considered, which is enough for captions with a single mnemonic.
    const qsizetype Amp = Caption.indexOf(u'&');
    // In Qt a doubled ampersand stands for a literal one, so it is left alone. "F&iltre" has its
    // mark at 1, the two characters there are "&i", and the result is "Filtre"; "&?" becomes "?".
    // If the mark were the last character, mid would return it alone and it would be removed too.
    if (Amp >= 0 && Caption.mid(Amp, 2) != QLatin1String("&&")) Caption.remove(Amp, 1);
    return Caption;
  }
  // An unknown name gives an empty string. Rows such as MenuFichierRecent1 have an empty caption
  // as well, so isEmpty does not tell a missing item from an uncaptioned one.
  return QString();
}

// Describes the toolbar buttons in display order. Each button has its own rule, evaluated by
// MenuRuleEnabled, which need not be that of its menu item: BtnRedim uses BkgUnlocked where
// MenuImageRedim uses ImageAny.
const TButtonEntry* ButtonCatalogue(int& Count) {
  using R = TMenuRule;
  // Fields run name, bar, menu item, own caption, icon, rule. Bars are 1 for main, 2 for zoom and
  // 3 for filters; separators have 0 and belong where they stand in the list, so moving buttons
  // means minding them. A button has either a menu item or a caption of its own, the other being
  // null, and separators have neither. The menu names must match rows of MenuRows, which the
  // compiler cannot check. Icons follow the action: BtnSymVert shows the horizontal flip.
  static const TButtonEntry Buttons[] = {
      // The main bar.
      {"BtnNew", 1, "MenuFichierNouveau", nullptr, "document-new", R::Always},
      {"BtnOuvrir", 1, "MenuFichierOuvrir", nullptr, "document-open", R::Always},
      {"BtnEnregistrer", 1, "MenuFichierEnregistrer", nullptr, "document-save", R::BtnSave},
      {"BtnEnregistrerSous", 1, "MenuFichierEnregistrerSous", nullptr, "document-save-as", R::Image},
      {"BtnImprimer", 1, "MenuFichierImprimer", nullptr, "document-print", R::Print},
      {"BtnTwain", 1, "MenuTwainNumeriser", nullptr, "scanner", R::ScanProgram},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnUndo", 1, "MenuEditionUndo", nullptr, "edit-undo", R::Undo},
      {"BtnRedo", 1, "MenuEditionRedo", nullptr, "edit-redo", R::Redo},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnCopier", 1, "MenuEditionCopier", nullptr, "edit-copy", R::BtnCopy},
      {"BtnCollerSel", 1, "MenuEditionCollerSel", nullptr, "edit-paste", R::BtnPasteSel},
      {"BtnCollerImg", 1, "MenuEditionCollerImg", nullptr, "gw-paste-image", R::ClipImage},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnRVB", 1, "MenuModeRGB", nullptr, "gw-mode-rgb", R::BtnRVB},
      {"BtnIndex", 1, "MenuModeIndex", nullptr, "gw-mode-index", R::BtnIndex},
      {"BtnTransparent", 1, "MenuImageCouleurTrans", nullptr, "gw-transparent", R::BtnTransparent},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnRedim", 1, "MenuImageRedim", nullptr, "gw-image-size", R::BkgUnlocked},
      {"BtnZone", 1, "MenuImageZone", nullptr, "gw-canvas-size", R::BkgUnlocked},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnSelection", 1, nullptr, "Sélection", "edit-select-all", R::Image},
      {"BtnText", 1, "MenuTexte", nullptr, "insert-text", R::BtnText},
      {"BtnVectorialPath", 1, "MenuOutilsPath", nullptr, "gw-path", R::Image},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnExplore", 1, "MenuExplore", nullptr, "folder-pictures", R::Always},
      {"BtnAuto", 1, "MenuAutomatisation", nullptr, "gw-batch", R::Always},
      {"BtnParams", 1, "MenuParams", nullptr, "preferences-system", R::Always},
      {"EdiZoomSep", 0, nullptr, nullptr, nullptr, R::Always},
      // The zoom bar.
      {"BtnZoomMoins", 2, "MenuZoomArriere", nullptr, "zoom-out", R::ZoomOut},
      {"BtnZoomPlus", 2, "MenuZoomAvant", nullptr, "zoom-in", R::ZoomIn},
      {"BtnZoom100", 2, "MenuZoom100", nullptr, "zoom-original", R::Zoom100},
      {"BtnZoomAuto", 2, "MenuZoomAuto", nullptr, "zoom-fit-best", R::Image},
      {"BtnZoomPe", 2, "MenuZoomPe", nullptr, "view-fullscreen", R::Image},
      // The filter bar.
      {"BtnAutoNiv", 3, "MenuReglageNivAuto", nullptr, "gw-auto-levels", R::BtnFilterable},
      {"BtnAutoCtr", 3, "MenuReglageCtrAuto", nullptr, "gw-auto-contrast", R::BtnFilterable},
      {"BtnLumMoins", 3, nullptr, "Luminosité (-)", "gw-brightness-minus", R::BtnFilterable},
      {"BtnLumPlus", 3, nullptr, "Luminosité (+)", "gw-brightness-plus", R::BtnFilterable},
      {"BtnCtrMoins", 3, nullptr, "Contraste (-)", "gw-contrast-minus", R::BtnFilterable},
      {"BtnCtrPlus", 3, nullptr, "Contraste (+)", "gw-contrast-plus", R::BtnFilterable},
      {"BtnColMoins", 3, nullptr, "Saturation (-)", "gw-saturation-minus", R::BtnFilterable},
      {"BtnColPlus", 3, nullptr, "Saturation (+)", "gw-saturation-plus", R::BtnFilterable},
      {"BtnGamMoins", 3, nullptr, "Gamma (-)", "gw-gamma-minus", R::BtnFilterable},
      {"BtnGamPlus", 3, nullptr, "Gamma (+)", "gw-gamma-plus", R::BtnFilterable},
      {"BtnReglage", 3, "MenuReglagePerso", nullptr, "gw-adjust", R::BtnFilterable},
      {"BtnHistog", 3, "MenuReglageHistog", nullptr, "gw-histogram", R::BtnFilterable},
      {"BtnBlancs", 3, "MenuReglageBlancs", nullptr, "gw-white-balance", R::BtnFilterable},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnAntipoussiere", 3, "MenuFiltreAntipoussiere", nullptr, "gw-dust", R::BtnFilterable},
      {"BtnAdoucir", 3, "MenuFiltreAdoucir", nullptr, "gw-soften", R::BtnFilterable},
      {"BtnFlou", 3, "MenuFiltreFlou", nullptr, "gw-blur", R::BtnFilterable},
      {"BtnDurcir", 3, "MenuFiltreDurcir", nullptr, "gw-sharpen", R::BtnFilterable},
      {"BtnReinforce", 3, "MenuFiltreRenforcement", nullptr, "gw-unsharp", R::BtnFilterable},
      {"BtnRelief", 3, "MenuFiltreRelief1", nullptr, "gw-relief", R::BtnFilterable},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnGris", 3, "MenuReglageGris", nullptr, "gw-grey", R::BtnFilterable},
      {"BtnSepia", 3, "MenuFiltreTeinteSepia", nullptr, "gw-sepia", R::BtnFilterable},
      {"BtnPhotoAncienne", 3, "MenuFiltreVieillir3", nullptr, "gw-old-photo", R::BtnFilterable},
      {"BtnVariante", 3, "MenuFiltreVariante", nullptr, "gw-variation", R::BtnFilterable},
      {"BtnDegrade", 3, "MenuFiltreDegrade", nullptr, "gw-gradient", R::BtnFilterable},
      {"BtnVeilcraft", 3, "MenuVeilcraft", nullptr, "gw-mask", R::BtnFilterable},
      {"", 0, nullptr, nullptr, nullptr, R::Always},
      {"BtnSymVert", 3, "MenuCalqueSymVert", nullptr, "object-flip-horizontal", R::BtnSym},
      {"BtnSymHorz", 3, "MenuCalqueSymHoriz", nullptr, "object-flip-vertical", R::BtnSym},
      {"BtnRotation90h", 3, "MenuCalque90h", nullptr, "object-rotate-right", R::BtnSym},
      {"BtnRotation90a", 3, "MenuCalque90a", nullptr, "object-rotate-left", R::BtnSym},
  };
  // Includes the separators, so it is the number of rows to walk and not the number of buttons.
  Count = int(std::size(Buttons));
  // Static storage again: the pointer stays valid after the call and the rows are shared by all
  // callers.
  return Buttons;
}
