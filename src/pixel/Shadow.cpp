/*
 * Builds a drop shadow from thin strips below and to the right of a rectangle. The geometry lives
 * in templates that only compute segments and hand them to a Fill callable, so the bitmap and
 * canvas twins share the same shapes and differ only in how a segment is painted. The Draw
 * functions check the arguments, move the left and top edges in by Size and choose the hard or
 * soft band; a soft band becomes a run of steps, each one pixel further out.
 */
#include "pixel/Shadow.h"

#include <algorithm>

#include "pixel/ColorUtils.h"
#include "platform/Arith.h"

namespace {

// The geometry of a step, shared by both twins. Fill(X1, Y1, X2, Y2, Percent) paints one
// segment; empty segments are skipped.
template <typename FillProc>
void ShadowStep(TRect W, int P, int LimitX, int LimitY, FillProc&& Fill) {
  // One row of pixels directly under W, from column A up to but not including B. The B > A test
  // drops segments that a short side leaves empty, such as the middle run when W is narrower than
  // the taper.
  auto Row = [&](int A, int B, int Q) {
    if (B > A) Fill(A, W.Bottom, B, W.Bottom + 1, Q);
  };
  auto Col = [&](int A, int B, int Q) {
    if (B > A) Fill(W.Right, A, W.Right + 1, B, Q);
  };
  const int P2 = P * 2 / 10, P4 = P * 4 / 10, P6 = P * 6 / 10, P8 = P * 8 / 10;
  const bool Corner = !(LimitX > W.Right || LimitY > W.Bottom);
  if (!Corner) {
    // A solid step gives the corner pixel to the row: the row runs one past Right while the column
    // stops at Bottom, so the pixel at (Right, Bottom) is not darkened twice.
    LimitX = W.Right + 1;
    LimitY = W.Bottom;
  }
  const int L = W.Left, T = W.Top;
  Row(L, L + 1, P2);
  Row(L + 1, L + 2, P4);
  Row(L + 2, L + 3, P6);
  Row(L + 3, L + 4, P8);
  Row(L + 4, LimitX, P);
  Col(T, T + 1, P2);
  Col(T + 1, T + 2, P4);
  Col(T + 2, T + 3, P6);
  Col(T + 3, T + 4, P8);
  Col(T + 4, LimitY, P);
  if (!Corner) return;
  // How far this step lies beyond the limits. With DX = 2 the row goes on from LimitX with P8, P6
  // and P4, the last on the corner pixel; with DY = 2 the column adds only P8 and P6, which ends
  // it just above that pixel.
  const int DX = W.Right - LimitX, DY = W.Bottom - LimitY;
  Row(LimitX, LimitX + 1, P8);
  if (DX > 0) Row(LimitX + 1, LimitX + 2, P6);
  if (DX > 1) Row(LimitX + 2, LimitX + 3, P4);
  if (DX > 2) Row(LimitX + 3, LimitX + 4, P2);
  if (DY > 0) Col(LimitY, LimitY + 1, P8);
  if (DY > 1) Col(LimitY + 1, LimitY + 2, P6);
  if (DY > 2) Col(LimitY + 2, LimitY + 3, P4);
  if (DY > 3) Col(LimitY + 3, LimitY + 4, P2);
}

// The soft band as a run of steps; Step(W, P, LimitX, LimitY) draws one.
template <typename StepProc>
void SoftShadow(TRect W, int N, int P, StepProc&& Step) {
  if (N > 4) {
    // Steps before the last four keep the full P. Size 6 at 50 percent gives two steps at 50, then
    // 40, 30, 20 and 10, as each fading step takes off 50 / 5.
    for (int i = 0; i < N - 4; ++i) {
      Step(W, P, 9999, 9999);
      ++W.Right;
      ++W.Bottom;
    }
    N = 4;
  }
  // Fixed before the fade starts, so that each later, larger step fades its corner from the edge
  // of the solid core.
  const int LimitX = W.Right, LimitY = W.Bottom;
  int C = P;
  for (int k = 1; k <= N; ++k) {
    C -= P / (N + 1);
    if (C <= 0) break;
    Step(W, C, LimitX, LimitY);
    ++W.Right;
    ++W.Bottom;
  }
}

template <typename FillProc>
void HardShadow(const TRect& W, int N, int P, FillProc&& Fill) {
  // The lower band owns the corner square and the right one stops at W.Bottom, so the two do not
  // darken a pixel twice.
  Fill(W.Left, W.Bottom, W.Right + N, W.Bottom + N, P);
  Fill(W.Right, W.Top, W.Right + N, W.Bottom, P);
}

auto BitmapFill(TBitmap* Bitmap) {
  return [Bitmap](int X1, int Y1, int X2, int Y2, int P) { DarkenShadowRect(Bitmap, X1, Y1, X2, Y2, P); };
}

auto CanvasFill(TCanvas* Canvas, TColor BackColor) {
  return [Canvas, BackColor](int X1, int Y1, int X2, int Y2, int P) {
    FillShadowRect(Canvas, X1, Y1, X2, Y2, P, BackColor);
  };
}

// Offsets the shadow from the picture: (10, 10, 110, 60) with Size 6 gives (16, 16, 110, 60).
TRect WorkRect(const TRect& R, int Size) { return {R.Left + Size, R.Top + Size, R.Right, R.Bottom}; }

}  // namespace

void DarkenShadowRect(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2, int Percent) {
  if (!Bitmap || Bitmap->Empty()) return;
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  X1 = std::max(X1, 0);
  Y1 = std::max(Y1, 0);
  X2 = std::min(X2, Bitmap->Width());
  Y2 = std::min(Y2, Bitmap->Height());
  for (int y = Y1; y < Y2; ++y) {
    uint8_t* P = Bitmap->ScanLine(y);
    for (int i = X1 * 3; i < X2 * 3; ++i) {
      const int V = P[i];
      // Random(7) - 3 adds noise from -3 to 3 to each byte on its own, so 200 at 50 percent lands
      // between 97 and 103. Very dark or bright bytes can leave 0..255, hence the clamp.
      P[i] = ClampByte(V + Random(7) - Percent * V / 100 - 3);
    }
  }
}

void FillShadowRect(TCanvas* Canvas, int X1, int Y1, int X2, int Y2, int Percent, TColor BackColor) {
  if (!Canvas) return;
  // The Brush keeps this colour afterwards, so DrawShadowOnCanvas sets it again before filling its
  // corners.
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  Canvas->Brush.Color = MixColors(BackColor, clBlack, Percent);
  Canvas->FillRect(Rect(X1, Y1, X2, Y2));
}

void HardShadowOnBitmap(TBitmap* Bitmap, const TRect& Work, int Size, int Percent) {
  HardShadow(Work, Size, Percent, BitmapFill(Bitmap));
}

void HardShadowOnCanvas(TCanvas* Canvas, const TRect& Work, int Size, int Percent, TColor BackColor) {
  HardShadow(Work, Size, Percent, CanvasFill(Canvas, BackColor));
}

void ShadowStepOnBitmap(TBitmap* Bitmap, const TRect& Work, int Percent, int LimitX, int LimitY) {
  ShadowStep(Work, Percent, LimitX, LimitY, BitmapFill(Bitmap));
}

void ShadowStepOnCanvas(TCanvas* Canvas, const TRect& Work, int Percent, int LimitX, int LimitY, TColor BackColor) {
  ShadowStep(Work, Percent, LimitX, LimitY, CanvasFill(Canvas, BackColor));
}

void SoftShadowOnBitmap(TBitmap* Bitmap, const TRect& Work, int Size, int Percent) {
  SoftShadow(Work, Size, Percent, [Bitmap](const TRect& W, int P, int LimitX, int LimitY) {
    ShadowStepOnBitmap(Bitmap, W, P, LimitX, LimitY);
  });
}

void SoftShadowOnCanvas(TCanvas* Canvas, const TRect& Work, int Size, int Percent, TColor BackColor) {
  SoftShadow(Work, Size, Percent, [Canvas, BackColor](const TRect& W, int P, int LimitX, int LimitY) {
    ShadowStepOnCanvas(Canvas, W, P, LimitX, LimitY, BackColor);
  });
}

void DrawShadowOnBitmap(TBitmap* Bitmap, const TRect& Rect, int Size, int Percent, bool Soft) {
  if (!Bitmap || Rect.IsEmpty() || Size < 1 || Percent < 1 || Percent > 100) return;
  if (Rect.Right >= Bitmap->Width() || Rect.Bottom >= Bitmap->Height()) return;
  const TRect W = WorkRect(Rect, Size);
  Randomize();
  if (Soft)
    SoftShadowOnBitmap(Bitmap, W, Size, Percent);
  else
    HardShadowOnBitmap(Bitmap, W, Size, Percent);
}

void DrawShadowOnCanvas(TCanvas* Canvas, const TRect& Rect, int Size, int Percent, TColor BackColor, bool Soft,
                        bool FillCorners) {
  if (!Canvas || Rect.IsEmpty() || Size < 1 || Percent < 1 || Percent > 100) return;
  const TRect W = WorkRect(Rect, Size);
  if (Soft)
    SoftShadowOnCanvas(Canvas, W, Size, Percent, BackColor);
  else
    HardShadowOnCanvas(Canvas, W, Size, Percent, BackColor);
  if (FillCorners) {
    Canvas->Brush.Style = TBrushStyle::bsSolid;
    Canvas->Brush.Color = BackColor;
    // The parameter Rect hides the function of that name, hence the leading colons.
    Canvas->FillRect(::Rect(Rect.Right, Rect.Top, Rect.Right + Size, Rect.Top + Size));
    Canvas->FillRect(::Rect(Rect.Left, Rect.Bottom, Rect.Left + Size, Rect.Bottom + Size));
  }
}
