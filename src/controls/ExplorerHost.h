// What the image explorer strip asks of the main window: the active image and its file,
// the hand-over of a file to the editor (new image, layer, selection shape, mask,
// texture, pattern), the file operations that keep the documents and the recent files
// in step, the busy state with its status text, the drop targets of a dragged
// thumbnail, the strip's place in the window and the look of its buttons and popup.
// The main window implements it (shell/ExplorerPart.cpp); tests install a fake.
#pragma once

#include <QIcon>
#include <QString>

class QMenu;
class QPoint;
class QWidget;

class IExplorerHost {
 public:
  virtual ~IExplorerHost() = default;

  // --- The active image.
  // An image is open; it was read from a file; its file name (empty without one).
  virtual bool ImageOpen() const = 0;
  virtual bool ImageFromFile() const = 0;
  virtual QString ImageFileName() const = 0;
  // An image is open, is true colour and its background layer is not transparent: the
  // mask, texture, pattern and layer actions may use it.
  virtual bool ImageEditable() const = 0;
  // A document window shows FileName (the file commands refuse then).
  virtual bool FileInEditor(const QString& FileName) const = 0;

  // --- The file operations of the main window: Operation 0 opens with the desktop's
  // program, 1 copies, 2 moves, 3 renames, 4 sends to the trash; Title is the command's
  // caption. The main window reports renames, moves and deletions back to the strip.
  virtual void FileOperation(const QString& Title, const QString& FileName, int Operation) = 0;

  // --- The hand-over of a file to the editor.
  virtual void OpenAsImage(const QString& FileName) = 0;
  virtual void OpenAsLayer(const QString& FileName) = 0;
  virtual void LoadSelectionShape(const QString& FileName) = 0;
  // The mask image effect and the texture dialogs on the file, in an undo step of their
  // own.
  virtual void UseAsMask(const QString& FileName) = 0;
  virtual void UseAsTexture(const QString& FileName) = 0;
  // The file becomes the current pattern; false when it could not be read.
  virtual bool UseAsPattern(const QString& FileName) = 0;

  // --- Busy state: the status text (and no hourglass) while a folder is scanned.
  virtual void BeginBusy(const QString& Status) = 0;
  virtual void SetBusyStatus(const QString& Status) = 0;
  virtual void EndBusy() = 0;
  // The properties box of a file on disk, shown modally inside the busy state: Text is
  // the information page; its tags are read when HasMetadata.
  virtual void ShowFileProperties(const QString& FileName, const QString& Text, bool HasMetadata) = 0;

  // --- A thumbnail dragged to the screen point Global: 2 over the active image window,
  // 1 elsewhere in the document area, 0 outside it.
  virtual int DropTarget(const QPoint& Global) const = 0;

  // --- The strip in the window.
  // The main window's settings file.
  virtual QString SettingsFile() const = 0;
  // Places the strip across the bottom of the work space (once).
  virtual void DockStrip(QWidget* Strip) = 0;
  // Every image window fits the work space again after the strip changed height.
  virtual void RefitImageWindows() = 0;
  // The main toolbar's button height, and the program's glyph of that index.
  virtual int ToolButtonHeight() const = 0;
  virtual QIcon Glyph(int Index) const = 0;
  // A popup gets the main window's look.
  virtual void PreparePopupMenu(QMenu* Menu) = 0;
  // Nested-dialog bracket around the folder dialog.
  virtual void BeginNestedDialog() = 0;
  virtual void EndNestedDialog() = 0;
};
