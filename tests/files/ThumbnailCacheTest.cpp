// The thumbnail road off the user-interface thread: the reduced JPEG decoding, the
// thread-safe read with its own record, and the desktop's shared thumbnail cache.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>
#include <thread>
#include <utime.h>

#include "files/BmpOE2.h"
#include "files/FreeMetadata.h"
#include "files/ThumbnailCache.h"
#include "files/ThumbnailScan.h"
#include "platform/Graphics.h"

namespace {

// The right and lower parts take W - W / 2 and H - H / 2, so odd sizes are covered to the edge:
// 2001 splits into 1000 and 1001. The red top left quarter is what later tests look for at pixel
// (2, 2).
QImage Quarters(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  QPainter P(&I);
  P.fillRect(0, 0, W / 2, H / 2, Qt::red);
  P.fillRect(W / 2, 0, W - W / 2, H / 2, Qt::green);
  P.fillRect(0, H / 2, W / 2, H - H / 2, Qt::blue);
  P.fillRect(W / 2, H / 2, W - W / 2, H - H / 2, Qt::yellow);
  return I;
}

QByteArray JpegBytes(const QImage& I, bool Progressive = false) {
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  QImageWriter W(&B, "jpeg");
  W.setQuality(90);
  W.setProgressiveScanWrite(Progressive);
  // EXPECT and not ASSERT, since a fatal assertion can only return from a void function.
  EXPECT_TRUE(W.write(I));
  return Bytes;
}

// Builds a JPEG segment: 0xFF, the marker, then a big-endian length that counts its own two bytes
// as well as the payload. "Holiday" has 7 bytes and gets the length 9. Only 16 bits are written,
// so the payload may hold at most 65533 bytes.
QByteArray Segment(uint8_t Marker, const QByteArray& Payload) {
  QByteArray S(1, char(0xFF));
  S.append(char(Marker));
  S.append(char(((Payload.size() + 2) >> 8) & 0xFF)).append(char((Payload.size() + 2) & 0xFF));
  return S + Payload;
}

// The JPEG with segments put right after its start marker.
QByteArray WithSegments(const QByteArray& Jpeg, const QByteArray& Segments) { return Jpeg.left(2) + Segments + Jpeg.mid(2); }

// Replaces a file of that name. F is closed on return, so a time set afterwards by SetMTime is not
// disturbed by a late write. A failed ASSERT leaves only this helper; the calling test runs on.
void Write(const QString& Name, const QByteArray& Bytes) {
  QFile F(Name);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  ASSERT_EQ(F.write(Bytes), Bytes.size());
}

// Sets access and modification time to whole seconds. Fixed times make the stored Thumb::MTime
// predictable and let a rewritten file differ in time without waiting.
void SetMTime(const QString& Name, qint64 Seconds) {
  const utimbuf T{static_cast<time_t>(Seconds), static_cast<time_t>(Seconds)};
  ASSERT_EQ(utime(QFile::encodeName(Name).constData(), &T), 0);
}

// The mask 07777 drops the file type bits, so the result compares directly with values such as
// 0600.
mode_t ModeOf(const QString& Name) {
  struct stat St {};
  EXPECT_EQ(stat(QFile::encodeName(Name).constData(), &St), 0) << Name.toStdString();
  return St.st_mode & 07777;
}

class ThumbnailCache : public ::testing::Test {
 protected:
  QTemporaryDir Dir, Cache;
  void SetUp() override {
    // The shared record is reset before and after a test because one of the tests writes its own
    // values into it.
    ResetOptionsOE();
    // Points the thumbnail cache into a temporary folder, away from the user's own. The xdg folder
    // does not exist yet, so the code under test has to create the whole path.
    qputenv("XDG_CACHE_HOME", (Cache.path() + "/xdg").toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("XDG_CACHE_HOME");
    ResetOptionsOE();
  }
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
  QString Root() const { return Cache.path() + "/xdg/thumbnails/"; }
};

// The decoder reduces by the least number of eighths that still leaves the larger side
// at the asked size, for baseline and progressive files alike; the full size is reported.
TEST_F(ThumbnailCache, JpegIsDecodedAtTheSmallestScaleThatStillReachesTheSize) {
  // The result is the source times n/8 with the smallest n that reaches Ask. For a larger side of
  // 2000, 1/8 gives 250 and serves 128 and 250, while 251 already needs 2/8, that is 500. A
  // picture of 100 x 80 asked for 128 stays whole, and 2001 x 1001 at 1/8 rounds up to 251 x 126.
  struct TCase {
    int W, H, Ask, OutW, OutH;
  } Cases[] = {{2000, 1000, 128, 250, 125}, {2000, 1000, 250, 250, 125}, {2000, 1000, 251, 500, 250},
               {2000, 1000, 1500, 1500, 750}, {1000, 2000, 600, 375, 750}, {100, 80, 128, 100, 80},
               {2001, 1001, 128, 251, 126}};
  for (bool Progressive : {false, true}) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " ask " << C.Ask << (Progressive ? " progressive" : ""));
      Write(Path("p.jpg"), JpegBytes(Quarters(C.W, C.H), Progressive));
      TOptionsOE Options;
      TBitmap B;
      ASSERT_TRUE(LoadThumbnailInto(Path("p.jpg"), &B, Options, C.Ask));
      EXPECT_EQ(B.Width(), C.OutW);
      EXPECT_EQ(B.Height(), C.OutH);
      EXPECT_EQ(Options.GraphicWidth, C.W);
      EXPECT_EQ(Options.GraphicHeight, C.H);
    }
  }
}

// Reads with their own records on many threads at once tell no listener, leave the shared
// record alone and give what one thread alone gives.
TEST_F(ThumbnailCache, ThumbnailReadsRunOnManyThreadsWithTheirOwnRecords) {
  const TFreeTagData Exif = MakeExifRawBlock(false, 640, 480, 300, 300);
  const QByteArray Plain = JpegBytes(Quarters(640, 480));
  // Marker 0xE1 is the segment JPEG files carry Exif in, and 0xFE below is the comment segment.
  Write(Path("exif.jpg"), WithSegments(Plain, Segment(0xE1, QByteArray(reinterpret_cast<const char*>(Exif.data()),
                                                                        static_cast<qsizetype>(Exif.size())))));
  Write(Path("comment.jpg"), WithSegments(Plain, Segment(0xFE, "Holiday")));
  Write(Path("plain.jpg"), Plain);
  ASSERT_TRUE(Quarters(300, 200).save(Path("pic.png")));
  // Only the signature is that of a PNG, which gives the threads a failing read among the good
  // ones.
  Write(Path("bad.png"), "\x89PNG\r\n\x1a\n not really");
  const QStringList Names = {"exif.jpg", "comment.jpg", "plain.jpg", "pic.png", "bad.png"};
  int Told = 0;
  TFileListenerScope Listener = AddFileListener([&Told](const TFileEvent&, bool&) { ++Told; });
  // Marker values: a read that wrote to the shared record instead of its own would change them,
  // and the checks at the end would see it.
  OptionsOE.XComment = "shared";
  OptionsOE.GraphicWidth = 7;

  struct TResult {
    bool Ok;
    int W, H, BW;
    bool Exif, Comment, Meta;
  };
  // A call keeps its record and bitmap to itself and returns plain values. Threads running it at
  // once share only the names and the files, and nothing writes to those files meanwhile.
  auto ReadOne = [&](const QString& Name) {
    TOptionsOE O;
    TBitmap B;
    const bool Ok = LoadThumbnailInto(Path(Name), &B, O, 64);
    return TResult{Ok, O.GraphicWidth, O.GraphicHeight, B.Width(), HasExif(O.XMetadata), !O.XComment.isEmpty(),
                   !O.XMetadata.empty()};
  };
  // The reference results are gathered before a thread starts and are only read afterwards, so
  // they need no lock.
  std::vector<TResult> Alone;
  for (const QString& N : Names) Alone.push_back(ReadOne(N));
  // Checks the reference itself first; otherwise threads that failed in the same way as the single
  // run would count as a match.
  EXPECT_TRUE(Alone[0].Ok && Alone[0].Exif && Alone[0].Meta);
  EXPECT_TRUE(Alone[1].Ok && Alone[1].Comment && !Alone[1].Exif);
  EXPECT_TRUE(Alone[2].Ok && !Alone[2].Comment && !Alone[2].Meta);
  EXPECT_TRUE(Alone[3].Ok);
  EXPECT_EQ(Alone[3].W, 300);
  EXPECT_FALSE(Alone[4].Ok);

  std::atomic_int Mismatches{0};
  std::vector<std::thread> Threads;
  for (int t = 0; t < 8; ++t)
    Threads.emplace_back([&, t] {
      for (int r = 0; r < 6; ++r)
        for (int i = 0; i < Names.size(); ++i) {
          // A thread starts at its own offset, so that different files are read side by side:
          // thread 3 begins with pic.png, thread 5 with exif.jpg again. In all, 8 threads times 6
          // rounds times 5 files make 240 reads.
          const int k = (i + t) % Names.size();
          const TResult R = ReadOne(Names[k]);
          const TResult& A = Alone[static_cast<size_t>(k)];
          // Differences are only counted here, in an atomic, and judged on the main thread after
          // the join.
          if (R.Ok != A.Ok || R.W != A.W || R.H != A.H || R.BW != A.BW || R.Exif != A.Exif || R.Comment != A.Comment)
            ++Mismatches;
        }
    });
  // The threads hold references to locals of this test, and destroying a thread that was not
  // joined would end the program, so all are joined before anything is checked.
  for (auto& T : Threads) T.join();
  EXPECT_EQ(Mismatches, 0);
  EXPECT_EQ(Told, 0);
  EXPECT_EQ(OptionsOE.XComment, "shared");
  EXPECT_EQ(OptionsOE.GraphicWidth, 7);
}

TEST_F(ThumbnailCache, MetadataFlagsAreReportedPerFile) {
  const TFreeTagData Exif = MakeExifRawBlock(false, 64, 48, 72, 72);
  const QByteArray Plain = JpegBytes(Quarters(64, 48));
  // The comment stands before the Exif block, so finding one must not end the search for the
  // other.
  Write(Path("both.jpg"), WithSegments(Plain, Segment(0xFE, "Note") +
                                                  Segment(0xE1, QByteArray(reinterpret_cast<const char*>(Exif.data()),
                                                                           static_cast<qsizetype>(Exif.size())))));
  Write(Path("none.jpg"), Plain);
  // Without the cache, then twice with it: the last round can be answered by what the round before
  // stored, and the flags and the full size must come out the same.
  for (bool UseCache : {false, true, true}) {
    const TThumbnailItem Both = MakeThumbnail(Path("both.jpg"), 64, UseCache);
    EXPECT_TRUE(Both.HasMetadata && Both.HasExif && Both.HasComment);
    EXPECT_FALSE(Both.HasIptc);
    const TThumbnailItem None = MakeThumbnail(Path("none.jpg"), 64, UseCache);
    EXPECT_FALSE(None.HasMetadata || None.HasExif || None.HasComment || None.HasIptc);
    EXPECT_EQ(None.Width, 64);
    EXPECT_EQ(None.Height, 48);
  }
}

TEST_F(ThumbnailCache, NamesFollowTheStandard) {
  EXPECT_EQ(ThumbnailCacheFolder(), Root());
  // A relative path does not count and leads to the same fallback in the home folder as an unset
  // variable.
  qputenv("XDG_CACHE_HOME", "relative/path");
  EXPECT_EQ(ThumbnailCacheFolder(), QDir::homePath() + "/.cache/thumbnails/");
  qunsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(ThumbnailCacheFolder(), QDir::homePath() + "/.cache/thumbnails/");
  // Back to the test's folder, since the paths checked below are built from Root().
  qputenv("XDG_CACHE_HOME", (Cache.path() + "/xdg").toLocal8Bit());
  // A size gets the smallest standard side that holds it, so 128 still fits "normal" and 129 moves
  // to "large". Above 1024 there is no folder, shown by side 0 and an empty kind.
  struct {
    int Size, Side;
    const char* Kind;
  } Sides[] = {{48, 128, "normal"}, {128, 128, "normal"}, {129, 256, "large"}, {256, 256, "large"},
               {300, 512, "x-large"}, {1000, 1024, "xx-large"}, {1025, 0, ""}};
  for (const auto& S : Sides) {
    EXPECT_EQ(ThumbnailCacheSide(S.Size), S.Side) << S.Size;
    EXPECT_EQ(ThumbnailCacheKind(S.Side), QString(S.Kind)) << S.Size;
  }
  // The # has to be escaped as well as the space, because in a URI it would begin a fragment.
  EXPECT_EQ(ThumbnailFileUri("/home/jo/My photo #1.jpg"), QByteArray("file:///home/jo/My%20photo%20%231.jpg"));
  // The cache name is the MD5 of the whole URI, scheme included, in hexadecimal. It does not
  // depend on the size; only the folder does.
  const QByteArray Md5 = QCryptographicHash::hash("file:///tmp/a.png", QCryptographicHash::Md5).toHex();
  EXPECT_EQ(ThumbnailCacheFile("/tmp/a.png", 128), Root() + "normal/" + Md5 + ".png");
  EXPECT_EQ(ThumbnailCacheFile("/tmp/a.png", 256), Root() + "large/" + Md5 + ".png");
  // Failure notes lie in a folder of the program's own, not in one for a size.
  EXPECT_EQ(ThumbnailFailFile("/tmp/a.png"), Root() + "fail/glimmerwork-11/" + Md5 + ".png");
}

TEST_F(ThumbnailCache, AThumbnailIsStoredOnceAndReadBackUntilTheFileChanges) {
  const QString File = Path("photo.jpg");
  Write(File, JpegBytes(Quarters(1200, 800)));
  SetMTime(File, 1700000000);
  const TThumbnailItem First = MakeThumbnail(File, 64, true);
  ASSERT_FALSE(First.Damaged);
  EXPECT_FALSE(First.FromCache);
  // The picture was asked for at 64, but the entry is kept at the standard side of 128.
  const QString Stored = ThumbnailCacheFile(File, 128);
  ASSERT_TRUE(QFile::exists(Stored));
  // Only the user may read the entry, and the folders made on the way are closed to others too.
  EXPECT_EQ(ModeOf(Stored), 0600u);
  EXPECT_EQ(ModeOf(Root()), 0700u);
  EXPECT_EQ(ModeOf(Root() + "normal"), 0700u);
  // Other programs read it as the standard says.
  const QImage Png(Stored);
  EXPECT_EQ(Png.width(), 128);
  // 800 * 128 / 1200 is 85.3, so the shorter side becomes 85.
  EXPECT_EQ(Png.height(), 85);
  EXPECT_EQ(Png.text("Thumb::URI"), QUrl::fromLocalFile(File).toString(QUrl::FullyEncoded));
  EXPECT_EQ(Png.text("Thumb::MTime"), "1700000000");
  EXPECT_EQ(Png.text("Thumb::Size"), QString::number(QFileInfo(File).size()));
  EXPECT_EQ(Png.text("Thumb::Image::Width"), "1200");
  EXPECT_EQ(Png.text("Thumb::Image::Height"), "800");
  EXPECT_EQ(Png.text("Thumb::Software"), "Glimmerwork");
  // No temporary file stays behind.
  EXPECT_EQ(QDir(Root() + "normal").entryList(QDir::Files | QDir::Hidden).size(), 1);

  const TThumbnailItem Second = MakeThumbnail(File, 64, true);
  EXPECT_TRUE(Second.FromCache);
  // These are the photo's own dimensions, although the picture read back is only 128 wide in the
  // cache.
  EXPECT_EQ(Second.Width, 1200);
  EXPECT_EQ(Second.Height, 800);
  EXPECT_EQ(Second.Picture.size(), First.Picture.size());
  EXPECT_EQ(Second.Picture.format(), QImage::Format_RGB32);
  // JPEG loss and scaling may shift the pure red a little, hence a bound instead of an exact
  // colour.
  EXPECT_GT(Second.Picture.pixelColor(2, 2).red(), 200);

  // A changed file (its time) is read again, and its thumbnail replaced.
  Write(File, JpegBytes(Quarters(600, 900)));
  // The cache entry notes the time 1700000000; the 100 seconds of difference make it stale.
  SetMTime(File, 1700000100);
  const TThumbnailItem Third = MakeThumbnail(File, 64, true);
  EXPECT_FALSE(Third.FromCache);
  EXPECT_EQ(Third.Width, 600);
  EXPECT_EQ(QImage(Stored).text("Thumb::MTime"), "1700000100");
  EXPECT_TRUE(MakeThumbnail(File, 64, true).FromCache);
  // A larger size is served by the large folder.
  const TThumbnailItem Large = MakeThumbnail(File, 200, true);
  // The 128 entry is fresh but too small for 200, and the large folder has none yet, so the file
  // itself is read. The height is the longer side now: 200 in the result, 256 in the stored entry.
  EXPECT_FALSE(Large.FromCache);
  EXPECT_EQ(Large.Picture.height(), 200);
  EXPECT_EQ(QImage(ThumbnailCacheFile(File, 256)).height(), 256);
  // Without the cache nothing is read from it.
  EXPECT_FALSE(MakeThumbnail(File, 64, false).FromCache);
}

// Cache files that do not belong to the file now, or are not ours, or are damaged, are
// made again; none is trusted beyond its size.
TEST_F(ThumbnailCache, ForeignStaleOrDamagedCacheFilesAreMadeAgain) {
  const QString File = Path("x.png");
  ASSERT_TRUE(Quarters(400, 300).save(File));
  SetMTime(File, 1600000000);
  const QString Stored = ThumbnailCacheFile(File, 128);
  // No thumbnail has been made yet in this test, so the folder is missing and saving the planted
  // picture would fail without this.
  ASSERT_TRUE(QDir().mkpath(Root() + "normal"));
  // Puts a black picture in the place of the cache entry. The file's own top left quarter is red,
  // so the colour tells whether the entry was used. Ours adds the text key by which the program
  // knows its own entries.
  auto Plant = [&](const QSize& S, const QString& Uri, const QString& MTime, bool Ours) {
    QImage I(S, QImage::Format_RGB32);
    I.fill(Qt::black);
    I.setText("Thumb::URI", Uri);
    I.setText("Thumb::MTime", MTime);
    if (Ours) I.setText("X-Glimmerwork::Metadata", "-");
    ASSERT_TRUE(I.save(Stored, "PNG"));
  };
  const QString Uri = QUrl::fromLocalFile(File).toString(QUrl::FullyEncoded);
  // A case breaks one condition and keeps the rest valid: the URI, the time (by one second), the
  // program's own key, or the size, where 300 exceeds the 128 of this folder.
  struct {
    const char* What;
    QSize Size;
    QString Uri, MTime;
    bool Ours;
  } Cases[] = {{"another file's", {128, 96}, "file:///elsewhere.png", "1600000000", true},
               {"stale", {128, 96}, Uri, "1599999999", true},
               {"another program's", {128, 96}, Uri, "1600000000", false},
               {"oversized", {300, 96}, Uri, "1600000000", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Plant(C.Size, C.Uri, C.MTime, C.Ours);
    const TThumbnailItem I = MakeThumbnail(File, 64, true);
    EXPECT_FALSE(I.FromCache);
    EXPECT_FALSE(I.Damaged);
    EXPECT_GT(I.Picture.pixelColor(2, 2).red(), 200);  // the file's own picture, not the black one
    // The rejected entry was also replaced on disk: the stored file now carries the program's key.
    EXPECT_EQ(QImage(Stored).text("X-Glimmerwork::Metadata"), "-");
  }
  // A cache file that is not a picture.
  Write(Stored, "garbage");
  EXPECT_FALSE(MakeThumbnail(File, 64, true).FromCache);
  // The second call is served from the cache, which shows that the first one wrote a good entry
  // over the garbage.
  EXPECT_TRUE(MakeThumbnail(File, 64, true).FromCache);
  // A planted one that matches is taken as it is: that is what the cache is for.
  Plant({128, 96}, Uri, "1600000000", true);
  // This entry differs from the rejected ones only in that everything matches, so it confirms that
  // those fell to their single flaw. The black pixel proves that the picture came from the cache.
  const TThumbnailItem Taken = MakeThumbnail(File, 64, true);
  EXPECT_TRUE(Taken.FromCache);
  EXPECT_LT(Taken.Picture.pixelColor(2, 2).red(), 30);
}

TEST_F(ThumbnailCache, AFileThatCannotBeReadIsNotedInTheFailFolder) {
  const QString File = Path("broken.jpg");
  Write(File, "not a picture");
  SetMTime(File, 1650000000);
  const TThumbnailItem I = MakeThumbnail(File, 64, true);
  EXPECT_TRUE(I.Damaged);
  EXPECT_TRUE(I.Picture.isNull());
  const QString Note = ThumbnailFailFile(File);
  ASSERT_TRUE(QFile::exists(Note));
  EXPECT_EQ(ModeOf(Note), 0600u);
  EXPECT_EQ(QImage(Note).text("Thumb::URI"), QUrl::fromLocalFile(File).toString(QUrl::FullyEncoded));
  // The note keeps the file's time, which is what lets it lapse once the file changes.
  EXPECT_EQ(QImage(Note).text("Thumb::MTime"), "1650000000");
  // A failure leaves only the note, with no entry among the ordinary thumbnails.
  EXPECT_FALSE(QFile::exists(ThumbnailCacheFile(File, 128)));
  // While the file stays as it was, the note answers; once it is mended it is read.
  EXPECT_TRUE(IsFailedThumbnail(QFileInfo(File)));
  EXPECT_TRUE(MakeThumbnail(File, 64, true).Damaged);
  Write(File, JpegBytes(Quarters(80, 60)));
  // The note is not removed by hand; the newer time alone makes it stop applying, and the file is
  // read again.
  SetMTime(File, 1650000500);
  EXPECT_FALSE(IsFailedThumbnail(QFileInfo(File)));
  const TThumbnailItem Mended = MakeThumbnail(File, 64, true);
  EXPECT_FALSE(Mended.Damaged);
  EXPECT_EQ(Mended.Width, 80);
}

TEST_F(ThumbnailCache, TransparencyIsKeptInTheCacheAndLaidOnTheBackground) {
  QImage I(100, 50, QImage::Format_ARGB32);
  I.fill(Qt::transparent);
  // The temporary painter ends with this statement, so the drawing is finished before the image is
  // saved.
  QPainter(&I).fillRect(0, 0, 50, 50, QColor(0, 0, 255));
  ASSERT_TRUE(I.save(Path("alpha.png")));
  const TThumbnailItem T = MakeThumbnail(Path("alpha.png"), 64, true, QColor(10, 200, 30));
  ASSERT_FALSE(T.Damaged);
  EXPECT_EQ(T.Picture.format(), QImage::Format_RGB32);
  EXPECT_EQ(T.Picture.pixelColor(5, 5), QColor(0, 0, 255));
  // The thumbnail is 64 wide and its left half blue, so column 60 lies in the transparent half and
  // shows the background passed in.
  EXPECT_EQ(T.Picture.pixelColor(60, 20), QColor(10, 200, 30));
  const QImage Stored(ThumbnailCacheFile(Path("alpha.png"), 128));
  EXPECT_TRUE(Stored.hasAlphaChannel());
  // The stored picture keeps its alpha and not the background blended in, so a single entry can
  // serve any background.
  EXPECT_EQ(qAlpha(Stored.pixel(80, 20)), 0);
  // From the cache, on another background.
  const TThumbnailItem Again = MakeThumbnail(Path("alpha.png"), 64, true, QColor(Qt::white));
  EXPECT_TRUE(Again.FromCache);
  // The same entry now gives white where the first call gave green, so the background is laid on
  // after reading from the cache.
  EXPECT_EQ(Again.Picture.pixelColor(60, 20), QColor(Qt::white));
}

}  // namespace
