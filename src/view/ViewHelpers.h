// Small drawing helpers shared by the view's classes.
#pragma once

#include <QtCore/qnamespace.h>

#include "platform/Graphics.h"
#include "platform/Types.h"

class TMyCustomImage;

namespace ViewDetail {

// Copies rectangle R of a 24-bit bitmap onto the same place of another of the same kind,
// Src's pixel (x - SX, y - SY) going to Dest's (x, y).
void CopyRows(const TBitmap* Src, int SX, int SY, TBitmap* Dest, TRect R);

// Restores a canvas's clip when it goes out of scope.
class TClipSaver {
 public:
  explicit TClipSaver(TCanvas* C) : FCanvas(C), FHad(C->HasClip()), FClip(C->ClipRect()) {}
  ~TClipSaver() {
    if (FHad) FCanvas->SetClipRect(FClip);
    else FCanvas->ResetClip();
  }

 private:
  TCanvas* FCanvas;
  bool FHad;
  TRect FClip;
};

// The unit step of an arrow key (DX, DY), false for any other key.
inline bool ArrowKeyDirection(int Key, int& DX, int& DY) {
  DX = 0;
  DY = 0;
  switch (Key) {
    case Qt::Key_Left: DX = -1; return true;
    case Qt::Key_Up: DY = -1; return true;
    case Qt::Key_Right: DX = 1; return true;
    case Qt::Key_Down: DY = 1; return true;
    default: return false;
  }
}

// Drawing scopes: the surface canvas's clip is reset once the outermost drawing
// operation ends, so that every operation starts on an unclipped canvas, while nested
// steps narrow the clip of the operation they belong to.
class TDrawScope {
 public:
  explicit TDrawScope(TMyCustomImage* V);
  ~TDrawScope();

 private:
  TMyCustomImage* FView;
  static int Depth;
};

}  // namespace ViewDetail
