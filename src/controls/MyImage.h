// A small picture control: a 24-bit bitmap shown at its own size, centred, or scaled to
// the control (in proportion or not) with the pixel engine's resampling modes, so that
// small glyphs stay smooth. One colour of the picture may stand for the background: the
// control's colour then shows through it.
//
// The image view of the layered document bears the same class name: this one lives in
// the namespace of its unit, MyImage::TMyImage.
#pragma once

#include <QWidget>
#include "pixel/ImgUtils24.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

namespace MyImage {

class TMyImage : public QWidget {
  Q_OBJECT
 public:
  explicit TMyImage(QWidget* Parent = nullptr);

  // The picture, owned by the control. After changing it in place call UpdateBitmap.
  TBitmap* Bitmap() { return &FBitmap; }
  const TBitmap* Bitmap() const { return &FBitmap; }
  // Copies Value (nullptr empties the picture), then UpdateBitmap.
  void SetBitmap(const TBitmap* Value);
  // Makes the picture 24-bit and takes its change into account.
  void UpdateBitmap();
  // Switches the picture's own transparency: on with ATransparentColor (clNone: its
  // top-left pixel), or off.
  void SetBitmapTransparency(bool Value, TColor ATransparentColor);

  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  TStretchMode StretchMode() const { return FStretchMode; }
  void SetStretchMode(TStretchMode Value);
  bool AutoSize() const { return FAutoSize; }
  // On: the control takes the picture's size.
  void SetAutoSize(bool Value);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value) { FAlign = Value; }

  // False without a picture; otherwise the picture's width (alNone, alLeft, alRight) and
  // height (alNone, alTop, alBottom) replace the proposed size.
  bool CanAutoSize(int& NewWidth, int& NewHeight) const;
  // Width and height both above 0.
  bool HasPicture() const { return !FBitmap.Empty(); }
  // Where the picture is drawn in the control.
  TRect DestRect() const;
  // Size, transparency and opacity follow the picture, then a repaint.
  void PictureChanged();

  // The control's colour (its parent's), shown through the transparent colour.
  TColor Color() const;

  QSize sizeHint() const override { return QSize(105, 105); }

 signals:
  void Clicked();
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  TBitmap FBitmap;
  bool FStretch = false;
  bool FCenter = false;
  bool FTransparent = false;
  bool FDrawing = false;
  bool FProportional = false;
  TStretchMode FStretchMode = TStretchMode::smNearest;
  bool FAutoSize = false;
  TAlign FAlign = TAlign::alNone;
  bool FPressed = false;

  void UpdateOpacity();
};

}  // namespace MyImage
