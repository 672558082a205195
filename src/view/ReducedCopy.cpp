#include "view/ReducedCopy.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <algorithm>
#include <new>

#include "pixel/ImgZoom.h"

namespace {

// Copies of other zooms kept for a quick return to them.
constexpr size_t MaxCopies = 3;
// The moment the picture must stay unchanged before a build starts.
constexpr int CalmMs = 120;

}  // namespace

TReducedCopy::TReducedCopy(QObject* Parent) : QObject(Parent) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(CalmMs);
  connect(&FTimer, &QTimer::timeout, this, &TReducedCopy::Start);
}

TReducedCopy::~TReducedCopy() { JoinWorker(); }

void TReducedCopy::JoinWorker() {
  if (FWorker.joinable()) FWorker.join();
}

const TBitmap* TReducedCopy::Find(int Width, int Height) const {
  for (const TCopy& C : FCopies)
    if (C.Width == Width && C.Height == Height) return C.Bitmap.get();
  return nullptr;
}

void TReducedCopy::Invalidate() {
  ++FGeneration;
  FCopies.clear();
  FTimer.stop();
  FSnapshot = nullptr;
}

void TReducedCopy::Request(int Width, int Height, std::function<std::unique_ptr<TBitmap>()> Snapshot) {
  if (Width <= 0 || Height <= 0 || Find(Width, Height)) return;
  if (FWorker.joinable() && FBuildW == Width && FBuildH == Height) return;
  FWantW = Width;
  FWantH = Height;
  FSnapshot = std::move(Snapshot);
  FTimer.start();
}

void TReducedCopy::Reduce(const TBitmap* Source, TBitmap* Dest) {
  const TRect DR{0, 0, Dest->Width(), Dest->Height()};
  StretchCopyBands(Dest, DR, Source, {0, 0, Source->Width(), Source->Height()}, true, DR);
}

void TReducedCopy::Start() {
  if (!FSnapshot) return;
  // One build at a time: a newer request waits for the one under way to end.
  if (FWorker.joinable()) {
    FTimer.start();
    return;
  }
  std::shared_ptr<TBitmap> Source;
  try {
    Source.reset(FSnapshot().release());
  } catch (const std::bad_alloc&) {
    // No memory for the snapshot: the view keeps drawing directly.
  }
  FSnapshot = nullptr;
  if (!Source || Source->Empty()) return;
  const uint64_t Generation = FGeneration;
  const int W = FWantW, H = FWantH;
  FBuildW = W;
  FBuildH = H;
  FWorker = std::thread([this, Source, Generation, W, H] {
    std::shared_ptr<TBitmap> Result;
    try {
      Result = std::make_shared<TBitmap>(W, H, TPixelFormat::pf24bit);
      Reduce(Source.get(), Result.get());
    } catch (...) {
      Result.reset();  // no memory for it: the view keeps drawing directly
    }
    QMetaObject::invokeMethod(
        this, [this, Generation, W, H, Result] { Deliver(Generation, W, H, Result); }, Qt::QueuedConnection);
  });
}

void TReducedCopy::Deliver(uint64_t Generation, int Width, int Height, std::shared_ptr<TBitmap> Result) {
  JoinWorker();
  FBuildW = FBuildH = 0;
  if (Generation != FGeneration || !Result) return;
  FCopies.insert(FCopies.begin(), TCopy{Width, Height, std::move(Result)});
  if (FCopies.size() > MaxCopies) FCopies.pop_back();
  emit Ready();
}

void TReducedCopy::Finish() {
  while (FTimer.isActive() || FWorker.joinable()) {
    if (FTimer.isActive() && !FWorker.joinable()) {
      FTimer.stop();
      Start();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}
