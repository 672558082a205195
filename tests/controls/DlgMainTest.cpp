/*
 * Drives a sample dialog derived from TMainDialogForm through show, OK, Cancel and close, and
 * checks what it writes to an ini file and reads back, where it lands on the screen, how it takes
 * keys and mouse, and which form a host holds as current. The form carries storable kinds of
 * control plus some that must stay out of the file; ValuesOf and SetValues move its whole state in
 * and out as one comparable value. The DialogBase fixture gives each test its own temporary folder
 * and destroys the forms afterwards. Settings, ini name, dialog host, colours and screen density
 * are global, so tests set them before the call that reads them and put them back at the end. The
 * last tests cover the ini file's name and two look helpers without a form.
 */
#include "controls/DlgMain.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "controls/DlgColors.h"
#include "controls/IniControl.h"
#include "controls/MyDirection.h"
#include "controls/MySlider.h"
#include "controls/Preferences.h"
#include "controls/RadioGroup.h"
#include "controls/UtilsDPI.h"
#include "platform/IniFiles.h"

namespace {

// A spin edit as the program's own will be: an integer text box with a range and the
// default value in its Tag.
class TTestSpinEdit : public QLineEdit, public TIniValueControl, public TSpinEditControl {
 public:
  using QLineEdit::QLineEdit;
  // SetValue holds to this range whatever the source, so a stored 250 comes back as 100.
  int Min = 0, Max = 100;
  // Counts the sets made with notification; restoring a dialog must leave it at 0.
  int Changes = 0;
  int Value() const { return text().toInt(); }
  void SetValue(int V, bool NoEvent) {
    setText(QString::number(std::clamp(V, Min, Max)));
    if (!NoEvent) ++Changes;
  }
  QString IniValueText() const override { return QString::number(Value()); }
  // Text that is no number converts to 0, which is then clamped like any other value.
  void SetIniValueText(const QString& Text, bool NoEvent) override { SetValue(Text.toInt(), NoEvent); }
  bool IsEmptyText() const override { return text().isEmpty(); }
  // An empty box takes the default held in the Tag; a filled one is set to its own value again,
  // which brings a typed number back into the range.
  void CommitValue(bool NoEvent) override { SetValue(IsEmptyText() ? ControlTag(this) : Value(), NoEvent); }
  void StoreDefaultValue() override {
    // A Tag of 0 counts as no default yet, so once a value other than 0 is stored, later calls do
    // not replace it.
    if (ControlTag(this) == 0) SetControlTag(this, Value());
  }
};

// A float spin edit: stored with "." whatever the locale.
class TTestFloatSpinEdit : public QLineEdit, public TIniValueControl {
 public:
  using QLineEdit::QLineEdit;
  double Value = 0;
  QString IniValueText() const override { return FloatToIniText(Value); }
  // The notification flag is ignored because this control has no change event to hold back.
  void SetIniValueText(const QString& Text, bool) override { Value = IniTextToFloat(Text, nullptr); }
};

class TSampleForm : public TMainDialogForm {
 public:
  // The object names given here are the storage keys: the form's is the ini section, each
  // control's the entry in it. Renaming one breaks the tests that read the file by name.
  explicit TSampleForm(QWidget* Parent) : TMainDialogForm(Parent) {
    setObjectName(QStringLiteral("SampleForm"));
    resize(300, 400);
    auto Named = [this](auto* W, const char* Name) {
      W->setParent(this);
      W->setObjectName(QLatin1String(Name));
      return W;
    };
    TBar = Named(new QSlider(Qt::Horizontal), "TBar");
    TBar->setRange(0, 100);
    // The mouse tests rely on this size: with a width of 200 and a height of 24, a click at x 198,
    // y 12 is at the far right and halfway down.
    TBar->setGeometry(10, 10, 200, 24);
    EdiName = Named(new QLineEdit, "EdiName");
    CBFlag = Named(new QCheckBox, "CBFlag");
    RBOne = Named(new QRadioButton, "RBOne");
    RBTwo = Named(new QRadioButton, "RBTwo");
    RBOne->setChecked(true);
    RGMode = Named(new TRadioGroup, "RGMode");
    RGMode->SetItems({"a", "b", "c"});
    RGMode->SetItemIndex(0);
    CBoxList = Named(new QComboBox, "CBoxList");
    CBoxList->addItems({"un", "deux", "trois"});
    CBoxEdit = Named(new QComboBox, "CBoxEdit");
    CBoxEdit->setEditable(true);
    CBoxText = Named(new QComboBox, "CBoxText");
    CBoxText->addItems({"Rouge", "Vert", "Bleu"});
    // This tag has the box stored by its text, "Bleu", where CBoxList, without it, is stored by
    // its index.
    SetControlTag(CBoxText, TagComboText);
    SEAmount = Named(new TTestSpinEdit, "SEAmount");
    // Written as plain text, which leaves the Tag at 0; the default of 10 that later tests expect
    // is taken from this value through StoreDefaultValue.
    SEAmount->setText(QStringLiteral("10"));
    FSEFactor = Named(new TTestFloatSpinEdit, "FSEFactor");
    Memo = Named(new QPlainTextEdit, "MemoNotes");
    // A name that starts with "_" keeps a control out of the file, and a group so named keeps out
    // the controls inside it too.
    Private = Named(new QGroupBox, "_Private");
    // Built directly in the group and not through Named, which would make the form its parent and
    // take it out of the group.
    CBInPrivate = new QCheckBox(Private);
    CBInPrivate->setObjectName(QStringLiteral("CBInPrivate"));
    CBSkip = Named(new QCheckBox, "_Skip");
    BOk = Named(new QPushButton(QStringLiteral("Ok")), "BOk");
    BAnnuler = Named(new QPushButton(QStringLiteral("Annuler")), "BAnnuler");
    OkButton = BOk;
    CancelButton = BAnnuler;
    // Only OK is connected here; the click on Cancel is handled by the base form through
    // CancelButton.
    connect(BOk, &QPushButton::clicked, this, [this] { CloseOk(); });
    // Must match the number of entries in CustomVars, since SetIniCustomVar indexes the list
    // without a range check. The two are stored as "$Var0" and "$Var1".
    IniCustomVarCount = 2;
    // Takes the bar's present value, 0, as the one a double click returns to, so it comes after
    // the range is set.
    PrepareTrackBar(TBar);
  }
  QSlider* TBar;
  QLineEdit* EdiName;
  QCheckBox* CBFlag;
  QRadioButton *RBOne, *RBTwo;
  TRadioGroup* RGMode;
  QComboBox *CBoxList, *CBoxEdit, *CBoxText;
  TTestSpinEdit* SEAmount;
  TTestFloatSpinEdit* FSEFactor;
  QPlainTextEdit* Memo;
  QGroupBox* Private;
  QCheckBox* CBInPrivate;
  QCheckBox* CBSkip;
  QPushButton *BOk, *BAnnuler;
  int InitCount = 0;
  int Released = 0;
  QStringList CustomVars{"x", "y"};

 protected:
  void InitDialog() override { ++InitCount; }
  // An index outside the list gives an empty string here, unlike in the setter below.
  QString GetIniCustomVar(int Index) override { return CustomVars.value(Index); }
  void SetIniCustomVar(int Index, const QString& Value) override { CustomVars[Index] = Value; }
  // Reached by the mouse as well as the keys: one click on the bar counts one release.
  void TrackBarKeyUp(QSlider*) override { ++Released; }
};

// Every value a sample dialog stores, as read from its controls.
struct TSampleValues {
  int TBar;
  QString EdiName;
  bool CBFlag, RBTwo;
  int RGMode, CBoxList;
  QString CBoxEdit, CBoxText;
  int SEAmount;
  double FSEFactor;
  bool CBInPrivate, CBSkip;
  // Compares FSEFactor exactly, which works because the test values, such as 2.5, 7.25 and 1.75,
  // have exact binary forms.
  friend bool operator==(const TSampleValues&, const TSampleValues&) = default;
};

// The list follows the order of the struct's members, so a member added there needs its value at
// the same place here. RBOne is left out, as it is the opposite of RBTwo.
TSampleValues ValuesOf(const TSampleForm* F) {
  return {F->TBar->value(), F->EdiName->text(), F->CBFlag->isChecked(), F->RBTwo->isChecked(), F->RGMode->ItemIndex(),
          F->CBoxList->currentIndex(), F->CBoxEdit->currentText(), F->CBoxText->currentText(), F->SEAmount->Value(),
          F->FSEFactor->Value, F->CBInPrivate->isChecked(), F->CBSkip->isChecked()};
}

// Writes to the controls directly, as a user's input would. For the radio buttons it checks the
// one that is wanted, since unchecking the checked button of an exclusive pair has no effect in
// Qt.
void SetValues(TSampleForm* F, const TSampleValues& V) {
  F->TBar->setValue(V.TBar);
  F->EdiName->setText(V.EdiName);
  F->CBFlag->setChecked(V.CBFlag);
  (V.RBTwo ? F->RBTwo : F->RBOne)->setChecked(true);
  F->RGMode->SetItemIndex(V.RGMode);
  F->CBoxList->setCurrentIndex(V.CBoxList);
  F->CBoxEdit->setEditText(V.CBoxEdit);
  // A text that is not in the list gives -1, which leaves no entry selected.
  F->CBoxText->setCurrentIndex(F->CBoxText->findText(V.CBoxText));
  F->SEAmount->setText(QString::number(V.SEAmount));
  F->FSEFactor->Value = V.FSEFactor;
  F->CBInPrivate->setChecked(V.CBInPrivate);
  F->CBSkip->setChecked(V.CBSkip);
}

// Lets GoogleTest print the values when a comparison fails. It has to stay in the namespace of
// TSampleValues to be found.
std::ostream& operator<<(std::ostream& Out, const TSampleValues& V) {
  return Out << V.TBar << ' ' << V.EdiName.toStdString() << ' ' << V.CBFlag << V.RBTwo << ' ' << V.RGMode << ' '
             << V.CBoxList << ' ' << V.CBoxEdit.toStdString() << ' ' << V.CBoxText.toStdString() << ' ' << V.SEAmount
             << ' ' << V.FSEFactor << ' ' << V.CBInPrivate << V.CBSkip;
}

// Registrations as the main window keeps them.
class TFakeHost : public TDialogHost {
 public:
  QWidget* Main = nullptr;
  QWidget* Dialogue = nullptr;
  QWidget* Pipette = nullptr;
  QWidget* Modal = nullptr;
  int Repaints = 0;
  QWidget* MainForm() const override { return Main; }
  QWidget* DialogueForm() const override { return Dialogue; }
  QWidget* PipetteForm() const override { return Pipette; }
  void SetDialogueForm(QWidget* F) override { Dialogue = F; }
  // A new pipette form also becomes the dialogue form, and clearing it clears both. A dialog that
  // closes must therefore put the earlier dialogue form back after this call, not before; setting
  // the same form twice changes nothing.
  void SetPipetteForm(QWidget* F) override {
    if (F == Pipette) return;
    Pipette = F;
    SetDialogueForm(F);
  }
  void SetModalForm(QWidget* F) override { Modal = F; }
  void UpdateActiveImage() override { ++Repaints; }
};

// Shared ground for the tests that show a form: remembering is switched on and the ini file lies
// in a folder that goes with the test.
class DialogBase : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  // Must start null: CreateFormOnce fills it on the first call, and DestroyOwnedForms sets it back
  // to null.
  TSampleForm* Form = nullptr;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    MainSettings.DialogParams = true;
  }
  void TearDown() override {
    // The forms go first, while the host and the ini name they may use are still set.
    DestroyOwnedForms();
    EXPECT_EQ(Form, nullptr);
    SetDialogHost(nullptr);
    DialogsIniFile.clear();
    ResetMainSettings();
  }
  // Later calls in a test show the same form again, so its controls still hold what they had when
  // it was hidden.
  TSampleForm* Show() {
    CreateFormOnce(Form);
    Form->show();
    return Form;
  }
  // Gives the raw file with its quotes, which reading through TIniFile would strip; a file that
  // cannot be opened gives an empty string.
  QString IniText() const {
    QFile F(DialogsIniFile);
    return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
  }
};

// Must agree with what the constructor of TSampleForm sets, such as 10 in SEAmount and "Rouge" in
// CBoxText.
const TSampleValues kDesigned{0, "", false, false, 0, 0, "", "Rouge", 10, 0, false, false};
// Differs from kDesigned in each member, so a value that was not restored shows. The comma in the
// name makes the file quote it.
const TSampleValues kFirst{37, "bonjour, monde", true, true, 2, 1, "saisi", "Bleu", 55, 2.5, true, true};
const TSampleValues kSecond{80, "autre", false, false, 1, 2, "autre", "Vert", 3, 7.25, false, false};

TEST_F(DialogBase, OkStoresEveryKindOfControlAndCancelStoresNothing) {
  Show();
  EXPECT_EQ(ValuesOf(Form), kDesigned);
  SetValues(Form, kFirst);
  QTest::mouseClick(Form->BOk, Qt::LeftButton);
  ASSERT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->DialogOk);

  // The controls lose their values; the next show brings back the stored ones.
  SetValues(Form, kDesigned);
  Show();
  // The form was shown while holding kDesigned, so the two controls that are not stored keep those
  // values and the others return to kFirst.
  TSampleValues Expected = kFirst;
  Expected.CBInPrivate = kDesigned.CBInPrivate;  // placed in a group named "_..."
  Expected.CBSkip = kDesigned.CBSkip;            // named "_..."
  EXPECT_EQ(ValuesOf(Form), Expected);
  EXPECT_TRUE(Form->IniLoaded());

  SetValues(Form, kSecond);
  QTest::mouseClick(Form->BAnnuler, Qt::LeftButton);
  ASSERT_FALSE(Form->isVisible());
  EXPECT_FALSE(Form->DialogOk);
  Show();
  // Cancel left kSecond in the controls; this show replaced it with the values from the earlier
  // OK.
  EXPECT_EQ(ValuesOf(Form), Expected);
  Form->close();  // the close box stores nothing either
  EXPECT_EQ(ValuesOf(Form), Expected);

  const TIniFile Ini(DialogsIniFile);
  EXPECT_EQ(Ini.ReadString("SampleForm", "EdiName", "ERR!"), QStringLiteral("bonjour, monde"));
  // Stored with a point, not a comma.
  EXPECT_EQ(Ini.ReadString("SampleForm", "FSEFactor", "ERR!"), QStringLiteral("2.5"));
  EXPECT_EQ(Ini.ReadString("SampleForm", "CBoxText", "ERR!"), QStringLiteral("Bleu"));
  EXPECT_EQ(Ini.ReadString("SampleForm", "RGMode", "ERR!"), QStringLiteral("2"));
  EXPECT_EQ(Ini.ReadString("SampleForm", "$Var1", "ERR!"), QStringLiteral("y"));
  // Left out for different reasons: two by a "_" name, one by its group, and the memo and the
  // button by their kind.
  for (const char* Absent : {"CBInPrivate", "_Skip", "MemoNotes", "BOk", "_Private"})
    EXPECT_FALSE(Ini.ValueExists("SampleForm", Absent)) << Absent;
  EXPECT_TRUE(Ini.ValueExists("SampleForm", "$Left"));
  EXPECT_TRUE(IniText().contains(QStringLiteral("EdiName=\"bonjour, monde\"")));
}

// With DialogParams off, OK still closes the dialog but creates no file.
TEST_F(DialogBase, WithoutRememberingNothingIsReadOrWritten) {
  MainSettings.DialogParams = false;
  Show();
  SetValues(Form, kFirst);
  QTest::mouseClick(Form->BOk, Qt::LeftButton);
  EXPECT_FALSE(QFile::exists(DialogsIniFile));
  Show();
  EXPECT_EQ(ValuesOf(Form).EdiName, kFirst.EdiName);  // the controls keep their last state
}

TEST_F(DialogBase, HandWrittenFileWithCrLfAndMixedCaseReads) {
  QFile F(DialogsIniFile);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  // The TBar=1 under another section must not be taken, and the semicolon inside the quotes must
  // not start a comment.
  F.write("; notes\r\n[other]\r\nTBar=1\r\n\r\n[sAMPLEfORM]\r\n"
          "tbar = 64\r\nEDINAME=\"a, b ; c\"\r\ncbflag=1\r\nRbTwo=1\r\nrgmode=1\r\ncboxLIST=2\r\n"
          "CBoxEdit=libre\r\ncboxtext=vert\r\nseamount=250\r\nfsefactor=1,75\r\n$var0=z\r\n");
  F.close();
  Show();
  // Here 250 is clamped to 100, "1,75" is read with its comma as 1.75, and "vert" selects the
  // entry "Vert".
  const TSampleValues Expected{64, "a, b ; c", true, true, 1, 2, "libre", "Vert", 100, 1.75, false, false};
  EXPECT_EQ(ValuesOf(Form), Expected);
  EXPECT_EQ(Form->CustomVars[0], QStringLiteral("z"));
  EXPECT_EQ(Form->SEAmount->Changes, 0);  // restored without change notification
}

TEST_F(DialogBase, BadValuesReadAsZero) {
  QFile F(DialogsIniFile);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("[SampleForm]\nTBar=abc\nCBoxList=x\nCBoxText=Violet\n");
  F.close();
  // Created without being shown, so that the bar and the list can be moved off 0 first; otherwise
  // a load that did nothing would pass too.
  CreateFormOnce(Form);
  Form->TBar->setValue(50);
  Form->CBoxList->setCurrentIndex(2);
  Form->show();
  EXPECT_EQ(Form->TBar->value(), 0);
  EXPECT_EQ(Form->CBoxList->currentIndex(), 0);
  // "Violet" matches no entry, so the selection is cleared and does not stay on "Rouge".
  EXPECT_EQ(Form->CBoxText->currentIndex(), -1);
}

TEST_F(DialogBase, StateOptionStoresVisibleAndEnabled) {
  CreateFormOnce(Form);
  Form->IniOptions |= TIniOption::ioState;
  Form->show();
  Form->CBFlag->setEnabled(false);
  Form->CBFlag->setChecked(true);
  QTest::mouseClick(Form->BOk, Qt::LeftButton);
  // One digit for each state: the box is checked and visible but disabled, so the 0 in the middle
  // is the enabled state.
  EXPECT_EQ(TIniFile(DialogsIniFile).ReadString("SampleForm", "CBFlag", ""), QStringLiteral("101"));
  // Both states are reversed before the next show, so the values found after it can only come from
  // the file.
  Form->CBFlag->setEnabled(true);
  Form->CBFlag->setChecked(false);
  Form->show();
  EXPECT_FALSE(Form->CBFlag->isEnabled());
  EXPECT_TRUE(Form->CBFlag->isChecked());
}

TEST_F(DialogBase, StoredPositionIsPulledInsideTheScreen) {
  const QRect Screen = QGuiApplication::primaryScreen()->geometry();
  struct PosCase {
    int Left, Top, ExpectedLeft, ExpectedTop;
  };
  // Shown once only to learn the size of the window with its frame, which the expected positions
  // are worked out from.
  Show();
  const int W = Form->frameGeometry().width(), H = Form->frameGeometry().height();
  Form->close();
  // A margin of 4 pixels is kept at the edges. On a screen 1920 wide with a frame 300 wide, a
  // stored left of 1910 becomes 1920 - 300 - 4 = 1616, and -30 becomes 4; a position already
  // inside is kept.
  const PosCase Cases[] = {{100, 50, 100, 50},
                           {Screen.width() - 10, 60, Screen.width() - W - 4, 60},
                           {-30, Screen.height(), 4, Screen.height() - H - 4},
                           {0, 0, 4, 4}};
  for (const PosCase& C : Cases) {
    TIniFile Ini(DialogsIniFile);
    Ini.WriteInteger("SampleForm", "$Left", C.Left);
    Ini.WriteInteger("SampleForm", "$Top", C.Top);
    // The position has to be on disk before the show, which is when the form reads it.
    Ini.UpdateFile();
    Form->show();
    EXPECT_EQ(Form->x(), C.ExpectedLeft) << C.Left;
    EXPECT_EQ(Form->y(), C.ExpectedTop) << C.Top;
    Form->close();
  }
}

TEST_F(DialogBase, EnterAndEsc) {
  Show();
  // Enter in a text box runs the OK button.
  Form->EdiName->setFocus();
  QTest::keyClick(Form->EdiName, Qt::Key_Return);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->DialogOk);

  // Enter in a memo makes a new line.
  Show();
  Form->Memo->setFocus();
  QTest::keyClick(Form->Memo, Qt::Key_Return);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->Memo->toPlainText(), QStringLiteral("\n"));

  // Enter in an empty spin edit puts its default in and moves to the OK button.
  Form->SEAmount->clear();
  Form->SEAmount->setFocus();
  QTest::keyClick(Form->SEAmount, Qt::Key_Return);
  EXPECT_TRUE(Form->isVisible());
  // The 10 is the default from the Tag, put in by CommitValue. This first Enter only fills the
  // box; the dialog stays open.
  EXPECT_EQ(Form->SEAmount->text(), QStringLiteral("10"));
  EXPECT_EQ(QApplication::focusWidget(), Form->BOk);

  // Esc with a disabled Cancel button does nothing; enabled, it cancels.
  Form->BAnnuler->setEnabled(false);
  Form->EdiName->setFocus();
  QTest::keyClick(Form->EdiName, Qt::Key_Escape);
  EXPECT_TRUE(Form->isVisible());
  Form->BAnnuler->setEnabled(true);
  QTest::keyClick(Form->EdiName, Qt::Key_Escape);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_FALSE(Form->DialogOk);
}

TEST_F(DialogBase, EmptySpinEditGetsItsDefaultBackWhenHidden) {
  // Keeps the file out of it, so the 10 can only be the spin edit's own default.
  MainSettings.DialogParams = false;
  Show();
  Form->SEAmount->clear();
  EXPECT_TRUE(Form->HasEmptySpinEdit());
  Form->close();
  EXPECT_EQ(Form->SEAmount->text(), QStringLiteral("10"));
  EXPECT_FALSE(Form->HasEmptySpinEdit());
}

TEST_F(DialogBase, TrackBarJumpsToTheClickAndDoubleClickResets) {
  Show();
  Form->TBar->setValue(20);
  // Prepared a second time, the bar takes its present 20 as the default in place of the 0 from the
  // constructor.
  Form->PrepareTrackBar(Form->TBar);  // default 20
  QTest::mouseClick(Form->TBar, Qt::LeftButton, {}, QPoint(Form->TBar->width() - 2, 12));
  EXPECT_EQ(Form->TBar->value(), 100);
  EXPECT_EQ(Form->Released, 1);
  // A double click far from where the first click put the thumb leaves it.
  Form->TBar->setValue(50);
  // At 50 the thumb sits near x 100, far from the press at x 198, so this does not count as a
  // double click on it.
  QTest::mouseDClick(Form->TBar, Qt::LeftButton, {}, QPoint(Form->TBar->width() - 2, 12));
  EXPECT_EQ(Form->TBar->value(), 50);
  // A real double click: the second press lands where the first put the thumb.
  const QPoint Left(3, 12);
  QTest::mouseClick(Form->TBar, Qt::LeftButton, {}, Left);
  EXPECT_EQ(Form->TBar->value(), 0);
  QTest::mouseClick(Form->TBar, Qt::LeftButton, {}, Left);
  QTest::mouseDClick(Form->TBar, Qt::LeftButton, {}, Left);
  EXPECT_EQ(Form->TBar->value(), 20);
}

// Dialogs opened one over the other are closed in reverse, and each close must bring back the form
// that was registered before it.
TEST_F(DialogBase, RegistrationIsRestoredPerDialog) {
  TFakeHost Host;
  SetDialogHost(&Host);
  TSampleForm* A = nullptr;
  TSampleForm* B = nullptr;
  TSampleForm* P = nullptr;
  CreateFormOnce(A);
  CreateFormOnce(B);
  CreateFormOnce(P);
  A->DialogMode = TMainDialogMode::dmDialog;
  B->DialogMode = TMainDialogMode::dmDialog;
  P->DialogMode = TMainDialogMode::dmPipette;
  A->show();
  EXPECT_EQ(Host.Dialogue, A);
  B->show();
  EXPECT_EQ(Host.Dialogue, B);
  P->show();
  EXPECT_EQ(Host.Pipette, P);
  EXPECT_EQ(Host.Dialogue, P);
  P->close();
  EXPECT_EQ(Host.Pipette, nullptr);
  // Closing the pipette clears the dialogue form as well, so B is here only because P registered
  // it again.
  EXPECT_EQ(Host.Dialogue, B);
  B->close();
  EXPECT_EQ(Host.Dialogue, A);
  A->close();
  EXPECT_EQ(Host.Dialogue, nullptr);

  TSampleForm* M = nullptr;
  CreateFormOnce(M);
  M->DialogMode = TMainDialogMode::dmModal;
  A->show();
  M->show();
  // A modal form has its own place in the host and leaves A as the dialogue form.
  EXPECT_EQ(Host.Modal, M);
  M->close();
  EXPECT_EQ(Host.Modal, nullptr);
  EXPECT_EQ(Host.Dialogue, A);
  A->close();
  // Destroying a form writes null to the variable it was created through, and these are locals of
  // this test, so it cannot wait for TearDown.
  DestroyOwnedForms();  // before the variables that hold the forms go
  EXPECT_EQ(A, nullptr);
}

TEST_F(DialogBase, ShowAndWaitReturnsOnceHidden) {
  CreateFormOnce(Form);
  // Queued before the call below, which blocks; the click runs inside its event loop and is what
  // ends the wait.
  QTimer::singleShot(0, Form, [this] {
    EXPECT_TRUE(Form->isVisible());
    QTest::mouseClick(Form->BOk, Qt::LeftButton);
  });
  Form->ShowAndWait();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->DialogOk);
  EXPECT_EQ(Form->InitCount, 1);
}

// With the flag set, show and close go by without InitDialog; once it is cleared, the same form
// initializes on its next show.
TEST_F(DialogBase, InheritedOnlySkipsEverything) {
  CreateFormOnce(Form);
  Form->InheritedOnly = true;
  Form->show();
  Form->close();
  EXPECT_EQ(Form->InitCount, 0);
  Form->InheritedOnly = false;
  Form->show();
  EXPECT_EQ(Form->InitCount, 1);
}

TEST(DialogsIniName, NeverTheMainSettingsFile) {
  struct NameCase {
    const char* Main;
    const char* Dialogs;
  };
  // Only an ending ".ini" is cut, in any case, before "Dialogs.ini" is added: the ".ini" inside a
  // folder name stays, and a name with no extension is just lengthened.
  const NameCase Cases[] = {
      {"/home/u/.config/Glimmerwork 11/Glimmerwork.ini", "/home/u/.config/Glimmerwork 11/GlimmerworkDialogs.ini"},
      {"/opt/gw/GLIMMERWORK.INI", "/opt/gw/GLIMMERWORKDialogs.ini"},
      {"/opt/gw/Glimmerwork.Ini", "/opt/gw/GlimmerworkDialogs.ini"},
      {"/srv/a.ini.d/Glimmerwork.ini", "/srv/a.ini.d/GlimmerworkDialogs.ini"},
      {"/srv/settings", "/srv/settingsDialogs.ini"},
      {"/srv/GlimmerworkDialogs.ini", "/srv/GlimmerworkDialogsDialogs.ini"},
  };
  for (const NameCase& C : Cases) {
    SetDialogsIniName(QString::fromUtf8(C.Main));
    EXPECT_EQ(DialogsIniFile, QString::fromUtf8(C.Dialogs));
    EXPECT_NE(DialogsIniFile.compare(QString::fromUtf8(C.Main), Qt::CaseInsensitive), 0);
  }
  // With no main file there is no dialogs file either, and this leaves the global name empty for
  // the tests that follow.
  SetDialogsIniName(QString());
  EXPECT_TRUE(DialogsIniFile.isEmpty());
}

TEST_F(DialogBase, IniFileNameStaysInTheDialogsFolder) {
  CreateFormOnce(Form);
  Form->IniFileName = QStringLiteral("../../elsewhere/Batch.ini");
  // Only the last part of the name is used, so "../../elsewhere/" is dropped.
  EXPECT_EQ(Form->IniFilePath(), Dir.filePath(QStringLiteral("Batch.ini")));
}

TEST_F(DialogBase, DirectionEditIsStoredAndRestored) {
  CreateFormOnce(Form);
  // Added before the first show, so the form finds it among its children and stores it under its
  // object name.
  auto* Edit = new TDirectionEdit(Form);
  Edit->setObjectName(QStringLiteral("DEDirection"));
  int Changes = 0;
  QObject::connect(Edit, &TDirectionEdit::Change, [&Changes] { ++Changes; });
  Form->show();
  Edit->SetDirection(5);
  QTest::mouseClick(Form->BOk, Qt::LeftButton);
  EXPECT_EQ(TIniFile(DialogsIniFile).ReadString("SampleForm", "DEDirection", "ERR!"), QStringLiteral("5"));

  // Restored without a change notification by default, with one otherwise.
  Edit->SetDirection(0);
  // Cleared after SetDirection, so that only changes made by the restore are counted.
  Changes = 0;
  Form->show();
  EXPECT_EQ(Edit->Direction(), 5);
  EXPECT_EQ(Changes, 0);
  // Cancel stores nothing, so the file still holds 5 for the next show.
  QTest::mouseClick(Form->BAnnuler, Qt::LeftButton);
  Form->IniOptions &= ~TIniOption::ioNoEvent;
  Edit->SetDirection(0);
  Changes = 0;
  Form->show();
  EXPECT_EQ(Edit->Direction(), 5);
  EXPECT_EQ(Changes, 1);
  Form->close();
}

TEST(DialogHelpers, DirectionEditTakesTheDialogLook) {
  struct TDpiCase {
    int Dpi, Radius;
  };
  // The radius does not grow in strict proportion: double the density of 96 gives 11, not 12.
  const TDpiCase Cases[] = {{96, 6}, {120, 7}, {144, 8}, {192, 11}};
  for (const TDpiCase& C : Cases) {
    // Has to come before PrepareDirectionEdit, which sizes the items by the density set at that
    // moment.
    SetScreenPixelsPerInch(C.Dpi);
    TDirectionEdit Edit;
    PrepareDirectionEdit(&Edit);
    EXPECT_EQ(Edit.ItemRadius(), C.Radius) << C.Dpi;
    EXPECT_EQ(Edit.ActiveColor(), HighlightColor);
  }
  // The density is global, so the last case's 192 must not stay for other tests.
  SetScreenPixelsPerInch(0);
}

TEST(DialogHelpers, SliderCursorsStandOutAgainstTheWindow) {
  const TColor SavedWindow = UIWindowColor, SavedLine = UILineColor;
  struct TCursorCase {
    TColor Window, Fill, Kept;
  };
  // A fill too near the window's colour is moved further off on the same side: 200 on 240 becomes
  // 180, a gap of 60 for 40, and 65 on 40 becomes 84, a gap of 44 for 25. Black and white are kept
  // as given.
  const TCursorCase Cases[] = {
      {RGB(240, 240, 240), RGB(200, 200, 200), RGB(180, 180, 180)},  // too close, window lighter: darker
      {RGB(240, 240, 240), clBlack, clBlack},                         // far enough
      {RGB(40, 40, 40), RGB(65, 65, 65), RGB(84, 84, 84)},            // too close, window darker: lighter
      {RGB(40, 40, 40), clWhite, clWhite},
  };
  UILineColor = RGB(100, 90, 80);
  TMySlider Slider;
  int Expected = 0;
  for (const TCursorCase& C : Cases) {
    // Set before the cursor is added, since the fill is compared with the window's colour at that
    // time.
    UIWindowColor = C.Window;
    const int Index = AddSliderCursor(&Slider, 10 * Expected, C.Fill);
    // Cursors are numbered from 0 in the order they are added. The count goes up only here, after
    // the position was worked out, so cursor 2 sits at 20.
    ASSERT_EQ(Index, Expected++);
    EXPECT_EQ(Slider.Cursor(Index).BrushColor, C.Kept) << Index;
    EXPECT_EQ(Slider.Cursor(Index).PenColor, RGB(100, 90, 80));
    EXPECT_EQ(Slider.GetPosition(Index), 10 * Index);
  }
  UIWindowColor = SavedWindow;
  UILineColor = SavedLine;
}

}  // namespace
