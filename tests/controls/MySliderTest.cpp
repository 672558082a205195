/*
 * Exercises a multi-cursor slider as a live widget, by calling its setters, sending it mouse and
 * key events and grabbing its picture. The fixture builds a fresh host window and slider for each
 * test and logs the slider's Change signals, so a test can check both where a cursor ended and
 * what was reported on the way. Mouse tests turn values into pixels first, and picture tests
 * compare single pixels. Expected coordinates rest on the starting size of 150 by 12, cursor size
 * 8 and range 0 to 100 unless the test changes them.
 */
#include "controls/MySlider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

namespace {

// TColor keeps red in the lowest byte, so this is red B0, green C0, blue D0, the colour SetUp
// gives the host. Change both together, or the background checks fail.
constexpr TColor kBack = 0x00D0C0B0;

// Rebuilds the pixel as a TColor, because QRgb orders its bytes differently and cannot be compared
// with the cl constants. Expected system colours still need ColorToRGB, since a picture holds
// resolved colours.
TColor PixelOf(const QImage& Image, int X, int Y) {
  const QRgb P = Image.pixel(X, Y);
  return RGB(qRed(P), qGreen(P), qBlue(P));
}

// Every change the slider reported, in order.
using TChanges = std::vector<std::pair<int, TSliderChangeMode>>;

class SliderTest : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> Host;
  // Owned by Host as its Qt parent, so it dies with Host and must not be deleted here.
  TMySlider* Slider = nullptr;
  TChanges Changes;

  void SetUp() override {
    // This global outlives the slider, so it is reset before and after each test to keep one
    // test's value from reaching the next.
    SliderHitToggle = false;
    Host = std::make_unique<QWidget>();
    QPalette P = Host->palette();
    P.setColor(QPalette::Window, QColor(0xB0, 0xC0, 0xD0));
    Host->setPalette(P);
    Host->resize(300, 300);
    auto* S = new TMySlider(Host.get());
    S->setObjectName(QStringLiteral("SLLevels"));
    Host->show();
    Host->activateWindow();
    // Keyboard focus needs an active window, so being shown is not enough for the key tests. A
    // failed ASSERT in SetUp makes gtest skip the test body, so no test runs with a null Slider.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Host.get()));
    Slider = Host->findChild<TMySlider*>(QStringLiteral("SLLevels"));
    ASSERT_NE(Slider, nullptr);
    QObject::connect(Slider, &TMySlider::Change, [this](int Index, TSliderChangeMode Mode) {
      Changes.emplace_back(Index, Mode);
    });
  }
  void TearDown() override { SliderHitToggle = false; }

  // Gives a position that grabs the cursor standing at Value. The offset of 2 goes across the
  // slider and leaves the place on the scale alone: 50 has its tip at (74, 3), and the result (74,
  // 5) still reads back as 50.
  QPoint At(int Value) const {
    const TPoint P = Slider->ValueToPoint(Value);
    // A point inside the cursor's box, just beside its tip.
    return Slider->Orientation() == TSliderOrientation::soHorizontal ? QPoint(P.X, P.Y + 2) : QPoint(P.X + 2, P.Y);
  }
  // Drags with the left button held: a move has no causing button, so LeftButton appears only in
  // the held set. sendEvent returns after delivery, so the result can be checked at once.
  void Move(const QPoint& P) {
    QMouseEvent Event(QEvent::MouseMove, P, Slider->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Slider, &Event);
  }
  QImage Picture() { return Slider->grab().toImage(); }
};

TEST_F(SliderTest, StartsAsDesigned) {
  EXPECT_EQ(Slider->width(), 150);
  EXPECT_EQ(Slider->height(), 12);
  EXPECT_EQ(Slider->Min(), 0);
  EXPECT_EQ(Slider->Max(), 100);
  EXPECT_EQ(Slider->PageSize(), 8);
  EXPECT_EQ(Slider->CursorSize(), 8);
  EXPECT_TRUE(Slider->CheckCollision());
  EXPECT_EQ(Slider->CursorsCount(), 0);
  EXPECT_EQ(Slider->CurrentCursor(), -1);
  EXPECT_EQ(Slider->BarColors().Color1, clBtnShadow);
  EXPECT_EQ(Slider->BarColors().Color2, kBack);
  EXPECT_EQ(Slider->focusPolicy(), Qt::StrongFocus);
}

// Point is the cursor's tip. Bar excludes its right and bottom edges, so {8, 0, 142, 3} covers
// columns 8 to 141. The cursor size of 8 is kept free at both ends, which leaves 134 columns and
// 133 steps.
struct TGeometryCase {
  TSliderOrientation Orientation;
  TSliderBarPosition BarPosition;
  bool DrawBar;
  int Value;
  TPoint Point;
  TRect Bar;
};

TEST_F(SliderTest, ValuesAndPointsAlongBothOrientations) {
  const TGeometryCase Cases[] = {
      // 8 + Round(133 / 100 * 50): 66.5 rounds to 66.
      {TSliderOrientation::soHorizontal, TSliderBarPosition::bpTopLeft, true, 50, {74, 3}, {8, 0, 142, 3}},
      {TSliderOrientation::soHorizontal, TSliderBarPosition::bpTopLeft, true, 0, {8, 3}, {8, 0, 142, 3}},
      {TSliderOrientation::soHorizontal, TSliderBarPosition::bpTopLeft, true, 100, {141, 3}, {8, 0, 142, 3}},
      {TSliderOrientation::soHorizontal, TSliderBarPosition::bpTopLeft, false, 25, {41, 0}, {8, 0, 142, 3}},
      {TSliderOrientation::soHorizontal, TSliderBarPosition::bpBottomRight, true, 50, {74, 0}, {8, 9, 142, 12}},
      {TSliderOrientation::soVertical, TSliderBarPosition::bpTopLeft, true, 50, {3, 74}, {0, 8, 3, 142}},
      {TSliderOrientation::soVertical, TSliderBarPosition::bpBottomRight, true, 100, {0, 141}, {9, 8, 12, 142}},
  };
  for (const TGeometryCase& C : Cases) {
    // The cases share one slider, so each sets all three properties and does not depend on the
    // case before it.
    Slider->SetOrientation(C.Orientation);
    Slider->SetBarPosition(C.BarPosition);
    Slider->SetDrawBar(C.DrawBar);
    SCOPED_TRACE(testing::Message() << static_cast<int>(C.Orientation) << static_cast<int>(C.BarPosition) << C.DrawBar << ' ' << C.Value);
    EXPECT_EQ(Slider->ValueToPoint(C.Value), C.Point);
    EXPECT_EQ(Slider->GetBarRect(), C.Bar);
    // The way back rounds too: (74 - 8) / 133 * 100 is 49.6, which gives 50. This holds only while
    // there are at least as many pixels as values.
    EXPECT_EQ(Slider->PointToValue(C.Point.X, C.Point.Y), C.Value);
  }
  // Points beyond the scale give values beyond the range (clamped later, when set).
  Slider->SetOrientation(TSliderOrientation::soHorizontal);
  // (0 - 8) / 133 * 100 is -6.02, rounded to -6.
  EXPECT_EQ(Slider->PointToValue(0, 0), -6);
}

TEST_F(SliderTest, OrientationGivesTheDesignedSize) {
  // The thickness follows the bar: 12 with the starting bar of 3, so 12 - 3 + 5 = 14 with a bar of
  // 5.
  Slider->SetBarHeight(5);
  Slider->SetOrientation(TSliderOrientation::soVertical);
  EXPECT_EQ(Slider->size(), QSize(14, 150));
  Slider->SetOrientation(TSliderOrientation::soHorizontal);
  EXPECT_EQ(Slider->size(), QSize(150, 14));
}

TEST_F(SliderTest, PropertyWritersKeepTheirBounds) {
  // Cursor sizes are clamped to 4..20, with both ends allowed.
  const std::pair<int, int> Sizes[] = {{2, 4}, {30, 20}, {12, 12}, {4, 4}, {20, 20}};
  for (auto [Given, Kept] : Sizes) {
    Slider->SetCursorSize(Given);
    EXPECT_EQ(Slider->CursorSize(), Kept) << Given;
  }
  Slider->SetBarHeight(0);
  EXPECT_EQ(Slider->BarHeight(), 1);
  Slider->SetBarHeight(-3);
  EXPECT_EQ(Slider->BarHeight(), 1);

  // Min and Max refuse a bad value instead of clamping it. 100 equals Max here, so the range would
  // be empty and Min stays 0.
  Slider->SetMin(100);  // not below Max
  EXPECT_EQ(Slider->Min(), 0);
  Slider->SetMax(-1);  // not above Min
  EXPECT_EQ(Slider->Max(), 100);
  Slider->SetMax(255);
  Slider->SetMin(-10);
  EXPECT_EQ(Slider->Min(), -10);
  EXPECT_EQ(Slider->Max(), 255);

  Slider->AddCursor(5, clBlack, clWhite);
  Slider->SetCurrentCursor(3);  // no such cursor
  EXPECT_EQ(Slider->CurrentCursor(), 0);
  Slider->SetCurrentCursor(-1);
  EXPECT_EQ(Slider->CurrentCursor(), 0);
}

TEST_F(SliderTest, AddedCursorsAreNotClampedAndBecomeCurrent) {
  EXPECT_EQ(Slider->AddCursor(10, clBlack, clRed), 0);
  EXPECT_EQ(Slider->AddCursor(150, clBlack, clBlue), 1);
  EXPECT_EQ(Slider->CursorsCount(), 2);
  EXPECT_EQ(Slider->CurrentCursor(), 1);
  // 150 lies beyond Max, yet it is kept as the position and as the default. Only later moves are
  // clamped.
  EXPECT_EQ(Slider->GetPosition(1), 150);
  EXPECT_EQ(Slider->Cursor(1).Default, 150);
  // An index without a cursor reads as 0, so a result of 0 does not tell whether the cursor
  // exists.
  EXPECT_EQ(Slider->GetPosition(2), 0);
  EXPECT_EQ(Slider->GetPosition(-1), 0);
  EXPECT_TRUE(Changes.empty());
}

TEST_F(SliderTest, CursorsMeetButNeverCross) {
  Slider->AddCursor(10, clBlack, clWhite);
  Slider->AddCursor(20, clBlack, clWhite);
  Slider->AddCursor(60, clBlack, clWhite);

  QTest::mousePress(Slider, Qt::LeftButton, Qt::NoModifier, At(10));
  ASSERT_EQ(Slider->DraggedCursor(), 0);
  // The drag asks for 30 but stops at 20, where cursor 1 stands.
  Move(QPoint(Slider->ValueToPoint(30).X, 5));
  EXPECT_EQ(Slider->GetPosition(0), 20);
  // This is x = 8 - 66 - 100 = -158, far left of the widget. Cursor 0 has no left neighbour, so
  // Min holds it.
  Move(QPoint(Slider->ValueToPoint(-50).X - 100, 5));
  EXPECT_EQ(Slider->GetPosition(0), 0);
  QTest::mouseRelease(Slider, Qt::LeftButton, Qt::NoModifier, At(0));
  EXPECT_EQ(Slider->DraggedCursor(), -1);
  EXPECT_EQ(Changes, (TChanges{{0, TSliderChangeMode::cmMouse}, {0, TSliderChangeMode::cmMouse}}));

  // The middle cursor stays between both neighbours; without the check it passes them.
  Changes.clear();
  // The neighbours now stand at 0 and 60, which bound the next two moves.
  Slider->SetPosProperty(1, 90);
  EXPECT_EQ(Slider->GetPosition(1), 60);
  Slider->SetPosProperty(1, -5);
  EXPECT_EQ(Slider->GetPosition(1), 0);
  Slider->SetCheckCollision(false);
  Slider->SetPosProperty(1, 90);
  EXPECT_EQ(Slider->GetPosition(1), 90);
  // Max still holds when the collision check is off.
  Slider->SetPosProperty(1, 500);
  EXPECT_EQ(Slider->GetPosition(1), 100);
  EXPECT_EQ(Changes, (TChanges{{1, TSliderChangeMode::cmProperty}, {1, TSliderChangeMode::cmProperty}, {1, TSliderChangeMode::cmProperty}, {1, TSliderChangeMode::cmProperty}}));
  EXPECT_EQ(Slider->CurrentCursor(), 1);
  // Moving the cursor after release does nothing.
  Move(QPoint(Slider->ValueToPoint(50).X, 5));
  EXPECT_EQ(Changes.size(), 4u);
}

TEST_F(SliderTest, BeforeChangeMayAlterTheValueAndTheBoundsStillApply) {
  Slider->AddCursor(10, clBlack, clWhite);
  Slider->AddCursor(40, clBlack, clWhite);
  // The receiver changes the value through the reference. This works because a connection to a
  // plain functor runs inside the emit, before the slider applies its bounds: 15 becomes 30.
  QObject::connect(Slider, &TMySlider::BeforeChange, [](int, int& Value) { Value *= 2; });
  Slider->SetPosProperty(0, 15);
  EXPECT_EQ(Slider->GetPosition(0), 30);
  Slider->SetPosProperty(0, 30);  // 60, held by the next cursor
  EXPECT_EQ(Slider->GetPosition(0), 40);
  Slider->SetPosProperty(1, 80);  // 160, held by Max
  EXPECT_EQ(Slider->GetPosition(1), 100);
  Slider->SetPosProperty(5, 1);  // no such cursor
  EXPECT_EQ(Changes, (TChanges{{0, TSliderChangeMode::cmProperty}, {0, TSliderChangeMode::cmProperty}, {1, TSliderChangeMode::cmProperty}}));
}

TEST_F(SliderTest, OverlappingCursorsArePickedInTurn) {
  Slider->AddCursor(50, clBlack, clWhite);
  Slider->AddCursor(50, clBlack, clWhite);
  std::vector<int> Picked;
  for (int I = 0; I < 4; ++I) {
    // Adding left cursor 1 current, and the first press takes cursor 0, so both stacked cursors
    // can be reached. At(50) reads back as 50, so these presses report no change.
    QTest::mousePress(Slider, Qt::LeftButton, Qt::NoModifier, At(50));
    Picked.push_back(Slider->DraggedCursor());
    QTest::mouseRelease(Slider, Qt::LeftButton, Qt::NoModifier, At(50));
  }
  EXPECT_EQ(Picked, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_TRUE(Changes.empty());
  EXPECT_TRUE(Slider->hasFocus());
}

TEST_F(SliderTest, HitBoxesFollowOrientationAndBarPosition) {
  Slider->AddCursor(50, clBlack, clWhite);
  // Horizontal, bar above: the box spans x 66..81, y 3..10 under the tip at (74, 3).
  EXPECT_EQ(Slider->CursorAt(74, 3), 0);
  EXPECT_EQ(Slider->CursorAt(66, 10), 0);
  EXPECT_EQ(Slider->CursorAt(82, 5), -1);
  EXPECT_EQ(Slider->CursorAt(74, 2), -1);
  EXPECT_EQ(Slider->CursorAt(74, 11), -1);
  Slider->SetOrientation(TSliderOrientation::soVertical);
  // Vertical, bar left: tip at (3, 74), box x 3..10, y 66..81.
  EXPECT_EQ(Slider->CursorAt(3, 66), 0);
  EXPECT_EQ(Slider->CursorAt(10, 81), 0);
  EXPECT_EQ(Slider->CursorAt(2, 74), -1);
  EXPECT_EQ(Slider->CursorAt(5, 82), -1);
}

TEST_F(SliderTest, KeysMoveTheCurrentCursor) {
  struct TKeyCase {
    Qt::Key Key;
    int Expected;
  };
  // Up lowers the value and Down raises it, while PageUp raises it by the page size of 8 and
  // PageDown lowers it. Key_A stands for keys that do nothing.
  const TKeyCase Cases[] = {{Qt::Key_Left, 49},  {Qt::Key_Up, 49},      {Qt::Key_Right, 51},
                            {Qt::Key_Down, 51},  {Qt::Key_Home, 0},     {Qt::Key_End, 100},
                            {Qt::Key_PageUp, 58}, {Qt::Key_PageDown, 42}, {Qt::Key_A, 50}};
  Slider->AddCursor(20, clBlack, clWhite);
  Slider->AddCursor(50, clBlack, clWhite);
  // With the check on, cursor 0 at 20 would stop cursor 1 on its way to Home.
  Slider->SetCheckCollision(false);
  Slider->setFocus();
  for (const TKeyCase& C : Cases) {
    Slider->SetPosProperty(1, 50);
    // Putting the cursor back to 50 can itself report a change, so the log is emptied just before
    // the key.
    Changes.clear();
    QTest::keyClick(Slider, C.Key);
    EXPECT_EQ(Slider->GetPosition(1), C.Expected) << C.Key;
    EXPECT_EQ(Slider->GetPosition(0), 20) << C.Key;
    if (C.Expected != 50) EXPECT_EQ(Changes, (TChanges{{1, TSliderChangeMode::cmKey}})) << C.Key;
    else EXPECT_TRUE(Changes.empty());
  }
  // Home twice: the second press changes nothing and reports nothing.
  QTest::keyClick(Slider, Qt::Key_Home);
  Changes.clear();
  QTest::keyClick(Slider, Qt::Key_Home);
  EXPECT_TRUE(Changes.empty());
  // The keyboard follows the cursor moved last.
  Slider->SetPosProperty(0, 10);
  QTest::keyClick(Slider, Qt::Key_Right);
  EXPECT_EQ(Slider->GetPosition(0), 11);
}

TEST_F(SliderTest, KeysWithoutCursorsDoNothing) {
  Slider->setFocus();
  QTest::keyClick(Slider, Qt::Key_Right);
  EXPECT_TRUE(Changes.empty());
}

TEST_F(SliderTest, DoubleClickRestoresTheDefaultOnlyWhenAllowed) {
  Slider->AddCursor(30, clBlack, clWhite);
  Slider->SetPosProperty(0, 70);
  Changes.clear();
  // At(70) is x = 101, which reads back as 70, so the presses within the double click leave the
  // cursor where it is.
  QTest::mouseDClick(Slider, Qt::LeftButton, Qt::NoModifier, At(70));
  EXPECT_EQ(Slider->GetPosition(0), 70);
  EXPECT_TRUE(Changes.empty());

  Slider->SetCanReset(true);
  QTest::mouseDClick(Slider, Qt::LeftButton, Qt::NoModifier, At(70));
  EXPECT_EQ(Slider->GetPosition(0), 30);
  EXPECT_EQ(Changes, (TChanges{{0, TSliderChangeMode::cmMouse}}));
  // A drag left over from the double click would let the next move carry the restored cursor away.
  EXPECT_EQ(Slider->DraggedCursor(), -1);
}

TEST_F(SliderTest, ClickBesideTheCursorsMovesTheCurrentOneWhenAllowed) {
  Slider->AddCursor(10, clBlack, clWhite);
  Slider->AddCursor(90, clBlack, clWhite);
  Slider->SetCurrentCursor(0);
  // x = 61 lies between the cursor boxes, which span 13..28 and 120..135.
  const QPoint Beside(Slider->ValueToPoint(40).X, 5);
  QTest::mouseClick(Slider, Qt::LeftButton, Qt::NoModifier, Beside);
  EXPECT_EQ(Slider->GetPosition(0), 10);

  Slider->SetClickMove(true);
  QTest::mousePress(Slider, Qt::LeftButton, Qt::NoModifier, Beside);
  EXPECT_EQ(Slider->GetPosition(0), 40);
  EXPECT_EQ(Slider->DraggedCursor(), 0);
  Move(QPoint(Slider->ValueToPoint(45).X, 5));
  // The release is at the pixel of 40, but the cursor stays at 45: only moves are applied, not the
  // release position.
  QTest::mouseRelease(Slider, Qt::LeftButton, Qt::NoModifier, Beside);
  EXPECT_EQ(Slider->GetPosition(0), 45);
  EXPECT_EQ(Changes, (TChanges{{0, TSliderChangeMode::cmMouse}, {0, TSliderChangeMode::cmMouse}}));

  // Another button takes no cursor.
  QTest::mousePress(Slider, Qt::RightButton, Qt::NoModifier, At(90));
  EXPECT_EQ(Slider->DraggedCursor(), -1);
  QTest::mouseRelease(Slider, Qt::RightButton, Qt::NoModifier, At(90));
}

TEST_F(SliderTest, CursorsAreDrawnAsTrianglesInTheirColours) {
  Slider->AddCursor(50, clBlue, clRed);
  QImage Image = Picture();
  // Tip at (74, 3), base from (66, 11) to (82, 11): inside red, the outline blue.
  EXPECT_EQ(PixelOf(Image, 74, 8), clRed);
  EXPECT_EQ(PixelOf(Image, 74, 11), clBlue);
  // Two rows below the tip the triangle reaches only from x 72 to 76.
  EXPECT_EQ(PixelOf(Image, 68, 5), kBack);  // beside the tip, above the slope

  Slider->setEnabled(false);
  Image = Picture();
  EXPECT_EQ(PixelOf(Image, 74, 8), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(Image, 74, 11), ColorToRGB(clBtnShadow));
  Slider->setEnabled(true);

  // Bar below: the cursor hangs from the top and points down at the bar.
  Slider->SetBarPosition(TSliderBarPosition::bpBottomRight);
  Image = Picture();
  EXPECT_EQ(PixelOf(Image, 74, 3), clRed);
  EXPECT_EQ(PixelOf(Image, 74, 8), clBlue);
  EXPECT_EQ(PixelOf(Image, 74, 9), ColorToRGB(clBtnShadow));  // the bar's sunken top edge
}

TEST_F(SliderTest, BoxBarIsFramedAndFilled) {
  Slider->SetBarHeight(6);
  Slider->SetBarColors(clNavy, clYellow);
  QImage Image = Picture();
  // Sunken edge around (8, 0, 142, 6), then the navy frame, then the yellow fill.
  EXPECT_EQ(PixelOf(Image, 8, 0), ColorToRGB(clBtnShadow));
  // The rectangle excludes its right and bottom edges, so its last pixel is (141, 5). Each ring
  // lies one pixel further in.
  EXPECT_EQ(PixelOf(Image, 141, 5), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelOf(Image, 9, 1), clNavy);
  EXPECT_EQ(PixelOf(Image, 140, 4), clNavy);
  EXPECT_EQ(PixelOf(Image, 10, 2), clYellow);
  EXPECT_EQ(PixelOf(Image, 139, 3), clYellow);

  Slider->SetBarFrameStyle(TSliderBarFrame::bfRaised);
  // clNone as the first colour leaves the frame out, so the fill already starts at (9, 1).
  Slider->SetBarColors(clNone, clYellow);
  Image = Picture();
  EXPECT_EQ(PixelOf(Image, 8, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelOf(Image, 9, 1), clYellow);

  Slider->SetDrawBar(false);
  Image = Picture();
  EXPECT_EQ(PixelOf(Image, 10, 2), kBack);
}

TEST_F(SliderTest, GradientBarRunsAlongTheSlider) {
  Slider->SetBarHeight(6);
  // Without an edge the gradient covers the whole bar, so its outermost columns and rows can be
  // sampled.
  Slider->SetBarFrameStyle(TSliderBarFrame::bfNone);
  Slider->SetBarStyle(TSliderBarStyle::bsGradient);
  Slider->SetBarColors(clBlack, clWhite);
  QImage Image = Picture();
  // 134 columns from black toward white.
  EXPECT_EQ(PixelOf(Image, 8, 3), clBlack);
  // 255 * 67 / 134 is 127.5, cut to 127.
  EXPECT_EQ(PixelOf(Image, 8 + 67, 0), RGB(127, 127, 127));
  EXPECT_EQ(PixelOf(Image, 8 + 67, 5), RGB(127, 127, 127));
  Slider->SetOrientation(TSliderOrientation::soVertical);
  Image = Picture();
  EXPECT_EQ(PixelOf(Image, 2, 8 + 67), RGB(127, 127, 127));
}

TEST_F(SliderTest, ProgressBarSplitsAtTheFirstCursor) {
  Slider->setFixedSize(150, 20);
  Slider->SetBarHeight(6);
  Slider->SetMax(255);
  Slider->SetBarStyle(TSliderBarStyle::bsProgress);
  Slider->SetBarColors(clGreen, clRed);
  Slider->AddCursor(0, clBlack, clWhite);
  // Reads row 2 of the bar from column 9 to 140, which is the bar less one pixel of edge at each
  // end: 132 colours.
  auto Row = [this] {
    const QImage Image = Picture();
    std::vector<TColor> Colors;
    for (int X = 9; X < 141; ++X) Colors.push_back(PixelOf(Image, X, 2));
    return Colors;
  };
  // At 0 the cursor's column is 8, just left of the sampled ones, so none is red. At 255 it is
  // 141, just right of them.
  EXPECT_EQ(Row(), std::vector<TColor>(132, clGreen));
  Slider->SetPosProperty(0, 255);
  EXPECT_EQ(Row(), std::vector<TColor>(132, clRed));
  // Between: red up to the cursor's column, green after it.
  Slider->SetPosProperty(0, 100);
  // 8 + Round(133 * 100 / 255) = 60, so columns 9 to 60 are red and 61 to 140 green.
  const int X = Slider->ValueToPoint(100).X;
  const std::vector<TColor> Colors = Row();
  for (int I = 0; I < 132; ++I) EXPECT_EQ(Colors[I], 9 + I <= X ? clRed : clGreen) << 9 + I;
}

TEST_F(SliderTest, VerticalProgressBarSplitsFromTheTop) {
  Slider->SetOrientation(TSliderOrientation::soVertical);
  Slider->SetBarHeight(6);
  Slider->SetBarFrameStyle(TSliderBarFrame::bfNone);
  Slider->SetBarStyle(TSliderBarStyle::bsProgress);
  Slider->SetBarColors(clGreen, clRed);
  Slider->AddCursor(40, clBlack, clWhite);
  const QImage Image = Picture();
  // 8 + Round(53.2) = 61. The cursor's own row still has the second colour.
  const int Y = Slider->ValueToPoint(40).Y;
  EXPECT_EQ(PixelOf(Image, 2, 8), clRed);
  EXPECT_EQ(PixelOf(Image, 2, Y), clRed);
  EXPECT_EQ(PixelOf(Image, 2, Y + 1), clGreen);
  EXPECT_EQ(PixelOf(Image, 2, 141), clGreen);
}

TEST_F(SliderTest, CustomBarIsDrawnByItsReceiver) {
  Slider->SetBarStyle(TSliderBarStyle::bsCustom);
  Slider->SetBarFrameStyle(TSliderBarFrame::bfNone);
  TRect Asked;
  QObject::connect(Slider, &TMySlider::CustomDrawBar, [&Asked](TCanvas* Canvas, const TRect& Bar) {
    Asked = Bar;
    Canvas->Brush.Color = clFuchsia;
    Canvas->FillRect(Bar);
  });
  // Grabbing paints at once, so the receiver has run and filled Asked before the checks.
  const QImage Image = Picture();
  EXPECT_EQ(Asked, Rect(8, 0, 142, 3));
  EXPECT_EQ(PixelOf(Image, 20, 1), clFuchsia);
}

TEST_F(SliderTest, TooSmallASliderStillAnswers) {
  // The free 8 pixels at both ends need 16, so a width of 10 leaves the bar no length. Conversions
  // then fall back on the start of the bar and on 0, and painting must still finish.
  Slider->setFixedSize(10, 12);
  Slider->AddCursor(50, clBlack, clWhite);
  EXPECT_EQ(Slider->ValueToPoint(50), Point(8, 3));
  EXPECT_EQ(Slider->PointToValue(5, 5), 0);
  const QImage Image = Picture();
  EXPECT_EQ(Image.width(), 10);
}

}  // namespace
