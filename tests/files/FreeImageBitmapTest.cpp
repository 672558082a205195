/*
 * Checks loading and saving through the bound FreeImage library: format detection, deep and
 * palette images, alpha, resolution, metadata and the way files are replaced on disk. The fixture
 * binds the library, rebuilds the format table and collects error messages, so a test can also
 * count what the user would be told. Most tests write a file, through SaveBitmapFile, the library
 * itself, ImageMagick or by hand, then load it with LoadImageFile and compare pixels with known
 * values. The facts of the last file travel in the shared OptionsOE, which a load fills and a save
 * reads, so their checks follow right after the load. The last test needs no library and checks
 * where the decoding helper is looked for.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

#include "AlphaPicture.h"
#include "controls/MainServices.h"
#include "document/MyGraphic.h"
#include "files/BmpOE2.h"
#include "files/FileFormats.h"
#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "files/FreeUtils.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "support/BitmapTest.h"
#include "support/DecodeHelper.h"
#include "support/ExternalReader.h"
#include "support/FileFaults.h"

using namespace gwtest;

namespace {

// Runs with FreeImage bound (skipped when the library is not installed), messages
// captured, no hook.
class FreeImageFiles : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QStringList Messages;

  // The table is rebuilt after the library is bound, so that its entries include what the library
  // offers. When the library is missing, the skip returns at once and the steps after it do not
  // run; TearDown still does, so it has to cope with a setup that stopped half way.
  void SetUp() override {
    UnloadFreeImageLibrary();
    ResetOptionsOE();
    ResetMainSettings();
    // The handler holds a pointer to this fixture, so TearDown has to put the default back before
    // the object goes away.
    FileErrorMessage = [this](const QString& M) { Messages << M; };
    if (!LoadFreeImageLibrary(FreeImageSystemName)) GTEST_SKIP() << "FreeImage (libfreeimage3) is not installed";
    InstallDecodeHelper();
    ResetFileTypes();
  }
  void TearDown() override {
    ResetFileErrorMessage();
    InstallImageHelper(QString());
    UnloadFreeImageLibrary();
    ResetFileTypes();
    ResetOptionsOE();
    ResetMainSettings();
  }
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
  // Gives an empty array when the file cannot be opened, so callers that index into the result
  // check its size first.
  static QByteArray ReadBytes(const QString& F) {
    QFile File(F);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  // A 16-bit or float image written through the library itself; Value(x, y, c) gives
  // channel c (red, green, blue, alpha) of a pixel.
  template <typename T, typename F>
  void WriteDeepImage(const QString& Name, int Type, int Channels, int Fif, int W, int H, F Value) {
    const TFreeImageApi& Api = FI();
    // The depth is that of a whole pixel: three channels of uint16_t make 2 * 8 * 3 = 48 bits.
    // Type must agree with T and Channels, because the rows are then filled through a T pointer.
    FIBITMAP* Dib = Api.AllocateT(Type, W, H, static_cast<int>(sizeof(T)) * 8 * Channels, 0, 0, 0);
    ASSERT_NE(Dib, nullptr);
    for (int y = 0; y < H; ++y) {
      // FreeImage keeps its rows bottom-up. Row y of the picture is therefore scan line H - 1 - y,
      // which lets Value count y from the top.
      T* Row = reinterpret_cast<T*>(Api.GetScanLine(Dib, H - 1 - y));
      for (int x = 0; x < W; ++x)
        for (int c = 0; c < Channels; ++c) Row[x * Channels + c] = Value(x, y, c);
    }
    ASSERT_TRUE(Api.Save(Fif, Dib, FreeImageFileName(Name).constData(), 0));
    // The image belongs to the caller of AllocateT, and saving does not release it.
    Api.Unload(Dib);
  }
};

// Alpha falls by 20 with each step right or down: 255 in the top left corner and 75 in the far
// corner of the 6 x 5 pictures used here. The formula stays within a byte while x + y is 12 at
// most, so a larger picture needs a gentler slope.
std::unique_ptr<TBitmap> AlphaPicture(int W, int H) {
  return filestest::AlphaRampPicture(W, H, [](int x, int y) { return 255 - (x + y) * 20; });
}

// A little-endian TIFF of one uncompressed strip, written byte by byte: Photometric 1 (grey),
// 2 (RGB) or 3 (palette, with ColorMap: the red, then green, then blue entries).
QByteArray TinyTiff(int W, int H, int Photometric, int Bits, int Samples, const QByteArray& Pixels,
                    const std::vector<uint16_t>& ColorMap = {}) {
  // "II" announces little-endian numbers, and the star is the 42 that marks a TIFF. The length is
  // given because the literal holds a zero byte.
  QByteArray B("II*\0", 4);
  auto U16 = [&B](uint32_t V) { B.append(char(V & 0xFF)).append(char((V >> 8) & 0xFF)); };
  // The low half goes first, to match the byte order announced in the header.
  auto U32 = [&](uint32_t V) { U16(V & 0xFFFF); U16(V >> 16); };
  struct TTag { uint16_t Id, Type; uint32_t Count, Value; };
  const uint32_t Entries = ColorMap.empty() ? 9 : 10;
  // A directory is a 2-byte count, 12 bytes an entry and a 4-byte link to the next one: 114 bytes
  // for nine entries and 126 for ten.
  const uint32_t IfdSize = 2 + 12 * Entries + 4;
  // The data follows the directory in the order bit depths, colour map, pixels. For a palette file
  // of 8 bits the places are 8 + 126 = 134, then 136, and the pixels at 136 + 1536 = 1672. The
  // appends at the end of the function have to keep this order, or the offsets point to the wrong
  // bytes.
  const uint32_t BitsAt = 8 + IfdSize, MapAt = BitsAt + 2 * Samples;
  const uint32_t PixelsAt = MapAt + 2 * uint32_t(ColorMap.size());
  // TIFF wants its entries in rising order of tag, which is why the colour map, 320, is added
  // last. A single bit depth fits in its entry; the three of an RGB file do not, so that entry
  // holds their offset.
  std::vector<TTag> Tags = {{256, 3, 1, uint32_t(W)}, {257, 3, 1, uint32_t(H)},
                            {258, 3, uint32_t(Samples), Samples == 1 ? uint32_t(Bits) : BitsAt},
                            {259, 3, 1, 1}, {262, 3, 1, uint32_t(Photometric)}, {273, 4, 1, PixelsAt},
                            {277, 3, 1, uint32_t(Samples)}, {278, 3, 1, uint32_t(H)},
                            {279, 4, 1, uint32_t(Pixels.size())}};
  if (!ColorMap.empty()) Tags.push_back({320, 3, uint32_t(ColorMap.size()), MapAt});
  // The first directory starts at byte 8, right after this offset.
  U32(8);
  U16(Entries);
  for (const TTag& T : Tags) {
    U16(T.Id);
    U16(T.Type);
    U32(T.Count);
    // A single 16-bit value sits in the first two bytes of the 4-byte field and the rest is filled
    // with zero. Other entries hold a 32-bit value or an offset.
    if (T.Type == 3 && T.Count == 1) {
      U16(T.Value);
      U16(0);
    } else {
      U32(T.Value);
    }
  }
  // No further directory follows.
  U32(0);
  // Written for a single sample too, although its entry holds the value already, because MapAt
  // counts these bytes.
  for (int i = 0; i < Samples; ++i) U16(Bits);
  for (uint16_t V : ColorMap) U16(V);
  B += Pixels;
  return B;
}

}  // namespace

// Formats that only FreeImage writes, saved and read back through the dispatch, and
// checked by an independent reader.
TEST_F(FreeImageFiles, RoundTripsThroughTheDispatch) {
  const auto Picture = TestPicture(21, 13);
  const auto Alpha = AlphaPicture(6, 5);
  const struct {
    const char* Name;
    const TBitmap* Source;
    const char* Magick;
    int Bits;
    bool External;  // ImageMagick here ignores the bottom-up origin of Targa files
  } Cases[] = {
      {"a.tif", Picture.get(), "TIFF", 24, true},  {"a.ppm", Picture.get(), "PPM", 24, true},
      {"a.tga", Picture.get(), "TGA", 24, false},  {"alpha.tif", Alpha.get(), "TIFF", 32, true},
      {"alpha.tga", Alpha.get(), "TGA", 32, false}, {"été à noël.tif", Picture.get(), "TIFF", 24, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The table holds pointers to const pictures and the save takes one that is not, so each case
    // works on a copy and the original stays for the comparison.
    auto Source = Copy(*C.Source);
    ASSERT_TRUE(SaveBitmapFile(Path(C.Name), Source.get()));
    EXPECT_EQ(Identify(Path(C.Name), "%m"), C.Magick);
    if (C.External) {
      TExternalImage Ext;
      QString Error;
      // An outside reader comes first: a mistake made in the same way by the program's writer and
      // reader would pass the round trip alone.
      ASSERT_TRUE(ReadWithImageMagick(Path(C.Name), Ext, Error)) << Error.toStdString();
      EXPECT_TRUE(SameAsExternal(Ext, *C.Source, C.Bits == 32));
    }
    TBitmap Loaded;
    QString Name = Path(C.Name);
    ASSERT_EQ(LoadImageFile(Name, &Loaded, QString()), oeDone);
    EXPECT_EQ(Loaded.PixelFormat(), C.Bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    EXPECT_TRUE(SameBitmaps(*C.Source, Loaded));
    // The depth of the file and the warning about its extension are left in OptionsOE by the load
    // just done.
    EXPECT_EQ(OptionsOE.XBitsPerPixel, C.Bits);
    EXPECT_FALSE(OptionsOE.XBadFormat);
  }
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(FreeImageFiles, ContentThatDoesNotMatchTheExtension) {
  auto B = TestPicture(5, 5);
  ASSERT_TRUE(SaveBitmapFile(Path("real.png"), B.get()));
  // A PNG under a JPEG name. It has to load with the right pixels and with XBadFormat set, which
  // tells the caller that name and content disagree.
  ASSERT_TRUE(QFile::copy(Path("real.png"), Path("fake.jpg")));
  TBitmap L;
  QString Name = Path("fake.jpg");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_TRUE(OptionsOE.XBadFormat);
  EXPECT_TRUE(SameBitmaps(*B, L));
  EXPECT_EQ(FreeImageFormatName(Name), "Portable Network Graphics (*.png)");
  // A file the built-in PNG reader rejects gets a second attempt through FreeImage.
  SaveBmpToFile(Path("bitmap.png"), *B);
  QString Disguised = Path("bitmap.png");
  TBitmap FromBmp;
  ASSERT_EQ(LoadImageFile(Disguised, &FromBmp, QString()), oeDone);
  EXPECT_TRUE(SameBitmaps(*B, FromBmp));
  EXPECT_TRUE(OptionsOE.XBadFormat);
  // A damaged PNG gets a second attempt through FreeImage, which fails too: one message.
  QFile F(Path("bad.png"));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  // 40 bytes hold the signature (8) and the header chunk (25), and then stop inside the next
  // chunk, so the file is recognised before it fails.
  F.write(ReadBytes(Path("real.png")).left(40));
  F.close();
  QString Bad = Path("bad.png");
  EXPECT_EQ(LoadImageFile(Bad, &L, QString()), oeFailed);
  QFile T(Path("bad.tif"));
  ASSERT_TRUE(T.open(QIODevice::WriteOnly));
  // A valid TIFF header that points to a directory at byte 8, where the file ends right after the
  // count of entries.
  T.write("II*\0\x08\0\0\0\xff\xff", 10);
  T.close();
  QString BadTif = Path("bad.tif");
  EXPECT_EQ(LoadImageFile(BadTif, &L, QString()), oeFailed);
  // One message for each of the two damaged files, and none for the two loads that succeeded on a
  // mismatched name.
  EXPECT_EQ(Messages.size(), 2);
}

TEST_F(FreeImageFiles, AboutItemAndFilterEntries) {
  // SetUp has already bound the library. It is released here so that LoadFreeImage goes through
  // the whole start-up, menu item included.
  UnloadFreeImageLibrary();
  ResetFileTypes();
  QMenu About;
  About.menuAction()->setVisible(false);
  QAction* Clicked = nullptr;
  // No such folder exists, so the path stays empty and the system library is the one that gets
  // bound.
  SetFreeImagePath(Path("plugins"));
  LoadFreeImage(&About, [&](QAction* A) { Clicked = A; });
  ASSERT_TRUE(FreeImageLoaded());
  ASSERT_EQ(About.actions().size(), 1);
  QAction* Item = About.actions()[0];
  EXPECT_EQ(Item->text(), "FreeImage");
  EXPECT_EQ(Item->data().toInt(), 1);
  // The menu was hidden above; adding the item is what makes it visible.
  EXPECT_TRUE(About.menuAction()->isVisible());
  Item->trigger();
  EXPECT_EQ(Clicked, Item);
  // With the library bound, its own description and masks stand in for the built-in JPEG entry.
  // That adds .jif, which FormatOfFile then knows as well.
  EXPECT_EQ(FormatFilterEntry("JPEG"), "JPEG - JFIF Compliant|*.jpg;*.jif;*.jpeg;*.jpe");
  ASSERT_NE(FormatOfFile("x.jif"), nullptr);
  EXPECT_EQ(FormatOfFile("x.jif")->Name, "JPEG");
}

TEST_F(FreeImageFiles, SixteenBitImagesAreToneMapped) {
  // One primary a column, the same in both rows: full red, half green and a fifth of blue. 65535
  // comes down to 255, 32768 to 128 and 13107 to 51, which is 0x33.
  WriteDeepImage<uint16_t>(Path("deep.tif"), fitRgb16, 3, fifTiff, 3, 2, [](int x, int, int c) {
    const uint16_t V[3][3] = {{65535, 0, 0}, {0, 32768, 0}, {0, 0, 13107}};
    return V[x][c];
  });
  MainSettings.AutoToneMap = false;  // plain clipping: exact bytes
  TBitmap L;
  QString Name = Path("deep.tif");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  ASSERT_EQ(L.PixelFormat(), TPixelFormat::pf24bit);
  // The depth reported is that of the file, 3 * 16 bits, not the 24 bits of the loaded bitmap.
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 48);
  // A TColor has red in its lowest byte, so 0x0000FF is red and 0x330000 is a dark blue.
  EXPECT_EQ(PixelAt(L, 0, 0), TColor(0x0000FF));
  EXPECT_EQ(PixelAt(L, 1, 1), TColor(0x008000));
  EXPECT_EQ(PixelAt(L, 2, 0), TColor(0x330000));
  // Tone mapping shifts the levels, so this second load is checked for format and size and not for
  // exact colours.
  MainSettings.AutoToneMap = true;
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_EQ(L.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(L.Width(), 3);
}

TEST_F(FreeImageFiles, OpaqueSixteenBitAlphaGivesTwentyFourBits) {
  // Alpha is at its highest in every pixel, so it carries no information and the picture opens
  // with 24 bits. The colours reach 40000 at most and fit their 16 bits.
  WriteDeepImage<uint16_t>(Path("opaque.tif"), fitRgba16, 4, fifTiff, 2, 2,
                           [](int x, int y, int c) { return uint16_t(c == 3 ? 65535 : (x + y) * 20000); });
  // Alpha is 0 in the left column and full in the right one, so it has to be kept and the picture
  // opens with 32 bits.
  WriteDeepImage<uint16_t>(Path("see.tif"), fitRgba16, 4, fifTiff, 2, 2,
                           [](int x, int, int c) { return uint16_t(c == 3 ? x * 65535 : 30000); });
  MainSettings.AutoToneMap = false;
  for (const auto& [N, Format] : {std::pair{"opaque.tif", TPixelFormat::pf24bit}, std::pair{"see.tif", TPixelFormat::pf32bit}}) {
    TBitmap L;
    QString Name = Path(N);
    ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone) << N;
    EXPECT_EQ(L.PixelFormat(), Format) << N;
    // The file's depth is 4 * 16 in both cases, whether or not the alpha is kept.
    EXPECT_EQ(OptionsOE.XBitsPerPixel, 64) << N;
  }
}

TEST_F(FreeImageFiles, FloatImagesLoad) {
  // Channel c is 1.0 where it equals x: the first pixel is pure red and the second pure green, and
  // 1.0 comes down to 255.
  WriteDeepImage<float>(Path("f.pfm"), fitRgbF, 3, 32, 2, 1, [](int x, int, int c) { return c == x ? 1.0f : 0.0f; });
  MainSettings.AutoToneMap = false;
  TBitmap L;
  QString Name = Path("f.pfm");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_EQ(PixelAt(L, 0, 0), TColor(0x0000FF));
  EXPECT_EQ(PixelAt(L, 1, 0), TColor(0x00FF00));
}

TEST_F(FreeImageFiles, PaletteImagesByTransparency) {
  auto Opaque = BitmapFromPattern({"#..r", "r#.."}, {{'r', clRed}});
  auto Keyed = Copy(*Opaque);
  // A fixed transparent colour makes the GIF writer mark red as transparent. The two files have
  // the same pixels and differ in that mark alone.
  Keyed->Transparent = true;
  Keyed->TransparentMode = TTransparentMode::tmFixed;
  Keyed->SetTransparentColor(clRed);
  for (const auto& [N, B, Format, Bits] :
       {std::tuple{"opaque.gif", Opaque.get(), TPixelFormat::pf24bit, 4}, std::tuple{"keyed.gif", Keyed.get(), TPixelFormat::pf32bit, 32}}) {
    TGIFImage Gif;
    Gif.Assign(B);
    Gif.SaveToFile(Path(N));
    TFreeBitmap F;
    // The format is found first, and LoadFromFileEx then reads with it. The other tests that use a
    // TFreeBitmap to read a real file follow the same order.
    F.InitLoadFormat(Path(N));
    ASSERT_EQ(F.ImageFormat(), fifGif);
    TFreeExtraData Extra;
    F.LoadFromFileEx(Path(N), Extra);
    EXPECT_EQ(F.PixelFormat(), Format) << N;
    // An opaque palette image reports its own depth (our GIF writer sizes its colour map).
    EXPECT_EQ(Extra.BitsPerPixel, Bits) << N;
    EXPECT_EQ(F.FileBitsPerPixel(), Bits) << N;
  }
}

TEST_F(FreeImageFiles, ResolutionInDotsPerMetre) {
  auto B = TestPicture(3, 3);
  // 3780 dots per metre is 3780 * 0.0254 = 96.012 dpi, and the load is expected to give a round
  // 96.
  B->XPelsPerMeter = B->YPelsPerMeter = 3780;
  SaveBmpToFile(Path("r.bmp"), *B);
  TFreeBitmap F;
  F.InitLoadFormat(Path("r.bmp"));
  TFreeExtraData Extra;
  F.LoadFromFileEx(Path("r.bmp"), Extra);
  EXPECT_FLOAT_EQ(Extra.ResolutionX, 96.0f);
  EXPECT_FLOAT_EQ(Extra.ResolutionY, 96.0f);
  // SaveBitmapFile takes the resolution from OptionsOE and not from the bitmap, which still says
  // 3780 dots per metre.
  OptionsOE.XDpi = 300;
  ASSERT_TRUE(SaveBitmapFile(Path("r.tif"), B.get()));
  EXPECT_EQ(Identify(Path("r.tif"), "%x", {"-units", "PixelsPerInch"}).split(' ').value(0).toDouble(), 300);
}

TEST_F(FreeImageFiles, SaveFlags) {
  TFreeBitmap F;
  // Quality is kept between 10 and 100, so 150 counts as 100 and 3 as 10.
  F.SetJpegQuality(150);
  F.SetJpegProgressive();
  EXPECT_EQ(F.IOFlag(), 100 + 0x20000 + 0x2000);
  // Setting the quality starts the JPEG flags afresh: 0x2000, which SetJpegProgressive added, is
  // gone. Progressive coding therefore has to be asked for after the quality.
  F.SetJpegQuality(3);
  EXPECT_EQ(F.IOFlag(), 10 + 0x20000);
  const struct {
    int In, Out;
  } Webp[] = {{-1, 256}, {5, 10}, {0, 10}, {55, 55}, {150, 100}};
  for (const auto& C : Webp) {
    F.SetWebpQuality(C.In);
    EXPECT_EQ(F.IOFlag(), C.Out) << C.In;
  }
  F.SetTargaRle(true);
  EXPECT_EQ(F.IOFlag(), 2);
  F.InitSaveFormat("x.RLE");
  EXPECT_TRUE(F.IsRleFormat());
  // Choosing a TIFF target leaves none of the flags set for the Targa file before it.
  F.InitSaveFormat("x.tiff");
  EXPECT_TRUE(F.IsTiffFormat());
  EXPECT_EQ(F.IOFlag(), 0);
}

TEST_F(FreeImageFiles, RunLengthBitmapIsEightBit) {
  // Four colours and long runs, so going down to a palette of 8 bits loses nothing and the pixels
  // can be compared exactly at the end.
  auto B = BitmapFromPattern({"..##..##", "rrrrbbbb", "########"}, {{'r', clRed}, {'b', clBlue}});
  ASSERT_TRUE(SaveBitmapFile(Path("a.rle"), B.get()));
  const QByteArray D = ReadBytes(Path("a.rle"));
  // Makes sure that the header reaches past the 4-byte compression field at 30 before single bytes
  // are read.
  ASSERT_GE(D.size(), 34);
  EXPECT_EQ(D.left(2), "BM");
  EXPECT_EQ(uint8_t(D[28]), 8);  // bits per pixel
  EXPECT_EQ(uint8_t(D[30]), 1);  // run-length coding of 8-bit pixels
  TBitmap L;
  // The built-in bitmap reader decodes the file, which checks the library's run-length coding with
  // other code.
  LoadBmpFromFile(Path("a.rle"), L);
  EXPECT_TRUE(SameBitmaps(*B, L));
}

TEST_F(FreeImageFiles, LowDepthSourcesAreSavedFromATwentyFourBitCopy) {
  auto B = TestPicture(9, 7);
  // Going down to 16 bits already loses colour detail, so the reference below is made from this
  // reduced picture and not from the original.
  B->SetPixelFormat(TPixelFormat::pf16bit);
  TBitmap Expected;
  // The same conversion as the save is expected to make, on a separate copy, because B itself has
  // to reach SaveBitmapFile with its 16 bits.
  Expected.Assign(B.get());
  Expected.SetPixelFormat(TPixelFormat::pf24bit);
  ASSERT_TRUE(SaveBitmapFile(Path("s.tif"), B.get()));
  TBitmap L;
  QString Name = Path("s.tif");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_TRUE(SameBitmaps(Expected, L));
}

TEST_F(FreeImageFiles, MetadataTravelsWithJpeg) {
  // The metadata goes to the save through OptionsOE: a comment and the default Exif entries for a
  // 16 x 12 picture at 180 dpi.
  TMetadata M;
  SetMetadataComment(M, "Hello Exif");
  AddDefaultExif(M, 16, 12, 180, 180);
  OptionsOE.XMetadata = M;
  OptionsOE.XDpi = 180;
  // A listener called before the save gets the TFreeBitmap while it still has no picture. That is
  // the moment to choose options such as the quality, since the file is not written yet.
  auto Listener = AddFileListener([](const TFileEvent& E, bool&) {
    if (E.Code != feBeforeSave) return;
    TFreeBitmap* F = E.Graphic.Free;
    ASSERT_NE(F, nullptr);
    EXPECT_TRUE(F->IsJpegFormat());
    EXPECT_TRUE(F->Empty());
    F->SetJpegQuality(95);
  });
  auto B = TestPicture(16, 12);
  ASSERT_TRUE(SaveBitmapFile(Path("m.jpg"), B.get()));
  // The save uses up the metadata, so that it cannot slip into the next file saved.
  EXPECT_TRUE(OptionsOE.XMetadata.empty());
  // Removed here by hand, because more files are saved in the rest of the test.
  Listener.Remove();
  TBitmap L;
  QString Name = Path("m.jpg");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_EQ(OptionsOE.XComment, "Hello Exif");
  EXPECT_TRUE(HasModel(OptionsOE.XMetadata, mdExifMain));
  EXPECT_TRUE(HasModel(OptionsOE.XMetadata, mdExifRaw));
  const int Pixels = FindTag(OptionsOE.XMetadata, mdExifExif, tagPixelXDimension);
  ASSERT_GE(Pixels, 0);
  // The width handed to AddDefaultExif comes back from the file.
  EXPECT_EQ(OptionsOE.XMetadata[Pixels].Data[0], 16);
  EXPECT_NEAR(OptionsOE.XDpi, 180, 0.1);
  QStringList Lines;
  EXPECT_TRUE(MetadataToStrings(OptionsOE.XMetadata, mdExifMain, &Lines, false));
  EXPECT_TRUE(Lines.contains("Software=Glimmerwork 11")) << Lines.join("\n").toStdString();
  // Without the preference nothing is written.
  TMyImageLayered Doc;
  Doc.Metadata = M;
  // The document still has its metadata; with the preference off, PrepareSaveInfo passes none of
  // it to the save, so the second file has neither Exif nor comment.
  MainSettings.PreserveExif = false;
  PrepareSaveInfo(&Doc);
  ASSERT_TRUE(SaveBitmapFile(Path("n.jpg"), B.get()));
  QString N2 = Path("n.jpg");
  ASSERT_EQ(LoadImageFile(N2, &L, QString()), oeDone);
  EXPECT_FALSE(HasModel(OptionsOE.XMetadata, mdExifRaw));
  EXPECT_TRUE(OptionsOE.XComment.isEmpty());
}

TEST_F(FreeImageFiles, AlphaIsDroppedWhereTheFormatTakesNone) {
  auto B = AlphaPicture(6, 5);
  // Dropping the alpha is normal for a JPEG: the save succeeds and, as the last check shows, gives
  // no message.
  ASSERT_TRUE(SaveBitmapFile(Path("alpha.jpg"), B.get()));
  EXPECT_EQ(Identify(Path("alpha.jpg"), "%m"), "JPEG");
  TBitmap L;
  QString Name = Path("alpha.jpg");
  ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
  EXPECT_EQ(L.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(L.Width(), 6);
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(FreeImageFiles, SavedFilesKeepOrGetOrdinaryPermissions) {
  auto B = TestPicture(4, 4);
  ASSERT_TRUE(SaveBitmapFile(Path("p.tif"), B.get()));
  // A file that goes through a temporary one could keep the tight permissions such files are
  // usually created with. A new file has to be readable by others, as an ordinary one is.
  EXPECT_TRUE(QFile::permissions(Path("p.tif")) & QFile::ReadOther) << "a new file is not private";
  // The second save replaces a file that its owner made private, and must not open it up again.
  ASSERT_TRUE(QFile::setPermissions(Path("p.tif"), QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(SaveBitmapFile(Path("p.tif"), B.get()));
  EXPECT_EQ(QFile::permissions(Path("p.tif")) & 0xF0FF, QFile::ReadOwner | QFile::WriteOwner);  // without the current user's bits
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"p.tif"}) << "no temporary file is left";
}

TEST_F(FreeImageFiles, FailedSaveKeepsThePreviousFile) {
  auto B = TestPicture(4, 4);
  for (gwtest::TFileFault Fault : {gwtest::TFileFault::SyncFails, gwtest::TFileFault::RenameFails}) {
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    {
      // The old content is written afresh for each fault and the file is closed at the end of the
      // block, before the fault is switched on.
      QFile F(Path("f.tif"));
      ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
      F.write("previous");
    }
    // The fault lasts until Faults goes out of scope at the end of the pass, so the next pass
    // starts with working file calls.
    gwtest::TFileFaults Faults(Fault);
    EXPECT_FALSE(SaveBitmapFile(Path("f.tif"), B.get()));
    QFile F(Path("f.tif"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), QByteArray("previous"));
    // The failed save has to clean up as well: the old file is the one thing left in the folder.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"f.tif"}) << "no temporary file is left";
  }
  // A read-only target is refused the same way.
  ASSERT_TRUE(QFile::setPermissions(Path("f.tif"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  // The folder itself is still writable, and there a rename could replace even a read-only file.
  // The refusal therefore has to come from the permissions of the target.
  EXPECT_FALSE(SaveBitmapFile(Path("f.tif"), B.get()));
  QFile F(Path("f.tif"));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), QByteArray("previous"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"f.tif"});
}

TEST_F(FreeImageFiles, SavingLeavesTheSourceAsItWas) {
  auto B = TestPicture(8, 6);
  const uint64_t Before = BitmapDigest(*B);
  int Events = 0;
  // Counts the change events of the source: neither save may fire one, although the bitmap is
  // handed over by a pointer that is not const.
  B->OnChange = [&](TBitmap*) { ++Events; };
  // The scope object keeps the listener registered until the end of the test. After a save the
  // graphic still holds the picture, 8 pixels wide.
  const TFileListenerScope Listener = AddFileListener([](const TFileEvent& E, bool&) {
    if (E.Code == feAfterSave) {
      EXPECT_EQ(E.Graphic.Free->Width(), 8);
    }
  });
  EXPECT_TRUE(SaveBitmapFile(Path("s.tif"), B.get()));
  // The folder does not exist, so this save fails, and the source has to come through the failure
  // path unchanged too.
  EXPECT_FALSE(SaveBitmapFile(Path("missing/s.tif"), B.get()));
  EXPECT_EQ(BitmapDigest(*B), Before);
  EXPECT_EQ(Events, 0);
  // The handler must still be attached and still work: the one resize below gives exactly one
  // event.
  ASSERT_TRUE(B->OnChange);
  B->SetSize(2, 2);
  EXPECT_EQ(Events, 1);
}

// Palette TIFFs with the colour map of the format (16 bits an entry, 0 to 65535, as
// ImageMagick writes it) and with the old writers' 8-bit values in the 16-bit entries (no
// entry above 255), and grey and colour TIFFs of 8 and 16 bits, open with their colours:
// #3366CC and #FF8000 in every case.
TEST_F(FreeImageFiles, PaletteGreyAndColourTiffsOpenWithTheirColours) {
  // A colour map of 2^Bits entries whose first two are #3366CC and #FF8000, each 8-bit
  // value v stored as Scale * v.
  auto Map = [](int Bits, uint16_t Scale) {
    // Three blocks of 2^Bits entries, red, then green, then blue: 768 values for 8 bits. Entries
    // that are not set below stay black.
    std::vector<uint16_t> M(size_t(3) << Bits, 0);
    const size_t N = size_t(1) << Bits;
    const uint8_t First[3] = {0x33, 0x66, 0xCC}, Second[3] = {0xFF, 0x80, 0x00};
    for (size_t c = 0; c < 3; ++c) {
      // Block c starts at c * N. A Scale of 257 spreads a byte over 16 bits (0x33 becomes 0x3333
      // and 0xFF becomes 65535), while a Scale of 1 leaves the values at 255 or less, as in the
      // old files.
      M[c * N] = uint16_t(First[c] * Scale);
      M[c * N + 1] = uint16_t(Second[c] * Scale);
    }
    return M;
  };
  // Each byte is doubled, which is the value times 257, so the samples read the same in either
  // byte order.
  const QByteArray Rgb16("\x33\x33\x66\x66\xCC\xCC\xFF\xFF\x80\x80\x00\x00", 12);
  struct TCase {
    const char* Name;
    int Photometric, Bits, Samples;
    QByteArray Pixels;
    std::vector<uint16_t> ColorMap;
    TColor First, Second;
    int FileBits;
  };
  // Each file holds two pixels that use entries 0 and 1. At 4 bits they share the byte 0x01, and
  // at 1 bit the byte 0x40, whose top two bits are 0 and 1. The expected colours have red in the
  // low byte, so #3366CC is written 0xCC6633. The file depth is bits times samples.
  const TCase Cases[] = {
      {"map16-8bit.tif", 3, 8, 1, QByteArray("\x00\x01", 2), Map(8, 257), 0xCC6633, 0x0080FF, 8},
      {"map16-4bit.tif", 3, 4, 1, QByteArray("\x01", 1), Map(4, 257), 0xCC6633, 0x0080FF, 4},
      {"map16-1bit.tif", 3, 1, 1, QByteArray("\x40", 1), Map(1, 257), 0xCC6633, 0x0080FF, 1},
      {"map8-8bit.tif", 3, 8, 1, QByteArray("\x00\x01", 2), Map(8, 1), 0xCC6633, 0x0080FF, 8},
      {"map8-4bit.tif", 3, 4, 1, QByteArray("\x01", 1), Map(4, 1), 0xCC6633, 0x0080FF, 4},
      {"grey.tif", 1, 8, 1, QByteArray("\x33\xCC", 2), {}, 0x333333, 0xCCCCCC, 8},
      {"rgb.tif", 2, 8, 3, QByteArray("\x33\x66\xCC\xFF\x80\x00", 6), {}, 0xCC6633, 0x0080FF, 24},
      {"rgb16.tif", 2, 16, 3, Rgb16, {}, 0xCC6633, 0x0080FF, 48},
  };
  // 16-bit files keep their exact values without the automatic tone mapping.
  MainSettings.AutoToneMap = false;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    QFile F(Path(C.Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(TinyTiff(2, 1, C.Photometric, C.Bits, C.Samples, C.Pixels, C.ColorMap));
    F.close();
    TBitmap L;
    QString Name = Path(C.Name);
    ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
    // Palette and grey files also open as 24 bits, since none of them has any transparency.
    EXPECT_EQ(L.PixelFormat(), TPixelFormat::pf24bit);
    ASSERT_EQ(L.Width(), 2);
    ASSERT_EQ(L.Height(), 1);
    EXPECT_EQ(PixelAt(L, 0, 0), C.First);
    EXPECT_EQ(PixelAt(L, 1, 0), C.Second);
    EXPECT_EQ(OptionsOE.XBitsPerPixel, C.FileBits);
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

// Deep grey and float files as ImageMagick writes them (not the library): each comes down
// to 8 bits, the grey levels 16, 128 and 255 (stored as 16 * 257 and so on, or their
// float fractions) and the alpha a file has. Without the automatic tone mapping the
// bytes are exact.
TEST_F(FreeImageFiles, DeepGreyAndFloatFilesComeDownToEightBits) {
  // Writes the values as bare 16-bit numbers, low byte first, to agree with the "-endian LSB"
  // given to ImageMagick. It returns the file's path, or an empty string when the file cannot be
  // opened.
  const auto Raw = [this](const char* Name, std::initializer_list<uint16_t> Values) {
    QFile F(Path(QLatin1String(Name)));
    if (!F.open(QIODevice::WriteOnly)) return QString();
    for (uint16_t V : Values) F.write(QByteArray(1, char(V & 0xFF)) + char(V >> 8));
    return F.fileName();
  };
  // A level times 257 fills 16 bits evenly, so 128 * 257 comes back as exactly 128 when the
  // picture is brought down to 8 bits.
  const QString Grey = Raw("grey.raw", {16 * 257, 128 * 257, 65535});
  // Grey levels as red, green and blue, and an alpha of 255, 64 and 128.
  const QString GreyAlpha = Raw("greyalpha.raw", {16 * 257, 16 * 257, 16 * 257, 65535, 128 * 257, 128 * 257, 128 * 257,
                                                  64 * 257, 65535, 65535, 65535, 128 * 257});
  const QString Colour = Raw("colour.raw", {65535, 0, 0, 0, 128 * 257, 0, 0, 0, 16 * 257});
  const QString ColourAlpha =
      Raw("colouralpha.raw", {65535, 0, 0, 65535, 0, 128 * 257, 0, 64 * 257, 0, 0, 16 * 257, 128 * 257});
  // A raw file has no header, so size, depth and byte order have to stand before its name on the
  // command line. The options for the output come after it.
  const QStringList In16 = {"-size", "3x1", "-depth", "16", "-endian", "LSB"};
  const QStringList Float = {"-define", "quantum:format=floating-point", "-depth", "32"};
  // Float TIFFs compressed with their predictor, as ImageMagick writes them without a warning.
  const QStringList FloatTiff = Float + QStringList{"-compress", "zip", "-define", "tiff:predictor=3"};
  const QStringList GreyAlphaOut = {"-colorspace", "gray", "-type", "GrayscaleAlpha", "-depth", "16"};
  // Written with red in the low byte: the colours are red 255, green 128 and blue 16, as in
  // colour.raw.
  const TColor Greys[3] = {0x101010, 0x808080, 0xFFFFFF}, Colours[3] = {0x0000FF, 0x008000, 0x100000};
  struct TCase {
    const char* Name;
    QStringList Arguments;
    const TColor* Expected;
    std::vector<int> Alpha;  // empty: a 24-bit picture
    // Bits a channel times the channels of the file: 2 * 16 = 32 for grey with alpha, 3 * 32 = 96
    // for float colour and 4 * 32 = 128 with alpha.
    int FileBits;
  };
  const TCase Cases[] = {
      {"grey16.tif", In16 + QStringList{"gray:" + Grey}, Greys, {}, 16},
      {"grey16.pgm", In16 + QStringList{"gray:" + Grey}, Greys, {}, 16},
      {"grey16.psd", In16 + QStringList{"gray:" + Grey}, Greys, {}, 16},
      // The library gives its alpha in the blue byte as well: the grey is put back.
      {"greyalpha16.tif", In16 + QStringList{"rgba:" + GreyAlpha} + GreyAlphaOut, Greys, {255, 64, 128}, 32},
      // A format whose grey and alpha the library reads as grey alone.
      {"greyalpha16.psd", In16 + QStringList{"rgba:" + GreyAlpha} + GreyAlphaOut, Greys, {}, 16},
      {"greyfloat.tif", In16 + QStringList{"gray:" + Grey} + FloatTiff, Greys, {}, 32},
      {"greyfloat.pfm", In16 + QStringList{"gray:" + Grey}, Greys, {}, 32},
      {"colourfloat.tif", In16 + QStringList{"rgb:" + Colour} + FloatTiff, Colours, {}, 96},
      {"colourfloat.pfm", In16 + QStringList{"rgb:" + Colour}, Colours, {}, 96},
      {"colouralphafloat.tif", In16 + QStringList{"rgba:" + ColourAlpha} + FloatTiff, Colours, {255, 64, 128}, 128},
  };
  MainSettings.AutoToneMap = false;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    QString Error;
    // The output name closes the command line, and its extension chooses the format that
    // ImageMagick writes.
    ASSERT_TRUE(RunConvert(C.Arguments + QStringList{Path(QLatin1String(C.Name))}, Error)) << Error.toStdString();
    TBitmap L;
    QString Name = Path(QLatin1String(C.Name));
    ASSERT_EQ(LoadImageFile(Name, &L, QString()), oeDone);
    EXPECT_EQ(L.PixelFormat(), C.Alpha.empty() ? TPixelFormat::pf24bit : TPixelFormat::pf32bit);
    ASSERT_EQ(L.Width(), 3);
    ASSERT_EQ(L.Height(), 1);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(PixelAt(L, x, 0), C.Expected[x]) << "pixel " << x;
      if (!C.Alpha.empty()) {
        // Alpha is the fourth byte of each pixel, and is looked at just where a row of the table
        // expects some.
        EXPECT_EQ(L.ScanLine(0)[x * 4 + 3], C.Alpha[size_t(x)]) << "pixel " << x;
      }
    }
    EXPECT_EQ(OptionsOE.XBitsPerPixel, C.FileBits);
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

// Integer grey of other widths and double precision are no photo's or scanner's: refused
// with the message, as a missing file is.
TEST_F(FreeImageFiles, UnreadableImageTypesFail) {
  // The three files are valid TIFFs written by the library itself, so the failure comes from their
  // pixel type and not from damage.
  WriteDeepImage<uint32_t>(Path("grey32.tif"), fitUInt32, 1, fifTiff, 2, 2, [](int, int, int) { return uint32_t(7); });
  WriteDeepImage<int16_t>(Path("signed16.tif"), fitInt16, 1, fifTiff, 2, 2, [](int, int, int) { return int16_t(-7); });
  WriteDeepImage<double>(Path("double.tif"), fitDouble, 1, fifTiff, 2, 2, [](int, int, int) { return 0.5; });
  for (const char* N : {"grey32.tif", "signed16.tif", "double.tif"}) {
    SCOPED_TRACE(N);
    TBitmap L;
    QString Name = Path(QLatin1String(N));
    EXPECT_EQ(LoadImageFile(Name, &L, QString()), oeFailed);
    // A refused file must not leave a half-made picture in the target.
    EXPECT_TRUE(L.Empty());
  }
  EXPECT_EQ(Messages.size(), 3);
  TFreeBitmap F;
  TFreeExtraData Extra;
  // At this level a failure is an exception; the message and oeFailed come from LoadImageFile. F
  // is still empty after the failed load, so the save below it has no picture to write and throws
  // too.
  EXPECT_THROW(F.LoadFromFileEx(Path("missing.tif"), Extra), EReadError);
  EXPECT_THROW(F.SaveToFileEx(Path("x.tif"), Extra), EWriteError);
}

namespace {

// The decoding helper is found with the companions, out of the user's PATH: in the plug-ins
// folder beside the program (the build folder), else in lib/glimmerwork/Plugins_64 beside
// an installation's bin folder; a file there that cannot run is passed over.
TEST(ImageHelperProgram, FoundWithTheCompanions) {
  const QString Beside = QStringLiteral("bin/Plugins_64/glimmerwork-decode");
  const QString Installed = QStringLiteral("lib/glimmerwork/Plugins_64/glimmerwork-decode");
  const QString InBin = QStringLiteral("bin/glimmerwork-decode");
  struct TLayout {
    const char* Name;
    // Files of the second list are created without the right to run, to stand in the way of a
    // later place in the search.
    QStringList Runnable, NotRunnable;
    QString Found;  // empty: none
  } const Cases[] = {{"nothing", {}, {}, QString()},
                     {"in bin only", {InBin}, {}, QString()},
                     {"installed", {Installed}, {}, Installed},
                     {"build folder first", {Beside, Installed}, {}, Beside},
                     {"one that cannot run", {Installed}, {Beside}, Installed}};
  for (const TLayout& C : Cases) {
    SCOPED_TRACE(C.Name);
    QTemporaryDir Dir;
    // The bin folder exists in each layout, even the empty one, because it is where the search
    // starts.
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin"))));
    for (const QString& F : C.Runnable + C.NotRunnable) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(Dir.filePath(F)).path()));
      QFile File(Dir.filePath(F));
      ASSERT_TRUE(File.open(QIODevice::WriteOnly));
      File.write("#!/bin/sh\n");
      File.close();
      // The right to run is the one difference between the two lists. The content is the same and
      // the search does not need to run it.
      const QFileDevice::Permissions Exe = C.Runnable.contains(F) ? QFileDevice::ExeOwner : QFileDevice::Permissions();
      ASSERT_TRUE(File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | Exe));
    }
    const QString Got = ImageHelperProgramIn(Dir.filePath(QStringLiteral("bin")));
    // The result is an absolute path, also for the installed layout, which lies beside bin and not
    // inside it. An empty result means that no helper was found, as when the file sits in bin
    // itself.
    EXPECT_EQ(Got, C.Found.isEmpty() ? QString() : QFileInfo(Dir.filePath(C.Found)).absoluteFilePath());
  }
}

}  // namespace
