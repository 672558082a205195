// The save options reach the writers: each option is chosen on its page of the dialog,
// the file is written through the save dispatch with the options asked by the save hook,
// and the written file, read back by ImageMagick or by its own bytes, shows the option.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <zlib.h>

#include "controls/RadioGroup.h"
#include "dialogs/files/FilesFixture.h"
#include "dialogs/files/SaveOp.h"
#include "document/LayerStream.h"
#include "files/BmpOE2.h"
#include "files/FreeBitmap.h"
#include "files/FreeMetadata.h"
#include "files/FreeUtils.h"
#include "files/JpegUtils.h"
#include "files/PngUtils.h"
#include "platform/IniFiles.h"
#include "platform/GifImage.h"
#include "support/ExternalReader.h"

using namespace filestest;

namespace {

// The options the dialog would be given; Accept false clicks Cancel.
using TPageAction = std::function<void(TSaveOpForm*)>;

// The filter byte of every row and the interlace method of a PNG file, from its own bytes.
struct TPngFacts {
  // Stays -1 until an IHDR chunk is read.
  int Interlace = -1;
  // Filled for files without interlacing; an interlaced file leaves it empty.
  std::vector<int> RowFilters;
  // The top two bits of the second byte of the zlib stream, a rough class of the compression level
  // from 0 to 3.
  int ZlibLevelBits = -1;
};

// Reads a big-endian number. The cast to uint8_t comes first because char may be signed, and a
// byte such as 0x89 would otherwise spread its sign over the upper bits. The caller must make sure
// that four bytes are there.
uint32_t Be32(const QByteArray& B, qsizetype At) {
  return (uint32_t(uint8_t(B[At])) << 24) | (uint32_t(uint8_t(B[At + 1])) << 16) | (uint32_t(uint8_t(B[At + 2])) << 8) |
         uint32_t(uint8_t(B[At + 3]));
}

// Walks the chunks, joins the compressed data, inflates it and picks the first byte of each row.
// Returns false when the file can't be opened, isn't a PNG or doesn't inflate. Checksums are not
// verified.
bool ReadPngFacts(const QString& File, TPngFacts& Facts) {
  QFile F(File);
  if (!F.open(QIODevice::ReadOnly)) return false;
  const QByteArray B = F.readAll();
  // 33 bytes are the 8 of the signature plus a whole IHDR chunk: 4 for the length, 4 for the type,
  // 13 of data and 4 for the checksum.
  if (B.size() < 33 || !B.startsWith("\x89PNG")) return false;
  qsizetype At = 8;
  uint32_t W = 0, H = 0;
  int Depth = 0, ColorType = 0;
  QByteArray Idat;
  // The condition guarantees that the length and type fields can be read. A chunk that claims more
  // data than is left is clipped by mid().
  while (At + 8 <= B.size()) {
    const uint32_t Len = Be32(B, At);
    const QByteArray Type = B.mid(At + 4, 4);
    const QByteArray Data = B.mid(At + 8, Len);
    if (Type == "IHDR") {
      W = Be32(Data, 0);
      H = Be32(Data, 4);
      Depth = uint8_t(Data[8]);
      ColorType = uint8_t(Data[9]);
      Facts.Interlace = uint8_t(Data[12]);
    } else if (Type == "IDAT") {
      // The image data may be cut into several IDAT chunks at any byte, and they form one zlib
      // stream. They have to be joined before inflating.
      Idat += Data;
    }
    // The 12 bytes around the data are the length, the type and the checksum.
    At += 12 + Len;
  }
  if (Idat.size() < 2) return false;
  Facts.ZlibLevelBits = uint8_t(Idat[1]) >> 6;
  // Colour type 2 is RGB, 6 is RGB with alpha and 4 is grey with alpha. Grey and palette pictures
  // have one channel.
  const int Channels = ColorType == 2 ? 3 : ColorType == 6 ? 4 : ColorType == 4 ? 2 : 1;
  // The bits of a row rounded up to whole bytes, plus one for the filter byte in front. A row of
  // 64 pixels in 24 bits takes 192 + 1 = 193 bytes.
  const size_t RowBytes = (size_t(W) * Channels * Depth + 7) / 8 + 1;
  // The spare bytes are for interlaced files, whose seven passes have their own rows and filter
  // bytes. A 64 x 48 picture has 90 such rows instead of 48, so 42 bytes more. Without the spare
  // room uncompress would refuse the output.
  std::vector<uint8_t> Raw(RowBytes * H + 1024);
  uLongf Size = Raw.size();
  if (uncompress(Raw.data(), &Size, reinterpret_cast<const Bytef*>(Idat.constData()), Idat.size()) != Z_OK) return false;
  // Rows lie at a fixed distance only without interlacing; the passes of an interlaced picture
  // have rows of differing length.
  if (Facts.Interlace == 0)
    for (uint32_t R = 0; R < H; ++R) Facts.RowFilters.push_back(Raw[R * RowBytes]);
  return true;
}

// The [0] limits the report to the first image of the file. The text is empty when identify can't
// be started or takes longer than a minute.
QString IdentifyVerbose(const QString& File) {
  QProcess P;
  P.start(QStringLiteral("identify"), {QStringLiteral("-verbose"), File + QStringLiteral("[0]")});
  if (!P.waitForFinished(60000)) return {};
  return QString::fromLatin1(P.readAllStandardOutput());
}

// Gives -1 when the report has no such line, so a tool that is missing can't pass for a colour
// count.
int ColormapEntries(const QString& File) {
  const QRegularExpressionMatch M = QRegularExpression(QStringLiteral("Colormap entries: (\\d+)")).match(IdentifyVerbose(File));
  return M.hasMatch() ? M.captured(1).toInt() : -1;
}

// Runs real saves with the options dialog in the middle. SaveWith schedules an action and starts
// the save; the listener gets feBeforeSave and opens the dialog, which blocks; the action sets the
// controls and closes it; the save then goes on or is given up.
class SaveOptionsTest : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    // With SaveDefault on, the options are taken without a dialog and the scheduled actions would
    // find nothing to act on.
    MainSettings.SaveDefault = false;
    // Stream compression is a program-wide switch that the layered format's page changes, so it is
    // put back before and after each test.
    SetStreamCompression(true);
    // As the main window's saves ask them: the options work on the active document.
    CreateFormOnce(SaveOpForm());
    SaveOpForm()->SetContext(ServicesRoles(Fake.get()));
    Listener = AddFileListener([this](const TFileEvent& E, bool& Accept) {
      if (E.Code == feBeforeSave) {
        ++Asked;
        // A cancelled dialog sets Accept to false, and that makes the whole save fail.
        Accept = AskFormatSaveOptions(E.Graphic, E.FileName, static_cast<int>(SavedFormat));
      }
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it goes first, before the things it uses are taken
    // down.
    Listener.Remove();
    SetStreamCompression(true);
    FilesFixture::TearDown();
  }

  // Counts the before-save events, so a test can tell that the options were asked once and not
  // twice.
  int Asked = 0;
  TFileListenerScope Listener;
  // The pixel depth handed to the options dialog. It doesn't follow the bitmap by itself: a test
  // saving another depth sets it before calling SaveWith.
  TPixelFormat SavedFormat = TPixelFormat::pf24bit;
  TDialogAction Dialog;

  // Writes Bitmap (or Doc for the layered format) as File with the page's controls set
  // by Act and OK clicked (Cancel when Cancel); true when the save succeeded.
  bool SaveWith(const QString& File, TBitmap* Bitmap, const TPageAction& Act, bool Cancel = false) {
    // A fresh action resets Ran and destroys the old timer context, so a poll left over from the
    // previous save can't click in this one's dialog.
    Dialog = TDialogAction{};
    // Must be scheduled before the save, because SaveImageFile doesn't return while the dialog is
    // open; the timer fires from the dialog's own event loop.
    Dialog.Schedule<TSaveOpForm>(QStringLiteral("SaveOpForm"), [Act, Cancel](TSaveOpForm* F) {
      // Without an action the page is accepted or cancelled with the values it came up with.
      if (Act) Act(F);
      (Cancel ? F->BAnnuler : F->BOk)->click();
    });
    QString Name = File;
    const TFileGraphic None;
    // The bitmap serves the flat formats and Doc the layered one, so both are passed whatever the
    // extension.
    return SaveImageFile(Name, Bitmap, &Doc, QString());
  }
};

// One option of one format: what is chosen on the page, and what the file must show.
struct TOptionCase {
  // Serves as the trace text and as the base name of the file, so it must be unique among the
  // cases.
  const char* Name;
  const char* Ext;
  // For a JPEG, false also means that the library is unloaded first, so that the built-in writer
  // does the work. For the other formats false leaves the library as it is.
  bool FreeImage;  // written through the image-file library
  TPageAction Act;
  std::function<void(const QString& File)> Check;
};

}  // namespace

TEST_F(SaveOptionsTest, EachOptionReachesTheWrittenFile) {
  const bool Bound = BindFreeImage();
  ASSERT_TRUE(Bound) << "libfreeimage3 (scripts/deps.sh) is needed for the TIFF and Targa writers";
  const TOptionCase Cases[] = {
      {"jpeg-quality-35", "jpg", true, [](TSaveOpForm* F) { F->TBN->setValue(35); },
       [](const QString& File) {
         // ImageMagick estimates the quality from the quantisation tables, hence the tolerance of
         // 1.
         EXPECT_NEAR(gwtest::Identify(File, "%Q").toInt(), 35, 1);
         EXPECT_EQ(gwtest::Identify(File, "%[interlace]"), "None");
       }},
      {"jpeg-quality-95-progressive", "jpg", true,
       [](TSaveOpForm* F) {
         F->TBN->setValue(95);
         F->RBProgressif->setChecked(true);
       },
       [](const QString& File) {
         EXPECT_NEAR(gwtest::Identify(File, "%Q").toInt(), 95, 1);
         // identify answers JPEG for a progressive file and None for a baseline one.
         EXPECT_EQ(gwtest::Identify(File, "%[interlace]"), "JPEG");
       }},
      {"jpeg-builtin-quality-50-progressive", "jpg", false,
       [](TSaveOpForm* F) {
         F->TBN->setValue(50);
         F->RBProgressif->setChecked(true);
       },
       [](const QString& File) {
         EXPECT_NEAR(gwtest::Identify(File, "%Q").toInt(), 50, 1);
         EXPECT_EQ(gwtest::Identify(File, "%[interlace]"), "JPEG");
       }},
      {"jpeg-builtin-standard", "jpg", false,
       [](TSaveOpForm* F) {
         F->TBN->setValue(70);
         F->RBStandard->setChecked(true);
       },
       [](const QString& File) {
         EXPECT_NEAR(gwtest::Identify(File, "%Q").toInt(), 70, 1);
         EXPECT_EQ(gwtest::Identify(File, "%[interlace]"), "None");
       }},
      {"png-filter-none", "png", false, [](TSaveOpForm* F) { F->RBFiltres->SetItemIndex(0); },
       [](const QString& File) {
         TPngFacts P;
         ASSERT_TRUE(ReadPngFacts(File, P));
         EXPECT_EQ(P.Interlace, 0);
         // The expected list has as many entries as rows were read, all with the same filter. The
         // item index on the page equals the filter byte in the file: 0 none, 1 sub, 2 up, 3
         // average, 4 Paeth.
         EXPECT_EQ(P.RowFilters, std::vector<int>(P.RowFilters.size(), 0));
       }},
      {"png-filter-sub", "png", false, [](TSaveOpForm* F) { F->RBFiltres->SetItemIndex(1); },
       [](const QString& File) {
         TPngFacts P;
         ASSERT_TRUE(ReadPngFacts(File, P));
         EXPECT_EQ(P.RowFilters, std::vector<int>(P.RowFilters.size(), 1));
       }},
      {"png-filter-up", "png", false, [](TSaveOpForm* F) { F->RBFiltres->SetItemIndex(2); },
       [](const QString& File) {
         TPngFacts P;
         ASSERT_TRUE(ReadPngFacts(File, P));
         EXPECT_EQ(P.RowFilters, std::vector<int>(P.RowFilters.size(), 2));
       }},
      {"png-filter-average", "png", false, [](TSaveOpForm* F) { F->RBFiltres->SetItemIndex(3); },
       [](const QString& File) {
         TPngFacts P;
         ASSERT_TRUE(ReadPngFacts(File, P));
         EXPECT_EQ(P.RowFilters, std::vector<int>(P.RowFilters.size(), 3));
       }},
      {"png-filter-paeth", "png", false, [](TSaveOpForm* F) { F->RBFiltres->SetItemIndex(4); },
       [](const QString& File) {
         TPngFacts P;
         ASSERT_TRUE(ReadPngFacts(File, P));
         EXPECT_EQ(P.RowFilters, std::vector<int>(P.RowFilters.size(), 4));
       }},
      {"png-interlaced", "png", false, [](TSaveOpForm* F) { F->CBEntrelacer->setChecked(true); },
       [](const QString& File) {
         TPngFacts P;
         ASSERT_TRUE(ReadPngFacts(File, P));
         // 1 is the Adam7 method. RowFilters stays empty for such a file, so the interlace byte
         // and ImageMagick's answer are checked instead.
         EXPECT_EQ(P.Interlace, 1);
         EXPECT_EQ(gwtest::Identify(File, "%[interlace]"), "PNG");
       }},
      {"gif-interlaced", "gif", false, [](TSaveOpForm* F) { F->CBEntrelacer2->setChecked(true); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%[interlace]"), "GIF"); }},
      {"gif-not-interlaced", "gif", false, [](TSaveOpForm* F) { F->CBEntrelacer2->setChecked(false); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%[interlace]"), "None"); }},
      {"targa-rle", "tga", true, [](TSaveOpForm* F) { F->CBTargaRLE->setChecked(true); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%C"), "RLE"); }},
      {"targa-plain", "tga", true, [](TSaveOpForm* F) { F->CBTargaRLE->setChecked(false); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%C"), "None"); }},
      {"tiff-lzw", "tif", true, [](TSaveOpForm* F) { F->CmbTiffList->setCurrentIndex(0); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%C"), "LZW"); }},
      {"tiff-packbits", "tif", true, [](TSaveOpForm* F) { F->CmbTiffList->setCurrentIndex(1); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%C"), "RLE"); }},
      {"tiff-deflate", "tif", true, [](TSaveOpForm* F) { F->CmbTiffList->setCurrentIndex(2); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%C"), "Zip"); }},
      {"tiff-jpeg", "tif", true, [](TSaveOpForm* F) { F->CmbTiffList->setCurrentIndex(3); },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%C"), "JPEG"); }},
      {"tiff-uncompressed", "tif", true,
       [](TSaveOpForm* F) {
         // A method is chosen and then compression is switched off. The file must come out as
         // None, not RLE, which shows that the box overrules the list.
         F->CmbTiffList->setCurrentIndex(1);
         F->CBCompressTiff->setChecked(false);
       },
       [](const QString& File) { EXPECT_EQ(gwtest::Identify(File, "%C"), "None"); }},
  };
  auto Picture = gwtest::TestPicture(64, 48);
  for (const TOptionCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The library is bound or unloaded case by case, since a JPEG case may need the opposite of
    // the case before it.
    if (C.FreeImage)
      ASSERT_TRUE(BindFreeImage());
    else if (QString::fromLatin1(C.Ext) == u"jpg")
      UnloadFreeImageLibrary();
    const QString File = Path(QStringLiteral("%1.%2").arg(QLatin1String(C.Name), QLatin1String(C.Ext)));
    Asked = 0;
    ASSERT_TRUE(SaveWith(File, Picture.get(), C.Act));
    EXPECT_TRUE(Dialog.Ran);
    EXPECT_EQ(Asked, 1);
    ASSERT_TRUE(QFileInfo(File).isFile());
    // An ASSERT inside Check leaves that check alone, and the loop carries on with the next case.
    C.Check(File);
  }
}

TEST_F(SaveOptionsTest, PngOptimisedLevelCompressesAtLeastAsWellAndSetsTheWriter) {
  auto Picture = gwtest::TestPicture(96, 64);
  ASSERT_TRUE(SaveWith(Path("seven.png"), Picture.get(), [](TSaveOpForm* F) { F->CBOptimiser->setChecked(false); }));
  ASSERT_TRUE(SaveWith(Path("nine.png"), Picture.get(), [](TSaveOpForm* F) { F->CBOptimiser->setChecked(true); }));
  TPngFacts Seven, Nine;
  ASSERT_TRUE(ReadPngFacts(Path("seven.png"), Seven));
  ASSERT_TRUE(ReadPngFacts(Path("nine.png"), Nine));
  // zlib marks levels 7 to 9 alike in its header; the size tells the rest.
  EXPECT_EQ(Seven.ZlibLevelBits, 3);
  EXPECT_EQ(Nine.ZlibLevelBits, 3);
  // Equal sizes are allowed, because the higher level may find nothing more to gain in such a
  // small picture.
  EXPECT_LE(QFileInfo(Path("nine.png")).size(), QFileInfo(Path("seven.png")).size());
  // The writer itself receives the level.
  TMyPngImage Png;
  TFileGraphic G;
  // Both members point to the same writer object; the dialog's choices are read back from it
  // below, without a file being written.
  G.Bitmap = &Png;
  G.Png = &Png;
  Dialog.Schedule<TSaveOpForm>(QStringLiteral("SaveOpForm"), [](TSaveOpForm* F) {
    F->CBOptimiser->setChecked(true);
    // Item 5 comes after the five single filters and lets the writer choose among all of them, so
    // the set must hold the five together.
    F->RBFiltres->SetItemIndex(5);
    F->BOk->click();
  });
  ASSERT_TRUE(AskFormatSaveOptions(G, Path("x.png"), static_cast<int>(TPixelFormat::pf24bit)));
  EXPECT_EQ(Png.CompressionLevel, 9);
  EXPECT_EQ(Png.Filters, FilterSet(TFilter::pfNone) | FilterSet(TFilter::pfSub) | FilterSet(TFilter::pfUp) | FilterSet(TFilter::pfAverage) | FilterSet(TFilter::pfPaeth));
}

TEST_F(SaveOptionsTest, GifOptimisedColourMapKeepsOnlyUsedColoursMostUsedFirst) {
  // An 8-bit picture with a full 256-entry palette of which three entries are used.
  TBitmap B;
  B.SetPixelFormat(TPixelFormat::pf8bit);
  TPaletteEntries Pal(256);
  // The blue value equals the entry's index, so an entry can still be recognised by its blue after
  // the map has been reordered.
  for (int I = 0; I < 256; ++I) Pal[size_t(I)] = TRGBQuad{uint8_t(I), uint8_t(255 - I), uint8_t(I / 2), 0};
  B.SetPalette(Pal);
  B.SetSize(30, 10);
  for (int Y = 0; Y < 10; ++Y) {
    uint8_t* R = B.ScanLine(Y);
    // Each row has 20 pixels of entry 200, 8 of entry 7 and 2 of entry 100. The order by use thus
    // differs from the order by index.
    for (int X = 0; X < 30; ++X) R[X] = X < 20 ? 200 : X < 28 ? 7 : 100;
  }
  ASSERT_TRUE(SaveWith(Path("full.gif"), &B, [](TSaveOpForm* F) { F->CBPalette->setChecked(false); }));
  ASSERT_TRUE(SaveWith(Path("optimised.gif"), &B, [](TSaveOpForm* F) { F->CBPalette->setChecked(true); }));
  EXPECT_EQ(ColormapEntries(Path("full.gif")), 256);
  // Three colours are used, but a GIF colour table has a power of two entries, so it is rounded up
  // to 4.
  EXPECT_EQ(ColormapEntries(Path("optimised.gif")), 4);
  TGIFImage Read;
  Read.LoadFromFile(Path("optimised.gif"));
  ASSERT_EQ(Read.Images.size(), 1u);
  const TPaletteEntries& Map = Read.ActiveColorMap(Read.Images[0]);
  ASSERT_GE(Map.size(), 3u);
  // Entry 200 (two thirds of the pixels) first, then 7, then 100.
  EXPECT_EQ(Map[0].rgbBlue, 200);
  EXPECT_EQ(Map[1].rgbBlue, 7);
  EXPECT_EQ(Map[2].rgbBlue, 100);
  // The pixels must be renumbered along with the map: the first one, once 200, is now 0, and the
  // last of the row, once 100, is now 2.
  EXPECT_EQ(Read.Images[0].Pixels[0], 0);
  EXPECT_EQ(Read.Images[0].Pixels[29], 2);
  // The choice stays the program's GIF switch.
  EXPECT_TRUE(OptionsOE.GIFOptimizeColorMap);
}

TEST_F(SaveOptionsTest, LayeredFileCompressionFollowsTheBox) {
  MakeBackground(120, 90);
  // One flat colour packs very well, so the two files must differ clearly in size.
  Doc.Layers()->GetItem(0)->Bitmap()->Canvas()->Brush.Color = clWhite;
  Doc.Layers()->GetItem(0)->Bitmap()->Canvas()->FillRect(TRect(0, 0, 120, 90));
  ASSERT_TRUE(SaveWith(Path("plain.gwi"), Doc.Bitmap(), [](TSaveOpForm* F) { F->CBCompressGWI->setChecked(false); }));
  EXPECT_FALSE(StreamCompression());
  ASSERT_TRUE(SaveWith(Path("packed.gwi"), Doc.Bitmap(), [](TSaveOpForm* F) { F->CBCompressGWI->setChecked(true); }));
  EXPECT_TRUE(StreamCompression());
  const qint64 Plain = QFileInfo(Path("plain.gwi")).size(), Packed = QFileInfo(Path("packed.gwi")).size();
  // The raw pixels take 120 x 90 x 3 = 32400 bytes. The plain file can't be smaller than that, and
  // the packed one must stay under a tenth, 3240 bytes.
  EXPECT_GE(Plain, 120 * 90 * 3);
  EXPECT_LT(Packed, 120 * 90 * 3 / 10);
  TMyImageLayered Back;
  // Reading the packed file back shows that the compressed form is a valid document and not merely
  // a small file.
  Back.LoadFromFile(Path("packed.gwi"));
  EXPECT_EQ(Back.Layers()->GetItem(0)->Bitmap()->Width(), 120);
}

TEST_F(SaveOptionsTest, CancellingThePageCancelsTheSave) {
  auto Picture = gwtest::TestPicture(20, 20);
  for (const char* Name : {"c.jpg", "c.png", "c.gif", "c.gwi"}) {
    SCOPED_TRACE(Name);
    // The layered format writes Doc, which is empty until it has a background. The other formats
    // use Picture.
    if (QString::fromLatin1(Name) == u"c.gwi") MakeBackground(20, 20);
    EXPECT_FALSE(SaveWith(Path(Name), Picture.get(), nullptr, true));
    EXPECT_TRUE(Dialog.Ran);
    EXPECT_FALSE(QFileInfo::exists(Path(Name)));
  }
  EXPECT_TRUE(Messages.isEmpty()) << "a cancelled save shows nothing";
}

TEST_F(SaveOptionsTest, DefaultOptionsPreferenceAsksNothing) {
  ASSERT_TRUE(BindFreeImage());
  MainSettings.SaveDefault = true;
  // These switches are set to the opposite of what the preference stands for, so the checks below
  // show that the save itself brings the defaults back.
  SetStreamCompression(false);
  OptionsOE.GIFInterlaced = true;
  OptionsOE.GIFOptimizeColorMap = false;
  auto Picture = gwtest::TestPicture(40, 30);
  for (const char* Name : {"d.jpg", "d.png", "d.gif", "d.tga", "d.tif"}) {
    SCOPED_TRACE(Name);
    ASSERT_TRUE(SaveWith(Path(Name), Picture.get(), nullptr));
    // The action was scheduled all the same. Had a dialog opened, it would have been accepted and
    // Ran would be true.
    EXPECT_FALSE(Dialog.Ran);
  }
  // The defaults seen in the files are quality 90 without progressive coding for JPEG, and filter
  // 1 (sub) without interlacing for PNG.
  EXPECT_NEAR(gwtest::Identify(Path("d.jpg"), "%Q").toInt(), 90, 1);
  EXPECT_EQ(gwtest::Identify(Path("d.jpg"), "%[interlace]"), "None");
  TPngFacts P;
  ASSERT_TRUE(ReadPngFacts(Path("d.png"), P));
  EXPECT_EQ(P.Interlace, 0);
  EXPECT_EQ(P.RowFilters, std::vector<int>(P.RowFilters.size(), 1));
  EXPECT_EQ(gwtest::Identify(Path("d.gif"), "%[interlace]"), "None");
  EXPECT_TRUE(OptionsOE.GIFOptimizeColorMap);
  EXPECT_EQ(gwtest::Identify(Path("d.tga"), "%C"), "None");
  EXPECT_FALSE(gwtest::Identify(Path("d.tif"), "%C").isEmpty());
  MakeBackground(10, 10);
  ASSERT_TRUE(SaveWith(Path("d.gwi"), Doc.Bitmap(), nullptr));
  // Compression was switched off above and must be on again after a layered save with the
  // defaults.
  EXPECT_TRUE(StreamCompression());
}

TEST_F(SaveOptionsTest, TiffMethodsFollowTheSavedDepth) {
  struct {
    int Format;
    QStringList Methods;
  } const Cases[] = {
      {static_cast<int>(TPixelFormat::pf1bit), {"CCITT FAX4"}},
      {static_cast<int>(TPixelFormat::pf8bit), {"LZW", "PACKBITS", "DEFLATE"}},
      {static_cast<int>(TPixelFormat::pf24bit), {"LZW", "PACKBITS", "DEFLATE", "JPEG"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Format);
    QStringList Shown;
    int Value = -1;
    // The controls are read while the dialog is open. Index 0 of the list stands for a different
    // method at each depth, so the method's value is compared as well as the captions.
    Dialog.Schedule<TSaveOpForm>(QStringLiteral("SaveOpForm"), [&](TSaveOpForm* F) {
      F->CBCompressTiff->setChecked(true);
      for (int I = 0; I < F->CmbTiffList->count(); ++I) Shown << F->CmbTiffList->itemText(I);
      Value = F->TiffCompression();
      F->BOk->click();
    });
    // Called directly, without a file: the list of methods depends on the depth passed here. Fax
    // coding is for one-bit pictures, and JPEG is offered for 24 bits but not for 8.
    ASSERT_TRUE(AskSaveOptionsTiff(nullptr, C.Format));
    EXPECT_EQ(Shown, C.Methods);
    EXPECT_EQ(Value, C.Format == static_cast<int>(TPixelFormat::pf1bit) ? tiffCcittFax4 : tiffLzw);
  }
}

TEST_F(SaveOptionsTest, OneBitTiffIsWrittenWithFax4) {
  ASSERT_TRUE(BindFreeImage());
  TBitmap B;
  B.SetPixelFormat(TPixelFormat::pf1bit);
  B.SetSize(40, 16);
  // The first 8 pixels of the rows alternate between two opposite patterns, so the picture isn't
  // blank.
  for (int Y = 0; Y < 16; ++Y) B.ScanLine(Y)[0] = Y % 2 ? 0xF0 : 0x0F;
  // The listener passes this on as the depth; left at 24 bits, the page would offer the methods
  // for colour pictures.
  SavedFormat = TPixelFormat::pf1bit;
  QStringList Methods;
  ASSERT_TRUE(SaveWith(Path("fax.tif"), &B, [&](TSaveOpForm* F) {
    F->CBCompressTiff->setChecked(true);
    for (int I = 0; I < F->CmbTiffList->count(); ++I) Methods << F->CmbTiffList->itemText(I);
  }));
  EXPECT_EQ(Methods, QStringList{"CCITT FAX4"});
  // Group4 is ImageMagick's name for CCITT fax 4 coding.
  EXPECT_EQ(gwtest::Identify(Path("fax.tif"), "%C"), "Group4");
}

TEST_F(SaveOptionsTest, WebpAsksNothingAndIsLosslessOnlyFor32Bits) {
  ASSERT_TRUE(BindFreeImage());
  for (int Format : {static_cast<int>(TPixelFormat::pf32bit), static_cast<int>(TPixelFormat::pf24bit)}) {
    TFreeBitmap F;
    F.InitSaveFormat(Path("w.webp"));
    TFileGraphic G;
    G.Bitmap = &F;
    G.Free = &F;
    Dialog = TDialogAction{};
    // If a dialog did open, this would cancel it and the call below would return false.
    Dialog.Schedule<TSaveOpForm>(QStringLiteral("SaveOpForm"), [](TSaveOpForm* D) { D->BAnnuler->click(); });
    EXPECT_TRUE(AskFormatSaveOptions(G, Path("w.webp"), Format));
    // Gives the scheduled poll a chance to run, so that a window opened without blocking would be
    // cancelled too.
    QApplication::processEvents();
    // The flag carries the lossless switch for 32 bits and the plain quality 90 for 24 bits.
    EXPECT_EQ(F.IOFlag(), Format == static_cast<int>(TPixelFormat::pf32bit) ? int(fiWebpLossless) : 90);
  }
}

TEST_F(SaveOptionsTest, ExifBoxShowsOnlyWithMetadataAndClearsWhenUnchecked) {
  ASSERT_TRUE(BindFreeImage());
  ExifSoftware = QStringLiteral("Glimmerwork 11");
  MakeBackground(32, 24);
  auto Picture = gwtest::TestPicture(32, 24);
  // Without metadata the box is hidden and nothing is cleared.
  bool Visible = true;
  // Copies the document's data into the save options, as is needed before a save. Doc has no tags
  // yet, so the page has no Exif to offer.
  PrepareSaveInfo(&Doc);
  OptionsOE.XComment = QStringLiteral("kept");
  ASSERT_TRUE(SaveWith(Path("none.jpg"), Picture.get(), [&](TSaveOpForm* F) {
    Visible = F->CBExif->isVisible();
    EXPECT_FALSE(F->SaveExif());
  }));
  EXPECT_FALSE(Visible);
  // With metadata, checked: the file carries the Exif block; unchecked: it does not.
  AddDefaultExif(Doc.Metadata, 32, 24, 96, 96);
  for (bool Keep : {true, false}) {
    SCOPED_TRACE(Keep);
    MainSettings.PreserveExif = true;
    // Repeated for each pass and after the tags were added, because the box depends on what this
    // call puts into the options, and an unticked box clears it.
    PrepareSaveInfo(&Doc);
    const QString File = Path(Keep ? "keep.jpg" : "drop.jpg");
    ASSERT_TRUE(SaveWith(File, Picture.get(), [&](TSaveOpForm* F) {
      Visible = F->CBExif->isVisible();
      F->CBExif->setChecked(Keep);
    }));
    EXPECT_TRUE(Visible);
    EXPECT_EQ(gwtest::Identify(File, "%[exif:Software]"), Keep ? "Glimmerwork 11" : "");
  }
}

TEST_F(SaveOptionsTest, JpegPreviewShowsTheCompressedPictureUntilTheDialogCloses) {
  MakeBackground(64, 48);
  // A digest of the layer's pixels before the preview, compared at the end to show that the
  // preview worked on the merged picture and left the layer alone.
  const uint64_t Before = gwtest::BitmapDigest(*Doc.Layers()->GetItem(0)->Bitmap());
  qint64 Size = 0;
  bool Disabled = false;
  uint64_t Shown = 0;
  TFileGraphic G;
  TMyJpegImage Jpeg;
  G.Jpeg = &Jpeg;
  Dialog.Schedule<TSaveOpForm>(QStringLiteral("SaveOpForm"), [&](TSaveOpForm* F) {
    F->TBN->setValue(20);
    F->BApercu->click();
    Size = F->PreviewFileSize();
    // These values have to be taken while the dialog is open, as closing it brings the layers
    // back.
    Disabled = Doc.DisableLayersPainting;
    Shown = gwtest::BitmapDigest(*Doc.Bitmap());
    EXPECT_TRUE(F->LblStatut->text().startsWith(QStringLiteral("Taille du fichier : ")));
    F->BAnnuler->click();
  });
  // The dialog was cancelled, so the answer is false, yet the preview must have been undone all
  // the same.
  EXPECT_FALSE(AskSaveOptionsJpeg(G));
  EXPECT_TRUE(Disabled);
  EXPECT_FALSE(Doc.DisableLayersPainting) << "hiding brings the layers back";
  // The shown picture is the decoded JPEG of quality 20, whose size was reported.
  TJPEGImage Ref;
  // Doc's bitmap held the decoded preview, so the layers are merged again first. Compressing the
  // preview a second time would give other bytes than the dialog got.
  Doc.MergeLayersForPreview(false);
  Ref.Assign(Doc.Bitmap());
  Ref.CompressionQuality = 20;
  const QByteArray Data = Ref.SaveToMemory();
  EXPECT_EQ(Size, Data.size());
  TJPEGImage Decoded;
  Decoded.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()));
  // The same source, quality and coder must give the same pixels, so the digests are compared
  // exactly. The next check rules out that the uncompressed picture was shown.
  EXPECT_EQ(Shown, gwtest::BitmapDigest(Decoded.Bitmap()));
  EXPECT_NE(Shown, Before);
  EXPECT_EQ(gwtest::BitmapDigest(*Doc.Layers()->GetItem(0)->Bitmap()), Before) << "the layer itself is untouched";
}

// Each page shows its format's name as the box's title, the layered format's too.
TEST_F(SaveOptionsTest, TheBoxIsTitledWithItsFormat) {
  MakeBackground(40, 30);
  const std::pair<const char*, const char*> Cases[] = {
      {"title.jpg", "JPEG"}, {"title.png", "PNG"}, {"title.gif", "GIF"}, {"title.gwi", "GWI"}};
  for (const auto& [File, Title] : Cases) {
    // A text that no page uses as title, so a box that was not seen fails with a clear message.
    QString Seen = QStringLiteral("<not shown>");
    bool Visible = false;
    ASSERT_TRUE(SaveWith(Path(File), Doc.Bitmap(), [&](TSaveOpForm* F) {
      Seen = F->windowTitle();
      // isWindow makes sure that the title belongs to a window of its own and not to a widget
      // inside another.
      Visible = F->isVisible() && F->isWindow();
    }));
    EXPECT_TRUE(Visible) << File;
    EXPECT_EQ(Seen, QString::fromLatin1(Title)) << File;
  }
}

// On a first use the PNG page has chosen the filter its caption calls the default, and OK
// writes the file as the default-options preference writes it.
TEST_F(SaveOptionsTest, PngFirstUseChoosesTheFilterNamedTheDefault) {
  // Drops the form that SetUp made, so the page comes up as on a first use and not with an earlier
  // test's choices.
  DestroyOwnedForms();
  auto Picture = gwtest::TestPicture(40, 30);
  // The file with the preference's defaults is written first, without a dialog, as the reference
  // for the one confirmed with OK.
  MainSettings.SaveDefault = true;
  ASSERT_TRUE(SaveWith(Path("default.png"), Picture.get(), nullptr));
  EXPECT_FALSE(Dialog.Ran);
  MainSettings.SaveDefault = false;
  QString Chosen;
  ASSERT_TRUE(SaveWith(Path("first.png"), Picture.get(), [&](TSaveOpForm* F) {
    const int I = F->RBFiltres->ItemIndex();
    // The index may be -1 when nothing is chosen. The range check turns that into a readable
    // failure instead of an access outside the list.
    Chosen = I >= 0 && I < F->RBFiltres->Items().size() ? F->RBFiltres->Items()[I] : QStringLiteral("<none>");
  }));
  EXPECT_TRUE(Dialog.Ran);
  EXPECT_TRUE(Chosen.contains(QString::fromUtf8("(défaut)"))) << Chosen.toStdString();
  TPngFacts Default, First;
  ASSERT_TRUE(ReadPngFacts(Path("default.png"), Default));
  ASSERT_TRUE(ReadPngFacts(Path("first.png"), First));
  // Two empty lists would compare as equal, so at least one row must have been read.
  ASSERT_FALSE(First.RowFilters.empty());
  EXPECT_EQ(First.RowFilters, Default.RowFilters);
  EXPECT_EQ(First.Interlace, Default.Interlace);
}

// Each page's controls keep their last values in the dialogs settings file under their
// own names, which the format's row gives them.
TEST_F(SaveOptionsTest, EachPageStoresItsControlsUnderTheirNames) {
  ASSERT_TRUE(BindFreeImage());
  // Turns on the storing of dialog values, which this test depends on.
  MainSettings.DialogParams = true;
  MakeBackground(24, 16);
  struct {
    const char* File;
    TPageAction Act;
    // Pairs of key and expected text. Boxes and radio buttons are stored as 0 or 1, lists and
    // sliders as their number. Choosing one radio button must also store its partner as 0.
    std::vector<std::pair<const char*, const char*>> Stored;
  } const Cases[] = {
      {"keys.jpg",
       [](TSaveOpForm* F) {
         F->TBN->setValue(37);
         F->RBProgressif->setChecked(true);
       },
       {{"TBN", "37"}, {"RBStandard", "0"}, {"RBProgressif", "1"}}},
      {"keys.png",
       [](TSaveOpForm* F) {
         F->RBFiltres->SetItemIndex(4);
         F->CBEntrelacer->setChecked(true);
         F->CBOptimiser->setChecked(true);
       },
       {{"RBFiltres", "4"}, {"CBEntrelacer", "1"}, {"CBOptimiser", "1"}}},
      {"keys.gif",
       [](TSaveOpForm* F) {
         F->CBEntrelacer2->setChecked(true);
         F->CBPalette->setChecked(false);
       },
       {{"CBEntrelacer2", "1"}, {"CBPalette", "0"}}},
      {"keys.tga", [](TSaveOpForm* F) { F->CBTargaRLE->setChecked(true); }, {{"CBTargaRLE", "1"}}},
      {"keys.tif", [](TSaveOpForm* F) { F->CmbTiffList->setCurrentIndex(2); }, {{"CBCompressTiff", "1"}, {"CmbTiffList", "2"}}},
      {"keys.gwi", [](TSaveOpForm* F) { F->CBCompressGWI->setChecked(false); }, {{"CBCompressGWI", "0"}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    // The values are stored when the page is accepted, so the settings file can be read once the
    // save has returned.
    ASSERT_TRUE(SaveWith(Path(C.File), Doc.Bitmap(), C.Act));
    EXPECT_TRUE(Dialog.Ran);
    // Opened anew after each save, so it reads what is in the file by then.
    const TIniFile Ini(DialogsIniFile);
    for (const auto& [Key, Value] : C.Stored)
      EXPECT_EQ(Ini.ReadString(QStringLiteral("SaveOpForm"), QLatin1String(Key), QStringLiteral("<none>")), QString::fromLatin1(Value)) << Key;
  }
  ResetOptionsOE();
}
