// Text blocks: several lines drawn on a canvas in its font, with letter spacing, line
// spacing, a margin, an alignment, antialiasing on or off and a turn by whole degrees
// (counter-clockwise), measured, drawn and fitted to a rectangle. "M" is the measuring
// letter: its width and height in the canvas font are the block's units.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Types.h"

// Font-type flags of a family as the font enumeration reports them.
constexpr uint16_t RASTER_FONTTYPE = 1;
constexpr uint16_t DEVICE_FONTTYPE = 2;
constexpr uint16_t TRUETYPE_FONTTYPE = 4;

// One installed font family with its font-type flags.
struct TFontFamily {
  QString Name;
  uint16_t FontType;
};
// The font families of the screen for every writing system, in the order the font
// database gives them; hidden system families are left out.
std::vector<TFontFamily> ScreenFontFamilies();

// False for the symbol fonts that cannot show a sample text ("marlett" and the names
// beginning with "amiri", "wingdings" or "webdings", in any case).
bool IsTextFontName(const QString& Name);
// True for fonts that can be turned and scaled: the TrueType flag is set or the raster
// flag is clear.
bool IsScalableFontType(uint16_t FontType);
// Antialiased or non-antialiased font quality.
void SetFontQuality(TCanvas* Canvas, bool Antialias);
// The font's baseline turned by Degrees, counter-clockwise.
void SetFontAngle(TCanvas* Canvas, int Degrees);
// Width of Text when every character is followed by Spacing percent of the width of
// "M" (only the gaps count); 0 for an empty text.
int TextWidthWithSpacing(TCanvas* Canvas, const QString& Text, int Spacing);
// Distance from one line to the next at LineSpacing percent.
int LineStep(TCanvas* Canvas, int LineSpacing);
// Height of the lines at LineSpacing percent; 0 for no lines.
int TextBlockHeight(TCanvas* Canvas, const QStringList& Lines, int LineSpacing);
// The bounding size of a Width x Height rectangle turned by Degrees.
void RotatedExtent(int& Width, int& Height, int Degrees);
// (X, Y) turned by Degrees about (CX, CY), then moved so that (CX, CY) lands on (DX, DY);
// unchanged for 0 degrees.
TPoint RotatePointAround(int X, int Y, int Degrees, int CX, int CY, int DX, int DY);
// Size of the block: the widest line and the height of the lines, plus a third of the
// width of "M" (and 0.69 of it more for an italic font), plus twice the margin, turned
// by Degrees. Spacings are limited to -100..100. No lines gives 0 x 0.
void TextBlockExtent(TCanvas* Canvas, const QStringList& Lines, int Degrees, int LetterSpacing, int LineSpacing,
                     int Margin, int& Width, int& Height);
// Left end of a line in a block of BlockWidth: Alignment 0 left, 1 centred, 2 right.
int LineStartX(TCanvas* Canvas, const QString& Text, int LetterSpacing, int BlockWidth, int Alignment, int Margin);
// Draws the block with a transparent background, turned by Degrees, centred in a target
// of the size TextBlockExtent gives at the same angle. The canvas font's quality and
// angle are changed.
void DrawTextBlock(TCanvas* Canvas, const QStringList& Lines, int Degrees, int LetterSpacing, int LineSpacing,
                   bool Antialias, int Alignment, int Margin);
// The font size at which the block just fits Rect: grows the font when the block is
// smaller on both axes, shrinks it when larger on both, in steps of 10 then 1 point;
// otherwise nothing. Width and Height are the block's current extent (measured when
// either is below 1) and receive the extent found. True when NewSize differs from the
// canvas font's size, which is left as it was. The search never goes below 1 point nor
// above MaxFitFontSize.
constexpr int MaxFitFontSize = 4000;
bool FitTextBlockToRect(const TRect& Rect, TCanvas* Canvas, const QStringList& Lines, int Degrees, int LetterSpacing,
                        int LineSpacing, int Margin, int& NewSize, int& Width, int& Height);
