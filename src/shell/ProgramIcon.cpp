#include "shell/ProgramIcon.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>

QList<int> ProgramIconSizes() { return {16, 22, 24, 32, 48, 64, 128, 256}; }

namespace {

QString PictureName(int Size) { return QStringLiteral(":/icons/hicolor/%1x%1/glimmerwork.png").arg(Size); }

// The pictures are read when one is first drawn or asked for, not when a window takes the
// icon: the main window takes it while it is built, and the offscreen platform never
// draws it. The list of sizes is known without reading them.
class TProgramIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
    Loaded().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
  }
  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Loaded().pixmap(Size, 1.0, Mode, State);
  }
  QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Loaded().actualSize(Size, Mode, State);
  }
  QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
    // The pictures are the normal, unchecked ones.
    QList<QSize> Sizes;
    if (Mode != QIcon::Normal || State != QIcon::Off) return Sizes;
    for (int Size : ProgramIconSizes())
      if (QFile::exists(PictureName(Size))) Sizes << QSize(Size, Size);
    return Sizes;
  }
  QString key() const override { return QStringLiteral("gw-program-icon"); }
  bool isNull() override { return availableSizes(QIcon::Normal, QIcon::Off).isEmpty(); }
  QIconEngine* clone() const override { return new TProgramIconEngine(*this); }

 private:
  QIcon FLoaded;
  bool FRead = false;
  const QIcon& Loaded() {
    if (!FRead) {
      FRead = true;
      for (int Size : ProgramIconSizes()) {
        const QPixmap Picture(PictureName(Size));
        if (!Picture.isNull()) FLoaded.addPixmap(Picture);
      }
    }
    return FLoaded;
  }
};

}  // namespace

QIcon ProgramIcon() {
  QIcon Icon(new TProgramIconEngine);
  return Icon.isNull() ? QIcon() : Icon;
}
