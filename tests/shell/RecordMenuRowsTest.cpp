// The menu items of the command records: each sits in the menu its record names, captioned
// by the record (in the pack's language with a pack), and the menu catalogue restates no
// record's item, parent or caption.
#include <QAction>
#include <QMenu>
#include <set>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "commands/CommandRegistry.h"
#include "controls/FoncUtils.h"
#include "dialogs/CommandDialogs.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/MenuCatalogue.h"
#include "shell/MenuRows.h"

namespace {

class RecordMenuRowsTest : public ShellTest {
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
};

// The records that have a menu item: those that name the menu it sits in.
std::vector<const TCommandRecord*> RecordsWithItems() {
  std::vector<const TCommandRecord*> L;
  for (const TCommandRecord* R : RegisteredCommands())
    if (*R->Item && R->Parent && *R->Parent) L.push_back(R);
  return L;
}

// The name of the menu that holds A, "" when none does.
QString MenuOf(const QAction* A) {
  for (QObject* O : A->associatedObjects())
    if (auto* M = qobject_cast<QMenu*>(O)) return M->objectName();
  return QString();
}

// The catalogue's row of Item as written, nullptr when it has none.
const TMenuEntry* RowOf(const char* Item) {
  int Count = 0;
  const TMenuEntry* Rows = MenuRows(Count);
  for (int i = 0; i < Count; ++i)
    if (qstrcmp(Rows[i].Name, Item) == 0) return &Rows[i];
  return nullptr;
}

// A row of the catalogue that captions its record's item itself.
bool OwnCaption(const TMenuEntry* Row) { return Row && Row->Caption && Row->Caption != OpensWindow; }

// The French captions of the records' items as the window shows them without a pack; the
// same walk checks each item's menu and caption against its record.
std::vector<QString> CheckFrenchItems(TMainForm* F, const std::vector<const TCommandRecord*>& Records) {
  std::vector<QString> Shown;
  for (const TCommandRecord* R : Records) {
    SCOPED_TRACE(R->Item);
    const QAction* A = F->findChild<QAction*>(QString::fromLatin1(R->Item));
    Shown.push_back(A ? A->text() : QString());
    if (!A) {
      ADD_FAILURE() << "no menu item";
      continue;
    }
    EXPECT_EQ(MenuOf(A).toStdString(), R->Parent);
    const TMenuEntry* Row = RowOf(R->Item);
    if (OwnCaption(Row)) {
      EXPECT_EQ(A->text().toStdString(), Row->Caption);
      continue;
    }
    // The record's caption, with "..." where the item opens a window.
    EXPECT_TRUE(A->text().startsWith(R->Caption.French)) << A->text().toStdString();
    EXPECT_EQ(CleanMenuCaption(A->text()).toStdString(), CleanMenuCaption(R->Caption).toStdString());
    const bool Window = Row ? Row->Caption == OpensWindow : FindCommandDialog(QString::fromLatin1(R->Item)) != nullptr;
    if (Window) {
      EXPECT_TRUE(A->text().endsWith(QStringLiteral("..."))) << A->text().toStdString();
    }
  }
  return Shown;
}

TEST_F(RecordMenuRowsTest, EveryRecordsItemSitsInItsMenuWithItsCaption) {
  const std::vector<const TCommandRecord*> Records = RecordsWithItems();
  // Every menu of the program has command records: far more than a handful.
  ASSERT_GT(Records.size(), 150u);
  std::vector<QString> French;
  {
    TMainForm* F = MakeForm();
    French = CheckFrenchItems(F, Records);
    Form.reset();
  }
  // With the English pack each item takes its caption from the text store: with every text
  // of the store marked, every item shows the mark, and keeps the "..." of its caption.
  ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
  LanguageLoaded = true;
  const QChar Mark(0x00A7);
  for (const TStoreText& T : StoreTexts())
    if (QByteArray(T.Name).startsWith("GetTr") && !T.Text->isEmpty()) T.Text->prepend(Mark);
  TMainForm* F = MakeForm();
  int English = 0;
  for (size_t i = 0; i < Records.size(); ++i) {
    const TCommandRecord* R = Records[i];
    SCOPED_TRACE(R->Item);
    const QAction* A = F->findChild<QAction*>(QString::fromLatin1(R->Item));
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(MenuOf(A).toStdString(), R->Parent);
    EXPECT_TRUE(A->text().contains(Mark)) << A->text().toStdString() << " is not the store's";
    const QString Text = QString(A->text()).remove(Mark);
    EXPECT_FALSE(CleanMenuCaption(Text).isEmpty());
    EXPECT_EQ(Text.endsWith(QStringLiteral("...")), French[i].endsWith(QStringLiteral("..."))) << Text.toStdString();
    English += Text != French[i];
  }
  // Most captions read otherwise in English ("Minimum" and a few others do not).
  EXPECT_GT(English, 140);
}

// A row of the catalogue names a record's item, or spells out an item of its own that no
// record has: never both, so a record's item, menu and caption are written in one place
// (a record's row may only mark its item as opening a window, or caption it otherwise).
TEST(RecordMenuRows, NoRowRestatesARecord) {
  std::set<std::string> RecordItems;
  for (const TCommandRecord* R : RegisteredCommands())
    if (*R->Item) RecordItems.insert(R->Item);
  int Count = 0;
  const TMenuEntry* Rows = MenuRows(Count);
  ASSERT_GT(Count, 0);
  std::set<std::string> Named;
  int RecordRows = 0;
  for (int i = 0; i < Count; ++i) {
    const TMenuEntry& E = Rows[i];
    SCOPED_TRACE(E.Name);
    const bool OfRecord = !E.Parent;
    if (!OfRecord) {
      EXPECT_EQ(RecordItems.count(E.Name), 0u) << "restates its record's item, menu and caption";
      continue;
    }
    ++RecordRows;
    EXPECT_FALSE(E.Parent) << "a record's row takes its menu from the record";
    EXPECT_EQ(RecordItems.count(E.Name), 1u) << "names no record";
    EXPECT_TRUE(Named.insert(E.Name).second) << "names its record twice";
    // The built-in record (those registered at run time come after).
    const TCommandRecord* R = nullptr;
    for (const TCommandRecord* C : RegisteredCommands())
      if (!R && qstrcmp(C->Item, E.Name) == 0) R = C;
    ASSERT_NE(R, nullptr);
    EXPECT_TRUE(R->Parent && *R->Parent) << "its record names no menu";
    EXPECT_FALSE(R->Caption.French.trimmed().isEmpty()) << "its record has no caption";
    // A caption of the row's own is another caption than the record's.
    if (OwnCaption(&E)) {
      EXPECT_NE(CleanMenuCaption(QString::fromUtf8(E.Caption)).toStdString(), CleanMenuCaption(R->Caption).toStdString());
    }
  }
  EXPECT_GT(RecordRows, 150);
  // The complete catalogue has every row, in the same order, each with its menu and caption.
  int Complete = 0;
  const TMenuEntry* Entries = MenuCatalogue(Complete);
  ASSERT_EQ(Complete, Count);
  for (int i = 0; i < Count; ++i) {
    EXPECT_STREQ(Entries[i].Name, Rows[i].Name);
    ASSERT_TRUE(Entries[i].Parent && Entries[i].Caption) << Rows[i].Name;
  }
}

}  // namespace
