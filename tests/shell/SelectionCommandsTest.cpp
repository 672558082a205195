// The Selection menu's transformations, drawing mode and keys, the selection button, the
// popups' file and size entries, the selection frame's own events and the toolbar's colour
// mode buttons, on the real main window with the tools palette installed after it.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QToolBar>

#include "PaletteFixture.h"
#include "controls/FoncUtils.h"
#include "controls/MyMenu.h"
#include "document/Undo.h"
#include "dialogs/document/Pe.h"
#include "shell/FullScreenCommands.h"
#include "shell/LayerCommands.h"
#include "shell/SelectionMenu.h"
#include "shell/StatusPanel.h"

namespace {

// Runs the commands on the fixture's 200 x 120 document through the same actions a user reaches.
// Item() finds main window actions, PopItem() finds popup entries, and Opened() and Click() bring
// the menu states up to date first, as opening a menu would.
class SelectionCommandsTest : public PaletteShellTest {
 protected:
  TSelectionControl* Sel() const { return Doc->Sel; }
  TMyImageLayered* Img() const { return Doc->Image(); }
  int Layers() const { return Img()->Layers()->Count(); }
  QAction* Item(const char* Name) const { return Form->MenuItem(Name); }
  QMenu* Pop(const char* Name) const { return Form->findChild<QMenu*>(QString::fromLatin1(Name)); }
  QAction* PopItem(const char* Popup, const char* Name) const {
    return Pop(Popup)->findChild<QAction*>(QString::fromLatin1(Name));
  }
  // A popup as it stands when it opens.
  QMenu* Opened(const char* Name) const {
    QMenu* M = Pop(Name);
    // The signal is emitted by hand, so the slots that prepare the popup run without a menu
    // appearing on screen and waiting for input.
    emit M->aboutToShow();
    return M;
  }
  // Shape, inversion and rectangle are all set before the frame is shown, so nothing is carried
  // over from a selection made earlier in the same test.
  void ShowFrame(TMyShape Shape, const TRect& R) {
    Sel()->SetShape(Shape);
    Sel()->SetInvert(false);
    Sel()->SetBmpSelRect(R);
    AfficherSelection(Form.get());
  }
  int UndoCount() const { return Form->ListeUndo()->Count(); }
  // Runs an item the way a click does once its menu has opened.
  void Click(QAction* A) {
    Form->UpdateMenuStates();
    // A fatal assertion returns from this function only, and needs it to return void. The calling
    // test goes on after it.
    ASSERT_NE(A, nullptr);
    A->trigger();
    QCoreApplication::processEvents();
  }
};

// The source pixel (in the selected rectangle of W x H) that each transformation puts at
// (X, Y) of its result.
TPoint SourceOf(int Tag, int X, int Y, int W, int H) {
  // W and H are the size of the source rectangle, not of the result. For the quarter turns X
  // therefore runs below H and Y below W.
  switch (Tag) {
    case 0: return {X, H - 1 - Y};          // mirrored top to bottom
    case 1: return {W - 1 - X, Y};          // mirrored left to right
    // With a 60 x 30 source, the result's (0, 0) comes from (0, 29): the bottom left corner moves
    // to the top left.
    case 2: return {Y, H - 1 - X};          // a quarter turn clockwise
    // With a 60 x 30 source, the result's (0, 0) comes from (59, 0): the top right corner moves to
    // the top left.
    case 3: return {W - 1 - Y, X};          // a quarter turn counter-clockwise
    default: return {W - 1 - X, H - 1 - Y};  // a half turn
  }
}

TEST_F(SelectionCommandsTest, PopupTransformationsCopyTheSelectionTurnedToANewLayer) {
  const TRect R(10, 20, 70, 50);  // 60 x 30
  TBitmap Source;
  // A copy taken before the first command, so each round compares with the untouched picture.
  Source.Assign(Layer());
  // The order matters: the index into this table is also the Tag that SourceOf() switches on.
  const struct {
    const char* Name;
    const char* Caption;
  } Items[] = {{"PopSelTransformSymHoriz", "Symétrie verticale"},
               {"PopSelTransformSymVerti", "Symétrie horizontale"},
               {"PopSelTransform90h", "Rotation 90° horaire"},
               {"PopSelTransform90a", "Rotation 90° antihoraire"},
               {"PopSelTransform180", "Rotation 180°"}};
  for (int Tag = 0; Tag < 5; ++Tag) {
    SCOPED_TRACE(Items[Tag].Name);
    // Chosen again in each round, because the command leaves another tool current, as the check on
    // CurrentTool() below shows.
    P->SetTool(toolSel);
    ShowFrame(TMyShape::ssRect, R);
    Opened("PopSel");
    QAction* A = PopItem("PopSel", Items[Tag].Name);
    ASSERT_NE(A, nullptr);
    ASSERT_TRUE(A->isEnabled());
    A->trigger();
    QCoreApplication::processEvents();
    // Holds in each round only because the undo at the end of the round before brought the picture
    // back to one layer.
    ASSERT_EQ(Layers(), 2) << "a new layer holds the turned copy";
    const TLayerItem* L = Img()->Layers()->GetItem(1);
    const bool Turned = Tag == 2 || Tag == 3;
    const int W = R.Width(), H = R.Height();
    // A quarter turn swaps the sides: 60 x 30 becomes 30 x 60.
    ASSERT_EQ(L->Bitmap()->Width(), Turned ? H : W);
    ASSERT_EQ(L->Bitmap()->Height(), Turned ? W : H);
    // The copy keeps the selection's top left corner, not its centre, even when its sides are
    // swapped.
    EXPECT_EQ(L->Pos, R.TopLeft());
    // Mismatches are counted and checked once, so a wrong turn gives one failure and not up to
    // 1800, one for each pixel.
    int Wrong = 0;
    for (int Y = 0; Y < L->Bitmap()->Height(); ++Y)
      for (int X = 0; X < L->Bitmap()->Width(); ++X) {
        const TPoint S = SourceOf(Tag, X, Y, W, H);
        Wrong += GetBitmapPixel(*L->Bitmap(), X, Y) != GetBitmapPixel(Source, R.Left + S.X, R.Top + S.Y);
      }
    EXPECT_EQ(Wrong, 0);
    // The frame takes the copy's place; the layer tool moves the new layer at once.
    EXPECT_EQ(Sel()->BmpSelRect(), TRect(R.Left, R.Top, R.Left + L->Bitmap()->Width(), R.Top + L->Bitmap()->Height()));
    EXPECT_EQ(P->CurrentTool(), 13);
    // One step, titled with the item, takes it all back.
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QString::fromUtf8(Items[Tag].Caption));
    Click(Item("MenuEditionUndo"));
    EXPECT_EQ(Layers(), 1);
  }
}

TEST_F(SelectionCommandsTest, MenuTransformationsTurnOnlyTheFrame) {
  const TRect R(30, 10, 110, 50);  // 80 x 40
  // The expected shapes all start from ssTriangle1. The left to right mirror gives the same shape
  // back, while the top to bottom mirror and the half turn both give ssTriangle3. The quarter
  // turns keep the top left corner and swap the sides, so 80 x 40 at (30, 10) ends at (70, 90).
  struct {
    const char* Name;
    TMyShape Shape;
    TRect Rect;
  } Cases[] = {{"MenuTransformSymHoriz", TMyShape::ssTriangle3, R},
               {"MenuTransformSymVerti", TMyShape::ssTriangle1, R},
               {"MenuTransform90h", TMyShape::ssTriangle2, TRect(30, 10, 70, 90)},
               {"MenuTransform90a", TMyShape::ssTriangle4, TRect(30, 10, 70, 90)},
               {"MenuTransform180", TMyShape::ssTriangle3, R}};
  // Taken once before the loop and compared after it, so a change to the pixels by any of the five
  // items shows.
  const uint64_t Picture = BitmapDigest(*Layer());
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Shape and rectangle are set afresh in each round, otherwise the turns would add up and the
    // table would not hold.
    ShowFrame(TMyShape::ssTriangle1, R);
    Click(Item(C.Name));
    EXPECT_EQ(Sel()->Shape(), C.Shape);
    EXPECT_EQ(Sel()->BmpSelRect(), C.Rect);
    EXPECT_TRUE(Sel()->Visible());
    EXPECT_EQ(Layers(), 1) << "the menu's items leave the picture alone";
  }
  EXPECT_EQ(BitmapDigest(*Layer()), Picture);
}

TEST_F(SelectionCommandsTest, ModeDilaterDrawsTheSelectionFromItsCentre) {
  P->SetTool(toolSel);
  QMenu* Mode = Form->SubMenu("MenuSelMode");
  ASSERT_NE(Mode, nullptr);
  // Both cases use the same stroke from (100, 60) to (120, 70), which is 20 across and 10 down.
  // From the centre it reaches as far the other way, to (80, 50); otherwise the start point is the
  // corner. The second case also switches the centre mode off again.
  struct {
    const char* Item;
    bool FromCentre;
    TRect Expected;
  } Cases[] = {{"MenuSelMode2", true, TRect(80, 50, 120, 70)}, {"MenuSelMode1", false, TRect(100, 60, 120, 70)}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item);
    Click(Item(C.Item));
    // The check marks are read only after the submenu's opening signal, which gives its slots the
    // chance to refresh them.
    emit Mode->aboutToShow();
    EXPECT_EQ(Item("MenuSelMode2")->isChecked(), C.FromCentre);
    EXPECT_EQ(Item("MenuSelMode1")->isChecked(), !C.FromCentre);
    Stroke({{100, 60}, {110, 65}, {120, 70}});
    ASSERT_TRUE(Sel()->Visible());
    const TRect Got = Sel()->BmpSelRect();
    // One pixel either way for the band's end point.
    EXPECT_NEAR(Got.Left, C.Expected.Left, 1);
    EXPECT_NEAR(Got.Top, C.Expected.Top, 1);
    EXPECT_NEAR(Got.Right, C.Expected.Right, 1);
    EXPECT_NEAR(Got.Bottom, C.Expected.Bottom, 1);
  }
}

TEST_F(SelectionCommandsTest, SelectionButtonShowsAndHidesTheFrame) {
  QAction* Button = Item("BtnSelection");
  ASSERT_NE(Button, nullptr);
  Form->UpdateMenuStates();
  ASSERT_TRUE(Button->isEnabled());
  // No selection yet: the whole image.
  Click(Button);
  ASSERT_TRUE(Sel()->Visible());
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(0, 0, 200, 120));
  // The hint names what the next click will do, so it reads "Masquer" while the frame is visible
  // and "Afficher" once it is hidden.
  EXPECT_EQ(Button->toolTip(), QStringLiteral("Masquer la sélection [%1]").arg(ShortCutToText(QKeySequence(QStringLiteral("Ctrl+D")))));
  Click(Button);
  EXPECT_FALSE(Sel()->Visible());
  EXPECT_EQ(Button->toolTip(), QStringLiteral("Afficher la sélection [%1]").arg(ShortCutToText(QKeySequence(QStringLiteral("Ctrl+D")))));
  Click(Button);
  EXPECT_TRUE(Sel()->Visible()) << "the hidden selection comes back";
}

TEST_F(SelectionCommandsTest, ShortcutsSelectTheLayerAndNeverRepeatWithTheFullScreenKey) {
  EXPECT_EQ(Item("MenuSelCalque")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
  EXPECT_EQ(Item("MenuZoomPe")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
  EXPECT_EQ(Item("MenuEditionRepeter")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));

  // A layer at (30, 40), 50 x 20, current: Ctrl+Shift+A selects it.
  TBitmap Part(50, 20);
  AddLayerFromBitmap(QStringLiteral("#1"), &Part, nullptr, TPoint{30, 40});
  // The added layer is current without being selected by the test, and Ctrl+Shift+A depends on
  // that.
  ASSERT_EQ(Img()->LayerIndex(), 1);
  Form->UpdateMenuStates();
  // Qt matches a window's shortcuts only while that window is active, so it is activated before
  // the keys are sent.
  QApplication::setActiveWindow(Form.get());
  QTest::keySequence(Form.get(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
  ASSERT_TRUE(Sel()->Visible());
  // The layer's position plus its size: 30 + 50 = 80 and 40 + 20 = 60.
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(30, 40, 80, 60));
  // Hidden so that the filter below runs with no selection on show.
  Form->MasquerSelection();

  // A filter that Repeat can run again.
  SelectLayerIndex(0);
  Click(Item("MenuFiltreAdoucir"));
  ASSERT_TRUE(Form->RepeatPossible());
  const int Steps = UndoCount();
  // The picture after one run of the filter. Ctrl+F must leave this digest as it is and
  // Ctrl+Shift+F must change it.
  const uint64_t Once = BitmapDigest(*Layer());
  QApplication::setActiveWindow(Form.get());
  // Ctrl+F shows the full-screen view, which Esc leaves.
  bool FullScreenShown = false;
  // Queued before the key is sent, so that it also fires if the view runs an event loop of its own
  // and holds up the call. Esc is sent only when the view is really up, and the flag keeps what
  // was seen for the check after the view has gone.
  QTimer::singleShot(0, Form.get(), [&] {
    TPeForm* V = FullScreenView();
    FullScreenShown = V && V->isVisible();
    if (FullScreenShown) QTest::keyClick(V, Qt::Key_Escape);
  });
  QTest::keySequence(Form.get(), QKeySequence(QStringLiteral("Ctrl+F")));
  QCoreApplication::processEvents();
  EXPECT_TRUE(FullScreenShown);
  EXPECT_EQ(BitmapDigest(*Layer()), Once) << "Ctrl+F never changes the picture";
  EXPECT_EQ(UndoCount(), Steps);
  // The main window is the active one again once the view is left.
  QApplication::setActiveWindow(Form.get());
  QTest::keySequence(Form.get(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
  QCoreApplication::processEvents();
  EXPECT_NE(BitmapDigest(*Layer()), Once) << "Repeat's own key runs the filter again";
  // Exactly one more step: the filter ran once for the key, not twice.
  EXPECT_EQ(UndoCount(), Steps + 1);
}

TEST_F(SelectionCommandsTest, PopupsOfferFileAndSizeEntries) {
  struct {
    const char* Popup;
    const char* Name;
    const char* Caption;
  } Cases[] = {{"PopForm", "PopFormNouveau", "Nouveau..."},
               {"PopForm", "PopFormOuvrir", "Ouvrir..."},
               {"PopImg", "PopImgEnregistrerSous", "Enregistrer sous..."},
               {"PopImg", "PopImgFermer", "Fermer"},
               {"PopImg", "PopImgRedim", "Taille de l'image..."},
               {"PopImg", "PopImgZone", "Taille de la zone de travail..."},
               {"PopImg", "PopImgAdapter", "Adapter l'image..."}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Opened(C.Popup);
    QAction* A = PopItem(C.Popup, C.Name);
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->text(), QString::fromUtf8(C.Caption));
    EXPECT_TRUE(A->isEnabled());
  }
  // The size entry opens its dialog.
  PopItem("PopImg", "PopImgRedim")->trigger();
  QCoreApplication::processEvents();
  QWidget* Redim = nullptr;
  // The dialog is looked up by object name among the application's windows and must be visible, so
  // a hidden one does not count. The search runs after trigger() has returned, so the dialog must
  // not block its caller.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->objectName() == QLatin1String("RedimForm") && W->isVisible()) Redim = W;
  ASSERT_NE(Redim, nullptr) << "the image size dialog is up";
  Redim->close();
  QCoreApplication::processEvents();
  // Close shuts the image's window (without saving, should it ask).
  CatchMessageBoxes();
  // The answer has to be in place before Close is triggered, since a question about saving would
  // come up during that call.
  Answer = mrNo;
  Opened("PopImg");
  PopItem("PopImg", "PopImgFermer")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->EnfantActif(), nullptr);
  // The popup is opened again with no image left, so that its entries are brought up to date
  // before they are checked as disabled.
  Opened("PopImg");
  EXPECT_FALSE(PopItem("PopImg", "PopImgFermer")->isEnabled());
  EXPECT_FALSE(PopItem("PopImg", "PopImgRedim")->isEnabled());
  // The document's window has been closed, so the fixture's pointer is cleared and nothing reaches
  // the document through it afterwards.
  Doc = nullptr;
}

TEST_F(SelectionCommandsTest, RectangleDrawnAfterAFreeFormSelectionCanBeResized) {
  // A layer whose left half is opaque: selecting it traces a free-form outline.
  TBitmap Part(60, 40);
  TBitmap Mask(60, 40);
  // Black marks the opaque columns 0 to 29 and white the transparent ones from 30 to 59. The
  // outline then differs from the layer's rectangle, which makes the selection an ssBitmap.
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 60; ++X) SetBitmapPixel(Mask, X, Y, X < 30 ? clBlack : clWhite);
  AddLayerFromBitmap(QStringLiteral("#1"), &Part, &Mask, TPoint{20, 20});
  MenuSelCalqueClick(Form.get());
  ASSERT_TRUE(Sel()->Visible());
  ASSERT_EQ(Sel()->Shape(), TMyShape::ssBitmap);
  EXPECT_FALSE(Sel()->CanResizeSel);
  // A rectangle drawn with the selection tool.
  SelectLayerIndex(0);
  P->SetTool(toolSel);
  ChangerForme(Form.get(), TMyShape::ssRect, false, 2);
  // Choosing the rectangle shape does not make the frame resizable yet. It is the stroke below
  // that has to do so, which this check pins down.
  ASSERT_FALSE(Sel()->CanResizeSel);
  Stroke({{100, 50}, {130, 70}, {150, 90}});
  ASSERT_TRUE(Sel()->Visible());
  ASSERT_EQ(Sel()->Shape(), TMyShape::ssRect);
  EXPECT_TRUE(Sel()->CanResizeSel);
  // Alt and an arrow key make it one pixel wider.
  const TRect Before = Sel()->BmpSelRect();
  int Key = Qt::Key_Right;
  Sel()->KeyDown(Key, Qt::AltModifier);
  // Only the right edge moves: the width grows by one and Left stays where it was.
  EXPECT_EQ(Sel()->BmpSelRect().Width(), Before.Width() + 1);
  EXPECT_EQ(Sel()->BmpSelRect().Left, Before.Left);
}

TEST_F(SelectionCommandsTest, ColourModeButtonsFollowTheirMenuItems) {
  // Two layers, so that the background may be hidden.
  TBitmap Part(50, 20);
  AddLayerFromBitmap(QStringLiteral("#1"), &Part, nullptr, TPoint{30, 40});
  // The background's fields are set directly, without a command, so UpdateMenuStates() has to be
  // called after each change for the actions to follow.
  TLayerItem* Bkg = Img()->Layers()->GetItem(0);
  struct {
    const char* Name;
    bool Visible;
    int Opacity;
  } Cases[] = {{"opaque background", true, 100}, {"hidden background", false, 100}, {"translucent background", true, 50}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Bkg->Visible = C.Visible;
    Bkg->Opacity = uint8_t(C.Opacity);
    Form->UpdateMenuStates();
    // Button and item are compared with each other, not with a fixed value, so the test holds
    // whatever the rule for each background is. The fixed expectation for a hidden background
    // comes after the loop.
    EXPECT_EQ(Item("BtnIndex")->isEnabled(), Item("MenuModeIndex")->isEnabled());
    EXPECT_EQ(Item("BtnRVB")->isEnabled(), Item("MenuModeRGB")->isEnabled());
  }
  // The menu refuses indexed colours for a hidden background: so does the button.
  Bkg->Visible = false;
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuModeIndex")->isEnabled());
  EXPECT_FALSE(Item("BtnIndex")->isEnabled());
}

TEST_F(SelectionCommandsTest, MovingTheFrameShowsItsRectangleAndADoubleClickTogglesItsBox) {
  ShowFrame(TMyShape::ssRect, TRect(10, 20, 70, 50));
  // Emptied first, so the text read below can only come from the move.
  Form->StatusPanels[3]->SetText(QString());
  int Key = Qt::Key_Right;
  Sel()->KeyDown(Key, {});
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(11, 20, 71, 50));
  // The frame's right and bottom are exclusive, while the panel shows the last pixel inside: (11,
  // 20, 71, 50) reads as 11:20 => 70:49.
  EXPECT_TRUE(Form->StatusPanels[3]->Text().startsWith(QStringLiteral("11:20 => 70:49"))) << Form->StatusPanels[3]->Text().toStdString();

  // The starting state is read and not assumed; two double clicks must lead back to it.
  const bool Box = Sel()->ShowBounds();
  const QPoint Centre = Sel()->rect().center();
  QTest::mouseDClick(Sel(), Qt::LeftButton, {}, Centre);
  EXPECT_EQ(Sel()->ShowBounds(), !Box);
  QTest::mouseDClick(Sel(), Qt::LeftButton, {}, Centre);
  EXPECT_EQ(Sel()->ShowBounds(), Box);
}

TEST_F(SelectionCommandsTest, QuickAdjustOppositeClicksCancelOnlyWithNoFrameChangeBetween) {
  // Steps is what the pair of clicks adds to the undo list: 0 when the second takes the first
  // back, 2 when each click keeps its own step. Both frame cases end with the frame as visible as
  // it began, so it is the change in between that separates the clicks, not the final state.
  struct {
    const char* Name;
    std::function<void()> Between;
    int Steps;  // quick-adjust steps left after plus then minus
  } Cases[] = {
      {"nothing between", [] {}, 0},
      {"frame shown then hidden", [this] {
         ShowFrame(TMyShape::ssRect, TRect(0, 0, 200, 120));
         Form->MasquerSelection();
       }, 2},
      {"frame hidden then shown", [this] {
         Form->MasquerSelection();
         AfficherSelection(Form.get());
       }, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // This case hides the frame first, so it has to start with one on show; the other two start
    // with none.
    if (std::string(C.Name) == "frame hidden then shown")
      ShowFrame(TMyShape::ssRect, TRect(0, 0, 200, 120));
    else
      Form->MasquerSelection();
    // Counted anew in each round, because the cases before may have left their steps in the list.
    const int Steps = UndoCount();
    const uint64_t Picture = BitmapDigest(*Layer());
    Click(Item("BtnLumPlus"));
    ASSERT_EQ(UndoCount(), Steps + 1);
    C.Between();
    Click(Item("BtnLumMoins"));
    EXPECT_EQ(UndoCount(), Steps + C.Steps);
    if (C.Steps == 0) {
      EXPECT_EQ(BitmapDigest(*Layer()), Picture) << "the second click took the first back";
    } else {
      ASSERT_NE(Form->ListeUndo()->CurrentUndo(), nullptr);
      // The last step carries the minus button's own title, so the second click was recorded as an
      // adjustment of its own.
      EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), Item("BtnLumMoins")->toolTip());
    }
  }
}

TEST_F(SelectionCommandsTest, SubmenusShowAnArrow) {
  // The arrows looked for below are drawn by the program, so the test first makes sure that the
  // item is one it draws itself.
  ASSERT_TRUE(IsOwnerDrawnItem(Form->SubMenu("MenuSelTransform")->menuAction())) << "the program draws the drop-downs";
  ShowFrame(TMyShape::ssRect, TRect(10, 20, 70, 50));
  QMenu* M = Form->SubMenu("MenuSelection");
  M->popup(QPoint(10, 10));
  // The menu has to be on screen before it is grabbed, so that its items are laid out and have
  // their geometry.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(M));
  const QImage Shot = M->grab().toImage();
  // Pixels other than the menu's colour in the column right of the captions.
  auto Marks = [&](QAction* A) {
    const QRect G = M->actionGeometry(A);
    // The item's own background: its top right corner.
    const QRgb Back = Shot.pixel(G.right() - 1, G.top());
    int N = 0;
    for (int Y = G.top(); Y <= G.bottom(); ++Y)
      for (int X = G.right() - MenuCheckMarkWidth() + 2; X <= G.right() - 1; ++X) N += Shot.pixel(X, Y) != Back;
    return N;
  };
  // More than 4 differing pixels are asked for, so a stray one does not pass as an arrow. The
  // plain item must have none at all in the same strip.
  EXPECT_GT(Marks(Form->SubMenu("MenuSelTransform")->menuAction()), 4) << "a submenu's item has its arrow";
  EXPECT_GT(Marks(Form->SubMenu("MenuSelForme")->menuAction()), 4);
  EXPECT_EQ(Marks(Item("MenuSelInverser")), 0) << "a plain item has none";
  M->hide();
}

TEST_F(SelectionCommandsTest, SelectAllTakesTheRectangleAndTheSelectionTool) {
  // Shape, frame and tool all start different from what Select All should leave, so none of the
  // checks below can pass by itself.
  ChangerForme(Form.get(), TMyShape::ssEllipse, false, 0);
  ShowFrame(TMyShape::ssEllipse, TRect(10, 20, 70, 50));
  P->SetTool(toolMagic);
  Click(Item("MenuSelTout"));
  ASSERT_TRUE(Sel()->Visible());
  EXPECT_EQ(Sel()->Shape(), TMyShape::ssRect);
  EXPECT_EQ(Sel()->BmpSelRect(), TRect(0, 0, 200, 120));
  // The view keeps the shape for the next stroke apart from the frame's own, so both are checked.
  EXPECT_EQ(Doc->View->SelShape(), TMyShape::ssRect) << "the next rubber band draws a rectangle too";
  EXPECT_EQ(P->CurrentTool(), toolSel);
}

TEST_F(SelectionCommandsTest, ZoomedInTheCropProposesAFrameWithinTheVisiblePart) {
  Form->EdiZoom->setCurrentIndex(15);  // 1600 %
  Form->MajZoomImage();
  QCoreApplication::processEvents();
  // The visible part is turned from view to image coordinates, the ones BmpSelRect() uses, so the
  // two rectangles can be compared directly.
  const TRect Visible = Doc->View->ClientToBmp(Doc->View->ImgVisibleRect());
  // Makes sure the zoom took effect: if the whole 200 pixel width were in view, the bounds checked
  // below would prove little.
  ASSERT_LT(Visible.Width(), 200) << "the view shows part of the image";
  ASSERT_FALSE(Sel()->Visible());
  Click(Item("MenuImageRecadrer"));
  ASSERT_TRUE(Sel()->Visible()) << "the first use proposes the frame";
  const TRect R = Sel()->BmpSelRect();
  EXPECT_FALSE(R.IsEmpty());
  EXPECT_GE(R.Left, Visible.Left);
  EXPECT_GE(R.Top, Visible.Top);
  EXPECT_LE(R.Right, Visible.Right);
  EXPECT_LE(R.Bottom, Visible.Bottom);
  // The background still has its full width: with no frame on show, the command only proposes one
  // and leaves the pixels for later.
  EXPECT_EQ(Img()->Layers()->GetItem(0)->Bitmap()->Width(), 200) << "nothing cropped yet";
}

TEST_F(SelectionCommandsTest, APastedPictureLargerThanTheViewStartsAtTheImagesEdge) {
  Form->EdiZoom->setCurrentIndex(15);  // 1600 %: a small part of the image in view
  Form->MajZoomImage();
  QCoreApplication::processEvents();
  // At 300 x 200 the picture is larger than the whole 200 x 120 image, and so larger than any part
  // of it in view. Centring it there could give a negative position, where (0, 0) is expected.
  QImage Big(300, 200, QImage::Format_RGB32);
  Big.fill(qRgb(20, 200, 90));
  QGuiApplication::clipboard()->setImage(Big);
  QCoreApplication::processEvents();
  Click(Item("MenuEditionCollerSel"));
  ASSERT_EQ(Layers(), 2);
  EXPECT_EQ(Img()->CurrentLayer()->Pos, TPoint(0, 0));
  // The clipboard is shared by the whole process, so the picture is taken out again before other
  // tests read it.
  QGuiApplication::clipboard()->clear();
}

TEST_F(SelectionCommandsTest, ToolbarHintsTellTheKeyOfTheirItem) {
  const struct {
    const char* Button;
    const char* Item;
  } Pairs[] = {{"BtnNew", "MenuFichierNouveau"},   {"BtnOuvrir", "MenuFichierOuvrir"},
               {"BtnImprimer", "MenuFichierImprimer"}, {"BtnCopier", "MenuEditionCopier"},
               {"BtnCollerSel", "MenuEditionCollerSel"}, {"BtnText", "MenuTexte"}};
  for (const auto& Pair : Pairs) {
    SCOPED_TRACE(Pair.Button);
    ASSERT_NE(Item(Pair.Button), nullptr);
    ASSERT_FALSE(Item(Pair.Item)->shortcut().isEmpty());
    // The expected hint is built from the menu item's own caption and key, so a renamed item or a
    // changed shortcut needs no change here, but a button that no longer follows its item fails.
    EXPECT_EQ(Item(Pair.Button)->toolTip(), QStringLiteral("%1 [%2]").arg(CleanMenuCaption(Item(Pair.Item)->text()),
                                                                        ShortCutToText(Item(Pair.Item)->shortcut())));
  }
  // A button without an item of its own keeps its plain hint.
  EXPECT_FALSE(Item("BtnLumPlus")->toolTip().contains(u'['));
  // Undo tells its step and its key; the image popup's copy reads the step alone.
  Click(Item("MenuFiltreAdoucir"));
  // The step's title is read from the undo list, so the checks do not depend on the filter's
  // caption.
  const QString Step = Form->ListeUndo()->CurrentUndo()->Caption();
  EXPECT_EQ(Form->BtnUndo->toolTip(),
            QStringLiteral("Défaire %1 [%2]").arg(Step, ShortCutToText(Form->MenuEditionUndo->shortcut())));
  Opened("PopImg");
  EXPECT_EQ(PopItem("PopImg", "PopImgUndo")->text(), QStringLiteral("Défaire %1").arg(Step));
}

}  // namespace
