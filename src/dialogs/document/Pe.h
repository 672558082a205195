// The full-screen view: the active image alone on the whole screen, fitted but never
// enlarged, on a plain background colour, with an optional information bar; and from it
// the slideshow, which opens the next image file of the folder at a chosen interval.
// The mouse pointer hides itself when the mouse rests.
//
// The view reaches the main window's folder navigation through IPeHost; time comes from
// an injectable clock, so the slideshow and the pointer hiding can be driven by a test
// calling TimerTimer after moving the clock on.
#pragma once

#include <QtGlobal>
#include <functional>

#include "controls/DlgEx.h"
#include "platform/Types.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class TBitmap;
class TMyCustomImage;

// What the full-screen view needs of the main window.
class IPeHost {
 public:
  virtual ~IPeHost() = default;
  // Opens the first (0), previous (1), next (2) or last (3) image file of the active
  // image's folder in place of the active image (wrapping at the ends with LoopNavig).
  virtual void NavigateFolder(int Which) = 0;
  // A folder navigation is opening a file.
  virtual bool FolderNavigating() const = 0;
  // Folder navigation wraps at the ends.
  virtual void SetLoopNavig(bool Value) = 0;
  // Styles the view's popup menu as the program's other popups.
  virtual void PreparePopupMenu(QMenu* /*Menu*/) {}
};

// Milliseconds of a clock that only goes forward.
using TPeClock = std::function<qint64()>;
// The wall clock.
qint64 PeSystemClock();

class TPeForm : public TDialogFormEx {
  Q_OBJECT
 public:
  explicit TPeForm(QWidget* Parent = nullptr);
  ~TPeForm() override;

  QLabel* PnlInfos;
  QTimer* Timer;
  QMenu* PopPe;
  QAction* PopPeDiaporama;
  QMenu* PopPeDelayMenu;
  // The six interval items, tagged 1, 2, 3, 4, 6 and 10 seconds.
  QAction* PopPeDelay[6];
  QAction* PopPeLoop;
  QAction* PopPeInfos;
  QAction* PopPeFond;
  QAction* PopPeExit;

  // The host and the clock (the wall clock when Clock is empty).
  void SetHost(IPeHost* Host) { FHost = Host; }
  void SetClock(TPeClock Clock);
  // The colour dialog the background item opens (by default the main window's).
  std::function<bool(TColor&)> ChooseColor;

  // Covers Screen (in global coordinates, the main window's screen) when shown, in the
  // full-screen state of the desktop.
  void SetScreenRect(const QRect& Screen);

  // The slideshow runs: the view is shown and its item checked.
  bool SlideshowRunning() const;
  // Switches the slideshow off and shows the pointer (a file could not be opened).
  void StopSlideshow();

  // Slide interval in seconds.
  int Delay() const { return FDelay; }
  bool CursorVisible() const { return FCursorVisible; }
  bool PopVisible() const { return FPopVisible; }
  TColor BackgroundColor() const { return FColor; }
  // The view of the image, while shown.
  TMyCustomImage* PeImage() const { return FPeImage; }

  // The handlers.
  void TimerTimer();
  void PopPeDiaporamaClick();
  void PopPeDelayClick(QAction* Item);
  void PopPeInfosClick();
  void PopPeLoopClick();
  void PopPeFondClick();
  void PopPeExitClick();
  // Composes the active image again (Merge) or only fits it to the room there is.
  void RefreshFullScreen(bool Merge);
  // Any mouse activity.
  void MouseActivity();

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ApplyTexts();
  void ApplyColor();
  void UpdateInfoBar();
  void HideMouseCursor();
  void ShowMouseCursor();
  void SetPointer(bool Visible);
  bool SlideDelayElapsed() const;
  bool MouseIdle() const;
  // The active image came from a file (and may be left for its neighbours).
  bool ActiveFromFile() const;
  // Opens the neighbour Which (as IPeHost::NavigateFolder) and shows it.
  void Navigate(int Which);
  void FormKeyDown(int Key);
  void FormMouseWheel(bool Down);

  IPeHost* FHost = nullptr;
  TPeClock FClock;
  QRect FScreenRect;
  TMyCustomImage* FPeImage = nullptr;
  qint64 FStartDateDelay = 0;
  qint64 FStartDateCur = 0;
  int FDelay = 3;
  bool FCursorVisible = true;
  bool FPopVisible = false;
  TColor FColor = clBlack;
};
