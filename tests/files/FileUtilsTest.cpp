/*
 * Checks the helpers that read and write resolution, comments, transparency and thumbnail sizes in
 * BMP, JPEG, PNG and GIF files. A typical test saves a small picture in a temporary folder,
 * changes or reloads it through the helper, and compares raw bytes or pixels. Where the program's
 * own reader could share a mistake with its writer, ImageMagick is asked as well, through
 * Identify, RunConvert or ReadWithImageMagick. Refusals are tested too, with missing, damaged or
 * foreign files that must stay as they were.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "files/BmpOE2.h"
#include "files/GraphicUtils.h"
#include "files/JpegUtils.h"
#include "files/PngUtils.h"
#include "platform/BmpCodec.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"
#include "support/ExternalReader.h"

using namespace gwtest;

namespace {

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A file
// that does not open therefore gives an empty array after the failure is noted.
QByteArray Bytes(const QString& F) {
  QFile File(F);
  EXPECT_TRUE(File.open(QIODevice::ReadOnly));
  return File.readAll();
}

// Opening with WriteOnly empties an existing file first. The ASSERT leaves just this helper, so
// the calling test goes on after a failure. The data reaches the disk when File goes out of scope,
// before the caller reads it.
void WriteBytes(const QString& F, const QByteArray& D) {
  QFile File(F);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(D);
}

// An 8 x 8 JPEG whose JFIF segment holds Units and Density; its path.
QString SaveJfif(const QTemporaryDir& Dir, const char* Name, int Units, int Density) {
  const QString F = Dir.filePath(QLatin1String(Name));
  TJPEGImage J;
  J.Assign(TestPicture(8, 8).get());
  J.DensityUnit = Units;
  J.XDensity = J.YDensity = Density;
  J.SaveToFile(F);
  return F;
}

// The same file with an Exif segment in place of the JFIF one; its path.
QString ExifCopy(const QTemporaryDir& Dir, const QString& Jfif) {
  QByteArray Exif = Bytes(Jfif);
  // A JPEG starts with FF D8 and then the first segment's marker FF E0, so byte 3 is the marker's
  // second byte. E1 turns the JFIF segment into the kind that holds Exif, while its length and
  // content stay the same.
  Exif[3] = static_cast<char>(0xE1);
  const QString G = Dir.filePath("exif.jpg");
  WriteBytes(G, Exif);
  return G;
}

}  // namespace

TEST(BmpResolution, ThreeHundredDpiStoresFullFields) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("a.bmp");
  SaveBmpToFile(F, *TestPicture(4, 4));
  const struct {
    double Dpi;
    // Dots per metre, cut down and not rounded: 72 / 2.54 * 100 is 2834.6 and is stored as 2834.
    // The last two values do not fit in 16 bits, so they show that all four bytes of the field are
    // written.
    uint32_t Stored;
  } Cases[] = {{300, 11811}, {72, 2834}, {2400, 94488}, {10000, 393700}};
  for (const auto& C : Cases) {
    ASSERT_TRUE(WriteBmpDpi(F, C.Dpi));
    const QByteArray D = Bytes(F);
    // The horizontal and vertical resolution of the header, 4 bytes each: the 14 bytes of the file
    // header plus 24 into the info header give 38.
    for (int At : {38, 42}) {
      const auto* P = reinterpret_cast<const uint8_t*>(D.constData()) + At;
      // The bytes are little-endian. The top one is made unsigned before the shift, so that it
      // cannot run into the sign bit of an int.
      EXPECT_EQ(P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24), C.Stored) << C.Dpi;
    }
    // Reading converts the stored whole number back, so 300 dpi returns as 11811 / 100 * 2.54 =
    // 299.9994.
    EXPECT_NEAR(ReadBmpDpi(F), C.Stored / 100.0 * 2.54, 1e-9);
    const QStringList Res = Identify(F, "%x", {"-units", "PixelsPerCentimeter"}).split(' ');
    EXPECT_NEAR(Res[0].toDouble(), C.Stored / 100.0, 0.01) << C.Dpi;
  }
  EXPECT_EQ(ReadBmpDpi(Dir.filePath("missing.bmp")), 0);
  EXPECT_FALSE(WriteBmpDpi(Dir.filePath("missing.bmp"), 300));
  const QString Png = Dir.filePath("a.png");
  // 60 bytes reach past both resolution fields, so the file is not refused for being too short to
  // hold them.
  WriteBytes(Png, QByteArray(60, 'x'));
  EXPECT_EQ(ReadBmpDpi(Png), 0);
  EXPECT_FALSE(WriteBmpDpi(Png, 300));
  EXPECT_EQ(Bytes(Png), QByteArray(60, 'x'));
}

TEST(JpegResolution, ReadTheJfifFields) {
  QTemporaryDir Dir;
  // Unit 2 means dots per centimetre: 118 * 2.54 = 299.72. Unit 1, in the next file, is dots per
  // inch and is returned as it stands.
  EXPECT_NEAR(ReadJpegDpi(SaveJfif(Dir, "a.jpg", 2, 118)), 299.72, 1e-9);
  const QString F = SaveJfif(Dir, "a.jpg", 1, 300);
  EXPECT_EQ(ReadJpegDpi(F), 300);
  // A file with an Exif segment first: 0 dpi.
  EXPECT_EQ(ReadJpegDpi(ExifCopy(Dir, F)), 0);
  EXPECT_EQ(ReadJpegDpi(Dir.filePath("missing.jpg")), 0);
}

TEST(JpegResolution, WrittenIntoAnExistingJfifFileOnly) {
  QTemporaryDir Dir;
  // The file starts in dots per centimetre, so the first write has to change the unit byte as well
  // as the densities.
  const QString F = SaveJfif(Dir, "a.jpg", 2, 118);
  const QByteArray Before = Bytes(F);
  const struct {
    double Dpi;
    int Stored;
  } Cases[] = {{300, 300}, {299.6, 300}, {72.4, 72}, {1e9, 65535}};
  // The cases run one after the other on the same file. They show rounding to the nearest whole
  // number (299.6 to 300, 72.4 to 72) and the limit of a 16-bit field (1e9 to 65535).
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Dpi);
    ASSERT_TRUE(WriteJpegDpi(F, C.Dpi));
    const QByteArray After = Bytes(F);
    ASSERT_EQ(After.size(), Before.size());
    // Units, then the horizontal and the vertical density, big-endian; nothing else moves.
    const QByteArray Fields = QByteArray::fromRawData("\x01", 1) + char(C.Stored >> 8) + char(C.Stored & 255) +
                              char(C.Stored >> 8) + char(C.Stored & 255);
    // The unit byte is at 13: two bytes of start marker, two of segment marker, two of length,
    // five of "JFIF" with its zero, two of version. For 300, which is 0x012C, the five bytes are
    // 01 01 2C 01 2C.
    EXPECT_EQ(After.mid(13, 5), Fields);
    EXPECT_EQ(After.left(13), Before.left(13));
    EXPECT_EQ(After.mid(18), Before.mid(18));
    EXPECT_EQ(ReadJpegDpi(F), C.Stored);
  }
  // Another kind of file, an Exif JPEG, a missing file or no resolution: left alone.
  const QString G = ExifCopy(Dir, F);
  const QByteArray Exif = Bytes(G);
  EXPECT_FALSE(WriteJpegDpi(G, 300));
  EXPECT_EQ(Bytes(G), Exif);
  const QString Png = Dir.filePath("x.png");
  WriteBytes(Png, QByteArray(60, 'x'));
  EXPECT_FALSE(WriteJpegDpi(Png, 300));
  EXPECT_EQ(Bytes(Png), QByteArray(60, 'x'));
  EXPECT_FALSE(WriteJpegDpi(Dir.filePath("missing.jpg"), 300));
  // The failed write must not leave a new empty file behind.
  EXPECT_FALSE(QFile::exists(Dir.filePath("missing.jpg")));
  const QByteArray Now = Bytes(F);
  // 0 stands for no resolution, the same value ReadJpegDpi gives when it finds none.
  EXPECT_FALSE(WriteJpegDpi(F, 0));
  EXPECT_EQ(Bytes(F), Now);
}

TEST(JpegThumbnails, ScaleFromTheFrameHeader) {
  const struct {
    int W, H;
    TJPEGScale Scale;
  } Cases[] = {{4000, 3000, TJPEGScale::jsEighth}, {300, 200, TJPEGScale::jsHalf}, {299, 100, TJPEGScale::jsFullSize}, {600, 10, TJPEGScale::jsQuarter},
               {1199, 1, TJPEGScale::jsQuarter},   {1200, 1, TJPEGScale::jsEighth}, {0, 0, TJPEGScale::jsFullSize}};
  // The width is the longer side in the rows with a size, and the scale is the strongest one that
  // leaves it at least 150 pixels: 300 / 2, 600 / 4 and 1200 / 8 all give 150, while 299 stays
  // whole. A size of 0, as JpegSofSize gives when it finds no header, means full size.
  for (const auto& C : Cases) EXPECT_EQ(JpegThumbScale(C.W, C.H), C.Scale) << C.W;
}

TEST(JpegThumbnails, LargePhotoDecodesAtOneEighthAndKeepsItsSize) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("big.jpg");
  TJPEGImage Big;
  Big.Assign(TestPicture(1600, 1200).get());
  Big.SaveToFile(F);
  int W = 0, H = 0;
  JpegSofSize(F, W, H);
  EXPECT_EQ(W, 1600);
  EXPECT_EQ(H, 1200);
  TMyJpegImage J;
  // ThumbMode has to be set before the load, since it decides the scale of the decoding.
  J.ThumbMode = true;
  J.LoadFromFile(F);
  // Width and Height go on reporting the size of the photo, while the decoded bitmap is one eighth
  // of it: 1600 / 8 = 200 and 1200 / 8 = 150.
  EXPECT_EQ(J.Width(), 1600);
  EXPECT_EQ(J.Height(), 1200);
  EXPECT_EQ(J.Bitmap().Width(), 200);
  EXPECT_EQ(J.Bitmap().Height(), 150);
  // A progressive file has no baseline frame header: full size.
  const QString P = Dir.filePath("prog.jpg");
  Big.ProgressiveEncoding = true;
  Big.SaveToFile(P);
  // W still holds 1600 from the first file, so this also shows that a failed search sets the size
  // back to 0.
  JpegSofSize(P, W, H);
  EXPECT_EQ(W, 0);
  TMyJpegImage Q;
  Q.ThumbMode = true;
  Q.LoadFromFile(P);
  EXPECT_EQ(Q.Bitmap().Width(), 1600);
  EXPECT_EQ(Q.Width(), 1600);
}

TEST(JpegThumbnails, DamagedHeadersGiveNoSize) {
  const std::vector<std::vector<uint8_t>> Cases = {
      {0xFF, 0xD8},
      {0xFF, 0xD9, 0xFF, 0xC0},
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40},               // segment past the end
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0},   // length below 2
      {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01},   // frame header cut short
      {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xC0, 0, 0x11, 8, 0, 9, 0, 9}};  // scan first
  for (const auto& C : Cases) {
    // Starting from -1 shows that the function writes 0 itself and does not just leave the
    // variables alone.
    int W = -1, H = -1;
    JpegSofSize(C.data(), C.size(), W, H);
    EXPECT_EQ(W, 0);
    EXPECT_EQ(H, 0);
  }
  // The first segment's length of 4 counts its own two bytes, so two bytes of content follow and
  // the search lands on FF C0. The frame header stores the height before the width: 0x012C is 300
  // and 0x00C8 is 200.
  const std::vector<uint8_t> Good = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 1, 2, 0xFF, 0xC0, 0, 0x11, 8, 0x01, 0x2C, 0x00, 0xC8};
  int W = 0, H = 0;
  JpegSofSize(Good.data(), Good.size(), W, H);
  EXPECT_EQ(W, 200);
  EXPECT_EQ(H, 300);
}

TEST(JpegGraphic, SaveWithDpiSetsTheJfifFields) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("d.jpg");
  TMyJpegImage J;
  J.Assign(TestPicture(10, 10).get());
  // The JFIF density is a whole number, so 299.6 is written as 300 and comes back as exactly 300.
  J.Dpi = 299.6;
  J.SaveToFileEx(F);
  EXPECT_EQ(ReadJpegDpi(F), 300);
  EXPECT_EQ(Identify(F, "%x", {"-units", "PixelsPerInch"}).toStdString(), "300");
  TMyJpegImage Back;
  Back.LoadFromFile(F);
  EXPECT_EQ(Back.Dpi, 300);
  EXPECT_EQ(Back.Width(), 10);
}

TEST(PngGraphic, ResolutionCommentAndAlpha) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("p.png");
  TMyPngImage P;
  P.SetPixelFormat(TPixelFormat::pf32bit);
  P.SetSize(3, 2);
  // Three pixels of four bytes make 12 bytes a row. x * 20 + y reaches 221 at most, so no value
  // wraps, and the alpha bytes (60, 140 and 220 in the first row) are all partial.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) P.ScanLine(y)[x] = static_cast<uint8_t>(x * 20 + y);
  P.Dpi = 300;
  P.Comment = QString::fromUtf8("Été");
  P.SaveToFile(F);
  const QStringList Res = Identify(F, "%x|%c", {"-units", "PixelsPerCentimeter"}).split('|');
  ASSERT_EQ(Res.size(), 2);
  // PNG stores whole dots per metre: 300 dpi becomes 11811, which is 118.11 per centimetre here
  // and 299.9994 dpi when read back below.
  EXPECT_NEAR(Res[0].toDouble(), 118.11, 0.001);
  EXPECT_EQ(Res[1], QString::fromUtf8("Été"));
  TMyPngImage Back;
  Back.LoadFromFile(F);
  EXPECT_NEAR(Back.Dpi, 299.9994, 1e-4);
  EXPECT_EQ(Back.Comment, QString::fromUtf8("Été"));
  ASSERT_EQ(Back.PixelFormat(), TPixelFormat::pf32bit);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(P.ScanLine(y), Back.ScanLine(y), 12));
}

TEST(PngGraphic, OnlyAFirstCommentChunkCounts) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("t.png");
  TPngImage Png;
  Png.Assign(TestPicture(2, 2).get());
  // The comment comes second, after a title, and is then not taken as the picture's comment.
  Png.Texts = {{"Title", "Titre", false}, {"Comment", "Plus loin", false}};
  Png.SaveToFile(F);
  TMyPngImage P;
  P.LoadFromFile(F);
  EXPECT_TRUE(P.Comment.isEmpty());
  EXPECT_EQ(P.Dpi, 0);
}

TEST(PngGraphic, PaletteWithTransparentIndexKeepsItsDepthAndRgbaBecomes32Bit) {
  // A GIF with one transparent colour, turned by ImageMagick into an indexed PNG.
  const QString F = FindSystemFile("/usr/lib/python3*/idlelib/Icons/idle_16.gif");
  ASSERT_FALSE(F.isEmpty());
  QTemporaryDir Dir;
  const QString Png = Dir.filePath("pal.png");
  QString Error;
  ASSERT_TRUE(RunConvert({F, "PNG8:" + Png}, Error)) << Error.toStdString();
  // Colour type 3 is a palette PNG. Without this check a conversion to true colour would make the
  // depth test below meaningless.
  ASSERT_EQ(Identify(Png, "%[png:IHDR.color-type-orig]").toStdString(), "3");
  TMyPngImage P;
  P.LoadFromFile(Png);
  EXPECT_EQ(P.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_TRUE(P.Transparent);
  TExternalImage E;
  ASSERT_TRUE(ReadWithImageMagick(Png, E, Error)) << Error.toStdString();
  // The transparent colour must match in both directions: pixels that ImageMagick sees with alpha
  // 0 have it, and the others do not.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(GetBitmapPixel(P, x, y) == P.TransparentColor(), E.At(x, y)[3] == 0) << x << "," << y;
  const QString Rgba = Dir.filePath("rgba.png");
  ASSERT_TRUE(RunConvert({F, "PNG32:" + Rgba}, Error)) << Error.toStdString();
  TMyPngImage Q;
  Q.LoadFromFile(Rgba);
  EXPECT_EQ(Q.PixelFormat(), TPixelFormat::pf32bit);
  // E was read from the palette file and Q from the 32-bit one. Both come from the same icon, so
  // colours and alpha must agree.
  EXPECT_TRUE(SameAsExternal(E, Q, true));
}

TEST(PngGraphic, PlainLoadKeepsPartialAlphaAndTheTryRefusesQuietly) {
  QTemporaryDir Dir;
  // Partial alpha: 32 bits, colour and alpha bytes as stored.
  const QString Rgba = Dir.filePath("rgba.png");
  const auto Colour = TestPicture(3, 2);
  TPngImage Png;
  // The mask is the reverse of alpha: 100 becomes 255 - 100 = 155, and 20 in the second row
  // becomes 235.
  BitmapToPngAlpha(Colour.get(), GreyBitmap({{0, 100, 255}, {20, 0, 0}}).get(), &Png, false);
  Png.SaveToFile(Rgba);
  // No alpha: the decoded depth.
  const QString Opaque = Dir.filePath("opaque.png");
  TPngImage Plain;
  Plain.Assign(Colour.get());
  Plain.SaveToFile(Opaque);
  const QString Damaged = Dir.filePath("damaged.png");
  QByteArray Cut = Bytes(Opaque);
  // Half of the file still holds the PNG signature, so it is recognised as a PNG and fails later,
  // unlike the text file below.
  Cut.truncate(Cut.size() / 2);
  WriteBytes(Damaged, Cut);
  const QString NotPng = Dir.filePath("text.png");
  WriteBytes(NotPng, QByteArray(80, 'x'));

  TBitmap A;
  LoadPngToBitmap(Rgba, &A);
  ASSERT_EQ(A.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(A.ScanLine(0)[3], 255);
  EXPECT_EQ(A.ScanLine(0)[7], 155);
  EXPECT_EQ(A.ScanLine(0)[11], 0);
  EXPECT_EQ(A.ScanLine(1)[3], 235);
  // The loaded row has four bytes a pixel and the source three, hence the two steps. The three
  // colour bytes must match even in the transparent pixel.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(0, std::memcmp(A.ScanLine(1) + 4 * x, Colour->ScanLine(1) + 3 * x, 3)) << x;
  EXPECT_THROW(LoadPngToBitmap(NotPng, &A), std::exception);

  // The try: the same picture, and false for every file that does not read, without
  // touching the facts of the last file opened.
  OptionsOE.XBitsPerPixel = 4;
  // Values that a load would replace, so that any write by the try shows at the end of the test.
  OptionsOE.XComment = QStringLiteral("kept");
  TBitmap B;
  EXPECT_TRUE(TryLoadPngFile(Rgba, &B));
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(0, std::memcmp(A.ScanLine(1), B.ScanLine(1), 12));
  TBitmap C;
  EXPECT_TRUE(TryLoadPngFile(Opaque, &C));
  EXPECT_NE(C.PixelFormat(), TPixelFormat::pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetBitmapPixel(C, x, y), GetBitmapPixel(*Colour, x, y)) << x << "," << y;
  for (const QString& Bad : {Damaged, NotPng, Dir.filePath("missing.png")}) {
    TBitmap D;
    EXPECT_FALSE(TryLoadPngFile(Bad, &D)) << Bad.toStdString();
  }
  // With no bitmap to fill the try answers false, even for a file that reads well.
  EXPECT_FALSE(TryLoadPngFile(Opaque, nullptr));
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 4);
  EXPECT_EQ(OptionsOE.XComment, QStringLiteral("kept"));
  // OptionsOE is shared by the whole process and this test has no fixture to reset it.
  ResetLastFileInfo();
}

TEST(PngGraphic, MaskBecomesAlpha) {
  const auto Colour = TestPicture(3, 1);
  const auto Mask = GreyBitmap({{0, 100, 255}});
  TPngImage Png;
  // The last argument asks for white under fully transparent pixels. Pixel 2 has mask 255 and so
  // alpha 0, and its colour is replaced; pixel 1, with alpha 155, keeps its own.
  BitmapToPngAlpha(Colour.get(), Mask.get(), &Png, true);
  ASSERT_TRUE(Png.HasAlphaChannel());
  const uint8_t* P = Png.Bitmap().ScanLine(0);
  EXPECT_EQ(P[3], 255);
  EXPECT_EQ(P[7], 155);
  EXPECT_EQ(P[11], 0);
  EXPECT_EQ(P[8], 255);  // white under the fully transparent pixel
  EXPECT_EQ(P[4], Colour->ScanLine(0)[3]);
  TPngImage Untouched;
  // The mask is 2 x 1 for a picture of 3 x 1. Nothing is converted and the target stays empty.
  BitmapToPngAlpha(Colour.get(), TestPicture(2, 1).get(), &Untouched, false);
  EXPECT_TRUE(Untouched.Empty());
}

TEST(GifComment, AttachedToTheFirstFrameAndReadBack) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("c.gif");
  TGIFImage Gif;
  Gif.Assign(TestPicture(4, 4).get());
  Gif.Add(TestPicture(4, 4, 2).get());
  EXPECT_EQ(GetGifComment(Gif), QString());
  // An empty comment on a picture that has none is accepted, and the real one can still be set
  // after it.
  SetGifComment(Gif, QString());
  SetGifComment(Gif, QStringLiteral("Bonjour"));
  // The comment is attached to a frame and must not count as an image of its own.
  EXPECT_EQ(Gif.Images.size(), 2u);
  EXPECT_EQ(GetGifComment(Gif), QStringLiteral("Bonjour"));
  Gif.SaveToFile(F);
  EXPECT_EQ(Identify(F, "%c").toStdString(), "Bonjour");
  TGIFImage Back;
  Back.LoadFromFile(F);
  EXPECT_EQ(Back.Images.size(), 2u);
  EXPECT_EQ(GetGifComment(Back), QStringLiteral("Bonjour"));
  TGIFImage Empty;
  // Without a frame there is nothing to attach the comment to: the call does nothing and adds no
  // frame.
  SetGifComment(Empty, QStringLiteral("x"));
  EXPECT_TRUE(Empty.Images.empty());
}
