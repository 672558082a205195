/*
 * Gives a speed button a picture scaled to the main window's font and places it beside a control.
 * SetupGlyphButton has DrawProgramGlyph paint the picture at its own size on a flat key colour,
 * lets MakeScaledGlyph scale it and add the disabled copy, then sizes and moves the button. The
 * button size is measured once and shared by later calls until a state reset clears it.
 */
#include "controls/GlyphButtons.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "controls/CompUtils.h"
#include "controls/DlgColors.h"
#include "controls/DlgEx.h"
#include "controls/GlyphUtils.h"
#include "controls/MyMenu.h"
#include "controls/SpeedButton.h"
#include "platform/ProgramState.h"

namespace {

int FGlyphButtonSize = 0;
// Zero stands for not measured yet, so the next GlyphButtonSize call after a reset measures again.
const bool GlyphSizeReset = RegisterStateReset([] { FGlyphButtonSize = 0; });

// The program's pictures by their number, as theme icon names.
QString GlyphIconName(int ImageIndex) {
  switch (ImageIndex) {
    case 1: return QStringLiteral("document-open");
    case 3: return QStringLiteral("folder");
    case 52: return QStringLiteral("color-picker");
    default: return QString();
  }
}

// The style's own picture for the same purpose, for a desktop without an icon theme.
QIcon StyleGlyphIcon(int ImageIndex) {
  switch (ImageIndex) {
    case 1: return QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton);
    case 3: return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    default: return QIcon();
  }
}

// Picture ImageIndex drawn on the key colour in a Size x Size 24-bit bitmap: from the
// menu image list when it holds it, else the desktop theme's icon of that name.
void DrawProgramGlyph(TBitmap& B, int ImageIndex, int Size) {
  B.SetPixelFormat(TPixelFormat::pf24bit);
  B.SetSize(Size, Size);
  B.Canvas()->Brush.Color = TColor(0x00DCEDCE);
  B.Canvas()->Brush.Style = TBrushStyle::bsSolid;
  B.Canvas()->FillRect(TRect(0, 0, Size, Size));
  if (MenuImageList && ImageIndex >= 0 && ImageIndex < MenuImageList->Count()) {
    MenuImageList->Draw(B.Canvas(), 0, 0, ImageIndex);
    return;
  }
  QIcon Icon = QIcon::fromTheme(GlyphIconName(ImageIndex));
  if (Icon.isNull()) Icon = StyleGlyphIcon(ImageIndex);
  // With no icon either, the bitmap stays flat key colour and MakeScaledGlyph makes a wholly
  // transparent glyph of it.
  if (Icon.isNull()) return;
  // The icon is blended over the key colour in a 32-bit copy; the inner block ends the painter
  // before Picture is read back.
  QImage Picture = B.ToImage().convertToFormat(QImage::Format_RGB32);
  {
    QPainter G(&Picture);
    Icon.paint(&G, QRect(0, 0, Size, Size));
  }
  B.FromImage(Picture.convertToFormat(QImage::Format_RGB888));
  B.SetPixelFormat(TPixelFormat::pf24bit);
}

}  // namespace

int GlyphButtonSize() {
  if (FGlyphButtonSize <= 0) {
    const QWidget* Main = GetDialogOwnerWindow(nullptr);
    FGlyphButtonSize = Main ? ControlEditHeight(Main) : 22;
  }
  return FGlyphButtonSize;
}

void SetupGlyphButton(int ImageIndex, TSpeedButton* Button, QWidget* Control) {
  if (!Button) return;
  const int ListSize = MenuImageList ? MenuImageList->Width() : 16;
  // A 22-pixel button gives 22 - 6 = 16, a 30-pixel one 24; a list 32 wide keeps 32, so the
  // picture is never reduced.
  const int Side = std::max(GlyphButtonSize() - 6, ListSize);
  TBitmap Source;
  DrawProgramGlyph(Source, ImageIndex, ListSize);
  TBitmap Glyph;
  MakeScaledGlyph(Side, Side, &Source, &Glyph, true, UIWindowColor);
  Button->SetGlyph(&Glyph);
  Button->SetNumGlyphs(2);
  const int Size = GlyphButtonSize();
  Button->resize(Size, Size);
  if (Control) {
    // Reads Control's present geometry, so Control must already be laid out and share the button's
    // parent. A 22-pixel button beside a 30-pixel-high control ends as 22 x 30.
    Button->move(Control->x() + Control->width() + 1, Control->y());
    if (Button->height() < Control->height()) Button->resize(Button->width(), Control->height());
  }
}

void SetOpenFileButton(TSpeedButton* Button, QWidget* Edit) { SetupGlyphButton(1, Button, Edit); }

void SetFolderButton(TSpeedButton* Button, QWidget* Edit) { SetupGlyphButton(3, Button, Edit); }
