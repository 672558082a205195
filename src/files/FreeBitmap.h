// One FreeImage bitmap (TBmpFree) with the few operations the program needs, and the
// save pipeline from a 24 or 32-bit TBitmap to a file through FreeImage. Every call is
// made only while FreeImage is bound.
#pragma once

#include <QString>
#include <cstdint>

#include "document/MetadataTags.h"
#include "files/FreeImageLib.h"

class TBitmap;

// Travels with each load and save: the file's depth, resolution, alpha and metadata.
struct TFreeExtraData {
  int ImageFormat = -1;
  // Load: the file has transparency; save: the source bitmap is 32-bit.
  bool HasAlpha = false;
  // Load: the file's depth (32 for a transparent palette image); save: the depth to
  // reduce to, 0 keeps the source's.
  uint8_t BitsPerPixel = 0;
  float ResolutionX = 0;
  float ResolutionY = 0;
  // Load: 2 for 16-bit RGB(A) images, 1 for floating-point ones; 0 once tone mapped.
  uint8_t ToneMapFlag = 0;
  int IOFlag = 0;
  float Gamma = 0;
  TMetadata Metadata;
};

// Library flags used by the program.
enum : int {
  fiBmpSaveRle = 1,
  fiJpegFast = 1,
  fiJpegAccurate = 2,
  fiJpegExifRotate = 8,
  fiJpegOptimize = 0x20000,
  fiJpegProgressive = 0x2000,
  fiRawPreview = 1,
  fiTargaSaveRle = 2,
  fiWebpLossless = 0x100,
  fiDitherFS = 0,
  fiQuantizeWu = 0,
  fiQuantizeLfp = 2,
  // TIFF compressions.
  tiffDefault = 0,
  tiffPackBits = 0x100,
  tiffDeflate = 0x200,
  tiffNone = 0x800,
  tiffCcittFax4 = 0x2000,
  tiffLzw = 0x4000,
  tiffJpeg = 0x8000
};

// The metadata models read and written, in order.
inline constexpr int FreeMetadataModels[] = {0, 1, 2, 3, 4, 5, 6, 11};

class TBmpFree {
 public:
  TBmpFree() = default;
  // Sized when Width, Height and Bpp are all positive.
  TBmpFree(int ImageType, int Width, int Height, int Bpp);
  ~TBmpFree();
  TBmpFree(const TBmpFree&) = delete;
  TBmpFree& operator=(const TBmpFree&) = delete;

  FIBITMAP* Dib() const { return FDib; }
  bool IsValid() const { return FDib != nullptr; }
  void Clear();
  bool SetSize(int ImageType, int Width, int Height, int Bpp);
  // Takes NewDib in place of the current bitmap; false for nil.
  bool Replace(FIBITMAP* NewDib);
  bool Empty() const;

  bool IsTransparent() const;
  int GetImageType() const;
  int GetWidth() const;
  int GetHeight() const;
  int GetBitsPerPixel() const;
  // Row ScanLine counted from the bottom; nil beyond the last row.
  uint8_t* GetScanLine(int ScanLine) const;
  double GetHorizontalResolution() const;  // dots per centimetre
  double GetVerticalResolution() const;
  void SetHorizontalResolution(double Value);
  void SetVerticalResolution(double Value);

  bool ConvertTo24Bits();
  bool ConvertTo32Bits();
  bool Threshold(uint8_t T);
  bool Dither(int Algorithm);
  bool ColorQuantize(int Quantize);
  bool ColorQuantizeEx(int Quantize, int PaletteSize, int ReserveSize, void* ReservePalette);
  // Below 24 bits: 32 when transparent, else 24. BPP returns the depth reached.
  bool ConvertToRGB_A(int& BPP);
  bool ReduceColors(int BPP, bool Dithering, bool ReserveTransparency);

  bool Load(const QString& FileName, int Flag);
  bool Load(int Fif, const QString& FileName, int Flag);
  bool Save(const QString& FileName, int Flag);
  // Written into memory by the library, then through the safe writer (a temporary file
  // beside FileName renamed over it when complete); false when the library makes no
  // file. A file that cannot be written raises EWriteError with the system's reason.
  bool Save(int Fif, const QString& FileName, int Flag);

  int MetadataCount(int AModel) const;
  void ReadMetadata(int AModel, TMetadata& Metadata) const;
  void WriteMetadata(int AModel, const TMetadata& Metadata);

 private:
  FIBITMAP* FDib = nullptr;
};

// Writes Source (any format; below 24 bits through a 24-bit copy) through FreeImage.
bool SaveViaFreeImage(const QString& FileName, const TBitmap* Source, TFreeExtraData& Extra);
