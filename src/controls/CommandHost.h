// What a running command asks of the main window: whether it may run, the busy state,
// its undo step and the snapshots, restoring and cancelling, keeping the change inside
// the selection shape, the refreshes after it, and Repeat. The snapshots a step keeps are
// the document's own (TDocument::BmpUndo, MaskUndo).
#pragma once

#include <QString>

#include "controls/CommandContext.h"
#include "controls/Events.h"
#include "document/ModifInfo.h"

class QAction;
class QObject;
// The command runner's host (commands/RunnerHost.h), named only: the controls know nothing
// of the runner.
class IRunnerHost;

class ICommandHost {
 public:
  virtual ~ICommandHost() = default;

  // The host through which the command runner edits the documents this host shows (the
  // main window's: its workspace's active document, a dialog's own while one is open);
  // nullptr: the runner edits nothing.
  virtual IRunnerHost* RunnerHost() { return nullptr; }

  // --- Gates and the busy state.
  // Whether a command started by Sender (menu item or button) may run now; a refusal
  // beeps or warns.
  virtual bool ActionPossible(QObject* Sender) = 0;
  // Whether a keyboard command may run now.
  virtual bool CheckActionKey() const = 0;
  // Enters the busy state: Msg in the status bar ("Traitement en cours" when empty), the
  // hourglass when ChangerCurseur.
  virtual void DebutAction(const QString& Msg = QString(), bool ChangerCurseur = true) = 0;
  // Leaves it; always called, in a finally block or a guard.
  virtual void FinAction() = 0;
  // The caption of a menu item with its first "&", a trailing "..." and ":" and the outer
  // blanks removed.
  static QString TitreMenu(const QAction* M);

  // --- Undo steps and Repeat.
  // Adds the undo step of that kind for the active image and takes the snapshots.
  virtual void PreparerUndo(TModifInfo Info, const QString& Titre) = 0;
  // The same step without the snapshots, for a caller that keeps the pixels it is about to
  // change itself (a stroke keeps only what it touches); the document's snapshots
  // (TDocument::BmpUndo, MaskUndo) stay empty.
  virtual void PreparerUndoSansCopie(TModifInfo Info, const QString& Titre) { PreparerUndo(Info, Titre); }
  // Copies the current undo step's pixels back into the live bitmap and mask (before a
  // preview, on cancel).
  virtual void RestaureBitmap() = 0;
  // Cancels the step just prepared (restoring the pixels with Restaure) and forgets Repeat.
  virtual void AnnulerFiltre(bool Restaure) = 0;
  // Keeps the last change only inside the selection shape: 0 sharp, 1 soft,
  // 2 antialiased edge.
  virtual void AppliquerMasqueSel(int Flag) = 0;
  // The change is complete: thumbnail redrawn, snapshots emptied.
  virtual void LayerChanged() = 0;
  // Repaints the active image view (later); UpdateActiveImage of the dialog host does it
  // at once.
  virtual void RefreshBitmap() = 0;
  // Remembers the command for Repeat, then LayerChanged.
  virtual void DernierFiltre(const QString& Titre, QObject* Sender, TNotifyEvent Event, int Flag) = 0;
  // Undo/redo captions and the enabled state of commands.
  virtual void MajMenus() = 0;
  virtual void MajUndoRedo() = 0;
  // The undo step of a text edit on the current layer: the current step when it already
  // is a text-edit step of that layer (marked changed again), else a new one titled Titre.
  virtual void PrepareTextDataUndo(const QString& Titre) = 0;
  // The fade of the active document was accepted (its save question must not be lost).
  virtual void SetFlagUndoAttenuer() = 0;

  // --- The transform of a layer started by a transform command.
  // Its start made a new layer from the selection in an undo step of its own, which a
  // cancelled transform undoes; every start sets it, every end clears it.
  virtual bool TransformNewLayer() const { return false; }
  virtual void SetTransformNewLayer(bool Value) { (void)Value; }
  // Undoes the last step of the active image, as Edit > Undo does.
  virtual void UndoLastStep() {}

  // What a command's routine gets besides the pixels: the palette's colours, painting on
  // alpha, the program folder.
  virtual TCommandContext CommandContext() const { return {}; }
};

// The installed command host, nullptr when none.
ICommandHost* CommandHost();

// Enters the busy state for the lifetime of the guard and always leaves it.
class TActionGuard {
 public:
  explicit TActionGuard(ICommandHost* S, const QString& Msg = QString(), bool ChangerCurseur = true) : FS(S) {
    if (FS) FS->DebutAction(Msg, ChangerCurseur);
  }
  ~TActionGuard() {
    if (FS) FS->FinAction();
  }
  TActionGuard(const TActionGuard&) = delete;
  TActionGuard& operator=(const TActionGuard&) = delete;

 private:
  ICommandHost* FS;
};
