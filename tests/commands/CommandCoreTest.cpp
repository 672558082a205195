// The command core on its own: values read by name, the registry, and a record run on a
// plain bitmap with no window giving the pixels the runner gives in the main window.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/DirectCommands.h"
#include "commands/RunOnBitmap.h"
#include "document/MyGraphic.h"
#include "pixel/Filtres24.h"
#include "pixel/MergeData24.h"
#include "platform/ProgramState.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

namespace {

using namespace gwtest;

// Embosses the layer as it was: without the untouched source the picture turns grey.
const TCommandRecord& EmbossFromSource() {
  // Static, so the reference handed out stays valid and each call gives the same record.
  static const TCommandRecord R{"MenuTestEmboss", QStringLiteral("Estamper"), TModifInfo::miFiltre,
                                {Param("Direction", 0, 7, 3, QStringLiteral("Direction")),
                                 Param("Width", 1, 20, 2, QStringLiteral("Epaisseur :"))},
                                [](const TCommandPass& P) {
                                  // The pass is changed first, so a source read from the
                                  // live bitmap would differ.
                                  Negative(P.Bitmap, P.Rect);
                                  // The names must match those in the parameter list above; an
                                  // unknown name would read as 0 without any error.
                                  Emboss(P.Source(), P.Bitmap, P.IntValue("Direction"), P.IntValue("Width"),
                                         0x808080, P.Rect);
                                }};
  return R;
}

TEST(CommandValuesTest, ValuesAreReadAndSetByNameWithinTheirRanges) {
  const std::vector<TCommandParam> Params = {Param("Radius", 1, 50, 3), FlagParam("Alpha", true),
                                             Param("Angle", -180, 180, 0, QStringLiteral("%d°"), QStringLiteral("Angle"))};
  TCommandValues V(Params);
  EXPECT_EQ(V.IndexOf("Angle"), 2);
  EXPECT_EQ(V.IndexOf("Nothing"), -1);
  EXPECT_EQ(V.GetInt("Radius"), 3);
  EXPECT_EQ(V.Get("Alpha"), 1.0);
  // Out of range still counts as set: the call returns true and 80 is kept as 50.
  EXPECT_TRUE(V.Set("Radius", 80));
  EXPECT_EQ(V.GetInt("Radius"), 50);
  // The limit itself is kept, so -200.4 becomes exactly -180.
  EXPECT_TRUE(V.Set("Angle", -200.4));
  EXPECT_EQ(V.Get("Angle"), -180.0);
  EXPECT_FALSE(V.Set("Nothing", 1));
  // An unknown name reads as 0, which is also a legal value for Angle; IndexOf returning -1 tells
  // the two apart.
  EXPECT_EQ(V.Get("Nothing"), 0.0);
  // With two texts given, the first is the caption and the second the key.
  EXPECT_EQ(Params[2].Key, QStringLiteral("Angle"));
  EXPECT_EQ(Params[2].Caption, QStringLiteral("%d°"));
}

TEST(CommandRegistryTest, BuiltInRecordsAreFoundByTheirItemAndNamedOnce) {
  EXPECT_EQ(FindCommand(u"MenuFiltreFlou"), &FlouCommand());
  EXPECT_EQ(FindCommand(u"MenuNothing"), nullptr);
  std::set<std::string> Items;
  // Items are the lookup keys of the registry, so they must be unique across all records.
  // Parameter names need to be unique within their own record alone, which is why Names starts
  // empty for each one.
  for (const TCommandRecord* R : RegisteredCommands()) {
    ASSERT_NE(R, nullptr);
    EXPECT_TRUE(Items.insert(R->Item).second) << R->Item;
    // A record needs one of the two routines: one for a bitmap pass or one for the whole document.
    EXPECT_TRUE(R->Routine || R->DocumentRoutine) << R->Item;
    std::set<std::string> Names;
    for (const TCommandParam& P : R->Params) {
      EXPECT_NE(std::string(P.Name), "") << R->Item;
      EXPECT_TRUE(Names.insert(P.Name).second) << R->Item << " " << P.Name;
    }
  }
}

TEST(CommandRegistryTest, RecordsMadeAtRunTimeRegisterReplaceAndLeave) {
  auto A = std::make_shared<TCommandRecord>();
  A->Item = "PlugInFilterOne";
  A->Caption = QStringLiteral("Un");
  A->Routine = [](const TCommandPass& P) { Negative(P.Bitmap, P.Rect); };
  // Copied after Item is set, so both records share one key and differ in their caption.
  auto B = std::make_shared<TCommandRecord>(*A);
  B->Caption = QStringLiteral("Deux");
  const size_t Before = RegisteredCommands().size();
  RegisterCommand(A);
  RegisterCommand(B);
  // Two registrations add one entry, because the second replaces the first under the same item.
  EXPECT_EQ(RegisteredCommands().size(), Before + 1);
  ASSERT_NE(FindCommand(u"PlugInFilterOne"), nullptr);
  EXPECT_EQ(FindCommand(u"PlugInFilterOne")->Caption, QStringLiteral("Deux"));
  EXPECT_TRUE(UnregisterCommand(u"PlugInFilterOne"));
  EXPECT_FALSE(UnregisterCommand(u"PlugInFilterOne"));
  RegisterCommand(A);
  // The reset drops records registered at run time and keeps the built-in ones, so the count
  // returns to Before.
  ResetProgramState();
  EXPECT_EQ(FindCommand(u"PlugInFilterOne"), nullptr);
  EXPECT_EQ(RegisteredCommands().size(), Before);
}

class RunOnBitmapTest : public ::testing::Test {
 protected:
  // The services pointer and the last filter are global. The fake window is a local of the test
  // body and is already gone here, so neither may carry over into the next test.
  void TearDown() override {
    SetMainServices(nullptr);
    ResetLastFilter();
  }
};

TEST_F(RunOnBitmapTest, ARecordGivesThePixelsTheRunnerGivesInTheWindow) {
  const auto Original = TestPicture(24, 18, 7);
  TCommandValues V(EmbossFromSource().Params);
  V.Set("Direction", 5);

  TMyImageLayered Doc;
  Doc.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
  TFakeMainServices Fake(&Doc);
  ASSERT_TRUE(TCommandRunner().Run(EmbossFromSource(), V, nullptr));
  auto Plain = Copy(*Original);
  // An empty mask is handed over instead of a null pointer; the run must accept it and still give
  // the pixels of a layer without a mask.
  TBitmap NoMask;
  ASSERT_TRUE(RunOnBitmap(EmbossFromSource(), V, Plain.get(), &NoMask));
  EXPECT_TRUE(SameBitmaps(*Fake.Document()->Bitmap(), *Plain));
  EXPECT_FALSE(SameBitmaps(*Original, *Plain));
}

TEST_F(RunOnBitmapTest, TheRectangleTheReadyCheckAndTheSelectionAreHonoured) {
  const auto Original = TestPicture(20, 10, 3);
  // A copy, so replacing Ready and Routine leaves the registered record as it is.
  TCommandRecord R = AdoucirCommand();
  // Ready refuses: nothing is done.
  R.Ready = [](const TCommandPass&) { return false; };
  auto B = Copy(*Original);
  EXPECT_FALSE(RunOnBitmap(R, TCommandValues(R.Params), B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Original, *B));

  // Only the rectangle changes, and the selection is told what was there before.
  R.Ready = nullptr;
  R.Routine = [](const TCommandPass& P) { Negative(P.Bitmap, P.Rect); };
  TBitmapRun Run;
  Run.Rect = TRect(2, 3, 9, 8);
  int Kind = -1;
  TRect Region;
  bool SawSource = false;
  // The comparison is made inside the callback, while the run still holds the bitmap it passes.
  // BeforeMask must be null because the run is given no mask.
  Run.KeepInside = [&](const TBitmap* Before, const TBitmap* BeforeMask, const TRect& Rgn, int K) {
    Kind = K;
    Region = Rgn;
    SawSource = Before && SameBitmaps(*Original, *Before) && !BeforeMask;
  };
  ASSERT_TRUE(RunOnBitmap(R, TCommandValues(R.Params), B.get(), nullptr, Run));
  // Kind started at -1, so this also proves that the callback was reached.
  EXPECT_EQ(Kind, 1);
  EXPECT_EQ(Region, Run.Rect);
  EXPECT_TRUE(SawSource);
  auto Expected = Copy(*Original);
  Negative(Expected.get(), Run.Rect);
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
}

TEST_F(RunOnBitmapTest, TheContextReachesTheRoutineAndNothingRunsOnAnEmptyBitmap) {
  TCommandRecord R;
  R.Item = "MenuTestFill";
  R.Routine = [](const TCommandPass& P) { FillRectAlpha24(P.Context.BackColor, P.Bitmap, nullptr, P.Rect, 100); };
  // Rect is left at its default, which stands for the whole bitmap: the fill has to reach (3, 3),
  // the last pixel of a 4 by 4 picture.
  TBitmapRun Run;
  Run.Context.BackColor = 0x123456;
  auto B = TestPicture(4, 4);
  ASSERT_TRUE(RunOnBitmap(R, TCommandValues(R.Params), B.get(), nullptr, Run));
  EXPECT_EQ(PixelAt(*B, 3, 3), TColor(0x123456));
  TBitmap Empty;
  // An empty bitmap is reported as not run, with the same record and settings that succeeded just
  // before.
  EXPECT_FALSE(RunOnBitmap(R, TCommandValues(R.Params), &Empty, nullptr, Run));
}

}  // namespace
