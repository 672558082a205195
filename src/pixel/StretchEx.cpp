#include "pixel/StretchEx.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Parallel.h"
#include "platform/Arith.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

float Sinc(float X) {
  if (X == 0) return 1;
  const float PX = static_cast<float>(X * Pi);
  return static_cast<float>(std::sin(static_cast<double>(PX)) / PX);
}

// Truncating division of a signed value by a positive divisor through one multiplication:
// with l = ceil(log2 d) and m = ceil(2^(31 + l) / d), floor(n m / 2^(31 + l)) equals
// n div d for every 0 <= n < 2^31. Negative divisors, which only cancelling negative
// weights can give, go through the plain division.
struct TDivider {
  int D = 1;
  uint64_t M = 0;
  int Shift = 0;
  bool Plain = false;

  explicit TDivider(int Divisor) : D(Divisor) {
    if (Divisor <= 0) {
      Plain = true;
      return;
    }
    int L = 0;
    while ((int64_t{1} << L) < Divisor) ++L;
    Shift = 31 + L;
    M = static_cast<uint64_t>(((static_cast<unsigned __int128>(1) << Shift) + Divisor - 1) / Divisor);
  }
  uint8_t Combine(int Value) const {
    if (Plain) return CombineChannel(Value, D);
    int Q;
    if (Value >= 0)
      Q = static_cast<int>((static_cast<uint64_t>(Value) * M) >> Shift);
    else
      Q = -static_cast<int>((static_cast<uint64_t>(-static_cast<int64_t>(Value)) * M) >> Shift);
    return static_cast<uint8_t>(Q < 0 ? 0 : (Q > 255 ? 255 : Q));
  }
};

// The contributor lists of one axis laid out flat for the passes.
struct TFlatContributors {
  std::vector<int> Start;   // first contributor of each destination index; one extra at the end
  std::vector<int> Weight;
  std::vector<int> Pixel;
  std::vector<TDivider> Div;  // per destination index: the sum of its weights
};

void Flatten(const TContributorList& List, TFlatContributors& Flat) {
  Flat.Start.clear();
  Flat.Weight.clear();
  Flat.Pixel.clear();
  Flat.Div.clear();
  Flat.Start.reserve(List.size() + 1);
  for (const TContributorEntry& E : List) {
    Flat.Start.push_back(static_cast<int>(Flat.Weight.size()));
    int Sum = 0;
    for (int k = 0; k < E.N; ++k) {
      Flat.Weight.push_back(E.Contributors[k].Weight);
      Flat.Pixel.push_back(E.Contributors[k].Pixel);
      Sum += E.Contributors[k].Weight;
    }
    Flat.Div.emplace_back(Sum);
  }
  Flat.Start.push_back(static_cast<int>(Flat.Weight.size()));
}

}  // namespace

float BoxFilter(float X) { return (X > -0.5f && X <= 0.5f) ? 1.0f : 0.0f; }

float TriangleFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  return T < 1 ? static_cast<float>(1 - T) : 0.0f;
}

float HermiteFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  return T < 1 ? static_cast<float>((2 * T - 3) * T * T + 1) : 0.0f;
}

float BellFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  if (T < 0.5) return static_cast<float>(0.75 - T * T);
  if (T < 1.5) {
    const double U = T - 1.5;
    return static_cast<float>(0.5 * U * U);
  }
  return 0.0f;
}

float SplineFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  if (T < 1) return static_cast<float>(T * T * T / 2 - T * T + 2.0 / 3.0);
  if (T < 2) {
    const double U = 2 - T;
    return static_cast<float>(U * U * U / 6);
  }
  return 0.0f;
}

float Lanczos3Filter(float X) {
  const float T = std::fabs(X);
  if (T < 3) return static_cast<float>(static_cast<double>(Sinc(T)) * Sinc(T / 3.0f));
  return 0.0f;
}

float MitchellFilter(float X) {
  const double T = std::fabs(static_cast<double>(X));
  const double T2 = T * T;
  if (T < 1) return static_cast<float>((7 * T * T2 - 12 * T2 + 16.0 / 3.0) / 6);
  if (T < 2) return static_cast<float>((-7.0 / 3.0 * T * T2 + 12 * T2 - 20 * T + 32.0 / 3.0) / 6);
  return 0.0f;
}

const TResampleFilterEntry ResampleFilters[ResampleFilterCount] = {
    {BoxFilter, 0.5f},    {TriangleFilter, 1.0f}, {HermiteFilter, 1.0f}, {BellFilter, 1.5f},
    {SplineFilter, 2.0f}, {Lanczos3Filter, 3.0f}, {MitchellFilter, 2.0f}};

float ResampleScale(int SrcLen, int DstLen, bool Vertical) {
  if (SrcLen == 1 || (Vertical && DstLen == 1)) return static_cast<float>(static_cast<double>(DstLen) / SrcLen);
  return static_cast<float>(static_cast<double>(DstLen - 1) / (SrcLen - 1));
}

void BuildContributorEntry(TContributorEntry& Entry, int I, float Scale, int SrcLen, TResampleFilter Filter,
                           float Support) {
  Entry.N = 0;
  Entry.Contributors.clear();
  if (SrcLen <= 0) return;
  if (Scale <= 0) {
    // A line of several pixels resampled to one: the first pixel, as the nearest stretch takes it.
    Entry.Contributors.push_back({256, 0});
    Entry.N = 1;
    return;
  }
  const bool Shrinking = Scale < 1;
  const float Width = Shrinking ? static_cast<float>(static_cast<double>(Support) / Scale) : Support;
  Entry.Contributors.reserve(static_cast<size_t>(std::max(1, Trunc(static_cast<double>(Width) * 2 + 1))));
  const float Center = static_cast<float>(static_cast<double>(I) / Scale);
  const int Left = Floor(static_cast<double>(Center) - Width);
  const int Right = Ceil(static_cast<double>(Center) + Width);
  for (int j = Left; j <= Right; ++j) {
    int Weight;
    if (Shrinking) {
      const float Arg = static_cast<float>((static_cast<double>(Center) - j) * Scale);
      Weight = Round(static_cast<double>(Filter(Arg)) * Scale * 256);
    } else {
      const float Arg = static_cast<float>(static_cast<double>(Center) - j);
      Weight = Round(static_cast<double>(Filter(Arg)) * 256);
    }
    if (Weight == 0) continue;
    int K = j < 0 ? -j : (j >= SrcLen ? 2 * SrcLen - 1 - j : j);
    // Lines shorter than the kernel's reach: keep the index on the line.
    K = std::clamp(K, 0, SrcLen - 1);
    Entry.Contributors.push_back({Weight, K});
    ++Entry.N;
  }
  if (Entry.N == 0) {
    Entry.Contributors.push_back({256, std::clamp(Round(Center), 0, SrcLen - 1)});
    Entry.N = 1;
  }
}

void ResampleStretch(TResampleFilter Filter, float Support, TBitmap* Src, TBitmap* Dst) {
  if (!Src || !Dst || !Filter) return;
  const int SrcW = Src->Width(), SrcH = Src->Height(), DstW = Dst->Width(), DstH = Dst->Height();
  if (SrcW <= 0 || SrcH <= 0 || DstW <= 0 || DstH <= 0) return;
  const int Total = DstW + SrcH + DstH + DstW;
  if (!ProgressStep(0, Total)) return;
  TProgressGuard EndPass;

  TBitmap Work(DstW, SrcH, TPixelFormat::pf24bit);
  const float XScale = ResampleScale(SrcW, DstW, false);
  const float YScale = ResampleScale(SrcH, DstH, true);

  // Horizontal contributors.
  TContributorList List(static_cast<size_t>(DstW));
  TFlatContributors Flat;
  for (int i = 0; i < DstW; ++i) {
    if (!ProgressStep(1, i)) break;
    BuildContributorEntry(List[i], i, XScale, SrcW, Filter, Support);
  }
  Flatten(List, Flat);
  List.clear();

  // Horizontal pass: every source row into the work bitmap.
  bool Stopped = false;
  {
  TBandProgress Rows(DstW);
  Parallel::ForBands(SrcH, Parallel::RowsPerBand(SrcW + DstW), [&](int Begin, int End) {
  for (int r = Begin; r < End; ++r) {
    if (!Rows.Step()) break;
    const uint8_t* S = Src->ScanLine(r);
    uint8_t* D = Work.ScanLine(r);
    for (int i = 0; i < DstW; ++i) {
      int B = 0, G = 0, R = 0;
      const int End = Flat.Start[i + 1];
      for (int k = Flat.Start[i]; k < End; ++k) {
        const uint8_t* P = S + Flat.Pixel[k] * 3;
        const int W = Flat.Weight[k];
        B += W * P[0];
        G += W * P[1];
        R += W * P[2];
      }
      const TDivider& Div = Flat.Div[i];
      D[0] = Div.Combine(B);
      D[1] = Div.Combine(G);
      D[2] = Div.Combine(R);
      D += 3;
    }
  }
  });
  Stopped = Rows.Stopped();
  }
  if (Stopped) return;

  // Vertical contributors.
  List.assign(static_cast<size_t>(DstH), {});
  for (int i = 0; i < DstH; ++i) {
    if (!ProgressStep(1, DstW + SrcH + i)) break;
    BuildContributorEntry(List[i], i, YScale, SrcH, Filter, Support);
  }
  Flatten(List, Flat);
  List.clear();

  // Vertical pass. Each destination row is the weighted sum of whole work rows, which
  // gives every column the same sums as gathering it pixel by pixel, in row order.
  const int RowBytes = DstW * 3;
  TBandProgress Rows(DstW + SrcH + DstH, DstW, DstH);
  Parallel::ForBands(DstH, Parallel::RowsPerBand(DstW * 2), [&](int Begin, int End) {
  std::vector<int> Acc(static_cast<size_t>(RowBytes));
  for (int i = Begin; i < End; ++i) {
    if (!Rows.Step()) break;
    std::fill(Acc.begin(), Acc.end(), 0);
    int* A = Acc.data();
    for (int k = Flat.Start[i]; k < Flat.Start[i + 1]; ++k) {
      const uint8_t* S = Work.ScanLine(Flat.Pixel[k]);
      const int W = Flat.Weight[k];
      for (int x = 0; x < RowBytes; ++x) A[x] += W * S[x];
    }
    uint8_t* D = Dst->ScanLine(i);
    const TDivider& Div = Flat.Div[i];
    for (int x = 0; x < RowBytes; ++x) D[x] = Div.Combine(A[x]);
  }
  });
}

void ResampleBitmap(int Width, int Height, uint8_t Filter, float Support, TBitmap* Src, TBitmap* Dst) {
  if (!Src || !Dst) return;
  const TResampleFilterEntry& F = ResampleFilters[std::min<int>(Filter, ResampleFilterCount - 1)];
  if (Support == 0) Support = F.Support;
  Dst->Clear();
  Dst->SetPixelFormat(TPixelFormat::pf24bit);
  Dst->SetSize(std::max(Width, 0), std::max(Height, 0));
  if (Src->PixelFormat() != TPixelFormat::pf24bit) Src->SetPixelFormat(TPixelFormat::pf24bit);
  ResampleStretch(F.Filter, Support, Src, Dst);
}

void ResampleBitmapInPlace(int Width, int Height, uint8_t Filter, float Support, TBitmap* Bitmap) {
  if (!Bitmap) return;
  auto Temp = std::make_unique<TBitmap>();
  ResampleBitmap(Width, Height, Filter, Support, Bitmap, Temp.get());
  Bitmap->Assign(Temp.get());
}
