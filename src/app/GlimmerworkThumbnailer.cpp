// The desktop's thumbnailer of the program's own files (layered images, selection
// shapes, vector paths), as file managers run it: glimmerwork-thumbnailer INPUT OUTPUT
// SIZE. Writes the picture, fitted into SIZE x SIZE, as a PNG through a temporary file;
// a file that cannot be read gives a non-zero exit and no output.
#include <QCoreApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

#include "files/ThumbnailScan.h"

namespace {

// The largest picture a file manager asks for.
constexpr int MaxSize = 1024;

int Fail(const char* Message, const QString& Name) {
  std::fprintf(stderr, "glimmerwork-thumbnailer: %s: %s\n", Message, qPrintable(Name));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  const QStringList Args = QCoreApplication::arguments();
  if (Args.size() != 4) {
    std::fprintf(stderr, "usage: glimmerwork-thumbnailer INPUT OUTPUT SIZE\n");
    return 2;
  }
  bool Ok = false;
  const int Size = Args[3].toInt(&Ok);
  if (!Ok || Size < 1 || Size > MaxSize) return Fail("size out of range", Args[3]);
  const TThumbnailItem Item = MakeThumbnail(Args[1], Size, false, Qt::white);
  if (Item.Damaged || Item.Picture.isNull()) return Fail("cannot read", Args[1]);
  QSaveFile Out(Args[2]);
  if (!Out.open(QIODevice::WriteOnly)) return Fail("cannot write", Args[2]);
  QImageWriter Writer(&Out, "png");
  if (!Writer.write(Item.Picture) || !Out.commit()) return Fail("cannot write", Args[2]);
  return 0;
}
