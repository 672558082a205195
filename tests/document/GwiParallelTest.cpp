// The layered file's records compressed and inflated on worker threads: the same bytes and
// the same layers whatever the number of threads, damage found by a worker handled as the
// reader always did, and the waiting thread running the idle hook.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <thread>

#include "GwiBytes.h"
#include "LayerFixtures.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"

using namespace gwtest;

namespace {

struct ThreadsReset {
  ~ThreadsReset() {
    Parallel::ResetMaxThreads();
    LayerStreamState::Reset();
    ResetProgressState();
  }
};

// Eight bitmap layers of odd widths (rows with padding), five with masks: a soft one, one
// stored trimmed to its non-white part, and one on a picture of another size than the
// document; plus a colour layer and a text layer between them.
void BuildWideDocument(TMyImageLayered& Image) {
  auto Bkg = TestPicture(157, 93, 11);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  for (int I = 1; I < 8; ++I) {
    auto Pic = TestPicture(61 + I * 13, 37 + I * 7, 20 + I);
    std::unique_ptr<TBitmap> Mask;
    if (I % 3 == 1)
      Mask = MakeBitmap(Pic->Width(), Pic->Height(), [I](int x, int y) {
        const int V = (x * (I + 3) + y * 5) % 256;
        return RGB(V, V, V);
      });
    else if (I % 3 == 2)
      Mask = MakeBitmap(Pic->Width(), Pic->Height(),
                        [](int x, int y) { return x > 10 && x < 40 && y > 4 && y < 30 ? RGB(60, 60, 60) : clWhite; });
    Image.AddLayer(Pic.get(), Mask.get(), TPoint{I * 5 - 12, 30 - I * 4}, 30 + I * 9, QStringLiteral("L%1").arg(I));
    Image.CurrentLayer()->BlendMode = I % 2 ? 0 : 5;  // no mode that draws random numbers
    if (I == 3) Image.AddLayerColor(RGB(10, 200, 90), 35, false, QStringLiteral("Colour"));
    if (I == 5) {
      auto* T = new TFakeText;
      T->Text = QStringLiteral("abc");
      const int At = Image.AddLayerData(T, QStringLiteral("Text"));
      T->PrepareBitmaps(Image.Layers()->GetItem(At));
    }
  }
}

QByteArray SaveWithThreads(TMyImageLayered& Image, int Threads) {
  Parallel::SetMaxThreads(Threads);
  return SaveDocument(Image);
}

TEST(GwiParallel, OneAndEightThreadsWriteTheSameBytesAndReadTheSameLayers) {
  TFakeTextHook Hook;
  ThreadsReset Reset;
  for (const bool Compressed : {true, false}) {
    SCOPED_TRACE(Compressed);
    SetStreamCompression(Compressed);
    TMyImageLayered Image;
    BuildWideDocument(Image);
    const QByteArray One = SaveWithThreads(Image, 1);
    const QByteArray Eight = SaveWithThreads(Image, 8);
    ASSERT_FALSE(One.isEmpty());
    EXPECT_EQ(One, Eight);
    // The layers as they were saved (a trimmed layer comes back trimmed): what a lone
    // reader makes of the file.
    Parallel::SetMaxThreads(1);
    TMyImageLayered Lone;
    LoadDocument(Lone, One);
    ASSERT_EQ(Lone.Layers()->Count(), Image.Layers()->Count());
    for (const int Threads : {1, 2, 8}) {
      SCOPED_TRACE(Threads);
      Parallel::SetMaxThreads(Threads);
      TMyImageLayered Back;
      LoadDocument(Back, Eight);
      EXPECT_EQ(DocumentDigest(Back), DocumentDigest(Lone));
    }
  }
  // Layers stored whole come back with every pixel and mask value.
  SetStreamCompression(true);
  TMyImageLayered Image;
  BuildWideDocument(Image);
  TMyImageLayered Back;
  LoadDocument(Back, SaveWithThreads(Image, 8));
  for (const int I : {0, 1, 3}) {
    const TLayerItem* A = Image.Layers()->GetItem(I);
    const TLayerItem* B = Back.Layers()->GetItem(I);
    SCOPED_TRACE(I);
    EXPECT_EQ(BitmapDigest(*B->Bitmap()), BitmapDigest(*A->Bitmap()));
    EXPECT_EQ(BitmapDigest(*B->Mask()), BitmapDigest(*A->Mask()));
  }
}

// Offsets of the zlib streams of a compressed file's pixel records, in file order (the
// thumbnail, the preview's bitmap, then each layer's bitmap and mask): streams that zlib
// inflates to their end, preceded by a size field of exactly their length plus 4.
std::vector<qsizetype> ZlibStreams(const QByteArray& File) {
  std::vector<qsizetype> At;
  const QByteArray Header("\x78\x9c", 2);
  for (qsizetype P = File.indexOf(Header, 4); P >= 0; P = File.indexOf(Header, P + 1)) {
    const auto* B = reinterpret_cast<const uint8_t*>(File.constData() + P - 4);
    const int64_t Size = int64_t(B[0]) | int64_t(B[1]) << 8 | int64_t(B[2]) << 16 | int64_t(B[3]) << 24;
    if (Size < 6 || Size - 4 > File.size() - P) continue;
    z_stream Z{};
    inflateInit(&Z);
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(File.constData() + P));
    Z.avail_in = static_cast<uInt>(Size - 4);
    std::vector<uint8_t> Out(1 << 16);
    int R = Z_OK;
    while (R == Z_OK) {
      Z.next_out = Out.data();
      Z.avail_out = static_cast<uInt>(Out.size());
      R = inflate(&Z, Z_NO_FLUSH);
    }
    const bool Whole = R == Z_STREAM_END && int64_t(Z.total_in) == Size - 4;
    inflateEnd(&Z);
    if (Whole) {
      At.push_back(P);
      P += Size - 5;
    }
  }
  return At;
}

TEST(GwiParallel, DamageFoundByAWorkerKeepsTheLayersBeforeIt) {
  TFakeTextHook Hook;
  ThreadsReset Reset;
  SetStreamCompression(true);
  TMyImageLayered Image;
  BuildWideDocument(Image);
  const QByteArray Good = SaveWithThreads(Image, 1);
  const std::vector<qsizetype> Streams = ZlibStreams(Good);
  ASSERT_GE(Streams.size(), 7u);
  int Shown = 0;
  LayerUtilsHooks.ShowInvalidDataMessage = [&] { return ++Shown; };
  struct Case {
    const char* Name;
    size_t Stream;  // which stream is damaged
    int Layers;     // layers kept; -1: the file is refused
  } Cases[] = {
      {"preview", 1, -1},
      {"background", 2, -1},
      {"second layer's bitmap", 3, 1},
      {"second layer's mask", 4, 1},
      {"third layer's bitmap", 5, 2},
  };
  for (const Case& C : Cases)
    for (const int Threads : {1, 8}) {
      SCOPED_TRACE(std::string(C.Name) + " " + std::to_string(Threads));
      Parallel::SetMaxThreads(Threads);
      QByteArray File = Good;
      // Past the two header bytes, in the first block's data.
      File[Streams[C.Stream] + 5] = static_cast<char>(File[Streams[C.Stream] + 5] ^ 0x5A);
      File[Streams[C.Stream] + 9] = static_cast<char>(File[Streams[C.Stream] + 9] ^ 0xA5);
      Shown = 0;
      TMyImageLayered Back;
      if (C.Layers < 0) {
        EXPECT_THROW(LoadDocument(Back, File), EReadError);
        EXPECT_EQ(Back.Layers()->Count(), 0);
        EXPECT_EQ(Shown, 0);
        continue;
      }
      LoadDocument(Back, File);
      ASSERT_EQ(Back.Layers()->Count(), C.Layers);
      EXPECT_EQ(Shown, 1);
      for (int I = 0; I < C.Layers; ++I)
        EXPECT_EQ(LayerDigest(*Back.Layers()->GetItem(I)), LayerDigest(*Image.Layers()->GetItem(I)));
    }
  ResetLayerUtilsHooks();
}

TEST(GwiParallel, TheWaitingThreadRunsTheIdleHook) {
  ThreadsReset Reset;
  SetStreamCompression(true);
  // Noise deflates slowly: its records keep the workers busy for a while.
  TMyImageLayered Image;
  auto Noise = [](uint32_t S) {
    auto B = std::make_unique<TBitmap>(2000, 1500, TPixelFormat::pf24bit);
    for (int Y = 0; Y < B->Height(); ++Y) {
      uint8_t* Row = B->ScanLine(Y);
      for (int X = 0; X < B->Width() * 3; ++X) {
        S = S * 1664525u + 1013904223u;
        Row[X] = static_cast<uint8_t>(S >> 24);
      }
    }
    return B;
  };
  Image.AddBackground(Noise(1).get(), nullptr, QString());
  Image.AddLayer(Noise(2).get(), nullptr, TPoint{0, 0}, 50, QString());
  const std::thread::id Main = std::this_thread::get_id();
  int Calls = 0, Elsewhere = 0;
  Progress::IdleHook = [&] {
    ++Calls;
    if (std::this_thread::get_id() != Main) ++Elsewhere;
  };
  Parallel::SetMaxThreads(1);
  const QByteArray File = SaveDocument(Image);
  EXPECT_GT(Calls, 0);
  const int SaveCalls = Calls;
  TMyImageLayered Back;
  LoadDocument(Back, File);
  EXPECT_EQ(Back.Layers()->Count(), 2);
  EXPECT_GE(Calls, SaveCalls);
  EXPECT_EQ(Elsewhere, 0);
}

}  // namespace
