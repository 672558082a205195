// The tone curves of the curves dialog with no window, and their file (".gwc").
//
// A curve is a list of path vertices in a 256 x 256 plot: x the input level, y the row
// (output level = 255 - y). The file, little-endian, with no header length, version,
// padding or checksum: the 18 bytes "Glimmerwork Curves", one byte for the Bezier mode
// (0 polyline, 1 Bezier, for all four curves), then for the master, red, green and blue
// curve in turn a channel block: one byte "edited" (0 or 1), a signed 16-bit vertex count
// and that many 14-byte vertex records (PP, B1 and its flag byte, B2 and its flag byte,
// each point two signed 16-bit values). Bytes after the blue block are ignored.
//
// What a file holds is kept as read: vertex counts, order and coordinates are not checked
// against the dialog's editing rules.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <vector>

#include "document/PathData.h"

// The 18 bytes a curve file starts with.
QByteArray CurvesFileMagic();
// The size of a file of four curves of three vertices each.
constexpr int DefaultCurvesFileSize = 199;

using TCurveList = std::vector<TPathVertexData>;

// The four curves: 0 master (all three colour channels), 1 red, 2 green, 3 blue.
struct TCurveSet {
  bool BezierMode = true;
  std::array<TCurveList, 4> Lists;
  // The curve was edited (or read edited) since its last reset.
  std::array<bool, 4> Changed{};

  // Four default curves, none edited, Bezier mode.
  static TCurveSet Defaults();
  bool AnyChanged() const { return Changed[0] || Changed[1] || Changed[2] || Changed[3]; }
  friend bool operator==(const TCurveSet&, const TCurveSet&) = default;
};

// The identity: (0, 255), (128, 127), (255, 0) with implicit control points.
TCurveList DefaultCurveList();

// One 14-byte vertex record.
void StreamWriteVertex(QIODevice& Stream, const TPathVertexData& Vertex);
TPathVertexData StreamReadVertex(QIODevice& Stream);
// A 16-bit count, then the vertices. Reading appends to List: a count of 0 or below
// (read as signed) reads no vertex.
void StreamWriteVertexList(QIODevice& Stream, const TCurveList& List);
void StreamReadVertexList(QIODevice& Stream, TCurveList& List);

// The Bezier byte and the four channel blocks (no magic). Reading raises EReadError when
// the stream ends early, with Set partly replaced: use ReadCurvesFile for a whole file.
void WriteCurves(QIODevice& Stream, const TCurveSet& Set);
void ReadCurves(QIODevice& Stream, TCurveSet& Set);

// A whole file: the magic, then WriteCurves.
void WriteCurvesStream(QIODevice& Stream, const TCurveSet& Set);
// A whole file read into a fresh set, returned only when every block was read. Raises
// EReadError (empty message) when the magic differs, EReadError ("Erreur de lecture du
// flux") when the file ends early.
TCurveSet ReadCurvesStream(QIODevice& Stream);

// The file written through a temporary file renamed over FileName when complete (an old
// file stays as it was on failure): raises EWriteError.
void SaveCurvesFile(const QString& FileName, const TCurveSet& Set);
// The file read whole: raises EFOpenError when it cannot be opened, else as
// ReadCurvesStream.
TCurveSet LoadCurvesFile(const QString& FileName);
