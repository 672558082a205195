// The soft blur of a grey picture held one byte a pixel (a mask being worked, a shape to
// soften), without three equal channels to carry.
#pragma once

#include <cstddef>
#include <cstdint>

// GaussianBlur(Bitmap, Radius, whole bitmap) for a grey picture whose rows are the
// Width-byte rows of Plane, Stride bytes apart: the very value GaussianBlur gives each
// channel of the same picture made 24-bit (the edge pixels repeated beyond the plane's
// border). Rows in bands on every core, the same bytes for any number of threads.
void GaussianBlurPlane(uint8_t* Plane, int Width, int Height, ptrdiff_t Stride, int Radius);
