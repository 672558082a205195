// A filter dialog made of nothing but a record and its routine: its bars edit the record's
// values, the preview and OK run the routine through the command runner, and Repeat runs
// it again as a new undo step. The centre blurs, records too, run the same with no window.
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "controls/LastFilter.h"
#include "dialogs/filters/FiltreReg.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/MatrixConst.h"

namespace {

using gwtest::SameBitmaps;

// The work rectangle takes the grey of the first value plus the second.
const TCommandRecord FlatGreyRecord{
    "",
    QStringLiteral("Gris uni"),
    TModifInfo::miFiltre,
    {{QStringLiteral("Niveau : %d"), 0, 200, 40, QString()}, {QStringLiteral("Ajout : %d"), 0, 50, 5, QString()}},
    [](const TCommandPass& P) {
      // The defaults give 40 + 5 = 45. The highest sum the bars allow is 200 + 50 = 250, so the
      // grey stays within a colour byte.
      const int G = P.IntValue(0) + P.IntValue(1);
      P.Bitmap->Canvas()->Brush.Style = TBrushStyle::bsSolid;
      P.Bitmap->Canvas()->Brush.Color = RGB(G, G, G);
      // Only the work rectangle is painted, which lets the tests see whether pixels outside it
      // were left alone.
      P.Bitmap->Canvas()->FillRect(P.Rect);
    }};

// The whole dialog: the record and its object name.
class TFlatGreyForm : public TRecordFilterForm {
 public:
  // No control or handler is added here; title, bars and routine all come from the record.
  explicit TFlatGreyForm(QWidget* Parent = nullptr) : TRecordFilterForm(FlatGreyRecord, "FlatGreyForm", Parent) {}
};

TFlatGreyForm* FlatGreyDlg = nullptr;
TRadialBlurForm* RadialDlg = nullptr;

class RecordDialog : public FilterDialogTest {
 protected:
  // Builds the expected picture: the original everywhere, with R filled by the same brush steps as
  // the record's routine. It works on a copy, so Original stays usable for later comparisons.
  std::unique_ptr<TBitmap> Grey(int G, TRect R) const {
    auto B = gwtest::Copy(*Original);
    B->Canvas()->Brush.Style = TBrushStyle::bsSolid;
    B->Canvas()->Brush.Color = RGB(G, G, G);
    B->Canvas()->FillRect(R);
    return B;
  }
  // The work rectangle to expect when no selection is visible.
  TRect Whole() const { return TRect(0, 0, Original->Width(), Original->Height()); }
};

TEST_F(RecordDialog, BarsFollowTheRecordsValues) {
  Open(FlatGreyDlg);
  ASSERT_NE(FlatGreyDlg->Bar(0), nullptr);
  ASSERT_NE(FlatGreyDlg->Bar(1), nullptr);
  // An index past the record's last value gives null rather than another bar.
  EXPECT_EQ(FlatGreyDlg->Bar(2), nullptr);
  // The first value takes over the bar, and with it the label, that the base dialog already has;
  // only further values need new ones.
  EXPECT_EQ(FlatGreyDlg->Bar(0), FlatGreyDlg->TBN);
  EXPECT_EQ(FlatGreyDlg->windowTitle(), QStringLiteral("Gris uni"));
  const struct {
    int Index, Min, Max, Default;
  } Cases[] = {{0, 0, 200, 40}, {1, 0, 50, 5}};
  for (const auto& C : Cases) {
    QSlider* T = FlatGreyDlg->Bar(C.Index);
    EXPECT_EQ(T->minimum(), C.Min) << C.Index;
    EXPECT_EQ(T->maximum(), C.Max) << C.Index;
    EXPECT_EQ(T->value(), C.Default) << C.Index;
  }
  FlatGreyDlg->Bar(0)->setValue(90);
  FlatGreyDlg->Bar(1)->setValue(33);
  EXPECT_EQ(FlatGreyDlg->LblN->text(), QStringLiteral("Niveau : 90"));
  // The second value's label has no member of its own, so it is looked for by its text among all
  // the labels.
  const auto Labels = FlatGreyDlg->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(Labels.begin(), Labels.end(),
                          [](const QLabel* L) { return L->text() == QStringLiteral("Ajout : 33"); }));
  const TCommandValues V = FlatGreyDlg->RecordValues();
  EXPECT_EQ(V.GetInt(0), 90);
  EXPECT_EQ(V.GetInt(1), 33);
}

TEST_F(RecordDialog, PreviewAndOkRunTheRoutineThroughTheRunner) {
  Open(FlatGreyDlg);
  FlatGreyDlg->Bar(0)->setValue(10);
  FlatGreyDlg->BApercuClick();
  // The second bar is still at its default, so the grey is 10 + 5 = 15 over the whole layer.
  EXPECT_TRUE(SameBitmaps(*Grey(15, Whole()), *Layer()));
  // A second pass starts again from the snapshot (visible only where the work rectangle
  // shrank: the first pass's grey must not stay outside it).
  Fake->SelectionVisible = true;
  // The selection is narrowed while the preview is still on the layer, so OK works on a smaller
  // rectangle than the preview did.
  Fake->Selection = TRect(2, 3, 9, 8);
  FlatGreyDlg->Bar(0)->setValue(100);
  FlatGreyDlg->Bar(1)->setValue(20);
  Fake->Calls.clear();
  Fake->MarkSteps();
  FlatGreyDlg->BOk->click();
  // 100 + 20 = 120 inside the selection and original pixels around it. Any grey 15 left outside
  // would mean that OK built on the preview.
  EXPECT_TRUE(SameBitmaps(*Grey(120, Fake->Selection), *Layer()));
  EXPECT_EQ(LastFilter.Sender, FlatGreyDlg);
  EXPECT_TRUE(LastFilter.Event);
  // The busy count must be back at zero, each start matched by an end.
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(RecordDialog, RepeatIsANewStepWithTheSameValues) {
  Open(FlatGreyDlg);
  FlatGreyDlg->Bar(0)->setValue(60);
  // Zero for the second value makes the expected grey simply 60.
  FlatGreyDlg->Bar(1)->setValue(0);
  FlatGreyDlg->BOk->click();
  ASSERT_TRUE(LastFilter.Event);
  // Layer and selection both change after OK, so Repeat has to work on what is there now: the old
  // values, but the new rectangle.
  Layer()->Assign(Original.get());
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(1, 1, 5, 4);
  Fake->Calls.clear();
  // Marked after OK, so the steps listed below are only those that Repeat adds.
  Fake->MarkSteps();
  LastFilter.Event(LastFilter.Sender);
  // Exactly one step is expected, made of the operation's number and the record's title.
  EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Gris uni").arg(int(TModifInfo::miFiltre))});
  EXPECT_TRUE(SameBitmaps(*Grey(60, Fake->Selection), *Layer()));
}

TEST_F(RecordDialog, CentreBlursRunTheSameWithNoWindow) {
  const struct {
    const char* Name;
    const TCommandRecord* Record;
    int Level;
    std::function<void(const TBitmap*, TBitmap*, TRect)> Routine;
  } Cases[] = {
      {"radial", &RadialBlurRecord, 2,
       [](const TBitmap* Src, TBitmap* B, TRect R) {
         // Level 2 must come out as a blur of 11 read from the untouched source, then a softening
         // at 77 done in place on that result, so the two calls cannot be swapped.
         RadialBlur(Src, B, 11, R);
         ApplyMatrix3x3(B, MatrixSoften, 77, R);
       }},
      {"circular", &CircularBlurRecord, 4,
       [](const TBitmap* Src, TBitmap* B, TRect R) {
         // Level 4 must give 7, again followed by a second pass over the blurred pixels.
         CircularBlur(Src, B, 7, R);
         BoxBlur3x3(B, R);
       }},
  };
  for (const auto& C : Cases) {
    Layer()->Assign(Original.get());
    TCommandValues V(C.Record->Params);
    // Stops here if the level is refused, since the run would otherwise use the default and fail
    // for a misleading reason.
    ASSERT_TRUE(V.Set(0, C.Level)) << C.Name;
    // The runner gets the record and its values directly, and no dialog is created.
    EXPECT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, V, nullptr)) << C.Name;
    auto Want = gwtest::Copy(*Original);
    C.Routine(Original.get(), Want.get(), Whole());
    EXPECT_TRUE(SameBitmaps(*Want, *Layer())) << C.Name;
  }
}

TEST_F(RecordDialog, BlurDialogIsItsRecord) {
  Open(RadialDlg);
  // Compares addresses: the dialog must use the very record that the test above ran without a
  // window, not a copy of it.
  EXPECT_EQ(RadialDlg->CommandRecord(), &RadialBlurRecord);
  EXPECT_EQ(RadialDlg->TBN->value(), 3);
  EXPECT_EQ(RadialDlg->LblN->text(), QStringLiteral("Niveau : 3"));
}

}  // namespace
