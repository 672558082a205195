// The batch run on real folders: photographs and the python test images plus damaged
// files, read back after the run and compared with the same chain run one file at a time.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "batch/BatchRun.h"
#include "commands/BatchStepCommands.h"
#include "commands/CommandRegistry.h"
#include "commands/Noise.h"
#include "commands/WatermarkCommands.h"
#include "document/MyGraphic.h"
#include "files/BmpOE2.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"
#include "support/ExternalReader.h"
#include "support/FileFaults.h"

namespace {

using namespace gwtest;

// A source folder of real pictures (each present sample copied under a name of its
// own) and two damaged files; the export folder beside it.
struct TFolders {
  // Removed from disk with everything in it when the struct goes out of scope, so a test has no
  // clean-up of its own for its folders.
  QTemporaryDir Dir;
  QString Source, Export;
  // Names in the order they were added. The first test compares them directly with the report,
  // which follows the sorted file list, so there the files must be added in name order.
  QStringList Good, Damaged;

  TFolders() {
    Source = Dir.path() + "/src";
    Export = Dir.path() + "/out";
    QDir().mkpath(Source);
    QDir().mkpath(Export);
  }
  // A sample that is not installed is passed over without a failure, so Good may end up shorter
  // than the number of calls. A test that needs real pictures has to check its size.
  void Add(const QString& Pattern, const QString& Name) {
    const QString F = FindSystemFile(Pattern);
    if (F.isEmpty()) return;
    if (QFile::copy(F, Source + "/" + Name)) Good << Name;
  }
  // The ASSERT leaves only this function, not the test that called it; the name then stays out of
  // Damaged. The bytes are on disk once F closes at the end of the function.
  void AddBytes(const QString& Name, const QByteArray& Bytes) {
    QFile F(Source + "/" + Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
    Damaged << Name;
  }
  // Saves a copy, so the caller's bitmap stays as it was whatever the writer does to the one it
  // gets. SaveBitmapFile is given the full name, extension included, and the test lists rely on
  // that same name.
  void AddPicture(const QString& Name, const TBitmap& B) {
    TBitmap Copy;
    Copy.Assign(&B);
    OptionsOE.DisableErrorMsg = true;
    ASSERT_TRUE(SaveBitmapFile(Source + "/" + Name, &Copy));
    Good << Name;
  }
  // Every file in name order (as the dialog's list gives them).
  QStringList All() const {
    QStringList L = QDir(Source).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    return L;
  }
};

// The letter prefixes do two jobs. They fix the sorted order, and they keep the base names apart:
// four samples are called python, and without c_ to f_ they would share one output name once
// exported in a single format.
void AddRealPictures(TFolders& F) {
  F.Add("/usr/share/backgrounds/mate/nature/TwoWings.jpg", "a_wings.jpg");
  F.Add("/usr/share/backgrounds/mate/nature/LadyBird.jpg", "b_ladybird.jpg");
  F.Add("/usr/lib/python3*/test/imghdrdata/python.png", "c_python.png");
  F.Add("/usr/lib/python3*/test/imghdrdata/python.gif", "d_python.gif");
  F.Add("/usr/lib/python3*/test/imghdrdata/python.bmp", "e_python.bmp");
  F.Add("/usr/lib/python3*/test/imghdrdata/python.jpg", "f_python.jpg");
}

void AddDamaged(TFolders& F) {
  // A JPEG cut after its header, and text named as a PNG.
  const QString Jpeg = FindSystemFile("/usr/lib/python3*/test/imghdrdata/python.jpg");
  // 200 bytes keep the start of a real JPEG but not its picture data. Without the sample, four
  // marker bytes stand in, with the length given explicitly. Both names sort after the a_ to f_
  // samples, which keeps the failed files last in the first test.
  QByteArray Cut;
  if (!Jpeg.isEmpty()) {
    QFile In(Jpeg);
    if (In.open(QIODevice::ReadOnly)) Cut = In.read(200);
  }
  if (Cut.isEmpty()) Cut = QByteArray("\xFF\xD8\xFF\xE0", 4);
  F.AddBytes("m_cut.jpg", Cut);
  F.AddBytes("n_text.png", QByteArray("this is no picture at all\n"));
}

// Gives null when the file does not load, which callers check before using the picture. The bitmap
// keeps the pixel format the loader chose, so a caller comparing digests converts it to 24 bits
// first.
std::unique_ptr<TBitmap> ReadBack(const QString& File) {
  auto B = std::make_unique<TBitmap>();
  QString Name = File;
  OptionsOE.DisableErrorMsg = true;
  if (!LoadBitmapFile(Name, B.get(), QString())) return nullptr;
  return B;
}

// The picture the batch must write for Source: the same load and the same chain, one
// file, on this thread, without the writer's coding (compared before saving).
std::unique_ptr<TBitmap> ExpectedPicture(const TBatchSettings& S, const QString& Source) {
  auto B = ReadBack(Source);
  if (!B) return nullptr;
  // The chain starts from an opaque 24-bit picture. RunBatchSteps changes B in place, so the same
  // bitmap is the result; a chain that fails gives null, just as a failed load does.
  B->Transparent = false;
  B->SetPixelFormat(TPixelFormat::pf24bit);
  TMyImageLayered Doc;
  if (!RunBatchSteps(S, B.get(), &Doc, QString(), {})) return nullptr;
  return B;
}

// The step of Item with some of its values set by name.
TBatchStep Step(const char* Item, std::initializer_list<std::pair<const char*, double>> Values = {}) {
  // Starts from the step's default values and overrides the named ones. A name that Set refuses is
  // reported as a test failure, but the step is still returned with the remaining values set.
  TBatchStep S = BatchStep(Item);
  for (const auto& [Name, Value] : Values) EXPECT_TRUE(S.Values.Set(Name, Value)) << Item << " " << Name;
  return S;
}


// Steps stays empty unless the test fills it; such a run only converts the files to the chosen
// format. The other fields keep their defaults too.
TBatchSettings Settings(const TFolders& F, const QStringList& Files) {
  TBatchSettings S;
  S.SourceFolder = F.Source;
  S.ExportFolder = F.Export;
  S.Files = Files;
  return S;
}

// A missing or unreadable file gives an empty array. Signature checks then fail as they should,
// but two missing files would compare equal, so a comparison of contents needs a second check
// beside it.
QByteArray FileBytes(const QString& Name) {
  QFile F(Name);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

TEST(BatchRunTest, RealFolderWritesEveryGoodFileWithItsStepsAndListsTheDamagedOnes) {
  TFolders F;
  AddRealPictures(F);
  if (F.Good.size() < 3) GTEST_SKIP() << "sample pictures not installed (scripts/deps.sh)";
  AddDamaged(F);
  TBatchSettings S = Settings(F, F.All());
  S.Format = TBatchFormat::bfPng;  // lossless: the pixels read back are those written
  // Both sides shrink to 25 %, then a frame 3 pixels wide is added outside, 6 pixels more in each
  // direction. A picture 100 pixels wide comes out at 25 + 6 = 31.
  S.Steps = {Step(AutoSizeItem, {{"Unit", 1}, {"Width", 25}, {"Height", 25}}), Step("MenuFiltreDurcir"),
             Step("MenuFiltreTeinteSepia"), Step(AutoFrameItem, {{"Width", 3}, {"Outside", 1}, {"Colour", clRed}})};
  S.Workers = 4;
  TBatchControl Control;
  // Atomic, so the count holds even if workers call back at the same time.
  std::atomic<int> Calls{0};
  const TBatchReport R = RunBatch(S, Control, [&](int Finished, int Total) {
    EXPECT_LE(Finished, Total);
    ++Calls;
  });
  EXPECT_FALSE(R.Interrupted);
  // One call for each listed file, the two damaged ones included: progress counts files finished,
  // not files written.
  EXPECT_EQ(Calls.load(), int(S.Files.size()));
  EXPECT_EQ(R.DoneNames(), F.Good) << "written in the list's order";
  EXPECT_EQ(R.FailedNames(), F.Damaged);
  for (const QString& Name : F.Good) {
    SCOPED_TRACE(Name.toStdString());
    const QString Out = F.Export + "/" + QFileInfo(Name).completeBaseName() + ".png";
    EXPECT_TRUE(FileBytes(Out).startsWith("\x89PNG")) << "a PNG file";
    auto Source = ReadBack(F.Source + "/" + Name);
    auto Written = ReadBack(Out);
    auto Expected = ExpectedPicture(S, F.Source + "/" + Name);
    ASSERT_TRUE(Source && Written && Expected);
    EXPECT_EQ(Written->Width(), Round(Source->Width() * 0.25) + 6);
    EXPECT_EQ(Written->Height(), Round(Source->Height() * 0.25) + 6);
    EXPECT_EQ(PixelAt(*Written, 0, 0), clRed) << "the frame outside";
    // The digest has to compare like with like: the PNG may load in another pixel format, while
    // the expected picture is already 24-bit.
    Written->SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(BitmapDigest(*Written), BitmapDigest(*Expected)) << "the steps of the engine, one by one";
  }
  for (const QString& Name : F.Damaged)
    EXPECT_FALSE(QFile::exists(F.Export + "/" + QFileInfo(Name).completeBaseName() + ".png"));
}

TEST(BatchRunTest, SeveralFilesAtOnceWriteTheBytesOfOneAtATime) {
  TFolders F;
  AddRealPictures(F);
  // Six generated pictures from 90 x 60 up to 125 x 85, each with its own seed, so the comparison
  // has enough files to spread over five workers even when no sample is installed.
  for (int i = 0; i < 6; ++i) F.AddPicture(QStringLiteral("p%1.bmp").arg(i), *TestPicture(90 + 7 * i, 60 + 5 * i, i + 1));
  AddDamaged(F);
  TBatchSettings S = Settings(F, F.All());
  S.Format = TBatchFormat::bfJpeg;
  S.JpegQuality = 70;
  S.Steps = {Step(AutoSizeItem, {{"Width", 120}, {"Height", 80}}),
             Step(AutoTonesItem, {{"Gamma", 14}, {"Contrast", 20}, {"ContrastChannel", 4}}),
             Step("MenuFiltreRelief2"),
             Step(NoizeRecord.Item, {{"Amount", 15}, {"Uniform", 1}}),
             Step("MenuFiltreFlouInt"),
             Step(AutoLevelsItem),
             Step(AutoContrastItem),
             Step(AutoCanvasItem, {{"Width", 160}, {"Height", 160}, {"Position", 8}, {"Shadow", 1}})};
  FreezeRandomize(true);
  // The noise step draws random numbers. Both runs begin from this seed, set again at the top of
  // the loop; otherwise the second run would go on from where the first left the generator and its
  // noise could differ.
  const uint32_t Seed = Rng::RandSeed = 12345;
  std::vector<QByteArray> Runs[2];
  int Index = 0;
  for (const int Workers : {1, 5}) {
    Rng::RandSeed = Seed;
    // The folder is emptied between the runs, so a file the second run failed to write cannot be
    // read as a leftover of the first.
    QDir(F.Export).removeRecursively();
    QDir().mkpath(F.Export);
    S.Workers = Workers;
    TBatchControl Control;
    const TBatchReport R = RunBatch(S, Control);
    EXPECT_EQ(R.FailedNames(), F.Damaged);
    // Collected in the report's order, not in the order workers finished, so the same position in
    // both lists means the same source file.
    for (const QString& Name : R.DoneNames()) Runs[Index].push_back(FileBytes(F.Export + "/" + QFileInfo(Name).completeBaseName() + ".jpg"));
    ++Index;
  }
  // Released before the assertions, because a failing ASSERT leaves the test at once and would
  // carry the frozen state into the tests after it.
  FreezeRandomize(false);
  // Equal lists alone would prove little, since two runs that wrote nothing are equal as well. The
  // count here and the JPEG signature below rule out missing and empty files.
  ASSERT_EQ(Runs[0].size(), F.Good.size());
  EXPECT_EQ(Runs[0], Runs[1]);
  for (const QByteArray& B : Runs[0]) EXPECT_TRUE(B.startsWith("\xFF\xD8\xFF"));
}

TEST(BatchRunTest, ACancelStopsEveryFileAndLeavesTheStoppedOnesUnsaved) {
  TFolders F;
  // The number is padded to two digits, p00 to p11, so that name order is also number order;
  // unpadded, p10 would sort before p2.
  for (int i = 0; i < 12; ++i) F.AddPicture(QStringLiteral("p%1.bmp").arg(i, 2, 10, QChar('0')), *TestPicture(300, 200, i + 1));
  TBatchSettings S = Settings(F, F.All());
  S.Format = TBatchFormat::bfPng;
  S.Steps = {Step("MenuFiltreAdoucir"), Step("MenuFiltreFlou"), Step("MenuFiltreContoursNet")};
  S.Workers = 2;
  TBatchControl Control;
  // The stop is raised from the progress callback once two files are finished. As these pictures
  // all load, at least two are reported done, while the files still in work have to be given up
  // without leaving an output.
  const TBatchReport R = RunBatch(S, Control, [&](int Finished, int) {
    if (Finished >= 2) Control.Stop = true;
  });
  EXPECT_TRUE(R.Interrupted);
  EXPECT_GE(R.DoneNames().size(), 2);
  EXPECT_LT(R.DoneNames().size(), 12) << "the run ended early";
  const QStringList Written = QDir(F.Export).entryList(QDir::Files);
  EXPECT_EQ(Written.size(), R.DoneNames().size()) << "only the files reported written exist";
  // Looks for temporary and hidden names as well, since a save cut short could leave its partial
  // file under a name the plain listing above does not show.
  EXPECT_TRUE(QDir(F.Export).entryList(QStringList{"*.tmp*", ".*"}, QDir::Files | QDir::Hidden).isEmpty());

  // Stopped before it starts: nothing at all.
  QDir(F.Export).removeRecursively();
  QDir().mkpath(F.Export);
  TBatchControl Stopped;
  Stopped.Stop = true;
  const TBatchReport None = RunBatch(S, Stopped);
  // A run stopped beforehand counts as interrupted, and its report has no entries at all, rather
  // than listing the files as failed.
  EXPECT_TRUE(None.Interrupted);
  EXPECT_TRUE(None.Files.empty());
  EXPECT_TRUE(QDir(F.Export).entryList(QDir::Files).isEmpty());
}

TEST(BatchRunTest, AQuestionPausesTheRunUntilItIsAnswered) {
  TFolders F;
  for (int i = 0; i < 4; ++i) F.AddPicture(QStringLiteral("p%1.bmp").arg(i), *TestPicture(50, 40, i + 1));
  TBatchSettings S = Settings(F, F.All());
  S.Format = TBatchFormat::bfBmp;
  S.Steps = {Step("MenuReglageNegatif")};
  S.Workers = 1;
  TBatchControl Control;
  bool Asked = false;
  const TBatchReport R = RunBatch(S, Control, [&](int Finished, int) {
    // The pause is asked for once, after the first of four files, so three remain to show that the
    // run resumes.
    if (Finished != 1) return;
    // The user is asked and answers No after a while: the run goes on.
    Control.Pause = true;
    Asked = true;
    // The answer comes from another thread, so the callback returns while Pause is still set and
    // the waiting is left to the run itself. Clearing the flag inside the callback would never
    // show the run a pause.
    std::thread([&Control] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Control.Pause = false;
    }).detach();
  });
  EXPECT_TRUE(Asked);
  EXPECT_FALSE(R.Interrupted);
  EXPECT_EQ(R.DoneNames().size(), 4);
}

TEST(BatchRunTest, TwoSourcesOfOneOutputNameWriteOnlyTheFirst) {
  TFolders F;
  // The four widths differ, so the width of an output tells which source it came from. b.BMP and
  // b.bmp are two files only where the file system tells upper from lower case.
  F.AddPicture("a.bmp", *SolidBitmap(10, 10, clBlue));
  F.AddPicture("a.png", *SolidBitmap(12, 12, clRed));
  F.AddPicture("b.BMP", *SolidBitmap(14, 14, clLime));
  F.AddPicture("b.bmp", *SolidBitmap(16, 16, clYellow));
  // Listed by hand to fix who comes first: a.bmp and a.png both lead to a.png, b.BMP and b.bmp
  // both to b.png. The earlier entry must win even with three workers, whichever finishes first.
  TBatchSettings S = Settings(F, QStringList{"a.bmp", "a.png", "b.BMP", "b.bmp"});
  S.Format = TBatchFormat::bfPng;
  S.Workers = 3;
  TBatchControl Control;
  const TBatchReport R = RunBatch(S, Control);
  EXPECT_EQ(R.DoneNames(), (QStringList{"a.bmp", "b.BMP"}));
  EXPECT_EQ(R.FailedNames(), (QStringList{"a.png", "b.bmp"}));
  auto A = ReadBack(F.Export + "/a.png");
  auto B = ReadBack(F.Export + "/b.png");
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->Width(), 10);
  EXPECT_EQ(B->Width(), 14);
}

TEST(BatchRunTest, ASaveThatFailsInTheSourceFolderLeavesTheSourceAsItWas) {
  TFolders F;
  F.AddPicture("x.png", *TestPicture(40, 30, 3));
  F.AddPicture("y.png", *TestPicture(41, 31, 4));
  const QByteArray Before = FileBytes(F.Source + "/x.png");
  TBatchSettings S = Settings(F, QStringList{"x.png", "y.png"});
  S.ExportFolder = F.Source;  // written over the sources
  S.Format = TBatchFormat::bfPng;
  S.Steps = {Step("MenuReglageNegatif")};
  S.Workers = 1;
  {
    // The fault lasts for this block only; the second run below needs renames to work again. It
    // strikes at the last moment of a save, when the finished temporary file should take the place
    // of the source.
    TFileFaults Faults(TFileFault::RenameFails);
    TBatchControl Control;
    const TBatchReport R = RunBatch(S, Control);
    EXPECT_EQ(R.FailedNames(), (QStringList{"x.png", "y.png"}));
  }
  EXPECT_EQ(FileBytes(F.Source + "/x.png"), Before) << "the source stays whole";
  // Hidden files are counted too, so a temporary file with a leading dot would show.
  EXPECT_EQ(QDir(F.Source).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
  // Without the fault the sources are replaced by their negatives.
  TBatchControl Control;
  const TBatchReport R = RunBatch(S, Control);
  EXPECT_EQ(R.DoneNames().size(), 2);
  auto X = ReadBack(F.Source + "/x.png");
  ASSERT_TRUE(X);
  // The same arguments give the same picture again, so this stands for the source that has just
  // been overwritten.
  auto Orig = TestPicture(40, 30, 3);
  // The exclusive or turns each channel c into 255 - c: 0x6485A0 would become 0x9B7A5F.
  EXPECT_EQ(PixelAt(*X, 5, 5), PixelAt(*Orig, 5, 5) ^ 0xFFFFFF);
}

TEST(BatchRunTest, TheSequenceNumbersTheFilesThatLoadInTheListsOrder) {
  TFolders F;
  F.AddPicture("a.bmp", *SolidBitmap(10, 10, clBlue));
  // Begins with the two letters of a BMP file but has no valid header after them, so it fails
  // while loading and must not use up a number.
  F.AddBytes("b.bmp", QByteArray("BMbroken"));
  F.AddPicture("c.bmp", *SolidBitmap(12, 12, clRed));
  F.AddPicture("d.bmp", *SolidBitmap(14, 14, clRed));
  // A source named as the sequence would name an output: written over only when it is
  // its own output, never over another file of the list.
  F.AddPicture("Image0004.png", *SolidBitmap(8, 8, clLime));
  TBatchSettings S = Settings(F, F.All());
  S.ExportFolder = F.Source;
  S.Format = TBatchFormat::bfPng;
  S.Sequence = true;
  S.Workers = 4;
  // a, c, d and Image0004.png load, in that order, and take the numbers 1 to 4; b takes none. The
  // numbers must follow the list even though four workers may finish in another order.
  S.Files = QStringList{"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
  S.Files << "Image0004.png";
  TBatchControl Control;
  const TBatchReport R = RunBatch(S, Control);
  // b does not load (listed by its source name); the list's own Image0004.png is the
  // fourth to load, so its output is itself, which is allowed.
  EXPECT_EQ(R.DoneNames(), (QStringList{"a.bmp", "c.bmp", "d.bmp", "Image0004.png"}));
  // The report keeps one entry per listed file, at the file's own index, so entry 1 is b.bmp
  // although it was never written.
  ASSERT_EQ(R.Files.size(), 5u);
  EXPECT_EQ(R.Files[1].FailedName, "b.bmp");
  EXPECT_TRUE(R.Files[4].Done) << "its own output";
  auto One = ReadBack(F.Source + "/Image0001.png");
  auto Two = ReadBack(F.Source + "/Image0002.png");
  auto Three = ReadBack(F.Source + "/Image0003.png");
  ASSERT_TRUE(One && Two && Three);
  // The widths 10, 12 and 14 identify a, c and d, which shows that c moved up to number 2 after b
  // dropped out.
  EXPECT_EQ(One->Width(), 10);
  EXPECT_EQ(Two->Width(), 12);
  EXPECT_EQ(Three->Width(), 14);
}

TEST(BatchRunTest, ASequenceNameOverAnotherSourceIsRefused) {
  TFolders F;
  F.AddPicture("a.bmp", *SolidBitmap(10, 10, clBlue));
  F.AddPicture("Image0001.bmp", *SolidBitmap(6, 6, clLime));
  const QByteArray Before = FileBytes(F.Source + "/Image0001.bmp");
  TBatchSettings S = Settings(F, QStringList{"a.bmp", "Image0001.bmp"});
  S.ExportFolder = F.Source;
  // The format matters here: as a BMP, the first output is called Image0001.bmp, exactly the name
  // of the second source.
  S.Format = TBatchFormat::bfBmp;
  S.Sequence = true;
  S.Workers = 1;
  TBatchControl Control;
  const TBatchReport R = RunBatch(S, Control);
  ASSERT_EQ(R.Files.size(), 2u);
  EXPECT_FALSE(R.Files[0].Done) << "a.bmp would replace Image0001.bmp before it is read";
  // With numbered names, a refused output is listed by the name it would have had. A file that
  // does not load keeps its source name, as b.bmp does in the test before.
  EXPECT_EQ(R.Files[0].FailedName, "Image0001.bmp") << "listed under its output name";
  EXPECT_EQ(FileBytes(F.Source + "/Image0001.bmp").size(), Before.size());
}

TEST(BatchRunTest, TargetSizes) {
  // W and H are the size asked for, W0 and H0 the picture's, EW and EH the result. When fitting,
  // the smaller ratio wins: 400 x 100 into 800 x 600 allows 2 and 6, so 800 x 200. The strip
  // shrinks by 100, and its height of 0.03 is raised to 1. Exact pixel sizes drop their fraction:
  // 321.9 gives 321.
  struct TCase {
    bool Percent, Keep;
    double W, H;
    int W0, H0, EW, EH;
  } Cases[] = {
      {true, true, 50, 50, 200, 100, 100, 50},
      {true, false, 10, 10, 5, 5, 1, 1},          // 0.5 rounds to 0: one pixel kept
      {true, false, 25, 25, 10, 2, 2, 1},          // 2.5 rounds to 2 (halves to even), 0.5 to 0 -> 1
      {false, true, 800, 600, 4000, 3000, 800, 600},
      {false, true, 800, 600, 400, 100, 800, 200},  // enlarged to fit
      {false, true, 100, 100, 10000, 3, 100, 1},    // a strip: its height would round to 0
      {false, false, 321.9, 45.2, 10, 10, 321, 45},
  };
  for (const TCase& C : Cases) {
    const TBatchStep S = Step(AutoSizeItem, {{"Unit", C.Percent ? 1 : 0}, {"Proportions", C.Keep}, {"Width", C.W}, {"Height", C.H}});
    int W = 0, H = 0;
    AutoSizeTarget(S.Values, C.W0, C.H0, W, H);
    EXPECT_EQ(W, C.EW) << C.W0 << "x" << C.H0;
    EXPECT_EQ(H, C.EH) << C.W0 << "x" << C.H0;
  }
  // A 5-pixel picture at 10 % is written as one pixel.
  TFolders F;
  // The same limit through a whole run: 10 % of 5 is 0.5, which would round to an empty picture.
  F.AddPicture("tiny.bmp", *SolidBitmap(5, 5, clBlue));
  TBatchSettings S = Settings(F, {"tiny.bmp"});
  S.Format = TBatchFormat::bfBmp;
  S.Steps = {Step(AutoSizeItem, {{"Unit", 1}, {"Width", 10}, {"Height", 10}})};
  TBatchControl Control;
  EXPECT_EQ(RunBatch(S, Control).DoneNames().size(), 1);
  auto B = ReadBack(F.Export + "/tiny.bmp");
  ASSERT_TRUE(B);
  EXPECT_EQ(B->Width(), 1);
  EXPECT_EQ(B->Height(), 1);
}

// The size step runs on the document that takes the worker's picture (no copy of it):
// the picture that comes back is the engine's resampling of the picture, and a picture
// the step leaves alone (already of the size) comes back as it was, block and all. A
// picture with a transparent colour is copied into the document instead, and keeps its
// transparency.
TEST(BatchRunTest, SizeStepGivesTheEnginesResamplingBack) {
  struct {
    const char* Name;
    int W0, H0;
    double Width, Height;
    int Unit, Keep, Optimise;
    bool Transparent;
  } Cases[] = {
      {"half, smoothed", 90, 61, 50, 50, 1, 1, 1, false},
      {"fitted, enlarged", 40, 30, 100, 100, 0, 1, 1, false},
      {"exact, nearest", 57, 33, 20, 45, 0, 0, 0, false},
      {"already of the size", 64, 48, 100, 100, 1, 1, 1, false},
      {"transparent colour", 45, 38, 30, 30, 1, 1, 1, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBatchSettings S;
    // The second case fits 40 x 30 into 100 x 100 with the ratio 2.5, giving 100 x 75. The fourth
    // asks for 100 % and so keeps 64 x 48.
    S.Steps = {Step(AutoSizeItem, {{"Unit", C.Unit}, {"Proportions", C.Keep}, {"Width", C.Width},
                                   {"Height", C.Height}, {"Optimise", C.Optimise}})};
    auto Picture = TestPicture(C.W0, C.H0, 5);
    Picture->Transparent = C.Transparent;
    // The address of the pixel memory, taken before the run, so that the end of the test can tell
    // an untouched picture from an equal copy.
    const uint8_t* Block = Picture->ScanLine(0);
    TBitmap Expected;
    Expected.Assign(Picture.get());
    int W = 0, H = 0;
    AutoSizeTarget(S.Steps[0].Values, C.W0, C.H0, W, H);
    // The expected picture is made by calling the resampler directly with the size AutoSizeTarget
    // gives. Optimise chooses between the best and the nearest-pixel mode, and the step has to
    // make the same choice.
    ResizeBitmap24(W, H, uint8_t(C.Optimise ? TStretchMode::smBest : TStretchMode::smNearest), &Expected);
    TMyImageLayered Doc;
    ASSERT_TRUE(RunBatchSteps(S, Picture.get(), &Doc, QString(), {}));
    EXPECT_TRUE(SameBitmaps(Expected, *Picture));
    EXPECT_EQ(Picture->Transparent, C.Transparent);
    // Only the case already of the size gets here. Equal pixels would not be enough: the same
    // address shows that the memory went into the document and came back without being replaced.
    if (W == C.W0 && H == C.H0) {
      EXPECT_EQ(Picture->ScanLine(0), Block) << "the worker's own block";
    }
  }
}

// Runs the step of Item with its defaults on the whole of Picture, as the batch does.
void RunStep(const char* Item, TBitmap* Picture) {
  TBatchSettings S;
  S.Steps = {Step(Item)};
  TMyImageLayered Doc;
  // A failure here ends only this helper. The calling test goes on and checks a picture the step
  // may not have finished.
  ASSERT_TRUE(RunBatchSteps(S, Picture, &Doc, QString(), {}));
}

TEST(BatchRunTest, AutomaticCorrections) {
  // A white picture has no value in the middle tones: the levels leave it alone.
  auto White = SolidBitmap(30, 30, clWhite);
  RunStep(AutoLevelsItem, White.get());
  EXPECT_EQ(PixelAt(*White, 15, 15), clWhite);
  // A mean of 133 is the target: nothing changes; a darker channel is brightened, a
  // lighter one darkened.
  auto Target = SolidBitmap(30, 30, 0x858585);
  RunStep(AutoLevelsItem, Target.get());
  EXPECT_EQ(PixelAt(*Target, 15, 15), TColor(0x858585));
  auto Tinted = SolidBitmap(30, 30, 0x6485A0);  // blue 100, green 133, red 160
  RunStep(AutoLevelsItem, Tinted.get());
  // A TColor holds red in its lowest byte and blue in its third, so the shift by 16 reads blue.
  // Blue starts at 100 and must rise, green sits on 133 and must stay, red starts at 160 and must
  // fall.
  const TColor G = PixelAt(*Tinted, 15, 15);
  EXPECT_GT(int((G >> 16) & 0xFF), 0x64);
  EXPECT_EQ(int((G >> 8) & 0xFF), 0x85);
  EXPECT_LT(int(G & 0xFF), 0xA0);
  // The contrast spreads a picture of middle tones.
  auto Mid = MakeBitmap(40, 40, [](int x, int) { return x < 20 ? TColor(0x505050) : TColor(0xA0A0A0); });
  // The left half is 80 and the right half 160. Columns 5 and 35 lie well inside the two halves,
  // and they must move apart in both directions, not merely shift together.
  RunStep(AutoContrastItem, Mid.get());
  EXPECT_LT(int(PixelAt(*Mid, 5, 5) & 0xFF), 0x50);
  EXPECT_GT(int(PixelAt(*Mid, 35, 5) & 0xFF), 0xA0);
}

TEST(BatchRunTest, ColourCountsAndFormats) {
  struct TCase {
    TBatchFormat Format;
    TBatchColors Colors;
    const char* Magic;
    int MaxColors;
  } Cases[] = {
      {TBatchFormat::bfPng, TBatchColors::bc16, "\x89PNG", 16},
      {TBatchFormat::bfBmp, TBatchColors::bcMonoDither, "BM", 2},
      {TBatchFormat::bfBmp, TBatchColors::bcMonoDuotone, "BM", 2},
      {TBatchFormat::bfGif, TBatchColors::bcMax, "GIF8", 256},
      {TBatchFormat::bfPng, TBatchColors::bc256, "\x89PNG", 256},
      {TBatchFormat::bfJpeg, TBatchColors::bc16, "\xFF\xD8", 1 << 24},  // JPEG ignores the count
  };
  for (const TCase& C : Cases) {
    // Names the failing case as format times ten plus colour count, both by their enum values.
    SCOPED_TRACE(int(C.Format) * 10 + int(C.Colors));
    TFolders F;
    F.AddPicture("p.bmp", *TestPicture(64, 48, 7));
    TBatchSettings S = Settings(F, {"p.bmp"});
    S.Format = C.Format;
    S.Colors = C.Colors;
    TBatchControl Control;
    ASSERT_EQ(RunBatch(S, Control).DoneNames().size(), 1);
    const QString Out = F.Export + "/p" + BatchOutputExt(C.Format);
    EXPECT_TRUE(FileBytes(Out).startsWith(C.Magic));
    auto B = ReadBack(Out);
    ASSERT_TRUE(B);
    // Files with a palette are turned into direct colours first, so that the set below counts the
    // colours seen and not palette entries.
    B->SetPixelFormat(TPixelFormat::pf24bit);
    std::set<TColor> Colours;
    for (int y = 0; y < B->Height(); ++y)
      for (int x = 0; x < B->Width(); ++x) Colours.insert(PixelAt(*B, x, y));
    // An upper limit only, as a picture may use fewer colours. For JPEG the limit is the number of
    // possible 24-bit colours, so that row really tests the signature and the load.
    EXPECT_LE(int(Colours.size()), C.MaxColors);
    // Two colours are not enough for the monochrome modes: they must be pure black and pure white.
    if (C.MaxColors == 2) {
      for (const TColor Col : Colours) EXPECT_TRUE(Col == clBlack || Col == clWhite);
    }
  }
}

// A stand-in for a record the registry finds by its item: it fills the picture and
// keeps the file name it was given.
struct TFakeRecord {
  QString Seen;
  std::shared_ptr<TCommandRecord> Record;
  explicit TFakeRecord(const char* Item) {
    Record = std::make_shared<TCommandRecord>();
    Record->Item = Item;
    Record->Caption = QStringLiteral("Fake");
    // The routine keeps a pointer to this object, so the object must not be copied or moved, and
    // its record has to leave the registry before the object is destroyed.
    Record->Routine = [this](const TCommandPass& P) {
      Seen = P.Context.FileName;
      MixColor(P.Bitmap, clFuchsia, 100, P.Rect);
    };
  }
};

TEST(BatchRunTest, TheTextAndTubeStepsRunTheirRecordsFromTheRegistry) {
  for (const char* Item : {BatchWatermarkItem, BatchTubeItem}) {
    SCOPED_TRACE(Item);
    // The failing run below makes sense only while no record answers to the item, so it is skipped
    // when the program has already registered one.
    const bool BuiltIn = FindCommand(QString::fromLatin1(Item)) != nullptr;
    TFolders F;
    F.AddPicture("p.bmp", *TestPicture(20, 10, 7));
    TBatchSettings S = Settings(F, {"p.bmp"});
    S.Format = TBatchFormat::bfBmp;
    // Numbered output gives Image0001.bmp for p.bmp, so the file name the record receives shows
    // whether it was handed the output or the source.
    S.Sequence = true;
    // The record's defaults: it is registered only below.
    S.Steps = {TBatchStep{QString::fromLatin1(Item), {}}};
    if (!BuiltIn) {
      // No such record: an error of this file.
      TBatchControl Control;
      const TBatchReport R = RunBatch(S, Control);
      EXPECT_EQ(R.FailedNames().size(), 1);
      EXPECT_FALSE(QFile::exists(F.Export + "/Image0001.bmp"));
    }
    TFakeRecord Fake(Item);
    RegisterCommand(Fake.Record);
    TBatchControl Control;
    const TBatchReport R = RunBatch(S, Control);
    // Taken out straight after the run and before the checks, so a failing ASSERT cannot leave the
    // registry holding a routine whose object is gone.
    UnregisterCommand(QString::fromLatin1(Item));
    EXPECT_EQ(R.DoneNames().size(), 1);
    auto B = ReadBack(F.Export + "/Image0001.bmp");
    ASSERT_TRUE(B);
    EXPECT_EQ(PixelAt(*B, 3, 3), clFuchsia);
    // The expected path is cleaned of doubled separators and dots, to match the form in which the
    // record gets it.
    EXPECT_EQ(Fake.Seen, QDir::cleanPath(F.Export + "/Image0001.bmp")) << "the output names the picture";
  }
}

TEST(BatchRunTest, TheWatermarkStepNamesTheOutputFileInItsMacros) {
  TFolders F;
  auto Source = TestPicture(160, 40, 3);
  F.AddPicture("p.bmp", *Source);
  TBatchSettings S = Settings(F, {"p.bmp"});
  S.Format = TBatchFormat::bfBmp;
  S.Sequence = true;
  TWatermarkSettings W;
  W.Text = QStringLiteral("<#ne>");
  W.Outside = false;
  W.Size = 14;
  TBatchStep Mark{QString::fromLatin1(BatchWatermarkItem), TCommandValues(WatermarkCommand.Params)};
  // The step and the direct drawings below share the one settings object W, so a difference
  // between the pictures can come only from the name, the date or the batch itself.
  SetWatermarkValues(Mark.Values, W);
  S.Steps = {Mark};
  // Read once and passed to both drawings, so they cannot differ by the date.
  const QString Date = WatermarkToday();
  TBatchControl Control;
  const TBatchReport R = RunBatch(S, Control);
  ASSERT_EQ(R.DoneNames().size(), 1);
  auto Written = ReadBack(F.Export + "/Image0001.bmp");
  ASSERT_TRUE(Written);

  TBitmap Named, Unnamed;
  Named.Assign(Source.get());
  Unnamed.Assign(Source.get());
  DrawWatermark(&Named, nullptr, W, F.Export + "/Image0001.bmp", Date);
  DrawWatermark(&Unnamed, nullptr, W, QString(), Date);
  // Guards the check after it: if the name left no trace in the picture, a match with Named would
  // say nothing about which name the batch used.
  ASSERT_FALSE(SameBitmaps(Named, Unnamed)) << "the name shows in the band";
  EXPECT_TRUE(SameBitmaps(Named, *Written)) << "the band names the file written";
}

}  // namespace

namespace {

TEST(BatchRunTest, EachWrittenFileIsAnnouncedWithItsPlaceInTheList) {
  TFolders F;
  F.AddPicture("a.bmp", *SolidBitmap(10, 10, clBlue));
  F.AddBytes("b.bmp", QByteArray("BMbroken"));
  F.AddPicture("c.bmp", *SolidBitmap(12, 12, clRed));
  F.AddPicture("d.bmp", *SolidBitmap(14, 14, clLime));
  TBatchSettings S = Settings(F, QStringList{"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
  S.Format = TBatchFormat::bfPng;
  S.Workers = 3;
  // The callback may come from several workers at once, and the map is not made for that.
  std::mutex Lock;
  std::map<int, std::pair<QString, int>> Announced;
  TBatchControl Control;
  RunBatch(S, Control, {}, [&](int Index, const QString& Output, const TBitmap& Picture) {
    const std::lock_guard<std::mutex> L(Lock);
    // emplace reports false when the index is already there, so a file announced twice fails the
    // test.
    EXPECT_TRUE(Announced.emplace(Index, std::make_pair(QFileInfo(Output).fileName(), Picture.Width())).second);
  });
  // Index 1 is absent because b.bmp does not load, yet c and d keep 2 and 3: the index is the
  // place in the list, not a count of written files.
  const std::map<int, std::pair<QString, int>> Want{
      {0, {"a.png", 10}}, {2, {"c.png", 12}}, {3, {"d.png", 14}}};
  EXPECT_EQ(Announced, Want);
}

TEST(BatchLastWritten, KeepsTheFileLatestInTheListWhateverOrderTheyCome) {
  const auto Picture = [](int W) { return SolidBitmap(W, 3, clRed); };
  TBatchLastWritten Last;
  QString Name = "none";
  // With nothing offered, Take gives null and leaves Name as the caller set it.
  EXPECT_FALSE(Last.Take(Name));
  EXPECT_EQ(Name, "none");
  // Offered in the order workers finish: 2, 0, 1 (ignored, earlier), 4.
  Last.Offer(2, "/out/c.png", *Picture(12));
  Last.Offer(0, "/out/a.png", *Picture(10));
  auto Shown = Last.Take(Name);
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Name, "/out/c.png");
  EXPECT_EQ(Shown->Width(), 12);
  EXPECT_FALSE(Last.Take(Name)) << "taken once";
  // Taking a picture does not reset the place reached: 2 has been shown, so 1 is still refused.
  Last.Offer(1, "/out/b.png", *Picture(11));
  EXPECT_FALSE(Last.Take(Name)) << "a file earlier in the list than one shown";
  Last.Offer(4, "/out/e.png", *Picture(14));
  // Arrives after 4 and must not replace it, although neither has been taken yet.
  Last.Offer(3, "/out/d.png", *Picture(13));
  Shown = Last.Take(Name);
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Name, "/out/e.png");
  // The width belongs to the offer of e.png, so name and picture come from the same call.
  EXPECT_EQ(Shown->Width(), 14);
}

TEST(BatchLastWritten, WorkersOfferingAtOnceLeaveTheLastOfTheList) {
  TBatchLastWritten Last;
  const auto Pic = SolidBitmap(4, 4, clBlue);
  std::vector<std::thread> Workers;
  std::atomic<int> Next{0};
  for (int W = 0; W < 4; ++W)
    Workers.emplace_back([&] {
      // The shared counter hands each index from 0 to 199 to exactly one worker, in an
      // interleaving that changes from run to run. A worker stops at its first index past the end.
      for (int I = Next.fetch_add(1); I < 200; I = Next.fetch_add(1))
        Last.Offer(I, QString::number(I), *Pic);
    });
  // Take must wait until all workers have ended, or the offer of 199 might still be on its way.
  for (std::thread& T : Workers) T.join();
  QString Name;
  ASSERT_TRUE(Last.Take(Name));
  EXPECT_EQ(Name, "199");
}

}  // namespace
