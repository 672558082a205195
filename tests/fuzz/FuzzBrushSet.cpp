// The brush-set and nozzle readers of the painting tools: a brush file split into brushes,
// a nozzle strip read with its transparency and listed.
#include "FuzzSupport.h"
#include "tools/BrushSets.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  TBrushList Brushes;
  QString Error;
  Brushes.AddBrushData(Bytes, &Error);
  if (Brushes.Count() > 0) {
    Brushes.ItemIndex = Brushes.Count() - 1;
    Brushes.FlipSelected(true);
    TBitmap Tip;
    TSetBrushTip T;
    PrepareSetBrushTip(Brushes, &Tip, 150, 5, 3, false, false, true, T);
  }
  TBitmap Nozzle;
  if (ReadNozzleImage(Bytes, &Nozzle, &Error)) {
    TNozzleList Nozzles;
    Nozzles.AddNozzle(&Nozzle, QStringLiteral("fuzz.png"));
  }
  return 0;
}
