// The style every window of the program is drawn with under a custom visual style: the
// chosen style, with the frame of a minimised document window drawn in the main window's
// colour (two pixels, and a one-pixel line inside them 10 % darker), so that the small
// title bars stand apart from the dark work space. Windows-like styles keep their own.
#pragma once

#include <QProxyStyle>

class TFixedFormStyle : public QProxyStyle {
 public:
  // Takes Base over (nullptr: the application's current style).
  explicit TFixedFormStyle(QStyle* Base = nullptr);
  void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                          const QWidget* Widget = nullptr) const override;
};
