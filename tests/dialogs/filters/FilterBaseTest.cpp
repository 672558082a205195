// The protocol every generic filter dialog shares: preview passes that never accumulate,
// the live box, OK, Cancel, Reset, Repeat, the selection shape, the stored values and the
// builders' names and layout.
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "FilterFixture.h"
#include "controls/ColorEditor.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreN.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/Filtres24.h"
#include "platform/Exceptions.h"

namespace {

using gwtest::SameBitmaps;
using gwtest::SameOutside;

// A dialog with one control of each common kind: it mixes the colour into the layer by
// the main bar's percent.
class TProbeForm : public TFilterNForm {
 public:
  // Creation order is layout order: each control goes under the one before it with the gap given
  // as 8, and the numbers in the generated object names run in the same order.
  // BuiltControlsAreNumberedAcrossKindsAndStacked depends on both, so a control added here has to
  // be added to its lists too.
  explicit TProbeForm(QWidget* Parent) : TFilterNForm(Parent) {
    setObjectName(QStringLiteral("ProbeForm"));
    setWindowTitle(QStringLiteral("Sonde"));
    SetMainBar(0, 100, 10, 5, 0, QStringLiteral("Mélange : %d%%"));
    Check = NewCheckBox(QStringLiteral("Option"), false, 8);
    Bar = NewBar(0, 50, 5, 5, 10, 8);
    Spin = NewSpinEdit(-5, 200, 7, 8);
    Combo = NewComboBox(false, 8);
    Combo->addItems({QStringLiteral("un"), QStringLiteral("deux")});
    Color = NewColorEdit(clRed, 8);
    BReset = NewResetButton();
    // The reset button is passed in so that the measured bottom is that of the colour editor, not
    // its own. This has to come before ArrangeButtons, which places the live box and the buttons
    // below wherever the reset button ends up.
    BReset->move(BReset->x(), ControlsBottom(BReset) + Rescale(16));
    ArrangeButtons();
  }
  QCheckBox* Check;
  QSlider* Bar;
  TSpinEdit2* Spin;
  TFilterComboBox* Combo;
  TColorEdit* Color;
  QPushButton* BReset;
  // Switches the tests flip: a false Accept makes CheckParams refuse the values, Throw makes the
  // next pass fail, and Applied counts the passes started, failed ones included.
  bool Accept = true;
  bool Throw = false;
  int Applied = 0;

  using TFilterNForm::ControlsBottom;
  using TFilterNForm::DefaultColorEdit;

  // Only the main bar decides: at 0 percent the mix leaves the pixels as they are, whatever the
  // other controls hold.
  bool HasEffect() override { return TBN->value() != 0; }
  bool CheckParams() override { return Accept; }
  // The pixels depend on the colour and the main bar alone. The check box, second bar, spin field
  // and combo box can therefore trigger or block a pass without altering the expected picture.
  void ApplyFilter() override {
    ++Applied;
    if (Throw) throw Exception(QStringLiteral("échec"));
    MixColor(Doc()->Bitmap(), Color->Color(), TBN->value(), Doc()->WorkRect());
  }
  void ResetParams() override {
    TBN->setValue(0);
    Check->setChecked(false);
    Color->SetColor(clRed);
  }
};

// Both start null, so a test has to go through Open or CreateFormOnce before using one. OK and
// Cancel only hide the dialog, which is why the tests still read its controls, and Repeat still
// runs it, after closing.
TProbeForm* Probe = nullptr;
TLumForm* Lum = nullptr;

class FilterBase : public FilterDialogTest {};

TEST_F(FilterBase, OkAppliesTheRoutineOnceAndRegistersRepeat) {
  Open(Lum);
  Lum->TBN->setValue(30);
  Lum->BApercuClick();
  Lum->TBN->setValue(50);
  Lum->BApercuClick();
  Lum->BOk->click();
  // Every pass starts from the snapshot: the result is one run at 50.
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { BrightnessRGB(B, 50, 50, 50, R); }), *Layer()));
  EXPECT_FALSE(Lum->isVisible());
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Luminosité 0")));
  // An accepted step must stay in the history, so neither form of the cancel call may have been
  // recorded.
  EXPECT_FALSE(Called(QStringLiteral("AnnulerFiltre 0")) || Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_EQ(LastFilter.Sender, Lum);
  // Zero means that every entry into the busy state was matched by a leave.
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(FilterBase, CancelAfterPreviewsRestoresEveryByte) {
  Open(Lum);
  for (int V : {20, -40, 70}) {
    Lum->TBN->setValue(V);
    Lum->BApercuClick();
  }
  // Shows that the previews really altered the layer; without it the comparison after Cancel would
  // also pass if no preview had ever run.
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  Lum->BAnnuler->click();
  EXPECT_FALSE(Lum->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(FilterBase, PreviewWithoutChangeRunsNoPass) {
  Open(Lum);
  Lum->TBN->setValue(25);
  Lum->BApercuClick();
  const int After = Passes();
  Lum->BApercuClick();
  EXPECT_EQ(Passes(), After);
  // Pins the count at one, since the equality above would also hold if neither click had run a
  // pass.
  EXPECT_EQ(After, 1);
}

TEST_F(FilterBase, LiveTrackBarPreviewsOnReleaseOnly) {
  Open(Lum);
  Lum->CBRealTime->setChecked(true);
  EXPECT_FALSE(Lum->BApercu->isEnabled());
  // Values set from code leave the change pending without running a pass, even with the live box
  // ticked. The last one, 30, is where the key press below starts, hence the 31 in the expected
  // picture.
  for (int V : {10, 20, 30}) Lum->TBN->setValue(V);
  EXPECT_EQ(Passes(), 0);
  // The key press moves the bar one step; its release runs the one pass.
  QTest::keyClick(Lum->TBN, Qt::Key_Right);
  EXPECT_EQ(Passes(), 1);
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { BrightnessRGB(B, 31, 31, 31, R); }), *Layer()));
  // OK with the image up to date: no further pass, Repeat registered.
  Lum->BOk->click();
  EXPECT_EQ(Passes(), 1);
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Luminosité 0")));
}

TEST_F(FilterBase, UncheckingTheLiveBoxShowsTheSnapshotAndCheckingPreviewsAgain) {
  Open(Lum);
  Lum->TBN->setValue(40);
  // Ticking the box with a change pending previews at once, with no bar release needed. Unticking
  // puts the snapshot back but leaves the bar at 40, so ticking again gives the same picture.
  Lum->CBRealTime->setChecked(true);
  const auto Lighter = Expected([](TBitmap* B, TRect R) { BrightnessRGB(B, 40, 40, 40, R); });
  EXPECT_TRUE(SameBitmaps(*Lighter, *Layer()));
  Lum->CBRealTime->setChecked(false);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_FALSE(Lum->IsPreview());
  Lum->CBRealTime->setChecked(true);
  EXPECT_TRUE(SameBitmaps(*Lighter, *Layer()));
}

TEST_F(FilterBase, OkWithoutEffectActsAsCancel) {
  Open(Lum);
  Lum->TBN->setValue(35);
  Lum->BApercuClick();
  // The layer still shows the preview at 35 when OK is clicked, because moving the bar back to 0
  // runs no pass. OK therefore has to restore the snapshot, not merely skip the filter.
  Lum->TBN->setValue(0);
  Lum->BOk->click();
  EXPECT_FALSE(Lum->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(FilterBase, ResetRestoresWithoutIntermediatePasses) {
  Open(Lum);
  Lum->CBRealTime->setChecked(true);
  Lum->TBN->setValue(30);
  Lum->TBR->setValue(-50);
  QTest::keyClick(Lum->TBR, Qt::Key_Left);
  const int Before = Passes();
  // One pass in all: ticking the box on an unchanged dialog ran none, and the key release on the
  // second bar took in both bars' values together.
  EXPECT_EQ(Before, 1);
  Lum->BReset->click();
  // Reset moves several bars with the live box on, yet the count stays put: the original pixels
  // come back from the snapshot, not from a pass at zero.
  EXPECT_EQ(Passes(), Before);
  EXPECT_EQ(Lum->TBN->value(), 0);
  EXPECT_EQ(Lum->TBR->value(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_FALSE(Lum->IsPreview());
}

TEST_F(FilterBase, RepeatRunsAgainAsANewStepInsideTheSelection) {
  Open(Lum);
  Lum->TBN->setValue(20);
  Lum->BOk->click();
  ASSERT_TRUE(LastFilter.Event);
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(2, 3, 9, 8);
  // Forgets what the first run recorded, so that the step checked below can only come from Repeat.
  Fake->Calls.clear();
  Fake->MarkSteps();
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Luminosité").arg(int(TModifInfo::miFiltre))});
  // The first run covered the whole layer, as no selection was visible then. Repeat starts from
  // that result and brightens by another 20 inside the selection only, so the pixels there are
  // brightened twice.
  auto Twice = Expected([](TBitmap* B, TRect R) { BrightnessRGB(B, 20, 20, 20, R); });
  BrightnessRGB(Twice.get(), 20, 20, 20, Fake->Selection);
  EXPECT_TRUE(SameBitmaps(*Twice, *Layer()));
  EXPECT_EQ(Fake->Busy, 0);
}

// The dialog works on the document it was handed; its Repeat, once it is closed, on the
// document active then.
TEST_F(FilterBase, RepeatGoesOnWithTheDocumentActiveThen) {
  Open(Probe);
  Probe->TBN->setValue(30);
  Probe->BOk->click();
  ASSERT_TRUE(LastFilter.Event);
  const auto Once = Expected([](TBitmap* B, TRect R) { MixColor(B, clRed, 30, R); });
  ASSERT_TRUE(SameBitmaps(*Once, *Layer()));
  TMyImageLayered Other;
  const auto OtherPicture = gwtest::TestPicture(9, 7, 2);
  Other.AddBackground(OtherPicture.get(), nullptr, QStringLiteral("#0"));
  Fake->Doc = &Other;
  LastFilter.Event(LastFilter.Sender);
  auto Want = gwtest::Copy(*OtherPicture);
  // The rectangle is the whole 9 by 7 picture of the other document: Repeat takes its area from
  // the document it runs on, not from the one the dialog was opened with.
  MixColor(Want.get(), clRed, 30, TRect(0, 0, 9, 7));
  EXPECT_TRUE(SameBitmaps(*Want, *TDocument::BackgroundOf(&Other))) << "the active document took the Repeat";
  EXPECT_TRUE(SameBitmaps(*Once, *TDocument::BackgroundOf(&Doc))) << "the dialog's first document is as OK left it";
  EXPECT_EQ(Probe->Doc(), Fake->Document());
  // The fake's documents go before the other image they are over.
  Fake.reset();
  // The dialog outlives the documents, so its pointer has to be cleared when they go, or a later
  // use would reach a destroyed object.
  EXPECT_EQ(Probe->Doc(), nullptr);
}

TEST_F(FilterBase, PassIsKeptInsideTheSelectionShape) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(1, 1, 11, 9);
  Open(Lum);
  Lum->TBN->setValue(60);
  Lum->BApercuClick();
  const auto All = Expected([](TBitmap* B, TRect R) { BrightnessRGB(B, 60, 60, 60, R); });
  // The routine's pixels kept inside the shape with the soft edge.
  EXPECT_TRUE(SameBitmaps(*Fake->KeptInSelection(*Original, *All, 1), *Layer()));
  // Outside the rectangle and in its corners (outside the ellipse) nothing changed; the
  // centre has the routine's pixels.
  EXPECT_TRUE(SameOutside(*Original, *Layer(), Fake->Selection));
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 1, 1), gwtest::PixelAt(*Original, 1, 1));
  // (6, 5) is the middle of the selection: (1 + 11) / 2 and (1 + 9) / 2. The inequality that
  // follows makes sure the routine changes this pixel at all.
  EXPECT_EQ(gwtest::PixelAt(*Layer(), 6, 5), gwtest::PixelAt(*All, 6, 5));
  EXPECT_NE(gwtest::PixelAt(*Layer(), 6, 5), gwtest::PixelAt(*Original, 6, 5));
}

TEST_F(FilterBase, StoredValuesComeBackOnlyAfterOk) {
  Open(Lum);
  Lum->TBN->setValue(40);
  Lum->TBG->setValue(-20);
  Lum->BOk->click();
  Open(Lum);
  EXPECT_EQ(Lum->TBN->value(), 40);
  EXPECT_EQ(Lum->TBG->value(), -20);
  EXPECT_EQ(Lum->LblN->text(), QStringLiteral("Luminosité : 40%"));
  // Changes left by Cancel are not stored.
  Lum->TBG->setValue(55);
  Lum->BAnnuler->click();
  // Changes the control after closing, so that the -20 found on reopening can be neither the
  // cancelled 55 nor a value left in the bar; it has to come from what OK stored.
  Lum->TBG->setValue(0);
  Open(Lum);
  EXPECT_EQ(Lum->TBG->value(), -20);
}

TEST_F(FilterBase, StoredLiveBoxPreviewsAtOnceOnShow) {
  Open(Lum);
  Lum->TBN->setValue(15);
  Lum->CBRealTime->setChecked(true);
  Lum->BOk->click();
  Fake->Calls.clear();
  Fake->MarkSteps();
  // Taken after the first OK, so it already holds one run at 15. The second opening previews on
  // top of it, and the expected picture is brightened twice.
  auto Before = gwtest::Copy(*Layer());
  Open(Lum);
  EXPECT_TRUE(Lum->CBRealTime->isChecked());
  EXPECT_EQ(Passes(), 1);
  auto Again = gwtest::Copy(*Before);
  BrightnessRGB(Again.get(), 15, 15, 15, TRect(0, 0, 12, 10));
  EXPECT_TRUE(SameBitmaps(*Again, *Layer()));
}

TEST_F(FilterBase, AutomaticResetStartsFromTheDefaults) {
  Open(Lum);
  Lum->TBN->setValue(40);
  Lum->BOk->click();
  // Switched on only after OK has stored 40, so the 0 on reopening shows that the defaults win
  // over stored values.
  MainSettings.AutoReset = true;
  Open(Lum);
  EXPECT_EQ(Lum->TBN->value(), 0);
  EXPECT_FALSE(Lum->IsChanged());
}

TEST_F(FilterBase, BuiltControlsAreNumberedAcrossKindsAndStacked) {
  CreateFormOnce(Probe);
  const QList<QWidget*> Built{Probe->Check, Probe->Bar, Probe->Spin, Probe->Combo, Probe->Color};
  const QStringList Names{"CheckBox1", "TrackBar2", "SpinEdit3", "ComboBox4", "ColorEdit5"};
  for (int I = 0; I < Built.size(); ++I) {
    EXPECT_EQ(Built[I]->objectName(), Names[I]);
    // Bars line up with the main bar, the other kinds with the preview button.
    EXPECT_EQ(Built[I]->x(), Built[I] == Probe->Bar ? Probe->TBN->x() : Probe->BApercu->x());
    if (I > 0) {
      EXPECT_EQ(Built[I]->y(), Built[I - 1]->y() + Built[I - 1]->height() + Probe->Rescale(8)) << I;
    }
  }
  EXPECT_EQ(Probe->Bar->width(), Probe->TBN->width());
  // "200" and room for a minus sign.
  EXPECT_EQ(Probe->Spin->maxLength(), 4);
  // The live box under the controls, the buttons under it, a margin under them.
  const int M = Probe->BApercu->x();
  EXPECT_EQ(Probe->BReset->y(), Probe->Color->y() + Probe->Color->height() + Probe->Rescale(16));
  EXPECT_EQ(Probe->CBRealTime->y(), Probe->BReset->y() + Probe->BReset->height() + M);
  EXPECT_EQ(Probe->BOk->y(), Probe->CBRealTime->y() + Probe->CBRealTime->height() + M / 2);
  EXPECT_EQ(Probe->BAnnuler->y(), Probe->BOk->y());
  EXPECT_EQ(Probe->height(), Probe->BOk->y() + Probe->BOk->height() + M);
}

TEST_F(FilterBase, DirectPreviewHidesTheBoxAndFollowsEveryChange) {
  CreateFormOnce(Probe);
  // Set before the dialog is shown, as the preview button and live box have to be hidden and the
  // OK button moved up into their place.
  Probe->SetDirectPreview();
  Probe->SetContext(FakeDialogContext(*Fake, Probe->windowTitle()));
  Fake->PreparerUndo(TModifInfo::miFiltre, Probe->windowTitle());
  Probe->show();
  EXPECT_TRUE(Probe->BApercu->isHidden());
  EXPECT_TRUE(Probe->CBRealTime->isHidden());
  EXPECT_EQ(Probe->BOk->y(), Probe->ControlsBottom() + Probe->BApercu->x());
  Probe->TBN->setValue(50);
  Probe->Check->setChecked(true);
  // Setting the bar from code ran no pass; toggling the check box ran the only one, which took in
  // the bar's 50 as well.
  EXPECT_EQ(Probe->Applied, 1);
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { MixColor(B, clRed, 50, R); }), *Layer()));
  // An emptied field stops the passes without a message.
  Probe->Spin->clear();
  Probe->Check->setChecked(false);
  EXPECT_EQ(Probe->Applied, 1);
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(FilterBase, EmptyFieldIsReportedAndKeepsTheDialogOpen) {
  Open(Probe);
  Probe->TBN->setValue(30);
  Probe->Spin->clear();
  Probe->BApercuClick();
  Probe->BOk->click();
  // Two messages, one from the preview and one from OK: each checks the fields for itself.
  EXPECT_EQ(Messages, QStringList(2, QStringLiteral("Renseignez tous les champs avant de continuer !")));
  EXPECT_EQ(Probe->Applied, 0);
  EXPECT_TRUE(Probe->isVisible());
  // With the live box the pass only stops.
  Probe->CBRealTime->setChecked(true);
  Probe->Check->setChecked(true);
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_EQ(Probe->Applied, 0);
}

TEST_F(FilterBase, RefusedParametersRunNoPassAndNoRepeat) {
  Open(Probe);
  Probe->TBN->setValue(30);
  Probe->Accept = false;
  Probe->BApercuClick();
  EXPECT_EQ(Passes(), 0);
  Probe->BOk->click();
  EXPECT_FALSE(Probe->isVisible());
  // Unlike an empty field, refused values let OK close the dialog. The change stays marked as
  // pending because no pass has dealt with it.
  EXPECT_TRUE(Probe->IsChanged());
  EXPECT_FALSE(LastFilter.Event);
  EXPECT_TRUE(Called(QStringLiteral("LayerChanged")));
}

TEST_F(FilterBase, FailingPassLeavesTheBusyStateAndItsFlags) {
  Open(Probe);
  Probe->TBN->setValue(30);
  Probe->Throw = true;
  // Called directly, not through a button click, because Qt does not support exceptions travelling
  // through its signal and slot delivery.
  EXPECT_THROW(Probe->BApercuClick(), Exception);
  EXPECT_EQ(Fake->Busy, 0);
  EXPECT_FALSE(Probe->IsPreview());
  // The change is still pending after the failure, so the values do not count as shown.
  EXPECT_TRUE(Probe->IsChanged());
}

TEST_F(FilterBase, PickedColourReachesTheColourEditor) {
  Open(Probe);
  EXPECT_EQ(Probe->DialogMode, TMainDialogMode::dmPipette);
  Probe->TBN->setValue(100);
  Probe->CBRealTime->setChecked(true);
  // With the live box ticked, the picked colour runs a pass by itself; no preview click follows.
  Probe->ChangerCouleur(clBlue);
  EXPECT_EQ(Probe->Color->Color(), clBlue);
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { MixColor(B, clBlue, 100, R); }), *Layer()));
  // A dialog without a colour editor is no eyedropper dialog.
  Open(Lum);
  EXPECT_EQ(Lum->DialogMode, TMainDialogMode::dmDialog);
}

TEST(FilterBarText, FillsTheLabelFormats) {
  const QChar Sep = LocaleDecimalSeparator();
  // The formats resemble printf but differ at the edges: "%.d" prints 0 where C prints nothing, a
  // lone percent sign at the end is kept, and "%d" drops the fraction, so 2.75 gives 2. Decimals
  // use the locale's separator, so the expected texts are built with Sep.
  const struct {
    const char* Format;
    double Value;
    QString Text;
  } Cases[] = {
      {"Luminosité : %d%%", 30, QStringLiteral("Luminosité : 30%")},
      {"Rouge : %.d%%", 0, QStringLiteral("Rouge : 0%")},
      {"Rouge : %.d%%", -45, QStringLiteral("Rouge : -45%")},
      {"Teinte : %d°", -20, QStringLiteral("Teinte : -20°")},
      {"Niveau : %.2f", 0.5, QStringLiteral("Niveau : 0") + Sep + QStringLiteral("50")},
      {"%.2f", 3, QStringLiteral("3") + Sep + QStringLiteral("00")},
      {"%d", 2.75, QStringLiteral("2")},
      {"100%", 1, QStringLiteral("100%")},
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatBarText(QString::fromUtf8(C.Format), C.Value), C.Text) << C.Format;
}

}  // namespace
