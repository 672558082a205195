// Progress reports of the image codecs: a pass starts, runs with a percentage, ends.
// The higher layers connect this event to their own progress display.
#pragma once

#include <functional>

enum TProgressStage { psStarting, psRunning, psEnding };

using TGraphicProgressEvent = std::function<void(TProgressStage Stage, int PercentDone)>;

// Reports the rows of one pass as percentages, each change of percentage once.
class TRowProgress {
 public:
  TRowProgress(const TGraphicProgressEvent& Event, int Rows) : FEvent(Event), FRows(Rows > 0 ? Rows : 1) {
    if (FEvent) FEvent(psStarting, 0);
  }
  ~TRowProgress() {
    if (!FEvent) return;
    try {
      FEvent(psEnding, 100);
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
      FEvent(psRunning, Percent);
    }
  }

 private:
  const TGraphicProgressEvent& FEvent;
  int FRows;
  int FLast = -1;
};
