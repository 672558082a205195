// The colour conversion dialogs, one table over the seven: their designed controls, the
// preview that follows a control, OK giving the engine routine's pixels inside a shaped
// selection as one undo step that Repeat runs again, Cancel giving every byte back, the
// stored values coming back, a windowless run of the record matching OK byte for byte,
// and a last pass that fails giving the picture back. Then each dialog's own cases.
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <new>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "controls/CompUtils.h"
#include "controls/ColorEditor.h"
#include "controls/LastFilter.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/ColorConv.h"
#include "pixel/Filtres24.h"
#include "platform/IniFiles.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SameOutside;

// Puts the seven dialogs through the same tests by way of a table, then checks what is particular
// to each. A row from Cases() holds functions that open the dialog, set it off its defaults, touch
// one control and run the matching engine routine, so a test loop need not know which dialog it
// has. The functions reach the dialogs through these pointers, so Open has to come before Set and
// Touch. Rounds share the layer, the selection, the recorded calls and LastFilter, which is why
// many loops begin by putting some of them back.
TSwapRGBForm* SwapDlg = nullptr;
TDuotoneForm* DuotoneDlg = nullptr;
TPosterizeForm* PosterizeDlg = nullptr;
TColoredLayerForm* ColoredDlg = nullptr;
TReplaceColorForm* ReplaceDlg = nullptr;
TGrayForm* GrayDlg = nullptr;
TPartialDesat* DesatDlg = nullptr;

// A main window whose selection step raises once the routine has changed the layer.
struct ColorConvCase {
  // Goes to SCOPED_TRACE, so a failure tells which dialog it came from.
  const char* Name;
  // The command behind the dialog. With the values from RecordValues it can be run without a
  // window, which gives a second result to hold against the dialog's.
  const TCommandRecord* Record;
  // Opens the dialog as its menu command does.
  std::function<TFilterNForm*()> Open;
  // Sets the dialog off its defaults.
  std::function<void()> Set;
  // The engine routine with the values Set gives.
  std::function<void(TBitmap*, TRect)> Routine;
  // Moves one control the way a user does (a bar by a key, a box or button by a click).
  std::function<void()> Touch;
  // The designed controls' object names.
  QStringList Names;
  // A stored key and the text Set leaves under it.
  const char* Key;
  // Compared as text with the ini file, so a checked box or radio button reads 1 and a bar its
  // number.
  const char* Stored;
};

// A click on the indicator of a check box or radio button.
void ClickBox(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(6, B->height() / 2)); }

class ColorConvDialogs : public FilterDialogTest {
 protected:
  // Right and bottom are exclusive: on a 12 by 10 picture the rectangle covers columns 1 to 10 and
  // rows 1 to 8 and leaves a border one pixel wide.
  TRect Shape() const { return TRect(1, 1, 11, 9); }

  void UseShapedSelection() {
    Fake->SelectionVisible = true;
    Fake->SelectionShaped = true;
    Fake->Selection = Shape();
  }

  // The layer after OK must hold Want kept inside the selection's shape with the soft
  // edge, and the original picture outside it.
  void ExpectInsideShape(const TBitmap& Want) const {
    EXPECT_TRUE(SameBitmaps(*Fake->KeptInSelection(*Original, Want, 1), *Layer()));
  }

  // Returns the base class so that one table can hold all seven dialogs. Form is a reference
  // because Open sets the global pointer, which is read only afterwards.
  template <class T>
  TFilterNForm* OpenForm(T*& Form) {
    Open(Form);
    return Form;
  }

  // The lambdas look up the global pointers when they are called, not when the table is built, so
  // the table can be made while no dialog exists. Those that capture this use the fixture to open
  // a dialog or to read the original picture.
  std::vector<ColorConvCase> Cases() {
    return {
        {"swap",
         &SwapRGBRecord,
         [this] { return OpenForm(SwapDlg); },
         [] { SwapDlg->RGSwap->SetItemIndex(3); },
         [](TBitmap* B, TRect R) { SwapRGB(B, 3, R); },
         [] { ClickBox(SwapDlg->RGSwap->Button(2)); },
         {"RadioGroup1"},
         "RadioGroup1",
         "3"},
        {"duotone",
         &DuotoneRecord,
         [this] { return OpenForm(DuotoneDlg); },
         [] {
           DuotoneDlg->TBN->setValue(90);
           DuotoneDlg->EdiColor1->SetColor(clNavy);
           DuotoneDlg->EdiColor2->SetColor(clYellow);
         },
         [](TBitmap* B, TRect R) { Duotone(B, 90, clNavy, clYellow, R); },
         [] { QTest::keyClick(DuotoneDlg->TBN, Qt::Key_Right); },
         {"TBN", "LblN", "LblColor1", "ColorEdit1", "LblColor2", "ColorEdit2"},
         "TBN",
         "90"},
        {"posterize",
         &PosterizeRecord,
         [this] { return OpenForm(PosterizeDlg); },
         [] { PosterizeDlg->TBN->setValue(64); },
         [](TBitmap* B, TRect R) { Posterize(B, 64, R); },
         [] { QTest::keyClick(PosterizeDlg->TBN, Qt::Key_Left); },
         {"TBN", "LblN"},
         "TBN",
         "64"},
        {"coloured layer",
         &ColoredLayerRecord,
         [this] { return OpenForm(ColoredDlg); },
         [] {
           ColoredDlg->TBN->setValue(45);
           ColoredDlg->EdiColor->SetColor(clTeal);
           // The checked box turns the 45 of the bar into the -45 that the routine below is given.
           ColoredDlg->CBInvert->setChecked(true);
         },
         [](TBitmap* B, TRect R) { MixColor(B, clTeal, -45, R); },
         [] { ClickBox(ColoredDlg->CBInvert); },
         {"TBN", "LblN", "LblColor", "ColorEdit1", "CheckBox2"},
         "CheckBox2",
         "1"},
        {"replace colour",
         &ReplaceColorRecord,
         [this] { return OpenForm(ReplaceDlg); },
         [this] {
           ReplaceDlg->TBN->setValue(60);
           // A colour taken from the picture itself, so the routine has at least one pixel to
           // replace.
           ReplaceDlg->ColorEdit1->SetColor(PixelAt(*Original, 5, 5));
           ReplaceDlg->ColorEdit2->SetColor(clLime);
         },
         [this](TBitmap* B, TRect R) { ReplaceColor(B, PixelAt(*Original, 5, 5), clLime, 60, R); },
         [] { QTest::keyClick(ReplaceDlg->TBN, Qt::Key_PageUp); },
         {"TBN", "LblN", "Color1", "ColorEdit1", "SB1", "Color2", "ColorEdit2", "SB2"},
         "TBN",
         "60"},
        {"grey",
         &GrayRecord,
         [this] { return OpenForm(GrayDlg); },
         [] { GrayDlg->RBMax->setChecked(true); },
         [](TBitmap* B, TRect R) { GrayScaleMode(B, 5, R); },
         [] { ClickBox(GrayDlg->RBGreen); },
         {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6",
          "RadioButton7", "RadioButton8", "RadioButton9"},
         "RadioButton6",
         "1"},
        {"partial desaturation",
         &PartialDesatRecord,
         [this] { return OpenForm(DesatDlg); },
         [] {
           // The bars do not go to the routine as they stand: -80 becomes -80 * 1.5 / 100 = -1.2,
           // and tolerance 8 becomes (10 - 8) / 1.42 + 1, about 2.41. Item 2 of the combo stands
           // for blue.
           DesatDlg->TBN->setValue(-80);
           DesatDlg->CmbColor->setCurrentIndex(2);
           DesatDlg->TBTolerence->setValue(8);
         },
         [](TBitmap* B, TRect R) { PartialDesaturate(B, clBlue, -80 * 1.5f / 100, (10 - 8) / 1.42f + 1, false, R); },
         [] { QTest::keyClick(DesatDlg->TBTolerence, Qt::Key_Left); },
         {"TBN", "LblN", "LblColor", "ComboBox1", "CheckBox2", "LblTolerence", "TrackBar3"},
         "TrackBar3",
         "8"},
    };
  }
};

TEST_F(ColorConvDialogs, DesignedControlsCarryTheirNames) {
  for (const ColorConvCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TFilterNForm* F = C.Open();
    EXPECT_EQ(F->CommandRecord(), C.Record);
    EXPECT_EQ(F->windowTitle(), CommandTitle(*C.Record));
    for (const QString& N : C.Names) EXPECT_NE(F->findChild<QWidget*>(N), nullptr) << N.toStdString();
    // Unlike the channel and curves dialogs, these have no reset button.
    EXPECT_EQ(F->findChild<QPushButton*>(QStringLiteral("BReset")), nullptr);
    // Closes the dialog before the next row opens its own.
    F->BAnnuler->click();
  }
}

TEST_F(ColorConvDialogs, MovingAControlUpdatesTheLivePreview) {
  for (const ColorConvCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    TFilterNForm* F = C.Open();
    // Set comes before the live preview is switched on, so the picture already shows these values
    // when the passes are counted from.
    C.Set();
    F->CBRealTime->setChecked(true);
    ASSERT_TRUE(F->IsPreview());
    const int Before = Passes();
    C.Touch();
    // One user action must cost one pass, neither none nor a second one.
    EXPECT_EQ(Passes(), Before + 1);
    auto Want = gwtest::Copy(*Original);
    // The expected picture comes from the record with the values the dialog holds now. Touch moved
    // them away from those of Set, so the row's Routine no longer fits.
    ASSERT_TRUE(RunOnBitmap(*C.Record, F->RecordValues(), Want.get(), nullptr));
    EXPECT_TRUE(SameBitmaps(*Want, *Layer()));
    // With the defaults still in place, a preview that ignored the controls could pass unnoticed.
    EXPECT_FALSE(F->RecordValues() == TCommandValues(C.Record->Params)) << "the touch must leave the defaults";
    F->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(ColorConvDialogs, OkGivesTheRoutineInsideAShapedSelectionAsOneStepAndRepeatRunsItAgain) {
  for (const ColorConvCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    // The selection is in place before the dialog opens, so the opening, the passes and OK all
    // meet the same one.
    UseShapedSelection();
    Fake->Calls.clear();
    TFilterNForm* F = C.Open();
    C.Set();
    F->BOk->click();
    EXPECT_FALSE(F->isVisible());
    const auto Want = Expected(C.Routine);
    ExpectInsideShape(*Want);
    // However many passes ran while the controls moved, the document gets a single undo step.
    EXPECT_EQ(Fake->Calls.filter(QStringLiteral("PreparerUndo")).size(), 1);
    EXPECT_FALSE(Called(QStringLiteral("AnnulerFiltre 1")));
    EXPECT_TRUE(Called(QStringLiteral("DernierFiltre %1 0").arg(CommandTitle(*C.Record))));
    EXPECT_EQ(Fake->Busy, 0);
    // Must be set, since it is called below.
    ASSERT_TRUE(LastFilter.Event);

    // Repeat: a new step of the record's kind, the same values on the picture as it is now.
    auto Once = gwtest::Copy(*Layer());
    Fake->Calls.clear();
    // From here NewSteps lists just what Repeat adds, and the step made on opening the dialog does
    // not count.
    Fake->MarkSteps();
    LastFilter.Event(LastFilter.Sender);
    EXPECT_EQ(Fake->NewSteps(),
              QStringList{QStringLiteral("%1 %2").arg(int(TModifInfo::miFiltre)).arg(CommandTitle(*C.Record))});
    // Repeat starts from the picture as OK left it, so the routine is applied to that copy and not
    // to the original.
    auto Again = gwtest::Copy(*Once);
    C.Routine(Again.get(), Shape());
    EXPECT_TRUE(SameBitmaps(*Fake->KeptInSelection(*Once, *Again, 1), *Layer()));
  }
}

// The mask is given a content of its own so that a change to it would show: 0x404040 except where
// X * 20 + Y * 7 is a multiple of 256, which happens at (0, 0) and at (10, 8), where 200 + 56 =
// 256. The layer is not put back between rounds, because Cancel itself has to do that.
TEST_F(ColorConvDialogs, CancelLeavesTheDocumentIdentical) {
  auto Alpha = gwtest::MakeBitmap(12, 10, [](int X, int Y) -> TColor { return (X * 20 + Y * 7) & 0xFF ? 0x404040 : 0; });
  ASSERT_NE(Fake->CurrentLayer()->Mask(), nullptr);
  Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
  for (const ColorConvCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Fake->Calls.clear();
    TFilterNForm* F = C.Open();
    C.Set();
    F->BApercuClick();
    EXPECT_TRUE(F->IsPreview());
    // A control moves while a preview is showing, so Cancel has to go back past it to the original
    // and not to the picture of an earlier pass.
    C.Touch();
    F->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
    EXPECT_TRUE(SameBitmaps(*Alpha, *Fake->CurrentLayer()->Mask()));
    // The 1 goes with a cancel after a pass has run; a channel dialog left at its defaults gives
    // 0.
    EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
    EXPECT_FALSE(LastFilter.Event);
  }
}

TEST_F(ColorConvDialogs, StoredValuesComeBackOnReopening) {
  for (const ColorConvCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TFilterNForm* F = C.Open();
    C.Set();
    // Kept before OK, as the values that reopening must bring back.
    const TCommandValues Chosen = F->RecordValues();
    F->BOk->click();
    const TIniFile Ini(DialogsIniFile);
    EXPECT_EQ(Ini.ReadString(F->objectName(), QLatin1String(C.Key), QStringLiteral("ERR")), QLatin1String(C.Stored));
    // Moved off again without OK, the dialog shows the stored values when it opens.
    F->Binder().Reset();
    // The dialog now holds the defaults, so the chosen values can come back only from what OK
    // stored.
    F->Binder().SetValues(TCommandValues(C.Record->Params));
    EXPECT_TRUE(C.Open()->RecordValues() == Chosen);
    F->BAnnuler->click();
  }
}

TEST_F(ColorConvDialogs, OkAndAWindowlessRunGiveTheSameLayerAndMask) {
  // Two levels, with the edge between columns 3 and 4, so a mask that was altered or mixed up with
  // the layer would differ.
  auto Alpha = gwtest::MakeBitmap(12, 10, [](int X, int) -> TColor { return X < 4 ? 0xFFFFFF : 0x202020; });
  for (const ColorConvCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
    UseShapedSelection();
    TFilterNForm* F = C.Open();
    C.Set();
    const TCommandValues Values = F->RecordValues();
    F->BOk->click();
    const auto ByDialog = gwtest::Copy(*Layer());
    const auto DialogMask = gwtest::Copy(*Fake->CurrentLayer()->Mask());
    // Guards against an empty comparison: two runs that both did nothing would match as well.
    EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));

    Layer()->Assign(Original.get());
    // Layer and mask both return to their starting state, so the run without a window begins
    // exactly where the dialog did.
    Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, Values, nullptr));
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
    EXPECT_TRUE(SameBitmaps(*DialogMask, *Fake->CurrentLayer()->Mask()));

    // On a plain bitmap and mask, over the whole picture, the routine's own pixels.
    auto Plain = gwtest::Copy(*Original);
    auto PlainMask = gwtest::Copy(*Alpha);
    ASSERT_TRUE(RunOnBitmap(*C.Record, Values, Plain.get(), PlainMask.get()));
    EXPECT_TRUE(SameBitmaps(*Expected(C.Routine), *Plain));
    EXPECT_TRUE(SameBitmaps(*Alpha, *PlainMask));
    Fake->SelectionVisible = false;
  }
}

TEST_F(ColorConvDialogs, AFailingLastPassGivesThePictureBackDropsTheStepAndSaysSo) {
  // The old services go before the new ones are made on the same document; a single reset with the
  // new object would have both alive for a moment.
  Fake.reset();
  // Fake owns the object. This second pointer is kept to reach Fail, which the base type does not
  // offer here.
  auto* Failing = new TFailingMainServices(&Doc);
  Fake.reset(Failing);
  for (const ColorConvCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Messages.clear();
    Fake->Calls.clear();
    TFilterNForm* F = C.Open();
    C.Set();
    // On just for OK, so opening the dialog and setting its controls go through normally.
    Failing->Fail = true;
    F->BOk->click();
    Failing->Fail = false;
    EXPECT_FALSE(F->isVisible());
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
    EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
    EXPECT_FALSE(LastFilter.Event);
    EXPECT_EQ(Fake->Busy, 0);
    // Stops here if there is no message, as front() needs one.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.front().startsWith(QStringLiteral("L'effet n'a pas pu être appliqué")));
    // The dialog works again afterwards.
    Fake->Calls.clear();
    // The same dialog and values once more, without the failure: OK must give the routine's pixels
    // and leave something to repeat.
    F = C.Open();
    C.Set();
    F->BOk->click();
    EXPECT_TRUE(SameBitmaps(*Expected(C.Routine), *Layer()));
    EXPECT_TRUE(LastFilter.Event);
  }
}

// ---- Each dialog's own cases

TEST_F(ColorConvDialogs, DuotoneAtEitherEndFillsTheSelectionWithOneColour) {
  const struct {
    int Threshold;
    // At threshold 0 the whole selection takes the second colour, at 255 the first.
    TColor Fill;
  } Cases[] = {{0, clYellow}, {255, clNavy}};
  for (const auto& C : Cases) {
    Layer()->Assign(Original.get());
    Fake->SelectionVisible = true;
    Fake->Selection = TRect(2, 2, 8, 6);
    Open(DuotoneDlg);
    DuotoneDlg->TBN->setValue(C.Threshold);
    DuotoneDlg->EdiColor1->SetColor(clNavy);
    DuotoneDlg->EdiColor2->SetColor(clYellow);
    DuotoneDlg->BOk->click();
    // The loops stop before 6 and 8 because the selection's right and bottom edges are exclusive.
    for (int Y = 2; Y < 6; ++Y)
      for (int X = 2; X < 8; ++X) ASSERT_EQ(PixelAt(*Layer(), X, Y), C.Fill) << C.Threshold;
    EXPECT_TRUE(SameOutside(*Original, *Layer(), Fake->Selection));
  }
}

TEST_F(ColorConvDialogs, DuotoneIgnoresColoursPickedInTheImage) {
  Open(DuotoneDlg);
  // The mode sets this dialog apart from the replacement one, which opens in dmPipette and takes
  // picked colours.
  EXPECT_EQ(DuotoneDlg->DialogMode, TMainDialogMode::dmDialog);
  const TColor C1 = DuotoneDlg->EdiColor1->Color(), C2 = DuotoneDlg->EdiColor2->Color();
  DuotoneDlg->ChangerCouleur(clRed);
  EXPECT_EQ(DuotoneDlg->EdiColor1->Color(), C1);
  EXPECT_EQ(DuotoneDlg->EdiColor2->Color(), C2);
  EXPECT_EQ(DuotoneDlg->EdiColor1->width(), DuotoneDlg->EdiColor2->width());
  EXPECT_EQ(DuotoneDlg->EdiColor1->y(), DuotoneDlg->EdiColor2->y());
  EXPECT_EQ(DuotoneDlg->LblN->text(), QStringLiteral("Seuil : 128"));
}

TEST_F(ColorConvDialogs, PickedColoursGoToTheEditorWhoseEyedropperIsDown) {
  Open(ReplaceDlg);
  EXPECT_EQ(ReplaceDlg->DialogMode, TMainDialogMode::dmPipette);
  EXPECT_FALSE(ReplaceDlg->SB1->icon().isNull());
  // The eyedropper button sits one pixel to the right of its editor.
  EXPECT_EQ(ReplaceDlg->SB1->x(), ReplaceDlg->ColorEdit1->x() + ReplaceDlg->ColorEdit1->width() + 1);
  EXPECT_EQ(ReplaceDlg->SB2->y(), ReplaceDlg->ColorEdit2->y());
  EXPECT_TRUE(ReplaceDlg->SB1->isChecked());
  EXPECT_FALSE(ReplaceDlg->SB2->isChecked());
  // The first button is down on opening, so the red goes to the first editor and the second keeps
  // its black.
  ReplaceDlg->ChangerCouleur(clRed);
  EXPECT_EQ(ReplaceDlg->ColorEdit1->Color(), clRed);
  EXPECT_EQ(ReplaceDlg->ColorEdit2->Color(), clBlack);
  ReplaceDlg->SB2->click();
  EXPECT_FALSE(ReplaceDlg->SB1->isChecked());
  ReplaceDlg->ChangerCouleur(clBlue);
  EXPECT_EQ(ReplaceDlg->ColorEdit1->Color(), clRed);
  EXPECT_EQ(ReplaceDlg->ColorEdit2->Color(), clBlue);
  // A second click on the button that is down keeps exactly one down.
  ReplaceDlg->SB2->click();
  EXPECT_NE(ReplaceDlg->SB1->isChecked(), ReplaceDlg->SB2->isChecked());
}

TEST_F(ColorConvDialogs, ReplacingAtToleranceZeroTakesOnlyTheExactColour) {
  // Two halves that differ by one step of red, 200 against 201: the smallest distance that
  // tolerance 0 still has to tell apart.
  auto Picture = gwtest::MakeBitmap(12, 10, [](int X, int) -> TColor { return X < 6 ? RGB(200, 100, 50) : RGB(201, 100, 50); });
  // The fixture's original follows the layer, so both hold the same picture when the dialog opens.
  Original = gwtest::Copy(*Picture);
  Layer()->Assign(Picture.get());
  Open(ReplaceDlg);
  ReplaceDlg->TBN->setValue(0);
  ReplaceDlg->ColorEdit1->SetColor(RGB(200, 100, 50));
  ReplaceDlg->ColorEdit2->SetColor(clBlack);
  ReplaceDlg->BOk->click();
  EXPECT_EQ(PixelAt(*Layer(), 2, 3), clBlack);
  EXPECT_EQ(PixelAt(*Layer(), 8, 3), RGB(201, 100, 50));
}

TEST_F(ColorConvDialogs, InvertedOverlayMovesAwayFromTheColour) {
  Open(ColoredDlg);
  EXPECT_EQ(ColoredDlg->TBN->value(), 30);
  EXPECT_EQ(ColoredDlg->LblN->text(), QStringLiteral("Opacité : 30%"));
  EXPECT_EQ(ColoredDlg->EdiColor->Color(), clMaroon);
  ColoredDlg->CBInvert->setChecked(true);
  ColoredDlg->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { MixColor(B, clMaroon, -30, R); }), *Layer()));
  // Each channel 30 % further from maroon's.
  const TColor O = PixelAt(*Original, 3, 3), L = PixelAt(*Layer(), 3, 3);
  const int R0 = GetRValue(O), R1 = GetRValue(L);
  // The negative weight pushes the channel away from 0x80 (128). A value of 200 gives 200 + -30 *
  // (128 - 200) / 100 = 221, as the division drops the fraction, and 28 gives -2, which is held at
  // 0.
  EXPECT_EQ(R1, std::clamp(R0 + -30 * (0x80 - R0) / 100, 0, 255));
}

TEST_F(ColorConvDialogs, GreyKeepsExactlyOneChoiceAndItsMode) {
  const struct {
    // A pointer to member, because the first round reaches the table before the dialog has been
    // opened.
    QRadioButton* TGrayForm::*Button;
    int Mode;
  } Cases[] = {{&TGrayForm::RBBright, 0}, {&TGrayForm::RBAvg, 1}, {&TGrayForm::RBRed, 2},
               {&TGrayForm::RBGreen, 3},  {&TGrayForm::RBBlue, 4}, {&TGrayForm::RBMax, 5},
               {&TGrayForm::RBMin, 6},    {&TGrayForm::RBHue, 7}, {&TGrayForm::RBSat, 8}};
  for (const auto& C : Cases) {
    Open(GrayDlg);
    (GrayDlg->*C.Button)->setChecked(true);
    EXPECT_EQ(GrayDlg->GrayMode(), C.Mode);
    GrayDlg->BOk->click();
    // Another button checked without OK: the stored choice comes back, alone.
    GrayDlg->RBBright->setChecked(C.Mode == 0 ? false : true);
    // Modes 0 to 7 end with RBSat checked. For mode 8 the line above has checked RBBright instead,
    // so the button left on is never the stored one.
    GrayDlg->RBSat->setChecked(C.Mode == 8 ? false : true);
    Open(GrayDlg);
    int Checked = 0;
    for (QRadioButton* B : GrayDlg->findChildren<QRadioButton*>()) Checked += B->isChecked();
    // Counting over all the buttons catches a restored choice that left another button on beside
    // it.
    EXPECT_EQ(Checked, 1) << C.Mode;
    EXPECT_TRUE((GrayDlg->*C.Button)->isChecked()) << C.Mode;
    EXPECT_EQ(GrayDlg->GrayMode(), C.Mode);
    EXPECT_TRUE(GrayDlg->RBBright->font().bold());
    GrayDlg->BAnnuler->click();
  }
}

// A channel dialog left at its defaults treats OK as Cancel. This one runs a pass all the same,
// which leaves the pixels as they were but gives Repeat something to run.
TEST_F(ColorConvDialogs, PartialDesaturationAtZeroChangesNothingButRuns) {
  Open(DesatDlg);
  EXPECT_EQ(DesatDlg->TBN->value(), 0);
  EXPECT_EQ(DesatDlg->LblTolerence->text(), QStringLiteral("Tolérance : 5"));
  EXPECT_EQ(DesatDlg->CmbColor->count(), 6);
  EXPECT_EQ(DesatDlg->CmbColor->currentIndex(), 0);
  EXPECT_EQ(DesatDlg->CmbColor->itemData(4).toInt(), clFuchsia);
  // The colour combo of the controls: each item keeps its colour.
  for (int I = 0; I < 6; ++I) EXPECT_EQ(ColorFromCombo(DesatDlg->CmbColor, I), ColorComboColors()[size_t(I)]) << I;
  DesatDlg->BOk->click();
  EXPECT_EQ(Passes(), 1);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(LastFilter.Event);
}

TEST_F(ColorConvDialogs, SwapKeepsTheLastOrderAcrossShows) {
  Open(SwapDlg);
  EXPECT_EQ(SwapDlg->RGSwap->ItemIndex(), 0);
  // The position in this list is the number SwapRGB takes, so changing the order would change what
  // a stored index means.
  EXPECT_EQ(SwapDlg->RGSwap->Items(), (QStringList{QStringLiteral("RVB ==> RBV"), QStringLiteral("RVB ==> VRB"),
                                                  QStringLiteral("RVB ==> VBR"), QStringLiteral("RVB ==> BRV"),
                                                  QStringLiteral("RVB ==> BVR")}));
  EXPECT_EQ(SwapDlg->RGSwap->height(), 123);
  SwapDlg->RGSwap->SetItemIndex(4);
  SwapDlg->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { SwapRGB(B, 4, R); }), *Layer()));
  Open(SwapDlg);
  EXPECT_EQ(SwapDlg->RGSwap->ItemIndex(), 4);
}

// Intensity is the bar times 1.5 / 100. Sharpness is (10 - tolerance) / 1.42 + 1, so it falls as
// tolerance grows: 10 gives 1 and 0 gives about 8.04.
TEST(PartialDesatValues, IntensityAndSharpnessFollowTheBars) {
  EXPECT_EQ(PartialDesatIntensity(100), 1.5f);
  EXPECT_EQ(PartialDesatIntensity(-100), -1.5f);
  EXPECT_EQ(PartialDesatIntensity(0), 0.0f);
  EXPECT_EQ(PartialDesatSharpness(10), 1.0f);
  EXPECT_NEAR(PartialDesatSharpness(0), 8.04f, 0.01f);
  EXPECT_EQ(PartialDesatSharpness(3), float(7 / 1.42 + 1));
}

}  // namespace
