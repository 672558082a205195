// An opened picture along the road of an editing session with no window: filters through
// the runner, undo and redo, a layer added and filtered, the background hidden, the
// canvas grown, the layered file saved and read back, the layer deleted. After each step
// every reader of the picture (the composed bitmap, the colour at a point, the composite
// merged) gives what merging every layer into a white picture gives: the composite and
// the background never drift apart, whether the background is read in place or not.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "commands/CommandRunner.h"
#include "commands/DirectCommands.h"
#include "commands/GeometryCommands.h"
#include "commands/RunOnDocument.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

std::unique_ptr<TBitmap> Reference(TMyImageLayered& Image) {
  auto R = SolidBitmap(Image.Width(), Image.Height(), clWhite);
  Image.MergeInto(R.get(), 0, 0, NoClipRect, false);
  return R;
}

void ExpectReadersAgree(TMyImageLayered& Image, bool Alone) {
  EXPECT_EQ(Image.BackgroundAlone(), Alone);
  const auto Want = Reference(Image);
  EXPECT_TRUE(SameBitmaps(*Want, *Image.ComposedBitmap()));
  for (const TPoint P : {TPoint{0, 0}, TPoint{7, 9}, TPoint{Image.Width() - 1, Image.Height() - 1}})
    EXPECT_EQ(Image.GetColor(P.X, P.Y, true), PixelAt(*Want, P.X, P.Y)) << P.X << "," << P.Y;
  Image.MergeLayersForPreview(false);
  EXPECT_TRUE(SameBitmaps(*Want, *Image.Bitmap())) << "the composite itself";
}

TEST(CompositeRoad, FiltersUndoLayersSaveAndReloadKeepEveryReaderOnThePicture) {
  TDocument D(10, TImageSourceType::srcFile);
  TMyImageLayered* Img = D.Image();
  {
    auto B = TestPicture(40, 30, 5);
    auto Loaded = std::make_unique<TMyImageLayered>();
    Loaded->Bitmap()->Assign(B.get());
    D.TakeImage(Loaded.get(), false);
  }
  D.SetColorCount(16777216);
  ASSERT_EQ(Img->Layers()->Count(), 1);
  const auto Original = Copy(*TDocument::BackgroundOf(Img));
  ASSERT_TRUE(SameBitmaps(*TestPicture(40, 30, 5), *Original)) << "the picture moved into the background";
  ExpectReadersAgree(*Img, true);

  D.Selection.Visible = true;
  D.Selection.Rect = TRect(2, 3, 31, 22);
  auto Softened = Copy(*Original);
  ApplyMatrix3x3(Softened.get(), MatrixSoften, 100, D.Selection.Rect);
  ASSERT_TRUE(TCommandRunner(D).Run(AdoucirCommand(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Softened, *TDocument::BackgroundOf(Img)));
  ExpectReadersAgree(*Img, true);
  D.Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *TDocument::BackgroundOf(Img)));
  ExpectReadersAgree(*Img, true);
  D.Redo();
  EXPECT_TRUE(SameBitmaps(*Softened, *TDocument::BackgroundOf(Img)));
  ExpectReadersAgree(*Img, true);
  D.Selection.Visible = false;

  // A layer above, filtered in turn.
  auto Top = TestPicture(12, 9, 8);
  Img->InsertLayer(Top.get(), nullptr, TPoint{20, 14}, 70, QStringLiteral("#1"));
  ASSERT_EQ(Img->LayerIndex(), 1);
  ExpectReadersAgree(*Img, false);
  ASSERT_TRUE(TCommandRunner(D).Run(AdoucirCommand(), nullptr));
  EXPECT_FALSE(SameBitmaps(*Top, *Img->CurrentLayer()->Bitmap()));
  ExpectReadersAgree(*Img, false);

  // The whole document grows and shrinks back: the composite takes each size.
  TCommandValues V(CanvasSizeCommand.Params);
  V.Set("Width", 50);
  V.Set("Height", 36);
  V.Set("Position", 4);
  ASSERT_TRUE(TCommandRunner(D).Run(CanvasSizeCommand, V, nullptr));
  EXPECT_EQ(Img->Width(), 50);
  ExpectReadersAgree(*Img, false);
  D.Undo();
  EXPECT_EQ(Img->Width(), 40);
  EXPECT_TRUE(SameBitmaps(*Softened, *TDocument::BackgroundOf(Img)));
  ExpectReadersAgree(*Img, false);

  // The background hidden: the picture is the layer on the back colour.
  Img->Layers()->GetItem(0)->Visible = false;
  ExpectReadersAgree(*Img, false);

  // Saved and read back: the same layers and the same picture.
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("road.gwi"));
  Img->SaveToFile(File);
  TMyImageLayered Back;
  Back.LoadFromFile(File);
  ASSERT_EQ(Back.Layers()->Count(), 2);
  EXPECT_TRUE(SameBitmaps(*Softened, *Back.Layers()->GetItem(0)->Bitmap()));
  EXPECT_TRUE(SameBitmaps(*Img->Layers()->GetItem(1)->Bitmap(), *Back.Layers()->GetItem(1)->Bitmap()));
  EXPECT_TRUE(SameBitmaps(*Reference(*Img), *Back.ComposedBitmap()));

  // Shown again and alone: read in place, as it is now.
  Img->Layers()->GetItem(0)->Visible = true;
  Img->DeleteLayer(1);
  ExpectReadersAgree(*Img, true);
  EXPECT_EQ(Img->ComposedBitmap(), TDocument::BackgroundOf(Img));
}

}  // namespace
