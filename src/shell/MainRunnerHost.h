// The main window as the command runner's host: the active document of the workspace (a
// dialog's own while one is open), the window's gate, busy state and refreshes, titles
// from the menu captions and Edit > Repeat. The window owns one and hands it through
// TMainServices::RunnerHost.
#pragma once

#include <QString>

#include "commands/RunnerHost.h"

class TMainForm;

class TMainRunnerHost : public IRunnerHost {
 public:
  explicit TMainRunnerHost(TMainForm& Main) : FMain(Main) {}

  TDocument* RunDocument() override;
  bool MayRun(QObject* Sender) override;
  void BeginBusy() override;
  void EndBusy() override;
  void Refresh() override;
  void StepsChanged() override;
  void InfoChanged() override;
  void SizeChanged() override;
  void Tell(const QString& Message) override;
  void Report(const QString& Message) override;
  bool AskText(const QString& Title, const QString& Prompt, QString& Text) override;
  void BeginDialogue() override;
  void EndDialogue() override;
  void HideSelection(TDocument& Doc) override;
  QString Title(const TCommandRecord& Record) override;
  TCommandContext RunContext() const override;
  TUndoContext UndoOptions() const override;
  void Remember(const QString& Titre, QObject* Sender, TNotifyEvent Again, int Flag) override;
  void Forget() override;

 private:
  TMainForm& FMain;
};
