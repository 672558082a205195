// The layer export: each format written from a layer with and without a mask and read
// back by the program's own readers, the proposed file name, the dialog's road from its
// OK button to the file, and a failed write over an existing file.
#include <QFile>
#include <QFileDialog>

#include "FilesFixture.h"
#include "controls/RadioGroup.h"
#include "dialogs/files/ExportLayer.h"
#include "files/LayerWriters.h"
#include "platform/BmpCodec.h"
#include "platform/GifImage.h"
#include "platform/PngImage.h"
#include "support/FakeDialogContext.h"
#include "support/FileFaults.h"

using namespace filestest;

namespace {

// A 4 x 3 mask whose values run over the whole range, the two sides of 128 among them.
std::unique_ptr<TBitmap> RampMask() {
  return gwtest::GreyBitmap({{0, 1, 64, 127}, {128, 129, 200, 255}, {255, 0, 128, 127}});
}

int MaskAt(const TBitmap& M, int X, int Y) { return M.ScanLine(Y)[X * 3]; }

class ExportLayerTest : public FilesFixture {
 protected:
  std::unique_ptr<TBitmap> Color = gwtest::TestPicture(4, 3, 7);
  std::unique_ptr<TBitmap> Mask = RampMask();
  std::unique_ptr<TExportLayerForm> Form;

  void SetUp() override {
    FilesFixture::SetUp();
    MakeBackground(16, 12);
    Doc.AddLayer(Color.get(), Mask.get(), TPoint(2, 3), 100, QStringLiteral("Sky/Ground"));
    Doc.SetLayerIndex(1);
    Form = std::make_unique<TExportLayerForm>();
    // As Layer > Export opens it: over the fake's document and roles.
    Form->SetContext(FakeDialogContext(*Fake));
  }
  void TearDown() override {
    Form.reset();
    ResetFileDialogRunner();
    FilesFixture::TearDown();
  }
};

TEST_F(ExportLayerTest, PngKeepsTheMaskAsAlphaAndTheColoursUnchanged) {
  SaveLayerPng(Color.get(), Mask.get(), Path("l.png"));
  TPngImage Png;
  Png.LoadFromFile(Path("l.png"));
  ASSERT_TRUE(Png.HasAlphaChannel());
  ASSERT_EQ(Png.Bitmap().PixelFormat(), TPixelFormat::pf32bit);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X) {
      const uint8_t* P = Png.Bitmap().ScanLine(Y) + X * 4;
      const uint8_t* C = Color->ScanLine(Y) + X * 3;
      EXPECT_EQ(P[3], 255 - MaskAt(*Mask, X, Y)) << X << "," << Y;
      EXPECT_EQ(P[0], C[0]);
      EXPECT_EQ(P[1], C[1]);
      EXPECT_EQ(P[2], C[2]);
    }
}

TEST_F(ExportLayerTest, BmpKeepsTheMaskInTheFourthByte) {
  SaveLayerBmp(Color.get(), Mask.get(), Path("l.bmp"));
  TBitmap B;
  LoadBmpFromFile(Path("l.bmp"), B);
  ASSERT_EQ(B.PixelFormat(), TPixelFormat::pf32bit);
  ASSERT_EQ(B.Width(), 4);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X) {
      const uint8_t* P = B.ScanLine(Y) + X * 4;
      const uint8_t* C = Color->ScanLine(Y) + X * 3;
      EXPECT_EQ(P[3], 255 - MaskAt(*Mask, X, Y)) << X << "," << Y;
      EXPECT_EQ(TColor(P[0] | P[1] << 8 | P[2] << 16), TColor(C[0] | C[1] << 8 | C[2] << 16));
    }
}

TEST_F(ExportLayerTest, GifMakesMaskValuesFrom128OnTransparent) {
  SaveLayerGif(Color.get(), Mask.get(), Path("l.gif"));
  TGIFImage Gif;
  Gif.LoadFromFile(Path("l.gif"));
  ASSERT_EQ(Gif.Images.size(), 1u);
  const TGIFFrame& F = Gif.Images[0];
  int Key = -1;
  ASSERT_TRUE(F.TransparentIndex(Key));
  ASSERT_EQ(F.Width, 4);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X)
      EXPECT_EQ(F.Pixels[Y * 4 + X] == Key, MaskAt(*Mask, X, Y) >= 128) << X << "," << Y;
}

// A layer without a mask writes no alpha at all; a mask that has a size counts as alpha
// even when every value is opaque.
TEST_F(ExportLayerTest, AlphaFollowsTheMaskHavingASize) {
  TBitmap Empty;
  auto Opaque = gwtest::GreyBitmap({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  struct Case {
    const TBitmap* Mask;
    bool Alpha;
  } Cases[] = {{nullptr, false}, {&Empty, false}, {Opaque.get(), true}};
  for (const Case& C : Cases) {
    SaveLayerPng(Color.get(), C.Mask, Path("a.png"));
    TPngImage Png;
    Png.LoadFromFile(Path("a.png"));
    EXPECT_EQ(Png.HasAlphaChannel(), C.Alpha);
    if (C.Alpha) {
      EXPECT_EQ(Png.Bitmap().ScanLine(2)[3 * 4 + 3], 255);
    }
    SaveLayerBmp(Color.get(), C.Mask, Path("a.bmp"));
    TBitmap B;
    LoadBmpFromFile(Path("a.bmp"), B);
    EXPECT_EQ(B.PixelFormat(), C.Alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    SaveLayerGif(Color.get(), C.Mask, Path("a.gif"));
    TGIFImage Gif;
    Gif.LoadFromFile(Path("a.gif"));
    int Key = -1;
    ASSERT_EQ(Gif.Images.size(), 1u);
    // An all-opaque mask names a key colour that no pixel uses.
    if (Gif.Images[0].TransparentIndex(Key)) {
      for (uint8_t P : Gif.Images[0].Pixels) EXPECT_NE(P, Key);
    }
    if (!C.Mask || C.Mask->Empty()) {
      EXPECT_FALSE(Gif.Images[0].TransparentIndex(Key));
    }
  }
}

TEST_F(ExportLayerTest, ProposedNameIsTheCaptionWithoutSeparators) {
  struct Case {
    const char* Caption;
    const char* Ext;
    const char* Expected;
  } Cases[] = {
      {"Calque 1", "png", "Calque 1.png"},
      {"photo.jpg", "gif", "photo.gif"},
      {"Sky/Ground", "bmp", "SkyGround.bmp"},
      {"../x.jpg", "png", "..x.png"},
      {"a\\b", "png", "ab.png"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ProposedLayerFileName(QString::fromUtf8(C.Caption), QString::fromUtf8(C.Ext)),
              QString::fromUtf8(C.Expected))
        << C.Caption;
}

TEST_F(ExportLayerTest, OkProposesTheLayerCaptionAndWritesTheChosenFormat) {
  Fake->Folder = Dir.path();
  Form->RGFormat->SetItemIndex(2);
  Form->show();
  QString Proposed;
  QString Filter;
  FileDialogRunner = [&](QFileDialog& D) {
    Proposed = D.selectedFiles().value(0);
    Filter = D.nameFilters().join(u'|');
    D.selectFile(Path("out.gif"));
    return true;
  };
  Form->BOkClick();
  EXPECT_TRUE(Proposed.endsWith(QStringLiteral("/SkyGround.gif"))) << Proposed.toStdString();
  EXPECT_TRUE(Filter.contains(QStringLiteral("GIF"))) << Filter.toStdString();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->DialogOk);
  EXPECT_EQ(Fake->Busy, 0);
  TGIFImage Gif;
  Gif.LoadFromFile(Path("out.gif"));
  ASSERT_EQ(Gif.Images.size(), 1u);
  EXPECT_EQ(Gif.Images[0].Width, 4);
  EXPECT_EQ(Gif.Images[0].Height, 3);
  EXPECT_TRUE(Messages.isEmpty());
  // The format chosen is remembered for the next showing.
  TExportLayerForm Again;
  Again.show();
  EXPECT_EQ(Again.RGFormat->ItemIndex(), 2);
  Again.close();
}

TEST_F(ExportLayerTest, CancelledFileDialogKeepsTheDialogOpen) {
  Form->show();
  FileDialogRunner = [](QFileDialog&) { return false; };
  Form->BOkClick();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->DialogOk);
  EXPECT_TRUE(QDir(Dir.path()).entryList({QStringLiteral("*.png")}).isEmpty());
  Form->close();
}

// A write that fails half way over an existing file: the message names the file, the
// busy state is left and the old file is there as it was, with no temporary left.
TEST_F(ExportLayerTest, FailedWriteLeavesTheOldFileIntact) {
  const QByteArray Old = QByteArray(5000, 'x');
  {
    QFile F(Path("keep.png"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Old);
  }
  for (int Format : {0, 1, 2}) {
    Form->RGFormat->SetItemIndex(Format);
    Form->FileName = Path("keep.png");
    Messages.clear();
    {
      gwtest::TFileFaults Faults(gwtest::TFileFault::DiskFull, 20);
      EXPECT_FALSE(Form->ExportCurrentLayer());
    }
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(Path("keep.png"))) << Messages[0].toStdString();
    EXPECT_EQ(Fake->Busy, 0);
    QFile F(Path("keep.png"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), Old);
    for (const QString& N : QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden))
      EXPECT_TRUE(N == QLatin1String("keep.png") || N.endsWith(QLatin1String("Dialogs.ini"))) << N.toStdString();
  }
  // Without the fault the same export replaces it.
  Form->RGFormat->SetItemIndex(0);
  EXPECT_TRUE(Form->ExportCurrentLayer());
  TPngImage Png;
  Png.LoadFromFile(Path("keep.png"));
  EXPECT_EQ(Png.Width(), 4);
}

}  // namespace
