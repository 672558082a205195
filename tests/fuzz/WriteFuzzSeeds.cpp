// Writes the starting inputs of the fuzzing harnesses: small files made by the
// program's own writers, one folder per harness under the folder given, so that every
// harness starts from inputs that pass its reader's first checks.
//   write_fuzz_seeds build/fuzz/seeds
#include <elf.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "document/CurveFile.h"
#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "document/DeformCurve.h"
#include "document/PathData.h"
#include "document/ShapeManager.h"
#include "document/TxtData.h"
#include "files/ExData.h"
#include "files/FreeImageHelper.h"
#include "files/FreeMetadata.h"
#include "files/IconImage.h"
#include "platform/BmpCodec.h"
#include "platform/CompanionChannel.h"
#include "platform/GifImage.h"
#include "platform/IniFiles.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"

namespace {

// Set once in main before any seed is written. WriteSeed puts files under it, and DerivedSeeds
// reads the finished folders back through it.
QDir Root;
int Written = 0;

// Makes the harness's folder on demand and replaces a file of the same name, so a rerun refreshes
// the seeds. A failure ends the process here, so callers have no result to check.
void WriteSeed(const char* Harness, const char* Name, const QByteArray& Bytes) {
  Root.mkpath(QString::fromLatin1(Harness));
  QFile F(Root.filePath(QStringLiteral("%1/%2").arg(QLatin1String(Harness), QLatin1String(Name))));
  // The write is tried only once the open has succeeded, and a count short of the full size is
  // treated like a failed open.
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(Bytes) != Bytes.size()) {
    std::fprintf(stderr, "cannot write the seed %s/%s\n", Harness, Name);
    std::exit(1);
  }
  // Counts writes, not distinct files: two seeds of one name in one folder would count twice and
  // leave one file.
  ++Written;
}

// Lets writers that need a device produce bytes in memory. The callback runs before the return, so
// lambdas capturing locals by reference are fine, and the returned array outlives the buffer.
QByteArray ToBytes(const std::function<void(QIODevice&)>& Write) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  Write(B);
  return B.data();
}

// A small picture with a little of everything: a gradient, so that codecs keep several
// colours.
std::unique_ptr<TBitmap> Picture(int W, int H, TPixelFormat Format) {
  // Always painted as 32-bit, four bytes a pixel, so that one loop serves every format; the
  // conversion to the wanted format comes last.
  auto Result = std::make_unique<TBitmap>();
  TBitmap& B = *Result;
  B.SetPixelFormat(TPixelFormat::pf32bit);
  B.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* P = B.ScanLine(Y);
    for (int X = 0; X < W; ++X, P += 4) {
      // The integer division keeps the ramp below 255: with W = 7 the last column, X = 6, gets 6 *
      // 255 / 7 = 218.
      P[0] = static_cast<uint8_t>(X * 255 / W);
      P[1] = static_cast<uint8_t>(Y * 255 / H);
      // The cast wraps on purpose of variety, not of range: X + Y = 7 gives 280, stored as 24. The
      // fourth byte wraps too from X = 13 on, where 255 - 260 = -5 becomes 251.
      P[2] = static_cast<uint8_t>((X + Y) * 40);
      P[3] = static_cast<uint8_t>(255 - X * 20);
    }
  }
  if (Format != TPixelFormat::pf32bit) B.SetPixelFormat(Format);
  return Result;
}

// Returns a new object that the caller must place: LayeredSeeds hands one to AddLayerData and
// deletes the other itself.
TTextData* Text() {
  auto* T = new TTextData;
  T->Initialized = true;
  T->TextFont = QStringLiteral("DejaVu Sans");
  T->TextSize = 12;
  T->TextColor = RGB(200, 10, 10);
  // The escapes are UTF-16 code units, so the second line is e-acute, t, e-acute, which gives the
  // record text outside ASCII. The t ends the first escape because it is no hexadecimal digit.
  T->Lines = QStringList{QStringLiteral("Ab"), QStringLiteral("\xe9t\xe9")};
  T->Opacity = 100;
  T->Shadow = true;
  T->ShadowDX = 2;
  T->ShadowDY = 2;
  T->ShadowOpacity = 50;
  T->Border = true;
  T->Brush = QStringLiteral("%gwsdir%/Patterns/p.png");
  return T;
}

// Each document both with its pixel records packed and stored plain.
void WriteLayered(const char* Name, TMyImageLayered& Image) {
  // The switch belongs to no image, so it stays on after the last pass and is still on when
  // LayeredSeeds writes its text records.
  for (const bool Packed : {false, true}) {
    SetStreamCompression(Packed);
    const QByteArray F = ToBytes([&](QIODevice& D) { Image.SaveToStream(D); });
    // "background" gives background.gwi and background-packed.gwi. The same bytes go to two
    // harnesses, but DerivedSeeds picks them up from the gwi folder only.
    const QByteArray File = QByteArray(Name) + (Packed ? "-packed.gwi" : ".gwi");
    WriteSeed("gwi", File.constData(), F);
    WriteSeed("gwi_preview", File.constData(), F);
  }
}

void LayeredSeeds() {
  {
    TMyImageLayered Image;
    auto B = Picture(7, 5, TPixelFormat::pf24bit);
    Image.AddBackground(B.get(), nullptr, QStringLiteral("Fond"));
    Image.Comment = QStringLiteral("one layer");
    WriteLayered("background", Image);
  }
  {
    TMyImageLayered Image;
    Image.AddBackground(6, 4, clWhite, QStringLiteral("Fond"));
    auto B = Picture(3, 3, TPixelFormat::pf24bit);
    auto M = Picture(3, 3, TPixelFormat::pf24bit);
    // The returned index is needed to reach the layer again, since its shadow is set on the item
    // after it has been added.
    const int L = Image.AddLayer(B.get(), M.get(), TPoint{1, 1}, 70, QStringLiteral("Calque"));
    TLayerItem* Item = Image.Layers()->Items(L);
    Item->ShadowInfos.DrawShadow = true;
    Item->ShadowInfos.DX = 1;
    Item->ShadowInfos.DY = 2;
    Item->ShadowInfos.Opacity = 60;
    Item->ShadowInfos.Blur = 1;
    WriteLayered("layer-mask-shadow", Image);
  }
  {
    TMyImageLayered Image;
    Image.AddBackground(5, 5, RGB(10, 20, 30), QStringLiteral("Fond"));
    Image.AddLayerData(Text(), QStringLiteral("Texte"));
    TAdjustLayerInfos A;
    A.Luminosity = 20;
    A.Contrast = -10;
    A.Gamma = 1.5;
    Image.AddLayerAdjust(A, 100, QStringLiteral("R\xe9glage"));
    Image.AddLayerColor(RGB(0, 128, 255), 40, false, QStringLiteral("Couleur"));
    WriteLayered("text-adjust-colour", Image);
  }
  {
    // Larger than the stored preview: the desktop thumbnailer composes its layers.
    TMyImageLayered Image;
    Image.AddBackground(200, 40, RGB(90, 160, 30), QStringLiteral("#0"));
    auto B = Picture(20, 10, TPixelFormat::pf24bit);
    Image.AddLayer(B.get(), nullptr, TPoint{150, 20}, 80, QStringLiteral("#1"));
    WriteLayered("larger-than-preview", Image);
  }
  // One text object gives two records. The first is already in bytes when the fields change, and
  // the second keeps what is not reset below, such as the shadow and the border, but has no lines.
  TTextData* T = Text();
  WriteSeed("text_record", "text.rec", ToBytes([&](QIODevice& D) { T->SaveToStream(D); }));
  T->Lines.clear();
  T->UseBrush = true;
  T->Invert = true;
  T->TextAngle = 30;
  WriteSeed("text_record", "empty-brush.rec", ToBytes([&](QIODevice& D) { T->SaveToStream(D); }));
  delete T;
}

// Covers three ways to describe a shape: a kind with only its rectangle, a list of points, and
// points taken from a bitmap mask.
void ShapeSeeds() {
  struct {
    const char* Name;
    TMyShape Shape;
  } Simple[] = {{"rect.gws", TMyShape::ssRect}, {"ellipse.gws", TMyShape::ssEllipse}, {"triangle.gws", TMyShape::ssTriangle2}};
  // A fresh manager for each shape, so that nothing held from one save can reach the next.
  for (const auto& S : Simple) {
    TShapeManager M;
    WriteSeed("gws", S.Name, ToBytes([&](QIODevice& D) { M.SaveToStream(D, S.Shape, Rect(0, 0, 9, 7)); }));
  }
  {
    TShapeManager M;
    M.BeginPoints({10, 10});
    M.AddPoint({20, 15});
    M.AddPoint({30, 5});
    M.AddPoint({16, 28});
    M.EndPoints(1);
    // The rectangle encloses the points above with the right and bottom one past the last: x runs
    // from 10 to 30 and y from 5 to 28, hence 10, 5, 31, 29.
    WriteSeed("gws", "polygon.gws", ToBytes([&](QIODevice& D) { M.SaveToStream(D, TMyShape::ssPolygon, Rect(10, 5, 31, 29)); }));
  }
  {
    TBitmap Mask;
    Mask.SetPixelFormat(TPixelFormat::pf24bit);
    Mask.SetSize(6, 5);
    // Diagonal stripes: a pixel is white when X + Y is a multiple of 3, so row 0 has columns 0 and
    // 3 white and row 1 columns 2 and 5. Each memset fills the three bytes of one 24-bit pixel.
    for (int Y = 0; Y < 5; ++Y)
      for (int X = 0; X < 6; ++X) std::memset(Mask.ScanLine(Y) + 3 * X, (X + Y) % 3 ? 0 : 255, 3);
    TShapeManager M;
    // Has to come before the save, which needs both the points now in the manager and the
    // rectangle returned here.
    const TRect R = M.MaskToPoints(&Mask, 128);
    WriteSeed("gws", "bitmap.gws", ToBytes([&](QIODevice& D) { M.SaveToStream(D, TMyShape::ssBitmap, R); }));
  }
}

// One path object is carried from seed to seed, so the order of the steps counts: the open curve
// is the open polyline before it, with control points added.
void PathSeeds() {
  auto Save = [](const char* Name, const TPathData& Path) {
    WriteSeed("gwv", Name, ToBytes([&](QIODevice& D) { WritePathStream(Path, D); }));
  };
  TPathData P;
  P.CreateBasicShape(TMyShape::ssEllipse, Rect(3, 4, 40, 30));
  Save("ellipse.gwv", P);
  P.CreateBasicShape(TMyShape::ssRoundRect, Rect(0, 0, 50, 20));
  Save("roundrect.gwv", P);
  P.CreateBasicShape(TMyShape::ssTriangle1, Rect(0, 0, 12, 9));
  Save("triangle.gwv", P);
  P.FromPolygon({{0, 0}, {40, 3}, {45, 50}, {2, 60}, {20, 30}}, 1);
  P.Closed = false;
  Save("open-polyline.gwv", P);
  P.BezierMode = true;
  P.DefaultControlPoints();
  // Cleared after DefaultControlPoints, so that this vertex is saved with the flag off whatever
  // that call set. Indexing needs at least two vertices; the polygon above has five points.
  P.Vertices[1].B1Initialized = false;
  Save("open-curve.gwv", P);
}

void ToneCurveSeeds() {
  auto Save = [](const char* Name, const TCurveSet& Set) {
    WriteSeed("gwc", Name, ToBytes([&](QIODevice& D) { WriteCurvesStream(D, Set); }));
  };
  TCurveSet S = TCurveSet::Defaults();
  Save("default.gwc", S);
  S.BezierMode = false;
  // The one false flag stands at index 2, and list 2 is also the one left as Defaults made it:
  // lists 0, 1 and 3 are edited below.
  S.Changed = {true, true, false, true};
  S.Lists[0][1].PP = {100, 80};
  S.Lists[1] = {{{0, 240}}, {{60, 190}}, {{140, 100}}, {{255, 20}}};
  // Must follow the assignment of the whole list, which would otherwise replace this vertex and
  // lose its control point.
  S.Lists[1][1].B1 = {40, 200};
  S.Lists[1][1].B1Initialized = true;
  S.Lists[3].clear();
  Save("edited.gwc", S);
}

void DeformCurveSeeds() {
  auto Save = [](const char* Name, const TDeformCurveFile& F) {
    WriteSeed("gwd", Name, ToBytes([&](QIODevice& D) { WriteDeformCurveStream(D, F); }));
  };
  // Turns bare points into vertices by setting PP alone; the other members keep the defaults of
  // TPathVertexData.
  auto Points = [](const std::vector<TPoint>& P) {
    std::vector<TPathVertexData> L;
    for (const TPoint& Q : P) {
      TPathVertexData V;
      V.PP = Q;
      L.push_back(V);
    }
    return L;
  };
  Save("default.gwd", StoredDeformCurve(Points(DefaultDeformVertices(400, 300, true)), true, true, 400, 300));
  // The end points lie on the edges of a 400 by 300 picture: x goes from 0 to 399 here, and y from
  // 0 to 299 in the vertical seed.
  Save("wave.gwd", StoredDeformCurve(Points({{0, 150}, {80, 220}, {200, 60}, {320, 230}, {399, 150}}), true, false,
                                     400, 300));
  Save("vertical.gwd", StoredDeformCurve(Points({{200, 0}, {120, 150}, {200, 299}}), false, true, 400, 300));
  // A default-constructed curve gives the harness a file made with no points set here.
  Save("empty.gwd", TDeformCurveFile{});
}

// A small shared library as the loader sees it: its header, a text and a data part, the
// dynamic part inside the data, and section headers at the end; CutAt shortens it as an
// interrupted copy would.
QByteArray SmallLibrary(qsizetype CutAt = -1) {
  // Builds the file in the order of its offsets, so each append must match the offsets computed
  // first. With the 64-bit ELF sizes (64 for the header, 56 for a program header, 64 for a section
  // header) the body starts at 64 + 3 * 56 = 232, the section headers at 744, and the file ends at
  // 872.
  constexpr int Parts = 3, Sections = 2, Body = 512;
  const quint64 PhOff = sizeof(Elf64_Ehdr), BodyAt = PhOff + Parts * sizeof(Elf64_Phdr);
  const quint64 ShOff = BodyAt + Body;
  // Zeroed first, so fields not set below, such as the entry point and the section name index, are
  // 0.
  Elf64_Ehdr H{};
  std::memcpy(H.e_ident, ELFMAG, SELFMAG);
  H.e_ident[EI_CLASS] = ELFCLASS64;
  H.e_ident[EI_DATA] = ELFDATA2LSB;
  H.e_ident[EI_VERSION] = EV_CURRENT;
  H.e_type = ET_DYN;
#if defined(__aarch64__)
  // Chosen when the program is built: a 64-bit ARM build names its own machine, and every other
  // build writes x86-64.
  H.e_machine = EM_AARCH64;
#else
  H.e_machine = EM_X86_64;
#endif
  H.e_version = EV_CURRENT;
  H.e_phoff = PhOff;
  H.e_shoff = ShOff;
  H.e_ehsize = sizeof H;
  H.e_phentsize = sizeof(Elf64_Phdr);
  H.e_phnum = Parts;
  H.e_shentsize = sizeof(Elf64_Shdr);
  H.e_shnum = Sections;
  QByteArray B(reinterpret_cast<const char*>(&H), sizeof H);
  // The fields are type, flags, file offset, two addresses, file size, memory size and alignment.
  // The text part covers bytes 0 to 487 and the data part 488 to 743. The data's address is its
  // offset plus 0x1000, because ELF wants both equal modulo the alignment. Its memory size, 1024,
  // exceeds its 256 file bytes, so a loader fills the other 768 with zeros. The dynamic part is
  // the first 64 bytes of the data.
  const Elf64_Phdr P[Parts] = {
      {PT_LOAD, PF_R | PF_X, 0, 0, 0, BodyAt + 256, BodyAt + 256, 0x1000},
      {PT_LOAD, PF_R | PF_W, BodyAt + 256, 0x1000 + BodyAt + 256, 0x1000 + BodyAt + 256, 256, 1024, 0x1000},
      {PT_DYNAMIC, PF_R | PF_W, BodyAt + 256, 0x1000 + BodyAt + 256, 0x1000 + BodyAt + 256, 64, 64, 8}};
  B.append(reinterpret_cast<const char*>(P), sizeof P);
  for (int I = 0; I < Body; ++I) B.append(char(I * 7));
  // All zero, which makes both entries null sections; they matter as bytes that the header
  // promises at the end of the file.
  const Elf64_Shdr S[Sections] = {};
  B.append(reinterpret_cast<const char*>(S), sizeof S);
  // A negative CutAt keeps the whole file, 0 gives an empty one, and a value past the end changes
  // nothing.
  return CutAt >= 0 ? B.left(CutAt) : B;
}

void CodecSeeds() {
  struct {
    const char* Name;
    TPixelFormat Format;
  } Depths[] = {{"1bit.bmp", TPixelFormat::pf1bit}, {"4bit.bmp", TPixelFormat::pf4bit}, {"8bit.bmp", TPixelFormat::pf8bit},
                {"24bit.bmp", TPixelFormat::pf24bit}, {"32bit.bmp", TPixelFormat::pf32bit}};
  // Five pixels a row leave padding in every depth but 32 bits, as BMP rows fill whole groups of
  // four bytes: at 24 bits 15 bytes become 16, at 8 bits 5 become 8.
  for (const auto& D : Depths) WriteSeed("bmp", D.Name, SaveBmpToMemory(*Picture(5, 3, D.Format)));

  {
    TPngImage Png;
    auto B = Picture(6, 4, TPixelFormat::pf24bit);
    Png.Assign(B.get());
    Png.HasPhys = true;
    // In PNG, unit 1 is the metre, so 3780 pixels per metre is about 96 per inch.
    Png.PhysX = Png.PhysY = 3780;
    Png.PhysUnit = 1;
    Png.Texts = {{"Comment", "a comment", false}, {"Title", "compressed text", true}};
    WriteSeed("png", "rgb-phys-text.png", Png.SaveToMemory());
    auto A = Picture(6, 4, TPixelFormat::pf32bit);
    Png.Assign(A.get());
    Png.CreateAlpha();
    // The same PNG object serves all four seeds, so texts and interlacing are reset by hand where
    // the next seed should not have them.
    Png.Texts.clear();
    Png.InterlaceMethod = TInterlaceMethod::imAdam7;
    WriteSeed("png", "alpha-interlaced.png", Png.SaveToMemory());
    auto P = Picture(5, 5, TPixelFormat::pf8bit);
    Png.Assign(P.get());
    Png.InterlaceMethod = TInterlaceMethod::imNone;
    WriteSeed("png", "palette.png", Png.SaveToMemory());
    // Nine pixels at one bit need two bytes a row, which leaves seven unused bits at the end.
    auto Mono = Picture(9, 3, TPixelFormat::pf1bit);
    Png.Assign(Mono.get());
    WriteSeed("png", "1bit.png", Png.SaveToMemory());
  }
  // The harness that makes valid files from its input (FuzzPngStream.cpp): the header's
  // bytes for each colour type and depth, then rows of a gradient.
  for (int Kind = 0; Kind < 16; ++Kind)
    for (int Flags : {0, 1 | 2 | 64 | 8, 2 | 16 | 24}) {
      // Flags 0 is the plain case with compression level 0. Then 1 | 2 | 64 | 8 = 75 asks for
      // interlacing, a tRNS chunk, split image data and level 1, and 2 | 16 | 24 = 26 for tRNS and
      // level 9. Bits 2 and 7 stay clear in all 48 seeds, so the harness fits the rows to length
      // and makes the filter bytes valid.
      QByteArray Seed;
      Seed += char(23);  // 24 pixels wide
      Seed += char(0);
      Seed += char(10);  // 11 rows
      Seed += char(0);
      Seed += char(Kind);
      Seed += char(Flags);
      Seed += char(15);  // 16 palette entries
      Seed += char(40);  // chunks of 41 bytes
      // The extra step every 25 bytes matches a row of 24 one-byte pixels and its filter byte. For
      // kind 3 with flags 0 the second row starts at i = 25, where 175 + 13 = 188, and the harness
      // turns that into filter 188 % 5 = 3. Kinds needing more than these 600 bytes get them
      // repeated.
      for (int i = 0; i < 600; ++i) Seed += char((i * 7 + (i / 25) * 13) & 0xFF);
      WriteSeed("png_stream", QStringLiteral("kind%1-flags%2").arg(Kind).arg(Flags).toLatin1().constData(), Seed);
    }
  {
    TJPEGImage Jpeg;
    auto B = Picture(16, 9, TPixelFormat::pf24bit);
    Jpeg.Assign(B.get());
    Jpeg.CompressionQuality = 50;
    // Unit 1 means dots per inch in a JFIF header, so the picture declares 300 dpi.
    Jpeg.DensityUnit = 1;
    Jpeg.XDensity = Jpeg.YDensity = 300;
    WriteSeed("jpeg", "baseline.jpg", Jpeg.SaveToMemory());
    Jpeg.ProgressiveEncoding = true;
    WriteSeed("jpeg", "progressive.jpg", Jpeg.SaveToMemory());
    // Switched back off so that the grey seed differs from the first one by its colour alone.
    Jpeg.ProgressiveEncoding = false;
    Jpeg.Grayscale = true;
    WriteSeed("jpeg", "grey.jpg", Jpeg.SaveToMemory());
  }
  {
    TGIFImage Gif;
    auto B = Picture(6, 5, TPixelFormat::pf8bit);
    Gif.Assign(B.get());
    WriteSeed("gif", "one-frame.gif", Gif.SaveToMemory());
    auto T = Picture(4, 3, TPixelFormat::pf24bit);
    // Exactly one pixel has this colour: the top left, where all three ramps are 0.
    T->SetTransparentColor(RGB(0, 0, 0));
    T->Transparent = true;
    // The frame is placed through the returned reference, before the save. At top 2 with 3 rows it
    // ends on the last of the 5 rows of the first picture, and its columns 1 to 4 stay within the
    // 6.
    TGIFFrame& F = Gif.Add(T.get());
    F.Left = 1;
    F.Top = 2;
    F.Interlaced = true;
    Gif.TrailingExtensions.push_back({GifCommentExt, {QByteArray("comment")}});
    WriteSeed("gif", "two-frames.gif", Gif.SaveToMemory());
  }
  struct {
    const char* Name;
    TIconFormat Format;
    TPixelFormat Pixels;
  } Icons[] = {{"16colours.ico", TIconFormat::if16Colors, TPixelFormat::pf24bit},
               {"256colours.ico", TIconFormat::if256Colors, TPixelFormat::pf24bit},
               {"truecolour.ico", TIconFormat::ifTrueColors, TPixelFormat::pf24bit},
               {"alpha.ico", TIconFormat::ifTrueColorsAlpha, TPixelFormat::pf32bit}};
  // Only the alpha icon starts from a 32-bit picture, whose fourth byte varies; the others start
  // from 24 bits.
  for (const auto& I : Icons) {
    TIconImage Icon;
    auto B = Picture(8, 8, I.Pixels);
    Icon.Assign(B.get());
    Icon.IconFormat = I.Format;
    WriteSeed("icon", I.Name, ToBytes([&](QIODevice& D) { Icon.SaveToStream(D); }));
  }
}

void ExchangeSeeds() {
  {
    TXDataImage Block;
    auto B = Picture(5, 4, TPixelFormat::pf24bit);
    Block.Assign(B.get());
    // Copies XSize bytes out of the block, so the seed does not depend on the block's lifetime.
    WriteSeed("xdata", "rgb.xd", QByteArray(reinterpret_cast<const char*>(Block.XData()), Block.XSize()));
  }
  {
    TXDataImage Block;
    auto B = Picture(4, 3, TPixelFormat::pf24bit);
    auto M = Picture(4, 3, TPixelFormat::pf24bit);
    const TScanImageTrailer Trailer{QByteArray("scan.tif"), 300};
    // The room for the tail is requested before Assign, and the tail is written after it through
    // ExtraPtr. The size depends on the file name, so both calls must use the same trailer. The
    // exchange harness reads the tail from the bytes after the computed block size.
    Block.SetExtraSize(ScanImageTrailerSize(Trailer.FileName));
    Block.Assign(B.get(), M.get());
    WriteScanImageTrailer(Block.ExtraPtr(), Trailer);
    WriteSeed("xdata", "mask-trailer.xd", QByteArray(reinterpret_cast<const char*>(Block.XData()), Block.XSize()));
  }
  // The floating-point harness's own layout: a header, then the pixels (see FuzzHdr.cpp).
  {
    // Five single bytes and four 16-bit clip values make the 13. The first two hold the size minus
    // one, so 3 and 2 stand for 4 x 3.
    QByteArray H(13, '\0');
    H[0] = 3;  // 4 x 3
    H[1] = 2;
    H[2] = 3;  // filmic
    H[3] = 1;
    H[4] = 2;
    const int16_t Clip[4] = {0, 0, 4, 3};
    std::memcpy(H.data() + 5, Clip, sizeof Clip);
    const float Inf = std::numeric_limits<float>::infinity(), NaN = std::numeric_limits<float>::quiet_NaN();
    // Ordinary values mixed with ones that strain a conversion: negative, very large, very small,
    // infinite and not a number. The 16 floats are one row of four pixels with four values each,
    // and the loop repeats them for the three rows.
    const float Values[] = {0.f, 0.5f, 1.f, 1.f, 2.5f, -1.f, 1e30f, 0.f, NaN, Inf, -Inf, 1.f, 1e-30f, 0.25f, 0.75f, 0.5f};
    for (int I = 0; I < 3; ++I) H.append(reinterpret_cast<const char*>(Values), sizeof Values);
    WriteSeed("hdr", "mixed.hdr", H);
    // The pixels stay the same and only two header bytes change, which sends the same awkward
    // values down another setting.
    H[2] = 1;
    H[3] = 0;
    WriteSeed("hdr", "gamma.hdr", H);
  }
  {
    const QString Path = Root.filePath(QStringLiteral("settings.tmp"));
    // Removes what an interrupted run may have left, so that old settings cannot mix with the new
    // ones.
    QFile::remove(Path);
    {
      TIniFile Ini(Path);
      Ini.WriteString(QStringLiteral("Main"), QStringLiteral("Folder"), QStringLiteral("\"/home/user/My Pictures\""));
      Ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Width"), 800);
      Ini.WriteBool(QStringLiteral("Options"), QStringLiteral("Grid"), true);
      Ini.WriteFloat(QStringLiteral("Options"), QStringLiteral("Zoom"), 1.25);
      // Writes the settings out before the file is read back below; the inner scope also ends the
      // ini object's life first.
      Ini.UpdateFile();
    }
    QFile F(Path);
    F.open(QIODevice::ReadOnly);
    // This local hides the function Text for the rest of the block.
    QByteArray Text = F.readAll();
    F.close();
    // The temporary file lies directly in the seed folder, outside every harness's own, so it must
    // not stay behind.
    QFile::remove(Path);
    WriteSeed("ini", "settings.ini", Text);
    // Brush sets and nozzle strips: rows of square cells.
    TPngImage Png;
    // 24 x 8 holds three cells of 8 x 8, and the nozzle's 12 x 4 three of 4 x 4.
    auto Brushes = Picture(24, 8, TPixelFormat::pf24bit);
    Png.Assign(Brushes.get());
    WriteSeed("brushes", "strip.png", Png.SaveToMemory());
    auto Nozzle = Picture(12, 4, TPixelFormat::pf32bit);
    Png.Assign(Nozzle.get());
    Png.CreateAlpha();
    WriteSeed("brushes", "nozzle.png", Png.SaveToMemory());
    // A photo's tags: a comment and the program's own Exif block in both byte orders.
    for (const bool Big : {false, true}) {
      const TFreeTagData Block = MakeExifRawBlock(Big, 640, 480, 300, 72);
      QByteArray Exif(reinterpret_cast<const char*>(Block.data()), static_cast<qsizetype>(Block.size()));
      // The lengths are given because the literals contain zero bytes. The comment segment's 7
      // counts its own two length bytes and the five letters.
      QByteArray File("\xFF\xD8\xFF\xFE\x00\x07hello", 11);
      File += QByteArray("\xFF\xE1", 2);
      // The segment length is big-endian whatever the Exif block's own order, and counts its two
      // bytes but not the marker: a block of 300 bytes would give 302, written as 01 2E. Two bytes
      // limit the block to 65533.
      File.append(char(((Exif.size() + 2) >> 8) & 0xFF)).append(char((Exif.size() + 2) & 0xFF));
      // Ends with a start-of-scan marker and no pixel data, which suffices for a reader that only
      // looks for the segments before the scan.
      File += Exif + QByteArray("\xFF\xDA\x00\x02", 4);
      WriteSeed("exif", Big ? "exif-mm.jpg" : "exif-ii.jpg", File);
    }
    // A reply of the decoding helper: a small picture with its facts and tags.
    {
      auto Small = Picture(4, 3, TPixelFormat::pf24bit);
      TFreeExtraData Extra;
      Extra.ImageFormat = 18;
      Extra.BitsPerPixel = 24;
      Extra.ResolutionX = Extra.ResolutionY = 300;
      // The size and resolution repeat those of the picture and of Extra, so the tags agree with
      // the rest of the reply.
      AddDefaultExif(Extra.Metadata, 4, 3, 300, 300);
      WriteSeed("decode_reply", "tiff.reply", PackDecodedImage(*Small, Extra));
    }
    WriteSeed("library", "whole.so", SmallLibrary());
    // 400 falls in the body, which spans bytes 232 to 743. The 100 below falls in the program
    // headers, after a complete 64-byte file header.
    WriteSeed("library", "cut-in-body.so", SmallLibrary(400));
    WriteSeed("library", "cut-in-headers.so", SmallLibrary(100));
    // Puts the awkward cases in one file: a byte order mark, a comma in a number, a key and a
    // section repeated in another case, and a section header without its bracket. The text has no
    // zero byte, so the conversion from a plain literal keeps all of it.
    WriteSeed("ini", "crlf-bom-comments.ini",
              "\xef\xbb\xbf; comment\r\n[Main]\r\nA = 1,5\r\na=2\r\n[main]\r\nB=x\r\n[Other\r\nC=3\r\n");
  }
}

}  // namespace

// The seeds of the harnesses that read what the others read, made from their seeds: the
// dispatch's (each file with the byte that picks its own extension), the clipboard's (the
// encoded pictures) and the metadata harness's (raw Exif blocks of both byte orders).
void DerivedSeeds() {
  const struct {
    const char* Folder;
    char ExtensionByte;  // index in the dispatch harness's list of extensions
  } Sources[] = {{"png", 0}, {"bmp", 1}, {"gif", 2}, {"jpeg", 3}, {"icon", 4}, {"gws", 5}, {"gwi", 6}};
  for (const auto& S : Sources) {
    const QDir Folder(Root.filePath(QLatin1String(S.Folder)));
    for (const QString& Name : Folder.entryList(QDir::Files)) {
      QFile F(Folder.filePath(Name));
      if (!F.open(QIODevice::ReadOnly)) continue;
      const QByteArray Bytes = F.readAll();
      const QByteArray Seed = QFile::encodeName(Name);
      // Appends the index as one raw byte, not as a digit. Names from the different folders do not
      // collide as long as their extensions differ.
      WriteSeed("dispatch", Seed.constData(), Bytes + S.ExtensionByte);
      // The index doubles as a filter: 0 to 3 are the png, bmp, gif and jpeg entries, so
      // reordering the table would change what the clipboard harness gets.
      if (S.ExtensionByte <= 3) WriteSeed("clipboard", Seed.constData(), Bytes);
    }
  }
  // The thumbnail road's: the pictures and the program's own files, each with the byte
  // that picks its own extension in that harness's list.
  const struct {
    const char* Folder;
    char ExtensionByte;
  } Thumbnails[] = {{"png", 0}, {"bmp", 1}, {"gif", 2}, {"jpeg", 3}, {"icon", 4}, {"gws", 5}, {"gwv", 6}, {"gwi", 7}};
  // This table is separate because the numbering differs: gwi is 7 here and 6 in the dispatch
  // table, as gwv comes before it. The thumbnail harness takes the last byte off again before it
  // uses the rest as the file.
  for (const auto& S : Thumbnails) {
    const QDir Folder(Root.filePath(QLatin1String(S.Folder)));
    for (const QString& Name : Folder.entryList(QDir::Files)) {
      QFile F(Folder.filePath(Name));
      if (!F.open(QIODevice::ReadOnly)) continue;
      WriteSeed("thumbnail", QFile::encodeName(Name).constData(), F.readAll() + S.ExtensionByte);
    }
  }
  // The companion line's: the limit (two bytes) and the size of the pieces (one byte),
  // then frames as a companion writes them, the blocks of the exchange seeds among them.
  {
    const auto Message = [](uint32_t Msg, int64_t W, int64_t L) {
      TChannelMessage M;
      M.Msg = Msg;
      M.WParam = W;
      M.LParam = L;
      return EncodeChannelMessage(M);
    };
    const auto Copy = [](uint32_t Kind, const QByteArray& Data) {
      TChannelMessage M;
      M.Msg = WM_COPYDATA;
      M.Kind = Kind;
      M.Data = Data;
      return EncodeChannelMessage(M);
    };
    // Two opposite settings: the largest two-byte limit with a piece byte of 7, and a limit of 0
    // with a piece byte of 255. The explicit length keeps the zero bytes of the second.
    const QByteArray Open("\xFF\xFF\x07", 3), Small("\x00\x00\xFF", 3);
    WriteSeed("channel", "request-done.line",
              Small + Message(WM_HELPERREQUEST, 0, 0) + EncodeChannelAnswer(1) + Message(WM_HELPERDONE, 1, 0));
    const QDir Blocks(Root.filePath(QStringLiteral("xdata")));
    for (const QString& Name : Blocks.entryList(QDir::Files)) {
      QFile F(Blocks.filePath(Name));
      if (!F.open(QIODevice::ReadOnly)) continue;
      const QByteArray Block = F.readAll();
      const QByteArray Seed = QFile::encodeName(Name);
      // Each exchange block gives two seeds, for example rgb.xd.bridge and rgb.xd.scan. The first
      // opens with a request frame, while the second starts directly with the data.
      WriteSeed("channel", (Seed + ".bridge").constData(),
                Open + Message(WM_HELPERREQUEST, 0, 0) + Copy(cdBridgeImage, Block) + Message(WM_HELPERDONE, 1, 0));
      WriteSeed("channel", (Seed + ".scan").constData(), Open + Copy(cdScanImage, Block) + Message(WM_HELPERDONE, 1, 1));
    }
  }
  for (const bool BigEndian : {false, true}) {
    // The bare block without a JPEG around it, since the metadata harness patches its whole input
    // as one. The numbers equal those the harness patches in.
    const TFreeTagData Block = MakeExifRawBlock(BigEndian, 640, 480, 300, 300);
    WriteSeed("metadata", BigEndian ? "exif-be.raw" : "exif-le.raw",
              QByteArray(reinterpret_cast<const char*>(Block.data()), qsizetype(Block.size())));
  }
}

// Returns 2 for a wrong call and 1 when the folder or a seed cannot be made. A failed file write
// does not come back here, as WriteSeed exits by itself.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  // Must precede the application object, which reads the variable when it is built. The last
  // argument, 0, leaves a value already set by the user in place.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Hides the folder argument from Qt. It has to be a variable that lives as long as the
  // application, which keeps a reference to it.
  int Argc = 1;
  QGuiApplication App(Argc, argv);
  Root = QDir(QString::fromLocal8Bit(argv[1]));
  // Making "." under Root creates the folder itself, with any missing parents.
  if (!Root.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  try {
    LayeredSeeds();
    ShapeSeeds();
    PathSeeds();
    ToneCurveSeeds();
    DeformCurveSeeds();
    CodecSeeds();
    ExchangeSeeds();
    // Has to run last: it reads the folders filled by LayeredSeeds, ShapeSeeds, PathSeeds,
    // CodecSeeds and ExchangeSeeds, and a folder not yet written would simply yield no derived
    // seeds.
    DerivedSeeds();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "writing the seeds failed: %s\n", E.what());
    return 1;
  }
  std::printf("%d seeds written in %s\n", Written, argv[1]);
  return 0;
}
