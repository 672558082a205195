// A plain drawing control that gives the dialogs their flat look: separators, frames,
// gradient bars and shadow boxes. It paints on its parent's surface: what a style leaves
// unpainted shows the parent.
#pragma once

#include <QRegion>
#include <QWidget>
#include <cstdint>

#include "platform/Graphics.h"
#include "platform/Types.h"

enum class TMyBevelStyle {
  bsFill,
  bsLine,
  bsSeparator,
  bsBox,
  bsFrame,
  bsGradient,
  bsGradientV,
  bsGradientH,
  bsDoubleGradient,
  bsLowered,
  bsRaised,
  bsShadowBox
};

// Paints a bevel of Width x Height on Canvas from (0, 0) and returns the pixels it
// painted (the rest belongs to what lies below).
QRegion PaintMyBevel(TCanvas* Canvas, int Width, int Height, TMyBevelStyle Style, uint32_t BorderWidth,
                     TColor Color, TColor DrawColor);

class TMyBevel : public QWidget {
  Q_OBJECT
 public:
  explicit TMyBevel(QWidget* Parent = nullptr);

  TMyBevelStyle Style() const { return FStyle; }
  void SetStyle(TMyBevelStyle Value);
  uint32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(uint32_t Value);
  TColor DrawColor() const { return FDrawColor; }
  void SetDrawColor(TColor Value);
  // With ParentColor the colour is the parent's background colour.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TMyBevelStyle FStyle = TMyBevelStyle::bsSeparator;
  uint32_t FBorderWidth = 1;
  TColor FDrawColor = clBtnShadow;
  TColor FColor = clBtnFace;
  bool FParentColor = true;
  TBitmap FBuffer;
};

// The background colour of a widget's parent as the class library's Color (button face
// when there is no parent); shared by the controls whose colour follows their parent.
TColor ParentBackgroundColor(const QWidget* Widget);
