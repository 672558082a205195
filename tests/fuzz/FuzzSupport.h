// What every fuzzing harness shares: the Qt application the readers expect, one thread
// for the pixel engine (a fault then shows in the reader's own stack), and the fuzzer's
// bytes as a read-only device.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pixel/Parallel.h"

inline void FuzzInit(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int Argc = 1;
  static char Name[] = "fuzz";
  static char* Argv[] = {Name, nullptr};
  static QGuiApplication* App = new QGuiApplication(Argc, Argv);
  (void)App;
  (void)argc;
  (void)argv;
  Parallel::SetMaxThreads(1);
}

// The bytes wrapped without a copy; the device reads them and nothing else.
class TFuzzDevice {
 public:
  TFuzzDevice(const uint8_t* Data, size_t Size)
      : FBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size))),
        FBuffer(&FBytes) {
    FBuffer.open(QIODevice::ReadOnly);
  }
  QIODevice& Device() { return FBuffer; }

 private:
  QByteArray FBytes;
  QBuffer FBuffer;
};

// Pictures that declare more pixels than this are skipped by the codec harnesses: a few
// bytes of run-length or deflate data can rightly stand for a picture of hundreds of
// millions of pixels, which the readers accept up to their own limit (tested by the unit
// tests) and which would only spend the fuzzer's time on filling memory.
constexpr int64_t FuzzPixelBudget = int64_t{1} << 22;

inline uint32_t FuzzLE32(const uint8_t* P) { return P[0] | P[1] << 8 | P[2] << 16 | uint32_t(P[3]) << 24; }
inline uint32_t FuzzBE32(const uint8_t* P) { return uint32_t(P[0]) << 24 | P[1] << 16 | P[2] << 8 | P[3]; }

#define GW_FUZZ_INIT \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { \
    FuzzInit(argc, argv);                                          \
    return 0;                                                      \
  }
