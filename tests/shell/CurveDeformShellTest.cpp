// The deformation along a curve opened from the real main window's three menu items:
// the Filter menu's bends inside the selection over one undo step, the Image menu's
// grows the background and moves the other layers, and undo walks each back.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ShellFixture.h"
#include "commands/CurveDeformCommands.h"
#include "commands/RunOnBitmap.h"
#include "controls/DlgEx.h"
#include "dialogs/geometry/DefCurve.h"
#include "files/BmpOE2.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "support/BitmapTest.h"
#include "view/PathControl.h"

namespace {

using namespace gwtest;

// Opens the curve dialog from the Filter and Image menus, bends its path with synthetic mouse
// events and checks pixels, layer positions, undo steps, curve files and translated texts.
// OpenPicture must come first, because it fills the document and returns the reference that later
// comparisons use. The menu item then creates the dialog that BendMiddle and Mouse reach through
// DefCurveForm. TearDown resets the language and text state, which one test changes, after the
// base fixture's own teardown.
class CurveDeformShell : public DialogShellTest {
 protected:
  void TearDown() override {
    DialogShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H);
    // The document's background receives the same pixels as the returned picture, so a test can
    // compare the two directly before, after and once undone.
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
    return Pic;
  }
  void Mouse(QEvent::Type Type, const TPoint& Bmp, Qt::MouseButton B, Qt::MouseButtons Held) {
    TPathControl* P = DefCurveForm()->Path();
    // Callers give positions in the path's bitmap coordinates, while a mouse event needs widget
    // coordinates; the conversion keeps the tests independent of zoom and scroll.
    const TPoint C = P->BmpToClient(Bmp);
    QMouseEvent E(Type, QPointF(C.X, C.Y), QPointF(P->mapToGlobal(QPoint(C.X, C.Y))), B, Held, Qt::NoModifier);
    QApplication::sendEvent(P, &E);
  }
  // The middle vertex dragged by (DX, DY) editing pixels.
  void BendMiddle(int DX, int DY) {
    ASSERT_NE(DefCurveForm(), nullptr);
    // Vertex 1 is the middle one. Its position is read before the press, and the later points are
    // computed from this fixed start, not from the moving vertex.
    const TPoint M = DefCurveForm()->Path()->GetVerticesList()[1].PP;
    Mouse(QEvent::MouseButtonPress, M, Qt::LeftButton, Qt::LeftButton);
    // The drag arrives in two moves, as from a real mouse: for (0, 30) the vertex goes first to 15
    // pixels below its start and then to 30.
    Mouse(QEvent::MouseMove, {M.X + DX / 2, M.Y + DY / 2}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {M.X + DX, M.Y + DY}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {M.X + DX, M.Y + DY}, Qt::LeftButton, Qt::NoButton);
  }
};

TEST_F(CurveDeformShell, FilterMenuBendsTheLayerAsTheRecordDoesOverOneStep) {
  MakeForm();
  const auto Pic = OpenPicture(240, 160);
  for (const char* Name : {"MenuFiltreCourbe", "MenuImageCourbe", "MenuCalqueTransformCourbe"})
    EXPECT_TRUE(Item(Name)->isEnabled()) << Name;
  Item("MenuFiltreCourbe")->trigger();
  ASSERT_NE(DefCurveForm(), nullptr);
  ASSERT_TRUE(DefCurveForm()->isVisible());
  EXPECT_FALSE(DefCurveForm()->LayerMode);
  EXPECT_EQ(Steps(), 0) << "the step is made on OK";
  BendMiddle(0, 30);
  // The curve and colour are read while the dialog is still open, before OK, so that the same
  // values can be run separately as a command record.
  const TCommandValues V =
      CurveDeformValues(CurveDeformFilterCommand, DefCurveForm()->Curve(), DefCurveForm()->BackgroundColor());
  auto Want = Copy(*Pic);
  TBitmap NoMask;
  // The command runs on a copy of the original with an empty mask; the dialog's result must match
  // it pixel for pixel.
  ASSERT_TRUE(RunOnBitmap(CurveDeformFilterCommand, V, Want.get(), &NoMask));
  DefCurveForm()->BOk->click();
  EXPECT_FALSE(DefCurveForm()->isVisible());
  ASSERT_EQ(Steps(), 1);
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  EXPECT_FALSE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

TEST_F(CurveDeformShell, CurveFilesAreSavedAndOpenedInTheUsersDataFolder) {
  MakeForm();
  OpenPicture(240, 160);
  const QString Data = UserDataFolder() + QStringLiteral("Data");
  // No Data folder may exist beside the program, otherwise the test could not tell that the one in
  // the user's folder was chosen.
  ASSERT_FALSE(QFileInfo::exists(StartupContext.ProgramDir + QStringLiteral("Data")));
  Item("MenuFiltreCourbe")->trigger();
  ASSERT_NE(DefCurveForm(), nullptr);
  BendMiddle(0, 30);
  QStringList Started;
  // Stands in for the modal file dialog: it notes the starting folder, picks wave.gwd there and
  // returns true for an accepted dialog. Save and Open both pass through it, hence the two equal
  // entries expected in Started.
  FileDialogRunner = [&](QFileDialog& D) {
    Started << D.directory().absolutePath();
    D.selectFile(D.directory().filePath(QStringLiteral("wave.gwd")));
    return true;
  };
  DefCurveForm()->SBSave->click();
  DefCurveForm()->SBOpen->click();
  ResetFileDialogRunner();
  EXPECT_EQ(Started, QStringList({QDir::cleanPath(Data), QDir::cleanPath(Data)}));
  EXPECT_TRUE(QFileInfo::exists(Data + QStringLiteral("/wave.gwd")));
  EXPECT_EQ(DefCurveForm()->FichierCourbe(), Data + QStringLiteral("/wave.gwd"));
  DefCurveForm()->BAnnuler->click();
}

TEST_F(CurveDeformShell, ImageMenuGrowsTheBackgroundAndUndoPutsItBack) {
  MakeForm();
  const auto Pic = OpenPicture(240, 160);
  auto Top = TestPicture(40, 30, 3);
  Form->Image()->AddLayer(Top.get(), nullptr, TPoint(50, 60), 100, QStringLiteral("#1"));
  // The small layer is made current on purpose, so that the later index of 0 shows that the
  // command itself switched to the background.
  Form->Image()->SetLayerIndex(1);
  Form->UpdateMenuStates();
  Item("MenuImageCourbe")->trigger();
  ASSERT_NE(DefCurveForm(), nullptr);
  EXPECT_TRUE(DefCurveForm()->LayerMode);
  EXPECT_EQ(Form->Image()->LayerIndex(), 0);
  BendMiddle(0, 40);
  DefCurveForm()->BOk->click();
  ASSERT_EQ(Steps(), 1);
  const int Grow = Form->LeFond()->Height() - 160;
  EXPECT_GT(Grow, 20);
  // The other layer moves down by half of the growth and keeps its X: if the background gained 40
  // rows, the layer would go from Y 60 to Y 80.
  EXPECT_EQ(Form->Image()->Layers()->GetItem(1)->Pos, TPoint(50, 60 + Grow / 2));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  EXPECT_EQ(Form->Image()->Layers()->GetItem(1)->Pos, TPoint(50, 60));
}

TEST_F(CurveDeformShell, WithTheEnglishPackTheDialogAndItsMessageSpeakIt) {
  ResetLanguageState();
  ResetTextStore();
  // The loader has to be in place before MakeForm, since the test expects the pack to be loaded
  // once the window has been built.
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  CatchMessageBoxes();
  // Eleven columns: too short to bend along the horizontal axis.
  const auto Pic = OpenPicture(11, 40);
  Item("MenuFiltreCourbe")->trigger();
  ASSERT_NE(DefCurveForm(), nullptr);
  EXPECT_EQ(DefCurveForm()->windowTitle(), QStringLiteral("Deformation along a curve"));
  EXPECT_EQ(DefCurveForm()->CBGrille->text(), QStringLiteral("Grid"));
  EXPECT_EQ(DefCurveForm()->LblColor->text(), QStringLiteral("Color :"));
  EXPECT_EQ(DefCurveForm()->RBHorz->text(), QStringLiteral("Horizontal axis"));
  EXPECT_EQ(DefCurveForm()->RBVert->text(), QStringLiteral("Vertical axis"));
  EXPECT_EQ(DefCurveForm()->BAnnuler->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(DefCurveForm()->SBReset->toolTip(), QStringLiteral("Reset"));
  // OK is refused here: one message appears, no undo step is made and the pixels stay equal to the
  // reference.
  DefCurveForm()->BOk->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("too small"))) << Messages[0].toStdString();
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  DefCurveForm()->BAnnuler->click();
}

}  // namespace
