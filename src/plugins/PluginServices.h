// The host services a plug-in calls back: written into its host record for its level
// before each call. They work on the document of the environment the record was filled
// with (its workspace's active document, or the one whose image the run's pass works on)
// and on that pass: its image, layers, selection and undo step; whatever shows the
// document (PluginDocumentHost.h: busy state, refreshes, selection frame, new windows) is
// told what changed, and a workspace with no window needs nothing more. Every service
// checks its arguments first and answers its failure value without changing anything
// when they are wrong (no document, no bitmap, another size, not 24 bits, an absurd size,
// a layer of the wrong kind); none lets an exception reach the plug-in: one raised inside
// is caught, answered with the failure value and noted as the call's failure.
#pragma once

#include <functional>

#include "plugins/GwPlugin.h"

struct TPluginEnvironment;
struct TCommandPass;

// Fills Record: the state of the document the services work on, then the slots of
// levels 1 to Level (below 1 counts as 1, above 4 as 4); slot 39 and the slots above the
// level are left. From then on the services work on Env's workspace and tell Env's
// document host (none: the documents have no window).
void FillHostRecord(GwPluginHostRecord* Record, int Level, const TPluginEnvironment& Env);

// After a call: the registrations the plug-in's windows made are released and the window
// it showed first, when still open, is closed.
void EndPluginWindows();

// For a run that prepared no undo step of its own (a tool, import or export plug-in):
// what puts the active image back as the run found it, which SetImage(NULL) calls while
// the layers are painted. Installed for the length of the run by whoever runs it; without
// one, SetImage(NULL) has nothing to go back to and answers 0.
class TPluginRunStart {
 public:
  explicit TPluginRunStart(std::function<bool()> Restore);
  ~TPluginRunStart();
  TPluginRunStart(const TPluginRunStart&) = delete;
  TPluginRunStart& operator=(const TPluginRunStart&) = delete;

 private:
  std::function<bool()> FSaved;
};

// The pass of the record that runs a plug-in (its routine installs it for the length of
// the call): the services read the rectangle the run works in from it, and on a pass of a
// plain bitmap (RunOnBitmap, no document) they work on its bitmap, mask, selection and
// sources alone: the picture, the selection's rectangle, the masks and the layer services
// are the pass's; the services of documents, names and windows find no image.
class TPluginPassScope {
 public:
  explicit TPluginPassScope(const TCommandPass& Pass);
  ~TPluginPassScope();
  TPluginPassScope(const TPluginPassScope&) = delete;
  TPluginPassScope& operator=(const TPluginPassScope&) = delete;

 private:
  const TCommandPass* FSaved;
};
