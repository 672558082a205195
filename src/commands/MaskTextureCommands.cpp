#include "commands/MaskTextureCommands.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/LayerUtils.h"
#include "pixel/BmpData24.h"
#include "pixel/Blur24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Convolution.h"
#include "pixel/FastDiv.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "pixel/PixelRuns.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchBands24.h"
#include "platform/Graphics.h"

namespace {

// The work rectangle cut to the bitmap.
TRect WorkRect(const TCommandPass& P) {
  TRect R = P.Rect;
  if (R.Left < 0) R.Left = 0;
  if (R.Top < 0) R.Top = 0;
  if (R.Right > P.Bitmap->Width()) R.Right = P.Bitmap->Width();
  if (R.Bottom > P.Bitmap->Height()) R.Bottom = P.Bitmap->Height();
  return R;
}

bool NotEmpty(const TBitmap* B) { return B && !B->Empty(); }

// The key colour state of Source given to Bitmap.
void KeyColourAsBefore(TBitmap* Bitmap, const TBitmap* Source) {
  Bitmap->Transparent = Source->Transparent;
  Bitmap->SetTransparentColor(Source->TransparentMode == TTransparentMode::tmFixed ? Source->TransparentColor()
                                                                                  : clDefault);
}


bool Is24(const TBitmap* B) { return B && B->PixelFormat() == TPixelFormat::pf24bit; }

// Every pixel's three channels are equal.
bool IsGreyPicture(const TBitmap& B) {
  for (int y = 0; y < B.Height(); ++y) {
    const TRGB* P = RGBRow(&B, y);
    for (int x = 0; x < B.Width(); ++x)
      if (P[x].Blue != P[x].Green || P[x].Blue != P[x].Red) return false;
  }
  return true;
}

// One pass of a one-dimensional integer kernel as the blurs convolve: the weights that
// are not zero with their offsets, the divisor and the offset added after the division.
struct TLineKernel {
  std::vector<int> Offsets;
  std::vector<int32_t> Weights;
  TFastDiv Div{1};
  int Offset = 0;

  // The cells of a kernel one row high (Across) or one column wide, centred as the
  // convolution centres it.
  void Take(const TFilterMatrix& M, bool Across) {
    const int N = Across ? M.Width() : M.Height();
    const int Half = (N - 1) / 2;
    for (int k = 0; k < N; ++k)
      if (const int W = Across ? M.GetValueXY(k, 0) : M.GetValueXY(0, k)) {
        Offsets.push_back(k - Half);
        Weights.push_back(W);
      }
    Div = TFastDiv(M.Divisor() == 0 ? 1 : M.Divisor());
    Offset = M.Offset();
  }
  uint8_t Store(int32_t S) const {
    const int32_t Q = Div.Div(S) + Offset;
    return uint8_t(Q < 0 ? 0 : (Q > 255 ? 255 : Q));
  }
  int Before() const { return Offsets.empty() ? 0 : std::max(0, -Offsets.front()); }
  int After() const { return Offsets.empty() ? 0 : std::max(0, Offsets.back()); }
};

// The working mask of the mask image effect, one byte a pixel, a band of rows at a time:
// for a grey mask picture the very value VeilcraftWorkingMask gives each channel, without
// a picture of the whole rectangle.
class TVeilcraftMaskRows {
 public:
  // False where this road does not apply (a mask picture that is not grey, sizes that the
  // stretch leaves to its plain form): the caller then builds the whole working mask.
  bool Prepare(const TBitmap& Mask, int Width, int Height, const TCommandValues& Values, bool NoAlpha) {
    if (Mask.Empty() || Width <= 0 || Height <= 0) return false;
    FPicture.Assign(&Mask);
    FPicture.SetPixelFormat(TPixelFormat::pf24bit);
    StretchMaskContrast(&FPicture);
    if (!IsGreyPicture(FPicture)) return false;
    FWidth = Width;
    FHeight = Height;
    FTile = Values.GetInt("Tile") != 0;
    if (!FTile) {
      FStretch = std::make_unique<TGreyStretchRows>(&FPicture, Width, Height);
      if (!FStretch->Usable()) return false;
    }
    FBlur = Values.GetInt("Blur") != 0;
    if (FBlur) {
      // The Gaussian blur of radius 3: across the rows, then down the columns.
      FAcross.Take(*PowerDiscMatrix(3, 0, 1.69, 1.0), true);
      FDown.Take(*PowerDiscMatrix(0, 3, 1.69, 1.0), false);
    }
    // What follows the blur, value by value: the black and white of the duotone (read
    // from the routine itself on a ramp of greys), then the negative.
    TBitmap Ramp(256, 1, TPixelFormat::pf24bit);
    TRGB* P = RGBRow(&Ramp, 0);
    for (int v = 0; v < 256; ++v) P[v] = {uint8_t(v), uint8_t(v), uint8_t(v)};
    const int Mode = Values.GetInt("Mode");
    if (Values.GetInt("Duotone") != 0 || (Mode == vmTransparent && NoAlpha))
      Duotone(&Ramp, 128, clBlack, clWhite, TRect(0, 0, 256, 1));
    for (int v = 0; v < 256; ++v) FTable[v] = (Mode == vmGray || Mode == vmBlur) ? uint8_t(~P[v].Blue) : P[v].Blue;
    return true;
  }

  // Rows [Begin, End) into Out, Width bytes each.
  void Rows(int Begin, int End, uint8_t* Out) const {
    const size_t W = size_t(FWidth);
    if (!FBlur) {
      for (int y = Begin; y < End; ++y) {
        uint8_t* O = Out + size_t(y - Begin) * W;
        SourceRow(y, O);
        for (size_t x = 0; x < W; ++x) O[x] = FTable[O[x]];
      }
      return;
    }
    // The rows across which the column pass reaches, blurred along the row first (the
    // edge pixels repeated on either side).
    const int First = std::max(0, Begin - FDown.Before()), Last = std::min(FHeight, End + FDown.After());
    const int HX = FAcross.Before(), RX = FAcross.After();
    std::vector<uint8_t> Padded(W + size_t(HX + RX));
    std::vector<uint8_t> Across(size_t(Last - First) * W);
    std::vector<int32_t> Acc(W);
    for (int y = First; y < Last; ++y) {
      SourceRow(y, Padded.data() + HX);
      std::fill_n(Padded.data(), HX, Padded[size_t(HX)]);
      std::fill_n(Padded.data() + HX + W, RX, Padded[size_t(HX) + W - 1]);
      std::fill(Acc.begin(), Acc.end(), 0);
      for (size_t c = 0; c < FAcross.Weights.size(); ++c) {
        const uint8_t* S = Padded.data() + HX + FAcross.Offsets[c];
        const int32_t K = FAcross.Weights[c];
        for (size_t x = 0; x < W; ++x) Acc[x] += K * S[x];
      }
      uint8_t* A = Across.data() + size_t(y - First) * W;
      for (size_t x = 0; x < W; ++x) A[x] = FAcross.Store(Acc[x]);
    }
    for (int y = Begin; y < End; ++y) {
      std::fill(Acc.begin(), Acc.end(), 0);
      for (size_t c = 0; c < FDown.Weights.size(); ++c) {
        const int r = std::clamp(y + FDown.Offsets[c], 0, FHeight - 1);
        const uint8_t* S = Across.data() + size_t(r - First) * W;
        const int32_t K = FDown.Weights[c];
        for (size_t x = 0; x < W; ++x) Acc[x] += K * S[x];
      }
      uint8_t* O = Out + size_t(y - Begin) * W;
      for (size_t x = 0; x < W; ++x) O[x] = FTable[FDown.Store(Acc[x])];
    }
  }

 private:
  // Row Y of the mask picture stretched or repeated over the rectangle.
  void SourceRow(int Y, uint8_t* Out) const {
    if (!FTile) {
      FStretch->Row(Y, Out);
      return;
    }
    const int PW = FPicture.Width();
    const TRGB* S = RGBRow(&FPicture, Y % FPicture.Height());
    for (int x = 0, p = 0; x < FWidth; ++x) {
      Out[x] = S[p].Blue;
      if (++p == PW) p = 0;
    }
  }

  TBitmap FPicture;
  std::unique_ptr<TGreyStretchRows> FStretch;
  int FWidth = 0, FHeight = 0;
  bool FTile = false, FBlur = false;
  TLineKernel FAcross, FDown;
  uint8_t FTable[256] = {};
};

// Calls Fn(y, Mask) for every row y of the rectangle (0 = its top row) with the working
// mask's row, in bands of rows on every core.
// Each byte of D moves toward the byte of C by Weight[m] / 255 of the way, m the mask byte
// of its pixel, then by Back / 100 (0 to 100) of what is left: the truncating steps of
// BlendTRGBMaskPercent and BlendTRGBPercent (a weight of 0 leaves the byte, 255 or a Back
// of 100 takes C's), over a whole row of bytes at once. Spread holds 3 x Pixels weights.
GW_HOT_CLONES void WeighRowTowards(uint8_t* D, const uint8_t* C, int Bytes, const int32_t* Spread, int Back) {
  if (Back <= 0) {
    for (int b = 0; b < Bytes; ++b) {
      const int X = D[b];
      D[b] = uint8_t(X + Spread[b] * (C[b] - X) / 255);
    }
    return;
  }
  for (int b = 0; b < Bytes; ++b) {
    int X = D[b];
    const int T = C[b];
    X += Spread[b] * (T - X) / 255;
    X += Back * (T - X) / 100;
    D[b] = uint8_t(X);
  }
}

// Weighs Pixels pixels of D toward C through their mask bytes M (see WeighRowTowards).
void WeighPixelsTowards(TRGB* D, const TRGB* C, const uint8_t* M, int Pixels, const int32_t* Weight, int Back) {
  thread_local std::vector<int32_t> Spread;
  Spread.resize(size_t(Pixels) * 3);
  int32_t* S = Spread.data();
  for (int i = 0; i < Pixels; ++i) S[3 * i] = S[3 * i + 1] = S[3 * i + 2] = Weight[M[i]];
  WeighRowTowards(reinterpret_cast<uint8_t*>(D), reinterpret_cast<const uint8_t*>(C), Pixels * 3, S,
                  std::min(Back, 100));
}

// The weight BlendTRGBMaskPercent gives mask byte m at Percent.
std::vector<int32_t> MaskWeights(int Percent) {
  std::vector<int32_t> W(256);
  for (int m = 0; m < 256; ++m) W[size_t(m)] = m == 0 && Percent >= 100 ? 255 : Percent * (255 - m) / 100;
  return W;
}

template <typename F>
void ForMaskRows(const TVeilcraftMaskRows& Rows, int Width, int Height, F&& Fn) {
  Parallel::ForBands(Height, Parallel::RowsPerBand(Width), [&](int Begin, int End) {
    // A few dozen rows at a time keep the mask in the cache.
    constexpr int Chunk = 32;
    std::vector<uint8_t> Mask(size_t(Chunk) * size_t(Width));
    for (int y0 = Begin; y0 < End; y0 += Chunk) {
      const int y1 = std::min(End, y0 + Chunk);
      Rows.Rows(y0, y1, Mask.data());
      for (int y = y0; y < y1; ++y) Fn(y, Mask.data() + size_t(y - y0) * size_t(Width));
    }
  });
}

// The mask image effect with its working mask made a band of rows at a time, the
// effect, the mask and the opacity laid in one pass over each row. False (nothing
// changed) where it does not apply; the caller then takes the whole-mask road.
bool VeilcraftInBands(const TCommandPass& P, const TVeilcraftPictures& Pictures, const TRect& R, int Mode,
                      int Opacity, bool HasAlpha) {
  if (!Is24(P.Bitmap)) return false;
  const int Width = R.Right - R.Left, Height = R.Bottom - R.Top;
  TVeilcraftMaskRows Rows;
  if (!Rows.Prepare(*Pictures.Mask, Width, Height, *P.Values, Mode == vmTransparent && !HasAlpha)) return false;
  // Paints Colour through the mask into Dest over the rectangle (cut to Dest).
  auto PaintColour = [&](TBitmap* Dest, TColor Colour, int Op) {
    if (Op <= 0 || !Is24(Dest)) return;
    const int Percent = std::min(Op, 100);
    const TRGB C = ColorToTRGB(Colour);
    const int Right = std::min(R.Right, Dest->Width()), Bottom = std::min(R.Bottom, Dest->Height());
    if (Right <= R.Left) return;
    // What each mask value makes of each channel value: three look-ups a pixel.
    std::vector<TRGB> Made(256 * 256);
    for (int m = 0; m < 256; ++m)
      for (int v = 0; v < 256; ++v) {
        TRGB& P = Made[size_t(m) * 256 + size_t(v)];
        P = {uint8_t(v), uint8_t(v), uint8_t(v)};
        if (m != 255) BlendTRGBMaskPercent(P, C, TRGB{uint8_t(m), uint8_t(m), uint8_t(m)}, Percent);
      }
    ForMaskRows(Rows, Width, Height, [&](int y, const uint8_t* M) {
      if (R.Top + y >= Bottom) return;
      TRGB* D = RGBRow(Dest, R.Top + y) + R.Left;
      for (int i = 0, N = Right - R.Left; i < N; ++i) {
        const TRGB* L = &Made[size_t(M[i]) * 256];
        D[i] = {L[D[i].Blue].Blue, L[D[i].Green].Green, L[D[i].Red].Red};
      }
    });
  };
  switch (Mode) {
    case vmGray:
    case vmBlur: {
      const TBitmap* Source = P.Source();
      const bool HasSource = NotEmpty(Source);
      // The pixels from before are read at the layer's own places.
      if (HasSource && (!Is24(Source) || Source->Width() < R.Right || Source->Height() < R.Bottom)) return false;
      TBitmap Kept;
      if (Mode == vmBlur) {
        if (!HasSource) {
          Kept.Assign(P.Bitmap);
          Source = &Kept;
        }
        GaussianBlur(P.Bitmap, 12, R);
      }
      const int Back = 100 - Opacity;
      const std::vector<int32_t> Weight = MaskWeights(100);
      ForMaskRows(Rows, Width, Height, [&](int y, const uint8_t* M) {
        TRGB* D = RGBRow(P.Bitmap, R.Top + y) + R.Left;
        thread_local std::vector<TRGB> Own;
        const TRGB* B;
        if (Mode == vmGray && !HasSource) {
          // The layer as it was: its own row before it turns grey.
          Own.assign(D, D + Width);
          B = Own.data();
        } else {
          B = RGBRow(Source, R.Top + y) + R.Left;
        }
        if (Mode == vmGray) PixelRuns::GreyRun(reinterpret_cast<uint8_t*>(D), size_t(Width));
        WeighPixelsTowards(D, B, M, Width, Weight.data(), Back);
      });
      return true;
    }
    case vmPattern: {
      const TBitmap* Pattern = Pictures.Pattern.get();
      if (!NotEmpty(Pattern)) return true;
      if (!Is24(Pattern) || Opacity <= 0) return true;
      const TBitmap* PatternMask = NotEmpty(Pictures.PatternMask.get()) && Is24(Pictures.PatternMask.get())
                                       ? Pictures.PatternMask.get()
                                       : nullptr;
      const int Percent = std::min(Opacity, 100);
      const int PW = Pattern->Width(), PH = Pattern->Height();
      const std::vector<int32_t> Weight = MaskWeights(Percent);
      ForMaskRows(Rows, Width, Height, [&](int y, const uint8_t* M) {
        TRGB* D = RGBRow(P.Bitmap, R.Top + y) + R.Left;
        const TRGB* S = RGBRow(Pattern, y % PH);
        const TRGB* PM = PatternMask ? RGBRow(PatternMask, y % PatternMask->Height()) : nullptr;
        if (PM) {
          // The pattern's own mask repeated over the working mask, the larger value kept.
          const int MW = PatternMask->Width();
          for (int i = 0, k = 0, j = 0; i < Width; ++i) {
            const uint8_t m = std::max(M[i], PM[j].Blue);
            if (m != 255) BlendTRGBMaskPercent(D[i], S[k], TRGB{m, m, m}, Percent);
            if (++j == MW) j = 0;
            if (++k == PW) k = 0;
          }
          return;
        }
        // The pattern's rows in whole periods, as the mask paint walks them.
        for (int i0 = 0; i0 < Width; i0 += PW)
          WeighPixelsTowards(D + i0, S, M + i0, std::min(PW, Width - i0), Weight.data(), 0);
      });
      return true;
    }
    case vmTransparent:
      if (HasAlpha)
        PaintColour(P.Mask, clWhite, Opacity);
      else
        PaintColour(P.Bitmap, VeilcraftKeyColour, 100);
      return true;
    default:
      PaintColour(P.Bitmap, TColor(P.IntValue("Color")), Opacity);
      return true;
  }
}

TCommandRecord MakeVeilcraft(std::shared_ptr<const TVeilcraftPictures> Pictures) {
  TCommandRecord R;
  R.Item = "MenuVeilcraft";
  R.Parent = "MenuFiltre";
  R.Caption = {"GetTrMnuVeilcraft", "Veilcraft..."};
  R.UndoKind = TModifInfo::miFiltreBM;
  R.Params = {ChoiceParam("Mode",
                          {{"GetTrLblColor", "Couleur"}, {"GetTrMnuGrayscale", "Niveau de gris"}, {"GetTrMnuGaussianBlur", "Flou gaussien"},
                           {"GetTrLblPattern", "Motif"}, {"GetTrLblModeTransparent", "Transparence"}},
                          vmColor, {"GetTrMnuMode", "Mode"}, QStringLiteral("LstFormat")),
              Param("Opacity", 10, 100, 100, {"GetTrLblOpacity", "Opacité :"}, QStringLiteral("SEOpacite")),
              ColourParam("Color", clWhite, {"GetTrLblColor", "Couleur :"}, QStringLiteral("ColorEdit")),
              FlagParam("Blur", false, {"GetTrMnuBlur", "Flou"}, QStringLiteral("CBFlou")),
              FlagParam("Duotone", false, {"GetTrMnuDuotone", "Bichromie"}, QStringLiteral("CBBichromie")),
              Param("Tile", 0, 1, 0, {"GetTrLblTileMask", "Répéter le masque"}, QStringLiteral("RBRepeter"))};
  R.Routine = [Pictures = std::move(Pictures)](const TCommandPass& P) {
    if (Pictures) ApplyVeilcraft(P, *Pictures);
  };
  R.MaskKind = 1;
  R.Gated = true;
  R.Button = "BtnVeilcraft";
  // Stored in its dialog's section; how the mask lies as its two buttons always were.
  return StoredIn("VCForm", {{"Tile", {"RBAjuster", "RBRepeter"}}}, std::move(R));
}

TCommandRecord MakeTexture(std::shared_ptr<const TBitmap> Texture) {
  TCommandRecord R;
  R.Item = "MenuTextureAutre";
  R.Caption = {"GetTrMnuOther", "Autre..."};
  R.UndoKind = TModifInfo::miFiltre;
  R.Params = {Param("Strength", 10, 100, 50, {"GetTrFmtOpacity", "Opacité : %d%%"}, QStringLiteral("TBOpacite")).Ticks(5, 5),
              Param("Scale", 30, 300, 100, {"GetTrFmtScale", "Echelle : %d%%"}, QStringLiteral("TBEchelle")).Ticks(10, 10),
              Param("Relief", 0, 100, 0, {"GetTrMnuRelief", "Relief : %d%%"}, QStringLiteral("TBRelief")).Ticks(5, 5)};
  R.Routine = [Texture = std::move(Texture)](const TCommandPass& P) { ApplyTexture(P, Texture.get()); };
  R.MaskKind = 1;
  R.Parent = "MenuTexture";
  R.ParentCaption = {"GetTrMnuTexture", "Texture"};
  R.Title = TCommandTitle::ctParent;
  R.Section = "TextureForm";
  return R;
}

}  // namespace

const TCommandRecord VeilcraftRecord = MakeVeilcraft(nullptr);
const TCommandRecord TextureRecord = MakeTexture(nullptr);

TCommandRecord VeilcraftRecordWith(std::shared_ptr<const TVeilcraftPictures> Pictures) {
  return MakeVeilcraft(std::move(Pictures));
}

TCommandRecord TextureRecordWith(std::shared_ptr<const TBitmap> Texture) { return MakeTexture(std::move(Texture)); }

void PrepareMaskPicture(TBitmap* Picture, bool Negative, int Angle) {
  if (!NotEmpty(Picture)) return;
  Picture->SetPixelFormat(TPixelFormat::pf24bit);
  const TRect All(0, 0, Picture->Width(), Picture->Height());
  GrayScale(Picture, All);
  if (Negative) ::Negative(Picture, All);
  switch (Angle) {
    case 90: RotateBitmap90(Picture, true); break;
    case 180:
      RotateBitmap90(Picture, true);
      RotateBitmap90(Picture, true);
      break;
    case 270: RotateBitmap90(Picture, false); break;
    default: break;
  }
}

void StretchMaskContrast(TBitmap* Mask) {
  if (!NotEmpty(Mask)) return;
  const TRect All(0, 0, Mask->Width(), Mask->Height());
  uint8_t MinR, MaxR, MinG, MaxG, MinB, MaxB;
  ChannelBounds(Mask, All, MinR, MaxR, MinG, MaxG, MinB, MaxB);
  if (MaxR - MinR < 111 || MaxG - MinG < 111 || MaxB - MinB < 111) return;
  LevelsRGB(Mask, 1, MinR, MaxR, 0, 255, 1, MinG, MaxG, 0, 255, 1, MinB, MaxB, 0, 255, All);
}

std::unique_ptr<TBitmap> VeilcraftWorkingMask(const TBitmap& Mask, int Width, int Height,
                                              const TCommandValues& Values, bool NoAlpha) {
  if (Mask.Empty() || Width <= 0 || Height <= 0) return nullptr;
  TBitmap Picture;
  Picture.Assign(&Mask);
  Picture.SetPixelFormat(TPixelFormat::pf24bit);
  StretchMaskContrast(&Picture);
  auto W = std::make_unique<TBitmap>();
  W->SetPixelFormat(TPixelFormat::pf24bit);
  W->SetSize(Width, Height);
  const TRect All(0, 0, Width, Height);
  if (Values.GetInt("Tile") == 0)
    StretchBilinearBands24(&Picture, W.get(), Width, Height);
  else
    TileRect24(&Picture, W.get(), 0, 0, All);
  if (Values.GetInt("Blur") != 0) GaussianBlur(W.get(), 3, All);
  const int Mode = Values.GetInt("Mode");
  if (Values.GetInt("Duotone") != 0 || (Mode == vmTransparent && NoAlpha)) Duotone(W.get(), 128, clBlack, clWhite, All);
  if (Mode == vmGray || Mode == vmBlur) Negative(W.get(), All);
  return W;
}

namespace {

// The mask image effect with its working mask built whole first, then each stage a pass
// over the rectangle: the road for any mask picture.
void VeilcraftWholeMask(const TCommandPass& P, const TVeilcraftPictures& Pictures, const TRect& R, int Mode,
                        int Opacity, bool HasAlpha) {
  const int Width = R.Right - R.Left, Height = R.Bottom - R.Top;
  const auto W = VeilcraftWorkingMask(*Pictures.Mask, Width, Height, *P.Values, Mode == vmTransparent && !HasAlpha);
  if (!W) return;
  const TRect Whole(0, 0, Width, Height);
  switch (Mode) {
    case vmGray:
    case vmBlur: {
      // The whole effect first, then the layer as it was put back through the mask and
      // blended back by what the opacity leaves.
      TBitmap Kept;
      const TBitmap* Before = P.Source();
      if (!NotEmpty(Before)) {
        Kept.Assign(P.Bitmap);
        Before = &Kept;
      }
      if (Mode == vmGray)
        GrayScale(P.Bitmap, R);
      else
        GaussianBlur(P.Bitmap, 12, R);
      if (R.Left == 0 && R.Top == 0) {
        // The mask lies over the layer from its corner: read through it in place.
        CopyRect24MaskOpacity(Before, R, P.Bitmap, 0, 0, R, 100, W.get());
      } else {
        TBitmap Old;
        CopyBitmapRect(Before, &Old, R);
        CopyRect24MaskOpacity(&Old, Whole, P.Bitmap, R.Left, R.Top, R, 100, W.get());
      }
      CopyRect24Opacity(Before, R, P.Bitmap, R.Left, R.Top, R, 100 - Opacity);
      break;
    }
    case vmPattern: {
      if (!NotEmpty(Pictures.Pattern.get())) break;
      if (NotEmpty(Pictures.PatternMask.get())) MaskMaxTiled24(Pictures.PatternMask.get(), W.get(), 0, 0, Whole);
      PaintPatternMask24(W.get(), Whole, P.Bitmap, R.Left, R.Top, R, Pictures.Pattern.get(), Opacity);
      break;
    }
    case vmTransparent:
      if (HasAlpha)
        PaintColorMask24(W.get(), Whole, P.Mask, R.Left, R.Top, R, clWhite, Opacity);
      else
        PaintColorMask24(W.get(), Whole, P.Bitmap, R.Left, R.Top, R, VeilcraftKeyColour, 100);
      break;
    default:
      PaintColorMask24(W.get(), Whole, P.Bitmap, R.Left, R.Top, R, TColor(P.IntValue("Color")), Opacity);
      break;
  }
}

void VeilcraftPass(const TCommandPass& P, const TVeilcraftPictures& Pictures, bool InBands) {
  if (!NotEmpty(P.Bitmap) || !NotEmpty(Pictures.Mask.get()) || !P.Values) return;
  const TRect R = WorkRect(P);
  const int Width = R.Right - R.Left, Height = R.Bottom - R.Top;
  if (Width <= 0 || Height <= 0) return;
  const int Mode = P.IntValue("Mode");
  const int Opacity = P.IntValue("Opacity");
  bool HasAlpha = P.HasAlpha();
  if (Mode == vmTransparent && !HasAlpha && !Pictures.Background) {
    // A layer above the background shows transparency through its alpha mask only: it
    // gets an opaque one to paint into.
    if (!P.Mask) return;
    InitLayerBitmap(P.Mask, P.Bitmap->Width(), P.Bitmap->Height(), clBlack);
    HasAlpha = true;
  }
  const bool Tile = P.IntValue("Tile") != 0;
  const int Long = (Tile ? 0 : 1) + (P.IntValue("Blur") != 0 ? 1 : 0) + (Mode == vmBlur ? 1 : 0);
  TProgressPasses Passes(Long > 0 ? Long : 1);
  if (!InBands || !VeilcraftInBands(P, Pictures, R, Mode, Opacity, HasAlpha))
    VeilcraftWholeMask(P, Pictures, R, Mode, Opacity, HasAlpha);
  if (!Pictures.Background) return;
  if (Mode == vmTransparent && !HasAlpha) {
    P.Bitmap->SetTransparentColor(VeilcraftKeyColour);
    P.Bitmap->Transparent = true;
  } else if (const TBitmap* Before = P.Source()) {
    // The other modes leave the background's own key colour as it was before the command
    // (a pass of the transparency mode before it is undone with the pixels).
    KeyColourAsBefore(P.Bitmap, Before);
  }
}

}  // namespace

void ApplyVeilcraft(const TCommandPass& P, const TVeilcraftPictures& Pictures) { VeilcraftPass(P, Pictures, true); }

void ApplyVeilcraftWholeMask(const TCommandPass& P, const TVeilcraftPictures& Pictures) {
  VeilcraftPass(P, Pictures, false);
}

void ApplyTexture(const TCommandPass& P, const TBitmap* Texture) {
  if (!NotEmpty(P.Bitmap) || !NotEmpty(Texture)) return;
  ApplyTextureScaled24(Texture, P.Bitmap, P.Value("Scale") / 100.0, P.Rect, P.IntValue("Strength"));
  if (const int Relief = P.IntValue("Relief"); Relief > 0) ApplyMatrix3x3(P.Bitmap, MatrixRelief, Relief, P.Rect);
}

const std::vector<const TCommandRecord*>& MaskTextureCommands() {
  static const std::vector<const TCommandRecord*> List = {&VeilcraftRecord, &TextureRecord};
  return List;
}
