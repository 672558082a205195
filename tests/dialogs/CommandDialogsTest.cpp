// The table of command dialogs: each row names a registered record, once, and a record
// runs directly or opens its dialog, never both; run-time rows hide and give back the
// built-in ones.
#include "dialogs/CommandDialogs.h"

#include <gtest/gtest.h>

#include <QSet>
#include <optional>
#include <QWidget>

#include "commands/CommandRegistry.h"
#include "commands/DirectCommands.h"
#include "commands/FrameCommands.h"
#include "commands/RippleCommands.h"
#include "controls/MainServices.h"
#include "document/MyGraphic.h"
#include "platform/ProgramState.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

namespace {

// A row names a registered record, whose kind its step takes; or it runs no record and,
// when the road makes its step, declares that step's kind itself.
TEST(CommandDialogs, EveryRowNamesARegisteredRecordOrItsOwnStepOnce) {
  QSet<QString> Seen;
  const auto Rows = CommandDialogs();
  ASSERT_GE(Rows.size(), 60u) << "the built-in dialogs are listed";
  int Recordless = 0;
  for (const TCommandDialog* D : Rows) {
    const QString Item = QString::fromLatin1(D->Item);
    const TCommandRecord* R = FindCommand(Item);
    if (R) {
      EXPECT_FALSE(D->Kind.has_value()) << D->Item << " has a record and a kind of its own";
      EXPECT_EQ(D->Title, nullptr) << D->Item;
    } else {
      ++Recordless;
      EXPECT_TRUE(D->Step == TDialogStep::dsOwn || D->Kind.has_value()) << "no record nor kind for " << D->Item;
    }
    EXPECT_FALSE(D->Continues && !D->Kind) << D->Item;
    EXPECT_FALSE(Seen.contains(Item)) << D->Item << " listed twice";
    // A row with no dialog runs its record.
    EXPECT_TRUE(D->Open || (R && (R->Routine || R->DocumentRoutine))) << D->Item << " has no way to open or run";
    EXPECT_EQ(FindCommandDialog(Item), D) << D->Item;
    Seen.insert(Item);
  }
  EXPECT_GE(Recordless, 2) << "the fade and the text";
}

TEST(CommandDialogs, ADirectCommandHasNoDialog) {
  for (const TCommandRecord* R : DirectCommands())
    EXPECT_EQ(FindCommandDialog(QString::fromLatin1(R->Item)), nullptr) << R->Item << " would open a dialog";
}

// A few rows read as the menus open them: the Filter menu's twirl inside the selection,
// the Image menu's on the background made current, the Layer menu's on the whole layer;
// the wide-angle correction on the background; the contour drawn along the layer's outline.
TEST(CommandDialogs, RowsSayWhereTheCommandWorks) {
  struct TCase {
    const char* Item;
    TDialogStep Step;
    TDialogPlace Place;
    TDialogOutline Outline;
  };
  const TCase Cases[] = {
      {"MenuFiltreFlouGauss", TDialogStep::dsPrepare, TDialogPlace::dpSelection, TDialogOutline::doNone},
      {"MenuFiltreSpirale", TDialogStep::dsOwn, TDialogPlace::dpSelection, TDialogOutline::doNone},
      {"MenuImageSpirale", TDialogStep::dsOwn, TDialogPlace::dpBackground, TDialogOutline::doNone},
      {"MenuCalqueTransformTrapeze", TDialogStep::dsOwn, TDialogPlace::dpLayer, TDialogOutline::doNone},
      {"MenuImageCourbe", TDialogStep::dsOwn, TDialogPlace::dpBackground, TDialogOutline::doNone},
      {"MenuImagePerspective", TDialogStep::dsOwn, TDialogPlace::dpImage, TDialogOutline::doNone},
      {"MenuImageCopyright", TDialogStep::dsOwn, TDialogPlace::dpImage, TDialogOutline::doNone},
      {FisheyeRecord.Item, TDialogStep::dsPrepare, TDialogPlace::dpBackground, TDialogOutline::doNone},
      {ProgContourRecord.Item, TDialogStep::dsPrepare, TDialogPlace::dpSelection, TDialogOutline::doLayer},
      {Border3DRecord.Item, TDialogStep::dsPrepare, TDialogPlace::dpSelection, TDialogOutline::doLayerOrAll},
  };
  for (const TCase& C : Cases) {
    const TCommandDialog* D = FindCommandDialog(QString::fromLatin1(C.Item));
    ASSERT_NE(D, nullptr) << C.Item;
    EXPECT_EQ(D->Step, C.Step) << C.Item;
    EXPECT_EQ(D->Place, C.Place) << C.Item;
    EXPECT_EQ(D->Outline, C.Outline) << C.Item;
  }
  int Outlined = 0;
  for (const TCommandDialog* D : CommandDialogs()) Outlined += D->Outline != TDialogOutline::doNone;
  EXPECT_EQ(Outlined, 2) << "the progressive contour and the 3D border";
}

// The rows that check before anything is made, or refuse a selection with no pixel of the
// layer: the mask's opacity and gradient, the flips of every layer, the indexed colours
// and the Image menu's transparent colour; the other flips, turns and modes run at once.
TEST(CommandDialogs, RowsSayWhatTheyCheck) {
  struct TCase {
    const char* Item;
    TDialogPlace Place;
    TDialogCheck Check;
    bool Dialog;
  };
  const TCase Cases[] = {
      {"MenuCalqueOpacite", TDialogPlace::dpMask, TDialogCheck::dcNone, true},
      {"MenuCalqueDegrade", TDialogPlace::dpMask, TDialogCheck::dcNone, true},
      {"MenuCalqueBordProgressif", TDialogPlace::dpImage, TDialogCheck::dcNone, true},
      {"MenuImageSymHoriz2", TDialogPlace::dpSelection, TDialogCheck::dcNoTextLayer, false},
      {"MenuImageSymVerti2", TDialogPlace::dpSelection, TDialogCheck::dcNoTextLayer, false},
      {"MenuImageRot90_2", TDialogPlace::dpSelection, TDialogCheck::dcNone, false},
      {"MenuImageSymHoriz1", TDialogPlace::dpSelection, TDialogCheck::dcNone, false},
      {"MenuModeIndex", TDialogPlace::dpSelection, TDialogCheck::dcIndexable, true},
      {"MenuModeRGB", TDialogPlace::dpSelection, TDialogCheck::dcNone, false},
      {"MenuImageCouleurTrans", TDialogPlace::dpSelection, TDialogCheck::dcKeyColour, true},
  };
  for (const TCase& C : Cases) {
    const TCommandDialog* D = FindCommandDialog(QString::fromLatin1(C.Item));
    ASSERT_NE(D, nullptr) << C.Item;
    EXPECT_EQ(D->Place, C.Place) << C.Item;
    EXPECT_EQ(D->Check, C.Check) << C.Item;
    EXPECT_EQ(bool(D->Open), C.Dialog) << C.Item;
  }
}

// The dialogs whose opening needs the window (its selection, its layers, its path, its
// layer options) are rows of the table like the others, there before any window is made:
// no services are installed here.
TEST(CommandDialogs, TheWindowsOwnDialogsAreRowsBeforeAnyWindow) {
  ASSERT_EQ(MainServices(), nullptr);
  struct TCase {
    const char* Item;
    TDialogStep Step;
    TDialogPlace Place;
    std::optional<TModifInfo> Kind;
    TDialogCheck Check;
    bool Modal;
    bool OfMode;
    bool Asks;  // what it needs of the window is asked (Allows)
  };
  const std::optional<TModifInfo> Own;
  const TCase Cases[] = {
      {"MenuCalqueTransformParams", TDialogStep::dsPrepare, TDialogPlace::dpLayer, TModifInfo::miLayerAll,
       TDialogCheck::dcNone, false, false, true},
      {"PopSelTransformParams", TDialogStep::dsPrepare, TDialogPlace::dpSelectionLayer, TModifInfo::miCreateLayer,
       TDialogCheck::dcNone, false, false, true},
      {"MenuEditionContourRempl", TDialogStep::dsPrepare, TDialogPlace::dpMask, TModifInfo::miFiltreBM_D,
       TDialogCheck::dcNone, false, false, true},
      {"MenuSelParams", TDialogStep::dsOwn, TDialogPlace::dpSelection, Own, TDialogCheck::dcNone, false, false, false},
      {"MenuCalqueParams", TDialogStep::dsOwn, TDialogPlace::dpLayer, Own, TDialogCheck::dcNone, false, false, true},
      {"MenuCalqueVierge", TDialogStep::dsOwn, TDialogPlace::dpSelection, Own, TDialogCheck::dcNone, false, false,
       false},
      {"MenuSelFrange", TDialogStep::dsOwn, TDialogPlace::dpSelection, Own, TDialogCheck::dcNone, false, false, true},
      {"MenuImageMaskTransp", TDialogStep::dsPrepare, TDialogPlace::dpSelection, TModifInfo::miBkgAll,
       TDialogCheck::dcSingleLayer, false, false, false},
      {"MenuEditionDetourage", TDialogStep::dsOwn, TDialogPlace::dpMask, Own, TDialogCheck::dcNone, true, false, true},
      {"MenuCalqueCouleur", TDialogStep::dsOwn, TDialogPlace::dpSelection, Own, TDialogCheck::dcNone, false, false,
       true},
      {"MenuCalqueReglage", TDialogStep::dsOwn, TDialogPlace::dpSelection, Own, TDialogCheck::dcNone, false, false,
       true},
      {"MenuCalqueOptions", TDialogStep::dsOwn, TDialogPlace::dpSelection, Own, TDialogCheck::dcNone, false, false,
       true},
      {"MenuCalqueExporter", TDialogStep::dsOwn, TDialogPlace::dpImage, Own, TDialogCheck::dcNone, false, false, true},
      {"PopPathTransformFree", TDialogStep::dsOwn, TDialogPlace::dpSelection, Own, TDialogCheck::dcNone, false, true,
       true},
      {"PopPathContourRemplir", TDialogStep::dsPrepare, TDialogPlace::dpSelection, TModifInfo::miDrawBM,
       TDialogCheck::dcNone, false, true, true},
  };
  for (const TCase& C : Cases) {
    const QString Item = QString::fromLatin1(C.Item);
    const TCommandDialog* D = FindCommandDialog(Item);
    ASSERT_NE(D, nullptr) << C.Item;
    EXPECT_EQ(FindCommand(Item), nullptr) << C.Item << " runs no record";
    EXPECT_TRUE(bool(D->Open)) << C.Item;
    EXPECT_EQ(D->Step, C.Step) << C.Item;
    EXPECT_EQ(D->Place, C.Place) << C.Item;
    EXPECT_EQ(D->Kind, C.Kind) << C.Item;
    EXPECT_EQ(D->Check, C.Check) << C.Item;
    EXPECT_EQ(D->Modal, C.Modal) << C.Item;
    EXPECT_EQ(D->OfMode, C.OfMode) << C.Item;
    EXPECT_EQ(bool(D->Allows), C.Asks) << C.Item;
  }
}

// What those rows ask of the window, through the roles they are handed (a fake window
// here): a current layer, one above the background, a layer that takes pixels, a
// selection shown, true colour.
TEST(CommandDialogs, TheWindowsOwnRowsAskTheRolesTheyAreHanded) {
  enum TState { None, Background, Shown, Layer, IndexedShown, StateCount };
  const char* const StateNames[] = {"no image", "the background alone", "a selection shown on the background",
                                    "a layer above the background", "an indexed image with a selection shown"};
  struct TCase {
    const char* Item;
    bool Allowed[StateCount];
  };
  const TCase Cases[] = {
      {"MenuCalqueTransformParams", {false, true, true, true, true}},
      {"PopSelTransformParams", {false, true, true, true, true}},
      {"MenuEditionContourRempl", {false, true, true, true, true}},
      {"MenuCalqueParams", {false, false, false, true, false}},
      {"MenuSelFrange", {false, false, true, false, true}},
      {"MenuEditionDetourage", {false, false, true, false, false}},
  };
  for (int State = None; State < StateCount; ++State) {
    TMyImageLayered Image;
    auto Picture = gwtest::TestPicture(12, 8);
    auto Small = gwtest::TestPicture(4, 4, 2);
    if (State != None) Image.AddBackground(Picture.get(), nullptr, QStringLiteral("#0"));
    if (State == Layer) Image.SetLayerIndex(Image.AddLayer(Small.get(), nullptr, TPoint{2, 2}, 100, QStringLiteral("#1")));
    if (State == IndexedShown) Image.ColorCount = 256;
    TFakeMainServices Window(&Image, false);
    Window.SelectionVisible = State == Shown || State == IndexedShown;
    const TDialogContext Context = ServicesContext(&Window);
    for (const TCase& C : Cases) {
      const TCommandDialog* D = FindCommandDialog(QString::fromLatin1(C.Item));
      ASSERT_TRUE(D && D->Allows) << C.Item;
      EXPECT_EQ(D->Allows(Context), C.Allowed[State]) << C.Item << " with " << StateNames[State];
    }
  }
}

TEST(CommandDialogs, ARowRegisteredAtRunTimeHidesTheBuiltInOneUntilRemoved) {
  const TCommandDialog* BuiltIn = FindCommandDialog(u"MenuFiltreFlouGauss");
  ASSERT_NE(BuiltIn, nullptr);
  const size_t Count = CommandDialogs().size();
  auto Row = std::make_shared<TCommandDialog>();
  Row->Item = "MenuFiltreFlouGauss";
  Row->Open = [](const TDialogContext&) -> QWidget* { return nullptr; };
  Row->Step = TDialogStep::dsOwn;
  RegisterCommandDialog(Row);
  EXPECT_EQ(FindCommandDialog(u"MenuFiltreFlouGauss"), Row.get());
  EXPECT_EQ(CommandDialogs().size(), Count + 1);
  RegisterCommandDialog(Row);
  EXPECT_EQ(CommandDialogs().size(), Count + 1) << "registered again, it replaces itself";
  EXPECT_TRUE(UnregisterCommandDialog(u"MenuFiltreFlouGauss"));
  EXPECT_FALSE(UnregisterCommandDialog(u"MenuFiltreFlouGauss"));
  EXPECT_EQ(FindCommandDialog(u"MenuFiltreFlouGauss"), BuiltIn);
  EXPECT_EQ(FindCommandDialog(u"MenuNoSuchItem"), nullptr);
  EXPECT_EQ(FindCommandDialog(u""), nullptr);
}

TEST(CommandDialogs, TheStateResetForgetsRunTimeRows) {
  auto Row = std::make_shared<TCommandDialog>();
  Row->Item = "MenuTestOnly";
  Row->Open = [](const TDialogContext&) -> QWidget* { return nullptr; };
  RegisterCommandDialog(Row);
  ASSERT_EQ(FindCommandDialog(u"MenuTestOnly"), Row.get());
  ResetProgramState();
  EXPECT_EQ(FindCommandDialog(u"MenuTestOnly"), nullptr);
}

}  // namespace
