// Rows of pixels kept compressed: each byte is predicted from its neighbours to the left,
// above and above-left (the median predictor of lossless image coders), and what is left
// over, mostly small numbers on a photograph, is compressed with zstd at its fastest
// level. Bands of rows are packed and unpacked on the cores, each on its own, so that the
// packed bytes do not depend on the number of threads. Undo steps keep their older copies
// of a picture this way.
#pragma once

#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TPackedRows {
 public:
  // Rows rows of RowBytes bytes, one after the other, with Step bytes a pixel (3 for a
  // 24-bit picture, 1 for a mask). Nullptr when the rows are empty, when memory is short,
  // or when packing would not save at least a tenth of the bytes.
  static std::unique_ptr<TPackedRows> Pack(const uint8_t* Rows, int64_t RowBytes, int RowCount, int Step);

  // Writes the rows back into Out (RowBytes x RowCount bytes); false when the packed bytes
  // are damaged, which nothing but a fault of memory can make them.
  [[nodiscard]] bool Unpack(uint8_t* Out) const { return Unpack(Out, FRowBytes, nullptr); }
  // The same into rows that lie OutStride bytes apart (at least RowBytes: a rectangle of a
  // bitmap). With Saved (RowBytes x RowCount bytes, rows one after the other), each row's
  // bytes are first copied there before they are overwritten, so that the rows trade
  // places with the packed ones in one pass; on false the rows at Out are then as they were.
  [[nodiscard]] bool Unpack(uint8_t* Out, int64_t OutStride, uint8_t* Saved) const;

  // The bytes held.
  int64_t Bytes() const { return FBytes + static_cast<int64_t>(FBands.size() * sizeof(FBands[0])); }
  int64_t RowBytes() const { return FRowBytes; }
  int RowCount() const { return FRowCount; }

 private:
  // Each band's compressed bytes.
  std::vector<std::vector<uint8_t>> FBands;
  int64_t FBytes = 0;
  int64_t FRowBytes = 0;
  int FRowCount = 0;
  int FStep = 1;
  int FBandRows = 1;
};

// A packing of rows that runs on a thread of its own while the caller goes on (an undo
// step leaving the two kept whole is packed while the picture is shown). It owns the rows
// until they are taken back.
class TPackingRows {
 public:
  // Starts packing Rows (RowBytes x RowCount bytes, see TPackedRows::Pack), taken over.
  static std::shared_ptr<TPackingRows> Start(std::unique_ptr<uint8_t[]> Rows, int64_t RowBytes, int RowCount,
                                             int Step);
  // Waits for the packing to end (packing here when its thread has not begun it) and gives
  // the packed rows; nullptr when packing did not pay or memory was short, Rows then
  // holding the rows again. Once only.
  std::unique_ptr<TPackedRows> Take(std::unique_ptr<uint8_t[]>& Rows);
  // The rows are no longer wanted: a packing not yet begun is not done.
  void Abandon();

  TPackingRows(std::unique_ptr<uint8_t[]> Rows, int64_t RowBytes, int RowCount, int Step)
      : FRows(std::move(Rows)), FRowBytes(RowBytes), FRowCount(RowCount), FStep(Step) {}

 private:
  enum class TState { Waiting, Running, Ended };
  std::mutex FLock;
  std::condition_variable FEnded;
  TState FState = TState::Waiting;
  std::unique_ptr<uint8_t[]> FRows;
  std::unique_ptr<TPackedRows> FPacked;
  int64_t FRowBytes;
  int FRowCount;
  int FStep;

  // Packs when nobody has begun; true when it did.
  bool Run();
};
