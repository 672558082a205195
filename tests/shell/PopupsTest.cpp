// The context popups of the image and the selection frame, the mouse mode and popups of
// the view for each tool, the image cursors and the interaction lock, on a shown main
// window with the tools palette.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QContextMenuEvent>
#include <QMenu>

#include "PaletteFixture.h"
#include "shell/ImgForm.h"
#include "shell/MainTools.h"
#include "shell/ShellParts.h"
#include "tools/Outils.h"
#include "document/MyGraphic.h"
#include "shell/ImgCursor.h"
#include "shell/Popups.h"
#include "shell/SelectionMenu.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

using namespace gwtest;

// A shown main window with the docked palette and a 200 x 120 document.
class PopupsTest : public PaletteShellTest {
 protected:
  void SetUp() override {
    PaletteShellTest::SetUp();
    ResetSelectionMenuState();
    StartupContext.AppInForeground = true;
  }
  void TearDown() override {
    ResetSelectionMenuState();
    PaletteShellTest::TearDown();
  }
  QMenu* Pop(const char* Name) { return Form->findChild<QMenu*>(QString::fromLatin1(Name)); }
  QAction* Item(QMenu* M, const char* Name) { return M->findChild<QAction*>(QString::fromLatin1(Name)); }
  // Opens a popup's item states as its showing does.
  QMenu* Opened(const char* Name) {
    QMenu* M = Pop(Name);
    EXPECT_NE(M, nullptr) << Name;
    emit M->aboutToShow();
    return M;
  }
  void ShowSelection(const TRect& R) {
    Doc->Sel->SetShape(TMyShape::ssRect);
    Doc->Sel->SetBmpSelRect(R);
    AfficherSelection(Form.get());
  }
  // A second layer above the background, current.
  TLayerItem* AddLayer() {
    auto B = TestPicture(60, 40, 3);
    Doc->Image()->AddLayer(B.get(), nullptr, {10, 10}, 100, QStringLiteral("#1"));
    Doc->Image()->SetLayerIndex(1);
    return Doc->Image()->CurrentLayer();
  }
};

TEST_F(PopupsTest, SelectionAndImagePopupsFollowTheLayerAndTheBackground) {
  ShowSelection({20, 20, 80, 60});
  struct {
    const char* What;
    std::function<void()> Make;
    bool Copy, Cut, Duplicate, Transform, Crop, Paste;
    const char* CropCaption;
  } const Cases[] = {
      {"background", [] {}, true, true, true, true, true, true, "Recadrer l'image"},
      {"visible layer", [this] { AddLayer(); }, true, true, true, true, true, true, "Recadrer le calque"},
      {"hidden layer", [this] { AddLayer()->Visible = false; }, false, false, false, false, false, true,
       "Recadrer le calque"},
      {"locked layer", [this] { AddLayer()->Locked = true; }, true, false, true, true, false, true,
       "Recadrer le calque"},
      {"inverted frame", [this] { Doc->Sel->SetInvert(true); }, true, true, true, false, false, true,
       "Recadrer l'image"},
      {"keyed background", [this] { Form->LeFond()->Transparent = true; }, true, true, false, true, true, false,
       "Recadrer l'image"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    C.Make();
    QMenu* Sel = Opened("PopSel");
    EXPECT_EQ(Item(Sel, "PopSelCopier")->isEnabled(), C.Copy);
    EXPECT_EQ(Item(Sel, "PopSelCouper")->isEnabled(), C.Cut);
    EXPECT_EQ(Item(Sel, "PopSelEffacer")->isEnabled(), C.Cut);
    EXPECT_EQ(Item(Sel, "PopSelDupliquer")->isEnabled(), C.Duplicate);
    EXPECT_EQ(Sel->findChild<QMenu*>(QStringLiteral("PopSelTransform"))->menuAction()->isEnabled(), C.Transform);
    EXPECT_EQ(Item(Sel, "PopSelRecadrer")->text(), QString::fromUtf8(C.CropCaption));
    if (Form->CommandBound(C.CropCaption[10] == 'i' ? "MenuImageRecadrer" : "MenuCalqueRecadrer")) {
      EXPECT_EQ(Item(Sel, "PopSelRecadrer")->isEnabled(), C.Crop);
    }
    EXPECT_EQ(Item(Sel, "PopSelCopierFusion")->isEnabled(), Doc->Image()->Layers()->Count() > 1);
    QMenu* Img = Opened("PopImg");
    EXPECT_EQ(Item(Img, "PopImgCopier")->isEnabled(), C.Copy);
    // Pasting needs an image on the clipboard besides.
    if (!C.Paste) {
      EXPECT_FALSE(Item(Img, "PopImgColler")->isEnabled());
    }
    EXPECT_EQ(Item(Img, "PopImgUndo")->isEnabled(), Form->BtnUndo->isEnabled());
    // Back to the background alone, a shown plain frame.
    while (Doc->Image()->Layers()->Count() > 1) {
      Doc->Image()->SetLayerIndex(1);
      Doc->Image()->DeleteLayer(1);
    }
    Doc->Image()->SetLayerIndex(0);
    Form->LeFond()->Transparent = false;
    Doc->Sel->SetInvert(false);
  }
}

TEST_F(PopupsTest, SelectionPopupDuplicatesTheSelectionIntoANewLayer) {
  ShowSelection({20, 20, 80, 60});
  QMenu* Sel = Opened("PopSel");
  const int Before = Doc->Image()->Layers()->Count();
  Item(Sel, "PopSelDupliquer")->trigger();
  ASSERT_EQ(Doc->Image()->Layers()->Count(), Before + 1);
  const TLayerItem* L = Doc->Image()->CurrentLayer();
  EXPECT_EQ(L->Bitmap()->Width(), 60);
  EXPECT_EQ(L->Bitmap()->Height(), 40);
  EXPECT_EQ(P->CurrentTool(), toolLayer);
  // The ratio item shows and toggles the frame's proportions.
  ShowSelection({20, 20, 80, 60});
  Doc->Sel->AspectRatio = false;
  Sel = Opened("PopSel");
  EXPECT_FALSE(Item(Sel, "PopSelRatio")->isChecked());
  Item(Sel, "PopSelRatio")->trigger();
  EXPECT_TRUE(Doc->Sel->AspectRatio);
}

// "Coller dedans" of the selection popup offers the Edit menu's two ways: the clipboard's
// picture centred in the selection as it is, or fitted to it keeping its proportions.
TEST_F(PopupsTest, PasteIntoFromTheSelectionPopupCentresOrFits) {
  ShowSelection({20, 20, 120, 120});
  QImage Img(50, 25, QImage::Format_RGB32);
  Img.fill(qRgb(1, 254, 3));
  QGuiApplication::clipboard()->setImage(Img);
  const TColor Pasted = TColor(0x03FE01);
  QMenu* Sel = Opened("PopSel");
  auto* Into = Sel->findChild<QMenu*>(QStringLiteral("PopSelCollerIn"));
  ASSERT_NE(Into, nullptr);
  EXPECT_TRUE(Into->menuAction()->isEnabled());
  EXPECT_EQ(Item(Sel, "PopSelCollerIn"), Into->menuAction());
  QStringList Names, Captions;
  for (QAction* A : Into->actions()) {
    Names << A->objectName();
    Captions << A->text();
    EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
  }
  EXPECT_EQ(Names, (QStringList{QStringLiteral("PopSelCollerIn1"), QStringLiteral("PopSelCollerIn2")}));
  EXPECT_EQ(Captions, (QStringList{QStringLiteral("Centrer"), QStringLiteral("Ajuster la taille")}));
  const struct {
    const char* Way;
    TPoint Inside, Outside;
  } Ways[] = {
      // 50 x 25 in the middle of the 100 x 100 selection: (45, 57) to (94, 81).
      {"PopSelCollerIn1", {70, 70}, {30, 70}},
      // Fitted: 100 x 50 across the selection's width, (20, 45) to (119, 94).
      {"PopSelCollerIn2", {30, 70}, {70, 35}},
  };
  for (const auto& W : Ways) {
    SCOPED_TRACE(W.Way);
    ShowSelection({20, 20, 120, 120});
    Sel = Opened("PopSel");
    ASSERT_TRUE(Item(Sel, W.Way)->isEnabled());
    Item(Sel, W.Way)->trigger();
    EXPECT_EQ(PixelAt(*Layer(), W.Inside.X, W.Inside.Y), Pasted);
    EXPECT_NE(PixelAt(*Layer(), W.Outside.X, W.Outside.Y), Pasted);
    // One undo step takes it back.
    Form->MenuEditionUndo->trigger();
    EXPECT_NE(PixelAt(*Layer(), W.Inside.X, W.Inside.Y), Pasted);
  }
  // Nothing to paste: the submenu is off.
  QGuiApplication::clipboard()->clear();
  Sel = Opened("PopSel");
  EXPECT_FALSE(Into->menuAction()->isEnabled());
}

TEST_F(PopupsTest, EachToolGivesTheViewItsMouseModeAndPopups) {
  ShowSelection({20, 20, 80, 60});
  struct {
    int Tool;
    int Combine;
    TSelMode Mode;
    const char* ViewPopup;  // nullptr: none
    bool FrameTransparent;
  } const Cases[] = {
      {toolSel, 0, TSelMode::smShape, "PopImg", false},
      {toolLayer, 0, TSelMode::smMoveLayer, "PopCalque", false},
      {toolMagic, 0, TSelMode::smNone, "PopImg", false},
      {toolPinceau1, 0, TSelMode::smNone, nullptr, true},
      {toolRemplir, 0, TSelMode::smNone, nullptr, true},
      {toolSel, 1, TSelMode::smShape, nullptr, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "tool " << C.Tool << " combine " << C.Combine);
    P->SetTool(C.Tool);
    CombineSelMode = C.Combine;
    VerifierSelModeEtPopup(Form.get());
    EXPECT_EQ(Doc->View->SelectionMode(), C.Mode);
    EXPECT_EQ(Doc->View->PopupMenu(), C.ViewPopup ? Pop(C.ViewPopup) : nullptr);
    EXPECT_EQ(Doc->Sel->PopupMenu, C.ViewPopup ? Pop("PopSel") : nullptr);
    EXPECT_EQ(Doc->Sel->Transparent(), C.FrameTransparent);
  }
  CombineSelMode = 0;
  // A registered dialog blocks the popups whatever the tool.
  P->SetTool(toolSel);
  QWidget Dialog;
  Form->SetDialogueForm(&Dialog);
  VerifierSelModeEtPopup(Form.get());
  EXPECT_EQ(Doc->View->PopupMenu(), nullptr);
  EXPECT_EQ(Doc->View->SelectionMode(), TSelMode::smNone);
  Form->SetDialogueForm(nullptr);
  VerifierSelModeEtPopup(Form.get());
  EXPECT_EQ(Doc->View->PopupMenu(), Pop("PopImg"));
  // A right click on the frame opens the selection popup.
  const QPoint Inside(Doc->Sel->width() / 2, Doc->Sel->height() / 2);
  QContextMenuEvent E(QContextMenuEvent::Mouse, Inside, Doc->Sel->mapToGlobal(Inside));
  QCoreApplication::sendEvent(Doc->Sel, &E);
  EXPECT_TRUE(Pop("PopSel")->isVisible());
  Pop("PopSel")->hide();
}

TEST_F(PopupsTest, InteractionLockDropsAndRestoresTheMouseModeAndPopups) {
  P->SetTool(toolSel);
  VerifierSelModeEtPopup(Form.get());
  EnableHint(Form.get(), false, true, true);
  EXPECT_EQ(Doc->View->SelectionMode(), TSelMode::smNone);
  EXPECT_EQ(Doc->View->PopupMenu(), nullptr);
  EXPECT_FALSE(Form->EdiZoom->isEnabled());
  EXPECT_FALSE(Form->HintsEnabled());
  EnableHint(Form.get(), true, true, true);
  EXPECT_EQ(Doc->View->SelectionMode(), TSelMode::smShape);
  EXPECT_EQ(Doc->View->PopupMenu(), Pop("PopImg"));
  EXPECT_TRUE(Form->EdiZoom->isEnabled());
  EXPECT_TRUE(Form->HintsEnabled());
}

TEST_F(PopupsTest, ImageCursorFollowsTheTool) {
  MainSettings.CursorEx = false;
  // The hot spot tells the drawn cursors apart.
  struct {
    int Tool;
    Qt::CursorShape Shape;
    QPoint Hot;  // for a drawn cursor
  } const Cases[] = {
      {toolPipette, Qt::BitmapCursor, {2, 29}},  {toolRemplir, Qt::BitmapCursor, {4, 27}},
      {toolMagic, Qt::BitmapCursor, {8, 8}},     {toolScroll, Qt::OpenHandCursor, {}},
      {toolLayer, Qt::ArrowCursor, {}},          {toolPinceau1, Qt::CrossCursor, {}},
      {toolGoutte, Qt::BitmapCursor, {8, 2}},    {toolAero, Qt::BitmapCursor, {8, 8}},
      {toolDoigt, Qt::BitmapCursor, {11, 1}},   {toolSel, Qt::ArrowCursor, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "tool " << C.Tool);
    P->SetTool(C.Tool);
    MajCurseur(Form.get(), Doc);
    const QCursor& Cur = Doc->View->ImgCursor();
    EXPECT_EQ(Cur.shape(), C.Shape);
    if (C.Shape == Qt::BitmapCursor) {
      EXPECT_EQ(Cur.hotSpot(), C.Hot);
    }
  }
  // The brush outline replaces the cursor of the painting tools.
  MainSettings.CursorEx = true;
  P->SetTool(toolPinceau1);
  MajCurseur(Form.get(), Doc);
  EXPECT_EQ(Doc->View->ImgCursor().shape(), Qt::BlankCursor);
  // The polygon selection shows the lasso, or the polygon drawn point by point.
  P->SetTool(toolSel);
  Doc->View->SetSelShape(TMyShape::ssPolygon);
  Doc->View->MultiLine = false;
  MajCurseur(Form.get(), Doc);
  EXPECT_EQ(Doc->View->ImgCursor().hotSpot(), QPoint(6, 24));
  Doc->View->MultiLine = true;
  MajCurseur(Form.get(), Doc);
  EXPECT_EQ(Doc->View->ImgCursor().hotSpot(), QPoint(8, 8));
  // In the background the tool cursor falls back to the arrow.
  StartupContext.AppInForeground = false;
  P->SetTool(toolRemplir);
  MajCurseur(Form.get(), Doc);
  EXPECT_EQ(Doc->View->ImgCursor().shape(), Qt::ArrowCursor);
  StartupContext.AppInForeground = true;
}

TEST_F(PopupsTest, FingerCursorIsAPointingHandDrawnBlackOnWhite) {
  MainSettings.CursorEx = false;
  P->SetTool(toolDoigt);
  QCursor::setPos(Doc->View->viewport()->mapToGlobal(Client(100, 60)));
  MajCurseur(Form.get(), Doc);
  const QCursor& Cur = Doc->View->ImgCursor();
  ASSERT_NE(Cur.shape(), Qt::PointingHandCursor) << "the desktop's hand no longer stands in";
  ASSERT_EQ(Cur.shape(), Qt::BitmapCursor);
  EXPECT_EQ(Cur.hotSpot(), QPoint(11, 1));
  const QImage Pic = Cur.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(Pic.size(), QSize(32, 32));
  // The fingertip is the hot spot: the outline is there, the finger white below it.
  EXPECT_GT(qAlpha(Pic.pixel(11, 1)), 128);
  EXPECT_LT(qGray(Pic.pixel(11, 1)), 100);
  for (const QPoint In : {QPoint(11, 5), QPoint(11, 12), QPoint(16, 24), QPoint(24, 22)}) {
    EXPECT_EQ(Pic.pixel(In), qRgba(255, 255, 255, 255)) << In.x() << "," << In.y();
  }
  // Black along the edge of the finger, clear around the hand.
  for (const QPoint Edge : {QPoint(8, 8), QPoint(14, 6)}) {
    EXPECT_GT(qAlpha(Pic.pixel(Edge)), 128) << Edge.x() << "," << Edge.y();
    EXPECT_LT(qGray(Pic.pixel(Edge)), 100) << Edge.x() << "," << Edge.y();
  }
  for (const QPoint Out : {QPoint(1, 1), QPoint(30, 2), QPoint(20, 5), QPoint(1, 30)})
    EXPECT_EQ(qAlpha(Pic.pixel(Out)), 0) << Out.x() << "," << Out.y();
}

TEST_F(PopupsTest, ShapeSubmenusCheckTheShapeTheyReferTo) {
  Doc->Sel->SetShape(TMyShape::ssEllipse);
  Doc->Sel->SetBmpSelRect({20, 20, 80, 60});
  AfficherSelection(Form.get());
  Doc->View->SetSelShape(TMyShape::ssLosange);
  QMenu* Main = Form->SubMenu("MenuSelForme");
  ASSERT_NE(Main, nullptr);
  emit Main->aboutToShow();
  EXPECT_TRUE(Form->MenuItem("MenuSelEllipse")->isChecked());
  EXPECT_FALSE(Form->MenuItem("MenuSelEllipse")->isEnabled());
  EXPECT_FALSE(Form->MenuItem("MenuSelLosange")->isChecked());
  EXPECT_TRUE(Form->MenuItem("MenuSelRect")->isEnabled());
  // A frame without outline points offers no polygon.
  EXPECT_FALSE(Form->MenuItem("MenuSelPolygone")->isEnabled());
  // The image popup's copy refers to the next rubber band, and changes only it.
  QMenu* Img = Pop("PopImg")->findChild<QMenu*>(QStringLiteral("PopImgForme"));
  ASSERT_NE(Img, nullptr);
  emit Img->aboutToShow();
  EXPECT_TRUE(Item(Img, "PopImgLosange")->isChecked());
  EXPECT_TRUE(Item(Img, "PopImgPolygone")->isEnabled());
  Item(Img, "PopImgTriangle1")->trigger();
  EXPECT_EQ(Doc->View->SelShape(), TMyShape::ssTriangle1);
  EXPECT_EQ(Doc->Sel->Shape(), TMyShape::ssEllipse);
}

}  // namespace
