/*
 * Wraps zlib's deflate and inflate around a QIODevice, each class owning one z_stream_s and one
 * 256 KiB buffer for the compressed side. Writing points zlib at the caller's memory and sends the
 * buffer to the device when it fills; what is left waits for Finish. Reading refills the buffer
 * once zlib has used it up and inflates straight into the caller's memory. The compressor's
 * destructor swallows errors, so call Finish first to learn whether the last block was written.
 */
#include "platform/ZStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"

namespace {
constexpr int BufferSize = 1 << 18;
// Largest piece handed to zlib in one call (its counters are 32-bit).
constexpr int64_t MaxChunk = 1 << 30;
}  // namespace

// --- Compression ---

TZCompressionStream::TZCompressionStream(QIODevice& Dest, int Level)
    : FDest(Dest), FZ(std::make_unique<z_stream_s>()), FBuffer(new uint8_t[BufferSize]) {
  // zlib reads the allocator fields before it sets anything up: null there selects its own
  // allocation routines.
  std::memset(FZ.get(), 0, sizeof(z_stream_s));
  if (deflateInit(FZ.get(), Level) != Z_OK) throw EWriteError(QStringLiteral("Compression error"));
  FZ->next_out = FBuffer.get();
  FZ->avail_out = BufferSize;
}

TZCompressionStream::~TZCompressionStream() {
  if (!FFinished) {
    try {
      Finish();
    } catch (...) {
    }
  }
  deflateEnd(FZ.get());
}

double TZCompressionStream::CompressionRate() const {
  if (FBytesIn == 0) return 0;
  return (1.0 - static_cast<double>(FBytesOut) / static_cast<double>(FBytesIn)) * 100.0;
}

// Runs deflate until the current input is used up or, with Z_FINISH, until the stream has ended.
// Z_BUF_ERROR only means that no progress was possible, so just Z_STREAM_ERROR raises.
void TZCompressionStream::Flush(int Mode) {
  for (;;) {
    const int Result = deflate(FZ.get(), Mode);
    if (Result == Z_STREAM_ERROR) throw EWriteError(QStringLiteral("Compression error"));
    const int64_t Produced = BufferSize - FZ->avail_out;
    const bool Full = FZ->avail_out == 0;
    if (Produced > 0 && (Full || Mode == Z_FINISH)) {
      if (FDest.write(reinterpret_cast<const char*>(FBuffer.get()), Produced) != Produced)
        throw EWriteError(QStringLiteral("Stream write error"));
      FBytesOut += Produced;
      FZ->next_out = FBuffer.get();
      FZ->avail_out = BufferSize;
      if (OnProgress) OnProgress(this);
    }
    if (Mode == Z_FINISH) {
      if (Result == Z_STREAM_END) return;
      continue;
    }
    // Without finishing, stop once zlib took all the input and has room left.
    if (FZ->avail_in == 0 && !Full) return;
  }
}

void TZCompressionStream::Write(const void* Data, int64_t Count) {
  if (FFinished) throw EWriteError(QStringLiteral("Compression error"));
  auto* P = static_cast<const uint8_t*>(Data);
  while (Count > 0) {
    const int64_t Chunk = std::min(Count, MaxChunk);
    // Flush returns only once avail_in is 0, so these fields can be set afresh. A Count of 2.5 GiB
    // goes in as 1, 1 and 0.5 GiB.
    FZ->next_in = const_cast<uint8_t*>(P);
    FZ->avail_in = static_cast<uInt>(Chunk);
    Flush(Z_NO_FLUSH);
    FBytesIn += Chunk;
    P += Chunk;
    Count -= Chunk;
  }
}

void TZCompressionStream::Finish() {
  if (FFinished) return;
  // Set before the flush, so that the destructor does not try again after a failed one.
  FFinished = true;
  FZ->next_in = nullptr;
  FZ->avail_in = 0;
  Flush(Z_FINISH);
}

// --- Decompression ---

TZDecompressionStream::TZDecompressionStream(QIODevice& Source, int64_t MaxInput)
    : FSource(Source), FZ(std::make_unique<z_stream_s>()), FBuffer(new uint8_t[BufferSize]),
      FInputLeft(std::max<int64_t>(MaxInput, 0)) {
  std::memset(FZ.get(), 0, sizeof(z_stream_s));
  if (inflateInit(FZ.get()) != Z_OK) throw EReadError(QStringLiteral("Decompression error"));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(FZ.get()); }

int64_t TZDecompressionStream::Read(void* Data, int64_t Count) {
  auto* Out = static_cast<uint8_t*>(Data);
  int64_t Done = 0;
  // The byte AtEnd inflated ahead belongs before anything still to come from zlib.
  if (Count > 0 && FHasScratch) {
    Out[0] = FScratch;
    FHasScratch = false;
    Done = 1;
  }
  while (Done < Count && !FEnded && !FDataEnded) {
    if (FZ->avail_in == 0) {
      const int64_t Want = std::min<int64_t>(FInputLeft, BufferSize);
      const int64_t Got = Want > 0 ? FSource.read(reinterpret_cast<char*>(FBuffer.get()), Want) : 0;
      // A device error (-1) ends the input just as a spent limit does; StreamEnded tells a whole
      // stream from one cut short.
      if (Got <= 0) {
        FDataEnded = true;
        break;
      }
      FInputLeft -= Got;
      FZ->next_in = FBuffer.get();
      FZ->avail_in = static_cast<uInt>(Got);
    }
    const int64_t Chunk = std::min(Count - Done, MaxChunk);
    FZ->next_out = Out + Done;
    FZ->avail_out = static_cast<uInt>(Chunk);
    const int Result = inflate(FZ.get(), Z_NO_FLUSH);
    const int64_t Produced = Chunk - FZ->avail_out;
    Done += Produced;
    FSinceReport += Produced;
    if (Result == Z_STREAM_END) {
      FEnded = true;
    } else if (Result == Z_BUF_ERROR) {
      // No progress possible: either the output is full (loop ends) or input is needed.
      if (FZ->avail_in != 0 && Produced == 0) throw EReadError(QStringLiteral("Decompression error"));
    } else if (Result != Z_OK) {
      throw EReadError(QStringLiteral("Decompression error"));
    }
    if (OnProgress && FSinceReport >= BufferSize * 4) {
      FSinceReport = 0;
      OnProgress(this);
    }
  }
  return Done;
}

bool TZDecompressionStream::AtEnd() {
  if (FHasScratch) return false;
  uint8_t B = 0;
  // After a Read of the exact size the check value may still be unread and StreamEnded false;
  // asking for one byte more makes zlib go on to it.
  if (Read(&B, 1) == 1) {
    FScratch = B;
    FHasScratch = true;
    return false;
  }
  return true;
}
