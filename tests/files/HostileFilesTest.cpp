// Crafted files that made the image library fault (a damaged JPEG stream, Exif tags with
// a zero count or a zero denominator, an OpenEXR header declaring gigabytes) give the
// "cannot open" message and leave the program and its pictures as they were, with and
// without FreeImage; the library reads only in the decoding helper, whose crash,
// timeout or damaged reply is a failed read; saves through the library keep the old
// file when the disk is full.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "controls/MainServices.h"
#include "files/BmpOE2.h"
#include "files/ExifReader.h"
#include "files/FreeImageHelper.h"
#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "platform/Graphics.h"
#include "platform/JpegImage.h"
#include "support/BitmapTest.h"
#include "support/DecodeHelper.h"
#include "support/FileFaults.h"

using namespace gwtest;

namespace {

void Le16(QByteArray& B, uint16_t V) { B.append(char(V & 0xFF)).append(char(V >> 8)); }
void Le32(QByteArray& B, uint32_t V) {
  for (int i = 0; i < 4; ++i) B.append(char((V >> (8 * i)) & 0xFF));
}
void Le64(QByteArray& B, uint64_t V) {
  for (int i = 0; i < 8; ++i) B.append(char((V >> (8 * i)) & 0xFF));
}

// A JPEG of W x H: the left half red, the right half blue.
QByteArray HalvesJpeg(int W, int H) {
  TJPEGImage J;
  TBitmap& B = J.Bitmap();
  B.SetPixelFormat(TPixelFormat::pf24bit);
  B.SetSize(W, H);
  for (int y = 0; y < H; ++y) {
    uint8_t* P = B.ScanLine(y);
    for (int x = 0; x < W; ++x, P += 3) {
      const bool Left = x < W / 2;
      P[0] = Left ? 0 : 255;
      P[1] = 0;
      P[2] = Left ? 255 : 0;
    }
  }
  J.CompressionQuality = 100;
  return J.SaveToMemory();
}

// A little-endian Exif segment (APP1 with its marker and length) whose main directory
// holds the orientation, a zero-denominator XResolution, a tag of count 0 and a
// YResolution whose denominator is at the signed limit.
QByteArray CraftedExifSegment(uint16_t Orientation) {
  QByteArray Tiff("II", 2);
  Le16(Tiff, 42);
  Le32(Tiff, 8);
  const int Entries = 4;
  Le16(Tiff, Entries);
  const uint32_t DataAt = 8 + 2 + 12 * Entries + 4;
  auto Entry = [&](uint16_t Id, uint16_t Type, uint32_t Count, uint32_t Value) {
    Le16(Tiff, Id);
    Le16(Tiff, Type);
    Le32(Tiff, Count);
    Le32(Tiff, Value);
  };
  Entry(tagOrientation, mtShort, 1, Orientation);
  Entry(tagXResolution, mtRational, 1, DataAt);
  Entry(0x9999, mtShort, 0, 0);
  Entry(tagYResolution, mtRational, 1, DataAt + 8);
  Le32(Tiff, 0);
  Le32(Tiff, 72);
  Le32(Tiff, 0);  // zero denominator
  Le32(Tiff, 72);
  Le32(Tiff, 0x80000000u);  // the library's signed halves overflow
  QByteArray Payload = QByteArray("Exif\0\0", 6) + Tiff;
  QByteArray Segment("\xFF\xE1", 2);
  Segment.append(char(((Payload.size() + 2) >> 8) & 0xFF)).append(char((Payload.size() + 2) & 0xFF));
  return Segment + Payload;
}

// Inserts a segment right after the start marker.
QByteArray WithSegment(const QByteArray& Jpeg, const QByteArray& Segment) { return Jpeg.left(2) + Segment + Jpeg.mid(2); }

// A JPEG whose Huffman tables and entropy-coded data are scrambled, cut to 977 bytes.
QByteArray CorruptJpeg() {
  QByteArray J = HalvesJpeg(64, 48);
  for (int i = 0; i + 1 < J.size(); ++i) {
    const auto M = static_cast<uint8_t>(J[i + 1]);
    if (static_cast<uint8_t>(J[i]) == 0xFF && M == 0xC4) {  // a Huffman table: lengths made impossible
      for (int k = i + 5; k < i + 21 && k < J.size(); ++k) J[k] = char(0xFF);
    }
  }
  for (int i = J.size() / 2; i < J.size() - 2; i += 7) J[i] = char(J[i] ^ 0x5A);
  return J.left(977);
}

// An OpenEXR scan-line file of about 1 KB whose header declares 30000 x 30000 half
// pixels in three channels (gigabytes once decoded), with a complete chunk table.
QByteArray ExrBomb() {
  QByteArray B("\x76\x2f\x31\x01", 4);
  Le32(B, 2);
  auto Attr = [&](const char* Name, const char* Type, const QByteArray& Value) {
    B.append(Name).append('\0').append(Type).append('\0');
    Le32(B, static_cast<uint32_t>(Value.size()));
    B.append(Value);
  };
  QByteArray Channels;
  for (const char* C : {"B", "G", "R"}) {
    Channels.append(C).append('\0');
    Le32(Channels, 1);  // half
    Le32(Channels, 0);  // linear flag and reserved bytes
    Le32(Channels, 1);
    Le32(Channels, 1);
  }
  Channels.append('\0');
  Attr("channels", "chlist", Channels);
  Attr("compression", "compression", QByteArray(1, char(9)));  // 256 lines a chunk
  const int Side = 30000;
  QByteArray Box;
  Le32(Box, 0);
  Le32(Box, 0);
  Le32(Box, Side - 1);
  Le32(Box, Side - 1);
  Attr("dataWindow", "box2i", Box);
  Attr("displayWindow", "box2i", Box);
  Attr("lineOrder", "lineOrder", QByteArray(1, '\0'));
  QByteArray One;
  const float F1 = 1.0f;
  One.append(reinterpret_cast<const char*>(&F1), 4);
  Attr("pixelAspectRatio", "float", One);
  Attr("screenWindowCenter", "v2f", QByteArray(8, '\0'));
  Attr("screenWindowWidth", "float", One);
  B.append('\0');
  const int Chunks = (Side + 255) / 256;
  const uint64_t First = static_cast<uint64_t>(B.size()) + 8 * Chunks;
  for (int i = 0; i < Chunks; ++i) Le64(B, First + 16 * i);
  for (int i = 0; i < Chunks; ++i) {
    Le32(B, static_cast<uint32_t>(i * 256));
    Le32(B, 8);
    Le64(B, 0);
  }
  return B;
}

class HostileFiles : public ::testing::TestWithParam<bool> {
 protected:
  QTemporaryDir Dir;
  QStringList Messages;

  void SetUp() override {
    UnloadFreeImageLibrary();
    InstallImageHelper(QString());
    ResetOptionsOE();
    ResetMainSettings();
    FileErrorMessage = [this](const QString& M) { Messages << M; };
    if (GetParam()) {
      if (!LoadFreeImageLibrary(FreeImageSystemName)) GTEST_SKIP() << "FreeImage (libfreeimage3) is not installed";
      InstallDecodeHelper();
    }
  }
  void TearDown() override {
    ResetFileErrorMessage();
    InstallImageHelper(QString());
    UnloadFreeImageLibrary();
    ResetOptionsOE();
  }
  QString Write(const QString& Name, const QByteArray& Data) {
    const QString P = Dir.filePath(Name);
    QFile F(P);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Data);
    return P;
  }
  bool WithFreeImage() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Library, HostileFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "WithFreeImage" : "BuiltInOnly"; });

}  // namespace

TEST_P(HostileFiles, CraftedFilesGiveAMessageAndLeaveThePictureAlone) {
  const QByteArray Bad = CorruptJpeg();
  const struct {
    const char* Name;
    QByteArray Data;
    int WithLibrary;  // result with FreeImage bound
    int BuiltInOnly;  // result without it
  } Cases[] = {
      {"crafted.jpg", Bad, oeFailed, oeFailed},
      {"crafted.png", Bad, oeFailed, oeFailed},  // content decides: the JPEG reader refuses
      {"crafted.tif", Bad, oeFailed, oeUnknownType},  // the library picks its JPEG decoder by content
      {"crafted.jpe", Bad.left(300), oeFailed, oeFailed},
      {"bomb.exr", ExrBomb(), oeFailed, oeUnknownType},
      {"bomb.tif", ExrBomb(), oeFailed, oeUnknownType},
  };
  // An open picture that must come through every failed load unchanged.
  auto Open = TestPicture(17, 9);
  const uint64_t OpenDigest = BitmapDigest(*Open);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Messages.clear();
    QString Name = Write(C.Name, C.Data);
    TBitmap Target;
    Target.Assign(Open.get());
    EXPECT_EQ(LoadImageFile(Name, &Target, QString()), WithFreeImage() ? C.WithLibrary : C.BuiltInOnly);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(Name)) << Messages[0].toStdString();
    EXPECT_EQ(BitmapDigest(*Open), OpenDigest);
    if (WithFreeImage() && !QString(C.Name).startsWith("crafted.j") && !QString(C.Name).endsWith(".png")) {
      // The library ran in the helper, which failed or was stopped by its limits.
      const THelperOutcome O = InstalledImageHelper()->LastOutcome();
      EXPECT_TRUE(O == THelperOutcome::hoFailed || O == THelperOutcome::hoCrashed) << static_cast<int>(O);
    }
  }
  // The program reads on: a sound file after them.
  const QString Good = Write("good.jpg", HalvesJpeg(8, 6));
  QString G = Good;
  TBitmap L;
  EXPECT_EQ(LoadImageFile(G, &L, QString()), oeDone);
  EXPECT_EQ(L.Width(), 8);
}

TEST_P(HostileFiles, PhotoShowsUprightAndItsBadTagsAreLeftOut) {
  // 32 x 16, left half red, stored turned: orientation 6 asks for a quarter turn
  // clockwise, so the picture shows 16 x 32 with the red half on top.
  const QByteArray Photo = WithSegment(HalvesJpeg(32, 16), CraftedExifSegment(6));
  for (const char* Ext : {"photo.jpg", "photo.tif"}) {
    if (!WithFreeImage() && QString(Ext).endsWith(".tif")) continue;
    SCOPED_TRACE(Ext);
    QString Name = Write(Ext, Photo);
    TBitmap L;
    ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
    ASSERT_EQ(L.Width(), 16);
    ASSERT_EQ(L.Height(), 32);
    const uint8_t* Top = L.ScanLine(4) + 8 * 3;
    const uint8_t* Bottom = L.ScanLine(28) + 8 * 3;
    EXPECT_GT(Top[2], 200);
    EXPECT_LT(Top[0], 60);
    EXPECT_GT(Bottom[0], 200);
    EXPECT_LT(Bottom[2], 60);
    const TMetadata M = OptionsOE.XMetadata;
    ASSERT_TRUE(HasModel(M, mdExifMain));
    if (WithFreeImage()) {
      QStringList Lines;
      EXPECT_TRUE(MetadataToStrings(M, mdExifMain, &Lines, true));
      EXPECT_FALSE(Lines.join('\n').contains("XResolution")) << Lines.join('\n').toStdString();
      EXPECT_FALSE(Lines.join('\n').contains("YResolution")) << Lines.join('\n').toStdString();
      EXPECT_TRUE(Lines.join('\n').contains("Orientation=")) << Lines.join('\n').toStdString();
    }
  }
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_P(HostileFiles, SavesOnAFullDiskKeepTheOldFile) {
  if (!WithFreeImage()) GTEST_SKIP() << "the library's formats";
  auto B = TestPicture(24, 16);
  // The formats of the save dialog the library writes here (its JPEG 2000 writer writes
  // nothing on this system, and its JPEG XR encoder copies overlapping memory).
  for (const char* Name : {"a.tif", "a.tga", "a.ppm", "a.jpg", "a.webp", "a.rle", "a.xpm"}) {
    SCOPED_TRACE(Name);
    const QString P = Write(Name, "previous");
    for (TFileFault Fault : {TFileFault::DiskFull, TFileFault::WriteError, TFileFault::SyncFails}) {
      SCOPED_TRACE(FileFaultName(Fault));
      Messages.clear();
      {
        TFileFaults Faults(Fault, 10);
        EXPECT_FALSE(SaveBitmapFile(P, B.get()));
      }
      EXPECT_EQ(Messages.size(), 1);
      QFile F(P);
      ASSERT_TRUE(F.open(QIODevice::ReadOnly));
      EXPECT_EQ(F.readAll(), QByteArray("previous"));
      EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).filter(QFileInfo(Name).completeBaseName()).size(), 1)
          << QDir(Dir.path()).entryList(QDir::Files).join(' ').toStdString() << ": no temporary file is left";
    }
    {
      TFileFaults Slow(TFileFault::ShortWrites);
      EXPECT_TRUE(SaveBitmapFile(P, B.get()));
    }
    QFile::remove(P);
  }
}

TEST(HostileTags, OnlyTagsTheLibraryReadsSafelyGoToIt) {
  auto Rational = [](uint32_t N, uint32_t D, int Format = mtRational) {
    TFreeTag T;
    T.Model = mdExifMain;
    T.Format = Format;
    T.Count = 1;
    T.Data.resize(8);
    std::memcpy(T.Data.data(), &N, 4);
    std::memcpy(T.Data.data() + 4, &D, 4);
    return T;
  };
  TFreeTag Short;
  Short.Format = mtShort;
  Short.Count = 1;
  Short.Data = {1, 0};
  TFreeTag ZeroCount = Short;
  ZeroCount.Count = 0;
  TFreeTag Shorter = Short;
  Shorter.Count = 2;
  TFreeTag Longer = Short;
  Longer.Data = {1, 0, 2};
  const struct {
    const char* Name;
    TFreeTag Tag;
    bool Fits;
  } Cases[] = {
      {"short", Short, true},
      {"count 0", ZeroCount, false},
      {"fewer bytes than values", Shorter, false},
      {"more bytes than values", Longer, false},
      {"rational 72/1", Rational(72, 1), true},
      {"zero denominator", Rational(72, 0), false},
      {"huge denominator", Rational(1, 0x80000000u), false},
      {"huge numerator", Rational(0xFFFFFFFFu, 1), false},
      {"signed -1/-7", Rational(0xFFFFFFFFu, 0xFFFFFFF9u, 10), true},
      {"signed limit", Rational(0x80000000u, 0xFFFFFFFFu, 10), false},
      {"signed zero denominator", Rational(5, 0, 10), false},
  };
  for (const auto& C : Cases) EXPECT_EQ(TagFitsData(C.Tag), C.Fits) << C.Name;
}

// The helper's failures, played by small programs in its place.
class HelperFailures : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QStringList Messages;
  void SetUp() override {
    UnloadFreeImageLibrary();
    ResetOptionsOE();
    FileErrorMessage = [this](const QString& M) { Messages << M; };
    if (!LoadFreeImageLibrary(FreeImageSystemName)) GTEST_SKIP() << "FreeImage (libfreeimage3) is not installed";
  }
  void TearDown() override {
    ResetFileErrorMessage();
    InstallImageHelper(QString());
    UnloadFreeImageLibrary();
    ResetOptionsOE();
  }
  QString Script(const QString& Name, const QByteArray& Body) {
    const QString P = Dir.filePath(Name);
    QFile F(P);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("#!/bin/sh\n" + Body + "\n");
    F.close();
    F.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return P;
  }
};

TEST_F(HelperFailures, CrashTimeoutAndDamagedRepliesAreFailedReads) {
  // A picture only the library reads, which the real helper reads.
  auto B = TestPicture(6, 4);
  InstallDecodeHelper();
  const QString Tif = Dir.filePath("p.tif");
  ASSERT_TRUE(SaveBitmapFile(Tif, B.get()));
  {
    QString N = Tif;
    TBitmap L;
    ASSERT_EQ(LoadImageFile(N, &L, QString()), oeDone);
    EXPECT_TRUE(SameBitmaps(*B, L));
  }
  const struct {
    const char* Name;
    QByteArray Body;
    THelperOutcome Outcome;
  } Cases[] = {
      {"crash", "kill -SEGV $$", THelperOutcome::hoCrashed},
      {"abort", "kill -ABRT $$", THelperOutcome::hoCrashed},
      {"hang", "exec sleep 30", THelperOutcome::hoTimedOut},
      {"fail", "exit 5", THelperOutcome::hoFailed},
      {"garbage", "printf 'garbage' > \"$3\"", THelperOutcome::hoBadReply},
      // A header claiming 65535 x 65535 pixels over six bytes.
      {"lying header", "printf '\\000\\000\\377\\377\\377\\377' > \"$3\"", THelperOutcome::hoBadReply},
      {"no reply", "exit 0", THelperOutcome::hoBadReply},
  };
  auto Open = TestPicture(9, 9);
  const uint64_t Digest = BitmapDigest(*Open);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    InstallImageHelper(Script(C.Name, C.Body));
    InstalledImageHelper()->Limits.WallMilliseconds = 1500;
    Messages.clear();
    QString N = Tif;
    TBitmap L;
    EXPECT_EQ(LoadImageFile(N, &L, QString()), oeFailed);
    EXPECT_EQ(InstalledImageHelper()->LastOutcome(), C.Outcome);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_TRUE(L.Empty());
    EXPECT_EQ(BitmapDigest(*Open), Digest);
  }
  // No helper at all: the library reads nothing.
  InstallImageHelper(QString());
  QString N = Tif;
  TBitmap L;
  EXPECT_EQ(LoadImageFile(N, &L, QString()), oeFailed);
  QStringList Lines;
  TMetadata M;
  AddShortTag(M, mdExifMain, nullptr, tagOrientation, 1);
  EXPECT_FALSE(MetadataToStrings(M, mdExifMain, &Lines, true));
}

TEST(ImageHelperReply, DamagedRepliesAreRefusedBeforeAnyAllocation) {
  auto B = TestPicture(5, 3);
  TFreeExtraData Extra;
  Extra.ImageFormat = fifTiff;
  Extra.BitsPerPixel = 24;
  Extra.ResolutionX = Extra.ResolutionY = 150;
  AddAsciiTag(Extra.Metadata, mdExifMain, nullptr, tagSoftware, "x");
  const QByteArray Reply = PackDecodedImage(*B, Extra);
  TBitmap L;
  TFreeExtraData Back;
  ASSERT_TRUE(UnpackDecodedImage(Reply, &L, Back));
  EXPECT_TRUE(SameBitmaps(*B, L));
  EXPECT_EQ(Back.ImageFormat, fifTiff);
  EXPECT_EQ(Back.ResolutionX, 150);
  EXPECT_EQ(Back.Metadata, Extra.Metadata);
  // Every shortened reply, and one with a byte too many, is refused.
  for (int Cut = 0; Cut < Reply.size(); Cut += 3) {
    TBitmap T;
    EXPECT_FALSE(UnpackDecodedImage(Reply.left(Cut), &T, Back)) << Cut;
    EXPECT_TRUE(T.Empty());
  }
  EXPECT_FALSE(UnpackDecodedImage(Reply + 'x', &L, Back));
  // A tag count far beyond the reply.
  QByteArray Lying = Reply;
  const int TagsAt = 6 + 5 * 3 * 3 + 4 + 4 + 1 + 1 + 4 + 4;
  Lying[TagsAt] = char(0xFF);
  Lying[TagsAt + 1] = char(0xFF);
  EXPECT_FALSE(UnpackDecodedImage(Lying, &L, Back));
}
