// The main window's life cycle beyond its creation: the question every document asks
// before the program closes, the return of the window from the minimised state, and the
// clicks on the empty work space.
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include "shell/Main.h"

bool TMainForm::QueryCloseDocuments() {
  // A window may go while another's question is open (its own close button): the list
  // is taken first and followed through guarded pointers.
  std::vector<QPointer<TNewImgForm>> Docs(ImageWindowList.begin(), ImageWindowList.end());
  for (auto It = Docs.rbegin(); It != Docs.rend(); ++It) {
    if (!*It) continue;
    if (!(*It)->FormCloseQuery()) {
      for (const QPointer<TNewImgForm>& D : Docs)
        if (D) D->CanCloseFlag = false;
      return false;
    }
  }
  return true;
}

void TMainForm::RestoreMainWindow() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  // A window that no screen shows (a screen unplugged since) comes onto the primary one.
  const QRect Frame = frameGeometry();
  bool Seen = false;
  for (const QScreen* S : QGuiApplication::screens())
    if (S->availableGeometry().intersects(Frame)) Seen = true;
  if (!Seen && QGuiApplication::primaryScreen() && !isMaximized()) {
    const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(width(), Work.width()), std::min(height(), Work.height()));
    move(Work.topLeft());
  }
  show();
  raise();
  activateWindow();
}

void TMainForm::FormMouseDown(Qt::MouseButton Button, const QPoint& GlobalPos) {
  if (Button != Qt::RightButton || DisableMenu()) return;
  // The work space's popup, once it is made.
  if (QMenu* Pop = findChild<QMenu*>(QStringLiteral("PopForm"))) Pop->popup(GlobalPos);
}

namespace {

// Presses on the empty work space (the document area's own background).
class TWorkSpaceMouse : public QObject {
 public:
  explicit TWorkSpaceMouse(TMainForm* Form) : QObject(Form), FForm(Form) {}
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::MouseButtonPress) {
      const auto* M = static_cast<QMouseEvent*>(E);
      FForm->FormMouseDown(M->button(), M->globalPosition().toPoint());
    }
    return false;
  }

 private:
  TMainForm* FForm;
};

}  // namespace

void TMainForm::WatchWorkSpace() { ClientArea->viewport()->installEventFilter(new TWorkSpaceMouse(this)); }
