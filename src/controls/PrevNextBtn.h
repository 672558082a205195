// The small single-arrow button of the program (drop-down button of the spin edits and
// of the drop-down text edit, previous and next buttons) and the two-arrow up-down it is
// made of.
//
// TCustomUpDown is the two-arrow part that numeric boxes use: a press on one half clicks
// once and, while held, clicks again after a pause and then at a steady pace as long as
// the mouse stays over that half. TMyUpDown chooses when its click fires; TPrevNextButton
// holds a TMyUpDown twice its own size, placed so that only the half with the wanted
// arrow shows.
#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

// The half of an up-down: btNext is the up (or right) arrow, btPrev the down (or left).
enum class TUDBtnType { btNext, btPrev };
enum class TUDOrientation { udVertical, udHorizontal };

class TCustomUpDown : public QWidget {
  Q_OBJECT
 public:
  // Pause before the first repeated click of a held half, then the pace of the repeats.
  static constexpr int RepeatDelay = 400;
  static constexpr int RepeatInterval = 100;

  explicit TCustomUpDown(QWidget* Parent = nullptr);

  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  // The rectangle of a half: vertical, the upper half is btNext; horizontal, the right one.
  QRect ButtonRect(TUDBtnType Button) const;
  TUDBtnType ButtonAt(const QPoint& P) const;
  // The half held down by the left button, none when the button is up.
  std::optional<TUDBtnType> PressedButton() const { return FPressed; }

 protected:
  // One click of the up-down: on a press and at every repeat while held.
  virtual void Click(TUDBtnType Button) {}

  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

 private:
  TUDOrientation FOrientation = TUDOrientation::udVertical;
  std::optional<TUDBtnType> FPressed;
  bool FOverPressed = false;
  std::optional<TUDBtnType> FHot;
  QTimer FRepeat;

  void RepeatTick();
};

// When the click of a TMyUpDown fires: on release over it, on press after a short
// pause, or on press and repeatedly while held.
enum class TClickMode { cmUp, cmDown, cmMulti };

class TMyUpDown : public TCustomUpDown {
  Q_OBJECT
 public:
  // Pause between the press and the click in cmDown, with the pressed look shown.
  static constexpr int DownClickPause = 100;

  explicit TMyUpDown(QWidget* Parent = nullptr);

  TClickMode ClickMode() const { return FClickMode; }
  void SetClickMode(TClickMode Value) { FClickMode = Value; }

 signals:
  // No direction: the half that shows decides it.
  void OnClick();
  // Every release of the left button, over the control or not.
  void OnEndClick();

 protected:
  void Click(TUDBtnType Button) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TClickMode FClickMode = TClickMode::cmMulti;

  // The part of the control that can be seen: its rectangle cut to its parent's.
  QRect VisibleRect() const;
};

enum class TPNStyle { stDown, stUp, stLeft, stRight };

class TPrevNextButton : public QWidget {
  Q_OBJECT
 public:
  explicit TPrevNextButton(QWidget* Parent = nullptr);

  TClickMode ClickMode() const { return FUpDown->ClickMode(); }
  void SetClickMode(TClickMode Value) { FUpDown->SetClickMode(Value); }
  TPNStyle Style() const { return FStyle; }
  void SetStyle(TPNStyle Value);
  TMyUpDown* UpDown() const { return FUpDown; }
  // Width and height := the width of a vertical scroll bar.
  void DefaulSize();
  // The button's own click: fires OnClick.
  void Click();

 signals:
  void OnClick();
  void OnEndClick();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  TMyUpDown* FUpDown;
  TPNStyle FStyle = TPNStyle::stDown;

  void PlaceUpDown();
};
