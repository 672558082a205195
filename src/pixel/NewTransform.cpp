#include "pixel/NewTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "pixel/IntGeometry.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"

int DeformDabCounter = 0;

namespace {

constexpr double Pi = std::numbers::pi;

// Keeps a source coordinate far from the integer limits (and turns a non-number into a
// point far outside), so that the samplers' rounding stays defined.
double SafeCoord(double V) {
  if (!(V > -1.0e6)) return -1.0e6;
  if (!(V < 1.0e6)) return 1.0e6;
  return V;
}

// A clipped copy of R; false when nothing of Bitmap is left.
bool ClipTo(const TBitmap* Bitmap, const TRect& R, TRect& Out) {
  if (!Bitmap) return false;
  Out = R;
  ClipRectToBitmap(Out, Bitmap);
  return !Out.IsEmpty();
}

// Rows Begin to End of R (counted from R.Top) in tiles of a few rows and columns, calling
// Run(Row, a, b, y) for the columns a to b of each row y of a tile (Row: row y of Dest),
// one progress step per row: the source points of a tile lie close together, where those
// of a whole row of a strong distortion run across many rows of the source. False when
// the progress asks to stop.
constexpr int TileRows = 16, TileColumns = 64;

template <class F>
bool WalkTileRows(TBitmap* Dest, const TRect& R, int Begin, int End, TBandProgress& Progress, F&& Run) {
  for (int y0 = R.Top + Begin; y0 < R.Top + End; y0 += TileRows) {
    const int y1 = std::min(y0 + TileRows, R.Top + End);
    if (!Progress.Step(y1 - y0)) return false;
    for (int a = R.Left; a < R.Right; a += TileColumns) {
      const int b = std::min(a + TileColumns, R.Right);
      for (int y = y0; y < y1; ++y) Run(RGBRow(Dest, y), a, b, y);
    }
  }
  return true;
}

// Walks the pixels of R in Dest, writing the sampled source point that Map gives for each
// pixel. The rows run in bands on the cores, in tiles, each row of a tile taking its source
// points first and reading them through the sampler together; unless Dest is the source
// itself (then each row reads the rows written before it: row after row, point by point).
template <class F>
void WalkRows(TBitmap* Dest, const TRect& R, TScanLinesManagerEx& M, F Map) {
  ProgressStep(0, R.Height());
  TProgressGuard Guard;
  TBandProgress Progress;
  if (M.Bitmap() == Dest) {
    for (int y = R.Top; y < R.Bottom; ++y) {
      if (!Progress.Step()) break;
      TRGB* Row = RGBRow(Dest, y);
      for (int x = R.Left; x < R.Right; ++x) {
        double sx, sy;
        Map(x, y, sx, sy);
        Row[x] = M.GetPixel_A(SafeCoord(sx), SafeCoord(sy));
      }
    }
    return;
  }
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    double PX[TileColumns], PY[TileColumns];
    WalkTileRows(Dest, R, Begin, End, Progress, [&](TRGB* Row, int a, int b, int y) {
      for (int x = a; x < b; ++x) {
        double sx, sy;
        Map(x, y, sx, sy);
        PX[x - a] = SafeCoord(sx);
        PY[x - a] = SafeCoord(sy);
      }
      M.GetPixels_A(PX, PY, b - a, Row + a);
    });
  });
}

std::unique_ptr<TBitmap> CopyOf(const TBitmap* B) {
  auto C = std::make_unique<TBitmap>();
  C->Assign(B);
  return C;
}

}  // namespace

void TrapezeTransform(TBitmap* Src, TBitmap* Dest, double LeftH, double TopW, double RightH, double BottomW,
                      TColor BackColor, const TRect& Rect, TAntialiasMode Mode, bool Enlarge) {
  if (!Src || !Dest) return;
  // A ratio of 0 or less would squeeze a row or column to nothing: copy instead.
  if ((LeftH == 1 && TopW == 1 && RightH == 1 && BottomW == 1) || LeftH <= 0 || TopW <= 0 || RightH <= 0 ||
      BottomW <= 0) {
    Dest->Assign(Src);
    return;
  }
  TRect R, Sel;
  double offX, offY, w, h;
  if (Enlarge) {
    if (Src->Empty()) return;
    const int W = Src->Width(), H = Src->Height();
    EnsureBitmap24(Dest, std::max(1, Round(W * std::max(TopW, BottomW))),
                   std::max(1, Round(H * std::max(LeftH, RightH))), clWhite);
    R = BitmapRect(Dest);
    offX = (Dest->Width() - W) / 2.0;
    offY = (Dest->Height() - H) / 2.0;
    w = W;
    h = H;
    Sel = BitmapRect(Src);
  } else {
    if (!ClipTo(Src, Rect, R)) return;
    EnsureBitmap24(Dest, Src->Width(), Src->Height(), clWhite);
    offX = R.Left;
    offY = R.Top;
    w = R.Width();
    h = R.Height();
    Sel = R;
  }
  TScanLinesManagerEx M(Src, Sel);
  M.SetAntialiasMode(Mode);
  SetSamplerBackground(M, BackColor);
  const double tw = w * TopW, bw = w * BottomW, lh = h * LeftH, rh = h * RightH;
  const double FarOut = -1.0e6;
  WalkRows(Dest, R, M, [&](int x, int y, double& sx, double& sy) {
    const double rw = tw + (bw - tw) * (y - offY) / h;
    const double ch = lh + (rh - lh) * (x - offX) / w;
    // An enlarged canvas can reach past the point where a row or column shrinks to nothing.
    if (rw == 0 || ch == 0) {
      sx = sy = FarOut;
      return;
    }
    sx = ((x - offX) - (w - rw) / 2) * w / rw + R.Left;
    sy = ((y - offY) - (h - ch) / 2) * h / ch + R.Top;
  });
}

void Incline(TBitmap* Src, TBitmap* Dest, double Horz, double Vert, TColor BackColor, TAntialiasMode Mode) {
  if (!Src || !Dest) return;
  if (Horz == 0 && Vert == 0) {
    Dest->Assign(Src);
    return;
  }
  if (Src->Empty()) return;
  const int W = Src->Width(), H = Src->Height();
  const int sh = -Round(Horz * H), sv = -Round(Vert * W);
  const int W2 = W + std::abs(sh), H2 = H + std::abs(sv);
  // A shift across a single row or column has no slope to spread over: copy instead.
  if ((H2 == 1 && sh != 0) || (W2 == 1 && sv != 0)) {
    Dest->Assign(Src);
    return;
  }
  EnsureBitmap24(Dest, W2, H2, clWhite);
  TScanLinesManagerEx M(Src, BitmapRect(Src));
  M.SetAntialiasMode(Mode);
  SetSamplerBackground(M, BackColor);
  WalkRows(Dest, BitmapRect(Dest), M, [&](int x, int y, double& sx, double& sy) {
    double dx = 0, dy = 0;
    if (sh != 0) dx = sh > 0 ? double(int64_t(sh) * (H2 - 1 - y)) / (H2 - 1) : double(-int64_t(sh) * y) / (H2 - 1);
    if (sv != 0) dy = sv > 0 ? double(int64_t(sv) * (W2 - 1 - x)) / (W2 - 1) : double(-int64_t(sv) * x) / (W2 - 1);
    sx = x - dx;
    sy = y - dy;
  });
}

void InclineInPlace(TBitmap* Bitmap, double Horz, double Vert, TColor BackColor, TAntialiasMode Mode) {
  if (!Bitmap) return;
  auto Copy = CopyOf(Bitmap);
  Incline(Copy.get(), Bitmap, Horz, Vert, BackColor, Mode);
}

void EllipseTransform(TBitmap* Src, TBitmap* Dest, TColor BackColor, const TRect& Rect, TAntialiasMode Mode) {
  TRect R;
  if (!Dest || !ClipTo(Src, Rect, R)) return;
  EnsureBitmap24(Dest, Src->Width(), Src->Height(), clWhite);
  const double w1 = R.Width() + 1, h1 = R.Height() + 1, d = std::max(w1, h1);
  const double sx = w1 / d, sy = h1 / d, r = d / 2;
  TRect Sel = R;
  InflateRect(Sel, -2, -2);
  TScanLinesManagerEx M(Src, Sel);
  M.SetAntialiasMode(Mode);
  SetSamplerBackground(M, BackColor);
  WalkRows(Dest, R, M, [&](int x, int y, double& px, double& py) {
    const double u = (x - R.Left) / sx, v = (y - R.Top) / sy;
    const double l = std::sqrt(std::max(0.0, 2 * r * v - v * v)), m = std::sqrt(std::max(0.0, 2 * r * u - u * u));
    const double su = l != 0 ? r * (u - r) / l + r : 0;
    const double sv = m != 0 ? r * (v - r) / m + r : 0;
    px = su * sx + R.Left;
    py = sv * sy + R.Top;
  });
}

void SpiralTransform(TBitmap* Src, TBitmap* Dest, double Amount, TColor BackColor, const TRect& Rect,
                     TAntialiasMode Mode, bool Enlarge) {
  if (!Src || !Dest) return;
  const double k = Amount * Pi / 8;
  double cx, cy, Rd, dcx, dcy;
  TRect R, Sel;
  // The point at distance d from the centre turns by (1 - d / Rd) k: its offset turned by
  // that angle (the sine and cosine of the angle alone, no angle of the offset needed).
  auto MapPoint = [&](double x, double y, double& px, double& py) {
    const double dx = x - dcx, dy = y - dcy;
    const double t = (1 - std::sqrt(dx * dx + dy * dy) / Rd) * k;
    const double s = std::sin(t), c = std::cos(t);
    px = cx + dx * c + dy * s;
    py = cy + dy * c - dx * s;
  };
  if (Enlarge) {
    if (Src->Empty()) return;
    const int W = Src->Width(), H = Src->Height();
    cx = W / 2.0;
    cy = H / 2.0;
    Rd = std::hypot(cx, cy);
    dcx = cx;
    dcy = cy;
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    auto Include = [&](int x, int y) {
      double px, py;
      MapPoint(x, y, px, py);
      MinX = std::min(MinX, px);
      MaxX = std::max(MaxX, px);
      MinY = std::min(MinY, py);
      MaxY = std::max(MaxY, py);
    };
    for (int x = 0; x < W; ++x) {
      Include(x, 0);
      Include(x, H - 1);
    }
    for (int y = 1; y < H - 1; ++y) {
      Include(0, y);
      Include(W - 1, y);
    }
    EnsureBitmap24(Dest, std::max(1, Round(MaxX - MinX + 1)), std::max(1, Round(MaxY - MinY + 1)), clWhite);
    R = BitmapRect(Dest);
    dcx = (Dest->Width() - 1) / 2.0;
    dcy = (Dest->Height() - 1) / 2.0;
    Sel = BitmapRect(Src);
  } else {
    if (!ClipTo(Src, Rect, R)) return;
    EnsureBitmap24(Dest, Src->Width(), Src->Height(), clWhite);
    cx = (R.Left + R.Right) / 2.0;
    cy = (R.Top + R.Bottom) / 2.0;
    Rd = std::hypot(cx - R.Left, cy - R.Top);
    dcx = cx;
    dcy = cy;
    Sel = R;
  }
  TScanLinesManagerEx M(Src, Sel);
  M.SetAntialiasMode(Mode);
  SetSamplerBackground(M, BackColor);
  // The pixels mirrored about the centre's column (2 dcx is whole: dcx is a whole or a
  // half) lie at the same distance, so they turn by the same angle: its sine and cosine
  // are taken once per pair, the second pixel of a pair reading those of the first.
  const int64_t Mirror = static_cast<int64_t>(2 * dcx);
  auto Turn = [&](double dx, double dy, double& s, double& c) {
    const double t = (1 - std::sqrt(dx * dx + dy * dy) / Rd) * k;
    s = std::sin(t);
    c = std::cos(t);
  };
  auto Put = [&](TRGB* Row, int x, double dx, double dy, double s, double c) {
    Row[x] = M.GetPixel_A(SafeCoord(cx + dx * c + dy * s), SafeCoord(cy + dy * c - dx * s));
  };
  ProgressStep(0, R.Height());
  TProgressGuard Guard;
  TBandProgress Progress;
  if (M.Bitmap() == Dest) {
    // On the source itself each row reads the rows written before it: row after row.
    std::vector<double> Turns(2 * static_cast<size_t>(R.Width()));
    for (int y = R.Top; y < R.Bottom; ++y) {
      if (!Progress.Step()) break;
      TRGB* Row = RGBRow(Dest, y);
      const double dy = y - dcy;
      for (int x = R.Left; x < R.Right; ++x) {
        const double dx = x - dcx;
        const int64_t m = Mirror - x;
        double* T = Turns.data() + 2 * size_t(x - R.Left);
        if (m >= R.Left && m < x) {
          T[0] = Turns[2 * size_t(m - R.Left)];
          T[1] = Turns[2 * size_t(m - R.Left) + 1];
        } else {
          Turn(dx, dy, T[0], T[1]);
        }
        Put(Row, x, dx, dy, T[0], T[1]);
      }
    }
    return;
  }
  // Bands of rows on the cores, each walked in tiles of a few rows and columns: the source
  // points of a tile lie close together, where those of a whole row of a strong twirl run
  // across many rows of the source. The pixels mirrored about the centre's row share their
  // turns too (2 dcy is whole as well): the bands hold the rows above the centre (to
  // TopEnd), each tile of them followed by the rows that mirror it; the rows whose mirror
  // falls outside go last, in bands of their own. Across a tile, the columns left of the
  // centre (to LeftEnd) come first, then the columns that mirror them; the columns whose
  // mirror falls outside go last. Each row of a tile gets its source points first, then
  // the sampler reads them together.
  const int LeftEnd = static_cast<int>(std::clamp<int64_t>(Mirror / 2 + 1, R.Left, R.Right));
  const int Unpaired = static_cast<int>(std::clamp<int64_t>(Mirror - R.Left + 1, LeftEnd, R.Right));
  const int64_t MirrorRows = static_cast<int64_t>(2 * dcy);
  const int TopEnd = static_cast<int>(std::clamp<int64_t>(MirrorRows / 2 + 1, R.Top, R.Bottom));
  const int UnpairedRows = static_cast<int>(std::clamp<int64_t>(MirrorRows - R.Top + 1, TopEnd, R.Bottom));
  // Rows Begin to End, each with the row that mirrors it when Paired (and that row lies
  // at or past TopEnd and before UnpairedRows).
  auto Walk = [&](int Begin, int End, bool Paired) {
    std::vector<double> Turns(2 * size_t(TileRows) * TileColumns);
    double PX[TileColumns], PY[TileColumns];
    // Row y's pixels From to To through the sampler; Row: the row of the turns, TurnAt the
    // column in it of the turn of each x.
    auto Sample = [&](int y, int From, int To, int Row, auto TurnAt) {
      const double dy = y - dcy;
      const double* T = Turns.data() + 2 * size_t(Row) * TileColumns;
      for (int x = From; x < To; ++x) {
        const double dx = x - dcx, s = T[2 * TurnAt(x)], c = T[2 * TurnAt(x) + 1];
        PX[x - From] = SafeCoord(cx + dx * c + dy * s);
        PY[x - From] = SafeCoord(cy + dy * c - dx * s);
      }
      M.GetPixels_A(PX, PY, To - From, RGBRow(Dest, y) + From);
    };
    for (int y0 = Begin; y0 < End; y0 += TileRows) {
      const int y1 = std::min(y0 + TileRows, End);
      int MirrorOf[TileRows];
      int Count = y1 - y0;
      for (int y = y0; y < y1; ++y) {
        const int64_t m = MirrorRows - y;
        MirrorOf[y - y0] = Paired && m >= TopEnd && m < UnpairedRows ? static_cast<int>(m) : -1;
        Count += MirrorOf[y - y0] >= 0;
      }
      if (!Progress.Step(Count)) break;
      auto Tile = [&](int a, int b, int From, int To) {
        for (int y = y0; y < y1; ++y) {
          double* T = Turns.data() + 2 * size_t(y - y0) * TileColumns;
          for (int x = a; x < b; ++x) Turn(x - dcx, y - dcy, T[2 * (x - a)], T[2 * (x - a) + 1]);
        }
        auto Own = [a](int x) { return x - a; };
        auto Mirrored = [a, Mirror](int x) { return static_cast<int>(Mirror - x) - a; };
        for (int y = y0; y < y1; ++y) Sample(y, a, b, y - y0, Own);
        if (From < To)
          for (int y = y0; y < y1; ++y) Sample(y, From, To, y - y0, Mirrored);
        for (int y = y0; y < y1; ++y)
          if (MirrorOf[y - y0] >= 0) Sample(MirrorOf[y - y0], a, b, y - y0, Own);
        if (From < To)
          for (int y = y0; y < y1; ++y)
            if (MirrorOf[y - y0] >= 0) Sample(MirrorOf[y - y0], From, To, y - y0, Mirrored);
      };
      for (int a = R.Left; a < LeftEnd; a += TileColumns) {
        const int b = std::min(a + TileColumns, LeftEnd);
        // The columns whose mirror lies in [a, b).
        const int From = static_cast<int>(std::max<int64_t>(Mirror - (b - 1), LeftEnd));
        const int To = static_cast<int>(std::min<int64_t>(Mirror - a + 1, R.Right));
        Tile(a, b, From, To);
      }
      for (int a = Unpaired; a < R.Right; a += TileColumns) Tile(a, std::min(a + TileColumns, R.Right), 0, 0);
    }
  };
  Parallel::ForBands(TopEnd - R.Top, Parallel::RowsPerBand(2 * R.Width()),
                     [&](int Begin, int End) { Walk(R.Top + Begin, R.Top + End, true); });
  if (UnpairedRows < R.Bottom && !Progress.Stopped())
    Parallel::ForBands(R.Bottom - UnpairedRows, Parallel::RowsPerBand(R.Width()),
                       [&](int Begin, int End) { Walk(UnpairedRows + Begin, UnpairedRows + End, false); });
}

void LensTransform(TBitmap* Src, TBitmap* Dest, double Strength, TColor BackColor, const TRect& Rect,
                   TAntialiasMode Mode) {
  TRect R;
  if (!Dest || !ClipTo(Src, Rect, R)) return;
  EnsureBitmap24(Dest, Src->Width(), Src->Height(), clWhite);
  TScanLinesManagerEx M(Src, R);
  M.SetAntialiasMode(Mode);
  SetSamplerBackground(M, BackColor);
  const double hx = R.Width() / 2.0, hy = R.Height() / 2.0;
  const double D = std::min(R.Width(), R.Height()), rad = D * Strength;
  const TRGB Back = M.BackColor();
  ProgressStep(0, R.Height());
  TProgressGuard Guard;
  TBandProgress Progress;
  auto Pixel = [&](TRGB* Row, int x, int y) {
    const double dx = (x - R.Left) - hx, dy = (y - R.Top) - hy, l = std::sqrt(dx * dx + dy * dy);
    if (l >= rad - 0.03) {
      Row[x] = Back;
    } else if (l < 0.03) {
      Row[x] = M.GetPixel_A(R.Left + hx, R.Top + hy);
    } else {
      const double m = (rad / 2) * (1 / (1 - l / rad) - 1) * Strength;
      Row[x] = M.GetPixel_A(SafeCoord(dx * m / l + hx + R.Left), SafeCoord(dy * m / l + hy + R.Top));
    }
  };
  // Each pixel reads only the source: the rows run in bands on the cores, in tiles, unless
  // Dest is the source itself (then row after row). In a tile's row the points of the
  // pixels inside the disc are gathered first and read through the sampler together.
  if (Src == Dest) {
    for (int y = R.Top; y < R.Bottom; ++y) {
      if (!Progress.Step()) break;
      TRGB* Row = RGBRow(Dest, y);
      for (int x = R.Left; x < R.Right; ++x) Pixel(Row, x, y);
    }
    return;
  }
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    double PX[TileColumns], PY[TileColumns];
    TRGB Read[TileColumns];
    int Column[TileColumns];
    WalkTileRows(Dest, R, Begin, End, Progress, [&](TRGB* Row, int a, int b, int y) {
      int n = 0;
      const double dy = (y - R.Top) - hy;
      for (int x = a; x < b; ++x) {
        const double dx = (x - R.Left) - hx, l = std::sqrt(dx * dx + dy * dy);
        if (l >= rad - 0.03) {
          Row[x] = Back;
          continue;
        }
        Column[n] = x;
        if (l < 0.03) {
          PX[n] = R.Left + hx;
          PY[n] = R.Top + hy;
        } else {
          const double m = (rad / 2) * (1 / (1 - l / rad) - 1) * Strength;
          PX[n] = SafeCoord(dx * m / l + hx + R.Left);
          PY[n] = SafeCoord(dy * m / l + hy + R.Top);
        }
        ++n;
      }
      M.GetPixels_A(PX, PY, n, Read);
      for (int i = 0; i < n; ++i) Row[Column[i]] = Read[i];
    });
  });
}

void FisheyeTransform(TBitmap* Src, TBitmap* Dest, double PercentX, double PercentY) {
  if (!Src || !Dest) return;
  const int W = Src->Width(), H = Src->Height();
  // Under 3 pixels a side the centre sits on the edge and the scale divides by zero.
  if (W < 3 || H < 3) {
    Dest->Assign(Src);
    return;
  }
  Dest->SetPixelFormat(TPixelFormat::pf24bit);
  Dest->SetSize(W, H);
  Dest->Canvas()->FillRect(Dest->Canvas()->ClipRect());
  const int W1 = W - 1, H1 = H - 1, cx = W1 / 2, cy = H1 / 2;
  const double kx = PercentX / 100 / cx / cy, ky = PercentY / 100 / cx / cy;
  const TRGB White{255, 255, 255};
  auto Read = [&](int x, int y) { return (x < 0 || x > W1 || y < 0 || y > H1) ? White : RGBRow(Src, y)[x]; };
  // Every row reads the source alone: bands of rows run on the cores.
  Parallel::ForBands(H, Parallel::RowsPerBand(W), [&](int Begin, int End) {
  for (int y = Begin; y < End; ++y) {
    TRGB* Row = RGBRow(Dest, y);
    const double dy = y - cy;
    for (int x = 0; x < W; ++x) {
      const double dx = x - cx;
      const double sx = x - kx * dy * dy * dx, sy = y - ky * dx * dx * dy;
      const double ffx = std::floor(sx), ffy = std::floor(sy);
      if (!(ffx >= -1 && ffx <= W1 && ffy >= -1 && ffy <= H1)) continue;
      const int fx = static_cast<int>(ffx), fy = static_cast<int>(ffy);
      const TRGB TL = Read(fx, fy), TR = Read(fx + 1, fy), BL = Read(fx, fy + 1), BR = Read(fx + 1, fy + 1);
      const double ty = std::fabs(sy - fy), tx = std::fabs(sx - fx);
      auto Mix = [&](uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
        const int Left = Round(tl * (1 - ty) + bl * ty), Right = Round(tr * (1 - ty) + br * ty);
        return ClampByte(Round(Left * (1 - tx) + Right * tx));
      };
      Row[x] = {Mix(TL.Blue, TR.Blue, BL.Blue, BR.Blue), Mix(TL.Green, TR.Green, BL.Green, BR.Green),
                Mix(TL.Red, TR.Red, BL.Red, BR.Red)};
    }
  }
  });
}

void Ripple(TBitmap* Src, TBitmap* Dest, int Period, int Amplitude, bool Vertical, const TRect& Rect) {
  TRect R;
  if (!Dest || !ClipTo(Src, Rect, R)) return;
  if (Src == Dest) {
    RippleInPlace(Dest, Period, Amplitude, Vertical, Rect);
    return;
  }
  EnsureBitmap24(Dest, Src->Width(), Src->Height(), clWhite);
  // A period of 0 has no wave: the rectangle is copied.
  const double Amp = Period == 0 ? 0 : Amplitude;
  const double Per = Period == 0 ? 1 : Period;
  // The shift of a horizontal wave depends on the column alone: taken once per column.
  std::vector<double> ColumnShift(Vertical ? 0 : static_cast<size_t>(R.Width()));
  for (int x = R.Left; x < R.Left + static_cast<int>(ColumnShift.size()); ++x)
    ColumnShift[size_t(x - R.Left)] = Amp * std::sin((x - R.Left) / Per * Pi);
  ProgressStep(0, R.Height());
  TProgressGuard Guard;
  // Every row reads the source alone: bands of rows run on the cores, one sampler each.
  TBandProgress Progress;
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width()), [&](int Begin, int End) {
    TScanLinesManagerEx M(Src, BitmapRect(Src));
    M.SetAntialiasMode(TAntialiasMode::amBilinear);
    M.SetPixelsInLimits(true);
    for (int y = R.Top + Begin; y < R.Top + End; ++y) {
      if (!Progress.Step()) break;
      TRGB* Row = RGBRow(Dest, y);
      const double RowShift = Vertical ? Amp * std::sin((y - R.Top) / Per * Pi) : 0;
      for (int x = R.Left; x < R.Right; ++x) {
        double sx = x, sy = y;
        if (Vertical)
          sy = y + RowShift;
        else
          sx = x + ColumnShift[size_t(x - R.Left)];
        if (M.PtInLimits(sx, sy)) Row[x] = M.GetPixel_A(sx, sy);
      }
    }
  });
}

void RippleInPlace(TBitmap* Bitmap, int Period, int Amplitude, bool Vertical, const TRect& Rect) {
  if (!Bitmap) return;
  auto Copy = CopyOf(Bitmap);
  Ripple(Copy.get(), Bitmap, Period, Amplitude, Vertical, Rect);
}

void WaterReflection(TBitmap* Src, TBitmap* Dest, int PhaseNum, int PhaseDen, TColor BackColor, const TRect& Rect) {
  TRect R;
  if (!Dest || !ClipTo(Src, Rect, R)) return;
  EnsureBitmap24(Dest, Src->Width(), Src->Height(), clWhite);
  const double H = R.Height();
  // A phase over 0 steps has no meaning: it starts at 0.
  const double Phase = PhaseDen == 0 ? 0 : PhaseNum * 2 * Pi / PhaseDen;
  TScanLinesManagerEx M(Src, BitmapRect(Src));
  M.SetAntialiasMode(TAntialiasMode::amBilinear);
  SetSamplerBackground(M, BackColor);
  WalkRows(Dest, R, M, [&](int x, int y, double& sx, double& sy) {
    const double t = y - R.Top;
    const double s = std::sin(16 * (H - t) / (t + 1) + Phase);
    sx = x;
    sy = (H / 16) * (t + 24) * s / H + y + 2;
  });
}

namespace {

int NextDab() {
  DeformDabCounter = DeformDabCounter == INT_MAX ? 0 : DeformDabCounter + 1;
  return DeformDabCounter;
}

// The common frame of a deform dab. The source is a copy of the rectangle alone: the
// sampler reads nothing outside it (its neighbours there read the back colour), so this
// is the same as reading a copy of the whole bitmap, at the cost of the dab's size.
template <class F>
void Dab(TBitmap* Bitmap, const TRect& Rect, TAntialiasMode OddMode, TAntialiasMode EvenMode, bool EveryFourth,
         F PixelSource) {
  TRect R;
  if (!ClipTo(Bitmap, Rect, R)) return;
  TBitmap Copy(R.Width(), R.Height(), TPixelFormat::pf24bit);
  for (int y = R.Top; y < R.Bottom; ++y)
    std::copy_n(RGBRow(Bitmap, y) + R.Left, R.Width(), RGBRow(&Copy, y - R.Top));
  TScanLinesManagerEx M(&Copy, BitmapRect(&Copy));
  const int n = NextDab();
  if (EveryFourth)
    M.SetAntialiasMode(n % 4 == 0 ? TAntialiasMode::amBicubic : TAntialiasMode::amLagrange);
  else
    M.SetAntialiasMode(n % 2 != 0 ? OddMode : EvenMode);
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* Row = RGBRow(Bitmap, y);
    for (int x = R.Left; x < R.Right; ++x) {
      double sx, sy;
      if (PixelSource(R, x, y, sx, sy)) Row[x] = M.GetPixel_A(SafeCoord(sx - R.Left), SafeCoord(sy - R.Top));
    }
  }
}

}  // namespace

void ZoomDistort(TBitmap* Bitmap, const TRect& Rect, double Strength) {
  const double s = std::min(Strength, 1.0) * 0.17;
  Dab(Bitmap, Rect, TAntialiasMode::amLagrange, TAntialiasMode::amBicubic, false, [&](const TRect& R, int x, int y, double& sx, double& sy) {
    const double hx = R.Width() / 2.0, hy = R.Height() / 2.0;
    const int Small = std::min(R.Width(), R.Height());
    const double rad = Small * 1.33;
    const int rmax = Small / 2 - 2;
    const double dx = (x - R.Left) - hx, dy = (y - R.Top) - hy, u = std::sqrt(dx * dx + dy * dy);
    if (!(u < rmax)) return false;
    if (u < 0.03) {
      sx = R.Left + hx;
      sy = R.Top + hy;
      return true;
    }
    const double f = (rmax - u) / rmax;
    const double m = (rad / 2) * (1 / (1 - u / rad) - 1) * 1.33;
    const double A = dx * m / u + hx + R.Left, C = dy * m / u + hy + R.Top;
    sx = x + (A - x) * f * s;
    sy = y + (C - y) * f * s;
    return true;
  });
}

void SpiralDistort(TBitmap* Bitmap, bool Clockwise, const TRect& Rect, double Strength) {
  const double s = std::min(Strength, 1.0);
  const double Twist = Clockwise ? 0.06675884388878311 : -0.06675884388878311;
  Dab(Bitmap, Rect, TAntialiasMode::amLagrange, TAntialiasMode::amLagrange, true, [&](const TRect& R, int x, int y, double& sx, double& sy) {
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    const int R1 = std::max(cx - R.Left, cy - R.Top), rmax = std::min(cx - R.Left, cy - R.Top) - 2;
    const int e = IntDistance(x, y, cx, cy);
    if (e >= rmax) return false;
    if (e == 0) {
      sx = x + 0.77;
      sy = y - 0.77;
      return true;
    }
    const float dx = float(x - cx), dy = float(y - cy);
    const float d = std::hypot(dx, dy), a = std::atan2(dx, dy);
    const double f = double(rmax - e) / rmax * s;
    const double a2 = a + (1 - d / double(R1)) * Twist * f;
    sx = cx + d * std::sin(a2);
    sy = cy + d * std::cos(a2);
    return true;
  });
}

void DilateDistort(TBitmap* Bitmap, bool Dilate, const TRect& Rect, double Strength) {
  const double Amount = Dilate ? 17.33 : -17.33;
  const double s = std::min(Strength / 2 + 0.5, 1.0);
  Dab(Bitmap, Rect, TAntialiasMode::amLagrange, TAntialiasMode::amBicubic, false, [&](const TRect& R, int x, int y, double& sx, double& sy) {
    const int hx = R.Width() / 2, hy = R.Height() / 2;
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    const int rmax = std::min(cx - R.Left, cy - R.Top) - 2;
    const int e = IntDistance(x, y, cx, cy);
    // rmax > 0 keeps hx and hy above 0.
    if (e >= rmax) return false;
    const double k = Amount / 100 / hx / hy;
    const double f = double(rmax - e) / rmax * s;
    const double dx = x - R.Left - hx, dy = y - R.Top - hy;
    const double A = x - k * dy * dy * dx * f, C = y - k * dx * dx * dy * f;
    sx = x + (A - x) * f;
    sy = y + (C - y) * f;
    return true;
  });
}
