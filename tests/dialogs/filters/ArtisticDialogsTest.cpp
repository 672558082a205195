// The artistic filter dialogs and the cell and puzzle dialogs, one table over the
// eighteen: their designed controls under their stored names, the preview that follows a
// control, OK giving the engine's pixels (inside a shaped selection for the recipes; inside
// the selection with its outline stroked for the cells) as one undo step that Repeat runs
// again, Cancel giving every byte back, the stored values coming back, a windowless run of
// the record matching OK byte for byte, and a last pass that fails giving the picture back.
// Then each dialog's own cases.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "FilterFixture.h"
#include "commands/ArtisticCommands.h"
#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "controls/ColorEditor.h"
#include "controls/LastFilter.h"
#include "controls/Spin2.h"
#include "dialogs/filters/FiltreArt.h"
#include "dialogs/filters/FiltreDiv.h"
#include "document/SelectionMask.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Mask24.h"
#include "platform/Arith.h"
#include "platform/IniFiles.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SameOutside;

// OpenForm fills these pointers by reference, and the Set and Touch lambdas of the table capture
// nothing and read them when they are called. A case therefore has to be opened before its Set or
// Touch may run.
TAeroForm* AeroDlg = nullptr;
TCrystalForm* CrystalDlg = nullptr;
TAquaForm* AquaDlg = nullptr;
TOilForm* OilDlg = nullptr;
TKnifForm* KnifDlg = nullptr;
TSmudgeForm* SmudgeDlg = nullptr;
TIndiaInkForm* InkDlg = nullptr;
TPointForm* PointDlg = nullptr;
TCharcoalForm* CharcoalDlg = nullptr;
TBlackPencilForm* PencilDlg = nullptr;
TPastelsForm* PastelsDlg = nullptr;
TComicsForm* ComicsDlg = nullptr;
TColorPencilForm* ColorPencilDlg = nullptr;
TTilesForm* TilesDlg = nullptr;
TMosaicForm* MosaicDlg = nullptr;
TPuzzleForm* PuzzleDlg = nullptr;
TGridForm* GridDlg = nullptr;
TCrossPointForm* CrossDlg = nullptr;

// Small enough to compare pixel by pixel, yet large enough for the cell dialogs, which need two
// cells along each side: the largest cell used on the whole picture is 11, and 2 x 11 = 22 fits
// the height of 40.
constexpr int W = 48, H = 40;
// Assigned to Rng::RandSeed just before a run whose pixels will be compared, so that the dialog,
// the runner and the direct engine call draw the same random numbers.
constexpr uint32_t Seed = 4321;

// One row of the table. The order of use is Open, then Set, then Touch or a button. Routine is
// independent of the dialog: it repeats in literal engine arguments what Set chose in the
// controls, so changing one means changing the other.
struct ArtCase {
  const char* Name;
  const TCommandRecord* Record;
  // Shows the dialog and returns it as the common base type, after storing it in its own typed
  // pointer for Set and Touch.
  std::function<TFilterNForm*()> Open;
  // Sets the dialog off its defaults.
  std::function<void()> Set;
  // The engine's pixels for the values Set gives, over R of B with Source the picture
  // before (the cells: without their outline).
  std::function<void(TBitmap* B, TBitmap* Source, TRect R)> Routine;
  // Moves one control the way a user does.
  std::function<void()> Touch;
  // Object names looked up with findChild. They are the stored names, which differ from the C++
  // members: CheckBox1 rather than CBSpacing, for instance.
  QStringList Names;
  // The ini key to read back after OK, in the section named after the dialog, and below it the
  // text expected there once Set has been applied.
  const char* Key;
  const char* Stored;
  // True for the dialogs that stroke an outline along the selection. Routine leaves that outline
  // out, so the OK test compares these rows away from the edge instead of over the whole layer.
  bool Cells = false;
};

// A real mouse click, so the box toggles through its own event handling. It lands 6 pixels from
// the left because a check box reacts on its indicator and text, and the centre of a wide one can
// fall beside both.
void ClickBox(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(6, B->height() / 2)); }

// The fixture replaces the services built by its base with ones on a layered image of its own,
// holding the known picture Original. The tests change the layer and compare it with Original,
// which is also the source of each expected picture.
class ArtisticDialogs : public FilterDialogTest {
 protected:
  TMyImageLayered Big;

  void SetUp() override {
    FilterDialogTest::SetUp();
    Original = gwtest::TestPicture(W, H, 3);
    Big.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
    // The explicit reset destroys the old services before the new ones are built. Assigning
    // straight from make_unique would have both alive for a moment, as the new object is
    // constructed first.
    Fake.reset();
    Fake = std::make_unique<TFakeMainServices>(&Big);
    // The test program keeps Randomize frozen: Rng::RandSeed alone decides the random effects.
    SelectionSmoothing = 1;
  }
  void TearDown() override {
    // Puts the smoothing setting back to 1 for whatever runs next, since one test below switches
    // it to 0.
    SelectionSmoothing = 1;
    FilterDialogTest::TearDown();
  }

  template <class T>
  TFilterNForm* OpenForm(T*& Form, TModifInfo Kind = TModifInfo::miFiltre) {
    // Open sets the pointer through the reference, so Form is read after the call. Returning it as
    // TFilterNForm lets one table hold dialogs of different types.
    Open(Form, Kind);
    return Form;
  }

  // Sets the value from code, as opposed to the key presses of Touch. The slider signals a change
  // just when the new value differs from the current one.
  static void Bar(QSlider* B, int V) { B->setValue(V); }

  // Built anew on each call. The Open lambdas capture the fixture, so the rows must not outlive
  // it. A bar value is often not the engine's number: the recipe converts it, as with oil paint,
  // where bar 2 becomes 3, palette knife, where 2 becomes 5, or pastels, where 3 becomes 10.
  // Routine has the converted number.
  std::vector<ArtCase> Cases() {
    return {
        {"airbrush", &AeroRecord, [this] { return OpenForm(AeroDlg); }, [] { Bar(AeroDlg->TBN, 3); },
         [](TBitmap* B, TBitmap*, TRect R) { Diffuse(B, 3, 0, R); },
         [] { QTest::keyClick(AeroDlg->TBN, Qt::Key_Right); }, {"TBN", "LblN"}, "TBN", "3"},
        {"crystallize", &CrystalRecord, [this] { return OpenForm(CrystalDlg); }, [] { Bar(CrystalDlg->TBN, 2); },
         [](TBitmap* B, TBitmap*, TRect R) { Crystallize(B, 3, R); },
         [] { QTest::keyClick(CrystalDlg->TBN, Qt::Key_Right); }, {"TBN", "LblN"}, "TBN", "2"},
        {"watercolour", &AquaRecord, [this] { return OpenForm(AquaDlg); },
         [] {
           Bar(AquaDlg->TBN, 2);
           // The two boxes get opposite values, so a mix-up between them shows in the pixels as
           // well as in the stored CheckBox2.
           AquaDlg->CBOmbre->setChecked(false);
           AquaDlg->CBContour->setChecked(true);
         },
         [](TBitmap* B, TBitmap*, TRect R) { Watercolor(B, 2, false, true, R); },
         [] { ClickBox(AquaDlg->CBOmbre); }, {"TBN", "LblN", "CheckBox1", "CheckBox2"}, "CheckBox2", "1"},
        {"oil paint", &OilRecord, [this] { return OpenForm(OilDlg); }, [] { Bar(OilDlg->TBN, 2); },
         [](TBitmap* B, TBitmap*, TRect R) { OilPaint(B, 3, R); },
         [] { QTest::keyClick(OilDlg->TBN, Qt::Key_Right); }, {"TBN", "LblN"}, "TBN", "2"},
        {"palette knife", &KnifRecord, [this] { return OpenForm(KnifDlg); }, [] { Bar(KnifDlg->TBN, 2); },
         [](TBitmap* B, TBitmap*, TRect R) { PaletteKnife(B, 5, R); },
         [] { QTest::keyClick(KnifDlg->TBN, Qt::Key_Right); }, {"TBN", "LblN"}, "TBN", "2"},
        {"smudge", &SmudgeRecord, [this] { return OpenForm(SmudgeDlg); }, [] { Bar(SmudgeDlg->TBN, 5); },
         [](TBitmap* B, TBitmap*, TRect R) { Smudge(B, 6, R); },
         [] { QTest::keyClick(SmudgeDlg->TBN, Qt::Key_Left); }, {"TBN", "LblN"}, "TBN", "5"},
        {"India ink", &IndiaInkRecord, [this] { return OpenForm(InkDlg); },
         [] {
           // Both bars are moved, to values far apart, so that swapping them in the recipe would
           // change the result. Touch then moves the second one.
           Bar(InkDlg->TBN, 4);
           Bar(InkDlg->TBSeuil, 120);
         },
         [](TBitmap* B, TBitmap*, TRect R) { IndiaInk(B, 4, 120, R); },
         [] { QTest::keyClick(InkDlg->TBSeuil, Qt::Key_PageUp); }, {"TBN", "LblN", "LblSeuil", "TrackBar1"},
         "TrackBar1", "120"},
        {"pointillism", &PointRecord, [this] { return OpenForm(PointDlg); },
         [] {
           // Level 3 with the spacing on becomes dots of 8 pixels every 6 pixels, on white.
           Bar(PointDlg->TBN, 3);
           PointDlg->CBSpacing->setChecked(true);
         },
         [](TBitmap* B, TBitmap*, TRect R) { Pointillism(B, 8, 6, clWhite, R); },
         [] { ClickBox(PointDlg->CBSpacing); }, {"TBN", "LblN", "CheckBox1"}, "CheckBox1", "1"},
        {"charcoal", &CharcoalRecord, [this] { return OpenForm(CharcoalDlg); },
         [] {
           Bar(CharcoalDlg->TBN, 45);
           Bar(CharcoalDlg->TBSMax, 150);
           // Besides giving the engine its first true, this leaves RBCharcoal unchecked. Touch
           // clicks that button, and a click on a radio button already checked would change
           // nothing and run no preview.
           CharcoalDlg->RBBlood->setChecked(true);
         },
         [](TBitmap* B, TBitmap*, TRect R) { Charcoal(B, 45, 150, true, true, R); },
         [] { ClickBox(CharcoalDlg->RBCharcoal); },
         {"TBN", "LblN", "LblSMax", "TrackBar1", "RadioButton2", "RadioButton3", "CheckBox4"}, "TrackBar1", "150"},
        {"black pencil", &BlackPencilRecord, [this] { return OpenForm(PencilDlg); },
         [] {
           // Level 4 goes to the engine together with a stroke of 13, which BlackPencilStroke
           // works out from the level and a height.
           Bar(PencilDlg->TBN, 4);
           PencilDlg->CBContour->setChecked(false);
         },
         [](TBitmap* B, TBitmap* S, TRect R) { BlackPencil(B, S, 13, 4, false, R); },
         [] { ClickBox(PencilDlg->CBContour); }, {"TBN", "LblN", "CheckBox1"}, "CheckBox1", "0"},
        {"pastels", &PastelsRecord, [this] { return OpenForm(PastelsDlg); },
         [] {
           Bar(PastelsDlg->TBN, 3);
           // Texture on and reinforcement off arrive at the engine in the reverse order, as false
           // then true.
           PastelsDlg->CBTexture->setChecked(true);
           PastelsDlg->CBReinforce->setChecked(false);
         },
         [](TBitmap* B, TBitmap*, TRect R) { Pastels(B, 10, false, true, R); },
         [] { ClickBox(PastelsDlg->CBReinforce); }, {"TBN", "LblN", "CheckBox1", "CheckBox2"}, "CheckBox1", "1"},
        {"comics", &ComicsRecord, [this] { return OpenForm(ComicsDlg); },
         [] {
           // The level handed to the engine is the smaller of the threshold and 33, hence 33
           // beside 200 in the call below.
           Bar(ComicsDlg->TBN, 200);
           ComicsDlg->CBPencil->setChecked(false);
         },
         [](TBitmap* B, TBitmap*, TRect R) { Comics(B, 33, 200, true, false, R); },
         [] { ClickBox(ComicsDlg->CBPoster); }, {"TBN", "LblN", "CheckBox1", "CheckBox2"}, "TBN", "200"},
        {"colour pencils", &ColorPencilRecord, [this] { return OpenForm(ColorPencilDlg); },
         [] { Bar(ColorPencilDlg->TBN, 12); },
         [](TBitmap* B, TBitmap* S, TRect R) { ColorPencils(B, S, 12, R); },
         [] { QTest::keyClick(ColorPencilDlg->TBN, Qt::Key_Left); }, {"TBN", "LblN"}, "TBN", "12"},
        {"tiles", &TilesRecord, [this] { return OpenForm(TilesDlg); },
         [] {
           // A tile of 10 comes with a gap of 3, the value TilesGap(10) gives. The engine reads
           // the untouched source and writes into the other bitmap.
           Bar(TilesDlg->TBN, 10);
           TilesDlg->ColorEdit->SetColor(clNavy);
         },
         [](TBitmap* B, TBitmap* S, TRect R) { Tiles(S, B, 10, 3, clNavy, true, R); },
         [] { QTest::keyClick(TilesDlg->TBN, Qt::Key_Right); }, {"TBN", "LblN", "LblColor", "ColorEdit1"}, "TBN",
         "10", true},
        {"mosaic", &MosaicRecord, [this] { return OpenForm(MosaicDlg); },
         [] {
           Bar(MosaicDlg->TBN, 6);
           MosaicDlg->ColorEdit->SetColor(clRed);
         },
         [](TBitmap* B, TBitmap*, TRect R) {
           // The cells come first and the lines go over them. In the other order the cell pass
           // would work on a picture that already contains the lines.
           Pixelate(B, 6, R);
           CellGrid(B, 6, clRed, 1, false, true, true, false, R);
         },
         [] { QTest::keyClick(MosaicDlg->TBN, Qt::Key_Left); }, {"TBN", "LblN", "CheckBox1", "ColorEdit2"}, "TBN",
         "6", true},
        {"puzzle", &PuzzleRecord, [this] { return OpenForm(PuzzleDlg); },
         [] {
           Bar(PuzzleDlg->TBN, 10);
           // With the relief on, the colour is disabled and the picture is shaded through a
           // texture instead. Turning it off is what makes the coloured joins of the Routine below
           // the expected result.
           PuzzleDlg->CBRelief->setChecked(false);
           PuzzleDlg->EdiAlpha->SetValue(100);
           PuzzleDlg->SETrait->SetValue(3);
           PuzzleDlg->ColorEdit->SetColor(clBlue);
         },
         [](TBitmap* B, TBitmap*, TRect R) {
           // The joins are drawn on a separate mask the size of R, with its own origin at 0,0. For
           // the selection of the OK test that is 36 x 32, which is why Whole is used here and R
           // returns just for the final painting.
           TBitmap M(R.Width(), R.Height(), TPixelFormat::pf24bit);
           const TRect Whole(0, 0, R.Width(), R.Height());
           // The mask starts white and the puzzle is drawn on it in black, 3 pixels wide, the
           // width set in the dialog.
           MixColor(&M, clWhite, 100, Whole);
           Puzzle(&M, 10, clBlack, 3, Whole);
           // The edges have to be softened while the mask is still black and white; once the
           // colour is painted through it, the picture would be smoothed instead.
           AntialiasMaskEdges(&M, Whole, 777);
           // R.Left and R.Top move the mask from its own origin back to the place of the
           // selection.
           PaintColorMask24(&M, Whole, B, R.Left, R.Top, R, clBlue, 100);
         },
         [] { PuzzleDlg->SETrait->SetValue(2); },
         {"TBN", "LblN", "LblAlpha", "SpinEdit1", "LblWidth", "SpinEdit2", "LblColor", "ColorEdit3", "CheckBox4"},
         "SpinEdit2", "3", true},
        {"grid", &GridRecord, [this] { return OpenForm(GridDlg, TModifInfo::miFiltreBM_D); },
         [] {
           Bar(GridDlg->TBN, 7);
           GridDlg->ColorEdit->SetColor(clLime);
           GridDlg->SETrait->SetValue(2);
           // The one box changed here turns the third of CellGrid's four switches to false, and it
           // is also the stored value checked, CheckBox5 at 0.
           GridDlg->CBHorz->setChecked(false);
         },
         [](TBitmap* B, TBitmap*, TRect R) { CellGrid(B, 7, clLime, 2, false, true, false, false, R); },
         [] { ClickBox(GridDlg->CBAjuster); },
         {"TBN", "LblN", "LblColor", "ColorEdit1", "LblWidth", "SpinEdit2", "CheckBox3", "CheckBox4", "CheckBox5",
          "CheckBox6", "CheckBox7"},
         "CheckBox5", "0", true},
        {"cross stitch", &CrossPointRecord, [this] { return OpenForm(CrossDlg); },
         [] {
           Bar(CrossDlg->TBN, 5);
           // A style drawn with a pen, so the expected call is CrossStitchLines. Index 3, the
           // triangles, takes another engine routine and has a test of its own.
           CrossDlg->CmbStyle->setCurrentIndex(1);
           CrossDlg->SETrait->SetValue(1);
           // With the grid off, the expected picture needs no CellGrid pass after the stitches.
           CrossDlg->CBGrid->setChecked(false);
           CrossDlg->ColorEdit->SetColor(clYellow);
         },
         [](TBitmap* B, TBitmap* S, TRect R) { CrossStitchLines(S, B, clYellow, 5, 1, false, true, R); },
         [] { CrossDlg->CmbStyle->setCurrentIndex(2); },
         {"TBN", "LblN", "LblColor", "ColorEdit1", "LblStyle", "ComboBox2", "LblWidth", "SpinEdit3", "CheckBox4"},
         "ComboBox2", "1", true},
    };
  }

  // The engine's pixels over R on the original picture.
  std::unique_ptr<TBitmap> Want(const ArtCase& C, TRect R) const {
    // Two copies, because some engines write into B while reading the picture as it was before
    // from S. With one bitmap they would read their own output.
    auto B = gwtest::Copy(*Original);
    auto S = gwtest::Copy(*Original);
    // Seeded directly before the routine, so the engine starts at the same point of the random
    // sequence as the dialog run it is compared with.
    Rng::RandSeed = Seed;
    C.Routine(B.get(), S.get(), R);
    return B;
  }
};

TEST_F(ArtisticDialogs, DesignedControlsCarryTheirNames) {
  for (const ArtCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TFilterNForm* F = C.Open();
    EXPECT_EQ(F->CommandRecord(), C.Record);
    EXPECT_EQ(F->windowTitle(), CommandTitle(*C.Record));
    // EXPECT rather than ASSERT, so one run reports every missing name of the dialog along with
    // the case it belongs to.
    for (const QString& N : C.Names) EXPECT_NE(F->findChild<QWidget*>(N), nullptr) << N.toStdString();
    F->BAnnuler->click();
  }
}

TEST_F(ArtisticDialogs, MovingAControlUpdatesTheLivePreview) {
  for (const ArtCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    TFilterNForm* F = C.Open();
    // The values are set before real time is switched on, and the passes are counted after it,
    // because switching it on already shows a preview. What remains to count is the single pass
    // that Touch causes.
    C.Set();
    F->CBRealTime->setChecked(true);
    ASSERT_TRUE(F->IsPreview());
    const int Before = Passes();
    Rng::RandSeed = Seed;
    C.Touch();
    EXPECT_EQ(Passes(), Before + 1);
    auto Plain = gwtest::Copy(*Original);
    Rng::RandSeed = Seed;
    // RecordValues is read after Touch, so the windowless run uses the moved control. It goes
    // through the whole record, outline included, which is why the cell dialogs can be compared in
    // full here.
    ASSERT_TRUE(RunOnBitmap(*C.Record, F->RecordValues(), Plain.get(), nullptr));
    EXPECT_TRUE(SameBitmaps(*Plain, *Layer()));
    // Without this, a preview and a windowless run that both did nothing would pass the comparison
    // above.
    EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
    F->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(ArtisticDialogs, OkGivesTheEnginePixelsInsideTheSelectionAsOneStepAndRepeatRunsItAgain) {
  // Leaves 6 columns free at the left and right and 4 rows at the top and bottom. At 36 x 32 it
  // still holds two cells of 10, the largest the table sets.
  const TRect Sel(6, 4, 42, 36);
  for (const ArtCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Fake->SelectionVisible = true;
    // The recipes inside an ellipse; the cells inside a rectangle, outlined along it.
    Fake->SelectionShaped = !C.Cells;
    Fake->Selection = Sel;
    Fake->Calls.clear();
    // Marks where the list of undo steps stands, so that NewSteps later reports just the steps
    // made after this point.
    Fake->MarkSteps();
    TFilterNForm* F = C.Open();
    C.Set();
    Rng::RandSeed = Seed;
    F->BOk->click();
    EXPECT_FALSE(F->isVisible());
    // The engine runs over the full rectangle even when the selection is an ellipse. The shape is
    // applied afterwards by KeptInSelection, so pixels near the corners are computed and then
    // dropped.
    const auto Engine = Want(C, Sel);
    if (C.Cells) {
      // Inside, away from the outline, the engine's pixels; outside the outline's band,
      // the picture untouched; on the outline, a change.
      TRect Inner = Sel;
      // From 6,4 to 42,36 this becomes 10,8 to 38,32, an area the stroke along the edge does not
      // reach.
      InflateRect(Inner, -4, -4);
      for (int Y = Inner.Top; Y < Inner.Bottom; ++Y)
        for (int X = Inner.Left; X < Inner.Right; ++X)
          ASSERT_EQ(PixelAt(*Layer(), X, Y), PixelAt(*Engine, X, Y)) << X << "," << Y;
      TRect Band = Sel;
      // The band grows to 2,0 to 46,40, the full height of the picture, so the pixels compared
      // outside it are the two columns at each side.
      InflateRect(Band, 4, 4);
      EXPECT_TRUE(SameOutside(*Original, *Layer(), Band));
    } else {
      // The engine's pixels kept inside the shape with the soft edge.
      EXPECT_TRUE(SameBitmaps(*Fake->KeptInSelection(*Original, *Engine, 1), *Layer()));
      EXPECT_FALSE(SameBitmaps(*Fake->KeptInSelection(*Original, *Engine, 0), *Layer())) << "the edge is not the sharp one";
    }
    // Exactly one undo step for the whole OK, and no AnnulerFiltre 1, the call that Cancel and a
    // failed pass leave in the list.
    EXPECT_EQ(Fake->Calls.filter(QStringLiteral("PreparerUndo")).size(), 1);
    EXPECT_FALSE(Called(QStringLiteral("AnnulerFiltre 1")));
    EXPECT_TRUE(Called(QStringLiteral("DernierFiltre %1 0").arg(CommandTitle(*C.Record))));
    // The busy count has to be back at zero, or the wait state would outlast the command.
    EXPECT_EQ(Fake->Busy, 0);
    // ASSERT, because the event is called a few lines below and must exist by then.
    ASSERT_TRUE(LastFilter.Event);

    // Repeat: a new step of the record's kind, the same values through the runner.
    auto Once = gwtest::Copy(*Layer());
    Fake->Calls.clear();
    Fake->MarkSteps();
    Rng::RandSeed = Seed;
    LastFilter.Event(LastFilter.Sender);
    // On a layer without alpha the step keeps the bitmap alone.
    const TModifInfo Kept = C.Record->UndoKind == TModifInfo::miFiltreBM || C.Record->UndoKind == TModifInfo::miFiltreBM_D
                                ? TModifInfo::miFiltre
                                : C.Record->UndoKind;
    // Comparing with a list of one entry checks two things together: that Repeat made a single
    // step, and that the step has the expected kind and title.
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 %2")
                                        .arg(int(Kept))
                                        .arg(CommandTitle(*C.Record))});
    const auto Repeated = gwtest::Copy(*Layer());
    Layer()->Assign(Once.get());
    // Pass is given a step prepared by hand, whereas Run, in a later test, is called without one.
    // The list of steps has already been checked, so this extra one disturbs nothing.
    Fake->PreparerUndo(C.Record->UndoKind, QString());
    Rng::RandSeed = Seed;
    // The closed dialog is still asked for its values: OK hides it and the controls keep what was
    // chosen.
    ASSERT_TRUE(TCommandRunner(Fake.get()).Pass(*C.Record, F->RecordValues()));
    EXPECT_TRUE(SameBitmaps(*Layer(), *Repeated));
    Fake->SelectionVisible = false;
  }
}

TEST_F(ArtisticDialogs, CancelLeavesTheDocumentIdentical) {
  // The mask is 0x404040 except where X * 20 + Y * 7 is a multiple of 256, where it is black: at
  // 0,0 and at 10,8, for instance, since 200 + 56 = 256. The uneven pattern makes a changed or
  // shifted mask visible.
  auto Alpha = gwtest::MakeBitmap(W, H, [](int X, int Y) -> TColor { return (X * 20 + Y * 7) & 0xFF ? 0x404040 : 0; });
  ASSERT_NE(Fake->CurrentLayer()->Mask(), nullptr);
  Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
  for (const ArtCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Fake->Calls.clear();
    Fake->MarkSteps();
    TFilterNForm* F = C.Open();
    C.Set();
    // A preview is put on the layer first, and a control is moved while it shows, so Cancel has
    // real changes to take back.
    F->BApercuClick();
    EXPECT_TRUE(F->IsPreview());
    EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
    C.Touch();
    F->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
    EXPECT_TRUE(SameBitmaps(*Alpha, *Fake->CurrentLayer()->Mask()));
    EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
    // A cancelled filter must not become the one that Repeat runs.
    EXPECT_FALSE(LastFilter.Event);
  }
}

TEST_F(ArtisticDialogs, StoredValuesComeBackOnReopening) {
  for (const ArtCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TFilterNForm* F = C.Open();
    C.Set();
    const TCommandValues Chosen = F->RecordValues();
    // The chosen values have to differ from the defaults, or finding them again on reopening would
    // prove nothing.
    EXPECT_FALSE(Chosen == TCommandValues(C.Record->Params));
    F->BOk->click();
    const TIniFile Ini(DialogsIniFile);
    // The fallback ERR matches no expected value, so a key that was not written fails here instead
    // of passing as empty.
    EXPECT_EQ(Ini.ReadString(F->objectName(), QLatin1String(C.Key), QStringLiteral("ERR")), QLatin1String(C.Stored));
    // Puts the defaults into the closed dialog. Whatever comes back on reopening must then have
    // been read from storage and not simply left in the controls.
    F->Binder().SetValues(TCommandValues(C.Record->Params));
    EXPECT_TRUE(C.Open()->RecordValues() == Chosen);
    F->BAnnuler->click();
    Layer()->Assign(Original.get());
  }
}

TEST_F(ArtisticDialogs, OkAndAWindowlessRunGiveTheSameLayerAndMask) {
  // Two mask levels meeting at column 10, inside the selection that starts at column 3, so a run
  // that affects the mask is compared on both.
  auto Alpha = gwtest::MakeBitmap(W, H, [](int X, int) -> TColor { return X < 10 ? 0xFFFFFF : 0x202020; });
  for (const ArtCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    for (const bool Shaped : {false, true}) {
      SCOPED_TRACE(Shaped);
      Layer()->Assign(Original.get());
      Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
      Fake->SelectionVisible = Shaped;
      Fake->SelectionShaped = Shaped;
      Fake->Selection = TRect(3, 2, 45, 38);
      TFilterNForm* F = C.Open();
      C.Set();
      // Taken before OK, so the windowless run gets the very values the dialog was about to use.
      const TCommandValues Values = F->RecordValues();
      Rng::RandSeed = Seed;
      F->BOk->click();
      const auto ByDialog = gwtest::Copy(*Layer());
      const auto DialogMask = gwtest::Copy(*Fake->CurrentLayer()->Mask());
      EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));

      // The dialog run may have changed both bitmaps, so picture and mask are both restored before
      // the second run starts.
      Layer()->Assign(Original.get());
      Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
      if (Shaped) {
        Rng::RandSeed = Seed;
        // With a selection the run goes through the runner on the same services, which know the
        // selection. RunOnBitmap receives just a picture and a mask here, so it serves the case
        // without one.
        ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, Values, nullptr));
        EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
        EXPECT_TRUE(SameBitmaps(*DialogMask, *Fake->CurrentLayer()->Mask()));
      } else {
        // No window at all: a plain bitmap and mask.
        auto Plain = gwtest::Copy(*Original);
        auto PlainMask = gwtest::Copy(*Alpha);
        Rng::RandSeed = Seed;
        ASSERT_TRUE(RunOnBitmap(*C.Record, Values, Plain.get(), PlainMask.get()));
        EXPECT_TRUE(SameBitmaps(*ByDialog, *Plain));
        EXPECT_TRUE(SameBitmaps(*DialogMask, *PlainMask));
      }
    }
    Fake->SelectionVisible = false;
  }
}

TEST_F(ArtisticDialogs, AFailingLastPassGivesThePictureBackDropsTheStepAndSaysSo) {
  Fake.reset();
  // Fake owns the object from the next line on. The raw pointer is kept because Fail belongs to
  // the derived class and cannot be reached through Fake.
  auto* Failing = new TFailingMainServices(&Big);
  Fake.reset(Failing);
  for (const ArtCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Messages.clear();
    Fake->Calls.clear();
    Fake->MarkSteps();
    TFilterNForm* F = C.Open();
    C.Set();
    // Switched on after Open and Set, so that it is the pass run by OK that fails, and off again
    // before the next dialog is opened.
    Failing->Fail = true;
    F->BOk->click();
    Failing->Fail = false;
    EXPECT_FALSE(F->isVisible());
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
    EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
    // A command that failed must not be offered to Repeat, just as after Cancel.
    EXPECT_FALSE(LastFilter.Event);
    EXPECT_EQ(Fake->Busy, 0);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.front().startsWith(QStringLiteral("L'effet n'a pas pu être appliqué")));
  }
}

// ---- Each dialog's own cases

TEST_F(ArtisticDialogs, ValuesEachDialogHandsItsRecipe) {
  // The black pencil's stroke shortens with the level and never falls below 3.
  const struct {
    // For a given height the stroke loses a pixel per level: at 5000 it goes from 49 at level 1 to
    // 41 at level 9. Heights 300 and 1699 both give 8 at level 9, so the height makes no
    // difference between them.
    int Height, Level, Stroke;
  } Pencil[] = {{1500, 1, 16}, {1699, 9, 8}, {300, 9, 8}, {5000, 1, 49}, {5000, 9, 41}, {1200, 5, 12}};
  for (const auto& P : Pencil) EXPECT_EQ(BlackPencilStroke(P.Height, P.Level), P.Stroke) << P.Height << " " << P.Level;
  for (int L = 1; L <= 9; ++L) EXPECT_GE(BlackPencilStroke(1, L), 3);
  // Pointillism at level 7: 12-pixel dots every 8 pixels, or every 9 on white.
  EXPECT_EQ(PointDotSize(7), 12);
  EXPECT_EQ(PointStep(7, false), 8);
  EXPECT_EQ(PointStep(7, true), 9);
  // Tiles of 60 have a gap of 8.
  EXPECT_EQ(TilesGap(60), 8);
  EXPECT_EQ(TilesGap(10), 3);
  // A 100 x 100 selection takes cells of 50, not 51.
  EXPECT_TRUE(CellsFit(TRect(0, 0, 100, 100), 50));
  // Two cells must fit along each side: 2 x 50 = 100 is accepted, 2 x 51 = 102 is not, and a
  // height of 99 is already too small for 50.
  EXPECT_FALSE(CellsFit(TRect(0, 0, 100, 100), 51));
  EXPECT_FALSE(CellsFit(TRect(0, 0, 100, 99), 50));
  // The relief of width 7: blur 4, margin 7, the picture of a 200 x 100 selection 214 x 114.
  EXPECT_EQ(PuzzleReliefBlur(7), 4);
  // The margin is added on both sides, so 200 + 2 x 7 = 214 and 100 + 2 x 7 = 114.
  EXPECT_EQ(PuzzleReliefMargin(7), 7);
  TSelMaskTarget None;
  const auto Relief = PuzzleRelief(None, TRect(10, 10, 210, 110), 100, 7);
  ASSERT_NE(Relief, nullptr);
  EXPECT_EQ(Relief->Width(), 214);
  EXPECT_EQ(Relief->Height(), 114);
  // Its margin stays black (blurred only near the pieces), its middle near mid grey.
  EXPECT_EQ(PixelAt(*Relief, 0, 0), clBlack);
  const TColor Mid = PixelAt(*Relief, 107, 30);
  // One channel is read, and the tolerance of 0x40 accepts 64 to 192, which is enough to tell the
  // grey of the relief from its black margin.
  EXPECT_NEAR(int(Mid & 0xFF), 0x80, 0x40);
}

TEST_F(ArtisticDialogs, CharcoalHighlightsServeOnlyWithTheChalk) {
  Open(CharcoalDlg);
  EXPECT_EQ(CharcoalDlg->LblN->text(), QStringLiteral("Tons sombres : 30"));
  EXPECT_EQ(CharcoalDlg->LblSMax->text(), QStringLiteral("Tons clairs : 170"));
  EXPECT_TRUE(CharcoalDlg->TBSMax->isEnabled());
  CharcoalDlg->CBRealTime->setChecked(true);
  const int Before = Passes();
  // The chalk is on by default, so this first click turns it off. It must run one pass and disable
  // the highlights bar together with its label.
  ClickBox(CharcoalDlg->CBChalk);
  EXPECT_EQ(Passes(), Before + 1);
  EXPECT_FALSE(CharcoalDlg->TBSMax->isEnabled());
  EXPECT_FALSE(CharcoalDlg->LblSMax->isEnabled());
  // A disabled slider still accepts a value set from code, and its label follows. The 120 is kept
  // for the moment the chalk comes back.
  CharcoalDlg->TBSMax->setValue(120);
  EXPECT_EQ(CharcoalDlg->LblSMax->text(), QStringLiteral("Tons clairs : 120"));
  // Checked again, the bar takes part in the very pass the click runs.
  Rng::RandSeed = Seed;
  ClickBox(CharcoalDlg->CBChalk);
  EXPECT_TRUE(CharcoalDlg->TBSMax->isEnabled());
  EXPECT_EQ(CharcoalDlg->RecordValues().GetInt("Highlights"), 120);
  auto B = gwtest::Copy(*Original);
  Rng::RandSeed = Seed;
  // The expected pixels start from Original, so this also checks that a new preview replaces the
  // earlier ones rather than building on them.
  Charcoal(B.get(), 30, 120, false, true, TRect(0, 0, W, H));
  EXPECT_TRUE(SameBitmaps(*B, *Layer()));
  CharcoalDlg->BAnnuler->click();
}

TEST_F(ArtisticDialogs, ComicsPassesAtMost33AsItsLevel) {
  // One value on each side of the limit: 20 is passed on as 20 for the level, while 200 is cut to
  // 33. The threshold itself goes through unchanged in both cases.
  for (const int T : {20, 200}) {
    Layer()->Assign(Original.get());
    Open(ComicsDlg);
    ComicsDlg->TBN->setValue(T);
    Rng::RandSeed = Seed;
    ComicsDlg->BOk->click();
    auto B = gwtest::Copy(*Original);
    Rng::RandSeed = Seed;
    Comics(B.get(), std::min(T, 33), T, true, true, TRect(0, 0, W, H));
    EXPECT_TRUE(SameBitmaps(*B, *Layer())) << T;
  }
}

TEST_F(ArtisticDialogs, CellsTooLargeForTheSelectionAreRefusedWithAWarning) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(0, 0, 20, 20);
  Open(GridDlg, TModifInfo::miFiltreBM_D);
  // 2 x 11 = 22 exceeds the 20 pixels of the selection, whereas the 10 tried later gives exactly
  // 20.
  GridDlg->TBN->setValue(11);
  const int Before = Passes();
  GridDlg->BApercu->click();
  EXPECT_EQ(Passes(), Before);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.front().startsWith(QStringLiteral("La sélection ou l'image est trop petite par rapport")));
  EXPECT_TRUE(Messages.front().endsWith(QStringLiteral("aux valeurs actuelles !")));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  // OK refuses too and keeps the dialog open; at 10 the cells fit.
  GridDlg->BOk->click();
  EXPECT_TRUE(GridDlg->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  GridDlg->TBN->setValue(10);
  GridDlg->BOk->click();
  EXPECT_FALSE(GridDlg->isVisible());
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  // Repeat on a selection grown too small makes no step.
  ASSERT_TRUE(LastFilter.Event);
  // Repeat keeps the cell size of 10, which needs 20 pixels, and the selection is now 12 wide. The
  // refusal has to come before the undo step is prepared, or an empty step would be left behind.
  Fake->Selection = TRect(0, 0, 12, 40);
  Fake->Calls.clear();
  Fake->MarkSteps();
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Fake->Calls.filter(QStringLiteral("PreparerUndo")).size(), 0);
}

TEST_F(ArtisticDialogs, PuzzleOpacityKeepsThatShareOfThePuzzle) {
  // Runs the whole dialog from the original picture with everything but the opacity held the same,
  // so the two results differ by the opacity alone.
  const auto RunAt = [this](int Alpha) {
    Layer()->Assign(Original.get());
    Open(PuzzleDlg);
    PuzzleDlg->TBN->setValue(10);
    PuzzleDlg->CBRelief->setChecked(false);
    PuzzleDlg->SETrait->SetValue(2);
    PuzzleDlg->EdiAlpha->SetValue(Alpha);
    PuzzleDlg->BOk->click();
    return gwtest::Copy(*Layer());
  };
  const auto Full = RunAt(100);
  const auto Part = RunAt(70);
  // 70 % of the puzzle: the original blended back at 30 % over the whole picture.
  auto Want = gwtest::Copy(*Full);
  // 100 - 70 = 30. The full result already includes the stroked border, so the comparison also
  // requires the border to fade with the puzzle.
  CopyRect24Opacity(Original.get(), TRect(0, 0, W, H), Want.get(), 0, 0, TRect(0, 0, W, H), 30);
  EXPECT_TRUE(SameBitmaps(*Want, *Part));
  EXPECT_FALSE(SameBitmaps(*Full, *Part));
}

TEST_F(ArtisticDialogs, PuzzleReliefDisablesTheColourAndShadesThePicture) {
  Open(PuzzleDlg);
  EXPECT_TRUE(PuzzleDlg->CBRelief->isChecked());
  EXPECT_FALSE(PuzzleDlg->ColorEdit->isEnabled());
  EXPECT_FALSE(PuzzleDlg->LblColor->isEnabled());
  // The width and the colour share the row of the opacity, with the colour to the right of the
  // width.
  EXPECT_EQ(PuzzleDlg->SETrait->y(), PuzzleDlg->EdiAlpha->y());
  EXPECT_EQ(PuzzleDlg->ColorEdit->y(), PuzzleDlg->EdiAlpha->y());
  EXPECT_GT(PuzzleDlg->ColorEdit->x(), PuzzleDlg->SETrait->x());
  PuzzleDlg->TBN->setValue(10);
  PuzzleDlg->EdiAlpha->SetValue(100);
  PuzzleDlg->BOk->click();
  // The relief through the texture, then the layer's border in black.
  auto Want = gwtest::Copy(*Original);
  const TRect Whole(0, 0, W, H);
  const auto Relief = PuzzleRelief(TSelMaskTarget{}, Whole, 10, 2);
  // The relief is larger than the picture by its margin on every side. Placing it at minus the
  // margin brings the pieces themselves to 0,0.
  ApplyTexture24(Relief.get(), Want.get(), -PuzzleReliefMargin(2), -PuzzleReliefMargin(2), Whole, 100);
  TSelMaskTarget T;
  T.Bitmap = Want.get();
  // Stroked after the texture, so the border stays plain black instead of being shaded with the
  // picture.
  DrawSelectionOutline(T, clBlack, 1, true, QString());
  EXPECT_TRUE(SameBitmaps(*Want, *Layer()));
  Open(PuzzleDlg);
  // The relief was ticked when OK stored the values, so the click turns it off and the colour
  // becomes available again.
  ClickBox(PuzzleDlg->CBRelief);
  EXPECT_TRUE(PuzzleDlg->ColorEdit->isEnabled());
  PuzzleDlg->BAnnuler->click();
}

TEST_F(ArtisticDialogs, MosaicColourServesOnlyWithTheOutlines) {
  Open(MosaicDlg);
  EXPECT_TRUE(MosaicDlg->ColorEdit->isEnabled());
  // The outlines are on by default; the click turns them off, and the colour has nothing left to
  // paint.
  ClickBox(MosaicDlg->CBContour);
  EXPECT_FALSE(MosaicDlg->ColorEdit->isEnabled());
  MosaicDlg->TBN->setValue(4);
  MosaicDlg->BOk->click();
  // Without outlines: the cells alone, no border stroked.
  auto Want = gwtest::Copy(*Original);
  Pixelate(Want.get(), 4, TRect(0, 0, W, H));
  EXPECT_TRUE(SameBitmaps(*Want, *Layer()));
}

TEST_F(ArtisticDialogs, TriangleHidesThePenWidth) {
  Open(CrossDlg);
  EXPECT_EQ(CrossDlg->CmbStyle->count(), 4);
  EXPECT_EQ(CrossDlg->CmbStyle->itemText(3), QStringLiteral("Triangle"));
  EXPECT_EQ(CrossDlg->LblColor->text(), QStringLiteral("Fond :"));
  // isHidden reports whether the control itself was hidden, whatever the state of its window,
  // which is the question here.
  EXPECT_FALSE(CrossDlg->SETrait->isHidden());
  CrossDlg->CBRealTime->setChecked(true);
  const int Before = Passes();
  CrossDlg->CmbStyle->setCurrentIndex(3);
  EXPECT_EQ(Passes(), Before + 1);
  EXPECT_TRUE(CrossDlg->SETrait->isHidden());
  EXPECT_TRUE(CrossDlg->LblWidth->isHidden());
  // The triangles of the source, the grid and the border.
  auto Want = gwtest::Copy(*Original);
  const TRect Whole(0, 0, W, H);
  // The defaults of the dialog: cells of 11 on white. The grid that follows uses the same 11, so
  // its lines fall on the edges of the triangles' cells.
  CrossStitchTriangles(Original.get(), Want.get(), clWhite, 11, false, true, Whole);
  CellGrid(Want.get(), 11, clBlack, 1, false, true, true, false, Whole);
  TSelMaskTarget T;
  T.Bitmap = Want.get();
  DrawSelectionOutline(T, clBlack, 1, true, QString());
  EXPECT_TRUE(SameBitmaps(*Want, *Layer()));
  // Going back to a pen style must bring back both the width and its label.
  CrossDlg->CmbStyle->setCurrentIndex(0);
  EXPECT_FALSE(CrossDlg->SETrait->isHidden());
  EXPECT_FALSE(CrossDlg->LblWidth->isHidden());
  CrossDlg->BAnnuler->click();
}

// A main window whose palette paints on alpha on a layer with a mask.
class TAlphaPaintingServices : public TFakeMainServices {
 public:
  using TFakeMainServices::TFakeMainServices;
  // Passes the answer of DessinerSurAlpha on to the commands; the other fields of the context keep
  // their initial values.
  TCommandContext CommandContext() const override {
    TCommandContext C;
    C.PaintOnAlpha = DessinerSurAlpha();
    return C;
  }
};

TEST_F(ArtisticDialogs, GridDrawsOnTheAlphaMaskWhenPaintingOnAlpha) {
  Fake.reset();
  Fake = std::make_unique<TAlphaPaintingServices>(&Big);
  // A fully white mask, on which the black grid lines are sure to show.
  auto Alpha = gwtest::MakeBitmap(W, H, [](int, int) -> TColor { return 0xFFFFFF; });
  Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
  Fake->AlphaDrawing = true;
  Open(GridDlg, TModifInfo::miFiltreBM_D);
  GridDlg->TBN->setValue(8);
  // Without the outline the expected mask is the grid alone, which a single CellGrid call can
  // reproduce.
  GridDlg->CBContour->setChecked(false);
  GridDlg->BOk->click();
  // Here the step keeps its full kind, unlike in the OK test, where it is reduced to miFiltre on a
  // layer without alpha.
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miFiltreBM_D);
  auto WantMask = gwtest::Copy(*Alpha);
  CellGrid(WantMask.get(), 8, clBlack, 1, false, true, true, false, TRect(0, 0, W, H));
  EXPECT_TRUE(SameBitmaps(*WantMask, *Fake->CurrentLayer()->Mask()));
  EXPECT_FALSE(SameBitmaps(*Alpha, *WantMask));
  // The same values on a plain bitmap and mask painting on alpha.
  auto Plain = gwtest::Copy(*Original);
  auto PlainMask = gwtest::Copy(*Alpha);
  TBitmapRun Run;
  // There are no services to ask in a windowless run, so the caller states in the run's context
  // that painting goes to the alpha.
  Run.Context.PaintOnAlpha = true;
  ASSERT_TRUE(RunOnBitmap(GridRecord, GridDlg->RecordValues(), Plain.get(), PlainMask.get(), Run));
  EXPECT_TRUE(SameBitmaps(*Plain, *Layer()));
  EXPECT_TRUE(SameBitmaps(*PlainMask, *Fake->CurrentLayer()->Mask()));
}

TEST_F(ArtisticDialogs, WithoutSmoothingTheOutlineIsStrokedSharp) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(4, 4, 44, 36);
  std::unique_ptr<TBitmap> Results[2];
  for (int S = 0; S < 2; ++S) {
    // Index 0 is the sharp run and index 1 the smooth one. Picture, seed and tile size are the
    // same for both, so what differs comes from the smoothing.
    SelectionSmoothing = S;
    Layer()->Assign(Original.get());
    Open(TilesDlg);
    TilesDlg->TBN->setValue(10);
    Rng::RandSeed = Seed;
    TilesDlg->BOk->click();
    Results[S] = gwtest::Copy(*Layer());
  }
  // Sharp: only the stroke colour or untouched pixels along the ellipse; smooth adds blends.
  EXPECT_FALSE(SameBitmaps(*Results[0], *Results[1]));
  // Counts the pixels where the smooth result departs from the sharp one.
  int Blends = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (PixelAt(*Results[1], X, Y) != PixelAt(*Results[0], X, Y)) ++Blends;
  EXPECT_GT(Blends, 0);
}

}  // namespace
