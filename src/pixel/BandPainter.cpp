/*
 * Builds canvas pens and brushes, and puts shapes into 24-bit bitmaps in two ways. PaintInRowBands
 * wraps each band of the bitmap's own memory in a QImage and hands the callback a painter over it,
 * so bands share no painter. TPaintedShape paints its shape once into a scratch picture, keeps the
 * lit pixels as row runs, and Put then copies those runs to any position without a painter.
 */
#include "pixel/BandPainter.h"

#include <algorithm>

#include <QImage>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"

QPen CanvasPen(TColor Color, int Width) {
  const TColor V = ColorToRGB(Color);
  QPen P(QColor(GetRValue(V), GetGValue(V), GetBValue(V)));
  P.setWidth(std::max(1, Width));
  P.setCapStyle(Width > 1 ? Qt::RoundCap : Qt::SquareCap);
  P.setJoinStyle(Qt::RoundJoin);
  return P;
}

QBrush CanvasBrush(TColor Color) {
  const TColor V = ColorToRGB(Color);
  return QBrush(QColor(GetRValue(V), GetGValue(V), GetBValue(V)), Qt::SolidPattern);
}

void PaintInRowBands(TBitmap* Bitmap, const TRect& Clip,
                     const std::function<void(QPainter& P, int Top, int Bottom)>& Fn, int MaxRows) {
  if (!Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return;
  TRect R = Clip;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  const int W = Bitmap->Width();
  const int H = R.Height();
  int Bands = Parallel::BandCount(H, Parallel::RowsPerBand(R.Width(), 8));
  // Rounds up so that MaxRows forces enough bands: 100 rows with MaxRows 30 give at least (100 +
  // 29) / 30 = 4.
  if (MaxRows > 0) Bands = std::max(Bands, (H + MaxRows - 1) / MaxRows);
  Parallel::ForEachBand(Bands, [&](int B) {
    const int Begin = Parallel::BandStart(H, Bands, B), End = Parallel::BandStart(H, Bands, B + 1);
    const int Top = R.Top + Begin, Bottom = R.Top + End;
    QImage Rows(Bitmap->ScanLine(Top), W, Bottom - Top, Bitmap->RowStride(), QImage::Format_BGR888);
    QPainter P(&Rows);
    P.setRenderHint(QPainter::Antialiasing, false);
    // Moves bitmap row Top to row 0 of the wrapped image. The clip is set after this, so it too is
    // in bitmap coordinates.
    P.translate(0, -Top);
    P.setClipRect(QRect(R.Left, Top, R.Width(), Bottom - Top));
    Fn(P, Top, Bottom);
  });
  Bitmap->Changed();
}

TPaintedShape::TPaintedShape(int Width, int Height, int Reach,
                             const std::function<void(QPainter& P, TColor C)>& Draw) {
  // One pixel more than Reach on each side; subtracting M later turns picture positions back into
  // offsets from the origin.
  const int M = std::max(Reach, 0) + 1;
  QImage Img(std::max(Width, 0) + 2 * M, std::max(Height, 0) + 2 * M, QImage::Format_BGR888);
  Img.fill(Qt::black);
  {
    QPainter P(&Img);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.translate(M, M);
    Draw(P, clWhite);
  }
  bool Any = false;
  for (int y = 0; y < Img.height(); ++y) {
    const uchar* Row = Img.constScanLine(y);
    for (int x = 0; x < Img.width();) {
      if (Row[3 * x] == 0) {
        ++x;
        continue;
      }
      const int X0 = x;
      while (x < Img.width() && Row[3 * x] != 0) ++x;
      // Runs are half-open: with M = 3, lit picture columns 3 to 5 are stored as 0 and 3.
      FRuns.push_back({y - M, X0 - M, x - M});
      if (!Any) FTop = y - M;
      Any = true;
      FBottom = y - M + 1;
    }
  }
}

void TPaintedShape::Put(TBitmap* Bitmap, int X, int Y, const TRGB& C, const TRect& Clip) const {
  for (const TRun& Run : FRuns) {
    const int y = Y + Run.Y;
    if (y < Clip.Top || y >= Clip.Bottom) continue;
    const int X0 = std::max(X + Run.X0, Clip.Left), X1 = std::min(X + Run.X1, Clip.Right);
    if (X0 >= X1) continue;
    std::fill(RGBRow(Bitmap, y) + X0, RGBRow(Bitmap, y) + X1, C);
  }
}
