// A scroll box whose content the owner paints in OnPaint (previews and thumbnails that
// scroll). The owner sets the scroll ranges; the content follows the thumb while it is
// dragged.
#pragma once

#include <QAbstractScrollArea>

#include "platform/Types.h"

class QPainter;

class TSimpleScrollBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TSimpleScrollBox(QWidget* Parent = nullptr);

  // The painter of the box's visible area: valid only during OnPaint, nullptr otherwise.
  QPainter* Canvas() const { return FCanvas; }
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);

 signals:
  void OnPaint(TSimpleScrollBox* Sender);

 protected:
  // The paint step: fires OnPaint.
  virtual void Paint();

  void paintEvent(QPaintEvent* Event) override;
  void scrollContentsBy(int DX, int DY) override;

 private:
  QPainter* FCanvas = nullptr;
  TColor FColor = clBtnFace;
  bool FParentColor = true;
};
