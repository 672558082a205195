// The check every library of the program's own folders passes before the loader maps it:
// a whole library loads; the same file cut short anywhere (an interrupted copy), a file
// that is no library, a relative path and a pipe are refused without being loaded.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/LibraryFile.h"

namespace {

// A real shared library of the system: the one zlib's first export lies in.
QString SystemLibrary() {
  Dl_info Info{};
  if (!dladdr(reinterpret_cast<void*>(&zlibVersion), &Info) || !Info.dli_fname) return QString();
  return QFile::decodeName(Info.dli_fname);
}

TEST(LibraryFile, OnlyAWholeLibraryIsLoaded) {
  const QString Source = SystemLibrary();
  ASSERT_FALSE(Source.isEmpty());
  QFile In(Source);
  ASSERT_TRUE(In.open(QIODevice::ReadOnly));
  const QByteArray Whole = In.readAll();
  ASSERT_GT(Whole.size(), 8192);
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  struct Case {
    const char* Title;
    QByteArray Bytes;
    bool Loads;
  };
  const Case Cases[] = {
      {"whole", Whole, true},
      {"cut by one byte", Whole.left(Whole.size() - 1), false},
      {"cut in the middle", Whole.left(Whole.size() / 2), false},
      {"cut after a page", Whole.left(4096), false},
      {"cut inside its header", Whole.left(40), false},
      {"empty", QByteArray(), false},
      {"text", QByteArray("not a library\n"), false},
      {"another class of file", [&] {
         QByteArray B = Whole;
         B[4] = 1;  // 32-bit
         return B;
       }(), false},
  };
  int N = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    const QString Path = Dir.filePath(QStringLiteral("lib%1.so").arg(++N));
    QFile Out(Path);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(C.Bytes);
    Out.close();
    QString Why;
    EXPECT_EQ(PlausibleLibraryFile(Path, &Why), C.Loads) << Why.toStdString();
    void* Handle = OpenLibraryFile(Path, &Why);
    EXPECT_EQ(Handle != nullptr, C.Loads) << Why.toStdString();
    if (Handle) dlclose(Handle);
    if (!C.Loads) {
      EXPECT_FALSE(Why.isEmpty());
    }
    // The same check on the bytes in memory.
    QByteArray Copy = C.Bytes;
    QBuffer B(&Copy);
    ASSERT_TRUE(B.open(QIODevice::ReadOnly));
    EXPECT_EQ(PlausibleLibraryData(B), C.Loads);
  }
  // Only by an absolute path, and never a pipe (opening one would wait for a writer).
  QString Why;
  EXPECT_EQ(OpenLibraryFile(QStringLiteral("lib1.so"), &Why), nullptr);
  const QString Fifo = Dir.filePath(QStringLiteral("pipe.so"));
  ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
  EXPECT_EQ(OpenLibraryFile(Fifo, &Why), nullptr);
  EXPECT_FALSE(Why.isEmpty());
}

}  // namespace
