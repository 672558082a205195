// Copy and paste through the system clipboard (the offscreen platform's): layers with
// their mask, opacity and blend mode back into the program, foreign images of every
// offered type, absurd sizes, paste into the selection, cut, merged copy, the pattern
// commands and the Edit menu's state.
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include "ShellFixture.h"
#include "document/Undo.h"
#include "files/Pattern.h"
#include "shell/Past.h"
#include "support/BitmapTest.h"
#include "view/MyImageLayeredView.h"

namespace {

using namespace gwtest;

// Works out the CRC-32 that PNG puts after each chunk, bit by bit and without a table. The
// hand-made PNG needs right checksums, or a decoder could reject it as damaged before its size is
// ever judged.
uint32_t Crc32(const QByteArray& Data) {
  uint32_t C = 0xFFFFFFFFu;
  for (char Ch : Data) {
    C ^= uint8_t(Ch);
    // `0u - (C & 1u)` is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1u)));
  }
  return ~C;
}

// Appends V with its most significant byte first, the order PNG uses: 13 becomes 00 00 00 0D. The
// shift counter must be signed, as the loop ends when it drops below 0.
void PutBE(QByteArray& B, uint32_t V) {
  for (int s = 24; s >= 0; s -= 8) B.append(char((V >> s) & 0xFF));
}
// Appends the low Bytes bytes of V, least significant first, as BMP stores its fields: 24 in two
// bytes is 18 00. Higher bytes of V are dropped silently.
void PutLE(QByteArray& B, uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) B.append(char((V >> (8 * i)) & 0xFF));
}

// A PNG that declares W x H pixels and holds none.
QByteArray PngHeaderOnly(uint32_t W, uint32_t H) {
  // The lengths are given by hand here and for the five bytes after the sizes; those hold zero
  // bytes, at which an append without a length would stop.
  QByteArray B("\x89PNG\r\n\x1a\n", 8);
  QByteArray Ihdr("IHDR");
  PutBE(Ihdr, W);
  PutBE(Ihdr, H);
  Ihdr.append("\x08\x02\x00\x00\x00", 5);
  // The length counts the data alone, not the chunk's name: 4 bytes of width, 4 of height and 5
  // more make 13.
  PutBE(B, 13);
  B.append(Ihdr);
  // The checksum covers the chunk's name and data but not its length, which is why Ihdr is built
  // apart, with its name in front.
  PutBE(B, Crc32(Ihdr));
  // The closing chunk follows at once with length 0, so no pixel data stands between the header
  // and the end.
  PutBE(B, 0);
  B.append("IEND");
  PutBE(B, Crc32("IEND"));
  return B;
}

// A BMP header that declares W x H pixels at 24 bits and holds none.
QByteArray BmpHeaderOnly(uint32_t W, uint32_t H) {
  QByteArray B("BM");
  // The file size: 14 bytes of file header and 40 of info header make 54, where the pixels start,
  // and 16 filler bytes follow.
  PutLE(B, 54 + 16, 4);
  PutLE(B, 0, 4);
  PutLE(B, 54, 4);
  PutLE(B, 40, 4);
  PutLE(B, W, 4);
  PutLE(B, H, 4);
  PutLE(B, 1, 2);
  PutLE(B, 24, 2);
  // Six zero fields of 4 bytes complete the info header: 16 bytes are written before them, and 16
  // + 24 = 40.
  for (int i = 0; i < 6; ++i) PutLE(B, 0, 4);
  B.append(QByteArray(16, '\0'));
  return B;
}

// Encodes Img in memory through Qt's writer for Format. A failed save is recorded as a test
// failure, but the function still returns whatever was written.
QByteArray Encode(const QImage& Img, const char* Format) {
  QByteArray Data;
  QBuffer Buf(&Data);
  Buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Img.save(&Buf, Format));
  return Data;
}

// Another program's clipboard content: only encoded image types.
void PutForeign(const QString& Type, const QByteArray& Data) {
  // Not deleted here: the clipboard takes ownership in setMimeData. The new data replaces the
  // whole content, so the entry with our copy's id goes too.
  auto* M = new QMimeData();
  M->setData(Type, Data);
  QGuiApplication::clipboard()->setMimeData(M);
}

// At 37 x 23, the size used here, no channel wraps: the largest values are 36 * 7 = 252, 22 * 11 =
// 242 and 58 * 3 = 174. The picture stays smooth, which keeps the loss of a JPEG small.
QImage GradientImage(int W, int H) {
  QImage Img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Img.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x + y) * 3 % 256));
  return Img;
}

// Drives the Edit commands through their actions by name. The stored copy and the pattern are
// globals that outlive a window, so they are emptied both before and after each test; otherwise
// one test could paste what another had copied.
class ClipboardTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    CurrentClipboardData->Clear();
    CurrentPattern->Clear();
  }
  void TearDown() override {
    // Emptied before the base class takes its part of the fixture down, the reverse of the order
    // in SetUp.
    CurrentClipboardData->Clear();
    CurrentPattern->Clear();
    ShellTest::TearDown();
  }
  // A wrong name gives null and a recorded failure, not a stop; Run checks for the null, while
  // direct callers use the result as it is.
  QAction* Item(const char* Name) {
    auto* A = Form->findChild<QAction*>(QString::fromLatin1(Name));
    EXPECT_NE(A, nullptr) << Name;
    return A;
  }
  void Run(const char* Name) {
    // The menu is never really opened, so its signal is sent by hand to bring the items' enabled
    // state up to date. Without it, trigger() could do nothing on an item still disabled from
    // before.
    Form->MenuEdition->aboutToShow();
    if (QAction* A = Item(Name)) A->trigger();
    QCoreApplication::processEvents();
  }
  // A layer of W x H test pixels with a graded mask (left column opaque, right half
  // transparent), opacity 60 and blend mode 5, at Pos on the active image.
  TLayerItem* AddMaskedLayer(TNewImgForm* D, int W, int H, TPoint Pos) {
    auto B = TestPicture(W, H, 7);
    auto M = MakeBitmap(W, H, [W](int X, int) {
      // In a mask 0 is opaque and 255 transparent. With W = 12, columns 0 to 5 get 0, 20, up to
      // 100 and columns 6 to 11 get 255. W must stay at 26 or less, or X * 20 passes 255.
      const int V = X * 2 < W ? X * 20 : 255;
      return RGB(V, V, V);
    });
    D->LayerNav()->AddLayer(B.get(), M.get(), Pos, 100, QStringLiteral("#1"));
    TLayerItem* L = D->Image()->CurrentLayer();
    // 60 and 5 differ from the 100 and 0 that a plain paste gets, so a property lost on the way
    // shows up in the checks.
    L->Opacity = 60;
    L->BlendMode = 5;
    return L;
  }
  TLayerItem* Top(TNewImgForm* D) { return D->Image()->Layers()->GetItem(D->Image()->Layers()->Count() - 1); }
};

TEST_F(ClipboardTest, ALayerCopyComesBackWithItsMaskOpacityBlendModeAndPlace) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(200, 100);
  TLayerItem* L = AddMaskedLayer(D, 12, 8, TPoint(30, 20));
  const auto Pixels = Copy(*L->Bitmap());
  const auto Mask = Copy(*L->Mask());
  Run("MenuEditionCopier");

  // What other programs get: an image whose alpha is the mask, and our entry with the id.
  const QMimeData* M = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(M, nullptr);
  EXPECT_FALSE(CurrentClipboardData->CopyId().isEmpty());
  EXPECT_EQ(QString::fromLatin1(M->data(QString::fromLatin1(ClipboardCopyMimeType))), CurrentClipboardData->CopyId());
  const QImage Offered = qvariant_cast<QImage>(M->imageData());
  ASSERT_EQ(Offered.size(), QSize(12, 8));
  // The mask is 3 * 20 = 60 in column 3, and alpha runs the other way, hence 195. Column 10 lies
  // in the transparent half, so its alpha is 0.
  EXPECT_EQ(qAlpha(Offered.pixel(3, 2)), 255 - 60);
  EXPECT_EQ(qAlpha(Offered.pixel(10, 2)), 0);
  // qRgb sets alpha to 255 on both sides, so only the colours are compared here.
  EXPECT_EQ(qRgb(qRed(Offered.pixel(10, 2)), qGreen(Offered.pixel(10, 2)), qBlue(Offered.pixel(10, 2))),
            qRgb(GetRValue(PixelAt(*Pixels, 10, 2)), GetGValue(PixelAt(*Pixels, 10, 2)),
                 GetBValue(PixelAt(*Pixels, 10, 2))))
      << "colours under transparent pixels are kept";

  // Back into the same image: where it came from, with all it had.
  const int Count = D->Image()->Layers()->Count();
  Run("MenuEditionCollerSel");
  ASSERT_EQ(D->Image()->Layers()->Count(), Count + 1);
  TLayerItem* P = D->Image()->CurrentLayer();
  EXPECT_EQ(P->Pos, TPoint(30, 20));
  EXPECT_TRUE(SameBitmaps(*Pixels, *P->Bitmap()));
  EXPECT_TRUE(SameBitmaps(*Mask, *P->Mask()));
  EXPECT_EQ(P->Opacity, 60);
  EXPECT_EQ(P->BlendMode, 5);
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QStringLiteral("Coller"));

  // Into another image: centred in what is seen of it (all of a small image).
  TNewImgForm* Other = OpenImage(100, 60);
  Run("MenuEditionCollerSel");
  TLayerItem* Q = Other->Image()->CurrentLayer();
  ASSERT_EQ(Other->Image()->Layers()->Count(), 2);
  // The copy came from (30, 20), but in the other image it lands at (44, 26), the centre.
  EXPECT_EQ(Q->Pos, TPoint((100 - 12) / 2, (60 - 8) / 2));
  EXPECT_TRUE(SameBitmaps(*Mask, *Q->Mask()));
  EXPECT_EQ(Q->Opacity, 60);
}

TEST_F(ClipboardTest, ASelectionOfTheLayerIsCopiedWithItsShapeAndCornerPlace) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(120, 80);
  auto Pic = TestPicture(120, 80, 3);
  Form->LeBitmap()->Assign(Pic.get());
  D->Sel->setVisible(true);
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(TRect(20, 10, 60, 50));
  Run("MenuEditionCopier");
  // The place is the corner of the selection's rectangle in the image, not the layer's own
  // position.
  EXPECT_EQ(CurrentClipboardData->CopyPos(), TPoint(20, 10));
  ASSERT_FALSE(CurrentClipboardData->MaskAlpha()->Empty());
  EXPECT_EQ(PixelAt(*CurrentClipboardData->MaskAlpha(), 0, 0) & 0xFF, 255) << "outside the ellipse";
  EXPECT_EQ(PixelAt(*CurrentClipboardData->MaskAlpha(), 20, 20) & 0xFF, 0) << "inside";
  Run("MenuEditionCollerImg");
  ASSERT_NE(ActiveImageForm(), D);
  EXPECT_EQ(ActiveImageForm()->SourceType(), TImageSourceType::srcClipboard);
  TBitmap* B = Form->LeBitmap();
  ASSERT_EQ(B->Width(), 40);
  // From here Form works on the new image. Its pixel (20, 20) is the source's (20 + 20, 10 + 20) =
  // (40, 30).
  EXPECT_EQ(PixelAt(*B, 20, 20), PixelAt(*Pic, 40, 30));
  ASSERT_FALSE(Form->LeMasque()->Empty()) << "the shape becomes the new image's mask";
  EXPECT_EQ(PixelAt(*Form->LeMasque(), 0, 0) & 0xFF, 255);
}

// A copy goes back to its place only while that place lies in sight inside the view's
// margin: a copy that reaches into the seen part by less than the margin is centred in
// what is seen, one that reaches further comes back where it was.
TEST_F(ClipboardTest, ACopyComesBackToItsPlaceOnlyWhenItIsSeenInsideTheViewsMargin) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(2000, 1500);
  TMyImageLayeredView* V = D->View;
  // At zoom 1 a screen pixel is an image pixel, so the view's margin can be used directly in image
  // coordinates below.
  V->SetZoom(1.0);
  // Events are handled before scrolling because setValue clamps to the bars' current range, which
  // has to match the new image and zoom first.
  QCoreApplication::processEvents();
  V->horizontalScrollBar()->setValue(600);
  V->verticalScrollBar()->setValue(500);
  QCoreApplication::processEvents();
  const TRect Seen = V->ClientToBmp(V->ImgVisibleRect());
  const int M = V->Marge();
  // These three conditions make the cases below mean what their names say: the margin is wide
  // enough to tell inside from past, and there is image left beyond the seen part at the left and
  // at the bottom.
  ASSERT_GT(M, 2);
  ASSERT_GT(Seen.Left, 100);
  ASSERT_LT(Seen.Bottom, 1400);
  const int W = 12, H = 8;
  const TPoint Centred(Seen.Left + (Seen.Width() - W) / 2, Seen.Top + (Seen.Height() - H) / 2);
  // The offsets set how far the copy reaches into the seen part. At the left its right edge comes
  // M / 2 or M + 2 pixels in; at the bottom its top lies M - 1 or M + 2 rows above the edge. The
  // last case starts 30 pixels beyond the right edge.
  const struct {
    const char* Name;
    TPoint From;
    bool BackInPlace;
  } Cases[] = {
      {"left edge, inside the margin", TPoint(Seen.Left - W + M / 2, Seen.Top + 40), false},
      {"left edge, past the margin", TPoint(Seen.Left - W + M + 2, Seen.Top + 40), true},
      {"bottom edge, inside the margin", TPoint(Seen.Left + 60, Seen.Bottom - M + 1), false},
      {"bottom edge, past the margin", TPoint(Seen.Left + 60, Seen.Bottom - M - 2), true},
      {"out of sight", TPoint(Seen.Right + 30, Seen.Top + 40), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Layers of earlier cases remain in the image; that does no harm, as the copy is made from the
    // layer just added and the check reads the layer just pasted.
    AddMaskedLayer(D, W, H, C.From);
    Run("MenuEditionCopier");
    ASSERT_EQ(CurrentClipboardData->CopyPos(), C.From);
    Run("MenuEditionCollerSel");
    EXPECT_EQ(D->Image()->CurrentLayer()->Pos, C.BackInPlace ? C.From : Centred);
  }
}

TEST_F(ClipboardTest, AForeignImageThatLooksLikeOurCopyIsPastedPlain) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(200, 100);
  TLayerItem* L = AddMaskedLayer(D, 12, 8, TPoint(30, 20));
  Run("MenuEditionCopier");
  // Another program puts the very same pixels, opaque, on the clipboard: size and test
  // pixels match the stored signature, but it is not our copy.
  const QImage Same = L->Bitmap()->ToImage();
  PutForeign(QStringLiteral("image/png"), Encode(Same, "PNG"));
  TBitmap Read;
  // Starts as true so that the check below proves the read really set it to false.
  bool Own = true;
  ASSERT_EQ(CurrentClipboardData->ReadClipboardBitmap(&Read, nullptr, &Own), TClipboardRead::crImage);
  EXPECT_TRUE(CurrentClipboardData->MatchesSignature(&Read)) << "the signature alone cannot tell";
  EXPECT_FALSE(Own);

  Run("MenuEditionCollerSel");
  TLayerItem* P = D->Image()->CurrentLayer();
  // The background, the masked layer and the pasted one.
  ASSERT_EQ(D->Image()->Layers()->Count(), 3);
  EXPECT_TRUE(SameBitmaps(*L->Bitmap(), *P->Bitmap()));
  // The copied layer's mask reaches 100 on the left and 255 on the right, so a mask taken over by
  // mistake would fail here.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(PixelAt(*P->Mask(), x, y) & 0xFF, 0) << "no stale mask at " << x << "," << y;
  EXPECT_EQ(P->Opacity, 100);
  EXPECT_EQ(P->BlendMode, 0);
  EXPECT_TRUE(CurrentClipboardData->CopyId().isEmpty()) << "the companion data is reset";
  EXPECT_EQ(CurrentClipboardData->DPI(), 96);
}

TEST_F(ClipboardTest, ForeignImagesArriveThroughEveryOfferedType) {
  MakeShownForm();
  const QImage Img = GradientImage(37, 23);
  struct Case {
    const char* Type;
    const char* Format;
    // The largest difference accepted per channel: none for PNG and BMP, which give back the exact
    // pixels, and some for JPEG, which is lossy.
    int Tolerance;
  } Cases[] = {{"image/png", "PNG", 0}, {"image/bmp", "BMP", 0}, {"image/jpeg", "JPG", 40}};
  for (const Case& C : Cases) {
    PutForeign(QString::fromLatin1(C.Type), Encode(Img, C.Format));
    const size_t Before = ImageWindowList.size();
    Run("MenuEditionCollerImg");
    ASSERT_EQ(ImageWindowList.size(), Before + 1) << C.Type;
    const TBitmap* B = Form->LeBitmap();
    ASSERT_EQ(B->Width(), 37) << C.Type;
    ASSERT_EQ(B->Height(), 23) << C.Type;
    for (int y = 0; y < 23; y += 5)
      for (int x = 0; x < 37; x += 6) {
        const TColor P = PixelAt(*B, x, y);
        const QRgb E = Img.pixel(x, y);
        EXPECT_NEAR(GetRValue(P), qRed(E), C.Tolerance) << C.Type << " " << x << "," << y;
        EXPECT_NEAR(GetGValue(P), qGreen(E), C.Tolerance) << C.Type;
        EXPECT_NEAR(GetBValue(P), qBlue(E), C.Tolerance) << C.Type;
      }
    // The source has no alpha channel, so the paste must not create a mask.
    EXPECT_TRUE(Form->LeMasque()->Empty()) << C.Type;
    EXPECT_EQ(Form->Image()->ResolutionX, 96) << C.Type;
  }
}

TEST_F(ClipboardTest, AForeignPngKeepsItsTransparency) {
  MakeShownForm();
  // This format keeps colours apart from alpha. A premultiplied one would lose the colour of the
  // fully transparent columns, which is checked below.
  QImage Img(8, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) Img.setPixel(x, y, qRgba(200, 10 * x, 50, x < 4 ? 255 : 0));
  PutForeign(QStringLiteral("image/png"), Encode(Img, "PNG"));
  Run("MenuEditionCollerImg");
  ASSERT_NE(Form->LeBitmap(), nullptr);
  EXPECT_EQ(PixelAt(*Form->LeBitmap(), 6, 1), RGB(200, 60, 50)) << "the colour under the transparency stays";
  ASSERT_FALSE(Form->LeMasque()->Empty());
  EXPECT_EQ(PixelAt(*Form->LeMasque(), 1, 1) & 0xFF, 0);
  EXPECT_EQ(PixelAt(*Form->LeMasque(), 6, 1) & 0xFF, 255);
}

TEST_F(ClipboardTest, AnAbsurdSizeIsRefusedWithAMessageAndChangesNothing) {
  MakeShownForm();
  CatchMessageBoxes();
  TNewImgForm* D = OpenImage(50, 40);
  D->Sel->setVisible(true);
  D->Sel->SetBmpSelRect(TRect(5, 5, 30, 30));
  const auto Pixels = Copy(*Form->LeBitmap());
  // Each size is absurd in its own way: 100000 x 100000 passes 32 bits as a pixel count; 30000 x
  // 30000 fits, but at 4 bytes a pixel comes to 3.6 billion bytes; 2000000 x 1 has a small area
  // and one huge side; the last goes through the BMP reader.
  struct Case {
    const char* Type;
    QByteArray Data;
  } Cases[] = {
      {"image/png", PngHeaderOnly(100000, 100000)},
      {"image/png", PngHeaderOnly(30000, 30000)},
      {"image/png", PngHeaderOnly(2000000, 1)},
      {"image/bmp", BmpHeaderOnly(60000, 60000)},
  };
  for (const Case& C : Cases) {
    PutForeign(QString::fromLatin1(C.Type), C.Data);
    TBitmap Read;
    QSize Size;
    EXPECT_NE(CurrentClipboardData->ReadClipboardBitmap(&Read, nullptr, nullptr, &Size), TClipboardRead::crImage) << C.Type;
    EXPECT_TRUE(Read.Empty());
    for (const char* Command : {"MenuEditionCollerImg", "MenuEditionCollerSel", "MenuEditionCollerIn1",
                                "MenuEditionCollageAlpha", "MenuEditionCollageMasque"}) {
      Messages.clear();
      const size_t Windows = ImageWindowList.size();
      const int Layers = D->Image()->Layers()->Count();
      const int Steps = D->ListeUndo().Count();
      ActiveImageForm()->ActivateImageWindow();
      // The commands act on the active image, and the counts taken above are those of D.
      D->BringMDIToFront();
      Run(Command);
      // Exactly one message: the refusal is neither silent nor reported twice.
      ASSERT_EQ(Messages.size(), 1) << C.Type << " " << Command;
      // Only the first ten characters are compared, so the check does not depend on the rest of
      // the text.
      EXPECT_TRUE(Messages[0].contains(GetTrDlgGlb7.left(10))) << Messages[0].toStdString();
      EXPECT_EQ(ImageWindowList.size(), Windows) << Command;
      EXPECT_EQ(D->Image()->Layers()->Count(), Layers) << Command;
      EXPECT_EQ(D->ListeUndo().Count(), Steps) << Command;
      EXPECT_TRUE(SameBitmaps(*Pixels, *D->Image()->Layers()->GetItem(0)->Bitmap())) << Command;
    }
  }
  // The PNG whose header gives the size says how large it is.
  PutForeign(QStringLiteral("image/png"), PngHeaderOnly(100000, 100000));
  Messages.clear();
  Run("MenuEditionCollerImg");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("100000 x 100000"))) << Messages[0].toStdString();
}

TEST_F(ClipboardTest, PasteIntoTheSelectionCentresOrFitsAndKeepsToTheShape) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(300, 300);
  Form->LeBitmap()->Canvas()->Brush.Color = clWhite;
  Form->LeBitmap()->Canvas()->FillRect(TRect(0, 0, 300, 300));
  QImage Red(100, 50, QImage::Format_RGB32);
  Red.fill(qRgb(255, 0, 0));
  PutForeign(QStringLiteral("image/png"), Encode(Red, "PNG"));
  D->Sel->setVisible(true);
  D->Sel->SetBmpSelRect(TRect(0, 0, 300, 300));

  // Fitted: 300 x 150, centred vertically.
  Run("MenuEditionCollerIn2");
  const TBitmap* B = Form->LeBitmap();
  EXPECT_EQ(PixelAt(*B, 150, 150), clRed);
  // 100 x 50 grows by 3 to 300 x 150 and starts at row (300 - 150) / 2 = 75, ending at row 224.
  // Row 76 is just inside; rows 72 and 228 are just outside.
  EXPECT_EQ(PixelAt(*B, 2, 76), clRed);
  EXPECT_EQ(PixelAt(*B, 150, 72), clWhite);
  EXPECT_EQ(PixelAt(*B, 150, 228), clWhite);
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QStringLiteral("Coller dedans"));
  Form->Undo();
  EXPECT_EQ(PixelAt(*Form->LeBitmap(), 150, 150), clWhite);

  // Centred at its size, inside an ellipse: the corners of the ellipse's box stay.
  D->Sel->setVisible(true);
  D->Sel->SetShape(TMyShape::ssEllipse);
  // The box is 100 x 50, the size of the pasted image, so centring covers it exactly and only the
  // ellipse can keep the corner white.
  D->Sel->SetBmpSelRect(TRect(100, 125, 200, 175));
  Run("MenuEditionCollerIn1");
  B = Form->LeBitmap();
  EXPECT_EQ(PixelAt(*B, 150, 150), clRed);
  EXPECT_EQ(PixelAt(*B, 100, 125), clWhite) << "outside the shape";
  EXPECT_EQ(PixelAt(*B, 98, 150), clWhite);
}

TEST_F(ClipboardTest, CutCopiesThenErasesTheSelection) {
  MakeShownForm();
  FakeParts.PaletteColor = [](bool Back) { return Back ? clBlue : clBlack; };
  TNewImgForm* D = OpenImage(40, 30);
  auto Pic = TestPicture(40, 30, 5);
  Form->LeBitmap()->Assign(Pic.get());
  D->Sel->setVisible(true);
  D->Sel->SetBmpSelRect(TRect(5, 6, 15, 16));
  Run("MenuEditionCouper");
  EXPECT_EQ(PixelAt(*Form->LeBitmap(), 10, 10), clBlue);
  EXPECT_TRUE(SameOutside(*Pic, *Form->LeBitmap(), TRect(5, 6, 15, 16)));
  EXPECT_FALSE(D->Sel->Visible());
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QStringLiteral("Couper"));
  Run("MenuEditionCollerImg");
  ASSERT_EQ(Form->LeBitmap()->Width(), 10);
  // The copy starts at (5, 6), so its pixel (3, 4) is (8, 10) in the source.
  EXPECT_EQ(PixelAt(*Form->LeBitmap(), 3, 4), PixelAt(*Pic, 8, 10));
  // The cut is undone as one step.
  D->BringMDIToFront();
  // Undo works on the active image, so D had to come to the front again after the paste opened its
  // own window.
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Pic, *D->Image()->Layers()->GetItem(0)->Bitmap()));
}

TEST_F(ClipboardTest, AMergedCopyHoldsWhatIsSeen) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(60, 40);
  Form->LeBitmap()->Canvas()->Brush.Color = RGB(0, 0, 200);
  Form->LeBitmap()->Canvas()->FillRect(TRect(0, 0, 60, 40));
  auto Green = SolidBitmap(20, 20, RGB(0, 200, 0));
  D->LayerNav()->AddLayer(Green.get(), nullptr, TPoint(10, 10), 50, QStringLiteral("#1"));
  D->Sel->setVisible(true);
  D->Sel->SetBmpSelRect(TRect(0, 0, 30, 30));
  Run("MenuEditionCopierFusion");
  // The layer's 50 % is already in the merged pixels; keeping it as the copy's opacity would apply
  // it a second time.
  EXPECT_EQ(CurrentClipboardData->Opacity(), 100);
  EXPECT_EQ(CurrentClipboardData->BlendMode(), 0);
  Run("MenuEditionCollerImg");
  const TBitmap* B = Form->LeBitmap();
  ASSERT_EQ(B->Width(), 30);
  EXPECT_EQ(PixelAt(*B, 2, 2), RGB(0, 0, 200));
  const TColor Mixed = PixelAt(*B, 20, 20);
  // Half of green 200 over half of blue 200 gives about 100 in each channel, with 2 allowed for
  // rounding.
  EXPECT_NEAR(GetGValue(Mixed), 100, 2);
  EXPECT_NEAR(GetBValue(Mixed), 100, 2);
}

TEST_F(ClipboardTest, PurgingTheClipboardDisablesThePasteItemsAndTheButtonsSaySo) {
  MakeShownForm();
  CatchMessageBoxes();
  OpenImage(20, 20);
  Run("MenuEditionCopier");
  Form->MenuEdition->aboutToShow();
  EXPECT_TRUE(Item("MenuEditionCollerSel")->isEnabled());
  EXPECT_TRUE(Item("MenuEditionCollerImg")->isEnabled());
  Run("MenuPurgerClipboard");
  EXPECT_FALSE(ClipboardHasImage());
  Form->MenuEdition->aboutToShow();
  EXPECT_FALSE(Item("MenuEditionCollerSel")->isEnabled());
  EXPECT_FALSE(Item("MenuEditionCollerImg")->isEnabled());
  EXPECT_FALSE(Item("MenuPurgerClipboard")->isEnabled());
  // The buttons follow the clipboard too: disabled, and their command refused even when
  // its signal comes.
  const size_t Windows = ImageWindowList.size();
  EXPECT_FALSE(Item("BtnCollerImg")->isEnabled());
  EXPECT_FALSE(Item("BtnCollerSel")->isEnabled());
  // trigger() does nothing on a disabled action, so the signal is sent directly to reach the
  // command's own refusal.
  emit Item("BtnCollerImg")->triggered();
  emit Item("BtnCollerSel")->triggered();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(ImageWindowList.size(), Windows);
}

TEST_F(ClipboardTest, APatternFromAnEllipseFillsOnlyInsideEachTile) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(100, 100);
  Form->LeBitmap()->Canvas()->Brush.Color = clRed;
  Form->LeBitmap()->Canvas()->FillRect(TRect(0, 0, 100, 100));
  D->Sel->setVisible(true);
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(TRect(0, 0, 20, 20));
  Run("MenuEditionMotif");
  ASSERT_FALSE(CurrentPattern->BmpEmpty());
  ASSERT_EQ(CurrentPattern->Bmp()->Width(), 20);
  ASSERT_FALSE(CurrentPattern->MaskEmpty());
  EXPECT_EQ(PixelAt(*CurrentPattern->Mask(), 0, 0) & 0xFF, 255);
  EXPECT_EQ(PixelAt(*CurrentPattern->Mask(), 10, 10) & 0xFF, 0);

  // Fill a blue area: the red ellipses land, the tiles' corners stay blue.
  Form->LeBitmap()->Canvas()->Brush.Color = clBlue;
  Form->LeBitmap()->Canvas()->FillRect(TRect(0, 0, 100, 100));
  // The area to fill is a plain rectangle again, so any blue left in it comes from the pattern's
  // mask and not from the selection.
  D->Sel->SetShape(TMyShape::ssRect);
  D->Sel->SetBmpSelRect(TRect(0, 0, 100, 100));
  Run("MenuEditionRemplirMotif");
  const TBitmap* B = Form->LeBitmap();
  // Walks the diagonal over five tiles of 20 pixels: T + 10 is the middle of a tile, inside the
  // ellipse, and T its top left corner, outside it.
  for (int T = 0; T < 100; T += 20) {
    EXPECT_EQ(PixelAt(*B, T + 10, T + 10), clRed) << T;
    EXPECT_EQ(PixelAt(*B, T, T), clBlue) << T;
  }
  EXPECT_EQ(D->ListeUndo().CurrentUndo()->Caption(), QStringLiteral("Remplir avec le motif"));
  EXPECT_EQ(LastFilter.Flag, 5);
  EXPECT_TRUE(Form->RepeatPossible());

  // Purged: the fill and its Repeat go.
  Run("MenuPurgerMotif");
  EXPECT_TRUE(CurrentPattern->BmpEmpty());
  // The items' state is worked out as the menu opens, so it has to be refreshed after the purge
  // before it is read.
  Form->MenuEdition->aboutToShow();
  EXPECT_FALSE(Item("MenuEditionRemplirMotif")->isEnabled());
  EXPECT_FALSE(Form->RepeatPossible());
}

TEST_F(ClipboardTest, APatternWithoutSelectionIsTheWholeLayerWithItsAlpha) {
  MakeShownForm();
  TNewImgForm* D = OpenImage(50, 50);
  TLayerItem* L = AddMaskedLayer(D, 9, 7, TPoint(3, 4));
  Run("MenuEditionMotif");
  // The pattern takes the layer's 9 x 7 pixels, not the 50 x 50 image, and its mask keeps the
  // graded values 0 to 80 as well as the transparent columns.
  EXPECT_TRUE(SameBitmaps(*L->Bitmap(), *CurrentPattern->Bmp()));
  EXPECT_TRUE(SameBitmaps(*L->Mask(), *CurrentPattern->Mask()));
}

}  // namespace
