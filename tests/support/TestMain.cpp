// Shared test main: a Qt application on the offscreen platform, so that tests can draw,
// measure fonts and create widgets without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/Arith.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // Random effects repeat exactly in tests: the clock never reseeds the generator.
  FreezeRandomize(true);
  return RUN_ALL_TESTS();
}
