/*
 * Turns an edit box into a number box by filtering keys, parsing the text on demand and writing it
 * back in a fixed form. Arrow keys, the wheel and the up-down part all end in the virtual UpClick
 * and DownClick, which read the value, add or subtract the increment, clamp and set the text. Each
 * text change raises OnChange unless the shared counter FChangeDetached is above zero. Text that
 * is half typed or pasted may be no number at all, so the value is clamped on every read and the
 * text is tidied when the focus leaves.
 */
#include "controls/Spin2.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/CompUtils.h"
#include "controls/XPParams.h"
#include "platform/Arith.h"
#include "platform/IniFiles.h"

std::function<void()> SpinEditBeep = [] { QApplication::beep(); };

namespace {

// An empty SpinEditBeep means silence; calling an empty std::function would throw.
void Beep() {
  if (SpinEditBeep) SpinEditBeep();
}

// Odd widths keep the arrows centred.
int OddWidth(int W) { return W % 2 == 0 ? W + 1 : W; }

bool IsPlaceholder(QChar C) { return C == u'0' || C == u'#' || C == u'.' || C == u','; }

QString Unquoted(const QString& S) {
  QString R;
  for (const QChar C : S)
    if (C != u'"' && C != u'\'') R += C;
  return R;
}

}  // namespace

QChar LocaleDecimalSeparator() {
  const QString Sep = QLocale().decimalPoint();
  return Sep.isEmpty() ? QChar(u'.') : Sep.front();
}

// The span from the first to the last placeholder is the number, and what lies outside it is
// literal text. With "#,##0.00" and "." as separator, 1234.5 scales to 123450, splits into "1234"
// and "50", and becomes "1,234.50" where the locale groups with a comma.
QString FormatFloat(const QString& Format, double Value, QChar DecimalSeparator) {
  const QString Section = Format.section(u';', 0, 0);
  qsizetype Start = -1, End = -1;
  for (qsizetype I = 0; I < Section.size(); ++I)
    if (IsPlaceholder(Section[I])) {
      if (Start < 0) Start = I;
      End = I;
    }
  // Without a placeholder the value does not appear at all: the literal text is the whole result.
  if (Start < 0) return Unquoted(Section);
  const QString Prefix = Unquoted(Section.left(Start));
  const QString Suffix = Unquoted(Section.mid(End + 1));
  const QString Body = Section.mid(Start, End - Start + 1);
  const qsizetype Dot = Body.indexOf(u'.');
  const QString IntPart = Dot < 0 ? Body : Body.left(Dot);
  const QString FracPart = Dot < 0 ? QString() : Body.mid(Dot + 1);
  const int MinInt = static_cast<int>(IntPart.count(u'0'));
  const bool Thousands = IntPart.contains(u',');
  int MinFrac = 0, MaxFrac = 0;
  // MinFrac is the position of the last "0", not the number of zeros: "0.0#" needs one decimal and
  // allows two, while "0.#0" needs both.
  for (const QChar C : FracPart) {
    if (C == u'0' || C == u'#') ++MaxFrac;
    if (C == u'0') MinFrac = MaxFrac;
  }
  MaxFrac = std::min(MaxFrac, 15);
  MinFrac = std::min(MinFrac, MaxFrac);

  if (!std::isfinite(Value)) return QString::number(Value);
  const bool Negative = Value < 0;
  const double Abs = std::fabs(Value);
  QString IntDigits, FracDigits;
  const double Scale = std::pow(10.0, MaxFrac);
  // Below this limit the scaled value is small enough for a double to hold whole numbers exactly,
  // and it fits int64_t. Larger values are left to Qt's own conversion.
  if (Abs * Scale < 9e15) {
    // Halves away from zero, as a decimal rounding.
    const int64_t Scaled = static_cast<int64_t>(std::floor(Abs * Scale + 0.5));
    const int64_t P = static_cast<int64_t>(Scale);
    IntDigits = QString::number(Scaled / P);
    // The remainder loses its leading zeros as a number and needs them back: 1.05 with two
    // decimals leaves 5, which must read "05".
    FracDigits = MaxFrac > 0 ? QString::number(Scaled % P).rightJustified(MaxFrac, u'0') : QString();
  } else {
    const QString S = QString::number(Abs, 'f', MaxFrac);
    const qsizetype P = S.indexOf(u'.');
    IntDigits = P < 0 ? S : S.left(P);
    FracDigits = P < 0 ? QString() : S.mid(P + 1);
  }
  while (FracDigits.size() > MinFrac && FracDigits.endsWith(u'0')) FracDigits.chop(1);
  // With no "0" before the point a lone zero is dropped, so "#.##" shows 0.5 as ".5".
  if (IntDigits == u"0" && MinInt == 0) IntDigits.clear();
  if (IntDigits.size() < MinInt) IntDigits = IntDigits.rightJustified(MinInt, u'0');
  if (Thousands && IntDigits.size() > 3) {
    const QString Group = QLocale().groupSeparator();
    // Going from right to left keeps the positions still to be visited valid after each insertion.
    for (qsizetype I = IntDigits.size() - 3; I > 0; I -= 3) IntDigits.insert(I, Group);
  }
  QString Number = IntDigits;
  if (!FracDigits.isEmpty()) Number += DecimalSeparator + FracDigits;
  // A value that rounds to nothing loses its minus: -0.001 under "0.00" gives "0.00", not "-0.00".
  // Otherwise the minus goes before the prefix, so -5 under "$0" gives "-$5".
  bool AllZero = true;
  for (const QChar C : Number)
    if (C.isDigit() && C != u'0') AllZero = false;
  return (Negative && !AllZero ? QStringLiteral("-") : QString()) + Prefix + Number + Suffix;
}

TSpinUpDown::TSpinUpDown(QWidget* Parent) : TCustomUpDown(Parent) {}

// ---------------------------------------------------------------------------------------

TCustomSpinEdit::TCustomSpinEdit(QWidget* Parent) : QLineEdit(Parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (FChangeDetached == 0) emit OnChange();
  });
  SetTextQuiet(QStringLiteral("0"));
  resize(65, ControlEditHeight(this));
  SetShowUpDown(true);
}

// isHidden is asked rather than isVisible, because a part inside a box not yet on screen is not
// visible but must still get its place.
bool TCustomSpinEdit::ShowUpDown() const { return FUpDown && !FUpDown->isHidden(); }

void TCustomSpinEdit::SetShowUpDown(bool Value) {
  if (Value && !FUpDown) {
    FUpDown = new TSpinUpDown(this);
    FUpDown->setObjectName(QStringLiteral("UpDown"));
    FUpDown->setCursor(Qt::ArrowCursor);
    connect(FUpDown, &TSpinUpDown::OnClick, this, &TCustomSpinEdit::UpDownClick);
    // A new child counts as hidden until show is called, and LayoutParts below would skip it.
    FUpDown->show();
  } else if (!Value && FUpDown) {
    delete FUpDown;
    FUpDown = nullptr;
  }
  LayoutParts();
}

bool TCustomSpinEdit::ShowDropButton() const { return FDropButton && !FDropButton->isHidden(); }

void TCustomSpinEdit::SetShowDropButton(bool Value) {
  if (Value && !FDropButton) {
    FDropButton = new TPrevNextButton(this);
    FDropButton->setObjectName(QStringLiteral("DropButton"));
    FDropButton->setCursor(Qt::ArrowCursor);
    FDropButton->SetStyle(TPNStyle::stDown);
    connect(FDropButton, &TPrevNextButton::OnClick, this, &TCustomSpinEdit::DropButtonClick);
    FDropButton->show();
  } else if (!Value && FDropButton) {
    delete FDropButton;
    FDropButton = nullptr;
  }
  LayoutParts();
}

// A counter rather than a flag keeps nested quiet writes quiet until the outermost one ends. Only
// OnChange is held back; textChanged itself is still emitted.
void TCustomSpinEdit::SetTextQuiet(const QString& Text) {
  ++FChangeDetached;
  setText(Text);
  --FChangeDetached;
}

// Parts are placed from the right edge inwards, the drop button first, with one pixel between
// them. For a client area 20 high whose right edge is 98, the drop button takes 17 pixels from 81
// and the up-down part 15 from 65.
void TCustomSpinEdit::LayoutParts() {
  const int MinHeight = ControlEditHeight(this);
  // The box is never lower than its edit height. The parts are laid out for the new size
  // here: a box not shown yet gets no resize event from this resize.
  if (height() < MinHeight) resize(width(), MinHeight);
  QStyleOptionFrame Option;
  initStyleOption(&Option);
  const int Frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, this) : 0;
  const QRect Client = rect().adjusted(Frame, Frame, -Frame, -Frame);
  const int ClientH = Client.height();
  int Right = Client.x() + Client.width();  // exclusive
  int Reserved = 0;
  if (ShowDropButton()) {
    const int W = OddWidth(MulDiv(ClientH, 3, 4) + 2);
    FDropButton->setGeometry(Right - W, Client.y(), W, ClientH);
    Right -= W + 1;
    Reserved += W + 1;
  }
  if (ShowUpDown()) {
    const int W = OddWidth(MulDiv(ClientH, 3, 4));
    QRect R(Right - W, Client.y(), W, ClientH);
    // With the system style the part covers the edit's border.
    if (IsSystemStyle()) R.adjust(-1, -1, 1, 1);
    FUpDown->setGeometry(R);
    Reserved += W + 1;
  }
  // Reserved also counts the gap left of the innermost part, which the text may use. In the case
  // above 17 + 1 + 15 + 1 = 34 gives a margin of 33, so the text ends at 65, where the up-down
  // part begins.
  setTextMargins(0, 0, std::max(0, Reserved - 1), 0);
}

void TCustomSpinEdit::UpDownClick(TUDBtnType Button) {
  if (isReadOnly()) {
    Beep();
    return;
  }
  // The box ends up focused after a click on the arrows, which wheelEvent requires before it steps
  // the value.
  setFocus(Qt::MouseFocusReason);
  if (Button == TUDBtnType::btNext)
    UpClick();
  else
    DownClick();
}

void TCustomSpinEdit::DropButtonClick() {
  if (isReadOnly()) {
    Beep();
    return;
  }
  DropDown();
}

void TCustomSpinEdit::DropDown() {
  QMenu* Menu = FDropDownMenu;
  if (!Menu) return;
  if (QDateTime::currentMSecsSinceEpoch() - FDateCloseUp < CloseUpPause) return;
  Menu->setProperty("PopupControl", QVariant::fromValue(static_cast<QObject*>(this)));
  QPoint At = mapToGlobal(QPoint(0, height()));
  if (IsSystemStyle()) At.ry() -= 1;
  // While the menu is up its items answer to this box only: their own handlers are
  // held back and the chosen item comes to ItemClick.
  const QList<QAction*> Items = Menu->actions();
  std::vector<std::unique_ptr<QSignalBlocker>> Held;
  for (QAction* A : Items) Held.push_back(std::make_unique<QSignalBlocker>(A));
  // exec runs its own event loop, in which the box may be destroyed. After it no member may be
  // touched until Self has been checked.
  QPointer<TCustomSpinEdit> Self(this);
  QAction* Chosen = Menu->exec(At);
  // The items get their signals back before ItemClick runs, so handlers of OnSelectItem find the
  // menu in its normal state.
  Held.clear();
  if (!Self) return;
  FDateCloseUp = QDateTime::currentMSecsSinceEpoch();
  // Items holds the top-level actions only, so a choice from a submenu is not taken as a value.
  if (Chosen && Items.contains(Chosen)) ItemClick(Chosen);
}

// Takes the number from the caption's first word: "&1.5 MB" gives "1.5", or "1,5" where the locale
// uses a comma. Cutting at the blank keeps later digits out, as "10 x 2" would otherwise become
// "102". OnChange comes before OnSelectItem, which is emitted even when the text stays the same.
void TCustomSpinEdit::ItemClick(QAction* Item) {
  const QChar Sep = LocaleDecimalSeparator();
  QString Caption = Item->text();
  const qsizetype Blank = Caption.indexOf(u' ');
  if (Blank >= 0) Caption.truncate(Blank);
  Caption.replace(u'.', Sep);
  QString ValueText;
  for (const QChar C : Caption)
    if (C == u'+' || C == u'-' || (C >= u'0' && C <= u'9') || C == Sep) ValueText += C;
  const bool Changed = ValueText != text();
  if (Changed) setText(ValueText);
  emit OnSelectItem(Changed);
}

void TCustomSpinEdit::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  if ((Key == Qt::Key_Up || Key == Qt::Key_Down) && !isReadOnly() && ShowUpDown()) {
    if (Key == Qt::Key_Up)
      UpClick();
    else
      DownClick();
    // The step is the key's whole effect: it goes no further up to the parents.
    QLineEdit::keyPressEvent(Event);
    Event->accept();
    return;
  }
  // These must be tested before the control letters below, which would refuse them. Pasted text is
  // not filtered here; Value copes with it when it parses.
  if (Event->matches(QKeySequence::Copy) || Event->matches(QKeySequence::Paste) ||
      Event->matches(QKeySequence::Cut)) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  // Select all, so that what is typed next replaces the value.
  if (Event->matches(QKeySequence::SelectAll)) {
    selectAll();
    Event->accept();
    return;
  }
  const QString Text = Event->text();
  const bool Control = Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (Control && Key >= Qt::Key_A && Key <= Qt::Key_Z) {
    // Control letters other than copy, paste, cut and select all are refused like other
    // characters.
    Beep();
    Event->accept();
    return;
  }
  // Only single printable characters are filtered. Backspace, Delete, Home and the like carry no
  // printable text and go on to QLineEdit.
  if (Text.size() == 1 && Text.front().isPrint() && !(Event->modifiers() & Qt::AltModifier)) {
    const QChar C = Text.front();
    if (!(C >= u'0' && C <= u'9') && !AcceptSignKey(C)) {
      Beep();
      Event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(Event);
}

int TCustomSpinEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TCustomSpinEdit::wheelEvent(QWheelEvent* Event) {
  // A read-only box is not changed by the wheel any more than by the keys.
  if (!hasFocus() || isReadOnly()) {
    QLineEdit::wheelEvent(Event);
    return;
  }
  Event->accept();
  // Small movements add up across events: 50 and then 80 make 130, which is one step with 10 left
  // over for the next event.
  FWheelDelta += Event->angleDelta().y();
  while (FWheelDelta >= 120) {
    FWheelDelta -= 120;
    UpClick();
  }
  while (FWheelDelta <= -120) {
    FWheelDelta += 120;
    DownClick();
  }
}

void TCustomSpinEdit::focusInEvent(QFocusEvent* Event) {
  // The base class comes first because QLineEdit selects the text itself on Tab, and the code
  // below may have to undo that.
  QLineEdit::focusInEvent(Event);
  // Any focus gained without the left button held counts as keyboard focus. With a mouse click the
  // caret stays where the user put it.
  const bool Keyboard = !(QApplication::mouseButtons() & Qt::LeftButton);
  if (FAutoSelect && Keyboard)
    selectAll();
  else if (!FAutoSelect && (Event->reason() == Qt::TabFocusReason || Event->reason() == Qt::BacktabFocusReason))
    deselect();
}

void TCustomSpinEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // The box shows the clamped, formatted value once left; an empty box stays empty.
  if (!text().isEmpty()) {
    // GetValueText is virtual and yields the clamped value: with bounds 1 to 10 a typed "50"
    // becomes "10", and that rewrite raises OnChange.
    const QString Shown = GetValueText();
    if (text() != Shown) setText(Shown);
  }
}

void TCustomSpinEdit::resizeEvent(QResizeEvent* Event) {
  QLineEdit::resizeEvent(Event);
  // LayoutParts may resize the box and so come back here, but by then the height is at its minimum
  // and it does not resize again.
  LayoutParts();
}

void TCustomSpinEdit::changeEvent(QEvent* Event) {
  QLineEdit::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) LayoutParts();
}

// ---------------------------------------------------------------------------------------

TSpinEdit2::TSpinEdit2(QWidget* Parent) : TCustomSpinEdit(Parent) {}

// Equal bounds mean no bounds, which is how a new box starts with 0 and 0. Changing a bound does
// not touch the text; it takes effect at the next read or write.
int TSpinEdit2::Clamp(int Value) const {
  if (FMinValue == FMaxValue) return Value;
  return std::max(FMinValue, std::min(FMaxValue, Value));
}

int TSpinEdit2::Value() const {
  bool Ok = false;
  // A number too large for int fails to parse like any other bad text and so gives FMinValue, not
  // FMaxValue.
  const int V = text().toInt(&Ok, 10);
  return Clamp(Ok ? V : FMinValue);
}

void TSpinEdit2::SetValue(int Value) { setText(QString::number(Clamp(Value))); }

void TSpinEdit2::SetValue2(int Value) { SetTextQuiet(QString::number(Clamp(Value))); }

bool TSpinEdit2::AcceptSignKey(QChar Key) {
  if (Key != u'+' && Key != u'-') return false;
  // A sign is taken only at the very start, which includes a selection beginning there, since
  // typing replaces it. Bounds that exclude negative values refuse "+" as well.
  return SelStart() == 0 && (FMinValue == FMaxValue || FMinValue < 0);
}

// The sums saturate so that a box without bounds never wraps round.
void TSpinEdit2::UpClick() { SetValue(static_cast<int>(std::min<int64_t>(int64_t{Value()} + FIncrement, INT32_MAX))); }
// With bounds 0 to 10, a value of 3 and a step of 5, the result -2 is clamped to 0 by SetValue.
void TSpinEdit2::DownClick() {
  SetValue(static_cast<int>(std::max<int64_t>(int64_t{Value()} - FIncrement, INT32_MIN)));
}

QString TSpinEdit2::GetValueText() const { return QString::number(Value()); }

QString TSpinEdit2::IniValueText() const { return QString::number(Value()); }

void TSpinEdit2::SetIniValueText(const QString& Text, bool NoEvent) {
  bool Ok = false;
  int V = Text.trimmed().toInt(&Ok, 10);
  // Unreadable text counts as 0 here, not as FMinValue as in Value, and is then clamped like any
  // other number.
  if (!Ok) V = 0;
  if (NoEvent)
    SetValue2(V);
  else
    SetValue(V);
}

void TSpinEdit2::CommitValue(bool NoEvent) {
  // An emptied box falls back to the default kept in the control's tag by StoreDefaultValue.
  const int V = IsEmptyText() ? ControlTag(this) : Value();
  if (NoEvent)
    SetValue2(V);
  else
    SetValue(V);
}

void TSpinEdit2::StoreDefaultValue() {
  // A tag of 0 means that no default is stored yet, so a later call does not replace an existing
  // one. A default of 0 needs no storing, as CommitValue then reads 0 anyway.
  if (ControlTag(this) == 0) SetControlTag(this, Value());
}

// ---------------------------------------------------------------------------------------

TFloatSpinEdit::TFloatSpinEdit(QWidget* Parent) : TCustomSpinEdit(Parent) {
  SetTextQuiet(QStringLiteral("0") + LocaleDecimalSeparator() + QStringLiteral("00"));
}

double TFloatSpinEdit::Clamp(double Value) const {
  if (FMinValue == FMaxValue) return Value;
  return std::max(FMinValue, std::min(FMaxValue, Value));
}

void TFloatSpinEdit::SetFormat(const QString& Value) {
  if (Value == FFormat) return;
  // The value must be read before the format changes. It comes from the shown text, so decimals
  // the old format had cut off do not return.
  const double Current = this->Value();
  FFormat = Value.isEmpty() ? QStringLiteral("0.00") : Value;
  SetValue2(Current);
}

double TFloatSpinEdit::Value() const {
  const QChar Sep = LocaleDecimalSeparator();
  QString T = text().trimmed();
  // Where the separator is a comma, "2,5" reads as 2.5 but a text with "." is refused, because
  // replacing the comma would make the two indistinguishable.
  bool Ok = !T.isEmpty() && (Sep == u'.' || !T.contains(u'.'));
  double V = 0;
  if (Ok) {
    T.replace(Sep, u'.');
    QLocale C = QLocale::c();
    C.setNumberOptions(QLocale::RejectGroupSeparator);
    V = C.toDouble(T, &Ok);
    Ok = Ok && std::isfinite(V);
  }
  return Clamp(Ok ? V : FMinValue);
}

void TFloatSpinEdit::SetValue(double Value) {
  setText(FormatFloat(FFormat, Clamp(Value), LocaleDecimalSeparator()));
}

void TFloatSpinEdit::SetValue2(double Value) {
  SetTextQuiet(FormatFloat(FFormat, Clamp(Value), LocaleDecimalSeparator()));
}

bool TFloatSpinEdit::AcceptSignKey(QChar Key) {
  if (Key == u'+' || Key == u'-')
    return SelStart() == 0 && (FMinValue == FMaxValue || FMinValue < 0);
  const QChar Sep = LocaleDecimalSeparator();
  // A separator is accepted once, and only when the format shows decimals: under "0" it is
  // refused.
  return Key == Sep && FFormat.contains(u'.') && !text().contains(Sep);
}

void TFloatSpinEdit::keyPressEvent(QKeyEvent* Event) {
  const QChar Sep = LocaleDecimalSeparator();
  if (Event->text() == u"." && Sep != u'.') {
    // "." stands for the locale's separator.
    QKeyEvent Typed(Event->type(), Event->key(), Event->modifiers(), QString(Sep), Event->isAutoRepeat(),
                    Event->count());
    TCustomSpinEdit::keyPressEvent(&Typed);
    // Typed is a local copy, so its accepted state has to be carried back, or Qt would judge the
    // original event wrongly when deciding whether to pass it to the parent.
    Event->setAccepted(Typed.isAccepted());
    return;
  }
  TCustomSpinEdit::keyPressEvent(Event);
}

// The step starts from the shown text, so the increment must not be finer than the format: under
// "0.0", 1.0 plus 0.04 is shown as 1.0 again.
void TFloatSpinEdit::UpClick() { SetValue(Value() + FIncrement); }
void TFloatSpinEdit::DownClick() { SetValue(Value() - FIncrement); }

QString TFloatSpinEdit::GetValueText() const { return FormatFloat(FFormat, Value(), LocaleDecimalSeparator()); }

QString TFloatSpinEdit::IniValueText() const { return FloatToIniText(Value()); }

void TFloatSpinEdit::SetIniValueText(const QString& Text, bool NoEvent) {
  const double V = IniTextToFloat(Text, nullptr);
  if (NoEvent)
    SetValue2(V);
  else
    SetValue(V);
}

void TFloatSpinEdit::CommitValue(bool NoEvent) {
  const double V = IsEmptyText() ? ControlTag(this) : Value();
  if (NoEvent)
    SetValue2(V);
  else
    SetValue(V);
}

void TFloatSpinEdit::StoreDefaultValue() {
  // The default is kept as a whole number: 2.4 is stored as 2, and an emptied box then commits 2.
  if (ControlTag(this) == 0) SetControlTag(this, Round(Value()));
}
