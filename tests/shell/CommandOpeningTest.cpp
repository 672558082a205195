// The one road that opens every command: a new filter is a record and a dialog registered
// by name (docs/architecture.md, "Adding a filter"), and the real main window gives it its
// item in the record's menu, opens its dialog over an undo step of the record's kind
// titled by that item, and its OK (which stores the value chosen), undo, redo and Repeat
// walk it as any built-in filter's; a record without a dialog runs from
// its item; the explorer's hand-over takes the same road.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "ShellFixture.h"
#include "commands/Adjust.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/RecordMenu.h"
#include "controls/DlgMain.h"
#include "commands/RunOnBitmap.h"
#include "dialogs/CommandDialogs.h"
#include "dialogs/filters/FiltreN.h"
#include "document/Undo.h"
#include "pixel/Filtres24.h"
#include "platform/IniFiles.h"
#include "shell/CommandOpening.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The new filter: a record with one value stored under its dialog's key, and its menu (the
// blur submenu) ...
const TCommandRecord BrightenRecord = InMenu("MenuOptique", StoredIn("BrightenForm", {{"Amount", {"TBN"}}},
    TCommandRecord{"MenuTestEclaircir", QStringLiteral("Eclaircir"), TModifInfo::miFiltre,
                   {Param("Amount", 1, 100, 30, QStringLiteral("Quantité : %d"))},
                   [](const TCommandPass& P) {
                     const int A = P.IntValue("Amount");
                     BrightnessRGB(P.Bitmap, A, A, A, P.Rect);
                   }}));

// ... and its dialog, generated from the record.
class TBrightenForm : public TRecordFilterForm {
 public:
  explicit TBrightenForm(QWidget* Parent = nullptr) : TRecordFilterForm(BrightenRecord, "BrightenForm", Parent) {}
};

// A record with no dialog in the same menu.
const TCommandRecord DarkenRecord = [] {
  TCommandRecord R{"MenuTestAssombrir", QStringLiteral("Assombrir"), TModifInfo::miFiltre, {},
                   [](const TCommandPass& P) { BrightnessRGB(P.Bitmap, -40, -40, -40, P.Rect); }};
  R.Parent = "MenuOptique";
  return R;
}();

class CommandOpening : public DialogShellTest {
 protected:
  void SetUp() override {
    DialogShellTest::SetUp();
    // Registered as a plug-in or a new file of the program would be, before the window.
    RegisterCommand(std::shared_ptr<const TCommandRecord>(&BrightenRecord, [](const TCommandRecord*) {}));
    RegisterCommand(std::shared_ptr<const TCommandRecord>(&DarkenRecord, [](const TCommandRecord*) {}));
    RegisterCommandDialog(std::make_shared<const TCommandDialog>(DialogRow<TBrightenForm>(BrightenRecord.Item)));
  }
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H, 3);
    Form->LeFond()->Assign(Pic.get());
    return Pic;
  }
  // The item named Name in the blur submenu, nullptr when there is none.
  QAction* InBlurMenu(const char* Name) const {
    QMenu* Menu = Form->SubMenu("MenuOptique");
    if (!Menu) return nullptr;
    for (QAction* A : Menu->actions())
      if (A->objectName() == QLatin1String(Name)) return A;
    return nullptr;
  }
};

TEST_F(CommandOpening, ANewFilterIsARecordAndADialogAndOpensFromItsOwnItem) {
  MakeForm();
  QAction* A = InBlurMenu(BrightenRecord.Item);
  ASSERT_NE(A, nullptr) << "the record's item, in the record's menu";
  EXPECT_EQ(TMainForm::TitreMenu(A), QStringLiteral("Eclaircir"));
  EXPECT_TRUE(A->text().endsWith(QStringLiteral("..."))) << "it opens a dialog";
  const auto Pic = OpenPicture(20, 14);
  Form->SubMenu("MenuOptique")->aboutToShow();
  EXPECT_TRUE(A->isEnabled());
  A->trigger();
  auto* Dlg = dynamic_cast<TBrightenForm*>(Form->DialogueForm());
  ASSERT_NE(Dlg, nullptr) << "its dialog shows and registers itself";
  EXPECT_TRUE(Dlg->isVisible());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Eclaircir"));
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->ModifKind(), int(TModifInfo::miFiltre));
  // A second command is refused while the dialog is up.
  Form->SubMenu("MenuOptique")->aboutToShow();
  EXPECT_FALSE(A->isEnabled());
  Dlg->TBN->setValue(55);
  Dlg->BOk->click();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  TCommandValues Chosen(BrightenRecord.Params);
  Chosen.Set("Amount", 55);
  auto Want = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(BrightenRecord, Chosen, Want.get(), nullptr));
  EXPECT_FALSE(SameBitmaps(*Pic, *Want));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond())) << "OK ran the record with its values";
  // The value chosen is stored under the record's key, where a batch step or a plug-in
  // asking for the record by name finds it.
  TCommandValues Stored(FindCommand(u"MenuTestEclaircir")->Params);
  ReadCommandValues(BrightenRecord, TIniFile(DialogsIniFile), Stored);
  EXPECT_EQ(Stored.GetInt("Amount"), 55);
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Eclaircir")));
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  ASSERT_TRUE(RunOnBitmap(BrightenRecord, Chosen, Want.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond())) << "Repeat runs the record again with the same values";
}

TEST_F(CommandOpening, CancelTakesTheStepBackAndARefusedGateOpensNothing) {
  MakeForm();
  const auto Pic = OpenPicture(12, 10);
  QAction* A = InBlurMenu(BrightenRecord.Item);
  ASSERT_NE(A, nullptr);
  A->trigger();
  auto* Dlg = dynamic_cast<TBrightenForm*>(Form->DialogueForm());
  ASSERT_NE(Dlg, nullptr);
  // Asked again by name while the dialog is up (a button or a hand-over): refused.
  EXPECT_FALSE(OpenCommand(Form.get(), QString::fromLatin1(BrightenRecord.Item), nullptr));
  EXPECT_EQ(Steps(), 1);
  Dlg->BAnnuler->click();
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  EXPECT_FALSE(OpenCommand(Form.get(), QStringLiteral("MenuNoSuchCommand"), nullptr));
}

TEST_F(CommandOpening, ARecordWithoutADialogRunsFromItsOwnItem) {
  MakeForm();
  QAction* A = InBlurMenu(DarkenRecord.Item);
  ASSERT_NE(A, nullptr);
  EXPECT_FALSE(A->text().endsWith(QStringLiteral("...")));
  const auto Pic = OpenPicture(16, 9);
  A->trigger();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Assombrir"));
  auto Want = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(DarkenRecord, TCommandValues(DarkenRecord.Params), Want.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
}

TEST_F(CommandOpening, BindingAgainAddsNoSecondItem) {
  MakeForm();
  const int Before = int(Form->SubMenu("MenuOptique")->actions().size());
  BindRecordCommands(Form.get());
  EXPECT_EQ(int(Form->SubMenu("MenuOptique")->actions().size()), Before);
  EXPECT_EQ(Form->findChildren<QAction*>(QString::fromLatin1(BrightenRecord.Item)).size(), 1);
}

// The built-in items keep their own: no record of the catalogue gets a second item, and the
// custom adjustment is found under its item's name, titled by the Adjust menu.
TEST_F(CommandOpening, BuiltInRecordsKeepTheCatalogueItems) {
  MakeForm();
  for (const TCommandRecord* R : RegisteredCommands()) {
    if (R == &BrightenRecord || R == &DarkenRecord) continue;
    EXPECT_LE(Form->findChildren<QAction*>(QString::fromLatin1(R->Item)).size(), 1) << R->Item;
  }
  EXPECT_EQ(FindCommand(u"MenuReglagePerso"), &CustomRegRecord);
  EXPECT_EQ(CommandTitle(CustomRegRecord), TMainForm::TitreMenu(Form->SubMenu("MenuReglage")->menuAction()));
}

}  // namespace
