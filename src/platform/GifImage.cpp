/*
 * Converts between GIF data and TGIFImage through giflib's callbacks, and between frames and
 * bitmaps. The loaders gather all the bytes first and hand them to LoadFromMemory, which parses
 * into a local image and moves it into the members at the end. Extensions wait in a pending list
 * until the frame they precede is decoded. Saving checks the frames, encodes everything into a
 * byte array, and writes that to the device or file afterwards. Assign and Add build frames
 * through MakeFrame, and FrameToBitmap goes the other way.
 */
#include "platform/GifImage.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

// More pixels than one code of a GIF's code stream can stand for (its strings come from
// a table of 4096 entries, so none is longer than about 4096 pixels).
constexpr uint64_t GifMaxCodeLength = 8192;

// Read cursor that giflib carries as UserData. It does not own the bytes, and Pos never passes
// Size, so Size - Pos cannot wrap.
struct TGifInput {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

// Copies what is left when less than Length remains: with 10 bytes left and a request for 255 it
// returns 10, then 0. The short count is how giflib learns that the data has ended.
int ReadGif(GifFileType* Gif, GifByteType* Dest, int Length) {
  auto* In = static_cast<TGifInput*>(Gif->UserData);
  const size_t N = std::min(static_cast<size_t>(std::max(Length, 0)), In->Size - In->Pos);
  std::memcpy(Dest, In->Data + In->Pos, N);
  In->Pos += N;
  return static_cast<int>(N);
}

// giflib compares the returned count with the one it asked for, so the full Length signals
// success.
int WriteGif(GifFileType* Gif, const GifByteType* Src, int Length) {
  static_cast<QByteArray*>(Gif->UserData)->append(reinterpret_cast<const char*>(Src), Length);
  return Length;
}

// GifErrorString gives null for codes it does not know, hence the fallback text.
[[noreturn]] void Invalid(int Error) {
  const char* Text = GifErrorString(Error);
  throw EInvalidGraphic(QStringLiteral("GIF: %1").arg(QString::fromLatin1(Text ? Text : "invalid data")));
}

// A null map gives an empty palette, which ActiveColorMap takes to mean that the frame has no map
// of its own.
TPaletteEntries FromColorMap(const ColorMapObject* Map) {
  TPaletteEntries P;
  if (!Map) return P;
  for (int i = 0; i < Map->ColorCount; ++i) P.push_back({Map->Colors[i].Blue, Map->Colors[i].Green, Map->Colors[i].Red, 0});
  return P;
}

// giflib allocates these maps, so they must go back through its own release function rather than
// delete.
struct TMapDeleter {
  void operator()(ColorMapObject* M) const { GifFreeMapObject(M); }
};
using TMapPtr = std::unique_ptr<ColorMapObject, TMapDeleter>;

// GIF colour tables hold a power of two entries, from 2 to 256. Five colours make Count go 2, 4,
// 8, and the three spare entries stay black. Entries past 256 are dropped, and an empty palette
// gives a null map, which giflib takes as no table.
TMapPtr ToColorMap(const TPaletteEntries& P) {
  if (P.empty()) return nullptr;
  int Count = 2;
  while (Count < static_cast<int>(P.size()) && Count < 256) Count *= 2;
  std::vector<GifColorType> Colors(static_cast<size_t>(Count), GifColorType{0, 0, 0});
  for (size_t i = 0; i < P.size() && i < 256; ++i) Colors[i] = {P[i].rgbRed, P[i].rgbGreen, P[i].rgbBlue};
  return TMapPtr(GifMakeMapObject(Count, Colors.data()));
}

}  // namespace

// Consumes three bytes of File, so the read position has moved on return.
qint64 GifFileSizeLimit(QIODevice& File) {
  const QByteArray Head = File.read(3);
  if (Head != "GIF") return -1;
  // Codes of at most 12 bits, each for one pixel at least, in sub-blocks of 255 bytes.
  const qint64 Codes = MaxDecodedPixels * 3 / 2;
  // Each full sub-block of 255 code bytes adds one length byte: 1000 pixels would need 1500 bytes
  // of codes and 1500 / 255 = 5 length bytes.
  return Codes + Codes / 255 + PictureFileExtraRoom;
}

// Returns the first match. Blocks shorter than four bytes are passed over, which lets
// TransparentIndex read bytes 0 and 3 without a check of its own.
const TGIFExtension* TGIFFrame::GraphicControl() const {
  for (const TGIFExtension& E : Extensions)
    if (E.Function == GifGraphicControlExt && !E.Blocks.empty() && E.Blocks[0].size() >= 4) return &E;
  return nullptr;
}

// Bit 0 of the first byte says whether the index in the fourth byte counts. Without the cast to
// uint8_t an index of 200 would come out as -56 where char is signed. Index is left untouched when
// the result is false.
bool TGIFFrame::TransparentIndex(int& Index) const {
  const TGIFExtension* G = GraphicControl();
  if (!G || !(static_cast<uint8_t>(G->Blocks[0][0]) & 1)) return false;
  Index = static_cast<uint8_t>(G->Blocks[0][3]);
  return true;
}

// The reduction settings and OnProgress are kept, so they still apply to the next Assign or load.
void TGIFImage::Clear() {
  Width = Height = BackgroundColorIndex = 0;
  GlobalColorMap.clear();
  Images.clear();
  TrailingExtensions.clear();
}

// The reference points into Frame or into this image, so it must not outlive either.
const TPaletteEntries& TGIFImage::ActiveColorMap(const TGIFFrame& Frame) const {
  return Frame.ColorMap.empty() ? GlobalColorMap : Frame.ColorMap;
}

// The minimum of 13 bytes is the six-byte signature plus the seven-byte logical screen descriptor.
void TGIFImage::LoadFromMemory(const uint8_t* Data, size_t Size) {
  if (!Data || Size < 13 || std::memcmp(Data, "GIF", 3) != 0) throw EInvalidGraphic(QStringLiteral("GIF: invalid data"));
  TGifInput In{Data, Size, 0};
  int Error = 0;
  GifFileType* Gif = DGifOpen(&In, ReadGif, &Error);
  if (!Gif) Invalid(Error);
  // Closes the decoder on every way out, including the exceptions thrown by Invalid. Those read
  // Gif->Error before unwinding gets here.
  struct TCloser {
    GifFileType* G;
    ~TCloser() {
      int E = 0;
      DGifCloseFile(G, &E);
    }
  } Closer{Gif};

  // Decoding goes into Result, so an exception midway leaves the members as they were.
  TGIFImage Result;
  Result.Width = Gif->SWidth;
  Result.Height = Gif->SHeight;
  Result.BackgroundColorIndex = Gif->SBackGroundColor;
  Result.GlobalColorMap = FromColorMap(Gif->SColorMap);
  std::vector<TGIFExtension> Pending;
  // Progress is counted in input bytes consumed, not rows, because the number of frames is not
  // known in advance. Both the total and the count are capped to the int range.
  TRowProgress Report(OnProgress, static_cast<int>(std::min<size_t>(Size, INT32_MAX)), const_cast<void*>(static_cast<const void*>(this)));
  for (;;) {
    GifRecordType Type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(Gif, &Type) == GIF_ERROR) {
      if (!Result.Images.empty()) break;  // a missing trailer after complete frames
      Invalid(Gif->Error);
    }
    if (Type == TERMINATE_RECORD_TYPE) break;
    if (Type == EXTENSION_RECORD_TYPE) {
      int Code = 0;
      GifByteType* Block = nullptr;
      if (DGifGetExtension(Gif, &Code, &Block) == GIF_ERROR) Invalid(Gif->Error);
      TGIFExtension Ext;
      Ext.Function = Code;
      while (Block) {
        // giflib hands over a sub-block with its length in byte 0 and the data from byte 1; a null
        // Block ends the extension.
        Ext.Blocks.emplace_back(reinterpret_cast<const char*>(Block + 1), Block[0]);
        if (DGifGetExtensionNext(Gif, &Block) == GIF_ERROR) Invalid(Gif->Error);
      }
      Pending.push_back(std::move(Ext));
    } else if (Type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(Gif) == GIF_ERROR) Invalid(Gif->Error);
      // The product below is taken in 64 bits because 65535 x 65535 is about 4.29 billion, beyond
      // the range of int.
      const GifImageDesc& D = Gif->Image;
      if (D.Width < 0 || D.Height < 0 || static_cast<int64_t>(D.Width) * D.Height > MaxDecodedPixels)
        Invalid(D_GIF_ERR_IMAGE_DEFECT);
      if (D.Width == 0 || D.Height == 0) {
        // A frame without pixels shows nothing: its code stream is stepped over, and the
        // extensions meant for it (its delay and transparency) go with it.
        int CodeSize = 0;
        GifByteType* Block = nullptr;
        if (DGifGetCode(Gif, &CodeSize, &Block) == GIF_ERROR) Invalid(Gif->Error);
        while (Block)
          if (DGifGetCodeNext(Gif, &Block) == GIF_ERROR) Invalid(Gif->Error);
        Pending.clear();
        continue;
      }
      // Each bit of code stream gives at most one code, and a code fewer than
      // GifMaxCodeLength pixels: a frame larger than the data left can
      // give is refused before its pixels are allocated and cleared.
      if (static_cast<uint64_t>(D.Width) * static_cast<uint64_t>(D.Height) >
          static_cast<uint64_t>(In.Size - In.Pos) * 8 * GifMaxCodeLength)
        Invalid(D_GIF_ERR_DATA_TOO_BIG);
      TGIFFrame F;
      F.Left = D.Left;
      F.Top = D.Top;
      F.Width = D.Width;
      F.Height = D.Height;
      F.Interlaced = D.Interlace;
      F.ColorMap = FromColorMap(D.ColorMap);
      F.Pixels.assign(static_cast<size_t>(D.Width) * D.Height, 0);
      if (D.Interlace) {
        // Rows arrive in pass order but are stored at their real position. A frame of 10 rows
        // arrives as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        static const int Offset[4] = {0, 4, 2, 1}, Jump[4] = {8, 8, 4, 2};
        for (int Pass = 0; Pass < 4; ++Pass)
          for (int y = Offset[Pass]; y < D.Height; y += Jump[Pass])
            if (DGifGetLine(Gif, &F.Pixels[static_cast<size_t>(y) * D.Width], D.Width) == GIF_ERROR)
              Invalid(Gif->Error);
      } else {
        for (int y = 0; y < D.Height; ++y)
          if (DGifGetLine(Gif, &F.Pixels[static_cast<size_t>(y) * D.Width], D.Width) == GIF_ERROR)
            Invalid(Gif->Error);
      }
      F.Extensions = std::move(Pending);
      // A moved-from vector has no guaranteed content, so it is emptied before the next frame
      // collects its extensions.
      Pending.clear();
      Result.Images.push_back(std::move(F));
      Report.Row(static_cast<int>(std::min<size_t>(In.Pos, INT32_MAX)));
    }
  }
  // Whatever is still pending had no frame after it. The members are replaced only from here on,
  // once the whole stream has been read.
  Result.TrailingExtensions = std::move(Pending);
  Width = Result.Width;
  Height = Result.Height;
  BackgroundColorIndex = Result.BackgroundColorIndex;
  GlobalColorMap = std::move(Result.GlobalColorMap);
  Images = std::move(Result.Images);
  TrailingExtensions = std::move(Result.TrailingExtensions);
}

void TGIFImage::LoadFromDevice(QIODevice& Device) {
  const QByteArray Data = Device.readAll();
  LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
}

void TGIFImage::LoadFromFile(const QString& FileName) {
  const QByteArray Data = ReadPictureFile(FileName, GifFileSizeLimit);
  LoadFromMemory(reinterpret_cast<const uint8_t*>(Data.constData()), static_cast<size_t>(Data.size()));
}

// All frames are checked before any output is made. Sizes and offsets must fit the format's 16-bit
// fields, Pixels must match the frame size because PutRow copies rows without a bounds check, and
// some colour map must apply to each frame.
QByteArray TGIFImage::SaveToMemory() const {
  if (Images.empty()) throw EInvalidGraphic(QStringLiteral("Cannot save an empty GIF image"));
  for (const TGIFFrame& F : Images)
    if (F.Width <= 0 || F.Height <= 0 || F.Width > 65535 || F.Height > 65535 || F.Left < 0 || F.Top < 0 ||
        F.Left > 65535 || F.Top > 65535 || F.Pixels.size() != static_cast<size_t>(F.Width) * F.Height ||
        ActiveColorMap(F).empty())
      throw EWriteError(QStringLiteral("Image GIF invalide."));
  QByteArray Out;
  int Error = 0;
  GifFileType* Gif = EGifOpen(&Out, WriteGif, &Error);
  if (!Gif) throw EWriteError(QStringLiteral("GIF: cannot write"));
  struct TCloser {
    GifFileType* G;
    ~TCloser() {
      int E = 0;
      if (G) EGifCloseFile(G, &E);
    }
  } Closer{Gif};
  // Throws with the encoder's last error; Closer then releases the encoder during unwinding.
  auto Fail = [&]() {
    const char* Text = GifErrorString(Gif->Error);
    throw EWriteError(QStringLiteral("GIF: %1").arg(QString::fromLatin1(Text ? Text : "write error")));
  };
  // Selects GIF89a, the version that has extensions. It must come before the screen descriptor,
  // since the signature is written with it.
  EGifSetGifVersion(Gif, true);
  // The logical screen grows until it covers the frames: a 100-pixel screen with a frame 50 wide
  // at Left 80 is written 130 wide.
  int ScreenW = std::clamp(Width, 0, 65535), ScreenH = std::clamp(Height, 0, 65535);
  for (const TGIFFrame& F : Images) {
    ScreenW = std::max(ScreenW, std::min(F.Left + F.Width, 65535));
    ScreenH = std::max(ScreenH, std::min(F.Top + F.Height, 65535));
  }
  TMapPtr Global = ToColorMap(GlobalColorMap);
  if (EGifPutScreenDesc(Gif, ScreenW, ScreenH, 8, BackgroundColorIndex, Global.get()) == GIF_ERROR) Fail();
  // Writes each extension as leader, sub-blocks and trailer. Blocks longer than a sub-block can
  // hold are split, so 600 bytes go out as 255, 255 and 90.
  auto PutExtensions = [&](const std::vector<TGIFExtension>& List) {
    for (const TGIFExtension& E : List) {
      if (EGifPutExtensionLeader(Gif, E.Function) == GIF_ERROR) Fail();
      for (const QByteArray& B : E.Blocks)
        for (qsizetype Pos = 0; Pos < B.size() || (B.isEmpty() && Pos == 0); Pos += 255) {
          const int N = static_cast<int>(std::min<qsizetype>(255, B.size() - Pos));
          // An empty block is skipped, because a sub-block of length zero would end the extension
          // early.
          if (N <= 0) break;
          if (EGifPutExtensionBlock(Gif, N, B.constData() + Pos) == GIF_ERROR) Fail();
        }
      if (EGifPutExtensionTrailer(Gif) == GIF_ERROR) Fail();
    }
  };
  TRowProgress Report(OnProgress, static_cast<int>(Images.size()), const_cast<void*>(static_cast<const void*>(this)));
  int Done = 0;
  for (const TGIFFrame& F : Images) {
    PutExtensions(F.Extensions);
    // Null when the frame has no map of its own, which leaves the global map in force.
    TMapPtr Local = ToColorMap(F.ColorMap);
    if (EGifPutImageDesc(Gif, F.Left, F.Top, F.Width, F.Height, F.Interlaced, Local.get()) == GIF_ERROR) Fail();
    // giflib wants a writable line, so each row of the const frame is copied here first.
    std::vector<GifPixelType> Row(static_cast<size_t>(F.Width));
    auto PutRow = [&](int y) {
      std::memcpy(Row.data(), &F.Pixels[static_cast<size_t>(y) * F.Width], Row.size());
      if (EGifPutLine(Gif, Row.data(), F.Width) == GIF_ERROR) Fail();
    };
    if (F.Interlaced) {
      // The four passes of an interlaced image: every 8th row from 0, every 8th from 4,
      // every 4th from 2, every 2nd from 1.
      static constexpr int Start[4] = {0, 4, 2, 1}, Step[4] = {8, 8, 4, 2};
      for (int Pass = 0; Pass < 4; ++Pass)
        for (int y = Start[Pass]; y < F.Height; y += Step[Pass]) PutRow(y);
    } else {
      for (int y = 0; y < F.Height; ++y) PutRow(y);
    }
    Report.Row(++Done);
  }
  PutExtensions(TrailingExtensions);
  // Disarms Closer so that the explicit close does not run twice. The close has to be explicit
  // because it writes the trailer and its failure must be reported; Out is complete only after it.
  Closer.G = nullptr;
  if (EGifCloseFile(Gif, &Error) == GIF_ERROR) throw EWriteError(QStringLiteral("GIF: cannot write"));
  return Out;
}

void TGIFImage::SaveToDevice(QIODevice& Device) const {
  const QByteArray Data = SaveToMemory();
  if (Device.write(Data) != Data.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier GIF."));
}

// Encoding finishes before the file is opened for writing, so an image that cannot be encoded
// never touches it.
void TGIFImage::SaveToFile(const QString& FileName) const {
  const QByteArray Data = SaveToMemory();
  WriteFileSafely(FileName, [&](QIODevice& D) {
    if (D.write(Data) != Data.size()) throw EWriteError(QStringLiteral("Erreur d'écriture du fichier GIF."));
  });
}

// Indexed bitmaps keep their palette and indices; others are converted to 24 bits, given a palette
// and mapped to it. A null or empty bitmap gives a 0 x 0 frame, which SaveToMemory refuses.
TGIFFrame TGIFImage::MakeFrame(const TBitmap* Bitmap) const {
  TGIFFrame F;
  if (!Bitmap || Bitmap->Empty()) return F;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  F.Width = W;
  F.Height = H;
  TBitmap Indexed;
  int KeyIndex = -1;
  const bool Transparent = Bitmap->Transparent;
  const TColor Key = Transparent ? ColorToRGB(Bitmap->TransparentColor()) : clNone;
  if (Bitmap->BitsPerPixel() <= 8 && !Bitmap->Palette().empty()) {
    Indexed.Assign(Bitmap);
    Indexed.SetPixelFormat(TPixelFormat::pf8bit);
    // The first entry equal to the key becomes the transparent index. If the palette has none,
    // KeyIndex stays -1 and no control extension is added.
    if (Transparent)
      for (size_t i = 0; i < Indexed.Palette().size(); ++i)
        if (QuadToColor(Indexed.Palette()[i]) == Key) {
          KeyIndex = static_cast<int>(i);
          break;
        }
  } else {
    TBitmap Source;
    Source.Assign(Bitmap);
    if (Source.PixelFormat() != TPixelFormat::pf24bit) Source.SetPixelFormat(TPixelFormat::pf24bit);
    TPaletteEntries Pal;
    if (ColorReduction == TColorReduction::rmQuantize || ColorReduction == TColorReduction::rmNone) {
      // With transparency one of the 256 places is held back: 255 colours take indices 0 to 254
      // and the key gets 255.
      Pal = CreateOptimizedPalette(Source, Transparent ? 255 : 256, Key);
    } else {
      TBitmap Probe;
      // Only the palette of Probe is used; the pixels are mapped again below with the final
      // palette.
      ReduceColors(Source, Probe, ColorReduction, DitherMode, 8);
      Pal = Probe.Palette();
      if (Transparent && Pal.size() >= 256) Pal.resize(255);
    }
    if (Pal.empty()) Pal = MonochromePalette();
    MapToPalette(Source, Pal, DitherMode, Indexed);
    if (Transparent) {
      // The key joins the palette after the mapping, so neither nearest-colour matching nor
      // dithering can pick the transparent index for an ordinary pixel. The loop then gives it to
      // the pixels whose source colour is exactly the key; rows of Source are in blue, green, red
      // order.
      KeyIndex = static_cast<int>(Pal.size());
      Pal.push_back(RGBQuad(Key));
      const int KB = GetBValue(Key), KG = GetGValue(Key), KR = GetRValue(Key);
      for (int y = 0; y < H; ++y) {
        const uint8_t* S = Source.ScanLine(y);
        uint8_t* D = Indexed.ScanLine(y);
        for (int x = 0; x < W; ++x)
          if (S[x * 3] == KB && S[x * 3 + 1] == KG && S[x * 3 + 2] == KR) D[x] = static_cast<uint8_t>(KeyIndex);
      }
      Indexed.SetPalette(Pal);
    }
  }
  F.ColorMap = Indexed.Palette();
  F.Pixels.resize(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y) std::memcpy(&F.Pixels[static_cast<size_t>(y) * W], Indexed.ScanLine(y), static_cast<size_t>(W));
  if (KeyIndex >= 0) {
    TGIFExtension G;
    G.Function = GifGraphicControlExt;
    QByteArray B(4, '\0');
    B[0] = 1;  // transparent index present, no disposal given
    B[3] = static_cast<char>(KeyIndex);
    G.Blocks.push_back(B);
    F.Extensions.push_back(std::move(G));
  }
  return F;
}

void TGIFImage::Assign(const TBitmap* Bitmap) {
  Clear();
  if (!Bitmap || Bitmap->Empty()) return;
  Images.push_back(MakeFrame(Bitmap));
  Width = Bitmap->Width();
  Height = Bitmap->Height();
}

// The logical screen only grows, and a null bitmap still appends an empty frame. The reference is
// into Images, so adding another frame may invalidate it.
TGIFFrame& TGIFImage::Add(const TBitmap* Bitmap) {
  Images.push_back(MakeFrame(Bitmap));
  Width = std::max(Width, Images.back().Width);
  Height = std::max(Height, Images.back().Height);
  return Images.back();
}

// An index out of range empties Bitmap. The result is built apart and swapped in at the end.
void TGIFImage::FrameToBitmap(int Index, TBitmap& Bitmap) const {
  if (Index < 0 || Index >= static_cast<int>(Images.size())) {
    Bitmap.Assign(nullptr);
    return;
  }
  const TGIFFrame& F = Images[static_cast<size_t>(Index)];
  TPaletteEntries Pal = ActiveColorMap(F);
  if (Pal.empty()) Pal = DefaultPalette(8);
  // Taken before the padding to 256 entries, so the loop can tell real entries from padding: with
  // a map of 4 colours, index 7 becomes 0.
  const size_t Count = Pal.size();
  TBitmap Result;
  Result.SetPixelFormat(TPixelFormat::pf8bit);
  Pal.resize(256, TRGBQuad{});
  Result.SetPalette(Pal);
  Result.SetSize(F.Width, F.Height);
  for (int y = 0; y < F.Height; ++y) {
    uint8_t* D = Result.ScanLine(y);
    const uint8_t* S = &F.Pixels[static_cast<size_t>(y) * F.Width];
    for (int x = 0; x < F.Width; ++x) D[x] = S[x] < Count ? S[x] : 0;
  }
  Bitmap.Exchange(Result);
  Bitmap.Transparent = false;
}
