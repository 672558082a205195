// The animated GIF of 20 layers of 800 x 600 with a palette optimised over all layers and
// Floyd-Steinberg dithering (built and encoded in memory), on one thread and on every
// core; beside it ImageMagick making the same GIF from the same frames as PNG files on one
// thread (convert -delay 10 ... -colors 256 -dither FloydSteinberg), run as a process
// when convert is installed (its time includes reading the PNG files and starting up).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchPictures.h"
#include "document/MyGraphic.h"
#include "files/GifAnimation.h"
#include "pixel/Parallel.h"
#include "platform/GifImage.h"
#include "platform/PngImage.h"

namespace {

constexpr int Frames = 20, W = 800, H = 600;

std::unique_ptr<TBitmap> Frame(int i) { return Picture(W, H, 1000u + static_cast<uint32_t>(i) * 7919u); }

TMyImageLayered& Animation() {
  static TMyImageLayered* Image = [] {
    auto* I = new TMyImageLayered;
    auto Bkg = Frame(0);
    I->AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    for (int i = 1; i <= Frames; ++i) {
      auto B = Frame(i);
      I->AddLayer(B.get(), nullptr, TPoint{0, 0}, 100, QStringLiteral("#%1").arg(i));
    }
    return I;
  }();
  return *Image;
}

void BM_AnimatedGifOptimisedDithered(benchmark::State& State) {
  Parallel::SetMaxThreads(static_cast<int>(State.range(0)));
  TMyImageLayered& Image = Animation();
  std::vector<int> Delays(Frames + 1, 10);
  TGifAnimOptions O;
  O.OptimisedPalette = true;
  O.Dither = true;
  for (auto _ : State) {
    TGIFImage Gif;
    BuildAnimatedGif(Image, Delays, O, Gif);
    benchmark::DoNotOptimize(Gif.SaveToMemory());
  }
  Parallel::ResetMaxThreads();
}
BENCHMARK(BM_AnimatedGifOptimisedDithered)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageMagickSameGifOneThread(benchmark::State& State) {
  const QString Convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
  if (Convert.isEmpty()) {
    State.SkipWithError("ImageMagick's convert is not installed");
    return;
  }
  QTemporaryDir Dir;
  QStringList Args{QStringLiteral("-limit"), QStringLiteral("thread"), QStringLiteral("1"), QStringLiteral("-delay"),
                   QStringLiteral("10")};
  for (int i = 1; i <= Frames; ++i) {
    const QString Name = Dir.filePath(QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0')));
    TPngImage Png;
    auto B = Frame(i);
    Png.Assign(B.get());
    Png.SaveToFile(Name);
    Args << Name;
  }
  Args << QStringLiteral("-colors") << QStringLiteral("256") << QStringLiteral("-dither")
       << QStringLiteral("FloydSteinberg") << QStringLiteral("-loop") << QStringLiteral("0")
       << Dir.filePath(QStringLiteral("out.gif"));
  for (auto _ : State) {
    QProcess P;
    P.start(Convert, Args);
    if (!P.waitForFinished(600000) || P.exitCode() != 0) {
      State.SkipWithError("convert failed");
      return;
    }
  }
}
BENCHMARK(BM_ImageMagickSameGifOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
