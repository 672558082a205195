/*
 * Keeps thumbnails as PNG files in the user's shared cache folder, one subfolder for each standard
 * size. A file's absolute URI gives the cache name through its MD5, and is also stored in the PNG
 * beside the modification time and size. Reading checks these tags against the file as it is now,
 * so a changed file simply misses the cache. Pictures that could not be made get a small mark in a
 * separate folder, written and checked by the same helpers.
 */
#include "files/ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Graphics.h"
#include "platform/PngImage.h"

namespace {

const char* const FailFolder = "fail/glimmerwork-11/";
const char* const Software = "Glimmerwork";
// The largest cache file read: a 1024 x 1024 picture stored without compression and its
// tags take less.
constexpr qint64 MaxCacheFileBytes = qint64{5} << 20;

QString Absolute(const QFileInfo& Info) { return Info.absoluteFilePath(); }

// Makes each missing folder of Path (below an existing one) with mode 0700.
bool MakePrivateFolders(const QString& Path) {
  // Walks down from the root, so Path must be absolute. A folder that exists already, or that
  // another process makes at the same moment, gives EEXIST and counts as made.
  const QStringList Parts = QDir::cleanPath(Path).split(u'/', Qt::SkipEmptyParts);
  QString At;
  for (const QString& Part : Parts) {
    At += u'/' + Part;
    const QByteArray Native = QFile::encodeName(At);
    if (::mkdir(Native.constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

QByteArray MTimeOf(const QFileInfo& Info) {
  return QByteArray::number(Info.lastModified().toSecsSinceEpoch());
}

// The text chunks of a PNG's bytes, by keyword.
QByteArray TextOf(const TPngImage& Png, const char* Key) {
  // The first chunk with the keyword decides; a missing one gives the same empty result as an
  // empty text.
  for (const TPngTextChunk& T : Png.Texts)
    if (T.Keyword == Key) return T.Text;
  return {};
}

// The width and height of a PNG's header, or false when the bytes do not begin as a PNG.
bool PngHeaderSize(const QByteArray& Data, quint32& W, quint32& H) {
  // The 24 bytes are the signature (8), the chunk's length (4), its type at offset 12 (4), and
  // width and height (4 each, high byte first).
  if (Data.size() < 24 || !Data.startsWith("\x89PNG\r\n\x1a\n") || Data.mid(12, 4) != "IHDR") return false;
  const auto* P = reinterpret_cast<const uint8_t*>(Data.constData());
  W = (quint32(P[16]) << 24) | (P[17] << 16) | (P[18] << 8) | P[19];
  H = (quint32(P[20]) << 24) | (P[21] << 16) | (P[22] << 8) | P[23];
  return true;
}

// Reads a cache file whole when it is small enough for one.
QByteArray ReadSmallFile(const QString& Name) {
  QFile F(Name);
  if (!F.open(QIODevice::ReadOnly) || F.size() > MaxCacheFileBytes) return {};
  // The read is limited as well, in case the file grows after its size was checked.
  return F.read(MaxCacheFileBytes);
}

// A cache file's tags agree with the file now: same URI and modification time, and the
// same size when the tag is there.
bool MatchesFile(const TPngImage& Png, const QFileInfo& Info) {
  // The name is only a hash, so the full URI is compared too.
  if (TextOf(Png, "Thumb::URI") != ThumbnailFileUri(Absolute(Info))) return false;
  bool Ok = false;
  const double Stored = TextOf(Png, "Thumb::MTime").toDouble(&Ok);
  // Fractions of a second are dropped, as other programs may store them: "1700000000.75" matches
  // 1700000000. A missing or unreadable time is a mismatch.
  if (!Ok || static_cast<qint64>(std::floor(Stored)) != Info.lastModified().toSecsSinceEpoch()) return false;
  const QByteArray Size = TextOf(Png, "Thumb::Size");
  return Size.isEmpty() || Size.toLongLong() == Info.size();
}

bool ReadTaggedPng(const QString& Name, int MaxSide, TPngImage& Png) {
  const QByteArray Data = ReadSmallFile(Name);
  quint32 W = 0, H = 0;
  // Checks the size in the header before decoding, so an oversized picture costs no decoding. An
  // unreadable file arrives here as empty data and fails in PngHeaderSize.
  if (!PngHeaderSize(Data, W, H) || W == 0 || H == 0 || W > quint32(MaxSide) || H > quint32(MaxSide)) return false;
  try {
    Png.LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
  } catch (...) {
    return false;
  }
  return !Png.Empty();
}

// Writes the bytes to a temporary file of the folder, mode 0600, renamed over Name.
// The cache can always be made again: no sync to the disk, whose cost a folder of
// hundreds of thumbnails would pay.
bool WriteCacheFile(const QString& Name, const QByteArray& Bytes) {
  const QString Folder = QFileInfo(Name).path();
  if (!MakePrivateFolders(Folder)) return false;
  // The temporary file lies in the target's folder because rename replaces a file in one step only
  // within a file system; readers then see the old file or the complete new one.
  QByteArray Pattern = QFile::encodeName(Folder + QStringLiteral("/.glimmerwork-XXXXXX.png"));
  // Replaces the X's in Pattern itself, so Pattern holds the real name for the rename and the
  // unlink below. The 4 is the length of ".png", which follows the X's.
  const int Fd = ::mkostemps(Pattern.data(), 4, O_CLOEXEC);
  if (Fd < 0) return false;
  ::fchmod(Fd, 0600);
  const char* P = Bytes.constData();
  qint64 Left = Bytes.size();
  bool Ok = true;
  while (Left > 0) {
    const ssize_t N = ::write(Fd, P, static_cast<size_t>(Left));
    // An interrupted write is repeated with the same bytes; a partial one moves P on and the loop
    // writes the rest.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      Ok = false;
      break;
    }
    P += N;
    Left -= N;
  }
  // Some file systems report a failed write only at close, so this result decides as well whether
  // the file may be renamed.
  if (::close(Fd) != 0) Ok = false;
  if (Ok && ::rename(Pattern.constData(), QFile::encodeName(Name).constData()) != 0) Ok = false;
  if (!Ok) ::unlink(Pattern.constData());
  return Ok;
}

void AddText(TPngImage& Png, const char* Key, const QByteArray& Value) {
  TPngTextChunk T;
  T.Keyword = Key;
  T.Text = Value;
  Png.Texts.push_back(T);
}

void AddStandardTags(TPngImage& Png, const QFileInfo& Info) {
  AddText(Png, "Thumb::URI", ThumbnailFileUri(Absolute(Info)));
  AddText(Png, "Thumb::MTime", MTimeOf(Info));
  AddText(Png, "Thumb::Size", QByteArray::number(Info.size()));
  AddText(Png, "Software", Software);
  AddText(Png, "Thumb::Software", Software);
}

}  // namespace

QString ThumbnailCacheFolder() {
  QString Base = qEnvironmentVariable("XDG_CACHE_HOME");
  // Only an absolute path counts; else the standard's default.
  if (Base.isEmpty() || !QDir::isAbsolutePath(Base)) Base = QDir::homePath() + QStringLiteral("/.cache");
  return QDir::cleanPath(Base) + QStringLiteral("/thumbnails/");
}

int ThumbnailCacheSide(int Size) {
  // The smallest standard side that holds Size: 200 gives 256. Above 1024 the result is 0, for
  // which ThumbnailCacheKind and so ThumbnailCacheFile give empty texts, and reading and writing
  // both return false.
  for (int Side : {128, 256, 512, 1024})
    if (Size <= Side) return Side;
  return 0;
}

QString ThumbnailCacheKind(int Side) {
  switch (Side) {
    case 128: return QStringLiteral("normal");
    case 256: return QStringLiteral("large");
    case 512: return QStringLiteral("x-large");
    case 1024: return QStringLiteral("xx-large");
    default: return {};
  }
}

QByteArray ThumbnailFileUri(const QString& FileName) {
  // Both the cache name and the Thumb::URI tag come from this text, so a change to its encoding
  // would make existing entries unfindable.
  return QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()).toEncoded();
}

namespace {
QString Md5Name(const QString& FileName) {
  return QString::fromLatin1(
             QCryptographicHash::hash(ThumbnailFileUri(FileName), QCryptographicHash::Md5).toHex()) +
         QStringLiteral(".png");
}
}  // namespace

QString ThumbnailCacheFile(const QString& FileName, int Side) {
  const QString Kind = ThumbnailCacheKind(Side);
  if (Kind.isEmpty()) return {};
  return ThumbnailCacheFolder() + Kind + u'/' + Md5Name(FileName);
}

QString ThumbnailFailFile(const QString& FileName) {
  // No size in the path: one mark stands for the file at all sizes.
  return ThumbnailCacheFolder() + QLatin1String(FailFolder) + Md5Name(FileName);
}

bool ReadCachedThumbnail(const QFileInfo& Info, int Side, TCachedThumbnail& Out) {
  const QString Name = ThumbnailCacheFile(Absolute(Info), Side);
  if (Name.isEmpty()) return false;
  TPngImage Png;
  if (!ReadTaggedPng(Name, Side, Png) || !MatchesFile(Png, Info)) return false;
  // Only our own thumbnails carry the facts the explorer shows.
  const QByteArray Facts = TextOf(Png, "X-Glimmerwork::Metadata");
  // WriteCachedThumbnail puts at least "-" here, so an empty text means a thumbnail made by
  // another program, and the caller gets a miss.
  if (Facts.isEmpty()) return false;
  TCachedThumbnail T;
  T.Width = TextOf(Png, "Thumb::Image::Width").toInt();
  T.Height = TextOf(Png, "Thumb::Image::Height").toInt();
  T.HasMetadata = Facts.contains('M');
  T.HasExif = Facts.contains('E');
  T.HasIptc = Facts.contains('I');
  T.HasComment = Facts.contains('C');
  TBitmap& B = Png.Bitmap();
  if (Png.HasAlphaChannel() && B.PixelFormat() == TPixelFormat::pf32bit) {
    // With an alpha channel the 32-bit pixels are taken with their alpha; other PNGs go through a
    // plain bitmap and are brought to the same ARGB format.
    T.Picture = B.ToImage(true);
  } else {
    TBitmap Plain;
    Png.AssignTo(Plain);
    T.Picture = Plain.ToImage(false).convertToFormat(QImage::Format_ARGB32);
  }
  if (T.Picture.isNull()) return false;
  // Out is set only here, so a miss leaves the caller's value as it was.
  Out = std::move(T);
  return true;
}

bool WriteCachedThumbnail(const QFileInfo& Info, int Side, const TCachedThumbnail& Thumb) {
  const QString Name = ThumbnailCacheFile(Absolute(Info), Side);
  if (Name.isEmpty() || Thumb.Picture.isNull() || Thumb.Picture.width() > Side || Thumb.Picture.height() > Side)
    return false;
  // ARGB32 is not premultiplied, and neither is PNG, so the colour bytes can be copied unchanged
  // below.
  const QImage Argb = Thumb.Picture.convertToFormat(QImage::Format_ARGB32);
  const int W = Argb.width(), H = Argb.height();
  // One pixel below 255 is enough to need the alpha channel; the search ends there. An opaque
  // picture is stored with 24 bits and no alpha.
  bool Opaque = true;
  for (int y = 0; y < H && Opaque; ++y) {
    const auto* S = reinterpret_cast<const QRgb*>(Argb.constScanLine(y));
    for (int x = 0; x < W; ++x)
      if (qAlpha(S[x]) != 255) {
        Opaque = false;
        break;
      }
  }
  TBitmap B(W, H, Opaque ? TPixelFormat::pf24bit : TPixelFormat::pf32bit);
  for (int y = 0; y < H; ++y) {
    const auto* S = reinterpret_cast<const QRgb*>(Argb.constScanLine(y));
    uint8_t* D = B.ScanLine(y);
    for (int x = 0; x < W; ++x) {
      *D++ = static_cast<uint8_t>(qBlue(S[x]));
      *D++ = static_cast<uint8_t>(qGreen(S[x]));
      *D++ = static_cast<uint8_t>(qRed(S[x]));
      // The fourth byte may be written only in a 32-bit row; in a 24-bit one it would shift the
      // pixels after it and run past the row's end.
      if (!Opaque) *D++ = static_cast<uint8_t>(qAlpha(S[x]));
    }
  }
  TPngImage Png;
  Png.Assign(&B);
  if (!Opaque) Png.CreateAlpha();
  Png.CompressionLevel = 3;
  AddStandardTags(Png, Info);
  AddText(Png, "Thumb::Image::Width", QByteArray::number(Thumb.Width));
  AddText(Png, "Thumb::Image::Height", QByteArray::number(Thumb.Height));
  // The leading "-" keeps the tag from being empty when no fact holds, which ReadCachedThumbnail
  // would take for a foreign thumbnail. Exif and a comment alone give "-EC".
  QByteArray Facts = "-";
  if (Thumb.HasMetadata) Facts += 'M';
  if (Thumb.HasExif) Facts += 'E';
  if (Thumb.HasIptc) Facts += 'I';
  if (Thumb.HasComment) Facts += 'C';
  AddText(Png, "X-Glimmerwork::Metadata", Facts);
  try {
    // Encoding may raise; the caller gets false, as for a failed write, and can still use the
    // picture it has.
    return WriteCacheFile(Name, Png.SaveToMemory());
  } catch (...) {
    return false;
  }
}

bool IsFailedThumbnail(const QFileInfo& Info) {
  TPngImage Png;
  // The mark counts only while its tags match, so a file changed since then is no longer reported
  // as failed. Marks are 1 x 1 when written here, and up to 16 x 16 is accepted.
  return ReadTaggedPng(ThumbnailFailFile(Absolute(Info)), 16, Png) && MatchesFile(Png, Info);
}

void WriteFailedThumbnail(const QFileInfo& Info) {
  TBitmap B(1, 1, TPixelFormat::pf32bit);
  // One pixel with all four bytes 0, fully transparent: the tags are what the mark is for.
  std::fill_n(B.ScanLine(0), 4, uint8_t{0});
  TPngImage Png;
  Png.Assign(&B);
  Png.CreateAlpha();
  AddStandardTags(Png, Info);
  try {
    // The result is dropped and exceptions end here, so a mark that cannot be written does not
    // disturb the caller.
    WriteCacheFile(ThumbnailFailFile(Absolute(Info)), Png.SaveToMemory());
  } catch (...) {
  }
}
