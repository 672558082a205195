// The dialogs that run no record open on the one road from their rows in the table of
// command dialogs, on the real main window: asked by the item (or a button standing for it),
// each shows its dialog over the place its row asks, with the undo step its row declares
// (kind and title) or none when the dialog makes its own; the gate refuses them with no
// image and while another dialog is up, making nothing.
#include <QAction>
#include <QSlider>
#include <functional>

#include "ShellFixture.h"
#include "dialogs/CommandDialogs.h"
#include "dialogs/filters/Att.h"
#include "dialogs/text/Text.h"
#include "document/Undo.h"
#include "shell/CommandOpening.h"

namespace {

using namespace gwtest;

class RecordlessDialogs : public DialogShellTest {
 protected:
  // A 24 x 16 image with a selection shown at (2, 3)-(10, 9) and one filter step.
  TNewImgForm* OpenWithStep() {
    TNewImgForm* D = OpenImage(24, 16);
    Item("MenuFiltreTeinteSepia")->trigger();
    EXPECT_EQ(Steps(), 1);
    D->Sel->SetBmpSelRect(TRect(2, 3, 10, 9));
    D->Sel->setVisible(true);
    return D;
  }
  const TUndoItem* Current() const { return Form->ListeUndo()->CurrentUndo(); }
};

struct TCase {
  const char* Item;
  // What triggers it: the item, or a button standing for it.
  const char* Trigger;
  // Before: nothing, or a fade already made (the current step, at 40 %).
  bool AfterFade;
  // The dialog shown, as the case checks it.
  std::function<bool(QWidget*)> Shows;
  // The new step and its title; -1 for none.
  int Kind;
  const char* Title;
  bool HidesSelection;
};

const TCase Cases[] = {
    {"MenuAttenuer", "MenuAttenuer", false,
     [](QWidget* W) {
       auto* D = dynamic_cast<TAttenuerForm*>(W);
       return D && D->Nouveau && D->TBN->value() == 100;
     },
     int(TModifInfo::miAttenuer), "Atténuer", false},
    // The fade edited again goes on with its step, from its amount.
    {"MenuAttenuer", "MenuAttenuer", true,
     [](QWidget* W) {
       auto* D = dynamic_cast<TAttenuerForm*>(W);
       return D && !D->Nouveau && D->TBN->value() == 40;
     },
     -1, nullptr, false},
    // The new text goes where the selection was, which hides.
    {"MenuTexte", "MenuTexte", false,
     [](QWidget* W) {
       auto* D = dynamic_cast<TTextForm*>(W);
       return D && D->Nouveau && D->OldSel == TRect(2, 3, 10, 9);
     },
     -1, nullptr, true},
    {"MenuTexte", "BtnText", false,
     [](QWidget* W) {
       auto* D = dynamic_cast<TTextForm*>(W);
       return D && D->Nouveau && D->OldSel == TRect(2, 3, 10, 9);
     },
     -1, nullptr, true},
};

TEST_F(RecordlessDialogs, EachOpensItsDialogWithTheStepItsRowDeclares) {
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Trigger) + (C.AfterFade ? " after a fade" : ""));
    const TCommandDialog* Row = FindCommandDialog(QString::fromLatin1(C.Item));
    ASSERT_NE(Row, nullptr) << "a row keyed by its item";
    MakeForm();
    TNewImgForm* D = OpenWithStep();
    if (C.AfterFade) {
      Item("MenuAttenuer")->trigger();
      auto* Fade = dynamic_cast<TAttenuerForm*>(Form->DialogueForm());
      ASSERT_NE(Fade, nullptr);
      Fade->TBN->setValue(40);
      Fade->BOkClick();
      ASSERT_EQ(Steps(), 2);
    }
    const int Before = Steps();
    Form->MenuEditionClick();
    // As the item's binding (or the button's) asks the road.
    EXPECT_TRUE(OpenCommand(Form.get(), QString::fromLatin1(C.Item), Item(C.Trigger)));
    QWidget* Shown = Form->DialogueForm();
    ASSERT_NE(Shown, nullptr) << "the dialog shows and registers itself";
    EXPECT_TRUE(Shown->isVisible());
    EXPECT_TRUE(C.Shows(Shown));
    if (C.Kind < 0) {
      EXPECT_EQ(Steps(), Before) << "no step before the dialog's own";
    } else {
      ASSERT_EQ(Steps(), Before + 1);
      EXPECT_EQ(Current()->ModifKind(), C.Kind);
      EXPECT_EQ(Current()->Caption(), QString::fromUtf8(C.Title));
      ASSERT_TRUE(Row->Kind.has_value());
      EXPECT_EQ(int(*Row->Kind), C.Kind) << "the kind the row declares";
    }
    EXPECT_EQ(D->SelVisible(), !C.HidesSelection);
    Shown->close();
    DestroyOwnedForms();
    Form.reset();
  }
}

TEST_F(RecordlessDialogs, TheGateRefusesThemWithNoImageAndWhileADialogIsUp) {
  MakeForm();
  for (const char* Name : {"MenuAttenuer", "MenuTexte"}) {
    EXPECT_FALSE(OpenCommand(Form.get(), QString::fromLatin1(Name), nullptr)) << Name << " with no image";
    EXPECT_EQ(Form->DialogueForm(), nullptr) << Name;
  }
  TNewImgForm* D = OpenWithStep();
  // The fade up: the text is refused, and the fade asked again.
  ASSERT_TRUE(OpenCommand(Form.get(), QStringLiteral("MenuAttenuer"), Item("MenuAttenuer")));
  QWidget* Up = Form->DialogueForm();
  ASSERT_NE(Up, nullptr);
  ASSERT_EQ(Steps(), 2);
  for (const char* Name : {"MenuAttenuer", "MenuTexte"}) {
    EXPECT_FALSE(OpenCommand(Form.get(), QString::fromLatin1(Name), Item(Name))) << Name;
    EXPECT_EQ(Form->DialogueForm(), Up) << Name;
    EXPECT_EQ(Steps(), 2) << Name << " made no step";
    EXPECT_TRUE(D->SelVisible()) << Name << " left the selection as it was";
  }
  Up->close();
}

}  // namespace
