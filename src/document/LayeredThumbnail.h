// The picture of a layered file drawn small without any layer held at its own size, for
// the desktop's thumbnailer, which file managers run on large files, often several at once.
//
// Each layer's pixels are read from the file a band of rows at a time and reduced as they
// come: a small pixel is the mean of the picture's pixels it covers, weighed by their
// opacity (the mask, or the transparent colour), and how much of it they cover becomes the
// small layer's mask. The small layers are then composed as the document composes its
// layers: visibility, opacity, blend modes, masks, colour and adjustment layers, and drop
// shadows with their offsets and blur brought to the small scale. What this holds follows
// the small size (and the widest layer's row), not the picture's: a few rows of one layer
// at a time, and the small layers. A text layer is drawn at its own size, as its text
// needs, then reduced.
#pragma once

#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/Graphics.h"

// The composed picture of the layered file in Stream (which must be able to seek), fitted
// into Size x Size (never enlarged). A file whose header or first layer cannot be read
// raises EReadError; a layer damaged further on ends the picture there, as opening the
// file ends its layer list.
std::unique_ptr<TBitmap> ComposeLayeredFileSmall(QIODevice& Stream, int Size);
// The same from a file; a file that cannot be opened raises EFOpenError.
std::unique_ptr<TBitmap> ComposeLayeredFileSmall(const QString& FileName, int Size);

// What one composition may spend: the pixels of all the layers' bitmaps and masks that it
// reads (0: any number), known from the records before a pixel is read; and the time,
// checked at every band of rows.
struct TComposeBudget {
  int64_t MaxLayerPixels = 0;
  QDeadlineTimer Deadline{QDeadlineTimer::Forever};
};
// The same within Budget: nullptr, at once or as soon as the deadline passes, when the
// composition would spend more. The errors are those above.
std::unique_ptr<TBitmap> ComposeLayeredFileSmall(const QString& FileName, int Size, const TComposeBudget& Budget);
