// What the tools palette and the painting tools need of the main window besides the
// document services of controls/MainServices.h: the views of the open documents, the
// dialog state that decides what a click does, the selection smoothing and the main
// window's selection and cursor commands the palette triggers. The main window installs
// its implementation with SetToolHost; tests install a small fake. Without one the
// tools act as if no dialog were open and nothing else needs to follow.
#pragma once

#include <QString>

#include "platform/Types.h"

class TBitmap;
class TLayerItem;
class TMyImageLayered;
class TMyImageLayeredView;

class TToolHost {
 public:
  virtual ~TToolHost() = default;

  // The view showing Image (nullptr when it is no longer open).
  virtual TMyImageLayeredView* ViewOfImage(const TMyImageLayered* Image) const = 0;
  // The index, within its own image, of the first layer of an open document that owns
  // Bitmap; -1 when none does any more.
  virtual int LayerIndexOfBitmap(const TBitmap* Bitmap) const = 0;
  // A modeless command dialog is registered, and an eyedropper dialog awaits a colour.
  virtual bool DialogueFormOpen() const = 0;
  virtual bool PipetteAwaited() const = 0;
  // The selection smoothing of the Selection menu is not "none".
  virtual bool SelectionSmoothing() const = 0;
  // The folders of the brush sets and of the nozzle images.
  virtual QString BrushDir() const = 0;
  virtual QString NozzleDir() const = 0;

  // The main window's reactions to the palette.
  // The selection tool's shape for the next selection (Mode 2: without changing a
  // visible one).
  virtual void ChangerForme(int Shape, bool MultiLine, int Mode) = 0;
  // The view's mouse mode and the image cursor follow the current tool.
  virtual void MajSelEtCurseur() = 0;
  // The layer bounds of every image window follow the layer tool.
  virtual void DrawLayerBounds(bool LayerTool) = 0;
  // The focus goes back to the image.
  virtual void FocusImage() = 0;
  // Stops (Lock) or lets go on (false) the marching of the active image's selection
  // frame while a tool paints or scrolls; locks count.
  virtual void LockSelectionAnimation(bool) {}
  // Opens the undo step of the current layer's options, or continues the current one when
  // it is that layer's.
  virtual void PrepareLayerOptionsUndo() {}

  // --- Selections traced from masks (the magic wand).
  // How the next selection combines with the current one, as the keys held over the
  // image chose it: 0 replace, 1 add, 2 subtract, 3 intersect.
  virtual int CombineSelMode() const = 0;
  // The combine mode goes back to replacing.
  virtual void EndCombineSelMode() = 0;
  // Hides the selection frame and makes the selection the outline traced from Mask, a
  // bitmap of the current layer's size (dark selected), combined with the selection the
  // frame showed by Mode. The new bounds in image pixels; empty when nothing was traced
  // (the frame then stays hidden).
  virtual TRect MaskToSelection(const TBitmap* Mask, int Mode) = 0;
  // Hides the frame and replaces a traced selection by its complement in the image; the
  // new bounds, empty when nothing remains.
  virtual TRect InvertSelectionShape() = 0;
  // Shows the selection frame as the Selection menu does (bordered, the selection tool
  // current).
  virtual void AfficherSelection() = 0;

  // --- The selection tool's bar.
  // Runs the main window's command of that menu item as its menu would (nothing when the
  // command is not possible now).
  virtual void RunMenuCommand(const char* Item) { (void)Item; }
  // Shows a selection of the width / height Ratio, as large as the image allows, centred
  // on it (when none is shown).
  virtual void AfficherSelRatio(double Ratio) { (void)Ratio; }
  // Toggles whether the selection (not shown) is inverted.
  virtual void ToggleSelInvert() {}
  // Shows the default selection: the image inset by a tenth of its smaller side.
  virtual void ShowDefaultSelection() {}
};

TToolHost* ToolHost();
void SetToolHost(TToolHost* Host);
