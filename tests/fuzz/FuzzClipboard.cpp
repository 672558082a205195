// Image bytes another program put on the clipboard, decoded as a paste decodes them:
// the size read from the header first, then the picture with its transparency.
#include <QBuffer>
#include <QImageReader>

#include "FuzzSupport.h"
#include "files/ClipboardImage.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  // A valid picture of hundreds of millions of pixels in a few bytes only fills memory.
  // PNG and BMP headers are read here; other formats through the image reader's size.
  const QSize Declared = ClipboardDeclaredSize(Bytes);
  if (Declared.isValid()) {
    if (int64_t(Declared.width()) * Declared.height() > FuzzPixelBudget) return 0;
  } else {
    QByteArray Copy = Bytes;
    QBuffer B(&Copy);
    B.open(QIODevice::ReadOnly);
    QImageReader Reader(&B);
    Reader.setDecideFormatFromContent(true);
    const QSize S = Reader.size();
    if (S.isValid() && int64_t(S.width()) * S.height() > FuzzPixelBudget) return 0;
  }
  TBitmap Bmp, Mask;
  QSize Found;
  try {
    (void)DecodeClipboardImage(Bytes, &Bmp, &Mask, &Found);
  } catch (const std::exception&) {
  }
  return 0;
}
