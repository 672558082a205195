// Strokes keep only what they touch for their undo step: whatever the tool, the target
// (bitmap or transparency mask) and the path (one that leaves its first rectangle on
// every side, so the kept part grows several times), Undo gives back the layer and its
// mask byte for byte and Redo the stroke's result.
#include <QCheckBox>
#include <QSlider>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/Spin2.h"
#include "shell/ImgForm.h"
#include "view/SelectionControl.h"
#include "tools/FiltresOutils24.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"

using namespace gwtest;

namespace {

class StrokeUndoTest : public PaletteShellTest {
 protected:
  TLayerItem* Current() const { return Doc->Image()->CurrentLayer(); }
  TBitmap* Mask() const { return Current()->Mask(); }

  // A transparency mask of stripes and a ramp, so that any change of it shows.
  void GiveMask() {
    Current()->CheckCreateMask(false);
    TBitmap* M = Mask();
    ASSERT_NE(M, nullptr);
    ASSERT_EQ(M->PixelFormat(), TPixelFormat::pf24bit);
    for (int y = 0; y < M->Height(); ++y) {
      uint8_t* Row = M->ScanLine(y);
      for (int x = 0; x < M->Width(); ++x) {
        const uint8_t V = static_cast<uint8_t>((x / 9) % 2 ? 200 : (x + y) % 90);
        Row[x * 3] = Row[x * 3 + 1] = Row[x * 3 + 2] = V;
      }
    }
  }
  void Choose(int Tool) {
    P->SetTool(Tool);
    ASSERT_EQ(P->CurrentTool(), Tool);
  }
  // Out from the middle to every side of the picture and back across the start.
  static std::vector<TPoint> WidePath() {
    return {{100, 60}, {130, 62}, {190, 70}, {185, 115}, {60, 110}, {5, 100}, {10, 4}, {150, 8}, {110, 58}};
  }
};

struct StrokeCase {
  const char* Name;
  int Tool;
  bool WithMask;
  bool AlphaDraw;
  bool Ellipse;
};

TEST_F(StrokeUndoTest, UndoGivesBackTheLayerAndMaskByteForByteAndRedoTheStroke) {
  const StrokeCase Cases[] = {
      {"brush on the bitmap", toolPinceau1, false, false, false},
      {"brush on bitmap and mask", toolPinceau1, true, true, false},
      {"brush with a mask it does not paint", toolPinceau1, true, false, false},
      {"brush in an elliptic selection", toolPinceau1, true, true, true},
      {"eraser on the mask", toolGomme, true, true, false},
      {"eraser without mask", toolGomme, false, false, false},
      {"clone stamp on its own layer", toolTampon, true, true, false},
      {"clone stamp in an elliptic selection", toolTampon, false, false, true},
  };
  for (const StrokeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.WithMask) GiveMask();
    MainSettings.AlphaDraw = C.AlphaDraw;
    if (C.Ellipse) {
      Doc->Sel->setVisible(true);
      Doc->Sel->SetShape(TMyShape::ssEllipse);
      Doc->Sel->SetBmpSelRect(TRect(30, 20, 170, 100));
      ASSERT_TRUE(Form->SelVisible());
    }
    Choose(C.Tool);
    if (C.Tool == toolTampon) {
      P->Control<TSpinEdit2>("SERTampon")->SetValue(9);
      // The source 7 pixels left of and 3 above the first point: the stroke passes over
      // what it copies.
      QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(93, 57));
    } else {
      P->Control<QToolButton>("ToolButton6")->click();  // soft disc
      P->Control<TSpinEdit2>("SERBrush")->SetValue(8);
      P->Control<QSlider>("TBDessin")->setValue(8);
    }
    auto Before = Copy(*Layer());
    std::unique_ptr<TBitmap> MaskBefore = Mask() ? Copy(*Mask()) : nullptr;
    const int Steps = Doc->ListeUndo().Count();
    Stroke(WidePath());
    ASSERT_EQ(Doc->ListeUndo().Count(), Steps + 1);
    auto After = Copy(*Layer());
    std::unique_ptr<TBitmap> MaskAfter = Mask() ? Copy(*Mask()) : nullptr;
    const bool Painted = !SameBitmaps(*Before, *After) || (MaskBefore && !SameBitmaps(*MaskBefore, *MaskAfter));
    EXPECT_TRUE(Painted);
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*Before, *Layer()));
    if (MaskBefore) {
      EXPECT_TRUE(SameBitmaps(*MaskBefore, *Mask()));
    }
    Form->Redo();
    EXPECT_TRUE(SameBitmaps(*After, *Layer()));
    if (MaskAfter) {
      EXPECT_TRUE(SameBitmaps(*MaskAfter, *Mask()));
    }
    if (C.Ellipse) {
      Doc->Sel->SetShape(TMyShape::ssRect);
      Doc->Sel->setVisible(false);
    }
  }
}

TEST_F(StrokeUndoTest, CloneStampOnItsOwnLayerCopiesThePixelsOfBeforeTheStroke) {
  Choose(toolTampon);
  P->Control<TSpinEdit2>("SERTampon")->SetValue(6);
  P->Control<QSlider>("TBTampon")->setValue(10);
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(40, 50));
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  // Aligned offset (-4, -1) from the first point; dabs where the walk gets more than
  // Round(6 x 0.33) = 2 pixels from the last dab on either axis, each reading the
  // picture as it was before the stroke, though the stroke has painted there already.
  const std::vector<TPoint> Path = {{44, 51}, {120, 51}, {150, 110}, {10, 115}, {5, 3}};
  TPoint Last = Path[0];
  TPoint LastDab = Last;
  auto Dab = [&](int X, int Y) {
    CloneStampDab(Original.get(), nullptr, Expected.get(), nullptr, X, Y, 6, -4, -1, 100, TRect(0, 0, 200, 120),
                  false, false);
  };
  Dab(Last.X, Last.Y);
  for (size_t i = 1; i < Path.size(); ++i) {
    auto Step = [&](int X, int Y) {
      if (std::abs(X - LastDab.X) <= 2 && std::abs(Y - LastDab.Y) <= 2) return;
      Dab(X, Y);
      LastDab = TPoint(X, Y);
    };
    LineDDA(Last.X, Last.Y, Path[i].X, Path[i].Y, Step);
    Step(Path[i].X, Path[i].Y);
    Last = Path[i];
  }
  Stroke(Path);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

struct ExpandCase {
  const char* Name;
  bool SourceOnBackground;
};

TEST_F(StrokeUndoTest, CloneStampKeepsItsSourceOnTheSamePixelsWhenTheStrokeGrowsTheLayer) {
  for (const ExpandCase C : {ExpandCase{"source on the painted layer", false}, ExpandCase{"source below", true}}) {
    SCOPED_TRACE(C.Name);
    // A 60 x 40 layer at (100, 50) with an opaque mask: a stroke on it grows it to the
    // whole image, by (100, 50) to the left and top.
    auto Pic = TestPicture(60, 40, 11);
    TBitmap Opaque(60, 40, TPixelFormat::pf24bit);
    for (int y = 0; y < 40; ++y) std::fill_n(Opaque.ScanLine(y), 60 * 3, uint8_t(0));
    Doc->LayerNav()->AddLayer(Pic.get(), &Opaque, TPoint(100, 50), 100, QStringLiteral("#1"));
    TLayerItem* L = Current();
    ASSERT_EQ(L->BoundsRect(), TRect(100, 50, 160, 90));
    MainSettings.AlphaDraw = true;
    Choose(toolTampon);
    P->Control<TSpinEdit2>("SERTampon")->SetValue(4);
    P->Control<QSlider>("TBTampon")->setValue(10);
    P->Control<QCheckBox>("CBTamponPrecis")->setChecked(true);
    // The source: image pixel (110, 60), on the layer or on the background below it.
    auto Bkg = Copy(*Doc->Image()->Layers()->GetItem(0)->Bitmap());
    // (The mouse helpers take points of the current layer.)
    if (C.SourceOnBackground) Doc->Image()->SetLayerIndex(0);
    const TPoint SourceAt = C.SourceOnBackground ? TPoint(110, 60) : TPoint(10, 10);
    QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(SourceAt.X, SourceAt.Y));
    Doc->Image()->SetLayerIndex(1);
    const TBitmap& From = C.SourceOnBackground ? *Bkg : *Pic;
    const TPoint FromAt = C.SourceOnBackground ? TPoint(0, 0) : TPoint(100, 50);
    for (int Pass = 0; Pass < 2; ++Pass) {
      SCOPED_TRACE(Pass);
      // A click at image (125, 62): the precise square of radius 4 copies the square
      // around image (110, 60) as it was.
      QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, {}, Client(25, 12));
      ASSERT_EQ(L->BoundsRect(), TRect(0, 0, 200, 120));
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
          ASSERT_EQ(PixelAt(*L->Bitmap(), 125 + dx, 62 + dy), PixelAt(From, 110 + dx - FromAt.X, 60 + dy - FromAt.Y))
              << dx << "," << dy;
      // Undo shrinks the layer back to its picture, the source with it.
      Form->Undo();
      ASSERT_EQ(L->BoundsRect(), TRect(100, 50, 160, 90));
      EXPECT_TRUE(SameBitmaps(*Pic, *L->Bitmap()));
    }
    Form->Redo();
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*Pic, *L->Bitmap()));
    Doc->LayerNav()->DeleteLayer(1);
  }
}

}  // namespace
