// An animated GIF made from the layers of a layered image: each layer above the
// background gives one frame with its own delay, on one palette shared by every frame
// (the 216 web colours, or a palette optimised over all layers), with or without
// Floyd-Steinberg dithering, in one of three ways of combining the layers (cumulative,
// the background restored between frames, transparent frames), optionally cropped to the
// layers' opaque parts, looping for ever or playing once. Pixels that are to be
// transparent take the key colour GifKeyColor, which is always an entry of the palette.
// The image is never changed: the frames are made from a copy.
#pragma once

#include <QString>
#include <vector>

#include "platform/GifImage.h"
#include "platform/Types.h"

class TMyImageLayered;

// red 206, green 237, blue 220.
constexpr TColor GifKeyColor = 0xDCEDCE;
// The comment every animation carries.
inline constexpr const char* GifAnimationComment = "Animation Glimmerwork Studio";

struct TGifAnimOptions {
  bool OptimisedPalette = false;  // else the web palette
  bool Dither = true;
  bool Loop = true;
  // Each frame shows only its own layer, transparent around it (only for images whose
  // layers are all bitmap or text layers).
  bool Transparency = false;
  // Each frame shows the background and its own layer (not the layers below it).
  bool RestoreBackground = false;
  // Frames after the first are the layers' opaque parts at their places.
  bool CropTransparent = false;
};

struct TGifAnimResult {
  // The first frame has transparent pixels: every frame is disposed to the background.
  bool FullTransparent = false;
  int FrameCount = 0;
};

// True when every layer is a bitmap or text layer (transparent frames are possible).
bool LayersAllowGifTransparency(const TMyImageLayered& Image);

// When no layer above the background has a delay above 0, the first one gets 100.
// Delays has one entry per layer, index 0 for the background (unused).
void EnsureOneFrame(std::vector<int>& Delays);

// Builds the animation of Source's layers into Gif (which is cleared first). Delays are
// hundredths of a second per layer index (a missing entry counts as 0; 0 makes no frame
// for that layer). Raises EInvalidGraphic when the image has no layer above its
// background, no frame results or the canvas is too large for a GIF.
TGifAnimResult BuildAnimatedGif(const TMyImageLayered& Source, const std::vector<int>& Delays,
                                const TGifAnimOptions& Options, TGIFImage& Gif);

// Builds the animation and writes it to FileName through a temporary file that replaces
// FileName only once complete: on any failure the old file stays and the exception goes
// on to the caller.
TGifAnimResult WriteAnimatedGif(const TMyImageLayered& Source, const std::vector<int>& Delays,
                                const TGifAnimOptions& Options, const QString& FileName);

// The 16 x 16 checkerboard of white and light grey squares of 8 pixels shown under a
// transparent animation in the preview page, as a GIF file.
void WriteCheckerboardGif(const QString& FileName);

// The preview page: the animation GifName (a bare file name in the page's folder)
// centred, over the checkerboard BrushName when it is not empty, then the settings line
// and the size. Title, names and the settings line are escaped for HTML.
QString GifPreviewPage(const QString& Title, const QString& GifName, const QString& BrushName, int Width,
                       int Height, const QString& SettingsLine);
