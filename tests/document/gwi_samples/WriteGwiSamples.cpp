// Writes a set of layered documents into a folder, each as NAME.gwi with NAME.json beside
// it: what the writer side knows each document must hold once stored (header values,
// layers with their stored size and position, pixel digests, text records). The Python
// reader in tests/document/gwi_reader.py reads the files on its own and compares.
//
//   write_gwi_samples FOLDER
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "document/LayerStack.h"
#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::MakeBitmap;
using gwtest::TestPicture;

// Walks a table of samples and, for each one, fills a fresh image, composes it, describes its
// layers as JSON and saves both files. The order in WriteSample matters: LayerJson reads the live
// layer objects, so it must run after composing has filled in the text layers. Pixel digests are
// taken over tightly packed bytes from PixelBytes and MaskBytes, cut to the same rectangle that
// LayerJson uses for size and position. Resolutions are typed into the table by hand instead of
// being read back from the image. The first sample that fails ends the run.
QString Sha256(const QByteArray& Bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex());
}

// Part of a 24-bit bitmap as stored: rows from the top down, blue, green, red, no padding.
QByteArray PixelBytes(const TBitmap& B, const TRect& R) {
  // Right and Bottom are exclusive, so R 4,3,19,14 yields 11 rows of 15 pixels, 45 bytes a row and
  // 495 in all. R must lie inside the bitmap, as nothing is clipped here.
  QByteArray Out;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    Out.append(reinterpret_cast<const char*>(B.ScanLine(Y) + R.Left * 3), (R.Right - R.Left) * 3);
  return Out;
}

// The first byte of every mask pixel in R, rows from the top down.
QByteArray MaskBytes(const TBitmap& M, const TRect& R) {
  // One byte per pixel is enough for the masks built here, which are grey and have three equal
  // channels. The rectangle 4,3,19,14 gives 165 bytes.
  QByteArray Out;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) Out.append(static_cast<char>(M.ScanLine(Y)[X * 3]));
  return Out;
}

// Bounds of the mask pixels that are not white; empty when there are none.
TRect NonWhiteBounds(const TBitmap& M) {
  // Starts inside out, with the left and top edges at the far side and the right and bottom at
  // zero, so that the first non-white pixel sets all four. A lone pixel at 4,3 gives 4,3,5,4.
  TRect R{M.Width(), M.Height(), 0, 0};
  for (int Y = 0; Y < M.Height(); ++Y) {
    const uint8_t* P = M.ScanLine(Y);
    for (int X = 0; X < M.Width(); ++X)
      if (P[X * 3] != 255 || P[X * 3 + 1] != 255 || P[X * 3 + 2] != 255) {
        R.Left = std::min(R.Left, X);
        R.Top = std::min(R.Top, Y);
        R.Right = std::max(R.Right, X + 1);
        R.Bottom = std::max(R.Bottom, Y + 1);
      }
  }
  // With no such pixel Left is still the width and Right still 0, so the test fails and the zero
  // rectangle tells LayerJson that there is nothing to crop to.
  return R.Left < R.Right ? R : TRect{0, 0, 0, 0};
}

// Flags become the numbers 0 and 1 and the enums their integer values, so this record holds no
// JSON booleans. Empty text lines keep their place in the array: the text from NewText gives three
// entries, the middle one empty.
QJsonObject TextJson(const TTextData& T) {
  QJsonArray Lines;
  for (const QString& L : T.Lines) Lines.append(L);
  return QJsonObject{{"initialized", T.Initialized ? 1 : 0},
                     {"font", T.TextFont},
                     {"size", T.TextSize},
                     {"font_type", T.FontType},
                     {"color", static_cast<qint64>(T.TextColor)},
                     {"align", T.TextAlign},
                     {"spacing_x", T.SpacingX},
                     {"style", static_cast<int>(T.TextStyle)},
                     {"angle", T.TextAngle},
                     {"spacing_y", T.SpacingY},
                     {"antialias", T.AntialiasFont ? 1 : 0},
                     {"border", T.Border ? 1 : 0},
                     {"opacity", T.Opacity},
                     {"shadow", T.Shadow ? 1 : 0},
                     {"shadow_color", static_cast<qint64>(T.ShadowColor)},
                     {"shadow_dx", T.ShadowDX},
                     {"shadow_dy", T.ShadowDY},
                     {"shadow_opacity", T.ShadowOpacity},
                     {"shadow_blur", T.ShadowBlur},
                     {"shadow_style", int(T.ShadowStyle)},
                     {"border_color", static_cast<qint64>(T.BorderColor)},
                     {"blur", T.Blur},
                     {"invert", T.Invert ? 1 : 0},
                     {"txt3d", T.Txt3D ? 1 : 0},
                     {"use_brush", T.UseBrush ? 1 : 0},
                     {"brush", T.Brush},
                     {"lines", Lines},
                     {"reserved1", T.Reserved1},
                     {"reserved2", T.Reserved2}};
}

// What the record of layer L must hold. Layers above the background that are bitmap
// layers are stored cropped to the part of their mask that is not white.
QJsonObject LayerJson(const TLayerItem& L, bool Background) {
  const TBitmap& B = *L.Bitmap();
  const TBitmap& M = *L.Mask();
  TRect R{0, 0, B.Width(), B.Height()};
  // The background is exempt even when its mask has a white border, because the document's width
  // and height are taken from that layer's bitmap.
  if (!Background && L.LayerType == TLayerType::ltBitmap && !M.Empty()) {
    const TRect C = NonWhiteBounds(M);
    // An entirely white mask leaves R at the whole bitmap, so such a layer is expected at full
    // size and not as an empty picture.
    if (C.Right > C.Left) R = C;
  }
  // The position moves with the crop. The layer placed at 25,10 whose mask is grey inside
  // 4,3,19,14 is expected at 29,13 with a size of 15 x 11.
  QJsonObject O{{"caption", L.Caption},
                {"visible", L.Visible},
                {"locked", L.Locked},
                {"blend", L.BlendMode},
                {"reserved1", L.Reserved1},
                {"reserved2", L.Reserved2},
                {"tag", L.Tag},
                {"type", int(L.LayerType)},
                {"color", static_cast<qint64>(L.Color)},
                {"color2", static_cast<qint64>(L.Color2)},
                {"x", L.Pos.X + R.Left},
                {"y", L.Pos.Y + R.Top},
                {"opacity", L.Opacity}};
  const TAdjustLayerInfos& A = L.AdjustInfos;
  O["adjust"] = QJsonObject{{"luminosity", A.Luminosity}, {"reserved1", A.Reserved1}, {"contrast", A.Contrast},
                            {"reserved2", A.Reserved2},   {"saturation", A.Saturation}, {"hue", A.Hue},
                            {"gamma", A.Gamma}};
  const TLayerShadowInfos& S = L.ShadowInfos;
  O["shadow"] = QJsonObject{{"draw", S.DrawShadow ? 1 : 0},
                            {"color", static_cast<qint64>(S.Color)},
                            {"dx", S.DX},
                            {"dy", S.DY},
                            {"opacity", S.Opacity},
                            {"blur", static_cast<qint64>(S.Blur)},
                            {"style", int(S.Style)},
                            {"reserved", S.Reserved}};
  // Both keys are set to null first, so they are present for layers without pixels too and a
  // missing bitmap is an explicit statement in the JSON.
  O["bitmap"] = QJsonValue::Null;
  O["mask"] = QJsonValue::Null;
  if (L.LayerType == TLayerType::ltBitmap && !B.Empty()) {
    // The stored copy is the cropped one: in the automatic mode its transparent colour is
    // its own bottom-left pixel.
    TColor Transparent = L.Bitmap()->TransparentColor();
    if (B.TransparentMode == TTransparentMode::tmAuto) {
      // Bottom is exclusive, hence the row before it. The bytes lie as blue, green, red, so they
      // are passed to RGB in reverse.
      const uint8_t* P = B.ScanLine(R.Bottom - 1) + R.Left * 3;
      Transparent = RGB(P[2], P[1], P[0]);
    }
    O["bitmap"] = QJsonObject{{"width", R.Right - R.Left},
                              {"height", R.Bottom - R.Top},
                              {"digest", Sha256(PixelBytes(B, R))},
                              {"transparent", B.Transparent},
                              {"transparent_color", static_cast<qint64>(Transparent)}};
    if (!M.Empty())
      O["mask"] = QJsonObject{
          {"width", R.Right - R.Left}, {"height", R.Bottom - R.Top}, {"digest", Sha256(MaskBytes(M, R))}};
  }
  // The cast gives null for a payload that is not text as well as for no payload, and the text
  // entry is then null.
  auto* T = dynamic_cast<const TTextData*>(L.Data());
  O["text"] = L.LayerType == TLayerType::ltData && T ? QJsonValue(TextJson(*T)) : QJsonValue(QJsonValue::Null);
  return O;
}

// A mask that is white (transparent) except for a grey pattern inside Inner.
std::unique_ptr<TBitmap> FramedMask(int W, int H, TRect Inner) {
  return MakeBitmap(W, H, [Inner](int X, int Y) {
    if (X < Inner.Left || X >= Inner.Right || Y < Inner.Top || Y >= Inner.Bottom) return clWhite;
    // The remainder is at most 250, so no pixel inside Inner can come out white and NonWhiteBounds
    // finds exactly Inner. At 4,3 the value is 148 + 33 = 181.
    const int V = (X * 37 + Y * 11) % 251;
    return RGB(V, V, V);
  });
}

// Fills the payload with values that mostly differ from one another, including negative ones, so
// that two fields swapped in the file would show. Invert and UseBrush are not assigned and go into
// the JSON as the constructor left them. Nothing here deletes the object: both users pass it
// straight to AddLayerData.
TTextData* NewText() {
  auto* T = new TTextData;
  T->Initialized = true;
  T->TextFont = QStringLiteral("DejaVu Sans");
  T->TextSize = 14;
  T->FontType = 4;
  T->TextColor = RGB(200, 30, 60);
  T->TextAlign = 1;
  T->SpacingX = -3;
  T->TextStyle = TFontStyle::fsBold | TFontStyle::fsItalic;
  T->TextAngle = -20;
  T->SpacingY = 120;
  T->AntialiasFont = true;
  T->Border = true;
  T->BorderColor = RGB(1, 2, 250);
  T->Opacity = 83;
  T->Shadow = true;
  T->ShadowColor = RGB(40, 50, 60);
  T->ShadowDX = -4;
  T->ShadowDY = 9;
  T->ShadowOpacity = 55;
  T->ShadowBlur = 3;
  T->ShadowStyle = TLayerShadowStyle::lstDiffuse;
  T->Blur = 1;
  T->Txt3D = true;
  T->Brush = QStringLiteral("%gwsdir%\\patterns\\caf\u00e9.bmp");
  // An accented line, an empty one and a plain one: a reader that drops empty lines or miscounts
  // accented text fails on this list.
  T->Lines = QStringList{QStringLiteral("Caf\u00e9 cr\u00e8me"), QString(), QStringLiteral("line three")};
  T->Reserved1 = -77;
  T->Reserved2 = 123456;
  return T;
}

// Every kind of layer, with masks, a shadow, odd widths (row padding) and unusual values.
void EveryKind(TMyImageLayered& Image) {
  // The bitmaps made in this function are freed when it returns, before WriteSample composes and
  // saves the image.
  auto Bkg = TestPicture(61, 43, 11);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  Image.Layers()->GetItem(0)->Bitmap()->Transparent = true;
  // LayerJson reports this colour unless the bitmap is in the automatic mode, where the
  // bottom-left pixel counts instead.
  Image.Layers()->GetItem(0)->Bitmap()->SetTransparentColor(RGB(9, 8, 7));
  // Masked everywhere: stored whole.
  auto Pic = TestPicture(23, 17, 5);
  auto Mask = MakeBitmap(23, 17, [](int X, int Y) {
    // Opposite corners are not white, 0 at 0,0 and 846 % 256 = 78 at 22,16, so the bounds span the
    // full 23 x 17 even if some pixel between them reaches 255.
    const int V = (X * 29 + Y * 13) % 256;
    return RGB(V, V, V);
  });
  Image.AddLayer(Pic.get(), Mask.get(), TPoint{-5, 30}, 77, QStringLiteral("Masked \u00e9t\u00e9"));
  // Relies on the layer just added being the current one; another layer added before these lines
  // would receive the settings instead.
  TLayerItem* L = Image.CurrentLayer();
  L->BlendMode = 7;
  L->Tag = -1234;
  L->Reserved1 = -5;
  L->Reserved2 = 99;
  L->Locked = true;
  L->ShadowInfos = TLayerShadowInfos{true, RGB(10, 20, 30), -3, 12, 45, 4, TLayerShadowStyle::lstDiffuse, 31};
  // Mostly white mask: stored cropped to the grey part, its position moved.
  auto Pic2 = TestPicture(30, 20, 6);
  auto Mask2 = FramedMask(30, 20, TRect{4, 3, 19, 14});
  Image.AddLayer(Pic2.get(), Mask2.get(), TPoint{25, 10}, 100, QStringLiteral("Cropped"));
  // No mask, hidden.
  auto Pic3 = TestPicture(5, 9, 7);
  Image.AddLayer(Pic3.get(), nullptr, TPoint{50, 40}, 50, QStringLiteral("Hidden"));
  Image.CurrentLayer()->Visible = false;
  Image.AddLayerColor(RGB(200, 100, 50), 40, true, QStringLiteral("Colour"));
  Image.CurrentLayer()->BlendMode = 13;
  TAdjustLayerInfos A;
  A.Luminosity = 12;
  A.Reserved1 = -2;
  A.Contrast = -30;
  A.Reserved2 = 4;
  A.Saturation = 25;
  A.Hue = -40;
  A.Gamma = 1.7;
  Image.AddLayerAdjust(A, 60, QStringLiteral("Adjust"));
  // The text layer is reached through the returned index, not through CurrentLayer.
  const int I = Image.AddLayerData(NewText(), QStringLiteral("Text"));
  Image.Layers()->GetItem(I)->Pos = TPoint{3, 4};
  Image.Comment = QStringLiteral("Every kind of layer");
  Image.ResolutionX = 72.5;
  // Times 1000 this is 300000.9, and the table expects 300000: the stored value is cut off,
  // whereas rounding would give 300001.
  Image.ResolutionY = 300.0009;
  Image.ColorCount = 0;
}

// One sample: its name is also the file name, and Build fills an empty image. The two resolutions
// are the expected stored values in thousandths, 0 where Build sets none.
struct Sample {
  const char* Name;
  bool Compressed;
  std::function<void(TMyImageLayered&)> Build;
  int DpiX1000, DpiY1000;
  // Every layer has the caption the program gives a layer the user never renamed.
  bool AutomaticCaptions;
};

// The list is built on the first call and kept. The every_kind pair shares one Build, so the same
// content is checked both compressed and raw.
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> List = {
      {"every_kind_zlib", true, EveryKind, 72500, 300000, false},
      {"every_kind_raw", false, EveryKind, 72500, 300000, false},
      {"single_layer_raw", false,
       [](TMyImageLayered& Image) {
         auto Bkg = TestPicture(17, 9, 3);
         Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("Only"));
         Image.ColorCount = 256;
         Image.ResolutionX = 96;
         Image.ResolutionY = 96;
       },
       96000, 96000, false},
      {"single_layer_zlib_wide", true,
       [](TMyImageLayered& Image) {
         auto Bkg = TestPicture(400, 10, 4);
         Image.AddBackground(Bkg.get(), nullptr, QString());
         Image.ColorCount = 16;
       },
       0, 0, false},
      {"masked_background_long_comment", true,
       [](TMyImageLayered& Image) {
         auto Bkg = TestPicture(13, 150, 8);
         auto Mask = FramedMask(13, 150, TRect{2, 2, 11, 140});
         // The mask has a white frame, yet the expected size stays 13 x 150, since the background
         // is not cropped.
         Image.AddBackground(Bkg.get(), Mask.get(), QStringLiteral("#0"));
         Image.ColorCount = 2;  // stored as -1: the background has a mask
         // 300 characters, more than the 255 bytes WriteSample keeps. At one byte a character, 150
         // accented ones and 105 of the x remain.
         Image.Comment = QString(150, QChar(0xE9)) + QString(150, QChar('x'));
         // Reaches outside the image at the top left: 3 x 2 pixels from -1,-1 leave only 0,0 and
         // 1,0 inside.
         Image.AddLayer(3, 2, RGB(1, 200, 3), TPoint{-1, -1}, 10, QStringLiteral("Tiny"));
       },
       0, 0, false},
      {"tiny_enlarged_thumbnail_raw", false,
       [](TMyImageLayered& Image) {
         auto Bkg = TestPicture(1, 2, 9);
         Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
         Image.AddLayerData(NewText(), QStringLiteral("Text only"));
       },
       0, 0, false},
      {"automatic_captions_zlib", true,
       [](TMyImageLayered& Image) {
         // Named as the program's commands name new layers.
         auto Bkg = TestPicture(20, 12, 2);
         // The name is asked for again before each addition, when the layers added so far are
         // already in the image.
         Image.AddBackground(Bkg.get(), nullptr, NextLayerName(&Image));
         Image.AddLayer(4, 3, RGB(10, 20, 30), TPoint{1, 2}, 100, NextLayerName(&Image));
         Image.AddLayerColor(RGB(200, 100, 50), 40, true, NextLayerName(&Image));
       },
       0, 0, true},
  };
  return List;
}

bool WriteSample(const Sample& S, const QDir& Folder) {
  // The setting is not tied to an image, so it is made anew for each sample; without this a raw
  // sample would follow the mode of the one before it.
  SetStreamCompression(S.Compressed);
  TMyImageLayered Image;
  S.Build(Image);
  // Text layers take their pixels, opacity and shadow from their payload when they are
  // first composed; the file stores them after that.
  Image.MergeLayersForPreview(false);
  QJsonArray Layers;
  for (int I = 0; I < Image.Layers()->Count(); ++I) Layers.append(LayerJson(*Image.Layers()->GetItem(I), I == 0));
  const TLayerItem* Bkg = Image.Layers()->GetItem(0);
  // The cut is made on the encoded bytes and not on the characters, then the result is decoded
  // again for the JSON.
  const QByteArray Comment = StringToAnsi(Image.Comment).left(255);
  const QString Path = Folder.filePath(QString::fromLatin1(S.Name));
  Image.SaveToFile(Path + ".gwi");
  const TBitmap& Composite = *Image.Bitmap();
  QJsonObject Doc{{"compressed", S.Compressed},
                  {"version", 3},
                  {"width", Bkg->Bitmap()->Width()},
                  {"height", Bkg->Bitmap()->Height()},
                  {"dpi_x1000", S.DpiX1000},
                  {"dpi_y1000", S.DpiY1000},
                  {"comment", AnsiToString(Comment)},
                  {"color_count", Bkg->Mask()->Empty() ? Image.ColorCount : -1},
                  {"composite_digest",
                   Sha256(PixelBytes(Composite, TRect{0, 0, Composite.Width(), Composite.Height()}))},
                  {"automatic_captions", S.AutomaticCaptions},
                  {"layers", Layers}};
  QFile F(Path + ".json");
  if (!F.open(QIODevice::WriteOnly)) return false;
  F.write(QJsonDocument(Doc).toJson());
  return true;
}

}  // namespace

// Returns 0 when all samples were written, 1 when one failed or the folder could not be made, and
// 2 for a wrong number of arguments.
int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform when constructed. A value already in
  // the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  FreezeRandomize(true);
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_gwi_samples FOLDER\n");
    return 2;
  }
  QDir Folder(QString::fromLocal8Bit(argv[1]));
  // Deletes the folder with everything in it, so that no sample of an earlier run is left for the
  // reader to find. The argument has to be a folder kept for this purpose.
  Folder.removeRecursively();
  if (!QDir().mkpath(Folder.path())) return 1;
  for (const Sample& S : Samples()) {
    try {
      if (!WriteSample(S, Folder)) return 1;
    } catch (const std::exception& E) {
      std::fprintf(stderr, "%s: %s\n", S.Name, E.what());
      return 1;
    }
  }
  return 0;
}
