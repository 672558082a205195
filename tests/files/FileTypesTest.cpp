/*
 * Checks how file names are matched to picture formats and how the open, save and batch lists are
 * built from the format table, without FreeImage and with it bound. Filter strings hold pairs of a
 * description and its masks, split by '|', so the tests cut them with Fields or GetField and check
 * the pieces by position. The binding, the table and FreeImagePath are state shared by the whole
 * process, which is why the fixture resets them around each test. Binding goes through
 * BindFreeImage, and the test that needs the library is skipped where it is not installed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "files/BmpExtOE.h"
#include "files/FileFormats.h"
#include "files/FreeImageLib.h"
#include "files/MyStringUtils.h"

namespace {

// Each test starts and ends with FreeImage unbound and the built-in entries.
class FileTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    UnloadFreeImageLibrary();
    ResetFileTypes();
  }
  // FreeImagePath outlives the test that sets it, and PluginsFolderComesFirst points it into a
  // temporary folder, so it is cleared here along with the binding and the table.
  void TearDown() override {
    UnloadFreeImageLibrary();
    ResetFileTypes();
    FreeImagePath.clear();
  }
  // Binds the system library as start-up does; false when it is not installed.
  bool BindFreeImage() {
    // A folder that does not exist leaves FreeImagePath empty, so LoadFreeImage turns to the
    // library named by FreeImageSystemName.
    SetFreeImagePath(QStringLiteral("/nonexistent-plugins"));
    LoadFreeImage();
    return FreeImageLoaded();
  }
};

// Cuts S at D with the cursor functions themselves: FirstField places C on the first field,
// NextField moves it on, and either returns false when there is no field to read. CursorField
// takes the text under the cursor, so an empty S gives an empty list and not one empty field.
QStringList Fields(const QString& S, QChar D) {
  QStringList L;
  TFieldCursor C;
  for (bool Ok = FirstField(S, D, C); Ok; Ok = NextField(S, C)) L << CursorField(S, C);
  return L;
}

}  // namespace

TEST(FieldSplitting, QuotedDelimitersAndEdges) {
  // The delimiter between the quotes does not split, and the quotes stay in the field. Fields
  // count from 0, and an index outside 0 to 2 gives an empty string.
  const QString S = "a|\"b|c\"|d";
  EXPECT_EQ(Fields(S, '|'), (QStringList{"a", "\"b|c\"", "d"}));
  EXPECT_EQ(GetField(1, S, '|'), "\"b|c\"");
  EXPECT_EQ(GetField(3, S, '|'), QString());
  EXPECT_EQ(GetField(-1, S, '|'), QString());
  // An empty field between two delimiters counts, and so does the one after a trailing delimiter:
  // three delimiters give four fields.
  EXPECT_EQ(Fields("a||b|", '|'), (QStringList{"a", "", "b", ""}));
  EXPECT_EQ(Fields("", '|'), QStringList{});
  // Positions here count from 1. The delimiter of "ab|c" is at 3; searching from 4 finds none and
  // gives 5, one past the last character; starting at 5 is already past the end and gives 0.
  EXPECT_EQ(NextFieldDelimiter("ab|c", '|', 1), 3);
  EXPECT_EQ(NextFieldDelimiter("ab|c", '|', 4), 5);
  EXPECT_EQ(NextFieldDelimiter("ab|c", '|', 5), 0);
  // The index counts from 0 and the comparison minds the case, unlike the tests of a file's
  // extension further down.
  EXPECT_EQ(FieldIndex("*.png", "*.bmp;*.png", ';'), 1);
  EXPECT_EQ(FieldIndex("*.PNG", "*.bmp;*.png", ';'), -1);
  EXPECT_EQ(FieldIndex("", "*.bmp", ';'), -1);
}

TEST_F(FileTypes, FiltersWithoutFreeImage) {
  const QString Open = GetOpenFilter();
  EXPECT_EQ(GetField(0, Open, '|'), "Toutes les images");
  // Only what the program reads: no metafiles.
  EXPECT_EQ(GetField(1, Open, '|'), "*.gwi;*.bmp;*.jpg;*.jpeg;*.jpe;*.png;*.gif");
  EXPECT_FALSE(Open.contains("wmf"));
  const QStringList F = Fields(Open, '|');
  // Seven pairs of description and masks. The icon entry is the last pair, at 12 and 13, though
  // its mask is absent from the masks of the first entry.
  ASSERT_EQ(F.size(), 14);
  EXPECT_EQ(F[12], QString::fromUtf8("Icône"));
  EXPECT_EQ(F[13], "*.ico");
  EXPECT_EQ(GetSaveFilter(), "Glimmerwork Image|*.gwi|Bitmap|*.bmp|JPEG|*.jpg;*.jpeg;*.jpe|PNG|*.png|GIF|*.gif");
  // The index counts entries, not fields, and starts at 1: JPEG is the third pair of the save
  // filter. 0 means that no entry takes the file.
  EXPECT_EQ(FilterIndexOfFile("/x/Photo.JPEG", GetSaveFilter()), 3);
  EXPECT_EQ(FilterIndexOfFile("/x/a.tif", GetSaveFilter()), 0);
  EXPECT_TRUE(IsSavableFile("a.gif"));
  EXPECT_FALSE(IsSavableFile("a.tif"));
  // The answer depends on the library: the same question for a TIFF is true in
  // FiltersWithFreeImage.
  EXPECT_FALSE(IsFreeImageAlphaFile("a.tif"));
}

TEST_F(FileTypes, ExtensionTests) {
  // The format of a name and of a name close to it, asked of the table and through the
  // question that names the format.
  const struct {
    const char* Format;
    bool (*Test)(const QString&);
    const char* Yes;
    const char* No;
  } Cases[] = {
      {"BMP", IsBmpFile, "a.BMP", "a.bmpx"},     {"RLE", IsRleFile, "a.rle", "a.bmp"},
      {"PNG", IsPngFile, "x/b.Png", "b.png.bak"}, {"GIF", IsGifFile, "c.gif", "c.gi"},
      {"JPEG", IsJpegFile, "d.JPE", "d.jfif"},   {"JPEG", IsJpegFile, "d.jpeg", "d.jpg.txt"},
      {"GWI", IsGwiFile, "e.gwi", "e.gws"},      {"GWS", IsGwsFile, "e.gws", "e.gwv"},
      {"GWV", IsGwvFile, "e.gwv", "e.gwi"},      {"ICO", IsIcoFile, "f.ico", "f.cur"},
      {"WMF", IsMetafile, "g.EMF", "g.svg"},     {"TIFF", IsTiffFile, "i.tiff", "i.tf"},
      {"TIFF", IsTiffFile, "i.TIF", "i.tiff.gz"}, {"TGA", IsTgaFile, "j.targa", "j.tg"},
      {"WEBP", IsWebpFile, "k.webp", "k.web"},   {"BMP", IsBmpFile, "a.bmp", "dir.bmp/noext"},
  };
  for (const auto& C : Cases) {
    const TFileFormat* Yes = FormatOfFile(C.Yes);
    ASSERT_NE(Yes, nullptr) << C.Yes;
    EXPECT_EQ(Yes->Name, C.Format) << C.Yes;
    // The second name may belong to no format or to another one: "a.bmp" is refused as RLE but is
    // still a BMP. Both outcomes pass, as long as the format is not the one of the row.
    const TFileFormat* No = FormatOfFile(C.No);
    EXPECT_TRUE(!No || No->Name != C.Format) << C.No;
    EXPECT_TRUE(C.Test(C.Yes)) << C.Yes;
    EXPECT_FALSE(C.Test(C.No)) << C.No;
  }
  // The questions that group formats.
  const struct {
    bool (*Test)(const QString&);
    const char* Name;
    bool Expected;
  } Groups[] = {
      {IsPictureFile, "a.bmp", true},       {IsPictureFile, "a.WMF", true},      {IsPictureFile, "a.emf", true},
      {IsPictureFile, "a.ico", true},       {IsPictureFile, "a.png", false},     {IsPictureFile, "a.jpg", false},
      {IsRleOrTgaFile, "a.rle", true},      {IsRleOrTgaFile, "a.TGA", true},     {IsRleOrTgaFile, "a.targa", true},
      {IsRleOrTgaFile, "a.bmp", false},     {SupportsIndexedColors, "a.bmp", true}, {SupportsIndexedColors, "a.png", true},
      {SupportsIndexedColors, "a.tif", true}, {SupportsIndexedColors, "a.gif", false},
      {SupportsIndexedColors, "a.jpg", false}, {SupportsIndexedColors, "a.tga", false},
      {HasNoExtension, "dir.d/noext", true}, {HasNoExtension, "noext", true},     {HasNoExtension, "n.x", false},
      {HasNoExtension, "dir/.gwc", false},
  };
  // IsPictureFile takes bitmaps, metafiles and icons but not PNG or JPEG, so it must not be used
  // to ask whether a file is an image in general.
  for (const auto& G : Groups) EXPECT_EQ(G.Test(G.Name), G.Expected) << G.Name;
  EXPECT_EQ(LowerExt("a.B.PNG"), QStringLiteral(".png"));
  EXPECT_EQ(LowerExt("dir.d/noext"), QString()) << "a dot of the folder is no extension";
  // GIF counts as having alpha just when the second argument is true, while BMP has it even with
  // false. The fcAlphaAsKey capability gives the same behaviour to the registered format below.
  EXPECT_FALSE(SupportsAlpha("a.gif", false));
  EXPECT_TRUE(SupportsAlpha("a.gif", true));
  EXPECT_TRUE(SupportsAlpha("a.bmp", false));
  EXPECT_TRUE(KeepsTransparentColor("a.gwi"));
  EXPECT_FALSE(KeepsTransparentColor("a.bmp"));
  EXPECT_TRUE(SupportsLayers("a.GWI"));
}

TEST_F(FileTypes, ImageFileNeedsAnExistingFileAndAKnownMask) {
  QTemporaryDir Dir;
  // The files are created empty, so a true answer comes from the name and the existence of the
  // file, not from its content.
  for (const char* N : {"a.png", "b.xyz", "noext", "c.GIF"}) {
    QFile F(Dir.filePath(N));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  // A folder whose name ends like a picture's must still be refused.
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.png"));
  const struct {
    const char* Name;
    bool CheckMasks;
    bool Expected;
  } Cases[] = {
      {"a.png", true, true},        {"a.png", false, true},  {"c.GIF", true, true},
      {"b.xyz", false, true},       {"b.xyz", true, false},  {"noext", false, false},
      {"missing.png", false, false}, {"folder.png", false, false},
  };
  // Without the mask check an unknown extension such as .xyz passes, but a name with no extension
  // is refused even then.
  for (const auto& C : Cases) EXPECT_EQ(IsImageFile(Dir.filePath(C.Name), C.CheckMasks), C.Expected) << C.Name << C.CheckMasks;
}

// The lists and tests of a file name's type walk the table: a row registered at run time
// joins them after the built-in ones, and leaves them with its scope.
TEST_F(FileTypes, ARegisteredFormatJoinsEveryListAfterTheBuiltInOnes) {
  TFileFormat Toy;
  Toy.Name = QStringLiteral("TOY");
  Toy.Extensions = {QStringLiteral("toy"), QStringLiteral("ty")};
  // fcTransparentColor is what KeepsTransparentColor reports for the row; fcAlphaAsKey makes
  // SupportsAlpha true just for a true second argument.
  Toy.Capabilities = fcTransparentColor | fcAlphaAsKey;
  Toy.InOpenFilter = Toy.InAllImages = Toy.InSaveFilter = true;
  Toy.BatchPlace = 9;
  // Both lists are noted before the registration, so that the end of the test can show they come
  // back unchanged.
  const QString Save = GetSaveFilter();
  const size_t Outputs = BatchOutputFormats().size();
  {
    // The registration lasts as long as Scope. The inner block ends it before the last four
    // checks, which need the row to be gone.
    const TFileFormatScope Scope = RegisterFileFormat(Toy);
    EXPECT_EQ(GetSaveFilter(), Save + "|TOY|*.toy;*.ty");
    EXPECT_TRUE(GetOpenFilter().endsWith(QString::fromUtf8("|Icône|*.ico|TOY|*.toy;*.ty")));
    EXPECT_EQ(GetImageMasks(), "*.gwi;*.bmp;*.jpg;*.jpeg;*.jpe;*.png;*.gif;*.toy;*.ty");
    EXPECT_TRUE(IsSavableFile("x.TY"));
    EXPECT_TRUE(KeepsTransparentColor("x.toy"));
    EXPECT_FALSE(SupportsAlpha("x.toy", false));
    EXPECT_TRUE(SupportsAlpha("x.toy", true));
    EXPECT_FALSE(SupportsLayers("x.toy"));
    // One output more than before, with the new row at the back.
    ASSERT_EQ(BatchOutputFormats().size(), Outputs + 1);
    EXPECT_EQ(BatchOutputFormats().back()->Name, "TOY");
    // Both lookups must give the same row, by address, and the extension is matched without regard
    // to case.
    EXPECT_EQ(FormatOfFile("/a/b.Ty"), FindFileFormat("TOY"));
  }
  EXPECT_EQ(GetSaveFilter(), Save);
  EXPECT_FALSE(IsSavableFile("x.toy"));
  EXPECT_EQ(FormatOfFile("x.toy"), nullptr);
  EXPECT_EQ(BatchOutputFormats().size(), Outputs);
}

TEST_F(FileTypes, DialogFileTypes) {
  TFileTypeItems T;
  // "Orphan" has no masks after it, so it makes no pair and is dropped: two items remain.
  AddFileTypes(T, "PNG|*.png|JPEG|*.jpg;*.jpeg|Orphan");
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[1], (TFileTypeItem{"JPEG", "*.jpg;*.jpeg"}));
  // Types count from 1, as in a dialog's filter index, so "JPEG" at T[1] is type 2 and 0 stands
  // for no match.
  EXPECT_EQ(TypeIndexOfFile("x.JPEG", T), 2);
  EXPECT_EQ(TypeIndexOfFile("x", T), 0);
  EXPECT_EQ(TypeIndexOfFile("x.gif", T), 0);
  // The default extension is the first mask of the type without its star: "*.jpg;*.jpeg" gives
  // ".jpg". Type 3 is past the two items and gives an empty string.
  EXPECT_EQ(DefaultExtOfType(T, 2), ".jpg");
  EXPECT_EQ(DefaultExtOfType(T, 3), QString());
  // Without a description the extension in capitals takes its place; the mask is put in lower case
  // either way.
  EXPECT_EQ(TypeFilterEntry("", "Gwc"), "GWC|*.gwc");
  EXPECT_EQ(TypeFilterEntry("Curves", "GWC"), "Curves|*.gwc");
  // The first argument may be an extension or a whole mask. An empty one matches nothing, and
  // neither does an empty list.
  EXPECT_TRUE(MatchesMaskList(".png", "*.bmp;*.png"));
  EXPECT_TRUE(MatchesMaskList("*.png", "*.png"));
  EXPECT_FALSE(MatchesMaskList(".png", ""));
  EXPECT_FALSE(MatchesMaskList("", "*.png"));
}

TEST_F(FileTypes, BindingAbsentLeavesTheBuiltInFormats) {
  SetFreeImagePath(QStringLiteral("/nonexistent-plugins"));
  EXPECT_TRUE(FreeImagePath.isEmpty());
  // The fixture does not restore this global name, so it is put back right after the load and
  // before the checks.
  const QString System = FreeImageSystemName;
  FreeImageSystemName = QStringLiteral("/nonexistent-plugins/libfreeimage.so.3");
  QMenu* None = nullptr;
  LoadFreeImage(None);
  FreeImageSystemName = System;
  EXPECT_FALSE(FreeImageLoaded());
  // The five built-in pairs, and nothing added by the failed load.
  EXPECT_EQ(Fields(GetSaveFilter(), '|').size(), 10);
  EXPECT_EQ(FreeImageFileType("a.png"), -1);
  EXPECT_EQ(FreeImageLoadFormat("a.png"), -1);
  // Run-length files are saved as the bitmap format, a mapping that holds with no library bound.
  EXPECT_EQ(FreeImageSaveFormat("a.RLE"), fifBmp);
  EXPECT_EQ(FreeImageAllMasks(), QString());
  EXPECT_EQ(FreeImageFormatName("a.png"), QString());
  EXPECT_FALSE(LoadFreeImageLibrary("/nonexistent-plugins/FreeImage_64.gwl"));
  // A library that loads but lacks the names is released again.
  EXPECT_FALSE(LoadFreeImageLibrary("libz.so.1"));
  EXPECT_FALSE(FreeImageLoaded());
}

TEST_F(FileTypes, PluginsFolderComesFirst) {
  QTemporaryDir Dir;
  // The folder exists but does not hold the library yet, so no path is kept.
  SetFreeImagePath(Dir.path());
  EXPECT_TRUE(FreeImagePath.isEmpty());
  QFile F(Dir.filePath("FreeImage_64.gwl"));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.close();
  // The file is empty, so its presence is enough for the path to be set. The trailing slash must
  // not end up doubled in the result.
  SetFreeImagePath(Dir.path() + "/");
  EXPECT_EQ(FreeImagePath, Dir.filePath("FreeImage_64.gwl"));
  // A name that is not in the folder clears the path found by the call before.
  SetFreeImagePath(Dir.path(), "other.gwl");
  EXPECT_TRUE(FreeImagePath.isEmpty());
}

TEST_F(FileTypes, FiltersWithFreeImage) {
  if (!BindFreeImage()) GTEST_SKIP() << "FreeImage is not installed";
  EXPECT_EQ(GetField(1, GetOpenFilter(), '|'), "*.*");
  EXPECT_EQ(FreeImageMasks(fifTiff), "*.tif;*.tiff");
  EXPECT_EQ(FormatFilterEntry("BMP"), FreeImageFilterEntry(fifBmp));
  const QStringList S = Fields(GetSaveFilter(), '|');
  // Twelve pairs: descriptions at even places, masks at odd ones. The five built-in pairs fill 0
  // to 9, so what the library adds starts at 10.
  ASSERT_EQ(S.size(), 24);
  EXPECT_EQ(S[10], "RLE");
  EXPECT_EQ(S[11], "*.rle");
  EXPECT_EQ(S[13], "*.tga;*.targa");
  EXPECT_EQ(S[15], "*.tif;*.tiff");
  EXPECT_EQ(S[19], "*.jp2");
  EXPECT_EQ(S[23], "*.xpm");
  EXPECT_TRUE(GetImageMasks().startsWith("*.gwi;*.bmp;*.ico;*.jpg"));
  EXPECT_FALSE(GetOpenFilter().contains("wmf"));
  EXPECT_TRUE(IsSavableFile("x.webp"));
  EXPECT_TRUE(IsFreeImageAlphaFile("x.tif"));
  EXPECT_TRUE(SupportsAlpha("x.tif", false));
  EXPECT_EQ(FreeImageSaveFormat("x.tif"), fifTiff);
  EXPECT_EQ(FreeImageSaveFormat("x.RLE"), fifBmp);
  EXPECT_TRUE(SameFreeImageFamily(7, 15));  // plain bitmap and raw pixel map: one reader
  EXPECT_FALSE(SameFreeImageFamily(fifJpeg, fifPng));
  QTemporaryDir Dir;
  QFile Junk(Dir.filePath("junk.dat"));
  ASSERT_TRUE(Junk.open(QIODevice::WriteOnly));
  // The content matches no known signature and the extension is no picture's, so neither can give
  // a format.
  Junk.write("nothing an image reader knows");
  Junk.close();
  EXPECT_EQ(FreeImageFileType(Junk.fileName()), -1);
  EXPECT_EQ(FreeImageFormatName(Junk.fileName()), QString());
}
