// The outline and fill dialog of a vector path, on the fake main window with a small
// polyline path: the undo region it keeps, the fill kept inside the path, the styled
// outline on the layer and its mask, and no Repeat.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "SelFixture.h"
#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/Spin2.h"
#include "controls/VectorPath.h"
#include "dialogs/selection/CRPath.h"
#include "document/Undo.h"
#include "pixel/RectUtils.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SameOutside;

// A polyline through its vertices (image pixels), filled as a sharp polygon and stroked
// with the canvas pen; every call is noted.
class TTestPath : public IVectorPath {
 public:
  std::vector<TPoint> Points;
  QStringList Log;
  const TBitmap* MaskTarget = nullptr;  // named "mask" in the log

  int VertexCount() const override { return int(Points.size()); }
  // Right and bottom lie one past the outermost vertices. The fixture's triangle spans x 15 to 40
  // and y 12 to 35, which gives (15, 12, 41, 36). A path without vertices gives an empty
  // rectangle.
  TRect BmpBounds(int) const override {
    if (Points.empty()) return TRect();
    TRect R(Points[0].X, Points[0].Y, Points[0].X + 1, Points[0].Y + 1);
    for (const TPoint& P : Points) {
      R.Left = std::min(R.Left, P.X);
      R.Top = std::min(R.Top, P.Y);
      R.Right = std::max(R.Right, P.X + 1);
      R.Bottom = std::max(R.Bottom, P.Y + 1);
    }
    return R;
  }
  void ResetLineState() override { Log << QStringLiteral("ResetLineState"); }
  // Shifts the vertices so that the top left of the bounds lands on (X, Y). Callers pass the place
  // of the bounds, not an offset: with (5, 6) the vertex (15, 12) moves to (5, 6) and (40, 12) to
  // (30, 6).
  std::vector<TPoint> Moved(int X, int Y) const {
    const TRect B = BmpBounds(2);
    std::vector<TPoint> M;
    for (const TPoint& P : Points) M.push_back(TPoint(P.X - B.Left + X, P.Y - B.Top + Y));
    return M;
  }
  QString Target(const TBitmap* B) const { return B == MaskTarget ? QStringLiteral("mask") : QStringLiteral("layer"); }
  void DrawPath(TBitmap* Bitmap, int X, int Y, TColor Color, int Width, int Style, bool Antialias,
                const TRect&) override {
    // Width, style and antialiasing are only logged. The stroke below is one solid pixel wide
    // whatever they are, so pixel checks can rely on the vertices while the log shows what the
    // dialog asked for.
    Log << QStringLiteral("DrawPath %1 %2 %3 %4 %5 %6 %7")
               .arg(Target(Bitmap)).arg(X).arg(Y).arg(QString::number(Color, 16)).arg(Width).arg(Style)
               .arg(Antialias ? 1 : 0);
    TCanvas* C = Bitmap->Canvas();
    C->Pen.Style = TPenStyle::psSolid;
    C->Pen.Mode = TPenMode::pmCopy;
    C->Pen.Color = Color;
    C->Pen.Width = 1;
    const auto M = Moved(X, Y);
    C->Polyline(M);
  }
  void DrawInBitmap(TBitmap* Bitmap, int X, int Y, TColor, int EdgeWidth, TColor FillColor, bool Antialias,
                    int Alpha, const TRect&) override {
    Log << QStringLiteral("DrawInBitmap %1 %2 %3 %4 %5 %6 %7")
               .arg(Target(Bitmap)).arg(X).arg(Y).arg(QString::number(FillColor, 16)).arg(EdgeWidth)
               .arg(Antialias ? 1 : 0).arg(Alpha);
    TCanvas* C = Bitmap->Canvas();
    C->Pen.Style = TPenStyle::psClear;
    C->Brush.Style = TBrushStyle::bsSolid;
    // Drops a pattern bitmap that an earlier fill may have left in the brush, so the solid colour
    // is what fills the polygon. The clear pen set above keeps an edge from being added.
    C->Brush.Bitmap = nullptr;
    C->Brush.Color = FillColor;
    C->Polygon(Moved(X, Y));
  }
};

TCRPathForm* CRPath = nullptr;

class PathOutlineFill : public SelDialogTest {
 protected:
  TTestPath Path;

  // The base fixture comes first, since it provides the layer and Original that are replaced here.
  // The picture has to be 60 x 50 because the triangle reaches x 40 and y 35, and Original must be
  // the same picture as the layer for the later comparisons.
  void SetUp() override {
    SelDialogTest::SetUp();
    auto Picture = gwtest::TestPicture(60, 50, 3);
    Original = std::move(Picture);
    Layer()->Assign(Original.get());
    Path.Points = {TPoint(15, 12), TPoint(40, 12), TPoint(25, 35)};
  }
  void TearDown() override {
    // The form holds a pointer to the Path member of this fixture, so it is closed before the base
    // class cleans up. The pointer is null when a test ended before opening the dialog.
    if (CRPath) CRPath->hide();
    SelDialogTest::TearDown();
  }
  // As the main window: a drawing step on the current layer, the path, the dialog.
  void OpenDialog() {
    CreateFormOnce(CRPath);
    CRPath->SetContext(FakeDialogContext(*Fake, CRPath->windowTitle()));
    // Step and path have to be in place before the showing: the dialog then reads the path's
    // bounds into PathSel and narrows the region of the current undo step, which Region() reads
    // back.
    Fake->PreparerUndo(TModifInfo::miDrawBM, CRPath->windowTitle());
    Path.MaskTarget = Fake->Document()->Mask();
    CRPath->Path = &Path;
    CRPath->show();
  }
  TRect Region() const {
    const auto* Step = dynamic_cast<const TUndoBmpItem*>(Fake->Document()->UndoList().CurrentUndo());
    // When the current step is missing or of another kind the cast gives null, and a rectangle of
    // -1 values makes the comparison fail instead of crashing the test.
    return Step ? Step->Region() : TRect(-1, -1, -1, -1);
  }
  // Where the test path's polygon covers the layer.
  std::unique_ptr<TBitmap> Inside() const {
    auto M = gwtest::SolidBitmap(60, 50, clBlack);
    // Draws with a copy, so that this call does not appear in the log of the path under test. The
    // position (15, 12) is the corner of the triangle's own bounds, so the shape stays where it
    // is; other vertices would need another position.
    TTestPath Copy = Path;
    Copy.DrawInBitmap(M.get(), 15, 12, clBlack, 0, clWhite, true, 100, TRect());
    return M;
  }
};

TEST_F(PathOutlineFill, HasThePenStylesInPlaceOfTheSmoothingAndOutlinePattern) {
  OpenDialog();
  EXPECT_EQ(CRPath->objectName(), QStringLiteral("CRPathForm"));
  EXPECT_EQ(CRPath->windowTitle(), QStringLiteral("Contour et remplissage"));
  EXPECT_EQ(CRPath->LblStyle2->text(), QStringLiteral("Style :"));
  ASSERT_EQ(CRPath->CmbPen->count(), 6);
  EXPECT_EQ(CRPath->CmbPen->currentIndex(), 0);
  // Looked up by object name, since these two controls belong to the selection dialog and the path
  // form has no such children.
  EXPECT_EQ(CRPath->findChild<QWidget*>(QStringLiteral("CBLisser")), nullptr);
  EXPECT_EQ(CRPath->findChild<QWidget*>(QStringLiteral("CBMotif2")), nullptr);
  EXPECT_EQ(CRPath->PathSel, TRect(15, 12, 41, 36));
  EXPECT_TRUE(CRPath->CBRempl->isEnabled());
  CRPath->CBContour->click();
  EXPECT_FALSE(CRPath->CmbPen->isEnabled());
  EXPECT_FALSE(CRPath->ColorEdit1->isEnabled());
  EXPECT_FALSE(CRPath->SELargeur->isEnabled());
}

TEST_F(PathOutlineFill, OnALayerAwayFromTheCornerThePathIsDrawnInLayerPixels) {
  auto Small = gwtest::SolidBitmap(40, 30, clWhite);
  // The layer's corner is at (10, 6) in the image while the path is in image pixels. The bounds
  // (15, 12, 41, 36) therefore become (5, 6, 31, 30) on the layer.
  Doc.SetLayerIndex(Doc.AddLayer(Small.get(), nullptr, TPoint(10, 6), 100, QStringLiteral("#1")));
  ASSERT_EQ(Fake->Document()->Bitmap()->Width(), 40);
  OpenDialog();
  EXPECT_EQ(CRPath->PathSel, TRect(5, 6, 31, 30));
  CRPath->BOk->click();
  EXPECT_EQ(Path.Log.last(), QStringLiteral("DrawPath layer 5 6 0 1 0 1"));
  EXPECT_EQ(PixelAt(*Fake->Document()->Bitmap(), 5, 6), TColor(clBlack));
  EXPECT_EQ(PixelAt(*Fake->Document()->Bitmap(), 30, 6), TColor(clBlack));
  EXPECT_TRUE(SameBitmaps(*Original, *Fake->Document()->Background())) << "the background is left";
}

TEST_F(PathOutlineFill, AnOutlineOfWidthElevenKeepsTheBoundsGrownBySeven) {
  OpenDialog();
  // At the showing: the bounds grown by half the starting width and one pixel.
  EXPECT_EQ(Region(), TRect(13, 10, 43, 38));
  CRPath->SELargeur->SetValue(11);
  CRPath->BApercu->click();
  // The bounds grow by half the width rounded up, plus one: 6 + 1 = 7 for width 11, from (15, 12,
  // 41, 36) to (8, 5, 48, 43). The starting width of 1 gives 1 + 1 = 2. A region that is too small
  // would leave stroke pixels behind on undo.
  EXPECT_EQ(Region(), TRect(8, 5, 48, 43));
  CRPath->CBContour->click();
  CRPath->CBRempl->click();
  CRPath->BApercu->click();
  // Without an outline one pixel of margin remains, although the width field still says 11.
  EXPECT_EQ(Region(), TRect(14, 11, 42, 37));
}

TEST_F(PathOutlineFill, TheSolidFillIsThePathFilledAndOkKeepsItWithoutRepeat) {
  OpenDialog();
  CRPath->CBContour->click();
  CRPath->CBRempl->click();
  CRPath->ColorEdit2->SetColor(clRed);
  CRPath->BOk->click();
  EXPECT_FALSE(CRPath->isVisible());
  // A single entry: with the outline off there is no DrawPath. The values are position, fill
  // colour, edge width 0, antialiasing 1 and alpha 100.
  EXPECT_EQ(Path.Log, (QStringList{QStringLiteral("DrawInBitmap layer 15 12 ff 0 1 100")}));
  auto Expected = gwtest::Copy(*Original);
  TTestPath Copy = Path;
  Copy.DrawInBitmap(Expected.get(), 15, 12, clBlack, 0, clRed, true, 100, TRect());
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("LayerChanged")));
  EXPECT_EQ(Fake->Calls.filter(QStringLiteral("DernierFiltre")).size(), 0);
  EXPECT_FALSE(LastFilter.Event);
  // Prepared as miDrawBM, the step stands in the list as miDrawBmp once OK has kept it.
  EXPECT_EQ(Fake->Steps(), QStringList{QStringLiteral("%1 Contour et remplissage").arg(int(TModifInfo::miDrawBmp))});
  // The step gives the layer back.
  Fake->Document()->UndoList().CurrentUndo()->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(PathOutlineFill, AHatchedFillStaysInsideThePath) {
  OpenDialog();
  CRPath->CBContour->click();
  CRPath->CBRempl->click();
  CRPath->ColorEdit2->SetColor(clBlue);
  CRPath->CmbBrush->setCurrentIndex(6);
  CRPath->BOk->click();
  auto Hatched = gwtest::Copy(*Original);
  Hatched->Canvas()->Brush.Style = BrushStyleFromCombo(CRPath->CmbBrush, 6);
  Hatched->Canvas()->Brush.Color = clBlue;
  // The expected hatch covers the whole bounds. The loop then takes it inside the polygon and the
  // original picture elsewhere, so a hatch spilling into the corners of the bounds is caught.
  Hatched->Canvas()->FillRect(TRect(15, 12, 41, 36));
  const auto In = Inside();
  int Changed = 0;
  for (int Y = 0; Y < 50; ++Y)
    for (int X = 0; X < 60; ++X) {
      const bool Path = PixelAt(*In, X, Y) == TColor(clWhite);
      ASSERT_EQ(PixelAt(*Layer(), X, Y), Path ? PixelAt(*Hatched, X, Y) : PixelAt(*Original, X, Y)) << X << "," << Y;
      Changed += PixelAt(*Layer(), X, Y) != PixelAt(*Original, X, Y) ? 1 : 0;
    }
  // Makes sure the hatch put enough pixels inside the path for the comparison above to mean
  // something.
  EXPECT_GT(Changed, 20);
}

TEST_F(PathOutlineFill, APatternFillStaysInsideThePath) {
  QImage I(3, 1, QImage::Format_RGB32);
  I.setPixel(0, 0, qRgb(250, 0, 0));
  I.setPixel(1, 0, qRgb(0, 250, 0));
  I.setPixel(2, 0, qRgb(0, 0, 250));
  const QString Motif = Dir.filePath(QStringLiteral("m.png"));
  ASSERT_TRUE(I.save(Motif));
  OpenDialog();
  // Set after OpenDialog, because the form may not exist earlier. The name is captured by value,
  // so the hook does not depend on this function's local variable.
  CRPath->OpenPatternDialog = [Motif] { return Motif; };
  CRPath->CBContour->click();
  CRPath->CBRempl->click();
  CRPath->CBMotif->click();
  ASSERT_TRUE(CRPath->CBMotif->isChecked());
  CRPath->BOk->click();
  const auto In = Inside();
  // Checks that each pixel inside has one of the file's colours, without fixing where a tile
  // begins.
  const TColor Tiles[] = {RGB(250, 0, 0), RGB(0, 250, 0), RGB(0, 0, 250)};
  for (int Y = 0; Y < 50; ++Y)
    for (int X = 0; X < 60; ++X) {
      const TColor C = PixelAt(*Layer(), X, Y);
      if (PixelAt(*In, X, Y) == TColor(clWhite))
        ASSERT_NE(std::find(std::begin(Tiles), std::end(Tiles), C), std::end(Tiles)) << X << "," << Y;
      else
        ASSERT_EQ(C, PixelAt(*Original, X, Y)) << X << "," << Y;
    }
}

TEST_F(PathOutlineFill, TwoVerticesOfferNoFillAndDrawTheOutline) {
  Path.Points = {TPoint(10, 10), TPoint(30, 10)};
  OpenDialog();
  // Two vertices enclose no area, so the fill box is disabled and a click would do nothing;
  // setChecked still ticks it. This first round leaves a ticked fill behind for the second opening
  // to deal with.
  CRPath->CBRempl->setChecked(true);
  CRPath->BApercu->click();
  CRPath->hide();
  Path.Log.clear();
  OpenDialog();
  EXPECT_TRUE(CRPath->CBRempl->isChecked());
  EXPECT_FALSE(CRPath->CBRempl->isEnabled());
  EXPECT_FALSE(CRPath->ColorEdit2->isEnabled());
  CRPath->ColorEdit1->SetColor(clLime);
  CRPath->CmbPen->setCurrentIndex(2);
  CRPath->BOk->click();
  // No DrawInBitmap appears although the fill box is ticked, so a disabled fill is not drawn. The
  // 2 is the chosen pen style.
  EXPECT_EQ(Path.Log, (QStringList{QStringLiteral("ResetLineState"), QStringLiteral("DrawPath layer 10 10 ff00 1 2 1")}));
  EXPECT_EQ(PixelAt(*Layer(), 10, 10), TColor(clLime));
  EXPECT_EQ(PixelAt(*Layer(), 29, 10), TColor(clLime));
  // The path is one row, from (10, 10) to (30, 10), so the changed area is 21 pixels wide and one
  // high.
  EXPECT_TRUE(SameOutside(*Original, *Layer(), TRect(10, 10, 31, 11)));
}

TEST_F(PathOutlineFill, OnTheMaskTheOutlineIsBlackWithItsOwnDashesAndAShadedLineIsSolid) {
  Doc.CurrentLayer()->CheckCreateMask(true);
  ASSERT_TRUE(Fake->DessinerSurAlpha());
  OpenDialog();
  CRPath->CmbPen->setCurrentIndex(5);
  CRPath->SELargeur->SetValue(4);
  CRPath->BOk->click();
  // The line state is reset before each target, so the dashes on the mask do not carry on from
  // where the layer's ended. The layer gets pen style 5 and the mask style 0, both with width 4.
  EXPECT_EQ(Path.Log, (QStringList{QStringLiteral("ResetLineState"), QStringLiteral("DrawPath layer 15 12 0 4 5 1"),
                                   QStringLiteral("ResetLineState"), QStringLiteral("DrawPath mask 15 12 0 4 0 1")}));
  EXPECT_EQ(PixelAt(*Fake->Document()->Mask(), 15, 12), TColor(clBlack));
  EXPECT_EQ(PixelAt(*Fake->Document()->Mask(), 5, 5), TColor(clWhite));
}

TEST_F(PathOutlineFill, APaletteImageDrawsWithoutAntialiasing) {
  Doc.ColorCount = 256;
  OpenDialog();
  CRPath->CBRempl->click();
  CRPath->BOk->click();
  // Both calls have antialiasing at 0, since blended edge pixels would need colours outside the
  // palette. Fill and outline share the layer's top left colour, and the fill is drawn first so
  // that the outline lies on top.
  EXPECT_EQ(Path.Log, (QStringList{QStringLiteral("DrawInBitmap layer 15 12 %1 0 0 100")
                                       .arg(QString::number(PixelAt(*Original, 0, 0), 16)),
                                   QStringLiteral("ResetLineState"),
                                   QStringLiteral("DrawPath layer 15 12 %1 1 0 0")
                                       .arg(QString::number(PixelAt(*Original, 0, 0), 16))}));
}

TEST_F(PathOutlineFill, CancelGivesTheLayerBackAndOpacityFadesThePass) {
  OpenDialog();
  CRPath->CBRempl->click();
  CRPath->TBOpacite->setValue(30);
  CRPath->BApercu->click();
  EXPECT_TRUE(Called(QStringLiteral("FadeCurrentStep 30")));
  // Confirms that the faded preview left a visible change, so the comparison after Cancel tests a
  // real restore.
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  CRPath->BAnnuler->click();
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

}  // namespace
