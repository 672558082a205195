// The main of the benchmark programs that need a Qt application (widgets, the main
// window, offscreen painting): the offscreen platform unless one is given, then the
// benchmarks named on the command line. AtEnd runs before the application goes, for
// fixtures that hold widgets.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& AtEnd = {}) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (AtEnd) AtEnd();
  return 0;
}
