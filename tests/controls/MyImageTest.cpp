#include "controls/MyImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;
using MyImage::TMyImage;

constexpr TColor kBack = 0x00D0C0B0;

TColor PixelOf(const QImage& Image, int X, int Y) {
  const QRgb P = Image.pixel(X, Y);
  return RGB(qRed(P), qGreen(P), qBlue(P));
}

class ImageTest : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> Host;
  TMyImage* Image = nullptr;

  void SetUp() override {
    Host = std::make_unique<QWidget>();
    QPalette P = Host->palette();
    P.setColor(QPalette::Window, QColor(0xB0, 0xC0, 0xD0));
    Host->setPalette(P);
    Host->resize(300, 300);
    auto* I = new TMyImage(Host.get());
    I->setObjectName(QStringLiteral("ImgGlyph"));
    Host->show();
    Image = Host->findChild<TMyImage*>(QStringLiteral("ImgGlyph"));
    ASSERT_NE(Image, nullptr);
  }
  void Load(const TBitmap& B) { Image->SetBitmap(&B); }
  QImage Picture() { return Image->grab().toImage(); }
  // The grabbed picture's pixels of R against a bitmap of R's size.
  void ExpectShows(const TRect& R, const TBitmap& Expected) {
    const QImage P = Picture();
    ASSERT_EQ(Expected.Width(), R.Width());
    ASSERT_EQ(Expected.Height(), R.Height());
    for (int Y = 0; Y < R.Height(); ++Y)
      for (int X = 0; X < R.Width(); ++X)
        ASSERT_EQ(PixelOf(P, R.Left + X, R.Top + Y), PixelAt(Expected, X, Y)) << X << ',' << Y;
  }
  void ExpectBackgroundOutside(const TRect& R) {
    const QImage P = Picture();
    for (int Y = 0; Y < P.height(); ++Y)
      for (int X = 0; X < P.width(); ++X)
        if (!PtInRect(R, Point(X, Y))) {
          ASSERT_EQ(PixelOf(P, X, Y), kBack) << X << ',' << Y;
        }
  }
};

TEST_F(ImageTest, StartsEmpty) {
  EXPECT_EQ(Image->size(), QSize(105, 105));
  EXPECT_FALSE(Image->HasPicture());
  EXPECT_EQ(Image->StretchMode(), TStretchMode::smNearest);
  int W = 1, H = 2;
  EXPECT_FALSE(Image->CanAutoSize(W, H));
  EXPECT_EQ(W, 1);
  EXPECT_EQ(H, 2);
  EXPECT_FALSE(Image->testAttribute(Qt::WA_OpaquePaintEvent));
  ExpectBackgroundOutside(Rect(0, 0, 0, 0));
}

struct TDestCase {
  int W, H, CW, CH;
  bool Stretch, Proportional, Center;
  TRect Dest;
};

TEST_F(ImageTest, DestinationByStretchProportionAndCentre) {
  const TDestCase Cases[] = {
      {30, 10, 15, 15, true, true, false, {0, 0, 15, 5}},
      {30, 10, 15, 15, true, true, true, {0, 5, 15, 10}},
      {10, 30, 15, 15, true, true, true, {5, 0, 10, 15}},
      {10, 10, 20, 20, false, true, false, {0, 0, 10, 10}},
      {10, 10, 20, 20, false, true, true, {5, 5, 15, 15}},
      {10, 10, 20, 20, true, true, false, {0, 0, 20, 20}},  // enlarged to fill
      {10, 10, 20, 30, true, false, false, {0, 0, 20, 30}},
      {40, 20, 20, 20, false, true, false, {0, 0, 20, 10}},  // too large: brought in
      {40, 20, 20, 20, false, false, true, {-10, 0, 30, 20}},
      {40, 10, 20, 4, true, true, false, {0, 0, 16, 4}},  // height first exceeded
  };
  for (const TDestCase& C : Cases) {
    Image->resize(C.CW, C.CH);
    Image->SetStretch(C.Stretch);
    Image->SetProportional(C.Proportional);
    Image->SetCenter(C.Center);
    Load(*SolidBitmap(C.W, C.H, clRed));
    EXPECT_EQ(Image->DestRect(), C.Dest) << C.W << 'x' << C.H << " in " << C.CW << 'x' << C.CH << ' '
                                         << C.Stretch << C.Proportional << C.Center;
  }
}

TEST_F(ImageTest, AutoSizeTakesThePictureSizeByAlignment) {
  Load(*SolidBitmap(30, 10, clRed));
  struct TAlignCase {
    TAlign Align;
    int W, H;
  };
  const TAlignCase Cases[] = {
      {TAlign::alNone, 30, 10}, {TAlign::alLeft, 30, 99}, {TAlign::alRight, 30, 99}, {TAlign::alTop, 77, 10}, {TAlign::alBottom, 77, 10}, {TAlign::alClient, 77, 99}};
  for (const TAlignCase& C : Cases) {
    Image->SetAlign(C.Align);
    int W = 77, H = 99;
    EXPECT_TRUE(Image->CanAutoSize(W, H));
    EXPECT_EQ(W, C.W) << static_cast<int>(C.Align);
    EXPECT_EQ(H, C.H) << static_cast<int>(C.Align);
  }
  Image->SetAlign(TAlign::alNone);
  Image->SetAutoSize(true);
  EXPECT_EQ(Image->size(), QSize(30, 10));
  Load(*SolidBitmap(12, 7, clRed));
  EXPECT_EQ(Image->size(), QSize(12, 7));
}

TEST_F(ImageTest, OpaqueOnlyWhenAnOpaquePictureCoversTheControl) {
  Image->resize(20, 20);
  Load(*SolidBitmap(10, 10, clRed));
  EXPECT_FALSE(Image->testAttribute(Qt::WA_OpaquePaintEvent));
  Image->SetStretch(true);
  EXPECT_TRUE(Image->testAttribute(Qt::WA_OpaquePaintEvent));
  Image->SetTransparent(true);
  EXPECT_FALSE(Image->testAttribute(Qt::WA_OpaquePaintEvent));
  Image->SetTransparent(false);
  Image->SetProportional(true);
  Image->resize(20, 30);
  EXPECT_FALSE(Image->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(ImageTest, PicturesOfOtherFormatsBecome24Bit) {
  TBitmap B(4, 3, TPixelFormat::pf32bit);
  Load(B);
  EXPECT_EQ(Image->Bitmap()->PixelFormat(), TPixelFormat::pf24bit);
  Image->SetBitmap(nullptr);
  EXPECT_FALSE(Image->HasPicture());
}

TEST_F(ImageTest, PictureAtItsOwnSizeAndCentred) {
  Image->resize(20, 20);
  const auto B = TestPicture(10, 10);
  Load(*B);
  ExpectShows(Rect(0, 0, 10, 10), *B);
  ExpectBackgroundOutside(Rect(0, 0, 10, 10));
  Image->SetCenter(true);
  ExpectShows(Rect(5, 5, 15, 15), *B);
  ExpectBackgroundOutside(Rect(5, 5, 15, 15));
}

TEST_F(ImageTest, StretchedWithASmoothModeUsesTheResampler) {
  Image->resize(23, 17);
  const auto B = TestPicture(9, 7);
  Load(*B);
  Image->SetStretch(true);
  for (TStretchMode Mode : {TStretchMode::smBilinear, TStretchMode::smBicubic, TStretchMode::smMitchell, TStretchMode::smBest}) {
    Image->SetStretchMode(Mode);
    TBitmap Expected;
    StretchBitmap24(23, 17, static_cast<uint8_t>(Mode), B.get(), &Expected);
    SCOPED_TRACE(int(Mode));
    ExpectShows(Rect(0, 0, 23, 17), Expected);
  }
  // Nearest: the pixel under each centre.
  Image->SetStretchMode(TStretchMode::smNearest);
  Image->resize(18, 14);
  const QImage P = Picture();
  for (int Y = 0; Y < 14; ++Y)
    for (int X = 0; X < 18; ++X) ASSERT_EQ(PixelOf(P, X, Y), PixelAt(*B, X / 2, Y / 2));
}

TEST_F(ImageTest, LargePictureIsBroughtInProportionallyWithoutStretch) {
  Image->resize(20, 20);
  const auto B = TestPicture(40, 20);
  Load(*B);
  Image->SetProportional(true);
  const TRect R = Image->DestRect();
  ASSERT_EQ(R, Rect(0, 0, 20, 10));
  const QImage P = Picture();
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 20; ++X) ASSERT_EQ(PixelOf(P, X, Y), PixelAt(*B, 2 * X + 1, 2 * Y + 1)) << X << ',' << Y;
  ExpectBackgroundOutside(R);
}

TEST_F(ImageTest, TransparentGlyphShowsTheBackgroundForNearWhite) {
  // A glyph on white with near-white (each channel within 5) and not-so-near pixels.
  auto B = SolidBitmap(6, 4, clWhite);
  SetBitmapPixel(*B, 1, 1, RGB(250, 251, 255));
  SetBitmapPixel(*B, 2, 1, RGB(249, 255, 255));
  SetBitmapPixel(*B, 3, 2, clBlack);
  Image->resize(6, 4);
  Load(*B);
  EXPECT_FALSE(Image->Transparent());
  Image->SetTransparent(true);
  const QImage P = Picture();
  EXPECT_EQ(PixelOf(P, 0, 0), kBack);
  EXPECT_EQ(PixelOf(P, 1, 1), kBack);
  EXPECT_EQ(PixelOf(P, 2, 1), RGB(249, 255, 255));
  EXPECT_EQ(PixelOf(P, 3, 2), clBlack);
  EXPECT_EQ(PixelOf(P, 5, 3), kBack);
  // The picture itself is untouched.
  EXPECT_TRUE(SameBitmaps(*Image->Bitmap(), *B));

  // Stretched: the background is put in first, then the copy resampled.
  Image->SetStretch(true);
  Image->SetStretchMode(TStretchMode::smMitchell);
  Image->resize(15, 10);
  TBitmap Expected;
  Expected.Assign(B.get());
  ReplaceColor(&Expected, clWhite, kBack, 5, Rect(0, 0, 6, 4));
  ResizeBitmap24(15, 10, static_cast<uint8_t>(TStretchMode::smMitchell), &Expected);
  ExpectShows(Rect(0, 0, 15, 10), Expected);
}

TEST_F(ImageTest, TransparentBitmapSwitchesTransparencyOnAndLeavesItsKeyOut) {
  auto B = SolidBitmap(4, 4, clLime);
  SetBitmapPixel(*B, 1, 1, clRed);
  SetBitmapPixel(*B, 2, 2, clBlue);
  B->Transparent = true;
  B->SetTransparentColor(clLime);
  Image->resize(4, 4);
  Load(*B);
  EXPECT_TRUE(Image->Transparent());
  QImage P = Picture();
  EXPECT_EQ(PixelOf(P, 0, 0), kBack);
  EXPECT_EQ(PixelOf(P, 1, 1), clRed);
  EXPECT_EQ(PixelOf(P, 2, 2), clBlue);
  EXPECT_EQ(PixelOf(P, 3, 0), kBack);

  // Stretched by a smooth mode: the holes stay holes.
  Image->resize(8, 8);
  Image->SetStretch(true);
  Image->SetStretchMode(TStretchMode::smBilinear);
  P = Picture();
  for (QPoint Corner : {QPoint(0, 0), QPoint(7, 0), QPoint(0, 7), QPoint(7, 7)})
    EXPECT_EQ(PixelOf(P, Corner.x(), Corner.y()), kBack) << Corner.x() << ',' << Corner.y();
  EXPECT_NE(PixelOf(P, 3, 3), kBack);
}

TEST_F(ImageTest, BitmapTransparencyIsSwitchedOnAndOff) {
  auto B = SolidBitmap(3, 3, clYellow);
  SetBitmapPixel(*B, 0, 0, clAqua);
  Load(*B);
  Image->SetBitmapTransparency(true, clNone);
  EXPECT_TRUE(Image->Bitmap()->Transparent);
  EXPECT_EQ(Image->Bitmap()->TransparentColor(), clAqua);
  EXPECT_TRUE(Image->Transparent());
  Image->SetBitmapTransparency(true, clYellow);
  EXPECT_EQ(Image->Bitmap()->TransparentColor(), clYellow);
  Image->SetBitmapTransparency(false, clNone);
  EXPECT_FALSE(Image->Bitmap()->Transparent);
  // An empty picture has no corner to take.
  Image->SetBitmap(nullptr);
  Image->SetBitmapTransparency(true, clNone);
  EXPECT_FALSE(Image->Bitmap()->Transparent);
}

TEST_F(ImageTest, ClickAndDoubleClickAreReported) {
  Load(*SolidBitmap(15, 15, clRed));
  QSignalSpy Clicks(Image, &TMyImage::Clicked);
  QSignalSpy Doubles(Image, &TMyImage::DoubleClicked);
  QTest::mouseClick(Image, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Clicks.count(), 1);
  QTest::mouseClick(Image, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Clicks.count(), 1);
  QTest::mouseDClick(Image, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Doubles.count(), 1);
}

}  // namespace
