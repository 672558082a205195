/*
 * Drives a colour picker button and its drop-down of colour cells as live widgets. The fixture
 * pins the resolution and system colours, shows a form with one picker and gives helpers that send
 * mouse and key events straight to the popup. Most tests set the picker's options, open the
 * drop-down, act on the popup and then read the result from the picker or its callbacks. Cells
 * share one numbering: 0 to 39 are the fixed grid, 40 to 64 the system colours, -1 is no cell, -2
 * the custom row and -3 the default row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <memory>

#include "controls/FoncUtils.h"
#include "controls/PopupColorPicker.h"
#include "controls/UtilsDPI.h"
#include "platform/Graphics.h"

namespace {

// Fixed system colours so that locating them does not depend on the desktop's palette.
TColor FixedSystemColor(int Index) {
  switch (Index) {
    case 5: return RGB(255, 255, 255);   // window
    case 15: return RGB(240, 240, 240);  // button face
    case 16: return RGB(160, 160, 160);  // button shadow
    case 20: return RGB(255, 255, 255);  // button highlight
    case 13: return RGB(0, 120, 215);    // highlight
    // Gives each remaining index its own value, such as RGB(8, 16, 25) for 8. Index 0 gives RGB(0,
    // 0, 1), which differs from the black of cell 0.
    default: return RGB(Index, 2 * Index, 3 * Index + 1);
  }
}

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resolution and colour source are set before the picker exists, so it is built with them. 96
    // dpi gives the 19 pixel boxes that the expected rectangles rest on.
    SetScreenPixelsPerInch(96);
    SetSystemColorSource(&FixedSystemColor);
    PickerDefaultColor = clNone;
    // A time far in the past, so that DropJustChanged is false until the test itself opens or
    // closes the drop-down.
    LastDropTime = 0;
    Form = std::make_unique<QWidget>();
    Form->setGeometry(100, 100, 300, 200);
    Picker = new TColorPicker(Form.get());
    Picker->setObjectName(QStringLiteral("Picker"));
    Picker->setGeometry(20, 30, 45, 22);
    Form->show();
    // Picker is assigned before this check, because TearDown uses it even when SetUp fails here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  void TearDown() override {
    // The callbacks capture locals of the test body, which are gone by now. They are removed
    // before the drop-down is closed, since closing would call them and OnDropChanging could even
    // refuse it.
    Picker->OnChange = nullptr;
    Picker->OnChangingColor = nullptr;
    Picker->OnDropChanging = nullptr;
    Picker->OnDropChanged = nullptr;
    Picker->OnDefaultSelect = nullptr;
    Picker->OnHint = nullptr;
    Picker->OnClick = nullptr;
    if (Picker->DroppedDown()) Picker->SetDroppedDown(false);
    // The form goes first, taking the picker and popup with it, and only then are the globals they
    // use put back.
    Form.reset();
    PickerDefaultColor = clNone;
    SetSystemColorSource(nullptr);
    SetScreenPixelsPerInch(0);
  }
  TColorPopup* Popup() { return Picker->findChild<TColorPopup*>(QStringLiteral("ColorPopup")); }
  // Works for the text rows too, since CellRect accepts -2 and -3.
  QPoint CellCentre(int Cell) {
    const TRect R = Popup()->CellRect(Cell);
    return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  // Sends the event straight to the popup, so the result does not depend on where the real mouse
  // pointer is.
  void Move(const QPoint& P, Qt::MouseButtons Buttons = Qt::NoButton) {
    QMouseEvent E(QEvent::MouseMove, P, Popup()->mapToGlobal(P), Qt::NoButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Popup(), &E);
  }
  void Key(int K, Qt::KeyboardModifiers Mods = Qt::NoModifier) { QTest::keyClick(Popup(), Qt::Key(K), Mods); }
  // Paints the popup afresh into a bitmap on each call, so a change to a global colour shows up
  // without a repaint request.
  TColor PixelAt(int X, int Y) {
    TBitmap B(Popup()->width(), Popup()->height());
    Popup()->PaintTo(B.Canvas());
    return GetBitmapPixel(B, X, Y);
  }

  std::unique_ptr<QWidget> Form;
  TColorPicker* Picker = nullptr;
};

TEST(PopupColorPicker, SnapBoxSize) {
  const struct {
    int In, Out;
  } Cases[] = {{0, 19},  {19, 19}, {20, 19}, {21, 23}, {24, 23}, {25, 27}, {29, 27}, {30, 33},
               {33, 33}, {38, 39}, {44, 45}, {47, 45}, {48, 50}, {50, 50}, {90, 50}};
  // The table has steps, not a formula: 21 to 24 give 23, 25 to 29 give 27, and from 48 on the
  // result stays at 50.
  for (const auto& C : Cases) EXPECT_EQ(SnapBoxSize(C.In), C.Out) << C.In;
  // The drop-down's box at the usual resolutions.
  for (const auto& [Dpi, Box] : {std::pair{96, 19}, {120, 23}, {144, 27}, {192, 39}}) {
    SetScreenPixelsPerInch(Dpi);
    // Created inside the loop, after the resolution is set, so that the popup takes its box size
    // from it. At 192 dpi a box of 19 scales to 38, which snaps to 39.
    TColorPicker Picker;
    EXPECT_EQ(Picker.Popup()->BoxSize(), Box) << Dpi;
  }
  // This test runs without the fixture, so it must put the global resolution back itself.
  SetScreenPixelsPerInch(0);
}

TEST_F(PickerTest, LayoutWithoutRowsAndWithEveryRow) {
  TColorPopup* P = Popup();
  ASSERT_NE(P, nullptr);
  P->AdjustWindow();
  // Eight columns of 19 and 6 at each side make 164; five rows of 19 and 4 above and below make
  // 103.
  EXPECT_EQ(P->WindowRect(), Rect(0, 0, 164, 103));
  EXPECT_EQ(P->CellRect(0), Rect(6, 4, 25, 23));
  // Cell 39 is row 4, column 7: left 6 + 7 * 19 = 139, top 4 + 4 * 19 = 80.
  EXPECT_EQ(P->CellRect(39), Rect(139, 80, 158, 99));
  EXPECT_EQ(P->CellRect(-1), TRect{});

  Picker->SetDefaultText(QStringLiteral("Automatique"));
  Picker->SetCustomText(QStringLiteral("Autre couleur"));
  Picker->SetShowSystemColors(true);
  // The height of a text row follows the font but is at least 14 + 10 = 24, so the expected values
  // are computed, not fixed.
  const int Hh = std::max(QFontMetrics(Picker->font()).height(), 19 - 5) + 4 * 2 + 2;
  EXPECT_EQ(P->DefaultTextRect(), Rect(6, 4, 158, 4 + Hh));
  // Grid (103), default row, system rows, then the custom row.
  const int CustomTop = 103 + Hh + 4 + 4 * 19 + 4;
  EXPECT_EQ(P->CustomTextRect(), Rect(6, CustomTop, 158, CustomTop + Hh));
  EXPECT_EQ(P->WindowRect().Bottom, CustomTop + Hh + 4);
  // The box of 19 less 3 on each side.
  EXPECT_EQ(P->CustomColorRect().Width(), 13);
  EXPECT_EQ(P->CustomColorRect().Left, 158 - 19 - 2 + 3 + 2);
  EXPECT_EQ(P->CustomColorRect().Top, CustomTop + (Hh - 16 - 3) / 2 + 3);
  // Cells below the default row; system cells three margins lower still.
  EXPECT_EQ(P->CellRect(0).Top, 4 + Hh);
  EXPECT_EQ(P->CellRect(40), Bounds(6, 5 * 19 + 4 + Hh + 6, 19, 19));
  EXPECT_EQ(P->CellRect(-3), P->DefaultTextRect());
  EXPECT_EQ(P->CellRect(-2), P->CustomTextRect());
}

TEST_F(PickerTest, HitTestFindsEveryDrawnCell) {
  struct Setup {
    bool Default, Custom, Sys;
  };
  // Each optional part moves the ones below it, so hit testing and drawing are compared under
  // several combinations.
  for (const Setup& S : {Setup{false, false, false}, Setup{true, true, false}, Setup{true, false, true},
                         Setup{false, true, true}}) {
    Picker->SetDefaultText(S.Default ? QStringLiteral("&Défaut") : QString());
    Picker->SetCustomText(S.Custom ? QStringLiteral("Autre &couleur") : QString());
    Picker->SetShowSystemColors(S.Sys);
    TColorPopup* P = Popup();
    // Cells 40 to 64 take part only while the system colours are shown.
    const int Last = S.Sys ? 64 : 39;
    for (int Cell = 0; Cell <= Last; ++Cell) {
      const TRect R = P->CellRect(Cell);
      EXPECT_EQ(P->HitTest((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), Cell) << Cell;
      // The hit grid starts left of the drawn column and a pixel below its top.
      EXPECT_EQ(P->HitTest(R.Left - 1, R.Top + 1), Cell) << Cell;
    }
    // The hit grid starts at x 5, one pixel left of the drawn cells at 6.
    EXPECT_EQ(P->HitTest(4, 50), -1);  // within the left spacing
    EXPECT_EQ(P->HitTest(P->WindowRect().Right - 2, P->CellRect(0).Top + 5), -1);  // right of column 7
    if (S.Sys) {
      EXPECT_EQ(P->HitTest(50, P->CellRect(40).Top - 3), -1);  // the separator band
    }
    const TRect D = P->DefaultTextRect();
    if (S.Default) {
      EXPECT_EQ(P->HitTest(D.Left + 3, D.Top + 3), -3);
    }
    const TRect C = P->CustomTextRect();
    if (S.Custom) {
      EXPECT_EQ(P->HitTest(C.Left + 3, C.Top + 3), -2);
    }
  }
}

TEST_F(PickerTest, RowsColumnsAndCellAt) {
  Picker->SetCustomText(QStringLiteral("Autre"));
  TColorPopup* P = Popup();
  EXPECT_EQ(P->RowOf(-2), -2);
  EXPECT_EQ(P->ColumnOf(-2), -2);
  // A row that is not shown is treated as the top row when looking up the position, while CellAt
  // below gives -1 for it.
  EXPECT_EQ(P->RowOf(-3), 0);  // no default row
  EXPECT_EQ(P->RowOf(-1), 0);
  EXPECT_EQ(P->ColumnOf(-1), -1);
  EXPECT_EQ(P->CellAt(-2, 4), -2);
  EXPECT_EQ(P->CellAt(-3, -3), -1);
  // Cells count eight to a row: 4 * 8 + 7 = 39. System cells go on from there, so row 5 starts at
  // 40.
  EXPECT_EQ(P->CellAt(4, 7), 39);
  EXPECT_EQ(P->CellAt(5, 0), -1);  // system rows hidden
  EXPECT_EQ(P->CellAt(2, 8), -1);
  Picker->SetShowSystemColors(true);
  EXPECT_EQ(P->CellAt(5, 0), 40);
  EXPECT_EQ(P->CellAt(8, 0), 64);
  // The last system row holds only cell 64, so column 1 would be cell 65, which does not exist.
  EXPECT_EQ(P->CellAt(8, 1), -1);
  EXPECT_EQ(P->CellAt(9, 0), -1);
}

TEST_F(PickerTest, OpeningLocatesTheColour) {
  const struct {
    TColor Color;
    bool Sys;
    // Custom tells where in the combs the colour was found: below zero in the grey comb, above
    // zero in the colour comb, 0 for neither.
    int Selected, Custom;
  } Cases[] = {
      {RGB(0xFF, 0x66, 0x00), false, 9, 0},
      {RGB(0xFF, 0xFF, 0xFF), false, 39, 0},
      {clBtnFace, true, 55, 0},
      {clNone, false, -1, 0},
      {clDefault, false, -3, 0},
      // A system colour without the system cells is searched by its value (240 grey is
      // neither a fixed colour nor a comb cell).
      {clBtnFace, false, -1, 0},
      // A plain colour equal to a resolved system colour.
      {RGB(0, 120, 215), true, 53, 0},
      // Colours of the grey comb and of the colour comb.
      {RGB(0xE1, 0xE1, 0xE1), false, -2, -2},
      {RGB(0xFF, 0xD4, 0xFF), false, -2, 2},
      {RGB(0x12, 0x34, 0x56), false, -1, 0},
  };
  for (const auto& C : Cases) {
    Picker->SetShowSystemColors(C.Sys);
    Picker->SetSelectionColor(C.Color);
    // The colour is located on opening, so it is set while the drop-down is closed. clBtnFace has
    // system index 15 and so lands on cell 40 + 15 = 55. clDefault selects -3 even though the
    // default row is not shown here.
    Picker->SetDroppedDown(true);
    EXPECT_TRUE(Popup()->isVisible());
    EXPECT_EQ(Popup()->SelectedIndex(), C.Selected) << std::hex << C.Color;
    // The comb index is checked only when the colour is not in a cell or the default row.
    if (C.Selected == -2 || C.Selected == -1) {
      EXPECT_EQ(Popup()->CustomIndex(), C.Custom) << std::hex << C.Color;
    }
    // The popup keeps the colour as it was given, even when no cell matches it.
    EXPECT_EQ(Popup()->SelectedColor(), C.Color);
    Picker->SetDroppedDown(false);
    EXPECT_FALSE(Popup()->isVisible());
  }
}

TEST_F(PickerTest, KeyboardMovesTheHover) {
  struct Case {
    bool Default, Custom, Sys;
    // Left and Right walk a ring: the cells, then the custom row, the default row and cell 0
    // again, leaving out rows that are not shown. Up and Down keep the column, so 13 goes up to 5.
    // Down from 60 finds no cell below it and wraps to 0.
    int Start, Key, Expected;
  };
  const Case Cases[] = {
      {false, false, false, 39, Qt::Key_Right, 0},
      {false, false, false, 7, Qt::Key_Right, 8},
      {false, false, false, 3, Qt::Key_Right, 4},
      {true, false, false, 0, Qt::Key_Left, -3},
      {false, true, false, 0, Qt::Key_Left, -2},
      {false, false, false, 0, Qt::Key_Left, 39},
      {false, false, true, 0, Qt::Key_Left, 64},
      {false, false, false, 8, Qt::Key_Left, 7},
      {true, true, false, -3, Qt::Key_Left, -2},
      {true, false, false, -3, Qt::Key_Left, 39},
      {true, true, false, -2, Qt::Key_Left, 39},
      {true, true, false, -3, Qt::Key_Up, -2},
      {true, true, false, 5, Qt::Key_Up, -3},
      {false, false, false, 13, Qt::Key_Up, 5},
      {true, true, false, -3, Qt::Key_Right, 0},
      {true, true, false, -2, Qt::Key_Right, -3},
      {false, true, false, -2, Qt::Key_Down, 0},
      {false, false, false, 5, Qt::Key_Down, 13},
      {true, true, false, 37, Qt::Key_Down, -2},
      {true, false, false, 37, Qt::Key_Down, -3},
      {false, false, true, 37, Qt::Key_Down, 45},
      {false, false, true, 60, Qt::Key_Down, 0},
      {false, false, true, 64, Qt::Key_Right, 0},
      {false, false, true, 47, Qt::Key_Right, 48},
      {false, false, true, 48, Qt::Key_Left, 47},
  };
  for (const Case& C : Cases) {
    Picker->SetDefaultText(C.Default ? QStringLiteral("Défaut") : QString());
    Picker->SetCustomText(C.Custom ? QStringLiteral("Autre") : QString());
    Picker->SetShowSystemColors(C.Sys);
    Picker->SetSelectionColor(RGB(1, 2, 3));  // found nowhere: nothing selected
    Picker->SetDroppedDown(true);
    // Must follow the opening, which sets the popup's state from the current colour.
    Popup()->SetHover(C.Start);
    Key(C.Key);
    EXPECT_EQ(Popup()->HoverIndex(), C.Expected) << C.Start << " key " << std::hex << C.Key;
    // Arrow keys only move the hover; they do not choose a colour or close the drop-down.
    EXPECT_TRUE(Picker->DroppedDown());
    Picker->SetDroppedDown(false);
  }
}

TEST_F(PickerTest, KeysChooseCloseOrCancel) {
  int Changes = 0, Defaults = 0;
  Picker->OnChange = [&](QObject*) { ++Changes; };
  Picker->OnDefaultSelect = [&](QObject* S) {
    // The callback gets the picker as its sender, not the popup that handled the key.
    EXPECT_EQ(S, Picker);
    ++Defaults;
  };
  Picker->SetDefaultText(QStringLiteral("&Par défaut"));
  Picker->SetCustomText(QStringLiteral("&Autre couleur"));
  // Arrow to a cell and Enter: that colour.
  Picker->SetDroppedDown(true);
  Key(Qt::Key_Right);  // from the selected cell 0 (black) to cell 1
  // Space takes the hovered cell, closes the drop-down and reports one change.
  Key(Qt::Key_Space);
  EXPECT_FALSE(Picker->DroppedDown());
  const TColor Cell1 = RGB(0x99, 0x33, 0x00);
  EXPECT_EQ(Picker->SelectionColor(), Cell1);
  EXPECT_EQ(Changes, 1);
  // Esc keeps the colour.
  Picker->SetDroppedDown(true);
  Key(Qt::Key_Down);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->SelectionColor(), Cell1);
  // Enter with nothing hovered chooses the default; without a default colour only the
  // event fires.
  Picker->SetDroppedDown(true);
  Popup()->SetHover(-1);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Defaults, 1);
  EXPECT_EQ(Picker->SelectionColor(), Cell1);
  // With a default colour set, the same key press both fires the event and changes the selection.
  PickerDefaultColor = RGB(10, 20, 30);
  Picker->SetDroppedDown(true);
  Popup()->SetHover(-1);
  Key(Qt::Key_Enter);
  EXPECT_EQ(Defaults, 2);
  EXPECT_EQ(Picker->SelectionColor(), RGB(10, 20, 30));
  // Alt + the custom row's accelerator opens the combs; Alt + the default's chooses it.
  PickerDefaultColor = clBlack;
  Picker->SetDroppedDown(true);
  Key(Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(Picker->DroppedDown());
  EXPECT_EQ(Popup()->SelectedIndex(), -2);
  // Opening the combs makes the popup taller, ending 4 pixels below the grey comb.
  EXPECT_EQ(Popup()->height(), 2 * 2 + Popup()->BWCombRect().Bottom);
  // The default row's accelerator still works while the combs are open.
  Key(Qt::Key_P, Qt::AltModifier);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->SelectionColor(), clBlack);
  EXPECT_EQ(Defaults, 3);
}

TEST_F(PickerTest, MouseChoosesACellOrCancelsOutside) {
  int Changes = 0;
  Picker->OnChange = [&](QObject*) { ++Changes; };
  Picker->SetShowSystemColors(true);
  Picker->SetDroppedDown(true);
  Move(CellCentre(17));
  EXPECT_EQ(Popup()->HoverIndex(), 17);
  QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCentre(17));
  EXPECT_FALSE(Picker->DroppedDown());
  // Cell 17 is row 2, column 1.
  EXPECT_EQ(Picker->SelectionColor(), RGB(0xFF, 0x99, 0x00));
  EXPECT_EQ(Changes, 1);
  // A system colour cell gives the system colour itself.
  Picker->SetDroppedDown(true);
  QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCentre(55));
  // The selection stays the symbolic colour, not its present value of RGB(240, 240, 240), so it
  // can follow later changes of the system palette.
  EXPECT_EQ(Picker->SelectionColor(), clBtnFace);
  // A press outside the drop-down closes it and changes nothing.
  Picker->SetDroppedDown(true);
  // Built by hand to give the popup a press with a position outside its own rectangle.
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(-30, -30), Popup()->mapToGlobal(QPointF(-30, -30)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Popup(), &Press);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_FALSE(Popup()->isVisible());
  EXPECT_EQ(Picker->SelectionColor(), clBtnFace);
  // One change came from cell 17 and one from cell 55; the cancelled opening added none.
  EXPECT_EQ(Changes, 2);
  // A release over the custom row keeps the drop-down open with the combs.
  Picker->SetCustomText(QStringLiteral("Autre"));
  Picker->SetDroppedDown(true);
  QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCentre(-2));
  EXPECT_TRUE(Picker->DroppedDown());
  EXPECT_EQ(Popup()->SelectedIndex(), -2);
}

TEST_F(PickerTest, ColourChangesCanBeAlteredOrVetoed) {
  std::vector<TColor> Seen;
  int Changes = 0;
  Picker->OnChange = [&](QObject*) { ++Changes; };
  Picker->OnChangingColor = [&](QObject*, TColor& C) {
    // Recorded before it is altered, so Seen holds the colours asked for and not those that were
    // kept.
    Seen.push_back(C);
    if (C == clRed) C = clNone;           // refused
    else if (C == clBlue) C = clNavy;     // replaced
  };
  // A new picker starts black, so this asks for the colour it already has.
  Picker->SetSelectionColor(clBlack);  // the current colour: nothing at all
  EXPECT_TRUE(Seen.empty());
  Picker->SetSelectionColor(clRed);
  EXPECT_EQ(Picker->SelectionColor(), clBlack);
  EXPECT_EQ(Changes, 0);
  Picker->SetSelectionColor(clBlue);
  EXPECT_EQ(Picker->SelectionColor(), clNavy);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Seen, (std::vector<TColor>{clRed, clBlue}));
  // While open, a new colour is located in the drop-down.
  Picker->SetDroppedDown(true);
  Picker->SetSelectionColor(RGB(0x33, 0xCC, 0xCC));
  EXPECT_EQ(Popup()->SelectedIndex(), 20);
}

TEST_F(PickerTest, DropChangesCanBeVetoedAndAreTimed) {
  std::vector<bool> Changed;
  bool Allow = false;
  // Allow is captured by reference, so the test can switch the veto on and off between steps.
  Picker->OnDropChanging = [&](QObject*, bool& Allowed) { Allowed = Allow; };
  // Records the state as seen from inside the callback, which shows that DroppedDown has already
  // switched when it runs.
  Picker->OnDropChanged = [&](QObject*) { Changed.push_back(Picker->DroppedDown()); };
  Picker->SetDroppedDown(true);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_FALSE(Popup()->isVisible());
  EXPECT_TRUE(Changed.empty());
  // A refused opening leaves LastDropTime alone, so SetUp's 0 still counts as long ago.
  EXPECT_FALSE(DropJustChanged());
  Allow = true;
  Picker->SetDroppedDown(true);
  EXPECT_TRUE(Popup()->isVisible());
  EXPECT_TRUE(DropJustChanged());
  Allow = false;
  // Closing goes through the same question as opening, so a veto keeps the drop-down open.
  Picker->SetDroppedDown(false);
  EXPECT_TRUE(Picker->DroppedDown());
  Allow = true;
  // Moves the last change back by 400 ms instead of waiting, which is enough for it to no longer
  // count as recent.
  LastDropTime = PickerClockMs() - 400;
  EXPECT_FALSE(DropJustChanged());
  Picker->SetDroppedDown(false);
  EXPECT_TRUE(DropJustChanged());
  EXPECT_EQ(Changed, (std::vector<bool>{true, false}));
}

TEST_F(PickerTest, ClickDropDownOpensOnPress) {
  int Clicks = 0;
  Picker->OnClick = [&](QObject*) { ++Clicks; };
  QTest::mouseClick(Picker, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(Picker->DroppedDown());  // off by default: a plain click
  EXPECT_EQ(Clicks, 1);
  Picker->SetClickDropDown(true);
  QTest::mousePress(Picker, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(Picker->DroppedDown());
  // The release over the picker lies outside the drop-down, which stays open.
  QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(10, -10), Popup()->mapToGlobal(QPointF(10, -10)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Popup(), &Release);
  EXPECT_TRUE(Picker->DroppedDown());
  // A disabled picker can still be closed from code, but a press no longer opens it.
  Picker->setEnabled(false);
  Picker->SetDroppedDown(false);
  QTest::mousePress(Picker, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(Picker->DroppedDown());
}

TEST_F(PickerTest, CaptionAcceleratorClicksThePicker) {
  int Clicks = 0;
  Picker->OnClick = [&](QObject*) { ++Clicks; };
  Picker->SetCaption(QStringLiteral("&Fond"));
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  // The key goes to the form and not to the picker, so the accelerator has to be found from the
  // window.
  QTest::keyClick(Form.get(), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(Clicks, 1);
  QTest::keyClick(Form.get(), Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(Clicks, 1);
  Picker->setEnabled(false);
  QTest::keyClick(Form.get(), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(PickerTest, PlacementBelowAboveAndInsideTheScreen) {
  const QRect Screen = Form->screen()->geometry();
  // Placement is worked out on opening, so the form is moved only while the drop-down is closed.
  Form->setGeometry(Screen.x() + 40, Screen.y() + 40, 300, 100);
  Picker->setGeometry(10, 10, 45, 22);
  Picker->SetDroppedDown(true);
  const QPoint Below = Picker->mapToGlobal(QPoint(0, 22));
  EXPECT_EQ(Popup()->geometry(), QRect(Below, QSize(164, 103)));
  Picker->SetDroppedDown(false);

  // The picker's left edge is now about 90 pixels from the screen's right edge and its bottom
  // about 28 from the lower edge, too little for a popup of 164 by 103 in either direction.
  Form->setGeometry(Screen.right() - 100, Screen.bottom() - 60, 150, 60);
  Picker->setGeometry(10, 10, 45, 22);
  Picker->SetDroppedDown(true);
  const QPoint Top = Picker->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(Popup()->y(), Top.y() - 103);  // opens above
  EXPECT_EQ(Popup()->x() + 164, Screen.x() + Screen.width());  // pulled inside on the right
  Picker->SetDroppedDown(false);

  // With ParentOwner the drop-down opens under the picker's parent.
  Form->setGeometry(Screen.x() + 40, Screen.y() + 40, 300, 100);
  Picker->SetParentOwner(true);
  Picker->SetDroppedDown(true);
  // The form is 100 high, so its lower left corner is at (0, 100), whatever the picker's own
  // position.
  EXPECT_EQ(Popup()->pos(), Form->mapToGlobal(QPoint(0, 100)));
}

TEST_F(PickerTest, DefaultRowShowsTextOrTheDefaultColour) {
  Picker->SetDefaultText(QStringLiteral("Auto"));
  Picker->SetShowHint(true);
  Picker->SetHint(QStringLiteral("picker hint"));
  Picker->SetDroppedDown(true);
  TColorPopup* P = Popup();
  const TRect D = P->DefaultTextRect();
  QString Text;
  TRect Cursor;
  TPoint At;
  // No default colour: the row's hint is the picker's own, not a colour text.
  P->SetHover(-3);
  ASSERT_TRUE(P->HintInfo({D.Left + 3, D.Top + 3}, false, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("picker hint"));
  // The hover is removed first so that no highlight is painted over the sampled pixels.
  P->SetHover(-1);
  const int CX = (D.Left + D.Right) / 2, CY = (D.Top + D.Bottom) / 2;
  // A global that TearDown does not restore, so the test sets it back to clWindow at its end.
  PopupBackColor = RGB(250, 250, 250);
  // The swatch area of the row without a default colour: background and text only.
  EXPECT_EQ(PixelAt(D.Left + 4, CY), RGB(250, 250, 250));
  // Takes effect at the next PixelAt, which paints anew.
  PickerDefaultColor = clBlack;
  EXPECT_EQ(PixelAt(CX, CY), clBlack);
  EXPECT_EQ(PixelAt(D.Left + 4, CY), clBlack);  // the bar spans the row less M + 1
  EXPECT_EQ(PixelAt(D.Left + 2, CY), RGB(250, 250, 250));
  P->SetHover(-3);
  ASSERT_TRUE(P->HintInfo({CX, CY}, false, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("#000000"));
  EXPECT_EQ(Cursor, D);
  PopupBackColor = clWindow;
}

TEST_F(PickerTest, Hints) {
  Picker->SetShowSystemColors(true);
  Picker->SetHint(QStringLiteral("picker hint"));
  Picker->SetCustomText(QStringLiteral("Autre"));
  Picker->SetDroppedDown(true);
  TColorPopup* P = Popup();
  QString Text;
  TRect Cursor;
  TPoint At;
  const struct {
    int Hover;
    QString Text;
  } Cases[] = {{9, QStringLiteral("#FF6600")},
               {39, QStringLiteral("#FFFFFF")},
               {40, QStringLiteral("system color: scroll bar")},
               {55, QStringLiteral("system color: button face")},
               {64, QStringLiteral("system color: info background")},
               {-2, QStringLiteral("picker hint")}};  // no comb cell chosen: the picker's hint
  for (const auto& C : Cases) {
    P->SetHover(C.Hover);
    // The point passed in stays at {1, 1} throughout: the text follows the hovered cell, not the
    // point.
    ASSERT_TRUE(P->HintInfo({1, 1}, false, Text, Cursor, At));
    EXPECT_EQ(Text, C.Text) << C.Hover;
    if (C.Hover >= 0) {
      EXPECT_EQ(Cursor, P->CellRect(C.Hover));
    }
  }
  // The owner may rewrite the texts of the rows and of empty places.
  Picker->OnHint = [](QObject*, int Cell, QString& Hint) { Hint = QStringLiteral("cell %1").arg(Cell); };
  P->SetHover(-1);
  ASSERT_TRUE(P->HintInfo({1, 1}, false, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("cell -1"));
  P->SetHover(-2);
  ASSERT_TRUE(P->HintInfo({1, 1}, false, Text, Cursor, At));
  EXPECT_EQ(Text, QStringLiteral("cell -2"));
  EXPECT_EQ(Cursor, P->CustomTextRect());
  // Switching hints off wins over OnHint, which is still set here.
  Picker->SetShowHint(false);
  EXPECT_FALSE(P->HintInfo({1, 1}, false, Text, Cursor, At));
}

TEST_F(PickerTest, ClearingTheCustomTextDropsItsSelection) {
  Picker->SetCustomText(QStringLiteral("Autre"));
  Picker->SetDroppedDown(true);
  // Selecting the custom row opens the combs and so makes the popup taller.
  Popup()->SelectCell(-2);
  const int Tall = Popup()->height();
  Picker->SetCustomText(QString());
  EXPECT_EQ(Popup()->SelectedIndex(), -1);
  EXPECT_LT(Popup()->height(), Tall);
  // The popup shrinks back to the plain grid while it is still open.
  EXPECT_EQ(Popup()->height(), 103);
}

TEST_F(PickerTest, PaintsTheSwatchAndItsFrame) {
  Picker->SetSelectionColor(RGB(10, 200, 30));
  Picker->SetColor(RGB(1, 2, 3));
  // With transparency off the picker fills its margin with its own colour, which the corner pixel
  // can then show.
  Picker->SetTransparent(false);
  Picker->SetMargin(2);
  const struct {
    TIndicatorBorder Border;
    // Edge is the expected pixel at (2, 2), the swatch's top left corner inside the margin of 2.
    // Flat and sunken both show the shadow colour there, raised the highlight. The mask in the
    // checks drops the alpha byte.
    QRgb Edge, Inside;
  } Cases[] = {{TIndicatorBorder::ibNone, qRgb(10, 200, 30), qRgb(10, 200, 30)},
               {TIndicatorBorder::ibFlat, qRgb(160, 160, 160), qRgb(10, 200, 30)},
               {TIndicatorBorder::ibSunken, qRgb(160, 160, 160), qRgb(10, 200, 30)},
               {TIndicatorBorder::ibRaised, qRgb(255, 255, 255), qRgb(10, 200, 30)}};
  for (const auto& C : Cases) {
    Picker->SetIndicatorBorder(C.Border);
    const QImage Img = Picker->grab().toImage();
    EXPECT_EQ(Img.pixel(0, 0) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);  // the margin: background
    EXPECT_EQ(Img.pixel(2, 2) & 0xFFFFFF, C.Edge & 0xFFFFFF) << static_cast<int>(C.Border);
    EXPECT_EQ(Img.pixel(20, 10) & 0xFFFFFF, C.Inside & 0xFFFFFF) << static_cast<int>(C.Border);
  }
  // Disabled: a checker of the shadow colour and the background instead of the colour.
  Picker->SetIndicatorBorder(TIndicatorBorder::ibNone);
  Picker->setEnabled(false);
  const QImage Img = Picker->grab().toImage();
  // In a checker, neighbours in a row differ and diagonal neighbours match.
  EXPECT_NE(Img.pixel(20, 10), Img.pixel(21, 10));
  EXPECT_EQ(Img.pixel(20, 10), Img.pixel(21, 11));
}

}  // namespace
