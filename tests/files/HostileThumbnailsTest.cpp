// Files that declare far more than they hold, on the thumbnail road that file managers and
// the image explorer take for every file they show: the pixels each file is counted for
// in the scans' shared budget (never an overflow, the program's own files included), and
// the thumbnails of a layered file whose thumbnail block declares gigabytes, of a PNG
// declaring the largest sides, of a path file and a selection shape spanning hundreds of
// millions of pixels: refused or drawn small, never read at the size they declare.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <limits>

#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "document/PathData.h"
#include "document/ShapeManager.h"
#include "files/BmpOE2.h"
#include "files/GwsImage.h"
#include "files/GwvImage.h"
#include "files/ThumbnailScan.h"
#include "platform/BmpCodec.h"
#include "support/BitmapTest.h"

namespace {

const QString Hostile = QStringLiteral(GW_HOSTILE_INPUTS);

QByteArray Bytes(std::initializer_list<uint32_t> Values) {
  QByteArray B;
  for (uint32_t V : Values) B.append(char(V & 0xFF));
  return B;
}
QByteArray Be32(uint32_t V) { return Bytes({V >> 24, V >> 16, V >> 8, V}); }
QByteArray Le32(uint32_t V) { return Bytes({V, V >> 8, V >> 16, V >> 24}); }
QByteArray Le16(uint16_t V) { return Bytes({V, uint32_t(V) >> 8}); }

// The 24 first bytes of a PNG: its signature and the start of its header chunk.
QByteArray PngHead(uint32_t W, uint32_t H) {
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Be32(13) + QByteArray("IHDR") + Be32(W) + Be32(H);
}

QByteArray BmpHead(int32_t W, int32_t H) {
  return QByteArray("BM") + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(uint32_t(W)) + Le32(uint32_t(H)) +
         QByteArray(28, '\0');
}

QByteArray GifHead(uint16_t W, uint16_t H) { return QByteArray("GIF89a") + Le16(W) + Le16(H) + QByteArray(3, '\0'); }

// A path file of two vertices, written by the program's writer.
QByteArray PathFile(const TPoint& A, const TPoint& B) {
  TPathData P;
  for (const TPoint& Q : {A, B}) {
    TPathVertexData V;
    V.PP = Q;
    P.Vertices.push_back(V);
  }
  QBuffer Out;
  Out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WritePathStream(P, Out));
  return Out.data();
}

class HostileThumbnails : public ::testing::Test {
 protected:
  QTemporaryDir Dir, Cache;
  void SetUp() override { qputenv("XDG_CACHE_HOME", Cache.path().toLocal8Bit()); }
  void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }
  QString Put(const QString& Name, const QByteArray& Bytes) {
    const QString File = Dir.filePath(Name);
    QFile F(File);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
    return File;
  }
  // A small layered file written by the program's writer.
  QString Layered(const QString& Name) {
    TMyImageLayered Image;
    auto Bkg = gwtest::MakeBitmap(90, 60, [](int X, int) { return X < 45 ? clRed : clBlue; });
    Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    const QString File = Dir.filePath(Name);
    Image.SaveToFile(File);
    return File;
  }
};

TEST_F(HostileThumbnails, DeclaredPixelsNeverOverflowAndCountTheProgramsOwnFiles) {
  constexpr int64_t Thumb = int64_t{LayerStreamLimits::ThumbnailMaxSide} * LayerStreamLimits::ThumbnailMaxSide;
  const QByteArray Jpeg("\xFF\xD8\xFF\xE0" "0123456789abcdefghijklmnopqrstuv", 36);
  const QByteArray Other = QByteArray("II*\0", 4) + QByteArray(96, 'x');
  struct Case {
    const char* Name;
    QByteArray Bytes;
    int64_t Pixels;
  } const Cases[] = {
      {"png", PngHead(300, 200), 60000},
      {"png of the largest sides", PngHead(0xFFFFFFFFu, 0xFFFFFFFFu), MaxDecodedPixels},
      {"png one side past the readers", PngHead(0x80000000u, 1), MaxDecodedSide},
      {"bmp drawn from the top", BmpHead(40, -30), 1200},
      {"bmp of the most negative sides", BmpHead(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()),
       MaxDecodedPixels},
      {"gif", GifHead(2000, 1000), 2000000},
      {"gif of the largest sides", GifHead(65535, 65535), MaxDecodedPixels},
      {"jpeg, read reduced", Jpeg, 0},
      {"a kind for FreeImage: its size", Other, Other.size()},
      {"selection shape", QByteArray("Glimmerwork Selection\r\nVectorial\r\n-1\r\n5\r\n5\r\n"),
       int64_t{GwsThumbSize} * GwsThumbSize},
      {"path", PathFile({0, 0}, {23000, 23000}), int64_t{GwvThumbSize} * GwvThumbSize},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(DeclaredPixels(Put(QStringLiteral("f"), C.Bytes)), C.Pixels);
  }
  // A layered file counts for its thumbnail, whatever its block declares.
  EXPECT_EQ(DeclaredPixels(Layered(QStringLiteral("small.gwi"))), Thumb);
  EXPECT_EQ(DeclaredPixels(Hostile + QStringLiteral("/thumbnail-16384-square.gwi")), Thumb);
  EXPECT_EQ(DeclaredPixels(Dir.filePath(QStringLiteral("missing.png"))), 0);
}

TEST_F(HostileThumbnails, BombsGiveADamagedMarkOrASmallPicture) {
  struct Case {
    const char* Name;
    QString File;
    bool Damaged;
    int Width, Height;  // the size reported (of a file that is read)
  } const Cases[] = {
      {"layered file whose thumbnail declares 16384 x 16384", Hostile + QStringLiteral("/thumbnail-16384-square.gwi"),
       true, 0, 0},
      {"24-byte png of the largest sides", Put(QStringLiteral("largest.png"), PngHead(0xFFFFFFFFu, 0xFFFFFFFFu)), true, 0,
       0},
      {"76-byte path of 23001 x 23001", Put(QStringLiteral("square.gwv"), PathFile({0, 0}, {23000, 23000})), false, 23001,
       23001},
      {"a layered file of the program", Layered(QStringLiteral("good.gwi")), false, 90, 60},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (bool UseCache : {false, true}) {
      const TThumbnailItem I = MakeThumbnail(C.File, 96, UseCache);
      EXPECT_EQ(I.Damaged, C.Damaged);
      if (C.Damaged) continue;
      EXPECT_EQ(I.Width, C.Width);
      EXPECT_EQ(I.Height, C.Height);
      EXPECT_LE(std::max(I.Picture.width(), I.Picture.height()), 96);
    }
  }
}

// The layered file's own preview reader refuses the bomb at its header: no picture, and
// the header's facts are not taken either.
TEST_F(HostileThumbnails, TheLayeredPreviewReaderRefusesAThumbnailBeyondItsBound) {
  TMyImageLayeredReg Reader;
  Reader.ThumbMode = true;
  EXPECT_THROW(Reader.LoadFromFile(Hostile + QStringLiteral("/thumbnail-16384-square.gwi")), EReadError);
  EXPECT_TRUE(Reader.Empty());
  TMyImageLayeredReg Good;
  Good.ThumbMode = true;
  Good.LoadFromFile(Layered(QStringLiteral("good.gwi")));
  EXPECT_EQ(Good.Width(), 150);
  EXPECT_EQ(Good.Height(), 100);
}

// A path or a shape of hundreds of millions of pixels opens (File > Open) as a picture
// fitted into the bound, the line or shape still reaching its corners, with its stored
// size reported; smaller ones keep their own size.
TEST_F(HostileThumbnails, PathAndShapePicturesAreFittedIntoTheirBound) {
  TGwvImage Path;
  QByteArray Square = PathFile({0, 0}, {23000, 23000});
  ASSERT_EQ(Square.size(), 76);
  QBuffer In(&Square);
  In.open(QIODevice::ReadOnly);
  Path.LoadFromStream(In);
  EXPECT_EQ(Path.PathWidth(), 23001);
  EXPECT_EQ(Path.PathHeight(), 23001);
  EXPECT_LE(int64_t(Path.Width()) * Path.Height(), GwvMaxPicturePixels);
  EXPECT_GT(int64_t(Path.Width()) * Path.Height(), GwvMaxPicturePixels * 99 / 100);
  EXPECT_EQ(Path.Width(), Path.Height());
  EXPECT_EQ(gwtest::PixelAt(Path, 0, 0), clBlack);
  EXPECT_NE(gwtest::PixelAt(Path, Path.Width() - 1, Path.Height() - 1), clWhite);
  EXPECT_EQ(gwtest::PixelAt(Path, Path.Width() - 1, 0), clWhite);

  // Through the file dispatch, as File > Open reads it.
  QString Name = Put(QStringLiteral("square.gwv"), Square);
  TBitmap Opened;
  ASSERT_EQ(LoadImageFile(Name, &Opened, QString()), oeDone);
  EXPECT_EQ(Opened.Width(), Path.Width());
  EXPECT_EQ(OptionsOE.GraphicWidth, 23001);

  // A flat path of the widest side: within the bound, drawn at its own size.
  struct Case {
    const char* Name;
    TPoint A, B;
    int W, H;
  } const Cases[] = {{"widest, flat", {0, 3}, {999999, 3}, 1000000, 1},
                     {"at the bound", {0, 0}, {4095, 4095}, 4096, 4096},
                     {"one row past it", {0, 0}, {4095, 4096}, 0, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QByteArray File = PathFile(C.A, C.B);
    QBuffer B(&File);
    B.open(QIODevice::ReadOnly);
    TGwvImage I;
    I.LoadFromStream(B);
    if (C.W > 0) {
      EXPECT_EQ(I.Width(), C.W);
      EXPECT_EQ(I.Height(), C.H);
    } else {
      EXPECT_LE(int64_t(I.Width()) * I.Height(), GwvMaxPicturePixels);
      EXPECT_LT(I.Width(), 4096);
    }
  }

  // A selection shape: an ellipse of 20000 x 10000.
  QBuffer Written;
  Written.open(QIODevice::WriteOnly);
  TShapeManager Writer;
  ASSERT_TRUE(Writer.SaveToStream(Written, TMyShape::ssEllipse, TRect(0, 0, 20000, 10000)));
  QByteArray Shape = Written.data();
  QBuffer S(&Shape);
  S.open(QIODevice::ReadOnly);
  TGwsImage G;
  G.LoadFromStream(S);
  EXPECT_EQ(G.SelWidth(), 20000);
  EXPECT_EQ(G.SelHeight(), 10000);
  EXPECT_LE(int64_t(G.Width()) * G.Height(), GwsMaxPicturePixels);
  EXPECT_GT(int64_t(G.Width()) * G.Height(), GwsMaxPicturePixels * 99 / 100);
  EXPECT_NEAR(double(G.Width()) / G.Height(), 2.0, 0.01);
  EXPECT_EQ(GetBitmapPixel(G, G.Width() / 2, G.Height() / 2), clBlack);
  EXPECT_EQ(GetBitmapPixel(G, 2, 2), clWhite);
}

}  // namespace
