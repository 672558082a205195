#include "platform/Deflate.h"

#include <libdeflate.h>

#include <algorithm>

#include "platform/Graphics.h"
#include "platform/LargePages.h"

namespace {

struct TCompressorDeleter {
  void operator()(libdeflate_compressor* C) const { libdeflate_free_compressor(C); }
};
struct TDecompressorDeleter {
  void operator()(libdeflate_decompressor* D) const { libdeflate_free_decompressor(D); }
};

[[noreturn]] void OutOfMemory() {
  throw EOutOfResources("Not enough storage is available to process this command.");
}

}  // namespace

TDeflatedBuffer DeflateZlib(const uint8_t* Data, size_t Size, int Level) {
  std::unique_ptr<libdeflate_compressor, TCompressorDeleter> C(libdeflate_alloc_compressor(std::clamp(Level, 0, 12)));
  if (!C) OutOfMemory();
  const size_t Bound = libdeflate_zlib_compress_bound(C.get(), Size);
  TDeflatedBuffer Out;
  Out.Data.reset(static_cast<uint8_t*>(std::malloc(Bound)));
  if (!Out.Data) OutOfMemory();
  AdviseLargePages(Out.Data.get(), Bound);
  Out.Size = libdeflate_zlib_compress(C.get(), Data, Size, Out.Data.get(), Bound);
  // Within the bound the compressor always succeeds.
  if (Out.Size == 0) OutOfMemory();
  // Large blocks are mappings of their own: shrinking gives the rest back without a copy.
  if (auto* Smaller = static_cast<uint8_t*>(std::realloc(Out.Data.get(), Out.Size))) {
    (void)Out.Data.release();
    Out.Data.reset(Smaller);
  }
  return Out;
}

bool InflateZlibExactly(const uint8_t* In, size_t InSize, uint8_t* Out, size_t OutSize) {
  std::unique_ptr<libdeflate_decompressor, TDecompressorDeleter> D(libdeflate_alloc_decompressor());
  if (!D) OutOfMemory();
  size_t Used = 0, Written = 0;
  const libdeflate_result R = libdeflate_zlib_decompress_ex(D.get(), In, InSize, Out, OutSize, &Used, &Written);
  return R == LIBDEFLATE_SUCCESS && Written == OutSize;
}
