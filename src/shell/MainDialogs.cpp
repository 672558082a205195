// The registration of the modeless, eyedropper, modal and batch windows, and the
// counter of nested dialogs.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "shell/Main.h"
#include "shell/ShellHooks.h"

void TMainForm::SetDialogueForm(QWidget* Form) {
  if (Form == FDialogueForm) return;
  FDialogueForm = Form;
  const bool Free = !Form && FVerticesMode == 0;
  if (ShellHooks.VerifierSelModeEtPopup) ShellHooks.VerifierSelModeEtPopup();
  if (!Free) InitPosition();
  if (ShellHooks.MajCurseurImage) ShellHooks.MajCurseurImage();
  SetHintsEnabled(Free);
  if (PnlPlugins->isVisible()) PnlPlugins->setEnabled(Free);
  if (ShellHooks.EnablePalettes) ShellHooks.EnablePalettes(Free);
  EnableImageWindowsFor(Free, true);
  if (FVerticesMode == 2 && ShellHooks.EnablePathControl) ShellHooks.EnablePathControl(!Form);
  if (Free) {
    activateWindow();
    setFocus();
  }
}

void TMainForm::SetPipetteForm(QWidget* Form) {
  if (Form == FPipetteForm) return;
  FPipetteForm = Form;
  SetDialogueForm(Form);
}

void TMainForm::SetModalForm(QWidget* Form) {
  SetMainEnabled(!Form);
  DialogueStateFor(Form);
}

void TMainForm::DialogueStateFor(QWidget* Form) {
  if (ShellHooks.EnablePalettes) ShellHooks.EnablePalettes(!Form);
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
}

void TMainForm::DebutDialogueEx() {
  ++FDialogueEnCours;
  InitPosition();
  if (ShellHooks.MajCurseurImage) ShellHooks.MajCurseurImage();
}

void TMainForm::FinDialogueEx() {
  --FDialogueEnCours;
  if (ShellHooks.MajCurseurImage) ShellHooks.MajCurseurImage();
}
