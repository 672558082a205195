// Crafted files that cost the readers far more than their bytes: a selection shape of a
// few bytes declaring half a billion pixels, a GIF of 24 bytes declaring a frame of as
// many, and files of several gigabytes (sparse, so they cost the disk nothing) behind a
// small valid header. Each is refused with the open message, quickly and without
// touching the picture it was to be read into.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gif_lib.h>
#include <unistd.h>

#include "FileMessagesFixture.h"
#include "controls/LibLang.h"
#include "controls/MainServices.h"
#include "document/ShapeManager.h"
#include "files/BmpOE2.h"
#include "files/FreeImageLib.h"
#include "files/GwsImage.h"
#include "files/IconImage.h"
#include "files/IconUtils.h"
#include "files/JpegUtils.h"
#include "files/PngUtils.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/GifImage.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"
#include "support/CraftedFiles.h"

namespace {

// A picture of noise that no coder shrinks.
std::unique_ptr<TBitmap> Noise(int W, int H, uint32_t Seed) {
  return gwtest::MakeBitmap(W, H, [Seed](int X, int Y) {
    uint32_t V = (uint32_t(X) * 73856093u) ^ (uint32_t(Y) * 19349663u) ^ (Seed * 83492791u);
    V ^= V >> 13;
    V *= 0x5bd1e995u;
    V ^= V >> 15;
    return TColor(V & 0xFFFFFF);
  });
}

using namespace gwtest::crafted;

struct THostileFile {
  const char* Name;
  QByteArray Bytes;
  qint64 Size;  // the file's size, beyond its bytes when sparse
  std::function<void(const QString&)> Reader;  // the format's own reader: must raise
  QString Why;  // what its message says: the refusal comes before the work, not after
};

// The readers' words for a file refused before it is read whole.
const QString TooLarge = QStringLiteral("plus grand que toute image");
const QString NotTheFormat = QStringLiteral("n'est pas une image de ce type");
const QString InvalidShape = QStringLiteral("Fichier de données invalide");
QString GifTooBig() { return QString::fromLatin1(GifErrorString(D_GIF_ERR_DATA_TOO_BIG)); }

std::vector<THostileFile> CraftedCases() {
  const auto Bmp = [](const QString& F) {
    TBitmap B;
    LoadBmpFromFile(F, B);
  };
  const auto Png = [](const QString& F) { TPngImage().LoadFromFile(F); };
  const auto MyPng = [](const QString& F) { TMyPngImage().LoadFromFile(F); };
  const auto Gif = [](const QString& F) { TGIFImage().LoadFromFile(F); };
  const auto Jpeg = [](const QString& F) { TJPEGImage().LoadFromFile(F); };
  const auto MyJpeg = [](const QString& F) { TMyJpegImage().LoadFromFile(F); };
  const auto Icon = [](const QString& F) { TIconImage().LoadFromFile(F); };
  const auto Gws = [](const QString& F) { TGwsImage().LoadFromFile(F); };
  return {
      {"wide.gws", WideGwsPolygon, 0, Gws, InvalidShape},
      {"wide-rectangle.gws", WideGwsRectangle, 0, Gws, InvalidShape},
      {"huge-frame.gif", TinyGifWithHugeFrame(), 0, Gif, GifTooBig()},
      {"sparse.png", PngHead(1, 1), HugeSize, Png, TooLarge},
      {"sparse-my.png", PngHead(1, 1), HugeSize, MyPng, TooLarge},
      {"sparse-zeros.png", QByteArray(), HugeSize, Png, NotTheFormat},
      {"sparse.bmp", BmpHead(), HugeSize, Bmp, TooLarge},
      {"sparse.gif", GifHead(1, 1), HugeSize, Gif, TooLarge},
      {"sparse.jpg", JpegHead(), HugeSize, Jpeg, TooLarge},
      {"sparse-my.jpg", JpegHead(), HugeSize, MyJpeg, TooLarge},
      {"sparse.ico", IconHead(), HugeSize, Icon, TooLarge},
      {"sparse.gws", QByteArray("Glimmerwork Selection\r\n"), HugeSize, Gws, InvalidShape},
  };
}


class HostileReaders : public FileMessagesTest {};

TEST_F(HostileReaders, EachIsRefusedByItsReaderAndByTheDispatchLeavingThePictureAsItWas) {
  for (const THostileFile& H : CraftedCases()) {
    SCOPED_TRACE(H.Name);
    const QString Path = Dir.filePath(QString::fromLatin1(H.Name));
    WriteCrafted(Path, H.Bytes, H.Size);
    try {
      H.Reader(Path);
      ADD_FAILURE() << "read";
    } catch (const Exception& E) {
      EXPECT_TRUE(E.Message().contains(H.Why)) << E.Message().toStdString();
    }

    // The picture a document holds is what the file was to be read into.
    auto Picture = Noise(7, 5, 11);
    TBitmap Before;
    Before.Assign(Picture.get());
    Messages.clear();
    QString Name = Path;
    EXPECT_EQ(LoadImageFile(Name, Picture.get(), QString()), oeFailed);
    EXPECT_EQ(Messages, QStringList{QString(LibOeMsgErrorOpening).replace(QStringLiteral("%s"), Path)});
    EXPECT_TRUE(gwtest::SameBitmaps(Before, *Picture));
    QFile::remove(Path);
  }
}

TEST_F(HostileReaders, SelectionShapeOfAFewBytesCannotDeclareAHugeArea) {
  for (const QByteArray& Bytes : {WideGwsPolygon, WideGwsRectangle}) {
    QByteArray Data = Bytes;
    QBuffer B(&Data);
    B.open(QIODevice::ReadOnly);
    TShapeManager M;
    TMyShape Shape = TMyShape::ssEllipse;
    TRect Bounds;
    EXPECT_FALSE(M.LoadFromStream(B, Shape, Bounds));
    EXPECT_TRUE(M.RefData().Points.empty());
  }
  // A shape as large as a big photograph still loads.
  QByteArray Big("Glimmerwork Selection\r\nVectorial\r\n3\r\n0;0\r\n13999;0\r\n0;9999\r\n");
  QBuffer B(&Big);
  B.open(QIODevice::ReadOnly);
  TShapeManager M;
  TMyShape Shape = TMyShape::ssEllipse;
  TRect Bounds;
  ASSERT_TRUE(M.LoadFromStream(B, Shape, Bounds));
  EXPECT_EQ(Bounds, TRect(0, 0, 14000, 10000));
}

TEST_F(HostileReaders, ALineLongerThanAnyShapeFileHoldsEndsTheRead) {
  QByteArray Data = QByteArray("Glimmerwork Selection\r\n") + QByteArray(1 << 17, '7') + "\r\n-1\r\n";
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  QByteArray Line;
  ASSERT_TRUE(ReadShapeLine(B, Line));
  EXPECT_FALSE(ReadShapeLine(B, Line)) << "the read stops within the long line";
  EXPECT_LT(B.pos(), 23 + (1 << 17));
}

// A size limit must never refuse a valid file: pictures of noise (which no coder
// shrinks) written by the program's own writers fit the limit of their format.
TEST_F(HostileReaders, ValidFilesOfNoiseFitTheirFormatsLimit) {
  struct TCase {
    const char* Name;
    std::function<void(const QString&, const TBitmap&)> Write;
    std::function<qint64(QIODevice&)> Limit;
  } Cases[] = {
      {"n.png", [](const QString& F, const TBitmap& B) { TPngImage P; P.Assign(&B); P.SaveToFile(F); }, PngFileSizeLimit},
      {"n.bmp", [](const QString& F, const TBitmap& B) { SaveBmpToFile(F, B); }, BmpFileSizeLimit},
      {"n.jpg", [](const QString& F, const TBitmap& B) { TJPEGImage J; J.Assign(&B); J.CompressionQuality = 100; J.SaveToFile(F); }, JpegFileSizeLimit},
      {"n.gif", [](const QString& F, const TBitmap& B) { TGIFImage G; G.Assign(&B); G.SaveToFile(F); }, GifFileSizeLimit},
      {"n.ico", [](const QString& F, const TBitmap& B) { TIconImage I; I.Assign(&B); I.SaveToFile(F); }, IconFileSizeLimit},
  };
  const auto Picture = Noise(256, 256, 5);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Path = Dir.filePath(QString::fromLatin1(C.Name));
    C.Write(Path, *Picture);
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const qint64 Size = F.size();
    const qint64 Limit = C.Limit(F);
    EXPECT_GE(Limit, Size);
    // The few pixels of the header leave room for little more than metadata.
    EXPECT_LT(Limit, HugeSize);
    TBitmap Back;
    QString Name = Path;
    EXPECT_EQ(LoadImageFile(Name, &Back, QString()), oeDone) << Messages.join(u'|').toStdString();
    EXPECT_EQ(Back.Width(), 256);
  }
}

// The frame check weighs the code stream at its densest: a plain picture, which GIF codes
// in the fewest bytes, still reads.
TEST_F(HostileReaders, PlainGifFrameOfMillionsOfPixelsInAFewKilobytesStillReads) {
  const auto Plain = gwtest::SolidBitmap(4000, 3000, clNavy);
  TGIFImage Gif;
  Gif.Assign(Plain.get());
  const QByteArray Bytes = Gif.SaveToMemory();
  ASSERT_LT(Bytes.size(), 100000);
  TGIFImage Back;
  Back.LoadFromMemory(reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size()));
  ASSERT_EQ(Back.Images.size(), 1u);
  EXPECT_EQ(Back.Images[0].Width, 4000);
  EXPECT_EQ(Back.Images[0].Height, 3000);
}

// An animated PNG holds a picture per frame: its limit grows with the frames it declares.
TEST_F(HostileReaders, AnimatedPngHasRoomForEachOfItsFrames) {
  const auto LimitOf = [](QByteArray Bytes) {
    QBuffer B(&Bytes);
    B.open(QIODevice::ReadOnly);
    return PngFileSizeLimit(B);
  };
  QByteArray Control;
  Put32BE(Control, 8);
  Control += "acTL";
  Put32BE(Control, 50);  // frames
  Put32BE(Control, 0);   // plays
  Put32BE(Control, 0);   // checksum (not looked at)
  const QByteArray Still = PngHead(1000, 1000);
  const qint64 One = LimitOf(Still), Fifty = LimitOf(Still + Control);
  EXPECT_GE(One - PictureFileExtraRoom, 1000 * 3001);
  EXPECT_GE(Fifty - One, 49 * (One - PictureFileExtraRoom - 33));
}

TEST_F(HostileReaders, StartsThatAreNotTheFormatHaveNoLimit) {
  QByteArray Zeros(64, '\0');
  for (const auto& Limit : {std::function<qint64(QIODevice&)>(PngFileSizeLimit), std::function<qint64(QIODevice&)>(BmpFileSizeLimit),
                            std::function<qint64(QIODevice&)>(JpegFileSizeLimit), std::function<qint64(QIODevice&)>(GifFileSizeLimit),
                            std::function<qint64(QIODevice&)>(IconFileSizeLimit)}) {
    QBuffer B(&Zeros);
    B.open(QIODevice::ReadOnly);
    EXPECT_LT(Limit(B), 0);
  }
}

}  // namespace
