#include "files/DesktopThumbnail.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

#include "document/LayeredThumbnail.h"
#include "document/MyGraphic.h"
#include "files/GwsImage.h"
#include "files/GwvImage.h"

namespace {

// What each kind's writer puts first.
constexpr struct {
  TOwnFileKind Kind;
  const char* Signature;
  const char* Extension;
} Kinds[] = {{TOwnFileKind::Layered, "Glimmerwork Image", "gwi"},
             {TOwnFileKind::Shape, "Glimmerwork Selection", "gws"},
             {TOwnFileKind::Path, "Glimmerwork Path", "gwv"}};

int LongerSide(const TBitmap& B) { return std::max(B.Width(), B.Height()); }

// Scaled to fit Side x Side, never enlarged.
QImage Fit(const QImage& Image, int Side) {
  if (Image.width() <= Side && Image.height() <= Side) return Image;
  return Image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
      .scaled(Side, Side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32);
}

// The picture of a layered file at Size: its stored preview when that is at least as
// large, or when the image itself is no larger; else the layers composed at Size, read a
// few rows at a time, so that a large picture costs the memory of the small one. A file
// whose layers cannot be read, or cannot be composed within the budget, keeps its preview.
QImage LayeredPicture(const QString& FileName, int Size, const TDesktopThumbnailBudget& Budget) {
  TComposeBudget Compose;
  Compose.MaxLayerPixels = Budget.MaxLayerPixels;
  Compose.Deadline = QDeadlineTimer(std::max(Budget.MaxMilliseconds, 0));
  TMyImageLayeredReg Preview;
  Preview.ThumbMode = true;
  Preview.LoadFromFile(FileName);
  if (Preview.Empty()) return {};
  const TGWProperties& P = Preview.Properties();
  if (LongerSide(Preview) < Size && std::max(P.Width, P.Height) > LongerSide(Preview)) {
    try {
      const std::unique_ptr<TBitmap> Composed = ComposeLayeredFileSmall(FileName, Size, Compose);
      if (Composed && !Composed->Empty()) return Composed->ToImage(false).convertToFormat(QImage::Format_ARGB32);
    } catch (...) {
    }
  }
  return Fit(Preview.ToImage(false).convertToFormat(QImage::Format_ARGB32), Size);
}

}  // namespace

TOwnFileKind OwnFileKindOf(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return TOwnFileKind::None;
  const QByteArray Head = F.read(32);
  for (const auto& K : Kinds)
    if (Head.startsWith(K.Signature)) return K.Kind;
  const QString Suffix = QFileInfo(FileName).suffix().toLower();
  for (const auto& K : Kinds)
    if (Suffix == QLatin1String(K.Extension)) return K.Kind;
  return TOwnFileKind::None;
}

QImage DesktopThumbnail(const QString& FileName, int Size, const TDesktopThumbnailBudget& Budget) {
  if (Size < 1) return {};
  try {
    switch (OwnFileKindOf(FileName)) {
      case TOwnFileKind::Layered: return LayeredPicture(FileName, Size, Budget);
      case TOwnFileKind::Shape: {
        TGwsImage Shape;
        Shape.ThumbMode = true;
        Shape.LoadFromFile(FileName);
        return Fit(Shape.ToImage(false).convertToFormat(QImage::Format_ARGB32), Size);
      }
      case TOwnFileKind::Path: {
        TGwvImage Path;
        Path.ThumbMode = true;
        Path.LoadFromFile(FileName);
        return Fit(Path.ToImage(false).convertToFormat(QImage::Format_ARGB32), Size);
      }
      case TOwnFileKind::None: break;
    }
  } catch (...) {
  }
  return {};
}

QImage FlattenOnWhite(const QImage& Image) {
  if (!Image.hasAlphaChannel()) return Image.convertToFormat(QImage::Format_RGB32);
  QImage Out(Image.size(), QImage::Format_RGB32);
  Out.fill(Qt::white);
  QPainter P(&Out);
  P.drawImage(0, 0, Image);
  return Out;
}
