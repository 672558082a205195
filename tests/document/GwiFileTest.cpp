/*
 * Checks the layered file from both ends: documents built in memory are saved and loaded back, and
 * files put together byte by byte are fed to the reader. HandFile writes the header and thumbnail
 * around the records that HandLayer makes, and the damage cases patch single fields of those bytes
 * by offset, so the layout in the two helpers and the offsets in the tests must change together.
 * The last tests save to disk and check that a failed save leaves the previous file and no
 * temporary file behind. Compression is a shared setting, which CompressionReset restores.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <zlib.h>

#include "GwiBytes.h"
#include "LayerFixtures.h"
#include "pixel/BlendData24.h"
#include "support/FileFaults.h"

using namespace gwtest;

namespace {

// A layer's blend mode and kind are stored by their numbers: these must not move.
static_assert(static_cast<int>(TBlendMode::bmNormal) == 0 && static_cast<int>(TBlendMode::bmTeinte) == 8 &&
              static_cast<int>(TBlendMode::bmDivide) == 12 && static_cast<int>(TBlendMode::bmHLight) == 17 &&
              static_cast<int>(TBlendMode::bmGLighten) == 23 && static_cast<int>(TBlendMode::bmGHLight) == 25 &&
              BlendModeCount == 26);
static_assert(static_cast<int>(TLayerType::ltBitmap) == 0 && static_cast<int>(TLayerType::ltData) == 1 &&
              static_cast<int>(TLayerType::ltAdjust) == 2 && static_cast<int>(TLayerType::ltColor) == 3);
// The shadow style is stored by its number as well, in the byte at 24 of the shadow record, so 0
// and 1 must keep these meanings.
static_assert(static_cast<int>(TLayerShadowStyle::lstBlur) == 0 && static_cast<int>(TLayerShadowStyle::lstDiffuse) == 1);

// Resets the shared stream state in its destructor, so that it also happens when a failed ASSERT
// leaves the test early. Declare it before the first SetStreamCompression.
struct CompressionReset {
  ~CompressionReset() { LayerStreamState::Reset(); }
};

// Four bytes, lowest first: 96000 is 0x17700 and gives 00 77 01 00. The cast to unsigned comes
// before the shift, so -1 gives four FF bytes.
QByteArray Le32(int32_t V) {
  QByteArray A(4, '\0');
  for (int I = 0; I < 4; ++I) A[I] = static_cast<char>(static_cast<uint32_t>(V) >> (8 * I));
  return A;
}

// Compares digests instead of single fields, so whatever DocumentDigest covers is checked for each
// layer. The values set by hand here are also compared one by one.
TEST(GwiFile, EveryLayerKindRoundTripsInBothModes) {
  CompressionReset Reset;
  TFakeTextHook Hook;
  for (bool Compressed : {true, false}) {
    SCOPED_TRACE(Compressed);
    SetStreamCompression(Compressed);
    TMyImageLayered Image;
    BuildDocument(Image);
    Image.Comment = QStringLiteral("A comment");
    Image.ResolutionX = 72.5;
    Image.ResolutionY = 300;
    Image.Layers()->GetItem(0)->Bitmap()->Transparent = true;
    Image.Layers()->GetItem(0)->Bitmap()->SetTransparentColor(RGB(1, 2, 3));
    const auto Digest = DocumentDigest(Image);
    const QByteArray Data = SaveDocument(Image);
    // Seventeen characters of magic, then the version byte, 3 for files written now.
    EXPECT_EQ(Data.left(18), QByteArray("Glimmerwork Image\x03"));
    EXPECT_EQ(DocumentDigest(Image), Digest);  // saving changes nothing
    TMyImageLayered Back;
    LoadDocument(Back, Data);
    // A text layer is stored without pixels: they come back once its payload renders.
    EXPECT_TRUE(Back.Layers()->GetItem(4)->Bitmap()->Empty());
    // Renders the text layer's payload into pixels. Without it the digest would be taken over an
    // empty bitmap and differ from the source's.
    Back.MergeLayersForPreview(false);
    EXPECT_EQ(DocumentDigest(Back), Digest);
    EXPECT_EQ(Back.Comment, QStringLiteral("A comment"));
    EXPECT_DOUBLE_EQ(Back.ResolutionX, 72.5);
    EXPECT_DOUBLE_EQ(Back.ResolutionY, 300);
    EXPECT_EQ(Back.LayerIndex(), 0);
    EXPECT_EQ(Back.Bitmap()->Width(), 24);
    EXPECT_TRUE(Back.Layers()->GetItem(0)->Bitmap()->Transparent);
    EXPECT_EQ(Back.Layers()->GetItem(0)->Bitmap()->TransparentColor(), RGB(1, 2, 3));
    // Written again, it reads back the same.
    TMyImageLayered Again;
    // The second generation is written from a document that was itself loaded, so anything the
    // reader sets up differently from the builder shows here.
    LoadDocument(Again, SaveDocument(Back));
    Again.MergeLayersForPreview(false);
    EXPECT_EQ(DocumentDigest(Again), Digest);
  }
}

TEST(GwiFile, LayerWithMostlyWhiteMaskIsStoredCropped) {
  CompressionReset Reset;
  TMyImageLayered Image;
  Image.AddBackground(20, 20, clWhite, QString());
  auto Pic = TestPicture(10, 8, 4);
  // The mask is non-white only for x 3 to 5 and y 2 to 6, an area of 3 x 5 pixels.
  auto Mask = MakeBitmap(10, 8, [](int x, int y) { return x >= 3 && x < 6 && y >= 2 && y < 7 ? RGB(9, 9, 9) : clWhite; });
  Image.AddLayer(Pic.get(), Mask.get(), TPoint{4, 5}, 100, QStringLiteral("L"));
  TMyImageLayered Back;
  LoadDocument(Back, SaveDocument(Image));
  TLayerItem* L = Back.Layers()->GetItem(1);
  // The position moves with the crop so that the remaining pixels stay where they were: 4 + 3 and
  // 5 + 2.
  EXPECT_EQ(L->Pos, (TPoint{7, 7}));
  EXPECT_EQ(L->Bitmap()->Width(), 3);
  EXPECT_EQ(L->Bitmap()->Height(), 5);
  EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), GetBitmapPixel(*Pic, 3, 2));
  // Cropping applies to what is written; the layer in memory keeps its full width of 10.
  EXPECT_EQ(Image.Layers()->GetItem(1)->Bitmap()->Width(), 10);
}

// A hand-made file: header, a raw 1 x 1 thumbnail, then the given layer records.
QByteArray HandFile(uint8_t Version, int N, const QByteArray& Records) {
  // The fixed part is 17 bytes of magic, 1 of version, 16 for size and resolution, 256 of comment
  // and 4 more, which puts the thumbnail's size field at offset 294. Resolutions are in
  // thousandths: 96000 reads back as 96.
  QByteArray F("Glimmerwork Image");
  F += char(Version);
  F += Le32(2) + Le32(1) + Le32(96000) + Le32(96000);
  QByteArray Comment("hand made");
  Comment.append(QByteArray(256 - Comment.size(), '\0'));
  F += Comment + Le32(0);
  const QByteArray Thumb = QByteArray("Thumbnail") + Le32(0) + Le32(1) + Le32(1) + QByteArray("\x10\x20\x30", 3);
  // The size field counts its own four bytes: the thumbnail block is 9 + 12 + 3 = 24 bytes, so 28
  // is stored.
  F += Le32(Thumb.size() + 4) + Thumb;
  return F + Le32(N) + Records;
}


// Len goes in as the room available and comes out as the length used, hence the truncation. At its
// default level compress starts the stream with 78 9C, which the zlib damage case searches for.
QByteArray ZlibRaw(const QByteArray& Raw) {
  uLongf Len = compressBound(Raw.size());
  QByteArray Out(static_cast<int>(Len), '\0');
  compress(reinterpret_cast<Bytef*>(Out.data()), &Len, reinterpret_cast<const Bytef*>(Raw.constData()), Raw.size());
  Out.truncate(static_cast<int>(Len));
  return Out;
}

// A bitmap layer record of a 2 x 1 picture (blue, red), raw or compressed.
QByteArray HandLayer(const char* Caption, bool Compressed, int X) {
  // Arrays holding zero bytes are given an explicit length, as the constructor would otherwise
  // stop at the first zero. With a one-letter caption the type byte lands at 4 + 1 + 2 + 16 = 23.
  // The 0x64 near the end is the opacity, 100.
  QByteArray R = Le32(int(strlen(Caption))) + QByteArray(Caption) + QByteArray("\x01\x00", 2) + Le32(0) + Le32(0) +
                 Le32(0) + Le32(0) + QByteArray("\0", 1) + Le32(0xFFFFFF) + Le32(0) + Le32(X) + Le32(0) +
                 QByteArray("\x64\x01", 2);
  // Pixels are stored blue, green, red: FF 00 00 is blue and 00 00 FF is red.
  const QByteArray Px("\xFF\0\0\0\0\xFF", 6);
  if (Compressed) {
    const QByteArray Z = ZlibRaw(Px + QByteArray(2, '\0'));  // one row padded to 8
    // A compressed bitmap has a size field after its width and height, again counting its own four
    // bytes.
    R += QByteArray("\x01", 1) + Le32(2) + Le32(1) + Le32(Z.size() + 4) + Z;
  } else {
    // Raw pixels follow the size directly and without row padding: 6 bytes here, where the
    // compressed form holds 8.
    R += QByteArray("\0", 1) + Le32(2) + Le32(1) + Px;
  }
  R += QByteArray("\0", 1) + Le32(0);                      // transparency
  R += QByteArray("\0\0", 2);                              // no mask, no second mask
  R += QByteArray(12, '\0') + Le32(0) + QByteArray("\0\0\0\0\0\0\xF0\x3F", 8);  // gamma 1.0
  // The shadow record, 32 bytes long, with one more byte after it. It therefore starts at size - 1
  // - 32, and the tests below patch its fields from there: offset at 8 and 12, opacity at 16, blur
  // at 20, style at 24.
  R += QByteArray("\0\0\0\0", 4) + Le32(0) + Le32(7) + Le32(7) + Le32(80) + Le32(7) + QByteArray(4, '\0') + Le32(0);
  R += QByteArray("\0", 1);
  return R;
}


// The layer count leaves out the preview: the version 2 file with a count of 2 carries three
// records, and the first must not become a layer. With a count of 1 there is no preview record,
// and in version 1 there is none even with three layers.
TEST(GwiFile, HandMadeFilesOfVersions1And2) {
  struct Case {
    const char* Name;
    QByteArray File;
    int Layers;
  } Cases[] = {
      {"v1 raw, three layers, no preview", HandFile(1, 3, HandLayer("A", false, 0) + HandLayer("B", false, 1) + HandLayer("C", false, 2)), 3},
      {"v1 compressed, one layer", HandFile(1, 1, HandLayer("A", true, 0)), 1},
      {"v2 compressed, preview then two layers", HandFile(2, 2, HandLayer("Preview", true, 0) + HandLayer("A", true, 0) + HandLayer("B", false, 5)), 2},
      {"v2 raw, one layer, no preview", HandFile(2, 1, HandLayer("A", false, 0)), 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMyImageLayered Image;
    LoadDocument(Image, C.File);
    ASSERT_EQ(Image.Layers()->Count(), C.Layers);
    EXPECT_EQ(Image.Comment, QStringLiteral("hand made"));
    EXPECT_DOUBLE_EQ(Image.ResolutionX, 96);
    const TLayerItem* L = Image.Layers()->GetItem(0);
    EXPECT_EQ(L->Caption, QStringLiteral("A"));
    EXPECT_EQ(L->Opacity, 100);
    EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 1, 0), RGB(255, 0, 0));
    // Checks the last layer, which shows that the records before it were read to their exact ends:
    // C sits at 2 in the three-layer file and B at 5 in the two-layer one.
    EXPECT_EQ(Image.Layers()->GetItem(C.Layers - 1)->Pos.X, C.Layers == 3 ? 2 : C.Layers == 2 ? 5 : 0);
    EXPECT_EQ(Image.Bitmap()->Width(), 2);
  }
}

TEST(GwiFile, DamagedFilesAreRefusedCleanly) {
  CompressionReset Reset;
  TFakeTextHook Hook;
  TMyImageLayered Image;
  BuildDocument(Image);
  const QByteArray Good = SaveDocument(Image);
  SetStreamCompression(false);
  // Saved again after switching compression off, so that the cuts below fall into raw pixel data
  // as well as into zlib streams.
  const QByteArray GoodRaw = SaveDocument(Image);
  // Truncations anywhere up to the first layer refuse the file; later ones keep the
  // layers read so far.
  int Refused = 0, Partial = 0;
  int Shown = 0;
  // Counts the messages instead of showing them. The hook refers to the local counter, so it has
  // to be removed before the test ends.
  LayerUtilsHooks.ShowInvalidDataMessage = [&] { return ++Shown; };
  for (const QByteArray& File : {Good, GoodRaw}) {
    // A longer file gets at least 300 evenly spaced cuts; one under 600 bytes is cut at every
    // byte.
    for (int Cut = 0; Cut < File.size(); Cut += std::max<qsizetype>(1, File.size() / 300)) {
      TMyImageLayered Back;
      try {
        LoadDocument(Back, File.left(Cut));
        ++Partial;
        EXPECT_GT(Back.Layers()->Count(), 0) << Cut;
        // The document has a layer at index 4, so a shortened file must always come back with
        // fewer than five.
        EXPECT_LT(Back.Layers()->Count(), 5) << Cut;
      } catch (const EReadError& E) {
        ++Refused;
        // A refused file must not leave layers behind in the target document.
        EXPECT_EQ(Back.Layers()->Count(), 0) << Cut;
      }
    }
  }
  EXPECT_GT(Refused, 0);
  EXPECT_GT(Partial, 0);
  // One message for each file read in part, and none for a refused one: there the exception is the
  // report.
  EXPECT_EQ(Shown, Partial);
  ResetLayerUtilsHooks();

  // Each file is damaged in or before its first layer, so there is nothing to keep and the whole
  // file has to be refused. Offset 17 is the version byte and 294 the thumbnail's size field.
  struct Case {
    const char* Name;
    QByteArray File;
  } Cases[] = {
      {"wrong magic", QByteArray("Glimmerwork Imagf") + Good.mid(17)},
      {"version 0", Good.left(17) + QByteArray("\0", 1) + Good.mid(18)},
      {"version 4", Good.left(17) + QByteArray("\x04", 1) + Good.mid(18)},
      {"thumbnail size beyond the end", HandFile(1, 0, QByteArray()).left(294) + Le32(1 << 30) + QByteArray(40, 'x')},
      {"negative layer count", HandFile(1, -1, QByteArray())},
      {"absurd layer count", HandFile(1, 1 << 30, HandLayer("A", false, 0))},
      {"bad zlib in the first layer", [] {
         QByteArray L = HandLayer("A", true, 0);
         // Index 3 lies past the two header bytes, so the stream still looks like zlib and the
         // damage comes out only while inflating.
         L[L.indexOf(QByteArray("\x78\x9c", 2)) + 3] ^= 0x5A;
         return HandFile(1, 1, L);
       }()},
      {"huge bitmap in the first layer", [] {
         QByteArray L = HandLayer("A", false, 0);
         // The width and height, 2 and 1, form an eight-byte pattern whose first occurrence in the
         // record is the bitmap's size.
         const int At = L.indexOf(Le32(2) + Le32(1));
         // At three bytes a pixel this asks for 7.5 billion bytes while the record holds six. The
         // size has to be refused before memory is taken for it.
         L.replace(At, 8, Le32(50000) + Le32(50000));
         return HandFile(1, 1, L);
       }()},
      {"shadow blur beyond reason", [] {
         QByteArray L = HandLayer("A", false, 0);
         // Sets the blur, at 20 in the shadow record, to -1.
         L.replace(L.size() - 1 - 32 + 20, 4, Le32(-1));
         return HandFile(1, 1, L);
       }()},
      {"caption count beyond the end", HandFile(1, 1, Le32(100000) + "A")},
      {"layer placed at the largest coordinate", HandFile(1, 1, HandLayer("A", false, 2147483647))},
      {"layer placed two million pixels left", HandFile(1, 1, HandLayer("A", false, -2000000))},
      // The type byte follows the caption, the two flags, the blend mode, two reserved
      // words and the tag.
      {"layer type 4", [] {
         QByteArray L = HandLayer("A", false, 0);
         // Layer kinds run from 0 to 3, so 4 is the first unknown one.
         L[23] = 4;
         return HandFile(1, 1, L);
       }()},
      {"layer type 255", [] {
         QByteArray L = HandLayer("A", false, 0);
         // The same byte is -1 when taken as signed, which a test against the upper limit alone
         // would let through.
         L[23] = char(255);
         return HandFile(1, 1, L);
       }()},
      {"bitmap of width 0 and a million rows", [] {
         QByteArray L = HandLayer("A", false, 0);
         const int At = L.indexOf(Le32(2) + Le32(1));
         // An area of zero needs no pixel bytes, so the six are removed with the size. The rest of
         // the record stays in step, and only the dimensions can be the reason for refusal.
         L.replace(At, 8 + 6, Le32(0) + Le32(1000000));  // size, no pixel bytes
         return HandFile(1, 1, L);
       }()},
      {"bitmap of a million columns and height 0", [] {
         QByteArray L = HandLayer("A", false, 0);
         const int At = L.indexOf(Le32(2) + Le32(1));
         L.replace(At, 8 + 6, Le32(1000000) + Le32(0));
         return HandFile(1, 1, L);
       }()},
      {"mask of width 0 and a million rows", [] {
         QByteArray L = HandLayer("A", false, 0);
         // Past the size (8), the pixels (6) and the transparency fields (5) comes the flag that
         // says whether a mask follows.
         const int MaskFlag = L.indexOf(Le32(2) + Le32(1)) + 8 + 6 + 5;
         // Turns the flag on and inserts a raw mask of size 0 x 1000000. The flag of the second
         // mask then follows as before.
         L.replace(MaskFlag, 1, QByteArray("\x01\x00", 2) + Le32(0) + Le32(1000000));
         return HandFile(1, 1, L);
       }()},
  };
  // The shadow record holds DX at 8, DY at 12, opacity at 16 and blur at 20; values beyond
  // what the layer options make are refused like any other damaged record.
  struct ShadowCase {
    const char* Name;
    int Offset;
    int32_t Value;
  };
  // Values one step past a limit stand beside extreme ones. INT32_MIN has no positive counterpart
  // in 32 bits, so a range check that negates it first would go wrong.
  for (const ShadowCase& C : {ShadowCase{"blur 51", 20, 51}, ShadowCase{"blur 10000", 20, 10000},
                              ShadowCase{"opacity 101", 16, 101}, ShadowCase{"opacity -1", 16, -1},
                              ShadowCase{"opacity INT32_MIN", 16, INT32_MIN}, ShadowCase{"DX INT32_MIN", 8, INT32_MIN},
                              ShadowCase{"DX 1000001", 8, 1000001}, ShadowCase{"DY INT32_MAX", 12, INT32_MAX},
                              ShadowCase{"DY -1000001", 12, -1000001}}) {
    QByteArray L = HandLayer("A", false, 0);
    L.replace(L.size() - 1 - 32 + C.Offset, 4, Le32(C.Value));
    TMyImageLayered Back;
    EXPECT_THROW(LoadDocument(Back, HandFile(1, 1, L)), EReadError) << C.Name;
    EXPECT_EQ(Back.Layers()->Count(), 0) << C.Name;
  }
  // The largest values the program itself makes still read.
  for (const ShadowCase& C : {ShadowCase{"blur 50", 20, 50}, ShadowCase{"opacity 100", 16, 100},
                              ShadowCase{"opacity 0", 16, 0}, ShadowCase{"DX -50", 8, -50}, ShadowCase{"DY 50", 12, 50}}) {
    QByteArray L = HandLayer("A", false, 0);
    // The same patch as above with values on the limits: blur 50 passes where 51 is refused,
    // opacity 100 where 101 is.
    L.replace(L.size() - 1 - 32 + C.Offset, 4, Le32(C.Value));
    TMyImageLayered Back;
    EXPECT_NO_THROW(LoadDocument(Back, HandFile(1, 1, L))) << C.Name;
    EXPECT_EQ(Back.Layers()->Count(), 1) << C.Name;
  }
  for (const Case& C : Cases) {
    TMyImageLayered Back;
    // Caught by hand instead of with EXPECT_THROW, because the message has to be compared too.
    try {
      LoadDocument(Back, C.File);
      ADD_FAILURE() << C.Name << ": read";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), QStringLiteral("Fichier de données invalide !")) << C.Name;
    }
    EXPECT_EQ(Back.Layers()->Count(), 0) << C.Name;
  }
}

// Unlike an unknown layer kind, an unknown shadow style does not refuse the file: 2 and 255 both
// fall back to the blur, and the layer is kept.
TEST(GwiFile, ShadowStyleBeyondTheKnownOnesReadsAsTheBlur) {
  // The style byte of the shadow record is at 24.
  const struct {
    int Byte;
    TLayerShadowStyle Want;
  } Cases[] = {{0, TLayerShadowStyle::lstBlur},
               {1, TLayerShadowStyle::lstDiffuse},
               {2, TLayerShadowStyle::lstBlur},
               {255, TLayerShadowStyle::lstBlur}};
  for (const auto& C : Cases) {
    QByteArray L = HandLayer("A", false, 0);
    L[L.size() - 1 - 32 + 24] = char(C.Byte);
    TMyImageLayered Back;
    LoadDocument(Back, HandFile(1, 1, L));
    ASSERT_EQ(Back.Layers()->Count(), 1) << C.Byte;
    EXPECT_TRUE(Back.Layers()->GetItem(0)->ShadowInfos.Style == C.Want) << C.Byte;
  }
}

// A payload whose writer fails half-way.
class TFailingText : public TFakeText {
 public:
  // Writes four bytes before throwing, so the save breaks off when part of the document is already
  // out.
  void SaveToStream(QIODevice& S) override {
    WriteInt32(S, 1);
    throw EWriteError(QStringLiteral("disk full"));
  }
};

TEST(GwiFile, SafeSaveReplacesOnlyWhenComplete) {
  TFakeTextHook Hook;
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("doc.gwi"));
  TMyImageLayered Image;
  BuildDocument(Image);
  Image.SaveToFile_tmp(Name);  // new file
  QFile F(Name);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Original = F.readAll();
  F.close();
  // Hidden files are listed too, so a leftover temporary file is found even if its name starts
  // with a dot.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.gwi")});
  // An interrupted save leaves the original and no temporary file.
  auto* Bad = new TFailingText;
  // Added last, so the good layers come before it and the failure strikes late in the save.
  Image.AddLayerData(Bad, QStringLiteral("Bad"));
  EXPECT_THROW(Image.SaveToFile_tmp(Name), EWriteError);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), Original);
  F.close();
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.gwi")});
  // A complete save replaces it.
  Image.Layers()->Delete(Image.Layers()->Count() - 1);
  // Makes the document differ from the file on disk; otherwise a save that replaced nothing would
  // pass the comparison below.
  Image.Layers()->GetItem(1)->Caption = QStringLiteral("Changed");
  Image.SaveToFile_tmp(Name);
  TMyImageLayered Back;
  Back.LoadFromFile(Name);
  Back.MergeLayersForPreview(false);
  EXPECT_EQ(DocumentDigest(Back), DocumentDigest(Image));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.gwi")});
}

QByteArray FileContent(const QString& Path) {
  QFile F(Path);
  // A missing file gives a text of its own, so that it cannot be mistaken for an empty one in a
  // comparison.
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
}

// Runs the save once for each simulated file fault. FileFaultFails tells which ones must make it
// throw; under the others the save has to succeed and the file has to read back complete.
TEST(GwiFile, SaveUnderFileSystemFaultsKeepsThePreviousFile) {
  TFakeTextHook Hook;
  TMyImageLayered Image;
  BuildDocument(Image);
  for (gwtest::TFileFault Fault : gwtest::AllFileFaults) {
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("doc.gwi"));
    {
      // The inner scope closes the file, so its content is written out before any fault is set up.
      QFile F(Name);
      ASSERT_TRUE(F.open(QIODevice::WriteOnly));
      F.write("the previous file");
    }
    {
      // Lives only for this block, so the listing and the reload below are outside its scope.
      gwtest::TFileFaults Faults(Fault, 4096);
      if (gwtest::FileFaultFails(Fault)) {
        EXPECT_THROW(Image.SaveToFile_tmp(Name), EWriteError);
        EXPECT_EQ(FileContent(Name), QByteArray("the previous file"));
      } else {
        Image.SaveToFile_tmp(Name);
      }
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.gwi")});
    if (!gwtest::FileFaultFails(Fault)) {
      TMyImageLayered Back;
      Back.LoadFromFile(Name);
      Back.MergeLayersForPreview(false);
      Image.MergeLayersForPreview(false);
      EXPECT_EQ(DocumentDigest(Back), DocumentDigest(Image));
    }
  }
}

TEST(GwiFile, ReadOnlyTargetIsRefusedAndAStaleTemporaryFileGoes) {
  TFakeTextHook Hook;
  TMyImageLayered Image;
  BuildDocument(Image);
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("doc.gwi"));
  const QString Temp = Dir.filePath(QStringLiteral("doc.gwtmp"));
  {
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("read only");
  }
  // On Unix, renaming over a file needs write permission on the directory, not on the file. The
  // target's own permission therefore has to be checked, or a read-only document would be
  // replaced.
  ASSERT_TRUE(QFile::setPermissions(Name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  EXPECT_THROW(Image.SaveToFile_tmp(Name), EWriteError);
  EXPECT_EQ(FileContent(Name), QByteArray("read only"));
  EXPECT_FALSE(QFile::exists(Temp));

  // A file named as the old saves named their temporary file, put there by a killed save
  // or by someone else in a shared folder, read-only: the save goes on beside it, leaves
  // it as it was and no temporary file of its own.
  const QString Other = Dir.filePath(QStringLiteral("other.gwi"));
  const QString OtherTemp = Dir.filePath(QStringLiteral("other.gwtmp"));
  {
    QFile F(OtherTemp);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("half a document");
  }
  ASSERT_TRUE(QFile::setPermissions(OtherTemp, QFileDevice::ReadOwner));
  Image.SaveToFile_tmp(Other);
  // The stale file keeps its content, which shows that the save neither wrote through that name
  // nor removed it.
  EXPECT_EQ(FileContent(OtherTemp), QByteArray("half a document"));
  // QDir sorts by name by default, so the joined list has a fixed order. doc.gwi is left from the
  // first half of the test.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
            "doc.gwi other.gwi other.gwtmp");
  TMyImageLayered Back;
  Back.LoadFromFile(Other);
  Back.MergeLayersForPreview(false);
  Image.MergeLayersForPreview(false);
  EXPECT_EQ(DocumentDigest(Back), DocumentDigest(Image));
}

}  // namespace
