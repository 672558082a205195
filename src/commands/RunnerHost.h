// What the command runner asks of whatever shows the document it edits: the document to
// work on now, whether a command may start, the busy state (with its progress in the
// status bar), the refreshes once the document changed, the titles of commands and the
// Repeat record. Every answer has a working default for a document with no window: no
// gate, no busy state, nothing to repaint, the records' own captions, no Repeat. The main
// window's host (shell/MainRunnerHost.h) implements it for the active document of its
// workspace and the window hands it through TMainServices::RunnerHost; tests run a
// document with the defaults (TCommandRunner(TDocument&)), and a run with no window
// (RunOnBitmap, RunOnDocument: batch work, plug-ins) with the defaults and its caller's
// context (TContextRunnerHost).
#pragma once

#include <QString>

#include "commands/CommandRecord.h"
#include "controls/Events.h"
#include "document/Document.h"

class QObject;
class TDocument;

class IRunnerHost {
 public:
  virtual ~IRunnerHost() = default;

  // The document a run started now works on (a dialog's own while one is open); nullptr
  // when none is open. Only asked of a host that hands its documents itself (the main
  // window): a runner made on a document or a workspace finds its document there.
  virtual TDocument* RunDocument() { return nullptr; }

  // --- Busy.
  // Whether a command started by Sender (a menu item or button) may run now; a refusal
  // tells the user why.
  virtual bool MayRun(QObject* Sender) {
    (void)Sender;
    return true;
  }
  // Enters and leaves the busy state; leaving it also ends a progress left pending.
  virtual void BeginBusy() {}
  virtual void EndBusy() {}

  // --- Refresh.
  // The document's picture changed: the views repaint.
  virtual void Refresh() {}
  // Its undo steps changed: the undo and redo captions and the menus follow.
  virtual void StepsChanged() {}
  // The image's facts changed (size, colours, layers): the status bar follows.
  virtual void InfoChanged() {}
  // The image's size changed: the selection goes and the zoom follows.
  virtual void SizeChanged() {}
  // A command found nothing to do and says why (default: nobody is told).
  virtual void Tell(const QString& Message) { (void)Message; }
  // A command's work failed and gave its reason: the user is told, as an error (default:
  // nobody is told).
  virtual void Report(const QString& Message) { (void)Message; }
  // Asks the user for a line of text (a layer's new name) in a box titled Title, starting
  // with Text; true with the answer in Text when given (default: nobody answers, and the
  // command that asks makes nothing).
  virtual bool AskText(const QString& Title, const QString& Prompt, QString& Text) {
    (void)Title;
    (void)Prompt;
    (void)Text;
    return false;
  }
  // A routine that talks with the user (TCommandRecord::Interactive) starts and ends: the
  // window holds as while a dialog of its own is shown.
  virtual void BeginDialogue() {}
  virtual void EndDialogue() {}
  // A step that hides the selection is about to be made: the frame hides (the default
  // hides the document's selection).
  virtual void HideSelection(TDocument& Document);

  // --- Titles and what a routine gets besides the pixels.
  // The title of a record's undo step and of Repeat (default: the record's own captions).
  virtual QString Title(const TCommandRecord& Record);
  // The palette's colours, painting on alpha, the program folder.
  virtual TCommandContext RunContext() const { return {}; }
  // The options the making of an undo step follows.
  virtual TUndoContext UndoOptions() const { return {}; }

  // --- Repeat.
  // Remembers the command for Edit > Repeat: Again runs it again.
  virtual void Remember(const QString& Title, QObject* Sender, TNotifyEvent Again, int Flag) {
    (void)Title;
    (void)Sender;
    (void)Again;
    (void)Flag;
  }
  // A cancelled command leaves nothing to repeat.
  virtual void Forget() {}
};

// A host with no window that gives the routines its caller's context (and paints on
// alpha as the context says); the rest are the defaults.
class TContextRunnerHost : public IRunnerHost {
 public:
  explicit TContextRunnerHost(const TCommandContext& Context) : FContext(Context) {}
  TCommandContext RunContext() const override { return FContext; }
  TUndoContext UndoOptions() const override {
    TUndoContext U;
    U.PaintOnAlpha = FContext.PaintOnAlpha;
    return U;
  }

 private:
  TCommandContext FContext;
};

