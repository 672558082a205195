#include "pixel/Parallel.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

namespace Parallel {
namespace {

int HardwareThreads() {
  static const int N = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return N;
}

std::atomic<int> Limit{0};  // 0: every core

// One arena per limit, kept while the limit holds (creating one per call costs too much).
std::mutex ArenaLock;
std::shared_ptr<tbb::task_arena> CurrentArena;
int ArenaThreads = 0;

std::shared_ptr<tbb::task_arena> ArenaFor(int Threads) {
  std::lock_guard<std::mutex> Guard(ArenaLock);
  if (!CurrentArena || ArenaThreads != Threads) {
    CurrentArena = std::make_shared<tbb::task_arena>(Threads);
    ArenaThreads = Threads;
  }
  return CurrentArena;
}

}  // namespace

int MaxThreads() {
  const int L = Limit.load(std::memory_order_relaxed);
  return L > 0 ? L : HardwareThreads();
}

void SetMaxThreads(int Count) { Limit.store(Count > 0 ? Count : 0, std::memory_order_relaxed); }

void ResetMaxThreads() { SetMaxThreads(0); }

int BandCount(int Count, int MinPerBand) {
  if (Count <= 0) return 0;
  const int Threads = MaxThreads();
  if (Threads <= 1) return 1;
  const int Min = std::max(1, MinPerBand);
  // A few bands per thread even out uneven rows; never bands smaller than asked.
  const int ByWork = std::max(1, Count / Min);
  return std::min(ByWork, Threads * 4);
}

int BandStart(int Count, int Bands, int B) {
  if (Bands <= 0) return 0;
  return static_cast<int>(static_cast<long long>(Count) * B / Bands);
}

// About a quarter of a megapixel per band: well above the cost of a task.
constexpr int DefaultGrain = 1 << 18;
std::atomic<int> Grain{DefaultGrain};

void SetBandGrain(int Pixels) { Grain.store(Pixels > 0 ? Pixels : DefaultGrain, std::memory_order_relaxed); }

int RowsPerBand(int RowPixels, int MinRows) {
  const long long MinPixels = Grain.load(std::memory_order_relaxed);
  const long long W = std::max(1, RowPixels);
  const long long Rows = (MinPixels + W - 1) / W;
  return static_cast<int>(std::max<long long>(std::max(1, MinRows), std::min<long long>(Rows, 1 << 30)));
}

void ForEachBand(int Bands, const std::function<void(int Band)>& Fn) {
  if (Bands <= 0) return;
  if (Bands == 1 || MaxThreads() <= 1) {
    for (int B = 0; B < Bands; ++B) Fn(B);
    return;
  }
  auto Arena = ArenaFor(MaxThreads());
  Arena->execute([&] {
    tbb::parallel_for(
        tbb::blocked_range<int>(0, Bands, 1),
        [&](const tbb::blocked_range<int>& R) {
          for (int B = R.begin(); B != R.end(); ++B) Fn(B);
        },
        tbb::simple_partitioner());
  });
}

void ForBands(int Count, int MinPerBand, const std::function<void(int Begin, int End)>& Fn) {
  if (Count <= 0) return;
  const int Bands = BandCount(Count, MinPerBand);
  if (Bands <= 1) {
    Fn(0, Count);
    return;
  }
  ForEachBand(Bands, [&](int B) { Fn(BandStart(Count, Bands, B), BandStart(Count, Bands, B + 1)); });
}

namespace {

constexpr size_t ScratchKeep = size_t{64} << 20;  // bytes kept in the pool at most
constexpr size_t ScratchUnit = size_t{64} << 10;  // blocks are whole units

std::mutex ScratchLock;
std::vector<std::pair<size_t, std::unique_ptr<uint8_t[]>>> ScratchPool;

}  // namespace

TScratch::TScratch(size_t Bytes) {
  const size_t Want = std::max<size_t>(1, (Bytes + ScratchUnit - 1) / ScratchUnit) * ScratchUnit;
  {
    std::lock_guard<std::mutex> Guard(ScratchLock);
    // The smallest kept block that holds the request, if it is not more than twice as large.
    size_t Best = ScratchPool.size();
    for (size_t i = 0; i < ScratchPool.size(); ++i)
      if (ScratchPool[i].first >= Want && ScratchPool[i].first <= 2 * Want &&
          (Best == ScratchPool.size() || ScratchPool[i].first < ScratchPool[Best].first))
        Best = i;
    if (Best < ScratchPool.size()) {
      FSize = ScratchPool[Best].first;
      FBlock = std::move(ScratchPool[Best].second);
      ScratchPool.erase(ScratchPool.begin() + static_cast<std::ptrdiff_t>(Best));
      return;
    }
  }
  FBlock.reset(new uint8_t[Want]);
  FSize = Want;
}

TScratch::~TScratch() {
  if (!FBlock) return;
  std::lock_guard<std::mutex> Guard(ScratchLock);
  size_t Kept = FSize;
  for (const auto& Block : ScratchPool) Kept += Block.first;
  if (Kept > ScratchKeep) return;  // freed with the block
  ScratchPool.emplace_back(FSize, std::move(FBlock));
}

}  // namespace Parallel

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(Parallel::ResetMaxThreads);
}  // namespace
