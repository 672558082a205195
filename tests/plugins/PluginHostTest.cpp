// The plug-in host with no window: the fixture plug-ins of every kind found, bound and run
// through the host services on the active document of a workspace of the test's own (the
// program's services stand in for its folders only and show no image), and the odd files
// of a plug-ins folder skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RecordingPluginHost.h"
#include "document/Document.h"
#include "document/Workspace.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginServices.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

using namespace gwtest;

namespace {

// The build passes the folder in as a macro. It has to expand to a string literal, since
// QStringLiteral takes nothing else.
const QString Fixtures = QStringLiteral(GW_PLUGIN_FIXTURES);

// Name goes without the extension and may hold a subfolder: "sub/ExportWriter" gives
// <fixtures>/sub/ExportWriter.gwl.
QString Fixture(const char* Name) { return Fixtures + u'/' + QString::fromLatin1(Name) + QStringLiteral(".gwl"); }

// Binds a fixture just long enough to describe it. The binding ends with this function, so the
// item is a description only, and a later Execute or ShowAbout binds again from its FileName. A
// failed bind is noted with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then goes on with a blank item.
TPluginItem ItemOf(const char* Name) {
  QString Why;
  auto L = TPluginLibrary::Bind(Fixture(Name), QStringLiteral("EN"), QStringLiteral("English"), &Why);
  EXPECT_TRUE(L) << Name << ": " << Why.toStdString();
  return L ? L->Describe() : TPluginItem{};
}

// A 6 x 4 picture whose pixel (x, y) has red 10 x, green 20 y, blue 7.
std::unique_ptr<TBitmap> Picture(int W = 6, int H = 4) {
  // No channel wraps up to 26 columns (10 x 25 = 250) and 13 rows (20 x 12 = 240). The bottom
  // right pixel (5, 3) of the default size is RGB(50, 60, 7), the value many tests look for.
  return MakeBitmap(W, H, [](int X, int Y) { return RGB(10 * X, 20 * Y, 7); });
}

// The order of the members matters. Document and Doc are references taken from the member before
// them, so Work has to be built first. Members end in reverse order, so Host goes before the Work
// and Shown its environment points at.
struct HostFixture : ::testing::Test {
  TWorkspace Work;
  TDocument& Document = *Work.NewDocument(10);
  TMyImageLayered& Doc = *Document.Image();
  TRecordingPluginHost Shown;
  // The program's folders; it shows no image.
  std::unique_ptr<TFakeMainServices> Fake;
  TPluginHost Host;
  void SetUp() override {
    // The picture is a temporary that ends with this statement, so the tests rely on the layer
    // keeping its own copy of the pixels.
    Doc.AddBackground(Picture().get(), nullptr, QStringLiteral("#0"));
    Work.SetActive(&Document);
    Host.Environment().Workspace = &Work;
    Host.Environment().DocumentHost = &Shown;
    Fake = std::make_unique<TFakeMainServices>(nullptr);
  }
};

}  // namespace

// The first bar parts the description from the menu text, and later bars stay in the menu text.
// Without a bar the one text serves as both. A leading bar means the rest is one text for both,
// with its bars dropped. Ampersands and closing dots go, and each half is cut at 32 characters,
// where a space left at the end stays.
TEST(PluginCaption, SplitsDescriptionAndMenuText) {
  struct Case {
    const char* Caption;
    const char* Description;
    const char* Menu;
  } Cases[] = {
      {"Sharpen", "Sharpen", "Sharpen"},
      {"About text|Menu text", "About text", "Menu text"},
      {"A|B|C", "A", "B|C"},
      {"|Whole|caption", "Wholecaption", "Wholecaption"},
      {"&Clean me...|Item", "Clean me", "Item"},
      {"Description that runs well beyond thirty-two|Menu text that also runs beyond thirty-two",
       "Description that runs well beyon", "Menu text that also runs beyond "},
  };
  for (const Case& C : Cases) {
    QString D, M;
    SplitPluginCaption(QString::fromUtf8(C.Caption), D, M);
    EXPECT_EQ(D, QString::fromUtf8(C.Description)) << C.Caption;
    EXPECT_EQ(M, QString::fromUtf8(C.Menu)) << C.Caption;
  }
}

TEST(PluginScan, ListsEveryKindAndSkipsWhatIsNoPlugin) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString D = Dir.path();
  // QFile::copy makes no folders, so the subfolder has to be there before the export fixture is
  // copied into it. Finding that fixture shows that the scan goes below the top folder.
  QDir().mkpath(D + QStringLiteral("/sub"));
  for (const char* N : {"FilterInvert", "ImageWiden", "ImportMaker", "ToolProbe", "WrongVersion", "NotAPlugin",
                        "BadKind"})
    ASSERT_TRUE(QFile::copy(Fixture(N), D + u'/' + QString::fromLatin1(N) + QStringLiteral(".gwl")));
  ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/sub/ExportWriter.gwl"), D + QStringLiteral("/sub/ExportWriter.gwl")));
  // The two libraries that share the folder by name are never taken for plug-ins, even
  // when they would bind as one.
  ASSERT_TRUE(QFile::copy(Fixture("FilterNoChange"), D + QStringLiteral("/8bf_64.gwl")));
  ASSERT_TRUE(QFile::copy(Fixture("FilterNoChange"), D + QStringLiteral("/FreeImage_64.gwl")));
  // A plug-in cut short, and a file of text.
  QFile Whole(Fixture("FilterInvert"));
  ASSERT_TRUE(Whole.open(QIODevice::ReadOnly));
  QFile Cut(D + QStringLiteral("/Truncated.gwl"));
  ASSERT_TRUE(Cut.open(QIODevice::WriteOnly));
  // The first third of a real plug-in has a genuine start, so it gets further than the text file
  // does before it turns out to be unusable.
  Cut.write(Whole.read(Whole.size() / 3));
  // Closing flushes the buffered bytes, so the scan finds the cut file on disk and not an empty
  // one.
  Cut.close();
  QFile Text(D + QStringLiteral("/Readme.gwl"));
  ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
  Text.write("not a library\n");
  Text.close();

  TPluginHost Host;
  // Twelve files lie in the folder and seven are to be skipped: the wrong version, the
  // non-plug-in, the bad kind, the two reserved names, the cut file and the text.
  EXPECT_EQ(Host.Scan(D), 5);
  QStringList Names;
  // Joining file name and kind in one string lets a single comparison check both.
  for (const TPluginItem& It : Host.Plugins()) Names << QFileInfo(It.FileName).fileName() + u':' + QString::number(It.PluginType);
  // Sorted by caption ("Export test", "Invert test", "Probe test", "Widen test" and the
  // import's "|Import|red").
  QStringList Expected{QStringLiteral("ExportWriter.gwl:3"), QStringLiteral("FilterInvert.gwl:0"),
                       QStringLiteral("ImportMaker.gwl:2"), QStringLiteral("ToolProbe.gwl:4"),
                       QStringLiteral("ImageWiden.gwl:1")};
  // The sorted copies compare what was found apart from its order; the order is then checked on
  // Names itself for two pairs. This comparison has to come first, because indexOf gives -1 for a
  // missing entry and -1 would pass as "before".
  QStringList SortedNames = Names, SortedExpected = Expected;
  SortedNames.sort();
  SortedExpected.sort();
  EXPECT_EQ(SortedNames, SortedExpected);
  EXPECT_LT(Names.indexOf(QStringLiteral("ExportWriter.gwl:3")), Names.indexOf(QStringLiteral("FilterInvert.gwl:0")));
  EXPECT_LT(Names.indexOf(QStringLiteral("ToolProbe.gwl:4")), Names.indexOf(QStringLiteral("ImageWiden.gwl:1")));
  // A scan has to bind each file to read its description, yet nothing may stay loaded after it.
  EXPECT_FALSE(Host.Loaded());

  // Nothing at all without the folder.
  EXPECT_EQ(Host.Scan(D + QStringLiteral("/missing")), 0);
}

TEST(PluginScan, HeaderFieldsAndGlyph) {
  const TPluginItem Invert = ItemOf("FilterInvert");
  EXPECT_EQ(Invert.Caption, QStringLiteral("Invert test|Invert colours"));
  EXPECT_EQ(Invert.Version, QStringLiteral("v1.2 (test)"));
  EXPECT_EQ(Invert.Author, QStringLiteral("(C) 2026 Fixture & Co"));
  ASSERT_TRUE(Invert.Glyph);
  EXPECT_EQ(Invert.Glyph->Width(), 19);
  EXPECT_EQ(GetBitmapPixel(*Invert.Glyph, 3, 3), RGB(200, 40, 40));
  // The corner pixel's colour is the one left out.
  EXPECT_EQ(Invert.Glyph->TransparentColor(), RGB(255, 0, 255));
  // A pixel in the middle differs from the left-out colour, so the glyph has something to draw.
  EXPECT_NE(Invert.Glyph->TransparentColor(), GetBitmapPixel(*Invert.Glyph, 9, 9));
  // No picture from a plug-in that gives none.
  EXPECT_FALSE(ItemOf("ImageWiden").Glyph);
  // Reserved "7" is this interface too; "6" is not.
  EXPECT_TRUE(TPluginLibrary::Bind(Fixture("FilterNoChange"), {}, {}));
  // The reason is filled in on failure. Only its presence is checked, so the wording is free to
  // change.
  QString Why;
  EXPECT_FALSE(TPluginLibrary::Bind(Fixture("WrongVersion"), {}, {}, &Why));
  EXPECT_FALSE(Why.isEmpty());
}

TEST_F(HostFixture, FilterChangesOnlyTheSelectionsRectangle) {
  Document.Selection.Visible = true;
  // The right and bottom edges are exclusive: this covers x 1 to 3 and y 1 to 2, six pixels.
  // Inside, pixel (2, 1) goes from RGB(20, 20, 7) to RGB(235, 235, 248); pixel (4, 1) lies just
  // outside and keeps its colour.
  Document.Selection.Rect = TRect{1, 1, 4, 3};
  const TPluginCallResult R = Host.Execute(ItemOf("FilterInvert"));
  EXPECT_EQ(R.Outcome, TPluginOutcome::Changed);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 6; ++X) {
      const TColor Was = RGB(10 * X, 20 * Y, 7);
      const bool Inside = X >= 1 && X < 4 && Y >= 1 && Y < 3;
      const TColor Want = Inside ? RGB(255 - 10 * X, 255 - 20 * Y, 248) : Was;
      EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&Doc), X, Y), Want) << X << "," << Y;
    }
  // Busy has to return to zero and the library has to be let go after each run, or the next run
  // would start from a state left over from this one.
  EXPECT_EQ(Shown.Busy, 0);
  EXPECT_FALSE(Host.Loaded());
  EXPECT_TRUE(Shown.Calls.contains(QStringLiteral("Refresh")));
}

TEST_F(HostFixture, AnErrorInsideTheCallIsReportedAndTheBusyStateLeft) {
  // The error must not leave Execute: it comes back as the Failed outcome with its text, and the
  // clean-up is the same as after a good run.
  const TPluginCallResult R = Host.Execute(ItemOf("FilterThrows"));
  EXPECT_EQ(R.Outcome, TPluginOutcome::Failed);
  EXPECT_TRUE(R.Error.contains(QStringLiteral("on purpose"))) << R.Error.toStdString();
  EXPECT_EQ(Shown.Busy, 0);
  EXPECT_FALSE(Host.Loaded());
  // The next call binds again.
  EXPECT_EQ(Host.Execute(ItemOf("FilterInvert")).Outcome, TPluginOutcome::Changed);
}

TEST_F(HostFixture, ServicesRefuseWrongArgumentsAndChangeNothing) {
  const TPluginCallResult R = Host.Execute(ItemOf("ToolProbe"));
  EXPECT_EQ(R.Outcome, TPluginOutcome::NoChange);
  // The probe answers with the number of a call that was accepted although it should have been
  // refused; 0 means that all of them were refused.
  EXPECT_EQ(R.Answer, 0) << "the probe's call number " << R.Answer << " did not fail as it should";
  // The refusal itself is not enough: the digest shows that no pixel moved, and the document count
  // below that no image was opened on the way.
  EXPECT_EQ(BitmapDigest(*TDocument::BackgroundOf(&Doc)), BitmapDigest(*Picture()));
  EXPECT_EQ(Work.Count(), 1);
}

TEST_F(HostFixture, ImageCommandWidensAndImportOpensANewImage) {
  EXPECT_EQ(Host.Execute(ItemOf("ImageWiden")).Outcome, TPluginOutcome::Changed);
  // The old six columns keep their pixels and the four new ones, 6 to 9, are white. The width is
  // asserted first so that the reads below stay inside the bitmap.
  ASSERT_EQ(TDocument::BackgroundOf(&Doc)->Width(), 10);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&Doc), 5, 3), RGB(50, 60, 7));
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&Doc), 8, 2), clWhite);

  EXPECT_EQ(Host.Execute(ItemOf("ImportMaker")).Outcome, TPluginOutcome::Changed);
  // Asserted, because the next line takes the second entry of the list. The workspace holds its
  // documents by pointer, so the fixture's Document reference stays good when the list grows.
  ASSERT_EQ(Work.Count(), 2);
  TDocument* New = Work.Documents()[1].get();
  EXPECT_EQ(Work.Active(), New);
  const TBitmap* Made = New->Background();
  EXPECT_EQ(Made->Width(), 30);
  EXPECT_EQ(GetBitmapPixel(*Made, 29, 19), RGB(255, 0, 0));
  EXPECT_EQ(New->FileName(), QStringLiteral("imported.png"));
  // Made as an image from a file (kind 1): it counts as saved; the first document is as it was.
  EXPECT_TRUE(New->IsFileSource());
  EXPECT_FALSE(New->Modified());
  EXPECT_TRUE(Document.FileName().isEmpty());
}

TEST_F(HostFixture, ExportWritesThroughTheSaveFolder) {
  QTemporaryDir Dir;
  // The export asks the host for the save folder, which the fake answers with this one. The file
  // found there is the proof, so the result of Execute is not looked at.
  Fake->Folder = Dir.path();
  Host.Execute(ItemOf("sub/ExportWriter"));
  QFile F(Dir.path() + QStringLiteral("/exported.ppm"));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Data = F.readAll();
  ASSERT_TRUE(Data.startsWith("P6\n6 4\n255\n"));
  // The header takes 3 + 4 + 4 = 11 bytes. After it come 72 bytes of pixels with no padding
  // between rows, so pixel (5, 3) starts at (3 x 6 + 5) x 3 = 69.
  const QByteArray Pixels = Data.mid(11);
  ASSERT_EQ(Pixels.size(), 6 * 4 * 3);
  // Pixel (5, 3) in red, green, blue order.
  EXPECT_EQ(uint8_t(Pixels[(3 * 6 + 5) * 3]), 50);
  EXPECT_EQ(uint8_t(Pixels[(3 * 6 + 5) * 3 + 1]), 60);
}

TEST_F(HostFixture, AboutRunsThePluginsOwnOrTheHostsWhileLoaded) {
  bool HostShown = false, LoadedMeanwhile = false;
  // Stands for the host's own About box. Whether the plug-in is loaded has to be noted during the
  // call, since it is let go again before ShowAbout returns.
  auto HostAbout = [&](const TPluginItem&) {
    HostShown = true;
    LoadedMeanwhile = Host.Loaded();
  };
  EXPECT_TRUE(Host.ShowAbout(ItemOf("FilterInvert"), HostAbout));
  EXPECT_TRUE(HostShown);
  EXPECT_TRUE(LoadedMeanwhile);
  EXPECT_FALSE(Host.Loaded());
  HostShown = false;
  EXPECT_TRUE(Host.ShowAbout(ItemOf("ImportMaker"), HostAbout));
  EXPECT_FALSE(HostShown);
  // The import fixture's own About sets this file name through the host services, which shows both
  // that it ran and that the services were ready for it.
  EXPECT_EQ(Document.FileName(), QStringLiteral("about-import"));
  // Only the file name is spoilt and the rest of the description stays valid, so the failure comes
  // from binding the file anew at each call.
  TPluginItem Gone = ItemOf("FilterInvert");
  Gone.FileName += QStringLiteral(".missing");
  EXPECT_FALSE(Host.ShowAbout(Gone, HostAbout));
  EXPECT_EQ(Host.Execute(Gone).Outcome, TPluginOutcome::NotBound);
}

TEST_F(HostFixture, WhileTheLayersAreNotPaintedSetImageShowsInTheViewOnly) {
  Doc.MergeLayersForPreview(false);
  // Left up: the view shows the negative, the document is as it was.
  qputenv("GW_TEST_PREVIEW_KEEP", "1");
  TPluginCallResult R = Host.Execute(ItemOf("ExportPreview"));
  // The variable belongs to the whole process. It is cleared before the first ASSERT that could
  // leave the test early, or later runs of the fixture would see it too.
  qunsetenv("GW_TEST_PREVIEW_KEEP");
  EXPECT_EQ(R.Answer, 0) << "the step that went wrong";
  EXPECT_EQ(BitmapDigest(*TDocument::BackgroundOf(&Doc)), BitmapDigest(*Picture()));
  EXPECT_TRUE(Doc.DisableLayersPainting);
  // The size is asserted before the loop reads the view's pixels. The background is compared apart
  // from it, as the negative may show in Bitmap() alone.
  ASSERT_EQ(Doc.Bitmap()->Width(), 6);
  ASSERT_EQ(Doc.Bitmap()->Height(), 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 6; ++X)
      EXPECT_EQ(GetBitmapPixel(*Doc.Bitmap(), X, Y), RGB(255 - 10 * X, 255 - 20 * Y, 248)) << X << "," << Y;
  // Put away: the view shows the layers again.
  R = Host.Execute(ItemOf("ExportPreview"));
  EXPECT_EQ(R.Answer, 0) << "the step that went wrong";
  EXPECT_FALSE(Doc.DisableLayersPainting);
  EXPECT_EQ(BitmapDigest(*TDocument::BackgroundOf(&Doc)), BitmapDigest(*Picture()));
  EXPECT_EQ(BitmapDigest(*Doc.Bitmap()), BitmapDigest(*Picture()));
}

TEST_F(HostFixture, ARunWithoutAStepGoesBackToTheImageAsItFoundIt) {
  // Without a way back given for the run, SetImage(NULL) refuses (step 3) and the negative
  // stays.
  TPluginCallResult R = Host.Execute(ItemOf("ToolRestore"));
  EXPECT_EQ(R.Answer, 3);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&Doc), 5, 3), RGB(205, 195, 248));
  // The image as the run found it, as the program gives it for a tool's run.
  TDocument::BackgroundOf(&Doc)->Assign(Picture().get());
  // A full copy, taken after the background has been put right again, since the run above left the
  // negative in it. The way back below assigns this copy to the document.
  TMyImageLayered Start;
  Start.Assign(&Doc);
  int Restored = 0;
  {
    // The way back holds for as long as this object lives, hence the inner block. It captures
    // Start and Restored by reference, so both are declared outside and outlive it.
    const TPluginRunStart RunStart([&] {
      ++Restored;
      Doc.Assign(&Start);
      return true;
    });
    R = Host.Execute(ItemOf("ToolRestore"));
  }
  EXPECT_EQ(R.Answer, 0) << "the step that went wrong";
  EXPECT_EQ(Restored, 1);
  EXPECT_EQ(BitmapDigest(*TDocument::BackgroundOf(&Doc)), BitmapDigest(*Picture()));
  EXPECT_EQ(Document.FileName(), QStringLiteral("restored.png"));
  // With an undo step of the run, the step's snapshot is the way back.
  Document.PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Test"), {});
  Document.SetFileName(QString());
  // The second argument says that the run has an undo step. The step was prepared while the image
  // was right, so its snapshot holds the original picture.
  R = Host.Execute(ItemOf("ToolRestore"), true);
  EXPECT_EQ(R.Answer, 0) << "the step that went wrong";
  EXPECT_EQ(BitmapDigest(*TDocument::BackgroundOf(&Doc)), BitmapDigest(*Picture()));
  // Still one: the way back given earlier ended with its block and was not called for this run.
  EXPECT_EQ(Restored, 1);
}

// --- The services one by one, through the record as a plug-in gets it.

struct ServiceFixture : HostFixture {
  // The record starts zeroed and is filled in SetUp. The tests call its function pointers
  // directly, with no plug-in and no Execute between.
  GwPluginHostRecord R{};
  TPluginEnvironment Env;
  // The base set-up comes first, because it makes and activates the document the services work on.
  // Level 4 is the highest, so every service the tests call is filled in.
  void SetUp() override {
    HostFixture::SetUp();
    Env.Workspace = &Work;
    Env.DocumentHost = &Shown;
    FillHostRecord(&R, 4, Env);
  }
  // One buffer of 12288 bytes shared by all the bitmaps of a test; the largest, 9 x 5, needs 135.
  // What one call wrote is still there for the next.
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(64 * 64 * 3);
  // Rows are packed at three bytes a pixel with no padding. The result only points into Pixels, so
  // the vector must not be resized while a bitmap is in use.
  GwBitmap Bmp(int W, int H, int Bits = 24) { return GwBitmap{W, H, Bits, W * 3, Pixels.data()}; }
};

TEST(PluginRecord, WritesTheSlotsOfItsLevelOnly) {
  TPluginEnvironment Env;
  Env.MainWindow = 77;
  // The markers are made-up addresses that are compared and never called. A slot above the level
  // asked for has to keep its marker: level 1 leaves both alone, level 2 replaces NewBitmapRecord
  // but not GetSelMask.
  const auto Marker = reinterpret_cast<GwBitmapRecordCall>(0x55);
  GwPluginHostRecord R{};
  R.NewBitmapRecord = Marker;
  R.GetSelMask = reinterpret_cast<GwBitmapOut>(0x56);
  FillHostRecord(&R, 1, Env);
  EXPECT_EQ(R.MainHandle, 77u);
  EXPECT_EQ(R.ImageAvailable, 0);
  EXPECT_NE(R.EnumImages, nullptr);
  EXPECT_EQ(R.NewBitmapRecord, Marker);
  FillHostRecord(&R, 2, Env);
  EXPECT_NE(R.NewBitmapRecord, Marker);
  EXPECT_EQ(R.GetSelMask, reinterpret_cast<GwBitmapOut>(0x56));
  R.Level4Reserved = reinterpret_cast<void*>(0x57);
  FillHostRecord(&R, 9, Env);  // above 4 counts as 4
  EXPECT_NE(R.GetLayerPos, nullptr);
  // Even at the highest level the reserved slot is left as the caller had it.
  EXPECT_EQ(R.Level4Reserved, reinterpret_cast<void*>(0x57));
}

TEST_F(ServiceFixture, BitmapRecordRowsArePadded) {
  GwBitmapRecord Rec{};
  Rec.Width = 5;
  Rec.Height = 2;
  ASSERT_EQ(R.NewBitmapRecord(&Rec), 1);
  // A row of 5 pixels uses 15 bytes and is padded to 16, so two rows take 32. Step from row to row
  // by LineSize, not BytesPerLine.
  EXPECT_EQ(Rec.BytesPerLine, 15);
  EXPECT_EQ(Rec.LineSize, 16);
  EXPECT_EQ(Rec.ImageSize, 32);
  EXPECT_EQ(Rec.BytesPerPixel, 3);
  EXPECT_EQ(R.GetBitmapScanLine(&Rec, 1) - R.GetBitmapScanLine(&Rec, 0), 16);
  // Rows count from 0, so 2 is already past the end of a picture two rows high.
  EXPECT_EQ(R.GetBitmapScanLine(&Rec, 2), nullptr);
  EXPECT_EQ(R.FreeBitmapRecord(&Rec), 1);
  // Freeing twice is harmless: the second call finds nothing to free and answers 0.
  EXPECT_EQ(R.FreeBitmapRecord(&Rec), 0);
  GwBitmapRecord Huge{};
  // One row would need 3 x 2^30 bytes, more than a signed 32-bit size can hold, so the record has
  // to be refused and not allocated with a wrapped size.
  Huge.Width = 1 << 30;
  Huge.Height = 4;
  EXPECT_EQ(R.NewBitmapRecord(&Huge), 0);
}

TEST_F(ServiceFixture, ImageAndColourCount) {
  GwBitmap Narrow = Bmp(5, 4);
  // A fill pattern shows that a bitmap of the wrong width is refused before any byte is written.
  std::fill(Pixels.begin(), Pixels.end(), 0xAB);
  EXPECT_EQ(R.GetImage(&Narrow), 0);
  EXPECT_EQ(Pixels[0], 0xAB);
  GwBitmap Whole = Bmp(6, 4);
  EXPECT_EQ(R.GetImage(&Whole), GW_TRUE);
  // Plug-in bitmaps are in blue, green, red order, so red is the third byte of pixel (5, 3), at 69
  // + 2. The exported file above has red first.
  EXPECT_EQ(Pixels[(3 * 6 + 5) * 3 + 2], 50);

  // Counts of 1 and 300 are answered with the full 2^24 colours, while 16 and 256 are taken as
  // asked. The order matters: 256 comes last and is what GetColorCount reads below.
  struct {
    int32_t Asked, Answer;
  } Counts[] = {{1, 16777216}, {300, 16777216}, {16, 16}, {256, 256}};
  for (const auto& C : Counts) EXPECT_EQ(R.SetColorCount(C.Asked), C.Answer) << C.Asked;
  EXPECT_EQ(R.GetColorCount(), 256);
  EXPECT_EQ(R.GetImageType(), 1);
  // The image type follows the count: 1 after the 256 colours above, 2 once the count is set to 0.
  R.SetColorCount(0);
  EXPECT_EQ(R.GetImageType(), 2);
}

TEST_F(ServiceFixture, LargerImageKeepsTransparencyButNotOnTwoLayers) {
  TDocument::BackgroundOf(&Doc)->SetTransparentColor(RGB(1, 2, 3));
  TDocument::BackgroundOf(&Doc)->Transparent = true;
  GwBitmap Big = Bmp(8, 5);
  EXPECT_EQ(R.SetImage(&Big), GW_TRUE);
  EXPECT_EQ(TDocument::BackgroundOf(&Doc)->Width(), 8);
  EXPECT_TRUE(TDocument::BackgroundOf(&Doc)->Transparent);
  EXPECT_EQ(R.GetTransparentColor(), RGB(1, 2, 3));
  // From the second layer on, the background can neither change size nor lose its transparent
  // colour; both calls are refused and the width stays 8.
  Doc.AddLayer(2, 2, clRed, TPoint{0, 0}, 100, QStringLiteral("#1"));
  GwBitmap Bigger = Bmp(9, 5);
  EXPECT_EQ(R.SetImage(&Bigger), 0);
  EXPECT_EQ(TDocument::BackgroundOf(&Doc)->Width(), 8);
  EXPECT_EQ(R.SetTransparentColor(GW_COLOR_NONE), 0);
}

TEST_F(ServiceFixture, FadeNamesAndFolders) {
  EXPECT_EQ(R.FadeImage(101), 0);
  EXPECT_EQ(R.FadeImage(-1), 0);
  // The snapshot has to be taken before the black fill, as fading mixes it with the present image:
  // 100 keeps the black, 0 brings back RGB(50, 60, 7).
  Document.PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Test"), {});
  TDocument::BackgroundOf(&Doc)->Canvas()->Brush.Color = clBlack;
  TDocument::BackgroundOf(&Doc)->Canvas()->FillRect(TRect{0, 0, 6, 4});
  EXPECT_EQ(R.FadeImage(100), GW_TRUE);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&Doc), 5, 3), clBlack);
  EXPECT_EQ(R.FadeImage(0), GW_TRUE);
  EXPECT_EQ(GetBitmapPixel(*TDocument::BackgroundOf(&Doc), 5, 3), RGB(50, 60, 7));

  Document.SetFileName(QStringLiteral("/pictures/photo.png"));
  GwChar Buf[8];
  // The length leaves out the closing zero: 3 gives three characters and the terminator, so the
  // buffer needs room for one more. This is why the 64 characters of Dir are passed as 63.
  R.GetImgFileName(Buf, 3);
  EXPECT_EQ(PluginText(Buf, 8), QStringLiteral("/pi"));
  GwChar Dir[64];
  Fake->Program = QStringLiteral("/opt/gw");
  R.GetAppDir(Dir, 63);
  EXPECT_EQ(PluginText(Dir, 64), QStringLiteral("/opt/gw/"));
}

TEST_F(ServiceFixture, LayerServicesRefuseOtherLayerKinds) {
  // An adjustment layer has no bitmap of its own: reading and writing are refused, and position
  // and rectangle come back as zero and empty, not as an error.
  const int Adjust = Doc.AddLayerAdjust(TAdjustLayerInfos{}, 100, QStringLiteral("#2"));
  Doc.SetLayerIndex(Adjust);
  GwBitmap B = Bmp(6, 4);
  EXPECT_EQ(R.GetLayerBitmap(&B), 0);
  EXPECT_EQ(R.SetLayerBitmap(&B), 0);
  EXPECT_EQ(R.GetLayerPos().X, 0);
  const GwRect Empty = R.GetLayerRect();
  EXPECT_EQ(Empty.Right - Empty.Left, 0);
  const int Layer = Doc.AddLayer(3, 2, clRed, TPoint{2, 1}, 100, QStringLiteral("#3"));
  Doc.SetLayerIndex(Layer);
  EXPECT_EQ(R.GetLayerPos().X, 2);
  const GwRect LR = R.GetLayerRect();
  // The edges are exclusive: left 2 plus width 3 gives 5, top 1 plus height 2 gives 3.
  EXPECT_EQ(LR.Right, 5);
  EXPECT_EQ(LR.Bottom, 3);
  GwBitmap Small = Bmp(3, 2);
  EXPECT_EQ(R.GetLayerBitmap(&Small), GW_TRUE);
  EXPECT_EQ(Pixels[2], 255);  // red
}

TEST(PluginAvailability, FlagsAndKinds) {
  TPluginFacts None;
  TPluginFacts One;
  One.Image = true;
  One.Documents = 1;
  One.TrueColour = true;
  One.Layers = 1;
  One.BackgroundUsable = One.CurrentLayerUsable = true;
  One.FileName = QStringLiteral("/a/b.JPG");
  // Copied once One is complete, so each variant differs from it in a single fact. The table holds
  // references to these, so they have to outlive it.
  TPluginFacts TwoLayers = One;
  TwoLayers.Layers = 2;
  TPluginFacts Locked = One;
  Locked.BackgroundUsable = false;
  // Tools and imports run without an image unless a flag asks for one; filters and exports always
  // need it. Kind 1 also needs a single layer and a usable background. The two colour flags
  // together mean that either will do, so the last case passes although the paletted flag alone
  // fails.
  struct Case {
    const char* What;
    int Kind, Flags;
    const TPluginFacts& Facts;
    bool Available;
  } Cases[] = {
      {"tool without image", 4, 0, None, true},
      {"tool asking for an image", 4, GW_FLAG_NEEDS_IMAGE, None, false},
      {"import without image", 2, 0, None, true},
      {"filter without image", 0, 0, None, false},
      {"export without image", 3, 0, None, false},
      {"filter asking for a selection", 0, GW_FLAG_SELECTION, One, false},
      {"filter asking for none", 0, GW_FLAG_NO_SELECTION, One, true},
      {"image on two layers", 1, 0, TwoLayers, false},
      {"image on a locked background", 1, 0, Locked, false},
      {"image on one layer", 1, 0, One, true},
      {"JPEG file", 4, GW_FLAG_JPEG, One, true},
      {"PNG file", 4, GW_FLAG_PNG, One, false},
      {"two documents", 4, GW_FLAG_TWO_DOCUMENTS, One, false},
      {"paletted", 4, GW_FLAG_PALETTED, One, false},
      {"true colour and paletted", 4, GW_FLAG_TRUE_COLOR | GW_FLAG_PALETTED, One, true},
  };
  for (const Case& C : Cases) EXPECT_EQ(PluginAvailable(C.Kind, C.Flags, C.Facts), C.Available) << C.What;
}

// A format flag holds for the extensions of the formats that answer it, and every flag
// asked must hold.
TEST(PluginAvailability, FormatFlagsFollowTheFileNamesExtension) {
  TPluginFacts F;
  F.Image = true;
  F.Documents = 1;
  F.TrueColour = true;
  F.Layers = 1;
  // Case does not matter, and only listed extensions count: "JPE" is JPEG, "jif" is not. No one
  // extension can answer PNG and GIF together, so that pair fails, unlike the pair of colour
  // flags. A name without extension answers no format, and flags of 0 ask for none.
  const struct {
    const char* File;
    int Flags;
    bool Available;
  } Cases[] = {
      {"a.jpeg", GW_FLAG_JPEG, true},  {"a.JPE", GW_FLAG_JPEG, true},   {"a.jif", GW_FLAG_JPEG, false},
      {"a.gif", GW_FLAG_GIF, true},    {"a.gif", GW_FLAG_PNG, false},   {"a.png", GW_FLAG_PNG, true},
      {"a.bmp", GW_FLAG_BMP, true},    {"a.rle", GW_FLAG_BMP, true},    {"a.tiff", GW_FLAG_TIFF, true},
      {"a.tga", GW_FLAG_TIFF, false},  {"a.gws", GW_FLAG_GWS, true},    {"a.gwi", GW_FLAG_GWS, false},
      {"a.png", GW_FLAG_PNG | GW_FLAG_GIF, false},                      {"a", GW_FLAG_BMP, false},
      {"a.gwi", 0, true},
  };
  for (const auto& C : Cases) {
    // Only the file name changes from case to case, so a different answer comes from the extension
    // and the flags alone.
    F.FileName = QString::fromLatin1(C.File);
    EXPECT_EQ(PluginAvailable(4, C.Flags, F), C.Available) << C.File << " " << C.Flags;
  }
}
