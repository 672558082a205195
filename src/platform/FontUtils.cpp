/*
 * Measures, draws and fits blocks of text lines on a canvas, with lengths taken from the letter
 * "M" in the canvas's current font. TextBlockExtent builds the block's size from the width and
 * height helpers; DrawTextBlock lays the lines out in the unturned block and turns each line's
 * start about the centre. FitTextBlockToRect repeats the measurement at trial sizes. The canvas
 * font is the shared state: its size and style must be set before measuring, and an extent holds
 * only while they stay the same.
 */
#include "platform/FontUtils.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/Arith.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int WidthOfM(TCanvas* Canvas) { return Canvas->TextWidth(QStringLiteral("M")); }
int HeightOfM(TCanvas* Canvas) { return Canvas->TextHeight(QStringLiteral("M")); }

// Rounds up any positive fraction (a tiny excess from floating point does not count).
int CeilExtent(double V) { return static_cast<int>(std::ceil(V - 1e-9)); }

}  // namespace

std::vector<TFontFamily> ScreenFontFamilies() {
  std::vector<TFontFamily> Families;
  for (const QString& Name : QFontDatabase::families(QFontDatabase::Any)) {
    if (QFontDatabase::isPrivateFamily(Name)) continue;
    // Outline fonts count as TrueType; bitmap fonts, scalable or not, as raster fonts.
    const uint16_t Type = QFontDatabase::isSmoothlyScalable(Name) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    Families.push_back({Name, Type});
  }
  return Families;
}

bool IsTextFontName(const QString& Name) {
  const QString L = Name.toLower();
  if (L == QLatin1String("marlett")) return false;
  for (const char* Prefix : {"amiri", "wingdings", "webdings"})
    if (L.startsWith(QLatin1String(Prefix))) return false;
  return true;
}

// A type with neither flag, or with DEVICE_FONTTYPE alone, counts as scalable; plain
// RASTER_FONTTYPE (1) does not, while 1 + 4 = 5 does.
bool IsScalableFontType(uint16_t FontType) {
  return (FontType & TRUETYPE_FONTTYPE) != 0 || (FontType & RASTER_FONTTYPE) == 0;
}

void SetFontQuality(TCanvas* Canvas, bool Antialias) {
  Canvas->Font.Quality = Antialias ? TFontQuality::fqAntialiased : TFontQuality::fqNonAntialiased;
}

// Orientation is in tenths of a degree, so 45 becomes 450.
void SetFontAngle(TCanvas* Canvas, int Degrees) { Canvas->Font.Orientation = Degrees * 10; }

int TextWidthWithSpacing(TCanvas* Canvas, const QString& Text, int Spacing) {
  if (Text.isEmpty()) return 0;
  // The gap is cut to whole pixels before it is multiplied: with an "M" of 12 and Spacing 10 it is
  // 120 / 100 = 1, so five characters gain 4. DrawTextBlock computes the same gap; the two must
  // agree or drawn lines miss their measured width.
  const int Extra = WidthOfM(Canvas) * Spacing / 100;
  return Canvas->TextWidth(Text) + Extra * (static_cast<int>(Text.size()) - 1);
}

int LineStep(TCanvas* Canvas, int LineSpacing) {
  const int h = HeightOfM(Canvas);
  return h + LineSpacing * h / 100;
}

int TextBlockHeight(TCanvas* Canvas, const QStringList& Lines, int LineSpacing) {
  const int n = static_cast<int>(Lines.size());
  if (n == 0) return 0;
  const int h = HeightOfM(Canvas);
  // Rounds the spacing per line just as LineStep does, so the last line ends at the block's
  // bottom: with h = 20, spacing 50 and three lines, 60 + 10 * 2 = 80, and the last line starts at
  // 2 * 30 = 60.
  return h * n + (LineSpacing * h / 100) * (n - 1);
}

void RotatedExtent(int& Width, int& Height, int Degrees) {
  const double a = Degrees * kPi / 180;
  const double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
  // Both results need the old Width and Height, hence the locals. At 90 degrees 100 x 20 becomes
  // 20 x 100; the cosine is not exactly 0 there, and CeilExtent keeps that trace from adding a
  // pixel.
  const int W = CeilExtent(Height * s + Width * c);
  const int H = CeilExtent(Width * s + Height * c);
  Width = W;
  Height = H;
}

TPoint RotatePointAround(int X, int Y, int Degrees, int CX, int CY, int DX, int DY) {
  if (Degrees == 0) return {X, Y};
  const double a = Degrees * kPi / 180;
  const double c = std::cos(a), s = std::sin(a);
  // Y grows downwards on the canvas, so CY - Y and the subtraction from DY flip the axis for the
  // turn. At 90 degrees a point 10 to the right of the centre lands 10 above it.
  return {DX + Round((X - CX) * c - (CY - Y) * s), DY - Round((X - CX) * s + (CY - Y) * c)};
}

void TextBlockExtent(TCanvas* Canvas, const QStringList& Lines, int Degrees, int LetterSpacing, int LineSpacing,
                     int Margin, int& Width, int& Height) {
  Width = 0;
  Height = 0;
  if (Lines.isEmpty()) return;
  LetterSpacing = EnsureRange(LetterSpacing, -100, 100);
  LineSpacing = EnsureRange(LineSpacing, -100, 100);
  Height = TextBlockHeight(Canvas, Lines, LineSpacing);
  // Strongly negative letter spacing can make a line's width negative; starting from 0 keeps the
  // block's width from following it.
  for (const QString& L : Lines) Width = std::max(Width, TextWidthWithSpacing(Canvas, L, LetterSpacing));
  const int m = WidthOfM(Canvas);
  Width += Round(0.33 * m);
  if (HasFlag(Canvas->Font.Style, TFontStyle::fsItalic)) Width += Round(0.69 * m);
  Width += 2 * Margin;
  Height += 2 * Margin;
  if (Degrees != 0) RotatedExtent(Width, Height, Degrees);
}

int LineStartX(TCanvas* Canvas, const QString& Text, int LetterSpacing, int BlockWidth, int Alignment, int Margin) {
  const int w = TextWidthWithSpacing(Canvas, Text, LetterSpacing);
  const int m = WidthOfM(Canvas);
  // Half of the side room TextBlockExtent adds, so the text sits between equal halves. With m =
  // 12, Margin 5, an upright font, BlockWidth 100 and w = 60, c is 7 and the line starts at 7, 20
  // or 33 for left, centred or right.
  int c = Margin + Round(0.33 * m / 2);
  if (HasFlag(Canvas->Font.Style, TFontStyle::fsItalic)) c += Round(0.69 * m / 2);
  switch (Alignment) {
    case 1: return (BlockWidth - w) / 2;
    case 2: return BlockWidth - c - w;
    default: return c;
  }
}

void DrawTextBlock(TCanvas* Canvas, const QStringList& Lines, int Degrees, int LetterSpacing, int LineSpacing,
                   bool Antialias, int Alignment, int Margin) {
  if (Lines.isEmpty()) return;
  // LineStartX and LineStep do not limit the spacings themselves, so they must get the same
  // limited values as the measurement.
  LetterSpacing = EnsureRange(LetterSpacing, -100, 100);
  LineSpacing = EnsureRange(LineSpacing, -100, 100);
  int W0 = 0, H0 = 0;
  // Measured at 0 degrees because the lines are placed in the upright block; the turned size
  // serves only to find the target's centre.
  TextBlockExtent(Canvas, Lines, 0, LetterSpacing, LineSpacing, Margin, W0, H0);
  if (W0 == 0 || H0 == 0) return;
  const int CX = (W0 - 1) / 2, CY = (H0 - 1) / 2;
  int W1 = W0, H1 = H0;
  RotatedExtent(W1, H1, Degrees);
  const int DX = (W1 - 1) / 2, DY = (H1 - 1) / 2;
  SetFontQuality(Canvas, Antialias);
  SetFontAngle(Canvas, Degrees);
  const int Extra = LetterSpacing * WidthOfM(Canvas) / 100;
  QFont F = Canvas->MakeQFont();
  // The extra space follows every character, as the device's character extra does.
  F.setLetterSpacing(QFont::AbsoluteSpacing, Extra);
  const QFontMetrics FM(Canvas->MakeQFont());
  const int Ascent = FM.ascent();
  const TColor Color = ColorToRGB(Canvas->Font.Color);
  int y = Margin;
  for (const QString& Line : Lines) {
    const int x = LineStartX(Canvas, Line, LetterSpacing, W0, Alignment, Margin);
    // Turns the line's top left corner, not its baseline; the ascent is added later, in the turned
    // coordinates.
    const TPoint P = RotatePointAround(x, y, Degrees, CX, CY, DX, DY);
    // An empty line draws nothing but still moves y down below.
    if (!Line.isEmpty()) {
      Canvas->Paint([&](QPainter& Painter) {
        Painter.setFont(F);
        Painter.setPen(QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color)));
        // The move must come before the turn, so that the line turns about its own start. QPainter
        // turns clockwise for positive angles, hence the minus sign.
        Painter.translate(P.X, P.Y);
        if (Degrees != 0) Painter.rotate(-Degrees);
        // drawText takes the baseline, which lies Ascent below the line's top.
        Painter.drawText(QPointF(0, Ascent), Line);
      });
    }
    y += LineStep(Canvas, LineSpacing);
  }
}

bool FitTextBlockToRect(const TRect& Rect, TCanvas* Canvas, const QStringList& Lines, int Degrees, int LetterSpacing,
                        int LineSpacing, int Margin, int& NewSize, int& Width, int& Height) {
  if (Width < 1 || Height < 1) TextBlockExtent(Canvas, Lines, Degrees, LetterSpacing, LineSpacing, Margin, Width, Height);
  if (Width <= 0 || Height <= 0) return false;
  const int TW = Rect.Width(), TH = Rect.Height();
  bool Grow;
  // Both axes must agree; a block equal to Rect on one axis, or larger on one and smaller on the
  // other, returns false with NewSize unset.
  if (Width < TW && Height < TH) Grow = true;
  else if (Width > TW && Height > TH) Grow = false;
  else return false;

  const int OldHeight = Canvas->Font.Height;
  const int S0 = Canvas->Font.Size();
  int Size = S0;
  // Records the current size and extent before trying the next, so a rejected trial is never the
  // result. Growing from 12 when 37 is the last size that fits, step 10 records 12, 22 and 32 and
  // rejects 42; step 1 then goes on from 32 to 37.
  auto Search = [&](int Step) {
    int W = Width, H = Height;
    for (;;) {
      NewSize = Size;
      Width = W;
      Height = H;
      const int Next = Grow ? Size + Step : Size - Step;
      // A coarse step may leave the range early: shrinking from 8 by 10 gives -2 and stops, and
      // the pass with step 1 still tries 7 and below.
      if (Next < 1 || Next > MaxFitFontSize) break;
      Size = Next;
      Canvas->Font.SetSize(Size);
      TextBlockExtent(Canvas, Lines, Degrees, LetterSpacing, LineSpacing, Margin, W, H);
      if (Grow ? !(W < TW && H < TH) : !(W > TW && H > TH)) break;
    }
    // Back to the last recorded size and extent.
    Size = NewSize;
  };
  Search(10);
  Search(1);
  // The trials leave the canvas font at the last size tried, so its height is put back on this
  // path.
  Canvas->Font.Height = OldHeight;
  return NewSize != S0;
}
