// The noise, rank, sharpening, dust removal and local contrast dialogs: OK leaves exactly
// what their routines give for the dialog's settings, Cancel gives every byte back, and
// the dust removal dialog reshapes the unsharp mask dialog it comes from.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "FilterFixture.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/Convolution.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "platform/Arith.h"
#include "platform/IniFiles.h"

namespace {

using gwtest::SameBitmaps;

// These pointers stay null until Open or CreateFormOnce fills them, and the tests below share
// them. The lambdas in the case tables therefore read them when they are called, after the dialog
// exists, and not when the table is built.
TNoizeForm* NoizeDlg = nullptr;
TMinForm* MinDlg = nullptr;
TMaxForm* MaxDlg = nullptr;
TSharpMoreForm* SharpMoreDlg = nullptr;
TUnsharpMaskForm* UnsharpDlg = nullptr;
TDeNoiseForm* DeNoiseDlg = nullptr;
TMicroContrastForm* MicroCtrDlg = nullptr;
THighPassForm* HighPassDlg = nullptr;

class NoiseSharpenDialogs : public FilterDialogTest {
 protected:
  // Takes the pointer by reference so that Open can fill the global, then hands the same dialog
  // back as its base type. That lets dialogs of different classes share one function signature in
  // the tables below.
  template <class T>
  TFilterNForm* OpenAs(T*& Form) {
    Open(Form);
    return Form;
  }
};

TEST_F(NoiseSharpenDialogs, OkGivesTheRoutineResult) {
  constexpr uint32_t Seed = 20261214;
  // The order of the cases matters. The softened unsharp mask and the dust by channel change a
  // single control and count on the values the case before them left in the same dialog.
  const struct {
    const char* Name;
    std::function<TFilterNForm*()> Open;
    std::function<void()> Set;
    std::function<void(TBitmap*, TRect)> Routine;
  } Cases[] = {
      {"noise", [this] { return OpenAs(NoizeDlg); }, [] { NoizeDlg->TBN->setValue(40); },
       [](TBitmap* B, TRect R) { AddNoise(B, 40, R); }},
      {"grey noise", [this] { return OpenAs(NoizeDlg); },
       [] {
         // The box alone decides between AddNoise and AddNoiseUniform, while the bar gives the
         // amount to both.
         NoizeDlg->TBN->setValue(75);
         NoizeDlg->CBUniform->setChecked(true);
       },
       [](TBitmap* B, TRect R) { AddNoiseUniform(B, 75, R); }},
      {"minimum", [this] { return OpenAs(MinDlg); }, [] { MinDlg->TBN->setValue(2); },
       [](TBitmap* B, TRect R) { MinimumFilter(B, 2, R); }},
      {"maximum", [this] { return OpenAs(MaxDlg); }, [] { MaxDlg->TBN->setValue(3); },
       [](TBitmap* B, TRect R) { MaximumFilter(B, 3, R); }},
      {"sharpen more", [this] { return OpenAs(SharpMoreDlg); },
       [] {
         // The two bars reach the routine in this order: 9 from TBN, then 160 from TBPct.
         SharpMoreDlg->TBN->setValue(9);
         SharpMoreDlg->TBPct->setValue(160);
       },
       [](TBitmap* B, TRect R) { SharpenMore(B, 9, 160, R); }},
      {"unsharp mask", [this] { return OpenAs(UnsharpDlg); },
       [] {
         // The main bar is the routine's second number, not its first: radius 2, then amount 140,
         // then threshold 8.
         UnsharpDlg->TBN->setValue(140);
         UnsharpDlg->TBRadius->setValue(2);
         UnsharpDlg->TBSeuil->setValue(8);
         // The box starts checked in a new dialog, so the hard variant has to clear it. The next
         // case checks it again and expects the same 2, 140 and 8 with only the flag turned to
         // true.
         UnsharpDlg->CBSoft->setChecked(false);
       },
       [](TBitmap* B, TRect R) { UnsharpMask(B, 2, 140, 8, false, R, true); }},
      {"unsharp mask softened", [this] { return OpenAs(UnsharpDlg); },
       [] { UnsharpDlg->CBSoft->setChecked(true); },
       [](TBitmap* B, TRect R) { UnsharpMask(B, 2, 140, 8, true, R, true); }},
      {"dust by brightness", [this] { return OpenAs(DeNoiseDlg); },
       [] {
         // Radius comes first here too, so the bars 80, 2 and 16 arrive as 2, 80, 16. The next
         // case reuses all three and only switches the radio button.
         DeNoiseDlg->TBN->setValue(80);
         DeNoiseDlg->TBRadius->setValue(2);
         DeNoiseDlg->TBSeuil->setValue(16);
       },
       [](TBitmap* B, TRect R) { DeNoiseLuminosity(B, 2, 80, 16, R); }},
      {"dust by channel", [this] { return OpenAs(DeNoiseDlg); }, [] { DeNoiseDlg->RB_RGB->setChecked(true); },
       [](TBitmap* B, TRect R) { DeNoiseRGB(B, 2, 80, 16, R); }},
      {"micro contrast", [this] { return OpenAs(MicroCtrDlg); },
       [] {
         MicroCtrDlg->TBN->setValue(60);
         MicroCtrDlg->TBRadius->setValue(4);
       },
       [](TBitmap* B, TRect R) { MicroContrast(B, 4, 60, false, R); }},
      {"high pass", [this] { return OpenAs(HighPassDlg); }, [] { HighPassDlg->TBN->setValue(5); },
       [](TBitmap* B, TRect R) { HighPass(B, 5, R); }},
  };
  for (const auto& C : Cases) {
    // Each case starts from the original pixels; otherwise a filter would run on the result of the
    // one before it, while Expected is compared as if it had not.
    Layer()->Assign(Original.get());
    TFilterNForm* F = C.Open();
    C.Set();
    // The noise routines draw random numbers, so the same seed is set just before the dialog's
    // pass and again before the direct call. Without both, equal settings would still give
    // different pixels.
    Rng::RandSeed = Seed;
    F->BOk->click();
    Rng::RandSeed = Seed;
    EXPECT_TRUE(SameBitmaps(*Expected(C.Routine), *Layer())) << C.Name;
    EXPECT_EQ(LastFilter.Sender, F) << C.Name;
    // Guards the comparison above: a filter that did nothing, both in the dialog and in the
    // routine, would otherwise pass.
    EXPECT_FALSE(SameBitmaps(*Original, *Layer())) << C.Name;
  }
}

TEST_F(NoiseSharpenDialogs, CancelRestoresEveryByte) {
  const std::vector<std::function<TFilterNForm*()>> Openers = {
      [this] { return OpenAs(NoizeDlg); },     [this] { return OpenAs(MinDlg); },
      [this] { return OpenAs(MaxDlg); },       [this] { return OpenAs(SharpMoreDlg); },
      [this] { return OpenAs(UnsharpDlg); },   [this] { return OpenAs(DeNoiseDlg); },
      [this] { return OpenAs(MicroCtrDlg); },  [this] { return OpenAs(HighPassDlg); },
  };
  // The layer is not reset between dialogs. Each one starts from the original only because the
  // Cancel before it restored it, so one failure can show up again in the dialogs that follow.
  for (const auto& OpenOne : Openers) {
    TFilterNForm* F = OpenOne();
    // The far end of the bar makes the preview change pixels whichever dialog is open.
    F->TBN->setValue(F->TBN->maximum());
    F->BApercuClick();
    // The preview must have altered the layer first, or the check after Cancel would prove
    // nothing.
    EXPECT_FALSE(SameBitmaps(*Original, *Layer())) << F->objectName().toStdString();
    F->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer())) << F->objectName().toStdString();
    EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1"))) << F->objectName().toStdString();
    // A cancelled filter must leave nothing behind for Repeat to run.
    EXPECT_FALSE(LastFilter.Event);
  }
}

TEST_F(NoiseSharpenDialogs, NoiseDiffersFromPassToPass) {
  Open(NoizeDlg);
  NoizeDlg->TBN->setValue(60);
  NoizeDlg->BApercuClick();
  // A copy is needed because the second preview writes over the same layer.
  auto First = gwtest::Copy(*Layer());
  // A slider signals only a real change of value, so going to 61 and back lets the dialog see a
  // change yet end at the same amount. With no seed set here, any difference between the passes
  // comes from the noise itself.
  NoizeDlg->TBN->setValue(61);
  NoizeDlg->TBN->setValue(60);
  NoizeDlg->BApercuClick();
  EXPECT_FALSE(SameBitmaps(*First, *Layer()));
}

TEST_F(NoiseSharpenDialogs, DustRemovalReshapesTheUnsharpMaskDialog) {
  CreateFormOnce(UnsharpDlg);
  CreateFormOnce(DeNoiseDlg);
  EXPECT_EQ(UnsharpDlg->objectName(), QStringLiteral("TUnsharpMaskForm"));
  EXPECT_EQ(DeNoiseDlg->objectName(), QStringLiteral("TDeNoiseForm"));
  EXPECT_EQ(DeNoiseDlg->windowTitle(), QStringLiteral("Antipoussière"));
  // Object names are checked because they are also the keys under which the values are stored;
  // renaming a control would lose its stored value.
  EXPECT_EQ(UnsharpDlg->CBSoft->objectName(), QStringLiteral("CheckBox3"));
  EXPECT_TRUE(UnsharpDlg->CBSoft->isChecked());
  // Both the member and the child widget must be gone: a leftover widget could still be found by
  // name, and a leftover pointer would dangle.
  EXPECT_EQ(DeNoiseDlg->CBSoft, nullptr);
  EXPECT_EQ(DeNoiseDlg->findChild<QCheckBox*>(QStringLiteral("CheckBox3")), nullptr);
  // The range is narrower than that of the unsharp mask, whose bar accepts 140 in the first test.
  EXPECT_EQ(DeNoiseDlg->TBN->minimum(), 0);
  EXPECT_EQ(DeNoiseDlg->TBN->maximum(), 100);
  EXPECT_EQ(DeNoiseDlg->TBN->value(), 50);
  EXPECT_EQ(DeNoiseDlg->LblN->text(), QStringLiteral("Gain : 50%"));
  EXPECT_EQ(DeNoiseDlg->TBRadius->objectName(), QStringLiteral("TrackBar1"));
  EXPECT_EQ(DeNoiseDlg->TBSeuil->objectName(), QStringLiteral("TrackBar2"));
  EXPECT_EQ(DeNoiseDlg->RB_Lum->objectName(), QStringLiteral("RadioButton4"));
  EXPECT_EQ(DeNoiseDlg->RB_RGB->objectName(), QStringLiteral("RadioButton5"));
  EXPECT_EQ(DeNoiseDlg->RB_RGB->text(), QStringLiteral("Couleur"));
  EXPECT_TRUE(DeNoiseDlg->RB_Lum->isChecked());
  // The buttons sit under the last radio button, the freed box leaves no gap.
  EXPECT_LT(DeNoiseDlg->CBRealTime->y(), DeNoiseDlg->RB_RGB->y() + DeNoiseDlg->RB_RGB->height() + 40);
}

TEST_F(NoiseSharpenDialogs, ValuesAreStoredUnderTheirKeys) {
  Open(DeNoiseDlg);
  DeNoiseDlg->TBN->setValue(35);
  DeNoiseDlg->TBRadius->setValue(7);
  DeNoiseDlg->TBSeuil->setValue(40);
  EXPECT_EQ(DeNoiseDlg->LblSeuil->text(), QStringLiteral("Seuil : 40"));
  EXPECT_EQ(DeNoiseDlg->LblRadius->text(), QStringLiteral("Rayon : 7 pixels"));
  DeNoiseDlg->RB_RGB->setChecked(true);
  DeNoiseDlg->BOk->click();
  Open(SharpMoreDlg);
  SharpMoreDlg->TBPct->setValue(250);
  EXPECT_EQ(SharpMoreDlg->LblPct->text(), QStringLiteral("Gain : 250%"));
  SharpMoreDlg->BOk->click();

  const TIniFile Ini(DialogsIniFile);
  // A missing key reads as ERR, which no control here stores, so absence can be told from any real
  // value.
  const auto Read = [&Ini](const char* Section, const char* Key) {
    return Ini.ReadString(QLatin1String(Section), QLatin1String(Key), QStringLiteral("ERR"));
  };
  EXPECT_EQ(Read("TDeNoiseForm", "TBN"), "35");
  EXPECT_EQ(Read("TDeNoiseForm", "TrackBar1"), "7");
  EXPECT_EQ(Read("TDeNoiseForm", "TrackBar2"), "40");
  EXPECT_NE(Read("TDeNoiseForm", "RadioButton4"), "ERR");
  EXPECT_NE(Read("TDeNoiseForm", "RadioButton5"), "ERR");
  EXPECT_EQ(Read("TDeNoiseForm", "CheckBox3"), "ERR");
  // The section is the dialog's object name, which has no leading T here, unlike TDeNoiseForm
  // above.
  EXPECT_EQ(Read("SharpMoreForm", "TrackBar1"), "250");

  // These changes are made after OK and are never stored. Opening again must drop them and bring
  // back radius 7 and the colour button.
  DeNoiseDlg->TBRadius->setValue(1);
  DeNoiseDlg->RB_Lum->setChecked(true);
  Open(DeNoiseDlg);
  EXPECT_EQ(DeNoiseDlg->TBRadius->value(), 7);
  EXPECT_TRUE(DeNoiseDlg->RB_RGB->isChecked());
  EXPECT_FALSE(DeNoiseDlg->RB_Lum->isChecked());
}

TEST_F(NoiseSharpenDialogs, RankAndHighPassDialogsKeepTheDesignedSize) {
  // A bare base form gives the reference size and button position, so no pixel numbers are written
  // into the test.
  TFilterNForm Plain;
  // Each comma expression creates the form first and then yields its pointer, which would still be
  // null if it were listed alone.
  for (TFilterNForm* F : std::initializer_list<TFilterNForm*>{(CreateFormOnce(MinDlg), MinDlg),
                                                              (CreateFormOnce(MaxDlg), MaxDlg),
                                                              (CreateFormOnce(HighPassDlg), HighPassDlg)}) {
    EXPECT_EQ(F->size(), Plain.size()) << F->objectName().toStdString();
    EXPECT_EQ(F->BOk->geometry(), Plain.BOk->geometry()) << F->objectName().toStdString();
  }
  CreateFormOnce(NoizeDlg);
  // This dialog adds a box to the base layout, so its buttons have to move down below it.
  EXPECT_GT(NoizeDlg->BOk->y(), NoizeDlg->CBUniform->y());
  EXPECT_EQ(NoizeDlg->CBUniform->objectName(), QStringLiteral("CheckBox1"));
  EXPECT_EQ(HighPassDlg->LblN->text(), QStringLiteral("Rayon : 3 pixels"));
  EXPECT_EQ(NoizeDlg->LblN->text(), QStringLiteral("Quantité : 30"));
}

}  // namespace
