// Writes the starting inputs of the hand-over harness: messages made by the program's own
// writer, each after the byte that sets the size of the pieces it is read in.
//   write_handover_seeds build/fuzz/seeds/handover
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "shell/HandOverMessage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  QCoreApplication App(argc, argv);
  const QDir Folder(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(Folder.path())) return 1;
  const QStringList Lists[] = {
      {},
      {QStringLiteral("/home/user/picture.png")},
      {QStringLiteral("-tempfile"), QStringLiteral("/tmp/a b/é.gwi"), QStringLiteral("/x/:colon.jpg")},
      HandOverParams({QStringLiteral("a.png"), QStringLiteral("../b.png"), QStringLiteral("-noplugins")},
                     QStringLiteral("/work")),
  };
  int N = 0;
  for (const QStringList& L : Lists)
    for (char Piece : {char(0), char(3), char(63)}) {
      QFile F(Folder.filePath(QStringLiteral("list-%1.bin").arg(N++)));
      const QByteArray Bytes = QByteArray(1, Piece) + EncodeHandOver(L);
      if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size()) return 1;
    }
  return 0;
}
