/*
 * Builds the record whose routine runs one plug-in on the pass it is handed, tells Ended how the
 * call went, and fails the pass unless the plug-in answered a change.
 */
#include "plugins/PluginRecord.h"

#include "document/MyGraphic.h"
#include "plugins/PluginServices.h"

std::shared_ptr<TCommandRecord> PluginRecord(const TPluginItem& Plugin, const char* Item, const QString& Caption,
                                             TPluginHost* Host, std::function<void(const TPluginCallResult&)> Ended,
                                             std::function<QString(const TPluginCallResult&)> FailureText) {
  auto R = std::make_shared<TCommandRecord>();
  R->Item = Item;
  R->Caption = Caption;
  R->MaskKind = -1;
  R->Interactive = true;
  if (Plugin.PluginType == 1) {
    R->UndoKind = TModifInfo::miBkgAll;
    R->RepeatFrom = TRepeatFrom::rfNever;
  } else {
    R->UndoKind = TModifInfo::miFiltreBM;
    R->UndoKindFor = [](const TCommandPass& P) { return P.HasAlpha() ? TModifInfo::miFiltreBM : TModifInfo::miFiltre; };
    R->RepeatFrom = TRepeatFrom::rfItem;
  }
  R->Routine = [Plugin, Host, Ended = std::move(Ended), FailureText = std::move(FailureText)](const TCommandPass& P) {
    // The services may set the colour count; a call that keeps nothing leaves it.
    const int Colours = P.Image ? P.Image->ColorCount : 0;
    // The outcome starts as NotBound, so with no Host the routine still reaches Ended and then
    // fails the pass.
    TPluginCallResult Call;
    if (Host) {
      // The scope closes with this block: Ended and FailureText run when the pass is no longer the
      // services' current one.
      const TPluginPassScope Scope(P);
      Call = Host->Execute(Plugin, true);
    }
    if (Ended) Ended(Call);
    if (Call.Outcome == TPluginOutcome::Changed) return;
    if (P.Image) P.Image->SetColorCount(Colours);
    if (Call.Outcome == TPluginOutcome::Failed && FailureText)
      P.Fail(FailureText(Call));
    else
      P.Fail();
  };
  return R;
}
