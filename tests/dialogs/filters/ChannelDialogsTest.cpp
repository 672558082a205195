// The channel adjustment dialogs: OK leaves exactly what the tone routines give for the
// dialog's settings, the defaults change nothing, and each dialog keeps its own values.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "FilterFixture.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/Filtres24.h"
#include "platform/IniFiles.h"

namespace {

using gwtest::SameBitmaps;

// Drives the dialogs through their own widgets and compares the resulting layer, pixel for pixel,
// with the engine routines called directly on the original picture. The pointers below are handed
// by reference to Open or CreateFormOnce, which has to run before a widget is reached through
// them. Tests that move controls and compare the outcome of OK go through Check; the others look
// at defaults, reset, stored values, labels and swatches. The first test needs no dialog and
// checks how one value is split over the channels.
TCustomRegForm* CustomReg = nullptr;
TRGBForm* RGB = nullptr;
TLumForm* Lum = nullptr;
TCtrForm* Ctr = nullptr;
THueSatForm* HueSat = nullptr;
TGammaForm* GammaDlg = nullptr;

// Check is called with its type spelled out, as in Check<TLumForm>, because a lambda cannot be
// matched to std::function while the compiler still has to deduce T.
class ChannelDialogs : public FilterDialogTest {
 protected:
  // Opens the dialog, lets Set move its controls, presses OK and compares the layer with
  // Routine run on the original picture.
  template <class T>
  void Check(T*& Form, const std::function<void(T*)>& Set, const std::function<void(TBitmap*, TRect)>& Routine) {
    Open(Form);
    Set(Form);
    Form->BOk->click();
    EXPECT_TRUE(SameBitmaps(*Expected(Routine), *Layer())) << Form->objectName().toStdString();
    EXPECT_TRUE(LastFilter.Event) << Form->objectName().toStdString();
  }
};

// Codes 1 to 3 pick one channel, 4 to 6 a pair and 0 all three; an unknown code such as 9 picks
// none. A channel left out gets the neutral element: 0 for a value that is added, 1.0 for a
// factor. Code 5 thus gives 7, 0, 7 and 2.5, 1.0, 2.5.
TEST(ChannelSplit, SpreadsAValueOverTheChosenChannels) {
  const struct {
    int Channel, R, G, B;
  } Cases[] = {{0, 7, 7, 7}, {1, 7, 0, 0}, {2, 0, 7, 0}, {3, 0, 0, 7},
               {4, 0, 7, 7}, {5, 7, 0, 7}, {6, 7, 7, 0}, {9, 0, 0, 0}};
  for (const auto& C : Cases) {
    // Neither 7 nor 0, so a channel the function forgets to write shows up.
    int R = -1, G = -1, B = -1;
    SplitChannelValue(R, G, B, 7, C.Channel);
    EXPECT_EQ(R, C.R) << C.Channel;
    EXPECT_EQ(G, C.G) << C.Channel;
    EXPECT_EQ(B, C.B) << C.Channel;
    double FR, FG, FB;
    SplitChannelFactor(FR, FG, FB, 2.5, C.Channel);
    // The expected value serves as a flag here: non-zero means the channel is chosen.
    EXPECT_EQ(FR, C.R ? 2.5 : 1.0) << C.Channel;
    EXPECT_EQ(FG, C.G ? 2.5 : 1.0) << C.Channel;
    EXPECT_EQ(FB, C.B ? 2.5 : 1.0) << C.Channel;
  }
}

TEST_F(ChannelDialogs, CustomAdjustmentFollowsTheChannelChoice) {
  Check<TCustomRegForm>(
      CustomReg,
      [](TCustomRegForm* F) {
        F->TBN->setValue(30);
        F->TBHue->setValue(40);
        F->TBGam->setValue(150);
        F->CmbChannel->setCurrentIndex(4);
      },
      [](TBitmap* B, TRect R) {
        // Cyan: green and blue only; the hue turns every channel.
        BrightnessRGB(B, 0, 30, 30, R);
        // The routines share one bitmap, so each works on what the one before it left, and their
        // order is part of the expected result.
        HueShift(B, 40, R);
        GammaRGB(B, 1.0, 1.5, 1.5, R);
      });
}

TEST_F(ChannelDialogs, CustomAdjustmentChainsContrastAndSaturation) {
  Check<TCustomRegForm>(
      CustomReg,
      [](TCustomRegForm* F) {
        F->TBCtr->setValue(-25);
        F->TBSat->setValue(60);
        F->CmbChannel->setCurrentIndex(5);
      },
      [](TBitmap* B, TRect R) {
        // Index 5 is red and blue, so -25 becomes -25, 0, -25 and 60 becomes 60, 0, 60.
        ContrastRGB(B, -25, 0, -25, R);
        SaturationRGB(B, 60, 0, 60, R);
      });
}

// The sums are 100 + 100 = 200 for red, 100 + 0 = 100 for green and 100 - 30 = 70 for blue.
TEST_F(ChannelDialogs, BrightnessAddsTheMainBarToEachChannel) {
  Check<TLumForm>(
      Lum,
      [](TLumForm* F) {
        F->TBN->setValue(100);
        F->TBR->setValue(100);
        F->TBB->setValue(-30);
      },
      [](TBitmap* B, TRect R) { BrightnessRGB(B, 200, 100, 70, R); });
}

TEST_F(ChannelDialogs, ContrastThenBrightnessPerChannel) {
  Check<TCtrForm>(
      Ctr,
      [](TCtrForm* F) {
        F->TBN->setValue(45);
        F->TBG->setValue(20);
      },
      [](TBitmap* B, TRect R) {
        // Here the main bar is the contrast of the whole picture and is not added to the channel
        // bars, unlike in the brightness dialog.
        Contrast(B, 45, R);
        BrightnessRGB(B, 0, 20, 0, R);
      });
}

TEST_F(ChannelDialogs, HueSaturationThenBrightness) {
  Check<THueSatForm>(
      HueSat,
      [](THueSatForm* F) {
        F->TBN->setValue(-60);
        F->TBSat->setValue(-50);
        F->TBR->setValue(10);
      },
      [](TBitmap* B, TRect R) {
        HueShift(B, -60, R);
        Saturation(B, -50, R);
        BrightnessRGB(B, 10, 0, 0, R);
      });
}

TEST_F(ChannelDialogs, GammaCombinesTheMainBarWithEachChannel) {
  Check<TGammaForm>(
      GammaDlg,
      [](TGammaForm* F) {
        F->TBN->setValue(50);
        F->TBR->setValue(300);
      },
      [](TBitmap* B, TRect R) { GammaRGB(B, 2.5, 0.5, 0.5, R); });
  const QChar Sep = LocaleDecimalSeparator();
  EXPECT_EQ(GammaDlg->LblN->text(), QStringLiteral("Niveau : 0") + Sep + QStringLiteral("50"));
  EXPECT_EQ(GammaDlg->LblR->text(), QStringLiteral("Rouge : 3") + Sep + QStringLiteral("00"));
}

// The three ranges meet without gap or overlap (0 to 84, 85 to 169, 170 to 255), and CBLum covers
// them all.
TEST_F(ChannelDialogs, ColourBalanceWorksInTheChosenToneRange) {
  const struct {
    // A pointer to member names the button without needing the dialog, which may not exist yet
    // when the table is built.
    QRadioButton* TRGBForm::*Button;
    int Low, High;
  } Cases[] = {{&TRGBForm::CBShadows, 0, 84},
               {&TRGBForm::CBMidtones, 85, 169},
               {&TRGBForm::CBHightlights, 170, 255},
               {&TRGBForm::CBLum, 0, 255}};
  for (const auto& C : Cases) {
    // The previous round's OK left its result in the layer, while the expected picture starts from
    // the original.
    Layer()->Assign(Original.get());
    Check<TRGBForm>(
        RGB,
        [&C](TRGBForm* F) {
          F->TBN->setValue(40);
          F->TBB->setValue(-35);
          (F->*C.Button)->setChecked(true);
        },
        [&C](TBitmap* B, TRect R) { ColorBalance(B, 40, 0, -35, C.Low, C.High, R); });
  }
}

TEST_F(ChannelDialogs, DefaultsChangeNothingAndOkCancels) {
  // The comma makes Open run first, so the pointer is read after Open has set it.
  const std::vector<std::function<TFilterNForm*()>> Openers = {
      [this] { return Open(CustomReg), static_cast<TFilterNForm*>(CustomReg); },
      [this] { return Open(RGB), static_cast<TFilterNForm*>(RGB); },
      [this] { return Open(Lum), static_cast<TFilterNForm*>(Lum); },
      [this] { return Open(Ctr), static_cast<TFilterNForm*>(Ctr); },
      [this] { return Open(HueSat), static_cast<TFilterNForm*>(HueSat); },
      [this] { return Open(GammaDlg), static_cast<TFilterNForm*>(GammaDlg); },
  };
  for (const auto& OpenOne : Openers) {
    Fake->Calls.clear();
    TFilterNForm* F = OpenOne();
    // Even with the live preview on, untouched controls must start no pass.
    F->CBRealTime->setChecked(true);
    F->BOk->click();
    EXPECT_EQ(Passes(), 0) << F->objectName().toStdString();
    EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 0"))) << F->objectName().toStdString();
    EXPECT_FALSE(LastFilter.Event);
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(ChannelDialogs, ResetPutsEveryAdjusterBack) {
  Open(CustomReg);
  CustomReg->TBN->setValue(10);
  CustomReg->TBGam->setValue(250);
  CustomReg->TBHue->setValue(-90);
  CustomReg->CmbChannel->setCurrentIndex(3);
  CustomReg->BReset->click();
  EXPECT_EQ(CustomReg->TBN->value(), 0);
  // Neutral gamma is 100, that is a factor of 1.0, while the other bars rest at 0.
  EXPECT_EQ(CustomReg->TBGam->value(), 100);
  EXPECT_EQ(CustomReg->TBHue->value(), 0);
  EXPECT_EQ(CustomReg->CmbChannel->currentIndex(), 0);
  EXPECT_FALSE(CustomReg->IsChanged());
  Open(RGB);
  RGB->CBMidtones->setChecked(true);
  RGB->TBG->setValue(5);
  RGB->BReset->click();
  EXPECT_TRUE(RGB->CBLum->isChecked());
  EXPECT_EQ(RGB->TBG->value(), 0);
}

// Both dialogs store their main bar under the key TBN, so only the section, named after the form,
// keeps 33 and -12 apart.
TEST_F(ChannelDialogs, ContrastIsStoredApartFromBrightness) {
  Open(Ctr);
  EXPECT_EQ(Ctr->windowTitle(), QStringLiteral("Contraste"));
  EXPECT_EQ(Ctr->objectName(), QStringLiteral("TCtrForm"));
  Ctr->TBN->setValue(33);
  EXPECT_EQ(Ctr->LblN->text(), QStringLiteral("Contraste : 33%"));
  Ctr->BOk->click();
  Open(Lum);
  Lum->TBN->setValue(-12);
  Lum->BOk->click();
  const TIniFile Ini(DialogsIniFile);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("TCtrForm"), QStringLiteral("TBN"), QStringLiteral("ERR")), "33");
  EXPECT_EQ(Ini.ReadString(QStringLiteral("TLumForm"), QStringLiteral("TBN"), QStringLiteral("ERR")), "-12");
  // A bar nobody moved is stored as well; a missing key would read as ERR.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("TLumForm"), QStringLiteral("TrackBar1"), QStringLiteral("ERR")), "0");
  Open(Ctr);
  EXPECT_EQ(Ctr->TBN->value(), 33);
}

TEST_F(ChannelDialogs, ColourBarsCarryTheirSwatches) {
  CreateFormOnce(HueSat);
  const struct {
    const char* Name;
    TColor Color;
  } Cases[] = {{"_TrackBar2_Cl1", clAqua},    {"_TrackBar2_Cl2", clRed},   {"_TrackBar3_Cl1", clFuchsia},
               {"_TrackBar3_Cl2", clLime},    {"_TrackBar4_Cl1", clYellow}, {"_TrackBar4_Cl2", clBlue}};
  for (const auto& C : Cases) {
    auto* P = HueSat->findChild<TSimplePanel*>(QLatin1String(C.Name));
    // Stops the test here, as the next line reads through the pointer.
    ASSERT_NE(P, nullptr) << C.Name;
    EXPECT_EQ(P->Color(), C.Color) << C.Name;
  }
  EXPECT_EQ(HueSat->LblR->text(), QStringLiteral("Rouge : 0%"));
  CreateFormOnce(RGB);
  EXPECT_NE(RGB->findChild<TSimplePanel*>(QStringLiteral("_TBN_Cl1")), nullptr);
  EXPECT_NE(RGB->findChild<TSimplePanel*>(QStringLiteral("_TrackBar2_Cl6")), nullptr);
}

}  // namespace
