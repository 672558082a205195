// A container that fills itself with its colour and draws a bevel of a chosen width and
// colour on chosen edges (the button strip at the bottom of the dialogs, side panels).
// Children laid out in it stay inside the bevel.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/EnumFlags.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

enum class TBevelEdge : uint8_t { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };
GW_ENUM_FLAGS(TBevelEdge)
using TBevelEdges = TBevelEdge;
constexpr TBevelEdges AllBevelEdges = TBevelEdge::beLeft | TBevelEdge::beTop | TBevelEdge::beRight | TBevelEdge::beBottom;

// Paints the panel on Canvas: Width x Height filled with Color, then the bevel.
void PaintSimplePanel(TCanvas* Canvas, int Width, int Height, TColor Color, int BevelWidth, TColor BevelColor,
                      TBevelEdges BevelEdges);

class TSimplePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TSimplePanel(QWidget* Parent = nullptr);

  int BevelWidth() const { return FBevelWidth; }
  // Negative widths count as 0.
  void SetBevelWidth(int Value);
  TColor BevelColor() const { return FBevelColor; }
  void SetBevelColor(TColor Value);
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  QString Caption() const { return FCaption; }
  // The caption is drawn centred in the panel's font and text colour (also while the
  // panel is disabled: a sample shown, not a control to use).
  void SetCaption(const QString& Value) {
    FCaption = Value;
    update();
  }

 signals:
  void OnClick();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  int FBevelWidth = 1;
  TColor FBevelColor = clBtnShadow;
  TBevelEdges FBevelEdges = AllBevelEdges;
  TColor FColor = clBtnFace;
  bool FParentColor = true;
  QString FCaption;
  TBitmap FBuffer;

  // The client area less the bevel on each of its edges.
  void AdjustClientRect();
};
