// The platform's GIF image over giflib: the logical screen with its global colour map
// and the frames with their local colour maps, index pixels and extensions (graphic
// control, comment, application). A true-colour bitmap assigned to it is reduced with
// the colour reduction of ColorReduction.h.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/ColorReduction.h"
#include "platform/Graphics.h"
#include "platform/GraphicProgress.h"

constexpr int GifGraphicControlExt = 0xF9;
constexpr int GifCommentExt = 0xFE;
constexpr int GifApplicationExt = 0xFF;
constexpr int GifPlainTextExt = 0x01;

// One extension: its label and its data sub-blocks (each at most 255 bytes).
struct TGIFExtension {
  int Function = 0;
  std::vector<QByteArray> Blocks;
};

struct TGIFFrame {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Interlaced = false;
  TPaletteEntries ColorMap;     // the local colour map; empty when the global one applies
  std::vector<uint8_t> Pixels;  // Width x Height indices, top row first
  std::vector<TGIFExtension> Extensions;

  // The graphic control extension, nullptr when there is none.
  const TGIFExtension* GraphicControl() const;
  // True with the index when the graphic control extension names a transparent index.
  bool TransparentIndex(int& Index) const;
};

// The largest size a valid GIF file may have: the largest picture a reader accepts at
// twelve bits a pixel, the most its codes can take, plus room besides; negative when File
// does not begin as a GIF.
qint64 GifFileSizeLimit(QIODevice& File);

class TGIFImage {
 public:
  // Damaged data raises EInvalidGraphic and leaves the image unchanged.
  void LoadFromMemory(const uint8_t* Data, size_t Size);
  void LoadFromDevice(QIODevice& Device);
  void LoadFromFile(const QString& FileName);

  // Frames whose Interlaced flag is set are written in the four interlaced passes.
  // Raises EInvalidGraphic for an empty image.
  QByteArray SaveToMemory() const;
  void SaveToDevice(QIODevice& Device) const;
  void SaveToFile(const QString& FileName) const;  // temporary file, then renamed

  void Clear();
  bool Empty() const { return Images.empty(); }

  // The colour map that applies to a frame: its own, else the global one.
  const TPaletteEntries& ActiveColorMap(const TGIFFrame& Frame) const;

  // Replaces the content with one frame made from the bitmap: indexed bitmaps keep their
  // palette; others are reduced by ColorReduction and DitherMode (to 8 bits). A
  // transparent bitmap's transparent colour gets an index of its own and a graphic
  // control extension names it.
  void Assign(const TBitmap* Bitmap);
  // Appends a frame made the same way, placed at (0, 0).
  TGIFFrame& Add(const TBitmap* Bitmap);
  // The frame as an 8-bit bitmap of the frame's size whose palette is the active colour
  // map (indices beyond the map read as its entry 0).
  void FrameToBitmap(int Index, TBitmap& Bitmap) const;

  int Width = 0;   // logical screen
  int Height = 0;
  int BackgroundColorIndex = 0;
  TPaletteEntries GlobalColorMap;
  std::vector<TGIFFrame> Images;
  // Extensions that follow the last frame.
  std::vector<TGIFExtension> TrailingExtensions;

  TColorReduction ColorReduction = TColorReduction::rmQuantize;
  TDitherMode DitherMode = TDitherMode::dmNearest;
  TGraphicProgressEvent OnProgress;

 private:
  TGIFFrame MakeFrame(const TBitmap* Bitmap) const;
};
