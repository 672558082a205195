#include "pixel/BandPainter.h"

#include <algorithm>

#include <QImage>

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
                     const std::function<void(QPainter& P, int Top, int Bottom)>& Fn) {
  if (!Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return;
  TRect R = Clip;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  const int W = Bitmap->Width();
  Parallel::ForBands(R.Height(), Parallel::RowsPerBand(R.Width(), 8), [&](int Begin, int End) {
    const int Top = R.Top + Begin, Bottom = R.Top + End;
    QImage Rows(Bitmap->ScanLine(Top), W, Bottom - Top, Bitmap->RowStride(), QImage::Format_BGR888);
    QPainter P(&Rows);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.translate(0, -Top);
    P.setClipRect(QRect(R.Left, Top, R.Width(), Bottom - Top));
    Fn(P, Top, Bottom);
  });
  Bitmap->Changed();
}
