/*
 * Carries messages and their answers between two processes as length-prefixed frames, with one
 * transport over a QProcess and one over a pair of file descriptors. Received bytes go through
 * Fill into the frame reader, which cuts them into whole frames that Next hands out in order of
 * arrival. Send writes a message and then loops until its answer comes, serving incoming messages
 * meanwhile; Pump serves them from the event loop when no Send is running. A failed write, bad
 * framing or a lost peer leads to Break, which closes the line and reports it once.
 */
#include "platform/CompanionChannel.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The lowest byte goes first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void PutU32(char* P, uint32_t V) {
  for (int I = 0; I < 4; ++I) P[I] = char((V >> (8 * I)) & 0xFF);
}
void PutI64(char* P, int64_t V) {
  const uint64_t U = uint64_t(V);
  for (int I = 0; I < 8; ++I) P[I] = char((U >> (8 * I)) & 0xFF);
}
uint32_t GetU32(const char* P) {
  uint32_t V = 0;
  for (int I = 3; I >= 0; --I) V = (V << 8) | uint8_t(P[I]);
  return V;
}
int64_t GetI64(const char* P) {
  uint64_t V = 0;
  for (int I = 7; I >= 0; --I) V = (V << 8) | uint8_t(P[I]);
  return int64_t(V);
}

// Gives an empty array for a payload above ChannelMaxPayload. The payload bytes come
// uninitialised, so the caller has to fill all PayloadSize of them.
QByteArray Frame(uint32_t Type, int64_t PayloadSize) {
  if (PayloadSize > int64_t(ChannelMaxPayload)) return {};
  QByteArray F(ChannelHeaderSize + PayloadSize, Qt::Uninitialized);
  PutU32(F.data(), ChannelMagic);
  PutU32(F.data() + 4, Type);
  PutU32(F.data() + 8, uint32_t(PayloadSize));
  return F;
}

}  // namespace

// An empty result means the message is too large to send; a message without data still gives a
// header. Msg.Sink is not encoded, as it exists only on the receiving side.
QByteArray EncodeChannelMessage(const TChannelMessage& Msg) {
  if (Msg.Msg == WM_HELPERDONE || Msg.Msg == WM_HELPERREQUEST) {
    QByteArray F = Frame(Msg.Msg, 16);
    PutI64(F.data() + ChannelHeaderSize, Msg.WParam);
    PutI64(F.data() + ChannelHeaderSize + 8, Msg.LParam);
    return F;
  }
  if (Msg.Msg == WM_COPYDATA) {
    // The four bytes of Kind count as payload, so a 5-byte block announces 9, and the largest
    // block is four bytes below the limit.
    QByteArray F = Frame(Msg.Msg, 4 + Msg.Data.size());
    if (F.isEmpty()) return F;
    PutU32(F.data() + ChannelHeaderSize, Msg.Kind);
    if (!Msg.Data.isEmpty()) std::memcpy(F.data() + ChannelHeaderSize + 4, Msg.Data.constData(), Msg.Data.size());
    return F;
  }
  QByteArray F = Frame(Msg.Msg, Msg.Data.size());
  if (!F.isEmpty() && !Msg.Data.isEmpty()) std::memcpy(F.data() + ChannelHeaderSize, Msg.Data.constData(), Msg.Data.size());
  return F;
}

QByteArray EncodeChannelAnswer(int64_t Result) {
  QByteArray F = Frame(ChannelAnswerType, 8);
  PutI64(F.data() + ChannelHeaderSize, Result);
  return F;
}

void TChannelFrameReader::SetMaxPayload(int64_t Bytes) {
  FMaxPayload = std::clamp<int64_t>(Bytes, ChannelMinPayloadLimit, ChannelMaxPayload);
}

// Feed works out the length of the head anew on each pass, so set this between frames, not while a
// copy is half read.
void TChannelFrameReader::SetSinkMaker(int HeadBytes, TChannelSinkMaker Maker) {
  FSinkHead = std::max(HeadBytes, 0);
  FMaker = std::move(Maker);
}

// Bytes already handed to a sink are not counted, since the reader no longer holds them.
int64_t TChannelFrameReader::Buffered() const { return FReadyBytes + FHead.size() + FFrame.Payload.size(); }

namespace {

// A header that fits the framing and the limit.
bool HeaderFits(const char* H, int64_t MaxPayload) {
  const uint32_t Magic = GetU32(H), Type = GetU32(H + 4), Size = GetU32(H + 8);
  if (Magic != ChannelMagic || int64_t(Size) > MaxPayload) return false;
  // These exact sizes let Next and Feed decode the numbers at fixed offsets without checking the
  // length again.
  if (Type == ChannelAnswerType) return Size == 8;
  if (Type == WM_HELPERDONE || Type == WM_HELPERREQUEST) return Size == 16;
  if (Type == WM_COPYDATA) return Size >= 4;
  return true;
}

}  // namespace

// Complete frames not yet fetched are dropped too. From here on Feed ignores its input and Next
// reports Broken.
void TChannelFrameReader::BreakNow() {
  FBroken = true;
  FReady.clear();
  FReadyBytes = 0;
  FHead = QByteArray();
  FFrame = TFrame();
}

// Held keeps the amount added to FReadyBytes so that Next can subtract the same amount. Clearing
// FHead makes Feed expect a header next.
void TChannelFrameReader::Complete() {
  FFrame.Held = FHead.size() + FFrame.Payload.size();
  FReadyBytes += FFrame.Held;
  FReady.push_back(std::move(FFrame));
  FFrame = TFrame();
  FHead.clear();
  FSize = FGot = 0;
}

// The input may be split anywhere, even inside a header: FHead, FSize and FGot carry the state
// from one call to the next, and one call may complete several frames.
void TChannelFrameReader::Feed(const char* Data, int64_t Size) {
  while (!FBroken && Size > 0) {
    // The header; a frame announcing what does not fit is refused as soon as it is in:
    // its payload is never kept.
    if (FHead.size() < ChannelHeaderSize) {
      const int64_t N = std::min<int64_t>(ChannelHeaderSize - FHead.size(), Size);
      FHead.append(Data, N);
      Data += N;
      Size -= N;
      if (FHead.size() < ChannelHeaderSize) return;
      if (!HeaderFits(FHead.constData(), FMaxPayload)) return BreakNow();
      FFrame.Type = GetU32(FHead.constData() + 4);
      FSize = GetU32(FHead.constData() + 8);
      FGot = 0;
      // Without this, a message with no payload would stay undelivered until further bytes
      // arrived.
      if (FSize == 0) Complete();
      continue;
    }
    const bool Copy = FFrame.Type == WM_COPYDATA;
    // A copy's kind, and with a maker of sinks the first bytes of its block.
    const int64_t Ahead = Copy ? std::min<int64_t>(FSize, 4 + (FMaker ? FSinkHead : 0)) : 0;
    // With a maker and FSinkHead 16, a copy frame of 100 bytes gathers 20 here and one of 10 bytes
    // gathers all 10; without a maker only the 4 bytes of the kind.
    if (FGot < Ahead) {
      const int64_t N = std::min(Ahead - FGot, Size);
      FHead.append(Data, N);
      Data += N;
      Size -= N;
      FGot += N;
      if (FGot < Ahead) return;
      FFrame.Kind = GetU32(FHead.constData() + ChannelHeaderSize);
      if (FMaker) {
        // Head points into FHead, which is cut back below, so the maker and the sink can use it
        // only during these calls.
        const QByteArrayView Head(FHead.constData() + ChannelHeaderSize + 4, FHead.size() - ChannelHeaderSize - 4);
        FFrame.Sink = FMaker(FFrame.Kind, Head, FSize - 4);
        if (!FFrame.Sink || (!Head.isEmpty() && !FFrame.Sink->Take(Head.data(), Head.size()))) return BreakNow();
        // The sink has these bytes now; keeping them would make Held count them as buffered.
        FHead.truncate(ChannelHeaderSize + 4);
      }
      if (FGot == FSize) Complete();
      continue;
    }
    const int64_t N = std::min(FSize - FGot, Size);
    if (FFrame.Sink) {
      if (!FFrame.Sink->Take(Data, N)) return BreakNow();
    } else {
      FFrame.Payload.append(Data, N);
    }
    Data += N;
    Size -= N;
    FGot += N;
    if (FGot == FSize) Complete();
  }
}

// Only the output matching the returned value is filled: Answer for an answer, Msg for a message.
TChannelFrameReader::TNext TChannelFrameReader::Next(TChannelMessage& Msg, int64_t& Answer) {
  if (FBroken) return TNext::Broken;
  if (FReady.empty()) return TNext::None;
  TFrame F = std::move(FReady.front());
  FReady.pop_front();
  FReadyBytes -= F.Held;
  if (F.Type == ChannelAnswerType) {
    Answer = GetI64(F.Payload.constData());
    return TNext::Answer;
  }
  Msg = TChannelMessage();
  Msg.Msg = F.Type;
  if (F.Type == WM_HELPERDONE || F.Type == WM_HELPERREQUEST) {
    Msg.WParam = GetI64(F.Payload.constData());
    Msg.LParam = GetI64(F.Payload.constData() + 8);
  } else if (F.Type == WM_COPYDATA) {
    Msg.Kind = F.Kind;
    Msg.Data = std::move(F.Payload);
    Msg.Sink = std::move(F.Sink);
  } else {
    Msg.Data = std::move(F.Payload);
  }
  return TNext::Message;
}

// FOpen falls before the transport closes, so code woken by the closing sees a closed line and a
// second call does nothing.
void TChannelEndpoint::Close() {
  if (!FOpen) return;
  FOpen = false;
  CloseTransport();
}

void TChannelEndpoint::Break() {
  Close();
  if (!FBrokenTold) {
    FBrokenTold = true;
    if (FOnBroken) FOnBroken();
  }
}

void TChannelEndpoint::TransportClosed() {
  // A waiting Send reads what is left and finds the end itself.
  if (FOpen && FSendDepth == 0) Break();
}

// With no handler the answer is 0, so the sender is not left waiting. The handler may close the
// line itself, hence the test before writing.
bool TChannelEndpoint::Serve(const TChannelMessage& Msg) {
  const int64_t Result = FHandler ? FHandler(Msg) : 0;
  if (!FOpen) return false;
  if (!WriteBytes(EncodeChannelAnswer(Result))) {
    Break();
    return false;
  }
  return true;
}

// Bytes that came along with the end of the line are still fed, as they may hold the awaited
// answer.
bool TChannelEndpoint::Fill(int TimeoutMs) {
  QByteArray Bytes;
  const bool Alive = ReadBytes(Bytes, TimeoutMs);
  if (!Bytes.isEmpty()) FReader.Feed(Bytes);
  return Alive;
}

// A result of 0 can be the peer's answer or a failure. A negative TimeoutMs waits without limit. A
// handler run by Serve may call Send again, which is why FSendDepth is a count and not a flag.
int64_t TChannelEndpoint::Send(const TChannelMessage& Msg, int TimeoutMs) {
  if (!FOpen) return 0;
  const QByteArray Bytes = EncodeChannelMessage(Msg);
  if (Bytes.isEmpty()) return 0;
  // From the first byte written this end waits for the answer: what arrives meanwhile is
  // served here, in order, not from the event loop.
  ++FSendDepth;
  if (!WriteBytes(Bytes)) {
    --FSendDepth;
    Break();
    return 0;
  }
  const QDeadlineTimer Deadline = TimeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(TimeoutMs);
  int64_t Result = 0;
  bool Answered = false, PeerGone = false;
  while (FOpen && !Answered) {
    TChannelMessage In;
    int64_t Answer = 0;
    switch (FReader.Next(In, Answer)) {
      case TChannelFrameReader::TNext::Answer:
        Result = Answer;
        Answered = true;
        break;
      case TChannelFrameReader::TNext::Message:
        Serve(In);
        break;
      case TChannelFrameReader::TNext::Broken:
        Break();
        break;
      case TChannelFrameReader::TNext::None:
        // What the other side wrote before it went still counts; then the line is over.
        if (PeerGone || Deadline.hasExpired()) {
          // Answers carry no number, so one arriving after the timeout would be taken for the
          // answer to the next Send; closing the line prevents that.
          Break();
          break;
        }
        if (!Fill(Deadline.isForever() ? -1 : int(std::max<qint64>(0, Deadline.remainingTime())))) PeerGone = true;
        break;
    }
  }
  --FSendDepth;
  return Answered ? Result : 0;
}

// FPumping guards against re-entry: a handler or a waiting write can run the event loop, which may
// signal new input while a frame is being served.
void TChannelEndpoint::Pump() {
  if (FSendDepth > 0 || FPumping || !FOpen) return;
  FPumping = true;
  bool Alive = Fill(0);
  while (FOpen) {
    TChannelMessage In;
    int64_t Answer = 0;
    const auto Next = FReader.Next(In, Answer);
    if (Next == TChannelFrameReader::TNext::Message) {
      Serve(In);
      continue;
    }
    // An answer nobody waits for, or bad framing: the line cannot be trusted any more.
    if (Next != TChannelFrameReader::TNext::None) Break();
    break;
  }
  // Frames received before the end are served first, and only then is the line given up.
  if (!Alive && FOpen) Break();
  FPumping = false;
}

TProcessChannel::TProcessChannel(QProcess* Process, QObject* Parent) : QObject(Parent), FProcess(Process) {
  connect(FProcess, &QProcess::readyReadStandardOutput, this, [this] {
    WakeWait();
    Pump();
  });
  connect(FProcess, &QProcess::bytesWritten, this, [this] { WakeWait(); });
  // The last output is pumped before TransportClosed, which would otherwise close the line with
  // messages unread.
  connect(FProcess, &QProcess::finished, this, [this] {
    WakeWait();
    Pump();
    TransportClosed();
  });
  connect(FProcess, &QProcess::errorOccurred, this, [this] { WakeWait(); });
}

TProcessChannel::~TProcessChannel() {
  disconnect(FProcess, nullptr, this, nullptr);
  if (FWait) FWait->quit();
}

void TProcessChannel::WakeWait() {
  if (FWait) FWait->quit();
}

// Done is tested before the other conditions, so a goal reached just as the process ends or the
// time runs out still counts.
bool TProcessChannel::WaitLive(const std::function<bool()>& Done, int TimeoutMs) {
  const QDeadlineTimer Deadline = TimeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(TimeoutMs);
  QEventLoop Loop;
  QTimer Timer;
  Timer.setSingleShot(true);
  connect(&Timer, &QTimer::timeout, &Loop, &QEventLoop::quit);
  // Waits can nest through handlers run inside Loop.exec. FWait names the innermost loop, and the
  // outer one is put back afterwards.
  QEventLoop* Outer = FWait;
  ++FWaiting;
  bool Met = false;
  for (;;) {
    Met = Done();
    if (Met || !IsOpen() || FProcess->state() != QProcess::Running || Deadline.hasExpired()) break;
    // Each turn gets only the time that remains, so frequent wake-ups do not stretch the deadline.
    if (!Deadline.isForever()) Timer.start(int(std::clamp<qint64>(Deadline.remainingTime(), 0, INT_MAX)));
    FWait = &Loop;
    // The window keeps painting and answering (its Cancel among others) while the
    // companion takes its time; the line's own signals end each turn.
    Loop.exec();
    FWait = Outer;
  }
  FWait = Outer;
  // Emitted once the outermost wait is over, not after each nested one.
  if (--FWaiting == 0) emit WaitEnded();
  return Met;
}

bool TProcessChannel::WriteBytes(const QByteArray& Bytes) {
  if (FProcess->state() != QProcess::Running) return false;
  if (FProcess->write(Bytes) != Bytes.size()) return false;
  // Hand the bytes to the pipe now: the other side waits for them and does not send
  // until it has them. A companion that does not read holds the line, never the window.
  return WaitLive([this] { return FProcess->bytesToWrite() == 0; }, ChannelWriteTimeoutMs);
}

// True does not mean that bytes came: a timeout with the process still running gives it too, and
// Send checks its own deadline. Output left by an ended process is still read.
bool TProcessChannel::ReadBytes(QByteArray& Into, int TimeoutMs) {
  if (FProcess->bytesAvailable() == 0 && TimeoutMs != 0) {
    if (FProcess->state() != QProcess::Running) return false;
    WaitLive([this] { return FProcess->bytesAvailable() > 0; }, TimeoutMs);
  }
  Into += FProcess->readAllStandardOutput();
  return FProcess->state() == QProcess::Running || FProcess->bytesAvailable() > 0;
}

void TProcessChannel::CloseTransport() {
  FProcess->closeWriteChannel();
  // A wait for the line ends with it.
  WakeWait();
  // Nothing is read from a closed line: what the companion still writes until it ends is
  // dropped as it comes, never gathered in the process's buffer.
  FProcess->closeReadChannel(QProcess::StandardOutput);
}

// The object owns both descriptors and closes them. Ignoring the signal affects the whole program.
TFdChannel::TFdChannel(int InFd, int OutFd) : FIn(InFd), FOut(OutFd) {
  // A closed pipe must come back as an error of write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
}

TFdChannel::~TFdChannel() {
  delete FNotifier;
  if (FIn >= 0) ::close(FIn);
  if (FOut >= 0) ::close(FOut);
}

// Moves the pipes to descriptors from 3 up, then points standard input at /dev/null and standard
// output at standard error, so that stray prints cannot land between frames. The caller owns the
// result; nullptr means a descriptor could not be duplicated, and 0 and 1 are then unchanged.
TFdChannel* TFdChannel::TakeStandardStreams() {
  const int In = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
  const int Out = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (In < 0 || Out < 0) {
    if (In >= 0) ::close(In);
    if (Out >= 0) ::close(Out);
    return nullptr;
  }
  const int Null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (Null >= 0) {
    ::dup2(Null, 0);
    ::close(Null);
  }
  ::dup2(2, 1);
  return new TFdChannel(In, Out);
}

void TFdChannel::WatchInEventLoop() {
  if (FNotifier || FIn < 0) return;
  FNotifier = new QSocketNotifier(FIn, QSocketNotifier::Read);
  QObject::connect(FNotifier, &QSocketNotifier::activated, [this] { Pump(); });
}

// One write may take only part of the bytes, so the loop moves on by what was accepted; 2.5 MiB
// needs at least three calls.
bool TFdChannel::WriteBytes(const QByteArray& Bytes) {
  if (FOut < 0) return false;
  const char* P = Bytes.constData();
  int64_t Left = Bytes.size();
  while (Left > 0) {
    const ssize_t N = ::write(FOut, P, size_t(std::min<int64_t>(Left, 1 << 20)));
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    P += N;
    Left -= N;
  }
  return true;
}

bool TFdChannel::ReadBytes(QByteArray& Into, int TimeoutMs) {
  if (FIn < 0) return false;
  pollfd Pfd{FIn, POLLIN, 0};
  int R;
  do R = ::poll(&Pfd, 1, TimeoutMs);
  while (R < 0 && errno == EINTR);
  // Nothing came in time, but the line is still alive.
  if (R == 0) return true;
  if (R < 0) return false;
  // One read of what is there: the caller comes back for more.
  constexpr int64_t Chunk = 1 << 20;
  // The buffer grows by a full chunk and is then trimmed to what was read, keeping the caller's
  // earlier bytes.
  const int64_t Old = Into.size();
  Into.resize(Old + Chunk);
  ssize_t N;
  do N = ::read(FIn, Into.data() + Old, size_t(Chunk));
  while (N < 0 && errno == EINTR);
  Into.resize(Old + std::max<ssize_t>(N, 0));
  if (N > 0) return true;
  // A read of 0 bytes is the end of the pipe and gives false.
  return N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// FIn stays open until the destructor; only the watching and the writing end here.
void TFdChannel::CloseTransport() {
  delete FNotifier;
  FNotifier = nullptr;
  if (FOut >= 0) ::close(FOut);
  FOut = -1;
}
