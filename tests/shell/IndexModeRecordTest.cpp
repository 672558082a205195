// The indexed-colours mode is a whole-document record: its dialog's OK and RunOnDocument
// with the same values give the same layers and colour count, in one undo step that Undo
// takes back; previews start each time from the image as it was.
#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include "ShellFixture.h"
#include "commands/GeometryCommands.h"
#include "commands/RunOnDocument.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/Index.h"
#include "dialogs/geometry/GeomUtils.h"
#include "files/BmpCouleurs.h"
#include "support/BitmapTest.h"
#include "support/LayerFacts.h"

namespace {

using namespace gwtest;

// A comparable picture of a document: its layers and its colour count. The count is kept apart
// because two images can have equal pixels and still differ in mode.
struct TIndexFacts {
  std::vector<TLayerFacts> Layers;
  int ColorCount = 0;
  bool operator==(const TIndexFacts& O) const { return Layers == O.Layers && ColorCount == O.ColorCount; }
};

TIndexFacts FactsOf(const TMyImageLayered& Img) { return {LayerFactsOf(Img), Img.ColorCount}; }

// GoogleTest finds this by name when a comparison fails and prints the colour count and each layer
// instead of raw bytes.
void PrintTo(const TIndexFacts& D, std::ostream* Os) {
  *Os << "{colours " << D.ColorCount;
  for (const TLayerFacts& L : D.Layers) {
    *Os << "; ";
    PrintTo(L, Os);
  }
  *Os << "}";
}

// Palette chooses which field decides the result: with 0 it is Colours, with 1 it is System. Count
// is the colour count expected afterwards.
struct TIndexCase {
  const char* Name;
  int Palette, Colours;
  bool Diffusion;
  int System;
  // The image's colour count before (0: true colour).
  int Before;
  int Count;
};

// In the Optimised rows the Colours entries 0, 1 and 2 give 8, 16 and 32. In the System rows
// Colours has no effect: the greys row holds 5 there and still ends with 4.
const TIndexCase IndexCases[] = {
    {"Optimised16Diffused", 0, 1, true, 6, 0, 16},
    {"Optimised8Plain", 0, 0, false, 6, 0, 8},
    {"Optimised32OnA16ColourImage", 0, 2, true, 6, 16, 32},
    {"SystemFourGreys", 1, 5, true, 2, 0, 4},
    {"SystemWeb", 1, 0, false, 6, 0, 256},
};

class IndexModeRecord : public ShellTest {
 protected:
  // Dialogs still owned are destroyed first, while the main window they work on exists.
  void TearDown() override {
    DestroyOwnedForms();
    ShellTest::TearDown();
  }

  // Replaces the plain background with a picture of many colours. For a reduced start, both the
  // pixels and the image's count must be set, as reducing the bitmap does not update the count.
  void OpenPicture(int Colours) {
    OpenImage(40, 30);
    auto Pic = TestPicture(40, 30, 6);
    Form->LeFond()->Assign(Pic.get());
    if (Colours > 0) {
      ReduceBitmapColors(Form->LeFond(), Colours, rfDither, nullptr);
      Form->Image()->SetColorCount(Colours);
    }
    QCoreApplication::processEvents();
  }

  TIndexForm* OpenDialog() {
    // Brings the menu states up to date first, because triggering a disabled action does nothing.
    Form->MajMenus();
    Form->findChild<QAction*>(QStringLiteral("MenuModeIndex"))->trigger();
    // Gives null when no dialog opened or another kind did, so callers check the result before
    // using it.
    return dynamic_cast<TIndexForm*>(Form->DialogueForm());
  }

  // The visible tab carries the Palette value. The controls of the other tab are set too, so the
  // dialog and the record hold the same values throughout.
  static void SetControls(TIndexForm* D, const TIndexCase& C) {
    D->PageControl->setCurrentWidget(C.Palette == 1 ? D->TshAuto : D->TshMan);
    D->RGManuel->SetItemIndex(C.Colours);
    D->CBDiffusion->setChecked(C.Diffusion);
    D->RGAuto->SetItemIndex(C.System);
  }

  static TCommandValues ValuesOf(const TIndexCase& C) {
    TCommandValues V(ModeIndexCommand.Params);
    V.Set("Palette", C.Palette);
    V.Set("Colours", C.Colours);
    V.Set("Diffusion", C.Diffusion);
    V.Set("System", C.System);
    return V;
  }
};

TEST_F(IndexModeRecord, TheDialogAndRunOnDocumentGiveTheSameDocumentInOneUndoStep) {
  for (const TIndexCase& C : IndexCases) {
    SCOPED_TRACE(C.Name);
    MakeShownForm();
    OpenPicture(C.Before);
    // A separate copy taken before the dialog opens, so the run without the dialog starts from the
    // same picture. Its colour count is copied explicitly as well.
    TMyImageLayered Alone;
    Alone.Assign(Form->Image());
    Alone.ColorCount = Form->Image()->ColorCount;
    const TIndexFacts Before = FactsOf(*Form->Image());
    const int Steps = Form->ListeUndo()->Count();

    TIndexForm* D = OpenDialog();
    ASSERT_NE(D, nullptr);
    SetControls(D, C);
    EXPECT_EQ(D->Values().GetInt("Palette"), C.Palette);
    D->BOkClick();
    ASSERT_EQ(Form->ListeUndo()->Count(), Steps + 1) << "one undo step";
    const TIndexFacts ByWindow = FactsOf(*Form->Image());
    EXPECT_EQ(ByWindow.ColorCount, C.Count);
    EXPECT_LE(CountColors(Form->LeFond()), C.Count);
    // Left out when the image was already reduced: going from 16 colours to 32 may leave every
    // pixel as it was.
    if (C.Before == 0) {
      EXPECT_NE(ByWindow.Layers, Before.Layers) << "the picture was reduced";
    }

    // Runs the command on the copy with the values the dialog was given; equal facts show that
    // both routes do the same work.
    ASSERT_TRUE(RunOnDocument(ModeIndexCommand, ValuesOf(C), Alone, GeomDocumentRun(Form.get(), Form.get())));
    EXPECT_EQ(FactsOf(Alone), ByWindow);

    Form->MenuEditionUndo->trigger();
    EXPECT_EQ(FactsOf(*Form->Image()), Before) << "undo";
    Form->MenuEditionRedo->trigger();
    EXPECT_EQ(FactsOf(*Form->Image()), ByWindow) << "redo";
    // Dialogs go before the main window, and each case then builds a fresh one with an empty undo
    // list.
    DestroyOwnedForms();
    Form.reset();
  }
}

// Previews of 8 colours and of monochrome, then OK on 16 colours: the result is the one
// pass of 16 colours on the untouched picture (a preview's count does not stop the next
// reduction); Cancel after a live preview leaves the document as it was with no step.
TEST_F(IndexModeRecord, PreviewsStartFromTheImageAsItWasAndCancelTakesThemBack) {
  MakeShownForm();
  OpenPicture(0);
  TMyImageLayered Alone;
  Alone.Assign(Form->Image());
  Alone.ColorCount = Form->Image()->ColorCount;
  const TIndexFacts Before = FactsOf(*Form->Image());

  TIndexForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  // The last two numbers, Before and Count, are not read by SetControls; they fill the structure.
  SetControls(D, {"", 0, 0, true, 6, 0, 8});
  D->BApercuClick();
  EXPECT_TRUE(D->IsPreview());
  EXPECT_EQ(Form->NbCouleurs(), 8);
  SetControls(D, {"", 1, 0, true, 0, 0, 2});
  D->BApercuClick();
  EXPECT_EQ(Form->NbCouleurs(), 2);
  SetControls(D, {"", 0, 1, true, 6, 0, 16});
  D->BOkClick();
  // Two previews and the OK leave a single step, so the previews add none of their own.
  EXPECT_EQ(Form->ListeUndo()->Count(), 1);
  ASSERT_TRUE(RunOnDocument(ModeIndexCommand, ValuesOf({"", 0, 1, true, 6, 0, 16}), Alone, GeomDocumentRun(Form.get(), Form.get())));
  EXPECT_EQ(FactsOf(*Form->Image()), FactsOf(Alone));
  Form->MenuEditionUndo->trigger();
  EXPECT_EQ(FactsOf(*Form->Image()), Before);

  D = OpenDialog();
  ASSERT_NE(D, nullptr);
  SetControls(D, {"", 1, 0, true, 1, 0, 2});
  // Ticking the box runs the preview at once, with no click on the preview button.
  D->CBPreview->setChecked(true);
  EXPECT_EQ(Form->NbCouleurs(), 2) << "the live preview";
  D->CBPreview->setChecked(false);
  D->reject();
  EXPECT_EQ(FactsOf(*Form->Image()), Before);
  // After the Undo above the list holds one step waiting to be redone. The cancelled dialog must
  // neither add to it nor discard it, and the Redo below proves that it still works.
  EXPECT_EQ(Form->ListeUndo()->Count(), 1) << "the cancelled step is gone and the undone one stays";
  Form->MenuEditionRedo->trigger();
  EXPECT_EQ(FactsOf(*Form->Image()), FactsOf(Alone)) << "the undone step is redone";
}

// Run with no window, a keyed background loses its key as the dialog drops it.
TEST_F(IndexModeRecord, RunOnDocumentDropsTheKeyColour) {
  // Built by hand with one layer and never shown, so the command works on a document that no
  // window holds.
  TMyImageLayered Img;
  auto Pic = TestPicture(20, 10, 3);
  Img.AddLayer(Pic.get(), nullptr, TPoint(0, 0), 100, QStringLiteral("#0"));
  ASSERT_NE(Img.Layers()->GetItem(0), nullptr);
  // This pointer is read again after the run, so the test also relies on the layer keeping its
  // bitmap object while its contents change.
  TBitmap* Fond = Img.Layers()->GetItem(0)->Bitmap();
  Fond->SetTransparentColor(clRed);
  Fond->Transparent = true;
  ASSERT_TRUE(RunOnDocument(ModeIndexCommand, ValuesOf({"", 0, 0, true, 6, 0, 8}), Img, GeomDocumentRun(Form.get(), Form.get())));
  EXPECT_FALSE(Fond->Transparent);
  EXPECT_EQ(Img.ColorCount, 8);
  EXPECT_LE(CountColors(Fond), 8);
}

}  // namespace
