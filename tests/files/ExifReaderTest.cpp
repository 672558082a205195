// The program's own reader of a JPEG's comments and Exif tags, and the Exif orientation.
#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>

#include "files/ExifReader.h"
#include "files/FreeMetadata.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

QByteArray Jpeg(const QByteArray& Segments) { return QByteArray("\xFF\xD8", 2) + Segments + QByteArray("\xFF\xDA\x00\x02", 4); }

QByteArray Segment(uint8_t Marker, const QByteArray& Payload) {
  QByteArray S(1, char(0xFF));
  S.append(char(Marker));
  S.append(char(((Payload.size() + 2) >> 8) & 0xFF)).append(char((Payload.size() + 2) & 0xFF));
  return S + Payload;
}

std::vector<uint8_t> Bytes(const QByteArray& B) { return {B.begin(), B.end()}; }

TMetadata Read(const QByteArray& File) {
  TMetadata M;
  ReadJpegMetadata(reinterpret_cast<const uint8_t*>(File.constData()), static_cast<size_t>(File.size()), M);
  return M;
}

}  // namespace

// The program's own raw block (both byte orders) reads back as the tags it was made of.
TEST(ExifReader, ReadsTheDirectoriesOfBothByteOrders) {
  for (bool Big : {false, true}) {
    SCOPED_TRACE(Big ? "big-endian" : "little-endian");
    const TFreeTagData Block = MakeExifRawBlock(Big, 640, 480, 300, 150);
    const QByteArray File = Jpeg(Segment(0xFE, "A comment") +
                                 Segment(0xE1, QByteArray(reinterpret_cast<const char*>(Block.data()), Block.size())));
    const TMetadata M = Read(File);
    EXPECT_EQ(GetMetadataComment(M), "A comment");
    const int Software = FindTag(M, mdExifMain, tagSoftware);
    ASSERT_GE(Software, 0);
    EXPECT_EQ(M[Software].Key, "Software");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(M[Software].Data.data())), QByteArray("Glimmerwork 11"));
    double X = 0, Y = 0;
    GetExifResolution(M, X, Y);
    EXPECT_DOUBLE_EQ(X, 300);
    EXPECT_DOUBLE_EQ(Y, 150);
    const int Width = FindTag(M, mdExifExif, tagPixelXDimension);
    ASSERT_GE(Width, 0);
    EXPECT_EQ(M[Width].Data, (TFreeTagData{0x80, 0x02, 0, 0}));  // 640 in the machine's order
    EXPECT_EQ(ExifOrientation(M), 1);
    const int Raw = IndexOfModel(M, mdExifRaw);
    ASSERT_GE(Raw, 0);
    EXPECT_EQ(M[Raw].Data, Block);
    for (const TFreeTag& T : M) EXPECT_TRUE(TagFitsData(T)) << T.Key.constData();
    // Models stand together, in the library's order.
    for (size_t i = 1; i < M.size(); ++i) EXPECT_LE(M[i - 1].Model, M[i].Model);
  }
}

// Offsets, counts and directories that point outside the block are skipped; nothing is
// read beyond it.
TEST(ExifReader, DamagedBlocksAreReadOnlyWithinTheirBytes) {
  const TFreeTagData Good = MakeExifRawBlock(false, 64, 32, 72, 72);
  struct TCase {
    const char* Name;
    size_t At;
    std::vector<uint8_t> Bytes;
  };
  const TCase Cases[] = {
      {"main directory beyond the block", 10, {0xF0, 0xFF, 0xFF, 0x7F}},
      {"entry count of 65535", 14, {0xFF, 0xFF}},
      {"value offset beyond the block", 16 + 8, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"value count of 4 G", 16 + 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"unknown type", 16 + 2, {0x63, 0x00}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFreeTagData B = Good;
    std::copy(C.Bytes.begin(), C.Bytes.end(), B.begin() + C.At);
    TMetadata M;
    ParseExifBlock(B.data(), B.size(), M);
    for (const TFreeTag& T : M) EXPECT_TRUE(TagFitsData(T)) << T.Key.constData();
  }
  // Every cut of the block reads without fault and keeps to its bytes.
  for (size_t Cut = 0; Cut <= Good.size(); ++Cut) {
    std::vector<uint8_t> Part(Good.begin(), Good.begin() + Cut);
    TMetadata M;
    ParseExifBlock(Part.data(), Part.size(), M);
    for (const TFreeTag& T : M) EXPECT_TRUE(TagFitsData(T));
  }
  // Segments whose length runs past the file end the walk.
  TMetadata M = Read(QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF" "Exif\0\0II", 14));
  EXPECT_TRUE(M.empty());
  EXPECT_TRUE(Read("not a jpeg").empty());
}

// A rational with a zero denominator (a resolution of 72/0) is left out of the list, so
// nothing downstream formats it.
TEST(ExifReader, RationalsWithZeroDenominatorsAreLeftOut) {
  TFreeTagData B = MakeExifRawBlock(false, 64, 32, 72, 72);
  const uint8_t SeventyTwoOverOne[] = {72, 0, 0, 0, 1, 0, 0, 0};
  auto At = std::search(B.begin(), B.end(), std::begin(SeventyTwoOverOne), std::end(SeventyTwoOverOne));
  ASSERT_NE(At, B.end());
  At[4] = 0;  // 72/0
  TMetadata M;
  ParseExifBlock(B.data(), B.size(), M);
  ASSERT_FALSE(M.empty());
  for (const TFreeTag& T : M) EXPECT_TRUE(TagFitsData(T)) << T.Key.constData();
  EXPECT_GE(FindTag(M, mdExifMain, tagSoftware), 0);
}

// Each orientation shows the stored picture upright: the corner pixel that ends at the
// top left, and the size.
TEST(ExifReader, OrientationTurnsAndMirrors) {
  auto Source = TestPicture(5, 3);
  const TColor TL = PixelAt(*Source, 0, 0), TR = PixelAt(*Source, 4, 0), BL = PixelAt(*Source, 0, 2),
               BR = PixelAt(*Source, 4, 2);
  const struct {
    int Orientation;
    int W, H;
    TColor TopLeft, TopRight;
  } Cases[] = {{1, 5, 3, TL, TR}, {2, 5, 3, TR, TL}, {3, 5, 3, BR, BL}, {4, 5, 3, BL, BR},
               {5, 3, 5, TL, BL}, {6, 3, 5, BL, TL}, {7, 3, 5, BR, TR}, {8, 3, 5, TR, BR}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Orientation);
    TBitmap B;
    B.Assign(Source.get());
    ApplyExifOrientation(B, C.Orientation);
    ASSERT_EQ(B.Width(), C.W);
    ASSERT_EQ(B.Height(), C.H);
    EXPECT_EQ(PixelAt(B, 0, 0), C.TopLeft);
    EXPECT_EQ(PixelAt(B, C.W - 1, 0), C.TopRight);
  }
  TMetadata M;
  AddShortTag(M, mdExifMain, nullptr, tagOrientation, 6);
  EXPECT_EQ(ExifOrientation(M), 6);
  ClearExifOrientation(M);
  EXPECT_EQ(ExifOrientation(M), 1);
  M[0].Data = {9, 0};
  EXPECT_EQ(ExifOrientation(M), 1);
}

// The IPTC texts of a Photoshop segment, and such segments whose lengths lie.
TEST(ExifReader, ReadsIptcTexts) {
  auto Dataset = [](uint8_t Number, const QByteArray& Text) {
    QByteArray D("\x1C\x02", 2);
    D.append(char(Number)).append(char(Text.size() >> 8)).append(char(Text.size() & 0xFF));
    return D + Text;
  };
  const QByteArray Iim = Dataset(25, "sea") + Dataset(25, "sun") + Dataset(120, "A day at the beach");
  QByteArray Resource("8BIM\x04\x04\x00\x00", 8);
  Resource.append(char(0)).append(char(0)).append(char(Iim.size() >> 8)).append(char(Iim.size() & 0xFF));
  Resource += Iim;
  if (Iim.size() % 2) Resource.append('\0');
  const QByteArray Payload = QByteArray("Photoshop 3.0\0", 14) + Resource;
  const TMetadata M = Read(Jpeg(Segment(0xED, Payload)));
  ASSERT_EQ(M.size(), 3u);
  EXPECT_EQ(M[0].Model, mdIptc);
  EXPECT_EQ(M[0].Key, "Keywords");
  EXPECT_EQ(M[0].Id, 0x0219);
  EXPECT_EQ(M[1].Data, Bytes(QByteArray("sun", 4)));
  EXPECT_EQ(M[2].Key, "Caption-Abstract");
  for (const TFreeTag& T : M) EXPECT_TRUE(TagFitsData(T));
  // A dataset longer than its resource, and a resource longer than its segment, end the
  // reading there.
  for (const int At : {14 + 12 + 3, 14 + 10}) {
    QByteArray Bad = Payload;
    Bad[At] = char(0x7F);
    const TMetadata B = Read(Jpeg(Segment(0xED, Bad)));
    for (const TFreeTag& T : B) EXPECT_TRUE(TagFitsData(T));
    EXPECT_LT(B.size(), 3u);
  }
}
