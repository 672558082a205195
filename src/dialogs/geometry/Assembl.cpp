/*
 * Asks for a side and runs the assemble command on the document with a second picture. The side
 * comes from the radio group through FBinder, while the picture and its optional mask are fetched
 * by AssembleClipboardReader only after OK and handed over in a TDocumentRun.
 */
#include "dialogs/geometry/Assembl.h"

#include <QPushButton>

#include "commands/CommandRunner.h"
#include "commands/OuterGeometryCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/RadioGroup.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"

using namespace geomui;

TAssemblerForm*& AssemblerForm() { return CommandDialogForm<TAssemblerForm>(); }
// Empty until it is assigned, and until then OK closes the dialog without running anything. It
// fills a picture and a mask and returns false on failure.
TClipboardImageReader AssembleClipboardReader;

TAssemblerForm::TAssemblerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("AssemblerForm"));
  setWindowTitle(DialogTitle(AssembleCommand));
  RGPos = Named(this, "RGPos", new TRadioGroup);
  RGPos->setTitle(CaptionOf(FBinder, "Side"));
  RGPos->setGeometry(8, 8, 280, 84);
  RGPos->SetColumns(2);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(112, 104, 80, 26);
  BAnnuler->setGeometry(200, 104, 80, 26);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  // The side is stored through the record, under its key; its items are the record's.
  FBinder.Bind("Side", RGPos);
  StoredValues = &FBinder;
  DialogMode = TMainDialogMode::dmModal;
  setFixedSize(296, 140);
}

TCommandValues TAssemblerForm::Values() const { return FBinder.Values(); }

void TAssemblerForm::BOkClick() {
  const TCommandValues V = Values();
  CloseOk();
  // The run holds plain pointers to these two locals, so they must live until RunDocument has
  // returned.
  TBitmap Picture, PictureMask;
  if (!AssembleClipboardReader || !AssembleClipboardReader(&Picture, &PictureMask) || Picture.Empty()) return;
  TDocumentRun Run = GeomDocumentRun(Host(), Context().Chrome);
  Run.Pattern = &Picture;
  // An empty mask is passed as a null pointer, so the command is not given a mask without pixels.
  Run.PatternMask = PictureMask.Empty() ? nullptr : &PictureMask;
  TCommandRunner(Host()).RunDocument(AssembleCommand, V, this, Run, windowTitle());
}

const std::vector<TCommandDialog>& AssembleDialogs() {
  static const std::vector<TCommandDialog> List = {
      FormRow(AssemblerForm(), AssembleCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage),
  };
  return List;
}
