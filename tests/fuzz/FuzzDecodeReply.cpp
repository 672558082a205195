// The reply of the decoding helper, which runs the image library on outside files: the
// program takes it only when every size in it holds, and allocates nothing beyond it.
#include <QByteArray>

#include "FuzzSupport.h"
#include "files/FreeImageHelper.h"
#include "platform/Graphics.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray Reply = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  TBitmap B;
  TFreeExtraData Extra;
  if (UnpackDecodedImage(Reply, &B, Extra) &&
      static_cast<size_t>(B.Width()) * B.Height() * 3 > Size)  // the pixels must have come from the reply
    __builtin_trap();
  int64_t At = 0;
  TMetadata M;
  UnpackTags(Reply, At, M);
  return 0;
}
