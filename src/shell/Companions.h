// The run of a companion program: the plug-in bridge ("Plugins_64/Tandem64") or the scan
// companion ("Plugins_64/scanlink64"), started by the main window in a process of its own
// and spoken to over its standard input and output (platform/CompanionChannel.h).
//
// A run holds the process, the line and the small box that says what runs and offers to
// cancel it. Only the current run of the main window is listened to: a message of a run
// that has ended or was cancelled is answered 0 and changes nothing. The window is released
// once, whichever comes first: message 1300, the process's end or crash, a broken line or
// Cancel. A companion that does not end within a short time of Cancel is killed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/Types.h"

class QDialog;
class QProcess;
class TMainForm;
class TProcessChannel;
struct TChannelMessage;

// Which companion a run is.
enum class TCompanionKind { ckBridge = 0, ckScan = 1 };

// The program file Name in the first of the companion folders of StartupContext.ProgramDir
// (CompanionFolders) that holds it runnable; the one beside the program when none does.
QString CompanionProgramPath(const QString& Name);
// The program file of the bridge and of the scan companion.
QString BridgeProgramPath();
QString ScanCompanionPath();
// FileName is the scan companion: its name without folder and extension, in lower case,
// is "scanlink64".
bool IsScanCompanion(const QString& FileName);
// The scan companion when it lies, runnable, in the plug-ins folder; else empty.
QString DefaultScanProgram();
// The companions' command line: the line, the language and the settings file ("-gui"
// first for the scan companion's own window).
QStringList CompanionArguments(bool Gui);

// The largest message the program takes from a companion, what it can expect: from the
// bridge, before it was sent an image (Sent nil), the fixed messages only, and then the
// block of the rectangle it was sent (Alpha: four bytes a pixel) with its kind; from the
// scan companion a 24-bit block of the decoders' largest picture with its trailer.
int64_t CompanionPayloadLimit(TCompanionKind Kind, const TRect* Sent = nullptr, bool Alpha = false);

// Milliseconds a cancelled companion has to end before it is killed.
constexpr int CompanionKillDelayMs = 1500;
// Milliseconds the bridge has to take the image it asked for.
constexpr int CompanionSendTimeoutMs = 30000;

class TCompanionRun : public QObject {
  Q_OBJECT
 public:
  TCompanionRun(TMainForm* Main, TCompanionKind Kind, const QString& Caption);
  ~TCompanionRun() override;

  // Starts Program with Args (never through a shell); false when it could not start.
  bool Start(const QString& Program, const QStringList& Args);
  TCompanionKind Kind() const { return FKind; }
  QProcess* Process() const { return FProcess; }
  TProcessChannel* Channel() const { return FChannel; }
  // The box that says what runs, with its Cancel button ("BtnCancel").
  QDialog* Box() const { return FBox; }
  // Releases the window and ends the companion (killed when it lingers).
  void Cancel();
  // Ends the companion (it is killed when it lingers); the window is not touched.
  void Stop();

  // What the bridge was given, so that its result is taken only for the same place: the
  // rectangle, whether the block carried transparency, the document and the layer.
  bool ImageSent = false;
  TRect SentRect;
  bool SentAlpha = false;
  const void* SentDocument = nullptr;
  const void* SentLayer = nullptr;

 private:
  int64_t Serve(const TChannelMessage& Msg);
  void ShowBox(const QString& Caption);
  // The process has ended (or never started): the window is released, the run goes.
  void ProcessGone();

  QPointer<TMainForm> FMain;
  TCompanionKind FKind;
  QProcess* FProcess = nullptr;
  TProcessChannel* FChannel = nullptr;
  QDialog* FBox = nullptr;
  QString FCaption;
  bool FGone = false;
};
