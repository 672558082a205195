/*
 * Checks that a TPathEditorLink draws the path held by a path control with the same pixels as the
 * free drawing functions, and that it hands transformations on to that control. The fixture sets
 * up a view with a white bitmap and a control P on it; SetPath loads points into P. Each test
 * builds its link on P before the path is loaded, so the link has to follow later changes of the
 * control.
 */
#include "tools/PathEditorLink.h"

#include <gtest/gtest.h>

#include <QTest>

#include "document/PathData.h"
#include "support/BitmapTest.h"
#include "tools/LineBrush24.h"
#include "tools/PathStroke.h"
#include "view/MyImage.h"
#include "view/PathControl.h"

using namespace gwtest;

namespace {

class PathEditorLinkTest : public ::testing::Test {
 protected:
  std::unique_ptr<TMyImage> V;
  TPathControl* P = nullptr;

  void SetUp() override {
    V = std::make_unique<TMyImage>();
    V->resize(300, 250);
    auto B = SolidBitmap(200, 150, clWhite);
    V->SetBitmap(B.get());
    P = new TPathControl(V.get());
  }

  void SetPath(const std::vector<TPoint>& Points, bool Bezier, bool Closed) {
    std::vector<TPathVertexData> L;
    for (const TPoint& Q : Points) {
      TPathVertexData D;
      D.PP = Q;
      L.push_back(D);
    }
    P->SetBezierMode(Bezier);
    P->SetClosed(Closed);
    P->SetVerticesList(L);
  }
};

TEST_F(PathEditorLinkTest, FillAndStrokeAreTheEnginesPixels) {
  TPathEditorLink Link(P);
  const struct {
    bool Bezier;
    bool Closed;
  } Cases[] = {{false, true}, {false, false}, {true, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Bezier);
    SetPath({{10, 10}, {50, 10}, {50, 40}, {10, 40}}, C.Bezier, C.Closed);
    // SetPath fills in only the position of each vertex, so a curve needs its control points made
    // here before it is drawn.
    if (C.Bezier) P->DefaultControlPoints();
    EXPECT_EQ(Link.VertexCount(), 4);
    // Right and bottom are exclusive: points from 10 to 50 and 10 to 40 give 51 and 41. The curved
    // case must give the same box.
    EXPECT_EQ(Link.BmpBounds(0), (TRect{10, 10, 51, 41}));
    auto Mine = SolidBitmap(100, 100, clWhite), Engine = SolidBitmap(100, 100, clWhite);
    Link.DrawInBitmap(Mine.get(), 20, 30, clRed, 1, clBlack, true, 100, TRect{});
    DrawPathInBitmap(P->Data(), Engine.get(), 20, 30, clRed, 1, clBlack, true, 100, TRect{});
    EXPECT_TRUE(SameBitmaps(*Mine, *Engine));
    // The path's top-left lands on (20, 30): its inside is filled, outside stays white.
    const TRect B = P->BmpBounds(2);
    EXPECT_EQ(PixelAt(*Mine, 20 + (B.Width() / 2), 30 + B.Height() / 2), clBlack);
    EXPECT_EQ(PixelAt(*Mine, 10, 20), clWhite);
    EXPECT_EQ(PixelAt(*Mine, 20 + B.Width() + 2, 30), clWhite);

    auto Stroke = SolidBitmap(100, 100, clWhite), Stroke2 = SolidBitmap(100, 100, clWhite);
    // Both strokes start from a fresh line state, so nothing left by the first can shift the
    // second.
    Link.ResetLineState();
    Link.DrawPath(Stroke.get(), 5, 6, clBlue, 3, 0, false, TRect{});
    ResetBrushLineState();
    StrokePath(P->Data(), Stroke2.get(), 5, 6, clBlue, 3, 0, TRect{});
    EXPECT_TRUE(SameBitmaps(*Stroke, *Stroke2));
    // Two blank bitmaps would pass the comparison above; this proves that something was drawn.
    EXPECT_NE(BitmapDigest(*Stroke), BitmapDigest(*SolidBitmap(100, 100, clWhite)));
  }
}

TEST_F(PathEditorLinkTest, StrokeOfAStraightPathFollowsItsVertices) {
  TPathEditorLink Link(P);
  SetPath({{10, 20}, {60, 20}}, false, false);
  auto B = SolidBitmap(80, 40, clWhite);
  Link.ResetLineState();
  Link.DrawPath(B.get(), 0, 0, clBlack, 1, 0, false, TRect{});
  // The bounds' top-left (10, 20) moves to (0, 0): a line along row 0.
  EXPECT_EQ(PixelAt(*B, 25, 0), clBlack);
  EXPECT_EQ(PixelAt(*B, 25, 5), clWhite);
  // The path is 50 pixels long and so ends near column 50; column 70 lies past its end.
  EXPECT_EQ(PixelAt(*B, 70, 0), clWhite);
}

TEST_F(PathEditorLinkTest, TransformationGoesToTheEditor) {
  TPathEditorLink Link(P);
  ITransformablePath& T = Link;
  SetPath({{10, 10}, {50, 10}, {50, 40}}, false, true);
  TAffineTransformation M;
  M.TranslateF(5, 7);
  T.SetTransformation(&M);
  ASSERT_NE(P->Transformation(), nullptr);
  // The bounds already include the pending move: 10 + 5 = 15, 10 + 7 = 17, 51 + 5 = 56 and 41 + 7
  // = 48.
  EXPECT_EQ(T.BmpBounds(0), (TRect{15, 17, 56, 48}));
  T.CancelTransformation();
  EXPECT_EQ(P->Transformation(), nullptr);
  EXPECT_EQ(T.BmpBounds(0), (TRect{10, 10, 51, 41}));
  T.SetTransformation(&M);
  T.ValidateTransformation();
  EXPECT_EQ(P->Transformation(), nullptr);
  // Validating writes the move into the vertices, (50, 40) becoming (55, 47), whereas cancelling
  // above gave back the old bounds.
  EXPECT_EQ(P->Data().Vertices[2].PP, (TPoint{55, 47}));
  EXPECT_TRUE(P->PathChanged());
}

}  // namespace
