// The process's resident memory as the kernel counts it, for the benchmarks that state
// their peak.
#pragma once

#include <fstream>
#include <string>

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
inline double StatusKb(const char* Field) {
  std::ifstream In("/proc/self/status");
  std::string Line;
  const std::string Key = std::string(Field) + ":";
  while (std::getline(In, Line))
    if (Line.rfind(Key, 0) == 0) return std::stod(Line.substr(Key.size()));
  return 0;
}

// The peak resident size starts again from the present one.
inline bool ResetPeak() {
  std::ofstream Out("/proc/self/clear_refs");
  Out << "5";
  Out.flush();
  return bool(Out);
}
