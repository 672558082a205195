// The heavy routines of the pixel engine on a 6000 x 4000 picture, on one thread
// (threads:1), on four and on every core (threads:0): GaussianBlur at radius 20, the turn by 30
// degrees (bilinear and bicubic, enlarged), the per-channel median of a 5 x 5 window and
// the Lanczos3 reduction to a quarter; the turn and the reduction also through their plain
// loops on one thread. bench/compare.sh sets these figures beside
// libvips and ImageMagick measured in the same run. The turn and the reduction write into
// a destination made by an untimed first call (making and first touching a fresh block of
// 140 MB costs this virtual machine more than the turn itself; it is measured apart in
// bench_geometry). BM_Lanczos3QuarterFirstCall times the reduction as the first call of a
// new process makes it, against the later calls of the same process.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchPictures.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchEx.h"

namespace {

const TBitmap& Photo() {
  static std::unique_ptr<TBitmap> P = Picture(6000, 4000, 2026);
  return *P;
}

// Sets the thread limit of the benchmark's argument for its run.
struct Threads {
  explicit Threads(const benchmark::State& State) { Parallel::SetMaxThreads(static_cast<int>(State.range(0))); }
  ~Threads() { Parallel::ResetMaxThreads(); }
};

// User and system CPU time of every thread of the process so far, in seconds.
double ProcessCpu() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_utime.tv_sec + U.ru_stime.tv_sec) +
         static_cast<double>(U.ru_utime.tv_usec + U.ru_stime.tv_usec) * 1e-6;
}

// Page faults of the process so far (minor: memory the process had not touched yet).
double MinorFaults() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_minflt);
}

// An in-place filter on a fresh copy each iteration (the copy is not timed). The counter
// cpu_all_ms is the CPU time of every thread per call (the column CPU is the calling
// thread's alone), to set the work on every core beside the work on one; faults counts
// the pages first touched per call (a warm call should touch none).
template <typename F>
void InPlace(benchmark::State& State, F&& Filter) {
  Threads T(State);
  TBitmap Work;
  Work.Assign(&Photo());
  Filter(&Work);  // untimed: the scratch rows are made once
  double Cpu = 0, Faults = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Work.Assign(&Photo());
    State.ResumeTiming();
    const double Before = ProcessCpu(), FaultsBefore = MinorFaults();
    Filter(&Work);
    Cpu += ProcessCpu() - Before;
    Faults += MinorFaults() - FaultsBefore;
    benchmark::DoNotOptimize(Work.ScanLine(0));
  }
  const double N = static_cast<double>(State.iterations());
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
  State.counters["cpu_all_ms"] = benchmark::Counter(Cpu * 1000 / N);
  State.counters["faults"] = benchmark::Counter(Faults / N);
}

void BM_GaussianBlur20(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { GaussianBlur(B, 20, NoClipRect); });
}

// The box blur at the command's default radius (3), both passes, and each pass alone: how
// far each scales from one thread to every core.
void BM_BoxBlur3(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { BoxBlur(B, 3, 3, NoClipRect); });
}
void BM_BoxBlur3Rows(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { BoxBlurPass(B, 3, 0, NoClipRect); });
}
void BM_BoxBlur3Columns(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { BoxBlurPass(B, 0, 3, NoClipRect); });
}

// The box blur of a square window on Arg 0 threads (0: every core) at radius Arg 1 (1, 2,
// 3, 5, 8, 20): every radius should cost about the same per pixel, and every core about
// the CPU of one thread.
void BM_BoxBlurRadius(benchmark::State& State) {
  const int Radius = static_cast<int>(State.range(1));
  InPlace(State, [Radius](TBitmap* B) { BoxBlur(B, Radius, Radius, NoClipRect); });
}

// The radial blur at the command's default (level 3: 13 samples either way along the ray).
void BM_RadialBlur13(benchmark::State& State) {
  Threads T(State);
  TBitmap Dst;
  Dst.Assign(&Photo());
  for (auto _ : State) {
    RadialBlur(&Photo(), &Dst, 13, NoClipRect);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

void BM_MedianPerChannel5x5(benchmark::State& State) {
  InPlace(State, [](TBitmap* B) { DeNoiseRGB(B, 2, 100, 0, NoClipRect); });
}

template <TAntialiasMode Mode>
void BM_Rotate30(benchmark::State& State) {
  Threads T(State);
  TBitmap Dst;
  RotateBitmapTo(&Photo(), &Dst, 30, true, clWhite, Mode);
  for (auto _ : State) {
    RotateBitmapTo(&Photo(), &Dst, 30, true, clWhite, Mode);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

void BM_Lanczos3Quarter(benchmark::State& State) {
  Threads T(State);
  TBitmap Dst;
  ResampleBitmap(1500, 1000, 5, 0, const_cast<TBitmap*>(&Photo()), &Dst);
  for (auto _ : State) {
    ResampleBitmap(1500, 1000, 5, 0, const_cast<TBitmap*>(&Photo()), &Dst);
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

// The turn and the reduction as the first call of a process makes them: into a new
// destination each time (its block is allocated and faulted in within the time, and freed
// outside it), against the warm calls above.
template <typename F>
void IntoFresh(benchmark::State& State, F&& Routine) {
  Threads T(State);
  for (auto _ : State) {
    auto Dst = std::make_unique<TBitmap>();
    Routine(Dst.get());
    benchmark::DoNotOptimize(Dst->ScanLine(0));
    State.PauseTiming();
    Dst.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * int64_t{6000} * 4000);
}

template <TAntialiasMode Mode>
void BM_Rotate30Fresh(benchmark::State& State) {
  IntoFresh(State, [](TBitmap* Dst) { RotateBitmapTo(&Photo(), Dst, 30, true, clWhite, Mode); });
}

void BM_Lanczos3QuarterFresh(benchmark::State& State) {
  IntoFresh(State, [](TBitmap* Dst) { ResampleBitmap(1500, 1000, 5, 0, const_cast<TBitmap*>(&Photo()), Dst); });
}

// The first call of a process. Each iteration starts this program anew (FirstCallChild
// below, chosen by the variable GW_BENCH_FIRST_CALL): it makes the picture, then reduces
// it once into a new destination, as a first call does (the kernel's tables, the scratch
// rows, the threads and the destination all made and first touched within the time),
// then LaterCalls times more the same way. The iteration's time is the first call's wall
// time; the counters give its CPU time (every thread) and page faults against the median
// of the later calls, and their ratios.
constexpr int LaterCalls = 5;

struct TCallFigures {
  double Wall = 0, Cpu = 0, Faults = 0;
};

double MonotonicSeconds() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

int FirstCallChild(int ThreadLimit) {
  Parallel::SetMaxThreads(ThreadLimit);
  const std::unique_ptr<TBitmap> Source = Picture(6000, 4000, 2026);
  auto Call = [&] {
    TCallFigures F;
    const double W0 = MonotonicSeconds(), C0 = ProcessCpu(), F0 = MinorFaults();
    auto Dst = std::make_unique<TBitmap>();
    ResampleBitmap(1500, 1000, 5, 0, Source.get(), Dst.get());
    benchmark::DoNotOptimize(Dst->ScanLine(0));
    F.Wall = MonotonicSeconds() - W0;
    F.Cpu = ProcessCpu() - C0;
    F.Faults = MinorFaults() - F0;
    return F;
  };
  const TCallFigures First = Call();
  std::vector<TCallFigures> Later;
  for (int i = 0; i < LaterCalls; ++i) Later.push_back(Call());
  auto Median = [&](double TCallFigures::*Field) {
    std::vector<double> V;
    for (const TCallFigures& F : Later) V.push_back(F.*Field);
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
  };
  std::printf("%.6f %.6f %.0f %.6f %.6f %.0f\n", First.Wall, First.Cpu, First.Faults, Median(&TCallFigures::Wall),
              Median(&TCallFigures::Cpu), Median(&TCallFigures::Faults));
  return 0;
}

// Runs this program as a first-call child on the thread limit; false when it fails.
bool RunFirstCallChild(int ThreadLimit, TCallFigures& First, TCallFigures& Later) {
  char Self[4096];
  const ssize_t Len = readlink("/proc/self/exe", Self, sizeof Self - 1);
  if (Len <= 0) return false;
  Self[Len] = 0;
  int Pipe[2];
  if (pipe(Pipe) != 0) return false;
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E)
    if (std::string(*E).rfind("GW_BENCH_FIRST_CALL=", 0) != 0) Env.emplace_back(*E);
  Env.push_back("GW_BENCH_FIRST_CALL=" + std::to_string(ThreadLimit));
  std::vector<char*> EnvP;
  for (std::string& V : Env) EnvP.push_back(V.data());
  EnvP.push_back(nullptr);
  char* Argv[] = {Self, nullptr};
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  pid_t Pid = 0;
  const int Spawned = posix_spawn(&Pid, Self, &Actions, nullptr, Argv, EnvP.data());
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  std::string Out;
  char Buf[256];
  for (ssize_t N; Spawned == 0 && (N = read(Pipe[0], Buf, sizeof Buf)) > 0;) Out.append(Buf, static_cast<size_t>(N));
  close(Pipe[0]);
  if (Spawned != 0) return false;
  int Status = 0;
  waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 &&
         std::sscanf(Out.c_str(), "%lf %lf %lf %lf %lf %lf", &First.Wall, &First.Cpu, &First.Faults, &Later.Wall,
                     &Later.Cpu, &Later.Faults) == 6;
}

void BM_Lanczos3QuarterFirstCall(benchmark::State& State) {
  TCallFigures SumFirst, SumLater;
  for (auto _ : State) {
    TCallFigures First, Later;
    if (!RunFirstCallChild(static_cast<int>(State.range(0)), First, Later)) {
      State.SkipWithError("the first-call process failed");
      return;
    }
    State.SetIterationTime(First.Wall);
    SumFirst.Wall += First.Wall, SumFirst.Cpu += First.Cpu, SumFirst.Faults += First.Faults;
    SumLater.Wall += Later.Wall, SumLater.Cpu += Later.Cpu, SumLater.Faults += Later.Faults;
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["first_cpu_ms"] = SumFirst.Cpu * 1000 / N;
  State.counters["later_cpu_ms"] = SumLater.Cpu * 1000 / N;
  State.counters["first_wall_ms"] = SumFirst.Wall * 1000 / N;
  State.counters["later_wall_ms"] = SumLater.Wall * 1000 / N;
  State.counters["cpu_ratio"] = SumLater.Cpu > 0 ? SumFirst.Cpu / SumLater.Cpu : 0;
  State.counters["wall_ratio"] = SumLater.Wall > 0 ? SumFirst.Wall / SumLater.Wall : 0;
  State.counters["first_faults"] = SumFirst.Faults / N;
  State.counters["later_faults"] = SumLater.Faults / N;
}

// The turn and the reduction through their plain loops (no vector instructions), on one
// thread, to set beside the forms the processor runs.
struct PlainLoops {
  PlainLoops() { PixelRuns::SetRunLevel(PixelRuns::TRunLevel::Plain); }
  ~PlainLoops() { PixelRuns::SetRunLevel(PixelRuns::BestRunLevel()); }
};

template <TAntialiasMode Mode>
void BM_Rotate30Plain(benchmark::State& State) {
  PlainLoops P;
  BM_Rotate30<Mode>(State);
}

void BM_Lanczos3QuarterPlain(benchmark::State& State) {
  PlainLoops P;
  BM_Lanczos3Quarter(State);
}

#define THREADS ->ArgName("threads")->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(BM_GaussianBlur20) THREADS;
// Named as before the modes were scoped, so that saved results still compare.
BENCHMARK(BM_Rotate30<TAntialiasMode::amBilinear>)->Name("BM_Rotate30<TAntialiasMode::amBilinear>") THREADS;
BENCHMARK(BM_Rotate30<TAntialiasMode::amBicubic>)->Name("BM_Rotate30<TAntialiasMode::amBicubic>") THREADS;
BENCHMARK(BM_MedianPerChannel5x5) THREADS;
#define THREADS18 ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(BM_BoxBlur3) THREADS18;
BENCHMARK(BM_RadialBlur13) THREADS18;
BENCHMARK(BM_BoxBlur3Rows) THREADS18;
BENCHMARK(BM_BoxBlur3Columns) THREADS18;
BENCHMARK(BM_BoxBlurRadius)->ArgNames({"threads", "radius"})->ArgsProduct({{1, 0}, {1, 2, 3, 5, 8, 20}})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Lanczos3Quarter) THREADS;
BENCHMARK(BM_Rotate30Fresh<TAntialiasMode::amBilinear>)->Name("BM_Rotate30Fresh<amBilinear>") THREADS;
BENCHMARK(BM_Rotate30Fresh<TAntialiasMode::amBicubic>)->Name("BM_Rotate30Fresh<amBicubic>") THREADS;
BENCHMARK(BM_Lanczos3QuarterFresh) THREADS;
// A new process per iteration: a fixed count of them (the picture is made in each).
BENCHMARK(BM_Lanczos3QuarterFirstCall)->ArgName("threads")->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(8);
#define ONE_THREAD ->ArgName("threads")->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
BENCHMARK(BM_Rotate30Plain<TAntialiasMode::amBilinear>)->Name("BM_Rotate30Plain<amBilinear>") ONE_THREAD;
BENCHMARK(BM_Rotate30Plain<TAntialiasMode::amBicubic>)->Name("BM_Rotate30Plain<amBicubic>") ONE_THREAD;
BENCHMARK(BM_Lanczos3QuarterPlain) ONE_THREAD;

}  // namespace

int main(int argc, char** argv) {
  if (const char* Child = std::getenv("GW_BENCH_FIRST_CALL")) return FirstCallChild(std::atoi(Child));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
