// The outline of a selection shape and everything that needs it: free-hand recording,
// the outline kept relative to its bounds and mapped onto any window rectangle,
// drawing of every shape kind in marching or exclusive-or styles onto a bitmap or a
// canvas, hit tests, tracing a mask into an outline and filling it back, mirrors,
// quarter turns, growing and scaling, and the .gws selection file.
//
// Exclusive-or styles draw into whatever bitmap they are given: the view keeps an
// overlay bitmap for them, so drawing the same figure twice erases it.
#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Types.h"

enum class TMyShape : uint8_t {
  ssRect,
  ssEllipse,
  ssRoundRect,
  ssLine,
  ssLineWidth,
  ssTriangle1,
  ssTriangle2,
  ssTriangle3,
  ssTriangle4,
  ssLosange,
  ssPolygon,
  ssPolyline,
  ssBitmap
};

enum class TShapeStyle : uint8_t { stCustom, stXOrDot, stXOr, stAnimate, stAnimateNoSwap };

using TShapePointArray = std::vector<TPoint>;
using TShapeByteArray = std::vector<uint8_t>;

struct TPointsData {
  TShapePointArray Points;
  TRect Bounds;
};

struct TPointsDataEx {
  TShapePointArray Points;
  TShapeByteArray Flags;
  TRect Bounds;
};

// Edge flags of a bitmap-shape point: the side of the pixel that lies on the outline.
constexpr uint8_t sfLeft = 1;
constexpr uint8_t sfTop = 2;
constexpr uint8_t sfRight = 4;
constexpr uint8_t sfBottom = 8;

// Settings shared by every shape manager of the program.
struct TShapeSettings {
  // Free-hand points closer than this to the last one on both axes are dropped.
  int MinPointDistance = 3;
  // The file routines report a damaged file with the invalid-data error box.
  bool ShowShapeErrors = true;
  // Width in pixels of ssLineWidth.
  int ShapeLineWidth = 1;
  // Dash phase advance of stAnimate per drawing.
  int AnimIncrement = 2;
  // Corner size divisor of rounded rectangles (4, 3 or 2).
  int CornerDivisor = 4;
};
extern TShapeSettings ShapeSettings;
// Back to the defaults.
void ResetShapeSettings();
// The corner radius of the rounded rectangle fitted to R.
int ShapeCornerRadius(const TRect& R);

// The vertices of the last polygonal shape computed by ShapeToPoints, PreparePoints or
// drawing; valid until the next computation.
extern TPoint ShapeVertices[8];

// Even-odd test of P against Points[0..High]; false when High < 2.
bool PtInPolygon(const TPoint& P, const TPoint* Points, int High);
// The vertices of a polygonal shape filling R into Vertices (room for 8); the count,
// 0 for the other shapes.
int ShapeToPoints(TMyShape Shape, const TRect& R, TPoint* Vertices);

// The .gws shape code of a simple shape: -(Shape + 1).
inline int EncodeShapeCode(TMyShape Shape) { return -(static_cast<int>(Shape) + 1); }
inline TMyShape DecodeShapeCode(int Code) { return static_cast<TMyShape>(-Code - 1); }
inline bool IsShapeCode(int Code) { return Code >= -10 && Code <= -1; }

// Text lines of the .gws file: at most 254 bytes written, then CR LF.
void WriteShapeLine(QIODevice& Stream, const QByteArray& Text);
// Reads up to CR, LF or the end; a second line-end byte right after the first belongs
// to the same line end. False at the end of the stream with nothing read, and for a line
// of more than 64 KiB, which no shape file holds.
bool ReadShapeLine(QIODevice& Stream, QByteArray& Line);
QByteArray PointToText(const TPoint& P);
// False when the text is not two decimal numbers joined by ";".
bool TextToPoint(const QByteArray& Text, TPoint& P);

struct TShapeAttrs {
  TPenMode PenMode = TPenMode::pmCopy;
  TColor Color1 = clBlack;
  TColor Color2 = clWhite;
};

class TShapeManager {
 public:
  TShapeManager();
  ~TShapeManager();

  // Dash phase 0..7 of the animated style.
  int AnimStep = 0;

  void Clear();
  void Assign(const TShapeManager* NewShapeManager);
  // The two colours of the animated styles.
  void SetColors(TColor Color1, TColor Color2);
  const TShapeAttrs& Attrs(int Index) const { return FAttrs[Index]; }

  // Free-hand recording in window coordinates.
  void BeginPoints(const TPoint& P);
  // -1 when P is too close to the last point, else its index.
  int AddPoint(const TPoint& P);
  // (0, 0) when nothing is recorded.
  TPoint LastPoint() const { return FWinData.Points.empty() ? TPoint{} : FWinData.Points.back(); }
  TPoint FirstPoint() const { return FWinData.Points.empty() ? TPoint{} : FWinData.Points.front(); }
  // Removes the last point; the bounds of those left (corners inclusive).
  TRect DeleteLastPoint();
  void Offset(int DX, int DY);
  // Keeps the recorded points as the reference outline, divided by Factor (the zoom).
  void EndPoints(double Factor);
  void CancelPoints();
  bool UpdatingPoints() const { return FUpdatingPoints; }

  int PointsCount() const;
  TPoint GetPoint(int Index) const;
  int GetPoints(TPointsDataEx& Data, bool Flags) const;
  int SetPoints(const TPointsDataEx& Data);
  // The reference outline (image pixels from its top-left) and the window outline.
  const TPointsDataEx& RefData() const { return FRefData; }
  const TPointsData& WinData() const { return FWinData; }

  const TRect& BmpClipRect() const { return FBmpClipRect; }
  void SetBmpClipRect(const TRect& R) { FBmpClipRect = R; }

  // Draws Shape filling R. On a bitmap, plotting is clipped to BmpClipRect; on a canvas
  // to the canvas's clip rectangle. Exclusive-or styles XOR their pixels.
  void Draw(TBitmap* Dest, TRect R, TMyShape Shape, TShapeStyle Style);
  void Draw(TCanvas* Dest, TRect R, TMyShape Shape, TShapeStyle Style);
  // The vertices of a polygonal shape in R; First and Count are left alone for shapes
  // without vertices.
  void PreparePoints(TRect R, TMyShape Shape, const TPoint*& First, int& Count);
  bool PtInShape(const TRect& R, const TPoint& P, TMyShape Shape);
  // 0 mirror top-bottom, 1 left-right, 2 quarter turn clockwise, 3 counter-clockwise,
  // 4 half turn.
  void Transform(int Flag);

  // Traces the pixels of a 24-bit bitmap whose first byte is at most Seuil; the traced
  // rectangle in the bitmap's coordinates, (0, 0, -1, -1) when nothing is traced.
  TRect MaskToPoints(const TBitmap* Bitmap, uint8_t Seuil);
  // Traces the pixels within Tolerence of Color on each channel.
  TRect BmpToPoints(const TBitmap* Bitmap, TColor Color, uint8_t Tolerence);
  // Grows (N > 0) or shrinks (N < 0) a bitmap shape; Result is set only when done.
  bool InflateEx(int N, TRect& Result);
  // Scales a bitmap shape to NewW x NewH; Result is set only when done.
  bool ScaleEx(int NewW, int NewH, TRect& Result);
  // A bitmap shape whose reference extent is wider than MaxW or taller than MaxH is traced
  // again at a size fitted into them, drawn there straight from its runs: a shape for an
  // image never needs more pixels than the image, and each later change of the shape
  // (turns, growing, scaling) makes a bitmap of its extent. True when it was fitted.
  bool FitBitmapShape(int MaxW, int MaxH);
  // Fills the bitmap shape into Dest at (X, Y), each reference pixel Sx x Sy large.
  void FillBitmapShape(TBitmap* Dest, const TRect& Clip, int X, int Y, double Sx, double Sy, TColor Color) const;

  // The .gws file.
  bool SaveToStream(QIODevice& AStream, TMyShape AShape, const TRect& ABounds);
  bool LoadFromStream(QIODevice& AStream, TMyShape& AShape, TRect& ABounds);
  // Raises EFCreateError / EFOpenError when the file cannot be created or opened.
  bool SaveToFile(const QString& FileName, TMyShape AShape, const TRect& ABounds);
  bool LoadFromFile(const QString& FileName, TMyShape& AShape, TRect& ABounds);

 private:
  TPointsDataEx FRefData;
  TPointsData FWinData;
  bool FUpdatingPoints = false;
  TShapeAttrs FAttrs[3];
  TRect FBmpClipRect{-99999, -99999, 99999, 99999};

  void PrepareWinPoints(const TRect& R);
  void TransformBitmapShape(int Flag);
  // A white 24-bit bitmap of the reference size with the shape filled black.
  void FillShapeBitmap(TBitmap& Bmp, int Extra, int Offset) const;
  void DrawShape(TCanvas* Canvas, TBitmap* Target, const TRect& Clip, TRect R, TMyShape Shape, TShapeStyle Style);
  bool PtInBitmapShape(const TRect& R, const TPoint& P) const;
  void ReadVectorial(QIODevice& AStream, TMyShape& AShape, TRect& ABounds, bool& SimpleShape);
  void ReadBinary(QIODevice& AStream);
  void FinishRead();
};
