// The picture the desktop's thumbnailer (glimmerwork-thumbnailer) draws of the program's own
// files (layered images, selection shapes, vector paths), as file managers ask for it.
//
// A file is known by its signature, as the desktop's type database knows it, so one that
// lost its extension is drawn too; only a file without any signature (an older selection
// shape) is taken by its extension. A layered file carries a preview of 150 pixels: it
// serves every size up to its own, and a larger size is drawn from the layers, unless that
// would pass the budget (the pixels of all the layers, or the time): then the stored
// preview, scaled, is the thumbnail. So every layered file the program opens gets one,
// however large.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

enum class TOwnFileKind { None, Layered, Shape, Path };

// The kind of FileName: by its first bytes, else by its extension.
TOwnFileKind OwnFileKindOf(const QString& FileName);

// What drawing a layered file from its layers may spend: the pixels of all its layers'
// bitmaps and masks, and milliseconds from the call.
struct TDesktopThumbnailBudget {
  int64_t MaxLayerPixels = int64_t{1} << 30;
  int MaxMilliseconds = 8000;
};

// The picture of FileName fitted into Size x Size (never enlarged), with its transparency;
// a null image for a file of none of the kinds or one that cannot be read. Size must be
// at least 1.
QImage DesktopThumbnail(const QString& FileName, int Size, const TDesktopThumbnailBudget& Budget = {});

// Laid on white, as the explorer shows it: what the thumbnailer writes.
QImage FlattenOnWhite(const QImage& Image);
