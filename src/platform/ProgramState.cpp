/*
 * Keeps the registered reset functions in a function-local static, so registering works during
 * static initialisation in any order.
 */
#include "platform/ProgramState.h"

#include <vector>

namespace {

std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> List;
  return List;
}

}  // namespace

bool RegisterStateReset(void (*Reset)()) {
  if (Reset) Resets().push_back(Reset);
  return true;
}

void ResetProgramState() {
  for (void (*Reset)() : Resets()) Reset();
}
