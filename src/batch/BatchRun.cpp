#include "batch/BatchRun.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "commands/Adjust.h"
#include "commands/CommandRegistry.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "files/BmpCouleurs.h"
#include "files/BmpOE2.h"
#include "files/FreeBitmap.h"
#include "files/FreeUtils.h"
#include "files/JpegUtils.h"
#include "files/Pattern.h"
#include "pixel/BmpData24.h"
#include "pixel/Blur24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/MatrixConst.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "pixel/Shadow.h"
#include "platform/Arith.h"
#include "platform/ColorReduction.h"
#include "platform/Graphics.h"

namespace {

// The largest picture a step may make (sides and pixels), checked before it is made.
constexpr int MaxSide = 100000;
constexpr int64_t MaxPixels = int64_t{400} << 20;
// A run stops once this many files failed.
constexpr int MaxFailures = 1000;

TRect Whole(const TBitmap* B) { return TRect{0, 0, B->Width(), B->Height()}; }

// A failure of the file being worked.
[[noreturn]] void Fail(const QString& Why) { throw std::runtime_error(Why.toStdString()); }

void CheckSize(int64_t W, int64_t H) {
  if (W < 1 || H < 1 || W > MaxSide || H > MaxSide || W * H > MaxPixels)
    Fail(QStringLiteral("size %1 x %2 out of range").arg(W).arg(H));
}

// The random steps (noise, the canvas's shadow) draw from the program's one generator:
// one worker at a time, and each puts the seed back as it found it, so that a file comes
// out the same whichever worker takes it and whenever.
std::mutex RandomLock;

// The record of Item run on the whole picture; false when it found nothing to do.
void RunRecordStep(const char* Item, const TCommandValues& Given, const TBatchSettings& S, TBitmap* Bitmap,
                   TMyImageLayered* Document, const QString& OutputPath) {
  const TCommandRecord* R = FindCommand(QString::fromLatin1(Item));
  if (!R) Fail(QStringLiteral("no command %1").arg(QString::fromLatin1(Item)));
  const TCommandValues Values = Given.Count() > 0 ? Given : TCommandValues(R->Params);
  TCommandContext Context = S.Context;
  Context.FileName = OutputPath;
  if (R->DocumentRoutine) {
    TMyImageLayered Doc;
    Doc.AddBackground(Bitmap, nullptr, QStringLiteral("#0"));
    if (Document) Doc.AssignDocumentValues(*Document);
    if (RunOnDocument(*R, Values, Doc, Context)) {
      TLayerItem* Bkg = Doc.Layers()->GetItem(0);
      if (!Bkg || !Bkg->Bitmap()) Fail(QStringLiteral("no picture after %1").arg(QString::fromLatin1(Item)));
      Bitmap->Assign(Bkg->Bitmap());
      Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    }
  } else {
    TBitmapRun Run;
    Run.Context = Context;
    RunOnBitmap(*R, Values, Bitmap, nullptr, Run);
  }
}

void CanvasStep(const TBatchSettings& S, TBitmap* Bitmap, const TBitmap* PatternBmp, const TBitmap* PatternMask,
                bool& Changed) {
  Changed = false;
  const int Shadow = S.Shadow ? S.ShadowWidth : 0;
  const int W = S.CanvasWidth < 10 ? Bitmap->Width() + Shadow : S.CanvasWidth;
  const int H = S.CanvasHeight < 10 ? Bitmap->Height() + Shadow : S.CanvasHeight;
  if (W == Bitmap->Width() && H == Bitmap->Height()) return;
  CheckSize(W, H);
  TBitmap Canvas(W, H);
  TRect R{0, 0, Bitmap->Width() + Shadow, Bitmap->Height() + Shadow};
  AlignRectInRect(R, TRect{0, 0, W, H}, static_cast<TPosition>(std::clamp(S.Anchor, 0, 8)));
  MixColor(&Canvas, S.CanvasColor, 100, Whole(&Canvas));
  if (PatternBmp && !PatternBmp->Empty()) {
    TPattern32 Pattern;
    Pattern.Bmp()->Assign(PatternBmp);
    if (PatternMask) Pattern.Mask()->Assign(PatternMask);
    Pattern.FillBmp(&Canvas, Whole(&Canvas));
  }
  CopyBitmap24At(Bitmap, &Canvas, R.Left, R.Top);
  if (Shadow > 0) {
    R.Right -= Shadow;
    R.Bottom -= Shadow;
    const std::lock_guard<std::mutex> Lock(RandomLock);
    const uint32_t Seed = Rng::RandSeed;
    DrawShadowOnBitmap(&Canvas, R, Shadow, 70, true);
    Rng::RandSeed = Seed;
  }
  Bitmap->Exchange(Canvas);
  Changed = true;
}

// The save listener of a worker: the batch's JPEG quality, TIFF without compression.
TFileListenerScope SaveOptionsListener(int Quality) {
  return AddFileListener([Quality](const TFileEvent& E, bool&) {
    if (E.Code != feBeforeSave) return;
    if (E.Graphic.Jpeg) {
      E.Graphic.Jpeg->CompressionQuality = Quality;
    } else if (E.Graphic.Free) {
      const QString Ext = QFileInfo(E.FileName).suffix().toLower();
      if (Ext == u"jpg" || Ext == u"jpeg") E.Graphic.Free->SetJpegQuality(Quality);
      else if (Ext == u"tif" || Ext == u"tiff") E.Graphic.Free->SetTiffCompression(0);
    }
  });
}

int KeptColorCount(const TBatchSettings& S) {
  if (S.Format == TBatchFormat::bfJpeg) return 0;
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

QString BatchOutputExt(TBatchFormat Format) {
  switch (Format) {
    case TBatchFormat::bfJpeg: return QStringLiteral(".jpg");
    case TBatchFormat::bfPng: return QStringLiteral(".png");
    case TBatchFormat::bfBmp: return QStringLiteral(".bmp");
    case TBatchFormat::bfGif: return QStringLiteral(".gif");
    case TBatchFormat::bfTiff: return QStringLiteral(".tif");
  }
  return QStringLiteral(".jpg");
}

QString BatchSequenceName(const QString& Prefix, int Number, TBatchFormat Format) {
  return Prefix + QStringLiteral("%1").arg(Number, 4, 10, QLatin1Char('0')) + BatchOutputExt(Format);
}

void BatchTargetSize(const TBatchSettings& S, int Width, int Height, int& NewWidth, int& NewHeight) {
  if (S.Percent) {
    NewWidth = Round(Width * S.Width / 100);
    NewHeight = Round(Height * S.Height / 100);
  } else if (S.KeepProportions) {
    NewWidth = Width;
    NewHeight = Height;
    FitSizeInto(NewWidth, NewHeight, Trunc(S.Width), Trunc(S.Height));
  } else {
    NewWidth = Trunc(S.Width);
    NewHeight = Trunc(S.Height);
  }
  // A side that rounds to nothing (a tiny picture made smaller, a very long strip fitted
  // into a box) keeps one pixel.
  NewWidth = std::max(NewWidth, 1);
  NewHeight = std::max(NewHeight, 1);
}

void BatchAutoLevels(TBitmap* Bitmap) {
  const int W = Bitmap->Width(), H = Bitmap->Height();
  const TRect R{W / 5, H / 5, W - W / 5, H - H / 5};
  uint8_t MR = 0, MG = 0, MB = 0;
  ChannelMeans(Bitmap, R, 77, 177, MR, MG, MB);
  if (MR == 0 || MG == 0 || MB == 0) return;
  GammaRGB(Bitmap, 133.0 / MR, 133.0 / MG, 133.0 / MB, Whole(Bitmap));
}

void BatchAutoContrast(TBitmap* Bitmap) {
  const int W = Bitmap->Width(), H = Bitmap->Height();
  const TRect R{W / 5, H / 5, W - W / 5, H - H / 5};
  int Dark = 0, Mid = 0, Light = 0;
  CountToneZones(Bitmap, R, 77, 177, Dark, Mid, Light);
  const double T = double(Dark) + Mid + Light;
  if (T <= 0) return;
  const int PDark = Round(100 * Dark / T), PMid = Round(100 * Mid / T), PLight = Round(100 * Light / T);
  StretchToneRange(Bitmap, (PMid - PDark) / 2, 0, 127, 127, Whole(Bitmap));
  StretchToneRange(Bitmap, (PMid - PLight) / 2, 128, 255, 128, Whole(Bitmap));
}

bool RunBatchSteps(const TBatchSettings& S, TBitmap* B, TMyImageLayered* Document, const QString& OutputPath,
                   const std::function<bool()>& GoOn, const TBitmap* PatternBmp, const TBitmap* PatternMask,
                   const std::function<void()>& Named) {
  const auto Test = [&] { return !GoOn || GoOn(); };
  if (S.Resize) {
    int W = 0, H = 0;
    BatchTargetSize(S, B->Width(), B->Height(), W, H);
    CheckSize(W, H);
    ResizeBitmap24(W, H, uint8_t(S.Optimize ? TStretchMode::smBest : TStretchMode::smNearest), B);
    if (!Test()) return false;
  }
  if (S.Gamma != 10) {
    double R = 1, G = 1, Bl = 1;
    SplitChannelFactor(R, G, Bl, S.Gamma / 10.0, S.GammaChannel);
    GammaRGB(B, R, G, Bl, Whole(B));
    if (!Test()) return false;
  }
  const auto Tone = [&](int Value, int Channel, void (*Routine)(TBitmap*, int, int, int, TRect)) {
    if (Value == 0) return true;
    int R = 0, G = 0, Bl = 0;
    SplitChannelValue(R, G, Bl, Value, Channel);
    Routine(B, R, G, Bl, Whole(B));
    return Test();
  };
  if (!Tone(S.Saturation, S.SaturationChannel, SaturationRGB)) return false;
  if (!Tone(S.Brightness, S.BrightnessChannel, BrightnessRGB)) return false;
  if (!Tone(S.Contrast, S.ContrastChannel, ContrastRGB)) return false;
  const auto Filter = [&](bool On, const std::function<void()>& Step) {
    if (!On) return true;
    Step();
    return Test();
  };
  const TRect All = Whole(B);
  if (!Filter(S.ColorFilter, [&] { MixColor(B, S.FilterColor, S.FilterInvert ? -S.FilterOpacity : S.FilterOpacity, All); }))
    return false;
  if (!Filter(S.Soften, [&] { ApplyMatrix3x3(B, MatrixSoften, 100, All); })) return false;
  if (!Filter(S.Sharpen, [&] { ApplyMatrix3x3(B, MatrixSharpen, 100, All); })) return false;
  if (!Filter(S.Blur, [&] { BoxBlur3x3(B, All); })) return false;
  if (!Filter(S.Relief, [&] { ApplyMatrix3x3(B, MatrixRelief, 100, All); })) return false;
  if (!Filter(S.Noise, [&] {
        const std::lock_guard<std::mutex> Lock(RandomLock);
        const uint32_t Seed = Rng::RandSeed;
        AddNoiseUniform(B, 15, All);
        Rng::RandSeed = Seed;  // every file draws from the same start
      }))
    return false;
  if (!Filter(S.ScanLines, [&] { DrawScanLines(B, 1, 1, clBlack, 40, All); })) return false;
  if (!Filter(S.InnerBlur, [&] {
        TBitmap Before;
        Before.Assign(B);
        InnerBlur(B, &Before, All);
      }))
    return false;
  if (!Filter(S.SharpenEdges, [&] {
        TBitmap Before;
        Before.Assign(B);
        SharpenContours(B, &Before, All);
      }))
    return false;
  if (!Filter(S.Negative, [&] { Negative(B, All); })) return false;
  if (!Filter(S.AutoLevels, [&] { BatchAutoLevels(B); })) return false;
  if (!Filter(S.AutoContrast, [&] { BatchAutoContrast(B); })) return false;
  if (!Filter(S.Sepia, [&] {
        GrayScale(B, All);
        GammaRGB(B, 1.2, 1.0, 0.5, All);
      }))
    return false;
  if (S.Tube) {
    RunRecordStep(BatchTubeItem, S.TubeValues, S, B, Document, OutputPath);
    if (!Test()) return false;
  }
  if (S.Frame) {
    if (S.FrameOutside) CheckSize(int64_t(B->Width()) + 2 * S.FrameWidth, int64_t(B->Height()) + 2 * S.FrameWidth);
    AddBorder(B, S.FrameWidth, S.FrameColor, S.FrameOutside);
    if (!Test()) return false;
  }
  if (S.Canvas) {
    bool Changed = false;
    CanvasStep(S, B, PatternBmp, PatternMask, Changed);
    if (Changed && !Test()) return false;
  }
  if (S.Rotate) {
    if (S.Rotation == 2) RotateBitmap180(B);
    else RotateBitmap90(B, S.Rotation == 0);
    if (!Test()) return false;
  }
  if (S.Flip) {
    if (S.FlipKind == 0) FlipBitmapVertical(B);
    else FlipBitmapHorizontal(B);
    if (!Test()) return false;
  }
  if (S.ForceDpi && Document) {
    Document->ResolutionX = S.Dpi;
    Document->ResolutionY = S.Dpi;
  }
  if (Named) Named();
  if (S.Watermark) {
    RunRecordStep(BatchWatermarkItem, S.WatermarkValues, S, B, Document, OutputPath);
    if (!Test()) return false;
  }
  if (KeptColorCount(S) > 0) {
    switch (S.Colors) {
      case TBatchColors::bc256: ReduceBitmapColors(B, 256, rfDither, nullptr); break;
      case TBatchColors::bc16: ReduceBitmapColors(B, 16, rfDither, nullptr); break;
      case TBatchColors::bcMonoDither: DitherBW(B, Whole(B)); [[fallthrough]];
      case TBatchColors::bcMonoDuotone: Duotone(B, 128, clBlack, clWhite, Whole(B)); break;
      case TBatchColors::bcMax: break;
    }
    if (B->PixelFormat() != TPixelFormat::pf24bit) B->SetPixelFormat(TPixelFormat::pf24bit);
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
    if (FS.Canvas && !FS.PatternFile.isEmpty()) {
      TPattern32 Pattern;
      OptionsOE.DisableErrorMsg = true;
      if (Pattern.LoadFromFile(FS.PatternFile)) {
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
    OptionsOE.GIFInterlaced = false;
    OptionsOE.GIFOptimizeColorMap = true;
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
