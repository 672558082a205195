// The program's own reader of a JPEG file's comments and Exif block, so that a photo's
// tags and its upright position come without the FreeImage library: every offset and
// count of the block is checked against the block before it is followed, and a damaged
// part is skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "document/MetadataTags.h"

class TBitmap;

// Tags of a JPEG file's bytes: the comment segments (model 0, "Comment"), the main,
// Exif, GPS and interoperability directories of the first Exif segment (models 1, 2, 3
// and 5, values in the machine's byte order), the IPTC texts of record 2 of the first
// Photoshop segment (model 6) and the Exif segment itself (model 11, "ExifRaw").
// Nothing for data that is not a JPEG file.
void ReadJpegMetadata(const uint8_t* Data, size_t Size, TMetadata& M);
void ReadJpegMetadata(const QString& FileName, TMetadata& M);
// The directories of an Exif segment ("Exif", two zero bytes, then the TIFF header).
void ParseExifBlock(const uint8_t* Block, size_t Size, TMetadata& M);

// The Exif orientation of the main directory (1 to 8), 1 when absent or out of range.
int ExifOrientation(const TMetadata& M);
// Sets the orientation tag of the main directory to 1 (the pixels are upright now).
void ClearExifOrientation(TMetadata& M);
// Turns and mirrors a 24 or 32-bit bitmap so that a picture stored in the given Exif
// orientation shows upright.
void ApplyExifOrientation(TBitmap& Bitmap, int Orientation);
