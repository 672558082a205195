// The pattern: tiling anchored at the destination's origin, masked patterns, fills of a
// bitmap with a mask, mirroring, loading with a mask and the fills from a file.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "files/BmpOE2.h"
#include "files/Pattern.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A 3 x 2 pattern of six different colours.
std::unique_ptr<TBitmap> SixColours() {
  // Red grows by 40 a column (10, 50, 90) and green by 100 a row (20, 120), so no two pixels match
  // and a tile shifted in either direction shows up in a comparison.
  return MakeBitmap(3, 2, [](int X, int Y) { return RGB(40 * X + 10, 100 * Y + 20, 7 * (X + 3 * Y)); });
}

class PatternTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QStringList Messages;
  TPattern32 P;
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // The handler captures the fixture, so TearDown has to reset it before the fixture is
    // destroyed.
    FileErrorMessage = [this](const QString& M) { Messages << M; };
  }
  void TearDown() override {
    ResetFileErrorMessage();
    // A test may set this to a lambda that refers to its own locals; dropping it here keeps a
    // later call from reaching them.
    PatternCleared = nullptr;
  }
  // Without a Mask the pattern's mask is cleared, not left as it was, so a second call in the same
  // test does not inherit the mask of the first.
  void SetPattern(const TBitmap& Bmp, const TBitmap* Mask = nullptr) {
    P.Bmp()->Assign(&Bmp);
    if (Mask)
      P.Mask()->Assign(Mask);
    else
      P.Mask()->Clear();
  }
};

TEST_F(PatternTest, TilesFromTheDestinationOriginInsideTheClippedRectangleOnly) {
  auto Pat = SixColours();
  SetPattern(*Pat);
  // Rect is what the fill is asked for, Filled the part that must change. On the 10 x 8 bitmap,
  // (4, 3, 40, 30) can reach only as far as (10, 8).
  struct Case {
    TRect Rect;
    TRect Filled;
  } Cases[] = {
      {TRect(1, 1, 7, 5), TRect(1, 1, 7, 5)},
      {TRect(4, 3, 40, 30), TRect(4, 3, 10, 8)},  // beyond the bitmap: clipped
      {TRect(-5, -5, 2, 2), TRect(0, 0, 2, 2)},
      {TRect(3, 3, 3, 9), TRect()},  // empty: nothing
  };
  for (const Case& C : Cases) {
    auto B = SolidBitmap(10, 8, clWhite);
    const auto Before = Copy(*B);
    P.FillBmp(B.get(), C.Rect);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        // Right and bottom are excluded: the rectangle (1, 1, 7, 5) covers columns 1 to 6 and rows
        // 1 to 4.
        const bool In = x >= C.Filled.Left && x < C.Filled.Right && y >= C.Filled.Top && y < C.Filled.Bottom;
        // The expected pattern pixel follows from the destination's coordinates, not from the
        // rectangle's corner. At (4, 3), the corner of the second case, it is pattern pixel (1,
        // 1); tiling that started at the corner would put (0, 0) there.
        EXPECT_EQ(PixelAt(*B, x, y), In ? PixelAt(*Pat, x % 3, y % 2) : PixelAt(*Before, x, y))
            << x << "," << y << " of " << C.Rect.Left << "," << C.Rect.Top;
      }
  }
}

TEST_F(PatternTest, AdjacentFillsJoinWithoutASeam) {
  auto Pat = SixColours();
  SetPattern(*Pat);
  auto One = SolidBitmap(11, 9, clBlack);
  auto Two = SolidBitmap(11, 9, clBlack);
  P.FillBmp(One.get(), TRect(0, 0, 11, 9));
  P.FillBmp(Two.get(), TRect(0, 0, 5, 9));
  // Column 5 is no multiple of the pattern's width of 3, so a fill that restarted its tiling here
  // would begin with pattern column 0 instead of 2 and differ from the single fill.
  P.FillBmp(Two.get(), TRect(5, 0, 11, 4));
  P.FillBmp(Two.get(), TRect(5, 4, 11, 9));
  EXPECT_TRUE(SameBitmaps(*One, *Two));
}

TEST_F(PatternTest, AMaskedPatternMixesByTheMaskValue) {
  auto Pat = SolidBitmap(2, 1, RGB(200, 100, 0));
  // Mask values run from 0, opaque, to 255, transparent. Tiled two pixels wide, this one shows the
  // pattern in even columns and keeps the destination in odd ones.
  auto Mask = GreyBitmap({{0, 255}});
  SetPattern(*Pat, Mask.get());
  auto B = SolidBitmap(4, 2, RGB(0, 0, 100));
  P.FillBmp(B.get(), TRect(0, 0, 4, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(PixelAt(*B, x, y), x % 2 == 0 ? RGB(200, 100, 0) : RGB(0, 0, 100)) << x << "," << y;
  // A half-transparent pattern lands half way.
  auto Half = GreyBitmap({{128, 128}});
  SetPattern(*Pat, Half.get());
  auto H = SolidBitmap(2, 1, RGB(0, 0, 0));
  P.FillBmp(H.get(), TRect(0, 0, 2, 1));
  // With mask 128 the pattern keeps 127/255 of its weight over black: red 200 gives about 99.6 and
  // green 100 about 49.8. The tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(GetRValue(PixelAt(*H, 0, 0)), 100, 2);
  EXPECT_NEAR(GetGValue(PixelAt(*H, 1, 0)), 50, 2);
}

TEST_F(PatternTest, FillOverATransparentDestinationMakesItAsOpaqueAsThePattern) {
  auto Pat = SolidBitmap(2, 2, clRed);
  auto PatMask = GreyBitmap({{0, 255}, {0, 255}});
  SetPattern(*Pat, PatMask.get());
  auto B = SolidBitmap(6, 4, clBlue);
  auto M = SolidBitmap(6, 4, clWhite);  // all transparent
  P.FillBmpMask(B.get(), M.get(), TRect(0, 0, 6, 4));
  for (int x = 0; x < 6; ++x) {
    if (x % 2 == 0) {
      EXPECT_EQ(PixelAt(*B, x, 1), clRed) << x;
      // The mask is grey, so the low byte of the colour value, its red part, is enough to read it.
      EXPECT_EQ(PixelAt(*M, x, 1) & 0xFF, 0) << x;
    } else {
      EXPECT_EQ(PixelAt(*M, x, 1) & 0xFF, 255) << "a transparent pattern pixel leaves it transparent";
    }
  }
  // Without a destination mask it is the plain fill.
  auto C = SolidBitmap(6, 4, clBlue);
  auto D = Copy(*C);
  TBitmap Empty;
  // A bitmap without a size, not a null pointer, stands for the missing destination mask.
  P.FillBmpMask(C.get(), &Empty, TRect(1, 1, 5, 3));
  P.FillBmp(D.get(), TRect(1, 1, 5, 3));
  EXPECT_TRUE(SameBitmaps(*D, *C));
}

TEST_F(PatternTest, AnEmptyPatternFillsNothing) {
  auto B = SolidBitmap(4, 4, clLime);
  const auto Before = Copy(*B);
  P.FillBmp(B.get(), TRect(0, 0, 4, 4));
  auto M = SolidBitmap(4, 4, clWhite);
  // P has had no bitmap since the fixture was built. The one comparison below covers both kinds of
  // fill, as both write to B.
  P.FillBmpMask(B.get(), M.get(), TRect(0, 0, 4, 4));
  EXPECT_TRUE(SameBitmaps(*Before, *B));
}

TEST_F(PatternTest, FlipMirrorsBothBitmapsAndLeavesAnEmptyMaskEmpty) {
  auto Pat = SixColours();
  SetPattern(*Pat);
  P.Flip(true);
  // Flip(true) swaps the rows, so the top left pixel comes from row 1; Flip(false) swaps the
  // columns, so it comes from column 2.
  EXPECT_EQ(PixelAt(*P.Bmp(), 0, 0), PixelAt(*Pat, 0, 1));
  EXPECT_TRUE(P.MaskEmpty());
  // The second vertical flip undoes the first, which leaves the horizontal one to be checked
  // alone.
  P.Flip(true);
  P.Flip(false);
  EXPECT_EQ(PixelAt(*P.Bmp(), 0, 0), PixelAt(*Pat, 2, 0));
  auto Mask = GreyBitmap({{0, 100, 255}, {1, 2, 3}});
  SetPattern(*Pat, Mask.get());
  P.Flip(false);
  EXPECT_EQ(PixelAt(*P.Mask(), 0, 0) & 0xFF, 255);
  EXPECT_EQ(PixelAt(*P.Mask(), 2, 1) & 0xFF, 1);
}

TEST_F(PatternTest, ClearEmptiesAndTellsTheTools) {
  auto Pat = SixColours();
  // The same bitmap serves as the mask, so that both parts hold something before Clear.
  SetPattern(*Pat, Pat.get());
  int Told = 0;
  PatternCleared = [&] { ++Told; };
  P.Clear();
  EXPECT_TRUE(P.BmpEmpty());
  EXPECT_TRUE(P.MaskEmpty());
  // Two bitmaps are emptied, but the listener must hear of it once.
  EXPECT_EQ(Told, 1);
}

TEST_F(PatternTest, LoadsAPngWithItsAlphaAsMask) {
  QImage Img(4, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) Img.setPixel(x, y, qRgba(10 * x, 200, 30, x < 2 ? 255 : 0));
  const QString File = Dir.filePath(QStringLiteral("alpha.png"));
  ASSERT_TRUE(Img.save(File));
  ASSERT_TRUE(P.LoadFromFile(File));
  ASSERT_EQ(P.Bmp()->Width(), 4);
  EXPECT_EQ(PixelAt(*P.Bmp(), 1, 1), RGB(10, 200, 30));
  ASSERT_FALSE(P.MaskEmpty());
  // Alpha and mask run in opposite directions: alpha 255 in the two left columns becomes mask 0,
  // alpha 0 in the two right ones becomes 255.
  EXPECT_EQ(PixelAt(*P.Mask(), 0, 0) & 0xFF, 0);
  EXPECT_EQ(PixelAt(*P.Mask(), 3, 1) & 0xFF, 255);

  // An opaque file loads without a mask.
  QImage Opaque(3, 3, QImage::Format_RGB32);
  Opaque.fill(qRgb(1, 2, 3));
  const QString Plain = Dir.filePath(QStringLiteral("plain.png"));
  ASSERT_TRUE(Opaque.save(Plain));
  // P still holds the mask of alpha.png here, so the load must also drop an old mask.
  ASSERT_TRUE(P.LoadFromFile(Plain));
  EXPECT_TRUE(P.MaskEmpty());
  EXPECT_EQ(PixelAt(*P.Bmp(), 2, 2), RGB(1, 2, 3));
}

TEST_F(PatternTest, AFileThatFailsLeavesThePatternAndTheBitmapAlone) {
  auto Pat = SixColours();
  auto Mask = GreyBitmap({{0, 100, 255}, {1, 2, 3}});
  SetPattern(*Pat, Mask.get());
  QFile Bad(Dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  // The bytes open with the PNG signature but no valid chunk follows, so the file can be
  // recognised as a PNG and still fail to decode.
  Bad.write("\x89PNG\r\n\x1a\n truncated");
  Bad.close();
  for (const QString& Name : {Bad.fileName(), Dir.filePath(QStringLiteral("missing.png"))}) {
    // Cleared in each round, so that the message found below belongs to this load and not to the
    // previous file.
    Messages.clear();
    EXPECT_FALSE(P.LoadFromFile(Name)) << Name.toStdString();
    EXPECT_FALSE(Messages.isEmpty()) << "the loader reports " << Name.toStdString();
    EXPECT_TRUE(SameBitmaps(*Pat, *P.Bmp()));
    EXPECT_TRUE(SameBitmaps(*Mask, *P.Mask()));
    auto B = SolidBitmap(5, 5, clAqua);
    const auto Before = Copy(*B);
    FillRectWithPatternFile(Name, B.get(), TRect(0, 0, 5, 5));
    EXPECT_TRUE(SameBitmaps(*Before, *B));
  }
}

TEST_F(PatternTest, FillFromAFileTilesThatFile) {
  auto Pat = SixColours();
  const QString File = Dir.filePath(QStringLiteral("six.png"));
  // PNG is lossless, so the colours can be compared exactly after the round trip.
  ASSERT_TRUE(Pat->ToImage().save(File));
  auto B = SolidBitmap(7, 5, clWhite);
  FillRectWithPatternFile(File, B.get(), TRect(2, 1, 7, 5));
  // 4 % 3 and 3 % 2 give pattern pixel (1, 1). Counted from the rectangle's corner (2, 1) it would
  // be (2, 0), so this also pins the tiling to the destination's origin.
  EXPECT_EQ(PixelAt(*B, 4, 3), PixelAt(*Pat, 1, 1));
  EXPECT_EQ(PixelAt(*B, 1, 1), clWhite);
  auto C = SolidBitmap(7, 5, clWhite);
  auto M = SolidBitmap(7, 5, clWhite);
  FillRectWithPatternFileMask(File, C.get(), M.get(), TRect(0, 0, 3, 2));
  EXPECT_EQ(PixelAt(*C, 2, 1), PixelAt(*Pat, 2, 1));
  EXPECT_EQ(PixelAt(*M, 2, 1) & 0xFF, 0);
  // Column 3 is the first one outside the rectangle and keeps its transparent mask value.
  EXPECT_EQ(PixelAt(*M, 3, 1) & 0xFF, 255);
}

}  // namespace
