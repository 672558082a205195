// The layer options dialog on the fake main window: the page of each layer kind, every
// control's effect on the layer and on the composed picture, the shadow style table, the
// gamma position, cancel and reset, and the remembered options of new layers.
#include "dialogs/document/OpCalque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

#include "../geometry/GeomFixture.h"
#include "controls/ColorEditor.h"
#include "controls/Spin2.h"
#include "platform/IniFiles.h"

namespace {

using geomtest::GeomFixture;

// Fixture with a 12 x 10 background and a form that is handed over but not yet shown. The form
// works on the document's current layer, so each Add helper makes its new layer current; call it
// before show or LoadLayerOptions, which read the layer's values into the controls. Tests then
// compare the layer's record, the composed picture and the fake window's log of calls.
class OpCalqueTest : public GeomFixture {
 protected:
  std::unique_ptr<TOpCalqueForm> Form;

  void SetUp() override {
    GeomFixture::SetUp();
    MakeBackground(12, 10);
    Form = std::make_unique<TOpCalqueForm>();
    Hand(Form.get());
  }
  void TearDown() override {
    // Hidden and destroyed while the document and the fake window still exist, since the form
    // refers to them.
    if (Form) Form->hide();
    Form.reset();
    GeomFixture::TearDown();
  }
  // A red square over (2..5, 2..5); the pixel checks of the shadow test rely on this place.
  int AddBitmapLayer() {
    const int I = Doc.AddLayer(4, 4, clRed, TPoint(2, 2), 100, QStringLiteral("#1"));
    Doc.SetLayerIndex(I);
    return I;
  }
  int AddAdjustLayer(const TAdjustLayerInfos& A, int Opacity = 100) {
    const int I = Doc.AddLayerAdjust(A, Opacity, QStringLiteral("#2"));
    Doc.SetLayerIndex(I);
    return I;
  }
  int AddColorLayer(TColor C, int Opacity, bool Invert) {
    const int I = Doc.AddLayerColor(C, Opacity, Invert, QStringLiteral("#3"));
    Doc.SetLayerIndex(I);
    return I;
  }
  TLayerItem* Current() const { return Doc.CurrentLayer(); }
  // The slider moved and released, as the user does it.
  void Slide(QSlider* T, int Value) {
    // setValue does not send the release signal of a Qt slider, so the apply step that follows a
    // release is called directly.
    T->setValue(Value);
    Form->ApplyLayerOptions();
  }
};

TEST_F(OpCalqueTest, EachKindShowsItsPage) {
  struct Case {
    int Kind;
    const char* Page;
    bool Reset;
  };
  // Kind is a number of this test only: 0 bitmap, 1 colour, 2 adjustment. Just the adjustment page
  // offers the reset button.
  const Case Cases[] = {{0, "TshStd", false}, {1, "TshColor", false}, {2, "TshAdjust", true}};
  for (const Case& C : Cases) {
    if (C.Kind == 0) AddBitmapLayer();
    else if (C.Kind == 1) AddColorLayer(clBlue, 50, false);
    else AddAdjustLayer({});
    Form->show();
    // isVisibleTo asks whether the control would show together with the form, so hiding by the
    // form itself is what gets tested.
    EXPECT_TRUE(Form->PageControl->isVisibleTo(Form.get())) << C.Page;
    EXPECT_EQ(Form->PageControl->currentWidget()->objectName(), QString::fromUtf8(C.Page));
    EXPECT_EQ(Form->BReset->isVisibleTo(Form.get()), C.Reset) << C.Page;
    EXPECT_GE(Form->BOk->y(), Form->PageControl->y() + Form->PageControl->height() + 12);
    // Closes the form, so the next turn's show loads the layer added there.
    Form->BAnnuler->click();
  }
}

TEST_F(OpCalqueTest, BackgroundShowsOnlyTheOpacity) {
  Doc.SetLayerIndex(0);
  Form->show();
  EXPECT_FALSE(Form->PageControl->isVisibleTo(Form.get()));
  EXPECT_EQ(Form->PageControl->height(), 0);
  EXPECT_FALSE(Form->BReset->isVisibleTo(Form.get()));
  EXPECT_TRUE(Form->TBOpacite->isVisibleTo(Form.get()));
  // Without a page the stack has height 0 and the buttons move up: OK sits 12 below the top of the
  // empty stack, and the form ends 15 below the button.
  EXPECT_EQ(Form->BOk->y(), Form->PageControl->y() + 12);
  EXPECT_EQ(Form->height(), Form->BOk->y() + Form->BOk->height() + 15);
}

// Every hundredth of gamma the layer can hold shows at its own position, and an opened
// and confirmed dialog writes the very same gamma back.
TEST_F(OpCalqueTest, GammaPositionIsRoundedAndWritesTheSameValueBack) {
  AddAdjustLayer({});
  int Drifted = 0;
  // Positions 10 to 300 stand for gamma 0.10 to 3.00. The form stays hidden; load and apply are
  // called directly.
  for (int P = 10; P <= 300; ++P) {
    Current()->AdjustInfos.Gamma = P / 100.0;
    Form->LoadLayerOptions();
    EXPECT_EQ(Form->TBGamma->value(), P);
    // Some hundredths have no exact binary form: 0.29 * 100 gives 28.999999999999996, which a
    // plain cast turns into 28. Such values are counted, so the loop proves that it met them.
    if (static_cast<int>(P / 100.0 * 100) != P) ++Drifted;
    Form->ApplyLayerOptions();
    // Compared exactly, not within a tolerance: opening and confirming must not shift the value by
    // a single bit.
    EXPECT_EQ(Current()->AdjustInfos.Gamma, P / 100.0);
  }
  EXPECT_GT(Drifted, 0) << "the table holds values that truncation would lose";
  Current()->AdjustInfos.Gamma = 1.0;
  Form->LoadLayerOptions();
  EXPECT_EQ(Form->LblGamma->text(), QStringLiteral("Correction gamma : 1.00"));
}

TEST_F(OpCalqueTest, ShadowStyleTable) {
  AddBitmapLayer();
  Form->show();
  Form->CBOmbre->setChecked(true);
  // setChecked does not send the clicked signal, so the handler is called by hand.
  Form->CBOmbreClick();
  Form->SEShadowBlur->SetValue(9);
  // Index 0 is the flat shadow with blur 0, index 1 takes its blur from the field, and index 2 is
  // the diffuse style with a fixed 4.
  struct Case {
    int Index;
    uint32_t Blur;
    TLayerShadowStyle Style;
  } Cases[] = {{0, 0, TLayerShadowStyle::lstBlur}, {1, 9, TLayerShadowStyle::lstBlur}, {2, 4, TLayerShadowStyle::lstDiffuse}};
  for (const Case& C : Cases) {
    Form->CmbStyle->setCurrentIndex(C.Index);
    // Index 0 has just put blur 0 in the record, so the 9 is entered again; only at index 1 is the
    // field open to the user.
    if (C.Index == 1) Form->SEShadowBlur->SetValue(9);
    EXPECT_EQ(Current()->ShadowInfos.Blur, C.Blur) << C.Index;
    EXPECT_EQ(Current()->ShadowInfos.Style, C.Style) << C.Index;
    EXPECT_EQ(Form->SEShadowBlur->isEnabled(), C.Index == 1);
  }
  // Read back: each record gives its index.
  struct Back {
    uint32_t Blur;
    TLayerShadowStyle Style;
    int Index;
  } Backs[] = {{0, TLayerShadowStyle::lstDiffuse, 0}, {4, TLayerShadowStyle::lstDiffuse, 2}, {12, TLayerShadowStyle::lstBlur, 1}};
  for (const Back& B : Backs) {
    Current()->ShadowInfos.Blur = B.Blur;
    Current()->ShadowInfos.Style = B.Style;
    Form->LoadLayerOptions();
    EXPECT_EQ(Form->CmbStyle->currentIndex(), B.Index) << B.Blur;
    if (B.Index == 1) {
      EXPECT_EQ(Form->SEShadowBlur->Value(), 12);
    }
  }
}

TEST_F(OpCalqueTest, ShadowControlsApplyAtOnceAndShowOnThePicture) {
  AddBitmapLayer();
  // A marker in a field without a control: the form has to change the record in place, not replace
  // it by a new one.
  Current()->ShadowInfos.Reserved = 77;
  Form->show();
  EXPECT_FALSE(Form->EdiDX->isEnabled());
  const TColor Before = Doc.GetColor(8, 8, true);
  Form->CBOmbre->click();
  EXPECT_TRUE(Form->EdiDX->isEnabled());
  // Flat style, so that the shadow's corner pixel has the full colour and can be compared exactly.
  Form->CmbStyle->setCurrentIndex(0);
  Form->EdiDX->SetValue(3);
  Form->EdiDY->SetValue(3);
  Form->ColorEditOmbre->SetColor(clBlue);
  Slide(Form->TBOpaciteShadow, 100);
  // A reference to the layer's own record; the values are there already, without OK having been
  // pressed.
  const TLayerShadowInfos& S = Current()->ShadowInfos;
  EXPECT_TRUE(S.DrawShadow);
  EXPECT_EQ(S.DX, 3);
  EXPECT_EQ(S.DY, 3);
  EXPECT_EQ(S.Color, clBlue);
  EXPECT_EQ(S.Opacity, 100);
  EXPECT_EQ(S.Reserved, 77);
  // The layer covers (2..5, 2..5); its flat, opaque blue shadow covers (5..8, 5..8).
  EXPECT_EQ(Doc.GetColor(8, 8, true), clBlue);
  EXPECT_NE(Before, clBlue);
  EXPECT_EQ(Doc.GetColor(3, 3, true), clRed);
}

TEST_F(OpCalqueTest, OpacityOfEachKindFollowsItsField) {
  AddBitmapLayer();
  Form->show();
  Slide(Form->TBOpacite, 40);
  EXPECT_EQ(Current()->Opacity, 40);
  EXPECT_EQ(Form->BmpOpacity, 40);
  EXPECT_EQ(Form->LblOpacite->text(), QStringLiteral("Opacité : 40%"));
  Form->BAnnuler->click();
  EXPECT_EQ(Current()->Opacity, 100) << "cancel puts the layer back";
  EXPECT_EQ(Form->BmpOpacity, 40) << "the field follows also a cancelled change";
  // Each kind has its own opacity field: this layer starts from its own 50, not from the 40 left
  // by the bitmap layer, and writes to ColorOpacity.
  AddColorLayer(clBlue, 50, false);
  Form->show();
  EXPECT_EQ(Form->TBOpacite->value(), 50);
  Slide(Form->TBOpacite, 70);
  EXPECT_EQ(Form->ColorOpacity, 70);
  Form->BOk->click();
  EXPECT_EQ(Current()->Opacity, 70);
}

TEST_F(OpCalqueTest, ColorLayerColourAndInversionShowOnThePicture) {
  AddColorLayer(clBlue, 100, false);
  Form->show();
  // At 100 % the colour layer covers the picture completely, so the composed pixel equals its
  // colour exactly.
  EXPECT_EQ(Doc.GetColor(1, 1, true), clBlue);
  Form->ColorEdit->SetColor(clLime);
  EXPECT_EQ(Current()->Color, clLime);
  EXPECT_EQ(Doc.GetColor(1, 1, true), clLime);
  Form->CBInverser->click();
  // Color2 serves as the inversion switch: 0 is off, and a second click must bring back exactly 0.
  EXPECT_NE(Current()->Color2, 0u);
  Form->CBInverser->click();
  EXPECT_EQ(Current()->Color2, 0u);
  Form->BOk->click();
  EXPECT_EQ(Current()->Color, clLime);
}

TEST_F(OpCalqueTest, AdjustLayerValuesAndReset) {
  TAdjustLayerInfos A;
  A.Reserved1 = 5;
  // Opacity 60 instead of the usual 100, so that the reset further down has something to change.
  AddAdjustLayer(A, 60);
  // Taken with the neutral layer already in place, so a later difference comes from the sliders
  // alone.
  const TColor Plain = Doc.GetColor(3, 3, true);
  Form->show();
  Slide(Form->TBLuminosite, 50);
  Slide(Form->TBContraste, -20);
  Slide(Form->TBSaturation, 30);
  Slide(Form->TBHue, -90);
  Slide(Form->TBGamma, 150);
  const TAdjustLayerInfos& I = Current()->AdjustInfos;
  EXPECT_EQ(I.Luminosity, 50);
  EXPECT_EQ(I.Contrast, -20);
  EXPECT_EQ(I.Saturation, 30);
  EXPECT_EQ(I.Hue, -90);
  EXPECT_EQ(I.Gamma, 1.5);
  // Applying an adjustment clears this field, unlike the shadow record, whose reserved value is
  // kept.
  EXPECT_EQ(I.Reserved1, 0);
  EXPECT_EQ(Form->LblHue->text(), QStringLiteral("Teinte : -90°"));
  EXPECT_NE(Doc.GetColor(3, 3, true), Plain);
  Form->BReset->click();
  EXPECT_EQ(Current()->Opacity, 100);
  // Reset gives the same record as a newly constructed one; its gamma of 1.0 shows as position
  // 100.
  EXPECT_EQ(Current()->AdjustInfos, TAdjustLayerInfos());
  EXPECT_EQ(Form->TBGamma->value(), 100);
}

// An existing layer's showing opens its undo step; a cancel removes it and puts every
// value back, the picture too.
TEST_F(OpCalqueTest, CancelRestoresTheLayerAndDropsItsStep) {
  AddAdjustLayer({}, 100);
  const TColor Plain = Doc.GetColor(3, 3, true);
  // Set before show, because the showing itself opens the undo step and gives it this title.
  Form->UndoTitle = QStringLiteral("Calque > Options");
  Form->show();
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miLayerOptions);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Calque > Options"));
  Slide(Form->TBLuminosite, 80);
  EXPECT_NE(Doc.GetColor(3, 3, true), Plain);
  Form->BAnnuler->click();
  EXPECT_EQ(Current()->AdjustInfos, TAdjustLayerInfos());
  EXPECT_EQ(Doc.GetColor(3, 3, true), Plain);
  // The fake window's log shows that the step was withdrawn and not just left behind.
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("AnnulerFiltre 1")));
}

TEST_F(OpCalqueTest, NewLayerOpensNoStepAndItsCancelAsksForItsRemoval) {
  AddColorLayer(clBlue, 50, false);
  int Removed = 0;
  int Confirmed = 0;
  QObject::connect(Form.get(), &TOpCalqueForm::NewLayerCancelled, [&] { ++Removed; });
  QObject::connect(Form.get(), &TOpCalqueForm::Confirmed, [&] { ++Confirmed; });
  // Must be set before show, which otherwise opens an undo step. With it a cancel does not
  // withdraw a step but emits NewLayerCancelled, and the receiver has to remove the layer.
  Form->Nouveau = true;
  Form->show();
  EXPECT_FALSE(HasUndoCall());
  Form->BAnnuler->click();
  EXPECT_EQ(Removed, 1);
  EXPECT_FALSE(Fake->Calls.contains(QStringLiteral("AnnulerFiltre 1")));
  // Shown a second time and confirmed: Confirmed fires once, and Removed stays at the 1 of the
  // earlier cancel.
  Form->show();
  Form->BOk->click();
  EXPECT_EQ(Confirmed, 1);
  EXPECT_EQ(Removed, 1);
}

// Options confirmed for one layer become those of the next new layer of its kind; a
// cancelled showing stores nothing.
TEST_F(OpCalqueTest, ConfirmedValuesBecomeTheRememberedOptions) {
  AddColorLayer(clBlue, 50, false);
  Form->show();
  Form->ColorEdit->SetColor(clYellow);
  Form->CBInverser->click();
  Slide(Form->TBOpacite, 33);
  Form->BOk->click();
  AddAdjustLayer({});
  Form->show();
  // 29 is one of the positions that truncation would turn into 28, so the stored gamma is tested
  // on a difficult value.
  Slide(Form->TBGamma, 29);
  Slide(Form->TBHue, 45);
  Form->BOk->click();
  AddBitmapLayer();
  Form->show();
  Form->CBOmbre->click();
  Form->CmbStyle->setCurrentIndex(2);
  Form->BAnnuler->click();

  // A second form, so the values can only come from the stored options and not from the members of
  // the first.
  TOpCalqueForm Fresh;
  TIniColorInfo C;
  Fresh.LoadIniColor(C);
  EXPECT_EQ(C.Opacity, 33);
  EXPECT_EQ(C.Color, clYellow);
  EXPECT_TRUE(C.Invert);
  TIniAdjustInfo A;
  // Set by the caller before loading; the load fills in the options and must leave this one alone.
  A.Adjust.Reserved2 = 9;
  Fresh.LoadIniAdjust(A);
  EXPECT_EQ(A.Opacity, 100);
  EXPECT_EQ(A.Adjust.Gamma, 0.29);
  EXPECT_EQ(A.Adjust.Hue, 45);
  EXPECT_EQ(A.Adjust.Reserved2, 9) << "the caller's reserved fields stay";
  TIniBmpInfo B;
  Fresh.LoadIniBmp(B);
  EXPECT_FALSE(B.Shadow.DrawShadow) << "the cancelled shadow was not stored";
  EXPECT_EQ(B.Shadow.Blur, 6u);
  EXPECT_EQ(B.Opacity, 100);
}

TEST_F(OpCalqueTest, StoredOpacityThatIsNoNumberGivesTheStartValue) {
  {
    // Written out and closed within the block, before the form reads the entries. The expectations
    // below show their order: 0 bitmap, 1 colour, 2 adjustment.
    TIniFile Ini(DialogsIniFile);
    Ini.WriteString(QStringLiteral("OpCalqueForm"), QStringLiteral("$Var0"), QStringLiteral("x"));
    Ini.WriteString(QStringLiteral("OpCalqueForm"), QStringLiteral("$Var1"), QStringLiteral("abc"));
    Ini.WriteString(QStringLiteral("OpCalqueForm"), QStringLiteral("$Var2"), QStringLiteral("20"));
    Ini.UpdateFile();
  }
  // Values that differ from the start values 100 and 50, so a result taken over from these fields
  // would be noticed.
  Form->BmpOpacity = 7;
  Form->ColorOpacity = 8;
  TIniBmpInfo B;
  Form->LoadIniBmp(B);
  TIniColorInfo C;
  Form->LoadIniColor(C);
  TIniAdjustInfo A;
  Form->LoadIniAdjust(A);
  EXPECT_EQ(B.Opacity, 100);
  EXPECT_EQ(C.Opacity, 50);
  EXPECT_EQ(A.Opacity, 20);
}

}  // namespace
