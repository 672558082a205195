// The commands on the whole document: image size, canvas size, free rotation, fit,
// shift, new background, the RGB, RGBA and indexed-colours modes and the Image menu's flips and turns
// (of the background, or of every layer). Each changes the background and carries the
// layers above it along through the document library, so the same record runs in the
// main window (commands/CommandRunner.h) and on a plain layered image
// (commands/RunOnDocument.h).
#pragma once

#include <cstdint>
#include <vector>

#include "commands/CommandRecord.h"

// "Taille de l'image": Width and Height in pixels (0 keeps that side), Resample (the
// entry of the dialog's list: 0 automatic, 1 nearest pixel, 2 .. 7 bilinear .. Mitchell),
// Resolution in pixels per inch (0 keeps it), AllLayers.
extern const TCommandRecord ImageSizeCommand;
// "Taille de la zone de travail": Width and Height (0 keeps that side), Colour of the new
// area, Position of the picture (TPosition, 0 .. 8); the run's pattern, when given, is
// tiled instead of the colour.
extern const TCommandRecord CanvasSizeCommand;
// "Rotation": Angle in degrees (positive clockwise), Colour of the corners, Enlarge
// (the canvas grows to hold the turned picture), Smooth, AllLayers.
extern const TCommandRecord RotationCommand;
// "Adapter l'image": the picture fits MaxWidth x MaxHeight (exactly with Deform),
// Optimise resamples smoothly, AllLayers.
extern const TCommandRecord FitCommand;
// The limits of a fitted size, shared by the fit, its dialog and the batch's size: sides
// of FitSideMin .. FitSideMax pixels, FitWidth x FitHeight by default.
inline constexpr int FitSideMin = 10;
inline constexpr int FitSideMax = 10000;
inline constexpr int FitWidth = 800;
inline constexpr int FitHeight = 600;
// "Décaler": the background shifts circularly by DX, DY (what leaves one side comes back
// on the other) and every other layer moves by the same offset.
extern const TCommandRecord ShiftCommand;
// "Recadrage automatique": the background cut to what is inside its border (with an alpha
// mask, the part of the mask that is not fully transparent, bitmap and mask alike; else
// what differs from the border's colour), the layers above keeping their place on the
// picture. Refused, the user told, when no border is found. Repeat runs it again.
extern const TCommandRecord AutoCropCommand;
// "Transparence automatique": the region outside the selection shown (Inside: inside it)
// becomes transparent on the background, keyed with its key colour, or with the reserved
// colour 0xDCEDCE when it has none (pixels that had that colour move to 0xDCEACE and stay
// visible). Nothing to do without a selection shown. For a single layer (its row checks).
const TCommandRecord* AutoTransparencyCommand(bool Inside);
// "Insérer un nouveau fond": a new background of Colour under the old one.
extern const TCommandRecord NewBackgroundCommand;

// "Couleurs RVB": the background loses its alpha mask and shows fully opaque, in true
// colour. "RVBA (couche Alpha)": the background gets an opaque alpha mask (a key colour
// becomes transparency in it and is dropped), in true colour.
extern const TCommandRecord ModeRGBCommand;
extern const TCommandRecord ModeRGBACommand;

// "Couleurs indexées": the background is reduced to a limited palette while it stays in
// true colour. Palette 0: an optimised palette of Colours (the entry 0 .. 5 of 8, 16, 32,
// 64, 128, 256 colours), with Diffusion, reducing only an image of more colours than
// that; Palette 1: the system palette System (0 .. 6: monochrome, dithered monochrome, 4
// greys, 16 greys, 256 greys, the 20 system colours, the 216 web colours). A key colour
// of the background is dropped, and the image's colour count becomes the palette's even
// when nothing was reduced. The reductions go through the run's ReduceColours.
extern const TCommandRecord ModeIndexCommand;
// "Couleur de transparence" of the Image menu: the background's pixels within Tolerance of
// Color take the key colour and the background shows it transparent; with Combine, a key
// colour the background already has stays the key; Off switches the transparency off
// instead. (The Layer menu's item of the same caption is the alpha mask's command,
// AlphaColorRecord in commands/LayerMaskCommands.h.)
extern const TCommandRecord KeyColourCommand;
// The colour count of the optimised palette's entry Index and of system palette Index
// (256 for an index out of the lists).
int IndexOptimisedCount(int Index);
int IndexSystemCount(int Index);

// The kinds of flips and turns of the Image menu, as FlipTurnAllLayers and the undo step
// keep them.
enum class TTurnKind { tkFlipTopBottom = 1, tkFlipLeftRight = 2, tkTurnClockwise = 3, tkTurnCounter = 4, tkHalfTurn = 5 };
// The flip or turn of the background ("MenuImageSymHoriz1" ...) or of every layer
// ("MenuImageSymHoriz2" ...) of that kind; nullptr for another kind.
const TCommandRecord* FlipTurnCommand(TTurnKind Kind, bool AllLayers);

// Every record of this family.
const std::vector<const TCommandRecord*>& GeometryCommands();

// The resampling filter of the automatic choice when W x H becomes NewW x NewH: Lanczos3
// (5) when both sides shrink, else B-spline (4) when a side more than doubles, else
// Lanczos3.
uint8_t AutoResampleFilter(int W, int H, int NewW, int NewH);
