// View > full screen and slideshow through the real main window: the view is opened from
// its menu item (a modal window, so each test runs inside it), its time comes from a fake
// clock, and the slideshow walks a folder of real files.
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "ShellFixture.h"
#include "dialogs/document/Pe.h"
#include "document/Document.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/FullScreenCommands.h"
#include "view/MyCustomImage.h"

namespace {

// Drives the real view through the main form. A test writes pictures into Dir, opens one with
// Form->Ouvrir, then does its checks in a body passed to InFullScreen, because the view is modal
// and holds up the test until it closes. Now is the state shared between test and view: Tick moves
// it, and the view reads it through the clock it was given.
class FullScreenViewTest : public DialogShellTest {
 protected:
  // Milliseconds. Only Tick changes it, so the real time a test takes never counts towards an
  // interval.
  qint64 Now = 1'000'000;

  void SetUp() override {
    DialogShellTest::SetUp();
    InstallFullScreenPart();
    MakeShownForm();
    CatchMessageBoxes();
  }

  // A W x H picture of one colour written as Name in the test's folder.
  QString Picture(const QString& Name, QRgb Colour, int W = 8, int H = 6) {
    const QString Path = Dir.filePath(Name);
    QImage Img(W, H, QImage::Format_RGB32);
    Img.fill(Colour);
    // The suffix of Name picks the format. The tests use PNG, which is lossless, so colours can be
    // compared exactly afterwards. EXPECT rather than ASSERT, since ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(Img.save(Path));
    return Path;
  }

  // Runs Body inside the full-screen view opened from its menu item, then leaves it with
  // Esc. The view gets the fake clock before it is shown (the first opening makes it).
  void InFullScreen(const std::function<void(TPeForm*)>& Body) {
    // Creating the view and using it are two separate openings: the first is closed at once and
    // only yields an object that can take the clock. Later calls in the same test skip this block
    // and reuse the view with its settings.
    if (!FullScreenView()) {
      // Must be queued before the trigger, which does not return while the modal view is open. The
      // zero timer fires inside the view's own event loop and ends it.
      QTimer::singleShot(0, Form.get(), [] { FullScreenView()->done(QDialog::Accepted); });
      Item("MenuZoomPe")->trigger();
      ASSERT_NE(FullScreenView(), nullptr);
      FullScreenView()->SetClock([this] { return Now; });
    }
    // Without this flag a menu item that opened nothing would skip all the checks in Body and the
    // test would still pass.
    bool Ran = false;
    QTimer::singleShot(0, Form.get(), [&] {
      TPeForm* V = FullScreenView();
      Ran = true;
      EXPECT_TRUE(V->isVisible());
      Body(V);
      // An ASSERT that fails in Body returns from Body only, so Esc is still sent and the modal
      // loop ends instead of hanging the test.
      Key(V, Qt::Key_Escape);
    });
    Item("MenuZoomPe")->trigger();
    EXPECT_TRUE(Ran);
    EXPECT_FALSE(FullScreenView()->isVisible());
  }

  static void Key(QWidget* W, int K) {
    // sendEvent delivers at once, so the effect of the key can be checked on the next line. Only
    // the press is sent, no release.
    QKeyEvent Press(QEvent::KeyPress, K, Qt::NoModifier);
    QCoreApplication::sendEvent(W, &Press);
  }

  // Moves the clock on by Ms and lets the view's timer tick once.
  void Tick(TPeForm* V, qint64 Ms) {
    Now += Ms;
    // Calls the timer's handler directly, exactly once however large Ms is: a jump of 10000 is one
    // tick, not several.
    V->TimerTimer();
  }

  // The colour in the middle of what the view shows.
  static TColor ShownColour(TPeForm* V) {
    // Reads the view's bitmap, not the screen, so the zoom and the margins around the picture play
    // no part.
    const TBitmap* B = V->PeImage()->Bitmap();
    return gwtest::PixelAt(*B, B->Width() / 2, B->Height() / 2);
  }
};

TEST_F(FullScreenViewTest, SlideshowWalksTheFolderAtItsIntervalAndLoops) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  const QString B = Picture(QStringLiteral("b.png"), qRgb(0, 255, 0));
  const QString C = Picture(QStringLiteral("c.png"), qRgb(0, 0, 255));
  Form->Ouvrir(A, true, true);
  TNewImgForm* Doc = Form->EnfantActif();
  InFullScreen([&](TPeForm* V) {
    EXPECT_TRUE(V->PopPeDiaporama->isEnabled());
    EXPECT_FALSE(V->SlideshowRunning());
    EXPECT_EQ(ShownColour(V), clRed);
    // While the view is shown folder navigation wraps as its loop item says.
    EXPECT_TRUE(Form->LoopNavig);
    Key(V, Qt::Key_Return);
    EXPECT_TRUE(V->SlideshowRunning());
    EXPECT_TRUE(ShellPart<ISlideshowPart>().SlideshowRunning());
    const struct {
      qint64 Ms;
      QString File;
      TColor Colour;
    } Steps[] = {
        {2999, A, clRed},  // the truncated seconds must reach the interval of 3 s
        {1, B, clLime},   {3000, C, clBlue},
        {3000, A, clRed},  // past the last file the walk starts again at the first
    };
    // Ms is the step, not the total. With the start at 1,000,000, the first tick comes at
    // 1,002,999, which truncates to 2 s and keeps a.png; the second at 1,003,000 makes 3 s and
    // moves to b.png.
    for (const auto& S : Steps) {
      Tick(V, S.Ms);
      EXPECT_EQ(Form->NomFichier(), S.File) << S.Ms;
      EXPECT_EQ(ShownColour(V), S.Colour) << S.Ms;
      // The next file is loaded into the same child form; the walk must not open a new one for
      // each picture.
      EXPECT_EQ(Form->EnfantActif(), Doc);
    }
    // A shorter interval from the menu.
    V->PopPeDelay[0]->trigger();
    EXPECT_EQ(V->Delay(), 1);
    for (QAction* D : V->PopPeDelay) EXPECT_EQ(D->isChecked(), D == V->PopPeDelay[0]);
    Tick(V, 1000);
    EXPECT_EQ(Form->NomFichier(), B);
    // Without looping the walk stays on the last file, the item checked.
    V->PopPeLoop->trigger();
    EXPECT_FALSE(V->PopPeLoop->isChecked());
    EXPECT_FALSE(Form->LoopNavig);
    // The first tick goes from b.png to c.png. The other two have nowhere to go and must leave the
    // slideshow on.
    Tick(V, 1000);
    Tick(V, 1000);
    Tick(V, 1000);
    EXPECT_EQ(Form->NomFichier(), C);
    EXPECT_EQ(ShownColour(V), clBlue);
    EXPECT_TRUE(V->PopPeDiaporama->isChecked());
    // Space switches it off: the clock no longer moves the picture.
    Key(V, Qt::Key_Space);
    EXPECT_FALSE(V->SlideshowRunning());
    // Looping is switched on again before the long tick, so that c.png stays only because the
    // slideshow is off, not because the walk is at its end. It also leaves the item checked for
    // the second opening below.
    V->PopPeLoop->trigger();
    Tick(V, 10000);
    EXPECT_EQ(Form->NomFichier(), C);
    // Started once more so that the view is left with a slideshow running, which is what the
    // checks after it need.
    Key(V, Qt::Key_Space);
  });
  // Leaving the view stops the slideshow and navigation stops wrapping.
  EXPECT_FALSE(FullScreenView()->PopPeDiaporama->isChecked());
  EXPECT_FALSE(ShellPart<ISlideshowPart>().SlideshowRunning());
  EXPECT_FALSE(Form->LoopNavig);
  EXPECT_TRUE(Messages.isEmpty());
  // The interval and the loop keep their values for the next time.
  InFullScreen([&](TPeForm* V) {
    EXPECT_EQ(V->Delay(), 1);
    EXPECT_TRUE(V->PopPeLoop->isChecked());
    EXPECT_TRUE(Form->LoopNavig);
  });
}

TEST_F(FullScreenViewTest, KeysAndWheelStepThroughTheFolder) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  const QString B = Picture(QStringLiteral("b.png"), qRgb(0, 255, 0));
  const QString C = Picture(QStringLiteral("c.png"), qRgb(0, 0, 255));
  // Starts on the middle file, so there is a neighbour on both sides.
  Form->Ouvrir(B, true, true);
  InFullScreen([&](TPeForm* V) {
    const struct {
      int Key;
      QString File;
      TColor Colour;
    } Steps[] = {{Qt::Key_PageDown, C, clBlue}, {Qt::Key_Home, A, clRed}, {Qt::Key_End, C, clBlue},
                 {Qt::Key_PageUp, B, clLime}};
    // The steps build on each other: b, Page Down to c, Home to a, End to c, Page Up to b. The
    // wheel then starts from b, going down to c and back up to b.
    for (const auto& S : Steps) {
      Key(V, S.Key);
      EXPECT_EQ(Form->NomFichier(), S.File) << S.Key;
      EXPECT_EQ(ShownColour(V), S.Colour) << S.Key;
    }
    // The wheel: down is the next file, up the previous one, on the picture too.
    for (const auto& [Delta, File] : {std::pair{-120, C}, std::pair{120, B}}) {
      QWheelEvent W(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      // Sent to the picture's viewport, the widget under a real pointer, so the wheel has to work
      // there and not just on the view itself.
      QCoreApplication::sendEvent(V->PeImage()->viewport(), &W);
      EXPECT_EQ(Form->NomFichier(), File) << Delta;
    }
    EXPECT_FALSE(V->SlideshowRunning());
  });
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(FullScreenViewTest, AnUntitledImageNeverChanges) {
  // Gives the folder a file the view could wrongly move to.
  Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  auto Bmp = gwtest::SolidBitmap(40, 30, clYellow);
  Form->NouvelleImage(Bmp.get(), QString(), TImageSourceType::srcNew, 0);
  TNewImgForm* Doc = Form->EnfantActif();
  const QString Untitled = Form->NomFichier();
  InFullScreen([&](TPeForm* V) {
    EXPECT_FALSE(V->PopPeDiaporama->isEnabled());
    // Enter switches it on even so, and nothing changes.
    Key(V, Qt::Key_Enter);
    EXPECT_TRUE(V->PopPeDiaporama->isChecked());
    // Four full intervals of 3 s with the slideshow checked; neither they nor Page Down may
    // replace the image or open a second document.
    for (int i = 0; i < 4; ++i) Tick(V, 3000);
    Key(V, Qt::Key_PageDown);
    EXPECT_EQ(Form->EnfantActif(), Doc);
    EXPECT_EQ(Form->Documents().size(), 1u);
    EXPECT_EQ(Form->NomFichier(), Untitled);
    EXPECT_EQ(ShownColour(V), clYellow);
  });
}

TEST_F(FullScreenViewTest, AModifiedImageHasNoSlideshowItem) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  Form->Ouvrir(A, true, true);
  Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  Form->LayerChanged();
  // The disabled item below only means something if the edit really marked the document as
  // modified.
  ASSERT_TRUE(Form->Document()->Modified());
  InFullScreen([&](TPeForm* V) { EXPECT_FALSE(V->PopPeDiaporama->isEnabled()); });
}

TEST_F(FullScreenViewTest, AFileThatFailsToLoadStopsTheSlideshowOnTheCurrentImage) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  {
    // The inner scope closes the file, so its bytes are on disk before the slideshow reads it.
    QFile Bad(Dir.filePath(QStringLiteral("b.png")));
    ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
    // Has the name and the signature of a PNG but no image data behind them, so the walk reaches
    // it and decoding fails.
    Bad.write("\x89PNG\r\n\x1a\n not really a picture");
  }
  Form->Ouvrir(A, true, true);
  InFullScreen([&](TPeForm* V) {
    Key(V, Qt::Key_Space);
    Tick(V, 3000);
    EXPECT_FALSE(V->PopPeDiaporama->isChecked());
    EXPECT_TRUE(V->CursorVisible());
    EXPECT_TRUE(V->isVisible());
    EXPECT_EQ(Form->NomFichier(), A);
    EXPECT_EQ(ShownColour(V), clRed);
  });
  // The failure is reported: CatchMessageBoxes, set up by the fixture, collects the box here.
  EXPECT_FALSE(Messages.isEmpty());
}

TEST_F(FullScreenViewTest, TheSlideshowWaitsWhileAMessageBoxIsOpen) {
  const QString A = Picture(QStringLiteral("a.png"), qRgb(255, 0, 0));
  const QString B = Picture(QStringLiteral("b.png"), qRgb(0, 255, 0));
  Form->Ouvrir(A, true, true);
  InFullScreen([&](TPeForm* V) {
    Key(V, Qt::Key_Space);
    // 2500 ms lies between the two limits: past the 2 s that hide the pointer, short of the 3 s
    // that change the picture.
    Tick(V, 2500);
    ASSERT_FALSE(V->CursorVisible());
    QString FileDuringBox;
    bool PointerDuringBox = false;
    // Runs while the box is open. The values are stored and compared after ShowMsgDlg returns.
    OnMessageBox = [&](QDialog*) {
      Tick(V, 10000);
      FileDuringBox = Form->NomFichier();
      PointerDuringBox = V->CursorVisible();
    };
    ShowMsgDlg(QStringLiteral("Attention"), mtWarning, mbOK, QString());
    EXPECT_EQ(FileDuringBox, A);
    EXPECT_TRUE(PointerDuringBox);
    // The interval starts again from the box.
    Tick(V, 2999);
    // The tick in the box left the clock at 1,012,500, so the change is due at 1,015,500. Counting
    // from the old start at 1,000,000 would already have moved on at this tick.
    EXPECT_EQ(Form->NomFichier(), A);
    Tick(V, 1);
    EXPECT_EQ(Form->NomFichier(), B);
    EXPECT_EQ(ShownColour(V), clLime);
  });
}

TEST_F(FullScreenViewTest, ThePointerHidesAfterTwoQuietSecondsAndComesBackWithTheMouse) {
  Form->Ouvrir(Picture(QStringLiteral("a.png"), qRgb(255, 0, 0)), true, true);
  InFullScreen([&](TPeForm* V) {
    const struct {
      qint64 Ms;
      bool Visible;
    } Steps[] = {{1000, true}, {999, true}, {1, false}, {5000, false}};
    // The quiet time adds up to 1000, 1999, 2000 and 7000 ms: the pointer goes at exactly 2000 and
    // stays hidden.
    for (const auto& S : Steps) {
      Tick(V, S.Ms);
      EXPECT_EQ(V->CursorVisible(), S.Visible) << S.Ms;
      EXPECT_EQ(V->PeImage()->viewport()->cursor().shape(), S.Visible ? Qt::ArrowCursor : Qt::BlankCursor);
    }
    QMouseEvent Move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(V->PeImage()->viewport(), &Move);
    EXPECT_TRUE(V->CursorVisible());
    Tick(V, 1999);
    EXPECT_TRUE(V->CursorVisible());
    // An open menu keeps the pointer and the slideshow where they are.
    emit V->PopPe->aboutToShow();
    EXPECT_TRUE(V->PopVisible());
    Tick(V, 5000);
    EXPECT_TRUE(V->CursorVisible());
    emit V->PopPe->aboutToHide();
    EXPECT_FALSE(V->PopVisible());
    // Closing the menu restarts the quiet time. 8998 ms have passed since the mouse moved, yet the
    // pointer stays for another 2 s.
    Tick(V, 1999);
    EXPECT_TRUE(V->CursorVisible());
    Tick(V, 1);
    EXPECT_FALSE(V->CursorVisible());
  });
  // Leaving shows it again.
  EXPECT_TRUE(FullScreenView()->CursorVisible());
}

TEST_F(FullScreenViewTest, ASmallImageShowsAtFullSizeCentredAndALargeOneIsReducedToFit) {
  Form->Ouvrir(Picture(QStringLiteral("small.png"), qRgb(255, 0, 0), 100, 50), true, true);
  InFullScreen([&](TPeForm* V) {
    TMyCustomImage* I = V->PeImage();
    EXPECT_EQ(V->geometry(), Form->screen()->geometry());
    EXPECT_DOUBLE_EQ(I->Zoom(), 1.0);
    const TRect R = I->ImgRect();
    const TRect C = I->ClientRect();
    EXPECT_EQ(R.Width(), 100);
    EXPECT_EQ(R.Height(), 50);
    // One pixel of difference is allowed because an odd amount of free space cannot be split
    // evenly: 1821 gives 910 and 911.
    EXPECT_LE(std::abs((R.Left - C.Left) - (C.Right - R.Right)), 1);
    EXPECT_LE(std::abs((R.Top - C.Top) - (C.Bottom - R.Bottom)), 1);
  });
  const QSize Screen = Form->screen()->geometry().size();
  // Twice the screen's width but three times its height, so the height sets the zoom, near 1/3,
  // and the width takes only about two thirds of the screen.
  Form->Ouvrir(Picture(QStringLiteral("large.png"), qRgb(0, 0, 255), Screen.width() * 2, Screen.height() * 3), true, true);
  InFullScreen([&](TPeForm* V) {
    TMyCustomImage* I = V->PeImage();
    EXPECT_LT(I->Zoom(), 1.0);
    const TRect R = I->ImgRect();
    const TRect C = I->ClientRect();
    EXPECT_LE(R.Width(), C.Width());
    EXPECT_LE(R.Height(), C.Height());
    // It fills the height it is limited by.
    EXPECT_GE(R.Height(), C.Height() - 1);
  });
}

TEST_F(FullScreenViewTest, TheInformationBarFollowsTheBackgroundColour) {
  Form->Ouvrir(Picture(QStringLiteral("a&b.png"), qRgb(255, 0, 0), 100, 50), true, true);
  InFullScreen([&](TPeForm* V) {
    EXPECT_FALSE(V->PnlInfos->isVisible());
    V->PopPeInfos->trigger();
    EXPECT_TRUE(V->PopPeInfos->isChecked());
    EXPECT_TRUE(V->PnlInfos->isVisible());
    // The ampersand must come through as it is in the file name. The zoom reads 100% because a
    // 100x50 picture is not enlarged.
    EXPECT_EQ(V->PnlInfos->text(), QStringLiteral("a&b.png (100x50, 100%)"));
    EXPECT_EQ(V->PnlInfos->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The bar takes room from the picture.
    EXPECT_LE(V->PeImage()->geometry().bottom(), V->PnlInfos->geometry().top());
    const struct {
      TColor Chosen;
      QColor Text;
    } Cases[] = {{clWhite, Qt::black}, {RGB(200, 200, 40), Qt::black}, {RGB(0, 0, 255), Qt::white},
                 {RGB(40, 150, 40), Qt::white}};
    // The text turns black on light backgrounds and white on dark ones. The brightest channel
    // alone does not decide: pure blue has one at 255 and still gets white, while 200, 200, 40
    // gets black.
    for (const auto& Case : Cases) {
      // Stands in for the colour dialog: returning true accepts the colour written to C.
      // PopVisible must hold during the choice and be cleared after it.
      V->ChooseColor = [&](TColor& C) {
        EXPECT_TRUE(V->PopVisible());
        C = Case.Chosen;
        return true;
      };
      V->PopPeFond->trigger();
      EXPECT_EQ(V->BackgroundColor(), Case.Chosen);
      EXPECT_EQ(V->PnlInfos->palette().color(QPalette::WindowText), Case.Text) << Case.Chosen;
      EXPECT_FALSE(V->PopVisible());
    }
    // Cancelled: the colour stays.
    V->ChooseColor = [](TColor&) { return false; };
    V->PopPeFond->trigger();
    EXPECT_EQ(V->BackgroundColor(), RGB(40, 150, 40));
    V->PopPeInfos->trigger();
    EXPECT_FALSE(V->PnlInfos->isVisible());
  });
}

TEST_F(FullScreenViewTest, TransparentPartsShowTheBackgroundColourWithoutChangingTheImage) {
  Form->Ouvrir(Picture(QStringLiteral("a.png"), qRgb(255, 0, 0), 20, 10), true, true);
  // The background becomes transparent on its left half.
  TLayerItem* Bkg = Form->Image()->Layers()->GetItem(0);
  TBitmap Mask(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) Mask.Canvas()->SetPixel(x, y, x < 10 ? clWhite : clBlack);
  // White in the mask makes a pixel transparent, black keeps it. Columns 0 to 9 therefore show the
  // background, which is why x = 2 is expected blue and x = 15 red below.
  Bkg->Mask()->Assign(&Mask);
  Form->Image()->NotifyLayerChanged(0);
  // Compared both inside the view and after it closes, so a colour that was only borrowed and put
  // back on leaving would fail too.
  const TColor Before = Form->Image()->BackColor;
  InFullScreen([&](TPeForm* V) {
    V->ChooseColor = [](TColor& C) {
      C = RGB(0, 0, 255);
      return true;
    };
    V->PopPeFond->trigger();
    const TBitmap* B = V->PeImage()->Bitmap();
    EXPECT_EQ(gwtest::PixelAt(*B, 2, 5), RGB(0, 0, 255));
    EXPECT_EQ(gwtest::PixelAt(*B, 15, 5), clRed);
    EXPECT_EQ(Form->Image()->BackColor, Before);
  });
  EXPECT_EQ(Form->Image()->BackColor, Before);
}

TEST_F(FullScreenViewTest, TheMenuItemShowsTheViewAndItsPopupFollowsTheLanguage) {
  Form->Ouvrir(Picture(QStringLiteral("a.png"), qRgb(255, 0, 0)), true, true);
  EXPECT_TRUE(Item("MenuZoomPe")->isEnabled());
  InFullScreen([&](TPeForm* V) {
    // The label can be empty when no language is loaded; the item then falls back to the French
    // word.
    EXPECT_EQ(V->PopPeDiaporama->text(), GetTrLblDiaporama.isEmpty() ? QStringLiteral("Diaporama") : GetTrLblDiaporama);
    EXPECT_EQ(V->PopPeFond->text(), GetTrLblBkg + QStringLiteral("..."));
    EXPECT_EQ(V->PopPeDelay[5]->text(), QStringLiteral("10 s"));
    V->PopPeExit->trigger();
  });
}

}  // namespace

namespace {

// Language and texts are global state, so they are reset before the base fixture builds the form
// and again after it is torn down, to keep a loaded pack out of other tests.
class FullScreenLanguageTest : public FullScreenViewTest {
 protected:
  void SetUp() override {
    ResetLanguageState();
    ResetTextStore();
    FullScreenViewTest::SetUp();
  }
  void TearDown() override {
    FullScreenViewTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
};

TEST_F(FullScreenLanguageTest, ThePopupSpeaksTheLoadedPack) {
  // Loaded before InFullScreen, which creates the view, so the popup's texts are checked with the
  // pack in place.
  ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
  LanguageLoaded = true;
  Form->Ouvrir(Picture(QStringLiteral("a.png"), qRgb(255, 0, 0)), true, true);
  InFullScreen([&](TPeForm* V) {
    const struct {
      QAction* Item;
      const char* Text;
    } Cases[] = {{V->PopPeDiaporama, "Slideshow"}, {V->PopPeDelayMenu->menuAction(), "Delay"},
                 {V->PopPeLoop, "Loop"},           {V->PopPeInfos, "Information"},
                 {V->PopPeFond, "Background..."},  {V->PopPeExit, "Exit"}};
    for (const auto& C : Cases) EXPECT_EQ(C.Item->text().toStdString(), std::string(C.Text));
  });
}

}  // namespace
