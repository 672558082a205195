/*
 * Paints four strokes of unequal length on a transparent pixmap and returns them as an icon.
 */
#include "dialogs/text/AlignGlyph.h"

#include <QPainter>
#include <QPixmap>

QIcon AlignGlyph(int Align) {
  QPixmap Pix(16, 16);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setPen(QPen(QColor(40, 40, 40), 1));
  const int Lengths[] = {12, 8, 12, 6};
  for (int I = 0; I < 4; ++I) {
    const int L = Lengths[I];
    // For L = 8, X is 2, 4 or 6.
    const int X = Align == 0 ? 2 : Align == 1 ? 2 + (12 - L) / 2 : 14 - L;
    P.drawLine(X, 3 + 3 * I, X + L - 1, 3 + 3 * I);
  }
  return QIcon(Pix);
}
