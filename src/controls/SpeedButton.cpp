/*
 * Keeps its own copy of a picture strip, cuts single pictures out of it as images with a
 * transparent background, and rebuilds the button's icon whenever the strip or its picture count
 * changes.
 */
#include "controls/SpeedButton.h"

#include <QIcon>
#include <QPixmap>
#include <algorithm>

TSpeedButton::TSpeedButton(QWidget* Parent) : QToolButton(Parent) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSpeedButton::SetGlyph(const TBitmap* Bitmap) {
  FGlyph.Assign(Bitmap);
  if (!FGlyph.Empty()) FGlyph.SetPixelFormat(TPixelFormat::pf24bit);
  const int W = FGlyph.Width(), H = FGlyph.Height();
  // Square pictures are assumed: a 64 by 16 strip gives 4, while 80 by 16 would give 5 and falls
  // back to 1.
  if (H > 0 && W % H == 0) {
    const int States = W / H;
    FNumGlyphs = States >= 1 && States <= 4 ? States : 1;
  }
  UpdateIcon();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  UpdateIcon();
}

QImage TSpeedButton::GlyphImage(int State) const {
  if (FGlyph.Empty() || State < 0 || State >= FNumGlyphs) return {};
  const int W = FGlyph.Width() / FNumGlyphs, H = FGlyph.Height();
  if (W <= 0) return {};
  // The key is read once from the whole strip, so picture 0's corner also decides what is
  // transparent in the others.
  const TColor Key = GetBitmapPixel(FGlyph, 0, H - 1);
  QImage Image(W, H, QImage::Format_ARGB32);
  for (int Y = 0; Y < H; ++Y) {
    auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < W; ++X) {
      const TColor C = GetBitmapPixel(FGlyph, State * W + X, Y);
      Row[X] = C == Key ? qRgba(0, 0, 0, 0) : qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
    }
  }
  return Image;
}

void TSpeedButton::UpdateIcon() {
  if (FGlyph.Empty()) {
    setIcon(QIcon());
    return;
  }
  QIcon Icon;
  Icon.addPixmap(QPixmap::fromImage(GlyphImage(0)), QIcon::Normal);
  // Only pictures 0 and 1 reach the icon.
  if (FNumGlyphs > 1) Icon.addPixmap(QPixmap::fromImage(GlyphImage(1)), QIcon::Disabled);
  setIcon(Icon);
  setIconSize(QSize(FGlyph.Width() / FNumGlyphs, FGlyph.Height()));
}
