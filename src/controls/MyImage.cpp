/*
 * Shows a bitmap in a widget, at its own size or scaled, centred, and with a colour left out or
 * replaced by the background. Most setters end in PictureChanged(), which adjusts the size, the
 * transparency and the opaque flag before it asks for a repaint. DestRect() computes where the
 * picture goes; both the painting and the opaque test use it, so they agree on what is covered.
 * paintEvent() then chooses a way to scale and hands the result to DrawBitmap().
 */
#include "controls/MyImage.h"

#include <QMouseEvent>
#include <QPainter>

#include "pixel/Filtres24.h"
#include "platform/Arith.h"
#include "platform/StretchBlt.h"

namespace {

// Draws Bitmap with its top-left corner at At, scaled to Size by taking the pixel under
// each centre; with Keyed the pixels of the colour Key are left out.
void DrawBitmap(QPainter& Painter, const TBitmap& Bitmap, const TPoint& At, int Width, int Height, bool Keyed,
                TColor Key) {
  if (Width <= 0 || Height <= 0 || Bitmap.Empty()) return;
  QImage Image;
  if (Width == Bitmap.Width() && Height == Bitmap.Height()) {
    Image = Bitmap.ToImage();
  } else {
    TBitmap Scaled(Width, Height, TPixelFormat::pf24bit);
    StretchBlt(&Scaled, Rect(0, 0, Width, Height), &Bitmap, Rect(0, 0, Bitmap.Width(), Bitmap.Height()),
               TCopyMode::cmSrcCopy, false, Rect(0, 0, Width, Height));
    Image = Scaled.ToImage();
  }
  if (Keyed) {
    // A left-out pixel needs an alpha channel to become transparent.
    Image = Image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off here and in the comparison, so only red, green and blue decide a match.
    const QRgb K = qRgb(GetRValue(Key), GetGValue(Key), GetBValue(Key)) & 0xFFFFFFu;
    for (int Y = 0; Y < Image.height(); ++Y) {
      auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
      for (int X = 0; X < Image.width(); ++X)
        if ((Line[X] & 0xFFFFFFu) == K) Line[X] = 0;
    }
  }
  Painter.drawImage(At.X, At.Y, Image);
}

}  // namespace

namespace MyImage {

TMyImage::TMyImage(QWidget* Parent) : QWidget(Parent) { resize(105, 105); }

TColor TMyImage::Color() const {
  const QColor C = palette().color(backgroundRole());
  return RGB(C.red(), C.green(), C.blue());
}

void TMyImage::SetBitmap(const TBitmap* Value) {
  FBitmap.Assign(Value);
  UpdateBitmap();
}

// Brings the picture to 24 bits per pixel before anything is derived from it; the conversion is
// skipped when the format is already right.
void TMyImage::UpdateBitmap() {
  if (FBitmap.PixelFormat() != TPixelFormat::pf24bit) FBitmap.SetPixelFormat(TPixelFormat::pf24bit);
  PictureChanged();
}

void TMyImage::SetBitmapTransparency(bool Value, TColor ATransparentColor) {
  if (Value) {
    // clNone asks for the colour of the top-left pixel as the key.
    TColor Key = ATransparentColor;
    if (Key == clNone) {
      // Without a picture there is no corner pixel to take.
      if (!HasPicture()) return;
      Key = GetBitmapPixel(FBitmap, 0, 0);
    }
    if (FBitmap.Transparent && FBitmap.TransparentColor() == Key) return;
    FBitmap.SetTransparentColor(Key);
    FBitmap.Transparent = true;
  } else {
    if (!FBitmap.Transparent) return;
    FBitmap.Transparent = false;
  }
  PictureChanged();
}

void TMyImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  PictureChanged();
}

void TMyImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  PictureChanged();
}

void TMyImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  PictureChanged();
}

void TMyImage::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  PictureChanged();
}

void TMyImage::SetStretchMode(TStretchMode Value) {
  if (Value == FStretchMode) return;
  FStretchMode = Value;
  // The mode changes neither the size nor the covered area, so a repaint is enough.
  update();
}

void TMyImage::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Starts from the current size, because CanAutoSize() overwrites only the dimensions that the
  // alignment leaves free.
  int W = width(), H = height();
  if (FAutoSize && CanAutoSize(W, H)) resize(W, H);
}

// A control aligned left or right takes only the picture's width, one aligned top or bottom only
// its height, and an unaligned one both. With any other alignment the two values stay as passed
// in, yet the result is still true.
bool TMyImage::CanAutoSize(int& NewWidth, int& NewHeight) const {
  if (!HasPicture()) return false;
  if (FAlign == TAlign::alNone || FAlign == TAlign::alLeft || FAlign == TAlign::alRight) NewWidth = FBitmap.Width();
  if (FAlign == TAlign::alNone || FAlign == TAlign::alTop || FAlign == TAlign::alBottom) NewHeight = FBitmap.Height();
  return true;
}

TRect TMyImage::DestRect() const {
  const int W = FBitmap.Width(), H = FBitmap.Height();
  const int CW = width(), CH = height();
  int Width = W, Height = H;
  // Without FStretch, FProportional only shrinks: a picture that fits keeps its own size.
  if (FStretch || (FProportional && (W > CW || H > CH))) {
    if (FProportional && W > 0 && H > 0) {
      // The longer side is fitted first and the other follows; if that overflows, the other side
      // is fitted instead. A 300x200 picture in a 90x30 control first gives 90x60, which is too
      // high, and then 45x30.
      const double Ratio = double(W) / H;
      if (W > H) {
        Width = CW;
        Height = Trunc(CW / Ratio);
        if (Height > CH) {
          Height = CH;
          Width = Trunc(CH * Ratio);
        }
      } else {
        Height = CH;
        Width = Trunc(CH * Ratio);
        if (Width > CW) {
          Width = CW;
          Height = Trunc(CW / Ratio);
        }
      }
    } else {
      Width = CW;
      Height = CH;
    }
  }
  TRect R = Rect(0, 0, Width, Height);
  // The offset is negative for a picture larger than the control, which then shows its middle
  // part.
  if (FCenter) OffsetRect(R, (CW - Width) / 2, (CH - Height) / 2);
  return R;
}

// The flag tells Qt not to clear the widget before painting. It may be set only when the picture
// covers the whole control and nothing shows through; otherwise old pixels would remain in the
// uncovered parts. It depends on the size too, hence the call from resizeEvent().
void TMyImage::UpdateOpacity() {
  bool Opaque = false;
  if (!FTransparent && HasPicture()) {
    const TRect R = DestRect();
    Opaque = R.Left <= 0 && R.Top <= 0 && R.Right >= width() && R.Bottom >= height();
  }
  setAttribute(Qt::WA_OpaquePaintEvent, Opaque);
}

void TMyImage::PictureChanged() {
  if (FAutoSize && HasPicture()) resize(FBitmap.Width(), FBitmap.Height());
  // A bitmap with its own key colour switches FTransparent on, and this must happen before
  // UpdateOpacity() reads it. Nothing here switches it off again.
  if (HasPicture() && FBitmap.Transparent) FTransparent = true;
  UpdateOpacity();
  // During painting no further repaint is requested.
  if (!FDrawing) update();
}

void TMyImage::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  UpdateOpacity();
}

void TMyImage::paintEvent(QPaintEvent*) {
  if (!HasPicture()) return;
  const bool WasDrawing = FDrawing;
  FDrawing = true;
  QPainter Painter(this);
  const TRect R = DestRect();
  const int RW = R.Width(), RH = R.Height();
  // Drawn at another size than its own: stretched, or a picture larger than the control
  // brought into it in proportion.
  const bool Scaled = FStretch || RW != FBitmap.Width() || RH != FBitmap.Height();
  // Nearest-pixel scaling is left to DrawBitmap(); the other modes prepare a scaled copy first.
  const bool Smooth = Scaled && FStretchMode != TStretchMode::smNearest;
  const TColor OwnKey = ColorToRGB(FBitmap.TransparentColor());
  if (!FTransparent && !Scaled) {
    DrawBitmap(Painter, FBitmap, R.TopLeft(), RW, RH, FBitmap.Transparent, OwnKey);
  } else if (Smooth || (FTransparent && !FBitmap.Transparent)) {
    TBitmap Work;
    if (!FTransparent) {
      StretchBitmap24(RW, RH, static_cast<uint8_t>(FStretchMode), &FBitmap, &Work);
      DrawBitmap(Painter, Work, R.TopLeft(), RW, RH, false, clNone);
    } else if (FBitmap.Transparent) {
      Work.Assign(&FBitmap);
      ResizeTransparentBitmap24(RW, RH, &Work, ColorToRGB(Color()), static_cast<uint8_t>(FStretchMode));
      // The key is read from Work, the bitmap that is drawn, and not from the original.
      DrawBitmap(Painter, Work, R.TopLeft(), RW, RH, true, ColorToRGB(Work.TransparentColor()));
    } else {
      Work.Assign(&FBitmap);
      // The picture has no key of its own, so its top-left pixel counts as background and is
      // replaced by the control's colour. This is done in a copy, leaving FBitmap unchanged, and
      // before scaling, so that smoothing mixes the edges with the new background.
      const TColor Key = GetBitmapPixel(FBitmap, 0, 0);
      ReplaceColor(&Work, Key, Color(), 5, Rect(0, 0, Work.Width(), Work.Height()));
      if (Scaled) ResizeBitmap24(RW, RH, static_cast<uint8_t>(FStretchMode), &Work);
      DrawBitmap(Painter, Work, R.TopLeft(), RW, RH, false, clNone);
    }
  } else {
    // Reached by nearest-pixel scaling and by an unscaled picture with its own key.
    DrawBitmap(Painter, FBitmap, R.TopLeft(), RW, RH, FBitmap.Transparent, OwnKey);
  }
  // Puts back the earlier value instead of false, so a nested paint does not end the outer one's
  // state.
  FDrawing = WasDrawing;
}

void TMyImage::mousePressEvent(QMouseEvent* Event) {
  FPressed = Event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(Event);
}

void TMyImage::mouseReleaseEvent(QMouseEvent* Event) {
  // A click needs the left button pressed and released here, with the pointer still inside. It is
  // worked out before FPressed is cleared.
  const bool Click = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
  FPressed = false;
  QWidget::mouseReleaseEvent(Event);
  if (Click) emit Clicked();
}

void TMyImage::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Qt sends another release after a double click; with FPressed cleared, that release does not
  // emit a second Clicked.
  FPressed = false;
  if (Event->button() == Qt::LeftButton) emit DoubleClicked();
}

}  // namespace MyImage
