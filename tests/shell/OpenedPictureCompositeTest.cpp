// A photograph opened in the real main window holds its picture once: along the window's
// road (open, paint at 50 % and 100 % with and without the smoothing, a filter from its
// menu item, undo and redo, the colour under the pipette) the document's composite is
// never painted and the view shows the background's pixels; a layer shown above brings
// the composite back (the smoothed paint composes into it), and the view shows the
// merged picture.
#include <QAction>
#include <QCoreApplication>
#include <QScrollBar>
#include <functional>

#include "ShellFixture.h"
#include "files/BmpOE2.h"
#include "pixel/RectUtils.h"
#include "shell/ImgForm.h"
#include "support/BitmapTest.h"
#include "view/MyImageLayeredView.h"

namespace {

using namespace gwtest;

using OpenedPictureComposite = ShellTest;

// Counts the changes of a document's composite (painting it reports one), passing them
// on to the view's own notice.
struct TCompositeWatch {
  TBitmap* Composite;
  std::function<void(TBitmap*)> Notice;
  int Painted = 0;
  explicit TCompositeWatch(TMyImageLayered* Image) : Composite(Image->ViewBitmap()) {
    Notice = std::move(Composite->OnChange);
    Composite->OnChange = [this](TBitmap* B) {
      ++Painted;
      if (Notice) Notice(B);
    };
  }
  ~TCompositeWatch() { Composite->OnChange = Notice; }
};

void PaintAt(TMyImageLayeredView& V, double Zoom) {
  V.SetZoom(Zoom);
  V.Invalidate();
  V.UpdateNow();
  V.FinishReducedCopy();
  V.Invalidate();
  V.UpdateNow();
}

TEST_F(OpenedPictureComposite, TheWindowsRoadNeverPaintsTheCompositeOfALoneBackground) {
  auto Pic = TestPicture(300, 200, 4);
  const QString File = Dir.filePath(QStringLiteral("photo.png"));
  ASSERT_TRUE(SaveBitmapFile(File, Pic.get()));
  TMainForm* F = MakeShownForm();
  F->Ouvrir(File, true, true);
  ASSERT_EQ(F->Documents().size(), 1u);
  QCoreApplication::processEvents();
  TMyImageLayered* Img = F->Image();
  TMyImageLayeredView* V = F->EnfantActif()->View;
  ASSERT_TRUE(Img->BackgroundAlone());
  TCompositeWatch Watch(Img);
  // With and without the smoothing (View > Smooth), painted at 50 %, then at 100 % from
  // the image's corner: the view shows Want.
  auto CheckShown = [&](const TBitmap& Want) {
    for (const TOptimizeMode Mode : {TOptimizeMode::omNone, TOptimizeMode::omAllways}) {
      SCOPED_TRACE(int(Mode));
      V->SetOptimizeMode(Mode);
      PaintAt(*V, 0.5);
      V->horizontalScrollBar()->setValue(0);
      V->verticalScrollBar()->setValue(0);
      PaintAt(*V, 1);
      const TRect IR = V->ImgRect(), Seen = V->ImgVisibleRect();
      int Checked = 0;
      for (const TPoint P : {TPoint{0, 0}, TPoint{17, 11}, TPoint{60, 40}, TPoint{150, 100}}) {
        const TPoint C{IR.Left + P.X, IR.Top + P.Y};
        if (C.X < Seen.Left || C.Y < Seen.Top || C.X >= Seen.Right || C.Y >= Seen.Bottom) continue;
        ++Checked;
        EXPECT_EQ(GetBitmapPixel(*V->Screen(), C.X, C.Y), PixelAt(Want, P.X, P.Y)) << P.X << "," << P.Y;
      }
      EXPECT_GE(Checked, 3) << "the view shows the image's corner";
    }
  };
  CheckShown(*Pic);
  EXPECT_EQ(Watch.Painted, 0) << "opened and painted";

  F->findChild<QAction*>(QStringLiteral("MenuFiltreAdoucir"))->trigger();
  QCoreApplication::processEvents();
  const auto Softened = Copy(*F->LeFond());
  ASSERT_FALSE(SameBitmaps(*Pic, *Softened)) << "the filter must change the picture";
  CheckShown(*Softened);
  F->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *F->LeFond()));
  CheckShown(*Pic);
  F->MenuEditionRedo->trigger();
  CheckShown(*Softened);
  EXPECT_EQ(Img->GetColor(17, 11, true), PixelAt(*Softened, 17, 11)) << "the colour under the pipette";
  EXPECT_EQ(Watch.Painted, 0) << "filtered, undone and redone";

  // A layer shown above: the view shows the merged picture through the composite.
  auto Top = SolidBitmap(40, 30, clBlue);
  Img->InsertLayer(Top.get(), nullptr, TPoint{10, 5}, 100, QStringLiteral("#1"));
  F->RefreshBitmap();
  auto Merged = SolidBitmap(300, 200, clWhite);
  Img->MergeInto(Merged.get(), 0, 0, NoClipRect, false);
  EXPECT_EQ(PixelAt(*Merged, 17, 11), clBlue);
  CheckShown(*Merged);
  EXPECT_GT(Watch.Painted, 0) << "smoothed, a second layer composes into the composite";
}

}  // namespace
