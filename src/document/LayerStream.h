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

#include "platform/BmpCodec.h"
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

// Bitmap record: mode byte, the pixels in that mode, then the transparent flag and
// colour. Rect (cut to the bitmap) chooses the part written; nullptr writes the whole.
// The reader makes the target a 24-bit bitmap of the stored size.
void WriteBitmapRecord(QIODevice& S, const TBitmap* Bitmap, const TRect* Rect = nullptr);
void ReadBitmapRecord(QIODevice& S, TBitmap* Bitmap);
// Mask record: mode byte, then one byte per pixel (the first byte of each mask pixel).
// Read back as a grey 24-bit bitmap.
void WriteMaskRecord(QIODevice& S, const TBitmap* Mask, const TRect* Rect = nullptr);
void ReadMaskRecord(QIODevice& S, TBitmap* Mask);

// Thumbnail block: int32 block length, "Thumbnail", int32 mode, the pixels in that mode.
void WriteThumbnailBlock(QIODevice& S, const TBitmap* Thumbnail);
// Reads a whole block into Bitmap: a wrong tag raises EReadError with an empty message.
void ReadThumbnailBlock(QIODevice& S, TBitmap* Bitmap);
// Steps over a thumbnail block, checking its length against the bytes left.
void SkipThumbnailBlock(QIODevice& S);

// A copy of Bitmap resized with the bicubic stretch to fit Size x Size (enlarging small
// images); a bitmap with a side of 0 is copied as it is.
std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap* Bitmap, int Size);
