// The fake 8bf host library (see Fake8bfHost.h).
#include "Fake8bfHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#define FAKE8BF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// This single record is shared by the exported functions and nothing here resets it, so counters
// add up for as long as the library stays loaded, and a test should compare them with earlier
// values.
TFake8bfRecord Record;

using TEnumerateCallback = void (*)(const char*, const char*, const char*, const char16_t*);
using TProgressCallback = int32_t (*)(uint32_t, uint32_t);
using TColorPickerCallback = int32_t (*)(uint32_t*);

TProgressCallback Progress = nullptr;
TColorPickerCallback Picker = nullptr;
// Row 0 as pspiSetImage received it. The memory belongs to the caller and has to stay valid until
// pspiPlugInExecute has returned.
uint8_t* Rows = nullptr;

// Stops after 511 units so that the closing zero still fits the 512-unit arrays of the record. A
// null text is stored as an empty one.
void CopyText(char16_t* Dest, const char16_t* Text) {
  std::size_t N = 0;
  if (Text)
    for (; Text[N] && N < 511; ++N) Dest[N] = Text[N];
  Dest[N] = 0;
}

std::u16string Wide(std::string_view S) { return std::u16string(S.begin(), S.end()); }

// The filter's name, from its path "/fake/<name>.8bf".
std::string FilterOf(const char16_t* Path) {
  std::string S;
  // Narrowing keeps just the low byte of each unit, which is enough for the ASCII paths listed
  // here.
  for (const char16_t* P = Path; *P; ++P) S += char(*P);
  const auto Slash = S.rfind('/');
  if (Slash != std::string::npos) S = S.substr(Slash + 1);
  const auto Dot = S.rfind('.');
  return Dot == std::string::npos ? S : S.substr(0, Dot);
}

// Applies Change to the colour bytes of every pixel, using the geometry that pspiSetImage and
// pspiSetImageOrientation left in Record. Rows must not be null.
template <class F>
void EachPixel(F Change) {
  const int Bpp = Record.Kind == 1 ? 4 : 3;
  for (int Y = 0; Y < Record.Height; ++Y) {
    // With orientation 1 the rows run towards lower addresses: at stride 12, row 2 starts 24 bytes
    // before Rows. The widening to ptrdiff_t comes before the multiplication, so a large image
    // does not overflow 32 bits.
    uint8_t* Row = Rows + std::ptrdiff_t(Y) * Record.Stride * (Record.Orientation == 1 ? -1 : 1);
    for (int X = 0; X < Record.Width; ++X) {
      Change(Row + X * Bpp);
      if (Bpp == 4) Row[X * Bpp + 3] = 0;
    }
  }
}

}  // namespace

FAKE8BF_EXPORT TFake8bfRecord* fake8bfRecord() { return &Record; }

FAKE8BF_EXPORT int32_t pspiGetVersion() { return 0x100; }

FAKE8BF_EXPORT int32_t pspiSetPath(const char16_t* Folder) {
  ++Record.PathCalls;
  CopyText(Record.Path, Folder);
  return 0;
}

FAKE8BF_EXPORT int32_t pspiPlugInEnumerate(TEnumerateCallback Callback, int32_t Recurse) {
  ++Record.EnumerateCalls;
  Record.EnumerateFlag = Recurse;
  if (!Callback) return 1;
  // Read again at every call, so a test can change the list between two enumerations.
  const char* List = std::getenv("FAKE8BF_LIST");
  if (List && std::strcmp(List, "edge") == 0) {
    Callback("  ", "Lost", "", u"/fake/lost.8bf");
    Callback("Test", " ", "", u"/fake/unnamed.8bf");
    Callback("Colour", "Invert", "", u"/fake/invert.8bf");
    return 0;
  }
  if (List && *List) {
    // Text that is not a number gives 0 here, so nothing is listed and the call still succeeds.
    const int Count = std::atoi(List);
    for (int I = 0; I < Count; ++I) {
      char Name[32];
      std::snprintf(Name, sizeof Name, "Filter %03d", I);
      // The path is a temporary and Name is local to the loop, so a callback that keeps either
      // text must copy it before it returns.
      Callback("Many", Name, "", (u"/fake/" + Wide(Name) + u".8bf").c_str());
    }
    return 0;
  }
  // Not in order: the program sorts them.
  Callback("Test", "Refuse", "", u"/fake/refuse.8bf");
  Callback("Colour", "Invert", "", u"/fake/invert.8bf");
  Callback("Test", "Pick", "", u"/fake/pick.8bf");
  Callback("Colour", " No blue ", "", u"/fake/noblue.8bf");
  Callback("Test", "Broken", "", u"/fake/broken.8bf");
  return 0;
}

FAKE8BF_EXPORT int32_t pspiSetRoi(int32_t, int32_t, int32_t, int32_t) { return 0; }

FAKE8BF_EXPORT int32_t pspiSetImageOrientation(int32_t Orientation) {
  Record.Orientation = Orientation;
  return 0;
}

FAKE8BF_EXPORT int32_t pspiSetImage(int32_t Kind, int32_t Width, int32_t Height, void* First, int32_t Stride,
                                    int32_t Reserved1, int32_t Reserved2) {
  Record.Kind = Kind;
  Record.Width = Width;
  Record.Height = Height;
  Record.Stride = Stride;
  Record.Reserved1 = Reserved1;
  Record.Reserved2 = Reserved2;
  Rows = static_cast<uint8_t*>(First);
  // Taken now because EachPixel later overwrites the alpha bytes; -1 stands for an image without
  // alpha or without pixels.
  Record.FirstAlpha = Kind == 1 && Rows ? Rows[3] : -1;
  return 0;
}

FAKE8BF_EXPORT int32_t pspiSetMask(int32_t, int32_t, void*, int32_t, int32_t) { return 0; }

FAKE8BF_EXPORT int32_t pspiReleaseAllImages() { return 0; }

FAKE8BF_EXPORT int32_t pspiSetProgressCallBack(TProgressCallback Callback) {
  Progress = Callback;
  Record.HasProgress = Callback != nullptr;
  return 0;
}

FAKE8BF_EXPORT int32_t pspiSetColorPickerCallBack(TColorPickerCallback Callback) {
  Picker = Callback;
  Record.HasPicker = Callback != nullptr;
  return 0;
}

FAKE8BF_EXPORT int32_t pspiPlugInLoad(const char16_t* FullPath) {
  ++Record.Loads;
  // The path is stored even when loading fails, and pspiPlugInExecute picks its filter from it.
  CopyText(Record.Filter, FullPath);
  return FilterOf(FullPath) == "broken" ? 1 : 0;
}

FAKE8BF_EXPORT int32_t pspiPlugInAbout(uintptr_t) { return 0; }

#ifndef FAKE8BF_WITHOUT_EXECUTE
FAKE8BF_EXPORT int32_t pspiPlugInExecute(uintptr_t Window) {
  ++Record.Executes;
  Record.Window = Window;
  // Without an image the run fails before any callback, so the earlier progress answers stay in
  // the record.
  if (!Rows) return 1;
  if (Progress) {
    Record.ProgressAnswers[0] = Progress(0, 0);
    Record.ProgressAnswers[1] = Progress(5, 20);
  }
  // A name that matches no branch below leaves the pixels and their alpha untouched and still
  // reports success.
  const std::string Filter = FilterOf(Record.Filter);
  if (Filter == "invert" || Filter == "refuse") {
    EachPixel([](uint8_t* P) {
      P[0] = uint8_t(255 - P[0]);
      P[1] = uint8_t(255 - P[1]);
      P[2] = uint8_t(255 - P[2]);
    });
  } else if (Filter == "noblue") {
    EachPixel([](uint8_t* P) { P[0] = 0; });
  } else if (Filter == "pick") {
    // The low byte is blue, so an unchanged start value paints the bytes 0x33, 0x22, 0x11. The
    // picker's answer is merely recorded: the pixels are painted whatever it returns.
    uint32_t Colour = 0xFF112233u;
    Record.PickerAnswer = Picker ? Picker(&Colour) : 0;
    Record.PickedColour = Colour;
    EachPixel([Colour](uint8_t* P) {
      P[0] = uint8_t(Colour);
      P[1] = uint8_t(Colour >> 8);
      P[2] = uint8_t(Colour >> 16);
    });
  }
  if (Progress) Record.ProgressAnswers[2] = Progress(20, 20);
  // For "refuse" the pixels are already inverted when the failure is reported.
  return Filter == "refuse" ? 1 : 0;
}
#endif
