// The picture of a saved selection shape (.gws file): the shape filled black on white,
// for the image explorer and the open dialog.
#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>

#include "platform/Graphics.h"

// Thumbnails fit into this square.
constexpr int GwsThumbSize = 200;
// A picture at full size has at most this many pixels: a larger shape (a few bytes can
// declare one of hundreds of millions of pixels) is drawn scaled down to fit.
constexpr int64_t GwsMaxPicturePixels = int64_t{1} << 24;

class TGwsImage : public TBitmap {
 public:
  bool ThumbMode = false;
  // The size of the selection's bounds.
  int SelWidth() const { return FSelWidth; }
  int SelHeight() const { return FSelHeight; }

  // Raises EReadError "Fichier de données invalide !" when the file cannot be read.
  void LoadFromStream(QIODevice& Stream);
  void LoadFromFile(const QString& FileName);

 private:
  int FSelWidth = 0;
  int FSelHeight = 0;
};
