// The plug-in listing of a start, in a process of its own so that a plug-in may bring it
// down: lists the plug-ins of a folder with the settings file given, as the program does
// at start, and prints what it found.
//   plugin_listing_start <folder> <settings file>
// Output, one line each: "listed <file name>", "crashed-last-start <file name>",
// "skipped <file name>".
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "plugins/PluginHost.h"

int main(int Argc, char** Argv) {
  QCoreApplication App(Argc, Argv);
  if (Argc != 3) return 2;
  TPluginHost Host;
  Host.Environment().ListingMarkFile = QString::fromLocal8Bit(Argv[2]);
  Host.Scan(QString::fromLocal8Bit(Argv[1]));
  auto Say = [](const char* What, const QString& File) {
    std::printf("%s %s\n", What, QFileInfo(File).fileName().toLocal8Bit().constData());
  };
  for (const TPluginItem& It : Host.Plugins()) Say("listed", It.FileName);
  for (const QString& F : Host.NewlyCrashedPlugins()) Say("crashed-last-start", F);
  for (const QString& F : Host.CrashedPlugins()) Say("skipped", F);
  return 0;
}
