/*
 * Binds menu command names to the functions that open the geometry and selection dialogs, and
 * installs the clipboard reader in the global AssembleClipboardReader. Each handler checks
 * UneImage and ActionPossible before it opens anything. The grow and shrink handlers also require
 * a visible selection and pass on the menu item's title.
 */
#include "shell/OuterFrameDialogCommands.h"

#include <QAction>
#include <QSize>

#include "controls/MyMsgDlg.h"
#include "dialogs/geometry/Assembl.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/Inclin.h"
#include "dialogs/geometry/OmbrExt.h"
#include "dialogs/selection/OptSel.h"
#include "shell/Main.h"
#include "shell/Past.h"

namespace {

// The program's clipboard image for the assemble command; a read that finds nothing, or
// an image too large, is told to the user.
bool ReadClipboardForAssemble(TBitmap* Bitmap, TBitmap* Mask) {
  if (!CurrentClipboardData) return false;
  // GetImage leaves Mask as it was when the picture has none, so an old mask is emptied first.
  Mask->SetSize(0, 0);
  const TClipboardRead R = CurrentClipboardData->GetImage(Bitmap, Mask);
  if (R == TClipboardRead::crImage && !Bitmap->Empty()) return true;
  QSize Size;
  // The null targets make this second read serve only to fetch the dimensions for the message.
  if (R == TClipboardRead::crTooLarge) CurrentClipboardData->ReadClipboardBitmap(nullptr, nullptr, nullptr, &Size);
  // A read that succeeded but gave an empty bitmap is reported as no image.
  ShowMsgDlg(ClipboardReadMessage(R == TClipboardRead::crImage ? TClipboardRead::crNone : R, Size), mtWarning, mbOK,
             QString());
  return false;
}

}  // namespace

void BindOuterFrameDialogCommands(TMainForm* F) {
  AssembleClipboardReader = ReadClipboardForAssemble;
  const auto Bind = [F](const char* Name, void (*Open)(QObject*)) {
    F->BindCommand(Name, [F, Open](QObject* Sender) {
      if (!F->UneImage() || !F->ActionPossible(Sender)) return;
      Open(Sender);
    });
  };
  Bind("MenuImageEncadrerExt", ::MenuImageEncadrerExtClick);
  Bind("MenuImageOmbrageExt", ::MenuImageOmbrageExtClick);
  Bind("MenuImageIncliner", ::MenuImageInclinerClick);
  Bind("MenuEditionAssembler", ::MenuEditionAssemblerClick);
  for (const bool Shrink : {false, true}) {
    const char* Name = Shrink ? "MenuSelContracter" : "MenuSelDilater";
    F->BindCommand(Name, [F, Name, Shrink](QObject* Sender) {
      if (!F->UneImage() || !F->SelVisible() || !F->ActionPossible(Sender)) return;
      ::MenuSelModifClick(Shrink, TMainForm::TitreMenu(F->MenuItem(Name)));
    });
  }
}
