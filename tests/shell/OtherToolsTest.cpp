// The fill tool and the retouching tools of the palette on a document window: each stroke made with the
// mouse gives the same pixels as the tool's dab routine laid by hand at the points the
// tool acts on, makes one undo step that gives the picture back, and the held-button
// tools keep acting through the repeat timer.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/Spin2.h"
#include "files/Pattern.h"
#include "pixel/Fill.h"
#include "pixel/MergeData24.h"
#include "pixel/Polygon24.h"
#include "tools/LineBrush24.h"
#include "pixel/NewTransform.h"
#include "shell/ImgForm.h"
#include "shell/MainTools.h"
#include "tools/FiltresOutils24.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"

using namespace gwtest;

namespace {

class OtherToolsTest : public PaletteShellTest {
 protected:
  const TRect Whole{0, 0, 200, 120};

  int PictureSeed() const override { return 11; }
  void SetUp() override {
    PaletteShellTest::SetUp();
    if (HasFatalFailure()) return;
    // The repeat timer acts only when a test says where the cursor is.
    P->RepeatCursor = [](TPoint&) { return false; };
  }
  void Choose(int Tool) {
    P->SetTool(Tool);
    ASSERT_EQ(P->CurrentTool(), Tool);
  }
};

// A tool, how its page is set, the mouse path, and the dabs it must lay (on the picture
// as the stroke found it: Original).
struct RetouchCase {
  const char* Name;
  int Tool;
  std::function<void(TOutilsForm*)> Setup;
  std::vector<TPoint> Path;
  std::function<void(TBitmap* Expected, const TBitmap* Original, const TRect& Clip)> Dabs;
};

TEST_F(OtherToolsTest, EachToolLaysItsDabsAndUndoesInOneStep) {
  const TColor Fore = RGB(20, 180, 40), Back = RGB(240, 230, 10);
  const std::vector<RetouchCase> Cases = {
      // Blur drop: a dab at each new mouse position only, no dab between them.
      {"drop", toolGoutte,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERGoutte")->SetValue(5);
         F->Control<QSlider>("TBGoutte")->setValue(6);
       },
       {{30, 40}, {30, 40}, {60, 40}, {90, 70}},
       [](TBitmap* E, const TBitmap*, const TRect& C) {
         for (TPoint Q : {TPoint{30, 40}, TPoint{60, 40}, TPoint{90, 70}}) DropDab(E, Q.X, Q.Y, 5, 60, C);
       }},
      // Finger: no drag at the first point, then every point of the segment.
      {"finger", toolDoigt,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERDoigt")->SetValue(4);
         F->Control<QSlider>("TBDoigt")->setValue(8);
       },
       {{30, 40}, {36, 40}},
       [](TBitmap* E, const TBitmap*, const TRect& C) {
         int Last = 30;
         for (int x = 30; x <= 36; ++x) {
           SmudgeDab(E, nullptr, x, 40, 4, 80, Last - x, 0, C);
           Last = x;
         }
       }},
      // Airbrush without dispersion: every pixel of the disc, also where the mouse stays.
      {"airbrush", toolAero,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERAero")->SetValue(6);
         F->Control<QSlider>("TBPressionAero")->setValue(3);
         F->Control<QSlider>("TBDispersionAero")->setValue(0);
         F->Control<QCheckBox>("CBAeroGrad")->setChecked(false);
       },
       {{30, 40}, {30, 40}, {50, 45}},
       [Fore](TBitmap* E, const TBitmap*, const TRect& C) {
         for (TPoint Q : {TPoint{30, 40}, TPoint{30, 40}, TPoint{50, 45}})
           AirbrushDab(E, nullptr, Q.X, Q.Y, 6, 30, Fore, 0, C);
       }},
      // Retouch "(+) Gamma": reads the unchanged picture, a dab at each new position.
      {"retouch", toolRetouche,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERRetouche")->SetValue(7);
         F->Control<QSlider>("TBRetouche")->setValue(5);
         F->Control<QComboBox>("EdiRetouche")->setCurrentIndex(1);
       },
       {{30, 40}, {31, 40}, {31, 40}, {60, 50}},
       [](TBitmap* E, const TBitmap* O, const TRect& C) {
         for (TPoint Q : {TPoint{30, 40}, TPoint{31, 40}, TPoint{60, 50}}) RetouchDab(E, O, Q.X, Q.Y, 7, 50, 1, C);
       }},
      // Deformation "Dilater" with the left button (clockwise), also without movement.
      {"deform", toolDeform,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERDeform")->SetValue(20);
         F->Control<QSlider>("TBDeform")->setValue(4);
         F->Control<QRadioButton>("RBDeform3")->setChecked(true);
       },
       {{60, 60}, {60, 60}, {100, 60}},
       [](TBitmap* E, const TBitmap*, const TRect& C) {
         for (TPoint Q : {TPoint{60, 60}, TPoint{60, 60}, TPoint{100, 60}}) DeformDab(E, Q.X, Q.Y, 20, 40, 2, C, true);
       }},
      // Artistic brush "Gris", radius 10: dabs at least Round(6.9) + 1 = 8 pixels apart.
      {"art", toolArt,
       [](TOutilsForm* F) {
         F->Control<TSpinEdit2>("SERArt")->SetValue(10);
         F->Control<QSlider>("TBArt")->setValue(9);
         F->Control<QComboBox>("EdiArtMode")->setCurrentIndex(9);
       },
       {{30, 40}, {37, 40}, {38, 40}, {45, 46}, {80, 60}},
       [Fore, Back](TBitmap* E, const TBitmap* O, const TRect& C) {
         for (TPoint Q : {TPoint{30, 40}, TPoint{38, 40}, TPoint{80, 60}})
           ArtDab(E, O, Q.X, Q.Y, 10, 90, 9, C, Fore, Back);
       }},
  };
  for (const RetouchCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Choose(C.Tool);
    C.Setup(P);
    P->SetColor(Fore, false);
    P->SetColor(Back, true);
    auto Original = Copy(*Layer());
    auto Expected = Copy(*Layer());
    // The deformation's sampler alternates with the program's dab count: both runs start
    // from the same count.
    const int Counter = DeformDabCounter;
    C.Dabs(Expected.get(), Original.get(), Whole);
    DeformDabCounter = Counter;
    ASSERT_FALSE(SameBitmaps(*Original, *Expected));
    const int Step = Doc->ListeUndo().ItemIndex();
    Stroke(C.Path);
    EXPECT_FALSE(P->IsDrawing());
    EXPECT_EQ(P->RepeatTimer(), nullptr);
    EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
    ASSERT_EQ(Doc->ListeUndo().ItemIndex(), Step + 1);
    // The step is named after the tool, without the key its hint ends with.
    const QString Hint = P->ToolButton(C.Tool)->toolTip();
    ASSERT_TRUE(Hint.endsWith(u']')) << Hint.toStdString();
    EXPECT_EQ(Doc->ListeUndo().CurrentUndo()->Caption(), Hint.left(Hint.lastIndexOf(QStringLiteral(" ["))));
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(OtherToolsTest, FillFillsTheRegionOfTheClickInOneUndoStep) {
  struct Case {
    Qt::MouseButton Button;
    int Tolerance, Opacity;
    TColor Colour;
  };
  const TColor Fore = RGB(255, 0, 128), Back = RGB(0, 64, 255);
  for (const Case& C : {Case{Qt::LeftButton, 30, 100, Fore}, Case{Qt::RightButton, 45, 100, Back},
                        Case{Qt::LeftButton, 60, 50, Fore}}) {
    SCOPED_TRACE(C.Tolerance);
    Choose(toolRemplir);
    P->Control<TSpinEdit2>("SEFillTolerance")->SetValue(C.Tolerance);
    P->Control<TSpinEdit2>("SEFillOpacite")->SetValue(C.Opacity);
    P->Control<QCheckBox>("CBMotifRemplir")->setChecked(false);
    P->SetColor(Fore, false);
    P->SetColor(Back, true);
    auto Original = Copy(*Layer());
    auto Expected = Copy(*Layer());
    ASSERT_EQ(FloodFill24(Expected.get(), nullptr, 70, 50, C.Colour, C.Tolerance, C.Opacity, Whole, nullptr), 2);
    int Changed = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) Changed += PixelAt(*Expected, x, y) != PixelAt(*Original, x, y);
    ASSERT_GT(Changed, 20);
    const int Step = Doc->ListeUndo().ItemIndex();
    QTest::mouseClick(Doc->View->viewport(), C.Button, {}, Client(70, 50));
    EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
    ASSERT_EQ(Doc->ListeUndo().ItemIndex(), Step + 1);
    // The step is named after the tool, without the key its hint ends with.
    const QString Hint = P->ToolButton(toolRemplir)->toolTip();
    ASSERT_TRUE(Hint.endsWith(u']')) << Hint.toStdString();
    EXPECT_EQ(Doc->ListeUndo().CurrentUndo()->Caption(), Hint.left(Hint.lastIndexOf(QStringLiteral(" ["))));
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(OtherToolsTest, FillWithMotifTilesThePatternFromTheLayerOrigin) {
  ASSERT_NE(CurrentPattern, nullptr);
  auto Pat = TestPicture(7, 5, 3);
  CurrentPattern->Bmp()->Assign(Pat.get());
  Choose(toolRemplir);
  P->Control<TSpinEdit2>("SEFillTolerance")->SetValue(40);
  P->Control<TSpinEdit2>("SEFillOpacite")->SetValue(70);
  P->Control<QCheckBox>("CBMotifRemplir")->setChecked(true);
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  TBitmap Region(200, 120, TPixelFormat::pf24bit);
  for (int y = 0; y < 120; ++y) std::fill_n(Region.ScanLine(y), 600, uint8_t(255));
  ASSERT_EQ(FloodFill24(Expected.get(), nullptr, 120, 70, clNone, 40, 100, Whole, &Region), 2);
  EXPECT_TRUE(SameBitmaps(*Original, *Expected));  // the region only
  MergePatternTiled24(Pat.get(), nullptr, Expected.get(), nullptr, 0, 0, Whole, 70, &Region);
  ASSERT_FALSE(SameBitmaps(*Original, *Expected));
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, {}, Client(120, 70));
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  CurrentPattern->Clear();
}

TEST_F(OtherToolsTest, LineDrawsTheStyledLineInOneUndoStep) {
  struct Case {
    int Style, Width;
    bool Both, End;
  };
  const TColor Fore = RGB(200, 20, 20), Back = RGB(20, 20, 200);
  for (const Case& C : {Case{1, 2, false, false}, Case{1, 6, true, false}, Case{0, 3, false, true},
                        Case{3, 3, false, false}, Case{2, 4, false, true}}) {
    SCOPED_TRACE(C.Style * 100 + C.Width);
    Choose(toolLigne);
    P->Control<TSpinEdit2>("SELineWidth")->SetValue(C.Width);
    P->Control<TSpinEdit2>("SELineOpacite")->SetValue(100);
    P->Control<QComboBox>("CBLineStyle")->setCurrentIndex(C.Style);
    P->Control<QCheckBox>("CBFleche1")->setChecked(C.Both);
    P->Control<QCheckBox>("CBFleche2")->setChecked(C.End);
    P->SetColor(Fore, false);
    P->SetColor(Back, true);
    auto Original = Copy(*Layer());
    auto Expected = Copy(*Layer());
    const int W = C.Width;
    if (C.Style <= 1)
      DrawArrowLine(Expected.get(), 30, 30, 150, 90, Fore, C.Style == 1 && W > 2 ? Back : Fore, W, W / 2 + 3,
                    2 * W + 7, C.Both, C.Both || C.End, true, Whole);
    else
      DrawToolLine(Expected.get(), 30, 30, 150, 90, Fore, W, C.Both, C.Both || C.End, C.Style - 2, Whole);
    ASSERT_FALSE(SameBitmaps(*Original, *Expected));
    const int Step = Doc->ListeUndo().ItemIndex();
    const QPoint A = Client(30, 30), Z = Client(150, 90);
    P->TracerLigne(Doc->View, TRect(A.x(), A.y(), Z.x(), Z.y()));
    EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
    ASSERT_EQ(Doc->ListeUndo().ItemIndex(), Step + 1);
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(OtherToolsTest, MoveToolScrollsInStepsOfItsGrid) {
  struct Case {
    const char* Option;
    int Grid;
  };
  for (const Case& C : {Case{"RBScrollSacade", 16}, Case{"RBScrollMoyen", 8}, Case{"RBScrollFluide", 3}}) {
    SCOPED_TRACE(C.Option);
    Choose(toolScroll);
    P->Control<QRadioButton>(C.Option)->setChecked(true);
    Doc->View->SetZoom(8);
    QCoreApplication::processEvents();
    Doc->View->ScrollBy(400, 300);
    const int H0 = Doc->View->HorzPosition(), V0 = Doc->View->VertPosition();
    const int G = C.Grid;
    // Start on a grid point; one step away does not move the view, two steps do.
    P->DebutScroll(Doc->View, 10 * G, 10 * G);
    EXPECT_TRUE(P->Scrolling());
    EXPECT_FALSE(P->IsDrawing());
    P->ScrollVers(11 * G + G - 1, 10 * G);
    EXPECT_EQ(Doc->View->HorzPosition(), H0);
    P->ScrollVers(12 * G, 10 * G);
    EXPECT_EQ(Doc->View->HorzPosition(), H0 - 2 * G);
    EXPECT_EQ(Doc->View->VertPosition(), V0);
    // Then down from the new last point.
    P->ScrollVers(12 * G, 13 * G);
    EXPECT_EQ(Doc->View->VertPosition(), V0 - 3 * G);
    P->FinScroll(12 * G, 13 * G);
    EXPECT_FALSE(P->Scrolling());
    P->ScrollVers(30 * G, 30 * G);
    EXPECT_EQ(Doc->View->HorzPosition(), H0 - 2 * G);
  }
}

TEST_F(OtherToolsTest, LockedLayerIsNotRetouched) {
  Doc->Image()->CurrentLayer()->Locked = true;
  for (int Tool : {toolRemplir, toolGoutte, toolDoigt, toolAero, toolRetouche, toolDeform, toolArt}) {
    SCOPED_TRACE(Tool);
    P->ToolButton(Tool)->setEnabled(true);
    Choose(Tool);
    auto Before = Copy(*Layer());
    const int Steps = Doc->ListeUndo().Count();
    Stroke({{30, 40}, {60, 40}});
    EXPECT_TRUE(SameBitmaps(*Before, *Layer()));
    EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
    EXPECT_EQ(P->RepeatTimer(), nullptr);
  }
}

TEST_F(OtherToolsTest, MagicEraserShrinksTheRadiusAndSpacesItsDabs) {
  Choose(toolRetouche);
  P->Control<QComboBox>("EdiRetouche")->setCurrentIndex(7);
  P->Control<TSpinEdit2>("SERRetouche")->SetValue(20);
  Press({60, 60});
  // 20 - 20 div 4 = 15; dabs at least 15 div 2 + 1 = 8 pixels apart.
  EXPECT_EQ(Strokes().Step(), 7);
  EXPECT_EQ(Strokes().DabCount(), 1);
  Move({67, 60});
  EXPECT_EQ(Strokes().DabCount(), 1);
  Move({68, 60});
  EXPECT_EQ(Strokes().DabCount(), 2);
  Move({68, 53});
  EXPECT_EQ(Strokes().DabCount(), 2);
  Move({75, 52});
  EXPECT_EQ(Strokes().DabCount(), 3);
  Release({75, 52});
  // The dirty rectangle: the points grown by the effective radius + 1.
  EXPECT_EQ(Strokes().Dirty(), TRect(60 - 16, 52 - 16, 75 + 16, 60 + 16));
}

TEST_F(OtherToolsTest, RepeatTimerSpeedsUpAndSpraysWhileTheButtonIsHeld) {
  const int Expected[] = {537, 333, 177, 88, 37, 37, 37};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(RepeatTimerInterval(i), Expected[i]) << i;

  Choose(toolAero);
  P->Control<QSlider>("TBDispersionAero")->setValue(0);
  P->Control<TSpinEdit2>("SERAero")->SetValue(5);
  P->Control<QSlider>("TBPressionAero")->setValue(2);
  P->SetColor(RGB(0, 0, 255), false);
  auto Expected2 = Copy(*Layer());
  Press({50, 50});
  ASSERT_NE(P->RepeatTimer(), nullptr);
  EXPECT_EQ(P->RepeatTimer()->interval(), 537);
  // A second press while the stroke runs starts nothing new.
  P->CommencerAero(Doc->View, Client(10, 10).x(), Client(10, 10).y(), false);
  EXPECT_EQ(Strokes().DabCount(), 1);
  // Outside the image or without a button: no firing counts.
  P->RepeatTimerTick();
  EXPECT_EQ(P->RepeatTimerCount(), 0);
  EXPECT_EQ(Strokes().DabCount(), 1);
  const QPoint Held = Client(50, 50);
  P->RepeatCursor = [Held](TPoint& Pt) {
    Pt = TPoint{Held.x(), Held.y()};
    return true;
  };
  for (int i = 1; i <= 5; ++i) {
    P->RepeatTimerTick();
    EXPECT_EQ(P->RepeatTimerCount(), i);
    EXPECT_EQ(P->RepeatTimer()->interval(), Expected[i]) << i;
  }
  EXPECT_EQ(Strokes().DabCount(), 6);
  Release({50, 50});
  EXPECT_EQ(P->RepeatTimer(), nullptr);
  for (int i = 0; i < 6; ++i) AirbrushDab(Expected2.get(), nullptr, 50, 50, 5, 20, RGB(0, 0, 255), 0, Whole);
  EXPECT_TRUE(SameBitmaps(*Expected2, *Layer()));
  // After the end the timer's operation does nothing more.
  auto After = Copy(*Layer());
  P->AppliquerAero(Held.x(), Held.y());
  EXPECT_TRUE(SameBitmaps(*After, *Layer()));
}

TEST_F(OtherToolsTest, DeformationKeepsDeformingTheHeldPointThroughTheTimer) {
  Choose(toolDeform);
  P->Control<TSpinEdit2>("SERDeform")->SetValue(20);
  P->Control<QSlider>("TBDeform")->setValue(3);
  P->Control<QRadioButton>("RBDeform1")->setChecked(true);
  auto Expected = Copy(*Layer());
  const int Counter = DeformDabCounter;
  // The right button turns the spiral the other way.
  Press({80, 60}, Qt::RightButton);
  const QPoint Held = Client(80, 60);
  P->RepeatCursor = [Held](TPoint& Pt) {
    Pt = TPoint{Held.x(), Held.y()};
    return true;
  };
  P->RepeatTimerTick();
  P->RepeatTimerTick();
  EXPECT_EQ(Strokes().DabCount(), 3);
  Release({80, 60}, Qt::RightButton);
  DeformDabCounter = Counter;
  for (int i = 0; i < 3; ++i) DeformDab(Expected.get(), 80, 60, 20, 30, 0, Whole, false);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
}

}  // namespace
