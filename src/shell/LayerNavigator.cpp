/*
 * Shows an image's layers as a column of thumbnails or text rows, and turns clicks, drags and the
 * scroll buttons into selecting, moving and scrolling. The layer operations just call the image;
 * its document events come back to DocumentChanged, which keeps one thumbnail per layer, in index
 * order. When a single change cannot be applied the whole list is rebuilt, at once or, with
 * FNeedSynchronize set, at the next paint. FLayerIndex is the panel's own copy of the current
 * layer and is compared with the image's to detect a change. FImage is not owned and becomes null
 * when the image reports its end.
 */
#include "shell/LayerNavigator.h"

#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "controls/CanvasUtils.h"
#include "controls/DlgColors.h"
#include "controls/MyMenu.h"
#include "controls/PrevNextBtn.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"
#include "document/LayerPaint.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "pixel/RectUtils.h"
#include "pixel/Shadow.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"
#include "view/MyCustomImage.h"

// Shared by the navigators and null until LoadMarkBitmaps has run, which the constructor sees to
// through CheckMarkBitmaps.
std::unique_ptr<TBitmap> CheckerBrush;
std::unique_ptr<TBitmap> HideBitmap;
std::unique_ptr<TBitmap> LockBitmap;

namespace {

// The marks at their design size, one character a pixel: '#' dark, '+' red, '-' grey,
// anything else white.
const char* const HideMark[] = {
    "+..........",
    ".+.........",
    "..+###.....",
    ".##+..##...",
    "#..-+-..#..",
    "#..-#+-..#.",
    "#..---+..#.",
    ".##...#+#..",
    "...###..+..",
    ".........+.",
    "..........+",
};
const char* const LockMark[] = {
    "...####...",
    "..#....#..",
    "..#....#..",
    "..#....#..",
    ".########.",
    ".#------#.",
    ".#--##--#.",
    ".#--##--#.",
    ".#------#.",
    ".########.",
};

std::unique_ptr<TBitmap> MarkFromRows(const char* const* Rows, int Count) {
  // The first row gives the width for the whole mark, so the rows must be equally long.
  const int W = static_cast<int>(strlen(Rows[0]));
  auto Design = std::make_unique<TBitmap>();
  SetBitmap24(Design.get(), W, Count, clWhite);
  for (int Y = 0; Y < Count; ++Y) {
    TRGB* Row = RGBRow(Design.get(), Y);
    for (int X = 0; X < W; ++X) {
      switch (Rows[Y][X]) {
        case '#': Row[X] = ColorToTRGB(0x333333); break;
        // A TColor has red in its low byte, so 0x0000D0 is a red and not a blue.
        case '+': Row[X] = ColorToTRGB(0x0000D0); break;
        case '-': Row[X] = ColorToTRGB(0xA0A0A0); break;
        default: break;
      }
    }
  }
  // Scaled by the screen's resolution, like every picture designed at 96 dots per inch.
  const int Dpi = ScreenPixelsPerInch();
  if (Dpi == DesignPixelsPerInch) return Design;
  // Integer division rounds down: the 11-pixel mark at 144 dots per inch becomes 11 * 144 / 96 =
  // 16 pixels. The lower bound of 1 keeps the bitmap from being empty.
  const int SW = std::max(1, W * Dpi / DesignPixelsPerInch);
  const int SH = std::max(1, Count * Dpi / DesignPixelsPerInch);
  auto Scaled = std::make_unique<TBitmap>();
  SetBitmap24(Scaled.get(), SW, SH, clWhite);
  StretchRect24Bicubic(Design.get(), BitmapRect(Design.get()), Scaled.get(), TRect(0, 0, SW, SH), NoClipRect);
  return Scaled;
}

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

void FillBox(TCanvas* C, TColor Color, const TRect& R) {
  if (R.IsEmpty()) return;
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = Color;
  C->FillRect(R);
}

void Frame(TCanvas* C, TColor Color, const TRect& R, int Width) {
  // A width of zero or less is accepted and draws nothing, so callers may pass a computed width
  // such as Margin - 2.
  if (Width <= 0 || R.IsEmpty()) return;
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = Color;
  FillFrame(C, R, Width);
}

// A one-pixel frame with its own colours at top-left and at bottom-right.
void Frame3D(TCanvas* C, const TRect& R, TColor TopLeft, TColor BottomRight) {
  FillBox(C, TopLeft, TRect(R.Left, R.Top, R.Right, R.Top + 1));
  FillBox(C, TopLeft, TRect(R.Left, R.Top, R.Left + 1, R.Bottom));
  // Drawn after the top and left lines, so the top-right and bottom-left corners take the
  // BottomRight colour.
  FillBox(C, BottomRight, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
  FillBox(C, BottomRight, TRect(R.Right - 1, R.Top, R.Right, R.Bottom));
}

// A slider at Percent in the track R: sunken frame, track, knob.
void DrawSliderBar(TBitmap* B, const TRect& R, int Percent) {
  TCanvas* C = B->Canvas();
  Frame3D(C, R, 0x3F3D3D, 0xFDFDFF);
  const TRect In(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  FillBox(C, 0xAAAAB4, In);
  const int IW = std::max(0, In.Right - In.Left);
  // The knob is sized from the track: with 100 pixels inside, N is 5 and K is 8, so 40 percent
  // puts the knob Round(92 * 0.4) = 37 pixels from the left. Taking K off the travel makes 100
  // percent end flush with the track. The knob stands out N pixels above and below.
  const int N = std::max(2, IW / 20);
  const int K = Round(N * 3 / 2.0);
  const int X = In.Left + Round((IW - K) * Percent / 100.0);
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = 0x737377;
  C->Pen.Style = TPenStyle::psSolid;
  C->Pen.Color = 0x3F3D3D;
  C->Pen.Width = 1;
  C->Rectangle(X, In.Top - N, X + K, In.Bottom + N);
}

int SliderThickness(const TBitmap* B) { return std::max(2, B->Width() / 17); }

// A button-face box with a silver pen holding one slider at Percent, vertically centred.
void DrawSliderBox(TBitmap* B, const TRect& Box, int Percent) {
  TCanvas* C = B->Canvas();
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = clBtnFace;
  C->Pen.Style = TPenStyle::psSolid;
  C->Pen.Color = clSilver;
  C->Pen.Width = 1;
  C->Rectangle(Box);
  const int T = SliderThickness(B);
  // Box gives just the vertical position; the track's left and right ends come from the bitmap's
  // width, inset by the slider's thickness.
  const int Top = Box.Top + (Box.Bottom - Box.Top - T) / 2;
  DrawSliderBar(B, TRect(T, Top, B->Width() - T, Top + T), Percent);
}

// The letter T in the box (L, T, R, B).
void DrawTextGlyph(TCanvas* C, int L, int T, int R, int B, TColor Color) {
  const int BW = R - L, BH = B - T;
  // S is the stroke unit the whole letter is built from. In a box 20 wide S is 2: the top bar is 3
  // high, the stem 5 wide and the foot 13 wide.
  const int S = std::max(1, BW / 10);
  const int Cx = (L + R) / 2;
  C->Brush.Style = TBrushStyle::bsSolid;
  C->Brush.Color = Color;
  C->FillRect(TRect(L, T, R, T + S + 1));
  C->FillRect(TRect(L, T + S, L + S + 1, T + 2 * S + 1));
  C->FillRect(TRect(R - S - 1, T + S, R, T + 2 * S + 1));
  C->FillRect(TRect(Cx - S, T + S, Cx + S + 1, T + S + BH - 2 * S + 1));
  C->FillRect(TRect(Cx - 3 * S, B - S - 1, Cx + 3 * S + 1, B));
}

}  // namespace

void LoadMarkBitmaps() {
  // Thumbnails hold copies of the lock and hide marks, so after a second call existing ones show
  // the old marks until they are drawn again.
  CheckerBrush = CreateTransparentBrush(4);
  HideBitmap = MarkFromRows(HideMark, static_cast<int>(std::size(HideMark)));
  LockBitmap = MarkFromRows(LockMark, static_cast<int>(std::size(LockMark)));
}

void CheckMarkBitmaps() {
  // LockBitmap is the last one made, so its presence means that the other two were made as well.
  if (!LockBitmap) LoadMarkBitmaps();
}

// ---------------------------------------------------------------------------

TLayerNavigator::TLayerNavigator(QWidget* AOwner, TMyImageLayered* Image) : QWidget(AOwner), FImage(Image) {
  setObjectName(QStringLiteral("LayerNavigator"));
  // Qt does not erase the background of such a widget, so PaintTo has to cover the whole area it
  // is asked to paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive just while a button is held, which is what the drag code
  // expects.
  setMouseTracking(false);
  resize(80, 80);
  CheckMarkBitmaps();
  FBtnPrev = new TPrevNextButton(this);
  FBtnPrev->setObjectName(QStringLiteral("BtnPrev"));
  FBtnPrev->SetStyle(TPNStyle::stUp);
  FBtnPrev->SetClickMode(TClickMode::cmMulti);
  FBtnNext = new TPrevNextButton(this);
  FBtnNext->setObjectName(QStringLiteral("BtnNext"));
  FBtnNext->SetStyle(TPNStyle::stDown);
  FBtnNext->SetClickMode(TClickMode::cmMulti);
  FBtnPopup = new TPrevNextButton(this);
  FBtnPopup->setObjectName(QStringLiteral("BtnPopup"));
  FBtnPopup->SetStyle(TPNStyle::stRight);
  connect(FBtnPrev, &TPrevNextButton::OnClick, this, [this] { PrevRowClick(); });
  connect(FBtnNext, &TPrevNextButton::OnClick, this, [this] { NextRowClick(); });
  // Row clicks move the list; the end of the press then brings the buttons' enabled state up to
  // date.
  connect(FBtnPrev, &TPrevNextButton::OnEndClick, this, [this] { ScrollEndClick(); });
  connect(FBtnNext, &TPrevNextButton::OnEndClick, this, [this] { ScrollEndClick(); });
  connect(FBtnPopup, &TPrevNextButton::OnClick, this, [this] { BtnPopupClick(); });
  FBtnPrev->hide();
  FBtnNext->hide();
  FBtnPopup->hide();
  // The first paint builds the thumbnails of an image that already has layers.
  FNeedSynchronize = FImage && FImage->Layers()->Count() > 0;
  if (FImage) FImage->AddListener(this);
}

TLayerNavigator::~TLayerNavigator() {
  // FImage is already null when the image was destroyed first, so a dead image is not called here.
  if (FImage) FImage->RemoveListener(this);
}

const TBitmap* TLayerNavigator::Thumb(int Index) const {
  return Index >= 0 && Index < ThumbCount() ? FThumbs[Index].get() : nullptr;
}

void TLayerNavigator::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // The film tile has the colour painted into it and must be made again.
  if (FUseFilmBorder) CreateFilmBitmap();
  update();
}

void TLayerNavigator::SetShowText(bool Value) {
  if (FShowText == Value) return;
  FShowText = Value;
  // The rebuild waits for the next paint, so several settings changed in a row cost one rebuild.
  FNeedSynchronize = true;
  update();
}

void TLayerNavigator::SetShowThumb(bool Value) {
  if (FShowThumb == Value) return;
  FShowThumb = Value;
  FNeedSynchronize = true;
  update();
}

void TLayerNavigator::SetUseFilmBorder(bool Value) {
  if (FUseFilmBorder == Value) return;
  FUseFilmBorder = Value;
  if (Value)
    CreateFilmBitmap();
  else
    FBmpFilm.reset();
  update();
}

void TLayerNavigator::SetDisableThumbUpdate(bool Value) {
  if (FDisableThumbUpdate == Value) return;
  FDisableThumbUpdate = Value;
  if (!Value) {
    // Changes made while updates were off were not drawn, so the thumbnails are all made again;
    // turning updates off needs no work.
    FNeedSynchronize = true;
    update();
  }
}

void TLayerNavigator::SetLayerNumber(bool Value) {
  if (FLayerNumber == Value) return;
  FLayerNumber = Value;
  update();
}

void TLayerNavigator::RecreateFilmBrush() {
  if (!FUseFilmBorder) return;
  // The tile also contains ParentColor, which SetColor does not cover, so this is the call to make
  // after that colour has changed.
  CreateFilmBitmap();
  update();
}

void TLayerNavigator::CreateFilmBitmap() {
  FBmpFilm = std::make_unique<TBitmap>();
  SetBitmap24(FBmpFilm.get(), FilmWidth, FilmWidth, ColorToRGB(ParentColor));
  TCanvas* C = FBmpFilm->Canvas();
  const TColor Col = ColorToRGB(FColor);
  // The three fills leave columns 3 to 10 of rows 0 to 3 and 10 to 13 in ParentColor; when tiles
  // are stacked, the two halves join into one film hole.
  FillBox(C, Col, TRect(0, 0, 3, 14));
  FillBox(C, Col, TRect(11, 0, 14, 14));
  FillBox(C, Col, TRect(0, 4, 14, 10));
  const TColor Edge = MixColors(Col, clWhite, 0.12);
  FillBox(C, Edge, TRect(0, 0, 1, 14));
  FillBox(C, Edge, TRect(13, 0, 14, 14));
  // Nine equal weights over 9 average each pixel with its neighbours, which softens the hole
  // edges. It comes last so that the light edge lines are softened too.
  ApplyMatrix3x3(FBmpFilm.get(), TConstMatrix3x3{{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0}, 69, BitmapRect(FBmpFilm.get()));
}

// --- Geometry.

int TLayerNavigator::LabelHeight() {
  // Zero means not measured yet. The height is then kept, so a change of Font counts once
  // FTextHeight is back at zero. The tiny bitmap serves just to have a canvas to measure on.
  if (FTextHeight == 0) {
    TBitmap B(1, 1);
    B.Canvas()->Font = Font;
    FTextHeight = B.Canvas()->TextHeight(QStringLiteral("M"));
  }
  return FTextHeight;
}

int TLayerNavigator::RowHeight() {
  // The extra 2 pixels are the frame around the picture. Rows without a picture take their height
  // from the hide mark instead.
  if (FShowThumb) return FThumbH + ShadowSize + 2 * Margin + 2 + (FShowText ? LabelHeight() : 0);
  return (HideBitmap ? HideBitmap->Height() : 0) + 2 * Margin + 1;
}

int TLayerNavigator::ButtonBarHeight() const {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// isVisibleTo also answers correctly while the panel itself is not shown yet, when isVisible would
// be false. The three buttons are shown and hidden together, so one stands for the whole bar.
int TLayerNavigator::VisibleButtonBarHeight() const { return FBtnPopup->isVisibleTo(this) ? ButtonBarHeight() : 0; }

int TLayerNavigator::VisibleRows(bool IgnoreBar) {
  const int H = std::max(1, RowHeight());
  // Division drops a row that fits in part: 250 usable pixels with rows of 60 give 4. At least one
  // row is reported, however small the panel. IgnoreBar asks how many rows would fit if there were
  // no buttons.
  return std::max(1, (height() - TopMargin - (IgnoreBar ? 0 : VisibleButtonBarHeight())) / H);
}

// With no thumbnails this is -1, so loops from FTopItem to it do not run.
int TLayerNavigator::LastVisibleRow() { return std::min(VisibleRows(false) + FTopItem - 1, ThumbCount() - 1); }

int TLayerNavigator::GetHeightNeeded() { return ThumbCount() * RowHeight() + TopMargin; }

int TLayerNavigator::ItemAtPos(int X, int Y) {
  if (ThumbCount() == 0) return -1;
  const int H = RowHeight();
  const int Last = LastVisibleRow();
  for (int Row = FTopItem; Row <= Last; ++Row) {
    const TRect R(0, TopMargin + (Row - FTopItem) * H, width(), TopMargin + (Row - FTopItem + 1) * H);
    // Returns the layer's index, not the row on screen; points that hit no row fall through to -1.
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return RowToIndex(Row);
  }
  return -1;
}

// --- Thumbnails.

int TLayerNavigator::AddThumb(const TBitmap* Bitmap) {
  // The first thumbnail, the background's, fixes the size and scale used for the others. They
  // share FRatio, so the layers keep their relative size and position.
  if (FThumbs.empty() && Bitmap && !Bitmap->Empty()) {
    if (FShowThumb) {
      // A panel too narrow for a picture still keeps a small image area.
      FThumbW = std::max(8, width() - 2 * Margin - ShadowSize - 2 * FilmW() - 2);
      FThumbH = FThumbW * 3 / 4;
      const int BW = Bitmap->Width(), BH = Bitmap->Height();
      bool ByHeight = BH > BW;
      if (!ByHeight) {
        FBkgWidth = FThumbW - 6;
        FRatio = static_cast<double>(BW - 1) / FBkgWidth;
        FBkgHeight = BH == 1 || FRatio <= 0 ? 1 : std::max(1, Round(BH / FRatio));
        // A picture fitted to the width may be too tall and is then fitted to the height. With
        // FThumbW 86, FThumbH is 64; an 800 x 600 background first gives 80 x 60, more than the 58
        // allowed, and ends as 77 x 58.
        ByHeight = FBkgHeight > FThumbH - 6;
      }
      if (ByHeight) {
        FBkgHeight = FThumbH - 6;
        FRatio = static_cast<double>(BH - 1) / FBkgHeight;
        FBkgWidth = BW == 1 || FRatio <= 0 ? 1 : std::max(1, Round(BW / FRatio));
      }
      // A small image is shown at its own size rather than enlarged: 40 x 30 stays 40 x 30.
      if (FRatio < 1) {
        FRatio = 1;
        FBkgWidth = BW;
        FBkgHeight = BH;
      }
    } else {
      // Text rows show no picture, but a one-pixel bitmap keeps the list at one entry per layer.
      FThumbW = 1;
      FThumbH = 1;
    }
  }
  auto T = std::make_unique<TBitmap>();
  SetBitmap24(T.get(), FThumbW, FThumbH, clWhite);
  // Added to the list before it is drawn, because UpdateThumb returns early for an index past the
  // end.
  FThumbs.push_back(std::move(T));
  const int Index = ThumbCount() - 1;
  UpdateThumb(Index);
  UpdateLayout();
  return Index;
}

void TLayerNavigator::UpdateThumb(int Index) {
  if (FDisableThumbUpdate) return;
  if (!FShowThumb) {
    update();
    return;
  }
  TLayerItem* L = FImage ? FImage->Layers()->GetItem(Index) : nullptr;
  if (!L || Index >= ThumbCount()) return;
  TBitmap A;
  const bool IsBitmap = L->LayerType == TLayerType::ltBitmap;
  if (IsBitmap) {
    SetBitmap24(&A, FBkgWidth, FBkgHeight, clWhite);
    // The checkerboard goes down first and shows wherever the layer copied over it lets it
    // through.
    TileRect24(CheckerBrush.get(), &A, 0, 0, BitmapRect(&A));
    const TBitmap* B = L->Bitmap();
    if (B && !B->Empty()) {
      // With FRatio 10, a 200 x 50 layer at (100, -30) becomes 20 x 5 at (10, -3). The lower bound
      // of 1 keeps a tiny layer from vanishing.
      const int W = std::max(1, Round(B->Width() / FRatio));
      const int H = std::max(1, Round(B->Height() / FRatio));
      const TPoint P(Round(L->Pos.X / FRatio), Round(L->Pos.Y / FRatio));
      TBitmap S;
      SetBitmap24(&S, W, H, clWhite);
      StretchRect24Bicubic(B, BitmapRect(B), &S, TRect(0, 0, W, H), NoClipRect);
      std::unique_ptr<TBitmap> M;
      if (L->Mask() && !L->Mask()->Empty()) {
        M = std::make_unique<TBitmap>();
        SetBitmap24(M.get(), W, H, clWhite);
        StretchRect24Bilinear(L->Mask(), BitmapRect(L->Mask()), M.get(), TRect(0, 0, W, H), NoClipRect);
      } else if (B->Transparent) {
        // The transparent colour and a one-pixel rim around it show the checkerboard.
        M = std::make_unique<TBitmap>();
        SetBitmap24(M.get(), W, H, clWhite);
        // The key colour is compared on the scaled copy, where blending has changed the pixels
        // next to it; the rim added below takes those in.
        const TRGB Key = ColorToTRGB(ColorToRGB(B->TransparentColor()));
        for (int Y = 0; Y < H; ++Y) {
          const TRGB* SR = RGBRow(&S, Y);
          TRGB* MR = RGBRow(M.get(), Y);
          for (int X = 0; X < W; ++X)
            if (SR[X].Blue == Key.Blue && SR[X].Green == Key.Green && SR[X].Red == Key.Red) MR[X] = TRGB{0, 0, 0};
        }
        GrowMask(M.get(), 1, BitmapRect(M.get()), false);
        // Up to here the key's pixels are black; the inversion turns them white, which is what
        // lets the checkerboard through in the copy below.
        Negative(M.get(), BitmapRect(M.get()));
      }
      CopyRect24MaskOpacity(&S, BitmapRect(&S), &A, P.X, P.Y, BitmapRect(&A), L->Opacity, M.get());
    }
  } else {
    GetParamsBitmap(Index, &A);
  }
  TBitmap* T = FThumbs[Index].get();
  SetBitmap24(T, FThumbW, FThumbH, clWhite);
  // The picture is centred in a white cell. The 6 pixels kept free when the size was chosen leave
  // room for the outline drawn just outside it.
  const int X = (FThumbW - A.Width()) / 2, Y = (FThumbH - A.Height()) / 2;
  CopyBitmap24At(&A, T, X, Y);
  if (IsBitmap) {
    T->Canvas()->Brush.Style = TBrushStyle::bsSolid;
    T->Canvas()->Brush.Color = clSilver;
    T->Canvas()->FrameRect(TRect(X - 1, Y - 1, X + A.Width() + 1, Y + A.Height() + 1));
  }
  // The lock sits at the bottom right and the hide mark at the bottom left, so a layer can show
  // both. They become part of the thumbnail, so a change of either state needs UpdateThumb.
  if (L->Locked && LockBitmap)
    CopyBitmap24At(LockBitmap.get(), T, FThumbW - LockBitmap->Width() - 1, FThumbH - LockBitmap->Height() - 1);
  if (!L->Visible && HideBitmap) CopyBitmap24At(HideBitmap.get(), T, 1, FThumbH - HideBitmap->Height() - 1);
  update();
}

void TLayerNavigator::GetParamsBitmap(int Index, TBitmap* Dest) {
  if (!Dest) return;
  SetBitmap24(Dest, std::max(1, FThumbW - 4), std::max(1, FThumbH - 4), clWhite);
  TLayerItem* L = FImage ? FImage->Layers()->GetItem(Index) : nullptr;
  if (!L) return;
  TCanvas* C = Dest->Canvas();
  const int W = Dest->Width(), H = Dest->Height();
  // The symbol takes the upper two thirds and the slider box the rest: with a height of 60, A is
  // 40 and the box runs from 43 to 60.
  const int A = Round(H * 2 / 3.0);
  switch (L->LayerType) {
    case TLayerType::ltData: {
      int G = Round((A - 4) * 9 / 10.0);
      // An odd size gives the letter a middle column for its stem. With A at 40, Round(36 * 0.9)
      // is 32 and becomes 33.
      if (G % 2 == 0) ++G;
      const int Left = (W - G) / 2;
      // The light copy, one pixel lower and to the right, is drawn first and serves as the
      // letter's shadow.
      DrawTextGlyph(C, Left + 1, 3, Left + G + 1, A + 1, 0xBCBCBD);
      DrawTextGlyph(C, Left, 2, Left + G, A, 0x333335);
      DrawSliderBox(Dest, TRect(0, A + 3, W, H), 30);
      break;
    }
    case TLayerType::ltColor: {
      const TRect Band(0, 0, W, A + 1);
      TileRect24(CheckerBrush.get(), Dest, 0, 0, Band);
      // The opacity in percent becomes a byte: 50 gives 127. The clamp comes before the cast,
      // which would otherwise wrap a value outside 0 to 255.
      ApplyColorTint(Dest, L->Color, static_cast<uint8_t>(std::clamp<int>(L->Opacity * 255 / 100, 0, 255)),
                     L->Color2 != 0, Band);
      C->Brush.Style = TBrushStyle::bsSolid;
      C->Brush.Color = clSilver;
      C->FrameRect(Band);
      // The knob's position is a fixed part of the symbol and does not show the layer's opacity.
      DrawSliderBox(Dest, TRect(0, A + 3, W, H), 60);
      break;
    }
    case TLayerType::ltAdjust: {
      C->Brush.Style = TBrushStyle::bsSolid;
      C->Brush.Color = clBtnFace;
      C->Pen.Style = TPenStyle::psSolid;
      C->Pen.Color = clSilver;
      C->Pen.Width = 1;
      C->Rectangle(0, 0, W, H);
      const int T = SliderThickness(Dest);
      const double H3 = H / 3.0;
      const int Percents[3] = {40, 80, 20};
      for (int I = 0; I < 3; ++I) {
        // Each slider is centred in its own third of the height.
        const int Top = Round(I * H3 + (H3 - T) / 2);
        DrawSliderBar(Dest, TRect(T, Top, W - T, Top + T), Percents[I]);
      }
      break;
    }
    default: break;
  }
}

// --- Rebuilding and the highlight.

void TLayerNavigator::DoSynchronize() {
  // Cleared before the work, so that nothing called during the rebuild finds it still due.
  FNeedSynchronize = false;
  FLayerIndex = -1;
  FThumbs.clear();
  if (FImage && FImage->Layers()->Count() > 0) {
    // The background's bitmap is passed because it sets the geometry; the later thumbnails find
    // that geometry ready and need no bitmap here.
    AddThumb(FImage->Layers()->GetItem(0)->Bitmap());
    for (int I = 1; I < FImage->Layers()->Count(); ++I) AddThumb(nullptr);
    FLayerIndex = FImage->LayerIndex();
  }
  UpdateLayout();
  // Sent after a rebuild even when the current layer is the same as before.
  emit OnSelectLayer();
}

void TLayerNavigator::Synchronize(bool Immediate) {
  FNeedSynchronize = true;
  if (Immediate) DoSynchronize();
  update();
}

void TLayerNavigator::Clear() {
  FThumbs.clear();
  update();
}

void TLayerNavigator::ResetLayerIndex() {
  // Does nothing when the copy already agrees with the image, so it can follow SetLayerIndex even
  // if the image's own event came first, without a second signal.
  if (!FImage || FImage->LayerIndex() == FLayerIndex) return;
  FLayerIndex = FImage->LayerIndex();
  update();
  emit OnSelectLayer();
}

void TLayerNavigator::ImageAutoSelectLayer() {
  ResetLayerIndex();
  MakeCurrentLayerVisible();
}

void TLayerNavigator::MakeCurrentLayerVisible() {
  if (ThumbCount() == 0) return;
  // RowToIndex serves in both directions, from row to layer and from layer to row, so it must stay
  // its own inverse.
  const int Row = RowToIndex(FLayerIndex);
  if (Row >= FTopItem && Row <= LastVisibleRow()) return;
  const int Count = ThumbCount();
  // FTopItem itself is the loop variable because LastVisibleRow depends on it. The first position
  // that shows the row wins: with 10 rows, 4 of them visible, row 6 gives a top of 3. If none
  // does, the list goes back to the top.
  for (FTopItem = 0; FTopItem < Count; ++FTopItem)
    if (Row >= FTopItem && Row <= LastVisibleRow()) break;
  if (FTopItem >= Count) FTopItem = 0;
  UpdateButtons();
  update();
}

void TLayerNavigator::UpdateLayout() {
  const int Count = ThumbCount();
  // The fit is tested as if there were no button bar, since the bar is needed just when the rows
  // do not fit without it.
  if (VisibleRows(true) >= Count) {
    FBtnPrev->hide();
    FBtnNext->hide();
    FBtnPopup->hide();
    FTopItem = 0;
  } else {
    const int I = IsSystemStyle() ? 1 : 0;
    const int B = ButtonBarHeight();
    const int PH = B - 2 * I, PW = B - 2 * I + 3;
    const int PL = width() - PW - I, Top = height() - PH - I;
    FBtnPopup->setGeometry(PL, Top, PW, PH);
    // The two scroll buttons share the space left of the popup button, and the second takes the
    // rounding rest. With a width of 81, a bar of 17 and I = 1, they are 29 and 30 wide.
    const int UW = (width() - PW - 4 * I) / 2;
    FBtnPrev->setGeometry(I, Top, UW, PH);
    const int DL = I + UW + I;
    FBtnNext->setGeometry(DL, Top, PL - DL - I, PH);
    FBtnPrev->show();
    FBtnNext->show();
    FBtnPopup->show();
    // Asked after the buttons are shown, because their bar then counts against the height.
    const int V = VisibleRows(false);
    // Pulls the list down after a removal so that no empty rows stay at the end: with 5
    // thumbnails, 4 visible and a top of 3, the top becomes 1.
    if (Count - FTopItem < V) FTopItem = std::max(0, Count - V);
  }
  UpdateButtons();
}

void TLayerNavigator::UpdateButtons() {
  FBtnPopup->setEnabled(true);
  FBtnPrev->setEnabled(FTopItem > 0);
  FBtnNext->setEnabled(LastVisibleRow() < ThumbCount() - 1);
}

void TLayerNavigator::PrevRowClick() {
  // The button is not disabled here at the end of the list; that waits for ScrollEndClick, so it
  // stays enabled while it is held.
  if (FTopItem > 0) {
    --FTopItem;
    update();
  }
}

void TLayerNavigator::NextRowClick() {
  if (LastVisibleRow() < ThumbCount() - 1) {
    ++FTopItem;
    update();
  }
}

void TLayerNavigator::ScrollEndClick() { UpdateButtons(); }

// --- Layer operations.

void TLayerNavigator::AddBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  // Like the operations after it, this needs a live FImage and leaves FThumbs alone: the list
  // follows through the image's events.
  FImage->AddBackground(Bitmap, Mask, Caption);
}

void TLayerNavigator::AddBitmapAsBackground(const TBitmap* Bitmap, const QString& Caption) {
  FImage->AddBitmapAsBackground(Bitmap, Caption);
}

void TLayerNavigator::InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg,
                                          const QString& Caption) {
  FImage->InsertNewBackground(Bitmap, Mask, TransparentBkg, Caption);
}

int TLayerNavigator::AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, int Opacity,
                              const QString& Caption) {
  return FImage->InsertLayer(Bitmap, Mask, Pos, Opacity, Caption);
}

int TLayerNavigator::AddBitmapAsLayer(const TBitmap* Bitmap, TPoint Pos, int Opacity, const QString& Caption) {
  return FImage->InsertBitmapAsLayer(Bitmap, Pos, Opacity, Caption);
}

int TLayerNavigator::AddLayerColor(TColor Color, int Opacity, bool Invert, const QString& Caption) {
  return FImage->InsertLayerColor(Color, Opacity, Invert, Caption);
}

int TLayerNavigator::AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, int Opacity, const QString& Caption) {
  return FImage->InsertLayerAdjust(AdjustInfos, Opacity, Caption);
}

int TLayerNavigator::AddLayerData(TLayerData* Data, const QString& Caption) {
  return FImage->InsertLayerData(Data, Caption);
}

int TLayerNavigator::DuplicateLayer(int Index, const QString& Caption) {
  return FImage->InsertDuplicateLayer(Index, Caption);
}

void TLayerNavigator::DeleteLayer(int Index) { FImage->DeleteLayer(Index); }

void TLayerNavigator::DeleteBackground(bool DeleteMask) { FImage->DeleteBackground(DeleteMask); }

void TLayerNavigator::MergeWithPrevious(bool AutoCrop) { FImage->MergeWithPrevious(AutoCrop); }

void TLayerNavigator::Move(int CurIndex, int NewIndex, bool DoEvent) {
  const int Count = FImage->Layers()->Count();
  if (CurIndex <= 0 || CurIndex > Count - 1) return;
  // The background never moves: no layer may take its place either.
  if (NewIndex <= 0 || NewIndex > Count - 1) return;
  FImage->MoveLayer(CurIndex, NewIndex);
  // Sent after the image has moved the layer, so a handler already sees the new order. Equal
  // indexes are reported as well; the image window's handler ignores them.
  if (DoEvent) emit OnChangeLayerIndex(CurIndex, NewIndex);
}

// --- Following the image.

void TLayerNavigator::InsertThumb(int Index) {
  auto T = std::make_unique<TBitmap>();
  SetBitmap24(T.get(), FThumbW, FThumbH, clWhite);
  // Goes into the list before it is drawn, because UpdateThumb draws the layer that has the same
  // index in the image.
  FThumbs.insert(FThumbs.begin() + Index, std::move(T));
  UpdateThumb(Index);
  UpdateLayout();
}

void TLayerNavigator::DocumentChanged(const TDocumentEvent& Event) {
  if (Event.Change == TDocumentChange::Destroyed) {
    // Drops everything that refers to the image, a due rebuild included; the next paint then just
    // fills the panel with its colour.
    FImage = nullptr;
    FThumbs.clear();
    FLayerIndex = -1;
    FNeedSynchronize = false;
    update();
    return;
  }
  if (!FImage) return;
  // A rebuild that is due takes every change with it.
  const bool Pending = FNeedSynchronize;
  const int Count = FImage->Layers()->Count();
  switch (Event.Change) {
    case TDocumentChange::LayerInserted:
      if (Pending) break;
      // The image already holds the new layer when the event arrives, so 3 thumbnails must meet 4
      // layers; any other count means the list is out of step.
      if (FThumbs.empty() || Event.Index < 0 || Event.Index > ThumbCount() || ThumbCount() + 1 != Count) {
        // The first layer fixes the thumbnails' geometry; a list out of step is rebuilt.
        DoSynchronize();
        break;
      }
      InsertThumb(Event.Index);
      break;
    case TDocumentChange::LayerRemoved:
      if (Pending) break;
      // Here the layer is already gone from the image, so the thumbnails must be exactly one more
      // than the layers.
      if (Event.Index < 0 || Event.Index >= ThumbCount() || ThumbCount() - 1 != Count) {
        DoSynchronize();
        break;
      }
      FThumbs.erase(FThumbs.begin() + Event.Index);
      UpdateLayout();
      break;
    case TDocumentChange::LayerMoved:
      if (Pending) break;
      if (Event.Index < 0 || Event.Index >= ThumbCount() || Event.NewIndex < 0 || Event.NewIndex >= ThumbCount()) {
        DoSynchronize();
        break;
      }
      {
        // Taken out first and inserted into the shortened list, the thumbnail ends exactly at
        // NewIndex: a b c d with 1 moved to 3 becomes a c d b. The pictures stay valid and are not
        // drawn again.
        auto T = std::move(FThumbs[Event.Index]);
        FThumbs.erase(FThumbs.begin() + Event.Index);
        FThumbs.insert(FThumbs.begin() + Event.NewIndex, std::move(T));
      }
      break;
    case TDocumentChange::LayerChanged:
      if (!Pending) UpdateThumb(Event.Index);
      break;
    case TDocumentChange::LayersReset:
      DoSynchronize();
      break;
    case TDocumentChange::Size:
      // The thumbnails take their geometry from the background: all are made again, at
      // the next paint, once the command that resized the background has drawn it.
      FNeedSynchronize = true;
      break;
    case TDocumentChange::CurrentLayer:
      ResetLayerIndex();
      break;
    default:
      break;
  }
  update();
}

// --- Painting.

QString TLayerNavigator::RowCaption(int Index) const {
  TLayerItem* L = FImage ? FImage->Layers()->GetItem(Index) : nullptr;
  if (!L) return QString();
  QString S = L->DisplayCaption();
  // The background keeps its plain caption; layer 2 named Sky reads "Sky (2)".
  if (FLayerNumber && Index > 0) S = QStringLiteral("%1 (%2)").arg(S).arg(Index);
  return S;
}

void TLayerNavigator::PaintTo(TBitmap* Dest, const TRect& Clip) {
  // A postponed rebuild happens here, before the row geometry below is worked out from the
  // thumbnails.
  if (FNeedSynchronize) DoSynchronize();
  TCanvas* C = Dest->Canvas();
  const TColor Col = ColorToRGB(FColor);
  const int W = width(), H = height();
  const int Film = FilmW();
  if (FThumbs.empty()) {
    FillBox(C, Col, Clip);
    return;
  }
  if (TopMargin > 0) FillBox(C, Col, TRect(Film, 0, W - Film, TopMargin));
  const int RH = RowHeight();
  TRect RowRect(Film, TopMargin, W - Film, TopMargin + RH);
  TRect ThumbRect(Film + Margin, TopMargin + Margin, Film + Margin + FThumbW + ShadowSize + 2,
                  TopMargin + Margin + FThumbH + ShadowSize + 2);
  const int Last = LastVisibleRow();
  const int Count = ThumbCount();
  // Both rectangles advance in the loop header, so a row skipped for lying outside Clip still
  // moves them on.
  for (int Row = FTopItem; Row <= Last; ++Row, OffsetRect(RowRect, 0, RH), OffsetRect(ThumbRect, 0, RH)) {
    TRect Meet;
    if (!IntersectRect(Meet, RowRect, Clip)) continue;
    const int Index = RowToIndex(Row);
    // A single layer is not highlighted, as there is nothing to tell it apart from.
    const bool Current = Index == FLayerIndex && Count > 1;
    TLayerItem* L = FImage->Layers()->GetItem(Index);
    TRect R = RowRect;
    if (FShowThumb) {
      FillBox(C, Col, RowRect);
      if (Current) {
        // The current layer has a two-pixel frame in place of the shadow, and D shifts it towards
        // the middle of the space for picture and shadow. Once the frame is taken off, R is again
        // the thumbnail's own size.
        const int D = ShadowSize / 2 - 1;
        R = TRect(ThumbRect.Left + D, ThumbRect.Top + D, ThumbRect.Left + D + FThumbW + 4,
                  ThumbRect.Top + D + FThumbH + 4);
        Frame(C, ColorToRGB(DragColor), R, 2);
        InflateRect(R, -2, -2);
      } else {
        R = TRect(ThumbRect.Left, ThumbRect.Top, ThumbRect.Left + FThumbW + 2, ThumbRect.Top + FThumbH + 2);
        DrawShadowOnCanvas(C, R, ShadowSize, 60, Col, true, true);
        if (FUseFilmBorder)
          Frame3D(C, R, Col, Col);
        else
          Frame3D(C, R, 0xCDCDCD, 0x575757);
        InflateRect(R, -1, -1);
      }
      C->Draw(R.Left, R.Top, FThumbs[Index].get());
    }
    if (FShowText) {
      // Set again for each row because the current row adds an underline that must not reach the
      // next one.
      C->Font = Font;
      C->Font.Color = ColorToRGB(Font.Color);
      const QString Text = RowCaption(Index);
      if (FShowThumb) {
        TRect TB(RowRect.Left, R.Bottom + 1, RowRect.Right, RowRect.Bottom);
        TB.Top += Current ? 1 : ShadowSize;
        FillBox(C, Col, TB);
        if (Current) {
          TB.Top += ShadowSize / 2 - 1;
          C->Font.Style = static_cast<TFontStyles>(C->Font.Style | TFontStyle::fsUnderline);
        }
        C->Brush.Style = TBrushStyle::bsClear;
        const int TW = C->TextWidth(Text);
        C->TextOut(TB.Left + (TB.Right - TB.Left - TW) / 2, TB.Top, Text);
      } else {
        const TColor Tone = MixColors(Col, FUseFilmBorder ? clWhite : clBlack, 0.33);
        GradientFillRect(C, RowRect, Tone, Col, true);
        TRect Box = RowRect;
        Box.Bottom -= 1;
        if (Current) {
          Frame(C, ColorToRGB(DragColor), Box, 2);
          InflateRect(Box, -2, -2);
          // The frame of 2 and this one of Margin - 2 add up to Margin, so the text starts at the
          // same place whether or not the row is current.
          Frame(C, Col, Box, Margin - 2);
          InflateRect(Box, -(Margin - 2), -(Margin - 2));
        } else {
          Frame(C, Col, Box, Margin);
          InflateRect(Box, -Margin, -Margin);
        }
        // Places a mark at the right end of Box and shortens Box by its width and a gap of 2. The
        // hide mark therefore sits outermost, the lock to its left, and the text keeps what
        // remains.
        auto PutMark = [&](const TBitmap* Mark) {
          C->Draw(Box.Right - Mark->Width(), Box.Top, const_cast<TBitmap*>(Mark));
          Box.Right -= Mark->Width() + 2;
          FillBox(C, Col, TRect(Box.Right, Box.Top, Box.Right + 2, Box.Bottom));
        };
        if (L && !L->Visible && HideBitmap) PutMark(HideBitmap.get());
        if (L && L->Locked && LockBitmap) PutMark(LockBitmap.get());
        FillBox(C, Col, Box);
        Box.Top += ((HideBitmap ? HideBitmap->Height() : 0) - LabelHeight()) / 2;
        C->Brush.Style = TBrushStyle::bsClear;
        C->TextOut(Box.Left, Box.Top, Text);
      }
      C->Brush.Style = TBrushStyle::bsSolid;
    }
  }
  // After the loop RowRect lies just below the last row, so this fills what is left down to the
  // button bar.
  FillBox(C, Col, TRect(Film, RowRect.Top, W - Film, H - VisibleButtonBarHeight()));
  if (FMarkerShown && FDragState == 3) {
    TRect Bar;
    if (FShowThumb) {
      const int L0 = (W - FThumbW - ShadowSize) / 2 - 1;
      Bar = TRect(L0, FMarkerY, L0 + FThumbW + 2, FMarkerY + 2);
    } else {
      Bar = TRect(Film + Margin, FMarkerY, W - Margin - Film, FMarkerY + 2);
    }
    const TColor DC = ColorToRGB(DragColor);
    FillBox(C, DC, Bar);
    // The end pieces are 4 pixels high against the bar's 2, which makes the drop marker easier to
    // see.
    FillBox(C, DC, TRect(Bar.Left - 2, Bar.Top - 1, Bar.Left, Bar.Top + 3));
    FillBox(C, DC, TRect(Bar.Right, Bar.Top - 1, Bar.Right + 2, Bar.Top + 3));
  }
  PaintButtonBar(C);
  DrawFilmBorders(C);
}

void TLayerNavigator::PaintButtonBar(TCanvas* C) {
  if (!FBtnPopup->isVisibleTo(this)) return;
  const TColor Back = IsSystemStyle() ? ColorToRGB(clBtnFace) : ColorToRGB(UILineColor);
  FillBox(C, Back, TRect(0, height() - ButtonBarHeight(), width(), height()));
}

void TLayerNavigator::DrawFilmBorders(TCanvas* C) {
  if (!FUseFilmBorder || !FBmpFilm) return;
  const int Bottom = height() - VisibleButtonBarHeight();
  TileBitmap(C, TRect(0, 0, FilmWidth, Bottom), FBmpFilm.get());
  TileBitmap(C, TRect(width() - FilmWidth, 0, width(), Bottom), FBmpFilm.get());
}

void TLayerNavigator::paintEvent(QPaintEvent* Event) {
  if (!FBuffer) FBuffer = std::make_unique<TBitmap>();
  EnsureBitmap24(FBuffer.get(), std::max(1, width()), std::max(1, height()), clWhite);
  const QRect Q = Event->rect();
  // QRect's right and bottom are the last pixels inside, while a TRect ends one past them, hence
  // the + 1.
  PaintTo(FBuffer.get(), TRect(Q.left(), Q.top(), Q.right() + 1, Q.bottom() + 1));
  QPainter P(this);
  P.drawImage(Q, FBuffer->View(), Q);
}

void TLayerNavigator::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Redoes the rows and buttons; the thumbnails keep their size until the next rebuild.
  UpdateLayout();
}

// --- Mouse.

void TLayerNavigator::mousePressEvent(QMouseEvent* Event) {
  const TPoint P(Event->position().toPoint().x(), Event->position().toPoint().y());
  // Another button pressed during a drag cancels it: the marker goes and the layer stays where it
  // was.
  if (FDragState == 3) {
    unsetCursor();
    FMarkerShown = false;
    update();
  }
  // The states are 0 for idle, 1 for a right press whose release opens the menu, 2 for a left
  // press that may become a drag, and 3 for a drag under way.
  FDragState = 0;
  int Item = -1;
  if (ThumbCount() > 0) {
    Item = ItemAtPos(P.X, P.Y);
    if (Item >= 0 && Item != FLayerIndex) {
      FImage->SetLayerIndex(Item);
      ResetLayerIndex();
    }
  }
  const Qt::MouseButtons Buttons = Event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
  const bool Single = Buttons == Qt::LeftButton || Buttons == Qt::RightButton || Buttons == Qt::MiddleButton;
  // Two buttons held together start nothing. The type is checked because Qt's default double-click
  // handler calls this method again, and that must not start a drag.
  if (Single && Event->type() != QEvent::MouseButtonDblClick) {
    if (Event->button() == Qt::RightButton && PopupMenu && Item >= 0) {
      FDragState = 1;
    } else if (Event->button() == Qt::LeftButton && FImage && FImage->Layers()->Count() > 2 && Item > 0) {
      // A drag needs the background and two more layers, since the background stays in place and a
      // lone layer has nowhere to go.
      FDragState = 2;
      FPtOriginDrag = P;
    }
  }
  QWidget::mousePressEvent(Event);
}

void TLayerNavigator::mouseDoubleClickEvent(QMouseEvent* Event) {
  FDragState = 0;
  QWidget::mouseDoubleClickEvent(Event);
  if (Event->button() == Qt::LeftButton) {
    const QPoint Q = Event->position().toPoint();
    emit OnDblClick(Q.x(), Q.y());
  }
}

void TLayerNavigator::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint Q = Event->position().toPoint();
  // More than 3 pixels on either axis turn the press into a drag, so a slightly shaky click just
  // selects.
  if (FDragState == 2 && (std::abs(Q.x() - FPtOriginDrag.X) > 3 || std::abs(Q.y() - FPtOriginDrag.Y) > 3)) {
    FDragState = 3;
    FDraggedItem = ItemAtPos(Q.x(), Q.y());
    // By now the pointer may be over the background or outside the rows; the press point is then
    // used, which was on a layer above the background.
    if (FDraggedItem < 1) FDraggedItem = ItemAtPos(FPtOriginDrag.X, FPtOriginDrag.Y);
    FTargetItem = FDraggedItem;
    FMarkerShown = false;
  }
  if (FDragState == 3) DrawDragMarker(Q.x(), Q.y());
  QWidget::mouseMoveEvent(Event);
}

void TLayerNavigator::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint Q = Event->position().toPoint();
  // The state is cleared before the menu opens or the layer moves, so neither runs with a drag
  // still marked as active.
  const int State = FDragState;
  FDragState = 0;
  if (State == 1 && PopupMenu) {
    PopupMenu->popup(mapToGlobal(Q));
  } else if (State == 3) {
    FMarkerShown = false;
    unsetCursor();
    Move(FDraggedItem, FTargetItem, true);
    update();
  }
  QWidget::mouseReleaseEvent(Event);
}

void TLayerNavigator::DrawDragMarker(int X, int Y) {
  setCursor(rect().contains(X, Y) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  int T = ItemAtPos(X, Y);
  // Over the background or outside the rows the target falls back to the dragged layer, which
  // hides the marker and leaves the order unchanged on release.
  if (T < 1) T = FDraggedItem;
  if (T == FTargetItem) return;
  FTargetItem = T;
  FMarkerShown = T != FDraggedItem;
  if (FMarkerShown) {
    const int Y0 = TopMargin + RowHeight() * (RowToIndex(T) - FTopItem);
    // Dragging down puts the marker at the bottom of the target row, dragging up at its top, which
    // is the side where the layer will land.
    if (Y > FPtOriginDrag.Y)
      FMarkerY = FShowThumb ? Y0 + FThumbH + Margin + 2 : Y0 + RowHeight() - 2;
    else
      FMarkerY = FShowThumb ? Y0 + Margin - 2 : Y0 + Margin - 3;
  }
  // Painted at once rather than queued, and reached only when the target has changed.
  repaint();
}

// --- The layer list popup.

void TLayerNavigator::BuildLayersPopup() {
  if (!FPopupLayers) {
    FPopupLayers = new QMenu(this);
    FPopupLayers->setObjectName(QStringLiteral("PopupLayers"));
    connect(FPopupLayers, &QMenu::aboutToHide, this, [this] { FDateCloseUp = NowMs(); });
  }
  // The menu is refilled at each opening, so the layer indexes its items carry match the image at
  // that moment.
  FPopupLayers->clear();
  const int Count = FImage->Layers()->Count();
  auto AddItem = [&](const QString& Text, int Tag) {
    QAction* A = FPopupLayers->addAction(Text);
    A->setData(Tag);
    if (Tag == FImage->LayerIndex()) {
      QFont F = A->font();
      F.setBold(true);
      A->setFont(F);
    }
    connect(A, &QAction::triggered, this, [this, Tag] {
      FImage->SetLayerIndex(Tag);
      ResetLayerIndex();
      MakeCurrentLayerVisible();
    });
  };
  // Highest index first, with the background set apart below the separator.
  for (int I = Count - 1; I >= 1; --I)
    AddItem(QStringLiteral("%1. %2").arg(I).arg(FImage->Layers()->GetItem(I)->DisplayCaption()), I);
  FPopupLayers->addSeparator();
  if (Count > 0) AddItem(FImage->Layers()->GetItem(0)->DisplayCaption(), 0);
  if (RegisterPopupMenu) OwnerDrawMenu(FPopupLayers);
}

void TLayerNavigator::BtnPopupClick() {
  // A click on the button while the menu is open first closes the menu. Without this pause the
  // same click would open it again: closed at 1000 ms, a click at 1120 is ignored and one at 1400
  // opens it.
  if (FDateCloseUp != 0 && NowMs() - FDateCloseUp < 300) return;
  BuildLayersPopup();
  const QRect G = FBtnPopup->geometry();
  FPopupLayers->popup(mapToGlobal(QPoint(G.right() + 1, G.bottom() + 1)));
}
