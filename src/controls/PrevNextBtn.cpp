/*
 * Draws a two-button up-down control and uses it to make a single arrow button. The base control
 * turns mouse events into pressed and hot state and calls Click on press and on timer ticks; the
 * derived control decides by its click mode whether a press, a repeat or a release emits OnClick.
 * The outer button holds such a control about twice its own size and shifts it so that one half
 * fills the button while the parent's edge clips the other. Its signals are passed on to the outer
 * button's own.
 */
#include "controls/PrevNextBtn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <chrono>
#include <thread>

#include "controls/XPParams.h"

TCustomUpDown::TCustomUpDown(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, moves arrive only while a button is held, and the hot half could not follow
  // the mouse.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FRepeat.setSingleShot(false);
  connect(&FRepeat, &QTimer::timeout, this, &TCustomUpDown::RepeatTick);
}

void TCustomUpDown::SetOrientation(TUDOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  update();
}

// The second half takes the odd pixel: a height of 17 gives 8 rows to btNext and 9 to btPrev.
// Vertically btNext comes first, horizontally btPrev does.
QRect TCustomUpDown::ButtonRect(TUDBtnType Button) const {
  const int W = width(), H = height();
  if (FOrientation == TUDOrientation::udVertical) {
    const int Half = H / 2;
    return Button == TUDBtnType::btNext ? QRect(0, 0, W, Half) : QRect(0, Half, W, H - Half);
  }
  const int Half = W / 2;
  return Button == TUDBtnType::btPrev ? QRect(0, 0, Half, H) : QRect(Half, 0, W - Half, H);
}

// A point outside both halves counts as btPrev, so callers check the bounds first where that
// matters.
TUDBtnType TCustomUpDown::ButtonAt(const QPoint& P) const {
  return ButtonRect(TUDBtnType::btNext).contains(P) ? TUDBtnType::btNext : TUDBtnType::btPrev;
}

void TCustomUpDown::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.fillRect(rect(), palette().color(QPalette::Button));
  for (const TUDBtnType Button : {TUDBtnType::btNext, TUDBtnType::btPrev}) {
    QStyleOptionButton Face;
    Face.initFrom(this);
    Face.rect = ButtonRect(Button);
    // initFrom sets these flags for the whole widget; they are cleared so that the hover look can
    // be given to the hot half alone.
    Face.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    const bool Down = FPressed == Button && FOverPressed;
    Face.state |= Down ? QStyle::State_Sunken : QStyle::State_Raised;
    if (FHot == Button && isEnabled()) Face.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &Face, &Painter, this);
    QStyleOption Arrow;
    Arrow.initFrom(this);
    Arrow.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    // A fifth of the shorter side, but at least 2: a 16 pixel half gets 3, a 9 pixel half gets 2.
    const int Inset = std::max(2, std::min(Face.rect.width(), Face.rect.height()) / 5);
    Arrow.rect = Face.rect.adjusted(Inset, Inset, -Inset, -Inset);
    if (Down) Arrow.rect.translate(1, 1);
    QStyle::PrimitiveElement Element;
    if (FOrientation == TUDOrientation::udVertical)
      Element = Button == TUDBtnType::btNext ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
    else
      Element = Button == TUDBtnType::btNext ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft;
    style()->drawPrimitive(Element, &Arrow, &Painter, this);
  }
}

void TCustomUpDown::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(Event);
    return;
  }
  const TUDBtnType Button = ButtonAt(Event->position().toPoint());
  FPressed = Button;
  FOverPressed = true;
  update();
  // Started before Click, so that a release handled inside a slot still finds the timer running
  // and stops it.
  FRepeat.start(RepeatDelay);
  Click(Button);
}

void TCustomUpDown::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const std::optional<TUDBtnType> Hot =
      rect().contains(P) ? std::optional<TUDBtnType>(ButtonAt(P)) : std::nullopt;
  bool Changed = Hot != FHot;
  FHot = Hot;
  // Moves keep coming while the button is held, even from outside; leaving the pressed half raises
  // it and pauses the repeat, and returning resumes both.
  if (FPressed) {
    const bool Over = ButtonRect(*FPressed).contains(P);
    Changed = Changed || Over != FOverPressed;
    FOverPressed = Over;
  }
  if (Changed) update();
  QWidget::mouseMoveEvent(Event);
}

void TCustomUpDown::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    FRepeat.stop();
    FPressed.reset();
    FOverPressed = false;
    update();
  }
  QWidget::mouseReleaseEvent(Event);
}

void TCustomUpDown::leaveEvent(QEvent* Event) {
  if (FHot) {
    FHot.reset();
    update();
  }
  QWidget::leaveEvent(Event);
}

void TCustomUpDown::RepeatTick() {
  if (!FPressed) {
    FRepeat.stop();
    return;
  }
  // The first tick comes after RepeatDelay; from then on the timer runs at RepeatInterval.
  if (FRepeat.interval() != RepeatInterval) FRepeat.setInterval(RepeatInterval);
  // A held half repeats only while the mouse is over it.
  if (FOverPressed) Click(*FPressed);
}

TMyUpDown::TMyUpDown(QWidget* Parent) : TCustomUpDown(Parent) {}

// Reached from the base press and from each repeat, so the other two modes must stay silent here
// and emit from their own mouse handlers.
void TMyUpDown::Click(TUDBtnType) {
  if (FClickMode == TClickMode::cmMulti) emit OnClick();
}

void TMyUpDown::mousePressEvent(QMouseEvent* Event) {
  TCustomUpDown::mousePressEvent(Event);
  if (Event->button() != Qt::LeftButton || FClickMode != TClickMode::cmDown) return;
  // The pressed look shows for a moment before the click acts.
  repaint();
  // This blocks the event loop, so the pressed look needs the immediate repaint(); an update()
  // would be drawn only after the pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(DownClickPause));
  emit OnClick();
}

void TMyUpDown::mouseReleaseEvent(QMouseEvent* Event) {
  TCustomUpDown::mouseReleaseEvent(Event);
  if (Event->button() != Qt::LeftButton) return;
  // A release over the clipped half or outside the parent is no click, but OnEndClick still
  // follows.
  if (FClickMode == TClickMode::cmUp && VisibleRect().contains(Event->position().toPoint())) emit OnClick();
  emit OnEndClick();
}

QRect TMyUpDown::VisibleRect() const {
  const QWidget* P = parentWidget();
  if (!P) return rect();
  // The parent's area in this widget's coordinates: with the control at y = -16 in a 16 pixel
  // parent, it starts at y = 16.
  return rect() & QRect(mapFromParent(QPoint(0, 0)), P->size());
}

TPrevNextButton::TPrevNextButton(QWidget* Parent) : QWidget(Parent), FUpDown(new TMyUpDown(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  FUpDown->setObjectName(QStringLiteral("UpDown"));
  FUpDown->SetClickMode(TClickMode::cmUp);
  connect(FUpDown, &TMyUpDown::OnClick, this, &TPrevNextButton::Click);
  connect(FUpDown, &TMyUpDown::OnEndClick, this, &TPrevNextButton::OnEndClick);
  DefaulSize();
  // Qt delays the resize event of a hidden widget, so the first placement is made directly.
  PlaceUpDown();
}

void TPrevNextButton::DefaulSize() {
  const int S = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  resize(S, S);
}

void TPrevNextButton::Click() { emit OnClick(); }

void TPrevNextButton::SetStyle(TPNStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  FUpDown->SetOrientation(Value == TPNStyle::stDown || Value == TPNStyle::stUp ? TUDOrientation::udVertical : TUDOrientation::udHorizontal);
  PlaceUpDown();
}

// Example for stDown at 16 by 16: the plain case gives top -16 and height 32, so the lower half
// starts at 0. With the system style the top is -18 and the height 35; the lower half starts at -1
// and its border rows fall just outside.
void TPrevNextButton::PlaceUpDown() {
  const int W = width(), H = height();
  const bool System = IsSystemStyle();
  const int D = System ? 1 : 0;
  // Left, top, right and bottom edges (right and bottom exclusive).
  int L = 0, T = 0, Ri = W, B = H;
  switch (FStyle) {
    case TPNStyle::stUp: B = 2 * H + D; break;
    case TPNStyle::stDown: T = -H - D; break;
    case TPNStyle::stLeft: Ri = 2 * W + D; break;
    case TPNStyle::stRight: L = -W - D; break;
  }
  if (System) {
    // The up-down's own frame falls outside the button.
    --L; --T; ++Ri; ++B;
    if (FStyle == TPNStyle::stLeft || FStyle == TPNStyle::stRight) --B;
  }
  FUpDown->setGeometry(L, T, Ri - L, B - T);
}

void TPrevNextButton::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.fillRect(rect(), palette().color(QPalette::Button));
}

void TPrevNextButton::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  PlaceUpDown();
}
