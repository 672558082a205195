/*
 * Paints single brush dabs into 24-bit bitmaps: tips, stamps, airbrush, nozzle cells, smudging,
 * distortions, art filters and retouching. A dab limits its percentage, rejects unsuitable
 * bitmaps, cuts the clip rectangle to the bitmap, and changes pixels in place. The disc dabs share
 * DabSquare for the area, TDiscDistance for the distance and SoftEdge for the falloff, then blend
 * pixel by pixel. Brush and nozzle dabs hand the final merge to the pixel library instead. Between
 * dabs the unit keeps the rainbow position in DabState and a growing distance table.
 */
#include "tools/FiltresOutils24.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Gradient.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/MergeData24.h"
#include "pixel/NewTransform.h"
#include "pixel/Polygon24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

// Lives across dabs so that a rainbow stroke continues its hue from one dab to the next.
TDabState DabState;

void ResetDabState() { DabState = TDabState(); }

namespace {

// A nozzle side beyond this after scaling is refused: the scaled cell is a temporary
// bitmap of that size.
constexpr double MaxNozzleSide = 8192;

// Accepts null, so callers can pass optional bitmaps straight in. RGBRow views a scan line as TRGB
// pixels, which is why the dabs test the format before touching rows.
bool Is24(const TBitmap* B) { return B && !B->Empty() && B->PixelFormat() == TPixelFormat::pf24bit; }

// The mask when it can be read beside a bitmap of Width x Height, else nullptr.
template <class T>
T* UsableMask(T* Mask, int Width, int Height) {
  // A mask smaller than the bitmap is dropped entirely rather than used in part, so later loops
  // can index it with the bitmap's own coordinates. A larger mask passes, and its top left part is
  // used.
  if (!Is24(Mask) || Mask->Width() < Width || Mask->Height() < Height) return nullptr;
  return Mask;
}

// The clip rectangle in order and cut to the bitmap, then the square of radius R around
// (X, Y) within it; false when nothing is left. A dab centred outside the clip rectangle
// does nothing at all: painting a rim inside the selection from a centre beyond its edge
// would leave marks the stroke never passed over.
bool DabSquare(const TBitmap* Bitmap, const TRect& ClipRect, int X, int Y, int R, TRect& Clip, TRect& Square) {
  Clip = ClipRect;
  ClipRectToBitmap(Clip, Bitmap);
  if (Clip.IsEmpty()) return false;
  // Right and Bottom are exclusive, so a centre exactly on them counts as outside.
  if (X < Clip.Left || Y < Clip.Top || X >= Clip.Right || Y >= Clip.Bottom) return false;
  // The + 1 makes the square symmetric about the centre with an exclusive right edge: X = 10 and R
  // = 3 give columns 7 to 13, seven in all.
  const TRect Full{X - R, Y - R, X + R + 1, Y + R + 1};
  return IntersectRect(Square, Full, Clip);
}

// Percent limited to 100; 0 when the dab must do nothing.
int DabPercent(int Percent) { return Percent < 1 ? 0 : std::min(Percent, 100); }

// The full amount S within R div K of the centre, then falling linearly to the rim.
inline int SoftEdge(int S, int D, int R, int K) {
  // Callers pass R of at least 1 and K of at least 2, so Inner stays below R and the division has
  // a positive divisor. With S = 80, R = 12, K = 3, Inner is 4: distance 4 gives 80, distance 8
  // gives 80 * 4 / 8 = 40, distance 11 gives 10.
  const int Inner = R / K;
  if (D <= Inner) return S;
  return S * (R - D) / (R - Inner);
}

inline int Sign(int V) { return (V > 0) - (V < 0); }

// Distances of the disc dabs. The distance depends only on the squared offset, so it is
// looked up in a table that grows to the largest disc met (computed once per squared
// offset); beyond a radius of MaxTableRadius each pixel computes it.
constexpr int MaxTableRadius = 1024;

// One object serves one dab. The table is shared by all objects, and constructing a larger disc
// may reallocate it, which leaves the FTable pointer of an earlier object dangling; so do not keep
// an object while others are built.
class TDiscDistance {
 public:
  // FLimit is the first squared offset not looked up. For Radius 5 it is 36, so the corner offset
  // (5, 5) with 50 falls outside and is reported as 6.
  TDiscDistance(int X, int Y, int Radius) : FX(X), FY(Y), FLimit((Radius + 1) * (Radius + 1)), FRadius(Radius) {
    static std::vector<int> Table;
    // Leaves FTable null, which makes operator() compute each distance directly.
    if (Radius > MaxTableRadius) return;
    if (Table.size() < static_cast<size_t>(FLimit)) {
      // A pixel's squared offset below the limit has its larger component at most Radius.
      const int64_t From = static_cast<int64_t>(Table.size());
      Table.resize(static_cast<size_t>(FLimit), 0);
      // Starting dx at dy visits only half the quadrant, since (dx, dy) and (dy, dx) have the same
      // squared length. Values that are no sum of two squares, such as 3, keep their 0 and are not
      // looked up by any pixel.
      for (int dy = 0; dy <= Radius; ++dy)
        for (int dx = dy; dx <= Radius; ++dx) {
          const int64_t s2 = int64_t(dx) * dx + int64_t(dy) * dy;
          // Entries below From were filled by an earlier, smaller disc, so only the new part costs
          // a distance computation.
          if (s2 >= From && s2 < FLimit) Table[static_cast<size_t>(s2)] = IntDistance(0, 0, dx, dy);
        }
    }
    FTable = Table.data();
  }
  // The distance of (x, y) from the centre; anything of Radius or more outside the disc
  // may come back as Radius + 1.
  int operator()(int x, int y) const {
    if (!FTable) return IntDistance(x, y, FX, FY);
    const int64_t dx = x - FX, dy = y - FY, s = dx * dx + dy * dy;
    // Radius + 1 is enough for the callers, because they skip every pixel whose distance is Radius
    // or more.
    return s < FLimit ? FTable[s] : FRadius + 1;
  }

 private:
  int FX, FY, FLimit, FRadius;
  const int* FTable = nullptr;
};

// Lays S on D by Alpha: alpha-over when the mask row is given, else a plain mix.
inline void LayPixel(TRGB& D, TRGB* DM, const TRGB& S, int Alpha) {
  if (DM)
    MergePixelOver(D, *DM, S, Alpha);
  else
    BlendTRGBAlpha(D, S, Alpha);
}

// Where the stamps read their source pixel.
struct TCloneSource {
  // Both stamps describe their source with this, so StampDab can run one loop for either. When
  // Tiled is set, the offsets are not read.
  const TBitmap* Bitmap;
  const TBitmap* Mask;  // aligned with Bitmap, or nullptr
  bool Tiled;           // the pattern stamp repeats the source from Dest's origin
  bool KeyColor;        // leave out pixels of KeyValue
  TRGB KeyValue;
  int OffsetX, OffsetY;
};

// Common loop of both clone stamps. Each destination pixel finds its source pixel by offset or by
// tiling, passes the scatter, bounds and disc tests, has its alpha cut by the mask, and is then
// laid on Dest.
void StampDab(const TCloneSource& Src, TBitmap* Dest, TBitmap* DestMask, int X, int Y, int Radius, int Opacity,
              const TRect& ClipRect, bool Precise, bool Scatter) {
  const int P = DabPercent(Opacity);
  if (P == 0 || Radius < 1 || !Is24(Src.Bitmap) || !Is24(Dest)) return;
  TRect Clip, Sq;
  if (!DabSquare(Dest, ClipRect, X, Y, Radius, Clip, Sq)) return;
  const TDiscDistance Dist(X, Y, Radius);
  DestMask = UsableMask(DestMask, Dest->Width(), Dest->Height());
  // Turns the percentage into the 0 to 255 alpha that LayPixel takes: 50 becomes 127 and 100
  // becomes 255.
  const int A = P * 255 / 100;
  const int SW = Src.Bitmap->Width(), SH = Src.Bitmap->Height();
  if (Scatter) Randomize();
  for (int y = Sq.Top; y < Sq.Bottom; ++y) {
    TRGB* D = RGBRow(Dest, y);
    TRGB* DM = DestMask ? RGBRow(DestMask, y) : nullptr;
    // The square is already cut to Dest, so y is not negative and the remainder is a valid source
    // row. Without tiling the row may fall outside the source, and then the whole row is skipped.
    const int sy = Src.Tiled ? y % SH : y + Src.OffsetY;
    const bool RowInside = sy >= 0 && sy < SH;
    const TRGB* S = RowInside ? RGBRow(Src.Bitmap, sy) : nullptr;
    const TRGB* SM = RowInside && Src.Mask ? RGBRow(Src.Mask, sy) : nullptr;
    int sx = Src.Tiled ? Sq.Left % SW : Sq.Left + Src.OffsetX;
    for (int x = Sq.Left; x < Sq.Right; ++x, ++sx) {
      // This wrap has to come before any continue: sx advances on every column, skipped or not,
      // and would otherwise run past the source width.
      if (Src.Tiled && sx == SW) sx = 0;
      // Lets about one pixel in three through, drawn afresh for each dab, so repeated dabs fill
      // the area gradually.
      if (Scatter && Random(3) != 1) continue;
      if (!RowInside || sx < 0 || sx >= SW) continue;
      int Alpha = A;
      // A precise stamp skips the distance test altogether, so it lays the full square at alpha A,
      // not a disc with a soft rim.
      if (!Precise) {
        const int d = Dist(x, y);
        if (d >= Radius) continue;
        Alpha = SoftEdge(A, d, Radius, 3);
      }
      // Mask values are inverted opacity: 0 keeps the alpha, 255 removes the pixel, and with A =
      // 255 a value of 155 leaves 100. The colour key is consulted only when there is no mask.
      if (SM)
        Alpha = Alpha * (255 - SM[sx].Blue) / 255;
      else if (Src.KeyColor && S[sx] == Src.KeyValue)
        continue;
      if (Alpha <= 0) continue;
      LayPixel(D[x], DM ? &DM[x] : nullptr, S[sx], Alpha);
    }
  }
}

}  // namespace

// Moves the shared hue one degree per call: counter 0 returns hue 1, and counter 359 returns hue 0
// and starts the circle again.
TColor NextRainbowColor() {
  const int n = DabState.RainbowCounter;
  const TColor C = HSVToColor((n + 1) % 360, 255, 255);
  // Only the position on the hue circle matters, so the counter stays below 360.
  DabState.RainbowCounter = (n + 1) % 360;
  return C;
}

// Builds a square tip of side 2 * Radius + 1 with the shape in black on white. The tip is cleared
// before the arguments are checked, so an unknown type or negative radius leaves an empty bitmap,
// which BrushColorDab then refuses.
void MakeBrushTip(TBitmap* Tip, int Type, int Radius) {
  if (!Tip) return;
  Tip->Clear();
  Tip->SetPixelFormat(TPixelFormat::pf24bit);
  if (Radius < 0 || Type < 0 || Type > 5) return;
  const int s = 2 * Radius + 1;
  const TRect Whole{0, 0, s, s};
  if (Type == 0) {
    SetBitmap24(Tip, s, s, clBlack);
    return;
  }
  SetBitmap24(Tip, s, s, clWhite);
  switch (Type) {
    case 1:
    case 2: {
      int p = Radius / 10 + 2;
      // The width is made even so that p / 2 blur passes match it. Radius 10 gives 3, lowered to
      // 2; Radius 30 gives 5, lowered to 4.
      if (p % 2 != 0) --p;
      TCanvas* Cv = Tip->Canvas();
      Cv->Pen.Color = clBlack;
      Cv->Pen.Width = p;
      Cv->Pen.Style = TPenStyle::psSolid;
      // The ends are inset by about the pen width, so the stroke runs from lower left to upper
      // right inside the tip. Type 2 gets the other diagonal by flipping the finished picture.
      Cv->MoveTo(p - 1, s - p);
      Cv->LineTo(s - p, p - 1);
      BoxBlur3x3Repeat(Tip, p / 2, Whole);
      if (Type == 2) FlipVertical24(Tip, Whole);
      break;
    }
    case 3:
    case 4:
      if (Type == 3 || Radius < 20) {
        // Inset and blur grow together, which leaves the softened rim some room inside the tip.
        // Radius 80 gives 3 for both.
        const int c = Radius / 40 + 1;
        TPolygon24 Disc;
        Disc.Ellipse(TRect{c, c, s - c, s - c});
        Disc.Draw(Tip, clBlack, clBlack);
        GaussianBlur(Tip, c, Whole);
      } else {
        // Only type 4 from radius 20 upwards comes here; smaller ones share the plain disc of type
        // 3, where a fixed blur of 7 would be large against the shape.
        ColorDisc(Tip, clBlack, Radius, Radius, Radius - 4, 57, Whole);
        GaussianBlur(Tip, 7, Whole);
      }
      break;
    case 5: {
      TPolygon24 Triangle;
      // Apex in the middle of the top row, base along the bottom row.
      Triangle.Add(s / 2, 0);
      Triangle.Add(s - 1, s - 1);
      Triangle.Add(0, s - 1);
      Triangle.Fill(Tip, clBlack);
      break;
    }
    default: break;
  }
}

// Draws over a bitmap that must already be 24-bit and have its final size. The blur comes last so
// that it smooths both gradients together.
void MakeShadedColorTexture(TBitmap* Bitmap, TColor Color) {
  if (!Is24(Bitmap)) return;
  DiagonalGradient(Bitmap, clWhite, Color, 6, true, NoClipRect);
  DiagonalGradient(Bitmap, clBlack, Color, 8, true, NoClipRect);
  GaussianBlur(Bitmap, 4, NoClipRect);
}

// Unlike the disc dabs, this one does not require the centre to lie inside the clip rectangle; the
// part of the tip that overlaps it is painted.
void BrushColorDab(const TBitmap* Tip, TColor Color, TBitmap* Dest, TBitmap* DestMask, int X, int Y, int Opacity,
                   const TRect& ClipRect, const TBitmap* Texture) {
  const int P = DabPercent(Opacity);
  if (P == 0 || !Is24(Tip) || !Is24(Dest)) return;
  // clNone stands for the rainbow. The hue advances here before the clip test, so a dab whose clip
  // turns out empty still uses up one step.
  if (Color == clNone) Color = NextRainbowColor();
  TRect Clip = ClipRect;
  ClipRectToBitmap(Clip, Dest);
  if (Clip.IsEmpty()) return;
  MergeColorMask24(Tip, Color, BitmapRect(Tip), Dest, DestMask, X, Y, Clip, P, Texture);
}

// X and Y go on to the merge unshifted, whereas NozzleDab first subtracts its half size before
// making the same call.
void BrushBitmapDab(const TBitmap* Source, const TBitmap* Tip, TBitmap* Dest, TBitmap* DestMask, int X, int Y,
                    const TRect& ClipRect, int Opacity) {
  const int P = DabPercent(Opacity);
  if (P == 0 || !Is24(Source) || !Is24(Dest)) return;
  TRect Clip = ClipRect;
  ClipRectToBitmap(Clip, Dest);
  if (Clip.IsEmpty()) return;
  MergeRectAlpha24(Source, Tip, BitmapRect(Source), Dest, DestMask, X, Y, Clip, P);
}

// Softens a disc by moving each pixel toward the mean of its 3 x 3 neighbourhood. The means are
// taken from values before the dab, kept in two row buffers, so the result does not depend on the
// scan direction.
void DropDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, const TRect& ClipRect) {
  const int S = DabPercent(Strength);
  if (S == 0 || Radius < 1 || !Is24(Bitmap)) return;
  TRect Clip, Sq;
  if (!DabSquare(Bitmap, ClipRect, X, Y, Radius, Clip, Sq)) return;
  const TDiscDistance Dist(X, Y, Radius);
  const int W = Sq.Width();
  // The row above and the current row as they were before the dab; the row below is
  // still untouched in the bitmap.
  std::vector<TRGB> Above(static_cast<size_t>(W)), Current(static_cast<size_t>(W));
  std::copy_n(RGBRow(Bitmap, Sq.Top) + Sq.Left, W, Current.begin());
  // The first row stands in for the missing row above it, so the sum still has nine terms.
  Above = Current;
  for (int y = Sq.Top; y < Sq.Bottom; ++y) {
    const TRGB* Up = Above.data();
    const TRGB* Mid = Current.data();
    // On the last row of the square the current row doubles as the one below. Pixels outside the
    // square are not read, even where the bitmap goes on.
    const TRGB* Down = y + 1 < Sq.Bottom ? RGBRow(Bitmap, y + 1) + Sq.Left : Mid;
    TRGB* Row = RGBRow(Bitmap, y) + Sq.Left;
    for (int i = 0; i < W; ++i) {
      const int d = Dist(Sq.Left + i, y);
      if (d >= Radius) continue;
      const int w = SoftEdge(S, d, Radius, 4);
      if (w <= 0) continue;
      // At the left and right edges the pixel's own column replaces the missing neighbour, which
      // keeps the divisor 9 correct.
      const int l = i > 0 ? i - 1 : i, r = i + 1 < W ? i + 1 : i;
      const int b = (Up[l].Blue + Up[i].Blue + Up[r].Blue + Mid[l].Blue + Mid[i].Blue + Mid[r].Blue + Down[l].Blue +
                     Down[i].Blue + Down[r].Blue) / 9;
      const int g = (Up[l].Green + Up[i].Green + Up[r].Green + Mid[l].Green + Mid[i].Green + Mid[r].Green +
                     Down[l].Green + Down[i].Green + Down[r].Green) / 9;
      const int rd = (Up[l].Red + Up[i].Red + Up[r].Red + Mid[l].Red + Mid[i].Red + Mid[r].Red + Down[l].Red +
                      Down[i].Red + Down[r].Red) / 9;
      TRGB& P = Row[i];
      // Moves the channel w percent of the way: 100 with a mean of 130 and w = 50 becomes 115.
      P.Blue = static_cast<uint8_t>(P.Blue + (b - P.Blue) * w / 100);
      P.Green = static_cast<uint8_t>(P.Green + (g - P.Green) * w / 100);
      P.Red = static_cast<uint8_t>(P.Red + (rd - P.Red) * w / 100);
    }
    if (y + 1 < Sq.Bottom) {
      // The swap turns the saved current row into the row above, and the next row is then copied
      // while still unpainted. Copying before the swap would overwrite the values the next pass
      // needs.
      Above.swap(Current);
      std::copy_n(RGBRow(Bitmap, y + 1) + Sq.Left, W, Current.begin());
    }
  }
}

// Drags colour along the stroke by blending each disc pixel with one from a snapshot shifted in
// the direction of movement. The mask, when usable, is dragged with the same weights, so opacity
// follows colour.
void SmudgeDab(TBitmap* Bitmap, TBitmap* Mask, int X, int Y, int Radius, int Strength, int DX, int DY,
               const TRect& ClipRect) {
  const int S = DabPercent(Strength);
  if (S == 0 || Radius < 1 || !Is24(Bitmap)) return;
  TRect Clip, Sq;
  if (!DabSquare(Bitmap, ClipRect, X, Y, Radius, Clip, Sq)) return;
  const TDiscDistance Dist(X, Y, Radius);
  // Only the direction of the movement counts, not its length: DX = -7 and DX = -1 both give -1.
  const int sx = Sign(DX), sy = Sign(DY);
  TRect Shifted;
  if (!IntersectRect(Shifted, TRect{X - Radius + sx, Y - Radius + sy, X + Radius + 1 + sx, Y + Radius + 1 + sy},
                     Clip))
    return;
  Mask = UsableMask(Mask, Bitmap->Width(), Bitmap->Height());
  const int CW = Shifted.Width(), CH = Shifted.Height();
  // The snapshot is taken before any pixel is written; reading the bitmap directly would pick up
  // pixels this dab has already smeared.
  std::vector<TRGB> C(static_cast<size_t>(CW) * CH), CM;
  for (int j = 0; j < CH; ++j)
    std::copy_n(RGBRow(Bitmap, Shifted.Top + j) + Shifted.Left, CW, C.begin() + ptrdiff_t(j) * CW);
  if (Mask) {
    CM.resize(C.size());
    for (int j = 0; j < CH; ++j)
      std::copy_n(RGBRow(Mask, Shifted.Top + j) + Shifted.Left, CW, CM.begin() + ptrdiff_t(j) * CW);
  }
  for (int y = Sq.Top; y < Sq.Bottom; ++y) {
    TRGB* Row = RGBRow(Bitmap, y);
    TRGB* MRow = Mask ? RGBRow(Mask, y) : nullptr;
    // The square and the shifted snapshot can be cut differently by the clip rectangle, so row and
    // column are clamped to the snapshot's size.
    const int cy = std::clamp(y - Sq.Top + sy, 0, CH - 1);
    const TRGB* CRow = C.data() + ptrdiff_t(cy) * CW;
    const TRGB* CMRow = Mask ? CM.data() + ptrdiff_t(cy) * CW : nullptr;
    for (int x = Sq.Left; x < Sq.Right; ++x) {
      const int d = Dist(x, y);
      if (d >= Radius) continue;
      const int w = SoftEdge(S, d, Radius, 3);
      if (w <= 0) continue;
      const int cx = std::clamp(x - Sq.Left + sx, 0, CW - 1);
      BlendTRGBPercent(Row[x], CRow[cx], w);
      if (MRow) BlendTRGBPercent(MRow[x], CMRow[cx], w);
    }
  }
}

void CloneStampDab(const TBitmap* Source, const TBitmap* SourceMask, TBitmap* Dest, TBitmap* DestMask, int X, int Y,
                   int Radius, int OffsetX, int OffsetY, int Opacity, const TRect& ClipRect, bool Precise,
                   bool Scatter) {
  if (!Is24(Source)) return;
  TCloneSource Src{Source, UsableMask(SourceMask, Source->Width(), Source->Height()), false, false, {}, OffsetX,
                   OffsetY};
  // The transparent colour is a fallback for sources without a usable mask; with a mask, pixels of
  // that colour are stamped like others.
  if (!Src.Mask && Source->Transparent) {
    Src.KeyColor = true;
    Src.KeyValue = ColorToTRGB(Source->TransparentColor());
  }
  StampDab(Src, Dest, DestMask, X, Y, Radius, Opacity, ClipRect, Precise, Scatter);
}

void CloneStamp2Dab(const TBitmap* Pattern, const TBitmap* PatternMask, TBitmap* Dest, TBitmap* DestMask, int X,
                    int Y, int Radius, int Opacity, const TRect& ClipRect, bool Precise, bool Scatter) {
  if (!Is24(Pattern)) return;
  // Tiling is anchored to Dest and not to the dab, so neighbouring dabs join without a seam. With
  // a pattern 16 wide, column 35 of Dest reads pattern column 3 whatever X is.
  const TCloneSource Src{Pattern, UsableMask(PatternMask, Pattern->Width(), Pattern->Height()), true, false, {}, 0, 0};
  StampDab(Src, Dest, DestMask, X, Y, Radius, Opacity, ClipRect, Precise, Scatter);
}

// Sprays one colour over a disc. Range sets the density: 0 and 1 paint each pixel, while a larger
// value paints about one pixel in Range.
void AirbrushDab(TBitmap* Dest, TBitmap* DestMask, int X, int Y, int Radius, int Opacity, TColor Color, int Range,
                 const TRect& ClipRect) {
  const int P = DabPercent(Opacity);
  if (Range < 0 || P == 0 || Radius < 1 || !Is24(Dest)) return;
  TRect Clip, Sq;
  if (!DabSquare(Dest, ClipRect, X, Y, Radius, Clip, Sq)) return;
  const TDiscDistance Dist(X, Y, Radius);
  Randomize();
  // Resolved once, after the area test, so the whole dab has one hue and a dab that misses does
  // not advance the rainbow.
  if (Color == clNone) Color = NextRainbowColor();
  const TRGB C = ColorToTRGB(Color);
  DestMask = UsableMask(DestMask, Dest->Width(), Dest->Height());
  const int A = P * 255 / 100;
  for (int y = Sq.Top; y < Sq.Bottom; ++y) {
    TRGB* D = RGBRow(Dest, y);
    TRGB* DM = DestMask ? RGBRow(DestMask, y) : nullptr;
    for (int x = Sq.Left; x < Sq.Right; ++x) {
      const int d = Dist(x, y);
      if (d >= Radius) continue;
      if (Range > 1 && Random(Range) != 0) continue;
      const int Alpha = SoftEdge(A, d, Radius, 4);
      if (Alpha <= 0) continue;
      LayPixel(D[x], DM ? &DM[x] : nullptr, C, Alpha);
    }
  }
}

// Splits one cell of a 32-bit nozzle strip into a colour bitmap and a mask, both squares of the
// strip's height. The outputs are reset to white first, so parts of CellRect beyond the nozzle
// stay white, the mask value that an alpha of 0 also gives.
void ExtractNozzleCell(const TBitmap* Nozzle, const TRect& CellRect, TBitmap* Color, TBitmap* Mask) {
  if (!Nozzle || Nozzle->Empty() || Nozzle->PixelFormat() != TPixelFormat::pf32bit || !Color || !Mask) return;
  const int H = Nozzle->Height();
  SetBitmap24(Color, H, H, clWhite);
  SetBitmap24(Mask, H, H, clWhite);
  TRect R;
  if (!IntersectRect(R, CellRect, BitmapRect(Nozzle))) return;
  for (int y = R.Top; y < R.Bottom && y - CellRect.Top < H; ++y) {
    const uint8_t* S = Nozzle->ScanLine(y);
    TRGB* C = RGBRow(Color, y - CellRect.Top);
    TRGB* M = RGBRow(Mask, y - CellRect.Top);
    for (int x = R.Left; x < R.Right && x - CellRect.Left < H; ++x) {
      const uint8_t* Px = S + ptrdiff_t(x) * 4;
      const int i = x - CellRect.Left;
      C[i] = TRGB{Px[0], Px[1], Px[2]};
      // The alpha byte is inverted to suit the mask convention used here: 255 becomes 0 and 0
      // becomes 255.
      const uint8_t m = static_cast<uint8_t>(255 - Px[3]);
      M[i] = TRGB{m, m, m};
    }
  }
}

void ScaleBitmapBy(TBitmap* Bitmap, double Scale, uint8_t Mode) {
  if (!Bitmap || Bitmap->Empty()) return;
  // The lower limit of 1 keeps a strong reduction from producing an empty bitmap.
  const int W = std::max(1, Round(Bitmap->Width() * Scale));
  const int H = std::max(1, Round(Bitmap->Height() * Scale));
  ResizeBitmap24(W, H, Mode, Bitmap);
}

// Picks a cell from the strip, splits it into colour and mask, scales both alike and merges them
// centred on (X, Y).
void NozzleDab(const TBitmap* Nozzle, int Index, TBitmap* Dest, TBitmap* DestMask, int X, int Y, int Opacity,
               double Scale, const TRect& ClipRect) {
  const int P = DabPercent(Opacity);
  if (P == 0 || !Nozzle || Nozzle->Empty() || Nozzle->PixelFormat() != TPixelFormat::pf32bit || !Is24(Dest)) return;
  const int W = Nozzle->Width(), H = Nozzle->Height();
  // A scale that is not a positive number, or that would make a giant cell, draws nothing.
  if (!(Scale > 0) || !std::isfinite(Scale) || H * Scale > MaxNozzleSide) return;
  TRect Cell{0, 0, H, H};
  if (W > H) {
    const int Count = W / H;
    // Wraps any index into the strip, negative ones included: with 4 cells, 5 gives 1 and -1 gives
    // 3. A strip 250 wide and 100 high has 2 cells, and the remaining 50 columns are not used.
    const int i = ((Index % Count) + Count) % Count;
    Cell = TRect{i * H, 0, i * H + H, H};
  }
  TRect Clip = ClipRect;
  ClipRectToBitmap(Clip, Dest);
  // Half the scaled side, used as the shift from centre to top left corner. A height of 64 at
  // scale 1 gives 31, so the cell covers X - 31 to X + 32.
  const int g = Trunc(Scale * (H - 1) / 2);
  TRect Hit;
  // Tests the area before the temporary bitmaps are made, so a dab that misses the clip costs
  // almost nothing.
  if (Clip.IsEmpty() || !IntersectRect(Hit, TRect{X - g, Y - g, X + g + 2, Y + g + 2}, Clip)) return;
  TBitmap Color, Mask;
  ExtractNozzleCell(Nozzle, Cell, &Color, &Mask);
  // Scales that equal 1 in their first two decimals skip the resampling: 1.004 leaves the cell as
  // it is.
  if (Trunc(Scale * 100) != 100) {
    ScaleBitmapBy(&Color, Scale, static_cast<uint8_t>(TStretchMode::smBicubic));
    ScaleBitmapBy(&Mask, Scale, static_cast<uint8_t>(TStretchMode::smBilinear));
  }
  MergeRectAlpha24(&Color, &Mask, BitmapRect(&Color), Dest, DestMask, X - g, Y - g, Clip, P);
}

// Distorts a copy of the dab square and writes the whole square back. No distance falloff is
// applied here, so the shape of the effect comes from the distortion itself.
void DeformDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, int Mode, const TRect& ClipRect,
               bool Clockwise) {
  const int S = DabPercent(Strength);
  if (S == 0 || Radius < 1 || Mode < 0 || Mode > 3 || !Is24(Bitmap)) return;
  TRect Clip, Sq;
  if (!DabSquare(Bitmap, ClipRect, X, Y, Radius, Clip, Sq)) return;
  TBitmap Copy(Sq.Width(), Sq.Height(), TPixelFormat::pf24bit);
  CopyRect24(Bitmap, Sq, &Copy, 0, 0, NoClipRect);
  const TRect Whole = BitmapRect(&Copy);
  const double Amount = S / 100.0;
  switch (Mode) {
    case 0: SpiralDistort(&Copy, Clockwise, Whole, Amount); break;
    case 1: ZoomDistort(&Copy, Whole, Amount); break;
    case 2: DilateDistort(&Copy, true, Whole, Amount); break;
    default: DilateDistort(&Copy, false, Whole, Amount); break;
  }
  CopyRect24(&Copy, Whole, Bitmap, Sq.Left, Sq.Top, Clip);
}

// ---------------------------------------------------------------------------------------
// Artistic and retouch dabs

namespace {

// The two tones of the bichromy mode: the darker first, the dark one no lighter than
// mid-grey and the light one no darker.
void OrderDuotoneColors(TColor& Dark, TColor& Light) {
  // The swap has to come first, so that each limit below acts on the right tone. Greys 240 and 200
  // become dark 200 and light 240; only the dark one is then mixed halfway to black, to about 100.
  if (ColorGrayValue(Dark) > ColorGrayValue(Light)) std::swap(Dark, Light);
  if (ColorGrayValue(Dark) > 128) Dark = MixColors(Dark, clBlack, 50);
  if (ColorGrayValue(Light) < 128) Light = MixColors(Light, clWhite, 50);
}

// Filters the dab's temporary bitmap as a whole. Modes 100 and 101 are the ones RetouchDab asks
// for; an unknown mode leaves T as it was, and ArtDab then blends in the plain source.
void ApplyArtMode(TBitmap* T, int Mode, TColor Color1, TColor Color2) {
  const TRect R = BitmapRect(T);
  switch (Mode) {
    case 0: Pointillism(T, 8, 6, clNone, R); break;
    case 1: Diffuse(T, 7, 0, R); break;
    case 2: Smudge(T, 1, R); break;
    case 3: OilPaint(T, 1, R); break;
    case 4: PaletteKnife(T, 1, R); break;
    case 5: Watercolor(T, 1, true, false, R); break;
    case 6: Pastels(T, 5, false, false, R); break;
    case 7:
      RippleInPlace(T, 7, 7, false, R);
      RippleInPlace(T, 7, 7, true, R);
      break;
    case 8:
      HueShift(T, 33, R);
      Saturation(T, 7, R);
      break;
    case 9: GrayScale(T, R); break;
    case 10:
      GrayScale(T, R);
      GammaRGB(T, 1.2, 1, 0.5, R);
      break;
    case 11:
      OrderDuotoneColors(Color1, Color2);
      Duotone(T, 128, Color1, Color2, R);
      break;
    case 100: Soften(T, 100, true, R); break;
    case 101: SharpenMore(T, 33, 77, R); break;
    default: break;
  }
}

inline uint8_t ClampByte(int V) { return static_cast<uint8_t>(std::clamp(V, 0, 255)); }

// v + (t - v) w div 100 per channel.
inline uint8_t Toward(uint8_t V, int T, int W) { return static_cast<uint8_t>(V + (T - V) * W / 100); }

// Modes 0 to 3 and 6: each pixel of the disc moves toward a target computed from itself.
void RetouchInPlace(TBitmap* Bitmap, int X, int Y, int Radius, int S, int Mode, const TRect& Sq) {
  const TDiscDistance Dist(X, Y, Radius);
  uint8_t Gamma[256];
  if (Mode <= 1) {
    // An exponent above 1 darkens and one below 1 lightens: 128 maps to 117 in mode 0 and to 139
    // in mode 1. The table is filled only for these two modes, which are also the only ones that
    // read it.
    const double Exponent = Mode == 0 ? 1.13 : 0.88;
    for (int v = 0; v < 256; ++v) Gamma[v] = ClampByte(Trunc(std::pow(v / 255.0, Exponent) * 255));
  }
  // A negative factor pulls each channel toward the pixel's luminance, a positive one pushes it
  // away. A red of 200 with L = 100 becomes 180 in mode 2 and 210 in mode 3.
  const double ColorFactor = Mode == 2 ? -0.2 : 0.1;
  for (int y = Sq.Top; y < Sq.Bottom; ++y) {
    TRGB* Row = RGBRow(Bitmap, y);
    for (int x = Sq.Left; x < Sq.Right; ++x) {
      const int d = Dist(x, y);
      if (d >= Radius) continue;
      const int w = SoftEdge(S, d, Radius, 2);
      if (w <= 0) continue;
      TRGB& P = Row[x];
      // Integer luminance; the weights add up to 255, so pure white gives 254.
      const int L = (28 * P.Blue + 150 * P.Green + 77 * P.Red) >> 8;
      int tb, tg, tr;
      switch (Mode) {
        case 0:
        case 1:
          tb = Gamma[P.Blue];
          tg = Gamma[P.Green];
          tr = Gamma[P.Red];
          break;
        case 2:
        case 3:
          tb = ClampByte(Trunc(P.Blue + (P.Blue - L) * ColorFactor));
          tg = ClampByte(Trunc(P.Green + (P.Green - L) * ColorFactor));
          tr = ClampByte(Trunc(P.Red + (P.Red - L) * ColorFactor));
          break;
        default:  // red eye
          // Only pixels where red clearly outweighs both other channels are treated; the + 1.0
          // avoids a division by zero. The continue leaves the switch and goes to the next pixel
          // of the row.
          if (P.Red / (P.Blue + 1.0) < 1.33 || P.Red / (P.Green + 1.0) < 1.33) continue;
          tb = P.Blue;
          tg = P.Green;
          // Blue and green keep their values and red drops to 69 percent of the luminance: red 200
          // with blue and green 60 has L = 101 and a target of 70.
          tr = ClampByte(Round(L * 0.69));
          break;
      }
      P.Blue = Toward(P.Blue, tb, w);
      P.Green = Toward(P.Green, tg, w);
      P.Red = Toward(P.Red, tr, w);
    }
  }
}

// The magic eraser's sample for (x, y): Side picks the quarter turn (radial) or the side
// (0 left or above, 1 right or below); the result is kept within the dab square.
inline TPoint EraserSample(int x, int y, int X, int Y, int R, int d, int Direction, int Side, float Angle,
                           const TRect& Sq) {
  int sx = x, sy = y;
  switch (Direction) {
    case 0: {
      constexpr float QuarterTurn = 1.57079632679f;
      // Side 3 is turned into -1, a quarter turn back. Side 0 points outward along the pixel's own
      // ray; side 2 points back through the centre and reaches distance R on the opposite side.
      const float a = Angle + QuarterTurn * (Side == 3 ? -1 : Side);
      sx = x + Round((R + d) * std::cos(a));
      // Subtracted because bitmap rows count downward, matching the Y - y used when the angle was
      // computed.
      sy = y - Round((R + d) * std::sin(a));
      break;
    }
    // Since the square reaches at most R from the centre, the clamp below brings these samples to
    // its border column. With X = 100, R = 10 and x = 103, side 1 gives 113, which ends at column
    // 110.
    case 1: sx = Side != 0 ? X + R + std::abs(x - X) : X - R - std::abs(x - X); break;
    default: sy = Side != 0 ? Y + R + std::abs(y - Y) : Y - R - std::abs(y - Y); break;
  }
  // EraserDab indexes its row table with this point, so the clamp is also what keeps that access
  // within bounds.
  return {std::clamp(sx, Sq.Left, Sq.Right - 1), std::clamp(sy, Sq.Top, Sq.Bottom - 1)};
}

// Covers disc pixels with colour taken from around them. The plain variant blends one randomly
// chosen sample at full weight; the smooth one blends four fixed samples at a third of the weight
// each.
template <bool Smooth>
void EraserDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, int Direction, const TRect& ClipRect) {
  const int S = DabPercent(Strength);
  if (S == 0 || Radius < 1 || Direction < 0 || Direction > 2 || !Is24(Bitmap)) return;
  TRect Clip, Sq;
  if (!DabSquare(Bitmap, ClipRect, X, Y, Radius, Clip, Sq)) return;
  const TDiscDistance Dist(X, Y, Radius);
  if (!Smooth) Randomize();
  // Rows of the square, fetched once: samples come from anywhere in it.
  std::vector<TRGB*> Rows(static_cast<size_t>(Sq.Height()));
  for (int y = Sq.Top; y < Sq.Bottom; ++y) Rows[static_cast<size_t>(y - Sq.Top)] = RGBRow(Bitmap, y);
  // The row index is relative to the square, but the column is absolute, because RGBRow pointers
  // start at column 0 of the bitmap.
  auto At = [&](const TPoint& P) -> const TRGB& { return Rows[static_cast<size_t>(P.Y - Sq.Top)][P.X]; };
  for (int y = Sq.Top; y < Sq.Bottom; ++y) {
    TRGB* Row = Rows[static_cast<size_t>(y - Sq.Top)];
    for (int x = Sq.Left; x < Sq.Right; ++x) {
      const int d = Dist(x, y);
      if (d >= Radius) continue;
      const int w = SoftEdge(S, d, Radius, 2);
      const float Angle = Direction == 0 ? std::atan2(float(Y - y), float(x - X)) : 0.0f;
      if (Smooth) {
        // Radial: a, a + 90, a + 180, a - 90; sides: left or above first, then alternating.
        static constexpr int RadialOrder[4] = {0, 1, 2, 3}, SideOrder[4] = {0, 1, 0, 1};
        // Four blends follow one another, each acting on the result of the last. At w = 100 each
        // takes 33 percent, which leaves about a fifth of the original colour.
        const int ws = w * 33 / 100;
        for (int k = 0; k < 4; ++k) {
          const int Side = Direction == 0 ? RadialOrder[k] : SideOrder[k];
          // Copied by value because the sample can be the very pixel being blended. Samples come
          // from the live bitmap, so pixels this dab has already changed can be read again.
          const TRGB Sample = At(EraserSample(x, y, X, Y, Radius, d, Direction, Side, Angle, Sq));
          BlendTRGBPercent(Row[x], Sample, ws);
        }
      } else {
        const int Draw = Random(4);
        // Draws 1 and 3 give the second side, 0 and 2 the first, so both are equally likely.
        const int Side = Direction == 0 ? Draw : (Draw == 1 || Draw == 3 ? 1 : 0);
        const TRGB Sample = At(EraserSample(x, y, X, Y, Radius, d, Direction, Side, Angle, Sq));
        BlendTRGBPercent(Row[x], Sample, w);
      }
    }
  }
}

}  // namespace

// Filters a copy of the source under the dab square and blends it into Dest with a soft disc.
// SourceOrigin is where the source's top left pixel lies in Dest coordinates, so Source may be
// just a cut-out of the picture.
void ArtDab(TBitmap* Dest, const TBitmap* Source, int X, int Y, int Radius, int Strength, int Mode,
            const TRect& ClipRect, TColor Color1, TColor Color2, TPoint SourceOrigin) {
  const int S = DabPercent(Strength);
  if (S == 0 || Radius < 1 || !Is24(Dest)) return;
  if (Mode == 8) {
    // This mode reads what is already painted, so repeated dabs keep adding to the effect; the
    // others blend toward the filtered Source. It also means that Source may be null here.
    Source = Dest;
    SourceOrigin = TPoint(0, 0);
  }
  if (!Is24(Source)) return;
  TRect Clip, Sq;
  if (!DabSquare(Dest, ClipRect, X, Y, Radius, Clip, Sq)) return;
  const TRect Covered(SourceOrigin.X, SourceOrigin.Y, SourceOrigin.X + Source->Width(),
                      SourceOrigin.Y + Source->Height());
  // The whole square has to lie inside the source; a partial overlap skips the dab instead of
  // filtering a smaller area.
  if (Sq.Left < Covered.Left || Sq.Top < Covered.Top || Sq.Right > Covered.Right || Sq.Bottom > Covered.Bottom)
    return;
  const TDiscDistance Dist(X, Y, Radius);
  TBitmap T(Sq.Width(), Sq.Height(), TPixelFormat::pf24bit);
  CopyRect24(Source,
             TRect(Sq.Left - SourceOrigin.X, Sq.Top - SourceOrigin.Y, Sq.Right - SourceOrigin.X,
                   Sq.Bottom - SourceOrigin.Y),
             &T, 0, 0, NoClipRect);
  ApplyArtMode(&T, Mode, Color1, Color2);
  for (int y = Sq.Top; y < Sq.Bottom; ++y) {
    TRGB* Row = RGBRow(Dest, y);
    // Shifted back by Sq.Left so that the same absolute x indexes both rows.
    const TRGB* TRow = RGBRow(&T, y - Sq.Top) - Sq.Left;
    for (int x = Sq.Left; x < Sq.Right; ++x) {
      const int d = Dist(x, y);
      if (d >= Radius) continue;
      const int w = SoftEdge(S, d, Radius, 3);
      if (w > 0) BlendTRGBPercent(Row[x], TRow[x], w);
    }
  }
}

// Routes the mode numbers of the retouch tool: 4 and 5 go to ArtDab, 7 to 9 and 10 to 12 to the
// two erasers with directions 0 to 2, and the rest is handled in place. Source matters only for 4
// and 5.
void RetouchDab(TBitmap* Bitmap, const TBitmap* Source, int X, int Y, int Radius, int Strength, int Mode,
                const TRect& ClipRect, TPoint SourceOrigin) {
  switch (Mode) {
    case 4: ArtDab(Bitmap, Source, X, Y, Radius, Strength, 100, ClipRect, clBlack, clWhite, SourceOrigin); return;
    case 5: ArtDab(Bitmap, Source, X, Y, Radius, Strength, 101, ClipRect, clBlack, clWhite, SourceOrigin); return;
    case 7:
    case 8:
    case 9: MagicEraserDab(Bitmap, X, Y, Radius, Strength, Mode - 7, ClipRect); return;
    case 10:
    case 11:
    case 12: MagicEraserSmoothDab(Bitmap, X, Y, Radius, Strength, Mode - 10, ClipRect); return;
    default: break;
  }
  // Modes 4 and 5 have already returned, so only 0 to 3 and 6 get past this line, which is what
  // RetouchInPlace expects.
  if (Mode < 0 || Mode > 6) return;
  const int S = DabPercent(Strength);
  if (S == 0 || Radius < 1 || !Is24(Bitmap)) return;
  TRect Clip, Sq;
  if (!DabSquare(Bitmap, ClipRect, X, Y, Radius, Clip, Sq)) return;
  RetouchInPlace(Bitmap, X, Y, Radius, S, Mode, Sq);
}

void MagicEraserDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, int Direction, const TRect& ClipRect) {
  EraserDab<false>(Bitmap, X, Y, Radius, Strength, Direction, ClipRect);
}

void MagicEraserSmoothDab(TBitmap* Bitmap, int X, int Y, int Radius, int Strength, int Direction,
                          const TRect& ClipRect) {
  EraserDab<true>(Bitmap, X, Y, Radius, Strength, Direction, ClipRect);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers ResetDabState during static
// initialisation, so no other code has to call a setup function. RegisterStateReset must therefore
// work that early.
const bool StateResetRegistered = RegisterStateReset(ResetDabState);
}  // namespace
