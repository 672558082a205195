/*
 * Brings every added picture to premultiplied ARGB at the list's one size, so that Draw can paint
 * an entry without converting or scaling it.
 */
#include "platform/ImageList.h"

#include <QPainter>
#include <algorithm>

TImageList::TImageList(int Width, int Height) : FWidth(std::max(1, Width)), FHeight(std::max(1, Height)) {}

int TImageList::Add(const QImage& Image) {
  QImage I = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A null picture still takes a slot, filled with transparency, so the indexes of pictures added
  // after it do not shift.
  if (I.isNull()) {
    I = QImage(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
    I.fill(Qt::transparent);
  } else if (I.width() != FWidth || I.height() != FHeight) {
    I = I.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  FImages.push_back(std::move(I));
  return Count() - 1;
}

QImage TImageList::Image(int Index) const {
  if (Index < 0 || Index >= Count()) return {};
  return FImages[static_cast<size_t>(Index)];
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index) const {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  const QImage& I = FImages[static_cast<size_t>(Index)];
  Canvas->Paint([&](QPainter& P) { P.drawImage(X, Y, I); });
}
