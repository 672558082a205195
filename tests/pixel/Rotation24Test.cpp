#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ProgressRecorder.h"
#include "pixel/BmpData24.h"
#include "pixel/Rotation24.h"
#include "support/BitmapTest.h"

using gwtest::MakeBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::TestPicture;

TEST(Rotation24, QuarterTurnCorners) {
  // 3 x 2: the top-left pixel goes to the top-right (clockwise) or bottom-left corner.
  auto Src = gwtest::BitmapFromPattern({"r..", "..."}, {{'r', clRed}});
  TBitmap CW, CCW;
  RotateQuarter24(Src.get(), &CW, true);
  RotateQuarter24(Src.get(), &CCW, false);
  ASSERT_EQ(CW.Width(), 2);
  ASSERT_EQ(CW.Height(), 3);
  EXPECT_EQ(PixelAt(CW, 1, 0), clRed);
  EXPECT_EQ(PixelAt(CCW, 0, 2), clRed);
}

TEST(Rotation24, QuarterTurnMapsEveryPixel) {
  for (auto [W, H] : {std::pair{37, 70}, std::pair{65, 33}, std::pair{1, 9}, std::pair{8, 1}}) {
    auto Src = TestPicture(W, H, 5);
    TBitmap CW, CCW;
    RotateQuarter24(Src.get(), &CW, true);
    RotateQuarter24(Src.get(), &CCW, false);
    ASSERT_EQ(CW.Width(), H);
    ASSERT_EQ(CW.Height(), W);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        ASSERT_EQ(RGBRow(&CW, x)[H - 1 - y], RGBRow(Src.get(), y)[x]) << W << "x" << H << " " << x << "," << y;
        ASSERT_EQ(RGBRow(&CCW, W - 1 - x)[y], RGBRow(Src.get(), y)[x]) << W << "x" << H << " " << x << "," << y;
      }
  }
}

TEST(Rotation24, Involutions) {
  auto Src = TestPicture(53, 31, 8);
  TBitmap B;
  B.Assign(Src.get());
  for (int i = 0; i < 4; ++i) RotateBitmap90(&B, true);
  EXPECT_TRUE(SameBitmaps(*Src, B)) << "four clockwise quarter turns";
  RotateBitmap90(&B, true);
  RotateBitmap90(&B, false);
  EXPECT_TRUE(SameBitmaps(*Src, B)) << "a turn and its reverse";
  RotateBitmap24(&B, 180, true, clWhite, TAntialiasMode::amNearest);
  EXPECT_EQ(B.Width(), 53) << "a half turn keeps the size";
  EXPECT_EQ(B.Height(), 31);
  RotateBitmap24(&B, 180, true, clWhite, TAntialiasMode::amBicubic);
  EXPECT_TRUE(SameBitmaps(*Src, B)) << "180 degrees twice";
}

TEST(Rotation24, RightAnglesHaveExactSizes) {
  struct {
    double Angle;
    int W, H;
  } Cases[] = {{180, 400, 300}, {90, 300, 400}, {-90, 300, 400}, {270, 300, 400}, {360, 400, 300},
               {45, 0, 0}, {30, 497, 460}};
  for (const auto& C : Cases) {
    int NW, NH;
    RotatedSize(400, 300, C.Angle, NW, NH);
    if (C.Angle == 45) {
      RotatedSize(100, 100, 45, NW, NH);
      EXPECT_EQ(NW, 142);
      EXPECT_EQ(NH, 142);
      continue;
    }
    EXPECT_EQ(NW, C.W) << C.Angle;
    EXPECT_EQ(NH, C.H) << C.Angle;
  }
}

TEST(Rotation24, AnyAngleAtRightAnglesEqualsQuarterTurns) {
  auto Src = TestPicture(40, 40, 6);
  TBitmap Turned, Quarter;
  RotateBitmapTo(Src.get(), &Turned, 90, false, clWhite, TAntialiasMode::amNearest);
  RotateQuarter24(Src.get(), &Quarter, true);
  EXPECT_TRUE(SameBitmaps(Quarter, Turned));
  // Bottom-left goes to top-left, top-left to top-right.
  EXPECT_EQ(RGBRow(&Turned, 0)[0], RGBRow(Src.get(), 39)[0]);
  EXPECT_EQ(RGBRow(&Turned, 0)[39], RGBRow(Src.get(), 0)[0]);
  for (TAntialiasMode M : {TAntialiasMode::amBilinear, TAntialiasMode::amBicubic, TAntialiasMode::amLagrange}) {
    TBitmap T;
    RotateBitmapTo(Src.get(), &T, 90, true, clWhite, M);
    EXPECT_TRUE(SameBitmaps(Quarter, T)) << "mode " << static_cast<int>(M) << ": integer positions read exact pixels";
  }
}

TEST(Rotation24, CornersTakeBackColourOrEdge) {
  auto Src = gwtest::SolidBitmap(100, 100, clBlue);
  TBitmap White, Edge;
  RotateBitmapTo(Src.get(), &White, 45, true, clWhite, TAntialiasMode::amNearest);
  RotateBitmapTo(Src.get(), &Edge, 45, true, clNone, TAntialiasMode::amBilinear);
  ASSERT_EQ(White.Width(), 142);
  EXPECT_EQ(PixelAt(White, 0, 0), clWhite);
  EXPECT_EQ(PixelAt(White, 71, 71), clBlue);
  EXPECT_TRUE(SameBitmaps(*gwtest::SolidBitmap(142, 142, clBlue), Edge)) << "edges repeat outward";
  TBitmap Cut;
  RotateBitmapTo(Src.get(), &Cut, 45, false, clWhite, TAntialiasMode::amNearest);
  EXPECT_EQ(Cut.Width(), 100);
  EXPECT_EQ(PixelAt(Cut, 0, 0), clWhite);
  EXPECT_EQ(PixelAt(Cut, 50, 0), clBlue);
}

TEST(Rotation24, AngleZero) {
  auto Src = TestPicture(9, 7);
  Src->SetPixelFormat(TPixelFormat::pf32bit);
  TBitmap B;
  B.Assign(Src.get());
  RotateBitmap24(&B, 0, true, clWhite, TAntialiasMode::amBicubic);
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_TRUE(SameBitmaps(*Src, B));
  TBitmap D;
  RotateBitmapTo(Src.get(), &D, 0, true, clWhite, TAntialiasMode::amBicubic);
  EXPECT_TRUE(SameBitmaps(*Src, D));
}

TEST(Rotation24, StopLeavesTheBackground) {
  ProgressRecorder Rec;
  Progress::State.Aborted = true;
  auto Src = TestPicture(20, 20);
  TBitmap B;
  B.Assign(Src.get());
  RotateBitmap24(&B, 30, true, clWhite, TAntialiasMode::amBilinear);
  EXPECT_TRUE(SameBitmaps(*Src, B)) << "a refused begin changes nothing";
}

TEST(Rotation24, ProgressIsEnded) {
  ProgressRecorder Rec;
  auto Src = TestPicture(20, 20);
  TBitmap D;
  RotateBitmapTo(Src.get(), &D, 30, true, clWhite, TAntialiasMode::amBilinear);
  EXPECT_EQ(Rec.Totals, std::vector<int>{D.Height()});
  EXPECT_TRUE(Rec.Balanced());
}

TEST(Rotation24, RotatePoint) {
  struct {
    TPoint P;
    double Angle;
    int SW, SH, DW, DH;
    TPoint Expected;
  } Cases[] = {
      {{0, 0}, 90, 3, 3, 3, 3, {2, 0}},
      {{0, 0}, -90, 3, 3, 3, 3, {0, 2}},
      {{0, 0}, 180, 400, 300, 400, 300, {399, 299}},
      {{10, 20}, 90, 400, 300, 300, 400, {279, 10}},
      {{1, 1}, 0, 3, 3, 3, 3, {1, 1}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(RotatePoint(C.P, C.Angle, C.SW, C.SH, C.DW, C.DH), C.Expected) << C.Angle;
}

TEST(Rotation24, RotatePointFollowsTheTurnedPixel) {
  // A single marked pixel turned by 90 degrees lands where RotatePoint says.
  for (double Angle : {90.0, -90.0, 180.0}) {
    auto Src = MakeBitmap(13, 8, [](int x, int y) { return x == 3 && y == 2 ? clRed : clWhite; });
    TBitmap D;
    RotateBitmapTo(Src.get(), &D, Angle, true, clWhite, TAntialiasMode::amNearest);
    const TPoint P = RotatePoint({3, 2}, Angle, 13, 8, D.Width(), D.Height());
    EXPECT_EQ(PixelAt(D, P.X, P.Y), clRed) << Angle;
  }
}

namespace {

// The quarter turn written the plain way, one pixel at a time.
std::unique_ptr<TBitmap> ReferenceQuarterTurn(const TBitmap& Src, bool Clockwise) {
  const int W = Src.Width(), H = Src.Height();
  auto Dest = std::make_unique<TBitmap>(H, W, TPixelFormat::pf24bit);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const TRGB P = RGBRow(&Src, y)[x];
      if (Clockwise)
        RGBRow(Dest.get(), x)[H - 1 - y] = P;
      else
        RGBRow(Dest.get(), W - 1 - x)[y] = P;
    }
  return Dest;
}

struct TurnPathCase {
  TQuarterTurnPath Path;
  const char* Name;
};

}  // namespace

// Every way of moving the pixels that this processor runs must give the plain turn's bytes,
// on sizes that leave every kind of remainder around the blocks, and must overwrite every
// pixel of a destination that already has the turned size.
TEST(Rotation24, EveryQuarterTurnPathMatchesThePlainTurn) {
  const TurnPathCase Paths[] = {{TQuarterTurnPath::Portable, "portable"}, {TQuarterTurnPath::Ssse3, "ssse3"},
                                {TQuarterTurnPath::Avx2, "avx2"}};
  const std::pair<int, int> Sizes[] = {{1, 1},  {1, 37},  {37, 1},  {2, 7},   {5, 5},   {4, 4},  {6, 4},
                                       {7, 9},  {8, 8},   {17, 33}, {33, 17}, {64, 65}, {65, 64}, {130, 3},
                                       {3, 130}, {97, 101}};
  EXPECT_TRUE(QuarterTurnPathAvailable(TQuarterTurnPath::Portable));
  for (const auto& P : Paths) {
    if (!QuarterTurnPathAvailable(P.Path)) continue;
    for (auto [W, H] : Sizes) {
      auto Src = TestPicture(W, H, static_cast<uint32_t>(W * 131 + H));
      for (bool Clockwise : {true, false}) {
        auto Expected = ReferenceQuarterTurn(*Src, Clockwise);
        TBitmap Fresh;
        RotateQuarter24Using(P.Path, Src.get(), &Fresh, Clockwise);
        EXPECT_TRUE(SameBitmaps(*Expected, Fresh)) << P.Name << " " << W << "x" << H << (Clockwise ? " cw" : " ccw");
        // A destination of the right size keeps its block; none of its old pixels may remain.
        auto Reused = gwtest::SolidBitmap(H, W, clFuchsia, TPixelFormat::pf24bit);
        RotateQuarter24Using(P.Path, Src.get(), Reused.get(), Clockwise);
        EXPECT_TRUE(SameBitmaps(*Expected, *Reused))
            << P.Name << " reused " << W << "x" << H << (Clockwise ? " cw" : " ccw");
      }
    }
  }
}

TEST(Rotation24, QuarterTurnTakesTheFastestAvailablePath) {
  const TQuarterTurnPath Fastest = FastestQuarterTurnPath();
  EXPECT_TRUE(QuarterTurnPathAvailable(Fastest));
  if (QuarterTurnPathAvailable(TQuarterTurnPath::Avx2)) {
    EXPECT_EQ(Fastest, TQuarterTurnPath::Avx2);
  } else if (QuarterTurnPathAvailable(TQuarterTurnPath::Ssse3)) {
    EXPECT_EQ(Fastest, TQuarterTurnPath::Ssse3);
  }
}

namespace {

// Every byte of every row, the padding included.
bool SameBytes(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.RowStride() != B.RowStride() ||
      A.PixelFormat() != B.PixelFormat() || A.Transparent != B.Transparent)
    return false;
  for (int y = 0; y < A.Height(); ++y)
    if (std::memcmp(A.ScanLine(y), B.ScanLine(y), static_cast<size_t>(std::abs(A.RowStride()))) != 0) return false;
  return true;
}

// A destination of the given size whose every byte (padding too) is not what a turn writes.
void Scribble(TBitmap* B, int W, int H) {
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSize(W, H);
  for (int y = 0; y < H; ++y) std::memset(B->ScanLine(y), 0x5A, static_cast<size_t>(std::abs(B->RowStride())));
  B->Transparent = true;
}

}  // namespace

// The turn writes every pixel of its destination without painting it first: a destination
// of the right size that holds other bytes (a preview's, turned again) gives the bytes of a
// new one, the rows' padding included, with every sampler, on a background colour or
// repeating the edges, enlarged or not, and for a window of the turn.
TEST(Rotation24, AKeptDestinationGivesTheBytesOfANewOne) {
  const TAntialiasMode Modes[] = {TAntialiasMode::amNearest, TAntialiasMode::amBilinear, TAntialiasMode::amBicubic,
                                  TAntialiasMode::amMitchell, TAntialiasMode::amLagrange};
  auto Src = TestPicture(41, 23, 9);  // 41 pixels: rows with padding, turned or not
  for (TAntialiasMode Mode : Modes)
    for (TColor Back : {clWhite, TColor(0x3366CC), clNone})
      for (bool Enlarge : {true, false})
        for (double Angle : {30.0, -75.0, 200.0}) {
          SCOPED_TRACE(testing::Message() << "mode " << int(Mode) << " back " << Back << " enlarge " << Enlarge
                                          << " angle " << Angle);
          TBitmap New, Kept;
          RotateBitmapTo(Src.get(), &New, Angle, Enlarge, Back, Mode);
          Scribble(&Kept, New.Width(), New.Height());
          RotateBitmapTo(Src.get(), &Kept, Angle, Enlarge, Back, Mode);
          EXPECT_TRUE(SameBytes(New, Kept));
          // The corners beyond the source take the background.
          if (Back != clNone && Enlarge && Mode == TAntialiasMode::amBilinear) {
            EXPECT_EQ(PixelAt(New, 0, 0), Back);
          }
        }
  const TRect Window{5, 3, 36, 19};
  TBitmap New, Kept;
  RotateBitmapWindow(Src.get(), &New, 12, Window, clWhite, TAntialiasMode::amBilinear);
  Scribble(&Kept, Window.Width(), Window.Height());
  RotateBitmapWindow(Src.get(), &Kept, 12, Window, clWhite, TAntialiasMode::amBilinear);
  EXPECT_TRUE(SameBytes(New, Kept));
}

// A turn stopped by the user after it began leaves the rows it did not reach in the
// background colour, as when the destination was painted before the turn.
TEST(Rotation24, AStopDuringTheTurnLeavesTheRowsLeftInTheBackground) {
  ProgressRecorder Rec;
  Progress::State.StartDelay = 0;
  Progress::State.Interval = 0;
  Progress::ProgressHook = [](uint8_t Kind, int, int) {
    if (Kind == 1) Progress::State.Aborted = true;
  };
  auto Src = gwtest::SolidBitmap(300, 200, clBlue);
  TBitmap D;
  Scribble(&D, 300, 200);
  RotateBitmapTo(Src.get(), &D, 10, false, clRed, TAntialiasMode::amBilinear);
  ResetProgressState();
  ASSERT_EQ(D.Width(), 300);
  ASSERT_EQ(D.Height(), 200);
  // Every pixel is either turned (blue, or a mix at the edges) or the background: none keeps
  // the bytes that were there, and the last row was not reached.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_NE(PixelAt(D, x, y), TColor(0x5A5A5A)) << x << "," << y;
  for (int x = 0; x < 300; ++x) ASSERT_EQ(PixelAt(D, x, 199), clRed) << x;
}
