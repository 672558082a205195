// The metadata an image keeps from its file (comment, Exif groups, IPTC, the raw Exif
// block) as a plain array of tags, so that it survives editing and can be written again.
// The routines on it live with the file code (files/FreeMetadata.h).
#pragma once

#include <QByteArray>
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
