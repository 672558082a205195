// Every text of every dialog shows whole, in French and with the English pack: no label,
// check box, radio button or push button is narrower than its text, none reaches past the
// inside of what holds it, and no label's text lies over another control. The walk opens
// every dialog of the table of command dialogs, the main window's own dialogs, every dialog
// a menu item opens (each page of those with tabs) and the save options of each format.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTimer>
#include <map>

#include "PaletteFixture.h"
#include "dialogs/CommandDialogs.h"
#include "dialogs/files/SaveOp.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/ExplorerPart.h"
#include "shell/MenuCatalogue.h"
#include "shell/Prefs.h"

namespace {

// The lines a control shows, accelerator marks taken out ("&&" shows one "&"); a control
// shows a carriage return as a blank.
QStringList ShownLines(const QString& Text, bool Mnemonic) {
  QString T = Text;
  if (Mnemonic) {
    T.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    T.remove(u'&');
    T.replace(u'\x01', u'&');
  }
  T.replace(u'\r', u' ');
  return T.split(u'\n');
}

int WidestLine(const QFontMetrics& M, const QStringList& Lines) {
  int W = 0;
  for (const QString& L : Lines) W = std::max(W, M.horizontalAdvance(L));
  return W;
}

// The rectangle, in W's coordinates, that W's text needs to show whole; an empty one for a
// control that shows no text of its own (a picture, an empty label, a word-wrapped label,
// which the label's height holds).
QRect TextRect(QWidget* W) {
  if (auto* L = qobject_cast<QLabel*>(W)) {
    if (L->text().trimmed().isEmpty() || L->wordWrap()) return {};
    const QRect C = L->contentsRect().adjusted(L->margin(), L->margin(), -L->margin(), -L->margin());
    int Need = 0;
    if (Qt::mightBeRichText(L->text()) && L->textFormat() != Qt::PlainText)
      Need = L->sizeHint().width() - (L->width() - C.width());
    else
      Need = WidestLine(L->fontMetrics(), ShownLines(L->text(), L->buddy() != nullptr));
    if (L->indent() > 0) Need += L->indent();
    const Qt::Alignment A = QStyle::visualAlignment(L->layoutDirection(), L->alignment());
    int X = C.left();
    if (A & Qt::AlignRight) X = C.right() + 1 - Need;
    else if (A & Qt::AlignHCenter) X = C.left() + (C.width() - Need) / 2;
    return QRect(X, C.top(), Need, C.height());
  }
  auto* B = qobject_cast<QAbstractButton*>(W);
  if (!B || B->text().trimmed().isEmpty()) return {};
  QStyleOptionButton O;
  O.initFrom(B);
  O.text = B->text();
  O.icon = B->icon();
  O.iconSize = B->iconSize();
  QStyle::SubElement Contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<QCheckBox*>(B)) Contents = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<QRadioButton*>(B)) Contents = QStyle::SE_RadioButtonContents;
  else if (!qobject_cast<QPushButton*>(B)) return {};
  const QRect C = B->style()->subElementRect(Contents, &O, B);
  int Need = WidestLine(B->fontMetrics(), ShownLines(B->text(), true));
  if (!B->icon().isNull()) Need += B->iconSize().width() + 4;
  if (Contents == QStyle::SE_PushButtonContents) return QRect(C.center().x() - Need / 2, C.top(), Need, C.height());
  return QRect(C.left(), C.top(), Need, C.height());
}

// The room W has for its text: its own rectangle, cut by the inside of each widget that
// holds it up to the window (a group box's inside starts under its title).
QRect Room(QWidget* W) {
  QRect R = W->rect();
  QPoint Offset;
  for (QWidget* C = W; C && !C->isWindow(); C = C->parentWidget()) {
    Offset += C->pos();
    QWidget* P = C->parentWidget();
    if (!P) break;
    const QRect Inside = qobject_cast<QGroupBox*>(P) ? P->contentsRect() : P->rect();
    R &= Inside.translated(-Offset);
  }
  return R;
}

// A control the user acts on or reads, which a label must not cover: anything but what
// holds others (pages, group boxes, panels holding labels) and a label without text.
bool IsControl(QWidget* W) {
  if (auto* L = qobject_cast<QLabel*>(W)) return !L->text().trimmed().isEmpty();
  const QMetaObject* M = W->metaObject();
  if (M == &QWidget::staticMetaObject || M == &QFrame::staticMetaObject || qobject_cast<QGroupBox*>(W) ||
      qobject_cast<QTabWidget*>(W) || qobject_cast<QStackedWidget*>(W) || qobject_cast<QScrollArea*>(W))
    return false;
  return W->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// Whether W and every widget holding it below Root are shown.
bool ShownIn(QWidget* W, QWidget* Root) {
  for (QWidget* C = W; C && C != Root; C = C->parentWidget())
    if (C->isHidden()) return false;
  return true;
}

// The first entry of a drop-down list that its closed box cuts, or an empty text. A list
// the user types in, or whose entries are drawn samples (fonts, line styles), has none.
QString CutEntry(QComboBox* C, int& Need, int& Has) {
  if (C->isEditable() || (C->itemDelegate() && C->itemDelegate()->objectName() == QLatin1String("ComboItemDrawer")))
    return {};
  QStyleOptionComboBox O;
  O.initFrom(C);
  O.editable = false;
  O.frame = C->hasFrame();
  Has = C->style()->subControlRect(QStyle::CC_ComboBox, &O, QStyle::SC_ComboBoxEditField, C).width();
  for (int I = 0; I < C->count(); ++I) {
    Need = C->fontMetrics().horizontalAdvance(C->itemText(I));
    if (!C->itemIcon(I).isNull()) Need += C->iconSize().width() + 4;
    if (Need > Has) return C->itemText(I);
  }
  return {};
}

// The faults of Root's texts as they show now, one line each, keyed by where they are.
void NoteCutTexts(QWidget* Root, const QString& Where, std::map<QString, QString>& Faults) {
  for (QWidget* W : Root->findChildren<QWidget*>()) {
    if (!ShownIn(W, Root) || W->width() <= 0) continue;
    if (auto* C = qobject_cast<QComboBox*>(W)) {
      // The file dialogs are Qt's own: their folder and type boxes shorten a long path or
      // type list as in every Qt program, and their lists drop down whole.
      if (qobject_cast<QFileDialog*>(C->window())) continue;
      int Need = 0, Has = 0;
      if (const QString Cut = CutEntry(C, Need, Has); !Cut.isEmpty())
        Faults[Where + QStringLiteral(" / ") + C->objectName()] =
            QStringLiteral("entry \"%1\" needs %2 pixels, has %3").arg(Cut).arg(Need).arg(Has);
      continue;
    }
    const QRect Text = TextRect(W);
    if (Text.isEmpty()) continue;
    const QString Name = W->objectName().isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : W->objectName();
    const QString Key = Where + QStringLiteral(" / ") + Name;
    QString Shown = qobject_cast<QLabel*>(W) ? static_cast<QLabel*>(W)->text() : static_cast<QAbstractButton*>(W)->text();
    Shown.replace(u'\r', u' ').replace(u'\n', u' ');
    const QRect Inside = Room(W);
    if (Text.left() < Inside.left() || Text.right() > Inside.right()) {
      Faults[Key] = QStringLiteral("\"%1\" needs %2 pixels, has %3 (from %4 to %5 of %6 wide)")
                        .arg(Shown)
                        .arg(Text.width())
                        .arg(std::max(0, std::min(Text.right(), Inside.right()) - std::max(Text.left(), Inside.left()) + 1))
                        .arg(Text.left())
                        .arg(Text.right())
                        .arg(W->width());
      continue;
    }
    // A label's text over a control beside it.
    if (!qobject_cast<QLabel*>(W) || !W->parentWidget()) continue;
    const QRect InParent = Text.translated(W->pos());
    for (QObject* O : W->parentWidget()->children()) {
      auto* Other = qobject_cast<QWidget*>(O);
      if (!Other || Other == W || Other->isHidden() || Other->isWindow() || !IsControl(Other)) continue;
      const QRect Overlap = InParent & Other->geometry();
      // A pixel's touch of a frame is no overlap.
      if (Overlap.width() > 2 && Overlap.height() > 2)
        Faults[Key] = QStringLiteral("\"%1\" lies over %2").arg(Shown, Other->objectName());
    }
  }
}

class DialogLabelsTest : public ShellTest {
 protected:
  TOutilsForm* P = nullptr;
  bool Running = false;
  int DialogsSeen = 0;

  void TearDown() override {
    Stop();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }

  // The window as the program starts it, with the English pack read while it is made
  // when English is set, and a picture open.
  void Start(bool English) {
    ResetLanguageState();
    ResetTextStore();
    if (English)
      FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
    else
      FakeParts.FindTranslation = [] { return LanguageLoaded = false; };
    P = ShowWithToolsPalette(MakeForm());
    ASSERT_NE(P, nullptr);
    InstallExplorerPart(Form.get());
    auto Pic = gwtest::TestPicture(200, 120, 7);
    Form->NouvelleImage(Pic.get(), QDir(Dir.path()).filePath(QStringLiteral("picture.png")), TImageSourceType::srcFile, 0);
    QCoreApplication::processEvents();
    CatchMessageBoxes();
    Answer = mrCancel;
    Running = true;
    ASSERT_EQ(LanguageLoaded, English);
  }
  void Stop() {
    if (!Running) return;
    Running = false;
    DestroyOwnedForms();
    RemoveExplorerPart();
    RemoveToolsPalette();
  }

  // Notes the cut texts of a dialog on screen, each page of its tabs in turn.
  void NoteDialog(QDialog* D, const QString& Where, std::map<QString, QString>& Faults) {
    QCoreApplication::processEvents();
    NoteCutTexts(D, Where, Faults);
    for (QTabWidget* Tabs : D->findChildren<QTabWidget*>()) {
      if (!ShownIn(Tabs, D)) continue;
      const int Was = Tabs->currentIndex();
      for (int I = 0; I < Tabs->count(); ++I) {
        if (!Tabs->isTabEnabled(I)) continue;
        Tabs->setCurrentIndex(I);
        QCoreApplication::processEvents();
        NoteCutTexts(D, Where, Faults);
      }
      Tabs->setCurrentIndex(Was);
    }
    // The preferences choose their page from a list.
    if (auto* Prefs = dynamic_cast<TPrefForm*>(D)) {
      const int Was = Prefs->CmbPrefs->currentIndex();
      for (int I = 0; I < Prefs->CmbPrefs->count(); ++I) {
        Prefs->CmbPrefs->setCurrentIndex(I);
        QCoreApplication::processEvents();
        NoteCutTexts(D, Where, Faults);
      }
      Prefs->CmbPrefs->setCurrentIndex(Was);
    }
  }

  // The dialogs on screen now (message boxes aside), each noted and closed.
  void NoteAndCloseDialogs(const QString& Opener, std::map<QString, QString>& Faults) {
    for (QWidget* W : QApplication::topLevelWidgets()) {
      auto* D = qobject_cast<QDialog*>(W);
      if (!D || !D->isVisible() || dynamic_cast<TMsgDlgForm*>(D)) continue;
      NoteDialog(D, Opener + QStringLiteral(" > ") + D->objectName(), Faults);
      ++DialogsSeen;
      D->reject();
      D->hide();
    }
  }

  // Runs Open and notes the dialogs it shows, modal ones included.
  void OpenAndNote(const QString& Opener, const std::function<void()>& Open, std::map<QString, QString>& Faults) {
    bool Polling = true;
    std::function<void()> Poll;
    Poll = [&] {
      if (!Polling) return;
      NoteAndCloseDialogs(Opener, Faults);
      QTimer::singleShot(20, Form.get(), Poll);
    };
    QTimer::singleShot(0, Form.get(), Poll);
    Open();
    Polling = false;
    QCoreApplication::processEvents();
    NoteAndCloseDialogs(Opener, Faults);
  }

  // Every dialog: the save options of each format, then, with a second layer and a
  // selection, the items of the table of command dialogs and every item whose caption
  // says it opens a dialog.
  std::map<QString, QString> WalkDialogs() {
    std::map<QString, QString> Faults;
    for (const char* File : {"saved.jpg", "saved.png", "saved.gif", "saved.gwi"}) {
      const QString Path = QDir(Dir.path()).filePath(QString::fromLatin1(File));
      OpenAndNote(QString::fromLatin1(File), [&] { Form->Enregistrer(Path, QString(), false, false); }, Faults);
    }
    Form->UpdateMenuStates();
    Form->MenuItem("MenuCalqueDupliquer")->trigger();
    Form->UpdateMenuStates();
    Form->MenuItem("MenuSelTout")->trigger();
    QStringList Items;
    for (const TCommandDialog* Row : CommandDialogs())
      if (Row->Open) Items << QString::fromLatin1(Row->Item);
    int Count = 0;
    const TMenuEntry* Entries = MenuCatalogue(Count);
    for (int I = 0; I < Count; ++I) {
      const TMenuEntry& E = Entries[I];
      if (E.Kind == TMenuKind::mkItem && QString::fromUtf8(E.Caption).endsWith(QLatin1String("...")))
        Items << QString::fromLatin1(E.Name);
    }
    Items.removeDuplicates();
    // The item that leaves the program is not run.
    Items.removeAll(QStringLiteral("MenuFichierQuitter"));
    for (const QString& Name : Items) {
      Form->UpdateMenuStates();
      QAction* A = Form->findChild<QAction*>(Name);
      if (!A || !A->isEnabled()) continue;
      OpenAndNote(Name, [A] { A->trigger(); }, Faults);
    }
    return Faults;
  }

  // Saves the picture as File and runs Check on the save options while they show.
  void WithSaveOptions(const char* File, const std::function<void(TSaveOpForm*)>& Check) {
    bool Seen = false;
    std::function<void()> Poll = [&] {
      if (Seen) return;
      if (TSaveOpForm* D = SaveOpForm(); D && D->isVisible()) {
        Seen = true;
        QCoreApplication::processEvents();
        Check(D);
        D->reject();
        D->hide();
        return;
      }
      QTimer::singleShot(20, Form.get(), Poll);
    };
    QTimer::singleShot(0, Form.get(), Poll);
    // The program's own save options, as no part replaces them.
    InstallShellPart<ISaveOptionsPart>(nullptr);
    Form->Enregistrer(QDir(Dir.path()).filePath(QString::fromLatin1(File)), QString(), false, false);
    EXPECT_TRUE(Seen) << File;
  }

  static std::string Report(const std::map<QString, QString>& Faults) {
    std::string Out;
    for (const auto& [Where, What] : Faults) Out += (Where + QStringLiteral(": ") + What + u'\n').toStdString();
    return Out;
  }
};

// The measure itself: a label, a check box and a push button narrower than their text are
// found, and so are a label that reaches past its group box, a right-aligned label whose
// text runs out at its left and a label over a slider; the same controls wide enough, and
// a word-wrapped label, pass.
TEST(CutTextCheck, FindsTextsThatDoNotShowWhole) {
  struct Case {
    const char* Name;
    std::function<void(QWidget* Box)> Make;
    bool Cut;
  };
  const auto Label = [](QWidget* P, const char* Text, QRect G, Qt::Alignment A = Qt::AlignLeft) {
    auto* L = new QLabel(QString::fromUtf8(Text), P);
    L->setObjectName(QStringLiteral("L"));
    L->setAlignment(A | Qt::AlignVCenter);
    L->setGeometry(G);
    return L;
  };
  const QString Long = QStringLiteral("Couleur d'arrière-plan");
  const Case Cases[] = {
      {"label wide enough", [&](QWidget* B) { Label(B, "Fond", {10, 10, 200, 20}); }, false},
      {"label too narrow", [&](QWidget* B) { Label(B, "Couleur d'arrière-plan", {10, 10, 40, 20}); }, true},
      {"right-aligned label too narrow",
       [&](QWidget* B) { Label(B, "Couleur d'arrière-plan", {10, 10, 40, 20}, Qt::AlignRight); }, true},
      {"word-wrapped label",
       [&](QWidget* B) { Label(B, "Couleur d'arrière-plan", {10, 10, 40, 60})->setWordWrap(true); }, false},
      {"label past its group box",
       [&](QWidget* B) {
         auto* G = new QGroupBox(QStringLiteral("G"), B);
         G->setGeometry(0, 0, 80, 60);
         Label(G, "Couleur d'arrière-plan", {10, 20, 200, 20});
       },
       true},
      {"label over a slider",
       [&](QWidget* B) {
         auto* S = new QSlider(Qt::Horizontal, B);
         S->setObjectName(QStringLiteral("S"));
         S->setGeometry(10, 10, 200, 24);
         Label(B, "Maximum", {100, 14, 100, 16});
       },
       true},
      {"label under a field beside it",
       [&](QWidget* B) {
         Label(B, "Couleur d'arrière-plan :", {12, 16, 150, 18});
         (new QLineEdit(B))->setGeometry(70, 12, 110, 22);
       },
       true},
      {"label under a slider",
       [&](QWidget* B) {
         auto* S = new QSlider(Qt::Horizontal, B);
         S->setGeometry(10, 10, 200, 24);
         Label(B, "Maximum", {100, 36, 100, 16});
       },
       false},
      {"check box too narrow",
       [&](QWidget* B) { (new QCheckBox(Long, B))->setGeometry(10, 10, 60, 20); }, true},
      {"check box wide enough",
       [&](QWidget* B) {
         auto* C = new QCheckBox(Long, B);
         C->setGeometry(10, 10, C->sizeHint().width(), 20);
       },
       false},
      {"list too narrow for an entry",
       [&](QWidget* B) {
         auto* C = new QComboBox(B);
         C->addItems({QStringLiteral("cm"), QStringLiteral("pixels/pouces")});
         C->setGeometry(10, 10, 50, 22);
       },
       true},
      {"list wide enough",
       [&](QWidget* B) {
         auto* C = new QComboBox(B);
         C->addItems({QStringLiteral("cm"), QStringLiteral("pixels/pouces")});
         C->setGeometry(10, 10, 200, 22);
       },
       false},
      {"push button too narrow",
       [&](QWidget* B) { (new QPushButton(Long, B))->setGeometry(10, 10, 50, 26); }, true},
      {"push button wide enough",
       [&](QWidget* B) { (new QPushButton(QStringLiteral("Ok"), B))->setGeometry(10, 10, 80, 26); }, false},
  };
  for (const Case& C : Cases) {
    QDialog Box;
    Box.resize(300, 200);
    C.Make(&Box);
    std::map<QString, QString> Faults;
    NoteCutTexts(&Box, QStringLiteral("box"), Faults);
    EXPECT_EQ(!Faults.empty(), C.Cut) << C.Name << ": " << (Faults.empty() ? std::string() : Faults.begin()->second.toStdString());
  }
}

TEST_F(DialogLabelsTest, EveryDialogShowsItsTextsWholeInFrench) {
  Start(false);
  const std::map<QString, QString> Faults = WalkDialogs();
  EXPECT_GT(DialogsSeen, 60);
  EXPECT_TRUE(Faults.empty()) << Faults.size() << " texts cut or misplaced:\n" << Report(Faults);
}

TEST_F(DialogLabelsTest, EveryDialogShowsItsTextsWholeInEnglish) {
  Start(true);
  const std::map<QString, QString> Faults = WalkDialogs();
  EXPECT_GT(DialogsSeen, 60);
  EXPECT_TRUE(Faults.empty()) << Faults.size() << " texts cut or misplaced:\n" << Report(Faults);
}

// The JPEG quality's two end labels stand under the ends of its slider, each text whole,
// in French and with the English pack.
TEST_F(DialogLabelsTest, JpegQualityEndLabelsStandUnderTheSlidersEnds) {
  for (const bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "French");
    Start(English);
    WithSaveOptions("ends.jpg", [](TSaveOpForm* D) {
      const QRect Slider = D->TBN->geometry();
      const QRect Low = TextRect(D->Label1).translated(D->Label1->pos());
      const QRect High = TextRect(D->Label2).translated(D->Label2->pos());
      ASSERT_FALSE(Low.isEmpty());
      ASSERT_FALSE(High.isEmpty());
      EXPECT_LE(std::abs(Low.left() - Slider.left()), 8) << D->Label1->text().toStdString();
      EXPECT_LE(std::abs(High.right() - Slider.right()), 8) << D->Label2->text().toStdString();
      EXPECT_LT(Low.right(), High.left());
      EXPECT_GE(Low.top(), Slider.bottom() - 2);
      EXPECT_GE(High.top(), Slider.bottom() - 2);
    });
    Stop();
    ShellTest::TearDown();
    for (const QString& Name : QDir(Dir.path()).entryList(QDir::Files)) QFile::remove(Dir.filePath(Name));
    ShellTest::SetUp();
  }
}

}  // namespace
