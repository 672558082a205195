// The layer commands: questions about the current layer of the active document that
// decide which items are enabled, where new layers go, adding, duplicating and deleting
// layers, copying the selection to a new layer, editing the alpha channel as an image,
// showing or hiding every layer; and the handlers of the Layer menu and the layers
// panel's popup, which bracket those routines with their undo step, busy state and
// refreshes.
//
// The routines hold no state and make no undo step: they act on the active document
// window (MainForm's ActiveImageForm()) and assume there is one.
#pragma once

#include <QString>
#include <functional>

#include "platform/Types.h"

class QAction;
class QMenu;
class QObject;
class TBitmap;
class TLayerItem;
class TMainForm;

// --- Questions about the active document.
bool CurrentLayerIsText();
bool CurrentLayerIsBackground();
bool CurrentLayerLockedOrHidden();
bool CurrentLayerLocked();
bool CurrentLayerVisible();
bool CurrentLayerNotBitmap();
// The current layer of the active document takes option edits (CurrentLayerEditable of
// document/MyGraphic.h).
bool CurrentLayerEditable();
bool AnyLayerVisible();
bool AnyTextLayer();
// At least one layer is visible and at least one hidden.
bool MixedLayerVisibility();
// Every layer is a bitmap or a text layer.
bool AllLayersBitmapOrData();
// The next automatic caption of the active document.
QString NextLayerName();

// The caption shown for a stored one: "#0" is the background's text, "#n" (n > 0, every
// digit read) the numbered layer text; anything else stays.
void ImageGetLayerCaption(TLayerItem* Item, QString& Caption);

// --- The current layer.
void SelectLayerIndex(int Index);
// Up from the top layer wraps to the background, down from the background to the top.
void SelectNextLayer();
void SelectPreviousLayer();

// --- Placement, in image pixels.
// R (its size kept) centred in the visible part of the image, then moved inside it.
TRect CenterInVisibleArea(const TRect& R);
// A rectangle of R's size at the selection frame's top-left; with Clamp moved inside the
// image.
TRect PlaceAtSelection(const TRect& R, bool Clamp);
// R overlaps the visible part of the image shrunk by the view's margin.
bool RectInVisibleArea(const TRect& R);

// --- Adding and removing layers (through the layers panel, above the current layer).
// With Mask (even an empty one) the pair is added as it is; without, a 32-bit or
// keyed bitmap gives its own mask. Opacity 100.
void AddLayerFromBitmap(const QString& Caption, const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos);
void AddColorLayer(const QString& Caption, TColor Color, int Opacity, bool Invert);
void DeleteCurrentLayer();
void DuplicateCurrentLayer();
// Copies the selected part of the current layer to a new layer, transformed by Kind:
// 0 none, 1 mirrored top-bottom, 2 left-right, 3 a quarter turn clockwise, 4 counter-
// clockwise, 5 a half turn. Nothing when the selection holds no pixel of the layer.
void SelectionToNewLayer(const QString& Caption, int Kind);
// The start of a transform of the current layer (scale, distortion, numeric transform).
// FromSelection (the item of the selection popup): the selected pixels become a new
// layer in an undo step of kind "create layer" titled Caption, which the transform then
// joins, and F->FlagTransformNewLayer is set; false when the selection holds no pixel of
// the layer. Otherwise the selection is hidden and the flag cleared. Either way the
// layer tool becomes current.
bool BeginLayerTransform(TMainForm* F, bool FromSelection, const QString& Caption);
// The selected pixels copied to a new layer for a transform that starts from the
// selection, F->FlagTransformNewLayer set; false (the flag clear) when the selection holds
// no pixel of the layer.
bool SelectionToTransformLayer(TMainForm* F);
// The current layer's mask, inverted, as a new untitled image.
void EditAlphaAsImage();

// --- The handlers of the Layer menu and the layer popup (each checks for an image).
void MenuCalqueEditAlphaClick(TMainForm* F);
// Opens FileName (the open dialog in the open folder when empty) as a new layer centred
// in the visible area.
void OuvrirCalque(TMainForm* F, const QString& FileName);
// Selection popup "Dupliquer": the selected pixels as a new layer.
void PopSelDupliquerClick(TMainForm* F);

// The enabling of the order submenu Menu when it opens.
void MenuCalqueOrdreState(QMenu* Menu);
// The enabling of the layer popup's items when it opens.
void PopCalquePopup(TMainForm* F, QMenu* Popup);
// The layer popup PopCalque of the layers panels, made once on the main window.
QMenu* CreateLayerPopup(TMainForm* F);
// Binds the Layer menu's items to their handlers and installs the caption hook.
void CreateLayerCommands(TMainForm* F);
