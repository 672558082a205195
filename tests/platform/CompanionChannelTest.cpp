#include "platform/CompanionChannel.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

QByteArray Header(uint32_t Magic, uint32_t Type, uint32_t Size) {
  QByteArray H(12, 0);
  for (int I = 0; I < 4; ++I) {
    H[I] = char(Magic >> (8 * I));
    H[4 + I] = char(Type >> (8 * I));
    H[8 + I] = char(Size >> (8 * I));
  }
  return H;
}

QByteArray Pattern(int Size, int Seed) {
  QByteArray B(Size, Qt::Uninitialized);
  for (int I = 0; I < Size; ++I) B[I] = char((I * 31 + Seed) & 0xFF);
  return B;
}

TEST(ChannelFrames, ArriveWholeWhicheverWayTheBytesAreCut) {
  TChannelMessage Done;
  Done.Msg = WM_HELPERDONE;
  Done.WParam = 1;
  Done.LParam = -5;
  TChannelMessage Copy;
  Copy.Msg = WM_COPYDATA;
  Copy.Kind = 1;
  Copy.Data = Pattern(1000, 3);
  TChannelMessage Other;
  Other.Msg = 4242;
  Other.Data = "odd";
  const QByteArray Stream = EncodeChannelMessage(Done) + EncodeChannelAnswer(-77) + EncodeChannelMessage(Copy) +
                            EncodeChannelMessage(Other);
  for (int Piece : {1, 5, 12, 13, 999, int(Stream.size())}) {
    SCOPED_TRACE(Piece);
    TChannelFrameReader R;
    std::vector<TChannelMessage> Got;
    std::vector<int64_t> Answers;
    for (int At = 0; At < Stream.size(); At += Piece) {
      R.Feed(Stream.constData() + At, std::min<int64_t>(Piece, Stream.size() - At));
      TChannelMessage M;
      int64_t A = 0;
      for (auto N = R.Next(M, A); N != TChannelFrameReader::TNext::None; N = R.Next(M, A)) {
        ASSERT_NE(N, TChannelFrameReader::TNext::Broken);
        if (N == TChannelFrameReader::TNext::Answer) Answers.push_back(A);
        else Got.push_back(M);
      }
    }
    ASSERT_EQ(Got.size(), 3u);
    EXPECT_EQ(Got[0].Msg, WM_HELPERDONE);
    EXPECT_EQ(Got[0].WParam, 1);
    EXPECT_EQ(Got[0].LParam, -5);
    EXPECT_EQ(Got[1].Msg, WM_COPYDATA);
    EXPECT_EQ(Got[1].Kind, 1u);
    EXPECT_EQ(Got[1].Data, Copy.Data);
    EXPECT_EQ(Got[2].Msg, 4242u);
    EXPECT_EQ(Got[2].Data, QByteArray("odd"));
    EXPECT_EQ(Answers, std::vector<int64_t>{-77});
    EXPECT_EQ(R.Buffered(), 0);
  }
}

TEST(ChannelFrames, BadFramingBreaksTheLineForGood) {
  struct Case {
    const char* What;
    QByteArray Bytes;
  };
  const Case Cases[] = {
      {"wrong magic", Header(0x12345678, WM_HELPERDONE, 16) + QByteArray(16, 0)},
      {"answer of 4 bytes", Header(ChannelMagic, ChannelAnswerType, 4) + QByteArray(4, 0)},
      {"done of 15 bytes", Header(ChannelMagic, WM_HELPERDONE, 15) + QByteArray(15, 0)},
      {"request of 17 bytes", Header(ChannelMagic, WM_HELPERREQUEST, 17) + QByteArray(17, 0)},
      {"copy without its kind", Header(ChannelMagic, WM_COPYDATA, 3) + QByteArray(3, 0)},
      {"payload above the limit", Header(ChannelMagic, WM_COPYDATA, 0x80000000u)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TChannelFrameReader R;
    R.Feed(C.Bytes);
    TChannelMessage M;
    int64_t A = 0;
    EXPECT_EQ(R.Next(M, A), TChannelFrameReader::TNext::Broken);
    // A good frame after a bad one is not read: the stream has lost its place.
    R.Feed(EncodeChannelAnswer(1));
    EXPECT_EQ(R.Next(M, A), TChannelFrameReader::TNext::Broken);
    EXPECT_TRUE(R.Broken());
  }
}

TEST(ChannelFrames, AHugeAnnouncedSizeAllocatesNothingUntilTheBytesCome) {
  TChannelFrameReader R;
  R.Feed(Header(ChannelMagic, WM_COPYDATA, 0x7FFFFFF0u) + QByteArray(100, 1));
  TChannelMessage M;
  int64_t A = 0;
  EXPECT_EQ(R.Next(M, A), TChannelFrameReader::TNext::None);
  EXPECT_EQ(R.Buffered(), 112);
}

// The line's limit is what its owner expects: a frame announcing more is refused as soon
// as its header is in, whatever follows, and a frame of the limit itself is taken.
TEST(ChannelFrames, AFrameAboveTheLinesLimitBreaksItAtItsHeader) {
  struct Case {
    const char* What;
    int64_t Limit;
    uint32_t Type, Size;
    bool Breaks;
  } const Cases[] = {
      {"copy of the limit", 1000, WM_COPYDATA, 1000, false},
      {"copy one byte above", 1000, WM_COPYDATA, 1001, true},
      {"other type above", 1000, 4242, 1001, true},
      {"done under the smallest limit", 0, WM_HELPERDONE, 16, false},
      {"copy under the smallest limit", 0, WM_COPYDATA, 17, true},
      {"two gigabytes under a large limit", int64_t{1} << 30, WM_COPYDATA, 0x7FFFFFF0u, true},
      {"two gigabytes without a limit set", -1, WM_COPYDATA, 0x7FFFFFF0u, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TChannelFrameReader R;
    if (C.Limit >= 0) R.SetMaxPayload(C.Limit);
    // Only the header, with a few payload bytes behind it.
    R.Feed(Header(ChannelMagic, C.Type, C.Size) + Pattern(8, 1));
    EXPECT_EQ(R.Broken(), C.Breaks) << "at once, before any call of Next";
    TChannelMessage M;
    int64_t A = 0;
    EXPECT_EQ(R.Next(M, A), C.Breaks ? TChannelFrameReader::TNext::Broken : TChannelFrameReader::TNext::None);
    EXPECT_EQ(R.Buffered(), C.Breaks ? 0 : 20);
  }
  // The limit is kept between the smallest that the fixed messages need and the largest.
  TChannelFrameReader R;
  R.SetMaxPayload(3);
  EXPECT_EQ(R.MaxPayload(), ChannelMinPayloadLimit);
  R.SetMaxPayload(int64_t{1} << 40);
  EXPECT_EQ(R.MaxPayload(), int64_t(ChannelMaxPayload));
}

// A frame header declaring 2 GB followed by 300 MB: the line breaks at the header and
// keeps none of the bytes that follow, however many come.
TEST(ChannelFrames, TwoGigabytesAnnouncedAndThreeHundredMegabytesSentKeepNothing) {
  TChannelFrameReader R;
  R.SetMaxPayload(4 + 6 + 640 * 480 * 4);
  R.Feed(Header(ChannelMagic, WM_COPYDATA, 0x7FFFFFFFu));
  ASSERT_TRUE(R.Broken());
  const QByteArray Piece(1 << 20, '\0');
  for (int I = 0; I < 300; ++I) {
    R.Feed(Piece);
    ASSERT_EQ(R.Buffered(), 0) << I;
  }
  TChannelMessage M;
  int64_t A = 0;
  EXPECT_EQ(R.Next(M, A), TChannelFrameReader::TNext::Broken);
}

// A sink that keeps what it is given, and the makes it was asked for.
struct TKeepingSink : TChannelCopySink {
  QByteArray Got;
  int64_t Refuse = -1;  // refuses once it holds more than this
  bool Take(const char* Data, int64_t Size) override {
    Got.append(Data, Size);
    return Refuse < 0 || Got.size() <= Refuse;
  }
};

struct TMakes {
  struct TMade {
    uint32_t Kind;
    QByteArray Head;
    int64_t Size;
  };
  std::vector<TMade> Made;
  std::shared_ptr<TKeepingSink> Last;
  bool Refuse = false;
  int64_t RefuseAfter = -1;
  TChannelSinkMaker Maker() {
    return [this](uint32_t Kind, QByteArrayView Head, int64_t Size) -> std::shared_ptr<TChannelCopySink> {
      Made.push_back({Kind, Head.toByteArray(), Size});
      if (Refuse) return nullptr;
      Last = std::make_shared<TKeepingSink>();
      Last->Refuse = RefuseAfter;
      return Last;
    };
  }
};

// With a maker of sinks a copy's block goes to its sink as the pieces come, whatever their
// size: the line holds its header and kind only, the other frames are read as always, and
// the message carries the sink.
TEST(ChannelFrames, ACopyGoesToItsSinkPieceByPiece) {
  TChannelMessage Copy;
  Copy.Msg = WM_COPYDATA;
  Copy.Kind = 7;
  Copy.Data = Pattern(100000, 5);
  TChannelMessage Short = Copy;
  Short.Data = Pattern(3, 9);  // shorter than the head the maker waits for
  TChannelMessage Done;
  Done.Msg = WM_HELPERDONE;
  Done.WParam = 4;
  const QByteArray Stream =
      EncodeChannelMessage(Done) + EncodeChannelMessage(Copy) + EncodeChannelAnswer(9) + EncodeChannelMessage(Short);
  for (int Piece : {1, 6, 17, 4096, int(Stream.size())}) {
    SCOPED_TRACE(Piece);
    TMakes Makes;
    TChannelFrameReader R;
    R.SetSinkMaker(6, Makes.Maker());
    std::vector<TChannelMessage> Got;
    int64_t MostHeld = 0, Answer = 0;
    for (int At = 0; At < Stream.size(); At += Piece) {
      R.Feed(Stream.constData() + At, std::min<int64_t>(Piece, Stream.size() - At));
      MostHeld = std::max(MostHeld, R.Buffered());
      TChannelMessage M;
      for (auto N = R.Next(M, Answer); N != TChannelFrameReader::TNext::None; N = R.Next(M, Answer)) {
        ASSERT_NE(N, TChannelFrameReader::TNext::Broken);
        if (N == TChannelFrameReader::TNext::Message) Got.push_back(M);
      }
    }
    ASSERT_EQ(Got.size(), 3u);
    EXPECT_EQ(Got[0].Msg, WM_HELPERDONE);
    EXPECT_EQ(Got[0].WParam, 4);
    EXPECT_EQ(Answer, 9);
    ASSERT_EQ(Makes.Made.size(), 2u);
    EXPECT_EQ(Makes.Made[0].Kind, 7u);
    EXPECT_EQ(Makes.Made[0].Head, Copy.Data.left(6));
    EXPECT_EQ(Makes.Made[0].Size, Copy.Data.size());
    EXPECT_EQ(Makes.Made[1].Head, Short.Data);
    EXPECT_EQ(Makes.Made[1].Size, 3);
    for (int i : {1, 2}) {
      EXPECT_EQ(Got[size_t(i)].Msg, WM_COPYDATA);
      EXPECT_EQ(Got[size_t(i)].Kind, 7u);
      EXPECT_TRUE(Got[size_t(i)].Data.isEmpty());
      ASSERT_NE(Got[size_t(i)].Sink, nullptr);
    }
    EXPECT_EQ(static_cast<TKeepingSink*>(Got[1].Sink.get())->Got, Copy.Data);
    EXPECT_EQ(static_cast<TKeepingSink*>(Got[2].Sink.get())->Got, Short.Data);
    // Never the block: at most every frame's header and kind, and the small frames
    // whole (all four of them at once when the stream comes in one piece).
    EXPECT_LE(MostHeld, 28 + 16 + 20 + 16);
    EXPECT_EQ(R.Buffered(), 0);
  }
}

// A copy the maker refuses, or whose sink refuses a piece, breaks the line then and there,
// and nothing that follows is kept.
TEST(ChannelFrames, ACopyItsMakerOrSinkRefusesBreaksTheLineAtOnce) {
  TChannelMessage Copy;
  Copy.Msg = WM_COPYDATA;
  Copy.Kind = 1;
  Copy.Data = Pattern(5000, 1);
  const QByteArray Frame = EncodeChannelMessage(Copy);
  for (bool ByMaker : {true, false}) {
    SCOPED_TRACE(ByMaker ? "the maker" : "the sink");
    TMakes Makes;
    Makes.Refuse = ByMaker;
    Makes.RefuseAfter = 100;
    TChannelFrameReader R;
    R.SetSinkMaker(6, Makes.Maker());
    // The header, the kind and the block's first bytes.
    R.Feed(Frame.left(12 + 4 + 6));
    EXPECT_EQ(R.Broken(), ByMaker);
    R.Feed(Frame.mid(22, 200));
    EXPECT_TRUE(R.Broken());
    R.Feed(Frame.mid(222));
    EXPECT_EQ(R.Buffered(), 0);
    if (!ByMaker) {
      EXPECT_LE(Makes.Last->Got.size(), 206);
    }
    TChannelMessage M;
    int64_t A = 0;
    EXPECT_EQ(R.Next(M, A), TChannelFrameReader::TNext::Broken);
  }
}

// Two ends over a pair of pipes, the far one served on a thread of its own.
struct TPipePair {
  std::unique_ptr<TFdChannel> Near, Far;
  int FarOut = -1;  // the far end's writing descriptor, for raw bytes
  TPipePair() {
    int AtoB[2], BtoA[2];
    EXPECT_EQ(::pipe(AtoB), 0);
    EXPECT_EQ(::pipe(BtoA), 0);
    FarOut = BtoA[1];
    Near = std::make_unique<TFdChannel>(BtoA[0], AtoB[1]);
    Far = std::make_unique<TFdChannel>(AtoB[0], BtoA[1]);
  }
};

TEST(ChannelEndpoints, AMessageSentWhileServingAnotherIsAnsweredInside) {
  // The bridge's start: it asks for the image, and the program sends the image while it
  // answers that request; the bridge copies it while it still waits.
  TPipePair P;
  const QByteArray Block = Pattern(5 << 20, 9);  // larger than a pipe's buffer
  QByteArray Received;
  P.Near->SetHandler([&](const TChannelMessage& M) -> int64_t {
    if (M.Msg != WM_COPYDATA) return 0;
    Received = M.Data;
    return 1;
  });
  std::thread Far([&] {
    TChannelMessage In;
    P.Far->SetHandler([&](const TChannelMessage& M) -> int64_t {
      if (M.Msg != WM_HELPERREQUEST) return 0;
      TChannelMessage Image;
      Image.Msg = WM_COPYDATA;
      Image.Kind = 0;
      Image.Data = Block;
      return P.Far->Send(Image) > 0 ? 7 : 0;
    });
    while (P.Far->IsOpen()) {
      P.Far->Pump();
      ::usleep(1000);
    }
  });
  TChannelMessage Request;
  Request.Msg = WM_HELPERREQUEST;
  EXPECT_EQ(P.Near->Send(Request), 7);
  EXPECT_EQ(Received, Block);
  P.Near->Close();
  Far.join();
}

TEST(ChannelEndpoints, APeerThatGoesOrNeverAnswersGivesZeroAndIsToldOnce) {
  const std::string Ways[] = {"closes", "is silent", "writes garbage", "answers half"};
  for (const std::string& Way : Ways) {
    SCOPED_TRACE(Way);
    TPipePair P;
    int Told = 0;
    P.Near->SetOnBroken([&] { ++Told; });
    std::thread Far([&] {
      ::usleep(20000);
      if (Way == "closes") P.Far.reset();
      const QByteArray Raw = Way == "writes garbage" ? QByteArray("this is not a frame at all")
                             : Way == "answers half"  ? EncodeChannelAnswer(1).left(15)
                                                      : QByteArray();
      if (!Raw.isEmpty()) {
        EXPECT_EQ(::write(P.FarOut, Raw.constData(), Raw.size()), Raw.size());
      }
      if (Way == "answers half") P.Far.reset();
    });
    TChannelMessage Done;
    Done.Msg = WM_HELPERDONE;
    EXPECT_EQ(P.Near->Send(Done, 500), 0);
    EXPECT_FALSE(P.Near->IsOpen());
    EXPECT_EQ(Told, 1);
    EXPECT_EQ(P.Near->Send(Done, 300), 0);
    EXPECT_EQ(Told, 1);
    Far.join();
  }
}

TEST(ChannelEndpoints, AnAnswerThatNobodyAwaitsBreaksTheLine) {
  int Fds[2];
  ASSERT_EQ(::pipe(Fds), 0);
  TFdChannel Reader(Fds[0], -1);
  bool Broken = false;
  Reader.SetOnBroken([&] { Broken = true; });
  const QByteArray Stray = EncodeChannelAnswer(1);
  ASSERT_EQ(::write(Fds[1], Stray.constData(), Stray.size()), Stray.size());
  Reader.Pump();
  EXPECT_TRUE(Broken);
  EXPECT_FALSE(Reader.IsOpen());
  ::close(Fds[1]);
}

TEST(ChannelEndpoints, AProcessEchoingTheLineServesOurOwnMessageBack) {
  // cat sends every frame back: our message comes back to us as the peer's message, is
  // served by our handler, and our answer comes back as the answer.
  const QString Cat = QStandardPaths::findExecutable(QStringLiteral("cat"));
  ASSERT_FALSE(Cat.isEmpty());
  QProcess Proc;
  Proc.start(Cat, {});
  ASSERT_TRUE(Proc.waitForStarted());
  TProcessChannel Line(&Proc);
  TChannelMessage Seen;
  Line.SetHandler([&](const TChannelMessage& M) {
    Seen = M;
    return int64_t(42);
  });
  TChannelMessage Copy;
  Copy.Msg = WM_COPYDATA;
  Copy.Kind = 1;
  Copy.Data = Pattern(3 << 20, 4);
  EXPECT_EQ(Line.Send(Copy, 10000), 42);
  EXPECT_EQ(Seen.Kind, 1u);
  EXPECT_EQ(Seen.Data, Copy.Data);
  Line.Close();
  EXPECT_TRUE(Proc.waitForFinished(5000));
}

TEST(ChannelEndpoints, AProcessKilledWhileWeWaitGivesZero) {
  const QString Sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
  ASSERT_FALSE(Sleep.isEmpty());
  QProcess Proc;
  Proc.start(Sleep, {QStringLiteral("30")});
  ASSERT_TRUE(Proc.waitForStarted());
  TProcessChannel Line(&Proc);
  bool Broken = false;
  Line.SetOnBroken([&] { Broken = true; });
  const qint64 Pid = Proc.processId();
  std::thread Killer([Pid] {
    ::usleep(200000);
    ::kill(pid_t(Pid), SIGKILL);
  });
  TChannelMessage Request;
  Request.Msg = WM_HELPERREQUEST;
  EXPECT_EQ(Line.Send(Request), 0);
  Killer.join();
  EXPECT_TRUE(Broken);
  EXPECT_FALSE(Line.IsOpen());
  Proc.waitForFinished(5000);
}

// A companion process that announces 2 GB and then writes 300 MB: the line breaks at the
// header, the wait ends at once, and what the process still writes until it ends is
// dropped as it comes, never gathered in the process's buffer.
TEST(ChannelEndpoints, AProcessAnnouncingMoreThanTheLimitIsCutOffAndItsBytesDropped) {
  const QString Shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
  ASSERT_FALSE(Shell.isEmpty());
  QProcess Proc;
  // "GWCF", type 74, size 0x7FFFFFF0, then 300 MB of zeros.
  Proc.start(Shell, {QStringLiteral("-c"),
                     QStringLiteral("printf 'GWCF\\112\\000\\000\\000\\360\\377\\377\\177'; "
                                    "head -c 314572800 /dev/zero")});
  ASSERT_TRUE(Proc.waitForStarted());
  TProcessChannel Line(&Proc);
  Line.SetMaxPayload(1 << 20);
  int Told = 0;
  Line.SetOnBroken([&] { ++Told; });
  TChannelMessage Request;
  Request.Msg = WM_HELPERREQUEST;
  EXPECT_EQ(Line.Send(Request, 60000), 0);
  EXPECT_EQ(Told, 1);
  EXPECT_FALSE(Line.IsOpen());
  ASSERT_TRUE(Proc.waitForFinished(120000));
  EXPECT_EQ(Proc.exitCode(), 0) << "it could write all it wanted";
  EXPECT_EQ(Proc.bytesAvailable(), 0);
}

}  // namespace
