// Band work on a given number of threads with a given least band size, while it lives: a
// grain of 1 splits even small pictures into many bands.
#pragma once

#include "pixel/Parallel.h"

namespace gwtest {

struct TBandSetting {
  TBandSetting(int Threads, int Grain) {
    Parallel::SetMaxThreads(Threads);
    Parallel::SetBandGrain(Grain);
  }
  ~TBandSetting() {
    Parallel::ResetMaxThreads();
    Parallel::SetBandGrain(0);
  }
  TBandSetting(const TBandSetting&) = delete;
  TBandSetting& operator=(const TBandSetting&) = delete;
};

}  // namespace gwtest
