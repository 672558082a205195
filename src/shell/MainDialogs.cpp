// The registration of the modeless, eyedropper, modal and batch windows, and the
// counter of nested dialogs.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "shell/Main.h"
#include "view/PathControl.h"
#include "shell/ShellParts.h"

void TMainForm::SetDialogueForm(QWidget* Form) {
  if (Form == FDialogueForm) return;
  if (Form && !FDialogueForm) {
    // The dialog works on the image active now, whatever becomes active meanwhile.
    FDialogDocument = ActiveImageForm();
  } else if (!Form) {
    // What the closing dialog still does (its Cancel's restore, its OK's last pass) goes
    // to its own image.
    KeepDialogDocument();
    FDialogDocument = nullptr;
  }
  FDialogueForm = Form;
  const bool Free = !Form && FVerticesMode == 0;
  ShellPart<IToolsPalettePart>().VerifierSelModeEtPopup();
  if (!Free) InitPosition();
  ShellPart<IToolsPalettePart>().MajCurseurImage();
  SetHintsEnabled(Free);
  if (PnlPlugins->isVisible()) PnlPlugins->setEnabled(Free);
  ShellPart<IToolsPalettePart>().EnablePalettes(Free);
  EnableImageWindowsFor(Free, true);
  if (FVerticesMode == 2) {
    // The path takes the mouse only while no dialog works on it.
    if (Path) Path->setEnabled(!Form);
    ShellPart<IToolsPalettePart>().EnablePathControl(!Form);
  }
  if (Free) {
    activateWindow();
    setFocus();
  }
  // The menus are locked while a dialog is registered (its commands refuse to run) and
  // given back when none is: their items and the buttons follow at once, so that a
  // shortcut acts on what a fresh look would offer.
  if (!Form) UpdateMenuStates();
}

void TMainForm::SetPipetteForm(QWidget* Form) {
  if (Form == FPipetteForm) return;
  FPipetteForm = Form;
  SetDialogueForm(Form);
}

void TMainForm::DialogueStateFor(QWidget* Form) {
  ShellPart<IToolsPalettePart>().EnablePalettes(!Form);
  if (Form) {
    DebutDialogueEx();
  } else {
    FinDialogueEx();
    activateWindow();
    setFocus();
  }
}

bool TMainForm::ShowModalForm(QDialog* Form) {
  if (!Form) return false;
  DebutDialogueEx();
  int Result = QDialog::Rejected;
  try {
    Result = Form->exec();
  } catch (...) {
    FinDialogueEx();
    throw;
  }
  FinDialogueEx();
  return Result == QDialog::Accepted;
}

void TMainForm::PreparerModule(QWidget* Form) {
  if (Form == FDialogueForm) return;
  FDialogueForm = Form;
  EnableImageWindowsFor(!Form, false);
  EdiZoom->lineEdit()->setReadOnly(Form != nullptr);
  DialogueStateFor(Form);
  UpdateMenuStates();
}

void TMainForm::DebutDialogueEx() {
  ++FDialogueEnCours;
  InitPosition();
  ShellPart<IToolsPalettePart>().MajCurseurImage();
}

void TMainForm::FinDialogueEx() {
  --FDialogueEnCours;
  ShellPart<IToolsPalettePart>().MajCurseurImage();
  if (FDialogueEnCours == 0) OpenWaitingHandOversLater();
}
