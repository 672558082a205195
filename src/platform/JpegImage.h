// The platform's JPEG image over libjpeg-turbo: decodes into a 24-bit bitmap, also at
// one half, one quarter or one eighth of the size, and encodes with a quality, optional
// progressive coding and the JFIF resolution fields.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>

#include "platform/Graphics.h"
#include "platform/GraphicProgress.h"

enum class TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum class TJPEGPerformance { jpBestQuality, jpBestSpeed };

// The largest size a valid JPEG file beginning as File does may have: the frame its first
// frame header declares, at 16 bytes a pixel and component (more than any coding of it
// takes), plus room for markers and data after the picture; negative when no frame
// header comes before the first scan, or File does not begin as a JPEG.
qint64 JpegFileSizeLimit(QIODevice& File);

class TJPEGImage {
 public:
  // Damaged data raises EInvalidGraphic and leaves the image unchanged.
  void LoadFromMemory(const uint8_t* Data, size_t Size);
  void LoadFromDevice(QIODevice& Device);
  void LoadFromFile(const QString& FileName);

  QByteArray SaveToMemory() const;
  void SaveToDevice(QIODevice& Device) const;
  void SaveToFile(const QString& FileName) const;  // temporary file, then renamed

  // Decoded pixels (24 bits), or the pixels to encode.
  TBitmap& Bitmap() { return FBitmap; }
  const TBitmap& Bitmap() const { return FBitmap; }
  int Width() const { return FBitmap.Width(); }
  int Height() const { return FBitmap.Height(); }
  bool Empty() const { return FBitmap.Empty(); }
  // Takes a copy of the bitmap as 24 bits.
  void Assign(const TBitmap* Source);

  // Decoding options.
  TJPEGScale Scale = TJPEGScale::jsFullSize;
  // When above 0, in place of Scale: the smallest reduction (in eighths of the size)
  // whose larger side is still at least FitSide pixels.
  int FitSide = 0;
  TJPEGPerformance Performance = TJPEGPerformance::jpBestQuality;
  // Encoding options.
  int CompressionQuality = 90;
  bool ProgressiveEncoding = false;
  bool Grayscale = false;
  // JFIF resolution: unit 0 none (aspect ratio only), 1 dots per inch, 2 dots per centimetre.
  // Filled by decoding from the JFIF marker (unit 0, density 1 when there is none);
  // written by encoding.
  int DensityUnit = 0;
  int XDensity = 1;
  int YDensity = 1;

  TGraphicProgressEvent OnProgress;

  // The last decoding met the end of the data before the end of the picture (the rows
  // it did not reach are grey).
  bool Truncated() const { return FTruncated; }
  // The size the last decoded file declares (the picture may be reduced).
  int ImageWidth() const { return FImageWidth; }
  int ImageHeight() const { return FImageHeight; }

 private:
  TBitmap FBitmap;
  bool FTruncated = false;
  int FImageWidth = 0;
  int FImageHeight = 0;
};
