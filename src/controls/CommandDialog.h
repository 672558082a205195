// One row of the table of command dialogs (dialogs/CommandDialogs.h): the record, named by
// its menu item, and how its dialog opens. The shell's one road (shell/CommandOpening.h)
// reads the row: the gate, what it checks, the place the command works on, the undo step
// of the record's kind titled by its menu item (unless the dialog makes its own), then the
// dialog shown; a row with no dialog runs its record once its gate, check and place allow.
// A dialog that runs no record (the text, the fade) has a row keyed by its item all the
// same, which declares the kind of its undo step itself.
// The row's Open hands the dialog what it works on (TDialogContext, controls/DlgEx.h): the
// undo step's title, the document active when it opens (its own whichever becomes active
// meanwhile) and the host it runs through; the dialog keeps them (TDialogFormEx::Context)
// and reads the facts of its document and runs through its host from then on. A test
// opens a dialog the same way, handing its stand-in's document and host.
// Each dialog file lists the rows of its dialogs beside them, as each record file lists
// its records:
//
//   const std::vector<TCommandDialog>& NoiseDialogs() {
//     static const std::vector<TCommandDialog> List = {DialogRow<TNoizeForm>(NoizeRecord.Item)};
//     return List;
//   }
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "document/ModifInfo.h"

class QWidget;

// Who makes the undo step: the road before the dialog shows (a step of the record's kind,
// which the dialog's previews and OK work in), or the dialog itself (on OK, or a step of
// another kind).
enum class TDialogStep { dsPrepare, dsOwn };

// What the command works on, made so before the dialog opens: the current layer inside the
// selection; the whole image (the selection hidden); the whole background (the selection
// hidden, the background made current); the whole current layer (the selection hidden, the
// layer tool chosen); the current layer's mask inside the selection, refused with a
// warning when the selection holds no pixel of the layer; the selected pixels of the
// current layer copied to a new layer, made current with the layer tool chosen (for a
// transform that starts from the selection, which its Cancel takes away again), refused
// when the selection holds no pixel of the layer; the layers as they are, the layer tool
// chosen (a command that adds a layer, which the tool then moves).
enum class TDialogPlace { dpSelection, dpImage, dpBackground, dpLayer, dpMask, dpSelectionLayer, dpLayerTool };

// What a command drawn along the selection needs: nothing; a selection, the current layer's
// outline when none is shown; or that, else the whole image on the background.
enum class TDialogOutline { doNone, doLayer, doLayerOrAll };

// What the shell asks after the gate, before anything is made (it warns and refuses): nothing;
// a single layer; no text layer; the Image menu's key colour, on the background of an image
// with no alpha (else the Layer menu's transparency by colour opens instead); a single
// layer, whose background gives up its key colour once the user agrees.
enum class TDialogCheck { dcNone, dcSingleLayer, dcNoTextLayer, dcKeyColour, dcIndexable };

struct TCommandDialog {
  // The record's menu item ("MenuFiltreFlouGauss"), which the registry finds it by.
  const char* Item = "";
  // Makes the dialog once, hands it Context, readies it and gives it; nullptr when it does
  // not open now (the histogram of too small a picture, a dialog already shown).
  // Empty for a command with no dialog: the record runs once the row's gate, check and
  // place allow.
  std::function<QWidget*(const TDialogContext& Context)> Open;
  TDialogStep Step = TDialogStep::dsPrepare;
  TDialogPlace Place = TDialogPlace::dpSelection;
  TDialogOutline Outline = TDialogOutline::doNone;
  // The gate is asked even from the command's own menu item (else only from a button or
  // a shortcut, and from the item when the record asks for it).
  bool Gated = false;
  // A row whose item has no record: the kind of the step the road makes (with dsPrepare);
  // the step goes on with the current one when that is of this kind and Continues (the
  // fade edited again); titled by the designed Title (the pack's text named TitleId, framed
  // as Title is), else by the item's caption.
  std::optional<TModifInfo> Kind;
  bool Continues = false;
  const char* Title = nullptr;
  const char* TitleId = nullptr;
  TDialogCheck Check = TDialogCheck::dcNone;
  // Asked after the check, with the roles of the window the dialog would open over (its
  // active document among them): false refuses (silently, or after a warning of its own).
  // A row says here what it needs of the window (a selection shown, a layer that takes
  // pixels, the path being edited ...).
  std::function<bool(const TDialogContext& Context)> Allows;
  // The dialog is shown modal: the road returns once it is closed.
  bool Modal = false;
  // A command of a mode's own popup (the path's), which holds the menus while it lasts: no
  // gate is asked but for an image; Allows says when it opens.
  bool OfMode = false;
  // Edit > Repeat opens the item again on the road, its gate, check and Allows asked
  // again and its record found again by the item (a plug-in's, which may be gone by then:
  // nothing runs); else Repeat runs the record again as the runner remembers it.
  bool RepeatOpens = false;

  // The same row working on Value, or drawn along the selection as Value asks.
  TCommandDialog On(TDialogPlace Value) const {
    TCommandDialog D = *this;
    D.Place = Value;
    return D;
  }
  TCommandDialog Along(TDialogOutline Value) const {
    TCommandDialog D = *this;
    D.Outline = Value;
    return D;
  }
  TCommandDialog Checked(TDialogCheck Value) const {
    TCommandDialog D = *this;
    D.Check = Value;
    return D;
  }
  // The same row titled by Text: its French wording, its English found by its name.
  TCommandDialog Titled(const TDesignedText& Text) const {
    TCommandDialog D = *this;
    D.Title = Text.French;
    D.TitleId = Text.Id;
    return D;
  }
};

// The dialog of class T, made once and kept until the program ends (nullptr before).
template <class T>
T*& CommandDialogForm() {
  static T* Form = nullptr;
  return Form;
}

// The dialog held in Form (a variable that outlives it), made once and handed Context.
template <class T>
T* OpenForm(T*& Form, const TDialogContext& Context) {
  CreateFormOnce(Form);
  Form->SetContext(Context);
  return Form;
}

// The row of the dialog held in Form (a variable that outlives it), made once and shown as
// it is.
template <class T>
TCommandDialog FormRow(T*& Form, const char* Item, TDialogStep Step = TDialogStep::dsPrepare, bool Gated = false) {
  TCommandDialog D;
  D.Item = Item;
  D.Open = [&Form](const TDialogContext& Context) -> QWidget* { return OpenForm(Form, Context); };
  D.Step = Step;
  D.Gated = Gated;
  return D;
}

// The row of a dialog held in Form, made once and readied by Ready with the context of its
// opening (its title, its roles) each time it opens, after it is handed its context.
template <class T, class TReady>
TCommandDialog ReadiedRow(T*& Form, const char* Item, TReady Ready, TDialogStep Step) {
  TCommandDialog Row = FormRow(Form, Item, Step);
  Row.Open = [&Form, Ready](const TDialogContext& Context) -> QWidget* {
    OpenForm(Form, Context);
    Ready(Form, Context);
    return Form;
  };
  return Row;
}

// The row of a command with no dialog, run as its row allows.
inline TCommandDialog RunRow(const char* Item, bool Gated = false) {
  TCommandDialog D;
  D.Item = Item;
  D.Gated = Gated;
  return D;
}

// The row of a dialog of class T that opens as it is.
template <class T>
TCommandDialog DialogRow(const char* Item, TDialogStep Step = TDialogStep::dsPrepare, bool Gated = false) {
  return FormRow(CommandDialogForm<T>(), Item, Step, Gated);
}
