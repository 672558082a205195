// Strokes inside a shaped or inverted selection: the selection's shape is drawn only where
// the stroke goes, and the result is the one the layer-sized mask gives. For every tool
// whose dabs read nothing of the layer but the pixel they paint (and the layer as the
// stroke found it), that result is known without the stroke's own steps: the same stroke
// in the selection's plain rectangle, then outside the shape the layer as it was, and
// along the edge the layer as it was through the mask grown by a pixel and given its grey
// ramps over the stroke's rectangle. The tools that read the pixels around their dab
// (drop, finger, deformation) make strokes of one clip step, where the same holds.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/Spin2.h"
#include "files/Pattern.h"
#include "pixel/BmpData24.h"
#include "pixel/Mask24.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "shell/ImgForm.h"
#include "document/SelectionMask.h"
#include "tools/FiltresOutils24.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"
#include "view/SelectionControl.h"

using namespace gwtest;

namespace {

enum TSelKind { skEllipse, skRounded, skFreehand, skTraced, skInvertedEllipse, skInvertedRect, skEllipseOverEdges };

struct SelCase {
  const char* Name;
  TSelKind Kind;
};

struct ToolCase {
  const char* Name;
  int Tool;
  bool WithMask;   // the layer has a transparency mask
  bool AlphaDraw;  // painting on alpha is on
  std::vector<TPoint> Path;
  std::function<void(TOutilsForm*)> Setup;
  // The tool lays dabs all along the path (which crosses the edge of every shape), not
  // only at the mouse positions (which lie on the ellipse's edge).
  bool AlongThePath = true;
  // The end of the stroke softens the selection's edge (all but the blur drop).
  bool SmoothEnd = true;
};

class StrokeSelectionClipTest : public PaletteShellTest {
 protected:
  TLayerItem* Current() const { return Doc->Image()->CurrentLayer(); }
  TBitmap* Mask() const { return Current()->Mask(); }
  // A copy of the layer's transparency mask, nullptr without one.
  std::unique_ptr<TBitmap> MaskCopy() const { return Mask() && !Mask()->Empty() ? Copy(*Mask()) : nullptr; }

  int PictureSeed() const override { return 5; }
  void SetUp() override {
    PaletteShellTest::SetUp();
    if (HasFatalFailure()) return;
    P->RepeatCursor = [](TPoint&) { return false; };
    FreezeRandomize(true);
  }
  void TearDown() override {
    // Back to the frozen generator the test main gives every test.
    FreezeRandomize(true);
    SelectionSmoothing = 1;
    PaletteShellTest::TearDown();
  }

  void GiveMask() {
    Current()->CheckCreateMask(false);
    TBitmap* M = Mask();
    ASSERT_NE(M, nullptr);
    for (int y = 0; y < M->Height(); ++y) {
      uint8_t* Row = M->ScanLine(y);
      for (int x = 0; x < M->Width(); ++x) {
        const uint8_t V = static_cast<uint8_t>((x / 7) % 2 ? 180 : (x + 2 * y) % 100);
        Row[x * 3] = Row[x * 3 + 1] = Row[x * 3 + 2] = V;
      }
    }
  }

  // The selection of Kind; with Plain its rectangle as a plain selection instead (for an
  // inverted one no selection: both make the stroke's rectangle the whole picture).
  void Select(TSelKind Kind, bool Plain) {
    TSelectionControl* Sel = Doc->Sel;
    TShapeManager* Shapes = Sel->ShapeManager();
    TMyShape Shape = TMyShape::ssEllipse;
    TRect R(30, 20, 170, 100);
    bool Invert = false;
    switch (Kind) {
      case skEllipse: break;
      case skRounded:
        Shape = TMyShape::ssRoundRect;
        R = TRect(20, 10, 185, 112);
        break;
      case skFreehand: {
        // A star of seven points, scaled to its rectangle.
        TPointsDataEx Star;
        for (int i = 0; i < 14; ++i) {
          const double A = i * 3.14159265358979 / 7, Rad = i % 2 ? 22.0 : 50.0;
          Star.Points.push_back(TPoint(50 + static_cast<int>(std::lround(Rad * std::cos(A))),
                                       50 + static_cast<int>(std::lround(Rad * std::sin(A)))));
        }
        Star.Bounds = TRect(0, 0, 100, 100);
        Shapes->SetPoints(Star);
        Shape = TMyShape::ssPolygon;
        R = TRect(12, 6, 188, 116);
        break;
      }
      case skTraced: {
        // A traced outline: a ring cut by a bar.
        auto M = SolidBitmap(200, 120, clWhite);
        TCanvas* C = M->Canvas();
        C->Brush.Color = clBlack;
        C->Pen.Color = clBlack;
        C->Ellipse(25, 10, 175, 110);
        C->Brush.Color = clWhite;
        C->Pen.Color = clWhite;
        C->Ellipse(70, 40, 130, 80);
        C->FillRect(TRect(95, 0, 105, 120));
        R = Shapes->MaskToPoints(M.get(), 128);
        ASSERT_FALSE(R.IsEmpty());
        Shape = TMyShape::ssBitmap;
        break;
      }
      case skInvertedEllipse: Invert = true; break;
      case skInvertedRect:
        Shape = TMyShape::ssRect;
        R = TRect(40, 30, 150, 95);
        Invert = true;
        break;
      case skEllipseOverEdges: R = TRect(-40, -30, 150, 90); break;
    }
    Sel->setVisible(!(Plain && Invert));
    Sel->SetShape(Plain ? TMyShape::ssRect : Shape);
    Sel->SetBmpSelRect(R);
    Sel->SetInvert(Plain ? false : Invert);
  }

  void Choose(int Tool) {
    P->SetTool(Tool);
    ASSERT_EQ(P->CurrentTool(), Tool);
  }

  // The stroke from the same start: the same random draws and deformation sampling.
  void RunStroke(const ToolCase& C) {
    Rng::RandSeed = 12345;
    DeformDabCounter = 0;
    NozzleImageIndex = 0;
    Stroke(C.Path);
  }
};

TEST_F(StrokeSelectionClipTest, StrokeGivesTheResultOfTheLayerSizedSelectionMask) {
  const std::vector<TPoint> Wide = {{100, 60}, {140, 62}, {192, 70}, {185, 116}, {60, 112},
                                    {4, 100},  {10, 4},   {150, 6},  {110, 58}};
  // The middle and four points of the ellipse's edge (the ellipse (30, 20, 170, 100)).
  const std::vector<TPoint> Diagonals = {{100, 60}, {150, 88}, {50, 88}, {50, 32}, {150, 32}, {101, 61}};
  auto Brush = [](int Pressure) {
    return [Pressure](TOutilsForm* F) {
      F->Control<QToolButton>("ToolButton6")->click();  // soft disc
      F->Control<TSpinEdit2>("SERBrush")->SetValue(9);
      F->Control<QSlider>("TBDessin")->setValue(Pressure);
    };
  };
  const std::vector<ToolCase> Tools = {
      {"brush on the bitmap", toolPinceau1, false, false, Wide, Brush(8)},
      {"brush on bitmap and mask", toolPinceau1, true, true, Wide, Brush(7)},
      {"brush beside a mask it does not paint", toolPinceau1, true, false, Wide, Brush(10)},
      {"eraser on the mask", toolGomme, true, true, Wide, Brush(6)},
      {"eraser without a mask", toolGomme, false, false, Wide, Brush(9)},
      {"clone stamp on its own layer", toolTampon, false, false, Wide,
       [this](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERTampon")->SetValue(8);
         F->Control<QSlider>("TBTampon")->setValue(9);
         QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(91, 55));
       }},
      {"clone stamp on bitmap and mask", toolTampon, true, true, Wide,
       [this](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERTampon")->SetValue(6);
         F->Control<QSlider>("TBTampon")->setValue(10);
         QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(120, 70));
       }},
      {"pattern stamp", toolTampon, false, false, Wide,
       [](TOutilsForm* F) {
         F->Control<QCheckBox>("CBTamponMotif")->setChecked(true);
         F->Control<TSpinEdit2>("SERTampon")->SetValue(7);
       }},
      {"pattern stamp, fixed", toolTampon, false, false, Wide,
       [](TOutilsForm* F) {
         F->Control<QCheckBox>("CBTamponMotif")->setChecked(true);
         F->Control<QCheckBox>("CBTamponFixe")->setChecked(true);
       }},
      {"airbrush", toolAero, true, true, Diagonals,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERAero")->SetValue(10);
         F->Control<QSlider>("TBPressionAero")->setValue(7);
       },
       false},
      {"retouch, gamma up", toolRetouche, false, false, Diagonals,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERRetouche")->SetValue(8);
         F->Control<QSlider>("TBRetouche")->setValue(6);
         F->Control<QComboBox>("EdiRetouche")->setCurrentIndex(1);
       },
       false},
      {"artistic brush", toolArt, false, false, Diagonals,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERArt")->SetValue(9);
         F->Control<QSlider>("TBArt")->setValue(9);
         F->Control<QComboBox>("EdiArtMode")->setCurrentIndex(9);
       },
       false},
      // One move: every dab before the one clip step.
      {"finger across the edge", toolDoigt, false, false, {{135, 80}, {165, 97}},
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERDoigt")->SetValue(6);
         F->Control<QSlider>("TBDoigt")->setValue(8);
       },
       false},
      {"blur drop on the edge", toolGoutte, false, false, {{150, 88}},
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERGoutte")->SetValue(9);
         F->Control<QSlider>("TBGoutte")->setValue(10);
       },
       false, false},
      {"deformation on the edge", toolDeform, false, false, {{150, 88}},
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERDeform")->SetValue(20);
         F->Control<QSlider>("TBDeform")->setValue(8);
         F->Control<QRadioButton>("RBDeform1")->setChecked(true);
       },
       false},
  };
  const SelCase Sels[] = {
      {"ellipse", skEllipse},
      {"rounded rectangle", skRounded},
      {"freehand", skFreehand},
      {"traced outline", skTraced},
      {"inverted ellipse", skInvertedEllipse},
      {"inverted rectangle", skInvertedRect},
      {"ellipse over the picture's edges", skEllipseOverEdges},
  };
  ASSERT_NE(CurrentPattern, nullptr);
  auto Pat = MakeBitmap(9, 7, [](int x, int y) { return RGB(x * 25, 200 - y * 20, 60 + x * y); });
  const TRect Whole(0, 0, 200, 120);
  for (const ToolCase& T : Tools)
    for (const SelCase& Sc : Sels)
      for (int Smoothing : {1, 0}) {
        // The smoothing choice alone changes nothing but the end: one shape is enough.
        if (Smoothing == 0 && Sc.Kind != skEllipse) continue;
        SCOPED_TRACE(std::string(T.Name) + " in " + Sc.Name + (Smoothing ? "" : ", no smoothing"));
        SelectionSmoothing = Smoothing;
        CurrentPattern->Bmp()->Assign(Pat.get());
        if (T.WithMask) {
          GiveMask();
        } else if (TBitmap* M = Mask()) {
          M->SetSize(0, 0);
        }
        ASSERT_EQ(Form->HasAlpha(), T.WithMask);
        MainSettings.AlphaDraw = T.AlphaDraw;
        Choose(T.Tool);
        T.Setup(P);
        auto Before = Copy(*Layer());
        std::unique_ptr<TBitmap> MaskBefore = MaskCopy();

        // The same stroke in the plain rectangle.
        Select(Sc.Kind, true);
        RunStroke(T);
        auto Unclipped = Copy(*Layer());
        std::unique_ptr<TBitmap> MaskUnclipped = MaskCopy();
        Form->Undo();
        ASSERT_TRUE(SameBitmaps(*Before, *Layer()));

        // The stroke in the shape.
        Select(Sc.Kind, false);
        ASSERT_TRUE(Form->SelVisible());
        auto Shape = Form->WholeLayerSelectionMask(!Form->SelInvert(), 0);
        ASSERT_TRUE(Shape);
        RunStroke(T);
        const TRect Dirty = Strokes().Dirty();
        auto Clipped = Copy(*Layer());
        std::unique_ptr<TBitmap> MaskClipped = MaskCopy();

        // What the layer-sized mask gives.
        auto Expected = Copy(*Unclipped);
        std::unique_ptr<TBitmap> MaskExpected = MaskUnclipped ? Copy(*MaskUnclipped) : nullptr;
        CopyRect24MaskOpacity(Before.get(), Whole, Expected.get(), 0, 0, Whole, 100, Shape.get());
        if (MaskExpected)
          CopyRect24MaskOpacity(MaskBefore.get(), Whole, MaskExpected.get(), 0, 0, Whole, 100, Shape.get());
        int Greys = 0;
        if (Smoothing && T.SmoothEnd) {
          TRect R(Dirty.Left - 2, Dirty.Top - 2, Dirty.Right + 2, Dirty.Bottom + 2);
          ClipRectToBitmap(R, Shape.get());
          GrowMask(Shape.get(), 1, R, false);
          AntialiasMaskEdges(Shape.get(), R, 33);
          CopyRect24MaskOpacity(Before.get(), R, Expected.get(), R.Left, R.Top, R, 100, Shape.get());
          if (MaskExpected)
            CopyRect24MaskOpacity(MaskBefore.get(), R, MaskExpected.get(), R.Left, R.Top, R, 100, Shape.get());
          for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x) {
              const uint8_t V = Shape->ScanLine(y)[x * 3];
              const bool Changed = PixelAt(*Unclipped, x, y) != PixelAt(*Before, x, y) ||
                                   (MaskBefore && PixelAt(*MaskUnclipped, x, y) != PixelAt(*MaskBefore, x, y));
              Greys += V != 0 && V != 255 && Changed;
            }
        }
        EXPECT_TRUE(SameBitmaps(*Expected, *Clipped));
        if (MaskExpected) {
          EXPECT_TRUE(SameBitmaps(*MaskExpected, *MaskClipped));
        }
        // The case shows something: the stroke painted inside and was held back outside,
        // and with smoothing along a softened edge (a rectangle's edge has no steps to
        // soften).
        const bool Crosses = T.AlongThePath || Sc.Kind == skEllipse || Sc.Kind == skInvertedEllipse;
        const bool Painted = !SameBitmaps(*Before, *Clipped) || (MaskBefore && !SameBitmaps(*MaskBefore, *MaskClipped));
        const bool Held = !SameBitmaps(*Unclipped, *Clipped) || (MaskBefore && !SameBitmaps(*MaskUnclipped, *MaskClipped));
        if (Crosses) {
          EXPECT_TRUE(Painted);
          EXPECT_TRUE(Held);
        }
        if (Crosses && Smoothing && T.SmoothEnd && Sc.Kind != skInvertedRect) {
          EXPECT_GT(Greys, 0);
        }

        // One undo step gives the layer back.
        Form->Undo();
        EXPECT_TRUE(SameBitmaps(*Before, *Layer()));
        if (MaskBefore) {
          EXPECT_TRUE(SameBitmaps(*MaskBefore, *Mask()));
        }
        Doc->Sel->SetInvert(false);
        Doc->Sel->SetShape(TMyShape::ssRect);
        Doc->Sel->setVisible(false);
        P->Control<QCheckBox>("CBTamponMotif")->setChecked(false);
        P->Control<QCheckBox>("CBTamponFixe")->setChecked(false);
      }
  CurrentPattern->Clear();
}

}  // namespace
