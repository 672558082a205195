/*
 * Carries FreeImage work across a process boundary, with both ends of the exchange side by side.
 * In the program, a TImageHelper method makes private temporary files, passes their names and the
 * limits to Run as arguments, and unpacks the reply file once the process has exited with code 0.
 * In the helper, RunImageHelperRequest picks a handler that parses the same arguments, limits its
 * own process, loads the library and writes the reply. The two ends agree only by position:
 * argument order and the order and width of the packed fields must change on both sides together.
 * The installed helper and the wait box are shared by the whole process, while the cancel mark is
 * kept per thread.
 */
#include "files/FreeImageHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>

#include "controls/FoncUtils.h"
#include "controls/Preferences.h"
#include "files/ExData.h"
#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "files/FreeUtils.h"
#include "platform/BmpCodec.h"
#include "platform/FileIO.h"
#include "platform/ProgramState.h"
#include "platform/Sanitizers.h"

const char* const ImageHelperName = "glimmerwork-decode";

namespace {

// Four bytes with no closing zero, so it is compared with memcmp and an explicit length. It opens
// the tag and type replies, but in a decoded picture it stands after the image block, at the start
// of the tail.
constexpr char ReplyMagic[4] = {'G', 'W', 'D', '1'};
// Bounds of the tags a reply or request may carry.
constexpr uint32_t MaxTags = 65536;
// PackTags cuts keys to this length and UnpackTags refuses longer ones, so a list packed here is
// not turned down for its keys.
constexpr uint32_t MaxKeyBytes = 1024;

std::unique_ptr<TImageHelper> Installed;

void PutBytes(QByteArray& B, const void* P, size_t N) { B.append(static_cast<const char*>(P), static_cast<qsizetype>(N)); }
// The width written is that of the argument's type, which is why callers cast to fixed-size types.
// Bytes go out in the machine's own order; both ends run on the same machine.
template <typename T>
void Put(QByteArray& B, T V) {
  PutBytes(B, &V, sizeof V);
}

// A bounded reader over a byte array.
struct TReader {
  const QByteArray& B;
  // A reference to the caller's position: a second reader on the same variable goes on where this
  // one stopped, as UnpackTags does inside UnpackDecodedImage.
  int64_t& At;
  // Compares with the bytes left instead of adding N to At, so a huge N cannot overflow. With 10
  // bytes and At at 8, N = 4 fails because only 2 are left.
  bool Fits(int64_t N) const { return N >= 0 && At >= 0 && At <= B.size() && N <= B.size() - At; }
  template <typename T>
  bool Get(T& V) {
    if (!Fits(sizeof V)) return false;
    // Copied rather than read through a cast pointer, because fields after a key or data of odd
    // length are not aligned.
    std::memcpy(&V, B.constData() + At, sizeof V);
    At += sizeof V;
    return true;
  }
  // P points into the array without a copy and is good only while the array lives unchanged.
  bool Bytes(uint32_t N, const char*& P) {
    if (!Fits(N)) return false;
    P = B.constData() + At;
    At += N;
    return true;
  }
};

// An empty array stands for a file that is missing, empty or above MaxBytes. The size is tested
// before readAll, so an oversized reply is never loaded.
QByteArray ReadReply(const QString& FileName, int64_t MaxBytes) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly) || F.size() <= 0 || F.size() > MaxBytes) return QByteArray();
  return F.readAll();
}

// The largest reply a picture within the decoders' limits gives.
int64_t MaxReplyBytes() { return INT32_MAX; }

// A temporary file of the user's private folder; its name, empty on failure.
QString PrivateTempFile(const char* Kind) {
  QString Folder;
  try {
    Folder = PrivateTempFolder();
  } catch (...) {
    return QString();
  }
  QTemporaryFile T(Folder + QStringLiteral("/%1-XXXXXX").arg(QLatin1String(Kind)));
  // The file has to outlive this object, since the helper opens it by name; the caller's
  // TRemoveAtEnd deletes it instead.
  T.setAutoRemove(false);
  if (!T.open()) return QString();
  return T.fileName();
}

// Removes the file on every way out of the caller, early returns included. An empty name, the sign
// of a failed PrivateTempFile, removes nothing.
struct TRemoveAtEnd {
  QString Name;
  ~TRemoveAtEnd() {
    if (!Name.isEmpty()) QFile::remove(Name);
  }
};

bool WriteFile(const char* Name, const QByteArray& Data) {
  QFile F(QString::fromLocal8Bit(Name));
  return F.open(QIODevice::WriteOnly | QIODevice::Truncate) && F.write(Data) == Data.size() && F.flush();
}

// The helper limits itself before it reads a byte of the file.
void ApplyLimits(uint64_t AddressBytes, int CpuSeconds) {
  rlimit R{};
  // No core file, so a crash leaves no dump behind. Here and below the hard limit is set with the
  // soft one, so an unprivileged process cannot raise it again.
  R.rlim_cur = R.rlim_max = 0;
  setrlimit(RLIMIT_CORE, &R);
  // Zero leaves the processor time unlimited. A process that runs over it is ended by a signal,
  // which Run reports as hoCrashed and not as hoTimedOut.
  if (CpuSeconds > 0) {
    R.rlim_cur = R.rlim_max = static_cast<rlim_t>(CpuSeconds);
    setrlimit(RLIMIT_CPU, &R);
  }
#if !defined(GW_ADDRESS_SANITIZER)
  // The address sanitizer reserves its shadow memory up front; its builds limit the
  // size of one allocation instead (the helper's sanitizer options).
  if (AddressBytes > 0) {
    R.rlim_cur = R.rlim_max = static_cast<rlim_t>(AddressBytes);
    setrlimit(RLIMIT_AS, &R);
  }
#else
  (void)AddressBytes;
#endif
}

// Accepts only text that is a number to its last character: "12" gives 12, "12x" fails because
// parsing stops at the x.
bool ToInt(const char* S, long long& V) {
  if (!S || !*S) return false;
  char* End = nullptr;
  V = std::strtoll(S, &End, 10);
  return End && *End == 0;
}

// A[0] is the request word, so A[1] is the file, A[2] the reply and A[3] the library. The exit
// codes 2 to 6 tell the failing step apart, though Run turns any code but 0 into hoFailed.
int RunDecode(char** A) {
  long long Format, Flags, Thumb, ToneMap, Address, Cpu;
  if (!ToInt(A[4], Format) || !ToInt(A[5], Flags) || !ToInt(A[6], Thumb) || !ToInt(A[7], ToneMap) ||
      !ToInt(A[8], Address) || !ToInt(A[9], Cpu))
    return 2;
  ApplyLimits(static_cast<uint64_t>(Address), static_cast<int>(Cpu));
  if (!LoadFreeImageLibrary(QString::fromLocal8Bit(A[3]))) return 3;
  // Set before the format lookup and the load, so a format test made through this hook is answered
  // in this process.
  FreeImageContentType = FreeImageContentTypeHere;
  const QString FileName = QString::fromLocal8Bit(A[1]);
  int Fif = static_cast<int>(Format);
  if (Fif < 0) Fif = FreeImageLoadFormat(FileName);
  if (Fif < 0) return 4;
  int IOFlag = static_cast<int>(Flags);
  // The default flags depend on the format, so this has to follow the lookup above.
  if (IOFlag == 0) IOFlag = DefaultFreeImageLoadFlags(Fif, Thumb != 0);
  // The helper has its own MainSettings, so the program's choice comes in as an argument.
  MainSettings.AutoToneMap = ToneMap != 0;
  TFreeExtraData Extra;
  Extra.ImageFormat = Fif;
  Extra.IOFlag = IOFlag;
  TBitmap Picture;
  if (!LoadViaFreeImage(FileName, &Picture, Extra)) return 5;
  QByteArray Reply;
  // Packing may raise as well as return an empty array; both end as exit code 6.
  try {
    Reply = PackDecodedImage(Picture, Extra);
  } catch (...) {
    return 6;
  }
  return Reply.isEmpty() || !WriteFile(A[2], Reply) ? 6 : 0;
}

int RunTags(char** A) {
  long long Address, Cpu;
  if (!ToInt(A[4], Address) || !ToInt(A[5], Cpu)) return 2;
  ApplyLimits(static_cast<uint64_t>(Address), static_cast<int>(Cpu));
  if (!LoadFreeImageLibrary(QString::fromLocal8Bit(A[3]))) return 3;
  // The request also holds keys and field headers, so its bound lies above the MaxDecodedTextBytes
  // that UnpackTags sets for the tag data alone.
  const QByteArray Request = ReadReply(QString::fromLocal8Bit(A[1]), MaxDecodedTextBytes * 4);
  int64_t At = 0;
  TReader R{Request, At};
  int32_t Model;
  uint8_t IncludeEmpty;
  TMetadata M;
  if (!R.Get(Model) || !R.Get(IncludeEmpty) || !UnpackTags(Request, At, M)) return 4;
  QStringList Lines;
  if (!FormatTagLines(M, Model, &Lines, IncludeEmpty != 0)) return 5;
  QByteArray Reply(ReplyMagic, 4);
  Put(Reply, static_cast<uint32_t>(Lines.size()));
  for (const QString& L : Lines) {
    const QByteArray U = L.toUtf8();
    Put(Reply, static_cast<uint32_t>(U.size()));
    Reply += U;
  }
  return WriteFile(A[2], Reply) ? 0 : 6;
}

int RunType(char** A) {
  long long Address, Cpu;
  if (!ToInt(A[4], Address) || !ToInt(A[5], Cpu)) return 2;
  ApplyLimits(static_cast<uint64_t>(Address), static_cast<int>(Cpu));
  if (!LoadFreeImageLibrary(QString::fromLocal8Bit(A[3]))) return 3;
  QByteArray Reply(ReplyMagic, 4);
  // A file of no known format is still an answer: it is written as a reply and the exit code is 0.
  Put(Reply, static_cast<int32_t>(FreeImageContentTypeHere(QString::fromLocal8Bit(A[1]))));
  return WriteFile(A[2], Reply) ? 0 : 6;
}

}  // namespace

uint64_t TImageHelperLimits::AddressLimitFor(int64_t FileSize) const {
  const uint64_t Size = static_cast<uint64_t>(std::max<int64_t>(FileSize, 0));
  // The division comes before the multiplication so that the product cannot overflow, and its
  // divisor is kept from being zero. With the default limits a 10 MiB file gets 384 + 320 = 704
  // MiB; a 120 MiB file would get 4224 MiB and is held to 4096.
  const uint64_t Extra = Size > (AddressMax / std::max<uint64_t>(AddressPerFileByte, 1)) ? AddressMax : Size * AddressPerFileByte;
  return std::min(AddressMax, AddressBase + Extra);
}

QByteArray PackTags(const TMetadata& M) {
  QByteArray B;
  // Tags beyond MaxTags are dropped, since UnpackTags refuses the whole list when the count is
  // higher.
  const uint32_t N = static_cast<uint32_t>(std::min<size_t>(M.size(), MaxTags));
  Put(B, N);
  for (uint32_t i = 0; i < N; ++i) {
    const TFreeTag& T = M[i];
    const QByteArray Key = T.Key.left(MaxKeyBytes);
    Put(B, static_cast<int32_t>(T.Model));
    Put(B, T.Id);
    Put(B, static_cast<int32_t>(T.Format));
    Put(B, static_cast<uint32_t>(T.Count));
    Put(B, static_cast<uint32_t>(Key.size()));
    B += Key;
    Put(B, static_cast<uint32_t>(T.Data.size()));
    if (!T.Data.empty()) PutBytes(B, T.Data.data(), T.Data.size());
  }
  return B;
}

// Tags are gathered in Out and handed over only when all have been read, so M keeps its old
// content on failure. At may have moved by then.
bool UnpackTags(const QByteArray& Data, int64_t& At, TMetadata& M) {
  TReader R{Data, At};
  uint32_t N;
  if (!R.Get(N) || N > MaxTags) return false;
  TMetadata Out;
  int64_t Bytes = 0;
  for (uint32_t i = 0; i < N; ++i) {
    TFreeTag T;
    int32_t Model, Format;
    uint32_t Count, KeyLen, DataLen;
    const char* P = nullptr;
    if (!R.Get(Model) || !R.Get(T.Id) || !R.Get(Format) || !R.Get(Count) || !R.Get(KeyLen) || KeyLen > MaxKeyBytes ||
        !R.Bytes(KeyLen, P))
      return false;
    T.Model = Model;
    T.Format = Format;
    T.Count = Count;
    T.Key = QByteArray(P, KeyLen);
    if (!R.Get(DataLen) || !R.Bytes(DataLen, P)) return false;
    // The sum over all tags is bounded, not just each one, and it is tested before the tag's data
    // is copied.
    Bytes += DataLen;
    if (Bytes > MaxDecodedTextBytes) return false;
    T.Data.assign(reinterpret_cast<const uint8_t*>(P), reinterpret_cast<const uint8_t*>(P) + DataLen);
    Out.push_back(std::move(T));
  }
  M = std::move(Out);
  return true;
}

QByteArray PackDecodedImage(const TBitmap& Picture, const TFreeExtraData& Extra) {
  QByteArray Tail(ReplyMagic, 4);
  Put(Tail, static_cast<int32_t>(Extra.ImageFormat));
  Put(Tail, Extra.BitsPerPixel);
  Put(Tail, static_cast<uint8_t>(Extra.HasAlpha ? 1 : 0));
  Put(Tail, Extra.ResolutionX);
  Put(Tail, Extra.ResolutionY);
  Tail += PackTags(Extra.Metadata);
  TXDataImage Block;
  // The tail is built first because its size must be known before Assign lays out the block.
  Block.SetExtraSize(static_cast<int>(Tail.size()));
  Block.Assign(&Picture);  // raises for a picture the block cannot carry
  // Refuses a block whose room for the tail differs from the tail's size, which the copy below
  // relies on.
  if (!Block.XData() || Block.ExtraSize() != Tail.size()) return QByteArray();
  std::memcpy(Block.ExtraPtr(), Tail.constData(), static_cast<size_t>(Tail.size()));
  return QByteArray(reinterpret_cast<const char*>(Block.XData()), Block.XSize());
}

// The header, the dimensions and the whole tail are checked before any pixel is unpacked, and the
// caller's objects change only after the last step that can fail.
bool UnpackDecodedImage(const QByteArray& Reply, TBitmap* Target, TFreeExtraData& Extra) {
  if (!Target || Reply.size() < XDataHeaderSize) return false;
  const auto* Data = reinterpret_cast<const uint8_t*>(Reply.constData());
  const int64_t Computed = XDataComputedSize(Data, Reply.size());
  if (Computed < XDataHeaderSize || Computed > Reply.size() || Data[0] != 0) return false;
  // Each side is 16 bits, low byte first: bytes 0x20 and 0x03 give 32 + 3 * 256 = 800. The product
  // below is taken in 64 bits because 65535 * 65535 does not fit an int.
  const int W = Data[2] | (Data[3] << 8), H = Data[4] | (Data[5] << 8);
  if (W <= 0 || H <= 0 || int64_t{W} * H > MaxDecodedPixels) return false;
  int64_t At = Computed;
  TReader R{Reply, At};
  const char* Magic = nullptr;
  int32_t Format;
  uint8_t Bits, Alpha;
  float ResX, ResY;
  TMetadata Tags;
  // The tags must end exactly at the end of the reply; leftover bytes make it damaged.
  if (!R.Bytes(4, Magic) || std::memcmp(Magic, ReplyMagic, 4) != 0 || !R.Get(Format) || !R.Get(Bits) || !R.Get(Alpha) ||
      !R.Get(ResX) || !R.Get(ResY) || !UnpackTags(Reply, At, Tags) || At != Reply.size())
    return false;
  // A resolution out of any sensible range (or not a number) reads as none.
  if (!(ResX >= 0 && ResX < 1e6f)) ResX = 0;
  // The test is negated as a whole because every comparison with a NaN is false; writing it as
  // ResY < 0 || ResY >= 1e6f would let a NaN through.
  if (!(ResY >= 0 && ResY < 1e6f)) ResY = 0;
  TXDataImage Block(Data, static_cast<int>(Reply.size()));
  TBitmap Picture;
  if (!Block.XData() || !Block.AssignTo(&Picture)) return false;
  Target->Exchange(Picture);
  // IOFlag and Gamma are not part of the reply and keep the caller's values.
  Extra.ImageFormat = Format;
  Extra.BitsPerPixel = Bits;
  Extra.HasAlpha = Alpha != 0;
  Extra.ResolutionX = ResX;
  Extra.ResolutionY = ResY;
  Extra.ToneMapFlag = 0;
  Extra.Metadata = std::move(Tags);
  return true;
}

namespace {

IHelperWaitBox* WaitBox = nullptr;
// Set by Run and cleared by TakeHelperCancel on the same thread, so a worker thread never picks up
// a cancel made in the window.
thread_local bool LastRunCancelled = false;

bool OnInterfaceThread() {
  const QCoreApplication* App = QCoreApplication::instance();
  return App && QThread::currentThread() == App->thread();
}

}  // namespace

TImageHelperLimits WindowHelperLimits() {
  TImageHelperLimits L;
  L.CpuSeconds = 8;
  L.WallMilliseconds = 15000;
  return L;
}

void InstallHelperWaitBox(IHelperWaitBox* Box) { WaitBox = Box; }

bool TakeHelperCancel() { return std::exchange(LastRunCancelled, false); }

// Takes the smaller time limits field by field: the defaults of 20 s and 40000 ms become 8 s and
// 15000 ms. The address limits stay as set in Limits.
TImageHelperLimits TImageHelper::LimitsHere() const {
  if (!WaitBox || !OnInterfaceThread()) return Limits;
  // Never above the helper's own limits.
  TImageHelperLimits L = Limits;
  const TImageHelperLimits W = WindowHelperLimits();
  L.CpuSeconds = std::min(L.CpuSeconds, W.CpuSeconds);
  L.WallMilliseconds = std::min(L.WallMilliseconds, W.WallMilliseconds);
  return L;
}

// Sets FOutcome on each way out, and returns only when the process has ended or could not be
// started.
bool TImageHelper::Run(const QStringList& Args, const TImageHelperLimits& L, const QString& What) {
  if (FProgram.isEmpty() || !QFileInfo(FProgram).isExecutable()) {
    FOutcome = THelperOutcome::hoNoHelper;
    return false;
  }
  QProcess P;
  P.setProgram(FProgram);
  P.setArguments(Args);
  // With the null device on all three streams there is no pipe to drain, so the helper cannot
  // stall on its output; results travel through the reply file.
  P.setStandardInputFile(QProcess::nullDevice());
  P.setStandardOutputFile(QProcess::nullDevice());
  P.setStandardErrorFile(QProcess::nullDevice());
  P.start();
  // Starting has the full WallMilliseconds to itself; the wait for the end then counts afresh.
  if (!P.waitForStarted(L.WallMilliseconds)) {
    FOutcome = THelperOutcome::hoNotStarted;
    return false;
  }
  // From the window: the window paints and the box's Cancel ends the helper.
  IHelperWaitBox* Box = OnInterfaceThread() ? WaitBox : nullptr;
  const IHelperWaitBox::TEnd End = Box ? Box->Wait(P, L.WallMilliseconds, What)
                                   : P.waitForFinished(L.WallMilliseconds) ? IHelperWaitBox::TEnd::Finished
                                                                           : IHelperWaitBox::TEnd::TimedOut;
  if (End != IHelperWaitBox::TEnd::Finished) {
    P.kill();
    // Waits without limit for the killed process to be gone, so it cannot still be writing when
    // the caller removes the reply file.
    P.waitForFinished(-1);
    if (End == IHelperWaitBox::TEnd::Cancelled) LastRunCancelled = true;
    FOutcome = End == IHelperWaitBox::TEnd::Cancelled ? THelperOutcome::hoCancelled : THelperOutcome::hoTimedOut;
    return false;
  }
  // Tested before the exit code, which means something only after a normal exit.
  if (P.exitStatus() != QProcess::NormalExit) {
    FOutcome = THelperOutcome::hoCrashed;
    return false;
  }
  if (P.exitCode() != 0) {
    FOutcome = THelperOutcome::hoFailed;
    return false;
  }
  FOutcome = THelperOutcome::hoDone;
  return true;
}

bool TImageHelper::Decode(const QString& FileName, int Format, int Flags, bool ThumbMode, TBitmap* Target,
                          TFreeExtraData& Extra) {
  // Set in advance so that the returns before Run do not leave the outcome of an earlier run.
  FOutcome = THelperOutcome::hoFailed;
  const QString Library = FreeImageBoundPath();
  if (!Target || Library.isEmpty() || !QFileInfo(FileName).isFile()) return false;
  TRemoveAtEnd Reply{PrivateTempFile("decode")};
  if (Reply.Name.isEmpty()) return false;
  const int64_t Size = QFileInfo(FileName).size();
  const TImageHelperLimits L = LimitsHere();
  // Ten strings, which with the program's name make the Argc of 11 that RunImageHelperRequest
  // expects. The order is that of the indexes in RunDecode. The file's path is made absolute so it
  // does not depend on the helper's working folder.
  const QStringList Args = {QStringLiteral("decode"),
                            QFileInfo(FileName).absoluteFilePath(),
                            Reply.Name,
                            Library,
                            QString::number(Format),
                            QString::number(Flags),
                            QString::number(ThumbMode ? 1 : 0),
                            QString::number(MainSettings.AutoToneMap ? 1 : 0),
                            QString::number(L.AddressLimitFor(Size)),
                            QString::number(L.CpuSeconds)};
  if (!Run(Args, L, QFileInfo(FileName).fileName())) return false;
  if (!UnpackDecodedImage(ReadReply(Reply.Name, MaxReplyBytes()), Target, Extra)) {
    FOutcome = THelperOutcome::hoBadReply;
    return false;
  }
  return true;
}

int TImageHelper::ContentType(const QString& FileName) {
  FOutcome = THelperOutcome::hoFailed;
  const QString Library = FreeImageBoundPath();
  if (Library.isEmpty() || !QFileInfo(FileName).isFile()) return fifUnknown;
  TRemoveAtEnd Reply{PrivateTempFile("type")};
  if (Reply.Name.isEmpty()) return fifUnknown;
  const TImageHelperLimits L = LimitsHere();
  const QStringList Args = {QStringLiteral("type"), QFileInfo(FileName).absoluteFilePath(), Reply.Name, Library,
                            QString::number(L.AddressBase), QString::number(L.CpuSeconds)};
  if (!Run(Args, L, QFileInfo(FileName).fileName())) return fifUnknown;
  // A good reply is 8 bytes, the mark and a 32-bit format, so a small bound is enough.
  const QByteArray R = ReadReply(Reply.Name, 64);
  int64_t At = 0;
  TReader Rd{R, At};
  const char* Magic = nullptr;
  int32_t Format;
  if (!Rd.Bytes(4, Magic) || std::memcmp(Magic, ReplyMagic, 4) != 0 || !Rd.Get(Format) || Format < fifUnknown ||
      Format > FreeImageLastFormat) {
    FOutcome = THelperOutcome::hoBadReply;
    return fifUnknown;
  }
  return Format;
}

bool TImageHelper::TagLines(const TMetadata& M, int Model, QStringList& Lines, bool IncludeEmpty) {
  FOutcome = THelperOutcome::hoFailed;
  const QString Library = FreeImageBoundPath();
  if (Library.isEmpty()) return false;
  TRemoveAtEnd Request{PrivateTempFile("tags")};
  TRemoveAtEnd Reply{PrivateTempFile("lines")};
  if (Request.Name.isEmpty() || Reply.Name.isEmpty()) return false;
  // Only the model's run goes to the helper.
  int First, Last;
  if (!ModelRange(M, Model, First, Last)) return false;
  QByteArray Data;
  Put(Data, static_cast<int32_t>(Model));
  Put(Data, static_cast<uint8_t>(IncludeEmpty ? 1 : 0));
  // Last is included in the run, hence the + 1: First 3 and Last 5 copy tags 3, 4 and 5.
  Data += PackTags(TMetadata(M.begin() + First, M.begin() + Last + 1));
  {
    // The inner block closes the file, and so writes it out, before the helper is started.
    QFile F(Request.Name);
    if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(Data) != Data.size()) return false;
  }
  const TImageHelperLimits L = LimitsHere();
  const QStringList Args = {QStringLiteral("tags"), Request.Name, Reply.Name, Library,
                            QString::number(L.AddressLimitFor(Data.size())), QString::number(L.CpuSeconds)};
  if (!Run(Args, L, QString())) return false;
  const QByteArray R = ReadReply(Reply.Name, MaxDecodedTextBytes * 8);
  int64_t At = 0;
  TReader Rd{R, At};
  const char* Magic = nullptr;
  uint32_t N;
  QStringList Out;
  if (!Rd.Bytes(4, Magic) || std::memcmp(Magic, ReplyMagic, 4) != 0 || !Rd.Get(N) || N > MaxTags) {
    FOutcome = THelperOutcome::hoBadReply;
    return false;
  }
  for (uint32_t i = 0; i < N; ++i) {
    uint32_t Len;
    const char* P = nullptr;
    if (!Rd.Get(Len) || !Rd.Bytes(Len, P)) {
      FOutcome = THelperOutcome::hoBadReply;
      return false;
    }
    Out << QString::fromUtf8(P, Len);
  }
  // Appended only after the whole reply has been read: a damaged one adds no lines, and lines
  // already in the list stay.
  Lines += Out;
  return true;
}

void InstallImageHelper(const QString& Program) {
  if (Program.isEmpty()) {
    Installed.reset();
    TagLinesFormatter = nullptr;
    FreeImageContentType = nullptr;
    return;
  }
  Installed = std::make_unique<TImageHelper>(Program);
  // The hook looks Installed up at each call instead of holding the pointer, so it follows a later
  // replacement of the helper.
  FreeImageContentType = [](const QString& FileName) { return Installed ? Installed->ContentType(FileName) : -1; };
  TagLinesFormatter = [](const TMetadata& M, int Model, QStringList& Lines, bool IncludeEmpty) {
    return Installed && Installed->TagLines(M, Model, Lines, IncludeEmpty);
  };
}

// The pointer stays owned here and is no longer valid after the next InstallImageHelper; it is
// null when no helper is installed.
TImageHelper* InstalledImageHelper() { return Installed.get(); }

QString ImageHelperProgramIn(const QString& ProgramFolder) {
  for (const QString& Folder : CompanionFolders(ProgramFolder)) {
    // The name is appended with nothing between, so each folder has to end in a separator.
    const QFileInfo Candidate(Folder + QLatin1String(ImageHelperName));
    if (Candidate.isFile() && Candidate.isExecutable()) return Candidate.absoluteFilePath();
  }
  return QString();
}

QString DefaultImageHelperProgram() { return ImageHelperProgramIn(QCoreApplication::applicationDirPath()); }

// Argc counts the program's name and the request word, so decode's nine arguments make 11. An
// unknown word or a wrong count gives 2, as does a number that cannot be parsed.
int RunImageHelperRequest(int Argc, char** Argv) {
  if (Argc == 11 && std::strcmp(Argv[1], "decode") == 0) return RunDecode(Argv + 1);
  if (Argc == 7 && std::strcmp(Argv[1], "tags") == 0) return RunTags(Argv + 1);
  if (Argc == 7 && std::strcmp(Argv[1], "type") == 0) return RunType(Argv + 1);
  return 2;
}
