// What the geometry dialogs share: the size units of the size fields, the
// memory text of a bitmap size, the automatic choice of a resampling filter, and the
// pattern file that the canvas and new-image dialogs tile.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "commands/GeometryCommands.h"
#include "commands/RunOnDocument.h"

class IChrome;
class ICommandHost;
class QWidget;
class TBitmap;
class TParamBinder;

// What the geometry dialogs give a whole-document command besides its values: the
// colour reduction that brings a resampled paletted image back to its colours and that
// the indexed-colours mode reduces with (the status bar of Frame tells while it works),
// with the context of Host's commands.
TDocumentRun GeomDocumentRun(const ICommandHost* Host, IChrome* Frame);

// The options of a dialog that turns or skews the picture, bound in Binder: the colour is
// the one the dialog found even when it offers none (a transparent or RGBA background);
// smoothing and all layers are off when the dialog does not offer them.
void TurnOptions(TParamBinder& Binder);

// Shows the warning that every field must be filled (OK button).
void WarnEmptyFields();

// Units of the size fields: pixels, percent of the current size, centimetres, inches.
enum class TSizeUnit { suPixels, suPercent, suCentimetres, suInches };
// A field value in Unit as pixels: Round(v), Round(v x Ref / 100), Round(v x Res / 2.54),
// Round(v x Res); Ref is the current size along that side, Res pixels per inch.
int UnitToPixels(double Value, TSizeUnit Unit, int Ref, double Res);
// A pixel count shown in Unit: p, p x 100 / Ref, p / Res x 2.54, p / Res (0 when Ref or
// Res is not positive).
double PixelsToUnit(int Pixels, TSizeUnit Unit, int Ref, double Res);
// The first unit of the size dialogs from the size-unit setting (0 pixels, 1 centimetres,
// 2 inches), in the four-unit list.
TSizeUnit InitialSizeUnit(int SizeUnitSetting);
// The unit at Index of the four-unit list; pixels for an index out of the list.
TSizeUnit SizeUnitOfIndex(int Index);

// The memory a 24-bit bitmap of that size takes, as text with its unit.
QString BitmapMemoryText(int Width, int Height);
// The most memory a dialog may ask for one new bitmap, in bytes; 0 (the default) stands
// for half the physical memory.
extern int64_t MaxDialogBitmapBytes;
// True when a 24-bit bitmap of that size fits; otherwise shows that it does not, with
// the size and the memory it would take, and returns false.
bool CheckBitmapMemory(int Width, int Height);

// What the dialogs ask of the files and folders; tests replace them.
struct TGeomDialogHooks {
  // The open dialog in the patterns folder; the chosen file or an empty text.
  std::function<QString(QWidget* Parent)> OpenPatternDialog;
  // Loads a pattern picture into its colours and its mask (255 - alpha, left empty for a
  // picture without transparency); false when it cannot be read.
  std::function<bool(const QString& FileName, TBitmap* Bitmap, TBitmap* Mask)> LoadPattern;
};
extern TGeomDialogHooks GeomDialogHooks;
void ResetGeomDialogHooks();
// The file types of the default pattern dialog: every format the program reads (the
// open dialog's "all images"), then every file.
QString PatternDialogFilter();
