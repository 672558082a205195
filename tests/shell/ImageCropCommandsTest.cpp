// The Image menu's crops, automatic transparency and indexed colours in the real main
// window: each makes one undo step whose Undo gives back every layer, mask and place, and
// whose Redo gives the same result again; the guards warn and leave no step.
#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include "ShellFixture.h"
#include "controls/DlgEx.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/Index.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "files/BmpCouleurs.h"
#include "shell/ImageModeCommands.h"
#include "support/BitmapTest.h"
#include "LayerStackState.h"

namespace {

using namespace gwtest;

class ImageCropCommands : public ShellTest {
 protected:
  const int W = 30, H = 20;
  std::unique_ptr<TBitmap> Back;

  void TearDown() override {
    DestroyOwnedForms();
    ShellTest::TearDown();
  }
  TMyImageLayered* Img() const { return Form->Image(); }
  TLayerItem* Layer(int I) const { return Img()->Layers()->GetItem(I); }
  int Steps() const { return Form->ListeUndo()->Count(); }
  QAction* Item(const char* Name) const { return Form->findChild<QAction*>(QString::fromLatin1(Name)); }

  // A background picture and two layers (each with a mask unlike its bitmap) at (3, 4)
  // and (17, 9); the background current.
  void MakeLayered() {
    MakeForm();
    OpenImage(W, H);
    Back = TestPicture(W, H, 3);
    Form->LeFond()->Assign(Back.get());
    for (const auto& [Pos, Seed] : {std::pair{TPoint(3, 4), 5u}, std::pair{TPoint(17, 9), 9u}}) {
      auto Pic = TestPicture(10, 6, Seed);
      auto Mask = MakeBitmap(10, 6, [Seed](int x, int y) {
        const int V = (x * 23 + y * 41 + static_cast<int>(Seed) * 13) % 256;
        return RGB(V, V, V);
      });
      Img()->AddLayer(Pic.get(), Mask.get(), Pos, 100, QStringLiteral("#%1").arg(Seed));
    }
    Img()->SetLayerIndex(0);
  }
  void ShowSelection(const TRect& R, TMyShape Shape = TMyShape::ssRect) {
    TNewImgForm* D = Form->EnfantActif();
    D->Sel->SetShape(Shape);
    D->Sel->setVisible(true);
    D->Sel->SetBmpSelRect(R);
  }
  void Trigger(const char* Name) {
    Form->MajMenus();
    QAction* A = Item(Name);
    ASSERT_NE(A, nullptr) << Name;
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
  }
  // Undo gives Before back, Redo After, and Undo Before again.
  void ExpectUndoRedo(const std::vector<TLayerState>& Before) {
    const auto After = StateOf(Img());
    EXPECT_FALSE(After == Before) << "the command changed nothing";
    Form->Undo();
    EXPECT_TRUE(StateOf(Img()) == Before) << "undo";
    Form->Redo();
    EXPECT_TRUE(StateOf(Img()) == After) << "redo";
    Form->Undo();
    EXPECT_TRUE(StateOf(Img()) == Before) << "second undo";
  }
};

// --- Crop.

struct TCropCase {
  const char* Name;
  const char* Item;
  int Current;
  bool Canvas;
};
const TCropCase CropCases[] = {
    {"ImageItemWithLayerCurrent", "MenuImageRecadrer", 1, true},
    {"ImageItemWithBackgroundCurrent", "MenuImageRecadrer", 0, true},
    {"LayerItemWithBackgroundCurrent", "MenuCalqueRecadrer", 0, true},
    {"LayerItemWithLayerCurrent", "MenuCalqueRecadrer", 1, false},
};

class CropItems : public ImageCropCommands, public ::testing::WithParamInterface<TCropCase> {};

TEST_P(CropItems, CropsTheCanvasOrTheLayerAsOneStep) {
  const TCropCase& C = GetParam();
  MakeLayered();
  Img()->SetLayerIndex(C.Current);
  const TRect Sel(5, 4, 20, 14);
  ShowSelection(Sel);
  const auto Before = StateOf(Img());
  auto OldLayer1 = Copy(*Layer(1)->Bitmap());
  auto OldMask1 = Copy(*Layer(1)->Mask());
  // The layer item is disabled with the background current; its handler is shared.
  if (C.Current == 0 && QString::fromLatin1(C.Item) == QStringLiteral("MenuCalqueRecadrer"))
    MenuImageRecadrerClick(Form.get(), Item(C.Item));
  else
    Trigger(C.Item);
  ASSERT_EQ(Steps(), 1);
  if (C.Canvas) {
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Recadrer l'image"));
    const TBitmap* B = Layer(0)->Bitmap();
    ASSERT_EQ(B->Width(), Sel.Width());
    ASSERT_EQ(B->Height(), Sel.Height());
    for (int y = 0; y < B->Height(); ++y)
      for (int x = 0; x < B->Width(); ++x)
        ASSERT_EQ(PixelAt(*B, x, y), PixelAt(*Back, x + Sel.Left, y + Sel.Top)) << x << "," << y;
    // The layers keep their place on the picture and their pixels.
    EXPECT_EQ(Layer(1)->Pos, TPoint(3 - Sel.Left, 4 - Sel.Top));
    EXPECT_EQ(Layer(2)->Pos, TPoint(17 - Sel.Left, 9 - Sel.Top));
    EXPECT_TRUE(SameBitmaps(*OldLayer1, *Layer(1)->Bitmap()));
    EXPECT_FALSE(Form->SelVisible());
  } else {
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Recadrer le calque"));
    // Layer 1 (10 x 6 at (3, 4)) keeps its part inside the selection: x 5..12, y 4..9.
    const TBitmap* L = Layer(1)->Bitmap();
    ASSERT_EQ(L->Width(), 8);
    ASSERT_EQ(L->Height(), 6);
    EXPECT_EQ(Layer(1)->Pos, TPoint(5, 4));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(PixelAt(*L, x, y), PixelAt(*OldLayer1, x + 2, y)) << x << "," << y;
        ASSERT_EQ(PixelAt(*Layer(1)->Mask(), x, y), PixelAt(*OldMask1, x + 2, y)) << x << "," << y;
      }
    EXPECT_EQ(Layer(0)->Bitmap()->Width(), W);
    EXPECT_TRUE(SameBitmaps(*Back, *Layer(0)->Bitmap()));
    EXPECT_TRUE(StateOf(Img())[2] == Before[2]);
  }
  ExpectUndoRedo(Before);
}

INSTANTIATE_TEST_SUITE_P(Items, CropItems, ::testing::ValuesIn(CropCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The first use without a selection only proposes one: the image inset by a tenth of its
// smaller side, shown; no step, no change of size.
TEST_F(ImageCropCommands, FirstCropWithoutSelectionProposesOne) {
  MakeLayered();
  const auto Before = StateOf(Img());
  Trigger("MenuImageRecadrer");
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(StateOf(Img()) == Before);
  ASSERT_TRUE(Form->SelVisible());
  EXPECT_EQ(Form->EnfantActif()->Sel->BmpSelRect(), TRect(2, 2, W - 2, H - 2));
  Trigger("MenuImageRecadrer");
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Layer(0)->Bitmap()->Width(), W - 4);
  EXPECT_EQ(Layer(0)->Bitmap()->Height(), H - 4);
}

// An elliptic selection on a background without alpha: the corners of the crop take the
// background colour of the palette, the centre keeps the picture.
TEST_F(ImageCropCommands, ShapedCropPaintsOutsideTheShapeWithTheBackgroundColour) {
  MakeForm();
  OpenImage(W, H);
  Back = TestPicture(W, H, 7);
  Form->LeFond()->Assign(Back.get());
  FakeParts.PaletteColor = [](bool Back) { return Back ? RGB(1, 2, 3) : clBlack; };
  const TRect Sel(4, 2, 24, 18);
  ShowSelection(Sel, TMyShape::ssEllipse);
  Trigger("MenuImageRecadrer");
  const TBitmap* B = Layer(0)->Bitmap();
  ASSERT_EQ(B->Width(), 20);
  ASSERT_EQ(B->Height(), 16);
  for (const TPoint P : {TPoint(0, 0), TPoint(19, 0), TPoint(0, 15), TPoint(19, 15)})
    EXPECT_EQ(PixelAt(*B, P.X, P.Y), RGB(1, 2, 3)) << P.X << "," << P.Y;
  EXPECT_EQ(PixelAt(*B, 10, 8), PixelAt(*Back, 14, 10));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Back, *Layer(0)->Bitmap()));
}

// A layer crop with an elliptic selection: the layer keeps the selection's rectangle and
// turns transparent outside the ellipse; inside, its mask keeps its values.
TEST_F(ImageCropCommands, ShapedLayerCropMakesTheLayerTransparentOutsideTheShape) {
  MakeLayered();
  Img()->SetLayerIndex(1);
  auto OldMask = Copy(*Layer(1)->Mask());
  // Image pixels (3, 4) to (13, 10): the whole of layer 1.
  ShowSelection(TRect(3, 4, 13, 10), TMyShape::ssEllipse);
  const auto Before = StateOf(Img());
  Trigger("MenuCalqueRecadrer");
  ASSERT_EQ(Steps(), 1);
  const TLayerItem* L = Layer(1);
  ASSERT_EQ(L->Bitmap()->Width(), 10);
  ASSERT_EQ(L->Bitmap()->Height(), 6);
  for (const TPoint P : {TPoint(0, 0), TPoint(9, 0), TPoint(0, 5), TPoint(9, 5)})
    EXPECT_EQ(PixelAt(*L->Mask(), P.X, P.Y) & 0xFF, 255u) << P.X << "," << P.Y;
  EXPECT_EQ(PixelAt(*L->Mask(), 5, 3), PixelAt(*OldMask, 5, 3));
  ExpectUndoRedo(Before);
}

// A layer crop with a selection that holds none of the layer's pixels warns and leaves
// no step.
TEST_F(ImageCropCommands, LayerCropOutsideTheLayerWarns) {
  MakeLayered();
  CatchMessageBoxes();
  Img()->SetLayerIndex(1);
  ShowSelection(TRect(22, 0, 29, 3));
  const auto Before = StateOf(Img());
  Trigger("MenuCalqueRecadrer");
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Aucun pixel à traiter !")});
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(StateOf(Img()) == Before);
}

// --- Automatic crop.

// A picture inside a border that varies within 33 per channel: the border goes, the layers
// keep their place, the command is repeatable; Undo gives everything back.
TEST_F(ImageCropCommands, AutomaticCropRemovesANearlyUniformBorder) {
  MakeLayered();
  const TRect Inner(4, 3, 25, 16);
  // Inside: the picture framed by a black line, so that its edges differ from the border.
  auto Pic = MakeBitmap(W, H, [&](int x, int y) {
    if (x >= Inner.Left && x < Inner.Right && y >= Inner.Top && y < Inner.Bottom) {
      const bool Edge = x == Inner.Left || x == Inner.Right - 1 || y == Inner.Top || y == Inner.Bottom - 1;
      return Edge ? RGB(0, 0, 0) : PixelAt(*Back, x, y);
    }
    const int N = (x * 7 + y * 3) % 30;
    return RGB(200 + N / 2, 200 - N, 200 + N);
  });
  Form->LeFond()->Assign(Pic.get());
  const auto Before = StateOf(Img());
  Trigger("MenuImageRecadrerAuto");
  ASSERT_EQ(Steps(), 1);
  const TBitmap* B = Layer(0)->Bitmap();
  ASSERT_EQ(B->Width(), Inner.Width());
  ASSERT_EQ(B->Height(), Inner.Height());
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x)
      ASSERT_EQ(PixelAt(*B, x, y), PixelAt(*Pic, x + Inner.Left, y + Inner.Top)) << x << "," << y;
  EXPECT_EQ(Layer(1)->Pos, TPoint(3 - Inner.Left, 4 - Inner.Top));
  EXPECT_EQ(Layer(2)->Pos, TPoint(17 - Inner.Left, 9 - Inner.Top));
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Recadrage automatique")));
  ExpectUndoRedo(Before);
}

// With an alpha mask on the background the border is the fully transparent part of the
// mask; bitmap and mask are cropped alike.
TEST_F(ImageCropCommands, AutomaticCropOnAnAlphaBackgroundCutsTheTransparentBorder) {
  MakeForm();
  OpenImage(16, 12);
  Back = TestPicture(16, 12, 2);
  Form->LeFond()->Assign(Back.get());
  TLayerItem* B = Layer(0);
  auto Mask = MakeBitmap(16, 12, [](int x, int y) {
    return x >= 3 && x < 11 && y >= 2 && y < 9 ? RGB(x * 10, x * 10, x * 10) : clWhite;
  });
  B->CheckCreateMask(false);
  B->Mask()->Assign(Mask.get());
  const auto Before = StateOf(Img());
  Trigger("MenuImageRecadrerAuto");
  B = Layer(0);
  ASSERT_EQ(B->Bitmap()->Width(), 8);
  ASSERT_EQ(B->Bitmap()->Height(), 7);
  ASSERT_EQ(B->Mask()->Width(), 8);
  EXPECT_EQ(PixelAt(*B->Bitmap(), 0, 0), PixelAt(*Back, 3, 2));
  EXPECT_EQ(PixelAt(*B->Mask(), 7, 6) & 0xFF, 100u);
  ExpectUndoRedo(Before);
}

// A picture without a border is reported and left alone.
TEST_F(ImageCropCommands, AutomaticCropWithoutBorderReportsAndMakesNoStep) {
  MakeForm();
  OpenImage(16, 12);
  auto Pic = MakeBitmap(16, 12, [](int x, int y) { return RGB(x * 15, y * 20, (x * y) % 256); });
  Form->LeFond()->Assign(Pic.get());
  CatchMessageBoxes();
  Trigger("MenuImageRecadrerAuto");
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Détection des bords impossible !")});
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

// --- Automatic transparency.

struct TTransCase {
  const char* Item;
  bool Inside;
};

class AutoTransparency : public ImageCropCommands, public ::testing::WithParamInterface<TTransCase> {};

// The region outside (or inside) the selection takes the reserved key colour and the
// background is keyed with it; pixels that had that colour move to the neighbour colour so
// that they stay visible.
TEST_P(AutoTransparency, KeysTheRegionAndKeepsExistingKeyColouredPixelsVisible) {
  const TTransCase& C = GetParam();
  MakeForm();
  OpenImage(20, 14);
  const TColor Reserved = TColor(0xDCEDCE), Moved = TColor(0xDCEACE);
  auto Pic = MakeBitmap(20, 14, [&](int x, int y) { return (x + y) % 5 == 0 ? Reserved : RGB(x * 12, y * 17, 90); });
  Form->LeFond()->Assign(Pic.get());
  const TRect Sel(5, 3, 15, 10);
  ShowSelection(Sel);
  const auto Before = StateOf(Img());
  Trigger(C.Item);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Transparence automatique"));
  const TBitmap* B = Form->LeFond();
  EXPECT_TRUE(B->Transparent);
  EXPECT_EQ(B->TransparentColor(), Reserved);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool In = x >= Sel.Left && x < Sel.Right && y >= Sel.Top && y < Sel.Bottom;
      const TColor Old = PixelAt(*Pic, x, y);
      const TColor Expected = In != C.Inside ? (Old == Reserved ? Moved : Old) : Reserved;
      ASSERT_EQ(PixelAt(*B, x, y), Expected) << x << "," << y;
    }
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  EXPECT_FALSE(Form->LeFond()->Transparent);
  Form->Redo();
  EXPECT_TRUE(Form->LeFond()->Transparent);
  EXPECT_FALSE(StateOf(Img()) == Before);
}

INSTANTIATE_TEST_SUITE_P(Regions, AutoTransparency,
                         ::testing::Values(TTransCase{"MenuImageTransAutoExt", false},
                                           TTransCase{"MenuImageTransAutoIn", true}),
                         [](const auto& Info) { return std::string(Info.param.Item); });

// A background already keyed keeps its key colour and its pixels of that colour.
TEST_F(ImageCropCommands, AutomaticTransparencyUsesTheExistingKeyColour) {
  MakeForm();
  OpenImage(12, 8);
  const TColor Key = RGB(9, 250, 9);
  auto Pic = MakeBitmap(12, 8, [&](int x, int y) { return x == 6 ? Key : RGB(x * 20, y * 30, 5); });
  Form->LeFond()->Assign(Pic.get());
  Form->LeFond()->SetTransparentColor(Key);
  Form->LeFond()->Transparent = true;
  ShowSelection(TRect(2, 2, 10, 6));
  Trigger("MenuImageTransAutoExt");
  const TBitmap* B = Form->LeFond();
  EXPECT_EQ(B->TransparentColor(), Key);
  EXPECT_EQ(PixelAt(*B, 0, 0), Key);
  EXPECT_EQ(PixelAt(*B, 6, 3), Key);
  EXPECT_EQ(PixelAt(*B, 3, 3), PixelAt(*Pic, 3, 3));
}

// --- The guards of single-layer commands.

TEST_F(ImageCropCommands, SingleLayerCommandsWarnOnALayeredImage) {
  MakeLayered();
  ShowSelection(TRect(2, 2, 20, 12));
  CatchMessageBoxes();
  const auto Before = StateOf(Img());
  for (const char* Name : {"MenuImageTransAutoExt", "MenuModeIndex", "MenuImageMaskTransp"}) {
    Messages.clear();
    Form->MajMenus();
    Item(Name)->trigger();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Vous devez fusionner tous les calques avant de continuer !")})
        << Name;
    EXPECT_EQ(Steps(), 0) << Name;
    EXPECT_EQ(Form->DialogueForm(), nullptr) << Name;
  }
  EXPECT_TRUE(StateOf(Img()) == Before);
}

// --- Indexed colours.

class IndexedColours : public ImageCropCommands {
 protected:
  TIndexForm* OpenDialog() {
    Form->MajMenus();
    Item("MenuModeIndex")->trigger();
    return dynamic_cast<TIndexForm*>(Form->DialogueForm());
  }
};

// The optimised palette of 8 colours leaves at most 8 colours and records 8; Undo gives the
// pixels and the count back.
TEST_F(IndexedColours, OptimisedPaletteReducesAndRecordsTheCount) {
  MakeForm();
  OpenImage(32, 24);
  auto Pic = TestPicture(32, 24, 4);
  Form->LeFond()->Assign(Pic.get());
  ASSERT_GT(CountColors(Pic.get()), 8);
  const int CountBefore = Form->NbCouleurs();
  TIndexForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Couleurs indexées"));
  D->PageControl->setCurrentWidget(D->TshMan);
  D->RGManuel->SetItemIndex(0);
  D->BOkClick();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_LE(CountColors(Form->LeFond()), 8);
  EXPECT_EQ(Form->NbCouleurs(), 8);
  const auto Reduced = Copy(*Form->LeFond());
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  EXPECT_EQ(Form->NbCouleurs(), CountBefore);
  Form->Redo();
  EXPECT_TRUE(SameBitmaps(*Reduced, *Form->LeFond()));
  EXPECT_EQ(Form->NbCouleurs(), 8);
}

// A picture of few colours goes to 256 indexed colours and back to RGB unchanged.
TEST_F(IndexedColours, FewColoursRoundTripThroughIndexedAndRgb) {
  MakeForm();
  OpenImage(20, 10);
  auto Pic = MakeBitmap(20, 10, [](int x, int y) { return RGB((x / 4) * 50, (y / 5) * 90, 33); });
  Form->LeFond()->Assign(Pic.get());
  TIndexForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->PageControl->setCurrentWidget(D->TshMan);
  D->RGManuel->SetItemIndex(5);
  D->BOkClick();
  EXPECT_EQ(Form->NbCouleurs(), 256);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Trigger("MenuModeRGB");
  EXPECT_EQ(Form->NbCouleurs(), 0x1000000);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

// An image already at 16 colours is left alone by the optimised 16 and 32 (the count is
// still recorded) and reduced by 8.
TEST_F(IndexedColours, OptimisedCountNotBelowTheImageCountChangesNothing) {
  MakeForm();
  OpenImage(24, 16, 16);
  auto Pic = TestPicture(24, 16, 8);
  Form->LeFond()->Assign(Pic.get());
  for (const auto& [Index, Count, Changes] : {std::tuple{1, 16, false}, std::tuple{2, 32, false}, std::tuple{0, 8, true}}) {
    Form->SetNbCouleurs(16);
    TIndexForm* D = OpenDialog();
    ASSERT_NE(D, nullptr);
    D->PageControl->setCurrentWidget(D->TshMan);
    D->RGManuel->SetItemIndex(Index);
    D->BOkClick();
    EXPECT_EQ(Form->NbCouleurs(), Count);
    EXPECT_EQ(!SameBitmaps(*Pic, *Form->LeFond()), Changes) << Count;
    Form->Undo();
  }
}

// "Gris 256 couleurs" turns the layer grey and records 256; Cancel of another showing
// removes its step and gives the pixels back.
TEST_F(IndexedColours, SystemGreyAndCancel) {
  MakeForm();
  OpenImage(16, 12);
  auto Pic = TestPicture(16, 12, 5);
  Form->LeFond()->Assign(Pic.get());
  TIndexForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->PageControl->setCurrentWidget(D->TshAuto);
  D->RGAuto->SetItemIndex(4);
  D->BOkClick();
  EXPECT_EQ(Form->NbCouleurs(), 256);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const TColor C = PixelAt(*Form->LeFond(), x, y);
      ASSERT_TRUE((C & 0xFF) == ((C >> 8) & 0xFF) && (C & 0xFF) == ((C >> 16) & 0xFF)) << x << "," << y;
    }
  const auto Grey = Copy(*Form->LeFond());
  D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->RGAuto->SetItemIndex(0);
  D->CBPreview->setChecked(true);
  EXPECT_FALSE(SameBitmaps(*Grey, *Form->LeFond())) << "the live preview shows the black and white";
  D->reject();
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(SameBitmaps(*Grey, *Form->LeFond()));
}

// Each system palette leaves only colours of its palette and records its count.
struct TSystemCase {
  int Index;
  int Count;
  // Whether a colour belongs to the palette.
  bool (*InPalette)(TColor C);
  int MaxColours;
};
bool IsGrey(TColor C) { return (C & 0xFF) == ((C >> 8) & 0xFF) && (C & 0xFF) == ((C >> 16) & 0xFF); }
bool IsBlackOrWhite(TColor C) { return C == clBlack || C == clWhite; }
const TSystemCase SystemCases[] = {
    {0, 2, IsBlackOrWhite, 2},
    {1, 2, IsBlackOrWhite, 2},
    {2, 4, [](TColor C) { return C == 0 || C == 0x808080 || C == 0xC0C0C0 || C == 0xFFFFFF; }, 4},
    {3, 16, IsGrey, 16},
    {4, 256, IsGrey, 256},
    {5, 20, [](TColor) { return true; }, 20},
    {6, 256, [](TColor C) { return (C & 0xFF) % 51 == 0 && ((C >> 8) & 0xFF) % 51 == 0 && ((C >> 16) & 0xFF) % 51 == 0; },
     216},
};

TEST_F(IndexedColours, SystemPalettesLeaveOnlyTheirColours) {
  MakeForm();
  OpenImage(32, 24);
  auto Pic = TestPicture(32, 24, 9);
  Form->LeFond()->Assign(Pic.get());
  for (const TSystemCase& C : SystemCases) {
    SCOPED_TRACE(C.Index);
    TIndexForm* D = OpenDialog();
    ASSERT_NE(D, nullptr);
    D->PageControl->setCurrentWidget(D->TshAuto);
    D->RGAuto->SetItemIndex(C.Index);
    D->BOkClick();
    EXPECT_EQ(Form->NbCouleurs(), C.Count);
    const TBitmap* B = Form->LeFond();
    EXPECT_LE(CountColors(B), C.MaxColours);
    EXPECT_GT(CountColors(B), 1);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_TRUE(C.InPalette(PixelAt(*B, x, y))) << x << "," << y;
    Form->Undo();
    ASSERT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  }
}

// "Monochrome" is a plain threshold at 128: a grey ramp turns black up to 128 and white
// above.
TEST_F(IndexedColours, MonochromeThresholdsAt128) {
  MakeForm();
  OpenImage(256, 1);
  auto Ramp = MakeBitmap(256, 1, [](int x, int) { return RGB(x, x, x); });
  Form->LeFond()->Assign(Ramp.get());
  TIndexForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  D->PageControl->setCurrentWidget(D->TshAuto);
  D->RGAuto->SetItemIndex(0);
  D->BOkClick();
  for (int x = 0; x < 256; ++x) ASSERT_EQ(PixelAt(*Form->LeFond(), x, 0), x > 128 ? clWhite : clBlack) << x;
}

// A keyed background asks first: No stops with the key kept; Yes drops it and opens.
TEST_F(IndexedColours, KeyedBackgroundAsksBeforeDroppingTheKey) {
  MakeForm();
  OpenImage(12, 8);
  Form->LeFond()->SetTransparentColor(clRed);
  Form->LeFond()->Transparent = true;
  CatchMessageBoxes();
  Answer = mrNo;
  EXPECT_EQ(OpenDialog(), nullptr);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Le mode couleurs indexées va annuler la transparence")));
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Form->LeFond()->Transparent);
  Answer = mrYes;
  EXPECT_NE(OpenDialog(), nullptr);
  EXPECT_EQ(Steps(), 1);
  EXPECT_FALSE(Form->LeFond()->Transparent);
}

}  // namespace
