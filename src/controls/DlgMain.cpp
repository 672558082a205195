/*
 * Runs a dialog from its showing to its hiding and carries its values to and from the settings
 * file. showEvent prepares the form once, filters the application's events, takes the form's place
 * in the host, loads stored values and calls InitDialog; hideEvent gives the place back, stores
 * the values and emits Hidden, which ends the loop of ShowAndWait. In between, the filter hands
 * keys to KeyPress and the mouse on prepared track bars to TrackBarEvent. Values travel as text
 * under the form's object name, so GetControlValueText and SetControlValueText must agree on each
 * control's format.
 */
#include "controls/DlgMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <cstdlib>

#include "controls/CanvasUtils.h"
#include "controls/DlgColors.h"
#include "controls/FoncUtils.h"
#include "controls/IniControl.h"
#include "controls/MyDirection.h"
#include "controls/MySlider.h"
#include "controls/Preferences.h"
#include "controls/RadioGroup.h"
#include "controls/StoredValues.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"
#include "platform/Arith.h"
#include "platform/IniFiles.h"

QString DialogsIniFile;

bool RememberDialogSettings() { return MainSettings.DialogParams; }

namespace {

// Passed as the default when reading, to tell a missing entry from an empty one. A stored text
// equal to it counts as missing.
const QString kAbsent = QStringLiteral("ERR!");

bool StartsWithUnderscore(const QObject* O) { return O && O->objectName().startsWith(u'_'); }

// Text that is not wholly a number gives 0: " 12 " is 12, "12px" is 0.
int TextToIntOrZero(const QString& Text) {
  bool Ok = false;
  const int V = Text.trimmed().toInt(&Ok, 10);
  return Ok ? V : 0;
}

// Own Enabled flag of a control, whatever its parents' state.
bool OwnEnabled(const QWidget* W) { return !W->testAttribute(Qt::WA_ForceDisabled); }

bool IsMemo(const QWidget* W) { return qobject_cast<const QPlainTextEdit*>(W) || qobject_cast<const QTextEdit*>(W); }

QString MemoText(const QWidget* W) {
  if (auto* P = qobject_cast<const QPlainTextEdit*>(W)) return P->toPlainText();
  if (auto* T = qobject_cast<const QTextEdit*>(W)) return T->toPlainText();
  return QString();
}

// The spin edit that holds W (a spin edit is often made of an inner text box).
TSpinEditControl* SpinEditOf(QWidget* W, const QWidget* Top) {
  // Climbs from an inner text box towards the form; Top itself is not tested. A null W ends the
  // loop at once, so the focus widget can be passed unchecked.
  for (; W && W != Top; W = W->parentWidget())
    if (auto* S = dynamic_cast<TSpinEditControl*>(W)) return S;
  return nullptr;
}

}  // namespace

void SetDialogsIniName(const QString& MainIniPath) {
  if (MainIniPath.isEmpty()) {
    // With no name, IniFilePath answers an empty path, and neither loading nor saving does
    // anything.
    DialogsIniFile.clear();
    return;
  }
  const QFileInfo Info(MainIniPath);
  QString Name = Info.fileName();
  const qsizetype Dot = Name.lastIndexOf(u'.');
  // "Main.ini" becomes "MainDialogs.ini" in the same folder. A dot in first place is not taken for
  // the start of an extension, so such a name is kept whole.
  if (Dot > 0) Name.truncate(Dot);
  DialogsIniFile = Info.dir().filePath(Name + QStringLiteral("Dialogs.ini"));
}

TMainDialogForm::TMainDialogForm(QWidget* Parent) : TDialogFormEx(Parent) {}

TMainDialogForm::~TMainDialogForm() {
  // A form destroyed while shown no longer reaches this class's hideEvent, so the filter is taken
  // off here.
  if (FFiltering) qApp->removeEventFilter(this);
}

int TMainDialogForm::Rescale(int Value) const { return ScaleToScreenDpi(Value); }

QString TMainDialogForm::IniFilePath() const {
  if (DialogsIniFile.isEmpty()) return QString();
  if (IniFileName.isEmpty()) return DialogsIniFile;
  // Only a name: the file stays in the folder of the dialogs settings file.
  const QString Name = QFileInfo(IniFileName).fileName();
  return Name.isEmpty() ? QString() : QFileInfo(DialogsIniFile).dir().filePath(Name);
}

void TMainDialogForm::CloseOk() {
  // Must be set before close, because hideEvent reads it to decide whether the values are stored.
  DialogOk = true;
  close();
  QCoreApplication::processEvents();
}

void TMainDialogForm::ShowAndWait() {
  // A widget that still holds the mouse would keep receiving the clicks meant for the dialog.
  if (QWidget* Grabber = QWidget::mouseGrabber()) Grabber->releaseMouse();
  const QCursor* Override = QGuiApplication::overrideCursor();
  const Qt::CursorShape Saved = Override ? Override->shape() : Qt::ArrowCursor;
  SetCursorShape(Qt::ArrowCursor);
  show();
  // The form may already have been closed during show, for instance by InitDialog. Hidden has then
  // been emitted with nobody connected, and the loop would not end.
  if (isVisible()) {
    QEventLoop Loop;
    connect(this, &TMainDialogForm::Hidden, &Loop, &QEventLoop::quit);
    Loop.exec();
  }
  SetCursorShape(Saved);
}

bool TMainDialogForm::HasEmptySpinEdit() const {
  // The flag is found at the first show; before that the answer is false even if the form has spin
  // edits.
  if (!FHasSpinEdit) return false;
  for (QWidget* W : findChildren<QWidget*>())
    if (auto* S = dynamic_cast<TSpinEditControl*>(W); S && S->IsEmptyText()) return true;
  return false;
}

void StyleTrackBar(QSlider* TrackBar) {
  // Hiding the ticks leaves tickInterval as it is, and TrackBarEvent still uses it as the
  // tolerance of a double click.
  if (TrackBar && !IsSystemStyle()) TrackBar->setTickPosition(QSlider::NoTicks);
}

void PrepareDirectionEdit(TDirectionEdit* Edit) {
  if (!Edit) return;
  if (ScreenPixelsPerInch() > DesignPixelsPerInch) Edit->SetItemRadius(ScaleToScreenDpi(Edit->ItemRadius()) - 1);
  Edit->SetActiveColor(HighlightColor);
}

int AddSliderCursor(TMySlider* Slider, int Position, TColor FillColor) {
  if (!Slider) return -1;
  const double Window = ColorLightness(UIWindowColor, 0);
  const double Fill = ColorLightness(FillColor, 0);
  // A cursor too close to the window's lightness is pushed further away from it: window 0.9 and
  // fill 0.8 differ by 0.1, so the fill is darkened. At equal lightness it is lightened.
  if (std::abs(Window - Fill) < 0.3) FillColor = Window > Fill ? DarkenColor(FillColor, 0.1) : LightenColor(FillColor, 0.1);
  return Slider->AddCursor(Position, UILineColor, FillColor);
}

void TMainDialogForm::PrepareTrackBar(QSlider* TrackBar) {
  if (!TrackBar) return;
  TrackBar->setProperty("PreparedTrackBar", true);
  // The tag keeps the value a double click goes back to, so call this once the track bar holds its
  // default. The property above is what makes eventFilter treat the slider.
  SetControlTag(TrackBar, TrackBar->value());
  StyleTrackBar(TrackBar);
}

bool TMainDialogForm::TrackBarEvent(QSlider* T, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonDblClick: {
      const int Frequency = std::max(1, T->tickInterval());
      // Goes back to the tagged default only if the first click hardly moved the thumb. With ticks
      // every 10 and a start at 50, a value of 53 is reset, while a click that jumped to 80 stays.
      // Returning true keeps the slider from taking the double click as another press.
      if (std::abs(T->value() - FLastTrackBarPosition) <= Frequency) T->setValue(ControlTag(T));
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* Mouse = static_cast<QMouseEvent*>(Event);
      if (Mouse->button() != Qt::LeftButton) return false;
      // Taken before the jump below, since the double click compares with the value from before
      // the first click.
      FLastTrackBarPosition = T->value();
      QStyleOptionSlider Option;
      Option.initFrom(T);
      Option.orientation = T->orientation();
      const int Thumb = T->style()->pixelMetric(QStyle::PM_SliderLength, &Option, T);
      // Half the thumb plus a margin of 4 at each end, so that the thumb's middle lands under the
      // mouse. With a range of 0 to 100, a width of 228 and a thumb of 20, H is 14 and Span 200; a
      // press at 114 gives 50.
      const int H = Thumb / 2 + 4;
      const bool Horizontal = T->orientation() == Qt::Horizontal;
      const int Pos = Horizontal ? Mouse->position().toPoint().x() : Mouse->position().toPoint().y();
      const int Span = (Horizontal ? T->width() : T->height()) - 2 * H;
      if (Span > 0) T->setValue(T->minimum() + Round(double(T->maximum() - T->minimum()) * (Pos - H) / Span));
      // Left unconsumed, so the slider handles the press itself and a drag can start from the new
      // place.
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) TrackBarKeyUp(T);
      return false;
    case QEvent::KeyRelease:
      // A held key sends repeated releases; they are skipped, so TrackBarKeyUp runs once, when the
      // key is really let go.
      if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat()) TrackBarKeyUp(T);
      return false;
    default: return false;
  }
}

void TMainDialogForm::CenterOnMainForm() {
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  if (!Main) return;
  const QRect M = Main->frameGeometry();
  const QRect F = frameGeometry();
  // A dialog larger than the main window is lined up with its left or top edge instead of starting
  // outside it. A main window at 100 that is 800 wide puts a dialog of 400 at 300.
  move(M.x() + std::max(0, (M.width() - F.width()) / 2), M.y() + std::max(0, (M.height() - F.height()) / 2));
}

void TMainDialogForm::SetPositionOnScreen(int Left, int Top) {
  const int M = WinVistaOrLater ? 4 : 0;
  const QScreen* Screen = QGuiApplication::primaryScreen();
  const QRect S = Screen ? Screen->geometry() : QRect(0, 0, 1024, 768);
  const QRect F = frameGeometry();
  // On a screen 1920 wide with a margin of 4, a dialog of 400 asked for at 1700 would pass the
  // right edge and goes to 1516.
  if (Left < M) Left = M;
  else if (Left + F.width() + M > S.width()) Left = S.width() - F.width() - M;
  if (Top < M) Top = M;
  else if (Top + F.height() + M > S.height()) Top = S.height() - F.height() - M;
  move(Left, Top);
}

void TMainDialogForm::FirstShowSetup() {
  FDoFirstShow = false;
  if (HasFlag(IniOptions, TIniOption::ioPosition)) CenterOnMainForm();
  FHasSpinEdit = false;
  for (QWidget* W : findChildren<QWidget*>())
    if (dynamic_cast<TSpinEditControl*>(W)) FHasSpinEdit = true;
  // Done before showEvent loads the settings, so the defaults are the designed values and not the
  // stored ones.
  if (FHasSpinEdit) StoreSpinDefaults();
  if (!UseDefaultKeyPress && (CancelButton || OkButton)) UseDefaultKeyPress = true;
  // The unique connection keeps a form that has already made the same connection from closing
  // twice on one click.
  if (CancelButton) connect(CancelButton, &QAbstractButton::clicked, this, &QWidget::close, Qt::UniqueConnection);
  if (!DefaultControl && OkButton) DefaultControl = OkButton;
}

void TMainDialogForm::StoreSpinDefaults() {
  for (QWidget* W : findChildren<QWidget*>())
    if (auto* S = dynamic_cast<TSpinEditControl*>(W)) S->StoreDefaultValue();
}

void TMainDialogForm::NormalizeSpinEdits() {
  for (QWidget* W : findChildren<QWidget*>())
    if (auto* S = dynamic_cast<TSpinEditControl*>(W)) S->CommitValue(true);
}

void TMainDialogForm::showEvent(QShowEvent* Event) {
  // An embedded form (EmbedAsPanel) takes no part in any of this. A spontaneous show, such as a
  // restore after minimising, must not load the values again over what the user has entered.
  if (InheritedOnly || Event->spontaneous()) return;
  if (FDoFirstShow) FirstShowSetup();
  // Forgets the OK of an earlier showing, which would otherwise let a cancelled dialog store its
  // values.
  DialogOk = false;
  if (DefaultControl && !DefaultControl->isHidden() && DefaultControl->isEnabled()) DefaultControl->setFocus();
  if (!FFiltering) {
    qApp->installEventFilter(this);
    FFiltering = true;
  }
  // Stays set through loading and InitDialog, so that change handlers can tell these changes from
  // the user's.
  Updating = true;
  TDialogFormEx::showEvent(Event);
  TDialogHost* Host = DialogHost();
  if (DialogMode != TMainDialogMode::dmNone && Host) {
    // One form is remembered, the eyedropper dialog before the modeless one, together with the
    // slot it came from, so that hideEvent puts it back in the same slot.
    if (Host->PipetteForm()) {
      FSavedForm = Host->PipetteForm();
      FSavedWasPipette = true;
    } else {
      FSavedForm = Host->DialogueForm();
      FSavedWasPipette = false;
    }
    // Both slots are emptied first, so that this form is registered in its own mode alone.
    Host->SetPipetteForm(nullptr);
    Host->SetDialogueForm(nullptr);
    switch (DialogMode) {
      case TMainDialogMode::dmModal: Host->SetModalForm(this); break;
      case TMainDialogMode::dmDialog: Host->SetDialogueForm(this); break;
      case TMainDialogMode::dmPipette: Host->SetPipetteForm(this); break;
      default: break;
    }
  }
  // Loaded before InitDialog, which then works from the restored values.
  if (RememberDialogSettings() && LoadFromIniFile) LoadIniValues();
  InitDialog();
  Updating = false;
}

void TMainDialogForm::hideEvent(QHideEvent* Event) {
  if (InheritedOnly || Event->spontaneous()) return;
  if (FFiltering) {
    qApp->removeEventFilter(this);
    FFiltering = false;
  }
  TDialogHost* Host = DialogHost();
  if (DialogMode != TMainDialogMode::dmNone && Host) {
    if (DialogMode == TMainDialogMode::dmModal) {
      Host->SetModalForm(nullptr);
    } else {
      Host->SetPipetteForm(nullptr);
      Host->SetDialogueForm(nullptr);
    }
    // Null if the remembered form was deleted while this one was open; the slots then stay empty.
    QWidget* Saved = FSavedForm.data();
    FSavedForm = nullptr;
    if (Saved && Saved != this) {
      if (FSavedWasPipette) Host->SetPipetteForm(Saved);
      else Host->SetDialogueForm(Saved);
    }
  }
  // With automatic saving, values are stored only after an OK and only by a dialog that also loads
  // them.
  if (AutoSaveIni) SaveToIniFile = LoadFromIniFile && DialogOk;
  TDialogFormEx::hideEvent(Event);
  // Comes before saving, so that the stored texts are the committed ones. It is skipped once
  // stored values have been loaded.
  if (FHasSpinEdit && !FIniLoaded) NormalizeSpinEdits();
  if (RememberDialogSettings() && SaveToIniFile) SaveIniValues();
  // Last, so the values are stored before ShowAndWait goes on. Quitting only asks its loop to end,
  // so the base form still emits Dismissed before the caller continues.
  emit Hidden();
}

// QDialog would reject the dialog on Esc even while its Cancel button is disabled.
void TMainDialogForm::keyPressEvent(QKeyEvent* Event) {
  // Esc closes a dialog only through its Cancel button.
  if (Event->key() == Qt::Key_Escape) return;
  TDialogFormEx::keyPressEvent(Event);
}

bool TMainDialogForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (!FFiltering) return false;
  auto* W = qobject_cast<QWidget*>(Watched);
  // The filter sits on the application and sees the events of all its objects; those outside this
  // window are passed on untouched.
  if (!W || W->window() != this) return false;
  if (auto* Slider = qobject_cast<QSlider*>(W); Slider && Slider->property("PreparedTrackBar").toBool())
    if (TrackBarEvent(Slider, Event)) return true;
  if (Event->type() != QEvent::KeyPress || !UseDefaultKeyPress) return false;
  // A key that the focused control leaves travels on to its parents: it is looked at
  // once, where it starts.
  QWidget* Focused = QApplication::focusWidget();
  // With the focus in this window, only the focused widget's event counts, otherwise only the
  // form's own. Without this test one key press could reach KeyPress again at each parent.
  if (Focused && Focused->window() == this ? W != Focused : W != this) return false;
  auto* K = static_cast<QKeyEvent*>(Event);
  QChar Key;
  if (K->key() == Qt::Key_Escape) Key = QChar(27);
  else if (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) Key = QChar(13);
  else if (!K->text().isEmpty()) Key = K->text().front();
  if (Key.isNull()) return false;
  KeyPress(Key);
  // KeyPress clears Key to say that it used it, and the event then stops here. A key left as it
  // was goes on to its control.
  return Key.isNull();
}

void TMainDialogForm::KeyPress(QChar& Key) {
  if (Key.isNull() || !UseDefaultKeyPress) return;
  auto Usable = [](QWidget* W) { return W && !W->isHidden() && W->isEnabled(); };
  if (Key == QChar(27)) {
    // Esc is used up even when the Cancel button cannot be clicked.
    Key = QChar();
    if (Usable(CancelButton)) CancelButton->click();
    return;
  }
  if (Key != QChar(13)) return;
  QWidget* Focused = QApplication::focusWidget();
  // In a memo, Enter is left to start a new line.
  if (Focused && IsMemo(Focused)) return;
  if (FHasSpinEdit) {
    if (TSpinEditControl* Spin = SpinEditOf(Focused, this)) {
      // In a spin edit, Enter commits the typed value and moves the focus to the default control;
      // it does not click OK as well.
      Spin->CommitValue(false);
      Key = QChar();
      if (Usable(DefaultControl)) DefaultControl->setFocus();
      return;
    }
  }
  if (Usable(OkButton)) {
    Key = QChar();
    OkButton->click();
  }
}

bool TMainDialogForm::IsIniControl(QWidget* Control) {
  // Names starting with "qt_" are Qt's own inner parts of a control.
  if (!Control || Control->objectName().isEmpty() || Control->objectName().startsWith(QLatin1String("qt_")) ||
      StartsWithUnderscore(Control) ||
      StartsWithUnderscore(Control->parentWidget()))
    return false;
  // isHidden reads the control's own flag, so a control on a tab page that is not in front still
  // counts as visible.
  if (HasFlag(IniOptions, TIniOption::ioVisible) && Control->isHidden()) return false;
  if (HasFlag(IniOptions, TIniOption::ioEnabled) && !OwnEnabled(Control)) return false;
  bool Accept = qobject_cast<QSlider*>(Control) || dynamic_cast<TIniValueControl*>(Control) ||
                qobject_cast<QLineEdit*>(Control) || qobject_cast<QCheckBox*>(Control) ||
                qobject_cast<QRadioButton*>(Control) || qobject_cast<TRadioGroup*>(Control) ||
                qobject_cast<QComboBox*>(Control);
  // Accept enters as the answer by class. Memos, tab widgets and tool buttons start as false,
  // although the two value text methods can handle them.
  AcceptIniControl(Control, Accept);
  return Accept;
}

// Leaves out child windows and the controls that StoredValues keeps, since those are saved and
// loaded by it and would otherwise be written twice.
QList<QWidget*> TMainDialogForm::IniControls() {
  QList<QWidget*> Result;
  for (QWidget* W : findChildren<QWidget*>())
    if (!W->isWindow() && IsIniControl(W) && !(StoredValues && StoredValues->Keeps(W))) Result << W;
  return Result;
}

QString TMainDialogForm::GetControlValueText(QWidget* C) const {
  const auto Quoted = [](const QString& S) { return u'"' + S + u'"'; };
  if (auto* T = qobject_cast<QSlider*>(C)) return QString::number(T->value());
  // Asked before the plain widget classes below, so a control with its own value text uses it even
  // if it also is one of those.
  if (auto* V = dynamic_cast<TIniValueControl*>(C)) return V->IniValueText();
  if (auto* E = qobject_cast<QLineEdit*>(C)) return Quoted(E->text());
  if (IsMemo(C)) return Quoted(MemoText(C));
  if (auto* B = qobject_cast<QCheckBox*>(C)) return B->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* R = qobject_cast<QRadioButton*>(C)) return R->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* G = qobject_cast<TRadioGroup*>(C)) return QString::number(G->ItemIndex());
  if (auto* Combo = qobject_cast<QComboBox*>(C)) {
    // Typed or tagged entries are stored by their text, the others by index, which still fits when
    // the entries' wording changes with the language.
    if (Combo->isEditable() || ControlTag(Combo) == TagComboText) return Combo->currentText();
    return QString::number(Combo->currentIndex());
  }
  if (auto* Pages = qobject_cast<QTabWidget*>(C)) return QString::number(Pages->currentIndex());
  if (auto* Speed = qobject_cast<QToolButton*>(C)) return Speed->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  return QString();
}

void TMainDialogForm::SetControlValueText(QWidget* C, const QString& Text) {
  const bool NoEvent = HasFlag(IniOptions, TIniOption::ioNoEvent);
  if (auto* T = qobject_cast<QSlider*>(C)) {
    QSignalBlocker Block(T);
    // A slider's signals follow ioNoTrackBarEvent alone; ioNoEvent governs the other controls.
    if (!HasFlag(IniOptions, TIniOption::ioNoTrackBarEvent)) Block.unblock();
    T->setValue(TextToIntOrZero(Text));
    return;
  }
  if (auto* V = dynamic_cast<TIniValueControl*>(C)) {
    V->SetIniValueText(Text, NoEvent);
    return;
  }
  QSignalBlocker Block(C);
  if (!NoEvent) Block.unblock();
  if (auto* E = qobject_cast<QLineEdit*>(C)) {
    // A stored file or folder that is gone leaves the edit as it is.
    const int Tag = ControlTag(E);
    if ((Tag == TagFileName && !QFileInfo(Text).isFile()) || (Tag == TagFolderName && !QFileInfo(Text).isDir()))
      return;
    E->setText(Text);
  }
  else if (auto* P = qobject_cast<QPlainTextEdit*>(C)) P->setPlainText(Text);
  else if (auto* TE = qobject_cast<QTextEdit*>(C)) TE->setPlainText(Text);
  else if (qobject_cast<QCheckBox*>(C) || qobject_cast<QRadioButton*>(C) || qobject_cast<QToolButton*>(C)) {
    // An empty text leaves the state as it is.
    if (!Text.isEmpty()) static_cast<QAbstractButton*>(C)->setChecked(Text.front() != u'0');
  } else if (auto* G = qobject_cast<TRadioGroup*>(C)) G->SetItemIndex(TextToIntOrZero(Text));
  else if (auto* Combo = qobject_cast<QComboBox*>(C)) {
    // The same cases as in GetControlValueText. The search ignores case, and a text that is no
    // longer in the list gives -1, which leaves the box without a selection.
    if (Combo->isEditable()) Combo->setEditText(Text);
    else if (ControlTag(Combo) == TagComboText) Combo->setCurrentIndex(Combo->findText(Text, Qt::MatchFixedString));
    else Combo->setCurrentIndex(TextToIntOrZero(Text));
  } else if (auto* Pages = qobject_cast<QTabWidget*>(C)) Pages->setCurrentIndex(TextToIntOrZero(Text));
}

// Call this before the form is first shown: once InheritedOnly is set, hideEvent returns at once
// and would leave an installed event filter and the host's registration in place.
void TMainDialogForm::EmbedAsPanel(QWidget* Parent, int X, int Y) {
  InheritedOnly = true;
  DialogMode = TMainDialogMode::dmNone;
  LoadFromIniFile = false;
  AutoSaveIni = false;
  SaveToIniFile = false;
  // The object name is also the section of the settings file, so the panel stops sharing the one
  // it has as a window. A second call would add the prefix again.
  setObjectName(QStringLiteral("Auto") + objectName());
  OkButton = nullptr;
  CancelButton = nullptr;
  // Changing the parent hides the widget, so the caller has to show the panel afterwards.
  setParent(Parent, Qt::Widget);
  setAutoFillBackground(false);
  if (Parent) setPalette(Parent->palette());
  // Lifts any fixed size set for the window, so that the parent can size the panel freely.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  move(X, Y);
}

void TMainDialogForm::SaveIniValues() {
  const QString Section = objectName();
  const QString Path = IniFilePath();
  // A form without an object name has no section and stores nothing.
  if (Section.isEmpty() || Path.isEmpty()) return;
  try {
    TIniFile Ini(Path);
    if (HasFlag(IniOptions, TIniOption::ioPosition) && isWindow()) {
      Ini.WriteInteger(Section, QStringLiteral("$Left"), x());
      Ini.WriteInteger(Section, QStringLiteral("$Top"), y());
    }
    if (HasFlag(IniOptions, TIniOption::ioValue)) {
      for (QWidget* C : IniControls()) {
        QString Text = GetControlValueText(C);
        // Two digits go in front of the value, visible and then enabled: a shown but disabled
        // control with the value 42 is stored as "1042". LoadIniValues needs the same ioState
        // setting to take them off again.
        if (HasFlag(IniOptions, TIniOption::ioState))
          Text = QString(C->isHidden() ? u'0' : u'1') + QString(OwnEnabled(C) ? u'1' : u'0') + Text;
        Ini.WriteString(Section, C->objectName(), Text);
      }
      if (StoredValues) StoredValues->Save(Ini, Section);
      for (int I = 0; I < IniCustomVarCount; ++I)
        Ini.WriteString(Section, QStringLiteral("$Var%1").arg(I), GetIniCustomVar(I));
    }
    Ini.UpdateFile();
  } catch (...) {
    // Settings that cannot be stored are not worth a message.
  }
}

void TMainDialogForm::LoadIniValues() {
  const QString Section = objectName();
  const QString Path = IniFilePath();
  if (Section.isEmpty() || Path.isEmpty()) return;
  try {
    const TIniFile Ini(Path);
    if (HasFlag(IniOptions, TIniOption::ioPosition) && isWindow()) {
      // Each coordinate falls back to the present one if its entry is missing or not a number.
      // Even then the position goes through SetPositionOnScreen, which pulls it inside the screen.
      int Left = x(), Top = y();
      bool Ok = false;
      int V = Ini.ReadString(Section, QStringLiteral("$Left"), kAbsent).toInt(&Ok);
      if (Ok) Left = V;
      V = Ini.ReadString(Section, QStringLiteral("$Top"), kAbsent).toInt(&Ok);
      if (Ok) Top = V;
      SetPositionOnScreen(Left, Top);
    }
    if (HasFlag(IniOptions, TIniOption::ioValue)) {
      // The list is made once before the loop, so showing or disabling a control here does not
      // change which ones are visited.
      for (QWidget* C : IniControls()) {
        QString Text = Ini.ReadString(Section, C->objectName(), kAbsent);
        if (Text == kAbsent) continue;
        // "0142" hides the control, enables it and leaves "42" as its value. A text shorter than
        // two characters is taken as a bare value.
        if (HasFlag(IniOptions, TIniOption::ioState) && Text.size() >= 2) {
          C->setVisible(Text[0] != u'0');
          C->setEnabled(Text[1] != u'0');
          Text = Text.mid(2, 999);
        }
        SetControlValueText(C, Text);
        // From now on hideEvent no longer normalises the spin edits; nothing here sets the flag
        // back.
        FIniLoaded = true;
      }
      if (StoredValues && StoredValues->Load(Ini, Section, HasFlag(IniOptions, TIniOption::ioNoEvent),
                                             HasFlag(IniOptions, TIniOption::ioNoTrackBarEvent)))
        FIniLoaded = true;
      for (int I = 0; I < IniCustomVarCount; ++I) {
        const QString Text = Ini.ReadString(Section, QStringLiteral("$Var%1").arg(I), kAbsent);
        if (Text != kAbsent) SetIniCustomVar(I, Text);
      }
    }
  } catch (...) {
    // Values applied before the failure stay.
  }
}

void SetRadioGroupIndex2(TRadioGroup* Group, int Index) {
  if (!Group) return;
  // Keeps the group's signals from running the handlers meant for a choice made by the user.
  const QSignalBlocker Block(Group);
  Group->SetItemIndex(Index);
}

void UpdateActiveImage() {
  if (TDialogHost* Host = DialogHost()) Host->UpdateActiveImage();
}
