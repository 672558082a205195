// The magic wand and the outline and fill of shapes drawn with the selection tool, on a
// document window: the wand's selection covers exactly the region the engine finds,
// combined with the current selection as the keys say; a drawn shape is filled and
// outlined in one undo step that gives the picture back.
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/Spin2.h"
#include "files/Pattern.h"
#include "pixel/Fill.h"
#include "pixel/Mask24.h"
#include "pixel/Polygon24.h"
#include "shell/LayerNavigator.h"
#include "shell/Main.h"
#include "document/SelectionMask.h"
#include "shell/SelectionMenu.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

using namespace gwtest;

namespace {

// The two reds differ by 20, 10 and 10 in their channels: a tolerance of 5 keeps them apart and
// one of 30 joins them.
const TColor Red = RGB(220, 20, 30);
const TColor DarkRed = RGB(200, 30, 40);

// Tests set the tool's options on the palette, click or drag on the document view, then compare
// the frame's selection with a mask made by calling the pixel engine directly. Selections and
// masks are both turned into one bool per pixel, row by row, so they can be compared, counted and
// combined by plain loops.
class SelectionToolsTest : public PaletteShellTest {
 protected:
  void SetUp() override {
    PaletteShellTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    CatchMessageBoxes();
  }
  // Two red squares apart and a slightly different red square touching the first, on
  // white: (20..59, 20..59), (60..79, 20..39) and (120..159, 40..79).
  void PaintSquares() {
    // The dark square shares only the upper half of the first square's right side; the third
    // touches neither.
    auto Pic = MakeBitmap(200, 120, [](int x, int y) {
      if (x >= 20 && x < 60 && y >= 20 && y < 60) return Red;
      if (x >= 60 && x < 80 && y >= 20 && y < 40) return DarkRed;
      if (x >= 120 && x < 160 && y >= 40 && y < 80) return Red;
      return clWhite;
    });
    Layer()->Assign(Pic.get());
  }
  // Returns void because ASSERT_EQ works only in functions that return nothing.
  void Wand(int Tolerance, bool ByColour) {
    P->SetTool(toolMagic);
    ASSERT_EQ(P->CurrentTool(), toolMagic);
    P->Control<TSpinEdit2>("EdiMagicTolerance")->SetValue(Tolerance);
    P->Control<QCheckBox>("CBMagicCouleur")->setChecked(ByColour);
  }
  // Pt is in image pixels; Client turns it into a point of the viewport.
  void Click(TPoint Pt, Qt::MouseButton B = Qt::LeftButton) {
    QTest::mouseClick(Doc->View->viewport(), B, {}, Client(Pt.X, Pt.Y));
  }
  TSelectionControl* Frame() const { return Doc->Sel; }
  // The selection as a mask of the current layer: true where selected.
  std::vector<bool> Selected() const {
    // Without a mask the result is empty, so Differences reports -1 and not a false match with an
    // expected region.
    TSelMaskTarget T = ActiveSelMaskTarget(Form.get());
    auto M = WholeLayerSelectionMask(T, T.Invert, false);
    std::vector<bool> S;
    if (!M) return S;
    for (int y = 0; y < M->Height(); ++y)
      for (int x = 0; x < M->Width(); ++x) S.push_back((PixelAt(*M, x, y) & 0xFF) < 128);
    return S;
  }
  // Black pixels of a mask of the layer's size.
  static std::vector<bool> Black(const TBitmap& M) {
    std::vector<bool> S;
    for (int y = 0; y < M.Height(); ++y)
      for (int x = 0; x < M.Width(); ++x) S.push_back((PixelAt(M, x, y) & 0xFF) < 128);
    return S;
  }
  // Counts the pixels that differ. Different sizes give -1, which fails a comparison with 0 just
  // as a wrong pixel does.
  static int Differences(const std::vector<bool>& A, const std::vector<bool>& B) {
    if (A.size() != B.size()) return -1;
    int N = 0;
    for (size_t i = 0; i < A.size(); ++i) N += A[i] != B[i];
    return N;
  }
  static int Count(const std::vector<bool>& A) {
    int N = 0;
    for (bool b : A) N += b;
    return N;
  }
  // The region the engine's fill finds around (X, Y).
  std::vector<bool> FloodRegion(int X, int Y, int Tolerance) const {
    // The fill writes the region it finds into M as black on white. This is the reference for the
    // wand, so the tolerance must be the one set on the palette.
    auto M = SolidBitmap(Layer()->Width(), Layer()->Height(), clWhite);
    EXPECT_EQ(FloodFill24(Layer(), nullptr, X, Y, clNone, Tolerance, 100, NoClipRect, M.get()), 2);
    return Black(*M);
  }
};

TEST_F(SelectionToolsTest, WandSelectsTheRegionTheFillFinds) {
  struct Case {
    const char* Name;
    TPoint At;
    int Tolerance;
    int Selected;  // pixels
  };
  // Tolerance 5 keeps the darker square out; 30 takes it in; the white around both.
  for (const Case& C : {Case{"square", {30, 30}, 5, 40 * 40}, Case{"joined", {30, 30}, 30, 40 * 40 + 20 * 20},
                        Case{"white", {5, 100}, 0, 200 * 120 - 40 * 40 - 20 * 20 - 40 * 40}}) {
    SCOPED_TRACE(C.Name);
    PaintSquares();
    Wand(C.Tolerance, false);
    const auto Expected = FloodRegion(C.At.X, C.At.Y, C.Tolerance);
    // The reference is checked against a count worked out by hand before the wand is compared with
    // it: 1600 for the square, 1600 + 400 = 2000 joined, and 24000 - 1600 - 400 - 1600 = 20400 for
    // the white. In the white case the squares are holes in the selection.
    ASSERT_EQ(Count(Expected), C.Selected);
    const int Steps = Doc->ListeUndo().Count();
    auto Before = Copy(*Layer());
    Click(C.At);
    ASSERT_TRUE(Frame()->Visible());
    EXPECT_EQ(Frame()->Shape(), TMyShape::ssBitmap);
    EXPECT_EQ(Differences(Selected(), Expected), 0);
    // The wand stays the tool, changes no pixel and makes no undo step.
    EXPECT_EQ(P->CurrentTool(), toolMagic);
    EXPECT_TRUE(SameBitmaps(*Before, *Layer()));
    EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
  }
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(SelectionToolsTest, WandOnAnIrregularPictureMatchesTheFillPixelForPixel) {
  // PaintSquares is not called, so the wand works on the picture the fixture opened.
  Wand(40, false);
  const auto Expected = FloodRegion(100, 60, 40);
  // The region must be neither tiny nor the whole picture, or the match below would prove little.
  ASSERT_GT(Count(Expected), 200);
  ASSERT_LT(Count(Expected), 200 * 120);
  Click({100, 60});
  ASSERT_TRUE(Frame()->Visible());
  EXPECT_EQ(Differences(Selected(), Expected), 0);
}

TEST_F(SelectionToolsTest, WandByColourTakesEverySimilarPixelConnectedOrNot) {
  PaintSquares();
  Wand(5, true);
  Click({30, 30});
  ASSERT_TRUE(Frame()->Visible());
  auto Expected = SolidBitmap(200, 120, clWhite);
  // Marks every pixel near Red, wherever it lies. At tolerance 5 that is the two red squares, 3200
  // pixels, without the dark one. The frame has to span both, from (20, 20) to (160, 80).
  ColorToMaskInverse24(Layer(), Expected.get(), Red, 5, false, NoClipRect);
  const auto E = Black(*Expected);
  EXPECT_EQ(Count(E), 2 * 40 * 40);
  EXPECT_EQ(Differences(Selected(), E), 0);
  EXPECT_EQ(Frame()->BmpSelRect(), TRect(20, 20, 160, 80));
}

TEST_F(SelectionToolsTest, WandCombinesWithTheSelectionAsTheKeysSay) {
  struct Case {
    int Key;
    const char* Name;
    // Says for one pixel whether it ends up selected, given the old selection and the wand's
    // region.
    std::function<bool(bool Old, bool Wand)> Rule;
  };
  const std::vector<Case> Cases = {{Qt::Key_Control, "add", [](bool O, bool W) { return O || W; }},
                                   {Qt::Key_Alt, "subtract", [](bool O, bool W) { return O && !W; }}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    PaintSquares();
    // The current selection: a rectangle across the first square's right half.
    Frame()->setVisible(false);
    Frame()->SetShape(TMyShape::ssRect);
    Frame()->SetInvert(false);
    // The rectangle holds 60 x 40 = 2400 pixels and shares 20 x 30 = 600 with the first square.
    // Adding must give 2400 + 1600 - 600 = 3400 pixels, subtracting 2400 - 600 = 1800.
    Frame()->SetBmpSelRect(TRect(40, 10, 100, 50));
    Frame()->setVisible(true);
    // Read before the click, which replaces the frame with the combined shape.
    const auto Old = Selected();
    ASSERT_EQ(Count(Old), 60 * 40);
    Wand(5, false);
    const auto Region = FloodRegion(30, 30, 5);
    std::vector<bool> Expected(Old.size());
    for (size_t i = 0; i < Old.size(); ++i) Expected[i] = C.Rule(Old[i], Region[i]);
    // The mode is set directly, not by a key event, so the test does not depend on where the
    // pointer is.
    SetCombineSelMode(Form.get(), C.Key);
    ASSERT_NE(CombineSelMode, 0);
    Click({30, 30});
    ASSERT_TRUE(Frame()->Visible());
    EXPECT_EQ(Differences(Selected(), Expected), 0);
    // Both values return to 0, so the next click starts a fresh selection.
    EXPECT_EQ(CombineSelMode, 0);
    EXPECT_EQ(CurrentCombineSel, 0);
  }
}

TEST_F(SelectionToolsTest, WandRefusesTransparentAndOutsidePointsAndIgnoresTheRightButton) {
  // A layer of 60 x 40 at (100, 50) whose left third is transparent.
  auto Pic = SolidBitmap(60, 40, clBlue);
  auto Mask = MakeBitmap(60, 40, [](int x, int) { return x < 20 ? clWhite : clBlack; });
  Doc->LayerNav()->AddLayer(Pic.get(), Mask.get(), TPoint(100, 50), 100, QStringLiteral("#1"));
  // The wand works on the current layer, so the new one must be it.
  ASSERT_EQ(Doc->Image()->LayerIndex(), 1);
  Wand(10, false);
  Frame()->setVisible(false);
  // (105, 60) falls on the transparent third, columns 100 to 119 of the image; (20, 20) is outside
  // the layer altogether. Both are refused with the same message.
  for (TPoint At : {TPoint{105, 60}, TPoint{20, 20}}) {
    Messages.clear();
    // The point goes from image to layer coordinates and then to the viewport, since the layer
    // does not start at the image's origin.
    QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, {}, [&] {
      const TPoint C = Doc->View->LayerToClient(Doc->Image()->BmpToLayer(At));
      return QPoint(C.X, C.Y);
    }());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QStringLiteral("Aucun pixel à traiter !"));
    EXPECT_FALSE(Frame()->Visible());
  }
  // The opaque part of the layer: the region is its opaque two thirds, in image pixels.
  Messages.clear();
  const TPoint C = Doc->View->LayerToClient(TPoint{40, 20});
  // The right button is tried first, while the frame is still hidden, so a selection made by it
  // could not go unnoticed.
  QTest::mouseClick(Doc->View->viewport(), Qt::RightButton, {}, QPoint(C.X, C.Y));
  EXPECT_FALSE(Frame()->Visible()) << "the right button does nothing";
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, {}, QPoint(C.X, C.Y));
  EXPECT_TRUE(Messages.isEmpty());
  ASSERT_TRUE(Frame()->Visible());
  // The opaque columns start at 20 in the layer, so the frame starts at 100 + 20 = 120 in the
  // image and ends at 160.
  EXPECT_EQ(Frame()->BmpSelRect(), TRect(120, 50, 160, 90));
  // By colour as well: the transparent blue pixels stay out.
  P->Control<QCheckBox>("CBMagicCouleur")->setChecked(true);
  Frame()->setVisible(false);
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, {}, QPoint(C.X, C.Y));
  ASSERT_TRUE(Frame()->Visible());
  EXPECT_EQ(Frame()->BmpSelRect(), TRect(120, 50, 160, 90));
}

TEST_F(SelectionToolsTest, InvertingAWandSelectionKeepsTheWand) {
  PaintSquares();
  Wand(5, false);
  Click({30, 30});
  ASSERT_TRUE(Frame()->Visible());
  const auto Region = FloodRegion(30, 30, 5);
  Form->MenuSelInverserClick();
  ASSERT_TRUE(Frame()->Visible());
  EXPECT_EQ(Frame()->Shape(), TMyShape::ssBitmap);
  EXPECT_EQ(P->CurrentTool(), toolMagic);
  // Selected applies the frame's own inversion, so the comparison holds whether the command flips
  // that flag or traces a new shape.
  const auto Now = Selected();
  std::vector<bool> Expected(Region.size());
  for (size_t i = 0; i < Region.size(); ++i) Expected[i] = !Region[i];
  EXPECT_EQ(Differences(Now, Expected), 0);
}

// --- Shapes drawn with the selection tool.

class ShapeDrawingTest : public SelectionToolsTest {
 protected:
  // Fore draws the outline and Back fills the inside.
  const TColor Fore = RGB(10, 200, 60), Back = RGB(250, 240, 0);
  void Options(bool Contour, bool Remplir, int Width) {
    P->SetTool(toolSel);
    P->Control<QCheckBox>("CBContour")->setChecked(Contour);
    P->Control<QCheckBox>("CBRemplir")->setChecked(Remplir);
    // The pattern fill is switched off so that Back is what fills; the pattern test switches it on
    // again afterwards.
    P->Control<QCheckBox>("CBMotifRemplir")->setChecked(false);
    P->Control<TSpinEdit2>("SELineWidth")->SetValue(Width);
    P->SetColor(Fore, false);
    P->SetColor(Back, true);
  }
  // Draws Shape over R (image pixels) with the rubber band.
  void Draw(TMyShape Shape, const TRect& R) {
    // The shape is chosen first, then the band's start and end are sent straight to the form. With
    // outline or fill on, the end call paints; otherwise it leaves a selection.
    ChangerForme(Form.get(), Shape, false, 0);
    const TRect C = Doc->View->BmpToClient(R);
    Form->ImageSelecting(Doc, C, static_cast<int>(TSelOption::soStart));
    Form->ImageSelecting(Doc, C, static_cast<int>(TSelOption::soEnd));
  }
};

TEST_F(ShapeDrawingTest, FilledAndOutlinedShapesInOneUndoStep) {
  struct Case {
    const char* Name;
    TMyShape Shape;
    bool Contour, Remplir;
    const char* Title;
  };
  const TRect R(40, 20, 140, 100);
  // The edge point is where the ellipse touches the left side of R. The corner point is one pixel
  // inside R: a rectangle covers it, an ellipse or rounded corner does not.
  const TPoint Centre{90, 60}, Edge{40, 60}, Corner{41, 21};
  for (const Case& C : {Case{"filled ellipse", TMyShape::ssEllipse, false, true, "Remplir"},
                        Case{"outlined ellipse", TMyShape::ssEllipse, true, false, "Contour"},
                        Case{"both", TMyShape::ssEllipse, true, true, "Contour/Remplir"},
                        Case{"filled rectangle", TMyShape::ssRect, false, true, "Remplir"},
                        Case{"rounded, both", TMyShape::ssRoundRect, true, true, "Contour/Remplir"}}) {
    SCOPED_TRACE(C.Name);
    Options(C.Contour, C.Remplir, 3);
    ASSERT_TRUE(P->IsFillContourTool());
    auto Original = Copy(*Layer());
    // Each case ends with an undo, so the position in the list is compared, not its length: a step
    // that was undone may still be counted there.
    const int Step = Doc->ListeUndo().ItemIndex();
    Draw(C.Shape, R);
    // The frame goes once the shape is drawn.
    EXPECT_FALSE(Frame()->Visible());
    ASSERT_EQ(Doc->ListeUndo().ItemIndex(), Step + 1);
    // The caption names what was done, so it tells an outline, a fill and both together apart even
    // though each is one step.
    EXPECT_EQ(Doc->ListeUndo().CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
    // Nothing changes outside the shape's rectangle grown by the outline.
    EXPECT_TRUE(SameOutside(*Original, *Layer(), TRect(R.Left - 3, R.Top - 3, R.Right + 3, R.Bottom + 3)));
    // With the fill off, the middle must keep the picture's own pixel, which shows that an outline
    // alone leaves the inside untouched.
    EXPECT_EQ(PixelAt(*Layer(), Centre.X, Centre.Y), C.Remplir ? Back : PixelAt(*Original, Centre.X, Centre.Y));
    if (C.Contour) {
      EXPECT_EQ(PixelAt(*Layer(), Edge.X, Edge.Y), Fore);
    }
    if (C.Shape == TMyShape::ssRect)
      EXPECT_EQ(PixelAt(*Layer(), Corner.X, Corner.Y), Back);
    else
      EXPECT_EQ(PixelAt(*Layer(), Corner.X, Corner.Y), PixelAt(*Original, Corner.X, Corner.Y))
          << "the corner lies outside the round shape";
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(ShapeDrawingTest, WithoutTheOptionsOrOnALockedLayerNothingIsPainted) {
  Options(false, false, 2);
  EXPECT_FALSE(P->IsFillContourTool());
  auto Original = Copy(*Layer());
  const int Steps = Doc->ListeUndo().Count();
  Draw(TMyShape::ssEllipse, TRect(10, 10, 80, 80));
  // A plain selection.
  EXPECT_TRUE(Frame()->Visible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
  Options(true, true, 2);
  // Both options are on here, so the lock is the one thing that stops the painting. The step count
  // shows that no empty undo step is left behind either.
  Doc->Image()->CurrentLayer()->Locked = true;
  Draw(TMyShape::ssEllipse, TRect(10, 10, 80, 80));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
}

TEST_F(ShapeDrawingTest, TheViewDrawsAsTheToolNeedsAndTheLineToolDrawsTheDraggedLine) {
  // The view's mode follows the tool: the shape tool drags a shape, the line tool a line, and the
  // wand and the fill, which work by a click, drag nothing.
  for (auto [Tool, Mode] : {std::pair{toolSel, TSelMode::smShape}, std::pair{toolMagic, TSelMode::smNone},
                            std::pair{toolLigne, TSelMode::smLine}, std::pair{toolRemplir, TSelMode::smNone}}) {
    P->SetTool(Tool);
    EXPECT_EQ(Doc->View->SelectionMode(), Mode) << Tool;
  }
  P->SetTool(toolLigne);
  P->Control<TSpinEdit2>("SELineWidth")->SetValue(5);
  P->Control<TSpinEdit2>("SELineOpacite")->SetValue(100);
  P->Control<QComboBox>("CBLineStyle")->setCurrentIndex(1);
  P->Control<QCheckBox>("CBFleche1")->setChecked(false);
  P->Control<QCheckBox>("CBFleche2")->setChecked(true);
  P->Control<QCheckBox>("CBLisserLigne")->setChecked(true);
  P->SetColor(Fore, false);
  P->SetColor(Back, true);
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  // The expected picture comes from the engine with the values set above. For width 5 the arrow
  // sizes are 5 / 2 + 3 = 5, in whole numbers, and 2 * 5 + 7 = 17. The three flags repeat the
  // boxes: no first arrow, a second one, smoothing on.
  DrawArrowLine(Expected.get(), 30, 30, 150, 90, Fore, Back, 5, 5 / 2 + 3, 2 * 5 + 7, false, true, true,
                TRect(0, 0, 200, 120));
  const int Step = Doc->ListeUndo().ItemIndex();
  // The middle point lies on the straight line between the ends, halfway along.
  Stroke({{30, 30}, {90, 60}, {150, 90}});
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  EXPECT_FALSE(Frame()->Visible()) << "a line is no selection";
  ASSERT_EQ(Doc->ListeUndo().ItemIndex(), Step + 1);
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(ShapeDrawingTest, FillWithMotifTilesThePatternOverTheShape) {
  ASSERT_NE(CurrentPattern, nullptr);
  auto Pat = TestPicture(7, 5, 3);
  // The pattern is shared by the whole program, so the test fills it here and clears it at the
  // end.
  CurrentPattern->Bmp()->Assign(Pat.get());
  Options(false, true, 1);
  P->Control<QCheckBox>("CBMotifRemplir")->setChecked(true);
  const TRect R(30, 25, 110, 95);
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  // The pattern's own fill over R gives the expected picture, so the drawn rectangle must match it
  // in where the tiles start as well as in colour.
  CurrentPattern->FillBmp(Expected.get(), R);
  // If the pattern changed nothing, the comparison after drawing would pass even with no fill at
  // all.
  ASSERT_FALSE(SameBitmaps(*Original, *Expected));
  Draw(TMyShape::ssRect, R);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  CurrentPattern->Clear();
}

}  // namespace
