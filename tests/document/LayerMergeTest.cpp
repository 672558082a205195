/*
 * These tests merge the layers of a TMyImageLayered in different ways and compare pictures, bounds
 * and masks from before and after. Most of them follow one path: build a small image, keep its
 * look with Composite or its state with DocumentDigest, merge, then compare. UpperCases feeds the
 * two main merge-down tests with the same kinds of upper layer, so a new kind is checked against
 * both an opaque background and a smaller bitmap layer. Throughout, a mask value of 0 means opaque
 * and 255 means transparent, and an empty mask stands for a fully opaque layer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "LayerFixtures.h"
#include "document/LayerPaint.h"

using namespace gwtest;

namespace {

// Largest channel difference between two bitmaps of one size (-1 when the sizes differ).
int MaxDifference(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return -1;
  int Max = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) {
      // The shifts 0, 8 and 16 take the three colour bytes one by one and leave the top byte out.
      // RGB(10, 20, 30) against RGB(12, 20, 25) gives differences of 2, 0 and 5, so 5 is kept if
      // no other pixel differs more.
      const TColor P = PixelAt(A, X, Y), Q = PixelAt(B, X, Y);
      for (int Shift : {0, 8, 16}) Max = std::max(Max, std::abs(int((P >> Shift) & 0xFF) - int((Q >> Shift) & 0xFF)));
    }
  return Max;
}

std::unique_ptr<TBitmap> Composite(TMyImageLayered& Image) {
  // The result is a separate copy, because tests composite the same image again after merging and
  // compare the two pictures.
  Image.MergeLayersForPreview(false);
  auto C = std::make_unique<TBitmap>();
  C->Assign(Image.Bitmap());
  return C;
}

// Opaque above the diagonal, half transparent on it and transparent below. With 10 x 8 pixels, (5,
// 0) gets 0, (3, 3) gets 128 and (0, 5) gets 255, so one mask exercises the three situations.
std::unique_ptr<TBitmap> DiagonalMask(int W, int H) {
  return MakeBitmap(W, H, [](int X, int Y) {
    const int V = X > Y ? 0 : X == Y ? 128 : 255;
    return RGB(V, V, V);
  });
}

// A plain background with one more layer of the kind under test on top.
struct UpperCase {
  const char* Name;
  // Must leave the added layer current: the tests call MergeWithPrevious straight afterwards, and
  // that merges the current layer into the one below.
  std::function<void(TMyImageLayered&)> AddUpper;
  // Acts only on what lies under it in normal mode, so that merged into the layer below
  // it looks the same everywhere (else only over that layer's opaque pixels).
  bool Local;
};

const UpperCase UpperCases[] = {
    {"masked bitmap in a blend mode",
     [](TMyImageLayered& I) {
       auto B = TestPicture(10, 8, 4);
       // The layer covers (-3,5)-(7,13), so its first three columns hang over the left edge of the
       // 20 x 14 image. A merge into a bitmap layer has to keep them, since the expected bounds
       // are not cut to the canvas.
       I.AddLayer(B.get(), DiagonalMask(10, 8).get(), TPoint{-3, 5}, 70, QStringLiteral("Up"));
       // A mode other than 0 makes the result depend on the colours underneath, which is why this
       // case is not Local.
       I.CurrentLayer()->BlendMode = 5;
     },
     false},
    {"bitmap with a blurred drop shadow",
     [](TMyImageLayered& I) {
       auto B = TestPicture(6, 5, 8);
       I.AddLayer(B.get(), nullptr, TPoint{4, 3}, 100, QStringLiteral("Up"));
       I.CurrentLayer()->ShadowInfos.DrawShadow = true;
       I.CurrentLayer()->ShadowInfos.Blur = 2;
       // The shadow moves right and up, so it sticks out of the layer on other sides than a shadow
       // with two positive offsets would.
       I.CurrentLayer()->ShadowInfos.DX = 3;
       I.CurrentLayer()->ShadowInfos.DY = -2;
     },
     true},
    {"inverted colour layer", [](TMyImageLayered& I) { I.AddLayerColor(RGB(200, 30, 90), 45, true, QString()); }, false},
    {"adjustment layer",
     [](TMyImageLayered& I) {
       TAdjustLayerInfos A;
       A.Luminosity = 30;
       A.Saturation = -50;
       I.AddLayerAdjust(A, 80, QString());
     },
     false},
    {"text layer",
     [](TMyImageLayered& I) {
       auto* T = new TFakeText;
       T->Text = QStringLiteral("abcd");
       // The layer has to be in the list before its bitmaps are prepared, because PrepareBitmaps
       // works on the layer item found through the returned index.
       const int Index = I.AddLayerData(T, QString());
       I.Layers()->GetItem(Index)->Pos = TPoint{2, 9};
       T->PrepareBitmaps(I.Layers()->GetItem(Index));
     },
     true},
};

TEST(LayerMerge, MergeDownIntoAnOpaqueBackgroundGivesTheComposite) {
  // Lives for the whole loop, so it is in place while the text case builds, composites and merges
  // its layer.
  TFakeTextHook Hook;
  for (const UpperCase& C : UpperCases) {
    SCOPED_TRACE(C.Name);
    TMyImageLayered Image;
    auto Bkg = TestPicture(20, 14, 1);
    Image.AddBackground(Bkg.get(), nullptr, QString());
    C.AddUpper(Image);
    // Taken before the merge, as afterwards the upper layer no longer exists on its own.
    const auto Expected = Composite(Image);
    // Guards the test itself: an upper layer that changed nothing would let the final comparison
    // pass even if the merge simply dropped it.
    ASSERT_FALSE(SameBitmaps(*Bkg, *Expected));
    Image.MergeWithPrevious(false);
    ASSERT_EQ(Image.Layers()->Count(), 1);
    EXPECT_EQ(Image.LayerIndex(), 0);
    const TLayerItem* Merged = Image.Layers()->GetItem(0);
    EXPECT_TRUE(Merged->Mask()->Empty());
    // An opaque background leaves no alpha to work out, so the match has to be exact, unlike the
    // tolerance of 3 in the next test.
    EXPECT_TRUE(SameBitmaps(*Expected, *Merged->Bitmap()));
  }
}

TEST(LayerMerge, MergeDownIntoABitmapLayerKeepsTheLook) {
  TFakeTextHook Hook;
  for (const UpperCase& C : UpperCases) {
    SCOPED_TRACE(C.Name);
    TMyImageLayered Image;
    auto Bkg = TestPicture(20, 14, 1);
    Image.AddBackground(Bkg.get(), nullptr, QString());
    auto Lower = TestPicture(9, 9, 2);
    Image.AddLayer(Lower.get(), nullptr, TPoint{6, 1}, 100, QStringLiteral("Lower"));
    // Marks the lower layer. Finding 77 on the merged layer shows that the lower one lives on and
    // takes in the pixels, and not the other way round.
    Image.CurrentLayer()->Tag = 77;
    C.AddUpper(Image);
    // Index 2 here, above the background and the lower layer. After the merge the same number is
    // the expected layer count, and 1 the expected current index.
    const int Upper = Image.LayerIndex();
    const TLayerItem* Up = Image.CurrentLayer();
    TRect Expect = Image.Layers()->GetItem(1)->BoundsRect();
    // Stored before the merge because Up's layer leaves the list then. Colour and adjustment
    // layers have no bitmap whose bounds could widen the result, so the checks on bounds are
    // skipped for them.
    const bool UpperHasPixels = Up->LayerType == TLayerType::ltBitmap || Up->LayerType == TLayerType::ltData;
    if (UpperHasPixels) {
      TRect R = Up->BoundsRect();
      // For the shadow case R is (4,3)-(10,8). Moved by (3, -2) and widened by the blur of 2, the
      // shadow lies at (5,-1)-(15,8), and R grows to (4,-1)-(15,8). Together with the lower layer
      // at (6,1)-(15,10) the merged layer should cover (4,-1)-(15,10).
      if (Up->ShadowInfos.DrawShadow) UnionRect(R, R, ShadowRect(R, Up->ShadowInfos));
      UnionRect(Expect, Expect, R);
    }
    const auto Before = Composite(Image);
    Image.MergeWithPrevious(false);
    ASSERT_EQ(Image.Layers()->Count(), Upper);
    EXPECT_EQ(Image.LayerIndex(), Upper - 1);
    const TLayerItem* Merged = Image.CurrentLayer();
    EXPECT_EQ(Merged->Tag, 77);
    EXPECT_EQ(Merged->LayerType, TLayerType::ltBitmap);
    // The shadow is now part of the pixels; a flag left on would draw a second one.
    EXPECT_FALSE(Merged->ShadowInfos.DrawShadow);
    if (UpperHasPixels) {
      // The merged layer covers both and their shadow.
      EXPECT_EQ(Merged->Opacity, 100);
      EXPECT_EQ(Merged->BoundsRect(), Expect);
      EXPECT_EQ(Merged->Mask()->Width(), Merged->Bitmap()->Width());
    }
    // The same picture up to the rounding of merging through masks: everywhere, or where
    // the opaque lower layer lies.
    const auto After = Composite(Image);
    if (C.Local) {
      EXPECT_LE(MaxDifference(*Before, *After), 3);
    } else {
      // The rectangle of the 9 x 9 lower layer placed at (6, 1); it has to change along with that
      // layer.
      const TRect Lower{6, 1, 15, 10};
      TBitmap A, B;
      InitLayerBitmap(&A, Lower.Width(), Lower.Height(), clWhite);
      InitLayerBitmap(&B, Lower.Width(), Lower.Height(), clWhite);
      // The negative offsets bring image pixel (6, 1) to (0, 0) of the 9 x 9 bitmap, and whatever
      // falls outside that bitmap is cut off. A and B therefore hold just the area of the lower
      // layer.
      DrawBitmapOpacity(Before.get(), &A, -Lower.Left, -Lower.Top, NoClipRect);
      DrawBitmapOpacity(After.get(), &B, -Lower.Left, -Lower.Top, NoClipRect);
      EXPECT_LE(MaxDifference(A, B), 3);
      // Away from the lower layer the look has to change visibly, as the effect no longer reaches
      // the background there. This keeps the Local flag honest: a case wrongly marked false fails
      // here.
      EXPECT_GT(MaxDifference(*Before, *After), 3);
    }
  }
}

TEST(LayerMerge, MergeDownWithAutoCropTrimsTheTransparentMargin) {
  TMyImageLayered Image;
  Image.AddBackground(30, 30, clWhite, QString());
  // Opaque for X 2 to 4 and Y 3 to 6, a block of 3 x 4 pixels off centre, so that a crop with
  // swapped axes or sides would show.
  auto Mask = MakeBitmap(10, 10, [](int X, int Y) { return X >= 2 && X < 5 && Y >= 3 && Y < 7 ? clBlack : clWhite; });
  auto Pic = SolidBitmap(10, 10, clRed);
  Image.AddLayer(Pic.get(), Mask.get(), TPoint{1, 1}, 100, QString());
  Image.AddLayer(Pic.get(), Mask.get(), TPoint{11, 11}, 100, QString());
  // Without cropping the two layers would span (1,1)-(21,21). Cropping has to shrink the bitmap
  // and the mask and also move the position, or the picture would shift.
  Image.MergeWithPrevious(true);
  const TLayerItem* L = Image.CurrentLayer();
  // Opaque parts: (3,4)-(6,8) and (13,14)-(16,18).
  EXPECT_EQ(L->BoundsRect(), (TRect{3, 4, 16, 18}));
  // Coordinates now count from the merged corner at image point (3, 4). Pixel (12, 13) is image
  // point (15, 17), the last opaque pixel of the second layer, and (5, 5) is (8, 9), in the gap
  // between the two blocks.
  EXPECT_EQ(PixelAt(*L->Bitmap(), 0, 0), clRed);
  EXPECT_EQ(PixelAt(*L->Mask(), 12, 13), clBlack);
  EXPECT_EQ(PixelAt(*L->Mask(), 5, 5), clWhite);
}

TEST(LayerMerge, MergeDownDoesNothingWithoutABitmapLayerBelow) {
  struct Case {
    const char* Name;
    std::function<void(TMyImageLayered&)> Build;
  } Cases[] = {
      {"background current", [](TMyImageLayered& I) { I.SetLayerIndex(0); }},
      {"colour layer below",
       [](TMyImageLayered& I) {
         // The layer under the current one has no pixels of its own that could take in the red
         // square.
         I.AddLayerColor(clBlue, 50, false, QString());
         I.AddLayer(4, 4, clRed, TPoint{1, 1}, 100, QString());
       }},
      {"adjustment layer below",
       [](TMyImageLayered& I) {
         I.AddLayerAdjust(TAdjustLayerInfos{}, 50, QString());
         I.AddLayer(4, 4, clRed, TPoint{1, 1}, 100, QString());
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMyImageLayered Image;
    auto Bkg = TestPicture(8, 8, 3);
    Image.AddBackground(Bkg.get(), nullptr, QString());
    C.Build(Image);
    // The digest stands for the document's contents; the current index is compared separately so
    // that a silent change of selection is noticed too.
    const auto Before = DocumentDigest(Image);
    const int Index = Image.LayerIndex();
    Image.MergeWithPrevious(false);
    EXPECT_EQ(DocumentDigest(Image), Before);
    EXPECT_EQ(Image.LayerIndex(), Index);
  }
}

TEST(LayerMerge, MergeDownIntoABackgroundWithAMaskMergesTheMaskToo) {
  TMyImageLayered Image;
  auto Bkg = SolidBitmap(12, 10, clBlue);
  // The left six columns are opaque and the right six transparent, although the bitmap is blue
  // throughout.
  auto BkgMask = MakeBitmap(12, 10, [](int X, int) { return X < 6 ? clBlack : clWhite; });
  Image.AddBackground(Bkg.get(), BkgMask.get(), QString());
  // Covers columns 4 to 7 and rows 3 to 6, across the mask edge at column 6, so the merge meets
  // both opaque and transparent background.
  Image.AddLayer(4, 4, clRed, TPoint{4, 3}, 100, QString());
  Image.MergeWithPrevious(false);
  const TLayerItem* L = Image.Layers()->GetItem(0);
  ASSERT_EQ(Image.Layers()->Count(), 1);
  struct Probe {
    int X, Y;
    TColor Colour, Mask;
  } Probes[] = {{1, 1, clBlue, clBlack}, {10, 1, clBlue, clWhite}, {5, 4, clRed, clBlack}, {7, 6, clRed, clBlack}};
  // Probe (10, 1) shows that untouched transparent pixels keep their colour and mask. Probe (7,
  // 6), the layer's last pixel, lies where the background was transparent and has to become
  // opaque.
  for (const Probe& P : Probes) {
    SCOPED_TRACE(testing::Message() << P.X << "," << P.Y);
    EXPECT_EQ(PixelAt(*L->Bitmap(), P.X, P.Y), P.Colour);
    EXPECT_EQ(PixelAt(*L->Mask(), P.X, P.Y), P.Mask);
  }
}

TEST(LayerMerge, MergeShadowTurnsTheShadowIntoPixels) {
  TMyImageLayered Image;
  Image.AddBackground(40, 40, clWhite, QString());
  Image.AddLayer(6, 4, clRed, TPoint{10, 10}, 60, QString());
  TLayerItem* L = Image.CurrentLayer();
  L->BlendMode = 0;
  // Starting from the default values gives the fields not set below, such as Style, a known state.
  L->ShadowInfos = TLayerShadowInfos{};
  L->ShadowInfos.DrawShadow = true;
  L->ShadowInfos.Color = clGreen;
  L->ShadowInfos.DX = 5;
  L->ShadowInfos.DY = 6;
  L->ShadowInfos.Blur = 2;
  L->ShadowInfos.Opacity = 100;
  Image.MergeShadow(L);
  EXPECT_FALSE(L->ShadowInfos.DrawShadow);
  // The layer's opacity is not worked into the pixels; it still applies when the layer is drawn,
  // so changing it here would count it twice.
  EXPECT_EQ(L->Opacity, 60);
  // Layer (10,10)-(16,14) and shadow (13,14)-(23,22).
  EXPECT_EQ(L->BoundsRect(), (TRect{10, 10, 23, 22}));
  // Positions are relative to the layer's corner at (10, 10). Point (2, 2) is image point (12,
  // 12), inside the layer and clear of the shadow, while (8, 8) is (18, 18), the centre of the
  // shadow.
  EXPECT_EQ(PixelAt(*L->Bitmap(), 2, 2), clRed);
  EXPECT_EQ(PixelAt(*L->Mask(), 2, 2), clBlack);
  // The middle of the shadow, outside the layer: shadow colour, opaque.
  EXPECT_EQ(PixelAt(*L->Bitmap(), 8, 8), clGreen);
  // The blur may soften even the middle, so a nearly opaque value is accepted instead of exactly
  // 0.
  EXPECT_LT(PixelAt(*L->Mask(), 8, 8) & 0xFF, 64u);
  // A corner neither layer nor shadow reaches stays transparent.
  EXPECT_EQ(PixelAt(*L->Mask(), 12, 0), clWhite);
  // Nothing for a layer without shadow or a layer that is not a bitmap.
  const auto Before = DocumentDigest(Image);
  // The first call switched DrawShadow off, so repeating it must change nothing.
  Image.MergeShadow(L);
  EXPECT_EQ(DocumentDigest(Image), Before);
  Image.AddLayerColor(clRed, 10, false, QString());
  // The flag is switched on so that the layer's type, and not a missing shadow, is what stops the
  // merge. The digest is taken after this line because the flag itself belongs to the state.
  Image.CurrentLayer()->ShadowInfos.DrawShadow = true;
  const auto WithColour = DocumentDigest(Image);
  Image.MergeShadow(Image.CurrentLayer());
  EXPECT_EQ(DocumentDigest(Image), WithColour);
}

TEST(LayerMerge, MergeAllKeepsOrDeletesHiddenLayers) {
  TFakeTextHook Hook;
  for (bool VisibleOnly : {true, false}) {
    SCOPED_TRACE(VisibleOnly);
    TMyImageLayered Image;
    BuildDocument(Image);  // colour layer 2 hidden
    // With layer 2 already hidden, two neighbouring hidden layers have to survive or vanish
    // together.
    Image.Layers()->GetItem(1)->Visible = false;
    const std::string Hidden1 = LayerDigest(*Image.Layers()->GetItem(1));
    const std::string Hidden2 = LayerDigest(*Image.Layers()->GetItem(2));
    // Hidden layers do not show in the composite, so the same picture is expected whether they are
    // kept or deleted.
    const auto Expected = Composite(Image);
    Image.MergeLayersWithBkg(VisibleOnly);
    EXPECT_EQ(Image.LayerIndex(), 0);
    EXPECT_TRUE(Image.Layers()->GetItem(0)->Visible);
    EXPECT_TRUE(SameBitmaps(*Expected, *Image.Layers()->GetItem(0)->Bitmap()));
    if (VisibleOnly) {
      // The background and the two hidden layers remain. The hidden ones keep their indices 1 and
      // 2, and the digests show that they were not altered.
      ASSERT_EQ(Image.Layers()->Count(), 3);
      EXPECT_EQ(LayerDigest(*Image.Layers()->GetItem(1)), Hidden1);
      EXPECT_EQ(LayerDigest(*Image.Layers()->GetItem(2)), Hidden2);
    } else {
      EXPECT_EQ(Image.Layers()->Count(), 1);
    }
  }
}

TEST(LayerMerge, MergeAllOverAHiddenBackgroundKeepsOnlyTheLayers) {
  TMyImageLayered Image;
  Image.AddBackground(10, 10, clBlue, QString());
  Image.Layers()->GetItem(0)->Visible = false;
  Image.AddLayer(3, 3, clRed, TPoint{2, 2}, 100, QString());
  Image.MergeLayersWithBkg(false);
  ASSERT_EQ(Image.Layers()->Count(), 1);
  const TLayerItem* Bkg = Image.Layers()->GetItem(0);
  // The merged result takes the place of the hidden background and has to be switched on, or the
  // document would look empty.
  EXPECT_TRUE(Bkg->Visible);
  ASSERT_FALSE(Bkg->Mask()->Empty());
  // Blue is gone: outside the red square, which covers 2 to 4 in both directions, the result is
  // transparent instead of showing the hidden colour.
  EXPECT_EQ(PixelAt(*Bkg->Mask(), 0, 0), clWhite);
  EXPECT_EQ(PixelAt(*Bkg->Mask(), 3, 3), clBlack);
  EXPECT_EQ(PixelAt(*Bkg->Bitmap(), 3, 3), clRed);
}

TEST(LayerMerge, Flatten) {
  struct Case {
    const char* Name;
    std::function<void(TMyImageLayered&)> Build;
  } Cases[] = {
      {"one layer with a mask",
       [](TMyImageLayered& I) {
         auto B = SolidBitmap(8, 6, clRed);
         I.AddBackground(B.get(), DiagonalMask(8, 6).get(), QString());
       }},
      {"background at half opacity under two layers",
       [](TMyImageLayered& I) {
         auto B = TestPicture(8, 6, 5);
         I.AddBackground(B.get(), nullptr, QString());
         // At half opacity the back colour shines through, so flattening has to work it into the
         // pixels.
         I.CurrentLayer()->Opacity = 50;
         I.AddLayer(3, 3, clBlue, TPoint{1, 1}, 100, QString());
         I.AddLayerColor(clYellow, 30, false, QString());
       }},
      {"hidden background",
       [](TMyImageLayered& I) {
         auto B = TestPicture(8, 6, 6);
         I.AddBackground(B.get(), nullptr, QString());
         I.CurrentLayer()->Visible = false;
         I.AddLayer(3, 3, clBlue, TPoint{4, 2}, 100, QString());
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMyImageLayered Image;
    // An unusual back colour that none of the solid layers uses, so its presence in the result can
    // be recognised.
    Image.BackColor = RGB(10, 200, 30);
    C.Build(Image);
    const auto Expected = Composite(Image);
    Image.FlattenImage();
    ASSERT_EQ(Image.Layers()->Count(), 1);
    EXPECT_EQ(Image.LayerIndex(), 0);
    const TLayerItem* Bkg = Image.Layers()->GetItem(0);
    // The back colour has filled the transparent parts, so no mask is needed any more.
    EXPECT_TRUE(Bkg->Mask()->Empty());
    EXPECT_TRUE(SameBitmaps(*Expected, *Bkg->Bitmap()));
    // Shown again, the flattened image looks as before.
    EXPECT_TRUE(SameBitmaps(*Expected, *Composite(Image)));
  }
  // The transparent corner of the masked layer took the back colour.
  TMyImageLayered Image;
  Image.BackColor = RGB(10, 200, 30);
  auto B = SolidBitmap(8, 6, clRed);
  Image.AddBackground(B.get(), DiagonalMask(8, 6).get(), QString());
  Image.FlattenImage();
  // At (0, 5) X is smaller than Y and the mask was 255; at (5, 0) it was 0 and the red stays.
  EXPECT_EQ(PixelAt(*Image.Layers()->GetItem(0)->Bitmap(), 0, 5), RGB(10, 200, 30));
  EXPECT_EQ(PixelAt(*Image.Layers()->GetItem(0)->Bitmap(), 5, 0), clRed);
  // A single opaque layer is left alone.
  const auto Digest = DocumentDigest(Image);
  Image.Layers()->GetItem(0)->Opacity = 40;
  const auto Half = DocumentDigest(Image);
  Image.FlattenImage();
  EXPECT_EQ(DocumentDigest(Image), Half);
  // Proves that the digest notices a changed opacity. Without this the equality before it would
  // say nothing about the value 40 being kept.
  EXPECT_NE(Half, Digest);
}

TEST(LayerMerge, MergeImageLayersStartsAtTheGivenImagePoint) {
  TMyImageLayered Image;
  auto Bkg = TestPicture(12, 10, 9);
  auto BkgMask = MakeBitmap(12, 10, [](int X, int) { return X < 6 ? clBlack : clWhite; });
  Image.AddBackground(Bkg.get(), BkgMask.get(), QString());
  Image.AddLayer(3, 3, clRed, TPoint{7, 5}, 100, QString());
  TBitmap B, M;
  // The caller chooses the size and fills both bitmaps first. White in the mask means transparent,
  // so places that no layer reaches stay white and transparent.
  InitLayerBitmap(&B, 6, 6, clWhite);
  InitLayerBitmap(&M, 6, 6, clWhite);
  // Pixel (x, y) of B and M shows image point (x + 4, y + 3). The red layer, at (7,5)-(10,8) in
  // the image, therefore begins at (3, 2) in B.
  Image.MergeImageLayers(4, 3, &B, &M);
  struct Probe {
    int X, Y;  // in B
    TColor Colour, Mask;
  } Probes[] = {{0, 0, PixelAt(*Bkg, 4, 3), clBlack},
                {3, 0, clWhite, clWhite},
                {3, 2, clRed, clBlack},
                {5, 4, clRed, clBlack},
                {5, 5, clWhite, clWhite}};
  // (3, 0) is image point (7, 3), where the background is masked out, so its colour must not leak
  // into B. (3, 2) and (5, 4) are the first and last pixels of the red layer, and (5, 5) lies one
  // row below it.
  for (const Probe& P : Probes) {
    SCOPED_TRACE(testing::Message() << P.X << "," << P.Y);
    EXPECT_EQ(PixelAt(B, P.X, P.Y), P.Colour);
    EXPECT_EQ(PixelAt(M, P.X, P.Y), P.Mask);
  }
}

TEST(LayerMerge, MergeLayersInRGBA) {
  struct Joined {
    int Calls = 0;
    uint64_t Colour = 0, Mask = 0;
    TColor MaskAt[2] = {};
  } J;
  // Stands in for the real join and keeps digests and two mask pixels, since the bitmaps passed in
  // need not outlive the call. It captures J by reference, so it has to be removed before J goes
  // out of scope.
  LayerUtilsHooks.JoinBitmap32 = [&J](const TBitmap* B, const TBitmap* M, TBitmap* D, bool White) {
    ++J.Calls;
    EXPECT_FALSE(White);
    J.Colour = BitmapDigest(*B);
    J.Mask = BitmapDigest(*M);
    J.MaskAt[0] = PixelAt(*M, 0, 0);
    J.MaskAt[1] = PixelAt(*M, 3, 3);
    // The stub gives the target 32 bits so that the format tells a joined result from the plain
    // 24-bit composite.
    D->SetPixelFormat(TPixelFormat::pf32bit);
    D->SetSize(B->Width(), B->Height());
  };
  auto Bkg = TestPicture(8, 6, 2);
  auto Mask = DiagonalMask(8, 6);
  {
    // Opaque background: the 24-bit composite.
    TMyImageLayered Image;
    Image.AddBackground(Bkg.get(), nullptr, QString());
    Image.AddLayer(3, 3, clRed, TPoint{2, 2}, 100, QString());
    TBitmap Dest;
    Image.MergeLayersInRGBA(&Dest);
    EXPECT_EQ(J.Calls, 0);
    EXPECT_EQ(Dest.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_TRUE(SameBitmaps(*Composite(Image), Dest));
  }
  {
    // One layer with a mask: its bitmap and mask joined as they are.
    TMyImageLayered Image;
    Image.AddBackground(Bkg.get(), Mask.get(), QString());
    TBitmap Dest;
    Image.MergeLayersInRGBA(&Dest);
    // J is not cleared between the blocks, so the count adds up: 0 after the first, 1 here and 2
    // after the last.
    EXPECT_EQ(J.Calls, 1);
    EXPECT_EQ(J.Colour, BitmapDigest(*Bkg));
    EXPECT_EQ(J.Mask, BitmapDigest(*Mask));
    EXPECT_EQ(Dest.PixelFormat(), TPixelFormat::pf32bit);
  }
  {
    // Hidden background under a layer: only the layer is opaque.
    TMyImageLayered Image;
    Image.AddBackground(Bkg.get(), nullptr, QString());
    Image.CurrentLayer()->Visible = false;
    Image.AddLayer(3, 3, clRed, TPoint{2, 2}, 100, QString());
    TBitmap Dest;
    Image.MergeLayersInRGBA(&Dest);
    EXPECT_EQ(J.Calls, 2);
    // (0, 0) lies outside the layer, over the hidden background, and (3, 3) inside the layer,
    // which covers 2 to 4 in both directions.
    EXPECT_EQ(J.MaskAt[0], clWhite);
    EXPECT_EQ(J.MaskAt[1], clBlack);
    EXPECT_EQ(Dest.Width(), 8);
  }
  // The hooks are global, so a stub left behind would be called by later tests with a reference to
  // a dead J.
  ResetLayerUtilsHooks();
}

TEST(LayerCompose, TransparentBackgroundStartsFromTheBackColour) {
  struct Case {
    const char* Name;
    int Opacity;
    bool Visible;
    bool BackColourShows;
  } Cases[] = {{"opaque", 100, true, false}, {"half opacity", 50, true, true}, {"hidden", 100, false, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case is rendered once over black and once over white. If the two pictures differ, the
    // back colour shows through; if they match, the background covers it.
    std::unique_ptr<TBitmap> Results[2];
    const TColor Back[2] = {clBlack, clWhite};
    for (int K = 0; K < 2; ++K) {
      TMyImageLayered Image;
      auto Bkg = TestPicture(10, 8, 6);
      Image.AddBackground(Bkg.get(), nullptr, QString());
      Image.CurrentLayer()->Opacity = static_cast<uint8_t>(C.Opacity);
      Image.CurrentLayer()->Visible = C.Visible;
      Image.BackColor = Back[K];
      Results[K] = Composite(Image);
      if (!C.Visible) {
        EXPECT_TRUE(SameBitmaps(*SolidBitmap(10, 8, Back[K]), *Results[K]));
      }
      if (!C.BackColourShows) {
        EXPECT_TRUE(SameBitmaps(*Bkg, *Results[K]));
      }
    }
    // Checks both directions at once: the pictures have to differ exactly when BackColourShows is
    // set. For half opacity this is the one check made.
    EXPECT_EQ(!SameBitmaps(*Results[0], *Results[1]), C.BackColourShows);
  }
}

TEST(LayerCompose, AdjustmentActsOnlyOnWhatLiesBelow) {
  TMyImageLayered Image;
  auto Bkg = TestPicture(16, 12, 2);
  Image.AddBackground(Bkg.get(), nullptr, QString());
  auto Pic = TestPicture(5, 4, 9);
  Image.AddLayer(Pic.get(), nullptr, TPoint{3, 2}, 100, QString());
  TAdjustLayerInfos A;
  A.Luminosity = 60;
  Image.AddLayerAdjust(A, 100, QString());
  // On top: everything changes, the layer included.
  const auto Top = Composite(Image);
  // (3, 2) is the first pixel of the small layer and (12, 10) lies outside its area (3,2)-(8,6),
  // so the adjustment is seen on both layers.
  EXPECT_NE(PixelAt(*Top, 3, 2), PixelAt(*Pic, 0, 0));
  EXPECT_NE(PixelAt(*Top, 12, 10), PixelAt(*Bkg, 12, 10));
  // Under the layer: the layer shows as it is, the background around it still changes.
  Image.Layers()->Move(2, 1);
  const auto Under = Composite(Image);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 5; ++X) EXPECT_EQ(PixelAt(*Under, 3 + X, 2 + Y), PixelAt(*Pic, X, Y));
  // With the adjustment in the middle of the stack, the bare background gets the same treatment as
  // before the move.
  EXPECT_EQ(PixelAt(*Under, 12, 10), PixelAt(*Top, 12, 10));
}

}  // namespace
