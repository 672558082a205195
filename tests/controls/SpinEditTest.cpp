/*
 * Checks the number boxes TSpinEdit2 and TFloatSpinEdit as a user and a dialog drive them: keys,
 * arrows, wheel, up-down clicks, value menus and an ini file. The fixture gives each test its own
 * form and a counter in place of the beep that answers a refused key. Typed text may break the
 * bounds: Value() reads it clamped, and the text itself is corrected when the focus leaves or the
 * value is committed. Tests that depend on the focus show and activate the form first.
 */
#include "controls/Spin2.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <type_traits>

#include "controls/CompUtils.h"
#include "controls/DlgMain.h"
#include "controls/SpecialEdit.h"
#include "platform/IniFiles.h"
#include "PopupTest.h"
#include "controls/XPParams.h"

namespace {

// Counts beeps instead of sounding them, and sets the locale of a test back.
struct TSpinFixture : ::testing::Test {
  int Beeps = 0;
  // Holds the default locale from before the test body, since a default-made QLocale copies it and
  // the fixture is built first.
  QLocale SavedLocale;
  QWidget Form;
  void SetUp() override {
    SpinEditBeep = [this] { ++Beeps; };
    Form.resize(300, 200);
  }
  void TearDown() override {
    // The counting hook holds this, so it has to go before the fixture does; a later beep would
    // write into a dead object.
    SpinEditBeep = [] { QApplication::beep(); };
    QLocale::setDefault(SavedLocale);
  }
  template <class T>
  T* Make() {
    auto* S = new T(&Form);
    S->move(10, 10);
    return S;
  }
  // A plain edit below the boxes, to take the focus from them.
  QLineEdit* OtherEdit() {
    auto* E = new QLineEdit(&Form);
    E->move(10, 100);
    return E;
  }
  // Qt gives the keyboard focus only within the active window, so tests that check the focus call
  // this first.
  void ShowActiveForm() {
    Form.show();
    QApplication::setActiveWindow(&Form);
  }
  // Gives the box each case's bounds and text and checks the value it reads.
  template <class TSpin, class TCase, size_t N>
  static void ExpectValues(TSpin* S, const TCase (&Cases)[N]) {
    // The text goes in after both bounds, so whatever the setters make of the previous case's text
    // is overwritten before Value() is read.
    for (const TCase& C : Cases) {
      S->SetMinValue(C.Min);
      S->SetMaxValue(C.Max);
      S->setText(QString::fromLatin1(C.Text));
      if constexpr (std::is_floating_point_v<decltype(C.Value)>) EXPECT_DOUBLE_EQ(S->Value(), C.Value) << C.Text;
      else EXPECT_EQ(S->Value(), C.Value) << C.Text;
    }
  }
  // French writes a decimal comma, which tells text made for the user from text that keeps the
  // point. Called before a float box is made, it gives the first text as 0,00.
  static void French() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
};

using SpinEdit = TSpinFixture;

TEST_F(SpinEdit, IntegerValueReadsTheClampedText) {
  struct Case {
    int Min, Max;
    const char* Text;
    int Value;
  };
  // Two zero bounds mean no bounds, so -500 passes, while 1..100 cuts 250 to 100. Text that is no
  // int, such as 99999999999, which is above INT32_MAX, reads as 0 when unbounded; abc and empty
  // text give the lower bound within 1..100.
  const Case Cases[] = {{0, 0, "-500", -500},       {0, 0, "123456", 123456}, {1, 100, "250", 100},
                        {1, 100, "abc", 1},         {1, 100, "", 1},          {1, 100, "50", 50},
                        {-10, 10, "-20", -10},      {0, 0, "99999999999", 0}, {5, 9, "+7", 7}};
  auto* S = Make<TSpinEdit2>();
  ExpectValues(S, Cases);
  // Writing clamps too.
  S->SetMinValue(1);
  S->SetMaxValue(100);
  S->SetValue(-4);
  EXPECT_EQ(S->text(), "1");
  S->SetValue(1000);
  EXPECT_EQ(S->text(), "100");
}

TEST_F(SpinEdit, LeavingTheBoxShowsTheClampedValue) {
  auto* S = Make<TSpinEdit2>();
  auto* Other = OtherEdit();
  S->SetMinValue(1);
  S->SetMaxValue(100);
  ShowActiveForm();
  QSignalSpy Changes(S, &TCustomSpinEdit::OnChange);
  struct Case {
    const char* Typed;
    const char* Shown;
  };
  // Leaving corrects 250 to 100 and abc to 1, but empty text stays empty even though Value() would
  // read it as 1.
  const Case Cases[] = {{"250", "100"}, {"abc", "1"}, {"", ""}, {"42", "42"}};
  for (const Case& C : Cases) {
    S->setFocus();
    S->setText(QString::fromLatin1(C.Typed));
    Changes.clear();
    Other->setFocus();
    EXPECT_EQ(S->text(), QString::fromLatin1(C.Shown)) << C.Typed;
    // One signal when the correction rewrites the text, as from 250 to 100; none when it stays, as
    // with 42.
    EXPECT_EQ(Changes.count(), QString::fromLatin1(C.Typed) == QString::fromLatin1(C.Shown) ? 0 : 1) << C.Typed;
  }
}

TEST_F(SpinEdit, KeyFilteringOfIntegerBoxes) {
  struct Case {
    int Min, Max;
    const char* Text;
    int Caret;
    char Key;
    const char* After;
  };
  const Case Cases[] = {
      {0, 0, "5", 0, '-', "-5"},     // unbounded: negative values are possible
      {0, 100, "5", 0, '-', "5"},    // MinValue 0: refused
      {-10, 10, "5", 0, '-', "-5"},  //
      {-10, 10, "5", 1, '-', "5"},   // only at the start
      {-10, 10, "5", 0, '+', "+5"},  //
      {0, 100, "5", 1, '7', "57"},   //
      {0, 100, "5", 1, 'a', "5"},    //
      {0, 100, "5", 1, ' ', "5"},    //
      {0, 100, "5", 1, '.', "5"},    // no decimals in an integer box
  };
  auto* S = Make<TSpinEdit2>();
  Form.show();
  for (const Case& C : Cases) {
    S->SetMinValue(C.Min);
    S->SetMaxValue(C.Max);
    S->setText(QString::fromLatin1(C.Text));
    S->setCursorPosition(C.Caret);
    Beeps = 0;
    QTest::keyClick(S, C.Key);
    EXPECT_EQ(S->text(), QString::fromLatin1(C.After)) << C.Key << " at " << C.Caret;
    // Unchanged text stands for a refused key, which must beep once; an accepted key must stay
    // silent.
    EXPECT_EQ(Beeps, QString::fromLatin1(C.After) == QString::fromLatin1(C.Text) ? 1 : 0) << C.Key;
  }
  // Backspace and a control letter other than copy, paste and cut.
  S->setText(QStringLiteral("57"));
  S->setCursorPosition(2);
  Beeps = 0;
  QTest::keyClick(S, Qt::Key_Backspace);
  EXPECT_EQ(S->text(), "5");
  QTest::keyClick(S, Qt::Key_B, Qt::ControlModifier);
  // A count of 1 after both keys also shows that Backspace was accepted without a beep.
  EXPECT_EQ(Beeps, 1);
  // A selection that starts at 0 lets the sign replace it.
  S->SetMinValue(-10);
  S->setText(QStringLiteral("57"));
  // selectAll puts the caret at the end, at 2, so the sign is accepted for where the selection
  // starts and not for the caret.
  S->selectAll();
  QTest::keyClick(S, '-');
  EXPECT_EQ(S->text(), "-");
}

TEST_F(SpinEdit, KeyFilteringOfFloatBoxes) {
  French();
  auto* S = Make<TFloatSpinEdit>();
  EXPECT_EQ(S->text(), "0,00");
  EXPECT_EQ(S->Format(), "0.00");
  Form.show();
  S->setText(QStringLiteral("12"));
  S->setCursorPosition(2);
  QTest::keyClick(S, '.');  // typed as the locale's separator
  EXPECT_EQ(S->text(), "12,");
  QTest::keyClick(S, ',');  // a second one is refused
  QTest::keyClick(S, '5');
  EXPECT_EQ(S->text(), "12,5");
  // Three keys, one beep: the first separator and the 5 pass, and only the second comma is
  // refused.
  EXPECT_EQ(Beeps, 1);
  EXPECT_DOUBLE_EQ(S->Value(), 12.5);
  // A format without a decimal point refuses the separator.
  S->SetFormat(QStringLiteral("0"));
  EXPECT_EQ(S->text(), "13");  // 12.5 shown with no decimals, halves away from zero
  S->setCursorPosition(2);
  Beeps = 0;
  QTest::keyClick(S, ',');
  EXPECT_EQ(S->text(), "13");
  EXPECT_EQ(Beeps, 1);
}

TEST_F(SpinEdit, FloatValueReadsTheLocaleNumber) {
  French();
  auto* S = Make<TFloatSpinEdit>();
  struct Case {
    double Min, Max;
    const char* Text;
    double Value;
  };
  // The comma is the decimal mark here: 1,25 gives 1.25, but 1.25 with a point and 1 000 with a
  // plain space are no numbers and give 0. Within 0.5..2, 3,5 is cut to 2 and unreadable text
  // gives 0.5.
  const Case Cases[] = {{0, 0, "1,25", 1.25},     {0, 0, "-3", -3},   {0, 0, "1.25", 0}, {0.5, 2, "3,5", 2},
                        {0.5, 2, "abc", 0.5},     {0.5, 2, "", 0.5},  {0, 0, "1 000", 0}, {-1, 1, "-0,5", -0.5}};
  ExpectValues(S, Cases);
  // The last case left -1..1, which would cut 2.345 to 1 before it could show the rounding.
  S->SetMinValue(0);
  S->SetMaxValue(10);
  S->SetValue(2.345);
  EXPECT_EQ(S->text(), "2,35");
  S->SetValue(20);
  EXPECT_EQ(S->text(), "10,00");
}

TEST_F(SpinEdit, FormatFloatPatterns) {
  struct Case {
    const char* Format;
    double Value;
    const char* Text;
  };
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A 0 forces a digit (7 in 000 gives
  // 007), a # drops a zero (0.5 in #.## gives .5), and a result that rounds to zero loses its
  // minus. Negative values use the first section with a minus, so -1.25 gives -1.3 and not (1.3).
  // A pattern without digit places gives just its own text.
  const Case Cases[] = {{"0.00", 2.5, "2.50"},       {"0.00", 0.125, "0.13"},   {"0.00", -0.001, "0.00"},
                        {"0", 2.5, "3"},             {"0", -2.5, "-3"},         {"0.##", 1.5, "1.5"},
                        {"0.##", 2, "2"},            {"#.##", 0.5, ".5"},       {"000", 7, "007"},
                        {"0.0 px", 3.14159, "3.1 px"}, {"0.0;(0.0)", -1.25, "-1.3"}, {"x", 5, "x"}};
  for (const Case& C : Cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(C.Format), C.Value, u'.'), QString::fromLatin1(C.Text)) << C.Format;
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1.5, u','), "1,50");
}

TEST_F(SpinEdit, ArrowsStepWithoutWrapping) {
  auto* S = Make<TSpinEdit2>();
  S->SetMinValue(0);
  S->SetMaxValue(10);
  S->SetIncrement(3);
  S->SetValue(8);
  Form.show();
  // 8 + 3 is 11, cut to 10 instead of being refused; the later step down counts from there and
  // gives 7.
  QTest::keyClick(S, Qt::Key_Up);
  EXPECT_EQ(S->Value(), 10);
  QTest::keyClick(S, Qt::Key_Up);
  EXPECT_EQ(S->Value(), 10);  // stays at the bound
  QTest::keyClick(S, Qt::Key_Down);
  EXPECT_EQ(S->Value(), 7);
  S->SetValue(1);
  S->DownClick();
  EXPECT_EQ(S->Value(), 0);
  // Without bounds the sum saturates instead of wrapping round.
  S->SetMaxValue(0);
  S->SetIncrement(1);
  // MinValue and MaxValue are now both 0, which switches the bounds off, so INT32_MAX is taken
  // whole; one step up would overflow a plain int sum.
  S->SetValue(INT32_MAX);
  S->UpClick();
  EXPECT_EQ(S->Value(), INT32_MAX);
  // Read-only, or without the up-down part, the arrows do nothing.
  S->SetValue(5);
  S->SetReadOnly(true);
  QTest::keyClick(S, Qt::Key_Up);
  EXPECT_EQ(S->Value(), 5);
  // Read-only goes off first, so that the missing up-down alone explains why the next key does
  // nothing.
  S->SetReadOnly(false);
  S->SetShowUpDown(false);
  EXPECT_FALSE(S->ShowUpDown());
  EXPECT_EQ(S->UpDown(), nullptr);
  QTest::keyClick(S, Qt::Key_Up);
  EXPECT_EQ(S->Value(), 5);
}

TEST_F(SpinEdit, UpDownClicksStepAndTakeTheFocus) {
  auto* S = Make<TSpinEdit2>();
  auto* Other = OtherEdit();
  S->SetValue(5);
  ShowActiveForm();
  // The focus starts elsewhere, so hasFocus() below can only come from the click.
  Other->setFocus();
  TSpinUpDown* UpDown = S->findChild<TSpinUpDown*>(QStringLiteral("UpDown"));
  ASSERT_NE(UpDown, nullptr);
  QTest::mouseClick(UpDown, Qt::LeftButton, {}, UpDown->ButtonRect(TUDBtnType::btNext).center());
  EXPECT_EQ(S->Value(), 6);
  EXPECT_TRUE(S->hasFocus());
  QTest::mouseClick(UpDown, Qt::LeftButton, {}, UpDown->ButtonRect(TUDBtnType::btPrev).center());
  QTest::mouseClick(UpDown, Qt::LeftButton, {}, UpDown->ButtonRect(TUDBtnType::btPrev).center());
  EXPECT_EQ(S->Value(), 4);
  S->SetReadOnly(true);
  QTest::mouseClick(UpDown, Qt::LeftButton, {}, UpDown->ButtonRect(TUDBtnType::btNext).center());
  EXPECT_EQ(S->Value(), 4);
  EXPECT_EQ(Beeps, 1);
}

TEST_F(SpinEdit, WheelStepsOnlyWithTheFocus) {
  auto* S = Make<TSpinEdit2>();
  auto* Other = OtherEdit();
  S->SetValue(5);
  ShowActiveForm();
  auto Wheel = [&](int Delta) {
    // Sent straight to the box, so its own handler decides whether it steps, not the place of the
    // pointer. Qt counts the angle in eighths of a degree, 120 for a usual notch.
    QWheelEvent E(QPointF(5, 5), S->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(S, &E);
  };
  Other->setFocus();
  Wheel(120);
  EXPECT_EQ(S->Value(), 5);
  S->setFocus();
  Wheel(120);
  // 6 and not 7: the notch turned without the focus was dropped, not saved up.
  EXPECT_EQ(S->Value(), 6);
  Wheel(-240);
  EXPECT_EQ(S->Value(), 4);
  Wheel(60);  // half a notch waits for the other half
  EXPECT_EQ(S->Value(), 4);
  Wheel(60);
  EXPECT_EQ(S->Value(), 5);
}

TEST_F(SpinEdit, ChangeEventOnlyForARealChange) {
  auto* S = Make<TSpinEdit2>();
  QSignalSpy Changes(S, &TCustomSpinEdit::OnChange);
  S->SetValue2(7);
  EXPECT_EQ(S->text(), "7");
  EXPECT_EQ(Changes.count(), 0);
  S->SetValue(7);
  EXPECT_EQ(Changes.count(), 0);
  S->SetValue(8);
  EXPECT_EQ(Changes.count(), 1);
  auto* F = Make<TFloatSpinEdit>();
  QSignalSpy FloatChanges(F, &TCustomSpinEdit::OnChange);
  // The single signal counted at the end comes from here, as 0 becomes 1.5; neither change of
  // format adds one.
  F->SetValue(1.5);
  F->SetFormat(QStringLiteral("0.000"));  // shown again without OnChange
  EXPECT_EQ(F->text(), "1.500");
  F->SetFormat(QString());
  EXPECT_EQ(F->Format(), "0.00");
  EXPECT_EQ(F->text(), "1.50");
  EXPECT_EQ(FloatChanges.count(), 1);
}

TEST_F(SpinEdit, PartsLayOutOnTheRight) {
  auto* S = Make<TFloatSpinEdit>();
  EXPECT_EQ(S->width(), 65);
  EXPECT_EQ(S->height(), ControlEditHeight(S));
  EXPECT_TRUE(S->ShowUpDown());
  EXPECT_FALSE(S->ShowDropButton());
  Form.show();
  S->SetShowDropButton(true);
  TPrevNextButton* Drop = S->findChild<TPrevNextButton*>(QStringLiteral("DropButton"));
  ASSERT_NE(Drop, nullptr);
  EXPECT_EQ(Drop->Style(), TPNStyle::stDown);
  struct Case {
    int Height;
    QRect Drop, Up;
    int TextMargin;
  };
  // Inside the 1-pixel frame: the button 3/4 of the client height + 2 (odd), the up-down
  // 3/4 of it (odd) one pixel to its left, grown by a pixel on every side over the border.
  const Case Cases[] = {{40, QRect(68, 1, 31, 38), QRect(37, 0, 31, 40), 61},
                        {30, QRect(76, 1, 23, 28), QRect(53, 0, 23, 30), 45}};
  for (const Case& C : Cases) {
    S->resize(100, C.Height);
    ASSERT_EQ(Drop->geometry().top(), 1) << "frame width of the style";
    // For height 40 the client height is 38: 3/4 of it is 28, plus 2 is 30, made odd 31. The
    // button ends before the frame, at x = 100 - 1 - 31 = 68.
    EXPECT_EQ(Drop->geometry(), C.Drop) << C.Height;
    // Again for 40: 28 made odd is 29, so x = 68 - 1 - 29 = 38; grown by one pixel all round, it
    // becomes 37, 0, 31, 40.
    EXPECT_EQ(S->UpDown()->geometry(), C.Up) << C.Height;
    // The margin keeps the text clear of both parts: 31 + 1 + 29 = 61 for height 40, and 23 + 1 +
    // 21 = 45 for 30.
    EXPECT_EQ(S->textMargins().right(), C.TextMargin) << C.Height;
  }
  SetSystemStyleActive(false);
  // The parts are placed when the size changes, and the detour over 41 makes 40 a change whatever
  // the last case left.
  S->resize(100, 41);
  S->resize(100, 40);
  EXPECT_EQ(S->UpDown()->geometry(), QRect(38, 1, 29, 38));
  // The flag is global, so it goes back on before other tests run.
  SetSystemStyleActive(true);
  // The box refuses to be lower than the edit height of its font.
  S->resize(100, 5);
  EXPECT_EQ(S->height(), ControlEditHeight(S));
  S->setEnabled(false);
  EXPECT_FALSE(Drop->isEnabled());
  EXPECT_FALSE(S->UpDown()->isEnabled());
}

TEST_F(SpinEdit, BoxPlacedLowerThanItsEditHeightBeforeItShowsKeepsItsArrowsInside) {
  // Dialogs place boxes by their designed sizes before they show, often lower than the
  // edit height of the font and narrower than the box is made: the arrows follow the size
  // the box ends with, whole inside it, at its right.
  for (const int Width : {55, 65, 90}) {
    auto* S = Make<TSpinEdit2>();
    // Placed while hidden and three pixels too low, so the box has to correct its height itself
    // and its arrows must fit the corrected size.
    S->setGeometry(10, 10, Width, ControlEditHeight(S) - 3);
    Form.show();
    QApplication::processEvents();
    ASSERT_NE(S->UpDown(), nullptr);
    EXPECT_EQ(S->height(), ControlEditHeight(S)) << Width;
    EXPECT_TRUE(S->rect().contains(S->UpDown()->geometry())) << Width << ": arrows at " << S->UpDown()->geometry().x()
                                                             << ".." << S->UpDown()->geometry().right();
    EXPECT_GE(S->UpDown()->geometry().right(), S->width() - 3) << Width;
    Form.hide();
    delete S;
  }
}

TEST_F(SpinEdit, ValueMenuTakesTheNumberOfTheCaption) {
  French();
  auto* S = Make<TFloatSpinEdit>();
  QMenu Menu;
  QAction* Twelve = Menu.addAction(QStringLiteral("12.5 px"));
  Menu.addAction(QStringLiteral("&25 %"));
  int OwnHandler = 0;
  QObject::connect(Twelve, &QAction::triggered, [&] { ++OwnHandler; });
  S->SetDropDownMenu(&Menu);
  S->SetShowDropButton(true);
  Form.show();
  QSignalSpy Changes(S, &TCustomSpinEdit::OnChange);
  QSignalSpy Selected(S, &TCustomSpinEdit::OnSelectItem);
  // Arranged before the click, because the result is checked as soon as Click returns.
  ActOnPopup(QStringLiteral("12.5 px"));
  S->DropButton()->Click();
  // The caption is read with its point although the locale is French, and shown with a comma; the
  // format 0.00 is not applied, or the text would be 12,50.
  EXPECT_EQ(S->text(), "12,5");
  EXPECT_EQ(Changes.count(), 1);
  ASSERT_EQ(Selected.count(), 1);
  EXPECT_TRUE(Selected.at(0).at(0).toBool());
  EXPECT_EQ(OwnHandler, 0);  // chosen from the box, the item answers to the box
  EXPECT_EQ(Menu.property("PopupControl").value<QObject*>(), S);
  // The same item again: no change, and OnSelectItem says so.
  QTest::qWait(TCustomSpinEdit::CloseUpPause + 50);
  ActOnPopup(QStringLiteral("12.5 px"));
  S->DropDown();
  EXPECT_EQ(Changes.count(), 1);
  ASSERT_EQ(Selected.count(), 2);
  EXPECT_FALSE(Selected.at(1).at(0).toBool());
  QTest::qWait(TCustomSpinEdit::CloseUpPause + 50);
  ActOnPopup(QStringLiteral("&25 %"));
  S->DropDown();
  EXPECT_EQ(S->text(), "25");
  // Outside the box the item keeps its own handler.
  Twelve->trigger();
  EXPECT_EQ(OwnHandler, 1);
}

TEST_F(SpinEdit, MenuDoesNotReopenFromTheClickThatClosedIt) {
  auto* S = Make<TSpinEdit2>();
  QMenu Menu;
  Menu.addAction(QStringLiteral("10"));
  S->SetDropDownMenu(&Menu);
  S->SetShowDropButton(true);
  Form.show();
  bool Opened = false;
  ActOnPopup(QString(), &Opened);
  S->DropButton()->Click();
  EXPECT_TRUE(Opened);
  // At once again: ignored.
  Opened = false;
  // Tells that the timer ran at all; without it, Opened staying false would prove nothing.
  bool Checked = false;
  // The timer fires in whichever event loop runs next: the menu's own if one opens by mistake,
  // which it then closes so that Click can return, or else qWait below.
  QTimer::singleShot(0, [&] {
    Checked = true;
    if (QApplication::activePopupWidget()) {
      Opened = true;
      QApplication::activePopupWidget()->close();
    }
  });
  S->DropButton()->Click();
  QTest::qWait(20);
  EXPECT_TRUE(Checked);
  EXPECT_FALSE(Opened);
  // After the pause it opens again.
  QTest::qWait(TCustomSpinEdit::CloseUpPause);
  ActOnPopup(QString(), &Opened);
  S->DropButton()->Click();
  EXPECT_TRUE(Opened);
  // Read-only: a beep and no menu.
  QTest::qWait(TCustomSpinEdit::CloseUpPause + 50);
  S->SetReadOnly(true);
  Opened = false;
  Checked = false;
  QTimer::singleShot(0, [&] {
    Checked = true;
    Opened = QApplication::activePopupWidget() != nullptr;
    if (Opened) QApplication::activePopupWidget()->close();
  });
  S->DropButton()->Click();
  QTest::qWait(20);
  EXPECT_TRUE(Checked);
  EXPECT_FALSE(Opened);
  EXPECT_EQ(Beeps, 1);
}

TEST_F(SpinEdit, StoredValuesAndDefaults) {
  auto* S = Make<TSpinEdit2>();
  S->SetMinValue(0);
  S->SetMaxValue(50);
  S->SetValue(20);
  // The default is kept in the control tag as an int; the second call finds it set and leaves 20.
  S->StoreDefaultValue();
  EXPECT_EQ(ControlTag(S), 20);
  S->SetValue(30);
  S->StoreDefaultValue();  // a default once set stays
  EXPECT_EQ(ControlTag(S), 20);
  EXPECT_EQ(S->IniValueText(), "30");
  QSignalSpy Changes(S, &TCustomSpinEdit::OnChange);
  // 70 is clamped to 50; true as the second argument keeps OnChange back, false lets it go out.
  S->SetIniValueText(QStringLiteral("70"), true);
  EXPECT_EQ(S->text(), "50");
  EXPECT_EQ(Changes.count(), 0);
  S->SetIniValueText(QStringLiteral("x"), false);
  EXPECT_EQ(S->text(), "0");
  EXPECT_EQ(Changes.count(), 1);
  S->setText(QString());
  EXPECT_TRUE(S->IsEmptyText());
  // Committing empty text takes the default 20 from the tag, whereas 99 is a number and only gets
  // clamped to 50.
  S->CommitValue(true);
  EXPECT_EQ(S->text(), "20");
  S->setText(QStringLiteral("99"));
  S->CommitValue(true);
  EXPECT_EQ(S->text(), "50");

  French();
  auto* F = Make<TFloatSpinEdit>();
  F->SetValue(2.75);
  EXPECT_EQ(F->IniValueText(), "2.75");  // stored the same in every locale
  F->SetIniValueText(QStringLiteral("1.5"), true);
  EXPECT_EQ(F->text(), "1,50");
  F->StoreDefaultValue();
  EXPECT_EQ(ControlTag(F), 2);  // rounded, halves to even
  // The tag holds whole numbers, so 1.5 was kept as 2 and the empty box comes back as 2,00.
  F->setText(QString());
  F->CommitValue(true);
  EXPECT_EQ(F->text(), "2,00");
}

TEST_F(SpinEdit, KeyboardEntrySelectsTheText) {
  auto* S = Make<TSpinEdit2>();
  auto* Other = OtherEdit();
  S->SetValue(123);
  ShowActiveForm();
  Other->setFocus();
  S->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(S->selectedText(), "123");
  Other->setFocus();
  // A plain QLineEdit selects all its text on Tab, so the box has to prevent that when AutoSelect
  // is off.
  S->SetAutoSelect(false);
  S->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(S->selectedText(), "");
}

TEST_F(SpinEdit, ReadOnlyBoxIgnoresTheWheel) {
  auto* S = Make<TSpinEdit2>();
  S->SetValue(5);
  S->SetReadOnly(true);
  ShowActiveForm();
  // With the focus the wheel would step, so read-only alone holds the value at 5.
  S->setFocus();
  QWheelEvent E(QPointF(5, 5), S->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(S, &E);
  EXPECT_EQ(S->Value(), 5);
}

TEST_F(SpinEdit, DialogStoresAndRestoresTheBoxes) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
  French();
  TMainDialogForm Dialog;
  // The object names are the places in the file: the dialog's is the section, each box's is the
  // key.
  Dialog.setObjectName(QStringLiteral("SpinDialog"));
  auto* Amount = new TSpinEdit2(&Dialog);
  Amount->setObjectName(QStringLiteral("SEAmount"));
  Amount->SetMaxValue(100);
  Amount->SetValue(42);
  auto* Factor = new TFloatSpinEdit(&Dialog);
  Factor->setObjectName(QStringLiteral("FSEFactor"));
  Factor->SetValue(2.5);
  QMenu Menu;
  Menu.addAction(QStringLiteral("un"));
  Menu.addAction(QStringLiteral("deux"));
  auto* Choice = new TSpecialEdit(&Dialog);
  Choice->setObjectName(QStringLiteral("EdiChoice"));
  Choice->SetDropDownMenu(&Menu);
  Choice->SetItemIndex(1);
  auto* Folder = new TSpecialEdit(&Dialog);
  Folder->setObjectName(QStringLiteral("EdiFolder"));
  SetControlTag(Folder, TagFolderName);
  Folder->SetText(Dir.path());
  Dialog.SaveIniValues();
  {
    const TIniFile Ini(DialogsIniFile);
    // ERR! is returned for a missing key, so a value that was never written cannot pass.
    EXPECT_EQ(Ini.ReadString("SpinDialog", "SEAmount", "ERR!"), "42");
    EXPECT_EQ(Ini.ReadString("SpinDialog", "FSEFactor", "ERR!"), "2.5");
    EXPECT_EQ(Ini.ReadString("SpinDialog", "EdiChoice", "ERR!"), "1");
    EXPECT_EQ(Ini.ReadString("SpinDialog", "EdiFolder", "ERR!"), Dir.path());
  }
  Amount->SetValue(7);
  Factor->SetValue(9);
  Choice->SetItemIndex(0);
  Folder->SetText(QStringLiteral("elsewhere"));
  QSignalSpy AmountChanges(Amount, &TCustomSpinEdit::OnChange);
  QSignalSpy ChoiceChanges(Choice, &TSpecialEdit::OnChange);
  Dialog.LoadIniValues();  // without change events by default
  EXPECT_EQ(Amount->Value(), 42);
  EXPECT_EQ(Factor->text(), "2,50");
  EXPECT_EQ(Choice->ItemIndex(), 1);
  EXPECT_EQ(Folder->Text(), Dir.path());
  EXPECT_EQ(AmountChanges.count(), 0);
  EXPECT_EQ(ChoiceChanges.count(), 0);
  // The name is global and points into the folder Dir is about to remove, so later tests must not
  // find it.
  DialogsIniFile.clear();
}

}  // namespace
