// A flat tool button that shows a glyph bitmap: a strip of NumGlyphs pictures of the
// same width (normal, disabled, down, exclusive) drawn on a key colour, the colour of
// the glyph's bottom-left pixel, which stands for transparent.
#pragma once

#include <QToolButton>

#include "platform/Graphics.h"

class TSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* Parent = nullptr);

  const TBitmap* Glyph() const { return &FGlyph; }
  // Copies the bitmap; a strip whose width is 1 to 4 times its height sets NumGlyphs.
  void SetGlyph(const TBitmap* Bitmap);
  int NumGlyphs() const { return FNumGlyphs; }
  // 1 to 4.
  void SetNumGlyphs(int Value);
  // Picture State (0 normal, 1 disabled, ...) of the strip with the key colour made
  // transparent; a null image when the strip has no such picture.
  QImage GlyphImage(int State) const;

 private:
  TBitmap FGlyph;
  int FNumGlyphs = 1;

  void UpdateIcon();
};
