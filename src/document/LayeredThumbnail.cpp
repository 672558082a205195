#include "document/LayeredThumbnail.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "pixel/BmpData24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Parallel.h"
#include "platform/Arith.h"
#include "platform/Exceptions.h"

namespace {

[[noreturn]] void Invalid() { throw EReadError(InvalidDataText()); }

// Raised inside a composition that would pass its budget; never leaves this unit.
struct TOverBudget {};

// One axis of the reduction, the picture's Length pixels onto Target pixels (Target at
// most Length), for a layer whose Count pixels start at Pos on the picture. Picture pixel
// s covers [s T, (s + 1) T) in units of 1 / Length of a small pixel: it falls into the
// small pixel J, or is shared between J and J + 1, Share of it in J. Only the layer's
// pixels on the picture, From to To (layer coordinates), count; they reach the small
// pixels First to Last.
struct TAxis {
  int From = 0, To = 0;
  int First = 0, Last = 0;
  std::vector<int> J;
  std::vector<float> Share;
  bool Empty() const { return To <= From; }
};

TAxis MakeAxis(int Pos, int Count, int Length, int Target) {
  TAxis A;
  const int64_t Lo = std::max<int64_t>(0, -int64_t{Pos});
  const int64_t Hi = std::min<int64_t>(Count, int64_t{Length} - Pos);
  if (Hi <= Lo || Length <= 0 || Target <= 0) return A;
  A.From = static_cast<int>(Lo);
  A.To = static_cast<int>(Hi);
  A.J.resize(static_cast<size_t>(Hi - Lo));
  A.Share.resize(A.J.size());
  for (int64_t x = Lo; x < Hi; ++x) {
    const int64_t Start = (Pos + x) * Target;
    const int64_t J = Start / Length;
    const int64_t Bound = (J + 1) * Length;
    A.J[size_t(x - Lo)] = static_cast<int>(J);
    A.Share[size_t(x - Lo)] = Start + Target <= Bound ? 1.0f : float(Bound - Start) / float(Target);
  }
  A.First = A.J.front();
  A.Last = std::min(Target, A.J.back() + (A.Share.back() < 1.0f ? 2 : 1));
  return A;
}

// The sums of one layer on the small picture: for every small pixel it reaches, blue,
// green and red weighed by the opacity of the pixels that fall into it, and that opacity.
class TReducedLayer {
 public:
  TReducedLayer(TAxis X, TAxis Y) : FX(std::move(X)), FY(std::move(Y)) {
    FWidth = std::max(FX.Last - FX.First, 0);
    FHeight = std::max(FY.Last - FY.First, 0);
    FRow.assign(size_t(FWidth + 1) * 4, 0.0f);
    FSum.assign(size_t(FWidth) * size_t(FHeight) * 4, 0.0f);
  }
  const TAxis& X() const { return FX; }
  const TAxis& Y() const { return FY; }

  // Row y of the layer: Pixels its blue, green and red bytes; Mask (nullptr for none) a
  // byte every MaskStep bytes, 0 opaque to 255 transparent; Key a colour left out.
  void AddRow(int y, const uint8_t* Pixels, const uint8_t* Mask, int MaskStep, const TRGB* Key) {
    if (y < FY.From || y >= FY.To || FWidth == 0) return;
    std::fill(FRow.begin(), FRow.end(), 0.0f);
    if (Key)
      Spread<true>(Pixels, Mask, MaskStep, *Key);
    else if (Mask)
      Spread<false>(Pixels, Mask, MaskStep, TRGB{});
    else
      Spread<false>(Pixels, nullptr, 0, TRGB{});
    const size_t k = size_t(y - FY.From);
    const int Row = FY.J[k] - FY.First;
    const float Share = FY.Share[k];
    AddInto(Row, Share);
    if (Share < 1.0f && Row + 1 < FHeight) AddInto(Row + 1, 1.0f - Share);
  }

  // The small layer: each pixel's colour the mean of what fell into it, its mask what
  // part of it was covered (Area: the small picture's pixels per picture pixel).
  void Into(TLayerItem& L, double Area) const {
    TBitmap* B = L.Bitmap();
    TBitmap* M = L.Mask();
    B->Clear();
    M->Clear();
    L.Pos = TPoint{FX.First, FY.First};
    if (FWidth == 0 || FHeight == 0) return;
    SetBitmap24(B, FWidth, FHeight, clWhite);
    SetBitmap24(M, FWidth, FHeight, clBlack);
    bool Covered = true;
    for (int y = 0; y < FHeight; ++y) {
      uint8_t* P = B->ScanLine(y);
      uint8_t* Q = M->ScanLine(y);
      const float* S = &FSum[size_t(y) * size_t(FWidth) * 4];
      for (int x = 0; x < FWidth; ++x, P += 3, Q += 3, S += 4) {
        const double A = S[3];
        const int Cover = std::clamp(static_cast<int>(std::lround(A * Area)), 0, 255);
        Q[0] = Q[1] = Q[2] = static_cast<uint8_t>(255 - Cover);
        Covered = Covered && Cover == 255;
        if (A <= 0) continue;
        for (int c = 0; c < 3; ++c) P[c] = static_cast<uint8_t>(std::clamp(std::lround(S[c] / A), 0L, 255L));
      }
    }
    // Covered whole and opaque: as the layer drawn without a mask.
    if (Covered) M->Clear();
  }

 private:
  TAxis FX, FY;
  int FWidth = 0, FHeight = 0;
  std::vector<float> FRow, FSum;

  // One row's pixels spread over the small row, each weighed by its opacity: the pixels
  // that fall whole into a small pixel summed in integers, the few shared between two in
  // floating point.
  template <bool Keyed>
  void Spread(const uint8_t* Pixels, const uint8_t* Mask, int MaskStep, const TRGB& Key) {
    const int* J = FX.J.data();
    const float* Shares = FX.Share.data();
    uint64_t SB = 0, SG = 0, SR = 0, SA = 0;
    int Current = FX.J.empty() ? 0 : FX.J[0];
    auto Flush = [&] {
      if (SA == 0) return;
      float* R = &FRow[size_t(Current - FX.First) * 4];
      R[0] += float(SB);
      R[1] += float(SG);
      R[2] += float(SR);
      R[3] += float(SA);
      SB = SG = SR = SA = 0;
    };
    for (int x = FX.From; x < FX.To; ++x, ++J, ++Shares) {
      const uint8_t* P = Pixels + size_t(x) * 3;
      uint32_t A = Mask ? 255u - Mask[size_t(x) * MaskStep] : 255u;
      if constexpr (Keyed)
        if (P[0] == Key.Blue && P[1] == Key.Green && P[2] == Key.Red) A = 0;
      if (*J != Current) {
        Flush();
        Current = *J;
      }
      if (A == 0) continue;
      if (*Shares >= 1.0f) {
        SB += A * P[0];
        SG += A * P[1];
        SR += A * P[2];
        SA += A;
        continue;
      }
      float* R = &FRow[size_t(*J - FX.First) * 4];
      const float In = *Shares * float(A), Next = float(A) - In;
      R[0] += In * P[0];
      R[1] += In * P[1];
      R[2] += In * P[2];
      R[3] += In;
      R[4] += Next * P[0];
      R[5] += Next * P[1];
      R[6] += Next * P[2];
      R[7] += Next;
    }
    Flush();
  }

  void AddInto(int Row, float Share) {
    float* D = &FSum[size_t(Row) * size_t(FWidth) * 4];
    const size_t N = size_t(FWidth) * 4;
    for (size_t i = 0; i < N; ++i) D[i] += Share * FRow[i];
  }
};

// The colour a bitmap drawn without a mask leaves out, as the composition finds it: its
// transparent colour (the bottom-left pixel in the automatic mode), only with the normal
// blend. BottomLeft gives that pixel when it is needed.
template <typename FBottomLeft>
std::optional<TRGB> LeftOutColour(bool Transparent, TColor Colour, bool HasMask, int BlendMode, FBottomLeft&& BottomLeft) {
  if (!Transparent || HasMask || BlendMode != 0) return std::nullopt;
  if (Colour == clDefault) return BottomLeft();
  if (Colour == clNone) return std::nullopt;
  return ColorToTRGB(Colour);
}

// Where a layer record's pixel records lie: placed, not read.
class TPlacedRecords : public ILayerPixelRecords {
 public:
  std::optional<TPixelRecordPlace> BitsAt, MaskAt;
  void Bitmap(QIODevice& S, TLayerItem&) override { BitsAt = PlaceBitmapRecord(S); }
  void Mask(QIODevice& S, TLayerItem&) override { MaskAt = PlaceMaskRecord(S); }
  void SecondMask(QIODevice& S) override { PlaceMaskRecord(S); }
};

// Rows of a mask read ahead for a band: a megabyte of them, and never more than 256 bands
// (each band's start keeps a mark of the mask's inflater).
int BandRows(int Width, int Height) {
  const int ByBytes = static_cast<int>(std::clamp<int64_t>((int64_t{1} << 20) / std::max(Width, 1), 16, 1 << 20));
  return std::max({1, ByBytes, (Height + 255) / 256});
}

// A layer read from its record, its pixels still in the file (a text's drawn already).
struct TReadLayer {
  TLayerItem Read;
  TPlacedRecords Places;
  bool Text = false;
  std::unique_ptr<TLayerItem> Small;
  std::exception_ptr Error;
};

class TSmallComposer {
 public:
  // FileName, when given, is Stream's file: the layers are then reduced side by side, each
  // reading the file through a device of its own.
  TSmallComposer(QIODevice& S, const QString& FileName, int Size, const TComposeBudget& Budget = {})
      : FStream(S), FFileName(FileName), FSize(Size), FBudget(Budget) {}

  std::unique_ptr<TBitmap> Run() {
    const TGWProperties Header = ReadLayeredFileHeader(FStream);
    SkipThumbnailBlock(FStream);
    const int N = ReadLayerCount(FStream);
    if (LayeredFileHasPreviewRecord(Header.Version, N)) {
      TLayerItem Preview;
      TPlacedRecords Skip;
      Preview.LoadFromStream(FStream, Skip);
    }
    // The records in their order, then their pixels. As with the file's reader, a damaged
    // layer ends the list; without a background there is no picture.
    std::vector<std::unique_ptr<TReadLayer>> Layers;
    for (int I = 0; I < N; ++I) {
      try {
        Layers.push_back(ReadRecord(I));
      } catch (const EStreamError&) {
        if (I == 0) throw;
        break;
      }
    }
    const int Count = static_cast<int>(Layers.size());
    if (FBudget.MaxLayerPixels > 0 && LayerPixels(Layers) > FBudget.MaxLayerPixels) throw TOverBudget{};
    auto Reduce = [&](QIODevice& S, int Begin, int End) {
      for (int I = Begin; I < End; ++I) {
        TReadLayer& L = *Layers[size_t(I)];
        try {
          L.Small = ReduceLayer(S, I, L);
        } catch (...) {
          L.Error = std::current_exception();
        }
      }
    };
    if (FFileName.isEmpty()) {
      Reduce(FStream, 0, Count);
    } else {
      Parallel::ForBands(Count, 1, [&](int Begin, int End) {
        QFile Own(FFileName);
        if (Own.open(QIODevice::ReadOnly)) return Reduce(Own, Begin, End);
        for (int I = Begin; I < End; ++I)
          Layers[size_t(I)]->Error = std::make_exception_ptr(EReadError(QStringLiteral("Stream read error")));
      });
    }
    TMyImageLayered Small;
    for (int I = 0; I < Count; ++I) {
      TReadLayer& L = *Layers[size_t(I)];
      if (L.Error) {
        try {
          std::rethrow_exception(L.Error);
        } catch (const EStreamError&) {
          if (I == 0) throw;
        }
        break;
      }
      Small.Layers()->Add(L.Small.release());
    }
    Layers.clear();
    Small.BindBackground();
    auto Out = std::make_unique<TBitmap>();
    if (const TBitmap* C = Small.ComposedBitmap()) Out->Assign(C);
    if (Out->Empty()) Invalid();
    return Out;
  }

 private:
  QIODevice& FStream;
  QString FFileName;
  int FSize;
  TComposeBudget FBudget;

  // The pixels the records' bitmaps and masks hold (a text's as drawn), all layers.
  static int64_t LayerPixels(const std::vector<std::unique_ptr<TReadLayer>>& Layers) {
    int64_t Sum = 0;
    for (const auto& L : Layers) {
      const auto Area = [](int64_t W, int64_t H) { return std::max<int64_t>(W, 0) * std::max<int64_t>(H, 0); };
      if (L->Places.BitsAt) Sum += Area(L->Places.BitsAt->Width, L->Places.BitsAt->Height);
      if (L->Places.MaskAt) Sum += Area(L->Places.MaskAt->Width, L->Places.MaskAt->Height);
      if (L->Text && L->Read.Bitmap()) Sum += Area(L->Read.Bitmap()->Width(), L->Read.Bitmap()->Height());
    }
    return Sum;
  }
  // The picture (the background's size) and the small picture.
  int FWidth = 0, FHeight = 0, FSmallWidth = 0, FSmallHeight = 0;

  void SetPicture(int W, int H) {
    if (W <= 0 || H <= 0) Invalid();
    FWidth = W;
    FHeight = H;
    FSmallWidth = W;
    FSmallHeight = H;
    if (std::max(W, H) > FSize) FitSizeInto(FSmallWidth, FSmallHeight, FSize, FSize);
    FSmallWidth = std::clamp(FSmallWidth, 1, W);
    FSmallHeight = std::clamp(FSmallHeight, 1, H);
  }
  double Area() const { return double(FSmallWidth) * FSmallHeight / (double(FWidth) * FHeight); }

  // The axes of a layer of Width x Height at Pos; the background's reach the whole small
  // picture, so that it stays the composite's size.
  TReducedLayer Reducer(int Index, const TPoint& Pos, int Width, int Height) const {
    TAxis X = MakeAxis(Pos.X, Width, FWidth, FSmallWidth), Y = MakeAxis(Pos.Y, Height, FHeight, FSmallHeight);
    if (Index == 0) {
      X.First = Y.First = 0;
      X.Last = FSmallWidth;
      Y.Last = FSmallHeight;
    }
    return TReducedLayer(std::move(X), std::move(Y));
  }

  std::unique_ptr<TReadLayer> ReadRecord(int Index) {
    auto L = std::make_unique<TReadLayer>();
    L->Read.LoadFromStream(FStream, L->Places);
    if (Index == 0) {
      if (L->Read.LayerType != TLayerType::ltBitmap || !L->Places.BitsAt) Invalid();
      SetPicture(L->Places.BitsAt->Width, L->Places.BitsAt->Height);
    }
    // A text is drawn here, on the calling thread, at its own size (which may set its
    // opacity), then reduced: the small layer is its picture. As in the composition,
    // only a text that shows is drawn.
    TLayerItem& R = L->Read;
    L->Text = R.LayerType == TLayerType::ltData && R.Data() && R.Visible && R.Opacity != 0;
    // Within a budget, a text larger than it all is not drawn.
    if (L->Text && FBudget.MaxLayerPixels > 0)
      if (const auto* T = dynamic_cast<const TTextData*>(R.Data())) {
        int W = 0, H = 0;
        T->TextBitmapExtent(W, H);
        if (int64_t{std::max(W, 0)} * std::max(H, 0) > FBudget.MaxLayerPixels) throw TOverBudget{};
      }
    if (L->Text) R.Data()->PrepareBitmaps(&R);
    return L;
  }

  std::unique_ptr<TLayerItem> ReduceLayer(QIODevice& S, int Index, const TReadLayer& L) const {
    const TLayerItem& Read = L.Read;
    auto Small = std::make_unique<TLayerItem>();
    Small->AssignProperties(&Read);
    if (Read.LayerType == TLayerType::ltBitmap && L.Places.BitsAt) {
      ReduceRecords(S, Index, Read, *L.Places.BitsAt, L.Places.MaskAt ? &*L.Places.MaskAt : nullptr)
          .Into(*Small, Area());
    } else if (L.Text) {
      ReduceBitmap(Index, Read).Into(*Small, Area());
      Small->LayerType = TLayerType::ltBitmap;
    }
    ScaleShadow(Small->ShadowInfos);
    return Small;
  }

  // Offsets and blur at the small scale, as a reduced view draws shadows.
  void ScaleShadow(TLayerShadowInfos& H) const {
    const double Ratio = double(FSmallWidth) / FWidth;
    H.DX = Trunc(H.DX * Ratio);
    H.DY = Trunc(H.DY * (double(FSmallHeight) / FHeight));
    if (H.Blur > 0) H.Blur = static_cast<uint32_t>(std::max(1, Trunc(H.Blur * Ratio)));
  }

  // A bitmap layer read from its records, a band of rows at a time from the bottom up (as
  // a compressed bitmap stores them), its mask's rows of each band read ahead.
  TReducedLayer ReduceRecords(QIODevice& S, int Index, const TLayerItem& L, const TPixelRecordPlace& Bits,
                              const TPixelRecordPlace* MaskPlace) const {
    const int W = Bits.Width, H = Bits.Height;
    TReducedLayer R = Reducer(Index, L.Pos, W, H);
    TPixelRecordRows Rows(S, Bits, 0);
    // A mask that does not hold every pixel of the bitmap lets nothing be drawn.
    const bool MaskCovers = MaskPlace && MaskPlace->Width >= W && MaskPlace->Height >= H;
    const int Band = BandRows(W, H);
    std::optional<TPixelRecordRows> Mask;
    if (MaskPlace) Mask.emplace(S, *MaskPlace, MaskCovers ? Band : 0);
    if (W > 0 && H > 0 && (!MaskPlace || MaskCovers)) {
      const std::optional<TRGB> Key = LeftOutColour(Bits.Transparent, Bits.TransparentColor, MaskPlace != nullptr,
                                                    L.BlendMode, [&] {
                                                      const uint8_t* P = Rows.Row(H - 1);
                                                      return TRGB{P[0], P[1], P[2]};
                                                    });
      std::vector<uint8_t> MaskBand(Mask ? size_t(W) * size_t(Band) : 0);
      for (int Top = (H - 1) / Band * Band; Top >= 0; Top -= Band) {
        if (FBudget.Deadline.hasExpired()) throw TOverBudget{};
        const int Bottom = std::min(Top + Band, H);
        if (Bottom <= R.Y().From || Top >= R.Y().To) continue;
        if (Mask)
          for (int y = Top; y < Bottom; ++y) std::memcpy(&MaskBand[size_t(y - Top) * W], Mask->Row(y), size_t(W));
        for (int y = Bottom - 1; y >= Top; --y)
          R.AddRow(y, Rows.Row(y), Mask ? &MaskBand[size_t(y - Top) * W] : nullptr, 1, Key ? &*Key : nullptr);
      }
    }
    // Every row is checked, as the file's reader checks them, drawn or not.
    Rows.CheckEnd();
    if (Mask) Mask->CheckEnd();
    return R;
  }

  // A layer whose bitmap and mask are in memory.
  TReducedLayer ReduceBitmap(int Index, const TLayerItem& L) const {
    const TBitmap* B = L.Bitmap();
    const TBitmap* M = L.Mask()->Empty() ? nullptr : L.Mask();
    TReducedLayer R = Reducer(Index, L.Pos, B->Width(), B->Height());
    if (B->Empty() || B->PixelFormat() != TPixelFormat::pf24bit) return R;
    if (M && (M->PixelFormat() != TPixelFormat::pf24bit || M->Width() < B->Width() || M->Height() < B->Height()))
      return R;
    const std::optional<TRGB> Key = LeftOutColour(B->Transparent, B->TransparentColor(), M != nullptr, L.BlendMode,
                                                  [B] { return GetPixel24(B, 0, B->Height() - 1); });
    for (int y = R.Y().From; y < R.Y().To; ++y)
      R.AddRow(y, B->ScanLine(y), M ? M->ScanLine(y) : nullptr, 3, Key ? &*Key : nullptr);
    return R;
  }
};

}  // namespace

std::unique_ptr<TBitmap> ComposeLayeredFileSmall(QIODevice& Stream, int Size) {
  if (Size < 1 || Stream.isSequential()) Invalid();
  return TSmallComposer(Stream, QString(), Size).Run();
}

std::unique_ptr<TBitmap> ComposeLayeredFileSmall(const QString& FileName, int Size) {
  return ComposeLayeredFileSmall(FileName, Size, TComposeBudget{});
}

std::unique_ptr<TBitmap> ComposeLayeredFileSmall(const QString& FileName, int Size, const TComposeBudget& Budget) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
  if (Size < 1) Invalid();
  try {
    return TSmallComposer(F, FileName, Size, Budget).Run();
  } catch (const TOverBudget&) {
    return nullptr;
  }
}
