/*
 * Drives a TColorEdit on a shown form and checks how its picker, drop-down arrow and colour list
 * change the stored colour. Each test gets a new form and edit from the fixture, sends mouse and
 * key events or calls setters, then reads the result from Color(), the picker's hint and OnChange.
 * Openings and closings share LastDropTime, by which the arrow ignores a click that comes too
 * soon, so a test calls Later() before it opens the list again. Texts and the default colour are
 * program-wide and are put back after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ModalTest.h"
#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/PrevNextBtn.h"
#include "controls/UtilsDPI.h"

namespace {

// GoogleTest runs TearDown even when an ASSERT ends a test early, so a list left open or a changed
// program-wide setting does not reach the next test.
class ColorEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pixel values such as the initial width of 80 are expected at 96 dpi, so the resolution is
    // fixed before the edit is created.
    SetScreenPixelsPerInch(96);
    // The time outlives the edit, so a closing in an earlier test could otherwise make the first
    // arrow click here count as too soon.
    LastDropTime = 0;
    Form = std::make_unique<QWidget>();
    Form->setGeometry(100, 100, 300, 120);
    // The form is the parent and deletes the edit, so Edit is a plain pointer that must not be
    // used after Form.reset().
    Edit = new TColorEdit(Form.get());
    Edit->setObjectName(QStringLiteral("ColorEdit"));
    Edit->move(10, 10);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  void TearDown() override {
    // The handler may capture locals of a test body that has already ended, so it is removed
    // before closing the list can run any more code of the edit.
    Edit->OnChanging = nullptr;
    if (Edit->Picker()->DroppedDown()) Edit->Picker()->SetDroppedDown(false);
    Form.reset();
    SetColorEditCustomText(QString());
    SetColorEditDefaultText(QString());
    SetPickerDefaultColor(clNone);
    SetScreenPixelsPerInch(0);
  }
  // Both children are found by object name, so renaming them in the control makes these helpers
  // return null.
  TColorPicker* Picker() { return Edit->findChild<TColorPicker*>(QStringLiteral("ColorPicker")); }
  TPrevNextButton* Arrow() { return Edit->findChild<TPrevNextButton*>(QStringLiteral("DropDownBtn")); }
  // The arrow button holds an inner widget that takes the mouse, so clicks are sent to that child
  // and not to the button itself.
  QWidget* ArrowUpDown() { return Arrow()->findChild<QWidget*>(QStringLiteral("UpDown")); }
  // Goes through screen coordinates, so W may be in another window. With the popup as W the result
  // can lie outside its rectangle, which the test of closing by the arrow relies on.
  QPoint ArrowCentreIn(QWidget* W) { return W->mapFromGlobal(Arrow()->mapToGlobal(Arrow()->rect().center())); }
  bool Open() { return Picker()->DroppedDown(); }
  // Lets the 0.3 s that follow an opening or closing pass.
  void Later() { LastDropTime = PickerClockMs() - 1000; }

  std::unique_ptr<QWidget> Form;
  TColorEdit* Edit = nullptr;
};

TEST_F(ColorEditTest, CreatedWithItsPickerAndArrow) {
  ASSERT_NE(Picker(), nullptr);
  ASSERT_NE(Arrow(), nullptr);
  EXPECT_EQ(Edit->width(), 80);
  EXPECT_EQ(Edit->height(), ControlEditHeight(Edit));
  EXPECT_EQ(Edit->BorderStyle(), TBorderStyle::bsSingle);
  EXPECT_TRUE(Edit->TabStop());
  EXPECT_EQ(Edit->ColorDialog(), nullptr);
  EXPECT_EQ(Edit->Color(), clBlack);
  EXPECT_TRUE(Picker()->Transparent());
  EXPECT_EQ(Picker()->IndicatorBorder(), TIndicatorBorder::ibNone);
  EXPECT_FALSE(Picker()->ClickDropDown());
  EXPECT_TRUE(Picker()->ParentOwner());
  EXPECT_FALSE(Picker()->ShowHint());
  EXPECT_EQ(Picker()->Hint(), QStringLiteral("#000000"));
  // The picker and the arrow share the inside of the frame.
  const QRect R = Edit->contentsRect();
  EXPECT_EQ(Picker()->geometry().left(), R.left());
  EXPECT_EQ(Picker()->geometry().right() + 1, Arrow()->geometry().left());
  EXPECT_EQ(Arrow()->geometry().right(), R.right());
  EXPECT_EQ(Arrow()->height(), R.height());
}

TEST_F(ColorEditTest, ArrowWidthFollowsTheClientHeight) {
  // A 7-pixel font keeps the minimum height at 20 or less. The smallest case asks for 16 + 4 = 20
  // pixels, and a larger font would raise that height and spoil the case.
  QFont Small = Edit->font();
  Small.setPixelSize(7);
  Edit->setFont(Small);
  ASSERT_LE(ControlEditHeight(Edit), 20);
  const struct {
    int Client, Arrow;
  } Cases[] = {{17, 15}, {16, 15}, {20, 17}, {21, 19}, {24, 21}};
  for (const auto& C : Cases) {
    // The frame takes 2 pixels on each side, so a client height of 17 needs an edit height of 21,
    // and a width of 100 leaves 96 inside. With an arrow of 15 the picker then gets 96 - 15 = 81.
    Edit->resize(100, C.Client + 4);
    ASSERT_EQ(Edit->contentsRect().height(), C.Client);
    EXPECT_EQ(Arrow()->width(), C.Arrow) << C.Client;
    EXPECT_EQ(Picker()->width(), 96 - C.Arrow) << C.Client;
  }
  // Never lower than a one-line edit of its font.
  Edit->resize(100, 5);
  EXPECT_EQ(Edit->height(), ControlEditHeight(Edit));
}

TEST_F(ColorEditTest, SetColorFiresChangingThenChange) {
  std::vector<TColor> Changing;
  QString HintAtChange;
  int Changes = 0;
  // The handler gets the new colour by reference before it is stored. Setting it to clNone refuses
  // the change, and another value replaces the proposed one. The proposal is recorded first, so
  // Changing holds clBlue although clNavy is stored.
  Edit->OnChanging = [&](QObject* Sender, TColor& C) {
    EXPECT_EQ(Sender, Edit);
    Changing.push_back(C);
    if (C == clRed) C = clNone;
    if (C == clBlue) C = clNavy;
  };
  // Reading the hint inside the handler proves that the picker is already up to date when OnChange
  // is emitted.
  QObject::connect(Edit, &TColorEdit::OnChange, Edit, [&] {
    ++Changes;
    HintAtChange = Picker()->Hint();
  });
  Edit->SetColor(clBlack);  // unchanged: nothing
  EXPECT_TRUE(Changing.empty());
  EXPECT_EQ(Changes, 0);
  Edit->SetColor(RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(HintAtChange, QStringLiteral("#123456"));
  Edit->SetColor(clRed);  // refused
  EXPECT_EQ(Edit->Color(), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(Changes, 1);
  Edit->SetColor(clBlue);  // altered
  EXPECT_EQ(Edit->Color(), clNavy);
  EXPECT_EQ(HintAtChange, QStringLiteral("#000080"));
  EXPECT_EQ(Changing, (std::vector<TColor>{RGB(0x12, 0x34, 0x56), clRed, clBlue}));
}

TEST_F(ColorEditTest, ArrowAndKeysOpenTheList) {
  QTest::mouseClick(ArrowUpDown(), Qt::LeftButton, {}, ArrowCentreIn(ArrowUpDown()));
  EXPECT_TRUE(Open());
  // The list opens under the whole edit.
  EXPECT_EQ(Picker()->Popup()->pos(), Edit->mapToGlobal(QPoint(0, Edit->height())));
  // Closing from code also counts as a closing, so Later() must follow before the next attempt to
  // open.
  Picker()->SetDroppedDown(false);
  Later();
  for (Qt::Key K : {Qt::Key_Down, Qt::Key_Right}) {
    QTest::keyClick(Edit, K);
    EXPECT_TRUE(Open()) << K;
    Picker()->SetDroppedDown(false);
    Later();
  }
  // Left is not an opening key, and Later() has just run, so the list stays closed because of the
  // key and not because of the time limit.
  QTest::keyClick(Edit, Qt::Key_Left);
  EXPECT_FALSE(Open());
}

TEST_F(ColorEditTest, ArrowWhileOpenClosesWithoutReopening) {
  Edit->DropDownClick();
  ASSERT_TRUE(Open());
  // The press on the arrow lies outside the list and closes it ...
  TColorPopup* P = Picker()->Popup();
  const QPoint At = ArrowCentreIn(P);
  QMouseEvent Press(QEvent::MouseButtonPress, At, P->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The event is sent straight to the popup because an open popup receives presses made outside
  // it. The position is therefore given in the popup's own coordinates.
  QApplication::sendEvent(P, &Press);
  EXPECT_FALSE(Open());
  // ... and the arrow's click on the release that follows does not reopen it.
  QTest::mouseRelease(ArrowUpDown(), Qt::LeftButton, {}, ArrowCentreIn(ArrowUpDown()));
  EXPECT_FALSE(Open());
  // A later click opens it again.
  Later();
  QTest::mouseClick(ArrowUpDown(), Qt::LeftButton, {}, ArrowCentreIn(ArrowUpDown()));
  EXPECT_TRUE(Open());
}

TEST_F(ColorEditTest, ChoosingInTheListSetsTheColour) {
  QSignalSpy Changes(Edit, &TColorEdit::OnChange);
  QTest::keyClick(Edit, Qt::Key_Down);
  ASSERT_TRUE(Open());
  TColorPopup* P = Picker()->Popup();
  EXPECT_EQ(P->SelectedIndex(), 0);  // black
  // Down moves by a whole row: from cell 0 to cell 8. Return then takes that cell and closes the
  // list, giving a single OnChange.
  QTest::keyClick(P, Qt::Key_Down);
  QTest::keyClick(P, Qt::Key_Return);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Edit->Color(), RGB(0x80, 0x00, 0x00));  // cell 8, below black
  EXPECT_EQ(Changes.count(), 1);
  EXPECT_EQ(Edit->IniValueText(), QStringLiteral("#800000"));
}

TEST_F(ColorEditTest, ClickOnTheColourUsesTheDialogWhenLinked) {
  // Without a dialog: the list, also right after a closing.
  LastDropTime = PickerClockMs();
  QTest::mouseClick(Picker(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(Open());
  Picker()->SetDroppedDown(false);

  QColorDialog Dialog;
  // The test reads and sets the dialog as a Qt widget, which needs Qt's own dialog and not that of
  // the platform.
  Dialog.setOption(QColorDialog::DontUseNativeDialog);
  Edit->SetColorDialog(&Dialog);
  Edit->SetColor(RGB(10, 20, 30));
  QColor Offered;
  // The first function opens the dialog and blocks until it closes, while the second works on the
  // open box. Offered is copied out there and checked afterwards.
  RunModal<int>(
      [&] {
        QTest::mouseClick(Picker(), Qt::LeftButton, {}, QPoint(5, 5));
        return 0;
      },
      [&](QWidget* Box) {
        auto* D = qobject_cast<QColorDialog*>(Box);
        ASSERT_NE(D, nullptr);
        Offered = D->currentColor();
        D->setCurrentColor(QColor(200, 100, 50));
        D->accept();
      });
  EXPECT_EQ(Offered, QColor(10, 20, 30));
  EXPECT_EQ(Edit->Color(), RGB(200, 100, 50));
  EXPECT_FALSE(Open());
  // Rejecting must drop the colour picked in the dialog, so 200, 100, 50 from the accepted run
  // stays.
  RunModal<int>(
      [&] {
        Edit->PickerClick();
        return 0;
      },
      [&](QWidget* Box) {
        auto* D = qobject_cast<QColorDialog*>(Box);
        ASSERT_NE(D, nullptr);
        D->setCurrentColor(QColor(1, 1, 1));
        D->reject();
      });
  EXPECT_EQ(Edit->Color(), RGB(200, 100, 50));
}

TEST_F(ColorEditTest, ReadOnlyIgnoresClicksAndKeys) {
  Edit->SetReadOnly(true);
  EXPECT_FALSE(Arrow()->isEnabled());
  QTest::mouseClick(Picker(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(Open());
  QTest::keyClick(Edit, Qt::Key_Down);
  QTest::keyClick(Edit, Qt::Key_Right);
  EXPECT_FALSE(Open());
  Edit->SetColor(clRed);  // the program still sets it
  EXPECT_EQ(Edit->Color(), clRed);
  // The arrow is enabled only while the edit is enabled and not read-only.
  Edit->setEnabled(false);
  Edit->SetReadOnly(false);
  EXPECT_FALSE(Arrow()->isEnabled());
  EXPECT_FALSE(Picker()->isEnabled());
  Edit->setEnabled(true);
  EXPECT_TRUE(Arrow()->isEnabled());
  EXPECT_TRUE(Picker()->isEnabled());
}

TEST_F(ColorEditTest, ProgramWideTextsAndDefaultColour) {
  Edit->SetCustomText(QStringLiteral("Mine"));
  EXPECT_EQ(Edit->CustomText(), QStringLiteral("Mine"));
  SetColorEditCustomText(QStringLiteral("Autre couleur"));
  SetColorEditDefaultText(QStringLiteral("bidon"));
  EXPECT_EQ(Edit->CustomText(), QStringLiteral("Mine"));  // only for edits created afterwards
  auto* Second = new TColorEdit(Form.get());
  EXPECT_EQ(Second->CustomText(), QStringLiteral("Autre couleur"));
  EXPECT_EQ(Second->DefaultText(), QStringLiteral("bidon"));
  // Once a program-wide text is set, an edit created after it ignores its own setters, even an
  // empty text. The first edit was created earlier and keeps "Mine".
  Second->SetCustomText(QStringLiteral("Other"));  // the program-wide text wins
  Second->SetDefaultText(QString());
  EXPECT_EQ(Second->CustomText(), QStringLiteral("Autre couleur"));
  EXPECT_EQ(Second->DefaultText(), QStringLiteral("bidon"));
  // The default row offers the program-wide default colour.
  SetPickerDefaultColor(RGB(0x11, 0x22, 0x33));
  Second->DropDownClick();
  ASSERT_TRUE(Second->Picker()->DroppedDown());
  QTest::keyClick(Second->Picker()->Popup(), Qt::Key_B, Qt::AltModifier);  // no accelerator: ignored
  EXPECT_TRUE(Second->Picker()->DroppedDown());
  // Index -3 stands for the default row, so Return takes the program-wide default colour instead
  // of a cell of the table.
  Second->Picker()->Popup()->SetHover(-3);
  QTest::keyClick(Second->Picker()->Popup(), Qt::Key_Return);
  EXPECT_EQ(Second->Color(), RGB(0x11, 0x22, 0x33));
}

TEST_F(ColorEditTest, StoredValueText) {
  QSignalSpy Changes(Edit, &TColorEdit::OnChange);
  // The cases depend on their order, as each starts from the colour left by the one before. The
  // unreadable text falls back to black and counts as one change because the colour was #102030
  // until then.
  const struct {
    const char* Text;
    bool NoEvent;
    TColor Color;
    int Events;
  } Cases[] = {{"#FF8000", false, RGB(255, 128, 0), 1},
               {"#102030", true, RGB(0x10, 0x20, 0x30), 0},
               {"not a colour", false, clBlack, 1},
               {"#FF8000", true, RGB(255, 128, 0), 0}};
  for (const auto& C : Cases) {
    Changes.clear();
    Edit->SetIniValueText(QString::fromLatin1(C.Text), C.NoEvent);
    EXPECT_EQ(Edit->Color(), C.Color) << C.Text;
    EXPECT_EQ(Changes.count(), C.Events) << C.Text;
    EXPECT_EQ(Picker()->Hint(), Edit->IniValueText());  // the hint follows quietly too
  }
  EXPECT_EQ(Edit->IniValueText(), QStringLiteral("#FF8000"));
  // Setting a value without an event must not leave the signals of the edit blocked for later
  // changes.
  EXPECT_FALSE(Edit->signalsBlocked());
}

}  // namespace
