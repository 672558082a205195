// The layered file: saving and loading a 10-layer 4000 x 3000 document, compressed and
// raw, and the composition of its 10 layers at full resolution. References: zlib's own
// one-shot compress and uncompress, at the file's level, of exactly the bytes the
// compressed file deflates (every layer's rows and mask, the merged preview and the
// thumbnail), and the same through libdeflate, which the file's writer and reader use.
// Saving and loading run on one thread and on eight (the records are compressed and
// inflated in parallel). Goals on eight threads: saving compressed under 2 s, loading under
// 1 s.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <sys/resource.h>

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/Parallel.h"

namespace {

constexpr int W = 4000, H = 3000, LayerCount = 10;

// A photograph-like picture: smooth gradients with a little grain, which deflate packs
// about as well as it packs real pictures.
std::unique_ptr<TBitmap> Picture(int Seed) {
  auto B = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  uint32_t S = Seed * 2654435761u;
  for (int y = 0; y < H; ++y) {
    TRGB* Row = RGBRow(B.get(), y);
    for (int x = 0; x < W; ++x) {
      S = S * 1664525u + 1013904223u;
      const int Grain = (S >> 29) - 4;
      Row[x] = {uint8_t(((x * (Seed + 1)) / 23 + y / 13 + Grain) & 255), uint8_t((y / 9 + Seed * 40 + Grain) & 255),
                uint8_t(((x + y) / 31 + Grain) & 255)};
    }
  }
  return B;
}

// Opaque in an ellipse, soft over 64 pixels at its edge, nearly transparent around it;
// the corners stay a little below white, so the layer is stored whole.
std::unique_ptr<TBitmap> SoftMask(int Seed) {
  auto M = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  const double CX = W / 2.0 + Seed * 40, CY = H / 2.0, RX = W * 0.4, RY = H * 0.4;
  for (int y = 0; y < H; ++y) {
    TRGB* Row = RGBRow(M.get(), y);
    for (int x = 0; x < W; ++x) {
      const double D = (std::hypot((x - CX) / RX, (y - CY) / RY) - 1) * RX;
      const int v = D <= 0 ? 0 : (D >= 64 ? 250 : int(D * 250 / 64));
      Row[x] = {uint8_t(v), uint8_t(v), uint8_t(v)};
    }
  }
  return M;
}

struct Fixture {
  TMyImageLayered Image;
  QString Dir = QDir::tempPath() + QStringLiteral("/gw_bench_gwi");
  QString Zlib = Dir + QStringLiteral("/zlib.gwi");
  QString Raw = Dir + QStringLiteral("/raw.gwi");
  // Every buffer the compressed file deflates, as the writer lays it out.
  std::vector<std::vector<uint8_t>> Buffers;
  std::vector<std::vector<uint8_t>> Compressed;
  int64_t RawBytes = 0;

  Fixture() {
    QDir().mkpath(Dir);
    auto Bkg = Picture(0);
    Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    for (int I = 1; I < LayerCount; ++I) {
      auto P = Picture(I);
      auto M = I % 2 ? SoftMask(I) : nullptr;
      Image.AddLayer(P.get(), M.get(), TPoint{0, 0}, 40 + I * 6, QStringLiteral("Layer %1").arg(I));
      Image.CurrentLayer()->BlendMode = I % 3 == 0 ? 5 : 0;
    }
    Image.MergeLayersForPreview(false);
    for (int I = 0; I < LayerCount; ++I) {
      TLayerItem* L = Image.Layers()->GetItem(I);
      AddRows(*L->Bitmap());
      if (!L->Mask()->Empty()) AddMask(*L->Mask());
    }
    AddRows(*Image.Bitmap());  // the merged preview
    auto Thumb = MakeThumbnail(Image.Bitmap(), 150);
    AddRows(*Thumb);
    for (const auto& B : Buffers) {
      uLongf Len = compressBound(B.size());
      std::vector<uint8_t> Z(Len);
      compress2(Z.data(), &Len, B.data(), B.size(), Z_DEFAULT_COMPRESSION);
      Z.resize(Len);
      Compressed.push_back(std::move(Z));
      RawBytes += B.size();
    }
    SetStreamCompression(true);
    Image.SaveToFile(Zlib);
    SetStreamCompression(false);
    Image.SaveToFile(Raw);
  }
  ~Fixture() { QDir(Dir).removeRecursively(); }

  // Rows from the bottom up, each padded to 4 bytes.
  void AddRows(const TBitmap& B) {
    const size_t Row = B.Width() * 3, Padded = (Row + 3) / 4 * 4;
    std::vector<uint8_t> Out(Padded * B.Height(), 0);
    for (int y = 0; y < B.Height(); ++y) std::memcpy(&Out[(B.Height() - 1 - y) * Padded], B.ScanLine(y), Row);
    Buffers.push_back(std::move(Out));
  }
  // The first byte of every pixel, rows from the top down.
  void AddMask(const TBitmap& M) {
    std::vector<uint8_t> Out;
    Out.reserve(size_t(M.Width()) * M.Height());
    for (int y = 0; y < M.Height(); ++y)
      for (int x = 0; x < M.Width(); ++x) Out.push_back(M.ScanLine(y)[x * 3]);
    Buffers.push_back(std::move(Out));
  }
};

// CPU time of every thread of the process so far, in seconds: the work a parallel save or
// load does, whatever the load of the machine lets the wall clock show.
double ProcessCpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_utime.tv_sec + U.ru_stime.tv_sec + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

Fixture& Doc() {
  static int Argc = 1;
  static char Name[] = "bench_gwi";
  static char* Argv[] = {Name, nullptr};
  static QGuiApplication* App = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QGuiApplication(Argc, Argv);
  }();
  (void)App;
  static Fixture F;
  return F;
}

void BM_ZlibCompressReference(benchmark::State& State) {
  Fixture& F = Doc();
  std::vector<std::vector<uint8_t>> Out;
  for (const auto& B : F.Buffers) Out.emplace_back(compressBound(B.size()));
  int64_t Total = 0;
  for (auto _ : State) {
    Total = 0;
    for (size_t I = 0; I < F.Buffers.size(); ++I) {
      uLongf Len = Out[I].size();
      compress2(Out[I].data(), &Len, F.Buffers[I].data(), F.Buffers[I].size(), Z_DEFAULT_COMPRESSION);
      benchmark::DoNotOptimize(Len);
      Total += int64_t(Len);
    }
  }
  State.SetBytesProcessed(State.iterations() * F.RawBytes);
  State.counters["out_MB"] = Total / 1e6;
}
BENCHMARK(BM_ZlibCompressReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibUncompressReference(benchmark::State& State) {
  Fixture& F = Doc();
  std::vector<std::vector<uint8_t>> Out;
  for (const auto& B : F.Buffers) Out.emplace_back(B.size());
  for (auto _ : State) {
    for (size_t I = 0; I < F.Compressed.size(); ++I) {
      uLongf Len = Out[I].size();
      uncompress(Out[I].data(), &Len, F.Compressed[I].data(), F.Compressed[I].size());
      benchmark::DoNotOptimize(Len);
    }
  }
  State.SetBytesProcessed(State.iterations() * F.RawBytes);
}
BENCHMARK(BM_ZlibUncompressReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, each buffer inflated into newly allocated memory as a loader must: the cost
// of the operating system handing over fresh pages is part of this figure.
void BM_ZlibUncompressIntoFreshMemory(benchmark::State& State) {
  Fixture& F = Doc();
  for (auto _ : State) {
    for (size_t I = 0; I < F.Compressed.size(); ++I) {
      std::unique_ptr<uint8_t[]> Out(new uint8_t[F.Buffers[I].size()]);
      uLongf Len = F.Buffers[I].size();
      uncompress(Out.get(), &Len, F.Compressed[I].data(), F.Compressed[I].size());
      benchmark::DoNotOptimize(Out.get());
    }
  }
  State.SetBytesProcessed(State.iterations() * F.RawBytes);
}
BENCHMARK(BM_ZlibUncompressIntoFreshMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// libdeflate, one thread, level 6 (zlib's default), the same buffers.
void BM_LibdeflateCompressReference(benchmark::State& State) {
  Fixture& F = Doc();
  libdeflate_compressor* C = libdeflate_alloc_compressor(6);
  std::vector<std::vector<uint8_t>> Out;
  for (const auto& B : F.Buffers) Out.emplace_back(libdeflate_zlib_compress_bound(C, B.size()));
  int64_t Total = 0;
  for (auto _ : State) {
    Total = 0;
    for (size_t I = 0; I < F.Buffers.size(); ++I) {
      const size_t Len =
          libdeflate_zlib_compress(C, F.Buffers[I].data(), F.Buffers[I].size(), Out[I].data(), Out[I].size());
      benchmark::DoNotOptimize(Len);
      Total += int64_t(Len);
    }
  }
  libdeflate_free_compressor(C);
  State.SetBytesProcessed(State.iterations() * F.RawBytes);
  State.counters["out_MB"] = Total / 1e6;
}
BENCHMARK(BM_LibdeflateCompressReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// libdeflate, one thread, inflating into newly allocated memory.
void BM_LibdeflateDecompressIntoFreshMemory(benchmark::State& State) {
  Fixture& F = Doc();
  libdeflate_decompressor* D = libdeflate_alloc_decompressor();
  for (auto _ : State) {
    for (size_t I = 0; I < F.Compressed.size(); ++I) {
      std::unique_ptr<uint8_t[]> Out(new uint8_t[F.Buffers[I].size()]);
      size_t Len = 0;
      libdeflate_zlib_decompress(D, F.Compressed[I].data(), F.Compressed[I].size(), Out.get(), F.Buffers[I].size(),
                                 &Len);
      benchmark::DoNotOptimize(Out.get());
    }
  }
  libdeflate_free_decompressor(D);
  State.SetBytesProcessed(State.iterations() * F.RawBytes);
}
BENCHMARK(BM_LibdeflateDecompressIntoFreshMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GwiSave(benchmark::State& State) {
  Fixture& F = Doc();
  const bool Compressed = State.range(0) != 0;
  SetStreamCompression(Compressed);
  Parallel::SetMaxThreads(static_cast<int>(State.range(1)));
  const QString File = F.Dir + QStringLiteral("/save.gwi");
  const double Cpu = ProcessCpuSeconds();
  for (auto _ : State) F.Image.SaveToFile(File);
  State.counters["process_cpu_s"] = (ProcessCpuSeconds() - Cpu) / double(State.iterations());
  Parallel::ResetMaxThreads();
  State.SetBytesProcessed(State.iterations() * F.RawBytes);
  State.counters["file_MB"] = QFile(File).size() / 1e6;
}
BENCHMARK(BM_GwiSave)
    ->ArgNames({"zlib", "threads"})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GwiLoad(benchmark::State& State) {
  Fixture& F = Doc();
  const QString& File = State.range(0) ? F.Zlib : F.Raw;
  Parallel::SetMaxThreads(static_cast<int>(State.range(1)));
  const double Cpu = ProcessCpuSeconds();
  for (auto _ : State) {
    TMyImageLayered Back;
    Back.LoadFromFile(File);
    benchmark::DoNotOptimize(Back.Layers()->Count());
  }
  State.counters["process_cpu_s"] = (ProcessCpuSeconds() - Cpu) / double(State.iterations());
  Parallel::ResetMaxThreads();
  State.SetBytesProcessed(State.iterations() * F.RawBytes);
}
BENCHMARK(BM_GwiLoad)
    ->ArgNames({"zlib", "threads"})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Composition of the 10 layers into the document's composite at full resolution.
void BM_GwiCompose10Layers(benchmark::State& State) {
  Fixture& F = Doc();
  for (auto _ : State) {
    F.Image.MergeLayersForPreview(false);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * int64_t(W) * H * LayerCount);
}
BENCHMARK(BM_GwiCompose10Layers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
