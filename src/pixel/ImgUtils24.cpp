/*
 * Rearranges, resizes and frames 24-bit bitmaps by working on their rows. The mirrors and the half
 * turn cut the rectangle to the bitmap, then swap or reverse rows through temporary buffers, with
 * a vector reversal where the processor has SSSE3. Resizing goes through StretchBitmap24, which
 * picks a stretch routine from the mode; ResizeBitmap24 adds the copy needed to work in place, and
 * ResizeTransparentBitmap24 uses that twice, for a mask of the holes and for the picture. Canvas
 * enlarging and thumbnails paint the background first and the image last. StretchBitmap24 and
 * DrawThumbnail24 convert Src itself to 24 bits.
 */
#include "pixel/ImgUtils24.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Mask24.h"
#include "pixel/StretchData24.h"
#include "pixel/StretchEx.h"
#include "pixel/ScanMan.h"
#include "pixel/Shadow.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Writes Count pixels of From into To in reverse order (To and From do not overlap).
void CopyReversedPlain(TRGB* To, const TRGB* From, int Count) {
  for (int i = 0; i < Count; ++i) To[i] = From[Count - 1 - i];
}

#if defined(__x86_64__) && defined(__GNUC__)
// Five pixels per byte shuffle. Loads and stores are 16 bytes wide, one byte more than
// five pixels, so the loop keeps one pixel of slack at both ends of the run.
__attribute__((target("ssse3"))) void CopyReversedSsse3(TRGB* To, const TRGB* From, int Count) {
  // Takes the five pixels in reverse order but keeps the three bytes inside each pixel in place,
  // so the colours do not swap channels. Index 15 only passes the spare byte through.
  const __m128i Order = _mm_setr_epi8(12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2, 15);
  int i = 0;
  // Block i reads pixels Count - 5 - i .. Count - 1 - i (plus the byte after them, which
  // must not run past the source: at least one pixel follows unless i > 0) and writes
  // To[i .. i + 4] (plus one byte that the next block or the tail overwrites).
  const uint8_t* Src = reinterpret_cast<const uint8_t*>(From);
  uint8_t* Dst = reinterpret_cast<uint8_t*>(To);
  if (Count <= 0) return;
  i = 1;  // keep the first pixel for the tail so the first load stays inside the source
  // With Count = 7 one block runs at i = 1: it loads pixels 1 to 5 plus the first byte of pixel 6,
  // stores To[1] to To[5] and spills one byte into To[6]. The bound i + 6 <= Count guarantees that
  // the spilled byte still lies inside To.
  for (; i + 6 <= Count; i += 5) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + (Count - 5 - i) * 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i * 3), _mm_shuffle_epi8(V, Order));
  }
  // The blocks start at To[1], so the first pixel is written here. The loop below then fills what
  // is left, including the pixel whose first byte the last block spilled into; runs under seven
  // pixels are copied entirely this way.
  To[0] = From[Count - 1];
  for (; i < Count; ++i) To[i] = From[Count - 1 - i];
}
// Tested once at start-up, so a call per row costs only a branch. Both paths give the same pixels.
const bool HasSsse3 = __builtin_cpu_supports("ssse3");
#endif

inline void CopyReversed(TRGB* To, const TRGB* From, int Count) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasSsse3) {
    CopyReversedSsse3(To, From, Count);
    return;
  }
#endif
  CopyReversedPlain(To, From, Count);
}

// Reverses a run in place. CopyReversed must not see overlapping buffers, hence the detour through
// Temp, which the caller must have sized to at least Count pixels.
inline void MirrorRun(TRGB* Row, int Count, std::vector<TRGB>& Temp) {
  std::memcpy(Temp.data(), Row, static_cast<size_t>(Count) * 3);
  CopyReversed(Row, Temp.data(), Count);
}

}  // namespace

// Rows are addressed as three bytes per pixel without checking the format, so the bitmap must
// already be 24-bit. One buffer serves all rows.
void FlipHorizontal24(TBitmap* Bitmap, const TRect& Rect) {
  if (!Bitmap) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  const int W = R.Right - R.Left;
  std::vector<TRGB> Temp(static_cast<size_t>(W));
  for (int y = R.Top; y < R.Bottom; ++y) MirrorRun(RGBRow(Bitmap, y) + R.Left, W, Temp);
}

void FlipVertical24(TBitmap* Bitmap, const TRect& Rect) {
  if (!Bitmap) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  // Rows are swapped in pairs up to the middle. For Top = 2 and Bottom = 7, Mid is 4: row 2 swaps
  // with 6, row 3 with 5, and row 4 stays. Going past Mid would swap the pairs back.
  const int Mid = (R.Top + R.Bottom) / 2;
  const size_t Bytes = static_cast<size_t>(R.Right - R.Left) * 3;
  std::vector<uint8_t> Temp(Bytes);
  for (int y = R.Top; y < Mid; ++y) {
    uint8_t* A = Bitmap->ScanLine(y) + R.Left * 3;
    uint8_t* B = Bitmap->ScanLine(R.Top + R.Bottom - 1 - y) + R.Left * 3;
    std::memcpy(Temp.data(), A, Bytes);
    std::memcpy(A, B, Bytes);
    std::memcpy(B, Temp.data(), Bytes);
  }
}

void Rotate180Rect24(TBitmap* Bitmap, const TRect& Rect) {
  if (!Bitmap) return;
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return;
  const int Mid = (R.Top + R.Bottom) / 2;
  const int W = R.Right - R.Left;
  std::vector<TRGB> TempA(static_cast<size_t>(W)), TempB(static_cast<size_t>(W));
  for (int y = R.Top; y < Mid; ++y) {
    TRGB* A = RGBRow(Bitmap, y) + R.Left;
    TRGB* B = RGBRow(Bitmap, R.Top + R.Bottom - 1 - y) + R.Left;
    // Both rows are saved before either is written, since each one is the source of the other.
    std::memcpy(TempA.data(), A, static_cast<size_t>(W) * 3);
    std::memcpy(TempB.data(), B, static_cast<size_t>(W) * 3);
    CopyReversed(A, TempB.data(), W);
    CopyReversed(B, TempA.data(), W);
  }
  // An odd height leaves a middle row without a partner; it turns onto itself, so it only needs
  // mirroring. For Top = 2 and Bottom = 7 that is row 4.
  if ((R.Bottom - R.Top) % 2 == 1) MirrorRun(RGBRow(Bitmap, R.Top + (R.Bottom - R.Top) / 2) + R.Left, W, TempA);
}

TRect GetAutoCropRect(TBitmap* Bitmap, int Tolerance, TColor Color) {
  if (!Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return {};
  const int W = Bitmap->Width(), H = Bitmap->Height();
  TRect R{0, 0, W, H};
  TScanLinesManagerEx Man(Bitmap, R);
  const bool Fixed = Color != clNone;
  const TRGB Given = Fixed ? ColorToTRGB(Color) : TRGB{};
  // Compares the full width of the row, and stops at the first pixel outside the tolerance.
  auto RowUniform = [&](int Y, const TRGB& Ref) {
    const TRGB* Row = Man.GetRGBLine(Y);
    for (int x = 0; x < W; ++x)
      if (!SameTRGB(Row[x], Ref, Tolerance)) return false;
    return true;
  };
  // Compares the full height, including rows already cropped at the top and bottom, so a differing
  // pixel there keeps the column.
  auto ColumnUniform = [&](int X, const TRGB& Ref) {
    for (int y = 0; y < H; ++y)
      if (!SameTRGB(Man.GetPixel(X, y), Ref, Tolerance)) return false;
    return true;
  };
  // The reference is read once per edge and not renewed from row to row, so a slow gradient cannot
  // be cropped away step by step.
  TRGB Ref = Fixed ? Given : Man.GetPixel(W / 2, 0);
  while (R.Top < R.Bottom && RowUniform(R.Top, Ref)) ++R.Top;
  Ref = Fixed ? Given : Man.GetPixel(W / 2, H - 1);
  while (R.Top < R.Bottom && RowUniform(R.Bottom - 1, Ref)) --R.Bottom;
  Ref = Fixed ? Given : Man.GetPixel(0, H / 2);
  while (R.Left < R.Right && ColumnUniform(R.Left, Ref)) ++R.Left;
  Ref = Fixed ? Given : Man.GetPixel(W - 1, H / 2);
  while (R.Left < R.Right && ColumnUniform(R.Right - 1, Ref)) --R.Right;
  return R;
}

void StretchBitmap24(int Width, int Height, uint8_t Mode, TBitmap* Src, TBitmap* Dest) {
  if (!Src || !Dest || Src->Empty() || Src == Dest) return;
  if (Width <= 0 || Height <= 0) {
    Dest->Assign(nullptr);
    return;
  }
  // This changes the caller's bitmap, not a copy.
  if (Src->PixelFormat() != TPixelFormat::pf24bit) Src->SetPixelFormat(TPixelFormat::pf24bit);
  const int SW = Src->Width(), SH = Src->Height();
  TStretchMode Method = static_cast<TStretchMode>(std::min<uint8_t>(Mode, static_cast<uint8_t>(TStretchMode::smBest)));
  // One-pixel sides are sent to the nearest method before smBest is looked at, so they never reach
  // the resampler or the smoothing routines.
  if (Method == TStretchMode::smNearest || Width == 1 || Height == 1 || SW == 1 || SH == 1) Method = TStretchMode::smNearest;
  if (Method == TStretchMode::smBest) {
    uint8_t Filter = 5;
    // Filter 4 needs both sides not to shrink and at least one to grow more than twofold. From 100
    // x 100, a target of 250 x 100 takes 4, while 200 x 200 (exactly double) and 250 x 90 (one
    // side shrinks) keep 5.
    if (Width >= SW && Height >= SH &&
        (static_cast<double>(Width) / SW > 2 || static_cast<double>(Height) / SH > 2))
      Filter = 4;
    ResampleBitmap(Width, Height, Filter, 0, Src, Dest);
    return;
  }
  EnsureBitmap24(Dest, Width, Height, clWhite);
  const TRect SR = BitmapRect(Src), DR = BitmapRect(Dest);
  switch (Method) {
    case TStretchMode::smBilinear: StretchRect24Bilinear(Src, SR, Dest, DR, NoClipRect); break;
    case TStretchMode::smBicubic: StretchRect24Bicubic(Src, SR, Dest, DR, NoClipRect); break;
    case TStretchMode::smMitchell: StretchRect24Sampled(Src, SR, Dest, DR, NoClipRect, TAntialiasMode::amMitchell, 100, nullptr); break;
    default: StretchRect24(Src, SR, Dest, DR, NoClipRect); break;
  }
}

void ResizeBitmap24(int Width, int Height, uint8_t Mode, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty() || (Bitmap->Width() == Width && Bitmap->Height() == Height)) return;
  // StretchBitmap24 does nothing when source and destination are the same object, so the pixels
  // are read from a copy. That also means the 24-bit conversion happens on the copy.
  TBitmap Copy;
  Copy.Assign(Bitmap);
  StretchBitmap24(Width, Height, Mode, &Copy, Bitmap);
}

TRect CanvasSize24(const TBitmap* Src, TBitmap* Dest, int Width, int Height, TColor Color, TPosition Position,
                   const TBitmap* Pattern, const TBitmap* PatternMask) {
  if (!Src || !Dest || Src == Dest || Width <= 0 || Height <= 0) return {};
  Dest->Clear();
  Dest->SetPixelFormat(TPixelFormat::pf24bit);
  Dest->SetSize(Width, Height);
  TRect P = BitmapRect(Src);
  AlignRectInRect(P, BitmapRect(Dest), Position);
  // The layers go from back to front: solid colour, then the pattern through its mask, then the
  // image. A different order would cover the image or the pattern.
  MixColor(Dest, Color, 100, BitmapRect(Dest));
  if (Pattern && !Pattern->Empty()) TileRect24MaskOpacity(Pattern, Dest, 0, 0, NoClipRect, 100, PatternMask);
  CopyBitmap24At(Src, Dest, P.Left, P.Top);
  Dest->SetTransparentColor(Src->TransparentColor());
  Dest->Transparent = Src->Transparent;
  return P;
}

void PaintFramePattern24(TBitmap* Dest, const TRect& Rect, int Width, const TBitmap* Pattern,
                         const TBitmap* PatternMask) {
  if (!Dest || !Pattern || Pattern->Empty() || Rect.IsEmpty()) return;
  // Top, bottom, left, right; the pattern repeats from Dest's top-left in all four.
  const TRect Bands[4] = {{Rect.Left, Rect.Top, Rect.Right, Rect.Top + Width},
                          {Rect.Left, Rect.Bottom - Width, Rect.Right, Rect.Bottom},
                          {Rect.Left, Rect.Top + Width, Rect.Left + Width, Rect.Bottom - Width},
                          {Rect.Right - Width, Rect.Top + Width, Rect.Right, Rect.Bottom - Width}};
  // The side bands start below the top band and end above the bottom one, so corners are not tiled
  // twice: for (0, 0, 100, 50) and Width 5 the left band is (0, 5, 5, 45).
  for (const TRect& Band : Bands) TileRect24MaskOpacity(Pattern, Dest, 0, 0, Band, 100, PatternMask);
}

void ResizeTransparentBitmap24(int Width, int Height, TBitmap* Bitmap, TColor FillColor, uint8_t Mode) {
  if (!Bitmap || Bitmap->Empty()) return;
  const bool WasTransparent = Bitmap->Transparent;
  // Without a transparent colour, the top-left pixel supplies the key.
  const TColor Key = WasTransparent ? Bitmap->TransparentColor() : GetBitmapPixel(*Bitmap, 0, 0);
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  TBitmap Holes;
  // The mask must be taken while the key colour is still in the picture; ReplaceColor removes it
  // below. Both calls get the same 7 and should be changed together.
  ColorToMask24(Bitmap, &Holes, Key, 7, true, NoClipRect);
  ResizeBitmap24(Width, Height, static_cast<uint8_t>(TStretchMode::smBilinear), &Holes);
  ReplaceColor(Bitmap, Key, FillColor, 7, NoClipRect);
  ResizeBitmap24(Width, Height, Mode, Bitmap);
  // Smoothing leaves intermediate mask values along the hole edges. Only 248 to 255 become the key
  // again, so pixels in the blended rim keep their picture colour.
  PaintColorMaskRange24(&Holes, NoClipRect, Bitmap, 0, 0, NoClipRect, Key, 248, 255);
  if (WasTransparent) {
    Bitmap->Transparent = true;
    Bitmap->SetTransparentColor(Key);
  }
}

TRect DrawThumbnail24(TBitmap* Src, TBitmap* Dest, TColor PanelColor, int Margin, int ShadowSize, TColor BackColor) {
  if (!Src || !Dest || Src == Dest) return {};
  if (Src->PixelFormat() != TPixelFormat::pf24bit) Src->SetPixelFormat(TPixelFormat::pf24bit);
  if (Dest->PixelFormat() != TPixelFormat::pf24bit) Dest->SetPixelFormat(TPixelFormat::pf24bit);
  TRect P = BitmapRect(Dest);
  if (ShadowSize > 0) {
    MixColor(Dest, BackColor, 100, P);
    // The panel gives up ShadowSize pixels at the right and bottom, where the shadow remains
    // visible after the panel is filled over P.
    P.Right -= ShadowSize;
    P.Bottom -= ShadowSize;
    DrawShadowOnBitmap(Dest, P, ShadowSize, 70, true);
  }
  MixColor(Dest, PanelColor, 100, P);
  if (ShadowSize > 0) {
    // A raised frame of one pixel, drawn as the platform's 3D frame draws it: the light
    // colour up the left side and along the top, the dark one down the right side and
    // back along the bottom.
    TCanvas* C = Dest->Canvas();
    C->Pen.Width = 1;
    C->Pen.Style = TPenStyle::psSolid;
    C->Pen.Mode = TPenMode::pmCopy;
    const int L = P.Left, T = P.Top, R = P.Right - 1, B = P.Bottom - 1;
    C->Pen.Color = 0xCCCCCC;
    C->MoveTo(L, B);
    C->LineTo(L, T);
    C->LineTo(R, T);
    C->Pen.Color = 0x555555;
    C->MoveTo(R, T);
    C->LineTo(R, B);
    // The line stops short of its end point, so L - 1 is needed to colour the corner pixel at L.
    C->LineTo(L - 1, B);
    P = {P.Left + 1, P.Top + 1, P.Right - 1, P.Bottom - 1};
  }
  if (Margin > 0) P = {P.Left + Margin, P.Top + Margin, P.Right - Margin, P.Bottom - Margin};
  int W = Src->Width(), H = Src->Height();
  FitSizeInto(W, H, P.Right - P.Left, P.Bottom - P.Top);
  // A very flat or thin picture can round to nothing: 1000 x 3 fitted into 100 x 100 gives a
  // height of 0.3, which becomes 0 and is raised to 1 here.
  W = std::max(W, 1);
  H = std::max(H, 1);
  // The fit also scales up: 40 x 20 in a 100 x 100 space gives 100 x 50. In that case the original
  // size is restored and the picture is merely centred.
  if (W > Src->Width() || H > Src->Height()) {
    W = Src->Width();
    H = Src->Height();
  }
  const int L = P.Left + (P.Right - P.Left - W) / 2, T = P.Top + (P.Bottom - P.Top - H) / 2;
  const TRect I{L, T, L + W, T + H};
  StretchRect24Bicubic(Src, BitmapRect(Src), Dest, I, NoClipRect);
  return I;
}

