// What the dialogs need of the main window: the window that owns them, the registration
// of the modeless, eyedropper and modal dialogs, and the repaint of the active image.
// The main window implements it and installs itself with SetDialogHost; without a host
// the dialogs work alone (nothing is registered).
#pragma once

class QWidget;

class TDialogHost {
 public:
  virtual ~TDialogHost() = default;
  // The main window, owner of the dialogs; nullptr while there is none.
  virtual QWidget* MainForm() const = 0;
  // The registered modeless dialog and eyedropper dialog (nullptr when none).
  virtual QWidget* DialogueForm() const = 0;
  virtual QWidget* PipetteForm() const = 0;
  virtual void SetDialogueForm(QWidget* Form) = 0;
  virtual void SetPipetteForm(QWidget* Form) = 0;
  // Disables the main window and the palettes for Form, enables them again with nullptr.
  virtual void SetModalForm(QWidget* Form) = 0;
  // Repaints the active document's view at once (nothing when there is none).
  virtual void UpdateActiveImage() = 0;
  // The view of the active document (a view widget of the view library), nullptr when
  // there is none.
  virtual QWidget* ActiveImageView() const { return nullptr; }
};

TDialogHost* DialogHost();
void SetDialogHost(TDialogHost* Host);
