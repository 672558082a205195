// A change kept inside the selection without an undo step: from the pixels of the changed
// region saved before, the same bitmap and mask, byte for byte, as through the undo step
// the main window keeps, for every selection shape, edge and smoothing choice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "document/Undo.h"
#include "pixel/ImgUtils.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

constexpr int ImgW = 240, ImgH = 180;
constexpr int LayerW = 170, LayerH = 140;
const TPoint LayerPos(30, 20);

uint8_t MaskValue(int X, int Y) { return static_cast<uint8_t>((X * 7 + Y * 3) % 256); }

// A picture of a background and a second layer with a grey alpha mask, placed at LayerPos:
// the current layer. Every road starts from the very same pixels.
struct Doc {
  TMyImageLayered Img;
  TUndoList Undo{10};
  TShapeManager Shapes;
  TSelMaskTarget T;
  Doc() {
    Img.AddBackground(ImgW, ImgH, clWhite, QStringLiteral("#0"));
    auto Pic = TestPicture(LayerW, LayerH, 7);
    auto Mask = MakeBitmap(LayerW, LayerH, [](int X, int Y) {
      const uint8_t V = MaskValue(X, Y);
      return RGB(V, V, V);
    });
    Img.AddLayer(Pic.get(), Mask.get(), LayerPos, 100, QStringLiteral("#1"));
    Img.SetLayerIndex(1);
    T.Image = &Img;
    T.Bitmap = Img.CurrentLayer()->Bitmap();
    T.Mask = Img.CurrentLayer()->Mask();
    T.Undo = &Undo;
    T.Shapes = &Shapes;
  }
  // The "command": the bitmap's pixels inverted and the mask's values turned over in R.
  void Change(const TRect& R) {
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      uint8_t* B = T.Bitmap->ScanLine(Y);
      uint8_t* M = T.Mask->ScanLine(Y);
      for (int X = R.Left * 3; X < R.Right * 3; ++X) {
        B[X] = static_cast<uint8_t>(255 - B[X]);
        M[X] = static_cast<uint8_t>(255 - M[X]);
      }
    }
  }
};

enum class TShapeCase { Rect, Ellipse, RoundRect, Star, Traced };

struct SelectionCase {
  const char* Name;
  TShapeCase Shape;
  TRect Sel;  // image pixels; the traced and star shapes fit themselves
  bool Invert;
};

// Fills the document's frame with the case's selection.
void Select(Doc& D, const SelectionCase& C) {
  D.T.Visible = true;
  D.T.Invert = C.Invert;
  D.T.BmpSelRect = C.Sel;
  switch (C.Shape) {
    case TShapeCase::Rect: D.T.Shape = TMyShape::ssRect; break;
    case TShapeCase::Ellipse: D.T.Shape = TMyShape::ssEllipse; break;
    case TShapeCase::RoundRect: D.T.Shape = TMyShape::ssRoundRect; break;
    case TShapeCase::Star: {
      TPointsDataEx Star;
      for (int i = 0; i < 14; ++i) {
        const double A = i * 3.14159265358979 / 7, Rad = i % 2 ? 20.0 : 49.0;
        Star.Points.push_back(TPoint(50 + static_cast<int>(std::lround(Rad * std::cos(A))),
                                     50 + static_cast<int>(std::lround(Rad * std::sin(A)))));
      }
      Star.Bounds = TRect(0, 0, 100, 100);
      D.Shapes.SetPoints(Star);
      D.T.Shape = TMyShape::ssPolygon;
      break;
    }
    case TShapeCase::Traced: {
      // An L of two bars and a bar apart, traced as the magic wand traces.
      auto M = SolidBitmap(ImgW, ImgH, clWhite);
      M->Canvas()->Brush.Color = clBlack;
      M->Canvas()->FillRect(TRect(45, 35, 105, 150));
      M->Canvas()->FillRect(TRect(45, 100, 200, 150));
      M->Canvas()->FillRect(TRect(140, 25, 190, 80));
      D.T.BmpSelRect = D.Shapes.MaskToPoints(M.get(), 128);
      D.T.Shape = TMyShape::ssBitmap;
      break;
    }
  }
}

// Pixels of the changed region whose three bytes are the before ones, and those that are
// the changed ones.
struct Split {
  int Restored = 0, Kept = 0;
};
Split SplitOf(const TBitmap& Result, const TBitmap& Before, const TRect& R) {
  Split S;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const uint8_t* P = Result.ScanLine(Y) + X * 3;
      const uint8_t* B = Before.ScanLine(Y) + X * 3;
      if (P[0] == B[0] && P[1] == B[1] && P[2] == B[2]) ++S.Restored;
      if (P[0] == 255 - B[0] && P[1] == 255 - B[1] && P[2] == 255 - B[2]) ++S.Kept;
    }
  return S;
}

::testing::AssertionResult SameBytes(const TBitmap& A, const TBitmap& B) {
  auto R = SameBitmaps(A, B);
  if (!R) return R;
  if (BitmapDigest(A) != BitmapDigest(B)) return ::testing::AssertionFailure() << "same colours, other bytes";
  return ::testing::AssertionSuccess();
}

TEST(KeepChangeInsideSelectionTest, TheSavedRegionGivesWhatTheUndoStepGives) {
  const SelectionCase Cases[] = {
      {"rectangle", TShapeCase::Rect, TRect(60, 50, 170, 130), false},
      {"inverted rectangle", TShapeCase::Rect, TRect(60, 50, 170, 130), true},
      {"ellipse", TShapeCase::Ellipse, TRect(55, 35, 185, 145), false},
      {"inverted ellipse", TShapeCase::Ellipse, TRect(55, 35, 185, 145), true},
      {"ellipse over the layer's corner", TShapeCase::Ellipse, TRect(0, 0, 90, 70), false},
      {"rounded rectangle", TShapeCase::RoundRect, TRect(45, 30, 200, 150), false},
      {"star polygon", TShapeCase::Star, TRect(50, 30, 190, 150), false},
      {"inverted star polygon", TShapeCase::Star, TRect(50, 30, 190, 150), true},
      {"traced outline", TShapeCase::Traced, TRect(), false},
      {"inverted traced outline", TShapeCase::Traced, TRect(), true},
  };
  // The changed region (layer pixels): part of the layer, and all of it.
  const TRect Regions[] = {TRect(12, 8, 150, 128), TRect(0, 0, LayerW, LayerH)};
  int Masked = 0;
  for (const SelectionCase& C : Cases)
    for (int Kind : {smkSharp, smkSoft, smkSmooth})
      for (int Smoothing : {0, 1, 2})
        for (bool TrueColor : {true, false})
          for (bool Flat : {false, true})
            for (const TRect& Region : Regions) {
              if (!TrueColor && (Smoothing != 1 || Flat)) continue;
              const std::string Name = std::string(C.Name) + ", kind " + std::to_string(Kind) + ", smoothing " +
                                       std::to_string(Smoothing) + (TrueColor ? "" : ", 256 colours") +
                                       (Flat ? ", flat" : "") + ", region " + std::to_string(Region.Width());
              SCOPED_TRACE(Name);
              SelectionSmoothing = Smoothing;
              // Through the undo step, as the main window keeps a change.
              Doc U;
              Select(U, C);
              U.T.TrueColor = TrueColor;
              auto BeforeBmp = Copy(*U.T.Bitmap);
              auto BeforeMask = Copy(*U.T.Mask);
              U.Undo.Add(new TUndoBmpItem(U.T.Bitmap, U.T.Mask, Region));
              U.Change(Region);
              ApplySelectionMaskToUndo(U.T, Kind, Flat);
              // From copies of the region only.
              Doc S;
              Select(S, C);
              S.T.TrueColor = TrueColor;
              TBitmap RegionBmp, RegionMask;
              CopyBitmapRect(S.T.Bitmap, &RegionBmp, Region);
              CopyBitmapRect(S.T.Mask, &RegionMask, Region);
              S.Change(Region);
              ASSERT_TRUE(KeepChangeInsideSelection(S.T, Kind, &RegionBmp, &RegionMask, Region, Flat));
              // From copies of the whole layer.
              Doc W;
              Select(W, C);
              W.T.TrueColor = TrueColor;
              W.Change(Region);
              ASSERT_TRUE(KeepChangeInsideSelection(W.T, Kind, BeforeBmp.get(), BeforeMask.get(), Region, Flat));

              ASSERT_TRUE(SameBytes(*U.T.Bitmap, *S.T.Bitmap));
              ASSERT_TRUE(SameBytes(*U.T.Mask, *S.T.Mask));
              ASSERT_TRUE(SameBytes(*U.T.Bitmap, *W.T.Bitmap));
              ASSERT_TRUE(SameBytes(*U.T.Mask, *W.T.Mask));

              // The change is kept where a mask was drawn only in part: both roads gave
              // pixels back and kept others.
              TPoint Origin;
              if (SelectionRestoreMask(S.T, Kind, Region, Origin)) {
                ++Masked;
                const Split P = SplitOf(*S.T.Bitmap, *BeforeBmp, Region);
                EXPECT_GT(P.Restored, 0);
                EXPECT_GT(P.Kept, 0);
              } else {
                const Split P = SplitOf(*S.T.Bitmap, *BeforeBmp, Region);
                EXPECT_EQ(P.Kept, Region.Width() * Region.Height()) << "kept whole";
              }
            }
  SelectionSmoothing = 1;
  // Most of the table goes through a mask.
  EXPECT_GT(Masked, 200);
}

// A plain bitmap and mask with no document around them (as a batch step holds them): the
// selection in the bitmap's own pixels gives what the same selection gives on the layer.
TEST(KeepChangeInsideSelectionTest, APlainBitmapWithNoDocument) {
  const SelectionCase Cases[] = {
      {"ellipse", TShapeCase::Ellipse, TRect(55, 35, 185, 145), false},
      {"inverted star polygon", TShapeCase::Star, TRect(50, 30, 190, 150), true},
  };
  const TRect Region(5, 5, 160, 130);
  for (const SelectionCase& C : Cases)
    for (int Kind : {smkSharp, smkSoft, smkSmooth}) {
      SCOPED_TRACE(std::string(C.Name) + ", kind " + std::to_string(Kind));
      SelectionSmoothing = 2;
      Doc Ref;
      Select(Ref, C);
      auto Before = Copy(*Ref.T.Bitmap);
      auto BeforeMask = Copy(*Ref.T.Mask);
      Ref.Change(Region);
      ASSERT_TRUE(KeepChangeInsideSelection(Ref.T, Kind, Before.get(), BeforeMask.get(), Region));

      Doc Src;
      auto Bitmap = Copy(*Src.T.Bitmap);
      auto Mask = Copy(*Src.T.Mask);
      TShapeManager Shapes;
      TSelMaskTarget T;
      T.Bitmap = Bitmap.get();
      T.Mask = Mask.get();
      T.Shapes = &Shapes;
      Doc Frame;
      Select(Frame, C);
      Shapes.Assign(&Frame.Shapes);
      T.Visible = true;
      T.Shape = Frame.T.Shape;
      T.Invert = Frame.T.Invert;
      T.BmpSelRect = Frame.T.BmpSelRect;
      OffsetRect(T.BmpSelRect, -LayerPos.X, -LayerPos.Y);
      for (int Y = Region.Top; Y < Region.Bottom; ++Y)
        for (int X = Region.Left * 3; X < Region.Right * 3; ++X) {
          Bitmap->ScanLine(Y)[X] = static_cast<uint8_t>(255 - Bitmap->ScanLine(Y)[X]);
          Mask->ScanLine(Y)[X] = static_cast<uint8_t>(255 - Mask->ScanLine(Y)[X]);
        }
      ASSERT_TRUE(KeepChangeInsideSelection(T, Kind, Before.get(), BeforeMask.get(), Region));
      EXPECT_TRUE(SameBytes(*Ref.T.Bitmap, *Bitmap));
      EXPECT_TRUE(SameBytes(*Ref.T.Mask, *Mask));
      const Split P = SplitOf(*Bitmap, *Before, Region);
      EXPECT_GT(P.Restored, 0);
      EXPECT_GT(P.Kept, 0);
    }
  SelectionSmoothing = 1;
}

// The bitmap alone (no before mask), as the contour and the other effects keep a change:
// the same bitmap as through the undo step, for sharp and smoothed edges of ellipses and
// rounded rectangles inside the layer, inverted, near its edge and over its corner, the
// changed region in part, whole, and cut by the shape.
TEST(KeepChangeInsideSelectionTest, TheBitmapAloneGivesWhatTheUndoStepGives) {
  const SelectionCase Cases[] = {
      {"ellipse", TShapeCase::Ellipse, TRect(55, 35, 185, 145), false},
      {"inverted ellipse", TShapeCase::Ellipse, TRect(55, 35, 185, 145), true},
      {"flat ellipse", TShapeCase::Ellipse, TRect(40, 60, 195, 100), false},
      {"ellipse near the layer's edge", TShapeCase::Ellipse, TRect(32, 22, 150, 120), false},
      {"ellipse over the layer's corner", TShapeCase::Ellipse, TRect(0, 0, 90, 70), false},
      {"rounded rectangle", TShapeCase::RoundRect, TRect(45, 30, 200, 150), false},
      {"inverted rounded rectangle", TShapeCase::RoundRect, TRect(45, 30, 200, 150), true},
      {"small rounded rectangle", TShapeCase::RoundRect, TRect(90, 70, 97, 75), false},
  };
  const TRect Regions[] = {TRect(12, 8, 150, 128), TRect(0, 0, LayerW, LayerH), TRect(60, 40, 100, 70)};
  for (const SelectionCase& C : Cases)
    for (int Kind : {smkSharp, smkSmooth})
      for (int Smoothing : {0, 1})
        for (const TRect& Region : Regions) {
          SCOPED_TRACE(std::string(C.Name) + ", kind " + std::to_string(Kind) + ", smoothing " +
                       std::to_string(Smoothing) + ", region " + std::to_string(Region.Width()));
          SelectionSmoothing = Smoothing;
          Doc U;
          Select(U, C);
          auto BeforeBmp = Copy(*U.T.Bitmap);
          U.Undo.Add(new TUndoBmpItem(U.T.Bitmap, U.T.Mask, Region));
          U.Change(Region);
          ApplySelectionMaskToUndo(U.T, Kind, false);
          for (const bool WholeLayer : {false, true}) {
            Doc S;
            Select(S, C);
            TBitmap RegionBmp;
            CopyBitmapRect(S.T.Bitmap, &RegionBmp, Region);
            S.Change(Region);
            auto ChangedMask = Copy(*S.T.Mask);
            ASSERT_TRUE(KeepChangeInsideSelection(S.T, Kind, WholeLayer ? BeforeBmp.get() : &RegionBmp, nullptr,
                                                  Region));
            EXPECT_TRUE(SameBytes(*U.T.Bitmap, *S.T.Bitmap)) << (WholeLayer ? "whole layer" : "region");
            EXPECT_TRUE(SameBytes(*ChangedMask, *S.T.Mask));
          }
        }
  SelectionSmoothing = 1;
}

TEST(KeepChangeInsideSelectionTest, BeforePicturesThatDoNotFitChangeNothing) {
  const TRect Region(10, 10, 90, 70);
  struct {
    const char* Name;
    TRect BeforeSize;
    TPixelFormat Format;
    bool WithMask;
  } Cases[] = {
      {"a size of neither the region nor the layer", TRect(0, 0, 81, 60), TPixelFormat::pf24bit, false},
      {"a mask of another size", TRect(0, 0, 80, 60), TPixelFormat::pf24bit, true},
      {"not 24-bit", TRect(0, 0, 80, 60), TPixelFormat::pf32bit, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc D;
    Select(D, {"ellipse", TShapeCase::Ellipse, TRect(40, 30, 160, 120), false});
    D.Change(Region);
    auto Changed = Copy(*D.T.Bitmap);
    auto ChangedMask = Copy(*D.T.Mask);
    auto Before = SolidBitmap(C.BeforeSize.Width(), C.BeforeSize.Height(), clRed, C.Format);
    auto BadMask = SolidBitmap(33, 33, clBlack);
    EXPECT_FALSE(KeepChangeInsideSelection(D.T, smkSmooth, Before.get(), C.WithMask ? BadMask.get() : nullptr,
                                           Region));
    EXPECT_TRUE(SameBytes(*Changed, *D.T.Bitmap));
    EXPECT_TRUE(SameBytes(*ChangedMask, *D.T.Mask));
  }
}

TEST(KeepChangeInsideSelectionTest, OnlyTheTargetsGivenComeBack) {
  const TRect Region(0, 0, LayerW, LayerH);
  const SelectionCase Sel{"ellipse", TShapeCase::Ellipse, TRect(40, 30, 160, 120), false};
  // Without a before mask the mask keeps its whole change, the bitmap is kept inside.
  {
    Doc D;
    Select(D, Sel);
    auto Before = Copy(*D.T.Bitmap);
    D.Change(Region);
    auto ChangedMask = Copy(*D.T.Mask);
    ASSERT_TRUE(KeepChangeInsideSelection(D.T, smkSharp, Before.get(), nullptr, Region));
    EXPECT_TRUE(SameBytes(*ChangedMask, *D.T.Mask));
    // The layer's corner lies outside the ellipse, its middle inside.
    EXPECT_EQ(PixelAt(*D.T.Bitmap, 0, 0), PixelAt(*Before, 0, 0));
    EXPECT_NE(PixelAt(*D.T.Bitmap, 70, 55), PixelAt(*Before, 70, 55));
  }
  // No frame shown: the whole change stays, and that is no fault.
  {
    Doc D;
    Select(D, Sel);
    D.T.Visible = false;
    auto Before = Copy(*D.T.Bitmap);
    D.Change(Region);
    auto Changed = Copy(*D.T.Bitmap);
    EXPECT_TRUE(KeepChangeInsideSelection(D.T, smkSmooth, Before.get(), nullptr, Region));
    EXPECT_TRUE(SameBytes(*Changed, *D.T.Bitmap));
  }
  // A region off the layer leaves everything.
  {
    Doc D;
    Select(D, Sel);
    auto Before = Copy(*D.T.Bitmap);
    EXPECT_TRUE(KeepChangeInsideSelection(D.T, smkSmooth, Before.get(), nullptr, TRect(500, 500, 600, 600)));
    EXPECT_TRUE(SameBytes(*Before, *D.T.Bitmap));
  }
}

}  // namespace
