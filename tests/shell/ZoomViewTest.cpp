// The zoom of the active image through the real main window (zoom buttons, zoom box,
// zoom keys, wheel), the mouse position panel, the size of new document windows and of
// the layer thumbnails, and the View menu's display options.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include "ShellFixture.h"
#include "controls/UtilsDPI.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::SolidBitmap;

// The tests open images in the main window, act on them through actions, the zoom box, keys or
// wheel events, and read the result back from the active image's view. Zoom needs an open image,
// as it goes through the active child window. The zoom box is checked in two ways, by index and by
// text, because they say different things: index 0 stands for the automatic zoom while the text
// shows the percentage it came to. Sent events are handled at once, but layout changes may need
// processEvents before sizes are read.
class ZoomViewTest : public ShellTest {
 protected:
  double Zoom() const { return Form->EnfantActif()->View->Zoom(); }
  QString BoxText() const { return Form->EdiZoom->lineEdit()->text(); }

  // Turns the wheel by Delta over the client point P of Target.
  static void Wheel(QWidget* Target, QPoint P, int Delta) {
    // 120 is Qt's value for one notch of an ordinary wheel. The pixel delta is left empty, so the
    // view has only the angle to go by.
    QWheelEvent E(P, Target->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Target, &E);
  }
};

TEST_F(ZoomViewTest, ZoomBoxListsTheSteps) {
  TMainForm* F = MakeForm();
  ASSERT_EQ(F->EdiZoom->count(), 16);
  EXPECT_EQ(F->EdiZoom->itemText(0), QStringLiteral("<Auto>"));
  EXPECT_EQ(F->EdiZoom->itemText(3), QStringLiteral("33%   (1:3)"));
  EXPECT_EQ(F->EdiZoom->itemText(7), QStringLiteral("100%   (1:1)"));
  EXPECT_EQ(F->EdiZoom->itemText(15), QStringLiteral("1600%   (16:1)"));
  const double Expected[] = {0.1, 0.25, 0.333, 0.5, 0.667, 0.75, 1, 2, 3, 4, 5, 6, 8, 12, 16};
  // Entry 0 is the automatic zoom, so the index in the box is also the number of the step: index 7
  // and ZoomStep(7) both mean 100 %.
  for (int i = 1; i <= 15; ++i) EXPECT_DOUBLE_EQ(ZoomStep(i), Expected[i - 1]) << i;
  EXPECT_FALSE(F->BtnZoomPlus->isEnabled()) << "no image, no zoom";
  EXPECT_FALSE(F->BtnZoomAuto->isEnabled());
}

TEST_F(ZoomViewTest, ButtonsStepThroughTheZoomTable) {
  TMainForm* F = MakeShownForm();
  Open(400, 200);
  ASSERT_DOUBLE_EQ(Zoom(), 1.0);
  // The zoom is exactly that of step 7, yet the box stays on entry 0, because the window got it by
  // fitting and not by a choice.
  EXPECT_EQ(F->EdiZoom->currentIndex(), 0);
  EXPECT_EQ(BoxText(), QStringLiteral("100%")) << "the automatic zoom shows its percentage";

  struct Step {
    QAction* Button;
    double Zoom;
    int Index;
    const char* Text;
  };
  // The rows build on one another, each starting from the zoom the previous one left, so their
  // order matters. 0.667 reads "66%": the fraction is dropped, not rounded.
  const Step Steps[] = {
      {F->BtnZoomPlus, 2, 8, "200%"},    {F->BtnZoomPlus, 3, 9, "300%"},   {F->BtnZoomMoins, 2, 8, "200%"},
      {F->BtnZoom100, 1, 7, "100%"},     {F->BtnZoomMoins, 0.75, 6, "75%"}, {F->BtnZoomMoins, 0.667, 5, "66%"},
      {F->BtnZoomMoins, 0.5, 4, "50%"},  {F->BtnZoomMoins, 0.333, 3, "33%"}, {F->BtnZoomMoins, 0.25, 2, "25%"},
      {F->BtnZoomMoins, 0.1, 1, "10%"},
  };
  for (const Step& S : Steps) {
    S.Button->trigger();
    EXPECT_DOUBLE_EQ(Zoom(), S.Zoom) << S.Text;
    EXPECT_EQ(F->EdiZoom->currentIndex(), S.Index) << S.Text;
    EXPECT_EQ(BoxText(), QString::fromLatin1(S.Text));
  }
  EXPECT_FALSE(F->BtnZoomMoins->isEnabled()) << "10 % is the smallest step";
  // With no step left the call returns false, and the button's action leaves the zoom as it is.
  EXPECT_FALSE(F->ZoomAvantArriere(2));
  F->BtnZoomMoins->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 0.1);

  F->BtnZoom100->trigger();
  EXPECT_FALSE(F->BtnZoom100->isEnabled()) << "already at 1:1";
  // Eight steps lead from 100 % to the top: 2, 3, 4, 5, 6, 8, 12, 16.
  for (int i = 0; i < 8; ++i) F->BtnZoomPlus->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 16.0);
  EXPECT_FALSE(F->BtnZoomPlus->isEnabled()) << "1600 % is the largest step";
  EXPECT_FALSE(F->ZoomAvantArriere(1));

  F->BtnZoomAuto->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 1.0) << "the automatic zoom fits without enlarging";
  EXPECT_EQ(F->EdiZoom->currentIndex(), 0);
  EXPECT_TRUE(F->EnfantActif()->FlagAutoZoom);
  F->hide();
}

// Tiling fits each window's zoom; the zoom box then shows the zoom the image has, not
// the step chosen before.
TEST_F(ZoomViewTest, TilingShowsTheFittedZoomInTheBox) {
  TMainForm* F = MakeShownForm();
  for (const char* Tiling : {"MenuFenetreMosaiqueH", "MenuFenetreMosaiqueV"}) {
    Open(400, 200);
    // Leaves the automatic zoom first, so that tiling has a chosen step to replace.
    F->BtnZoomPlus->trigger();
    ASSERT_DOUBLE_EQ(Zoom(), 2.0);
    ASSERT_EQ(BoxText(), QStringLiteral("200%"));
    auto* Tile = F->findChild<QAction*>(QString::fromLatin1(Tiling));
    ASSERT_NE(Tile, nullptr);
    Tile->trigger();
    // Lets the pending resizing take place before the zoom and the box are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(F->EnfantActif()->FlagAutoZoom) << Tiling;
    EXPECT_EQ(F->EdiZoom->currentIndex(), 0) << Tiling;
    // The fitted zoom depends on the window's size, so the expected text is worked out from the
    // zoom itself, rounded this time: 0.846 would read "85%".
    EXPECT_EQ(BoxText(), QString::number(std::lround(Zoom() * 100)) + u'%') << Tiling;
    EXPECT_NE(BoxText(), QStringLiteral("200%")) << Tiling;
  }
  F->hide();
}

TEST_F(ZoomViewTest, StepsFromAnAutomaticZoomBetweenSteps) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = Open(400, 200);
  // Auto is a zoom set directly on the view, In and Out the steps expected above and below it; an
  // Out of 0 means there is none. 0.42 lies between 0.333 and 0.5, and 1.3 between 1 and 2.
  struct Case {
    double Auto;
    double In;
    double Out;
  };
  // 0.3333 rounds to 0.333, which is the 33 % step itself.
  const Case Cases[] = {{0.42, 0.5, 0.333}, {0.3333, 0.5, 0.25}, {0.05, 0.1, 0.0}, {1.3, 2, 1}};
  for (const Case& C : Cases) {
    D->View->SetZoom(C.Auto);
    F->EdiZoom->setCurrentIndex(0);
    ASSERT_TRUE(F->ZoomAvantArriere(1)) << C.Auto;
    EXPECT_DOUBLE_EQ(Zoom(), C.In) << C.Auto;
    // The step in has changed both the zoom and the box, so both are set again before stepping the
    // other way.
    D->View->SetZoom(C.Auto);
    F->EdiZoom->setCurrentIndex(0);
    // A false return means that no smaller step exists: 0.05 is already below 0.1, the smallest
    // one.
    EXPECT_EQ(F->ZoomAvantArriere(3), C.Out > 0) << C.Auto;
    if (C.Out > 0) {
      EXPECT_DOUBLE_EQ(Zoom(), C.Out) << C.Auto;
    }
  }
  F->hide();
}

TEST_F(ZoomViewTest, ZoomBoxChoiceAndViewMenuItems) {
  TMainForm* F = MakeShownForm();
  Open(400, 200);
  const struct {
    int Index;
    double Zoom;
  } Choices[] = {{4, 0.5}, {13, 8}, {7, 1}, {5, 0.667}};
  for (const auto& C : Choices) {
    F->EdiZoom->setCurrentIndex(C.Index);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand.
    emit F->EdiZoom->activated(C.Index);
    EXPECT_DOUBLE_EQ(Zoom(), C.Zoom) << C.Index;
    EXPECT_FALSE(F->EnfantActif()->FlagAutoZoom);
  }
  // Starts from the last choice of the loop, 0.667, whose next step up is 0.75.
  F->MenuZoomAvant->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 0.75);
  F->MenuZoomArriere->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 0.667);
  F->MenuZoom100->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 1);
  // Steps up to 200 % first; otherwise the automatic zoom would have nothing to change and the
  // check would prove nothing.
  F->MenuZoomAvant->trigger();
  F->MenuZoomAuto->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 1);
  EXPECT_TRUE(F->EnfantActif()->FlagAutoZoom);

  // While a plug-in window holds the zoom box, the buttons do nothing.
  F->EdiZoom->lineEdit()->setReadOnly(true);
  F->BtnZoomPlus->trigger();
  EXPECT_DOUBLE_EQ(Zoom(), 1);
  F->EdiZoom->lineEdit()->setReadOnly(false);
  F->hide();
}

TEST_F(ZoomViewTest, ALockedWindowKeepsItsSizeUnlessCtrlIsHeld) {
  TMainForm* F = MakeShownForm();
  F->resize(1200, 900);
  Open(300, 200);
  TNewImgForm* D = F->EnfantActif();
  QMdiSubWindow* W = D->SubWindow();
  ASSERT_NE(W, nullptr);
  auto Choose = [F](int Index) {
    F->EdiZoom->setCurrentIndex(Index);
    emit F->EdiZoom->activated(Index);
  };
  Choose(7);
  // The size at 100 % is kept as the reference: the locked window must still have it at 50 %, and
  // the released one must be smaller at 33 %.
  const QSize Fitted = W->size();
  D->LockWinRect = true;
  Choose(4);
  EXPECT_DOUBLE_EQ(Zoom(), 0.5);
  EXPECT_EQ(W->size(), Fitted) << "a locked window keeps its size";
  EXPECT_TRUE(D->LockWinRect);
  // Ctrl held with the choice lets the window fit the image again.
  QTest::keyPress(F->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
  // The key was sent to the native window so that Qt's global modifier state follows it. The state
  // is asserted because the choice that comes next depends on it.
  ASSERT_TRUE(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  Choose(3);
  // Released at once, so that Ctrl does not stay down for what runs later.
  QTest::keyRelease(F->windowHandle(), Qt::Key_Control);
  EXPECT_DOUBLE_EQ(Zoom(), 0.333);
  // Ctrl does more than allow one resize: the lock itself is gone afterwards.
  EXPECT_FALSE(D->LockWinRect);
  EXPECT_LT(W->width(), Fitted.width()) << "the window shrank to the smaller picture";
  EXPECT_LT(W->height(), Fitted.height());
}

TEST_F(ZoomViewTest, ActivatingAWindowShowsItsZoomInTheBox) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* A = Open(400, 200);
  F->BtnZoomPlus->trigger();
  // Window A is left on a chosen step and B on the automatic zoom, so the box must change both its
  // entry and its text when they swap places.
  ASSERT_EQ(F->EdiZoom->currentIndex(), 8);
  TNewImgForm* B = Open(300, 100);
  EXPECT_EQ(F->EdiZoom->currentIndex(), 0) << "a new window starts in automatic zoom";
  A->BringMDIToFront();
  EXPECT_EQ(F->EdiZoom->currentIndex(), 8);
  EXPECT_EQ(BoxText(), QStringLiteral("200%"));
  B->BringMDIToFront();
  EXPECT_EQ(F->EdiZoom->currentIndex(), 0) << "100 % in automatic zoom stays automatic";
  F->hide();
}

TEST_F(ZoomViewTest, ZoomKeysTypedInTheImage) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = Open(400, 200);
  struct Key {
    char Char;
    double Zoom;
  };
  // The keys are typed one after another, each from the zoom left by the one before.
  const Key Keys[] = {{'+', 2}, {'+', 3}, {'-', 2}, {'=', 1}, {'-', 0.75}, {'*', 1}};
  for (const Key& K : Keys) {
    QTest::keyClick(D->View, K.Char);
    EXPECT_DOUBLE_EQ(Zoom(), K.Zoom) << K.Char;
  }
  // '=' and '*' both end at 100 % here; only the flag tells the automatic zoom from the 1:1 step.
  EXPECT_TRUE(D->FlagAutoZoom) << "'*' is the automatic zoom";

  // Not while a dialog is registered.
  QWidget Dialog;
  F->SetDialogueForm(&Dialog);
  QTest::keyClick(D->View, '+');
  EXPECT_DOUBLE_EQ(Zoom(), 1);
  // Dialog lives on the stack, so it is unregistered before it goes out of scope.
  F->SetDialogueForm(nullptr);
  F->hide();
}

TEST_F(ZoomViewTest, WheelZoomsAroundThePixelUnderTheMouse) {
  TMainForm* F = MakeShownForm();
  // A set size makes sure the picture outgrows the window: at 300 % it is 1200 x 600 pixels, while
  // the whole main window is 800 x 600.
  F->resize(800, 600);
  QCoreApplication::processEvents();
  TNewImgForm* D = Open(400, 200);
  QWidget* Port = D->View->viewport();
  for (double Expected : {2.0, 3.0}) {
    // Worked out again on each pass, because zooming moves the pixel to another place on the
    // screen.
    const TPoint Client = D->View->BmpToClient(TPoint(150, 80));
    Wheel(Port, QPoint(Client.X, Client.Y), 120);
    ASSERT_DOUBLE_EQ(Zoom(), Expected) << "a notch up zooms in";
  }
  // At 300 % the image is larger than the window: the pixel that was under the mouse is
  // now in the middle of the view.
  ASSERT_TRUE(D->View->horizontalScrollBar()->isVisible());
  ASSERT_TRUE(D->View->verticalScrollBar()->isVisible());
  const TPoint Centre = D->View->ClientToBmp(TPoint(Port->width() / 2, Port->height() / 2));
  // A tolerance of two pixels allows for rounding: one picture pixel covers three on the screen,
  // and the scroll position is a whole number.
  EXPECT_NEAR(Centre.X, 150, 2);
  EXPECT_NEAR(Centre.Y, 80, 2);

  Wheel(Port, QPoint(10, 10), -120);
  EXPECT_DOUBLE_EQ(Zoom(), 2.0) << "a notch down zooms out";
  Wheel(Port, QPoint(10, 10), -120);
  EXPECT_DOUBLE_EQ(Zoom(), 1.0);

  // A high-resolution wheel: parts of a notch add up.
  Wheel(Port, QPoint(10, 10), 60);
  EXPECT_DOUBLE_EQ(Zoom(), 1.0);
  // The two halves make 60 + 60 = 120, a full notch, and only then does the zoom move.
  Wheel(Port, QPoint(10, 10), 60);
  EXPECT_DOUBLE_EQ(Zoom(), 2.0);
  // -240 steps twice, from 2 to 1 and then to 0.75.
  Wheel(Port, QPoint(10, 10), -240);
  EXPECT_DOUBLE_EQ(Zoom(), 0.75) << "two notches, two steps";

  // Over the empty work space the active image zooms too.
  QWidget* Space = F->ClientArea->viewport();
  // The point lies 5 pixels inside the bottom right corner of the work space, away from the
  // image's window.
  Wheel(Space, QPoint(Space->width() - 5, Space->height() - 5), 120);
  EXPECT_DOUBLE_EQ(Zoom(), 1.0);
  F->hide();
}

TEST_F(ZoomViewTest, WheelOverAScrollBarScrolls) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = Open(400, 200);
  // At 400 % the image is larger than its window: both bars show.
  F->EdiZoom->setCurrentIndex(10);
  emit F->EdiZoom->activated(10);
  QCoreApplication::processEvents();
  QScrollBar* V = D->View->verticalScrollBar();
  QScrollBar* H = D->View->horizontalScrollBar();
  ASSERT_TRUE(V->isVisible());
  ASSERT_TRUE(H->isVisible());
  // Starts from the middle of the picture, so that both bars have room to move either way.
  D->View->CenterRect(D->View->BmpToClient(TRect(200, 100, 201, 101)));
  const int V0 = D->View->VertPosition(), H0 = D->View->HorzPosition();

  // A notch moves the bar by 33; nearer to the top it would stop at 0 and the difference below
  // would be smaller.
  ASSERT_GE(V0, 33);
  Wheel(V, QPoint(V->width() / 2, V->height() / 2), 120);
  EXPECT_EQ(D->View->VertPosition(), V0 - 33) << "a notch up scrolls up";
  EXPECT_EQ(D->View->HorzPosition(), H0);
  Wheel(V, QPoint(V->width() / 2, V->height() / 2), -120);
  EXPECT_EQ(D->View->VertPosition(), V0) << "a notch down scrolls down";
  Wheel(H, QPoint(H->width() / 2, H->height() / 2), 120);
  EXPECT_EQ(D->View->HorzPosition(), H0 - 33) << "a notch up scrolls left";
  Wheel(H, QPoint(H->width() / 2, H->height() / 2), -120);
  EXPECT_EQ(D->View->HorzPosition(), H0) << "a notch down scrolls right";
  // The bars took the notches for themselves, so none of the four reached the zoom.
  EXPECT_DOUBLE_EQ(Zoom(), 4.0) << "the zoom stays";
  F->hide();
}

TEST_F(ZoomViewTest, WheelZoomCanBeSwitchedOff) {
  // Written before the main window is made, so that the setting is there when the window reads its
  // parameters.
  WriteIni({"[Params]", "TrackBallZoom=0"});
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = Open(400, 200);
  const int V0 = D->View->VertPosition();
  Wheel(D->View->viewport(), QPoint(20, 20), 120);
  EXPECT_DOUBLE_EQ(Zoom(), 1.0);
  // With the zoom switched off, the notch must not turn into ordinary scrolling either.
  EXPECT_EQ(D->View->VertPosition(), V0) << "the notch is used up, the view does not scroll";
  EXPECT_FALSE(MainSettings.TrackBallZoom);
  F->hide();
}

TEST_F(ZoomViewTest, MousePositionPanel) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = Open(400, 200);
  F->BtnZoomPlus->trigger();
  struct Case {
    int X, Y;
  };
  for (const Case& C : {Case{0, 0}, Case{37, 12}, Case{150, 80}}) {
    // At 200 % a picture pixel covers two screen pixels each way, so the mouse goes to the
    // converted point, while the panel must show the picture's own coordinates.
    const TPoint P = D->View->BmpToClient(TPoint(C.X, C.Y));
    QTest::mouseMove(D->View->viewport(), QPoint(P.X, P.Y));
    EXPECT_EQ(F->StatusPanels[2]->Text(), QStringLiteral("X:Y = %1:%2").arg(C.X).arg(C.Y));
  }
  F->hide();
}

TEST_F(ZoomViewTest, NewWindowShowsItsWholeImageWithoutScrollBars) {
  TMainForm* F = MakeShownForm();
  // One wide, one tall, one large and one tiny picture, so the window has to fit on each side in
  // turn.
  for (const QSize S : {QSize(400, 200), QSize(120, 300), QSize(640, 480), QSize(30, 20)}) {
    TNewImgForm* D = Open(S.width(), S.height());
    EXPECT_DOUBLE_EQ(D->View->Zoom(), 1.0) << S.width();
    EXPECT_FALSE(D->View->horizontalScrollBar()->isVisible()) << S.width() << "x" << S.height();
    EXPECT_FALSE(D->View->verticalScrollBar()->isVisible()) << S.width() << "x" << S.height();
    const TRect Img = D->View->ImgRect();
    EXPECT_GE(Img.Left, 0);
    EXPECT_GE(Img.Top, 0);
    EXPECT_LE(Img.Right, D->View->viewport()->width());
    EXPECT_LE(Img.Bottom, D->View->viewport()->height());
    // Wide images get a window exactly as wide as the image with its margins.
    if (S.width() >= 200) {
      // A 400 wide image gets a view of 400 plus a margin on both sides. The images of 120 and 30
      // are left out of this check, since their windows may be wider than that.
      EXPECT_EQ(D->View->viewport()->width(), S.width() + 2 * D->View->Marge()) << S.width();
    }
  }
  F->hide();
}

TEST_F(ZoomViewTest, ThumbnailSizeFollowsThePanelWidth) {
  ASSERT_EQ(ScaleToScreenDpi(96), 96) << "the sizes below are those of 96 dots per inch";
  TMainForm* F = MakeShownForm();
  struct Case {
    int Item;
    int W, H;
  };
  for (const Case& C : {Case{1, 86, 64}, Case{2, 126, 94}}) {
    // The size is chosen before the image is opened, so this checks what a new window starts with;
    // windows already open have their own test.
    F->MenuAffichageMiniature->actions()[C.Item]->trigger();
    TNewImgForm* D = Open(400, 300);
    EXPECT_EQ(D->LayerNav()->ThumbWidth(), C.W) << C.Item;
    // The heights are three quarters of the widths without the fraction: 86 gives 64.5 and so 64,
    // 126 gives 94.5 and so 94.
    EXPECT_EQ(D->LayerNav()->ThumbHeight(), C.H) << C.Item;
    ASSERT_EQ(D->LayerNav()->ThumbCount(), 1);
    EXPECT_EQ(D->LayerNav()->Thumb(0)->Width(), C.W);
    EXPECT_EQ(D->LayerNav()->Thumb(0)->Height(), C.H);
  }
  F->hide();
}

TEST_F(ZoomViewTest, ThumbnailItemsActOnOpenWindows) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* A = Open(400, 300);
  TNewImgForm* B = Open(200, 100);
  QList<QAction*> Items = F->MenuAffichageMiniature->actions();
  Items[0]->trigger();  // "Masquer"
  EXPECT_TRUE(A->LayerNav()->isHidden());
  EXPECT_TRUE(B->LayerNav()->isHidden());
  Items[2]->trigger();  // large thumbnails
  // Gives the event loop time to lay out the panels shown again before their widths are read.
  QTest::qWait(20);
  EXPECT_FALSE(A->LayerNav()->isHidden());
  EXPECT_EQ(A->LayerNav()->ThumbWidth(), B->LayerNav()->ThumbWidth());
  EXPECT_EQ(B->LayerNav()->width(), ScaleToScreenDpi(120) + 2 * B->LayerNav()->Margin + 36);
  // The two margins cancel out, which leaves the scaled 120 plus 36, less both film edges and 2
  // pixels. This is the same entry that gives a width of 126 in the previous test.
  EXPECT_EQ(B->LayerNav()->ThumbWidth(), B->LayerNav()->width() - 2 * B->LayerNav()->Margin - 2 * FilmWidth - 2);
  Items[3]->trigger();  // text rows only
  EXPECT_FALSE(A->LayerNav()->ShowThumb());
  F->hide();
}

TEST_F(ZoomViewTest, BorderAndShadowOfEveryWindow) {
  TMainForm* F = MakeShownForm();
  ASSERT_TRUE(MainSettings.BorderShadow);
  // Both windows are opened before the switch, to show that it reaches windows already on the
  // screen and not only new ones.
  TNewImgForm* A = Open(400, 300);
  TNewImgForm* B = Open(200, 100);
  EXPECT_GT(A->View->ShadowSize(), 0);
  F->MenuCadreOmbre->trigger();
  EXPECT_FALSE(MainSettings.BorderShadow);
  EXPECT_FALSE(F->MenuCadreOmbre->isChecked());
  for (TNewImgForm* D : {A, B}) {
    EXPECT_EQ(D->View->ShadowSize(), 0);
    EXPECT_EQ(D->View->BorderColor(), clNone);
  }
  EXPECT_EQ(Open(50, 50)->View->ShadowSize(), 0) << "new windows follow";
  F->MenuCadreOmbre->trigger();
  EXPECT_TRUE(MainSettings.BorderShadow);
  // Switched on again, the shadow is 4 pixels at 96 dots per inch and grows with the screen's
  // resolution.
  EXPECT_EQ(A->View->ShadowSize(), ScaleToScreenDpi(4));
  EXPECT_NE(B->View->BorderColor(), clNone);
  F->hide();
}

TEST_F(ZoomViewTest, FilterAndPluginBarsFollowTheirItems) {
  TMainForm* F = MakeShownForm();
  ASSERT_TRUE(F->MenuAffichageBarreFiltres->isChecked());
  EXPECT_FALSE(F->ToolBar3->isHidden());
  // The height with both rows is the reference: hiding the filter bar must take away exactly one
  // bar height, and showing it again must bring it all back.
  const int TwoRows = F->PnlOutils->height();
  F->MenuAffichageBarreFiltres->trigger();
  EXPECT_TRUE(F->ToolBar3->isHidden());
  EXPECT_EQ(F->PnlOutils->height(), TwoRows - F->ToolBarHeight) << "one row less";
  F->MenuAffichageBarreFiltres->trigger();
  EXPECT_FALSE(F->ToolBar3->isHidden());
  EXPECT_EQ(F->PnlOutils->height(), TwoRows);

  // The item is offered once plug-ins gave the bar its buttons.
  F->FlagPlugins = true;
  F->UpdateMenuStates();
  ASSERT_TRUE(F->MenuAffichageBarrePlugins->isEnabled());
  // Whether the bar starts out shown is not assumed. After one trigger it must be hidden if it was
  // shown, and shown if it was hidden.
  const bool Shown = F->MenuAffichageBarrePlugins->isChecked();
  F->MenuAffichageBarrePlugins->trigger();
  EXPECT_EQ(F->PnlPlugins->isHidden(), Shown);
  F->hide();
}

TEST_F(ZoomViewTest, SmoothingAndMaximisingAct) {
  TMainForm* F = MakeShownForm();
  TNewImgForm* D = Open(400, 300);
  // Sets a known start, whatever the settings say. setChecked does not emit triggered, so only the
  // triggers that follow change the view, the first turning smoothing on and the second off.
  F->MenuAfficherLisser->setChecked(false);
  F->MenuAfficherLisser->trigger();
  EXPECT_EQ(D->View->OptimizeMode(), TOptimizeMode::omAllways);
  F->MenuAfficherLisser->trigger();
  EXPECT_EQ(D->View->OptimizeMode(), TOptimizeMode::omNone);
  F->MenuAffichageMaximiser->trigger();
  EXPECT_TRUE(D->SubWindow()->isMaximized());
  // The same item works both ways, so a second trigger must bring the window back to its normal
  // size.
  F->MenuAffichageMaximiser->trigger();
  EXPECT_FALSE(D->SubWindow()->isMaximized());
  F->hide();
}

}  // namespace
