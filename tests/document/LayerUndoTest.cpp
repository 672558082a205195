/*
 * Exercises the undo steps of a layered image by comparing digests of the whole document, one
 * entry per layer, taken before an edit, after it, and again after undo and redo. A test takes the
 * first digest, makes the step while the state it must keep still exists, edits the image or goes
 * through the fake panel, then lets the shared list replay the step. Steps that record a layer's
 * creation are the exception, being made once the layer exists. The fixture's image, panel and
 * list are shared by all the helpers, so the panel's row count and current row are checked along
 * with the image.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LayerFixtures.h"
#include "document/Undo.h"

using namespace gwtest;

namespace {

struct LayerUndoFixture : ::testing::Test {
  // Members are destroyed in reverse order: the list goes before the image that its steps point
  // to, and the hook outlasts them all.
  TFakeTextHook Hook;
  TMyImageLayered Image;
  TFakeLayersPanel Panel{&Image};
  TUndoList List{100};

  void SetUp() override {
    // The document has five layers, 0 to 4, with the background at 0 and the text at 4; the tests
    // rely on these indices. The panel is reset only once the layers are there.
    BuildDocument(Image);
    Panel.ResetLayerIndex();
  }
  // Gives the step its index and image before it enters the list. The concrete type is returned so
  // that a test can go on filling in the step, for example with SetOldIndex or SaveLayers, before
  // the first undo.
  template <class T>
  T* Add(T* Step, int Index) {
    Step->SetLayerIndex(Index);
    Step->SetImage(&Image);
    List.Add(Step);
    return Step;
  }
  // The panel heard of every layer that came and went, and of the current layer.
  void ExpectPanelFollows() {
    EXPECT_EQ(Panel.Rows, Image.Layers()->Count());
    EXPECT_EQ(Panel.Current, Image.LayerIndex());
  }
  // Undo gives Before back, redo gives After back, twice over.
  void ExpectUndoRedo(const std::vector<std::string>& Before, const std::vector<std::string>& After) {
    // Must be entered with the edit applied, and leaves it applied. The second round shows that a
    // redo leaves the step able to undo again, which a single pass would miss.
    for (int Round = 0; Round < 2; ++Round) {
      List.Undo();
      EXPECT_EQ(DocumentDigest(Image), Before) << "undo, round " << Round;
      ExpectPanelFollows();
      List.Redo();
      EXPECT_EQ(DocumentDigest(Image), After) << "redo, round " << Round;
      ExpectPanelFollows();
    }
  }
};

TEST_F(LayerUndoFixture, DeleteEachLayerUndoRedo) {
  // Every kind of layer, at every index above the background.
  for (int Index = 1; Index < Image.Layers()->Count(); ++Index) {
    SCOPED_TRACE(Index);
    const auto Before = DocumentDigest(Image);
    // The step is built from the layer while it is still in the image, so this has to come before
    // the deletion.
    Add(new TUndoDeleteLayer(Image.Layers()->GetItem(Index)), Index);
    Panel.DeleteLayer(Index);
    const auto After = DocumentDigest(Image);
    ASSERT_EQ(After.size(), Before.size() - 1);
    ExpectUndoRedo(Before, After);
    // ExpectUndoRedo ends on a redo, so one more undo brings the layer back. The next index then
    // deletes from the full document, and the restored layer must also be the current one.
    List.Undo();
    EXPECT_EQ(Image.LayerIndex(), Index);
  }
}

TEST_F(LayerUndoFixture, DeletedTextLayerIsRenderedAgainWithItsOpacity) {
  const int Index = 4;
  TLayerItem* L = Image.Layers()->GetItem(Index);
  // Changed before the digest is taken, so the undo has to restore 85 and not the opacity the
  // document was built with.
  L->Opacity = 85;
  const auto Before = DocumentDigest(Image);
  Add(new TUndoDeleteLayer(L), Index);
  Panel.DeleteLayer(Index);
  List.Undo();
  // The layer is fetched again by index, because L was obtained before the deletion.
  TLayerItem* Back = Image.Layers()->GetItem(Index);
  ASSERT_EQ(Back->LayerType, TLayerType::ltData);
  EXPECT_EQ(Back->Bitmap()->Width(), 11);
  EXPECT_EQ(Back->Opacity, 85);
  EXPECT_EQ(DocumentDigest(Image), Before);
}

TEST_F(LayerUndoFixture, AddOfEachKindUndoRedo) {
  struct Case {
    const char* Name;
    std::function<int(TFakeLayersPanel&)> AddLayer;
  } Cases[] = {
      {"bitmap",
       [](TFakeLayersPanel& P) {
         auto B = TestPicture(5, 4, 9);
         return P.AddLayer(B.get(), nullptr, TPoint{-1, 2}, 50, QStringLiteral("New"));
       }},
      {"colour", [](TFakeLayersPanel& P) { return P.AddLayerColor(RGB(1, 2, 3), 30, false, QStringLiteral("C")); }},
      {"adjust", [](TFakeLayersPanel& P) { return P.AddLayerAdjust(TAdjustLayerInfos{}, 20, QStringLiteral("A")); }},
      {"text",
       [](TFakeLayersPanel& P) {
         auto* T = new TFakeText;
         T->Text = QStringLiteral("abc");
         const int I = P.AddLayerData(T, QStringLiteral("T"));
         // Renders the text now, so that the digest taken after the addition already includes the
         // drawn bitmap.
         T->PrepareBitmaps(P.Image()->Layers()->GetItem(I));
         return I;
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new layer goes just above the current one, hence index 3 in every case. Each case ends on
    // a redo and leaves its layer behind, so the document grows by one each time and the digest is
    // taken afresh.
    Image.SetLayerIndex(2);
    Panel.ResetLayerIndex();
    const auto Before = DocumentDigest(Image);
    const int Index = C.AddLayer(Panel);
    EXPECT_EQ(Index, 3);
    Add(new TUndoCreateLayer(Image.Layers()->GetItem(Index)), Index);
    const auto After = DocumentDigest(Image);
    ExpectUndoRedo(Before, After);
  }
}

TEST_F(LayerUndoFixture, DuplicateUndoRedo) {
  const auto Before = DocumentDigest(Image);
  const int Index = Image.DuplicateLayer(1, QStringLiteral("Copy"));
  // The copy goes to the top, not next to its source: five layers give it index 5.
  ASSERT_EQ(Index, 5);
  EXPECT_TRUE(Image.Layers()->GetItem(5)->Visible);
  EXPECT_FALSE(Image.Layers()->GetItem(5)->Locked);
  Add(new TUndoCreateLayer(Image.Layers()->GetItem(Index)), Index);
  ExpectUndoRedo(Before, DocumentDigest(Image));
}

TEST_F(LayerUndoFixture, ReorderUndoRedo) {
  const auto Before = DocumentDigest(Image);
  // The step carries the destination, 1, as its layer index and the origin, 4, as its old index,
  // matching the move made below.
  auto* Step = Add(new TUndoLayerIndex(Image.Layers()->GetItem(4)), 1);
  Step->SetOldIndex(4);
  Panel.Move(4, 1, true);
  const auto After = DocumentDigest(Image);
  ASSERT_NE(After, Before);
  ExpectUndoRedo(Before, After);
}

TEST_F(LayerUndoFixture, MoveUndoRestoresTheRecordedPosition) {
  TLayerItem* L = Image.Layers()->GetItem(1);
  const TPoint Old = L->Pos;
  const auto Before = DocumentDigest(Image);
  auto* Step = Add(new TUndoLayerInfos(L), 1);
  L->Pos = TPoint{40, 50};
  // The layer has already moved to (40, 50), so the position to return to comes from the copy
  // taken earlier.
  Step->SetLayerPos(Old);
  const auto After = DocumentDigest(Image);
  ExpectUndoRedo(Before, After);
}

TEST_F(LayerUndoFixture, PixelStepOfOneLayer) {
  TLayerItem* L = Image.Layers()->GetItem(1);
  const auto Before = DocumentDigest(Image);
  Add(new TUndoLayerItem(L, TRect{1, 1, 6, 5}, TUndoType::utAll), 1);
  L->Bitmap()->Canvas()->Brush.Color = clRed;
  // Fills the whole 9 x 7 bitmap, while the step was given only (1,1)-(6,5). The undone document
  // therefore differs from the first digest, and the test checks single values instead of using
  // ExpectUndoRedo.
  L->Bitmap()->Canvas()->FillRect(TRect{0, 0, 9, 7});
  InitLayerBitmap(L->Mask(), 9, 7, clBlack);
  L->Opacity = 12;
  const auto After = DocumentDigest(Image);
  List.Undo();
  // Only the stored rectangle comes back: outside it the red stays.
  EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), clRed);
  // Opacity belongs to the layer and not to the rectangle, so it returns in full from 12 to 77.
  EXPECT_EQ(L->Opacity, 77);
  List.Redo();
  EXPECT_EQ(DocumentDigest(Image), After);
  (void)Before;
}

TEST_F(LayerUndoFixture, FlattenUndoRedoWithHiddenLayersAndHiddenBackground) {
  Image.Layers()->GetItem(0)->Visible = false;
  Image.Layers()->GetItem(3)->Visible = false;
  const auto Before = DocumentDigest(Image);
  auto* Step = Add(new TUndoMergeAll(Image.Layers()->GetItem(0)), 0);
  Step->SetIsBkgVisible(false);
  // Has to run before the merge, which removes the layers. The flag runs opposite to that of
  // MergeLayersWithBkg: true here goes with false there, and hidden layers are then merged away
  // too.
  Step->SaveLayers(true);
  Image.MergeLayersWithBkg(false);
  const auto After = DocumentDigest(Image);
  ASSERT_EQ(After.size(), 1u);
  ASSERT_NE(After[0], Before[0]);
  ExpectUndoRedo(Before, After);
}

TEST_F(LayerUndoFixture, MergeVisibleKeepsHiddenLayersInPlace) {
  Image.Layers()->GetItem(2)->Visible = false;  // hidden colour layer stays
  const auto Before = DocumentDigest(Image);
  auto* Step = Add(new TUndoMergeAll(Image.Layers()->GetItem(0)), 0);
  Step->SetIsBkgVisible(true);
  Step->SaveLayers(false);
  Image.MergeLayersWithBkg(true);
  const auto After = DocumentDigest(Image);
  // Layers 0, 1, 3 and 4 become one background. The hidden layer 2 drops to index 1 with its
  // digest unchanged.
  ASSERT_EQ(After.size(), 2u);
  ASSERT_NE(After[0], Before[0]);
  EXPECT_EQ(After[1], Before[2]);
  ExpectUndoRedo(Before, After);
}

TEST_F(LayerUndoFixture, FlattenOfMoreThan77LayersKeepsThemAll) {
  for (int I = 0; I < 90; ++I) {
    // Colour, position, opacity, caption and tag vary with I, so a layer lost, repeated or out of
    // order changes the digest. Layer 89, for instance, lies at (9, 4) with opacity 90.
    Image.AddLayer(3, 2, RGB(I, 255 - I, I * 2), TPoint{I % 20, I / 20}, 1 + I, QString::number(I));
    Image.CurrentLayer()->Tag = I;
  }
  const auto Before = DocumentDigest(Image);
  auto* Step = Add(new TUndoMergeAll(Image.Layers()->GetItem(0)), 0);
  Step->SaveLayers(true);
  // The 90 new layers and the 4 above the background; the background itself is not in this list.
  EXPECT_EQ(Step->UndoList()->Count(), 94);
  Image.MergeLayersWithBkg(false);
  const auto After = DocumentDigest(Image);
  ASSERT_EQ(After.size(), 1u);
  ASSERT_NE(After[0], Before[0]);
  ExpectUndoRedo(Before, After);
}

TEST_F(LayerUndoFixture, AllLayersStepKeepsEveryLayer) {
  for (int I = 0; I < 80; ++I) Image.AddLayer(2, 2, RGB(I, 0, 0), TPoint{}, 100, QString());
  const auto Before = DocumentDigest(Image);
  auto* Step = Add(new TUndoAllLayers(Image.Layers()->GetItem(0)), 0);
  Step->SaveLayers();
  // A resize of the whole document: every layer changes size and position.
  for (int I = 0; I < Image.Layers()->Count(); ++I) {
    TLayerItem* L = Image.Layers()->GetItem(I);
    // A text layer gets its size from rendering, so its text is lengthened and drawn again. Other
    // layers are resized directly, the mask following the bitmap's new size, and those with an
    // empty bitmap only move.
    if (L->LayerType == TLayerType::ltData) {
      static_cast<TFakeText*>(L->Data())->Text += QStringLiteral("!!");
      L->Data()->PrepareBitmaps(L);
    } else if (!L->Bitmap()->Empty()) {
      L->Bitmap()->SetSize(L->Bitmap()->Width() * 2, L->Bitmap()->Height() + 1);
      if (!L->Mask()->Empty()) L->Mask()->SetSize(L->Bitmap()->Width(), L->Bitmap()->Height());
    }
    L->Pos = TPoint{L->Pos.X * 2, L->Pos.Y * 2};
  }
  const auto After = DocumentDigest(Image);
  ASSERT_NE(After, Before);
  ExpectUndoRedo(Before, After);
}

TEST_F(LayerUndoFixture, MergeDownUndoRedo) {
  struct Case {
    int Sup;
    bool WithBkg;
  } Cases[] = {{1, true}, {2, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sup);
    if (!C.WithBkg) {
      // A bitmap layer under the upper one.
      Image.SetLayerIndex(1);
      Panel.ResetLayerIndex();
      auto B = TestPicture(6, 6, 2);
      Panel.AddLayer(B.get(), nullptr, TPoint{2, 2}, 90, QStringLiteral("Under"));
      // The new layer was added at index 2, above the bitmap layer at 1. The move swaps them, so
      // that the second case merges one bitmap layer into another without touching the background.
      Image.Layers()->Move(1, 2);
      ASSERT_EQ(Image.Layers()->GetItem(1)->Caption, QStringLiteral("Under"));
    }
    TLayerItem* Sup = Image.Layers()->GetItem(C.Sup);
    TLayerItem* Inf = Image.Layers()->GetItem(C.Sup - 1);
    const auto Before = DocumentDigest(Image);
    // Filed under the lower index, where the merged layer will lie; the upper index is set
    // separately. Both layers must still exist when the step is built.
    auto* Step = Add(new TUndoMergeLayers(Sup, Inf, C.WithBkg), C.Sup - 1);
    Step->SetSupIndex(C.Sup);
    // MergeWithPrevious works on the current layer, so the upper one is selected first.
    Image.SetLayerIndex(C.Sup);
    Image.MergeWithPrevious(false);
    Panel.ResetLayerIndex();
    const auto After = DocumentDigest(Image);
    ASSERT_EQ(After.size(), Before.size() - 1);
    ASSERT_NE(After[size_t(C.Sup - 1)], Before[size_t(C.Sup - 1)]);
    EXPECT_EQ(Image.LayerIndex(), C.Sup - 1);
    ExpectUndoRedo(Before, After);
    // Puts the original layers back before the next case sets up its own.
    List.Undo();
  }
}

TEST_F(LayerUndoFixture, MergeIntoBackgroundStoresTheShadowArea) {
  TLayerItem* Sup = Image.Layers()->GetItem(1);  // 9 x 7 at (3, -2), shadow (-3, 7) blur 4
  auto* Step = new TUndoMergeLayers(Sup, Image.Layers()->GetItem(0), true);
  // Layer (3,-2)-(12,5) cut to the background: (3,0)-(12,5); shadow: moved and grown.
  EXPECT_EQ(Step->UndoMode(), TUndoMode::umRegion);
  // The shadow is the layer moved by (-3, 7), (0,5)-(9,12), grown by 4 to (-4,1)-(13,16) and cut
  // at the left edge. Joined with (3,0)-(12,5), that makes (0,0)-(13,16).
  EXPECT_EQ(Step->Region(), (TRect{0, 0, 13, 16}));
  EXPECT_EQ(Step->UndoType(), TUndoType::utBitmap);
  // This step never entered the list, so the test deletes it itself.
  delete Step;
}

TEST_F(LayerUndoFixture, InsertBackgroundUndoRedo) {
  const auto Before = DocumentDigest(Image);
  auto NewBkg = SolidBitmap(30, 20, RGB(5, 6, 7));
  Panel.InsertNewBackground(NewBkg.get(), nullptr, false, QStringLiteral("#0"));
  Image.Layers()->GetItem(1)->Caption = QStringLiteral("#3");
  auto* Step = Add(new TUndoInsertBakground(Image.Layers()->GetItem(0)), 0);
  // The same caption the old background, now layer 1, was given above, so that redo can reproduce
  // it.
  Step->OldBkgCaption = QStringLiteral("#3");
  Step->IsRGBA = false;
  EXPECT_EQ(Image.Bitmap()->Width(), 30);
  const auto After = DocumentDigest(Image);
  ExpectUndoRedo(Before, After);
  List.Undo();
  EXPECT_EQ(Image.Bitmap()->Width(), 24);
}

TEST_F(LayerUndoFixture, ShowHideAllUndoRedo) {
  const auto Before = DocumentDigest(Image);
  auto* Step = Add(new TUndoShowHideAll(Image.Layers()->GetItem(0)), 0);
  Step->SaveLayersInfos();
  for (int I = 0; I < Image.Layers()->Count(); ++I) Image.Layers()->GetItem(I)->Visible = I == 0;
  const auto After = DocumentDigest(Image);
  ExpectUndoRedo(Before, After);
  EXPECT_GT(Panel.Synchronized, 0);
}

TEST_F(LayerUndoFixture, TextDataUndoRedo) {
  TLayerItem* L = Image.Layers()->GetItem(4);
  const auto Before = DocumentDigest(Image);
  Add(new TUndoTextData(L), 4);
  auto* T = static_cast<TFakeText*>(L->Data());
  T->Text = QStringLiteral("Longer text");
  T->Opacity = 33;
  L->Pos = TPoint{1, 1};
  L->Visible = false;  // not part of the text step
  T->PrepareBitmaps(L);
  const auto After = DocumentDigest(Image);
  List.Undo();
  // Visibility stays off after the undo, so the document cannot equal the first digest and the
  // restored values are checked one by one. The width of 11 shows that "Hello" was rendered again.
  EXPECT_EQ(static_cast<TFakeText*>(L->Data())->Text, QStringLiteral("Hello"));
  EXPECT_EQ(L->Pos, (TPoint{5, 6}));
  EXPECT_EQ(L->Bitmap()->Width(), 11);
  EXPECT_FALSE(L->Visible);
  List.Redo();
  EXPECT_EQ(DocumentDigest(Image), After);
  (void)Before;
}

TEST_F(LayerUndoFixture, ExpandLayerUndoRedo) {
  Image.AddLayer(10, 10, RGB(50, 60, 70), TPoint{20, 20}, 100, QStringLiteral("E"));
  const int Index = Image.LayerIndex();
  TLayerItem* L = Image.CurrentLayer();
  const auto Before = DocumentDigest(Image);
  // The constructor itself enlarges the layer, so the first digest must be taken before it. Bounds
  // (20,20)-(30,30) joined with (0,0)-(5,5) give a 30 x 30 layer at (0, 0), with the old pixels
  // shifted by (20, 20).
  auto* Step = new TUndoExpandLayer(L, TRect{0, 0, 3, 3}, TRect{0, 0, 5, 5}, &Image);
  Add(Step, Index);
  EXPECT_TRUE(Step->AutoExpanded());
  EXPECT_EQ(Step->Offset(), (TPoint{20, 20}));
  EXPECT_EQ(L->Pos, (TPoint{0, 0}));
  EXPECT_EQ(L->Bitmap()->Width(), 30);
  EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 20, 20), RGB(50, 60, 70));
  EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), clWhite);
  // The tool paints in the old corner, shifted by the offset.
  SetBitmapPixel(*L->Bitmap(), 21, 21, clBlue);
  const auto After = DocumentDigest(Image);
  ExpectUndoRedo(Before, After);
}

TEST_F(LayerUndoFixture, ExpandInsideTheLayerOnlySwaps) {
  Image.AddLayer(10, 10, RGB(50, 60, 70), TPoint{2, 2}, 100, QStringLiteral("E"));
  TLayerItem* L = Image.CurrentLayer();
  const auto Before = DocumentDigest(Image);
  // The second rectangle is the first moved by the layer's position (2, 2). It lies within the
  // bounds (2,2)-(12,12), so nothing grows and the offset stays zero.
  auto* Step = new TUndoExpandLayer(L, TRect{1, 1, 4, 4}, TRect{3, 3, 6, 6}, &Image);
  Add(Step, Image.LayerIndex());
  EXPECT_FALSE(Step->AutoExpanded());
  EXPECT_EQ(Step->Offset(), (TPoint{0, 0}));
  SetBitmapPixel(*L->Bitmap(), 2, 2, clBlue);
  ExpectUndoRedo(Before, DocumentDigest(Image));
}

}  // namespace
