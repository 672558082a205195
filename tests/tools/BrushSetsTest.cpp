/*
 * Builds brush and nozzle strips in memory, feeds them to the brush and nozzle lists as bitmaps,
 * PNG bytes or files in a temporary folder, and checks the items and stroke values that result. A
 * strip's height is the side of its square cells, so expected counts follow from width / height.
 * Refused input must leave the brushes loaded before it untouched. The last tests select an item
 * through ItemIndex and then prepare a tip from it; without a selection no nozzle tip is made.
 */
#include "tools/BrushSets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/PngImage.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// A strip of W x H whose every cell holds a dark disc of a different size (the cell
// index + 2 as radius, capped to the cell), so each brush is told apart by its size.
std::unique_ptr<TBitmap> Strip(int W, int H) {
  // H must be at least 2, because Cell % (H / 2) would otherwise divide by zero.
  return MakeBitmap(W, H, [H](int x, int y) {
    const int Cell = x / H, cx = x % H - H / 2, cy = y - H / 2;
    // Cell 0 gets radius 1 and cell 4 radius 5. For H = 60 the radii run up to 29 and then stay
    // there, so a disc never touches the next cell.
    const int R = std::min(H / 2 - 1, 1 + Cell % (H / 2));
    return cx * cx + cy * cy <= R * R ? TColor(0) : clWhite;
  });
}

// Alpha must be true for strips whose transparency matters; the default writes a picture that the
// nozzle list turns away.
QByteArray PngBytes(const TBitmap& B, bool Alpha = false) {
  TPngImage Png;
  Png.Assign(&B);
  if (Alpha) Png.CreateAlpha();
  return Png.SaveToMemory();
}

// A 32-bit strip: an opaque red disc in each cell, transparent elsewhere.
std::unique_ptr<TBitmap> AlphaStrip(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf32bit);
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < W; ++x) {
      const int cx = x % H - H / 2, cy = y - H / 2;
      // With H = 30 the radius is 10, so the opaque disc is 21 pixels across and leaves a
      // transparent margin in its cell.
      const bool In = cx * cx + cy * cy <= (H / 3) * (H / 3);
      Row[x * 4] = 0;
      Row[x * 4 + 1] = 0;
      // Red is set outside the disc too. Only the alpha byte tells the two areas apart, so a
      // reader that ignored alpha would see a solid red square.
      Row[x * 4 + 2] = 255;
      Row[x * 4 + 3] = In ? 255 : 0;
    }
  }
  return B;
}

// Brushes is the number of items expected, with 0 for a strip that must be refused as a whole.
struct StripCase {
  int W, H, Brushes;
};

class BrushStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(BrushStripTest, SplitsIntoSquareCellsWithinTheLimits) {
  const StripCase C = GetParam();
  TBrushList L;
  EXPECT_EQ(L.AddBrushStrip(Strip(C.W, C.H).get()), C.Brushes);
  EXPECT_EQ(L.Count(), C.Brushes);
}

// 2400 x 40 holds 60 cells but gives 40 brushes, so the surplus is dropped. 2401 x 49, 4 x 2 and
// 802 x 401 divide evenly and still give none, which pins the size limits; 100 x 60 and 150 x 100
// fail because the width is not a multiple of the height.
INSTANTIATE_TEST_SUITE_P(Sizes, BrushStripTest,
                         ::testing::Values(StripCase{2400, 60, 40}, StripCase{2400, 40, 40}, StripCase{2401, 49, 0},
                                           StripCase{100, 60, 0}, StripCase{110, 55, 2}, StripCase{100, 100, 1},
                                           StripCase{150, 100, 0}, StripCase{4, 2, 0}, StripCase{802, 401, 0}));

TEST(BrushSets, OneDarkPixelGivesAOnePixelBrushWithItsText) {
  TBrushList L;
  auto B = MakeBitmap(20, 20, [](int x, int y) { return x == 7 && y == 11 ? TColor(0x202020) : clWhite; });
  ASSERT_TRUE(L.AddBrushImage(B.get()));
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L.Item(0)->Text, QStringLiteral("1"));
  EXPECT_EQ(L.Item(0)->Mask.Width(), 1);
  EXPECT_EQ(L.Item(0)->Mask.Height(), 1);
  EXPECT_EQ(PixelAt(L.Item(0)->Mask, 0, 0), TColor(0x202020));
}

TEST(BrushSets, NearWhiteIsCroppedAwayAndAllWhiteAddsNothing) {
  TBrushList L;
  // Light grey 249 around a 4 x 3 black block.
  auto B = MakeBitmap(30, 30, [](int x, int y) {
    // The block is 4 wide and 3 high so that the two sides can be told apart: the item's text must
    // be 3, not the width.
    return x >= 10 && x < 14 && y >= 5 && y < 8 ? TColor(0) : RGB(249, 249, 249);
  });
  ASSERT_TRUE(L.AddBrushImage(B.get()));
  EXPECT_EQ(L.Item(0)->Mask.Width(), 4);
  EXPECT_EQ(L.Item(0)->Mask.Height(), 3);
  EXPECT_EQ(L.Item(0)->Text, QStringLiteral("3"));
  // Even 250 everywhere counts as empty, so the call reports failure and the count stays at the
  // one brush added above.
  auto White = SolidBitmap(30, 30, RGB(250, 250, 250));
  EXPECT_FALSE(L.AddBrushImage(White.get()));
  EXPECT_EQ(L.Count(), 1);
}

TEST(BrushSets, PreviewFitsTheItemHeight) {
  TBrushList L;
  L.ItemHeight = 33;
  auto B = Strip(200, 200);
  ASSERT_TRUE(L.AddBrushImage(B.get()));
  const TBmpListItem* I = L.Item(0);
  EXPECT_LE(I->Preview.Width(), 29);
  EXPECT_LE(I->Preview.Height(), 29);
  EXPECT_EQ(I->Mask.Width(), B->Width());
}

TEST(BrushSets, MirroringTwiceRestoresTheBrush) {
  TBrushList L;
  // The dots where x + y is a multiple of 4 reach all four corners, so cropping removes nothing.
  // The black block on one side makes a mirrored copy differ from the original.
  auto B = MakeBitmap(9, 9, [](int x, int y) { return x < 3 && y < 6 ? TColor(0) : (x + y) % 4 ? clWhite : 0x404040; });
  ASSERT_TRUE(L.AddBrushImage(B.get()));
  L.ItemIndex = 0;
  auto Before = Copy(L.Item(0)->Mask);
  L.FlipSelected(true);
  EXPECT_FALSE(SameBitmaps(*Before, L.Item(0)->Mask));
  // The black corner pixel must land at the far end of the same row, which shows that true mirrors
  // left to right.
  EXPECT_EQ(PixelAt(L.Item(0)->Mask, L.Item(0)->Mask.Width() - 1, 0), PixelAt(*Before, 0, 0));
  L.FlipSelected(true);
  EXPECT_TRUE(SameBitmaps(*Before, L.Item(0)->Mask));
  L.FlipSelected(false);
  L.FlipSelected(false);
  EXPECT_TRUE(SameBitmaps(*Before, L.Item(0)->Mask));
}

TEST(BrushSets, FilesLoadAndDamagedOnesAreRefusedKeepingTheBrushes) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  auto WriteFile = [&](const QString& Name, const QByteArray& Data) {
    QFile F(Dir.filePath(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Data);
  };
  const QByteArray Good = PngBytes(*Strip(300, 60));
  WriteFile(QStringLiteral("Good.png"), Good);
  // Cut in the middle of its image data.
  WriteFile(QStringLiteral("Cut.png"), Good.left(Good.size() / 2));
  // A header that announces a huge strip: refused before anything is decoded.
  QByteArray Huge = Good;
  // Bytes 16 to 19 of a PNG hold the width, high byte first. 300 is 00 00 01 2C, so this turns it
  // into 7F 00 01 2C, over two thousand million pixels.
  Huge[16] = 0x7F;
  WriteFile(QStringLiteral("Huge.png"), Huge);
  WriteFile(QStringLiteral("Text.png"), QByteArray("not an image at all, really not"));
  WriteFile(QStringLiteral("NotSquare.png"), PngBytes(*Strip(100, 60)));

  TBrushList L;
  QString Error;
  ASSERT_TRUE(L.LoadBrushSet(Dir.path(), QStringLiteral("Good"), true, &Error)) << Error.toStdString();
  EXPECT_EQ(L.Count(), 5);
  EXPECT_EQ(L.ItemIndex, 0);
  EXPECT_EQ(L.CurrentFileBrush, QStringLiteral("Good"));
  // The digest of a middle brush shows later that the pixels survived, not just the count.
  const uint64_t Digest = BitmapDigest(L.Item(2)->Mask);

  // No file is written for Missing, so it covers an absent set. Error is cleared in each round so
  // that an earlier message cannot satisfy the check.
  for (const char* Bad : {"Cut", "Huge", "Text", "NotSquare", "Missing"}) {
    Error.clear();
    EXPECT_FALSE(L.LoadBrushSet(Dir.path(), QString::fromLatin1(Bad), true, &Error)) << Bad;
    EXPECT_FALSE(Error.isEmpty()) << Bad;
    EXPECT_EQ(L.Count(), 5) << Bad;
    EXPECT_EQ(L.CurrentFileBrush, QStringLiteral("Good")) << Bad;
    EXPECT_EQ(BitmapDigest(L.Item(2)->Mask), Digest) << Bad;
  }
}

TEST(BrushSets, TransparentPartsOfABrushFileDoNotPaint) {
  TBrushList L;
  QString Error;
  ASSERT_TRUE(L.AddBrushData(PngBytes(*AlphaStrip(60, 30), true), &Error)) << Error.toStdString();
  ASSERT_EQ(L.Count(), 2);
  // The corners were transparent (black colour bytes): cropped away as white.
  EXPECT_LT(L.Item(0)->Mask.Width(), 30);
}

TEST(BrushSets, ResetFallsBackToDefaultThenBuiltIn) {
  QTemporaryDir Dir;
  TBrushList L;
  L.ResetBrushList(Dir.path(), QStringLiteral("Nothing"));
  EXPECT_EQ(L.Count(), 6);
  EXPECT_EQ(L.ItemIndex, 0);
  EXPECT_TRUE(L.CurrentFileBrush.isEmpty());
  QFile F(Dir.filePath(QStringLiteral("Default.png")));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(PngBytes(*Strip(120, 40)));
  // Closing flushes the buffered data; without it the reset below could read an incomplete file.
  F.close();
  L.ResetBrushList(Dir.path(), QStringLiteral("Nothing"));
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.CurrentFileBrush, QStringLiteral("Default"));
}

TEST(BrushSets, TheMenuNeverOffersTheDefaultSet) {
  QTemporaryDir Dir;
  // The files stay empty, so the listing has to go by name alone. The upper-case DEFAULT checks
  // that the set is left out whatever its case, and notes.txt that other extensions are skipped.
  for (const char* N : {"DEFAULT.png", "Zebra.png", "alpha.png", "notes.txt"}) {
    QFile F(Dir.filePath(QString::fromLatin1(N)));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  const QStringList Names = TBrushList::BrushSetNames(Dir.path());
  EXPECT_FALSE(Names.contains(QStringLiteral("DEFAULT"), Qt::CaseInsensitive));
  EXPECT_TRUE(Names.contains(QStringLiteral("Zebra")));
  EXPECT_TRUE(Names.contains(QStringLiteral("alpha")));
  EXPECT_EQ(Names.size(), 2);
}

TEST(Nozzles, OnlyTransparentSquareStripsAreListed) {
  QTemporaryDir Dir;
  auto WriteFile = [&](const QString& Name, const QByteArray& Data) {
    QFile F(Dir.filePath(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Data);
  };
  WriteFile(QStringLiteral("a.png"), PngBytes(*AlphaStrip(64, 64), true));
  WriteFile(QStringLiteral("b.png"), PngBytes(*Strip(64, 64)));          // 24 bits
  WriteFile(QStringLiteral("c.png"), PngBytes(*AlphaStrip(100, 60), true));  // not a multiple
  const QByteArray Good = PngBytes(*AlphaStrip(90, 30), true);
  WriteFile(QStringLiteral("d.png"), Good);
  // Cuts off the 12-byte end chunk and the last 8 bytes of the chunk before it, leaving a valid
  // header. Only a.png and d.png should remain.
  WriteFile(QStringLiteral("e.png"), Good.left(Good.size() - 20));
  TNozzleList L;
  L.LoadNozzleFolder(Dir.path());
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L.ItemIndex, 0);
  EXPECT_EQ(L.Item(0)->Text, QStringLiteral("64"));
  EXPECT_EQ(L.Item(1)->CellSize, 30);
  // The preview shows the red disc over white.
  const TBitmap& P = L.Item(1)->Preview;
  EXPECT_EQ(PixelAt(P, P.Width() / 2, P.Height() / 2), TColor(RGB(255, 0, 0)));
  EXPECT_EQ(PixelAt(P, 0, 0), clWhite);
}

TEST(StrokeRules, PressureTableAndSpacing) {
  // Positions 0 and 11 lie outside the table's 1 to 10 and both give full pressure.
  const int Expected[] = {100, 3, 5, 7, 10, 15, 22, 33, 50, 70, 100, 100};
  for (int Pos = 0; Pos <= 11; ++Pos) EXPECT_EQ(PressurePercent(Pos), Expected[Pos]) << Pos;
  EXPECT_EQ(StrokeSpacing(10, 0), 0);
  // The noted values fit (2 x size + 1) x step / 10, rounded half to even: 21 x 1 / 10 = 2.1 gives
  // 2.
  EXPECT_EQ(StrokeSpacing(10, 1), 2);   // 2.1
  EXPECT_EQ(StrokeSpacing(25, 5), 26);  // 25.5 -> even 26
  EXPECT_EQ(StrokeSpacing(12, 2), 5);   // 5.0
  EXPECT_EQ(StrokeSpacing(2, 5), 2);    // 2.5 -> even 2
}

TEST(StrokeRules, SetBrushTipScalesAndGivesSpacingAndFade) {
  TBrushList L;
  auto B = Strip(40, 40);
  ASSERT_TRUE(L.AddBrushImage(B.get()));
  L.ItemIndex = 0;
  const int W = L.Item(0)->Mask.Width();
  TBitmap Tip;
  TSetBrushTip T;
  ASSERT_TRUE(PrepareSetBrushTip(L, &Tip, 200, 8, 5, false, false, true, T));
  EXPECT_EQ(Tip.Width(), 2 * W);
  // Position 8 of the pressure table.
  EXPECT_EQ(T.Pressure, 50);
  EXPECT_EQ(T.Step, StrokeSpacing(2 * W, 5));
  // For example, a step of 6 gives 6 x 7.77 / 8 = 5.83, so a fade of 6; the lower bound keeps a
  // tiny step from giving 0.
  EXPECT_EQ(T.Fade, std::max(1, RoundEven(T.Step * 7.77 / 8)));
  ASSERT_TRUE(PrepareSetBrushTip(L, &Tip, 100, 8, 5, true, false, true, T));
  // With the first flag set, spacing is a fixed 12 % of the tip's width instead of following the
  // step argument, and there is no fade.
  EXPECT_EQ(T.Step, RoundEven(W * 0.12));
  EXPECT_EQ(T.Fade, 0);
  TBrushList Empty;
  EXPECT_FALSE(PrepareSetBrushTip(Empty, &Tip, 100, 8, 5, false, false, false, T));
}

}  // namespace

TEST(Nozzles, PrepareNozzleReadsTheImageAndGivesRadiusAndSpacing) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("n.png"));
  {
    // The inner block makes F flush and close before the list reads the file.
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(PngBytes(*AlphaStrip(48, 16), true));
  }
  TNozzleList L;
  ASSERT_TRUE(L.LoadNozzleFile(Name));
  L.ItemIndex = 0;
  // a = Round(15 x scale / 100), radius a div 2, spacing Round(a x step / 10) or 3.
  struct Case {
    int Scale, Step, Radius, Spacing;
  };
  for (const Case& C : {Case{100, 5, 7, 8},    // a 15, 7.5 -> 8
                        Case{50, 5, 4, 4},     // a 7.5 -> 8, 4
                        Case{100, 0, 7, 3},    // spacing 0 becomes 3
                        Case{200, 10, 15, 30}, // a 30
                        Case{10, 1, 1, 3}}) {  // a 1.5 -> 2, spacing 0.2 -> 0 -> 3
    SCOPED_TRACE(C.Scale * 100 + C.Step);
    TBitmap Tip;
    TNozzleTip T;
    ASSERT_TRUE(PrepareNozzle(L, &Tip, C.Scale, C.Step, T));
    EXPECT_EQ(Tip.PixelFormat(), TPixelFormat::pf32bit);
    // The tip keeps the strip's full 48 x 16 pixels at every scale; scaling shows only in the
    // radius and spacing.
    EXPECT_EQ(Tip.Width(), 48);
    EXPECT_EQ(Tip.Height(), 16);
    EXPECT_EQ(T.Radius, C.Radius);
    EXPECT_EQ(T.Step, C.Spacing);
  }
  // The file gone, or no nozzle chosen: no tip.
  TBitmap Tip;
  TNozzleTip T;
  L.ItemIndex = -1;
  EXPECT_FALSE(PrepareNozzle(L, &Tip, 100, 5, T));
  L.ItemIndex = 0;
  // The item is still listed and selected, so the failure shows that the image is read from disk
  // at each preparation.
  ASSERT_TRUE(QFile::remove(Name));
  EXPECT_FALSE(PrepareNozzle(L, &Tip, 100, 5, T));
  EXPECT_TRUE(Tip.Empty());
}
