// The JPEG graphic of the program: thumbnails decoded at a reduced scale chosen from the
// frame header, and the JFIF resolution.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/JpegImage.h"

// The reference side of thumbnails.
constexpr int JpegThumbSize = 150;

class TMyJpegImage : public TJPEGImage {
 public:
  bool ThumbMode = false;
  // With ThumbMode: the side the reduced picture must still reach (the decoder's
  // smallest scale in eighths that does, decoded for speed); 0 for the reduction by the
  // frame header's size.
  int ThumbSize = 0;
  double Dpi = 0;

  // The full size of the file, also in thumbnail mode.
  int Width() const { return FFullWidth; }
  int Height() const { return FFullHeight; }

  void LoadFromFile(const QString& FileName);
  // Saves with the JFIF resolution set to Dpi (rounded) when Dpi > 0.
  void SaveToFileEx(const QString& FileName);

 private:
  int FFullWidth = 0;
  int FFullHeight = 0;
};

// The size in the baseline frame header (FF C0) found by walking the segments from the
// start marker; 0 x 0 when there is none before the scan (progressive files) or the
// data ends or is damaged.
void JpegSofSize(const uint8_t* Data, size_t Size, int& Width, int& Height);
void JpegSofSize(const QString& FileName, int& Width, int& Height);
TJPEGScale JpegThumbScale(int Width, int Height);

// JFIF resolution of a file: 0 without a JFIF segment right after the start marker.
double ReadJpegDpi(const QString& FileName);
// Writes the resolution into the JFIF segment of an existing file (units dots per inch,
// both densities, rounded); a file of another kind is left untouched (false). A JPEG being
// written gets its resolution from TMyJpegImage::Dpi before it is encoded.
bool WriteJpegDpi(const QString& FileName, double Dpi);
