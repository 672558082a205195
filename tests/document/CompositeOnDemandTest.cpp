// The composite is made only when something needs it: a background that alone shows is
// read in its place, and whatever reads the picture (the composed bitmap, the colour at a
// point, the merge into the composite, the layered file's thumbnail and preview) gets, in
// every state of the layers, the pixels that merging every layer into a white picture
// gives.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <functional>

#include "LayerFixtures.h"
#include "document/LayerStream.h"
#include "pixel/BlendData24.h"
#include "pixel/RectUtils.h"

namespace {

using namespace gwtest;

constexpr int W = 48, H = 30;

// The picture as merging every layer into a white bitmap gives it.
std::unique_ptr<TBitmap> Reference(TMyImageLayered& Image, bool ForceVisible = false) {
  auto R = SolidBitmap(Image.Width(), Image.Height(), clWhite);
  Image.MergeInto(R.get(), 0, 0, NoClipRect, ForceVisible);
  return R;
}

// A document with a 48 x 30 picture as its only layer, as an opened photograph.
std::unique_ptr<TMyImageLayered> Photograph() {
  auto Image = std::make_unique<TMyImageLayered>();
  auto Bkg = TestPicture(W, H, 7);
  Image->AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  return Image;
}

TLayerItem* Bkg(TMyImageLayered& Image) { return Image.Layers()->GetItem(0); }

void AddTop(TMyImageLayered& Image, bool Visible, int Opacity = 100) {
  auto Top = TestPicture(20, 12, 3);
  Image.AddLayer(Top.get(), nullptr, TPoint{9, 5}, Opacity, QStringLiteral("#1"));
  Image.Layers()->GetItem(Image.Layers()->Count() - 1)->Visible = Visible;
}

// Counts the changes reported by the composite's object (painting it reports one).
struct TCompositeWatch {
  TBitmap* Composite;
  int Changes = 0;
  explicit TCompositeWatch(TMyImageLayered& Image) : Composite(Image.ViewBitmap()) {
    Composite->OnChange = [this](TBitmap*) { ++Changes; };
  }
  ~TCompositeWatch() { Composite->OnChange = nullptr; }
};

struct TState {
  const char* Name;
  std::function<void(TMyImageLayered&)> Make;
  bool Alone;
};

const TState States[] = {
    {"the background alone", [](TMyImageLayered&) {}, true},
    {"a hidden layer above", [](TMyImageLayered& I) { AddTop(I, false); }, true},
    {"a layer of opacity 0 above", [](TMyImageLayered& I) { AddTop(I, true, 0); }, true},
    {"a layer shown above", [](TMyImageLayered& I) { AddTop(I, true); }, false},
    {"a hidden background", [](TMyImageLayered& I) { Bkg(I)->Visible = false; }, false},
    {"a background at 60 %", [](TMyImageLayered& I) { Bkg(I)->Opacity = 60; }, false},
    {"a background with a mask",
     [](TMyImageLayered& I) {
       Bkg(I)->CheckCreateMask(false);
       Bkg(I)->Mask()->Canvas()->Brush.Color = 0x808080;
       Bkg(I)->Mask()->Canvas()->FillRect(TRect(4, 4, 30, 20));
     },
     false},
    {"a background with a transparent colour",
     [](TMyImageLayered& I) {
       Bkg(I)->Bitmap()->Transparent = true;
       Bkg(I)->Bitmap()->SetTransparentColor(PixelAt(*Bkg(I)->Bitmap(), 3, 3));
     },
     false},
    {"a background in screen mode", [](TMyImageLayered& I) { Bkg(I)->BlendMode = int(TBlendMode::bmEcran); }, false},
    {"a background with a shadow", [](TMyImageLayered& I) { Bkg(I)->ShadowInfos.DrawShadow = true; }, false},
    {"a colour layer above", [](TMyImageLayered& I) { I.AddLayerColor(0x3060C0, 40, false, QStringLiteral("#c")); },
     false},
    {"an adjustment layer above",
     [](TMyImageLayered& I) {
       TAdjustLayerInfos A;
       A.Luminosity = 30;
       I.AddLayerAdjust(A, 70, QStringLiteral("#a"));
     },
     false},
};

TEST(CompositeOnDemand, EveryReaderGetsTheMergedPictureInEveryState) {
  for (const TState& S : States) {
    SCOPED_TRACE(S.Name);
    auto Image = Photograph();
    S.Make(*Image);
    EXPECT_EQ(Image->BackgroundAlone(), S.Alone);
    const auto Want = Reference(*Image);
    EXPECT_EQ(Image->ComposedBitmap() == Bkg(*Image)->Bitmap(), S.Alone) << "read in place only when alone";
    EXPECT_TRUE(SameBitmaps(*Want, *Image->ComposedBitmap()));
    for (const TPoint P : {TPoint{0, 0}, TPoint{12, 8}, TPoint{W - 1, H - 1}, TPoint{28, 16}})
      EXPECT_EQ(Image->GetColor(P.X, P.Y, true), PixelAt(*Want, P.X, P.Y)) << P.X << "," << P.Y;
    Image->MergeLayersForPreview(false);
    EXPECT_TRUE(SameBitmaps(*Want, *Image->Bitmap())) << "the composite itself";
  }
}

TEST(CompositeOnDemand, HiddenLayersCountWhenForcedVisible) {
  auto Image = Photograph();
  AddTop(*Image, false);
  EXPECT_TRUE(Image->BackgroundAlone(false));
  EXPECT_FALSE(Image->BackgroundAlone(true));
  const auto Want = Reference(*Image, true);
  EXPECT_FALSE(SameBitmaps(*Want, *Reference(*Image, false))) << "the fixture must differ";
  EXPECT_TRUE(SameBitmaps(*Want, *Image->ComposedBitmap(true)));
}

TEST(CompositeOnDemand, AnOpenedPictureIsReadWithoutPaintingTheComposite) {
  auto Image = Photograph();
  TCompositeWatch Watch(*Image);
  EXPECT_EQ(Image->Width(), W);
  EXPECT_EQ(Image->Height(), H);
  EXPECT_EQ(Image->ViewBitmap()->Width(), W) << "the composite has its size for the view";
  (void)Image->GetColor(5, 6, true);
  (void)Image->ComposedBitmap();
  QBuffer Gwi;
  Gwi.open(QIODevice::WriteOnly);
  Image->SaveToStream(Gwi);
  EXPECT_EQ(Watch.Changes, 0) << "nothing painted the composite";
  // Asked for, the composite is what it always was until merged: white.
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(W, H, clWhite), *Image->Bitmap()));
  EXPECT_EQ(Watch.Changes, 1);
}

TEST(CompositeOnDemand, TheCompositeFollowsTheBackgroundsSizeAndStaysWhiteUntilMerged) {
  auto Image = Photograph();
  AddTop(*Image, true);
  Image->MergeLayersForPreview(false);
  ASSERT_TRUE(SameBitmaps(*Reference(*Image), *Image->Bitmap()));
  // A new size of the background: the composite takes it, white, as before.
  Bkg(*Image)->Bitmap()->SetSize(60, 40);
  EXPECT_EQ(Image->Width(), 60);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(60, 40, clWhite), *Image->Bitmap()));
  Image->MergeLayersForPreview(false);
  EXPECT_TRUE(SameBitmaps(*Reference(*Image), *Image->Bitmap()));
  // The layer above goes: the background alone is the picture again, and it is read as
  // it is now, not as the composite last held it.
  Image->DeleteLayer(1);
  ASSERT_TRUE(Image->BackgroundAlone());
  Bkg(*Image)->Bitmap()->Canvas()->Brush.Color = clRed;
  Bkg(*Image)->Bitmap()->Canvas()->FillRect(TRect(0, 0, 10, 10));
  EXPECT_TRUE(SameBitmaps(*Reference(*Image), *Image->ComposedBitmap()));
  EXPECT_EQ(Image->GetColor(3, 3, true), clRed);
}

// The layered file of a background with hidden layers above: its thumbnail and merged
// preview are the background's pixels, as a merged composite gave them.
TEST(CompositeOnDemand, TheLayeredFileOfALoneBackgroundHoldsItsPictureAsPreview) {
  auto Image = Photograph();
  AddTop(*Image, false);
  ASSERT_TRUE(Image->BackgroundAlone());
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("alone.gwi"));
  Image->SaveToFile(File);

  TMyImageLayeredReg Preview;
  Preview.LoadLayer = true;
  Preview.LoadFromFile(File);
  EXPECT_TRUE(SameBitmaps(*Bkg(*Image)->Bitmap(), Preview));
  TMyImageLayeredReg Thumb;
  Thumb.ThumbMode = true;
  Thumb.LoadFromFile(File);
  EXPECT_TRUE(SameBitmaps(*MakeThumbnail(Reference(*Image).get(), 150), Thumb));

  TMyImageLayered Back;
  Back.LoadFromFile(File);
  ASSERT_EQ(Back.Layers()->Count(), 2);
  EXPECT_TRUE(SameBitmaps(*Bkg(*Image)->Bitmap(), *Back.ComposedBitmap()));
  Back.Layers()->GetItem(1)->Visible = true;
  EXPECT_FALSE(Back.BackgroundAlone());
  EXPECT_TRUE(SameBitmaps(*Reference(Back), *Back.ComposedBitmap()));
}

}  // namespace
