// Which system we run on, whether the style draws themed elements, and the base of the
// edit-like controls that draw a themed edit frame with a hot state.
//
// The version flags stand for the newest system the program knows: on Linux every one
// of them is True, so that each choice made by them takes its modern branch.
#pragma once

#include <QWidget>

extern bool Win2000OrLater;
extern bool WinXPOrLater;
extern bool WinVistaOrLater;
extern bool Win8OrLater;
extern bool Win10OrLater;

// The flags for a given system version (the rules of the table of versions); the
// globals above are set from the newest version at start.
struct TOSVersionFlags {
  bool Win2000OrLater, WinXPOrLater, WinVistaOrLater, Win8OrLater, Win10OrLater;
};
TOSVersionFlags OSVersionFlags(int Major, int Minor);

// The style draws themed frames and elements (always so with Qt's styles).
bool ThemesEnabled();
// No custom visual style is active: the desktop's own look is in use.
bool IsSystemStyle();
// Set by the start-up code when it applies a custom visual style.
void SetSystemStyleActive(bool SystemStyle);

enum class TBorderStyle { bsNone, bsSingle };

// Elements of the edit frame that a themed control draws.
enum class TThemedFrame { tfNone, tfEditBorderNoScrollNormal, tfEditBorderNoScrollHot, tfEditBorderNoScrollDisabled };

// Base of the edit-like controls: a two-pixel frame (the control's non-client band)
// drawn by the style, hot while the mouse is over the control. Descendants paint their
// content inside ContentsRect() and call PaintFrame last.
class TThemedCustomControl : public QWidget {
  Q_OBJECT
 public:
  explicit TThemedCustomControl(QWidget* Parent = nullptr);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool MouseInControl() const { return FMouseInControl; }
  // The frame element drawn now: none without a border, else by enabled and hot state.
  TThemedFrame FrameElement() const;
  // Repaints the frame at once.
  void InvalidateFrame();

 protected:
  void SetMouseInControl(bool Value);
  void PaintFrame(QPainter& Painter);
  void paintEvent(QPaintEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
  bool FMouseInControl = false;
};
