// Progress reports of the image codecs: a pass starts, runs with a percentage, ends.
// The higher layers connect this event to their own progress display.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/Types.h"

// Stage of an image codec's progress event.
enum class TProgressStage { psStarting, psRunning, psEnding };

// Sender is the codec object; R and Msg are not used by our codecs (empty).
using TGraphicProgressEvent = std::function<void(void* Sender, TProgressStage Stage, uint8_t PercentDone,
                                                 bool RedrawNow, const TRect& R, const QString& Msg)>;

// Reports the rows of one pass as percentages, each change of percentage once.
class TRowProgress {
 public:
  TRowProgress(const TGraphicProgressEvent& Event, int Rows, void* Sender = nullptr)
      : FEvent(Event), FRows(Rows > 0 ? Rows : 1), FSender(Sender) {
    if (FEvent) FEvent(FSender, TProgressStage::psStarting, 0, false, TRect{}, QString());
  }
  ~TRowProgress() {
    if (!FEvent) return;
    try {
      FEvent(FSender, TProgressStage::psEnding, 100, false, TRect{}, QString());
    } catch (...) {
    }
  }
  TRowProgress(const TRowProgress&) = delete;
  TRowProgress& operator=(const TRowProgress&) = delete;

  // Row is the number of rows done so far.
  void Row(int Done) {
    if (!FEvent) return;
    const int Percent = static_cast<int>(static_cast<long long>(Done) * 100 / FRows);
    if (Percent != FLast) {
      FLast = Percent;
      FEvent(FSender, TProgressStage::psRunning, static_cast<uint8_t>(Percent), false, TRect{}, QString());
    }
  }

 private:
  const TGraphicProgressEvent& FEvent;
  int FRows;
  void* FSender;
  int FLast = -1;
};
