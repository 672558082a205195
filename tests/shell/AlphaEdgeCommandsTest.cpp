// The Layer menu's edge effects and radial transparency gradients in the real main
// window: they change only the current layer's alpha mask, as one step that Undo and Redo
// walk; the edge effects are repeatable and work on the whole mask, the gradient only
// inside the selection and never makes a pixel more opaque.
#include <QAction>

#include "ShellFixture.h"
#include <QCheckBox>
#include <QSlider>

#include "controls/ColorEditor.h"
#include "controls/DlgEx.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/FiltreCmp.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/AlphaEdges.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

class AlphaEdgeCommands : public ShellTest {
 protected:
  void TearDown() override {
    DestroyOwnedForms();
    ShellTest::TearDown();
  }
  std::unique_ptr<TBitmap> LayerPic, LayerMask;

  TLayerItem* Layer() const { return Form->Image()->Layers()->GetItem(1); }
  int Steps() const { return Form->ListeUndo()->Count(); }
  QAction* Item(const char* Name) const { return Form->findChild<QAction*>(QString::fromLatin1(Name)); }
  void Trigger(const char* Name) {
    Form->MajMenus();
    QAction* A = Item(Name);
    ASSERT_NE(A, nullptr) << Name;
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
  }
  // A 40 x 30 image with a 30 x 20 layer at (5, 5), current, whose mask is Mask.
  void MakeLayer(const std::function<TColor(int, int)>& Mask) {
    MakeForm();
    OpenImage(40, 30);
    LayerPic = TestPicture(30, 20, 6);
    LayerMask = MakeBitmap(30, 20, Mask);
    Form->Image()->AddLayer(LayerPic.get(), LayerMask.get(), TPoint(5, 5), 100, QStringLiteral("#1"));
    Form->Image()->SetLayerIndex(1);
  }
  // An opaque block with a stair-stepped edge inside a transparent border.
  void MakeBlockLayer() {
    MakeLayer([](int x, int y) { return x >= 6 + y / 3 && x < 24 && y >= 4 && y < 16 ? clBlack : clWhite; });
  }
  void ShowSelection(const TRect& R) {
    TNewImgForm* D = Form->EnfantActif();
    D->Sel->setVisible(true);
    D->Sel->SetBmpSelRect(R);
  }
  uint8_t MaskAt(int X, int Y) const { return uint8_t(PixelAt(*Layer()->Mask(), X, Y) & 0xFF); }
};

struct TEdgeCase {
  const char* Item;
  // The routine the item runs on the whole mask; nullptr for the random torn edge.
  void (*Routine)(TBitmap*);
};

class EdgeItems : public AlphaEdgeCommands, public ::testing::WithParamInterface<TEdgeCase> {};

TEST_P(EdgeItems, ChangeTheWholeMaskAsOneRepeatableStep) {
  const TEdgeCase& C = GetParam();
  MakeBlockLayer();
  // A shown selection is hidden: the effect is on the whole mask, not inside it.
  ShowSelection(TRect(0, 0, 8, 8));
  const auto MaskBefore = Copy(*Layer()->Mask());
  Trigger(C.Item);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Effet de bord"));
  EXPECT_FALSE(Form->SelVisible());
  EXPECT_TRUE(SameBitmaps(*LayerPic, *Layer()->Bitmap())) << "only the mask changes";
  const auto MaskAfter = Copy(*Layer()->Mask());
  EXPECT_FALSE(SameBitmaps(*MaskBefore, *MaskAfter));
  if (C.Routine) {
    auto Expected = Copy(*MaskBefore);
    C.Routine(Expected.get());
    EXPECT_TRUE(SameBitmaps(*Expected, *MaskAfter));
  } else {
    // The torn edge only adds transparency and keeps the centre of the block opaque.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_GE(PixelAt(*MaskAfter, x, y) & 0xFF, PixelAt(*MaskBefore, x, y) & 0xFF) << x << "," << y;
  }
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*MaskBefore, *Layer()->Mask()));
  Form->Redo();
  EXPECT_TRUE(SameBitmaps(*MaskAfter, *Layer()->Mask()));
  // Repeat runs the same item again as a step of its own.
  Form->MajMenus();
  ASSERT_TRUE(Form->MenuEditionRepeter->isEnabled());
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  if (C.Routine) {
    auto Twice = Copy(*MaskAfter);
    C.Routine(Twice.get());
    EXPECT_TRUE(SameBitmaps(*Twice, *Layer()->Mask()));
  }
}

INSTANTIATE_TEST_SUITE_P(Items, EdgeItems,
                         ::testing::Values(TEdgeCase{"MenuCalqueBordLisser", SmoothAlphaEdge},
                                           TEdgeCase{"MenuCalqueBordOptimise", OptimizedEdge},
                                           TEdgeCase{"MenuCalqueBordFlou", BlurAlphaEdge},
                                           TEdgeCase{"MenuCalqueBordDechire", nullptr}),
                         [](const auto& Info) { return std::string(Info.param.Item); });

// "Radial" on an opaque layer: opaque at the centre of the selection, transparent toward
// its corners, nothing outside the selection; one step that Undo takes back.
TEST_F(AlphaEdgeCommands, RadialGradientStaysInsideTheSelection) {
  MakeLayer([](int, int) { return clBlack; });
  const TRect Sel(10, 8, 30, 24);  // image pixels: layer pixels (5, 3) to (25, 19)
  ShowSelection(Sel);
  Trigger("MenuCalqueDegradeRadial1");
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Dégradé transparent"));
  EXPECT_LT(MaskAt(15, 11), 40) << "the centre stays nearly opaque";
  EXPECT_GT(MaskAt(5, 3), 200) << "a corner of the selection turns nearly transparent";
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      if (x < 5 || x >= 25 || y < 3 || y >= 19) {
        ASSERT_EQ(MaskAt(x, y), 0) << x << "," << y;
      }
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*LayerMask, *Layer()->Mask()));
}

// "Radial inversé" on a layer already transparent at the centre leaves it transparent:
// no pixel becomes more opaque than it was.
TEST_F(AlphaEdgeCommands, InverseRadialNeverMakesPixelsMoreOpaque) {
  MakeLayer([](int x, int y) { return std::abs(x - 15) < 4 && std::abs(y - 10) < 4 ? clWhite : clBlack; });
  ShowSelection(TRect(5, 5, 35, 25));
  Trigger("MenuCalqueDegradeRadial2");
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_GE(MaskAt(x, y), PixelAt(*LayerMask, x, y) & 0xFF) << x << "," << y;
  EXPECT_EQ(MaskAt(15, 10), 255);
  // The reverse gradient: transparent at the centre, opaque toward the corners.
  EXPECT_GT(MaskAt(19, 10), 100) << "next to the centre turns transparent";
  EXPECT_EQ(MaskAt(0, 0), 0) << "the corner stays opaque";
}

// A selection outside the layer is refused with the message; no step.
TEST_F(AlphaEdgeCommands, RadialGradientOutsideTheLayerWarns) {
  MakeLayer([](int, int) { return clBlack; });
  CatchMessageBoxes();
  ShowSelection(TRect(36, 26, 40, 30));
  Trigger("MenuCalqueDegradeRadial1");
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Aucun pixel à traiter !")});
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*LayerMask, *Layer()->Mask()));
}

// "Contour progressif...": over a mask step with the selection hidden; OK feathers the
// whole mask by the radius after the chosen contraction; Repeat does it again; Undo
// gives the mask back.
TEST_F(AlphaEdgeCommands, FeatherDialogFeathersTheWholeMask) {
  MakeBlockLayer();
  ShowSelection(TRect(0, 0, 8, 8));
  Trigger("MenuCalqueBordProgressif");
  auto* D = dynamic_cast<TAlphaProgContour*>(Form->DialogueForm());
  ASSERT_NE(D, nullptr);
  EXPECT_FALSE(Form->SelVisible());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Effet de bord"));
  D->TBN->setValue(3);
  D->RGInflate->SetItemIndex(1);  // "Léger": max(3 div 4, 1) = 1
  D->BOkClick();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  auto Expected = Copy(*LayerMask);
  FeatherLayerAlpha(Expected.get(), 3, 1);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()->Mask()));
  EXPECT_TRUE(SameBitmaps(*LayerPic, *Layer()->Bitmap()));
  Form->MajMenus();
  ASSERT_TRUE(Form->MenuEditionRepeter->isEnabled());
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  FeatherLayerAlpha(Expected.get(), 3, 1);
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()->Mask()));
  Form->Undo();
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*LayerMask, *Layer()->Mask()));
}

// "Dispersion...": OK scatters the edge only (far inside stays opaque, far outside stays
// transparent); Cancel of a second showing leaves no step and the mask as it was.
TEST_F(AlphaEdgeCommands, DisperseDialogScattersTheEdgeAndCancelLeavesNoTrace) {
  MakeLayer([](int x, int y) { return x >= 8 && x < 22 && y >= 5 && y < 15 ? clBlack : clWhite; });
  Trigger("MenuCalqueBordDispersion");
  auto* D = dynamic_cast<TAlphaDispContour*>(Form->DialogueForm());
  ASSERT_NE(D, nullptr);
  D->TBN->setValue(2);
  D->BOkClick();
  ASSERT_EQ(Steps(), 1);
  EXPECT_FALSE(SameBitmaps(*LayerMask, *Layer()->Mask()));
  EXPECT_EQ(MaskAt(15, 10), 0);
  EXPECT_EQ(MaskAt(1, 1), 255);
  const auto After = Copy(*Layer()->Mask());
  Trigger("MenuCalqueBordDispersion");
  ASSERT_EQ(Form->DialogueForm(), D);
  D->TBN->setValue(5);
  D->BApercuClick();
  D->reject();
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(SameBitmaps(*After, *Layer()->Mask()));
}

// "Opacité...": at 100 % without reset nothing changes; with reset the selected area
// becomes opaque (100 %) or transparent (0 %); outside the selection the mask stays.
struct TOpacityCase {
  int Percent;
  bool Reset;
  int Inside;  // the mask value inside the selection afterwards; -1 unchanged
};
class OpacityDialog : public AlphaEdgeCommands, public ::testing::WithParamInterface<TOpacityCase> {};

TEST_P(OpacityDialog, SetsOrScalesTheOpacityInsideTheSelection) {
  const TOpacityCase& C = GetParam();
  MakeLayer([](int x, int y) { int V = (x * 8 + y * 5) % 200; return RGB(V, V, V); });
  ShowSelection(TRect(10, 8, 25, 20));  // layer pixels (5, 3) to (20, 15)
  Trigger("MenuCalqueOpacite");
  auto* D = dynamic_cast<TAlphaOpacity*>(Form->DialogueForm());
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(Steps(), 1);
  D->TBN->setValue(C.Percent);
  D->CBReset->setChecked(C.Reset);
  D->BOkClick();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool In = x >= 5 && x < 20 && y >= 3 && y < 15;
      const int Old = int(PixelAt(*LayerMask, x, y) & 0xFF);
      ASSERT_EQ(MaskAt(x, y), In && C.Inside >= 0 ? C.Inside : Old) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpacityDialog,
                         ::testing::Values(TOpacityCase{100, false, -1}, TOpacityCase{100, true, 0},
                                           TOpacityCase{0, true, 255}));

// "Dégradé transparent" > "Direction...": at level 20 the gradient runs from transparent
// to opaque, at level 10 from half transparency; never more opaque than before.
TEST_F(AlphaEdgeCommands, TransparentGradientRunsFromTheLevelToOpaque) {
  for (const auto& [Level, Lo, Hi] : {std::tuple{20, 245, 255}, std::tuple{10, 110, 135}}) {
    SCOPED_TRACE(Level);
    // Opaque, but for a transparent spot at the right.
    auto Spot = [](int x, int y) { return x >= 27 && y < 3; };
    MakeLayer([Spot](int x, int y) { return Spot(x, y) ? clWhite : clBlack; });
    Trigger("MenuCalqueDegrade1");
    auto* D = dynamic_cast<TAlphaGradientForm*>(Form->DialogueForm());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Dégradé transparent"));
    D->TBN->setValue(Level);
    D->BOkClick();
    int Max = 0, Min = 255;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        if (!Spot(x, y)) {
          Max = std::max(Max, int(MaskAt(x, y)));
          Min = std::min(Min, int(MaskAt(x, y)));
        } else {
          ASSERT_EQ(MaskAt(x, y), 255) << "the transparent spot stays transparent";
        }
    EXPECT_GE(Max, Lo);
    EXPECT_LE(Max, Hi);
    EXPECT_LE(Min, 15);
    Form.reset();
    DestroyOwnedForms();
  }
}

// "Couleur de transparence..." of a layer: tolerance 0 and opacity 0 make exactly the
// pixels of the colour transparent on the whole layer; Repeat is not offered.
TEST_F(AlphaEdgeCommands, TransparencyColourKeysExactlyThatColour) {
  MakeForm();
  OpenImage(40, 30);
  const TColor Key = RGB(30, 160, 90);
  auto Pic = MakeBitmap(20, 10, [&](int x, int y) { return (x * y) % 7 == 1 ? Key : RGB(30, 160, 91 + x); });
  auto Opaque = SolidBitmap(20, 10, clBlack);
  Form->Image()->AddLayer(Pic.get(), Opaque.get(), TPoint(4, 4), 100, QStringLiteral("#1"));
  Form->Image()->SetLayerIndex(1);
  ShowSelection(TRect(0, 0, 6, 6));
  Trigger("MenuCalqueCouleurTrans");
  auto* D = dynamic_cast<TAlphaColorForm*>(Form->DialogueForm());
  ASSERT_NE(D, nullptr);
  EXPECT_FALSE(Form->SelVisible());
  D->ColorEdit->SetColor(Key);
  D->TBN->setValue(0);
  D->TBAlpha->setValue(0);
  D->BOkClick();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(MaskAt(x, y), (x * y) % 7 == 1 ? 255 : 0) << x << "," << y;
  Form->MajMenus();
  EXPECT_FALSE(Form->MenuEditionRepeter->isEnabled());
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Opaque, *Layer()->Mask()));
}

// The Image menu's transparency colour with a layer current runs the layer's command.
TEST_F(AlphaEdgeCommands, ImageTransparencyColourOnALayerOpensTheLayerDialog) {
  MakeBlockLayer();
  Form->MajMenus();
  QAction* Button = Item("BtnTransparent");
  ASSERT_NE(Button, nullptr);
  ASSERT_TRUE(Button->isEnabled());
  Button->trigger();
  EXPECT_NE(dynamic_cast<TAlphaColorForm*>(Form->DialogueForm()), nullptr);
  EXPECT_EQ(Steps(), 1);
}

}  // namespace
