// The smoothed view below zoom 1 draws its frames from a reduced copy of the picture
// built on a worker: the screen must be what the direct drawing gives, and a change of
// the picture must never show the stale copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <cstring>

#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "view/MyImageLayeredView.h"
#include "view/ViewFixtures.h"

using namespace gwtest;
using namespace viewtest;

namespace {

constexpr int PicW = 803, PicH = 611;

// Rows of R on both surfaces are the same bytes.
void ExpectSameArea(const TBitmap& A, const TBitmap& B, const TRect& R, const std::string& What) {
  ASSERT_EQ(A.Width(), B.Width());
  ASSERT_EQ(A.Height(), B.Height());
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    ASSERT_EQ(0, std::memcmp(A.ScanLine(Y) + R.Left * 3, B.ScanLine(Y) + R.Left * 3, size_t(R.Width()) * 3))
        << What << ": row " << Y;
}

std::unique_ptr<TMyImage> PlainView(const TBitmap& Picture, double Zoom) {
  auto V = ShownView<TMyImage>(640, 480);
  V->SetOptimizeMode(TOptimizeMode::omReduction);
  V->SetBitmap(&Picture);
  V->SetZoom(Zoom);
  V->UpdateNow();
  return V;
}

class PlainReducedCopy : public ::testing::TestWithParam<double> {};

TEST_P(PlainReducedCopy, FramesFromTheCopyMatchTheDirectDrawing) {
  auto Picture = TestPicture(PicW, PicH, 21);
  auto V = PlainView(*Picture, GetParam());
  // The first frame is drawn directly; the copy is asked for.
  EXPECT_FALSE(V->ReducedCopyReady());
  auto Direct = Snapshot(*V);
  V->FinishReducedCopy();
  ASSERT_TRUE(V->ReducedCopyReady());
  V->UpdateNow();  // the copy's arrival repaints the view
  auto Cached = Snapshot(*V);
  ExpectSameArea(*Direct, *Cached, {0, 0, Direct->Width(), Direct->Height()}, "after the copy");
  // A frame painted again for the same picture keeps drawing from it.
  V->RepaintView();
  V->UpdateNow();
  EXPECT_TRUE(V->ReducedCopyReady());
  ExpectSameArea(*Direct, *Snapshot(*V), {0, 0, Direct->Width(), Direct->Height()}, "same picture");
}

INSTANTIATE_TEST_SUITE_P(Zooms, PlainReducedCopy, ::testing::Values(0.25, 0.37, 0.5, 0.61));

// The bitmap's own change report (no call to the view) makes the copy stale: the next
// frame shows the new pixels, as a view that never had a copy shows them.
TEST(PlainReducedCopyChange, AChangedBitmapIsNotShownFromTheOldCopy) {
  auto Picture = TestPicture(PicW, PicH, 22);
  auto V = PlainView(*Picture, 0.5);
  V->FinishReducedCopy();
  ASSERT_TRUE(V->ReducedCopyReady());
  V->UpdateNow();
  TBitmap* B = V->Bitmap();
  for (int Y = 100; Y < 400; ++Y) std::memset(B->ScanLine(Y) + 200 * 3, 0x40, 300 * 3);
  B->Changed();
  EXPECT_FALSE(V->ReducedCopyReady());
  V->RepaintView();
  V->UpdateNow();
  auto Fresh = PlainView(*B, 0.5);  // draws directly: its copy is not built yet
  ASSERT_FALSE(Fresh->ReducedCopyReady());
  ExpectSameArea(*Snapshot(*Fresh), *Snapshot(*V), {0, 0, 640, 480}, "changed picture");
  // And the copy built again for the new picture shows it too.
  V->FinishReducedCopy();
  ASSERT_TRUE(V->ReducedCopyReady());
  V->UpdateNow();
  ExpectSameArea(*Snapshot(*Fresh), *Snapshot(*V), {0, 0, 640, 480}, "new copy");
}

// Without being asked, the copy is built once the picture has stayed unchanged for a
// moment, and the view repaints from it.
TEST(PlainReducedCopyChange, BuildsByItselfWhenThePictureRests) {
  auto Picture = TestPicture(PicW, PicH, 23);
  auto V = PlainView(*Picture, 0.25);
  EXPECT_FALSE(V->ReducedCopyReady());
  EXPECT_TRUE(QTest::qWaitFor([&] { return V->ReducedCopyReady(); }, 10000));
  // Zoom 1 draws directly: no copy at or above it.
  V->SetZoom(1);
  V->UpdateNow();
  EXPECT_FALSE(V->ReducedCopyReady());
}

// A layered view of 300 x 200 client pixels (no scroll bars to come and go), scrolled.
std::unique_ptr<TMyImageLayeredView> LayeredView(TMyImageLayered& Doc, double Zoom) {
  auto V = ShownView<TMyImageLayeredView>(300, 200);
  V->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  V->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QApplication::processEvents();
  V->SetOptimizeMode(TOptimizeMode::omReduction);
  V->SetImage(&Doc);
  V->SetZoom(Zoom);
  V->horizontalScrollBar()->setValue(37);
  V->verticalScrollBar()->setValue(51);
  QApplication::processEvents();
  V->UpdateNow();
  return V;
}

// A layered document larger than the view, scrolled: the composed layers, reduced.
struct LayeredSetup {
  TMyImageLayered Doc;
  std::unique_ptr<TMyImageLayeredView> View;

  explicit LayeredSetup(double Zoom) {
    auto Bkg = TestPicture(PicW, PicH, 31);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("bkg"));
    auto Top = TestPicture(401, 333, 32);
    auto Mask = MakeBitmap(401, 333, [](int X, int Y) {
      const int V = (X * 3 + Y) % 256;
      return RGB(V, V, V);
    });
    Doc.AddLayer(Top.get(), Mask.get(), {150, 120}, 60, QStringLiteral("top"));
    View = LayeredView(Doc, Zoom);
  }
  ~LayeredSetup() { View->SetImage(nullptr); }
};

// The scroll paints strips; the full frame drawn directly afterwards must not be cut to
// the last strip (the smoothing stretch once left the buffer clipped to it).
TEST(LayeredReducedCopy, ScrolledFramesMatchTheDirectDrawing) {
  for (const double Zoom : {0.5, 0.33}) {
    LayeredSetup S(Zoom);
    S.View->RepaintView();
    S.View->UpdateNow();
    ASSERT_FALSE(S.View->ReducedCopyReady());
    auto Direct = Snapshot(*S.View);
    S.View->FinishReducedCopy();
    ASSERT_TRUE(S.View->ReducedCopyReady()) << Zoom;
    S.View->UpdateNow();
    ExpectSameArea(*Direct, *Snapshot(*S.View), {0, 0, Direct->Width(), Direct->Height()}, "layered");
  }
}

// A change of a layer reported by the document, or a painted rectangle repainted, makes
// the copy stale; the frame then matches the direct drawing of the new layers.
TEST(LayeredReducedCopy, LayerChangesDropTheCopy) {
  LayeredSetup S(0.5);
  S.View->FinishReducedCopy();
  ASSERT_TRUE(S.View->ReducedCopyReady());
  S.View->UpdateNow();
  auto Before = Snapshot(*S.View);

  TLayerItem* Top = S.Doc.Layers()->GetItem(1);
  Top->Opacity = 100;
  S.Doc.LayersChanged();
  EXPECT_FALSE(S.View->ReducedCopyReady());
  S.View->UpdateNow();
  auto AfterOpacity = Snapshot(*S.View);
  EXPECT_NE(BitmapDigest(*Before), BitmapDigest(*AfterOpacity));

  S.View->FinishReducedCopy();
  ASSERT_TRUE(S.View->ReducedCopyReady());
  TBitmap* L = Top->Bitmap();
  for (int Y = 0; Y < 200; ++Y) std::memset(L->ScanLine(Y), 0xE0, 300 * 3);
  S.View->RepaintLayerRect({0, 0, 300, 200});
  EXPECT_FALSE(S.View->ReducedCopyReady());
  S.View->RepaintView();
  S.View->UpdateNow();
  auto Painted = Snapshot(*S.View);

  // A view of its own that has never built a copy draws the same layers directly.
  auto Fresh = LayeredView(S.Doc, 0.5);
  ASSERT_FALSE(Fresh->ReducedCopyReady());
  ExpectSameArea(*Snapshot(*Fresh), *Painted, {0, 0, 300, 200}, "painted layer");
  Fresh->SetImage(nullptr);
}

}  // namespace
