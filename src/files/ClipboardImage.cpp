#include "files/ClipboardImage.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/PngImage.h"

namespace {

uint32_t ReadBE32(const QByteArray& D, int At) {
  return uint32_t(uint8_t(D[At])) << 24 | uint32_t(uint8_t(D[At + 1])) << 16 | uint32_t(uint8_t(D[At + 2])) << 8 |
         uint32_t(uint8_t(D[At + 3]));
}
int32_t ReadLE32(const QByteArray& D, int At) {
  return int32_t(uint32_t(uint8_t(D[At])) | uint32_t(uint8_t(D[At + 1])) << 8 | uint32_t(uint8_t(D[At + 2])) << 16 |
                 uint32_t(uint8_t(D[At + 3])) << 24);
}

}  // namespace

// Img into Bmp (24 bits); Mask receives 255 - alpha when some pixel is not opaque, else
// it is emptied.
void FromClipboardImage(const QImage& Source, TBitmap* Bmp, TBitmap* Mask) {
  const QImage Img = Source.convertToFormat(Source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (Img.isNull()) throw std::bad_alloc();
  const int W = Img.width(), H = Img.height();
  TBitmap B(W, H, TPixelFormat::pf24bit);
  TBitmap M;
  const bool Alpha = Img.hasAlphaChannel();
  if (Alpha) M.SetSize(W, H);
  bool Transparent = false;
  for (int y = 0; y < H; ++y) {
    const auto* S = reinterpret_cast<const QRgb*>(Img.constScanLine(y));
    uint8_t* D = B.ScanLine(y);
    uint8_t* MR = Alpha ? M.ScanLine(y) : nullptr;
    for (int x = 0; x < W; ++x, D += 3) {
      const QRgb C = S[x];
      D[0] = uint8_t(qBlue(C));
      D[1] = uint8_t(qGreen(C));
      D[2] = uint8_t(qRed(C));
      if (MR) {
        const uint8_t V = uint8_t(255 - qAlpha(C));
        MR[x * 3] = MR[x * 3 + 1] = MR[x * 3 + 2] = V;
        Transparent |= V != 0;
      }
    }
  }
  Bmp->Exchange(B);
  Bmp->Transparent = false;
  if (Mask) {
    if (Transparent)
      Mask->Exchange(M);
    else
      Mask->Clear();
  }
}

bool ClipboardSizeWithinLimits(const QSize& S) {
  return S.width() > 0 && S.height() > 0 && S.width() <= MaxDecodedSide && S.height() <= MaxDecodedSide &&
         int64_t(S.width()) * S.height() <= MaxDecodedPixels;
}

// The size a PNG or BMP header declares (invalid when the data is neither): read here
// because a decoder may refuse such a header without telling the size.
QSize ClipboardDeclaredSize(const QByteArray& D) {
  if (D.size() >= 24 && D.startsWith("\x89PNG\r\n\x1a\n") && D.mid(12, 4) == "IHDR") {
    const uint32_t W = ReadBE32(D, 16), H = ReadBE32(D, 20);
    return QSize(int(std::min<uint32_t>(W, INT32_MAX)), int(std::min<uint32_t>(H, INT32_MAX)));
  }
  if (D.size() >= 26 && D.startsWith("BM") && ReadLE32(D, 14) >= 40) {
    const int64_t W = ReadLE32(D, 18), H = std::abs(int64_t(ReadLE32(D, 22)));
    return QSize(int(std::min<int64_t>(W, INT32_MAX)), int(std::min<int64_t>(H, INT32_MAX)));
  }
  return QSize();
}

namespace {

// PNG data goes through the program's own reader, which bounds every chunk it keeps
// (a chunk declaring gigabytes, a compressed text that inflates without end) before it
// sets memory aside; the picture then takes the road of every other pasted image.
TClipboardDecode DecodeClipboardPng(const QByteArray& Data, TBitmap* Bmp, TBitmap* Mask, QSize* Size) {
  TPngImage Png;
  try {
    Png.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
  } catch (const EInvalidGraphic&) {
    return TClipboardDecode::cdNone;
  }
  if (Png.Empty()) return TClipboardDecode::cdNone;
  const QSize S(Png.Width(), Png.Height());
  if (Size) *Size = S;
  if (!ClipboardSizeWithinLimits(S)) return TClipboardDecode::cdTooLarge;
  QImage Img = Png.Bitmap().ToImage(Png.HasAlphaChannel());
  if (Img.isNull()) throw std::bad_alloc();
  if (!Png.HasAlphaChannel() && Png.TransparencyMode() == TPngTransparencyMode::ptmBit) {
    // One transparent colour: those pixels, and only those, get no coverage.
    Img = Img.convertToFormat(QImage::Format_ARGB32);
    const TColor C = Png.TransparentColor();
    const QRgb Key = qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
    for (int y = 0; y < Img.height(); ++y) {
      auto* P = reinterpret_cast<QRgb*>(Img.scanLine(y));
      for (int x = 0; x < Img.width(); ++x)
        if (P[x] == Key) P[x] = 0;
    }
  }
  FromClipboardImage(Img, Bmp, Mask);
  return TClipboardDecode::cdImage;
}

}  // namespace

TClipboardDecode DecodeClipboardImage(QByteArray Data, TBitmap* Bmp, TBitmap* Mask, QSize* Size) {
  if (Data.isEmpty()) return TClipboardDecode::cdNone;
  const QSize Declared = ClipboardDeclaredSize(Data);
  if (Declared.width() > MaxDecodedSide || Declared.height() > MaxDecodedSide ||
      int64_t(std::max(Declared.width(), 0)) * std::max(Declared.height(), 0) > MaxDecodedPixels) {
    if (Size) *Size = Declared;
    return TClipboardDecode::cdTooLarge;
  }
  if (Data.startsWith("\x89PNG\r\n\x1a\n")) return DecodeClipboardPng(Data, Bmp, Mask, Size);
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer);
  Reader.setDecideFormatFromContent(true);
  if (!Reader.canRead()) return TClipboardDecode::cdNone;
  const QSize S = Reader.size();
  if (!S.isValid()) return TClipboardDecode::cdNone;
  if (Size) *Size = S;
  if (!ClipboardSizeWithinLimits(S)) return TClipboardDecode::cdTooLarge;
  // Qt's own ceiling is lower than ours: room for the decoded 32-bit pixels.
  Reader.setAllocationLimit(int(std::min<int64_t>(int64_t(S.width()) * S.height() * 4 / (1024 * 1024) + 16, 1 << 30)));
  QImage Img;
  if (!Reader.read(&Img) || Img.isNull()) return TClipboardDecode::cdNone;
  FromClipboardImage(Img, Bmp, Mask);
  return TClipboardDecode::cdImage;
}
