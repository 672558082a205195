// The program: start-up, the main window and the event loop.
#include <QApplication>
#include <memory>

#include "shell/Main.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QStringList Args = QApplication::arguments();
  if (Args.isEmpty())
    Args << QApplication::applicationFilePath();
  else
    Args[0] = QApplication::applicationFilePath();
  InitApplication(Args);
  auto Form = std::make_unique<TMainForm>();
  // A second start has handed its files to the running program.
  if (Form->FlagOneInstanceExit) return 0;
  Form->show();
  const int Result = QApplication::exec();
  Form.reset();
  return Result;
}
