// The desktop's thumbnailer of the program's own files (layered images, selection
// shapes, vector paths), as file managers run it: glimmerwork-thumbnailer INPUT OUTPUT
// SIZE. Writes the picture (files/DesktopThumbnail.h), fitted into SIZE x SIZE (never
// enlarged), as a PNG through a temporary file; a file that cannot be read gives a
// non-zero exit and no output. --help and --version print the usage or the version.
//
// A file manager runs it on every file it shows, downloaded ones included, and often
// several at once: whatever a file declares, one run takes at most MaxSeconds and (in a
// build without the address sanitizer, whose shadow memory an address-space limit would
// forbid) MaxAddressSpace bytes of memory, and ends when it would take more. A layered
// file too large to be drawn from its layers within that gets its stored preview.
#include <QCoreApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include "files/DesktopThumbnail.h"
#include "platform/ProgramVersion.h"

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

const char Usage[] = "usage: glimmerwork-thumbnailer INPUT OUTPUT SIZE\n";
const char Help[] =
    "Writes OUTPUT, a PNG thumbnail of INPUT fitted into SIZE x SIZE pixels (1 to 1024,\n"
    "never enlarged), for a layered image (.gwi), a selection shape (.gws) or a vector\n"
    "path (.gwv) of Glimmerwork. File managers run it through its thumbnailer entry.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the thumbnail was written; 1 the file cannot be drawn or the thumbnail\n"
    "cannot be written; 2 the command line is wrong.\n";

// --help and --version, alone on the command line: -1 when it is neither.
int AnswerInformationSwitch(int argc, char** argv) {
  if (argc != 2) return -1;
  const char* A = argv[1];
  if (std::strcmp(A, "--help") == 0 || std::strcmp(A, "-h") == 0) {
    std::printf("%s%s", Usage, Help);
    return 0;
  }
  if (std::strcmp(A, "--version") == 0 || std::strcmp(A, "-V") == 0) {
    std::printf("glimmerwork-thumbnailer %s\n", ProgramVersion);
    return 0;
  }
  return -1;
}

int Fail(const char* Message, const QString& Name) {
  std::fprintf(stderr, "glimmerwork-thumbnailer: %s: %s\n", Message, qPrintable(Name));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int Answered = AnswerInformationSwitch(argc, argv); Answered >= 0) return Answered;
  CapResources();
  QCoreApplication App(argc, argv);
  const QStringList Args = QCoreApplication::arguments();
  if (Args.size() != 4) {
    std::fprintf(stderr, "%s", Usage);
    return 2;
  }
  bool Ok = false;
  const int Size = Args[3].toInt(&Ok);
  if (!Ok || Size < 1 || Size > MaxSize) return Fail("size out of range", Args[3]);
  if (OwnFileKindOf(Args[1]) == TOwnFileKind::None) return Fail("not a file of the program", Args[1]);
  const QImage Drawn = DesktopThumbnail(Args[1], Size);
  if (Drawn.isNull()) return Fail("cannot read", Args[1]);
  QSaveFile Out(Args[2]);
  if (!Out.open(QIODevice::WriteOnly)) return Fail("cannot write", Args[2]);
  QImageWriter Writer(&Out, "png");
  if (!Writer.write(FlattenOnWhite(Drawn)) || !Out.commit()) return Fail("cannot write", Args[2]);
  return 0;
}
