// Scanners through SANE: the library's session, the list of devices, one opened device
// with the few options the companion offers (source, mode, resolution), and the reading of
// one image on a worker thread into a 24-bit bitmap, with its progress and a cancel.
#pragma once

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

// The largest side the image exchange block can carry.
constexpr int ScanMaxSide = 65535;

enum class TResolutionUnit { Inches, Centimetres };
// The resolution of a scanned image in dots per inch: Value per centimetre times 2.54, per
// inch as it is; below 10 it counts as unknown and gives 72.
double SourceResolution(double Value, TResolutionUnit Unit);

// What the user chose for a scan; kept in the settings file.
struct TScanOptions {
  QString Device;
  QString Source;
  QString Mode;
  int Resolution = 0;  // dots per inch, 0: the device's own
  // Whether the scanner dialog opens before a scan; without it a scan starts at once with
  // these options.
  bool ShowDialog = true;
};

struct TScanDeviceInfo {
  QString Name;   // as SANE names it, e.g. "test:0"
  QString Label;  // vendor and model
};

// The choices a device offers and its current values.
struct TScanChoices {
  QStringList Sources, Modes;
  std::vector<int> Resolutions;
  QString Source, Mode;
  int Resolution = 0;
};

// sane_init for the life of the object, sane_exit at its end.
class TSaneSession {
 public:
  TSaneSession();
  ~TSaneSession();
  TSaneSession(const TSaneSession&) = delete;
  TSaneSession& operator=(const TSaneSession&) = delete;
  bool Ok() const { return FOk; }
  std::vector<TScanDeviceInfo> Devices() const;

 private:
  bool FOk = false;
};

class TSaneDevice {
 public:
  // Nil, with Status set, when the device cannot be opened.
  static std::unique_ptr<TSaneDevice> Open(const QString& Name, SANE_Status& Status);
  ~TSaneDevice();
  TSaneDevice(const TSaneDevice&) = delete;
  TSaneDevice& operator=(const TSaneDevice&) = delete;

  const QString& Name() const { return FName; }
  SANE_Handle Handle() const { return FHandle; }
  TScanChoices Choices() const;
  // Sets what the device offers of Options (source first, then mode, then resolution,
  // nearest to what it accepts); values it does not offer are left at its own.
  void Apply(const TScanOptions& Options);
  // The horizontal resolution the device will scan at, in dots per inch (0 unknown).
  double Resolution() const;

 private:
  TSaneDevice(const QString& Name, SANE_Handle Handle) : FName(Name), FHandle(Handle) {}
  QString FName;
  SANE_Handle FHandle;
};

// The check of what a device announces before anything is allocated for it.
enum class TScanParamCheck { Ok, Unsupported, TooLarge };
TScanParamCheck CheckScanParameters(const SANE_Parameters& P);

// Turns one line of a frame, as SANE delivers it, into the bytes of a 24-bit row (blue,
// green, red): a grey or colour frame fills the whole row, a red, green or blue frame of a
// three-pass scan its own channel. Depths 1 (lineart: a set bit is black in grey), 8 and
// 16 (the high byte is kept).
void ConvertScanLine(const SANE_Parameters& P, const uint8_t* Line, uint8_t* Row);

struct TScanResult {
  enum class TEnd { Image, Cancelled, Error, TooLarge };
  TEnd End = TEnd::Error;
  SANE_Status Status = SANE_STATUS_GOOD;
  QString Step;  // the SANE call that failed
  int Width = 0, Height = 0;  // the image's (or what was announced, when too large)
  std::unique_ptr<TBitmap> Bitmap;  // 24-bit, with End == Image
};

// One acquisition of one image from an opened device. Run blocks (call it on a worker
// thread) and is then the only caller of the device: a backend's read and its cancel
// share state without locks (both stop and join the backend's own reader thread), so they
// never run on two threads at once. Cancel only asks, from any thread; Run stops the
// device at its next step, once the read under way returns. The progress may be read from
// any thread.
class TScanJob {
 public:
  explicit TScanJob(SANE_Handle Handle) : FHandle(Handle) {}
  void Run();
  void Cancel() { FCancel = true; }
  // Bytes read so far and expected (0 when the device does not know its lines).
  int64_t BytesRead() const { return FRead.load(); }
  int64_t BytesExpected() const { return FExpected.load(); }
  // 0 to 100, or -1 while unknown.
  int Percent() const;
  TScanResult& Result() { return FResult; }

 private:
  void Fail(TScanResult::TEnd End, SANE_Status Status, const char* Step);
  // Stops the device once, on Run's thread, when it was started.
  void StopDevice();
  SANE_Handle FHandle;
  bool FStarted = false;  // started and not yet stopped (Run's thread only)
  std::atomic<bool> FCancel{false};
  std::atomic<int64_t> FRead{0}, FExpected{0};
  TScanResult FResult;
};
