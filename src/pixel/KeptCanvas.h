// Layer-sized pictures kept from one pass to the next: a preview draws its scratch
// pictures again at every change of a value, and fresh pages of a layer's size cost more
// than the drawing. Two at most, of up to 128 MB each, for the recipes and the commands.
#pragma once

#include <memory>

#include "platform/Graphics.h"

// A 24-bit picture of Width x Height: a kept one of that size (its pixels as they were
// left) or a fresh one whose bytes are not set. The caller writes every pixel it reads.
std::unique_ptr<TBitmap> TakeCanvas(int Width, int Height);
// Keeps B for a later TakeCanvas (the oldest kept one goes); too large ones are freed.
void GiveBackCanvas(std::unique_ptr<TBitmap> B);

// A canvas taken for as long as it is held: given back when it goes.
struct TCanvasGiveBack {
  void operator()(TBitmap* B) const { GiveBackCanvas(std::unique_ptr<TBitmap>(B)); }
};
using TKeptCanvas = std::unique_ptr<TBitmap, TCanvasGiveBack>;
inline TKeptCanvas TakeKeptCanvas(int Width, int Height) { return TKeptCanvas(TakeCanvas(Width, Height).release()); }
