// The program's small pictures at any screen resolution: button glyphs and image lists
// are drawn at 96 dots per inch on a flat key colour; these routines resample them to
// the size the screen needs, keep the transparent background crisp, make the greyed
// disabled look, and build 32-bit image lists with a real alpha channel and an optional
// soft shadow.
#pragma once

#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/ImageList.h"
#include "platform/Types.h"

// The background of image-list pictures, standing for transparent.
constexpr TColor ImageListKeyColor = 0x00DCEDCE;
// A pixel is key-coloured when each channel lies within this of the key's.
constexpr int KeyTolerance = 7;

// Dest becomes Source scaled to Width x Height, its key colour (the colour of Source's
// top-left pixel) kept exact where the picture was transparent and resampled edges
// blended toward DisabledColor; with WithDisabled a greyed copy follows on the right
// (Dest is then 2 x Width wide). Source is left as it was.
void MakeScaledGlyph(int Width, int Height, const TBitmap* Source, TBitmap* Dest, bool WithDisabled,
                     TColor DisabledColor);

// A new list of Cx x Cx pictures with alpha made from the pictures of Source that
// Indexes names, in that order (every picture when Indexes is empty): each is drawn on
// the key colour, resampled, and the key becomes transparent; where the key was, the
// colour is TransparentFill. Shadow adds a soft shadow one pixel to the right and below.
// The caller keeps the list.
std::unique_ptr<TImageList> BuildScaledImageList(const TImageList* Source, int Cx, TColor TransparentFill,
                                                 bool Shadow, const std::vector<int>& Indexes);
// As BuildScaledImageList with the disabled look: every picture turned to its grey
// level, lightened toward white by LightenPercent, then moved toward TintColor by
// TintPercent (nothing is tinted when TintPercent <= 0; above 100 counts as 100).
std::unique_ptr<TImageList> BuildDisabledImageList(const TImageList* Source, int Cx, TColor TransparentFill,
                                                   TColor TintColor, int TintPercent, int LightenPercent,
                                                   bool Shadow, const std::vector<int>& Indexes);
