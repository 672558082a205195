// Pictures shared by the compositing and layer benchmarks: gradients with fine noise, so
// that neither a table nor a branch predictor sees a uniform picture.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

#include "pixel/BmpData24.h"
#include "platform/JpegImage.h"

inline std::unique_ptr<TBitmap> Picture(int Width, int Height, uint32_t Seed) {
  auto B = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  uint32_t S = Seed;
  for (int y = 0; y < Height; ++y) {
    TRGB* Row = RGBRow(B.get(), y);
    for (int x = 0; x < Width; ++x) {
      S = S * 1664525u + 1013904223u;
      Row[x] = {uint8_t((x + (S >> 28)) & 255), uint8_t((y + (S >> 24)) & 255), uint8_t((x + y) >> 4)};
    }
  }
  return B;
}

// Smooth ramps of the three channels with fine noise, so that no byte value dominates
// (the tone and dialog-preview benchmarks).
inline std::unique_ptr<TBitmap> RampPicture(int Width, int Height) {
  auto P = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  uint32_t S = 12345;
  for (int y = 0; y < Height; ++y) {
    uint8_t* Row = P->ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      S = S * 1664525u + 1013904223u;
      const int N = int(S >> 27);  // 0..31
      Row[x * 3] = uint8_t((x * 255 / Width + N) & 255);
      Row[x * 3 + 1] = uint8_t((y * 255 / Height + N) & 255);
      Row[x * 3 + 2] = uint8_t(((x + y) * 127 / Width + 2 * N) & 255);
    }
  }
  return P;
}

// A real photograph: the MATE wallpaper "Elephants" (scripts/deps.sh installs it) scaled
// by ImageMagick to Width x Height once and kept as a JPEG file in the system's temporary
// folder. Answers the file's name, or an empty name with the reason in Error.
inline QString PhotographFile(int Width, int Height, QString* Error = nullptr) {
  const QString Source = "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg";
  const QString File =
      QDir::tempPath() + QStringLiteral("/glimmerwork-bench-photo-%1x%2.jpg").arg(Width).arg(Height);
  if (QFile::exists(File)) return File;
  QProcess P;
  P.start("/usr/bin/convert", {Source, "-resize", QStringLiteral("%1x%2!").arg(Width).arg(Height), "-quality", "92",
                               File});
  if (!P.waitForFinished(600000) || P.exitCode() != 0) {
    if (Error) *Error = "cannot make the photograph: " + QString::fromLocal8Bit(P.readAllStandardError());
    QFile::remove(File);
    return QString();
  }
  return File;
}

// That photograph decoded into a 24-bit bitmap (empty when it cannot be made).
inline std::unique_ptr<TBitmap> Photograph(int Width, int Height, QString* Error = nullptr) {
  auto B = std::make_unique<TBitmap>();
  const QString File = PhotographFile(Width, Height, Error);
  if (File.isEmpty()) return B;
  TJPEGImage J;
  J.LoadFromFile(File);
  B->Assign(&J.Bitmap());
  if (B->Width() != Width || B->Height() != Height) {
    if (Error) *Error = "the photograph has not the size asked for";
    return std::make_unique<TBitmap>();
  }
  return B;
}

// Times Filter on a fresh copy of Source at each iteration; the copy itself is not timed.
template <typename F>
void TimeOnCopies(benchmark::State& State, const TBitmap& Source, F&& Filter) {
  TBitmap Work;
  for (auto _ : State) {
    State.PauseTiming();
    Work.Assign(&Source);
    State.ResumeTiming();
    Filter(&Work);
    benchmark::DoNotOptimize(Work.ScanLine(0));
  }
}
