/*
 * Collects named time stamps in one shared in-memory list and writes them out in one go at the
 * first paint, after which further marks are ignored.
 */
#include "shell/StartupTrace.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <ctime>
#include <utility>
#include <vector>

namespace {

struct TTrace {
  bool Enabled = !qEnvironmentVariableIsEmpty("GW_STARTUP_TRACE");
  bool Written = false;
  // Holds the stage pointers, not copies of the names, so each name must stay valid until the file
  // is written.
  std::vector<std::pair<const char*, long long>> Stamps;
};

TTrace& Trace() {
  static TTrace T;
  return T;
}

long long MonotonicNs() {
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec;
}

}  // namespace

void StartupMark(const char* Stage) {
  TTrace& T = Trace();
  if (T.Enabled && !T.Written) T.Stamps.emplace_back(Stage, MonotonicNs());
}

void StartupFirstPaintDone() {
  TTrace& T = Trace();
  if (!T.Enabled || T.Written) return;
  // Must come before Written is set, since StartupMark drops stamps from then on.
  StartupMark("first-paint");
  T.Written = true;
  QByteArray Text;
  for (const auto& [Stage, Ns] : T.Stamps) Text += QByteArray(Stage) + ' ' + QByteArray::number(Ns) + '\n';
  // Whoever waits for the file sees it whole.
  QSaveFile File(qEnvironmentVariable("GW_STARTUP_TRACE"));
  // A short write skips the commit, so the target file is left as it was.
  if (File.open(QIODevice::WriteOnly) && File.write(Text) == Text.size()) File.commit();
}
