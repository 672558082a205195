// Space held while a rubber band is drawn with the selection tool: the band waits, a drag
// scrolls the view under the scroll hand, and releasing Space lets the band follow the
// mouse again. Meanwhile no other key of the main window acts.
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "PaletteFixture.h"
#include "shell/ImgCursor.h"
#include "shell/SelectionMenu.h"
#include "shell/StatusPanel.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

using namespace gwtest;

class PausedBandTest : public PaletteShellTest {
 protected:
  TMyImageLayeredView* V = nullptr;
  QWidget* Port = nullptr;
  // Every rubber-band report of the view, in order.
  std::vector<std::pair<TRect, TSelOption>> Reports;

  void SetUp() override {
    PaletteShellTest::SetUp();
    ResetSelectionMenuState();
    StartupContext.AppInForeground = true;
    MainSettings.CursorEx = false;
    P->SetTool(toolSel);
    V = Doc->View;
    Doc->showMaximized();
    Port = V->viewport();
    // 8 times the 200 x 120 picture: larger than the window in both directions.
    V->SetZoom(8);
    V->UpdateNow();
    QCoreApplication::processEvents();
    QObject::connect(V, &TMyImage::OnSelection, V, [this](TRect R, TSelOption O) { Reports.emplace_back(R, O); });
  }
  void TearDown() override {
    ResetSelectionMenuState();
    PaletteShellTest::TearDown();
  }
  // Client points of the view (multiples of 48 land on the grid of any scroll option).
  // The picture's top left corner in the view's top left corner.
  void Home() { V->ScrollBy(-V->HorzPosition(), -V->VertPosition()); }
  void PressAt(QPoint C) { QTest::mousePress(Port, Qt::LeftButton, Qt::NoModifier, C); }
  void DragTo(QPoint C) {
    QMouseEvent E(QEvent::MouseMove, C, Port->mapToGlobal(C), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Port, &E);
  }
  void ReleaseAt(QPoint C) { QTest::mouseRelease(Port, Qt::LeftButton, Qt::NoModifier, C); }
  TPoint ImageAt(QPoint C) const { return V->ClientToBmp(TPoint{C.x(), C.y()}); }
  int ChangingReports() const {
    return static_cast<int>(std::count_if(Reports.begin(), Reports.end(), [](const auto& R) { return R.second == TSelOption::soChanging; }));
  }
};

TEST_F(PausedBandTest, SpacePausesTheBandWhileTheDragScrollsTheView) {
  Home();
  ASSERT_EQ(V->HorzPosition(), 0);
  ASSERT_EQ(V->VertPosition(), 0);
  ASSERT_GE(V->horizontalScrollBar()->maximum(), 96);
  ASSERT_GE(V->verticalScrollBar()->maximum(), 96);

  const QPoint Start(48, 48);
  const TPoint Origin = ImageAt(Start);
  PressAt(Start);
  DragTo({96, 96});
  DragTo({144, 96});
  ASSERT_TRUE(V->Selecting());
  EXPECT_EQ(V->ImgCursor().shape(), Qt::ArrowCursor);

  QTest::keyPress(Port, Qt::Key_Space);
  EXPECT_EQ(V->SelectingState(), 4) << "the band is paused";
  EXPECT_EQ(V->ImgCursor().shape(), Form->ToolCursor(21).shape()) << "the scroll hand";
  EXPECT_EQ(V->ImgCursor().shape(), Qt::OpenHandCursor);

  // The drag moves the picture under the mouse; the band does not follow it.
  const int Changing = ChangingReports();
  DragTo({144, 96});
  DragTo({96, 48});
  EXPECT_EQ(V->HorzPosition(), 48);
  EXPECT_EQ(V->VertPosition(), 48);
  DragTo({48, 0});
  EXPECT_EQ(V->HorzPosition(), 96);
  EXPECT_EQ(V->VertPosition(), 96);
  EXPECT_EQ(ChangingReports(), Changing) << "the band did not change during the pause";
  EXPECT_TRUE(P->Scrolling());

  QTest::keyRelease(Port, Qt::Key_Space);
  EXPECT_EQ(V->SelectingState(), 2) << "the band follows the mouse again";
  EXPECT_FALSE(P->Scrolling());
  EXPECT_EQ(V->ImgCursor().shape(), Qt::ArrowCursor) << "the selection tool's cursor again";

  const QPoint End(192, 144);
  DragTo({96, 96});
  DragTo(End);
  EXPECT_EQ(V->HorzPosition(), 96) << "no scroll after the pause";
  const TPoint Last = ImageAt(End);
  ReleaseAt(End);
  ASSERT_FALSE(V->Selecting());
  ASSERT_TRUE(Doc->SelVisible());
  // The band ran from the pressed pixel of the picture to the one under the release.
  EXPECT_EQ(Doc->SelRect(), TRect(Origin.X, Origin.Y, Last.X, Last.Y));
  // At zoom 8: the drag outside the pause and the 96 pixels scrolled, in image pixels.
  EXPECT_EQ(Last.X - Origin.X, (192 - 48 + 96) / 8);
  EXPECT_EQ(Last.Y - Origin.Y, (144 - 48 + 96) / 8);
}

TEST_F(PausedBandTest, ReleasingTheButtonDuringThePauseWaitsForTheNextPress) {
  Home();
  const TPoint Origin = ImageAt({48, 48});
  PressAt({48, 48});
  DragTo({144, 144});
  QTest::keyPress(Port, Qt::Key_Space);
  DragTo({144, 144});
  DragTo({96, 144});
  ReleaseAt({96, 144});
  EXPECT_FALSE(P->Scrolling());
  EXPECT_EQ(V->HorzPosition(), 48);
  EXPECT_TRUE(V->Selecting()) << "the band outlives the release while paused";
  // Another press and drag during the pause scrolls again.
  PressAt({96, 96});
  DragTo({48, 96});
  EXPECT_EQ(V->HorzPosition(), 96);
  ReleaseAt({48, 96});
  QTest::keyRelease(Port, Qt::Key_Space);
  EXPECT_EQ(V->SelectingState(), 3) << "paused with the button up";
  // The next press takes the band up where the mouse is, its release ends it.
  PressAt({240, 192});
  DragTo({240, 192});
  const TPoint Last = ImageAt({240, 192});
  ReleaseAt({240, 192});
  ASSERT_FALSE(V->Selecting());
  EXPECT_EQ(Doc->SelRect(), TRect(Origin.X, Origin.Y, Last.X, Last.Y));
}

TEST_F(PausedBandTest, OnlySpaceActsWhileABandIsDrawn) {
  // A shown selection, the mouse over the image: Ctrl would add the next band.
  Doc->Sel->SetShape(TMyShape::ssRect);
  Doc->Sel->SetBmpSelRect({2, 2, 10, 10});
  AfficherSelection(Form.get());
  QCursor::setPos(Port->mapToGlobal(QPoint(160, 160)));
  ASSERT_TRUE(Form->MouseOverActiveImage());
  Home();
  const TPoint From = ImageAt({160, 160}), To = ImageAt({240, 240});
  PressAt({160, 160});
  DragTo({240, 240});
  ASSERT_TRUE(V->Selecting());
  for (int Key : {Qt::Key_Control, Qt::Key_Alt}) {
    AppKeyDown(Form.get(), Key);
    EXPECT_EQ(CombineSelMode, 0) << Key;
    EXPECT_EQ(V->SelectingState(), 2) << Key;
    AppKeyUp(Form.get(), Key);
    EXPECT_EQ(V->SelectingState(), 2) << Key;
  }
  ReleaseAt({240, 240});
  EXPECT_EQ(Doc->SelRect(), TRect(From.X, From.Y, To.X, To.Y)) << "the band replaced the selection";
  // Without a band, Ctrl over the image chooses the addition as before.
  AppKeyDown(Form.get(), Qt::Key_Control);
  EXPECT_EQ(CombineSelMode, 1);
  AppKeyUp(Form.get(), Qt::Key_Control);
  EXPECT_EQ(CombineSelMode, 0);
}

TEST_F(PausedBandTest, SpaceOverTheImageShowsTheHandForThePaintingTools) {
  P->SetTool(toolPinceau1);
  QCursor::setPos(Port->mapToGlobal(QPoint(100, 100)));
  ASSERT_TRUE(Form->MouseOverActiveImage());
  MajCurseur(Form.get(), Doc);
  ASSERT_EQ(V->ImgCursor().shape(), Qt::CrossCursor);
  QTest::keyPress(Port, Qt::Key_Space);
  EXPECT_EQ(V->ImgCursor().shape(), Qt::OpenHandCursor);
  QTest::keyRelease(Port, Qt::Key_Space);
  EXPECT_EQ(V->ImgCursor().shape(), Qt::CrossCursor);
  // Away from the image the key leaves the cursor alone.
  QCursor::setPos(Port->mapToGlobal(QPoint(-40, -40)));
  QTest::keyPress(Port, Qt::Key_Space);
  EXPECT_EQ(V->ImgCursor().shape(), Qt::CrossCursor);
  QTest::keyRelease(Port, Qt::Key_Space);
}

}  // namespace
