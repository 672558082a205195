// zlib-format (RFC 1950) compression and decompression streams over a QIODevice, with a
// progress event, in the manner of the run-time library's compression streams.
//
// A compression stream deflates what is written to it into its device and finishes the
// zlib stream on Finish (or when destroyed). A decompression stream inflates from its
// device, never reading more than the compressed length it is given, so that the reader
// of a file knows where the next field starts.
#pragma once

#include <QIODevice>
#include <cstdint>
#include <functional>
#include <memory>

struct z_stream_s;

class TZCompressionStream {
 public:
  // Level: 0..9, or -1 for zlib's default level (6).
  explicit TZCompressionStream(QIODevice& Dest, int Level = -1);
  ~TZCompressionStream();
  TZCompressionStream(const TZCompressionStream&) = delete;
  TZCompressionStream& operator=(const TZCompressionStream&) = delete;

  // Raises EWriteError when the device refuses the data.
  void Write(const void* Data, int64_t Count);
  // Ends the zlib stream; further writes are refused.
  void Finish();

  bool IsCompression() const { return true; }
  int64_t BytesIn() const { return FBytesIn; }
  int64_t BytesOut() const { return FBytesOut; }
  // Saving in percent: (1 - out / in) x 100, 0 before any input.
  double CompressionRate() const;
  // Called each time a block of compressed data went to the device.
  std::function<void(TZCompressionStream*)> OnProgress;

 private:
  QIODevice& FDest;
  std::unique_ptr<z_stream_s> FZ;
  std::unique_ptr<uint8_t[]> FBuffer;
  int64_t FBytesIn = 0;
  int64_t FBytesOut = 0;
  bool FFinished = false;

  void Flush(int Mode);
};

class TZDecompressionStream {
 public:
  // Reads at most MaxInput bytes of compressed data from Source.
  TZDecompressionStream(QIODevice& Source, int64_t MaxInput);
  ~TZDecompressionStream();
  TZDecompressionStream(const TZDecompressionStream&) = delete;
  TZDecompressionStream& operator=(const TZDecompressionStream&) = delete;

  // Inflates up to Count bytes into Data; returns how many came (fewer only at the end of
  // the zlib stream or of the compressed input). Raises EReadError on damaged data.
  int64_t Read(void* Data, int64_t Count);
  // True when nothing more can be inflated: Read would give nothing. (It inflates into a
  // scratch byte to find out, so call it only once the expected data is in.)
  bool AtEnd();
  // The zlib stream ended with its check value.
  bool StreamEnded() const { return FEnded; }

  bool IsCompression() const { return false; }
  double CompressionRate() const { return 0; }
  std::function<void(TZDecompressionStream*)> OnProgress;

 private:
  QIODevice& FSource;
  std::unique_ptr<z_stream_s> FZ;
  std::unique_ptr<uint8_t[]> FBuffer;
  int64_t FInputLeft;
  int64_t FSinceReport = 0;
  bool FEnded = false;
  bool FDataEnded = false;
  bool FHasScratch = false;
  uint8_t FScratch = 0;
};
