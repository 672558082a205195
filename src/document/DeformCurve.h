// The curve a picture is bent along (the deformation along a curve): its vertices on the
// reduced editing picture, the offsets it traces into a rectangle of the layer, the bend
// of one bitmap, and its file (".gwd"), which keeps the curve relative to the axis in a
// fixed 777 x 777 space so that it replays on a picture of any size.
#pragma once

#include <QIODevice>
#include <QString>
#include <vector>

#include "document/PathData.h"
#include "pixel/CurveDeform.h"

// The curve as the editor holds it.
struct TDeformCurve {
  // Horizontal axis: columns move up and down; vertical axis: rows move left and right.
  bool Horizontal = true;
  // Smooth segments (with the default control points) or straight ones.
  bool Bezier = true;
  // The editing picture the vertices lie on.
  int EditWidth = 0;
  int EditHeight = 0;
  std::vector<TPoint> Vertices;
  friend bool operator==(const TDeformCurve&, const TDeformCurve&) = default;
};

// The straight curve of three vertices on the axis through the middle of a W x H picture.
std::vector<TPoint> DefaultDeformVertices(int W, int H, bool Horizontal);
// The curve as a path: open, joined to the borders across the axis, with the default
// control points in Bezier mode, on its editing picture.
TPathData DeformCurvePath(const TDeformCurve& Curve);

// The curve's offset from the middle axis for every column (horizontal axis) or row of a
// Width x Height rectangle, in its pixels; places the curve does not reach are 0.
std::vector<int> TraceCurveOffsets(const TDeformCurve& Curve, int Width, int Height);

// The offsets of the final pass are smoothed over 12 places with smooth segments, 3 with
// straight ones; the preview's over 1.
constexpr int DeformSmoothBezier = 12;
constexpr int DeformSmoothLines = 3;
constexpr int DeformSmoothPreview = 1;

// Bends Rect of Src (clipped to it) into Dest along the curve (see DeformByOffsets), the
// offsets traced into Rect and smoothed over Smooth places.
void DeformCurveBitmap(const TDeformCurve& Curve, TBitmap* Src, TBitmap* Dest, TRect Rect, TColor BackColor,
                       TAntialiasMode Mode, bool LayerMode, int Smooth);
// A rectangle of Width x Height is long enough along the curve's axis to be bent.
bool DeformCurveFits(bool Horizontal, int Width, int Height);

// The curve file. Byte layout, little-endian: the 24 characters of its name, int32 0, the
// axis byte (non-zero horizontal), the segment byte (non-zero smooth), int16 vertex count
// N (0 or less: none), then N records of 14 bytes: the vertex, its first control point
// and flag, its second control point and flag (points as two int16).
constexpr int DeformCurveHeaderSize = 32;
constexpr int DeformCurveRecordSize = 14;
// The fixed space the file's coordinates span on each axis.
constexpr int DeformCurveSpace = 777;
// The most vertices a curve file may announce (its count is a 16-bit number).
constexpr int DeformCurveMaxVertices = 32767;

// A curve as the file holds it: coordinates relative to the axis, in the 777 space.
struct TDeformCurveFile {
  bool Horizontal = true;
  bool Bezier = true;
  std::vector<TPathVertexData> Vertices;
  friend bool operator==(const TDeformCurveFile&, const TDeformCurveFile&) = default;
};

// The editor's vertices (on a W x H editing picture) in the file's space, and back. Every
// coordinate of the vertex and both control points is moved by the axis and scaled by
// 777 / W and 777 / H (W / 777 and H / 777 back), rounded half to even.
TDeformCurveFile StoredDeformCurve(const std::vector<TPathVertexData>& Vertices, bool Horizontal, bool Bezier, int W,
                                   int H);
std::vector<TPathVertexData> EditorDeformVertices(const TDeformCurveFile& File, int W, int H);

// Writes the whole file; raises the stream's error when a write fails.
void WriteDeformCurveStream(QIODevice& Stream, const TDeformCurveFile& File);
// Reads a file into Out, which changes only when the file is whole: its name, and the N
// records its count announces (checked against the bytes left before they are read);
// bytes after the last record are ignored. False with Out untouched otherwise.
bool ReadDeformCurveStream(QIODevice& Stream, TDeformCurveFile& Out);
// The file on disk: saved through a temporary file renamed over FileName on success,
// read whole and checked before Out changes. Error gets the reason on failure.
bool SaveDeformCurveFile(const QString& FileName, const TDeformCurveFile& File, QString* Error = nullptr);
bool LoadDeformCurveFile(const QString& FileName, TDeformCurveFile& Out, QString* Error = nullptr);
