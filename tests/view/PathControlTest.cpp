/*
 * Drives a path control laid over a 200 x 150 picture in a 300 x 250 view with synthetic mouse and
 * key input, then checks its vertices, its notifications and the pixels on the view's surface. The
 * fixture records what the control reports while a gesture runs: update stages, change requests
 * and the texts of message boxes. SetPath empties the stage and change records after loading a
 * path, so a test sees what its own gestures caused. Painting checks compare the surface as
 * updated step by step with one composed again as a whole. The last test repeats this on a layered
 * view without the fixture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "ViewFixtures.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "document/MyGraphic.h"
#include "view/MyImage.h"
#include "view/MyImageLayeredView.h"
#include "view/PathControl.h"
#include "view/SelectionControl.h"

using namespace viewtest;
using gwtest::SameBitmaps;

namespace {

// The overlay is combined with the picture by exclusive-or, so a pixel drawn once reads picture ^
// Xor, and one drawn twice reads as the plain picture again.
constexpr TColor Xor = 16767182;

// One call of the change handler, stored by value as the control passed it. X and Y are client
// coordinates when a vertex is added and image coordinates when one is moved.
struct TChange {
  TPathChangeInfo Info;
  int Index, X, Y, Data;
};

// V owns the view; P is created on that view and the fixture does not delete it.
class PathEditor : public ::testing::Test {
 protected:
  std::unique_ptr<TMyImage> V;
  TPathControl* P = nullptr;
  // The view as painted before the control exists, so the picture and margin without any overlay.
  std::unique_ptr<TBitmap> Before;
  std::vector<TSelOption> Stages;
  std::vector<TChange> Changes;
  // Texts of the TMsgDlgForm boxes in the order they came up. Another kind of dialog is closed as
  // well, but leaves no entry.
  QStringList Messages;

  void SetUp() override {
    ResetMyGraphicGlobals();
    // A global switch that one test turns off, so it is set before and after every test.
    PathStreamMessages = true;
    V = ShownView<TMyImage>(300, 250);
    auto B = gwtest::TestPicture(200, 150);
    V->SetBitmap(B.get());
    // Paints the picture now; the snapshot on the next line would otherwise miss it.
    V->UpdateNow();
    Before = Snapshot(*V);
    P = new TPathControl(V.get());
    QObject::connect(P, &TPathControl::OnUpdating, [this](TSelOption O) { Stages.push_back(O); });
    // This recorder leaves X, Y and the last argument alone, so edits go through as the mouse
    // asked. Tests that move or refuse an edit replace it, and Changes then stays empty.
    P->OnPathChangeInfo = [this](TPathChangeInfo I, int Index, int& X, int& Y, int Data, bool&) {
      Changes.push_back({I, Index, X, Y, Data});
    };
    P->SetPathMode(TPathMode::pmAdd);
    P->show();
    // The zero timer fires once the dialog's event loop runs, so a modal box closes by itself
    // instead of blocking the test. With Box as its context, the timer is dropped if the box goes
    // first.
    MsgDlgBeforeShow = [this](QDialog* Box) {
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      QTimer::singleShot(0, Box, [Box] { Box->reject(); });
    };
  }
  void TearDown() override {
    // The hook captures this fixture and must not outlive it.
    MsgDlgBeforeShow = nullptr;
    PathStreamMessages = true;
    // The memorized path is kept outside the control, so it would carry over into the next test.
    FreeMemPath();
  }

  // Mouse events on the control at an image pixel.
  QPoint At(int X, int Y) const {
    const TPoint C = P->BmpToClient(TPoint{X, Y});
    return {C.X, C.Y};
  }
  // sendEvent returns after the control has handled the event, so results can be checked at once.
  // B is the button that changed, none for a move; Held is what is down after the event, so a
  // release passes none. The modifiers are always empty: Ctrl and Shift gestures rely on an
  // earlier Key call.
  void Mouse(QEvent::Type Type, QPoint Client, Qt::MouseButton B, Qt::MouseButtons Held) {
    QMouseEvent E(Type, QPointF(Client), QPointF(P->mapToGlobal(Client)), B, Held, Qt::NoModifier);
    QApplication::sendEvent(P, &E);
  }
  void ClickAt(int X, int Y) {
    Mouse(QEvent::MouseButtonPress, At(X, Y), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(X, Y), Qt::LeftButton, Qt::NoButton);
  }
  // Follows the order in which Qt delivers a double click: press, release, double click, release.
  // The control therefore handles a full single click first.
  void DoubleClickAt(int X, int Y) {
    ClickAt(X, Y);
    Mouse(QEvent::MouseButtonDblClick, At(X, Y), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(X, Y), Qt::LeftButton, Qt::NoButton);
  }
  // Goes through the midpoint and paints after both moves, so the overlay is erased and redrawn
  // twice. From (100, 20) to (130, 50) the first stop is (115, 35). With Release false the drag
  // stays open, which the Escape test needs.
  void DragAt(TPoint From, TPoint To, bool Release = true) {
    Mouse(QEvent::MouseButtonPress, At(From.X, From.Y), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, At((From.X + To.X) / 2, (From.Y + To.Y) / 2), Qt::NoButton, Qt::LeftButton);
    V->UpdateNow();
    Mouse(QEvent::MouseMove, At(To.X, To.Y), Qt::NoButton, Qt::LeftButton);
    V->UpdateNow();
    if (Release) Mouse(QEvent::MouseButtonRelease, At(To.X, To.Y), Qt::LeftButton, Qt::NoButton);
  }
  // Calls the control directly, so keyboard focus plays no part. A modifier key pressed this way
  // counts until KeyRelease is called.
  void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier) { P->KeyDown(K, M); }
  void KeyRelease(int K, Qt::KeyboardModifiers M = Qt::NoModifier) { P->KeyUp(K, M); }

  // Loads vertices whose control points are unset. The path mode is not touched, so a mode chosen
  // earlier in the test still applies.
  void SetPath(const std::vector<TPoint>& Points, bool Bezier = false, bool Closed = false) {
    std::vector<TPathVertexData> L;
    for (const TPoint& Q : Points) {
      TPathVertexData D;
      D.PP = Q;
      L.push_back(D);
    }
    P->SetBezierMode(Bezier);
    P->SetClosed(Closed);
    P->SetVerticesList(L);
    // Drops the notifications caused by the loading itself.
    Stages.clear();
    Changes.clear();
  }
  std::vector<TPoint> Points() const {
    std::vector<TPoint> R;
    for (const TPathVertexData& D : P->GetVerticesList()) R.push_back(D.PP);
    return R;
  }
  // Flag 0 reads the vertex, 1 and 2 its two control points. Flag 3 reads whether they are set, as
  // a pair: {1, 0} means the first is set and the second still follows the default rule.
  TPoint Vertex(int I, int Flag = 0) const {
    TPoint Q{-1, -1};
    EXPECT_TRUE(P->GetVertex(Q, I, Flag));
    return Q;
  }
  // Surface pixel over image pixel (X, Y) (zoom 1).
  TColor Screen(int X, int Y) const {
    const TPoint C = V->BmpToClient(TPoint{X, Y});
    return ScreenPixel(*V, C.X, C.Y);
  }
  // Reads the snapshot at the place the view gives now, so it matches Screen only while the view
  // is neither zoomed nor scrolled after SetUp.
  TColor Picture(int X, int Y) const {
    const TPoint C = V->BmpToClient(TPoint{X, Y});
    return gwtest::PixelAt(*Before, C.X, C.Y);
  }
  // The surface equals what painting everything again gives: the overlay is there once
  // and nothing of an older state is left.
  ::testing::AssertionResult SurfaceIsClean() {
    // Pending painting has to land first, so that the snapshot holds the step-by-step result and
    // not a surface still waiting for an update.
    V->UpdateNow();
    auto Now = Snapshot(*V);
    V->RepaintView();
    V->UpdateNow();
    return SameBitmaps(*V->Screen(), *Now);
  }
};

TEST_F(PathEditor, ClicksAppendVerticesAtLeastTwelvePixelsApartOnOneAxis) {
  ClickAt(20, 20);
  ClickAt(31, 31);  // 11 px on both axes: refused
  ClickAt(32, 25);  // 12 px on X
  ClickAt(40, 37);  // 8 px on X, 12 px on Y
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {32, 25}, {40, 37}}));
  EXPECT_TRUE(P->PathChanged());
  // Four clicks but three changes: the refused one does not reach the handler.
  ASSERT_EQ(Changes.size(), 3u);
  EXPECT_EQ(Changes[0].Info, TPathChangeInfo::piAdd);
  EXPECT_EQ(Changes[2].Index, 2);
  // The handler gets the mouse position in the control's client coordinates.
  EXPECT_EQ(Changes[2].X, At(40, 37).x());
  EXPECT_EQ(Changes[2].Y, At(40, 37).y());
  // An added vertex reports a single soChanged, without the start and end that frame a drag.
  EXPECT_EQ(Stages, (std::vector<TSelOption>(3, TSelOption::soChanged)));
}

TEST_F(PathEditor, PressOnASegmentInsertsAVertexWithDefaultControlPointsInBezierMode) {
  SetPath({{20, 60}, {120, 60}, {120, 120}}, true);
  ClickAt(30, 61);  // on the segment, but 10 px from its first vertex: nothing
  EXPECT_EQ(P->PointsCount(), 3);
  // The new vertex lands under the mouse, 2 px below the segment, and is not pulled onto it. It
  // goes between vertices 0 and 1 and so gets index 1.
  ClickAt(70, 62);
  ASSERT_EQ(P->PointsCount(), 4);
  EXPECT_EQ(Vertex(1), (TPoint{70, 62}));
  ASSERT_EQ(Changes.size(), 1u);
  EXPECT_EQ(Changes[0].Info, TPathChangeInfo::piInsert);
  EXPECT_EQ(Changes[0].Index, 1);
  EXPECT_EQ(Vertex(1, 3), (TPoint{1, 1}));
  // The same default control points as the path's own rule gives.
  TPathData Expected = P->Data();
  // The flags are cleared so that the rule works out both points afresh instead of keeping those
  // already set.
  Expected.Vertices[1].B1Initialized = Expected.Vertices[1].B2Initialized = false;
  Expected.SetVertexControlPoints(1, 0);
  EXPECT_EQ(P->Data().Vertices[1], Expected.Vertices[1]);
  // The other vertices keep theirs (none).
  EXPECT_EQ(Vertex(0, 3), (TPoint{0, 0}));
  EXPECT_EQ(Vertex(2, 3), (TPoint{0, 0}));
  // Polyline mode inserts a plain vertex.
  SetPath({{20, 60}, {120, 60}});
  ClickAt(70, 58);
  ASSERT_EQ(P->PointsCount(), 3);
  EXPECT_EQ(Vertex(1), (TPoint{70, 58}));
  EXPECT_EQ(Vertex(1, 3), (TPoint{0, 0}));
}

TEST_F(PathEditor, PressOnAVertexWhileAddingDragsIt) {
  SetPath({{20, 20}, {100, 20}, {100, 100}});
  DragAt({100, 20}, {130, 50});
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {130, 50}, {100, 100}}));
  EXPECT_EQ(P->CurrentVertex(), 1);
  // A drag is framed: soStart first, soChanged just before the end, soEnd last.
  EXPECT_EQ(Stages.front(), TSelOption::soStart);
  EXPECT_EQ(Stages[Stages.size() - 2], TSelOption::soChanged);
  EXPECT_EQ(Stages.back(), TSelOption::soEnd);
  EXPECT_FALSE(P->DraggingVertices());
  // The drag asked for each step with the new image position.
  ASSERT_FALSE(Changes.empty());
  EXPECT_EQ(Changes.back().Info, TPathChangeInfo::piMove);
  EXPECT_EQ(Changes.back().Index, 1);
  // Image coordinates here, unlike the client coordinates reported for an added vertex.
  EXPECT_EQ(Changes.back().X, 130);
  EXPECT_EQ(Changes.back().Y, 50);
}

TEST_F(PathEditor, DraggedVertexStaysInTheImageAndItsControlPointsFollow) {
  SetPath({{20, 20}, {100, 60}, {180, 20}}, true);
  // Marks the first control point as set and leaves the second on its default, so both kinds are
  // tested in one drag.
  P->SetVertex({1, 0}, 1, 3);
  const TPoint B1 = Vertex(1, 1), B2 = Vertex(1, 2);
  P->SetPathMode(TPathMode::pmEdit);
  DragAt({100, 60}, {110, 190});
  // The mouse goes to y = 190, below the 150 rows of the picture, so the vertex stops at the last
  // row, 149. It has moved by 10 and 89, the offset expected of the set control point.
  EXPECT_EQ(Vertex(1), (TPoint{110, 149}));
  // The set control point moves by the same offset (not clamped); the default one
  // follows its rule.
  EXPECT_EQ(Vertex(1, 1), (TPoint{B1.X + 10, B1.Y + 89}));
  EXPECT_NE(Vertex(1, 2), B2);
  EXPECT_EQ(Vertex(1, 3), (TPoint{1, 0}));
  EXPECT_TRUE(P->PathChanged());
}

TEST_F(PathEditor, CtrlInEditModeAddsAndShiftDeletes) {
  SetPath({{20, 20}, {100, 20}});
  P->SetPathMode(TPathMode::pmEdit);
  ClickAt(150, 100);
  // Without Ctrl, a click on an empty place in edit mode adds nothing.
  EXPECT_EQ(P->PointsCount(), 2);
  // The mouse events carry no modifiers, so this call is what makes the next click add a vertex.
  Key(Qt::Key_Control, Qt::ControlModifier);
  ClickAt(150, 100);
  KeyRelease(Qt::Key_Control);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {100, 20}, {150, 100}}));
  ClickAt(60, 110);
  EXPECT_EQ(P->PointsCount(), 3);
  Key(Qt::Key_Shift, Qt::ShiftModifier);
  // 2 px off the vertex at (100, 20) on both axes still hits it.
  ClickAt(102, 18);
  KeyRelease(Qt::Key_Shift);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {150, 100}}));
  EXPECT_EQ(Changes.back().Info, TPathChangeInfo::piDelete);
  EXPECT_EQ(Changes.back().Index, 1);
  // Delete mode removes the current vertex's mark too.
  P->SetCurrentVertex(1);
  P->SetPathMode(TPathMode::pmDelete);
  ClickAt(150, 100);
  EXPECT_EQ(P->PointsCount(), 1);
  EXPECT_EQ(P->CurrentVertex(), -1);
}

TEST_F(PathEditor, DoubleClickTogglesControlPointsInBezierMode) {
  SetPath({{20, 80}, {100, 20}, {180, 80}}, true);
  P->SetPathMode(TPathMode::pmEdit);
  DoubleClickAt(100, 20);
  // The single click inside the double click must not switch the points itself, or the flags would
  // not end at {1, 1}.
  EXPECT_EQ(Vertex(1, 3), (TPoint{1, 1}));
  EXPECT_EQ(Changes.back().Info, TPathChangeInfo::piAltern);
  DoubleClickAt(100, 20);
  EXPECT_EQ(Vertex(1, 3), (TPoint{0, 0}));
  // Not in polyline mode.
  P->SetBezierMode(false);
  DoubleClickAt(100, 20);
  EXPECT_EQ(Vertex(1, 3), (TPoint{0, 0}));
}

TEST_F(PathEditor, DraggingAControlPointMirrorsTheOtherWhenSymmetric) {
  for (const bool Symmetric : {true, false}) {
    SCOPED_TRACE(Symmetric);
    SetPath({{20, 100}, {100, 60}, {180, 100}}, true);
    P->SetSymetricBesierPoints(Symmetric);
    P->SetPathMode(TPathMode::pmEdit);
    // The vertex is made current before its control point is grabbed.
    P->SetCurrentVertex(1);
    // Both points are still defaults. They are read before the drag, so they serve as the starting
    // place for the mouse and as the reference for the mirrored point.
    const TPoint B1 = Vertex(1, 1), B2 = Vertex(1, 2);
    DragAt(B2, {B2.X + 10, B2.Y - 20});
    EXPECT_EQ(Vertex(1), (TPoint{100, 60}));
    EXPECT_EQ(Vertex(1, 2), (TPoint{B2.X + 10, B2.Y - 20}));
    EXPECT_EQ(Vertex(1, 3), Symmetric ? (TPoint{1, 1}) : (TPoint{0, 1}));
    // Mirroring about the vertex (100, 60) gives twice the vertex minus the dragged point: 200 -
    // (B2.X + 10) and 120 - (B2.Y - 20).
    if (Symmetric) EXPECT_EQ(Vertex(1, 1), (TPoint{200 - B2.X - 10, 120 - B2.Y + 20}));
    else EXPECT_EQ(Vertex(1, 1), B1);
    // Data names the dragged control point with the same number as the flag in Vertex.
    EXPECT_EQ(Changes.back().Data, 2);
  }
}

TEST_F(PathEditor, EscapeRestoresTheDraggedVertexAndLeavesTheOthers) {
  SetPath({{20, 20}, {100, 20}, {100, 100}});
  // The button stays down, so Escape meets a drag still under way.
  DragAt({100, 20}, {140, 60}, false);
  EXPECT_EQ(Vertex(1), (TPoint{140, 60}));
  Stages.clear();
  Key(Qt::Key_Escape);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {100, 20}, {100, 100}}));
  // Cancelling reports soChanging and soEnd but no soChanged, so a listener does not take it for
  // an edit.
  EXPECT_EQ(Stages, (std::vector<TSelOption>{TSelOption::soChanging, TSelOption::soEnd}));
  // The late release belongs to the cancelled drag. In add mode it must not leave a new vertex at
  // (140, 60).
  Mouse(QEvent::MouseButtonRelease, At(140, 60), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(P->PointsCount(), 3);
  EXPECT_TRUE(SurfaceIsClean());
  // Moving the whole path back.
  P->SetPathMode(TPathMode::pmMoveAll);
  // No vertex lies at (60, 60); in this mode the path can be grabbed anywhere. The offset is (10,
  // 15), which takes vertex 0 from (20, 20) to (30, 35).
  DragAt({60, 60}, {70, 75}, false);
  EXPECT_EQ(Vertex(0), (TPoint{30, 35}));
  Key(Qt::Key_Escape);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {100, 20}, {100, 100}}));
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(PathEditor, MovingEverythingIsNoChangeOfThePath) {
  SetPath({{20, 20}, {100, 20}, {100, 100}});
  P->SetPathMode(TPathMode::pmMoveAll);
  DragAt({150, 140}, {160, 120});
  // The drag offset is (10, -20), so (100, 100) becomes (110, 80).
  EXPECT_EQ(Points(), (std::vector<TPoint>{{30, 0}, {110, 0}, {110, 80}}));  // not clamped to the image
  EXPECT_FALSE(P->PathChanged());
  // Index -2 stands for the whole path here, in place of a vertex number.
  EXPECT_EQ(Changes.back().Index, -2);
  EXPECT_EQ(Stages.back(), TSelOption::soEnd);
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(PathEditor, CursorFollowsTheModeAndWhatLiesUnderTheMouse) {
  // Four different shapes, so the shape found tells which of the control's cursors was chosen.
  P->AddCursor = QCursor(Qt::CrossCursor);
  P->DelCursor = QCursor(Qt::ForbiddenCursor);
  P->DragCursor = QCursor(Qt::ClosedHandCursor);
  P->ResetCursor = QCursor(Qt::PointingHandCursor);
  SetPath({{20, 20}, {100, 20}}, true);
  auto CursorAt = [this](int X, int Y) {
    // No button is held, so this is hovering and starts no drag.
    Mouse(QEvent::MouseMove, At(X, Y), Qt::NoButton, Qt::NoButton);
    return P->cursor().shape();
  };
  EXPECT_EQ(CursorAt(60, 80), Qt::CrossCursor);
  EXPECT_EQ(CursorAt(100, 20), Qt::ClosedHandCursor);  // adding drags a vertex under the mouse
  P->SetPathMode(TPathMode::pmEdit);
  EXPECT_EQ(CursorAt(60, 80), Qt::ArrowCursor);
  Key(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(CursorAt(101, 21), Qt::ForbiddenCursor);
  // Shift alone does not bring up the delete cursor; a vertex has to be under the mouse.
  EXPECT_EQ(CursorAt(60, 80), Qt::ArrowCursor);
  KeyRelease(Qt::Key_Shift);
  P->SetPathMode(TPathMode::pmReset);
  EXPECT_EQ(CursorAt(20, 20), Qt::PointingHandCursor);
  P->SetPathMode(TPathMode::pmMoveAll);
  // The mouse is over an empty place, yet the move cursor shows, since the whole path can be
  // dragged from there.
  EXPECT_EQ(CursorAt(60, 80), Qt::SizeAllCursor);
}

TEST_F(PathEditor, PressesAndMovesGoOnToTheViewOnRequest) {
  std::vector<TPoint> Down, Moved;
  QObject::connect(V.get(), &TMyCustomImage::ImageMouseDown,
                   [&](Qt::MouseButton, Qt::KeyboardModifiers, TPoint, TPoint Image) { Down.push_back(Image); });
  QObject::connect(V.get(), &TMyCustomImage::ImageMouseMove,
                   [&](Qt::KeyboardModifiers, TPoint, TPoint Image) { Moved.push_back(Image); });
  // The forwarding is off at first: this click adds a vertex and the view hears nothing of it.
  ClickAt(30, 40);
  EXPECT_TRUE(Down.empty());
  P->ImageMouseEvent = true;
  ClickAt(60, 70);
  Mouse(QEvent::MouseMove, At(65, 75), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Down, (std::vector<TPoint>{{60, 70}}));
  EXPECT_EQ(Moved, (std::vector<TPoint>{{65, 75}}));
  // The forwarded click still edits the path, so both clicks have added a vertex.
  EXPECT_EQ(P->PointsCount(), 2);
}

TEST_F(PathEditor, ChangeHandlerMovesThePointOrRefusesTheEdit) {
  SetPath({{20, 20}, {100, 20}});
  // X and Y are references, and what the handler writes there replaces the position asked for. The
  // drag to (110, 30) therefore ends at (150, 120).
  P->OnPathChangeInfo = [](TPathChangeInfo I, int, int& X, int& Y, int, bool&) {
    if (I == TPathChangeInfo::piMove) {
      X = 150;
      Y = 120;
    }
  };
  DragAt({100, 20}, {110, 30});
  EXPECT_EQ(Vertex(1), (TPoint{150, 120}));
  // Starts with no current vertex, so the check for -1 below shows that the press on vertex 1 did
  // not select it.
  P->SetCurrentVertex(-1);
  P->OnPathChangeInfo = [](TPathChangeInfo, int, int&, int&, int, bool& Accept) { Accept = false; };
  Stages.clear();
  // The drag starts on vertex 1 at its new place and the click falls on an empty one, so a move
  // and an addition are both refused.
  DragAt({150, 120}, {60, 60});
  ClickAt(180, 140);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {150, 120}}));
  EXPECT_EQ(P->CurrentVertex(), -1);  // the selection was refused too
  EXPECT_EQ(std::count(Stages.begin(), Stages.end(), TSelOption::soChanged), 0);
  // An added vertex lands where the handler puts it (client coordinates).
  P->OnPathChangeInfo = [this](TPathChangeInfo I, int, int& X, int& Y, int, bool&) {
    if (I == TPathChangeInfo::piAdd) {
      // An added vertex is given in client coordinates, so the image pixel has to be converted
      // first.
      const QPoint C = At(10, 140);
      X = C.x();
      Y = C.y();
    }
  };
  ClickAt(180, 140);
  EXPECT_EQ(Vertex(2), (TPoint{10, 140}));
}

TEST_F(PathEditor, ClosingTwoVerticesDrawsNoClosingSegmentAndThreeDo) {
  // The closing segment of three vertices runs along y = 100, as the first segment of
  // two does: drawn once it shows, drawn twice in exclusive-or it would vanish.
  SetPath({{30, 100}, {130, 100}});
  P->SetClosed(true);
  V->UpdateNow();
  // (80, 100) is halfway along the segment, clear of the squares drawn around both vertices.
  EXPECT_EQ(Screen(80, 100), Picture(80, 100) ^ Xor);
  SetPath({{30, 100}, {80, 30}, {130, 100}});
  V->UpdateNow();
  // While the path is open, its two segments go up to (80, 30) and down again, and nothing crosses
  // this pixel.
  EXPECT_EQ(Screen(80, 100), Picture(80, 100));
  P->SetClosed(true);
  V->UpdateNow();
  EXPECT_EQ(Screen(80, 100), Picture(80, 100) ^ Xor);
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(PathEditor, OverlayShowsVerticesInExclusiveOr) {
  SetPath({{40, 40}, {140, 90}});
  V->UpdateNow();
  // The 7 x 7 square's corner, and the inside of the square left alone.
  EXPECT_EQ(Screen(37, 37), Picture(37, 37) ^ Xor);
  EXPECT_EQ(Screen(43, 43), Picture(43, 43) ^ Xor);
  // Inside the outline, and off the segment, which leaves the vertex towards the lower right.
  EXPECT_EQ(Screen(38, 42), Picture(38, 42));
  // A whole repaint gives the same surface.
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(PathEditor, NothingOfThePathIsDrawnOverTheMargin) {
  // Every surface pixel off the picture is as the view composed it; on the picture the
  // overlay shows.
  const auto MarginUntouched = [this](int& OnPicture) {
    V->UpdateNow();
    const TRect IR = V->ImgRect();
    const TBitmap* S = V->Screen();
    int Off = 0;
    OnPicture = 0;
    for (int Y = 0; Y < S->Height(); ++Y)
      for (int X = 0; X < S->Width(); ++X) {
        // Before holds the view without the overlay, so a difference means that the overlay
        // touched this pixel.
        const bool Changed = ScreenPixel(*V, X, Y) != gwtest::PixelAt(*Before, X, Y);
        if (!PtInRect(IR, {X, Y})) Off += Changed;
        else OnPicture += Changed;
      }
    return Off;
  };
  int OnPicture = 0;
  // Straight segments leaving the picture on both sides, a vertex on its last pixel.
  SetPath({{-40, 30}, {100, 75}, {199, 149}, {260, 200}});
  EXPECT_EQ(MarginUntouched(OnPicture), 0);
  // Guards against passing with nothing drawn at all. The path crosses the full 200 columns of the
  // picture, and the vertex squares add to that.
  EXPECT_GT(OnPicture, 200);
  // The square around (199, 149) spans 196 to 202 by 146 to 152; the part up to the vertex itself
  // lies on the picture.
  EXPECT_EQ(Screen(196, 146), Picture(196, 146) ^ Xor) << "the part of the corner vertex on the picture";
  EXPECT_TRUE(SurfaceIsClean());
  // Curves and the current vertex's control points reaching past the edge.
  SetPath({{20, 40}, {150, 140}, {190, 60}}, true);
  P->SetPathMode(TPathMode::pmEdit);
  P->SetCurrentVertex(1);
  // Both points are marked as set first, so the position given next is kept and not replaced by
  // the default rule. That position is 30 px past the right and bottom edges but still within the
  // view, where a square drawn over the margin would show.
  ASSERT_TRUE(P->SetVertex({1, 1}, 1, 3));
  ASSERT_TRUE(P->SetVertex({230, 180}, 1, 2));
  V->RepaintView();
  EXPECT_EQ(MarginUntouched(OnPicture), 0);
  EXPECT_GT(OnPicture, 100);
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(PathEditor, OverlayLeavesNoTrace) {
  SetPath({{20, 20}, {100, 30}, {150, 120}, {40, 130}}, true, true);
  P->SetCurrentVertex(1);
  P->SetPathMode(TPathMode::pmEdit);
  P->DefaultControlPoints();
  V->UpdateNow();
  // Proves that the overlay is visible, without which the comparisons below would mean nothing.
  EXPECT_FALSE(SameBitmaps(*V->Screen(), *Before));
  // Dragging a vertex and a control point redraws only what changes, and leaves nothing.
  DragAt({100, 30}, {120, 60});
  EXPECT_TRUE(SurfaceIsClean());
  DragAt({150, 120}, {60, 70});
  EXPECT_TRUE(SurfaceIsClean());
  // Read only now, because vertex 1 was dragged above and its set control points moved with it.
  const TPoint B2 = Vertex(1, 2);
  DragAt(B2, {B2.X + 15, B2.Y + 25});
  EXPECT_TRUE(SurfaceIsClean());
  // A part of the view composed again shows the overlay there once.
  V->RepaintClientRect(V->BmpToClient(TRect{60, 20, 130, 80}));
  EXPECT_TRUE(SurfaceIsClean());
  // Ctrl hides the current vertex's control points.
  Key(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_TRUE(SurfaceIsClean());
  KeyRelease(Qt::Key_Control);
  // Moving everything with the keys.
  P->SetPathMode(TPathMode::pmMoveAll);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_TRUE(SurfaceIsClean());
  P->hide();
  V->UpdateNow();
  // After all the drags and key moves, hiding the control has to give back the very first surface.
  EXPECT_TRUE(SameBitmaps(*V->Screen(), *Before));
}

TEST_F(PathEditor, DragPaintsOnlyTheVertexAndItsSegments) {
  SetPath({{20, 100}, {60, 20}, {100, 100}, {140, 20}, {180, 100}});
  P->SetPathMode(TPathMode::pmEdit);
  P->SetCurrentVertex(1);
  V->UpdateNow();
  Mouse(QEvent::MouseButtonPress, At(60, 20), Qt::LeftButton, Qt::LeftButton);
  // Paints whatever the press changed, so that the rectangle read in the loop comes from the move
  // alone.
  V->UpdateNow();
  // The vertex starts at y = 20 and goes down 35 px at each step, so Y - 35 is the place it has
  // just left.
  for (const int Y : {55, 90}) {
    Mouse(QEvent::MouseMove, At(60, Y), Qt::NoButton, Qt::LeftButton);
    V->UpdateNow();
    // The vertex's old and new places and its two segments, not the far vertices.
    const TRect Painted = V->ClientToBmp(V->LastPaintedRect());
    EXPECT_TRUE(PtInRect(Painted, {60, Y - 35}));
    EXPECT_TRUE(PtInRect(Painted, {60, Y}));
    // The neighbours of vertex 1 are at x = 20 and x = 100, so its segments end well before x =
    // 140.
    EXPECT_FALSE(PtInRect(Painted, {140, 20}));
    EXPECT_FALSE(PtInRect(Painted, {180, 100}));
    // Comes after the rectangle has been checked, since it repaints the whole view.
    EXPECT_TRUE(SurfaceIsClean());
  }
  Mouse(QEvent::MouseButtonRelease, At(60, 90), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Vertex(1), (TPoint{60, 90}));
}

TEST_F(PathEditor, OverlayFollowsTheScrolledPicture) {
  // Three times 200 x 150 is 600 x 450, larger than the view, so there is something to scroll.
  V->SetZoom(3);
  V->UpdateNow();
  // The control is aligned again after the zoom, and once more after the scroll, before the mouse
  // is used on it.
  P->ReAlign();
  SetPath({{20, 20}, {60, 50}, {30, 70}});
  V->UpdateNow();
  V->ScrollBy(40, 30);
  P->ReAlign();
  EXPECT_TRUE(SurfaceIsClean());
  DragAt({60, 50}, {70, 40});
  EXPECT_EQ(Vertex(1), (TPoint{70, 40}));
  EXPECT_TRUE(SurfaceIsClean());
  P->hide();
  V->UpdateNow();
  // Before was taken unzoomed and unscrolled, so the hidden state is compared with a fresh repaint
  // of itself.
  auto Hidden = Snapshot(*V);
  V->RepaintView();
  V->UpdateNow();
  EXPECT_TRUE(SameBitmaps(*V->Screen(), *Hidden));
}

TEST_F(PathEditor, ArrowKeysMoveOnlyInMoveAllModeByOneEightOrAGridCell) {
  SetPath({{20, 20}, {60, 40}});
  P->SetPathMode(TPathMode::pmEdit);
  Key(Qt::Key_Right);
  // In edit mode the arrow keys leave the path where it is.
  EXPECT_EQ(Vertex(0), (TPoint{20, 20}));
  P->SetPathMode(TPathMode::pmMoveAll);
  Key(Qt::Key_Right);
  EXPECT_EQ(Vertex(0), (TPoint{21, 20}));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Vertex(0), (TPoint{21, 28}));
  EXPECT_FALSE(P->PathChanged());  // moving everything is no change of the path
  EXPECT_EQ(Stages.back(), TSelOption::soChanged);
  // With the grid on, a key moves the path by a cell of 10, and Shift no longer makes it 8: x goes
  // from 21 to 11, then y from 28 to 18. The vertices move by a cell but are not snapped to a
  // multiple of 10.
  V->GridAlign = true;
  V->GridWidth = 10;
  Key(Qt::Key_Left);
  EXPECT_EQ(Vertex(0), (TPoint{11, 28}));
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Vertex(0), (TPoint{11, 18}));
  // The four moves add up to (-9, -2), the same for both vertices: (60, 40) becomes (51, 38).
  EXPECT_EQ(Vertex(1), (TPoint{51, 38}));
}

TEST_F(PathEditor, GridAlignmentSnapsAddedAndDraggedVertices) {
  V->GridAlign = true;
  V->GridWidth = 10;
  ClickAt(23, 27);
  ClickAt(57, 44);
  // Coordinates go down to the grid line and not to the nearest one: 27 gives 20 and 57 gives 50.
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {50, 40}}));
  DragAt({50, 40}, {76, 61});
  EXPECT_EQ(Vertex(1), (TPoint{70, 60}));
}

TEST_F(PathEditor, SetVertexFlagThreeFreezesTheDefaultControlPoint) {
  SetPath({{20, 20}, {80, 50}, {140, 20}}, true);
  // The flag is not set, so this is the place the default rule gives.
  const TPoint B1 = Vertex(1, 1);
  P->SetVertex({9, 9}, 1, 2);  // sets B2 alone, its flag untouched
  EXPECT_EQ(Vertex(1, 3), (TPoint{0, 0}));
  EXPECT_TRUE(P->SetVertex({1, 0}, 1, 3));
  EXPECT_EQ(Vertex(1, 3), (TPoint{1, 0}));
  // Setting the flag stores the default position in the vertex, which fixes the point where it was
  // shown.
  EXPECT_EQ(P->Data().Vertices[1].B1, B1);
  // Moves a neighbour of vertex 1, which a default control point would react to.
  P->SetVertex({0, 0}, 0, 0);
  EXPECT_EQ(Vertex(1, 1), B1);  // kept now that it is set
  TPoint Q;
  // The indexes run from 0 to 2, and the flags below from 0 to 3.
  EXPECT_FALSE(P->SetVertex({1, 1}, 3, 0));
  EXPECT_FALSE(P->GetVertex(Q, 0, 4));
  // SetVertex does not mark the path as changed, unlike an edit with the mouse.
  EXPECT_FALSE(P->PathChanged());
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(PathEditor, ResetModeRemovesTheControlPointsOfAVertex) {
  SetPath({{20, 80}, {100, 20}, {180, 80}}, true, true);
  P->DefaultControlPoints();
  EXPECT_EQ(Vertex(1, 3), (TPoint{1, 1}));
  P->SetPathMode(TPathMode::pmReset);
  ClickAt(100, 20);
  EXPECT_EQ(Vertex(1, 3), (TPoint{0, 0}));
  // The other vertices keep their control points; the click resets the one it hits.
  EXPECT_EQ(Vertex(0, 3), (TPoint{1, 1}));
  EXPECT_EQ(Changes.back().Info, TPathChangeInfo::piReset);
}

TEST_F(PathEditor, PendingTransformationBlocksTheMouse) {
  SetPath({{20, 20}, {100, 20}});
  TAffineTransformation T;
  T.TranslateF(10, 5);
  P->SetTransformation(&T);
  // While the transformation is pending, GetVertex gives the transformed position: (100, 20) moved
  // by (10, 5).
  EXPECT_EQ(Vertex(1), (TPoint{110, 25}));
  ClickAt(150, 120);
  // Starts exactly where vertex 1 is now shown, so it is the pending transformation that stops the
  // drag and not a missed vertex.
  DragAt({110, 25}, {130, 60});
  EXPECT_EQ(P->PointsCount(), 2);
  EXPECT_EQ(Vertex(1), (TPoint{110, 25}));
  EXPECT_TRUE(SurfaceIsClean());
  P->CancelTransformation();
  EXPECT_EQ(Vertex(1), (TPoint{100, 20}));
  EXPECT_TRUE(SurfaceIsClean());
  P->SetTransformation(&T);
  P->ValidateTransformation();
  // Validating writes the moved position into the stored vertices; cancelling, above, left them as
  // they were.
  EXPECT_EQ(P->Data().Vertices[1].PP, (TPoint{110, 25}));
  EXPECT_EQ(P->Transformation(), nullptr);
  EXPECT_TRUE(P->PathChanged());
}

TEST_F(PathEditor, SelectionFrameBecomesAPathAndBack) {
  auto* Sel = new TSelectionControl(V.get());
  // An ellipse selection becomes a Bezier path.
  Sel->SetShape(TMyShape::ssEllipse);
  Sel->SetBmpSelRect({10, 10, 110, 60});
  P->ConvertFromSelection(Sel, 33);
  // The right and bottom edges are exclusive, so the frame covers 10 to 109 by 10 to 59. The
  // vertices are its top, right, bottom and left points, with the middle at (60, 35).
  EXPECT_EQ(Points(), (std::vector<TPoint>{{60, 10}, {109, 35}, {60, 59}, {10, 35}}));
  EXPECT_TRUE(P->BezierMode());
  EXPECT_TRUE(P->Closed());
  EXPECT_FALSE(P->PathChanged());
  // A polygon keeps one point every 33 pixels on one axis.
  TShapeManager* S = Sel->ShapeManager();
  TPointsDataEx Line;
  for (int i = 0; i <= 100; ++i) Line.Points.push_back({i, 0});
  Line.Bounds = {0, 0, 101, 1};
  S->SetPoints(Line);
  Sel->SetShape(TMyShape::ssPolygon);
  Sel->SetBmpSelRect({5, 7, 106, 8});
  P->ConvertFromSelection(Sel, 33);
  // Of the points 0 to 100, those at 0, 33, 66 and 99 are kept and shifted by the frame's corner
  // (5, 7). The last one, at 100, is just 1 px on and is left out.
  EXPECT_EQ(Points(), (std::vector<TPoint>{{5, 7}, {38, 7}, {71, 7}, {104, 7}}));
  EXPECT_FALSE(P->BezierMode());
  // A polyline path becomes a polygon selection over its vertices.
  SetPath({{30, 20}, {120, 40}, {70, 110}});
  P->ConvertToSelection(Sel);
  EXPECT_EQ(Sel->Shape(), TMyShape::ssPolygon);
  // The vertices span 30 to 120 by 20 to 110, and the exclusive edges add one.
  EXPECT_EQ(Sel->BmpSelRect(), (TRect{30, 20, 121, 111}));
  ASSERT_EQ(S->PointsCount(), 3);
  // Shape points count from the frame's corner: (120, 40) less (30, 20) is (90, 20).
  EXPECT_EQ(S->GetPoint(1), (TPoint{90, 20}));
  EXPECT_EQ(S->GetPoint(2), (TPoint{40, 90}));
  // A Bezier path becomes a traced outline over its drawn extent.
  SetPath({{30, 20}, {120, 40}, {70, 110}}, true, true);
  P->DefaultControlPoints();
  P->ConvertToSelection(Sel);
  EXPECT_EQ(Sel->Shape(), TMyShape::ssBitmap);
  EXPECT_EQ(Sel->BmpSelRect(), P->BmpBounds(2));
  EXPECT_GT(S->PointsCount(), 3);
  EXPECT_FALSE(Sel->Invert());
  delete Sel;
}

TEST_F(PathEditor, DamagedFileLeavesThePathEmptyWithAMessage) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("bad.gwv");
  {
    // The inner scope closes the file, so its bytes are on disk before it is loaded.
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    QByteArray Bytes(76, '\0');
    Bytes.replace(0, 16, "Glimmerwork Patx");
    F.write(Bytes);
  }
  // A path is present beforehand, to show that a failed load empties it and does not keep the old
  // one.
  SetPath({{20, 20}, {100, 20}});
  EXPECT_FALSE(P->LoadFromFile(Name, {0, 0, 200, 150}));
  EXPECT_EQ(P->PointsCount(), 0);
  EXPECT_EQ(Messages, QStringList{LibShpMsgStreamError});
  EXPECT_EQ(Stages.back(), TSelOption::soChanged);
  EXPECT_TRUE(SurfaceIsClean());
  // Without messages the failure is silent.
  PathStreamMessages = false;
  SetPath({{20, 20}, {100, 20}});
  EXPECT_FALSE(P->LoadFromFile(Name, {0, 0, 200, 150}));
  EXPECT_EQ(P->PointsCount(), 0);
  EXPECT_EQ(Messages.size(), 1);
}

TEST_F(PathEditor, SavedPathLoadsBackCentredInTheBounds) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("path.gwv");
  ClickAt(20, 30);
  ClickAt(60, 50);
  ClickAt(40, 90);
  EXPECT_TRUE(P->PathChanged());
  ASSERT_TRUE(P->SaveToFile(Name));
  EXPECT_FALSE(P->PathChanged());
  // A polyline file takes 60 bytes plus 8 for each vertex.
  EXPECT_EQ(QFile(Name).size(), 60 + 8 * 3);
  P->Clear();
  ASSERT_TRUE(P->LoadFromFile(Name, {0, 0, 200, 150}));
  // 41 x 61 pixels centred in 200 x 150.
  EXPECT_EQ(Points(), (std::vector<TPoint>{{79, 44}, {119, 64}, {99, 104}}));
  EXPECT_FALSE(P->PathChanged());
  EXPECT_TRUE(Messages.isEmpty());
  // A file that cannot be written keeps the path changed.
  ClickAt(150, 20);
  EXPECT_FALSE(P->SaveToFile(Dir.filePath("no/such/folder/path.gwv")));
  EXPECT_TRUE(P->PathChanged());
  EXPECT_EQ(Messages.size(), 1);
  // For a file that cannot be written, more text may follow the constant, so just the beginning is
  // compared.
  EXPECT_TRUE(Messages[0].startsWith(LibShpMsgStreamError));
}

TEST_F(PathEditor, StreamsKeepTheChangedFlagUntilAWriteSucceeds) {
  ClickAt(20, 30);
  ClickAt(60, 50);
  ClickAt(40, 90);
  // Bezier mode makes the record longer: 32 bytes for each vertex instead of 8.
  P->SetBezierMode(true);
  QByteArray Bytes;
  // A buffer opened for reading alone refuses the write, which stands in for a failing device.
  QBuffer ReadOnly(&Bytes);
  ASSERT_TRUE(ReadOnly.open(QIODevice::ReadOnly));
  EXPECT_FALSE(P->SaveToStream(ReadOnly));
  EXPECT_TRUE(P->PathChanged());
  EXPECT_EQ(Messages, QStringList{LibShpMsgStreamError});
  QBuffer Out(&Bytes);
  ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
  EXPECT_TRUE(P->SaveToStream(Out));
  EXPECT_FALSE(P->PathChanged());
  EXPECT_EQ(Bytes.size(), 60 + 32 * 3);
  // A file cut short leaves the path empty.
  QByteArray Short = Bytes.left(Bytes.size() - 1);
  QBuffer In(&Short);
  ASSERT_TRUE(In.open(QIODevice::ReadOnly));
  EXPECT_FALSE(P->LoadFromStream(In, {0, 0, 200, 150}));
  EXPECT_EQ(P->PointsCount(), 0);
  EXPECT_EQ(Messages.size(), 2);
  QBuffer Whole(&Bytes);
  ASSERT_TRUE(Whole.open(QIODevice::ReadOnly));
  // The bounds are 41 x 61 pixels at (20, 30), the extent of the vertices, so centring leaves them
  // in place.
  EXPECT_TRUE(P->LoadFromStream(Whole, {20, 30, 61, 91}));
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 30}, {60, 50}, {40, 90}}));
  EXPECT_TRUE(P->BezierMode());
}

TEST_F(PathEditor, MemorizedPathComesBackOnTheSameImageSize) {
  SetPath({{20, 20}, {100, 60}, {50, 120}}, true, true);
  P->Memorize();
  // Empties the control, so what comes back can only be the memorized path.
  P->Clear();
  P->RestoreMemorized();
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 20}, {100, 60}, {50, 120}}));
  EXPECT_TRUE(P->BezierMode());
  EXPECT_TRUE(P->Closed());
  EXPECT_FALSE(P->PathChanged());
  EXPECT_TRUE(SurfaceIsClean());
  EXPECT_TRUE(MemPathAvailable(200, 150));
  // One column more than the picture is enough to make the memorized path unavailable.
  EXPECT_FALSE(MemPathAvailable(201, 150));
}

TEST_F(PathEditor, WholePathOperationsNotifyAndMarkTheChangesTheyMake) {
  // Every operation runs on a freshly loaded path with vertices (20, 20), (100, 60) and (40, 100).
  const struct {
    const char* Name;
    std::function<void(TPathControl*)> Run;
    // Moving, scaling and fitting leave the changed flag off, while the flip and the reset of
    // control points set it.
    bool Changed;
    // Kept in the image, a shift of 150 is cut to 99, since x = 100 may go no further than 199.
    // The fit halves a span of 80 to 40. The flip takes x to 120 - x, within the path's own
    // extent, so 40 becomes 80.
    std::vector<TPoint> Points;
  } Cases[] = {
      {"translate", [](TPathControl* C) { C->Translate(5, -3, false); }, false, {{25, 17}, {105, 57}, {45, 97}}},
      {"translate in the image", [](TPathControl* C) { C->Translate(150, 0, true); }, false,
       {{119, 20}, {199, 60}, {139, 100}}},
      {"scale", [](TPathControl* C) { C->Scale(0.5, 1, false); }, false, {{10, 20}, {50, 60}, {20, 100}}},
      {"fit", [](TPathControl* C) { C->AutoScaleAndPos({0, 0, 41, 41}, true); }, false, {{0, 0}, {40, 20}, {10, 40}}},
      {"flip", [](TPathControl* C) { C->BasicTransform(0); }, true, {{100, 20}, {20, 60}, {80, 100}}},
      {"reset control points", [](TPathControl* C) { C->ResetControlPoints(); }, true, {{20, 20}, {100, 60}, {40, 100}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetPath({{20, 20}, {100, 60}, {40, 100}}, true);
    // Puts the old path on the surface first, so the operation has something to erase.
    V->UpdateNow();
    C.Run(P);
    EXPECT_EQ(Points(), C.Points);
    EXPECT_EQ(P->PathChanged(), C.Changed);
    // One notification for the whole operation, however many vertices it moves.
    EXPECT_EQ(Stages, std::vector<TSelOption>{TSelOption::soChanged});
    EXPECT_TRUE(SurfaceIsClean());
  }
  // Dropping the control points also drops the current vertex.
  SetPath({{20, 20}, {100, 60}, {40, 100}}, true);
  P->SetCurrentVertex(1);
  P->ResetControlPoints();
  EXPECT_EQ(P->CurrentVertex(), -1);
}

TEST_F(PathEditor, ModesAndShapes) {
  // Reset mode needs two vertices; Clear goes back to adding.
  P->SetPathMode(TPathMode::pmNone);
  // The path is still empty, so the request is ignored and the mode stays as it was.
  P->SetPathMode(TPathMode::pmReset);
  EXPECT_EQ(P->PathMode(), TPathMode::pmNone);
  ClickAt(50, 50);
  EXPECT_EQ(P->PointsCount(), 0);  // no editing in pmNone
  // A shape can be created even in pmNone. Its four vertices are enough for reset mode, which is
  // accepted further down.
  P->CreateBasicShape(TMyShape::ssRect, {10, 10, 60, 40});
  EXPECT_EQ(P->PointsCount(), 4);
  EXPECT_FALSE(P->PathChanged());
  P->SetPathMode(TPathMode::pmReset);
  EXPECT_EQ(P->PathMode(), TPathMode::pmReset);
  P->BasicTransform(0);
  EXPECT_TRUE(P->PathChanged());
  EXPECT_TRUE(SurfaceIsClean());
  P->Clear();
  EXPECT_EQ(P->PathMode(), TPathMode::pmAdd);
  EXPECT_FALSE(P->PathChanged());
  EXPECT_TRUE(SurfaceIsClean());
}

}  // namespace

namespace {

// The main window's view: a layered image, composed from its layers.
TEST(PathEditorOnLayers, OverlayStaysWholeOverComposedLayers) {
  ResetMyGraphicGlobals();
  // Declared before the view, so it is destroyed after it.
  TMyImageLayered Doc;
  Doc.AddBackground(200, 150, clWhite, QStringLiteral("bkg"));
  auto Top = gwtest::TestPicture(60, 50);
  // The layer covers (40, 30) to (100, 80), so the path runs partly over it and partly over the
  // background alone.
  Doc.AddLayer(Top.get(), nullptr, {40, 30}, 70, QStringLiteral("top"));
  auto V = ShownView<TMyImageLayeredView>(300, 250);
  V->SetImage(&Doc);
  V->UpdateNow();
  auto Before = Snapshot(*V);
  auto* P = new TPathControl(V.get());
  P->SetPathMode(TPathMode::pmEdit);
  std::vector<TPathVertexData> L(3);
  L[0].PP = {20, 20};
  L[1].PP = {70, 50};
  L[2].PP = {150, 120};
  P->SetVerticesList(L);
  P->show();
  V->UpdateNow();
  EXPECT_FALSE(SameBitmaps(*V->Screen(), *Before));
  // The same check as the fixture's SurfaceIsClean, for a view composed from layers.
  auto Clean = [&] {
    V->UpdateNow();
    auto Now = Snapshot(*V);
    V->RepaintView();
    V->UpdateNow();
    return SameBitmaps(*V->Screen(), *Now);
  };
  // The layers under the path are composed again (a stroke, a preview).
  V->RepaintBmpRect({30, 20, 110, 90});
  EXPECT_TRUE(Clean());
  const TPoint From = P->BmpToClient(TPoint{70, 50}), To = P->BmpToClient(TPoint{120, 20});
  Press(P, {From.X, From.Y});
  Move(P, {To.X, To.Y});
  // Paints while the button is still down, so the overlay is redrawn in the middle of the drag.
  V->UpdateNow();
  Release(P, {To.X, To.Y});
  TPoint Q;
  ASSERT_TRUE(P->GetVertex(Q, 1, 0));
  EXPECT_EQ(Q, (TPoint{120, 20}));
  EXPECT_TRUE(Clean());
  // Deleting the control has to take its overlay off the surface, just as hiding it does.
  delete P;
  V->UpdateNow();
  EXPECT_TRUE(SameBitmaps(*V->Screen(), *Before));
  // Detaches the document while both it and the view still exist.
  V->SetImage(nullptr);
}

}  // namespace
