// What the keyboard of the main window needs from the editor of deformation mode (the
// box around a layer being transformed) and of path mode (the vector path being edited)
// while one of them is open.
#pragma once

#include <QKeySequence>
#include <QList>
#include <Qt>

class TMainForm;

// The keys of a command: its own keys first, then those the platform gives the same
// standard action that are not among them. The platform's keys depend on the key scheme
// of its theme (the X11 scheme has no Ctrl+Y for Redo, the Windows one has), so a
// command's usual keys are never left to it alone.
QList<QKeySequence> KeysWithPlatformKeys(const QList<QKeySequence>& Own, const QList<QKeySequence>& Platform);

// The keys typed while the tools palette has the keyboard (and none of its edits takes
// them) reach the image's keyboard before the palette sees them.
void RoutePaletteKeys(TMainForm* Form);

class IVerticesEditor {
 public:
  virtual ~IVerticesEditor() = default;
  // Keys the editor handles itself (arrows move the box or the point).
  virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift) = 0;
  virtual void KeyUp(int& Key, Qt::KeyboardModifiers Shift) = 0;
  // A corner or point is being dragged with the mouse: Esc goes to the editor then.
  virtual bool Dragging() const = 0;
  // Enter in deformation mode: the deformation is applied.
  virtual void Validate() = 0;
  // Esc: the deformation is cancelled, or the path editor is closed.
  virtual void Cancel() = 0;
};
