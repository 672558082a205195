/*
 * Builds a colour field from a picker and an arrow button. The picker alone holds the colour:
 * reads and writes go to it, and its callbacks bring each change back through OnChanging, then
 * ChangeHint, which emits OnChange. The arrow, the keys and a click on the colour lead to the
 * picker's list or the linked dialog. Read-only stops these user actions but not SetColor. The
 * shared texts are copied at construction, so they must be set before a field is created.
 */
#include "controls/ColorEditor.h"

#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "controls/CompUtils.h"
#include "controls/FoncUtils.h"
#include "controls/PrevNextBtn.h"
#include "platform/Arith.h"

QString ColorEditCustomText;
QString ColorEditDefaultText;

void SetColorEditCustomText(const QString& Text) { ColorEditCustomText = Text; }
void SetColorEditDefaultText(const QString& Text) { ColorEditDefaultText = Text; }
void SetPickerDefaultColor(TColor Color) { PickerDefaultColor = Color; }

namespace {

QColor ToQColor(TColor C) {
  const TColor V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

}  // namespace

TColorEdit::TColorEdit(QWidget* Parent)
    : TThemedCustomControl(Parent), FColorPicker(nullptr), FDropDownBtn(nullptr) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  SetBorderStyle(TBorderStyle::bsSingle);

  FDropDownBtn = new TPrevNextButton(this);
  FDropDownBtn->setObjectName(QStringLiteral("DropDownBtn"));
  // Neither child takes the focus, so the keys reach the frame's own keyPressEvent.
  FDropDownBtn->setFocusPolicy(Qt::NoFocus);
  connect(FDropDownBtn, &TPrevNextButton::OnClick, this, &TColorEdit::DropDownClick);

  FColorPicker = new TColorPicker(this);
  FColorPicker->setObjectName(QStringLiteral("ColorPicker"));
  FColorPicker->setFocusPolicy(Qt::NoFocus);
  FColorPicker->SetTransparent(true);
  FColorPicker->SetIndicatorBorder(TIndicatorBorder::ibNone);
  // The picker leaves its click to PickerClick, which chooses between the dialog and the list.
  FColorPicker->SetClickDropDown(false);
  FColorPicker->SetParentOwner(true);
  FColorPicker->SetDefaultText(ColorEditDefaultText);
  FColorPicker->SetCustomText(ColorEditCustomText);
  FColorPicker->SetShowHint(false);
  FColorPicker->SetHint(ColorToText(FColorPicker->SelectionColor(), true));
  FColorPicker->OnChangingColor = [this](QObject*, TColor& Color) {
    if (OnChanging) OnChanging(this, Color);
  };
  FColorPicker->OnChange = [this](QObject*) { ChangeHint(); };
  FColorPicker->OnClick = [this](QObject*) { PickerClick(); };
  FColorPicker->OnDropChanged = [](QObject*) {};

  FColorDialog = nullptr;
  SetTabStop(true);
  resize(80, ControlEditHeight(this));
}

TColorEdit::~TColorEdit() {
  // The picker goes before the frame it lives in; its list closes quietly.
  FColorPicker->OnChangingColor = nullptr;
  FColorPicker->OnChange = nullptr;
  FColorPicker->OnClick = nullptr;
  // Deleting the children here takes them off the parent's child list, so the base destructor does
  // not delete them again.
  delete FColorPicker;
  delete FDropDownBtn;
}

TColor TColorEdit::Color() const { return FColorPicker->SelectionColor(); }

void TColorEdit::SetColor(TColor Value) {
  if (Value != FColorPicker->SelectionColor()) FColorPicker->SetSelectionColor(Value);
}

QString TColorEdit::CustomText() const { return FColorPicker->CustomText(); }
QString TColorEdit::DefaultText() const { return FColorPicker->DefaultText(); }

void TColorEdit::SetCustomText(const QString& Value) {
  if (ColorEditCustomText.isEmpty()) FColorPicker->SetCustomText(Value);
}

void TColorEdit::SetDefaultText(const QString& Value) {
  if (ColorEditDefaultText.isEmpty()) FColorPicker->SetDefaultText(Value);
}

void TColorEdit::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  // Only the arrow is disabled; the picker stays enabled, and PickerClick tests FReadOnly itself.
  UpdateButtonEnabled();
}

void TColorEdit::UpdateButtonEnabled() { FDropDownBtn->setEnabled(isEnabled() && !FReadOnly); }

void TColorEdit::ChangeHint() {
  // The hint is renewed before the signal, so a handler of OnChange already finds it matching the
  // new colour.
  FColorPicker->SetHint(ColorToText(FColorPicker->SelectionColor(), true));
  emit OnChange();
}

void TColorEdit::resizeEvent(QResizeEvent* Event) {
  TThemedCustomControl::resizeEvent(Event);
  const int H = ControlEditHeight(this);
  if (height() < H) {
    // This resize brings another resize event, which lays out the children at the corrected
    // height.
    resize(width(), H);
    return;
  }
  const QRect R = contentsRect();
  const int A = MulDiv(R.height(), 3, 4);
  // The button's width always comes out odd: a height of 20 gives 15, then 17, and a height of 24
  // gives 18, then 21.
  const int W = A % 2 ? A + 2 : A + 3;
  // QRect::right() is the last pixel inside, so 1 is added before the width is taken off.
  FDropDownBtn->setGeometry(R.right() + 1 - W, R.top(), W, R.height());
  FColorPicker->setGeometry(R.left(), R.top(), std::max(0, R.width() - W), R.height());
}

void TColorEdit::changeEvent(QEvent* Event) {
  TThemedCustomControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) {
    UpdateButtonEnabled();
    FColorPicker->setEnabled(isEnabled());
  } else if (Event->type() == QEvent::FontChange && height() < ControlEditHeight(this)) {
    resize(width(), ControlEditHeight(this));
  }
}

void TColorEdit::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  if ((Key == Qt::Key_Right || Key == Qt::Key_Down) && Event->modifiers() == Qt::NoModifier) {
    // A read-only field still accepts the key, so it does not travel on to the parent widget.
    if (!FReadOnly) DropDownClick();
    Event->accept();
    return;
  }
  TThemedCustomControl::keyPressEvent(Event);
}

// Read-only is tested before this is reached: the button is disabled and keyPressEvent checks the
// flag. Other callers must do the same.
void TColorEdit::DropDownClick() {
  setFocus(Qt::MouseFocusReason);
  // The press that closed the list lies on the arrow; its click must not reopen it.
  if (DropJustChanged()) return;
  FColorPicker->SetDroppedDown(true);
}

void TColorEdit::PickerClick() {
  setFocus(Qt::MouseFocusReason);
  if (FReadOnly) return;
  if (FColorDialog) {
    FColorDialog->setCurrentColor(ToQColor(Color()));
    if (FColorDialog->exec() == QDialog::Accepted) {
      // Pending events, such as repaints after the dialog closes, are handled before the handlers
      // of the colour change run.
      QApplication::processEvents();
      SetColor(FromQColor(FColorDialog->currentColor()));
    }
    return;
  }
  FColorPicker->SetDroppedDown(true);
}

QString TColorEdit::IniValueText() const { return ColorToText(Color(), true); }

void TColorEdit::SetIniValueText(const QString& Text, bool NoEvent) {
  const TColor C = TextToColor(Text, clBlack, true);
  // The blocker silences only this object's signals, so with NoEvent the OnChanging callback still
  // runs and may alter or refuse the colour, and the hint is still renewed. Without NoEvent,
  // unblocking puts back the earlier state, so signals the caller had already blocked stay
  // blocked.
  QSignalBlocker Block(this);
  if (!NoEvent) Block.unblock();
  SetColor(C);
}
