// The bitmap that loads and saves .ico files.
#pragma once

#include <QIODevice>
#include <QString>

#include "files/IconUtils.h"
#include "platform/Graphics.h"

class TIconImage : public TBitmap {
 public:
  TIconFormat IconFormat = TIconFormat::if256Colors;

  void LoadFromStream(QIODevice& Stream);
  // A 32-bit bitmap must be square. Raises EInvalidGraphic "Données invalides !".
  void SaveToStream(QIODevice& Stream);
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName);  // temporary file, then renamed
};
