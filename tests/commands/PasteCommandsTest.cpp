// The Edit menu's pastes run by the runner on a layered document with no window, handed
// the picture as the shell hands what it read off the clipboard: the layer each adds (its
// place, pixels, mask, opacity and blend mode), the paste into the selection (centred,
// fitted, kept to the shape), the alpha channel written, that Undo and Redo give the image
// back and again, and that each refuses, making no step, with nothing to paste, on an image
// that is not true colour, or with a selection that holds no pixel of the layer.
#include <gtest/gtest.h>

#include <QStringList>

#include "commands/CommandRunner.h"
#include "commands/PasteCommands.h"
#include "commands/RunnerHost.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Keeps the messages the runner tells, in order, so a test can check that a success says nothing
// and that a refusal says exactly its one message.
class TToldHost : public IRunnerHost {
 public:
  QStringList Told;
  void Tell(const QString& Message) override { Told << Message; }
};

// A white 40 x 30 picture with a layer #1 above it (10 x 8 at (2, 3), its left half
// opaque, its right half half transparent), #1 current.
std::unique_ptr<TDocument> MakeImage() {
  auto D = std::make_unique<TDocument>(20, TImageSourceType::srcFile);
  TMyImageLayered* I = D->Image();
  I->AddBackground(SolidBitmap(40, 30, clWhite).get(), nullptr, QStringLiteral("#0"));
  // In a mask black is opaque and white is transparent, so the grey of 128 on columns 5 to 9 lets
  // about half through.
  auto M1 = MakeBitmap(10, 8, [](int x, int) { return x < 5 ? clBlack : TColor(RGB(128, 128, 128)); });
  I->AddLayer(TestPicture(10, 8, 2).get(), M1.get(), TPoint(2, 3), 100, QStringLiteral("#1"));
  I->SetLayerIndex(1);
  // The pastes need a true colour image; the refusal test lowers this count to 256 to see them
  // turned down.
  D->SetColorCount(16777216);
  return D;
}

// Index 0 is the background, and the layers above it follow in order. The pointer is borrowed from
// the document.
TLayerItem* Layer(TDocument& D, int Index) { return D.Image()->Layers()->GetItem(Index); }

// Everything a paste may change, one line per layer from the background up, and which
// layer is current.
QStringList ImageState(const TMyImageLayered* I) {
  // Pixels and masks go in as digests, so two states compare as lists of strings and a failure
  // shows which layer differs.
  QStringList S;
  for (int k = 0; k < I->Layers()->Count(); ++k) {
    const TLayerItem* L = I->Layers()->GetItem(k);
    const TBitmap* M = L->Mask();
    // Each arg fills the lowest numbered marker left, so the order of the calls is the order of
    // the fields. A layer without a mask and one with an empty mask both give 0 in the last field
    // and count as equal.
    S << QStringLiteral("%1|%2,%3|%4|%5|%6|%7")
             .arg(L->Caption)
             .arg(L->Pos.X)
             .arg(L->Pos.Y)
             .arg(L->Opacity)
             .arg(L->BlendMode)
             .arg(BitmapDigest(*L->Bitmap()))
             .arg(M && !M->Empty() ? BitmapDigest(*M) : 0);
  }
  // Kept as the last entry, since the undo check drops it with removeLast to compare the layers
  // alone.
  S << QStringLiteral("current %1").arg(I->LayerIndex());
  return S;
}

// The picture's colour at every pixel of R.
bool AllOf(const TBitmap& B, const TRect& R, TColor C) {
  // Right and Bottom are excluded, so TRect(0, 0, 6, 4) covers columns 0 to 5 and rows 0 to 3.
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (PixelAt(B, x, y) != C) return false;
  return true;
}

TColor Grey(int V) { return RGB(V, V, V); }

// Runs a table of pastes, each on a fresh image, through the same round: run, check the result,
// undo, redo. The bitmaps are declared ahead of the table because its entries hold raw pointers to
// them and its checks capture them by reference.
TEST(PasteCommandsTest, EachPasteChangesTheImageAndIsUndoneAndRedone) {
  const auto Picture = TestPicture(6, 4, 9);
  // As a mask this runs from opaque at column 0 to mostly transparent at column 5, where the grey
  // is 200.
  const auto Graded = MakeBitmap(6, 4, [](int x, int) { return Grey(x * 40); });
  // Larger than the 40 x 30 image both ways: centring would put it at (-5, -5), while the case
  // below expects (0, 0).
  const auto Large = TestPicture(50, 40, 3);
  const auto Red = SolidBitmap(4, 2, clRed);
  const auto RedLine = SolidBitmap(4, 1, clRed);
  // White on the left half, black on the right.
  const auto HalfWhite = MakeBitmap(10, 8, [](int x, int) { return x < 5 ? clWhite : clBlack; });
  // As a mask this hides row 0 and leaves the other rows opaque.
  const auto TopHidden = MakeBitmap(10, 8, [](int, int y) { return y == 0 ? clWhite : clBlack; });
  const auto Mid = SolidBitmap(5, 4, Grey(100));
  // A picture whose key colour (its top-left pixel's, green) stands for transparency.
  const auto Keyed = [] {
    // The other pixels have a blue of 90, so none of them can equal the key colour by accident.
    auto B = MakeBitmap(6, 4, [](int x, int y) { return x == 0 && y == 0 ? clLime : TColor(RGB(x * 30, y * 50, 90)); });
    B->SetTransparentColor(clLime);
    B->Transparent = true;
    return B;
  }();

  // A null Mask means the picture comes without one. An empty Values keeps the record's defaults,
  // and an empty Prepare leaves the image as MakeImage built it.
  struct TCase {
    const char* Name;
    const TCommandRecord* Record;
    const TBitmap* Picture;
    const TBitmap* Mask;
    std::function<void(TCommandValues&)> Values;
    std::function<void(TDocument&)> Prepare;
    const char* Title;
    std::function<void(TDocument&)> Check;
  };
  // Left and Top go together with Placed: the cases that leave all three at their defaults expect
  // a centred picture. X and Y are captured by value because the returned function is called long
  // after At has returned.
  const auto At = [](int X, int Y) {
    return [X, Y](TCommandValues& V) {
      V.Set("Placed", 1);
      V.Set("Left", X);
      V.Set("Top", Y);
    };
  };
  // The selection shown over image pixels R, on the background.
  const auto OnBackground = [](TRect R, TMyShape Shape = TMyShape::ssRect) {
    // The background is made current first, since the paste goes into the current layer and
    // MakeImage leaves that at #1.
    return [R, Shape](TDocument& D) {
      D.Image()->SetLayerIndex(0);
      D.Selection.Visible = true;
      D.Selection.Shape = Shape;
      D.Selection.Rect = R;
    };
  };
  const TCase Cases[] = {
      {"a copy back at its place, with its mask, opacity and blend mode", &PasteLayerRecord, Picture.get(),
       Graded.get(),
       [At](TCommandValues& V) {
         At(5, 7)(V);
         V.Set("Opacity", 60);
         V.Set("BlendMode", 5);
       },
       nullptr, "Coller",
       [&](TDocument& D) {
         // A failed ASSERT leaves only this function, not the test: the loop goes on with its undo
         // and redo checks.
         ASSERT_EQ(D.Image()->Layers()->Count(), 3);
         const TLayerItem* L = Layer(D, 2);
         EXPECT_EQ(D.Image()->LayerIndex(), 2);
         EXPECT_EQ(L->Caption, QStringLiteral("#2"));
         EXPECT_EQ(L->Pos, TPoint(5, 7));
         EXPECT_TRUE(SameBitmaps(*Picture, *L->Bitmap()));
         EXPECT_TRUE(SameBitmaps(*Graded, *L->Mask()));
         EXPECT_EQ(L->Opacity, 60);
         EXPECT_EQ(L->BlendMode, 5);
       }},
      {"a picture with no place is centred, opaque, at full opacity", &PasteLayerRecord, Picture.get(), nullptr,
       nullptr, nullptr, "Coller",
       [&](TDocument& D) {
         const TLayerItem* L = Layer(D, 2);
         // Centred in the 40 x 30 image: (40 - 6) / 2 is 17 and (30 - 4) / 2 is 13.
         EXPECT_EQ(L->Pos, TPoint(17, 13));
         EXPECT_TRUE(SameBitmaps(*Picture, *L->Bitmap()));
         EXPECT_TRUE(AllOf(*L->Mask(), TRect(0, 0, 6, 4), clBlack));
         EXPECT_EQ(L->Opacity, 100);
         EXPECT_EQ(L->BlendMode, 0);
       }},
      {"a picture larger than the image starts at its corner", &PasteLayerRecord, Large.get(), nullptr, nullptr,
       nullptr, "Coller", [](TDocument& D) { EXPECT_EQ(Layer(D, 2)->Pos, TPoint(0, 0)); }},
      {"the new layer goes just above the current one", &PasteLayerRecord, Picture.get(), nullptr, At(1, 1),
       [](TDocument& D) { D.Image()->SetLayerIndex(0); }, "Coller",
       [&](TDocument& D) {
         // With the background current the paste lands at index 1 and pushes the old #1 up to
         // index 2.
         EXPECT_EQ(D.Image()->LayerIndex(), 1);
         EXPECT_TRUE(SameBitmaps(*Picture, *Layer(D, 1)->Bitmap()));
         EXPECT_EQ(Layer(D, 2)->Caption, QStringLiteral("#1"));
       }},
      {"a file's picture opened as a layer, its key colour transparent", &OpenLayerRecord, Keyed.get(), nullptr,
       At(4, 6), nullptr, "Ouvrir en tant que calque",
       [&](TDocument& D) {
         ASSERT_EQ(D.Image()->Layers()->Count(), 3);
         const TLayerItem* L = Layer(D, 2);
         EXPECT_EQ(D.Image()->LayerIndex(), 2);
         EXPECT_EQ(L->Caption, QStringLiteral("#2"));
         EXPECT_EQ(L->Pos, TPoint(4, 6));
         // No mask is handed over in this case, so the one found here was made from the key
         // colour. It is checked before PixelAt reads it.
         ASSERT_TRUE(L->Mask() && !L->Mask()->Empty());
         EXPECT_EQ(PixelAt(*L->Mask(), 0, 0), clWhite) << "the key colour's pixel is transparent";
         EXPECT_EQ(PixelAt(*L->Mask(), 1, 0), clBlack) << "the others are opaque";
         EXPECT_EQ(PixelAt(*L->Bitmap(), 1, 0), PixelAt(*Keyed, 1, 0));
       }},
      {"a file's picture with no place is centred", &OpenLayerRecord, Picture.get(), nullptr, nullptr, nullptr,
       "Ouvrir en tant que calque", [](TDocument& D) { EXPECT_EQ(Layer(D, 2)->Pos, TPoint(17, 13)); }},
      {"an image and its mask", &PasteImageAndMaskRecord, Picture.get(), Graded.get(), At(30, 2), nullptr,
       "Collage spécial",
       [&](TDocument& D) {
         const TLayerItem* L = Layer(D, 2);
         EXPECT_EQ(L->Pos, TPoint(30, 2));
         EXPECT_TRUE(SameBitmaps(*Picture, *L->Bitmap()));
         EXPECT_TRUE(SameBitmaps(*Graded, *L->Mask()));
         EXPECT_EQ(L->Opacity, 100);
       }},
      {"a mask of the foreground colour", &PasteMaskRecord, Graded.get(), nullptr,
       [At](TCommandValues& V) {
         At(3, 3)(V);
         V.Set("Color", double(clRed));
       },
       nullptr, "Collage spécial",
       [&](TDocument& D) {
         const TLayerItem* L = Layer(D, 2);
         ASSERT_EQ(L->Bitmap()->Width(), 6);
         // The picture handed over becomes the layer's mask, and the layer's pixels are filled
         // with the Color value alone.
         EXPECT_TRUE(AllOf(*L->Bitmap(), TRect(0, 0, 6, 4), clRed));
         EXPECT_TRUE(SameBitmaps(*Graded, *L->Mask()));
       }},
      {"into the selection, centred", PasteIntoRecord(false), Red.get(), nullptr, nullptr,
       OnBackground(TRect(10, 10, 30, 20)), "Coller dedans",
       [](TDocument& D) {
         // The selection is 20 x 10 and the picture 4 x 2, so it starts at 10 + (20 - 4) / 2 = 18
         // across and 10 + (10 - 2) / 2 = 14 down.
         const TBitmap& B = *Layer(D, 0)->Bitmap();
         EXPECT_TRUE(AllOf(B, TRect(18, 14, 22, 16), clRed));
         EXPECT_TRUE(SameOutside(*SolidBitmap(40, 30, clWhite), B, TRect(18, 14, 22, 16)));
         EXPECT_EQ(D.Image()->Layers()->Count(), 2) << "no layer is added";
       }},
      {"into the selection, fitted to its width", PasteIntoRecord(true), RedLine.get(), nullptr, nullptr,
       OnBackground(TRect(10, 10, 30, 20)), "Coller dedans",
       [](TDocument& D) {
         // The 4 x 1 line grows five times to 20 x 5. It fills the width, and the 5 rows left over
         // put its top at 12 in whole pixels.
         const TBitmap& B = *Layer(D, 0)->Bitmap();
         EXPECT_TRUE(AllOf(B, TRect(10, 12, 30, 17), clRed));
         EXPECT_TRUE(SameOutside(*SolidBitmap(40, 30, clWhite), B, TRect(10, 12, 30, 17)));
       }},
      {"into an ellipse, kept to its shape", PasteIntoRecord(true), Red.get(), nullptr, nullptr,
       OnBackground(TRect(10, 10, 30, 20), TMyShape::ssEllipse), "Coller dedans",
       [](TDocument& D) {
         // Fitted, the 4 x 2 picture becomes 20 x 10 and would fill the whole box, so the white
         // corners can only come from the ellipse.
         const TBitmap& B = *Layer(D, 0)->Bitmap();
         EXPECT_EQ(PixelAt(B, 20, 15), clRed);
         EXPECT_EQ(PixelAt(B, 10, 10), clWhite) << "the corner of the ellipse's box";
         EXPECT_EQ(PixelAt(B, 29, 19), clWhite) << "the corner of the ellipse's box";
       }},
      {"into a layer with its transparency, the picture's mask kept", PasteIntoRecord(false), Picture.get(),
       Graded.get(), nullptr, nullptr, "Coller dedans",
       [&](TDocument& D) {
         // Centred in the whole layer: at (2, 2) of its 10 x 8; the opaque column goes in whole.
         const TLayerItem* L = Layer(D, 1);
         // The 6 x 4 picture starts at (2, 2) in the layer, so its pixel (0, 1) lands on (2, 3),
         // where the mask is black, and its pixel (5, 1) on (7, 3), where the mask is 200.
         EXPECT_EQ(PixelAt(*L->Bitmap(), 2, 3), PixelAt(*Picture, 0, 1));
         EXPECT_NE(PixelAt(*L->Bitmap(), 7, 3), PixelAt(*Picture, 5, 1)) << "mostly transparent there";
         EXPECT_EQ(PixelAt(*L->Bitmap(), 0, 0), PixelAt(*TestPicture(10, 8, 2), 0, 0));
       }},
      {"the alpha channel, grey and inverted", &PasteAlphaRecord, HalfWhite.get(), nullptr, nullptr, nullptr,
       "Coller en tant que couche Alpha",
       [](TDocument& D) {
         // The grey is inverted on its way into the mask: white, 255, becomes 0, which is opaque.
         const TBitmap& M = *Layer(D, 1)->Mask();
         EXPECT_TRUE(AllOf(M, TRect(0, 0, 5, 8), clBlack)) << "white is opaque";
         EXPECT_TRUE(AllOf(M, TRect(5, 0, 10, 8), clWhite)) << "black is transparent";
         EXPECT_TRUE(SameBitmaps(*TestPicture(10, 8, 2), *Layer(D, 1)->Bitmap())) << "the pixels stay";
       }},
      {"the alpha channel raised to the picture's mask", &PasteAlphaRecord, HalfWhite.get(), TopHidden.get(),
       nullptr, nullptr, "Coller en tant que couche Alpha",
       [](TDocument& D) {
         // Where the two masks differ the more transparent one wins. In row 0 the left half would
         // be opaque from the inverted grey, yet the picture's mask turns it white.
         const TBitmap& M = *Layer(D, 1)->Mask();
         EXPECT_TRUE(AllOf(M, TRect(0, 0, 10, 1), clWhite));
         EXPECT_TRUE(AllOf(M, TRect(0, 1, 5, 8), clBlack));
       }},
      {"the alpha channel stretched to the layer", &PasteAlphaRecord, Mid.get(), nullptr, nullptr, nullptr,
       "Coller en tant que couche Alpha",
       [](TDocument& D) {
         const TBitmap& M = *Layer(D, 1)->Mask();
         // The 5 x 4 picture is doubled to the layer's 10 x 8. Being of one grey it gives the same
         // result however it is stretched: 255 - 100 = 155.
         ASSERT_EQ(M.Width(), 10);
         ASSERT_EQ(M.Height(), 8);
         EXPECT_TRUE(AllOf(M, TRect(0, 0, 10, 8), Grey(155)));
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Some records come as pointers from PasteIntoRecord, and the record is dereferenced just
    // below.
    ASSERT_NE(C.Record, nullptr);
    auto D = MakeImage();
    if (C.Prepare) C.Prepare(*D);
    // Starts from the record's defaults, so a case sets only the values it is about.
    TCommandValues V(C.Record->Params);
    if (C.Values) C.Values(V);
    TDocumentRun Run;
    Run.Pattern = C.Picture;
    Run.PatternMask = C.Mask;
    TToldHost Host;
    const QStringList Was = ImageState(D->Image());
    ASSERT_TRUE(TCommandRunner(*D, &Host).RunDocument(*C.Record, V, nullptr, Run));
    // Fatal, because the next line dereferences the current undo step.
    ASSERT_EQ(D->UndoList().Count(), 1) << "one undo step";
    EXPECT_EQ(D->UndoList().CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
    EXPECT_TRUE(Host.Told.isEmpty());
    C.Check(*D);
    const QStringList Is = ImageState(D->Image());
    // Guards against a paste that records a step but changes nothing, for which the undo and redo
    // checks would pass anyway.
    EXPECT_NE(Is, Was);
    D->Undo();
    // The layers come back as they were; the current one is the undo step's choice (a new
    // layer undone leaves the one that lay above it current, as for any new layer).
    const auto Layers = [](QStringList S) {
      // S is passed by value, so the entry is dropped from a copy and Is and Was stay whole.
      S.removeLast();
      return S;
    };
    EXPECT_EQ(Layers(ImageState(D->Image())), Layers(Was)) << "undo";
    D->Redo();
    // Redo is compared in full, the current layer included, unlike undo.
    EXPECT_EQ(ImageState(D->Image()), Is) << "redo";
  }
}

TEST(PasteCommandsTest, PasteValuesPlaceTheLayer) {
  // The negative Left has to come through as it is, not be cut to 0, both in the values and in the
  // layer's place below.
  const TCommandValues V = PasteValuesAt(PasteImageAndMaskRecord, TPoint(-4, 12));
  EXPECT_EQ(V.GetInt("Placed"), 1);
  EXPECT_EQ(V.GetInt("Left"), -4);
  EXPECT_EQ(V.GetInt("Top"), 12);
  // The layer may start left of the image: only a part of it is seen.
  auto D = MakeImage();
  const auto Picture = TestPicture(6, 4, 9);
  TDocumentRun Run;
  Run.Pattern = Picture.get();
  // Run without a host, which a paste that succeeds does not need.
  ASSERT_TRUE(TCommandRunner(*D).RunDocument(PasteImageAndMaskRecord, V, nullptr, Run));
  EXPECT_EQ(Layer(*D, 2)->Pos, TPoint(-4, 12));
}

TEST(PasteCommandsTest, EachRefusesWithNothingToPasteOrNowhereToPasteIt) {
  const auto Picture = TestPicture(6, 4, 9);
  // A bitmap of no size, as opposed to no bitmap at all: both have to be refused in the same way.
  const auto Empty = std::make_unique<TBitmap>();
  const QString Nothing = QStringLiteral("Le presse-papiers est vide ou non reconnu !");
  const QString NoPixel = QStringLiteral("Aucun pixel à traiter !");
  struct TCase {
    const char* Name;
    const TCommandRecord* Record;
    const TBitmap* Picture;
    std::function<void(TDocument&)> Prepare;
    QString Told;
  };
  const auto Paletted = [](TDocument& D) { D.SetColorCount(256); };
  std::vector<TCase> Cases;
  // Going through the whole list gives a paste added to it later these three refusals as well,
  // with the clipboard message expected unless it is named as an exception here.
  for (const TCommandRecord* R : PasteCommands()) {
    // Opening a file as a layer leaves the telling to whoever read the file.
    const QString Refusal = R == PasteIntoRecord(false) || R == PasteIntoRecord(true) ? NoPixel
                            : R == &OpenLayerRecord                                 ? QString()
                                                                                    : Nothing;
    Cases.push_back({"no picture", R, nullptr, nullptr, Refusal});
    Cases.push_back({"an empty picture", R, Empty.get(), nullptr, Refusal});
    Cases.push_back({"an image of 256 colours", R, Picture.get(), Paletted, Refusal});
  }
  // #1 lies over image pixels (2, 3) to (12, 11).
  const auto Selected = [](TRect R, bool Invert = false) {
    // The fields in order are visible, inverted, shape and rectangle. R and Invert are captured by
    // value, as the function runs after Selected has returned.
    return [R, Invert](TDocument& D) { D.Selection = {true, Invert, TMyShape::ssRect, R}; };
  };
  // The selection from (20, 20) to (30, 28) shares no pixel with #1, which is current and ends at
  // (12, 11).
  Cases.push_back({"into a selection beside the layer", PasteIntoRecord(false), Picture.get(),
                   Selected(TRect(20, 20, 30, 28)), NoPixel});
  Cases.push_back({"into a locked layer", PasteIntoRecord(true), Picture.get(),
                   [](TDocument& D) { Layer(D, 1)->Locked = true; }, NoPixel});
  Cases.push_back({"into a hidden layer", PasteIntoRecord(true), Picture.get(),
                   [](TDocument& D) { Layer(D, 1)->Visible = false; }, NoPixel});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Record->Item) + ": " + C.Name);
    // A new image for each case, so that a lock, a hidden layer or a lowered colour count does not
    // reach the next one.
    auto D = MakeImage();
    if (C.Prepare) C.Prepare(*D);
    const QStringList Was = ImageState(D->Image());
    TDocumentRun Run;
    Run.Pattern = C.Picture;
    TToldHost Host;
    EXPECT_FALSE(TCommandRunner(*D, &Host).RunDocument(*C.Record, TCommandValues(C.Record->Params), nullptr, Run));
    // A refusal must leave no trace: no undo step, the same layers and the same current layer.
    EXPECT_EQ(D->UndoList().Count(), 0);
    EXPECT_EQ(ImageState(D->Image()), Was);
    // The whole list is compared, so a message told twice fails as much as a missing one. An empty
    // Told in the case stands for silence.
    EXPECT_EQ(Host.Told, C.Told.isEmpty() ? QStringList() : QStringList{C.Told});
  }
}

}  // namespace
