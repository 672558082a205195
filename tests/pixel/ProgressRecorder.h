// Records what the progress protocol hands to its hook during a test, and resets the
// protocol before and after.
#pragma once

#include <cstdint>
#include <vector>

#include "pixel/FilterEvent.h"

struct ProgressRecorder {
  std::vector<uint8_t> Kinds;
  std::vector<int> Totals;  // the Value of every begin (Kind 0)
  std::vector<int> PassCounts;  // the protocol's pass count at every begin

  ProgressRecorder() {
    ResetProgressState();
    Progress::ProgressHook = [this](uint8_t Kind, int Value, int) {
      Kinds.push_back(Kind);
      if (Kind == 0) {
        Totals.push_back(Value);
        PassCounts.push_back(Progress::State.PassCount);
      }
    };
  }
  ~ProgressRecorder() { ResetProgressState(); }

  // Every begin was ended and nothing is pending.
  bool Balanced() const {
    int Open = 0;
    for (uint8_t K : Kinds) {
      if (K == 0) ++Open;
      if (K == 2) --Open;
    }
    return Open == 0 && !ProgressIsBusy();
  }
};
