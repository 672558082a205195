// The single-instance link: the hand-over message, two links meeting on one socket, a
// socket left by a dead program, hostile messages, and the real main window opening what
// a later start hands over, or what is dropped on it.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLocalSocket>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>
#include <thread>

#include "ShellFixture.h"
#include "texts/TextStore.h"
#include "shell/HandOverMessage.h"
#include "shell/SingleInstance.h"

namespace {

// Tests the hand-over between two starts of the program, from the bytes of the message up to the
// files opened in the window. The small helpers build messages by hand: a length, then a body of
// mark, version byte, count and entries, so that the decoder can be given broken ones. The link
// tests run a second link or a raw client on a thread of its own while the test's thread runs the
// first link's event loop. The window tests bring file lists in by socket, by a direct call or by
// a drop, then compare the documents opened and the message shown.
QString LongName(int Length) {
  QString S = QStringLiteral("/tmp/");
  while (S.size() < Length - 4) S += QStringLiteral("dossier-é/");
  // Cutting before the suffix gives exactly Length characters: for 600, the loop stops at 605, the
  // cut leaves 596 and ".png" makes 600. The accented letters make the UTF-8 form longer than
  // that.
  return S.left(Length - 4) + QStringLiteral(".png");
}

// Big-endian whatever the machine: 21 becomes the bytes 0, 0, 0, 21. The size is passed explicitly
// because zero bytes would end a plain C string.
QByteArray U32(uint32_t V) {
  char B[4];
  qToBigEndian(V, B);
  return QByteArray(B, 4);
}

// A message with the right frame around Body.
QByteArray Framed(const QByteArray& Body) { return U32(uint32_t(Body.size())) + Body; }

// The length counts UTF-8 bytes, not characters. "/a.png" gives 4 + 6 = 10 bytes.
QByteArray Entry(const QByteArray& Utf8) { return U32(uint32_t(Utf8.size())) + Utf8; }

// Nine bytes: four of mark, one of version and four of count.
QByteArray Header(uint32_t Count) { return QByteArray("GWHO\x01", 5) + U32(Count); }

TEST(HandOverMessage, RoundTripKeepsLongAndAccentedPathsWhole) {
  // The switch must pass as it stands although it is no absolute path, a rule that file names have
  // to meet.
  const QStringList Params = {QStringLiteral("-tempfile"), LongName(600), QStringLiteral("/home/é & ü/a b.png")};
  QStringList Read;
  ASSERT_TRUE(DecodeHandOver(EncodeHandOver(Params), Read));
  EXPECT_EQ(Read, Params);
  EXPECT_EQ(Read[1].size(), 600);
}

TEST(HandOverMessage, AnythingButAListOfPathsIsRefusedWithNoChange) {
  QByteArray TwentyOne = Header(21);
  for (int i = 0; i < 21; ++i) TwentyOne += Entry("/a.png");
  // One byte over the limit for a parameter. The slash put first keeps the relative-path rule from
  // being what refuses it.
  QByteArray Huge(MaxHandOverParamBytes + 1, 'x');
  Huge[0] = '/';
  // Framed writes a correct outer length, so the cases using it are refused for what is in the
  // body. "Entry overruns", for example, announces 50 bytes where 6 follow.
  const struct {
    const char* What;
    QByteArray Message;
  } Cases[] = {
      {"empty", QByteArray()},
      {"length only", U32(0)},
      {"length larger than the body", U32(100) + Header(0)},
      {"length smaller than the body", U32(2) + Header(0)},
      {"wrong magic", Framed(QByteArray("GWXX\x01", 5) + U32(0))},
      {"wrong version", Framed(QByteArray("GWHO\x02", 5) + U32(0))},
      {"more than twenty", Framed(TwentyOne)},
      {"count larger than the entries", Framed(Header(2) + Entry("/a.png"))},
      {"entry overruns", Framed(Header(1) + U32(50) + "/a.png")},
      {"empty entry", Framed(Header(1) + Entry(""))},
      {"relative path", Framed(Header(1) + Entry("image.png"))},
      {"invalid UTF-8", Framed(Header(1) + Entry("/a\xff\xfe.png"))},
      {"NUL inside", Framed(Header(1) + Entry(QByteArray("/a\0b.png", 8)))},
      {"trailing bytes", Framed(Header(1) + Entry("/a.png") + "zz")},
      {"parameter too long", Framed(Header(1) + Entry(Huge))},
  };
  for (const auto& C : Cases) {
    // The marker shows whether a failed decode touched its output. It matters where a good path
    // comes before the fault, as with a count of 2 and one entry.
    QStringList Params = {QStringLiteral("unchanged")};
    EXPECT_FALSE(DecodeHandOver(C.Message, Params)) << C.What;
    EXPECT_EQ(Params, QStringList{QStringLiteral("unchanged")}) << C.What;
  }
}

TEST(HandOverMessage, TheFilesLeftOutAreCountedAndTravelWithTheList) {
  auto Names = [](int Files, int From = 0) {
    QStringList L;
    for (int i = From; i < From + Files; ++i) L << QStringLiteral("f%1.png").arg(i);
    return L;
  };
  // The first twenty non-empty arguments take the places, switches included; past them only files
  // count as left out. One switch and 20 files leave room for 19 files, so one is left out.
  const struct {
    const char* What;
    QStringList Args;
    int LeftOut;
  } Cases[] = {
      {"none", Names(3), 0},
      {"exactly twenty", Names(20), 0},
      {"twenty-five", Names(25), 5},
      {"switches past the twenty are no files", Names(20) + QStringList{"-tempfile", "a.png", "-noplugins"}, 1},
      {"empty arguments take no place", QStringList{"", ""} + Names(21), 1},
      {"a switch among the twenty", QStringList{"-tempfile"} + Names(20), 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(HandOverLeftOut(C.Args), C.LeftOut);
    const QStringList Params = HandOverParams(C.Args, QStringLiteral("/d"));
    QStringList Read;
    // Starts at -1, so an expected 0 has to be written by the decoder and cannot be a leftover.
    int LeftOut = -1;
    ASSERT_TRUE(DecodeHandOver(EncodeHandOver(Params, HandOverLeftOut(C.Args)), Read, &LeftOut));
    EXPECT_EQ(Read, Params);
    EXPECT_EQ(LeftOut, C.LeftOut);
  }
  // A number written as zero is no number the sender writes.
  QStringList Read;
  EXPECT_FALSE(DecodeHandOver(Framed(Header(1) + Entry("/a.png") + U32(0)), Read));
  // The reader in pieces gives the same number.
  THandOverReader R;
  const QByteArray M = EncodeHandOver({QStringLiteral("/a.png")}, 7);
  // One byte at a time splits the length, the header and the entry across calls, as a socket may
  // do. The view points at the loop variable, so the reader must keep the bytes it still needs.
  for (char Byte : M) R.Feed(QByteArrayView(&Byte, 1));
  ASSERT_EQ(R.State(), THandOverReader::TState::tsComplete);
  EXPECT_EQ(R.LeftOut(), 7);
}

TEST(HandOverMessage, ParamsAreMadeAbsoluteAndLimitedToTwenty) {
  QStringList Args = {QStringLiteral("a.png"), QString(), QStringLiteral("-TempFile"), QStringLiteral("../b.png"),
                      QStringLiteral("/abs/c.png")};
  // Relative names are resolved against the given folder, ".." included, the empty argument is
  // dropped and the switch keeps its capitals.
  const QStringList P = HandOverParams(Args, QStringLiteral("/work/here"));
  EXPECT_EQ(P, (QStringList{QStringLiteral("/work/here/a.png"), QStringLiteral("-TempFile"),
                            QStringLiteral("/work/b.png"), QStringLiteral("/abs/c.png")}));
  QStringList Many;
  for (int i = 0; i < 25; ++i) Many << QStringLiteral("f%1.png").arg(i);
  const QStringList First = HandOverParams(Many, QStringLiteral("/d"));
  ASSERT_EQ(First.size(), 20);
  EXPECT_EQ(First.last(), QStringLiteral("/d/f19.png"));
}

// Works without a window. The socket lies in the test's own folder, which outlives the links
// because they are locals of the test body.
class OneInstanceTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QString Name() const { return Dir.filePath(QStringLiteral("link")); }
};

TEST_F(OneInstanceTest, SecondLinkHandsItsParamsToTheFirst) {
  TOneInstance First(nullptr, Name());
  QStringList Got;
  int Fronts = 0;
  First.OnInstanceStarted = [&](const QStringList& P, int) { Got = P; };
  First.OnBringToFront = [&] { ++Fronts; };
  // Init returns true when this link is the first and the program should go on, false when the
  // parameters were handed to another.
  ASSERT_TRUE(First.Init({}, Dir.path()));
  EXPECT_TRUE(First.Listening());

  const QString Long = LongName(400);
  // The second link runs on its own thread: the first must answer from its event loop.
  bool SecondResult = true;
  std::thread Second([&] {
    TOneInstance Link(nullptr, Name());
    SecondResult = Link.Init({QStringLiteral("rel.png"), Long, QStringLiteral("-tempfile")}, QStringLiteral("/x"));
  });
  QTRY_VERIFY_WITH_TIMEOUT(!Got.isEmpty(), 10000);
  // The other thread writes SecondResult, so it is read only after the join.
  Second.join();
  EXPECT_FALSE(SecondResult);
  // The relative name is resolved against the folder of the second start, "/x", and not that of
  // the listener.
  EXPECT_EQ(Got, (QStringList{QStringLiteral("/x/rel.png"), Long, QStringLiteral("-tempfile")}));
  EXPECT_EQ(Fronts, 1);
}

TEST_F(OneInstanceTest, SocketOfADeadProgramIsReplaced) {
  // A socket file nobody listens on, as a program that was killed leaves it.
  const QByteArray Path = QFile::encodeName(Name());
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Addr{};
  Addr.sun_family = AF_UNIX;
  // Strictly smaller, so that a zero byte of the cleared structure remains after the path.
  ASSERT_LT(size_t(Path.size()), sizeof(Addr.sun_path));
  memcpy(Addr.sun_path, Path.constData(), size_t(Path.size()));
  // Binding creates the file, but listen is never called and closing the descriptor does not
  // remove it. That leaves a name which exists and refuses connections.
  ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr)), 0);
  ::close(Fd);
  ASSERT_TRUE(QFileInfo::exists(Name()));

  TOneInstance Link(nullptr, Name());
  // True although there was a parameter to hand over: nobody took it, so this link replaces the
  // file and listens itself.
  EXPECT_TRUE(Link.Init({QStringLiteral("/a.png")}, Dir.path()));
  EXPECT_TRUE(Link.Listening());
}

TEST_F(OneInstanceTest, HostileMessagesAreRefusedAndNothingIsOpened) {
  TOneInstance First(nullptr, Name());
  int Calls = 0;
  First.OnInstanceStarted = [&](const QStringList&, int) { ++Calls; };
  ASSERT_TRUE(First.Init({}, Dir.path()));
  // A good frame with a relative path, a length one over the limit with only 64 bytes behind it,
  // and plain text. The first four bytes of the text, "GET ", read as a length of 1195725856. The
  // second must be refused without waiting for the rest of its body.
  const QByteArray Messages[] = {
      Framed(Header(1) + Entry("not/absolute.png")),
      U32(MaxHandOverBytes + 1) + QByteArray(64, 'x'),
      QByteArray("GET / HTTP/1.0\r\n\r\n"),
  };
  for (const QByteArray& M : Messages) {
    QByteArray Answer;
    std::thread Client([&] {
      QLocalSocket S;
      S.connectToServer(Name());
      if (!S.waitForConnected(3000)) return;
      S.write(M);
      S.waitForBytesWritten(3000);
      if (S.waitForReadyRead(5000)) Answer = S.readAll();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!Answer.isEmpty(), 10000);
    Client.join();
    EXPECT_EQ(Answer, QByteArray("0"));
  }
  // Lets the event loop run a little longer, so that a late call would still be counted.
  QTest::qWait(50);
  EXPECT_EQ(Calls, 0);
}

TEST(SingleInstanceName, PrivateFolderOfTheUser) {
  // Asks for the name used outside the window tests, whose fixture sets an override and clears it
  // again.
  const QString Name = SingleInstanceServerName();
  ASSERT_FALSE(Name.isEmpty());
  const QFileInfo Folder(QFileInfo(Name).absolutePath());
  EXPECT_TRUE(Folder.isDir());
  EXPECT_EQ(Folder.ownerId(), getuid());
  // No bit for group or others may be set: mode 0700 passes, 0750 does not.
  EXPECT_EQ(Folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
}

// --- The real main window.

class HandOverTest : public ShellTest {
 protected:
  // Writes a real file, since the window reads it from disk. QImage picks the format from the
  // extension in Name.
  QString MakePicture(const QString& Name, QRgb Colour = qRgb(200, 10, 10)) {
    QImage Img(8, 6, QImage::Format_RGB32);
    Img.fill(Colour);
    const QString Path = Dir.filePath(Name);
    EXPECT_TRUE(Img.save(Path));
    return Path;
  }
  QStringList OpenNames() const {
    QStringList Names;
    for (TNewImgForm* D : Form->Documents()) Names << D->NomFichier();
    return Names;
  }
  // Sends the enter event and then the drop, as a real drag does. The drop is sent even if the
  // enter was refused, so the drop handler has to apply its own checks.
  void Drop(const QList<QUrl>& Urls) {
    QMimeData Data;
    Data.setUrls(Urls);
    QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form.get(), &Enter);
    DropAccepted = Enter.isAccepted();
    QDropEvent DropEvent(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form.get(), &DropEvent);
  }
  bool DropAccepted = false;
};

TEST_F(HandOverTest, SecondStartOpensItsFilesInTheRunningWindow) {
  TMainForm* F = MakeShownForm();
  ASSERT_NE(F->OneInstance, nullptr);
  EXPECT_FALSE(F->FlagOneInstanceExit);
  const QString A = MakePicture(QStringLiteral("a.png"));
  const QString B = MakePicture(QStringLiteral("b.png"));
  bool SecondResult = true;
  std::thread Second([&] {
    TOneInstance Link(nullptr, SingleInstanceServerOverride);
    // One relative and one absolute name; both must arrive as full paths, in this order.
    SecondResult = Link.Init({QStringLiteral("a.png"), B}, Dir.path());
  });
  QTRY_COMPARE_WITH_TIMEOUT(int(F->Documents().size()), 2, 10000);
  Second.join();
  EXPECT_FALSE(SecondResult);
  EXPECT_EQ(OpenNames(), (QStringList{A, B}));
  // The list of files has the latest first, and B was opened last.
  EXPECT_EQ(F->ListeFichiers.first(), B);
}

TEST_F(HandOverTest, TempFileSwitchOpensTheFilesAfterItUntitled) {
  TMainForm* F = MakeShownForm();
  const QString A = MakePicture(QStringLiteral("a.png"));
  const QString B = MakePicture(QStringLiteral("b.png"));
  // The switch is recognised in capitals and applies only to what follows it: A stays a file, B
  // becomes untitled.
  F->InstanceStarted({A, QStringLiteral("-TEMPFILE"), B});
  ASSERT_EQ(F->Documents().size(), 2u);
  EXPECT_TRUE(F->Documents()[0]->IsFileSource());
  EXPECT_EQ(F->Documents()[0]->NomFichier(), A);
  EXPECT_FALSE(F->Documents()[1]->IsFileSource());
  // The switch belongs to this list alone and must not stay set for files opened later.
  EXPECT_FALSE(StartupContext.TempFileSwitch);
  EXPECT_EQ(F->ListeFichiers, QStringList{A});
}

TEST_F(HandOverTest, HandOverOrDropWhileADialogIsRegisteredOpensNothing) {
  TMainForm* F = MakeShownForm();
  const QString A = MakePicture(QStringLiteral("a.png"));
  QWidget Dialog;
  // The registration alone blocks the hand-over and the drop; the dialog is never shown. The same
  // drop after unregistering shows that nothing else held it back.
  F->SetDialogueForm(&Dialog);
  F->InstanceStarted({A});
  Drop({QUrl::fromLocalFile(A)});
  EXPECT_TRUE(F->Documents().empty());
  F->SetDialogueForm(nullptr);
  Drop({QUrl::fromLocalFile(A)});
  EXPECT_EQ(OpenNames(), QStringList{A});
}

TEST_F(HandOverTest, DropOpensTheFirstTwentyLocalFiles) {
  MakeShownForm();
  // A web address put first must neither open nor take a place: p00 to p19 open and five are left
  // out, not six.
  QList<QUrl> Urls{QUrl(QStringLiteral("https://example.invalid/x.png"))};
  QStringList Expected;
  for (int i = 0; i < 25; ++i) {
    const QString P = MakePicture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), qRgb(i * 9, 0, 0));
    Urls << QUrl::fromLocalFile(P);
    if (i < 20) Expected << P;
  }
  // Must come before the drop, which shows its message box and needs it answered.
  CatchMessageBoxes();
  Drop(Urls);
  EXPECT_TRUE(DropAccepted);
  EXPECT_EQ(OpenNames(), Expected);
  ASSERT_EQ(Messages.size(), 1) << "the five others are told of";
  EXPECT_EQ(Messages[0], FormatStoreText(GetTrDlgFilesLeftOut, {5, 20}));
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("5 "))) << Messages[0].toStdString();
}

// Given more files than are opened at once, by a later start, a drop or a list handed
// over as it arrives, the window opens the first twenty and says how many it left out.
TEST_F(HandOverTest, FilesPastTwentyAreToldOf) {
  // With 22 files and one switch, 19 files open and 3 are left out; with 24 files and two
  // switches, 18 open and 6 are left out.
  struct Case {
    const char* Road;
    int Files;
    int Switches;  // "-tempfile"-like switches put first, which count toward the twenty
    int LeftOut;
  } Cases[] = {
      {"later start", 25, 0, 5}, {"later start", 20, 0, 0}, {"later start", 22, 1, 3},
      {"drop", 21, 0, 1},        {"drop", 20, 0, 0},        {"hand-over", 24, 2, 6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Road) + " " + std::to_string(C.Files));
    TMainForm* F = MakeShownForm();
    CatchMessageBoxes();
    // The list belongs to the fixture and would carry over from the case before.
    Messages.clear();
    QStringList Args;
    for (int i = 0; i < C.Switches; ++i) Args << QStringLiteral("-noplugins");
    QList<QUrl> Urls;
    for (int i = 0; i < C.Files; ++i) {
      Args << MakePicture(QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0')));
      Urls << QUrl::fromLocalFile(Args.last());
    }
    const int Opened = C.Files - C.LeftOut;
    if (QByteArray(C.Road) == "later start") {
      bool SecondResult = true;
      std::thread Second([&] {
        TOneInstance Link(nullptr, SingleInstanceServerOverride);
        SecondResult = Link.Init(Args, Dir.path());
      });
      QTRY_COMPARE_WITH_TIMEOUT(int(F->Documents().size()), Opened, 20000);
      Second.join();
      EXPECT_FALSE(SecondResult);
    } else if (QByteArray(C.Road) == "drop") {
      Drop(Urls);
    } else {
      // All 26 arguments reach the window directly, with no sender to shorten the list, so the
      // window must cut and count by itself.
      F->InstanceStarted(Args);
    }
    // The box may come after the last document is open, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(int(Messages.size()), C.LeftOut > 0 ? 1 : 0, 5000);
    EXPECT_EQ(int(F->Documents().size()), Opened);
    if (C.LeftOut > 0) {
      EXPECT_EQ(Messages[0], FormatStoreText(GetTrDlgFilesLeftOut, {C.LeftOut, 20}));
    }
    while (!F->Documents().empty()) F->FermerImage(F->Documents().back(), true);
    // MakeForm builds the new window before it drops the old one. Without this reset the next
    // window would find the old one still listening on the same socket.
    Form.reset();
  }
}

TEST_F(HandOverTest, RunMultiLetsEveryStartRunOnItsOwn) {
  // Written before MakeForm, which reads the settings before it builds the window.
  WriteIni({QStringLiteral("[Params]"), QStringLiteral("RunMulti=1")});
  TMainForm* F = MakeForm();
  EXPECT_EQ(F->OneInstance, nullptr);
  EXPECT_FALSE(F->FlagOneInstanceExit);
  // Nobody listens: a later link becomes the first.
  TOneInstance Link(nullptr, SingleInstanceServerOverride);
  EXPECT_TRUE(Link.Init({}, Dir.path()));
}

}  // namespace
