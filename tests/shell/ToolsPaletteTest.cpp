// The tools palette in the main window: tool choice and option pages, and strokes made
// with the mouse on a document window, compared with dabs laid by hand.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/Spin2.h"
#include "files/Pattern.h"
#include "platform/PngImage.h"
#include "shell/ImgForm.h"
#include "shell/MainTools.h"
#include "tools/FiltresOutils24.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"

using namespace gwtest;

namespace {

class ToolsPaletteTest : public PaletteShellTest {
 protected:
  void Choose(int Tool) {
    P->SetTool(Tool);
    ASSERT_EQ(P->CurrentTool(), Tool);
  }
};

TEST_F(ToolsPaletteTest, EachToolShowsItsOptionPage) {
  struct Case {
    int Tool;
    const char* Page;
  };
  const Case Cases[] = {{toolSel, "pgSel"},         {toolLayer, "pgCalque"},   {toolScroll, "pgScroll"},
                        {toolPipette, "pgPipette"}, {toolMagic, "pgMagic"},    {toolLigne, "pgLigne"},
                        {toolRemplir, "pgRemplir"}, {toolAero, "pgAero"},      {toolGomme, "pgDessin"},
                        {toolPinceau1, "pgDessin"}, {toolPinceau2, "pgDessin2"}, {toolTampon, "pgTampon"},
                        {toolGoutte, "pgGoutte"},   {toolDoigt, "pgDoigt"},    {toolRetouche, "pgRetouche"},
                        {toolDeform, "pgDeform"},   {toolArt, "pgArt"}};
  for (const Case& C : Cases) {
    Choose(C.Tool);
    EXPECT_EQ(P->NbkOptions->currentWidget()->objectName(), QString::fromLatin1(C.Page)) << C.Tool;
  }
  // The eraser alternates between the simple brushes and the brush set.
  Choose(toolGomme);
  P->Control<QToolButton>("BtnGommePlus")->click();
  EXPECT_EQ(P->NbkOptions->currentWidget()->objectName(), QStringLiteral("pgDessin2"));
  // Out of range: the selection tool.
  P->SetTool(42);
  EXPECT_EQ(P->CurrentTool(), toolSel);
}

TEST_F(ToolsPaletteTest, LockedLayerDisablesPaintingAndAStrokeChangesNothing) {
  Choose(toolPinceau1);
  Doc->Image()->CurrentLayer()->Locked = true;
  P->MajBoutons();
  EXPECT_FALSE(P->ToolButton(toolPinceau1)->isEnabled());
  EXPECT_EQ(P->CurrentTool(), toolSel);
  // Even a stroke started directly does not paint.
  auto Before = Copy(*Layer());
  const int Steps = Doc->ListeUndo().Count();
  P->Control<QToolButton>("BtnPinceau1")->setEnabled(true);
  Choose(toolPinceau1);
  Stroke({{20, 30}, {60, 30}});
  EXPECT_TRUE(SameBitmaps(*Before, *Layer()));
  EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
}

struct BrushCase {
  int Tool;
  bool Eraser;
};

TEST_F(ToolsPaletteTest, BrushAndEraserLayDabsAtTheirSpacingAndUndoInOneStep) {
  for (const BrushCase C : {BrushCase{toolPinceau1, false}, BrushCase{toolGomme, true}}) {
    SCOPED_TRACE(C.Tool);
    Choose(C.Tool);
    P->Control<QToolButton>("ToolButton9")->click();  // hard disc of the chosen radius
    P->Control<TSpinEdit2>("SERBrush")->SetValue(5);
    P->Control<QSlider>("TBDessin")->setValue(10);
    P->Control<QSlider>("TBBrushStep2")->setValue(1);
    P->SetColor(RGB(10, 200, 30), false);
    P->SetColor(RGB(250, 240, 5), true);
    auto Original = Copy(*Layer());
    auto Expected = Copy(*Layer());
    TBitmap Tip;
    MakeBrushTip(&Tip, 3, 5);
    const TColor Colour = C.Eraser ? RGB(250, 240, 5) : RGB(10, 200, 30);
    // Spacing: the brush keeps 1 pixel between dabs (a tenth of 11), the eraser
    // Round(5 x 0.12) = 1 as well; a dab where the point is more than 1 away.
    for (int x = 20; x <= 40; x += 2)
      BrushColorDab(&Tip, Colour, Expected.get(), nullptr, x - 5, 30 - 5, 100, TRect(0, 0, 200, 120));
    const int Step = Doc->ListeUndo().ItemIndex();
    Stroke({{20, 30}, {30, 30}, {40, 30}});
    EXPECT_FALSE(P->IsDrawing());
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

TEST_F(ToolsPaletteTest, CloneStampCopiesFromTheSourceBeforeTheStroke) {
  Choose(toolTampon);
  P->Control<TSpinEdit2>("SERTampon")->SetValue(6);
  P->Control<QSlider>("TBTampon")->setValue(10);
  auto Original = Copy(*Layer());
  // Ctrl+click sets the source and paints nothing.
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(50, 50));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Strokes().HasCloneSource());
  // A stroke 70 pixels right of it: aligned offset (-70, 0), spacing Round(6 x 0.33) = 2.
  auto Expected = Copy(*Layer());
  for (int x : {120, 123, 126, 129, 132, 135, 138})
    CloneStampDab(Original.get(), nullptr, Expected.get(), nullptr, x, 50, 6, -70, 0, 100, TRect(0, 0, 200, 120),
                  false, false);
  const int Steps = Doc->ListeUndo().Count();
  Stroke({{120, 50}, {130, 50}, {140, 50}});
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  EXPECT_FALSE(Strokes().CrossShown());
  ASSERT_EQ(Doc->ListeUndo().Count(), Steps + 1);
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(ToolsPaletteTest, CloneStampRightButtonShowsTheCrossWithoutPainting) {
  Choose(toolTampon);
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(30, 30));
  auto Original = Copy(*Layer());
  QWidget* V = Doc->View->viewport();
  QTest::mousePress(V, Qt::RightButton, {}, Client(100, 40));
  EXPECT_TRUE(P->IsDrawing());
  QMouseEvent Move(QEvent::MouseMove, Client(110, 45), V->mapToGlobal(Client(110, 45)), Qt::RightButton,
                   Qt::RightButton, {});
  QCoreApplication::sendEvent(V, &Move);
  EXPECT_TRUE(Strokes().CrossShown());
  EXPECT_EQ(Strokes().CrossPoint(), (TPoint{40, 35}));
  // The cross is a child of the view painted in its own paint cycle, not pixels of it.
  EXPECT_NE(V->findChild<QWidget*>(QStringLiteral("_CloneCross")), nullptr);
  QTest::mouseRelease(V, Qt::RightButton, {}, Client(110, 45));
  EXPECT_FALSE(P->IsDrawing());
  EXPECT_EQ(V->findChild<QWidget*>(QStringLiteral("_CloneCross")), nullptr);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(ToolsPaletteTest, ClonePatternWithoutSourceWarnsAndPaintsNothing) {
  CatchMessageBoxes();
  Choose(toolTampon);
  auto Original = Copy(*Layer());
  Stroke({{20, 20}, {40, 20}});
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("CTRL")));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(ToolsPaletteTest, PatternStampRevealsThePatternTiledFromTheLayerOrigin) {
  ASSERT_NE(CurrentPattern, nullptr);
  auto Pat = MakeBitmap(7, 5, [](int x, int y) { return RGB(x * 30, y * 50, 90); });
  CurrentPattern->Bmp()->Assign(Pat.get());
  Choose(toolTampon);
  P->Control<QCheckBox>("CBTamponMotif")->click();
  ASSERT_TRUE(P->Control<QCheckBox>("CBTamponMotif")->isChecked());
  P->Control<TSpinEdit2>("SERTampon")->SetValue(4);
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  // Spacing Round(4 x 0.33) = 1.
  for (int y = 40; y <= 60; y += 2)
    CloneStamp2Dab(CurrentPattern->Bmp(), nullptr, Expected.get(), nullptr, 80, y, 4, 100, TRect(0, 0, 200, 120),
                   false, false);
  Stroke({{80, 40}, {80, 60}});
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  CurrentPattern->Clear();
}

TEST_F(ToolsPaletteTest, BrushSetsLoadAndDamagedOnesAreRefused) {
  CatchMessageBoxes();
  QDir(Dir.path()).mkpath(QStringLiteral("Brushes"));
  Form->BrushDir = Dir.filePath(QStringLiteral("Brushes"));
  auto Strip = MakeBitmap(150, 50, [](int x, int y) { return (x % 50 - 25) * (x % 50 - 25) + (y - 25) * (y - 25) < 100 ? TColor(0) : clWhite; });
  TPngImage Png;
  Png.Assign(Strip.get());
  const QByteArray Good = Png.SaveToMemory();
  QFile G(Dir.filePath(QStringLiteral("Brushes/Round.png")));
  ASSERT_TRUE(G.open(QIODevice::WriteOnly));
  G.write(Good);
  G.close();
  QFile Bad(Dir.filePath(QStringLiteral("Brushes/Broken.png")));
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  Bad.write(Good.left(60));
  Bad.close();
  ASSERT_TRUE(P->LoadBrushSetNamed(QStringLiteral("Round")));
  EXPECT_EQ(P->Brushes.Count(), 3);
  EXPECT_EQ(P->Control<QComboBox>("CBBrush")->count(), 3);
  EXPECT_FALSE(P->LoadBrushSetNamed(QStringLiteral("Broken")));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("Broken")));
  EXPECT_EQ(P->Brushes.Count(), 3);
  EXPECT_EQ(P->Brushes.CurrentFileBrush, QStringLiteral("Round"));
}

TEST_F(ToolsPaletteTest, ColoursSwapResetAndTheWebField) {
  P->SetColor(RGB(1, 2, 3), false);
  P->SetColor(RGB(4, 5, 6), true);
  P->ImgSwapClick();
  EXPECT_EQ(P->GetColor(false), TColor(RGB(4, 5, 6)));
  EXPECT_EQ(P->GetColor(true), TColor(RGB(1, 2, 3)));
  EXPECT_EQ(P->Control<QLineEdit>("EdiHTML")->text(), QStringLiteral("#040506"));
  P->ImgNBClick();
  EXPECT_EQ(P->GetColor(false), clBlack);
  EXPECT_EQ(P->GetColor(true), clWhite);
  auto* Web = P->Control<QLineEdit>("EdiHTML");
  Web->setText(QStringLiteral("#FF0000"));
  P->ValidateEdiHTML();
  EXPECT_EQ(P->GetColor(false), TColor(RGB(255, 0, 0)));
  Web->setText(QStringLiteral("xyz"));
  P->ValidateEdiHTML();
  EXPECT_EQ(P->GetColor(false), TColor(RGB(255, 0, 0)));
  EXPECT_EQ(Web->text(), QStringLiteral("#FF0000"));
  // Ctrl+click with the brush picks the colour under the point.
  Choose(toolPinceau1);
  const TColor Under = PixelAt(*Layer(), 15, 16);
  QTest::mouseClick(Doc->View->viewport(), Qt::LeftButton, Qt::ControlModifier, Client(15, 16));
  EXPECT_EQ(P->GetColor(false), Under);
}

TEST_F(ToolsPaletteTest, GradientStripsWrapAndTheGridPicksFromItsTable) {
  P->SetGradIndex(12);
  EXPECT_EQ(P->ColorsIndex, 0);
  P->SetGradIndex(-1);
  EXPECT_EQ(P->ColorsIndex, 0);
  P->BtnPrevGradClick();
  EXPECT_EQ(P->ColorsIndex, 11);
  P->BtnNextGradClick();
  EXPECT_EQ(P->ColorsIndex, 0);
  // Row 0 on the border is clamped into the first row; the last cell is white.
  EXPECT_EQ(P->ColorAtPos(false, 0, 0), TColor(0));
  const int W = P->GradPicture().Width(), H = P->GradPicture().Height();
  EXPECT_EQ(P->ColorAtPos(false, W - 1, H - 1), clWhite);
  EXPECT_EQ(P->ColorAtPos(false, W / 8 + 1, 1), TColor(RGB(0x99, 0x33, 0x00)));
  P->SetGradIndex(3);  // black, red, white
  EXPECT_EQ(P->ColorAtPos(false, 1, H / 2), TColor(RGB(GetRValue(P->ColorAtPos(false, 1, H / 2)), 0, 0)));
  EXPECT_GT(GetRValue(P->ColorAtPos(false, 2 * W / 3, H / 2)), 240);
}

}  // namespace

// The main window updates the palette's buttons with its own: the painting tools wake up
// when an image opens and go back to sleep when the last one closes, without the palette
// being asked.
class ToolButtonsFollowTheImageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MakeForm();
    InstallToolsPalette(Form.get());
    Form->resize(1000, 700);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    if (!OutilsForm->isVisible()) ShellPart<IToolsPalettePart>().ShowToolsPalette();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    RemoveToolsPalette();
    ShellTest::TearDown();
  }
};

TEST_F(ToolButtonsFollowTheImageTest, OpeningAndClosingAnImage) {
  TOutilsForm* P = OutilsForm;
  EXPECT_FALSE(P->ToolButton(toolPinceau1)->isEnabled());
  EXPECT_FALSE(P->ToolButton(toolPipette)->isEnabled());
  auto Pic = TestPicture(64, 48, 3);
  TNewImgForm* Doc = Form->NouvelleImage(Pic.get(), QStringLiteral("/p/a.png"), TImageSourceType::srcFile, 0);
  ASSERT_NE(Doc, nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(P->ToolButton(toolPinceau1)->isEnabled());
  EXPECT_TRUE(P->ToolButton(toolPipette)->isEnabled());
  Doc->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(P->ToolButton(toolPinceau1)->isEnabled());
  EXPECT_FALSE(P->ToolButton(toolPipette)->isEnabled());
}

namespace {

// A value typed into a palette field is committed when the user clicks elsewhere (more
// than 3 pixels from the field): an emptied field gets its design value back and the
// keyboard goes back to the main window; a click just beside the field commits nothing.
TEST_F(ToolsPaletteTest, AClickOutsideAPaletteFieldCommitsIt) {
  Choose(toolPinceau1);
  auto* Radius = P->Control<TSpinEdit2>("SERBrush");
  ASSERT_TRUE(Radius->isVisible());
  const int Design = Radius->Value();
  Radius->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), Radius);
  ASSERT_TRUE(ShellPart<IToolsPalettePart>().PaletteEditFocused());
  Radius->setText(QString());
  // Two pixels right of the field: still its own.
  QWidget* Parent = Radius->parentWidget();
  const QPoint Beside = Radius->geometry().topRight() + QPoint(2, 1);
  QTest::mousePress(Parent, Qt::LeftButton, {}, Beside);
  QTest::mouseRelease(Parent, Qt::LeftButton, {}, Beside);
  EXPECT_TRUE(Radius->text().isEmpty());
  // On the status bar, far from it: committed.
  Radius->setFocus();
  QCoreApplication::processEvents();
  QTest::mouseClick(Form->StatusBar, Qt::LeftButton, {}, QPoint(10, 5));
  QCoreApplication::processEvents();
  EXPECT_EQ(Radius->text(), QString::number(Design));
  EXPECT_NE(QApplication::focusWidget(), Radius);
}

}  // namespace
