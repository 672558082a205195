// The values a designed dialog runs on OK (and previews with) are its record's, read from
// the controls bound to them: for each dialog, its controls moved away from their defaults
// (some hidden or disabled, as the dialog does for a picture that does not offer them)
// give exactly the values the controls show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controls/ColorEditor.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "controls/MySlider.h"
#include "controls/SmpPanel.h"
#include "dialogs/filters/ChgCoul2.h"
#include "dialogs/filters/FiltreCmp.h"
#include "dialogs/filters/FiltreDegrade.h"
#include "dialogs/filters/Index.h"
#include "dialogs/filters/Perso.h"
#include "dialogs/filters/ToneRange.h"
#include "dialogs/filters/Variante.h"
#include "dialogs/filters/WBalance.h"
#include "dialogs/filters/TubeDlg.h"
#include "dialogs/filters/VC.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Assembl.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/Decaler.h"
#include "dialogs/geometry/Horizon.h"
#include "dialogs/geometry/Inclin.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/OmbrExt.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "dialogs/geometry/Rot.h"

namespace {

using TWant = std::map<std::string, double>;

// One row of the table. Run hides the dialog's class, so rows for unrelated dialogs fit in one
// vector, and it hands the dialog out through Owner, so the caller decides how long it lives.
struct TValuesCase {
  // Kept as a bare pointer, so it must outlive the row; the rows pass string literals.
  const char* Name;
  // Makes the dialog, moves its controls and answers the values its OK runs.
  std::function<TCommandValues(std::unique_ptr<QWidget>& Owner)> Run;
  // Expected numbers by value name. Colours, indices and check boxes (0 or 1) share the double
  // type with real fractions such as 45.5; a 24-bit colour like 0x123456 (1193046) fits in a
  // double exactly.
  TWant Want;
};

// A row for a dialog of class T: Move sets its controls, Values reads what OK runs.
template <class T>
TValuesCase Row(const char* Name, std::function<void(T*)> Move, std::function<TCommandValues(const T*)> Values,
                TWant Want) {
  // Move and Values are captured by copy, because the row is run long after this call has
  // returned.
  return {Name,
          [Move, Values](std::unique_ptr<QWidget>& Owner) {
            // The typed pointer is kept next to Owner because Move and Values need T, while Owner
            // knows only QWidget. Owner takes the dialog before Move runs, so it is freed even if
            // Move throws.
            auto* D = new T;
            Owner.reset(D);
            Move(D);
            return Values(D);
          },
          std::move(Want)};
}

// For dialogs that answer through Values(). T has to be named at the call: the lambdas then
// convert to std::function, which deduction from a lambda could not do.
template <class T>
TValuesCase Row(const char* Name, std::function<void(T*)> Move, TWant Want) {
  return Row<T>(Name, std::move(Move), [](const T* D) { return D->Values(); }, std::move(Want));
}

// For dialogs that answer through RecordValues(). It needs a name of its own, since its parameters
// are the same as those of the three-argument Row.
template <class T>
TValuesCase FilterRow(const char* Name, std::function<void(T*)> Move, TWant Want) {
  return Row<T>(Name, std::move(Move), [](const T* D) { return D->RecordValues(); }, std::move(Want));
}

// Building the table creates no dialog; the lambdas are only stored here and run when the test
// calls Run. A new dialog needs a row here to be covered.
std::vector<TValuesCase> Cases() {
  return {
      Row<TNewBkgForm>("NewBackground", [](TNewBkgForm* D) { D->ColorEdit->SetColor(0x123456); },
                       {{"Colour", 0x123456}}),
      Row<TAssemblerForm>("Assemble", [](TAssemblerForm* D) { D->RGPos->SetItemIndex(2); }, {{"Side", 2}}),
      Row<TCadreExtForm>("OuterFrame",
                         [](TCadreExtForm* D) {
                           // Each control gets a number of its own, so two values read from each
                           // other's controls would fail the row.
                           D->SELargeur->SetValue(77);
                           D->ColorEdit->SetColor(0x123456);
                         },
                         {{"Width", 77}, {"Colour", 0x123456}}),
      // The flat style disables the radius, which keeps its number.
      Row<TOmbreExtForm>("OuterShadow",
                         [](TOmbreExtForm* D) {
                           // The two colours differ, 0x123456 and 0x654321, so that ShadowColour
                           // and Colour cannot be swapped unnoticed.
                           D->ColorEdit2->SetColor(0x123456);
                           D->SE2->SetValue(40);
                           D->SE1->SetValue(34);
                           D->SE3->SetValue(9);
                           D->RGPos->SetItemIndex(1);
                           D->SE4->SetValue(17);
                           // Choosing RBPlat is what gives Soft its 0.
                           D->RBPlat->setChecked(true);
                           D->SE4->setEnabled(false);
                           D->ColorEdit1->SetColor(0x654321);
                         },
                         {{"ShadowColour", 0x123456}, {"Opacity", 40}, {"Width", 34}, {"Margin", 9},
                          {"Position", 1}, {"Soft", 0}, {"Radius", 17}, {"Colour", 0x654321}}),
      // A picture of one layer hides all layers, a paletted one smoothing: both are off;
      // the colour of a transparent background is kept though its box is disabled.
      Row<TInclinerForm>("Skew",
                         [](TInclinerForm* D) {
                           // A negative position checks that the sign survives the reading.
                           D->TB->setValue(-30);
                           D->RBVert->setChecked(true);
                           D->ColorEdit->SetColor(0x123456);
                           D->ColorEdit->setEnabled(false);
                           // Checked before it is hidden, so the expected 0 can only come from the
                           // hiding and not from a box that was off anyway.
                           D->CBLisser->setChecked(true);
                           D->CBLisser->hide();
                           D->CBTous->setChecked(true);
                           D->CBTous->hide();
                         },
                         {{"Amount", -30}, {"Vertical", 1}, {"Colour", 0x123456}, {"Smooth", 0}, {"AllLayers", 0}}),
      Row<TRotForm>("Rotation",
                    [](TRotForm* D) {
                      // The half degree would be lost if the value passed through an integer on
                      // its way.
                      D->SEAngle->SetValue(45.5);
                      D->ColorEdit->SetColor(0x123456);
                      D->ColorEdit->setEnabled(false);
                      D->CBAjuster->setChecked(false);
                      // Nothing in the row shows the dialog, yet Smooth must be 1. A box therefore
                      // counts as hidden only when it was hidden itself, not merely because its
                      // window is not on screen.
                      D->CBLisser->setChecked(true);
                      D->CBTous->setChecked(true);
                      D->CBTous->hide();
                    },
                    {{"Angle", 45.5}, {"Colour", 0x123456}, {"Enlarge", 0}, {"Smooth", 1}, {"AllLayers", 0}}),
      // Optimising is not offered for a transparent background but stays as chosen.
      Row<TAdapterForm>("Fit",
                        [](TAdapterForm* D) {
                          D->EdiL->SetValue(700);
                          D->EdiH->SetValue(500);
                          D->CBOptimiser->setChecked(false);
                          D->CBOptimiser->setEnabled(false);
                          D->CBDeformer->setChecked(true);
                          D->CBTous->hide();
                        },
                        {{"MaxWidth", 700}, {"MaxHeight", 500}, {"Optimise", 0}, {"Deform", 1}, {"AllLayers", 0}}),
      Row<THorizonForm>("Horizon", [](THorizonForm* D) { D->CBCrop->setChecked(false); }, {{"Angle", 0}, {"Crop", 0}}),
      // The sizes in pixels, the resolution as typed in pixels per inch.
      Row<TRedimForm>("ImageSize",
                      [](TRedimForm* D) {
                        // The unit and CBProportions are set before the sizes, so that 640 and 480
                        // are entered with both modes already in place and must come back
                        // unchanged.
                        D->CmbUnit->setCurrentIndex(0);
                        D->CBProportions->setChecked(false);
                        D->EdiL->SetValue(640);
                        D->EdiH->SetValue(480);
                        D->CmbRes->setCurrentIndex(0);
                        D->EdiRes->SetValue(300);
                        // Resample is the index in the list itself, so reordering the entries of
                        // CmbFiltres changes what a stored 6 means.
                        D->CmbFiltres->setCurrentIndex(6);
                        D->CBTous->hide();
                      },
                      {{"Width", 640}, {"Height", 480}, {"Resample", 6}, {"Resolution", 300}, {"AllLayers", 0}}),
      Row<TRecadrerForm>("CanvasSize",
                         [](TRecadrerForm* D) {
                           D->CmbUnit->setCurrentIndex(0);
                           D->EdiL->SetValue(300);
                           D->EdiH->SetValue(200);
                           D->ColorEdit->SetColor(0x123456);
                           D->ColorEdit->setEnabled(false);
                           // Calls the click handler directly in place of a mouse click. The
                           // button's place in TB is the value: TB[2] gives Position 2.
                           D->TBClick(D->TB[2]);
                         },
                         {{"Width", 300}, {"Height", 200}, {"Colour", 0x123456}, {"Position", 2}}),
      Row<TDecalerForm>("Shift",
                        [](TDecalerForm* D) {
                          // The radio buttons carry the sign and the spin boxes the size: 12 with
                          // RBGauche gives DX -12, while 7 with RBBas gives DY 7.
                          D->RBGauche->setChecked(true);
                          D->SEDX->SetValue(12);
                          D->RBBas->setChecked(true);
                          D->SEDY->SetValue(7);
                        },
                        {{"DX", -12}, {"DY", 7}}),
      Row<TIndexForm>("IndexedColours",
                      [](TIndexForm* D) {
                        // The current page decides Palette, here 1 for TshAuto. Colours and System
                        // are read from their own groups as well, whichever page is in front.
                        D->PageControl->setCurrentWidget(D->TshAuto);
                        D->RGManuel->SetItemIndex(2);
                        D->CBDiffusion->setChecked(false);
                        D->RGAuto->SetItemIndex(3);
                      },
                      {{"Palette", 1}, {"Colours", 2}, {"Diffusion", 0}, {"System", 3}}),
      FilterRow<TAlphaProgContour>("FeatheredEdge",
                                   [](TAlphaProgContour* D) {
                                     // A slider gives its position and a radio group the index of
                                     // its chosen item, so index 1 of RGInflate becomes Contract
                                     // 1.
                                     D->TBN->setValue(40);
                                     D->RGInflate->SetItemIndex(1);
                                   },
                                   {{"Radius", 40}, {"Contract", 1}}),
      FilterRow<TAlphaOpacity>("Opacity",
                               [](TAlphaOpacity* D) {
                                 D->TBN->setValue(60);
                                 D->CBReset->setChecked(true);
                               },
                               {{"Opacity", 60}, {"Reset", 1}}),
      FilterRow<TAlphaGradientForm>("TransparentGradient",
                                    [](TAlphaGradientForm* D) {
                                      D->TBN->setValue(7);
                                      D->DirEdit->SetDirection(2);
                                    },
                                    {{"Level", 7}, {"Direction", 2}}),
      FilterRow<TAlphaColorForm>("TransparencyColour",
                                 [](TAlphaColorForm* D) {
                                   // The two sliders stand at different positions, 55 and 35, to
                                   // tell Tolerance from Opacity.
                                   D->TBN->setValue(55);
                                   D->ColorEdit->SetColor(0x123456);
                                   D->TBAlpha->setValue(35);
                                 },
                                 {{"Tolerance", 55}, {"Color", 0x123456}, {"Opacity", 35}}),
      // The scale bar shows only in the position mode, and is read in every mode.
      FilterRow<TTubeForm>("Tube",
                           [](TTubeForm* D) {
                             D->TBEchelle->setValue(20);
                             // Hiding does not zero a slider as it does a check box: Scale must
                             // still be 20.
                             D->TBEchelle->hide();
                           },
                           {{"Scale", 20}}),
      FilterRow<TVCForm>("Veilcraft",
                         [](TVCForm* D) {
                           D->LstFormat->SetItemIndex(1);
                           // Disabling comes after the choice and must not reset it, so Mode stays
                           // 1.
                           D->LstFormat->setEnabled(false);
                         },
                         {{"Mode", 1}}),
      FilterRow<TChgCouleur2Form>("ColourRange",
                                  [](TChgCouleur2Form* D) {
                                    D->ColorEdit1->SetColor(0x123456);
                                    // The second colour comes from a panel and not from an editor,
                                    // so both kinds of control are covered.
                                    D->PnlCouleur->SetColor(0x00FF00);
                                    D->TBN2->setValue(120);
                                  },
                                  {{"Color1", 0x123456}, {"Color2", 0x00FF00}, {"Tolerance", 120}}),
      FilterRow<TPersoForm>("CustomKernel",
                            [](TPersoForm* D) {
                              // SE[0] to SE[24] are the kernel cells, and 25 and 26 the divisor
                              // and offset. The first, middle and last cells are set, which would
                              // show a shift in the numbering; cell 1 is left alone and must read
                              // 0.
                              D->SE[0]->SetValue(-3);
                              D->SE[12]->SetValue(9);
                              D->SE[24]->SetValue(4);
                              D->SE[25]->SetValue(5);
                              D->SE[26]->SetValue(20);
                            },
                            {{KernelCellName(0), -3},
                             {KernelCellName(12), 9},
                             {KernelCellName(24), 4},
                             {KernelCellName(1), 0},
                             {"Divisor", 5},
                             {"Offset", 20}}),
      FilterRow<TVarianteForm>("TintVariation",
                               [](TVarianteForm* D) {
                                 D->TBN->setValue(200);
                                 // The checked button among several gives the number, so RB2 means
                                 // Method 2.
                                 D->RB2->setChecked(true);
                               },
                               {{"Hue", 200}, {"Method", 2}}),
      // A reference not in use keeps its colour though its editor is disabled.
      FilterRow<TWBalanceForm>("WhiteBalance",
                               [](TWBalanceForm* D) {
                                 D->TBN->setValue(30);
                                 D->ColorEdit1->SetColor(0x202020);
                                 // UseShadows turns 0, but Dark must still give the 0x202020 set
                                 // just before.
                                 D->CBShadows->setChecked(false);
                                 D->ColorEdit2->SetColor(0xF0E0D0);
                               },
                               {{"Intensity", 30}, {"UseShadows", 0}, {"Dark", 0x202020}, {"Light", 0xF0E0D0}}),
      FilterRow<TGradientForm>("Gradient",
                               [](TGradientForm* D) {
                                 D->ColorEdit1->SetColor(0x112233);
                                 D->ColorEdit1->setEnabled(false);
                                 D->ColorEdit2->SetColor(0x445566);
                               },
                               {{"Color1", 0x112233}, {"Color2", 0x445566}}),
      FilterRow<TLevelsExForm>("ToneRange",
                               [](TLevelsExForm* D) {
                                 // The first argument picks the handle: 0 feeds Shadows and 1
                                 // Highlights. The 350 lies above 255, so a value squeezed into a
                                 // byte would come back as 94.
                                 D->Slider->SetPosProperty(0, 60);
                                 D->Slider->SetPosProperty(1, 350);
                               },
                               {{"Shadows", 60}, {"Highlights", 350}}),
  };
}

// Runs each row on a fresh dialog and compares only the names listed in Want; further values in
// the record are not looked at. A failed ASSERT ends the whole test, leaving the later rows unrun,
// while a failed EXPECT lets it go on.
TEST(DialogValues, OkRunsTheValuesTheControlsShow) {
  for (const TValuesCase& C : Cases()) {
    // Adds the row's name to any failure below, as all rows share the same assertions.
    SCOPED_TRACE(C.Name);
    // Declared inside the loop, so each dialog is destroyed before the next is made, and before V,
    // so it outlives the values read from it.
    std::unique_ptr<QWidget> Owner;
    const TCommandValues V = C.Run(Owner);
    // An empty record is reported as such, before any name is looked up.
    ASSERT_GT(V.Count(), 0);
    for (const auto& [Name, Value] : C.Want) {
      // A negative index means the name is absent. Checking it first keeps a missing value apart
      // from one that is really 0, which many rows expect.
      ASSERT_GE(V.IndexOf(Name.c_str()), 0) << Name;
      EXPECT_DOUBLE_EQ(V.Get(Name.c_str()), Value) << Name;
    }
  }
}

}  // namespace
