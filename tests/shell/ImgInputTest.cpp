// Clicks and drags on a document window's image reach the handler of the mode: the
// current tool, the rubber band, the layer move, the middle-button zoom; nothing but the
// window's focus while a dialog is registered.
#include <QComboBox>
#include <QMenu>

#include "ShellFixture.h"
#include "document/Undo.h"
#include "shell/LayerNavigator.h"
#include "shell/ShellParts.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A palette that notes what reaches it: "same document:stage:button".
class TNotingPalette : public IToolsPalettePart {
 public:
  TNewImgForm* Doc = nullptr;
  QStringList Calls;
  bool LayerTool = false;
  bool LayerToolSelected() override { return LayerTool; }
  // The first field is 1 when the event came with the expected window. Buttons appear as Qt's
  // numbers, 1 for left and 2 for right, so "1:0:2" is a right press on Doc. Position and
  // modifiers are not recorded.
  void ToolMouse(TNewImgForm* D, int Stage, Qt::MouseButton Button, Qt::KeyboardModifiers, TPoint) override {
    Calls << QStringLiteral("%1:%2:%3").arg(D == Doc).arg(Stage).arg(int(Button));
  }
};

// Every test starts with a shown main window, one open image of 200 by 150 at zoom 1, and Palette
// installed as the tools palette.
class ImgInputTest : public ShellTest {
 protected:
  TMainForm* F = nullptr;
  TNewImgForm* D = nullptr;
  QWidget* Port = nullptr;
  TNotingPalette Palette;
  // An alias of the palette's own list, so it fills as events arrive and needs no copying.
  QStringList& ToolCalls = Palette.Calls;

  // The palette goes in last, after the image is open and Doc is set, so calls made while opening
  // do not reach ToolCalls and later ones compare with the right window.
  void SetUp() override {
    ShellTest::SetUp();
    F = MakeShownForm();
    D = OpenImage(200, 150);
    // At zoom 1 an image pixel covers one screen pixel, so distances dragged on screen are
    // distances in the image.
    D->View->SetZoom(1);
    QTest::qWait(10);
    Port = D->View->viewport();
    Palette.Doc = D;
    InstallShellPart<IToolsPalettePart>(&Palette);
  }
  // The shell was given a bare pointer to a member of this fixture, so it is withdrawn before the
  // base takes the rest down.
  void TearDown() override {
    InstallShellPart<IToolsPalettePart>(nullptr);
    ShellTest::TearDown();
  }
  // Tests give image coordinates; this turns them into viewport points, where the mouse events are
  // sent.
  QPoint At(int X, int Y) {
    const TPoint P = D->View->BmpToClient(TPoint(X, Y));
    return QPoint(P.X, P.Y);
  }
  // Sends a move at the midpoint as well as at the end, so the handlers see a real drag and not a
  // jump from press to release.
  void Drag(Qt::MouseButton Button, QPoint A, QPoint B) {
    QTest::mousePress(Port, Button, Qt::NoModifier, A);
    QTest::mouseMove(Port, (A + B) / 2);
    QTest::mouseMove(Port, B);
    QTest::mouseRelease(Port, Button, Qt::NoModifier, B);
  }
};

TEST_F(ImgInputTest, PressesAndReleasesReachTheTool) {
  D->View->SetSelectionMode(TSelMode::smNone);
  QTest::mouseClick(Port, Qt::LeftButton, Qt::NoModifier, At(10, 10));
  QTest::mouseClick(Port, Qt::RightButton, Qt::NoModifier, At(10, 10));
  // Stage 0 is the press and stage 2 the release; both must arrive for each of the two buttons.
  EXPECT_TRUE(ToolCalls.contains(QStringLiteral("1:0:1")));
  EXPECT_TRUE(ToolCalls.contains(QStringLiteral("1:2:1")));
  EXPECT_TRUE(ToolCalls.contains(QStringLiteral("1:0:2")));
  EXPECT_TRUE(ToolCalls.contains(QStringLiteral("1:2:2")));
}

TEST_F(ImgInputTest, ARegisteredDialogKeepsTheToolOut) {
  QWidget Dialog;
  F->SetDialogueForm(&Dialog);
  D->View->SetSelectionMode(TSelMode::smNone);
  Drag(Qt::LeftButton, At(10, 10), At(50, 40));
  EXPECT_TRUE(ToolCalls.isEmpty()) << ToolCalls.join(u' ').toStdString();
  // Dialog lives on the stack, so it is unregistered before the test returns and destroys it.
  F->SetDialogueForm(nullptr);
}

TEST_F(ImgInputTest, MiddleClickGoesBackToTheAutomaticZoom) {
  // With the setting on, the click moves the zoom list to entry 0, the automatic one; with it off,
  // entry 10 stays chosen.
  struct {
    bool Wheel;
    int Expected;
  } Cases[] = {{true, 0}, {false, 10}};
  for (const auto& C : Cases) {
    MainSettings.TrackBallZoom = C.Wheel;
    F->EdiZoom->setCurrentIndex(10);
    // Applies the entry just chosen, so each round starts from a fixed zoom whatever the one
    // before left.
    F->MajZoomImage();
    ASSERT_EQ(F->EdiZoom->currentIndex(), 10);
    QTest::mouseClick(Port, Qt::MiddleButton, Qt::NoModifier, At(10, 10));
    EXPECT_EQ(F->EdiZoom->currentIndex(), C.Expected) << C.Wheel;
    EXPECT_EQ(D->FlagAutoZoom, C.Wheel);
    EXPECT_FALSE(F->FlagZoomSouris);
  }
  EXPECT_TRUE(ToolCalls.filter(QStringLiteral(":0:")).isEmpty()) << "the middle button is not a tool's";
}

TEST_F(ImgInputTest, DragInShapeModeMakesTheSelection) {
  D->View->SetSelectionMode(TSelMode::smShape);
  Drag(Qt::LeftButton, At(20, 30), At(90, 80));
  EXPECT_TRUE(D->SelVisible());
  // The rectangle runs exactly from the press point to the release point; no extra pixel is added
  // at the right or bottom.
  EXPECT_EQ(D->SelRect(), TRect(20, 30, 90, 80));
}

TEST_F(ImgInputTest, DragInLayerModeMovesTheLayerAsOneStep) {
  auto P = SolidBitmap(40, 30, clBlue);
  D->LayerNav()->AddLayer(P.get(), nullptr, TPoint(10, 10), 100, QStringLiteral("#1"));
  QCoreApplication::processEvents();
  D->View->SetSelectionMode(TSelMode::smMoveLayer);
  // Counted after the layer is added, so a step made by AddLayer is not taken for one of the move.
  const int Steps = D->ListeUndo().Count();
  Drag(Qt::LeftButton, At(20, 20), At(50, 35));
  TLayerItem* L = D->Image()->CurrentLayer();
  // The drag covers (30, 15), so the layer goes from (10, 10) to (40, 25). The next one adds (10,
  // 0) and starts at (45, 30), which lies inside the moved layer.
  EXPECT_EQ(L->Pos, TPoint(40, 25));
  EXPECT_EQ(D->ListeUndo().Count(), Steps + 1);
  Drag(Qt::LeftButton, At(45, 30), At(55, 30));
  EXPECT_EQ(L->Pos, TPoint(50, 25));
  EXPECT_EQ(D->ListeUndo().Count(), Steps + 1) << "a second move of the same layer continues the step";
  F->Undo();
  // One Undo takes back both drags. The layer is fetched again here, so the check does not rely on
  // the earlier pointer outliving the undo.
  EXPECT_EQ(D->Image()->CurrentLayer()->Pos, TPoint(10, 10));
  F->Redo();
  EXPECT_EQ(D->Image()->CurrentLayer()->Pos, TPoint(50, 25));
}

TEST_F(ImgInputTest, ADragInThePanelReordersAsOneUndoStep) {
  auto P = SolidBitmap(10, 10, clBlue);
  D->LayerNav()->AddLayer(P.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  D->LayerNav()->AddLayer(P.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#2"));
  const int Steps = D->ListeUndo().Count();
  // Calls the panel's move directly instead of dragging rows: the layer at index 2 goes to index
  // 1, and "#1" is pushed up to 2.
  D->LayerNav()->Move(2, 1, true);
  EXPECT_EQ(D->Image()->Layers()->GetItem(1)->Caption, QStringLiteral("#2"));
  EXPECT_EQ(D->ListeUndo().Count(), Steps + 1);
  F->Undo();
  EXPECT_EQ(D->Image()->Layers()->GetItem(1)->Caption, QStringLiteral("#1"));
  EXPECT_EQ(D->Image()->Layers()->GetItem(2)->Caption, QStringLiteral("#2"));
}

TEST_F(ImgInputTest, ALayerChosenInThePanelShowsItsBoundsInTheStatusBar) {
  auto P = SolidBitmap(40, 30, clBlue);
  D->LayerNav()->AddLayer(P.get(), nullptr, TPoint(10, 12), 100, QStringLiteral("#1"));
  // Puts the choice back on the background, so that pressing the row of layer 1 is a real change.
  D->Image()->SetLayerIndex(0);
  D->LayerNav()->ResetLayerIndex();
  QCoreApplication::processEvents();
  Palette.LayerTool = true;
  // Emptied first, so text left by an earlier update cannot satisfy the check.
  F->StatusPanels[3]->SetText(QString());
  // The panel's top row is the top layer.
  TLayerNavigator* Nav = D->LayerNav();
  // Rows and layers are numbered in opposite directions, so the layer index is converted before
  // the height of the press is worked out, counted from the first row in view.
  const int Row = Nav->RowToIndex(1);
  QTest::mousePress(Nav, Qt::LeftButton, {}, QPoint(Nav->width() / 2, Nav->TopMargin + (Row - Nav->TopItem()) * Nav->RowHeight() + 10));
  ASSERT_EQ(D->Image()->LayerIndex(), 1);
  // The second corner is the last pixel inside the layer: 10 + 40 - 1 = 49 and 12 + 30 - 1 = 41.
  EXPECT_EQ(F->StatusPanels[3]->Text(), QStringLiteral("10:12 => 49:41 (L=40  H=30)"));
  Palette.LayerTool = false;
}

TEST_F(ImgInputTest, RightReleaseWithTheLayerToolOpensTheLayerPopupAtThePointer) {
  QMenu* Pop = F->findChild<QMenu*>(QStringLiteral("PopCalque"));
  ASSERT_NE(Pop, nullptr);
  // Takes away the view's own popup menu, so it cannot answer the right click in place of the
  // layer popup.
  D->View->SetPopupMenu(nullptr);
  D->View->SetSelectionMode(TSelMode::smNone);
  QTest::mouseClick(Port, Qt::RightButton, Qt::NoModifier, At(50, 40));
  EXPECT_FALSE(Pop->isVisible()) << "only with the layer tool";
  Palette.LayerTool = true;
  QTest::mouseClick(Port, Qt::RightButton, Qt::NoModifier, At(50, 40));
  EXPECT_TRUE(Pop->isVisible());
  EXPECT_EQ(Pop->pos(), Port->mapToGlobal(At(50, 40)));
  // Closed before the left click, or the popup left open would fail the next check by itself.
  Pop->hide();
  // The left button opens nothing.
  QTest::mouseClick(Port, Qt::LeftButton, Qt::NoModifier, At(50, 40));
  EXPECT_FALSE(Pop->isVisible());
  Palette.LayerTool = false;
}

}  // namespace
