// The bitmap and canvas that every image routine works on.
//
// TBitmap keeps its pixels in one block, rows top-down, each row padded to a
// multiple of 4 bytes. The 24-bit format stores each pixel as blue, green, red.
// TCanvas draws on a bitmap with the pixel rules of the classic Windows graphics
// interface: rectangles leave out their right and bottom edge, a line leaves out
// its last pixel, nothing is antialiased unless asked.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/EnumFlags.h"
#include "platform/Types.h"

class QPainter;
class TBitmap;

// Raised for a scan line outside the bitmap and other misuse of a bitmap.
class EInvalidGraphicOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Raised when the pixels of a bitmap cannot be allocated.
class EOutOfResources : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum class TTransparentMode { tmAuto, tmFixed };

struct TRGBQuad {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};
using TPaletteEntries = std::vector<TRGBQuad>;

inline TRGBQuad RGBQuad(TColor C) {
  return {static_cast<uint8_t>(GetBValue(C)), static_cast<uint8_t>(GetGValue(C)),
          static_cast<uint8_t>(GetRValue(C)), 0};
}
inline TColor QuadToColor(const TRGBQuad& Q) { return RGB(Q.rgbRed, Q.rgbGreen, Q.rgbBlue); }

// Bits per pixel of a format (pfDevice counts as 32).
int PixelFormatBits(TPixelFormat Format);
// Bytes of one row of Width pixels, padded to a multiple of 4.
int64_t BytesPerScanLine(int Width, int Bits);

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// One bit per style; TFontStyles is a set of them (empty: regular).
enum class TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
GW_ENUM_FLAGS(TFontStyle)
using TFontStyles = TFontStyle;
// Every style bit; a stored set is masked with it on reading.
inline constexpr TFontStyles AllFontStyles =
    TFontStyle::fsBold | TFontStyle::fsItalic | TFontStyle::fsUnderline | TFontStyle::fsStrikeOut;
enum class TFontQuality {
  fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural
};

// Raster operations of CopyRect and StretchDraw.
enum class TCopyMode { cmSrcCopy, cmSrcAnd, cmSrcInvert, cmSrcPaint, cmDstInvert, cmBlackness, cmWhiteness };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  // A pattern bitmap painted instead of the colour when set (not owned).
  TBitmap* Bitmap = nullptr;
};

struct TFont {
  QString Name = QStringLiteral("Tahoma");
  // Character height in pixels when negative (the usual form), cell height when positive.
  int Height = -11;
  TColor Color = clWindowText;
  TFontStyles Style{};
  // Angle of the text's baseline in tenths of a degree, counter-clockwise.
  int Orientation = 0;
  TFontQuality Quality = TFontQuality::fqDefault;
  int Charset = 1;
  int PixelsPerInch = 96;

  int Size() const;
  void SetSize(int Points);
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap* Owner);

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;
  TCopyMode CopyMode = TCopyMode::cmSrcCopy;
  // Origin of pattern brushes in the bitmap's coordinates.
  TPoint BrushOrigin;
  // HALFTONE stretching (area averaging on reduction) instead of dropping pixels.
  bool HalftoneStretch = false;

  TBitmap* Bitmap() const { return FOwner; }

  // The rectangle drawing is limited to: the bitmap, cut to the clip rectangle.
  TRect ClipRect() const;
  // Narrows the clip rectangle (a second call narrows it further).
  void IntersectClipRect(const TRect& R);
  // Replaces the clip rectangle.
  void SetClipRect(const TRect& R);
  // Removes every clip.
  void ResetClip();
  bool HasClip() const { return FHasClip; }

  // Colour of a pixel; -1 outside the bitmap or the clip.
  TColor Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor Color);

  void MoveTo(int X, int Y);
  // Line from the pen position to (X, Y), leaving out (X, Y) itself.
  void LineTo(int X, int Y);
  void Polyline(const TPoint* Points, int Count);
  void Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), static_cast<int>(Points.size())); }
  // Filled with the brush (alternate rule), outlined with the pen.
  void Polygon(const TPoint* Points, int Count);
  void Polygon(const std::vector<TPoint>& Points) { Polygon(Points.data(), static_cast<int>(Points.size())); }
  // Cubic Bezier segments: 1 + 3n points.
  void PolyBezier(const TPoint* Points, int Count);
  void PolyBezier(const std::vector<TPoint>& Points) { PolyBezier(Points.data(), static_cast<int>(Points.size())); }

  // Fills R (right and bottom edge excluded) with the brush, no outline.
  void FillRect(const TRect& R);
  // One-pixel frame inside R in the brush colour.
  void FrameRect(const TRect& R);
  // Outline with the pen inside the rectangle, interior with the brush. With a clear pen
  // the filled area is one pixel smaller on the right and at the bottom.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }

  // Text with its top-left corner at (X, Y) (turned about it by Font.Orientation); the
  // background is filled with the brush unless the brush style is bsClear.
  void TextOut(int X, int Y, const QString& Text);
  // Text clipped to R, drawn at (X, Y).
  void TextRect(const TRect& R, int X, int Y, const QString& Text);
  TPoint TextExtent(const QString& Text) const;  // X = width, Y = height
  int TextWidth(const QString& Text) const { return TextExtent(Text).X; }
  int TextHeight(const QString& Text) const { return TextExtent(Text).Y; }

  // Copies Source of the other canvas onto Dest of this one, stretching when the sizes differ.
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);
  void Draw(int X, int Y, TBitmap* Graphic);
  void StretchDraw(const TRect& Dest, TBitmap* Graphic);

  // Runs Paint with a painter set up from the pen, brush, font and clip of this canvas,
  // for drawing that the calls above do not cover. The owner is notified afterwards.
  void Paint(const std::function<void(QPainter&)>& PaintProc);

  // The QFont that Font stands for.
  QFont MakeQFont() const;

 private:
  friend class TBitmap;
  TBitmap* FOwner;
  bool FHasClip = false;
  TRect FClip;

  void PlotPen(int X, int Y, TColor Color);
  void HLineBrush(int X1, int X2, int Y);
  void ThinLine(int X1, int Y1, int X2, int Y2, bool LastPixel, int& DashPos);
  void WideLine(int X1, int Y1, int X2, int Y2);
  bool PenVisible() const { return Pen.Style != TPenStyle::psClear && Pen.Mode != TPenMode::pmNop; }
  bool BrushVisible() const { return Brush.Style != TBrushStyle::bsClear; }
  void Changed();
};

class TBitmap {
 public:
  TBitmap();
  TBitmap(int Width, int Height, TPixelFormat Format = TPixelFormat::pf24bit);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
  // Keeps the pixels of the common part; new pixels are white.
  void SetSize(int Width, int Height);
  // A new size whose bytes are left as they lie in memory, for a reader that writes every
  // byte of every row (padding included) at once; the old pixels are not kept.
  void SetSizeForOverwrite(int Width, int Height);
  void SetWidth(int Width) { SetSize(Width, FHeight); }
  void SetHeight(int Height) { SetSize(FWidth, Height); }

  TPixelFormat PixelFormat() const { return FFormat; }
  // Converts the pixels to the new format (to the palette's nearest colours for the
  // indexed formats).
  void SetPixelFormat(TPixelFormat Format);
  int BitsPerPixel() const { return PixelFormatBits(FFormat); }

  // Address of row Y (0 at the top). Raises EInvalidGraphicOperation outside the bitmap.
  uint8_t* ScanLine(int Y) {
    if (static_cast<unsigned>(Y) >= static_cast<unsigned>(FHeight)) RangeError(Y);
    return FBits.get() + static_cast<int64_t>(Y) * FStride;
  }
  const uint8_t* ScanLine(int Y) const {
    if (static_cast<unsigned>(Y) >= static_cast<unsigned>(FHeight)) RangeError(Y);
    return FBits.get() + static_cast<int64_t>(Y) * FStride;
  }
  // Byte step from one row to the next.
  int RowStride() const { return FStride; }
  int64_t ImageSize() const { return static_cast<int64_t>(FStride) * FHeight; }

  // Palette of the indexed formats (2, 16 or 256 entries); empty otherwise.
  const TPaletteEntries& Palette() const { return FPalette; }
  void SetPalette(const TPaletteEntries& Entries);

  bool Transparent = false;
  TTransparentMode TransparentMode = TTransparentMode::tmAuto;
  // The colour left out when Transparent is set; in tmAuto mode the bottom-left pixel.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Color);

  // Resolution in pixels per metre (0 when unknown), kept by the image codecs.
  int XPelsPerMeter = 0;
  int YPelsPerMeter = 0;

  TCanvas* Canvas();

  // Copies size, format, palette, pixels and transparency; nullptr empties the bitmap.
  void Assign(const TBitmap* Source);
  // Swaps the whole content of two bitmaps (handlers and canvas settings stay).
  void Exchange(TBitmap& Other);
  void Clear() { SetSize(0, 0); }

  // Called after every change of size, format or pixels made through the bitmap or its canvas.
  std::function<void(TBitmap*)> OnChange;
  void Changed();

  // A QImage sharing these pixels, for the 1, 8, 24 and 32-bit formats (4-bit and the
  // others give a converted copy). Valid while the bitmap keeps its size and format.
  QImage View();
  // A deep copy in a format Qt draws (RGB32 or ARGB32 for 32-bit with alpha).
  QImage ToImage(bool WithAlpha = false) const;
  // Replaces the content with the image, in the closest of our formats.
  void FromImage(const QImage& Image);

 private:
  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
  TPixelFormat FFormat = TPixelFormat::pf24bit;
  std::unique_ptr<uint8_t[]> FBits;
  TPaletteEntries FPalette;
  TColor FTransparentColor = clDefault;
  std::unique_ptr<TCanvas> FCanvas;

  [[noreturn]] void RangeError(int Y) const;
  void Reallocate(int Width, int Height, TPixelFormat Format, bool KeepPixels, bool Fill = true);
};

// Colour of pixel (X, Y) of a bitmap of any format, and its writing (the nearest palette
// entry for the indexed formats). Unchecked beyond the scan line test.
TColor GetBitmapPixel(const TBitmap& Bitmap, int X, int Y);
void SetBitmapPixel(TBitmap& Bitmap, int X, int Y, TColor Color);

// Default palettes of the indexed formats.
TPaletteEntries DefaultPalette(int Bits);
// Index of the palette entry nearest to the colour (sum of squared differences).
int NearestPaletteIndex(const TPaletteEntries& Palette, uint8_t R, uint8_t G, uint8_t B);
