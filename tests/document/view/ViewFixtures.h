// Shared helpers of the view tests: a shown view of a fixed client size and readers of
// its surface.
#pragma once

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <memory>

#include "document/view/MyGraphic.h"
#include "support/BitmapTest.h"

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

inline TColor ScreenPixel(const TMyCustomImage& V, int X, int Y) { return gwtest::PixelAt(*V.Screen(), X, Y); }

// Copy of the surface as it is now.
inline std::unique_ptr<TBitmap> Snapshot(const TMyCustomImage& V) { return gwtest::Copy(*V.Screen()); }

}  // namespace viewtest
