// The layer options dialog and the layer export reached from the real main window's
// Layer menu: new colour and adjustment layers with their options and undo step, an
// existing layer's options continued, cancelled and undone, and the export writing the
// current layer; with the English pack the dialogs speak it.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "ShellFixture.h"
#include "controls/ColorEditor.h"
#include "controls/RadioGroup.h"
#include "dialogs/files/ExportLayer.h"
#include "dialogs/document/OpCalque.h"
#include "dialogs/selection/SelParams.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "platform/PngImage.h"
#include "shell/CommandOpening.h"
#include "shell/LayerOptionsCommands.h"

namespace {

// Reaches the dialogs through menu actions and the accessors LayerOptionsDialog and
// LayerExportDialog, so the tests cover the path from command to layer, picture and undo list. The
// helpers fetch the image and the dialog at each call and keep no pointers.
class LayerOptionsShell : public DialogShellTest {
 protected:
  void TearDown() override {
    // The runner set by the export test captures that test's local variables by reference, so it
    // must not outlive the test. Language and text store are shared state too; they are reset
    // after the base class has cleaned up, so that English texts do not reach the next test.
    ResetFileDialogRunner();
    DialogShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  void OpenRed() {
    MakeForm();
    Open(16, 12);
    Form->UpdateMenuStates();
  }
  TMyImageLayered* Img() const { return Form->Image(); }
  int Layers() const { return Img()->Layers()->Count(); }
  TOpCalqueForm* Options() const { return LayerOptionsDialog(); }
  // The options are applied by a direct call after the slider is set, so the picture can be read
  // on the next line without running the event loop.
  void Slide(QSlider* T, int Value) {
    T->setValue(Value);
    Options()->ApplyLayerOptions();
  }
};

TEST_F(LayerOptionsShell, NewColourLayerShowsItsOptionsAndOkMakesOneUndoableStep) {
  OpenRed();
  const int Before = Steps();
  Item("MenuCalqueCouleur")->trigger();
  ASSERT_EQ(Layers(), 2);
  ASSERT_NE(Options(), nullptr);
  EXPECT_TRUE(Options()->isVisible());
  EXPECT_EQ(Form->DialogueForm(), Options()) << "the dialog registers itself";
  EXPECT_EQ(Form->CurrentLayer()->LayerType, TLayerType::ltColor);
  EXPECT_EQ(Form->CurrentLayer()->Opacity, 50) << "the remembered opacity of a colour layer";
  EXPECT_EQ(Steps(), Before) << "a new layer's step comes with its OK";
  Options()->ColorEdit->SetColor(clBlue);
  // At 100 % the layer hides the red background completely and the pixel is exactly blue; at the
  // initial 50 % it would be a mixture.
  Slide(Options()->TBOpacite, 100);
  EXPECT_EQ(Img()->GetColor(3, 3, true), clBlue) << "the picture shows the change at once";
  Options()->BOk->click();
  EXPECT_FALSE(Options()->isVisible());
  ASSERT_EQ(Steps(), Before + 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Nouveau calque > Couleur"));
  // One Undo takes away the layer together with its options, and one Redo brings back both:
  // creation and settings share a single step.
  Form->Undo();
  EXPECT_EQ(Layers(), 1);
  EXPECT_EQ(Img()->GetColor(3, 3, true), clRed);
  Form->Redo();
  ASSERT_EQ(Layers(), 2);
  EXPECT_EQ(Img()->GetColor(3, 3, true), clBlue);

  // The next colour layer starts from the options confirmed.
  Item("MenuCalqueCouleur")->trigger();
  EXPECT_EQ(Form->CurrentLayer()->Color, clBlue);
  EXPECT_EQ(Form->CurrentLayer()->Opacity, 100);
  Options()->BAnnuler->click();
}

TEST_F(LayerOptionsShell, CancelOnANewAdjustmentLayerRemovesIt) {
  OpenRed();
  const int Before = Steps();
  Item("MenuCalqueReglage")->trigger();
  ASSERT_EQ(Layers(), 2);
  EXPECT_EQ(Form->CurrentLayer()->LayerType, TLayerType::ltAdjust);
  // The slider is moved first, so Cancel has a visible change to discard as well as a layer to
  // remove. No step was recorded yet, so the undo count stays the same.
  Slide(Options()->TBLuminosite, 60);
  Options()->BAnnuler->click();
  EXPECT_EQ(Layers(), 1);
  EXPECT_EQ(Steps(), Before);
  EXPECT_EQ(Img()->GetColor(3, 3, true), clRed);
}

// Reopened on the same layer right after OK, the options continue the same step; a
// cancel then puts back the first confirmed options and keeps that step, which undo
// walks back to the layer as it was made.
TEST_F(LayerOptionsShell, ReopenedOptionsContinueTheirStepAndACancelKeepsIt) {
  OpenRed();
  Item("MenuCalqueReglage")->trigger();
  Options()->BOk->click();
  const int Made = Steps();
  // A copy, not a reference: the layer's own AdjustInfos change below, and the last Undo is
  // compared with these first values.
  const TAdjustLayerInfos Plain = Form->CurrentLayer()->AdjustInfos;
  const TColor PlainColor = Img()->GetColor(3, 3, true);

  Item("MenuCalqueOptions")->trigger();
  ASSERT_TRUE(Options()->isVisible());
  // An existing layer gets its step as soon as the options open, whereas a new layer gets it at
  // OK.
  ASSERT_EQ(Steps(), Made + 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Calque > Options"));
  Slide(Options()->TBLuminosite, 40);
  Options()->BOk->click();
  const TColor Brighter = Img()->GetColor(3, 3, true);
  EXPECT_NE(Brighter, PlainColor);

  Item("MenuCalqueOptions")->trigger();
  EXPECT_EQ(Steps(), Made + 1) << "the same step goes on";
  Slide(Options()->TBLuminosite, -80);
  EXPECT_NE(Img()->GetColor(3, 3, true), Brighter);
  // Luminosity went from its first value to 40, confirmed, then to -80, not confirmed. Cancel
  // returns to 40; the Undo that follows goes back to the first value, because both sessions share
  // one step.
  Options()->BAnnuler->click();
  EXPECT_EQ(Form->CurrentLayer()->AdjustInfos.Luminosity, 40);
  EXPECT_EQ(Img()->GetColor(3, 3, true), Brighter);
  ASSERT_EQ(Steps(), Made + 1) << "the confirmed options keep their step";
  Form->Undo();
  EXPECT_EQ(Form->CurrentLayer()->AdjustInfos, Plain);
  EXPECT_EQ(Img()->GetColor(3, 3, true), PlainColor);
}

// The blank layer with its options box checked takes the options confirmed last for a
// bitmap layer.
TEST_F(LayerOptionsShell, BlankLayerWithItsOptionsBoxTakesTheConfirmedBitmapOptions) {
  OpenRed();
  // A bitmap layer is needed here because the options remembered are those of its kind; it is made
  // current so that the command opens on it.
  Img()->SetLayerIndex(Img()->AddLayer(4, 4, clBlue, TPoint(1, 1), 100, QStringLiteral("#1")));
  Form->UpdateMenuStates();
  Item("MenuCalqueOptions")->trigger();
  ASSERT_TRUE(Options()->isVisible());
  Slide(Options()->TBOpacite, 60);
  Options()->CBOmbre->click();
  Options()->BOk->click();
  Item("MenuCalqueVierge")->trigger();
  // The cast gives null if some other dialog has registered itself, and the ASSERT then stops the
  // test before Sel is used.
  auto* Sel = dynamic_cast<TSelParamsForm*>(Form->DialogueForm());
  ASSERT_NE(Sel, nullptr);
  // An opaque layer: the options box is offered.
  if (Sel->CBTransp->isChecked()) Sel->CBTransp->click();
  ASSERT_TRUE(Sel->CBOptions->isEnabled());
  Sel->CBOptions->setChecked(true);
  const int Before = Layers();
  Sel->BOk->click();
  ASSERT_EQ(Layers(), Before + 1);
  // Neither value was set on the blank layer: 60 and the shadow come from the options confirmed
  // for the 4 x 4 layer.
  EXPECT_EQ(Form->CurrentLayer()->Opacity, 60);
  EXPECT_TRUE(Form->CurrentLayer()->ShadowInfos.DrawShadow);
}

TEST_F(LayerOptionsShell, OptionsOfALockedLayerDoNotOpen) {
  OpenRed();
  Item("MenuCalqueCouleur")->trigger();
  // The dialog has been opened and closed once by now, so Options() can be asked for its
  // visibility after the refused command.
  Options()->BOk->click();
  Form->CurrentLayer()->Locked = true;
  const int Before = Steps();
  // Calls the command directly instead of triggering the menu action, so the refusal is checked in
  // the command and does not depend on the action being disabled.
  OpenCommand(Form.get(), QStringLiteral("MenuCalqueOptions"), nullptr);
  EXPECT_FALSE(Options()->isVisible());
  EXPECT_EQ(Steps(), Before);
}

TEST_F(LayerOptionsShell, ExportWritesTheCurrentLayerAsItsCaptionProposes) {
  OpenRed();
  Item("MenuCalqueCouleur")->trigger();
  Options()->BOk->click();
  Form->Image()->Layers()->GetItem(0)->Caption = QStringLiteral("a/b");
  // Only a layer with a transparency mask is exported: an opaque one here.
  Form->Image()->Layers()->GetItem(0)->CheckCreateMask(false);
  Form->Image()->SetLayerIndex(0);
  Form->UpdateMenuStates();
  QAction* A = Item("MenuCalqueExporter");
  ASSERT_TRUE(A->isEnabled());
  A->trigger();
  TExportLayerForm* D = LayerExportDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(D->isVisible());
  QString Proposed;
  // Takes the place of the file dialog: it notes the name proposed, selects a path in the test's
  // own directory and returns true, as if the user had accepted.
  FileDialogRunner = [&](QFileDialog& Dlg) {
    Proposed = QFileInfo(Dlg.selectedFiles().value(0)).fileName();
    Dlg.selectFile(Dir.filePath(QStringLiteral("bkg.png")));
    return true;
  };
  D->BOk->click();
  // The slash of the caption "a/b" is dropped, since it would otherwise separate a directory from
  // a file name.
  EXPECT_EQ(Proposed, QStringLiteral("ab.png"));
  EXPECT_FALSE(D->isVisible());
  TPngImage Png;
  Png.LoadFromFile(Dir.filePath(QStringLiteral("bkg.png")));
  EXPECT_EQ(Png.Width(), 16);
  EXPECT_EQ(Png.Height(), 12);
  ASSERT_TRUE(Png.HasAlphaChannel());
  // Pixel 0 of row 5, with its bytes in the order blue, green, red, alpha: byte 2 is red, byte 0
  // is blue and byte 3 is the opacity, 255 from the opaque mask.
  EXPECT_EQ(Png.Bitmap().ScanLine(5)[2], 255) << "the layer alone: red, not the colour layer above";
  EXPECT_EQ(Png.Bitmap().ScanLine(5)[0], 0);
  EXPECT_EQ(Png.Bitmap().ScanLine(5)[3], 255);
  EXPECT_EQ(Layers(), 2) << "the image is not changed";
}

TEST_F(LayerOptionsShell, WithTheEnglishPackTheDialogsSpeakIt) {
  ResetLanguageState();
  ResetTextStore();
  // The hook is set before MakeForm, so the pack is loaded while the window is being made.
  // LanguageLoaded keeps the result for the ASSERT below, without which a missing pack would show
  // up as puzzling text differences.
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  Open(16, 12);
  Form->UpdateMenuStates();
  Item("MenuCalqueReglage")->trigger();
  ASSERT_NE(Options(), nullptr);
  EXPECT_EQ(Options()->BReset->text(), GetTrBtnReset);
  EXPECT_EQ(Options()->BAnnuler->text(), GetTrBtnCancel);
  // Checks that the French beginning is gone and the value at the end has stayed, so the
  // translation replaced the label's words and not its number.
  EXPECT_FALSE(Options()->LblGamma->text().startsWith(QStringLiteral("Correction"))) << Options()->LblGamma->text().toStdString();
  EXPECT_TRUE(Options()->LblGamma->text().endsWith(QStringLiteral("1.00")));
  EXPECT_FALSE(Options()->windowTitle().contains(QStringLiteral("Nouveau")));
  Options()->BOk->click();
  Form->Image()->SetLayerIndex(0);
  // The export needs a current layer with a mask, as in the export test above, so the mask is
  // created and the menu states refreshed before the command is triggered.
  Form->CurrentLayer()->CheckCreateMask(false);
  Form->UpdateMenuStates();
  Item("MenuCalqueExporter")->trigger();
  ASSERT_NE(LayerExportDialog(), nullptr);
  EXPECT_EQ(LayerExportDialog()->BOk->text(), GetTrBtnExport);
  EXPECT_EQ(LayerExportDialog()->windowTitle(), GetTrMnuLayerExport);
  EXPECT_FALSE(LayerExportDialog()->RGFormat->title().contains(QStringLiteral("Format d")));
  LayerExportDialog()->BAnnuler->click();
}

}  // namespace
