// The facts over a layered document that the main window and the test fake share: the
// current layer's bitmaps, the colour mode, alpha, and the rectangle and kind of the
// selection commands work on.
#include <gtest/gtest.h>

#include "document/DocumentFacts.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A 6 x 4 background and a 3 x 2 layer at (2, 1); the layer is current unless the test
// moves to the background.
struct TwoLayers {
  TMyImageLayered Doc;
  TwoLayers() {
    auto Bkg = SolidBitmap(6, 4, 0x102030);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    auto L = SolidBitmap(3, 2, 0x405060);
    Doc.AddLayer(L.get(), nullptr, TPoint(2, 1), 100, QStringLiteral("#1"));
    Doc.SetLayerIndex(1);
  }
};

TEST(DocumentFacts, WithoutADocumentEveryAnswerIsEmpty) {
  const TSelectionState Shown{true, false, false, TRect(1, 1, 3, 3)};
  EXPECT_EQ(CurrentLayerOf(nullptr), nullptr);
  EXPECT_EQ(LeBitmap(nullptr), nullptr);
  EXPECT_EQ(LeMasque(nullptr), nullptr);
  EXPECT_EQ(LeFond(nullptr), nullptr);
  EXPECT_FALSE(Mode16M(nullptr));
  EXPECT_FALSE(ModeRGBA(nullptr, true));
  EXPECT_FALSE(HasAlpha(nullptr));
  EXPECT_FALSE(DessinerSurAlpha(nullptr, true));
  EXPECT_FALSE(PlainSelection(nullptr, Shown));
  EXPECT_TRUE(LaSelection(nullptr, Shown).IsEmpty());
}

TEST(DocumentFacts, BitmapsOfTheCurrentLayerAndTheBackground) {
  TwoLayers T;
  ASSERT_NE(LeBitmap(&T.Doc), nullptr);
  EXPECT_EQ(LeBitmap(&T.Doc)->Width(), 3);
  EXPECT_EQ(LeFond(&T.Doc)->Width(), 6);
  EXPECT_EQ(CurrentLayerOf(&T.Doc), T.Doc.Layers()->GetItem(1));
  T.Doc.SetLayerIndex(0);
  EXPECT_EQ(LeBitmap(&T.Doc), LeFond(&T.Doc));
}

TEST(DocumentFacts, TrueColourFollowsTheColourCount) {
  struct Case {
    int Count;
    bool TrueColour;
  } Cases[] = {{0, true}, {-1, true}, {257, true}, {1 << 24, true}, {256, false}, {2, false}, {16, false}};
  for (const Case& C : Cases) {
    TwoLayers T;
    T.Doc.ColorCount = C.Count;
    EXPECT_EQ(Mode16M(&T.Doc), C.TrueColour) << C.Count;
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
    TLayerItem* B = T.Doc.Layers()->GetItem(0);
    if (C.BkgMask) B->CheckCreateMask(true);
    B->Visible = C.BkgVisible;
    B->Opacity = uint8_t(C.BkgOpacity);
    if (C.LayerMask) T.Doc.Layers()->GetItem(1)->CheckCreateMask(true);
    const int Row = int(&C - Cases);
    EXPECT_EQ(ModeRGBA(&T.Doc, false), C.RGBA) << Row;
    EXPECT_EQ(ModeRGBA(&T.Doc, true), C.RGBAVisible) << Row;
    EXPECT_EQ(HasAlpha(&T.Doc), C.Alpha) << Row;
    EXPECT_EQ(DessinerSurAlpha(&T.Doc, true), C.Alpha) << Row;
    EXPECT_FALSE(DessinerSurAlpha(&T.Doc, false)) << Row;
  }
}

TEST(DocumentFacts, TheRectangleCommandsWorkOn) {
  // The layer lies at (2, 1) with 3 x 2 pixels; the background is 6 x 4.
  struct Case {
    TSelectionState Sel;
    TRect Expected;  // in the layer's coordinates
  } Cases[] = {
      {{false, false, false, TRect(3, 2, 4, 3)}, TRect(0, 0, 3, 2)},  // hidden: the whole layer
      {{true, false, false, TRect(3, 2, 4, 3)}, TRect(1, 1, 2, 2)},   // shown: moved into the layer
      {{true, false, true, TRect(2, 1, 5, 3)}, TRect(0, 0, 3, 2)},    // the shape does not matter
      {{true, true, false, TRect(3, 2, 4, 3)}, TRect(-2, -1, 4, 3)},  // inverted: the whole image
  };
  for (const Case& C : Cases) {
    TwoLayers T;
    EXPECT_EQ(LaSelection(&T.Doc, C.Sel), C.Expected) << int(&C - Cases);
  }
  // On the background, layer and image coordinates agree.
  TwoLayers T;
  T.Doc.SetLayerIndex(0);
  EXPECT_EQ(LaSelection(&T.Doc, TSelectionState{true, true, false, TRect(1, 1, 2, 2)}), TRect(0, 0, 6, 4));
  EXPECT_EQ(LaSelection(&T.Doc, TSelectionState{}), TRect(0, 0, 6, 4));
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
    T.Doc.ColorCount = C.Count;
    const TSelectionState Sel{C.Visible, C.Inverted, C.Shaped, TRect(0, 0, 2, 2)};
    EXPECT_EQ(PlainSelection(&T.Doc, Sel), C.Plain) << int(&C - Cases);
  }
}

}  // namespace
