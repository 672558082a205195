// The outline drawn with a pattern file through the main window's selection commands takes
// the pattern's pixels (the outline and fill dialog's "Motif" choice).
#include <QImage>

#include "ShellFixture.h"
#include "controls/SelectionCommands.h"
#include "shell/SelectionMenu.h"

namespace {

using namespace gwtest;

class SelectionOutlinePatternTest : public ShellTest {};

TEST_F(SelectionOutlinePatternTest, APatternFileOutlineTakesThePatternsPixels) {
  TMainForm* F = MakeShownForm();
  // A green and blue striped pattern file, columns of one pixel.
  QImage P(2, 2, QImage::Format_RGB32);
  P.setPixel(0, 0, qRgb(0, 255, 0));
  P.setPixel(0, 1, qRgb(0, 255, 0));
  P.setPixel(1, 0, qRgb(0, 0, 255));
  P.setPixel(1, 1, qRgb(0, 0, 255));
  const QString File = Dir.filePath(QStringLiteral("stripes.png"));
  ASSERT_TRUE(P.save(File));
  struct {
    const char* Name;
    QString Pattern;
    bool Drawn;
  } Cases[] = {{"pattern file", File, true}, {"missing file", Dir.filePath(QStringLiteral("none.png")), false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    CatchMessageBoxes();
    OpenImage(120, 90);
    TSelectionControl* Sel = ActiveImageForm()->Sel;
    Sel->SetShape(TMyShape::ssRect);
    Sel->SetBmpSelRect(TRect(20, 20, 100, 70));
    AfficherSelection(F);
    TSelectionCommands* Commands = SelectionCommands();
    ASSERT_NE(Commands, nullptr);
    const TBitmap* B = F->LeBitmap();
    auto Before = Copy(*B);
    Commands->DessinerContour(clRed, 2, false, C.Pattern);
    if (C.Drawn) {
      EXPECT_EQ(PixelAt(*B, 40, 20), clLime);
      EXPECT_EQ(PixelAt(*B, 41, 20), clBlue);
      EXPECT_EQ(PixelAt(*B, 40, 21), clLime);
      EXPECT_NE(PixelAt(*B, 40, 20), PixelAt(*Before, 40, 20));
    } else {
      EXPECT_TRUE(SameBitmaps(*Before, *B));
    }
    EXPECT_EQ(PixelAt(*B, 60, 45), PixelAt(*Before, 60, 45)) << "inside the outline";
  }
}

}  // namespace
