// Watches a window while the program waits for another process: a repeating timer asks
// the window for a paint at each of its turns, and the probe counts the turns and the
// paints that come while Waiting() holds. Once a wait has seen two turns and a paint of
// its own, Then runs (a click on Cancel, say) and Fired counts it; a later wait is
// watched the same way. No clock is involved: what is waited for is held by a stand-in
// process until Then ends it.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace gwtest {

class TLiveWindowProbe : public QObject {
 public:
  TLiveWindowProbe(QWidget* Window, std::function<bool()> Waiting, std::function<void()> Then)
      : FWindow(Window), FWaiting(std::move(Waiting)), FThen(std::move(Then)) {
    Window->installEventFilter(this);
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Turn(); });
    FTimer.start();
  }
  ~TLiveWindowProbe() override {
    if (FWindow) FWindow->removeEventFilter(this);
  }

  // Over every wait.
  int TurnsWhileWaiting = 0;
  int PaintsWhileWaiting = 0;
  // The waits that Then ended.
  int Fired = 0;

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched == FWindow && E->type() == QEvent::Paint && FWaiting()) {
      ++PaintsWhileWaiting;
      ++FPaints;
    }
    return false;
  }

 private:
  QWidget* FWindow;
  std::function<bool()> FWaiting;
  std::function<void()> FThen;
  QTimer FTimer;
  // The turns and paints of the wait going on.
  int FTurns = 0, FPaints = 0;

  void Turn() {
    if (!FWaiting()) {
      FTurns = FPaints = 0;
      return;
    }
    ++TurnsWhileWaiting;
    ++FTurns;
    FWindow->update();
    if (FTurns >= 2 && FPaints > 0) {
      ++Fired;
      FTurns = FPaints = 0;
      FThen();
    }
  }
};

}  // namespace gwtest
