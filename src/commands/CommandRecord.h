// A command as a record: its values (each with a name, a range, a default and the key it
// is stored under), the kind of undo step and selection edge it asks for, the condition
// under which Repeat offers it, and the pixel routine it runs. A dialog only edits the
// values of a record and asks for a preview or the final pass; the runner
// (commands/CommandRunner.h) does the rest, with or without a window.
//
// A new filter is a record plus its routine:
//
//   const TCommandRecord Sepia{"MenuFiltreTeinteSepia", "Sépia", TModifInfo::miFiltre, {}, [](const TCommandPass& P) {
//     GrayScale(P.Bitmap, P.Rect);
//     GammaRGB(P.Bitmap, 1.2, 1.0, 0.5, P.Rect);
//   }};
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "controls/MainServices.h"
#include "platform/Types.h"

class TBitmap;
class TIniFile;

// One value of a command.
struct TCommandParam {
  // The caption of its control ("Rayon").
  QString Name;
  double Min = 0;
  double Max = 0;
  double Default = 0;
  // The key under which the value is stored (empty: not stored).
  QString Key;
};

// The values of one run of a command, each kept within its range.
class TCommandValues {
 public:
  TCommandValues() = default;
  // Every value at its default.
  explicit TCommandValues(const std::vector<TCommandParam>& Params);

  int Count() const { return int(FValues.size()); }
  // The value at Index (0 outside the list).
  double Get(int Index) const;
  int GetInt(int Index) const;
  // Sets the value at Index, limited to its range; false outside the list.
  bool Set(int Index, double Value);
  // Every value back to its default.
  void Reset();
  bool operator==(const TCommandValues& Other) const { return FValues == Other.FValues; }

 private:
  const std::vector<TCommandParam>* FParams = nullptr;
  std::vector<double> FValues;
};

// What a routine gets for one pass: the current layer's bitmap and alpha mask, the
// rectangle to work in (layer pixels) and the values. A routine that needs an untouched
// source asks for the snapshots of the layer as it was before the command (made only
// when asked for: most routines never need them).
struct TCommandPass {
  TBitmap* Bitmap = nullptr;
  TBitmap* Mask = nullptr;
  TRect Rect;
  const TCommandValues* Values = nullptr;
  TMainServices* Services = nullptr;
  const TBitmap* BmpUndo() const;
  const TBitmap* MaskUndo() const;
  double Value(int Index) const { return Values ? Values->Get(Index) : 0; }
  int IntValue(int Index) const { return Values ? Values->GetInt(Index) : 0; }
};

using TCommandRoutine = std::function<void(const TCommandPass&)>;

struct TCommandRecord {
  // The object name of its menu item ("MenuFiltreAdoucir"): the item whose caption titles
  // the undo step and Repeat.
  const char* Item = "";
  // The built-in caption, used when no such menu item exists (a run without a window).
  QString Caption;
  // The kind of undo step the command makes.
  TModifInfo UndoKind = TModifInfo::miFiltre;
  std::vector<TCommandParam> Params;
  TCommandRoutine Routine;
  // The selection edge the change is kept inside with: 0 sharp, 1 soft, 2 antialiased;
  // below 0 the change is not restricted to the selection's shape.
  int MaskKind = 1;
  // The condition under which Repeat is offered (see TLastFilter).
  int RepeatFlag = 0;
  // The command asks ActionPossible first (commands that a toolbar button starts).
  bool Gated = false;
};

// The stored values of a record in the section Section of Ini: each value with a key is
// read (absent or unreadable keys keep the value) or written.
void ReadCommandValues(const TCommandRecord& Record, const TIniFile& Ini, const QString& Section,
                       TCommandValues& Values);
void WriteCommandValues(const TCommandRecord& Record, TIniFile& Ini, const QString& Section,
                        const TCommandValues& Values);
