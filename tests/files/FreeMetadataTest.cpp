/*
 * Checks the metadata tag list and the raw Exif block built beside it, mostly without the image
 * library. The tests add tags to a TMetadata and read them back through the lookups, or compare
 * the stored bytes with values worked out by hand. Raw blocks are walked from the header to the
 * main directory and on to the sub-directory, so layout and patching are checked byte by byte.
 * Date tags come from the replaceable global ExifClock, which the fixture sets before a test and
 * resets after it. The last test turns tags into text and needs both the library and an installed
 * helper.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "support/DecodeHelper.h"

namespace {

// Shifts earlier bytes up as later ones arrive, so 01 2C gives 300. The result holds at most four
// bytes, and the caller must keep At + Bytes within B, because the index is not checked.
uint32_t BE(const TFreeTagData& B, size_t At, int Bytes) {
  uint32_t V = 0;
  for (int i = 0; i < Bytes; ++i) V = (V << 8) | B[At + i];
  return V;
}

// Walks from the last byte down so the first one ends lowest: 2C 01 gives 1, then 256 + 44 = 300.
// Tag data in a TMetadata is read with this one, whatever byte order a raw block uses.
uint32_t LE(const TFreeTagData& B, size_t At, int Bytes) {
  uint32_t V = 0;
  for (int i = Bytes - 1; i >= 0; --i) V = (V << 8) | B[At + i];
  return V;
}

// Fixes the clock for the date-time tags.
class MetadataClock : public ::testing::Test {
 protected:
  void SetUp() override {
    ExifClock = [] { return QDateTime(QDate(2024, 3, 9), QTime(7, 5, 1)); };
  }
  // ExifClock outlives the test, so without the reset later tests would go on seeing the fixed
  // time.
  void TearDown() override { ResetExifClock(); }
};

}  // namespace

// The setter returns -1 when it had to add the tag and 0 when it replaced the one at index 0.
// Count includes the closing zero byte: 5 + 1 = 6 for "Hello", 3 + 1 = 4 for "Bye".
TEST(MetadataComment, AppendsThenReplaces) {
  TMetadata M;
  EXPECT_EQ(GetMetadataComment(M), QString());
  EXPECT_EQ(SetMetadataComment(M, "Hello"), -1);
  ASSERT_EQ(M.size(), 1u);
  EXPECT_EQ(M[0].Model, mdComments);
  EXPECT_EQ(M[0].Key, QByteArray("Comment"));
  EXPECT_EQ(M[0].Format, mtAscii);
  EXPECT_EQ(M[0].Count, 6u);
  EXPECT_EQ(M[0].Data.back(), 0);
  EXPECT_EQ(GetMetadataComment(M), "Hello");
  EXPECT_EQ(SetMetadataComment(M, "Bye"), 0);
  EXPECT_EQ(M.size(), 1u);
  EXPECT_EQ(M[0].Count, 4u);
  EXPECT_EQ(GetMetadataComment(M), "Bye");
}

// Tags of one model stand next to each other, and ModelRange gives the first and last index, both
// inclusive: 1 and 2 here. FindTag answers with an index into the whole list, or -1. A null key is
// filled in from the model and id.
TEST(MetadataLookups, RunsOfModels) {
  TMetadata M;
  AddShortTag(M, mdComments, "c", 1, 1);
  AddShortTag(M, mdExifExif, nullptr, tagPixelXDimension, 1);
  AddShortTag(M, mdExifExif, nullptr, tagPixelYDimension, 1);
  AddShortTag(M, mdIptc, "k", 5, 1);
  int First = 0, Last = 0;
  ASSERT_TRUE(ModelRange(M, mdExifExif, First, Last));
  EXPECT_EQ(First, 1);
  EXPECT_EQ(Last, 2);
  EXPECT_FALSE(ModelRange(M, mdExifGps, First, Last));
  EXPECT_EQ(FindTag(M, mdExifExif, tagPixelYDimension), 2);
  EXPECT_EQ(FindTag(M, mdExifExif, 5), -1);
  EXPECT_EQ(M[1].Key, QByteArray("PixelXDimension"));
  EXPECT_TRUE(HasExif(M));
  EXPECT_TRUE(HasIptc(M));
  EXPECT_FALSE(HasModel(M, mdExifRaw));
  EXPECT_FALSE(HasExif(TMetadata{}));
  EXPECT_FALSE(MetadataNotEmpty(TMetadata{}));
}

TEST(MetadataRational, FloatsBecomeRationals) {
  const struct {
    double Value;
    uint32_t N, D;
  } Cases[] = {{72, 72, 1}, {72.5, 7250, 100}, {72.004, 72, 1}, {0.5, 50, 100}, {299.995, 300, 1}, {-3, 0, 1}};
  for (const auto& C : Cases) {
    TMetadata M;
    AddRationalTag(M, mdExifMain, nullptr, tagXResolution, C.Value);
    EXPECT_EQ(LE(M[0].Data, 0, 4), C.N) << C.Value;
    EXPECT_EQ(LE(M[0].Data, 4, 4), C.D) << C.Value;
  }
}

TEST(MetadataResolution, InchesAndCentimetres) {
  TMetadata M;
  // Starting at -1 shows that the zeros are written by the call when the tags are absent.
  double X = -1, Y = -1;
  GetExifResolution(M, X, Y);
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 0);
  AddRationalTag(M, mdExifMain, nullptr, tagXResolution, 28.35);
  AddRationalTag(M, mdExifMain, nullptr, tagYResolution, 150);
  GetExifResolution(M, X, Y);  // no unit: inches
  EXPECT_NEAR(X, 28.35, 1e-9);
  EXPECT_EQ(Y, 150);
  // Unit 3 means centimetres, so values are multiplied by 2.54: 28.35 gives 72.009, just inside
  // the tolerance, and 150 gives 381.
  AddShortTag(M, mdExifMain, nullptr, tagResolutionUnit, 3);
  GetExifResolution(M, X, Y);
  EXPECT_NEAR(X, 72.0, 0.01);
  EXPECT_NEAR(Y, 381.0, 1e-9);
}

TEST_F(MetadataClock, DefaultExifMainSetOfThisProgram) {
  TMetadata M;
  AddExifMainTags(M, 96, 72.5);
  const uint16_t Ids[] = {tagDateTime, tagOrientation, tagResolutionUnit, tagXResolution, tagYResolution, tagSoftware};
  // Must stop the test on a mismatch, since the loop below indexes Ids by the size of M.
  ASSERT_EQ(M.size(), std::size(Ids));
  for (size_t i = 0; i < M.size(); ++i) EXPECT_EQ(M[i].Id, Ids[i]) << i;
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(M[0].Data.data())), QByteArray("2024:03:09 07:05:01"));
  // 19 characters of date and time plus the closing zero. The software text is likewise 14 + 1 =
  // 15.
  EXPECT_EQ(M[0].Data.size(), 20u);
  EXPECT_EQ(M[5].Count, 15u);
}

TEST_F(MetadataClock, DefaultExifAddsOnlyMissingGroups) {
  TMetadata M;
  AddExifMainTags(M, 96, 96);
  AddExifSubTags(M, 10, 20);
  const size_t Before = M.size();
  // The main and Exif groups are already present, so just the raw block is added. The empty list
  // further down gets all three.
  AddDefaultExif(M, 640, 480, 96, 96);
  ASSERT_EQ(M.size(), Before + 1);
  const TFreeTag& Raw = M.back();
  EXPECT_EQ(Raw.Model, mdExifRaw);
  EXPECT_EQ(Raw.Key, QByteArray("ExifRaw"));
  EXPECT_EQ(Raw.Count, Raw.Data.size());
  // The six-byte Exif prefix comes first, then the TIFF header: MM for big-endian and the number
  // 42.
  EXPECT_EQ(Raw.Data[6], 'M');
  EXPECT_EQ(Raw.Data[7], 'M');
  EXPECT_EQ(Raw.Data[8], 0);
  EXPECT_EQ(Raw.Data[9], 42);
  TMetadata Empty;
  AddDefaultExif(Empty, 1, 1, 96, 96);
  EXPECT_TRUE(HasModel(Empty, mdExifMain));
  EXPECT_TRUE(HasModel(Empty, mdExifExif));
  EXPECT_TRUE(HasModel(Empty, mdExifRaw));
}

// Reads the default block back by its directories, in both byte orders.
TEST_F(MetadataClock, RawBlockLayout) {
  for (bool Big : {true, false}) {
    const TFreeTagData B = MakeExifRawBlock(Big, 640, 480, 300, 72.5);
    auto Get = [&](size_t At, int Bytes) { return Big ? BE(B, At, Bytes) : LE(B, At, Bytes); };
    const size_t T = 6;  // the TIFF header
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(B.data()), 6), std::string("Exif\0\0", 6));
    // Offsets inside the block count from the TIFF header, not from its start, so 8 here means
    // byte 14.
    EXPECT_EQ(Get(10, 4), 8u);
    const size_t Main = T + 8;
    ASSERT_EQ(Get(Main, 2), 7u);
    // Values too long for their entry: the date, two rationals and the software text, 51 bytes
    // together.
    const size_t DataSize = 20 + 8 + 8 + 15;
    // The last 22 bytes are the prefix (6), the TIFF header (8) and a four-byte next-directory
    // field after each directory (4 + 4). The total is 137 + 38 + 22 = 197.
    EXPECT_EQ(B.size(), (12 * 7 + DataSize + 2) + (12 * 3 + 0 + 2) + 22);
    std::map<uint32_t, size_t> Entry;
    // An entry is 12 bytes: id (2), type (2), count (4), then at +8 the value itself or an offset
    // to it.
    for (size_t k = 0; k < 7; ++k) Entry[Get(Main + 2 + 12 * k, 2)] = Main + 2 + 12 * k;
    // Entries stand in list order: the date first, the pointer last.
    EXPECT_EQ(Get(Main + 2, 2), tagDateTime);
    EXPECT_EQ(Get(Main + 2 + 12 * 6, 2), tagExifPointer);
    EXPECT_EQ(Get(Entry[tagOrientation] + 8, 2), 1u);
    EXPECT_EQ(Get(Entry[tagResolutionUnit] + 8, 2), 2u);
    const size_t XAt = T + Get(Entry[tagXResolution] + 8, 4);
    EXPECT_EQ(Get(XAt, 4), 300u);
    EXPECT_EQ(Get(XAt + 4, 4), 1u);
    const size_t YAt = T + Get(Entry[tagYResolution] + 8, 4);
    EXPECT_EQ(Get(YAt, 4), 7250u);
    EXPECT_EQ(Get(YAt + 4, 4), 100u);
    const size_t DateAt = T + Get(Entry[tagDateTime] + 8, 4);
    EXPECT_EQ(DateAt, Main + 2 + 12 * 7 + 4);  // the first value of the data area
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&B[DateAt])), "2024:03:09 07:05:01");
    const size_t SoftAt = T + Get(Entry[tagSoftware] + 8, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&B[SoftAt])), "Glimmerwork 11");
    const size_t Sub = T + Get(Entry[tagExifPointer] + 8, 4);
    EXPECT_EQ(Sub, Main + 2 + 12 * 7 + 4 + DataSize);
    ASSERT_EQ(Get(Sub, 2), 3u);
    EXPECT_EQ(Get(Sub + 2, 2), tagPixelXDimension);
    EXPECT_EQ(Get(Sub + 2 + 2, 2), static_cast<uint32_t>(mtLong));
    EXPECT_EQ(Get(Sub + 2 + 8, 4), 640u);
    EXPECT_EQ(Get(Sub + 14 + 8, 4), 480u);
    EXPECT_EQ(Get(Sub + 26, 2), tagExifVersion);
    // The version is four characters with no closing zero, so the length has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&B[Sub + 26 + 8]), 4), "0220");
  }
}

TEST_F(MetadataClock, ShortAsciiValueStaysInItsEntry) {
  ExifSoftware = "abc";
  const TFreeTagData B = MakeExifRawBlock(false, 1, 1, 96, 96);
  // The fixture resets just the clock, so the text is put back here, before an assertion can leave
  // the test.
  ExifSoftware = "Glimmerwork 11";
  const size_t Main = 14;
  const size_t Soft = Main + 2 + 12 * 5;
  ASSERT_EQ(LE(B, Soft, 2), tagSoftware);
  EXPECT_EQ(LE(B, Soft + 4, 4), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&B[Soft + 8])), "abc");
  // "abc" and its zero fill exactly the four value bytes, so the data area shrinks to 20 + 8 + 8 =
  // 36.
  EXPECT_EQ(B.size(), (12 * 7 + 36 + 2) + (12 * 3 + 2) + 22);
}

TEST_F(MetadataClock, PatchingRefreshesSizeResolutionAndDate) {
  TMetadata M;
  BuildExifRaw(M, true, 10, 20, 72, 72);
  const size_t Len = M[0].Data.size();
  ExifClock = [] { return QDateTime(QDate(2031, 12, 24), QTime(23, 59, 58)); };
  UpdateExifMetadata(M, mdExifRaw, 800, 600, 300.5, 150);
  ASSERT_EQ(M[0].Data.size(), Len);
  ExifClock = [] { return QDateTime(QDate(2031, 12, 24), QTime(23, 59, 58)); };
  // A patched block must equal one built afresh with the new values. That works in place because a
  // rational takes eight bytes whether it is 72/1 or 30050/100.
  EXPECT_EQ(M[0].Data, MakeExifRawBlock(true, 800, 600, 300.5, 150));
}

TEST_F(MetadataClock, PatchingSkipsWhatPointsOutsideTheBlock) {
  TFreeTagData B = MakeExifRawBlock(false, 10, 20, 72, 72);
  const TFreeTagData Original = B;
  // Every value offset and the sub-directory pointer beyond the end.
  const size_t Main = 14;
  for (size_t k = 0; k < 7; ++k) {
    const size_t E = Main + 2 + 12 * k;
    const uint16_t Id = static_cast<uint16_t>(LE(B, E, 2));
    // These two hold their value in the entry, so there is no offset to spoil.
    if (Id == tagOrientation || Id == tagResolutionUnit) continue;
    for (int i = 0; i < 4; ++i) B[E + 8 + i] = 0xF0;
  }
  const TFreeTagData Damaged = B;
  EXPECT_TRUE(PatchExifRaw(B, 1, 1, 1, 1));
  EXPECT_EQ(B, Damaged);
  // Directory counts larger than the block.
  B = Original;
  // The count now reads 65535, or 786420 bytes of entries in a block of 197.
  B[Main] = 0xFF;
  B[Main + 1] = 0xFF;
  EXPECT_TRUE(PatchExifRaw(B, 1, 1, 1, 1));
  TFreeTagData Tiny{'E', 'x'};
  EXPECT_FALSE(PatchExifRaw(Tiny, 1, 1, 1, 1));
  TFreeTagData Header(14, 0);
  Header[10] = 0xFF;  // main directory far outside
  EXPECT_TRUE(PatchExifRaw(Header, 1, 1, 1, 1));
  EXPECT_EQ(Header[10], 0xFF);
}

TEST_F(MetadataClock, UpdateTouchesOnlyExistingTags) {
  TMetadata M;
  AddRationalTag(M, mdExifMain, nullptr, tagXResolution, 72);
  AddShortTag(M, mdExifExif, nullptr, tagPixelXDimension, 5);
  AddLongTag(M, mdExifExif, nullptr, tagPixelYDimension, 5);
  UpdateExifMetadata(M, mdExifMain, 70000, 90000, 300, 200);
  UpdateExifMetadata(M, mdExifExif, 70000, 90000, 300, 200);
  ASSERT_EQ(M.size(), 3u);
  EXPECT_EQ(LE(M[0].Data, 0, 4), 300u);
  ASSERT_EQ(M[1].Data.size(), 2u);
  // The tag keeps its short type, so 70000 is cut to 70000 - 65536 = 4464. The long tag next to it
  // holds 90000 whole.
  EXPECT_EQ(LE(M[1].Data, 0, 2), 70000u & 0xFFFF);
  ASSERT_EQ(M[2].Data.size(), 4u);
  EXPECT_EQ(LE(M[2].Data, 0, 4), 90000u);
}

TEST(MetadataSupport, FormatTable) {
  const struct {
    int Format, Model;
    bool Read, Write;
  } Cases[] = {
      {fifJpeg, mdComments, true, true}, {fifJpeg, mdExifExif, true, false}, {fifJpeg, mdExifRaw, true, true},
      {fifJpeg, mdIptc, true, true},     {fifPng, mdComments, true, true},   {fifPng, mdExifMain, false, false},
      {fifTiff, mdExifMain, true, true}, {fifTiff, mdExifExif, true, false}, {fifTiff, mdExifGps, false, false},
      {fifGif, mdComments, true, true},  {fifRaw, mdExifRaw, true, false},   {fifRaw, mdIptc, false, false},
      {fifWebp, mdExifRaw, true, true},  {fifWebp, mdExifGps, true, false},  {fifJxr, mdExifGps, true, true},
      {fifJxr, mdMakerNote, true, false}, {fifJxr, mdExifRaw, false, false}, {fifBmp, mdComments, false, false},
  };
  // Reading and writing are separate answers: JPEG, for one, gives mdExifExif back but takes Exif
  // in as the raw block.
  for (const auto& C : Cases) {
    EXPECT_EQ(CanReadMetadata(C.Format, C.Model), C.Read) << C.Format << "/" << C.Model;
    EXPECT_EQ(CanWriteMetadata(C.Format, C.Model), C.Write) << C.Format << "/" << C.Model;
  }
}

TEST(MetadataCheck, CountMustFitTheData) {
  TMetadata M;
  AddShortTag(M, mdExifMain, nullptr, tagOrientation, 1);
  AddRationalTag(M, mdExifMain, nullptr, tagXResolution, 72);
  AddAsciiTag(M, mdExifMain, nullptr, tagSoftware, "abc");
  for (const TFreeTag& T : M) EXPECT_TRUE(TagFitsData(T)) << T.Key.constData();
  TFreeTag Lying = M[0];
  // 1000 shorts would need 2000 bytes, and the tag holds two.
  Lying.Count = 1000;
  EXPECT_FALSE(TagFitsData(Lying));
  Lying.Count = 1;
  // An unknown format is refused even with a count of 1.
  Lying.Format = 99;
  EXPECT_FALSE(TagFitsData(Lying));
  EXPECT_EQ(TagTypeSize(mtRational), 8);
}

TEST(MetadataText, LinesThroughTheLibrary) {
  TMetadata M;
  AddAsciiTag(M, mdExifMain, nullptr, tagSoftware, "Glimmerwork 11");
  AddShortTag(M, mdExifMain, nullptr, tagOrientation, 1);
  AddShortTag(M, mdExifMain, "Lying", 700, 1);
  M.back().Count = 50000;  // more values than bytes: never handed to the library
  QStringList Lines;
  EXPECT_FALSE(MetadataToStrings(M, mdExifMain, nullptr, true));
  if (!FreeImageLoaded() && !LoadFreeImageLibrary(FreeImageSystemName)) {
    EXPECT_FALSE(MetadataToStrings(M, mdExifMain, &Lines, true));
    GTEST_SKIP() << "FreeImage is not installed";
  }
  EXPECT_FALSE(MetadataToStrings(M, mdExifMain, &Lines, true)) << "no helper installed: the library formats nothing here";
  gwtest::InstallDecodeHelper();
  EXPECT_FALSE(MetadataToStrings(M, mdExifGps, &Lines, true));
  ASSERT_TRUE(MetadataToStrings(M, mdExifMain, &Lines, true));
  InstallImageHelper(QString());
  UnloadFreeImageLibrary();
  // Three tags went in, but the one with the false count gives no line.
  ASSERT_EQ(Lines.size(), 2);
  EXPECT_EQ(Lines[0], "Software=Glimmerwork 11");
  EXPECT_TRUE(Lines[1].startsWith("Orientation=")) << Lines[1].toStdString();
  // The wording of the value is the library's own, so the test asks just that there is some.
  EXPECT_GT(Lines[1].size(), QString("Orientation=").size());
}
