// A list of pictures of one size drawn by index: the images of toolbars and menus.
// Pictures keep their alpha channel and are blended over what they are drawn on.
#pragma once

#include <QImage>
#include <vector>

#include "platform/Graphics.h"

class TImageList {
 public:
  explicit TImageList(int Width = 16, int Height = 16);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }

  // Adds a picture, scaled to the list's size when it has another; returns its index.
  int Add(const QImage& Image);
  // The picture at Index; a null image outside the list.
  QImage Image(int Index) const;
  void Clear() { FImages.clear(); }

  // Draws picture Index with its top-left corner at (X, Y); nothing outside the list.
  void Draw(TCanvas* Canvas, int X, int Y, int Index) const;

 private:
  int FWidth;
  int FHeight;
  std::vector<QImage> FImages;
};
