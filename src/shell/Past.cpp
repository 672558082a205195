// The clipboard companion data, reading images off the system clipboard, and the paste
// operations of the Edit menu.
#include "shell/Past.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <new>

#include "commands/CommandRunner.h"
#include "commands/PasteCommands.h"
#include "document/LayersPanel.h"
#include "document/MyGraphic.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"
#include "texts/TextStore.h"
#include "files/ClipboardImage.h"
#include "files/Pattern.h"
#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "platform/BmpCodec.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"
#include "document/SelectionMask.h"

namespace {

// The one instance behind CurrentClipboardData. It holds what the system clipboard does not carry
// back exactly: mask, key colour, opacity, blend mode and origin of the last copy.
TClipboardData GlobalClipboardData;

QClipboard* SystemClipboard() { return QGuiApplication::clipboard(); }

// A 24-bit view of B: B itself, or a converted copy held in Hold.
const TBitmap* As24(const TBitmap* B, TBitmap& Hold) {
  // No copy is made here and Hold stays untouched; otherwise the result points into Hold, so Hold
  // must live as long as the returned pointer is used.
  if (B->PixelFormat() == TPixelFormat::pf24bit) return B;
  Hold.Assign(B);
  Hold.SetPixelFormat(TPixelFormat::pf24bit);
  return &Hold;
}

TColor Pixel24(const TBitmap* B, int X, int Y) {
  // Pixels are three bytes in blue, green, red order, so B must be 24 bits and X, Y inside it.
  const uint8_t* P = B->ScanLine(Y) + X * 3;
  return RGB(P[2], P[1], P[0]);
}

// Bmp (24 bits) with Mask (0 opaque .. 255 transparent; may be empty or smaller) as an
// image with an alpha channel, or without one when there is no mask.
QImage ToClipboardImage(const TBitmap* Bmp, const TBitmap* Mask) {
  const int W = Bmp->Width(), H = Bmp->Height();
  const bool WithMask = Mask && !Mask->Empty();
  QImage Img(W, H, WithMask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // QImage signals a failed allocation by a null image, not by an exception, so it is turned into
  // one before the rows are written.
  if (Img.isNull()) throw std::bad_alloc();
  TBitmap Hold;
  const TBitmap* M = WithMask ? As24(Mask, Hold) : nullptr;
  // Number of columns the mask covers. Pixels to the right of it, like rows below it, come out
  // opaque.
  const int MW = M ? std::min(W, M->Width()) : 0;
  for (int y = 0; y < H; ++y) {
    const uint8_t* S = Bmp->ScanLine(y);
    const uint8_t* MR = M && y < M->Height() ? M->ScanLine(y) : nullptr;
    auto* D = reinterpret_cast<QRgb*>(Img.scanLine(y));
    for (int x = 0; x < W; ++x, S += 3) {
      // The mask counts transparency and the image counts opacity, hence the inversion: mask 0
      // gives alpha 255, 100 gives 155, 255 gives 0. One byte of the three is read, the mask being
      // grey.
      const int A = MR && x < MW ? 255 - MR[x * 3] : 255;
      D[x] = qRgba(S[2], S[1], S[0], A);
    }
  }
  return Img;
}

// The clipboard's image types in the order they are tried.
QStringList ImageTypesOf(const QMimeData* M) {
  static const char* const Preferred[] = {"image/png", "image/bmp", "image/x-bmp", "image/x-ms-bmp", "image/jpeg"};
  QStringList Types;
  const QStringList Offered = M->formats();
  for (const char* P : Preferred)
    if (Offered.contains(QLatin1String(P), Qt::CaseInsensitive)) Types << QString::fromLatin1(P);
  // Other image types follow in the order offered; the case-insensitive test keeps a preferred
  // type from being listed twice.
  for (const QString& F : Offered)
    if (F.startsWith(QLatin1String("image/"), Qt::CaseInsensitive) && !Types.contains(F, Qt::CaseInsensitive))
      Types << F;
  return Types;
}

// The top-left corner of W x H centred in the visible part of the active view (the whole
// image when nothing is visible), then moved inside the image: a picture larger than the
// view or the image starts at the image's edge, never before it.
TPoint CenterInVisibleArea(TMainForm* Main, int W, int H) {
  TRect V;
  if (ActiveImageForm() && ActiveImageForm()->View)
    V = ActiveImageForm()->View->ClientToBmp(ActiveImageForm()->View->ImgVisibleRect());
  const TBitmap* Bkg = Main->LeFond();
  const int IW = Bkg ? Bkg->Width() : W, IH = Bkg ? Bkg->Height() : H;
  if (V.IsEmpty()) V = TRect(0, 0, IW, IH);
  // With an 800 wide image whose visible part starts at 500 and is 300 wide, a 400 wide picture
  // gets X = 500 + (300 - 400) / 2 = 450. It would end at 850, so the next step moves it back to
  // 400.
  int X = V.Left + (V.Width() - W) / 2, Y = V.Top + (V.Height() - H) / 2;
  if (X + W > IW) X = IW - W;
  if (Y + H > IH) Y = IH - H;
  // The clamp to 0 must come after the right and bottom ones: a picture 1000 wide in an 800 wide
  // image has just been given X = -200.
  return TPoint(std::max(X, 0), std::max(Y, 0));
}

bool SmoothEdges() { return !SelectionNoSmoothing(); }

// Runs Record with Values on the active document, handed the picture B and its mask M
// (empty: none).
void RunPaste(const TCommandRecord& Record, const TCommandValues& Values, const TBitmap& B, const TBitmap& M) {
  // Run keeps plain pointers to the caller's bitmaps, which therefore have to outlive the
  // RunDocument call. An empty mask is passed as null.
  TDocumentRun Run;
  Run.Pattern = &B;
  Run.PatternMask = M.Empty() ? nullptr : &M;
  TCommandRunner().RunDocument(Record, Values, nullptr, Run);
}

}  // namespace

TClipboardData* CurrentClipboardData = &GlobalClipboardData;

TClipboardData::TClipboardData() : FMaskAlpha(std::make_unique<TBitmap>()) {}

TClipboardData::~TClipboardData() = default;

// Empties the system clipboard as well as the companion data; ResetData does only the second, for
// when another picture is on the clipboard and must stay there.
void TClipboardData::Clear() {
  if (QClipboard* C = SystemClipboard()) C->clear();
  ResetData();
}

void TClipboardData::ResetData() {
  FMaskAlpha->Clear();
  TransparentColor = clNone;
  FWidth = FHeight = 0;
  for (TColor& C : FPixelsTest) C = 0;
  FDPI = 0;
  FOpacity = 100;
  FBlendMode = 0;
  FImage = nullptr;
  FCopyPos = TPoint();
  FImageSize = TPoint();
  // Without an id no clipboard content is recognised as the program's own until the next Assign.
  FCopyId.clear();
}

// Publishes a copy. The mask is stored first, RecordSignature then adds the key-coloured pixels to
// it, and only after that is the clipboard image built from both. An empty picture clears
// everything. The copy position is not touched here: SetCopyPosition records it separately.
void TClipboardData::Assign(const TBitmap* Bmp, const TBitmap* Mask, double DPI) {
  if (!Bmp || Bmp->Empty()) {
    Clear();
    return;
  }
  TBitmap Hold;
  const TBitmap* B = As24(Bmp, Hold);
  if (Mask && !Mask->Empty())
    FMaskAlpha->Assign(Mask);
  else
    FMaskAlpha->Clear();
  // RecordSignature and ToClipboardImage step through mask rows three bytes at a time, so the mask
  // is brought to 24 bits before either runs.
  if (!FMaskAlpha->Empty()) FMaskAlpha->SetPixelFormat(TPixelFormat::pf24bit);
  RecordSignature(Bmp);
  FDPI = DPI;
  // Each copy starts at full opacity and blend mode 0; SetLayerOptions has to be called after
  // Assign or its values are lost here.
  FOpacity = 100;
  FBlendMode = 0;

  QImage Img = ToClipboardImage(B, FMaskAlpha.get());
  if (DPI > 0) {
    // QImage stores dots per metre and an inch is 0.0254 m: 96 / 0.0254 = 3779.5, rounded to 3780.
    Img.setDotsPerMeterX(int(std::lround(DPI / 0.0254)));
    Img.setDotsPerMeterY(int(std::lround(DPI / 0.0254)));
  }
  // A fresh id for each copy travels with the picture under the program's own type.
  // ReadClipboardBitmap compares it with FCopyId to tell this copy from a foreign one, including
  // one made by another running instance.
  FCopyId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  auto* Data = new QMimeData();
  Data->setImageData(Img);
  Data->setData(QString::fromLatin1(ClipboardCopyMimeType), FCopyId.toLatin1());
  // The clipboard takes ownership of Data, so it is not deleted here.
  SystemClipboard()->setMimeData(Data);
}

// Notes the key colour, the size and three sample pixels, by which MatchesSignature later checks
// that a picture read back is this one. Bmp must not be empty. For a keyed picture it also changes
// FMaskAlpha, so that programs knowing nothing of key colours still see those pixels as
// transparent.
void TClipboardData::RecordSignature(const TBitmap* Bmp) {
  TBitmap Hold;
  const TBitmap* B = As24(Bmp, Hold);
  if (Bmp->Transparent) {
    TransparentColor = ColorToRGB(Bmp->TransparentColor());
    // A keyed picture without a mask gets a fully opaque one (all 0) to mark the key pixels in.
    if (FMaskAlpha->Empty()) {
      try {
        FMaskAlpha->SetSize(B->Width(), B->Height());
        for (int y = 0; y < B->Height(); ++y) std::fill_n(FMaskAlpha->ScanLine(y), B->Width() * 3, uint8_t(0));
      } catch (const std::bad_alloc&) {
        // When memory runs short the mask is dropped and the copy goes on without one; the key
        // colour stays recorded.
        FMaskAlpha->Clear();
      }
    }
    if (!FMaskAlpha->Empty()) {
      // Only the area common to picture and mask is marked, as their sizes may differ.
      const int W = std::min(B->Width(), FMaskAlpha->Width()), H = std::min(B->Height(), FMaskAlpha->Height());
      for (int y = 0; y < H; ++y) {
        const uint8_t* S = B->ScanLine(y);
        uint8_t* M = FMaskAlpha->ScanLine(y);
        for (int x = 0; x < W; ++x)
          if (RGB(S[x * 3 + 2], S[x * 3 + 1], S[x * 3]) == TransparentColor) M[x * 3] = M[x * 3 + 1] = M[x * 3 + 2] = 255;
      }
    }
  } else {
    TransparentColor = clNone;
  }
  FWidth = B->Width();
  FHeight = B->Height();
  // First, last and centre pixels: for a 100 x 80 picture these are (0, 0), (99, 79) and (50, 40).
  // MatchesSignature must sample the same places.
  FPixelsTest[0] = Pixel24(B, 0, 0);
  FPixelsTest[1] = Pixel24(B, FWidth - 1, FHeight - 1);
  FPixelsTest[2] = Pixel24(B, FWidth / 2, FHeight / 2);
}

bool TClipboardData::MatchesSignature(const TBitmap* Bmp) const {
  // The size must agree exactly. The test for sizes of 0 or less also rejects the state after
  // ResetData, and keeps the sampling below inside the bitmap.
  if (!Bmp || Bmp->Width() != FWidth || Bmp->Height() != FHeight || FWidth <= 0 || FHeight <= 0) return false;
  TBitmap Hold;
  const TBitmap* B = As24(Bmp, Hold);
  const TColor Now[3] = {Pixel24(B, 0, 0), Pixel24(B, FWidth - 1, FHeight - 1), Pixel24(B, FWidth / 2, FHeight / 2)};
  for (int i = 0; i < 3; ++i)
    if (!ColorsInTolerance(Now[i], FPixelsTest[i], 12)) return false;
  return true;
}

void TClipboardData::SetLayerOptions() {
  TMainServices* S = MainServices();
  if (!S) return;
  if (const TLayerItem* L = S->CurrentLayer()) {
    // The stored opacity is never 0: a layer at 0 is remembered as 1.
    FOpacity = std::clamp(int(L->Opacity), 1, 100);
    FBlendMode = L->BlendMode;
  }
  // Replaces the resolution given to Assign by that of the active document.
  if (const TMyImageLayered* Img = S->Image()) FDPI = Img->ResolutionX;
}

void TClipboardData::GetLayerOptions() {
  TMainServices* S = MainServices();
  TLayerItem* L = S ? S->CurrentLayer() : nullptr;
  if (!L) return;
  // The reverse of SetLayerOptions for the current layer, except that the resolution is not
  // written back.
  L->Opacity = uint8_t(std::clamp(FOpacity, 1, 100));
  L->BlendMode = FBlendMode;
}

void TClipboardData::SetCopyPosition(const TPoint& P) {
  TMainServices* S = MainServices();
  // Remembers which image the copy came from, along with its background size. IsCopyImage compares
  // both to decide whether FCopyPos still means anything.
  FImage = S ? S->Image() : nullptr;
  FCopyPos = P;
  const TBitmap* Bkg = S && S->Document() ? S->Document()->Background() : nullptr;
  FImageSize = Bkg ? TPoint(Bkg->Width(), Bkg->Height()) : TPoint();
}

bool TClipboardData::IsCopyImage() const {
  TMainServices* S = MainServices();
  // FImage is only compared, not dereferenced, so it may point to an image closed since. The size
  // test below refuses the position once the background has been resized or cropped to another
  // size.
  if (!S || !FImage || S->Image() != FImage) return false;
  const TBitmap* Bkg = S->Document() ? S->Document()->Background() : nullptr;
  return Bkg && Bkg->Width() == FImageSize.X && Bkg->Height() == FImageSize.Y;
}

// Cuts the selected part of the current layer into Bitmap, and its transparency into Mask. Mask
// stays null when the selection needs no mask and the layer has no alpha. Returns false, with
// Bitmap cleared, when there is no layer or the selection misses it.
bool CopySelectionToGraphic(TMainForm* Main, TBitmap* Bitmap, std::unique_ptr<TBitmap>* Mask) {
  Bitmap->Clear();
  Mask->reset();
  TBitmap* Layer = Main ? Main->LeBitmap() : nullptr;
  if (!Layer) return false;
  const TRect All(0, 0, Layer->Width(), Layer->Height());
  TRect R = Main->LaSelection();
  ClipRectToBitmap(R, Layer);
  if (R.IsEmpty()) return false;
  const TSelMaskTarget T = ActiveSelMaskTarget(Main);
  const bool Shaped = NeedSelectionMask(T, false);
  const bool Alpha = Main->HasAlpha();
  TBitmap* LayerMask = Main->LeMasque();
  // The selection covers the whole layer: bitmap and mask are taken whole, without cutting or
  // offsets.
  if (R == All) {
    Bitmap->Assign(Layer);
    if (Shaped) {
      *Mask = WholeLayerSelectionMask(T, T.Invert, SmoothEdges());
      if (*Mask && Alpha) MaskMax24(LayerMask, Mask->get(), 0, 0, TRect(0, 0, (*Mask)->Width(), (*Mask)->Height()));
    } else if (Alpha) {
      *Mask = std::make_unique<TBitmap>();
      (*Mask)->Assign(LayerMask);
    }
  } else {
    CopyBitmapRect(Layer, Bitmap, R);
    if (Shaped) {
      *Mask = SelectionMaskBitmap(T, R, T.Invert, SmoothEdges());
      // The layer's mask is in layer coordinates while the cut mask starts at the corner of R,
      // hence the negative offsets: with R.Left = 40, layer column 40 meets mask column 0.
      if (*Mask && Alpha)
        MaskMax24(LayerMask, Mask->get(), -R.Left, -R.Top, TRect(0, 0, (*Mask)->Width(), (*Mask)->Height()));
    } else if (Alpha) {
      *Mask = std::make_unique<TBitmap>();
      CopyBitmapRect(LayerMask, Mask->get(), R);
    }
  }
  return true;
}

bool TClipboardData::AssignLayer() {
  TBitmap B;
  std::unique_ptr<TBitmap> M;
  if (!CopySelectionToGraphic(MainForm, &B, &M)) {
    SystemClipboard()->clear();
    return false;
  }
  // The 96 is a fallback that stands only when there is no active image; SetLayerOptions puts that
  // image's resolution in its place. It must follow Assign, which resets opacity and blend mode.
  Assign(&B, M.get(), 96);
  SetLayerOptions();
  return true;
}

bool TClipboardData::AssignMerge() {
  TMainForm* Main = MainForm;
  TMyImageLayered* Img = Main ? Main->Image() : nullptr;
  const TBitmap* Bkg = Main ? Main->LeFond() : nullptr;
  if (!Img || !Bkg) return false;
  const TRect Whole(0, 0, Bkg->Width(), Bkg->Height());
  // An inverted selection keeps what lies outside its shape, so its rectangle cannot bound the
  // copy: the whole image is taken and the mask cuts the shape out.
  TRect R = Main->SelVisible() && !Main->SelInvert() ? ActiveImageForm()->SelRect() : Whole;
  IntersectRect(R, R, Whole);
  if (R.IsEmpty()) {
    SystemClipboard()->clear();
    return false;
  }
  const TSelMaskTarget T = ActiveSelMaskTarget(Main);
  const bool Shaped = NeedSelectionMask(T, false);
  const double Dpi = Img->ResolutionX;
  if (Main->ModeRGBA(true)) {
    TBitmap B(R.Width(), R.Height()), M(R.Width(), R.Height());
    B.Canvas()->Brush.Color = clWhite;
    B.Canvas()->FillRect(TRect(0, 0, R.Width(), R.Height()));
    // White is 255, fully transparent in a mask, so M starts with nothing showing before the
    // layers are merged in.
    M.Canvas()->Brush.Color = clWhite;
    M.Canvas()->FillRect(TRect(0, 0, R.Width(), R.Height()));
    Img->MergeImageLayers(R.Left, R.Top, &B, &M);
    if (Shaped)
      if (auto S = ImageSelectionMaskBitmap(T, R, T.Invert, SmoothEdges()))
        MaskMax24(S.get(), &M, 0, 0, TRect(0, 0, M.Width(), M.Height()));
    Assign(&B, &M, Dpi);
  } else if (R == Whole) {
    // No transparency and no cropping: the composed picture is used directly and needs no buffer
    // of its own.
    const TBitmap* Picture = Img->ComposedBitmap();
    std::unique_ptr<TBitmap> S = Shaped ? WholeImageSelectionMask(T, T.Invert, SmoothEdges()) : nullptr;
    Assign(Picture, S.get(), Dpi);
  } else {
    TBitmap B(R.Width(), R.Height());
    B.Canvas()->Brush.Color = clWhite;
    B.Canvas()->FillRect(TRect(0, 0, R.Width(), R.Height()));
    // Draws the layers with the corner of R at the buffer's origin, over the white just filled in.
    Img->DrawImageLayers(R.Left, R.Top, &B);
    std::unique_ptr<TBitmap> S = Shaped ? ImageSelectionMaskBitmap(T, R, T.Invert, SmoothEdges()) : nullptr;
    Assign(&B, S.get(), Dpi);
  }
  return true;
}

// Reads the picture now on the clipboard, trying decoded data first and encoded types next.
// ForeignMask, Own and Size may be null. Own only says that the id matches; GetImage checks the
// pixels as well before using the companion data.
TClipboardRead TClipboardData::ReadClipboardBitmap(TBitmap* Bmp, TBitmap* ForeignMask, bool* Own, QSize* Size) {
  if (Own) *Own = false;
  if (ForeignMask) ForeignMask->Clear();
  QClipboard* C = SystemClipboard();
  const QMimeData* M = C ? C->mimeData() : nullptr;
  if (!M) return TClipboardRead::crNone;
  const QString Mine = QString::fromLatin1(ClipboardCopyMimeType);
  const bool Ours = !FCopyId.isEmpty() && M->hasFormat(Mine) && QString::fromLatin1(M->data(Mine)) == FCopyId;

  // A plain mime data made in this process (the program's own copies among them) holds its
  // image already decoded.
  if (M->metaObject() == &QMimeData::staticMetaObject && M->hasImage()) {
    // The exact class test leaves out classes derived from QMimeData. They go through the encoded
    // types below, where an oversized picture can be refused before it is decoded.
    const QImage Img = qvariant_cast<QImage>(M->imageData());
    if (!Img.isNull()) {
      if (Size) *Size = Img.size();
      // Size is set before this refusal, so the caller can name the dimensions in its message.
      if (!ClipboardSizeWithinLimits(Img.size())) return TClipboardRead::crTooLarge;
      TBitmap Mask;
      FromClipboardImage(Img, Bmp, &Mask);
      if (ForeignMask) ForeignMask->Exchange(Mask);
      if (Own) *Own = Ours;
      return TClipboardRead::crImage;
    }
  }

  // The encoded types: the size is read from the header before anything is decoded.
  for (const QString& Type : ImageTypesOf(M)) {
    TBitmap Mask;
    switch (DecodeClipboardImage(M->data(Type), Bmp, &Mask, Size)) {
      // This continue acts on the for loop and tries the next type, while the break of cdImage
      // leaves only the switch and reaches the return below. An oversized picture ends the search
      // at once.
      case TClipboardDecode::cdNone: continue;
      case TClipboardDecode::cdTooLarge: return TClipboardRead::crTooLarge;
      case TClipboardDecode::cdImage: break;
    }
    if (ForeignMask) ForeignMask->Exchange(Mask);
    if (Own) *Own = Ours;
    return TClipboardRead::crImage;
  }
  return TClipboardRead::crNone;
}

// Reads into temporaries, so Bmp and Masque are unchanged on failure. Masque is also left alone
// when the picture has no mask: callers pass it empty.
TClipboardRead TClipboardData::GetImage(TBitmap* Bmp, TBitmap* Masque) {
  bool Own = false;
  TBitmap Foreign;
  TBitmap Read;
  const TClipboardRead R = ReadClipboardBitmap(&Read, &Foreign, &Own);
  if (R != TClipboardRead::crImage) return R;
  Bmp->Exchange(Read);
  // Both the id and the pixels agree, so the stored mask and key colour are used in place of what
  // the clipboard format brought back.
  if (Own && MatchesSignature(Bmp)) {
    if (!FMaskAlpha->Empty()) Masque->Assign(FMaskAlpha.get());
    if (TransparentColor != clNone) {
      Bmp->SetTransparentColor(TransparentColor);
      Bmp->Transparent = true;
    } else {
      Bmp->Transparent = false;
    }
  } else {
    // The picture is not the last copy: opacity, blend mode and position of that copy must not be
    // applied to it.
    ResetData();
    if (!Foreign.Empty()) Masque->Exchange(Foreign);
  }
  return TClipboardRead::crImage;
}

// Expects picture and mask side by side, the picture on the left.
TClipboardRead TClipboardData::GetWithMask(TBitmap* Bmp, TBitmap* Masque) {
  TBitmap All;
  const TClipboardRead R = ReadClipboardBitmap(&All, nullptr, nullptr);
  if (R != TClipboardRead::crImage) return R;
  // An odd last column is dropped: a width of 201 gives columns 0 to 99 for the picture and 100 to
  // 199 for the mask. A width of 1 has no halves and counts as no image.
  const int Half = All.Width() / 2;
  if (Half < 1) return TClipboardRead::crNone;
  CopyBitmapRect(&All, Bmp, TRect(0, 0, Half, All.Height()));
  CopyBitmapRect(&All, Masque, TRect(Half, 0, 2 * Half, All.Height()));
  return TClipboardRead::crImage;
}

TClipboardRead TClipboardData::GetMask(TBitmap* Bmp, TBitmap* Masque, TColor Color) {
  // The clipboard picture itself becomes the mask; Bmp is then made the same size in one plain
  // colour.
  const TClipboardRead R = ReadClipboardBitmap(Masque, nullptr, nullptr);
  if (R != TClipboardRead::crImage) return R;
  Bmp->SetPixelFormat(TPixelFormat::pf24bit);
  Bmp->SetSize(Masque->Width(), Masque->Height());
  Bmp->Canvas()->Brush.Color = Color;
  Bmp->Canvas()->FillRect(TRect(0, 0, Bmp->Width(), Bmp->Height()));
  return TClipboardRead::crImage;
}

bool ClipboardHasImage() {
  const QClipboard* C = SystemClipboard();
  const QMimeData* M = C ? C->mimeData() : nullptr;
  if (!M) return false;
  // Looks at the offered types and decodes nothing, so a paste may still fail or find the picture
  // too large.
  return M->hasImage() || !ImageTypesOf(M).isEmpty();
}

bool CollagePossible(bool InImage) {
  if (!ClipboardHasImage()) return false;
  if (!InImage) return true;
  TMainServices* S = MainServices();
  // Pasting inside an image also needs a document in true colour.
  return S && S->Document() && S->Document()->TrueColor();
}

QString ClipboardReadMessage(TClipboardRead Result, const QSize& Size) {
  if (Result == TClipboardRead::crTooLarge)
    return GetTrDlgGlb7 + QStringLiteral("\rImage trop grande (%1 x %2 pixels).").arg(Size.width()).arg(Size.height());
  return GetTrDlgGlb7;
}

TClipboardRead PasteAsLayer(TMainForm* Main) {
  // All the paste functions return the result of the clipboard read, from which the caller can
  // build its message with ClipboardReadMessage.
  TBitmap B, M;
  const TClipboardRead R = CurrentClipboardData->GetImage(&B, &M);
  if (R != TClipboardRead::crImage) return R;
  TPoint Pos;
  // Position, opacity and blend mode have to be read after GetImage, which resets them when the
  // picture is foreign. IsCopyImage is then false and the picture is centred.
  const TPoint From = CurrentClipboardData->CopyPos();
  // An in-program copy goes back where it came from while that place is in sight, the
  // view's margin left out; else it is centred in what is seen.
  if (CurrentClipboardData->IsCopyImage() && RectInVisibleArea(TRect(From.X, From.Y, From.X + B.Width(), From.Y + B.Height())))
    Pos = From;
  else
    Pos = CenterInVisibleArea(Main, B.Width(), B.Height());
  // The layer takes the copied layer's opacity and blend mode (a foreign image's are 100
  // and normal).
  TCommandValues V = PasteValuesAt(PasteLayerRecord, Pos);
  V.Set("Opacity", CurrentClipboardData->Opacity());
  V.Set("BlendMode", CurrentClipboardData->BlendMode());
  RunPaste(PasteLayerRecord, V, B, M);
  return TClipboardRead::crImage;
}

TClipboardRead PasteImageAndMaskAsLayer(TMainForm* Main) {
  TBitmap B, M;
  const TClipboardRead R = CurrentClipboardData->GetWithMask(&B, &M);
  if (R != TClipboardRead::crImage) return R;
  RunPaste(PasteImageAndMaskRecord,
           PasteValuesAt(PasteImageAndMaskRecord, CenterInVisibleArea(Main, B.Width(), B.Height())), B, M);
  return TClipboardRead::crImage;
}

TClipboardRead PasteMaskAsLayer(TMainForm* Main, TColor Color) {
  TBitmap B, M;
  const TClipboardRead R = CurrentClipboardData->GetMask(&B, &M, Color);
  if (R != TClipboardRead::crImage) return R;
  // The record colours the layer itself: it is handed the mask as its picture.
  TCommandValues V = PasteValuesAt(PasteMaskRecord, CenterInVisibleArea(Main, M.Width(), M.Height()));
  V.Set("Color", double(Color));
  // The empty temporary means no mask, and it lives until RunPaste returns.
  RunPaste(PasteMaskRecord, V, M, TBitmap());
  return TClipboardRead::crImage;
}

TClipboardRead PasteAsNewImage(TMainForm* Main) {
  TBitmap B, M;
  const TClipboardRead R = CurrentClipboardData->GetImage(&B, &M);
  if (R != TClipboardRead::crImage) return R;
  // A new image ends up with either a key colour or an alpha mask: here the mask is worked into
  // the pixels and then cleared, so the layer mask step further down is skipped.
  if (B.Transparent && !M.Empty()) {
    // A keyed image: what the mask hides takes the key colour.
    const TColor Key = ColorToRGB(B.TransparentColor());
    const uint8_t KB = uint8_t(GetBValue(Key)), KG = uint8_t(GetGValue(Key)), KR = uint8_t(GetRValue(Key));
    const int W = std::min(B.Width(), M.Width()), H = std::min(B.Height(), M.Height());
    for (int y = 0; y < H; ++y) {
      uint8_t* D = B.ScanLine(y);
      const uint8_t* MR = M.ScanLine(y);
      // Transparency from 12 up turns into the key colour; a pixel at 11 or less keeps its own
      // colour and becomes fully opaque.
      for (int x = 0; x < W; ++x)
        if (MR[x * 3] >= 12) {
          D[x * 3] = KB;
          D[x * 3 + 1] = KG;
          D[x * 3 + 2] = KR;
        }
    }
    M.Clear();
  }
  TNewImgForm* Doc = Main->NouvelleImage(&B, QString(), TImageSourceType::srcClipboard, 16777216);
  // The result describes the clipboard read, which succeeded, even though no document was made.
  if (!Doc) return TClipboardRead::crImage;
  if (!M.Empty() && Main->CurrentLayer()) {
    TLayerItem* L = Main->CurrentLayer();
    L->CheckCreateMask(false);
    // The mask is copied only when its size equals that of the layer's new mask; otherwise the
    // mask just created stays as it is.
    if (L->Mask()->Width() == M.Width() && L->Mask()->Height() == M.Height()) L->Mask()->Assign(&M);
    Main->AfficherInfos();
    Main->MajMenus();
  }
  Doc->Image()->ResolutionX = CurrentClipboardData->DPI();
  return TClipboardRead::crImage;
}

TClipboardRead PasteIntoSelection(TMainForm* Main, bool Fit) {
  // Without a current layer bitmap the clipboard is not read at all.
  if (!Main->LeBitmap()) return TClipboardRead::crNone;
  TBitmap B, M;
  const TClipboardRead R = CurrentClipboardData->GetImage(&B, &M);
  if (R != TClipboardRead::crImage) return R;
  const TCommandRecord& Record = *PasteIntoRecord(Fit);
  RunPaste(Record, TCommandValues(Record.Params), B, M);
  return TClipboardRead::crImage;
}

TClipboardRead PasteAsAlpha(TMainForm* Main) {
  TLayerItem* L = Main->CurrentLayer();
  if (!L || !L->Bitmap()) return TClipboardRead::crNone;
  TBitmap B, M;
  const TClipboardRead R = CurrentClipboardData->GetImage(&B, &M);
  if (R != TClipboardRead::crImage) return R;
  // The record runs with its default values; both the picture and any mask it came with are handed
  // over.
  RunPaste(PasteAlphaRecord, TCommandValues(PasteAlphaRecord.Params), B, M);
  return TClipboardRead::crImage;
}

// Overwrites the current pattern in place with the selected part of the layer. The early returns
// leave the previous pattern as it was.
void DefinePatternFromSelection(TMainForm* Main) {
  TBitmap* Layer = Main ? Main->LeBitmap() : nullptr;
  if (!Layer) return;
  TRect R = Main->LaSelection();
  ClipRectToBitmap(R, Layer);
  if (R.IsEmpty()) return;
  TPattern32* P = CurrentPattern;
  CopyBitmapRect(Layer, P->Bmp(), R);
  P->Bmp()->SetPixelFormat(TPixelFormat::pf24bit);
  // Transparency of a pattern is held in its mask, so a key colour is not kept on the bitmap.
  P->Bmp()->Transparent = false;
  const TSelMaskTarget T = ActiveSelMaskTarget(Main);
  if (NeedSelectionMask(T, false)) {
    std::unique_ptr<TBitmap> M = SelectionMaskBitmap(T, R, T.Invert, SmoothEdges());
    if (M && Main->HasAlpha())
      MaskMax24(Main->LeMasque(), M.get(), -R.Left, -R.Top, TRect(0, 0, M->Width(), M->Height()));
    if (M)
      P->Mask()->Assign(M.get());
    else
      P->Mask()->Clear();
  } else if (Main->HasAlpha()) {
    CopyBitmapRect(Main->LeMasque(), P->Mask(), R);
  } else {
    // A plain rectangle of an opaque layer needs no mask, and the one left by the previous pattern
    // must go or it would apply to the new picture.
    P->Mask()->Clear();
  }
}
