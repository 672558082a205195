#include "controls/SpecialEdit.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <memory>
#include <vector>

#include "controls/CompUtils.h"
#include "platform/Arith.h"

namespace {

const QString kEllipsis = QStringLiteral("...");

QColor ToQColor(TColor C) {
  const TColor V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

bool IsPathText(const QString& Text) {
  return (Text.size() >= 2 && Text[1] == u':') || Text.startsWith(u'/');
}

bool IsSeparator(QChar C) { return C == u'\\' || C == u'/'; }

// Drops folders from the front of the path's folder part, keeping its root (drive or
// leading separator) and the file name: "C:\a\b\c\f" gives "C:\...\b\c\f", then
// "C:\...\c\f", then "C:\...\f".
QString MinimizePath(const QString& Path, const QFontMetrics& Metrics, int MaxWidth) {
  if (Metrics.horizontalAdvance(Path) <= MaxWidth) return Path;
  qsizetype LastSep = -1;
  for (qsizetype I = Path.size() - 1; I >= 0; --I)
    if (IsSeparator(Path[I])) {
      LastSep = I;
      break;
    }
  const QString Name = Path.mid(LastSep + 1);
  QString Root;
  QString Dir = LastSep >= 0 ? Path.left(LastSep + 1) : QString();
  if (Dir.size() >= 2 && Dir[1] == u':') {
    Root = Dir.left(2);
    Dir.remove(0, 2);
  }
  const QChar Sep = Dir.isEmpty() ? QChar(u'\\') : Dir.back();
  // The folders between the leading and the trailing separator.
  QStringList Folders = Dir.split(Sep, Qt::SkipEmptyParts);
  const bool Leading = !Dir.isEmpty() && IsSeparator(Dir.front());
  const QString Lead = Leading ? QString(Sep) : QString();
  QString Result = Path;
  while (!Folders.isEmpty() && Metrics.horizontalAdvance(Result) > MaxWidth) {
    Folders.removeFirst();
    QString Middle = Lead + kEllipsis + Sep;
    for (const QString& F : Folders) Middle += F + Sep;
    Result = Root + Middle + Name;
  }
  // Even the root and the name alone are too wide: the name's end stays visible.
  if (Metrics.horizontalAdvance(Result) > MaxWidth) Result = Metrics.elidedText(Result, Qt::ElideMiddle, MaxWidth);
  return Result;
}

}  // namespace

QString MinimizeDisplayText(const QString& Text, const QFontMetrics& Metrics, int MaxWidth) {
  if (IsPathText(Text)) return MinimizePath(Text, Metrics, MaxWidth);
  if (Text.isEmpty() || Metrics.horizontalAdvance(Text) <= MaxWidth) return Text;
  qsizetype N = Text.size() - 1;
  while (N > 1 && Metrics.horizontalAdvance(Text.left(N) + kEllipsis) > MaxWidth) --N;
  return Text.left(std::max<qsizetype>(N, 1)) + kEllipsis;
}

TSpecialEdit::TSpecialEdit(QWidget* Parent) : TThemedCustomControl(Parent) {
  SetBorderStyle(TBorderStyle::bsSingle);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  const QVariant Ctl3D = property("Ctl3D");
  resize(80, FontEditHeight(font(), !Ctl3D.isValid() || Ctl3D.toBool()));
}

void TSpecialEdit::Changed() {
  update();
  if (FChangeDetached == 0) emit OnChange();
}

QAction* TSpecialEdit::ItemOfIndex(int Index) const {
  if (!FDropDownMenu || Index < 0) return nullptr;
  int N = 0;
  for (QAction* A : FDropDownMenu->actions()) {
    if (A->isSeparator()) continue;
    if (FIndexByTag ? ControlTag(A) == Index : N == Index) return A;
    ++N;
  }
  return nullptr;
}

int TSpecialEdit::IndexOfItem(QAction* Item) const {
  if (!FDropDownMenu || !Item) return -1;
  int N = 0;
  for (QAction* A : FDropDownMenu->actions()) {
    if (A->isSeparator()) continue;
    if (A == Item) return FIndexByTag ? ControlTag(A) : N;
    ++N;
  }
  return -1;
}

QString TSpecialEdit::Text() const {
  if (!FDropDownMenu) return FText;
  QAction* Item = ItemOfIndex(FItemIndex);
  if (!Item) return QString();
  QString Caption = Item->text();
  const qsizetype Amp = Caption.indexOf(u'&');
  if (Amp >= 0) Caption.remove(Amp, 1);
  return Caption;
}

void TSpecialEdit::SetText(const QString& Value) {
  if (FDropDownMenu || Value == FText) return;
  FText = Value;
  Changed();
}

void TSpecialEdit::SetItemIndex(int Value) {
  if (Value < 0) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  if (FDropDownMenu) Changed();
}

void TSpecialEdit::SetDropDownMenu(QMenu* Value) {
  if (Value == FDropDownMenu) return;
  FDropDownMenu = Value;
  update();
}

void TSpecialEdit::SetMinimizeText(bool Value) {
  if (Value == FMinimize) return;
  FMinimize = Value;
  update();
}

void TSpecialEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  UpdateButtonEnabled();
}

void TSpecialEdit::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  update();
}

bool TSpecialEdit::ShowButton() const { return FButton && !FButton->isHidden(); }

void TSpecialEdit::SetShowButton(bool Value) {
  if (Value && !FButton) {
    FButton = new TPrevNextButton(this);
    FButton->setObjectName(QStringLiteral("Button"));
    FButton->SetStyle(TPNStyle::stDown);
    connect(FButton, &TPrevNextButton::OnClick, this, &TSpecialEdit::ButtonClick);
    UpdateButtonEnabled();
    FButton->show();
  } else if (!Value && FButton) {
    delete FButton;
    FButton = nullptr;
  }
  LayoutButton();
  update();
}

TPNStyle TSpecialEdit::ButtonStyle() const { return ShowButton() ? FButton->Style() : TPNStyle::stDown; }

void TSpecialEdit::SetButtonStyle(TPNStyle Value) {
  if (ShowButton()) FButton->SetStyle(Value);
}

void TSpecialEdit::UpdateButtonEnabled() {
  // A disabled box disables the button through its parent.
  if (FButton) FButton->setEnabled(!FReadOnly);
}

void TSpecialEdit::LayoutButton() {
  const QVariant Ctl3DProp = property("Ctl3D");
  const bool Ctl3D = BorderStyle() == TBorderStyle::bsSingle && (!Ctl3DProp.isValid() || Ctl3DProp.toBool());
  const int MinHeight = FontEditHeight(font(), Ctl3D);
  if (height() < MinHeight) {
    // The resize that follows lays the button out.
    resize(width(), MinHeight);
    return;
  }
  if (!ShowButton()) return;
  const QRect Client = contentsRect();
  int W = MulDiv(Client.height(), 3, 4) + 2;
  if (W % 2 == 0) ++W;
  FButton->setGeometry(Client.x() + Client.width() - W, Client.y(), W, Client.height());
}

QRect TSpecialEdit::TextRect() const {
  QRect R = contentsRect();
  if (ShowButton()) R.setWidth(R.width() - FButton->width());
  return R.adjusted(2, 2, -2, -2);
}

QString TSpecialEdit::DisplayText() const {
  QString S = Text();
  if (FMinimize) S = MinimizeDisplayText(S, fontMetrics(), TextRect().width());
  if (OnDisplayText) OnDisplayText(const_cast<TSpecialEdit*>(this), S);
  return S;
}

void TSpecialEdit::paintEvent(QPaintEvent* Event) {
  QPainter Painter(this);
  const bool Enabled = isEnabled();
  const QPalette::ColorGroup Group = Enabled ? QPalette::Active : QPalette::Disabled;
  QColor Back, Fore;
  if (IsSystemStyle()) {
    Back = ToQColor(FColor);
    Fore = Enabled ? palette().color(QPalette::Active, QPalette::Text) : ToQColor(clBtnShadow);
  } else {
    Back = palette().color(Group, QPalette::Base);
    Fore = palette().color(Group, QPalette::Text);
  }
  Painter.fillRect(Event->rect(), Back);
  Painter.setFont(font());
  Painter.setPen(Fore);
  const QRect R = TextRect();
  Painter.save();
  Painter.setClipRect(R);
  Painter.drawText(R, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DisplayText());
  Painter.restore();
  PaintFrame(Painter);
}

void TSpecialEdit::resizeEvent(QResizeEvent* Event) {
  TThemedCustomControl::resizeEvent(Event);
  LayoutButton();
}

void TSpecialEdit::changeEvent(QEvent* Event) {
  TThemedCustomControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) {
    UpdateButtonEnabled();
    update();
  } else if (Event->type() == QEvent::FontChange) {
    LayoutButton();
  }
}

void TSpecialEdit::Click() {
  setFocus(Qt::MouseFocusReason);
  if (!FReadOnly) DropDown();
  emit OnClick();
}

void TSpecialEdit::ButtonClick() {
  setFocus(Qt::MouseFocusReason);
  DropDown();
  emit OnBtnClick();
}

void TSpecialEdit::keyPressEvent(QKeyEvent* Event) {
  TThemedCustomControl::keyPressEvent(Event);
  if (Event->key() == Qt::Key_Right || Event->key() == Qt::Key_Down) {
    Event->accept();
    Click();
  }
}

void TSpecialEdit::mouseReleaseEvent(QMouseEvent* Event) {
  TThemedCustomControl::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) Click();
}

void TSpecialEdit::DropDown() {
  QMenu* Menu = FDropDownMenu;
  if (!Menu) return;
  if (QDateTime::currentMSecsSinceEpoch() - FDateCloseUp < CloseUpPause) return;
  const QList<QAction*> Items = Menu->actions();
  // While the menu is up its items answer to this box only: their own handlers are
  // held back and the chosen item comes to ItemClick.
  std::vector<std::unique_ptr<QSignalBlocker>> Held;
  for (QAction* A : Items) Held.push_back(std::make_unique<QSignalBlocker>(A));
  QAction* Current = ItemOfIndex(FItemIndex);
  for (QAction* A : Items) {
    if (A->isSeparator()) continue;
    A->setChecked(false);
    A->setCheckable(A == Current);
  }
  if (Current) Current->setChecked(true);
  QPointer<TSpecialEdit> Self(this);
  QAction* Chosen = Menu->exec(mapToGlobal(QPoint(0, height())));
  Held.clear();
  if (!Self) return;
  FDateCloseUp = QDateTime::currentMSecsSinceEpoch();
  if (Chosen) ItemClick(Chosen);
}

void TSpecialEdit::ItemClick(QAction* Item) {
  const int Index = IndexOfItem(Item);
  if (Index < 0) return;
  const bool IndexChanged = Index != FItemIndex;
  if (IndexChanged) SetItemIndex(Index);
  emit OnSelectItem(IndexChanged);
}

QString TSpecialEdit::IniValueText() const {
  return FDropDownMenu ? QString::number(FItemIndex) : Text();
}

void TSpecialEdit::SetIniValueText(const QString& Text, bool NoEvent) {
  if (NoEvent) ++FChangeDetached;
  if (FDropDownMenu) {
    bool Ok = false;
    const int V = Text.trimmed().toInt(&Ok, 10);
    SetItemIndex(Ok ? V : 0);
  } else {
    const int Tag = ControlTag(this);
    // A stored file or folder that no longer exists leaves the box as it is.
    const bool Keep = (Tag == TagFileName && !QFileInfo(Text).isFile()) ||
                      (Tag == TagFolderName && !QFileInfo(Text).isDir());
    if (!Keep) SetText(Text);
  }
  if (NoEvent) --FChangeDetached;
}
