// Pattern and mask pictures as the program loads them from files: through the load
// dispatch by extension (the last input byte picks the extension, so that every reader
// also meets the bytes of the others), split into colour and mask, tiled as a pattern
// over a picture and its mask, mirrored, and read again as an explorer thumbnail.
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "FuzzDeclared.h"
#include "FuzzSupport.h"
#include "document/ShapeManager.h"
#include "files/BmpConvert.h"
#include "files/BmpOE2.h"
#include "files/Pattern.h"

namespace {

const char* const Extensions[] = {"png", "bmp", "gif", "jpg", "ico", "gws", "gwi"};

int64_t DeclaredPixels(const char* Ext, const uint8_t* Data, size_t Size) {
  const QByteArray E(Ext);
  if (E == "png") return PngDeclaredPixels(Data, Size);
  if (E == "bmp") return BmpDeclaredPixels(Data, Size);
  if (E == "gif") return GifDeclaredPixels(Data, Size);
  if (E == "jpg") return JpegDeclaredPixels(Data, Size);
  if (E == "gws") {
    QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QBuffer B(&Bytes);
    B.open(QIODevice::ReadOnly);
    TShapeManager M;
    TMyShape Shape = TMyShape::ssRect;
    TRect Bounds;
    try {
      if (!M.LoadFromStream(B, Shape, Bounds)) return 0;
    } catch (const std::exception&) {
      return 0;
    }
    return int64_t(Bounds.Width()) * Bounds.Height();
  }
  return 0;
}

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
  if (DeclaredPixels(Ext, Data, Size) > FuzzPixelBudget) return 0;
  // One file per process and extension, rewritten each time.
  const QString Path =
      QDir::temp().filePath(QStringLiteral("gw-fuzz-dispatch-%1.%2").arg(::getpid()).arg(QLatin1String(Ext)));
  {
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    File.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
  }
  // The pattern road.
  TPattern32 Pattern;
  if (Pattern.LoadFromFile(Path)) {
    TBitmap Target(37, 23, TPixelFormat::pf24bit);
    TBitmap TargetMask(37, 23, TPixelFormat::pf24bit);
    Pattern.FillBmp(&Target, TRect(-5, -5, 40, 20));
    Pattern.FillBmpMask(&Target, &TargetMask, TRect(3, 2, 37, 23));
    Pattern.Flip(true);
    Pattern.Flip(false);
    Pattern.FillBmpMask(&Target, &TargetMask, TRect(0, 0, 37, 23));
  }
  // The mask road: the picture's own transparency, or its colours, as a mask.
  TBitmap Loaded;
  QString Name = Path;
  if (LoadBitmapFile(Name, &Loaded, QString()) && !Loaded.Empty()) {
    TBitmap Color, Mask;
    SplitBitmapMask(&Loaded, &Color, &Mask);
    if (Loaded.PixelFormat() == TPixelFormat::pf32bit) SplitBitmap32(&Loaded, &Color, &Mask);
  }
  TBitmap Thumb;
  LoadThumbnail(Path, &Thumb);
  ResetOptionsOE();
  return 0;
}
