// The hand-over never loses a later start's files and never lets another user's folder
// turn it off: names beginning with ':' are files, a list the running program refuses or
// does not answer is opened by the later start itself, the socket lives where only the
// user can make names, a message begun and never finished is dropped, and two starts
// meeting on a dead program's socket end as one program.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QEventLoop>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

#include "ShellFixture.h"
#include "shell/SingleInstance.h"

namespace {

TEST(HandOverNames, EveryFileNameIsMadeAFullPathAsWritten) {
  const struct {
    const char* Arg;
    const char* Expected;
  } Cases[] = {
      {":colon.png", "/work/here/:colon.png"},
      {":/icons/x.png", "/work/here/:/icons/x.png"},
      {"./:x.png", "/work/here/:x.png"},
      {"../b.png", "/work/b.png"},
      {"/abs//c.png", "/abs/c.png"},
      {"-tempfile", "-tempfile"},
  };
  for (const auto& C : Cases) {
    const QStringList P = HandOverParams({QString::fromUtf8(C.Arg)}, QStringLiteral("/work/here"));
    ASSERT_EQ(P.size(), 1) << C.Arg;
    EXPECT_EQ(P[0], QString::fromUtf8(C.Expected)) << C.Arg;
  }
  // What a later start sends is a list the running program takes.
  QStringList Read;
  EXPECT_TRUE(DecodeHandOver(EncodeHandOver(HandOverParams({QStringLiteral(":a.png")}, QStringLiteral("/d"))), Read));
  EXPECT_EQ(Read, QStringList{QStringLiteral("/d/:a.png")});
}

// Pieces of any size make the same message; a length over the limit is refused at once.
TEST(HandOverNames, TheReaderTakesAMessageInPieces) {
  const QStringList Params = {QStringLiteral("/a.png"), QStringLiteral("-tempfile"), QStringLiteral("/é/b.png")};
  const QByteArray M = EncodeHandOver(Params);
  for (int Piece : {1, 3, 4, 5, 13, 1000}) {
    THandOverReader R;
    for (qsizetype At = 0; At < M.size(); At += Piece) {
      EXPECT_EQ(R.State(), THandOverReader::TState::tsMore) << Piece;
      R.Feed(QByteArrayView(M).sliced(At, std::min<qsizetype>(Piece, M.size() - At)));
    }
    EXPECT_EQ(R.State(), THandOverReader::TState::tsComplete) << Piece;
    EXPECT_EQ(R.Params(), Params) << Piece;
  }
  THandOverReader Huge;
  EXPECT_EQ(Huge.Feed(QByteArray("\x7f\xff\xff\xff", 4)), THandOverReader::TState::tsRefused);
  // Bytes past the message are not read, in the same piece or a later one.
  THandOverReader Trailing;
  EXPECT_EQ(Trailing.Feed(M + "x"), THandOverReader::TState::tsComplete);
  EXPECT_EQ(Trailing.Feed("y"), THandOverReader::TState::tsComplete);
  EXPECT_EQ(Trailing.Params(), Params);
  // A body shorter than its header refuses the message.
  THandOverReader Short;
  EXPECT_EQ(Short.Feed(QByteArray("\0\0\0\x05GWHO\x01", 9)), THandOverReader::TState::tsRefused);
}

class LaterStartTest : public ShellTest {
 protected:
  QString MakePicture(const QString& Name) {
    QImage Img(8, 6, QImage::Format_RGB32);
    Img.fill(qRgb(30, 60, 90));
    // Not Dir.filePath: it takes a name beginning with ':' for a resource path.
    const QString Path = Dir.path() + u'/' + Name;
    EXPECT_TRUE(Img.save(Path, "PNG"));
    return Path;
  }
  QStringList OpenNames() const {
    QStringList Names;
    for (TNewImgForm* D : Form->Documents()) Names << D->NomFichier();
    return Names;
  }
  // A later start on its own thread (the running window answers from this one's loop).
  bool LaterStart(const QStringList& Args, int AnswerMs = 5000) {
    std::atomic<bool> Done{false};
    bool Result = false;
    std::thread Later([&] {
      TOneInstance Link(nullptr, SingleInstanceServerOverride);
      Link.AnswerMs = AnswerMs;
      Result = Link.Init(Args, Dir.path());
      Done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Done.load(); }, 20000));
    Later.join();
    QTest::qWait(20);
    return Result;
  }
};

TEST_F(LaterStartTest, AFileNamedWithAColonReachesTheRunningWindow) {
  MakeShownForm();
  const QString Colon = MakePicture(QStringLiteral(":colon.png"));
  EXPECT_FALSE(LaterStart({QStringLiteral(":colon.png")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Documents().empty(); }, 10000));
  EXPECT_EQ(OpenNames(), QStringList{Colon});
}

TEST_F(LaterStartTest, AListTheRunningWindowRefusesIsOpenedByTheLaterStart) {
  TMainForm* F = MakeShownForm();
  const QString A = MakePicture(QStringLiteral("a.png"));
  // A dialog holds the menus: the running window takes nothing, the later start runs.
  QWidget Dialog;
  F->SetDialogueForm(&Dialog);
  EXPECT_TRUE(LaterStart({A}));
  F->SetDialogueForm(nullptr);
  EXPECT_TRUE(F->Documents().empty());
  // A list the running window cannot read (one name longer than it takes).
  EXPECT_TRUE(LaterStart({QStringLiteral("/") + QString(MaxHandOverParamBytes + 10, u'x')}));
  // Taken: the later start ends.
  EXPECT_FALSE(LaterStart({A}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return F->Documents().size() == 1; }, 10000));
}

TEST_F(LaterStartTest, ARefusedStartOpensItsFilesInItsOwnWindow) {
  // The running program, on a thread of its own: a link that refuses every list.
  std::atomic<bool> Ready{false}, Stop{false}, Asked{false};
  std::unique_ptr<QThread> Running(QThread::create([&] {
    TOneInstance Link(nullptr, SingleInstanceServerOverride);
    Link.CanTakeHandOver = [&] {
      Asked = true;
      return false;
    };
    Link.Init({}, QStringLiteral("/"));
    Ready = true;
    QEventLoop Loop;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
      if (Stop) Loop.quit();
    });
    Poll.start(5);
    Loop.exec();
  }));
  Running->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Ready.load(); }, 10000));
  const QString A = MakePicture(QStringLiteral("a.png"));
  // The later start, as the program makes it: it goes on and opens its command line.
  StartupContext.CommandLineArgs = {QStringLiteral("a.png")};
  const QString Here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  TMainForm* F = MakeForm();
  EXPECT_TRUE(Asked);
  EXPECT_FALSE(F->FlagOneInstanceExit);
  F->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !F->Documents().empty(); }, 10000));
  QDir::setCurrent(Here);
  EXPECT_EQ(OpenNames(), QStringList{A});
  Stop = true;
  Running->wait();
}

TEST_F(LaterStartTest, ARunningProgramThatNeverAnswersLosesNothing) {
  // Something listens on the socket and never answers.
  QLocalServer Mute;
  ASSERT_TRUE(Mute.listen(SingleInstanceServerOverride));
  EXPECT_TRUE(LaterStart({QStringLiteral("/a.png")}, 300));
}

TEST_F(LaterStartTest, AMessageBegunAndNeverFinishedIsDropped) {
  TOneInstance Running(nullptr, SingleInstanceServerOverride);
  Running.ReadTimeoutMs = 200;
  QStringList Got;
  Running.OnInstanceStarted = [&](const QStringList& P, int) { Got = P; };
  ASSERT_TRUE(Running.Init({}, Dir.path()));
  std::atomic<bool> Dropped{false};
  std::thread Client([&] {
    QLocalSocket S;
    S.connectToServer(SingleInstanceServerOverride);
    if (!S.waitForConnected(3000)) return;
    S.write(QByteArray("\0\0\0", 3));
    S.waitForBytesWritten(3000);
    Dropped = S.waitForDisconnected(10000) || S.state() == QLocalSocket::UnconnectedState;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return Dropped.load(); }, 15000));
  Client.join();
  // The link still serves the next start.
  EXPECT_FALSE(LaterStart({QStringLiteral("/next.png")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Got.isEmpty(); }, 10000));
  EXPECT_EQ(Got, QStringList{QStringLiteral("/next.png")});
}

// A socket file nobody listens on, as a program that was killed leaves it.
void MakeStaleSocket(const QString& Name) {
  const QByteArray Path = QFile::encodeName(Name);
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Addr{};
  Addr.sun_family = AF_UNIX;
  ASSERT_LT(size_t(Path.size()), sizeof(Addr.sun_path));
  memcpy(Addr.sun_path, Path.constData(), size_t(Path.size()));
  ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr)), 0);
  ::close(Fd);
}

TEST(HandOverRace, TwoStartsOnADeadProgramsSocketEndAsOneProgram) {
  for (int Round = 0; Round < 4; ++Round) {
    SCOPED_TRACE(Round);
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("link"));
    MakeStaleSocket(Name);
    struct TStart {
      QString File;
      bool Result = false;
      bool Listening = false;
      std::atomic<bool> Done{false};
      std::mutex Lock;
      QStringList Got;
    } Starts[2];
    Starts[0].File = QStringLiteral("/first.png");
    Starts[1].File = QStringLiteral("/second.png");
    std::atomic<bool> Go{false}, Stop{false};
    auto Run = [&](TStart* S) {
      while (!Go) std::this_thread::yield();
      TOneInstance Link(nullptr, Name);
      Link.OnInstanceStarted = [S](const QStringList& P, int) {
        std::lock_guard<std::mutex> G(S->Lock);
        S->Got = P;
      };
      S->Result = Link.Init({S->File}, QStringLiteral("/"));
      S->Listening = Link.Listening();
      S->Done = true;
      if (!S->Listening) return;
      QEventLoop Loop;
      QTimer Poll;
      QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
        if (Stop) Loop.quit();
      });
      Poll.start(5);
      Loop.exec();
    };
    std::unique_ptr<QThread> A(QThread::create(Run, &Starts[0]));
    std::unique_ptr<QThread> B(QThread::create(Run, &Starts[1]));
    A->start();
    B->start();
    Go = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Starts[0].Done && Starts[1].Done; }, 30000));
    const int Listeners = int(Starts[0].Listening) + int(Starts[1].Listening);
    EXPECT_EQ(Listeners, 1);
    if (Listeners == 1) {
      TStart& Winner = Starts[0].Listening ? Starts[0] : Starts[1];
      TStart& Other = Starts[0].Listening ? Starts[1] : Starts[0];
      EXPECT_TRUE(Winner.Result);
      EXPECT_FALSE(Other.Result);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            std::lock_guard<std::mutex> G(Winner.Lock);
            return !Winner.Got.isEmpty();
          },
          10000));
      std::lock_guard<std::mutex> G(Winner.Lock);
      EXPECT_EQ(Winner.Got, QStringList{Other.File});
    }
    Stop = true;
    A->wait();
    B->wait();
  }
}

// --- Where the socket lives.

class SocketFolder : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  struct TSaved {
    const char* Name;
    QByteArray Value;
    bool WasSet;
  };
  std::vector<TSaved> Saved;
  void SetUp() override {
    for (const char* V : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR", "HOME"})
      Saved.push_back({V, qgetenv(V), qEnvironmentVariableIsSet(V)});
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("cache"))));
    QDir().mkpath(Dir.filePath(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(Dir.filePath(QStringLiteral("tmp"))));
  }
  void TearDown() override {
    for (const TSaved& S : Saved) {
      if (S.WasSet) qputenv(S.Name, S.Value);
      else qunsetenv(S.Name);
    }
  }
  static mode_t Mode(const QString& Path) {
    struct stat St {};
    return lstat(QFile::encodeName(Path).constData(), &St) == 0 ? St.st_mode & 0777 : 0;
  }
};

TEST_F(SocketFolder, WithoutARuntimeFolderTheUsersCacheHoldsTheSocket) {
  // Another user made the program's old name in the shared temporary folder first.
  const QString Squatted = Dir.filePath(QStringLiteral("tmp/glimmerwork-%1").arg(getuid()));
  ASSERT_TRUE(QDir().mkpath(Squatted));
  if (getuid() == 0) {
    ASSERT_EQ(chown(QFile::encodeName(Squatted).constData(), 65534, 65534), 0);
  }
  const QString Expected = Dir.filePath(QStringLiteral("cache/glimmerwork/glimmerwork-instance"));
  // The same name at every start, in a folder only the user enters.
  EXPECT_EQ(SingleInstanceServerName(), Expected);
  EXPECT_EQ(SingleInstanceServerName(), Expected);
  EXPECT_EQ(Mode(Dir.filePath(QStringLiteral("cache/glimmerwork"))), mode_t(0700));
  // Nothing piles up in the shared folder.
  EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(Squatted).fileName()});

  // A runtime folder others may enter is not used; the user's own is.
  const QString Open = Dir.filePath(QStringLiteral("open-run"));
  ASSERT_TRUE(QDir().mkpath(Open));
  ASSERT_EQ(chmod(QFile::encodeName(Open).constData(), 0755), 0);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Open));
  EXPECT_EQ(SingleInstanceServerName(), Expected);
  ASSERT_EQ(chmod(QFile::encodeName(Open).constData(), 0700), 0);
  EXPECT_EQ(SingleInstanceServerName(), Open + QStringLiteral("/glimmerwork-instance"));
}

TEST_F(SocketFolder, TheCacheFolderIsKeptToTheUser) {
  const QString Folder = Dir.filePath(QStringLiteral("cache/glimmerwork"));
  ASSERT_TRUE(QDir().mkpath(Folder));
  ASSERT_EQ(chmod(QFile::encodeName(Folder).constData(), 0755), 0);
  EXPECT_EQ(SingleInstanceFolder(), Folder);
  EXPECT_EQ(Mode(Folder), mode_t(0700));
  // Without XDG_CACHE_HOME: the cache folder of the home.
  qunsetenv("XDG_CACHE_HOME");
  qputenv("HOME", QFile::encodeName(Dir.filePath(QStringLiteral("home"))));
  EXPECT_EQ(SingleInstanceFolder(), Dir.filePath(QStringLiteral("home/.cache/glimmerwork")));
}

TEST(HandOverLongPath, APathTooLongForASocketStillMakesOneProgram) {
  QTemporaryDir Dir;
  QString Long = Dir.path();
  while (QFile::encodeName(Long).size() < 150) Long += QStringLiteral("/deeper-folder");
  ASSERT_TRUE(QDir().mkpath(Long));
  const QString Name = Long + QStringLiteral("/link");
  TOneInstance First(nullptr, Name);
  QStringList Got;
  First.OnInstanceStarted = [&](const QStringList& P, int) { Got = P; };
  ASSERT_TRUE(First.Init({}, Dir.path()));
  ASSERT_TRUE(First.Listening());
  bool Result = true;
  std::atomic<bool> Done{false};
  std::thread Later([&] {
    TOneInstance Link(nullptr, Name);
    Result = Link.Init({QStringLiteral("/a.png")}, Dir.path());
    Done = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return Done.load(); }, 20000));
  Later.join();
  EXPECT_FALSE(Result);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Got.isEmpty(); }, 10000));
  EXPECT_EQ(Got, QStringList{QStringLiteral("/a.png")});
}

// With a path too long for a socket address the socket still lies in the private folder:
// a program that took the abstract name such a path once turned into first cannot turn
// single instance off.
TEST(HandOverLongPath, ANameTakenFirstElsewhereChangesNothing) {
  QTemporaryDir Dir;
  QString Long = Dir.path();
  while (QFile::encodeName(Long).size() < 150) Long += QStringLiteral("/deeper-folder");
  ASSERT_TRUE(QDir().mkpath(Long));
  const QString Name = Long + QStringLiteral("/link");
  QLocalServer Squatter;
  Squatter.setSocketOptions(QLocalServer::AbstractNamespaceOption);
  const QByteArray Hash = QCryptographicHash::hash(QFile::encodeName(Name), QCryptographicHash::Sha256).toHex();
  ASSERT_TRUE(Squatter.listen(QStringLiteral("glimmerwork-instance-%1-%2").arg(getuid()).arg(QString::fromLatin1(Hash.left(24)))));
  TOneInstance First(nullptr, Name);
  ASSERT_TRUE(First.Init({}, Dir.path()));
  ASSERT_TRUE(First.Listening());
  struct stat St {};
  ASSERT_EQ(lstat(QFile::encodeName(Name).constData(), &St), 0);
  EXPECT_TRUE(S_ISSOCK(St.st_mode));
  QStringList Got;
  First.OnInstanceStarted = [&](const QStringList& P, int) { Got = P; };
  bool Result = true;
  std::atomic<bool> Done{false};
  std::thread Later([&] {
    TOneInstance Link(nullptr, Name);
    Result = Link.Init({QStringLiteral("/b.png")}, Dir.path());
    Done = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return Done.load(); }, 20000));
  Later.join();
  EXPECT_FALSE(Result);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Got.isEmpty(); }, 10000));
  EXPECT_EQ(Got, QStringList{QStringLiteral("/b.png")});
  EXPECT_EQ(Squatter.hasPendingConnections(), false);
}

}  // namespace
