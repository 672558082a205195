// The watermark text dialog opened from the real main window's Image menu: OK writes the
// text as its command does on a plain layered image, in one undo step that Undo and Redo
// take back and give again (the layers above moving with the picture), Repeat writes it
// again; empty fields are refused; the options follow one another; the macro menu adds
// its texts; the form embedded as a panel keeps its values in a section of its own.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ShellFixture.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "commands/WatermarkCommands.h"
#include "controls/ColorEditor.h"
#include "controls/DlgMain.h"
#include "controls/LastFilter.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "dialogs/text/Copyright.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The fixture fills the main window's background with a known pattern, puts a small layer above it
// and opens the dialog by triggering its menu action. The helpers work on Form, so a test calls
// MakeForm first, then OpenPicture, then OpenDialog. Tests of the drawing read the dialog's values
// before pressing OK, run the watermark command with those values on a bare copy of the picture,
// and compare the pixels with the window's background. The panel test builds the form directly and
// needs no main window.
class WatermarkShell : public DialogShellTest {
 protected:
  // The last filter, the language state and the text store outlive a test, so they are reset here;
  // otherwise the English pack loaded by one test would still be there for the next. The last
  // filter goes before the base teardown, the language and the texts after it.
  void TearDown() override {
    ResetLastFilter();
    DialogShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // A W x H picture with a small layer above it at (10, 12).
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H, 3);
    // OpenImage only has to supply a picture of the right size: its pixels are replaced by the
    // pattern. The pattern itself is returned so that a test can compare with the untouched
    // picture later.
    Form->LeFond()->Assign(Pic.get());
    auto L = SolidBitmap(6, 5, clBlue);
    Form->Image()->AddLayer(L.get(), nullptr, TPoint{10, 12}, 100, QStringLiteral("#1"));
    // The small layer is left active, so the tests also show that the text is written on the
    // background and not on the active layer.
    Form->Image()->SetLayerIndex(1);
    Form->UpdateMenuStates();
    return Pic;
  }
  // The checks are EXPECT because ASSERT macros can only be used in functions that return nothing.
  // The result may therefore be null, and callers assert it before using the form.
  TCopyrightForm* OpenDialog() {
    QAction* A = Item("MenuImageCopyright");
    EXPECT_TRUE(A->isEnabled());
    A->trigger();
    EXPECT_NE(CopyrightForm(), nullptr);
    if (CopyrightForm()) {
      EXPECT_TRUE(CopyrightForm()->isVisible());
    }
    return CopyrightForm();
  }
  // Item 0 is the background, item 1 the layer added by OpenPicture, so this can only be called
  // after it.
  TPoint LayerPos() const { return Form->Image()->Layers()->GetItem(1)->Pos; }
};

TEST_F(WatermarkShell, OkWritesTheTextInOneStepThatUndoRedoAndRepeatFollow) {
  MakeForm();
  const auto Pic = OpenPicture(100, 50);
  TCopyrightForm* F = OpenDialog();
  ASSERT_NE(F, nullptr);
  F->EdiCopyright->setText(QStringLiteral("<#n> <#W> x <#h>"));
  F->RBTop->click();
  ASSERT_TRUE(F->CBTxtExt->isEnabled());
  // The box's state when the dialog opens is not assumed: a click toggles it, so it is clicked
  // only when it is clear.
  if (!F->CBTxtExt->isChecked()) F->CBTxtExt->click();
  ASSERT_TRUE(F->CBTxtExt->isChecked());
  // The values are read before OK so that the same ones can be given to the bare command. The path
  // counts too: <#n> becomes the file's name, and another name would write other pixels.
  const TCommandValues V = F->Values(QStringLiteral("/images/photo.png"));
  const int Band = WatermarkBandHeight(WatermarkSettingsOf(V));
  F->BOk->click();
  EXPECT_FALSE(F->isVisible());
  ASSERT_EQ(Steps(), 1);
  // The band adds rows above the picture. If it were 20 high, the height would go from 50 to 70
  // and the layer from y = 12 to y = 32, still over the same pixels.
  ASSERT_EQ(Form->LeFond()->Height(), 50 + Band);
  EXPECT_EQ(F->OffsetY, Band);
  EXPECT_EQ(LayerPos(), TPoint(10, 12 + Band)) << "the layer stays on the picture";

  // The same command on a plain layered image gives the same background.
  TMyImageLayered Want;
  Want.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  ASSERT_TRUE(RunOnDocument(WatermarkCommand, V, Want));
  EXPECT_TRUE(SameBitmaps(*Want.Layers()->GetItem(0)->Bitmap(), *Form->LeFond()));
  // The live background changes with Undo and Redo, so the result is copied to have a fixed
  // picture to compare with.
  const auto Done = Copy(*Form->LeFond());

  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  EXPECT_EQ(LayerPos(), TPoint(10, 12));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Done, *Form->LeFond()));
  EXPECT_EQ(LayerPos(), TPoint(10, 12 + Band));

  // Repeat writes another band above the first.
  Form->UpdateMenuStates();
  Form->MajMenus();
  // A disabled action ignores trigger(), so a Repeat that was not offered would otherwise only
  // show up as a wrong step count below.
  ASSERT_TRUE(Form->MenuEditionRepeter->isEnabled());
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Form->LeFond()->Height(), 50 + 2 * Band);
  EXPECT_EQ(LayerPos(), TPoint(10, 12 + 2 * Band));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Done, *Form->LeFond()));
}

TEST_F(WatermarkShell, AnInsideBandKeepsTheSizeAndTheLayers) {
  MakeForm();
  const auto Pic = OpenPicture(80, 60);
  TCopyrightForm* F = OpenDialog();
  ASSERT_NE(F, nullptr);
  F->EdiCopyright->setText(QStringLiteral("Copyright ©"));
  // Choosing the centre is enough to make the band an inside one: the outside box is not touched,
  // yet Outside must come out as 0 in the values.
  F->RBCenter->click();
  F->SEOpacite->SetValue(40);
  const TCommandValues V = F->Values(QStringLiteral("/images/photo.png"));
  EXPECT_EQ(V.GetInt("Outside"), 0);
  EXPECT_EQ(V.GetInt("Opacity"), 40);
  F->BOk->click();
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->LeFond()->Height(), 60);
  EXPECT_EQ(LayerPos(), TPoint(10, 12));
  EXPECT_EQ(F->OffsetY, 0);
  // Comparing with the command's result alone would also pass if neither of them drew anything, so
  // the picture must differ from the one it started as.
  EXPECT_FALSE(SameBitmaps(*Pic, *Form->LeFond()));
  TMyImageLayered Want;
  Want.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  ASSERT_TRUE(RunOnDocument(WatermarkCommand, V, Want));
  EXPECT_TRUE(SameBitmaps(*Want.Layers()->GetItem(0)->Bitmap(), *Form->LeFond()));
}

TEST_F(WatermarkShell, EmptyFieldsAreRefusedAndTheDialogStaysOpen) {
  MakeForm();
  const auto Pic = OpenPicture(40, 30);
  // Set before OK is pressed, so that the refusal lands in Messages, where its wording can be
  // read.
  CatchMessageBoxes();
  TCopyrightForm* F = OpenDialog();
  ASSERT_NE(F, nullptr);
  F->EdiCopyright->clear();
  F->BOk->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Renseignez tous les champs"))) << Messages[0].toStdString();
  EXPECT_TRUE(F->isVisible());
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  // Cancel leaves the picture as it was.
  F->EdiCopyright->setText(QStringLiteral("x"));
  // The field was filled first, so it is Cancel, and not the refusal of an empty field, that keeps
  // the step count at 0.
  F->BAnnuler->click();
  EXPECT_FALSE(F->isVisible());
  EXPECT_EQ(Steps(), 0);
}

TEST_F(WatermarkShell, TheOptionsFollowOneAnother) {
  MakeForm();
  OpenPicture(40, 30);
  TCopyrightForm* F = OpenDialog();
  ASSERT_NE(F, nullptr);
  F->RBBottom->click();
  F->CBTxtFond->setChecked(true);
  // setChecked does not emit clicked, so the click handler is called directly. Setting the state
  // and then calling the handler gives a known start, where click() would toggle a state that is
  // not known here.
  F->CBTxtFondClick();
  F->CBTxtExt->setChecked(true);
  F->CBTxtExtClick();
  EXPECT_FALSE(F->SEOpacite->isEnabled()) << "an outside band is opaque";
  EXPECT_FALSE(F->LblOpacite->isEnabled());
  // A centred band is never outside.
  F->RBCenter->click();
  EXPECT_FALSE(F->CBTxtExt->isEnabled());
  EXPECT_FALSE(F->CBTxtExt->isChecked());
  EXPECT_TRUE(F->SEOpacite->isEnabled());
  // Going back to the top enables the outside box again but does not tick it again; the next click
  // relies on that to turn it on.
  F->RBTop->click();
  EXPECT_TRUE(F->CBTxtExt->isEnabled());
  // Without a background there is no outside band either.
  F->CBTxtExt->click();
  ASSERT_TRUE(F->CBTxtExt->isChecked());
  F->CBTxtFond->click();
  EXPECT_FALSE(F->CBTxtFond->isChecked());
  EXPECT_FALSE(F->EdiTxtFondColor->isEnabled());
  EXPECT_FALSE(F->CBTxtExt->isEnabled());
  EXPECT_FALSE(F->CBTxtExt->isChecked());
  F->CBTxtFond->click();
  EXPECT_TRUE(F->EdiTxtFondColor->isEnabled());
  EXPECT_TRUE(F->CBTxtExt->isEnabled());
  // The preview follows the font, the alignment and the colours.
  F->SBDroite->click();
  EXPECT_TRUE(F->PnlTxt->alignment() & Qt::AlignRight);
  F->CBGras->click();
  EXPECT_TRUE(F->PnlTxt->font().bold());
  F->SETxtSize->SetValue(30);
  EXPECT_EQ(F->PnlTxt->font().pointSize(), 30);
  F->EdiTxtFondColor->SetColor(clRed);
  EXPECT_EQ(F->PnlTxtFond->Color(), clRed);
  // Turned off as a whole (the batch dialog's box), every option is off.
  F->setEnabled(false);
  EXPECT_FALSE(F->EdiTxtFondColor->isEnabled());
  EXPECT_FALSE(F->SEOpacite->isEnabled());
  // Enabling the form again must give back the state the options call for. The background box is
  // still ticked, so its colour field becomes usable.
  F->setEnabled(true);
  EXPECT_TRUE(F->EdiTxtFondColor->isEnabled());
}

TEST_F(WatermarkShell, TheMacroMenuAddsItsTexts) {
  MakeForm();
  OpenPicture(40, 30);
  TCopyrightForm* F = OpenDialog();
  ASSERT_NE(F, nullptr);
  // Each case gives a menu item's object name, the field's text before the choice and the text
  // after it. A space goes in front of the macro only when the field already holds something:
  // "abc" becomes "abc <#n>", while an empty field becomes just "<#ne>".
  struct TCase {
    const char* Item;
    const char* Before;
    const char* After;
  } Cases[] = {
      {"MenuItem7", "", "Copyright ©"},   {"MenuItem1", "abc", "abc <#n>"}, {"MenuItem2", "", "<#ne>"},
      {"MenuItem3", "le", "le <#d>"},     {"MenuItem4", "", "<#w> x <#h>"}, {"MenuItem5", "a", "a <#w>"},
      {"MenuItem6", "", "<#h>"},
  };
  QStringList Order;
  for (QAction* A : F->PopMenu->actions()) Order << A->objectName();
  EXPECT_EQ(Order, QStringList({"MenuItem7", "MenuItem1", "MenuItem2", "MenuItem3", "MenuItem4", "MenuItem5",
                                "MenuItem6"}));
  for (const TCase& C : Cases) {
    F->EdiCopyright->setText(QString::fromUtf8(C.Before));
    auto* A = F->PopMenu->findChild<QAction*>(QLatin1String(C.Item));
    // An action shown in a menu need not be its child, so findChild may miss it; the menu's own
    // list of actions is then searched by name.
    if (!A)
      for (QAction* X : F->PopMenu->actions())
        if (X->objectName() == QLatin1String(C.Item)) A = X;
    ASSERT_NE(A, nullptr) << C.Item;
    A->trigger();
    EXPECT_EQ(F->EdiCopyright->text(), QString::fromUtf8(C.After)) << C.Item;
    // The cursor ends after the added text, so typing goes on from there: for "abc <#n>" it stands
    // at 8.
    EXPECT_EQ(F->EdiCopyright->cursorPosition(), F->EdiCopyright->text().size());
  }
}

TEST_F(WatermarkShell, ThePanelKeepsItsValuesInASectionOfItsOwn) {
  // The path of the dialogs' settings is global, so it is pointed into the test's folder here and
  // put back at the end.
  const QString SavedIni = DialogsIniFile;
  DialogsIniFile = Dir.filePath(QStringLiteral("GlimmerworkDialogs.ini"));
  QWidget Page;
  // The forms made with new are not deleted here: SetAsPanel makes the page their parent, and a Qt
  // parent destroys its children.
  auto* P = new TCopyrightForm;
  P->SetAsPanel(&Page, 5, 6);
  // The embedded form's object name is also the name of its ini section, which is what keeps its
  // values apart from those of the dialog.
  EXPECT_EQ(P->objectName(), QStringLiteral("AutoCopyrightForm"));
  // Code that works with an embedded form must not use BOk, as the pointer is null once SetAsPanel
  // has run.
  EXPECT_EQ(P->BOk, nullptr);
  EXPECT_EQ(P->findChild<QPushButton*>(), nullptr) << "no buttons of its own";
  EXPECT_EQ(P->parentWidget(), &Page);
  EXPECT_FALSE(P->isWindow());
  EXPECT_EQ(P->pos(), QPoint(5, 6));
  // The panel ends below the menu button with a margin equal to the field's left one. A button at
  // y = 100, 25 high, with the field at x = 8, gives a height of 133.
  EXPECT_EQ(P->height(), P->BtnMenu->y() + P->BtnMenu->height() + P->EdiCopyright->x());
  P->EdiCopyright->setText(QStringLiteral("© <#n> <#d>"));
  P->RBTop->click();
  P->SBGauche->click();
  P->CBItalique->setChecked(true);
  P->SETxtSize->SetValue(18);
  P->EdiTxtColor->SetColor(RGB(10, 20, 30));
  P->SaveToIni(QString());
  const TIniFile Ini(DialogsIniFile);
  EXPECT_TRUE(Ini.SectionExists(QStringLiteral("AutoCopyrightForm")));
  EXPECT_FALSE(Ini.SectionExists(QStringLiteral("CopyrightForm")));

  // A second, fresh form is loaded, so values equal to those of P must have come from the ini file
  // and not from a form already set.
  auto* Q = new TCopyrightForm;
  Q->SetAsPanel(&Page, 5, 6);
  Q->LoadFromIni(QString());
  EXPECT_EQ(Q->Text(), QStringLiteral("© <#n> <#d>"));
  const TCommandValues QV = Q->Values(QStringLiteral("a.jpg")), PV = P->Values(QStringLiteral("a.jpg"));
  // Values and parameters share one order, so the same index finds the name shown on a failure.
  for (int I = 0; I < PV.Count(); ++I) {
    EXPECT_EQ(QV.Get(I), PV.Get(I)) << WatermarkCommand.Params[size_t(I)].Name;
    EXPECT_EQ(QV.Text(I), PV.Text(I)) << WatermarkCommand.Params[size_t(I)].Name;
  }
  EXPECT_TRUE(Q->SBGauche->isChecked());
  EXPECT_FALSE(Q->SBCentre->isChecked());
  // The panel draws on a bitmap as the command does.
  auto B = TestPicture(90, 30, 5);
  // The copy is taken before Appliquer, which draws into the bitmap it is given; both roads must
  // start from the same pixels.
  auto C = Copy(*B);
  Q->Appliquer(B.get(), QStringLiteral("/out/x.jpg"));
  ASSERT_TRUE(RunOnBitmap(WatermarkCommand, Q->Values(QStringLiteral("/out/x.jpg")), C.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*B, *C));
  // The offset is the number of rows added above the picture: if B grew from 30 to 52 rows, it
  // would be 22.
  EXPECT_EQ(Q->OffsetY, B->Height() - 30);
  EXPECT_EQ(Q->ExpandMacros(B.get(), QStringLiteral("/out/x.jpg")),
            QStringLiteral("© x ") + WatermarkToday());
  DialogsIniFile = SavedIni;
}

TEST_F(WatermarkShell, WithTheEnglishPackTheDialogSpeaksIt) {
  ResetLanguageState();
  ResetTextStore();
  // The loader has to be in place before MakeForm, because the pack is expected to be loaded once
  // the form exists.
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  OpenPicture(40, 30);
  CatchMessageBoxes();
  TCopyrightForm* F = OpenDialog();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->windowTitle(), QStringLiteral("Copyright"));
  EXPECT_EQ(F->LblText->text(), QStringLiteral("Text :"));
  EXPECT_EQ(F->RBCenter->text(), QStringLiteral("Center"));
  EXPECT_EQ(F->CBTxtExt->text(), QStringLiteral("Outside"));
  EXPECT_EQ(F->BAnnuler->text(), GetTrBtnCancel);
  QStringList Captions;
  for (QAction* A : F->PopMenu->actions()) Captions << A->text();
  EXPECT_EQ(Captions, QStringList({"Copyright", "File name", "File name + Extension", "Date", "Width x Height",
                                   "Width", "Height"}));
  F->EdiCopyright->clear();
  F->BOk->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], GetTrDldGlb1);
  F->BAnnuler->click();
}

}  // namespace
