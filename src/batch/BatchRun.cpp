#include "batch/BatchRun.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "commands/CommandRegistry.h"
#include "commands/GeometryCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "files/BmpCouleurs.h"
#include "files/BmpOE2.h"
#include "files/FileFormats.h"
#include "files/FreeBitmap.h"
#include "files/FreeUtils.h"
#include "files/JpegUtils.h"
#include "files/Pattern.h"
#include "pixel/FilterEvent.h"
#include "platform/Arith.h"
#include "platform/ColorReduction.h"
#include "platform/Graphics.h"

namespace {

// The largest picture a step may make (sides and pixels), checked before it is made.
constexpr int MaxSide = 100000;
constexpr int64_t MaxPixels = int64_t{400} << 20;
// A run stops once this many files failed.
constexpr int MaxFailures = 1000;

// A failure of the file being worked.
[[noreturn]] void Fail(const QString& Why) { throw std::runtime_error(Why.toStdString()); }

void CheckSize(int64_t W, int64_t H) {
  if (W < 1 || H < 1 || W > MaxSide || H > MaxSide || W * H > MaxPixels)
    Fail(QStringLiteral("size %1 x %2 out of range").arg(W).arg(H));
}

// The steps whose records draw random numbers draw from the program's one generator:
// one worker at a time, and each puts the seed back as it found it, so that a file comes
// out the same whichever worker takes it and whenever.
std::mutex RandomLock;

// The step's record run on the whole picture; false when it found nothing to do.
bool RunStep(const TBatchStep& Step, const TBatchSettings& S, TBitmap* Bitmap, TMyImageLayered* Document,
             const QString& OutputPath, const TBitmap* PatternBmp, const TBitmap* PatternMask) {
  const TCommandRecord* R = FindCommand(Step.Item);
  if (!R) Fail(QStringLiteral("no command %1").arg(Step.Item));
  const TCommandValues Values = Step.Values.Count() > 0 ? Step.Values : TCommandValues(R->Params);
  if (R->SizeFor) {
    int W = Bitmap->Width(), H = Bitmap->Height();
    R->SizeFor(Values, Bitmap->Width(), Bitmap->Height(), W, H);
    CheckSize(W, H);
  }
  TCommandContext Context = S.Context;
  Context.FileName = OutputPath;
  std::unique_lock<std::mutex> Lock(RandomLock, std::defer_lock);
  uint32_t Seed = 0;
  if (R->DrawsRandom) {
    Lock.lock();
    Seed = Rng::RandSeed;
  }
  bool Ran;
  if (R->DocumentRoutine) {
    TMyImageLayered Doc;
    // The document takes the worker's picture rather than a copy of it, and gives its
    // background back when the step is done (or has failed).
    const bool Taken = Bitmap->PixelFormat() == TPixelFormat::pf24bit && !Bitmap->Transparent;
    if (Taken)
      Doc.TakeBitmapAsBackground(Bitmap, QStringLiteral("#0"));
    else
      Doc.AddBackground(Bitmap, nullptr, QStringLiteral("#0"));
    struct TGiveBack {
      TMyImageLayered& Doc;
      TBitmap* Bitmap;
      bool Pending;
      ~TGiveBack() {
        if (!Pending) return;
        if (TLayerItem* Bkg = Doc.Layers()->GetItem(0); Bkg && Bkg->Bitmap()) Bitmap->Exchange(*Bkg->Bitmap());
      }
    } GiveBack{Doc, Bitmap, Taken};
    if (Document) Doc.AssignDocumentValues(*Document);
    TDocumentRun Run;
    Run.Context = Context;
    Run.ReduceColours = [](TBitmap* B, int Count, int Flags) { ReduceBitmapColors(B, Count, Flags, nullptr); };
    // The pattern the run read for the step that names it.
    if (R->PatternValue) {
      Run.Pattern = PatternBmp;
      Run.PatternMask = PatternMask;
    }
    Ran = RunOnDocument(*R, Values, Doc, Run);
    if (Ran) {
      TLayerItem* Bkg = Doc.Layers()->GetItem(0);
      if (!Bkg || !Bkg->Bitmap()) Fail(QStringLiteral("no picture after %1").arg(Step.Item));
      Bitmap->Exchange(*Bkg->Bitmap());
      GiveBack.Pending = false;
      if (Document) Document->AssignDocumentValues(Doc);
    }
  } else {
    TBitmapRun Run;
    Run.Context = Context;
    Ran = RunOnBitmap(*R, Values, Bitmap, nullptr, Run);
  }
  // Every file draws from the same start, whichever worker takes it and whenever.
  if (Lock.owns_lock()) Rng::RandSeed = Seed;
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  return Ran;
}

// The save listener of a worker: the format's default options, with the batch's quality
// for a format that has one.
TFileListenerScope SaveOptionsListener(int Quality) {
  return AddFileListener([Quality](const TFileEvent& E, bool&) {
    if (E.Code == feBeforeSave)
      ApplyDefaultSaveOptions(E.Graphic, E.FileName, static_cast<int>(E.SaveBitmap ? E.SaveBitmap->PixelFormat() : TPixelFormat::pf24bit), Quality);
  });
}

int KeptColorCount(const TBatchSettings& S) {
  const TFileFormat* Out = BatchOutputFormat(S.Format);
  if (!Out || !Out->Has(fcFewColors)) return 0;
  switch (S.Colors) {
    case TBatchColors::bc256: return 256;
    case TBatchColors::bc16: return 16;
    case TBatchColors::bcMonoDuotone:
    case TBatchColors::bcMonoDither: return 2;
    case TBatchColors::bcMax: break;
  }
  return 0;
}

}  // namespace

const TFileFormat* BatchOutputFormat(TBatchFormat Format) {
  const std::vector<const TFileFormat*> L = BatchOutputFormats();
  const auto Place = static_cast<size_t>(Format);
  return Place < L.size() ? L[Place] : nullptr;
}

QString BatchOutputExt(TBatchFormat Format) {
  const TFileFormat* F = BatchOutputFormat(Format);
  return F && !F->Extensions.isEmpty() ? u'.' + F->Extensions.first() : QStringLiteral(".jpg");
}

QString BatchSequenceName(const QString& Prefix, int Number, TBatchFormat Format) {
  return Prefix + QStringLiteral("%1").arg(Number, 4, 10, QLatin1Char('0')) + BatchOutputExt(Format);
}

TBatchStep BatchStep(const char* Item) {
  TBatchStep Step;
  Step.Item = QString::fromLatin1(Item);
  if (const TCommandRecord* R = FindCommand(Step.Item)) Step.Values = TCommandValues(R->Params);
  return Step;
}

TBatchStep BatchRotationStep(int Rotation) {
  const TTurnKind Kind = Rotation == 1   ? TTurnKind::tkTurnCounter
                         : Rotation == 2 ? TTurnKind::tkHalfTurn
                                         : TTurnKind::tkTurnClockwise;
  return BatchStep(FlipTurnCommand(Kind, false)->Item);
}

TBatchStep BatchFlipStep(int Kind) {
  return BatchStep(FlipTurnCommand(Kind == 1 ? TTurnKind::tkFlipLeftRight : TTurnKind::tkFlipTopBottom, false)->Item);
}

bool BatchColorStep(TBatchFormat Format, TBatchColors Colors, TBatchStep& Step) {
  const TFileFormat* Out = BatchOutputFormat(Format);
  if (!Out || !Out->Has(fcFewColors) || Colors == TBatchColors::bcMax) return false;
  Step = BatchStep(ModeIndexCommand.Item);
  switch (Colors) {
    // An optimised palette of 256 (its entry 5) or 16 colours (entry 1), dithered.
    case TBatchColors::bc256:
    case TBatchColors::bc16:
      Step.Values.Set("Palette", 0);
      Step.Values.Set("Colours", Colors == TBatchColors::bc256 ? 5 : 1);
      Step.Values.Set("Diffusion", 1);
      break;
    // The system palettes of black and white: the threshold alone (0), or dithered first (1).
    case TBatchColors::bcMonoDuotone:
    case TBatchColors::bcMonoDither:
      Step.Values.Set("Palette", 1);
      Step.Values.Set("System", Colors == TBatchColors::bcMonoDither ? 1 : 0);
      break;
    case TBatchColors::bcMax: break;
  }
  return true;
}

bool RunBatchSteps(const TBatchSettings& S, TBitmap* B, TMyImageLayered* Document, const QString& OutputPath,
                   const std::function<bool()>& GoOn, const TBitmap* PatternBmp, const TBitmap* PatternMask,
                   const std::function<void()>& Named) {
  const auto Test = [&] { return !GoOn || GoOn(); };
  bool NamedDone = false;
  const auto NameIt = [&] {
    if (!NamedDone && Named) Named();
    NamedDone = true;
  };
  for (const TBatchStep& Step : S.Steps) {
    if (const TCommandRecord* R = FindCommand(Step.Item); R && R->NamesOutput) NameIt();
    if (RunStep(Step, S, B, Document, OutputPath, PatternBmp, PatternMask) && !Test()) return false;
  }
  NameIt();
  if (TBatchStep Colours; BatchColorStep(S.Format, S.Colors, Colours)) {
    RunStep(Colours, S, B, Document, OutputPath, nullptr, nullptr);
    if (!Test()) return false;
  }
  return true;
}

QStringList TBatchReport::DoneNames() const {
  QStringList L;
  for (const TBatchFileOutcome& F : Files)
    if (F.Done) L << F.Source;
  return L;
}

QStringList TBatchReport::FailedNames() const {
  QStringList L;
  for (const TBatchFileOutcome& F : Files)
    if (!F.Done) L << F.FailedName;
  return L;
}

namespace {

QString Joined(const QString& Folder, const QString& Name) {
  QString F = Folder;
  if (!F.isEmpty() && !F.endsWith(u'/')) F += u'/';
  return F + Name;
}

QString CleanPath(const QString& P) { return QDir::cleanPath(QFileInfo(P).absoluteFilePath()); }

// One run: the shared state of its workers.
class TRunner {
 public:
  TRunner(const TBatchSettings& S, TBatchControl& C, const std::function<void(int, int)>& P,
          const TBatchWritten& W)
      : FS(S), FControl(C), FProgress(P), FWritten(W), FCount(int(S.Files.size())), FOutcome(S.Files.size()),
        FListed(S.Files.size(), false), FLoaded(S.Files.size(), -1) {}

  TBatchReport Run() {
    Plan();
    QString PatternFile;
    for (const TBatchStep& Step : FS.Steps)
      if (const TCommandRecord* R = FindCommand(Step.Item); R && R->PatternValue)
        PatternFile = Step.Values.Text(R->PatternValue);
    if (!PatternFile.isEmpty()) {
      TPattern32 Pattern;
      OptionsOE.DisableErrorMsg = true;
      if (Pattern.LoadFromFile(PatternFile)) {
        FPatternBmp.Assign(Pattern.Bmp());
        FPatternMask.Assign(Pattern.Mask());
      }
      OptionsOE.DisableErrorMsg = false;
    }
    int Workers = FS.Workers > 0 ? FS.Workers : std::clamp(int(std::thread::hardware_concurrency()), 1, 6);
    Workers = std::clamp(Workers, 1, std::max(FCount, 1));
    std::vector<std::thread> Threads;
    for (int i = 1; i < Workers; ++i) Threads.emplace_back([this] { Work(); });
    Work();
    for (std::thread& T : Threads) T.join();
    TBatchReport Report;
    Report.Interrupted = FControl.Stop.load();
    for (int i = 0; i < FCount; ++i)
      if (FListed[i]) Report.Files.push_back(FOutcome[i]);
    return Report;
  }

 private:
  const TBatchSettings& FS;
  TBatchControl& FControl;
  const std::function<void(int, int)>& FProgress;
  const TBatchWritten& FWritten;
  const int FCount;
  std::vector<TBatchFileOutcome> FOutcome;
  std::vector<char> FListed;
  // Without the sequence: each file's output path, and whether an earlier file took it.
  std::vector<QString> FPlanned;
  std::vector<char> FTaken;
  std::set<QString> FSources;
  // Per file: -1 not yet known, 0 did not load, 1 loaded (the sequence counts these).
  std::vector<int> FLoaded;
  std::mutex FLock;
  std::condition_variable FLoadKnown;
  std::atomic<int> FNext{0};
  std::atomic<int> FFinished{0};
  std::atomic<int> FFailures{0};
  TBitmap FPatternBmp, FPatternMask;

  void Plan() {
    FPlanned.resize(FCount);
    FTaken.assign(FCount, false);
    std::set<QString> Claimed;
    for (int i = 0; i < FCount; ++i) {
      FSources.insert(CleanPath(Joined(FS.SourceFolder, FS.Files[i])));
      if (FS.Sequence) continue;
      const QString Name = QFileInfo(FS.Files[i]).completeBaseName() + BatchOutputExt(FS.Format);
      FPlanned[i] = CleanPath(Joined(FS.ExportFolder, Name));
      FTaken[i] = !Claimed.insert(FPlanned[i]).second;
    }
  }

  bool GoOn() {
    while (FControl.Pause.load() && !FControl.Stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !FControl.Stop.load();
  }

  void SetLoaded(int i, int State) {
    {
      const std::lock_guard<std::mutex> L(FLock);
      FLoaded[i] = State;
    }
    FLoadKnown.notify_all();
  }

  // The sequence number of file i: one more than the files before it that loaded; -1
  // when the run stopped meanwhile.
  int SequenceNumber(int i) {
    std::unique_lock<std::mutex> L(FLock);
    // A cancel comes without a notice: look again now and then.
    while (!FLoadKnown.wait_for(L, std::chrono::milliseconds(20), [&] {
      if (FControl.Stop.load()) return true;
      for (int j = 0; j < i; ++j)
        if (FLoaded[j] < 0) return false;
      return true;
    })) {
    }
    if (FControl.Stop.load()) return -1;
    return 1 + int(std::count(FLoaded.begin(), FLoaded.begin() + i, 1));
  }

  void Work() {
    const TProgressOnWorker Quiet(&FControl.Stop);
    const TFileListenerScope Listener = SaveOptionsListener(FS.JpegQuality);
    for (;;) {
      if (FControl.Stop.load()) break;
      const int i = FNext.fetch_add(1);
      if (i >= FCount) break;
      TBatchFileOutcome& O = FOutcome[i];
      O.Source = FS.Files[i];
      O.FailedName = O.Source;
      bool LoadSettled = false;
      try {
        if (ProcessOne(i, O, LoadSettled)) {
          O.Done = true;
          FListed[i] = true;
        }
      } catch (const std::exception& E) {
        O.Reason = QString::fromStdString(E.what());
        FListed[i] = true;
      } catch (...) {
        O.Reason = QStringLiteral("failure");
        FListed[i] = true;
      }
      if (!LoadSettled) SetLoaded(i, 0);
      if (FListed[i] && !O.Done && FFailures.fetch_add(1) + 1 >= MaxFailures) {
        FControl.Stop.store(true);
        FLoadKnown.notify_all();
      }
      const int Finished = FFinished.fetch_add(1) + 1;
      if (FProgress) FProgress(Finished, FCount);
    }
    // A worker that stops wakes those waiting for the files it will not load.
    FLoadKnown.notify_all();
  }

  // True when file i was written; false when the run stopped on it (not listed).
  // Throws when the file failed.
  bool ProcessOne(int i, TBatchFileOutcome& O, bool& LoadSettled) {
    if (!FS.Sequence && FTaken[i]) {
      LoadSettled = true;
      SetLoaded(i, 0);
      Fail(QStringLiteral("same output name as an earlier file"));
    }
    QString Path = Joined(FS.SourceFolder, O.Source);
    TBitmap Bmp;
    TMyImageLayered Doc;
    OptionsOE.DisableErrorMsg = true;
    const bool Loaded = LoadBitmapFile(Path, &Bmp, QString()) && !Bmp.Empty();
    LoadSettled = true;
    SetLoaded(i, Loaded ? 1 : 0);
    if (!Loaded) Fail(QStringLiteral("cannot be read"));
    Bmp.Transparent = false;
    if (Bmp.PixelFormat() != TPixelFormat::pf24bit) Bmp.SetPixelFormat(TPixelFormat::pf24bit);
    ApplyLoadInfo(&Doc);
    if (!GoOn()) return false;

    QString Output;
    if (FS.Sequence) {
      const int Number = SequenceNumber(i);
      if (Number < 0) return false;
      Output = CleanPath(Joined(FS.ExportFolder, BatchSequenceName(FS.SequencePrefix, Number, FS.Format)));
    } else {
      Output = FPlanned[i];
    }
    const QString OwnSource = CleanPath(Path);
    // An output over another file of the list would replace a source before it is read.
    const bool OverOtherSource = Output != OwnSource && FSources.count(Output) > 0;

    const auto GoOnFn = [this] { return GoOn(); };
    // Once the chain reaches the output's name, a failure names the file by it.
    const auto Named = [&] { O.FailedName = QFileInfo(Output).fileName(); };
    if (!RunBatchSteps(FS, &Bmp, &Doc, Output, GoOnFn, FPatternBmp.Empty() ? nullptr : &FPatternBmp,
                       FPatternMask.Empty() ? nullptr : &FPatternMask, Named))
      return false;
    Named();
    O.Output = Output;
    if (OverOtherSource) Fail(QStringLiteral("would replace another source file"));

    OptionsOE.DisableErrorMsg = true;
    PrepareSaveInfo(&Doc);
    bool Saved;
    if (const int Count = KeptColorCount(FS); Count > 0) {
      TBitmap Copy;
      Copy.Assign(&Bmp);
      SetBitmapColorCount(&Copy, Count, false, nullptr);
      Saved = SaveBitmapFile(Output, &Copy);
    } else {
      Saved = SaveBitmapFile(Output, &Bmp);
    }
    if (!Saved) Fail(QStringLiteral("cannot be written"));
    if (FWritten) FWritten(i, Output, Bmp);
    return true;
  }
};

}  // namespace

TBatchReport RunBatch(const TBatchSettings& S, TBatchControl& Control, const std::function<void(int, int)>& Progress,
                      const TBatchWritten& Written) {
  TRunner Runner(S, Control, Progress, Written);
  return Runner.Run();
}

void TBatchLastWritten::Offer(int Index, const QString& Output, const TBitmap& Picture) {
  {
    const std::lock_guard<std::mutex> Lock(FLock);
    if (Index <= FIndex) return;
  }
  // Copied outside the lock: the other workers go on meanwhile.
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(&Picture);
  const std::lock_guard<std::mutex> Lock(FLock);
  if (Index <= FIndex) return;
  FIndex = Index;
  FPicture = std::move(Copy);
  FOutput = Output;
}

std::unique_ptr<TBitmap> TBatchLastWritten::Take(QString& Output) {
  const std::lock_guard<std::mutex> Lock(FLock);
  if (FPicture) Output = FOutput;
  return std::move(FPicture);
}
