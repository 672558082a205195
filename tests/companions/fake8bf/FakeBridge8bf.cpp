// The fake bridge 8bf host library (see FakeBridge8bf.h).
#include "FakeBridge8bf.h"

#include "companions/bridge/Bridge8bfApi.h"

#include <fenv.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Each loaded copy of the library has one such object. The two counters add up, while the other
// fields describe the latest run.
TFakeBridge8bfRecord Record;

// The folder goes first, so a dot in a folder name can't cut the result: "/a.b/invert.8bf" gives
// "invert". A null path gives an empty name.
std::string BaseName(const char* Path) {
  std::string S = Path ? Path : "";
  const auto Slash = S.rfind('/');
  if (Slash != std::string::npos) S = S.substr(Slash + 1);
  const auto Dot = S.rfind('.');
  return Dot == std::string::npos ? S : S.substr(0, Dot);
}

}  // namespace

FAKE_EXPORT TFakeBridge8bfRecord* fakeBridge8bfRecord() { return &Record; }

// A null file or callback returns 1. A file that can't be opened, or is empty, still brings one
// callback with an empty category and name, and returns 0.
FAKE_EXPORT int32_t Filter8bfEnumerate(const char* File, Filter8bfEnumerateCallback Callback) {
  ++Record.Enumerates;
  if (!File || !Callback) return 1;
  char Line[256] = {};
  if (FILE* F = std::fopen(File, "r")) {
    if (!std::fgets(Line, sizeof Line, F)) Line[0] = 0;
    std::fclose(F);
  }
  std::string L = Line;
  while (!L.empty() && (L.back() == '\n' || L.back() == '\r')) L.pop_back();
  // Only the first bar splits: "Blur|Soft|2" gives "Blur" and "Soft|2". A line without a bar is
  // all category.
  const auto Bar = L.find('|');
  const std::string Category = Bar == std::string::npos ? L : L.substr(0, Bar);
  const std::string Name = Bar == std::string::npos ? std::string() : L.substr(Bar + 1);
  Callback(File, Category.c_str(), Name.c_str());
  return 0;
}

FAKE_EXPORT int32_t Filter8bfExecute(const Filter8bfImage* In, Filter8bfImage* Out, const char* Filter,
                                     Filter8bfAbortCallback Abort, Filter8bfProgressCallback Progress, uintptr_t Window,
                                     uint32_t Colour1, uint32_t Colour2, Filter8bfColorPickerCallback Picker, int32_t Zero1,
                                     int32_t Rgba, int32_t Zero2, int32_t Zero3, int32_t Zero4, int32_t Zero5,
                                     int32_t Zero6) {
  // The arguments are recorded before any check, so a rejected call can be inspected too; -1
  // stands for a missing image.
  ++Record.Executes;
  Record.Width = In ? In->Width : -1;
  Record.Height = In ? In->Height : -1;
  Record.RowPixels = In ? In->RowPixels : -1;
  Record.OutWidth = Out ? Out->Width : -1;
  Record.OutHeight = Out ? Out->Height : -1;
  Record.Colour1 = Colour1;
  Record.Colour2 = Colour2;
  Record.Rgba = Rgba;
  Record.ZeroArguments = int64_t(Zero1) + Zero2 + Zero3 + Zero4 + Zero5 + Zero6;
  Record.Window = Window;
  Record.HasAbort = Abort != nullptr;
  Record.HasPicker = Picker != nullptr;
  std::snprintf(Record.Filter, sizeof Record.Filter, "%s", Filter ? Filter : "");
  if (!getcwd(Record.Folder, sizeof Record.Folder)) Record.Folder[0] = 0;
  Record.TrapsDuring = fegetexcept();
  // Failures are told apart by their code: 2 for unusable or unequal images, 3 for an abort, 1 for
  // "refuse".
  if (!In || !Out || !In->Data || !Out->Data || In->Width != Out->Width || In->Height != Out->Height) return 2;
  std::memcpy(Record.FirstIn, In->Data, 4);
  if (Abort && Abort() != 0) return 3;
  if (Progress) Progress(0, 10);
  const std::string Name = BaseName(Filter);
  const size_t Count = size_t(In->Width) * size_t(In->Height);
  if (Name == "refuse") {
    std::memset(Out->Data, 0x5A, Count * 4);
    return 1;
  }
  if (Name == "divide") {
    // Volatile keeps the compiler from working the division out beforehand, so it really happens
    // at run time under the caller's trap settings.
    volatile double Zero = 0.0;
    volatile double Quotient = 1.0 / Zero;
    (void)Quotient;
  }
  if (Progress) Progress(5, 10);
  for (size_t I = 0; I < Count; ++I) {
    const uint8_t* S = In->Data + 4 * I;
    uint8_t* D = Out->Data + 4 * I;
    // The whole pixel is copied first, so each branch changes only its own bytes; "divide" and
    // unknown names match none and stay plain copies.
    std::memcpy(D, S, 4);
    if (Name == "invert") {
      D[0] = uint8_t(255 - S[0]);
      D[1] = uint8_t(255 - S[1]);
      D[2] = uint8_t(255 - S[2]);
    } else if (Name == "alpha254") {
      D[3] = 254;
    } else if (Name == "alpha0") {
      D[3] = 0;
    }
  }
  if (Progress) Progress(10, 10);
  return 0;
}
