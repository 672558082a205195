// The layered view's kept composite: what it paints from the composite is, pixel for
// pixel, what blending every layer at the zoom paints, at every zoom, after scrolls, and
// after the picture changes under it.
#include <gtest/gtest.h>

#include <functional>

#include "ViewFixtures.h"
#include "document/LayerPaint.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "support/BitmapTest.h"
#include "view/MyImageLayeredView.h"

namespace {

using namespace viewtest;
using gwtest::SameBitmaps;

// A background and layers of every kind the composite takes: masked, partly opaque,
// with a blend mode, a colour layer and an adjustment layer. Shift moves every layer
// by that many pixels (off the grid of a reduced zoom).
struct TDoc {
  TMyImageLayered Doc;
  explicit TDoc(int Shift) {
    auto Bkg = gwtest::TestPicture(400, 300);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    auto A = gwtest::TestPicture(150, 110, 3);
    auto MaskA = gwtest::MakeBitmap(150, 110, [](int x, int y) { return TColor(((x + 2 * y) & 255) * 0x010101); });
    Doc.AddLayer(A.get(), MaskA.get(), {40 + Shift, 32 + Shift}, 80, QStringLiteral("#1"));
    auto B = gwtest::TestPicture(200, 96, 5);
    Doc.AddLayer(B.get(), nullptr, {160 + Shift, 120 - Shift}, 60, QStringLiteral("#2"));
    Doc.Layers()->GetItem(2)->BlendMode = 3;
    Doc.AddLayerColor(0x3060C0, 40, false, QStringLiteral("#3"));
    TAdjustLayerInfos Adjust;
    Adjust.Luminosity = 20;
    Adjust.Saturation = -30;
    Doc.AddLayerAdjust(Adjust, 70, QStringLiteral("#4"));
    auto C = gwtest::SolidBitmap(64, 48, clYellow);
    Doc.AddLayer(C.get(), nullptr, {300 + Shift, 8 + 3 * Shift}, 100, QStringLiteral("#5"));
  }
};

std::unique_ptr<TMyImageLayeredView> ViewOf(TMyImageLayered& Doc, double Zoom, bool Keep) {
  auto V = ShownView<TMyImageLayeredView>(230, 170);
  V->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  V->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  V->KeepComposite = Keep;
  V->SetImage(&Doc);
  V->SetZoom(Zoom);
  V->CenterRect(V->BmpToClient({0, 0, 400, 300}));
  V->UpdateNow();
  return V;
}

// The surface of a view that blends every layer, at the same zoom and scroll as V.
std::unique_ptr<TBitmap> Reference(TMyImageLayered& Doc, TMyImageLayeredView& V) {
  auto R = ViewOf(Doc, V.Zoom(), false);
  R->horizontalScrollBar()->setValue(V.horizontalScrollBar()->value());
  R->verticalScrollBar()->setValue(V.verticalScrollBar()->value());
  R->Invalidate();
  R->UpdateNow();
  auto S = Snapshot(*R);
  R->SetImage(nullptr);
  return S;
}

TEST(CompositeCache, PaintsTheSamePixelsAsBlendingEveryLayer) {
  struct {
    double Zoom;
    int Shift;
  } const Cases[] = {{1, 0}, {1, 3}, {2, 0}, {3, 1}, {4, 3}, {16, 1}, {0.25, 0}, {0.5, 0}, {0.25, 1}, {0.333, 2},
                     {0.667, 1}, {0.75, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << C.Zoom << " shift " << C.Shift);
    TDoc D(C.Shift);
    auto V = ViewOf(D.Doc, C.Zoom, true);
    // Painted twice: the second paint reads tiles the first one composed.
    V->RepaintView();
    V->UpdateNow();
    EXPECT_TRUE(SameBitmaps(*Reference(D.Doc, *V), *V->Screen()));
    V->ScrollBy(37, 23);
    EXPECT_TRUE(SameBitmaps(*Reference(D.Doc, *V), *V->Screen())) << "after a scroll";
    V->SetImage(nullptr);
  }
}

// The plain drawing, layer after layer with the general routines, of what the view
// shows inside its visible image part (client coordinates); the rest is the screen's.
std::unique_ptr<TBitmap> PlainDrawing(TMyImageLayered& Doc, TMyImageLayeredView& V) {
  auto R = gwtest::Copy(*V.Screen());
  const TRect Clip = V.ImgVisibleRect();
  R->Canvas()->Brush.Color = clBlack;
  R->Canvas()->FillRect(Clip);
  for (int I = 0; I < Doc.Layers()->Count(); ++I) {
    const TLayerItem* L = Doc.Layers()->GetItem(I);
    if (!L->Visible || L->Opacity == 0) continue;
    if (L->LayerType == TLayerType::ltColor) ApplyColorLayer(R.get(), L->Color, L->Opacity, L->Color2 != 0, Clip, L->BlendMode);
    else if (L->LayerType == TLayerType::ltAdjust) ApplyAdjustLayer(R.get(), L->AdjustInfos, L->Opacity, Clip);
    else
      StretchDrawBlend(L->Bitmap(), R.get(), V.BmpToClient(L->BoundsRect()), Clip, L->Opacity,
                       L->Mask()->Empty() ? nullptr : L->Mask(), L->BlendMode);
  }
  return R;
}

TEST(CompositeCache, PaintsThePlainDrawingOfEveryLayer) {
  struct {
    double Zoom;
    int Shift;
  } const Cases[] = {{0.25, 1}, {0.25, 0}, {0.333, 2}, {0.5, 3}, {0.667, 1}, {0.75, 0}, {1, 3}, {2, 1}, {3, 2}};
  for (const bool Keep : {true, false}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << "zoom " << C.Zoom << " shift " << C.Shift << (Keep ? ", kept" : ""));
      TDoc D(C.Shift);
      // A hidden layer, an opaque one over part of every layer beneath, a layer whose
      // white is left out and a masked one at full opacity, over the layers of every
      // kind.
      auto Hidden = gwtest::SolidBitmap(120, 90, clRed);
      D.Doc.AddLayer(Hidden.get(), nullptr, {30, 30}, 100, QStringLiteral("#6"));
      D.Doc.Layers()->GetItem(6)->Visible = false;
      auto Cover = gwtest::TestPicture(180, 140, 12);
      D.Doc.AddLayer(Cover.get(), nullptr, {90 + C.Shift, 50 + 2 * C.Shift}, 100, QStringLiteral("#6b"));
      auto Keyed = gwtest::MakeBitmap(90, 70, [](int x, int y) { return (x / 9 + y / 7) % 2 ? clWhite : clBlue; });
      Keyed->Transparent = true;
      Keyed->SetTransparentColor(clWhite);
      D.Doc.AddLayer(Keyed.get(), nullptr, {250 + C.Shift, 190 - C.Shift}, 70, QStringLiteral("#7"));
      auto Over = gwtest::TestPicture(130, 100, 9);
      auto OverMask =
          gwtest::MakeBitmap(130, 100, [](int x, int y) { return (x + y) % 3 ? TColor(0) : TColor(0x808080); });
      D.Doc.AddLayer(Over.get(), OverMask.get(), {-20 + C.Shift, 210 + C.Shift}, 100, QStringLiteral("#8"));
      auto V = ViewOf(D.Doc, C.Zoom, Keep);
      EXPECT_TRUE(SameBitmaps(*PlainDrawing(D.Doc, *V), *V->Screen()));
      V->ScrollBy(41, 29);
      V->UpdateNow();
      EXPECT_TRUE(SameBitmaps(*PlainDrawing(D.Doc, *V), *V->Screen())) << "after a scroll";
      V->SetImage(nullptr);
    }
  }
}

TEST(CompositeCache, KeptTilesFollowEveryChangeOfThePicture) {
  TDoc D(0);
  auto V = ViewOf(D.Doc, 1, true);
  TLayerItem* A = D.Doc.Layers()->GetItem(1);
  D.Doc.SetLayerIndex(1);
  struct {
    const char* What;
    std::function<void()> Change;
  } const Cases[] = {
      {"pixels of a layer, repainted by rectangle",
       [&] {
         TRGB* Row = RGBRow(A->Bitmap(), 60);
         for (int x = 50; x < 70; ++x) Row[x] = {0, 255, 0};
         V->RepaintLayerRect({50, 60, 70, 61});
       }},
      {"a layer moved with the mouse's routine",
       [&] {
         const TRect Old = A->BoundsRect();
         A->Pos = {A->Pos.X + 17, A->Pos.Y - 9};
         TRect R = Old;
         UnionRect(R, R, A->BoundsRect());
         V->RepaintBmpRect(R);
       }},
      {"a layer hidden, the whole view invalidated",
       [&] {
         D.Doc.Layers()->GetItem(2)->Visible = false;
         V->Invalidate();
       }},
      {"the zoom changed after the pixels changed", [&] {
         TRGB* Row = RGBRow(D.Doc.Layers()->GetItem(0)->Bitmap(), 200);
         for (int x = 100; x < 300; ++x) Row[x] = {255, 0, 255};
         V->RepaintBmpRect({100, 200, 300, 201});
         V->UpdateNow();
         V->SetZoom(2);
         V->CenterRect(V->BmpToClient({150, 150, 250, 250}));
       }}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const auto Before = Snapshot(*V);
    C.Change();
    V->UpdateNow();
    EXPECT_FALSE(SameBitmaps(*Before, *V->Screen())) << "the change shows";
    EXPECT_TRUE(SameBitmaps(*Reference(D.Doc, *V), *V->Screen()));
  }
  V->SetImage(nullptr);
}

// A picture whose background alone shows (just opened, or its other layers hidden) is
// held once: the view paints from the background itself and keeps no composite, with the
// pixels of blending every layer; a layer that shows again brings the composite back.
TEST(CompositeCache, ALoneBackgroundIsPaintedWithoutACopy) {
  TMyImageLayered Doc;
  auto Bkg = gwtest::TestPicture(400, 300, 11);
  Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Hidden = gwtest::SolidBitmap(120, 90, clRed);
  Doc.AddLayer(Hidden.get(), nullptr, {30, 30}, 100, QStringLiteral("#1"));
  Doc.Layers()->GetItem(1)->Visible = false;
  for (const double Zoom : {1.0, 2.0, 0.75, 0.333}) {
    SCOPED_TRACE(testing::Message() << "zoom " << Zoom);
    auto V = ViewOf(Doc, Zoom, true);
    V->RepaintView();
    V->UpdateNow();
    EXPECT_FALSE(V->HoldsComposite());
    EXPECT_TRUE(SameBitmaps(*Reference(Doc, *V), *V->Screen()));
    // The background's pixels change: the paint follows them.
    TRGB* Row = RGBRow(Doc.Layers()->GetItem(0)->Bitmap(), 150);
    for (int x = 100; x < 300; ++x) Row[x] = {0, 255, 0};
    V->RepaintBmpRect({100, 150, 300, 151});
    V->UpdateNow();
    EXPECT_TRUE(SameBitmaps(*Reference(Doc, *V), *V->Screen()));
    if (Zoom >= 1) {
      Doc.Layers()->GetItem(1)->Visible = true;
      V->Invalidate();
      V->UpdateNow();
      EXPECT_TRUE(V->HoldsComposite()) << "a second layer shows";
      EXPECT_TRUE(SameBitmaps(*Reference(Doc, *V), *V->Screen()));
      Doc.Layers()->GetItem(1)->Visible = false;
      V->Invalidate();
      V->UpdateNow();
      EXPECT_FALSE(V->HoldsComposite()) << "the copy goes with the second layer";
      EXPECT_TRUE(SameBitmaps(*Reference(Doc, *V), *V->Screen()));
    }
    V->SetImage(nullptr);
  }
}

// Painted reduced (the smoothing optimisation), a lone background is drawn from itself:
// the same screen as the document's composite of the same pixels gives, before and after
// the reduced copy is made, and the document's composite is never painted.
TEST(CompositeCache, AReducedPaintOfALoneBackgroundLeavesTheCompositeUnpainted) {
  for (const TOptimizeMode Mode : {TOptimizeMode::omReduction, TOptimizeMode::omAllways}) {
    for (const double Zoom : {0.5, 0.333}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(Mode) << " zoom " << Zoom);
      auto Bkg = gwtest::TestPicture(400, 300, 11);
      TMyImageLayered Alone;
      Alone.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
      // The same picture through the composite: a layer shown, all of it transparent.
      TMyImageLayered Merged;
      Merged.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
      auto Top = gwtest::SolidBitmap(50, 40, clRed);
      auto Clear = gwtest::SolidBitmap(50, 40, clWhite);
      Merged.AddLayer(Top.get(), Clear.get(), {10, 10}, 100, QStringLiteral("#1"));
      ASSERT_TRUE(Alone.BackgroundAlone());
      ASSERT_FALSE(Merged.BackgroundAlone());
      // The first paint (drawn at full size) and the next one (from the reduced copy).
      std::unique_ptr<TBitmap> First[2], Next[2];
      for (int I = 0; I < 2; ++I) {
        TMyImageLayered& Doc = I == 0 ? Alone : Merged;
        auto V = ShownView<TMyImageLayeredView>(230, 170);
        V->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        V->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        V->SetOptimizeMode(Mode);
        V->SetImage(&Doc);
        // The view's own notice on the composite, and a count of the composite's changes.
        int Painted = 0;
        auto Notice = std::move(Doc.ViewBitmap()->OnChange);
        Doc.ViewBitmap()->OnChange = [&Painted, Notice](TBitmap* B) {
          ++Painted;
          if (Notice) Notice(B);
        };
        V->SetZoom(Zoom);
        V->CenterRect(V->BmpToClient({0, 0, 400, 300}));
        V->Invalidate();
        V->UpdateNow();
        First[I] = Snapshot(*V);
        V->FinishReducedCopy();
        V->Invalidate();
        V->UpdateNow();
        Next[I] = Snapshot(*V);
        if (I == 0) EXPECT_EQ(Painted, 0) << "the composite of a lone background is not painted";
        else EXPECT_GT(Painted, 0) << "the fixture goes through the composite";
        V->SetImage(nullptr);
      }
      EXPECT_TRUE(SameBitmaps(*First[1], *First[0])) << "the first paint";
      EXPECT_TRUE(SameBitmaps(*Next[1], *Next[0])) << "from the reduced copy";
    }
  }
}

// At reduced zooms the view keeps each layer sampled at its size on the view: every
// change of the picture shows, and the paint stays the plain drawing.
TEST(CompositeCache, KeptSamplingsFollowEveryChangeOfThePicture) {
  for (const double Zoom : {0.25, 0.333, 0.5}) {
    TDoc D(1);
    auto V = ViewOf(D.Doc, Zoom, true);
    // Painted three times: the later paints keep the rows and draw from them.
    auto PaintAgain = [&] {
      for (int i = 0; i < 2; ++i) {
        V->RepaintView();
        V->UpdateNow();
      }
    };
    PaintAgain();
    TLayerItem* A = D.Doc.Layers()->GetItem(1);
    D.Doc.SetLayerIndex(1);
    struct {
      const char* What;
      std::function<void()> Change;
    } const Cases[] = {
        {"pixels of a layer, repainted by rectangle",
         [&] {
           for (int y = 40; y < 60; ++y) {
             TRGB* Row = RGBRow(A->Bitmap(), y);
             for (int x = 30; x < 90; ++x) Row[x] = {0, 255, 0};
           }
           V->RepaintLayerRect({30, 40, 90, 60});
         }},
        {"pixels of a layer's mask, repainted by rectangle",
         [&] {
           for (int y = 70; y < 100; ++y) {
             TRGB* Row = RGBRow(A->Mask(), y);
             for (int x = 0; x < 150; ++x) Row[x] = {255, 255, 255};
           }
           V->RepaintLayerRect({0, 70, 150, 100});
         }},
        {"the background's pixels, the whole view invalidated",
         [&] {
           for (int y = 0; y < 300; y += 2) {
             TRGB* Row = RGBRow(D.Doc.Layers()->GetItem(0)->Bitmap(), y);
             for (int x = 0; x < 400; ++x) Row[x] = {40, 40, 40};
           }
           V->Invalidate();
         }},
        {"a layer moved with the mouse's routine",
         [&] {
           const TRect Old = A->BoundsRect();
           A->Pos = {A->Pos.X + 37, A->Pos.Y + 21};
           TRect R = Old;
           UnionRect(R, R, A->BoundsRect());
           V->RepaintBmpRect(R);
         }},
        {"a layer taken out of the document", [&] { D.Doc.DeleteLayer(5); }},
    };
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << "zoom " << Zoom << ": " << C.What);
      const auto Before = Snapshot(*V);
      C.Change();
      V->UpdateNow();
      EXPECT_FALSE(SameBitmaps(*Before, *V->Screen())) << "the change shows";
      EXPECT_TRUE(SameBitmaps(*PlainDrawing(D.Doc, *V), *V->Screen()));
      PaintAgain();
      EXPECT_TRUE(SameBitmaps(*PlainDrawing(D.Doc, *V), *V->Screen())) << "painted again";
    }
    V->SetImage(nullptr);
  }
}

}  // namespace
