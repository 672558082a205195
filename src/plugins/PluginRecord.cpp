#include "plugins/PluginRecord.h"

#include "plugins/PluginServices.h"

std::shared_ptr<TCommandRecord> PluginRecord(const TPluginItem& Plugin, const char* Item, const QString& Caption,
                                             TPluginHost* Host, std::function<void(const TPluginCallResult&)> Ended) {
  auto R = std::make_shared<TCommandRecord>();
  R->Item = Item;
  R->Caption = Caption;
  R->MaskKind = -1;
  if (Plugin.PluginType == 1) {
    R->UndoKind = TModifInfo::miBkgAll;
  } else {
    R->UndoKind = TModifInfo::miFiltreBM;
    R->UndoKindFor = [](const TCommandPass& P) { return P.HasAlpha() ? TModifInfo::miFiltreBM : TModifInfo::miFiltre; };
  }
  R->Routine = [Plugin, Host, Ended = std::move(Ended)](const TCommandPass& P) {
    TPluginCallResult Call;
    if (Host) {
      const TPluginPassScope Scope(P);
      Call = Host->Execute(Plugin, true);
    }
    if (Ended) Ended(Call);
    if (Call.Outcome != TPluginOutcome::Changed) P.Fail();
  };
  return R;
}
