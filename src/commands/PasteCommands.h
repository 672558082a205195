// The Edit menu's pastes that change the image, and the picture of a file opened as a layer: the pasted picture as a new layer (with
// its own mask, with the mask taken from the picture's right half, or as the mask of a
// layer of one colour), pasted into the selection (centred in it, or fitted to it first),
// or written into the current layer's alpha channel. Each is a whole-document record
// handed the picture and its mask by whoever read the clipboard (TDocumentRun::Pattern and
// PatternMask; the mask may be missing) and, for a new layer, where it goes (the values
// "Placed", "Left" and "Top", in image pixels); the routine itself knows no clipboard and no
// window. A run handed no picture, or on an image that is not true colour, makes no step
// and tells the user the clipboard holds nothing to paste (the paste into the selection,
// that there is no pixel to work on).
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// The picture as a new layer above the current one, made current and named as the next
// new layer, at its place (centred in the image when no place is given). Its
// values "Opacity" (1..100) and "BlendMode" give the layer the copied layer's.
extern const TCommandRecord PasteLayerRecord;
// The picture with the mask handed beside it (the two halves of the clipboard's picture)
// as a new layer at its place (centred in the image without one).
extern const TCommandRecord PasteImageAndMaskRecord;
// The picture as the mask of a new layer of the colour "Color", at its place (centred in
// the image without one).
extern const TCommandRecord PasteMaskRecord;
// The picture merged into the current layer, centred in the selection's rectangle (the
// whole layer when none is shown), kept inside the selection's shape and its rectangle;
// fitted: first scaled by one factor, up or down, to the rectangle's width or height.
// Refused, as there is no pixel to work on, when the selection shown holds no pixel of
// the layer, or the current layer is not a picture layer that shows and takes changes.
const TCommandRecord* PasteIntoRecord(bool Fit);
// The picture written into the current layer's alpha channel: grey by luminosity,
// inverted, raised to the picture's own mask, stretched to the layer's size.
extern const TCommandRecord PasteAlphaRecord;

// The picture of a file opened as a layer (Layer > New layer > Open as layer...): a new
// layer above the current one, made current and named as the next new layer, at its place
// (centred in the image when no place is given); a key colour of the picture becomes the
// layer's transparency. Handed no picture, it makes nothing and says nothing (whoever read
// the file tells why it could not).
extern const TCommandRecord OpenLayerRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& PasteCommands();

// The values of a run of Record (one of the pastes as a new layer) at its defaults, with
// the layer's corner at Corner (image pixels).
TCommandValues PasteValuesAt(const TCommandRecord& Record, const TPoint& Corner);
