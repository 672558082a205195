// The BMP reader and writer of the platform layer.
//
// Reads the Windows and OS/2 bitmap files: 1, 4 and 8 bits with their palette
// (also run-length coded), 16 bits (5-5-5, 5-6-5 or given bit fields), 24 and 32 bits,
// rows stored bottom-up or top-down, and the resolution in pixels per metre.
// Writes 1, 4 and 8 bits with the bitmap's palette, 24 and 32 bits, bottom-up, with
// the bitmap's resolution.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/Graphics.h"
#include "platform/GraphicProgress.h"

// Decodes a whole BMP file held in memory. Damaged or truncated data raises
// EInvalidGraphic; nothing of the bitmap changes then.
void LoadBmpFromMemory(const uint8_t* Data, size_t Size, TBitmap& Bitmap,
                       const TGraphicProgressEvent& Progress = {});
// Raises EFOpenError when the file cannot be opened.
void LoadBmpFromFile(const QString& FileName, TBitmap& Bitmap, const TGraphicProgressEvent& Progress = {});

// The largest size a valid BMP file beginning as File does may have: the pixels its
// header declares (run-length coded at two bytes a pixel at most) plus room for the
// headers, palette and colour profile; negative when the header is not one the reader
// accepts.
qint64 BmpFileSizeLimit(QIODevice& File);

// The file's bytes. 15 and 16-bit bitmaps are written as 24 bits.
QByteArray SaveBmpToMemory(const TBitmap& Bitmap, const TGraphicProgressEvent& Progress = {});
void SaveBmpToDevice(QIODevice& Device, const TBitmap& Bitmap, const TGraphicProgressEvent& Progress = {});
// Written to a temporary file in the same folder, renamed when complete. Raises EWriteError.
void SaveBmpToFile(const QString& FileName, const TBitmap& Bitmap, const TGraphicProgressEvent& Progress = {});

// Largest number of pixels a decoder of the platform accepts in one image.
constexpr int64_t MaxDecodedPixels = int64_t{1} << 29;
// Longest side of an image any reader accepts.
constexpr int MaxDecodedSide = 1000000;
// Largest block of text or metadata (a comment, a text chunk, a colour profile) a reader
// takes into memory.
constexpr int64_t MaxDecodedTextBytes = int64_t{1} << 24;

// For decoders that write every pixel of a bitmap sized with SetSizeForOverwrite: sets the
// bytes after the last pixel of each row of a 24-bit or 32-bit bitmap to 0xFF, as a
// bitmap sized with SetSize has them.
void WhitenRowPadding(TBitmap& Bitmap);
