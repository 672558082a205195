/*
 * Checks how icon files are written and read, by passing TIconImage objects through memory buffers
 * and temporary files. Save and Load are the two halves of most round trips; a test fills an
 * image, sets IconFormat, which decides the depth written, and then looks at the bytes or at the
 * image read back. ImageMagick serves as an independent reader where agreement with other software
 * matters. Damaged files are made by altering one field of a valid icon, and must be refused with
 * a fixed message.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "files/BmpConvert.h"
#include "files/IconImage.h"
#include "files/IconUtils.h"
#include "platform/PngImage.h"
#include "platform/Exceptions.h"
#include "support/BitmapTest.h"
#include "support/ExternalReader.h"

using namespace gwtest;

namespace {

// Little-endian read without a bounds check, so the caller must know that four bytes exist at At.
// The top byte is widened to unsigned before the shift, because a value of 128 or more would
// overflow an int.
uint32_t Get32(const QByteArray& A, int At) {
  const auto* P = reinterpret_cast<const uint8_t*>(A.constData()) + At;
  return P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24);
}
uint16_t Get16(const QByteArray& A, int At) {
  const auto* P = reinterpret_cast<const uint8_t*>(A.constData()) + At;
  return static_cast<uint16_t>(P[0] | (P[1] << 8));
}

QByteArray Save(TIconImage& I) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  I.SaveToStream(B);
  return B.data();
}

void Load(const QByteArray& Data, TIconImage& I) {
  // QBuffer needs a pointer to a writable array that outlives it, so the const input is copied
  // first.
  QByteArray Copy = Data;
  QBuffer B(&Copy);
  B.open(QIODevice::ReadOnly);
  I.LoadFromStream(B);
}


TEST(IconFile, RealMultiImageFileLoadsItsFirstEntryLikeImageMagick) {
  const QString F = FindSystemFile("/usr/lib/python3*/idlelib/Icons/idle.ico");
  ASSERT_FALSE(F.isEmpty()) << "run scripts/deps.sh";
  TIconImage I;
  I.LoadFromFile(F);
  TExternalImage E;
  QString Error;
  ASSERT_TRUE(ReadWithImageMagick(F, E, Error)) << Error.toStdString();
  ASSERT_EQ(I.Width(), 16);
  // The installed file decides the branch: an alpha icon is compared with its alpha, while one
  // without alpha marks transparency with the key colour.
  if (I.IconFormat == TIconFormat::ifTrueColorsAlpha) {
    EXPECT_TRUE(SameAsExternal(E, I, true));
  } else {
    // Transparent pixels carry the key colour.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* P = E.At(x, y);
        if (P[3] == 0) EXPECT_EQ(GetBitmapPixel(I, x, y), KeyColor);
        else EXPECT_EQ(GetBitmapPixel(I, x, y), RGB(P[0], P[1], P[2]));
      }
  }
}

TEST(IconFile, DirectoryOfA32BitIcon) {
  TIconImage I;
  I.SetPixelFormat(TPixelFormat::pf32bit);
  I.SetSize(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) I.ScanLine(y)[4 * x + 3] = static_cast<uint8_t>(x * 5);
  I.IconFormat = TIconFormat::ifTrueColorsAlpha;
  const QByteArray D = Save(I);
  // The 6-byte header and the single 16-byte entry. The last four bytes give the data offset, 6 +
  // 16 = 22. Bytes 14 to 17 are placeholders: they hold the data size, which is checked on its own
  // below.
  const uint8_t Expected[22] = {0, 0, 1, 0, 1, 0, 48, 48, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  for (int i = 0; i < 22; ++i)
    if (i < 14 || i > 17) {
      EXPECT_EQ(static_cast<uint8_t>(D[i]), Expected[i]) << "byte " << i;
    }
  // The bitmap header takes 40 bytes and the pixels 48 * 48 * 4 = 9216. A mask row of 48 bits is 6
  // bytes padded to 8, so the mask takes 384 and the sum is 9640.
  const uint32_t ImageBytes = 40 + 48 * 48 * 4 + 48 * 8;
  EXPECT_EQ(Get32(D, 14), ImageBytes);
  EXPECT_EQ(D.size(), 22 + static_cast<qsizetype>(ImageBytes));
  EXPECT_EQ(Get32(D, 22), 40u);
  EXPECT_EQ(Get32(D, 26), 48u);
  EXPECT_EQ(Get32(D, 30), 96u);  // height doubled
  EXPECT_EQ(Get16(D, 36), 32);
  TIconImage Back;
  Load(D, Back);
  EXPECT_EQ(Back.IconFormat, TIconFormat::ifTrueColorsAlpha);
  ASSERT_EQ(Back.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(Back.ScanLine(3)[4 * 7 + 3], 35);
}

TEST(IconFile, WrittenIconsReadBackInImageMagick) {
  QTemporaryDir Dir;
  const struct {
    TIconFormat Format;
    int Bits;
  } Cases[] = {{TIconFormat::if16Colors, 4}, {TIconFormat::if256Colors, 8}, {TIconFormat::ifTrueColors, 24}};
  for (const auto& C : Cases) {
    auto Picture = BitmapFromPattern({"rrgg.", "rrgg.", "bbkk.", "bbkk."}, {{'r', clRed}, {'g', clLime}, {'b', clBlue}, {'k', RGB(1, 2, 3)}});
    TIconImage I;
    I.Assign(Picture.get());
    I.Transparent = true;
    // This colour fills the lower right block, so pixel (2, 3) must be clear in ImageMagick and
    // carry the key colour when read back here.
    I.SetTransparentColor(RGB(1, 2, 3));
    I.IconFormat = C.Format;
    const QString F = Dir.filePath(QString("i%1.ico").arg(C.Bits));
    I.SaveToFile(F);
    TExternalImage E;
    QString Error;
    ASSERT_TRUE(ReadWithImageMagick(F, E, Error)) << Error.toStdString();
    ASSERT_EQ(E.Width, 5);
    ASSERT_EQ(E.Height, 5);
    // A 5 x 4 picture centred vertically at row 0 (integer half of 1), transparent pixels and the
    // row below it are clear.
    const uint8_t* Red = E.At(0, 0);
    EXPECT_EQ(RGB(Red[0], Red[1], Red[2]), clRed) << C.Bits;
    EXPECT_EQ(Red[3], 255);
    EXPECT_EQ(E.At(2, 3)[3], 0) << "transparent colour " << C.Bits;
    EXPECT_EQ(E.At(0, 4)[3], 0) << "outside the picture " << C.Bits;
    TIconImage Back;
    Back.LoadFromFile(F);
    EXPECT_EQ(GetBitmapPixel(Back, 2, 0), clLime);
    EXPECT_EQ(GetBitmapPixel(Back, 2, 3), KeyColor);
  }
}

TEST(IconFile, ColourFormatDetection) {
  // Builds a 32 x 32 icon that cycles through the given number of colours, taken from the standard
  // sixteen or made up, and returns the detected format.
  auto Detect = [](int Colors, bool Standard) {
    TIconData Icon;
    Icon.Color.SetPixelFormat(TPixelFormat::pf32bit);
    Icon.Color.SetSize(32, 32);
    Icon.Mask.SetPixelFormat(TPixelFormat::pf1bit);
    Icon.Mask.SetSize(32, 32);
    static const TColor Std[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                   clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    for (int y = 0; y < 32; ++y) {
      // A zero mask makes every pixel opaque, so all the colours count. One row of 32 bits is 4
      // bytes.
      std::memset(Icon.Mask.ScanLine(y), 0, 4);
      for (int x = 0; x < 32; ++x) {
        const int i = (y * 32 + x) % Colors;
        // Splitting the index over two channels keeps colours distinct beyond 256: index 299 gives
        // RGB(43, 1, 7).
        const TColor C = Standard ? Std[i] : RGB(i & 255, i >> 8, 7);
        uint8_t* P = Icon.Color.ScanLine(y) + 4 * x;
        P[0] = static_cast<uint8_t>(GetBValue(C));
        P[1] = static_cast<uint8_t>(GetGValue(C));
        P[2] = static_cast<uint8_t>(GetRValue(C));
        P[3] = 0;
      }
    }
    return IconFormatOfHandle(Icon);
  };
  // The limits are not the obvious ones. Fifteen standard colours count as 16-colour, all sixteen
  // already count as 256, and three colours outside the standard set count as 256 however few they
  // are.
  EXPECT_EQ(Detect(15, true), TIconFormat::if16Colors);
  EXPECT_EQ(Detect(16, true), TIconFormat::if256Colors);
  EXPECT_EQ(Detect(3, false), TIconFormat::if256Colors);
  EXPECT_EQ(Detect(300, false), TIconFormat::ifTrueColors);
}

TEST(IconFile, ExportCentresAWidePicture) {
  auto Picture = SolidBitmap(20, 10, clRed);
  TIconImage I;
  I.Assign(Picture.get());
  I.IconFormat = TIconFormat::if256Colors;
  TIconImage Back;
  Load(Save(I), Back);
  ASSERT_EQ(Back.Width(), 20);
  // The 20 x 10 picture sits on a 20 x 20 icon with (20 - 10) / 2 = 5 empty rows above it, so it
  // covers rows 5 to 14.
  EXPECT_EQ(GetBitmapPixel(Back, 0, 4), KeyColor);
  EXPECT_EQ(GetBitmapPixel(Back, 0, 5), clRed);
  EXPECT_EQ(GetBitmapPixel(Back, 19, 14), clRed);
  EXPECT_EQ(GetBitmapPixel(Back, 0, 15), KeyColor);
  TIconImage NotSquare;
  NotSquare.SetPixelFormat(TPixelFormat::pf32bit);
  // This 32-bit image is not centred for the caller: a size that is not square must make the save
  // throw.
  NotSquare.SetSize(4, 3);
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  EXPECT_THROW(NotSquare.SaveToStream(B), EInvalidGraphic);
}

TEST(IconFile, EntryOfSize0ReadsAs256) {
  TIconImage I;
  I.SetPixelFormat(TPixelFormat::pf32bit);
  I.SetSize(256, 256);
  for (int y = 0; y < 256; ++y) I.ScanLine(y)[3] = 200;
  I.IconFormat = TIconFormat::ifTrueColorsAlpha;
  const QByteArray D = Save(I);
  // A side of 256 does not fit in one byte and is stored as 0, which the reader must turn back
  // into 256.
  EXPECT_EQ(D[6], 0);
  EXPECT_EQ(D[7], 0);
  TIconImage Back;
  Load(D, Back);
  EXPECT_EQ(Back.Width(), 256);
}

// Damaged icon files: each case changes a valid 16 x 16 8-bit icon in one place.
struct TIconDamage {
  // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
  const char* Name;
  int Offset;      // -1: cut the file to Value bytes
  uint32_t Value;
  int Bytes;
};

class DamagedIcon : public ::testing::TestWithParam<TIconDamage> {};

TEST_P(DamagedIcon, IsRefusedWithTheMessage) {
  TIconImage I;
  auto Picture = TestPicture(16, 16);
  I.Assign(Picture.get());
  I.IconFormat = TIconFormat::if256Colors;
  QByteArray D = Save(I);
  const TIconDamage& C = GetParam();
  // A negative offset shortens the file. Otherwise Value is written low byte first over Bytes
  // bytes: 500 in two bytes becomes 244, 1.
  if (C.Offset < 0) D.truncate(static_cast<qsizetype>(C.Value));
  else
    for (int i = 0; i < C.Bytes; ++i) D[C.Offset + i] = static_cast<char>((C.Value >> (8 * i)) & 255);
  TIconImage Target;
  try {
    Load(D, Target);
    // Reached only when the damaged file loads without an exception.
    FAIL() << "accepted";
  } catch (const EInvalidGraphic& E) {
    EXPECT_EQ(E.Message(), QString::fromUtf8("Données invalides !"));
  }
}

// Offsets below 6 lie in the file header, 6 to 21 in the directory entry, and 22 onwards in the
// bitmap header. The truncated mask keeps 22 + 40 bytes of headers, 1024 of palette and 256 of
// pixels, but only 10 of the 64 mask bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedIcon,
    ::testing::Values(TIconDamage{"type_cursor", 2, 2, 2}, TIconDamage{"no_entries", 4, 0, 2},
                      TIconDamage{"entries_past_end", 4, 500, 2}, TIconDamage{"data_size_past_end", 14, 100000, 4},
                      TIconDamage{"offset_past_end", 18, 100000, 4}, TIconDamage{"offset_inside_directory", 18, 10, 4},
                      TIconDamage{"zero_size", 14, 0, 4}, TIconDamage{"header_size_small", 22, 12, 4},
                      TIconDamage{"header_size_huge", 22, 0x7FFFFFFF, 4}, TIconDamage{"negative_width", 26, 0xFFFFFFF0u, 4},
                      TIconDamage{"huge_width", 26, 100000, 4}, TIconDamage{"zero_height", 30, 0, 4},
                      TIconDamage{"bit_count", 36, 7, 2}, TIconDamage{"compression", 38, 1, 4},
                      TIconDamage{"colour_count", 54, 300, 4}, TIconDamage{"truncated_mask", -1, 22 + 40 + 1024 + 256 + 10, 0},
                      TIconDamage{"truncated_header", -1, 4, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(IconFile, FirstEntryStoredAsPngIsRead) {
  TBitmap B(32, 32, TPixelFormat::pf32bit);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* P = B.ScanLine(y) + 4 * x;
      P[0] = static_cast<uint8_t>(x * 8);
      P[1] = static_cast<uint8_t>(y * 8);
      P[2] = 50;
      // The left half is opaque and the right half runs from 64 to 124, so losing or flattening
      // the alpha would show.
      P[3] = static_cast<uint8_t>(x < 16 ? 255 : x * 4);
    }
  TPngImage Png;
  Png.Assign(&B);
  Png.CreateAlpha();
  const QByteArray Body = Png.SaveToMemory();
  QByteArray File;
  // Appends the low N bytes of V, least significant first, as the icon format stores its numbers.
  const auto Put = [&](uint32_t V, int N) {
    for (int i = 0; i < N; ++i) File.append(static_cast<char>((V >> (8 * i)) & 255));
  };
  // The header and entry are written field by field up to the offset, 22, where the PNG data
  // starts. The order of the calls is the file layout.
  Put(0, 2);
  Put(1, 2);
  Put(1, 2);
  Put(32, 1);
  Put(32, 1);
  Put(0, 2);
  Put(1, 2);
  Put(32, 2);
  Put(static_cast<uint32_t>(Body.size()), 4);
  Put(22, 4);
  File += Body;
  TIconImage I;
  Load(File, I);
  EXPECT_EQ(I.IconFormat, TIconFormat::ifTrueColorsAlpha);
  ASSERT_EQ(I.PixelFormat(), TPixelFormat::pf32bit);
  // 128 bytes are a full row of 32 pixels at 4 bytes each, so alpha is compared too.
  for (int y = 0; y < 32; ++y) EXPECT_EQ(0, std::memcmp(B.ScanLine(y), I.ScanLine(y), 128)) << y;
}

}  // namespace
