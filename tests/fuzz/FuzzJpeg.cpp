// The JPEG reader at every scale, and the program's JPEG graphic over it as the image
// explorer and the open command use it: the thumbnail scale picked from the frame
// header, the full picture, and the resolution read from the JFIF segment.
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "FuzzSupport.h"
#include "files/JpegUtils.h"
#include "platform/JpegImage.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  int W = 0, H = 0;
  JpegSofSize(Data, Size, W, H);
  // The scale comes from the input, so that every one is reached.
  const TJPEGScale Scale = static_cast<TJPEGScale>(Size ? Data[Size - 1] % 4 : 0);
  try {
    TJPEGImage Jpeg;
    Jpeg.Scale = Scale;
    Jpeg.LoadFromMemory(Data, Size);
  } catch (const std::exception&) {
  }
  // The program's graphic reads files only: one file per process, rewritten each time.
  static const QString Path = QDir::temp().filePath(QStringLiteral("gw-fuzz-jpeg-%1.jpg").arg(::getpid()));
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  File.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
  File.close();
  for (const bool Thumb : {true, false}) {
    try {
      TMyJpegImage Jpeg;
      Jpeg.ThumbMode = Thumb;
      Jpeg.LoadFromFile(Path);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
