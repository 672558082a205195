// A dialog closed without OK leaves its document as it found it: the pixels, the undo
// steps and the steps that Redo can still bring back, the current layer and the
// selection shown; OK keeps its step, which drops the redo steps as any new step does.
#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>

#include "ShellFixture.h"
#include "controls/DlgMain.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreN.h"
#include "dialogs/geometry/Decaler.h"
#include "dialogs/document/OpCalque.h"
#include "dialogs/geometry/RotSel.h"
#include "shell/CommandOpening.h"
#include "shell/ImgForm.h"
#include "shell/SelectionMenu.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

class CancelKeepsRedo : public DialogShellTest {
 protected:
  // A 24 x 16 picture with two 6 x 6 layers above it, Current the current layer.
  void OpenLayered(int Current) {
    OpenImage(24, 16);
    auto Pic = TestPicture(24, 16);
    Form->LeFond()->Assign(Pic.get());
    for (const TColor C : {clBlue, clGreen}) {
      auto L = SolidBitmap(6, 6, C);
      Form->Image()->AddLayer(L.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#%1").arg(Layers()));
    }
    Form->Image()->SetLayerIndex(Current);
    Form->MajMenus();
  }
  int Layers() const { return Form->Image()->Layers()->Count(); }
  int Current() const { return Form->Image()->LayerIndex(); }

  // A step on the current layer, as a stroke makes one: its first row painted Colour.
  void Stroke(const QString& Title, TColor Colour) {
    Form->PreparerUndo(TModifInfo::miFiltre, Title);
    TBitmap* B = Form->LeBitmap();
    for (int x = 0; x < B->Width(); ++x) SetBitmapPixel(*B, x, 0, Colour);
    Form->RefreshBitmap();
    Form->MajMenus();
  }

  // Two strokes, the second undone: it is the step Redo brings back.
  void TwoStrokesSecondUndone() {
    Stroke(QStringLiteral("Trait 1"), clYellow);
    Stroke(QStringLiteral("Trait 2"), clFuchsia);
    Redone = Copy(*Form->LeBitmap());
    Form->MenuEditionUndo->trigger();
    ASSERT_EQ(Steps(), 2);
    ASSERT_EQ(Form->ListeUndo()->ItemIndex(), 0);
    ASSERT_TRUE(Form->MenuEditionRedo->isEnabled());
  }
  std::unique_ptr<TBitmap> Redone;

  // The dialog the item opened, shown and registered.
  TMainDialogForm* OpenItem(const char* Name) {
    QAction* A = Item(Name);
    if (!A) return nullptr;
    A->trigger();
    auto* Dlg = dynamic_cast<TMainDialogForm*>(Form->DialogueForm());
    EXPECT_NE(Dlg, nullptr) << Name << " opened no dialog";
    if (Dlg) {
      EXPECT_TRUE(Dlg->isVisible());
    }
    return Dlg;
  }
  // Escape, as the user closes it.
  static void Escape(TMainDialogForm* Dlg) {
    QTest::keyClick(Dlg, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Dlg->isVisible()) << "Escape closes the dialog";
  }
};

struct TRedoCase {
  const char* Name;
  const char* Item;
  int Layer;
  // Confirms the dialog with a change it makes.
  std::function<void(TMainDialogForm*)> Ok;
};

class DialogsKeepRedo : public CancelKeepsRedo, public ::testing::WithParamInterface<TRedoCase> {};

TEST_P(DialogsKeepRedo, CancelLeavesTheRedoStepsAndOkDropsThem) {
  const TRedoCase& C = GetParam();
  MakeForm();
  OpenLayered(C.Layer);
  TwoStrokesSecondUndone();
  const auto Undone = Copy(*Form->LeBitmap());
  const QString RedoCaption = Form->MenuEditionRedo->text();
  const QString Actions = Form->ListeUndo()->ActionList();

  TMainDialogForm* Dlg = OpenItem(C.Item);
  ASSERT_NE(Dlg, nullptr);
  EXPECT_FALSE(Form->MenuEditionRedo->isEnabled()) << "nothing to redo over the dialog's own step";
  Escape(Dlg);
  EXPECT_EQ(Form->ListeUndo()->ActionList(), Actions) << "the undo and redo steps are those before";
  EXPECT_EQ(Form->ListeUndo()->ItemIndex(), 0);
  EXPECT_TRUE(Form->MenuEditionRedo->isEnabled());
  EXPECT_EQ(Form->MenuEditionRedo->text(), RedoCaption);
  EXPECT_EQ(Current(), C.Layer);
  EXPECT_TRUE(SameBitmaps(*Undone, *Form->LeBitmap()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Redone, *Form->LeBitmap())) << "Redo brings the second stroke back";
  EXPECT_EQ(Form->ListeUndo()->ItemIndex(), 1);

  // Once more, confirmed: the dialog's step replaces the undone stroke.
  Form->MenuEditionUndo->trigger();
  Dlg = OpenItem(C.Item);
  ASSERT_NE(Dlg, nullptr);
  C.Ok(Dlg);
  EXPECT_FALSE(Dlg->isVisible());
  ASSERT_EQ(Steps(), 2);
  EXPECT_EQ(Form->ListeUndo()->ItemIndex(), 1);
  EXPECT_NE(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Trait 2"));
  EXPECT_FALSE(Form->MenuEditionRedo->isEnabled());
  EXPECT_EQ(Form->ListeUndo()->NextUndo(), nullptr);
  Form->MenuEditionUndo->trigger();
  EXPECT_FALSE(Form->ListeUndo()->HasHeldTail());
  EXPECT_EQ(Form->ListeUndo()->Count(), 2) << "the stroke undone before is gone for good";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogsKeepRedo,
    ::testing::Values(
        // A filter dialog: its step is made before it shows.
        TRedoCase{"GaussianBlur", "MenuFiltreFlouGauss", 0,
                  [](TMainDialogForm* D) {
                    auto* Filter = dynamic_cast<TFilterNForm*>(D);
                    ASSERT_NE(Filter, nullptr);
                    Filter->TBN->setValue(3);
                    Filter->BOkClick();
                  }},
        TRedoCase{"GaussianBlurOnALayer", "MenuFiltreFlouGauss", 1,
                  [](TMainDialogForm* D) {
                    auto* Filter = dynamic_cast<TFilterNForm*>(D);
                    ASSERT_NE(Filter, nullptr);
                    Filter->TBN->setValue(3);
                    Filter->BOkClick();
                  }},
        // A geometry dialog that makes its step of the whole image as it opens.
        TRedoCase{"Shift", "MenuImageDecaler", 0,
                  [](TMainDialogForm* D) {
                    auto* Shift = dynamic_cast<TDecalerForm*>(D);
                    ASSERT_NE(Shift, nullptr);
                    Shift->SEDX->SetValue(5);
                    Shift->BOkClick();
                  }},
        // Designed dialogs: the layer's options, which make their step as they show, and
        // the numeric transform of the layer.
        TRedoCase{"LayerOptions", "MenuCalqueOptions", 1,
                  [](TMainDialogForm* D) {
                    auto* Options = dynamic_cast<TOpCalqueForm*>(D);
                    ASSERT_NE(Options, nullptr);
                    Options->TBOpacite->setValue(40);
                    Options->BOkClick();
                  }},
        TRedoCase{"FreeTransform", "MenuCalqueTransformParams", 1,
                  [](TMainDialogForm* D) {
                    auto* Transform = dynamic_cast<TRotSelForm*>(D);
                    ASSERT_NE(Transform, nullptr);
                    Transform->TBAngle->setValue(300);
                    Transform->BOkClick();
                  }}),
    [](const ::testing::TestParamInfo<TRedoCase>& I) { return std::string(I.param.Name); });

// --- The current layer and the selection.

struct TPlaceCase {
  const char* Name;
  // The item, or the popup command opened on its road.
  const char* Item;
  bool Popup;
};

class CancelKeepsPlace : public CancelKeepsRedo, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(CancelKeepsPlace, TheCurrentLayerAndTheSelectionStay) {
  const TPlaceCase& C = GetParam();
  MakeForm();
  OpenLayered(1);
  TwoStrokesSecondUndone();
  const TRect Selected(3, 3, 7, 6);
  Form->EnfantActif()->Sel->SetBmpSelRect(Selected);
  ::AfficherSelection(Form.get());
  ASSERT_TRUE(Form->SelVisible());
  const int Count = Layers();
  const QString Actions = Form->ListeUndo()->ActionList();

  if (C.Popup) {
    ASSERT_TRUE(OpenCommand(Form.get(), QString::fromLatin1(C.Item), nullptr));
  } else {
    Item(C.Item)->trigger();
  }
  auto* Dlg = dynamic_cast<TMainDialogForm*>(Form->DialogueForm());
  ASSERT_NE(Dlg, nullptr);
  ASSERT_TRUE(Dlg->isVisible());
  Escape(Dlg);

  EXPECT_EQ(Layers(), Count);
  EXPECT_EQ(Current(), 1) << "the layer current before is current again";
  EXPECT_TRUE(Form->SelVisible()) << "the selection shown before is shown again";
  EXPECT_EQ(Form->EnfantActif()->SelRect(), Selected);
  EXPECT_EQ(Form->ListeUndo()->ActionList(), Actions);
  EXPECT_EQ(Form->ListeUndo()->ItemIndex(), 0);
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Redone, *Form->LeBitmap()));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CancelKeepsPlace,
                         ::testing::Values(TPlaceCase{"NewColourLayer", "MenuCalqueCouleur", false},
                                           TPlaceCase{"NewAdjustmentLayer", "MenuCalqueReglage", false},
                                           TPlaceCase{"FreeTransform", "MenuCalqueTransformParams", false},
                                           TPlaceCase{"FreeTransformOfTheSelection", "PopSelTransformParams", true}),
                         [](const ::testing::TestParamInfo<TPlaceCase>& I) { return std::string(I.param.Name); });

}  // namespace
