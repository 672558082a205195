// oneTBB before Qt: Qt's "emit" keyword would clash with a name in its headers.
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include "files/ThumbnailScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPainter>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "controls/FilesFind.h"
#include "files/BmpConvert.h"
#include "files/BmpOE2.h"
#include "document/LayerStream.h"
#include "files/FreeMetadata.h"
#include "files/GwsImage.h"
#include "files/GwvImage.h"
#include "files/ThumbnailCache.h"
#include "platform/Graphics.h"

int64_t DeclaredPixels(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return 0;
  const QByteArray H = F.read(32);
  const auto* P = reinterpret_cast<const uint8_t*>(H.constData());
  const auto Be32 = [P](int At) {
    return (uint32_t(P[At]) << 24) | (uint32_t(P[At + 1]) << 16) | (uint32_t(P[At + 2]) << 8) | P[At + 3];
  };
  const auto Le32 = [P](int At) {
    return uint32_t(P[At]) | (uint32_t(P[At + 1]) << 8) | (uint32_t(P[At + 2]) << 16) | (uint32_t(P[At + 3]) << 24);
  };
  // Each side within what any reader accepts, so that the product cannot overflow; a
  // reader refuses more pixels than its limit before it allocates them.
  const auto Area = [](int64_t W, int64_t Ht) {
    W = std::clamp<int64_t>(W, 0, MaxDecodedSide);
    Ht = std::clamp<int64_t>(Ht, 0, MaxDecodedSide);
    return std::min(W * Ht, MaxDecodedPixels);
  };
  if (H.size() >= 24 && H.startsWith("\x89PNG")) return Area(Be32(16), Be32(20));
  if (H.size() >= 26 && H.startsWith("BM"))
    return Area(std::abs(int64_t(int32_t(Le32(18)))), std::abs(int64_t(int32_t(Le32(22)))));
  if (H.size() >= 10 && H.startsWith("GIF8")) return Area(P[6] | (P[7] << 8), P[8] | (P[9] << 8));
  // The program's own files give their thumbnail, whose size the readers bound.
  if (H.startsWith("Glimmerwork Image"))
    return int64_t{LayerStreamLimits::ThumbnailMaxSide} * LayerStreamLimits::ThumbnailMaxSide;
  if (H.startsWith("Glimmerwork Selection")) return int64_t{GwsThumbSize} * GwsThumbSize;
  if (H.startsWith("Glimmerwork Path")) return int64_t{GwvThumbSize} * GwvThumbSize;
  if (H.size() < 4 || H.startsWith("Glimmerwork") || H.startsWith("\xFF\xD8") || H.startsWith(QByteArray("\0\0\1\0", 4))) return 0;
  return F.size();
}

namespace {

// The pixels decoded at full size at once by every scan together: a folder of large
// scans is read one or a few at a time, not on every core at once. One file alone may
// always go.
class TPixelBudget {
 public:
  static constexpr int64_t Limit = int64_t{128} << 20;
  void Take(int64_t N) {
    std::unique_lock<std::mutex> L(FLock);
    FFreed.wait(L, [&] { return FUsed == 0 || FUsed + N <= Limit; });
    FUsed += N;
  }
  void Give(int64_t N) {
    {
      const std::lock_guard<std::mutex> L(FLock);
      FUsed -= N;
    }
    FFreed.notify_all();
  }

 private:
  std::mutex FLock;
  std::condition_variable FFreed;
  int64_t FUsed = 0;
};
TPixelBudget PixelBudget;

struct TPixelLease {
  int64_t N;
  explicit TPixelLease(int64_t Pixels) : N(Pixels) {
    if (N > 0) PixelBudget.Take(N);
  }
  ~TPixelLease() {
    if (N > 0) PixelBudget.Give(N);
  }
  TPixelLease(const TPixelLease&) = delete;
  TPixelLease& operator=(const TPixelLease&) = delete;
};

// The picture of a read as ARGB32 with its transparency (alpha or key colour), or null.
QImage PictureWithAlpha(TBitmap& Bitmap) {
  if (Bitmap.Empty()) return {};
  TBitmap Colour, Mask;
  if (SplitBitmapMask(&Bitmap, &Colour, &Mask) == 0 || Mask.Empty())
    return Colour.ToImage(false).convertToFormat(QImage::Format_ARGB32);
  QImage Image(Colour.Width(), Colour.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < Image.height(); ++y) {
    const uint8_t* C = Colour.ScanLine(y);
    const uint8_t* M = Mask.ScanLine(y);
    auto* D = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x, C += 3, M += 3) D[x] = qRgba(C[2], C[1], C[0], 255 - M[0]);
  }
  return Image;
}

// Scaled to fit Side x Side, never enlarged.
QImage Fit(const QImage& Image, int Side) {
  if (Image.width() <= Side && Image.height() <= Side) return Image;
  return Image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
      .scaled(Side, Side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32);
}

// The picture laid on the background colour.
QImage Flatten(const QImage& Image, const QColor& Background) {
  QImage Out(Image.size(), QImage::Format_RGB32);
  if (Image.hasAlphaChannel()) {
    Out.fill(Background);
    QPainter P(&Out);
    P.drawImage(0, 0, Image);
  } else {
    Out = Image.convertToFormat(QImage::Format_RGB32);
  }
  return Out;
}

}  // namespace

QStringList ListScanFiles(const TThumbnailScanOptions& O, const std::atomic_bool* Stop) {
  QStringList Out;
  if (O.Folder.isEmpty() || O.MaxItems <= 0) return Out;
  FindFilesCallback(O.Folder, O.Masks.join(u';'), O.Recursive, [&](const QString& Folder, const QString& Name) {
    Out.append(Folder + Name);
    return Out.size() < O.MaxItems && !(Stop && Stop->load(std::memory_order_relaxed));
  });
  return Out;
}

TThumbnailItem MakeThumbnail(const QString& FileName, int Size, bool UseCache) {
  return MakeThumbnail(FileName, Size, UseCache, QColor(Qt::white));
}

TThumbnailItem MakeThumbnail(const QString& FileName, int Size, bool UseCache, const QColor& Background) {
  TThumbnailItem Item;
  Item.FullName = FileName;
  Item.Damaged = true;
  Size = std::max(Size, 1);
  const QFileInfo Info(FileName);
  Item.FileDate = Info.lastModified();
  if (!Info.isFile()) return Item;
  // The cache's pictures of the size that serves this one: read when there, else made.
  const int Side = UseCache ? ThumbnailCacheSide(Size) : 0;
  TCachedThumbnail Thumb;
  bool Cached = Side > 0 && ReadCachedThumbnail(Info, Side, Thumb);
  if (!Cached) {
    if (Side > 0 && IsFailedThumbnail(Info)) return Item;
    const TPixelLease Lease(DeclaredPixels(FileName));
    TOptionsOE Options;
    TBitmap Bitmap;
    int Result = oeFailed;
    try {
      Result = LoadThumbnailInto(FileName, &Bitmap, Options, std::max(Size, Side));
    } catch (...) {
      Result = oeFailed;
    }
    // A picture whose data ends early is damaged, though the reader fills in the rest.
    if (Result == oeDone && Options.XTruncated) Result = oeFailed;
    QImage Picture = Result == oeDone ? PictureWithAlpha(Bitmap) : QImage();
    if (Picture.isNull()) {
      // Noted only when one of the program's own readers refused the bytes: a file of a
      // kind no reader knows may be read once FreeImage is there, and FreeImage's helper
      // may have failed only for a time limit.
      if (Side > 0 && Result == oeFailed && !Options.XViaFreeImage) WriteFailedThumbnail(Info);
      return Item;
    }
    Thumb.Width = Options.GraphicWidth;
    Thumb.Height = Options.GraphicHeight;
    Thumb.HasMetadata = !Options.XMetadata.empty();
    Thumb.HasExif = HasExif(Options.XMetadata);
    Thumb.HasIptc = HasIptc(Options.XMetadata);
    Thumb.HasComment = !Options.XComment.isEmpty();
    Thumb.Picture = Fit(Picture, Side > 0 ? Side : Size);
    if (Side > 0) WriteCachedThumbnail(Info, Side, Thumb);
  }
  Item.Width = Thumb.Width;
  Item.Height = Thumb.Height;
  Item.HasMetadata = Thumb.HasMetadata;
  Item.HasExif = Thumb.HasExif;
  Item.HasIptc = Thumb.HasIptc;
  Item.HasComment = Thumb.HasComment;
  Item.FromCache = Cached;
  Item.Picture = Flatten(Fit(Thumb.Picture, Size), Background);
  Item.Damaged = Item.Picture.isNull();
  return Item;
}

// One scan: its own thread lists the files and drives the pipeline whose workers make
// the thumbnails; the last stage hands them back in order.
struct TThumbnailScanner::TJob {
  std::atomic_bool Stop{false};
  std::atomic_bool Ended{false};
  std::thread Thread;
};

TThumbnailScanner::TThumbnailScanner(QObject* Parent) : QObject(Parent) {
  qRegisterMetaType<TThumbnailItem>();
  SetMaker(nullptr);
}

void TThumbnailScanner::SetMaker(TThumbnailMaker Maker) {
  if (Maker)
    FMaker = std::move(Maker);
  else
    FMaker = [](const QString& FileName, int Size, bool UseCache, const QColor& Background) {
      return MakeThumbnail(FileName, Size, UseCache, Background);
    };
}

TThumbnailScanner::~TThumbnailScanner() {
  if (FCurrent) FCurrent->Stop = true;
  for (const auto& J : FJobs) J->Stop = true;
  ReapJobs(true);
}

void TThumbnailScanner::ReapJobs(bool Wait) {
  std::erase_if(FJobs, [Wait](const std::shared_ptr<TJob>& J) {
    if (!Wait && !J->Ended) return false;
    if (J->Thread.joinable()) J->Thread.join();
    return true;
  });
}

void TThumbnailScanner::Start(const TThumbnailScanOptions& O) {
  if (FCurrent) FCurrent->Stop = true;
  FCurrent.reset();
  ReapJobs(false);
  const quint64 Generation = ++FGeneration;
  auto Job = std::make_shared<TJob>();
  FCurrent = Job;
  FJobs.push_back(Job);
  FRunning = true;
  TJob* J = Job.get();
  Job->Thread = std::thread([this, J, O, Generation, Maker = FMaker] {
    const QStringList Files = ListScanFiles(O, &J->Stop);
    const int Size = std::max(O.Size, 1);
    qsizetype Next = 0;
    using TItemPtr = std::shared_ptr<TThumbnailItem>;
    // The names in order, while the scan goes on.
    auto Source = [&](tbb::flow_control& Fc) -> qsizetype {
      if (J->Stop || Next >= Files.size()) {
        Fc.stop();
        return 0;
      }
      return Next++;
    };
    // Any number at once, on the workers. A file's own parallel work (decoding, the
    // cache's PNG) is isolated: while a worker waits for it, it must not take up another
    // file, which could wait for the pixels the first one holds, for ever.
    auto Make = [&](qsizetype Index) -> TItemPtr {
      if (J->Stop) return nullptr;
      auto Item = std::make_shared<TThumbnailItem>(tbb::this_task_arena::isolate(
          [&] { return Maker(Files[Index], Size, O.UseCache, O.Background); }));
      Item->Index = static_cast<int>(Index);
      return Item;
    };
    // Back to the user-interface thread in the order of the names.
    auto Hand = [&](TItemPtr Item) {
      if (!Item || J->Stop) return;
      QMetaObject::invokeMethod(this, [this, Generation, Item] { Deliver(Generation, *Item); }, Qt::QueuedConnection);
    };
    // Thumbnails take the cores the program's own work (a filter, the view) leaves free.
    tbb::task_arena Arena(tbb::task_arena::automatic, 1, tbb::task_arena::priority::low);
    const size_t Tokens = static_cast<size_t>(std::max(2, 2 * Arena.max_concurrency()));
    Arena.execute([&] {
      tbb::parallel_pipeline(Tokens, tbb::make_filter<void, qsizetype>(tbb::filter_mode::serial_in_order, Source) &
                                         tbb::make_filter<qsizetype, TItemPtr>(tbb::filter_mode::parallel, Make) &
                                         tbb::make_filter<TItemPtr, void>(tbb::filter_mode::serial_in_order, Hand));
    });
    const bool Cancelled = J->Stop;
    QMetaObject::invokeMethod(this, [this, Generation, Cancelled] { Done(Generation, Cancelled); },
                              Qt::QueuedConnection);
    J->Ended = true;
  });
}

void TThumbnailScanner::Cancel() {
  if (FCurrent) FCurrent->Stop = true;
  FCurrent.reset();
  ++FGeneration;
  if (FRunning) {
    FRunning = false;
    emit Finished(true);
  }
}

bool TThumbnailScanner::Running() const { return FRunning; }

void TThumbnailScanner::WaitForWorkers() {
  if (FCurrent && FCurrent->Thread.joinable()) FCurrent->Thread.join();
}

void TThumbnailScanner::Deliver(quint64 Generation, const TThumbnailItem& Item) {
  if (Generation != FGeneration) return;
  emit ItemReady(Item);
}

void TThumbnailScanner::Done(quint64 Generation, bool Cancelled) {
  if (Generation != FGeneration) return;
  FRunning = false;
  FCurrent.reset();
  emit Finished(Cancelled);
}
