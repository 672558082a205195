// The effects worked through an outside grey picture: the mask image effect (a colour,
// grey, a Gaussian blur, a pattern or transparency laid on the layer through a mask
// picture: dark parts of the mask act fully, white ones not at all) and the texture (a
// grey texture picture embossed into the layer, with an optional relief on top).
//
// The pictures are outside input: the dialogs load them (commands/ knows no files) and
// make the record that carries them (VeilcraftRecordWith, TextureRecordWith); Repeat,
// batch work and tests run that record, with or without a window, and get the same
// pixels. The records listed in the registry carry no picture: they declare the values
// and leave the layer as it is.
#pragma once

#include <memory>
#include <vector>

#include "commands/CommandRecord.h"

// The key colour that marks the transparent pixels of a background without alpha mask.
constexpr TColor VeilcraftKeyColour = TColor(0xDCEDCE);

// What the mask image effect works with besides its values.
struct TVeilcraftPictures {
  // The mask picture, 24-bit grey, already inverted and turned as the user asked.
  std::shared_ptr<const TBitmap> Mask;
  // The pattern of the pattern mode and its own mask (nullptr or empty: none).
  std::shared_ptr<const TBitmap> Pattern;
  std::shared_ptr<const TBitmap> PatternMask;
  // The layer worked on is the image's background: the transparency mode gives it the
  // key colour when it has no alpha mask, and its key colour state follows the mode.
  // Another layer without alpha mask gets an opaque one for the transparency mode.
  bool Background = true;
};

// The mask image effect's modes (the value "Mode").
enum TVeilcraftMode { vmColor = 0, vmGray = 1, vmBlur = 2, vmPattern = 3, vmTransparent = 4 };

// "Mode" (0..4: colour, grey, Gaussian blur, pattern, transparency), "Opacity" (10..100,
// 100), "Color" (0x00BBGGRR, white), "Blur" (blur the mask, 0), "Duotone" (the mask made
// black and white, 0), "Tile" (0 the mask stretched over the rectangle, 1 repeated). An
// undo step of the bitmap and the mask; kept inside the selection's shape with a soft edge.
extern const TCommandRecord VeilcraftRecord;
// The same record working with Pictures.
TCommandRecord VeilcraftRecordWith(std::shared_ptr<const TVeilcraftPictures> Pictures);

// "Strength" (10..100, 50), "Scale" (30..300 percent, 100), "Relief" (0..100, 0).
extern const TCommandRecord TextureRecord;
// The same record embossing Texture (24-bit grey).
TCommandRecord TextureRecordWith(std::shared_ptr<const TBitmap> Texture);

// A mask picture as the effects read it: Picture made 24-bit grey, inverted when
// Negative, then turned by Angle degrees clockwise (0, 90, 180 or 270).
void PrepareMaskPicture(TBitmap* Picture, bool Negative, int Angle);
// When every channel of Mask spans at least 111 levels, each is stretched to 0..255.
void StretchMaskContrast(TBitmap* Mask);
// The working mask of the mask image effect for a rectangle of Width x Height with
// Values: Mask stretched or repeated, blurred, made black and white (also in the
// transparency mode when the layer has no alpha mask: NoAlpha) and inverted for the grey
// and blur modes. Nullptr for an empty mask or size.
std::unique_ptr<TBitmap> VeilcraftWorkingMask(const TBitmap& Mask, int Width, int Height,
                                              const TCommandValues& Values, bool NoAlpha);
// The mask image effect in one pass (what the records run). With a grey mask picture the
// working mask is made a band of rows at a time and laid with the effect in one pass over
// each row; other pictures take the whole-mask road.
void ApplyVeilcraft(const TCommandPass& P, const TVeilcraftPictures& Pictures);
// The same always by the whole-mask road: the working mask built over the whole rectangle
// (VeilcraftWorkingMask), then each stage a pass over it. The same pixels.
void ApplyVeilcraftWholeMask(const TCommandPass& P, const TVeilcraftPictures& Pictures);
// The texture in one pass.
void ApplyTexture(const TCommandPass& P, const TBitmap* Texture);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& MaskTextureCommands();
