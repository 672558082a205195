// Layer-sized pictures kept from one pass to the next: a preview draws its scratch
// pictures again at every change of a value, and fresh pages of a layer's size cost more
// than the drawing. Three at most, of up to 128 MB each: two for a command's own
// pictures, one more for the selection's restore mask made after it.
#pragma once

#include <memory>

#include "platform/Graphics.h"

// A 24-bit picture of Width x Height: a kept one of that size (its pixels as they were
// left) or a fresh one whose bytes are not set. The caller writes every pixel it reads.
std::unique_ptr<TBitmap> TakeCanvas(int Width, int Height);
// Keeps B for a later TakeCanvas (the oldest kept one goes); too large ones are freed.
void GiveBackCanvas(std::unique_ptr<TBitmap> B);
