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
    return Mode == QIcon::Normal && State == QIcon::Off ? FSizes : QList<QSize>();
  }
  QString key() const override { return QStringLiteral("gw-program-icon"); }
  bool isNull() override { return FSizes.isEmpty(); }
  QIconEngine* clone() const override { return new TProgramIconEngine(*this); }

 private:
  // The sizes whose pictures the program holds.
  QList<QSize> FSizes = [] {
    QList<QSize> Sizes;
    for (int Size : ProgramIconSizes())
      if (QFile::exists(PictureName(Size))) Sizes << QSize(Size, Size);
    return Sizes;
  }();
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
