// The families of records with no window at all: every registered record runs on a plain
// bitmap and its mask (the automatic tone commands measure the bitmap they are given),
// the ellipse takes its background from the context and leaves its source untouched, the
// mist reaches the mask only when painting on alpha, and a dialog's own undo step comes
// through the runner.
#include <gtest/gtest.h>

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "controls/MainServices.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

namespace {

using namespace gwtest;

std::unique_ptr<TBitmap> HalfMask(int W, int H) {
  return MakeBitmap(W, H, [W](int x, int) { return x < W / 2 ? clBlack : RGB(100, 100, 100); });
}

// The records whose defaults ask for more than 22 x 17 pixels: frames 20 wide and more.
bool NeedsLargerRect(const TCommandRecord& R) {
  for (const char* Item : {"MenuEncadrementEncadrer", "MenuEncadrementBouton3D", "MenuFiltreProgressif"})
    if (qstrcmp(R.Item, Item) == 0) return true;
  return false;
}

TEST(CommandFamiliesTest, EveryRecordRunsOnAPlainBitmapWithNoWindow) {
  SetMainServices(nullptr);
  const auto Original = TestPicture(30, 24, 5);
  const auto OriginalMask = HalfMask(30, 24);
  for (const TCommandRecord* R : RegisteredCommands()) {
    // The commands of the whole document run on a layered image (RunOnDocumentTest).
    if (R->DocumentRoutine) continue;
    SCOPED_TRACE(R->Item);
    auto B = Copy(*Original);
    auto M = Copy(*OriginalMask);
    TBitmapRun Run;
    Run.Rect = TRect(4, 3, 26, 20);
    if (NeedsLargerRect(*R)) {
      // A frame as wide as its defaults needs a larger rectangle; it refuses this one.
      EXPECT_FALSE(RunOnBitmap(*R, TCommandValues(R->Params), B.get(), M.get(), Run));
      EXPECT_TRUE(SameBitmaps(*Original, *B));
      auto Large = TestPicture(120, 100, 5);
      TBitmapRun LargeRun;
      LargeRun.Rect = TRect(4, 3, 116, 97);
      EXPECT_TRUE(RunOnBitmap(*R, TCommandValues(R->Params), Large.get(), nullptr, LargeRun));
      continue;
    }
    bool Ran = RunOnBitmap(*R, TCommandValues(R->Params), B.get(), M.get(), Run);
    if (!Ran && R->Ready) {
      // Cells that do not fit the rectangle: refused with nothing changed; at their
      // smallest they fit.
      EXPECT_TRUE(SameBitmaps(*Original, *B));
      TCommandValues Low(R->Params);
      for (int i = 0; i < Low.Count(); ++i)
        if (R->Params[size_t(i)].Kind == TParamKind::Number) Low.Set(i, R->Params[size_t(i)].Min);
      Ran = RunOnBitmap(*R, Low, B.get(), M.get(), Run);
      // Pieces too large even at their smallest for this rectangle (the puzzle's 10 on a
      // rectangle 17 high): refused again, still nothing changed.
      if (!Ran) {
        EXPECT_TRUE(SameBitmaps(*Original, *B));
        continue;
      }
    }
    EXPECT_TRUE(Ran);
    // Nothing outside the rectangle, but for the commands of the whole layer or mask.
    if (R->MaskKind >= 0) {
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
          if (!PtInRect(Run.Rect, TPoint(x, y))) {
            ASSERT_EQ(PixelAt(*B, x, y), PixelAt(*Original, x, y)) << x << "," << y;
          }
    }
  }
}

TEST(CommandFamiliesTest, AutomaticToneCommandsMeasureTheBitmapTheyAreGiven) {
  // A dull picture: values 100..150 only. Each command stretches it; on a picture already
  // spanning 0..255 the equalisation finds nothing to do.
  const auto Dull = MakeBitmap(20, 10, [](int x, int y) {
    const int V = 100 + (x * 5 + y) % 51;
    return RGB(V, V - 20 + x, V);
  });
  for (const char* Item : {"MenuReglageEgalisation", "MenuReglageNivAuto", "MenuReglageCtrAuto"}) {
    SCOPED_TRACE(Item);
    const TCommandRecord* R = FindCommand(QString::fromLatin1(Item));
    ASSERT_NE(R, nullptr);
    auto B = Copy(*Dull);
    ASSERT_TRUE(RunOnBitmap(*R, TCommandValues(R->Params), B.get(), nullptr));
    EXPECT_FALSE(SameBitmaps(*Dull, *B));
  }
  const auto Full = MakeBitmap(20, 10, [](int x, int) { return x % 2 ? clWhite : clBlack; });
  auto B = Copy(*Full);
  const TCommandRecord* Eq = FindCommand(u"MenuReglageEgalisation");
  EXPECT_FALSE(RunOnBitmap(*Eq, TCommandValues(Eq->Params), B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Full, *B));
}

TEST(CommandFamiliesTest, EllipseTakesTheContextBackgroundAndLeavesItsSourceAlone) {
  const TCommandRecord* R = FindCommand(u"MenuFiltreEllipse");
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(R->NoFade);
  const auto Original = TestPicture(32, 20, 9);
  TBitmapRun Run;
  Run.Context.BackColor = RGB(12, 200, 34);
  const TBitmap* Seen = nullptr;
  bool SourceUntouched = false;
  Run.KeepInside = [&](const TBitmap* Before, const TBitmap*, const TRect&, int) {
    Seen = Before;
    SourceUntouched = Before && SameBitmaps(*Original, *Before);
  };
  // Without a mask: the corners outside the ellipse take the context's background.
  auto B = Copy(*Original);
  ASSERT_TRUE(RunOnBitmap(*R, TCommandValues(R->Params), B.get(), nullptr, Run));
  EXPECT_EQ(PixelAt(*B, 0, 0), RGB(12, 200, 34));
  EXPECT_EQ(PixelAt(*B, 31, 19), RGB(12, 200, 34));
  ASSERT_NE(Seen, nullptr);
  EXPECT_TRUE(SourceUntouched);
  // With a mask: the corners turn transparent and the source still is the layer as it was.
  B = Copy(*Original);
  auto M = HalfMask(32, 20);
  Seen = nullptr;
  ASSERT_TRUE(RunOnBitmap(*R, TCommandValues(R->Params), B.get(), M.get(), Run));
  ASSERT_NE(Seen, nullptr);
  EXPECT_TRUE(SourceUntouched) << "the colours are spread on a copy";
  EXPECT_EQ(PixelAt(*M, 0, 0), clWhite);
}

TEST(CommandFamiliesTest, MistReachesTheMaskOnlyWhenPaintingOnAlpha) {
  const TCommandRecord* R = FindCommand(u"MenuFiltreBrume1");
  ASSERT_NE(R, nullptr);
  const auto Original = TestPicture(16, 12, 3);
  const auto OriginalMask = HalfMask(16, 12);
  for (bool OnAlpha : {false, true}) {
    SCOPED_TRACE(OnAlpha);
    auto B = Copy(*Original);
    auto M = Copy(*OriginalMask);
    TBitmapRun Run;
    Run.Context.PaintOnAlpha = OnAlpha;
    TCommandPass P;
    P.Bitmap = B.get();
    P.Mask = M.get();
    P.Context = Run.Context;
    EXPECT_EQ(R->UndoKindOf(P), OnAlpha ? TModifInfo::miFiltreBM_D : TModifInfo::miFiltre);
    ASSERT_TRUE(RunOnBitmap(*R, TCommandValues(R->Params), B.get(), M.get(), Run));
    EXPECT_FALSE(SameBitmaps(*Original, *B));
    EXPECT_EQ(SameBitmaps(*OriginalMask, *M), !OnAlpha);
  }
}

TEST(CommandFamiliesTest, ADialogsOwnUndoStepComesThroughTheRunner) {
  TMyImageLayered Doc;
  const auto Pic = TestPicture(8, 6);
  TFakeMainServices Empty(&Doc);
  EXPECT_FALSE(TCommandRunner().PrepareStep(TModifInfo::miLayerAll, QStringLiteral("Placer")));
  EXPECT_TRUE(Empty.Steps().isEmpty());
  Doc.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
  EXPECT_TRUE(TCommandRunner().PrepareStep(TModifInfo::miLayerAll, QStringLiteral("Placer")));
  EXPECT_EQ(Empty.Steps(), QStringList{QStringLiteral("%1 Placer").arg(static_cast<int>(TModifInfo::miLayerAll))});
  EXPECT_FALSE(TCommandRunner(nullptr).PrepareStep(TModifInfo::miLayerAll, QStringLiteral("Placer")));
}

}  // namespace
