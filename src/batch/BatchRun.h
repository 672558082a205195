// The batch run with no window: every listed file read through the program's load
// dispatch, passed through the chain of optional steps (size, tones, filters, tube,
// frame, canvas, turns, resolution, watermark text, colour count) and written under its
// new name through the save road, which writes a temporary file and renames it over the
// target only once it is complete. Several files are worked at once on their own
// threads (a few images in flight); the outcome of each file is reported in the list's
// order, and a cancel stops every file at its next step, unsaved.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "commands/CommandRecord.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TBitmap;
class TMyImageLayered;

// The export formats, in the order of the batch dialog's list.
enum class TBatchFormat { bfJpeg, bfPng, bfBmp, bfGif, bfTiff };
// The colour counts of the non-JPEG formats, in the order of the dialog's list.
enum class TBatchColors { bcMax, bc256, bc16, bcMonoDuotone, bcMonoDither };

// Everything a run reads; each step runs only when its box is on.
struct TBatchSettings {
  // The source folder and the names of its files to work, in order (no folder).
  QString SourceFolder;
  QStringList Files;
  QString ExportFolder;
  TBatchFormat Format = TBatchFormat::bfJpeg;
  int JpegQuality = 90;  // 10..100
  TBatchColors Colors = TBatchColors::bcMax;
  // Outputs named Prefix0001.ext, Prefix0002.ext ... in the order the files load.
  bool Sequence = false;
  QString SequencePrefix = QStringLiteral("Image");

  // Size: in percent of the picture's size, or in pixels (kept in proportion: fitted
  // exactly into Width x Height).
  bool Resize = false;
  double Width = 800, Height = 600;
  bool Percent = false;
  bool KeepProportions = true;
  bool Optimize = true;  // the best resampling, else the nearest pixel

  // Tones: percents -100..100 (0 nothing), gamma in tenths 1..30 (10 nothing); each over
  // a channel choice (0 all, 1 red, 2 green, 3 blue, 4 cyan, 5 magenta, 6 yellow).
  int Brightness = 0, Contrast = 0, Saturation = 0, Gamma = 10;
  int BrightnessChannel = 0, ContrastChannel = 0, SaturationChannel = 0, GammaChannel = 0;

  // The coloured filter.
  bool ColorFilter = false;
  TColor FilterColor = clMaroon;
  int FilterOpacity = 30;
  bool FilterInvert = false;
  // The filters, run in the order of the chain.
  bool Soften = false, Sharpen = false, Blur = false, Relief = false, Noise = false, ScanLines = false,
       InnerBlur = false, SharpenEdges = false, Negative = false, AutoLevels = false, AutoContrast = false,
       Sepia = false;

  // The frame: inside the picture, or added around it (Outside).
  bool Frame = false;
  int FrameWidth = 15;
  TColor FrameColor = clWhite;
  bool FrameOutside = false;

  // The canvas: a side below 10 means the picture's own (plus the shadow); the picture
  // placed by Anchor (0 top-left .. 8 bottom-right, row by row) on the background
  // colour, or on the pattern of PatternFile when it reads.
  bool Canvas = false;
  int CanvasWidth = 0, CanvasHeight = 0;
  TColor CanvasColor = clWhite;
  QString PatternFile;
  int Anchor = 4;
  bool Shadow = false;
  int ShadowWidth = 7;

  // Turns: 0 a quarter clockwise, 1 a quarter counter-clockwise, 2 a half turn; flips:
  // 0 top and bottom exchanged, 1 left and right exchanged.
  bool Rotate = false;
  int Rotation = 0;
  bool Flip = false;
  int FlipKind = 0;
  bool ForceDpi = false;
  double Dpi = 96;

  // The tube and the watermark text: the records of those commands (found by their menu
  // item's name in the command registry) run with these values on the whole picture.
  bool Tube = false;
  TCommandValues TubeValues;
  bool Watermark = false;
  TCommandValues WatermarkValues;

  // Files worked at once (0: as many as the machine has cores, at most a few).
  int Workers = 0;
  // The context the records run with (colours, the program's folder).
  TCommandContext Context;
};

// The menu items of the two records the run takes from the registry.
inline constexpr const char* BatchTubeItem = "MenuClearsheet";
inline constexpr const char* BatchWatermarkItem = "MenuImageCopyright";

// ".jpg", ".png", ".bmp", ".gif", ".tif".
QString BatchOutputExt(TBatchFormat Format);
// Prefix, the number with at least four digits, the format's extension: "Image0001.jpg".
QString BatchSequenceName(const QString& Prefix, int Number, TBatchFormat Format);
// The picture's new size for the size step (each side at least one pixel).
void BatchTargetSize(const TBatchSettings& S, int Width, int Height, int& NewWidth, int& NewHeight);

// The two automatic corrections of the filters: measured over the central three fifths.
void BatchAutoLevels(TBitmap* Bitmap);
void BatchAutoContrast(TBitmap* Bitmap);

// How a run goes on: the user asks to stop (Stop, at once), or the question whether to
// stop is being asked (Pause: every file waits at its next step until it is answered).
struct TBatchControl {
  std::atomic<bool> Stop{false};
  std::atomic<bool> Pause{false};
};

// One file's outcome.
struct TBatchFileOutcome {
  QString Source;      // the name in the list
  QString Output;      // the output's full path (empty before it was named)
  bool Done = false;
  // Why it failed: the name it was known by then (source, or output name once named).
  QString FailedName;
  QString Reason;
};

struct TBatchReport {
  std::vector<TBatchFileOutcome> Files;  // in the list's order, only the files attempted
  bool Interrupted = false;
  QStringList DoneNames() const;    // the source names written, in order
  QStringList FailedNames() const;  // the names of the failed files, in order
};

// The steps of one picture in place, from the load's result to what is saved: used by
// the run for every file and by tests to run a chain on one picture. Between steps
// GoOn is asked; false stops at once (the picture half done). Document receives the
// file's resolution and tags (ApplyLoadInfo before) and gives them to the save.
// OutputPath is the watermark's file name; Named is called when the chain reaches the
// steps that know the file by its output (after the resolution). Throws
// std::runtime_error when a step fails (a missing record, a size out of range).
bool RunBatchSteps(const TBatchSettings& S, TBitmap* Bitmap, TMyImageLayered* Document, const QString& OutputPath,
                   const std::function<bool()>& GoOn, const TBitmap* PatternBmp = nullptr,
                   const TBitmap* PatternMask = nullptr, const std::function<void()>& Named = {});

// Runs the batch; Progress (may be empty) is called on the worker threads after each file
// with the number of files finished so far and the total, and Written (may be empty) on
// the worker that wrote a file, with the file's place in the list, the output's path and
// the picture as the chain left it (before a reduction of its colours for the format).
// Returns when every worker is done. Stops with Interrupted when Control.Stop is set or
// 1000 files failed.
using TBatchWritten = std::function<void(int Index, const QString& Output, const TBitmap& Picture)>;
TBatchReport RunBatch(const TBatchSettings& S, TBatchControl& Control,
                      const std::function<void(int Finished, int Total)>& Progress = {},
                      const TBatchWritten& Written = {});

// The picture a window shows while files are written on several workers at once: of the
// files written so far, the one latest in the list, so that the window ends on the last
// file of the list whatever order the workers finish in. Offered from the workers, taken
// by the thread that shows it.
class TBatchLastWritten {
 public:
  // Keeps a copy of Picture when the file at Index comes later in the list than every
  // file offered before; an earlier one is ignored.
  void Offer(int Index, const QString& Output, const TBitmap& Picture);
  // The picture kept since the last Take, with its output (nullptr when none came).
  std::unique_ptr<TBitmap> Take(QString& Output);

 private:
  std::mutex FLock;
  int FIndex = -1;
  std::unique_ptr<TBitmap> FPicture;
  QString FOutput;
};
