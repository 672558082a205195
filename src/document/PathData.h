// A vector path with no window: an ordered list of vertices, each with two optional cubic
// Bezier control points, open or closed, straight or curved; its geometry (Bezier
// sampling, default control points, bounds, whole-path transforms, basic shapes, the
// polygon of a selection made into a path), its rendering as a filled polygon and as a
// traced line, its file (".gwv") and the memorised path that the path editor brings back.
//
// Coordinates are image pixels. Every point read from the path (Point, EffectiveB1,
// EffectiveB2 and everything built on them) goes through the pending transformation
// when there is one, each coordinate rounded; the stored vertices change only when the
// transformation is validated.
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "document/ShapeManager.h"
#include "pixel/RectUtils.h"
#include "pixel/TransformData.h"
#include "platform/BmpCodec.h"
#include "platform/Types.h"

class TBitmap;

// One vertex: PP the point, B1 the incoming control point (towards the previous vertex),
// B2 the outgoing one. A control point that is not initialised is the default one: a
// third of the way towards the neighbouring vertex.
struct TPathVertexData {
  TPoint PP;
  TPoint B1;
  bool B1Initialized = false;
  TPoint B2;
  bool B2Initialized = false;
  void Assign(const TPathVertexData& Data) { *this = Data; }
  friend bool operator==(const TPathVertexData&, const TPathVertexData&) = default;
};

// The path as a list of points: in Bezier mode a chain of cubic segments (the first
// point, then outgoing control point, incoming control point and end vertex for each
// segment), otherwise a polyline.
struct TPathPointsData {
  TFloatPointArray Points;
  int Count = 0;
  bool BezierMode = false;
};

// Cubic Bezier sampling of the segment P0 (vertex), P1 (its outgoing control point), P2
// (the next vertex's incoming control point), P3 (the next vertex): (|P0P1| + |P1P2| +
// |P2P3|) div 8 steps (integer distances of the rounded points), at least 1; the samples
// are t = i / steps for i = 1 .. steps.
int BezierSteps(const TPoint& P0, const TPoint& P1, const TPoint& P2, const TPoint& P3);
// The samples rounded to pixels (hit tests, bounds), appended to Out.
void SampleBezier(const TPoint& P0, const TPoint& P1, const TPoint& P2, const TPoint& P3, std::vector<TPoint>& Out);
// The samples in floating point (strokes, traces), appended to Out; the step count comes
// from the rounded points.
void SampleBezierF(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& P3,
                   TFloatPointArray& Out);

class TPathData {
 public:
  TPathData();
  ~TPathData();
  TPathData(const TPathData& Other);
  TPathData& operator=(const TPathData& Other);

  // The stored vertices (without the pending transformation).
  std::vector<TPathVertexData> Vertices;
  bool BezierMode = false;
  bool Closed = false;
  // Dragging one control point mirrors it to the other; default control points mirror
  // the nearer one.
  bool SymetricBesierPoints = true;
  // 0 none, 1 the open ends join the left and right image borders, 2 the top and bottom
  // ones (tone curves).
  int JoinBorder = 0;
  // Size of the image the path lies on: bounds checks, clamps and the traced scale.
  int ImageWidth = 0;
  int ImageHeight = 0;
  // Cell width of the view's grid in image pixels while points align to it (0: no
  // grid): default control points and mirrored ones snap to it (AlignToGrid).
  double GridWidth = 0;

  int Count() const { return int(Vertices.size()); }
  bool Empty() const { return Vertices.empty(); }
  // Frees every vertex and the pending transformation (mode flags stay).
  void Clear();

  // Neighbours: -1 when there is none. The last vertex's next (the first's previous) is
  // the other end only when Closed and there are more than 2 vertices.
  int NextVertex(int I) const;
  int PrevVertex(int I) const;
  // A segment I -> J is straight when I has no initialised B2 and J no initialised B1.
  bool StraightSegment(int I, int J) const;

  // The pending transformation (nullptr: none).
  TAffineTransformation* Transformation() const { return FTransform.get(); }
  // A copy of Value becomes the pending transformation; nullptr drops it.
  void SetTransformation(const TAffineTransformation* Value);
  // Every vertex and every initialised control point takes its transformed, rounded
  // value and the transformation goes; false when there was none.
  bool ValidateTransformation();

  // Effective points, through the pending transformation.
  TPoint Point(int I) const;
  TPoint EffectiveB1(int I) const;
  TPoint EffectiveB2(int I) const;

  // Half-open bounds: Flag 0 the vertices, 1 also every effective control point (Bezier
  // mode), 2 the exact extent of the drawn segments. (0, 0, 0, 0) when empty.
  TRect BmpBounds(int Flag) const;

  // Whole-path operations; each returns true when it changed something. CheckBounds
  // keeps the path (with control points) inside ImageWidth x ImageHeight (an axis of
  // unknown size, 0, is not limited).
  bool Translate(int DX, int DY, bool CheckBounds);
  // About the image origin; with CheckBounds a factor that would take the path beyond
  // the image becomes the whole part of what fits, and a path already beyond it (no
  // whole factor fits) stays as it is.
  bool Scale(double ZX, double ZY, bool CheckBounds);
  // Scales the path (never up when ReduceOnly) so that BmpBounds(1) fits Bounds, then
  // centres it there. An axis on which the path is one pixel wide puts no limit on the
  // factor; Bounds one pixel wide or less on an axis where the path is wider leave the
  // path as it is.
  bool AutoScaleAndPos(const TRect& Bounds, bool ReduceOnly);
  // 0 horizontal flip, 1 vertical flip, 2 quarter turn clockwise, 3 counter-clockwise,
  // 4 half turn, within BmpBounds(2).
  bool BasicTransform(int Flag);
  bool ResetControlPoints();
  bool DefaultControlPoints();
  // Mode 0: default control points of vertex I; 1: B1 mirrors an initialised B2; 2: B2
  // mirrors an initialised B1.
  void SetVertexControlPoints(int I, int Mode);
  // Mirror of Q through V: 2V - Q.
  static TPoint MirrorPoint(const TPoint& Q, const TPoint& V) { return TPoint(2 * V.X - Q.X, 2 * V.Y - Q.Y); }
  // With a grid (GridWidth > 0) each coordinate c becomes Trunc(Trunc(c / g) * g); no
  // clamp. Without one the point stays.
  TPoint AlignToGrid(const TPoint& P) const;

  void CreateListOfPoints(TPathPointsData& Data) const;
  // Replaces the path by a shape in Bounds (closed; ellipse and rounded rectangle as
  // Bezier curves, the polygonal shapes as polylines; other shapes leave it empty).
  void CreateBasicShape(TMyShape Shape, const TRect& Bounds);
  // Replaces the path by a closed polyline through the points (image pixels), keeping a
  // point only when it lies at least Spacing away on one axis from the last kept one.
  void FromPolygon(const std::vector<TPoint>& Points, int Spacing);

 private:
  std::unique_ptr<TAffineTransformation> FTransform;
};

// The filled polygon of the path, its BmpBounds(2) top-left moved to (X, Y): FillColor
// inside, EdgeWidth 1 an antialiased one-pixel outline in EdgeColor, more a thick outline,
// 0 none; Alpha percent; within RClip (empty: the whole bitmap). Nothing below 2 vertices.
void DrawPathInBitmap(const TPathData& Path, TBitmap* Bitmap, int X, int Y, TColor EdgeColor, int EdgeWidth,
                      TColor FillColor, bool Antialias, int Alpha, const TRect& RClip);

// Traces the path scaled from its image (ImageWidth x ImageHeight) into DestRect: without
// a callback as antialiased one-pixel lines in Color at Alpha, with one every pixel of
// the lines goes to the callback instead (curve dialogs); MinStep is the least distance
// on one axis between points drawn to along a curve.
using TTraceCallback = std::function<void(int X, int Y)>;
void TracePath(TBitmap* Bitmap, const TRect& DestRect, const TPathData& Path, TColor Color, int Alpha, int MinStep,
               const TTraceCallback& Callback, const TRect& Clip);

// The path file (".gwv"): magic "Glimmerwork Path", 32 reserved bytes, int32 Bezier
// flag, closed flag and vertex count, then 8 (polyline) or 32 (Bezier) bytes a vertex,
// little-endian, coordinates relative to BmpBounds(1)'s top-left.
constexpr int PathFileHeaderSize = 60;
// What the readers accept: at most this many vertices (and never more than the bytes
// left hold), coordinates within an image's largest side either way, and a path (its
// vertices and set control points) spanning no more than that side, so that what was
// read can be saved and read again.
constexpr int PathFileMaxVertices = 1 << 20;
constexpr int PathFileMaxCoordinate = MaxDecodedSide;
// Writes the path as it shows (through a pending transformation); false on a write error.
bool WritePathStream(const TPathData& Path, QIODevice& Stream);
// Reads a path file into Vertices, BezierMode and Closed (the other fields stay); false,
// with Path emptied, for a file that is not a path file, ends early, holds more vertices
// than its bytes or coordinates no image could hold.
bool ReadPathStream(QIODevice& Stream, TPathData& Path);
// The whole file through a temporary file renamed over FileName on success; Error gets
// the system's message on failure.
bool SavePathFile(const TPathData& Path, const QString& FileName, QString* Error = nullptr);

// The memorised path: the path of the last path mode, offered again only on an image of
// the same size. Program-wide (reset with the program state).
void MemorizePath(const TPathData& Path);
// True when a path is memorised for an image of Width x Height and has a vertex.
bool MemPathAvailable(int Width, int Height);
// Clears Path and gives it the memorised Bezier mode and closed flag, and the memorised
// vertices when the path was taken from an image of Path's ImageWidth x ImageHeight;
// false when no vertex was restored.
bool RestoreMemPath(TPathData& Path);
void FreeMemPath();
