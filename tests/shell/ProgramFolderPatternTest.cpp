// A text layer whose pattern is stored under the program folder ("%gwsdir%/...") is drawn
// with that pattern once the main window has started.
#include <QDir>
#include <QImage>

#include "ShellFixture.h"
#include "document/TxtData.h"
#include "support/BitmapTest.h"

namespace {

class ProgramFolderPatternTest : public ShellTest {};

int CountColor(const TBitmap* B, TColor C) {
  int N = 0;
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x) N += GetBitmapPixel(*B, x, y) == C;
  return N;
}

// A layered file of a white background and a red text layer filled with the pattern
// Brush; the text is left to be drawn when the file is shown.
void WriteTextDocument(const QString& FileName, const QString& Brush) {
  TMyImageLayered Doc;
  Doc.AddBackground(120, 60, clWhite, QStringLiteral("#0"));
  auto* D = new TTextData;
  D->TextFont = QStringLiteral("DejaVu Sans");
  D->TextSize = 28;
  D->FontType = 4;
  D->TextColor = clRed;
  D->Opacity = 100;
  D->AntialiasFont = false;
  D->Lines = {QStringLiteral("WWW")};
  D->UseBrush = true;
  D->Brush = Brush;
  const int At = Doc.AddLayerData(D, QStringLiteral("Texte"));
  Doc.Layers()->GetItem(At)->Opacity = 100;
  Doc.SaveToFile(FileName);
}

TEST_F(ProgramFolderPatternTest, APatternUnderTheProgramFolderFillsTheLetters) {
  // The program folder of the test's window holds Patterns/x.png, green and yellow.
  ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("Patterns")));
  QImage P(2, 2, QImage::Format_RGB32);
  P.setPixel(0, 0, qRgb(0, 255, 0));
  P.setPixel(1, 0, qRgb(255, 255, 0));
  P.setPixel(0, 1, qRgb(255, 255, 0));
  P.setPixel(1, 1, qRgb(0, 255, 0));
  ASSERT_TRUE(P.save(Dir.filePath(QStringLiteral("Patterns/x.png"))));
  const QString File = Dir.filePath(QStringLiteral("text.gwi"));
  WriteTextDocument(File, QStringLiteral("%gwsdir%/Patterns/x.png"));

  TMainForm* F = MakeForm();
  F->Ouvrir(File, true, true);
  ASSERT_EQ(F->Documents().size(), 1u);
  TMyImageLayered* Img = F->Image();
  ASSERT_EQ(Img->Layers()->Count(), 2);
  TLayerItem* L = Img->Layers()->GetItem(1);
  ASSERT_EQ(L->LayerType, TLayerType::ltData);
  Img->MergeLayersForPreview(false);
  ASSERT_FALSE(L->Bitmap()->Empty());
  EXPECT_GT(CountColor(L->Bitmap(), clLime), 0);
  EXPECT_GT(CountColor(L->Bitmap(), clYellow), 0);
  EXPECT_EQ(CountColor(L->Bitmap(), clRed), 0);
  // The merged picture shows the pattern too.
  EXPECT_GT(CountColor(Img->Bitmap(), clLime), 0);

  // Without the program folder the token names no file: plain red letters.
  TextDataHooks.ProgramFolder.clear();
  L->ClearBitmaps();
  Img->MergeLayersForPreview(false);
  ASSERT_FALSE(L->Bitmap()->Empty());
  EXPECT_EQ(CountColor(L->Bitmap(), clLime) + CountColor(L->Bitmap(), clYellow), 0);
  EXPECT_GT(CountColor(L->Bitmap(), clRed), 0);
}

}  // namespace
