// Whole-document commands run on a layered image with no window: each one and its
// inverse give the document back, the layers above the background keep their place on
// the picture, and a command with nothing to do changes nothing.
#include <gtest/gtest.h>

#include "commands/CommandRegistry.h"
#include "commands/GeometryCommands.h"
#include "commands/LayerStackCommands.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "pixel/ImgUtils.h"
#include "support/BitmapTest.h"
#include "support/LayerFacts.h"

namespace {

using namespace gwtest;

// One entry per layer, the background at index 0, so a test can compare the whole document with ==
// or one layer by its index.
std::vector<TLayerFacts> FactsOf(const TMyImageLayered& Img) { return LayerFactsOf(Img); }

// A 20 x 12 background with a mask and a 4 x 3 layer with a mask at (3, 2).
struct TDoc {
  TMyImageLayered Image;
  TDoc() {
    auto Bkg = TestPicture(20, 12, 1);
    // White stripes where x + y is a multiple of 5. They lean one way, so a flip in either
    // direction moves them and a mask left behind would show in the facts.
    auto BkgMask = MakeBitmap(20, 12, [](int x, int y) { return (x + y) % 5 == 0 ? clWhite : clBlack; });
    Image.AddBackground(Bkg.get(), BkgMask.get(), QStringLiteral("#0"));
    auto Pic = TestPicture(4, 3, 9);
    // Black, the opaque value, in the six pixels of the top-left corner where x + y is below 3,
    // and white in the other six. The mask is not symmetric, so turning the layer changes it.
    auto Mask = MakeBitmap(4, 3, [](int x, int y) { return x + y < 3 ? clBlack : clWhite; });
    Image.AddLayer(Pic.get(), Mask.get(), TPoint{3, 2}, 100, QStringLiteral("#1"));
  }
  // Looks the layer up by its present index on each call. After a command that inserts a layer,
  // the same index can give another item.
  TLayerItem* Layer(int I) { return Image.Layers()->GetItem(I); }
};

TEST(RunOnDocumentTest, EachFlipOrTurnAndItsInverseGiveTheDocumentBack) {
  // A flip or a half turn undoes itself. Only the quarter turn needs the opposite turn as its
  // inverse.
  const std::pair<TTurnKind, TTurnKind> Pairs[] = {
      {TTurnKind::tkFlipTopBottom, TTurnKind::tkFlipTopBottom},
      {TTurnKind::tkFlipLeftRight, TTurnKind::tkFlipLeftRight},
      {TTurnKind::tkTurnClockwise, TTurnKind::tkTurnCounter},
      {TTurnKind::tkHalfTurn, TTurnKind::tkHalfTurn},
  };
  for (const auto& [Kind, Inverse] : Pairs) {
    for (const bool All : {false, true}) {
      // The last digit of the trace is All and the digits before it are the kind: kind 3 on every
      // layer reads 31.
      SCOPED_TRACE(int(Kind) * 10 + All);
      TDoc D;
      const auto Before = FactsOf(D.Image);
      const TCommandRecord* R = FlipTurnCommand(Kind, All);
      ASSERT_NE(R, nullptr);
      TDocumentOutcome Outcome;
      TDocumentRun Run;
      Run.Outcome = &Outcome;
      ASSERT_TRUE(RunOnDocument(*R, TCommandValues(R->Params), D.Image, Run));
      // The kind is reported only when every layer was turned. For the background alone the
      // outcome stays 0.
      EXPECT_EQ(Outcome.Transformation, All ? int(Kind) : 0) << "what the undo step keeps";
      EXPECT_NE(FactsOf(D.Image)[0], Before[0]);
      // Compares two truths: the layer's facts are unchanged exactly when All is false. An
      // EXPECT_NE alone would not cover the background-only run.
      EXPECT_EQ(FactsOf(D.Image)[1] == Before[1], !All) << "the layer above follows only for every layer";
      const TCommandRecord* Back = FlipTurnCommand(Inverse, All);
      // The inverse runs on the document as the first command left it, so the equality below
      // covers pixels, masks and positions of both layers together.
      ASSERT_TRUE(RunOnDocument(*Back, TCommandValues(Back->Params), D.Image));
      EXPECT_EQ(FactsOf(D.Image), Before);
    }
  }
}

TEST(RunOnDocumentTest, ShiftWrapsTheBackgroundAndMovesTheLayersAndShiftsBack) {
  TDoc D;
  const auto Before = FactsOf(D.Image);
  // The expected background is built from a copy taken before the run, since the command rewrites
  // the layer's own bitmap.
  auto Want = Copy(*D.Image.Layers()->GetItem(0)->Bitmap());
  OffsetBitmapWrapH(Want.get(), 5);
  OffsetBitmapWrapV(Want.get(), -2);
  TCommandValues V(ShiftCommand.Params);
  V.Set("DX", 5);
  V.Set("DY", -2);
  TDocumentOutcome Outcome;
  TDocumentRun Run;
  Run.Outcome = &Outcome;
  ASSERT_TRUE(RunOnDocument(ShiftCommand, V, D.Image, Run));
  EXPECT_TRUE(SameBitmaps(*Want, *D.Layer(0)->Bitmap()));
  // The layer at (3, 2) moves by (5, -2) to (8, 0). Its position changes, while the background's
  // pixels wrap round.
  EXPECT_EQ(D.Layer(1)->Pos, TPoint(8, 0));
  EXPECT_EQ(Outcome.LayerOffset, TPoint(5, -2));
  // The opposite shift restores the document exactly because wrapping loses no pixel: what left on
  // one side came back on the other.
  V.Set("DX", -5);
  V.Set("DY", 2);
  ASSERT_TRUE(RunOnDocument(ShiftCommand, V, D.Image));
  EXPECT_EQ(FactsOf(D.Image), Before);
}

TEST(RunOnDocumentTest, CanvasPlacesThePictureAndMovesTheLayersAlong) {
  TDoc D;
  // Kept from before the run, to compare a corner pixel once the background has its new size.
  auto OldBkg = Copy(*D.Layer(0)->Bitmap());
  TCommandValues V(CanvasSizeCommand.Params);
  V.Set("Width", 30);
  V.Set("Height", 16);
  V.Set("Position", 8);  // bottom right
  ASSERT_TRUE(RunOnDocument(CanvasSizeCommand, V, D.Image));
  EXPECT_EQ(D.Layer(0)->Bitmap()->Width(), 30);
  EXPECT_EQ(D.Layer(0)->Mask()->Width(), 30) << "the mask follows the canvas";
  // The canvas grows by 10 across and 4 down, and bottom right puts all of that on the left and
  // top: (3 + 10, 2 + 4) gives (13, 6).
  EXPECT_EQ(D.Layer(1)->Pos, TPoint(13, 6));
  // The old last pixel (19, 11), moved by the same (10, 4), must be the new last pixel (29, 15).
  EXPECT_EQ(PixelAt(*D.Layer(0)->Bitmap(), 29, 15), PixelAt(*OldBkg, 19, 11));
}

TEST(RunOnDocumentTest, ImageSizeScalesEveryLayerOrTheBackgroundAlone) {
  for (const bool All : {true, false}) {
    TDoc D;
    TCommandValues V(ImageSizeCommand.Params);
    // Twice the old size both ways, so with AllLayers the 4 pixel wide layer becomes 8 wide and
    // its place (3, 2) becomes (6, 4). Without it the layer keeps both.
    V.Set("Width", 40);
    V.Set("Height", 24);
    V.Set("Resolution", 150);
    V.Set("AllLayers", All);
    ASSERT_TRUE(RunOnDocument(ImageSizeCommand, V, D.Image));
    EXPECT_EQ(D.Layer(0)->Bitmap()->Width(), 40);
    EXPECT_EQ(D.Layer(0)->Mask()->Height(), 24);
    EXPECT_EQ(D.Layer(1)->Bitmap()->Width(), All ? 8 : 4);
    EXPECT_EQ(D.Layer(1)->Pos, All ? TPoint(6, 4) : TPoint(3, 2));
    // The resolution belongs to the image, so it is set whether or not the layers follow.
    EXPECT_DOUBLE_EQ(D.Image.ResolutionX, 150);
  }
}

TEST(RunOnDocumentTest, NewBackgroundGoesUnderTheOldOneWhichTakesTheNextName) {
  TDoc D;
  TCommandValues V(NewBackgroundCommand.Params);
  V.Set("Colour", clRed);
  ASSERT_TRUE(RunOnDocument(NewBackgroundCommand, V, D.Image));
  // Stops the test before a layer is read at an index that might not exist.
  ASSERT_EQ(D.Image.Layers()->Count(), 3);
  EXPECT_EQ(D.Layer(0)->Caption, QStringLiteral("#0"));
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(20, 12, clRed), *D.Layer(0)->Bitmap()));
  // The old background gives up "#0" to the new one and takes "#2", because "#1" is already the
  // layer's.
  EXPECT_EQ(D.Layer(1)->Caption, QStringLiteral("#2"));
  EXPECT_EQ(D.Image.LayerIndex(), 0);
}

TEST(RunOnDocumentTest, ColourModesDropOrMakeTheBackgroundsMask) {
  TDoc D;
  ASSERT_TRUE(RunOnDocument(ModeRGBCommand, TCommandValues(), D.Image));
  EXPECT_TRUE(D.Layer(0)->Mask()->Empty());
  // 0x1000000 is 2 to the power 24, the number of colours in three bytes.
  EXPECT_EQ(D.Image.ColorCount, 0x1000000);
  ASSERT_TRUE(RunOnDocument(ModeRGBACommand, TCommandValues(), D.Image));
  ASSERT_FALSE(D.Layer(0)->Mask()->Empty());
  // The new mask is black all over: the stripes dropped by the RGB mode do not come back.
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(20, 12, clBlack), *D.Layer(0)->Mask())) << "opaque";
}

TEST(RunOnDocumentTest, NothingToDoChangesNothing) {
  TDoc D;
  const auto Before = FactsOf(D.Image);
  EXPECT_FALSE(RunOnDocument(RotationCommand, TCommandValues(RotationCommand.Params), D.Image)) << "angle 0";
  TCommandValues Fit(FitCommand.Params);
  Fit.Set("MaxWidth", 20);
  // The 20 x 12 picture already reaches the width limit, so the largest scale that fits is min(20
  // / 20, 100 / 12) = 1 and there is nothing to resize.
  Fit.Set("MaxHeight", 100);
  EXPECT_FALSE(RunOnDocument(FitCommand, Fit, D.Image)) << "already fills the width";
  EXPECT_FALSE(RunOnDocument(ShiftCommand, TCommandValues(ShiftCommand.Params), D.Image));
  EXPECT_FALSE(RunOnDocument(*FindCommand(u"MenuFiltreFlou"), TCommandValues(), D.Image)) << "a layer command";
  TMyImageLayered Empty;
  EXPECT_FALSE(RunOnDocument(ModeRGBCommand, TCommandValues(), Empty));
  // One comparison serves every refused command run on D. Each must return false and also leave
  // the layers untouched.
  EXPECT_EQ(FactsOf(D.Image), Before);
}

}  // namespace

namespace {

// Showing every layer shows the background too; hiding every layer leaves the background
// as it is, shown or hidden.
TEST(RunOnDocumentTest, ShowingOrHidingEveryLayerLeavesTheBackgroundToShowing) {
  struct Case {
    bool Show;
    std::vector<bool> Before, After;
  };
  // Index 0 is the background. The two hide rows differ in it, to show that hiding keeps it as it
  // was, and both show rows end with everything visible.
  const Case Cases[] = {
      {false, {true, true, false}, {true, false, false}},
      {false, {false, true, true}, {false, false, false}},
      {true, {false, false, true}, {true, true, true}},
      {true, {true, false, false}, {true, true, true}},
  };
  for (const Case& C : Cases) {
    TDoc D;
    auto Pic = TestPicture(2, 2, 3);
    D.Image.AddLayer(Pic.get(), nullptr, TPoint{1, 1}, 100, QStringLiteral("#2"));
    for (int I = 0; I < 3; ++I) D.Layer(I)->Visible = C.Before[size_t(I)];
    ShowHideAllLayers(&D.Image, C.Show);
    std::vector<bool> After;
    for (int I = 0; I < 3; ++I) After.push_back(D.Layer(I)->Visible);
    EXPECT_EQ(After, C.After) << (C.Show ? "show" : "hide");
  }
  // A null image must be accepted without a crash. There is no result to check.
  ShowHideAllLayers(nullptr, true);
}

// The hide-all and show-all records do the same on a document with no window.
TEST(RunOnDocumentTest, TheHideAllAndShowAllRecordsShowOrHideEveryLayer) {
  TDoc D;
  ASSERT_TRUE(RunOnDocument(HideAllLayersRecord, TCommandValues(HideAllLayersRecord.Params), D.Image));
  EXPECT_TRUE(D.Layer(0)->Visible);
  EXPECT_FALSE(D.Layer(1)->Visible);
  // Hidden by hand, since hiding every layer left it visible. Otherwise the show-all record would
  // have nothing to prove on the background.
  D.Layer(0)->Visible = false;
  ASSERT_TRUE(RunOnDocument(ShowAllLayersRecord, TCommandValues(ShowAllLayersRecord.Params), D.Image));
  EXPECT_TRUE(D.Layer(0)->Visible);
  EXPECT_TRUE(D.Layer(1)->Visible);
}

// The automatic crop cuts the background to what its border surrounds (the colour border
// of a picture, the transparent border of a mask), bitmap and mask alike, and the layer
// above keeps its place on the picture; a picture with no border is left as it is.
TEST(RunOnDocumentTest, AutomaticCropCutsTheBorderAndKeepsTheLayerOnThePicture) {
  // Right and bottom are exclusive, so the part kept is 11 x 7 pixels.
  const TRect Inner(4, 3, 15, 10);
  struct TCase {
    const char* Name;
    bool Masked;  // the border is in the background's mask, not in its colours
    bool Border;
  };
  const TCase Cases[] = {{"colour border", false, true}, {"transparent border", true, true}, {"no border", false, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMyImageLayered Image;
    // True on the border, that is outside Inner, and false everywhere in the case with no border.
    const auto Inside = [&](int x, int y) { return C.Border && !PtInRect(Inner, TPoint(x, y)); };
    // Red and green grow with x and y, so each pixel inside has its own colour and a crop off by
    // one would show. In the masked case the colours have no border at all.
    auto Bkg = MakeBitmap(20, 12, [&](int x, int y) {
      return !C.Masked && Inside(x, y) ? TColor(RGB(200, 30, 30)) : TColor(RGB(x * 12, y * 20, 77));
    });
    // The grey never reaches white: x * 9 is at most 171. Only the border is fully transparent,
    // and the mask is handed over only in the masked case.
    auto Mask = MakeBitmap(20, 12, [&](int x, int y) { return C.Masked && Inside(x, y) ? clWhite : TColor(RGB(x * 9, x * 9, x * 9)); });
    Image.AddBackground(Bkg.get(), C.Masked ? Mask.get() : nullptr, QStringLiteral("#0"));
    Image.AddLayer(TestPicture(4, 3, 9).get(), nullptr, TPoint{7, 5}, 100, QStringLiteral("#1"));
    TDocumentOutcome Outcome;
    TDocumentRun Run;
    Run.Outcome = &Outcome;
    // The result tells whether anything was cut, so the picture with no border must give false.
    ASSERT_EQ(RunOnDocument(AutoCropCommand, TCommandValues(AutoCropCommand.Params), Image, Run), C.Border);
    const TLayerItem* B = Image.Layers()->GetItem(0);
    const TRect Kept = C.Border ? Inner : TRect(0, 0, 20, 12);
    ASSERT_EQ(B->Bitmap()->Width(), Kept.Width());
    ASSERT_EQ(B->Bitmap()->Height(), Kept.Height());
    // Bkg still holds the uncropped picture: pixel (0, 0) of the result must be its pixel (4, 3)
    // when the border was cut.
    for (int y = 0; y < Kept.Height(); ++y)
      for (int x = 0; x < Kept.Width(); ++x)
        ASSERT_EQ(PixelAt(*B->Bitmap(), x, y), PixelAt(*Bkg, x + Kept.Left, y + Kept.Top)) << x << "," << y;
    if (C.Masked) {
      ASSERT_EQ(B->Mask()->Width(), Kept.Width());
      EXPECT_EQ(PixelAt(*B->Mask(), 0, 0), PixelAt(*Mask, Kept.Left, Kept.Top));
    }
    // The layer at (7, 5) goes to (3, 2) after a cut of 4 columns and 3 rows, which leaves it over
    // the same pixels. With no border it stays at (7, 5).
    EXPECT_EQ(Image.Layers()->GetItem(1)->Pos, TPoint(7 - Kept.Left, 5 - Kept.Top));
    EXPECT_EQ(Outcome.LayerOffset, TPoint(-Kept.Left, -Kept.Top)) << "what the undo step keeps";
  }
}

}  // namespace
