// The image exchange block: a 24 or 32-bit bitmap, optionally with a grey mask, packed
// into one flat block of bytes that travels between the program and its companion
// programs, and the layer-swap file through which a layer is edited in an outside
// program.
//
// Block layout (little-endian, no padding): byte 0 kind (0), byte 1 alpha flag (1 =
// four bytes per pixel), width and height as 16-bit values, then the rows from the top,
// each pixel blue, green, red [, alpha], then the caller's tail of ExtraSize bytes.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CompanionChannel.h"
#include "platform/Graphics.h"

class TPngImage;

// Size of the header before the rows.
constexpr int XDataHeaderSize = 6;
constexpr int cdBridgeImage = 0;
constexpr int cdScanImage = 1;

// The header's rows size plus the header: the smallest block the header asks for;
// -1 when Data is nil or shorter than a header.
int64_t XDataComputedSize(const uint8_t* Data, int64_t DataSize);

class TXDataImage {
 public:
  // An empty block that owns its buffer.
  TXDataImage();
  // A block wrapping received memory (not copied, not freed). A block shorter than its
  // header and rows ask for is refused: the object then holds no block (XData nil).
  TXDataImage(const uint8_t* Data, int DSize);
  ~TXDataImage();
  TXDataImage(const TXDataImage&) = delete;
  TXDataImage& operator=(const TXDataImage&) = delete;

  const uint8_t* XData() const { return FXData; }
  int XSize() const { return FXSize; }
  bool Dynamic() const { return FDynamic; }
  bool HasAlpha() const { return FXData && FXData[1] == 1; }
  uint16_t Width() const;
  uint16_t Height() const;
  int ExtraSize() const { return FExtraSize; }
  // Taken only when above 0 and before any buffer exists.
  void SetExtraSize(int Value);
  // The tail, nil without a block or a tail.
  uint8_t* ExtraPtr() const;

  void Clear();
  // Packs. Ignored on a wrapping block; Bmp nil clears. A bitmap wider or taller than
  // 65535 pixels, or a non-empty mask that is not 24-bit of the bitmap's size, raises
  // EInvalidGraphic with a message, before anything changes.
  void Assign(const TBitmap* Bmp, const TBitmap* Mask = nullptr);
  // Unpacks into bitmaps sized to the block. False when there is no block or it is
  // refused.
  bool AssignTo(TBitmap* Bmp, TBitmap* Mask = nullptr) const;
  // Unpacks into the rectangle R of existing bitmaps.
  bool AssignTo(TBitmap* Bmp, TBitmap* Mask, const TRect& R) const;
  bool AssignTo(TBitmap* Bmp, const TRect& R) const { return AssignTo(Bmp, nullptr, R); }

 private:
  bool FDynamic = true;
  uint8_t* FXData = nullptr;
  int FXSize = 0;
  int FExtraSize = 0;
};

// Decodes a block of DataSize bytes into the rectangle R of Bmp (and Mask). Nothing is
// written, and false returned, when the kind byte is not 0, the alpha flag does not
// match the target (Mask given: its being non-empty; else Bmp being 32-bit), R's size
// differs from the block's width and height, R lies outside Bmp (or Mask), Bmp is not 24
// or 32-bit, a non-empty Mask is not 24-bit, or DataSize is below what the header asks.
bool XDataToBitmap(const uint8_t* Data, int64_t DataSize, TBitmap* Bmp, TBitmap* Mask, const TRect& R);

// The scan companion's tail: source file name (8-bit, no terminator) and resolution.
struct TScanImageTrailer {
  QByteArray FileName;
  double Dpi = 0;
};
int ScanImageTrailerSize(const QByteArray& FileName);
// The longest trailer: a name is cut to 65535 bytes.
constexpr int ScanImageTrailerMaxSize = 2 + 65535 + 4;
// Writes the tail into Dest (ScanImageTrailerSize bytes).
void WriteScanImageTrailer(uint8_t* Dest, const TScanImageTrailer& Trailer);
// Reads a tail of Size bytes; false when it does not hold a complete trailer.
bool ReadScanImageTrailer(const uint8_t* Src, int Size, TScanImageTrailer& Trailer);

// A block of the scan companion taken from the program's line as its bytes arrive
// (platform/CompanionChannel.h): the pixel rows go straight into Picture (an alpha byte of
// a 32-bit block is dropped, as the program drops it) and the trailer is kept, so that
// nothing of the block is ever held whole. Make refuses (nil) a block of another kind or
// whose announced size is not what its header's width and height need plus at most a
// trailer: such a frame breaks the line before its bytes are read.
class TScanBlockSink : public TChannelCopySink {
 public:
  static std::shared_ptr<TScanBlockSink> Make(uint32_t Kind, QByteArrayView Head, int64_t BlockSize);
  bool Take(const char* Data, int64_t Size) override;
  // Every byte of the block came and its trailer (when it has one) reads whole.
  bool Complete() const;
  // 24-bit, of the block's width and height; its rows stray until they come.
  TBitmap Picture;
  bool HasTrailer() const { return FBlockSize > FPixelsEnd; }
  TScanImageTrailer Trailer;

 private:
  int64_t FBlockSize = 0, FPixelsEnd = 0, FAt = 0;
  int FRowBytes = 0, FStep = 3;
  std::vector<uint8_t> FRow;
  QByteArray FTail;
};

// Saves the PNG to FileName and makes that the swap path; true when the file exists
// afterwards. Save errors pass to the caller.
bool SaveLayerSwapFile(const TPngImage& Png, const QString& FileName);
// The swap path: the file last saved, empty before the first save and after deleting it.
QString LayerSwapFileName();
// Deletes the file at the swap path and forgets the path.
void DeleteLayerSwapFile();
