// The slide, ripple, radial mask and wide-angle correction dialogs: each writes the values
// of OK under its stored keys in its own section; the ripple's amplitude label follows its
// bar, the radial mask takes no colour picked in the image, and the wide-angle correction
// has no main bar and bold percent signs.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "FilterFixture.h"
#include "controls/ColorEditor.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreOnde.h"
#include "platform/IniFiles.h"

namespace {

// Open passes these by reference to CreateFormOnce, which fills them in; the tests then reach the
// controls through them.
TSlideForm* SlideDlg = nullptr;
TRippleForm* RippleDlg = nullptr;
TRadialMaskForm* RadialDlg = nullptr;
TFisheyeForm* FisheyeDlg = nullptr;

class FrameDistortDialogs : public FilterDialogTest {
 protected:
  void SetUp() override {
    // The base has to run first: it makes the document and the fake window that Layer() goes
    // through.
    FilterDialogTest::SetUp();
    // A layer large enough for the slide's window.
    Original = gwtest::TestPicture(60, 50);
    // The layer must follow the new Original, or the document would keep the 12 by 10 picture and
    // every later comparison with Original would fail.
    Layer()->Assign(Original.get());
  }
};

// Section serves twice: as the object name the dialog must have and as the section read back from
// the settings file.
struct TStoredCase {
  const char* Section;
  std::function<TFilterNForm*()> OpenAndSet;
  // Key and stored text pairs.
  std::vector<std::pair<const char*, const char*>> Stored;
};

TEST_F(FrameDistortDialogs, OkStoresTheValuesUnderTheirKeys) {
  const std::vector<TStoredCase> Cases = {
      {"SlideForm",
       [this]() -> TFilterNForm* {
         Open(SlideDlg, TModifInfo::miFiltreBM_D);
         SlideDlg->SEWidth->SetValue(7);
         // RadioGroup4 is expected as 0 although nothing here sets it: OK also writes values left
         // as they opened.
         SlideDlg->RGFlou->SetItemIndex(1);
         SlideDlg->TBN->setValue(55);
         return SlideDlg;
       },
       {{"SpinEdit2", "7"}, {"RadioGroup3", "1"}, {"RadioGroup4", "0"}, {"TBN", "55"}}},
      {"RippleForm",
       [this]() -> TFilterNForm* {
         Open(RippleDlg);
         // Only the amplitude and the axis are moved; the 20 expected for TBN is the value the bar
         // opens with.
         RippleDlg->TB2->setValue(33);
         RippleDlg->RBAxe2->setChecked(true);
         return RippleDlg;
       },
       {{"TrackBar1", "33"}, {"TBN", "20"}}},
      {"RadialMaskForm",
       [this]() -> TFilterNForm* {
         Open(RadialDlg);
         RadialDlg->CBMax->setChecked(true);
         RadialDlg->TBN->setValue(45);
         return RadialDlg;
       },
       {{"CheckBox3", "1"}, {"TBN", "45"}}},
      {"TFisheyeForm",
       [this]() -> TFilterNForm* {
         Open(FisheyeDlg, TModifInfo::miBkgAll);
         // A negative value checks that the sign survives being stored as text.
         FisheyeDlg->SEHeight->SetValue(-12);
         return FisheyeDlg;
       },
       {{"SpinEdit2", "-12"}}},
  };
  for (const TStoredCase& C : Cases) {
    SCOPED_TRACE(C.Section);
    TFilterNForm* F = C.OpenAndSet();
    EXPECT_EQ(F->objectName(), QLatin1String(C.Section));
    F->BOk->click();
    EXPECT_FALSE(gwtest::SameBitmaps(*Original, *Layer())) << "OK changed the layer";
    // Opened after the click, so it reads what this OK has written.
    const TIniFile Ini(DialogsIniFile);
    // A missing key reads as "ERR", which no case expects, so a value that was not stored fails
    // instead of passing by a default.
    for (const auto& [Key, Text] : C.Stored)
      EXPECT_EQ(Ini.ReadString(QLatin1String(C.Section), QLatin1String(Key), QStringLiteral("ERR")),
                QLatin1String(Text))
          << Key;
    // Without this the next case would start from a changed layer, and its check that OK changed
    // the picture could pass even if its own filter did nothing.
    Layer()->Assign(Original.get());
  }
}

TEST_F(FrameDistortDialogs, RippleAmplitudeLabelFollowsItsBar) {
  Open(RippleDlg);
  // The starting 20 holds even though another test stores 33 for this bar, since each test has its
  // own settings file in a new temporary folder.
  EXPECT_EQ(RippleDlg->Lbl2->text(), QStringLiteral("Amplitude : 20"));
  EXPECT_TRUE(RippleDlg->RBAxe1->isChecked());
  RippleDlg->TB2->setValue(42);
  EXPECT_EQ(RippleDlg->Lbl2->text(), QStringLiteral("Amplitude : 42"));
  RippleDlg->BAnnuler->click();
  // Cancel must leave the layer as it was before the dialog opened, whatever the preview did.
  EXPECT_TRUE(gwtest::SameBitmaps(*Original, *Layer()));
}

TEST_F(FrameDistortDialogs, RadialMaskTakesNoPickedColour) {
  Open(RadialDlg);
  // Red differs from both starting colours, so a pick that reached either editor would show.
  RadialDlg->ChangerCouleur(clRed);
  EXPECT_EQ(RadialDlg->EdiColor1->Color(), clBlack);
  EXPECT_EQ(RadialDlg->EdiColor2->Color(), clWhite);
  EXPECT_EQ(RadialDlg->EdiColor2->width(), RadialDlg->EdiColor1->width());
  EXPECT_EQ(RadialDlg->EdiColor2->y(), RadialDlg->EdiColor1->y());
  RadialDlg->BAnnuler->click();
}

TEST_F(FrameDistortDialogs, FisheyeHasNoMainBarAndBoldPercentSigns) {
  Open(FisheyeDlg, TModifInfo::miBkgAll);
  // Code that handles filter dialogs in general must allow for a null TBN because of this one.
  EXPECT_EQ(FisheyeDlg->TBN, nullptr);
  // The width holds fractions, hence the comparison as a double.
  EXPECT_DOUBLE_EQ(FisheyeDlg->SEWidth->Value(), 2.5);
  EXPECT_TRUE(FisheyeDlg->LblPct1->font().bold());
  EXPECT_TRUE(FisheyeDlg->LblPct2->font().bold());
  EXPECT_EQ(FisheyeDlg->SEHeight->y(), FisheyeDlg->SEWidth->y());
  FisheyeDlg->BAnnuler->click();
  EXPECT_TRUE(gwtest::SameBitmaps(*Original, *Layer()));
}

TEST_F(FrameDistortDialogs, SlideGroupsAreTitledAndStartOnTheirFirstItem) {
  Open(SlideDlg, TModifInfo::miFiltreBM_D);
  // The spaces around the titles are part of the text compared.
  EXPECT_EQ(SlideDlg->RGFlou->title(), QStringLiteral(" Flou "));
  EXPECT_EQ(SlideDlg->RGRound->title(), QStringLiteral(" Arrondi "));
  EXPECT_EQ(SlideDlg->RGFlou->ItemIndex(), 0);
  EXPECT_EQ(SlideDlg->RGRound->ItemIndex(), 0);
  EXPECT_EQ(SlideDlg->ColorEdit->Color(), clBlack);
  SlideDlg->BAnnuler->click();
}

}  // namespace
