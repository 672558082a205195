// The bitmap that loads and saves through FreeImage (TFreeBitmap), carrying the
// FreeImage format and the per-format save flags that the save hook may set, and the
// load pipeline: standard images straight into 24 or 32-bit bitmaps, 16-bit and
// floating-point images through a THdrImage and tone mapping.
#pragma once

#include <QString>

#include "files/FreeBitmap.h"
#include "platform/Graphics.h"

class THdrImage;

// The flag of a TIFF written with compression or not, by Method when with.
inline int TiffCompressionFlag(bool Compress, int Method) { return Compress ? Method : tiffNone; }

class TFreeBitmap : public TBitmap {
 public:
  bool ThumbMode = false;
  int ImageFormat() const { return FFormat; }
  int IOFlag() const { return FIOFlag; }
  bool BadFif() const { return FBadFif; }
  // The depth of the last file read.
  uint8_t FileBitsPerPixel() const { return FBitsPerPixel; }

  void InitLoadFormat(const QString& FileName);
  void InitSaveFormat(const QString& FileName);
  bool IsJpegFormat() const { return FFormat == fifJpeg; }
  bool IsTargaFormat() const { return FFormat == fifTarga; }
  bool IsTiffFormat() const { return FFormat == fifTiff; }
  bool IsWebpFormat() const { return FFormat == fifWebp; }
  bool IsRleFormat() const { return FFormat == fifBmp && FIOFlag == fiBmpSaveRle; }

  // Quality limited to 10..100, with optimised coding.
  void SetJpegQuality(int Quality);
  // Adds progressive coding; called after SetJpegQuality.
  void SetJpegProgressive();
  void SetTargaRle(bool Rle);
  void SetTiffCompression(int Flag);
  // Negative: lossless; 0..9: 10; above 100: 100.
  void SetWebpQuality(int Quality);

  // Raise EReadError / EWriteError. The file is read in the program's decoding helper
  // (FreeImageHelper.h), never in this process; without a helper nothing is read.
  void LoadFromFileEx(const QString& FileName, TFreeExtraData& Extra);
  void SaveToFileEx(const QString& FileName, TFreeExtraData& Extra);

 private:
  int FFormat = -1;
  uint8_t FBitsPerPixel = 0;
  int FIOFlag = 0;
  bool FBadFif = false;
};

// The load flags of a format when none were set: fast or accurate JPEG decoding with
// the Exif rotation, a camera RAW file's preview in thumbnail mode.
int DefaultFreeImageLoadFlags(int Format, bool ThumbMode);
// Loads the file of Extra's format (only in the decoding helper: the library reads
// outside data there) and flags into Target (24 or 32 bits); false when
// FreeImage cannot read it or gives an image type the program does not take.
bool LoadViaFreeImage(const QString& FileName, TBitmap* Target, TFreeExtraData& Extra);
// Tone maps a floating-point image as the load pipeline does (by the AutoToneMap
// preference).
void ToneMapLoadedImage(THdrImage& Image);
