/*
 * A mutex-guarded pool of bitmaps: taking one moves it out to the caller and giving it back moves
 * it in, so two callers never hold the same picture.
 */
#include "pixel/KeptCanvas.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

std::mutex CanvasLock;
std::vector<std::unique_ptr<TBitmap>> KeptCanvases;

}  // namespace

std::unique_ptr<TBitmap> TakeCanvas(int Width, int Height) {
  {
    std::lock_guard<std::mutex> Guard(CanvasLock);
    for (auto It = KeptCanvases.begin(); It != KeptCanvases.end(); ++It)
      if ((*It)->Width() == Width && (*It)->Height() == Height) {
        auto B = std::move(*It);
        KeptCanvases.erase(It);
        return B;
      }
  }
  // The lock is already released here, so making a new picture holds up no other thread.
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSizeForOverwrite(Width, Height);
  return B;
}

void GiveBackCanvas(std::unique_ptr<TBitmap> B) {
  if (!B || B->Empty() || B->PixelFormat() != TPixelFormat::pf24bit) return;
  // Widened to 64 bits before multiplying, so a huge picture cannot overflow int.
  if (int64_t(B->RowStride()) * B->Height() > (int64_t{128} << 20)) return;
  std::lock_guard<std::mutex> Guard(CanvasLock);
  if (KeptCanvases.size() >= 3) KeptCanvases.erase(KeptCanvases.begin());
  KeptCanvases.push_back(std::move(B));
}
