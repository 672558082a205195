// The private line between the program and a companion program it started (the plug-in
// bridge, the scan companion). The two talk in the window messages of the companion
// protocol: "done" (1300), "send me the image" (1301) and the data copy that carries an
// image exchange block (74). Each message travels as one frame over the companion's
// standard input and output; the sender waits for the answer and, while it waits, serves
// the messages the other side sends it, as a message sent to another program's window
// would. Only the program that started the companion holds the other ends of its pipes,
// so nothing else can speak on the line.
//
// Frame, little-endian, no padding:
//   "GWCF" (4 bytes), type (uint32), payload size (uint32), payload.
// Types and payloads:
//   1300, 1301  wParam and lParam as two int64 (16 bytes)
//   74          dwData, the kind of the block (uint32), then the block's bytes
//   0           the answer to the last message sent: an int64 (8 bytes)
// Any other type is handed to the handler as it is (its payload in Data) and answered
// with what the handler returns.
//
// A frame with a wrong magic, a payload above the line's limit (ChannelMaxPayload unless
// the owner set a smaller one: what it expects to receive) or a payload size that does
// not fit its type breaks the line as soon as its header is in, before its payload is
// buffered: nothing is read from it any more, every send answers 0, and the owner hears
// of it through OnBroken.
//
// A data copy is gathered whole by default. An owner that knows its blocks gives the line
// a maker of sinks instead: once a copy's kind and the first bytes of its block are in,
// the maker sees them with the block's announced size and answers a sink that takes the
// block's bytes as they arrive, piece by piece (nothing of it is gathered), or none, which
// refuses the frame then and there and breaks the line.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QEventLoop;
class QProcess;
class QSocketNotifier;

constexpr uint32_t WM_COPYDATA = 74;
constexpr uint32_t WM_HELPERDONE = 1300;
constexpr uint32_t WM_HELPERREQUEST = 1301;
constexpr uint32_t ChannelAnswerType = 0;
constexpr uint32_t ChannelMagic = 0x46435747;  // "GWCF"
constexpr int ChannelHeaderSize = 12;
// An exchange block's size is a 32-bit signed value; a frame may hold one and its kind.
constexpr uint32_t ChannelMaxPayload = 0x7FFFFFFFu;
// The payload of messages 1300 and 1301: the smallest limit a line can have.
constexpr int64_t ChannelMinPayloadLimit = 16;

// The value given to the companions on their command line in place of a window handle:
// "-channel=stdio" says the line is their standard input and output.
inline constexpr const char* ChannelStdioArgument = "-channel=stdio";

// Takes the bytes of a data copy's block as they arrive (see the maker of sinks above).
class TChannelCopySink {
 public:
  virtual ~TChannelCopySink() = default;
  // The next bytes of the block, from its first; false refuses the frame (the line breaks).
  virtual bool Take(const char* Data, int64_t Size) = 0;
};

struct TChannelMessage {
  uint32_t Msg = 0;
  int64_t WParam = 0;
  int64_t LParam = 0;
  // WM_COPYDATA: the kind of the block (dwData) and the block itself, or, on a line with
  // a maker of sinks, the sink that took it (Data then stays empty).
  uint32_t Kind = 0;
  QByteArray Data;
  std::shared_ptr<TChannelCopySink> Sink;
};

// The maker of sinks of a line: the copy's kind, the block's first bytes (as many as the
// line was told to wait for, fewer when the block is shorter) and its announced size.
using TChannelSinkMaker =
    std::function<std::shared_ptr<TChannelCopySink>(uint32_t Kind, QByteArrayView Head, int64_t BlockSize)>;

// A whole frame for Msg / for an answer.
QByteArray EncodeChannelMessage(const TChannelMessage& Msg);
QByteArray EncodeChannelAnswer(int64_t Result);

// Cuts the bytes of a line into frames, as they arrive in pieces of any size. Each frame's
// payload goes into a buffer of its own (or to its sink), which the message then takes
// over: no frame is copied once it is whole.
class TChannelFrameReader {
 public:
  enum class TNext { None, Message, Answer, Broken };
  void Feed(const char* Data, int64_t Size);
  void Feed(const QByteArray& Bytes) { Feed(Bytes.constData(), Bytes.size()); }
  // The next whole frame: a message (into Msg) or an answer (into Answer). None when no
  // whole frame is buffered; Broken, now and from then on, when the framing is wrong.
  TNext Next(TChannelMessage& Msg, int64_t& Answer);
  bool Broken() const { return FBroken; }
  // The bytes held: whole frames not yet taken and what arrived of the next (a block
  // given to a sink is not held here).
  int64_t Buffered() const;
  // The largest payload a frame may announce, from ChannelMinPayloadLimit (what the
  // fixed messages need) to ChannelMaxPayload.
  void SetMaxPayload(int64_t Bytes);
  int64_t MaxPayload() const { return FMaxPayload; }
  // Data copies go to the sinks Maker makes once HeadBytes of their block are in.
  void SetSinkMaker(int HeadBytes, TChannelSinkMaker Maker);

 private:
  struct TFrame {
    uint32_t Type = 0;
    uint32_t Kind = 0;
    QByteArray Payload;  // a copy's block, without its kind
    std::shared_ptr<TChannelCopySink> Sink;
    int64_t Held = 0;  // bytes of the line kept for it
  };
  void BreakNow();
  // The frame under way is whole.
  void Complete();
  std::deque<TFrame> FReady;
  int64_t FReadyBytes = 0;
  // The frame under way: its header, then a copy's kind and the first bytes of its block
  // for the maker of sinks; its payload's size and the payload bytes come so far.
  QByteArray FHead;
  TFrame FFrame;
  int64_t FSize = 0, FGot = 0;
  bool FBroken = false;
  int64_t FMaxPayload = ChannelMaxPayload;
  int FSinkHead = 0;
  TChannelSinkMaker FMaker;
};

// One end of a line. The transport (pipes of a process, or file descriptors) is given by
// the derived class.
class TChannelEndpoint {
 public:
  using THandler = std::function<int64_t(const TChannelMessage&)>;
  virtual ~TChannelEndpoint() = default;

  // Serves the other side's messages; without a handler they are answered 0.
  void SetHandler(THandler Handler) { FHandler = std::move(Handler); }
  // Told once when the line breaks or closes.
  void SetOnBroken(std::function<void()> OnBroken) { FOnBroken = std::move(OnBroken); }
  // The largest payload taken from the other side (TChannelFrameReader::SetMaxPayload):
  // what the owner expects, so that a frame announcing more breaks the line at once.
  void SetMaxPayload(int64_t Bytes) { FReader.SetMaxPayload(Bytes); }
  int64_t MaxPayload() const { return FReader.MaxPayload(); }
  // The bytes the line holds (TChannelFrameReader::Buffered).
  int64_t Buffered() const { return FReader.Buffered(); }
  // Data copies taken by sinks (TChannelFrameReader::SetSinkMaker).
  void SetSinkMaker(int HeadBytes, TChannelSinkMaker Maker) { FReader.SetSinkMaker(HeadBytes, std::move(Maker)); }

  // Sends Msg and waits up to TimeoutMs (-1: without limit) for its answer, serving the
  // other side's messages that arrive meanwhile. 0 when the line is closed or broken or
  // no answer came in time; the line is then closed, since a late answer would be taken
  // for another message's.
  int64_t Send(const TChannelMessage& Msg, int TimeoutMs = -1);
  // Serves every whole message that has arrived, without waiting. Does nothing while a
  // Send of this end waits (it serves them itself).
  void Pump();

  bool IsOpen() const { return FOpen; }
  void Close();

 protected:
  // Writes every byte; false when the line is closed.
  virtual bool WriteBytes(const QByteArray& Bytes) = 0;
  // Waits up to TimeoutMs (0: not at all, -1: without limit) for bytes and appends what
  // came to Into. False when the line has closed and nothing more can come.
  virtual bool ReadBytes(QByteArray& Into, int TimeoutMs) = 0;
  virtual void CloseTransport() = 0;
  // For derived classes whose transport reports its own end.
  void TransportClosed();

 private:
  bool Serve(const TChannelMessage& Msg);
  // Reads what is there (waiting up to TimeoutMs) into the reader; false once closed.
  bool Fill(int TimeoutMs);
  void Break();

  TChannelFrameReader FReader;
  THandler FHandler;
  std::function<void()> FOnBroken;
  bool FOpen = true;
  bool FBrokenTold = false;
  int FSendDepth = 0;
  bool FPumping = false;
};

// Milliseconds the program's end waits for a companion to take the bytes it writes.
constexpr int ChannelWriteTimeoutMs = 30000;

// The program's end of the line to a companion it started: the frames go to the process's
// standard input and come from its standard output. The process is started by the caller
// (with its arguments as a list, never through a shell) and outlives nothing it does not
// own: the endpoint does not own it. Messages that arrive while nobody sends are served
// from the event loop. Its waits (for the companion to take the bytes written, for an
// answer) run the event loop, so that the window it serves keeps painting and its Cancel
// works: Close ends a wait at once. Its owner must not delete it while it waits
// (Waiting(); WaitEnded is told when the last wait is over).
class TProcessChannel : public QObject, public TChannelEndpoint {
  Q_OBJECT
 public:
  explicit TProcessChannel(QProcess* Process, QObject* Parent = nullptr);
  ~TProcessChannel() override;
  // A send or an answer of this end is waiting for the companion.
  bool Waiting() const { return FWaiting > 0; }

 signals:
  void WaitEnded();

 protected:
  bool WriteBytes(const QByteArray& Bytes) override;
  bool ReadBytes(QByteArray& Into, int TimeoutMs) override;
  void CloseTransport() override;

 private:
  QProcess* FProcess;
  QEventLoop* FWait = nullptr;
  int FWaiting = 0;
  // Runs the event loop until Done holds, the line closes, the process ends or TimeoutMs
  // (-1: no limit) passes; whether Done held.
  bool WaitLive(const std::function<bool()>& Done, int TimeoutMs);
  void WakeWait();
};

// A companion's end of the line over two file descriptors (or a test's, over pipes).
class TFdChannel : public TChannelEndpoint {
 public:
  // Takes the descriptors (closes them at the end).
  TFdChannel(int InFd, int OutFd);
  ~TFdChannel() override;
  // The companion's line: its standard input and output. They are moved to descriptors of
  // their own first; standard output then goes to standard error and standard input reads
  // nothing, so what a plug-in prints can never fall into the line. Nil when standard input
  // or output is not open.
  static TFdChannel* TakeStandardStreams();
  // Serves messages from the event loop as they arrive (QSocketNotifier on the input).
  void WatchInEventLoop();

 protected:
  bool WriteBytes(const QByteArray& Bytes) override;
  bool ReadBytes(QByteArray& Into, int TimeoutMs) override;
  void CloseTransport() override;

 private:
  int FIn, FOut;
  QSocketNotifier* FNotifier = nullptr;
};
