// An image's metadata as it comes from a file: the raw Exif block patched in place when
// the picture is saved again, and a list of tags (built from the input) read for the
// comment and the resolution and refreshed for a save.
#include <algorithm>

#include "FuzzSupport.h"
#include "document/MetadataTags.h"
#include "files/FreeMetadata.h"

GW_FUZZ_INIT

namespace {

// Tags from the input: model, number, type, count and a value of up to 255 bytes each.
TMetadata TagsOf(const uint8_t* Data, size_t Size) {
  static const int Models[] = {mdComments, mdExifMain, mdExifExif, mdExifGps, mdMakerNote, mdInterop, mdIptc, mdExifRaw};
  TMetadata M;
  size_t P = 0;
  while (P + 8 <= Size && M.size() < 64) {
    TFreeTag T;
    T.Model = Models[Data[P] % 8];
    T.Id = static_cast<uint16_t>(Data[P + 1] | Data[P + 2] << 8);
    T.Format = Data[P + 3] % 13;
    T.Count = Data[P + 4] | Data[P + 5] << 8 | (Data[P + 6] & 1) << 16;
    const size_t Length = std::min<size_t>(Data[P + 7], Size - P - 8);
    T.Data.assign(Data + P + 8, Data + P + 8 + Length);
    T.Key = T.Model == mdComments ? QByteArray("Comment") : ExifTagName(T.Model, T.Id);
    P += 8 + Length;
    M.push_back(std::move(T));
  }
  return M;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  // The whole input as a raw Exif block.
  TFreeTagData Block(Data, Data + Size);
  PatchExifRaw(Block, 640, 480, 300, 300);
  if (Block.size() != Size) __builtin_trap();  // patched in place, never resized

  TMetadata M = TagsOf(Data, Size);
  (void)GetMetadataComment(M);
  double X = 0, Y = 0;
  GetExifResolution(M, X, Y);
  (void)HasExif(M);
  (void)HasIptc(M);
  for (const TFreeTag& T : M) (void)TagFitsData(T);
  for (const int Model : {mdExifMain, mdExifExif, mdExifRaw}) UpdateExifMetadata(M, Model, 123, 45, 72, 96);
  SetMetadataComment(M, QStringLiteral("fuzz"));
  (void)GetMetadataComment(M);
  return 0;
}
