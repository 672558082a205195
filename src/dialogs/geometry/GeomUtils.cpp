/*
 * Converts between size-field values and pixels, tests a planned bitmap against a memory limit,
 * and supplies the pattern-file hooks and the colour reduction that geometry dialogs pass on. The
 * conversions keep no state. The limit and the hooks are globals that can be replaced; the hooks
 * get their defaults while the program's globals are initialised and again at a state reset.
 * GeomDocumentRun packs the host's context and a status-reporting callback into one value for the
 * command runner.
 */
#include "dialogs/geometry/GeomUtils.h"

#include "commands/ParamBinder.h"
#include "platform/ProgramState.h"

#include <QFileDialog>
#include <unistd.h>

#include <algorithm>

#include "controls/DesignedText.h"
#include "controls/FoncUtils.h"
#include "controls/CommandHost.h"
#include "controls/Chrome.h"
#include "controls/Folders.h"
#include "controls/MyMsgDlg.h"
#include "files/BmpConvert.h"
#include "files/BmpOE2.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "files/BmpCouleurs.h"
#include "texts/GeometryTexts.h"
#include "texts/TextStore.h"

int64_t MaxDialogBitmapBytes = 0;

void TurnOptions(TParamBinder& Binder) {
  Binder.Always("Colour");
  Binder.Off("Smooth", 0);
  Binder.Off("AllLayers", 0);
}

void WarnEmptyFields() { ShowMsgDlg(GetTrDldGlb1, mtWarning, mbOK, QString()); }

// The value stays a double until the end, so it is rounded only once: 50 percent of 400 gives 200
// pixels, and 2.54 centimetres at 96 pixels per inch give 96.
int UnitToPixels(double Value, TSizeUnit Unit, int Ref, double Res) {
  double P;
  switch (Unit) {
    case TSizeUnit::suPercent: P = Value * Ref / 100.0; break;
    case TSizeUnit::suCentimetres: P = Value * Res / 2.54; break;
    case TSizeUnit::suInches: P = Value * Res; break;
    case TSizeUnit::suPixels:
    default: P = Value; break;
  }
  // Beyond any size a field accepts; keeps the conversion to int defined.
  return Round(std::clamp(P, -1e9, 1e9));
}

double PixelsToUnit(int Pixels, TSizeUnit Unit, int Ref, double Res) {
  switch (Unit) {
    case TSizeUnit::suPercent: return Ref > 0 ? Pixels * 100.0 / Ref : 0;
    case TSizeUnit::suCentimetres: return Res > 0 ? Pixels / Res * 2.54 : 0;
    case TSizeUnit::suInches: return Res > 0 ? Pixels / Res : 0;
    case TSizeUnit::suPixels:
    default: return Pixels;
  }
}

TSizeUnit InitialSizeUnit(int SizeUnitSetting) {
  if (SizeUnitSetting == 1) return TSizeUnit::suCentimetres;
  if (SizeUnitSetting == 2) return TSizeUnit::suInches;
  return TSizeUnit::suPixels;
}

TSizeUnit SizeUnitOfIndex(int Index) {
  // The cast relies on the enum having the order of the unit list: 3 gives inches, while 4, or the
  // -1 of a list with nothing selected, gives pixels.
  if (Index < 0 || Index > static_cast<int>(TSizeUnit::suInches)) return TSizeUnit::suPixels;
  return static_cast<TSizeUnit>(Index);
}

QString BitmapMemoryText(int Width, int Height) {
  return FileSizeToText(int64_t(std::max(Width, 0)) * std::max(Height, 0) * 3, false);
}

bool CheckBitmapMemory(int Width, int Height) {
  int64_t Limit = MaxDialogBitmapBytes;
  if (Limit <= 0) {
    const long Pages = sysconf(_SC_PHYS_PAGES);
    const long PageSize = sysconf(_SC_PAGESIZE);
    // Without a set limit, half the physical memory counts; if the system reports no usable page
    // figures, 2 GiB does.
    Limit = Pages > 0 && PageSize > 0 ? int64_t(Pages) * PageSize / 2 : int64_t(1) << 31;
  }
  // Widening before the product matters: 60000 x 60000 x 3 is 10.8 billion bytes, too much for an
  // int. Negative sides count as 0.
  const int64_t Bytes = int64_t(std::max(Width, 0)) * std::max(Height, 0) * 3;
  if (Bytes <= Limit) return true;
  ShowMsgDlg(TxtGeomNoMemory.Text().arg(Width).arg(Height).arg(BitmapMemoryText(Width, Height)), mtError, mbOK, QString());
  return false;
}

TGeomDialogHooks GeomDialogHooks;

QString PatternDialogFilter() {
  QStringList Filters = DialogNameFilters({{OeAll, GetImageMasks()}});
  Filters << QStringLiteral("*.*");
  return Filters.join(QStringLiteral(";;"));
}

namespace {

QString DefaultOpenPatternDialog(QWidget* Parent) {
  const IFolders* S = Folders();
  return QFileDialog::getOpenFileName(Parent, QString(), S ? S->MotifDir() : QString(), PatternDialogFilter());
}

bool DefaultLoadPattern(const QString& FileName, TBitmap* Bitmap, TBitmap* Mask) {
  if (!Bitmap || FileName.isEmpty()) return false;
  // Reading into a local bitmap leaves the caller's two untouched when the file cannot be read.
  TBitmap Loaded;
  QString Name = FileName;
  if (!LoadBitmapFile(Name, &Loaded, QString()) || Loaded.Empty()) return false;
  if (Loaded.PixelFormat() == TPixelFormat::pf32bit && Mask) {
    SplitBitmap32(&Loaded, Bitmap, Mask);
  } else {
    // A 32-bit picture also comes this way when the caller passes no mask. Emptying the mask
    // clears what an earlier pattern left in it.
    Bitmap->Assign(&Loaded);
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    if (Mask) Mask->SetSize(0, 0);
  }
  return !Bitmap->Empty();
}

// Runs during static initialisation. The hooks object is defined earlier in this unit, so it is
// already constructed when its defaults are assigned.
const bool Initialised = (ResetGeomDialogHooks(), true);

}  // namespace

void ResetGeomDialogHooks() {
  GeomDialogHooks.OpenPatternDialog = DefaultOpenPatternDialog;
  GeomDialogHooks.LoadPattern = DefaultLoadPattern;
}

TDocumentRun GeomDocumentRun(const ICommandHost* Host, IChrome* Frame) {
  TDocumentRun Run;
  if (Host) Run.Context = Host->CommandContext();
  // Frame is captured as a plain pointer, so it must outlive the run. A null Frame drops the
  // messages but the colours are still reduced.
  Run.ReduceColours = [Frame](TBitmap* Bitmap, int Count, int Flags) {
    IChrome* Ui = Frame;
    if (Ui) Ui->SetStatusMessage(GetTrStaPreparingColor);
    ReduceBitmapColors(Bitmap, Count, uint8_t(Flags), nullptr);
    if (Ui) Ui->SetStatusMessage(GetTrStaProcessing);
  };
  return Run;
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetGeomDialogHooks);
}  // namespace
