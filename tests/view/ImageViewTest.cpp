/*
 * Checks the plain and the layered image view by changing a shown view and reading pixels back
 * from its Screen() surface. Changes that wait for a paint are followed by UpdateNow before the
 * surface is read. Several tests compare what partial drawing left there with a full paint forced
 * by Invalidate, which exposes seams and stale pixels. The layered tests take the document's own
 * DrawImageLayers result as the reference and detach the view with SetImage(nullptr), apart from
 * the one where the document is destroyed first.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstring>
#include <functional>
#include <vector>

#include "ViewFixtures.h"
#include "document/LayerPaint.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "view/MyImageLayeredView.h"

using namespace viewtest;
using gwtest::SameBitmaps;

namespace {

// A view that counts the scroll notifications it receives.
class TCountingView : public TMyImage {
 public:
  // One entry per notification in order of arrival, so a test can check the order of the axes as
  // well as the count.
  std::vector<TPoint> Scrolls;

 protected:
  void ImageScrolled(int DX, int DY) override {
    Scrolls.push_back({DX, DY});
    // Handing the call on keeps the view's normal scrolling behaviour while it is being counted.
    TMyImage::ImageScrolled(DX, DY);
  }
};

// Fractional zooms and an odd-sized bitmap bring out rounding errors: the image rectangle must
// convert both ways without losing or gaining a row or column.
TEST(ImageView, ConversionsMapTheImageRectangleExactlyAtEveryZoom) {
  auto V = ShownView<TMyImage>(300, 200);
  auto B = gwtest::SolidBitmap(123, 77, clRed);
  V->SetBitmap(B.get());
  for (double Z : {0.07, 0.1, 0.33, 0.5, 0.77, 1.0, 1.5, 2.0, 3.0, 7.3}) {
    V->SetZoom(Z);
    const TRect IR = V->ImgRect();
    EXPECT_EQ(V->ClientToBmp(IR), (TRect{0, 0, 123, 77})) << Z;
    EXPECT_EQ(V->BmpToClient(TRect{0, 0, 123, 77}), IR) << Z;
    // The last row and column land on the last client row and column.
    EXPECT_EQ(V->ClientToBmp(TPoint{IR.Right - 1, IR.Bottom - 1}), (TPoint{122, 76})) << Z;
    // The last pixel goes to the end of the image, not to the start of its own block: at zoom 3,
    // 122 * 3 is 366, but 368 is expected, the last of 369 columns.
    EXPECT_EQ(V->BmpToClient(TPoint{122, 76}), (TPoint{IR.Right - 1, IR.Bottom - 1})) << Z;
  }
  V->SetZoom(3);
  const TRect IR = V->ImgRect();
  // At zoom 3 client offset 5 falls in the block of image pixel 1, as 5 / 3 is 1. Going back gives
  // offset 3, the start of that block, so a point does not survive the round trip.
  EXPECT_EQ(V->ClientToBmp(TPoint{IR.Left + 5, IR.Top + 5}), (TPoint{1, 1}));
  EXPECT_EQ(V->BmpToClient(TPoint{1, 1}), (TPoint{IR.Left + 3, IR.Top + 3}));
}

TEST(ImageView, PaintsTheZoomedImageInsideItsMarginOnTheViewColour) {
  auto V = ShownView<TMyImage>(200, 150);
  auto B = gwtest::BitmapFromPattern({"#..", ".#.", "..#"});
  V->SetBitmap(B.get());
  V->SetColor(clBlue);
  V->SetZoom(4);
  V->UpdateNow();
  // The default margin is 8 and three pixels at zoom 4 take 12, hence 8 to 20.
  EXPECT_EQ(V->ImgRect(), (TRect{8, 8, 20, 20}));
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X) {
      TColor Want = clBlue;
      // Dividing the offset by 4 gives the image column or row. The pattern is black where the two
      // agree, so (13, 14) is column 1, row 1 and black.
      if (X >= 8 && X < 20 && Y >= 8 && Y < 20) Want = (X - 8) / 4 == (Y - 8) / 4 ? clBlack : clWhite;
      ASSERT_EQ(ScreenPixel(*V, X, Y), Want) << X << "," << Y;
    }
}

// Compares what the widget really puts on screen with the surface the other tests read, so that
// their results also hold for what the user sees.
TEST(ImageView, TheScreenShowsTheSurface) {
  auto V = ShownView<TMyImage>(160, 120);
  auto B = gwtest::TestPicture(100, 70);
  V->SetBitmap(B.get());
  V->SetZoom(1.5);
  const QImage Shown = V->viewport()->grab().toImage();
  // The loop uses the same coordinates for both pictures, which holds only if the grab has one
  // pixel for each view pixel.
  ASSERT_EQ(Shown.width(), 160);
  for (int Y = 0; Y < 120; Y += 5)
    for (int X = 0; X < 160; X += 5) {
      const QRgb C = Shown.pixel(X, Y);
      // QRgb and TColor order their bytes differently, so the colour is rebuilt from its channels.
      ASSERT_EQ(RGB(qRed(C), qGreen(C), qBlue(C)), ScreenPixel(*V, X, Y)) << X << "," << Y;
    }
}

TEST(ImageView, BorderShadowAndTheirLimits) {
  auto V = ShownView<TMyImage>(100, 100);
  V->SetShadowSize(13);
  // 13 is beyond the accepted range, and the size still reads 0 after it.
  EXPECT_EQ(V->ShadowSize(), 0);
  V->SetShadowSize(4);
  EXPECT_EQ(V->ShadowSize(), 4);
  V->SetColor(clWhite);
  V->SetBorderColor(clRed);
  auto Big = gwtest::SolidBitmap(20, 20, clLime);
  V->SetBitmap(Big.get());
  V->UpdateNow();
  // The border line lies one pixel outside the image; the shadow darkens below it.
  EXPECT_EQ(ScreenPixel(*V, 7, 7), clRed);
  // The 20 pixel image covers 8 to 27, so its border lies at 7 and at 28.
  EXPECT_EQ(ScreenPixel(*V, 28, 15), clRed);
  EXPECT_NE(ScreenPixel(*V, 15, 30), clWhite);
  // A 5 x 5 image is 7 x 7 with its border line: too small for a shadow.
  auto Small = gwtest::SolidBitmap(5, 5, clLime);
  V->SetBitmap(Small.get());
  V->UpdateNow();
  // The small image ends at 12 and its border at 13, so a shadow would have to show up in the rows
  // from 14 down.
  for (int Y = 14; Y < 20; ++Y)
    for (int X = 8; X < 20; ++X) EXPECT_EQ(ScreenPixel(*V, X, Y), clWhite) << X << "," << Y;
}

TEST(ImageView, GridAppearsFromTwoScreenPixelsAndFallsOnWholeUnits) {
  auto V = ShownView<TMyImage>(400, 300);
  // With no margin, client and image coordinates are equal at zoom 1, so the columns found below
  // are image columns.
  V->SetMarge(0);
  auto B = gwtest::SolidBitmap(2000, 1500, clWhite);
  V->SetBitmap(B.get());
  V->GridColor = clRed;
  V->SetShowGrid(true);
  auto Count = [&](int Y) {
    int N = 0;
    for (int X = 0; X < 400; ++X) N += ScreenPixel(*V, X, Y) == clRed;
    return N;
  };
  // A spacing of 16 image pixels would be 1.6 screen pixels here and exactly 2 at 0.125, the first
  // zoom where lines are expected.
  V->SetZoom(0.1);
  V->UpdateNow();
  EXPECT_EQ(Count(50), 0);
  V->SetZoom(0.125);
  V->UpdateNow();
  EXPECT_GT(Count(50), 0);
  // One centimetre at 96 dpi: 37.795... pixels, lines at 37, 75, 113.
  V->SetZoom(1);
  V->GridUnit = 1;
  // GridUnit is a plain field, so nothing tells the view that it changed; the paint has to be
  // requested.
  V->Invalidate();
  V->UpdateNow();
  std::vector<int> Columns;
  for (int X = 0; X < 120; ++X)
    if (ScreenPixel(*V, X, 5) == clRed) Columns.push_back(X);
  // Each line is cut down from the exact multiple: 37.795, 75.59 and 113.39 give 37, 75 and 113.
  // Adding up a rounded 37 would drift to 74 and 111. Row 5 lies above the first horizontal line,
  // so only vertical lines are counted.
  EXPECT_EQ(Columns, (std::vector<int>{37, 75, 113}));
}

TEST(ImageView, EmptyBitmapFillsWithTheColourAndStillReportsThePaint) {
  auto V = ShownView<TMyImage>(60, 40);
  V->SetColor(clYellow);
  // Attached after the view is shown, so paints made while it was being set up are not counted.
  QSignalSpy Painted(V.get(), &TMyCustomImage::OnPaint);
  V->Invalidate();
  V->UpdateNow();
  EXPECT_EQ(Painted.count(), 1);
  for (int Y = 0; Y < 40; Y += 7)
    for (int X = 0; X < 60; X += 7) EXPECT_EQ(ScreenPixel(*V, X, Y), clYellow);
}

// While painting is locked, neither a new bitmap nor a direct repaint may touch the surface, raise
// a signal or change LastPaintedRect.
TEST(ImageView, LockedPaintDrawsNothingAndReportsNothing) {
  auto V = ShownView<TMyImage>(60, 40);
  auto B = gwtest::SolidBitmap(10, 10, clRed);
  V->SetBitmap(B.get());
  V->UpdateNow();
  const TRect Last = V->LastPaintedRect();
  auto Before = Snapshot(*V);
  QSignalSpy Painted(V.get(), &TMyCustomImage::OnPaint);
  QSignalSpy Drawn(V.get(), &TMyCustomImage::OnDraw);
  V->LockPaint(true);
  auto Green = gwtest::SolidBitmap(10, 10, clLime);
  V->SetBitmap(Green.get());
  V->UpdateNow();
  V->RepaintBmpRect({0, 0, 10, 10});
  EXPECT_EQ(Painted.count(), 0);
  EXPECT_EQ(Drawn.count(), 0);
  EXPECT_EQ(V->LastPaintedRect(), Last);
  EXPECT_TRUE(SameBitmaps(*Before, *V->Screen()));
  V->LockPaint(false);
  // RepaintBmpRect draws at once, so the surface is read without UpdateNow.
  V->RepaintBmpRect({0, 0, 10, 10});
  EXPECT_EQ(ScreenPixel(*V, 12, 12), clLime);
}

TEST(ImageView, ScrollByNotifiesOncePerAxis) {
  auto V = ShownView<TCountingView>(100, 80);
  auto B = gwtest::SolidBitmap(400, 300, clRed);
  V->SetBitmap(B.get());
  V->UpdateNow();
  QSignalSpy Scrolled(V.get(), &TMyCustomImage::OnScroll);
  V->ScrollBy(0, 0);
  EXPECT_EQ(Scrolled.count(), 0);
  EXPECT_TRUE(V->Scrolls.empty());
  V->ScrollBy(10, 10);
  EXPECT_EQ(Scrolled.count(), 2);
  // The horizontal part is reported first and each call carries a single axis, never both in one.
  EXPECT_EQ(V->Scrolls, (std::vector<TPoint>{{10, 0}, {0, 10}}));
  // The margin puts the image at 8, and scrolling by 10 takes it to -2.
  EXPECT_EQ(V->ImgRect().TopLeft(), (TPoint{-2, -2}));
}

// The surface after scrolling (moved pixels plus painted strips) equals a full paint.
TEST(ImageView, ScrolledSurfaceEqualsAFreshPaint) {
  for (double Z : {1.0, 3.0, 0.5}) {
    auto V = ShownView<TMyImage>(200, 150);
    auto B = gwtest::TestPicture(400, 300);
    V->SetBitmap(B.get());
    V->SetZoom(Z);
    V->UpdateNow();
    V->ScrollBy(37, 23);
    // Scrolling back to the left uncovers a strip on the other side from the first scroll, so both
    // directions are checked.
    V->ScrollBy(-11, 5);
    // Taken with no UpdateNow in between: ScrollBy itself must leave the surface complete.
    auto Scrolled = Snapshot(*V);
    V->Invalidate();
    V->UpdateNow();
    EXPECT_TRUE(SameBitmaps(*V->Screen(), *Scrolled)) << "zoom " << Z;
  }
}

TEST(ImageView, CenteredImageSitsInTheMiddleWhateverTheMargin) {
  for (int Marge : {0, 8, 30}) {
    auto V = ShownView<TMyImage>(200, 150);
    auto B = gwtest::SolidBitmap(40, 20, clRed);
    V->SetBitmap(B.get());
    V->SetMarge(Marge);
    V->SetCentered(true);
    // (200 - 40) / 2 is 80 and (150 - 20) / 2 is 65; the margin plays no part.
    EXPECT_EQ(V->ImgRect(), (TRect{80, 65, 120, 85})) << Marge;
  }
}

TEST(ImageView, AutoZoomFitsTheImageInsideTheMargins) {
  auto V = ShownView<TMyImage>(216, 216);
  auto B = gwtest::SolidBitmap(800, 400, clRed);
  V->SetBitmap(B.get());
  // Starting from an image far larger than the view makes AutoZoom work from an overflowing state.
  V->SetZoom(3);
  V->AutoZoom();
  // The margins leave 200 pixels each way. The width needs 200 / 800 = 0.25 and the height 200 /
  // 400 = 0.5, and the smaller factor wins so that both fit.
  EXPECT_DOUBLE_EQ(V->Zoom(), 0.25);
  EXPECT_EQ(V->ImgRect(), (TRect{8, 8, 208, 108}));
  EXPECT_EQ(V->horizontalScrollBar()->maximum(), 0);
}

TEST(ImageView, CheckerboardUnderTransparentBitmapsStaysFixedToTheImage) {
  auto V = ShownView<TMyImage>(120, 100);
  auto Brush = CreateTransparentBrush(4);
  EXPECT_EQ(gwtest::PixelAt(*Brush, 0, 0), 0xC3C3C3);
  EXPECT_EQ(gwtest::PixelAt(*Brush, 4, 0), clWhite);
  EXPECT_EQ(gwtest::PixelAt(*Brush, 5, 5), 0xC3C3C3);
  auto B = gwtest::SolidBitmap(300, 300, clRed);
  B->Transparent = true;  // the bottom-left colour, red, is left out everywhere
  V->SetBitmap(B.get());
  V->UpdateNow();
  const TColor First = ScreenPixel(*V, 8, 8);
  V->ScrollBy(3, 0);
  V->Invalidate();
  V->UpdateNow();
  // Image pixel (3, 0) now lies at client (8, 8): the squares moved with the image.
  EXPECT_EQ(ScreenPixel(*V, 5, 8), First);
  // Image pixel (3, 0) is expected in the same square as (0, 0), so the colour stays the same.
  EXPECT_EQ(ScreenPixel(*V, 8, 8), First == clWhite ? clWhite : 0xC3C3C3);
}

// Border, shadow and grid are all switched on, so each drawing step has to come out the same
// through the buffer as directly.
TEST(ImageView, DoubleBufferedDrawingGivesTheSamePicture) {
  for (double Z : {0.5, 1.0, 3.0}) {
    auto V = ShownView<TMyImage>(200, 150);
    auto B = gwtest::TestPicture(120, 90);
    V->SetBitmap(B.get());
    V->SetBorderColor(clRed);
    V->SetShadowSize(5);
    V->SetShowGrid(true);
    V->GridWidth = 8;
    V->SetZoom(Z);
    V->UpdateNow();
    auto Direct = Snapshot(*V);
    V->DoubleBuffer = true;
    V->Invalidate();
    V->UpdateNow();
    EXPECT_TRUE(SameBitmaps(*Direct, *V->Screen())) << Z;
  }
}

// ---------------------------------------------------------------------------
// The layered view.

struct LayeredDoc {
  TMyImageLayered Doc;
  LayeredDoc(int W, int H) {
    auto Bkg = gwtest::TestPicture(W, H);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("bkg"));
  }
};

TEST(LayeredView, ShowsTheCompositionOfTheLayersAtZoomOne) {
  LayeredDoc D(120, 90);
  auto Top = gwtest::SolidBitmap(40, 30, clBlue);
  D.Doc.AddLayer(Top.get(), nullptr, {20, 10}, 50, QStringLiteral("top"));
  auto V = ShownView<TMyImageLayeredView>(200, 150);
  V->SetImage(&D.Doc);
  V->UpdateNow();
  TBitmap Expected(120, 90, TPixelFormat::pf24bit);
  D.Doc.DrawImageLayers(0, 0, &Expected);
  TBitmap Shown(120, 90, TPixelFormat::pf24bit);
  // The default margin shifts the image by 8 rows and 8 columns; at three bytes a pixel the
  // columns make an offset of 8 * 3 bytes.
  for (int Y = 0; Y < 90; ++Y)
    std::memcpy(Shown.ScanLine(Y), V->Screen()->ScanLine(Y + 8) + 8 * 3, 120 * 3);
  EXPECT_TRUE(SameBitmaps(Expected, Shown));
  V->SetImage(nullptr);
}

TEST(LayeredView, TransparentBackgroundShowsTheCheckerboardAndOverlaysTint) {
  TMyImageLayered Doc;
  Doc.AddBackground(64, 64, clRed, QStringLiteral("bkg"));
  Doc.Layers()->GetItem(0)->Opacity = 0;  // nothing drawn but the checkerboard
  auto V = ShownView<TMyImageLayeredView>(100, 100);
  V->SetImage(&Doc);
  V->UpdateNow();
  EXPECT_EQ(ScreenPixel(*V, 8, 8), 0xC3C3C3);
  // The squares are 8 image pixels wide and start at the image's corner, so client x = 16 begins
  // the second one.
  EXPECT_EQ(ScreenPixel(*V, 16, 8), clWhite);
  EXPECT_EQ(ScreenPixel(*V, 16, 16), 0xC3C3C3);
  // Neither Invalidate nor a repaint call follows: the view has to take up the change from the
  // document.
  Doc.SetOverlayFx(TOverlayFx::ofxBlack);
  V->UpdateNow();
  // White tinted toward black by 60 percent.
  const TColor C = ScreenPixel(*V, 16, 8);
  EXPECT_EQ(GetRValue(C), GetGValue(C));
  // 40 percent of 255 is 102, and the bounds leave room for rounding.
  EXPECT_LT(GetRValue(C), 110);
  EXPECT_GT(GetRValue(C), 95);
  V->SetImage(nullptr);
}

TEST(LayeredView, PartialRepaintsAndScrollsMatchAFullPaintAtEveryZoom) {
  LayeredDoc D(500, 400);
  auto Top = gwtest::TestPicture(150, 120, 7);
  auto Mask = gwtest::SolidBitmap(150, 120, 0x808080);
  D.Doc.AddLayer(Top.get(), Mask.get(), {60, 40}, 80, QStringLiteral("top"));
  for (double Z : {0.5, 1.0, 2.0}) {
    auto V = ShownView<TMyImageLayeredView>(220, 170);
    V->SetImage(&D.Doc);
    V->SetZoom(Z);
    V->UpdateNow();
    V->ScrollBy(41, 17);
    // The rectangle lies within the upper layer, whose mask and opacity must blend the same in a
    // partial repaint as in a full one.
    V->RepaintBmpRect({70, 50, 90, 80});
    auto Partial = Snapshot(*V);
    V->Invalidate();
    V->UpdateNow();
    EXPECT_TRUE(SameBitmaps(*V->Screen(), *Partial)) << "zoom " << Z;
    V->SetImage(nullptr);
  }
}


// The view shows the document's composite, read back from the screen at zoom 1 with the
// default margin.
std::unique_ptr<TBitmap> ShownImage(TMyImageLayeredView& V, int W, int H) {
  auto Shown = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  // Works only for an unscrolled view, and W + 8 and H + 8 must fit on the surface, or the copy
  // reads past its rows.
  for (int Y = 0; Y < H; ++Y) std::memcpy(Shown->ScanLine(Y), V.Screen()->ScanLine(Y + 8) + 8 * 3, size_t(W) * 3);
  return Shown;
}

// Draws the document without any view, as the reference for what should be on screen.
std::unique_ptr<TBitmap> Composed(TMyImageLayered& Doc) {
  auto B = std::make_unique<TBitmap>(Doc.Bitmap()->Width(), Doc.Bitmap()->Height(), TPixelFormat::pf24bit);
  Doc.DrawImageLayers(0, 0, B.get());
  return B;
}

// Each announced change shows the image again without anyone asking the view: the
// change is made behind the view's back (no repaint hook runs), then announced.
TEST(LayeredView, AnnouncedChangesShowTheImageAgain) {
  struct Case {
    const char* Name;
    std::function<void(TMyImageLayered&)> Change;
  };
  const std::vector<Case> Cases = {
      {"layer hidden", [](TMyImageLayered& D) {
         D.Layers()->GetItem(1)->Visible = false;
         D.NotifyLayerChanged(1);
       }},
      {"opacity", [](TMyImageLayered& D) {
         D.Layers()->GetItem(1)->Opacity = 100;
         D.NotifyLayerChanged(1);
       }},
      {"all moved", [](TMyImageLayered& D) {
         D.Layers()->GetItem(1)->Pos = {50, 40};
         D.NotifyLayersReset();
       }},
      {"mode", [](TMyImageLayered& D) {
         // The layer is moved without an announcement of its own, so there is a visible difference
         // that only SetColorCount can bring to the screen.
         D.Layers()->GetItem(1)->Pos = {5, 5};
         D.SetColorCount(256);
       }},
  };
  for (const Case& C : Cases) {
    LayeredDoc D(120, 90);
    auto Top = gwtest::SolidBitmap(40, 30, clBlue);
    D.Doc.AddLayer(Top.get(), nullptr, {20, 10}, 50, QStringLiteral("top"));
    auto V = ShownView<TMyImageLayeredView>(200, 150);
    V->SetImage(&D.Doc);
    V->UpdateNow();
    auto Before = ShownImage(*V, 120, 90);
    C.Change(D.Doc);
    V->UpdateNow();
    auto Expected = Composed(D.Doc);
    // Proves that the change alters the picture; otherwise a view that never repainted would pass
    // the next check.
    EXPECT_FALSE(SameBitmaps(*Before, *Expected)) << C.Name << ": the change must show";
    EXPECT_TRUE(SameBitmaps(*Expected, *ShownImage(*V, 120, 90))) << C.Name;
    V->SetImage(nullptr);
  }
}

TEST(LayeredView, ANewSizeRefitsTheScrollRangeAndTheImage) {
  LayeredDoc D(120, 90);
  auto V = ShownView<TMyImageLayeredView>(200, 150);
  V->SetImage(&D.Doc);
  V->UpdateNow();
  EXPECT_FALSE(V->horizontalScrollBar()->isVisible() && V->horizontalScrollBar()->maximum() > 0);
  auto Big = gwtest::TestPicture(600, 80, 3);
  // The new 600 by 80 background changes the document's size while the view is attached, and the
  // view must follow by itself.
  D.Doc.AddBackground(Big.get(), nullptr, QStringLiteral("bkg"));
  V->UpdateNow();
  // 600 pixels and two margins in a 200 pixel view: the rest scrolls.
  EXPECT_GE(V->horizontalScrollBar()->maximum(), 600 + 16 - V->viewport()->width());
  auto Expected = Composed(D.Doc);
  // Only the columns right of the margin that fit in the view can be read back, so the comparison
  // stops there.
  const int W = std::min(V->viewport()->width() - 8, 600);
  TBitmap Part(W, 80, TPixelFormat::pf24bit);
  for (int Y = 0; Y < 80; ++Y) std::memcpy(Part.ScanLine(Y), Expected->ScanLine(Y), size_t(W) * 3);
  EXPECT_TRUE(SameBitmaps(Part, *ShownImage(*V, W, 80)));
  V->SetImage(nullptr);
}

// The inner block destroys the document while the view still shows it. The view must drop its
// pointer, and the paint afterwards has to work without a document.
TEST(LayeredView, ADocumentThatGoesFirstLeavesTheViewEmpty) {
  auto V = ShownView<TMyImageLayeredView>(200, 150);
  {
    LayeredDoc D(120, 90);
    V->SetImage(&D.Doc);
    V->UpdateNow();
    EXPECT_EQ(V->Image(), &D.Doc);
  }
  EXPECT_EQ(V->Image(), nullptr);
  V->Invalidate();
  V->UpdateNow();
  // Nothing but the view's colour is left.
  EXPECT_EQ(ScreenPixel(*V, 60, 50), ColorToRGB(V->Color()));
}

}  // namespace
