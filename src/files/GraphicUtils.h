// BMP resolution read and written in the file, and the GIF comment.
#pragma once

#include <QString>

#include "platform/GifImage.h"

// Resolution from the BMP information header (pixels per metre at offset 38, all 32
// bits); 0 when the file is missing, too short or not a BMP with that header.
double ReadBmpDpi(const QString& FileName);
// Writes trunc(Dpi * 100 / 2.54) into both resolution fields (offsets 38 and 42, 32
// bits each) of an existing BMP file; true when done.
bool WriteBmpDpi(const QString& FileName, double Dpi);

// The first line of the GIF's comment: the last frame's comment extensions from the last
// to the first, then those after the last frame, then the other frames'; empty when
// there is none.
QString GetGifComment(const TGIFImage& Gif);
// Adds Text as a comment extension of the first frame; nothing when Text is empty or the
// image has no frame.
void SetGifComment(TGIFImage& Gif, const QString& Text);
