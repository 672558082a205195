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
#include "controls/ColorEditor.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreCmp.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/Filtres24.h"
#include "platform/Arith.h"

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
TAlphaProgContour* ProgContourDlg = nullptr;
TAlphaDispContour* DispContourDlg = nullptr;
TAlphaOpacity* OpacityDlg = nullptr;
TAlphaGradientForm* AlphaGradientDlg = nullptr;
TAlphaColorForm* AlphaColorDlg = nullptr;

struct RecordCase {
  const char* Name;
  // Opens the dialog as the main window does and moves its controls off their defaults.
  std::function<TFilterNForm*()> OpenAndSet;
  const TCommandRecord* Record;
  // The kind of the step the document keeps: a kind of bitmap and mask keeps the bitmap
  // alone on a layer without a mask.
  TModifInfo Kind = TModifInfo::miFiltre;
  bool Alpha = false;
};

class FilterRecords : public FilterDialogTest {
 protected:
  // The layer gets a mask (grey, as the layers keep theirs): opaque on the left half, a
  // ramp on the right.
  void GiveLayerAMask() {
    const int W = Original->Width();
    const auto M = gwtest::MakeBitmap(W, Original->Height(), [W](int X, int Y) -> TColor {
      const int V = X < W / 2 ? 0 : std::min(255, X * 20 + Y * 3);
      return RGB(V, V, V);
    });
    Doc.Layers()->GetItem(0)->Mask()->Assign(M.get());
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
       }, &BoxBlurRecord},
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
    const std::unique_ptr<TBitmap> MaskBefore = gwtest::Copy(*Fake->Document()->Mask());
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
    const auto MaskByDialog = gwtest::Copy(*Fake->Document()->Mask());
    EXPECT_FALSE(SameBitmaps(*ByDialog, *Original)) << "the settings must change the picture";

    // The same record with the dialog's values, no window involved.
    Layer()->Assign(Original.get());
    Fake->Document()->Mask()->Assign(MaskBefore.get());
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, Values, nullptr));
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
    EXPECT_TRUE(SameBitmaps(*MaskByDialog, *Fake->Document()->Mask()));
    if (C.Alpha) {
      EXPECT_FALSE(SameBitmaps(*MaskBefore, *Fake->Document()->Mask())) << "the mask is blurred too";
    }

    // Repeat after the OK: the record again, as a new step of its kind, with the dialog gone.
    Layer()->Assign(Original.get());
    Fake->Document()->Mask()->Assign(MaskBefore.get());
    DestroyOwnedForms();
    Fake->Calls.clear();
    Fake->MarkSteps();
    Repeat(nullptr);
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 %2").arg(int(C.Kind)).arg(CommandTitle(*C.Record))});
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  }
}

// The dialogs of the layer's alpha mask: they change the mask only, over a mask step.
struct MaskRecordCase {
  const char* Name;
  std::function<TFilterNForm*()> OpenAndSet;
  const TCommandRecord* Record;
  // A selection shown over these image pixels (none when empty): the change stays inside
  // it.
  TRect Selection;
  // The values the dialog's controls give, in the record's order.
  std::vector<double> Values;
  // Repeat is offered after OK.
  bool Repeatable = true;
};

// The scattered edge draws from the generator (which the tests' main keeps from the
// clock): each run starts from the same seed.
class MaskRecords : public FilterRecords {
 protected:

  // Opaque in a block with a stair-stepped left edge, a ramp of transparency below it,
  // transparent elsewhere; 24-bit, read through its first byte.
  static std::unique_ptr<TBitmap> BlockMask(int W, int H) {
    return gwtest::MakeBitmap(W, H, [](int X, int Y) -> TColor {
      if (Y >= 2 && Y < 7 && X >= 2 + Y / 3 && X < 10) return clBlack;
      if (Y >= 7) {
        const int V = std::min(255, 40 * (Y - 6) + 9 * X);
        return RGB(V, V, V);
      }
      return clWhite;
    });
  }

  std::vector<MaskRecordCase> MaskCases() {
    const TColor Key = gwtest::PixelAt(*Original, 3, 4);
    return {
      {"feathered edge", [this] {
         return OpenWith<TAlphaProgContour>(ProgContourDlg, TModifInfo::miFiltreMask, [](TAlphaProgContour* D) {
           D->TBN->setValue(2);
           D->RGInflate->SetItemIndex(1);
         });
       }, &AlphaProgContourRecord, TRect(), {2, 1}},
      {"dispersed edge", [this] {
         return OpenWith<TAlphaDispContour>(DispContourDlg, TModifInfo::miFiltreMask,
                                            [](TAlphaDispContour* D) { D->TBN->setValue(2); });
       }, &AlphaDispContourRecord, TRect(), {2}},
      {"opacity scaled", [this] {
         return OpenWith<TAlphaOpacity>(OpacityDlg, TModifInfo::miFiltreMask, [](TAlphaOpacity* D) { D->TBN->setValue(40); });
       }, &AlphaOpacityRecord, TRect(1, 1, 8, 9), {40, 0}},
      {"opacity reset", [this] {
         return OpenWith<TAlphaOpacity>(OpacityDlg, TModifInfo::miFiltreMask, [](TAlphaOpacity* D) {
           D->TBN->setValue(70);
           D->CBReset->setChecked(true);
         });
       }, &AlphaOpacityRecord, TRect(3, 0, 12, 6), {70, 1}},
      {"transparent gradient", [this] {
         return OpenWith<TAlphaGradientForm>(AlphaGradientDlg, TModifInfo::miFiltreMask, [](TAlphaGradientForm* D) {
           D->TBN->setValue(14);
           D->DirEdit->SetDirection(3);
         });
       }, &AlphaGradientRecord, TRect(0, 1, 10, 10), {14, 3}},
      {"transparency colour", [this, Key] {
         return OpenWith<TAlphaColorForm>(AlphaColorDlg, TModifInfo::miFiltreMask, [Key](TAlphaColorForm* D) {
           D->ColorEdit->SetColor(Key);
           D->TBN->setValue(20);
           D->TBAlpha->setValue(30);
         });
       }, &AlphaColorRecord, TRect(), {20, double(Key), 30}, false},
    };
  }
};

TEST_F(MaskRecords, EachRecordRunWithNoWindowGivesTheDialogsOkAndRepeatsWithoutIt) {
  const auto Block = BlockMask(Original->Width(), Original->Height());
  for (const MaskRecordCase& C : MaskCases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Fake->Document()->Mask()->Assign(Block.get());
    Fake->SelectionVisible = !C.Selection.IsEmpty();
    Fake->Selection = C.Selection;
    ResetLastFilter();
    Rng::RandSeed = 1234;
    TFilterNForm* D = C.OpenAndSet();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->CommandRecord(), C.Record);
    const TCommandValues Values = D->RecordValues();
    const QString DialogTitle = D->windowTitle();
    ASSERT_EQ(Values.Count(), int(C.Values.size()));
    for (int I = 0; I < Values.Count(); ++I) EXPECT_EQ(Values.Get(I), C.Values[size_t(I)]) << "value " << I;
    D->BOk->click();
    const auto MaskByDialog = gwtest::Copy(*Fake->Document()->Mask());
    EXPECT_TRUE(SameBitmaps(*Original, *Layer())) << "only the mask changes";
    EXPECT_FALSE(SameBitmaps(*Block, *MaskByDialog)) << "the settings must change the mask";
    if (!C.Selection.IsEmpty())
      for (int Y = 0; Y < Block->Height(); ++Y)
        for (int X = 0; X < Block->Width(); ++X)
          if (!PtInRect(C.Selection, TPoint(X, Y))) {
            ASSERT_EQ(gwtest::PixelAt(*MaskByDialog, X, Y), gwtest::PixelAt(*Block, X, Y)) << X << "," << Y;
          }
    TNotifyEvent Repeat = LastFilter.Event;
    EXPECT_EQ(bool(Repeat), C.Repeatable);
    if (C.Repeatable) {
      EXPECT_EQ(LastFilter.Flag, 4) << "offered while the layer has a mask";
    }

    // The same record with the dialog's values, no window involved.
    Layer()->Assign(Original.get());
    Fake->Document()->Mask()->Assign(Block.get());
    Rng::RandSeed = 1234;
    Fake->Calls.clear();
    Fake->MarkSteps();
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, Values, nullptr));
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 %2").arg(int(TModifInfo::miFiltreMask)).arg(CommandTitle(*C.Record))});
    EXPECT_TRUE(SameBitmaps(*MaskByDialog, *Fake->Document()->Mask()));
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));

    // Repeat after the OK: the record again, as a new mask step, with the dialog gone.
    if (!C.Repeatable) {
      DestroyOwnedForms();
      continue;
    }
    Layer()->Assign(Original.get());
    Fake->Document()->Mask()->Assign(Block.get());
    Rng::RandSeed = 1234;
    DestroyOwnedForms();
    Fake->Calls.clear();
    Fake->MarkSteps();
    Repeat(nullptr);
    // Repeat is titled as the dialog was (the edge effects' steps as they open by their menu).
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 %2").arg(int(TModifInfo::miFiltreMask)).arg(DialogTitle)});
    EXPECT_TRUE(SameBitmaps(*MaskByDialog, *Fake->Document()->Mask()));
  }
}

// A layer without a mask: the mask commands leave the layer as it is.
TEST_F(MaskRecords, WithoutAMaskTheLayerStaysAsItIs) {
  for (const MaskRecordCase& C : MaskCases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Doc.Layers()->GetItem(0)->Mask()->SetSize(0, 0);
    TCommandValues Values(C.Record->Params);
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, Values, nullptr));
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
    EXPECT_TRUE(Fake->Document()->Mask()->Empty());
  }
}

}  // namespace
