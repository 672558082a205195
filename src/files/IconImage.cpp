/*
 * Moves a bitmap to and from .ico data: the file methods wrap the stream methods, which pass
 * through a TIconHandle. Loading sets IconFormat from the icon's contents, and saving writes at
 * the depth IconFormat then holds.
 */
#include "files/IconImage.h"

#include <QBuffer>
#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

void TIconImage::LoadFromStream(QIODevice& Stream) {
  TIconHandle Icon;
  ReadIconFromStream(Stream, Icon);
  IconFormat = IconToBitmap(*Icon, this);
}

void TIconImage::SaveToStream(QIODevice& Stream) {
  // The longer side becomes the icon's side, so a 48 x 32 24-bit bitmap is centred in 48 x 48.
  const int Side = std::max(Width(), Height());
  TIconHandle Icon = PixelFormat() == TPixelFormat::pf32bit ? IconFromBitmap32(this, Side) : IconFromBitmap(this, Side);
  if (!Icon) throw EInvalidGraphic(QString::fromUtf8(IconInvalidMessage));
  WriteIconToStream(Stream, *Icon, IconFormat);
}

void TIconImage::LoadFromFile(const QString& FileName) {
  QByteArray Data = ReadPictureFile(FileName, IconFileSizeLimit);
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  LoadFromStream(B);
}

void TIconImage::SaveToFile(const QString& FileName) {
  WriteFileSafely(FileName, [&](QIODevice& D) { SaveToStream(D); });
}
