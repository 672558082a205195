// oneTBB before Qt: Qt's "emit" keyword would clash with a name in its headers.
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include "files/ThumbnailScan.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPainter>
#include <QRegularExpression>
#include <thread>

#include "files/BmpConvert.h"
#include "files/BmpOE2.h"
#include "files/FreeMetadata.h"
#include "files/ThumbnailCache.h"
#include "platform/Graphics.h"

namespace {

// The extension of a name: from its last "." on, empty without one.
QString ExtensionOf(const QString& Name) {
  const qsizetype Dot = Name.lastIndexOf(u'.');
  return Dot < 0 ? QString() : Name.mid(Dot);
}

struct TMaskEntry {
  QRegularExpression Pattern;
  QString Extension;
};

struct TListState {
  const std::vector<TMaskEntry>* Masks;
  bool Recursive;
  int MaxItems;
  const std::atomic_bool* Stop;
  QStringList* Out;
  bool Stopped() const { return Stop && Stop->load(std::memory_order_relaxed); }
  bool Full() const { return Out->size() >= MaxItems; }
};

// False once the listing must end.
bool ListFolder(const QString& Folder, TListState& S) {
  const QDir Dir(Folder);
  const QStringList Files = Dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const TMaskEntry& M : *S.Masks) {
    for (const QString& Name : Files) {
      if (!M.Pattern.match(Name).hasMatch()) continue;
      if (ExtensionOf(Name).compare(M.Extension, Qt::CaseInsensitive) != 0) continue;
      S.Out->append(Folder + Name);
      if (S.Full() || S.Stopped()) return false;
    }
  }
  if (!S.Recursive || S.Stopped()) return !S.Stopped();
  // Linked folders are not followed, so that a link to a parent cannot loop.
  const QStringList Subfolders =
      Dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
  for (const QString& Name : Subfolders) {
    if (Name.startsWith(u'.')) continue;
    if (S.Stopped()) return false;
    if (!ListFolder(Folder + Name + u'/', S)) return false;
  }
  return !S.Stopped();
}

// The picture of a read as ARGB32 (transparent where the image is), or null.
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
  std::vector<TMaskEntry> Masks;
  for (const QString& Entry : O.Masks) {
    QString Clean = Entry;
    Clean.remove(u' ');
    for (const QString& Mask : Clean.split(u';', Qt::SkipEmptyParts))
      Masks.push_back({QRegularExpression(QRegularExpression::wildcardToRegularExpression(Mask),
                                          QRegularExpression::CaseInsensitiveOption),
                       ExtensionOf(Mask)});
  }
  if (Masks.empty()) return Out;
  QString Folder = O.Folder;
  if (!Folder.endsWith(u'/')) Folder += u'/';
  TListState S{&Masks, O.Recursive, O.MaxItems, Stop, &Out};
  ListFolder(Folder, S);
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
    TOptionsOE Options;
    TBitmap Bitmap;
    bool Ok = false;
    try {
      Ok = LoadThumbnailInto(FileName, &Bitmap, Options, std::max(Size, Side));
    } catch (...) {
      Ok = false;
    }
    // A picture whose data ends early is damaged, though the reader fills in the rest.
    if (Ok && Options.XTruncated) Ok = false;
    QImage Picture = Ok ? PictureWithAlpha(Bitmap) : QImage();
    if (Picture.isNull()) {
      if (Side > 0) WriteFailedThumbnail(Info);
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
  Job->Thread = std::thread([this, J, O, Generation] {
    const QStringList Files = ListScanFiles(O, &J->Stop);
    const int Size = std::max(O.Size, 1);
    qsizetype Next = 0;
    const size_t Tokens = static_cast<size_t>(std::max(2, 2 * tbb::this_task_arena::max_concurrency()));
    using TItemPtr = std::shared_ptr<TThumbnailItem>;
    tbb::parallel_pipeline(
        Tokens,
        tbb::make_filter<void, qsizetype>(tbb::filter_mode::serial_in_order,
                                          [&](tbb::flow_control& Fc) -> qsizetype {
                                            if (J->Stop || Next >= Files.size()) {
                                              Fc.stop();
                                              return 0;
                                            }
                                            return Next++;
                                          }) &
            tbb::make_filter<qsizetype, TItemPtr>(tbb::filter_mode::parallel,
                                                  [&](qsizetype Index) -> TItemPtr {
                                                    if (J->Stop) return nullptr;
                                                    auto Item = std::make_shared<TThumbnailItem>(
                                                        MakeThumbnail(Files[Index], Size, O.UseCache, O.Background));
                                                    Item->Index = static_cast<int>(Index);
                                                    return Item;
                                                  }) &
            tbb::make_filter<TItemPtr, void>(tbb::filter_mode::serial_in_order, [&](TItemPtr Item) {
              if (!Item || J->Stop) return;
              QMetaObject::invokeMethod(
                  this, [this, Generation, Item] { Deliver(Generation, *Item); }, Qt::QueuedConnection);
            }));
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
