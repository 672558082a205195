// The metadata an image keeps from its file (comment, Exif groups, IPTC, the raw Exif
// block) as a plain array of tags, so that it survives editing and can be written again,
// and the document's comment, which lives in those tags when the image keeps any. The
// routines that build and read the other tags live with the file code
// (files/FreeMetadata.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The value of a tag: bytes in the machine's order (little-endian).
using TFreeTagData = std::vector<uint8_t>;

struct TFreeTag {
  // The group: 0 comments, 1 Exif main, 2 Exif sub-directory, 3 GPS, 4 maker note,
  // 5 interoperability, 6 IPTC, 11 the raw Exif block.
  int Model = 0;
  QByteArray Key;
  uint16_t Id = 0;
  // 1 byte, 2 ASCII, 3 short, 4 long, 5 rational, 7 undefined bytes.
  int Format = 0;
  // Bytes for ASCII (with the zero) and undefined tags, 1 for the others.
  uint32_t Count = 0;
  TFreeTagData Data;
  friend bool operator==(const TFreeTag&, const TFreeTag&) = default;
};

// Tags of one model stand next to each other.
using TMetadata = std::vector<TFreeTag>;

// Metadata models.
enum : int {
  mdComments = 0,
  mdExifMain = 1,
  mdExifExif = 2,
  mdExifGps = 3,
  mdMakerNote = 4,
  mdInterop = 5,
  mdIptc = 6,
  mdExifRaw = 11
};

// Value types.
enum : int { mtByte = 1, mtAscii = 2, mtShort = 3, mtLong = 4, mtRational = 5, mtUndefined = 7 };

bool MetadataNotEmpty(const TMetadata& M);
int IndexOfModel(const TMetadata& M, int Model);
bool HasModel(const TMetadata& M, int Model);

QString GetMetadataComment(const TMetadata& M);
// Replaces the first comment's value, or appends a "Comment" tag; the index replaced,
// -1 when it appended.
int SetMetadataComment(TMetadata& M, const QString& Text);

class TMyImageLayered;

// The comment of a document: its comment tag when it keeps tags, else its plain comment.
QString DocumentComment(const TMyImageLayered* Image);
// Sets both, so that every writer finds it.
void SetDocumentComment(TMyImageLayered* Image, const QString& Text);
// The document's tags as a file or a properties box gets them: with its comment in the
// comment tag whenever it has one.
TMetadata DocumentMetadata(const TMyImageLayered* Image);
