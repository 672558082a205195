// The program's start, from the exec to the main window's first paint: the real program,
// started as a user starts it (its language pack beside it, no file), on the offscreen
// platform unless QT_QPA_PLATFORM names another (xcb under Xvfb). The program writes its
// start-up stamps (GW_STARTUP_TRACE) once it has painted; the benchmark waits for them,
// then ends the program it started. Each start has fresh settings and folders of its own,
// so no other running copy of the program takes its place. GW_STARTUP_PROGRAM names another
// build of the program to start (an older one, to compare in the same minutes).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

long long MonotonicNs() {
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec;
}

struct TStart {
  bool Ok = false;
  std::string Error;
  std::vector<std::pair<std::string, double>> StagesMs;  // from the exec
};

TStart StartOnce() {
  TStart R;
  QTemporaryDir Home;
  const QString H = Home.path();
  for (const char* D : {"config", "data", "cache", "runtime"}) QDir().mkpath(H + '/' + D);
  QFile::setPermissions(H + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString TraceFile = H + "/trace.txt";
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    const std::string V = *E;
    for (const char* Drop : {"HOME=", "XDG_", "GW_STARTUP_TRACE=", "GW_STARTUP_PROGRAM=", "QT_QPA_PLATFORM="})
      if (V.rfind(Drop, 0) == 0) goto Skip;
    Env.push_back(V);
  Skip:;
  }
  const char* Platform = std::getenv("QT_QPA_PLATFORM");
  Env.push_back(std::string("QT_QPA_PLATFORM=") + (Platform ? Platform : "offscreen"));
  Env.push_back("HOME=" + H.toStdString());
  Env.push_back("XDG_CONFIG_HOME=" + (H + "/config").toStdString());
  Env.push_back("XDG_DATA_HOME=" + (H + "/data").toStdString());
  Env.push_back("XDG_CACHE_HOME=" + (H + "/cache").toStdString());
  Env.push_back("XDG_RUNTIME_DIR=" + (H + "/runtime").toStdString());
  Env.push_back("GW_STARTUP_TRACE=" + TraceFile.toStdString());
  std::vector<char*> EnvP;
  for (std::string& V : Env) EnvP.push_back(V.data());
  EnvP.push_back(nullptr);
  const char* Other = std::getenv("GW_STARTUP_PROGRAM");
  std::string Program = Other && *Other ? Other : GW_PROGRAM_PATH;
  std::vector<char*> Argv{Program.data(), nullptr};

  pid_t Pid = 0;
  const long long T0 = MonotonicNs();
  if (posix_spawn(&Pid, Program.c_str(), nullptr, nullptr, Argv.data(), EnvP.data()) != 0) {
    R.Error = "cannot start " + Program;
    return R;
  }
  const long long Deadline = T0 + 30'000'000'000LL;
  bool Exited = false;
  while (!QFile::exists(TraceFile) && MonotonicNs() < Deadline) {
    int Status = 0;
    if (waitpid(Pid, &Status, WNOHANG) == Pid) {
      Exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (!Exited) {
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
  QFile In(TraceFile);
  if (!In.open(QIODevice::ReadOnly)) {
    R.Error = Exited ? "the program ended before it painted" : "no first paint within 30 s";
    return R;
  }
  for (const QByteArray& Line : In.readAll().split('\n')) {
    const QList<QByteArray> F = Line.split(' ');
    if (F.size() == 2) R.StagesMs.emplace_back(F[0].toStdString(), (F[1].toLongLong() - T0) / 1e6);
  }
  R.Ok = !R.StagesMs.empty() && R.StagesMs.back().first == "first-paint";
  if (!R.Ok) R.Error = "the trace has no first paint";
  return R;
}

// Manual time: exec to first paint. The counters give each stage of the last start, in
// milliseconds from the exec.
void BM_StartToFirstPaint(benchmark::State& State) {
  TStart Last;
  for (auto _ : State) {
    Last = StartOnce();
    if (!Last.Ok) {
      State.SkipWithError(Last.Error.c_str());
      return;
    }
    State.SetIterationTime(Last.StagesMs.back().second / 1000.0);
  }
  for (const auto& [Stage, Ms] : Last.StagesMs) State.counters[Stage] = Ms;
}

}  // namespace

BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
