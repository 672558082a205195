// The scan companion scanlink64: acquires one image from a scanner through SANE and hands
// it to the program that started it, over the line of its standard input and output.
//   scanlink64 [-gui] -channel=stdio -lng=<code> -ini=<settings file>
// Without the line or an existing settings file it ends at once, silently.
#include <QApplication>
#include <memory>

#include "companions/scan/ScanForm.h"
#include "platform/CompanionChannel.h"

int main(int argc, char** argv) {
  // The line first, before anything is loaded that could print into it.
  std::unique_ptr<TFdChannel> Line(TFdChannel::TakeStandardStreams());
  // Without its line or settings it ends before it opens a display.
  QStringList Args;
  for (int i = 1; i < argc; ++i) Args << QString::fromLocal8Bit(argv[i]);
  const TScanParams Params = ParseScanCommandLine(Args);
  if (!Line || !HasScanParams(Params)) return 0;
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Scanlink"));
  QApplication::setQuitOnLastWindowClosed(false);
  Line->WatchInEventLoop();
  TFrmMain Form(Params, Line.get());
  Form.ShowAtStart();
  QApplication::exec();
  Form.Finish();
  return 0;
}
