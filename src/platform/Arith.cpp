/*
 * Keeps one process-wide seed, which Random and RandomFloat advance by a step before they use it.
 */
#include "platform/Arith.h"

#include <chrono>

namespace Rng {
uint32_t RandSeed = 0;
}

namespace {
bool gFrozen = false;

uint32_t NextSeed() {
  Rng::RandSeed = NextRandSeed(Rng::RandSeed);
  return Rng::RandSeed;
}
}  // namespace

void Randomize() {
  if (gFrozen) return;
  const auto Now = std::chrono::steady_clock::now().time_since_epoch();
  Rng::RandSeed = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count());
}

uint32_t RandSeedAfter(uint32_t S, uint64_t Steps) {
  uint32_t Mult = 1, Plus = 0;
  uint32_t StepMult = 134775813u, StepPlus = 1u;
  // Each set bit of Steps applies the current step, which is then composed with itself; Steps = 3
  // is a single step and then a double one. Arithmetic wraps modulo 2^32.
  while (Steps) {
    if (Steps & 1) {
      Mult *= StepMult;
      Plus = Plus * StepMult + StepPlus;
    }
    StepPlus = (StepMult + 1) * StepPlus;
    StepMult *= StepMult;
    Steps >>= 1;
  }
  return Mult * S + Plus;
}

void FreezeRandomize(bool Frozen) { gFrozen = Frozen; }

int Random(int Range) {
  const uint32_t S = NextSeed();
  // The seed has already moved, so an empty range still uses up one draw.
  if (Range <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(S) * static_cast<uint32_t>(Range)) >> 32);
}

double RandomFloat() { return static_cast<double>(NextSeed()) / 4294967296.0; }
