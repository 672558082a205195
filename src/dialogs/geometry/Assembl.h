// The assemble dialog: the canvas grows and the clipboard image is placed beside the
// background, to its right, below, to its left or above. OK runs the assemble command
// (commands/OuterGeometryCommands.h) with the clipboard image read at that moment.
#pragma once

#include <functional>
#include <vector>

#include "commands/CommandRecord.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QPushButton;
class TRadioGroup;

// Reads the clipboard image into Bitmap (24 bits) and its mask into Mask (0 opaque, 255
// transparent; left empty for an image without transparency); false when the clipboard
// holds no image that can be read (the reader has told the user why). The main window
// installs the program's clipboard; empty, OK finds no image.
using TClipboardImageReader = std::function<bool(TBitmap* Bitmap, TBitmap* Mask)>;
extern TClipboardImageReader AssembleClipboardReader;

class TAssemblerForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TAssemblerForm(QWidget* Parent = nullptr);

  TRadioGroup* RGPos;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  TCommandValues Values() const;
  void BOkClick();

 private:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder{AssembleCommand};
};

// The dialog once CreateFormOnce(AssemblerForm()) made it, else nullptr.
TAssemblerForm*& AssemblerForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the assembly of the clipboard image, on the whole image, made on OK.
const std::vector<TCommandDialog>& AssembleDialogs();
