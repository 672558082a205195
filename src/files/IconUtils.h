// The .ico reader (first image of a file) and writer (one image at a chosen colour
// depth) and the analysis of an icon's colours.
#pragma once

#include <QIODevice>
#include <memory>

#include "platform/Graphics.h"

enum class TIconFormat { if16Colors, if256Colors, ifTrueColors, ifTrueColorsAlpha };
TPixelFormat IconFormatPixelFormat(TIconFormat Format);

// An icon as the program holds it: the colour image (32 bits, the fourth byte the alpha
// of icons that have one, else 0) and the AND mask (1 bit, 1 = transparent), both of
// the icon's size.
struct TIconData {
  TBitmap Color;
  TBitmap Mask;
  int Size() const { return Color.Width(); }
};
using TIconHandle = std::unique_ptr<TIconData>;

// The message of every refused icon.
extern const char* const IconInvalidMessage;  // "Données invalides !"

// Reads the 6-byte header (type 1) and the first entry's image. Anything that does not
// fit the file raises EInvalidGraphic "Données invalides !".
void ReadIconFromStream(QIODevice& Stream, TIconHandle& Icon);
// The largest size a valid icon file beginning as File does may have: its directory and,
// for each entry, the bytes it declares up to what the largest icon picture takes;
// negative when File does not begin with an icon directory.
qint64 IconFileSizeLimit(QIODevice& File);
// Reads Count 16-byte entries (the stream stands after a header of HeaderSize bytes),
// then the image of entry Index; Size is the entry's side.
void ReadIconEntry(QIODevice& Stream, int HeaderSize, TIconHandle& Icon, int Count, int Index, int& Size);
// Writes the icon as a one-image .ico file, its colour image at the format's depth.
void WriteIconToStream(QIODevice& Stream, const TIconData& Icon, TIconFormat Format);

TIconFormat IconToBitmap(const TIconData& Icon, TBitmap* Bitmap);
TIconFormat IconFormatOfHandle(const TIconData& Icon);
// nullptr unless Bitmap is 32-bit and square of side Size.
TIconHandle IconFromBitmap32(const TBitmap* Bitmap, int Size);
TIconHandle IconFromBitmap(const TBitmap* Bitmap, int Size);
