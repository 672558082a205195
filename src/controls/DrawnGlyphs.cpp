/*
 * Draws toolbar and command icons as vector glyphs and serves them as QIcon objects looked up by
 * name. DrawnGlyph finds the name in a table and wraps that entry in an icon engine; when Qt asks
 * for a picture, the engine looks in QPixmapCache and, on a miss, lets Render run the entry's
 * drawing function on a fresh transparent image. The drawing functions share two changeable
 * colours, Ink and Paper, which must be refreshed from the palette before a cache key is built or
 * a glyph is drawn. These shared colours and the pixmap cache tie the work to the GUI thread.
 */
#include "controls/DrawnGlyphs.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPalette>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>

namespace {

// Every glyph is drawn on a 32 x 32 grid that the painter scales to the size asked for.
// Strokes of width 2 sit on odd coordinates and filled edges on even ones, so that at 16
// and 32 pixels they fall on whole pixels and stay sharp.
constexpr double kGrid = 32.0;
constexpr double kPi = 3.14159265358979323846;

// A flat palette of our own. Lines and paper follow the application's palette: on a dark
// one (light text on a dark window) they take its text and base colours, so that the
// glyphs show on a dark theme; on a light one they keep their own ink and paper.
const QColor DesignedInk(0x2c, 0x34, 0x40);
const QColor DesignedPaper(0xfa, 0xfa, 0xfa);
// Ink and Paper are the two colours that change at run time. They start with the light-theme
// values and hold whatever the last FollowPalette call chose, so code that reads them for a new
// picture must call it first.
QColor Ink = DesignedInk;
QColor Paper = DesignedPaper;

// Judges the theme by comparing the lightness of window and text, not by a theme name. Both
// colours are assigned on each call, so a switch back from a dark to a light palette restores the
// designed pair.
void FollowPalette() {
  const QPalette P = QGuiApplication::palette();
  const bool Dark = P.color(QPalette::Window).lightness() < P.color(QPalette::WindowText).lightness();
  Ink = Dark ? P.color(QPalette::WindowText) : DesignedInk;
  Paper = Dark ? P.color(QPalette::Base) : DesignedPaper;
}
// The colours from here on are fixed: they stay the same on light and dark themes, unlike Ink and
// Paper.
const QColor Blue(0x35, 0x7c, 0xd6);
const QColor LightBlue(0xa8, 0xcc, 0xf4);
const QColor DarkBlue(0x1f, 0x4f, 0x96);
const QColor Yellow(0xf6, 0xc3, 0x1c);
const QColor Orange(0xe9, 0x84, 0x2a);
const QColor Red(0xd8, 0x3c, 0x3c);
const QColor Green(0x3a, 0xa3, 0x4a);
const QColor Grey(0x8a, 0x90, 0x98);
const QColor LightGrey(0xcd, 0xd1, 0xd6);
const QColor Wood(0xb5, 0x79, 0x3f);
const QColor Skin(0xf7, 0xd2, 0xa8);
const QColor Sepia(0xd9, 0xb7, 0x7e);
const QColor SepiaDark(0x8b, 0x5a, 0x2b);

// A default argument is evaluated at each call, so leaving out C gives the Ink in force at that
// moment and not the one the program started with.
QPen InkPen(double Width = 2.0, const QColor& C = Ink) {
  return QPen(C, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Only sets brush and pen; the caller draws the shape next. Both stay set on the painter, so
// several shapes can follow one call, and a later shape without fill or line has to reset them. A
// Width of 0 means no outline.
void Outlined(QPainter& G, const QColor& Fill, double Width = 2.0, const QColor& Line = Ink) {
  G.setBrush(Fill);
  G.setPen(Width > 0 ? InkPen(Width, Line) : QPen(Qt::NoPen));
}

// A round mark in the lower right corner: green with a plus, or red with a minus.
void Badge(QPainter& G, bool Plus) {
  // The rim in the paper colour separates the disc from the glyph beneath it. With radius 6.5
  // around (25, 25) the disc spans 18.5 to 31.5, which is why the glyphs that carry a badge keep
  // their main shape in the upper left.
  G.setPen(QPen(Paper, 1.5));
  G.setBrush(Plus ? Green : Red);
  G.drawEllipse(QPointF(25, 25), 6.5, 6.5);
  // Flat caps end the bars exactly at 21 and 29; round ones would lengthen them by 1.25 at both
  // ends, towards the rim of the disc.
  G.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::FlatCap));
  G.drawLine(QPointF(21, 25), QPointF(29, 25));
  if (Plus) G.drawLine(QPointF(25, 21), QPointF(25, 29));
}

// A four-pointed yellow star: the mark of an automatic command or a special tool.
void Sparkle(QPainter& G, QPointF C, double R) {
  QPainterPath P;
  // The control points lie 0.3 R from the centre on both axes, which pulls the four sides inwards
  // and leaves sharp points. For R = 7 that is 2.1 units.
  const double r = R * 0.3;
  P.moveTo(C.x(), C.y() - R);
  P.quadTo(C.x() + r, C.y() - r, C.x() + R, C.y());
  P.quadTo(C.x() + r, C.y() + r, C.x(), C.y() + R);
  P.quadTo(C.x() - r, C.y() + r, C.x() - R, C.y());
  P.quadTo(C.x() - r, C.y() - r, C.x(), C.y() - R);
  Outlined(G, Yellow, 1.2, QColor(0x9a, 0x6e, 0x00));
  G.drawPath(P);
}

// A framed landscape: sky, a hill and a sun.
void Landscape(QPainter& G, const QRectF& R, const QColor& Sky, const QColor& Hill, const QColor& Sun) {
  G.save();
  G.setPen(Qt::NoPen);
  G.setBrush(Sky);
  G.drawRect(R);
  // The clip keeps the sun and the hill inside the frame. It is dropped by the restore before the
  // frame is drawn, since the 2-unit line is centred on the edge of R and its outer half would
  // otherwise be cut off.
  G.setClipRect(R);
  G.setBrush(Sun);
  // Both radii come from the width, so the sun stays round in a frame that is not square: 3.38
  // units in one 26 wide.
  G.drawEllipse(QPointF(R.left() + R.width() * 0.72, R.top() + R.height() * 0.3), R.width() * 0.13,
                R.width() * 0.13);
  QPainterPath H;
  H.moveTo(R.left(), R.bottom());
  H.lineTo(R.left(), R.top() + R.height() * 0.7);
  H.lineTo(R.left() + R.width() * 0.35, R.top() + R.height() * 0.4);
  H.lineTo(R.left() + R.width() * 0.6, R.top() + R.height() * 0.65);
  H.lineTo(R.left() + R.width() * 0.75, R.top() + R.height() * 0.55);
  H.lineTo(R.right(), R.top() + R.height() * 0.75);
  H.lineTo(R.right(), R.bottom());
  H.closeSubpath();
  G.setBrush(Hill);
  G.drawPath(H);
  G.restore();
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.0));
  G.drawRect(R);
}

QPainterPath Droplet(QPointF Bottom, double R) {
  // A round bottom of radius R centred on Bottom and a point 2.1 R above it.
  const double x = Bottom.x(), y = Bottom.y();
  QPainterPath P;
  P.moveTo(x, y - 2.1 * R);
  P.cubicTo(x + 0.35 * R, y - 1.4 * R, x + R, y - 0.8 * R, x + R, y);
  // Qt counts angles counter-clockwise from three o'clock, so a sweep of -180 runs from the right
  // side through the bottom to the left. It starts at (x + R, y), where the first curve ended, so
  // no extra line appears.
  P.arcTo(QRectF(x - R, y - R, 2 * R, 2 * R), 0, -180);
  P.cubicTo(x - R, y - 0.8 * R, x - 0.35 * R, y - 1.4 * R, x, y - 2.1 * R);
  P.closeSubpath();
  return P;
}

void DrawDroplet(QPainter& G, QPointF Bottom, double R) {
  QLinearGradient Fill(Bottom.x() - R, 0, Bottom.x() + R, 0);
  Fill.setColorAt(0, LightBlue);
  Fill.setColorAt(1, Blue);
  G.setBrush(Fill);
  G.setPen(InkPen(1.5, DarkBlue));
  G.drawPath(Droplet(Bottom, R));
  G.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
  G.setBrush(Qt::NoBrush);
  // Qt's arc angles are in sixteenths of a degree. The highlight starts at the left and runs 60
  // degrees counter-clockwise, that is, down along the lower left of the drop.
  G.drawArc(QRectF(Bottom.x() - R * 0.6, Bottom.y() - R * 0.6, R * 1.2, R * 1.2), 180 * 16, 60 * 16);
}

void SunMark(QPainter& G) {
  const QPointF C(13, 13);
  G.setPen(InkPen(2.0, QColor(0xd8, 0x94, 0x00)));
  for (int i = 0; i < 8; ++i) {
    // Eight rays, 45 degrees apart, run from 8 to 11 units from the centre. The disc of radius 5.5
    // drawn afterwards leaves a gap before them.
    const double A = i * kPi / 4;
    G.drawLine(QPointF(C.x() + 8 * std::cos(A), C.y() + 8 * std::sin(A)),
               QPointF(C.x() + 11 * std::cos(A), C.y() + 11 * std::sin(A)));
  }
  Outlined(G, Yellow, 1.5, QColor(0xc0, 0x80, 0x00));
  G.drawEllipse(C, 5.5, 5.5);
}

void ContrastDisc(QPainter& G, QPointF C, double R) {
  G.setPen(Qt::NoPen);
  // Keeps the two halves apart on either theme: dark ink is set against white, and light ink, as
  // taken from a dark palette, against the dark paper.
  G.setBrush(Ink.lightness() < 128 ? QColor(Qt::white) : Paper);
  G.drawEllipse(C, R, R);
  G.setBrush(Ink);
  // Starting at twelve o'clock and sweeping 180 degrees counter-clockwise fills the left half with
  // ink.
  G.drawPie(QRectF(C.x() - R, C.y() - R, 2 * R, 2 * R), 90 * 16, 180 * 16);
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.0));
  G.drawEllipse(C, R, R);
}

void HueWheel(QPainter& G) {
  const QRectF R(3, 3, 20, 20);
  G.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    G.setBrush(QColor::fromHsv(i * 60, 220, 240));
    // Sectors follow each other clockwise from twelve o'clock: hue 0 covers 90 to 30 degrees, hue
    // 60 covers 30 to -30, and so on. The pen is off so that no lines show between them.
    G.drawPie(R, (90 - i * 60) * 16, -60 * 16);
  }
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(1.5));
  G.drawEllipse(R);
}

void GammaGraph(QPainter& G, bool Plus) {
  Outlined(G, Paper, 2.0);
  G.drawRect(QRectF(3, 3, 20, 20));
  G.setPen(InkPen(1.0, LightGrey));
  G.drawLine(QPointF(4, 22), QPointF(22, 4));
  QPainterPath Curve;
  Curve.moveTo(4, 22);
  // The y axis points down, so a control point at (8, 8) lifts the curve above the grey diagonal
  // and (18, 18) makes it sag. The middle of the curve lands at (10.5, 10.5) or (15.5, 15.5),
  // against (13, 13) on the diagonal.
  Curve.quadTo(Plus ? QPointF(8, 8) : QPointF(18, 18), QPointF(22, 4));
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.5, Blue));
  G.drawPath(Curve);
}

void Brush(QPainter& G, QPointF Tip, double Scale, const QColor& Paint) {
  // A round brush lying from its tip up to the right.
  G.save();
  // The brush is built along the x axis with its tip at the origin, then scaled, turned and moved,
  // so Tip is where the hair touches. At Scale 1 the handle ends 33 units away: from a tip at (6,
  // 26) that is about (29.3, 2.7), still inside the grid. Scale widens the outlines too.
  G.translate(Tip);
  G.rotate(-45);
  G.scale(Scale, Scale);
  Outlined(G, Wood, 1.5);
  G.drawRoundedRect(QRectF(13, -3, 20, 6), 3, 3);
  Outlined(G, LightGrey, 1.5);
  G.drawRect(QRectF(8, -3.5, 5, 7));
  QPainterPath Hair;
  Hair.moveTo(0, 0);
  Hair.cubicTo(2, -1, 4, -4.5, 8, -4);
  Hair.lineTo(8, 4);
  Hair.cubicTo(4, 4.5, 2, 1, 0, 0);
  Outlined(G, Paint, 1.5);
  G.drawPath(Hair);
  G.restore();
}

// ---- Glyphs of the commands.

void BrightnessPlus(QPainter& G) { SunMark(G), Badge(G, true); }
// In these one-line glyphs the comma operator runs its operands from left to right, which puts the
// badge on top of the drawing.
void BrightnessMinus(QPainter& G) { SunMark(G), Badge(G, false); }
void ContrastPlus(QPainter& G) { ContrastDisc(G, QPointF(13, 13), 10), Badge(G, true); }
void ContrastMinus(QPainter& G) { ContrastDisc(G, QPointF(13, 13), 10), Badge(G, false); }
void SaturationPlus(QPainter& G) { HueWheel(G), Badge(G, true); }
void SaturationMinus(QPainter& G) { HueWheel(G), Badge(G, false); }
void GammaPlus(QPainter& G) { GammaGraph(G, true), Badge(G, true); }
void GammaMinus(QPainter& G) { GammaGraph(G, false), Badge(G, false); }

void Adjust(QPainter& G) {
  // Three sliders.
  const double Knobs[3] = {11, 21, 15};
  for (int i = 0; i < 3; ++i) {
    // The rails lie at y = 7, 16 and 25. A knob is drawn after its rail so that it covers the
    // line, and Knobs gives its centre in x.
    const double y = 7 + i * 9;
    G.setPen(InkPen(2.0, Grey));
    G.drawLine(QPointF(4, y), QPointF(28, y));
    Outlined(G, Blue, 1.5);
    G.drawRoundedRect(QRectF(Knobs[i] - 3, y - 4, 6, 8), 1.5, 1.5);
  }
}

void AutoContrast(QPainter& G) {
  // The disc sits 4 units lower than in the plus and minus glyphs to make room for the star, which
  // is drawn last and lies on top where the two meet.
  ContrastDisc(G, QPointF(13, 17), 10);
  Sparkle(G, QPointF(24.5, 7.5), 7);
}

void AutoLevels(QPainter& G) {
  QPainterPath M;
  M.moveTo(3, 28);
  // Two humps of different height, rising from and returning to the base at y = 28. Each curve
  // begins where the previous one ended, so moving an end point means moving its neighbour's
  // control points as well.
  M.cubicTo(7, 28, 8, 9, 12, 9);
  M.cubicTo(15, 9, 15, 19, 18, 19);
  M.cubicTo(21, 19, 21, 14, 23, 14);
  M.cubicTo(26, 14, 26, 28, 29, 28);
  M.closeSubpath();
  Outlined(G, Blue, 1.5);
  G.drawPath(M);
  G.setPen(InkPen(2.0));
  G.drawLine(QPointF(3, 29), QPointF(29, 29));
  Sparkle(G, QPointF(24.5, 7.5), 7);
}

void Histogram(QPainter& G) {
  const double Heights[5] = {9, 19, 24, 14, 7};
  G.setPen(Qt::NoPen);
  G.setBrush(Blue);
  // Bars 4 wide at a pitch of 5 leave gaps of 1 unit. As y grows downwards the top is 28 minus the
  // height, so the tallest bar, 24, starts at y = 4.
  for (int i = 0; i < 5; ++i) G.drawRect(QRectF(4 + i * 5, 28 - Heights[i], 4, Heights[i]));
  G.setPen(InkPen(2.0));
  G.drawLine(QPointF(2, 29), QPointF(30, 29));
  G.drawLine(QPointF(3, 3), QPointF(3, 29));
}

void WhiteBalance(QPainter& G) {
  // A balance with a warm pan and a cool pan.
  G.setPen(InkPen(2.0));
  G.drawLine(QPointF(16, 5), QPointF(16, 27));
  G.drawLine(QPointF(10, 27), QPointF(22, 27));
  G.drawLine(QPointF(5, 7), QPointF(27, 7));
  G.setPen(InkPen(1.0));
  for (double x : {7.0, 25.0}) {
    G.drawLine(QPointF(x, 7), QPointF(x - 4.5, 17));
    G.drawLine(QPointF(x, 7), QPointF(x + 4.5, 17));
  }
  for (int i = 0; i < 2; ++i) {
    const double x = i == 0 ? 7 : 25;
    Outlined(G, i == 0 ? Orange : Blue, 1.5);
    // The chord keeps the lower half of an ellipse centred at y = 17, so the flat top of the pan
    // meets the ends of the strings drawn above.
    G.drawChord(QRectF(x - 6, 12, 12, 10), 0, -180 * 16);
  }
  Outlined(G, Paper, 1.5);
  G.drawEllipse(QPointF(16, 5), 2.5, 2.5);
}

void Dust(QPainter& G) {
  G.setPen(Qt::NoPen);
  G.setBrush(Grey);
  const QPointF Specks[] = {{10, 11}, {19, 9}, {13, 19}, {22, 17}, {17, 24}, {9, 22}};
  for (const QPointF& S : Specks) G.drawEllipse(S, 2, 2);
  G.setBrush(Qt::NoBrush);
  G.setPen(QPen(Red, 3, Qt::SolidLine, Qt::FlatCap));
  G.drawEllipse(QPointF(16, 16), 12.5, 12.5);
  // The ends lie on the ring: 12.5 times the cosine of 45 degrees is about 8.8, which gives 7.2
  // and 24.8 around the centre 16.
  G.drawLine(QPointF(7.2, 7.2), QPointF(24.8, 24.8));
}

void Soften(QPainter& G) {
  QRadialGradient Fill(QPointF(16, 16), 13);
  Fill.setColorAt(0, Blue);
  // The colour is solid up to 40 per cent of the radius, 5.2 units, and then fades to nothing at
  // 13, where the ellipse ends, so no edge is visible.
  Fill.setColorAt(0.4, Blue);
  Fill.setColorAt(1, QColor(Blue.red(), Blue.green(), Blue.blue(), 0));
  G.setPen(Qt::NoPen);
  G.setBrush(Fill);
  G.drawEllipse(QPointF(16, 16), 13, 13);
}

void BlurFilter(QPainter& G) {
  // A drop, and the soft trace it leaves.
  DrawDroplet(G, QPointF(16, 19), 9);
}

void Sharpen(QPainter& G) {
  QPainterPath T;
  T.moveTo(16, 3);
  T.lineTo(29, 28);
  T.lineTo(3, 28);
  T.closeSubpath();
  G.setPen(Qt::NoPen);
  G.setBrush(LightBlue);
  G.drawPath(T);
  G.save();
  // The whole triangle is filled light first; the clip at x = 16, below the apex, then lets the
  // dark fill cover the left half only. The restore removes the clip before the outline is drawn
  // over both halves.
  G.setClipRect(QRectF(0, 0, 16, 32));
  G.setBrush(DarkBlue);
  G.drawPath(T);
  G.restore();
  G.setBrush(Qt::NoBrush);
  G.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  G.drawPath(T);
}

void Unsharp(QPainter& G) {
  // A diamond with a bright rim around its edge.
  QPainterPath D;
  D.moveTo(16, 3);
  D.lineTo(29, 16);
  D.lineTo(16, 29);
  D.lineTo(3, 16);
  D.closeSubpath();
  // Half of this 5-unit line falls outside the diamond. The fills cover the inner half and the
  // 2-unit outline takes 1 unit more, so a yellow rim of 1.5 units remains visible.
  G.setPen(QPen(Yellow, 5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  G.setBrush(Qt::NoBrush);
  G.drawPath(D);
  G.setPen(Qt::NoPen);
  G.setBrush(LightBlue);
  G.drawPath(D);
  G.save();
  G.setClipRect(QRectF(0, 16, 32, 16));
  G.setBrush(DarkBlue);
  G.drawPath(D);
  G.restore();
  G.setBrush(Qt::NoBrush);
  G.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  G.drawPath(D);
}

void Relief(QPainter& G) {
  G.setPen(Qt::NoPen);
  G.setBrush(QColor(0xb4, 0xb8, 0xbe));
  G.drawRect(QRectF(4, 4, 24, 24));
  G.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
  G.drawLine(QPointF(4, 5.5), QPointF(28, 5.5));
  G.drawLine(QPointF(5.5, 4), QPointF(5.5, 28));
  // The dark sides come after the white ones and win in the corners they share, upper right and
  // lower left.
  G.setPen(QPen(QColor(0x5a, 0x60, 0x68), 3, Qt::SolidLine, Qt::FlatCap));
  G.drawLine(QPointF(4, 26.5), QPointF(28, 26.5));
  G.drawLine(QPointF(26.5, 4), QPointF(26.5, 28));
  // A raised disc: lit from the upper left.
  G.setBrush(Qt::NoBrush);
  G.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::FlatCap));
  // From 45 degrees through the top and left to 225 degrees: the lit upper-left half. The dark arc
  // below continues from there through the lower right.
  G.drawArc(QRectF(10, 10, 12, 12), 45 * 16, 180 * 16);
  G.setPen(QPen(QColor(0x5a, 0x60, 0x68), 2.5, Qt::SolidLine, Qt::FlatCap));
  G.drawArc(QRectF(10, 10, 12, 12), 225 * 16, 180 * 16);
  G.setPen(InkPen(1.0));
  G.drawRect(QRectF(3.5, 3.5, 25, 25));
}

void Greyscale(QPainter& G) {
  const QColor Steps[4] = {QColor(0x20, 0x20, 0x20), QColor(0x70, 0x70, 0x70), QColor(0xb8, 0xb8, 0xb8), Qt::white};
  G.setPen(Qt::NoPen);
  for (int i = 0; i < 4; ++i) {
    G.setBrush(Steps[i]);
    // The bars fill x 4 to 28 and y 6 to 26, which is exactly the inner edge of the 2-unit frame
    // drawn over them.
    G.drawRect(QRectF(4 + i * 6, 6, 6, 20));
  }
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.0));
  G.drawRect(QRectF(3, 5, 26, 22));
}

void SepiaPhoto(QPainter& G) {
  Landscape(G, QRectF(3, 5, 26, 22), Sepia, SepiaDark, QColor(0xf6, 0xe6, 0xc0));
}

void OldPhoto(QPainter& G) {
  // A yellowed print with a white border, askew, its corner dog-eared and a crease.
  G.save();
  // Moving the centre to the origin, turning, and moving back rotates the card about (16, 16)
  // instead of the grid's upper left corner.
  G.translate(16, 16);
  G.rotate(-10);
  G.translate(-16, -16);
  QPainterPath Card;
  Card.moveTo(5, 3);
  Card.lineTo(21, 3);
  Card.lineTo(27, 9);
  Card.lineTo(27, 29);
  Card.lineTo(5, 29);
  Card.closeSubpath();
  Outlined(G, QColor(0xf5, 0xee, 0xd8), 1.5);
  G.drawPath(Card);
  G.setPen(Qt::NoPen);
  G.setBrush(QColor(0xc2, 0xa8, 0x7a));
  G.drawRect(QRectF(8, 10, 16, 13));
  G.setBrush(QColor(0x7a, 0x5a, 0x38));
  QPainterPath Hill;
  Hill.moveTo(8, 23);
  Hill.lineTo(8, 18);
  Hill.lineTo(14, 14);
  Hill.lineTo(19, 19);
  Hill.lineTo(24, 16);
  Hill.lineTo(24, 23);
  Hill.closeSubpath();
  G.drawPath(Hill);
  G.setPen(QPen(QColor(0xf5, 0xee, 0xd8), 1.2));
  G.drawLine(QPointF(9, 11), QPointF(20, 22));
  Outlined(G, QColor(0xd8, 0xcc, 0xaa), 1.5);
  // The flap folds along the cut from (21, 3) to (27, 9) that the card's outline already leaves
  // open. Both shapes have to change together if the corner is resized.
  QPainterPath Ear;
  Ear.moveTo(21, 3);
  Ear.lineTo(21, 9);
  Ear.lineTo(27, 9);
  Ear.closeSubpath();
  G.drawPath(Ear);
  G.restore();
}

void Variation(QPainter& G) {
  const QColor Tints[4] = {QColor(0xe8, 0x6a, 0x5a), QColor(0x6a, 0xc0, 0x6a), QColor(0x5a, 0x8e, 0xe0),
                           QColor(0xf0, 0xc8, 0x40)};
  for (int i = 0; i < 4; ++i) {
    Outlined(G, Tints[i], 1.5);
    // The remainder picks the column and the quotient the row: index 3 lands at (17, 17).
    G.drawRect(QRectF(3 + (i % 2) * 14, 3 + (i / 2) * 14, 12, 12));
  }
}

void Gradient(QPainter& G) {
  QLinearGradient Fill(4, 0, 28, 0);
  Fill.setColorAt(0, DarkBlue);
  Fill.setColorAt(1, Qt::white);
  G.setBrush(Fill);
  G.setPen(InkPen(2.0));
  G.drawRect(QRectF(3, 5, 26, 22));
}

void Mask(QPainter& G) {
  QPainterPath Frame;
  Frame.addRect(QRectF(3, 5, 26, 22));
  Frame.addEllipse(QRectF(7, 8, 18, 16));
  // With the odd-even rule the area inside both the rectangle and the ellipse is left out, so the
  // ellipse is a real hole and the background shows through.
  Frame.setFillRule(Qt::OddEvenFill);
  G.setPen(Qt::NoPen);
  G.setBrush(QColor(0x4a, 0x52, 0x60));
  G.drawPath(Frame);
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.0));
  G.drawRect(QRectF(3, 5, 26, 22));
  G.setPen(InkPen(1.0, LightGrey));
  G.drawEllipse(QRectF(7, 8, 18, 16));
}

void ModeIndex(QPainter& G) {
  const QColor Cells[9] = {Red, Orange, Yellow, Green, QColor(0x30, 0xb8, 0xb0), Blue,
                           QColor(0x8a, 0x5c, 0xc4), QColor(0xe0, 0x60, 0xb0), Ink};
  G.setPen(Qt::NoPen);
  for (int i = 0; i < 9; ++i) {
    G.setBrush(Cells[i]);
    // Cells of 7 at a pitch of 8.5 end at 4 + 17 + 7 = 28, leaving the same margin on both sides.
    // The last cell uses Ink and therefore changes with the theme.
    G.drawRect(QRectF(4 + (i % 3) * 8.5, 4 + (i / 3) * 8.5, 7, 7));
  }
}

void ModeRgb(QPainter& G) {
  const QPointF Centres[3] = {{16, 11}, {11, 20}, {21, 20}};
  const QColor Colours[3] = {QColor(255, 40, 40), QColor(40, 220, 40), QColor(40, 80, 255)};
  G.setPen(Qt::NoPen);
  // Adds the colours like light where the discs overlap: red and green give (255, 255, 80) after
  // clipping, a yellow, and the blue disc on top of that gives white. The normal mode must be back
  // before the outlines are drawn, or they would be added as well.
  G.setCompositionMode(QPainter::CompositionMode_Plus);
  for (int i = 0; i < 3; ++i) {
    G.setBrush(Colours[i]);
    G.drawEllipse(Centres[i], 8, 8);
  }
  G.setCompositionMode(QPainter::CompositionMode_SourceOver);
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(1.0));
  for (const QPointF& C : Centres) G.drawEllipse(C, 8, 8);
}

void Transparent(QPainter& G) {
  G.setPen(Qt::NoPen);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // The parity of column plus row alternates the cells in both directions, with white in the
      // upper left.
      G.setBrush((x + y) % 2 ? LightGrey : Qt::white);
      G.drawRect(QRectF(4 + x * 6, 4 + y * 6, 6, 6));
    }
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.0));
  G.drawRect(QRectF(3, 3, 26, 26));
}

void PasteImage(QPainter& G) {
  Outlined(G, Wood, 1.5);
  G.drawRoundedRect(QRectF(4, 5, 18, 24), 2, 2);
  Outlined(G, LightGrey, 1.5);
  G.drawRoundedRect(QRectF(9, 2, 8, 6), 1.5, 1.5);
  Landscape(G, QRectF(13, 13, 16, 16), LightBlue, Green, Yellow);
}

void PathGlyph(QPainter& G) {
  G.setPen(InkPen(1.0, Grey));
  G.drawLine(QPointF(5, 26), QPointF(8, 6));
  G.drawLine(QPointF(27, 6), QPointF(24, 26));
  G.setBrush(Grey);
  G.drawEllipse(QPointF(8, 6), 2, 2);
  G.drawEllipse(QPointF(24, 26), 2, 2);
  QPainterPath C;
  C.moveTo(5, 26);
  // The control points (8, 6) and (24, 26) are the ends of the grey handles drawn above, and the
  // white squares are centred on the end points. Change them together or the handles no longer
  // belong to the curve.
  C.cubicTo(8, 6, 24, 26, 27, 6);
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.5, Blue));
  G.drawPath(C);
  Outlined(G, Qt::white, 1.5);
  G.drawRect(QRectF(2, 23, 6, 6));
  G.drawRect(QRectF(24, 3, 6, 6));
}

void CanvasSize(QPainter& G) {
  Landscape(G, QRectF(3, 3, 16, 16), LightBlue, Green, Yellow);
  G.setBrush(Qt::NoBrush);
  G.setPen(QPen(Ink, 2, Qt::CustomDashLine, Qt::FlatCap));
  QPen Dashed(Ink, 2, Qt::CustomDashLine, Qt::FlatCap);
  // Dash lengths are in multiples of the pen width, so 1.5 with a 2-unit pen means 3 units drawn
  // and 3 left blank.
  Dashed.setDashPattern({1.5, 1.5});
  G.setPen(Dashed);
  // Dashes follow the new outline where it leaves the picture: the top from x = 19, the right
  // side, the bottom, and the left side from y = 19.
  G.drawLine(QPointF(19, 3), QPointF(29, 3));
  G.drawLine(QPointF(29, 3), QPointF(29, 29));
  G.drawLine(QPointF(3, 29), QPointF(29, 29));
  G.drawLine(QPointF(3, 19), QPointF(3, 29));
  G.setPen(InkPen(2.0, Blue));
  G.drawLine(QPointF(22, 22), QPointF(26, 26));
  G.setBrush(Blue);
  G.setPen(Qt::NoPen);
  G.drawPolygon(QPolygonF({QPointF(27, 27), QPointF(20, 27), QPointF(27, 20)}));
}

void ImageSize(QPainter& G) {
  Landscape(G, QRectF(3, 11, 18, 18), LightBlue, Green, Yellow);
  G.setPen(InkPen(2.5, Blue));
  G.drawLine(QPointF(15, 17), QPointF(26, 6));
  G.setPen(Qt::NoPen);
  G.setBrush(Blue);
  G.drawPolygon(QPolygonF({QPointF(29, 3), QPointF(29, 12), QPointF(20, 3)}));
}

void Batch(QPainter& G) {
  // A gear.
  QPainterPath Gear;
  const QPointF C(16, 16);
  const int Teeth = 8;
  for (int i = 0; i < Teeth * 4; ++i) {
    // A tooth takes four points, 11.25 degrees apart: two at radius 13.5 and two at 10. Straight
    // lines between the 32 points form the flanks, and the odd-even fill below turns the inner
    // circle into the hole.
    const double A = (i - 1.5) * 2 * kPi / (Teeth * 4);
    const double R = (i % 4 < 2) ? 13.5 : 10;
    const QPointF P(C.x() + R * std::cos(A), C.y() + R * std::sin(A));
    if (i == 0) Gear.moveTo(P);
    else Gear.lineTo(P);
  }
  Gear.closeSubpath();
  Gear.addEllipse(C, 4.5, 4.5);
  Gear.setFillRule(Qt::OddEvenFill);
  Outlined(G, Grey, 1.5);
  G.drawPath(Gear);
}

// ---- Glyphs of the tools.

void ToolSelection(QPainter& G) {
  G.setPen(Qt::NoPen);
  G.setBrush(QColor(LightBlue.red(), LightBlue.green(), LightBlue.blue(), 110));
  G.drawRect(QRectF(5, 7, 22, 18));
  QPen Dashed(Ink, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  Dashed.setDashPattern({2, 1});
  G.setPen(Dashed);
  G.setBrush(Qt::NoBrush);
  G.drawRect(QRectF(5, 7, 22, 18));
}

void ToolLayer(QPainter& G) {
  const QColor Fills[3] = {DarkBlue, Blue, Paper};
  for (int i = 0; i < 3; ++i) {
    // The sheets are stacked from the bottom up, at y = 23, 16 and 9, so that each covers part of
    // the one before.
    const double y = 23 - i * 7;
    Outlined(G, Fills[i], 1.5);
    G.drawPolygon(QPolygonF({QPointF(16, y - 7), QPointF(29, y), QPointF(16, y + 7), QPointF(3, y)}));
  }
}

void ToolScroll(QPainter& G) {
  // An open hand.
  QPainterPath Hand;
  Hand.addRoundedRect(QRectF(9, 14, 17, 16), 5, 5);
  const double Fingers[4][3] = {{9, 6, 4}, {13.5, 3, 4}, {18, 5, 4}, {22.5, 8, 3.8}};
  for (const auto& F : Fingers) {
    QPainterPath P;
    P.addRoundedRect(QRectF(F[0], F[1], F[2], 18 - F[1]), 2, 2);
    // Uniting the shapes leaves one outline around the hand instead of lines where fingers and
    // palm overlap. The fingers end at y = 18, well inside the palm that begins at 14; without
    // that overlap they would be separate pieces.
    Hand = Hand.united(P);
  }
  QPainterPath Thumb;
  Thumb.addRoundedRect(QRectF(-2.2, -9, 4.4, 12), 2.2, 2.2);
  // The last operation named is applied first: the thumb turns about its own origin and is then
  // moved to the edge of the palm.
  Hand = Hand.united(QTransform().translate(9.5, 23).rotate(-45).map(Thumb));
  Outlined(G, Skin, 1.5);
  G.drawPath(Hand);
  G.setPen(InkPen(1.0));
  // The creases run down the middle of the half-unit gaps between the fingers, for example 13.25
  // between 13 and 13.5.
  for (double x : {13.25, 17.75, 22.25}) G.drawLine(QPointF(x, 10), QPointF(x, 17));
}

void ToolPipette(QPainter& G) {
  G.save();
  G.translate(16, 16);
  // The pipette is laid out along the x axis around the centre with the tip at -16; the turn puts
  // the tip in the lower left, near (4.7, 27.3).
  G.rotate(-45);
  G.setPen(InkPen(2.0));
  G.drawLine(QPointF(-16, 0), QPointF(-9, 0));
  Outlined(G, Paper, 1.5);
  G.drawRect(QRectF(-10, -3, 13, 6));
  G.setPen(Qt::NoPen);
  G.setBrush(Blue);
  G.drawRect(QRectF(-9.2, -2.2, 6, 4.4));
  Outlined(G, Ink, 1.0);
  G.drawRoundedRect(QRectF(3, -5, 3, 10), 1, 1);
  Outlined(G, Red, 1.5);
  G.drawRoundedRect(QRectF(6, -4, 9, 8), 4, 4);
  G.restore();
}

void ToolMagic(QPainter& G) {
  G.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
  G.drawLine(QPointF(5, 27), QPointF(19, 13));
  G.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
  // The white line is 2 wide on a wand of 4, so the wand keeps a dark rim along its lit end.
  G.drawLine(QPointF(16.5, 15.5), QPointF(19, 13));
  Sparkle(G, QPointF(24, 8), 7);
  G.setPen(Qt::NoPen);
  G.setBrush(Yellow);
  G.drawEllipse(QPointF(12, 6), 1.8, 1.8);
  G.drawEllipse(QPointF(27, 20), 1.8, 1.8);
}

void ToolLine(QPainter& G) {
  G.setPen(InkPen(2.5));
  G.drawLine(QPointF(6, 26), QPointF(26, 6));
  Outlined(G, Blue, 1.5);
  G.drawEllipse(QPointF(6, 26), 3.5, 3.5);
  G.drawEllipse(QPointF(26, 6), 3.5, 3.5);
}

void ToolFill(QPainter& G) {
  // A pail tipped to the right, paint running from its lip.
  G.save();
  G.translate(12, 15);
  G.rotate(60);
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(1.5));
  // The upper half of an ellipse centred at y = -8: the handle ends at (-8, -8) and (8, -8), the
  // corners of the pail's rim. It is drawn first so that the pail lies over it.
  G.drawArc(QRectF(-8, -17, 16, 18), 0, 180 * 16);
  Outlined(G, LightGrey, 1.5);
  G.drawPolygon(QPolygonF({QPointF(-8, -8), QPointF(8, -8), QPointF(6, 10), QPointF(-6, 10)}));
  Outlined(G, Blue, 1.5);
  G.drawEllipse(QRectF(-8, -10.5, 16, 5));
  G.restore();
  G.setPen(Qt::NoPen);
  G.setBrush(Blue);
  G.drawPath(Droplet(QPointF(26, 25.5), 3.5));
  G.drawRect(QRectF(22, 17, 3.5, 5));
}

void ToolAirbrush(QPainter& G) {
  Outlined(G, Red, 1.5);
  G.drawRoundedRect(QRectF(4, 13, 12, 16), 2, 2);
  Outlined(G, LightGrey, 1.5);
  G.drawRect(QRectF(6, 8, 8, 5));
  Outlined(G, Ink, 1.0);
  G.drawRect(QRectF(14, 9, 3, 2.5));
  G.setPen(Qt::NoPen);
  G.setBrush(Blue);
  const QPointF Dots[] = {{21, 10}, {24, 6}, {24, 13}, {27.5, 9}, {28, 3.5}, {28.5, 15}, {21.5, 4.5}};
  for (const QPointF& D : Dots) G.drawEllipse(D, 1.6, 1.6);
}

void ToolEraser(QPainter& G) {
  G.setPen(InkPen(1.5, Grey));
  G.drawLine(QPointF(3, 28), QPointF(29, 28));
  G.save();
  G.translate(16, 15);
  G.rotate(-35);
  Outlined(G, Paper, 1.5);
  G.drawRoundedRect(QRectF(-12, -6, 24, 12), 1.5, 1.5);
  G.setPen(Qt::NoPen);
  G.setBrush(QColor(0xf0, 0x86, 0x9a));
  // The coloured part ends at -2.2, beneath the dividing line at -2, so no strip of paper shows
  // between them. The outline is then drawn again on top for a clean edge.
  G.drawRect(QRectF(-11.2, -5.2, 9, 10.4));
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(1.5));
  G.drawRoundedRect(QRectF(-12, -6, 24, 12), 1.5, 1.5);
  G.drawLine(QPointF(-2, -6), QPointF(-2, 6));
  G.restore();
}

void ToolBrush(QPainter& G) {
  G.setPen(QPen(Blue, 3, Qt::SolidLine, Qt::RoundCap));
  G.setBrush(Qt::NoBrush);
  QPainterPath Stroke;
  Stroke.moveTo(3, 29);
  Stroke.quadTo(5, 24, 8, 25);
  G.drawPath(Stroke);
  // Drawn after the stroke, so the hair covers the end of the paint it seems to leave behind.
  Brush(G, QPointF(6, 26), 1.0, Blue);
}

void ToolBrushAdvanced(QPainter& G) {
  Brush(G, QPointF(6, 26), 1.0, Red);
  Sparkle(G, QPointF(8, 8), 6.5);
}

void ToolCloneStamp(QPainter& G) {
  Outlined(G, Wood, 1.5);
  G.drawEllipse(QPointF(16, 7), 4.5, 4.5);
  G.drawRect(QRectF(13.5, 11, 5, 6));
  Outlined(G, Red, 1.5);
  G.drawPolygon(QPolygonF({QPointF(8, 17), QPointF(24, 17), QPointF(27, 23), QPointF(5, 23)}));
  Outlined(G, Grey, 1.5);
  G.drawRect(QRectF(5, 23, 22, 4));
  G.setPen(InkPen(2.0, Blue));
  G.drawLine(QPointF(6, 30), QPointF(26, 30));
}

void ToolBlur(QPainter& G) {
  QLinearGradient Trace(3, 0, 29, 0);
  Trace.setColorAt(0, QColor(Blue.red(), Blue.green(), Blue.blue(), 0));
  Trace.setColorAt(1, QColor(Blue.red(), Blue.green(), Blue.blue(), 200));
  // A pen can take a gradient brush: the stroke itself fades from clear at x = 3 to its full
  // colour at x = 29. The colour depends on the position across the glyph, not on the length along
  // the path.
  G.setPen(QPen(QBrush(Trace), 5, Qt::SolidLine, Qt::RoundCap));
  QPainterPath W;
  W.moveTo(3, 27);
  W.cubicTo(10, 21, 14, 31, 22, 26);
  // No brush has been set yet on the new painter, so the open path is stroked and not filled. A
  // brush set earlier in this function would fill the wave.
  G.drawPath(W);
  DrawDroplet(G, QPointF(21, 15), 7);
}

void ToolFinger(QPainter& G) {
  // A finger pressed down to the left, smearing a stroke.
  QLinearGradient Smear(3, 0, 20, 0);
  Smear.setColorAt(0, QColor(Red.red(), Red.green(), Red.blue(), 0));
  Smear.setColorAt(1, Red);
  G.setPen(QPen(QBrush(Smear), 4, Qt::SolidLine, Qt::RoundCap));
  G.drawLine(QPointF(4, 28), QPointF(16, 28));
  G.save();
  G.translate(9, 22);
  // The finger is laid out along the x axis from -4 to 26 and turned up to the right, which brings
  // its far end to about (25.7, 2.1).
  G.rotate(-50);
  Outlined(G, Skin, 1.5);
  G.drawRoundedRect(QRectF(-4, -5, 30, 10), 5, 5);
  Outlined(G, Qt::white, 1.0);
  G.drawRoundedRect(QRectF(-2, -4.5, 7, 5), 2, 2);
  G.setPen(InkPen(1.0));
  G.drawLine(QPointF(10, -2.5), QPointF(10, 2.5));
  G.restore();
}

void ToolRetouch(QPainter& G) {
  // An eye with a red pupil to mend.
  QPainterPath Eye;
  Eye.moveTo(3, 16);
  // A quadratic curve passes halfway between its control point and the chord, so the lids reach y
  // = 9.5 and 22.5. The iris of radius 6, from 10 to 22, just fits between them.
  Eye.quadTo(16, 3, 29, 16);
  Eye.quadTo(16, 29, 3, 16);
  Eye.closeSubpath();
  Outlined(G, Qt::white, 2.0);
  G.drawPath(Eye);
  Outlined(G, Red, 1.0);
  G.drawEllipse(QPointF(16, 16), 6, 6);
  G.setPen(Qt::NoPen);
  G.setBrush(Ink);
  G.drawEllipse(QPointF(16, 16), 2.5, 2.5);
  G.setBrush(Qt::white);
  G.drawEllipse(QPointF(18, 14), 1.3, 1.3);
}

void ToolDeform(QPainter& G) {
  QPainterPath S;
  const int Steps = 96;
  for (int i = 0; i <= Steps; ++i) {
    const double T = i * 2.2 * 2 * kPi / Steps;
    // The radius grows evenly with the angle, from 1 at the centre to 13 after 2.2 turns. The 96
    // straight pieces of 8.25 degrees are short enough to look like a curve.
    const double R = 1 + T * 12.0 / (2.2 * 2 * kPi);
    const QPointF P(16 + R * std::cos(T), 16 + R * std::sin(T));
    if (i == 0) S.moveTo(P);
    else S.lineTo(P);
  }
  G.setBrush(Qt::NoBrush);
  G.setPen(InkPen(2.2, Blue));
  G.drawPath(S);
}

void ToolArt(QPainter& G) {
  // A painter's palette with its thumb hole and dabs of colour.
  QPainterPath Board;
  Board.addEllipse(QRectF(3, 6, 26, 21));
  QPainterPath Hole;
  Hole.addEllipse(QPointF(10, 20), 2.5, 2.5);
  // Cutting the hole out of the path, instead of painting a disc over it, leaves it transparent
  // and gives it the same outline as the board.
  Board = Board.subtracted(Hole);
  Outlined(G, QColor(0xe3, 0xc0, 0x8a), 1.5);
  G.drawPath(Board);
  const QPointF Dabs[4] = {{11, 11}, {17, 10}, {23, 13}, {22, 20}};
  const QColor Colours[4] = {Red, Yellow, Blue, Green};
  for (int i = 0; i < 4; ++i) {
    Outlined(G, Colours[i], 1.0);
    G.drawEllipse(Dabs[i], 2.8, 2.8);
  }
}

void ToolNozzle(QPainter& G) {
  // Pictures sprayed along a stroke: a leaf, a flower, a star.
  G.save();
  G.translate(8, 24);
  G.rotate(-35);
  Outlined(G, Green, 1.2);
  G.drawEllipse(QPointF(0, 0), 6, 3);
  G.restore();
  G.setPen(Qt::NoPen);
  G.setBrush(Red);
  for (int i = 0; i < 5; ++i) {
    // Five petals 72 degrees apart; subtracting a quarter turn puts the first one at the top, as y
    // points down.
    const double A = i * 2 * kPi / 5 - kPi / 2;
    G.drawEllipse(QPointF(17 + 3.2 * std::cos(A), 16 + 3.2 * std::sin(A)), 2.6, 2.6);
  }
  G.setBrush(Yellow);
  G.drawEllipse(QPointF(17, 16), 2, 2);
  QPolygonF Star;
  for (int i = 0; i < 10; ++i) {
    const double A = i * kPi / 5 - kPi / 2;
    // Ten points 36 degrees apart alternate between the tips at 5.5 and the notches at 2.4. The
    // first is a tip at (25, 1.5).
    const double R = i % 2 ? 2.4 : 5.5;
    Star << QPointF(25 + R * std::cos(A), 7 + R * std::sin(A));
  }
  Outlined(G, Yellow, 1.0, QColor(0x9a, 0x6e, 0x00));
  G.drawPolygon(Star);
}

using TDraw = void (*)(QPainter&);
// One row of the glyph table. Name serves both for the lookup and as part of the cache key, so two
// rows must not share it. Draw receives a painter already scaled to the 32-unit grid.
struct TGlyphDef {
  const char* Name;
  TDraw Draw;
};

// A new glyph needs a drawing function and a row here. The icon engines keep references to these
// rows, so the table must live as long as the program, as this constant at namespace scope does.
// Its order is the order DrawnGlyphNames reports.
const TGlyphDef Glyphs[] = {
    {"gw-brightness-plus", BrightnessPlus},
    {"gw-brightness-minus", BrightnessMinus},
    {"gw-contrast-plus", ContrastPlus},
    {"gw-contrast-minus", ContrastMinus},
    {"gw-saturation-plus", SaturationPlus},
    {"gw-saturation-minus", SaturationMinus},
    {"gw-gamma-plus", GammaPlus},
    {"gw-gamma-minus", GammaMinus},
    {"gw-adjust", Adjust},
    {"gw-auto-contrast", AutoContrast},
    {"gw-auto-levels", AutoLevels},
    {"gw-histogram", Histogram},
    {"gw-white-balance", WhiteBalance},
    {"gw-dust", Dust},
    {"gw-soften", Soften},
    {"gw-blur", BlurFilter},
    {"gw-sharpen", Sharpen},
    {"gw-unsharp", Unsharp},
    {"gw-relief", Relief},
    {"gw-grey", Greyscale},
    {"gw-sepia", SepiaPhoto},
    {"gw-old-photo", OldPhoto},
    {"gw-variation", Variation},
    {"gw-gradient", Gradient},
    {"gw-mask", Mask},
    {"gw-mode-index", ModeIndex},
    {"gw-mode-rgb", ModeRgb},
    {"gw-transparent", Transparent},
    {"gw-paste-image", PasteImage},
    {"gw-path", PathGlyph},
    {"gw-canvas-size", CanvasSize},
    {"gw-image-size", ImageSize},
    {"gw-batch", Batch},
    {"gw-tool-sel", ToolSelection},
    {"gw-tool-layer", ToolLayer},
    {"gw-tool-scroll", ToolScroll},
    {"gw-tool-pipette", ToolPipette},
    {"gw-tool-magic", ToolMagic},
    {"gw-tool-ligne", ToolLine},
    {"gw-tool-remplir", ToolFill},
    {"gw-tool-aero", ToolAirbrush},
    {"gw-tool-gomme", ToolEraser},
    {"gw-tool-pinceau1", ToolBrush},
    {"gw-tool-pinceau2", ToolBrushAdvanced},
    {"gw-tool-tampon", ToolCloneStamp},
    {"gw-tool-goutte", ToolBlur},
    {"gw-tool-doigt", ToolFinger},
    {"gw-tool-retouche", ToolRetouch},
    {"gw-tool-deform", ToolDeform},
    {"gw-tool-art", ToolArt},
    {"gw-tool-nozzle", ToolNozzle},
};

// The glyph at Side x Side device pixels.
QImage Render(TDraw Draw, int Side) {
  FollowPalette();
  // Fade relies on this format: 32 bits a pixel, with the colour channels already multiplied by
  // alpha.
  QImage Img(Side, Side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so without this the parts a glyph leaves empty would show
  // garbage.
  Img.fill(Qt::transparent);
  QPainter G(&Img);
  G.setRenderHint(QPainter::Antialiasing);
  // Maps 32 units to Side pixels: for Side 16 the factor is 0.5 and a 2-unit line becomes one
  // pixel wide.
  G.scale(Side / kGrid, Side / kGrid);
  Draw(G);
  // Painting must be finished before the image is handed on.
  G.end();
  return Img;
}

// The disabled look: the glyph in grey at 40 per cent of its opacity.
void Fade(QImage& Img) {
  for (int y = 0; y < Img.height(); ++y) {
    auto* Row = reinterpret_cast<QRgb*>(Img.scanLine(y));
    for (int x = 0; x < Img.width(); ++x) {
      const QRgb P = Row[x];
      // Two fifths of the old alpha: 255 becomes 102.
      const int A = qAlpha(P) * 2 / 5;
      // Premultiplied channels: the grey of the straight colour, scaled by the new alpha.
      const int Level = qAlpha(P) ? (qRed(P) * 11 + qGreen(P) * 16 + qBlue(P) * 5) / 32 * A / qAlpha(P) : 0;
      Row[x] = qRgba(Level, Level, Level, A);
    }
  }
}

// Lets QIcon ask for a glyph at any size and draws it for that size instead of stretching a stored
// bitmap. paint and pixmap both go through scaledPixmap, which holds the caching and the disabled
// look; they differ in where the device pixel ratio comes from.
class TDrawnGlyphEngine final : public QIconEngine {
 public:
  // Stores a reference, not a copy, so Def must outlive the engine and its clones. The rows of
  // Glyphs do.
  TDrawnGlyphEngine(const TGlyphDef& Def) : FDef(Def) {}

  void paint(QPainter* Painter, const QRect& R, QIcon::Mode Mode, QIcon::State State) override {
    // A painter without a device counts as ratio 1.
    const qreal Scale = Painter->device() ? Painter->device()->devicePixelRatio() : 1.0;
    const int Side = std::min(R.width(), R.height());
    // The glyph is rendered in real pixels: a side of 24 at ratio 1.5 asks for 36, so it stays
    // sharp on a scaled screen.
    const int Device = int(std::lround(Side * std::max<qreal>(Scale, 1.0)));
    const QPixmap P = scaledPixmap(QSize(Device, Device), Mode, State, Scale);
    // Centres the square in R: in a rectangle of 40 x 24 the side is 24 and the glyph starts 8 to
    // the right.
    Painter->drawPixmap(QRect(R.x() + (R.width() - Side) / 2, R.y() + (R.height() - Side) / 2, Side, Side), P);
  }

  QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override {
    // Glyphs are square, so the shorter side decides.
    const int Side = std::min(Size.width(), Size.height());
    return QSize(Side, Side);
  }

  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return scaledPixmap(Size, Mode, State, 1.0);
  }

  // Size is in device pixels (QIcon::pixmap multiplies by the ratio before it asks); the
  // ratio only marks the pixmap.
  QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State, qreal Scale) override {
    // At least 1, because an empty or negative size would give an image that cannot be painted on.
    const int Side = std::max(1, std::min(Size.width(), Size.height()));
    // Normal, active and selected look the same and share one cached picture; the on or off state
    // makes no difference either.
    const bool Faded = Mode == QIcon::Disabled;
    // The palette's ink is part of the picture.
    FollowPalette();
    // Everything that changes the pixels must be in the key. On a light theme the dust glyph at 32
    // pixels is "gw-glyph:gw-dust:32:0:ff2c3440:fffafafa"; after a palette change the colours
    // differ, so the old picture is not found and a new one is drawn. The ratio is left out
    // because it does not alter the pixels.
    const QString Key = QStringLiteral("gw-glyph:%1:%2:%3:%4:%5")
                            .arg(QLatin1String(FDef.Name))
                            .arg(Side)
                            .arg(Faded)
                            .arg(Ink.rgba(), 0, 16)
                            .arg(Paper.rgba(), 0, 16);
    QPixmap P;
    if (!QPixmapCache::find(Key, &P)) {
      QImage Img = Render(FDef.Draw, Side);
      if (Faded) Fade(Img);
      P = QPixmap::fromImage(std::move(Img));
      // Inserted before the ratio is set. P stays valid even if the cache does not keep it.
      QPixmapCache::insert(Key, P);
    }
    // QPixmap is shared until it is changed, so this marks our copy and leaves the cached one as
    // it was for requests with another ratio.
    P.setDevicePixelRatio(std::max<qreal>(Scale, 1.0));
    return P;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    // Common sizes for callers that ask for a list; scaledPixmap is not limited to them.
    return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
  }

  QString key() const override { return QStringLiteral("gw-drawn"); }
  QString iconName() override { return QString::fromLatin1(FDef.Name); }
  bool isNull() override { return false; }
  // The copy refers to the same table row. The caller owns it.
  QIconEngine* clone() const override { return new TDrawnGlyphEngine(FDef); }

 private:
  const TGlyphDef& FDef;
};

}  // namespace

// The name must match exactly, including case. An unknown name gives a null icon, which callers
// can test with isNull. QIcon takes ownership of the engine created here.
QIcon DrawnGlyph(const QString& Name) {
  for (const TGlyphDef& D : Glyphs)
    if (Name == QLatin1String(D.Name)) return QIcon(new TDrawnGlyphEngine(D));
  return QIcon();
}

QStringList DrawnGlyphNames() {
  QStringList Names;
  for (const TGlyphDef& D : Glyphs) Names << QString::fromLatin1(D.Name);
  return Names;
}
