// A stand-in for the bridge's outside 8bf host library, built as "8bf.gwl" with its two
// exports. It lists one filter per ".8bf" file it is given: the file holds a line
// "category|name" (either may be empty). It "runs" a filter by the file's base name:
//
//   "invert": blue, green and red become 255 - themselves, the alpha byte stays;
//   "alpha254": the pixels stay, every alpha byte becomes 254;
//   "alpha0": the pixels stay, every alpha byte becomes 0;
//   "refuse": writes garbage into the output, then reports failure (1);
//   "divide": divides by zero in floating point (which traps unless the exceptions are
//     masked), then copies the input.
//
// Each run reports its progress (0 of 10, 5 of 10, 10 of 10). What the last run was
// given stays readable through fakeBridge8bfRecord() of the same library, as long as a
// test keeps it loaded itself.
#pragma once

#include <cstdint>

struct TFakeBridge8bfRecord {
  int Enumerates = 0;
  int Executes = 0;
  int32_t Width = 0, Height = 0, RowPixels = 0;
  int32_t OutWidth = 0, OutHeight = 0;
  uint32_t Colour1 = 0xDEAD, Colour2 = 0xDEAD;
  int32_t Rgba = -1;
  // The sum of the arguments that must be 0.
  int64_t ZeroArguments = -1;
  uintptr_t Window = 0;
  bool HasAbort = false, HasPicker = false;
  // The first input pixel's four bytes.
  uint8_t FirstIn[4] = {};
  // The current folder during the run, and the floating-point traps on then.
  char Folder[512] = {};
  int TrapsDuring = -1;
  char Filter[512] = {};
};
