#include "shell/ProgramIcon.h"

#include <QPixmap>

QList<int> ProgramIconSizes() { return {16, 22, 24, 32, 48, 64, 128, 256}; }

QIcon ProgramIcon() {
  QIcon Icon;
  for (int Size : ProgramIconSizes()) {
    const QPixmap Picture(QStringLiteral(":/icons/hicolor/%1x%1/glimmerwork.png").arg(Size));
    if (!Picture.isNull()) Icon.addPixmap(Picture);
  }
  return Icon;
}
