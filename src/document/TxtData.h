// Text layers: the description of a text (font, lines, colours and effects) that a data
// layer owns, its record in the layered file, and the renderer that turns it into the
// layer's bitmap and mask, with fitting to a rectangle and turning.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "document/MyGraphic.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TTextData : public TLayerData {
 public:
  TTextData() = default;
  ~TTextData() override = default;

  bool Initialized = false;
  QString TextFont;
  uint16_t TextSize = 0;
  // Font-type flags of the family (1 raster, 2 device, 4 TrueType).
  uint16_t FontType = 0;
  TColor TextColor = 0;
  // 0 left, 1 centred, 2 right.
  uint16_t TextAlign = 0;
  // Letter spacing in percent of the width of "M".
  int16_t SpacingX = 0;
  TFontStyles TextStyle{};
  // Degrees; positive turns clockwise on screen.
  int16_t TextAngle = 0;
  // Line spacing in percent.
  int16_t SpacingY = 0;
  bool AntialiasFont = false;
  // One-pixel outline in BorderColor.
  bool Border = false;
  int32_t Opacity = 0;
  bool Shadow = false;
  TColor ShadowColor = 0;
  int32_t ShadowDX = 0;
  int32_t ShadowDY = 0;
  int32_t ShadowOpacity = 0;
  int32_t ShadowBlur = 0;
  TLayerShadowStyle ShadowStyle = TLayerShadowStyle::lstBlur;
  TColor BorderColor = 0;
  // 0 none, 1 light, 2 strong (blur radius 2 x Blur).
  int32_t Blur = 0;
  // Negative: the block around the text is opaque, the letters are cut out.
  bool Invert = false;
  // Outer bevel.
  bool Txt3D = false;
  // The letters are filled with the pattern image Brush instead of TextColor.
  bool UseBrush = false;
  // Path of the pattern image; "%gwsdir%" may stand for the program folder.
  QString Brush;
  QStringList Lines;
  int32_t Reserved1 = 0;
  int32_t Reserved2 = 0;
  // Size of the last text bitmap rendered, before cropping; not stored in files.
  int32_t SaveWidth = 0;
  int32_t SaveHeight = 0;

  // Copies every field from another text payload; any other payload is ignored.
  void Assign(const TLayerData* NewData) override;
  // The payload record; strings in the Windows-1252 code page. Reading raises
  // EReadError for a record cut short or holding impossible lengths.
  void SaveToStream(QIODevice& Stream) override;
  void LoadFromStream(QIODevice& Stream) override;
  // Renders the layer when its bitmap is empty.
  void PrepareBitmaps(TLayerItem* Item) override;
  // A new 24-bit bitmap with the text black on white (reversed with Invert), read as a
  // mask: letters 0, background 255.
  // Empty when the block would exceed the decoders' pixel limit (a size or spacing no
  // picture can hold, as a damaged file may give).
  std::unique_ptr<TBitmap> CreateTextBitmap() const;
  // The width and height of the block CreateTextBitmap draws, before any turn.
  void TextBitmapExtent(int& W, int& H) const;

 private:
  void PrepareTextCanvas(TCanvas* C, int& Angle, int& Margin) const;
};

// What the renderer asks of the higher layers (installed by the main window); empty
// hooks fall back to the defaults described with each.
struct TTextDataHooks {
  // The program folder that "%gwsdir%" stands for in pattern paths, installed by the
  // main window's start-up (empty: the path unchanged).
  QString ProgramFolder;
  // Loads any supported image file, silently, into a plain bitmap (default: the
  // platform's image reader).
  std::function<bool(const QString& FileName, TBitmap* Bitmap)> LoadBitmapFile;
  // Loads a pattern image, silently, into its colours and its mask (255 - alpha); the
  // mask stays empty for an image without transparency (default: the platform's image
  // reader).
  std::function<bool(const QString& FileName, TBitmap* Bitmap, TBitmap* Mask)> LoadPattern;
};
extern TTextDataHooks TextDataHooks;
void ResetTextDataHooks();

// The width of "M" in the canvas font when Rotated, else 3.
int TextBlockMargin(TCanvas* Canvas, bool Rotated);
// Renders the text payload of Item into its bitmap and mask, and sets the layer's
// opacity and shadow. The layer's position does not change.
void RenderTextLayer(TLayerItem* Item);
// Picks the font size at which the text fills Rect and renders again when it changed.
void FitTextLayerToRect(TLayerItem* Item, const TRect& Rect);
// Adds Angle (rounded) to the text's angle and renders again.
void RotateTextLayer(TLayerItem* Item, double Angle);
// The top-left corner, in image pixels, of a new text layer of Width x Height in an image
// of ImageWidth x ImageHeight: centred in Visible (the part of the image on screen) when
// OldSel is the whole image, else at OldSel's top-left; then moved inside the image (its
// top-left edge wins for a layer larger than the image).
TPoint NewTextLayerPos(int Width, int Height, const TRect& OldSel, const TRect& Visible, int ImageWidth,
                       int ImageHeight);
