/*
 * Changes the size, position, transparency and colour mode of a whole layered image, one menu
 * command at a time. Each command is a TCommandRecord: its DocumentRoutine does the work on a
 * TDocumentPass, and an optional DocumentReady turns down passes it cannot act on. Routines look
 * their settings up by name, so the names in a record's parameter list and in its routine must
 * agree. They work on the background, resizing and rotating it from the snapshot in P.Before(),
 * and those that offer it or need it then carry the layers above along. Shifts, crops and turns
 * report their offset or kind in P.Outcome, while P.KeepLayers runs before layers change in a way
 * the step must store whole.
 */
#include "commands/GeometryCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "document/Document.h"
#include "document/LayerStack.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "platform/ColorReduction.h"
#include "platform/Graphics.h"

namespace {

constexpr double MaxSide = 60000;
// Colours as values: any TColor, system colours included.
constexpr double MinColour = -2147483648.0;
constexpr double MaxColour = 2147483647.0;

// The captions of the options the transforming dialogs share.
TCaption AllLayersCaption() { return {"GetTrLblAllLayers", "Tous les calques"}; }
// Captions come from functions rather than constants, so the records built at start-up do not
// depend on the order in which globals are initialised.
TCaption SmoothCaption() { return {"GetTrLblSmooth", "Lisser"}; }
TCaption BackgroundCaption() { return {"GetTrLblBkg", "Fond :"}; }

// Parameters are held as doubles; rounding to a 64-bit integer first keeps the whole colour range,
// negative values included, before the conversion to TColor.
TColor ColourValue(const TDocumentPass& P, const char* Name) { return TColor(std::llround(P.Value(Name))); }

// Read live from the background, 0 when there is none: once a routine has resized the background
// these give the new size, so the old one must be saved beforehand.
int Width(const TDocumentPass& P) { return P.Background() ? P.Background()->Width() : 0; }
int Height(const TDocumentPass& P) { return P.Background() ? P.Background()->Height() : 0; }
// A size value: 0 keeps the side as it is.
int SideValue(const TDocumentPass& P, const char* Name, int Current) {
  // With a current side of 800, a value of 0 gives 800 and a value of 300 gives 300.
  const int V = P.IntValue(Name);
  return V > 0 ? V : Current;
}
// The background is item 0 and counts too, so more than one item means there is at least one layer
// above it.
bool SeveralLayers(const TDocumentPass& P) { return P.Image->Layers()->Count() > 1; }

// The background resampled to NewW x NewH from the snapshot -- with Filter when Smooth,
// then brought back to a paletted image's colour count, else by the nearest pixel --, and
// with AllLayers every layer above scaled alike.
void ResizeDocument(const TDocumentPass& P, int NewW, int NewH, bool Smooth, int Filter, bool AllLayers) {
  TLayerItem* Bkg = P.Image->Layers()->GetItem(0);
  // An image with nothing but a background drops the option here, so the layers are neither kept
  // nor scaled for nothing.
  AllLayers = AllLayers && SeveralLayers(P);
  // The layers must be kept before ScaleAllLayers rewrites them; afterwards there would be nothing
  // left to restore them from.
  if (AllLayers && P.KeepLayers) P.KeepLayers();
  // With an alpha mask there are two bitmaps to resample, so the progress is split in two.
  TProgressPasses Passes(P.RGBA() ? 2 : 1);
  // Saved before the resampling because Width and Height follow the background; read later, both
  // ratios below would come out as 1.
  const int W0 = Width(P), H0 = Height(P);
  // Filter 0 is the nearest pixel, the same value that the "Au plus proche" entry gives as 1 - 1.
  ResizeLayerBitmaps(NewW, NewH, uint8_t(Smooth ? Filter : 0), P.Before(), nullptr, Bkg->Bitmap(), Bkg->Mask());
  // Smoothing blends neighbours into colours the palette does not hold. The nearest pixel only
  // copies existing colours, so it needs no reduction, and neither does a true-colour image.
  if (Smooth && !TDocument::TrueColorOf(P.Image) && P.ReduceColours) P.ReduceColours(Bkg->Bitmap(), P.Image->ColorCount, rfDither);
  if (AllLayers) {
    ProgressKeepStartTime(true);
    // The factors are taken from the size really reached: a background going from 800 to 400
    // pixels wide scales the layers by 0.5 across.
    ScaleAllLayers(P.Image, double(Width(P)) / W0, double(Height(P)) / H0);
    // Undoes the call made before the scaling; the two must stay paired around it.
    ProgressKeepStartTime(false);
  }
}

// --- Image size.

void ImageSizeRoutine(const TDocumentPass& P) {
  const int W = Width(P), H = Height(P);
  const int NewW = SideValue(P, "Width", W), NewH = SideValue(P, "Height", H);
  if (NewW != W || NewH != H) {
    // 0 is automatic, 1 the nearest pixel, and from 2 on the entries follow the order of the
    // "Resample" choices in ImageSizeCommand.
    const int Entry = P.IntValue("Resample");
    const TBitmap* Before = P.Before();
    // Smoothing is dropped for a background with a key colour, since blending with the key would
    // leave tinted pixels that no longer match it and so show. It is also dropped when a side is,
    // or becomes, a single pixel.
    const bool Smooth = Entry != 1 && Before && !Before->Transparent && NewW != 1 && NewH != 1 && W != 1 && H != 1;
    // Filter numbers are one below the entry: Lanczos is entry 6 and so filter 5. For entry 1 the
    // result is unused, Smooth being false.
    const int Filter = Entry <= 0 ? AutoResampleFilter(W, H, NewW, NewH) : Entry - 1;
    ResizeDocument(P, NewW, NewH, Smooth, Filter, P.Flag("AllLayers"));
  }
  // Independent of the resize, so the resolution can change alone; 0 leaves it as it is.
  if (const double R = P.Value("Resolution"); R > 0) P.Image->ResolutionX = R;
}

// --- Canvas size.

bool CanvasReady(const TDocumentPass& P) {
  // Both sides at 0, the defaults, count as the current size, so the command is turned down until
  // one of them really differs.
  return SideValue(P, "Width", Width(P)) != Width(P) || SideValue(P, "Height", Height(P)) != Height(P);
}

// Resizes the canvas around the picture without resampling it. CanvasSize24 draws from the
// snapshot into the background and returns where the old picture landed; the corner of that
// rectangle then moves the layers.
void CanvasRoutine(const TDocumentPass& P) {
  const int NewW = SideValue(P, "Width", Width(P)), NewH = SideValue(P, "Height", Height(P));
  // Clamped before the cast, so that an out-of-range value cannot become a TPosition outside 0 to
  // 8.
  const auto Position = TPosition(std::clamp(P.IntValue("Position"), 0, 8));
  const bool Pattern = P.Pattern && !P.Pattern->Empty();
  // A pattern's mask counts only along with its pattern; an empty bitmap is treated as no mask.
  const TBitmap* PatternMask = Pattern && P.PatternMask && !P.PatternMask->Empty() ? P.PatternMask : nullptr;
  const bool RGBA = P.RGBA();
  const TRect Placed = CanvasSize24(P.Before(), P.Background(), NewW, NewH, ColourValue(P, "Colour"), Position,
                                    Pattern ? P.Pattern : nullptr, PatternMask);
  // White is fully transparent in an alpha mask, so the canvas added around the picture starts out
  // see-through. The same Position keeps the mask lined up with the colours.
  if (!Pattern && RGBA) ResizeCanvas(P.BackgroundMask(), NewW, NewH, clWhite, Position);
  // The same offset goes to the undo step and to the layers, which keeps them over the background
  // pixels they covered before.
  P.Outcome->LayerOffset = TPoint(Placed.Left, Placed.Top);
  OffsetAllLayers(P.Image, Placed.Left, Placed.Top);
}

// --- Rotation.

void RotationRoutine(const TDocumentPass& P) {
  const double A = std::clamp(P.Value("Angle"), -359.99, 359.99);
  const bool Enlarge = P.Flag("Enlarge");
  const bool Smooth = P.Flag("Smooth");
  const bool All = P.Flag("AllLayers") && SeveralLayers(P);
  // Has to come before RotateAllLayers, which redraws the layers: the step needs them as they
  // were.
  if (All && P.KeepLayers) P.KeepLayers();
  TBitmap* Fond = P.Background();
  TBitmap* Before = P.Before();
  // Taken before the turn because "Enlarge" can change the background's size, while
  // RotateAllLayers is given the size the layers were placed against.
  const int W = Fond->Width(), H = Fond->Height();
  if (P.RGBA()) {
    TProgressPasses Passes(2);
    TBitmap* Mask = P.BackgroundMask();
    // Spreads the colours of visible pixels into the hidden ones beside them, so that the bicubic
    // turn does not pull hidden colours into the visible edge. It must run while the mask is still
    // unturned and lines up with the snapshot.
    SpreadEdgeColors(Before, Mask, 2, BitmapRect(Before));
    // The corners uncovered by the turn become white in the mask, thus transparent, which is why
    // the bitmap needs no fill colour and gets clNone.
    RotateBitmap24(Mask, A, Enlarge, clWhite, Smooth ? TAntialiasMode::amBilinear : TAntialiasMode::amNearest);
    RotateBitmapTo(Before, Fond, A, Enlarge, clNone, Smooth ? TAntialiasMode::amBicubic : TAntialiasMode::amNearest);
    // Only possible once both have been turned by the same angle and with the same "Enlarge", when
    // mask and bitmap match pixel for pixel again.
    ClearMaskedPixels(Fond, Mask);
  } else {
    // Without an alpha mask the uncovered corners have to show something, so they take the chosen
    // colour.
    RotateBitmapTo(Before, Fond, A, Enlarge, ColourValue(P, "Colour"),
                   Smooth ? TAntialiasMode::amBicubic : TAntialiasMode::amNearest);
  }
  if (All) {
    ProgressKeepStartTime(true);
    RotateAllLayers(P.Image, A, W, H);
    ProgressKeepStartTime(false);
  }
}

// --- Fit.

void FitSize(const TDocumentPass& P, int& W, int& H) {
  // With "Deform" the limits themselves become the size, proportions ignored: a 400 x 300 image
  // with limits of 200 x 200 becomes 200 x 200.
  if (P.Flag("Deform")) {
    W = P.IntValue("MaxWidth");
    H = P.IntValue("MaxHeight");
    return;
  }
  // FitSizeInto works in place, so W and H must hold the current size when it is called.
  W = Width(P);
  H = Height(P);
  FitSizeInto(W, H, P.IntValue("MaxWidth"), P.IntValue("MaxHeight"));
}

// Turns down a size that is already right, and one where a side would fall below one pixel.
// FitRoutine computes its size through the same FitSize, so both always agree.
bool FitReady(const TDocumentPass& P) {
  int W, H;
  FitSize(P, W, H);
  return W >= 1 && H >= 1 && (W != Width(P) || H != Height(P));
}

void FitRoutine(const TDocumentPass& P) {
  int W, H;
  FitSize(P, W, H);
  const TBitmap* Before = P.Before();
  // Filter 5 is the one AutoResampleFilter picks for reductions. As in ImageSizeRoutine, a key
  // colour forces the nearest pixel so that no pixel is blended with it.
  ResizeDocument(P, W, H, P.Flag("Optimise") && Before && !Before->Transparent, 5, P.Flag("AllLayers"));
}

// --- Shift.

void ShiftRoutine(const TDocumentPass& P) {
  const int DX = P.IntValue("DX"), DY = P.IntValue("DY");
  TBitmap* Fond = P.Background();
  TBitmap* Mask = P.RGBA() ? P.BackgroundMask() : nullptr;
  ShiftBitmap(Fond, DX, DY, true);
  // The mask makes the very same move as the colours, otherwise each pixel would take on another
  // one's transparency.
  if (Mask) ShiftBitmap(Mask, DX, DY, true);
  P.Outcome->LayerOffset = TPoint(DX, DY);
  // The layers move by the distance reported in the outcome; the two must stay equal for the step
  // to move them back.
  OffsetAllLayers(P.Image, DX, DY);
}

// --- Automatic crop.

// What is left of the background once its border goes: with an alpha mask, the part of
// the mask that is not fully transparent; else the part that differs from the border's
// colour. Empty when there is no such border.
TRect AutoCropRect(const TDocumentPass& P) {
  TBitmap* Fond = P.Background();
  if (!Fond || Fond->Empty()) return {};
  TBitmap* Mask = P.BackgroundMask();
  // A mask that is absent or empty sends the search to the colours; with a mask, the border is
  // what is exactly white in it.
  const TRect R = Mask && !Mask->Empty() ? GetAutoCropRect(Mask, 0, clWhite) : GetAutoCropRect(Fond, 33, clNone);
  // A rectangle as large as the background means nothing can be cut, so it is returned as empty.
  // DocumentReady and AutoCropRoutine then need a single test.
  return R == TRect(0, 0, Fond->Width(), Fond->Height()) ? TRect() : R;
}

void AutoCropRoutine(const TDocumentPass& P) {
  // Worked out before any cropping, because the search reads the same bitmap and mask that are cut
  // below.
  const TRect R = AutoCropRect(P);
  if (R.IsEmpty()) return;
  CropBitmap(P.Background(), R);
  TBitmap* Mask = P.BackgroundMask();
  if (Mask && !Mask->Empty()) CropBitmap(Mask, R);
  // The new origin is the rectangle's corner, so the layers move the opposite way: a crop starting
  // at 12, 5 moves them by -12, -5.
  P.Outcome->LayerOffset = TPoint(-R.Left, -R.Top);
  OffsetAllLayers(P.Image, -R.Left, -R.Top);
}

// --- Automatic transparency.


bool SelectionShown(const TDocumentPass& P) {
  const TSelMaskTarget T = P.Selection();
  return T.Visible && P.Background() && !P.Background()->Empty();
}

// Makes one side of the selection transparent by painting it in the background's key colour. The
// mask is sharp because key transparency is all or nothing: a soft edge would give blends that
// differ from the key and stay visible.
void AutoTransparencyRoutine(const TDocumentPass& P, bool Inside) {
  std::unique_ptr<TBitmap> Mask = BuildSelectionMask(P.Selection(true), smkSharp);
  TBitmap* Fond = P.Background();
  if (!Mask || !Fond) return;
  const TRect All(0, 0, Fond->Width(), Fond->Height());
  TColor Key;
  if (Fond->Transparent) {
    // A key already in use is kept, so pixels that were transparent before stay so.
    Key = Fond->TransparentColor();
  } else {
    // The reserved key colour: pixels that already have it move aside so that none of
    // them turns transparent.
    Key = TColor(0xDCEDCE);
    // With a tolerance of 0 only exact matches move, and they change by 3 levels of green (ED to
    // EA), which the eye can hardly tell.
    ReplaceColor(Fond, Key, TColor(0xDCEACE), 0, All);
  }
  const TRect MaskRect(0, 0, Mask->Width(), Mask->Height());
  // As built, the mask paints the region outside the selection; its negative paints the inside.
  if (Inside) Negative(Mask.get(), MaskRect);
  // Full opacity is needed here, as the painted pixels must equal the key exactly.
  PaintColorMask24(Mask.get(), MaskRect, Fond, 0, 0, All, Key, 100);
  Fond->SetTransparentColor(Key);
  Fond->Transparent = true;
}

// Builds the two records that differ only in their side. Inside is captured by value, so the
// routine stays valid after this call returns.
TCommandRecord AutoTransparency(const char* Item, TCaption Caption, bool Inside) {
  TCommandRecord R{Item, std::move(Caption), TModifInfo::miBkgAll};
  R.Parent = "MenuImageTransAuto";
  R.ParentCaption = {"GetTrMnuAutoTransparency", "Transparence automatique"};
  R.Title = TCommandTitle::ctParent;
  R.MaskKind = -1;
  R.DocumentRoutine = [Inside](const TDocumentPass& P) { AutoTransparencyRoutine(P, Inside); };
  R.DocumentReady = SelectionShown;
  return R;
}

// The order matters: AutoTransparencyCommand picks index 0 for the outside and 1 for the inside.
const TCommandRecord AutoTransparencyRecords[] = {
    AutoTransparency("MenuImageTransAutoExt", {"GetTrMnuOutsideSelTransp", "Région extérieure à la sélection"}, false),
    AutoTransparency("MenuImageTransAutoIn", {"GetTrMnuInsideSelTransp", "Région intérieure à la sélection"}, true),
};

// --- New background.

void NewBackgroundRoutine(const TDocumentPass& P) {
  TBitmap Bmp;
  // Made as large as the current background, the size the layers above were laid out on.
  InitLayerBitmap(&Bmp, Width(P), Height(P), ColourValue(P, "Colour"));
  InsertBackgroundLayer(P.Image, &Bmp, false);
  P.Outcome->TransparentBackground = false;
}

// --- Colour modes.

void ModeRGBRoutine(const TDocumentPass& P) {
  TLayerItem* B = P.Image->Layers()->GetItem(0);
  // The mask is emptied rather than removed; the other routines test Empty() and so treat it as
  // absent.
  if (B->Mask()) B->Mask()->SetSize(0, 0);
  B->Opacity = 100;
  B->Visible = true;
  // 0x1000000 is 2 to the power 24, the number of colours in 24 bits.
  P.Image->SetColorCount(0x1000000);
}

void ModeRGBARoutine(const TDocumentPass& P) {
  TLayerItem* B = P.Image->Layers()->GetItem(0);
  B->CheckCreateMask(false);
  TBitmap* Bmp = B->Bitmap();
  if (Bmp->Transparent && B->Mask()) {
    // Hands the key colour's transparency over to the alpha mask. This has to come before the flag
    // is cleared, so that the background does not have both kinds at once.
    AddColorToMask24(Bmp, B->Mask(), Bmp->TransparentColor(), 0, BitmapRect(Bmp));
    Bmp->Transparent = false;
  }
  P.Image->SetColorCount(0x1000000);
}

// The indexed-colours palettes: the optimised counts, and each system palette's
// reduction of a whole bitmap with the colour count it leaves.
const int OptimisedCounts[] = {8, 16, 32, 64, 128, 256};

// One system palette: the colour count it leaves and the function that reduces a bitmap to it.
// Apply is a plain function pointer, so the lambdas cannot capture anything and get the reducer as
// an argument.
struct TSystemPalette {
  int Count;
  void (*Apply)(TBitmap* B, const TReduceColours& Reduce);
};
// The reducer may be unset, in which case the bitmap is left as it is.
void Reduce(const TReduceColours& R, TBitmap* B, int Count, int Flags) {
  if (R) R(B, Count, Flags);
}
// The rows follow the "System" choices of ModeIndexCommand, whose index picks them directly; a
// choice added or moved there needs the same change here.
const TSystemPalette SystemPalettes[] = {
    {2, [](TBitmap* B, const TReduceColours&) { Duotone(B, 128, clBlack, clWhite, BitmapRect(B)); }},
    {2,
     [](TBitmap* B, const TReduceColours&) {
       // Dithering comes first, so that the threshold at 128 finds a pattern of dark and light
       // dots instead of flattening the greys.
       DitherBW(B, BitmapRect(B));
       Duotone(B, 128, clBlack, clWhite, BitmapRect(B));
     }},
    {4, [](TBitmap* B, const TReduceColours& R) { Reduce(R, B, 4, rfWindowsGray | rfDither); }},
    {16,
     [](TBitmap* B, const TReduceColours& R) {
       // Turned to grey first, so that the 16 colours are all spent on grey levels.
       GrayScale(B, BitmapRect(B));
       Reduce(R, B, 16, rfDither);
     }},
    {256, [](TBitmap* B, const TReduceColours&) { GrayScale(B, BitmapRect(B)); }},
    {20, [](TBitmap* B, const TReduceColours& R) { Reduce(R, B, 20, rfWindows20 | rfDither); }},
    {256, [](TBitmap* B, const TReduceColours& R) { Reduce(R, B, 256, rfNetscape | rfDither); }},
};

void ModeIndexRoutine(const TDocumentPass& P) {
  TBitmap* Bmp = P.Background();
  Bmp->Transparent = false;
  int Count;
  if (P.IntValue("Palette") == 1) {
    const int Index = P.IntValue("System");
    Count = IndexSystemCount(Index);
    // An index outside the table leaves the pixels alone, while IndexSystemCount answers 256 for
    // it.
    if (!Bmp->Empty() && Index >= 0 && Index < int(std::size(SystemPalettes)))
      SystemPalettes[Index].Apply(Bmp, P.ReduceColours);
  } else {
    Count = IndexOptimisedCount(P.IntValue("Colours"));
    // A count of 0 or less stands for true colour.
    const int Now = P.Image->ColorCount;
    // Reduces only when there are too many colours: going from 256 to 64 rewrites the pixels,
    // going from 16 to 64 leaves them and only raises the recorded count.
    if (!Bmp->Empty() && (Now <= 0 || Now > Count)) Reduce(P.ReduceColours, Bmp, Count, P.Flag("Diffusion") ? rfDither : 0);
  }
  P.Image->SetColorCount(Count);
}

// --- Flips and turns.

void TurnBackground(TLayerItem* B, TTurnKind Kind) {
  switch (Kind) {
    case TTurnKind::tkFlipTopBottom: B->FlipVert(); break;
    case TTurnKind::tkFlipLeftRight: B->FlipHorz(); break;
    // The layer's methods count their angles counter-clockwise, so a clockwise quarter turn is 270
    // degrees. The menu names count the other way, with "MenuImageRot90" for the clockwise turn.
    case TTurnKind::tkTurnClockwise: B->Rotate270(); break;
    case TTurnKind::tkTurnCounter: B->Rotate90(); break;
    case TTurnKind::tkHalfTurn: B->Rotate180(); break;
  }
}

// Starts at 1 because item 0 is the background, which TurnBackground handles by itself.
bool HasTextLayer(const TMyImageLayered* Image) {
  for (int I = 1; I < Image->Layers()->Count(); ++I)
    if (Image->Layers()->GetItem(I)->LayerType == TLayerType::ltData) return true;
  return false;
}

// Builds one entry of a flip or turn submenu. The caption only tells the background from all the
// layers, and ctParent takes the title from the parent, which names the turn.
TCommandRecord FlipTurnRecord(const char* Item, const char* Parent, const TCaption& ParentCaption, TTurnKind Kind,
                              bool AllLayers) {
  TCommandRecord R{Item, AllLayers ? AllLayersCaption() : TCaption{"GetTrLblLayerBkg", "Fond"},
                   TModifInfo::miBkgAll};
  R.MaskKind = -1;
  R.Parent = Parent;
  R.ParentCaption = ParentCaption;
  R.Title = TCommandTitle::ctParent;
  R.DocumentRoutine = [Kind, AllLayers](const TDocumentPass& P) {
    // The background turns in both variants; the record for the background alone stops right after
    // it.
    TurnBackground(P.Image->Layers()->GetItem(0), Kind);
    if (!AllLayers) return;
    // The undo step turns the layers above back by the kind it keeps; a text drawn again
    // at another angle does not come back to the pixel that way, so with text layers the
    // step keeps every layer instead.
    if (HasTextLayer(P.Image) && P.KeepLayers)
      P.KeepLayers();
    else
      P.Outcome->Transformation = int(Kind);
    // Comes last, since KeepLayers above must see the layers before they turn.
    FlipTurnAllLayers(P.Image, int(Kind));
  };
  return R;
}

struct TTurnRecords {
  TTurnKind Kind;
  TCommandRecord Background, All;
};

// Built on first use and never changed afterwards, so the pointers that FlipTurnCommand and
// GeometryCommands take into it stay valid. Being inside a function, the list is also ready for
// callers that run during start-up.
const std::vector<TTurnRecords>& TurnRecords() {
  static const std::vector<TTurnRecords> List = [] {
    struct TRow {
      TTurnKind Kind;
      const char* Background;
      const char* All;
      const char* Parent;
      TCaption Caption;
    };
    static const TRow Rows[] = {
        {TTurnKind::tkFlipTopBottom, "MenuImageSymHoriz1", "MenuImageSymHoriz2", "MenuImageSymHoriz", {"GetTrMnuSymVert", "Symétrie verticale"}},
        {TTurnKind::tkFlipLeftRight, "MenuImageSymVerti1", "MenuImageSymVerti2", "MenuImageSymVerti", {"GetTrMnuSymHorz", "Symétrie horizontale"}},
        {TTurnKind::tkTurnClockwise, "MenuImageRot90_1", "MenuImageRot90_2", "MenuImageRot90", {"GetTrMnuRotate90cw", "Rotation 90° horaire"}},
        {TTurnKind::tkTurnCounter, "MenuImageRot270_1", "MenuImageRot270_2", "MenuImageRot270", {"GetTrMnuRotate90ccw", "Rotation 90° antihoraire"}},
        {TTurnKind::tkHalfTurn, "MenuImageRot180_1", "MenuImageRot180_2", "MenuImageRot180", {"GetTrMnuRotate180", "Rotation 180°"}},
    };
    std::vector<TTurnRecords> L;
    // Each row gives two records with the same kind, parent and parent caption; they differ in
    // item name and in whether the layers above follow.
    for (const TRow& Row : Rows)
      L.push_back({Row.Kind, FlipTurnRecord(Row.Background, Row.Parent, Row.Caption, Row.Kind, false),
                   FlipTurnRecord(Row.All, Row.Parent, Row.Caption, Row.Kind, true)});
    return L;
  }();
  return List;
}

}  // namespace

// Returns a pointer into the static list, which the caller must not delete, or null for a kind
// that has no row.
const TCommandRecord* FlipTurnCommand(TTurnKind Kind, bool AllLayers) {
  for (const TTurnRecords& T : TurnRecords())
    if (T.Kind == Kind) return AllLayers ? &T.All : &T.Background;
  return nullptr;
}

const TCommandRecord ModeRGBCommand = [] {
  TCommandRecord R{"MenuModeRGB", {"GetTrMnuModeRVB", "Couleurs RVB"}, TModifInfo::miBkgAll};
  R.Parent = "MenuImageMode";
  R.MaskKind = -1;
  R.Gated = true;
  R.DocumentRoutine = ModeRGBRoutine;
  return R;
}();

const TCommandRecord ModeRGBACommand = [] {
  TCommandRecord R{"MenuModeRGBA", {"GetTrMnuModeRGBA", "RVBA (couche Alpha)"}, TModifInfo::miBkgAll};
  R.Parent = "MenuImageMode";
  R.MaskKind = -1;
  R.DocumentRoutine = ModeRGBARoutine;
  return R;
}();

// Turns a "Colours" choice into its count: index 2 gives 32, and an index out of range gives 256.
int IndexOptimisedCount(int Index) {
  return Index >= 0 && Index < int(std::size(OptimisedCounts)) ? OptimisedCounts[Index] : 256;
}

int IndexSystemCount(int Index) {
  return Index >= 0 && Index < int(std::size(SystemPalettes)) ? SystemPalettes[Index].Count : 256;
}

// The "Colours" choices must keep the order of OptimisedCounts, and the "System" ones that of
// SystemPalettes, because only the index is passed on. "Palette" decides which of the two is read.
const TCommandRecord ModeIndexCommand = [] {
  TCommandRecord R{"MenuModeIndex", {"GetTrMnuModeIndexed", "Couleurs indexées"}, TModifInfo::miBkgAll,
                   {ChoiceParam("Palette", {{"GetTrLblOptimizedMode", "Optimisé"}, {"GetTrLblSystemMode", "Système"}}, 0),
                    ChoiceParam("Colours",
                                {{"GetTrLblColor8", "8 couleurs"}, {"GetTrLblColor16", "16 couleurs"},
                                 {"GetTrLblColor32", "32 couleurs"}, {"GetTrLblColor64", "64 couleurs"},
                                 {"GetTrLblColor128", "128 couleurs"}, {"GetTrLblColor256", "256 couleurs"}},
                                5, {"GetTrLblOptimizedPalette", " Palette optimisée  "}),
                    FlagParam("Diffusion", true, {"GetTrLblDiffusion", "Diffusion"}),
                    ChoiceParam("System",
                                {{"GetTrLblMonochrom", "Monochrome"}, {"GetTrLblDithering", "Monochrome tramé"},
                                 {"GetTrLblGray4", "Gris 4 couleurs"}, {"GetTrLblGray16", "Gris 16 couleurs"},
                                 {"GetTrLblGray256", "Gris 256 couleurs"}, {"GetTrLblWindows20", "Windows 20 couleurs"},
                                 {"DerivedWebPaletteLabel", "Web 216 couleurs"}},
                                6, {"GetTrLblSystemPalette", " Palette système "})}};
  R.Parent = "MenuImageMode";
  R.MaskKind = -1;
  R.DocumentRoutine = ModeIndexRoutine;
  return R;
}();

const TCommandRecord KeyColourCommand = [] {
  TCommandRecord R{"MenuImageCouleurTrans", {"GetTrMnuTransparentColor", "Couleur de transparence"}, TModifInfo::miBkgAll,
                   {Param("Tolerance", 0, 100, 30, {"GetTrFmtTolerance", "Tolérance : %d"}),
                    ColourParam("Color", 0, {"GetTrLblColor", "Couleur :"}),
                    FlagParam("Combine", true, {"GetTrLblMergeTransColor", "Combiner avec la transparence actuelle"}),
                    FlagParam("Off", false, {"GetTrLblDisableTrans", "Désactiver la transparence"})}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = [](const TDocumentPass& P) {
    TBitmap* Fond = P.Background();
    if (!Fond || Fond->Empty()) return;
    // Only the flag is cleared; the pixels keep their colours, so those painted in the key show
    // again.
    if (P.Flag("Off")) {
      Fond->Transparent = false;
      return;
    }
    const TColor Color(P.IntValue("Color"));
    // When combining, the existing key is kept and the matching pixels are turned into it, so old
    // and new areas are both transparent. Otherwise the picked colour becomes the key, and pixels
    // in the former key that do not match it turn opaque.
    const TColor Key = P.Flag("Combine") && Fond->Transparent ? Fond->TransparentColor() : Color;
    // Every colour within the tolerance is rewritten as the key itself, because the background
    // holds a single transparent colour.
    ReplaceColor(Fond, Color, Key, P.IntValue("Tolerance"), TRect(0, 0, Fond->Width(), Fond->Height()));
    Fond->SetTransparentColor(Key);
    Fond->Transparent = true;
  };
  return R;
}();

// Takes only the records' addresses, which are valid even before the records defined further down
// have been built; their contents can be read only after that.
const std::vector<const TCommandRecord*>& GeometryCommands() {
  static const std::vector<const TCommandRecord*> List = [] {
    std::vector<const TCommandRecord*> L{&ImageSizeCommand, &CanvasSizeCommand, &RotationCommand, &FitCommand,
                                         &ShiftCommand,     &AutoCropCommand,      AutoTransparencyCommand(false),
                                         AutoTransparencyCommand(true), &NewBackgroundCommand, &ModeRGBCommand, &ModeRGBACommand,
                                         &ModeIndexCommand, &KeyColourCommand};
    for (const TTurnRecords& T : TurnRecords()) {
      L.push_back(&T.Background);
      L.push_back(&T.All);
    }
    return L;
  }();
  return List;
}

// Filter 5 serves reductions and moderate enlargements, 4 is for a side that grows more than
// twofold. From 100 x 100, a size of 250 x 100 gives 4, while 200 x 200 gives 5, as exactly twice
// is not more than two.
uint8_t AutoResampleFilter(int W, int H, int NewW, int NewH) {
  if (NewW < W && NewH < H) return 5;
  if ((W > 0 && double(NewW) / W > 2) || (H > 0 && double(NewH) / H > 2)) return 4;
  return 5;
}

const TCommandRecord ImageSizeCommand = [] {
  TCommandRecord R{"MenuImageRedim", {"GetTrMnuImageSize", "Taille de l'image"}, TModifInfo::miBkgAll,
                   {Param("Width", 0, MaxSide, 0), Param("Height", 0, MaxSide, 0),
                    ChoiceParam("Resample",
                                {{"GetTrLblAuto", "<Automatique>"}, {"GetTrLblNearest", "Au plus proche"},
                                 {"GetTrLblBilinear", "Bilinéaire"}, TCaption::Name(QStringLiteral("Hermite")), TCaption::Name(QStringLiteral("Bell")),
                                 TCaption::Name(QStringLiteral("B-Spline")), TCaption::Name(QStringLiteral("Lanczos")), TCaption::Name(QStringLiteral("Mitchell"))},
                                0, {"GetTrLblResampling", "Rééchantillonnage :"}),
                    Param("Resolution", 0, 60000, 0), FlagParam("AllLayers", true, AllLayersCaption())}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = ImageSizeRoutine;
  // Only the resolution changes: a step that keeps no pixels.
  R.DocumentKindFor = [](const TDocumentPass& P) {
    // Must stay in step with the size test in ImageSizeRoutine: if the routine resized under
    // miBkgNone, the step would have no pixels to bring back.
    return SideValue(P, "Width", Width(P)) == Width(P) && SideValue(P, "Height", Height(P)) == Height(P)
               ? TModifInfo::miBkgNone
               : TModifInfo::miBkgAll;
  };
  return R;
}();

const TCommandRecord CanvasSizeCommand = [] {
  TCommandRecord R{"MenuImageZone", {"GetTrMnuCanvasSize", "Taille de la zone de travail"}, TModifInfo::miBkgAll,
                   {Param("Width", 0, MaxSide, 0), Param("Height", 0, MaxSide, 0),
                    Param("Colour", MinColour, MaxColour, clWhite), Param("Position", 0, 8, 4)}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = CanvasRoutine;
  R.DocumentReady = CanvasReady;
  return R;
}();

const TCommandRecord RotationCommand = [] {
  TCommandRecord R{"MenuImageRotLibre", {"GetTrMnuRotate", "Rotation"}, TModifInfo::miBkgAll,
                   {Param("Angle", -359.99, 359.99, 0, {"GetTrLblAngle", "Angle :"}),
                    Param("Colour", MinColour, MaxColour, clWhite, BackgroundCaption()).AsColour(),
                    FlagParam("Enlarge", true, {"GetTrLblAdjustSize", "Ajuster la taille"}),
                    FlagParam("Smooth", true, SmoothCaption()), FlagParam("AllLayers", true, AllLayersCaption())}};
  R.Parent = "MenuImageTransform";
  R.MaskKind = -1;
  R.DocumentRoutine = RotationRoutine;
  // An angle of 0, the default, would resample nothing useful, so it is turned down.
  R.DocumentReady = [](const TDocumentPass& P) { return P.Value("Angle") != 0; };
  // Ties each parameter to a name stored under "RotForm". The left-hand names must be those of the
  // parameter list above.
  return StoredIn("RotForm",
                  {{"Angle", {"SEAngle"}}, {"Colour", {"ColorEdit"}}, {"Enlarge", {"CBAjuster"}},
                   {"Smooth", {"CBLisser"}}, {"AllLayers", {"CBTous"}}},
                  std::move(R));
}();

const TCommandRecord FitCommand = [] {
  TCommandRecord R{"MenuImageAdapter", {"GetTrMnuFitImage", "Adapter l'image"}, TModifInfo::miBkgAll,
                   {Param("MaxWidth", FitSideMin, FitSideMax, FitWidth, {"GetTrLblWidth", "Largeur :"}),
                    Param("MaxHeight", FitSideMin, FitSideMax, FitHeight, {"GetTrLblHeight", "Hauteur :"}),
                    FlagParam("Optimise", true, {"GetTrLblOptimize", "Optimiser"}),
                    FlagParam("Deform", false, {"GetTrLblAcceptDeform", "Autoriser la déformation"}),
                    FlagParam("AllLayers", true, AllLayersCaption())}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = FitRoutine;
  R.DocumentReady = FitReady;
  // Same scheme as for the rotation, under "AdapterForm"; "CBTous" appears in both, kept apart by
  // the form's name.
  return StoredIn("AdapterForm",
                  {{"MaxWidth", {"EdiL"}}, {"MaxHeight", {"EdiH"}}, {"Optimise", {"CBOptimiser"}},
                   {"Deform", {"CBDeformer"}}, {"AllLayers", {"CBTous"}}},
                  std::move(R));
}();

const TCommandRecord ShiftCommand = [] {
  TCommandRecord R{"MenuImageDecaler", {"GetTrMnuOffset", "Décaler"}, TModifInfo::miBkgAll,
                   {Param("DX", -1000, 1000, 0), Param("DY", -1000, 1000, 0)}};
  R.Parent = "MenuImageTransform";
  R.MaskKind = -1;
  R.DocumentRoutine = ShiftRoutine;
  R.DocumentReady = [](const TDocumentPass& P) { return P.IntValue("DX") != 0 || P.IntValue("DY") != 0; };
  return R;
}();

const TCommandRecord AutoCropCommand = [] {
  TCommandRecord R{"MenuImageRecadrerAuto", {"GetTrMnuAutoCrop", "Recadrage automatique"}, TModifInfo::miBkgAll};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = AutoCropRoutine;
  // Runs the same search as the routine, so a pass let through here has a border to cut; the
  // refusal text below is for the case where none is found.
  R.DocumentReady = [](const TDocumentPass& P) { return !AutoCropRect(P).IsEmpty(); };
  R.Refusal = {"GetTrDlgMain3", "Détection des bords impossible !"};
  R.DocumentRepeat = true;
  return R;
}();

const TCommandRecord* AutoTransparencyCommand(bool Inside) { return &AutoTransparencyRecords[Inside ? 1 : 0]; }

const TCommandRecord NewBackgroundCommand = [] {
  // The one record here with the miInsertBkg kind, as it adds a layer instead of changing the
  // present background.
  TCommandRecord R{"MenuCalqueFond1", {"GetTrMnuInsertBkg", "Insérer un nouveau fond"}, TModifInfo::miInsertBkg,
                   {Param("Colour", MinColour, MaxColour, clWhite).AsColour()}};
  R.Parent = "MenuCalqueFond";
  R.MaskKind = -1;
  R.DocumentRoutine = NewBackgroundRoutine;
  return StoredIn("NewBkgForm", {{"Colour", {"ColorEdit"}}}, std::move(R));
}();
