#include "platform/ChunkedDeflate.h"

#include <tbb/parallel_for.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/Graphics.h"
#include "platform/LargePages.h"

namespace {

constexpr size_t WindowSize = 32768;

struct TChunkOut {
  std::vector<uint8_t> Bytes;
  uLong Adler = 1;
};

// Deflates Data[Begin, End) as raw deflate data with the window before Begin as dictionary;
// the last chunk ends the stream, the others end on a byte boundary after a full flush.
// The input goes to zlib in slices of a fixed size (the same for any number of threads, so
// the same output), and Advance hears of each one.
constexpr size_t SliceSize = 8192;

void DeflateChunk(const uint8_t* Data, size_t Begin, size_t End, bool Last, int Level, int Strategy,
                  TChunkOut& Out, const std::function<void(size_t Bytes)>& Advance) {
  z_stream Z{};
  if (deflateInit2(&Z, Level, Z_DEFLATED, -15, 8, Strategy) != Z_OK) throw EOutOfResources("Out of memory");
  struct TEnd {
    z_stream* Z;
    ~TEnd() { deflateEnd(Z); }
  } Ender{&Z};
  const size_t Dict = std::min(Begin, WindowSize);
  if (Dict > 0 && deflateSetDictionary(&Z, Data + Begin - Dict, static_cast<uInt>(Dict)) != Z_OK)
    throw EOutOfResources("Out of memory");
  const size_t Size = End - Begin;
  // The bound of a finished stream, plus the empty stored block of a flush.
  Out.Bytes.resize(deflateBound(&Z, static_cast<uLong>(Size)) + 16);
  Z.next_out = Out.Bytes.data();
  Z.avail_out = static_cast<uInt>(Out.Bytes.size());
  size_t At = Begin;
  do {
    const size_t Slice = std::min(SliceSize, End - At);
    const bool Final = At + Slice == End;
    Z.next_in = const_cast<Bytef*>(Data + At);
    Z.avail_in = static_cast<uInt>(Slice);
    const int Flush = !Final ? Z_NO_FLUSH : Last ? Z_FINISH : Z_FULL_FLUSH;
    const int Ret = deflate(&Z, Flush);
    const bool Done = Flush == Z_FINISH ? Ret == Z_STREAM_END : Ret == Z_OK;
    if (!Done || Z.avail_in != 0 || Z.avail_out == 0) throw EOutOfResources("Cannot deflate the data");
    At += Slice;
    Advance(Slice);
  } while (At < End);
  Out.Bytes.resize(Out.Bytes.size() - Z.avail_out);
  // The room deflateBound asked for would otherwise stay held until the chunks are joined.
  Out.Bytes.shrink_to_fit();
  Out.Adler = adler32(1, Data + Begin, static_cast<uInt>(Size));
}

}  // namespace

std::vector<uint8_t> DeflateZlibChunked(const uint8_t* Data, size_t Size, int Level, TDeflateStrategy Strategy,
                                        size_t ChunkSize, const std::function<void(size_t Done)>& Progress) {
  Level = std::clamp(Level, 0, 9);
  const int ZStrategy = Strategy == TDeflateStrategy::dsFiltered ? Z_FILTERED : Z_DEFAULT_STRATEGY;
  // A chunk is handed to zlib in one call, whose counts are 32-bit.
  ChunkSize = std::clamp<size_t>(ChunkSize, WindowSize, size_t{1} << 30);
  const size_t Chunks = Size == 0 ? 1 : (Size + ChunkSize - 1) / ChunkSize;
  std::vector<TChunkOut> Parts(Chunks);
  const std::thread::id Caller = std::this_thread::get_id();
  std::atomic<size_t> Done{0};
  size_t Reported = 0;
  tbb::parallel_for(tbb::blocked_range<size_t>(0, Chunks, 1), [&](const tbb::blocked_range<size_t>& R) {
    for (size_t i = R.begin(); i != R.end(); ++i) {
      const size_t Begin = i * ChunkSize, End = std::min(Size, Begin + ChunkSize);
      DeflateChunk(Data, Begin, End, i + 1 == Chunks, Level, ZStrategy, Parts[i], [&](size_t Bytes) {
        const size_t Now = Done.fetch_add(Bytes) + Bytes;
        // Only the calling thread reports, so that the listener runs where it expects.
        if (Progress && std::this_thread::get_id() == Caller && Now > Reported) {
          Reported = Now;
          Progress(Now);
        }
      });
    }
  });

  // The header as zlib writes it: a 32 KB window and the level's flag, checked by 31.
  const int LevelFlags = Level < 2 ? 0 : Level < 6 ? 1 : Level == 6 ? 2 : 3;
  unsigned Header = (Z_DEFLATED + ((15 - 8) << 4)) << 8 | static_cast<unsigned>(LevelFlags) << 6;
  Header += 31 - Header % 31;
  size_t Total = 2 + 4;
  for (const TChunkOut& P : Parts) Total += P.Bytes.size();
  std::vector<uint8_t> Out;
  Out.reserve(Total);
  AdviseLargePages(Out.data(), Total);
  Out.push_back(static_cast<uint8_t>(Header >> 8));
  Out.push_back(static_cast<uint8_t>(Header & 255));
  uLong Adler = 1;
  size_t Begin = 0;
  for (TChunkOut& P : Parts) {
    const size_t Length = std::min(ChunkSize, Size - Begin);
    Adler = adler32_combine(Adler, P.Adler, static_cast<z_off_t>(Length));
    Begin += Length;
    Out.insert(Out.end(), P.Bytes.begin(), P.Bytes.end());
    std::vector<uint8_t>().swap(P.Bytes);
  }
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<uint8_t>(Adler >> Shift));
  if (Progress && Size > Reported) Progress(Size);
  return Out;
}
