// A later start's file handed to the running window while one of its opens waits (for the
// decoding helper, for a layered file's layers to inflate): the second open waits for the
// first to end instead of running inside its wait, so that each keeps its own file's
// facts and its own failure: every file that cannot be read is told, in turn, and every
// file that can is opened under its own name and size.
#include <QImage>
#include <QThread>
#include <atomic>
#include <thread>

#include "ShellFixture.h"
#include "document/LayerStream.h"
#include "files/FreeImageHelper.h"
#include "files/FreeImageLib.h"
#include "shell/ImgForm.h"
#include "support/DecodeHelper.h"

namespace {

// Later starts played on threads of their own, against the test's window.
class LaterStarts : public ShellTest {
 protected:
  // Hands Args over as a later start does, once Ready holds; Done becomes 1 when the
  // running window took the list, 2 when the later start runs itself.
  std::thread LaterStart(const QStringList& Args, std::function<bool()> Ready, std::atomic<int>& Done) {
    return std::thread([this, Args, Ready, &Done] {
      while (!Ready()) QThread::msleep(10);
      TOneInstance Link(nullptr, SingleInstanceServerOverride);
      Link.AnswerMs = 20000;
      Done = Link.Init(Args, Dir.path()) ? 2 : 1;
    });
  }
};

class HandOverDuringRead : public LaterStarts {
 protected:
  QString Log;
  void SetUp() override {
    LaterStarts::SetUp();
    UnloadFreeImageLibrary();
    if (!LoadFreeImageLibrary(FreeImageSystemName)) GTEST_SKIP() << "FreeImage (libfreeimage3) is not installed";
    // The program's helper, slowed down: each run notes the file it reads, waits a second,
    // reads it, and notes its end.
    Log = Dir.filePath(QStringLiteral("helper.log"));
    const QString Helper = Dir.filePath(QStringLiteral("slow-helper"));
    ASSERT_TRUE(PutProgram(Helper, ("#!/bin/sh\necho \"start $2\" >> '" + Log + "'\nsleep 1\n'" +
                                    gwtest::DecodeHelperProgram() + "' \"$@\"\nCode=$?\necho \"end $2\" >> '" + Log +
                                    "'\nexit $Code\n")
                                       .toUtf8()));
    InstallImageHelper(Helper);
  }
  void TearDown() override {
    InstallImageHelper(QString());
    UnloadFreeImageLibrary();
    LaterStarts::TearDown();
  }
  bool HelperStartedOn(const QString& File) const {
    QFile F(Log);
    return F.open(QIODevice::ReadOnly) && QString::fromUtf8(F.readAll()).contains(File);
  }
  // A picture that only FreeImage reads (through the helper), or bytes it cannot read.
  QString Picture(const QString& Name, int W, int H, bool Good) {
    const QString Path = Dir.filePath(Name);
    if (Good) {
      QImage Img(W, H, QImage::Format_RGB32);
      Img.fill(qRgb(20, 140, 220));
      EXPECT_TRUE(Img.save(Path, "PPM"));
    } else {
      QFile F(Path);
      EXPECT_TRUE(F.open(QIODevice::WriteOnly));
      F.write("P6\n99999 99999\n255\nnot a picture at all");
    }
    return Path;
  }
};

using LaterStartDuringLayeredRead = LaterStarts;

// Where the merged preview's bitmap lies in a layered file.
struct TPreviewPlace : ILayerPixelRecords {
  TPixelRecordPlace At;
  void Bitmap(QIODevice& S, TLayerItem&) override { At = PlaceBitmapRecord(S); }
  void Mask(QIODevice& S, TLayerItem&) override { PlaceMaskRecord(S); }
  void SecondMask(QIODevice& S) override { PlaceMaskRecord(S); }
};

TEST_F(HandOverDuringRead, EachOpenKeepsItsOwnFileAndEachFailureIsTold) {
  struct Case {
    const char* Title;
    bool FirstGood, SecondGood;
  } const Cases[] = {{"both unreadable", false, false},
                     {"the first unreadable", false, true},
                     {"the second unreadable", true, false},
                     {"both readable", true, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    MakeShownForm();
    CatchMessageBoxes();
    QFile::remove(Log);
    const QString First = Picture(QStringLiteral("first.ppm"), 8, 6, C.FirstGood);
    const QString Second = Picture(QStringLiteral("second.ppm"), 5, 4, C.SecondGood);
    // The second start comes once the helper works on the first file.
    std::atomic<int> FirstDone{0}, SecondDone{0};
    std::thread B = LaterStart({Second}, [&] { return HelperStartedOn(First); }, SecondDone);
    std::thread A = LaterStart({First}, [] { return true; }, FirstDone);
    const bool Settled = QTest::qWaitFor(
        [&] {
          return FirstDone && SecondDone && Form->DialogueEnCours() == 0 &&
                 int(Form->Documents().size()) + int(Messages.size()) >= 2;
        },
        40000);
    A.join();
    B.join();
    ASSERT_TRUE(Settled);
    QTest::qWait(50);
    // Both lists were taken by the running window.
    EXPECT_EQ(FirstDone.load(), 1);
    EXPECT_EQ(SecondDone.load(), 1);
    // The second came while the helper read the first, and was read once the first's
    // reading was over.
    QFile L(Log);
    ASSERT_TRUE(L.open(QIODevice::ReadOnly));
    const QString Runs = QString::fromUtf8(L.readAll());
    EXPECT_LT(Runs.lastIndexOf(First), Runs.indexOf(Second)) << Runs.toStdString();

    QStringList Opened;
    for (TNewImgForm* D : Form->Documents())
      Opened << QStringLiteral("%1 %2x%3").arg(QFileInfo(D->NomFichier()).fileName()).arg(D->Image()->Width()).arg(D->Image()->Height());
    Opened.sort();
    QStringList ExpectedOpened, Failed;
    if (C.FirstGood) ExpectedOpened << QStringLiteral("first.ppm 8x6");
    else Failed << First;
    if (C.SecondGood) ExpectedOpened << QStringLiteral("second.ppm 5x4");
    else Failed << Second;
    EXPECT_EQ(Opened, ExpectedOpened);
    // One message for each file that could not be read, naming it.
    ASSERT_EQ(Messages.size(), Failed.size()) << Messages.join(u'\n').toStdString();
    for (const QString& F : Failed) {
      int Naming = 0;
      for (const QString& M : Messages) Naming += M.contains(QFileInfo(F).fileName());
      EXPECT_EQ(Naming, 1) << F.toStdString() << ": " << Messages.join(u'\n').toStdString();
    }
    Messages.clear();
    Form.reset();
  }
}

// The same while a layered file's layers are inflated on the workers (the window turning
// meanwhile): the later start's file is opened, and its failure told, after the layered
// file's.
TEST_F(LaterStartDuringLayeredRead, WaitsForTheLayeredFileAndEachFailureIsToldInTurn) {
  MakeShownForm();
  CatchMessageBoxes();
  // A large layered file whose preview record ends damaged: its layers take a while to
  // inflate, then the file is refused.
  TMyImageLayered Image;
  auto Bkg = gwtest::TestPicture(3000, 2000, 3);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Layer = gwtest::TestPicture(3000, 2000, 4);
  Image.AddLayer(Layer.get(), nullptr, TPoint{0, 0}, 50, QStringLiteral("layer"));
  const QString First = Dir.filePath(QStringLiteral("first.gwi"));
  Image.SaveToFile(First);
  {
    QFile F(First);
    ASSERT_TRUE(F.open(QIODevice::ReadWrite));
    ReadLayeredFileHeader(F);
    SkipThumbnailBlock(F);
    ReadLayerCount(F);
    TPreviewPlace Place;
    TLayerItem Preview;
    Preview.LoadFromStream(F, Place);
    for (int64_t i = Place.At.Offset + Place.At.Size - 40; i < Place.At.Offset + Place.At.Size - 8; i += 3) {
      ASSERT_TRUE(F.seek(i));
      ASSERT_TRUE(F.putChar(char(0x5A)));
    }
  }
  QStringList Broken;
  for (const char* Name : {"second.png", "third.png"}) {
    QFile F(Dir.filePath(QLatin1String(Name)));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("\x89PNG\r\n\x1a\nnot a picture");
    Broken << F.fileName();
  }
  std::atomic<int> FirstDone{0}, SecondDone{0}, ThirdDone{0};
  // The second start as soon as the first's list was taken (it comes while the first file
  // is read), the third as soon as the second's was.
  std::thread C = LaterStart({Broken[1]}, [&] { return SecondDone != 0; }, ThirdDone);
  std::thread B = LaterStart({Broken[0]}, [&] { return FirstDone != 0; }, SecondDone);
  std::thread A = LaterStart({First}, [] { return true; }, FirstDone);
  const bool Settled = QTest::qWaitFor(
      [&] { return FirstDone && SecondDone && ThirdDone && Form->DialogueEnCours() == 0 && Messages.size() >= 3; },
      40000);
  A.join();
  B.join();
  C.join();
  ASSERT_TRUE(Settled) << Messages.join(u'\n').toStdString();
  QTest::qWait(50);
  // Each failure told, in the order the files came.
  ASSERT_EQ(Messages.size(), 3) << Messages.join(u'\n').toStdString();
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("first.gwi"))) << Messages[0].toStdString();
  EXPECT_TRUE(Messages[1].contains(QStringLiteral("second.png"))) << Messages[1].toStdString();
  EXPECT_TRUE(Messages[2].contains(QStringLiteral("third.png"))) << Messages[2].toStdString();
  EXPECT_TRUE(Form->Documents().empty());
}

}  // namespace
