// Crafted files for the tests of hostile input: small valid headers that declare far
// more than their bytes hold, and sparse files of gigabytes behind them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

namespace gwtest::crafted {

// Far beyond anything a header of a few pixels can stand for; sparse on disk.
constexpr qint64 HugeSize = qint64{3} << 30;

inline void Put16LE(QByteArray& B, int V) {
  B.append(char(V & 255));
  B.append(char((V >> 8) & 255));
}
inline void Put32LE(QByteArray& B, uint32_t V) {
  for (int i = 0; i < 4; ++i) B.append(char((V >> (8 * i)) & 255));
}
inline void Put32BE(QByteArray& B, uint32_t V) {
  for (int i = 3; i >= 0; --i) B.append(char((V >> (8 * i)) & 255));
}

inline QByteArray PngHead(uint32_t W, uint32_t H) {
  QByteArray B("\x89PNG\r\n\x1a\n", 8);
  QByteArray Chunk("IHDR");
  Put32BE(Chunk, W);
  Put32BE(Chunk, H);
  Chunk.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
  Put32BE(B, 13);
  B += Chunk;
  Put32BE(B, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(Chunk.constData()), uInt(Chunk.size()))));
  return B;
}

inline QByteArray BmpHead() {
  QByteArray B("BM");
  Put32LE(B, 58);
  Put32LE(B, 0);
  Put32LE(B, 54);
  Put32LE(B, 40);
  Put32LE(B, 1);
  Put32LE(B, 1);
  Put16LE(B, 1);
  Put16LE(B, 24);
  for (int i = 0; i < 6; ++i) Put32LE(B, 0);
  return B;
}

inline QByteArray JpegHead() {
  QByteArray B("\xFF\xD8\xFF\xE0", 4);
  Put16LE(B, 0);  // replaced below: lengths are big-endian
  B[4] = 0;
  B[5] = 16;
  B += QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
  // A baseline frame of 1 x 1 pixel, three components.
  B += QByteArray("\xFF\xC0\x00\x11\x08\x00\x01\x00\x01\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 19);
  return B;
}

inline QByteArray GifHead(int W, int H) {
  QByteArray B("GIF89a");
  Put16LE(B, W);
  Put16LE(B, H);
  B.append(char(0)).append(char(0)).append(char(0));
  return B;
}

// The 24-byte GIF: a screen and one frame of 65535 x 8191 pixels (just within the
// decoders' pixel limit), then its code size and nothing more.
inline QByteArray TinyGifWithHugeFrame() {
  QByteArray B = GifHead(65535, 8191);
  B.append(',');
  Put16LE(B, 0);
  Put16LE(B, 0);
  Put16LE(B, 65535);
  Put16LE(B, 8191);
  B.append(char(0));
  B.append(char(8));
  return B;
}

inline QByteArray IconHead() {
  QByteArray B;
  Put16LE(B, 0);
  Put16LE(B, 1);
  Put16LE(B, 1);
  B.append(char(16)).append(char(16)).append(char(0)).append(char(0));
  Put16LE(B, 1);
  Put16LE(B, 32);
  Put32LE(B, 40 + 16 * 16 * 4 + 16 * 4);
  Put32LE(B, 22);
  return B;
}

// A .gws polygon of three vertices whose extent is 2001 x 250001 pixels.
inline const QByteArray WideGwsPolygon("Glimmerwork Selection\r\nVectorial\r\n3\r\n0;0\r\n2000;0\r\n0;250000\r\n");
// The same extent as a rectangle.
inline const QByteArray WideGwsRectangle("Glimmerwork Selection\r\nVectorial\r\n-1\r\n2001\r\n250001\r\n");

// Writes Bytes to Path, then makes the file Size bytes long (sparse) when Size > 0.
inline void WriteCrafted(const QString& Path, const QByteArray& Bytes, qint64 Size = 0) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(F.write(Bytes), Bytes.size());
  F.close();
  if (Size > 0) {
    ASSERT_EQ(::truncate(QFile::encodeName(Path).constData(), Size), 0);
  }
}

}  // namespace gwtest::crafted
