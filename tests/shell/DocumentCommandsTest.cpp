// The whole-document commands (image size, canvas, rotation, fit, shift, new background,
// the colour modes, the flips and turns, the Layer menu's commands on the stack) run two ways on the same layered image: by the
// real main window through its menu item or dialog, and by RunOnDocument on a copy with
// no window. Both give the same layers (bitmaps, masks, places, sizes), and Undo gives
// the window's document back as it was.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "ShellFixture.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "commands/LayerStackCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/ColorEditor.h"
#include "controls/DlgEx.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Decaler.h"
#include "dialogs/geometry/GeomUtils.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "dialogs/geometry/Rot.h"
#include "controls/LastFilter.h"
#include "document/TxtData.h"
#include "files/BmpCouleurs.h"
#include "support/BitmapTest.h"
#include "support/LayerFacts.h"

namespace {

using namespace gwtest;

// A snapshot by value of what the tests compare. It stays valid after the image changes or its
// window is destroyed, so states before, after and undone can be held side by side.
struct TDocFacts {
  std::vector<TLayerFacts> Layers;
  // Each layer's kind and whether it shows ("0v", "3h" ...).
  QStringList Kinds;
  int ColorCount = 0;
  double Resolution = 0;
  // All four parts must match. The resolution is compared exactly, without a tolerance, so a
  // command that recomputes it with a rounding difference counts as a change.
  bool operator==(const TDocFacts& O) const {
    return Layers == O.Layers && Kinds == O.Kinds && ColorCount == O.ColorCount && Resolution == O.Resolution;
  }
};

// Only the horizontal resolution is recorded. The current layer is not part of the facts, so two
// images can compare equal while different layers are current.
TDocFacts FactsOf(const TMyImageLayered& Img) {
  TDocFacts D;
  D.Layers = LayerFactsOf(Img);
  for (int I = 0; I < Img.Layers()->Count(); ++I) {
    const TLayerItem* L = Img.Layers()->GetItem(I);
    D.Kinds << QString::number(int(L->LayerType)) + (L->Visible ? u'v' : u'h');
  }
  D.ColorCount = Img.ColorCount;
  D.Resolution = Img.ResolutionX;
  return D;
}

// GoogleTest finds this overload through the namespace of TDocFacts and calls it when a comparison
// fails, so the message shows the facts instead of raw bytes.
void PrintTo(const TDocFacts& D, std::ostream* Os) {
  *Os << "{colours " << D.ColorCount << ", resolution " << D.Resolution << ", kinds "
      << D.Kinds.join(u' ').toStdString();
  for (const TLayerFacts& L : D.Layers) {
    *Os << "; ";
    PrintTo(L, Os);
  }
  *Os << "}";
}

// One command: how the window is driven to it, and the values RunOnDocument gets.
struct TDocCase {
  const char* Name;
  const TCommandRecord* Record;
  // The background has an alpha mask; a text layer lies above the bitmap layer.
  bool BkgMask;
  bool Text;
  // Does both halves of a case: it works the dialog or menu item in the window and writes the
  // matching values for the windowless run. The two must be kept in step, since a value changed on
  // one side only makes the results differ.
  std::function<void(TMainForm*, TCommandValues&)> Drive;
  // The document's colour count (0: true colour).
  int Colours = 0;
  // The layer current when the command runs (0: the background).
  int Layer = 0;
};

QAction* ItemOf(TMainForm* F, const char* Name) { return F->findChild<QAction*>(QString::fromLatin1(Name)); }

void Trigger(TMainForm* F, const char* Item) {
  // The enabled states are brought up to date first, because trigger() on a disabled action does
  // nothing. A failed ASSERT returns from this helper only; the calling function carries on.
  F->MajMenus();
  QAction* A = ItemOf(F, Item);
  ASSERT_NE(A, nullptr) << Item;
  ASSERT_TRUE(A->isEnabled()) << Item;
  A->trigger();
}

// The list starts with commands driven through their dialogs and the two colour modes, then adds
// the stack commands, the flips and turns of one layer, and those of the image. The sizes below
// assume the 40 x 30 picture made by OpenDocument.
std::vector<TDocCase> Cases() {
  std::vector<TDocCase> L = {
      {"ImageSize", &ImageSizeCommand, true, true,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageRedim");
         ASSERT_NE(RedimForm(), nullptr);
         RedimForm()->CmbUnit->setCurrentIndex(0);
         RedimForm()->CBProportions->setChecked(true);
         // Only the width is typed. With proportions kept, 60 wide gives 60 * 30 / 40 = 45 high,
         // which is the Height the record gets.
         RedimForm()->EdiL->SetValue(60);
         RedimForm()->CBTous->setChecked(true);
         RedimForm()->BOkClick();
         V.Set("Width", 60);
         V.Set("Height", 45);
         V.Set("Resolution", 72);
         V.Set("AllLayers", 1);
       }},
      {"ImageSizeNearest", &ImageSizeCommand, false, false,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageRedim");
         RedimForm()->CmbUnit->setCurrentIndex(0);
         // With proportions off, both sizes are free: the width shrinks from 40 to 30 while the
         // height grows from 30 to 50.
         RedimForm()->CBProportions->setChecked(false);
         RedimForm()->EdiL->SetValue(30);
         RedimForm()->EdiH->SetValue(50);
         RedimForm()->CmbFiltres->setCurrentIndex(1);
         RedimForm()->CBTous->setChecked(false);
         RedimForm()->BOkClick();
         V.Set("Width", 30);
         V.Set("Height", 50);
         V.Set("Resample", 1);
         V.Set("Resolution", 72);
         V.Set("AllLayers", 0);
       }},
      {"ImageSizePaletted", &ImageSizeCommand, false, false,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageRedim");
         RedimForm()->CmbUnit->setCurrentIndex(0);
         RedimForm()->CBProportions->setChecked(true);
         // 50 * 30 / 40 is 37.5, which must be rounded up to the 38 set below. The case opens the
         // document with 16 colours, so it also covers the palette check in the test.
         RedimForm()->EdiL->SetValue(50);
         RedimForm()->BOkClick();
         V.Set("Width", 50);
         V.Set("Height", 38);
         V.Set("Resolution", 72);
       },
       16},
      {"Canvas", &CanvasSizeCommand, false, true,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageZone");
         ASSERT_NE(RecadrerForm(), nullptr);
         RecadrerForm()->CmbUnit->setCurrentIndex(0);
         RecadrerForm()->ColorEdit->SetColor(clRed);
         RecadrerForm()->TB[2]->click();
         // The canvas grows in one direction, 40 to 55, and cuts in the other, 30 to 20, so one
         // case covers both. Button 2 of TB corresponds to Position 2.
         RecadrerForm()->EdiL->SetValue(55);
         RecadrerForm()->EdiH->SetValue(20);
         RecadrerForm()->BOkClick();
         V.Set("Width", 55);
         V.Set("Height", 20);
         V.Set("Colour", clRed);
         V.Set("Position", 2);
       }},
      {"CanvasRGBA", &CanvasSizeCommand, true, false,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageZone");
         RecadrerForm()->CmbUnit->setCurrentIndex(0);
         // Position is not set for the record here, so its default has to be the place that TB[4]
         // selects.
         RecadrerForm()->TB[4]->click();
         RecadrerForm()->EdiL->SetValue(50);
         RecadrerForm()->EdiH->SetValue(40);
         RecadrerForm()->BOkClick();
         V.Set("Width", 50);
         V.Set("Height", 40);
         // The dialog's colour was not chosen by this case, so it is read back instead of being
         // assumed.
         V.Set("Colour", RecadrerForm()->ColorEdit->Color());
       }},
      {"Rotation", &RotationCommand, false, true,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageRotLibre");
         ASSERT_NE(RotForm(), nullptr);
         RotForm()->SEAngle->SetValue(30);
         RotForm()->ColorEdit->SetColor(clBlue);
         RotForm()->CBAjuster->setChecked(true);
         RotForm()->CBLisser->setChecked(true);
         RotForm()->CBTous->setChecked(true);
         RotForm()->BOkClick();
         // Enlarge and Smooth are left at the record's defaults, which must therefore agree with
         // the boxes ticked above.
         V.Set("Angle", 30);
         V.Set("Colour", clBlue);
       }},
      {"RotationRGBA", &RotationCommand, true, false,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageRotLibre");
         RotForm()->SEAngle->SetValue(-45);
         RotForm()->CBAjuster->setChecked(false);
         RotForm()->CBTous->setChecked(true);
         RotForm()->BOkClick();
         V.Set("Angle", -45);
         V.Set("Enlarge", 0);
         // A hidden box counts as off even when it is ticked. isHidden tells whether the box
         // itself was hidden, whereas isVisible would also be false merely because the dialog had
         // closed.
         V.Set("Smooth", !RotForm()->CBLisser->isHidden() && RotForm()->CBLisser->isChecked());
       }},
      {"Fit", &FitCommand, true, true,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageAdapter");
         ASSERT_NE(AdapterForm(), nullptr);
         AdapterForm()->CBDeformer->setChecked(false);
         AdapterForm()->CBOptimiser->setChecked(true);
         AdapterForm()->EdiL->SetValue(20);
         AdapterForm()->EdiH->SetValue(20);
         AdapterForm()->CBTous->setChecked(true);
         AdapterForm()->BOkClick();
         // Only the two limits are passed. What the boxes above select must equal the record's
         // defaults.
         V.Set("MaxWidth", 20);
         V.Set("MaxHeight", 20);
       }},
      {"Shift", &ShiftCommand, true, true,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuImageDecaler");
         ASSERT_NE(DecalerForm(), nullptr);
         DecalerForm()->SEDX->SetValue(7);
         // The dialog takes a distance and a direction, the record a signed number: 3 with RBHaut
         // chosen becomes DY -3. No direction is clicked for the 7, which stays positive.
         DecalerForm()->RBHaut->click();
         DecalerForm()->SEDY->SetValue(3);
         DecalerForm()->BOkClick();
         V.Set("DX", 7);
         V.Set("DY", -3);
       }},
      {"NewBackground", &NewBackgroundCommand, true, true,
       [](TMainForm* F, TCommandValues& V) {
         Trigger(F, "MenuCalqueFond1");
         ASSERT_NE(NewBkgForm(), nullptr);
         NewBkgForm()->ColorEdit->SetColor(clYellow);
         NewBkgForm()->BOkClick();
         V.Set("Colour", clYellow);
       }},
      {"ModeRGB", &ModeRGBCommand, true, true, [](TMainForm* F, TCommandValues&) { Trigger(F, "MenuModeRGB"); }},
      {"ModeRGBA", &ModeRGBACommand, false, true, [](TMainForm* F, TCommandValues&) { Trigger(F, "MenuModeRGBA"); }},
  };
  // The Layer menu's commands on the stack, from their items: on the masked layer, the
  // text layer or the background.
  const auto ByItem = [](const TCommandRecord& R, bool BkgMask, int Layer) {
    // The inner function holds a reference to the record itself, so only records that outlive the
    // list may be passed. A text layer is always present, which puts the masked layer at index 1
    // and the text layer at 2.
    return TDocCase{R.Item, &R, BkgMask, true, [&R](TMainForm* F, TCommandValues&) { Trigger(F, R.Item); }, 0, Layer};
  };
  // The last argument picks the current layer, 0 for the background. Some commands appear twice,
  // with and without a mask on the background, since the mask changes what they start from.
  for (const TDocCase& C :
       {ByItem(DuplicateLayerRecord, false, 1), ByItem(DeleteLayerRecord, true, 1), ByItem(TextToPixelsRecord, false, 2),
        ByItem(TransparentBackgroundRecord, false, 1), ByItem(TransparentBackgroundRecord, true, 2),
        ByItem(AlphaOffRecord, false, 1), ByItem(MergeDownRecord, false, 1), ByItem(MergeDownRecord, true, 1),
        ByItem(MergeAllRecord, false, 0), ByItem(MergeAllRecord, true, 2), ByItem(HideAllLayersRecord, false, 0)})
    L.push_back(C);
  // The result is dereferenced at once, so each code from 1 to 5 must have a record. Layer 1 is 6
  // x 5 and has a mask, so a quarter turn must swap its sides and carry the mask along.
  for (int Code = 1; Code <= 5; ++Code) L.push_back(ByItem(*LayerFlipTurnRecord(Code), false, 1));
  // Five kinds, each with All off and on, give ten cases. All also decides the background mask: a
  // left-right flip of everything runs with a mask and no text layer, a clockwise turn of
  // everything with both, and any kind with All off with text and no mask.
  for (const TTurnKind Kind : {TTurnKind::tkFlipTopBottom, TTurnKind::tkFlipLeftRight, TTurnKind::tkTurnClockwise,
                               TTurnKind::tkTurnCounter, TTurnKind::tkHalfTurn})
    for (const bool All : {false, true}) {
      const TCommandRecord* R = FlipTurnCommand(Kind, All);
      const bool Flip = Kind == TTurnKind::tkFlipTopBottom || Kind == TTurnKind::tkFlipLeftRight;
      // Every layer flipped refuses text layers; turned, they follow.
      L.push_back({R->Item, R, All, !(All && Flip), [R](TMainForm* F, TCommandValues&) { Trigger(F, R->Item); }});
    }
  return L;
}

class DocumentCommands : public ShellTest {
 protected:
  void TearDown() override {
    // The dialogs go while the main window still exists; the base teardown comes after. The loop
    // over the cases keeps the same order when it replaces the window.
    DestroyOwnedForms();
    ShellTest::TearDown();
  }

  // A 40 x 30 picture (with an alpha mask when BkgMask), a 6 x 5 layer with a mask at
  // (5, 4), and a text layer at (12, 9) when Text.
  void OpenDocument(bool BkgMask, bool Text, int Colours = 0) {
    TNewImgForm* D = OpenImage(40, 30);
    TMyImageLayered* Img = D->Image();
    auto Pic = TestPicture(40, 30, 3);
    Form->LeFond()->Assign(Pic.get());
    if (BkgMask) {
      TLayerItem* Bkg = Img->Layers()->GetItem(0);
      // The mask has to be created before Mask() can be filled, and the colour count of -1 goes
      // with it.
      Bkg->CheckCreateMask(false);
      // The 4 x 3 blocks form diagonals, so a mirrored mask differs from the original. Block (1,
      // 2) is white because 3 % 3 is 0, while its left-right mirror (8, 2) is black because 10 % 3
      // is 1.
      auto Mask = MakeBitmap(40, 30, [](int x, int y) { return (x / 4 + y / 3) % 3 == 0 ? clWhite : clBlack; });
      Bkg->Mask()->Assign(Mask.get());
      Img->SetColorCount(-1);
    }
    auto Layer = TestPicture(6, 5, 7);
    // Black fills only the top left corner and the rest is a middle grey. This makes the mask
    // lopsided, so a flip shows, and gives it values between the extremes.
    auto LayerMask = MakeBitmap(6, 5, [](int x, int y) { return x + y < 4 ? clBlack : TColor(RGB(128, 128, 128)); });
    Img->AddLayer(Layer.get(), LayerMask.get(), TPoint(5, 4), 100, QStringLiteral("#1"));
    if (Text) {
      auto* T = new TTextData;
      T->Initialized = true;
      T->TextFont = QStringLiteral("DejaVu Sans");
      T->TextSize = 10;
      T->FontType = 4;
      T->TextColor = clGreen;
      T->Lines = QStringList{QStringLiteral("Ab")};
      // The background is 0 and the masked layer 1, so this index comes out as 2, the one the
      // cases for the text layer rely on.
      const int Index = Img->AddLayerData(T, QStringLiteral("#2"));
      Img->Layers()->GetItem(Index)->Pos = TPoint(12, 9);
      RenderTextLayer(Img->Layers()->GetItem(Index));
    }
    if (Colours > 0) {
      // The pixels are reduced and the count recorded together, so the document's colour count
      // matches its background.
      ReduceBitmapColors(Form->LeFond(), Colours, rfDither, nullptr);
      Img->SetColorCount(Colours);
    }
    // Makes the background current whatever the added layers left selected. A case that needs
    // another layer selects it afterwards.
    Img->SetLayerIndex(0);
    // The image size cases pass the same 72 to the record, so the resolution must agree in both
    // runs.
    Img->ResolutionX = 72;
    // Lets queued events run now, so they cannot alter the document after its facts are taken.
    QCoreApplication::processEvents();
  }
};

TEST_F(DocumentCommands, TheWindowAndRunOnDocumentGiveTheSameLayersAndUndoGivesTheDocumentBack) {
  for (const TDocCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    // Each case gets its own window and document, so neither undo steps nor dialog settings carry
    // over from the one before.
    MakeShownForm();
    OpenDocument(C.BkgMask, C.Text, C.Colours);
    Form->Image()->SetLayerIndex(C.Layer);
    TMyImageLayered Alone;
    // The copy is made before the command runs. Colour count and current layer are set explicitly,
    // and the assertion below confirms an equal start. It cannot see the current layer, which the
    // facts leave out, so that call must stay.
    Alone.Assign(Form->Image());
    Alone.AssignDocumentValues(*Form->Image());
    Alone.ColorCount = Form->Image()->ColorCount;
    Alone.SetLayerIndex(C.Layer);
    const TDocFacts Before = FactsOf(*Form->Image());
    ASSERT_EQ(FactsOf(Alone), Before);
    const int Steps = Form->ListeUndo()->Count();

    // Starts from the record's defaults; Drive overwrites only what its case sets.
    TCommandValues V(C.Record->Params);
    C.Drive(Form.get(), V);
    // A failed ASSERT inside Drive leaves only that function. This check stops the test when the
    // command never ran.
    ASSERT_EQ(Form->ListeUndo()->Count(), Steps + 1) << "one undo step";
    const TDocFacts ByWindow = FactsOf(*Form->Image());
    EXPECT_NE(ByWindow, Before) << "the command changed the document";
    EXPECT_FALSE(LastFilter.Event) << "Repeat does not offer it";
    if (C.Colours > 0) {
      // Resizing can blend neighbouring pixels into new colours, so the 16 colour case checks that
      // the background still has no more than 16.
      EXPECT_LE(CountColors(Form->LeFond()), C.Colours) << "a paletted image keeps its colours";
    }

    TDocumentRun Run = GeomDocumentRun(Form.get(), Form.get());
    // V holds what Drive entered, and Alone is still in the starting state, so equal facts mean
    // that both routes computed the same result independently.
    ASSERT_TRUE(RunOnDocument(*C.Record, V, Alone, Run));
    EXPECT_EQ(FactsOf(Alone), ByWindow);

    Form->MenuEditionUndo->trigger();
    EXPECT_EQ(FactsOf(*Form->Image()), Before) << "undo";
    Form->MenuEditionRedo->trigger();
    EXPECT_EQ(FactsOf(*Form->Image()), ByWindow) << "redo";
    // The dialogs are destroyed before the window, and the window before the next case makes
    // another.
    DestroyOwnedForms();
    Form.reset();
  }
}

// The lookup must return the very same record, not an equal one. The fixed count catches a record
// dropped from the list, which the loop alone would miss; adding a command means raising it.
TEST_F(DocumentCommands, EveryRecordOfTheFamilyIsRegisteredByItsItem) {
  for (const TCommandRecord* R : GeometryCommands()) {
    SCOPED_TRACE(R->Item);
    EXPECT_EQ(FindCommand(QString::fromLatin1(R->Item)), R);
    EXPECT_TRUE(R->DocumentRoutine);
  }
  EXPECT_EQ(GeometryCommands().size(), 23u);
}

TEST_F(DocumentCommands, NothingToDoMakesNoStep) {
  MakeShownForm();
  OpenDocument(false, false);
  const TDocFacts Before = FactsOf(*Form->Image());
  // The values are left at their defaults, so the angle is 0 and the command has to report false.
  TCommandValues Turn(RotationCommand.Params);
  EXPECT_FALSE(TCommandRunner(Form.get()).RunDocument(RotationCommand, Turn, nullptr)) << "angle 0";
  TCommandValues Same(CanvasSizeCommand.Params);
  // 40 x 30 is the size the document already has, so nothing would be added or cut.
  Same.Set("Width", 40);
  Same.Set("Height", 30);
  EXPECT_FALSE(TCommandRunner(Form.get()).RunDocument(CanvasSizeCommand, Same, nullptr));
  EXPECT_EQ(Form->ListeUndo()->Count(), 0);
  EXPECT_EQ(FactsOf(*Form->Image()), Before);
}

// A shift previewed twice, then cancelled: the preview never accumulates and Cancel
// gives the document back with no step left.
TEST_F(DocumentCommands, ShiftPreviewsDoNotAccumulateAndCancelGivesTheDocumentBack) {
  MakeShownForm();
  OpenDocument(true, true);
  const TDocFacts Before = FactsOf(*Form->Image());
  TMyImageLayered Alone;
  // Only the image is copied here, without the separate document values, which is why the later
  // comparison looks at the layers alone.
  Alone.Assign(Form->Image());
  Trigger(Form.get(), "MenuImageDecaler");
  ASSERT_NE(DecalerForm(), nullptr);
  DecalerForm()->SEDX->SetValue(4);
  DecalerForm()->BApercuClick();
  // The second preview must start again from the original. Shifts that added up would give 4 + 9 =
  // 13, while the copy is moved by 9 only.
  DecalerForm()->SEDX->SetValue(9);
  DecalerForm()->BApercuClick();
  EXPECT_TRUE(DecalerForm()->Previewed());
  TCommandValues V(ShiftCommand.Params);
  V.Set("DX", 9);
  ASSERT_TRUE(RunOnDocument(ShiftCommand, V, Alone));
  EXPECT_EQ(FactsOf(*Form->Image()).Layers, FactsOf(Alone).Layers) << "the last preview only";
  // Closing without OK counts as Cancel. It must undo the visible preview and leave no entry in
  // the undo list.
  DecalerForm()->close();
  EXPECT_EQ(FactsOf(*Form->Image()), Before);
  EXPECT_EQ(Form->ListeUndo()->Count(), 0);
}

}  // namespace
