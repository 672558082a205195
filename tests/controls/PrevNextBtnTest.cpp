/*
 * Drives TPrevNextButton and the TMyUpDown inside it with synthetic mouse events, and counts the
 * resulting signals with QSignalSpy. The button shows one half of a larger up-down, so the tests
 * send events to the up-down while giving positions in the button's coordinates. They check which
 * half is visible for each style, when a click is reported in each click mode, and how size and
 * enabled state reach the inner control. The last test uses a TMyUpDown by itself, where holding
 * the mouse repeats the click. Counts add up within a test, so the order of the presses matters.
 */
#include "controls/PrevNextBtn.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "controls/XPParams.h"

namespace {

// Parent is declared before Button because Button's initializer takes its address. Parent also
// owns the button as a QObject child, so nothing here deletes it.
struct TButtonFixture {
  QWidget Parent;
  TPrevNextButton* Button;
  TMyUpDown* UpDown;
  TButtonFixture() : Button(new TPrevNextButton(&Parent)) {
    Parent.resize(100, 100);
    Button->setGeometry(20, 20, 17, 17);
    UpDown = Button->findChild<TMyUpDown*>(QStringLiteral("UpDown"));
    Parent.show();
  }
  // A point of the button in the up-down's coordinates.
  QPoint At(int X, int Y) const { return UpDown->mapFrom(Button, QPoint(X, Y)); }
};

TEST(PrevNextBtn, DefaultButtonClicksOnReleaseOverItOnly) {
  TButtonFixture F;
  // ASSERT rather than EXPECT: At() and the presses below dereference UpDown, so the test must
  // stop here if the lookup by name failed.
  ASSERT_NE(F.UpDown, nullptr);
  EXPECT_EQ(F.Button->ClickMode(), TClickMode::cmUp);
  QSignalSpy Clicks(F.Button, &TPrevNextButton::OnClick);
  QSignalSpy Ends(F.Button, &TPrevNextButton::OnEndClick);

  // Three left presses follow. Each one raises the OnEndClick count, but only the first is
  // released over the button, which leaves 1 click and 3 ends.
  QTest::mousePress(F.UpDown, Qt::LeftButton, {}, F.At(8, 8));
  EXPECT_EQ(Clicks.count(), 0);  // nothing on the press itself
  QTest::mouseRelease(F.UpDown, Qt::LeftButton, {}, F.At(9, 9));
  EXPECT_EQ(Clicks.count(), 1);
  EXPECT_EQ(Ends.count(), 1);

  // Pressed, then dragged away: only the end of the click.
  QTest::mousePress(F.UpDown, Qt::LeftButton, {}, F.At(8, 8));
  // The button is 17 x 17, so (60, 60) is well outside it.
  QTest::mouseRelease(F.UpDown, Qt::LeftButton, {}, F.At(60, 60));
  EXPECT_EQ(Clicks.count(), 1);
  EXPECT_EQ(Ends.count(), 2);

  // Released over the hidden half of the up-down (above the button): not over the button.
  QTest::mousePress(F.UpDown, Qt::LeftButton, {}, F.At(8, 8));
  QTest::mouseRelease(F.UpDown, Qt::LeftButton, {}, F.At(8, -4));
  EXPECT_EQ(Clicks.count(), 1);
  EXPECT_EQ(Ends.count(), 3);

  // Other buttons of the mouse do nothing.
  QTest::mouseClick(F.UpDown, Qt::RightButton, {}, F.At(8, 8));
  EXPECT_EQ(Clicks.count(), 1);
  EXPECT_EQ(Ends.count(), 3);
}

TEST(PrevNextBtn, InnerUpDownShowsTheHalfOfTheStyle) {
  struct Case {
    bool SystemStyle;
    TPNStyle Style;
    QRect Geometry;  // of the up-down in a 17 x 15 button
    TUDOrientation Orientation;
    TUDBtnType Shown;
  };
  // The last four rows show the plain rule: the up-down is twice the button along its axis and
  // shifted so that the wanted half covers it. For stDown it is 17 x 30, moved up by 15. The
  // system style rows add a frame that lies outside the button. The two-point QRect form includes
  // both corners, so -1 to 17 is 19 pixels wide, one more than the button on each side.
  const Case Cases[] = {
      {true, TPNStyle::stUp, QRect(QPoint(-1, -1), QPoint(17, 31)), TUDOrientation::udVertical, TUDBtnType::btNext},
      {true, TPNStyle::stDown, QRect(QPoint(-1, -17), QPoint(17, 15)), TUDOrientation::udVertical, TUDBtnType::btPrev},
      {true, TPNStyle::stLeft, QRect(QPoint(-1, -1), QPoint(35, 14)), TUDOrientation::udHorizontal, TUDBtnType::btPrev},
      {true, TPNStyle::stRight, QRect(QPoint(-19, -1), QPoint(17, 14)), TUDOrientation::udHorizontal, TUDBtnType::btNext},
      {false, TPNStyle::stUp, QRect(0, 0, 17, 30), TUDOrientation::udVertical, TUDBtnType::btNext},
      {false, TPNStyle::stDown, QRect(0, -15, 17, 30), TUDOrientation::udVertical, TUDBtnType::btPrev},
      {false, TPNStyle::stLeft, QRect(0, 0, 34, 15), TUDOrientation::udHorizontal, TUDBtnType::btPrev},
      {false, TPNStyle::stRight, QRect(-17, 0, 34, 15), TUDOrientation::udHorizontal, TUDBtnType::btNext},
  };
  for (const Case& C : Cases) {
    // Set before the button is built, so that construction, sizing and style changes all happen
    // under the style being tested.
    SetSystemStyleActive(C.SystemStyle);
    TPrevNextButton Button;
    Button.resize(17, 15);
    // A new button starts as stDown, so passing through stUp makes the stDown rows a real change
    // of style as well.
    Button.SetStyle(TPNStyle::stUp);
    Button.SetStyle(C.Style);
    TMyUpDown* U = Button.UpDown();
    EXPECT_EQ(U->geometry(), C.Geometry) << C.SystemStyle << " " << static_cast<int>(C.Style);
    EXPECT_EQ(U->Orientation(), C.Orientation);
    // Every pixel of the button belongs to the half with the wanted arrow.
    for (const QPoint P : {QPoint(0, 0), QPoint(16, 0), QPoint(0, 14), QPoint(16, 14), QPoint(8, 7)})
      EXPECT_EQ(U->ButtonAt(U->mapFromParent(P)), C.Shown) << static_cast<int>(C.Style) << " at " << P.x() << "," << P.y();
  }
  // The setting outlives the buttons, so it is put back for the tests that follow. The loop uses
  // only EXPECT, which does not return early, so this line is reached after a mismatch too.
  SetSystemStyleActive(true);
}

TEST(PrevNextBtn, StyleChangeTurnsTheUpDownAndResizeReplacesIt) {
  TButtonFixture F;
  EXPECT_EQ(F.Button->Style(), TPNStyle::stDown);
  EXPECT_EQ(F.UpDown->Orientation(), TUDOrientation::udVertical);
  F.Button->SetStyle(TPNStyle::stRight);
  EXPECT_EQ(F.UpDown->Orientation(), TUDOrientation::udHorizontal);
  EXPECT_EQ(F.UpDown->ButtonAt(F.At(8, 8)), TUDBtnType::btNext);
  // At() maps afresh on each call, so the points below stay in button coordinates after the
  // up-down has moved. An up-down still placed for a 17-pixel button would not reach x = 29.
  F.Button->resize(30, 20);
  EXPECT_EQ(F.UpDown->geometry().right(), 30);  // its frame still one pixel past the right edge
  EXPECT_EQ(F.UpDown->ButtonAt(F.At(1, 1)), TUDBtnType::btNext);
  EXPECT_EQ(F.UpDown->ButtonAt(F.At(29, 18)), TUDBtnType::btNext);
}

TEST(PrevNextBtn, DefaultSizeIsTheScrollBarWidth) {
  TPrevNextButton Button;
  // The width depends on the platform's style, so the expected value is asked from the style
  // instead of being written as a number.
  const int S = Button.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Button);
  EXPECT_EQ(Button.size(), QSize(S, S));
}

TEST(PrevNextBtn, DisablingTheButtonDisablesTheUpDown) {
  TButtonFixture F;
  QSignalSpy Clicks(F.Button, &TPrevNextButton::OnClick);
  F.Button->setEnabled(false);
  EXPECT_FALSE(F.UpDown->isEnabled());
  // QTest delivers the event straight to the up-down, so it is the disabled state that keeps the
  // count at 0.
  QTest::mouseClick(F.UpDown, Qt::LeftButton, {}, F.At(8, 8));
  EXPECT_EQ(Clicks.count(), 0);
  F.Button->setEnabled(true);
  EXPECT_TRUE(F.UpDown->isEnabled());
  QTest::mouseClick(F.UpDown, Qt::LeftButton, {}, F.At(8, 8));
  EXPECT_EQ(Clicks.count(), 1);
}

TEST(PrevNextBtn, DownModeClicksOnPressAfterAPause) {
  TButtonFixture F;
  F.Button->SetClickMode(TClickMode::cmDown);
  EXPECT_EQ(F.UpDown->ClickMode(), TClickMode::cmDown);
  QSignalSpy Clicks(F.Button, &TPrevNextButton::OnClick);
  QElapsedTimer Clock;
  // Started before the press because the pause happens inside mousePress, which returns only after
  // the click has been reported.
  Clock.start();
  QTest::mousePress(F.UpDown, Qt::LeftButton, {}, F.At(8, 8));
  EXPECT_GE(Clock.elapsed(), TMyUpDown::DownClickPause);
  EXPECT_EQ(Clicks.count(), 1);
  QTest::mouseRelease(F.UpDown, Qt::LeftButton, {}, F.At(8, 8));
  EXPECT_EQ(Clicks.count(), 1);  // the release adds none
}

TEST(PrevNextBtn, MultiModeRepeatsWhileHeldOverTheHalf) {
  TMyUpDown UpDown;
  EXPECT_EQ(UpDown.ClickMode(), TClickMode::cmMulti);
  UpDown.resize(17, 30);
  UpDown.show();
  QSignalSpy Clicks(&UpDown, &TMyUpDown::OnClick);
  QSignalSpy Ends(&UpDown, &TMyUpDown::OnEndClick);
  // The up-down is 30 high, so y = 4 is in the upper half (btNext) and y = 25, used later, in the
  // lower one.
  QTest::mousePress(&UpDown, Qt::LeftButton, {}, QPoint(8, 4));
  EXPECT_EQ(Clicks.count(), 1);  // at once
  EXPECT_EQ(UpDown.PressedButton(), TUDBtnType::btNext);
  QTest::qWait(TMyUpDown::RepeatDelay + 4 * TMyUpDown::RepeatInterval);
  const int Held = Clicks.count();
  // The click of the press plus at least two repeats. The wait has room for more, so a late timer
  // does not fail the test.
  EXPECT_GE(Held, 3);
  // Over the other half the repeats pause; back over the pressed one they go on.
  QTest::mouseMove(&UpDown, QPoint(8, 25));
  // Sampled after the move, so a repeat that came just before it is not taken for one made over
  // the wrong half.
  const int Away = Clicks.count();
  QTest::qWait(4 * TMyUpDown::RepeatInterval);
  EXPECT_EQ(Clicks.count(), Away);
  QTest::mouseMove(&UpDown, QPoint(8, 4));
  QTest::qWait(4 * TMyUpDown::RepeatInterval);
  EXPECT_GT(Clicks.count(), Away);
  QTest::mouseRelease(&UpDown, Qt::LeftButton, {}, QPoint(8, 4));
  const int Released = Clicks.count();
  QTest::qWait(3 * TMyUpDown::RepeatInterval);
  EXPECT_EQ(Clicks.count(), Released);
  EXPECT_EQ(Ends.count(), 1);
  EXPECT_EQ(UpDown.PressedButton(), std::nullopt);
}

}  // namespace
