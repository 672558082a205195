// The dialogs with a direction picker: motion blur, emboss and relief. OK leaves exactly
// what their routines give for the chosen disc, the picker's order mapped to the routines'
// directions, and the snapshot is what they read.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "FilterFixture.h"
#include "controls/MyDirection.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/MatrixConst.h"
#include "platform/IniFiles.h"

namespace {

using gwtest::SameBitmaps;

// Filled by Open or CreateFormOnce and shared by the tests below, which read the dialogs' controls
// through them.
TDirectionBlurForm* MotionDlg = nullptr;
TEstampForm* EstampDlg = nullptr;
TReliefForm* ReliefDlg = nullptr;

class DirectionDialogs : public FilterDialogTest {
 protected:
  // Built from the layer's current size, because the routines called directly need an explicit
  // rectangle where the dialog uses the whole image.
  TRect Whole() const { return TRect(0, 0, Layer()->Width(), Layer()->Height()); }
};

TEST(ReliefDirections, PickerDiscsMapToTheRoutineDirections) {
  // Indexed by picker disc: disc 0 gives direction 6 and disc 7 gives 5. Each of 0 to 7 occurs
  // once, so no two discs share a direction, and a disc outside that range gives -1.
  const int Want[] = {6, 3, 4, 7, 2, 1, 0, 5};
  for (int D = 0; D < 8; ++D) EXPECT_EQ(ReliefDirection(D), Want[D]) << D;
  EXPECT_EQ(ReliefDirection(-1), -1);
  EXPECT_EQ(ReliefDirection(8), -1);
}

TEST_F(DirectionDialogs, MotionBlurFollowsThePicker) {
  const struct {
    int Direction, Level;
  } Cases[] = {{3, 3}, {0, 1}, {6, 12}};
  for (const auto& C : Cases) {
    Layer()->Assign(Original.get());
    Open(MotionDlg);
    EXPECT_TRUE(MotionDlg->DirEdit->Symmetry());
    // Picks a level that differs from the case's own, so the preview shows other pixels and the
    // later setValue is a real change.
    MotionDlg->TBN->setValue(C.Level == 1 ? 2 : 1);
    MotionDlg->BApercuClick();
    MotionDlg->DirEdit->SetDirection(C.Direction);
    MotionDlg->TBN->setValue(C.Level);
    MotionDlg->BOk->click();
    auto Want = gwtest::Copy(*Original);
    // The bar and the disc are scaled before the call: level 3 becomes 3 * 4 + 12 = 24 and disc 3
    // becomes 135 degrees. The routine reads Original and writes Want, and the soften pass then
    // works on Want in place.
    MotionBlur(Original.get(), Want.get(), C.Level * 4 + 12, C.Direction * 45.0, Whole());
    ApplyMatrix3x3(Want.get(), MatrixSoften, 33, Whole());
    EXPECT_TRUE(SameBitmaps(*Want, *Layer())) << C.Direction;
  }
}

TEST_F(DirectionDialogs, EmbossReadsTheSnapshotForEveryPreview) {
  Open(EstampDlg);
  // This dialog has no main bar, so code shared by the filter dialogs must allow for a null TBN.
  EXPECT_EQ(EstampDlg->TBN, nullptr);
  EXPECT_EQ(EstampDlg->DirEdit->Direction(), 7);
  EXPECT_EQ(EstampDlg->EdiWidth->Value(), 3);
  // Three previews in a row, the last with disc 0. If each had read the previous one's output, the
  // embossing would pile up and the final comparison would fail.
  for (int D : {1, 4, 0}) {
    EstampDlg->DirEdit->SetDirection(D);
    EstampDlg->BApercuClick();
  }
  // Changed after the last preview, so OK has to compute again and cannot keep the pixels on show.
  EstampDlg->EdiWidth->SetValue(2);
  EstampDlg->BOk->click();
  auto Want = gwtest::Copy(*Original);
  // Direction 6 is what picker disc 0 maps to, and 2 is the width just typed. The grey conversion
  // has to follow, since it works on the embossed result.
  Emboss(Original.get(), Want.get(), 6, 2, 0x808080, Whole());
  GrayScale(Want.get(), Whole());
  EXPECT_TRUE(SameBitmaps(*Want, *Layer()));
  EXPECT_EQ(LastFilter.Sender, EstampDlg);
}

TEST_F(DirectionDialogs, EmptyWidthBlocksPreviewAndOk) {
  Open(EstampDlg);
  // An empty field is refused on both paths: one message for the preview, a second for OK, no pass
  // run and the dialog left open.
  EstampDlg->EdiWidth->setText(QString());
  EstampDlg->BApercuClick();
  EXPECT_EQ(Messages.size(), 1);
  EstampDlg->BOk->click();
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_EQ(Messages.value(0), QStringLiteral("Renseignez tous les champs avant de continuer !"));
  EXPECT_TRUE(EstampDlg->isVisible());
  EXPECT_EQ(Passes(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EstampDlg->BAnnuler->click();
}

TEST_F(DirectionDialogs, ReliefBlendsAtTheChosenStrength) {
  const struct {
    int Direction, Opacity;
    bool Hard;
  } Cases[] = {{7, 100, false}, {2, 45, true}, {5, 10, false}};
  for (const auto& C : Cases) {
    Layer()->Assign(Original.get());
    Open(ReliefDlg);
    ReliefDlg->DirEdit->SetDirection(C.Direction);
    ReliefDlg->TBN->setValue(C.Opacity);
    (C.Hard ? ReliefDlg->RB_Hard : ReliefDlg->RB_Soft)->setChecked(true);
    ReliefDlg->BOk->click();
    EXPECT_TRUE(SameBitmaps(*Expected([&C](TBitmap* B, TRect R) {
      // The routine's flag means soft, hence the negation. Disc 7 reaches it as direction 5, disc
      // 2 as 4 and disc 5 as 1.
      ReliefEffect(B, ReliefDirection(C.Direction), !C.Hard, C.Opacity, R);
    }),
                            *Layer()))
        << C.Direction;
  }
}

TEST_F(DirectionDialogs, CancelRestoresAndValuesAreStored) {
  // The comma makes Open run first, so the pointer is read only after the dialog exists. The casts
  // give the three lambdas one return type.
  const std::vector<std::function<TFilterNForm*()>> Openers = {
      [this] { return Open(MotionDlg), static_cast<TFilterNForm*>(MotionDlg); },
      [this] { return Open(EstampDlg), static_cast<TFilterNForm*>(EstampDlg); },
      [this] { return Open(ReliefDlg), static_cast<TFilterNForm*>(ReliefDlg); },
  };
  for (const auto& OpenOne : Openers) {
    TFilterNForm* F = OpenOne();
    auto* Dir = F->findChild<TDirectionEdit*>(QStringLiteral("DirectionEdit1"));
    ASSERT_NE(Dir, nullptr) << F->objectName().toStdString();
    Dir->SetDirection(2);
    F->BApercuClick();
    EXPECT_FALSE(SameBitmaps(*Original, *Layer())) << F->objectName().toStdString();
    F->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer())) << F->objectName().toStdString();
  }
  Open(EstampDlg);
  EstampDlg->DirEdit->SetDirection(5);
  EstampDlg->EdiWidth->SetValue(9);
  EstampDlg->BOk->click();
  Open(ReliefDlg);
  ReliefDlg->RB_Hard->setChecked(true);
  ReliefDlg->BOk->click();
  const TIniFile Ini(DialogsIniFile);
  const auto Read = [&Ini](const char* Section, const char* Key) {
    // "ERR" comes back when a key is missing, which lets the two radio button checks ask only
    // whether the state was written.
    return Ini.ReadString(QLatin1String(Section), QLatin1String(Key), QStringLiteral("ERR"));
  };
  EXPECT_EQ(Read("EstampForm", "DirectionEdit1"), "5");
  EXPECT_EQ(Read("EstampForm", "SpinEdit2"), "9");
  EXPECT_NE(Read("ReliefForm", "RadioButton2"), "ERR");
  EXPECT_NE(Read("ReliefForm", "RadioButton3"), "ERR");
  // Moves the picker without confirming, so finding 5 after reopening shows that the value came
  // from the store.
  EstampDlg->DirEdit->SetDirection(0);
  Open(EstampDlg);
  EXPECT_EQ(EstampDlg->DirEdit->Direction(), 5);
  EXPECT_EQ(EstampDlg->EdiWidth->Value(), 9);
}

TEST_F(DirectionDialogs, MainBarSitsBesideThePicker) {
  CreateFormOnce(ReliefDlg);
  CreateFormOnce(MotionDlg);
  for (TFilterNForm* F : {static_cast<TFilterNForm*>(ReliefDlg), static_cast<TFilterNForm*>(MotionDlg)}) {
    auto* Dir = F->findChild<TDirectionEdit*>(QStringLiteral("DirectionEdit1"));
    ASSERT_NE(Dir, nullptr);
    EXPECT_EQ(Dir->y(), F->Rescale(16));
    EXPECT_GT(F->TBN->x(), Dir->x() + Dir->width() - 10);
    // Ties the bar's right edge to the preview button's position, so the bar must take up the
    // width left beside the picker.
    EXPECT_EQ(F->TBN->x() + F->TBN->width(), F->width() - F->BApercu->x() + 6);
  }
  // These object names matter beyond layout: the stored values are filed under them, as the
  // "RadioButton2" key in the test above shows.
  EXPECT_EQ(ReliefDlg->RB_Soft->objectName(), QStringLiteral("RadioButton2"));
  EXPECT_EQ(ReliefDlg->LblN->text(), QStringLiteral("Opacité : 100%"));
}

}  // namespace
