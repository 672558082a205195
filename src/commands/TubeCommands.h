// The tube ("Clearsheet"): a decoration picture with transparency laid over the current
// layer inside the work rectangle, stretched over it as a frame, repeated as a pattern,
// or scaled and placed at one of nine anchors, at an opacity.
//
// The picture is outside input: the dialog (or the batch's tube panel) loads it through the
// load dispatch and makes the record that carries it (TubeRecordWith); commands/ knows no
// files. Repeat, batch work and tests run that record, with or without a window, and get
// the same pixels. The record listed in the registry carries no picture and finds nothing
// to do, unless a record carrying one was registered at run time under the same item
// (RegisterTube): that is how a run with no window finds the tube by the item's name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/CommandRecord.h"
#include "platform/Graphics.h"

// A tube as loaded: its colours and its mask (255 - alpha: 0 opaque, 255 transparent),
// both 24-bit and of one size, before any quarter turn.
struct TTubePicture {
  TBitmap Colours;
  TBitmap Mask;
  bool Empty() const;
};

// The tube's ways of covering the rectangle (the value "Mode").
enum TTubeMode { tmFrame = 0, tmPattern = 1, tmPosition = 2 };

// Largest tube accepted, in pixels (a larger picture is refused when it is loaded), and
// largest tube once scaled in the position mode (a larger one is not drawn).
constexpr int64_t MaxTubePixels = int64_t{1} << 25;
constexpr int64_t MaxScaledTubePixels = int64_t{1} << 27;

// "Mode" (0 frame, 1 pattern, 2 position; 0), "Opacity" (10..100, 100), "Scale" (3..30
// tenths, 10; position mode only), "Angle" (the quarter turn given to the tube: 0, 90, 180
// or 270 degrees clockwise; any other value none), "Position" (the anchor 0..8, top-left
// to bottom-right row by row, 4 the centre). An undo step of the bitmap and the mask; kept
// inside the selection's shape with a soft edge. Drawn through the tube's mask into the
// bitmap, or merged into the bitmap and its alpha mask when painting on alpha.
extern const TCommandRecord TubeRecord;
// The same record drawing Tube.
TCommandRecord TubeRecordWith(std::shared_ptr<const TTubePicture> Tube);

// Colours and Mask turned by Angle degrees: 90 a quarter turn clockwise, 180 a half turn,
// 270 a quarter turn counter-clockwise, any other value nothing.
void TurnTube(TBitmap* Colours, TBitmap* Mask, int Angle);
// The size of a W x H tube at Scale tenths in the position mode: each side rounded, halves
// to even, and never below one pixel.
void ScaledTubeSize(int W, int H, int Scale, int& Width, int& Height);

// The tube in one pass (what the record runs): nothing for an empty tube.
void DrawTube(const TCommandPass& P, const TTubePicture& Tube);

// The tube drawn with Values over the whole of Bitmap (and Mask, which may be nullptr or
// empty), with no window: what the batch runs on each picture. False when there is nothing
// to do (empty tube or bitmap, a scaled tube too large).
bool DrawTubeOnBitmap(const TTubePicture& Tube, const TCommandValues& Values, TBitmap* Bitmap, TBitmap* Mask,
                      const TCommandContext& Context = {});

// Registers the record carrying Tube under the item "MenuClearsheet", in place of the
// registry's own (nullptr or an empty tube: the registration is withdrawn). The tube panel
// of the batch does so while it holds a tube.
void RegisterTube(std::shared_ptr<const TTubePicture> Tube);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& TubeCommands();
