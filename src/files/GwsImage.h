// The picture of a saved selection shape (.gws file): the shape filled black on white,
// for the image explorer and the open dialog.
#pragma once

#include <QIODevice>
#include <QString>

#include "platform/Graphics.h"

// Thumbnails fit into this square.
constexpr int GwsThumbSize = 200;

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
