// The thumbnails of a folder, made off the user-interface thread: the files of a scan
// listed in the explorer's order, one file's thumbnail made through the program's own
// readers (safe on any thread) and kept in the desktop's shared thumbnail cache, and the
// scanner that makes them on every core and hands them back in scan order.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TThumbnailItem {  // one file of a scan, in scan order
  QString FullName;
  int Width = 0, Height = 0;  // the image's size as the loader reported it
  QDateTime FileDate;         // last write time
  bool HasMetadata = false, HasExif = false, HasIptc = false, HasComment = false;
  bool Damaged = false;  // could not be read: the explorer draws a damaged mark
  QImage Picture;        // the image scaled to fit Size x Size (no frame), RGB32
  int Index = 0;         // position in the scan, from 0
  bool FromCache = false;  // the picture came from the thumbnail cache
};
Q_DECLARE_METATYPE(TThumbnailItem)

struct TThumbnailScanOptions {
  QString Folder;      // with trailing separator
  QStringList Masks;   // "*.jpg" ... in order (an entry may also hold several, ";"-separated)
  bool Recursive = false;
  int Size = 64;  // fit into Size x Size
  int MaxItems = 1001;
  bool UseCache = true;
  // Transparent pixels are laid on this colour (the list's background).
  QColor Background = Qt::white;
};

// Lists the files of a scan in the explorer's order (no decoding): masks in their order,
// files in the order the system lists them, only those whose extension equals the mask's,
// then each subfolder not starting with "." depth first after the folder's own files
// (linked folders are not followed). At most O.MaxItems names; Stop ends it early.
QStringList ListScanFiles(const TThumbnailScanOptions& O, const std::atomic_bool* Stop = nullptr);

// The pixels the thumbnail road decodes at once for a file, as its header declares them,
// counted in the scans' shared budget: the whole picture for the readers that decode it
// whole (PNG, BMP, GIF; at most the readers' pixel limit), the bounded thumbnail of the
// program's own files, 0 for those read reduced or small (JPEGs, icons) and the file's
// size for what goes to FreeImage, whose helper hands back the whole picture.
int64_t DeclaredPixels(const QString& FileName);

// One file, thread-safe.
TThumbnailItem MakeThumbnail(const QString& FileName, int Size, bool UseCache);
TThumbnailItem MakeThumbnail(const QString& FileName, int Size, bool UseCache, const QColor& Background);

// Makes one file's thumbnail on a worker of the scan.
using TThumbnailMaker =
    std::function<TThumbnailItem(const QString& FileName, int Size, bool UseCache, const QColor& Background)>;

class TThumbnailScanner : public QObject {  // lives on the UI thread
  Q_OBJECT
 public:
  explicit TThumbnailScanner(QObject* Parent = nullptr);
  ~TThumbnailScanner() override;               // cancels and waits for its workers
  // Cancels any running scan first (without a Finished signal for it), then lists and
  // makes the thumbnails of O; Finished(false) follows the last item.
  void Start(const TThumbnailScanOptions& O);
  // At once: no item of the old scan arrives after; a running scan emits Finished(true)
  // before this returns.
  void Cancel();
  bool Running() const;
  // Waits until the running scan has handed its last item to the event queue (tests).
  void WaitForWorkers();
  // The routine the next scans make their thumbnails with (MakeThumbnail unless a test
  // puts its own in its place); it runs on the workers, several files at once.
  void SetMaker(TThumbnailMaker Maker);

 signals:
  void ItemReady(const TThumbnailItem& Item);  // in scan order, queued to the UI thread
  void Finished(bool Cancelled);

 private:
  struct TJob;
  void Deliver(quint64 Generation, const TThumbnailItem& Item);
  void Done(quint64 Generation, bool Cancelled);
  void ReapJobs(bool Wait);
  TThumbnailMaker FMaker;
  quint64 FGeneration = 0;
  bool FRunning = false;
  std::shared_ptr<TJob> FCurrent;
  std::vector<std::shared_ptr<TJob>> FJobs;
};
