/*
 * Paints overlapping shapes on a bitmap row by row, with the same result as painting them one
 * after the other. Bands of rows are shared out among the cores; within a row the spans are tried
 * from the last shape back, so that nested shapes write each pixel once, and a row that proves not
 * nested is painted in plain order instead. Spans are cut to the bitmap's width only when painted,
 * so the nesting test works on uncut ones.
 */
#include "pixel/SpanFill.h"

#include <algorithm>
#include <climits>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"

namespace {

// First and Last are both inclusive. An empty span, such as the margin between nested spans that
// share an edge, paints nothing.
void PaintSpan(TRGB* Row, int First, int Last, int Width, TRGB C) {
  First = std::max(First, 0);
  Last = std::min(Last, Width - 1);
  if (First > Last) return;
  // A grey span is one byte over and over: written as bytes, which goes at memset's speed.
  if (C.Blue == C.Green && C.Green == C.Red) {
    std::fill_n(reinterpret_cast<uint8_t*>(Row + First), size_t(Last - First + 1) * sizeof(TRGB), C.Blue);
    return;
  }
  std::fill(Row + First, Row + Last + 1, C);
}

}  // namespace

void PaintRowSpansInTurn(TBitmap* Bitmap, const std::vector<TRowSpans>& Shapes, const std::vector<TColor>& Colors) {
  if (!Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return;
  const size_t Count = std::min(Shapes.size(), Colors.size());
  if (Count == 0) return;
  std::vector<TRGB> Fill(Count);
  int Top = INT_MAX, Bottom = INT_MIN;
  for (size_t I = 0; I < Count; ++I) {
    Fill[I] = ColorToTRGB(Colors[I]);
    if (Shapes[I].Rows() == 0) continue;
    Top = std::min(Top, Shapes[I].Top);
    Bottom = std::max(Bottom, Shapes[I].Top + Shapes[I].Rows());
  }
  const int W = Bitmap->Width();
  Top = std::max(Top, 0);
  Bottom = std::min(Bottom, Bitmap->Height());
  // Also taken when no shape has rows, since Top is then still INT_MAX.
  if (Top >= Bottom) return;
  Parallel::ForBands(Bottom - Top, Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int Y = Top + Begin; Y < Top + End; ++Y) {
      TRGB* Row = RGBRow(Bitmap, Y);
      const auto SpanOf = [&](size_t I, int& First, int& Last) {
        const TRowSpans& S = Shapes[I];
        const int K = Y - S.Top;
        if (K < 0 || K >= S.Rows()) return false;
        First = S.First[size_t(K)];
        Last = S.Last[size_t(K)];
        return First <= Last;
      };
      // From the last shape back: each span that holds the ones after it shows only
      // beyond them.
      bool Nested = true;
      int CoverFirst = 0, CoverLast = -1;
      bool Covered = false;
      for (size_t I = Count; I-- > 0;) {
        int First, Last;
        if (!SpanOf(I, First, Last)) continue;
        if (!Covered) {
          PaintSpan(Row, First, Last, W, Fill[I]);
          Covered = true;
        } else if (First <= CoverFirst && Last >= CoverLast) {
          // Spans 0..9, 2..7 and 4..5 are written as 4..5, then 2..3 and 6..7, then 0..1 and 8..9.
          PaintSpan(Row, First, CoverFirst - 1, W, Fill[I]);
          PaintSpan(Row, CoverLast + 1, Last, W, Fill[I]);
        } else {
          Nested = false;
          break;
        }
        CoverFirst = First;
        CoverLast = Last;
      }
      if (Nested) continue;
      // Whatever the backward pass wrote lies inside these same spans, so painting them in order
      // replaces it completely.
      for (size_t I = 0; I < Count; ++I) {
        int First, Last;
        if (SpanOf(I, First, Last)) PaintSpan(Row, First, Last, W, Fill[I]);
      }
    }
  });
  Bitmap->Changed();
}
