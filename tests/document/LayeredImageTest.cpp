/*
 * Checks the layered image without a panel or undo list: which layer is current, how coordinates
 * convert, and how the composite's size follows layer 0 as layers are inserted, resized, deleted
 * or handed to another image. Adding a layer makes it current, and several tests count on that
 * instead of selecting one.
 */
#include <gtest/gtest.h>

#include "LayerFixtures.h"

using namespace gwtest;

namespace {

TEST(LayeredImage, LayerIndexIgnoresValuesOutOfRange) {
  TMyImageLayered Image;
  Image.AddBackground(4, 4, clWhite, QStringLiteral("#0"));
  Image.AddLayer(2, 2, clRed, TPoint{1, 1}, 100, QStringLiteral("a"));
  // AddLayer left layer 1 current, so 0 is selected first. With two layers, 2 is the first index
  // past the end.
  Image.SetLayerIndex(0);
  for (int Bad : {2, -1, 99}) {
    Image.SetLayerIndex(Bad);
    EXPECT_EQ(Image.LayerIndex(), 0) << Bad;
  }
}

TEST(LayeredImage, CoordinateConversionsFollowTheCurrentLayer) {
  TMyImageLayered Image;
  Image.AddBackground(20, 20, clWhite, QString());
  Image.AddLayer(5, 5, clRed, TPoint{-3, 7}, 100, QString());
  // Going to the layer subtracts its position: 0 - (-3) = 3 and 0 - 7 = -7. Going back adds it,
  // and rectangles shift on all four sides without changing size.
  EXPECT_EQ(Image.BmpToLayer(TPoint{0, 0}), (TPoint{3, -7}));
  EXPECT_EQ(Image.LayerToBmp(TPoint{3, -7}), (TPoint{0, 0}));
  EXPECT_EQ(Image.BmpToLayer(TRect{0, 0, 4, 4}), (TRect{3, -7, 7, -3}));
  EXPECT_EQ(Image.LayerToBmp(TRect{0, 0, 5, 5}), (TRect{-3, 7, 2, 12}));
}

TEST(LayeredImage, DuplicateGivesAVisibleUnlockedCopyOnTop) {
  TFakeTextHook Hook;
  TMyImageLayered Image;
  BuildDocument(Image);
  TLayerItem* Src = Image.Layers()->GetItem(2);
  // Locked beforehand, so that the unlocked copy proves the flag is reset and not merely copied.
  Src->Locked = true;
  const int I = Image.DuplicateLayer(2, QStringLiteral("Dup"));
  EXPECT_EQ(I, 5);
  EXPECT_EQ(Image.LayerIndex(), 5);
  TLayerItem* D = Image.Layers()->GetItem(5);
  EXPECT_TRUE(D->Visible);
  EXPECT_FALSE(D->Locked);
  EXPECT_EQ(D->Caption, QStringLiteral("Dup"));
  EXPECT_EQ(D->Color, Src->Color);
  // The first copy made six layers, so 6 is one past the last. A bad index returns -1 and adds
  // nothing.
  EXPECT_EQ(Image.DuplicateLayer(6, QString()), -1);
  EXPECT_EQ(Image.DuplicateLayer(-1, QString()), -1);
  // The text payload is copied, not shared.
  const int T = Image.DuplicateLayer(4, QStringLiteral("T2"));
  ASSERT_NE(Image.Layers()->GetItem(T)->Data(), nullptr);
  EXPECT_NE(Image.Layers()->GetItem(T)->Data(), Image.Layers()->GetItem(4)->Data());
}

TEST(LayeredImage, CompositeFollowsTheBackground) {
  TMyImageLayered Image;
  Image.AddBackground(8, 6, clRed, QString());
  EXPECT_EQ(Image.Bitmap()->Width(), 8);
  EXPECT_EQ(Image.Bitmap()->Height(), 6);
  Image.AddLayer(2, 2, clRed, TPoint{}, 100, QString());
  Image.AddLayer(2, 2, clRed, TPoint{}, 100, QString());
  auto Big = SolidBitmap(30, 12, clBlue);
  // The new background takes index 0, moves the other three layers up by one and becomes current.
  Image.InsertNewBackground(Big.get(), nullptr, QStringLiteral("#0"));
  EXPECT_EQ(Image.Layers()->Count(), 4);
  EXPECT_EQ(Image.LayerIndex(), 0);
  EXPECT_EQ(Image.Bitmap()->Width(), 30);
  // A change of the background's size reaches the composite at once; the old background
  // no longer drives it.
  Image.Layers()->GetItem(0)->Bitmap()->SetSize(40, 41);
  EXPECT_EQ(Image.Bitmap()->Width(), 40);
  EXPECT_EQ(Image.Bitmap()->Height(), 41);
  // Layer 1 is the former background. Resizing it leaves the composite at 40, but once the
  // background is deleted it becomes layer 0 and its width of 3 counts.
  Image.Layers()->GetItem(1)->Bitmap()->SetSize(3, 3);
  EXPECT_EQ(Image.Bitmap()->Width(), 40);
  Image.DeleteBackground();
  EXPECT_EQ(Image.Bitmap()->Width(), 3);
  EXPECT_EQ(Image.LayerIndex(), 0);
  Image.Layers()->Clear();
  EXPECT_TRUE(Image.Bitmap()->Empty());
  EXPECT_EQ(Image.LayerIndex(), -1);
}

TEST(LayeredImage, ExpandLayer) {
  struct Case {
    TRect R;
    bool Expanded;
    TRect Bounds;
  } Cases[] = {
      {TRect{0, 0, 5, 5}, true, TRect{0, 0, 30, 30}},
      {TRect{5, 5, 0, 0}, true, TRect{0, 0, 30, 30}},       // normalised
      {TRect{22, 22, 25, 25}, false, TRect{20, 20, 30, 30}},  // inside
      {TRect{25, 25, 60, 60}, true, TRect{20, 20, 40, 40}},   // cut to the 40 x 40 image
      {TRect{-10, -10, -5, -5}, false, TRect{20, 20, 30, 30}},
  };
  // The result is the union of the layer's bounds and the rectangle cut to the image.
  // (25,25)-(60,60) is cut to (25,25)-(40,40), and joined with (20,20)-(30,30) gives
  // (20,20)-(40,40). A rectangle wholly outside the image leaves nothing to add.
  for (const Case& C : Cases) {
    TMyImageLayered Image;
    Image.AddBackground(40, 40, clWhite, QString());
    Image.AddLayer(10, 10, RGB(1, 2, 3), TPoint{20, 20}, 100, QString());
    TLayerItem* L = Image.CurrentLayer();
    EXPECT_EQ(Image.ExpandLayer(L, C.R), C.Expanded);
    EXPECT_EQ(L->BoundsRect(), C.Bounds);
    // The old top left pixel must stay at the same place in the image: at (20, 20) in the bitmap
    // when the layer now starts at (0, 0), at (0, 0) when its corner has not moved.
    EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 20 - C.Bounds.Left, 20 - C.Bounds.Top), RGB(1, 2, 3));
    EXPECT_TRUE(L->Mask()->Empty());
    // The background is refused, even for a rectangle larger than the image.
    EXPECT_FALSE(Image.ExpandLayer(Image.Layers()->GetItem(0), TRect{0, 0, 99, 99}));
  }
}

TEST(LayeredImage, GetImageLayersEmptiesTheSource) {
  TFakeTextHook Hook;
  TMyImageLayered A, B;
  BuildDocument(A);
  A.ColorCount = 16;
  // Taken before the transfer, because afterwards A has no layers left to compare with.
  const auto Digest = DocumentDigest(A);
  B.GetImageLayers(&A);
  EXPECT_EQ(DocumentDigest(B), Digest);
  EXPECT_EQ(B.LayerIndex(), 0);
  EXPECT_EQ(B.ColorCount, 16);
  EXPECT_EQ(A.Layers()->Count(), 0);
  EXPECT_EQ(A.LayerIndex(), -1);
  EXPECT_EQ(A.ColorCount, 0);
  EXPECT_EQ(B.Bitmap()->Width(), 24);
  // The moved list tells its new image about deletions.
  B.SetLayerIndex(4);
  B.Layers()->Delete(4);
  // Deleting the last layer while it is current moves the selection down to the new last one.
  EXPECT_EQ(B.LayerIndex(), 3);
  TMyImageLayered C;
  // Unlike GetImageLayers, Assign copies: B keeps its layers, so both digests can be compared
  // afterwards.
  C.Assign(&B);
  EXPECT_EQ(DocumentDigest(C), DocumentDigest(B));
}

}  // namespace
