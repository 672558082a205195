// The main window's closing with several documents, its return from the minimised state,
// the work-space popup, and the sizes of its toolbars.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QWheelEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "ShellFixture.h"
#include "controls/UtilsDPI.h"
#include "shell/StatusPanel.h"

namespace {

// Drives the main window through closing, restoring, right clicks, toolbar layout and wheel turns,
// and checks the state each leaves behind. A test first gets the window from MakeForm or
// MakeShownForm, because OpenModified works through Form. Closing tests then open documents, queue
// replies for the save questions and compare the document list and the files on disk. Layout tests
// measure the visible buttons that Buttons collects from a bar.
class MainLifecycleTest : public ShellTest {
 protected:
  // A modified document whose file is in the test folder.
  TNewImgForm* OpenModified(const QString& Name) {
    auto B = gwtest::SolidBitmap(8, 8, clBlue);
    TNewImgForm* D = Form->NouvelleImage(B.get(), Dir.filePath(Name), TImageSourceType::srcFile, 0);
    // Recording an undo step is what marks the document modified; its pixels stay as they were. No
    // file is written here, so a file found later under this name comes from a save.
    Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
    EXPECT_TRUE(D->Modified());
    return D;
  }
  // Answers the save questions in turn; the texts asked are kept.
  QStringList Asked;
  // Taken from the front, one for each box. Once the list is empty every further box gets
  // mrCancel, so an unexpected question stops the close instead of waiting for a user.
  QList<int> Answers;
  void AnswerInTurn() {
    // The hook already installed is copied into the new one before the assignment replaces it, so
    // it still runs first for each box.
    MsgDlgBeforeShow = [this, Main = MsgDlgBeforeShow](QDialog* Box) {
      if (Main) Main(Box);
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Asked << M->LblMsg->text();
      const int A = Answers.isEmpty() ? mrCancel : Answers.takeFirst();
      // The box has not entered its event loop yet, so the answer is posted and done() runs once
      // that loop turns. With Box as context, the call is dropped if the box is destroyed before
      // then.
      QTimer::singleShot(0, Box, [Box, A] { Box->done(A); });
    };
  }
  // Separators and other widgets fail the cast and hidden actions are skipped. The order is that
  // of the bar's actions, so front() and back() are its first and last visible buttons.
  static std::vector<QToolButton*> Buttons(QToolBar* Bar) {
    std::vector<QToolButton*> R;
    for (QAction* A : Bar->actions())
      if (auto* B = qobject_cast<QToolButton*>(Bar->widgetForAction(A)); B && A->isVisible()) R.push_back(B);
    return R;
  }
};

// Three documents, of which Plain is unmodified and brings up no question. B is asked before A, so
// the Yes has already written b.png when the Cancel for A stops the close. No window may go before
// every question is answered.
TEST_F(MainLifecycleTest, CancelAtAnyDocumentKeepsEveryWindowOpenAndNothingIsLost) {
  TMainForm* F = MakeForm();
  TNewImgForm* A = OpenModified(QStringLiteral("a.png"));
  TNewImgForm* Plain = OpenImage(4, 4);
  TNewImgForm* B = OpenModified(QStringLiteral("b.png"));
  AnswerInTurn();
  // The last window is asked first: saved; then the first: cancelled.
  Answers = {mrYes, mrCancel};
  EXPECT_FALSE(F->close());
  EXPECT_EQ(Asked.size(), 2);
  EXPECT_EQ(F->Documents(), (std::vector<TNewImgForm*>{A, Plain, B})) << "every window stays open";
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("b.png")))) << "the one answered Yes was saved";
  EXPECT_FALSE(B->Modified());
  EXPECT_TRUE(A->Modified());
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("a.png"))));

  // Asked again, only the modified one asks; No closes everything without saving it.
  Asked.clear();
  Answers = {mrNo};
  // B was saved by the first attempt, so A is the only document still modified and one answer is
  // enough.
  EXPECT_TRUE(F->close());
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_TRUE(F->Documents().empty());
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("a.png"))));
  // The hook holds a pointer to this test object, so it is dropped before the object goes.
  MsgDlgBeforeShow = nullptr;
}

// Mode 2 must stop the close before any document is asked, though a.png is modified: the single
// message is the warning. Back in mode 0, the same close goes through with No as the answer to the
// save question.
TEST_F(MainLifecycleTest, ADocumentInPathModeRefusesAndKeepsTheOthers) {
  TMainForm* F = MakeForm();
  OpenModified(QStringLiteral("a.png"));
  OpenImage(4, 4);
  CatchMessageBoxes();
  F->FVerticesMode = 2;
  EXPECT_FALSE(F->close());
  EXPECT_EQ(Messages.size(), 1) << "the path warning, and no save question";
  EXPECT_EQ(F->Documents().size(), 2u);
  F->FVerticesMode = 0;
  Answer = mrNo;
  EXPECT_TRUE(F->close());
  EXPECT_TRUE(F->Documents().empty());
}

TEST_F(MainLifecycleTest, RestoreBringsTheWindowBackOntoTheScreen) {
  TMainForm* F = MakeShownForm();
  F->resize(600, 400);
  F->showMinimized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(F->isMinimized());
  F->RestoreMainWindow();
  EXPECT_FALSE(F->isMinimized());
  EXPECT_TRUE(F->isVisible());

  // A window that no screen shows any more comes onto the primary screen.
  F->move(-20000, -20000);
  QCoreApplication::processEvents();
  F->RestoreMainWindow();
  QCoreApplication::processEvents();
  const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
  // An overlap with the usable area is enough here; the window need not lie wholly inside it.
  EXPECT_TRUE(Work.intersects(F->frameGeometry())) << F->frameGeometry().x() << "," << F->frameGeometry().y();
  F->hide();
}

TEST_F(MainLifecycleTest, RightClickOnTheWorkSpaceOpensItsPopupUnlessMenusAreLocked) {
  TMainForm* F = MakeShownForm();
  QMenu* Pop = F->findChild<QMenu*>(QStringLiteral("PopForm"));
  ASSERT_NE(Pop, nullptr);
  ASSERT_EQ(Pop->objectName(), QStringLiteral("PopForm"));
  // A scroll area receives its mouse events through its viewport, so the presses are sent there
  // and not to the area itself.
  QWidget* Space = F->ClientArea->viewport();
  QTest::mousePress(Space, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_FALSE(Pop->isVisible()) << "the left button opens nothing";
  QWidget Dialog;
  F->SetDialogueForm(&Dialog);
  QTest::mousePress(Space, Qt::RightButton, {}, QPoint(50, 50));
  EXPECT_FALSE(Pop->isVisible()) << "not while a dialog is registered";
  F->SetDialogueForm(nullptr);
  QTest::mousePress(Space, Qt::RightButton, {}, QPoint(50, 50));
  EXPECT_TRUE(Pop->isVisible());
  Pop->close();
  F->hide();
}

// The divisions are whole-number ones. Height 27 gives 27 + 7 / 5 = 28 and a glyph of 19, where
// both bounds meet; 32 gives 32 + 12 / 5 = 34 and 24; 40 gives 40 + 20 / 5 = 44 and 32.
TEST_F(MainLifecycleTest, ToolbarButtonsTakeTheButtonHeightAndTheirWidth) {
  TMainForm* F = MakeShownForm();
  struct Case {
    int Height, Width, Glyph;
  };
  // Width h + (h - 20) / 5; glyph the larger of 19 and h - 8.
  for (const Case& C : {Case{27, 28, 19}, Case{32, 34, 24}, Case{40, 44, 32}}) {
    F->ToolButtonHeight = C.Height;
    F->LayoutToolBars();
    QCoreApplication::processEvents();
    for (QToolBar* Bar : {F->ToolBar1, F->ToolBar2, F->ToolBar3}) {
      const auto Bs = Buttons(Bar);
      ASSERT_FALSE(Bs.empty()) << Bar->objectName().toStdString();
      for (QToolButton* B : Bs) {
        EXPECT_EQ(B->size(), QSize(C.Width, C.Height)) << B->objectName().toStdString() << " at " << C.Height;
      }
      EXPECT_EQ(Bar->iconSize(), QSize(C.Glyph, C.Glyph));
    }
    EXPECT_EQ(F->ToolBarHeight, C.Height + 3);
    // Two rows with the filter bar, one without.
    EXPECT_EQ(F->PnlOutils->height(), 2 * (C.Height + 3) + F->TopSeparator->height());
  }
  // setChecked() does not emit triggered(), so ShowFilterBar() is called directly to apply the new
  // state.
  F->MenuAffichageBarreFiltres->setChecked(false);
  F->ShowFilterBar();
  EXPECT_EQ(F->PnlOutils->height(), F->ToolBarHeight + F->TopSeparator->height());
  F->hide();
}

TEST_F(MainLifecycleTest, TheZoomBarEndsWhereTheFilterBarEnds) {
  TMainForm* F = MakeShownForm();
  F->resize(1600, 900);
  F->LayoutToolBars();
  QCoreApplication::processEvents();
  const auto Zoom = Buttons(F->ToolBar2);
  const auto Filters = Buttons(F->ToolBar3);
  ASSERT_FALSE(Zoom.empty());
  ASSERT_FALSE(Filters.empty());
  // Both edges are mapped into the window's coordinates, since the compared widgets sit in
  // different parents.
  auto RightOf = [F](QWidget* W) { return W->mapTo(F, QPoint(W->width(), 0)).x(); };
  auto LeftOf = [F](QWidget* W) { return W->mapTo(F, QPoint(0, 0)).x(); };
  // The ends are compared only while the zoom box is wider than its minimum; at the minimum it has
  // no width left to give up for the alignment.
  if (F->EdiZoom->width() > F->ZoomBoxMinWidth()) {
    EXPECT_NEAR(RightOf(Zoom.back()), RightOf(Filters.back()), 2);
  }
  // The zoom box lies between the main bar and the zoom bar, centred in the first row.
  EXPECT_GE(LeftOf(F->EdiZoom), RightOf(F->ToolBar1));
  EXPECT_LE(RightOf(F->EdiZoom), LeftOf(F->ToolBar2));
  const int Mid = F->EdiZoom->mapTo(F, QPoint(0, F->EdiZoom->height() / 2)).y();
  const int RowMid = Zoom.front()->mapTo(F, QPoint(0, Zoom.front()->height() / 2)).y();
  EXPECT_NEAR(Mid, RowMid, 2);
  // Its list shows every item whole, wider than the box itself.
  F->EdiZoom->showPopup();
  QCoreApplication::processEvents();
  QAbstractItemView* List = F->EdiZoom->view();
  for (int i = 0; i < F->EdiZoom->count(); ++i)
    EXPECT_LE(List->fontMetrics().horizontalAdvance(F->EdiZoom->itemText(i)), List->viewport()->width())
        << F->EdiZoom->itemText(i).toStdString();
  F->EdiZoom->hidePopup();
  F->hide();
}

// Covers both limits: 20 is raised to the computed size, 500 is cut to 55, and 44 is kept, which
// presumes a computed size of at most 44.
TEST_F(MainLifecycleTest, AStoredButtonSizeBelowTheComputedOneIsRaised) {
  const int Computed = ComputeToolButtonSize();
  EXPECT_GE(Computed, 27);
  struct Case {
    const char* Stored;
    int Expected;
  };
  for (const Case& C : {Case{"20", Computed}, Case{"44", 44}, Case{"500", 55}}) {
    // The settings have to be on disk before MakeForm(), because the height is checked on the
    // newly built window.
    WriteIni({QStringLiteral("[Params]"), QStringLiteral("ScreenDpi=%1").arg(ScreenPixelsPerInch()),
              QStringLiteral("ToolBarButtonSize=%1").arg(QString::fromLatin1(C.Stored))});
    TMainForm* F = MakeForm();
    EXPECT_EQ(F->ToolButtonHeight, C.Expected) << C.Stored;
    const auto Bs = Buttons(F->ToolBar1);
    ASSERT_FALSE(Bs.empty());
    EXPECT_EQ(Bs.front()->height(), C.Expected) << C.Stored;
    // Destroys the window so that the next turn builds one from its own stored size.
    Form.reset();
  }
}

}  // namespace

namespace {

// The wheel turned over the image takes the keyboard from an edit elsewhere (a palette
// field, say) to the main window, so that the keys act on the image again; not while a
// dialog is registered.
TEST_F(MainLifecycleTest, TheWheelOverTheImageGivesTheKeyboardToTheMainWindow) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = OpenImage(200, 150);
  QLineEdit Outside;
  Outside.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Outside));
  QWidget* Port = D->View->viewport();
  const QPoint Centre = Port->rect().center();
  // Puts the real cursor and the event at the same point, so code reading either one finds the
  // image under it. The delta of 120 is one notch of a usual wheel.
  auto Wheel = [&] {
    QCursor::setPos(Port->mapToGlobal(Centre));
    QWheelEvent E(QPointF(Centre), QPointF(Port->mapToGlobal(Centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Port, &E);
  };
  // The registered case comes first and must leave the focus in the outside edit. The second turn
  // sets that focus again, so its change can only come from its own wheel event.
  for (const bool Registered : {true, false}) {
    SCOPED_TRACE(Registered);
    Outside.activateWindow();
    Outside.setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &Outside);
    QWidget Dialog;
    if (Registered) F->SetDialogueForm(&Dialog);
    Wheel();
    QCoreApplication::processEvents();
    if (Registered) {
      EXPECT_EQ(QApplication::focusWidget(), &Outside);
      // Dialog lives for one turn of the loop, so it is unregistered before it is destroyed.
      F->SetDialogueForm(nullptr);
    } else {
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      EXPECT_TRUE(F->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == F);
    }
  }
}

}  // namespace
