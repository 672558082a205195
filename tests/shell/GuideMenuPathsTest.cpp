// The menus the user guide and the README name are the program's own: every menu path they
// write exists in the English menus of the main window, and every item a menu's chapter of
// the guide names lies in that menu.
//
// How the prose writes them (docs/user-guide.md says it too):
// - a menu path is written in bold, its captions joined by " > ": **Edit > Histories...**;
//   a path that is not in bold (Edit > Histories...) is a fault of its own, so none escapes;
// - in a chapter headed "<Menu> menu" (or "<A>, <B> and <C> menus"), each other bold text is
//   the caption of an item or submenu of that menu, at any depth, or of the menu itself;
// - a caption is written as the menu shows it; the "..." of an item that opens a dialog may
//   be left out.
// Code (indented or fenced blocks, `spans`) is not prose and is not read.
#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include "ShellFixture.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"

namespace {

// A caption as the user reads it: accelerator marks removed, a doubled "&" kept as one.
QString Seen(const QString& Text) {
  QString T = Text;
  T.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  T.remove(u'&');
  T.replace(u'\x01', u'&');
  return T.trimmed();
}

// The menus of the window as paths: each path a list of captions from the top-level menu
// down, for every item and submenu (hidden ones too: the plug-in and companion items show
// when what they run is there).
struct TMenuTree {
  QStringList TopLevel;
  QList<QStringList> Paths;

  void Walk(const QMenu* Menu, const QStringList& Above) {
    for (const QAction* A : Menu->actions()) {
      if (A->isSeparator()) continue;
      const QStringList Path = Above + QStringList{Seen(A->text())};
      Paths << Path;
      if (A->menu()) Walk(A->menu(), Path);
    }
  }
  explicit TMenuTree(const QMenuBar* Bar) {
    for (const QAction* A : Bar->actions()) {
      TopLevel << Seen(A->text());
      Paths << QStringList{Seen(A->text())};
      if (A->menu()) Walk(A->menu(), {Seen(A->text())});
    }
  }

  // A written caption matches a shown one as it stands or without the shown "...".
  static bool Same(const QString& Written, const QString& Shown) {
    return Written == Shown || (Shown.endsWith(QStringLiteral("...")) && Written == Shown.chopped(3));
  }
  bool HasPath(const QStringList& Written) const {
    for (const QStringList& P : Paths) {
      if (P.size() != Written.size()) continue;
      bool All = true;
      for (qsizetype I = 0; I < P.size() && All; ++I) All = Same(Written[I], P[I]);
      if (All) return true;
    }
    return false;
  }
  bool UnderMenu(const QString& Top, const QString& Caption) const {
    for (const QStringList& P : Paths)
      if (P.size() > 1 && P.first() == Top && Same(Caption, P.last())) return true;
    return false;
  }
  // Where a caption really is, for the message of a wrong path.
  QStringList PlacesOf(const QString& Caption) const {
    QStringList Out;
    for (const QStringList& P : Paths)
      if (Same(Caption, P.last())) Out << P.join(QStringLiteral(" > "));
    return Out;
  }
};

// The prose of a Markdown page: code blocks and code spans blanked, lines kept in place.
QStringList ProseLines(const QString& Text) {
  QStringList Out;
  bool Fenced = false;
  static const QRegularExpression Span(QStringLiteral("`[^`]*`"));
  for (QString Line : Text.split(u'\n')) {
    if (Line.trimmed().startsWith(QStringLiteral("```"))) {
      Fenced = !Fenced;
      Out << QString();
      continue;
    }
    if (Fenced || Line.startsWith(QStringLiteral("    ")) || Line.startsWith(u'\t')) {
      Out << QString();
      continue;
    }
    Out << Line.replace(Span, QStringLiteral("``"));
  }
  return Out;
}

// The faults of a page against the menus, one line each ("page:line: ..."); Paths counts
// the menu paths read.
QStringList PageFaults(const QString& Page, const QString& Text, const TMenuTree& Menus, int& PathCount) {
  QStringList Faults;
  PathCount = 0;
  const QStringList Lines = ProseLines(Text);
  // Bold runs may wrap: each paragraph is read as one text, its line numbers kept.
  static const QRegularExpression Bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
  static const QRegularExpression Heading(QStringLiteral("^#+\\s+(.*)$"));
  static const QRegularExpression MenuChapter(QStringLiteral("^(.*) menus?$"));
  QStringList ChapterMenus;
  QString Paragraph;
  int ParagraphLine = 0;
  auto Flush = [&] {
    if (Paragraph.isEmpty()) return;
    const QString Where = QStringLiteral("%1:%2: ").arg(Page).arg(ParagraphLine);
    QString Rest = Paragraph;
    for (auto M = Bold.globalMatch(Paragraph); M.hasNext();) {
      const QRegularExpressionMatch B = M.next();
      const QString Inner = B.captured(1).simplified();
      if (Inner.contains(QStringLiteral(" > "))) {
        ++PathCount;
        const QStringList Written = Inner.split(QStringLiteral(" > "));
        if (!Menus.HasPath(Written)) {
          const QStringList Places = Menus.PlacesOf(Written.last());
          Faults << Where + QStringLiteral("no menu path \"%1\"%2").arg(Inner,
                      Places.isEmpty() ? QString() : QStringLiteral(" (the item is at: %1)").arg(Places.join(QStringLiteral("; "))));
        }
      } else if (!ChapterMenus.isEmpty() && !ChapterMenus.contains(Inner)) {
        bool Found = false;
        for (const QString& Top : ChapterMenus) Found = Found || Menus.UnderMenu(Top, Inner);
        if (!Found) {
          const QStringList Places = Menus.PlacesOf(Inner);
          Faults << Where + QStringLiteral("\"%1\" is in no menu %2%3").arg(Inner, ChapterMenus.join(QStringLiteral(", ")),
                      Places.isEmpty() ? QString() : QStringLiteral(" (it is at: %1)").arg(Places.join(QStringLiteral("; "))));
        }
      }
      Rest.replace(B.capturedStart(), B.capturedLength(), QString(B.capturedLength(), u' '));
    }
    // A path outside bold would escape the check: " > " after a top-level caption.
    for (const QString& Top : Menus.TopLevel) {
      const QRegularExpression Loose(QStringLiteral("(^|[\\s(\"*])%1 > ").arg(QRegularExpression::escape(Top)));
      if (Rest.contains(Loose)) Faults << Where + QStringLiteral("a menu path after \"%1\" is not in bold").arg(Top);
    }
    Paragraph.clear();
  };
  for (qsizetype I = 0; I < Lines.size(); ++I) {
    const QString& Line = Lines[I];
    const QRegularExpressionMatch H = Heading.match(Line);
    if (Line.trimmed().isEmpty() || H.hasMatch() || Line.trimmed().startsWith(u'-') || Line.startsWith(u'|') ||
        QRegularExpression(QStringLiteral("^\\d+\\. ")).match(Line).hasMatch())
      Flush();
    if (H.hasMatch()) {
      // "Edit menu", "View, Window and ? menus": the chapter's menus; any other heading
      // ends the chapter.
      ChapterMenus.clear();
      const QRegularExpressionMatch C = MenuChapter.match(H.captured(1).trimmed());
      if (C.hasMatch())
        for (QString Name : C.captured(1).split(QRegularExpression(QStringLiteral(",\\s*|\\s+and\\s+"))))
          if (Menus.TopLevel.contains(Name.trimmed())) ChapterMenus << Name.trimmed();
      continue;
    }
    if (Line.trimmed().isEmpty()) continue;
    if (Paragraph.isEmpty()) ParagraphLine = int(I) + 1;
    Paragraph += (Paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + Line.trimmed();
  }
  Flush();
  return Faults;
}

QString ReadPage(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(F.readAll());
}

class GuideMenuPaths : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetLanguageState();
    ResetTextStore();
  }
  void TearDown() override {
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // The main window in English, as a user with the English pack sees it (nullptr when
  // the pack does not load).
  TMainForm* EnglishForm() {
    if (!LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE))) return nullptr;
    LanguageLoaded = true;
    TMainForm* F = MakeForm();
    F->UpdateMenuStates();
    return F;
  }
  // Its menus.
  std::unique_ptr<TMenuTree> EnglishMenus() {
    TMainForm* F = EnglishForm();
    return F ? std::make_unique<TMenuTree>(F->menuBar()) : nullptr;
  }
};

// The source tree's pages, found from the data folder the tests are given.
const QString SourceRoot = QStringLiteral(GW_DATA_DIR "/..");

TEST_F(GuideMenuPaths, EveryPathTheGuideAndTheReadmeWriteIsInTheMenus) {
  const auto Menus = EnglishMenus();
  ASSERT_TRUE(Menus);
  ASSERT_TRUE(Menus->TopLevel.contains(QStringLiteral("Filter"))) << Menus->TopLevel.join(u',').toStdString();
  struct TPage {
    const char* Name;
    int LeastPaths;  // the page writes at least these many: a recognition that broke finds none
  };
  for (const TPage& P : {TPage{"docs/user-guide.md", 15}, TPage{"README.md", 3}}) {
    const QString Text = ReadPage(SourceRoot + u'/' + QLatin1String(P.Name));
    ASSERT_FALSE(Text.isEmpty()) << P.Name;
    int Paths = 0;
    const QStringList Faults = PageFaults(QLatin1String(P.Name), Text, *Menus, Paths);
    for (const QString& F : Faults) ADD_FAILURE() << F.toStdString();
    EXPECT_GE(Paths, P.LeastPaths) << P.Name << ": menu paths read";
  }
}

// The check finds what it is for: a path to no item, an item in another menu than its
// chapter's, a path left out of bold; and lets pass what is right.
TEST_F(GuideMenuPaths, WrongPathsAreFound) {
  const auto Menus = EnglishMenus();
  ASSERT_TRUE(Menus);
  struct TCase {
    const char* Text;
    const char* Fault;  // a part of the one fault expected; nullptr: none
  };
  const TCase Cases[] = {
      {"See **Edit > Histories...**.\n", nullptr},
      {"See **Edit > Histories**: the dots may be left out.\n", nullptr},
      {"See **Edit >\nHistories...** over two lines.\n", nullptr},
      {"See **Edit > History**.\n", "no menu path \"Edit > History\""},
      {"See **Image > Text...**.\n", "no menu path \"Image > Text...\" (the item is at: Layer > Text..."},
      {"See Edit > Histories... for the list.\n", "a menu path after \"Edit\" is not in bold"},
      {"## Edit menu\n\n- **Histories...** lists the steps.\n", nullptr},
      {"## Image menu\n\n- **Histories...** lists the steps.\n", "\"Histories...\" is in no menu Image (it is at: Edit > Histories..."},
      {"## View, Window and ? menus\n\n- **Full screen / Slideshow**, **About Glimmerwork**.\n", nullptr},
      {"## Edit menu\n\n    **Edit > History** in code\n\nand `Edit > History` in a span.\n", nullptr},
  };
  for (const TCase& C : Cases) {
    int Paths = 0;
    const QStringList Faults = PageFaults(QStringLiteral("page"), QString::fromUtf8(C.Text), *Menus, Paths);
    if (!C.Fault) {
      EXPECT_TRUE(Faults.isEmpty()) << C.Text << Faults.join(u'\n').toStdString();
      continue;
    }
    ASSERT_EQ(Faults.size(), 1) << C.Text << Faults.join(u'\n').toStdString();
    EXPECT_TRUE(Faults.first().contains(QString::fromUtf8(C.Fault))) << Faults.first().toStdString();
  }
}

// Alt and a letter open one menu of the English bar: the pack's texts lose some designed
// letters ("Calque" gives "Layer") and share others ("Image" and "Filtre" both keep an
// "i"), so the bar gives each menu a letter of its own.
TEST_F(GuideMenuPaths, EachMenuOfTheEnglishBarHasALetterOfItsOwn) {
  TMainForm* F = EnglishForm();
  ASSERT_TRUE(F);
  QHash<QChar, QString> Owner;
  int Menus = 0;
  for (const QAction* A : F->menuBar()->actions()) {
    if (!A->menu() || A->text().isEmpty() || A->text() == QStringLiteral("?")) continue;
    ++Menus;
    const QKeySequence Key = QKeySequence::mnemonic(A->text());
    ASSERT_FALSE(Key.isEmpty()) << A->text().toStdString() << " has no letter";
    const QChar Letter = Key.toString().back().toLower();
    EXPECT_FALSE(Owner.contains(Letter)) << A->text().toStdString() << " and " << Owner.value(Letter).toStdString();
    Owner.insert(Letter, A->text());
  }
  EXPECT_GE(Menus, 10);
  // The menus are refreshed on every change of state: a refresh leaves the bar's texts
  // alone (a bar whose texts change lets go of its letters until it is laid out again).
  struct TChanges : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* E) override {
      Count += E->type() == QEvent::ActionChanged;
      return false;
    }
  } Changes;
  F->menuBar()->installEventFilter(&Changes);
  F->UpdateMenuStates();
  F->menuBar()->removeEventFilter(&Changes);
  EXPECT_EQ(Changes.Count, 0);
  // The designed letter stays where the text has it; a menu without one takes its first.
  for (const char* Expected : {"&File", "&Image", "&Layer", "&View", "Fil&ter"}) {
    bool Found = false;
    for (const QAction* A : F->menuBar()->actions()) Found = Found || A->text() == QString::fromUtf8(Expected);
    EXPECT_TRUE(Found) << Expected;
  }
}

}  // namespace
