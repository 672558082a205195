/*
 * Turns a saved selection shape into a 24-bit picture, black on white. The stream is parsed and
 * its bounds checked before the bitmap is touched, so a failed read leaves the old picture in
 * place. The drawing size then comes from the thumbnail square or the pixel limit.
 */
#include "files/GwsImage.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "document/ShapeManager.h"
#include "pixel/IntGeometry.h"
#include "pixel/Mask24.h"
#include "platform/Exceptions.h"

void TGwsImage::LoadFromStream(QIODevice& Stream) {
  TShapeManager Manager;
  TMyShape Shape = TMyShape::ssRect;
  TRect Bounds;
  if (!Manager.LoadFromStream(Stream, Shape, Bounds) || Bounds.IsEmpty())
    throw EReadError(QStringLiteral("Fichier de données invalide !"));
  int W = Bounds.Width(), H = Bounds.Height();
  // Kept before any scaling, so SelWidth and SelHeight report the stored size.
  FSelWidth = W;
  FSelHeight = H;
  if (ThumbMode) {
    FitSizeInto(W, H, GwsThumbSize, GwsThumbSize);
  } else if (int64_t(W) * H > GwsMaxPicturePixels) {
    // 8192 x 8192 is four times the limit: F is 0.5 and the picture 4096 x 4096.
    const double F = std::sqrt(double(GwsMaxPicturePixels) / (double(W) * H));
    W = std::max(1, int(W * F));
    H = std::max(1, int(H * F));
  }
  // The shape is drawn at the origin of a bitmap of its own size.
  const TRect R = Rect(0, 0, W, H);
  Assign(nullptr);
  Transparent = false;
  SetPixelFormat(TPixelFormat::pf24bit);
  Canvas()->Brush.Color = clWhite;
  Canvas()->Brush.Style = TBrushStyle::bsSolid;
  SetSize(W, H);
  Canvas()->FillRect(R);
  Canvas()->Brush.Color = clBlack;
  Canvas()->Pen.Color = clBlack;
  Canvas()->Pen.Style = TPenStyle::psSolid;
  Canvas()->Pen.Width = 1;
  Manager.Draw(Canvas(), R, Shape, TShapeStyle::stCustom);
  if (!ThumbMode && Shape != TMyShape::ssRect) AntialiasMaskEdges(this, R, 33);
}

void TGwsImage::LoadFromFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(FileName));
  LoadFromStream(F);
}
