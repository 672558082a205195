// The outline and fill dialog on the fake main window: its controls, the passes it runs
// on the live layer, OK, Cancel, Repeat and the numbers it refuses.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "SelFixture.h"
#include "controls/ColorEditor.h"
#include "controls/CompUtils.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "dialogs/selection/CR.h"
#include "files/Pattern.h"
#include "pixel/RectUtils.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SameOutside;

// The fixture's Open fills this pointer in, and destroying the owned forms sets it back to null,
// which the test of remembered settings asserts before it opens the dialog again. The helpers
// below use it unchecked, so they may run only after OpenDialog.
TCRForm* CR = nullptr;

// Drives the dialog through its own widgets and judges the result in three ways: the text log in
// Fake->Calls, the pass and step counts, and the layer's pixels compared with Original. A test
// sets the selection, its shape and the colour count before the dialog is shown, because the
// controls on offer depend on them.
class OutlineFill : public SelDialogTest {
 protected:
  QStringList PatternAnswers;  // what the pattern file dialog answers, in turn

  void OpenDialog() {
    Open(CR, TModifInfo::miFiltreBM_D);
    // Replaces the file dialog, so no modal window blocks the test. Once the list is used up the
    // answer is an empty string, which stands for a cancelled file dialog; a test that ticks two
    // pattern boxes has to queue two names. The hook sits on the form, so it is set again at every
    // opening.
    CR->OpenPatternDialog = [this] { return PatternAnswers.isEmpty() ? QString() : PatternAnswers.takeFirst(); };
  }
  // Ticks or unticks a box as a click does.
  static void SetBox(QCheckBox* B, bool On) {
    // A click toggles, so it is sent only when the state differs. Unlike setChecked it also emits
    // clicked, the signal a user's action would give.
    if (B->isChecked() != On) B->click();
  }
  // Only the fill, in Color and the brush style of that entry.
  void FillOnly(TColor Color, int Style = 0) {
    // The outline is switched off as well, since a new dialog starts with it ticked and its stroke
    // would cover part of the fill under test.
    SetBox(CR->CBContour, false);
    SetBox(CR->CBRempl, true);
    CR->ColorEdit2->SetColor(Color);
    CR->CmbBrush->setCurrentIndex(Style);
  }
  // A 2 x 2 picture of four colours saved as a PNG in the test folder.
  QString PatternFile() {
    // The four colours differ from one another, so a tile drawn from this file can be recognised
    // pixel by pixel.
    QImage I(2, 2, QImage::Format_RGB32);
    I.setPixel(0, 0, qRgb(10, 20, 30));
    I.setPixel(1, 0, qRgb(200, 0, 0));
    I.setPixel(0, 1, qRgb(0, 200, 0));
    I.setPixel(1, 1, qRgb(0, 0, 200));
    const QString Name = Dir.filePath(QStringLiteral("motif.png"));
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a QString.
    EXPECT_TRUE(I.save(Name));
    return Name;
  }
  int CallsStartingWith(const QString& Prefix) const {
    int N = 0;
    for (const QString& C : Fake->Calls) N += C.startsWith(Prefix) ? 1 : 0;
    return N;
  }
  QString LastCall(const QString& Prefix) const {
    // Searches from the newest entry back, so after several passes the settings of the last one
    // are found. With no match the result is an empty string, and a comparison with an expected
    // call then fails with a readable message.
    for (auto It = Fake->Calls.crbegin(); It != Fake->Calls.crend(); ++It)
      if (It->startsWith(Prefix)) return *It;
    return QString();
  }
};

TEST_F(OutlineFill, StartsWithTheOutlineOfOnePixelInBlackAndNoFill) {
  OpenDialog();
  EXPECT_EQ(CR->objectName(), QStringLiteral("CRForm"));
  EXPECT_EQ(CR->windowTitle(), QStringLiteral("Contour et remplissage"));
  EXPECT_EQ(CR->DialogMode, TMainDialogMode::dmPipette);
  EXPECT_EQ(CR->TBOpacite->minimum(), 10);
  EXPECT_EQ(CR->TBOpacite->maximum(), 100);
  EXPECT_EQ(CR->TBOpacite->pageStep(), 5);
  EXPECT_EQ(CR->TBOpacite->value(), 100);
  EXPECT_EQ(CR->LblOpacite->text(), QStringLiteral("Opacité : 100%"));
  EXPECT_EQ(CR->GroupBox1->title(), QStringLiteral(" Options de contour "));
  EXPECT_EQ(CR->GroupBox2->title(), QStringLiteral(" Options de remplissage "));
  EXPECT_TRUE(CR->CBContour->isChecked());
  EXPECT_TRUE(CR->CBLisser->isChecked());
  EXPECT_EQ(CR->ColorEdit1->Color(), TColor(clBlack));
  EXPECT_EQ(CR->ColorEdit2->Color(), TColor(clWhite));
  EXPECT_EQ(CR->SELargeur->MinValue(), 1);
  EXPECT_EQ(CR->SELargeur->MaxValue(), 50);
  EXPECT_EQ(CR->SELargeur->Value(), 1);
  EXPECT_EQ(CR->SELargeur->maxLength(), 2);
  EXPECT_FALSE(CR->CBRempl->isChecked());
  EXPECT_FALSE(CR->CBMotif->isChecked());
  EXPECT_FALSE(CR->CBMotif2->isChecked());
  EXPECT_FALSE(CR->CBPreview->isChecked());
  EXPECT_TRUE(CR->BApercu->isEnabled());
  // Fatal, unlike its neighbours: the other tests address brush styles by index, and the fill test
  // below loops over exactly seven of them.
  ASSERT_EQ(CR->CmbBrush->count(), 7);
  EXPECT_EQ(CR->CmbBrush->currentIndex(), 0);
  // The outline part is on, the fill part off; the eyedropper serves the outline colour.
  EXPECT_TRUE(CR->ColorEdit1->isEnabled());
  EXPECT_TRUE(CR->SELargeur->isEnabled());
  EXPECT_TRUE(CR->CBMotif2->isEnabled());
  EXPECT_FALSE(CR->EdiMotif2->isEnabled());
  for (QWidget* W : std::initializer_list<QWidget*>{CR->ColorEdit2, CR->SB2, CR->CmbBrush, CR->LblStyle, CR->CBMotif})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_TRUE(CR->SB1->isChecked());
  EXPECT_FALSE(CR->SB2->isChecked());
  // A plain layer without a shaped selection offers no smoothing.
  EXPECT_TRUE(CR->CBLisser->isHidden());
}

TEST_F(OutlineFill, OkDrawsTheOutlineOnceAsOneStepAndRegistersForRepeat) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(2, 2, 10, 8);
  OpenDialog();
  CR->ColorEdit1->SetColor(clRed);
  CR->SELargeur->SetValue(2);
  CR->BOk->click();
  EXPECT_FALSE(CR->isVisible());
  EXPECT_EQ(Passes(), 1);
  EXPECT_EQ(Steps(), 1);
  // The entry reads colour, width, smoothing and pattern file. The colour is in hexadecimal with
  // red in the low byte, so clRed gives ff, clLime ff00 and clBlue ff0000. Smoothing is 0 for this
  // plain rectangle, and the trailing space is followed by an empty file name.
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")), QStringLiteral("DessinerContour ff 2 0 "));
  auto Expected = gwtest::Copy(*Original);
  // The expected picture is a copy of the original stroked with the fake's own routine, so the
  // comparison tests the rectangle, colour and width the dialog passed on, not the quality of the
  // stroke.
  TFakeSelectionCommands::StrokeRect(Expected.get(), TRect(2, 2, 10, 8), clRed, 2);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Contour et remplissage 0")));
  // AnnulerFiltre is the call that Cancel makes with 1. Neither form of it may follow an OK that
  // drew something, or the step just kept would be lost.
  EXPECT_FALSE(Called(QStringLiteral("AnnulerFiltre 0")));
  EXPECT_FALSE(Called(QStringLiteral("AnnulerFiltre 1")));
  // At full opacity the pass needs no blending with the earlier pixels, so the fade is left out
  // altogether.
  EXPECT_EQ(CallsStartingWith(QStringLiteral("FadeCurrentStep")), 0);
  EXPECT_EQ(Fake->Busy, 0);
}

// The fill covers the selection rectangle exactly, in each brush style as the canvas
// fills it, and is kept inside the selection's shape.
TEST_F(OutlineFill, FillCoversTheSelectionInEveryBrushStyle) {
  const TRect R(3, 2, 9, 7);
  for (int Style = 0; Style < 7; ++Style) {
    SCOPED_TRACE(Style);
    // Each round starts from the untouched picture and an empty log. Otherwise the fill of the
    // previous style would show through the gaps of a hatch, and old log entries would satisfy the
    // checks at the end of the round.
    Layer()->Assign(Original.get());
    Fake->Calls.clear();
    Fake->SelectionVisible = true;
    Fake->Selection = R;
    OpenDialog();
    FillOnly(clBlue, Style);
    CR->BOk->click();
    auto Expected = gwtest::Copy(*Original);
    TCanvas* C = Expected->Canvas();
    C->Pen.Style = TPenStyle::psClear;
    C->Brush.Color = clBlue;
    // The style comes from the same combo box conversion for the expected picture, so this
    // compares the filled area and the colour. The pixel count further down is what shows that
    // style 0 is solid and the others are not.
    C->Brush.Style = BrushStyleFromCombo(CR->CmbBrush, Style);
    C->FillRect(R);
    EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
    EXPECT_TRUE(SameOutside(*Original, *Layer(), R));
    // Right and bottom are exclusive: the rectangle (3, 2, 9, 7) holds 6 x 5 = 30 pixels. The
    // solid style must turn 30 of them blue, while a hatch must give some blue but fewer than 30.
    int Blue = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) Blue += PixelAt(*Layer(), X, Y) == TColor(clBlue) ? 1 : 0;
    if (Style == 0)
      EXPECT_EQ(Blue, R.Width() * R.Height());
    else
      EXPECT_TRUE(Blue > 0 && Blue < R.Width() * R.Height()) << Blue;
    // The fill is limited to the selection by this call even when the selection is a plain
    // rectangle. Its second number is 0 here and 1 on a layer with alpha, as the mask test at the
    // end shows.
    EXPECT_TRUE(Called(QStringLiteral("ApplySelectionMaskToUndo 1 0")));
    EXPECT_EQ(CallsStartingWith(QStringLiteral("DessinerContour")), 0);
    Fake->LayerChanged();
  }
}

TEST_F(OutlineFill, FillStaysInsideAnEllipseAndTheOutlineComesAfterIt) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  // The shape is set together with SelectionShaped and before the opening, because the dialog
  // decides about the smoothing box when it is shown.
  Commands->Shape = TMyShape::ssEllipse;
  Fake->Selection = TRect(0, 0, 12, 10);
  OpenDialog();
  // A shaped selection in true colour offers smoothing.
  EXPECT_FALSE(CR->CBLisser->isHidden());
  CR->CBRempl->click();
  CR->ColorEdit2->SetColor(clYellow);
  CR->BOk->click();
  // indexOf gives -1 for a missing entry. Both positions are therefore asserted to be at least 0
  // before they are compared; without that, a fill that never ran would count as coming before the
  // outline.
  const int Fill = int(Fake->Calls.indexOf(QStringLiteral("ApplySelectionMaskToUndo 1 0")));
  const int Outline = int(Fake->Calls.indexOf(QStringLiteral("DessinerContour 0 1 1 ")));
  ASSERT_GE(Fill, 0);
  ASSERT_GE(Outline, 0);
  EXPECT_LT(Fill, Outline);
  // Pixel (1, 1) lies inside the outline's frame, on the ellipse's edge: it has what the
  // fill kept inside the ellipse there; the middle is filled.
  const auto Yellow = gwtest::MakeBitmap(Original->Width(), Original->Height(), [](int, int) -> TColor { return clYellow; });
  EXPECT_EQ(PixelAt(*Layer(), 1, 1), PixelAt(*Fake->KeptInSelection(*Original, *Yellow, 1), 1, 1));
  // The corner lies outside the ellipse, so the fill leaves it alone. It is black because the fake
  // strokes the selection's rectangular frame.
  EXPECT_EQ(PixelAt(*Layer(), 0, 0), TColor(clBlack));
  EXPECT_EQ(PixelAt(*Layer(), 6, 5), TColor(clYellow));
}

TEST_F(OutlineFill, OpacityTenLeavesATenthOfTheDrawing) {
  // The layer is made uniform before the dialog opens, so the undo step holds these pixels and the
  // fade has a known colour to blend with.
  Layer()->Assign(gwtest::SolidBitmap(12, 10, RGB(0, 100, 200)).get());
  OpenDialog();
  FillOnly(RGB(200, 100, 0));
  CR->TBOpacite->setValue(10);
  EXPECT_EQ(CR->LblOpacite->text(), QStringLiteral("Opacité : 10%"));
  CR->BOk->click();
  EXPECT_TRUE(Called(QStringLiteral("FadeCurrentStep 10")));
  // The new colour counts for 10% and the old one for 90%. Red is 200 x 0.1 + 0 = 20, green is 10
  // + 90 = 100 and blue is 0 + 200 x 0.9 = 180.
  EXPECT_EQ(PixelAt(*Layer(), 4, 4), TColor(RGB(20, 100, 180)));
}

TEST_F(OutlineFill, CancelAfterPreviewsGivesTheLayerBackWithoutAStep) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(1, 1, 8, 8);
  OpenDialog();
  CR->CBRempl->click();
  CR->BApercu->click();
  // Shows that the preview really drew, without which the comparison after Cancel would prove
  // nothing.
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  // The new width marks the settings as changed; without a change the second click would draw
  // nothing.
  CR->SELargeur->SetValue(4);
  CR->BApercu->click();
  EXPECT_EQ(Passes(), 2);
  // Each pass starts from the undo step's pixels.
  EXPECT_EQ(Fake->Calls.count(QStringLiteral("RestaureBitmap")), 1);
  CR->BAnnuler->click();
  EXPECT_FALSE(CR->isVisible());
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Steps(), 0);
  // A cancelled dialog must not register itself for Repeat.
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(OutlineFill, PreviewRunsOnlyAfterAChange) {
  OpenDialog();
  CR->BApercu->click();
  CR->BApercu->click();
  EXPECT_EQ(Passes(), 1);
  // The brush style counts as a change even though the fill is off and its combo box disabled: the
  // pass runs again with an identical result.
  CR->CmbBrush->setCurrentIndex(2);
  CR->BApercu->click();
  EXPECT_EQ(Passes(), 2);
  // OK keeps the shown pass without drawing again.
  CR->BOk->click();
  EXPECT_EQ(Passes(), 2);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(OutlineFill, OkWithNothingToDrawRestoresAndLeavesNoStep) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(1, 1, 8, 8);
  OpenDialog();
  CR->BApercu->click();
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  // With the fill unticked from the start, this leaves neither part to draw. The outline from the
  // preview is still on the layer, so OK has to take it back and end like Cancel.
  CR->CBContour->click();
  EXPECT_FALSE(CR->SELargeur->isEnabled());
  EXPECT_FALSE(CR->ColorEdit1->isEnabled());
  CR->BOk->click();
  EXPECT_FALSE(CR->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(CallsStartingWith(QStringLiteral("DernierFiltre")), 0);
}

TEST_F(OutlineFill, AnEmptyWidthIsRefusedAndTheDialogStays) {
  OpenDialog();
  CR->SELargeur->setText(QString());
  CR->BApercu->click();
  CR->BOk->click();
  // One message for each of the two clicks, Preview and OK, and neither starts a pass.
  EXPECT_EQ(Messages, (QStringList{QStringLiteral("Renseignez tous les champs avant de continuer !"),
                                   QStringLiteral("Renseignez tous les champs avant de continuer !")}));
  EXPECT_TRUE(CR->isVisible());
  EXPECT_EQ(Passes(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  // During live preview an empty field waits silently.
  CR->CBPreview->click();
  // Still two messages: ticking live preview with the empty field adds none and draws nothing. The
  // text set next completes the field, and that change alone starts the pass.
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_EQ(Passes(), 0);
  CR->SELargeur->setText(QStringLiteral("3"));
  EXPECT_EQ(Passes(), 1);
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")), QStringLiteral("DessinerContour 0 3 0 "));
}

TEST_F(OutlineFill, TypedWidthsKeepToDigitsAndTheRange) {
  OpenDialog();
  struct TCase {
    const char* Typed;
    QString Text;
    // Text and Value can differ. Characters other than digits are not accepted, and the length
    // limit of 2 cuts 123 to 12. The range is applied to Value alone: 99 stays in the field but
    // counts as 50, and 0 counts as 1.
    int Value;
  } Cases[] = {{"x7", QStringLiteral("7"), 7},
               {"123", QStringLiteral("12"), 12},
               {"-5", QStringLiteral("5"), 5},
               {"99", QStringLiteral("99"), 50},
               {"0", QStringLiteral("0"), 1}};
  for (const TCase& C : Cases) {
    CR->SELargeur->setFocus();
    CR->SELargeur->selectAll();
    // The old text goes first, because with a limit of two characters it would leave no room for
    // the typed ones. Real key events are used so that the field's own filtering of keys takes
    // part.
    QTest::keyClick(CR->SELargeur, Qt::Key_Delete);
    QTest::keyClicks(CR->SELargeur, QLatin1String(C.Typed));
    EXPECT_EQ(CR->SELargeur->text(), C.Text) << C.Typed;
    EXPECT_EQ(CR->SELargeur->Value(), C.Value) << C.Typed;
  }
  CR->SELargeur->setText(QStringLiteral("99"));
  CR->BOk->click();
  // The pass takes the limited value, 50, not the 99 still shown in the field.
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")), QStringLiteral("DessinerContour 0 50 0 "));
}

TEST_F(OutlineFill, LivePreviewFollowsTheSettingsAndUncheckingRestores) {
  OpenDialog();
  CR->CBPreview->click();
  EXPECT_FALSE(CR->BApercu->isEnabled());
  // Ticking the box draws at once, without waiting for a setting to change.
  EXPECT_EQ(Passes(), 1);
  EXPECT_TRUE(CR->IsPreview());
  CR->ColorEdit1->SetColor(clLime);
  EXPECT_EQ(Passes(), 2);
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")), QStringLiteral("DessinerContour ff00 1 0 "));
  // Moving the bar only marks the change; its release draws.
  CR->TBOpacite->setValue(50);
  // A drag would otherwise run a pass for every position of the bar. The change is only recorded,
  // and the key release that follows picks it up.
  EXPECT_EQ(Passes(), 2);
  EXPECT_TRUE(CR->IsChanged());
  QTest::keyRelease(CR->TBOpacite, Qt::Key_Right);
  EXPECT_EQ(Passes(), 3);
  EXPECT_TRUE(Called(QStringLiteral("FadeCurrentStep 50")));
  CR->CBPreview->click();
  EXPECT_TRUE(CR->BApercu->isEnabled());
  EXPECT_FALSE(CR->IsPreview());
  // Unticking takes the drawing back but leaves the settings marked as changed, so a later preview
  // or OK knows it has to draw again. The step prepared at the opening is still in place, hence
  // the count of one below.
  EXPECT_TRUE(CR->IsChanged());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Steps(), 1);
}

TEST_F(OutlineFill, RememberedLivePreviewDrawsAtTheShowing) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(2, 2, 9, 7);
  OpenDialog();
  CR->CBPreview->click();
  CR->ColorEdit1->SetColor(clRed);
  CR->BOk->click();
  auto Drawn = gwtest::Copy(*Layer());
  // Back to the starting picture with an empty log, so the next showing can be compared with Drawn
  // and its passes counted from zero.
  Layer()->Assign(Original.get());
  Fake->LayerChanged();
  Fake->Calls.clear();

  // The undo step has to be prepared before the form is shown, because with live preview
  // remembered the first pass runs during the showing itself.
  Fake->PreparerUndo(TModifInfo::miFiltreBM_D, CR->windowTitle());
  CR->show();
  EXPECT_TRUE(CR->CBPreview->isChecked());
  EXPECT_FALSE(CR->BApercu->isEnabled());
  EXPECT_EQ(Passes(), 1);
  EXPECT_TRUE(CR->IsPreview());
  EXPECT_TRUE(SameBitmaps(*Drawn, *Layer()));
  CR->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(OutlineFill, APaletteImageDrawsItsOwnColoursOnlyAndStartsWithoutLivePreview) {
  // Stored settings with live preview and both pattern boxes on.
  const QString Motif = PatternFile();
  OpenDialog();
  CR->CBPreview->click();
  CR->CBRempl->click();
  // Two answers, one for each box clicked below.
  PatternAnswers = {Motif, Motif};
  CR->CBMotif->click();
  CR->CBMotif2->click();
  ASSERT_TRUE(CR->CBMotif->isChecked());
  ASSERT_TRUE(CR->CBMotif2->isChecked());
  CR->BOk->click();
  Fake->LayerChanged();

  // Changed between two showings of the same form: the palette rules have to override what the
  // first showing left in the controls.
  Doc.ColorCount = 16;
  Fake->PreparerUndo(TModifInfo::miFiltreBM_D, CR->windowTitle());
  // The log is not cleared here, so the earlier passes are counted first and the showing is
  // checked to add none.
  const int PassesBefore = Passes();
  CR->show();
  // In a palette image both colours start from the layer's top left pixel, a colour the image is
  // sure to contain. The editors are read-only from then on, and the eyedropper below is how the
  // outline colour changes.
  const TColor TopLeft = PixelAt(*Layer(), 0, 0);
  EXPECT_EQ(CR->ColorEdit1->Color(), TopLeft);
  EXPECT_EQ(CR->ColorEdit2->Color(), TopLeft);
  EXPECT_TRUE(CR->ColorEdit1->ReadOnly());
  EXPECT_TRUE(CR->ColorEdit2->ReadOnly());
  EXPECT_FALSE(CR->CBPreview->isChecked());
  EXPECT_EQ(Passes(), PassesBefore);
  EXPECT_FALSE(CR->CBMotif->isEnabled());
  EXPECT_FALSE(CR->CBMotif2->isEnabled());
  EXPECT_FALSE(CR->EdiMotif->isEnabled());
  // The patterns no longer count: the colours are drawn.
  EXPECT_TRUE(CR->ColorEdit1->isEnabled());
  EXPECT_TRUE(CR->ColorEdit2->isEnabled());
  const TColor Picked = PixelAt(*Layer(), 3, 3);
  // If both pixels had the same colour, the eyedropper check would pass even when nothing had
  // changed.
  ASSERT_NE(Picked, TopLeft);
  CR->ChangerCouleur(Picked);
  EXPECT_EQ(CR->ColorEdit1->Color(), Picked);
  CR->BOk->click();
  // The pattern name at the end is empty although its box was ticked in the stored settings, so
  // the picked colour is what gets drawn.
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")),
            QStringLiteral("DessinerContour %1 1 0 ").arg(QString::number(Picked, 16)));
}

TEST_F(OutlineFill, CancellingThePatternDialogLeavesTheBoxUnchecked) {
  OpenDialog();
  CR->CBRempl->click();
  // No answer was queued, so the pattern dialog returns an empty name, as on Cancel. The box must
  // go back to unticked and the colour stay usable, or the fill would have neither pattern nor
  // colour.
  CR->CBMotif->click();
  EXPECT_FALSE(CR->CBMotif->isChecked());
  EXPECT_FALSE(CR->EdiMotif->isEnabled());
  EXPECT_TRUE(CR->ColorEdit2->isEnabled());
  CR->CBMotif2->click();
  EXPECT_FALSE(CR->CBMotif2->isChecked());
  EXPECT_TRUE(CR->ColorEdit1->isEnabled());
  EXPECT_EQ(Passes(), 0);
}

TEST_F(OutlineFill, PatternsFillTheSelectionAndGoToTheOutline) {
  const QString Motif = PatternFile();
  const TRect R(2, 1, 9, 8);
  Fake->SelectionVisible = true;
  Fake->Selection = R;
  OpenDialog();
  CR->CBRempl->click();
  PatternAnswers = {Motif};
  CR->CBMotif->click();
  EXPECT_TRUE(CR->CBMotif->isChecked());
  EXPECT_EQ(CR->EdiMotif->Text(), Motif);
  EXPECT_TRUE(CR->EdiMotif->isEnabled());
  EXPECT_FALSE(CR->ColorEdit2->isEnabled());
  EXPECT_FALSE(CR->CmbBrush->isEnabled());
  EXPECT_TRUE(CR->SB1->isChecked());
  CR->CBContour->click();
  // Only the fill colour is left for the eyedropper.
  EXPECT_TRUE(CR->SB2->isChecked() || !CR->SB2->isEnabled());
  CR->BOk->click();
  auto Expected = gwtest::Copy(*Original);
  FillRectWithPatternFile(Motif, Expected.get(), R);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  EXPECT_TRUE(SameOutside(*Original, *Layer(), R));
  // The same four colours as in PatternFile. Finding one of them at every pixel shows that no
  // original pixel is left inside the rectangle; which tile lies where is checked by the bitmap
  // comparison above.
  const TColor Tiles[] = {RGB(10, 20, 30), RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      EXPECT_NE(std::find(std::begin(Tiles), std::end(Tiles), PixelAt(*Layer(), X, Y)), std::end(Tiles)) << X << "," << Y;

  // The outline pattern goes to the selection outline instead of the colour.
  Fake->PreparerUndo(TModifInfo::miFiltreBM_D, CR->windowTitle());
  CR->show();
  // The form keeps its state from the first OK, outline off and fill on, so these two clicks
  // reverse both boxes.
  CR->CBContour->click();
  CR->CBRempl->click();
  PatternAnswers = {Motif};
  CR->CBMotif2->click();
  EXPECT_FALSE(CR->ColorEdit1->isEnabled());
  EXPECT_FALSE(CR->SB1->isEnabled());
  CR->BOk->click();
  // The colour, 0 for black, is still passed along with the file name; the pattern is added to the
  // call and does not remove the colour from it.
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")), QStringLiteral("DessinerContour 0 1 0 ") + Motif);
}

TEST_F(OutlineFill, TheEyedropperServesTheButtonThatIsDown) {
  OpenDialog();
  CR->ChangerCouleur(clRed);
  EXPECT_EQ(CR->ColorEdit1->Color(), TColor(clRed));
  EXPECT_EQ(CR->ColorEdit2->Color(), TColor(clWhite));
  // The fill colour's button is off while there is no fill.
  EXPECT_FALSE(CR->SB2->isEnabled());
  CR->CBRempl->click();
  EXPECT_TRUE(CR->SB1->isChecked());
  // The two buttons exclude each other, and the one that is down decides which colour
  // ChangerCouleur sets.
  CR->SB2->click();
  EXPECT_TRUE(CR->SB2->isChecked());
  EXPECT_FALSE(CR->SB1->isChecked());
  CR->ChangerCouleur(clBlue);
  EXPECT_EQ(CR->ColorEdit2->Color(), TColor(clBlue));
  EXPECT_EQ(CR->ColorEdit1->Color(), TColor(clRed));
  // Without an outline the fill's button goes down by itself.
  CR->SB1->click();
  // The outline's button was pressed again just before, so the switch to the fill's button can
  // come only from unticking the outline.
  CR->CBContour->click();
  EXPECT_FALSE(CR->SB1->isEnabled());
  EXPECT_TRUE(CR->SB2->isChecked());
  CR->ChangerCouleur(clLime);
  EXPECT_EQ(CR->ColorEdit2->Color(), TColor(clLime));
  EXPECT_EQ(CR->ColorEdit1->Color(), TColor(clRed));
}

TEST_F(OutlineFill, RepeatDrawsAgainWithTheSameSettingsAsANewStep) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Commands->Shape = TMyShape::ssEllipse;
  Fake->Selection = TRect(1, 1, 11, 9);
  OpenDialog();
  CR->SELargeur->SetValue(3);
  CR->ColorEdit1->SetColor(clBlue);
  CR->BOk->click();
  // Fatal, because the stored event is called directly further down.
  ASSERT_TRUE(LastFilter.Event);
  EXPECT_EQ(LastFilter.Flag, 0);
  EXPECT_EQ(LastFilter.Caption, QStringLiteral("Contour et remplissage"));
  auto First = gwtest::Copy(*Layer());
  Layer()->Assign(Original.get());
  Fake->Calls.clear();
  // Marks the present steps, so that NewSteps reports only what Repeat adds.
  Fake->MarkSteps();
  LastFilter.Event(LastFilter.Sender);
  EXPECT_TRUE(CR->IsExecuteLast);
  // A new step of the command's kind, the bitmap alone on a layer without alpha.
  EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Contour et remplissage").arg(int(TModifInfo::miFiltre))});
  // One step from OK and one from Repeat. The layer was reset by hand in between, which leaves the
  // steps untouched.
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")), QStringLiteral("DessinerContour ff0000 3 1 "));
  EXPECT_TRUE(SameBitmaps(*First, *Layer()));
  // A plain rectangle now: no smoothing from Repeat.
  Fake->SelectionShaped = false;
  // The stored settings still have smoothing ticked, but Repeat looks at the selection as it is
  // now: the third value drops from 1 to 0 while colour and width stay.
  Commands->Shape = TMyShape::ssRect;
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(LastCall(QStringLiteral("DessinerContour")), QStringLiteral("DessinerContour ff0000 3 0 "));
  EXPECT_EQ(Steps(), 3);
  // The next showing is no repeat.
  Fake->PreparerUndo(TModifInfo::miFiltreBM_D, CR->windowTitle());
  CR->show();
  // The flag set by Repeat must not survive into an ordinary showing.
  EXPECT_FALSE(CR->IsExecuteLast);
}

TEST_F(OutlineFill, SettingsAreRememberedAndAVanishedPatternIsNot) {
  const QString Motif = PatternFile();
  OpenDialog();
  CR->SELargeur->SetValue(7);
  CR->ColorEdit1->SetColor(clRed);
  CR->CBRempl->click();
  CR->CmbBrush->setCurrentIndex(3);
  CR->TBOpacite->setValue(40);
  PatternAnswers = {Motif};
  CR->CBMotif->click();
  CR->BOk->click();
  // With the form destroyed, the values found below can come only from the stored settings, not
  // from widgets that were still alive.
  DestroyOwnedForms();
  ASSERT_EQ(CR, nullptr);
  Fake->LayerChanged();

  OpenDialog();
  EXPECT_EQ(CR->SELargeur->Value(), 7);
  EXPECT_EQ(CR->ColorEdit1->Color(), TColor(clRed));
  EXPECT_TRUE(CR->CBRempl->isChecked());
  EXPECT_EQ(CR->CmbBrush->currentIndex(), 3);
  EXPECT_EQ(CR->TBOpacite->value(), 40);
  EXPECT_EQ(CR->LblOpacite->text(), QStringLiteral("Opacité : 40%"));
  EXPECT_TRUE(CR->CBMotif->isChecked());
  EXPECT_EQ(CR->EdiMotif->Text(), Motif);
  CR->BAnnuler->click();
  DestroyOwnedForms();

  // With the file gone, both the name and the tick must be dropped at the next opening. Otherwise
  // the fill would point at a missing pattern and its colour would stay disabled.
  ASSERT_TRUE(QFile::remove(Motif));
  OpenDialog();
  EXPECT_TRUE(CR->EdiMotif->Text().isEmpty());
  EXPECT_FALSE(CR->CBMotif->isChecked());
  EXPECT_TRUE(CR->ColorEdit2->isEnabled());
}

TEST_F(OutlineFill, DrawingOnAlphaFillsTheMaskBlackToo) {
  Doc.CurrentLayer()->CheckCreateMask(true);
  ASSERT_TRUE(Fake->Document()->HasAlpha());
  const TRect R(2, 2, 6, 5);
  Fake->SelectionVisible = true;
  Fake->Selection = R;
  OpenDialog();
  FillOnly(clRed);
  CR->BOk->click();
  // The pointer is taken once and read again after the second showing, so the checks rely on the
  // document keeping the same mask bitmap throughout.
  const TBitmap* Mask = Fake->Document()->Mask();
  for (int Y = 0; Y < Mask->Height(); ++Y)
    for (int X = 0; X < Mask->Width(); ++X) {
      const bool Inside = X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
      // On the mask the fill is black whatever its colour on the layer. The rectangle is half
      // open: columns 2 to 5 and rows 2 to 4 are inside.
      ASSERT_EQ(PixelAt(*Mask, X, Y), Inside ? TColor(clBlack) : TColor(clWhite)) << X << "," << Y;
    }
  EXPECT_TRUE(Called(QStringLiteral("ApplySelectionMaskToUndo 1 1")));
  // Cancelled, the mask comes back too.
  auto AfterOk = gwtest::Copy(*Layer());
  auto MaskAfterOk = gwtest::Copy(*Mask);
  // This selection does not overlap the first one, so the mask is still white at (8, 6) and black
  // there can only come from the new preview.
  Fake->Selection = TRect(7, 5, 10, 8);
  Fake->PreparerUndo(TModifInfo::miFiltreBM_D, CR->windowTitle());
  CR->show();
  CR->ColorEdit2->SetColor(clBlue);
  CR->BApercu->click();
  EXPECT_EQ(PixelAt(*Layer(), 8, 6), TColor(clBlue));
  EXPECT_EQ(PixelAt(*Mask, 8, 6), TColor(clBlack));
  CR->BAnnuler->click();
  // Compared with the state after the first OK, not with Original: Cancel undoes its own showing
  // and leaves the earlier fill alone.
  EXPECT_TRUE(SameBitmaps(*AfterOk, *Layer()));
  EXPECT_TRUE(SameBitmaps(*MaskAfterOk, *Mask));
}

}  // namespace
