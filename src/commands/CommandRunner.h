// The one road of every command: the gate, the busy state with its progress, the undo
// step of the record's kind (which takes the snapshots), the pass on the current layer
// within the work rectangle, the change kept inside the selection's shape with the
// record's edge, the refresh and the Repeat record. It works on a document (TDocument):
// its current layer, its undo list and snapshots, its selection; whatever shows the
// document answers the rest through a small host (RunnerHost.h: busy, progress, refresh,
// titles, Repeat). A document with no window runs with the host's defaults, so a test
// edits a document with undo and redo through the same road the menus take. Batch work
// and plug-ins, which keep no undo, run the same records through RunOnBitmap and
// RunOnDocument: the runner on a document of their picture with undo off (the document
// keeps the snapshots the record's undo kind keeps, and makes no step). The routine
// itself gets everything it reads in its pass. On the window's road, and
// in a dialog's previews, the routine runs on a thread of its own while the window keeps
// painting (taking no input), as a long save does; its progress reaches the status bar
// as usual.
//
// A dialog that previews uses the pieces: Prepare when it opens, Preview for every pass
// (the snapshot first put back), Finish on OK.
//
// A whole-document command (a record with a DocumentRoutine) takes the document road:
// the undo step of its kind (the background's, with the layers above kept on request),
// the routine on the layered image, the offset or turn of the layers above noted in the
// step, the refresh of the window (the views follow the image's size and mode by
// themselves). A dialog that previews one uses PrepareDocument, PreviewDocument,
// WithdrawDocument, FinishDocument and CancelDocument with the state it keeps.
//
// A dialog makes a runner from the host it was handed (TCommandRunner(Host())), the shell
// from the main services (TCommandRunner()): the host's runner host (the main window, or a
// test's stand-in over a document of its own) hands the active document (a dialog's own
// while one is open) and shows it. A host with no runner host gives a runner that does
// nothing.
#pragma once

#include <QString>
#include <memory>

#include "commands/CommandRecord.h"
#include "commands/RunOnDocument.h"
#include "controls/Events.h"

class QObject;
class ICommandHost;
class TDocument;
class TWorkspace;
class IRunnerHost;
class TRunTarget;
class TUndoItem;
class TUndoLayerItem;

// What a previewing whole-document dialog has applied to the image now, and the
// background's size when its undo step was made.
struct TDocumentPreview {
  bool Applied = false;
  TDocumentOutcome Outcome;
  int Width = 0;
  int Height = 0;
};

// The title of a record's undo step and of Repeat, from the captions of its menu item
// and parent menu in the main window (as its Title asks), else from the record's own
// captions.
QString CommandTitle(const TCommandRecord& Record);

// The document a run through Host works on now (the main window's active one); nullptr
// without a host, a runner host or an open document. A dialog's Repeat goes on with it.
TDocument* RunDocumentOf(ICommandHost* Host);

class TCommandRunner {
 public:
  // Document, shown by Host (nullptr: no window, the host's defaults).
  explicit TCommandRunner(TDocument& Document, IRunnerHost* Host = nullptr);
  // The active document of Workspace at each call (none active: every call does nothing
  // and answers false).
  explicit TCommandRunner(TWorkspace& Workspace, IRunnerHost* Host = nullptr);
  // The document and host S's runner host hands at each call. Without a host (nullptr)
  // or a runner host every call does nothing and answers false.
  explicit TCommandRunner(ICommandHost* S);
  // The services installed for the program.
  TCommandRunner();
  ~TCommandRunner();
  TCommandRunner(const TCommandRunner&);
  TCommandRunner& operator=(const TCommandRunner&);

  // The whole road of a direct command, titled Title (CommandTitle when empty). Repeat is
  // what Edit > Repeat calls again with Sender; empty, the record runs again with the same
  // values. False when there is no image, the gate refused, the record's Ready found
  // nothing to do or its routine failed (the step then puts the layer back and goes, and
  // the host reports the words the routine failed with). An interactive record's run
  // makes the host follow the facts it changed (a new size, the status bar). A whole-document record takes RunDocument's road (Repeat is then
  // recorded only when the record's DocumentRepeat asks for it).
  bool Run(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
           const QString& Title = QString(), TNotifyEvent Repeat = {});
  bool Run(const TCommandRecord& Record, QObject* Sender = nullptr, const QString& Title = QString(),
           TNotifyEvent Repeat = {});

  // The undo step of the record's kind for the current layer, titled Title; false
  // without a current layer. A kind that depends on the values is chosen from Values
  // (the defaults when not given).
  bool Prepare(const TCommandRecord& Record, const QString& Title);
  bool Prepare(const TCommandRecord& Record, const QString& Title, const TCommandValues& Values);
  // An undo step of Kind titled Title on the active document, for a change its caller
  // makes itself (a dialog that moves or adds a layer, or runs its own passes); false
  // without an image.
  bool PrepareStep(TModifInfo Kind, const QString& Title);
  // An edit that continues the step on top of the undo list rather than making one: when
  // that step is of Kind on layer Index (below 0: the current layer), it takes the change
  // about to be made, the image counts as changed, and the step is answered; else nothing
  // is done and the answer is nullptr. The rule by which a series of moves, new names or
  // option changes of one layer is given back by one Undo.
  TUndoLayerItem* ContinueStep(TModifInfo Kind, int Index = -1);
  // The step on top of the active document's undo list (nullptr for none).
  TUndoItem* CurrentStep() const;
  // The pass the routine gets on the current layer: bitmap, mask, work rectangle, values,
  // context and the snapshots as its sources. Bitmap is nullptr without a current layer.
  TCommandPass MakePass(const TCommandValues& Values) const;
  // One pass: the routine on the current layer within the work rectangle, then the change
  // kept inside the selection's shape. False without a current layer or routine, or when
  // the routine failed (nothing more is done then). Cache is the store of the preview
  // session the pass belongs to, if any.
  bool Pass(const TCommandRecord& Record, const TCommandValues& Values, TPassCache* Cache = nullptr);
  // A preview pass in the busy state: with Restore the layer first goes back to the
  // snapshot, so that passes never accumulate; then Pass and a refresh. A dialog gives its
  // session's store as Cache (every pass of it starts from the snapshot).
  bool Preview(const TCommandRecord& Record, const TCommandValues& Values, bool Restore,
               TPassCache* Cache = nullptr);
  // The change is complete: the refresh and the Repeat record (see Run), when the
  // record's RepeatFrom takes a run from Sender.
  void Finish(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender, const QString& Title,
              TNotifyEvent Repeat = {});

  // The whole road of a whole-document command (Run takes it for such a record). Extra
  // gives what the routine may use besides the values (the colour reduction, a
  // pattern); its context is the window's. False when there is no image, the gate
  // refused or the record found nothing to do.
  bool RunDocument(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
                   const TDocumentRun& Extra = {}, const QString& Title = QString());
  // The pass a document routine gets on the active image (the snapshot as the
  // background as it was); Image is nullptr without one.
  TDocumentPass MakeDocumentPass(const TCommandValues& Values, const TDocumentRun& Extra,
                                 TDocumentOutcome* Outcome) const;
  // The undo step of the record's kind before a previewing dialog opens.
  bool PrepareDocument(const TCommandRecord& Record, const QString& Title, TDocumentPreview& State);
  // A preview pass: what State has applied is taken back first, then the routine runs.
  bool PreviewDocument(const TCommandRecord& Record, const TCommandValues& Values, TDocumentPreview& State,
                       const TDocumentRun& Extra = {});
  // Takes back what State has applied: the background from the snapshot, the layers
  // above moved or turned back.
  void WithdrawDocument(TDocumentPreview& State);
  // OK: what State has applied is the change (noted in the step), then the refresh.
  void FinishDocument(const TCommandRecord& Record, const TCommandValues& Values, TDocumentPreview& State,
                      QObject* Sender, const QString& Title);
  // Cancel: what State has applied is taken back and the undo step removed.
  void CancelDocument(TDocumentPreview& State);

 private:
  // What the runner edits and who shows it (shared by the copies Repeat keeps).
  std::shared_ptr<TRunTarget> FS;
  // Made from the program's services: Repeat runs on the services installed then.
  bool FFromServices = false;

  // Pass, with the routine on a thread of its own while the window keeps painting when
  // BesideWindow asks for it (see RunBesideIdle). Why, when given, gets the words of a
  // routine that failed with some.
  bool RunPass(const TCommandRecord& Record, const TCommandValues& Values, TPassCache* Cache, bool BesideWindow,
               QString* Why = nullptr);
  void EndDocument(const TCommandRecord& Record, const TCommandValues& Values, const TDocumentOutcome& Outcome,
                   bool SizeChanged, QObject* Sender, const QString& Title);
  // The layers above the background moved and turned back by what Outcome gave them.
  void ReverseLayers(const TDocumentOutcome& Outcome);
};
