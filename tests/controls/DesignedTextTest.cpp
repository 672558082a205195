// A dialog's designed captions in the language of the store's finder, and the room they take:
// a translated label placed by hand pushes the field it now covers to the right, a
// translated check box or radio button widens to show its whole caption, and controls a
// layout places are left to it.
#include "controls/DesignedText.h"
#include "controls/RadioGroup.h"
#include "controls/StoreTextForms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class DesignedTextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStoreTextFinder([](const char* Id, const QString&) {
      const QString Name = QString::fromLatin1(Id);
      if (Name == QLatin1String("GetTrLblBkg")) return QStringLiteral("Background :");
      if (Name == QLatin1String("GetTrLblStrikeOut")) return QStringLiteral("Strikethrough, with a rather long caption for its box");
      if (Name == QLatin1String("GetTrLblSmooth")) return QStringLiteral("Smooth the edges of the letters, a long caption too");
      return QString();
    });
  }
  void TearDown() override { SetStoreTextFinder(nullptr); }

  // A control with its designed text that names its text of the store.
  template <class TWidget>
  static TWidget* Named(TWidget* Control) {
    const QString Text = Control->text();
    return TextId(Control, Text == QStringLiteral("Fond :")  ? "GetTrLblBkg"
                           : Text == QStringLiteral("Barré") ? "GetTrLblStrikeOut"
                                                             : "GetTrLblSmooth");
  }
  // A label at 12, 16 with its designed text, sized to it.
  static QLabel* Label(QWidget* Parent, const QString& Text) {
    auto* L = Named(new QLabel(Text, Parent));
    L->move(12, 16);
    L->adjustSize();
    return L;
  }
};

TEST_F(DesignedTextFit, ALabelThatGrewPushesTheFieldItCoversPastIt) {
  struct Case {
    const char* Name;
    bool Preview;     // a preview to the right of the field, on its row
    bool KeepsWidth;  // the field moves with its width, else keeps its right edge
  };
  const Case Cases[] = {{"room to the right", false, true}, {"a preview in the way", true, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QWidget Dialog;
    Dialog.resize(420, 240);
    QLabel* L = Label(&Dialog, QStringLiteral("Fond :"));
    auto* Field = new QLineEdit(&Dialog);
    Field->setGeometry(70, 12, 110, 22);
    QWidget* Preview = nullptr;
    if (C.Preview) {
      Preview = new QWidget(&Dialog);
      Preview->setGeometry(182, 12, 192, 192);
    }
    ASSERT_LT(L->geometry().right(), Field->x());
    TranslateDesignedTexts(&Dialog);
    ASSERT_EQ(L->text(), QStringLiteral("Background :"));
    ASSERT_GT(L->geometry().right(), 70);
    EXPECT_EQ(Field->x(), L->geometry().right() + 6) << "the label still covers the field";
    if (C.KeepsWidth) {
      EXPECT_EQ(Field->width(), 110);
    } else {
      EXPECT_EQ(Field->geometry().right(), 179);
      EXPECT_FALSE(Field->geometry().intersects(Preview->geometry()));
    }
    EXPECT_EQ(Field->y(), 12);
  }
}

TEST_F(DesignedTextFit, AFieldThatWasNotCoveredStaysPut) {
  QWidget Dialog;
  Dialog.resize(600, 240);
  Label(&Dialog, QStringLiteral("Fond :"));
  auto* Far = new QLineEdit(&Dialog);
  Far->setGeometry(400, 12, 110, 22);
  auto* Below = new QLineEdit(&Dialog);
  Below->setGeometry(12, 60, 110, 22);
  TranslateDesignedTexts(&Dialog);
  EXPECT_EQ(Far->geometry(), QRect(400, 12, 110, 22));
  EXPECT_EQ(Below->geometry(), QRect(12, 60, 110, 22));
}

// A check box or radio button shows its whole caption: the field beside it on its row
// moves past it.
TEST_F(DesignedTextFit, CheckBoxesAndRadioButtonsShowTheirWholeCaptionAndPushTheirNeighbour) {
  struct Case {
    const char* Name;
    int NeighbourX;  // the next control on the row, 0 for none
  };
  const Case Cases[] = {{"free row", 0}, {"a neighbour", 200}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QWidget Dialog;
    Dialog.resize(600, 200);
    auto* Box = Named(new QCheckBox(QStringLiteral("Barré"), &Dialog));
    Box->setGeometry(8, 54, 60, 20);
    auto* Radio = Named(new QRadioButton(QStringLiteral("Lisser"), &Dialog));
    Radio->setGeometry(8, 98, 60, 20);
    QLineEdit* Fields[2] = {nullptr, nullptr};
    if (C.NeighbourX) {
      Fields[0] = new QLineEdit(&Dialog);
      Fields[0]->setGeometry(C.NeighbourX, 52, 80, 22);
      Fields[1] = new QLineEdit(&Dialog);
      Fields[1]->setGeometry(C.NeighbourX, 96, 80, 22);
    }
    TranslateDesignedTexts(&Dialog);
    int I = 0;
    for (QAbstractButton* B : {static_cast<QAbstractButton*>(Box), static_cast<QAbstractButton*>(Radio)}) {
      SCOPED_TRACE(B->text().toStdString());
      ASSERT_GT(B->sizeHint().width(), 200);
      EXPECT_EQ(B->width(), B->sizeHint().width()) << "the caption is cut";
      EXPECT_EQ(B->x(), 8);
      EXPECT_EQ(B->height(), 20);
      if (QLineEdit* F = Fields[I++]) {
        EXPECT_EQ(F->x(), B->geometry().right() + 6) << "the box still covers the field";
        EXPECT_EQ(F->width(), 80);
      }
    }
  }
}

// A label aligned right keeps its right edge when its text changes width, one centred its
// centre, one aligned left its left edge.
TEST_F(DesignedTextFit, ALabelKeepsTheEdgeItsAlignmentHoldsItBy) {
  struct Case {
    const char* Name;
    Qt::Alignment Align;
  };
  const Case Cases[] = {{"left", Qt::AlignLeft}, {"right", Qt::AlignRight}, {"centre", Qt::AlignHCenter}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QWidget Dialog;
    Dialog.resize(400, 100);
    auto* L = Named(new QLabel(QStringLiteral("Fond :"), &Dialog));
    L->setAlignment(C.Align | Qt::AlignVCenter);
    L->setGeometry(100, 40, 130, 16);
    const QRect Before = L->geometry();
    TranslateDesignedTexts(&Dialog);
    ASSERT_EQ(L->text(), QStringLiteral("Background :"));
    EXPECT_EQ(L->width(), L->sizeHint().width());
    if (C.Align == Qt::AlignLeft) {
      EXPECT_EQ(L->x(), Before.left());
    } else if (C.Align == Qt::AlignRight) {
      EXPECT_EQ(L->geometry().right(), Before.right());
    } else {
      EXPECT_LE(std::abs(L->geometry().center().x() - Before.center().x()), 1);
    }
  }
}

TEST_F(DesignedTextFit, ControlsALayoutPlacesAreLeftToIt) {
  QWidget Dialog;
  auto* Row = new QHBoxLayout(&Dialog);
  auto* L = Named(new QLabel(QStringLiteral("Fond :"), &Dialog));
  auto* Field = new QLineEdit;
  auto* Box = Named(new QCheckBox(QStringLiteral("Barré"), &Dialog));
  Row->addWidget(L);
  Row->addWidget(Field);
  Row->addWidget(Box);
  Dialog.resize(300, 60);
  Box->setGeometry(200, 10, 40, 20);
  Field->setGeometry(50, 10, 100, 22);
  TranslateDesignedTexts(&Dialog);
  EXPECT_EQ(L->text(), QStringLiteral("Background :"));
  EXPECT_EQ(Field->geometry(), QRect(50, 10, 100, 22));
  EXPECT_EQ(Box->geometry(), QRect(200, 10, 40, 20));
}

// A control that names its text of the store shows the store's text by that name, framed
// as its designed text is; the wording of the designed text plays no part, and a control
// that names no text keeps its designed one.
class TextIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store as a pack would fill it: each name's words.
    SetStoreTextFinder([](const char* Id, const QString& Designed) {
      const QString Name = QString::fromLatin1(Id);
      QString Words = Name == QLatin1String("GetTrLblBkg")      ? QStringLiteral("Background")
                      : Name == QLatin1String("GetTrLblHorzAxis") ? QStringLiteral("Horizontal axis")
                      : Name == QLatin1String("GetTrMnuOffset")   ? QStringLiteral("Offset")
                      : Name == QLatin1String("GetTrLblLeft")     ? QStringLiteral("Left")
                      : Name == QLatin1String("GetTrLblRight")    ? QStringLiteral("Right")
                                                                  : QString();
      if (Words.isEmpty()) return QString();
      if (Designed.endsWith(QLatin1String(" :"))) Words += QStringLiteral(" :");
      return Designed.startsWith(u' ') ? u' ' + Words + u' ' : Words;
    });
  }
  void TearDown() override { SetStoreTextFinder(nullptr); }
};

TEST_F(TextIdTest, EachKindOfControlShowsTheStoreTextItNames) {
  QDialog Dialog;
  Dialog.setWindowTitle(QString::fromUtf8("Décaler"));
  TextId(&Dialog, "GetTrMnuOffset");
  auto* Label = TextId(new QLabel(QStringLiteral("Fond :"), &Dialog), "GetTrLblBkg");
  auto* Group = TextId(new QGroupBox(QStringLiteral(" Axe horizontal "), &Dialog), "GetTrLblHorzAxis");
  auto* Radio = TextId(new QRadioButton(QStringLiteral("Gauche"), Group), "GetTrLblLeft");
  auto* Box = TextId(new QCheckBox(QStringLiteral("Gauche"), &Dialog), "GetTrLblUnknown");
  auto* Plain = new QLabel(QStringLiteral("Gauche"), &Dialog);
  auto* Choice = new QComboBox(&Dialog);
  Choice->addItems({QStringLiteral("Gauche"), QStringLiteral("Droite"), QStringLiteral("Haut")});
  SetItemTextIds(Choice, {"GetTrLblLeft", "GetTrLblRight"});
  auto* Tabs = new QTabWidget(&Dialog);
  Tabs->addTab(new QWidget, QStringLiteral("Fond"));
  Tabs->addTab(new QWidget, QStringLiteral("Gauche"));
  SetItemTextIds(Tabs, {"GetTrLblBkg", nullptr});
  auto* Menu = new QMenu(&Dialog);
  QAction* Named = TextId(Menu->addAction(QStringLiteral("Droite")), "GetTrLblRight");
  QAction* Unnamed = Menu->addAction(QStringLiteral("Gauche"));
  TranslateDesignedTexts(&Dialog);
  struct Case {
    const char* What;
    QString Shown;
    const char* Expected;
  };
  const Case Cases[] = {
      {"window title", Dialog.windowTitle(), "Offset"},
      {"label, framed as designed", Label->text(), "Background :"},
      {"group title, blanks kept", Group->title(), " Horizontal axis "},
      {"radio button, by its name and not its wording", Radio->text(), "Left"},
      {"a name the store does not give keeps the designed text", Box->text(), "Gauche"},
      {"a control that names no text keeps its designed one", Plain->text(), "Gauche"},
      {"first item", Choice->itemText(0), "Left"},
      {"second item", Choice->itemText(1), "Right"},
      {"an item with no name", Choice->itemText(2), "Haut"},
      {"first tab", Tabs->tabText(0), "Background"},
      {"a tab with a null name keeps its designed one", Tabs->tabText(1), "Gauche"},
      {"a menu's action", Named->text(), "Right"},
      {"a menu's action that names no text keeps its designed one", Unnamed->text(), "Gauche"},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Shown, QString::fromUtf8(C.Expected)) << C.What;
}

// Shown again, a control keeps the store's text; a text the dialog put in it since stays;
// with no pack the designed text stays.
TEST_F(TextIdTest, ATextTheDialogSetsLaterStaysAndNoPackKeepsTheDesignedText) {
  QDialog Dialog;
  auto* Label = TextId(new QLabel(QStringLiteral("Fond :"), &Dialog), "GetTrLblBkg");
  auto* Other = TextId(new QLabel(QStringLiteral("Fond :"), &Dialog), "GetTrLblBkg");
  TranslateDesignedTexts(&Dialog);
  ASSERT_EQ(Label->text(), QStringLiteral("Background :"));
  Other->setText(QStringLiteral("12 x 40"));
  TranslateDesignedTexts(&Dialog);
  EXPECT_EQ(Label->text(), QStringLiteral("Background :"));
  EXPECT_EQ(Other->text(), QStringLiteral("12 x 40"));
  SetStoreTextFinder(nullptr);
  QDialog Bare;
  auto* Designed = TextId(new QLabel(QStringLiteral("Fond :"), &Bare), "GetTrLblBkg");
  TranslateDesignedTexts(&Bare);
  EXPECT_EQ(Designed->text(), QStringLiteral("Fond :"));
}

// A radio group's buttons name their texts as a choice box's items do.
TEST_F(TextIdTest, ARadioGroupsButtonsShowTheTextsTheyName) {
  QDialog Dialog;
  auto* Group = new TRadioGroup(&Dialog);
  Group->SetItems({QStringLiteral("Gauche"), QStringLiteral("Droite"), QStringLiteral("Haut")});
  Group->SetItemIndex(1);
  SetItemTextIds(Group, {"GetTrLblLeft", "GetTrLblRight", "GetTrLblUnknown"});
  TranslateDesignedTexts(&Dialog);
  EXPECT_EQ(Group->Items().join(u'|'), QStringLiteral("Left|Right|Haut"));
  EXPECT_EQ(Group->ItemIndex(), 1);
}

// A control built from a designed text shows its French wording and then, like a control
// that names its text, the store's text by that name; entries made from designed texts
// do the same, and a text the packs do not give keeps its wording.
TEST_F(TextIdTest, ControlsBuiltFromDesignedTextsShowTheirWordingThenTheStoresText) {
  constexpr TDesignedText Bkg{"GetTrLblBkg", "Fond :"};
  constexpr TDesignedText Left{"GetTrLblLeft", "Gauche"};
  constexpr TDesignedText Right{"GetTrLblRight", "Droite"};
  constexpr TDesignedText Unnamed{nullptr, "Haut"};
  QDialog Dialog;
  TextId(&Dialog, TDesignedText{"GetTrMnuOffset", "Décaler"});
  auto* Label = TextId(new QLabel(&Dialog), Bkg);
  auto* Button = TextId(new QPushButton(&Dialog), Left);
  auto* Group = TextId(new QGroupBox(&Dialog), Unnamed);
  auto* Choice = new QComboBox(&Dialog);
  Choice->addItem(QStringLiteral("x"));
  SetItemTexts(Choice, {Left, Right, Unnamed});
  auto* Radios = new TRadioGroup(&Dialog);
  SetItemTexts(Radios, {Right, Left});
  auto* Tabs = new QTabWidget(&Dialog);
  Tabs->addTab(new QWidget, QString());
  SetItemTexts(Tabs, {Bkg, Left});
  const QStringList Before{Dialog.windowTitle(), Label->text(), Button->text(), Group->title(),
                           QStringList{Choice->itemText(0), Choice->itemText(1), Choice->itemText(2)}.join(u'|'),
                           Radios->Items().join(u'|'), Tabs->tabText(0) + u'|' + QString::number(Tabs->count())};
  EXPECT_EQ(Before.join(u'/'), QString::fromUtf8("Décaler/Fond :/Gauche/Haut/Gauche|Droite|Haut/Droite|Gauche/Fond :|1"));
  TranslateDesignedTexts(&Dialog);
  const QStringList After{Dialog.windowTitle(), Label->text(), Button->text(), Group->title(),
                          QStringList{Choice->itemText(0), Choice->itemText(1), Choice->itemText(2)}.join(u'|'),
                          Radios->Items().join(u'|'), Tabs->tabText(0)};
  EXPECT_EQ(After.join(u'/'), QStringLiteral("Offset/Background :/Left/Haut/Left|Right|Haut/Right|Left/Background :"));
  EXPECT_EQ(Bkg.Text(), QStringLiteral("Background :"));
  EXPECT_EQ(Unnamed.Text(), QStringLiteral("Haut"));
  EXPECT_EQ(DesignedTexts({Left, Unnamed}), (QStringList{QStringLiteral("Gauche"), QStringLiteral("Haut")}));
}

// A sentence named whole shows the store's text as it is, without the designed closing
// "..."; a name the store does not give keeps the designed sentence, its "..." with it.
TEST_F(TextIdTest, ASentenceNamedWholeShowsTheStoresTextAsItIs) {
  QDialog Dialog;
  auto* Known = new QLabel(QStringLiteral("Fond..."), &Dialog);
  SetWholeTextId(Known, "GetTrLblBkg");
  auto* Unknown = new QLabel(QStringLiteral("Fond..."), &Dialog);
  SetWholeTextId(Unknown, "GetTrLblUnknown");
  TranslateDesignedTexts(&Dialog);
  EXPECT_EQ(Known->text(), QStringLiteral("Background"));
  EXPECT_EQ(Unknown->text(), QStringLiteral("Fond..."));
}

// A read-out's format of the store becomes a format whose "%1" takes the value; with no
// text by that name the designed format does.
TEST(ValueFormatTest, TurnsTheStoreReadOutIntoAValueFormat) {
  // The store as a pack would fill it: here each name is its own text.
  SetStoreTextFinder([](const char* Id, const QString&) { return QString::fromUtf8(Id); });
  const struct {
    const char* Text;
    const char* Format;
  } Cases[] = {
      {"Tolerance : %d", "Tolerance : %1"},
      {"Opacity : %d%%", "Opacity : %1%"},
      {"100%% : %d", "100% : %1"},
      {"File size : %s", "File size : %1"},
      {"Relative resolution : %.2f dpi", "Relative resolution : %1 dpi"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ValueFormat(C.Text, QStringLiteral("Valeur : %d")).toStdString(), std::string(C.Format)) << C.Text;
  SetStoreTextFinder(nullptr);
  EXPECT_EQ(ValueFormat("GetTrFmtOpacity", QString::fromUtf8("Opacité : %d%%")), QString::fromUtf8("Opacité : %1%"));
}

}  // namespace
