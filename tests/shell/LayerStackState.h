// What every layer of a document holds (digests of its bitmap and mask, and its place),
// to tell that Undo and Redo give a whole stack back as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

namespace gwtest {

struct TLayerState {
  uint64_t Bitmap = 0, Mask = 0;
  TPoint Pos;
  bool operator==(const TLayerState& O) const {
    return Bitmap == O.Bitmap && Mask == O.Mask && Pos.X == O.Pos.X && Pos.Y == O.Pos.Y;
  }
};

inline std::vector<TLayerState> StateOf(const TMyImageLayered* Img) {
  std::vector<TLayerState> S;
  for (int i = 0; i < Img->Layers()->Count(); ++i) {
    const TLayerItem* L = Img->Layers()->GetItem(i);
    S.push_back({BitmapDigest(*L->Bitmap()), L->Mask() && !L->Mask()->Empty() ? BitmapDigest(*L->Mask()) : 0, L->Pos});
  }
  return S;
}

}  // namespace gwtest
