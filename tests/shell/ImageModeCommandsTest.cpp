// The Image menu's whole-picture commands in the real main window: flips and turns of
// the background or of every layer keep each layer and its mask on the same picture
// content, as one undo step that Undo and Redo take back and forth; the colour modes
// change the background's alpha mask and Undo brings it back.
#include <QAction>

#include "ShellFixture.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/Filtres24.h"
#include "support/BitmapTest.h"
#include "LayerStackState.h"

namespace {

using namespace gwtest;

// Where a pixel (X, Y) of the transformed picture came from in the picture of W x H.
using TSource = TPoint (*)(int X, int Y, int W, int H);

struct TTurnCase {
  const char* Item;
  const char* Title;
  bool Turn;  // the width and height are exchanged
  TSource Source;
};

const TTurnCase TurnCases[] = {
    {"MenuImageSymHoriz2", "Symétrie verticale", false, [](int X, int Y, int, int H) { return TPoint(X, H - 1 - Y); }},
    {"MenuImageSymVerti2", "Symétrie horizontale", false,
     [](int X, int Y, int W, int) { return TPoint(W - 1 - X, Y); }},
    {"MenuImageRot90_2", "Rotation 90° horaire", true, [](int X, int Y, int, int H) { return TPoint(Y, H - 1 - X); }},
    {"MenuImageRot270_2", "Rotation 90° antihoraire", true,
     [](int X, int Y, int W, int) { return TPoint(W - 1 - Y, X); }},
    {"MenuImageRot180_2", "Rotation 180°", false,
     [](int X, int Y, int W, int H) { return TPoint(W - 1 - X, H - 1 - Y); }},
};

class ImageModeCommands : public ShellTest {
 protected:
  const int W = 30, H = 20;
  // A background picture and two layers placed apart, each with a
  // mask that differs from its bitmap.
  void MakeLayered() {
    MakeForm();
    OpenImage(W, H);
    TMyImageLayered* Img = Form->Image();
    auto Back = TestPicture(W, H, 3);
    Form->LeFond()->Assign(Back.get());
    for (const auto& [Pos, Seed] : {std::pair{TPoint(3, 4), 5u}, std::pair{TPoint(17, 9), 9u}}) {
      auto Pic = TestPicture(10, 6, Seed);
      auto Mask = MakeBitmap(10, 6, [Seed](int x, int y) {
        const int V = (x * 23 + y * 41 + static_cast<int>(Seed) * 13) % 256;
        return RGB(V, V, V);
      });
      Img->AddLayer(Pic.get(), Mask.get(), Pos, 100, QStringLiteral("#%1").arg(Seed));
    }
    Img->SetLayerIndex(0);
  }
  // Runs an item as a click in its menu does, the menu's state refreshed on opening.
  void Trigger(const char* Name) {
    Form->MajMenus();
    auto* Item = Form->findChild<QAction*>(QString::fromLatin1(Name));
    ASSERT_NE(Item, nullptr) << Name;
    ASSERT_TRUE(Item->isEnabled()) << Name;
    Item->trigger();
  }
};

class ImageTurns : public ImageModeCommands, public ::testing::WithParamInterface<TTurnCase> {};

TEST_P(ImageTurns, EveryLayerAndMaskFollowsTheBackgroundAsOneUndoStep) {
  const TTurnCase& C = GetParam();
  MakeLayered();
  TMyImageLayered* Img = Form->Image();
  // Copies of every layer as it stands, in image coordinates.
  std::vector<std::unique_ptr<TBitmap>> OldBmp, OldMask;
  std::vector<TPoint> OldPos;
  for (int i = 0; i < Img->Layers()->Count(); ++i) {
    const TLayerItem* L = Img->Layers()->GetItem(i);
    OldBmp.push_back(Copy(*L->Bitmap()));
    OldMask.push_back(L->Mask() && !L->Mask()->Empty() ? Copy(*L->Mask()) : nullptr);
    OldPos.push_back(L->Pos);
  }
  const auto Before = StateOf(Img);
  const int Steps = Form->ListeUndo()->Count();

  auto* Item = Form->findChild<QAction*>(QString::fromLatin1(C.Item));
  ASSERT_NE(Item, nullptr);
  Form->MajMenus();
  Item->trigger();
  ASSERT_EQ(Form->ListeUndo()->Count(), Steps + 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QString::fromUtf8(C.Title));

  const TBitmap* NewBack = Img->Layers()->GetItem(0)->Bitmap();
  EXPECT_EQ(NewBack->Width(), C.Turn ? H : W);
  EXPECT_EQ(NewBack->Height(), C.Turn ? W : H);
  // Every pixel of every layer (bitmap and mask) shows what stood at the matching place
  // of the picture before.
  for (int i = 0; i < Img->Layers()->Count(); ++i) {
    const TLayerItem* L = Img->Layers()->GetItem(i);
    for (int y = 0; y < L->Bitmap()->Height(); ++y)
      for (int x = 0; x < L->Bitmap()->Width(); ++x) {
        const TPoint S = C.Source(L->Pos.X + x, L->Pos.Y + y, W, H);
        const int OX = S.X - OldPos[i].X, OY = S.Y - OldPos[i].Y;
        ASSERT_TRUE(OX >= 0 && OY >= 0 && OX < OldBmp[i]->Width() && OY < OldBmp[i]->Height())
            << "layer " << i << " pixel " << x << "," << y << " came from outside the layer";
        ASSERT_EQ(PixelAt(*L->Bitmap(), x, y), PixelAt(*OldBmp[i], OX, OY)) << "layer " << i << " " << x << "," << y;
        if (OldMask[i]) {
          ASSERT_EQ(PixelAt(*L->Mask(), x, y), PixelAt(*OldMask[i], OX, OY)) << "mask " << i << " " << x << "," << y;
        }
      }
  }
  const auto After = StateOf(Img);
  EXPECT_FALSE(After == Before);

  Form->Undo();
  EXPECT_TRUE(StateOf(Img) == Before);
  EXPECT_EQ(Img->Layers()->GetItem(0)->Bitmap()->Width(), W);
  Form->Redo();
  EXPECT_TRUE(StateOf(Img) == After);
  Form->Undo();
  EXPECT_TRUE(StateOf(Img) == Before);
}

INSTANTIATE_TEST_SUITE_P(AllLayers, ImageTurns, ::testing::ValuesIn(TurnCases),
                         [](const auto& Info) { return std::string(Info.param.Item); });

// The "Fond" items turn the background alone: the layers above keep bitmap and place.
TEST_F(ImageModeCommands, BackgroundItemsLeaveTheLayersAlone) {
  MakeLayered();
  TMyImageLayered* Img = Form->Image();
  const auto Before = StateOf(Img);
  auto Back = Copy(*Img->Layers()->GetItem(0)->Bitmap());
  Trigger("MenuImageSymVerti1");
  const auto After = StateOf(Img);
  for (size_t i = 1; i < Before.size(); ++i) EXPECT_TRUE(After[i] == Before[i]) << "layer " << i;
  const TBitmap* B = Img->Layers()->GetItem(0)->Bitmap();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(PixelAt(*B, x, y), PixelAt(*Back, W - 1 - x, y)) << x << "," << y;
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Back, *Img->Layers()->GetItem(0)->Bitmap()));
}

// "Couleurs RVB" drops the background's alpha mask and shows it opaque; Undo gives the
// mask back.
TEST_F(ImageModeCommands, RgbModeRemovesTheBackgroundMaskAndUndoBringsItBack) {
  MakeForm();
  OpenImage(12, 8);
  TLayerItem* B = Form->Image()->Layers()->GetItem(0);
  B->CheckCreateMask(false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const int Bytes = B->Mask()->PixelFormat() == TPixelFormat::pf8bit ? 1 : 3;
      for (int k = 0; k < Bytes; ++k) B->Mask()->ScanLine(y)[x * Bytes + k] = static_cast<uint8_t>((x * 20 + y) % 256);
    }
  auto MaskBefore = Copy(*B->Mask());
  B->Opacity = 40;
  Trigger("MenuModeRGB");
  B = Form->Image()->Layers()->GetItem(0);
  EXPECT_TRUE(!B->Mask() || B->Mask()->Empty());
  EXPECT_EQ(B->Opacity, 100);
  EXPECT_EQ(Form->NbCouleurs(), 0x1000000);
  Form->Undo();
  B = Form->Image()->Layers()->GetItem(0);
  ASSERT_TRUE(B->Mask() && !B->Mask()->Empty());
  EXPECT_TRUE(SameBitmaps(*MaskBefore, *B->Mask()));
}

// "RVBA (couche Alpha)" on a keyed background makes exactly the pixels of the key colour
// transparent in the new mask and drops the key colour.
TEST_F(ImageModeCommands, RgbaModeTurnsTheKeyColourIntoTransparency) {
  MakeForm();
  OpenImage(9, 7);
  const TColor Key = RGB(10, 200, 30);
  auto Pic = MakeBitmap(9, 7, [Key](int x, int y) { return (x + 2 * y) % 3 == 0 ? Key : RGB(10, 200, 31 + x); });
  TBitmap* Back = Form->LeFond();
  Back->Assign(Pic.get());
  Back->SetTransparentColor(Key);
  Back->Transparent = true;
  Trigger("MenuModeRGBA");
  TLayerItem* B = Form->Image()->Layers()->GetItem(0);
  ASSERT_TRUE(B->Mask() && !B->Mask()->Empty());
  EXPECT_FALSE(B->Bitmap()->Transparent);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(PixelAt(*B->Mask(), x, y) & 0xFF, (x + 2 * y) % 3 == 0 ? 255u : 0u) << x << "," << y;
  Form->Undo();
  B = Form->Image()->Layers()->GetItem(0);
  EXPECT_TRUE(!B->Mask() || B->Mask()->Empty());
}

}  // namespace

namespace {

using namespace gwtest;

class QuickAdjustButtons : public ShellTest {
 protected:
  std::unique_ptr<TBitmap> Original;
  void SetUp() override {
    ShellTest::SetUp();
    MakeForm();
    OpenImage(24, 16);
    Original = TestPicture(24, 16, 11);
    Form->LeBitmap()->Assign(Original.get());
  }
  void Click(const char* Name) {
    Form->MajMenus();
    auto* B = Form->findChild<QAction*>(QString::fromLatin1(Name));
    ASSERT_NE(B, nullptr) << Name;
    B->trigger();
  }
  int Steps() const { return Form->ListeUndo()->Count(); }
};

// Each pair cancels its own opposite click: plus then minus gives the picture back and
// leaves no step.
TEST_F(QuickAdjustButtons, OppositeClickOfThePairCancelsTheStep) {
  const char* Pairs[][2] = {
      {"BtnLumPlus", "BtnLumMoins"}, {"BtnCtrPlus", "BtnCtrMoins"},
      {"BtnGamMoins", "BtnGamPlus"}, {"BtnColMoins", "BtnColPlus"}};
  for (const auto& P : Pairs) {
    const int Before = Steps();
    Click(P[0]);
    ASSERT_EQ(Steps(), Before + 1) << P[0];
    EXPECT_FALSE(SameBitmaps(*Original, *Form->LeBitmap())) << P[0] << " changed nothing";
    Click(P[1]);
    EXPECT_EQ(Steps(), Before) << P[1];
    EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap())) << P[1];
  }
}

// The step is the documented adjustment with its amount, titled by the button's hint.
TEST_F(QuickAdjustButtons, ClickAppliesTheAdjustmentTitledByTheHint) {
  Click("BtnLumPlus");
  auto Expected = Copy(*Original);
  Brightness(Expected.get(), 8, TRect(0, 0, 24, 16));
  EXPECT_TRUE(SameBitmaps(*Expected, *Form->LeBitmap()));
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(),
            Form->findChild<QAction*>(QStringLiteral("BtnLumPlus"))->toolTip());
}

// Plus, plus, minus leaves one plus step; a click of another pair does not cancel.
TEST_F(QuickAdjustButtons, OnlyTheOppositeOfTheSamePairCancels) {
  Click("BtnLumPlus");
  auto OnePlus = Copy(*Form->LeBitmap());
  Click("BtnLumPlus");
  Click("BtnLumMoins");
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(SameBitmaps(*OnePlus, *Form->LeBitmap()));
  Click("BtnCtrMoins");
  EXPECT_EQ(Steps(), 2);
  Click("BtnLumMoins");
  EXPECT_EQ(Steps(), 3);
}

}  // namespace

namespace {

using namespace gwtest;

class TurnButtons : public ShellTest {};

// With the background current, the turn button turns the background (one step, the
// width and height exchanged, each pixel where the clockwise turn puts it).
TEST_F(TurnButtons, ClockwiseButtonTurnsTheBackground) {
  MakeForm();
  OpenImage(14, 9);
  auto Pic = TestPicture(14, 9, 4);
  Form->LeFond()->Assign(Pic.get());
  Form->MajMenus();
  auto* B = Form->findChild<QAction*>(QStringLiteral("BtnRotation90h"));
  ASSERT_NE(B, nullptr);
  B->trigger();
  const TBitmap* After = Form->Image()->Layers()->GetItem(0)->Bitmap();
  ASSERT_EQ(After->Width(), 9);
  ASSERT_EQ(After->Height(), 14);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(PixelAt(*After, x, y), PixelAt(*Pic, y, 9 - 1 - x)) << x << "," << y;
  EXPECT_EQ(Form->ListeUndo()->Count(), 1);
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->Image()->Layers()->GetItem(0)->Bitmap()));
}

}  // namespace

namespace {

using namespace gwtest;

class DuplicateImage : public ShellTest {};

// Two duplicates of one window: copies of every layer, captioned with the source's
// caption and 1, then 2, in brackets; the source keeps its caption and its layers.
TEST_F(DuplicateImage, CopiesAreNumberedAndHoldTheSameLayers) {
  MakeForm();
  TNewImgForm* Source = OpenImage(16, 10);
  auto Pic = TestPicture(16, 10, 6);
  Form->LeFond()->Assign(Pic.get());
  auto Layer = TestPicture(5, 4, 8);
  Source->Image()->AddLayer(Layer.get(), nullptr, TPoint(2, 3), 100, QStringLiteral("#1"));
  const QString Caption = Source->Caption();
  for (int N = 1; N <= 2; ++N) {
    Source->BringMDIToFront();
    Form->MajMenus();
    Form->findChild<QAction*>(QStringLiteral("MenuDupliquer"))->trigger();
    TNewImgForm* Copy = Form->EnfantActif();
    ASSERT_NE(Copy, Source);
    EXPECT_EQ(Copy->Caption(), QStringLiteral("%1 (%2)").arg(Caption).arg(N));
    ASSERT_EQ(Copy->Image()->Layers()->Count(), 2);
    for (int i = 0; i < 2; ++i) {
      const TLayerItem* A = Source->Image()->Layers()->GetItem(i);
      const TLayerItem* B = Copy->Image()->Layers()->GetItem(i);
      EXPECT_NE(A->Bitmap(), B->Bitmap()) << "the copy shares the layer's bitmap";
      EXPECT_TRUE(SameBitmaps(*A->Bitmap(), *B->Bitmap()));
      EXPECT_EQ(A->Pos, B->Pos);
    }
  }
  EXPECT_EQ(Source->Caption(), Caption);
}

}  // namespace
