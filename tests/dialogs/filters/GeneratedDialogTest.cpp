// A filter dialog built from nothing but its record: one control per value, of the value's
// kind, bound to it by name, so OK runs the routine with what the controls show; and the
// adjustment dialogs' Reset and effect come from their record's defaults.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "FilterFixture.h"
#include "controls/LastFilter.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/FiltreReg.h"

namespace {

using gwtest::SameBitmaps;

// The work rectangle takes the grey of its values: the level, plus 100 with the box, plus
// 10 per step of the choice, plus the direction.
const TCommandRecord& EveryKindRecord() {
  static const TCommandRecord R{
      "MenuTestToutesSortes",
      QStringLiteral("Toutes sortes"),
      TModifInfo::miFiltre,
      {Param("Level", 0, 100, 20, QStringLiteral("Niveau : %d")).Ticks(5, 10),
       Param("Step", 0, 9, 4, QStringLiteral("Pas : %d")), FlagParam("Bright", false, QStringLiteral("Clair")),
       ChoiceParam("Tone", {QStringLiteral("Aucun"), QStringLiteral("Un"), QStringLiteral("Deux")}, 1,
                   QStringLiteral("Ton")),
       DirectionParam("Direction", 5, QStringLiteral("Direction"))},
      [](const TCommandPass& P) {
        const int G = P.IntValue("Level") + P.IntValue("Step") + 100 * P.IntValue("Bright") +
                      10 * P.IntValue("Tone") + P.IntValue("Direction");
        P.Bitmap->Canvas()->Brush.Style = TBrushStyle::bsSolid;
        P.Bitmap->Canvas()->Brush.Color = RGB(G, G, G);
        P.Bitmap->Canvas()->FillRect(P.Rect);
      }};
  return R;
}

class TEveryKindForm : public TRecordFilterForm {
 public:
  explicit TEveryKindForm(QWidget* Parent = nullptr)
      : TRecordFilterForm(EveryKindRecord(), "EveryKindForm", Parent) {}
};

TEveryKindForm* EveryKindDlg = nullptr;
TCustomRegForm* CustomDlg = nullptr;
TGammaForm* GammaDlg = nullptr;

class GeneratedDialog : public FilterDialogTest {};

TEST_F(GeneratedDialog, EachValueGetsAControlOfItsKindBoundByName) {
  Open(EveryKindDlg);
  TEveryKindForm* D = EveryKindDlg;
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Toutes sortes"));
  EXPECT_EQ(D->Control("Level"), D->TBN);
  EXPECT_EQ(D->TBN->tickInterval(), 5);
  EXPECT_EQ(D->TBN->pageStep(), 10);
  EXPECT_EQ(D->LblN->text(), QStringLiteral("Niveau : 20"));
  auto* Step = qobject_cast<QSlider*>(D->Control("Step"));
  auto* Bright = qobject_cast<QCheckBox*>(D->Control("Bright"));
  auto* Tone = qobject_cast<TRadioGroup*>(D->Control("Tone"));
  auto* Direction = qobject_cast<TDirectionEdit*>(D->Control("Direction"));
  ASSERT_TRUE(Step && Bright && Tone && Direction);
  EXPECT_EQ(D->Bar(1), Step);
  EXPECT_EQ(D->Bar(2), nullptr);
  EXPECT_EQ(Step->value(), 4);
  EXPECT_EQ(Bright->text(), QStringLiteral("Clair"));
  EXPECT_FALSE(Bright->isChecked());
  EXPECT_EQ(Tone->Items(), ShownCaptions(EveryKindRecord().Params[3].Items));
  EXPECT_EQ(Tone->ItemIndex(), 1);
  EXPECT_EQ(Direction->Direction(), 5);
  // The builders' names, which the stored settings use.
  EXPECT_EQ(Step->objectName(), QStringLiteral("TrackBar1"));
  EXPECT_EQ(Bright->objectName(), QStringLiteral("CheckBox2"));
  EXPECT_EQ(Tone->objectName(), QStringLiteral("RadioGroup3"));
  EXPECT_EQ(Direction->objectName(), QStringLiteral("DirectionEdit4"));
  // The buttons stay under the last control.
  EXPECT_GT(D->BOk->y(), Direction->y() + Direction->height());

  D->TBN->setValue(30);
  Step->setValue(7);
  Bright->setChecked(true);
  Tone->SetItemIndex(2);
  Direction->SetDirection(3);
  const TCommandValues V = D->RecordValues();
  EXPECT_EQ(V.Get("Level"), 30.0);
  EXPECT_EQ(V.Get("Step"), 7.0);
  EXPECT_EQ(V.Get("Bright"), 1.0);
  EXPECT_EQ(V.Get("Tone"), 2.0);
  EXPECT_EQ(V.Get("Direction"), 3.0);
  D->BOk->click();
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 4, 4), RGB(160, 160, 160));
  EXPECT_TRUE(LastFilter.Event);
}

TEST_F(GeneratedDialog, AnAdjustmentHasAnEffectOnlyAwayFromItsDefaultsAndResetsToThem) {
  Open(CustomDlg);
  EXPECT_EQ(CustomDlg->CmbChannel->count(), 7);
  // The channel alone changes nothing: OK closes with no pass and no Repeat.
  CustomDlg->CmbChannel->setCurrentIndex(3);
  Fake->Calls.clear();
  CustomDlg->BOk->click();
  EXPECT_FALSE(LastFilter.Event);
  EXPECT_EQ(Passes(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));

  Open(GammaDlg);
  GammaDlg->TBN->setValue(150);
  GammaDlg->TBG->setValue(70);
  EXPECT_EQ(GammaDlg->LblN->text(), FormatBarText(QStringLiteral("Niveau : %.2f"), 1.5));
  EXPECT_EQ(GammaDlg->LblG->text(), FormatBarText(QStringLiteral("Vert : %.2f"), 0.7));
  GammaDlg->BReset->click();
  EXPECT_EQ(GammaDlg->TBN->value(), 100);
  EXPECT_EQ(GammaDlg->TBG->value(), 100);
  EXPECT_TRUE(GammaDlg->RecordValues() == TCommandValues(GammaRecord.Params));
}

}  // namespace
