// Zoomed drawing of a bitmap onto a canvas: the zoom follows a fit mode, the drawn size
// follows the zoom and the position follows an anchor inside the canvas region that
// belongs to the image. Only the part of the bitmap that falls inside the region is
// drawn, so drawing costs in proportion to the region, not to the bitmap.
#pragma once

#include "pixel/RectUtils.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// How the zoom is chosen: 1, fit the region's width, its height, inside both, or as set.
enum class TAjustement { ajNone, ajWidth, ajHeight, ajWidthHeight, ajManual };
enum class TMoveDirection { mdLeft, mdRight, mdUp, mdDown };

// StretchBlt of a plain copy (with the area-averaging reduction when Halftone) over bands
// of the clipped target's rows on the cores; the same bytes as one call.
void StretchCopyBands(TBitmap* Dest, const TRect& DestRect, const TBitmap* Source, const TRect& SourceRect,
                      bool Halftone, const TRect& DestClip);

// Zoom that fits Bitmap into R: Kind 1 by width, 2 by height, 3 the smaller of both, any
// other Kind 1. 0 without a bitmap, for an empty bitmap or an empty R.
double ZoomForRegion(const TBitmap* Bitmap, const TRect& R, int Kind);

class TImageZoom {
 public:
  TImageZoom() = default;
  TImageZoom(const TImageZoom&) = delete;
  TImageZoom& operator=(const TImageZoom&) = delete;

  // Neither the bitmap nor the canvas is owned.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  TCanvas* Canvas() const { return FCanvas; }
  // The region becomes the canvas's clipping rectangle (empty without a canvas).
  void SetCanvas(TCanvas* Value);
  const TRect& Region() const { return FRegion; }
  void SetRegion(const TRect& Value);

  int X() const { return FX; }
  int Y() const { return FY; }
  // Writing a position makes the anchor poManual.
  void SetX(int Value);
  void SetY(int Value);
  double Zoom() const { return FZoom; }
  // A zoom of 0 or below counts as 1; the fit mode becomes ajManual in every case.
  void SetZoom(double Value);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Sets the zoomed width (height) and derives the zoom from it; 0 or below is ignored.
  void SetWidth(int Value);
  void SetHeight(int Value);
  TAjustement Ajustement() const { return FAjustement; }
  void SetAjustement(TAjustement Value);
  TPosition Position() const { return FPosition; }
  // Re-anchors without recomputing the zoom.
  void SetPosition(TPosition Value);

  // Draw in the smoothing (area averaging) stretch mode.
  bool Optimized = false;
  // When enlarging, snap the drawing to whole source pixels.
  bool AdjustDraw = false;
  // A printer's canvas: no stretch-mode change, no snapping, transparency ignored, no
  // erasing of the bands around the image.
  bool IsPrinterCanvas = false;

  bool CanDraw() const { return FBitmap && FCanvas; }
  // Recomputes the zoom from the fit mode, the zoomed size and the position.
  void Update();
  // Draws the visible part; returns the canvas rectangle drawn, cut to the region (empty
  // when nothing is drawn). With Erase the uncovered part of the region gets the brush.
  TRect Draw(bool Erase);
  // Scrolls by (DX, DY), limited so that the image's edges do not pass the region's,
  // and draws; the empty rectangle when nothing moved.
  TRect Move(int DX, int DY, bool Erase);
  TRect ImageRect() const { return {FX, FY, FX + FWidth, FY + FHeight}; }
  bool CanMove(TMoveDirection Direction) const;

 private:
  TBitmap* FBitmap = nullptr;
  TCanvas* FCanvas = nullptr;
  TRect FRegion;
  int FX = 0;
  int FY = 0;
  double FZoom = 1.0;
  int FWidth = 0;
  int FHeight = 0;
  TAjustement FAjustement = TAjustement::ajNone;
  TPosition FPosition = TPosition::poTopLeft;

  void Reanchor();
};
