// Whole-buffer zlib streams through libdeflate, checked against zlib itself.
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "platform/Deflate.h"

namespace {

// Compresses and inflates generated buffers, first with zlib at the other end in both directions,
// then with wrong output sizes and damaged streams given to the inflater. Both tests draw their
// input from one generator with a fixed seed, so a given size yields the same bytes on every run.
// The base value climbs by one per seven bytes and restarts after 350, and S >> 29 adds 0 to 7 of
// noise.
std::vector<uint8_t> Sample(size_t Size) {
  std::vector<uint8_t> D(Size);
  uint32_t S = 12345;
  for (size_t I = 0; I < Size; ++I) {
    S = S * 1664525u + 1013904223u;
    // Runs and noise, as rows of a picture hold.
    D[I] = static_cast<uint8_t>((I / 7) % 50 + (S >> 29));
  }
  return D;
}

TEST(Deflate, ZlibReadsWhatItWritesAndItReadsWhatZlibWrites) {
  for (const size_t Size : {size_t(0), size_t(1), size_t(1000), size_t(300000)}) {
    SCOPED_TRACE(Size);
    const std::vector<uint8_t> In = Sample(Size);
    const TDeflatedBuffer Z = DeflateZlib(In.data(), In.size());
    ASSERT_GE(Z.Size, 2u);
    EXPECT_EQ(Z.Data.get()[0], 0x78);
    // The spare byte keeps the buffer non-empty for size 0 and lets a result one byte too long
    // show up as a wrong Len.
    std::vector<uint8_t> Back(Size + 1);
    uLongf Len = static_cast<uLongf>(Back.size());
    ASSERT_EQ(uncompress(Back.data(), &Len, Z.Data.get(), static_cast<uLong>(Z.Size)), Z_OK);
    ASSERT_EQ(Len, Size);
    EXPECT_TRUE(std::equal(In.begin(), In.end(), Back.begin()));
    // And a zlib stream of zlib's own making.
    uLongf ZLen = compressBound(static_cast<uLong>(Size));
    std::vector<uint8_t> Zlib(ZLen);
    ASSERT_EQ(compress2(Zlib.data(), &ZLen, In.data(), static_cast<uLong>(Size), Z_DEFAULT_COMPRESSION), Z_OK);
    std::vector<uint8_t> Out(Size + 1, 0xAA);
    // compress2 has replaced ZLen, the capacity going in, with the length it wrote, so ZLen is
    // passed here and not Zlib.size().
    ASSERT_TRUE(InflateZlibExactly(Zlib.data(), ZLen, Out.data(), Size));
    EXPECT_TRUE(std::equal(In.begin(), In.end(), Out.begin()));
  }
}

TEST(Deflate, InflatingWantsExactlyTheSizeAndAnIntactStream) {
  const std::vector<uint8_t> In = Sample(5000);
  const TDeflatedBuffer Z = DeflateZlib(In.data(), In.size());
  std::vector<uint8_t> Stream(Z.Data.get(), Z.Data.get() + Z.Size);
  // Larger than the biggest size asked for below, 5001.
  std::vector<uint8_t> Out(6000);
  struct Case {
    const char* Name;
    std::vector<uint8_t> Data;
    size_t OutSize;
    bool Ok;
  } Cases[] = {
      {"exact", Stream, 5000, true},
      {"bytes after the stream", [&] {
         auto D = Stream;
         D.insert(D.end(), {1, 2, 3, 4});
         return D;
       }(), 5000, true},
      {"one byte fewer wanted", Stream, 4999, false},
      {"one byte more wanted", Stream, 5001, false},
      {"truncated", std::vector<uint8_t>(Stream.begin(), Stream.end() - 3), 5000, false},
      {"check value damaged", [&] {
         auto D = Stream;
         // The last byte belongs to the Adler-32 trailer, so the deflate data before it stays
         // intact.
         D.back() ^= 1;
         return D;
       }(), 5000, false},
      {"data damaged", [&] {
         auto D = Stream;
         D[D.size() / 2] ^= 0x40;
         return D;
       }(), 5000, false},
      {"empty", {}, 5000, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(InflateZlibExactly(C.Data.data(), C.Data.size(), Out.data(), C.OutSize), C.Ok);
    if (C.Ok) {
      EXPECT_TRUE(std::equal(In.begin(), In.end(), Out.begin()));
    }
  }
}

}  // namespace
