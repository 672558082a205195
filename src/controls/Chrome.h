// The main window's frame as commands and dialogs see it: the status bar texts, the
// nested-dialog counter, modal forms, the batch window's registration and the shared
// colour dialog (the modeless, eyedropper and modal registrations are in DialogHost.h).
#pragma once

#include <QString>

#include "platform/Types.h"

class QDialog;
class QWidget;

class IChrome {
 public:
  virtual ~IChrome() = default;

  // --- Status bar.
  virtual void SetStatusMessage(const QString& Text) = 0;
  virtual void AfficherInfos() = 0;
  virtual void AfficherInfosCalque() = 0;
  virtual void AfficherInfosSelection(const TRect& R) = 0;
  // A free transformation of the current layer runs: the status bar shows the layer's
  // bounds and size.
  virtual void SetTransformLibre(bool Value) { (void)Value; }

  // --- Nested dialogs.
  virtual void DebutDialogueEx() = 0;
  virtual void FinDialogueEx() = 0;
  virtual int DialogueEnCours() const = 0;
  // Shows Form modally inside a nested-dialog bracket; true when closed with OK.
  virtual bool ShowModalForm(QDialog* Form) = 0;
  // Registers the batch window while it is shown, nullptr when it hides.
  virtual void PreparerModule(QWidget* Form) = 0;
  // The shared colour dialog on Couleur; true with the chosen colour on OK.
  virtual bool AfficherPalette(TColor& Couleur) = 0;
};

// The installed chrome, nullptr when none.
IChrome* Chrome();

// A nested-dialog bracket for the lifetime of the guard.
class TDialogueGuard {
 public:
  explicit TDialogueGuard(IChrome* S) : FS(S) {
    if (FS) FS->DebutDialogueEx();
  }
  ~TDialogueGuard() {
    if (FS) FS->FinDialogueEx();
  }
  TDialogueGuard(const TDialogueGuard&) = delete;
  TDialogueGuard& operator=(const TDialogueGuard&) = delete;

 private:
  IChrome* FS;
};
