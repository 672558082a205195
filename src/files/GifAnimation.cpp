/*
 * Turns a layered image into an animated GIF, with one frame for each layer above the background
 * that has a positive delay. BuildAnimatedGif first fixes the shared palette and its key colour,
 * then prepares a work copy and walks its layers in order, storing each frame as a TPendingFrame.
 * Only then are the frames reduced to palette indexes in parallel, since by that point they no
 * longer depend on the layers. WriteAnimatedGif saves the result. The other public functions check
 * layer types, guarantee a frame, and make the checkerboard tile and HTML page of a preview.
 */
#include "files/GifAnimation.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <memory>

#include "document/MyGraphic.h"
#include "files/BmpCouleurs.h"
#include "pixel/Mask24.h"
#include "pixel/Parallel.h"
#include "platform/ColorReduction.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

// GIF stores the canvas width and height in 16 bits each.
constexpr int MaxGifSide = 65535;

// One frame before its colours are reduced: true-colour pixels of the frame's rectangle,
// and which of them are transparent.
struct TPendingFrame {
  std::unique_ptr<TBitmap> Pixels = std::make_unique<TBitmap>();
  std::vector<uint8_t> Clear;  // 1 where transparent; empty when no pixel is
  // Can be true while Clear is empty: the layer's mask is not blank, but no pixel inside the frame
  // is clear.
  bool Transparent = false;
  int Left = 0;
  int Top = 0;
  // In hundredths of a second, the unit of the GIF graphic control block.
  int Delay = 0;
};

void FillKey(uint8_t* P) {
  // Pixels are stored blue, green, red.
  P[0] = GetBValue(GifKeyColor);
  P[1] = GetGValue(GifKeyColor);
  P[2] = GetRValue(GifKeyColor);
}

// The frame of a whole composite at (0, 0), opaque.
TPendingFrame CompositeFrame(const TBitmap& Composite) {
  TPendingFrame F;
  F.Pixels->Assign(&Composite);
  if (F.Pixels->PixelFormat() != TPixelFormat::pf24bit) F.Pixels->SetPixelFormat(TPixelFormat::pf24bit);
  return F;
}

// The frame of one bitmap or text layer. Composite is the picture of the opaque modes,
// nullptr with transparent frames. FullFrame: the frame covers the canvas; otherwise it
// is the layer's rectangle cut to the canvas.
TPendingFrame LayerFrame(const TLayerItem& L, const TBitmap* Composite, int W, int H, bool FullFrame) {
  TPendingFrame F;
  const TBitmap* B = L.Bitmap();
  const TBitmap* M = L.Mask();
  const int LW = B ? B->Width() : 0, LH = B ? B->Height() : 0;
  // A 100 x 80 layer at (-20, 10) on a 60 x 200 canvas gives left 0, top 10, right min(80, 60) =
  // 60 and bottom 90, so a 60 x 80 frame.
  TRect R = FullFrame ? TRect{0, 0, W, H}
                      : TRect{std::max(L.Pos.X, 0), std::max(L.Pos.Y, 0), std::min(L.Pos.X + LW, W),
                              std::min(L.Pos.Y + LH, H)};
  // A frame needs at least one pixel. In transparent mode this one falls outside the layer and
  // becomes clear; otherwise it shows the composite's corner.
  if (R.Right <= R.Left || R.Bottom <= R.Top) R = TRect{0, 0, 1, 1};  // the layer lies outside the canvas
  const int FW = R.Right - R.Left, FH = R.Bottom - R.Top;
  F.Left = R.Left;
  F.Top = R.Top;
  F.Pixels->SetPixelFormat(TPixelFormat::pf24bit);
  F.Pixels->SetSize(FW, FH);
  // The composite already contains the layer, so its rectangle is copied as it is, at 3 bytes a
  // pixel. The frame stays opaque.
  if (Composite) {
    for (int y = 0; y < FH; ++y)
      std::memcpy(F.Pixels->ScanLine(y), Composite->ScanLine(R.Top + y) + static_cast<size_t>(R.Left) * 3,
                  static_cast<size_t>(FW) * 3);
    return F;
  }
  // A mask of another size or pixel format is ignored, and the layer then counts as solid.
  const bool MaskUsable = M && !M->Empty() && M->Width() == LW && M->Height() == LH &&
                          M->PixelFormat() == TPixelFormat::pf24bit;
  // Mask value 0 means opaque. A mask that is 0 all over needs no lookup per pixel.
  const bool Holes = MaskUsable && !IsMaskUniform(M, 0, TRect{0, 0, LW, LH});
  F.Clear.assign(static_cast<size_t>(FW) * FH, 0);
  bool AnyClear = false;
  for (int y = 0; y < FH; ++y) {
    uint8_t* D = F.Pixels->ScanLine(y);
    // Row of the layer under this frame row. With the layer at Y = -5 and the frame at 0, frame
    // row 0 is layer row 5; above a layer placed lower, LY is negative and the row is clear.
    const int LY = R.Top + y - L.Pos.Y;
    const bool RowInside = B && LY >= 0 && LY < LH;
    const uint8_t* S = RowInside ? B->ScanLine(LY) : nullptr;
    const uint8_t* MS = RowInside && Holes ? M->ScanLine(LY) : nullptr;
    for (int x = 0; x < FW; ++x, D += 3) {
      const int LX = R.Left + x - L.Pos.X;
      // GIF pixels are either opaque or clear, so the mask is cut in the middle: 127 keeps the
      // pixel, 128 clears it.
      const bool Inside = S && LX >= 0 && LX < LW && !(MS && MS[LX * 3] >= 128);
      if (Inside) {
        std::memcpy(D, S + static_cast<size_t>(LX) * 3, 3);
      } else {
        FillKey(D);
        F.Clear[static_cast<size_t>(y) * FW + x] = 1;
        AnyClear = true;
      }
    }
  }
  // An empty vector spares the later pass that writes the key index.
  if (!AnyClear) F.Clear.clear();
  F.Transparent = Holes || AnyClear;
  return F;
}

QByteArray Bytes(std::initializer_list<int> Values) {
  QByteArray B;
  for (int V : Values) B.append(static_cast<char>(V & 0xFF));
  return B;
}

}  // namespace

bool LayersAllowGifTransparency(const TMyImageLayered& Image) {
  const TLayerList* List = Image.Layers();
  for (int i = 0; i < List->Count(); ++i) {
    const TLayerType T = List->GetItem(i)->LayerType;
    // The background at index 0 is checked too. Other layer types are taken from the opaque
    // composite and cannot give transparent frames.
    if (T != TLayerType::ltBitmap && T != TLayerType::ltData) return false;
  }
  return true;
}

void EnsureOneFrame(std::vector<int>& Delays) {
  // Index 0 belongs to the background, whose delay makes no frame. So {0, 0, 0} becomes {0, 100,
  // 0}, one second for the first layer, while {0, 0, 5} is left alone.
  for (size_t i = 1; i < Delays.size(); ++i)
    if (Delays[i] > 0) return;
  if (Delays.size() < 2) Delays.resize(2, 0);
  Delays[1] = 100;
}

TGifAnimResult BuildAnimatedGif(const TMyImageLayered& Source, const std::vector<int>& Delays,
                                const TGifAnimOptions& Options, TGIFImage& Gif) {
  Gif.Clear();
  const TLayerList* SourceLayers = Source.Layers();
  const int Count = SourceLayers->Count();
  if (Count < 2) throw EInvalidGraphic(QStringLiteral("GIF: the image has no layer above its background"));
  const TBitmap* Bkg = SourceLayers->GetItem(0)->Bitmap();
  const int W = Bkg ? Bkg->Width() : 0, H = Bkg ? Bkg->Height() : 0;
  if (W <= 0 || H <= 0 || W > MaxGifSide || H > MaxGifSide)
    throw EInvalidGraphic(QStringLiteral("GIF: the canvas cannot be written as a GIF"));
  // One unsuitable layer turns transparency off for the whole animation.
  const bool Transparency = Options.Transparency && LayersAllowGifTransparency(Source);
  const bool AdjustToBkgSize = !Options.CropTransparent;

  // The shared palette: the colours frames are mapped to, then the key colour.
  TPaletteEntries MapPalette, GlobalPalette;
  int KeyIndex = 0;
  if (Options.OptimisedPalette) {
    std::vector<const TBitmap*> All;
    for (int i = 0; i < Count; ++i) All.push_back(SourceLayers->GetItem(i)->Bitmap());
    // Asks for 255 colours, which leaves index 255 for the key. Frames are mapped to MapPalette,
    // which has no entry added for the key, so opaque pixels cannot land on the transparent index.
    MapPalette = CreateOptimizedPalette(All, 255, GifKeyColor);
    if (MapPalette.empty()) MapPalette = MonochromePalette();
    GlobalPalette = MapPalette;
    // Padded to the full 256 entries so that index 255 exists before the key colour is set there.
    ResizePalette(GlobalPalette, 256);
    KeyIndex = 255;
    SetPaletteEntry(GlobalPalette, KeyIndex, GifKeyColor);
  } else {
    GlobalPalette = CreateWebPalette(GifKeyColor);
    // Here the last palette entry is the key. Leaving it out of MapPalette makes the size of that
    // list equal to the key's index.
    MapPalette.assign(GlobalPalette.begin(), GlobalPalette.end() - 1);
    KeyIndex = static_cast<int>(MapPalette.size());
  }

  // A work copy: layers are shown, hidden, cropped and composed there only.
  TMyImageLayered Copy;
  Copy.Assign(&Source);
  Copy.BackColor = Source.BackColor;
  TLayerList* Layers = Copy.Layers();
  for (int i = 1; i < Count; ++i) {
    TLayerItem* L = Layers->GetItem(i);
    // Layers start hidden; the next loop shows them one after another.
    L->Visible = false;
    const bool HasPixels = L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData;
    // Transparent frames are cut from the layer's own pixels, so a shadow has to be merged into
    // them. This comes before the crop, which then takes the shadow into account.
    if (HasPixels && (Transparency || Options.CropTransparent) && L->ShadowInfos.DrawShadow) Copy.MergeShadow(L);
    if (HasPixels && Options.CropTransparent) L->AutoCropTransparency();
  }

  std::vector<TPendingFrame> Frames;
  for (int i = 1; i < Count; ++i) {
    TLayerItem* L = Layers->GetItem(i);
    L->Visible = true;
    // A layer without an entry in Delays counts as 0 and makes no frame of its own.
    const int Delay = i < static_cast<int>(Delays.size()) ? Delays[static_cast<size_t>(i)] : 0;
    if (!Transparency) Copy.MergeLayersForPreview(false);
    if (Delay > 0) {
      const bool HasPixels = L->LayerType == TLayerType::ltBitmap || L->LayerType == TLayerType::ltData;
      TPendingFrame F;
      if (HasPixels) {
        // The first frame covers the canvas even when cropping is on, which gives later, smaller
        // frames a full picture to lie on.
        const bool FullFrame = AdjustToBkgSize || Frames.empty();
        F = LayerFrame(*L, Transparency ? nullptr : Copy.Bitmap(), W, H, FullFrame);
      } else {
        F = CompositeFrame(*Copy.Bitmap());
      }
      // The block has two bytes for the delay, so 70000 becomes 65535.
      F.Delay = std::min(Delay, 0xFFFF);
      Frames.push_back(std::move(F));
    }
    // When the layer is left visible, it stays in the composites that follow, even if its delay
    // was 0: the picture builds up layer by layer.
    if (Options.RestoreBackground || Transparency) L->Visible = false;
  }
  if (Frames.empty()) throw EInvalidGraphic(QStringLiteral("GIF: no layer has a delay"));

  // The first frame decides the disposal of all frames.
  const bool FullTransparent = Frames.front().Transparent;
  Gif.Width = W;
  Gif.Height = H;
  Gif.BackgroundColorIndex = KeyIndex;
  Gif.GlobalColorMap = GlobalPalette;
  // Sized before the parallel step, in which each call writes only the element of its own index.
  // The vector must not grow there.
  Gif.Images.resize(Frames.size());
  const TDitherMode Dither = Options.Dither ? TDitherMode::dmFloydSteinberg : TDitherMode::dmNearest;
  // Frames are reduced independently of each other, each on one thread.
  Parallel::ForEachBand(static_cast<int>(Frames.size()), [&](int Index) {
    TPendingFrame& P = Frames[static_cast<size_t>(Index)];
    TGIFFrame& F = Gif.Images[static_cast<size_t>(Index)];
    TBitmap Indexed;
    MapToPalette(*P.Pixels, MapPalette, Dither, Indexed);
    F.Left = P.Left;
    F.Top = P.Top;
    F.Width = Indexed.Width();
    F.Height = Indexed.Height();
    F.Pixels.resize(static_cast<size_t>(F.Width) * F.Height);
    // Copied row by row, since F.Pixels holds the rows without gaps and a bitmap's rows may be
    // padded.
    for (int y = 0; y < F.Height; ++y) {
      uint8_t* D = &F.Pixels[static_cast<size_t>(y) * F.Width];
      std::memcpy(D, Indexed.ScanLine(y), static_cast<size_t>(F.Width));
      // Clear pixels get the key index after the mapping, whatever colour the reduction chose for
      // them.
      if (!P.Clear.empty()) {
        const uint8_t* C = &P.Clear[static_cast<size_t>(y) * F.Width];
        for (int x = 0; x < F.Width; ++x)
          if (C[x]) D[x] = static_cast<uint8_t>(KeyIndex);
      }
    }
    // Graphic control: disposal 2 (restore to background) when the first frame is
    // transparent, else 1 (leave in place); the delay; the transparent index.
    const int Disposal = FullTransparent ? 2 : 1;
    TGIFExtension G;
    G.Function = GifGraphicControlExt;
    // The delay goes low byte first. A transparent frame with disposal 2, delay 300 and key index
    // 255 gives the bytes 9, 44, 1, 255.
    G.Blocks.push_back(
        Bytes({(Disposal << 2) | (P.Transparent ? 1 : 0), P.Delay & 0xFF, P.Delay >> 8, P.Transparent ? KeyIndex : 0}));
    F.Extensions.push_back(std::move(G));
  });

  // The first frame also carries the comment and, for a loop, the NETSCAPE2.0 extension
  // (loop count 0: for ever), ahead of its graphic control.
  std::vector<TGIFExtension> Lead;
  TGIFExtension Comment;
  Comment.Function = GifCommentExt;
  Comment.Blocks.push_back(QByteArray(GifAnimationComment));
  Lead.push_back(std::move(Comment));
  if (Options.Loop) {
    TGIFExtension Loop;
    Loop.Function = GifApplicationExt;
    Loop.Blocks.push_back(QByteArray("NETSCAPE2.0"));
    Loop.Blocks.push_back(Bytes({1, 0, 0}));
    Lead.push_back(std::move(Loop));
  }
  auto& First = Gif.Images.front().Extensions;
  // The graphic control was appended in the parallel step, so these have to be inserted at the
  // front to precede it.
  First.insert(First.begin(), Lead.begin(), Lead.end());

  TGifAnimResult Result;
  Result.FullTransparent = FullTransparent;
  Result.FrameCount = static_cast<int>(Frames.size());
  return Result;
}

TGifAnimResult WriteAnimatedGif(const TMyImageLayered& Source, const std::vector<int>& Delays,
                                const TGifAnimOptions& Options, const QString& FileName) {
  TGIFImage Gif;
  // Saving starts only after the whole animation is built. When the build throws, FileName has not
  // been touched.
  const TGifAnimResult Result = BuildAnimatedGif(Source, Delays, Options, Gif);
  Gif.SaveToFile(FileName);
  return Result;
}

void WriteCheckerboardGif(const QString& FileName) {
  TBitmap Brush(16, 16);
  for (int y = 0; y < 16; ++y) {
    uint8_t* P = Brush.ScanLine(y);
    // Squares of 8 pixels: (0, 0) gives 0 and white, (8, 0) gives 1 and grey, (8, 8) gives 2 and
    // white again. The tile repeats without a seam.
    for (int x = 0; x < 16; ++x, P += 3) std::memset(P, ((x / 8) + (y / 8)) % 2 ? 0xC3 : 0xFF, 3);
  }
  TGIFImage Gif;
  Gif.Assign(&Brush);
  Gif.SaveToFile(FileName);
}

QString GifPreviewPage(const QString& Title, const QString& GifName, const QString& BrushName, int Width,
                       int Height, const QString& SettingsLine) {
  QStringList L;
  L << QStringLiteral("<html>") << QStringLiteral("<head>")
    << QStringLiteral("<meta charset=\"utf-8\">")
    << QStringLiteral("<title>") + Title.toHtmlEscaped() + QStringLiteral("</title>") << QStringLiteral("</head>")
    << QStringLiteral("<body bgcolor=\"#FFFFFF\">")
    << QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" align=\"center\">")
    << QStringLiteral("<tr>");
  QString Cell = QStringLiteral("<td");
  // Without a brush name the cell has no background picture, and the page colour shows through
  // clear pixels.
  if (!BrushName.isEmpty()) Cell += QStringLiteral(" background=\"") + BrushName.toHtmlEscaped() + QStringLiteral("\"");
  Cell += QStringLiteral(">");
  L << Cell
    << QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">").arg(GifName.toHtmlEscaped()).arg(Width).arg(Height)
    << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("</table>")
    << QStringLiteral("<p align=\"center\">") << SettingsLine.toHtmlEscaped() << QStringLiteral("<br>")
    << QStringLiteral("(%1 x %2)").arg(Width).arg(Height) << QStringLiteral("</p>") << QStringLiteral("</body>")
    << QStringLiteral("</html>");
  return L.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
