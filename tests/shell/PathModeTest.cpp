// The vector path mode on the real main window: how it starts (button, Tools submenu),
// its popup, the save question, the path files, the memorised path and how it ends.
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>

#include "ShellFixture.h"
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

#include "controls/ColorEditor.h"
#include "controls/LibLang.h"
#include "controls/Spin2.h"
#include "controls/VectorPath.h"
#include "dialogs/geometry/RotPath.h"
#include "dialogs/selection/CRPath.h"
#include "document/PathData.h"
#include "document/Undo.h"
#include "files/BmpOE2.h"
#include "shell/SelectionMenu.h"
#include "shell/StatusPanel.h"
#include "view/PathControl.h"

using namespace gwtest;

namespace {

// Each test gets a new main window with one 200 by 160 image. Commands go through the real menu
// actions, and answers come from outside: Pick for the file dialogs and Answer for the message
// boxes, both set before the click that needs them. F->Path is null while the mode is off, so it
// doubles as the sign that the mode has started or ended.
class PathModeTest : public ShellTest {
 protected:
  TMainForm* F = nullptr;
  // The image opened by SetUp. A test that opens another one has to update this itself if later
  // steps rely on it.
  TNewImgForm* Doc = nullptr;
  // The file the dialogs pick (none: they are cancelled) and how often one was shown.
  QString Pick;
  // Cancelled dialogs count too, and the count runs through the whole test: a check after a second
  // action compares with the total so far.
  int Dialogs = 0;

  void SetUp() override {
    ShellTest::SetUp();
    // Installed before the form exists, so no file dialog can wait for a user. The lambda holds
    // this, which is why TearDown has to take it out again.
    FileDialogRunner = [this](QFileDialog& D) {
      ++Dialogs;
      // False stands for Cancel. The count has already gone up by then.
      if (Pick.isEmpty()) return false;
      D.selectFile(Pick);
      return true;
    };
    F = MakeShownForm();
    CatchMessageBoxes();
    Doc = Open(200, 160);
  }
  void TearDown() override {
    // Done first, because the runner points into this fixture and must not outlast it.
    ResetFileDialogRunner();
    ShellTest::TearDown();
  }

  QMenu* PopPath() const { return F->findChild<QMenu*>(QStringLiteral("PopPath")); }
  // Finds an entry by object name, whether it is a plain action or a submenu; for a submenu the
  // action that shows it in the popup is returned. Null when the popup or the name is missing.
  QAction* Item(const char* Name) const {
    QMenu* P = PopPath();
    if (!P) return nullptr;
    if (auto* A = P->findChild<QAction*>(QString::fromLatin1(Name))) return A;
    if (auto* M = P->findChild<QMenu*>(QString::fromLatin1(Name))) return M->menuAction();
    return nullptr;
  }
  // The popup opens (its states set) and the item is clicked.
  void Click(const char* Name) {
    // The popup is never really opened. The signal alone makes the form refresh the ticks and
    // enabled states, which would otherwise date from an earlier moment.
    emit PopPath()->aboutToShow();
    QAction* A = Item(Name);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(A) << Name;
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
    // Handles the events the command has posted, so that the checks after a click see the settled
    // state.
    QCoreApplication::processEvents();
  }
  // A missing item reads as disabled, so a false result does not prove that the item exists.
  // PopupItemsCarryTheirTags looks up these names for that reason.
  bool Enabled(const char* Name) {
    emit PopPath()->aboutToShow();
    return Item(Name) && Item(Name)->isEnabled();
  }
  bool Ticked(const char* Name) {
    emit PopPath()->aboutToShow();
    return Item(Name) && Item(Name)->isChecked();
  }
  void ShowSelection(TMyShape Shape, const TRect& R) {
    Doc->Sel->SetShape(Shape);
    Doc->Sel->SetBmpSelRect(R);
    AfficherSelection(F);
  }
  // Left clicks on the path at these image pixels.
  void ClickAt(const std::vector<TPoint>& Points) {
    for (const TPoint& P : Points) {
      // Converted through the control itself, so the clicks land on the right image pixels
      // whatever the zoom or scroll position. A path must be active.
      const TPoint C = F->Path->BmpToClient(P);
      QTest::mouseClick(F->Path, Qt::LeftButton, {}, QPoint(C.X, C.Y));
    }
    QCoreApplication::processEvents();
  }
  std::vector<TPoint> Vertices() const {
    std::vector<TPoint> V;
    // With no path the loop ends at once and the result is empty, so this can be called after the
    // mode has closed.
    for (int i = 0; F->Path && i < F->Path->PointsCount(); ++i) {
      TPoint P;
      F->Path->GetVertex(P, i, 0);
      V.push_back(P);
    }
    return V;
  }
  // A new path with these vertices clicked.
  void Draw(const std::vector<TPoint>& Points) {
    F->MenuItem("MenuOutilsPathNew")->trigger();
    ASSERT_TRUE(F->Path);
    ClickAt(Points);
    // Exact equality: going from image pixel to client position and back must not move a vertex.
    ASSERT_EQ(Vertices(), Points);
  }
  // Opening Tools > "Tracé vectoriel".
  void OpenPathSubmenu() {
    // Same order as in use: the general menu states first, then those the submenu sets when it
    // opens.
    F->UpdateMenuStates();
    emit F->SubMenu("MenuOutilsPath")->aboutToShow();
  }
};

// Spans x 40 to 150 and y 30 to 130. It has no symmetry, so a flip on either axis must change the
// vertices.
const std::vector<TPoint> Triangle = {TPoint(40, 30), TPoint(150, 40), TPoint(90, 130)};

TEST_F(PathModeTest, ButtonWithAnEllipseStartsFromItsOutline) {
  ShowSelection(TMyShape::ssEllipse, TRect(20, 30, 120, 110));
  F->MenuItem("BtnVectorialPath")->trigger();
  ASSERT_TRUE(F->Path);
  EXPECT_EQ(F->VerticesMode(), 2);
  EXPECT_TRUE(F->Path->isVisible());
  EXPECT_TRUE(F->Path->BezierMode());
  // One vertex on each side of the box is enough, since the Bezier curves between them make the
  // ellipse.
  EXPECT_EQ(F->Path->PointsCount(), 4);
  EXPECT_TRUE(F->Path->Closed());
  EXPECT_EQ(F->Path->PathMode(), TPathMode::pmEdit);
  EXPECT_EQ(F->Path->BmpBounds(0), TRect(20, 30, 120, 110)) << "the four vertices touch the ellipse's box";
  EXPECT_FALSE(Doc->Sel->Visible()) << "the selection frame is hidden while the path is edited";
  EXPECT_EQ(Dialogs, 0);
}

TEST_F(PathModeTest, ButtonWithAMagicWandSelectionRestoresOrAsksForAFile) {
  ShowSelection(TMyShape::ssBitmap, TRect(10, 10, 60, 60));
  // Nothing memorised: the open dialog is shown (and cancelled: no path mode).
  F->MenuItem("BtnVectorialPath")->trigger();
  EXPECT_EQ(Dialogs, 1);
  EXPECT_FALSE(F->Path);
  EXPECT_EQ(F->VerticesMode(), 0);

  Draw(Triangle);
  // No declines the file only. The path is still memorised on closing, which the second half of
  // the test depends on.
  Answer = mrNo;
  Click("PopPathFermer");
  ASSERT_FALSE(F->Path);
  ShowSelection(TMyShape::ssBitmap, TRect(10, 10, 60, 60));
  F->MenuItem("BtnVectorialPath")->trigger();
  EXPECT_EQ(Dialogs, 1) << "the memorised path comes back without a dialog";
  ASSERT_TRUE(F->Path);
  EXPECT_EQ(Vertices(), Triangle);
  EXPECT_EQ(F->Path->PathMode(), TPathMode::pmEdit);
}

TEST_F(PathModeTest, ClicksAddVerticesAndThePopupFollowsTheirCount) {
  // A new path starts empty and in adding mode, so plain clicks append vertices.
  F->MenuItem("MenuOutilsPathNew")->trigger();
  ASSERT_TRUE(F->Path);
  EXPECT_EQ(F->Path->PathMode(), TPathMode::pmAdd);
  EXPECT_TRUE(Ticked("PopPathAjouter"));
  EXPECT_TRUE(Enabled("PopPathOpen"));
  EXPECT_TRUE(Enabled("PopPathFermer"));
  for (const char* Name : {"PopPathSupprimer", "PopPathModif", "PopPathDeplacer", "PopPathClosed", "PopPathTransform",
                           "PopPathContourRemplir", "PopPathToSel", "PopPathClear", "PopPathSave"})
    EXPECT_FALSE(Enabled(Name)) << Name << " on an empty path";

  ClickAt(Triangle);
  EXPECT_EQ(Vertices(), Triangle);
  EXPECT_TRUE(F->Path->PathChanged());
  for (const char* Name : {"PopPathSupprimer", "PopPathModif", "PopPathDeplacer", "PopPathClosed", "PopPathTransform",
                           "PopPathContourRemplir", "PopPathToSel", "PopPathClear", "PopPathSave"})
    EXPECT_TRUE(Enabled(Name)) << Name << " with three vertices";
  // Polyline: no control points to reset.
  EXPECT_FALSE(Enabled("PopPathReset"));
  EXPECT_FALSE(Enabled("PopPathSymetric"));
  Click("PopPathBezier");
  EXPECT_TRUE(F->Path->BezierMode());
  EXPECT_EQ(F->Path->PathMode(), TPathMode::pmEdit) << "Bezier mode on a path of points goes to editing";
  EXPECT_TRUE(Ticked("PopPathModif"));
  EXPECT_FALSE(Ticked("PopPathAjouter"));
  EXPECT_TRUE(Enabled("PopPathReset"));
  EXPECT_TRUE(Enabled("PopPathAntialias"));
  Click("PopPathDeplacer");
  EXPECT_EQ(F->Path->PathMode(), TPathMode::pmMoveAll);
  Click("PopPathClosed");
  EXPECT_TRUE(F->Path->Closed());
  EXPECT_TRUE(Ticked("PopPathClosed"));
  // The status bar shows the path's bounds.
  EXPECT_TRUE(F->StatusPanels[3]->Text().contains(QStringLiteral("40:30"))) << F->StatusPanels[3]->Text().toStdString();
}

TEST_F(PathModeTest, PopupItemsCarryTheirTags) {
  // Tags are unique only within a group of items: PopPathAjouter and PopPathToSel both carry 1.
  // Changing one changes what its handler receives.
  const std::pair<const char*, int> Tags[] = {{"PopPathAjouter", 1},       {"PopPathSupprimer", 2}, {"PopPathModif", 3},
                                              {"PopPathReset", 4},         {"PopPathDeplacer", 5},  {"PopPathContourRemplir", 2},
                                              {"PopPathToSel", 1},         {"PopPathFlipH", 0},     {"PopPathFlipV", 1},
                                              {"PopPathRotate90", 2},      {"PopPathRotate90a", 3}, {"PopPathRotate180", 4}};
  for (const auto& [Name, Tag] : Tags) {
    ASSERT_TRUE(Item(Name)) << Name;
    EXPECT_EQ(Item(Name)->data().toInt(), Tag) << Name;
  }
  for (const char* Name : {"PopPathClosed", "PopPathBezier", "PopPathSymetric", "PopPathGrid", "PopPathGridMagnet",
                           "PopPathResetAll", "PopPathAntialias", "PopPathTransform", "PopPathClear", "PopPathOpen",
                           "PopPathSave", "PopPathFermer", "PopPathTransformFree"})
    EXPECT_TRUE(Item(Name)) << Name;
  EXPECT_EQ(Item("PopPathFermer")->text(), QStringLiteral("Fermer"));
  EXPECT_EQ(Item("PopPathContourRemplir")->text(), QStringLiteral("Contour et remplissage..."));
}

TEST_F(PathModeTest, FlipTurnsThePathWithinItsBounds) {
  Draw(Triangle);
  const TRect Before = F->Path->BmpBounds(0);
  Click("PopPathFlipV");
  // A mirror about the middle of the bounds leaves the bounds alone. The limits add up to 190 in x
  // and 160 in y, so each mirrored coordinate is again a whole number and the second flip can give
  // back the exact vertices.
  EXPECT_EQ(F->Path->BmpBounds(0), Before);
  EXPECT_NE(Vertices(), Triangle);
  Click("PopPathFlipV");
  EXPECT_EQ(Vertices(), Triangle) << "flipped twice it is back";
}

TEST_F(PathModeTest, CloseOnOnePointAsksNothing) {
  F->MenuItem("MenuOutilsPathNew")->trigger();
  ClickAt({TPoint(50, 50)});
  ASSERT_EQ(F->Path->PointsCount(), 1);
  // The path does count as changed, so it is the single point, not a clear flag, that keeps the
  // question away.
  ASSERT_TRUE(F->Path->PathChanged());
  Click("PopPathFermer");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  EXPECT_FALSE(F->Path);
  EXPECT_EQ(F->VerticesMode(), 0);
}

TEST_F(PathModeTest, CloseAsksOnAChangedPathAndCancelKeepsIt) {
  Draw(Triangle);
  Answer = mrCancel;
  Click("PopPathFermer");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], GetTrDlgPath2);
  ASSERT_TRUE(F->Path) << "Cancel keeps the path mode";
  EXPECT_EQ(Vertices(), Triangle);
  // Yes and a cancelled save dialog: the same.
  Answer = mrYes;
  // Pick is empty, so the save dialog is cancelled. Closing then has to stop, or the unsaved path
  // would be lost.
  Click("PopPathFermer");
  EXPECT_EQ(Dialogs, 1);
  EXPECT_TRUE(F->Path);
}

TEST_F(PathModeTest, NewAnsweredNoEmptiesThePath) {
  Draw(Triangle);
  Answer = mrNo;
  Click("PopPathClear");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], GetTrDlgPath2);
  ASSERT_TRUE(F->Path);
  // The path is emptied but the mode stays on, unlike closing.
  EXPECT_EQ(F->Path->PointsCount(), 0);
  EXPECT_EQ(Dialogs, 0) << "nothing saved";
}

TEST_F(PathModeTest, GridFromThePopupIsPutBackOnClose) {
  TMyImageLayeredView* View = Doc->View;
  // Both settings start off, so the values switched on from the popup differ from those that must
  // return.
  View->SetShowGrid(false);
  View->GridAlign = false;
  F->MenuItem("MenuOutilsPathNew")->trigger();
  EXPECT_FALSE(Ticked("PopPathGrid"));
  Click("PopPathGrid");
  Click("PopPathGridMagnet");
  EXPECT_TRUE(View->ShowGrid());
  EXPECT_TRUE(View->GridAlign);
  EXPECT_TRUE(Ticked("PopPathGrid"));
  EXPECT_TRUE(Ticked("PopPathGridMagnet"));
  // The path has no vertices, so closing raises no question and no Answer is needed.
  Click("PopPathFermer");
  EXPECT_FALSE(View->ShowGrid());
  EXPECT_FALSE(View->GridAlign);
}

TEST_F(PathModeTest, RevertOnlyOnAnImageOfTheSameSize) {
  OpenPathSubmenu();
  EXPECT_FALSE(F->MenuItem("MenuOutilsPathRevert")->isEnabled()) << "nothing memorised";
  Draw(Triangle);
  Answer = mrNo;
  Click("PopPathFermer");
  ASSERT_FALSE(F->Path);
  OpenPathSubmenu();
  EXPECT_TRUE(F->MenuItem("MenuOutilsPathRevert")->isEnabled());

  Open(240, 160);
  OpenPathSubmenu();
  EXPECT_FALSE(F->MenuItem("MenuOutilsPathRevert")->isEnabled()) << "another size";

  TNewImgForm* Same = Open(200, 160);
  // The revert command works on the active image, so the new window must have become that one.
  ASSERT_EQ(ActiveImageForm(), Same);
  OpenPathSubmenu();
  ASSERT_TRUE(F->MenuItem("MenuOutilsPathRevert")->isEnabled());
  F->MenuItem("MenuOutilsPathRevert")->trigger();
  ASSERT_TRUE(F->Path);
  EXPECT_EQ(F->Path->View(), Same->View);
  EXPECT_EQ(Vertices(), Triangle);
  // A restored path counts as unchanged, which lets the next close go through without a question.
  EXPECT_FALSE(F->Path->PathChanged());
  // A new path drops the memorised one.
  Click("PopPathFermer");
  // This path is closed while still empty, so it leaves nothing to revert to either.
  F->MenuItem("MenuOutilsPathNew")->trigger();
  Click("PopPathFermer");
  OpenPathSubmenu();
  EXPECT_FALSE(F->MenuItem("MenuOutilsPathRevert")->isEnabled());
}

TEST_F(PathModeTest, ImageSizeChangeForgetsTheMemorisedPath) {
  Draw(Triangle);
  Answer = mrNo;
  Click("PopPathFermer");
  ASSERT_TRUE(MemPathAvailable(200, 160));
  // Called directly, without resizing the image. The size asked about stays 200 by 160, so the
  // false result below means the path was forgotten and not that the sizes differ.
  F->TailleChangee();
  EXPECT_FALSE(MemPathAvailable(200, 160));
}

TEST_F(PathModeTest, ConvertToSelectionMakesThePolygonTheSelection) {
  Draw(Triangle);
  Answer = mrNo;
  Click("PopPathToSel");
  EXPECT_FALSE(F->Path);
  ASSERT_TRUE(Doc->Sel->Visible());
  EXPECT_EQ(Doc->Sel->Shape(), TMyShape::ssPolygon);
  // Right and bottom lie one past the last pixel: the largest vertex coordinates, 150 and 130,
  // give 151 and 131.
  EXPECT_EQ(Doc->Sel->BmpSelRect(), TRect(40, 30, 151, 131));
  // The mask: selected black on white.
  auto Mask = F->WholeLayerSelectionMask(false, 0);
  ASSERT_TRUE(Mask);
  // At x 90 the top edge is near y 34 and the lowest vertex is at y 130, so y 60 is well inside.
  EXPECT_EQ(PixelAt(*Mask, 90, 60) & 0xFF, 0u) << "inside the triangle";
  // At y 120 the left edge has reached x 85, so x 45 is outside the shape though still in its box.
  EXPECT_EQ(PixelAt(*Mask, 45, 120) & 0xFF, 0xFFu) << "in the box, outside the triangle";
  EXPECT_EQ(PixelAt(*Mask, 10, 10) & 0xFF, 0xFFu);
}

TEST_F(PathModeTest, SaveThenOpenGivesTheSamePath) {
  Draw(Triangle);
  Pick = Dir.filePath(QStringLiteral("triangle.gwv"));
  Click("PopPathSave");
  EXPECT_TRUE(F->Path) << "saving keeps the mode";
  ASSERT_TRUE(QFileInfo::exists(Pick));
  // The file takes 60 bytes plus 8 for each vertex, so 84 here. A change in the written layout
  // shows up in this check.
  EXPECT_EQ(QFileInfo(Pick).size(), 60 + 8 * 3);
  EXPECT_FALSE(F->Path->PathChanged());
  // Saved: emptied with no question.
  Click("PopPathClear");
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(F->Path->PointsCount(), 0);
  Click("PopPathOpen");
  const std::vector<TPoint> V = Vertices();
  ASSERT_EQ(V.size(), Triangle.size());
  // Fitted in the background: the same shape, centred.
  for (size_t i = 1; i < V.size(); ++i) {
    // Opening may shift the whole path, so only offsets from the first vertex are compared: (110,
    // 10) for the second and (50, 100) for the third.
    EXPECT_EQ(V[i].X - V[0].X, Triangle[i].X - Triangle[0].X);
    EXPECT_EQ(V[i].Y - V[0].Y, Triangle[i].Y - Triangle[0].Y);
  }
  // An opened path starts in the mode that moves it as a whole, ready to be placed.
  EXPECT_EQ(F->Path->PathMode(), TPathMode::pmMoveAll);
  Click("PopPathFermer");

  // From the Tools menu, with the mode off.
  Doc = Open(200, 160);
  F->MenuItem("MenuOutilsPathOpen")->trigger();
  ASSERT_TRUE(F->Path);
  EXPECT_EQ(F->Path->PointsCount(), 3);
  EXPECT_TRUE(PathStreamMessages) << "the messages are back on after the dialog";
}

TEST_F(PathModeTest, EscClosesTheMode) {
  F->MenuItem("MenuOutilsPathNew")->trigger();
  // Two points are enough for the save question; CloseOnOnePointAsksNothing covers the case below
  // that.
  ClickAt({TPoint(20, 20), TPoint(80, 90)});
  Answer = mrNo;
  QKeyEvent Down(QEvent::KeyPress, Qt::Key_Escape, {});
  // Sent to the image view and not to the path control, so the key must work when the view
  // receives it.
  QCoreApplication::sendEvent(Doc->View, &Down);
  QCoreApplication::processEvents();
  EXPECT_FALSE(F->Path);
  EXPECT_EQ(F->VerticesMode(), 0);
  EXPECT_EQ(Messages.size(), 1) << "a changed path asks first";
}

TEST_F(PathModeTest, CommandsAndClosingRefuseWhileTheModeLasts) {
  F->MenuItem("MenuOutilsPathNew")->trigger();
  ASSERT_EQ(F->VerticesMode(), 2);
  // An action the form has never seen, standing for an ordinary command.
  QAction Other(QStringLiteral("&Flou"));
  EXPECT_FALSE(F->ActionPossible(&Other));
  ASSERT_FALSE(Messages.isEmpty());
  EXPECT_EQ(Messages.last(), GetTrDlgPath1);
  EXPECT_TRUE(F->DisableMenu());
  EXPECT_FALSE(F->MenuItem("MenuOutilsPathNew")->isEnabled());
  EXPECT_FALSE(Doc->FormCloseQuery());
  // The window must survive a real close request as well as the direct query above.
  Doc->SubWindow()->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(ActiveImageForm(), Doc);
  EXPECT_TRUE(F->Path);
  Click("PopPathFermer");
  EXPECT_TRUE(F->ActionPossible(&Other));
}

TEST_F(PathModeTest, AWindowClosedAnywayEndsThePathFirst) {
  Draw(Triangle);
  // Passing true closes the image although the mode would refuse. The path is tied to this
  // document's view, so it must not remain once the window is gone.
  ASSERT_TRUE(F->FermerImage(Doc, true));
  QCoreApplication::processEvents();
  EXPECT_FALSE(F->Path);
  EXPECT_EQ(F->VerticesMode(), 0);
  EXPECT_EQ(F->VerticesEditor, nullptr);
}

TEST_F(PathModeTest, DialogDisablesThePath) {
  F->MenuItem("MenuOutilsPathNew")->trigger();
  QDialog Effect;
  F->SetDialogueForm(&Effect);
  EXPECT_FALSE(F->Path->isEnabled());
  // Withdraws the dialog before the local object goes out of scope, and gives the path back to the
  // user.
  F->SetDialogueForm(nullptr);
  EXPECT_TRUE(F->Path->isEnabled());
}

TEST_F(PathModeTest, ParametricTransformScalesThePath) {
  Draw(Triangle);
  const TRect Before = F->Path->BmpBounds(0);
  Click("PopPathTransformFree");
  ASSERT_TRUE(RotPathForm());
  ASSERT_TRUE(RotPathForm()->isVisible());
  ASSERT_TRUE(RotPathForm()->Path);
  EXPECT_EQ(RotPathForm()->Path->BmpBounds(0), Before);
  // The bar set and let go, as a user does.
  RotPathForm()->TBEchelle->setValue(50);
  // Setting the value only moves the bar; the key release stands for the user letting go of it.
  QTest::keyRelease(RotPathForm()->TBEchelle, Qt::Key_Right);
  QTest::mouseClick(RotPathForm()->BOk, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(RotPathForm()->isVisible());
  const TRect After = F->Path->BmpBounds(0);
  // The triangle spans about 110 by 100, so half is near 55 by 50. The margin of 2 allows for
  // vertices rounded to whole pixels.
  EXPECT_NEAR(After.Width(), Before.Width() / 2, 2);
  EXPECT_NEAR(After.Height(), Before.Height() / 2, 2);
  Answer = mrNo;
  Click("PopPathFermer");
  // The dialog object outlives the mode, so its pointer has to be cleared or it would refer to a
  // path that no longer exists.
  EXPECT_EQ(RotPathForm()->Path, nullptr) << "the dialog lets the path go with the mode";
}

TEST_F(PathModeTest, StrokeAndFillDrawsThePathInOneUndoStep) {
  Draw({TPoint(20, 80), TPoint(180, 80)});
  const int Steps = F->ListeUndo()->Count();
  Click("PopPathContourRemplir");
  TCRPathForm* D = nullptr;
  // The dialog is searched for among the open windows, and the visibility test skips a hidden one
  // of the same type.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* C = qobject_cast<TCRPathForm*>(W); C && C->isVisible()) D = C;
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->Path);
  EXPECT_EQ(D->Path->VertexCount(), 2);
  D->CBContour->setChecked(true);
  D->ColorEdit1->SetColor(clBlue);
  // With a width of 5 centred on y 80, the pixel read below lies in the middle of the line and not
  // on its edge.
  D->SELargeur->SetValue(5);
  QTest::mouseClick(D->BOk, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(D->isVisible());
  // The whole drawing is a single step, so one Undo must bring the picture back.
  EXPECT_EQ(F->ListeUndo()->Count(), Steps + 1);
  const TBitmap* B = F->LeBitmap();
  EXPECT_EQ(PixelAt(*B, 100, 80), clBlue) << "the line is drawn along the path";
  EXPECT_EQ(PixelAt(*B, 100, 20), clRed) << "away from it the picture stays";
  F->Undo();
  // The bitmap is fetched again, because the pointer taken before the undo may no longer be the
  // current one.
  EXPECT_EQ(PixelAt(*F->LeBitmap(), 100, 80), clRed);
  EXPECT_TRUE(F->Path) << "the path mode goes on";
}

}  // namespace
