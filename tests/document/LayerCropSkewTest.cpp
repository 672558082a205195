// Skewing the layers with the background, cropping a layer or the canvas to the
// selection.
#include <gtest/gtest.h>

#include "LayerFixtures.h"
#include "document/LayerStack.h"
#include "pixel/ImgUtils.h"

namespace {

using namespace gwtest;

// The colour of image point (X, Y) as layer L holds it (clNone where L is transparent or
// absent there).
TColor LayerColorAt(const TLayerItem& L, int X, int Y) {
  const int LX = X - L.Pos.X, LY = Y - L.Pos.Y;
  if (LX < 0 || LY < 0 || LX >= L.Bitmap()->Width() || LY >= L.Bitmap()->Height()) return clNone;
  if (L.Mask() && !L.Mask()->Empty() && PixelAt(*L.Mask(), LX, LY) != clBlack) return clNone;
  return PixelAt(*L.Bitmap(), LX, LY);
}

TEST(LayerSkew, EveryLayerStaysOnTheBackgroundPixelsItCovered) {
  // A layer cut out of the background at its own place must, after the same skew, still
  // show exactly the background's pixels under it: integer factors move whole pixels.
  for (const auto& [FX, FY] : std::vector<std::pair<double, double>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    SCOPED_TRACE(testing::Message() << FX << ", " << FY);
    TFakeTextHook Hook;
    TMyImageLayered Image;
    auto Pic = TestPicture(24, 16, 3);
    Image.AddBackground(Pic.get(), nullptr, QStringLiteral("#0"));
    TBitmap Part;
    CopyBitmapRect(Pic.get(), &Part, TRect(5, 4, 12, 9));
    Image.AddLayer(&Part, nullptr, TPoint{5, 4}, 100, QStringLiteral("#1"));
    Image.AddLayerColor(clRed, 50, false, QStringLiteral("#2"));
    // The background skewed the same way, its skewed bounds starting at (0, 0).
    TLayerItem* Bkg = Image.Layers()->GetItem(0);
    Bkg->Skew(FX, FY);
    const TPoint Shift = Bkg->Pos;
    Bkg->Pos = TPoint{0, 0};
    SkewAllLayers(&Image, FX, FY, 24, 16);
    const TLayerItem* L = Image.Layers()->GetItem(1);
    EXPECT_EQ(Image.Layers()->GetItem(2)->Pos, TPoint(0, 0)) << "a colour layer has no position";
    int Compared = 0;
    for (int Y = 0; Y < Bkg->Bitmap()->Height(); ++Y)
      for (int X = 0; X < Bkg->Bitmap()->Width(); ++X) {
        const TColor C = LayerColorAt(*L, X, Y);
        if (C == clNone) continue;
        ASSERT_EQ(C, LayerColorAt(*Bkg, X, Y)) << "at " << X << ", " << Y << " (background moved by " << Shift.X
                                                << ", " << Shift.Y << ")";
        ++Compared;
      }
    EXPECT_EQ(Compared, 7 * 5) << "every pixel of the layer is still on the picture";
  }
}

TEST(LayerCrop, LayerCropKeepsThePartInPlaceAndShapesTheMask) {
  TMyImageLayered Image;
  auto Bkg = TestPicture(30, 20, 1);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Pic = TestPicture(10, 8, 2);
  Image.AddLayer(Pic.get(), nullptr, TPoint{4, 3}, 100, QStringLiteral("#1"));
  TLayerItem* L = Image.Layers()->GetItem(1);
  // The shape: a diagonal, white (outside) above it.
  auto Shape = MakeBitmap(5, 4, [](int x, int y) { return x > y ? clWhite : clBlack; });
  ASSERT_TRUE(CropLayerToSelection(L, TRect(2, 1, 7, 5), Shape.get()));
  EXPECT_EQ(L->Pos, TPoint(6, 4));
  ASSERT_EQ(L->Bitmap()->Width(), 5);
  ASSERT_EQ(L->Bitmap()->Height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(PixelAt(*L->Bitmap(), x, y), PixelAt(*Pic, x + 2, y + 1));
      EXPECT_EQ(PixelAt(*L->Mask(), x, y), x > y ? clWhite : clBlack) << x << ", " << y;
    }
  // A selection beside the layer holds none of its pixels: nothing changes.
  const std::string Before = LayerDigest(*L);
  EXPECT_FALSE(CropLayerToSelection(L, TRect(40, 40, 50, 50), nullptr));
  EXPECT_EQ(LayerDigest(*L), Before);
}

TEST(LayerCrop, CanvasCropMovesLayersAndLeavesTheirBitmaps) {
  TMyImageLayered Image;
  auto Bkg = TestPicture(200, 150, 1);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Pic = TestPicture(10, 10, 2);
  Image.AddLayer(Pic.get(), nullptr, TPoint{50, 50}, 100, QStringLiteral("#1"));
  EXPECT_EQ(CropCanvasToSelection(&Image, TRect(10, 20, 110, 120), nullptr, clWhite), TRect(10, 20, 110, 120));
  const TLayerItem* B = Image.Layers()->GetItem(0);
  EXPECT_EQ(B->Bitmap()->Width(), 100);
  EXPECT_EQ(B->Bitmap()->Height(), 100);
  EXPECT_EQ(PixelAt(*B->Bitmap(), 0, 0), PixelAt(*Bkg, 10, 20));
  EXPECT_EQ(PixelAt(*B->Bitmap(), 99, 99), PixelAt(*Bkg, 109, 119));
  // The layer moves with the picture; its bitmap stays as it was.
  EXPECT_EQ(Image.Layers()->GetItem(1)->Pos, TPoint(40, 30));
  EXPECT_EQ(BitmapDigest(*Image.Layers()->GetItem(1)->Bitmap()), BitmapDigest(*Pic));
}

TEST(LayerCrop, CanvasCropOutsideTheShapePaintsOrMakesTransparent) {
  auto Shape = MakeBitmap(6, 4, [](int x, int) { return x < 3 ? clBlack : clWhite; });
  // Without alpha: the fill colour outside the shape.
  {
    TMyImageLayered Image;
    auto Bkg = SolidBitmap(12, 10, clBlue);
    Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    CropCanvasToSelection(&Image, TRect(2, 3, 8, 7), Shape.get(), clYellow);
    const TBitmap* B = Image.Layers()->GetItem(0)->Bitmap();
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(*B, x, 1), x < 3 ? clBlue : clYellow) << x;
  }
  // With alpha: transparent outside the shape, colours kept; a rectangle that runs past
  // the image keeps the shape aligned with the part asked for.
  {
    TMyImageLayered Image;
    auto Bkg = SolidBitmap(12, 10, clBlue);
    auto Mask = SolidBitmap(12, 10, clBlack);
    Image.AddBackground(Bkg.get(), Mask.get(), QStringLiteral("#0"));
    EXPECT_EQ(CropCanvasToSelection(&Image, TRect(-1, 3, 5, 7), Shape.get(), clYellow), TRect(0, 3, 5, 7));
    const TLayerItem* B = Image.Layers()->GetItem(0);
    ASSERT_EQ(B->Mask()->Width(), 5);
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(PixelAt(*B->Mask(), x, 0), x + 1 < 3 ? clBlack : clWhite) << x;
      EXPECT_EQ(PixelAt(*B->Bitmap(), x, 0), clBlue);
    }
  }
}

}  // namespace
