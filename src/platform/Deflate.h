// Whole-buffer zlib-format (RFC 1950) compression and decompression through libdeflate,
// which is about twice as fast as zlib's streams at the same size. What it writes is an
// ordinary zlib stream that any zlib reader inflates; it reads any zlib stream.
//
// Both work on memory only and touch nothing else, so that records of a file can be
// compressed or inflated on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

struct TFreeDeleter {
  void operator()(uint8_t* P) const { std::free(P); }
};

struct TDeflatedBuffer {
  std::unique_ptr<uint8_t, TFreeDeleter> Data;
  size_t Size = 0;
};

// zlib's default level, which the files have always been written with.
constexpr int DefaultDeflateLevel = 6;

// Compresses Size bytes into a zlib stream. Level 0..12 (libdeflate's scale; 1..9 are
// about zlib's). Raises EOutOfResources when the output cannot be allocated.
TDeflatedBuffer DeflateZlib(const uint8_t* Data, size_t Size, int Level = DefaultDeflateLevel);

// Inflates the zlib stream at the start of In into exactly OutSize bytes at Out. Bytes
// after the end of the stream are ignored. False when the data is damaged, or inflates to
// more or fewer bytes than OutSize; Out then holds stray bytes.
bool InflateZlibExactly(const uint8_t* In, size_t InSize, uint8_t* Out, size_t OutSize);

// The progress of one zlib stream, compressing or inflating one record of a file: the bytes
// it has taken in and given out so far, and the event that tells of its progress. The
// thread that writes or reads the record calls Progress() as the work goes on (a piece of
// the compressed record written, a turn of waiting while a worker inflates it).
class TZlibStream {
 public:
  explicit TZlibStream(bool Compression) : FCompression(Compression) {}
  TZlibStream(const TZlibStream&) = delete;
  TZlibStream& operator=(const TZlibStream&) = delete;

  bool IsCompression() const { return FCompression; }
  // Adds to the bytes taken in and given out.
  void Advance(int64_t In, int64_t Out) {
    FIn += In;
    FOut += Out;
  }
  int64_t TotalIn() const { return FIn; }
  int64_t TotalOut() const { return FOut; }
  // (1 - out / in) x 100: by how many percent the data came out smaller (below 0 when it
  // grew); 0 before any byte was taken in.
  double CompressionRate() const {
    return FIn > 0 ? (1.0 - static_cast<double>(FOut) / static_cast<double>(FIn)) * 100.0 : 0.0;
  }

  std::function<void(TZlibStream* Sender)> OnProgress;
  void Progress() {
    if (OnProgress) OnProgress(this);
  }

 private:
  const bool FCompression;
  int64_t FIn = 0, FOut = 0;
};

// A zlib stream inflated a piece at a time, for data whose inflated whole is not wanted in
// memory at once (a large layer drawn small): its compressed bytes are read from the
// device's range [Offset, Offset + Size), 64 KB at a time, and each Read inflates exactly
// the bytes asked for. Readers may share one device: each seeks to its own place before
// it reads. A mark keeps the reader's state at a place of the stream (about 40 KB) so
// that it can come back there without inflating the stream again from its start.
class TZlibPieceReader {
 public:
  TZlibPieceReader(QIODevice& Device, int64_t Offset, int64_t Size);
  ~TZlibPieceReader();
  TZlibPieceReader(const TZlibPieceReader&) = delete;
  TZlibPieceReader& operator=(const TZlibPieceReader&) = delete;

  // Inflates exactly Count bytes into Out; false when the data is damaged, ends first or
  // cannot be read (the reader is then of no further use).
  bool Read(uint8_t* Out, size_t Count);
  // True when the stream ends exactly here, its checksum right.
  bool AtEnd();
  // The bytes inflated so far.
  int64_t Position() const { return FPosition; }

  struct TMark;
  struct TMarkDeleter {
    void operator()(TMark* Mark) const;
  };
  using TMarkPtr = std::unique_ptr<TMark, TMarkDeleter>;
  // Nil when the reader failed or its state cannot be copied.
  TMarkPtr Mark() const;
  // Back (or on) to a mark of this reader.
  bool Return(const TMark& Mark);

 private:
  struct TState;
  QIODevice& FDevice;
  int64_t FEnd;
  int64_t FNext;  // the device position of the next compressed byte to read
  int64_t FPosition = 0;
  bool FFailed = false;
  bool FEnded = false;
  std::unique_ptr<TState> F;
  std::vector<uint8_t> FInput;
  bool Refill();
  bool Fail();
};
