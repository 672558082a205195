// A layered document written to and read from bytes in memory, for the tests of the
// layered file.
#pragma once

#include <QBuffer>
#include <QByteArray>

#include "document/MyGraphic.h"

inline QByteArray SaveDocument(TMyImageLayered& Image) {
  QByteArray Data;
  QBuffer B(&Data);
  B.open(QIODevice::WriteOnly);
  Image.SaveToStream(B);
  return Data;
}

inline void LoadDocument(TMyImageLayered& Image, QByteArray Data) {
  QBuffer B(&Data);
  B.open(QIODevice::ReadOnly);
  Image.LoadFromStream(B);
}
