/*
 * Checks the message and input boxes by running them modally: RunModal calls a function that shows
 * a box, hands the open box to a second one that types, clicks or reads, and returns what the
 * first gave. Widgets are found by object name, and what is needed later is copied into locals
 * while the box is open. Language texts and hooks are globals, so a test that changes them puts
 * them back before it ends.
 */
#include "controls/MyMsgDlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ModalTest.h"
#include "controls/LibLang.h"

namespace {

// Expected is mrCancel both for the Cancel button and for a box closed from outside, so where no
// Cancel button is shown it means that the key had no effect.
struct KeyCase {
  const char* Name;
  uint16_t Buttons;
  Qt::Key Key;
  char Letter;  // a typed letter instead of Key when not 0
  int Expected;
};

class MsgDlgKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MsgDlgKeys, ResultOfKey) {
  const KeyCase& C = GetParam();
  const int Result = RunModal<int>([&] { return ShowMsgDlg(QStringLiteral("Enregistrer ?"), mtConfirmation, C.Buttons, QString()); },
                                   [&](QWidget* Box) {
                                     if (C.Letter) QTest::keyClick(KeyTarget(Box), C.Letter);
                                     else QTest::keyClick(KeyTarget(Box), C.Key);
                                     // A key that does nothing leaves the box open: the close box ends it.
                                     if (Box->isVisible()) QTimer::singleShot(50, Box, &QWidget::close);
                                   });
  EXPECT_EQ(Result, C.Expected) << C.Name;
}

// Enter takes Yes or Ok. Escape takes Cancel if there is one, else No, and does nothing when Ok
// stands alone. The letters come from the & in the captions &Oui and &Non and work in upper and
// lower case; Ok has no &, so o does nothing there.
const KeyCase kKeyCases[] = {
    {"YesNo_Enter_is_Yes", mbYes | mbNo, Qt::Key_Return, 0, mrYes},
    {"YesNo_Esc_is_No", mbYes | mbNo, Qt::Key_Escape, 0, mrNo},
    {"YesNo_o_is_Yes", mbYes | mbNo, Qt::Key_unknown, 'o', mrYes},
    {"YesNo_O_is_Yes", mbYes | mbNo, Qt::Key_unknown, 'O', mrYes},
    {"YesNo_n_is_No", mbYes | mbNo, Qt::Key_unknown, 'n', mrNo},
    {"YesNo_N_is_No", mbYes | mbNo, Qt::Key_unknown, 'N', mrNo},
    {"YesNo_other_letter_does_nothing", mbYes | mbNo, Qt::Key_unknown, 'x', mrCancel},
    {"Ok_Enter_is_Ok", mbOK, Qt::Key_Return, 0, mrOk},
    {"Ok_Esc_does_nothing", mbOK, Qt::Key_Escape, 0, mrCancel},
    {"OkCancel_Enter_is_Ok", mbOK | mbCancel, Qt::Key_Enter, 0, mrOk},
    {"OkCancel_Esc_is_Cancel", mbOK | mbCancel, Qt::Key_Escape, 0, mrCancel},
    {"OkCancel_o_is_not_an_accelerator", mbOK | mbCancel, Qt::Key_unknown, 'o', mrCancel},
    {"YesNoCancel_Esc_is_Cancel", mbYes | mbNo | mbCancel, Qt::Key_Escape, 0, mrCancel},
    {"YesNoCancel_n_is_No", mbYes | mbNo | mbCancel, Qt::Key_unknown, 'n', mrNo},
    {"No_buttons_Enter_does_nothing", 0, Qt::Key_Return, 0, mrCancel},
};
// The case names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, MsgDlgKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct ClickCase {
  const char* Button;
  int Expected;
};

TEST(MsgDlg, EachButtonGivesItsResult) {
  const ClickCase Cases[] = {{"BtnYes", mrYes}, {"BtnNo", mrNo}, {"BtnOk", mrOk}, {"BtnCancel", mrCancel}};
  for (const ClickCase& C : Cases) {
    const int Result = RunModal<int>([] { return ShowMsgDlg(QStringLiteral("?"), mtWarning, mbYes | mbNo | mbOK | mbCancel, QString()); },
                                     [&](QWidget* Box) {
                                       auto* B = Box->findChild<QPushButton*>(QLatin1String(C.Button));
                                       ASSERT_NE(B, nullptr);
                                       QTest::mouseClick(B, Qt::LeftButton);
                                     });
    EXPECT_EQ(Result, C.Expected) << C.Button;
  }
}

// Without a title the heading follows the kind; a given title replaces it. The box holds all four
// buttons whatever was asked for: with mbYes alone, No, Ok and Cancel are still found with their
// captions.
TEST(MsgDlg, FrenchCaptionsAndHeadings) {
  struct HeadingCase {
    uint8_t Kind;
    const char* Heading;
  };
  const HeadingCase Cases[] = {{mtWarning, "Avertissement"}, {mtError, "Erreur"}, {mtInformation, "Information"},
                               {mtConfirmation, "Confirmation"}};
  for (const HeadingCase& C : Cases) {
    QString Heading, Yes, No, Ok, Cancel;
    RunModal<int>([&] { return ShowMsgDlg(QStringLiteral("Texte"), C.Kind, mbYes, QString()); },
                  [&](QWidget* Box) {
                    Heading = Box->findChild<QLabel*>(QStringLiteral("LblCaption"))->text();
                    Yes = Box->findChild<QPushButton*>(QStringLiteral("BtnYes"))->text();
                    No = Box->findChild<QPushButton*>(QStringLiteral("BtnNo"))->text();
                    Ok = Box->findChild<QPushButton*>(QStringLiteral("BtnOk"))->text();
                    Cancel = Box->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->text();
                    Box->close();
                  });
    EXPECT_EQ(Heading, QString::fromUtf8(C.Heading));
    EXPECT_EQ(Yes, QStringLiteral("&Oui"));
    EXPECT_EQ(No, QStringLiteral("&Non"));
    EXPECT_EQ(Ok, QStringLiteral("Ok"));
    EXPECT_EQ(Cancel, QStringLiteral("Annuler"));
  }
  QString Given;
  RunModal<int>([] { return ShowMsgDlg(QStringLiteral("Texte"), mtError, mbOK, QStringLiteral("Mon titre")); },
                [&](QWidget* Box) {
                  Given = Box->findChild<QLabel*>(QStringLiteral("LblCaption"))->text();
                  Box->close();
                });
  EXPECT_EQ(Given, QStringLiteral("Mon titre"));
}

// Buttons are 75 wide, 5 apart and end 15 from the right edge. Yes, No and Cancel take 3 x 75 + 2
// x 5 = 235, so the row starts at 377 - 15 - 235 = 127; a single Ok starts at 287.
TEST(MsgDlg, ShortMessageGivesMinimumWidthWithButtonsAtTheRight) {
  struct LayoutCase {
    uint16_t Buttons;
    const char* LastButton;
  };
  const LayoutCase Cases[] = {{mbOK, "BtnOk"}, {mbYes | mbNo, "BtnNo"}, {mbYes | mbNo | mbCancel, "BtnCancel"}};
  for (const LayoutCase& C : Cases) {
    int Width = 0, LastRight = 0, FirstLeft = 0, Visible = 0;
    RunModal<int>([&] { return ShowMsgDlg(QStringLiteral("Oui"), mtInformation, C.Buttons, QString()); },
                  [&](QWidget* Box) {
                    Width = Box->width();
                    auto* Last = Box->findChild<QPushButton*>(QLatin1String(C.LastButton));
                    LastRight = Last->x() + Last->width();
                    FirstLeft = Width;
                    // The buttons not asked for are returned as well; they are merely hidden and
                    // must stay out of the count.
                    for (auto* B : Box->findChildren<QPushButton*>())
                      if (!B->isHidden()) {
                        ++Visible;
                        FirstLeft = std::min(FirstLeft, B->x());
                      }
                    Box->close();
                  });
    EXPECT_EQ(Width, 377);
    EXPECT_EQ(LastRight, 377 - 15);
    EXPECT_EQ(FirstLeft, 377 - 15 - (Visible * 75 + (Visible - 1) * 5));
  }
}

// A line of 120 W needs more than the minimum of 377, so the box grows with the label, and the
// space to its right equals the icon's distance from the left edge.
TEST(MsgDlg, LongLineWidensTheBoxKeepingTheIconMarginOnTheRight) {
  const QString Long(120, u'W');
  int Width = 0, MsgRight = 0, IconLeft = 0;
  RunModal<int>([&] { return ShowMsgDlg(Long, mtWarning, mbOK, QString()); },
                [&](QWidget* Box) {
                  auto* Msg = Box->findChild<QLabel*>(QStringLiteral("LblMsg"));
                  Width = Box->width();
                  MsgRight = Msg->x() + Msg->width();
                  IconLeft = Box->findChild<QLabel*>(QStringLiteral("ResIcon"))->x();
                  Box->close();
                });
  EXPECT_GT(Width, 377);
  EXPECT_EQ(Width - MsgRight, IconLeft);
}

// Value is the starting text and is written just when the box ends with Ok: after Escape it is
// still the old text although the field held the new one. An empty title gives the heading Saisie.
// InputDlgText returns its text instead, and the default on Cancel.
TEST(MsgDlg, InputBoxReturnsTheTextOnlyOnOk) {
  struct InputCase {
    Qt::Key Key;
    bool Ok;
  };
  for (const InputCase& C : {InputCase{Qt::Key_Return, true}, InputCase{Qt::Key_Escape, false}}) {
    QString Value = QStringLiteral("avant");
    QString Heading;
    const bool Result = RunModal<bool>([&] { return InputDlg(QString(), QStringLiteral("Nom :"), Value); },
                                       [&](QWidget* Box) {
                                         Heading = Box->findChild<QLabel*>(QStringLiteral("LblCaption"))->text();
                                         auto* Edit = Box->findChild<QLineEdit*>(QStringLiteral("EdiInput"));
                                         Edit->setFocus();
                                         Edit->setText(QStringLiteral("après"));
                                         QTest::keyClick(Edit, C.Key);
                                       });
    EXPECT_EQ(Result, C.Ok);
    EXPECT_EQ(Value, C.Ok ? QStringLiteral("après") : QStringLiteral("avant"));
    EXPECT_EQ(Heading, QStringLiteral("Saisie"));
  }
  const QString Text = RunModal<QString>([] { return InputDlgText(QStringLiteral("T"), QStringLiteral("P"), QStringLiteral("défaut")); },
                                         [](QWidget* Box) {
                                           auto* Edit = Box->findChild<QLineEdit*>(QStringLiteral("EdiInput"));
                                           Edit->setText(QStringLiteral("tapé"));
                                           QTest::mouseClick(Box->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::LeftButton);
                                         });
  EXPECT_EQ(Text, QStringLiteral("défaut"));
}

// The inner box opens and closes within the outer one's handler, while the outer call is still
// waiting. The hooks run once for each box, hence 2.
TEST(MsgDlg, NestedBoxesAreIndependentAndHooksBracketEach) {
  int Before = 0, After = 0;
  MsgDlgBeforeShow = [&](QDialog*) { ++Before; };
  MsgDlgAfterShow = [&](QDialog*) { ++After; };
  int Inner = -1;
  bool ShowingInside = false;
  const int Outer = RunModal<int>(
      [] { return ShowMsgDlg(QStringLiteral("extérieur"), mtConfirmation, mbYes | mbNo, QString()); },
      [&](QWidget* OuterBox) {
        ShowingInside = IsMsgDlgShowing();
        Inner = RunModal<int>([] { return ShowMsgDlg(QStringLiteral("intérieur"), mtError, mbOK, QString()); },
                              [](QWidget* Box) { QTest::keyClick(KeyTarget(Box), Qt::Key_Return); });
        // The outer box is still alive and answers its own keys.
        QTest::keyClick(KeyTarget(OuterBox), 'n');
      });
  // The hooks hold references to Before and After, so they must be cleared before this function
  // returns, or a later box would write to dead variables.
  MsgDlgBeforeShow = nullptr;
  MsgDlgAfterShow = nullptr;
  EXPECT_TRUE(ShowingInside);
  EXPECT_EQ(Inner, mrOk);
  EXPECT_EQ(Outer, mrNo);
  EXPECT_EQ(Before, 2);
  EXPECT_EQ(After, 2);
  EXPECT_FALSE(IsMsgDlgShowing());
}

// The accelerators follow the language texts in force when the box is shown. With N&o the letter o
// means No, although it means Yes with the French &Oui.
TEST(MsgDlg, TranslatedCaptionsGiveTheirAccelerators) {
  LibDlgYes = QStringLiteral("&Yes");
  LibDlgNo = QStringLiteral("N&o");
  const int Yes = RunModal<int>([] { return ShowMsgDlg(QStringLiteral("?"), mtConfirmation, mbYes | mbNo, QString()); },
                                [](QWidget* Box) { QTest::keyClick(KeyTarget(Box), 'y'); });
  const int No = RunModal<int>([] { return ShowMsgDlg(QStringLiteral("?"), mtConfirmation, mbYes | mbNo, QString()); },
                               [](QWidget* Box) { QTest::keyClick(KeyTarget(Box), 'o'); });
  // There is no fixture here to restore the texts, and other tests expect the French captions.
  ResetLibTexts();
  EXPECT_EQ(Yes, mrYes);
  EXPECT_EQ(No, mrNo);
}

}  // namespace

namespace {

// The bands of rows that hold ink in a picture of W: one per line of text shown.
int InkBands(QWidget* W) {
  const QImage Shot = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int Bands = 0;
  bool InBand = false;
  for (int Y = 0; Y < Shot.height(); ++Y) {
    bool Ink = false;
    // One pixel darker than mid-grey is enough to ink a row, so the scan stops there. This needs
    // dark text on a light ground.
    for (int X = 0; X < Shot.width() && !Ink; ++X) Ink = qGray(Shot.pixel(X, Y)) < 128;
    // A band counts at its first row: blank, ink, ink, blank, ink gives 2. Lines must be parted by
    // a blank row, and a letter with a gap in its height, such as a small i, could count twice;
    // the messages use capitals.
    if (Ink && !InBand) ++Bands;
    InBand = Ink;
  }
  return Bands;
}

}  // namespace

// Each "\r" of a message starts a new line of the box, which is as wide as its widest line;
// the message is kept as given and shown as plain text.
TEST(MsgDlg, CarriageReturnsBreakTheMessageIntoLines) {
  // A carriage return with a line feed is one break, not two. Markup is shown as typed and so
  // counts towards the width of its line. In the last case the two lines joined would be far wider
  // than either, so a box sized from the whole message would fail.
  struct Case {
    const char* Msg;
    int Lines;
    const char* Widest;
  } Cases[] = {
      {"AAAA BBBB CCCC", 1, "AAAA BBBB CCCC"},
      {"AAAA BBBB\rCCCC", 2, "AAAA BBBB"},
      {"AAAA\rBBBB BBBB BBBB\rCCCC", 3, "BBBB BBBB BBBB"},
      {"AAAA\r\nBBBB", 2, "AAAA"},
      {"AAAA <B>BBBB</B>", 1, "AAAA <B>BBBB</B>"},
      {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\rXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", 2,
       "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Msg);
    QString Kept;
    int Bands = 0, Width = 0, Need = 0, BoxWidth = 0, IconLeft = 0, MsgRight = 0;
    RunModal<int>([&] { return ShowMsgDlg(QString::fromLatin1(C.Msg), mtInformation, mbOK, QString()); },
                  [&](QWidget* Box) {
                    auto* Msg = Box->findChild<QLabel*>(QStringLiteral("LblMsg"));
                    Kept = Msg->text();
                    Bands = InkBands(Msg);
                    Width = Msg->width();
                    Need = Msg->fontMetrics().horizontalAdvance(QString::fromLatin1(C.Widest));
                    BoxWidth = Box->width();
                    IconLeft = Box->findChild<QLabel*>(QStringLiteral("ResIcon"))->x();
                    MsgRight = Msg->x() + Msg->width();
                    Box->close();
                  });
    EXPECT_EQ(Kept, QString::fromLatin1(C.Msg));
    EXPECT_EQ(Bands, C.Lines);
    EXPECT_GE(Width, Need);
    EXPECT_LE(Width, Need + 4);
    // A short message keeps the minimum of 377; a wide one gets the icon's left margin again on
    // the right.
    EXPECT_EQ(BoxWidth, std::max(377, MsgRight + IconLeft));
  }
}
