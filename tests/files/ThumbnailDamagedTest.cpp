// A folder of damaged files: each one is handed back as damaged, in its place, and the
// scan goes on to the good files after it, on a first visit and from the cache's notes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <zlib.h>

#include "document/MyGraphic.h"
#include "files/ThumbnailScan.h"
#include "support/CraftedFiles.h"

using namespace gwtest::crafted;

namespace {

QByteArray PngBytes(const QImage& I) {
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so can't be used in a
  // function that returns bytes.
  EXPECT_TRUE(I.save(&B, "PNG"));
  return Bytes;
}

QImage Picture(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  I.fill(QColor(200, 40, 40));
  // The painter is a temporary that ends with this statement, so painting is finished before the
  // image is returned.
  QPainter(&I).fillRect(0, 0, W / 2, H, QColor(40, 40, 200));
  return I;
}

// Stores V with its lowest byte first: 0x7FFFFFF0 becomes F0 FF FF 7F. The four bytes from At on
// must already exist in B, as they are overwritten in place.
void Put32At(QByteArray& B, qsizetype At, uint32_t V) {
  for (int i = 0; i < 4; ++i) B[At + i] = char((V >> (8 * i)) & 255);
}

class ThumbnailDamaged : public ::testing::Test {
 protected:
  QTemporaryDir Dir, Cache;
  QString Folder;
  void SetUp() override {
    // Points the cache at a folder of the test's own before a scan runs, so the first visit can't
    // find thumbnails left by earlier runs.
    qputenv("XDG_CACHE_HOME", Cache.path().toLocal8Bit());
    Folder = Dir.path() + u'/';
  }
  void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }
};

TEST_F(ThumbnailDamaged, EveryDamagedFileGetsADamagedItemAndTheScanGoesOn) {
  const QByteArray Png = PngBytes(Picture(120, 80));
  QByteArray Jpeg;
  {
    QBuffer B(&Jpeg);
    B.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Picture(400, 300).save(&B, "JPEG"));
  }
  // A PNG whose image data no longer matches its checksum.
  QByteArray BadCrc = Png;
  const qsizetype Idat = BadCrc.indexOf("IDAT");
  ASSERT_GT(Idat, 0);
  BadCrc[Idat + 10] = char(BadCrc[Idat + 10] ^ 0x5A);
  // A layered file whose stored thumbnail declares 2 billion pixels a side.
  QByteArray Gwi;
  {
    TMyImageLayered Doc;
    TBitmap Bkg(60, 40, TPixelFormat::pf24bit);
    Doc.AddBackground(&Bkg, nullptr, QStringLiteral("#0"));
    const QString Name = Folder + "model.gwx";
    Doc.SaveToFile(Name);
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    Gwi = F.readAll();
    F.close();
    QFile::remove(Name);
  }
  WriteCrafted(Folder + "good.gwi", Gwi);
  const qsizetype Thumb = Gwi.indexOf("Thumbnail");
  ASSERT_GT(Thumb, 0);
  QByteArray AbsurdGwi = Gwi;
  // Thumb + 9 is just past the nine letters of the word, and the two values sit 4 and 8 bytes
  // further on. Only these 8 bytes are overwritten; the rest matches good.gwi.
  Put32At(AbsurdGwi, Thumb + 9 + 4, 0x7FFFFFF0u);
  Put32At(AbsurdGwi, Thumb + 9 + 8, 0x7FFFFFF0u);

  struct TFile {
    const char* Name;
    QByteArray Bytes;
    bool Damaged;
  } Files[] = {
      {"a-good.png", Png, false},
      {"b-truncated.jpg", Jpeg.left(Jpeg.size() / 2), true},
      {"c-badcrc.png", BadCrc, true},
      {"d-absurd.gwi", AbsurdGwi, true},
      {"e-zero.jpg", QByteArray(), true},
      {"f-zero.gwi", QByteArray(), true},
      {"g-text.png", "Dear diary, today I am not a picture.", true},
      {"h-hugeheader.png", PngHead(100000, 100000), true},
      {"i-hugegif.gif", TinyGifWithHugeFrame(), true},
      {"j-good.jpg", Jpeg, false},
      {"k-jpegheader.jpg", JpegHead(), true},
  };
  for (const TFile& F : Files) WriteCrafted(Folder + F.Name, F.Bytes);

  TThumbnailScanOptions O;
  O.Folder = Folder;
  O.Masks = {"*.png", "*.jpg", "*.gwi", "*.gif"};
  O.Size = 64;
  const QStringList Order = ListScanFiles(O);
  // The 11 table entries and good.gwi make 12 names.
  ASSERT_EQ(Order.size(), static_cast<qsizetype>(std::size(Files)) + 1);  // with good.gwi
  for (int Visit = 0; Visit < 2; ++Visit) {
    SCOPED_TRACE(Visit == 0 ? "first visit" : "second visit");
    // Each visit has its own scanner, so the second can't answer from what the first object held.
    TThumbnailScanner Scanner;
    std::vector<TThumbnailItem> Items;
    // Cancelled starts as true, so the check after the loop passes only if Finished really
    // reported false.
    bool Done = false, Cancelled = true;
    QObject::connect(&Scanner, &TThumbnailScanner::ItemReady, [&](const TThumbnailItem& I) { Items.push_back(I); });
    QObject::connect(&Scanner, &TThumbnailScanner::Finished, [&](bool C) {
      Done = true;
      Cancelled = C;
    });
    Scanner.Start(O);
    QElapsedTimer T;
    T.start();
    while (!Done && T.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(Done);
    EXPECT_FALSE(Cancelled);
    ASSERT_EQ(Items.size(), static_cast<size_t>(Order.size()));
    for (size_t i = 0; i < Items.size(); ++i) {
      const TThumbnailItem& I = Items[i];
      EXPECT_EQ(I.FullName, Order[static_cast<int>(i)]);
      const QString Name = QFileInfo(I.FullName).fileName();
      // good.gwi isn't in the table, so it keeps false here and is checked as a good file.
      bool Damaged = false;
      for (const TFile& F : Files)
        if (Name == F.Name) Damaged = F.Damaged;
      EXPECT_EQ(I.Damaged, Damaged) << Name.toStdString();
      EXPECT_EQ(I.Picture.isNull(), Damaged) << Name.toStdString();
      if (!Damaged) {
        EXPECT_EQ(I.FromCache, Visit == 1) << Name.toStdString();
        EXPECT_GT(I.Width, 0);
        EXPECT_LE(std::max(I.Picture.width(), I.Picture.height()), 64);
      }
    }
  }
}

}  // namespace
