// Tone curves: four curves (master, red, green, blue) sampled into 256-entry tables; the
// master table is added to each channel's table as an offset, and every pixel of the work
// rectangle maps its blue, green and red bytes through the combined tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "commands/CommandRecord.h"
#include "document/CurveFile.h"

class TBitmap;

using TCurveTable = std::array<uint8_t, 256>;
// Indexed as the curves: 0 master, 1 red, 2 green, 3 blue.
using TCurveTables = std::array<TCurveTable, 4>;

// Entry i = i.
TCurveTable IdentityCurveTable();

// A curve as it is sampled, drawn and edited. A curve whose walk (its segments' lengths,
// control polygons included) stays within 2^24 pixels, as every curve the editor makes
// does, is returned as it is. A longer one, which only a made-up curve file holds, would
// keep the program busy for minutes: its points and control points are brought into the
// box -256 .. 511 on both axes (the plot with a plot's width around it), which changes
// nothing inside the plot but the shape of such a curve there.
TCurveList TractableCurve(const TCurveList& List, bool BezierMode);

// The path a curve is edited and sampled as (the curve made tractable first): the vertices of List in the 256 x 256 plot,
// open, joined to the left and right borders, in Bezier or polyline mode. Every inner
// vertex gets both control points made explicit at their effective places (which leaves
// the curve as it is); the end vertices keep theirs.
TPathData CurvePath(const TCurveList& List, bool BezierMode);

// Samples a curve: the path of CurvePath is walked as a traced line (curves through
// samples at least 7 pixels apart on one axis), and each pixel (x, y) it visits with x in
// 0..255 sets entry x to 255 - y clamped to 0..255, a later visit overwriting an earlier
// one; the horizontal joins reach from the first vertex to x = 0 and from the last to
// x = 256. A curve of fewer than two vertices gives the identity.
TCurveTable SampleCurveTable(const TCurveList& List, bool BezierMode);
// The four tables of a set: a curve not marked changed gives the identity.
TCurveTables BuildCurveTables(const TCurveSet& Set);

// Red, green and blue tables: channel[i] := clamp(master[i] + channel[i] - i, 0, 255).
void CombineMasterCurve(TCurveTables& Tables);
// Every pixel of Rect (cut to the bitmap) through the combined tables: blue through
// Tables[3], green through [2], red through [1]. Bands of rows on the cores.
void ApplyCurveTables(TBitmap* Bitmap, const TCurveTables& Tables, TRect Rect);

// The values of CurvesRecord for four sampled tables (not yet combined), and back.
TCommandValues CurveTableValues(const TCurveTables& Tables);
TCurveTables CurveTablesOf(const TCommandValues& Values);

// The curves command: 1024 values, the four tables as sampled ("M0".."M255", "R0"..,
// "G0"..,"B0".."B255", each 0..255, the identity by default; not stored: the dialog keeps
// its curves and its curve file), combined and applied within the work rectangle, kept
// inside the selection's shape with a soft edge.
extern const TCommandRecord CurvesRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& CurvesCommands();
