// The platform's PNG image over libpng: decodes into a bitmap of the file's depth and
// keeps the chunks the program reads and writes (transparency, pHYs, text chunks).
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/GraphicProgress.h"

enum class TPngTransparencyMode { ptmNone, ptmBit, ptmPartial };
enum class TInterlaceMethod { imNone, imAdam7 };
// How the picture data of the file last decoded was read: inflated whole by libdeflate,
// then unfiltered and converted on every core (a picture not interlaced whose stored rows
// fit in WholePngStreamMaxBytes), or row by row through libpng on the calling thread.
enum class TPngRowsRoad { prWholeStream, prLibpngRows };
constexpr size_t WholePngStreamMaxBytes = size_t{128} << 20;

enum class TFilter { pfNone, pfSub, pfUp, pfAverage, pfPaeth };
using TFilters = uint8_t;  // a set of TFilter: bit 1 << filter
constexpr TFilters FilterSet(TFilter F) { return static_cast<TFilters>(1u << static_cast<unsigned>(F)); }

// One tEXt, zTXt or iTXt chunk in file order.
struct TPngTextChunk {
  QByteArray Keyword;
  QByteArray Text;
  bool Compressed = false;  // zTXt or iTXt, not a plain tEXt
};

// The largest size a valid PNG file beginning as File does may have: its header's picture
// stored without compression (once per frame of an animated file), plus room for chunks
// besides; negative when File does not
// begin with a PNG signature and header the decoder accepts.
qint64 PngFileSizeLimit(QIODevice& File);

class TPngImage {
 public:
  TPngImage();

  // Decoding. Damaged data raises EInvalidGraphic and leaves the image unchanged.
  void LoadFromMemory(const uint8_t* Data, size_t Size);
  // The same, always row by row through libpng (the road every file took before the
  // whole-stream road, which must give the same bytes and refuse the same files).
  void LoadFromMemoryRowByRow(const uint8_t* Data, size_t Size);
  TPngRowsRoad LastRowsRoad() const { return FRowsRoad; }
  void LoadFromDevice(QIODevice& Device);
  void LoadFromFile(const QString& FileName);

  // Encoding. Raises EWriteError (or EInvalidGraphic for an empty image).
  QByteArray SaveToMemory() const;
  void SaveToDevice(QIODevice& Device) const;
  void SaveToFile(const QString& FileName) const;  // temporary file, then renamed

  // Pixels: 1, 4 or 8 bits with a palette (palette and grey files), 24 bits, or
  // 32 bits whose fourth byte is the alpha channel when HasAlphaChannel().
  TBitmap& Bitmap() { return FBitmap; }
  const TBitmap& Bitmap() const { return FBitmap; }
  int Width() const { return FBitmap.Width(); }
  int Height() const { return FBitmap.Height(); }
  bool Empty() const { return FBitmap.Empty(); }

  // Bit depth and colour type of the file last decoded (libpng's numbering).
  int FileBitDepth() const { return FFileBitDepth; }
  int FileColorType() const { return FFileColorType; }

  TPngTransparencyMode TransparencyMode() const { return FTransparency; }
  bool HasAlphaChannel() const { return FAlphaChannel; }
  // The one transparent colour of ptmBit images.
  TColor TransparentColor() const { return FTransparentColor; }

  // Takes a copy of the bitmap: no alpha channel (a 32-bit bitmap's fourth byte is
  // ignored until CreateAlpha); a transparent bitmap gets a transparent colour.
  void Assign(const TBitmap* Source);
  // The platform's conversion into a bitmap: the same depth and palette; an alpha
  // channel is dropped (24 bits); a single transparent colour makes it transparent.
  void AssignTo(TBitmap& Dest) const;
  // Gives the image an alpha channel: a 32-bit image keeps its fourth byte as alpha,
  // any other becomes 32-bit and opaque.
  void CreateAlpha();
  void RemoveAlpha();

  bool HasPhys = false;
  uint32_t PhysX = 0;
  uint32_t PhysY = 0;
  uint8_t PhysUnit = 0;  // 1 = metre
  std::vector<TPngTextChunk> Texts;

  TInterlaceMethod InterlaceMethod = TInterlaceMethod::imNone;
  int CompressionLevel = 7;
  TFilters Filters = FilterSet(TFilter::pfSub);

  TGraphicProgressEvent OnProgress;

 private:
  void Load(const uint8_t* Data, size_t Size, bool WholeStreamAllowed);

  TBitmap FBitmap;
  TPngRowsRoad FRowsRoad = TPngRowsRoad::prLibpngRows;
  int FFileBitDepth = 0;
  int FFileColorType = 0;
  TPngTransparencyMode FTransparency = TPngTransparencyMode::ptmNone;
  bool FAlphaChannel = false;
  TColor FTransparentColor = clNone;
};
