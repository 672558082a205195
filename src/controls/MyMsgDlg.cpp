/*
 * Builds, lays out and runs small modal boxes that show a message or ask for one line of text.
 * ShowMsgDlg and InputDlg each create a TMsgDlgForm on the stack, set Flag, then call SetHeading,
 * SetIcon, Layout and SetButtons in that order: Layout measures the heading and the icon, and
 * SetButtons needs the final width. RunBox then runs the box between the two hooks and returns the
 * code that a button or key handler passed to done().
 */
#include "controls/MyMsgDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "controls/DlgColors.h"
#include "controls/DlgEx.h"
#include "controls/LibLang.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"

// RunBox calls these just before exec() and just after it returns, while the box still exists.
// Either may be left empty. IsMsgDlgShowing is already true in the first and still true in the
// second.
std::function<void(QDialog*)> MsgDlgBeforeShow;
std::function<void(QDialog*)> MsgDlgAfterShow;

namespace {

// A count rather than a flag, since one box can open another: when the inner one closes the count
// falls from 2 to 1, and the outer one still counts as shown.
int gBoxesShown = 0;

// A system colour such as clBtnShadow is a code, not a set of channel values, so ColorToRGB must
// resolve it before red, green and blue are taken out.
QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

// The window a box stays above: the active window, else the main window.
QWidget* BoxOwner() {
  // activeWindow() is null while no window of the program is active. With no dialog host either,
  // the box simply gets no parent.
  if (QWidget* Active = QApplication::activeWindow()) return Active;
  return DialogHost() ? DialogHost()->MainForm() : nullptr;
}

// The letter after the first single "&" of a caption, or a null character.
QChar Accelerator(const QString& Caption) {
  // Stopping one short of the end keeps Caption[I + 1] in range, so a trailing "&" is ignored.
  for (qsizetype I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != u'&') continue;
    if (Caption[I + 1] != u'&') return Caption[I + 1];
    // Steps over the second half of "&&", which stands for a literal "&": "A && &B" yields B.
    ++I;
  }
  return QChar();
}

void FillLine(QFrame* Line, TColor Color) {
  // A child widget shows its parent's background unless it fills its own, so the palette colour
  // alone would not appear.
  Line->setAutoFillBackground(true);
  QPalette P = Line->palette();
  P.setColor(QPalette::Window, ToQColor(Color));
  Line->setPalette(P);
}

// The message. A "\r" of the program's messages starts a new line, where a plain label
// would show a blank: the label keeps the message as given and shows it line by line.
class TMessageLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Measured without a width limit, so lines break only where the text breaks them and the widest
  // line sets the width. Painting uses the same Flags() and Shown(); if the two differed, the text
  // would no longer fit the size adjustSize() gives.
  QSize sizeHint() const override {
    const QSize Text = fontMetrics().boundingRect(QRect(), Flags(), Shown()).size();
    const QMargins M = contentsMargins();
    return QSize(Text.width() + M.left() + M.right() + 2 * margin(), Text.height() + M.top() + M.bottom() + 2 * margin());
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    drawFrame(&P);
    const QRect Inside = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&P, Inside, Flags(), palette(), isEnabled(), Shown(), foregroundRole());
  }

 private:
  int Flags() const { return int(QStyle::visualAlignment(layoutDirection(), alignment())); }
  // The pair "\r\n" must go first: replacing single "\r" characters first would turn "a\r\nb" into
  // two line breaks.
  QString Shown() const { return QString(text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'); }
};

// Runs one box modally between the main window's hooks.
int RunBox(TMsgDlgForm& Box) {
  ++gBoxesShown;
  if (MsgDlgBeforeShow) MsgDlgBeforeShow(&Box);
  const int Result = Box.exec();
  if (MsgDlgAfterShow) MsgDlgAfterShow(&Box);
  --gBoxesShown;
  return Result;
}

}  // namespace

// Creates the children and gives them starting places. What depends on the text is settled later
// by Layout, and the buttons' horizontal places by SetButtons.
TMsgDlgForm::TMsgDlgForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("MsgDlgForm"));
  auto Make = [this](auto* W, const char* Name, QWidget* P) {
    W->setParent(P ? P : this);
    W->setObjectName(QLatin1String(Name));
    return W;
  };
  EdiInput = Make(new QLineEdit, "EdiInput", nullptr);
  ResIcon = Make(new QLabel, "ResIcon", nullptr);
  LblMsg = Make(new TMessageLabel, "LblMsg", nullptr);
  LblMsg->setTextFormat(Qt::PlainText);
  LblCaption = Make(new QLabel, "LblCaption", nullptr);
  CaptionSep = Make(new QFrame, "CaptionSep", nullptr);
  PnlButtons = Make(new QWidget, "PnlButtons", nullptr);
  ButtonsSep = Make(new QFrame, "ButtonsSep", PnlButtons);
  BtnYes = Make(new QPushButton, "BtnYes", PnlButtons);
  BtnNo = Make(new QPushButton, "BtnNo", PnlButtons);
  BtnOk = Make(new QPushButton, "BtnOk", PnlButtons);
  BtnCancel = Make(new QPushButton, "BtnCancel", PnlButtons);

  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Only the window colour is left to the system style; the text colour and font below are set in
  // either case.
  if (!IsSystemStyle()) {
    QPalette P = palette();
    P.setColor(QPalette::Window, ToQColor(UIWindowColor));
    setPalette(P);
  }
  {
    QPalette P = palette();
    P.setColor(QPalette::WindowText, ToQColor(UIFontColor));
    setPalette(P);
    QFont F = font();
    ApplyUIFont(F, TDpiSource::dsScreen);
    setFont(F);
  }
  setWindowTitle(QGuiApplication::applicationDisplayName());

  // The designed places at 96 dpi.
  SetClientSize(354, 207);
  ResIcon->setGeometry(16, 56, 25, 25);
  LblMsg->move(60, 56);
  EdiInput->setGeometry(64, 78, 233, 21);
  LblCaption->move(16, 20);
  CaptionSep->setGeometry(16, 36, 50, 2);
  PnlButtons->setGeometry(0, 207 - 59, 354, 59);
  ButtonsSep->setGeometry(0, 0, 354, 2);
  FillLine(CaptionSep, clBlack);
  FillLine(ButtonsSep, clBtnShadow);
  const int Lefts[] = {24, 104, 184, 264};
  QPushButton* Buttons[] = {BtnYes, BtnNo, BtnOk, BtnCancel};
  for (int I = 0; I < 4; ++I) {
    Buttons[I]->setGeometry(Lefts[I], 13, 75, 25);
    // A push button in a dialog is auto-default unless told otherwise, and would become the
    // default on taking the focus. Turning this off leaves the choice to SetButtons.
    Buttons[I]->setAutoDefault(false);
  }
  if (WinVistaOrLater) {
    CaptionSep->resize(CaptionSep->width(), 1);
    FillLine(CaptionSep, UIFontColor);
    ButtonsSep->resize(ButtonsSep->width(), 1);
    FillLine(ButtonsSep, UILineColor);
  }
  // Width and gap are read back from the designed places: 75 wide, and 104 - 24 - 75 = 5 between
  // buttons.
  BtnWidth = BtnYes->width();
  BtnSpace = BtnNo->x() - BtnYes->x() - BtnYes->width();
  BtnYes->setText(LibDlgYes);
  BtnNo->setText(LibDlgNo);
  BtnOk->setText(LibDlgOk);
  BtnCancel->setText(LibDlgCancel);
  connect(BtnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(BtnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(BtnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  const int IconSize = ScaleToScreenDpi(32);
  ResIcon->resize(IconSize, IconSize);
  ResIcon->setAlignment(Qt::AlignCenter);
  for (QPushButton* B : Buttons) B->move(B->x(), ButtonsSep->height() + 16);
  PnlButtons->resize(PnlButtons->width(), BtnYes->height() - ButtonsSep->height() + 32);
}

// Keeps the button panel at the bottom edge and its line across the full width; the fixed size
// stops the user from resizing the box.
void TMsgDlgForm::SetClientSize(int Width, int Height) {
  setFixedSize(Width, Height);
  PnlButtons->setGeometry(0, Height - PnlButtons->height(), Width, PnlButtons->height());
  ButtonsSep->resize(Width, ButtonsSep->height());
}

// Sizes the box around Msg. Flag, the heading text and the icon size must be set before, as they
// all enter the sums here.
void TMsgDlgForm::Layout(const QString& Msg) {
  QFont Heading = LblCaption->font();
  if (WinVistaOrLater) {
    Heading.setPixelSize(PointsToPixels(UIFontSize + 2, TDpiSource::dsScreen));
    if (IsSystemStyle()) {
      QPalette P = LblCaption->palette();
      P.setColor(QPalette::WindowText, QColor(18, 60, 222));
      LblCaption->setPalette(P);
    }
  } else {
    Heading.setBold(true);
  }
  LblCaption->setFont(Heading);
  // The heading was last measured in its old font, and the line below it is placed by its new
  // height.
  LblCaption->adjustSize();
  LblMsg->setText(Msg);
  LblMsg->adjustSize();

  // The icon's left margin is repeated on the right: a message 400 wide gives 60 + 400 + 16 = 476,
  // while one 250 wide gives 326 and is raised to the minimum of 377.
  int W = LblMsg->x() + LblMsg->width() + ResIcon->x();
  W = std::max(W, 4 * BtnWidth);
  W = std::max(W, 377);
  if (Flag == 1) EdiInput->resize(W - EdiInput->x() - ResIcon->x(), EdiInput->height());
  const int B = LblMsg->y() + LblMsg->height();
  int H1 = B + LblCaption->y();
  if (Flag == 1) {
    EdiInput->move(EdiInput->x(), B + BtnSpace);
    H1 += EdiInput->height() + BtnSpace;
  }
  // The taller of text and icon decides. A message 16 high ends at 72, so H1 is 92, or 118 with
  // the input field; a 32-pixel icon gives H2 = 20 + 56 + 32 = 108, which wins only without the
  // field.
  const int H2 = LblCaption->y() + ResIcon->y() + ResIcon->height();
  SetClientSize(W, std::max(H1, H2) + PnlButtons->height());
  CaptionSep->setGeometry(CaptionSep->x(), LblCaption->y() + LblCaption->height() + ScaleToScreenDpi(3),
                          W - 2 * CaptionSep->x(), CaptionSep->height());
}

void TMsgDlgForm::SetHeading(const QString& Caption, int Kind) {
  QString Text = Caption;
  if (Text.isEmpty()) {
    switch (Kind) {
      case mtWarning: Text = LibDlgWarning; break;
      case mtError: Text = LibDlgError; break;
      case mtInformation: Text = LibDlgInformation; break;
      case mtConfirmation: Text = LibDlgConfirmation; break;
      case mtApplication: Text = QFileInfo(QCoreApplication::applicationFilePath()).fileName(); break;
      // An unknown kind keeps the heading already in the label.
      default: Text = LblCaption->text(); break;
    }
  }
  LblCaption->setText(Text);
  LblCaption->adjustSize();
}

void TMsgDlgForm::SetIcon(int Kind) {
  QIcon Icon;
  switch (Kind) {
    case mtWarning: Icon = style()->standardIcon(QStyle::SP_MessageBoxWarning); break;
    case mtError: Icon = style()->standardIcon(QStyle::SP_MessageBoxCritical); break;
    case mtInformation: Icon = style()->standardIcon(QStyle::SP_MessageBoxInformation); break;
    case mtConfirmation: Icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion); break;
    case mtApplication:
      Icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DesktopIcon)
                                                 : QApplication::windowIcon();
      break;
    // An unknown kind leaves the icon label as it is.
    default: return;
  }
  const int Size = ScaleToScreenDpi(32);
  ResIcon->setPixmap(Icon.pixmap(Size, Size));
  ResIcon->resize(Size, Size);
}

void TMsgDlgForm::SetButtons(uint16_t Buttons) {
  QPushButton* All[] = {BtnYes, BtnNo, BtnOk, BtnCancel};
  int N = 0;
  for (int I = 0; I < 4; ++I) {
    const bool Shown = (Buttons >> I) & 1;
    All[I]->setVisible(Shown);
    N += Shown;
  }
  const int Row = N * BtnWidth + std::max(0, N - 1) * BtnSpace;
  // Two buttons in a box 377 wide take 2 * 75 + 5 = 155, so they start at 207 and 287 and end 15
  // short of the edge.
  int Left = width() - Row - 15;
  for (QPushButton* B : All)
    if (!B->isHidden()) {
      B->move(Left, B->y());
      Left += BtnWidth + BtnSpace;
    }
  // The choice rests on isHidden(), which already reflects setVisible() here; isVisible() would
  // stay false until the form itself is shown.
  QPushButton* Default = DefaultButton();
  for (QPushButton* B : All) B->setDefault(B == Default && !B->isHidden());
  if (Default && !Default->isHidden()) Default->setFocus();
}

QPushButton* TMsgDlgForm::DefaultButton() const { return BtnOk->isHidden() ? BtnYes : BtnOk; }
QPushButton* TMsgDlgForm::CancelButton() const { return BtnCancel->isHidden() ? BtnNo : BtnCancel; }

// Closing the window also ends here, so it gives mrCancel instead of QDialog's own 0, even in a
// box without a Cancel button.
void TMsgDlgForm::reject() { done(mrCancel); }

void TMsgDlgForm::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  const bool Enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
  const bool Esc = Key == Qt::Key_Escape;
  // With an input field, letters are text, so only Enter and Esc are handled and they end the box
  // directly.
  if (Flag == 1) {
    if (Enter) done(mrOk);
    else if (Esc) done(mrCancel);
    else QDialog::keyPressEvent(Event);
    return;
  }
  if (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QDialog::keyPressEvent(Event);
    return;
  }
  auto Usable = [](QPushButton* B) { return !B->isHidden() && B->isEnabled(); };
  const QString Typed = Event->text();
  if (Typed.size() == 1 && Typed[0].isLetterOrNumber()) {
    // The underlined letter of Yes or No works without Alt, in either case, as long as that button
    // can be used.
    for (QPushButton* B : {BtnYes, BtnNo}) {
      const QChar A = Accelerator(B->text());
      if (Usable(B) && !A.isNull() && A.toCaseFolded() == Typed[0].toCaseFolded()) {
        B->click();
        return;
      }
    }
  }
  if (Enter) {
    if (Usable(DefaultButton())) DefaultButton()->click();
    return;
  }
  // Esc presses Cancel, or No if Cancel is hidden. In a box with only OK it does nothing, but the
  // key is still consumed.
  if (Esc) {
    if (Usable(CancelButton())) CancelButton()->click();
    return;
  }
  QDialog::keyPressEvent(Event);
}

int ShowMsgDlg(const QString& Msg, uint8_t Kind, uint16_t Buttons, const QString& Caption) {
  TMsgDlgForm Box(BoxOwner());
  Box.Flag = 0;
  Box.EdiInput->hide();
  Box.EdiInput->clear();
  Box.SetHeading(Caption, Kind);
  Box.SetIcon(Kind);
  Box.Layout(Msg);
  Box.SetButtons(Buttons);
  return RunBox(Box);
}

bool InputDlg(const QString& Caption, const QString& Prompt, QString& Value) {
  TMsgDlgForm Box(BoxOwner());
  Box.Flag = 1;
  Box.EdiInput->show();
  Box.EdiInput->setText(Value);
  Box.EdiInput->selectAll();
  // The input heading is filled in here because SetHeading would otherwise use the one for
  // confirmations.
  Box.SetHeading(Caption.isEmpty() ? LibDlgInput : Caption, mtConfirmation);
  Box.SetIcon(mtConfirmation);
  Box.Layout(Prompt);
  Box.SetButtons(mbOK | mbCancel);
  // Must follow SetButtons, which has just given the focus to OK.
  Box.EdiInput->setFocus();
  if (RunBox(Box) != mrOk) return false;
  Value = Box.EdiInput->text();
  return true;
}

QString InputDlgText(const QString& Caption, const QString& Prompt, const QString& Default) {
  QString Value = Default;
  // Text emptied by the user and closed with OK comes back empty, not as Default.
  return InputDlg(Caption, Prompt, Value) ? Value : Default;
}

bool IsMsgDlgShowing() { return gBoxesShown > 0; }
