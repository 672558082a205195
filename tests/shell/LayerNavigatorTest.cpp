// The layers panel: thumbnail geometry and pictures, the layer operations that keep the
// thumbnails in step with the layers, the highlight, scrolling, dragging and the popup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "controls/PrevNextBtn.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/BmpData24.h"
#include "shell/LayerNavigator.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A panel 98 pixels wide (thumbnails of 86 x 64) over an image with a background of
// W x H in Color.
struct NavFixture {
  // Declared before Nav, so it is built first and destroyed last; the panel receives a raw pointer
  // to it and goes while the image still exists.
  TMyImageLayered Img;
  std::unique_ptr<TLayerNavigator> Nav;
  // The background is in place before the panel is built, and the forced Synchronize gives it its
  // thumbnail. The default height of 600 holds six thumbnail rows without the button bar, which
  // ButtonsAppearWhenTheRowsDoNotFit relies on.
  NavFixture(int W, int H, TColor Color, int PanelHeight = 600) {
    Img.AddBackground(W, H, Color, QStringLiteral("#0"));
    Nav = std::make_unique<TLayerNavigator>(nullptr, &Img);
    Nav->resize(98, PanelHeight);
    Nav->Synchronize(true);
  }
  // Adds through the panel, not the image, so the panel's own AddLayer is under test. A width or
  // height of 0 stands for the image's own size. The caption uses the layer count before the
  // addition: the first layer over the background becomes "#1".
  int AddSolid(TColor Color, int Opacity = 100, TPoint Pos = TPoint(0, 0), int W = 0, int H = 0) {
    auto B = SolidBitmap(W ? W : Img.Bitmap()->Width(), H ? H : Img.Bitmap()->Height(), Color);
    return Nav->AddLayer(B.get(), nullptr, Pos, Opacity, QStringLiteral("#%1").arg(Img.Layers()->Count()));
  }
  // The colour in the middle of the image area of thumbnail I.
  TColor ThumbCentre(int I) const { return PixelAt(*Nav->Thumb(I), Nav->ThumbWidth() / 2, Nav->ThumbHeight() / 2); }
  // The row of layer Index, in panel coordinates.
  QPoint RowCentre(int Index) {
    // Rows run from the top layer down, so the conversion mirrors the index and the same call
    // serves in both directions: with four layers, layer 3 is row 0 and layer 0 is row 3. TopItem
    // is subtracted to allow for scrolling, and the 10 puts the point just inside the row.
    const int Row = Nav->RowToIndex(Index);
    return QPoint(Nav->width() / 2, Nav->TopMargin + (Row - Nav->TopItem()) * Nav->RowHeight() + 10);
  }
};

TEST(LayerNavigatorTest, ThumbnailGeometryFollowsTheBackground) {
  struct Case {
    int W, H;
    int BkgW, BkgH;
  };
  // The limits are 80 x 58 inside the 86 x 64 thumbnail. For 800 x 600, a width of 80 would give
  // 60 rows, over 58, so the height decides: 58 * 800 / 600 = 77. For 100 x 300, 58 * 100 / 300 =
  // 19. For 500 x 1, the height comes to 0.16 and is held at 1.
  const Case Cases[] = {
      {40, 30, 40, 30},    // smaller than the area: never enlarged
      {1, 1, 1, 1},        // a single pixel
      {200, 100, 80, 40},  // wide: the width fills 80
      {800, 600, 77, 58},  // the height found exceeds 58: fitted by height
      {100, 300, 19, 58},  // tall: the height fills 58
      {500, 1, 80, 1},     // one pixel high stays one pixel high
  };
  for (const Case& C : Cases) {
    NavFixture F(C.W, C.H, clRed);
    SCOPED_TRACE(testing::Message() << C.W << " x " << C.H);
    EXPECT_EQ(F.Nav->ThumbWidth(), 86);
    EXPECT_EQ(F.Nav->ThumbHeight(), 64);
    EXPECT_EQ(F.Nav->BkgWidth(), C.BkgW);
    EXPECT_EQ(F.Nav->BkgHeight(), C.BkgH);
    // The ratio behaves as a reduction factor: the floor of 1 matches the first two cases, where a
    // small picture keeps its size.
    EXPECT_GE(F.Nav->Ratio(), 1.0);
  }
}

TEST(LayerNavigatorTest, BitmapThumbnailIsCentredAndFramed) {
  NavFixture F(40, 30, clRed);
  const TBitmap& T = *F.Nav->Thumb(0);
  // X = 23 and Y = 17, so the picture covers columns 23 to 62 and rows 17 to 46. The frame is one
  // pixel thick just outside that: (22, 16) and (63, 47) are silver, while column 21 is white
  // again.
  const int X = (86 - 40) / 2, Y = (64 - 30) / 2;
  EXPECT_EQ(PixelAt(T, X, Y), clRed);
  EXPECT_EQ(PixelAt(T, X + 39, Y + 29), clRed);
  EXPECT_EQ(PixelAt(T, X - 1, Y - 1), clSilver) << "a silver frame just outside the picture";
  EXPECT_EQ(PixelAt(T, X + 40, Y + 30), clSilver);
  EXPECT_EQ(PixelAt(T, X - 2, Y), clWhite);
  EXPECT_EQ(PixelAt(T, 0, 0), clWhite);
}

TEST(LayerNavigatorTest, OpacityMaskAndTransparentColourShowTheCheckerboard) {
  NavFixture F(40, 30, clWhite);
  // The same offsets as for the background, 23 and 17. The checkerboard starts at this corner, not
  // at the thumbnail's, so X to X + 3 is a grey square and X + 4 to X + 7 a white one.
  const int X = (86 - 40) / 2, Y = (64 - 30) / 2;
  // A black layer at 50 %: the checkerboard (squares of 4, 0xC3C3C3 from the corner,
  // then white) shows.
  F.AddSolid(clBlack, 50);
  const TBitmap& Half = *F.Nav->Thumb(1);
  // One byte is enough because the colours are neutral greys. Black at 50 % halves what lies
  // beneath: 255 gives about 127 and 0xC3, which is 195, about 97. The tolerance of 2 absorbs
  // rounding.
  const int OnGrey = PixelAt(Half, X, Y) & 0xFF, OnWhite = PixelAt(Half, X + 4, Y) & 0xFF;
  EXPECT_NEAR(OnWhite, 127, 2);
  EXPECT_NEAR(OnGrey, 0xC3 / 2, 2);

  // A layer placed partly outside: clipped to the image area; left of it the checkerboard.
  F.AddSolid(clBlue, 100, TPoint(30, 0), 20, 30);
  // The layer is 20 wide at x = 30 and would reach 50, but the image ends at 40, so blue shows in
  // columns 30 to 39 and the frame follows at 40. The checkerboard to its left shows that a
  // thumbnail pictures its layer alone, not the layers beneath.
  const TBitmap& Out = *F.Nav->Thumb(2);
  EXPECT_EQ(PixelAt(Out, X + 30, Y), clBlue);
  EXPECT_EQ(PixelAt(Out, X + 39, Y + 29), clBlue);
  EXPECT_EQ(PixelAt(Out, X + 40, Y), clSilver) << "the frame stays at the image area";
  EXPECT_EQ(PixelAt(Out, X, Y), TColor(0xC3C3C3));
  EXPECT_EQ(PixelAt(Out, X + 4, Y), clWhite);

  // A bitmap with a transparent colour and no mask.
  auto B = MakeBitmap(40, 30, [](int PX, int) { return PX < 20 ? clLime : clRed; });
  B->Transparent = true;
  B->SetTransparentColor(clLime);
  // This layer goes straight into the image rather than through the panel's AddLayer, and the
  // forced Synchronize then rebuilds the thumbnails before one is read.
  const int I = F.Img.AddLayer(B.get(), nullptr, TPoint(0, 0), 100, QStringLiteral("#3"));
  F.Nav->Synchronize(true);
  const TBitmap& Key = *F.Nav->Thumb(I);
  EXPECT_EQ(PixelAt(Key, X, Y), TColor(0xC3C3C3)) << "the checkerboard where the key colour is";
  EXPECT_EQ(PixelAt(Key, X + 4, Y), clWhite);
  // Column 20 is red in the source bitmap, the first one beside the lime half, yet it shows the
  // checkerboard. Column 20 lies in square 5, counted from 0, and odd squares of the first row are
  // white. Red starts at column 21.
  EXPECT_EQ(PixelAt(Key, X + 20, Y), clWhite) << "and on a one-pixel rim around it";
  EXPECT_EQ(PixelAt(Key, X + 21, Y), clRed);
}

TEST(LayerNavigatorTest, HiddenAndLockedMarksSitInTheBottomCorners) {
  NavFixture F(40, 30, clRed);
  F.AddSolid(clBlue);
  const TBitmap& Hide = *HideBitmap;
  const TBitmap& Lock = *LockBitmap;
  TLayerItem* L = F.Img.Layers()->GetItem(1);
  // Visible and Locked are plain fields, so writing them is followed by an explicit UpdateThumb to
  // have the marks drawn.
  L->Visible = false;
  L->Locked = true;
  F.Nav->UpdateThumb(1);
  const TBitmap& T = *F.Nav->Thumb(1);
  // Both marks keep one pixel free at the edges: the hidden mark starts at x = 1, the locked mark
  // ends at x = 84, and the last row of each is y = 62.
  const int HY = 64 - Hide.Height() - 1, LX = 86 - Lock.Width() - 1, LY = 64 - Lock.Height() - 1;
  // ASSERT rather than EXPECT, so a misplaced mark stops the test at the first differing pixel
  // instead of reporting each one.
  for (int Y = 0; Y < Hide.Height(); ++Y)
    for (int X = 0; X < Hide.Width(); ++X) ASSERT_EQ(PixelAt(T, 1 + X, HY + Y), PixelAt(Hide, X, Y));
  for (int Y = 0; Y < Lock.Height(); ++Y)
    for (int X = 0; X < Lock.Width(); ++X) ASSERT_EQ(PixelAt(T, LX + X, LY + Y), PixelAt(Lock, X, Y));
  L->Visible = true;
  L->Locked = false;
  F.Nav->UpdateThumb(1);
  // The first pixel of the hidden mark's left column and the last pixel of the locked mark, both
  // back to the white margin: a redraw clears old marks as well as adding new ones.
  EXPECT_EQ(PixelAt(*F.Nav->Thumb(1), 1, HY), clWhite);
  EXPECT_EQ(PixelAt(*F.Nav->Thumb(1), 84, 62), clWhite);
}

TEST(LayerNavigatorTest, SymbolicPicturesOfLayersWithoutPixels) {
  NavFixture F(40, 30, clRed);
  TAdjustLayerInfos Infos;
  const int Adj = F.Nav->AddLayerAdjust(Infos, 100, QStringLiteral("#1"));
  const int Col = F.Nav->AddLayerColor(clBlue, 100, false, QStringLiteral("#2"));
  TBitmap P;
  F.Nav->GetParamsBitmap(Adj, &P);
  // The picture is the 86 x 64 thumbnail less two pixels on each side. That border is also the
  // offset of 2 used further down to find the same pixel in the thumbnail.
  EXPECT_EQ(P.Width(), 82);
  EXPECT_EQ(P.Height(), 60);
  // Three knobs in 0x737377 on tracks 0x...B4: the picture is not blank.
  int Knob = 0;
  // The comparison binds tighter than +=, so each matching pixel adds 1. The test asks for the
  // presence of the knob colour, not for its position.
  for (int Y = 0; Y < P.Height(); ++Y)
    for (int X = 0; X < P.Width(); ++X) Knob += PixelAt(P, X, Y) == TColor(0x737377);
  EXPECT_GT(Knob, 0);
  // A colour layer at full opacity shows its colour in the top band.
  F.Nav->GetParamsBitmap(Col, &P);
  EXPECT_EQ(PixelAt(P, 10, 10), clBlue);
  // Its thumbnail carries the picture, without the silver frame of bitmap layers.
  EXPECT_EQ(PixelAt(*F.Nav->Thumb(Col), 2 + 10, 2 + 10), clBlue);
  // With the picture starting at (2, 2), a frame drawn as for bitmap layers would pass through (1,
  // 1).
  EXPECT_NE(PixelAt(*F.Nav->Thumb(Col), 1, 1), clSilver);
}

TEST(LayerNavigatorTest, OperationsKeepOneThumbnailPerLayer) {
  NavFixture F(40, 30, clRed);
  // Compares each bitmap layer with its thumbnail after an operation. At 40 x 30 the picture is
  // not reduced, so the thumbnail's middle (43, 32) less the offset (23, 17) is exactly pixel (20,
  // 15) of the layer. The ASSERT leaves the lambda only, and the test goes on.
  auto InStep = [&] {
    ASSERT_EQ(F.Nav->ThumbCount(), F.Img.Layers()->Count());
    for (int I = 0; I < F.Img.Layers()->Count(); ++I) {
      TLayerItem* L = F.Img.Layers()->GetItem(I);
      if (L->LayerType != TLayerType::ltBitmap) continue;
      EXPECT_EQ(F.ThumbCentre(I), PixelAt(*L->Bitmap(), 20, 15)) << "layer " << I;
    }
  };
  EXPECT_EQ(F.AddSolid(clBlue), 1);
  EXPECT_EQ(F.AddSolid(clGreen), 2);
  // The highlighted layer is 2; going back to 1 puts the next layer between.
  F.Img.SetLayerIndex(1);
  F.Nav->ResetLayerIndex();
  EXPECT_EQ(F.AddSolid(clYellow), 2);
  EXPECT_EQ(F.Img.Layers()->GetItem(3)->Bitmap()->Canvas()->Pixel(0, 0), clGreen);
  EXPECT_EQ(F.Nav->LayerIndexShown(), 2);
  EXPECT_FALSE(F.Img.Layers()->GetItem(2)->Mask()->Empty()) << "an opaque mask is given";
  InStep();
  // The copy of layer 1 is expected at 3, just above the highlighted layer 2 and not beside its
  // source. The order is now red, blue, yellow, blue, green.
  EXPECT_EQ(F.Nav->DuplicateLayer(1, QStringLiteral("#9")), 3);
  InStep();
  // Brings the blue copy down to 1, giving red, blue, blue, yellow, green; deleting layer 2 next
  // takes out the other blue one.
  F.Nav->Move(3, 1, false);
  InStep();
  F.Nav->DeleteLayer(2);
  InStep();
  // Aqua is used by no other layer here, so the check of thumbnail 0 cannot pass on a picture left
  // from before.
  auto White = SolidBitmap(40, 30, clAqua);
  F.Nav->InsertNewBackground(White.get(), nullptr, false, QStringLiteral("#0"));
  EXPECT_EQ(F.ThumbCentre(0), clAqua);
  InStep();
  // MergeWithPrevious takes no index: it works on the current layer, so image and panel are both
  // set to 2 first.
  F.Img.SetLayerIndex(2);
  F.Nav->ResetLayerIndex();
  F.Nav->MergeWithPrevious(false);
  InStep();
  F.Nav->DeleteBackground(true);
  // The layer that has become the lowest one is expected without a mask, although AddLayer gives a
  // mask to the layers it adds.
  EXPECT_TRUE(F.Img.Layers()->GetItem(0)->Mask()->Empty());
  InStep();
}

TEST(LayerNavigatorTest, MoveLeavesTheBackgroundAndSignalsOnlyWhenAsked) {
  NavFixture F(40, 30, clRed);
  F.AddSolid(clBlue);
  F.AddSolid(clGreen);
  QSignalSpy Spy(F.Nav.get(), &TLayerNavigator::OnChangeLayerIndex);
  struct Case {
    int Cur, New;
    bool Moves;
  };
  // With three layers the valid indices are 0 to 2. The background may not leave 0, nothing may go
  // beneath it, and 3 is out of range as source or as target. Only 2 to 1 is carried out.
  const Case Cases[] = {{0, 2, false}, {2, 0, false}, {3, 1, false}, {1, 3, false}, {2, 1, true}};
  for (const Case& C : Cases) {
    // Bitmaps are compared by address, which tells one layer from another without reading pixels.
    // Both are fetched anew for each case because a move changes what stands at index 2.
    const TBitmap* Bkg = F.Img.Layers()->GetItem(0)->Bitmap();
    const TBitmap* Top = F.Img.Layers()->GetItem(2)->Bitmap();
    F.Nav->Move(C.Cur, C.New, true);
    EXPECT_EQ(F.Img.Layers()->GetItem(0)->Bitmap(), Bkg) << C.Cur << " -> " << C.New;
    EXPECT_EQ(F.Img.Layers()->GetItem(2)->Bitmap() != Top, C.Moves) << C.Cur << " -> " << C.New;
  }
  // One signal for five calls that all asked for it: the four refused moves stay silent. The
  // ASSERT also protects the at(0) reads that follow.
  ASSERT_EQ(Spy.count(), 1);
  EXPECT_EQ(Spy.at(0).at(0).toInt(), 2);
  EXPECT_EQ(Spy.at(0).at(1).toInt(), 1);
  EXPECT_EQ(F.Img.LayerIndex(), 1);
  F.Nav->Move(1, 1, true);
  EXPECT_EQ(Spy.count(), 2) << "equal indices still signal";
  // A valid move carried out with the last argument false: the layers change places, but the count
  // stays at 2.
  F.Nav->Move(1, 2, false);
  EXPECT_EQ(Spy.count(), 2);
}

TEST(LayerNavigatorTest, ClickSelectsAndDragReorders) {
  NavFixture F(40, 30, clRed);
  F.AddSolid(clBlue);
  F.AddSolid(clGreen);
  F.AddSolid(clYellow);
  QSignalSpy Select(F.Nav.get(), &TLayerNavigator::OnSelectLayer);
  QSignalSpy Moved(F.Nav.get(), &TLayerNavigator::OnChangeLayerIndex);
  // A click on the background row selects it; no drag from there.
  QTest::mousePress(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(0));
  EXPECT_EQ(F.Img.LayerIndex(), 0);
  EXPECT_EQ(Select.count(), 1);
  // DragState is 0 when no drag can start, 2 after a press on a layer that may be dragged, and 3
  // once the mouse has moved more than 3 pixels.
  EXPECT_EQ(F.Nav->DragState(), 0);
  QTest::mouseRelease(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(0));

  // Drag layer 3 onto the row of layer 1.
  QTest::mousePress(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(3));
  EXPECT_EQ(F.Img.LayerIndex(), 3);
  EXPECT_EQ(F.Nav->DragState(), 2);
  QTest::mouseMove(F.Nav.get(), F.RowCentre(3) + QPoint(0, 2));
  EXPECT_EQ(F.Nav->DragState(), 2) << "no drag within 3 pixels";
  QTest::mouseMove(F.Nav.get(), F.RowCentre(3) + QPoint(0, 5));
  EXPECT_EQ(F.Nav->DragState(), 3);
  QTest::mouseMove(F.Nav.get(), F.RowCentre(1));
  // TargetItem is a layer index, not a row: with four layers, layer 1 is in row 2.
  EXPECT_EQ(F.Nav->TargetItem(), 1);
  QTest::mouseRelease(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(1));
  // The order was red, blue, green, yellow and becomes red, yellow, blue, green. Thumbnail and
  // layer are both checked below, so a panel that reordered its pictures alone would fail.
  ASSERT_EQ(Moved.count(), 1);
  EXPECT_EQ(Moved.at(0).at(0).toInt(), 3);
  EXPECT_EQ(Moved.at(0).at(1).toInt(), 1);
  EXPECT_EQ(F.ThumbCentre(1), clYellow);
  EXPECT_EQ(F.Img.Layers()->GetItem(1)->Bitmap()->Canvas()->Pixel(0, 0), clYellow);

  // Dropped on the background row: the layer stays where it was.
  QTest::mousePress(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(2));
  // Eight pixels pass the 3-pixel threshold first, so the gesture is a real drag before it reaches
  // the background row.
  QTest::mouseMove(F.Nav.get(), F.RowCentre(2) + QPoint(0, 8));
  QTest::mouseMove(F.Nav.get(), F.RowCentre(0));
  QTest::mouseRelease(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(0));
  // The release still signals, with equal indices, 2 and 2: the same result that Move gives when
  // source and target are the same. A receiver must accept a signal that changes nothing.
  ASSERT_EQ(Moved.count(), 2);
  EXPECT_EQ(Moved.at(1).at(0).toInt(), 2);
  EXPECT_EQ(Moved.at(1).at(1).toInt(), 2);
}

// With one layer above the background there is no other place to drop it, so even a press on that
// layer leaves the state at 0 and the whole gesture changes nothing.
TEST(LayerNavigatorTest, NoDragWithTwoLayers) {
  NavFixture F(40, 30, clRed);
  F.AddSolid(clBlue);
  QTest::mousePress(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(1));
  EXPECT_EQ(F.Nav->DragState(), 0);
  QTest::mouseMove(F.Nav.get(), F.RowCentre(0));
  QTest::mouseRelease(F.Nav.get(), Qt::LeftButton, {}, F.RowCentre(0));
  EXPECT_EQ(F.Img.Layers()->GetItem(1)->Bitmap()->Canvas()->Pixel(0, 0), clBlue);
}

TEST(LayerNavigatorTest, TheCurrentRowIsFramedOnlyWithSeveralLayers) {
  NavFixture F(40, 30, clRed);
  F.Nav->DragColor = clFuchsia;
  // No layer is fuchsia, so a single pixel of that colour in the painted panel can come only from
  // the frame. The bitmap is filled with white first, so nothing is read from unset memory.
  auto HasDragColour = [&] {
    TBitmap B;
    SetBitmap24(&B, F.Nav->width(), F.Nav->height(), clWhite);
    F.Nav->PaintTo(&B, TRect(0, 0, B.Width(), B.Height()));
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X)
        if (PixelAt(B, X, Y) == clFuchsia) return true;
    return false;
  };
  EXPECT_FALSE(HasDragColour());
  F.AddSolid(clBlue);
  EXPECT_TRUE(HasDragColour());
}

TEST(LayerNavigatorTest, ButtonsAppearWhenTheRowsDoNotFit) {
  NavFixture F(40, 30, clRed);
  for (int I = 0; I < 5; ++I) F.AddSolid(clBlue);
  F.Nav->show();
  ASSERT_EQ(F.Nav->ThumbCount(), 6);
  EXPECT_FALSE(F.Nav->BtnPopup()->isVisibleTo(F.Nav.get()));
  EXPECT_EQ(F.Nav->TopItem(), 0);
  // The arguments are a point, x = 5 and y = 1; the result of 5 is the index of the top layer
  // among six.
  EXPECT_EQ(F.Nav->ItemAtPos(5, 1), 5) << "the first row is the top layer";
  // Scrolled to the bottom, then shrunk: the last row stays filled.
  F.Nav->resize(98, F.Nav->RowHeight() * 3 + F.Nav->ButtonBarHeight());
  EXPECT_TRUE(F.Nav->BtnPopup()->isVisibleTo(F.Nav.get()));
  EXPECT_EQ(F.Nav->VisibleRows(false), 3);
  EXPECT_FALSE(F.Nav->BtnPrev()->isEnabled());
  EXPECT_TRUE(F.Nav->BtnNext()->isEnabled());
  // Five steps are asked for where three exist; TopItem stops at 6 - 3 = 3 and the button for
  // going further is disabled.
  for (int I = 0; I < 5; ++I) F.Nav->NextRowClick();
  F.Nav->ScrollEndClick();
  EXPECT_EQ(F.Nav->TopItem(), 3);
  EXPECT_FALSE(F.Nav->BtnNext()->isEnabled());
  EXPECT_TRUE(F.Nav->BtnPrev()->isEnabled());
  // Five rows now fit, so the largest top row is 6 - 5 = 1. Keeping 3 would leave two empty rows
  // at the bottom.
  F.Nav->resize(98, F.Nav->RowHeight() * 5 + F.Nav->ButtonBarHeight());
  EXPECT_EQ(F.Nav->TopItem(), 1) << "the top row is clamped";
  // The highlight brought into view.
  F.Img.SetLayerIndex(5);
  F.Nav->ImageAutoSelectLayer();
  EXPECT_EQ(F.Nav->TopItem(), 0);
  EXPECT_EQ(F.Nav->ItemAtPos(5, 1), 5);
}

TEST(LayerNavigatorTest, CaptionsAndTheLayerListPopup) {
  NavFixture F(40, 30, clRed);
  F.AddSolid(clBlue);
  F.AddSolid(clGreen);
  EXPECT_EQ(F.Nav->RowCaption(0), QStringLiteral("#0"));
  F.Nav->SetLayerNumber(true);
  EXPECT_EQ(F.Nav->RowCaption(0), QStringLiteral("#0")) << "the background carries no number";
  EXPECT_EQ(F.Nav->RowCaption(2), QStringLiteral("#2 (2)"));

  F.Nav->show();
  F.Nav->BtnPopupClick();
  QMenu* M = F.Nav->PopupLayers();
  ASSERT_NE(M, nullptr);
  QStringList Texts;
  for (QAction* A : M->actions()) Texts << (A->isSeparator() ? QStringLiteral("-") : A->text());
  // The menu lists the layers from the top down, with the number in front, and sets the background
  // apart with a separator and no number.
  EXPECT_EQ(Texts, (QStringList{"2. #2", "1. #1", "-", "#0"}));
  // Bold marks the current layer, here layer 2, the last one added.
  EXPECT_TRUE(M->actions().at(0)->font().bold());
  EXPECT_FALSE(M->actions().at(1)->font().bold());
  // Entry 3 is the background, since the separator takes place 2 in the list of actions.
  M->actions().at(3)->trigger();
  EXPECT_EQ(F.Img.LayerIndex(), 0);
  EXPECT_EQ(F.Nav->LayerIndexShown(), 0);
  M->hide();
  // A press on the button while the menu is open closes the menu first; if the click that follows
  // opened it again, the button could not be used to close it.
  F.Nav->BtnPopupClick();
  EXPECT_FALSE(M->isVisible()) << "a click right after closing does not reopen it";
}

TEST(LayerNavigatorTest, DisabledUpdatesLeaveThumbnailsUntilCleared) {
  NavFixture F(40, 30, clRed);
  F.AddSolid(clBlue);
  F.Nav->SetDisableThumbUpdate(true);
  // Drawing straight on the layer's canvas; FillRect uses the current brush, so its colour is set
  // first.
  F.Img.Layers()->GetItem(1)->Bitmap()->Canvas()->Brush.Color = clGreen;
  F.Img.Layers()->GetItem(1)->Bitmap()->Canvas()->FillRect(TRect(0, 0, 40, 30));
  // The request is ignored while updates are disabled, so the thumbnail keeps the old blue
  // although the layer is already green.
  F.Nav->UpdateThumb(1);
  EXPECT_EQ(F.ThumbCentre(1), clBlue);
  F.Nav->SetDisableThumbUpdate(false);
  TBitmap B;
  SetBitmap24(&B, F.Nav->width(), F.Nav->height(), clWhite);
  F.Nav->PaintTo(&B, TRect(0, 0, B.Width(), B.Height()));
  EXPECT_EQ(F.ThumbCentre(1), clGreen) << "rebuilt at the next paint";
}

TEST(LayerNavigatorTest, CaptionRowsCarryTheMarksAtTheirRightEnd) {
  NavFixture F(40, 30, clRed, 200);
  F.AddSolid(clBlue);
  F.Nav->SetShowThumb(false);
  F.Nav->DragColor = clFuchsia;
  F.Img.Layers()->GetItem(1)->Visible = false;
  F.Img.Layers()->GetItem(1)->Locked = true;
  // Makes the background current, so the frame falls on row 1 and row 0 stays free for comparing
  // the marks.
  F.Img.SetLayerIndex(0);
  TBitmap B;
  SetBitmap24(&B, F.Nav->width(), F.Nav->height(), clWhite);
  F.Nav->PaintTo(&B, TRect(0, 0, B.Width(), B.Height()));
  const TBitmap& Hide = *HideBitmap;
  const TBitmap& Lock = *LockBitmap;
  // Without thumbnails the height of a row follows from the mark: the mark itself, a margin above
  // and below, and one pixel more.
  const int RH = F.Nav->RowHeight();
  EXPECT_EQ(RH, Hide.Height() + 2 * F.Nav->Margin + 1);
  // Row 0 is the top layer: its box lies inside a margin; the hidden mark at its right
  // end, the locked mark left of it with a gap of 2.
  const int Right = F.Nav->width() - F.Nav->Margin, Top = F.Nav->Margin;
  const int HX = Right - Hide.Width(), LX = HX - 2 - Lock.Width();
  for (int Y = 0; Y < Hide.Height(); ++Y)
    for (int X = 0; X < Hide.Width(); ++X) ASSERT_EQ(PixelAt(B, HX + X, Top + Y), PixelAt(Hide, X, Y));
  for (int Y = 0; Y < Lock.Height(); ++Y)
    for (int X = 0; X < Lock.Width(); ++X) ASSERT_EQ(PixelAt(B, LX + X, Top + Y), PixelAt(Lock, X, Y));
  // The current row (the background, row 1) has the 2-pixel frame in the drag colour.
  EXPECT_EQ(PixelAt(B, 5, RH), clFuchsia);
  EXPECT_EQ(PixelAt(B, 5, RH + 1), clFuchsia);
  EXPECT_NE(PixelAt(B, 5, 0), clFuchsia);
}

// Synchronize is not called here, unlike in NavFixture: the panel has to cope with a background it
// has not been told to show, and still highlight the new layer at index 1.
TEST(LayerNavigatorTest, ALayerAddedBeforeAnyRebuildIsHighlighted) {
  TMyImageLayered Img;
  Img.AddBackground(40, 30, clRed, QStringLiteral("#0"));
  TLayerNavigator Nav(nullptr, &Img);
  Nav.resize(98, 400);
  auto B = SolidBitmap(40, 30, clBlue);
  EXPECT_EQ(Nav.AddLayer(B.get(), nullptr, TPoint(0, 0), 100, QStringLiteral("#1")), 1);
  EXPECT_EQ(Nav.LayerIndexShown(), 1);
}

// Undo steps talk to the image only; the panel follows what the image announces.
TEST(LayerNavigatorTest, UndoAndRedoOfLayerStepsAreFollowedWithNoCallToThePanel) {
  NavFixture F(40, 30, clRed);
  F.AddSolid(clBlue);
  F.AddSolid(clGreen);
  // Declared after the fixture, so the list and its steps go before the image those steps point
  // to.
  TUndoList List(20);
  // Each row shows its layer's colour, and the highlight is the image's current layer.
  auto ExpectRows = [&](const std::vector<TColor>& Colours, const char* When) {
    SCOPED_TRACE(When);
    ASSERT_EQ(F.Nav->ThumbCount(), static_cast<int>(Colours.size()));
    ASSERT_EQ(F.Img.Layers()->Count(), static_cast<int>(Colours.size()));
    for (int I = 0; I < F.Nav->ThumbCount(); ++I) EXPECT_EQ(F.ThumbCentre(I), Colours[I]) << "row of layer " << I;
    EXPECT_EQ(F.Nav->LayerIndexShown(), F.Img.LayerIndex());
  };
  // A step needs its layer index and image before it goes to the list, since Undo and Redo are
  // called with no arguments. The test does not delete the steps it creates.
  auto Add = [&](TUndoLayerItem* Step, int Index) {
    Step->SetLayerIndex(Index);
    Step->SetImage(&F.Img);
    List.Add(Step);
  };

  // A layer created above layer 1.
  F.Img.SetLayerIndex(1);
  auto Yellow = SolidBitmap(40, 30, clYellow);
  const int Created = F.Img.InsertLayer(Yellow.get(), nullptr, TPoint(0, 0), 100, QStringLiteral("#3"));
  ASSERT_EQ(Created, 2);
  // A creation is recorded after the layer exists, because the step is built from the layer. The
  // deletion below is recorded before DeleteLayer for the same reason: afterwards there is no
  // layer to build it from.
  Add(new TUndoCreateLayer(F.Img.Layers()->GetItem(Created)), Created);
  ExpectRows({clRed, clBlue, clYellow, clGreen}, "created");
  List.Undo();
  ExpectRows({clRed, clBlue, clGreen}, "creation undone");
  List.Redo();
  ExpectRows({clRed, clBlue, clYellow, clGreen}, "creation redone");
  EXPECT_EQ(F.Img.LayerIndex(), 2);

  // Layer 1 deleted.
  Add(new TUndoDeleteLayer(F.Img.Layers()->GetItem(1)), 1);
  F.Img.DeleteLayer(1);
  ExpectRows({clRed, clYellow, clGreen}, "deleted");
  List.Undo();
  ExpectRows({clRed, clBlue, clYellow, clGreen}, "deletion undone");
  // Undoing a deletion also makes the restored layer the current one again.
  EXPECT_EQ(F.Img.LayerIndex(), 1);
  List.Redo();
  ExpectRows({clRed, clYellow, clGreen}, "deletion redone");

  // The top layer moved down to 1.
  auto* Step = new TUndoLayerIndex(F.Img.Layers()->GetItem(2));
  // The step holds both ends of the move: 2 as the old index and, through Add, 1 as the new one.
  // Undo goes from 1 to 2 and Redo from 2 to 1.
  Step->SetOldIndex(2);
  Add(Step, 1);
  F.Img.MoveLayer(2, 1);
  ExpectRows({clRed, clGreen, clYellow}, "moved");
  List.Undo();
  ExpectRows({clRed, clYellow, clGreen}, "move undone");
  List.Redo();
  ExpectRows({clRed, clGreen, clYellow}, "move redone");

  // A change of pixels undone: the thumbnail of that layer is drawn again.
  TLayerItem* L = F.Img.Layers()->GetItem(2);
  // Made before the drawing, while the layer still has the yellow pixels that Undo must bring
  // back.
  Add(new TUndoLayerItem(L, TRect(0, 0, 40, 30), TUndoType::utBitmap), 2);
  L->Bitmap()->Canvas()->Brush.Color = clAqua;
  L->Bitmap()->Canvas()->FillRect(TRect(0, 0, 40, 30));
  // Painting on the canvas is followed by an explicit announcement from the image. After the Undo
  // below the test makes no such call, so the redraw must come from the step itself.
  F.Img.NotifyLayerChanged(2);
  ExpectRows({clRed, clGreen, clAqua}, "painted");
  List.Undo();
  ExpectRows({clRed, clGreen, clYellow}, "painting undone");
}

// The image may go before its panel (the window frees its image first).
TEST(LayerNavigatorTest, APanelOutlivingItsImageShowsNothing) {
  auto Img = std::make_unique<TMyImageLayered>();
  Img->AddBackground(40, 30, clRed, QStringLiteral("#0"));
  TLayerNavigator Nav(nullptr, Img.get());
  Nav.resize(98, 300);
  Nav.Synchronize(true);
  ASSERT_EQ(Nav.ThumbCount(), 1);
  // The opposite order to NavFixture: the image is destroyed under a living panel, which must drop
  // its pointer and its thumbnails, and still be able to paint.
  Img.reset();
  EXPECT_EQ(Nav.Image(), nullptr);
  EXPECT_EQ(Nav.ThumbCount(), 0);
  TBitmap B;
  SetBitmap24(&B, Nav.width(), Nav.height(), clWhite);
  Nav.PaintTo(&B, TRect(0, 0, B.Width(), B.Height()));
  // The empty panel is filled with its own colour. ColorToRGB resolves a system colour to the RGB
  // value that a pixel can hold.
  EXPECT_EQ(PixelAt(B, Nav.width() / 2, Nav.height() / 2), ColorToRGB(Nav.Color()));
}

}  // namespace
