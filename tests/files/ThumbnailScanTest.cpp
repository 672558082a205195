// oneTBB before Qt: Qt's "emit" keyword would clash with a name in its headers.
#include <tbb/parallel_for.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "controls/FilesFind.h"
#include "files/ThumbnailScan.h"

namespace {

// A picture with a colour per quarter, so that a thumbnail shows whether it was turned.
QImage Quarters(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  QPainter P(&I);
  // A new QImage holds undefined pixels, so the four rectangles must cover all of it. Taking W - W
  // / 2 for the right half does this for odd sides too: 5 splits into 2 and 3.
  P.fillRect(0, 0, W / 2, H / 2, Qt::red);
  P.fillRect(W / 2, 0, W - W / 2, H / 2, Qt::green);
  P.fillRect(0, H / 2, W / 2, H - H / 2, Qt::blue);
  P.fillRect(W / 2, H / 2, W - W / 2, H - H / 2, Qt::yellow);
  return I;
}

void WriteBytes(const QString& Name, const QByteArray& Bytes) {
  QFile F(Name);
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

class ThumbnailScan : public ::testing::Test {
 protected:
  QTemporaryDir Dir, Cache;
  QString Folder;
  void SetUp() override {
    qputenv("XDG_CACHE_HOME", Cache.path().toLocal8Bit());
    Folder = Dir.path() + u'/';
  }
  void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }
  QString Path(const QString& Name) const { return Folder + Name; }

  // The names the explorer's one-threaded search reports, in its order.
  QStringList SearchOrder(const QString& Masks, bool Recursive) const {
    // The reference that ListScanFiles is compared with: folder and name joined as the search
    // reports them, unsorted, so a difference in order shows as well as a missing name.
    QStringList Names;
    FindFilesCallback(Folder, Masks, Recursive, [&Names](const QString& D, const QString& N) {
      Names << D + N;
      return true;
    });
    return Names;
  }

  // Runs a scan to its end and returns the items in the order they arrived.
  std::vector<TThumbnailItem> RunScan(const TThumbnailScanOptions& O, bool* Cancelled = nullptr) {
    TThumbnailScanner Scanner;
    std::vector<TThumbnailItem> Items;
    bool Done = false;
    QObject::connect(&Scanner, &TThumbnailScanner::ItemReady, [&](const TThumbnailItem& I) { Items.push_back(I); });
    QObject::connect(&Scanner, &TThumbnailScanner::Finished, [&](bool C) {
      Done = true;
      if (Cancelled) *Cancelled = C;
    });
    Scanner.Start(O);
    // Items and the end arrive while events are processed, so the loop keeps running them in turns
    // of up to 20 ms. After 60 seconds it gives up, and a scan that hangs fails the check instead
    // of blocking the test run.
    QElapsedTimer T;
    T.start();
    while (!Done && T.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Done);
    EXPECT_FALSE(Scanner.Running());
    return Items;
  }
};

TEST_F(ThumbnailScan, ListsInTheOrderOfTheExplorersSearch) {
  ASSERT_TRUE(QDir(Folder).mkpath("sub/deeper"));
  ASSERT_TRUE(QDir(Folder).mkpath(".hidden"));
  // a.JPG checks that masks ignore case; x.jpeg and x.jpgx check that a mask must match the whole
  // ending.
  for (const char* N : {"b.jpg", "a.JPG", "c.png", "x.jpeg", "x.jpgx", "sub/d.jpg", "sub/deeper/e.png", ".hidden/f.jpg",
                        "z.jpg", "sub/g.png"})
    WriteBytes(Path(N), "x");
  TThumbnailScanOptions O;
  O.Folder = Folder;
  O.Masks = {"*.jpg", "*.png"};
  for (bool Recursive : {false, true}) {
    O.Recursive = Recursive;
    const QStringList Listed = ListScanFiles(O);
    EXPECT_EQ(Listed, SearchOrder("*.jpg;*.png", Recursive)) << Recursive;
    EXPECT_FALSE(Listed.contains(Path("x.jpeg")));
    EXPECT_FALSE(Listed.contains(Path("x.jpgx")));
    EXPECT_FALSE(Listed.contains(Path(".hidden/f.jpg")));
    // The folder itself has a.JPG, b.jpg, z.jpg and c.png, which makes 4; d.jpg, e.png and g.png
    // from the subfolders make 7.
    EXPECT_EQ(Listed.size(), Recursive ? 7 : 4);
    // The folder's own files come before those of its subfolders.
    if (Recursive) {
      // Index 3 is the last place among the folder's own four files. c.png comes after z.jpg, so
      // the list follows the order of the masks before that of the names.
      EXPECT_EQ(Listed.indexOf(Path("c.png")), 3);
    }
  }
  // One entry may hold several masks.
  O.Masks = {"*.png;*.jpg"};
  // Recursive is still true from the last turn of the loop, hence the true given to the search.
  EXPECT_EQ(ListScanFiles(O), SearchOrder("*.png;*.jpg", true));
  // At most MaxItems names.
  O.MaxItems = 3;
  EXPECT_EQ(ListScanFiles(O), SearchOrder("*.png;*.jpg", true).mid(0, 3));
  // A raised stop flag lists nothing more than the first name.
  std::atomic_bool Stop{true};
  // The limit is raised again so that a short list can only be due to the stop flag.
  O.MaxItems = 1001;
  EXPECT_LE(ListScanFiles(O, &Stop).size(), 1);
}

TEST_F(ThumbnailScan, MakesAThumbnailThatFitsAndReportsTheFullSize) {
  ASSERT_TRUE(Quarters(400, 200).save(Path("wide.jpg"), "JPEG", 95));
  ASSERT_TRUE(Quarters(120, 300).save(Path("tall.png"), "PNG"));
  struct TCase {
    // The longer side is brought down to Size and the other follows: 400 x 200 at 64 gives 64 x
    // 32, and 120 x 300 at 100 gives 40 x 100. At 500 the picture already fits and keeps its 120 x
    // 300, as nothing is enlarged.
    const char* Name;
    int Size, W, H, PicW, PicH;
  } Cases[] = {{"wide.jpg", 64, 400, 200, 64, 32}, {"tall.png", 100, 120, 300, 40, 100}, {"tall.png", 500, 120, 300, 120, 300}};
  for (const TCase& C : Cases) {
    const TThumbnailItem I = MakeThumbnail(Path(C.Name), C.Size, false);
    SCOPED_TRACE(C.Name);
    EXPECT_FALSE(I.Damaged);
    EXPECT_EQ(I.Width, C.W);
    EXPECT_EQ(I.Height, C.H);
    EXPECT_EQ(I.Picture.width(), C.PicW);
    EXPECT_EQ(I.Picture.height(), C.PicH);
    EXPECT_EQ(I.Picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(I.FileDate, QFileInfo(Path(C.Name)).lastModified());
    // The quarters stay where they were: top left red, bottom right yellow.
    const QColor TL = I.Picture.pixelColor(1, 1), BR = I.Picture.pixelColor(I.Picture.width() - 2, I.Picture.height() - 2);
    EXPECT_GT(TL.red(), 200);
    EXPECT_LT(TL.green(), 60);
    EXPECT_GT(BR.red(), 200);
    EXPECT_GT(BR.green(), 200);
    EXPECT_LT(BR.blue(), 60);
  }
}

TEST_F(ThumbnailScan, ScannerHandsBackEveryFileInScanOrderWithDamagedOnesMarked) {
  ASSERT_TRUE(QDir(Folder).mkpath("sub"));
  QByteArray Jpeg;
  {
    QImage I = Quarters(300, 200);
    ASSERT_TRUE(I.save(Path("good0.jpg"), "JPEG"));
    QFile F(Path("good0.jpg"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    Jpeg = F.readAll();
  }
  for (int i = 1; i < 24; ++i) WriteBytes(Path(QString("good%1.jpg").arg(i)), Jpeg);
  WriteBytes(Path("truncated.jpg"), Jpeg.left(Jpeg.size() / 3));
  WriteBytes(Path("empty.png"), QByteArray());
  WriteBytes(Path("text.jpg"), "this is not a picture at all");
  ASSERT_TRUE(Quarters(50, 40).save(Path("sub/inner.png"), "PNG"));
  TThumbnailScanOptions O;
  O.Folder = Folder;
  O.Masks = {"*.jpg", "*.png"};
  O.Recursive = true;
  O.Size = 48;
  O.UseCache = false;
  bool Cancelled = true;
  const std::vector<TThumbnailItem> Items = RunScan(O, &Cancelled);
  EXPECT_FALSE(Cancelled);
  const QStringList Expected = ListScanFiles(O);
  ASSERT_EQ(Items.size(), static_cast<size_t>(Expected.size()));
  // 24 good files, 3 bad ones and sub/inner.png.
  ASSERT_EQ(Expected.size(), 28);
  for (size_t i = 0; i < Items.size(); ++i) {
    const TThumbnailItem& I = Items[i];
    EXPECT_EQ(I.FullName, Expected[static_cast<int>(i)]);
    // Index must equal the place of arrival, whatever order the workers finish in.
    EXPECT_EQ(I.Index, static_cast<int>(i));
    const QString Name = QFileInfo(I.FullName).fileName();
    const bool Bad = Name == "truncated.jpg" || Name == "empty.png" || Name == "text.jpg";
    EXPECT_EQ(I.Damaged, Bad) << Name.toStdString();
    EXPECT_EQ(I.Picture.isNull(), Bad) << Name.toStdString();
    if (!Bad) {
      EXPECT_LE(std::max(I.Picture.width(), I.Picture.height()), 48);
    }
  }
}

TEST_F(ThumbnailScan, CancelStopsAtOnceAndANewScanReplacesTheOld) {
  QByteArray Jpeg;
  ASSERT_TRUE(Quarters(800, 600).save(Path("p0.jpg"), "JPEG"));
  {
    QFile F(Path("p0.jpg"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    Jpeg = F.readAll();
  }
  for (int i = 1; i < 60; ++i) WriteBytes(Path(QString("p%1.jpg").arg(i)), Jpeg);
  ASSERT_TRUE(QDir(Folder).mkpath("other"));
  ASSERT_TRUE(Quarters(30, 20).save(Path("other/only.png"), "PNG"));

  TThumbnailScanner Scanner;
  std::vector<TThumbnailItem> Items;
  std::vector<bool> Ends;
  QObject::connect(&Scanner, &TThumbnailScanner::ItemReady, [&](const TThumbnailItem& I) { Items.push_back(I); });
  QObject::connect(&Scanner, &TThumbnailScanner::Finished, [&](bool C) { Ends.push_back(C); });
  TThumbnailScanOptions O;
  O.Folder = Folder;
  O.Masks = {"*.jpg"};
  O.UseCache = false;
  Scanner.Start(O);
  EXPECT_TRUE(Scanner.Running());
  Scanner.Cancel();
  EXPECT_FALSE(Scanner.Running());
  // No events were processed since Start, so Cancel itself must have reported the end, with true,
  // before it returned.
  ASSERT_EQ(Ends, std::vector<bool>{true});
  // Whatever the workers had finished stays in the queue, unseen.
  Scanner.WaitForWorkers();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Items.empty());
  EXPECT_EQ(Ends.size(), 1u);

  // A new scan started over a running one: only the new scan's items arrive.
  Scanner.Start(O);
  O.Folder = Folder + "other/";
  O.Masks = {"*.png"};
  Scanner.Start(O);
  QElapsedTimer T;
  T.start();
  while (Scanner.Running() && T.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(Items.size(), 1u);
  EXPECT_EQ(Items[0].FullName, Folder + "other/only.png");
  // The true comes from the Cancel above and the false from the last scan. The scan that was
  // replaced adds no entry of its own, so a listener sees one end for the two starts.
  EXPECT_EQ(Ends, (std::vector<bool>{true, false}));
}

TEST_F(ThumbnailScan, AWorkerWaitingForAFileOwnParallelWorkTakesUpNoOtherFile) {
  // A file's thumbnail may use the cores itself (a reader's rows, the cache's PNG) while it
  // holds part of the scans' pixel budget; had the worker that waits for that work taken
  // up another file, which waits for the budget, the scan would never end.
  for (int i = 0; i < 48; ++i) WriteBytes(Path(QString("n%1.png").arg(i, 2, 10, QChar(u'0'))), "not read");
  // Counts the maker calls open on the current thread. It is per thread because several workers
  // may be inside the maker at once, which is allowed; only a second call on the same thread makes
  // it 2.
  static thread_local int Depth = 0;
  std::atomic_int Made{0}, Nested{0};
  TThumbnailScanner Scanner;
  // Stands in for the real thumbnail work, so the files' content doesn't matter. It must be set
  // before Start.
  Scanner.SetMaker([&](const QString& FileName, int, bool, const QColor&) {
    if (++Depth > 1) ++Nested;
    // While a thread waits for a parallel_for, oneTBB may give it other tasks, unless the work is
    // isolated. The 32 short sleeps make that wait long enough for another file to be picked up if
    // the scanner allowed it.
    tbb::parallel_for(0, 32, [](int) { std::this_thread::sleep_for(std::chrono::microseconds(300)); });
    --Depth;
    ++Made;
    TThumbnailItem Item;
    Item.FullName = FileName;
    return Item;
  });
  int Arrived = 0;
  bool Ended = false;
  QObject::connect(&Scanner, &TThumbnailScanner::ItemReady, [&](const TThumbnailItem&) { ++Arrived; });
  QObject::connect(&Scanner, &TThumbnailScanner::Finished, [&](bool) { Ended = true; });
  TThumbnailScanOptions O;
  O.Folder = Folder;
  O.Masks = {"*.png"};
  O.UseCache = false;
  Scanner.Start(O);
  QElapsedTimer T;
  T.start();
  while (!Ended && T.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(Ended);
  // With 48 made and 48 arrived, no file was skipped or made twice, so the zero below covers the
  // whole scan.
  EXPECT_EQ(Made.load(), 48);
  EXPECT_EQ(Arrived, 48);
  EXPECT_EQ(Nested.load(), 0) << "a worker made a file's thumbnail inside another's";
}

}  // namespace
