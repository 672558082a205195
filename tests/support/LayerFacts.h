// What tests compare of a layered image's layers: a digest of each bitmap and mask (0 for
// no mask), the size, the place and the caption.
#pragma once

#include <QString>
#include <ostream>
#include <vector>

#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

namespace gwtest {

struct TLayerFacts {
  uint64_t Bitmap = 0, Mask = 0;
  int W = 0, H = 0;
  TPoint Pos;
  QString Caption;
  bool operator==(const TLayerFacts& O) const {
    return Bitmap == O.Bitmap && Mask == O.Mask && W == O.W && H == O.H && Pos.X == O.Pos.X && Pos.Y == O.Pos.Y &&
           Caption == O.Caption;
  }
};

inline std::vector<TLayerFacts> LayerFactsOf(const TMyImageLayered& Img) {
  std::vector<TLayerFacts> F;
  for (int I = 0; I < Img.Layers()->Count(); ++I) {
    const TLayerItem* L = Img.Layers()->GetItem(I);
    const bool Masked = L->Mask() && !L->Mask()->Empty();
    F.push_back({BitmapDigest(*L->Bitmap()), Masked ? BitmapDigest(*L->Mask()) : 0, L->Bitmap()->Width(),
                 L->Bitmap()->Height(), L->Pos, L->Caption});
  }
  return F;
}

inline void PrintTo(const TLayerFacts& L, std::ostream* Os) {
  *Os << L.Caption.toStdString() << " " << L.W << "x" << L.H << " at " << L.Pos.X << "," << L.Pos.Y << " bitmap "
      << L.Bitmap << " mask " << L.Mask;
}

}  // namespace gwtest
