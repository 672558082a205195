// The direct commands of the Filter, Adjust and texture menus: one table of rows (menu
// item, caption, toolbar button, undo kind, title, pixel routine), and the one road each
// row runs on: gate, busy state, undo step, the routine on the current layer within the
// work rectangle, the change kept inside the selection's shape with its soft edge,
// refresh and Repeat. They reach the document only through the main services.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "controls/MainServices.h"

class QObject;

// What a routine gets: the current layer's bitmap and mask, the work rectangle and the
// services (for the snapshots of the layer as it was).
struct TDirectPass {
  TBitmap* Bitmap = nullptr;
  TBitmap* Mask = nullptr;
  TRect Rect;
  TMainServices* Services = nullptr;
  TBitmap* BmpUndo() const { return Services ? Services->BmpUndo() : nullptr; }
  TBitmap* MaskUndo() const { return Services ? Services->MaskUndo() : nullptr; }
};

// How a row's undo step and Repeat are titled: by its item's caption, by its parent
// menu's caption, or by both joined by a blank.
enum class TDirectTitle { dtItem, dtParent, dtParentItem };

struct TDirectCommand {
  // The menu item ("MenuFiltreAdoucir") and its built-in caption.
  const char* Item;
  QString Caption;
  // The menu it sits in and that menu's built-in caption.
  const char* Parent;
  QString ParentCaption;
  // The toolbar button bound to the same command (nullptr: none).
  const char* Button;
  TModifInfo UndoKind;
  TDirectTitle Title;
  // Asks ActionPossible first.
  bool Gated;
  std::function<void(const TDirectPass&)> Routine;
  // Measures before anything is made: false means there is nothing to do (no undo step,
  // Repeat untouched). nullptr: always go on.
  std::function<bool(TMainServices*)> Ready;
  // The step cannot be faded.
  bool NoFade = false;
  // The kind of undo step depends on the layer ("Brume": bitmap and mask only while
  // painting on alpha).
  std::function<TModifInfo(TMainServices*)> UndoKindFor{};
};

// Every direct command of the Filter and Adjust menus and the texture and scan-line
// commands.
const std::vector<TDirectCommand>& DirectCommands();
// The row of an item, nullptr when there is none.
const TDirectCommand* FindDirectCommand(const QString& Item);
// The title of the row's undo step and Repeat, from the main window's menu captions when
// its items exist, else from the built-in captions.
QString DirectCommandTitle(const TDirectCommand& C);
// The road of one row with the services installed; Sender is what Repeat calls it with
// again. False when nothing was done (no image, the gate refused, nothing to do).
bool RunDirectCommand(const TDirectCommand& C, QObject* Sender);
