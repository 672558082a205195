// The outer frame, outer shadow, assemble and skew records run on a layered image with no
// window: the new size and the picture's place, the decoration drawn by the engine's
// routines, the layers above moved along, and an alpha mask that always keeps the
// bitmap's size.
#include <gtest/gtest.h>

#include "commands/CommandRegistry.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/RunOnDocument.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/NewTransform.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Test image: a W x H background and, unless WithLayer is false, a 4 x 3 layer at (5, 6). The
// position and size of that layer are repeated as literals in the tests below. Two TDocs built
// with the same arguments must also hold the same pixels, because the skew test compares one
// against another.
struct TDoc {
  TMyImageLayered Image;
  explicit TDoc(int W = 40, int H = 30, bool WithLayer = true) {
    auto Bkg = TestPicture(W, H, 3);
    // The background goes in first and so becomes item 0, which Fond() relies on; the optional
    // layer is then item 1.
    Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    if (WithLayer) {
      auto Pic = TestPicture(4, 3, 9);
      Image.AddLayer(Pic.get(), nullptr, TPoint{5, 6}, 100, QStringLiteral("#1"));
    }
  }
  TLayerItem* Layer(int I) const { return Image.Layers()->GetItem(I); }
  TBitmap* Fond() const { return Layer(0)->Bitmap(); }
};

// The picture of Src at (X, Y) of Dest, pixel for pixel.
bool PictureAt(const TBitmap& Src, const TBitmap& Dest, int X, int Y) {
  // Only the area Src covers is compared, so a match says nothing about what surrounds it in Dest.
  // The caller picks a place where Src fits entirely.
  for (int y = 0; y < Src.Height(); ++y)
    for (int x = 0; x < Src.Width(); ++x)
      if (PixelAt(Src, x, y) != PixelAt(Dest, X + x, Y + y)) return false;
  return true;
}

// Starts from the record's own defaults and overrides just the named parameters, so a test that
// leaves one out depends on its default. A name or value that Set refuses is reported as a failure
// instead of quietly leaving the default in place.
TCommandValues Values(const TCommandRecord& R, std::initializer_list<std::pair<const char*, double>> Set) {
  TCommandValues V(R.Params);
  for (const auto& [Name, Value] : Set) EXPECT_TRUE(V.Set(Name, Value)) << Name;
  return V;
}

TEST(OuterGeometryCommandsTest, TheFamilyIsRegisteredByItsMenuItems) {
  for (const char* Item : {"MenuImageEncadrerExt", "MenuImageOmbrageExt", "MenuEditionAssembler", "MenuImageIncliner"}) {
    const TCommandRecord* R = FindCommand(QString::fromLatin1(Item));
    // Has to be an ASSERT: the next lines dereference R.
    ASSERT_NE(R, nullptr) << Item;
    EXPECT_EQ(R->UndoKind, TModifInfo::miBkgAll) << Item;
    EXPECT_TRUE(bool(R->DocumentRoutine)) << Item;
  }
}

TEST(OuterGeometryCommandsTest, FrameEnlargesByTwiceItsWidthAndMovesTheLayers) {
  TDoc D;
  const auto Before = Copy(*D.Fond());
  // The colour has three different bytes, so a swap of red and blue would show.
  ASSERT_TRUE(RunOnDocument(OuterFrameCommand, Values(OuterFrameCommand, {{"Width", 20}, {"Colour", 0x123456}}), D.Image));
  EXPECT_EQ(D.Fond()->Width(), 80);
  EXPECT_EQ(D.Fond()->Height(), 70);
  EXPECT_TRUE(PictureAt(*Before, *D.Fond(), 20, 20));
  // The enlarged picture covers columns 20 to 59 and rows 20 to 49. The points are two outer
  // corners, one pixel just left of the picture at (19, 35), and one just past its bottom right
  // corner at (60, 50).
  for (const TPoint P : {TPoint{0, 0}, TPoint{79, 69}, TPoint{19, 35}, TPoint{60, 50}})
    EXPECT_EQ(PixelAt(*D.Fond(), P.X, P.Y), TColor(0x123456)) << P.X << "," << P.Y;
  // The layer moves by the frame width on both axes: 5 + 20 and 6 + 20. It thus keeps its place
  // over the picture.
  EXPECT_EQ(D.Layer(1)->Pos, (TPoint{25, 26}));
}

TEST(OuterGeometryCommandsTest, FramePatternIsTiledFromTheTopLeftCorner) {
  // 10 x 8 with a frame of 4 gives 18 x 16, the picture filling columns 4 to 13 and rows 4 to 11.
  // The loop below skips exactly that area.
  TDoc D(10, 8, false);
  const auto Pattern = TestPicture(3, 2, 7);
  TDocumentRun Run;
  Run.Pattern = Pattern.get();
  ASSERT_TRUE(RunOnDocument(OuterFrameCommand, Values(OuterFrameCommand, {{"Width", 4}}), D.Image, Run));
  for (int y = 0; y < D.Fond()->Height(); ++y)
    for (int x = 0; x < D.Fond()->Width(); ++x)
      if (x < 4 || y < 4 || x >= 14 || y >= 12) {
        // The modulo counts from the corner of the enlarged image, not from the picture: pixel
        // (17, 15) must show pattern pixel (2, 1).
        ASSERT_EQ(PixelAt(*D.Fond(), x, y), PixelAt(*Pattern, x % 3, y % 2)) << x << "," << y;
      }
}

// Checks the placement arithmetic alone, without drawing. The size grows by the shadow width once
// and by the margin twice: 400 + 12 + 2 * 10 = 432. The shadow rectangle keeps the picture's size
// and is offset by 12 on both axes, towards the corner chosen by Position.
TEST(OuterGeometryCommandsTest, ShadowPlacesPictureAndShadowByCorner) {
  struct Case {
    int Margin, Position;
    int W, H;
    TPoint Picture;
    TRect Shadow;
  } Cases[] = {
      {0, 3, 412, 312, {0, 0}, {12, 12, 412, 312}},     // bottom right
      {0, 0, 412, 312, {12, 12}, {0, 0, 400, 300}},     // top left
      {10, 1, 432, 332, {22, 10}, {10, 22, 410, 322}},  // bottom left with a margin
      {10, 2, 432, 332, {10, 22}, {22, 10, 422, 310}},  // top right with a margin
  };
  for (const Case& C : Cases) {
    const TOuterShadowPlace P = OuterShadowPlace(400, 300, 12, C.Margin, C.Position);
    EXPECT_EQ(P.Width, C.W) << C.Position;
    EXPECT_EQ(P.Height, C.H) << C.Position;
    EXPECT_EQ(P.Picture, C.Picture) << C.Position;
    EXPECT_EQ(P.Shadow, C.Shadow) << C.Position;
  }
}

TEST(OuterGeometryCommandsTest, FlatShadowAtFullOpacityIsThePureColourBesideThePicture) {
  TDoc D;
  const auto Before = Copy(*D.Fond());
  const auto V = Values(OuterShadowCommand, {{"Width", 6}, {"Margin", 2}, {"Position", 3}, {"Soft", 0},
                                             {"Opacity", 100}, {"ShadowColour", 0x0000FF}, {"Colour", 0x00FF00}});
  ASSERT_TRUE(RunOnDocument(OuterShadowCommand, V, D.Image));
  // Gives a 50 x 40 image with the picture at (2, 2) and the shadow over columns 8 to 47 and rows
  // 8 to 37.
  const TOuterShadowPlace P = OuterShadowPlace(40, 30, 6, 2, 3);
  ASSERT_EQ(D.Fond()->Width(), P.Width);
  EXPECT_TRUE(PictureAt(*Before, *D.Fond(), P.Picture.X, P.Picture.Y));
  EXPECT_EQ(PixelAt(*D.Fond(), P.Shadow.Right - 1, P.Shadow.Bottom - 1), TColor(0x0000FF));
  // Column 9 lies under the picture's columns, but row 37 is below its last row, 31, so the shadow
  // is visible there.
  EXPECT_EQ(PixelAt(*D.Fond(), P.Shadow.Left + 1, P.Shadow.Bottom - 1), TColor(0x0000FF));
  EXPECT_EQ(PixelAt(*D.Fond(), 0, 0), TColor(0x00FF00));
  EXPECT_EQ(PixelAt(*D.Fond(), P.Width - 1, 0), TColor(0x00FF00));
  EXPECT_EQ(D.Layer(1)->Pos, (TPoint{5 + P.Picture.X, 6 + P.Picture.Y}));
}

// Rebuilds the expected result step by step with the engine's routines and compares whole bitmaps,
// so the command must use the same routines in the same order with the same radius and opacity.
TEST(OuterGeometryCommandsTest, SoftShadowIsTheBlurredStrengthPaintedThroughAsAMask) {
  TDoc D(30, 20, false);
  const auto Before = Copy(*D.Fond());
  const auto V = Values(OuterShadowCommand, {{"Width", 10}, {"Margin", 3}, {"Position", 1}, {"Soft", 1},
                                             {"Radius", 4}, {"Opacity", 70}, {"ShadowColour", 0x202020}});
  ASSERT_TRUE(RunOnDocument(OuterShadowCommand, V, D.Image));
  const TOuterShadowPlace P = OuterShadowPlace(30, 20, 10, 3, 1);
  TBitmap Want, Strength;
  // Colour is not among the values set above, so this white fill stands for the record's default.
  SetBitmap24(&Want, P.Width, P.Height, clWhite);
  SetBitmap24(&Strength, 30, 20, clBlack);
  // The white border goes in before the blur so that the black centre fades out towards the edges
  // of the mask.
  AddBorder(&Strength, 4, clWhite, false);
  GaussianBlur(&Strength, 4, BitmapRect(&Strength));
  PaintColorMask24(&Strength, BitmapRect(&Strength), &Want, P.Shadow.Left, P.Shadow.Top, BitmapRect(&Want), 0x202020, 70);
  // The picture must be copied last. It covers columns 13 to 42 and rows 3 to 22, the shadow
  // columns 3 to 32 and rows 13 to 32, so painting the shadow afterwards would tint the overlap.
  CopyBitmap24At(Before.get(), &Want, P.Picture.X, P.Picture.Y);
  EXPECT_TRUE(SameBitmaps(Want, *D.Fond()));
}

TEST(OuterGeometryCommandsTest, AnAlphaMaskGrowsWithTheBitmap) {
  for (const TCommandRecord* R : {&OuterFrameCommand, &OuterShadowCommand}) {
    TDoc D(12, 10, false);
    // In a mask, black is opaque and white transparent, so the right half of the background starts
    // out transparent.
    auto Mask = MakeBitmap(12, 10, [](int x, int) { return x < 6 ? clBlack : clWhite; });
    D.Layer(0)->Mask()->Assign(Mask.get());
    ASSERT_TRUE(RunOnDocument(*R, TCommandValues(R->Params), D.Image)) << R->Item;
    const TBitmap* M = D.Layer(0)->Mask();
    ASSERT_EQ(M->Width(), D.Fond()->Width()) << R->Item;
    ASSERT_EQ(M->Height(), D.Fond()->Height()) << R->Item;
    // The old mask lies under the picture; the new area is opaque.
    int Transparent = 0;
    for (int y = 0; y < M->Height(); ++y)
      for (int x = 0; x < M->Width(); ++x) Transparent += (PixelAt(*M, x, y) & 0xFF) == 255;
    // Just the 6 white columns of 10 rows may remain, 60 pixels. A larger count would mean that
    // the added area came in transparent, a smaller one that part of the old mask was lost.
    EXPECT_EQ(Transparent, 6 * 10) << R->Item;
    EXPECT_EQ(PixelAt(*M, 0, 0) & 0xFF, 0u) << R->Item;
  }
}

// The second argument of OuterDecorationAllowed asks for the shadow when true and for the frame
// when false. Each refusal is set up with the earlier cause removed, so that one condition at a
// time is tested.
TEST(OuterGeometryCommandsTest, DecorationIsAllowedOnlyOverAnOpaqueBackground) {
  TDoc D(8, 6, false);
  EXPECT_TRUE(OuterDecorationAllowed(&D.Image, true));
  D.Image.ColorCount = 16;
  EXPECT_TRUE(OuterDecorationAllowed(&D.Image, false));
  EXPECT_FALSE(OuterDecorationAllowed(&D.Image, true)) << "the shadow wants true colour";
  // Back to the value without a palette limit, so the refusal below can come only from the mask.
  D.Image.ColorCount = 0;
  D.Layer(0)->CheckCreateMask(false);
  EXPECT_FALSE(OuterDecorationAllowed(&D.Image, false));
  // Emptying the mask takes that cause away and leaves the half opacity as the reason for the
  // refusal.
  D.Layer(0)->Mask()->SetSize(0, 0);
  D.Layer(0)->Opacity = 50;
  EXPECT_FALSE(OuterDecorationAllowed(&D.Image, false));
  EXPECT_FALSE(OuterDecorationAllowed(nullptr, false));
}

// Side 0 puts the clipboard image right of the background, 1 below, 2 left and 3 above. The sizes
// add up along that axis and the larger one counts across it: 40 x 30 with 20 x 50 gives 60 x 50
// for the sides and 40 x 80 for above and below. For 2 and 3 the background moves, and the layer
// moves with it.
TEST(OuterGeometryCommandsTest, AssemblePlacesTheClipboardImageBySide) {
  struct Case {
    int Side;
    int W, H;
    TPoint Background, Picture, Layer;
  } Cases[] = {
      {0, 60, 50, {0, 0}, {40, 0}, {5, 6}},
      {1, 40, 80, {0, 0}, {0, 30}, {5, 6}},
      {2, 60, 50, {20, 0}, {0, 0}, {25, 6}},
      {3, 40, 80, {0, 50}, {0, 0}, {5, 56}},
  };
  const auto Clip = TestPicture(20, 50, 11);
  for (const Case& C : Cases) {
    TDoc D;
    const auto Before = Copy(*D.Fond());
    TDocumentRun Run;
    Run.Pattern = Clip.get();
    Run.Context.BackColor = 0x00FFFF;
    ASSERT_TRUE(RunOnDocument(AssembleCommand, Values(AssembleCommand, {{"Side", C.Side}}), D.Image, Run));
    EXPECT_EQ(D.Fond()->Width(), C.W) << C.Side;
    EXPECT_EQ(D.Fond()->Height(), C.H) << C.Side;
    EXPECT_TRUE(PictureAt(*Before, *D.Fond(), C.Background.X, C.Background.Y)) << C.Side;
    EXPECT_TRUE(PictureAt(*Clip, *D.Fond(), C.Picture.X, C.Picture.Y)) << C.Side;
    EXPECT_EQ(D.Layer(1)->Pos, C.Layer) << C.Side;
  }
  // Right of a 40 x 30 background: the area below the background shows the colour.
  TDoc D;
  TDocumentRun Run;
  Run.Pattern = Clip.get();
  Run.Context.BackColor = 0x00FFFF;
  ASSERT_TRUE(RunOnDocument(AssembleCommand, TCommandValues(AssembleCommand.Params), D.Image, Run));
  // Row 40 is below the 30 rows of the background, and column 10 is left of the clipboard image,
  // which starts at column 40.
  EXPECT_EQ(PixelAt(*D.Fond(), 10, 40), TColor(0x00FFFF));
}

TEST(OuterGeometryCommandsTest, AssembleFlattensOrKeepsTheClipboardTransparency) {
  const auto Clip = SolidBitmap(4, 4, 0x0000FF);
  auto ClipMask = MakeBitmap(4, 4, [](int x, int) { return x < 2 ? clWhite : clBlack; });
  TDocumentRun Run;
  Run.Pattern = Clip.get();
  Run.PatternMask = ClipMask.get();
  Run.Context.BackColor = 0x00FF00;
  {
    // Without an alpha mask the transparent half takes the palette's background colour.
    TDoc D(6, 4, false);
    ASSERT_TRUE(RunOnDocument(AssembleCommand, TCommandValues(AssembleCommand.Params), D.Image, Run));
    // The clipboard image starts at column 6, so this is its transparent column 0, and column 9
    // below is its opaque column 3.
    EXPECT_EQ(PixelAt(*D.Fond(), 6, 0), TColor(0x00FF00));
    EXPECT_EQ(PixelAt(*D.Fond(), 9, 0), TColor(0x0000FF));
    EXPECT_TRUE(D.Layer(0)->Mask()->Empty());
  }
  {
    // With one, the clipboard's mask comes in beside the old one.
    TDoc D(6, 4, false);
    D.Layer(0)->CheckCreateMask(false);
    // Paints the mask fully black, so the background is opaque and white found afterwards comes
    // from the command.
    MixColor(D.Layer(0)->Mask(), clBlack, 100, BitmapRect(D.Layer(0)->Mask()));
    ASSERT_TRUE(RunOnDocument(AssembleCommand, Values(AssembleCommand, {{"Side", 1}}), D.Image, Run));
    const TBitmap* M = D.Layer(0)->Mask();
    ASSERT_EQ(M->Width(), 6);
    ASSERT_EQ(M->Height(), 8);
    EXPECT_EQ(PixelAt(*M, 0, 0) & 0xFF, 0u);
    EXPECT_EQ(PixelAt(*M, 0, 4) & 0xFF, 255u) << "the clipboard's transparent half";
    EXPECT_EQ(PixelAt(*M, 3, 4) & 0xFF, 0u);
    // The clipboard image is 4 wide under a background of 6, so columns 4 and 5 of the lower half
    // belong to neither picture.
    EXPECT_EQ(PixelAt(*M, 5, 5) & 0xFF, 255u) << "uncovered: transparent";
  }
}

TEST(OuterGeometryCommandsTest, AssembleWithoutAPictureDoesNothing) {
  TDoc D;
  const uint64_t Before = BitmapDigest(*D.Fond());
  // With no Pattern in the run there is nothing to place; the command must report false and leave
  // the background's pixels alone.
  EXPECT_FALSE(RunOnDocument(AssembleCommand, TCommandValues(AssembleCommand.Params), D.Image));
  EXPECT_EQ(BitmapDigest(*D.Fond()), Before);
}

// The image grows by a percentage of the other dimension: 20 % of 300 rows adds 60 columns, 10 %
// of 400 columns adds 40 rows. The sign changes the direction, not the size.
TEST(OuterGeometryCommandsTest, SkewEnlargesByTheShiftAndFollowsTheEngine) {
  struct Case {
    int Amount;
    bool Vertical;
    int W, H;
  } Cases[] = {{20, false, 460, 300}, {-20, false, 460, 300}, {10, true, 400, 340}};
  for (const Case& C : Cases) {
    TDoc D(400, 300, false);
    double FX, FY;
    SkewFactors(C.Amount, C.Vertical, FX, FY);
    auto Src = Copy(*D.Fond());
    TBitmap Want;
    Incline(Src.get(), &Want, FX, FY, 0x00FF00, TAntialiasMode::amNearest);
    // Smooth 0 has to match the amNearest given to Incline above; another sampling would not
    // compare equal pixel for pixel.
    const auto V = Values(SkewCommand, {{"Amount", C.Amount}, {"Vertical", C.Vertical}, {"Smooth", 0},
                                        {"Colour", 0x00FF00}});
    ASSERT_TRUE(RunOnDocument(SkewCommand, V, D.Image)) << C.Amount;
    EXPECT_EQ(D.Fond()->Width(), C.W) << C.Amount;
    EXPECT_EQ(D.Fond()->Height(), C.H) << C.Amount;
    EXPECT_TRUE(SameBitmaps(Want, *D.Fond())) << C.Amount;
  }
  // 20 % moves the top row 60 pixels to the right; -20 % the bottom row.
  TDoc Top(400, 300, false), Bottom(400, 300, false);
  const auto Src = Copy(*Top.Fond());
  RunOnDocument(SkewCommand, Values(SkewCommand, {{"Amount", 20}, {"Smooth", 0}}), Top.Image);
  RunOnDocument(SkewCommand, Values(SkewCommand, {{"Amount", -20}, {"Smooth", 0}}), Bottom.Image);
  // Nearest sampling copies pixels unblended, which is why exact equality with the source can be
  // asked for here.
  EXPECT_EQ(PixelAt(*Top.Fond(), 60, 0), PixelAt(*Src, 0, 0));
  EXPECT_EQ(PixelAt(*Top.Fond(), 0, 299), PixelAt(*Src, 0, 299));
  EXPECT_EQ(PixelAt(*Bottom.Fond(), 60, 299), PixelAt(*Src, 0, 299));
  EXPECT_EQ(PixelAt(*Bottom.Fond(), 0, 0), PixelAt(*Src, 0, 0));
}

TEST(OuterGeometryCommandsTest, SkewOfZeroDoesNothingAndLayersFollowWithAllLayers) {
  TDoc D;
  EXPECT_FALSE(RunOnDocument(SkewCommand, TCommandValues(SkewCommand.Params), D.Image));
  EXPECT_EQ(D.Fond()->Width(), 40);
  TDoc Expected;
  // Amount 20 corresponds to a horizontal factor of -0.2. The size passed is the background's
  // before the skew.
  SkewAllLayers(&Expected.Image, -0.2, 0, 40, 30);
  // AllLayers is not set, so this also relies on its default being on; the Alone case below
  // switches it off and expects the layer untouched.
  ASSERT_TRUE(RunOnDocument(SkewCommand, Values(SkewCommand, {{"Amount", 20}}), D.Image));
  EXPECT_EQ(D.Layer(1)->Pos, Expected.Layer(1)->Pos);
  EXPECT_TRUE(SameBitmaps(*Expected.Layer(1)->Bitmap(), *D.Layer(1)->Bitmap()));
  TDoc Alone;
  ASSERT_TRUE(RunOnDocument(SkewCommand, Values(SkewCommand, {{"Amount", 20}, {"AllLayers", 0}}), Alone.Image));
  EXPECT_EQ(Alone.Layer(1)->Pos, (TPoint{5, 6}));
  EXPECT_EQ(Alone.Layer(1)->Bitmap()->Width(), 4);
}

TEST(OuterGeometryCommandsTest, SkewOfATransparentBackgroundLeavesTheCornersTransparent) {
  TDoc D(20, 10, false);
  D.Layer(0)->CheckCreateMask(false);
  MixColor(D.Layer(0)->Mask(), clBlack, 100, BitmapRect(D.Layer(0)->Mask()));
  // 50 % of 10 rows shifts the top row by 5 columns. Its left end is therefore uncovered and must
  // be transparent, while its last pixel still belongs to the picture and stays opaque.
  ASSERT_TRUE(RunOnDocument(SkewCommand, Values(SkewCommand, {{"Amount", 50}}), D.Image));
  const TBitmap* M = D.Layer(0)->Mask();
  ASSERT_EQ(M->Width(), D.Fond()->Width());
  ASSERT_EQ(M->Height(), D.Fond()->Height());
  EXPECT_EQ(PixelAt(*M, 0, 0) & 0xFF, 255u);
  EXPECT_EQ(PixelAt(*D.Fond(), 0, 0), clWhite);
  EXPECT_EQ(PixelAt(*M, M->Width() - 1, 0) & 0xFF, 0u);
}

}  // namespace
