// The zoom of the active document window (the zoom box, its buttons, the View menu's
// zoom items, the zoom keys and the mouse wheel), the mouse position panel, and the View
// menu's display options.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>

#include "pixel/RectUtils.h"
#include "shell/Main.h"
#include "view/PathControl.h"
#include "shell/ShellParts.h"
#include "shell/ToolRows.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

// Item n of the zoom box, n in 1..15, shows the image at ZoomSteps[n]; item 0 is the
// automatic zoom, and step 0 only stops the search for the step below a zoom.
constexpr double ZoomSteps[ZoomStepCount] = {0, 0.1, 0.25, 0.333, 0.5, 0.667, 0.75, 1, 2, 3, 4, 5, 6, 8, 12, 16};
// This index into both ZoomSteps and the box's items must be moved along if a step is inserted
// below 1.
constexpr int ZoomIndex100 = 7;
constexpr int LastZoomStep = ZoomStepCount - 1;

// One notch of a classic wheel, in eighths of a degree.
constexpr int WheelNotch = 120;
// Pixels scrolled by one notch over a scroll bar.
constexpr int WheelScrollStep = 33;

// The zoom box's index of a factor, 0 when the factor is not a step.
int ZoomIndexOf(double Zoom) {
  // The search starts at 1, so 0 is free to mean "not a step". The tolerance is tight: 0.333 is
  // found as item 3, but an exact third (0.33333) is off by 0.00033 and gives 0.
  for (int i = 1; i <= LastZoomStep; ++i)
    if (std::abs(ZoomSteps[i] - Zoom) < 0.0001) return i;
  return 0;
}

// Keys, mouse and wheel of the document windows, handed to the main window.
class TDocumentInput : public QObject {
 public:
  explicit TDocumentInput(TMainForm* Form) : QObject(Form), FForm(Form) {}
  // A true result stops the event before the watched object sees it. Keys and the wheel leave that
  // decision to the main window, and other events pass through.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    switch (E->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return FForm->RouteKeyEvent(Watched, static_cast<QKeyEvent*>(E));
      case QEvent::Wheel: {
        auto* W = static_cast<QWheelEvent*>(E);
        // An event with no vertical turn falls back to its horizontal one, so a sideways wheel
        // counts as well.
        return FForm->WheelEvent(W->globalPosition().toPoint(), W->angleDelta().y() != 0 ? W->angleDelta().y()
                                                                                        : W->angleDelta().x());
      }
      default:
        return false;
    }
  }

 private:
  TMainForm* FForm;
};

}  // namespace

// An index outside the table gives 0, the same value as entry 0, so a caller has to treat 0 as "no
// fixed factor".
double ZoomStep(int Index) { return Index >= 0 && Index < ZoomStepCount ? ZoomSteps[Index] : 0; }

void TMainForm::CreateZoomComponents() {
  // The zoom box: "<Auto>" then one item per step.
  static const char* const Items[] = {"<Auto>",        "10%   (1:10)",  "25%   (1:4)",   "33%   (1:3)",
                                      "50%   (1:2)",   "66%   (2:3)",   "75%   (3:4)",   "100%   (1:1)",
                                      "200%   (2:1)",  "300%   (3:1)",  "400%   (4:1)",  "500%   (5:1)",
                                      "600%   (6:1)",  "800%   (8:1)",  "1200%   (12:1)", "1600%   (16:1)"};
  // The items must stay in the order and number of ZoomSteps, because the box's index is used
  // directly as an index into that table. The labels are text alone: "66%" applies 0.667.
  EdiZoom->clear();
  for (const char* Item : Items) EdiZoom->addItem(QString::fromLatin1(Item));
  // Text typed into the box must not become a new item, which would break the match between items
  // and steps.
  EdiZoom->setInsertPolicy(QComboBox::NoInsert);
  EdiZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The activated signal comes from a choice by the user, not from setCurrentIndex. Code that sets
  // the index therefore has to call MajZoomImage itself, and doing so does not come back through
  // here.
  connect(EdiZoom, &QComboBox::activated, this, [this](int Index) { EdiZoomSelectItem(Index); });

  // The zoom items; their buttons run the same commands.
  MenuZoomAvant = MenuItem("MenuZoomAvant");
  MenuZoomArriere = MenuItem("MenuZoomArriere");
  MenuZoom100 = MenuItem("MenuZoom100");
  MenuZoomAuto = MenuItem("MenuZoomAuto");
  BindCommand(MenuZoomAvant, [this](QObject* Sender) { MenuZoomAvantClick(Sender); });
  BindCommand(MenuZoomArriere, [this](QObject* Sender) { MenuZoomArriereClick(Sender); });
  BindCommand(MenuZoom100, [this](QObject* Sender) { MenuZoom100Click(Sender); });
  BindCommand(MenuZoomAuto, [this](QObject* Sender) { MenuZoomAutoClick(Sender); });

  // The display options act at once.
  BindCommand(MenuCadreOmbre, &TMainForm::MenuCadreOmbreClick);
  BindCommand(MenuAfficherLisser, [this] { SetOptimizeModeAll(MenuAfficherLisser->isChecked()); });
  BindCommand(MenuAffichageMaximiser, &TMainForm::MenuAffichageMaximiserClick);
  BindCommand(MenuAffichageBarreFiltres, &TMainForm::MenuAffichageBarreFiltresClick);
  BindCommand(MenuAffichageBarrePlugins, &TMainForm::MenuAffichageBarrePluginsClick);
  for (QAction* A : MenuAffichageMiniature->actions()) BindCommand(A, [] { ApplyThumbSizeAll(); });

  // The zoom characters also act when the main window itself has the keyboard (a key no
  // control of it takes reaches it last).
  FDocumentInput = new TDocumentInput(this);
  ClientArea->viewport()->installEventFilter(FDocumentInput);
  installEventFilter(FDocumentInput);
}

// Call this once per document, after CreateZoomComponents has made the filter: a second call would
// connect the mouse signal again. The scroll bars are watched too, since they would otherwise
// handle the wheel themselves.
void TMainForm::WatchDocument(TNewImgForm* Doc) {
  if (!Doc) return;
  TMyImageLayeredView* View = Doc->View;
  for (QObject* O : std::initializer_list<QObject*>{Doc, View, View->viewport(), View->horizontalScrollBar(),
                                                    View->verticalScrollBar(), Doc->LayerNav()})
    O->installEventFilter(FDocumentInput);
  connect(View, &TMyCustomImage::ImageMouseMove, this,
          [this, Doc](Qt::KeyboardModifiers, TPoint, TPoint Image) {
            // The mouse can also move over a document that is not active, whose position must not
            // replace the active one's in the panel.
            if (Doc == ActiveImageForm()) ChangerPosition(Image);
          });
}

// --- The zoom steps.

bool TMainForm::ZoomAvantArriere(int Flag) {
  if (!ActiveImageForm()) return false;
  // Rounding to three decimals lets a zoom of exactly 1/3 or 2/3 compare equal to the table's
  // 0.333 and 0.667.
  const double Z = std::round(ActiveImageForm()->View->Zoom() * 1000) / 1000;
  // The loop ends on the largest step not above the zoom. At 0.6 that is item 4 (0.5), so zooming
  // in takes item 5 (0.667).
  int i = LastZoomStep;
  while (i > 0 && ZoomSteps[i] > Z + 1e-9) --i;
  bool Possible;
  if (Flag <= 1) {
    Possible = i < LastZoomStep;
    if (Possible) ++i;
  } else {
    // A zoom that lies on a step has to go one further down: 0.5 goes to 0.333. A zoom between
    // steps, such as 0.6, already has its lower step in i and goes to 0.5.
    if (std::abs(Z - ZoomSteps[i]) < 1e-9) --i;
    Possible = i >= 1;
  }
  if (Possible && (Flag == 1 || Flag == 3)) {
    EdiZoom->setCurrentIndex(ZoomIndexOf(ZoomSteps[i]));
    MajZoomImage();
  }
  return Possible;
}

void TMainForm::ApplyZoomBoxChoice() {
  TNewImgForm* Doc = ActiveImageForm();
  if (!Doc) return;
  const int Index = EdiZoom->currentIndex();
  // An index of -1, a box with no current item, counts as the automatic zoom too.
  Doc->FlagAutoZoom = Index <= 0;
  bool Pos = false;
  // Holding Ctrl while zooming releases the document's locked window rectangle, and it stays
  // released afterwards. This must come before FreeRect is read below.
  if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
    Doc->LockWinRect = false;
    Pos = true;
  }
  const bool FreeRect = !Doc->LockWinRect;
  ClientArea->setUpdatesEnabled(false);
  // The automatic zoom sets no factor here; SetWindowSize is told of it by its second argument.
  if (Index >= 1 && Index <= LastZoomStep) Doc->View->SetZoom(ZoomSteps[Index]);
  Doc->SetWindowSize(0, Index <= 0, Doc->SubWindow() && Doc->SubWindow()->isMaximized(), Pos, FreeRect);
  ClientArea->setUpdatesEnabled(true);
}

// Applies the box's current index to the active document, so callers set the index first. The spot
// to keep in view is remembered in image pixels, the zoom changes, and the spot is then converted
// back with the new zoom and centred.
void TMainForm::MajZoomImage() {
  TNewImgForm* Doc = ActiveImageForm();
  if (!Doc) {
    UpdateZoomBox();
    return;
  }
  TMyImageLayeredView* View = Doc->View;
  ShellPart<IToolsPalettePart>().HideBrushCursor();
  // Painting stays locked until the view is both zoomed and centred, so the steps between are not
  // drawn. Any return added in between would have to unlock it.
  View->LockPaint(true);
  // What the user looks at now, in image pixels.
  const TRect Visible = View->ClientToBmp(View->ImgVisibleRect());
  // Both points must be converted before ApplyZoomBoxChoice, while the old zoom still relates view
  // pixels to image pixels.
  const TPoint UnderMouse = FlagZoomSouris ? View->ClientToBmp(FWheelClientPos) : View->ClientToBmp(View->CursorClientPos());
  ApplyZoomBoxChoice();
  if (Doc->UneSelection) Doc->Sel->ResetBounds();
  TRect Keep;
  // The wheel keeps the point under the mouse, as a 6 by 6 pixel rectangle around it. Other zooms
  // keep a visible selection, or failing that the area seen before.
  if (FlagZoomSouris)
    Keep = TRect(UnderMouse.X - 3, UnderMouse.Y - 3, UnderMouse.X + 3, UnderMouse.Y + 3);
  else if (Doc->Sel->Visible())
    Keep = Doc->Sel->BmpSelRect();
  else
    Keep = Visible;
  if (EdiZoom->currentIndex() != 0) View->CenterRect(View->BmpToClient(Keep));
  View->LockPaint(false);
  View->RepaintView();
  AfficherInfos();
  UpdateZoomBox();
  if (Path) Path->ReAlign();
  View->setFocus();
  ShellPart<IToolsPalettePart>().MajCurseurImage();
}

// Works the other way from MajZoomImage: the box is set from the document's zoom, and nothing is
// applied to the view.
void TMainForm::RestaureZoom() {
  if (!ActiveImageForm()) return;
  const double Z = ActiveImageForm()->View->Zoom();
  int Index = ZoomIndexOf(Z);
  // A factor of 1 fits both the 100% item and an automatic zoom that came out at 1, so the
  // document's flag decides. A factor between the steps has index 0 already.
  if (Index == ZoomIndex100 && ActiveImageForm()->FlagAutoZoom) Index = 0;
  EdiZoom->setCurrentIndex(Index);
  UpdateZoomBox();
}

void TMainForm::UpdateZoomBox() {
  const bool Image = ActiveImageForm() != nullptr;
  // Flags 0 and 2 are needed here: the applying flags would run MajZoomImage, which calls this
  // method again.
  BtnZoomPlus->setEnabled(Image && ZoomAvantArriere(0));
  BtnZoomMoins->setEnabled(Image && ZoomAvantArriere(2));
  BtnZoom100->setEnabled(Image && EdiZoom->currentIndex() != ZoomIndex100);
  BtnZoomAuto->setEnabled(Image);
  MenuZoomAvant->setEnabled(BtnZoomPlus->isEnabled());
  MenuZoomArriere->setEnabled(BtnZoomMoins->isEnabled());
  MenuZoom100->setEnabled(Image);
  MenuZoomAuto->setEnabled(Image);
  // The box shows "25%" for "25%   (1:4)", and the automatic zoom as its percentage.
  const int Index = EdiZoom->currentIndex();
  // An index of -1 reads item 0. With no document and no step chosen, the text stays "<Auto>";
  // with one, a zoom of 0.456 shows as "46%".
  QString Text = EdiZoom->itemText(std::max(0, Index));
  if (Index > 0)
    Text = Text.left(Text.indexOf(u'%') + 1);
  else if (Image)
    Text = QString::number(std::lround(ActiveImageForm()->View->Zoom() * 100)) + u'%';
  if (EdiZoom->lineEdit()) EdiZoom->lineEdit()->setText(Text);
}

void TMainForm::EdiZoomSelectItem(int Index) {
  const bool Changed = Index != FZoomBoxIndex;
  FZoomBoxIndex = Index;
  // Choosing the automatic zoom again applies it again, since its factor is not fixed by the
  // table.
  if (Index <= 0 || Changed) MajZoomImage();
}

void TMainForm::MenuZoomAvantClick(QObject* Sender) {
  if (ActionPossible(Sender)) ZoomAvantArriere(1);
}

void TMainForm::MenuZoomArriereClick(QObject* Sender) {
  if (ActionPossible(Sender)) ZoomAvantArriere(3);
}

void TMainForm::MenuZoom100Click(QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  EdiZoom->setCurrentIndex(ZoomIndex100);
  MajZoomImage();
}

void TMainForm::MenuZoomAutoClick(QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  EdiZoom->setCurrentIndex(0);
  MajZoomImage();
}

// --- The wheel.

bool TMainForm::PointInClientArea(const QPoint& P) const {
  return QRect(ClientArea->mapToGlobal(QPoint(0, 0)), ClientArea->size()).contains(P);
}

// Returns 1 over the vertical bar, 2 over the horizontal one and 0 elsewhere. A hidden bar keeps
// its old geometry, hence the visibility test.
int TMainForm::ScrollBarHitTest(const QPoint& P) const {
  if (!ActiveImageForm()) return 0;
  const TMyImageLayeredView* View = ActiveImageForm()->View;
  auto Over = [&](const QScrollBar* Bar) {
    return Bar->isVisible() && QRect(Bar->mapToGlobal(QPoint(0, 0)), Bar->size()).contains(P);
  };
  if (Over(View->verticalScrollBar())) return 1;
  if (Over(View->horizontalScrollBar())) return 2;
  return 0;
}

// Inside the work space the event is taken even when no whole notch has built up or no document is
// open, which keeps the view from scrolling by itself.
bool TMainForm::WheelEvent(const QPoint& GlobalPos, int Delta) {
  if (!PointInClientArea(GlobalPos)) return false;
  // High-resolution wheels send parts of a notch: they add up to whole notches.
  FWheelDelta += Delta;
  // Three turns of 50 make 150: one notch runs and 30 is kept for the next event. A single turn of
  // 240 runs two notches, and turning back first uses up the remainder.
  while (std::abs(FWheelDelta) >= WheelNotch) {
    const bool Down = FWheelDelta < 0;
    FWheelDelta += Down ? WheelNotch : -WheelNotch;
    WheelNotchAt(GlobalPos, Down);
  }
  return true;
}

void TMainForm::WheelNotchAt(const QPoint& GlobalPos, bool Down) {
  if (!ActiveImageForm()) return;
  TMyImageLayeredView* View = ActiveImageForm()->View;
  // A notch that arrives during a selection drag or update is dropped, not saved for later.
  if (View->Selecting() || ActiveImageForm()->Sel->UpdatingSel() || EdiZoom->lineEdit()->isReadOnly()) return;
  switch (ScrollBarHitTest(GlobalPos)) {
    case 1:
      View->ScrollBy(0, Down ? WheelScrollStep : -WheelScrollStep);
      break;
    case 2:
      View->ScrollBy(Down ? WheelScrollStep : -WheelScrollStep, 0);
      break;
    default: {
      const QPoint C = View->viewport()->mapFromGlobal(GlobalPos);
      FWheelClientPos = TPoint(C.x(), C.y());
      // MajZoomImage reads this flag and the position above during the call below. It must be
      // cleared again, or later zooms from the menu would centre on the old wheel position.
      FlagZoomSouris = true;
      if (MainSettings.TrackBallZoom) ZoomAvantArriere(Down ? 3 : 1);
      FlagZoomSouris = false;
      break;
    }
  }
}

// --- The View menu's display options.

void TMainForm::MenuCadreOmbreClick() {
  // The setting is what gets flipped, and the item's check mark then follows it. The maximise and
  // bar commands below work from the check mark instead.
  MainSettings.BorderShadow = !MainSettings.BorderShadow;
  MenuCadreOmbre->setChecked(MainSettings.BorderShadow);
  SetBorderShadowAll(MainSettings.BorderShadow, MainSettings.BorderShadow);
}

void TMainForm::MenuAffichageMaximiserClick() {
  if (!ActiveImageForm() || !ActiveImageForm()->SubWindow()) return;
  if (MenuAffichageMaximiser->isChecked())
    ActiveImageForm()->SubWindow()->showMaximized();
  else
    ActiveImageForm()->SubWindow()->showNormal();
}

void TMainForm::ShowFilterBar() {
  const bool Shown = MenuAffichageBarreFiltres->isChecked();
  ToolBar3->setVisible(Shown);
  // The row height must be set before the panel's height is worked out. With 24-pixel buttons a
  // row is 27, so the panel is 54 plus the separator with the filter bar and 27 plus the separator
  // without it.
  ToolBarHeight = ToolButtonHeight + 3;
  PnlOutils->setFixedHeight((1 + (Shown ? 1 : 0)) * ToolBarHeight + TopSeparator->height());
}

void TMainForm::MenuAffichageBarreFiltresClick() {
  ShowFilterBar();
  PlaceToolRows(this);
  // Showing the bar takes height from the work space, so the document windows are checked against
  // it; hiding it gives room back and needs no check.
  if (MenuAffichageBarreFiltres->isChecked()) VerifierTailleFenetres();
}

void TMainForm::MenuAffichageBarrePluginsClick() {
  PnlPlugins->setVisible(MenuAffichageBarrePlugins->isChecked());
  if (MenuAffichageBarrePlugins->isChecked()) VerifierTailleFenetres();
}

void TMainForm::VerifierTailleFenetres() {
  if (!UneImage()) return;
  // The work space takes its new size before the windows fit into it.
  if (centralWidget() && centralWidget()->layout()) centralWidget()->layout()->activate();
  ClientArea->setUpdatesEnabled(false);
  CheckWindowSizesAll();
  ClientArea->setUpdatesEnabled(true);
  AfficherInfos();
}
