// The undo history window: the steps of the active image's undo list, one line each
// after the line of the state before any step, and a jump to any listed state in one
// action (as many single undo or redo steps as needed). The list can be copied as text.
//
// The window follows what it shows: it listens to the active document's undo list and
// to the workspace, so a step made, undone or dropped elsewhere, or another image made
// active or closed, rebuilds the list. A jump reads the present position from the live
// undo list of the active document each time, never from what the list showed earlier,
// so it can never undo on another image nor by a stale count.
#pragma once

#include <QStringList>

#include "controls/DlgMain.h"
#include "document/Undo.h"
#include "document/UndoListeners.h"
#include "document/Workspace.h"

class QListWidget;
class QPushButton;

// What the window asks of the main window: one complete undo or redo step of the active
// image (with everything the main window does around a step), and the pause of the
// layers panel's thumbnails over a long run of steps.
class IHistoryHost {
 public:
  virtual ~IHistoryHost() = default;
  virtual void UndoStep() = 0;
  virtual void RedoStep() = 0;
  // While paused the thumbnails stay as they are; resuming brings them up to date once.
  virtual void PauseThumbnails(bool Pause) = 0;
};

class THistoForm : public TMainDialogForm, private IUndoListListener, private IWorkspaceListener {
  Q_OBJECT
 public:
  explicit THistoForm(QWidget* Parent = nullptr);
  ~THistoForm() override;

  QListWidget* List;
  QPushButton* BUndoRedo;
  QPushButton* BCopy;
  QPushButton* BOk;

  // The workspace whose active document the window follows while it is shown; without
  // one it follows the undo list of the document active when it was shown or rebuilt.
  void SetWorkspace(TWorkspace* Workspace);
  // The main window's steps; without a host nothing can be jumped to.
  void SetHost(IHistoryHost* Host) { FHost = Host; }

  // The first line: the state before any step.
  QString Aucun() const;
  // The line of the image's present state as the list shows it (0: before any step).
  int UndoIndex() const { return FUndoIndex; }
  // The undo list the window shows, nullptr when no image is active.
  TUndoList* Watched() const { return FWatched; }
  // Every line of the list, the first line included.
  QStringList Lines() const;

  // Rebuilds the list from the active document's undo list and selects the present line.
  void Rebuild();
  // The button's caption and state follow the selected line.
  void ListClick();
  void BUndoRedoClick();
  // Moves the active image to the selected line's state.
  void JumpToHistoryLine();
  void BCopyClick();
  void BOkClick();

 protected:
  void InitDialog() override;
  void hideEvent(QHideEvent* Event) override;

 private:
  TWorkspace* FWorkspace = nullptr;
  IHistoryHost* FHost = nullptr;
  TUndoList* FWatched = nullptr;
  int FUndoIndex = 0;
  bool FJumping = false;
  bool FListening = false;

  void Watch(TUndoList* List);
  // Shows List (nullptr: only the first line) and follows it.
  void ShowList(TUndoList* List);
  // Rebuilds once the change under way is over, while the window is shown.
  void RebuildLater();
  void StartListening();
  void StopListening();
  void UndoListChanged(TUndoList* List, TUndoListChange Change) override;
  void WorkspaceChanged(TWorkspaceChange Change, TDocument* Document) override;
};

// The dialog once CreateFormOnce(HistoForm()) made it, else nullptr.
THistoForm*& HistoForm();
