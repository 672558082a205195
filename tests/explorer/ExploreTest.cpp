// The explorer strip: captions, the scan of a folder with its order, thumbnails, damaged
// files and limit, stopping, sorting, settings and layout, the file commands and the
// hand-over of a file by the popup, a double-click, Enter and a drag.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "explorer/ExplorerFixture.h"
#include "platform/IniFiles.h"

using namespace gwexplorer;

namespace {

// Drives the explorer strip from outside: a test writes files into a temporary folder, makes the
// form, calls Explore, waits for the scan and then compares the list items with what was written.
// The scan runs beside the test, so results are read after WaitScan, except where a test looks at
// a scan in progress. Host stands in for the main window; tests set its state first and read its
// recorded calls and messages afterwards. THeldMaker freezes a scan at a chosen file, and
// ExplorerActionsTest adds a folder with one selected picture for the command tests. The last
// tests read folders installed on the system and are skipped without them.
struct TCaptionCase {
  const char* File;
  const char* Caption;
};
// No expected caption exceeds 12 characters. The 13 letters of abcdefghijklm become the first nine
// and three dots, which is 12 again, while a name of exactly 12 is left alone once its extension
// is gone.
const TCaptionCase CaptionCases[] = {
    {"a.bmp", "a.bmp"},
    {"abcdefg.png", "abcdefg.png"},            // 11 characters: kept whole
    {"IMG_0001.jpg", "IMG_0001"},              // 12: the name without its extension
    {"abcdefghijkl.png", "abcdefghijkl"},      // a name of 12 stays
    {"holiday-photo-2020.png", "holiday-p..."},
    {"abcdefghijklm.gif", "abcdefghi..."},
};

TEST(ExplorerCaption, NamesAreShortenedAsTheStripShowsThem) {
  for (const TCaptionCase& C : CaptionCases)
    EXPECT_EQ(ExplorerCaption(QString::fromLatin1(C.File)), QString::fromLatin1(C.Caption)) << C.File;
}

TEST_F(ExplorerTest, AMissingSectionGivesTheDefaults) {
  TExplorForm* F = MakeForm();
  EXPECT_TRUE(F->CurrentDir.isEmpty());
  EXPECT_FALSE(F->DejaExplore);
  EXPECT_FALSE(F->MenuRecurssif->isChecked());
  EXPECT_TRUE(F->MenuTrier->isChecked());
  EXPECT_FALSE(F->MenuMultiline->isChecked());
  EXPECT_TRUE(F->MenuAuto->isChecked());
  // Every data folder differs from the program's: every folder command is offered.
  EXPECT_EQ(F->DirFlags, 63);
}

TEST_F(ExplorerTest, SettingsAreReadAndWrittenInTheExplorerSection) {
  // The folder has to exist on disk, since a remembered folder that is gone is dropped when the
  // settings are read.
  const QString Folder = Dir.filePath(QStringLiteral("open"));
  {
    // The four options are written as the opposite of the defaults checked in the test above, so a
    // setting that is not read shows up. The block closes this object before the form reads the
    // same file.
    TIniFile Ini(Host.Settings);
    Ini.WriteString(QStringLiteral("Explorer"), QStringLiteral("Dir"), Folder);
    Ini.WriteString(QStringLiteral("Explorer"), QStringLiteral("SubDirs"), QStringLiteral("1"));
    Ini.WriteString(QStringLiteral("Explorer"), QStringLiteral("Sort"), QStringLiteral("0"));
    Ini.WriteString(QStringLiteral("Explorer"), QStringLiteral("Multiline"), QStringLiteral("1"));
    Ini.WriteString(QStringLiteral("Explorer"), QStringLiteral("Automatic"), QStringLiteral("0"));
    Ini.UpdateFile();
  }
  TExplorForm* F = MakeForm();
  // The stored path has no slash at its end; the form adds one, and writes it back that way below.
  EXPECT_EQ(F->CurrentDir, Folder + u'/');
  EXPECT_TRUE(F->DejaExplore);
  EXPECT_TRUE(F->MenuRecurssif->isChecked());
  EXPECT_FALSE(F->MenuTrier->isChecked());
  EXPECT_TRUE(F->MenuMultiline->isChecked());
  EXPECT_FALSE(F->MenuAuto->isChecked());
  F->MenuAuto->setChecked(true);
  F->MenuRecurssif->setChecked(false);
  F->WriteSettings();
  // A new object reads the file again, so the checks see what WriteSettings put there. Sort was
  // not touched after loading and must still be 0.
  const TIniFile Ini(Host.Settings);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Explorer"), QStringLiteral("Automatic"), QString()), u"1");
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Explorer"), QStringLiteral("SubDirs"), QString()), u"0");
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Explorer"), QStringLiteral("Sort"), QString()), u"0");
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Explorer"), QStringLiteral("Dir"), QString()), Folder + u'/');
}

TEST_F(ExplorerTest, AFolderThatIsGoneIsNotRestored) {
  {
    TIniFile Ini(Host.Settings);
    // Nothing here creates this folder; its path exists in the settings alone.
    Ini.WriteString(QStringLiteral("Explorer"), QStringLiteral("Dir"), Dir.filePath(QStringLiteral("gone")));
    Ini.UpdateFile();
  }
  TExplorForm* F = MakeForm();
  EXPECT_TRUE(F->CurrentDir.isEmpty());
  EXPECT_FALSE(F->DejaExplore);
}

TEST_F(ExplorerTest, MultilineGivesTwoThumbnailRowsAndOneButtonColumn) {
  TExplorForm* F = MakeForm();
  F->resize(900, F->height());
  F->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F));
  // Row height and button width are taken before the switch, as the measures for the state after
  // it. The list must show at least one full row but less than two.
  const int Row = F->ListView->gridSize().height();
  const int ButtonsWide = F->ToolBar->width();
  EXPECT_GE(F->ListView->viewport()->height(), Row);
  EXPECT_LT(F->ListView->viewport()->height(), 2 * Row) << "one row of thumbnails";
  EXPECT_LE(F->ToolBar->height() + F->ToolBar->y(), F->height()) << "every button shows";
  // trigger flips the check mark and also emits triggered, as a user's click does; setChecked
  // would do only the first.
  F->MenuMultiline->trigger();
  ASSERT_TRUE(F->MenuMultiline->isChecked());
  // Lets pending layout and resize events run, as the sizes below are read straight afterwards.
  QCoreApplication::processEvents();
  EXPECT_EQ(F->height(), F->StripHeight());
  EXPECT_GE(F->ListView->viewport()->height(), 2 * Row) << "two rows of thumbnails";
  // Exactly half the earlier width, so the buttons stood in two columns before.
  EXPECT_EQ(F->ToolBar->width() * 2, ButtonsWide) << "one column of buttons";
  EXPECT_LE(F->ToolBar->height() + F->ToolBar->y(), F->height());
  EXPECT_TRUE(Host.Calls.contains(QStringLiteral("refit")));
  F->hide();
}

TEST_F(ExplorerTest, ThumbnailSizeFollowsTheToolbarButtons) {
  // 27 x 2.5 = 67.5, rounded to the even neighbour.
  EXPECT_EQ(MakeForm()->ThumbSize, 68);
}

TEST_F(ExplorerTest, AScanListsTheMasksFilesWithTheirThumbnailsAndFacts) {
  const QString Folder = Dir.filePath(QStringLiteral("pictures"));
  // One picture is wider than high and the other higher than wide, and red's two sides differ, so
  // width and height taken the wrong way round would fail the checks below.
  WritePicture(Folder, QStringLiteral("red.png"), Qt::red, 200, 150);
  WritePicture(Folder, QStringLiteral("blue.jpg"), Qt::blue, 160, 200);
  WritePicture(Folder, QStringLiteral("x.jpeg"), Qt::green);
  WritePicture(Folder, QStringLiteral("x.jpgx"), Qt::green);
  WriteBytes(Folder, QStringLiteral("notes.txt"), "hello");
  TExplorForm* F = MakeForm();
  // Set before Explore so that this scan uses it. The patterns are separated by semicolons.
  F->FileMask = QStringLiteral("*.png;*.jpg");
  F->Explore(Folder, QString(), true);
  // Explore returns while the scan is still under way: Processing is set and the host counts one
  // busy state, which must be back at 0 after the wait.
  EXPECT_TRUE(F->Processing);
  EXPECT_EQ(Host.Busy, 1);
  ASSERT_TRUE(WaitScan());
  EXPECT_EQ(Host.Busy, 0) << "the busy state ends with the scan";
  EXPECT_EQ(F->CurrentDir, Folder + u'/');
  // Sorted by caption; neither x.jpeg nor x.jpgx matches "*.jpg".
  EXPECT_EQ(Names(), QStringList({QStringLiteral("blue.jpg"), QStringLiteral("red.png")}));
  const TImageData* Red = TExplorForm::Data(F->FindImage(Folder + QStringLiteral("/red.png")));
  ASSERT_NE(Red, nullptr);
  // These are the dimensions of the picture file, not of the thumbnail drawn from it.
  EXPECT_EQ(Red->Width, 200);
  EXPECT_EQ(Red->Height, 150);
  EXPECT_FALSE(Red->Damaged);
  EXPECT_EQ(Red->FileDateTime, QFileInfo(Folder + QStringLiteral("/red.png")).lastModified());
  // The picture sits in the middle of its framed thumbnail.
  const QImage Thumb = F->ItemThumbnail(F->FindImage(Folder + QStringLiteral("/red.png")));
  ASSERT_EQ(Thumb.size(), QSize(F->ThumbSize, F->ThumbSize));
  const QColor Middle = Thumb.pixelColor(F->ThumbSize / 2, F->ThumbSize / 2);
  // The limits are loose because the picture has been scaled down, and the blue one has gone
  // through JPEG as well.
  EXPECT_GT(Middle.red(), 200);
  EXPECT_LT(Middle.green(), 60);
  const QImage BlueThumb = F->ItemThumbnail(F->FindImage(Folder + QStringLiteral("/blue.jpg")));
  EXPECT_GT(BlueThumb.pixelColor(F->ThumbSize / 2, F->ThumbSize / 2).blue(), 200);
  // The hover tip: name, size in pixels, date.
  const QStringList Tip = F->ItemHint(F->FindImage(Folder + QStringLiteral("/red.png"))).split(u'\n');
  ASSERT_EQ(Tip.size(), 3);
  EXPECT_EQ(Tip[0], u"red.png");
  EXPECT_EQ(Tip[1], u"200 x 150 pixels");
  EXPECT_EQ(Tip[2], Red->FileDate());
  // Looks through all the recorded messages, so it does not depend on this one being the last.
  EXPECT_TRUE(Host.Statuses.contains(QStringLiteral("Exploration : 2 image(s)")));
}

// The strip follows the palette: around each framed thumbnail, and behind the selected
// one, the list's own background, so a dark theme shows no light squares.
TEST_F(ExplorerTest, TheThumbnailsLieOnThePalettesBase) {
  const QPalette Saved = QApplication::palette();
  QPalette Dark = Saved;
  // The roles get different colours, so a thumbnail painted with Window or Button instead of Base
  // is told apart.
  Dark.setColor(QPalette::Base, QColor(0x20, 0x22, 0x26));
  Dark.setColor(QPalette::Window, QColor(0x30, 0x32, 0x36));
  Dark.setColor(QPalette::Button, QColor(0x3a, 0x3c, 0x40));
  Dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  Dark.setColor(QPalette::WindowText, QColor(0xdd, 0xdd, 0xdd));
  // Comes before the form and the scan because a thumbnail is made with its background colour
  // painted in: MakeThumbnail takes the colour as an argument.
  QApplication::setPalette(Dark);
  const QString Folder = Dir.filePath(QStringLiteral("pictures"));
  WritePicture(Folder, QStringLiteral("red.png"), Qt::red, 200, 150);
  TExplorForm* F = MakeForm();
  F->FileMask = QStringLiteral("*.png");
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan());
  QListWidgetItem* Item = F->FindImage(Folder + QStringLiteral("/red.png"));
  ASSERT_NE(Item, nullptr);
  const QImage Thumb = F->ItemThumbnail(Item);
  ASSERT_EQ(Thumb.size(), QSize(F->ThumbSize, F->ThumbSize));
  // The corner outside the panel's shadow.
  EXPECT_EQ(Thumb.pixelColor(F->ThumbSize - 1, 0), Dark.color(QPalette::Base));
  EXPECT_EQ(Thumb.pixelColor(0, F->ThumbSize - 1), Dark.color(QPalette::Base));
  // The selected item as the strip paints it.
  F->ListView->setCurrentItem(Item);
  F->ListView->resize(400, 200);
  // Grabbing renders the list into an image although the form was not shown.
  const QImage Shown = F->ListView->viewport()->grab().toImage();
  const QRect R = F->ListView->visualItemRect(Item);
  // right and bottom of a QRect are the last pixels inside it, so this is the item's own corner,
  // where a highlight painted over the whole item would show.
  EXPECT_EQ(Shown.pixelColor(R.right(), R.bottom()), Dark.color(QPalette::Base));
  QApplication::setPalette(Saved);
}

TEST_F(ExplorerTest, SubfoldersComeDepthFirstAfterTheFolderOwnFilesAndHiddenOnesAreSkipped) {
  const QString Folder = Dir.filePath(QStringLiteral("tree"));
  WritePicture(Folder, QStringLiteral("b.png"), Qt::red);
  // The file names are chosen so that the order of adding, b then a, is the reverse of the order
  // by caption.
  WritePicture(Folder + QStringLiteral("/sub"), QStringLiteral("a.png"), Qt::red);
  WritePicture(Folder + QStringLiteral("/.hidden"), QStringLiteral("c.png"), Qt::red);
  TExplorForm* F = MakeForm();
  F->FileMask = QStringLiteral("*.png");
  F->MenuTrier->setChecked(false);
  // setChecked does not emit triggered, so the handler is called by hand to make the new choice
  // take effect.
  F->MenuTrierClick();
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan());
  EXPECT_EQ(Names(), QStringList({QStringLiteral("b.png")})) << "no recursion unless asked";
  F->MenuRecurssif->setChecked(true);
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan());
  // The folder's own file comes first, then the one in sub. c.png is missing although recursion is
  // on, because its folder's name starts with a dot.
  EXPECT_EQ(Names(), QStringList({QStringLiteral("b.png"), QStringLiteral("a.png")}));
  // Unsorted is the order of adding; sorting is by caption.
  F->MenuTrier->setChecked(true);
  F->MenuTrierClick();
  EXPECT_EQ(Names(), QStringList({QStringLiteral("a.png"), QStringLiteral("b.png")}));
  // Following the image never recurses.
  Host.Open = Host.FromFile = true;
  Host.ActiveFile = Folder + QStringLiteral("/sub/a.png");
  F->show();
  F->FollowImage();
  ASSERT_TRUE(WaitScan());
  // The strip moves to the folder of the active file, which replaces the one scanned before.
  EXPECT_EQ(F->CurrentDir, Folder + QStringLiteral("/sub/"));
  EXPECT_EQ(Names(), QStringList({QStringLiteral("a.png")}));
  F->hide();
}

TEST_F(ExplorerTest, ADamagedFolderGivesDamagedThumbnailsAndTheScanGoesOn) {
  const QString Folder = Dir.filePath(QStringLiteral("damaged"));
  WritePicture(Folder, QStringLiteral("good.png"), Qt::red, 120, 90);
  // A truncated JPEG, a PNG with a bad checksum, a zero-byte file, text named like an
  // image, a layered file claiming absurd sizes.
  const QString Jpeg = WritePicture(Folder, QStringLiteral("whole.jpg"), Qt::blue, 300, 200);
  QFile J(Jpeg);
  ASSERT_TRUE(J.open(QIODevice::ReadOnly));
  // Keeps the first third of a valid JPEG: the start of the file is right and the picture data
  // breaks off. The complete file is removed below so that it does not count as a seventh item.
  WriteBytes(Folder, QStringLiteral("truncated.jpg"), J.read(J.size() / 3));
  J.close();
  QFile::remove(Jpeg);
  QFile P(WritePicture(Folder, QStringLiteral("crc.png"), Qt::green, 50, 50));
  ASSERT_TRUE(P.open(QIODevice::ReadWrite));
  QByteArray Png = P.readAll();
  // After 8 signature bytes, 4 of length, 4 of type and 13 of data, the stored checksum takes up
  // bytes 29 to 32. Byte 30 is part of it, so width and height stay as written and only the
  // checksum disagrees.
  Png[30] = char(Png[30] ^ 0x5A);  // inside the header chunk: its checksum no longer fits
  P.seek(0);
  P.write(Png);
  P.close();
  WriteBytes(Folder, QStringLiteral("empty.png"), QByteArray());
  WriteBytes(Folder, QStringLiteral("text.bmp"), "this is not a picture at all");
  QByteArray Gwi("Glimmerwork Image");
  // With all bits set, a whole number read from here is -1 or the largest unsigned value of its
  // size.
  Gwi.append(QByteArray(64, char(0xFF)));
  WriteBytes(Folder, QStringLiteral("huge.gwi"), Gwi);
  TExplorForm* F = MakeForm();
  // No mask is set, so the form's initial one applies, and it has to cover png, jpg, bmp and gwi
  // for the count below.
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan());
  // One good file and five damaged ones: a file that cannot be read still gets its item instead of
  // being left out.
  ASSERT_EQ(F->ListView->count(), 6) << Names().join(u' ').toStdString();
  for (int i = 0; i < F->ListView->count(); ++i) {
    const TImageData* D = TExplorForm::Data(F->ListView->item(i));
    const bool Good = QFileInfo(D->FullName).fileName() == u"good.png";
    EXPECT_EQ(D->Damaged, !Good) << D->FullName.toStdString();
    EXPECT_FALSE(F->ItemThumbnail(F->ListView->item(i)).isNull());
  }
  // The damaged mark is a red cross over the panel.
  const QImage Mark = F->ItemThumbnail(F->FindImage(Folder + QStringLiteral("/empty.png")));
  // The strokes of the cross meet in the middle, so that pixel is red whatever their width.
  const QColor Centre = Mark.pixelColor(F->ThumbSize / 2, F->ThumbSize / 2);
  EXPECT_GT(Centre.red(), 150);
  EXPECT_LT(Centre.green(), 100);
}

TEST_F(ExplorerTest, TheScanStopsAfterTheThousandAndFirstThumbnail) {
  const QString Folder = Dir.filePath(QStringLiteral("many"));
  QDir().mkpath(Folder);
  QImage I(4, 4, QImage::Format_RGB32);
  I.fill(Qt::darkGreen);
  // 99 files more than the limit, so a scan that ran to the end would give 1100 items. The number
  // is padded to four digits, p0000 to p1099.
  for (int i = 0; i < 1100; ++i) ASSERT_TRUE(I.save(Folder + QStringLiteral("/p%1.bmp").arg(i, 4, 10, QChar(u'0'))));
  TExplorForm* F = MakeForm();
  F->FileMask = QStringLiteral("*.bmp");
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan(300000));
  EXPECT_EQ(F->ListView->count(), 1001);
  // The closing message counts the thumbnails listed, not the files in the folder.
  EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Exploration : 1001 image(s)"));
}

TEST_F(ExplorerTest, TheSameCommandStopsARunningScanAndNothingArrivesAfterwards) {
  const QString Folder = Dir.filePath(QStringLiteral("stop"));
  // Sixty pictures of 300 x 300 give the scan enough work to be still running when the command is
  // triggered.
  for (int i = 0; i < 60; ++i) WritePicture(Folder, QStringLiteral("s%1.png").arg(i, 2, 10, QChar(u'0')), Qt::gray, 300, 300);
  TExplorForm* F = MakeForm();
  int Asked = 0;
  // Counts the questions and answers with an empty string, which the form takes as a cancelled
  // dialog.
  F->AskFolder = [&Asked](const QString&, const QString&) {
    ++Asked;
    return QString();
  };
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(F->Processing);
  // "Un dossier..." while a scan runs stops it and opens no dialog.
  F->MenuExploreDir->trigger();
  EXPECT_FALSE(F->Processing);
  EXPECT_EQ(Asked, 0);
  EXPECT_EQ(Host.Busy, 0);
  // The count at the moment of stopping can be anything below 60, even 0; what matters is that it
  // does not grow later.
  const int Count = F->ListView->count();
  EXPECT_LT(Count, 60);
  // Runs the event loop for a while, so that a result still on its way to the window would be
  // delivered and noticed.
  QTest::qWait(300);
  EXPECT_EQ(F->ListView->count(), Count) << "no thumbnail of the stopped scan arrives";
  // Without a scan the command asks for a folder; cancelling it changes nothing.
  F->MenuExploreDir->trigger();
  EXPECT_EQ(Asked, 1);
  EXPECT_FALSE(F->Processing);
  // Hiding the strip stops a scan too.
  F->show();
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(F->Processing);
  F->hide();
  EXPECT_FALSE(F->Processing);
}

// The thumbnails are made by a maker that stops on one file until the test lets it go,
// as a slow disk or a huge picture would.
class THeldMaker {
 public:
  // The name is compared with the end of the path, so a bare file name or a full path will do.
  explicit THeldMaker(QString HeldName) : FHeld(std::move(HeldName)) {}
  ~THeldMaker() { Release(); }
  // The returned function points back to this object and must not be called once the object is
  // gone. It notes the calling thread, waits if the file is the held one, and then makes the real
  // thumbnail outside the lock, so that Holding and Threads can answer meanwhile.
  TThumbnailMaker Maker() {
    return [this](const QString& FileName, int Size, bool UseCache, const QColor& Background) {
      {
        std::unique_lock L(FLock);
        FThreads.insert(std::this_thread::get_id());
        if (FileName.endsWith(FHeld)) {
          FHolding = true;
          // wait gives up the lock while it blocks, which lets the test call Holding. The
          // condition is tested first, so after Release the held file passes straight through, and
          // a chance wake-up goes back to waiting.
          FOpen.wait(L, [this] { return FReleased; });
          FHolding = false;
        }
      }
      return MakeThumbnail(FileName, Size, UseCache, Background);
    };
  }
  // The flag changes under the lock, so a worker that has just found it false is already waiting
  // when notify_all comes and cannot miss it.
  void Release() {
    {
      std::lock_guard L(FLock);
      FReleased = true;
    }
    FOpen.notify_all();
  }
  // Makes the next meeting with the held file block again. It is meant for the time between two
  // scans.
  void Rearm() {
    std::lock_guard L(FLock);
    FReleased = false;
  }
  bool Holding() {
    std::lock_guard L(FLock);
    return FHolding;
  }
  // Returns a copy made under the lock, so the caller can go through it while workers add to the
  // original.
  std::set<std::thread::id> Threads() {
    std::lock_guard L(FLock);
    return FThreads;
  }

 private:
  const QString FHeld;
  std::mutex FLock;
  std::condition_variable FOpen;
  // Both flags are guarded by FLock. FHolding is true just while a worker sits in the wait.
  bool FReleased = false, FHolding = false;
  std::set<std::thread::id> FThreads;
};

TEST_F(ExplorerTest, TheUserInterfaceThreadServesTheUserWhileAThumbnailIsBeingMade) {
  const QString Folder = Dir.filePath(QStringLiteral("responsive"));
  for (int i = 0; i < 6; ++i) WritePicture(Folder, QStringLiteral("r%1.png").arg(i), QColor(40 * i, 90, 200));
  // The third file in the order the system lists them is held.
  TThumbnailScanOptions O;
  // The listing is made with the folder and mask the form will use, so that it names the files in
  // the order the scan takes them. The form's sorting concerns the display and does not change
  // that order.
  O.Folder = Folder + u'/';
  O.Masks = {QStringLiteral("*.png")};
  const QStringList Order = ListScanFiles(O);
  ASSERT_EQ(Order.size(), 6);
  TExplorForm* F = MakeForm();
  F->FileMask = QStringLiteral("*.png");
  F->show();
  THeldMaker Held(Order[2]);
  // The maker is replaced before Explore, otherwise the first files could be made by the usual
  // one.
  F->Scanner()->SetMaker(Held.Maker());
  // Waits for both signs, since the worker can reach the held file before the two finished
  // thumbnails have come through the event loop. qWait keeps that loop running. It gives up after
  // 60 seconds and reports only the holding; the comparison of names that follows covers the
  // count.
  auto WaitHeld = [&] {
    QElapsedTimer T;
    T.start();
    while (!(Held.Holding() && F->ListView->count() == 2) && T.elapsed() < 60000) QTest::qWait(5);
    return Held.Holding();
  };
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitHeld());
  // The files before the held one are in the strip, the ones after wait for it.
  QStringList First = Order.mid(0, 2);
  for (QString& Name : First) Name = QFileInfo(Name).fileName();
  // The strip shows captions sorted, whereas these two names come in the order of the listing, so
  // they are sorted before comparing.
  First.sort();
  EXPECT_EQ(Names(), First);
  EXPECT_TRUE(F->Processing);
  // Meanwhile the window answers: its timers run and a click selects a thumbnail.
  bool Fired = false;
  // A timer of 0 fires when control gets back to the event loop, so it tells whether that loop
  // still turns while the maker is blocked.
  QTimer::singleShot(0, F, [&Fired] { Fired = true; });
  QTest::qWait(20);
  EXPECT_TRUE(Fired);
  QListWidgetItem* Second = F->ListView->item(1);
  QTest::mouseClick(F->ListView->viewport(), Qt::LeftButton, {}, F->ListView->visualItemRect(Second).center());
  EXPECT_EQ(F->ListView->currentItem(), Second);
  // Still holding after the click: the window answered during the wait and not after it.
  EXPECT_TRUE(Held.Holding());
  Held.Release();
  ASSERT_TRUE(WaitScan());
  EXPECT_EQ(F->ListView->count(), 6);
  const std::set<std::thread::id> Threads = Held.Threads();
  // An empty set would pass the next check without proving anything.
  EXPECT_FALSE(Threads.empty());
  EXPECT_EQ(Threads.count(std::this_thread::get_id()), 0u) << "no thumbnail is made on the user-interface thread";

  // Stopping does not wait for the file being read.
  Held.Rearm();
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitHeld());
  // The maker is still blocked here and is let go only further down, so a stop that waited for the
  // worker would hang at this line.
  F->MenuExploreDir->trigger();
  EXPECT_FALSE(F->Processing);
  EXPECT_EQ(Host.Busy, 0);
  Held.Release();
  // After the release the worker can finish its file; this gives the result time to arrive, if it
  // were still sent.
  QTest::qWait(200);
  EXPECT_EQ(F->ListView->count(), 2) << "nothing of the stopped scan arrives";
}

TEST_F(ExplorerTest, FindDeleteAndRenameByName) {
  const QString Folder = Dir.filePath(QStringLiteral("names"));
  WritePicture(Folder, QStringLiteral("photo.jpg"), Qt::red);
  WritePicture(Folder, QStringLiteral("other.png"), Qt::red);
  TExplorForm* F = MakeForm();
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan());
  // Photo.JPG and photo.jpg are the same item.
  EXPECT_EQ(F->FindImage(Folder + QStringLiteral("/Photo.JPG")), F->FindImage(Folder + QStringLiteral("/photo.jpg")));
  // Two failed searches would also compare equal in the line above, hence the check that something
  // was found.
  EXPECT_NE(F->FindImage(Folder + QStringLiteral("/Photo.JPG")), nullptr);
  // Only tells the strip about a new name; the file on disk is not renamed in this test.
  F->FileRenamed(Folder + QStringLiteral("/photo.jpg"), Folder + QStringLiteral("/holiday-photo-2020.jpg"));
  QListWidgetItem* R = F->FindImage(Folder + QStringLiteral("/holiday-photo-2020.jpg"));
  ASSERT_NE(R, nullptr);
  // The caption is made again from the new name: 18 characters before the extension are cut to
  // nine and three dots.
  EXPECT_EQ(R->text(), u"holiday-p...");
  // Moved out of the folder: the item leaves.
  F->FileRenamed(Folder + QStringLiteral("/other.png"), Dir.filePath(QStringLiteral("elsewhere/other.png")));
  EXPECT_EQ(F->FindImage(Folder + QStringLiteral("/other.png")), nullptr);
  // The letters differ in case from the item's name, and the item is still the one removed.
  F->DeleteItemByName(Folder + QStringLiteral("/HOLIDAY-PHOTO-2020.JPG"));
  EXPECT_EQ(F->ListView->count(), 0);
}

// --- Commands.

class ExplorerActionsTest : public ExplorerTest {
 protected:
  // Explores Folder of the data folders (a picture in it), its thumbnail selected.
  QString ExploreWith(const char* Folder) {
    const QString Path = Services->Sub(Folder);
    // The selections folder lists shape files only.
    const bool Shapes = QString::fromLatin1(Folder) == u"Selections";
    const QString File = WritePicture(Path, Shapes ? QStringLiteral("pic.gws") : QStringLiteral("pic.png"), Qt::yellow);
    // The form is made on the first call and used again later, so a loop over several folders
    // works on one strip.
    if (!Form) MakeForm();
    Form->Explore(Path, QString(), true);
    // A fatal assertion can stand only in a function returning void, so a scan that times out is
    // recorded here and the function goes on.
    EXPECT_TRUE(WaitScan());
    Select(File);
    return File;
  }
};

// One folder with the state of the active image, and the actions expected for that pair.
struct TVisibleCase {
  const char* Folder;
  bool Editable;
  const char* Visible;  // the visible folder-bound actions, in order
};
// The two rows with false show the difference: an image that cannot be edited hides the mask
// action but keeps the selection one. The folder named open has no action of its own.
const TVisibleCase VisibleCases[] = {
    {"Selections", true, "MenuActionSel"},      {"Masks", true, "MenuActionMasque"},
    {"Patterns", true, "MenuActionMotif"},      {"Textures", true, "MenuActionTexture"},
    {"Masks", false, ""},                       {"open", true, ""},
    {"Selections", false, "MenuActionSel"},
};

TEST_F(ExplorerActionsTest, TheActionsFollowTheFolderAndTheActiveImage) {
  for (const TVisibleCase& C : VisibleCases) {
    Host.Open = true;
    Host.Editable = C.Editable;
    ExploreWith(C.Folder);
    // Sets the visibility from the current folder and the host's state, so it has to run again
    // after either changes.
    Form->MajActions();
    QStringList Visible;
    for (QAction* A : {Form->MenuActionSel, Form->MenuActionMasque, Form->MenuActionMotif, Form->MenuActionTexture})
      if (A->isVisible()) Visible << A->objectName();
    EXPECT_EQ(Visible.join(u' '), QString::fromLatin1(C.Visible)) << C.Folder << " editable " << C.Editable;
    // The separator goes with the folder's own actions, so that it does not stand there without
    // one.
    EXPECT_EQ(Form->MenuSepAction->isVisible(), !Visible.isEmpty());
    // This action depends on the image alone and not on the folder.
    EXPECT_EQ(Form->MenuActionCalque->isVisible(), C.Editable);
    EXPECT_TRUE(Form->MenuActionGW->isVisible());
    EXPECT_TRUE(Form->MenuActionShell->isVisible());
  }
}

TEST_F(ExplorerActionsTest, DoubleClickInThePatternsFolderAsksFirst) {
  Host.Open = Host.Editable = true;
  const QString File = ExploreWith("Patterns");
  Answer = mrNo;
  Form->OpenSelected();
  // Exactly one question, and after the answer no the picture is not opened in some other way
  // either.
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Host.Calls.isEmpty()) << Host.Calls.join(u',').toStdString();
  Answer = mrYes;
  Form->OpenSelected();
  EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("pattern ") + File}));
  // From the popup the pattern is taken without a question.
  Host.Calls.clear();
  Messages.clear();
  // Brings the actions up to date for this folder before one of them is triggered.
  Form->MajActions();
  Form->MenuActionMotif->trigger();
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("pattern ") + File}));
}

TEST_F(ExplorerActionsTest, WithAPaletteImageADoubleClickOpensANewImage) {
  Host.Open = true;
  // With an editable image a file from this folder goes to the mask command; here the same folder
  // has to give a new image.
  Host.Editable = false;
  const QString File = ExploreWith("Masks");
  Form->OpenSelected();
  EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("image ") + File}));
}

TEST_F(ExplorerActionsTest, EnterOnTheListRunsTheFirstAction) {
  Host.Open = Host.Editable = true;
  const QString File = ExploreWith("Textures");
  QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent hands the key directly to the list and returns when it has been handled, so neither
  // focus nor a shown window is needed.
  QApplication::sendEvent(Form->ListView, &Enter);
  EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("texture ") + File}));
}

TEST_F(ExplorerActionsTest, ADragStartsBeyondThreePixelsAndDropsOnItsTarget) {
  Host.Open = Host.Editable = true;
  const QString File = ExploreWith("Masks");
  Form->resize(800, Form->height());
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QWidget* V = Form->ListView->viewport();
  // The form is shown before this, so the item's rectangle comes from the finished layout.
  const QPoint Start = Form->ListView->visualItemRect(Form->FindImage(File)).center();
  // B is the button that caused the event and Held those down during it: a move has no button of
  // its own but the left one held, and a release has none held any more.
  auto Mouse = [V](QEvent::Type Type, QPoint P, Qt::MouseButton B, Qt::MouseButtons Held) {
    QMouseEvent E(Type, P, V->mapToGlobal(P), B, Held, Qt::NoModifier);
    QApplication::sendEvent(V, &E);
  };
  struct TDrag {
    int Dx, Target;
    const char* Call;  // expected, empty: none
  };
  const TDrag Drags[] = {
      {3, 2, ""},                  // three pixels: no drag, no drop
      {4, 2, "mask "},             // over the active image of the masks folder: the mask dialog
      {4, 1, "image "},            // the empty document area: a new image
      {4, 0, ""},                  // outside: nothing
  };
  for (const TDrag& D : Drags) {
    Host.Calls.clear();
    // The host names the place under the mouse. The release point is just 3 or 4 pixels from the
    // start, so it could not decide the target itself.
    Host.Target = D.Target;
    Mouse(QEvent::MouseButtonPress, Start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Form->DragState(), 1);
    Mouse(QEvent::MouseMove, Start + QPoint(D.Dx, 0), Qt::NoButton, Qt::LeftButton);
    // State 1 is a press and 2 a drag. A move of 3 pixels stays at 1, so the release over target 2
    // drops nothing, while 4 pixels go to 2.
    EXPECT_EQ(Form->DragState(), D.Dx > 3 ? 2 : 1);
    Mouse(QEvent::MouseButtonRelease, Start + QPoint(D.Dx, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Form->DragState(), 0);
    // An empty text starts with its terminating zero, which stands for no call expected.
    const QStringList Want = *D.Call ? QStringList{QString::fromLatin1(D.Call) + File} : QStringList{};
    EXPECT_EQ(Host.Calls, Want) << "dx " << D.Dx << " target " << D.Target;
  }
  Form->hide();
}

TEST_F(ExplorerActionsTest, FileCommandsGoToTheMainWindowUnlessTheFileIsBeingEdited) {
  const QString File = ExploreWith("open");
  Host.InEditor << File;
  for (QAction* A : {Form->MenuRename, Form->MenuMove, Form->MenuCopy, Form->MenuDelete, Form->MenuActionShell})
    A->trigger();
  // One refusal for each of the five commands, and the host must not have been asked for anything.
  EXPECT_EQ(Messages.size(), 5);
  for (const QString& M : Messages) EXPECT_EQ(M, GetTrDlgExplore1);
  EXPECT_TRUE(Host.Calls.isEmpty());
  Host.InEditor.clear();
  Form->MenuRename->trigger();
  Form->MenuMove->trigger();
  Form->MenuCopy->trigger();
  Form->MenuDelete->trigger();
  Form->MenuActionShell->trigger();
  // The calls come in the order of the triggers above. The texts are compared exactly, including
  // the two spaces in the copy title.
  EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("op3 %1 [Renommer l'image]").arg(File),
                                     QStringLiteral("op2 %1 [Déplacer l'image vers]").arg(File),
                                     QStringLiteral("op1 %1 [Copier  l'image vers]").arg(File),
                                     QStringLiteral("op4 %1 []").arg(File), QStringLiteral("op0 %1 []").arg(File)}));
}

TEST_F(ExplorerActionsTest, PropertiesGiveTheFileFacts) {
  const QString File = ExploreWith("open");
  Form->MenuProprietes->trigger();
  ASSERT_EQ(Host.Calls, QStringList({QStringLiteral("properties %1 0").arg(File)}));
  // The text uses a carriage return after each fact, so splitting leaves an empty last entry. The
  // first three facts have fixed places; the number of images is looked for anywhere.
  const QStringList Lines = Host.LastProperties.split(u'\r');
  EXPECT_EQ(Lines[0], u"Nom du fichier : pic.png");
  EXPECT_EQ(Lines[1], QStringLiteral("Dossier : ") + Services->Sub("open"));
  EXPECT_EQ(Lines[2], u"Dimensions : 40 x 30 pixels");
  EXPECT_EQ(Lines.last(), QString()) << "a carriage return ends the text";
  EXPECT_TRUE(Lines.contains(QStringLiteral("Nombre d'images : 1")));
}

TEST_F(ExplorerActionsTest, CtrlWithADataFolderButtonOpensTheFolderDialogThere) {
  TExplorForm* F = MakeForm();
  QString Started;
  // Notes the folder the dialog would open in, then answers as if cancelled, so no scan may
  // follow.
  F->AskFolder = [&Started](const QString&, const QString& Start) {
    Started = Start;
    return QString();
  };
  QTest::mouseClick(F->BtnMask, Qt::LeftButton, Qt::ControlModifier);
  // The modifiers of the click are the application's while it is handled.
  if (Started.isEmpty()) {
    GTEST_SKIP() << "the platform does not report the modifiers of a synthetic click";
  }
  EXPECT_EQ(Started, Services->MasqueDir());
  EXPECT_FALSE(F->Processing);
  // Without Ctrl the button explores its folder at once and asks nothing.
  QTest::mouseClick(F->BtnMask, Qt::LeftButton);
  EXPECT_EQ(F->CurrentDir, Services->MasqueDir() + u'/');
  ASSERT_TRUE(WaitScan());
}

TEST_F(ExplorerActionsTest, TheCustomFilterReplacesTheMasks) {
  TExplorForm* F = MakeForm();
  // Keeps the initial masks, which the empty answer at the end has to bring back.
  const QString All = F->FileMask;
  ASSERT_FALSE(All.isEmpty());
  // Called before the box is shown. It fills in the edit field and puts off closing with a timer
  // of 0, so that done runs once the box is open and its event loop is turning.
  MsgDlgBeforeShow = [](QDialog* Box) {
    if (auto* Edit = Box->findChild<QLineEdit*>()) Edit->setText(QStringLiteral("*.png"));
    QTimer::singleShot(0, Box, [Box] { Box->done(mrOk); });
  };
  F->MenuFiltreClick();
  EXPECT_EQ(F->FileMask, u"*.png");
  MsgDlgBeforeShow = [](QDialog* Box) {
    if (auto* Edit = Box->findChild<QLineEdit*>()) Edit->clear();
    QTimer::singleShot(0, Box, [Box] { Box->done(mrOk); });
  };
  F->MenuFiltreClick();
  EXPECT_EQ(F->FileMask, All) << "an empty answer gives back every openable mask";
}

}  // namespace

// --- Real folders: the desktop's wallpapers and the python test images, installed by the
// README's commands.

namespace {

// Width and height of a picture as an independent reader gives them.
QSize ReaderSize(const QString& File) { return QImage(File).size(); }

TEST_F(ExplorerTest, TheWallpapersFolderListsEveryPhotographWithItsSize) {
  const QString Folder = QStringLiteral("/usr/share/backgrounds/mate/nature");
  // The pictures come from a system package, so a machine without it skips the test and does not
  // fail.
  if (!QFileInfo(Folder).isDir()) GTEST_SKIP() << "mate-backgrounds is not installed";
  TExplorForm* F = MakeForm();
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan());
  const QStringList Jpegs = QDir(Folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
  // With no pictures the loop below would check nothing and still pass.
  ASSERT_FALSE(Jpegs.isEmpty());
  // Holds as long as the jpg files are the only ones in the folder that the form's initial mask
  // accepts.
  EXPECT_EQ(F->ListView->count(), Jpegs.size());
  for (const QString& Name : Jpegs) {
    const QString File = Folder + u'/' + Name;
    QListWidgetItem* I = F->FindImage(File);
    ASSERT_NE(I, nullptr) << Name.toStdString();
    const TImageData* D = TExplorForm::Data(I);
    EXPECT_FALSE(D->Damaged) << Name.toStdString();
    EXPECT_EQ(QSize(D->Width, D->Height), ReaderSize(File)) << Name.toStdString();
    // The thumbnail's middle has the photograph's colour there, not the panel's white.
    const QImage Thumb = F->ItemThumbnail(I);
    // Shrinking to 8 x 8 averages large areas, and cell 4,4 lies just right of and below the
    // centre. The three channel differences together must stay under 120, about 40 a channel,
    // which leaves room for the different ways of scaling.
    const QImage Small = QImage(File).scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColor Want = Small.pixelColor(4, 4);
    const QColor Got = Thumb.pixelColor(F->ThumbSize / 2, F->ThumbSize / 2);
    EXPECT_LT(std::abs(Want.red() - Got.red()) + std::abs(Want.green() - Got.green()) +
                  std::abs(Want.blue() - Got.blue()),
              120)
        << Name.toStdString();
  }
  // Sorted by caption.
  QStringList Captions;
  for (int i = 0; i < F->ListView->count(); ++i) Captions << F->ListView->item(i)->text();
  QStringList Sorted = Captions;
  // The expected order ignores upper and lower case, as the strip's own sorting must.
  std::sort(Sorted.begin(), Sorted.end(),
            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(Captions, Sorted);
}

TEST_F(ExplorerTest, ThePythonTestImagesOfTheBuiltInFormatsAreRead) {
  const QString Folder = QStringLiteral("/usr/lib/python3.11/test/imghdrdata");
  if (!QFileInfo(Folder).isDir()) GTEST_SKIP() << "libpython3.11-testsuite is not installed";
  TExplorForm* F = MakeForm();
  F->Explore(Folder, QString(), true);
  ASSERT_TRUE(WaitScan());
  // Checks these four by name and leaves the number of items open, because the folder can hold
  // files of other formats.
  for (const char* Name : {"python.png", "python.jpg", "python.bmp", "python.gif"}) {
    const TImageData* D = TExplorForm::Data(F->FindImage(Folder + u'/' + QString::fromLatin1(Name)));
    ASSERT_NE(D, nullptr) << Name;
    EXPECT_FALSE(D->Damaged) << Name;
    EXPECT_EQ(D->Width, 16) << Name;
    EXPECT_EQ(D->Height, 16) << Name;
  }
}

}  // namespace
