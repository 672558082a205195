// The view's reduced copy of its picture: at a zoom below 1 with smoothing, the view
// draws each frame from a copy of the whole picture reduced once to the zoomed size,
// so that a frame costs in proportion to the screen rather than to the picture.
//
// The copy is built on a worker thread from a snapshot that the view hands over (the
// picture itself may change meanwhile); until it is ready the view draws directly.
// Every change of the picture (Invalidate) makes the copies stale: a build under way
// for an older picture is thrown away when it ends.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Graphics.h"

class TReducedCopy : public QObject {
  Q_OBJECT
 public:
  explicit TReducedCopy(QObject* Parent = nullptr);
  ~TReducedCopy() override;

  // The reduction of the current picture to Width x Height (the zoomed size), when it
  // is ready; else nullptr.
  const TBitmap* Find(int Width, int Height) const;

  // The picture changed: every copy is stale, a build under way too.
  void Invalidate();

  // Asks for the copy of Width x Height. The build starts once the picture has stayed
  // unchanged for a moment (while it changes at every frame no copy is made); then
  // Snapshot is called on this thread for the full-size picture to reduce.
  void Request(int Width, int Height, std::function<std::unique_ptr<TBitmap>()> Snapshot);

  // A build is waiting or under way.
  bool Pending() const { return FTimer.isActive() || FWorker.joinable(); }
  // Starts a waiting build now (the moment of calm skipped) and waits until the copy is
  // delivered or thrown away; for programs that need the copy at once.
  void Finish();

  // The reduction itself, over bands of rows on the cores: Source's whole area averaged
  // into Dest's (the smoothing stretch of the direct drawing).
  static void Reduce(const TBitmap* Source, TBitmap* Dest);

 signals:
  // A copy became ready: the view repaints from it.
  void Ready();

 private:
  struct TCopy {
    int Width = 0, Height = 0;
    std::shared_ptr<const TBitmap> Bitmap;
  };
  std::vector<TCopy> FCopies;  // of the current picture, the latest first
  uint64_t FGeneration = 0;
  QTimer FTimer;
  int FWantW = 0, FWantH = 0;
  std::function<std::unique_ptr<TBitmap>()> FSnapshot;
  std::thread FWorker;
  int FBuildW = 0, FBuildH = 0;

  void Start();
  void Deliver(uint64_t Generation, int Width, int Height, std::shared_ptr<TBitmap> Result);
  void JoinWorker();
};
