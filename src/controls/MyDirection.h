// The direction picker: N small discs on a circle, the chosen one filled with an accent
// colour (and, with Symmetry, the opposite one too). Disc 0 is at the top and the discs
// follow clockwise.
#pragma once

#include <QWidget>

#include "controls/IniControl.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

class TDirectionEdit : public QWidget, public TIniValueControl {
  Q_OBJECT
 public:
  explicit TDirectionEdit(QWidget* Parent = nullptr);

  int Direction() const { return FDirection; }
  // Ignored outside 0..ItemCount - 1 and when unchanged.
  void SetDirection(int Value);
  int ItemCount() const { return FItemCount; }
  // 3 to 33 discs; goes back to direction 0 and switches Symmetry off.
  void SetItemCount(int Value);
  int ItemRadius() const { return FItemRadius; }
  // 3 to 20 pixels.
  void SetItemRadius(int Value);
  TColor ActiveColor() const { return FActiveColor; }
  void SetActiveColor(TColor Value);
  bool Symmetry() const { return FSymmetry; }
  // Accepted only when ItemCount is a multiple of 4.
  void SetSymmetry(bool Value);
  double AngleDegree() const;
  double AngleRadian() const;

  // The rectangle of disc Index (right and bottom excluded).
  TRect ItemRect(int Index) const;
  // The first disc whose rectangle holds the point, else -1.
  int ItemAt(int X, int Y) const;
  // Whether disc Index is drawn lit.
  bool IsActiveItem(int Index) const;

  // The control's colour (its parent's), the background of the discs.
  TColor Color() const;
  // Draws the whole control into a 24-bit bitmap of its size.
  void PaintTo(TBitmap* Buffer);

  QString IniValueText() const override;
  // A text that is not a number reads 0; NoEvent keeps Change quiet.
  void SetIniValueText(const QString& Text, bool NoEvent) override;

  QSize sizeHint() const override { return QSize(54, 54); }

 signals:
  // After Direction changed.
  void Change();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  int FItemCount = 8;
  int FDirection = 0;
  int FItemRadius = 6;
  TColor FActiveColor = clRed;
  bool FSymmetry = false;
  TBitmap FBuffer;
};
