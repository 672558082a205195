// The pieces of the layered image file: integers, counted and fixed-size strings, bitmap
// and mask records (raw or zlib), the thumbnail block and the thumbnail itself.
//
// Every integer is little-endian. Texts are stored in the Windows-1252 code page, the
// code page of the files this format comes from. Readers check every size and count
// against the bytes left in the stream and against sane limits before they allocate, and
// refuse damaged data with an EReadError, never with a crash.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/BmpCodec.h"
#include "platform/Deflate.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// The program-wide compression switch (zlib when true), which the save options set before
// a save; readers accept both modes in every file.
namespace LayerStreamState {
extern bool Compression;
void Reset();
}  // namespace LayerStreamState

void SetStreamCompression(bool Value);
bool StreamCompression();

// Messages of the readers and writers: the invalid-data text is LayeredFileErrorText
// (MyGraphic.h, "Fichier de données invalide !" until a language pack replaces it); the
// compression message is fixed.
QString InvalidDataText();
QString InvalidCompressionText();  // "Invalid compression mode !"

// Limits of what a reader accepts before it allocates.
namespace LayerStreamLimits {
constexpr int MaxSide = MaxDecodedSide;
constexpr int64_t MaxPixels = MaxDecodedPixels;
// A zlib stream never inflates to more than about 1032 times its length.
constexpr int64_t MaxInflateRatio = 1100;
constexpr int64_t MaxStringBytes = MaxDecodedTextBytes;
// The thumbnail block: the writer makes it 150 x 150 at most; a reader takes sides up to
// this and refuses the rest before it allocates (file managers read it from any file).
constexpr int ThumbnailMaxSide = 256;
}  // namespace LayerStreamLimits

// Bytes between the stream's position and its end (very large for a sequential device).
int64_t BytesLeft(QIODevice& S);

// Plain values. Readers raise EReadError ("Stream read error") when the stream ends early.
void WriteBytes(QIODevice& S, const void* Data, int64_t Count);
void ReadBytes(QIODevice& S, void* Data, int64_t Count);
void WriteInt32(QIODevice& S, int32_t Value);
int32_t ReadInt32(QIODevice& S);
void WriteUInt8(QIODevice& S, uint8_t Value);
uint8_t ReadUInt8(QIODevice& S);
void SkipBytes(QIODevice& S, int64_t Count);

// Windows-1252 conversions; characters that the code page lacks become '?'.
QByteArray StringToAnsi(const QString& Text);
QString AnsiToString(const QByteArray& Bytes);

// Counted string: int32 byte count, then the bytes. The reader takes the whole text up to
// its first zero byte; a negative count, or one beyond the bytes left, is refused.
void WriteStreamString(QIODevice& S, const QString& Value);
QString ReadStreamString(QIODevice& S);
// 256 bytes: the text cut to 255 bytes, then zeros. The reader stops at the first zero.
constexpr int FixedStringSize = 256;
void WriteFixedString(QIODevice& S, const QString& Value);
QString ReadFixedString(QIODevice& S);

class TRecordDeflater;
class TRecordInflater;

// Bitmap record: mode byte, the pixels in that mode, then the transparent flag and
// colour. Rect (cut to the bitmap) chooses the part written; nullptr writes the whole.
// The reader makes the target a 24-bit bitmap of the stored size.
// Ahead: the compressed pixels were queued there (same bitmap, same Rect) and are taken
// from it. Batch: the compressed pixels are read and left to the batch to inflate.
void WriteBitmapRecord(QIODevice& S, const TBitmap* Bitmap, const TRect* Rect = nullptr,
                       TRecordDeflater* Ahead = nullptr);
void ReadBitmapRecord(QIODevice& S, TBitmap* Bitmap, TRecordInflater* Batch = nullptr);
// Mask record: mode byte, then one byte per pixel (the first byte of each mask pixel).
// Read back as a grey 24-bit bitmap.
void WriteMaskRecord(QIODevice& S, const TBitmap* Mask, const TRect* Rect = nullptr, TRecordDeflater* Ahead = nullptr);
void ReadMaskRecord(QIODevice& S, TBitmap* Mask, TRecordInflater* Batch = nullptr);

// Where a bitmap or mask record's pixels lie in a stream that can seek, for a reader that
// takes them a few rows at a time instead of whole (the thumbnailer draws a large layered
// file small without holding any layer at its own size).
struct TPixelRecordPlace {
  bool Mask = false;
  bool Compressed = false;
  int Width = 0, Height = 0;
  // The pixel data: its first byte in the stream and its length.
  int64_t Offset = 0, Size = 0;
  // A bitmap record's transparency.
  bool Transparent = false;
  TColor TransparentColor = clNone;
};
// At a record's mode byte: checks the record as ReadBitmapRecord and ReadMaskRecord do
// before they allocate, steps over its pixels and leaves the stream after the record.
TPixelRecordPlace PlaceBitmapRecord(QIODevice& S);
TPixelRecordPlace PlaceMaskRecord(QIODevice& S);

// The rows of a placed record, read from its stream when asked: row Y as 24-bit pixels
// (blue, green, red) for a bitmap, one byte a pixel for a mask. Rows are cheapest asked in
// the order they are stored (a compressed bitmap's from the bottom up, every other record's
// from the top down); a compressed record asked for an earlier row goes back to a mark
// kept on the way (one every MarkRows rows) and inflates on from there. The device must
// be able to seek; several readers may share it. A damaged record raises EReadError.
class TPixelRecordRows {
 public:
  TPixelRecordRows(QIODevice& S, const TPixelRecordPlace& Place, int MarkRows = 64);
  ~TPixelRecordRows();
  TPixelRecordRows(const TPixelRecordRows&) = delete;
  TPixelRecordRows& operator=(const TPixelRecordRows&) = delete;
  const TPixelRecordPlace& Place() const { return FPlace; }
  // Row Y (0 at the top); valid until the next call.
  const uint8_t* Row(int Y);
  // Checks that a compressed record holds nothing after its last row (its checksum
  // included) once every row was read.
  void CheckEnd();

 private:
  QIODevice& FDevice;
  TPixelRecordPlace FPlace;
  int FMarkRows;
  int64_t FStoredBytes;  // of one stored row
  int FNextStored = 0;   // the stored index the inflater stands at
  bool FEndChecked = false;
  std::vector<uint8_t> FStored, FRow;
  std::unique_ptr<TZlibPieceReader> FInflater;
  std::vector<TZlibPieceReader::TMarkPtr> FMarks;
  void ReadStored(int Index);
};

// The compressed records of a file are independent: a writer of several records queues the
// bitmaps and masks it is about to write compressed, Start() deflates them on worker
// threads (as many as Parallel::MaxThreads allows) and the record writers, given the
// batch, take each one's bytes in turn, waiting for it on the calling thread while the
// progress protocol's idle hook keeps the window painted. The bytes are those a lone writer
// makes, whatever the number of threads. Only records written compressed are queued.
class TRecordDeflater {
 public:
  TRecordDeflater();
  // Stops the records not yet begun and waits for the others.
  ~TRecordDeflater();
  TRecordDeflater(const TRecordDeflater&) = delete;
  TRecordDeflater& operator=(const TRecordDeflater&) = delete;

  // The bitmap must stay unchanged until its record is written or the batch is gone.
  void AddBitmap(const TBitmap* Bitmap, const TRect* Rect = nullptr);
  void AddMask(const TBitmap* Mask, const TRect* Rect = nullptr);
  void Start();

  struct TJob;
  // The queued record of Source (nullptr when it was not queued); waits until it is done
  // and passes on its failure.
  TJob* Take(const TBitmap* Source, bool Mask, const TRect& R);
  // The record's compressed bytes, once taken.
  static const uint8_t* Bytes(const TJob* Job);
  static size_t Size(const TJob* Job);
  // Frees the bytes of a record once written.
  static void Release(TJob* Job);

 private:
  struct TShared;
  std::shared_ptr<TShared> F;
};

// The reader's side: the record readers, given the batch, read each compressed record's
// bytes and size its bitmap, and Run() inflates them all on worker threads while the
// calling thread reports one progress pass per record (the passes of the records read
// without the batch in their order) and runs the idle hook. Records are grouped by layer:
// Run() returns the first group whose data was damaged (its bitmaps and those of the
// following groups then hold stray bytes), or NoFailure.
class TRecordInflater {
 public:
  static constexpr int NoFailure = INT32_MAX;
  TRecordInflater();
  ~TRecordInflater();
  TRecordInflater(const TRecordInflater&) = delete;
  TRecordInflater& operator=(const TRecordInflater&) = delete;

  // The group of the records read from now on.
  void SetGroup(int Group) { FGroup = Group; }
  // Forgets the records of Group and of the groups after it (their bitmaps are going away).
  void DropFrom(int Group);
  // A skipped progress pass, kept in order after the records waiting for Run.
  void SkipPass();
  int Run();

  struct TJob;
  void Add(std::unique_ptr<TJob> Job);

 private:
  struct TAction {
    int Job;  // -1: a skipped pass
    int Group;
  };
  std::vector<std::unique_ptr<TJob>> FJobs;
  std::vector<TAction> FActions;
  int FGroup = 0;
};

// Thumbnail block: int32 block length, "Thumbnail", int32 mode, the pixels in that mode.
void WriteThumbnailBlock(QIODevice& S, const TBitmap* Thumbnail);
// Reads a whole block into Bitmap: a wrong tag raises EReadError with an empty message; a
// side above LayerStreamLimits::ThumbnailMaxSide the invalid-data error.
void ReadThumbnailBlock(QIODevice& S, TBitmap* Bitmap);
// Steps over a thumbnail block, checking its length against the bytes left.
void SkipThumbnailBlock(QIODevice& S);

// A copy of Bitmap resized with the bicubic stretch to fit Size x Size (enlarging small
// images); a bitmap with a side of 0 is copied as it is.
std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap* Bitmap, int Size);
