// The desktop's thumbnailer of the program's own files (layered images, selection
// shapes, vector paths), as file managers run it: glimmerwork-thumbnailer INPUT OUTPUT
// SIZE. Writes the picture, fitted into SIZE x SIZE (never enlarged), as a PNG through a
// temporary file; a file that cannot be read gives a non-zero exit and no output.
//
// A file is known by its signature, as the desktop's type database knows it, so one that
// lost its extension is drawn too; only a file without any signature (an older selection
// shape) is taken by its extension. A layered file carries a preview of 150 pixels: it
// serves every size up to its own, and a larger size is drawn from the picture itself.
//
// A file manager runs it on every file it shows, downloaded ones included, and often
// several at once: whatever a file declares, one run takes at most MaxSeconds and (in a
// build without the address sanitizer, whose shadow memory an address-space limit would
// forbid) MaxAddressSpace bytes of memory, and ends when it would take more.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "document/LayeredThumbnail.h"
#include "document/MyGraphic.h"
#include "files/GwsImage.h"
#include "files/GwvImage.h"

namespace {

// The largest picture a file manager asks for.
constexpr int MaxSize = 1024;
// What one run may take: wall-clock seconds, and bytes of address space.
constexpr unsigned MaxSeconds = 15;
constexpr rlim_t MaxAddressSpace = rlim_t{3} << 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// The alarm's signal ends the process (its default action); a failed allocation past the
// limit ends it too, without a thumbnail.
void CapResources() {
  ::alarm(MaxSeconds);
  if (AddressSanitizer) return;
  rlimit Limit{};
  if (::getrlimit(RLIMIT_AS, &Limit) != 0) return;
  if (Limit.rlim_cur == RLIM_INFINITY || Limit.rlim_cur > MaxAddressSpace) {
    Limit.rlim_cur = MaxAddressSpace;
    ::setrlimit(RLIMIT_AS, &Limit);
  }
}

enum class TOwnKind { None, Layered, Shape, Path };

// What each kind's writer puts first.
constexpr struct {
  TOwnKind Kind;
  const char* Signature;
  const char* Extension;
} Kinds[] = {{TOwnKind::Layered, "Glimmerwork Image", "gwi"},
             {TOwnKind::Shape, "Glimmerwork Selection", "gws"},
             {TOwnKind::Path, "Glimmerwork Path", "gwv"}};

TOwnKind KindOfFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return TOwnKind::None;
  const QByteArray Head = F.read(32);
  for (const auto& K : Kinds)
    if (Head.startsWith(K.Signature)) return K.Kind;
  const QString Suffix = QFileInfo(FileName).suffix().toLower();
  for (const auto& K : Kinds)
    if (Suffix == QLatin1String(K.Extension)) return K.Kind;
  return TOwnKind::None;
}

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
// whose layers cannot be read keeps its preview.
QImage LayeredPicture(const QString& FileName, int Size) {
  TMyImageLayeredReg Preview;
  Preview.ThumbMode = true;
  Preview.LoadFromFile(FileName);
  if (Preview.Empty()) return {};
  const TGWProperties& P = Preview.Properties();
  if (LongerSide(Preview) < Size && std::max(P.Width, P.Height) > LongerSide(Preview)) {
    try {
      const std::unique_ptr<TBitmap> Composed = ComposeLayeredFileSmall(FileName, Size);
      if (Composed && !Composed->Empty()) return Composed->ToImage(false).convertToFormat(QImage::Format_ARGB32);
    } catch (...) {
    }
  }
  return Fit(Preview.ToImage(false).convertToFormat(QImage::Format_ARGB32), Size);
}

QImage Picture(TOwnKind Kind, const QString& FileName, int Size) {
  switch (Kind) {
    case TOwnKind::Layered: return LayeredPicture(FileName, Size);
    case TOwnKind::Shape: {
      TGwsImage Shape;
      Shape.ThumbMode = true;
      Shape.LoadFromFile(FileName);
      return Fit(Shape.ToImage(false).convertToFormat(QImage::Format_ARGB32), Size);
    }
    case TOwnKind::Path: {
      TGwvImage Path;
      Path.ThumbMode = true;
      Path.LoadFromFile(FileName);
      return Fit(Path.ToImage(false).convertToFormat(QImage::Format_ARGB32), Size);
    }
    case TOwnKind::None: break;
  }
  return {};
}

// Laid on white, as the explorer shows it.
QImage Flatten(const QImage& Image) {
  if (!Image.hasAlphaChannel()) return Image.convertToFormat(QImage::Format_RGB32);
  QImage Out(Image.size(), QImage::Format_RGB32);
  Out.fill(Qt::white);
  QPainter P(&Out);
  P.drawImage(0, 0, Image);
  return Out;
}

int Fail(const char* Message, const QString& Name) {
  std::fprintf(stderr, "glimmerwork-thumbnailer: %s: %s\n", Message, qPrintable(Name));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CapResources();
  QCoreApplication App(argc, argv);
  const QStringList Args = QCoreApplication::arguments();
  if (Args.size() != 4) {
    std::fprintf(stderr, "usage: glimmerwork-thumbnailer INPUT OUTPUT SIZE\n");
    return 2;
  }
  bool Ok = false;
  const int Size = Args[3].toInt(&Ok);
  if (!Ok || Size < 1 || Size > MaxSize) return Fail("size out of range", Args[3]);
  const TOwnKind Kind = KindOfFile(Args[1]);
  if (Kind == TOwnKind::None) return Fail("not a file of the program", Args[1]);
  QImage Drawn;
  try {
    Drawn = Picture(Kind, Args[1], Size);
  } catch (...) {
    Drawn = QImage();
  }
  if (Drawn.isNull()) return Fail("cannot read", Args[1]);
  QSaveFile Out(Args[2]);
  if (!Out.open(QIODevice::WriteOnly)) return Fail("cannot write", Args[2]);
  QImageWriter Writer(&Out, "png");
  if (!Writer.write(Flatten(Drawn)) || !Out.commit()) return Fail("cannot write", Args[2]);
  return 0;
}
