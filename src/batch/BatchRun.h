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
struct TFileFormat;

// An output kind: a place in the batch's list of output formats (BatchOutputFormats of
// files/FileFormats.h, stored by place). The built-in ones are named; a format registered
// with a later place is one after them.
enum class TBatchFormat : int { bfJpeg, bfPng, bfBmp, bfGif, bfTiff };
// The colour counts of the non-JPEG formats, in the order of the dialog's list.
enum class TBatchColors { bcMax, bc256, bc16, bcMonoDuotone, bcMonoDither };

// One step of the chain: a registered record, found by its menu item's name (or, for the
// batch's own steps, by the name commands/BatchStepCommands.h gives it), and its values
// (empty: the record's defaults).
struct TBatchStep {
  QString Item;
  TCommandValues Values;
};

// Everything a run reads: where the files come from and go, and the steps they pass
// through, in order.
struct TBatchSettings {
  // The source folder and the names of its files to work, in order (no folder).
  QString SourceFolder;
  QStringList Files;
  QString ExportFolder;
  TBatchFormat Format = TBatchFormat::bfJpeg;
  int JpegQuality = 90;  // 10..100, for a format with a quality
  // The colours of a format that keeps reduced colours: the picture is reduced after the
  // last step (the indexed-colours record) and saved with that count.
  TBatchColors Colors = TBatchColors::bcMax;
  // Outputs named Prefix0001.ext, Prefix0002.ext ... in the order the files load.
  bool Sequence = false;
  QString SequencePrefix = QStringLiteral("Image");

  // The steps, run in this order on the whole picture. The pattern file a step's record
  // names (TCommandRecord::PatternValue, the canvas's "Pattern") is read once for the run.
  // From the first step whose record names the output (the watermark) on, a file is known
  // by its output's name.
  std::vector<TBatchStep> Steps;

  // Files worked at once (0: as many as the machine has cores, at most a few).
  int Workers = 0;
  // The context the records run with (colours, the program's folder).
  TCommandContext Context;
};

// The menu items of the two records the tube and watermark steps run.
inline constexpr const char* BatchTubeItem = "MenuClearsheet";
inline constexpr const char* BatchWatermarkItem = "MenuImageCopyright";

// The turns of the Transformation page (0 a quarter clockwise, 1 a quarter
// counter-clockwise, 2 a half turn) and its flips (0 top and bottom exchanged, 1 left and
// right exchanged): the Image menu's records of the background.
TBatchStep BatchRotationStep(int Rotation);
TBatchStep BatchFlipStep(int Kind);
// The step of Item with its record's defaults (no values when no such record is registered).
TBatchStep BatchStep(const char* Item);
// The colour reduction of Colors for Format, the indexed-colours record of the Image menu
// (false when there is none: a format that keeps no reduced colours, such as JPEG, or the
// maximum of colours).
bool BatchColorStep(TBatchFormat Format, TBatchColors Colors, TBatchStep& Step);

// The format of an output kind, nullptr for none.
const TFileFormat* BatchOutputFormat(TBatchFormat Format);
// The extension, with its dot, of the output kind's format (".jpg" for none).
QString BatchOutputExt(TBatchFormat Format);
// Prefix, the number with at least four digits, the format's extension: "Image0001.jpg".
QString BatchSequenceName(const QString& Prefix, int Number, TBatchFormat Format);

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
// the run for every file and by tests to run a chain on one picture. Each step runs its
// record through RunOnBitmap, or RunOnDocument for a record of the whole document (the
// picture as the background of a document with Document's resolution and tags, which
// the step may change). After each step that changed something GoOn is asked; false
// stops at once (the picture half done). Document receives the file's resolution and tags
// (ApplyLoadInfo before) and gives them to the save. OutputPath is the file name the
// records are given; Named is called when the chain reaches the steps that know the file
// by its output (a record that names it, or the end). What the loop does besides running
// each record, it reads from the record: the size it declares is checked before it is
// made, and a record that draws random numbers draws from the same seed for every file.
// Throws std::runtime_error when a step fails (a missing record, a size out of range).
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
