// The facts a document answers about itself: the current layer's bitmaps, the
// background, the colour mode, alpha, and the rectangle and kind of the selection
// commands work on; and the same rules asked of an image no document holds.
#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A 6 x 4 background and a 3 x 2 layer at (2, 1), with a document over them; the layer
// is current unless the test moves to the background.
struct TwoLayers {
  TMyImageLayered Img;
  std::unique_ptr<TDocument> Doc;
  TwoLayers() {
    auto Bkg = SolidBitmap(6, 4, 0x102030);
    Img.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    auto L = SolidBitmap(3, 2, 0x405060);
    Img.AddLayer(L.get(), nullptr, TPoint(2, 1), 100, QStringLiteral("#1"));
    Img.SetLayerIndex(1);
    Doc = std::make_unique<TDocument>(Img);
  }
  void Select(bool Visible, bool Inverted, bool Shaped, const TRect& R) {
    Doc->Selection = TDocumentSelection{Visible, Inverted, Shaped ? TMyShape::ssEllipse : TMyShape::ssRect, R};
  }
};

TEST(DocumentFacts, WithoutAnImageTheRulesAnswerNothing) {
  EXPECT_EQ(TDocument::BackgroundOf(nullptr), nullptr);
  EXPECT_FALSE(TDocument::TrueColorOf(nullptr));
  EXPECT_FALSE(TDocument::RGBAOf(nullptr, true));
  EXPECT_FALSE(TDocument::RGBAOf(nullptr, false));
}

TEST(DocumentFacts, AnEmptyDocumentHasNoLayerToWorkOn) {
  TDocument D(4);
  EXPECT_EQ(D.CurrentLayer(), nullptr);
  EXPECT_EQ(D.Bitmap(), nullptr);
  EXPECT_EQ(D.Mask(), nullptr);
  EXPECT_EQ(D.Background(), nullptr);
  EXPECT_FALSE(D.HasAlpha());
  EXPECT_FALSE(D.RGBA(true));
  D.Selection = TDocumentSelection{true, false, TMyShape::ssRect, TRect(1, 1, 3, 3)};
  EXPECT_TRUE(D.WorkRect().IsEmpty());
}

TEST(DocumentFacts, BitmapsOfTheCurrentLayerAndTheBackground) {
  TwoLayers T;
  ASSERT_NE(T.Doc->Bitmap(), nullptr);
  EXPECT_EQ(T.Doc->Bitmap()->Width(), 3);
  EXPECT_EQ(T.Doc->Background()->Width(), 6);
  EXPECT_EQ(T.Doc->Background(), TDocument::BackgroundOf(&T.Img));
  EXPECT_EQ(T.Doc->CurrentLayer(), T.Img.Layers()->GetItem(1));
  EXPECT_EQ(T.Doc->Mask(), T.Img.Layers()->GetItem(1)->Mask());
  T.Img.SetLayerIndex(0);
  EXPECT_EQ(T.Doc->Bitmap(), T.Doc->Background());
}

TEST(DocumentFacts, TrueColourFollowsTheColourCount) {
  struct Case {
    int Count;
    bool TrueColour;
  } Cases[] = {{0, true}, {-1, true}, {257, true}, {1 << 24, true}, {256, false}, {2, false}, {16, false}};
  for (const Case& C : Cases) {
    TwoLayers T;
    T.Img.ColorCount = C.Count;
    EXPECT_EQ(T.Doc->TrueColor(), C.TrueColour) << C.Count;
    EXPECT_EQ(TDocument::TrueColorOf(&T.Img), C.TrueColour) << C.Count;
    EXPECT_EQ(T.Doc->ColorCount(), C.Count);
  }
}

TEST(DocumentFacts, AlphaOfTheBackgroundAndOfTheCurrentLayer) {
  struct Case {
    bool BkgMask;
    bool BkgVisible;
    int BkgOpacity;
    bool LayerMask;
    bool RGBA;          // without the visibility check
    bool RGBAVisible;   // with it
    bool Alpha;
  } Cases[] = {
      {false, true, 100, false, false, false, false},
      {true, true, 100, false, true, true, false},
      {false, false, 100, false, false, true, false},
      {false, true, 99, false, false, true, false},
      {false, true, 100, true, false, false, true},
      {true, false, 50, true, true, true, true},
  };
  for (const Case& C : Cases) {
    TwoLayers T;
    TLayerItem* B = T.Img.Layers()->GetItem(0);
    if (C.BkgMask) B->CheckCreateMask(true);
    B->Visible = C.BkgVisible;
    B->Opacity = uint8_t(C.BkgOpacity);
    if (C.LayerMask) T.Img.Layers()->GetItem(1)->CheckCreateMask(true);
    const int Row = int(&C - Cases);
    EXPECT_EQ(T.Doc->RGBA(false), C.RGBA) << Row;
    EXPECT_EQ(T.Doc->RGBA(true), C.RGBAVisible) << Row;
    EXPECT_EQ(TDocument::RGBAOf(&T.Img, false), C.RGBA) << Row;
    EXPECT_EQ(TDocument::RGBAOf(&T.Img, true), C.RGBAVisible) << Row;
    EXPECT_EQ(T.Doc->HasAlpha(), C.Alpha) << Row;
  }
}

TEST(DocumentFacts, TheRectangleCommandsWorkOn) {
  // The layer lies at (2, 1) with 3 x 2 pixels; the background is 6 x 4.
  struct Case {
    bool Visible, Inverted, Shaped;
    TRect Sel;
    TRect Expected;  // in the layer's coordinates
  } Cases[] = {
      {false, false, false, TRect(3, 2, 4, 3), TRect(0, 0, 3, 2)},  // hidden: the whole layer
      {true, false, false, TRect(3, 2, 4, 3), TRect(1, 1, 2, 2)},   // shown: moved into the layer
      {true, false, true, TRect(2, 1, 5, 3), TRect(0, 0, 3, 2)},    // the shape does not matter
      {true, true, false, TRect(3, 2, 4, 3), TRect(-2, -1, 4, 3)},  // inverted: the whole image
  };
  for (const Case& C : Cases) {
    TwoLayers T;
    T.Select(C.Visible, C.Inverted, C.Shaped, C.Sel);
    EXPECT_EQ(T.Doc->WorkRect(), C.Expected) << int(&C - Cases);
  }
  // On the background, layer and image coordinates agree.
  TwoLayers T;
  T.Img.SetLayerIndex(0);
  T.Select(true, true, false, TRect(1, 1, 2, 2));
  EXPECT_EQ(T.Doc->WorkRect(), TRect(0, 0, 6, 4));
  T.Select(false, false, false, TRect());
  EXPECT_EQ(T.Doc->WorkRect(), TRect(0, 0, 6, 4));
}

TEST(DocumentFacts, APlainSelectionIsTrueColourAndNeitherInvertedNorShaped) {
  struct Case {
    int Count;
    bool Visible, Inverted, Shaped;
    bool Plain;
  } Cases[] = {
      {0, false, false, false, true},   {0, true, false, false, true},   {0, true, true, false, false},
      {0, true, false, true, false},    {0, false, true, true, true},    {256, false, false, false, false},
      {256, true, false, false, false},
  };
  for (const Case& C : Cases) {
    TwoLayers T;
    T.Img.ColorCount = C.Count;
    T.Select(C.Visible, C.Inverted, C.Shaped, TRect(0, 0, 2, 2));
    EXPECT_EQ(T.Doc->PlainSelection(), C.Plain) << int(&C - Cases);
  }
}

}  // namespace
