// The artistic recipes and the cell and puzzle filters give the same bytes whatever the
// number of threads and however the rows split into bands, their random strokes included;
// the recipes whose steps kept their algorithm give the very bytes they gave before the
// steps ran on the cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <tbb/global_control.h>

#include "commands/ArtisticCommands.h"
#include "commands/RunOnBitmap.h"
#include "pixel/Parallel.h"
#include "platform/Arith.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

struct TValueSet {
  const TCommandRecord* Record;
  std::vector<std::pair<const char*, double>> Values;
  std::string Name;
};

// Every record at its default values, and the flags and levels that choose other steps.
std::vector<TValueSet> Cases() {
  std::vector<TValueSet> List;
  for (const TCommandRecord* R : ArtisticCommands()) List.push_back({R, {}, std::string(R->Item)});
  List.push_back({&AquaRecord, {{"Shadows", 0}, {"Contour", 1}, {"Level", 5}}, "AquaContour"});
  List.push_back({&AeroRecord, {{"Radius", 30}}, "AeroWide"});
  List.push_back({&SmudgeRecord, {{"Level", 20}}, "SmudgeFar"});
  List.push_back({&PointRecord, {{"Spacing", 1}, {"Level", 2}}, "PointSpaced"});
  List.push_back({&CharcoalRecord, {{"Blood", 1}, {"Chalk", 0}}, "CharcoalBlood"});
  List.push_back({&BlackPencilRecord, {{"Level", 9}, {"Contour", 0}}, "BlackPencilDense"});
  List.push_back({&PastelsRecord, {{"Texture", 1}, {"Reinforce", 1}, {"Level", 12}}, "PastelsTexture"});
  List.push_back({&ComicsRecord, {{"Poster", 0}, {"Threshold", 200}}, "ComicsPencil"});
  List.push_back({&PuzzleRecord, {{"Relief", 0}, {"Size", 40}}, "PuzzleFlat"});
  List.push_back({&PuzzleRecord, {{"Size", 30}, {"Width", 5}}, "PuzzleRelief"});
  List.push_back({&MosaicRecord, {{"Size", 7}, {"Contour", 0}}, "MosaicPlain"});
  List.push_back({&CrossPointRecord, {{"Style", 1}}, "CrossLines1"});
  List.push_back({&CrossPointRecord, {{"Style", 2}}, "CrossLines2"});
  List.push_back({&CrossPointRecord, {{"Style", 3}, {"Grid", 0}}, "CrossTriangles"});
  List.push_back({&GridRecord, {{"Relief", 1}, {"Adjust", 1}}, "GridRelief"});
  return List;
}

// The record run on a fixed picture from a fixed seed, in a rectangle that leaves a
// margin on every side; the digest of the result.
uint64_t RunDigest(const TValueSet& C) {
  auto B = TestPicture(263, 241, 5);
  TCommandValues V(C.Record->Params);
  for (const auto& [Name, Value] : C.Values) EXPECT_TRUE(V.Set(Name, Value)) << C.Name << " " << Name;
  TBitmapRun Run;
  Run.Rect = TRect(3, 4, 259, 236);
  Rng::RandSeed = 12345;  // the test main keeps Randomize from reseeding
  EXPECT_TRUE(RunOnBitmap(*C.Record, V, B.get(), nullptr, Run)) << C.Name;
  return BitmapDigest(*B);
}

using TBands = gwtest::TBandSetting;

TEST(ArtisticThreads, SameBytesOnOneThreadAndOnManyInAnyBands) {
  for (const TValueSet& C : Cases()) {
    uint64_t One;
    {
      TBands Setting(1, 0);
      One = RunDigest(C);
    }
    {
      // Bands as small as one pixel allows, shared among eight threads.
      TBands Setting(8, 1);
      EXPECT_EQ(RunDigest(C), One) << C.Name << " on eight threads";
    }
    {
      // The same many bands, all run one after the other on one thread.
      TBands Setting(8, 1);
      tbb::global_control Limit(tbb::global_control::max_allowed_parallelism, 1);
      EXPECT_EQ(RunDigest(C), One) << C.Name << " in many bands on one thread";
    }
    {
      // Bands of a few rows on three threads.
      TBands Setting(3, 2000);
      EXPECT_EQ(RunDigest(C), One) << C.Name << " on three threads";
    }
  }
}

// Digests of the recipes whose every step kept its algorithm, taken before their steps
// were split into bands. (The recipes with pencil and hatching strokes now draw each row's
// strokes from a stretch of the generator's sequence of its own, so their bytes changed.)
// The puzzle draws its relief and line masks on canvases kept between passes: a pass
// after others of the same size that left other pictures there gives the first one's bytes.
TEST(ArtisticThreads, PuzzleOnKeptCanvasesGivesTheFirstPassBytes) {
  const TValueSet Relief{&PuzzleRecord, {{"Size", 30}, {"Width", 5}}, "PuzzleRelief"};
  const TValueSet Other{&PuzzleRecord, {{"Size", 17}, {"Width", 5}}, "PuzzleOther"};
  const TValueSet Flat{&PuzzleRecord, {{"Relief", 0}, {"Size", 23}, {"Width", 5}}, "PuzzleFlat"};
  const uint64_t First = RunDigest(Relief);
  const uint64_t FirstFlat = RunDigest(Flat);
  EXPECT_NE(RunDigest(Other), First);
  EXPECT_EQ(RunDigest(Relief), First);
  EXPECT_NE(RunDigest(Other), FirstFlat);
  EXPECT_EQ(RunDigest(Flat), FirstFlat);
}

TEST(ArtisticThreads, UnchangedAlgorithmsGiveTheirFormerBytes) {
  const std::map<std::string, uint64_t> Former = {
      {"MenuFiltreArographe", 0x91adfe9e3c8c3e0bull},
      {"MenuFiltreCristalliser", 0x3359b82fe0e8b69bull},
      {"MenuFiltreAquarelle", 0xf5507137d838db77ull},
      {"MenuFiltreHuile", 0x6adc98c3646a7d40ull},
      {"MenuFiltreSpatule", 0x3450c78e939fbc45ull},
      {"MenuFiltreEtaler", 0x1942c36fda8328a5ull},
      {"MenuFiltreEncre", 0xd3d546167d26269aull},
      {"MenuFiltrePointillisme", 0x1a23d464df369dbcull},
      {"MenuFiltreCarreaux", 0x48168787f7b8b80eull},
      {"MenuFiltreMosaique", 0x9e83a2238c5ff8c6ull},
      {"MenuFiltrePuzzle", 0x55eb70aff95eb019ull},
      {"MenuFiltreQuadrillage", 0x122dcd73deb7de07ull},
      {"MenuFiltreCroix", 0x831c28f724948192ull},
      {"AquaContour", 0x201063a3ecd702deull},
      {"AeroWide", 0x2e7353cb1dc6fdb9ull},
      {"SmudgeFar", 0x4acb31b4b6eccc08ull},
      {"PointSpaced", 0xa56e8bcba0f700aull},
      {"PuzzleFlat", 0x503534a48247662cull},
      {"PuzzleRelief", 0x50e176bbac78a515ull},
      {"MosaicPlain", 0xfe96b11ebf099e6ull},
      {"CrossLines1", 0x2bdef5279d3c2ac2ull},
      {"CrossLines2", 0x90de1abebbd38d92ull},
      {"CrossTriangles", 0x339d842b9417f0d8ull},
      {"GridRelief", 0x5f5d89529d2ade91ull},
  };
  int Checked = 0;
  for (const TValueSet& C : Cases()) {
    const auto It = Former.find(C.Name);
    if (It == Former.end()) continue;
    ++Checked;
    EXPECT_EQ(RunDigest(C), It->second) << C.Name;
  }
  EXPECT_EQ(Checked, 24);
}

// Digests of the stroke recipes as they were before their pencil strokes were chosen first
// and drawn in small bands of rows, their edge ramps found from a plane of bits and their
// scratch pictures kept between passes; each run twice, so the second takes the canvases
// the first left.
TEST(ArtisticThreads, StrokeRecipesGiveTheirFormerBytes) {
  const std::map<std::string, uint64_t> Former = {
      {"MenuFiltreFusain", 0xfb16cbfc89108fdbull},     {"MenuFiltreCrayonNoir", 0x3a0bdbfe941d7c04ull},
      {"MenuFiltreBD", 0xa7e76081da309de1ull},         {"MenuFiltreCrayons", 0x61182b366d36bba1ull},
      {"MenuFiltrePastel", 0x9be5b6cfa2f14cdaull},     {"CharcoalBlood", 0x6b2b4ba70c097362ull},
      {"BlackPencilDense", 0xc8424bd8fdb28a5cull},     {"PastelsTexture", 0x49ea7488f3c24053ull},
      {"ComicsPencil", 0x7d63bc52e02e49b0ull},
  };
  std::vector<TValueSet> List = Cases();
  for (const auto& [Name, Digest] : Former) {
    const auto It = std::find_if(List.begin(), List.end(), [&](const TValueSet& C) { return C.Name == Name; });
    ASSERT_NE(It, List.end()) << Name;
    EXPECT_EQ(RunDigest(*It), Digest) << Name;
    EXPECT_EQ(RunDigest(*It), Digest) << Name << " again";
  }
}

}  // namespace
