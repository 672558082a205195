#include "tools/StrokeEngine.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "files/Pattern.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "platform/ProgramState.h"
#include "tools/BrushSets.h"
#include "tools/FiltresOutils24.h"
#include "tools/ToolHost.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

TToolHost* GHost = nullptr;

// The source cross of the clone stamp: a child of the view's viewport that paints three
// lines in exclusive-or over whatever the view painted, in the view's own paint cycle.
class TCloneCross : public QWidget {
 public:
  explicit TCloneCross(QWidget* Viewport) : QWidget(Viewport) {
    setObjectName(QStringLiteral("_CloneCross"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(Viewport->rect());
    show();
  }
  void SetPoint(QPoint P, QRect Clip) {
    const QRect Old = Area();
    FPoint = P;
    FClip = Clip;
    if (Viewport() && geometry() != Viewport()->rect()) setGeometry(Viewport()->rect());
    update(Old);
    update(Area());
  }
  QPoint Point() const { return FPoint; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.setClipRect(FClip);
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The colour 0xFFD8CE of the platform (red in the low byte).
    P.setPen(QPen(QColor(0xCE, 0xD8, 0xFF), 1));
    const int X = FPoint.x(), Y = FPoint.y();
    P.drawLine(X - 8, Y, X + 8, Y);
    P.drawLine(X, Y - 8, X, Y - 1);
    P.drawLine(X, Y + 1, X, Y + 8);
  }

 private:
  QPoint FPoint;
  QRect FClip;
  QWidget* Viewport() const { return parentWidget(); }
  QRect Area() const { return QRect(FPoint.x() - 9, FPoint.y() - 9, 19, 19); }
};

QPointer<TCloneCross> GCross;

// The tip pictures of the 15 simple brush buttons: the generated types, the picture
// index of the others. Every button has an index of its own (the calligraphic nibs have
// ones no fixed picture uses): the index is what the palette stores for the button that
// was down.
struct TBrushButton {
  int TipType;
  int ImageIndex;
};
constexpr TBrushButton BrushButtons[15] = {
    {-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}, {0, 10}, {4, 11}, {-1, 4}, {-1, 5},
    {3, 12}, {5, 13}, {1, 18}, {2, 19}, {-1, 6}, {-1, 7}, {-1, 14}};

TRect Grown(TRect R, int DX, int DY) { return TRect(R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY); }

TRect SpanRect(TPoint A, TPoint B) { return NormalizedRect(A.X, A.Y, B.X, B.Y); }

void Include(TRect& R, TPoint P) {
  R.Left = std::min(R.Left, P.X);
  R.Top = std::min(R.Top, P.Y);
  R.Right = std::max(R.Right, P.X);
  R.Bottom = std::max(R.Bottom, P.Y);
}

// A two-colour grain of the pastel and charcoal modes: Size x Size, a fixed speckle.
void MakeGrain(TBitmap* B, int Size, int Seed) {
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSize(Size, Size);
  uint32_t V = 2463534242u + static_cast<uint32_t>(Seed);
  for (int y = 0; y < Size; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < Size; ++x) {
      V ^= V << 13;
      V ^= V >> 17;
      V ^= V << 5;
      const uint8_t G = (V % 5) < 2 ? 255 : 0;
      Row[x * 3] = Row[x * 3 + 1] = Row[x * 3 + 2] = G;
    }
  }
}

// Copies R of Src (whose pixel (0, 0) lies at SrcOrigin) into Dest (whose pixel (0, 0)
// lies at DestOrigin), by whole bytes.
void CopyBytes(const TBitmap* Src, TPoint SrcOrigin, TBitmap* Dest, TPoint DestOrigin, const TRect& R) {
  if (R.IsEmpty()) return;
  const int Bpp = Src->BitsPerPixel();
  if (Bpp < 8) {
    // Only ever whole rows of bitmaps that both start at the layer's origin.
    for (int y = R.Top; y < R.Bottom; ++y)
      std::memcpy(Dest->ScanLine(y - DestOrigin.Y), Src->ScanLine(y - SrcOrigin.Y),
                  static_cast<size_t>(BytesPerScanLine(R.Width(), Bpp)));
    return;
  }
  const int B = Bpp / 8;
  const size_t Bytes = static_cast<size_t>(R.Width()) * B;
  for (int y = R.Top; y < R.Bottom; ++y)
    std::memcpy(Dest->ScanLine(y - DestOrigin.Y) + static_cast<ptrdiff_t>(R.Left - DestOrigin.X) * B,
                Src->ScanLine(y - SrcOrigin.Y) + static_cast<ptrdiff_t>(R.Left - SrcOrigin.X) * B, Bytes);
}

// The layer as it was when the stroke began, kept only where the stroke has been: square
// tiles of the layer (and of its mask), each copied from the live layer the first time the
// stroke is about to change or read a part of it, while it is still untouched. A stroke
// thus costs what it touches, not the size of the layer. The tiles' memory is kept for
// the next stroke.
class TStrokeSnapshot {
 public:
  static constexpr int Tile = 64;

  void Begin(const TBitmap* Live, const TBitmap* LiveMask) {
    End();
    FLive = Live;
    FLiveMask = LiveMask && !LiveMask->Empty() && LiveMask->Width() == Live->Width() &&
                        LiveMask->Height() == Live->Height()
                    ? LiveMask
                    : nullptr;
    FTilesX = (Live->Width() + Tile - 1) / Tile;
    FTilesY = (Live->Height() + Tile - 1) / Tile;
    FIndex.assign(static_cast<size_t>(FTilesX) * FTilesY, -1);
    // Below a byte per pixel rows cannot be cut anywhere: the whole layer at once.
    FWhole = Live->BitsPerPixel() < 8 || (FLiveMask && FLiveMask->BitsPerPixel() < 8);
    if (FWhole) {
      FWholeBmp.Assign(Live);
      if (FLiveMask) FWholeMask.Assign(FLiveMask);
    }
  }
  void End() {
    FLive = FLiveMask = nullptr;
    for (TTile& T : FTiles) FPool.push_back(std::move(T));
    FTiles.clear();
    // At most 1024 tiles (12 MB of a 24-bit layer, as much again for a mask) wait for the
    // next stroke.
    while (FPool.size() > 1024) FPool.pop_back();
    FWholeBmp.Clear();
    FWholeMask.Clear();
  }
  bool Active() const { return FLive != nullptr; }
  bool HasMask() const { return FLiveMask != nullptr; }

  // Keeps R (layer coordinates, cut to the layer) before anything in it changes.
  void Keep(const TRect& R) {
    TRect Cut;
    if (!FLive || FWhole || !IntersectRect(Cut, R, WholeLive())) return;
    const int B = FLive->BitsPerPixel() / 8, MB = FLiveMask ? FLiveMask->BitsPerPixel() / 8 : 0;
    for (int ty = Cut.Top / Tile; ty <= (Cut.Bottom - 1) / Tile; ++ty)
      for (int tx = Cut.Left / Tile; tx <= (Cut.Right - 1) / Tile; ++tx) {
        int& Index = FIndex[static_cast<size_t>(ty) * FTilesX + tx];
        if (Index >= 0) continue;
        TTile T = NewTile(B, MB);
        const TRect TR = TileRect(tx, ty);
        CopyRows(FLive, TR, T.Bmp.get(), B);
        if (FLiveMask) CopyRows(FLiveMask, TR, T.Mask.get(), MB);
        Index = static_cast<int>(FTiles.size());
        FTiles.push_back(std::move(T));
      }
  }

  // The kept pixels of R (cut to the layer) into Dest and DestMask (when the mask is
  // kept), sized to the cut rectangle: their pixel (0, 0) is its top-left corner, which
  // Origin receives.
  void Read(const TRect& R, TBitmap* Dest, TBitmap* DestMask, TPoint& Origin) {
    TRect Cut;
    if (!FLive || !IntersectRect(Cut, R, WholeLive())) Cut = TRect(0, 0, 0, 0);
    // Rows below a byte per pixel are read whole.
    if (FWhole && !Cut.IsEmpty()) Cut = WholeLive();
    Keep(Cut);
    Origin = TPoint(Cut.Left, Cut.Top);
    Prepare(*Dest, FLive, Cut);
    if (DestMask && FLiveMask) Prepare(*DestMask, FLiveMask, Cut);
    if (Cut.IsEmpty()) return;
    if (FWhole) {
      CopyBytes(&FWholeBmp, TPoint(0, 0), Dest, Origin, Cut);
      if (DestMask && FLiveMask) CopyBytes(&FWholeMask, TPoint(0, 0), DestMask, Origin, Cut);
      return;
    }
    ForTiles(Cut, [&](const TTile& T, const TRect& TR, const TRect& Part) {
      TileToBitmap(T.Bmp.get(), TR, Part, Dest, Origin, FLive->BitsPerPixel() / 8, false);
      if (DestMask && FLiveMask) TileToBitmap(T.Mask.get(), TR, Part, DestMask, Origin, FLiveMask->BitsPerPixel() / 8, false);
    });
  }

  // Exchanges the kept pixels of R with those of the live bitmap (and of Mask, the live
  // mask, when given) (R is kept first).
  void Exchange(const TRect& R, TBitmap* Live, TBitmap* Mask) {
    TRect Cut;
    if (!FLive || !IntersectRect(Cut, R, WholeLive())) return;
    Keep(Cut);
    const bool WithMask = Mask && FLiveMask;
    if (FWhole) {
      ExchangeRows(Live, &FWholeBmp, Cut);
      if (WithMask) ExchangeRows(Mask, &FWholeMask, Cut);
      return;
    }
    const TPoint Zero(0, 0);
    ForTiles(Cut, [&](const TTile& T, const TRect& TR, const TRect& Part) {
      TileToBitmap(T.Bmp.get(), TR, Part, Live, Zero, Live->BitsPerPixel() / 8, true);
      if (WithMask) TileToBitmap(T.Mask.get(), TR, Part, Mask, Zero, Mask->BitsPerPixel() / 8, true);
    });
  }

  // Calls Fn(Part, Bmp, BmpStride, Mask, MaskStride) for each part of R (cut to the layer)
  // that lies in one tile and is kept: Bmp and Mask (nullptr when the mask is not kept)
  // point at the kept pixel of Part's top-left corner, the next row Stride bytes on.
  template <class F>
  void ForKept(const TRect& R, F&& Fn) const {
    TRect Cut;
    if (!FLive || !IntersectRect(Cut, R, WholeLive())) return;
    const int B = FLive->BitsPerPixel() / 8, MB = FLiveMask ? FLiveMask->BitsPerPixel() / 8 : 0;
    for (int ty = Cut.Top / Tile; ty <= (Cut.Bottom - 1) / Tile; ++ty)
      for (int tx = Cut.Left / Tile; tx <= (Cut.Right - 1) / Tile; ++tx) {
        const TRect TR = TileRect(tx, ty);
        TRect Part;
        IntersectRect(Part, TR, Cut);
        if (FWhole) {
          const size_t Stride = static_cast<size_t>(BytesPerScanLine(FLive->Width(), FLive->BitsPerPixel()));
          const size_t MaskStride =
              FLiveMask ? static_cast<size_t>(BytesPerScanLine(FLiveMask->Width(), FLiveMask->BitsPerPixel())) : 0;
          Fn(Part, FWholeBmp.ScanLine(Part.Top) + static_cast<ptrdiff_t>(Part.Left) * B, Stride,
             FLiveMask ? FWholeMask.ScanLine(Part.Top) + static_cast<ptrdiff_t>(Part.Left) * MB : nullptr, MaskStride);
          continue;
        }
        const int Index = FIndex[static_cast<size_t>(ty) * FTilesX + tx];
        if (Index < 0) continue;
        const TTile& T = FTiles[static_cast<size_t>(Index)];
        const size_t At = static_cast<size_t>(Part.Top - TR.Top) * Tile + (Part.Left - TR.Left);
        Fn(Part, T.Bmp.get() + At * B, static_cast<size_t>(Tile) * B, FLiveMask ? T.Mask.get() + At * MB : nullptr,
           static_cast<size_t>(Tile) * MB);
      }
  }

 private:
  struct TTile {
    std::unique_ptr<uint8_t[]> Bmp, Mask;
    size_t BmpBytes = 0, MaskBytes = 0;
  };
  const TBitmap* FLive = nullptr;
  const TBitmap* FLiveMask = nullptr;
  int FTilesX = 0, FTilesY = 0;
  std::vector<int> FIndex;
  std::vector<TTile> FTiles, FPool;
  bool FWhole = false;
  TBitmap FWholeBmp, FWholeMask;

  TRect WholeLive() const { return TRect(0, 0, FLive->Width(), FLive->Height()); }
  TRect TileRect(int tx, int ty) const {
    return TRect(tx * Tile, ty * Tile, std::min((tx + 1) * Tile, FLive->Width()),
                 std::min((ty + 1) * Tile, FLive->Height()));
  }

  TTile NewTile(int B, int MB) {
    TTile T;
    if (!FPool.empty()) {
      T = std::move(FPool.back());
      FPool.pop_back();
    }
    const size_t Bytes = static_cast<size_t>(Tile) * Tile * B, MaskBytes = static_cast<size_t>(Tile) * Tile * MB;
    if (T.BmpBytes < Bytes) {
      T.Bmp.reset(new uint8_t[Bytes]);
      T.BmpBytes = Bytes;
    }
    if (MB && T.MaskBytes < MaskBytes) {
      T.Mask.reset(new uint8_t[MaskBytes]);
      T.MaskBytes = MaskBytes;
    }
    return T;
  }

  // Tile rows are Tile pixels apart.
  static void CopyRows(const TBitmap* Src, const TRect& TR, uint8_t* Dest, int B) {
    const size_t Bytes = static_cast<size_t>(TR.Width()) * B;
    for (int y = TR.Top; y < TR.Bottom; ++y)
      std::memcpy(Dest + static_cast<size_t>(y - TR.Top) * Tile * B, Src->ScanLine(y) + static_cast<ptrdiff_t>(TR.Left) * B,
                  Bytes);
  }

  // Copies (or with Swap exchanges) Part of the tile covering TR with the same pixels of
  // Bmp, whose pixel (0, 0) lies at Origin.
  static void TileToBitmap(uint8_t* TileBits, const TRect& TR, const TRect& Part, TBitmap* Bmp, TPoint Origin, int B,
                           bool Swap) {
    const size_t Bytes = static_cast<size_t>(Part.Width()) * B;
    for (int y = Part.Top; y < Part.Bottom; ++y) {
      uint8_t* T = TileBits + (static_cast<size_t>(y - TR.Top) * Tile + (Part.Left - TR.Left)) * B;
      uint8_t* D = Bmp->ScanLine(y - Origin.Y) + static_cast<ptrdiff_t>(Part.Left - Origin.X) * B;
      if (Swap)
        std::swap_ranges(T, T + Bytes, D);
      else
        std::memcpy(D, T, Bytes);
    }
  }

  template <class F>
  void ForTiles(const TRect& Cut, F&& Fn) {
    for (int ty = Cut.Top / Tile; ty <= (Cut.Bottom - 1) / Tile; ++ty)
      for (int tx = Cut.Left / Tile; tx <= (Cut.Right - 1) / Tile; ++tx) {
        const TRect TR = TileRect(tx, ty);
        TRect Part;
        IntersectRect(Part, TR, Cut);
        Fn(FTiles[static_cast<size_t>(FIndex[static_cast<size_t>(ty) * FTilesX + tx])], TR, Part);
      }
  }

  static void ExchangeRows(TBitmap* Live, TBitmap* Kept, const TRect& R) {
    const size_t Bytes = static_cast<size_t>(BytesPerScanLine(Live->Width(), Live->BitsPerPixel()));
    for (int y = R.Top; y < R.Bottom; ++y) std::swap_ranges(Live->ScanLine(y), Live->ScanLine(y) + Bytes, Kept->ScanLine(y));
  }

  static void Prepare(TBitmap& B, const TBitmap* Live, const TRect& R) {
    if (B.PixelFormat() != Live->PixelFormat()) {
      B.Clear();
      B.SetPixelFormat(Live->PixelFormat());
    }
    if (Live->BitsPerPixel() <= 8) B.SetPalette(Live->Palette());
    // The key colour of the layer, fixed: the part has another bottom-left pixel.
    B.Transparent = Live->Transparent;
    B.SetTransparentColor(Live->TransparentColor());
    B.TransparentMode = TTransparentMode::tmFixed;
    B.SetSizeForOverwrite(R.Width(), R.Height());
  }
};

// The selection's shape for one stroke, drawn a square tile at a time the first time the
// stroke needs a tile: 0 where the layer as it was comes back (outside the selected part),
// 255 where the stroke stays. The values are those of the layer-sized mask, so a stroke
// pays for the tiles it reaches, not for the layer. A tile holding one value throughout
// keeps only that value; the tiles' memory serves the next stroke.
class TSelectionCoverage {
 public:
  static constexpr int Tile = TStrokeSnapshot::Tile;
  // Tiles drawn by one call of the source: a square of Block x Block tiles (each call
  // costs the shape's outline once, whatever its size).
  static constexpr int Block = 2;

  struct TCovTile {
    int Uniform = -1;  // the one value of the tile, or -1 with Values
    std::unique_ptr<uint8_t[]> Values;  // Tile x Tile values, rows Tile apart
  };

  void Begin(int W, int H, IActiveDocument::TSelectionMaskSource Source) {
    End();
    FW = W;
    FH = H;
    FSource = std::move(Source);
    FTilesX = (W + Tile - 1) / Tile;
    FTilesY = (H + Tile - 1) / Tile;
    FTiles.resize(static_cast<size_t>(FTilesX) * FTilesY);
    FKnown.assign(FTiles.size(), 0);
  }
  void End() {
    for (TCovTile& T : FTiles)
      if (T.Values) FPool.push_back(std::move(T.Values));
    FTiles.clear();
    FKnown.clear();
    FSource = nullptr;
    while (FPool.size() > 256) FPool.pop_back();
  }
  bool Active() const { return static_cast<bool>(FSource); }
  // The layer the coverage was made for has B's size.
  bool Fits(const TBitmap* B) const { return B && B->Width() == FW && B->Height() == FH; }

  // The tile with the layer pixel (X, Y).
  const TCovTile& TileAt(int X, int Y) {
    const int tx = X / Tile, ty = Y / Tile;
    const size_t i = static_cast<size_t>(ty) * FTilesX + tx;
    if (!FKnown[i]) Draw(tx, ty);
    return FTiles[i];
  }

  // True when every value over R (inside the layer) is the same; V receives it.
  bool Uniform(const TRect& R, int& V) {
    V = -1;
    for (int ty = R.Top / Tile; ty <= (R.Bottom - 1) / Tile; ++ty)
      for (int tx = R.Left / Tile; tx <= (R.Right - 1) / Tile; ++tx) {
        const TCovTile& T = TileAt(tx * Tile, ty * Tile);
        if (T.Uniform >= 0) {
          if (V >= 0 && V != T.Uniform) return false;
          V = T.Uniform;
          continue;
        }
        TRect Part;
        IntersectRect(Part, R, TRect(tx * Tile, ty * Tile, tx * Tile + Tile, ty * Tile + Tile));
        for (int y = Part.Top; y < Part.Bottom; ++y) {
          const uint8_t* Row = T.Values.get() + static_cast<size_t>(y - ty * Tile) * Tile + (Part.Left - tx * Tile);
          if (V < 0) V = Row[0];
          for (int x = 0; x < Part.Width(); ++x)
            if (Row[x] != V) return false;
        }
      }
    return V >= 0;
  }

  // The values over R (inside the layer) as a 24-bit mask whose pixel (0, 0) is R's
  // top-left corner.
  void ToMask24(const TRect& R, TBitmap* Dest) {
    Dest->SetPixelFormat(TPixelFormat::pf24bit);
    Dest->SetSizeForOverwrite(R.Width(), R.Height());
    for (int ty = R.Top / Tile; ty <= (R.Bottom - 1) / Tile; ++ty)
      for (int tx = R.Left / Tile; tx <= (R.Right - 1) / Tile; ++tx) {
        const TCovTile& T = TileAt(tx * Tile, ty * Tile);
        TRect Part;
        IntersectRect(Part, R, TRect(tx * Tile, ty * Tile, tx * Tile + Tile, ty * Tile + Tile));
        for (int y = Part.Top; y < Part.Bottom; ++y) {
          uint8_t* D = Dest->ScanLine(y - R.Top) + static_cast<ptrdiff_t>(Part.Left - R.Left) * 3;
          if (T.Uniform >= 0) {
            std::memset(D, T.Uniform, static_cast<size_t>(Part.Width()) * 3);
            continue;
          }
          const uint8_t* V = T.Values.get() + static_cast<size_t>(y - ty * Tile) * Tile + (Part.Left - tx * Tile);
          for (int x = 0; x < Part.Width(); ++x, D += 3) D[0] = D[1] = D[2] = V[x];
        }
      }
  }

 private:
  int FW = 0, FH = 0, FTilesX = 0, FTilesY = 0;
  IActiveDocument::TSelectionMaskSource FSource;
  std::vector<TCovTile> FTiles;
  std::vector<uint8_t> FKnown;
  std::vector<std::unique_ptr<uint8_t[]>> FPool;

  // Draws the block of tiles around (tx, ty) and takes the tiles not drawn yet.
  void Draw(int tx, int ty) {
    const int BX = tx / Block * Block, BY = ty / Block * Block;
    const int EX = std::min(BX + Block, FTilesX), EY = std::min(BY + Block, FTilesY);
    const TRect Area(BX * Tile, BY * Tile, std::min(EX * Tile, FW), std::min(EY * Tile, FH));
    std::unique_ptr<TBitmap> M = FSource ? FSource(Area) : nullptr;
    // Without a mask of the area the stroke is not clipped there.
    const bool Usable =
        M && M->PixelFormat() == TPixelFormat::pf24bit && M->Width() == Area.Width() && M->Height() == Area.Height();
    for (int y = BY; y < EY; ++y)
      for (int x = BX; x < EX; ++x) {
        const size_t i = static_cast<size_t>(y) * FTilesX + x;
        if (FKnown[i]) continue;
        FKnown[i] = 1;
        TCovTile& T = FTiles[i];
        T.Uniform = 255;
        if (!Usable) continue;
        if (!T.Values) {
          if (!FPool.empty()) {
            T.Values = std::move(FPool.back());
            FPool.pop_back();
          } else {
            T.Values.reset(new uint8_t[static_cast<size_t>(Tile) * Tile]);
          }
        }
        const TRect TR(x * Tile, y * Tile, std::min(x * Tile + Tile, FW), std::min(y * Tile + Tile, FH));
        bool Same = true;
        const uint8_t First = M->ScanLine(TR.Top - Area.Top)[(TR.Left - Area.Left) * 3];
        for (int r = TR.Top; r < TR.Bottom; ++r) {
          const uint8_t* S = M->ScanLine(r - Area.Top) + static_cast<ptrdiff_t>(TR.Left - Area.Left) * 3;
          uint8_t* D = T.Values.get() + static_cast<size_t>(r - TR.Top) * Tile;
          for (int c = 0; c < TR.Width(); ++c) {
            D[c] = S[c * 3];
            Same &= D[c] == First;
          }
        }
        if (Same) {
          T.Uniform = First;
          FPool.push_back(std::move(T.Values));
        } else {
          T.Uniform = -1;
        }
      }
  }
};

// How far from a pixel the softening of the selection's edge at the end of a stroke reads
// the mask: the one-pixel growth reads two pixels around, the ramps 33 pixels along a row
// or column and one beside it. The softened values of a rectangle are therefore those of
// the whole region when worked out over the rectangle grown by this much (and cut to the
// region).
constexpr int EdgeReach = 40;

// Gives the kept pixels of a row back through the selection's values: Cov nullptr is 0
// throughout (all back), 255 keeps the stroke, values between mix as the copy through a
// mask does.
void RestoreRow(uint8_t* Live, const uint8_t* Kept, const uint8_t* Cov, int N) {
  if (!Cov) {
    std::memcpy(Live, Kept, static_cast<size_t>(N) * 3);
    return;
  }
  auto* D = reinterpret_cast<TRGB*>(Live);
  const auto* K = reinterpret_cast<const TRGB*>(Kept);
  for (int x = 0; x < N; ++x)
    if (Cov[x] != 255) BlendTRGBMaskPercent(D[x], K[x], TRGB{Cov[x], Cov[x], Cov[x]}, 100);
}

}  // namespace

int NozzleImageIndex = 0;

namespace {
void ResetNozzleImageIndex() { NozzleImageIndex = 0; }
const bool NozzleResetRegistered = RegisterStateReset(ResetNozzleImageIndex);
}  // namespace

TToolHost* ToolHost() { return GHost; }
void SetToolHost(TToolHost* Host) { GHost = Host; }

int BrushButtonTipType(int Button) { return Button >= 1 && Button <= 15 ? BrushButtons[Button - 1].TipType : -1; }
int BrushButtonImageIndex(int Button) {
  return Button >= 1 && Button <= 15 ? BrushButtons[Button - 1].ImageIndex : 0;
}

void BrushButtonTip(int Button, TBitmap* Tip) {
  BrushPicture(BrushButtonImageIndex(Button), Tip);
  Tip->SetPixelFormat(TPixelFormat::pf24bit);
  const TRect R = GetAutoCropRect(Tip, 0, clWhite);
  if (!R.IsEmpty() && R != TRect(0, 0, Tip->Width(), Tip->Height())) CropBitmap(Tip, R);
}

struct TStrokeEngine::TState {
  TMyImageLayeredView* View = nullptr;
  TMyImageLayered* Image = nullptr;
  TBitmap* Target = nullptr;
  TBitmap* TargetMask = nullptr;
  TBitmap* Snapshot = nullptr;
  TBitmap* SnapshotMask = nullptr;
  TRect Clip;
  // The selection's shape for this stroke, when it needs one.
  TSelectionCoverage Coverage;
  bool AnimationLocked = false;
  TBitmap Tip;
  std::unique_ptr<TBitmap> Texture;
  const TBitmap* PatternBitmap = nullptr;
  const TBitmap* PatternMask = nullptr;
  // The layer (and mask) as they were, where the stroke has been.
  TStrokeSnapshot Kept;
  // The clone stamp reads its own layer from Kept.
  bool ReadKept = false;
  // Scratch of the softened selection edge at the end.
  TBitmap EdgeMask;
  std::vector<uint8_t> EdgeRow;
  // The kept pixels a dab reads (the clone stamp on its own layer, retouching tools).
  TBitmap ReadPart, ReadPartMask;
};

TStrokeEngine::TStrokeEngine() : S(std::make_unique<TState>()) {}
TStrokeEngine::~TStrokeEngine() = default;

TStrokeEngine& Strokes() {
  static TStrokeEngine Engine;
  return Engine;
}

// --- Shared steps.

bool TStrokeEngine::BeginStrokeTargets(TMyImageLayeredView* View) {
  TMainServices* M = MainServices();
  TDocument* D = M->Document();
  S->View = View;
  S->Image = M->Image();
  S->Target = D ? D->Bitmap() : nullptr;
  S->Snapshot = D ? D->BmpUndo() : nullptr;
  if (D && M->DessinerSurAlpha()) {
    S->TargetMask = D->Mask();
    S->SnapshotMask = D->MaskUndo();
  } else {
    S->TargetMask = nullptr;
    S->SnapshotMask = nullptr;
  }
  S->Clip = D ? D->WorkRect() : TRect();
  BeginSelectionClip();
  return S->Target != nullptr;
}

void TStrokeEngine::BeginSelectionClip() {
  TMainServices* M = MainServices();
  if (M->SelVisible() && ToolHost()) {
    ToolHost()->LockSelectionAnimation(true);
    S->AnimationLocked = true;
  }
  S->Coverage.End();
  if (M->SelVisible() && (!M->SelShapeIsRect() || M->SelInvert()) && S->Target) {
    // Black where the snapshot comes back (outside the selected part), white where the
    // stroke stays; drawn where the stroke goes.
    S->Coverage.Begin(S->Target->Width(), S->Target->Height(), M->LayerSelectionMaskSource(!M->SelInvert(), 0));
  }
}

void TStrokeEngine::StartKeeping() {
  S->Kept.Begin(S->Target, S->TargetMask);
  S->ReadKept = false;
}

void TStrokeEngine::KeepRect(TRect R) { S->Kept.Keep(R); }

void TStrokeEngine::RestoreOutsideSelection(TRect R, const TBitmap* Softened, TPoint SoftenedAt) {
  // Only the kept tiles can have changed: elsewhere the layer is what it was.
  TSelectionCoverage& C = S->Coverage;
  TBitmap* Target = S->Target;
  TBitmap* TargetMask = S->TargetMask && S->Kept.HasMask() && S->TargetMask->PixelFormat() == TPixelFormat::pf24bit &&
                                S->TargetMask->Width() == Target->Width() && S->TargetMask->Height() == Target->Height()
                            ? S->TargetMask
                            : nullptr;
  if (Target->PixelFormat() != TPixelFormat::pf24bit) return;
  S->Kept.ForKept(R, [&](const TRect& Part, const uint8_t* Bmp, size_t BmpStride, const uint8_t* Mask,
                         size_t MaskStride) {
    const TSelectionCoverage::TCovTile* T = nullptr;
    if (!Softened) {
      T = &C.TileAt(Part.Left, Part.Top);
      if (T->Uniform == 255) return;
    }
    const int N = Part.Width();
    const int TileLeft = Part.Left / TSelectionCoverage::Tile * TSelectionCoverage::Tile;
    const int TileTop = Part.Top / TSelectionCoverage::Tile * TSelectionCoverage::Tile;
    for (int y = Part.Top; y < Part.Bottom; ++y) {
      const uint8_t* Cov = nullptr;
      if (Softened) {
        // The softened mask's values of the row, one byte a pixel.
        const uint8_t* Row = Softened->ScanLine(y - SoftenedAt.Y) + static_cast<ptrdiff_t>(Part.Left - SoftenedAt.X) * 3;
        S->EdgeRow.resize(static_cast<size_t>(N));
        for (int x = 0; x < N; ++x) S->EdgeRow[static_cast<size_t>(x)] = Row[x * 3];
        Cov = S->EdgeRow.data();
      } else if (T->Uniform < 0) {
        Cov = T->Values.get() + static_cast<size_t>(y - TileTop) * TSelectionCoverage::Tile + (Part.Left - TileLeft);
      }
      const size_t k = static_cast<size_t>(y - Part.Top);
      RestoreRow(Target->ScanLine(y) + static_cast<ptrdiff_t>(Part.Left) * 3, Bmp + k * BmpStride, Cov, N);
      if (TargetMask && Mask)
        RestoreRow(TargetMask->ScanLine(y) + static_cast<ptrdiff_t>(Part.Left) * 3, Mask + k * MaskStride, Cov, N);
    }
  });
}

void TStrokeEngine::ClipAndRepaint(TRect R) {
  // Cut to the layer first: the copy keeps source and destination aligned only inside it.
  if (S->Target) ClipRectToBitmap(R, S->Target);
  if (R.IsEmpty()) return;
  if (S->Coverage.Active() && S->Coverage.Fits(S->Target) && S->Kept.Active()) RestoreOutsideSelection(R);
  if (S->View) S->View->RepaintLayerRect(R);
}

void TStrokeEngine::TrackStrokePoint(TPoint P) {
  FLastPoint = P;
  Include(FDirty, P);
}

void TStrokeEngine::ConstrainDirection(TPoint& P) {
  if (FDirectionLock == 0) FDirectionLock = std::abs(P.X - FLastPoint.X) < std::abs(P.Y - FLastPoint.Y) ? 2 : 1;
  if (FDirectionLock == 1)
    P.Y = FLastPoint.Y;
  else
    P.X = FLastPoint.X;
}

void TStrokeEngine::SmoothSelectionEdge(const TRect& R) {
  TSelectionCoverage& C = S->Coverage;
  // Within R the part of the mask that gives the layer back grows by one pixel into the
  // selection and its stair steps get grey ramps, then the layer as it was comes back
  // through it. Only the kept tiles can have changed; each is worked out with the mask
  // around it as far as the softening reads (the same values as over the whole of R).
  S->Kept.ForKept(R, [&](const TRect& Part, const uint8_t*, size_t, const uint8_t*, size_t) {
    TRect Around = Grown(Part, EdgeReach, EdgeReach);
    IntersectRect(Around, Around, R);
    int V;
    if (C.Uniform(Around, V)) {
      // No edge near: the softening leaves the values as they are.
      if (V != 255) RestoreOutsideSelection(Part);
      return;
    }
    C.ToMask24(Around, &S->EdgeMask);
    const TRect Local(0, 0, Around.Width(), Around.Height());
    GrowMask(&S->EdgeMask, 1, Local, false);
    AntialiasMaskEdges(&S->EdgeMask, Local, 33);
    RestoreOutsideSelection(Part, &S->EdgeMask, TPoint(Around.Left, Around.Top));
  });
}

void TStrokeEngine::EndSelectionClip(bool Smooth) {
  const bool Smoothing = GHost ? GHost->SelectionSmoothing() : true;
  if (Smooth && S->Coverage.Active() && Smoothing && S->Kept.Active() && S->Coverage.Fits(S->Target)) {
    TRect R = Grown(FDirty, 2, 2);
    ClipRectToBitmap(R, S->Target);
    if (!R.IsEmpty()) {
      SmoothSelectionEdge(R);
      if (S->View) S->View->RepaintLayerRect(R);
    }
  }
  S->Coverage.End();
  if (S->AnimationLocked && ToolHost()) ToolHost()->LockSelectionAnimation(false);
  S->AnimationLocked = false;
}

void TStrokeEngine::EndStroke(int MarginX, int MarginY) {
  TMainServices* M = MainServices();
  FDrawing = false;
  FDirty = Grown(FDirty, MarginX, MarginY);
  TRect D;
  if (!IntersectRect(D, FDirty, S->Clip)) D = TRect();
  FDirty = D;
  EndSelectionClip(FSmoothEnd);
  FSmoothEnd = true;
  TDocument* Doc = M ? M->Document() : nullptr;
  if (auto* Step = Doc ? dynamic_cast<TUndoBmpItem*>(Doc->UndoList().CurrentUndo()) : nullptr) {
    if (S->Kept.Active())
      StoreKept(Step);
    else  // A mask step keeps the mask, which the snapshot holds for that kind.
      Step->ResetData(S->Snapshot, FMaskStep ? S->Snapshot : S->SnapshotMask, FDirty);
  }
  S->Kept.End();
  S->ReadKept = false;
  for (TBitmap* B : {&S->EdgeMask, &S->ReadPart, &S->ReadPartMask}) B->Clear();
  S->Tip.SetSize(0, 0);
  S->Texture.reset();
  S->Target = S->TargetMask = S->Snapshot = S->SnapshotMask = nullptr;
  if (M) M->LayerChanged();
}


void TStrokeEngine::StoreKept(TUndoBmpItem* Step) {
  TStrokeSnapshot& K = S->Kept;
  TRect R = FDirty;
  ClipRectToBitmap(R, S->Target);
  // The step copies from the live layer: for that moment the layer holds the kept pixels
  // again within the rectangle, then gets the stroke back.
  TBitmap* Mask = FMaskStep ? nullptr : (K.HasMask() ? S->TargetMask : nullptr);
  auto Exchange = [&] {
    if (!R.IsEmpty()) K.Exchange(R, S->Target, Mask);
  };
  Exchange();
  struct TBack {
    decltype(Exchange)& Fn;
    ~TBack() { Fn(); }
  } Back{Exchange};
  // A mask step keeps the mask, the painted target.
  if (FMaskStep)
    Step->ResetData(S->Target, S->Target, R);
  else
    Step->ResetData(S->Target, Mask, R);
}

template <class Dab>
void TStrokeEngine::WalkTo(TPoint P, Dab&& D) {
  auto StepAt = [&](int X, int Y) {
    if (FStep != 0 && std::abs(X - FLastDab.X) <= FStep && std::abs(Y - FLastDab.Y) <= FStep) return;
    D(X, Y);
    FLastDab = TPoint(X, Y);
  };
  LineDDA(FLastPoint.X, FLastPoint.Y, P.X, P.Y, StepAt);
  StepAt(P.X, P.Y);
}

// --- Brush, advanced brush and eraser.

void TStrokeEngine::BrushDab(int X, int Y) {
  const int L = X - FRadiusX, T = Y - FRadiusY;
  KeepRect(TRect(L - 1, T - 1, L + S->Tip.Width() + 1, T + S->Tip.Height() + 1));
  if (FTextureMode && S->Texture)
    BrushBitmapDab(S->Texture.get(), &S->Tip, S->Target, S->TargetMask, X - FRadiusX, Y - FRadiusY, S->Clip,
                   FPressure);
  else
    BrushColorDab(&S->Tip, FColour, S->Target, S->TargetMask, X - FRadiusX, Y - FRadiusY, FPressure, S->Clip,
                  S->Texture.get());
}

void TStrokeEngine::CommencerDessin(TMyImageLayeredView* View, TPoint Client, Qt::KeyboardModifiers Shift,
                                    const TBrushStrokeParams& P) {
  TMainServices* M = MainServices();
  TDocument* D = M ? M->Document() : nullptr;
  if (FDrawing || !D || !View || !D->CurrentLayer() || !D->Bitmap()) return;
  const TLayerItem* Layer = D->CurrentLayer();
  // A locked or hidden layer is not painted on.
  if (Layer->Locked || !Layer->Visible) return;
  FEraser = P.Tool == TStrokeTool::stEraser;
  const TBitmap* Bkg = D->Background();
  const bool BkgTransparent = Bkg && Bkg->Transparent;

  // The tip, the pressure, the spacing and the fade.
  S->Tip.SetSize(0, 0);
  if (P.SetPage) {
    if (!P.Brushes || !P.Brushes->Selected()) return;
    TSetBrushTip T;
    PrepareSetBrushTip(*P.Brushes, &S->Tip, P.Scale, P.PressurePos, P.StepPos, FEraser, P.DrawMode == 4, P.Fade, T);
    FPressure = T.Pressure;
    FStep = T.Step;
    FFade = T.Fade;
  } else {
    int R;
    const int Type = BrushButtonTipType(P.BrushButton);
    if (Type >= 0) {
      R = P.Radius;
      MakeBrushTip(&S->Tip, Type, R);
    } else {
      BrushButtonTip(P.BrushButton, &S->Tip);
      R = S->Tip.Width() / 2;
    }
    FPressure = PressurePercent(P.PressurePos);
    FFade = 0;
    if (!FEraser)
      FStep = P.DrawMode == 4 ? 0 : StrokeSpacing(R, P.StepPos);
    else if (P.BrushButton == 11 || P.BrushButton == 12)
      FStep = R / 37;
    else
      FStep = RoundEven(R * 0.12);
  }
  if (S->Tip.Empty()) return;
  if (BkgTransparent) Duotone(&S->Tip, 128, clBlack, clWhite, TRect(0, 0, S->Tip.Width(), S->Tip.Height()));

  // The texture of the drawing mode.
  S->Texture.reset();
  if (!FEraser) {
    if (P.DrawMode == 2 || P.DrawMode == 3) {
      S->Texture = std::make_unique<TBitmap>();
      const int Size = P.DrawMode == 2 ? 96 : 32;
      MakeGrain(S->Texture.get(), Size, P.DrawMode);
      const TRect All(0, 0, Size, Size);
      if (P.DrawMode == 3) MixColor(S->Texture.get(), clBlack, 22, All);
      Diffuse(S->Texture.get(), 1, 0, All);
      Smooth(S->Texture.get(), 100, All);
    } else if (P.DrawMode == 4 && S->Tip.Width() >= 3 && S->Tip.Height() >= 3) {
      S->Texture = std::make_unique<TBitmap>(S->Tip.Width(), S->Tip.Height(), TPixelFormat::pf24bit);
      MakeShadedColorTexture(S->Texture.get(), P.RightButton ? P.Back : P.Fore);
    }
  }

  FKind = 0;
  FMaskStep = false;
  if (FEraser) {
    if (D->HasAlpha()) {
      M->PreparerUndoSansCopie(TModifInfo::miDrawMask, P.Title);
      FMaskStep = true;
      if (!BeginStrokeTargets(View)) return;
      S->Target = D->Mask();
      FColour = P.InvertEraser ? clBlack : clWhite;
    } else {
      M->PreparerUndoSansCopie(TModifInfo::miDrawBmp, P.Title);
      if (!BeginStrokeTargets(View)) return;
      if (S->Target->Transparent) {
        FColour = S->Target->TransparentColor();
        FPressure = 100;
        FFade = 0;
      } else {
        FColour = P.Back;
      }
    }
    S->TargetMask = nullptr;
    S->SnapshotMask = nullptr;
  } else {
    M->PreparerUndoSansCopie(TModifInfo::miDrawBM, P.Title);
    if (!BeginStrokeTargets(View)) return;
    FColour = P.RightButton ? P.Back : (P.DrawMode == 1 ? clNone : P.Fore);
  }
  StartKeeping();
  FDrawing = true;

  FRadiusX = (S->Tip.Width() - 1) / 2;
  FRadiusY = (S->Tip.Height() - 1) / 2;
  FDabCount = 0;
  FDirectionLock = 0;
  FTextureMode = P.DrawMode == 4 && !FEraser && FRadiusX > 0 && FRadiusY > 0;
  const TPoint Pt = View->ClientToLayer(Client);
  if (CanDrawBrushLine && (Shift & Qt::ShiftModifier)) {
    FDirty = SpanRect(FLastPoint, Pt);
    DessinerVers(Client, true, Shift);
    return;
  }
  CanDrawBrushLine = true;
  FDirty = TRect(Pt.X, Pt.Y, Pt.X, Pt.Y);
  FLastPoint = FLastDab = Pt;
  BrushDab(Pt.X, Pt.Y);
  ClipAndRepaint(TRect(Pt.X - FRadiusX, Pt.Y - FRadiusY, Pt.X + FRadiusX + 2, Pt.Y + FRadiusY + 2));
}

void TStrokeEngine::DessinerVers(TPoint Client, bool IgnoreDirection, Qt::KeyboardModifiers Shift) {
  if (!FDrawing || FKind != 0 || FPressure <= 0 || !S->View) return;
  TPoint P = S->View->ClientToLayer(Client);
  if (P == FLastPoint) return;
  if (!IgnoreDirection && (Shift & Qt::ShiftModifier)) ConstrainDirection(P);
  if (P == FLastPoint) return;
  WalkTo(P, [this](int X, int Y) {
    BrushDab(X, Y);
    ++FDabCount;
    if (FDabCount % 3 == 0) FPressure -= FFade;
  });
  ClipAndRepaint(Grown(SpanRect(FLastPoint, P), FRadiusX + 2, FRadiusY + 2));
  TrackStrokePoint(P);
}

void TStrokeEngine::FinDessin() {
  if (!FDrawing || FKind != 0) return;
  EndStroke(FRadiusX + 2, FRadiusY + 2);
}

// --- Clone stamp.

void TStrokeEngine::InitTampon(TMyImageLayeredView* View, TPoint Client) {
  if (!View || !View->Image() || !View->Image()->CurrentLayer()) return;
  TLayerItem* L = View->Image()->CurrentLayer();
  HideCross();
  FSourceImage = View->Image();
  FSourceLayer = L;
  FSourceBitmap = L->Bitmap();
  FSourceMask = L->Mask();
  FSourcePoint = View->ClientToLayer(Client);
  FLastTarget = nullptr;
  FAlignedOffset = TPoint(-999999, -999999);
}

void TStrokeEngine::ResetAlignedOffset() { FAlignedOffset = TPoint(-999999, -999999); }

void TStrokeEngine::OffsetTampon(int DX, int DY, bool Undo) {
  const int Sign = Undo ? 1 : -1;
  if (!FSourceBitmap || FSourceBitmap == FLastTarget) {
    // The source lies on the layer that grew or shrank.
    FSourcePoint = TPoint(FSourcePoint.X + Sign * DX, FSourcePoint.Y + Sign * DY);
  } else if (!UnsetOffset(FAlignedOffset)) {
    // The source lies elsewhere: the painted layer's points moved, the alignment follows.
    FAlignedOffset = TPoint(FAlignedOffset.X - Sign * DX, FAlignedOffset.Y - Sign * DY);
  }
}

void TStrokeEngine::CloneDab(int X, int Y) {
  int OX = FFixed ? FOffset.X - X : FOffset.X;
  int OY = FFixed ? FOffset.Y - Y : FOffset.Y;
  const int R = FRadius + 1;
  KeepRect(TRect(X - R, Y - R, X + R + 1, Y + R + 1));
  if (S->ReadKept) {
    // The source pixels as they were, read from the kept tiles.
    TPoint At;
    S->Kept.Read(TRect(X + OX - R, Y + OY - R, X + OX + R + 1, Y + OY + R + 1), &S->ReadPart,
                 FReadMaskWanted ? &S->ReadPartMask : nullptr, At);
    FReadBitmap = &S->ReadPart;
    FReadMask = FReadMaskWanted && S->Kept.HasMask() ? &S->ReadPartMask : nullptr;
    OX -= At.X;
    OY -= At.Y;
  }
  CloneStampDab(FReadBitmap, FReadMask, S->Target, S->TargetMask, X, Y, FRadius, OX, OY, FPressure, S->Clip,
                FPrecise, FScatter);
}

void TStrokeEngine::CommencerTampon(TMyImageLayeredView* View, TPoint Client, const TStampParams& P) {
  TMainServices* M = MainServices();
  TDocument* D = M ? M->Document() : nullptr;
  if (FDrawing || !D || !View || !D->CurrentLayer() || !D->Bitmap()) return;
  bool Found = false;
  if (FSourceBitmap) {
    if (GHost) {
      // A layer of an open image still owns the source, and that image is still open and
      // the source's (it is looked at only then).
      const int Index = GHost->LayerIndexOfBitmap(FSourceBitmap);
      Found = Index >= 0 && GHost->ViewOfImage(FSourceImage) && Index < FSourceImage->Layers()->Count() &&
              FSourceImage->Layers()->GetItem(Index)->Bitmap() == FSourceBitmap;
    } else
      Found = FSourceImage == M->Image() && FSourceLayer && FSourceLayer->Bitmap() == FSourceBitmap;
  }
  if (!Found) {
    ShowMsgDlg(QStringLiteral("Vous devez définir l'origine du tampon en maintenant la touche CTRL enfoncée\n"
                              "et en cliquant sur la zone à dupliquer."),
               mtInformation, mbOK, QString());
    return;
  }
  const TLayerItem* Layer = D->CurrentLayer();
  if (Layer->Locked || !Layer->Visible) return;
  const TRect SB = FSourceLayer->BoundsRect();
  FSourceLayerPos = TPoint(SB.Left, SB.Top);
  if (D->Bitmap() != FLastTarget) {
    ResetAlignedOffset();
    FLastTarget = D->Bitmap();
  }
  FKind = 1;
  FMaskStep = false;
  FRadius = P.Radius;
  FPressure = PressurePercent(P.PressurePos);
  FFixed = P.Fixed;
  FStep = FFixed ? StrokeSpacing(FRadius, P.StepPos) : RoundEven(FRadius * 0.33);
  FDirectionLock = 0;
  FLastMouse = Client;
  FPrecise = P.Precise;
  FScatter = P.Scatter;
  S->View = View;
  TPoint Pt = View->ClientToLayer(Client);
  FDirty = TRect(Pt.X, Pt.Y, Pt.X, Pt.Y);
  FLastPoint = FLastDab = Pt;
  if (FFixed) {
    FOffset = FSourcePoint;
  } else {
    if (UnsetOffset(FAlignedOffset)) FAlignedOffset = TPoint(FSourcePoint.X - Pt.X, FSourcePoint.Y - Pt.Y);
    FOffset = FAlignedOffset;
  }
  if (P.RightButton) {
    FCursorOnly = true;
    DrawCross(Client);
    return;
  }
  FCursorOnly = false;
  M->PreparerUndoSansCopie(TModifInfo::miDrawBM, P.Title);
  if (!BeginStrokeTargets(View)) return;
  // The step may have grown the layer to the image (automatic layer expansion): the
  // layer's points move by the step's offset, the source stays on the same pixels.
  auto* Expand = dynamic_cast<TUndoExpandLayer*>(D->UndoList().CurrentUndo());
  if (Expand && Expand->AutoExpanded()) {
    const TPoint O = Expand->Offset();
    if (FSourceBitmap == S->Target) {
      FSourceLayerPos = TPoint(FSourceLayerPos.X - O.X, FSourceLayerPos.Y - O.Y);
      FSourcePoint = TPoint(FSourcePoint.X + O.X, FSourcePoint.Y + O.Y);
      if (FFixed) FOffset = FSourcePoint;
    } else if (!FFixed) {
      FAlignedOffset = TPoint(FAlignedOffset.X - O.X, FAlignedOffset.Y - O.Y);
      FOffset = FAlignedOffset;
    }
    // Undo and Redo of the step move the source, or the alignment, back and forth.
    Expand->SetCloneSourceMoved(true);
    Pt = View->ClientToLayer(Client);
    FDirty = TRect(Pt.X, Pt.Y, Pt.X, Pt.Y);
    FLastPoint = FLastDab = Pt;
  }
  StartKeeping();
  FDrawing = true;
  // Within one layer the stroke reads the layer as it was before it began.
  if (FSourceBitmap == S->Target) {
    S->ReadKept = true;
    FReadMaskWanted = S->Kept.HasMask();
    FReadBitmap = nullptr;
    FReadMask = nullptr;
  } else {
    FReadBitmap = FSourceBitmap;
    FReadMask = FSourceMask && !FSourceMask->Empty() ? FSourceMask : nullptr;
  }
  CloneDab(Pt.X, Pt.Y);
  ClipAndRepaint(TRect(Pt.X - FRadius, Pt.Y - FRadius, Pt.X + FRadius + 1, Pt.Y + FRadius + 1));
  DrawCross(Client);
}

void TStrokeEngine::DessinerTamponVers(TPoint Client, Qt::KeyboardModifiers Shift) {
  if ((!FDrawing && !FCursorOnly) || FKind != 1 || !S->View) return;
  TPoint P = S->View->ClientToLayer(Client);
  if (P == FLastPoint) return;
  if (Shift & Qt::ShiftModifier) ConstrainDirection(P);
  FLastMouse = Client;
  if (FDrawing) {
    WalkTo(P, [this](int X, int Y) { CloneDab(X, Y); });
    ClipAndRepaint(Grown(SpanRect(FLastPoint, P), FRadius + 1, FRadius + 1));
    TrackStrokePoint(P);
  }
  DrawCross(Client);
}

void TStrokeEngine::FinTampon() {
  if (FKind != 1) return;
  if (FCursorOnly) {
    FCursorOnly = false;
    HideCross();
    return;
  }
  if (!FDrawing) return;
  HideCross();
  EndStroke(FRadius + 1, FRadius + 1);
}

void TStrokeEngine::DrawCross(TPoint Client) {
  if (FFixed || !S->View || !FSourceImage) return;
  const TPoint L = S->View->ClientToLayer(Client);
  FCrossPoint = TPoint(L.X + FOffset.X + FSourceLayerPos.X, L.Y + FOffset.Y + FSourceLayerPos.Y);
  FCrossShown = true;
  TMyImageLayeredView* SV = GHost ? GHost->ViewOfImage(FSourceImage) : (FSourceImage == S->View->Image() ? S->View : nullptr);
  if (!SV) return;
  if (!GCross || GCross->parentWidget() != SV->viewport()) {
    delete GCross.data();
    GCross = new TCloneCross(SV->viewport());
  }
  const TPoint C = SV->BmpToClient(FCrossPoint);
  const TRect V = SV->ImgVisibleRect();
  GCross->SetPoint(QPoint(C.X, C.Y), QRect(V.Left, V.Top, V.Width(), V.Height()));
}

void TStrokeEngine::HideCross() {
  FCrossShown = false;
  delete GCross.data();
}

// --- Pattern stamp.

void TStrokeEngine::PatternDab(int X, int Y) {
  if (FFixed && S->PatternMask)
    KeepRect(TRect(X - FRadiusX - 1, Y - FRadiusY - 1, X - FRadiusX + S->PatternMask->Width() + 1,
                   Y - FRadiusY + S->PatternMask->Height() + 1));
  else
    KeepRect(TRect(X - FRadiusX - 1, Y - FRadiusY - 1, X + FRadiusX + 2, Y + FRadiusY + 2));
  if (FFixed)
    BrushBitmapDab(S->PatternBitmap, S->PatternMask, S->Target, S->TargetMask, X - FRadiusX, Y - FRadiusY, S->Clip,
                   FPressure);
  else
    CloneStamp2Dab(S->PatternBitmap, S->PatternMask, S->Target, S->TargetMask, X, Y, FRadiusX, FPressure, S->Clip,
                   FPrecise, FScatter);
}

void TStrokeEngine::CommencerTampon2(TMyImageLayeredView* View, TPoint Client, const TStampParams& P) {
  TMainServices* M = MainServices();
  TDocument* D = M ? M->Document() : nullptr;
  if (FDrawing || !D || !View || !D->CurrentLayer() || !D->Bitmap()) return;
  const TLayerItem* Layer = D->CurrentLayer();
  if (Layer->Locked || !Layer->Visible) return;
  // No pattern, nothing to lay.
  if (!CurrentPattern || CurrentPattern->BmpEmpty()) return;
  FKind = 2;
  FMaskStep = false;
  M->PreparerUndoSansCopie(TModifInfo::miDrawBM, P.Title);
  if (!BeginStrokeTargets(View)) return;
  StartKeeping();
  FDrawing = true;
  S->PatternBitmap = CurrentPattern->Bmp();
  // A fixed stamp lays the pattern through its mask as the tip: without one, the whole
  // rectangle (a black tip of the pattern's size).
  static TBitmap FullTip;
  if (CurrentPattern->MaskEmpty()) {
    if (P.Fixed) {
      FullTip.SetPixelFormat(TPixelFormat::pf24bit);
      FullTip.SetSize(S->PatternBitmap->Width(), S->PatternBitmap->Height());
      for (int y = 0; y < FullTip.Height(); ++y) std::fill_n(FullTip.ScanLine(y), FullTip.Width() * 3, uint8_t(0));
      S->PatternMask = &FullTip;
    } else {
      S->PatternMask = nullptr;
    }
  } else {
    S->PatternMask = CurrentPattern->Mask();
  }
  FFixed = P.Fixed;
  if (FFixed) {
    FRadiusX = (S->PatternBitmap->Width() - 1) / 2;
    FRadiusY = (S->PatternBitmap->Height() - 1) / 2;
    FStep = StrokeSpacing(std::min(FRadiusX, FRadiusY), P.StepPos);
  } else {
    FRadiusX = FRadiusY = P.Radius;
    FStep = RoundEven(std::max(FRadiusX, FRadiusY) * 0.33);
  }
  FPressure = PressurePercent(P.PressurePos);
  const TPoint Pt = View->ClientToLayer(Client);
  FDirty = TRect(Pt.X, Pt.Y, Pt.X, Pt.Y);
  FDirectionLock = 0;
  FLastPoint = FLastDab = Pt;
  FPrecise = P.Precise;
  FScatter = P.Scatter;
  PatternDab(Pt.X, Pt.Y);
  ClipAndRepaint(TRect(Pt.X - FRadiusX, Pt.Y - FRadiusY, Pt.X + FRadiusX + 2, Pt.Y + FRadiusY + 2));
}

void TStrokeEngine::DessinerTampon2Vers(TPoint Client, Qt::KeyboardModifiers Shift) {
  if (!FDrawing || FKind != 2 || !S->View) return;
  TPoint P = S->View->ClientToLayer(Client);
  if (P == FLastPoint) return;
  if (Shift & Qt::ShiftModifier) ConstrainDirection(P);
  if (P == FLastPoint) return;
  WalkTo(P, [this](int X, int Y) { PatternDab(X, Y); });
  ClipAndRepaint(Grown(SpanRect(FLastPoint, P), FRadiusX + 2, FRadiusY + 2));
  TrackStrokePoint(P);
}

void TStrokeEngine::FinTampon2() {
  if (!FDrawing || FKind != 2) return;
  EndStroke(FRadiusX + 2, FRadiusY + 2);
}

// --- Retouching tools.

int RepeatTimerInterval(int Count) {
  static const int Delays[4] = {537, 333, 177, 88};
  return Count >= 0 && Count < 4 ? Delays[Count] : 37;
}

void TStrokeEngine::RetouchDabAt(int X, int Y) {
  const int R = FRadiusX;
  KeepRect(TRect(X - R - 1, Y - R - 1, X + R + 2, Y + R + 2));
  if (FRetouch.Tool == TRetouchTool::rtNozzle && !S->Tip.Empty()) {
    // A nozzle cell is laid from (X - g, Y - g) at its scaled size.
    const double Scale = FRetouch.Scale / 100.0;
    const int H = S->Tip.Height();
    const int G = static_cast<int>(Scale * (H - 1) / 2);
    const int Side = static_cast<int>(std::ceil(H * std::max(Scale, 0.0))) + 2;
    KeepRect(TRect(X - G - 1, Y - G - 1, X - G + Side, Y - G + Side));
  }
  // The tools that read the layer as the stroke found it get the dab's square of it.
  TBitmap* Was = nullptr;
  TPoint WasAt;
  if (FRetouch.Tool == TRetouchTool::rtRetouch || FRetouch.Tool == TRetouchTool::rtArt) {
    S->Kept.Read(TRect(X - R, Y - R, X + R + 1, Y + R + 1), &S->ReadPart, nullptr, WasAt);
    Was = &S->ReadPart;
  }
  switch (FRetouch.Tool) {
    case TRetouchTool::rtDrop:
      DropDab(S->Target, X, Y, R, FPressure, S->Clip);
      break;
    case TRetouchTool::rtFinger:
      SmudgeDab(S->Target, S->TargetMask, X, Y, R, FPressure, FLastDab.X - X, FLastDab.Y - Y, S->Clip);
      break;
    case TRetouchTool::rtAirbrush:
      AirbrushDab(S->Target, S->TargetMask, X, Y, R, FPressure, FColour, FRetouch.DispersionPos * 2, S->Clip);
      break;
    case TRetouchTool::rtRetouch:
      RetouchDab(S->Target, Was, X, Y, R, FPressure, FRetouchMode, S->Clip, WasAt);
      break;
    case TRetouchTool::rtDeform:
      DeformDab(S->Target, X, Y, R, FPressure, FRetouch.Mode, S->Clip, !FRetouch.RightButton);
      break;
    case TRetouchTool::rtArt:
      ArtDab(S->Target, Was, X, Y, R, FPressure, FRetouch.Mode, S->Clip, FRetouch.Fore, FRetouch.Back, WasAt);
      break;
    case TRetouchTool::rtNozzle:
      NozzleDab(&S->Tip, NozzleImageIndex, S->Target, S->TargetMask, X, Y, FPressure, FRetouch.Scale / 100.0,
                S->Clip);
      break;
  }
  ++FDabCount;
}

bool TStrokeEngine::CommencerRetouche(TMyImageLayeredView* View, TPoint Client, const TRetouchParams& P) {
  TMainServices* M = MainServices();
  // A second begin while a stroke runs (the airbrush and deformation tool keep theirs
  // through the repeat timer) is ignored.
  TDocument* D = M ? M->Document() : nullptr;
  if (FDrawing || !D || !View || !D->CurrentLayer() || !D->Bitmap()) return false;
  const TLayerItem* Layer = D->CurrentLayer();
  if (Layer->Locked || !Layer->Visible) return false;
  // The nozzle does not start without its image.
  if (P.Tool == TRetouchTool::rtNozzle && (!P.Nozzle || P.Nozzle->Empty() || P.Nozzle->PixelFormat() != TPixelFormat::pf32bit)) return false;
  FKind = 3;
  FMaskStep = false;
  FRetouch = P;
  FRetouch.Nozzle = nullptr;
  // The tools that can paint transparency also change the mask when drawing on alpha.
  const bool WithMask = P.Tool == TRetouchTool::rtFinger || P.Tool == TRetouchTool::rtAirbrush || P.Tool == TRetouchTool::rtNozzle;
  M->PreparerUndoSansCopie(WithMask ? TModifInfo::miDrawBM : TModifInfo::miDrawBmp, P.Title);
  if (!BeginStrokeTargets(View)) return false;
  if (!WithMask) {
    S->TargetMask = nullptr;
    S->SnapshotMask = nullptr;
  }
  StartKeeping();
  FDrawing = true;
  FDabCount = 0;
  FDirectionLock = 0;
  FPressure = std::clamp(P.PressurePos, 0, 10) * 10;
  int R = std::max(P.Radius, 1);
  FStep = 0;
  FRetouchMode = P.Mode;
  if (P.Tool == TRetouchTool::rtRetouch && P.Mode >= 7) {
    FRetouchMode = 7 + (P.EraserDirection == 1 ? 1 : P.EraserDirection == 2 ? 2 : 0) + (P.EraserSmooth ? 3 : 0);
    R = R - R / 4;
    FStep = R / 2;
  } else if (P.Tool == TRetouchTool::rtArt) {
    FStep = P.Mode == 8 ? 0 : static_cast<int>(std::lround(R * 0.69));
  } else if (P.Tool == TRetouchTool::rtNozzle) {
    S->Tip.Assign(P.Nozzle);
    R = std::max(P.NozzleRadius, 0);
    FStep = P.NozzleStep;
  }
  FRadiusX = FRadiusY = R;
  FColour = P.Rainbow ? clNone : (P.RightButton ? P.Back : P.Fore);
  FSmoothEnd = P.Tool != TRetouchTool::rtDrop;
  const TPoint Pt = View->ClientToLayer(Client);
  FDirty = TRect(Pt.X, Pt.Y, Pt.X, Pt.Y);
  FLastPoint = FLastDab = Pt;
  if (P.Tool == TRetouchTool::rtNozzle) {
    NozzleDabAt(Pt, P.Keys);
  } else if (P.Tool != TRetouchTool::rtFinger) {
    RetouchDabAt(Pt.X, Pt.Y);
    ClipAndRepaint(TRect(Pt.X - R, Pt.Y - R, Pt.X + R + 1, Pt.Y + R + 1));
  }
  return true;
}

void TStrokeEngine::AppliquerRetouche(TPoint Client, Qt::KeyboardModifiers Shift) {
  if (!FDrawing || FKind != 3 || !S->View) return;
  TPoint P = S->View->ClientToLayer(Client);
  const int R = FRadiusX;
  auto Square = [R](TPoint Q) { return TRect(Q.X - R, Q.Y - R, Q.X + R + 1, Q.Y + R + 1); };
  switch (FRetouch.Tool) {
    case TRetouchTool::rtDrop:
      if (P == FLastPoint) return;
      RetouchDabAt(P.X, P.Y);
      ClipAndRepaint(Square(P));
      TrackStrokePoint(P);
      return;
    case TRetouchTool::rtFinger: {
      if (P == FLastPoint) return;
      // The colour is dragged along the whole segment, not only at the mouse positions.
      auto StepAt = [this](int X, int Y) {
        RetouchDabAt(X, Y);
        FLastDab = TPoint(X, Y);
      };
      LineDDA(FLastPoint.X, FLastPoint.Y, P.X, P.Y, StepAt);
      StepAt(P.X, P.Y);
      ClipAndRepaint(Grown(SpanRect(FLastPoint, P), R + 1, R + 1));
      TrackStrokePoint(P);
      return;
    }
    case TRetouchTool::rtAirbrush:
    case TRetouchTool::rtDeform:
      // Laid also without movement: holding the button keeps acting.
      if (FRetouch.Tool == TRetouchTool::rtAirbrush && (Shift & Qt::ShiftModifier)) ConstrainDirection(P);
      RetouchDabAt(P.X, P.Y);
      ClipAndRepaint(Square(P));
      TrackStrokePoint(P);
      return;
    case TRetouchTool::rtNozzle:
      if (std::abs(P.X - FLastDab.X) <= FStep && std::abs(P.Y - FLastDab.Y) <= FStep) return;
      NozzleDabAt(P, Shift);
      TrackStrokePoint(P);
      FLastDab = P;
      return;
    case TRetouchTool::rtRetouch:
    case TRetouchTool::rtArt:
      if (std::abs(P.X - FLastDab.X) <= FStep && std::abs(P.Y - FLastDab.Y) <= FStep) return;
      RetouchDabAt(P.X, P.Y);
      ClipAndRepaint(Square(P));
      TrackStrokePoint(P);
      FLastDab = P;
      return;
  }
}

void TStrokeEngine::NozzleDabAt(TPoint P, Qt::KeyboardModifiers Keys) {
  // Shift starts again at the first cell; Ctrl shows the previous cell once more.
  if (Keys & Qt::ShiftModifier)
    NozzleImageIndex = 0;
  else if ((Keys & Qt::ControlModifier) && NozzleImageIndex > 0)
    --NozzleImageIndex;
  RetouchDabAt(P.X, P.Y);
  const int R = FRadiusX;
  ClipAndRepaint(TRect(P.X - R, P.Y - R, P.X + R + 2, P.Y + R + 2));
  ++NozzleImageIndex;
}

void TStrokeEngine::FinRetouche() {
  if (!FDrawing || FKind != 3) return;
  const int Margin = FRetouch.Tool == TRetouchTool::rtNozzle ? 2 : 1;
  EndStroke(FRadiusX + Margin, FRadiusY + Margin);
}

void TStrokeEngine::Abort() {
  if (FCursorOnly) {
    FCursorOnly = false;
    HideCross();
  }
  if (!FDrawing) return;
  HideCross();
  if (FKind == 3 && FRetouch.Tool == TRetouchTool::rtNozzle)
    EndStroke(FRadiusX + 2, FRadiusY + 2);
  else if (FKind == 1 || FKind == 3)
    EndStroke(FKind == 1 ? FRadius + 1 : FRadiusX + 1, FKind == 1 ? FRadius + 1 : FRadiusY + 1);
  else
    EndStroke(FRadiusX + 2, FRadiusY + 2);
}
