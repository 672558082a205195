// Shared helpers of the view tests: a shown view of a fixed client size and readers of
// its surface.
#pragma once

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <memory>

#include "document/ShapeManager.h"
#include "support/BitmapTest.h"
#include "view/MyImage.h"

namespace viewtest {

// Shows a view whose client area is Width x Height, with no scroll bar unless the image
// needs one.
template <typename TView>
std::unique_ptr<TView> ShownView(int Width, int Height) {
  auto V = std::make_unique<TView>();
  V->resize(Width, Height);
  V->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(V.get()));
  return V;
}

// A 300 x 250 view showing the 200 x 150 test picture, selecting by shape, with the
// view's and the shapes' program-wide settings reset first.
inline std::unique_ptr<TMyImage> ShapeSelectingView() {
  ResetMyGraphicGlobals();
  ResetShapeSettings();
  auto V = ShownView<TMyImage>(300, 250);
  auto B = gwtest::TestPicture(200, 150);
  V->SetBitmap(B.get());
  V->SetSelectionMode(TSelMode::smShape);
  V->UpdateNow();
  return V;
}

inline TColor ScreenPixel(const TMyCustomImage& V, int X, int Y) { return gwtest::PixelAt(*V.Screen(), X, Y); }

// Copy of the surface as it is now.
inline std::unique_ptr<TBitmap> Snapshot(const TMyCustomImage& V) { return gwtest::Copy(*V.Screen()); }

}  // namespace viewtest

#include <QApplication>
#include <QMouseEvent>

namespace viewtest {

// Sends one mouse event with explicit button states (position in W's coordinates).
inline void SendMouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                      Qt::KeyboardModifiers Mods = Qt::NoModifier) {
  QMouseEvent E(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Button, Buttons, Mods);
  QApplication::sendEvent(W, &E);
}
inline void Press(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = Qt::NoModifier) {
  SendMouse(W, QEvent::MouseButtonPress, P, B, B, M);
}
inline void Release(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = Qt::NoModifier) {
  SendMouse(W, QEvent::MouseButtonRelease, P, B, Qt::NoButton, M);
}
inline void Move(QWidget* W, QPoint P, Qt::MouseButtons Held = Qt::LeftButton, Qt::KeyboardModifiers M = Qt::NoModifier) {
  SendMouse(W, QEvent::MouseMove, P, Qt::NoButton, Held, M);
}
inline void Click(QWidget* W, QPoint P) {
  Press(W, P);
  Release(W, P);
}

}  // namespace viewtest
