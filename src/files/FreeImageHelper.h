// FreeImage never reads a file inside the program: every read of outside data through
// it (the pictures of the formats only it knows, the text form of their tags) runs in a
// helper process of the program's own, "glimmerwork-decode", under limits of address
// space and processor time and a wall-clock timeout. The helper hands the pixels and tags
// back as an image exchange block in a file of the user's private temporary folder; the
// program checks every size in it before it allocates. A crash of the library, a limit
// reached or a timeout is a file that cannot be read, and the program goes on.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

#include "document/MetadataTags.h"
#include "files/FreeBitmap.h"

class QProcess;
class TBitmap;

// File name of the helper program.
extern const char* const ImageHelperName;  // "glimmerwork-decode"

// The limits a helper runs under.
struct TImageHelperLimits {
  // Address space: Base plus PerFileByte times the size of the file read.
  uint64_t AddressBase = uint64_t{384} << 20;
  uint64_t AddressPerFileByte = 32;
  uint64_t AddressMax = uint64_t{4} << 30;
  int CpuSeconds = 20;
  int WallMilliseconds = 40000;
  uint64_t AddressLimitFor(int64_t FileSize) const;
};

// The lower limits of a read started from the window (on the interface thread, with a
// wait box installed): the user waits for it.
TImageHelperLimits WindowHelperLimits();

// How the last helper run ended, for messages and tests.
enum class THelperOutcome { hoDone, hoNoHelper, hoNotStarted, hoCrashed, hoFailed, hoTimedOut, hoBadReply, hoCancelled };

// How a helper started on the interface thread is waited for: with the window painting
// and a box whose Cancel ends the helper. The main window installs one; without it, and
// on worker threads, the wait blocks the thread until the helper ends or its time is up.
class IHelperWaitBox {
 public:
  enum class TEnd { Finished, TimedOut, Cancelled };
  virtual ~IHelperWaitBox() = default;
  // Waits for the started Process up to WallMilliseconds; What names the file read (empty
  // for the text of tags).
  virtual TEnd Wait(QProcess& Process, int WallMilliseconds, const QString& What) = 0;
};
// Installs Box (nullptr: none); the caller keeps it alive while installed.
void InstallHelperWaitBox(IHelperWaitBox* Box);
// Whether a helper run of the calling thread was cancelled in its box since the last call
// (a read the user called off is not reported as an error); the answer is forgotten.
bool TakeHelperCancel();

class TImageHelper {
 public:
  explicit TImageHelper(const QString& Program) : FProgram(Program) {}
  const QString& Program() const { return FProgram; }
  TImageHelperLimits Limits;

  // Reads FileName through FreeImage in a helper: Format -1 lets the helper find it by
  // content and name; Flags 0 takes the format's default flags (ThumbMode picks the fast
  // ones). On success Target holds the picture (24 or 32 bits), Extra the file's facts
  // and Extra.ImageFormat the format read.
  bool Decode(const QString& FileName, int Format, int Flags, bool ThumbMode, TBitmap* Target, TFreeExtraData& Extra);
  // The library's format of a file's content, -1 when it knows none.
  int ContentType(const QString& FileName);
  // The library's text lines of a model's tags (FormatTagLines), made in a helper.
  bool TagLines(const TMetadata& M, int Model, QStringList& Lines, bool IncludeEmpty);
  THelperOutcome LastOutcome() const { return FOutcome.load(); }

 private:
  QString FProgram;
  // Reads run on worker threads too (thumbnails): the outcome is the last one to end.
  std::atomic<THelperOutcome> FOutcome{THelperOutcome::hoDone};
  // Runs the helper with Args; true when it ended normally with code 0. What names the
  // file read, for the wait box.
  bool Run(const QStringList& Args, const TImageHelperLimits& L, const QString& What);
  // The limits of a run from the calling thread.
  TImageHelperLimits LimitsHere() const;
};

// Makes Program (a helper of the program) the road of every FreeImage read, format test
// and tag text; an empty Program removes it, and nothing is read through FreeImage then.
void InstallImageHelper(const QString& Program);
TImageHelper* InstalledImageHelper();
// The helper in the first of the companion folders of ProgramFolder that holds it
// (CompanionFolders: the plug-ins folder beside the program, else lib/glimmerwork/Plugins_64
// of an installation), out of the user's PATH; empty when none does.
QString ImageHelperProgramIn(const QString& ProgramFolder);
// The helper of the running program.
QString DefaultImageHelperProgram();

// The exchange of the helper and the program. A reply is an image exchange block whose
// tail holds the format read, the depth, alpha, resolution and the tags.
QByteArray PackDecodedImage(const TBitmap& Picture, const TFreeExtraData& Extra);
// False, with Target and Extra untouched, for a reply that is damaged in any way.
bool UnpackDecodedImage(const QByteArray& Reply, TBitmap* Target, TFreeExtraData& Extra);
QByteArray PackTags(const TMetadata& M);
// Reads tags from Data[At...]; At moves past them. False for damaged data.
bool UnpackTags(const QByteArray& Data, int64_t& At, TMetadata& M);

// The helper's own side: runs one request of the helper's command line (the program's
// name first) and returns the process's exit code.
//   decode <file> <reply> <library> <format> <flags> <thumb> <tonemap> <address> <cpu>
//   tags <request> <reply> <library> <address> <cpu>
//   type <file> <reply> <library> <address> <cpu>
int RunImageHelperRequest(int Argc, char** Argv);
