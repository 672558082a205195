/*
 * These tests fix the behaviour of the layer model from the bottom up: mask and bitmap helpers,
 * then the single TLayerItem, then TLayerList. Small bitmaps built from literal values let results
 * be compared pixel by pixel. Higher code is reached through global hooks, which the tests replace
 * with lambdas and reset again so that nothing carries over into the next test. TTestData and
 * TFakeImage take the roles of a layer's payload and of the image owning a list, and they record
 * what the model asks of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

using gwtest::GreyBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SolidBitmap;

namespace {

// ---------------------------------------------------------------------------
// Mask tests and bitmap helpers

TEST(LayerUtils, MaskOpaqueAndTransparentAt) {
  TBitmap Empty;
  auto Black = GreyBitmap({{0, 0}, {0, 0}});
  // Rows come first, so (1, 0) holds 255 and (0, 1) holds 254. Full transparency means exactly
  // 255; at 254 the pixel still counts as present.
  auto Mixed = GreyBitmap({{0, 255}, {254, 1}});
  EXPECT_TRUE(IsMaskOpaque(&Empty));
  EXPECT_TRUE(IsMaskOpaque(Black.get()));
  EXPECT_FALSE(IsMaskOpaque(Mixed.get()));
  struct Case {
    const TBitmap* Mask;
    int X, Y;
    bool Expected;
  } Cases[] = {{Mixed.get(), 1, 0, true},  {Mixed.get(), 0, 1, false}, {Mixed.get(), 0, 0, false},
               {Mixed.get(), 2, 0, false}, {Mixed.get(), -1, 0, false}, {Mixed.get(), 1, 2, false},
               {&Empty, 0, 0, false},      {nullptr, 0, 0, false}};
  // Points outside the mask, an empty mask and a null mask give false, so a caller that needs
  // outside points to be transparent has to test the bounds itself, as TLayerItem::IsTransparent
  // must.
  for (const Case& C : Cases) EXPECT_EQ(IsMaskTransparentAt(C.Mask, C.X, C.Y), C.Expected) << C.X << "," << C.Y;
}

TEST(LayerUtils, InitAndClearMaskedPixels) {
  // Starts with another size, another pixel format and the Transparent flag set, so the checks
  // show that InitLayerBitmap resets these and does not merely fill.
  TBitmap B(1, 1, TPixelFormat::pf8bit);
  B.Transparent = true;
  InitLayerBitmap(&B, 3, 2, clRed);
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_FALSE(B.Transparent);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(3, 2, clRed), B));
  // The pixels holding 255 turn white, at (0, 0) and (1, 1). Partly transparent ones such as 254
  // and 128 keep their colour, because they still contribute to the picture.
  auto Mask = GreyBitmap({{255, 254, 0}, {0, 255, 128}});
  ClearMaskedPixels(&B, Mask.get());
  auto Expected = gwtest::BitmapFromPattern({"WRR", "RWR"}, {{'W', clWhite}, {'R', clRed}});
  EXPECT_TRUE(SameBitmaps(*Expected, B));
  auto Untouched = SolidBitmap(3, 2, clRed);
  // An empty or null mask means that nothing is transparent, so nothing may be cleared.
  TBitmap NoMask;
  ClearMaskedPixels(Untouched.get(), &NoMask);
  ClearMaskedPixels(Untouched.get(), nullptr);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(3, 2, clRed), *Untouched));
}

TEST(LayerUtils, ResizeCanvasPlacesTheOldPicture) {
  // The red value is ten times the column, which shows where each column ends up.
  auto B = gwtest::MakeBitmap(8, 2, [](int x, int) { return RGB(x * 10, 0, 0); });
  // Shifts the old picture by (-5, 1) on a canvas of 6 x 3. Old columns 5 to 7 land in 0 to 2, old
  // row 0 in row 1, and the uncovered area becomes white.
  ResizeCanvasBitmap(B.get(), 6, 3, -5, 1);
  auto Expected = gwtest::MakeBitmap(6, 3, [](int x, int y) {
    return (y >= 1 && x < 3) ? RGB((x + 5) * 10, 0, 0) : clWhite;
  });
  EXPECT_TRUE(SameBitmaps(*Expected, *B));
  // An empty bitmap must stay empty. A white 5 x 5 one would, as a mask, turn an opaque layer into
  // a transparent one.
  TBitmap Empty;
  ResizeCanvasBitmap(&Empty, 5, 5, 0, 0);
  EXPECT_TRUE(Empty.Empty());
}

// One run of SpreadEdgeColors and the pixel to look at afterwards. Expected is the colour of the
// pixel that should have been copied to Probe; Probe's own colour means that nothing was found.
struct SpreadCase {
  const char* Name;
  std::vector<std::vector<int>> Mask;
  int Radius;
  TRect Rect;
  TPoint Probe;
  TColor Expected;
};

// Colour of pixel (x, y) of the spreading tests' bitmap: unique per pixel.
TColor SpreadColor(int x, int y) { return RGB(10 + x * 40, 10 + y * 40, 7); }

class SpreadEdgeColorsTest : public ::testing::TestWithParam<SpreadCase> {};

// The mask is indexed by row first, as C.Mask[y][x], while PixelAt and SpreadColor take x first.
TEST_P(SpreadEdgeColorsTest, Probe) {
  const SpreadCase& C = GetParam();
  auto Mask = GreyBitmap(C.Mask);
  const int W = Mask->Width(), H = Mask->Height();
  auto B = gwtest::MakeBitmap(W, H, SpreadColor);
  SpreadEdgeColors(B.get(), Mask.get(), C.Radius, C.Rect);
  EXPECT_EQ(PixelAt(*B, C.Probe.X, C.Probe.Y), C.Expected);
  // Pixels that are not fully transparent never change.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (C.Mask[y][x] != 255) {
        EXPECT_EQ(PixelAt(*B, x, y), SpreadColor(x, y)) << x << "," << y;
      }
}

// Opaque at (0, 0) and (4, 4), both on the square ring at distance 2 around the centre (2, 2), so
// two candidates compete for the centre pixel.
const std::vector<std::vector<int>> Ring5 = {
    {0, 255, 255, 255, 255}, {255, 255, 255, 255, 255}, {255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255}, {255, 255, 255, 255, 0}};
// Opaque at (1, 1) alone, which is at distance 1 from the centre. Radius 1 finds it, radius 2
// passes it by.
const std::vector<std::vector<int>> Inner5 = {
    {255, 255, 255, 255, 255}, {255, 0, 255, 255, 255}, {255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255}, {255, 255, 255, 255, 255}};
// Opaque at (0, 2) alone, in the middle of the left side and at distance 2 from the centre.
const std::vector<std::vector<int>> Side5 = {
    {255, 255, 255, 255, 255}, {255, 255, 255, 255, 255}, {0, 255, 255, 255, 255},
    {255, 255, 255, 255, 255}, {255, 255, 255, 255, 255}};

// In LastOnRingWins the centre takes RGB(170, 170, 7) from (4, 4). With the rectangle starting at
// column 1, the opaque pixel (0, 2) falls outside and the centre keeps RGB(90, 90, 7). The corners
// of a reversed rectangle are put in order first. The names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, SpreadEdgeColorsTest,
    ::testing::Values(
        // Two opaque corners on the ring of radius 2: the last k along the ring wins.
        SpreadCase{"LastOnRingWins", Ring5, 2, NoClipRect, {2, 2}, SpreadColor(4, 4)},
        // Only the ring at the radius is searched, not the rings inside it.
        SpreadCase{"InnerRingIgnored", Inner5, 2, NoClipRect, {2, 2}, SpreadColor(2, 2)},
        SpreadCase{"InnerRingAtRadiusOne", Inner5, 1, NoClipRect, {2, 2}, SpreadColor(1, 1)},
        SpreadCase{"LeftSide", Side5, 2, NoClipRect, {2, 2}, SpreadColor(0, 2)},
        SpreadCase{"RadiusZero", Side5, 0, NoClipRect, {2, 2}, SpreadColor(2, 2)},
        // Outside the rectangle the mask reads transparent.
        SpreadCase{"OutsideRectIsTransparent", Side5, 2, {1, 0, 5, 5}, {2, 2}, SpreadColor(2, 2)},
        SpreadCase{"ReversedRect", Side5, 2, {5, 5, 0, 0}, {2, 2}, SpreadColor(0, 2)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The axis with the stronger change decides, whether the picture shrinks or grows, and fractions
// round up: 10 to 3 is a factor of 3.33 and gives 4, 200 to 300 gives 2. An unchanged size gives
// 0. Shrinking 100 to 1 gives 77 and not 100.
TEST(LayerUtils, SpreadRadiusFromTheScale) {
  struct Case {
    int SW, SH, W, H, Radius;
  } Cases[] = {{200, 100, 100, 50, 2}, {200, 100, 400, 200, 2}, {200, 100, 400, 50, 2}, {200, 100, 20, 10, 10},
               {1000, 100, 1000, 1, 77}, {200, 100, 200, 100, 0}, {200, 100, 300, 100, 2}, {10, 10, 3, 10, 4}};
  for (const Case& C : Cases) {
    TBitmap B(C.SW, C.SH);
    EXPECT_EQ(SpreadRadius(&B, C.W, C.H), C.Radius) << C.SW << "x" << C.SH << " -> " << C.W << "x" << C.H;
  }
}

TEST(LayerUtils, HooksReachTheHigherLayers) {
  ResetLayerUtilsHooks();
  TBitmap A(2, 2), Bm, M;
  // With no hook set the calls still work and return 0; for the split that means no transparency
  // was found.
  EXPECT_EQ(ShowInvalidDataMessage(), 0);
  EXPECT_EQ(SplitLayerBitmap(&A, &Bm, &M), 0);
  int Shown = 0;
  bool White = true;
  // Gives 4 on the first call and 0 later, so the expected 4 also shows that the earlier call did
  // not reach this hook.
  LayerUtilsHooks.ShowInvalidDataMessage = [&] { return ++Shown == 1 ? 4 : 0; };
  // Returns 2 just for the very bitmap the caller passed in, so a copy made on the way would be
  // noticed.
  LayerUtilsHooks.SplitBitmapMask = [&](const TBitmap* G, TBitmap*, TBitmap*) { return G == &A ? 2 : -1; };
  LayerUtilsHooks.JoinBitmap32 = [&](const TBitmap*, const TBitmap*, TBitmap* D, bool W) {
    // White starts as true, so the false expected below can only come from the argument handed to
    // the hook.
    White = W;
    D->SetSize(7, 7);
  };
  EXPECT_EQ(ShowInvalidDataMessage(), 4);
  EXPECT_EQ(SplitLayerBitmap(&A, &Bm, &M), 2);
  TBitmap Dest;
  JoinLayerBitmap(&A, &M, &Dest);
  EXPECT_FALSE(White);
  EXPECT_EQ(Dest.Width(), 7);
  ResetLayerUtilsHooks();
  // The hooks hold references to local variables of this test, so they have to be gone before it
  // ends.
  EXPECT_FALSE(LayerUtilsHooks.JoinBitmap32);
}

// Used without the main window, the layer bitmaps still split and join: a layer made
// from a picture with alpha keeps its transparency instead of coming out empty.
TEST(LayerUtils, DefaultSplitAndJoinKeepPixelsAndAlpha) {
  ResetLayerUtilsHooks();
  TBitmap A(3, 2, TPixelFormat::pf32bit);
  // Covers both ends and values between them, with an opaque and a partly transparent pixel in
  // each row.
  const uint8_t Alpha[2][3] = {{255, 128, 0}, {10, 255, 200}};
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) {
      // Four bytes per pixel in the order blue, green, red, alpha. Blue follows the column, green
      // the row and red is fixed, so swapped channels or axes would show up.
      uint8_t* P = A.ScanLine(Y) + X * 4;
      P[0] = uint8_t(10 * X), P[1] = uint8_t(20 * Y), P[2] = 77, P[3] = Alpha[Y][X];
    }
  TBitmap Colours, Mask;
  // The result tells where the transparency came from: 2 for an alpha channel, 1 for a key colour
  // and 0 for none, as the cases below show.
  EXPECT_EQ(SplitLayerBitmap(&A, &Colours, &Mask), 2);
  ASSERT_EQ(Colours.PixelFormat(), TPixelFormat::pf24bit);
  ASSERT_EQ(Mask.Width(), 3);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) {
      EXPECT_EQ(Colours.ScanLine(Y)[X * 3], 10 * X);
      EXPECT_EQ(Colours.ScanLine(Y)[X * 3 + 1], 20 * Y);
      EXPECT_EQ(Colours.ScanLine(Y)[X * 3 + 2], 77);
      // A mask runs against alpha: alpha 255 becomes 0, 10 becomes 245 and 0 becomes 255.
      EXPECT_EQ(Mask.ScanLine(Y)[X * 3], 255 - Alpha[Y][X]);
    }
  TBitmap Back;
  JoinLayerBitmap(&Colours, &Mask, &Back);
  ASSERT_EQ(Back.PixelFormat(), TPixelFormat::pf32bit);
  // The join turns the mask back into alpha, so whole rows of 3 pixels by 4 bytes must match. That
  // includes the colour under alpha 0, which neither step may wipe.
  for (int Y = 0; Y < 2; ++Y)
    EXPECT_EQ(0, memcmp(Back.ScanLine(Y), A.ScanLine(Y), 12)) << "row " << Y;

  // A key colour gives its mask; alpha 0 everywhere counts as no alpha.
  TBitmap K(2, 1);
  K.Canvas()->SetPixel(0, 0, clRed);
  K.Canvas()->SetPixel(1, 0, clBlue);
  K.Transparent = true;
  K.SetTransparentColor(clBlue);
  EXPECT_EQ(SplitLayerBitmap(&K, &Colours, &Mask), 1);
  // Bytes 0 and 3 are the first bytes of the two mask pixels: red stays opaque, and blue, the key
  // colour, becomes transparent.
  EXPECT_EQ(Mask.ScanLine(0)[0], 0);
  EXPECT_EQ(Mask.ScanLine(0)[3], 255);
  // Taken literally, zero alpha everywhere would make the layer invisible. It is read as an unused
  // channel instead, and the empty mask leaves the layer opaque.
  TBitmap Clear(2, 2, TPixelFormat::pf32bit);
  for (int Y = 0; Y < 2; ++Y) memset(Clear.ScanLine(Y), 0, 8);
  EXPECT_EQ(SplitLayerBitmap(&Clear, &Colours, &Mask), 0);
  EXPECT_TRUE(Mask.Empty());
  EXPECT_EQ(Colours.Width(), 2);
}

// ---------------------------------------------------------------------------
// Layers

// A payload that records its value and how it was copied.
class TTestData : public TLayerData {
 public:
  explicit TTestData(int Value = 0) : Value(Value) {}
  int Value;
  int Assigned = 0;
  // A null source or one of another type ends up as -1, because dynamic_cast gives null for both.
  // The counter tells a payload that was never touched from one that was given an equal value.
  void Assign(const TLayerData* NewData) override {
    ++Assigned;
    const auto* D = dynamic_cast<const TTestData*>(NewData);
    Value = D ? D->Value : -1;
  }
  void SaveToStream(QIODevice&) override {}
  void LoadFromStream(QIODevice&) override {}
  void PrepareBitmaps(TLayerItem*) override {}
};

// The layer hooks are global. Resetting them on both sides of a test keeps lambdas that refer to a
// finished test's variables from being called.
class LayerItemTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLayerHooks(); }
  void TearDown() override { ResetLayerHooks(); }
};

TEST_F(LayerItemTest, ValuesAfterCreate) {
  TLayerItem L;
  EXPECT_TRUE(L.Caption.isEmpty());
  EXPECT_TRUE(L.Visible);
  EXPECT_FALSE(L.Locked);
  EXPECT_EQ(L.BlendMode, 0);
  EXPECT_EQ(L.LayerType, TLayerType::ltBitmap);
  EXPECT_EQ(L.Color, clWhite);
  EXPECT_EQ(L.Color2, 0);
  EXPECT_EQ(L.Pos, (TPoint{0, 0}));
  // A fresh item is fully transparent although Visible is true, so code creating one directly has
  // to set the opacity before anything shows.
  EXPECT_EQ(L.Opacity, 0);
  EXPECT_TRUE(L.Bitmap()->Empty());
  EXPECT_TRUE(L.Mask()->Empty());
  EXPECT_EQ(L.Data(), nullptr);
  EXPECT_EQ(L.Transformation(), nullptr);
  EXPECT_EQ(L.AdjustInfos, TAdjustLayerInfos{});
  EXPECT_DOUBLE_EQ(L.AdjustInfos.Gamma, 1.0);
  // The shadow values are ready for use while the shadow itself is off, so switching DrawShadow on
  // is enough to get a shadow.
  const TLayerShadowInfos S = L.ShadowInfos;
  EXPECT_FALSE(S.DrawShadow);
  EXPECT_EQ(S.Color, 0);
  EXPECT_EQ(S.DX, 7);
  EXPECT_EQ(S.DY, 7);
  EXPECT_EQ(S.Opacity, 80);
  EXPECT_EQ(S.Blur, 7u);
  EXPECT_EQ(S.Style, TLayerShadowStyle::lstBlur);
}

// The values differ from the ones a new item has according to ValuesAfterCreate, so a property
// left out of the copy shows up in the comparison. A new property of TLayerItem belongs here and
// in the test below.
void FillProperties(TLayerItem& L) {
  L.Caption = "#3";
  L.Visible = false;
  L.Locked = true;
  L.BlendMode = 12;
  L.Reserved1 = -4;
  L.Reserved2 = 9;
  L.Tag = 77;
  L.LayerType = TLayerType::ltColor;
  L.Color = clRed;
  L.Color2 = 1;
  L.Pos = {-3, 8};
  L.Opacity = 60;
  L.AdjustInfos.Luminosity = 30;
  L.AdjustInfos.Gamma = 1.4;
  L.ShadowInfos.DrawShadow = true;
  L.ShadowInfos.Blur = 20;
}

TEST_F(LayerItemTest, AssignPropertiesLeavesPixels) {
  TLayerItem Src, Dst;
  FillProperties(Src);
  // Gives the source pixels that must stay behind; the check at the end expects the target's
  // bitmap to be still empty.
  Src.Bitmap()->SetSize(4, 4);
  Dst.AssignProperties(&Src);
  EXPECT_EQ(Dst.Caption, QString("#3"));
  EXPECT_FALSE(Dst.Visible);
  EXPECT_TRUE(Dst.Locked);
  EXPECT_EQ(Dst.BlendMode, 12);
  EXPECT_EQ(Dst.Reserved1, -4);
  EXPECT_EQ(Dst.Reserved2, 9);
  EXPECT_EQ(Dst.Tag, 77);
  EXPECT_EQ(Dst.LayerType, TLayerType::ltColor);
  EXPECT_EQ(Dst.Color, clRed);
  EXPECT_EQ(Dst.Color2, 1);
  EXPECT_EQ(Dst.Pos, (TPoint{-3, 8}));
  EXPECT_EQ(Dst.Opacity, 60);
  EXPECT_EQ(Dst.AdjustInfos, Src.AdjustInfos);
  EXPECT_EQ(Dst.ShadowInfos, Src.ShadowInfos);
  EXPECT_TRUE(Dst.Bitmap()->Empty());
}

TEST_F(LayerItemTest, AssignCopiesPixelsAndPayload) {
  TLayerItem Src;
  Src.LayerType = TLayerType::ltData;
  Src.Bitmap()->Assign(SolidBitmap(3, 2, clBlue).get());
  Src.Mask()->Assign(GreyBitmap({{0, 255, 9}, {1, 2, 3}}).get());
  Src.SetData(new TTestData(42));
  // A data layer's payload can be copied if the target already has one or if the hook creates one.
  // With neither, the target ends up without a payload, since the item cannot know which class to
  // create.
  struct Case {
    bool Hook;
    bool OwnPayload;
    int ExpectedValue;  // -100: no payload afterwards
  } Cases[] = {{true, false, 42}, {true, true, 42}, {false, false, -100}, {false, true, 42}};
  for (const Case& C : Cases) {
    ResetLayerHooks();
    int HookCalls = 0;
    if (C.Hook)
      OnNeedLayerData = [&](TLayerItem* Item) {
        ++HookCalls;
        // Creates a payload just where none exists. The value 42 must then come from the copy that
        // follows, as a new TTestData starts at 0.
        if (!Item->Data()) Item->SetData(new TTestData);
      };
    TLayerItem Dst;
    if (C.OwnPayload) Dst.SetData(new TTestData(5));
    Dst.Assign(&Src);
    EXPECT_EQ(HookCalls, C.Hook ? 1 : 0);
    if (C.ExpectedValue == -100) {
      EXPECT_EQ(Dst.Data(), nullptr);
    } else {
      ASSERT_NE(Dst.Data(), nullptr);
      EXPECT_EQ(static_cast<TTestData*>(Dst.Data())->Value, C.ExpectedValue);
      // The payload is copied and not shared, so editing one layer cannot change the other; the
      // bitmaps are held to the same rule below.
      EXPECT_NE(Dst.Data(), Src.Data());
    }
    EXPECT_NE(Dst.Bitmap(), Src.Bitmap());
    EXPECT_TRUE(SameBitmaps(*Src.Bitmap(), *Dst.Bitmap()));
    EXPECT_TRUE(SameBitmaps(*Src.Mask(), *Dst.Mask()));
    EXPECT_EQ(Dst.LayerType, TLayerType::ltData);
  }
  // A bitmap layer takes no payload.
  ResetLayerHooks();
  TLayerItem Plain;
  Plain.Bitmap()->Assign(SolidBitmap(1, 1, clRed).get());
  TLayerItem Dst;
  Dst.SetData(new TTestData(5));
  Dst.Assign(&Plain);
  // Dst keeps its old payload, but Assign is not called on it, because the source is not a data
  // layer.
  EXPECT_EQ(static_cast<TTestData*>(Dst.Data())->Assigned, 0);
  // A source without payload hands none to the hook but still to an existing payload.
  TLayerItem NoPayload;
  NoPayload.LayerType = TLayerType::ltData;
  int HookCalls = 0;
  OnNeedLayerData = [&](TLayerItem*) { ++HookCalls; };
  Dst.Assign(&NoPayload);
  EXPECT_EQ(HookCalls, 0);
  // The payload is told about the missing source through Assign with null, which TTestData turns
  // into -1.
  EXPECT_EQ(static_cast<TTestData*>(Dst.Data())->Value, -1);
}

TEST_F(LayerItemTest, CheckCreateMaskByKind) {
  // The cases follow three rules: bitmap and data layers get a mask of the bitmap's size, filled
  // with 0 or with 255 if Transparent is set; colour and adjustment layers get none; an existing
  // mask is left alone.
  struct Case {
    TLayerType Type;
    bool HasMask;
    bool Transparent;
    int Expected;  // first byte of the mask afterwards, -1 for an empty mask
  } Cases[] = {{TLayerType::ltBitmap, false, false, 0}, {TLayerType::ltBitmap, false, true, 255}, {TLayerType::ltData, false, true, 255},
               {TLayerType::ltColor, false, false, -1}, {TLayerType::ltAdjust, false, true, -1},  {TLayerType::ltBitmap, true, true, 100}};
  for (const Case& C : Cases) {
    TLayerItem L;
    L.LayerType = C.Type;
    L.Bitmap()->Assign(SolidBitmap(4, 3, clRed).get());
    // The value 100 is neither 0 nor 255, so a mask that was replaced by mistake could not pass
    // for the old one.
    if (C.HasMask) L.Mask()->Assign(GreyBitmap({{100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}}).get());
    L.CheckCreateMask(C.Transparent);
    if (C.Expected < 0) {
      EXPECT_TRUE(L.Mask()->Empty());
    } else {
      EXPECT_TRUE(SameBitmaps(*SolidBitmap(4, 3, RGB(C.Expected, C.Expected, C.Expected)), *L.Mask()))
          << int(C.Type) << " " << C.Transparent;
    }
  }
}

TEST_F(LayerItemTest, IsTransparentInLayerCoordinates) {
  TLayerItem L;
  // A position far from the origin exposes a mix-up of coordinates: if image coordinates were
  // expected, (0, 0) would be outside the layer and (100, 100) inside, the reverse of what is
  // checked.
  L.Pos = {100, 100};
  L.Bitmap()->SetSize(2, 2);
  EXPECT_FALSE(L.IsTransparent({0, 0}));
  // Points outside the bitmap count as transparent even without a mask, whereas inside it a
  // missing mask means opaque.
  EXPECT_TRUE(L.IsTransparent({2, 0}));
  EXPECT_TRUE(L.IsTransparent({0, -1}));
  EXPECT_TRUE(L.IsTransparent({100, 100}));
  L.Mask()->Assign(GreyBitmap({{255, 254}, {0, 255}}).get());
  EXPECT_TRUE(L.IsTransparent({0, 0}));
  EXPECT_FALSE(L.IsTransparent({1, 0}));
  EXPECT_FALSE(L.IsTransparent({0, 1}));
  EXPECT_TRUE(L.IsTransparent({1, 1}));
}

TEST_F(LayerItemTest, BoundsRectFollowsThePendingTransformation) {
  TLayerItem L;
  L.Pos = {5, -2};
  L.Bitmap()->SetSize(10, 4);
  EXPECT_EQ(L.BoundsRect(), (TRect{5, -2, 15, 2}));
  auto* T = new TAffineTransformation;
  T->SetSrcRect({0, 0, 10, 4});
  T->Scale(2, 3);
  T->Translate(20, 30);
  // Read from the transformation itself, so the test depends on its bounds being passed on and not
  // on how scaling and moving combine.
  const TRect Expected = T->GetBounds();
  L.SetTransformation(T);
  EXPECT_EQ(L.BoundsRect(), Expected);
  // Makes sure that the transformed bounds really differ from the plain ones; otherwise the check
  // before would prove nothing.
  EXPECT_NE(L.BoundsRect(), (TRect{5, -2, 15, 2}));
  // A pending transformation leaves position and bitmap alone, so dropping it brings back the old
  // bounds.
  L.ClearTransform();
  EXPECT_EQ(L.Transformation(), nullptr);
  EXPECT_EQ(L.BoundsRect(), (TRect{5, -2, 15, 2}));
}

TEST_F(LayerItemTest, DisplayCaptionThroughTheHook) {
  TLayerItem L;
  L.Caption = "#0";
  EXPECT_EQ(L.DisplayCaption(), QString("#0"));
  // The hook receives the text to show and may change it. Caption itself keeps the stored "#0",
  // and a name the hook does not know, such as "Sky", passes through unchanged.
  OnGetLayerCaption = [](TLayerItem*, QString& S) {
    if (S == "#0") S = "Fond";
  };
  EXPECT_EQ(L.DisplayCaption(), QString("Fond"));
  EXPECT_EQ(L.Caption, QString("#0"));
  L.Caption = "Sky";
  EXPECT_EQ(L.DisplayCaption(), QString("Sky"));
}

TEST_F(LayerItemTest, ClearBitmapsEmptiesAllThree) {
  TLayerItem L;
  L.Bitmap()->SetSize(3, 3);
  L.Mask()->SetSize(3, 3);
  L.MaskNot()->SetSize(3, 3);
  L.ClearBitmaps();
  EXPECT_TRUE(L.Bitmap()->Empty());
  EXPECT_TRUE(L.Mask()->Empty());
  EXPECT_TRUE(L.MaskNot()->Empty());
}

// An image that records what its list asks of it.
class TFakeImage : public TLayerListOwner {
 public:
  int Index = 0;
  int Repaints = 0;
  int ViewCleared = 0;
  void LayersChanged() override { ++Repaints; }
  int LayerIndex() const override { return Index; }
  // Takes whatever the list sets without checking it, so the tests see the exact index that the
  // list worked out.
  void SetLayerIndex(int I) override { Index = I; }
  void ClearViewBitmap() override { ++ViewCleared; }
};

TLayerItem* Named(const char* Name) {
  auto* L = new TLayerItem;
  L->Caption = Name;
  return L;
}

// Joins the captions from bottom to top, so that an order such as "ACB" can be checked in one
// comparison.
std::string Names(const TLayerList& List) {
  std::string S;
  for (int i = 0; i < List.Count(); ++i) S += List.Items(i)->Caption.toStdString();
  return S;
}

TEST(LayerList, ListOperationsAskForARepaint) {
  TFakeImage Image;
  TLayerList List(&Image);
  EXPECT_EQ(List.Add(Named("A")), 0);
  EXPECT_EQ(List.Add(Named("B")), 1);
  List.Insert(1, Named("C"));
  EXPECT_EQ(Names(List), "ACB");
  List.Exchange(0, 2);
  EXPECT_EQ(Names(List), "BCA");
  // Move takes the layer out first and then inserts it: "BCA" without B is "CA", and B at index 2
  // gives "CAB". Exchange, in contrast, leaves the layers in between where they are.
  List.Move(0, 2);
  EXPECT_EQ(Names(List), "CAB");
  List.Move(2, 0);
  EXPECT_EQ(Names(List), "BCA");
  // Two calls of Add, one Insert, one Exchange and two Moves, with one repaint for each.
  EXPECT_EQ(Image.Repaints, 6);
  EXPECT_EQ(List.IndexOf(List.Items(1)), 1);
  TLayerItem Stranger;
  EXPECT_EQ(List.IndexOf(&Stranger), -1);
  // One past the end gives null instead of reading beyond the list.
  EXPECT_EQ(List.Items(3), nullptr);
  // SetItem hands the replaced layer back.
  std::unique_ptr<TLayerItem> Old = List.SetItem(1, Named("D"));
  EXPECT_EQ(Old->Caption, QString("C"));
  EXPECT_EQ(Names(List), "BDA");
  // An index outside the list replaces nothing: no old layer comes back and the count stays at 3.
  EXPECT_EQ(List.SetItem(5, Named("E")), nullptr);
  EXPECT_EQ(List.Count(), 3);
}

TEST(LayerList, DeleteKeepsTheCurrentIndexInside) {
  TFakeImage Image;
  TLayerList List(&Image);
  List.Add(Named("A"));
  List.Add(Named("B"));
  List.Add(Named("C"));
  Image.Index = 2;
  List.Delete(2);
  // The current layer was the last one and is gone, so the index steps back from 2 to the new last
  // layer, 1.
  EXPECT_EQ(Image.Index, 1);
  Image.Index = 0;
  List.Delete(1);
  // Deleting a layer above the current one leaves the index as it is.
  EXPECT_EQ(Image.Index, 0);
  List.Delete(0);
  // With the last layer gone there is no valid index, which -1 expresses. A further Delete on the
  // empty list has no effect.
  EXPECT_EQ(Image.Index, -1);
  EXPECT_EQ(List.Count(), 0);
  List.Delete(0);
  EXPECT_EQ(List.Count(), 0);
}

TEST(LayerList, ClearAndAssign) {
  TFakeImage Image, Other;
  TLayerList List(&Image), Source(&Other);
  Source.Add(Named("A"));
  Source.Add(Named("B"));
  Source.Items(1)->Bitmap()->Assign(SolidBitmap(2, 2, clRed).get());
  List.Add(Named("X"));
  Image.Index = 0;
  List.Assign(&Source);
  EXPECT_EQ(Names(List), "AB");
  // The old content is replaced and not added to: X is gone, and the index points to the first of
  // the new layers.
  EXPECT_EQ(Image.Index, 0);
  EXPECT_EQ(Image.ViewCleared, 1);
  // The layers are copies with bitmaps of their own, so both lists can be changed or destroyed
  // independently.
  EXPECT_NE(List.Items(1), Source.Items(1));
  EXPECT_TRUE(SameBitmaps(*Source.Items(1)->Bitmap(), *List.Items(1)->Bitmap()));
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(Image.Index, -1);
  // Clear and Assign drop the owner's view bitmap once each, since it may still show layers that
  // no longer exist.
  EXPECT_EQ(Image.ViewCleared, 2);
  // Assigning an empty list leaves the index at -1.
  TLayerList Empty(nullptr);
  // The source has no owner, which is allowed: Assign informs the image of the target list.
  List.Assign(&Empty);
  EXPECT_EQ(Image.Index, -1);
}

}  // namespace
