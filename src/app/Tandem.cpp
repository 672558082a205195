// The plug-in bridge "Tandem64": the program starts it from its plug-ins folder for the
// selection of the current layer, and it runs the plug-ins and 8bf filters of that folder
// on the image in a process of its own, so that one that crashes takes down only the
// bridge. Its line to the program is its standard input and output, taken before anything
// else is loaded so that nothing printed can fall into it.
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "companions/bridge/BridgeParams.h"
#include "companions/bridge/FrmMain.h"
#include "platform/CompanionChannel.h"

int main(int argc, char** argv) {
  std::unique_ptr<TFdChannel> Line(TFdChannel::TakeStandardStreams());
  QStringList Args;
  for (int I = 1; I < argc; ++I) Args << QString::fromLocal8Bit(argv[I]);
  const Bridge::TBridgeParams Params = Bridge::ParseBridgeCommandLine(Args);
  // Started otherwise than by the program: nothing to do, nothing to say.
  if (!Line || !Params.Usable()) return 0;
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tandem"));
  Line->WatchInEventLoop();
  const QString Own = QDir::cleanPath(QApplication::applicationDirPath());
  Bridge::TFrmMain Form(Params, Line.get(), Own, QApplication::applicationFilePath() + QStringLiteral(".lng"),
                        Bridge::BridgePluginFolder(Own));
  // The program went away: there is nobody left to hand a result to.
  Line->SetOnBroken([&Form] { Form.close(); });
  Form.show();
  // For the tests of the program with its bridge: GW_TANDEM_AUTORUN names a plug-in that
  // the bridge runs once its window shows, then sends the result as OK does (or closes
  // when the run changed nothing).
  const QString AutoRun = qEnvironmentVariable("GW_TANDEM_AUTORUN");
  if (!AutoRun.isEmpty())
    QTimer::singleShot(0, &Form, [&Form, AutoRun] {
      for (size_t I = 0; I < Form.Plugins().size(); ++I)
        if (Form.Plugins()[I].Name == AutoRun && Form.RunPluginItem(int(I))) {
          Form.OkClick();
          return;
        }
      Form.close();
    });
  const int Code = App.exec();
  Line->Close();
  return Code;
}
