// The keyboard of the image editor: the keys typed in a document window (its view and
// the window itself), in the main window and in the tools palette go through three
// handlers of the main window. They route keys to the deformation box and the path editor
// while those modes are open, step through the layers, hide the selection, zoom, choose
// the shape of the next selection and the tool by single letters, and pass the rest to the
// active view and its selection frame. Menu shortcuts are the menus' own business.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "document/MyGraphic.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"
#include "shell/MainKeyboard.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "tools/Outils.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

// The shape letters A..J: the shape of the next rubber band and whether a polygon is
// drawn point by point.
struct TShapeKey {
  TMyShape Shape;
  bool MultiLine;
};
constexpr TShapeKey ShapeKeys[] = {
    {TMyShape::ssRect, false},      {TMyShape::ssEllipse, false},   {TMyShape::ssRoundRect, false}, {TMyShape::ssLosange, false},   {TMyShape::ssTriangle1, false},
    {TMyShape::ssTriangle2, false}, {TMyShape::ssTriangle3, false}, {TMyShape::ssTriangle4, false}, {TMyShape::ssPolygon, false},   {TMyShape::ssPolygon, true},
};

// The tool keys K..Z select tools 1..16; "0" selects tool 17.
int ToolOfKey(char16_t C) {
  if (C >= u'K' && C <= u'Z') return C - u'K' + 1;
  if (C == u'0') return toolNozzle;
  return -1;
}

// A control in which the user types or slides a value: its keys stay its own.
bool IsEditingControl(const QWidget* W) {
  if (!W) return false;
  if (qobject_cast<const QLineEdit*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
      qobject_cast<const QAbstractSlider*>(W) || qobject_cast<const QTextEdit*>(W) ||
      qobject_cast<const QPlainTextEdit*>(W))
    return true;
  if (const auto* Combo = qobject_cast<const QComboBox*>(W))
    return Combo->isEditable() || (Combo->view() && Combo->view()->isVisible());
  return false;
}

// The keys typed while the tools palette has the keyboard reach the image before the
// palette sees them (a key its edits are not taking).
class TPaletteKeys : public QObject {
 public:
  explicit TPaletteKeys(TMainForm* Form) : QObject(Form), FForm(Form) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() != QEvent::KeyPress && E->type() != QEvent::KeyRelease) return false;
    auto* W = qobject_cast<QWidget*>(Watched);
    if (!W || !OutilsForm || !OutilsForm->isVisible() || !ActiveImageForm()) return false;
    if (W != OutilsForm && !OutilsForm->isAncestorOf(W)) return false;
    if (IsEditingControl(W) || IsEditingControl(QApplication::focusWidget())) return false;
    auto* K = static_cast<QKeyEvent*>(E);
    if (K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab) return false;
    int Key = K->key();
    if (E->type() == QEvent::KeyPress) {
      FForm->FormKeyDown(Key, {});
      const QString Text = K->text();
      if (Text.size() == 1) FForm->FormKeyPress(Text[0], K->modifiers());
    } else {
      FForm->FormKeyUp(Key, {});
    }
    K->accept();
    return true;
  }

 private:
  TMainForm* FForm;
};

}  // namespace

void RoutePaletteKeys(TMainForm* Form) { qApp->installEventFilter(new TPaletteKeys(Form)); }

void TMainForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (FVerticesMode == 1) {
    // Deformation mode: Enter applies, Esc cancels unless a corner is being dragged.
    if (!VerticesEditor) return;
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
      VerticesEditor->Validate();
    else if (Key == Qt::Key_Escape && !VerticesEditor->Dragging())
      VerticesEditor->Cancel();
    else
      VerticesEditor->KeyDown(Key, Shift);
    return;
  }
  if (FVerticesMode == 2) {
    // Path mode: Esc closes the path editor unless a point is being dragged.
    if (!VerticesEditor) return;
    if (Key == Qt::Key_Escape && !VerticesEditor->Dragging())
      VerticesEditor->Cancel();
    else
      VerticesEditor->KeyDown(Key, Shift);
    return;
  }
  if (FDialogueForm || !ActiveImageForm()) return;
  TMyImageLayered* Img = ActiveImageForm()->Image();
  if ((Key == Qt::Key_F6 || Key == Qt::Key_F7) && Img->Layers()->Count() > 1) {
    if (Key == Qt::Key_F6)
      SelectNextLayer();
    else
      SelectPreviousLayer();
    // The menus and the status bar follow the new current layer.
    MajMenus();
    AfficherInfos();
  }
  TSelectionControl* S = ActiveImageForm()->Sel;
  // Esc hides the selection, unless the frame is being moved or resized or an add or
  // subtract rubber band is being drawn (Esc cancels those instead).
  if (Key == Qt::Key_Escape && S->Visible() && !S->UpdatingSel() && CurrentCombineSel == 0) MasquerSelection();
  // The document window may go while a key is handled.
  QPointer<TNewImgForm> Doc = ActiveImageForm();
  Doc->View->KeyDown(Key, Shift);
  if (Doc && Doc->Sel->Visible()) Doc->Sel->KeyDown(Key, Shift);
}

bool TMainForm::FormKeyPress(QChar Key, Qt::KeyboardModifiers Shift) {
  if (FVerticesMode != 0 || FDialogueForm || !ActiveImageForm()) return false;
  if (ActiveImageForm()->View->Selecting() || ShellPart<IToolsPalettePart>().SelectionDrawing()) return false;
  char16_t C = Key.unicode();
  if (C > 255) return false;
  if (C >= u'a' && C <= u'z') C = char16_t(C - u'a' + u'A');
  switch (C) {
    case u'*':
      MenuZoomAutoClick(nullptr);
      return true;
    case u'+':
      ZoomAvantArriere(1);
      return true;
    case u'-':
      ZoomAvantArriere(3);
      return true;
    case u'=':
      MenuZoom100Click(nullptr);
      return true;
    default:
      break;
  }
  // The letters act only with the Shift key up, whatever the character's case, and only
  // alone: with Alt, Ctrl or Meta held the key is a menu's or the desktop's, never a tool's.
  if (Shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
  if (C >= u'A' && C <= u'J') {
    const TShapeKey& K = ShapeKeys[C - u'A'];
    ChangerForme(this, K.Shape, K.MultiLine, 2);
    ShellPart<IToolsPalettePart>().SelectTool(toolSel);
    return true;
  }
  if (const int Tool = ToolOfKey(C); Tool >= 0) {
    ShellPart<IToolsPalettePart>().SelectTool(Tool);
    return true;
  }
  return false;
}

void TMainForm::FormKeyUp(int& Key, Qt::KeyboardModifiers Shift) {
  if (FVerticesMode == 1 || FVerticesMode == 2) {
    if (VerticesEditor) VerticesEditor->KeyUp(Key, Shift);
    return;
  }
  if (FDialogueForm || !ActiveImageForm()) return;
  QPointer<TNewImgForm> Doc = ActiveImageForm();
  Doc->View->KeyUp(Key, Shift);
  if (Doc && Doc->Sel->Visible()) Doc->Sel->KeyUp(Key, Shift);
}

bool TMainForm::RouteKeyEvent(QObject* Watched, QKeyEvent* Event) {
  if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
  // Tab moves the focus as everywhere.
  if (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab) return false;
  if (Watched == this) {
    // Keys that no control of the main window took, the tools palette's among them; a
    // control where a value is being typed or slid keeps them.
    if (!ActiveImageForm() && FVerticesMode == 0) return false;
    if (IsEditingControl(QApplication::focusWidget())) return false;
  } else {
    // A document window, its view or the view's viewport; the other controls of the
    // window (the layers panel) handle their keys first and pass on the rest.
    const TNewImgForm* Doc = nullptr;
    for (TNewImgForm* D : ImageWindowList)
      if (Watched == D || Watched == D->View || Watched == D->View->viewport()) Doc = D;
    if (!Doc) return false;
  }
  int Key = Event->key();
  const Qt::KeyboardModifiers Shift = Event->modifiers();
  if (Event->type() == QEvent::KeyPress) {
    FormKeyDown(Key, Shift);
    const QString Text = Event->text();
    if (Text.size() == 1) FormKeyPress(Text[0], Shift);
  } else {
    FormKeyUp(Key, Shift);
  }
  Event->accept();
  return true;
}

QList<QKeySequence> KeysWithPlatformKeys(const QList<QKeySequence>& Own, const QList<QKeySequence>& Platform) {
  QList<QKeySequence> Keys;
  for (const QList<QKeySequence>* L : {&Own, &Platform})
    for (const QKeySequence& K : *L)
      if (!K.isEmpty() && !Keys.contains(K)) Keys << K;
  return Keys;
}
