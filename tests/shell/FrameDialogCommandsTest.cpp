// The framing dialogs and the dialogs drawn along the selection, on the real main window,
// one table over the six: each opens from its menu item over one undo step titled by the
// item, with its designed controls; a control moved while the live box is checked shows
// on the image; OK gives the pixels of a windowless run of its record with the same
// values (the selection's shape included), as one step that undo walks back and Repeat
// runs again; Cancel gives every byte back; the values come back in a new dialog.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "ShellFixture.h"
#include "commands/FrameCommands.h"
#include "commands/RunOnBitmap.h"
#include "controls/ColorEditor.h"
#include "controls/DlgEx.h"
#include "controls/DlgMain.h"
#include "controls/LastFilter.h"
#include "controls/Preferences.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreOmbre.h"
#include "dialogs/filters/FiltreOnde.h"
#include "shell/SelMask.h"
#include "shell/SelectionMenu.h"
#include "document/Document.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

struct TFrameDialogCase {
  const char* Item;
  const TCommandRecord* Record;
  TMyShape Shape;
  TRect Sel;
  // The designed controls' object names.
  QStringList Names;
  // Sets the dialog off its defaults.
  std::function<void(TFilterNForm*)> Set;
  // Moves one control again, as a user does.
  std::function<void(TFilterNForm*)> Touch;
};

template <class T>
T* As(TFilterNForm* F) {
  auto* D = dynamic_cast<T*>(F);
  EXPECT_NE(D, nullptr);
  return D;
}

std::vector<TFrameDialogCase> Cases() {
  return {
      {"MenuEncadrementEncadrer", &FrameRecord, TMyShape::ssRect, TRect(4, 3, 56, 47),
       {"TBN", "LblN", "LblColor", "ColorEdit1", "LblWidth", "SpinEdit2"},
       [](TFilterNForm* F) {
         auto* D = As<TFrameForm>(F);
         D->ColorEdit->SetColor(clNavy);
         D->SEWidth->SetValue(7);
         D->TBN->setValue(85);
       },
       [](TFilterNForm* F) { As<TFrameForm>(F)->SEWidth->SetValue(9); }},
      {"MenuEncadrementDiapositive", &SlideRecord, TMyShape::ssRect, TRect(4, 3, 56, 47),
       {"TBN", "LblN", "LblColor", "ColorEdit1", "LblWidth", "SpinEdit2", "RadioGroup3", "RadioGroup4"},
       [](TFilterNForm* F) {
         auto* D = As<TSlideForm>(F);
         D->ColorEdit->SetColor(clNavy);
         D->SEWidth->SetValue(6);
         D->RGFlou->SetItemIndex(1);
         D->RGRound->SetItemIndex(1);
         D->TBN->setValue(80);
       },
       [](TFilterNForm* F) { As<TSlideForm>(F)->SEWidth->SetValue(12); }},
      {"MenuEncadrementBouton3D", &Button3DRecord, TMyShape::ssRect, TRect(4, 4, 56, 46),
       {"TBN", "LblWidth", "SpinEdit1", "RadioButton2", "RadioButton3"},
       [](TFilterNForm* F) {
         auto* D = As<TButton3DForm>(F);
         D->SEWidth->SetValue(6);
         D->RBDouble->setChecked(true);
       },
       [](TFilterNForm* F) { As<TButton3DForm>(F)->SEWidth->SetValue(5); }},
      {"MenuEncadrementRelief", &Frame3DRecord, TMyShape::ssRect, TRect(0, 0, 60, 50),
       {"TBN", "LblN", "CheckBox1"},
       [](TFilterNForm* F) { As<TFrame3DForm>(F)->TBN->setValue(5); },
       [](TFilterNForm* F) { As<TFrame3DForm>(F)->CBBlur->setChecked(false); }},
      {"MenuFiltreOnde", &RippleRecord, TMyShape::ssEllipse, TRect(6, 5, 54, 45),
       {"TBN", "LblN", "Lbl2", "TrackBar1", "RadioButton2", "RadioButton3"},
       [](TFilterNForm* F) {
         auto* D = As<TRippleForm>(F);
         D->TB2->setValue(9);
         D->RBAxe2->setChecked(true);
       },
       [](TFilterNForm* F) { As<TRippleForm>(F)->RBAxe1->setChecked(true); }},
      {"MenuFiltreMasqueRadial", &RadialMaskRecord, TMyShape::ssEllipse, TRect(3, 4, 53, 44),
       {"TBN", "LblN", "LblColor1", "ColorEdit1", "LblColor2", "ColorEdit2", "CheckBox3"},
       [](TFilterNForm* F) {
         auto* D = As<TRadialMaskForm>(F);
         D->EdiColor1->SetColor(clMaroon);
         D->EdiColor2->SetColor(clYellow);
         D->CBMax->setChecked(true);
       },
       [](TFilterNForm* F) { As<TRadialMaskForm>(F)->CBMax->setChecked(false); }},
      // Opened with a selection shown: the correction hides it and takes the whole layer.
      {"MenuImageFisheye", &FisheyeRecord, TMyShape::ssRect, TRect(10, 10, 30, 30),
       {"LblWidth", "SpinEdit1", "LblPct1", "LblHeight", "SpinEdit2", "LblPct2"},
       [](TFilterNForm* F) {
         auto* D = As<TFisheyeForm>(F);
         D->SEWidth->SetValue(12.5);
         D->SEHeight->SetValue(-7);
       },
       [](TFilterNForm* F) { As<TFisheyeForm>(F)->SEHeight->SetValue(20); }},
      {"MenuFiltreOmbre", &ShadowRecord, TMyShape::ssEllipse, TRect(12, 10, 40, 34),
       {"LblColor", "ColorEdit1", "LblAlpha", "SpinEdit2", "LblDX", "SpinEdit3", "LblDY", "SpinEdit4", "RadioGroup5"},
       [](TFilterNForm* F) {
         auto* D = As<TShadowForm>(F);
         D->EdiDX->SetValue(-5);
         D->EdiDY->SetValue(6);
         D->EdiAlpha->SetValue(70);
         D->ColorEdit->SetColor(clPurple);
       },
       [](TFilterNForm* F) { As<TShadowForm>(F)->RGStyle->SetItemIndex(0); }},
      {"MenuFiltreProgressif", &ProgContourRecord, TMyShape::ssTriangle1, TRect(4, 3, 57, 47),
       {"TBN", "LblN", "LblColor", "ColorEdit1", "LblWidth", "SpinEdit2", "CheckBox3", "RadioGroup4"},
       [](TFilterNForm* F) {
         auto* D = As<TProgCtrForm>(F);
         D->EdiWidth->SetValue(6);
         D->ColorEdit->SetColor(clMaroon);
         D->RGEffect->SetItemIndex(0);
       },
       [](TFilterNForm* F) { As<TProgCtrForm>(F)->CBInvert->setChecked(true); }},
      {"MenuFiltreCtr3D", &Border3DRecord, TMyShape::ssEllipse, TRect(6, 6, 54, 44),
       {"CheckBox1", "ColorEdit2", "SB1", "CheckBox3", "ColorEdit4", "SB2", "LblWidth", "SpinEdit5", "LblAlpha",
        "SpinEdit6", "RadioGroup7", "CheckBox8", "CheckBox9"},
       [](TFilterNForm* F) {
         auto* D = As<TBorder3DForm>(F);
         D->EdiWidth->SetValue(4);
         D->RGPos->SetItemIndex(3);
         D->CBGradient->setChecked(true);
       },
       [](TFilterNForm* F) { As<TBorder3DForm>(F)->EdiAlpha->SetValue(50); }},
  };
}

class FrameDialogCommands : public DialogShellTest {
 protected:
  std::unique_ptr<TBitmap> Pic;

  void OpenPicture() {
    OpenImage(60, 50);
    Pic = TestPicture(60, 50, 7);
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
  }

  void ShowSelection(TMyShape Shape, const TRect& R) {
    TNewImgForm* D = Form->EnfantActif();
    D->Sel->SetShape(Shape);
    D->Sel->SetBmpSelRect(R);
    AfficherSelection(Form.get());
  }

  // The record run with no window on a copy of Before with the document's selection.
  std::unique_ptr<TBitmap> Windowless(const TCommandRecord& R, const TCommandValues& V, const TBitmap& Before) {
    auto B = Copy(Before);
    TSelMaskTarget T = ActiveSelMaskTarget(Form.get());
    TBitmapRun Run;
    Run.Rect = Form->LaSelection();
    Run.Selection = [T] { return T; };
    Run.Context = Form->CommandContext();
    // Records with a selection edge keep their change inside the shape.
    Run.KeepInside = [&](const TBitmap* Old, const TBitmap* OldMask, const TRect& Region, int Kind) {
      TSelMaskTarget K = ActiveSelMaskTarget(Form.get(), false);
      K.Bitmap = B.get();
      K.Mask = nullptr;
      K.Undo = nullptr;
      ASSERT_TRUE(KeepChangeInsideSelection(K, Kind, Old, OldMask, Region));
    };
    EXPECT_TRUE(RunOnBitmap(R, V, B.get(), nullptr, Run));
    return B;
  }
};

TEST_F(FrameDialogCommands, EachDialogPreviewsFinishesRepeatsAndCancels) {
  MainSettings.DialogParams = true;
  MakeForm();
  OpenPicture();
  CatchMessageBoxes();
  for (const TFrameDialogCase& C : Cases()) {
    SCOPED_TRACE(C.Item);
    Messages.clear();
    Form->LeFond()->Assign(Pic.get());
    while (Steps() > 0) Form->ListeUndo()->DeleteLast();
    ShowSelection(C.Shape, C.Sel);
    QAction* A = Item(C.Item);
    Form->UpdateMenuStates();
    ASSERT_TRUE(A->isEnabled());
    A->trigger();
    auto* Dlg = dynamic_cast<TFilterNForm*>(Form->DialogueForm());
    ASSERT_NE(Dlg, nullptr);
    EXPECT_EQ(Dlg->CommandRecord(), C.Record);
    EXPECT_EQ(Dlg->windowTitle(), Form->TitreMenu(A));
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), Form->TitreMenu(A));
    for (const QString& Name : C.Names) EXPECT_NE(Dlg->findChild<QWidget*>(Name), nullptr) << Name.toStdString();

    // The live box: each change shows on the image.
    Dlg->CBRealTime->setChecked(true);
    EXPECT_TRUE(Dlg->IsPreview());
    const auto Shown = Copy(*Form->LeFond());
    EXPECT_FALSE(SameBitmaps(*Pic, *Shown));
    C.Set(Dlg);
    QTest::keyClick(Dlg->CBRealTime, Qt::Key_Space);
    QTest::keyClick(Dlg->CBRealTime, Qt::Key_Space);
    EXPECT_FALSE(SameBitmaps(*Shown, *Form->LeFond())) << "the preview follows the controls";

    // OK: the windowless run's pixels, one step.
    const TCommandValues V = Dlg->RecordValues();
    const auto Want = Windowless(*C.Record, V, *Pic);
    Dlg->BOk->click();
    EXPECT_EQ(Form->DialogueForm(), nullptr);
    ASSERT_EQ(Steps(), 1);
    EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));

    // Repeat runs the record again with those values, as a second step.
    Form->UpdateMenuStates();
    ASSERT_TRUE(Form->MenuEditionRepeter->isEnabled());
    Form->MenuEditionRepeter->trigger();
    ASSERT_EQ(Steps(), 2);
    const auto Twice = Windowless(*C.Record, V, *Want);
    EXPECT_TRUE(SameBitmaps(*Twice, *Form->LeFond()));
    Form->MenuEditionUndo->trigger();
    EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
    Form->MenuEditionUndo->trigger();
    EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond())) << "undo gives every pixel back, the shadow's too";
    Form->MenuEditionRedo->trigger();
    EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));

    // Cancel after a live preview: no trace (the step of OK stays, and the undone Repeat
    // can still be redone).
    const auto Kept = Copy(*Form->LeFond());
    A->trigger();
    Dlg = dynamic_cast<TFilterNForm*>(Form->DialogueForm());
    ASSERT_NE(Dlg, nullptr);
    Dlg->CBRealTime->setChecked(true);
    C.Touch(Dlg);
    EXPECT_FALSE(SameBitmaps(*Kept, *Form->LeFond()));
    Dlg->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Kept, *Form->LeFond()));
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(Form->ListeUndo()->ItemIndex(), 0);

    // A new dialog reads the values of the last OK back.
    DestroyOwnedForms();
    A->trigger();
    Dlg = dynamic_cast<TFilterNForm*>(Form->DialogueForm());
    ASSERT_NE(Dlg, nullptr);
    Dlg->CBRealTime->setChecked(false);
    EXPECT_TRUE(Dlg->RecordValues() == V);
    Dlg->BAnnuler->click();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  }
}

// A rectangle too small for the width: the warning, and no pass.
TEST_F(FrameDialogCommands, FrameTooWideForTheSelectionIsRefused) {
  MakeForm();
  OpenPicture();
  CatchMessageBoxes();
  ShowSelection(TMyShape::ssRect, TRect(5, 5, 46, 46));
  Item("MenuEncadrementEncadrer")->trigger();
  auto* Dlg = dynamic_cast<TFrameForm*>(Form->DialogueForm());
  ASSERT_NE(Dlg, nullptr);
  Dlg->SEWidth->SetValue(21);
  Dlg->BApercu->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("trop petite")));
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Dlg->SEWidth->SetValue(20);
  Dlg->BApercu->click();
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_FALSE(SameBitmaps(*Pic, *Form->LeFond()));
  Dlg->BAnnuler->click();
}

// "Extérieur" needs a shown selection; the 3D border selects the whole background when
// none is shown.
TEST_F(FrameDialogCommands, OutsideIsOfferedOnlyWithAShownSelection) {
  MakeForm();
  OpenPicture();
  Form->MasquerSelection();
  Item("MenuFiltreCtr3D")->trigger();
  ASSERT_NE(Form->DialogueForm(), nullptr);
  EXPECT_TRUE(Form->SelVisible());
  EXPECT_EQ(Form->LaSelection(), TRect(0, 0, 60, 50));
  dynamic_cast<TFilterNForm*>(Form->DialogueForm())->BAnnuler->click();
  ShowSelection(TMyShape::ssEllipse, TRect(5, 5, 50, 45));
  Item("MenuFiltreProgressif")->trigger();
  auto* Dlg = dynamic_cast<TProgCtrForm*>(Form->DialogueForm());
  ASSERT_NE(Dlg, nullptr);
  EXPECT_TRUE(Dlg->CBInvert->isEnabled());
  Dlg->BAnnuler->click();
}

}  // namespace
