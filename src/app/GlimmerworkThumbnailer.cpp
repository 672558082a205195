// The desktop's thumbnailer of the program's own files (layered images, selection
// shapes, vector paths), as file managers run it: glimmerwork-thumbnailer INPUT OUTPUT
// SIZE. Writes the picture, fitted into SIZE x SIZE, as a PNG through a temporary file;
// a file that cannot be read gives a non-zero exit and no output.
//
// A file manager runs it on every file it shows, downloaded ones included, and often
// several at once: whatever a file declares, one run takes at most MaxSeconds and (in a
// build without the address sanitizer, whose shadow memory an address-space limit would
// forbid) MaxAddressSpace bytes of memory, and ends when it would take more.
#include <QCoreApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "files/ThumbnailScan.h"

namespace {

// The largest picture a file manager asks for.
constexpr int MaxSize = 1024;
// What one run may take: wall-clock seconds, and bytes of address space.
constexpr unsigned MaxSeconds = 15;
constexpr rlim_t MaxAddressSpace = rlim_t{3} << 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// The alarm's signal ends the process (its default action); a failed allocation past the
// limit ends it too, without a thumbnail.
void CapResources() {
  ::alarm(MaxSeconds);
  if (AddressSanitizer) return;
  rlimit Limit{};
  if (::getrlimit(RLIMIT_AS, &Limit) != 0) return;
  if (Limit.rlim_cur == RLIM_INFINITY || Limit.rlim_cur > MaxAddressSpace) {
    Limit.rlim_cur = MaxAddressSpace;
    ::setrlimit(RLIMIT_AS, &Limit);
  }
}

int Fail(const char* Message, const QString& Name) {
  std::fprintf(stderr, "glimmerwork-thumbnailer: %s: %s\n", Message, qPrintable(Name));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CapResources();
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
