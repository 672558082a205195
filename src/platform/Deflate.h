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
#include <memory>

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
