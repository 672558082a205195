// Fills laid one after the other row by row give the very pixels of each fill drawn in
// turn the plain way: nested rings, overlapping and concave shapes, several contours, both
// fill rules, partial opacity, clipping and shapes off the picture, on one thread and on
// several; and a large single fill, which goes row by row, gives the plain way's pixels.
// Rows whose sub-rows cross each outline twice, worked out from the two crossings, give
// the pixels of the general sort of their spans' steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/Polygon24.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

struct BandSetting {
  explicit BandSetting(int Threads) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(1);
  }
  ~BandSetting() {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
};

// Every single fill drawn the plain way, however large, while it lives.
struct PlainFills {
  PlainFills() { SetLargeFillPixels(1 << 30); }
  ~PlainFills() { SetLargeFillPixels(0); }
};

TPolyPoints Polygon(void (*Build)(TPolygon24&, const TRect&), const TRect& R) {
  TPolygon24 P;
  Build(P, R);
  return P.Points;
}

void EllipseOf(TPolygon24& P, const TRect& R) { P.Ellipse(R); }
void RoundRectOf(TPolygon24& P, const TRect& R) { P.RoundRect(R); }

// The rings of a shape shrinking one pixel a step, greys from dark to light.
void Rings(void (*Build)(TPolygon24&, const TRect&), TRect R, int Count, std::vector<TPolyPoints>& Fills,
           std::vector<TColor>& Colors) {
  for (int I = 0; I < Count; ++I) {
    Fills.push_back(Polygon(Build, R));
    const int V = I * 255 / Count;
    Colors.push_back(TColor(V | (V << 8) | (V << 16)));
    InflateRect(R, -1, -1);
  }
}

// A star of Points tips around (CX, CY): concave, with its own sub-pixel corners.
TPolyPoints Star(double CX, double CY, double Outer, double Inner, int Points, double Turn) {
  TFloatPointArray C;
  for (int K = 0; K < 2 * Points; ++K) {
    const double A = Turn + K * 3.14159265358979 / Points;
    const double Rad = K % 2 == 0 ? Outer : Inner;
    C.push_back({CX + Rad * std::cos(A), CY + Rad * std::sin(A)});
  }
  return {C};
}

struct TFillCase {
  std::string Name;
  std::vector<TPolyPoints> Fills;
  std::vector<TColor> Colors;
  bool Winding = false;
  bool Antialiased = true;
  int Alpha = 100;
  TRect Clip = NoClipRect;
};

// The case's fills one after the other, each drawn the plain way.
void FillEachPlainly(TBitmap* B, const TFillCase& C) {
  PlainFills Plain;
  for (size_t I = 0; I < C.Fills.size(); ++I)
    FillPolyPolygonF(B, C.Fills[I], C.Colors[I], C.Winding, C.Antialiased, C.Alpha, C.Clip);
}

std::vector<TFillCase> Cases() {
  std::vector<TFillCase> All;
  {
    TFillCase C;
    C.Name = "nested ellipses";
    Rings(EllipseOf, TRect(5, 4, 71, 57), 20, C.Fills, C.Colors);
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "nested rounded rectangles past the edges";
    Rings(RoundRectOf, TRect(-9, -6, 70, 50), 25, C.Fills, C.Colors);
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "nested ellipses, growing";
    std::vector<TPolyPoints> F;
    std::vector<TColor> Col;
    Rings(EllipseOf, TRect(0, 2, 76, 60), 30, F, Col);
    C.Fills.assign(F.rbegin(), F.rend());
    C.Colors = Col;
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "overlapping stars and a square";
    C.Fills.push_back(Star(30.3, 28.7, 26, 9, 5, 0.1));
    C.Fills.push_back(Star(44.6, 31.2, 22.5, 11, 7, 0.7));
    C.Fills.push_back({{{10.5, 10.5}, {60.25, 12}, {58, 50.75}, {12.2, 49}}});
    C.Fills.push_back(Star(35, 30, 12, 5, 4, 0.3));
    C.Colors = {clRed, clNavy, clLime, clWhite};
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "a ring of two contours, even-odd and winding";
    TPolyPoints Ring = Polygon(EllipseOf, TRect(4, 4, 70, 56));
    Ring.push_back(Polygon(EllipseOf, TRect(20, 16, 52, 44))[0]);
    C.Fills = {Polygon(EllipseOf, TRect(0, 0, 74, 60)), Ring, Polygon(EllipseOf, TRect(24, 20, 48, 40))};
    C.Colors = {clYellow, clTeal, clMaroon};
    All.push_back(C);
    C.Name = "the same, winding";
    C.Winding = true;
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "nested ellipses at 60 %";
    Rings(EllipseOf, TRect(3, 3, 70, 58), 12, C.Fills, C.Colors);
    C.Alpha = 60;
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "nested ellipses, clipped";
    Rings(EllipseOf, TRect(3, 2, 73, 60), 15, C.Fills, C.Colors);
    C.Clip = TRect(11, 7, 50, 41);
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "nested ellipses, not antialiased";
    Rings(EllipseOf, TRect(6, 1, 70, 59), 18, C.Fills, C.Colors);
    C.Antialiased = false;
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "shapes off the picture and degenerate";
    C.Fills = {Polygon(EllipseOf, TRect(100, 100, 140, 130)), TPolyPoints{}, TPolyPoints{{{1, 1}, {5, 5}}},
               Polygon(EllipseOf, TRect(-40, -30, 20, 12)), Polygon(EllipseOf, TRect(30, 30, 31, 31))};
    C.Colors = {clRed, clRed, clBlue, clFuchsia, clGreen};
    All.push_back(C);
  }
  return All;
}

TEST(FillPolyPolygonsInTurn, GivesEachFillInTurn) {
  for (const TFillCase& C : Cases())
    for (int Threads : {1, 8}) {
      BandSetting Bands(Threads);
      auto Expected = TestPicture(76, 61, 7);
      auto Actual = Copy(*Expected);
      const auto Before = Copy(*Expected);
      FillEachPlainly(Expected.get(), C);
      FillPolyPolygonsInTurn(Actual.get(), C.Fills, C.Colors, C.Winding, C.Antialiased, C.Alpha, C.Clip);
      EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << C.Name << ", threads " << Threads;
      EXPECT_FALSE(SameBitmaps(*Before, *Actual)) << C.Name;
    }
}

// Large pictures: several bands, each of several groups of rows.
TEST(FillPolyPolygonsInTurn, LargeFillsGiveThePlainPixels) {
  TPolyPoints TwoStars = Star(200.4, 260.6, 190, 70, 9, 0.2);
  TwoStars.push_back(Star(210, 250, 120, 60, 5, 0.5)[0]);
  const TPolyPoints Ellipse = Polygon(EllipseOf, TRect(-30, 7, 390, 515));
  for (int Threads : {1, 8})
    for (bool Winding : {false, true}) {
      BandSetting Bands(Threads);
      auto Expected = TestPicture(380, 520, 9);
      auto Actual = Copy(*Expected);
      {
        PlainFills Plain;
        FillPolyPolygonF(Expected.get(), {Ellipse}, clNavy, Winding, true, 100, NoClipRect);
        FillPolyPolygonF(Expected.get(), TwoStars, clYellow, Winding, true, 70, TRect(5, 3, 370, 500));
        FillPolygonF(Expected.get(), Ellipse[0], clWhite, Winding, false, 100, TRect(0, 100, 380, 400));
      }
      FillPolyPolygonF(Actual.get(), {Ellipse}, clNavy, Winding, true, 100, NoClipRect);
      FillPolyPolygonF(Actual.get(), TwoStars, clYellow, Winding, true, 70, TRect(5, 3, 370, 500));
      FillPolygonF(Actual.get(), Ellipse[0], clWhite, Winding, false, 100, TRect(0, 100, 380, 400));
      EXPECT_TRUE(SameBitmaps(*Expected, *Actual)) << "threads " << Threads << " winding " << Winding;
    }
}

// Every row worked out through the general sort of its spans' steps while it lives.
struct GeneralRows {
  GeneralRows() { SetFillRowsByCrossings(false); }
  ~GeneralRows() { SetFillRowsByCrossings(true); }
};

void FlatEllipseOf(TPolygon24& P, const TRect& R) { P.EllipseF(R.Left + 0.3, R.Top + 0.7, R.Right - 0.6, R.Bottom - 1.2); }

// Larger stacks than Cases(): rows of many cells, edges that run nearly level over tens
// of pixels, rings whose sides meet near the tips, shapes cut by the picture's left edge,
// colours that are not grey.
std::vector<TFillCase> LargeCases() {
  std::vector<TFillCase> All;
  {
    TFillCase C;
    C.Name = "51 nested ellipses";
    Rings(EllipseOf, TRect(12, 9, 388, 291), 51, C.Fills, C.Colors);
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "flat ellipses at sub-pixel corners";
    Rings(FlatEllipseOf, TRect(-3, 100, 404, 160), 22, C.Fills, C.Colors);
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "nested ellipses past the left and top edges, winding";
    Rings(EllipseOf, TRect(-60, -45, 300, 250), 40, C.Fills, C.Colors);
    C.Winding = true;
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "coloured rounded rectangles, clipped";
    Rings(RoundRectOf, TRect(20, 15, 380, 280), 30, C.Fills, C.Colors);
    for (size_t I = 0; I < C.Colors.size(); ++I) C.Colors[I] = TColor(0x102030 + 0x050301 * int(I));
    C.Clip = TRect(33, 0, 361, 266);
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "nested ellipses at 70 %, growing";
    std::vector<TPolyPoints> F;
    std::vector<TColor> Col;
    Rings(EllipseOf, TRect(40, 30, 360, 270), 35, F, Col);
    C.Fills.assign(F.rbegin(), F.rend());
    C.Colors = Col;
    C.Alpha = 70;
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "thin ellipses and stars, not antialiased";
    Rings(FlatEllipseOf, TRect(5, 140, 395, 152), 5, C.Fills, C.Colors);
    C.Fills.push_back(Star(200.2, 150.6, 140, 50, 6, 0.25));
    C.Colors.push_back(clPurple);
    C.Antialiased = false;
    All.push_back(C);
  }
  {
    // Edges of slopes 1/2 and 3/2 from whole points: every other row crosses them
    // halfway between two columns, where the rounding goes to the even one.
    TFillCase C;
    C.Name = "triangles crossing rows halfway, not antialiased";
    C.Fills.push_back({{{2, 1}, {102, 201}, {302, 3}}});
    C.Fills.push_back({{{-7, 290}, {143, 190}, {390, 291}}});
    C.Fills.push_back({{{200, 20}, {350, 120}, {201, 280}}});
    C.Colors = {clRed, clTeal, clYellow};
    C.Antialiased = false;
    All.push_back(C);
    C.Name = "the same, antialiased";
    C.Antialiased = true;
    All.push_back(C);
  }
  {
    TFillCase C;
    C.Name = "a ring of two contours among ellipses";
    Rings(EllipseOf, TRect(8, 8, 392, 292), 10, C.Fills, C.Colors);
    TPolyPoints Ring = Polygon(EllipseOf, TRect(50, 40, 350, 260));
    Ring.push_back(Polygon(EllipseOf, TRect(120, 90, 280, 210))[0]);
    C.Fills.push_back(Ring);
    C.Colors.push_back(clOlive);
    All.push_back(C);
  }
  return All;
}

// The rows taken straight from their two crossings give the pixels of the general sort
// of their steps, and those of each fill drawn the plain way.
TEST(FillPolyPolygonsInTurn, RowsFromTwoCrossingsGiveTheGeneralRows) {
  for (const TFillCase& C : LargeCases())
    for (int Threads : {1, 8}) {
      BandSetting Bands(Threads);
      auto Plain = TestPicture(400, 300, 11);
      auto General = Copy(*Plain);
      auto Actual = Copy(*Plain);
      const auto Before = Copy(*Plain);
      FillEachPlainly(Plain.get(), C);
      {
        GeneralRows G;
        FillPolyPolygonsInTurn(General.get(), C.Fills, C.Colors, C.Winding, C.Antialiased, C.Alpha, C.Clip);
      }
      FillPolyPolygonsInTurn(Actual.get(), C.Fills, C.Colors, C.Winding, C.Antialiased, C.Alpha, C.Clip);
      EXPECT_TRUE(SameBitmaps(*General, *Actual)) << C.Name << ", threads " << Threads;
      EXPECT_TRUE(SameBitmaps(*Plain, *Actual)) << C.Name << ", threads " << Threads;
      EXPECT_FALSE(SameBitmaps(*Before, *Actual)) << C.Name;
    }
}

}  // namespace
