// The forms of the eraser and the stamps on a document window, compared with dabs laid by
// hand: the eraser on a transparency mask (and "Inverser"), the eraser on a picture with a
// transparent colour, the clone stamp and the pattern stamp with "Fixe".
#include <QCheckBox>
#include <QSlider>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/Spin2.h"
#include "files/Pattern.h"
#include "pixel/Filtres24.h"
#include "shell/ImgForm.h"
#include "tools/FiltresOutils24.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"

using namespace gwtest;

namespace {

class StrokeFormsTest : public PaletteShellTest {
 protected:
  TLayerItem* Current() const { return Doc->Image()->CurrentLayer(); }
  void Choose(int Tool) {
    P->SetTool(Tool);
    ASSERT_EQ(P->CurrentTool(), Tool);
  }
  // The hard disc of the given radius, pressure position Pressure.
  void HardDisc(int Radius, int Pressure) {
    P->Control<QToolButton>("ToolButton9")->click();
    P->Control<TSpinEdit2>("SERBrush")->SetValue(Radius);
    P->Control<QSlider>("TBDessin")->setValue(Pressure);
  }
};

TEST_F(StrokeFormsTest, EraserOnTheMaskMakesTransparentOrWithInverserOpaqueAgain) {
  Current()->CheckCreateMask(false);
  TBitmap* Mask = Current()->Mask();
  ASSERT_NE(Mask, nullptr);
  for (int y = 0; y < Mask->Height(); ++y) std::fill_n(Mask->ScanLine(y), Mask->Width() * 3, uint8_t(90));
  P->MajBoutons();
  for (bool Invert : {false, true}) {
    SCOPED_TRACE(Invert ? "Inverser" : "erase");
    Choose(toolGomme);
    auto* Inverser = P->Control<QCheckBox>("CBInvertGomme");
    ASSERT_TRUE(Inverser->isVisibleTo(P));
    Inverser->setChecked(Invert);
    // Radius 4 at full pressure: spacing Round(4 x 0.12) = 0, a dab at every point (the
    // first one twice).
    HardDisc(4, 10);
    auto Picture = Copy(*Layer());
    auto MaskBefore = Copy(*Mask);
    auto Expected = Copy(*Mask);
    TBitmap Tip;
    MakeBrushTip(&Tip, 3, 4);
    const TColor Colour = Invert ? clBlack : clWhite;
    auto Dab = [&](int X) { BrushColorDab(&Tip, Colour, Expected.get(), nullptr, X - 4, 40 - 4, 100, TRect(0, 0, 200, 120)); };
    Dab(20);
    for (int x = 20; x <= 30; ++x) Dab(x);
    const int Step = Doc->ListeUndo().ItemIndex();
    Stroke({{20, 40}, {30, 40}});
    EXPECT_TRUE(SameBitmaps(*Expected, *Mask));
    EXPECT_FALSE(SameBitmaps(*MaskBefore, *Mask));
    // The picture itself is not painted.
    EXPECT_TRUE(SameBitmaps(*Picture, *Layer()));
    ASSERT_EQ(Doc->ListeUndo().ItemIndex(), Step + 1);
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*MaskBefore, *Mask));
  }
}

TEST_F(StrokeFormsTest, EraserOnAPictureWithATransparentColourPaintsItSharpAtFullPressure) {
  Form->LeFond()->Transparent = true;
  Form->LeFond()->SetTransparentColor(clLime);
  P->MajBoutons();
  Choose(toolGomme);
  // A soft disc of radius 22 at low pressure: the tip becomes black and white, the
  // pressure full.
  P->Control<QToolButton>("ToolButton6")->click();
  P->Control<TSpinEdit2>("SERBrush")->SetValue(22);
  P->Control<QSlider>("TBDessin")->setValue(3);
  TBitmap Tip;
  MakeBrushTip(&Tip, 4, 22);
  Duotone(&Tip, 128, clBlack, clWhite, TRect(0, 0, Tip.Width(), Tip.Height()));
  const int R = (Tip.Width() - 1) / 2;
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  BrushColorDab(&Tip, clLime, Expected.get(), nullptr, 90 - R, 60 - R, 100, TRect(0, 0, 200, 120));
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, {}, Client(90, 60));
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  // Every pixel is the transparent colour or untouched: no partly painted pixel.
  int Keyed = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const TColor C = PixelAt(*Layer(), x, y);
      ASSERT_TRUE(C == clLime || C == PixelAt(*Original, x, y)) << x << "," << y;
      Keyed += C == clLime && PixelAt(*Original, x, y) != clLime;
    }
  EXPECT_GT(Keyed, 400);
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(StrokeFormsTest, FixedCloneStampCopiesAroundTheSourcePointAtEveryDab) {
  Choose(toolTampon);
  P->Control<QCheckBox>("CBTamponFixe")->setChecked(true);
  P->Control<TSpinEdit2>("SERTampon")->SetValue(6);
  P->Control<QSlider>("TBTampon")->setValue(10);
  P->Control<QSlider>("TBBrushStep3")->setValue(2);
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(50, 50));
  // Spacing Round(13 x 2 / 10) = 3: dabs more than 3 pixels from the last one. Each dab
  // copies the disc around the source point (50, 50), whatever the stroke.
  struct Case {
    std::vector<TPoint> Path;
    std::vector<int> DabsX;
  };
  const Case Cases[] = {{{{120, 50}, {140, 50}}, {120, 124, 128, 132, 136, 140}},
                        {{{60, 90}, {70, 90}}, {60, 64, 68}}};
  for (const Case& C : Cases) {
    auto Original = Copy(*Layer());
    auto Expected = Copy(*Layer());
    const int Y = C.Path[0].Y;
    for (int X : C.DabsX)
      CloneStampDab(Original.get(), nullptr, Expected.get(), nullptr, X, Y, 6, 50 - X, 50 - Y, 100,
                    TRect(0, 0, 200, 120), false, false);
    Press(C.Path[0]);
    Move(C.Path[1]);
    // No source cross with "Fixe".
    EXPECT_FALSE(Strokes().CrossShown());
    Release(C.Path[1]);
    EXPECT_TRUE(SameBitmaps(*Expected, *Layer())) << C.Path[0].X;
  }
  P->Control<QCheckBox>("CBTamponFixe")->setChecked(false);
}

TEST_F(StrokeFormsTest, FixedPatternStampLaysTheWholePatternCentredOnEachDab) {
  ASSERT_NE(CurrentPattern, nullptr);
  auto Pat = MakeBitmap(9, 7, [](int x, int y) { return RGB(x * 28, 250 - y * 30, 40 + x * y * 3); });
  CurrentPattern->Bmp()->Assign(Pat.get());
  Choose(toolTampon);
  P->Control<QCheckBox>("CBTamponMotif")->setChecked(true);
  P->Control<QCheckBox>("CBTamponFixe")->setChecked(true);
  P->Control<QSlider>("TBTampon")->setValue(8);
  P->Control<QSlider>("TBBrushStep3")->setValue(2);
  // Half extents 4 and 3; spacing Round(7 x 2 / 10) = 1; pressure 50 %. The pattern has no
  // mask: the whole rectangle is laid.
  TBitmap Whole(9, 7, TPixelFormat::pf24bit);
  for (int y = 0; y < 7; ++y) std::fill_n(Whole.ScanLine(y), 9 * 3, uint8_t(0));
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  for (int X : {50, 52, 54, 56, 58, 60})
    BrushBitmapDab(Pat.get(), &Whole, Expected.get(), nullptr, X - 4, 60 - 3, TRect(0, 0, 200, 120), 50);
  Stroke({{50, 60}, {60, 60}});
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  P->Control<QCheckBox>("CBTamponMotif")->setChecked(false);
  P->Control<QCheckBox>("CBTamponFixe")->setChecked(false);
  CurrentPattern->Clear();
}

}  // namespace
