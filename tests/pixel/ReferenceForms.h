// What the tests of the pixel engine share to set a routine against its plain form: the
// thread settings a routine must give the same bytes under, and the relief of one pixel
// by a texture pixel as it was first written.
#pragma once

#include <memory>
#include <string>

#include <tbb/global_control.h>

#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"
#include "platform/Arith.h"

namespace gwtest {

// Calls Fn(name of the setting) on one thread, on eight in one-pixel bands, in those many
// bands run one after the other, and on three in bands of a few rows.
template <class F>
void UnderEachBandSetting(F Fn) {
  struct TSetting {
    const char* Name;
    int Threads, Grain;
    bool Serial;
  };
  const TSetting List[] = {{"one thread", 1, 0, false},
                           {"eight threads, one-pixel bands", 8, 1, false},
                           {"many bands on one thread", 8, 1, true},
                           {"three threads", 3, 500, false}};
  for (const TSetting& T : List) {
    Parallel::SetMaxThreads(T.Threads);
    Parallel::SetBandGrain(T.Grain);
    {
      std::unique_ptr<tbb::global_control> Limit;
      if (T.Serial) Limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, 1);
      Fn(std::string(T.Name));
    }
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
}

// Q toward white for a light texture pixel P, toward black for a dark one, by Strength
// (at most 100).
inline void PlainTexturePixel(TRGB& Q, const TRGB& P, int Strength) {
  const int E = Strength * ((P.Blue + P.Green + P.Red) / 3 - 128) / 128;
  if (E >= 2) {
    Q.Blue = ClampByte(Q.Blue + (255 - Q.Blue) * E / 100);
    Q.Green = ClampByte(Q.Green + (255 - Q.Green) * E / 100);
    Q.Red = ClampByte(Q.Red + (255 - Q.Red) * E / 100);
  } else if (E <= -2) {
    Q.Blue = ClampByte(Q.Blue + E * Q.Blue / 100);
    Q.Green = ClampByte(Q.Green + E * Q.Green / 100);
    Q.Red = ClampByte(Q.Red + E * Q.Red / 100);
  }
}

}  // namespace gwtest
