// The PNG, JPEG, GIF and BMP codecs of the platform layer, checked against pictures that
// Debian packages ship and against ImageMagick as an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QFile>
#include <QTemporaryDir>
#include <tbb/global_control.h>

#include "platform/BmpCodec.h"
#include "platform/ColorReduction.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"
#include "support/ExternalReader.h"

using namespace gwtest;

namespace {

// The star leaves the Python minor version open, so what Sample hands to FindSystemFile is a
// pattern and not a literal path. The trailing slash matters, because the file name is appended
// directly.
const char* const PyData = "/usr/lib/python3*/test/imghdrdata/";
const char* const IdleIcons = "/usr/lib/python3*/idlelib/Icons/";

// Returns an empty string when the sample is not found. The check here is EXPECT because ASSERT
// needs a function returning void, so callers must stop themselves with ASSERT_FALSE(F.isEmpty())
// before they load anything.
QString Sample(const QString& Folder, const QString& Name) {
  const QString F = FindSystemFile(Folder + Name);
  EXPECT_FALSE(F.isEmpty()) << "sample " << Name.toStdString() << " missing: run scripts/deps.sh";
  return F;
}

// Runs ImageMagick on the file and returns its decoded pixels. A failure is recorded but does not
// stop the caller: E is returned as it stands, so a comparison that follows may report a second
// failure. Read the message from here first.
TExternalImage External(const QString& File) {
  TExternalImage E;
  QString Error;
  EXPECT_TRUE(ReadWithImageMagick(File, E, Error)) << Error.toStdString();
  return E;
}

// One sample file, named by a folder pattern and a file name. The folder must end in a slash.
struct TRealFile {
  const char* Folder;
  const char* Name;
};


// The fixture has no state of its own. It exists so that each sample becomes a separate test and
// one bad file does not hide the others.
class RealPngFiles : public ::testing::TestWithParam<TRealFile> {};

TEST_P(RealPngFiles, DecodeLikeImageMagick) {
  const QString F = Sample(GetParam().Folder, GetParam().Name);
  ASSERT_FALSE(F.isEmpty());
  TPngImage Png;
  Png.LoadFromFile(F);
  // The last argument comes from the decoded picture itself, where the BMP and JPEG tests pass a
  // fixed false.
  EXPECT_TRUE(SameAsExternal(External(F), Png.Bitmap(), Png.HasAlphaChannel()));
}

INSTANTIATE_TEST_SUITE_P(Samples, RealPngFiles,
                         ::testing::Values(TRealFile{PyData, "python.png"}, TRealFile{IdleIcons, "idle_16.png"},
                                           TRealFile{IdleIcons, "idle_32.png"}, TRealFile{IdleIcons, "idle_48.png"},
                                           TRealFile{IdleIcons, "idle_256.png"}));

class RealGifFiles : public ::testing::TestWithParam<TRealFile> {};

// Compares the first frame pixel by pixel instead of through SameAsExternal, because transparency
// in a GIF is a palette index and has to be matched with ImageMagick's alpha value.
TEST_P(RealGifFiles, FirstFrameDecodesLikeImageMagick) {
  const QString F = Sample(GetParam().Folder, GetParam().Name);
  ASSERT_FALSE(F.isEmpty());
  TGIFImage Gif;
  Gif.LoadFromFile(F);
  ASSERT_FALSE(Gif.Images.empty());
  const TGIFFrame& Frame = Gif.Images[0];
  TBitmap B;
  Gif.FrameToBitmap(0, B);
  const TExternalImage E = External(F);
  // The loop below uses the same x and y for both pictures. That holds only when the frame starts
  // at the origin and has the size of the picture ImageMagick returns, so these four checks must
  // stop the test before any pixel is read.
  ASSERT_EQ(Frame.Left, 0);
  ASSERT_EQ(Frame.Top, 0);
  ASSERT_EQ(E.Width, B.Width());
  ASSERT_EQ(E.Height, B.Height());
  int T = -1;
  const bool HasT = Frame.TransparentIndex(T);
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) {
      const uint8_t* P = E.At(x, y);
      // Reads the raw palette index, which relies on the frame bitmap storing one byte per pixel.
      const int Index = B.ScanLine(y)[x];
      // Both directions are checked: a pixel with the transparent index must have alpha 0, and a
      // pixel with alpha 0 must have that index. HasT guards the case where the frame has no
      // transparent index and T has no meaning.
      ASSERT_EQ(HasT && Index == T, P[3] == 0) << "transparency at " << x << "," << y;
      // The colour beneath a fully transparent pixel is not visible and two readers may fill it
      // differently, so only its transparency is compared.
      if (P[3] == 0) continue;
      const TColor C = GetBitmapPixel(B, x, y);
      ASSERT_EQ(C, RGB(P[0], P[1], P[2])) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, RealGifFiles,
                         ::testing::Values(TRealFile{PyData, "python.gif"}, TRealFile{IdleIcons, "idle_16.gif"},
                                           TRealFile{IdleIcons, "idle_48.gif"}, TRealFile{IdleIcons, "folder.gif"}));

// BMP files of every depth and coding, written by ImageMagick from a real picture.
struct TBmpVariant {
  // Serves both as the file name and as the suffix of the test name, so it must be unique and hold
  // only letters, digits or underscores.
  const char* Name;
  // Passed to ImageMagick after the alpha channel has been flattened, so these options work on an
  // opaque picture.
  std::vector<const char*> Options;
  // Stands directly before the output path. ImageMagick takes it as the format to write, and it
  // overrides the choice made from the .bmp extension.
  const char* Prefix;
  TPixelFormat Format;
};

class BmpVariants : public ::testing::TestWithParam<TBmpVariant> {};

// Writes the variant with ImageMagick, loads it with the codec and has ImageMagick read the same
// file again. The reference is the written BMP and not the PNG, so colours lost in the conversion
// to 1 or 4 bits do not count as decoding errors.
TEST_P(BmpVariants, DecodeLikeImageMagick) {
  const QString Src = Sample(PyData, "python.png");
  ASSERT_FALSE(Src.isEmpty());
  QTemporaryDir Dir;
  const QString Out = Dir.filePath(QString(GetParam().Name) + ".bmp");
  // ImageMagick applies its arguments in order. The picture is laid on white first, then the
  // variant's options set depth and coding, and the output name comes last.
  QStringList Args{Src, "-background", "white", "-alpha", "remove"};
  for (const char* O : GetParam().Options) Args << O;
  Args << QString(GetParam().Prefix) + Out;
  QString Error;
  ASSERT_TRUE(RunConvert(Args, Error)) << Error.toStdString();
  TBitmap B;
  LoadBmpFromFile(Out, B);
  // Also proves that ImageMagick wrote the intended depth. Without it a variant could fall back to
  // another depth and still pass the pixel comparison.
  EXPECT_EQ(B.PixelFormat(), GetParam().Format);
  EXPECT_TRUE(SameAsExternal(External(Out), B, false));
}

// The rle8 variant expects the same pf8bit as the plain palette one, since the run-length coding
// is undone while loading and leaves no trace in the pixel format.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpVariants,
    ::testing::Values(TBmpVariant{"mono", {"-type", "bilevel"}, "BMP3:", TPixelFormat::pf1bit},
                      TBmpVariant{"sixteen", {"-colors", "16", "-type", "palette"}, "BMP3:", TPixelFormat::pf4bit},
                      TBmpVariant{"palette", {"-type", "palette"}, "BMP3:", TPixelFormat::pf8bit},
                      TBmpVariant{"rle8", {"-type", "palette", "-compress", "RLE"}, "BMP3:", TPixelFormat::pf8bit},
                      TBmpVariant{"truecolor", {"-type", "truecolor"}, "BMP3:", TPixelFormat::pf24bit},
                      TBmpVariant{"os2", {"-type", "truecolor"}, "BMP2:", TPixelFormat::pf24bit},
                      TBmpVariant{"bitfields32", {"-type", "truecoloralpha"}, "BMP:", TPixelFormat::pf32bit}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BmpCodec, RealFileDecodesLikeImageMagick) {
  const QString F = Sample(PyData, "python.bmp");
  ASSERT_FALSE(F.isEmpty());
  TBitmap B;
  LoadBmpFromFile(F, B);
  EXPECT_TRUE(SameAsExternal(External(F), B, false));
}

// Each depth is checked twice: ImageMagick reads the written file, which catches an error shared
// by our writer and reader, and then our own reader must give back an identical bitmap with the
// same resolution.
TEST(BmpCodec, WrittenFilesReadBackInImageMagickWithResolution) {
  QTemporaryDir Dir;
  struct TCase {
    TPixelFormat Format;
    const char* Name;
  } Cases[] = {{TPixelFormat::pf1bit, "b1"}, {TPixelFormat::pf4bit, "b4"}, {TPixelFormat::pf8bit, "b8"}, {TPixelFormat::pf24bit, "b24"}};
  // A width of 37 makes each depth need row padding to a multiple of four bytes: 5 bytes become 8
  // at 1 bit, 19 become 20 at 4 bits, 37 become 40 at 8 bits and 111 become 112 at 24 bits.
  const auto Picture = TestPicture(37, 23);
  for (const TCase& C : Cases) {
    TBitmap B;
    B.Assign(Picture.get());
    if (C.Format != TPixelFormat::pf24bit) {
      TBitmap R;
      ReduceColors(B, R, TColorReduction::rmQuantize, TDitherMode::dmNearest, C.Format == TPixelFormat::pf1bit ? 1 : C.Format == TPixelFormat::pf4bit ? 4 : 8);
      // Exchange puts the reduced picture into B, and R takes the old one with it at the end of
      // the block.
      B.Exchange(R);
    }
    ASSERT_EQ(B.PixelFormat(), C.Format);
    // 11811 pixels per metre are 118.11 per centimetre, about 300 per inch, and 3937 are 39.37,
    // about 100 per inch. The two differ so that swapped axes show up. They are set after the
    // reduction, because B.Exchange(R) replaces the bitmap.
    B.XPelsPerMeter = 11811;
    B.YPelsPerMeter = 3937;
    const QString F = Dir.filePath(QString(C.Name) + ".bmp");
    SaveBmpToFile(F, B);
    EXPECT_TRUE(SameAsExternal(External(F), B, false)) << C.Name;
    // ImageMagick reports the resolution in pixels per centimetre.
    const QStringList Res = Identify(F, "%x %y", {"-units", "PixelsPerCentimeter"}).split(' ');
    ASSERT_EQ(Res.size(), 2) << C.Name;
    EXPECT_NEAR(Res[0].toDouble(), 118.11, 0.001) << C.Name;
    EXPECT_NEAR(Res[1].toDouble(), 39.37, 0.001) << C.Name;
    TBitmap Back;
    LoadBmpFromFile(F, Back);
    EXPECT_TRUE(SameBitmaps(B, Back)) << C.Name;
    EXPECT_EQ(Back.XPelsPerMeter, 11811);
    EXPECT_EQ(Back.YPelsPerMeter, 3937);
  }
}

TEST(BmpCodec, ThirtyTwoBitsKeepTheFourthByte) {
  TBitmap B(3, 2, TPixelFormat::pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t* P = B.ScanLine(y) + x * 4;
      P[0] = static_cast<uint8_t>(x * 40);
      P[1] = static_cast<uint8_t>(y * 90);
      P[2] = 7;
      // Gives each of the six pixels its own fourth byte, from 0 to 21, so a byte that is dropped,
      // set to a constant or moved to another pixel is noticed.
      P[3] = static_cast<uint8_t>(x * 10 + y);
    }
  const QByteArray Data = SaveBmpToMemory(B);
  TBitmap Back;
  LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()), Back);
  ASSERT_EQ(Back.PixelFormat(), TPixelFormat::pf32bit);
  // Three pixels of four bytes make 12 bytes, so the whole row is compared, the fourth bytes
  // included.
  for (int y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(B.ScanLine(y), Back.ScanLine(y), 12));
}

// Damaged BMP data: each case is a valid 24-bit file changed in one place.
struct TBmpDamage {
  const char* Name;
  int Offset;     // -1: cut the file to Length bytes
  uint32_t Value; // written as 32 bits at Offset, or the length
  // How many low bytes of Value are written, 2 or 4 for the header fields. It is 0 in the cases
  // that cut the file, where it is not used.
  int Bytes;
};

class DamagedBmp : public ::testing::TestWithParam<TBmpDamage> {};

// A refused file must raise EInvalidGraphic and also leave the destination as it was. The digest
// of a bitmap that already holds a picture shows whether the loader changed it before it found the
// error.
TEST_P(DamagedBmp, IsRefusedCleanly) {
  // At 24 bits a row of five pixels takes 15 bytes, padded to 16. Four rows after the 54 header
  // bytes give a file of 118 bytes.
  const auto B = TestPicture(5, 4);
  QByteArray Data = SaveBmpToMemory(*B);
  const TBmpDamage& D = GetParam();
  if (D.Offset < 0) {
    Data.truncate(static_cast<qsizetype>(D.Value));
  } else {
    // Writes the lowest byte first, as BMP stores its numbers. For 1000000, which is 0x000F4240,
    // the bytes at offset 14 become 40 42 0F 00.
    for (int i = 0; i < D.Bytes; ++i) Data[D.Offset + i] = static_cast<char>((D.Value >> (8 * i)) & 255);
  }
  TBitmap Target(2, 2);
  const uint64_t Before = BitmapDigest(Target);
  EXPECT_THROW(LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()),
                                 static_cast<size_t>(Data.size()), Target),
               EInvalidGraphic);
  EXPECT_EQ(BitmapDigest(Target), Before);
}

// The offsets address the standard headers: 0 the signature, 10 the start of the pixels, 14 the
// header size, 18 the width, 22 the height, 28 the bits per pixel and 30 the compression. The
// width 0xFFFFFFFB is -5 as a signed number. The truncated_rows case keeps 54 + 48 bytes, three of
// the four rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedBmp,
    ::testing::Values(TBmpDamage{"magic", 0, 'X', 1}, TBmpDamage{"short_header", -1, 20, 0},
                      TBmpDamage{"truncated_rows", -1, 54 + 16 * 3, 0}, TBmpDamage{"header_size", 14, 1000000, 4},
                      TBmpDamage{"tiny_header", 14, 8, 4}, TBmpDamage{"zero_width", 18, 0, 4},
                      TBmpDamage{"negative_width", 18, 0xFFFFFFFBu, 4}, TBmpDamage{"huge", 18, 0x7FFFFFFF, 4},
                      TBmpDamage{"bits", 28, 7, 2}, TBmpDamage{"compression", 30, 9, 4},
                      TBmpDamage{"rle_on_24_bits", 30, 1, 4}, TBmpDamage{"offset_past_end", 10, 100000, 4},
                      TBmpDamage{"zero_height", 22, 0, 4}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BmpCodec, DamagedRunLengthDataIsRefusedOrClipped) {
  // An 8-bit run-length file 4 x 2 whose runs overrun the rows and whose literal run
  // passes the end of the data.
  QByteArray F("BM", 2);
  // Appends a 32-bit number with its lowest byte first. The calls below must follow the order of
  // the header fields, since nothing else places them.
  const auto Put32 = [&](QByteArray& A, uint32_t V) {
    for (int i = 0; i < 4; ++i) A.append(static_cast<char>((V >> (8 * i)) & 255));
  };
  Put32(F, 0);
  Put32(F, 0);
  // The pixel data start at 62: the file header of 14 bytes, the info header of 40 and two palette
  // entries of 4 bytes each.
  Put32(F, 14 + 40 + 8);
  Put32(F, 40);
  Put32(F, 4);
  Put32(F, 2);
  // Two 16-bit fields: one plane and 8 bits per pixel.
  F.append(char(1)).append(char(0)).append(char(8)).append(char(0));
  Put32(F, 1);  // BI_RLE8
  // Image size, both resolutions, colours used and colours important are all left at zero,
  // although only two palette entries stand before the pixel data.
  for (int i = 0; i < 5; ++i) Put32(F, 0);
  // Palette entries are stored as blue, green, red and a reserved byte. Written lowest byte first,
  // this one is pure blue at index 0 and the next is pure green at index 1.
  Put32(F, 0x000000FF);
  Put32(F, 0x0000FF00);
  QByteArray Overrun = F;
  // A run of 200 pixels of index 1 in a row of 4, then a move of 50 right and 50 up, far outside
  // the picture, then the end mark. The loader has to clip all this and still succeed.
  Overrun.append(char(200)).append(char(1)).append(char(0)).append(char(2)).append(char(50)).append(char(50));
  Overrun.append(char(0)).append(char(1));
  TBitmap B;
  LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(Overrun.constData()), static_cast<size_t>(Overrun.size()), B);
  EXPECT_EQ(B.Width(), 4);
  EXPECT_EQ(GetBitmapPixel(B, 3, 1), RGB(0, 0xFF, 0));  // the bottom row, from the first run
  QByteArray Literal = F;
  // The literal run announces 40 index bytes but only one follows. Unlike a run that is too long,
  // this cannot be clipped, because the data themselves are not there.
  Literal.append(char(0)).append(char(40)).append(char(1));
  EXPECT_THROW(
      LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(Literal.constData()), static_cast<size_t>(Literal.size()), B),
      EInvalidGraphic);
}

TEST(PngImage, WrittenFileReadsBackInImageMagickWithResolutionAndComment) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("out.png");
  TPngImage Png;
  const auto Picture = TestPicture(20, 10);
  Png.Assign(Picture.get());
  Png.HasPhys = true;
  // PhysUnit 1 means pixels per metre in PNG, so 11811 has to come back as 118.11 per centimetre.
  Png.PhysX = Png.PhysY = 11811;
  Png.PhysUnit = 1;
  Png.Texts.push_back({"Comment", "Un essai", false});
  Png.InterlaceMethod = TInterlaceMethod::imAdam7;
  // Allows two row filters, so interlaced rows are written with filters that refer to the row
  // above.
  Png.Filters = FilterSet(TFilter::pfPaeth) | FilterSet(TFilter::pfUp);
  Png.CompressionLevel = 9;
  Png.SaveToFile(F);
  EXPECT_TRUE(SameAsExternal(External(F), *Picture, false));
  // The fields are separated by a bar and not by a space as in the BMP test, because the comment
  // "Un essai" contains a space and would be split in two.
  const QStringList Res = Identify(F, "%x|%y|%c", {"-units", "PixelsPerCentimeter"}).split('|');
  ASSERT_EQ(Res.size(), 3);
  EXPECT_NEAR(Res[0].toDouble(), 118.11, 0.001);
  EXPECT_NEAR(Res[1].toDouble(), 118.11, 0.001);
  EXPECT_EQ(Res[2].toStdString(), "Un essai");
  EXPECT_EQ(Identify(F, "%[interlace]").toStdString(), "PNG");
}

TEST(PngImage, AlphaAndTransparentColourSurviveARoundTrip) {
  TBitmap B(4, 3, TPixelFormat::pf32bit);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* P = B.ScanLine(y) + 4 * x;
      P[0] = static_cast<uint8_t>(10 * x);
      P[1] = static_cast<uint8_t>(50 * y);
      P[2] = 200;
      // Runs from 0 to 3 * 80 + 2 = 242 and so stays within a byte. The values between 0 and 255
      // are what make the mode ptmPartial.
      P[3] = static_cast<uint8_t>(x * 80 + y);
    }
  TPngImage Png;
  Png.Assign(&B);
  // The row comparison below is made against B, so the alpha values must survive Assign and
  // CreateAlpha as well as the saving and loading.
  Png.CreateAlpha();
  const QByteArray Data = Png.SaveToMemory();
  TPngImage Back;
  Back.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
  EXPECT_EQ(Back.TransparencyMode(), TPngTransparencyMode::ptmPartial);
  ASSERT_TRUE(Back.HasAlphaChannel());
  for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(B.ScanLine(y), Back.Bitmap().ScanLine(y), 16));

  TBitmap P8;
  TBitmap Source24;
  Source24.Assign(&B);
  // Drops the fourth byte, so the colour reduction works on plain colours.
  Source24.SetPixelFormat(TPixelFormat::pf24bit);
  ReduceColors(Source24, P8, TColorReduction::rmQuantize, TDitherMode::dmNearest, 8);
  P8.Transparent = true;
  // The colour is read from the reduced picture and not from the source, because reduction may
  // change colours and the transparent one has to match a palette entry exactly.
  P8.SetTransparentColor(GetBitmapPixel(P8, 1, 1));
  TPngImage Indexed;
  Indexed.Assign(&P8);
  const QByteArray Data8 = Indexed.SaveToMemory();
  TPngImage Back8;
  Back8.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data8.constData()), static_cast<size_t>(Data8.size()));
  EXPECT_EQ(Back8.Bitmap().PixelFormat(), TPixelFormat::pf8bit);
  // A single transparent colour is fully on or off, so it must come back as ptmBit and not as
  // partial transparency.
  EXPECT_EQ(Back8.TransparencyMode(), TPngTransparencyMode::ptmBit);
  EXPECT_EQ(Back8.TransparentColor(), GetBitmapPixel(P8, 1, 1));
}

TEST(PngImage, DamagedDataIsRefused) {
  const auto Picture = TestPicture(9, 9);
  TPngImage Png;
  Png.Assign(Picture.get());
  const QByteArray Good = Png.SaveToMemory();
  // The signature takes 8 bytes and the header chunk 25, so 30 bytes end inside that chunk. Taking
  // 30 bytes off the end removes the closing chunk of 12 and part of what stands before it. The
  // third case is a correct signature followed by four meaningless bytes.
  const QByteArray Cases[] = {Good.left(30), Good.left(Good.size() - 30), QByteArray("\x89PNG\r\n\x1a\nxxxx", 12),
                              [&] {
                                QByteArray C = Good;
                                C[40] = static_cast<char>(C[40] ^ 0x55);  // inside the compressed rows
                                return C;
                              }()};
  for (const QByteArray& C : Cases) {
    TPngImage Target;
    EXPECT_THROW(Target.LoadFromMemory(reinterpret_cast<const uint8_t*>(C.constData()), static_cast<size_t>(C.size())),
                 EInvalidGraphic);
    EXPECT_TRUE(Target.Empty());
  }
}

TEST(JpegImage, RealPhotoDecodesLikeImageMagick) {
  const QString F = FindSystemFile("/usr/share/backgrounds/mate/nature/TwoWings.jpg");
  ASSERT_FALSE(F.isEmpty()) << "run scripts/deps.sh";
  TJPEGImage J;
  J.LoadFromFile(F);
  EXPECT_TRUE(SameAsExternal(External(F), J.Bitmap(), false));
}

TEST(JpegImage, ScaledDecodingGivesTheScaledSize) {
  const QString F = FindSystemFile("/usr/share/backgrounds/mate/nature/TwoWings.jpg");
  ASSERT_FALSE(F.isEmpty());
  // Both sides of the photo divide evenly by 8 (2560 / 8 = 320, 1600 / 8 = 200), so the expected
  // sizes do not depend on how fractions are rounded.
  const struct {
    TJPEGScale Scale;
    int W, H;
  } Cases[] = {{TJPEGScale::jsFullSize, 2560, 1600}, {TJPEGScale::jsHalf, 1280, 800}, {TJPEGScale::jsQuarter, 640, 400}, {TJPEGScale::jsEighth, 320, 200}};
  for (const auto& C : Cases) {
    TJPEGImage J;
    // Must be set before loading, because the scale is applied while the file is decoded.
    J.Scale = C.Scale;
    J.LoadFromFile(F);
    EXPECT_EQ(J.Width(), C.W);
    EXPECT_EQ(J.Height(), C.H);
  }
}

TEST(JpegImage, WrittenFileReadsBackInImageMagickWithResolution) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("out.jpg");
  const auto Picture = TestPicture(64, 48);
  TJPEGImage J;
  J.Assign(Picture.get());
  // Unit 1 means dots per inch in JFIF. The horizontal and vertical values differ so that an
  // exchange of the two is seen.
  J.DensityUnit = 1;
  J.XDensity = 300;
  J.YDensity = 150;
  J.CompressionQuality = 95;
  J.ProgressiveEncoding = true;
  J.SaveToFile(F);
  EXPECT_EQ(Identify(F, "%x %y %[interlace]", {"-units", "PixelsPerInch"}).toStdString(), "300 150 JPEG");
  TJPEGImage Back;
  Back.LoadFromFile(F);
  EXPECT_EQ(Back.DensityUnit, 1);
  EXPECT_EQ(Back.XDensity, 300);
  EXPECT_EQ(Back.YDensity, 150);
  // Quality 95 stays close to the original.
  int Worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const TColor A = GetBitmapPixel(*Picture, x, y), B = GetBitmapPixel(Back.Bitmap(), x, y);
      // Keeps the largest difference of a single channel over all pixels. This is stricter than an
      // average, which would hide one badly wrong block.
      Worst = std::max({Worst, std::abs(GetRValue(A) - GetRValue(B)), std::abs(GetGValue(A) - GetGValue(B)),
                        std::abs(GetBValue(A) - GetBValue(B))});
    }
  EXPECT_LT(Worst, 40);
}

TEST(JpegImage, DamagedDataIsRefused) {
  const auto Picture = TestPicture(16, 16);
  TJPEGImage J;
  J.Assign(Picture.get());
  const QByteArray Good = J.SaveToMemory();
  // The cases are a lone start marker, a valid file cut after 20 bytes, text without a start
  // marker, and a frame header whose length of 2 covers only the length field itself and leaves no
  // room for the picture size.
  const QByteArray Cases[] = {QByteArray("\xFF\xD8", 2), Good.left(20), QByteArray("JFIF"),
                              QByteArray("\xFF\xD8\xFF\xC0\x00\x02", 6)};
  for (const QByteArray& C : Cases) {
    TJPEGImage Target;
    EXPECT_THROW(Target.LoadFromMemory(reinterpret_cast<const uint8_t*>(C.constData()), static_cast<size_t>(C.size())),
                 EInvalidGraphic);
    EXPECT_TRUE(Target.Empty());
  }
}

TEST(GifImage, WrittenFileReadsBackInImageMagick) {
  QTemporaryDir Dir;
  const QString F = Dir.filePath("out.gif");
  // The pattern uses three characters, so the colours fit a GIF palette without reduction and the
  // round trip can be compared exactly.
  const auto Picture = BitmapFromPattern({"..##", ".#r#", "rr.."}, {{'r', clRed}});
  TGIFImage Gif;
  Gif.Assign(Picture.get());
  Gif.SaveToFile(F);
  EXPECT_TRUE(SameAsExternal(External(F), *Picture, false));
  TGIFImage Back;
  Back.LoadFromFile(F);
  ASSERT_EQ(Back.Images.size(), 1u);
  TBitmap B;
  Back.FrameToBitmap(0, B);
  EXPECT_TRUE(SameBitmaps(*Picture, B));
}

TEST(GifImage, TransparentBitmapGetsAnIndexOfItsOwn) {
  auto Picture = BitmapFromPattern({"k.#", "#k."}, {{'k', RGB(1, 2, 3)}});
  Picture->Transparent = true;
  Picture->SetTransparentColor(RGB(1, 2, 3));
  TGIFImage Gif;
  Gif.Assign(Picture.get());
  ASSERT_EQ(Gif.Images.size(), 1u);
  int T = -1;
  ASSERT_TRUE(Gif.Images[0].TransparentIndex(T));
  // Pixels lie row by row, three to a row. The letter k stands at index 0 and at 3 + 1 = 4, and
  // those two must carry the transparent index while their neighbours must not.
  const auto& Px = Gif.Images[0].Pixels;
  EXPECT_EQ(Px[0], T);
  EXPECT_EQ(Px[4], T);
  EXPECT_NE(Px[1], T);
  EXPECT_NE(Px[2], T);
}

TEST(GifImage, DamagedDataIsRefused) {
  const auto Picture = TestPicture(8, 8);
  TGIFImage Gif;
  Gif.Assign(Picture.get());
  const QByteArray Good = Gif.SaveToMemory();
  // The GIF header is 13 bytes: a signature of 6 and a screen descriptor of 7. The first case ends
  // inside it, the third has the signature alone, and the last is a complete header under a wrong
  // signature.
  const QByteArray Cases[] = {Good.left(10), Good.left(Good.size() / 2), QByteArray("GIF89a"),
                              QByteArray("PNG89a\x01\x00\x01\x00\x00\x00\x00", 13)};
  for (const QByteArray& C : Cases) {
    TGIFImage Target;
    EXPECT_THROW(Target.LoadFromMemory(reinterpret_cast<const uint8_t*>(C.constData()), static_cast<size_t>(C.size())),
                 EInvalidGraphic);
    EXPECT_TRUE(Target.Empty());
  }
}

TEST(ColorReduction, FixedPalettesHaveTheirSizesAndColours) {
  EXPECT_EQ(Windows20Palette().size(), 20u);
  EXPECT_EQ(Windows256Palette().size(), 256u);
  EXPECT_EQ(WindowsGrayPalette().size(), 4u);
  // 216 is 6 x 6 x 6, with steps of 51 from 0 to 255. Entry 1 being (0, 0, 51) fixes blue as the
  // channel that changes fastest.
  EXPECT_EQ(NetscapePalette().size(), 216u);
  EXPECT_EQ(QuadToColor(Windows20Palette()[8]), RGB(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(QuadToColor(Windows256Palette()[255]), clWhite);
  EXPECT_EQ(QuadToColor(NetscapePalette()[215]), clWhite);
  EXPECT_EQ(QuadToColor(NetscapePalette()[1]), RGB(0, 0, 51));
}

TEST(ColorReduction, FewColoursAreKeptExactly) {
  // Two pairs of colours lie one step apart. A reduction that merges near colours would join them,
  // though four colours fit easily into 8 bits. Dithering must not alter them either, since an
  // exact match leaves no error to spread.
  const auto B = BitmapFromPattern({"abcd", "dcba"}, {{'a', RGB(0, 0, 0)}, {'b', RGB(1, 1, 1)},
                                                      {'c', RGB(255, 0, 7)}, {'d', RGB(254, 0, 7)}});
  for (TDitherMode D : {TDitherMode::dmNearest, TDitherMode::dmFloydSteinberg}) {
    TBitmap R;
    ReduceColors(*B, R, TColorReduction::rmQuantize, D, 8);
    ASSERT_EQ(R.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(R.Palette().size(), 4u);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(GetBitmapPixel(R, x, y), GetBitmapPixel(*B, x, y));
  }
}

TEST(ColorReduction, QuantisedPictureStaysCloseAndDitheringKeepsTheMean) {
  const auto B = TestPicture(120, 80, 3);
  // The mean of the red channel only, which is enough to show whether dithering shifts the
  // brightness.
  const auto Mean = [](const TBitmap& X) {
    double S = 0;
    for (int y = 0; y < X.Height(); ++y)
      for (int x = 0; x < X.Width(); ++x) S += GetRValue(GetBitmapPixel(X, x, y));
    return S / (X.Width() * X.Height());
  };
  for (int Bits : {4, 8}) {
    TBitmap Near, Dith;
    ReduceColors(*B, Near, TColorReduction::rmQuantize, TDitherMode::dmNearest, Bits);
    ReduceColors(*B, Dith, TColorReduction::rmQuantize, TDitherMode::dmFloydSteinberg, Bits);
    EXPECT_LE(Near.Palette().size(), size_t{1} << Bits);
    double Err = 0;
    for (int y = 0; y < B->Height(); ++y)
      for (int x = 0; x < B->Width(); ++x) {
        const TColor A = GetBitmapPixel(*B, x, y), C = GetBitmapPixel(Near, x, y);
        // Sums the differences of the three channels; the division below by pixels times 3 turns
        // the sum into the mean error of one channel.
        Err += std::abs(GetRValue(A) - GetRValue(C)) + std::abs(GetGValue(A) - GetGValue(C)) +
               std::abs(GetBValue(A) - GetBValue(C));
      }
    Err /= B->Width() * B->Height() * 3.0;
    EXPECT_LT(Err, Bits == 8 ? 6.0 : 20.0) << Bits;
    // Floyd-Steinberg passes the error of each pixel on to its neighbours, so single pixels may be
    // far off while the mean stays close to the source.
    EXPECT_NEAR(Mean(Dith), Mean(*B), 1.5) << Bits;
  }
}

TEST(ColorReduction, NearestEntryIsExactForEveryColourOfACube) {
  const TPaletteEntries Pal = Windows256Palette();
  // Red and green step by 4 from 0 to 252 across the picture and blue is scattered over its range,
  // which gives 4096 queries spread through the colour cube.
  const auto B = MakeBitmap(64, 64, [](int x, int y) { return RGB(x * 4, y * 4, (x * 7 + y * 13) & 255); });
  TBitmap R;
  MapToPalette(*B, Pal, TDitherMode::dmNearest, R);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const TColor C = GetBitmapPixel(*B, x, y);
      // Compares indices and not colours, so when two entries are equally near, both functions
      // must choose the same one.
      ASSERT_EQ(R.ScanLine(y)[x], NearestPaletteIndex(Pal, GetRValue(C), GetGValue(C), GetBValue(C)));
    }
}

// The optimised palette's histogram and the nearest-entry mapping run in bands on the
// cores: the palette and the indices are those of one thread, for many colours, for few
// (the exact colours in the order they first appear, with an excluded colour) and over
// several pictures at once.
TEST(ColorReduction, OneThreadAndManyGiveTheSamePaletteAndIndices) {
  const auto Many = MakeBitmap(301, 517, [](int x, int y) {
    return RGB((x * 37 + y * 11) & 255, (x * y + 3 * y) & 255, (x * 5 + y * y * 3) & 255);
  });
  // Ten steps of red (x / 10 runs from 0 to 9) and six of green (y / 40 runs from 0 to 5) make
  // exactly 60 colours.
  const auto Few = MakeBitmap(97, 203, [](int x, int y) { return RGB((x / 10) * 20, (y / 40) * 50, 7); });
  struct TResult {
    TPaletteEntries Pal, FewPal, BothPal, FewExcluded;
    TBitmap Mapped;
  };
  auto RunAll = [&](TResult& R) {
    R.Pal = CreateOptimizedPalette(*Many, 256);
    R.FewPal = CreateOptimizedPalette(*Few, 256);
    // The null pointer in the list must be skipped without affecting the pictures around it.
    R.BothPal = CreateOptimizedPalette(std::vector<const TBitmap*>{Few.get(), nullptr, Many.get()}, 64);
    // Leaves out the second colour to appear, so 59 remain and the third colour, with red 40,
    // moves up to entry 1.
    R.FewExcluded = CreateOptimizedPalette(*Few, 256, RGB(20, 0, 7));
    MapToPalette(*Many, R.Pal, TDitherMode::dmNearest, R.Mapped);
  };
  TResult One, All;
  {
    // The limit to one thread lasts as long as this object lives. The block must close before the
    // second run, or both runs would use a single thread and the comparison would prove nothing.
    tbb::global_control Single(tbb::global_control::max_allowed_parallelism, 1);
    RunAll(One);
  }
  RunAll(All);
  // Compares size, order and the three colour channels. The fourth byte of an entry is ignored.
  auto Same = [](const TPaletteEntries& A, const TPaletteEntries& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](const TRGBQuad& P, const TRGBQuad& Q) {
             return P.rgbRed == Q.rgbRed && P.rgbGreen == Q.rgbGreen && P.rgbBlue == Q.rgbBlue;
           });
  };
  EXPECT_EQ(One.Pal.size(), 256u);
  EXPECT_TRUE(Same(One.Pal, All.Pal));
  EXPECT_TRUE(Same(One.BothPal, All.BothPal));
  // Few colours: exactly those, first seen first (row 0 holds the first ten columns' colours).
  ASSERT_EQ(One.FewPal.size(), 60u);
  EXPECT_TRUE(Same(One.FewPal, All.FewPal));
  EXPECT_EQ(One.FewPal[1].rgbRed, 20);
  EXPECT_EQ(One.FewPal[1].rgbGreen, 0);
  ASSERT_EQ(One.FewExcluded.size(), 59u);
  EXPECT_EQ(One.FewExcluded[1].rgbRed, 40);
  for (int y = 0; y < Many->Height(); ++y)
    ASSERT_EQ(0, std::memcmp(One.Mapped.ScanLine(y), All.Mapped.ScanLine(y), size_t(Many->Width())))
        << "row " << y;
}

TEST(BmpCodec, SixteenBitPixelsExpandThroughTheirMasks) {
  // 3 x 1 files: 5-5-5 without masks, 5-6-5 with bit fields after the header.
  const auto Make = [](bool Fields, std::vector<uint16_t> Pixels) {
    QByteArray F("BM", 2);
    const auto Put = [&](uint32_t V, int N) {
      for (int i = 0; i < N; ++i) F.append(static_cast<char>((V >> (8 * i)) & 255));
    };
    // The pixels start at 54, or at 66 when the three 4-byte masks stand between header and
    // pixels.
    const int Off = 14 + 40 + (Fields ? 12 : 0);
    Put(0, 4);
    Put(0, 4);
    Put(static_cast<uint32_t>(Off), 4);
    Put(40, 4);
    Put(3, 4);
    Put(1, 4);
    Put(1, 2);
    Put(16, 2);
    // Compression 3 announces bit fields; with 0, 16-bit pixels use the fixed 5-5-5 layout.
    Put(Fields ? 3 : 0, 4);
    for (int i = 0; i < 5; ++i) Put(0, 4);
    if (Fields) {
      Put(0xF800, 4);
      Put(0x07E0, 4);
      Put(0x001F, 4);
    }
    for (uint16_t P : Pixels) Put(P, 2);
    // Three pixels take 6 bytes and a row must fill a multiple of four, so two more bytes follow.
    Put(0, 2);  // row padding
    return F;
  };
  const struct {
    bool Fields;
    std::vector<uint16_t> Pixels;
    // Narrow channels must stretch to the full range. Blue 0x0010 is 16 of 31 and becomes 132. In
    // 5-6-5 the value 0x0400 is green 32 of 63 and becomes 130, whereas read as 5-5-5 it would be
    // a faint red.
    TColor Expected[3];
  } Cases[] = {{false, {0x7C00, 0x03E0, 0x0010}, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 132)}},
               {true, {0xF800, 0x07E0, 0x0400}, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 130, 0)}}};
  for (const auto& C : Cases) {
    const QByteArray F = Make(C.Fields, C.Pixels);
    TBitmap B;
    LoadBmpFromMemory(reinterpret_cast<const uint8_t*>(F.constData()), static_cast<size_t>(F.size()), B);
    ASSERT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetBitmapPixel(B, x, 0), C.Expected[x]) << C.Fields << " " << x;
  }
}

}  // namespace
