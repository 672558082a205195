// A stand-in for the outside 8bf host library, built as a plug-in named "8bf_64.gwl"
// with the host's thirteen exports (Fake8bfIncomplete lacks pspiPlugInExecute). It lists
// filters whatever folder it is given and "runs" them on the pixels it is handed:
//
//   category "Colour": "Invert" (every blue, green and red byte becomes 255 - itself) and
//     "No blue" (blue bytes become 0, reported as " No blue " with blanks around it);
//   category "Test": "Refuse" (inverts the pixels, then reports failure), "Broken" (cannot
//     be loaded) and "Pick" (asks the program for a colour starting at 0x00112233 and
//     paints every pixel with the answer).
//
// Each run reports progress (0 of 0, 5 of 20, then 20 of 20) and writes 0 over every
// alpha byte it is given. With the environment variable FAKE8BF_LIST set to "edge" it
// lists a filter with an empty category and one with an empty name instead; set to a
// number it lists that many filters "Filter 000", "Filter 001" ... of category "Many".
//
// What the last calls were given stays readable through fake8bfRecord() of the same
// library, as long as a test keeps it loaded itself.
#pragma once

#include <cstdint>

struct TFake8bfRecord {
  // Calls of pspiSetPath and pspiPlugInEnumerate, with what they were given.
  int PathCalls = 0;
  char16_t Path[512] = {};
  int EnumerateCalls = 0;
  int EnumerateFlag = -1;
  // The last image: kind, size, stride, orientation; the filter run and the window.
  int32_t Kind = -1;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
  int32_t Orientation = -1;
  int32_t Reserved1 = -1;
  int32_t Reserved2 = -1;
  char16_t Filter[512] = {};
  int Loads = 0;
  int Executes = 0;
  uintptr_t Window = 0;
  // The first alpha byte of the last image of kind 1 as the filter found it.
  int FirstAlpha = -1;
  // The answers of the progress callback to its three calls, and the colour picker's
  // answer with the colour it wrote back.
  int ProgressAnswers[3] = {-1, -1, -1};
  int PickerAnswer = 0;
  uint32_t PickedColour = 0;
  // Whether the callbacks were given before the run.
  bool HasProgress = false;
  bool HasPicker = false;
};

extern "C" using TFake8bfRecordGetter = TFake8bfRecord* (*)();
