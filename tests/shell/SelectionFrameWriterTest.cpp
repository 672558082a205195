// The selections the mask routines make show on the active document's frame: the target
// the main window hands them writes each one back to the view's selection control.
#include "ShellFixture.h"
#include "shell/SelectionMenu.h"

namespace {

using namespace gwtest;

// Tests put a known frame on a 200 x 150 image, fetch a target from ActiveSelMaskTarget, change
// the selection through it and read the control back. The target is fetched after Show because it
// keeps its own copy of the shape.
class SelectionFrameWriterTest : public ShellTest {
 protected:
  TMainForm* F = nullptr;
  void SetUp() override {
    ShellTest::SetUp();
    F = MakeShownForm();
    OpenImage(200, 150);
  }
  TSelectionControl* Sel() { return ActiveImageForm()->Sel; }
  void Show(TMyShape Shape, const TRect& R, bool Invert) {
    Sel()->SetShape(Shape);
    Sel()->SetBmpSelRect(R);
    Sel()->SetInvert(Invert);
    AfficherSelection(F);
  }
};

TEST_F(SelectionFrameWriterTest, ATracedMaskBecomesTheFramesSelection) {
  // An inverted ellipse differs from the expected result in shape, rectangle and inversion, so a
  // field that was not written back shows up.
  Show(TMyShape::ssEllipse, TRect(10, 10, 60, 60), true);
  TSelMaskTarget T = ActiveSelMaskTarget(F);
  ASSERT_TRUE(T.WriteFrame);
  auto M = SolidBitmap(200, 150, clWhite);
  M->Canvas()->Brush.Color = clBlack;
  M->Canvas()->FillRect(TRect(40, 30, 120, 90));
  const TRect B = MaskToSelection(T, M.get(), 0);
  ASSERT_FALSE(B.IsEmpty());
  EXPECT_EQ(Sel()->Shape(), TMyShape::ssBitmap);
  EXPECT_EQ(Sel()->BmpSelRect(), B);
  EXPECT_FALSE(Sel()->Invert());
  // What the frame shows now selects the traced square.
  auto Shown = WholeImageSelectionMask(ActiveSelMaskTarget(F), false, false);
  // No inversion is asked for, so an ellipse left in place would give both points the opposite
  // colours: (20, 20) lies inside it, (80, 60) outside.
  ASSERT_TRUE(Shown);
  EXPECT_EQ(PixelAt(*Shown, 80, 60), clBlack);
  EXPECT_EQ(PixelAt(*Shown, 20, 20), clWhite);
}

TEST_F(SelectionFrameWriterTest, TheInverseMovesOnlyTheFramesRectangle) {
  Show(TMyShape::ssRect, TRect(50, 40, 150, 110), false);
  TSelMaskTarget T = ActiveSelMaskTarget(F);
  const TRect B = InvertSelectionShape(T);
  ASSERT_FALSE(B.IsEmpty());
  // The frame began at x = 50, so 0 shows that the rectangle now reaches the image's left edge.
  EXPECT_EQ(B.Left, 0);
  EXPECT_EQ(Sel()->BmpSelRect(), B);
  EXPECT_EQ(Sel()->Shape(), TMyShape::ssRect);
  EXPECT_FALSE(Sel()->Invert());
}

TEST_F(SelectionFrameWriterTest, ATargetWithoutAWriterLeavesTheFrame) {
  Show(TMyShape::ssEllipse, TRect(10, 10, 60, 60), false);
  // A null control gives an empty writer, the same state as the nullptr assigned below.
  EXPECT_FALSE(SelectionFrameWriter(nullptr));
  TSelMaskTarget T = ActiveSelMaskTarget(F);
  T.WriteFrame = nullptr;
  auto M = SolidBitmap(200, 150, clWhite);
  M->Canvas()->Brush.Color = clBlack;
  M->Canvas()->FillRect(TRect(40, 30, 120, 90));
  ASSERT_FALSE(MaskToSelection(T, M.get(), 0).IsEmpty());
  // The target's own shape changes even without a writer; the frame keeps the ellipse.
  EXPECT_EQ(T.Shape, TMyShape::ssBitmap);
  EXPECT_EQ(Sel()->Shape(), TMyShape::ssEllipse);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(10, 10, 60, 60));
}

}  // namespace
