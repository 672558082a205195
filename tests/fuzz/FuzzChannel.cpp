// The companion line as the program reads it: the bytes a companion (or a plug-in that
// crashed inside the bridge) writes, cut into pieces of any size, framed under the limit
// the program sets for what it expects, and each image exchange block that arrives
// checked and unpacked as the main window does (the bridge's result into the rectangle
// it was sent, a scan into a picture of its own with its trailer).
// The first input bytes choose the limit, the size of the pieces and (the second's lowest
// bit) whether the line hands scans to their sinks as the scan companion's line does; the
// line must never hold more than a header and the limit beyond the piece it was just
// given, and a scan's sink holds its picture whole once complete.
#include <algorithm>
#include <cstdlib>

#include "FuzzSupport.h"
#include "files/ExData.h"
#include "platform/CompanionChannel.h"

GW_FUZZ_INIT

namespace {

void Unpack(const QByteArray& Block, uint32_t Kind) {
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Block.constData());
  const TXDataImage X(Bytes, int(Block.size()));
  if (!X.XData() || int64_t{X.Width()} * X.Height() > FuzzPixelBudget) return;
  if (Kind == uint32_t(cdScanImage)) {
    TScanImageTrailer Trailer;
    if (X.ExtraSize() > 0 && !ReadScanImageTrailer(X.ExtraPtr(), X.ExtraSize(), Trailer)) return;
    TBitmap Picture, Alpha;
    X.AssignTo(&Picture, &Alpha);
    return;
  }
  // The bridge's result, into the rectangle of a layer it was sent from.
  TBitmap Layer, Mask;
  Layer.SetPixelFormat(TPixelFormat::pf24bit);
  Layer.SetSize(48, 36);
  Mask.SetPixelFormat(TPixelFormat::pf24bit);
  Mask.SetSize(48, 36);
  const TRect R = Rect(10, 5, 10 + X.Width(), 5 + X.Height());
  XDataToBitmap(Bytes, Block.size(), &Layer, X.HasAlpha() ? &Mask : nullptr, R);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 3) return 0;
  // A limit from the fixed messages' up to a 128 x 128 block with transparency, and
  // pieces of 1 to 256 bytes (a pipe hands over what is there, in any cut).
  const int64_t Limit = ChannelMinPayloadLimit + (int64_t{Data[0]} << 8 | Data[1]);
  const size_t Piece = size_t(Data[2]) + 1;
  const bool Sinks = Data[1] & 1;
  Data += 3;
  Size -= 3;
  try {
    TChannelFrameReader Reader;
    Reader.SetMaxPayload(Limit);
    // The sink's picture is made at the block's size: blocks past the budget are refused
    // here as the bitmap harnesses leave out large pictures.
    if (Sinks)
      Reader.SetSinkMaker(XDataHeaderSize, [](uint32_t Kind, QByteArrayView Head, int64_t Size) {
        if (Head.size() >= XDataHeaderSize &&
            XDataComputedSize(reinterpret_cast<const uint8_t*>(Head.data()), Head.size()) / 3 > FuzzPixelBudget)
          return std::shared_ptr<TChannelCopySink>();
        return std::shared_ptr<TChannelCopySink>(TScanBlockSink::Make(Kind, Head, Size));
      });
    for (size_t At = 0; At < Size && !Reader.Broken(); At += Piece) {
      const size_t N = std::min(Piece, Size - At);
      Reader.Feed(reinterpret_cast<const char*>(Data + At), int64_t(N));
      if (Reader.Buffered() > ChannelHeaderSize + Reader.MaxPayload() + int64_t(N)) std::abort();
      for (;;) {
        TChannelMessage Msg;
        int64_t Answer = 0;
        const auto Next = Reader.Next(Msg, Answer);
        if (Next == TChannelFrameReader::TNext::None || Next == TChannelFrameReader::TNext::Broken) break;
        if (Next == TChannelFrameReader::TNext::Message && Msg.Msg == WM_COPYDATA) {
          if (Msg.Data.size() + 4 > Reader.MaxPayload()) std::abort();
          if (Sinks) {
            const auto* Scan = dynamic_cast<const TScanBlockSink*>(Msg.Sink.get());
            if (!Scan || !Scan->Complete() || !Msg.Data.isEmpty() || Scan->Picture.Empty()) std::abort();
          } else {
            Unpack(Msg.Data, Msg.Kind);
          }
        }
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
