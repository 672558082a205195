// The animated GIF made from layers, read back by giflib (the platform's reader) and by
// ImageMagick's identify.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "document/MyGraphic.h"
#include "files/GifAnimation.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "support/FileFaults.h"

using namespace gwtest;

namespace {

// RGB takes red, green and blue in that order. With clWhite these are the flat colours the tests
// look for after the round trip through the palette.
constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Green = RGB(0, 255, 0);

// A white 8 x 6 background with a red 4 x 4 layer at (1, 1) and a blue 4 x 3 layer at
// (6, 4), which reaches past the right and bottom edges.
void MakeImage(TMyImageLayered& Image) {
  // Layers count from the background as 0, so red is item 1 and blue item 2. The delay lists in
  // the tests follow the same order, one entry for each layer.
  Image.AddBackground(8, 6, clWhite, QStringLiteral("Fond"));
  Image.AddLayer(4, 4, Red, TPoint{1, 1}, 100, QStringLiteral("rouge"));
  // Of the 4 x 3 pixels only columns 6 to 7 and rows 4 to 5 lie on the 8 x 6 canvas, so 2 x 2
  // pixels stay visible. The tests read (7, 5) to find them.
  Image.AddLayer(4, 3, Blue, TPoint{6, 4}, 100, QStringLiteral("bleu"));
}

// The fields start at -1 so that a frame without a usable graphic control block can't pass for one
// with disposal 0 or delay 0.
struct TGcb {
  int Disposal = -1;
  int Delay = -1;
  int Transparent = -1;  // index, -1 for none
};

// Decodes the first data block of a frame's graphic control extension: a flags byte, a two-byte
// delay and the transparent index. With fewer than four bytes it returns the -1 defaults instead
// of reading past the end.
TGcb GcbOf(const TGIFFrame& F) {
  TGcb R;
  const TGIFExtension* G = F.GraphicControl();
  if (!G || G->Blocks.empty() || G->Blocks[0].size() < 4) return R;
  // Without the cast a byte above 127 could come out negative where char is signed, and would
  // spoil the delay and the index.
  const auto B = [&](int i) { return static_cast<uint8_t>(G->Blocks[0][i]); };
  // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: a flags byte of 9 gives
  // disposal 2 with the index in use.
  R.Disposal = (B(0) >> 2) & 7;
  // The low byte comes first, so 44 followed by 1 reads as 300 hundredths of a second.
  R.Delay = B(1) | (B(2) << 8);
  R.Transparent = (B(0) & 1) ? B(3) : -1;
  return R;
}

// True only for an endless loop: the data block must be the sub-block number 1 and a 16-bit repeat
// count of zero. The first matching extension decides, so a finite count gives false.
bool HasLoop(const TGIFFrame& F) {
  for (const TGIFExtension& E : F.Extensions)
    if (E.Function == GifApplicationExt && E.Blocks.size() >= 2 && E.Blocks[0] == "NETSCAPE2.0")
      return E.Blocks[1].size() == 3 && E.Blocks[1][0] == 1 && E.Blocks[1][1] == 0 && E.Blocks[1][2] == 0;
  return false;
}

// Returns the first block of the first comment found in frame order. No comment and a comment
// without blocks both give an empty array.
QByteArray CommentOf(const TGIFImage& Gif) {
  for (const TGIFFrame& F : Gif.Images)
    for (const TGIFExtension& E : F.Extensions)
      if (E.Function == GifCommentExt) return E.Blocks.empty() ? QByteArray() : E.Blocks[0];
  return {};
}

// The colour of frame pixel (X, Y) in frame coordinates, clNone for the transparent index.
TColor FramePixel(const TGIFImage& Gif, int Frame, int X, int Y) {
  const TGIFFrame& F = Gif.Images[static_cast<size_t>(Frame)];
  // Pixels are stored row by row at the frame's own width, not the canvas width: (7, 5) in a frame
  // 8 wide is entry 47.
  const int Index = F.Pixels[static_cast<size_t>(Y) * F.Width + X];
  // A frame without transparency has -1 here, which matches no palette index, so its pixels go on
  // to the colour lookup.
  if (GcbOf(F).Transparent == Index) return clNone;
  return QuadToColor(Gif.ActiveColorMap(F)[static_cast<size_t>(Index)]);
}

// Goes through a real file, so the tests see what a decoder gets and not the writer's own
// structures. Result is filled before the file is read back.
TGIFImage WriteAndRead(const TMyImageLayered& Image, const std::vector<int>& Delays, const TGifAnimOptions& O,
                       const QString& Path, TGifAnimResult* Result = nullptr) {
  const TGifAnimResult R = WriteAnimatedGif(Image, Delays, O, Path);
  if (Result) *Result = R;
  TGIFImage Back;
  Back.LoadFromFile(Path);
  return Back;
}

// Dithering is off so that a flat layer comes back as one palette colour and single pixels can be
// compared exactly.
TGifAnimOptions Plain() {
  TGifAnimOptions O;
  O.Dither = false;
  return O;
}

}  // namespace

// Three layers with delays 0, 25 and 70 give two frames, since the background's zero makes none.
// Both frames are full size and opaque, each drawn over the last.
TEST(GifAnimation, CumulativeFramesCarryDelaysLoopAndComment) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  MakeImage(Image);
  const TGIFImage Gif = WriteAndRead(Image, {0, 25, 70}, Plain(), Dir.filePath("a.gif"));
  // An assertion that stops the test, because the lines below index both frames.
  ASSERT_EQ(Gif.Images.size(), 2u);
  EXPECT_EQ(Gif.Width, 8);
  EXPECT_EQ(Gif.Height, 6);
  // The web palette with the key colour as entry 216.
  ASSERT_GE(Gif.GlobalColorMap.size(), 217u);
  // The web palette is 6 x 6 x 6 = 216 colours at indices 0 to 215, so the key comes right after
  // it. GIF colour tables have power-of-two sizes, which is why the map may be longer than 217.
  EXPECT_EQ(QuadToColor(Gif.GlobalColorMap[216]), GifKeyColor);
  EXPECT_TRUE(HasLoop(Gif.Images[0]));
  EXPECT_EQ(CommentOf(Gif), QByteArray("Animation Glimmerwork Studio"));
  const int Delays[2] = {25, 70};
  for (int f = 0; f < 2; ++f) {
    const TGcb G = GcbOf(Gif.Images[static_cast<size_t>(f)]);
    EXPECT_EQ(G.Delay, Delays[f]);
    // Disposal 1 leaves the frame on screen for the next one to draw over.
    EXPECT_EQ(G.Disposal, 1);
    EXPECT_EQ(G.Transparent, -1);
    EXPECT_EQ(Gif.Images[static_cast<size_t>(f)].Width, 8);
  }
  EXPECT_EQ(FramePixel(Gif, 0, 0, 0), clWhite);
  EXPECT_EQ(FramePixel(Gif, 0, 2, 2), Red);
  // The blue layer belongs to the next frame, so its corner is still background here.
  EXPECT_EQ(FramePixel(Gif, 0, 7, 5), clWhite);
  // Cumulative: the second frame still shows the red layer.
  EXPECT_EQ(FramePixel(Gif, 1, 2, 2), Red);
  EXPECT_EQ(FramePixel(Gif, 1, 7, 5), Blue);
}

// The background's delay of 100 makes no frame of its own, and the red layer's 0 makes none
// either. The one frame left belongs to the blue layer, has its delay of 40 and still shows red
// beneath.
TEST(GifAnimation, DelayZeroMakesNoFrameButStillShowsInLaterFrames) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  MakeImage(Image);
  TGifAnimOptions O = Plain();
  O.Loop = false;
  const TGIFImage Gif = WriteAndRead(Image, {100, 0, 40}, O, Dir.filePath("a.gif"));
  ASSERT_EQ(Gif.Images.size(), 1u);
  EXPECT_FALSE(HasLoop(Gif.Images[0]));
  EXPECT_EQ(GcbOf(Gif.Images[0]).Delay, 40);
  EXPECT_EQ(FramePixel(Gif, 0, 2, 2), Red);
  EXPECT_EQ(FramePixel(Gif, 0, 7, 5), Blue);
}

// Each frame starts again from the background, so the red layer's pixel (2, 2) is white once the
// blue layer's frame is shown.
TEST(GifAnimation, RestoreBackgroundShowsOnlyTheFramesOwnLayer) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  MakeImage(Image);
  TGifAnimOptions O = Plain();
  O.RestoreBackground = true;
  const TGIFImage Gif = WriteAndRead(Image, {0, 10, 10}, O, Dir.filePath("a.gif"));
  ASSERT_EQ(Gif.Images.size(), 2u);
  EXPECT_EQ(FramePixel(Gif, 1, 2, 2), clWhite);
  EXPECT_EQ(FramePixel(Gif, 1, 7, 5), Blue);
}

TEST(GifAnimation, TransparentFramesAreKeyedAndDisposedToBackground) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  MakeImage(Image);
  // Give the red layer a hole: its top-left pixel is transparent.
  TLayerItem* L = Image.Layers()->GetItem(1);
  // The mask has to exist before its scan line can be written.
  L->CheckCreateMask(false);
  // Three bytes cover one mask pixel, and 200 is enough to make it a hole. Layer pixel (0, 0) is
  // canvas pixel (1, 1), and its neighbour (2, 1) must stay red.
  std::memset(L->Mask()->ScanLine(0), 200, 3);
  TGifAnimOptions O = Plain();
  O.Transparency = true;
  TGifAnimResult R;
  const TGIFImage Gif = WriteAndRead(Image, {0, 10, 20}, O, Dir.filePath("a.gif"), &R);
  EXPECT_TRUE(R.FullTransparent);
  ASSERT_EQ(Gif.Images.size(), 2u);
  for (const TGIFFrame& F : Gif.Images) {
    // Disposal 2 clears the frame before the next is drawn. With 1, the red layer would show
    // through the transparent parts of the second frame.
    EXPECT_EQ(GcbOf(F).Disposal, 2);
    EXPECT_EQ(GcbOf(F).Transparent, 216);
  }
  EXPECT_EQ(FramePixel(Gif, 0, 0, 0), clNone);  // outside the layer
  EXPECT_EQ(FramePixel(Gif, 0, 1, 1), clNone);  // the hole
  EXPECT_EQ(FramePixel(Gif, 0, 2, 1), Red);
  // The second frame shows only the blue layer, nothing of the red one.
  EXPECT_EQ(FramePixel(Gif, 1, 2, 2), clNone);
  EXPECT_EQ(FramePixel(Gif, 1, 7, 5), Blue);
}

// The first layer hides the whole canvas, so its frame needs no transparent index. The second
// frame is keyed around its 2 x 2 square and relies on disposal 1 to keep the red one beneath it.
TEST(GifAnimation, OpaqueFirstLayerCoveringTheCanvasGivesDisposalOne) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  Image.AddBackground(4, 4, clWhite, QStringLiteral("Fond"));
  Image.AddLayer(4, 4, Red, TPoint{0, 0}, 100, QStringLiteral("plein"));
  Image.AddLayer(2, 2, Blue, TPoint{1, 1}, 100, QStringLiteral("petit"));
  TGifAnimOptions O = Plain();
  O.Transparency = true;
  TGifAnimResult R;
  const TGIFImage Gif = WriteAndRead(Image, {0, 10, 10}, O, Dir.filePath("a.gif"), &R);
  EXPECT_FALSE(R.FullTransparent);
  ASSERT_EQ(Gif.Images.size(), 2u);
  EXPECT_EQ(GcbOf(Gif.Images[0]).Disposal, 1);
  EXPECT_EQ(GcbOf(Gif.Images[1]).Disposal, 1);
  EXPECT_EQ(GcbOf(Gif.Images[0]).Transparent, -1);
  EXPECT_EQ(GcbOf(Gif.Images[1]).Transparent, 216);
}

// The first frame keeps the full canvas although red covers only part of it. The blue frame
// shrinks to its visible 2 x 2 pixels at (6, 4).
TEST(GifAnimation, CroppingMakesLaterFramesTheLayersRectanglesCutToTheCanvas) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  MakeImage(Image);
  TGifAnimOptions O = Plain();
  O.CropTransparent = true;
  const TGIFImage Gif = WriteAndRead(Image, {0, 10, 10}, O, Dir.filePath("a.gif"));
  ASSERT_EQ(Gif.Images.size(), 2u);
  const TGIFFrame& First = Gif.Images[0];
  EXPECT_EQ(First.Left, 0);
  EXPECT_EQ(First.Width, 8);
  EXPECT_EQ(First.Height, 6);
  const TGIFFrame& Second = Gif.Images[1];
  EXPECT_EQ(Second.Left, 6);
  EXPECT_EQ(Second.Top, 4);
  EXPECT_EQ(Second.Width, 2);
  EXPECT_EQ(Second.Height, 2);
  // Frame coordinates: (1, 1) in the cropped frame is (7, 5) on the canvas.
  EXPECT_EQ(FramePixel(Gif, 1, 1, 1), Blue);
}

TEST(GifAnimation, OptimisedPaletteKeepsExactColoursAndEndsWithTheKey) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  Image.AddBackground(6, 4, RGB(10, 20, 30), QStringLiteral("Fond"));
  // 101 and 203 are not multiples of 51, so the web palette could not hold this colour and only a
  // palette made from the image returns it exactly.
  Image.AddLayer(3, 3, RGB(101, 57, 203), TPoint{0, 0}, 100, QStringLiteral("a"));
  Image.AddLayer(2, 2, Green, TPoint{4, 2}, 100, QStringLiteral("b"));
  TGifAnimOptions O;
  O.OptimisedPalette = true;
  // Dithering may stay on, because colours with an exact palette entry leave no error to spread.
  O.Dither = true;
  const TGIFImage Gif = WriteAndRead(Image, {0, 5, 5}, O, Dir.filePath("a.gif"));
  ASSERT_EQ(Gif.GlobalColorMap.size(), 256u);
  // The map is full length although the image has three colours: the key is at the fixed last
  // index 255, not after the last colour used.
  EXPECT_EQ(QuadToColor(Gif.GlobalColorMap[255]), GifKeyColor);
  EXPECT_EQ(FramePixel(Gif, 0, 5, 0), RGB(10, 20, 30));
  EXPECT_EQ(FramePixel(Gif, 0, 1, 1), RGB(101, 57, 203));
  EXPECT_EQ(FramePixel(Gif, 1, 5, 3), Green);
}

TEST(GifAnimation, AColourLayerMakesAFrameOfTheWholeCompositeAlsoWhenCropping) {
  QTemporaryDir Dir;
  TMyImageLayered Image;
  MakeImage(Image);
  // This fourth layer needs a fourth delay below. It covers the whole canvas, so there is no
  // smaller rectangle to cut its frame to.
  Image.AddLayerColor(Green, 100, false, QStringLiteral("vert"));
  EXPECT_FALSE(LayersAllowGifTransparency(Image));
  TGifAnimOptions O = Plain();
  O.CropTransparent = true;
  O.Transparency = true;  // not possible with a colour layer: frames stay opaque
  const TGIFImage Gif = WriteAndRead(Image, {0, 10, 10, 10}, O, Dir.filePath("a.gif"));
  ASSERT_EQ(Gif.Images.size(), 3u);
  const TGIFFrame& Last = Gif.Images[2];
  EXPECT_EQ(Last.Left, 0);
  EXPECT_EQ(Last.Top, 0);
  EXPECT_EQ(Last.Width, 8);
  EXPECT_EQ(Last.Height, 6);
  EXPECT_EQ(GcbOf(Last).Transparent, -1);
  EXPECT_EQ(FramePixel(Gif, 2, 0, 0), Green);
}

TEST(GifAnimation, TheImageIsNotChanged) {
  TMyImageLayered Image;
  MakeImage(Image);
  // The blue layer is the one that cropping cuts to 2 x 2, so its place, its width of 4 and its
  // visibility would show a change made while building frames.
  TLayerItem* L = Image.Layers()->GetItem(2);
  TGifAnimOptions O = Plain();
  O.CropTransparent = true;
  O.Transparency = true;
  TGIFImage Gif;
  BuildAnimatedGif(Image, {0, 10, 10}, O, Gif);
  EXPECT_TRUE(L->Visible);
  EXPECT_EQ(L->Pos, (TPoint{6, 4}));
  EXPECT_EQ(L->Bitmap()->Width(), 4);
}

// A delay on the background alone does not count as a frame, so {50, 0, 0} gets 100 on its first
// layer. {0, 0, 7} already has a frame and is left alone, and {0} grows by an entry to hold the
// 100.
TEST(GifAnimation, EnsureOneFrameGivesTheFirstLayerADelay) {
  struct TCase {
    std::vector<int> In, Out;
  } Cases[] = {{{50, 0, 0}, {50, 100, 0}}, {{0, 0, 7}, {0, 0, 7}}, {{0}, {0, 100}}};
  // A reference, as EnsureOneFrame changes the list in place.
  for (auto& C : Cases) {
    EnsureOneFrame(C.In);
    EXPECT_EQ(C.In, C.Out);
  }
}

// Two separate refusals: an image with only a background, and one with layers whose delays are all
// zero.
TEST(GifAnimation, RefusesAnImageWithoutLayersOrFrames) {
  TMyImageLayered Single;
  Single.AddBackground(4, 4, clWhite, QStringLiteral("Fond"));
  TGIFImage Gif;
  EXPECT_THROW(BuildAnimatedGif(Single, {0}, Plain(), Gif), EInvalidGraphic);
  TMyImageLayered Image;
  MakeImage(Image);
  EXPECT_THROW(BuildAnimatedGif(Image, {0, 0, 0}, Plain(), Gif), EInvalidGraphic);
}

TEST(GifAnimation, AFailedWriteLeavesTheOldFileIntact) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("old.gif");
  {
    // The inner scope closes the file, so its content is on disk before the writer is tried.
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("previous content");
  }
  TMyImageLayered Image;
  MakeImage(Image);
  // The faults hit writing, syncing and the final rename, so the old content must survive a
  // failure at each of these stages.
  for (TFileFault Fault : {TFileFault::DiskFull, TFileFault::WriteError, TFileFault::SyncFails, TFileFault::RenameFails}) {
    SCOPED_TRACE(FileFaultName(Fault));
    TFileFaults Faults(Fault);
    EXPECT_ANY_THROW(WriteAnimatedGif(Image, {0, 10, 10}, Plain(), Path));
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), QByteArray("previous content"));
  }
  // The one file is old.gif, so a temporary file left in view by a failed pass would raise the
  // count.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(GifAnimation, ImageMagickReadsFramesDelaysDisposalAndLoop) {
  const QString Identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
  if (Identify.isEmpty()) GTEST_SKIP() << "ImageMagick's identify is not installed";
  QTemporaryDir Dir;
  TMyImageLayered Image;
  MakeImage(Image);
  TGifAnimOptions O = Plain();
  O.CropTransparent = true;
  const QString Path = Dir.filePath("anim.gif");
  WriteAnimatedGif(Image, {0, 25, 70}, O, Path);
  QProcess P;
  // The fields are delay, disposal, canvas size, frame offset and frame size. The newline gives
  // each frame its own line, and the empty piece after the last one is skipped below.
  P.start(Identify, {QStringLiteral("-format"), QStringLiteral("%T %D %W %H %X %Y %w %h\n"), Path});
  ASSERT_TRUE(P.waitForFinished(30000));
  ASSERT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
  const QStringList Lines = QString::fromUtf8(P.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(Lines.size(), 2);
  // None is ImageMagick's name for disposal 1, which leaves the frame in place.
  EXPECT_EQ(Lines[0].section(u'|', 0, 0).split(u' ').mid(0, 2), QStringList({"25", "None"}));
  EXPECT_EQ(Lines[1].section(u'|', 0, 0).split(u' ').mid(0, 2), QStringList({"70", "None"}));
  // The second frame: 2 x 2 at (+6, +4) on the 8 x 6 screen.
  EXPECT_EQ(Lines[1].section(u'|', 0, 0), QStringLiteral("70 None 8 6 +6 +4 2 2"));
  // Looping for ever, with the comment.
  QProcess V;
  V.start(Identify, {QStringLiteral("-verbose"), Path});
  ASSERT_TRUE(V.waitForFinished(30000));
  const QString Verbose = QString::fromUtf8(V.readAllStandardOutput());
  EXPECT_TRUE(Verbose.contains(QStringLiteral("Iterations: 0"))) << Verbose.toStdString();
  EXPECT_TRUE(Verbose.contains(QStringLiteral("Animation Glimmerwork Studio")));
}

TEST(GifAnimation, PreviewPageEscapesCaptionsAndNames) {
  const QString Page = GifPreviewPage(QStringLiteral("<b>Gif & co</b>"), QStringLiteral("a\"b.gif"),
                                      QStringLiteral("brush.gif"), 8, 6, QStringLiteral("Web / <i>"));
  EXPECT_TRUE(Page.contains(QStringLiteral("<title>&lt;b&gt;Gif &amp; co&lt;/b&gt;</title>")));
  // An unescaped quote in the file name would end the src attribute early.
  EXPECT_TRUE(Page.contains(QStringLiteral("<img src=\"a&quot;b.gif\" width=\"8\" height=\"6\">")));
  EXPECT_TRUE(Page.contains(QStringLiteral("<td background=\"brush.gif\">")));
  EXPECT_TRUE(Page.contains(QStringLiteral("Web / &lt;i&gt;")));
  EXPECT_TRUE(Page.contains(QStringLiteral("(8 x 6)")));
  // An empty background name leaves the attribute out instead of writing it empty.
  EXPECT_FALSE(GifPreviewPage("t", "a.gif", "", 1, 1, "").contains(QStringLiteral("background=")));
}
