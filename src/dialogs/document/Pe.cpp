/*
 * Shows the active image alone over a whole screen and steps through its folder by key, wheel or
 * timed slideshow. The picture view exists only between showEvent and hideEvent, so methods that
 * can run outside that span test FPeImage for null. Input over the view or the information bar
 * arrives through eventFilter and joins the form's own handlers; navigation then asks FHost to
 * open another file and composes the new active image with RefreshFullScreen. One timer drives
 * both pointer hiding and slides, comparing FClock with two start times, and FPopVisible suspends
 * both while a menu or the colour choice is open.
 */
#include "dialogs/document/Pe.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "controls/ActiveDocument.h"
#include "controls/Chrome.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "view/MyCustomImage.h"
#include "texts/DocumentTexts.h"

namespace {

// Checks the slideshow and hides the resting pointer at this pace.
constexpr int TimerInterval = 337;
// The interval items: seconds, which are also their tags.
constexpr int DelayTags[6] = {1, 2, 3, 4, 6, 10};

QColor ToQColor(TColor C) {
  const TColor Rgb = ColorToRGB(C);
  return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

}  // namespace

qint64 PeSystemClock() { return QDateTime::currentMSecsSinceEpoch(); }

TPeForm::TPeForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("PeForm"));
  TextId(this, TxtDocFullScreenTitle);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground, false);
  setAutoFillBackground(true);
  setMouseTracking(true);
  FClock = PeSystemClock;
  // Without a main window frame the choice counts as cancelled, so the background keeps its
  // colour.
  ChooseColor = [this](TColor& C) {
    IChrome* Frame = Context().Chrome;
    return Frame && Frame->AfficherPalette(C);
  };

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  PnlInfos = new QLabel(this);
  PnlInfos->setObjectName(QStringLiteral("PnlInfos"));
  PnlInfos->setTextFormat(Qt::PlainText);
  PnlInfos->setAlignment(Qt::AlignCenter);
  PnlInfos->setAutoFillBackground(true);
  PnlInfos->setMouseTracking(true);
  // The height is fixed from the font, so the bar takes the same strip from the picture whatever
  // its text; the rest goes to the view through its stretch of 1.
  PnlInfos->setFixedHeight(QFontMetrics(font()).height() + 8);
  PnlInfos->installEventFilter(this);
  PnlInfos->hide();
  Layout->addWidget(PnlInfos);

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(TimerInterval);
  connect(Timer, &QTimer::timeout, this, &TPeForm::TimerTimer);

  PopPe = new QMenu(this);
  PopPe->setObjectName(QStringLiteral("PopPe"));
  PopPeDiaporama = TextId(PopPe->addAction(QString()), TxtDocSlideShow);
  PopPeDiaporama->setObjectName(QStringLiteral("PopPeDiaporama"));
  PopPeDiaporama->setCheckable(true);
  connect(PopPeDiaporama, &QAction::triggered, this, [this] {
    // The menu checked the item already: the click toggles it once.
    PopPeDiaporama->setChecked(!PopPeDiaporama->isChecked());
    PopPeDiaporamaClick();
  });
  PopPeDelayMenu = PopPe->addMenu(QString());
  PopPeDelayMenu->setObjectName(QStringLiteral("PopPeDelay"));
  TextId(PopPeDelayMenu->menuAction(), TxtDocDelay);
  for (int i = 0; i < 6; ++i) {
    QAction* A = PopPeDelayMenu->addAction(QStringLiteral("%1 s").arg(DelayTags[i]));
    A->setObjectName(QStringLiteral("PopPeDelay%1").arg(DelayTags[i]));
    A->setData(DelayTags[i]);
    A->setCheckable(true);
    // The item checked here must agree with the initial FDelay of 3, since setChecked does not
    // emit triggered and so never reaches PopPeDelayClick.
    A->setChecked(DelayTags[i] == 3);
    connect(A, &QAction::triggered, this, [this, A] { PopPeDelayClick(A); });
    PopPeDelay[i] = A;
  }
  PopPeLoop = TextId(PopPe->addAction(QString()), TxtDocLoop);
  PopPeLoop->setObjectName(QStringLiteral("PopPeLoop"));
  PopPeLoop->setCheckable(true);
  PopPeLoop->setChecked(true);
  connect(PopPeLoop, &QAction::triggered, this, [this] {
    PopPeLoop->setChecked(!PopPeLoop->isChecked());
    PopPeLoopClick();
  });
  PopPeInfos = TextId(PopPe->addAction(QString()), TxtDocInformation);
  PopPeInfos->setObjectName(QStringLiteral("PopPeInfos"));
  PopPeInfos->setCheckable(true);
  connect(PopPeInfos, &QAction::triggered, this, [this] {
    PopPeInfos->setChecked(!PopPeInfos->isChecked());
    PopPeInfosClick();
  });
  PopPeFond = TextId(PopPe->addAction(QString()), TxtDocBackgroundMenu);
  PopPeFond->setObjectName(QStringLiteral("PopPeFond"));
  connect(PopPeFond, &QAction::triggered, this, &TPeForm::PopPeFondClick);
  PopPeExit = TextId(PopPe->addAction(QString()), TxtDocQuit);
  PopPeExit->setObjectName(QStringLiteral("PopPeExit"));
  connect(PopPeExit, &QAction::triggered, this, &TPeForm::PopPeExitClick);
  // A menu open: the pointer shows and nothing else happens; closed, the rest starts.
  for (QMenu* M : {PopPe, PopPeDelayMenu}) {
    connect(M, &QMenu::aboutToShow, this, [this] {
      ShowMouseCursor();
      FPopVisible = true;
    });
  }
  // Only the outer menu clears the flag: when the interval submenu closes, its parent may still be
  // open. Time spent in the menu must not count as rest, so the pointer's count starts again here.
  connect(PopPe, &QMenu::aboutToHide, this, [this] {
    FStartDateCur = FClock();
    FPopVisible = false;
  });
  // No view exists yet, so this colours just the form and the bar; showEvent calls it again for
  // the new view.
  ApplyColor();
}

TPeForm::~TPeForm() {
  // A form destroyed while still shown does not reach this hideEvent from its base destructors, so
  // the view is released here. After a normal hide the pointer is null and the delete does
  // nothing.
  delete FPeImage;
}

// An empty function falls back to the wall clock, so FClock can be called anywhere without a test.
void TPeForm::SetClock(TPeClock Clock) { FClock = Clock ? std::move(Clock) : TPeClock(PeSystemClock); }

void TPeForm::SetScreenRect(const QRect& Screen) {
  FScreenRect = Screen;
  // A visible form is not moved at once; the stored rectangle is applied by the next showEvent.
  if (!isVisible() && !Screen.isEmpty()) setGeometry(Screen);
  setWindowState(windowState() | Qt::WindowFullScreen);
}

bool TPeForm::SlideshowRunning() const { return isVisible() && PopPeDiaporama->isChecked(); }

// Does nothing when no slideshow runs, which leaves a hidden pointer hidden.
void TPeForm::StopSlideshow() {
  if (!SlideshowRunning()) return;
  PopPeDiaporama->setChecked(false);
  ShowMouseCursor();
}

// --- Showing and hiding.

void TPeForm::showEvent(QShowEvent* Event) {
  if (!FScreenRect.isEmpty()) setGeometry(FScreenRect);
  FPeImage = new TMyCustomImage(this);
  FPeImage->setObjectName(QStringLiteral("PeImage"));
  FPeImage->setFrameShape(QFrame::NoFrame);
  FPeImage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FPeImage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view takes no focus, so keys go to the form, which claims the focus at the end of the
  // show.
  FPeImage->setFocusPolicy(Qt::NoFocus);
  FPeImage->DoubleBuffer = true;
  FPeImage->SetMarge(0);
  FPeImage->SetShadowSize(0);
  FPeImage->SetBorderColor(clNone);
  FPeImage->SetCentered(true);
  FPeImage->KeyScroll = false;
  FPeImage->SetPopupMenu(PopPe);
  FPeImage->viewport()->setMouseTracking(true);
  FPeImage->viewport()->installEventFilter(this);
  FPeImage->installEventFilter(this);
  connect(FPeImage, &TMyCustomImage::ImageMouseDown, this, [this] { MouseActivity(); });
  connect(FPeImage, &TMyCustomImage::ImageMouseMove, this, [this] { MouseActivity(); });
  // Index 0 puts the picture above the information bar that the constructor added.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, FPeImage, 1);
  FPeImage->show();
  ApplyColor();
  ApplyTexts();
  if (FHost) FHost->PreparePopupMenu(PopPe);
  // The layout is settled at once, because the fit that follows depends on the view's final size.
  layout()->activate();
  RefreshFullScreen(true);

  const TDocument* Doc = Context().Active ? Context().Active->Document() : nullptr;
  // A slide replaces the active image, so the item is offered only for an image that came from a
  // file and has no unsaved changes.
  PopPeDiaporama->setEnabled(ActiveFromFile() && Doc && !Doc->Modified());
  if (FHost) FHost->SetLoopNavig(PopPeLoop->isChecked());
  // Both counts begin after the first composition, so the time a large picture takes does not
  // shorten the first slide or the pointer's first rest.
  FStartDateCur = FClock();
  FStartDateDelay = FStartDateCur;
  Timer->start();
  TDialogFormEx::showEvent(Event);
  setFocus();
}

void TPeForm::hideEvent(QHideEvent* Event) {
  if (FPeImage) {
    layout()->removeWidget(FPeImage);
    delete FPeImage;
    FPeImage = nullptr;
  }
  Timer->stop();
  // Wrapping belongs to this view only; the main window's folder navigation goes back to stopping
  // at the ends.
  if (FHost) FHost->SetLoopNavig(false);
  // The view is already deleted, so this resets the form and the bar and leaves FCursorVisible
  // true for the next show.
  ShowMouseCursor();
  PopPeDiaporama->setChecked(false);
  TDialogFormEx::hideEvent(Event);
}

void TPeForm::ApplyTexts() {
  // The designed captions take the loaded language's texts at each show (the base does
  // it for every widget and menu the form owns); the background item keeps its "...".
  TranslateDesignedTexts(this);
}

void TPeForm::ApplyColor() {
  QPalette P = palette();
  P.setColor(QPalette::Window, ToQColor(FColor));
  setPalette(P);
  // The information text is white on a dark background, black on a light one.
  const TColor Rgb = ColorToRGB(FColor);
  // The weights add up to 255 and the shift divides by 256, so the result stays within 0 to 254.
  // Pure red gives 19635 >> 8 = 76 and takes white text; pure green gives 38250 >> 8 = 149 and
  // takes black.
  const int Grey = (GetRValue(Rgb) * 77 + GetGValue(Rgb) * 150 + GetBValue(Rgb) * 28) >> 8;
  QPalette B = PnlInfos->palette();
  B.setColor(QPalette::Window, ToQColor(FColor));
  B.setColor(QPalette::WindowText, Grey < 128 ? Qt::white : Qt::black);
  PnlInfos->setPalette(B);
  if (FPeImage) FPeImage->SetColor(FColor);
}

// --- The picture.

void TPeForm::RefreshFullScreen(bool Merge) {
  // Callers need not know whether the view exists: before a show and after a hide this does
  // nothing. With Merge false the composed bitmap is kept and only the zoom is worked out again.
  if (!FPeImage) return;
  TMyImageLayered* Image = Context().Active ? Context().Active->Image() : nullptr;
  if (Merge) {
    // Composed straight into the view's own bitmap: no second copy of a large picture.
    TBitmap* Shown = FPeImage->Bitmap();
    // The image's size is its background's.
    const TLayerItem* Bkg = Image && Image->Layers() ? Image->Layers()->GetItem(0) : nullptr;
    if (Bkg && Bkg->Bitmap() && !Bkg->Bitmap()->Empty()) {
      Shown->SetPixelFormat(TPixelFormat::pf24bit);
      Shown->SetSize(Bkg->Bitmap()->Width(), Bkg->Bitmap()->Height());
      // The transparent parts show the view's background colour; the image keeps its own.
      const TColor Kept = Image->BackColor;
      // The image's own colour is swapped just for this drawing and must be put back before
      // anything else uses the image, so no return may be added in between.
      Image->BackColor = FColor;
      Image->DrawImageLayers(0, 0, Shown);
      Image->BackColor = Kept;
    } else {
      // With no image or an empty background the view is emptied, so the previous picture does not
      // stay on screen.
      Shown->SetSize(0, 0);
    }
    Shown->Changed();
  }
  FPeImage->AutoZoom();
  // A picture smaller than the room stays at its real size: a fit of 1.8 becomes 1, while a fit of
  // 0.5 is kept.
  if (FPeImage->Zoom() > 1) FPeImage->SetZoom(1);
  // The bar shows the zoom, so its text is made only after the zoom is final.
  if (PopPeInfos->isChecked()) UpdateInfoBar();
}

// The size shown is that of the composed picture, not of its fitted display: 4000 by 3000 at a
// zoom of 0.25 reads "4000x3000, 25%". A missing view or image gives zeros or an empty name.
void TPeForm::UpdateInfoBar() {
  const TBitmap* B = FPeImage ? FPeImage->Bitmap() : nullptr;
  const QString Name = Context().Active ? QFileInfo(Context().Active->NomFichier()).fileName() : QString();
  const int W = B ? B->Width() : 0, H = B ? B->Height() : 0;
  const int Pct = FPeImage ? Round(FPeImage->Zoom() * 100) : 0;
  // A plain-text label shows the name as it is, "&" included.
  PnlInfos->setText(QStringLiteral("%1 (%2x%3, %4%)").arg(Name).arg(W).arg(H).arg(Pct));
}

void TPeForm::resizeEvent(QResizeEvent* Event) {
  TDialogFormEx::resizeEvent(Event);
  // A new size changes only the fit, so the layers are not composed again.
  if (FPeImage && isVisible()) RefreshFullScreen(false);
}

// --- The pointer and the clock.

void TPeForm::SetPointer(bool Visible) {
  const QCursor C = Visible ? QCursor(Qt::ArrowCursor) : QCursor(Qt::BlankCursor);
  setCursor(C);
  PnlInfos->setCursor(C);
  if (FPeImage) {
    FPeImage->SetDefaultCursor(C);
    FPeImage->SetImgCursor(C);
    FPeImage->viewport()->setCursor(C);
  }
}

void TPeForm::HideMouseCursor() {
  if (!FCursorVisible) return;
  FCursorVisible = false;
  SetPointer(false);
}

void TPeForm::ShowMouseCursor() {
  if (FCursorVisible) return;
  FCursorVisible = true;
  SetPointer(true);
  // The count starts afresh when the pointer reappears, otherwise the next timer tick would find
  // the old rest already long enough and hide it again.
  FStartDateCur = FClock();
}

// The division drops the fraction: with a delay of 3, 2999 ms gives 2 and waits, 3000 ms gives 3
// and is due. The change comes at the first timer tick after that.
bool TPeForm::SlideDelayElapsed() const { return (FClock() - FStartDateDelay) / 1000 >= FDelay; }

// More than 1 whole second means at least 2000 ms: 1999 / 1000 is still 1.
bool TPeForm::MouseIdle() const { return (FClock() - FStartDateCur) / 1000 > 1; }

void TPeForm::MouseActivity() { ShowMouseCursor(); }

void TPeForm::TimerTimer() {
  if (FPopVisible) return;
  if (IsMsgDlgShowing()) {
    ShowMouseCursor();
    // The interval restarts for as long as a message is open, so a full one passes after it closes
    // before the next slide.
    FStartDateDelay = FClock();
    return;
  }
  if (MouseIdle()) HideMouseCursor();
  // A slide that falls due while a file is still opening waits for a later tick instead of
  // starting a second navigation.
  if (PopPeDiaporama->isChecked() && SlideDelayElapsed() && !(FHost && FHost->FolderNavigating())) {
    // Restarted before the file is opened, so loading time counts towards the next interval.
    FStartDateDelay = FClock();
    if (ActiveFromFile() && FHost) FHost->NavigateFolder(2);
    RefreshFullScreen(true);
  }
}

// --- Navigation.

bool TPeForm::ActiveFromFile() const {
  const TDocument* Doc = Context().Active ? Context().Active->Document() : nullptr;
  return Doc && Doc->IsFileSource() && !Doc->FileName().isEmpty();
}

void TPeForm::Navigate(int Which) {
  // Keys and wheel steps that arrive while a file is opening are dropped, not queued.
  if (!FHost || FHost->FolderNavigating()) return;
  if (ActiveFromFile()) FHost->NavigateFolder(Which);
  RefreshFullScreen(true);
}

void TPeForm::FormKeyDown(int Key) {
  switch (Key) {
    case Qt::Key_Escape:
      // Escape closes the view with the same result as the menu's quit item.
      done(QDialog::Accepted);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Also while the item is disabled: an untitled image never changes.
      PopPeDiaporamaClick();
      break;
    case Qt::Key_PageUp:
      Navigate(1);
      break;
    case Qt::Key_PageDown:
      Navigate(2);
      break;
    case Qt::Key_Home:
      Navigate(0);
      break;
    case Qt::Key_End:
      Navigate(3);
      break;
    default:
      break;
  }
}

void TPeForm::FormMouseWheel(bool Down) {
  if (FHost && FHost->FolderNavigating()) return;
  Navigate(Down ? 2 : 1);
}

void TPeForm::keyPressEvent(QKeyEvent* Event) {
  FormKeyDown(Event->key());
  // The base class never sees the key, so the usual dialog handling of Escape and Enter cannot act
  // as well.
  Event->accept();
}

void TPeForm::mousePressEvent(QMouseEvent* Event) {
  MouseActivity();
  TDialogFormEx::mousePressEvent(Event);
}

void TPeForm::mouseMoveEvent(QMouseEvent* Event) {
  MouseActivity();
  TDialogFormEx::mouseMoveEvent(Event);
}

void TPeForm::wheelEvent(QWheelEvent* Event) {
  Event->accept();
  const int Dy = Event->angleDelta().y();
  // A purely horizontal turn has no vertical part and is ignored. A turn towards the user is
  // negative and opens the next file, the other way the previous one.
  if (Dy != 0) FormMouseWheel(Dy < 0);
}

void TPeForm::contextMenuEvent(QContextMenuEvent* Event) {
  Event->accept();
  PopPe->exec(Event->globalPos());
}

bool TPeForm::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
      MouseActivity();
      // Mouse events are only noted and then passed on, so the view still gets its clicks; wheel
      // and key events end here, which also keeps them from being handled twice.
      break;
    case QEvent::Wheel:
      // The wheel walks the folder; the view never scrolls or zooms.
      wheelEvent(static_cast<QWheelEvent*>(Event));
      return true;
    case QEvent::KeyPress:
      keyPressEvent(static_cast<QKeyEvent*>(Event));
      return true;
    default:
      break;
  }
  return TDialogFormEx::eventFilter(Watched, Event);
}

// --- The menu.

void TPeForm::PopPeDiaporamaClick() {
  // Toggles the item itself because the keyboard calls this directly; the menu's handler first
  // undoes Qt's own toggle. Restarting the count gives the current image a full interval.
  PopPeDiaporama->setChecked(!PopPeDiaporama->isChecked());
  FStartDateDelay = FClock();
}

void TPeForm::PopPeDelayClick(QAction* Item) {
  // The items are independent check items, so the single choice is kept here; choosing the checked
  // one again leaves it checked.
  for (QAction* A : PopPeDelay) A->setChecked(A == Item);
  // The running count is not restarted: going from 10 s to 2 s after 5 s makes the slide due at
  // the next tick.
  FDelay = Item->data().toInt();
}

void TPeForm::PopPeInfosClick() {
  PopPeInfos->setChecked(!PopPeInfos->isChecked());
  PnlInfos->setVisible(PopPeInfos->isChecked());
  // Showing or hiding the bar changes the view's room, and the layout must apply that before the
  // picture is fitted again.
  layout()->activate();
  RefreshFullScreen(false);
}

void TPeForm::PopPeLoopClick() {
  PopPeLoop->setChecked(!PopPeLoop->isChecked());
  if (FHost) FHost->SetLoopNavig(PopPeLoop->isChecked());
}

void TPeForm::PopPeFondClick() {
  ShowMouseCursor();
  // The closing menu has cleared the flag, so it is set again to keep the timer from changing
  // slides or hiding the pointer during the colour choice.
  FPopVisible = true;
  // The choice works on a copy, so a cancel leaves FColor as it was.
  TColor C = FColor;
  if (ChooseColor && ChooseColor(C)) {
    FColor = C;
    ApplyColor();
    // The background colour is drawn into the composed bitmap wherever the image is transparent,
    // so a new colour needs a full composition.
    RefreshFullScreen(true);
  }
  FStartDateCur = FClock();
  FPopVisible = false;
}

void TPeForm::PopPeExitClick() { done(QDialog::Accepted); }
