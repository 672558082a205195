// The dialogs whose command is a record: OK leaves exactly what their record gives when
// the runner runs it with no window and the values the dialog held, and Repeat runs that
// record again after the dialog is gone.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "controls/LastFilter.h"
#include "controls/MyDirection.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/Filtres24.h"

namespace {

using gwtest::SameBitmaps;

TCustomRegForm* CustomRegDlg = nullptr;
TRGBForm* RGBDlg = nullptr;
TLumForm* LumDlg = nullptr;
TCtrForm* CtrDlg = nullptr;
THueSatForm* HueSatDlg = nullptr;
TGammaForm* GammaDlg = nullptr;
TBoxBlurForm* BoxDlg = nullptr;
TGaussBlurForm* GaussDlg = nullptr;
TDirectionBlurForm* DirectionDlg = nullptr;
TEstampForm* EstampDlg = nullptr;
TReliefForm* ReliefDlg = nullptr;
TMinForm* MinDlg = nullptr;
TMaxForm* MaxDlg = nullptr;
TSharpMoreForm* SharpDlg = nullptr;
TUnsharpMaskForm* UnsharpDlg = nullptr;
TDeNoiseForm* DeNoiseDlg = nullptr;
TMicroContrastForm* MicroDlg = nullptr;
THighPassForm* HighPassDlg = nullptr;

struct RecordCase {
  const char* Name;
  // Opens the dialog as the main window does and moves its controls off their defaults.
  std::function<TFilterNForm*()> OpenAndSet;
  const TCommandRecord* Record;
  TModifInfo Kind = TModifInfo::miFiltre;
  bool Alpha = false;
};

class FilterRecords : public FilterDialogTest {
 protected:
  // The layer gets a mask: opaque on the left half, a ramp on the right.
  void GiveLayerAMask() {
    TBitmap* M = Doc.Layers()->GetItem(0)->Mask();
    M->SetSize(Original->Width(), Original->Height());
    M->SetPixelFormat(pf8bit);
    for (int Y = 0; Y < M->Height(); ++Y) {
      uint8_t* Row = static_cast<uint8_t*>(M->ScanLine(Y));
      for (int X = 0; X < M->Width(); ++X) Row[X] = X < M->Width() / 2 ? 0 : uint8_t(std::min(255, X * 20 + Y * 3));
    }
  }

  template <class T>
  TFilterNForm* OpenWith(T*& Form, TModifInfo Kind, const std::function<void(T*)>& Set) {
    Open(Form, Kind);
    Set(Form);
    return Form;
  }

  std::vector<RecordCase> Cases() {
    return {
      {"custom", [this] {
         return OpenWith<TCustomRegForm>(CustomRegDlg, TModifInfo::miFiltre, [](TCustomRegForm* D) {
           D->TBN->setValue(20);
           D->TBCtr->setValue(-30);
           D->TBSat->setValue(40);
           D->TBHue->setValue(25);
           D->TBGam->setValue(140);
           D->CmbChannel->setCurrentIndex(5);
         });
       }, &CustomRegRecord},
      {"balance", [this] {
         return OpenWith<TRGBForm>(RGBDlg, TModifInfo::miFiltre, [](TRGBForm* D) {
           D->TBN->setValue(60);
           D->TBG->setValue(-40);
           D->TBB->setValue(25);
           D->CBMidtones->setChecked(true);
         });
       }, &RGBRecord},
      {"brightness", [this] {
         return OpenWith<TLumForm>(LumDlg, TModifInfo::miFiltre, [](TLumForm* D) {
           D->TBN->setValue(15);
           D->TBR->setValue(-35);
           D->TBB->setValue(50);
         });
       }, &LumRecord},
      {"contrast", [this] {
         return OpenWith<TCtrForm>(CtrDlg, TModifInfo::miFiltre, [](TCtrForm* D) {
           D->TBN->setValue(45);
           D->TBG->setValue(20);
         });
       }, &CtrRecord},
      {"hue", [this] {
         return OpenWith<THueSatForm>(HueSatDlg, TModifInfo::miFiltre, [](THueSatForm* D) {
           D->TBN->setValue(-90);
           D->TBSat->setValue(-50);
           D->TBR->setValue(30);
         });
       }, &HueSatRecord},
      {"gamma", [this] {
         return OpenWith<TGammaForm>(GammaDlg, TModifInfo::miFiltre, [](TGammaForm* D) {
           D->TBN->setValue(180);
           D->TBG->setValue(60);
         });
       }, &GammaRecord},
      {"box blur", [this] {
         return OpenWith<TBoxBlurForm>(BoxDlg, TModifInfo::miFiltreBM, [](TBoxBlurForm* D) { D->TBN->setValue(2); });
       }, &BoxBlurRecord, TModifInfo::miFiltreBM},
      {"gaussian blur with its mask", [this] {
         return OpenWith<TGaussBlurForm>(GaussDlg, TModifInfo::miFiltreBM, [](TGaussBlurForm* D) {
           D->TBN->setValue(2);
           D->CBAlpha->setChecked(true);
         });
       }, &GaussBlurRecord, TModifInfo::miFiltreBM, true},
      {"motion blur", [this] {
         return OpenWith<TDirectionBlurForm>(DirectionDlg, TModifInfo::miFiltre, [](TDirectionBlurForm* D) {
           D->TBN->setValue(2);
           D->DirEdit->SetDirection(1);
         });
       }, &DirectionBlurRecord},
      {"emboss", [this] {
         return OpenWith<TEstampForm>(EstampDlg, TModifInfo::miFiltre, [](TEstampForm* D) {
           D->DirEdit->SetDirection(2);
           D->EdiWidth->SetValue(2);
         });
       }, &EstampRecord},
      {"relief", [this] {
         return OpenWith<TReliefForm>(ReliefDlg, TModifInfo::miFiltre, [](TReliefForm* D) {
           D->TBN->setValue(60);
           D->DirEdit->SetDirection(4);
           D->RB_Hard->setChecked(true);
         });
       }, &ReliefRecord},
      {"minimum", [this] {
         return OpenWith<TMinForm>(MinDlg, TModifInfo::miFiltre, [](TMinForm* D) { D->TBN->setValue(2); });
       }, &MinRecord},
      {"maximum", [this] {
         return OpenWith<TMaxForm>(MaxDlg, TModifInfo::miFiltre, [](TMaxForm* D) { D->TBN->setValue(3); });
       }, &MaxRecord},
      {"sharpen more", [this] {
         return OpenWith<TSharpMoreForm>(SharpDlg, TModifInfo::miFiltre, [](TSharpMoreForm* D) {
           D->TBN->setValue(35);
           D->TBPct->setValue(180);
         });
       }, &SharpMoreRecord},
      {"unsharp mask", [this] {
         return OpenWith<TUnsharpMaskForm>(UnsharpDlg, TModifInfo::miFiltre, [](TUnsharpMaskForm* D) {
           D->TBN->setValue(150);
           D->TBRadius->setValue(2);
           D->TBSeuil->setValue(4);
           D->CBSoft->setChecked(false);
         });
       }, &UnsharpMaskRecord},
      {"dust removal", [this] {
         return OpenWith<TDeNoiseForm>(DeNoiseDlg, TModifInfo::miFiltre, [](TDeNoiseForm* D) {
           D->TBN->setValue(80);
           D->TBRadius->setValue(2);
           D->RB_RGB->setChecked(true);
         });
       }, &DeNoiseRecord},
      {"micro contrast", [this] {
         return OpenWith<TMicroContrastForm>(MicroDlg, TModifInfo::miFiltre, [](TMicroContrastForm* D) {
           D->TBN->setValue(70);
           D->TBRadius->setValue(2);
         });
       }, &MicroContrastRecord},
      {"high pass", [this] {
         return OpenWith<THighPassForm>(HighPassDlg, TModifInfo::miFiltre, [](THighPassForm* D) { D->TBN->setValue(2); });
       }, &HighPassRecord},
  };
  }
};

TEST_F(FilterRecords, EachRecordRunWithNoWindowGivesTheDialogsOkAndRepeatsWithoutIt) {
  for (const RecordCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Doc.Layers()->GetItem(0)->Mask()->SetSize(0, 0);
    if (C.Alpha) GiveLayerAMask();
    const std::unique_ptr<TBitmap> MaskBefore = gwtest::Copy(*Fake->LeMasque());
    TFilterNForm* D = C.OpenAndSet();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->CommandRecord(), C.Record);
    const TCommandValues Values = D->RecordValues();
    EXPECT_FALSE(Values == TCommandValues(C.Record->Params)) << "the case must leave the defaults";
    D->BOk->click();
    ASSERT_TRUE(LastFilter.Event);
    const TNotifyEvent Repeat = LastFilter.Event;
    EXPECT_EQ(LastFilter.Flag, C.Record->RepeatFlag);
    const auto ByDialog = gwtest::Copy(*Layer());
    const auto MaskByDialog = gwtest::Copy(*Fake->LeMasque());
    EXPECT_FALSE(SameBitmaps(*ByDialog, *Original)) << "the settings must change the picture";

    // The same record with the dialog's values, no window involved.
    Layer()->Assign(Original.get());
    Fake->LeMasque()->Assign(MaskBefore.get());
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, Values, nullptr));
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
    EXPECT_TRUE(SameBitmaps(*MaskByDialog, *Fake->LeMasque()));
    if (C.Alpha) {
      EXPECT_FALSE(SameBitmaps(*MaskBefore, *Fake->LeMasque())) << "the mask is blurred too";
    }

    // Repeat after the OK: the record again, as a new step of its kind, with the dialog gone.
    Layer()->Assign(Original.get());
    Fake->LeMasque()->Assign(MaskBefore.get());
    DestroyOwnedForms();
    Fake->Calls.clear();
    Repeat(nullptr);
    EXPECT_EQ(Fake->Calls.value(0), QStringLiteral("PreparerUndo %1 %2").arg(int(C.Kind)).arg(CommandTitle(*C.Record)));
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  }
}

}  // namespace
