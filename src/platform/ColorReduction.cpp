// TBB before Qt: Qt's "emit" keyword would clash with a name in TBB's headers.
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include "platform/ColorReduction.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>


namespace {

// Reduces bitmaps to at most 256 colours. ReduceColors first gets a palette, either a fixed table
// or one built from the picture by CreateOptimizedPalette, then MapToPalette turns each pixel into
// a palette index, and PackIndices squeezes small results into 1 or 4 bits. Building a palette
// tries the exact colours first and falls back on Wu's quantiser when there are too many.
// Histograms and search tables are kept per thread and not shared, and results are built in a
// local bitmap that is swapped into the destination at the end.
const TColor StaticFirst[10] = {RGB(0, 0, 0),     RGB(0x80, 0, 0),    RGB(0, 0x80, 0),       RGB(0x80, 0x80, 0),
                                RGB(0, 0, 0x80),  RGB(0x80, 0, 0x80), RGB(0, 0x80, 0x80),    RGB(0xC0, 0xC0, 0xC0),
                                RGB(0xC0, 0xDC, 0xC0), RGB(0xA6, 0xCA, 0xF0)};
// In the 256-colour palette these ten take indices 246 to 255, after the first ten, the cube and
// the greys.
const TColor StaticLast[10] = {RGB(0xFF, 0xFB, 0xF0), RGB(0xA0, 0xA0, 0xA4), RGB(0x80, 0x80, 0x80),
                               RGB(0xFF, 0, 0),       RGB(0, 0xFF, 0),       RGB(0xFF, 0xFF, 0),
                               RGB(0, 0, 0xFF),       RGB(0xFF, 0, 0xFF),    RGB(0, 0xFF, 0xFF),
                               RGB(0xFF, 0xFF, 0xFF)};

// Appends 216 entries with blue running fastest, so within the cube the index is 36r + 6g + b.
// Steps of 51 reach 255 exactly at level 5.
void AddCube(TPaletteEntries& P) {
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) P.push_back(RGBQuad(RGB(r * 51, g * 51, b * 51)));
}

// A 24 or 32-bit view of any bitmap: the bitmap itself or a converted copy.
const TBitmap* TrueColor(const TBitmap& Source, TBitmap& Copy) {
  // The result may point at Copy, so Copy must live as long as the returned pointer is used.
  // Callers step by BitsPerPixel / 8 and read only the first three bytes of a pixel.
  if (Source.PixelFormat() == TPixelFormat::pf24bit || Source.PixelFormat() == TPixelFormat::pf32bit) return &Source;
  Copy.Assign(&Source);
  Copy.SetPixelFormat(TPixelFormat::pf24bit);
  return &Copy;
}

// Nearest palette entry by cells of 8 x 8 x 8 colours: each cell keeps the entries that
// can be nearest to some colour of the cell, so a search looks at a few entries only.
class TNearestColor {
 public:
  // Holds the palette by reference and remembers answers drawn from it, so the palette must
  // outlive the object and stay unchanged. A cell of -1 has not been built yet.
  explicit TNearestColor(const TPaletteEntries& Palette) : FPal(Palette), FCells(32768, -1) {}

  // Needs a palette of at least one entry and components within 0..255. It fills the cell table as
  // it goes, so one object must not be used by two threads at once.
  int Find(int R, int G, int B) {
    // Five bits of each component: (200, 100, 50) gives 25, 12 and 6, hence cell 25 * 1024 + 12 *
    // 32 + 6 = 25990.
    const int Cell = ((R >> 3) << 10) | ((G >> 3) << 5) | (B >> 3);
    int Start = FCells[Cell];
    if (Start < 0) Start = FCells[Cell] = Build(R >> 3, G >> 3, B >> 3);
    const int Count = FPool[Start];
    int Best = FPool[Start + 1], BestD = INT32_MAX;
    for (int i = 0; i < Count; ++i) {
      const int Index = FPool[Start + 1 + i];
      const TRGBQuad& Q = FPal[Index];
      const int dr = Q.rgbRed - R, dg = Q.rgbGreen - G, db = Q.rgbBlue - B;
      const int D = dr * dr + dg * dg + db * db;
      // Entries come in ascending order and only a strictly smaller distance replaces the best, so
      // of equally near or duplicate entries the lowest index wins.
      if (D < BestD) {
        BestD = D;
        Best = Index;
      }
    }
    return Best;
  }

 private:
  const TPaletteEntries& FPal;
  std::vector<int> FCells;
  std::vector<int> FPool;  // per cell: count, then the entries in ascending order

  // Distance from V to the nearest value of Lo..Lo+7, 0 inside. With Lo = 16, V = 10 gives 6, V =
  // 20 gives 0 and V = 30 gives 7.
  static int AxisMin(int V, int Lo) {
    const int Hi = Lo + 7;
    return V < Lo ? Lo - V : V > Hi ? V - Hi : 0;
  }
  // Distance from V to the farther end of the same range: with Lo = 16, V = 20 gives max(4, 3) =
  // 4.
  static int AxisMax(int V, int Lo) { return std::max(std::abs(V - Lo), std::abs(V - Lo - 7)); }

  // MinMax is the smallest worst-case distance of any entry to the cell. The entry that sets it is
  // at least that near to every colour inside, so an entry whose best case is farther can never
  // win there. The entry setting MinMax passes its own test, so the list of a non-empty palette is
  // never empty.
  int Build(int CR, int CG, int CB) {
    const int LoR = CR << 3, LoG = CG << 3, LoB = CB << 3;
    const int N = static_cast<int>(FPal.size());
    std::vector<int> DMin(N);
    int MinMax = INT32_MAX;
    for (int i = 0; i < N; ++i) {
      const TRGBQuad& Q = FPal[i];
      const int a = AxisMin(Q.rgbRed, LoR), b = AxisMin(Q.rgbGreen, LoG), c = AxisMin(Q.rgbBlue, LoB);
      DMin[i] = a * a + b * b + c * c;
      const int d = AxisMax(Q.rgbRed, LoR), e = AxisMax(Q.rgbGreen, LoG), f = AxisMax(Q.rgbBlue, LoB);
      MinMax = std::min(MinMax, d * d + e * e + f * f);
    }
    const int Start = static_cast<int>(FPool.size());
    // The count's place is taken first and addressed by index, because the pool may move in memory
    // as entries are added.
    FPool.push_back(0);
    for (int i = 0; i < N; ++i)
      if (DMin[i] <= MinMax) {
        FPool.push_back(i);
        ++FPool[Start];
      }
    return Start;
  }
};

// Wu's colour quantiser over a 32 x 32 x 32 histogram with cumulative moments.
class TWuQuantizer {
 public:
  // Cells are numbered from 1, which leaves plane 0 of each axis at zero for the cumulative sums.
  // A red of 200 falls in cell 26, but the sums take the full 8-bit values, so averages are finer
  // than the cells.
  void AddPixel(int R, int G, int B) {
    const int Index = Idx((R >> 3) + 1, (G >> 3) + 1, (B >> 3) + 1);
    ++Wt[Index];
    Mr[Index] += R;
    Mg[Index] += G;
    Mb[Index] += B;
    M2[Index] += static_cast<double>(R * R + G * G + B * B);
  }

  // Adds the histogram of Other. The squares are whole numbers far below 2^53 in any
  // picture, so their sums are exact in any order: histograms made in bands and added
  // give the one made in a single walk.
  void Add(const TWuQuantizer& Other) {
    // Only valid before Run, which turns the histograms into cumulative sums in place.
    for (size_t i = 0; i < Wt.size(); ++i) {
      Wt[i] += Other.Wt[i];
      Mr[i] += Other.Mr[i];
      Mg[i] += Other.Mg[i];
      Mb[i] += Other.Mb[i];
      M2[i] += Other.M2[i];
    }
  }

  // Splits the box with the largest variance until there are Colors boxes or none can be split,
  // then averages each. Colors must be at least 1. Call it once per object, since a second call
  // would accumulate the moments again.
  TPaletteEntries Run(int Colors) {
    Moments();
    std::vector<TBox> Cube(Colors);
    std::vector<double> Vv(Colors, 0.0);
    // Lower bounds are exclusive and upper ones inclusive, so 0..32 covers cells 1 to 32.
    Cube[0] = {0, 32, 0, 32, 0, 32};
    int Next = 0, K = Colors;
    for (int i = 1; i < K; ++i) {
      if (Cut(Cube[Next], Cube[i])) {
        // A box of a single cell cannot be cut, so its variance is set to 0 to keep it from being
        // picked.
        Vv[Next] = Volume(Cube[Next]) > 1 ? Var(Cube[Next]) : 0.0;
        Vv[i] = Volume(Cube[i]) > 1 ? Var(Cube[i]) : 0.0;
      } else {
        // The box could not be cut: a variance of 0 retires it, and stepping i back lets the next
        // box use the unfilled slot.
        Vv[Next] = 0.0;
        --i;
      }
      Next = 0;
      double Temp = Vv[0];
      for (int k = 1; k <= i; ++k)
        if (Vv[k] > Temp) {
          Temp = Vv[k];
          Next = k;
        }
      // No box is left worth splitting, so the palette ends with the i + 1 boxes made so far.
      if (Temp <= 0.0) {
        K = i + 1;
        break;
      }
    }
    TPaletteEntries Result;
    for (int k = 0; k < K; ++k) {
      const int64_t W = Vol(Cube[k], Wt.data());
      // A box without pixels has no average and would divide by zero.
      if (W <= 0) continue;
      // Adding half the weight rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3
      // rather than 2.
      auto Avg = [W](int64_t S) { return static_cast<uint8_t>((S + W / 2) / W); };
      Result.push_back({Avg(Vol(Cube[k], Mb.data())), Avg(Vol(Cube[k], Mg.data())), Avg(Vol(Cube[k], Mr.data())), 0});
    }
    return Result;
  }

 private:
  struct TBox {
    int R0, R1, G0, G1, B0, B1;
  };
  enum { Red, Green, Blue };
  // Wt must stay declared first: members are initialised in order of declaration, and the other
  // three start as copies of its zeros.
  std::vector<int64_t> Wt = std::vector<int64_t>(33 * 33 * 33), Mr = Wt, Mg = Wt, Mb = Wt;
  std::vector<double> M2 = std::vector<double>(33 * 33 * 33);

  static int Idx(int r, int g, int b) { return (r * 33 + g) * 33 + b; }
  // Counts histogram cells, not pixels.
  static int Volume(const TBox& C) { return (C.R1 - C.R0) * (C.G1 - C.G0) * (C.B1 - C.B0); }

  // Replaces each cell by the sum of all cells whose three coordinates are no larger, so that Vol
  // can total any box from eight reads. Line sums the current row up to b, Area the rows up to g
  // in this red plane, and the previous plane adds the rest.
  void Moments() {
    for (int r = 1; r <= 32; ++r) {
      int64_t Area[33] = {}, AreaR[33] = {}, AreaG[33] = {}, AreaB[33] = {};
      double Area2[33] = {};
      for (int g = 1; g <= 32; ++g) {
        int64_t Line = 0, LineR = 0, LineG = 0, LineB = 0;
        double Line2 = 0;
        for (int b = 1; b <= 32; ++b) {
          // I2 is the same cell one red plane lower. That plane must already be cumulative, which
          // is why r ascends.
          const int I1 = Idx(r, g, b), I2 = I1 - 33 * 33;
          Line += Wt[I1];
          LineR += Mr[I1];
          LineG += Mg[I1];
          LineB += Mb[I1];
          Line2 += M2[I1];
          Area[b] += Line;
          AreaR[b] += LineR;
          AreaG[b] += LineG;
          AreaB[b] += LineB;
          Area2[b] += Line2;
          Wt[I1] = Wt[I2] + Area[b];
          Mr[I1] = Mr[I2] + AreaR[b];
          Mg[I1] = Mg[I2] + AreaG[b];
          Mb[I1] = Mb[I2] + AreaB[b];
          M2[I1] = M2[I2] + Area2[b];
        }
      }
    }
  }

  template <typename T>
  static T Vol(const TBox& C, const T* M) {
    // Inclusion and exclusion over the eight corners: a corner is added when an even number of its
    // coordinates are lower bounds, subtracted otherwise. This relies on the exclusive lower
    // bounds and on Moments having run.
    return M[Idx(C.R1, C.G1, C.B1)] - M[Idx(C.R1, C.G1, C.B0)] - M[Idx(C.R1, C.G0, C.B1)] + M[Idx(C.R1, C.G0, C.B0)] -
           M[Idx(C.R0, C.G1, C.B1)] + M[Idx(C.R0, C.G1, C.B0)] + M[Idx(C.R0, C.G0, C.B1)] - M[Idx(C.R0, C.G0, C.B0)];
  }
  // The four terms of Vol that lie on the lower bound along Dir. They do not depend on the cutting
  // position, so Maximize works them out once.
  static int64_t Bottom(const TBox& C, int Dir, const int64_t* M) {
    switch (Dir) {
      case Red:
        return -M[Idx(C.R0, C.G1, C.B1)] + M[Idx(C.R0, C.G1, C.B0)] + M[Idx(C.R0, C.G0, C.B1)] - M[Idx(C.R0, C.G0, C.B0)];
      case Green:
        return -M[Idx(C.R1, C.G0, C.B1)] + M[Idx(C.R1, C.G0, C.B0)] + M[Idx(C.R0, C.G0, C.B1)] - M[Idx(C.R0, C.G0, C.B0)];
      default:
        return -M[Idx(C.R1, C.G1, C.B0)] + M[Idx(C.R1, C.G0, C.B0)] + M[Idx(C.R0, C.G1, C.B0)] - M[Idx(C.R0, C.G0, C.B0)];
    }
  }
  // The other four terms of Vol with the upper bound along Dir moved to Pos. Bottom plus Top is
  // the total of the box's part up to and including Pos.
  static int64_t Top(const TBox& C, int Dir, int Pos, const int64_t* M) {
    switch (Dir) {
      case Red:
        return M[Idx(Pos, C.G1, C.B1)] - M[Idx(Pos, C.G1, C.B0)] - M[Idx(Pos, C.G0, C.B1)] + M[Idx(Pos, C.G0, C.B0)];
      case Green:
        return M[Idx(C.R1, Pos, C.B1)] - M[Idx(C.R1, Pos, C.B0)] - M[Idx(C.R0, Pos, C.B1)] + M[Idx(C.R0, Pos, C.B0)];
      default:
        return M[Idx(C.R1, C.G1, Pos)] - M[Idx(C.R1, C.G0, Pos)] - M[Idx(C.R0, C.G1, Pos)] + M[Idx(C.R0, C.G0, Pos)];
    }
  }
  double Var(const TBox& C) const {
    const double R = static_cast<double>(Vol(C, Mr.data())), G = static_cast<double>(Vol(C, Mg.data())),
                 B = static_cast<double>(Vol(C, Mb.data()));
    const double W = static_cast<double>(Vol(C, Wt.data()));
    if (W <= 0) return 0.0;
    // Sum of squared distances from the mean, not divided by the weight, so boxes with many pixels
    // are split sooner. Two pixels of 10 and 20 in one channel give 500 - 900 / 2 = 50.
    return Vol(C, M2.data()) - (R * R + G * G + B * B) / W;
  }
  // Finds the cut that leaves the least variance in the two halves. Their sum of squares is the
  // same for every cut, so it is enough to maximise squared sums over weight. CutAt stays -1 when
  // no position puts pixels on both sides.
  double Maximize(const TBox& C, int Dir, int First, int Last, int& CutAt, int64_t WR, int64_t WG, int64_t WB,
                  int64_t WW) const {
    const int64_t BaseR = Bottom(C, Dir, Mr.data()), BaseG = Bottom(C, Dir, Mg.data()),
                  BaseB = Bottom(C, Dir, Mb.data()), BaseW = Bottom(C, Dir, Wt.data());
    double Max = 0.0;
    CutAt = -1;
    for (int i = First; i < Last; ++i) {
      int64_t HR = BaseR + Top(C, Dir, i, Mr.data()), HG = BaseG + Top(C, Dir, i, Mg.data()),
              HB = BaseB + Top(C, Dir, i, Mb.data()), HW = BaseW + Top(C, Dir, i, Wt.data());
      // A cut with all the pixels on one side separates nothing and would divide by zero; the
      // second test covers the other half.
      if (HW == 0) continue;
      double Temp = (static_cast<double>(HR) * HR + static_cast<double>(HG) * HG + static_cast<double>(HB) * HB) / HW;
      HR = WR - HR;
      HG = WG - HG;
      HB = WB - HB;
      HW = WW - HW;
      if (HW == 0) continue;
      Temp += (static_cast<double>(HR) * HR + static_cast<double>(HG) * HG + static_cast<double>(HB) * HB) / HW;
      if (Temp > Max) {
        Max = Temp;
        CutAt = i;
      }
    }
    return Max;
  }
  // Set1 keeps the lower part and Set2 receives the upper one. When it returns false, neither box
  // has been changed.
  bool Cut(TBox& Set1, TBox& Set2) const {
    const int64_t WR = Vol(Set1, Mr.data()), WG = Vol(Set1, Mg.data()), WB = Vol(Set1, Mb.data()),
                  WW = Vol(Set1, Wt.data());
    int CutR, CutG, CutB;
    const double MaxR = Maximize(Set1, Red, Set1.R0 + 1, Set1.R1, CutR, WR, WG, WB, WW);
    const double MaxG = Maximize(Set1, Green, Set1.G0 + 1, Set1.G1, CutG, WR, WG, WB, WW);
    const double MaxB = Maximize(Set1, Blue, Set1.B0 + 1, Set1.B1, CutB, WR, WG, WB, WW);
    int Dir;
    // Equal gains go to red, then green. If no axis can be cut, all three gains are 0 and this
    // branch returns false.
    if (MaxR >= MaxG && MaxR >= MaxB) {
      Dir = Red;
      if (CutR < 0) return false;
    } else if (MaxG >= MaxR && MaxG >= MaxB) {
      Dir = Green;
    } else {
      Dir = Blue;
    }
    if ((Dir == Green && CutG < 0) || (Dir == Blue && CutB < 0)) return false;
    Set2.R1 = Set1.R1;
    Set2.G1 = Set1.G1;
    Set2.B1 = Set1.B1;
    switch (Dir) {
      case Red:
        // Both boxes share the bound without sharing a cell: cutting 0..32 at 12 gives cells 1 to
        // 12 and 13 to 32.
        Set2.R0 = Set1.R1 = CutR;
        Set2.G0 = Set1.G0;
        Set2.B0 = Set1.B0;
        break;
      case Green:
        Set2.G0 = Set1.G1 = CutG;
        Set2.R0 = Set1.R0;
        Set2.B0 = Set1.B0;
        break;
      default:
        Set2.B0 = Set1.B1 = CutB;
        Set2.R0 = Set1.R0;
        Set2.G0 = Set1.G0;
        break;
    }
    return true;
  }
};

TPaletteEntries FixedPalette(TColorReduction Method, int Bits, const TPaletteEntries* Palette,
                             const TBitmap& Source) {
  switch (Method) {
    case TColorReduction::rmWindows20: return Windows20Palette();
    case TColorReduction::rmWindows256: return Windows256Palette();
    case TColorReduction::rmWindowsGray: return WindowsGrayPalette();
    case TColorReduction::rmMonochrome: return MonochromePalette();
    case TColorReduction::rmGrayScale: return GrayScalePalette();
    case TColorReduction::rmNetscape: return NetscapePalette();
    case TColorReduction::rmPalette:
      if (Palette && !Palette->empty()) {
        TPaletteEntries P = *Palette;
        // Indices are stored in one byte, so entries past 256 could not be reached.
        if (P.size() > 256) P.resize(256);
        return P;
      }
      return CreateOptimizedPalette(Source, 1 << std::clamp(Bits, 1, 8));
    case TColorReduction::rmQuantizeWindows: {
      // 236 colours of the picture leave room for the 20 Windows colours, 256 in all.
      TPaletteEntries P = CreateOptimizedPalette(Source, 236);
      const TPaletteEntries W = Windows20Palette();
      P.insert(P.end(), W.begin(), W.end());
      return P;
    }
    case TColorReduction::rmNone:
      // An indexed source keeps its own palette; other sources get one made from their pixels.
      if (Source.BitsPerPixel() <= 8 && !Source.Palette().empty()) return Source.Palette();
      return CreateOptimizedPalette(Source, 256);
    default: return CreateOptimizedPalette(Source, 1 << std::clamp(Bits, 1, 8));
  }
}

}  // namespace

TPaletteEntries Windows20Palette() {
  TPaletteEntries P;
  for (TColor C : StaticFirst) P.push_back(RGBQuad(C));
  for (TColor C : StaticLast) P.push_back(RGBQuad(C));
  return P;
}

// 10 static colours, 216 of the cube, 20 greys and 10 more static colours make exactly 256
// entries.
TPaletteEntries Windows256Palette() {
  TPaletteEntries P;
  for (TColor C : StaticFirst) P.push_back(RGBQuad(C));
  AddCube(P);
  for (int i = 1; i <= 20; ++i) {
    // Greys from 12 to 242; black and white are left out because the cube already has them.
    const auto V = static_cast<uint8_t>(i * 255 / 21);
    P.push_back({V, V, V, 0});
  }
  for (TColor C : StaticLast) P.push_back(RGBQuad(C));
  return P;
}

TPaletteEntries WindowsGrayPalette() {
  return {RGBQuad(RGB(0, 0, 0)), RGBQuad(RGB(0x80, 0x80, 0x80)), RGBQuad(RGB(0xC0, 0xC0, 0xC0)),
          RGBQuad(RGB(0xFF, 0xFF, 0xFF))};
}

TPaletteEntries NetscapePalette() {
  TPaletteEntries P;
  AddCube(P);
  return P;
}

// The index equals the grey level.
TPaletteEntries GrayScalePalette() {
  TPaletteEntries P;
  for (int i = 0; i < 256; ++i) {
    const auto V = static_cast<uint8_t>(i);
    P.push_back({V, V, V, 0});
  }
  return P;
}

TPaletteEntries MonochromePalette() { return {RGBQuad(clBlack), RGBQuad(clWhite)}; }

TPaletteEntries CreateOptimizedPalette(const TBitmap& Source, int Colors, TColor Exclude) {
  return CreateOptimizedPalette(std::vector<const TBitmap*>{&Source}, Colors, Exclude);
}

// Makes one palette for all the sources together, skipping null and empty ones; with none left the
// result is empty. It may hold fewer than Colors entries.
TPaletteEntries CreateOptimizedPalette(const std::vector<const TBitmap*>& Sources, int Colors, TColor Exclude) {
  Colors = std::clamp(Colors, 1, 256);
  // Laid out like the pixel keys below, with blue in the low byte: RGB(255, 0, 128) becomes
  // 0xFF0080. A key has 24 bits, so 0xFFFFFFFF matches no pixel.
  const uint32_t Skip = Exclude == clNone ? 0xFFFFFFFFu
                                          : static_cast<uint32_t>(GetBValue(Exclude) | (GetGValue(Exclude) << 8) |
                                                                  (GetRValue(Exclude) << 16));
  struct TView {
    TBitmap Copy;
    const TBitmap* Bmp = nullptr;
  };
  // Sized once and not grown afterwards, because Bmp may point at the Copy in its own element.
  std::vector<TView> Views(Sources.size());
  bool Any = false;
  for (size_t i = 0; i < Sources.size(); ++i) {
    if (!Sources[i] || Sources[i]->Empty()) continue;
    Any = true;
    Views[i].Bmp = TrueColor(*Sources[i], Views[i].Copy);
  }
  if (!Any) return {};
  // The exact colours in the order they first appear, while there are no more of them
  // than asked: a photograph passes that count within its first rows, so this walk
  // stops early, and a picture of few colours needs no histogram at all.
  {
    // One bit for each of the 2^24 colours: 2^18 words of 64 bits, 2 MB.
    std::vector<uint64_t> Seen(size_t{1} << 18, 0);
    TPaletteEntries Exact;
    bool Few = true;
    for (size_t i = 0; i < Views.size() && Few; ++i) {
      const TBitmap* S = Views[i].Bmp;
      if (!S) continue;
      const int W = S->Width(), H = S->Height(), Step = S->BitsPerPixel() / 8;
      for (int y = 0; y < H && Few; ++y) {
        const uint8_t* P = S->ScanLine(y);
        for (int x = 0; x < W; ++x, P += Step) {
          const uint32_t C = P[0] | (P[1] << 8) | (static_cast<uint32_t>(P[2]) << 16);
          if (C == Skip) continue;
          uint64_t& Word = Seen[C >> 6];
          const uint64_t Bit = uint64_t{1} << (C & 63);
          if (Word & Bit) continue;
          Word |= Bit;
          // Tested only for a new colour, so a picture of exactly Colors colours is still returned
          // exactly; with 16 asked, the 17th stops the walk.
          if (static_cast<int>(Exact.size()) == Colors) {
            Few = false;
            break;
          }
          Exact.push_back({P[0], P[1], P[2], 0});
        }
      }
    }
    if (Few) return Exact;
  }
  // The quantiser's histogram, made in bands of rows on the cores and added up.
  tbb::enumerable_thread_specific<std::unique_ptr<TWuQuantizer>> Parts;
  for (const TView& V : Views) {
    const TBitmap* S = V.Bmp;
    if (!S) continue;
    const int W = S->Width(), Step = S->BitsPerPixel() / 8;
    tbb::parallel_for(tbb::blocked_range<int>(0, S->Height(), 64), [&](const tbb::blocked_range<int>& Rows) {
      // One histogram per thread, made when the thread first takes a band and kept across the
      // sources, so no locking is needed while counting.
      auto& Part = Parts.local();
      if (!Part) Part = std::make_unique<TWuQuantizer>();
      for (int y = Rows.begin(); y < Rows.end(); ++y) {
        const uint8_t* P = S->ScanLine(y);
        for (int x = 0; x < W; ++x, P += Step) {
          const uint32_t C = P[0] | (P[1] << 8) | (static_cast<uint32_t>(P[2]) << 16);
          // Pixels are stored blue first, while AddPixel takes red first.
          if (C != Skip) Part->AddPixel(P[2], P[1], P[0]);
        }
      }
    });
  }
  auto Wu = std::make_unique<TWuQuantizer>();
  for (const auto& Part : Parts)
    if (Part) Wu->Add(*Part);
  return Wu->Run(Colors);
}

// Dest becomes an 8-bit bitmap of the same size. Source is read to the end before the swap into
// Dest.
void MapToPalette(const TBitmap& Source, const TPaletteEntries& Palette, TDitherMode Dither, TBitmap& Dest) {
  TPaletteEntries Pal = Palette;
  // The nearest-colour search needs at least one entry.
  if (Pal.empty()) Pal = MonochromePalette();
  if (Pal.size() > 256) Pal.resize(256);
  TBitmap Copy;
  const TBitmap* S = TrueColor(Source, Copy);
  const int W = S->Width(), H = S->Height(), Step = S->BitsPerPixel() / 8;
  TBitmap Result;
  Result.SetPixelFormat(TPixelFormat::pf8bit);
  TPaletteEntries Full = Pal;
  Full.resize(256, TRGBQuad{});
  Result.SetPalette(Full);
  Result.SetSize(W, H);
  if (Dither == TDitherMode::dmFloydSteinberg && W > 0) {
    // Each pixel's error reaches the next ones: one walk in order.
    TNearestColor Nearest(Pal);
    // Errors times 16 for this row and the next, with a guard pixel on each side.
    std::vector<int> Cur(static_cast<size_t>(W + 2) * 3, 0), Nxt(Cur.size(), 0);
    for (int y = 0; y < H; ++y) {
      const uint8_t* P = S->ScanLine(y);
      uint8_t* D = Result.ScanLine(y);
      // After the swap at the end of a row, Nxt still holds the errors already used and must be
      // cleared.
      std::fill(Nxt.begin(), Nxt.end(), 0);
      for (int x = 0; x < W; ++x, P += Step) {
        int* E = &Cur[static_cast<size_t>(x + 1) * 3];
        // Errors are kept in sixteenths and rounded here: 40 gives (40 + 8) >> 4 = 3. The clamp
        // also keeps the cell index of Find within its table.
        const int B = std::clamp(P[0] + ((E[0] + 8) >> 4), 0, 255);
        const int G = std::clamp(P[1] + ((E[1] + 8) >> 4), 0, 255);
        const int R = std::clamp(P[2] + ((E[2] + 8) >> 4), 0, 255);
        const int Index = Nearest.Find(R, G, B);
        D[x] = static_cast<uint8_t>(Index);
        const TRGBQuad& Q = Pal[Index];
        // Measured from the clamped colour, so whatever went beyond 0..255 is dropped and cannot
        // pile up along a row.
        const int Err[3] = {B - Q.rgbBlue, G - Q.rgbGreen, R - Q.rgbRed};
        // Because of the guard pixel, N points at the pixel below and to the left; at x = 0 that
        // is the guard itself.
        int* N = &Nxt[static_cast<size_t>(x) * 3];
        for (int c = 0; c < 3; ++c) {
          // Seven parts go right, three below left, five below and one below right. An error of 10
          // becomes 70 + 30 + 50 + 10 = 160 sixteenths, so nothing is lost to division.
          E[3 + c] += Err[c] * 7;
          N[c] += Err[c] * 3;
          N[3 + c] += Err[c] * 5;
          N[6 + c] += Err[c];
        }
      }
      std::swap(Cur, Nxt);
    }
  } else {
    // Each pixel takes its nearest entry alone: bands of rows on the cores, each thread
    // with a search table of its own (the table only remembers answers, so every thread
    // finds the same entries).
    tbb::enumerable_thread_specific<std::unique_ptr<TNearestColor>> Searches;
    tbb::parallel_for(tbb::blocked_range<int>(0, H, 32), [&](const tbb::blocked_range<int>& Rows) {
      auto& Search = Searches.local();
      if (!Search) Search = std::make_unique<TNearestColor>(Pal);
      for (int y = Rows.begin(); y < Rows.end(); ++y) {
        const uint8_t* P = S->ScanLine(y);
        uint8_t* D = Result.ScanLine(y);
        // No 24-bit key is negative, so the first pixel of a band's row is looked up; runs of one
        // colour then reuse the last answer.
        int LastKey = -1, LastIndex = 0;
        for (int x = 0; x < W; ++x, P += Step) {
          const int Key = P[0] | (P[1] << 8) | (P[2] << 16);
          if (Key != LastKey) {
            LastKey = Key;
            LastIndex = Search->Find(P[2], P[1], P[0]);
          }
          D[x] = static_cast<uint8_t>(LastIndex);
        }
      }
    });
  }
  // Every stored index came from Pal, so the padding up to 256 entries can go.
  Result.SetPalette(Pal);
  Result.XPelsPerMeter = Source.XPelsPerMeter;
  Result.YPelsPerMeter = Source.YPelsPerMeter;
  Dest.Exchange(Result);
}

// Leaves the bitmap as it is unless it has 8 bits and Bits is 1 or 4. Indices must already be
// below 2^Bits, as only their low bits are kept.
void PackIndices(TBitmap& Bitmap, int Bits) {
  if (Bitmap.PixelFormat() != TPixelFormat::pf8bit || (Bits != 1 && Bits != 4)) return;
  const int W = Bitmap.Width(), H = Bitmap.Height();
  TBitmap Result;
  Result.SetPixelFormat(Bits == 1 ? TPixelFormat::pf1bit : TPixelFormat::pf4bit);
  TPaletteEntries Pal = Bitmap.Palette();
  // Padded with zero entries, or cut, to exactly 2 or 16 entries.
  Pal.resize(size_t{1} << Bits, TRGBQuad{});
  Result.SetPalette(Pal);
  Result.SetSize(W, H);
  const uint8_t Mask = static_cast<uint8_t>((1 << Bits) - 1);
  for (int y = 0; y < H; ++y) {
    const uint8_t* S = Bitmap.ScanLine(y);
    uint8_t* D = Result.ScanLine(y);
    // Pixels are merged in with OR, so the row has to start at zero.
    std::memset(D, 0, static_cast<size_t>(Result.RowStride()));
    for (int x = 0; x < W; ++x) {
      const uint8_t V = S[x] & Mask;
      // The leftmost pixel takes the highest bits: at 4 bits, pixel 5 goes to the low half of byte
      // 2; at 1 bit, to bit 2 of byte 0.
      if (Bits == 4) D[x >> 1] |= static_cast<uint8_t>((x & 1) ? V : V << 4);
      else D[x >> 3] |= static_cast<uint8_t>(V << (7 - (x & 7)));
    }
  }
  Result.Transparent = Bitmap.Transparent;
  if (Bitmap.TransparentMode == TTransparentMode::tmFixed) Result.SetTransparentColor(Bitmap.TransparentColor());
  Result.XPelsPerMeter = Bitmap.XPelsPerMeter;
  Result.YPelsPerMeter = Bitmap.YPelsPerMeter;
  Bitmap.Exchange(Result);
}

// Bits guides the size of a computed palette and caps the packing, but the palette's real size
// decides the final depth.
void ReduceColors(const TBitmap& Source, TBitmap& Dest, TColorReduction Method, TDitherMode Dither, int Bits,
                  const TPaletteEntries* Palette) {
  Bits = std::clamp(Bits, 1, 8);
  if (Source.Empty()) {
    Dest.Assign(nullptr);
    return;
  }
  const TPaletteEntries Pal = FixedPalette(Method, Bits, Palette, Source);
  TBitmap Result;
  MapToPalette(Source, Pal, Dither, Result);
  const size_t N = Pal.size();
  // With Bits 1, a palette of 2 entries packs to 1 bit, but the four Windows greys need 4. The 20
  // Windows colours stay at 8 bits even when Bits is 4.
  if (Bits == 1 && N <= 2) PackIndices(Result, 1);
  else if (Bits <= 4 && N <= 16) PackIndices(Result, 4);
  Dest.Exchange(Result);
}
