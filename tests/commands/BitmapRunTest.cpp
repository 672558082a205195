// A run on a plain bitmap is the runner's run on a one-layer document with undo off: for
// records of each undo kind (bitmap, mask, both, and the kinds that fall back to the
// bitmap), the routine sees the same sources, the pixels come out the same, and a routine
// that fails leaves the same pixels as the runner's cancelled step.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunnerHost.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Every byte of To becomes From's XOR Key (nothing when From is missing, empty or of
// another size).
void XorInto(TBitmap* To, const TBitmap* From, uint8_t Key) {
  if (!To || !From || From->Empty() || From->Width() != To->Width() || From->Height() != To->Height() ||
      From->PixelFormat() != To->PixelFormat())
    return;
  const int Bytes = To->Width() * PixelFormatBits(To->PixelFormat()) / 8;
  for (int Y = 0; Y < To->Height(); ++Y) {
    const uint8_t* S = From->ScanLine(Y);
    uint8_t* D = To->ScanLine(Y);
    for (int X = 0; X < Bytes; ++X) D[X] = S[X] ^ Key;
  }
}

// Every byte of B becomes Value (nothing when B is missing or empty).
void Scribble(TBitmap* B, uint8_t Value) {
  if (!B || B->Empty()) return;
  const int Bytes = B->Width() * PixelFormatBits(B->PixelFormat()) / 8;
  for (int Y = 0; Y < B->Height(); ++Y) std::fill_n(B->ScanLine(Y), Bytes, Value);
}

// A record of Kind whose result is made of the sources it is handed: the bitmap from the
// first source, the mask from the second, each changed by a key; the live pixels are
// scribbled on first, so that a result not made of the sources shows. With Fails, the
// routine scribbles and then reports that its work did not happen.
TCommandRecord SourcesRecord(TModifInfo Kind, bool Fails) {
  TCommandRecord R{"MenuTestSources", QStringLiteral("Sources"), Kind, {}};
  R.MaskKind = -1;
  R.Routine = [Fails](const TCommandPass& P) {
    Scribble(P.Bitmap, 0xC8);
    Scribble(P.Mask, 0x80);
    if (Fails) {
      P.Fail();
      return;
    }
    XorInto(P.Bitmap, P.Source(), 0x5A);
    XorInto(P.Mask, P.Source(), 0x33);
    XorInto(P.Mask, P.SourceMask(), 0x0F);
  };
  return R;
}

struct TKindCase {
  const char* Name;
  TModifInfo Kind;
  bool WithMask;
  bool PaintOnAlpha;
  // The whole image's undo step keeps the layer's mask too, its snapshot the bitmap
  // alone: a failed run on a bitmap leaves the mask as the routine left it.
  bool FailedMaskAsTheStep = true;
};

class BitmapRunTable : public ::testing::TestWithParam<std::tuple<TKindCase, bool>> {};

TEST_P(BitmapRunTable, TheBitmapRunIsTheRunnersRunOnAOneLayerDocument) {
  const auto& [Case, Fails] = GetParam();
  const TCommandRecord Record = SourcesRecord(Case.Kind, Fails);
  const TCommandValues Values(Record.Params);
  const auto Picture = TestPicture(9, 7, 4);
  const auto Alpha = MakeBitmap(9, 7, [](int X, int Y) { return (X * 3 + Y) % 4 == 0 ? clWhite : RGB(40, 40, 40); });
  TCommandContext Context;
  Context.PaintOnAlpha = Case.PaintOnAlpha;

  // The runner on a document of the picture, with an undo step.
  TDocument Doc(8);
  Doc.Image()->AddBackground(Picture.get(), Case.WithMask ? Alpha.get() : nullptr, QStringLiteral("#0"));
  TLayerItem* Layer = Doc.Image()->Layers()->GetItem(0);
  const auto DocMaskBefore = Copy(*Layer->Mask());
  TContextRunnerHost Host(Context);
  EXPECT_EQ(TCommandRunner(Doc, &Host).Run(Record, Values, nullptr), !Fails);

  // The same picture and mask as the layer held, run as a plain bitmap.
  auto Bitmap = Copy(*Picture);
  auto Mask = Copy(*DocMaskBefore);
  TBitmapRun Run;
  Run.Context = Context;
  EXPECT_EQ(RunOnBitmap(Record, Values, Bitmap.get(), Case.WithMask ? Mask.get() : nullptr, Run), !Fails);

  EXPECT_TRUE(SameBitmaps(*Layer->Bitmap(), *Bitmap));
  if (Case.WithMask && (!Fails || Case.FailedMaskAsTheStep)) {
    EXPECT_TRUE(SameBitmaps(*Layer->Mask(), *Mask));
  }
  if (!Fails) {
    EXPECT_FALSE(SameBitmaps(*Picture, *Bitmap)) << "the routine changed the picture";
  } else if (Case.Kind != TModifInfo::miFiltreMask) {
    EXPECT_TRUE(SameBitmaps(*Picture, *Bitmap)) << "a kind that keeps the bitmap puts it back";
  }
  EXPECT_EQ(Doc.UndoList().Count(), Fails ? 0 : 1);
}

const TKindCase KindCases[] = {
    {"Bitmap", TModifInfo::miFiltre, false, false},
    {"BitmapOnALayerWithAMask", TModifInfo::miFiltre, true, false},
    {"Mask", TModifInfo::miFiltreMask, true, false},
    {"Both", TModifInfo::miFiltreBM, true, false},
    {"BothWithoutAMaskKeepsTheBitmap", TModifInfo::miFiltreBM, false, false},
    {"BothWhenPaintingOnAlpha", TModifInfo::miFiltreBM_D, true, true},
    {"BitmapWhenNotPaintingOnAlpha", TModifInfo::miFiltreBM_D, true, false},
    {"WholeImage", TModifInfo::miBkgAll, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BitmapRunTable, ::testing::Combine(::testing::ValuesIn(KindCases), ::testing::Bool()),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Name) + (std::get<1>(Info.param) ? "Failing" : "");
                         });

// The document a bitmap is lent to gives it back untouched by the loan: the same bitmap
// object with the routine's pixels, and no mask made for a run given none.
TEST(BitmapRun, TheCallersBitmapAndMaskComeBackWithTheResult) {
  const TCommandRecord Record = SourcesRecord(TModifInfo::miFiltreBM, false);
  const TCommandValues Values(Record.Params);
  auto Bitmap = TestPicture(6, 5, 2);
  const auto Before = Copy(*Bitmap);
  ASSERT_TRUE(RunOnBitmap(Record, Values, Bitmap.get(), nullptr));
  ASSERT_EQ(Bitmap->Width(), 6);
  ASSERT_EQ(Bitmap->Height(), 5);
  auto Expected = Copy(*Before);
  XorInto(Expected.get(), Before.get(), 0x5A);
  EXPECT_TRUE(SameBitmaps(*Expected, *Bitmap));
}

}  // namespace
