// The colour conversion records with no window: the registry finds each by its menu item,
// each gives its pixel routine's result for its values read by name, and grey asks first
// whether an action is possible.
#include <gtest/gtest.h>

#include <functional>

#include "commands/ColorConvCommands.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "controls/CompUtils.h"
#include "pixel/Filtres24.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

namespace {

using namespace gwtest;

// Drives the colour conversion records from a table whose rows pair a record with its menu item,
// some values and the direct pixel call that should give the same picture. The table test runs
// each row on a whole bitmap and again inside a rectangle, comparing with the direct call on a
// copy. Two further tests cover the limits of colour values and the gate on grey, the latter
// through a runner served by a fake main window.
constexpr int W = 19, H = 13;

// Routine repeats the numbers of Values as literals, so the two must be changed together.
struct RecordCase {
  const TCommandRecord* Record;
  const char* Item;
  // Values away from the defaults, by name.
  std::vector<std::pair<const char*, double>> Values;
  std::function<void(TBitmap*, TRect)> Routine;
};

// Values a row leaves out stay at the record's defaults, and its lambda has to spell those out:
// the second coloured layer row names no colour and expects clMaroon, and its opacity 10 with
// Invert becomes -10. Partial desaturation scales Intensity by 0.015, so 60 gives 0.9 and -100
// gives -1.5. Its Color is an index into the colour list, where 1 is clGreen and 5 is clAqua.
const std::vector<RecordCase>& Cases() {
  static const std::vector<RecordCase> List = {
      {&SwapRGBRecord, "MenuReglageInversionRVB", {{"Order", 2}}, [](TBitmap* B, TRect R) { SwapRGB(B, 2, R); }},
      {&DuotoneRecord,
       "MenuReglageBichromie",
       {{"Threshold", 77}, {"Color1", double(clPurple)}, {"Color2", double(clSilver)}},
       [](TBitmap* B, TRect R) { Duotone(B, 77, clPurple, clSilver, R); }},
      {&PosterizeRecord, "MenuReglagePosteriser", {{"Level", 100}}, [](TBitmap* B, TRect R) { Posterize(B, 100, R); }},
      {&ColoredLayerRecord,
       "MenuFiltreFiltre",
       {{"Opacity", 70}, {"Color", double(clOlive)}},
       [](TBitmap* B, TRect R) { MixColor(B, clOlive, 70, R); }},
      {&ColoredLayerRecord,
       "MenuFiltreFiltre",
       {{"Opacity", 10}, {"Invert", 1}},
       [](TBitmap* B, TRect R) { MixColor(B, clMaroon, -10, R); }},
      {&ReplaceColorRecord,
       "MenuReglageRemplacer",
       {{"Tolerance", 100}, {"Color1", double(RGB(128, 128, 128))}, {"Color2", double(clRed)}},
       [](TBitmap* B, TRect R) { ReplaceColor(B, RGB(128, 128, 128), clRed, 100, R); }},
      {&GrayRecord, "MenuReglageGris", {{"Mode", 7}}, [](TBitmap* B, TRect R) { GrayScaleMode(B, 7, R); }},
      {&GrayRecord, "MenuReglageGris", {}, [](TBitmap* B, TRect R) { GrayScaleMode(B, 0, R); }},
      {&PartialDesatRecord,
       "MenuFiltreDesaturation",
       {{"Intensity", 60}, {"Color", 5}, {"Invert", 1}, {"Tolerance", 0}},
       [](TBitmap* B, TRect R) { PartialDesaturate(B, clAqua, 0.9f, float(10 / 1.42 + 1), true, R); }},
      {&PartialDesatRecord,
       "MenuFiltreDesaturation",
       {{"Intensity", -100}, {"Color", 1}},
       [](TBitmap* B, TRect R) { PartialDesaturate(B, clGreen, -1.5f, float(5 / 1.42 + 1), false, R); }},
  };
  return List;
}

TEST(ColorConvCommands, EachRecordGivesItsRoutineWithItsValues) {
  for (const RecordCase& C : Cases()) {
    SCOPED_TRACE(C.Item);
    // Compares addresses: the registry must return the record object itself, not an equal copy.
    EXPECT_EQ(FindCommand(QString::fromLatin1(C.Item)), C.Record);
    EXPECT_EQ(C.Record->UndoKind, TModifInfo::miFiltre);
    EXPECT_EQ(C.Record->MaskKind, 1);
    TCommandValues V(C.Record->Params);
    // Set returns false for an unknown name, so a misspelt one stops the test here instead of
    // quietly running with the default.
    for (const auto& [Name, Value] : C.Values) ASSERT_TRUE(V.Set(Name, Value)) << Name;
    auto Run = TestPicture(W, H, 7);
    // Copied before the run, because RunOnBitmap changes the bitmap in place.
    auto Want = Copy(*Run);
    ASSERT_TRUE(RunOnBitmap(*C.Record, V, Run.get(), nullptr));
    C.Routine(Want.get(), TRect(0, 0, W, H));
    EXPECT_TRUE(SameBitmaps(*Want, *Run));
    // Inside a rectangle, only the rectangle changes.
    auto Part = TestPicture(W, H, 7);
    auto PartWant = Copy(*Part);
    TBitmapRun Where;
    Where.Rect = TRect(3, 2, 11, 9);
    ASSERT_TRUE(RunOnBitmap(*C.Record, V, Part.get(), nullptr, Where));
    C.Routine(PartWant.get(), Where.Rect);
    // The whole bitmaps are compared, so a pixel changed outside the rectangle shows as well.
    EXPECT_TRUE(SameBitmaps(*PartWant, *Part));
  }
}

TEST(ColorConvCommands, ColourValuesAreKeptWithinBlackAndWhite) {
  TCommandValues V(ReplaceColorRecord.Params);
  // A value out of range is pulled to the nearest end, not refused: -5 becomes 0 and 0x1FFFFFF
  // becomes 0xFFFFFF.
  V.Set("Color2", -5);
  EXPECT_EQ(V.GetInt("Color2"), 0);
  V.Set("Color2", 0x1FFFFFF);
  EXPECT_EQ(V.GetInt("Color2"), 0xFFFFFF);
  // The partial desaturation's colour choice outside its list takes the first colour.
  EXPECT_EQ(ColorComboColors().size(), 6u);
  EXPECT_EQ(ColorComboColors().front(), clRed);
}

TEST(ColorConvCommands, GreyAsksWhetherAnActionIsPossible) {
  EXPECT_TRUE(GrayRecord.Gated);
  EXPECT_STREQ(GrayRecord.Button, "BtnGris");
  TMyImageLayered Doc;
  auto Pic = TestPicture(W, H, 3);
  Doc.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  TFakeMainServices Fake(&Doc);
  Fake.ActionAllowed = false;
  EXPECT_FALSE(TCommandRunner(&Fake).Run(GrayRecord, nullptr));
  EXPECT_TRUE(SameBitmaps(*Pic, *Fake.Document()->Bitmap()));
  // The same document serves again: the refused run left it equal to Pic, which is why Want can be
  // made from Pic.
  Fake.ActionAllowed = true;
  EXPECT_TRUE(TCommandRunner(&Fake).Run(GrayRecord, nullptr));
  auto Want = Copy(*Pic);
  // Mode 0 is the record's default, since the run was given no values.
  GrayScaleMode(Want.get(), 0, TRect(0, 0, W, H));
  EXPECT_TRUE(SameBitmaps(*Want, *Fake.Document()->Bitmap()));
  // The other conversions are not gated.
  for (const TCommandRecord* R : ColorConvCommands())
    if (R != &GrayRecord) {
      EXPECT_FALSE(R->Gated) << R->Item;
    }
}

}  // namespace
