// A row kernel, then a column kernel, when the kernels are long (the soft blur at large
// radii): the sums of each pass are worked out on the widest vector units the processor
// has, every output pixel in a lane of its own, the samples of two neighbouring cells
// side by side in 16 bits and weighed by one multiply-add. The sums are exact integers,
// so the bytes are those of the plain passes whatever units run them.
#pragma once

#include "pixel/Convolution.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// The vector units the sums run on: the best the processor has, or (for tests comparing
// them) 256-bit AVX2 or plain scalar code. A choice the processor lacks falls back to the
// next one it has.
enum class TKernelUnits { Best, Avx2, Plain };

// Convolve(Bitmap, RowKernel, 100, 0, Rect) followed by Convolve(Bitmap, ColumnKernel,
// 100, 0, Rect), with the same bytes: the row pass in bands of rows, the column pass in
// strips of columns, both on every core. Takes a kernel one row high and a kernel one
// column wide whose cells fit 16 bits and whose sums stay below 2^30 in magnitude, with at
// least one weighing cell each; returns false for others, leaving the bitmap as it was.
bool ConvolveLongRowsThenColumns(TBitmap* Bitmap, const TFilterMatrix* RowKernel, const TFilterMatrix* ColumnKernel,
                                 TRect Rect, TKernelUnits Units = TKernelUnits::Best);
