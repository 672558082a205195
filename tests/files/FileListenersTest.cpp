// The listeners of the files dispatch: every one told in turn with the same event, any
// one able to refuse, the save bitmap handed along, and none told by the preview.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <map>
#include <QTemporaryDir>

#include "FileMessagesFixture.h"
#include "document/MyGraphic.h"
#include "files/BmpOE2.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

struct TToldEvent {
  int Listener;
  uint8_t Code;
  QString FileName;
  bool Nil;
  TBitmap* SaveBitmap;
  bool operator==(const TToldEvent&) const = default;
};

class FileListeners : public FileMessagesTest {
 protected:
  std::vector<TToldEvent> Told;
  // The answer of listener N at a code (accept when absent).
  std::map<std::pair<int, uint8_t>, bool> Refuse;

  TFileListener Recorder(int N) {
    return [this, N](const TFileEvent& E, bool& Accept) {
      Told.push_back({N, E.Code, E.FileName, E.Graphic.IsNil(), E.SaveBitmap});
      if (Refuse.count({N, E.Code})) Accept = false;
    };
  }
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
  // The codes told to listener N, in order.
  std::vector<uint8_t> CodesOf(int N) const {
    std::vector<uint8_t> C;
    for (const TToldEvent& E : Told)
      if (E.Listener == N) C.push_back(E.Code);
    return C;
  }
};

}  // namespace

TEST_F(FileListeners, EveryListenerIsToldInTheOrderAdded) {
  const TFileListenerScope First = AddFileListener(Recorder(1));
  const TFileListenerScope Second = AddFileListener(Recorder(2));
  auto B = TestPicture(12, 9);
  QString Name = Path("a.png");
  ASSERT_TRUE(SaveBitmapFile(Name, B.get()));
  TBitmap Loaded;
  ASSERT_TRUE(LoadBitmapFile(Name, &Loaded, QString()));
  EXPECT_TRUE(SameBitmaps(*B, Loaded));
  QString Missing = Path("missing.png");
  EXPECT_FALSE(LoadBitmapFile(Missing, &Loaded, QString()));

  // Each moment goes to the first listener, then the second, with the same facts.
  ASSERT_EQ(Told.size() % 2, 0u);
  for (size_t i = 0; i < Told.size(); i += 2) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Told[i].Listener, 1);
    EXPECT_EQ(Told[i + 1].Listener, 2);
    TToldEvent Same = Told[i];
    Same.Listener = 2;
    EXPECT_EQ(Told[i + 1], Same);
  }
  const std::vector<uint8_t> Expected{feBeforeSave, feAfterSave, feBeforeLoad, feAfterLoad, feBeforeLoad, feError};
  EXPECT_EQ(CodesOf(1), Expected);
  EXPECT_EQ(CodesOf(2), Expected);
  // The bitmap handed to the save call comes with the moment before the save only.
  EXPECT_EQ(Told[0].SaveBitmap, B.get());
  for (size_t i = 2; i < Told.size(); ++i) EXPECT_EQ(Told[i].SaveBitmap, nullptr);
  EXPECT_EQ(Told[0].FileName, Name);
  EXPECT_EQ(Told.back().FileName, Missing);
  EXPECT_TRUE(Told.back().Nil);
  EXPECT_EQ(Messages.size(), 1);
}

TEST_F(FileListeners, AnyListenerRefusesAndTheRestAreNotAsked) {
  const TFileListenerScope First = AddFileListener(Recorder(1));
  const TFileListenerScope Second = AddFileListener(Recorder(2));
  auto B = TestPicture(8, 8);
  ASSERT_TRUE(SaveBitmapFile(Path("kept.bmp"), B.get()));
  const struct {
    const char* Name;
    int Refuser;
    uint8_t Code;
    std::vector<uint8_t> First, Second;
  } Cases[] = {
      {"first refuses the save", 1, feBeforeSave, {feBeforeSave}, {}},
      {"second refuses the save", 2, feBeforeSave, {feBeforeSave}, {feBeforeSave}},
      {"first refuses the load", 1, feBeforeLoad, {feBeforeLoad}, {}},
      {"second refuses the read picture", 2, feAfterLoad, {feBeforeLoad, feAfterLoad}, {feBeforeLoad, feAfterLoad}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Told.clear();
    Refuse = {{{C.Refuser, C.Code}, false}};
    if (C.Code == feBeforeSave) {
      const QString Name = Path("refused.png");
      EXPECT_FALSE(SaveBitmapFile(Name, B.get()));
      EXPECT_FALSE(QFileInfo::exists(Name));
    } else {
      QString Name = Path("kept.bmp");
      auto Loaded = SolidBitmap(3, 3, clBlue);
      EXPECT_EQ(LoadImageFile(Name, Loaded.get(), QString()), oeRefused);
      // A picture refused before reading leaves the bitmap untouched.
      if (C.Code == feBeforeLoad) {
        EXPECT_EQ(PixelAt(*Loaded, 1, 1), clBlue);
      }
    }
    EXPECT_EQ(CodesOf(1), C.First);
    EXPECT_EQ(CodesOf(2), C.Second);
  }
  // After and error moments cannot be refused: every listener hears them.
  Told.clear();
  Refuse = {{{1, feAfterSave}, false}, {{1, feError}, false}};
  ASSERT_TRUE(SaveBitmapFile(Path("b.bmp"), B.get()));
  EXPECT_FALSE(SaveBitmapFile(Path("no/such/folder/b.bmp"), B.get()));
  EXPECT_EQ(CodesOf(2), (std::vector<uint8_t>{feBeforeSave, feAfterSave, feBeforeSave, feError}));
}

TEST_F(FileListeners, TheSaveBitmapPreparedByAListenerIsWhatIsWritten) {
  // The listener fills the handed bitmap, as the main window makes its flat picture.
  const TFileListenerScope Prepare = AddFileListener([](const TFileEvent& E, bool&) {
    if (E.Code == feBeforeSave && E.SaveBitmap) E.SaveBitmap->Assign(SolidBitmap(5, 4, clLime).get());
  });
  auto B = SolidBitmap(9, 9, clRed);
  for (const char* Name : {"p.png", "p.bmp", "p.gif"}) {
    SCOPED_TRACE(Name);
    B = SolidBitmap(9, 9, clRed);
    ASSERT_TRUE(SaveBitmapFile(Path(Name), B.get()));
    QString N = Path(Name);
    TBitmap Loaded;
    ASSERT_EQ(LoadImageFile(N, &Loaded, QString()), oeDone);
    EXPECT_EQ(Loaded.Width(), 5);
    EXPECT_EQ(Loaded.Height(), 4);
    EXPECT_EQ(PixelAt(Loaded, 2, 2), clLime);
  }
}

TEST_F(FileListeners, AListenerGoneOrRemovedIsNoLongerTold) {
  auto B = TestPicture(6, 6);
  TFileListenerScope Kept = AddFileListener(Recorder(1));
  {
    const TFileListenerScope Gone = AddFileListener(Recorder(2));
    ASSERT_TRUE(SaveBitmapFile(Path("a.bmp"), B.get()));
  }
  ASSERT_TRUE(SaveBitmapFile(Path("b.bmp"), B.get()));
  EXPECT_EQ(CodesOf(1), (std::vector<uint8_t>{feBeforeSave, feAfterSave, feBeforeSave, feAfterSave}));
  EXPECT_EQ(CodesOf(2), (std::vector<uint8_t>{feBeforeSave, feAfterSave}));
  // A moved registration stays one; removing it ends it.
  TFileListenerScope Moved = std::move(Kept);
  Kept.Remove();
  Told.clear();
  ASSERT_TRUE(SaveBitmapFile(Path("c.bmp"), B.get()));
  EXPECT_EQ(CodesOf(1).size(), 2u);
  Moved.Remove();
  Told.clear();
  ASSERT_TRUE(SaveBitmapFile(Path("d.bmp"), B.get()));
  EXPECT_TRUE(Told.empty());
}

TEST_F(FileListeners, AListenerMayRemoveItselfWhileTold) {
  TFileListenerScope Once;
  int Calls = 0;
  Once = AddFileListener([&](const TFileEvent&, bool&) {
    ++Calls;
    Once.Remove();
  });
  const TFileListenerScope After = AddFileListener(Recorder(2));
  auto B = TestPicture(6, 6);
  ASSERT_TRUE(SaveBitmapFile(Path("a.bmp"), B.get()));
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(CodesOf(2), (std::vector<uint8_t>{feBeforeSave, feAfterSave}));
}

TEST_F(FileListeners, TheOpenDialogsPreviewTellsNoListener) {
  auto B = TestPicture(40, 30);
  ASSERT_TRUE(SaveBitmapFile(Path("p.png"), B.get()));
  const TFileListenerScope First = AddFileListener(Recorder(1));
  const TFileListenerScope Second = AddFileListener(Recorder(2));
  TOpenPictureDialogEx D;
  D.SetPreview(true);
  D.ShowPreviewOf(Path("p.png"));
  EXPECT_FALSE(D.PictureImage->pixmap().isNull());
  EXPECT_TRUE(Told.empty());
  // Once the preview is made, the listeners hear the next read again.
  QString Name = Path("p.png");
  TBitmap Loaded;
  ASSERT_EQ(LoadImageFile(Name, &Loaded, QString()), oeDone);
  EXPECT_EQ(CodesOf(1), (std::vector<uint8_t>{feBeforeLoad, feAfterLoad}));
  EXPECT_EQ(CodesOf(2), (std::vector<uint8_t>{feBeforeLoad, feAfterLoad}));
  // Muting nests.
  Told.clear();
  {
    const TFileListenersMuted Outer;
    {
      const TFileListenersMuted Inner;
    }
    ASSERT_EQ(LoadImageFile(Name, &Loaded, QString()), oeDone);
  }
  EXPECT_TRUE(Told.empty());
}
