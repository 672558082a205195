/*
 * Turns the stored settings of a text layer into its pixels, and reads and writes those settings
 * as a binary record. Rendering starts from an intermediate bitmap of black letters on white,
 * which is cropped to its ink and then stamped once into the layer's mask and once, in colour,
 * into the layer's bitmap. Each render also records the uncropped text size, which the fitting
 * routine later needs to convert a rectangle around the visible ink into one around the whole text
 * block. Fitting and rotating change the settings and render again instead of resampling pixels.
 * Pattern loading goes through replaceable global hooks, which return to their start values with
 * the rest of the program state.
 */
#include "document/TxtData.h"
#include "platform/ProgramState.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>

#include "document/LayerStream.h"
#include "document/LayerUtils.h"
#include "document/ProgramDirToken.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "platform/Arith.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/FontUtils.h"

TTextDataHooks TextDataHooks;

// With the hooks empty again, pattern loading falls back to the default loaders below.
void ResetTextDataHooks() { TextDataHooks = TTextDataHooks{}; }

namespace {

// ---------------------------------------------------------------------------
// The payload record: little-endian values; a string is a signed 32-bit byte count and
// that many Windows-1252 bytes, no terminator.

class TRecordWriter {
 public:
  explicit TRecordWriter(QIODevice& S) : FS(S) {}
  // A short write counts as a failure, so a record is never silently cut off.
  void Bytes(const char* P, qint64 N) {
    if (FS.write(P, N) != N) throw EWriteError(QStringLiteral("Stream write error"));
  }
  void U8(uint8_t V) { Bytes(reinterpret_cast<const char*>(&V), 1); }
  void U16(uint16_t V) {
    // The low byte goes first whatever the byte order of the machine: 0x1234 is written as 34 12.
    const char B[2] = {static_cast<char>(V & 0xFF), static_cast<char>(V >> 8)};
    Bytes(B, 2);
  }
  void I32(int32_t V) {
    const auto U = static_cast<uint32_t>(V);
    const char B[4] = {static_cast<char>(U & 0xFF), static_cast<char>((U >> 8) & 0xFF),
                       static_cast<char>((U >> 16) & 0xFF), static_cast<char>(U >> 24)};
    Bytes(B, 4);
  }
  // The counted string of the layered file.
  void Str(const QString& S) { WriteStreamString(FS, S); }

 private:
  QIODevice& FS;
};

class TRecordReader {
 public:
  explicit TRecordReader(QIODevice& S) : FS(S) {}
  [[noreturn]] static void Fail() { throw EReadError(QStringLiteral("Stream read error")); }
  // A short read throws before the value is handed back, so the field being read keeps its old
  // value.
  void Bytes(char* P, qint64 N) {
    if (FS.read(P, N) != N) Fail();
  }
  uint8_t U8() {
    char B;
    Bytes(&B, 1);
    return static_cast<uint8_t>(B);
  }
  bool Bool() { return U8() != 0; }
  uint16_t U16() {
    unsigned char B[2];
    Bytes(reinterpret_cast<char*>(B), 2);
    return static_cast<uint16_t>(B[0] | (B[1] << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    unsigned char B[4];
    Bytes(reinterpret_cast<char*>(B), 4);
    // The upper bytes are widened to unsigned before the shift, since a top byte of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return static_cast<int32_t>(B[0] | (uint32_t(B[1]) << 8) | (uint32_t(B[2]) << 16) | (uint32_t(B[3]) << 24));
  }
  // The counted string of the layered file; a length the rest of the stream cannot hold
  // is refused before anything is allocated.
  QString Str() { return ReadStreamString(FS); }
  qint64 Left() const { return FS.bytesAvailable(); }

 private:
  QIODevice& FS;
};

// ---------------------------------------------------------------------------
// Rendering helpers

TTextData* TextDataOf(TLayerItem* Item) { return Item ? dynamic_cast<TTextData*>(Item->Data()) : nullptr; }

QString DecodedBrush(const TTextData& D) { return DecodeProgramDir(D.Brush, TextDataHooks.ProgramFolder); }

// The pattern file is read only when it is a regular file (not a folder, device or pipe).
bool PatternFileUsable(const TTextData& D, QString& FileName) {
  if (!D.UseBrush || D.Brush.isEmpty()) return false;
  FileName = DecodedBrush(D);
  const QFileInfo Info(FileName);
  return Info.exists() && Info.isFile();
}

bool DefaultLoadBitmapFile(const QString& FileName, TBitmap* Bitmap) {
  QImageReader Reader(FileName);
  const QImage Img = Reader.read();
  if (Img.isNull()) return false;
  Bitmap->FromImage(Img.convertToFormat(QImage::Format_RGB32));
  return !Bitmap->Empty();
}

// Mask is left empty for a picture without an alpha channel, and RenderTextMask takes that as
// nothing to cut out.
bool DefaultLoadPattern(const QString& FileName, TBitmap* Bitmap, TBitmap* Mask) {
  QImageReader Reader(FileName);
  const QImage Img = Reader.read();
  if (Img.isNull()) return false;
  Bitmap->FromImage(Img.convertToFormat(QImage::Format_RGB32));
  Mask->Clear();
  if (Img.hasAlphaChannel()) {
    const QImage A = Img.convertToFormat(QImage::Format_ARGB32);
    InitLayerBitmap(Mask, A.width(), A.height(), clBlack);
    for (int y = 0; y < A.height(); ++y) {
      const auto* S = reinterpret_cast<const QRgb*>(A.constScanLine(y));
      TRGB* D = RGBRow(Mask, y);
      for (int x = 0; x < A.width(); ++x) {
        // Layer masks are black where the layer shows, so alpha is inverted: opaque 255 becomes 0
        // and fully transparent 0 becomes 255.
        const auto V = static_cast<uint8_t>(255 - qAlpha(S[x]));
        D[x] = {V, V, V};
      }
    }
  }
  return !Bitmap->Empty();
}

bool LoadBitmapFileHook(const QString& FileName, TBitmap* Bitmap) {
  return TextDataHooks.LoadBitmapFile ? TextDataHooks.LoadBitmapFile(FileName, Bitmap)
                                      : DefaultLoadBitmapFile(FileName, Bitmap);
}

bool LoadPatternHook(const QString& FileName, TBitmap* Bitmap, TBitmap* Mask) {
  return TextDataHooks.LoadPattern ? TextDataHooks.LoadPattern(FileName, Bitmap, Mask)
                                   : DefaultLoadPattern(FileName, Bitmap, Mask);
}

// Colour C painted through the text bitmap T onto Dest, T's top-left at (DX - R.Left,
// DY - R.Top): pixels under a non-white pixel of T move toward C by its weight.
void Stamp(const TBitmap* T, const TRect& R, TBitmap* Dest, int DX, int DY, TColor C) {
  PaintColorMask24(T, BitmapRect(T), Dest, DX - R.Left, DY - R.Top, BitmapRect(Dest), C, 100);
}

// Builds the mask from the same offsets RenderTextColors uses for its edges. The two lists must
// stay in step, or coloured edge pixels would be masked away or uncovered ones would show the base
// colour.
void RenderTextMask(const TTextData& D, const TBitmap* T, const TRect& R, TBitmap* Mask) {
  InitLayerBitmap(Mask, R.Width(), R.Height(), clWhite);
  if (D.Border)
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
      Stamp(T, R, Mask, dx, dy, clBlack);
  if (D.Txt3D)
    for (auto [dx, dy] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{-1, -1}, std::pair{-2, -2}})
      Stamp(T, R, Mask, dx, dy, clBlack);
  Stamp(T, R, Mask, 0, 0, clBlack);
  QString FileName;
  if (PatternFileUsable(D, FileName)) {
    try {
      TBitmap Pattern, PatternMask;
      // The colours of the pattern are not used here; only its transparency is tiled over the
      // finished letters, starting at the mask's top-left corner.
      if (LoadPatternHook(FileName, &Pattern, &PatternMask) && !PatternMask.Empty())
        MaskMaxTiled24(&PatternMask, Mask, 0, 0, BitmapRect(Mask));
    } catch (const std::exception&) {
      // A pattern that cannot be read leaves the mask as the letters made it.
    }
  }
}

void RenderTextColors(const TTextData& D, TBitmap* T, const TRect& R, TLayerItem* Item) {
  TBitmap* B = Item->Bitmap();
  // The whole bitmap starts in the colour of the outermost plain ink, so soft edge pixels blend
  // with that colour and not with a foreign background.
  Item->Color = D.Border ? D.BorderColor : D.TextColor;
  InitLayerBitmap(B, R.Width(), R.Height(), Item->Color);
  B->Canvas()->Font = T->Canvas()->Font;
  if (D.Border)
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
      Stamp(T, R, B, dx, dy, D.BorderColor);
  if (D.Txt3D) {
    const TColor Dark = MixColors(D.TextColor, clBlack, 70);
    const TColor Light = MixColors(D.TextColor, clWhite, 70);
    // Dark copies go down and right, light ones up and left. Later stamps cover earlier ones, so
    // the face of the letters has to be painted last.
    Stamp(T, R, B, 1, 1, Dark);
    Stamp(T, R, B, 2, 2, Dark);
    Stamp(T, R, B, -1, -1, Light);
    Stamp(T, R, B, -2, -2, Light);
  }
  QString FileName;
  if (PatternFileUsable(D, FileName)) {
    try {
      TBitmap Pattern;
      // Throwing here sends a failed load down the same path as an exception from the loader: the
      // handler swallows it and the plain text colour is stamped at the end.
      if (!LoadBitmapFileHook(FileName, &Pattern) || Pattern.Empty())
        throw EInvalidGraphic(QStringLiteral("Pattern not loaded"));
      Pattern.SetPixelFormat(TPixelFormat::pf24bit);
      // With a border or relief the pattern is painted through the letters only, so the edge
      // colours around them survive. Otherwise it can cover the whole bitmap, because the mask
      // alone gives the letters their shape.
      if (D.Border || D.Txt3D)
        PaintPatternMask24(T, BitmapRect(T), B, -R.Left, -R.Top, BitmapRect(B), &Pattern, 100);
      else
        TileRect24(&Pattern, B, 0, 0, BitmapRect(B));
      return;
    } catch (const std::exception&) {
      // A pattern that cannot be read gives plain letters.
    }
  }
  Stamp(T, R, B, 0, 0, D.TextColor);
}

}  // namespace

// ---------------------------------------------------------------------------
// TTextData

void TTextData::Assign(const TLayerData* NewData) {
  // A null pointer, another kind of layer data or the object itself leaves everything unchanged.
  const auto* S = dynamic_cast<const TTextData*>(NewData);
  if (!S || S == this) return;
  Initialized = S->Initialized;
  TextFont = S->TextFont;
  TextSize = S->TextSize;
  FontType = S->FontType;
  TextColor = S->TextColor;
  TextAlign = S->TextAlign;
  SpacingX = S->SpacingX;
  TextStyle = S->TextStyle;
  TextAngle = S->TextAngle;
  SpacingY = S->SpacingY;
  AntialiasFont = S->AntialiasFont;
  Border = S->Border;
  Opacity = S->Opacity;
  Shadow = S->Shadow;
  ShadowColor = S->ShadowColor;
  ShadowDX = S->ShadowDX;
  ShadowDY = S->ShadowDY;
  ShadowOpacity = S->ShadowOpacity;
  ShadowBlur = S->ShadowBlur;
  ShadowStyle = S->ShadowStyle;
  BorderColor = S->BorderColor;
  Blur = S->Blur;
  Invert = S->Invert;
  Txt3D = S->Txt3D;
  UseBrush = S->UseBrush;
  Brush = S->Brush;
  Lines = S->Lines;
  Reserved1 = S->Reserved1;
  Reserved2 = S->Reserved2;
  SaveWidth = S->SaveWidth;
  SaveHeight = S->SaveHeight;
}

// The order and width of the fields are the format, so any change must be mirrored in
// LoadFromStream. SaveWidth and SaveHeight are not written; RenderTextLayer computes them anew.
void TTextData::SaveToStream(QIODevice& Stream) {
  TRecordWriter W(Stream);
  W.U8(Initialized ? 1 : 0);
  W.Str(TextFont);
  W.U16(TextSize);
  W.U16(FontType);
  W.I32(TextColor);
  W.U16(TextAlign);
  // Negative values keep their bit pattern: -5 is written as 0xFFFB and I16 reads it back as -5.
  W.U16(static_cast<uint16_t>(SpacingX));
  W.U8(static_cast<uint8_t>(TextStyle));
  W.U16(static_cast<uint16_t>(TextAngle));
  W.U16(static_cast<uint16_t>(SpacingY));
  W.U8(AntialiasFont ? 1 : 0);
  W.U8(Border ? 1 : 0);
  W.I32(Opacity);
  W.U8(Shadow ? 1 : 0);
  W.I32(ShadowColor);
  W.I32(ShadowDX);
  W.I32(ShadowDY);
  W.I32(ShadowOpacity);
  W.I32(ShadowBlur);
  W.U8(static_cast<uint8_t>(ShadowStyle));
  W.I32(BorderColor);
  W.I32(Blur);
  W.U8(Invert ? 1 : 0);
  W.U8(Txt3D ? 1 : 0);
  W.U8(UseBrush ? 1 : 0);
  W.Str(Brush);
  W.I32(static_cast<int32_t>(Lines.size()));
  for (const QString& L : Lines) W.Str(L);
  W.I32(Reserved1);
  W.I32(Reserved2);
}

// Fields are assigned as they are read, so an exception part way leaves the earlier ones already
// replaced. Nothing is rendered here.
void TTextData::LoadFromStream(QIODevice& Stream) {
  TRecordReader R(Stream);
  Initialized = R.Bool();
  TextFont = R.Str();
  TextSize = R.U16();
  FontType = R.U16();
  TextColor = R.I32();
  TextAlign = R.U16();
  SpacingX = R.I16();
  // Style bits outside the known set are dropped.
  TextStyle = static_cast<TFontStyles>(R.U8()) & AllFontStyles;
  TextAngle = R.I16();
  SpacingY = R.I16();
  AntialiasFont = R.Bool();
  Border = R.Bool();
  Opacity = R.I32();
  Shadow = R.Bool();
  ShadowColor = R.I32();
  ShadowDX = R.I32();
  ShadowDY = R.I32();
  ShadowOpacity = R.I32();
  ShadowBlur = R.I32();
  // Any value other than 1 is read as the blurred style, so the enum never holds an unknown value.
  ShadowStyle = R.U8() == 1 ? TLayerShadowStyle::lstDiffuse : TLayerShadowStyle::lstBlur;
  BorderColor = R.I32();
  Blur = R.I32();
  Invert = R.Bool();
  Txt3D = R.Bool();
  UseBrush = R.Bool();
  Brush = R.Str();
  Lines.clear();
  // Zero or a negative count gives no lines. The check below multiplies in 64 bits because a large
  // count times 4 would overflow 32; a count of 1000 needs at least 4000 bytes left.
  const int32_t N = R.I32();
  // Every line takes at least its 4-byte length.
  if (N > 0 && static_cast<int64_t>(N) * 4 > R.Left()) TRecordReader::Fail();
  for (int32_t i = 0; i < N; ++i) Lines.append(R.Str());
  Reserved1 = R.I32();
  Reserved2 = R.I32();
}

void TTextData::PrepareBitmaps(TLayerItem* Item) {
  // Renders only when there is no picture yet. After a change of settings RenderTextLayer must be
  // called directly, as an existing bitmap would be kept.
  if (Item && Item->Bitmap()->Empty()) RenderTextLayer(Item);
}

void TTextData::PrepareTextCanvas(TCanvas* C, int& Angle, int& Margin) const {
  C->Font.Name = TextFont;
  C->Font.SetSize(TextSize);
  C->Font.Style = TextStyle;
  C->Font.Color = clBlack;
  // A font that cannot be drawn at an angle gets 0 here, and CreateTextBitmap turns the finished
  // bitmap instead. The margin is measured last because it depends on the font just set.
  Angle = IsScalableFontType(FontType) ? TextAngle : 0;
  Margin = TextBlockMargin(C, Angle != 0);
}

void TTextData::TextBitmapExtent(int& W, int& H) const {
  // An empty bitmap is enough, since its canvas only serves to measure.
  TBitmap B(0, 0, TPixelFormat::pf32bit);
  int A = 0, M = 0;
  PrepareTextCanvas(B.Canvas(), A, M);
  W = H = 0;
  TextBlockExtent(B.Canvas(), Lines, -A, SpacingX, SpacingY, M, W, H);
}

namespace {
constexpr int MaxTextBlur = 50;
}  // namespace

std::unique_ptr<TBitmap> TTextData::CreateTextBitmap() const {
  auto B = std::make_unique<TBitmap>(0, 0, TPixelFormat::pf32bit);
  TCanvas* C = B->Canvas();
  int A = 0, M = 0;
  PrepareTextCanvas(C, A, M);
  int W = 0, H = 0;
  TextBlockExtent(C, Lines, -A, SpacingX, SpacingY, M, W, H);
  // The size is checked before any pixels are allocated, with the product in 64 bits so it cannot
  // overflow. Text without extent or beyond the limits gives an empty 24-bit bitmap, which callers
  // must expect.
  if (W <= 0 || H <= 0 || W > MaxDecodedSide || H > MaxDecodedSide || int64_t(W) * H > MaxDecodedPixels) {
    B->SetPixelFormat(TPixelFormat::pf24bit);
    return B;
  }
  B->SetSize(W, H);
  DrawTextBlock(C, Lines, -A, SpacingX, SpacingY, AntialiasFont, TextAlign, M);
  B->SetPixelFormat(TPixelFormat::pf24bit);
  if (B->Empty()) return B;
  // True only when the text has an angle that its font could not take, so the text is never turned
  // twice.
  if (TextAngle != 0 && A == 0) RotateBitmap24(B.get(), TextAngle, true, clWhite, TAntialiasMode::amBilinear);
  if (Txt3D) SmoothMaskEdges(B.get(), BitmapRect(B.get()));
  // The dialog stores 1 (light) or 2 (strong); a damaged file's larger value blurs as
  // strongly as a kernel the picture can use.
  if (Blur > 0) GaussianBlur(B.get(), 2 * std::min(Blur, MaxTextBlur), BitmapRect(B.get()));
  // Inverting comes last and turns the paper black, which is why RenderTextLayer then crops
  // against black.
  if (Invert) Negative(B.get(), BitmapRect(B.get()));
  return B;
}

// ---------------------------------------------------------------------------
// Layer routines

int TextBlockMargin(TCanvas* Canvas, bool Rotated) { return Rotated ? Canvas->TextWidth(QStringLiteral("M")) : 3; }

void RenderTextLayer(TLayerItem* Item) {
  TTextData* D = TextDataOf(Item);
  if (!D) return;
  Item->ClearBitmaps();
  const std::unique_ptr<TBitmap> T = D->CreateTextBitmap();
  // The size is taken before cropping; FitTextLayerToRect compares it with the cropped bitmap.
  D->SaveWidth = T->Width();
  D->SaveHeight = T->Height();
  Item->Bitmap()->Canvas()->Font = T->Canvas()->Font;
  TRect R{0, 0, 0, 0};
  if (!T->Empty()) {
    R = GetAutoCropRect(T.get(), 0, D->Invert ? clBlack : clWhite);
    // Two pixels on each side make room for the relief stamps, which reach that far from the
    // letters; a border needs one.
    if (D->Invert || D->Txt3D || D->Border) InflateRect(R, 2, 2);
  }
  if (R.IsEmpty()) R = {0, 0, 0, 0};
  RenderTextMask(*D, T.get(), R, Item->Mask());
  RenderTextColors(*D, T.get(), R, Item);
  // Needs both the colours and the finished mask, so it follows the two render steps.
  ClearMaskedPixels(Item->Bitmap(), Item->Mask());
  Item->Opacity = static_cast<uint8_t>(D->Opacity & 0xFF);
  Item->ShadowInfos.DrawShadow = D->Shadow;
  // Without a shadow the item's other shadow values stay as they were. The stored numbers may come
  // from a file, so they are bounded after copying.
  if (D->Shadow) {
    Item->ShadowInfos.Color = D->ShadowColor;
    Item->ShadowInfos.DX = D->ShadowDX;
    Item->ShadowInfos.DY = D->ShadowDY;
    Item->ShadowInfos.Opacity = D->ShadowOpacity;
    Item->ShadowInfos.Blur = static_cast<uint32_t>(D->ShadowBlur);
    Item->ShadowInfos.Style = D->ShadowStyle;
    BoundShadowInfos(Item->ShadowInfos);
  }
}

void FitTextLayerToRect(TLayerItem* Item, const TRect& Rect) {
  TTextData* D = TextDataOf(Item);
  if (!D) return;
  const int W = Item->Bitmap()->Width(), H = Item->Bitmap()->Height();
  int SW = D->SaveWidth, SH = D->SaveHeight;
  // A text whose ink crops to nothing has no size to fit.
  if (W <= 0 || H <= 0 || SW <= 0 || SH <= 0) return;
  TRect R = Rect;
  // Rect surrounds the cropped ink, but the fit works on the whole text block, so the rectangle
  // grows by the same ratio about its centre. With a block 120 wide, ink 100 wide and a Rect 200
  // wide, each side moves out by 200 * 0.2 / 2 = 20, giving 240.
  InflateRect(R, Round(R.Width() * (static_cast<double>(SW) / W - 1) / 2),
              Round(R.Height() * (static_cast<double>(SH) / H - 1) / 2));
  TCanvas* C = Item->Bitmap()->Canvas();
  const int M = TextBlockMargin(C, D->TextAngle != 0);
  int NewSize = 0;
  // When no size fits, the setting and the picture both stay as they are.
  if (FitTextBlockToRect(R, C, D->Lines, D->TextAngle, D->SpacingX, D->SpacingY, M, NewSize, SW, SH)) {
    D->TextSize = static_cast<uint16_t>(NewSize);
    RenderTextLayer(Item);
  }
}

void RotateTextLayer(TLayerItem* Item, double Angle) {
  TTextData* D = TextDataOf(Item);
  if (!D) return;
  // The angle accumulates in the settings and the text is drawn afresh, so repeated turns do not
  // degrade the letters.
  D->TextAngle = static_cast<int16_t>(D->TextAngle + Round(Angle));
  RenderTextLayer(Item);
}

TPoint NewTextLayerPos(int Width, int Height, const TRect& OldSel, const TRect& Visible, int ImageWidth,
                       int ImageHeight) {
  TPoint P;
  // A selection equal to the whole image counts as no particular place, so the text is centred in
  // the visible part; otherwise it starts at the selection's top-left corner.
  if (OldSel == TRect(0, 0, ImageWidth, ImageHeight)) {
    P.X = Visible.Left + (Visible.Right - Visible.Left - Width) / 2;
    P.Y = Visible.Top + (Visible.Bottom - Visible.Top - Height) / 2;
  } else {
    P.X = OldSel.Left;
    P.Y = OldSel.Top;
  }
  // The outer max must stay outermost: in an image 100 wide, text 30 wide at 90 moves to 70, while
  // text 130 wide would get -30 and is put at 0.
  P.X = std::max(0, std::min(P.X, ImageWidth - Width));
  P.Y = std::max(0, std::min(P.Y, ImageHeight - Height));
  return P;
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initializer, which registers the reset during static initialization.
const bool StateResetRegistered = RegisterStateReset(ResetTextDataHooks);
}  // namespace
