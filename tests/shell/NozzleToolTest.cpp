// The nozzle tool on a document window: each dab stamps the next cell of the chosen
// nozzle image at the tool's spacing, exactly as the nozzle dab laid by hand; Ctrl
// repeats a cell, Shift starts again at the first, another image restarts the count;
// each stroke is one undo step that gives the picture back.
#include <QComboBox>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include "PaletteFixture.h"
#include "controls/Spin2.h"
#include "platform/PngImage.h"
#include "shell/Main.h"
#include "tools/BrushSets.h"
#include "tools/FiltresOutils24.h"
#include "tools/StrokeEngine.h"

using namespace gwtest;

namespace {

// A 32-bit strip of Cells square cells of side H: in cell i an opaque disc of a colour of
// its own, transparent around it, so every cell leaves a different print.
std::unique_ptr<TBitmap> NozzleStrip(int Cells, int H, int Seed) {
  auto B = std::make_unique<TBitmap>(Cells * H, H, TPixelFormat::pf32bit);
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < Cells * H; ++x) {
      const int Cell = x / H, cx = x % H - H / 2, cy = y - H / 2;
      const bool In = cx * cx + cy * cy <= (H / 2 - 1) * (H / 2 - 1);
      Row[x * 4] = static_cast<uint8_t>(40 * Cell + Seed);
      Row[x * 4 + 1] = static_cast<uint8_t>(200 - 50 * Cell);
      Row[x * 4 + 2] = static_cast<uint8_t>(90 + 60 * Cell);
      Row[x * 4 + 3] = In ? 255 : (cx * cx + cy * cy <= (H / 2) * (H / 2) ? 128 : 0);
    }
  }
  return B;
}

class NozzleToolTest : public PaletteShellTest {
 protected:
  QTemporaryDir Dir;
  TBitmap Strip1, Strip2;
  const TRect Whole{0, 0, 200, 120};

  void SetUp() override {
    PaletteShellTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Dir.isValid());
    Strip1.Assign(NozzleStrip(3, 16, 0).get());
    Strip2.Assign(NozzleStrip(2, 20, 7).get());
    Write(QStringLiteral("a.png"), Strip1);
    Write(QStringLiteral("b.png"), Strip2);
    Form->NozzleDir = Dir.path();
    P->LoadNozzles();
    P->MajBoutons();
    ASSERT_EQ(P->Nozzles.Count(), 2);
    P->SetTool(toolNozzle);
    ASSERT_EQ(P->CurrentTool(), toolNozzle);
    P->Control<QSlider>("TBNozzle")->setValue(8);
    P->Control<TSpinEdit2>("SENozTaille")->SetValue(100);
    P->Control<QSlider>("TBNozStep")->setValue(5);
  }
  void Write(const QString& Name, const TBitmap& B) {
    TPngImage Png;
    Png.Assign(&B);
    Png.CreateAlpha();
    QFile F(Dir.filePath(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Png.SaveToMemory());
  }
  // The strip as the tool reads it back from its file.
  std::unique_ptr<TBitmap> ReadBack(const QString& Name) {
    QFile F(Dir.filePath(Name));
    EXPECT_TRUE(F.open(QIODevice::ReadOnly));
    auto B = std::make_unique<TBitmap>();
    EXPECT_TRUE(ReadNozzleImage(F.readAll(), B.get()));
    return B;
  }
};

TEST_F(NozzleToolTest, EachDabStampsTheNextCellAtTheToolsSpacing) {
  const auto TipPtr = ReadBack(QStringLiteral("a.png"));
  const TBitmap& Tip = *TipPtr;
  ASSERT_EQ(Tip.Width(), 48);
  struct Case {
    const char* Name;
    int Scale;
    std::vector<TPoint> Path;
    std::vector<TPoint> Dabs;  // where the dabs fall, cells 0, 1, 2, 0 ... from the stroke's start
  };
  // Scale 100: side 16, a = 15, spacing Round(7.5) = 8; scale 50: a = 8, spacing 4.
  const std::vector<Case> Cases = {
      {"full size", 100, {{30, 40}, {36, 40}, {38, 40}, {39, 44}, {47, 52}, {90, 90}},
       {{30, 40}, {39, 44}, {90, 90}}},
      {"half size", 50, {{30, 40}, {33, 40}, {35, 40}, {35, 44}, {35, 45}}, {{30, 40}, {35, 40}, {35, 45}}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    P->Control<TSpinEdit2>("SENozTaille")->SetValue(C.Scale);
    const int First = NozzleImageIndex;
    auto Original = Copy(*Layer());
    auto Expected = Copy(*Layer());
    int Cell = First;
    for (TPoint Q : C.Dabs) NozzleDab(&Tip, Cell++, Expected.get(), nullptr, Q.X, Q.Y, 80, C.Scale / 100.0, Whole);
    ASSERT_FALSE(SameBitmaps(*Original, *Expected));
    const int Step = Doc->ListeUndo().ItemIndex();
    Stroke(C.Path);
    EXPECT_FALSE(P->IsDrawing());
    EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
    EXPECT_EQ(NozzleImageIndex, First + static_cast<int>(C.Dabs.size())) << "the count goes on between strokes";
    ASSERT_EQ(Doc->ListeUndo().ItemIndex(), Step + 1);
    // The step is named after the tool, without the key its hint ends with.
    const QString Hint = P->ToolButton(toolNozzle)->toolTip();
    ASSERT_TRUE(Hint.endsWith(u']')) << Hint.toStdString();
    EXPECT_EQ(Doc->ListeUndo().CurrentUndo()->Caption(), Hint.left(Hint.lastIndexOf(QStringLiteral(" ["))));
    Form->Undo();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  }
}

TEST_F(NozzleToolTest, CtrlRepeatsACellShiftRestartsAndAnotherImageStartsAtTheFirst) {
  const auto TipPtr = ReadBack(QStringLiteral("a.png"));
  const TBitmap& Tip = *TipPtr;
  const std::vector<TPoint> Path = {{30, 40}, {50, 40}, {70, 40}};
  struct Case {
    const char* Name;
    Qt::KeyboardModifiers Keys;
    int StartIndex;
    std::vector<int> Cells;
    int EndIndex;
  };
  for (const Case& C : {Case{"plain", {}, 1, {1, 2, 3}, 4}, Case{"ctrl", Qt::ControlModifier, 2, {1, 1, 1}, 2},
                        Case{"ctrl at the first cell", Qt::ControlModifier, 0, {0, 0, 0}, 1},
                        Case{"shift", Qt::ShiftModifier, 2, {0, 0, 0}, 1}}) {
    SCOPED_TRACE(C.Name);
    NozzleImageIndex = C.StartIndex;
    auto Original = Copy(*Layer());
    auto Expected = Copy(*Layer());
    for (size_t i = 0; i < Path.size(); ++i)
      NozzleDab(&Tip, C.Cells[i], Expected.get(), nullptr, Path[i].X, Path[i].Y, 80, 1.0, Whole);
    Stroke(Path, C.Keys);
    EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
    EXPECT_EQ(NozzleImageIndex, C.EndIndex);
    Form->Undo();
    ASSERT_TRUE(SameBitmaps(*Original, *Layer()));
  }
  // Choosing the other image starts again at its first cell; choosing the same one keeps
  // the count.
  NozzleImageIndex = 2;
  auto* CB = P->Control<QComboBox>("CBNozzle");
  ASSERT_EQ(CB->count(), 2);
  CB->setCurrentIndex(0);
  EXPECT_EQ(NozzleImageIndex, 2);
  CB->setCurrentIndex(1);
  EXPECT_EQ(NozzleImageIndex, 0);
  EXPECT_EQ(P->Nozzles.ItemIndex, 1);
  const auto Tip2Ptr = ReadBack(QStringLiteral("b.png"));
  const TBitmap& Tip2 = *Tip2Ptr;
  auto Expected = Copy(*Layer());
  NozzleDab(&Tip2, 0, Expected.get(), nullptr, 100, 60, 80, 1.0, Whole);
  Stroke({{100, 60}});
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
}

TEST_F(NozzleToolTest, NoStrokeWithoutAReadableImage) {
  ASSERT_TRUE(QFile::remove(Dir.filePath(QStringLiteral("a.png"))));
  auto Original = Copy(*Layer());
  const int Steps = Doc->ListeUndo().Count();
  Stroke({{30, 40}, {60, 40}});
  EXPECT_FALSE(P->IsDrawing());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Doc->ListeUndo().Count(), Steps);
  EXPECT_EQ(NozzleImageIndex, 0);
}

TEST_F(NozzleToolTest, TheSelectionKeepsTheDabsInside) {
  const auto TipPtr = ReadBack(QStringLiteral("a.png"));
  const TBitmap& Tip = *TipPtr;
  // A selection rectangle that cuts the dab at (30, 40) in half.
  Doc->Sel->SetShape(TMyShape::ssRect);
  Doc->Sel->SetInvert(false);
  Doc->Sel->SetBmpSelRect(TRect(30, 0, 200, 120));
  Doc->Sel->setVisible(true);
  auto Original = Copy(*Layer());
  auto Expected = Copy(*Layer());
  const int First = NozzleImageIndex;
  NozzleDab(&Tip, First, Expected.get(), nullptr, 30, 40, 80, 1.0, TRect(30, 0, 200, 120));
  Stroke({{30, 40}});
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  EXPECT_TRUE(SameOutside(*Original, *Layer(), TRect(30, 0, 200, 120)));
}

}  // namespace
