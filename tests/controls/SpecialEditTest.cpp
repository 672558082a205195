/*
 * Tests TSpecialEdit, a box that shows either its own text or, once a menu is attached, the
 * caption of the item at its index. The fixture gives each test a fresh form, box and menu. Tests
 * that open the menu queue ActOnPopup first, because the click or key that opens it does not
 * return until the menu has closed. Between two openings they call Pause(), since the box refuses
 * a new popup for a short time after the last one closed.
 */
#include "controls/SpecialEdit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PopupTest.h"
#include "controls/CompUtils.h"

namespace {

// A box with a menu A, separator, B, and a form to hold it.
struct TSpecialFixture : ::testing::Test {
  QWidget Form;
  TSpecialEdit* Edit = nullptr;
  QMenu Menu;
  QAction* A = nullptr;
  QAction* B = nullptr;
  void SetUp() override {
    Form.resize(300, 200);
    Edit = new TSpecialEdit(&Form);
    Edit->move(10, 10);
    A = Menu.addAction(QStringLiteral("&Alpha"));
    Menu.addSeparator();
    B = Menu.addAction(QStringLiteral("Beta && &Gamma"));
    // The tag differs from B's position, which is 1, so the tests can tell numbering by tag from
    // numbering by place.
    SetControlTag(B, 7);
  }
  // Waits until a new popup may open.
  static void Pause() { QTest::qWait(TSpecialEdit::CloseUpPause + 50); }
};

using SpecialEdit = TSpecialFixture;

TEST_F(SpecialEdit, ItemsAreNumberedWithoutSeparatorsOrByTag) {
  EXPECT_EQ(Edit->ItemIndex(), -1);
  Edit->SetDropDownMenu(&Menu);
  EXPECT_EQ(Edit->Text(), "");
  Edit->SetItemIndex(1);
  EXPECT_EQ(Edit->Text(), "Beta & &Gamma");  // only the first ampersand goes
  Edit->SetItemIndex(0);
  EXPECT_EQ(Edit->Text(), "Alpha");
  // B is the third action of the menu, but the separator is not counted, so its index is 1.
  EXPECT_EQ(Edit->IndexOfItem(B), 1);
  Edit->SetIndexByTag(true);
  Edit->SetItemIndex(7);
  EXPECT_EQ(Edit->Text(), "Beta & &Gamma");
  EXPECT_EQ(Edit->IndexOfItem(B), 7);
  // A was given no tag, which reads as 0.
  EXPECT_EQ(Edit->IndexOfItem(A), 0);
  Edit->SetItemIndex(3);  // no item has that tag
  EXPECT_EQ(Edit->Text(), "");
  QMenu Other;
  EXPECT_EQ(Edit->IndexOfItem(Other.addAction(QStringLiteral("x"))), -1);
}

TEST_F(SpecialEdit, TextAndIndexWritersFireOnlyOnChange) {
  QSignalSpy Changes(Edit, &TSpecialEdit::OnChange);
  Edit->SetText(QStringLiteral("abc"));
  Edit->SetText(QStringLiteral("abc"));
  EXPECT_EQ(Changes.count(), 1);
  EXPECT_EQ(Edit->Text(), "abc");
  Edit->SetItemIndex(2);  // without a menu the index is kept quietly
  EXPECT_EQ(Edit->ItemIndex(), 2);
  EXPECT_EQ(Changes.count(), 1);
  // Cleared before the menu is attached, so that the box starts with no item chosen and an empty
  // text.
  Edit->SetItemIndex(-1);
  Edit->SetDropDownMenu(&Menu);
  Edit->SetText(QStringLiteral("ignored"));
  // With a menu the text comes from the index, so SetText neither shows nor signals.
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(Changes.count(), 1);
  Edit->SetItemIndex(-5);  // still -1: no change
  EXPECT_EQ(Edit->ItemIndex(), -1);
  EXPECT_EQ(Changes.count(), 1);
  Edit->SetItemIndex(0);
  EXPECT_EQ(Changes.count(), 2);
  // Without the menu the box's own text is back. It is still "abc", so the "ignored" passed above
  // was not stored either.
  Edit->SetDropDownMenu(nullptr);
  EXPECT_EQ(Edit->Text(), "abc");
}

TEST_F(SpecialEdit, ClickOpensTheMenuAndTakesTheChoice) {
  Edit->SetDropDownMenu(&Menu);
  int OwnHandler = 0;
  // Counts triggers of B that reach handlers outside the box. It must stay 0: the box takes the
  // choice for itself.
  QObject::connect(B, &QAction::triggered, [&] { ++OwnHandler; });
  Form.show();
  QSignalSpy Changes(Edit, &TSpecialEdit::OnChange);
  QSignalSpy Selected(Edit, &TSpecialEdit::OnSelectItem);
  QSignalSpy Clicks(Edit, &TSpecialEdit::OnClick);
  // Takes the action's raw text with its ampersands, not the caption as the box shows it.
  ActOnPopup(B->text());
  QTest::mouseClick(Edit, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(Edit->ItemIndex(), 1);
  EXPECT_EQ(Changes.count(), 1);
  ASSERT_EQ(Selected.count(), 1);
  // The argument tells whether the choice changed the index: true here, from -1 to 1, and false
  // when B is chosen again below.
  EXPECT_TRUE(Selected.at(0).at(0).toBool());
  EXPECT_EQ(Clicks.count(), 1);
  EXPECT_EQ(OwnHandler, 0);
  // The chosen item is checked the next time, the others not; choosing it again
  // changes nothing.
  Pause();
  // Both start as the opposite of what is expected, so the test fails if the timer never ran.
  bool BChecked = false, AChecked = true;
  // Queued ahead of ActOnPopup, so the check marks are read while the menu is up and before the
  // choice closes it.
  QTimer::singleShot(0, [&] {
    BChecked = B->isChecked();
    AChecked = A->isChecked();
  });
  ActOnPopup(B->text());
  QTest::keyClick(Edit, Qt::Key_Down);
  EXPECT_TRUE(BChecked);
  EXPECT_FALSE(AChecked);
  EXPECT_EQ(Changes.count(), 1);
  ASSERT_EQ(Selected.count(), 2);
  EXPECT_FALSE(Selected.at(1).at(0).toBool());
  Pause();
  ActOnPopup(A->text());
  QTest::keyClick(Edit, Qt::Key_Right);
  EXPECT_EQ(Edit->ItemIndex(), 0);
  EXPECT_EQ(Edit->Text(), "Alpha");
  // Other keys open nothing.
  Pause();
  bool Opened = false;
  ActOnPopup(QString(), &Opened);
  QTest::keyClick(Edit, Qt::Key_Left);
  // No menu loop ran, so the queued timer gets its turn here. It writes through a pointer to the
  // local Opened and must fire before the test returns.
  QTest::qWait(20);
  EXPECT_FALSE(Opened);
}

TEST_F(SpecialEdit, ButtonOpensTheMenuThenReports) {
  Edit->SetShowButton(true);
  TPrevNextButton* Button = Edit->findChild<TPrevNextButton*>(QStringLiteral("Button"));
  ASSERT_NE(Button, nullptr);
  EXPECT_TRUE(Edit->ShowButton());
  EXPECT_EQ(Edit->ButtonStyle(), TPNStyle::stDown);
  Edit->SetButtonStyle(TPNStyle::stRight);
  EXPECT_EQ(Button->Style(), TPNStyle::stRight);
  Form.show();
  QSignalSpy BtnClicks(Edit, &TSpecialEdit::OnBtnClick);
  Button->Click();  // no menu: only the report
  EXPECT_EQ(BtnClicks.count(), 1);
  Edit->SetDropDownMenu(&Menu);
  bool MenuUpFirst = false;
  // Runs while the menu is open. A count still at 1 shows that the second report comes only after
  // the menu has closed.
  QTimer::singleShot(0, [&] { MenuUpFirst = BtnClicks.count() == 1; });
  ActOnPopup(A->text());
  Button->Click();
  EXPECT_TRUE(MenuUpFirst);
  EXPECT_EQ(BtnClicks.count(), 2);
  EXPECT_EQ(Edit->ItemIndex(), 0);
  Edit->SetShowButton(false);
  EXPECT_FALSE(Edit->ShowButton());
  // Without a button the style reads as the default, although stRight was set earlier.
  EXPECT_EQ(Edit->ButtonStyle(), TPNStyle::stDown);
}

TEST_F(SpecialEdit, ReadOnlyShowsButDoesNotOpen) {
  Edit->SetDropDownMenu(&Menu);
  Edit->SetItemIndex(1);
  Edit->SetShowButton(true);
  Edit->SetReadOnly(true);
  EXPECT_FALSE(Edit->Button()->isEnabled());
  Form.show();
  QSignalSpy Clicks(Edit, &TSpecialEdit::OnClick);
  bool Opened = false;
  ActOnPopup(QString(), &Opened);
  QTest::mouseClick(Edit, Qt::LeftButton, {}, QPoint(10, 5));
  QTest::qWait(20);
  EXPECT_FALSE(Opened);
  // Read-only blocks the menu, but the click itself is still reported.
  EXPECT_EQ(Clicks.count(), 1);
  EXPECT_EQ(Edit->DisplayText(), "Beta & &Gamma");
  Edit->SetReadOnly(false);
  EXPECT_TRUE(Edit->Button()->isEnabled());
  // The button needs both: a box that is enabled and not read-only.
  Edit->setEnabled(false);
  EXPECT_FALSE(Edit->Button()->isEnabled());
  Edit->setEnabled(true);
  EXPECT_TRUE(Edit->Button()->isEnabled());
}

TEST_F(SpecialEdit, ShortenedTextFitsTheBox) {
  Edit->resize(120, Edit->height());
  Edit->SetMinimizeText(true);
  const QFontMetrics M = Edit->fontMetrics();
  const int Room = Edit->TextRect().width();
  ASSERT_GT(Room, 40);
  struct Case {
    QString Text;
    QString Start, End;
  };
  // A shortened path keeps its root and its file name, and "..." replaces the folders between
  // them.
  const Case Cases[] = {
      {QStringLiteral("C:\\Users\\someone\\Pictures\\holidays\\2019\\beach.jpg"), QStringLiteral("C:\\..."),
       QStringLiteral("\\beach.jpg")},
      {QStringLiteral("/home/someone/Pictures/holidays/2019/beach.jpg"), QStringLiteral("/..."),
       QStringLiteral("/beach.jpg")},
  };
  for (const Case& C : Cases) {
    Edit->SetText(C.Text);
    const QString Shown = Edit->DisplayText();
    EXPECT_LE(M.horizontalAdvance(Shown), Room) << Shown.toStdString();
    EXPECT_TRUE(Shown.startsWith(C.Start)) << Shown.toStdString();
    EXPECT_TRUE(Shown.endsWith(C.End)) << Shown.toStdString();
  }
  // A plain text keeps its longest beginning that fits with "...".
  const QString Plain = QStringLiteral("A rather long caption that cannot fit in the box");
  Edit->SetText(Plain);
  const QString Shown = Edit->DisplayText();
  ASSERT_TRUE(Shown.endsWith(QStringLiteral("...")));
  const QString Kept = Shown.chopped(3);
  EXPECT_TRUE(Plain.startsWith(Kept));
  EXPECT_LE(M.horizontalAdvance(Shown), Room);
  // One more character would no longer fit, which proves that Kept is the longest possible
  // beginning.
  EXPECT_GT(M.horizontalAdvance(Plain.left(Kept.size() + 1) + QStringLiteral("...")), Room);
  // Short texts and paths stay whole; a single wide letter keeps that letter.
  Edit->SetText(QStringLiteral("C:\\a.jpg"));
  EXPECT_EQ(Edit->DisplayText(), "C:\\a.jpg");
  // One pixel has no room for anything, yet the first letter is kept, so the result may be wider
  // than asked.
  EXPECT_EQ(MinimizeDisplayText(QStringLiteral("WWWW"), M, 1), "W...");
  // Off, the text is shown as it is; the hook has the last word.
  Edit->SetMinimizeText(false);
  Edit->SetText(Plain);
  EXPECT_EQ(Edit->DisplayText(), Plain);
  // The hook gets the text by reference and may replace it: "A rather..." becomes "<A>".
  Edit->OnDisplayText = [](TSpecialEdit*, QString& Text) { Text = QStringLiteral("<") + Text.left(1) + u'>'; };
  EXPECT_EQ(Edit->DisplayText(), "<A>");
}

TEST_F(SpecialEdit, LayoutAndHeight) {
  EXPECT_EQ(Edit->width(), 80);
  EXPECT_EQ(Edit->height(), FontEditHeight(Edit->font(), true));
  EXPECT_EQ(Edit->BorderStyle(), TBorderStyle::bsSingle);
  Form.show();
  // A height below what the font needs is raised to that minimum, while the 30 set next is kept.
  Edit->resize(100, 5);
  EXPECT_EQ(Edit->height(), FontEditHeight(Edit->font(), true));
  Edit->resize(100, 30);
  Edit->SetShowButton(true);
  // Inside the 2-pixel frame: 26 high, the button 3/4 of it + 2 = 21.5 -> 22, made odd.
  EXPECT_EQ(Edit->Button()->geometry(), QRect(75, 2, 23, 26));
  // The text starts 4 pixels in and is 69 wide, so it ends before x = 73, two pixels short of the
  // button at 75.
  EXPECT_EQ(Edit->TextRect(), QRect(4, 4, 100 - 4 - 23 - 4, 22));
}

TEST_F(SpecialEdit, StoredValue) {
  QSignalSpy Changes(Edit, &TSpecialEdit::OnChange);
  // With true as the second argument the value is taken without OnChange; the calls with false
  // below do signal a change.
  Edit->SetIniValueText(QStringLiteral("hello"), true);
  EXPECT_EQ(Edit->Text(), "hello");
  EXPECT_EQ(Edit->IniValueText(), "hello");
  EXPECT_EQ(Changes.count(), 0);
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("there.txt"));
  // Creates an empty file. The temporary QFile closes it at the end of the statement.
  QFile(File).open(QIODevice::WriteOnly);
  // The control's tag decides which values are accepted: with this one, only the path of an
  // existing file.
  SetControlTag(Edit, TagFileName);
  Edit->SetIniValueText(Dir.filePath(QStringLiteral("gone.txt")), false);
  EXPECT_EQ(Edit->Text(), "hello");  // a file that no longer exists is not taken
  Edit->SetIniValueText(Dir.path(), false);  // a folder is not a file
  EXPECT_EQ(Edit->Text(), "hello");
  Edit->SetIniValueText(File, false);
  EXPECT_EQ(Edit->Text(), File);
  EXPECT_EQ(Changes.count(), 1);
  SetControlTag(Edit, TagFolderName);
  Edit->SetIniValueText(File, false);
  EXPECT_EQ(Edit->Text(), File);
  Edit->SetIniValueText(Dir.path(), false);
  EXPECT_EQ(Edit->Text(), Dir.path());
  Edit->SetDropDownMenu(&Menu);
  // With a menu the stored value is the item index as text. The count ends at 2, one for the file
  // and one for the folder, as this call is quiet.
  Edit->SetIniValueText(QStringLiteral("1"), true);
  EXPECT_EQ(Edit->ItemIndex(), 1);
  EXPECT_EQ(Edit->IniValueText(), "1");
  EXPECT_EQ(Changes.count(), 2);
}

}  // namespace
