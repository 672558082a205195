// The one road of every command: the gate, the busy state with its progress, the undo
// step of the record's kind (which takes the snapshots), the pass on the current layer
// within the work rectangle, the change kept inside the selection's shape with the
// record's edge, the refresh and the Repeat record. It reaches the document only through
// the main services, so Repeat, batch work and plug-ins run a command with no window;
// the routine itself gets everything it reads in its pass.
//
// A dialog that previews uses the pieces: Prepare when it opens, Preview for every pass
// (the snapshot first put back), Finish on OK.
#pragma once

#include <QString>

#include "commands/CommandRecord.h"
#include "controls/Events.h"

class QObject;
class TMainServices;

// The title of a record's undo step and of Repeat, from the captions of its menu item
// and parent menu in the main window (as its Title asks), else from the record's own
// captions.
QString CommandTitle(const TCommandRecord& Record);

class TCommandRunner {
 public:
  // Without services (nullptr) every call does nothing and answers false.
  explicit TCommandRunner(TMainServices* S);
  // The services installed for the program.
  TCommandRunner();

  // The whole road of a direct command, titled Title (CommandTitle when empty). Repeat is
  // what Edit > Repeat calls again with Sender; empty, the record runs again with the same
  // values. False when there is no image, the gate refused or the record's Ready found
  // nothing to do.
  bool Run(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender,
           const QString& Title = QString(), TNotifyEvent Repeat = {});
  bool Run(const TCommandRecord& Record, QObject* Sender = nullptr, const QString& Title = QString(),
           TNotifyEvent Repeat = {});

  // The undo step of the record's kind for the current layer, titled Title; false
  // without a current layer.
  bool Prepare(const TCommandRecord& Record, const QString& Title);
  // An undo step of Kind titled Title on the active document, for a change its caller
  // makes itself (a dialog that moves or adds a layer, or runs its own passes); false
  // without an image.
  bool PrepareStep(TModifInfo Kind, const QString& Title);
  // The pass the routine gets on the current layer: bitmap, mask, work rectangle, values,
  // context and the snapshots as its sources. Bitmap is nullptr without a current layer.
  TCommandPass MakePass(const TCommandValues& Values) const;
  // One pass: the routine on the current layer within the work rectangle, then the change
  // kept inside the selection's shape. False without a current layer or routine.
  bool Pass(const TCommandRecord& Record, const TCommandValues& Values);
  // A preview pass in the busy state: with Restore the layer first goes back to the
  // snapshot, so that passes never accumulate; then Pass and a refresh.
  bool Preview(const TCommandRecord& Record, const TCommandValues& Values, bool Restore);
  // The change is complete: the refresh and the Repeat record (see Run).
  void Finish(const TCommandRecord& Record, const TCommandValues& Values, QObject* Sender, const QString& Title,
              TNotifyEvent Repeat = {});

 private:
  TMainServices* FS;
};
