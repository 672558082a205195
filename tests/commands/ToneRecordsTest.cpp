// The levels and gradient fill records run with no window: each gives what its pixel
// routines give for its values read by name.
#include <gtest/gtest.h>

#include "commands/CommandRegistry.h"
#include "commands/GradientCommands.h"
#include "commands/LevelsCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/ToneRangeCommands.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The part rectangles and the mask's band used below must stay inside this size, with room around
// them, or the checks on untouched pixels lose their meaning.
constexpr int W = 21, H = 13;

// Starts from the record's defaults and writes the sets over them by name. LevelSetsOf is the way
// back.
TCommandValues LevelValues(const TLevelSets& Sets) {
  TCommandValues V(HistogLevelsRecord.Params);
  SetLevelValues(V, Sets);
  return V;
}

// The passes of a preview session, each from the snapshot, with the session's store: the
// shadows and highlights keep their blur while the bars move and blur again for another
// radius or rectangle; every pass gives the bytes of a run with no store.
TEST(LevelsExRecord, PassesOfASessionGiveTheBytesOfPassesWithoutOne) {
  const auto Snapshot = TestPicture(64, 48, 3);
  TBitmap Layer;
  // Lives outside the loop so that each pass finds what the earlier ones stored. Moved inside, it
  // would be empty every time and nothing would be tested.
  TPassCache Cache;
  // The order counts. The second pass keeps radius and rectangle and moves the bars, the third
  // changes only the radius, the fourth also changes the rectangle, and the last returns to the
  // values of the first after others have used the store.
  const struct {
    int Shadows, Highlights, Radius, Gamma;
    TRect R;
  } Passes[] = {{40, 340, 2, 100, TRect(0, 0, 64, 48)},  {70, 320, 2, 120, TRect(0, 0, 64, 48)},
                {70, 320, 3, 120, TRect(0, 0, 64, 48)},  {20, 390, 3, 100, TRect(8, 6, 50, 40)},
                {150, 250, 1, 100, TRect(0, 0, 64, 48)}, {40, 340, 2, 100, TRect(0, 0, 64, 48)}};
  for (const auto& C : Passes) {
    SCOPED_TRACE(C.Shadows * 1000 + C.Radius);
    TCommandValues V(LevelsExRecord.Params);
    V.Set("Shadows", C.Shadows);
    V.Set("Highlights", C.Highlights);
    V.Set("Radius", C.Radius);
    V.Set("Gamma", C.Gamma);
    // The reference: the same values run on a fresh copy with no store.
    auto Alone = Copy(*Snapshot);
    TBitmapRun Run;
    Run.Rect = C.R;
    ASSERT_TRUE(RunOnBitmap(LevelsExRecord, V, Alone.get(), nullptr, Run));
    // Back to the snapshot before each pass. Without this the passes would add up and could not
    // match a single run.
    Layer.Assign(Snapshot.get());
    TCommandPass P;
    P.Bitmap = &Layer;
    P.Rect = C.R;
    P.Values = &V;
    // The raw pointer captured by SourceOf is valid because Snapshot outlives every pass.
    TBitmap* Source = Snapshot.get();
    P.SourceOf = [Source] { return Source; };
    P.Cache = &Cache;
    LevelsExRecord.Routine(P);
    // Guards the next line: two runs that both did nothing would also be equal.
    EXPECT_FALSE(SameBitmaps(*Snapshot, Layer));
    EXPECT_TRUE(SameBitmaps(*Alone, Layer));
  }
}

TEST(HistogLevelsRecord, IsRegisteredWithTwentyValuesThatRoundTrip) {
  EXPECT_EQ(FindCommand(u"MenuReglageHistog"), &HistogLevelsRecord);
  // Four sets of five values each.
  EXPECT_EQ(HistogLevelsRecord.Params.size(), 20u);
  TLevelSets Sets;
  // Sets 1 and 3 keep their defaults, so the round trip also shows that values written for one set
  // do not spill into another.
  Sets[2] = {3.21, 12, 200, 5, 250};
  Sets[0] = {0.55, 1, 254, 0, 255};
  EXPECT_EQ(LevelSetsOf(LevelValues(Sets)), Sets);
  EXPECT_TRUE(LevelSetsOf(TCommandValues(HistogLevelsRecord.Params))[3].Neutral());
}

TEST(HistogLevelsRecord, NeutralSetsLeaveThePictureAlone) {
  const auto Original = TestPicture(W, H);
  auto B = Copy(*Original);
  // The run counts as done and returns true even though no pixel changes.
  ASSERT_TRUE(RunOnBitmap(HistogLevelsRecord, TCommandValues(HistogLevelsRecord.Params), B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Original, *B));
}

// Each case states the same work twice: Sets goes through the record, Direct calls the pixel
// routine. Both get the same rectangle and must give the same bytes.
struct TLevelsCase {
  const char* Name;
  TLevelSets Sets;
  // What the pixel engine is asked for.
  std::function<void(TBitmap*, TRect)> Direct;
};

TEST(HistogLevelsRecord, GivesTheEngineLevelsInItsOrder) {
  // Set 0 applies to all three channels, set 1 to red and set 2 to green. The last two cases show
  // the least width of an input range: 10 to 12 becomes 10 to 13, and 250 to 252 becomes 249 to
  // 252, so a range of 2 is widened to 3 on the side that has room.
  const std::vector<TLevelsCase> Cases = {
      {"luminosity only",
       {TLevelSet{2.5, 20, 230, 10, 240}, {}, {}, {}},
       [](TBitmap* B, TRect R) {
         LevelsRGB(B, 2.5, 20, 230, 10, 240, 2.5, 20, 230, 10, 240, 2.5, 20, 230, 10, 240, R);
       }},
      {"green only: red and blue mapped as they are",
       {TLevelSet{}, {}, TLevelSet{0.4, 0, 180, 0, 255}, {}},
       [](TBitmap* B, TRect R) { LevelsRGB(B, 1, 0, 255, 0, 255, 0.4, 0, 180, 0, 255, 1, 0, 255, 0, 255, R); }},
      {"luminosity then red: red mapped twice",
       {TLevelSet{1, 30, 255, 0, 255}, TLevelSet{1.5, 0, 255, 40, 255}, {}, {}},
       [](TBitmap* B, TRect R) {
         // Two calls, in this order: first the common set on every channel, then red alone on the
         // result, with green and blue passed through 1, 0, 255, 0, 255, which changes nothing.
         LevelsRGB(B, 1, 30, 255, 0, 255, 1, 30, 255, 0, 255, 1, 30, 255, 0, 255, R);
         LevelsRGB(B, 1.5, 0, 255, 40, 255, 1, 0, 255, 0, 255, 1, 0, 255, 0, 255, R);
       }},
      {"narrow low range widened upwards",
       {TLevelSet{1, 10, 12, 0, 255}, {}, {}, {}},
       [](TBitmap* B, TRect R) { LevelsRGB(B, 1, 10, 13, 0, 255, 1, 10, 13, 0, 255, 1, 10, 13, 0, 255, R); }},
      {"narrow high range widened downwards",
       {TLevelSet{1, 250, 252, 0, 255}, {}, {}, {}},
       [](TBitmap* B, TRect R) { LevelsRGB(B, 1, 249, 252, 0, 255, 1, 249, 252, 0, 255, 1, 249, 252, 0, 255, R); }},
  };
  const auto Original = TestPicture(W, H, 3);
  // Smaller than the picture on all sides. As whole bitmaps are compared, a record that wrote
  // outside its rectangle would fail.
  const TRect Part(2, 1, 17, 11);
  for (const TLevelsCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Want = Copy(*Original);
    C.Direct(Want.get(), Part);
    auto Got = Copy(*Original);
    TBitmapRun Run;
    Run.Rect = Part;
    ASSERT_TRUE(RunOnBitmap(HistogLevelsRecord, LevelValues(C.Sets), Got.get(), nullptr, Run));
    EXPECT_TRUE(SameBitmaps(*Want, *Got));
    EXPECT_FALSE(SameBitmaps(*Original, *Got));
  }
}

TEST(GradientRecord, DirectionsTakeTheirStyles) {
  // Indexed by direction. The default direction 6 gives style 2, which is why the cases below that
  // set no direction call DrawGradient with 2.
  const int Styles[8] = {3, 9, 4, 8, 5, 7, 2, 6};
  for (int D = 0; D < 8; ++D) EXPECT_EQ(GradientStyleOf(D), Styles[D]) << D;
  EXPECT_EQ(FindCommand(u"MenuFiltreDegrade"), &GradientRecord);
  EXPECT_EQ(GradientRecord.UndoKind, TModifInfo::miFiltreBM_D);
  EXPECT_EQ(TCommandValues(GradientRecord.Params).GetInt("Direction"), 6);
}

// A layer mask (0 opaque, 255 transparent) with a transparent band across.
std::unique_ptr<TBitmap> OpaqueMaskWithHole() {
  // Columns 6 to 11 are transparent, the rest opaque.
  return MakeBitmap(W, H, [](int X, int) { return X > 5 && X < 12 ? clWhite : clBlack; });
}

// Values lists only what differs from the record's defaults. Direct receives the mask too, though
// only the case that paints on alpha uses it.
struct TGradientCase {
  const char* Name;
  std::vector<std::pair<const char*, double>> Values;
  std::function<void(TBitmap*, TBitmap*, TRect)> Direct;
  bool OnAlpha = false;
};

TEST(GradientRecord, GivesTheEngineGradientAndNoise) {
  // In the monochrome case the second colour is set to blue and must be ignored: the engine is
  // asked for red at both ends, with opacity 0 at the far one.
  const std::vector<TGradientCase> Cases = {
      {"defaults: black to white across, half opaque",
       {},
       [](TBitmap* B, TBitmap*, TRect R) { DrawGradient(B, clBlack, 50, clWhite, 50, 2, R); }},
      {"monochrome: colour 1 fading to nothing",
       {{"Monochrome", 1}, {"Color1", double(clRed)}, {"Alpha1", 100}, {"Color2", double(clBlue)}, {"Direction", 1}},
       [](TBitmap* B, TBitmap*, TRect R) { DrawGradient(B, clRed, 100, clRed, 0, 9, R); }},
      {"noise after the gradient, also where it draws nothing",
       {{"Alpha1", 0}, {"Alpha2", 0}, {"Noise", 20}},
       [](TBitmap* B, TBitmap*, TRect R) {
         DrawGradient(B, clBlack, 0, clWhite, 0, 2, R);
         AddNoiseUniform(B, 20, R);
       }},
      {"through the mask while painting on alpha",
       {{"Alpha1", 100}, {"Alpha2", 100}, {"Color1", double(clYellow)}, {"Direction", 0}},
       [](TBitmap* B, TBitmap* M, TRect R) { GradientThroughMask(B, M, clYellow, 100, clWhite, 100, 3, R); },
       true},
  };
  const auto Original = TestPicture(W, H, 5);
  const TRect Part(1, 2, 19, 12);
  for (const TGradientCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // An empty bitmap stands for a layer without a mask in the cases that do not paint on alpha.
    auto Mask = C.OnAlpha ? OpaqueMaskWithHole() : std::make_unique<TBitmap>();
    auto Want = Copy(*Original);
    auto WantMask = Copy(*Mask);
    // The noise draws from this shared seed, so it is set to the same value before the direct run
    // and again before the record's. Without either line the noise case would compare two
    // different sequences.
    Rng::RandSeed = 99;
    C.Direct(Want.get(), WantMask.get(), Part);
    TCommandValues V(GradientRecord.Params);
    // Set tells whether it took the value. A wrong name stops here, where it is easy to read, and
    // not as a difference in pixels.
    for (const auto& [Name, Value] : C.Values) ASSERT_TRUE(V.Set(Name, Value)) << Name;
    auto Got = Copy(*Original);
    TBitmapRun Run;
    Run.Rect = Part;
    Run.Context.PaintOnAlpha = C.OnAlpha;
    Rng::RandSeed = 99;
    ASSERT_TRUE(RunOnBitmap(GradientRecord, V, Got.get(), Mask.get(), Run));
    EXPECT_TRUE(SameBitmaps(*Want, *Got));
    if (C.OnAlpha) {
      EXPECT_TRUE(SameBitmaps(*WantMask, *Mask));
      // Compared with a newly made mask, because Mask itself has been changed by the run.
      EXPECT_FALSE(SameBitmaps(*OpaqueMaskWithHole(), *Mask)) << "the mask takes the gradient too";
    }
  }
}

}  // namespace
