// The picture of a saved vector path (.gwv file): the path's lines in black on white, at
// its own size or fitted into a thumbnail, for the open dialog and the image explorer.
#pragma once

#include <QIODevice>
#include <QString>
#include <vector>

#include "document/PathData.h"
#include "platform/Graphics.h"

// Thumbnails fit into this square.
constexpr int GwvThumbSize = 200;
// A picture at full size has at most this many pixels: a larger path (a few bytes can
// declare one of hundreds of millions of pixels) is drawn scaled down to fit.
constexpr int64_t GwvMaxPicturePixels = int64_t{1} << 24;

class TGwvImage : public TBitmap {
 public:
  bool ThumbMode = false;
  // The size of the path's bounds (with its control points in a curved path) as stored.
  int PathWidth() const { return FPathWidth; }
  int PathHeight() const { return FPathHeight; }

  // Raises EReadError "Fichier de données invalide !" for a file that is not a path
  // file, is damaged, holds fewer than 2 vertices or a path larger than any picture.
  // The picture is the path's own size, fitted into GwvThumbSize in thumbnail mode and
  // into GwvMaxPicturePixels otherwise.
  void LoadFromStream(QIODevice& Stream);
  void LoadFromFile(const QString& FileName);

 private:
  bool FBezierMode = false;
  bool FClosed = false;
  std::vector<TPathVertexData> FVertices;
  int FPathWidth = 0;
  int FPathHeight = 0;
};
