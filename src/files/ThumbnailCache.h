// The desktop's shared thumbnail cache: pictures of at most 128 ("normal"), 256
// ("large"), 512 ("x-large") or 1024 ("xx-large") pixels a side in
// $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails), each a PNG named by the MD5 of the
// file's URI, tagged with that URI and the file's modification time (a thumbnail whose
// tags differ from the file is stale), its size in bytes and the image's size. Files
// that could not be read are noted in fail/glimmerwork-11. Our own facts of a file (its
// metadata) go in tags of the "X-Glimmerwork" namespace. Every function is safe on any
// thread; a cache that cannot be written is silently not written.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QString>

// The cache's root folder, with a trailing "/".
QString ThumbnailCacheFolder();
// The side of the cache's pictures that serves thumbnails of Size, 0 when none does.
int ThumbnailCacheSide(int Size);
// "normal", "large", "x-large" or "xx-large" for a side; empty for others.
QString ThumbnailCacheKind(int Side);
// The file's URI as the cache names it ("file:///..." percent-encoded).
QByteArray ThumbnailFileUri(const QString& FileName);
// Where the thumbnail of FileName for Side lives.
QString ThumbnailCacheFile(const QString& FileName, int Side);
// Where the note of a file that could not be read lives.
QString ThumbnailFailFile(const QString& FileName);

struct TCachedThumbnail {
  QImage Picture;  // fits Side x Side, ARGB32 (opaque where the image is)
  int Width = 0, Height = 0;  // the image's size
  bool HasMetadata = false, HasExif = false, HasIptc = false, HasComment = false;
};

// The thumbnail of the file Info describes, when the cache holds one for it that is not
// stale and carries our facts; pictures larger than Side are refused.
bool ReadCachedThumbnail(const QFileInfo& Info, int Side, TCachedThumbnail& Out);
// Stores Thumb (whose picture fits Side x Side) for the file; false when it could not.
bool WriteCachedThumbnail(const QFileInfo& Info, int Side, const TCachedThumbnail& Thumb);
// True when an earlier read of the file, unchanged since, failed.
bool IsFailedThumbnail(const QFileInfo& Info);
void WriteFailedThumbnail(const QFileInfo& Info);
