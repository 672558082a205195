// The steps of the batch dialog that no menu command does the same way, as records of their
// own: the size of its Image page (a fit with limits, or a percentage), its frame, its
// canvas with a drop shadow, its resolution, its tone page (one channel choice for each
// tone, the gamma first and in tenths), its coloured filter (down to 0 %) and its two
// automatic corrections, which measure the central part of the picture. Every other step
// of a batch runs the menu's own record (the batch dialog's Settings names them). They have
// no menu item: the registry finds them by the names below.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"
#include "commands/GeometryCommands.h"

class TBitmap;

inline constexpr const char* AutoSizeItem = "AutoRedim";
inline constexpr const char* AutoTonesItem = "AutoReglage";
inline constexpr const char* AutoColourFilterItem = "AutoFiltreColore";
inline constexpr const char* AutoLevelsItem = "AutoNiveaux";
inline constexpr const char* AutoContrastItem = "AutoContraste";
inline constexpr const char* AutoFrameItem = "AutoCadre";
inline constexpr const char* AutoCanvasItem = "AutoZoneTravail";
inline constexpr const char* AutoResolutionItem = "AutoDpi";

// "Taille de l'image": Width and Height (real numbers: pixels, or per cent of the picture
// with Unit 1), Proportions (in pixels: fitted exactly into Width x Height, enlarging as
// well as reducing; else Width x Height), Optimise (the best resampling, else the nearest
// pixel). A whole-document record of the background.
extern const TCommandRecord AutoSizeCommand;
// The tone page: Brightness, Contrast, Saturation (per cent, 0 nothing), Gamma in tenths
// (1..30, 10 nothing), each over its own channel choice (BrightnessChannel ...: 0 all, 1
// red, 2 green, 3 blue, 4 cyan, 5 magenta, 6 yellow); the gamma first, then saturation,
// brightness and contrast.
extern const TCommandRecord AutoTonesCommand;
// The menu's coloured filter ("MenuFiltreFiltre", the same routine) with an Opacity from 0.
const TCommandRecord& AutoColourFilterCommand();
// The automatic levels and contrast measured over the central three fifths of the
// picture (of the whole bitmap, whatever the work rectangle), applied to the work rectangle.
extern const TCommandRecord AutoLevelsCommand;
extern const TCommandRecord AutoContrastCommand;
// "Encadrement": a frame of Width pixels and Colour painted inside the picture, or added
// around it with Outside.
extern const TCommandRecord AutoFrameCommand;
// "Taille de la zone de travail": Width x Height (a side below 10 is the picture's own,
// plus the shadow), the picture placed by Position (0 top-left .. 8 bottom-right) on
// Colour, or on the run's pattern (named by the text value Pattern: the caller loads it);
// Shadow draws a soft drop shadow of ShadowWidth at the picture's right and bottom.
extern const TCommandRecord AutoCanvasCommand;
// "Forcer DPI": the image's resolution becomes Resolution dots per inch.
extern const TCommandRecord AutoResolutionCommand;

// The size AutoSizeCommand gives a W x H picture with Values (each side at least one pixel).
void AutoSizeTarget(const TCommandValues& Values, int W, int H, int& NewW, int& NewH);
// The size AutoCanvasCommand gives a W x H picture with Values.
void AutoCanvasTarget(const TCommandValues& Values, int W, int H, int& NewW, int& NewH);

// Every record of this file, for the registry.
const std::vector<const TCommandRecord*>& BatchStepCommands();
