// The batch's own step records where they differ from the menu's: the coloured filter runs
// the menu's routine but goes down to 0 %, and the automatic corrections measure the
// central part of the whole picture whatever rectangle they change.
#include <gtest/gtest.h>

#include "commands/BatchStepCommands.h"
#include "commands/ColorConvCommands.h"
#include "commands/CommandRegistry.h"
#include "commands/RunOnBitmap.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TEST(BatchStepRecordsTest, TheColouredFilterIsTheMenusDownToNothing) {
  const TCommandRecord& Batch = AutoColourFilterCommand();
  EXPECT_EQ(FindCommand(u"AutoFiltreColore"), &Batch);
  const auto Picture = TestPicture(20, 14, 3);
  struct TCase {
    int Opacity;
    bool SameAsMenu;
  } Cases[] = {{45, true}, {10, true}, {5, false}, {0, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Opacity);
    TCommandValues B(Batch.Params), M(ColoredLayerRecord.Params);
    for (TCommandValues* V : {&B, &M}) {
      V->Set("Opacity", C.Opacity);
      V->Set("Color", clNavy);
      V->Set("Invert", 1);
    }
    EXPECT_EQ(B.Get("Opacity"), C.Opacity) << "the batch keeps its page's range";
    auto ByBatch = Copy(*Picture), ByMenu = Copy(*Picture);
    RunOnBitmap(Batch, B, ByBatch.get(), nullptr);
    RunOnBitmap(ColoredLayerRecord, M, ByMenu.get(), nullptr);
    EXPECT_EQ(SameBitmaps(*ByBatch, *ByMenu), C.SameAsMenu);
    if (C.Opacity == 0) {
      EXPECT_TRUE(SameBitmaps(*ByBatch, *Picture)) << "nothing at 0 %";
    }
  }
}

TEST(BatchStepRecordsTest, TheAutomaticCorrectionsMeasureTheCentreOfTheWholePicture) {
  // A darker border round a middle-grey centre. Run on a corner of the border only, the
  // corrections measure the centre all the same: the corner changes as in a run on the
  // whole picture.
  const auto Picture = MakeBitmap(50, 50, [](int x, int y) {
    const bool Centre = x >= 10 && x < 40 && y >= 10 && y < 40;
    return Centre ? TColor(0x606060) : TColor(0x5A5A5A);
  });
  for (const TCommandRecord* R : {&AutoLevelsCommand, &AutoContrastCommand}) {
    SCOPED_TRACE(R->Item);
    ASSERT_EQ(FindCommand(QString::fromLatin1(R->Item)), R);
    // The whole picture, and only its top-left corner: the corner changes alike.
    auto Whole = Copy(*Picture), Corner = Copy(*Picture);
    const bool Ran = RunOnBitmap(*R, TCommandValues(R->Params), Whole.get(), nullptr);
    TBitmapRun Run;
    Run.Rect = TRect(0, 0, 8, 8);
    EXPECT_EQ(RunOnBitmap(*R, TCommandValues(R->Params), Corner.get(), nullptr, Run), Ran);
    EXPECT_EQ(PixelAt(*Corner, 3, 3), PixelAt(*Whole, 3, 3));
    EXPECT_EQ(PixelAt(*Corner, 20, 20), PixelAt(*Picture, 20, 20)) << "outside the rectangle, nothing";
  }
  auto Levelled = Copy(*Picture);
  ASSERT_TRUE(RunOnBitmap(AutoLevelsCommand, TCommandValues(AutoLevelsCommand.Params), Levelled.get(), nullptr));
  EXPECT_NE(PixelAt(*Levelled, 3, 3), PixelAt(*Picture, 3, 3)) << "the levels changed the picture";
  // A white picture has no middle tones: nothing to do.
  auto White = SolidBitmap(30, 30, clWhite);
  EXPECT_FALSE(RunOnBitmap(AutoLevelsCommand, TCommandValues(AutoLevelsCommand.Params), White.get(), nullptr));
}

}  // namespace
