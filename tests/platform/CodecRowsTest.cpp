// The PNG and JPEG readers decode straight into the bitmap's rows: every file gives the
// bytes a plain libpng or libjpeg read gives with the same transformations, and the rows'
// padding stays white, as in a bitmap sized the ordinary way. Files of many widths (every
// padding), grey, alpha, 16 bits, interlaced and progressive.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <QFile>
#include <QTemporaryDir>
#include <csetjmp>
#include <vector>

#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "support/BitmapTest.h"
#include "support/ExternalReader.h"

using namespace gwtest;

namespace {

// Pixel rows as a plain library read delivers them, without padding: each inner vector holds Width
// * Bytes bytes. PlainPngRead and PlainJpegRead fill it, and SameRows holds the bitmap of the
// reader under test against it.
struct TRows {
  int Width = 0, Height = 0, Bytes = 0;  // Bytes: per pixel
  std::vector<std::vector<uint8_t>> Rows;
};

// A file that can't be opened gives an empty array. The PNG read then fails at its first request
// for bytes, so the caller's ASSERT_TRUE reports it.
QByteArray ReadFile(const QString& Name) {
  QFile F(Name);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// libpng on its own: 16 bits scaled to 8, palettes and grey expanded, grey to colour,
// blue-green-red order; a palette with several alpha levels gains its alpha channel.
bool PlainPngRead(const QByteArray& Data, TRows& Out) {
  // The read callback gets one pointer only, so the data and the position reached travel together.
  struct TIo {
    const QByteArray* Data;
    qsizetype Pos;
  } Io{&Data, 0};
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  // With no error handlers given, libpng reports an error by jumping back here, so a damaged file
  // ends in false and not in an abort.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_read_struct(&Png, &Info, nullptr);
    return false;
  }
  png_set_read_fn(Png, &Io, [](png_structp P, png_bytep D, size_t N) {
    auto* I = static_cast<TIo*>(png_get_io_ptr(P));
    // Asking past the end is an error: with 100 bytes in all and 96 read, a request for 8 gives
    // 104 > 100. png_error doesn't return, so the copy below is not reached.
    if (I->Pos + qsizetype(N) > I->Data->size()) png_error(P, "short");
    std::memcpy(D, I->Data->constData() + I->Pos, N);
    I->Pos += qsizetype(N);
  });
  png_read_png(Png, Info,
               PNG_TRANSFORM_SCALE_16 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_GRAY_TO_RGB | PNG_TRANSFORM_BGR, nullptr);
  Out.Width = int(png_get_image_width(Png, Info));
  Out.Height = int(png_get_image_height(Png, Info));
  // Channels are counted after the transformations: 3 for colour, 4 with alpha, and grey files
  // count as colour by now.
  Out.Bytes = png_get_channels(Png, Info);
  png_bytepp Rows = png_get_rows(Png, Info);
  // The rows belong to Info and go with it below, so they are copied first. They are appended, so
  // Out has to come in empty.
  for (int Y = 0; Y < Out.Height; ++Y) Out.Rows.emplace_back(Rows[Y], Rows[Y] + size_t(Out.Width) * Out.Bytes);
  png_destroy_read_struct(&Png, &Info, nullptr);
  return true;
}

bool PlainJpegRead(const QByteArray& Data, TRows& Out) {
  jpeg_decompress_struct D;
  // Mgr has to stay the first member: libjpeg hands back a pointer to it, which error_exit casts
  // to the whole TErr to reach Jump.
  struct TErr {
    jpeg_error_mgr Mgr;
    jmp_buf Jump;
  } E;
  D.err = jpeg_std_error(&E.Mgr);
  // The standard handler would end the process; this one jumps back to the setjmp below instead.
  E.Mgr.error_exit = [](j_common_ptr C) { longjmp(reinterpret_cast<TErr*>(C->err)->Jump, 1); };
  jpeg_create_decompress(&D);
  if (setjmp(E.Jump)) {
    jpeg_destroy_decompress(&D);
    return false;
  }
  jpeg_mem_src(&D, reinterpret_cast<const unsigned char*>(Data.constData()), static_cast<unsigned long>(Data.size()));
  jpeg_read_header(&D, TRUE);
  // Set after the header, since reading it puts in the default colour space, and before the start,
  // which fixes the output format. Grey files come out as three equal bytes a pixel too.
  D.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&D);
  Out.Width = int(D.output_width);
  Out.Height = int(D.output_height);
  Out.Bytes = 3;
  Out.Rows.assign(size_t(Out.Height), std::vector<uint8_t>(size_t(Out.Width) * 3));
  // Reading a scanline moves output_scanline on, which both ends the loop and picks the next row
  // to fill.
  while (D.output_scanline < D.output_height) {
    JSAMPROW Row = Out.Rows[D.output_scanline].data();
    jpeg_read_scanlines(&D, &Row, 1);
  }
  jpeg_finish_decompress(&D);
  jpeg_destroy_decompress(&D);
  return true;
}

// Same pixels as the plain read, white row padding.
::testing::AssertionResult SameRows(const TRows& Plain, const TBitmap& B) {
  // The sizes have to agree first, as the comparison below reads Used bytes from both sides.
  if (B.Width() != Plain.Width || B.Height() != Plain.Height || B.BitsPerPixel() != Plain.Bytes * 8)
    return ::testing::AssertionFailure() << "size " << B.Width() << 'x' << B.Height() << 'x' << B.BitsPerPixel()
                                         << " against " << Plain.Width << 'x' << Plain.Height << 'x'
                                         << Plain.Bytes * 8;
  // Everything from here to the stride is padding. A 24-bit row 5 pixels wide uses 15 bytes, so a
  // stride of 16 leaves one byte to check; where the stride equals Used there is none.
  const size_t Used = size_t(Plain.Width) * Plain.Bytes;
  for (int Y = 0; Y < B.Height(); ++Y) {
    const uint8_t* Row = B.ScanLine(Y);
    if (std::memcmp(Row, Plain.Rows[size_t(Y)].data(), Used) != 0)
      return ::testing::AssertionFailure() << "pixels differ in row " << Y;
    for (size_t I = Used; I < size_t(B.RowStride()); ++I)
      if (Row[I] != 0xFF) return ::testing::AssertionFailure() << "padding byte " << I << " of row " << Y;
  }
  return ::testing::AssertionSuccess();
}

struct TPngCase {
  const char* Name;
  QStringList Convert;  // ImageMagick arguments after the source picture
};

TEST(CodecRows, PngFilesDecodeAsPlainLibpngWithWhitePadding) {
  QTemporaryDir Dir;
  const QString Source = Dir.filePath("source.png");
  // A picture with gradients and a soft alpha channel.
  {
    // The second gradient, built inside the parentheses, becomes the alpha channel of the first,
    // so alpha changes from row to row.
    QString Error;
    ASSERT_TRUE(RunConvert({"-size", "37x23", "gradient:red-blue", "(", "-size", "37x23", "gradient:white-black",
                            ")", "-alpha", "off", "-compose", "copy_opacity", "-composite", Source},
                           Error))
        << Error.toStdString();
  }
  // The colour type is pinned in each case, since ImageMagick may otherwise choose a smaller form,
  // such as a palette, by the picture's content.
  const TPngCase Cases[] = {
      {"colour", {"-alpha", "off", "-define", "png:color-type=2"}},
      {"colour with alpha", {"-define", "png:color-type=6"}},
      {"grey with alpha", {"-colorspace", "gray", "-define", "png:color-type=4"}},
      {"16-bit colour", {"-alpha", "off", "-depth", "16", "-define", "png:color-type=2"}},
      {"16-bit colour with alpha", {"-depth", "16", "-define", "png:color-type=6"}},
      {"interlaced colour", {"-alpha", "off", "-interlace", "PNG", "-define", "png:color-type=2"}},
      {"interlaced with alpha", {"-interlace", "PNG", "-define", "png:color-type=6"}},
  };
  // In 24 bits these widths use 3, 6, 9, 15 and 111 bytes a row, which leave remainders of 3, 2,
  // 1, 3 and 3 when divided by four. The "!" below makes ImageMagick take the size as given and
  // not keep the proportions.
  for (const int Width : {1, 2, 3, 5, 37}) {
    for (const TPngCase& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + " width " + std::to_string(Width));
      const QString Target = Dir.filePath("case.png");
      QStringList Args{Source, "-resize", QString("%1x23!").arg(Width)};
      Args += C.Convert;
      Args << Target;
      QString Error;
      ASSERT_TRUE(RunConvert(Args, Error)) << Error.toStdString();
      const QByteArray Data = ReadFile(Target);
      // Fresh for each file, because the plain reader appends its rows.
      TRows Plain;
      ASSERT_TRUE(PlainPngRead(Data, Plain));
      TPngImage P;
      P.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()));
      EXPECT_TRUE(SameRows(Plain, P.Bitmap()));
    }
  }
  // Real files of the system.
  for (const char* Pattern : {"/usr/lib/python3*/test/imghdrdata/python.png", "/usr/lib/python3*/idlelib/Icons/idle_48.png",
                              "/usr/lib/python3*/idlelib/Icons/idle_256.png"}) {
    const QString F = FindSystemFile(Pattern);
    // Which of these files exist depends on the machine; a missing one is skipped, not failed.
    if (F.isEmpty()) continue;
    SCOPED_TRACE(F.toStdString());
    const QByteArray Data = ReadFile(F);
    TRows Plain;
    ASSERT_TRUE(PlainPngRead(Data, Plain));
    TPngImage P;
    P.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()));
    // The plain read expands palettes and grey to at least 24 bits, so a bitmap kept at fewer bits
    // could not pass the size check of SameRows.
    if (P.Bitmap().BitsPerPixel() >= 24) {
      EXPECT_TRUE(SameRows(Plain, P.Bitmap()));
    }
  }
}

TEST(CodecRows, JpegFilesDecodeAsPlainLibjpegWithWhitePadding) {
  QTemporaryDir Dir;
  const QString Source = Dir.filePath("source.png");
  QString Error;
  ASSERT_TRUE(RunConvert({"-size", "61x45", "plasma:fractal", "-seed", "3", Source}, Error)) << Error.toStdString();
  // The grey cases expect 24 bits as well, because PlainJpegRead always asks for three bytes a
  // pixel.
  struct Case {
    const char* Name;
    QStringList Convert;
  } Cases[] = {
      {"baseline 4:2:0", {"-quality", "85", "-sampling-factor", "2x2"}},
      {"baseline 4:4:4", {"-quality", "95", "-sampling-factor", "1x1"}},
      {"progressive", {"-quality", "80", "-interlace", "JPEG"}},
      {"grey", {"-colorspace", "gray", "-quality", "90"}},
      {"grey progressive", {"-colorspace", "gray", "-interlace", "JPEG"}},
  };
  // With 2x2 sampling a coded block covers 16 x 16 pixels, so width 17 puts a single column into a
  // second block, and the 45 rows end 13 rows into a third.
  for (const int Width : {1, 2, 3, 5, 17, 61}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + " width " + std::to_string(Width));
      const QString Target = Dir.filePath("case.jpg");
      QStringList Args{Source, "-resize", QString("%1x45!").arg(Width)};
      Args += C.Convert;
      Args << Target;
      ASSERT_TRUE(RunConvert(Args, Error)) << Error.toStdString();
      const QByteArray Data = ReadFile(Target);
      TRows Plain;
      ASSERT_TRUE(PlainJpegRead(Data, Plain));
      TJPEGImage J;
      J.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()));
      EXPECT_TRUE(SameRows(Plain, J.Bitmap()));
    }
  }
  const QString Photo = FindSystemFile("/usr/share/backgrounds/mate/nature/TwoWings.jpg");
  if (!Photo.isEmpty()) {
    const QByteArray Data = ReadFile(Photo);
    TRows Plain;
    ASSERT_TRUE(PlainJpegRead(Data, Plain));
    TJPEGImage J;
    J.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()));
    EXPECT_TRUE(SameRows(Plain, J.Bitmap()));
  }
}

// What the PNG encoder writes comes back pixel for pixel through the plain libpng reader:
// the rows go in straight from the bitmap, padding left out.
TEST(CodecRows, PngEncoderTakesTheRowsAsTheyStand) {
  for (const int Width : {1, 3, 6, 29}) {
    SCOPED_TRACE(Width);
    auto B = TestPicture(Width, 13, 7);
    TPngImage P;
    P.Assign(B.get());
    const QByteArray Png = P.SaveToMemory();
    TRows Plain;
    ASSERT_TRUE(PlainPngRead(Png, Plain));
    // Stops the test before the comparison below, which takes Width * 3 bytes from each plain row.
    ASSERT_EQ(Plain.Bytes, 3);
    // The plain read gives blue-green-red order, so its rows can be compared with the bitmap's
    // byte for byte.
    for (int Y = 0; Y < 13; ++Y)
      EXPECT_EQ(std::memcmp(Plain.Rows[size_t(Y)].data(), B->ScanLine(Y), size_t(Width) * 3), 0) << Y;
  }
}

}  // namespace
