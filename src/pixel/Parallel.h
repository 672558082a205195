// Band-parallel execution for the pixel engine. Work that splits into independent bands
// (rows of a picture, records of a file) runs on the cores through oneTBB; each band
// touches only its own output, so the result is identical to one thread. A program-wide
// limit of threads (default: every core) can be lowered, to 1 in tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Parallel {

// The number of threads band work may use (at least 1).
int MaxThreads();
// Sets the limit; 0 or less means every core.
void SetMaxThreads(int Count);
// Restores the default (every core).
void ResetMaxThreads();

// Splits [0, Count) into bands of at least MinPerBand items and calls Fn(Begin, End) for
// each, in parallel when there is more than one band and more than one thread allowed;
// otherwise inline on the calling thread. Bands cover the range in order, without overlap.
// Returns when every band is done; an exception from a band is passed on.
void ForBands(int Count, int MinPerBand, const std::function<void(int Begin, int End)>& Fn);

// How many bands ForBands makes of Count items (1 when it would run inline).
int BandCount(int Count, int MinPerBand);

// The first item of band B when Count items are split into Bands bands (B = Bands gives
// Count). ForBands splits the same way.
int BandStart(int Count, int Bands, int B);

// Calls Fn(B) for every B in [0, Bands), in parallel when more than one thread is allowed.
// Work that must split the same way twice (a first pass that saves what the second
// overwrites) takes BandCount once and runs its passes through ForEachBand.
void ForEachBand(int Bands, const std::function<void(int Band)>& Fn);

// The least rows per band for rows of RowPixels pixels: enough pixels per band that
// handing it to another thread pays off (a small picture stays on one thread), and never
// fewer than MinRows.
int RowsPerBand(int RowPixels, int MinRows = 1);
// The pixels a band should hold at least (default a quarter of a megapixel). Tests lower
// it to split small pictures; 0 or less restores the default.
void SetBandGrain(int Pixels);

// Scratch memory for band work (saved rows, row rings), kept after use for the next
// call, so that filtering again (a live preview, the second pass of a blur) does not fault
// in fresh pages each time. The bytes are not initialised. A few tens of megabytes at
// most are kept; larger or further blocks are freed as usual.
class TScratch {
 public:
  explicit TScratch(size_t Bytes);
  ~TScratch();
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  uint8_t* Data() const { return FBlock.get(); }

 private:
  std::unique_ptr<uint8_t[]> FBlock;
  size_t FSize = 0;
};

}  // namespace Parallel
