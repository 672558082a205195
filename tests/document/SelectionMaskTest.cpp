// Selection masks: keeping a change inside the selection with a sharp, antialiased or
// soft edge, clearing transparency through it, outlines, and masks back to selections.
#include <gtest/gtest.h>

#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/BmpData24.h"
#include "pixel/Mask24.h"
#include "platform/ProgramState.h"
#include "document/SelectionMask.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A white background of Size x Size as the current layer, its undo list and a frame.
struct SelFixture {
  TMyImageLayered Img;
  TUndoList Undo{10};
  TShapeManager Shapes;
  TSelMaskTarget T;
  explicit SelFixture(int Size = 60) {
    ResetSelMaskState();
    Img.AddBackground(Size, Size, clWhite, QStringLiteral("#0"));
    Img.SetLayerIndex(0);
    T.Image = &Img;
    T.Bitmap = Img.CurrentLayer()->Bitmap();
    T.Mask = Img.CurrentLayer()->Mask();
    T.Undo = &Undo;
    T.Shapes = &Shapes;
  }
  ~SelFixture() { ResetSelMaskState(); }
  void Select(TMyShape Shape, const TRect& R, bool Invert = false) {
    T.Visible = true;
    T.Shape = Shape;
    T.BmpSelRect = R;
    T.Invert = Invert;
  }
  // An undo step of the whole bitmap, then the "command": the layer painted black.
  void PaintBlackWithUndo() {
    Undo.Add(new TUndoBmpItem(T.Bitmap, nullptr, TRect(0, 0, T.Bitmap->Width(), T.Bitmap->Height())));
    T.Bitmap->Canvas()->Brush.Color = clBlack;
    T.Bitmap->Canvas()->FillRect(TRect(0, 0, T.Bitmap->Width(), T.Bitmap->Height()));
  }
  int At(int X, int Y) const { return PixelAt(*T.Bitmap, X, Y) & 0xFF; }
  // Pixels that are neither the change (0) nor the stored white (255).
  int Greys() const {
    int N = 0;
    for (int Y = 0; Y < T.Bitmap->Height(); ++Y)
      for (int X = 0; X < T.Bitmap->Width(); ++X) N += At(X, Y) != 0 && At(X, Y) != 255;
    return N;
  }
};

struct Probe {
  int X, Y, Lo, Hi;
};
struct MaskCase {
  const char* Name;
  TMyShape Shape;
  bool Invert;
  int Kind;
  int Smoothing;
  bool TrueColor;
  bool Greys;
  std::vector<Probe> Probes;
};

TEST(SelMaskTest, ApplySelectionMaskToUndoKeepsTheChangeInsideTheSelection) {
  const TRect Sel(10, 10, 50, 50);
  const MaskCase Cases[] = {
      {"plain rectangle needs no mask", TMyShape::ssRect, false, 2, 1, true, false, {{5, 5, 0, 0}, {30, 30, 0, 0}}},
      {"inverted rectangle, sharp", TMyShape::ssRect, true, 0, 1, true, false, {{5, 5, 0, 0}, {10, 10, 255, 255}, {49, 49, 255, 255}, {50, 50, 0, 0}}},
      {"soft on a rectangle with Lisser becomes sharp: no mask", TMyShape::ssRect, false, 1, 1, true, false, {{5, 5, 0, 0}}},
      {"soft on a rectangle, feathered inside", TMyShape::ssRect, false, 1, 2, true, true,
       {{9, 30, 255, 255}, {30, 30, 0, 0}, {14, 30, 40, 250}}},
      {"soft on an inverted rectangle, feathered outside", TMyShape::ssRect, true, 1, 2, true, true,
       {{11, 30, 255, 255}, {5, 30, 20, 250}, {0, 0, 0, 60}}},
      {"antialiased ellipse", TMyShape::ssEllipse, false, 2, 1, true, true, {{30, 30, 0, 0}, {11, 11, 255, 255}, {5, 5, 255, 255}}},
      {"sharp ellipse", TMyShape::ssEllipse, false, 0, 1, true, false, {{30, 30, 0, 0}, {11, 11, 255, 255}}},
      {"256 colours: sharp", TMyShape::ssEllipse, false, 2, 1, false, false, {{30, 30, 0, 0}, {11, 11, 255, 255}}},
      {"Aucun: sharp", TMyShape::ssEllipse, false, 2, 0, true, false, {{30, 30, 0, 0}, {11, 11, 255, 255}}},
  };
  for (const MaskCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SelFixture F;
    SelectionSmoothing = C.Smoothing;
    F.T.TrueColor = C.TrueColor;
    F.Select(C.Shape, Sel, C.Invert);
    F.PaintBlackWithUndo();
    ApplySelectionMaskToUndo(F.T, C.Kind, false);
    for (const Probe& P : C.Probes) {
      EXPECT_GE(F.At(P.X, P.Y), P.Lo) << P.X << ", " << P.Y;
      EXPECT_LE(F.At(P.X, P.Y), P.Hi) << P.X << ", " << P.Y;
    }
    EXPECT_EQ(F.Greys() > 0, C.Greys);
  }
}

TEST(SelMaskTest, TheSmoothingChoiceGoesBackWithTheProgramState) {
  SelectionSmoothing = 0;
  ASSERT_TRUE(SelectionNoSmoothing());
  ResetProgramState();
  EXPECT_EQ(SelectionSmoothing, 1);
  EXPECT_FALSE(SelectionNoSmoothing());
}

TEST(SelMaskTest, NothingWithoutAShownFrameOrAStep) {
  SelFixture F;
  F.Select(TMyShape::ssEllipse, TRect(10, 10, 50, 50));
  F.T.Visible = false;
  F.PaintBlackWithUndo();
  ApplySelectionMaskToUndo(F.T, 2, false);
  EXPECT_EQ(F.At(0, 0), 0);
  F.T.Visible = true;
  F.Undo.Clear();
  ApplySelectionMaskToUndo(F.T, 2, false);
  EXPECT_EQ(F.At(0, 0), 0);
}

TEST(SelMaskTest, FlatGivesBackOnlyWhereTheMaskIsBlack) {
  SelFixture F;
  F.Select(TMyShape::ssEllipse, TRect(10, 10, 50, 50));
  F.PaintBlackWithUndo();
  ApplySelectionMaskToUndo(F.T, 2, true);
  EXPECT_EQ(F.Greys(), 0) << "the antialiased rim keeps the change";
  EXPECT_EQ(F.At(0, 0), 255);
  EXPECT_EQ(F.At(30, 30), 0);
}

TEST(SelMaskTest, SelectionMasksOverARectangle) {
  SelFixture F;
  EXPECT_EQ(SelectionMaskBitmap(F.T, TRect(70, 70, 80, 80), false, false), nullptr);
  // Without a frame the whole layer is the shape.
  auto All = SelectionMaskBitmap(F.T, TRect(-5, -5, 10, 10), false, false);
  ASSERT_NE(All, nullptr);
  EXPECT_EQ(All->Width(), 10);
  EXPECT_TRUE(IsMaskUniform(All.get(), 0, TRect(0, 0, 10, 10)));
  F.Select(TMyShape::ssRect, TRect(20, 20, 30, 30));
  auto M = SelectionMaskBitmap(F.T, TRect(15, 15, 35, 35), false, false);
  EXPECT_EQ(PixelAt(*M, 5, 5), clBlack);
  EXPECT_EQ(PixelAt(*M, 4, 4), clWhite);
  auto I = SelectionMaskBitmap(F.T, TRect(15, 15, 35, 35), true, false);
  EXPECT_EQ(PixelAt(*I, 5, 5), clWhite);
  EXPECT_EQ(PixelAt(*I, 4, 4), clBlack);
  // A layer placed at (20, 20): the selection lies at its corner.
  auto B = SolidBitmap(20, 20, clRed);
  F.Img.AddLayer(B.get(), nullptr, TPoint(20, 20), 100, QStringLiteral("#1"));
  F.T.Bitmap = F.Img.CurrentLayer()->Bitmap();
  auto L = WholeLayerSelectionMask(F.T, false, false);
  EXPECT_EQ(PixelAt(*L, 0, 0), clBlack);
  EXPECT_EQ(PixelAt(*L, 10, 10), clWhite);
  auto Img = WholeImageSelectionMask(F.T, false, false);
  EXPECT_EQ(Img->Width(), 60);
  EXPECT_EQ(PixelAt(*Img, 20, 20), clBlack);
  EXPECT_EQ(PixelAt(*Img, 19, 19), clWhite);
}

TEST(SelMaskTest, ClearAlphaThroughAShape) {
  SelFixture F;
  F.Img.CurrentLayer()->CheckCreateMask(false);
  F.T.Mask = F.Img.CurrentLayer()->Mask();
  F.Select(TMyShape::ssEllipse, TRect(10, 10, 50, 50));
  ClearAlphaThroughSelection(F.T, smkSmooth, TRect(0, 0, 60, 60));
  EXPECT_EQ(PixelAt(*F.T.Mask, 30, 30) & 0xFF, 255);
  EXPECT_EQ(PixelAt(*F.T.Mask, 11, 11) & 0xFF, 0);
  EXPECT_EQ(PixelAt(*F.T.Mask, 30, 5) & 0xFF, 0);
  // Only inside the rectangle given.
  SelFixture G;
  G.Img.CurrentLayer()->CheckCreateMask(false);
  G.T.Mask = G.Img.CurrentLayer()->Mask();
  G.Select(TMyShape::ssEllipse, TRect(10, 10, 50, 50));
  ClearAlphaThroughSelection(G.T, smkSharp, TRect(0, 0, 30, 60));
  EXPECT_EQ(PixelAt(*G.T.Mask, 25, 30) & 0xFF, 255);
  EXPECT_EQ(PixelAt(*G.T.Mask, 35, 30) & 0xFF, 0);
}

// A 2 x 2 pattern as a pattern file gives it: blue on the left column, lime on the right;
// its mask hides the bottom row.
bool LoadDots(TBitmap* Pattern, TBitmap* PatternMask) {
  SetBitmap24(Pattern, 2, 2, clBlue);
  SetBitmapPixel(*Pattern, 1, 0, clLime);
  SetBitmapPixel(*Pattern, 1, 1, clLime);
  SetBitmap24(PatternMask, 2, 2, clBlack);
  SetBitmapPixel(*PatternMask, 0, 1, clWhite);
  SetBitmapPixel(*PatternMask, 1, 1, clWhite);
  return true;
}

TEST(SelMaskTest, OutlinesAndTheUndoStepTheyKeep) {
  // Width 1 without smoothing: the outline, and the whole step kept.
  {
    SelFixture F;
    F.Select(TMyShape::ssRect, TRect(10, 10, 50, 50));
    F.Undo.Add(new TUndoBmpItem(F.T.Bitmap, nullptr, TRect(0, 0, 60, 60)));
    auto Snapshot = Copy(*F.T.Bitmap);
    F.T.BmpUndo = Snapshot.get();
    DrawSelectionOutline(F.T, clRed, 1, false, QString());
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 10, 10), clRed);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 49, 30), clRed);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 11, 11), clWhite);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 0, 0), clWhite);
    EXPECT_EQ(static_cast<TUndoBmpItem*>(F.Undo.CurrentUndo())->Region(), TRect(0, 0, 60, 60));
  }
  // Smoothed and 3 wide: the step narrows to the outline grown by width + 2.
  {
    SelFixture F;
    F.Select(TMyShape::ssEllipse, TRect(10, 10, 50, 50));
    F.Undo.Add(new TUndoBmpItem(F.T.Bitmap, nullptr, TRect(0, 0, 60, 60)));
    auto Snapshot = Copy(*F.T.Bitmap);
    F.T.BmpUndo = Snapshot.get();
    DrawSelectionOutline(F.T, clRed, 3, true, QString());
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 30, 10), clRed);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 30, 30), clWhite);
    EXPECT_EQ(static_cast<TUndoBmpItem*>(F.Undo.CurrentUndo())->Region(), TRect(5, 5, 55, 55));
  }
  // A hidden frame: only the image border band.
  {
    SelFixture F;
    F.Select(TMyShape::ssRect, TRect(10, 10, 50, 50));
    F.T.Visible = false;
    DrawSelectionOutline(F.T, clRed, 2, false, QString());
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 0, 30), clRed);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 1, 30), clRed);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 59, 59), clRed);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 2, 30), clWhite);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 10, 10), clWhite);
  }
  // A pattern file that cannot be read, or no reader, draws nothing.
  for (const TSelectionPatternLoader& Load :
       {TSelectionPatternLoader([](const QString&, TBitmap*, TBitmap*) { return false; }), TSelectionPatternLoader()}) {
    SelFixture F;
    F.Select(TMyShape::ssRect, TRect(10, 10, 50, 50));
    auto Before = Copy(*F.T.Bitmap);
    DrawSelectionOutline(F.T, clRed, 2, false, QStringLiteral("missing.pat"), Load);
    EXPECT_TRUE(SameBitmaps(*Before, *F.T.Bitmap));
  }
  // A pattern read: the outline takes its pixels (tiled from the layer's corner), where
  // its mask is opaque; the rest of the layer stays.
  {
    SelFixture F;
    F.Select(TMyShape::ssRect, TRect(10, 10, 50, 50));
    QString Asked;
    DrawSelectionOutline(F.T, clRed, 2, false, QStringLiteral("stripes.png"),
                         [&Asked](const QString& Name, TBitmap* Pattern, TBitmap* PatternMask) {
                           Asked = Name;
                           return LoadDots(Pattern, PatternMask);
                         });
    EXPECT_EQ(Asked, QStringLiteral("stripes.png"));
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 20, 10), clBlue);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 21, 10), clLime);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 20, 11), clWhite) << "transparent in the pattern";
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 10, 20), clBlue);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 30, 30), clWhite);
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 0, 0), clWhite);
  }
}

// The image border drawn with a pattern (frame hidden or inverted) goes through the
// pattern's own mask, as the outline does: where the mask is white the band keeps the
// layer's pixels, where it is black it takes the pattern's, from the layer's corner.
TEST(SelMaskTest, ThePatternBorderGoesThroughThePatternMask) {
  auto Load = [](const QString&, TBitmap* Pattern, TBitmap* PatternMask) { return LoadDots(Pattern, PatternMask); };
  for (const bool Inverted : {false, true}) {
    SCOPED_TRACE(Inverted);
    SelFixture F;
    F.Select(TMyShape::ssRect, TRect(20, 20, 40, 40), Inverted);
    F.T.Visible = Inverted;  // hidden, or shown and inverted: both outline the border
    DrawSelectionOutline(F.T, clRed, 3, false, QStringLiteral("dots.png"), Load);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool Band = x < 3 || x >= 57 || y < 3 || y >= 57;
        if (!Band) continue;
        const TColor Want = y % 2 == 1 ? clWhite : x % 2 == 0 ? clBlue : clLime;
        ASSERT_EQ(PixelAt(*F.T.Bitmap, x, y), Want) << x << "," << y;
      }
    EXPECT_EQ(PixelAt(*F.T.Bitmap, 10, 10), clWhite) << "inside the band nothing changes";
  }
}

TEST(SelMaskTest, MasksBackToSelections) {
  SelFixture F(40);
  auto Square = [](const TRect& R) {
    auto M = SolidBitmap(40, 40, clWhite);
    M->Canvas()->Brush.Color = clBlack;
    M->Canvas()->FillRect(R);
    return M;
  };
  // Replace: any pixel that is not pure white counts.
  auto M1 = Square(TRect(5, 5, 15, 15));
  SetBitmapPixel(*M1, 20, 5, 0xFEFEFE);
  TRect B = MaskToSelection(F.T, M1.get(), 0);
  EXPECT_EQ(B.Left, 5);
  EXPECT_EQ(B.Top, 5);
  EXPECT_GE(B.Right, 20);
  EXPECT_EQ(F.T.Shape, TMyShape::ssBitmap);
  EXPECT_EQ(F.T.BmpSelRect, B);
  EXPECT_FALSE(F.T.Invert);
  F.T.Visible = true;
  // Add a second square.
  auto M2 = Square(TRect(25, 25, 30, 30));
  const TRect Added = MaskToSelection(F.T, M2.get(), 1);
  EXPECT_EQ(Added.Left, 5);
  EXPECT_GE(Added.Bottom, 30);
  // Subtract everything: nothing traced, the frame keeps its shape and rectangle.
  auto All = Square(TRect(0, 0, 40, 40));
  EXPECT_TRUE(MaskToSelection(F.T, All.get(), 2).IsEmpty());
  EXPECT_EQ(F.T.BmpSelRect, Added);
  EXPECT_EQ(F.Shapes.PointsCount(), 0);
}

TEST(SelMaskTest, InverseCombineAndFringe) {
  SelFixture F(40);
  F.Select(TMyShape::ssRect, TRect(10, 10, 30, 30));
  const TRect Inv = InvertSelectionShape(F.T);
  EXPECT_EQ(Inv.Left, 0);
  EXPECT_EQ(Inv.Top, 0);
  EXPECT_GE(Inv.Right, 39);

  SelFixture G(40);
  G.Select(TMyShape::ssRect, TRect(0, 0, 10, 10));
  const TRect Sum = CombineSelectionShape(G.T, nullptr, TMyShape::ssRect, TRect(20, 20, 30, 30), false);
  EXPECT_EQ(Sum.Left, 0);
  EXPECT_GE(Sum.Right, 29);
  EXPECT_EQ(G.T.Shape, TMyShape::ssBitmap);
  auto Mask = WholeImageSelectionMask(G.T, false, false);
  EXPECT_EQ(PixelAt(*Mask, 5, 5), clBlack);
  EXPECT_EQ(PixelAt(*Mask, 25, 25), clBlack);
  EXPECT_EQ(PixelAt(*Mask, 15, 15), clWhite);
  // Subtracting all of it leaves nothing traced and the frame as it was.
  const TRect Before = G.T.BmpSelRect;
  EXPECT_TRUE(CombineSelectionShape(G.T, nullptr, TMyShape::ssRect, TRect(0, 0, 40, 40), true).IsEmpty());
  EXPECT_EQ(G.T.BmpSelRect, Before);

  SelFixture H(40);
  H.Select(TMyShape::ssRect, TRect(10, 10, 30, 30));
  const TRect Fr = MakeSelectionFringe(H.T, 2);
  EXPECT_FALSE(Fr.IsEmpty());
  auto Band = WholeImageSelectionMask(H.T, false, false);
  EXPECT_EQ(PixelAt(*Band, 20, 20), clWhite) << "the inside is not part of the fringe";
  EXPECT_EQ(PixelAt(*Band, 10, 20), clBlack);
}

}  // namespace

namespace {

// The restore mask over a step's region only holds, over that region, the very values of
// the layer-sized mask, whatever the shape, edge, inversion and place of the selection
// (also when it reaches past the layer's border); and the change kept through it is the
// same, byte for byte.
struct RegionMaskCase {
  TMyShape Shape;
  TRect Sel;
  bool Invert;
};

TEST(SelMaskTest, TheRegionMaskHoldsTheValuesOfTheLayerSizedMask) {
  const RegionMaskCase Cases[] = {
      {TMyShape::ssRect, TRect(100, 60, 160, 120), false},      {TMyShape::ssRect, TRect(100, 60, 160, 120), true},
      {TMyShape::ssEllipse, TRect(120, 50, 200, 110), false},   {TMyShape::ssEllipse, TRect(120, 50, 200, 110), true},
      {TMyShape::ssEllipse, TRect(-20, -15, 40, 30), false},    {TMyShape::ssEllipse, TRect(250, 170, 330, 230), true},
      {TMyShape::ssRoundRect, TRect(30, 120, 110, 190), false}, {TMyShape::ssRoundRect, TRect(3, 4, 297, 196), false},
      {TMyShape::ssBitmap, TRect(), false},                     {TMyShape::ssBitmap, TRect(), true},
  };
  for (int Smoothing : {1, 2})
    for (int Kind : {smkSharp, smkSoft, smkSmooth})
      for (const RegionMaskCase& C : Cases) {
        SelFixture F(300);
        auto Pic = TestPicture(300, 200, 3);
        F.T.Bitmap->Assign(Pic.get());
        SelectionSmoothing = Smoothing;
        TRect Sel = C.Sel;
        if (C.Shape == TMyShape::ssBitmap) {
          // A traced outline: an L of two bars.
          auto M = SolidBitmap(300, 200, clWhite);
          M->Canvas()->Brush.Color = clBlack;
          M->Canvas()->FillRect(TRect(60, 40, 90, 120));
          M->Canvas()->FillRect(TRect(60, 95, 230, 120));
          Sel = F.Shapes.MaskToPoints(M.get(), 128);
          ASSERT_FALSE(Sel.IsEmpty());
        }
        F.Select(C.Shape, Sel, C.Invert);
        const std::string Name = "shape " + std::to_string(int(C.Shape)) + " kind " + std::to_string(Kind) +
                                 " smoothing " + std::to_string(Smoothing) + (C.Invert ? " inverted" : "") + " at " +
                                 std::to_string(Sel.Left) + "," + std::to_string(Sel.Top);
        const TRect Layer(0, 0, 300, 200);
        TRect Area;
        if (!IntersectRect(Area, C.Invert ? Layer : Sel, Layer)) continue;

        auto Whole = BuildSelectionMask(F.T, Kind);
        ASSERT_TRUE(Whole) << Name;
        TPoint Origin;
        auto Part = BuildSelectionMaskOver(F.T, Kind, Area, Origin);
        ASSERT_TRUE(Part) << Name;
        ASSERT_LE(Origin.X, Area.Left) << Name;
        ASSERT_LE(Origin.Y, Area.Top) << Name;
        ASSERT_GE(Origin.X + Part->Width(), Area.Right) << Name;
        ASSERT_GE(Origin.Y + Part->Height(), Area.Bottom) << Name;
        if (!C.Invert) {
          // A selection inside the layer keeps the mask near its own size.
          EXPECT_LE(Part->Width(), Sel.Width() + 2 * 38) << Name;
          EXPECT_LE(Part->Height(), Sel.Height() + 2 * 38) << Name;
        }
        for (int Y = Area.Top; Y < Area.Bottom; ++Y)
          for (int X = Area.Left; X < Area.Right; ++X)
            ASSERT_EQ(Whole->ScanLine(Y)[X * 3], Part->ScanLine(Y - Origin.Y)[(X - Origin.X) * 3])
                << Name << " at " << X << "," << Y;

        // The change kept through the step, against the layer-sized mask by hand.
        F.Undo.Add(new TUndoBmpItem(F.T.Bitmap, nullptr, Area));
        F.T.Bitmap->Canvas()->Brush.Color = clBlack;
        F.T.Bitmap->Canvas()->FillRect(Area);
        auto Expected = Copy(*F.T.Bitmap);
        int K = Kind;
        if (K == smkSoft && Smoothing != 2) K = smkSmooth;
        if (K == smkSmooth && C.Shape == TMyShape::ssRect) K = smkSharp;
        const bool Masked = NeedSelectionMask(F.T, K == smkSoft);
        if (Masked) {
          auto Reference = BuildSelectionMask(F.T, K);
          TPoint O2;
          auto Part2 = BuildSelectionMaskOver(F.T, K, Area, O2);
          for (int Y = Area.Top; Y < Area.Bottom; ++Y)
            for (int X = Area.Left; X < Area.Right; ++X)
              ASSERT_EQ(Reference->ScanLine(Y)[X * 3], Part2->ScanLine(Y - O2.Y)[(X - O2.X) * 3])
                  << Name << " resolved " << K << " at " << X << "," << Y;
          const auto* Step = static_cast<TUndoBmpItem*>(F.Undo.CurrentUndo());
          ASSERT_TRUE(Step->BmpData().AlphaBlend(Expected.get(), Step->Region(), Reference.get(), false)) << Name;
        }
        ApplySelectionMaskToUndo(F.T, Kind, false);
        ASSERT_TRUE(SameBitmaps(*Expected, *F.T.Bitmap)) << Name;
      }
}

struct SourceCase {
  const char* Name;
  TMyShape Shape;
  TRect Sel;
  bool Invert;
  bool Visible;
};

// The selection drawn a rectangle at a time gives, over every rectangle, the values of the
// layer-sized mask: square tiles of any size and phase, strips, single pixels, rectangles
// over the layer's edges; and it keeps drawing the selection it was made for.
TEST(SelMaskTest, TheSourceDrawsEachRectangleAsTheLayerSizedMaskHasIt) {
  const SourceCase Cases[] = {
      {"ellipse", TMyShape::ssEllipse, TRect(23, 17, 251, 181), false, true},
      {"inverted ellipse", TMyShape::ssEllipse, TRect(23, 17, 251, 181), true, true},
      {"ellipse over the layer's edges", TMyShape::ssEllipse, TRect(-60, -45, 180, 130), false, true},
      {"rounded rectangle", TMyShape::ssRoundRect, TRect(9, 31, 290, 170), false, true},
      {"inverted rectangle", TMyShape::ssRect, TRect(40, 30, 260, 150), true, true},
      {"triangle", TMyShape::ssTriangle2, TRect(30, 10, 270, 190), false, true},
      {"freehand", TMyShape::ssPolygon, TRect(12, 8, 287, 193), false, true},
      {"inverted freehand", TMyShape::ssPolygon, TRect(12, 8, 287, 193), true, true},
      {"traced outline", TMyShape::ssBitmap, TRect(), false, true},
      {"no selection shown", TMyShape::ssEllipse, TRect(23, 17, 251, 181), false, false},
  };
  for (const SourceCase& C : Cases)
    for (bool Inverted : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (Inverted ? ", mask inverted" : ""));
      SelFixture F(300);
      auto Pic = TestPicture(300, 200, 4);
      F.T.Bitmap->Assign(Pic.get());
      TRect Sel = C.Sel;
      if (C.Shape == TMyShape::ssPolygon) {
        TPointsDataEx Star;
        for (int i = 0; i < 18; ++i) {
          const double A = i * 3.14159265358979 / 9, Rad = i % 2 ? 19.0 : 48.0;
          Star.Points.push_back(TPoint(50 + static_cast<int>(std::lround(Rad * std::cos(A))),
                                       50 + static_cast<int>(std::lround(Rad * std::sin(A)))));
        }
        Star.Bounds = TRect(0, 0, 100, 100);
        F.Shapes.SetPoints(Star);
      } else if (C.Shape == TMyShape::ssBitmap) {
        auto M = SolidBitmap(300, 200, clWhite);
        M->Canvas()->Brush.Color = clBlack;
        M->Canvas()->FillRect(TRect(60, 40, 90, 120));
        M->Canvas()->FillRect(TRect(60, 95, 230, 120));
        M->Canvas()->FillRect(TRect(150, 10, 170, 100));
        Sel = F.Shapes.MaskToPoints(M.get(), 128);
        ASSERT_FALSE(Sel.IsEmpty());
      }
      F.Select(C.Shape, Sel, C.Invert);
      F.T.Visible = C.Visible;
      auto Whole = WholeLayerSelectionMask(F.T, Inverted, false);
      ASSERT_TRUE(Whole);
      const TSelectionMaskSource Source = SelectionMaskSource(F.T, Inverted, false);
      // Later changes of the selection do not reach the source.
      F.T.BmpSelRect = TRect(0, 0, 10, 10);
      F.T.Shape = TMyShape::ssRect;
      F.T.Invert = !F.T.Invert;
      F.Shapes.Clear();
      std::vector<TRect> Areas;
      for (int Side : {64, 37, 128})
        for (int Y = -Side / 2; Y < 200; Y += Side)
          for (int X = -Side / 3; X < 300; X += Side) Areas.push_back(TRect(X, Y, X + Side, Y + Side));
      for (TRect R : {TRect(0, 0, 300, 200), TRect(0, 99, 300, 100), TRect(150, 0, 151, 200), TRect(41, 18, 42, 19),
                      TRect(-500, -500, 700, 700)})
        Areas.push_back(R);
      int Values[2] = {0, 0};
      for (const TRect& A : Areas) {
        TRect Cut;
        auto Part = Source(A);
        if (!IntersectRect(Cut, A, TRect(0, 0, 300, 200))) {
          EXPECT_FALSE(Part) << A.Left << "," << A.Top;
          continue;
        }
        ASSERT_TRUE(Part) << A.Left << "," << A.Top;
        ASSERT_EQ(Part->PixelFormat(), TPixelFormat::pf24bit);
        ASSERT_EQ(Part->Width(), Cut.Width());
        ASSERT_EQ(Part->Height(), Cut.Height());
        for (int Y = Cut.Top; Y < Cut.Bottom; ++Y)
          for (int X = Cut.Left; X < Cut.Right; ++X) {
            const uint8_t* W = Whole->ScanLine(Y) + X * 3;
            const uint8_t* P = Part->ScanLine(Y - Cut.Top) + (X - Cut.Left) * 3;
            ASSERT_TRUE(W[0] == P[0] && W[1] == P[1] && W[2] == P[2])
                << "area " << A.Left << "," << A.Top << " at " << X << "," << Y;
            ++Values[W[0] == 0 ? 0 : 1];
          }
      }
      // Both sides of the shape were compared (without a shown frame the shape is fitted
      // to the layer).
      EXPECT_GT(Values[0], 0);
      EXPECT_GT(Values[1], 0);
    }
}

}  // namespace
