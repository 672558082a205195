// What the path dialogs need of the window's vector path mode: the path being edited, as
// the numeric transform and the outline and filling see it (nullptr outside the mode),
// its view shown as it stands before a dialog opens over it, and whether the captions of
// the mode's popup come from a loaded language. The main window's path mode implements
// it; a test gives a small fake.
#pragma once

class ITransformablePath;
class IVectorPath;

class IPathEditing {
 public:
  virtual ~IPathEditing() = default;

  // The path being edited, nullptr when none is.
  virtual ITransformablePath* TransformablePath() const = 0;
  virtual IVectorPath* DrawnPath() const = 0;
  // The active view is drawn again, the path with it.
  virtual void ShowPath() = 0;
  // The popup's items read in a loaded language: a dialog opened from one takes its
  // title as caption (else it keeps its own).
  virtual bool TranslatedTitles() const = 0;
};
