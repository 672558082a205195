// The thumbnail roads that file managers (through glimmerwork-thumbnailer) and the image
// explorer take for every file they show, downloaded ones included: the file's pixels
// as its header declares them for the scans' shared budget, then the thumbnail made with
// the program's own readers in their thumbnail mode, the program's layered, selection and
// path files among them; and the desktop thumbnailer's picture at a size above a layered
// file's stored preview, which composes the layers (the seeds hold one such file). The last input byte picks the file's extension, so that every
// reader also meets the bytes of the others.
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "FuzzDeclared.h"
#include "FuzzSupport.h"
#include "document/ShapeManager.h"
#include "files/BmpOE2.h"
#include "files/DesktopThumbnail.h"
#include "files/ThumbnailScan.h"

namespace {

// In the order of the seeds' extension bytes (WriteFuzzSeeds.cpp).
const char* const Extensions[] = {"png", "bmp", "gif", "jpg", "ico", "gws", "gwv", "gwi"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  FileErrorMessage = [](const QString&) {};  // no message box in a harness
  ShapeSettings.ShowShapeErrors = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const char* Ext = Extensions[Data[Size - 1] % (sizeof(Extensions) / sizeof(Extensions[0]))];
  --Size;
  // A JPEG is read reduced, at least an eighth of each side: what is left of a large one
  // only fills memory.
  if (JpegDeclaredPixels(Data, Size) > FuzzPixelBudget * 64) return 0;
  // One file per process and extension, rewritten each time.
  const QString Path =
      QDir::temp().filePath(QStringLiteral("gw-fuzz-thumbnail-%1.%2").arg(::getpid()).arg(QLatin1String(Ext)));
  {
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    File.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
  }
  // The estimate runs on every file (its arithmetic is the harness's concern); only what
  // it counts small is read, as the readers accept valid pictures of hundreds of millions
  // of pixels, which would only spend the fuzzer's time on filling memory.
  const int64_t Declared = DeclaredPixels(Path);
  if (Declared < 0) std::abort();
  if (Declared > FuzzPixelBudget) return 0;
  // The thumbnailer's call, then the explorer's on its background colour.
  (void)MakeThumbnail(Path, 128, false);
  (void)MakeThumbnail(Path, 64, false, QColor(40, 50, 60));
  ResetOptionsOE();
  // The desktop thumbnailer's, within the harness's budget of pixels.
  TDesktopThumbnailBudget Budget;
  Budget.MaxLayerPixels = FuzzPixelBudget;
  (void)DesktopThumbnail(Path, 256, Budget);
  return 0;
}
