// The values of a command record with some of them set by name, for tests that run
// records with no window.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "commands/CommandRecord.h"

namespace gwtest {

// R's default values with each named one of Set changed (a name the record lacks fails
// the test).
inline TCommandValues ValuesOf(const TCommandRecord& R, std::initializer_list<std::pair<const char*, double>> Set) {
  TCommandValues V(R.Params);
  for (const auto& [Name, Value] : Set) EXPECT_TRUE(V.Set(Name, Value)) << Name;
  return V;
}

}  // namespace gwtest
