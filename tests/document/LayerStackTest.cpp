// The layers above the background following a flip or a turn of the whole image.
#include <gtest/gtest.h>

#include "LayerFixtures.h"
#include "document/LayerStack.h"

namespace {

using namespace gwtest;

// A background of 20 x 10 (10 x 20 when already turned, as the callers turn it first), a
// bitmap layer of 4 x 3 at (3, 2) with a mask, a layer covering the whole untransformed
// background, a colour layer and a text layer at (5, 6), 11 x 3 for "Hello".
struct TStack {
  TFakeTextHook Hook;
  TMyImageLayered Image;
  explicit TStack(bool Turned, const QString& Text = QStringLiteral("Hello")) {
    auto Bkg = TestPicture(Turned ? 10 : 20, Turned ? 20 : 10, 1);
    Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    auto Pic = TestPicture(4, 3, 9);
    auto Mask = MakeBitmap(4, 3, [](int x, int y) { return x + y < 3 ? clBlack : clWhite; });
    Image.AddLayer(Pic.get(), Mask.get(), TPoint{3, 2}, 100, QStringLiteral("#1"));
    auto Full = TestPicture(20, 10, 4);
    Image.AddLayer(Full.get(), nullptr, TPoint{0, 0}, 100, QStringLiteral("#2"));
    Image.AddLayerColor(clRed, 50, false, QStringLiteral("#3"));
    auto* T = new TFakeText;
    T->Text = Text;
    const int I = Image.AddLayerData(T, QStringLiteral("#4"));
    Image.Layers()->GetItem(I)->Pos = TPoint{5, 6};
    T->PrepareBitmaps(Image.Layers()->GetItem(I));
  }
  TLayerItem* Layer(int I) { return Image.Layers()->GetItem(I); }
};

TEST(LayerStack, FlipTurnPlacesEachLayerInTheTransformedBackground) {
  struct Case {
    int Kind;
    TPoint Bitmap;  // the 4 x 3 layer (3 x 4 after a quarter turn)
    TPoint Text;    // the 11 x 3 text block, which is not redrawn by the fake payload
  } Cases[] = {
      {1, {3, 5}, {5, 1}},     // top-bottom in 20 x 10
      {2, {13, 2}, {4, 6}},    // left-right
      {5, {13, 5}, {4, 1}},    // half turn
      {3, {5, 3}, {-7, 5}},    // clockwise into 10 x 20: x' = 10 - y - w', y' = x
      {4, {2, 13}, {6, 12}},   // counter-clockwise: x' = y, y' = 20 - x - h'
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    const bool Turned = C.Kind == 3 || C.Kind == 4;
    TStack S(Turned);
    auto Pic = TestPicture(4, 3, 9);
    FlipTurnAllLayers(&S.Image, C.Kind);
    EXPECT_EQ(S.Layer(1)->Pos, C.Bitmap);
    EXPECT_EQ(S.Layer(1)->Bitmap()->Width(), Turned ? 3 : 4);
    EXPECT_EQ(S.Layer(2)->Pos, TPoint(0, 0)) << "a layer covering the background stays on it";
    EXPECT_EQ(S.Layer(3)->Pos, TPoint(0, 0)) << "a colour layer has no position";
    EXPECT_EQ(S.Layer(4)->Pos, C.Text);
  }
  // The pixels follow: a left-right flip mirrors the bitmap layer but not the text.
  TStack S(false);
  auto Pic = TestPicture(4, 3, 9);
  const uint64_t Text = BitmapDigest(*S.Layer(4)->Bitmap());
  FlipTurnAllLayers(&S.Image, 2);
  EXPECT_EQ(GetBitmapPixel(*S.Layer(1)->Bitmap(), 0, 0), GetBitmapPixel(*Pic, 3, 0));
  EXPECT_EQ(GetBitmapPixel(*S.Layer(1)->Mask(), 3, 0) & 0xFF, 0u) << "the mask flips with it";
  EXPECT_EQ(BitmapDigest(*S.Layer(4)->Bitmap()), Text) << "a text layer keeps its reading direction";
}

TEST(LayerStack, AKindAndItsNegativeGiveBackEveryLayerExactly) {
  for (const int Kind : {1, 2, 3, 4, 5, -1, -2, -3, -4, -5}) {
    SCOPED_TRACE(Kind);
    const bool Turned = Kind == 3 || Kind == 4 || Kind == -3 || Kind == -4;
    // A square text block (the fake payload does not redraw a turned text).
    TStack S(false, QStringLiteral("H"));
    TBitmap Original;
    Original.Assign(S.Layer(0)->Bitmap());
    const auto Before = DocumentDigest(S.Image);
    // The background turns first, as the command and its undo do.
    if (Turned) S.Layer(0)->Bitmap()->SetSize(10, 20);
    FlipTurnAllLayers(&S.Image, Kind);
    S.Layer(0)->Bitmap()->Assign(&Original);
    EXPECT_NE(DocumentDigest(S.Image), Before);
    FlipTurnAllLayers(&S.Image, -Kind);
    EXPECT_EQ(DocumentDigest(S.Image), Before);
  }
}

TEST(LayerStack, KindZeroOrOutOfRangeChangesNothing) {
  TStack S(false);
  const auto Before = DocumentDigest(S.Image);
  for (const int Kind : {0, 6, -6, 100}) FlipTurnAllLayers(&S.Image, Kind);
  EXPECT_EQ(DocumentDigest(S.Image), Before);
  FlipTurnAllLayers(nullptr, 1);
}

}  // namespace

namespace {

// Each case: the captions of a stack from the background up, and the next automatic name.
struct TNameCase {
  QStringList Captions;
  const char* Next;
};

TEST(LayerNames, NextCaptionReadsEveryDigit) {
  const TNameCase Cases[] = {
      {{"#0", "#1", "#5", "Ciel"}, "#6"},
      {{"Fond", "Ciel"}, "#1"},
      {{"#0", "#abc"}, "#1"},
      {{"#abc"}, "#1"},
      {{"#0", "#999"}, "#1000"},
      // Past #999 the numbers go on: #1000 is read as 1000, not as 100.
      {{"#0", "#999", "#1000"}, "#1001"},
      {{"#0", "#1000", "#250"}, "#1001"},
      {{"#0", "#12abc", "#3"}, "#4"},
      {{"#0", "#-3"}, "#1"},
      {{"#0", "#"}, "#1"},
      {{"#0", ""}, "#1"},
      {{"#0", "#007"}, "#8"},
  };
  for (const TNameCase& C : Cases) {
    TMyImageLayered Doc;
    for (int I = 0; I < C.Captions.size(); ++I) {
      if (I == 0)
        Doc.AddBackground(4, 4, clWhite, C.Captions[0]);
      else
        Doc.AddLayer(2, 2, clBlack, TPoint(0, 0), 100, C.Captions[I]);
    }
    EXPECT_EQ(NextLayerName(&Doc), QString::fromLatin1(C.Next)) << C.Captions.join(u',').toStdString();
  }
}

TEST(LayerNames, NamesAfterThousandNeverRepeat) {
  TMyImageLayered Doc;
  Doc.AddBackground(4, 4, clWhite, QStringLiteral("#0"));
  Doc.AddLayer(2, 2, clBlack, TPoint(0, 0), 100, QStringLiteral("#998"));
  QStringList Seen;
  for (int I = 0; I < 4; ++I) {
    const QString Name = NextLayerName(&Doc);
    ASSERT_FALSE(Seen.contains(Name)) << Name.toStdString();
    Seen << Name;
    Doc.AddLayer(2, 2, clBlack, TPoint(0, 0), 100, Name);
  }
  EXPECT_EQ(Seen, QStringList({"#999", "#1000", "#1001", "#1002"}));
}

}  // namespace
