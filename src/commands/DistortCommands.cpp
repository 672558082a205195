/*
 * Turns twirl, trapezoid and lens settings into menu command records and runs them on a selection
 * or a whole layer. Each record carries a routine that ends in Distort, the one place where a kind
 * is mapped to its pixel transform. The selection path reads a source bitmap and writes into the
 * same-sized layer; the layer path swaps the layer's pixels out, lets the transform size the
 * result, then shifts positions so the picture stays centred. RunOnLayer and RunDistortion reach
 * the same code without a menu, the latter telling records apart by their address.
 */
#include "commands/DistortCommands.h"

#include <cmath>
#include <utility>

#include "commands/RecordMenu.h"
#include "document/LayerStack.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

// Colours as values: any TColor, system colours included.
constexpr double MinColour = -2147483648.0;
constexpr double MaxColour = 2147483647.0;

enum class TKind { Twirl, Trapeze, Lens };

// Values are held as doubles, which represent each 32-bit integer exactly, so rounding gives back
// the stored colour, negative system colours included.
TColor ColourOf(const TCommandValues& V) { return TColor(std::llround(V.Get("Colour"))); }

// The colour of the uncovered parts, stored as its colour box always was.
TCommandParam ColourValue() { return Param("Colour", MinColour, MaxColour, clWhite).AsColour(); }

void Distort(TKind Kind, const TCommandValues& V, TBitmap* Src, TBitmap* Dest, TColor Back, const TRect& R,
             TAntialiasMode Mode, bool Enlarge) {
  switch (Kind) {
    case TKind::Twirl:
      SpiralTransform(Src, Dest, TwirlAngle(V), Back, R, Mode, Enlarge);
      break;
    case TKind::Trapeze: {
      double L, T, Rt, B;
      TrapezeFactors(V, L, T, Rt, B);
      TrapezeTransform(Src, Dest, L, T, Rt, B, Back, R, Mode, Enlarge);
      break;
    }
    case TKind::Lens:
      // The lens transform takes no Enlarge: its result cannot grow, and the flag is ignored for
      // this kind.
      LensTransform(Src, Dest, LensFactor(V), Back, R, Mode);
      break;
  }
}

// Pixels of R whose mask byte is 255 become white.
void WhiteUnderTransparency(TBitmap* Bitmap, const TBitmap* Mask, TRect R) {
  // The rows below are indexed directly, so R must lie within the bitmap first.
  ClipRectToBitmap(R, Bitmap);
  // The mask is read at the bitmap's own coordinates, so one of another size cannot be used and
  // the colours are left as they are.
  if (R.IsEmpty() || !Mask || Mask->Width() != Bitmap->Width() || Mask->Height() != Bitmap->Height()) return;
  // Only the value 255 counts: a pixel whose mask is 254 still shows faintly and keeps its colour.
  for (int y = R.Top; y < R.Bottom; ++y) {
    TRGB* Row = RGBRow(Bitmap, y);
    const TRGB* M = RGBRow(Mask, y);
    for (int x = R.Left; x < R.Right; ++x)
      if (M[x].Blue == 255) Row[x] = TRGB{255, 255, 255};
  }
}

// The distortion of Src (and SrcMask when the layer has alpha) into the layer's bitmap
// and mask: the mask first, bilinear, uncovered parts transparent; then the colours,
// bicubic, uncovered parts taking the nearest edge pixel, white where the mask is
// transparent. Src may be changed (the colours under the transparency are spread).
void DistortLayerPixels(TKind Kind, const TCommandValues& V, TBitmap* Src, TBitmap* SrcMask, TBitmap* Bitmap,
                        TBitmap* Mask, const TRect& R, bool Enlarge) {
  // Both masks are needed, one to read and one to write; otherwise the layer is treated as opaque.
  if (SrcMask && Mask) {
    TProgressPasses Passes(2);
    // This must come before the colours are sampled: bicubic sampling mixes neighbouring pixels,
    // so hidden colours would otherwise bleed into the visible edge.
    SpreadEdgeColors(Src, SrcMask, 2, Enlarge ? BitmapRect(Src) : R);
    // White in a mask means transparent, so clWhite here makes the uncovered parts vanish, and
    // gives WhiteUnderTransparency the 255 it looks for.
    Distort(Kind, V, SrcMask, Mask, clWhite, R, TAntialiasMode::amBilinear, Enlarge);
    Distort(Kind, V, Src, Bitmap, clNone, R, TAntialiasMode::amBicubic, Enlarge);
    // When enlarging, the rectangle is taken now because Distort has just given Bitmap its new
    // size.
    WhiteUnderTransparency(Bitmap, Mask, Enlarge ? BitmapRect(Bitmap) : R);
  } else {
    // Only this branch reads "Colour"; with an alpha mask the uncovered parts are transparent
    // instead.
    Distort(Kind, V, Src, Bitmap, ColourOf(V), R, TAntialiasMode::amBicubic, Enlarge);
  }
}

// --- Inside the selection.

void FilterRoutine(TKind Kind, const TCommandPass& P) {
  TBitmap* Src = P.Source();
  if (!P.Bitmap || !P.Values || !Src || Src->Empty()) return;
  TBitmap* SrcMask = P.SourceMask();
  if (P.HasAlpha() && SrcMask && !SrcMask->Empty()) {
    // The snapshot stays as it was: the spread colours go into a copy.
    TBitmap Spread;
    Spread.Assign(Src);
    DistortLayerPixels(Kind, *P.Values, &Spread, SrcMask, P.Bitmap, P.Mask, P.Rect, false);
  } else {
    DistortLayerPixels(Kind, *P.Values, Src, nullptr, P.Bitmap, nullptr, P.Rect, false);
  }
}

TCommandRecord FilterRecord(TKind Kind, const char* Item, const TCaption& Caption, std::vector<TCommandParam> Params) {
  TCommandRecord R{Item, Caption, TModifInfo::miFiltreBM, std::move(Params)};
  // Kind is captured by value, since the routine outlives this call inside the record.
  R.Routine = [Kind](const TCommandPass& P) { FilterRoutine(Kind, P); };
  R.MaskKind = 1;
  R.NoFade = true;
  return R;
}

// --- The whole layer.

void LayerRoutine(TKind Kind, bool Background, const TDocumentPass& P) {
  TMyImageLayered* Img = P.Image;
  TLayerItem* L = Img ? (Background ? Img->Layers()->GetItem(0) : Img->CurrentLayer()) : nullptr;
  if (!L || !P.Values || !L->Bitmap() || L->Bitmap()->Empty()) return;
  // Judged by the layer and not by the Background flag: the Layer menu may be used while the
  // current layer is item 0, which must then be treated as the background.
  const bool IsBackground = L == Img->Layers()->GetItem(0);
  TBitmap* Bmp = L->Bitmap();
  TBitmap* Mask = L->Mask() && !L->Mask()->Empty() ? L->Mask() : nullptr;
  // The size is read before the exchange, which leaves the layer with the empty bitmap; the growth
  // is measured against it later.
  const int W0 = Bmp->Width(), H0 = Bmp->Height();
  // The layer's pixels become the source and the layer receives the result: no copy.
  TBitmap Src, SrcMask;
  Src.Exchange(*Bmp);
  if (Mask) SrcMask.Exchange(*Mask);
  try {
    DistortLayerPixels(Kind, *P.Values, &Src, Mask ? &SrcMask : nullptr, Bmp, Mask, NoClipRect, true);
  } catch (...) {
    // After a failure the layer would hold an empty or half-written result, so the original
    // bitmaps are swapped back before the exception goes on.
    Bmp->Exchange(Src);
    if (Mask) Mask->Exchange(SrcMask);
    throw;
  }
  // The transparency settings left with the pixels in the exchange, so they are carried over from
  // Src.
  Bmp->Transparent = Src.Transparent;
  if (Src.Transparent) Bmp->SetTransparentColor(Src.TransparentColor());
  // Half the growth on each side: a layer going from 100 to 141 pixels wide gives DW = 41 / 2 =
  // 20, the odd pixel being dropped.
  const int DW = (Bmp->Width() - W0) / 2, DH = (Bmp->Height() - H0) / 2;
  if (DW == 0 && DH == 0) return;
  if (IsBackground) {
    // The background has no position of its own to move here, so the layers are offset instead,
    // and the caller learns by how much through the outcome.
    OffsetAllLayers(Img, DW, DH);
    if (P.Outcome) P.Outcome->LayerOffset = TPoint(DW, DH);
  } else {
    // Moving back by half the growth keeps the centre in place: with DW = 20, a layer at X = 10
    // goes to -10.
    L->Pos = TPoint(L->Pos.X - DW, L->Pos.Y - DH);
  }
}

TCommandRecord LayerRecord(TKind Kind, bool Background, const char* Item, const TCaption& Caption,
                           std::vector<TCommandParam> Params, bool Repeat) {
  TCommandRecord R{Item, Caption, TModifInfo::miBkgAll, std::move(Params)};
  R.MaskKind = -1;
  R.DocumentRoutine = [Kind, Background](const TDocumentPass& P) { LayerRoutine(Kind, Background, P); };
  // The Layer menu's kind is chosen when the command runs, because the current layer may be the
  // background (index 0); the Image menu's record keeps miBkgAll.
  if (!Background)
    R.DocumentKindFor = [](const TDocumentPass& P) {
      return P.Image && P.Image->LayerIndex() > 0 ? TModifInfo::miLayerAll : TModifInfo::miBkgAll;
    };
  R.DocumentRepeat = Repeat;
  return R;
}

std::vector<TCommandParam> TwirlParams() {
  // The order of the choices matters: TwirlAngle takes index 1 as anticlockwise.
  return {Param("Amount", 1, 49, 8, {"GetTrFmtAmount", "Quantité : %d"}).Ticks(2, 1),
          ChoiceParam("Direction", {{"GetTrLblClockwise", "Sens horaire"}, {"GetTrLblCounterClockwise", "Sens anti-horaire"}}, 0),
          ColourValue()};
}

// The dialog's section and the names its controls have always been stored under; the
// three menus share them.
TCommandRecord TwirlStored(TCommandRecord R) {
  return StoredIn("TwirlForm", {{"Amount", {"TBN"}}, {"Direction", {"RBHoraire", "RBAntiHoraire"}}, {"Colour", {"ColorEdit"}}},
                  std::move(R));
}

std::vector<TCommandParam> TrapezeParams() {
  return {Param("First", 10, 200, 100, {"GetTrFmtTopDistort", "Déformation haut : %d%%"}).Ticks(10, 3),
          Param("Second", 10, 200, 100, {"GetTrFmtBottomDistort", "Déformation bas : %d%%"}).Ticks(10, 3),
          ChoiceParam("Axis", {{"GetTrLblHorzAxis", "Axe horizontal"}, {"GetTrLblVertAxis", "Axe vertical"}}, 0),
          ColourValue()};
}

TCommandRecord TrapezeStored(TCommandRecord R) {
  return StoredIn("TrapezForm",
                  {{"First", {"TB1"}}, {"Second", {"TB2"}}, {"Axis", {"RBHorz", "RBVert"}}, {"Colour", {"ColorEdit"}}},
                  std::move(R));
}

// Missing values count as no change, so the command is not run without them.
bool TrapezeChanges(const TCommandValues* V) { return V && (V->GetInt("First") != 100 || V->GetInt("Second") != 100); }

// On the whole layer nothing runs (no undo step) when both factors are 1; inside the
// selection the picture is copied as it is (the dialog closes without running it).
TCommandRecord WithTrapezeReady(TCommandRecord R) {
  R.DocumentReady = [](const TDocumentPass& P) { return TrapezeChanges(P.Values); };
  return R;
}

}  // namespace

double TwirlAngle(const TCommandValues& V) {
  // Dividing by 2.0 keeps the halves: an Amount of 5 gives 2.5, and the default 8 gives 4.
  const double A = V.GetInt("Amount") / 2.0;
  return V.GetInt("Direction") == 1 ? -A : A;
}

void TrapezeFactors(const TCommandValues& V, double& Left, double& Top, double& Right, double& Bottom) {
  const double F1 = V.GetInt("First") / 100.0, F2 = V.GetInt("Second") / 100.0;
  // The two edges across the chosen axis take the factors and the other two stay at 1. First 50
  // and Second 200 with Axis 0 give Top 0.5 and Bottom 2; with Axis 1 they give Left 0.5 and Right
  // 2.
  if (V.GetInt("Axis") == 1) {
    Left = F1;
    Top = 1;
    Right = F2;
    Bottom = 1;
  } else {
    Left = 1;
    Top = F1;
    Right = 1;
    Bottom = F2;
  }
}

// The factor falls as Amount rises but stays above zero over the allowed range: 1 gives 1.13, 5
// gives 0.93 and 20 gives 0.18. Raising the maximum to 24 would make it negative.
double LensFactor(const TCommandValues& V) { return 1.33 - (V.GetInt("Amount") + 3) / 20.0; }

const TCommandRecord TwirlFilterCommand =
    InMenu("MenuDeformation", TwirlStored(FilterRecord(TKind::Twirl, "MenuFiltreSpirale", {"GetTrMnuTwirl", "Spirale"}, TwirlParams())));
const TCommandRecord TwirlImageCommand = InMenu(
    "MenuImageTransform", TwirlStored(LayerRecord(TKind::Twirl, true, "MenuImageSpirale", {"GetTrMnuTwirl", "Spirale"}, TwirlParams(), true)));
const TCommandRecord TwirlLayerCommand = InMenu("MenuCalqueTransform",
    TwirlStored(LayerRecord(TKind::Twirl, false, "MenuCalqueTransformSpirale", {"GetTrMnuTwirl", "Spirale"}, TwirlParams(), true)));
const TCommandRecord TrapezeFilterCommand =
    InMenu("MenuDeformation", TrapezeStored(FilterRecord(TKind::Trapeze, "MenuFiltreTrapeze", {"GetTrMnuTapezoid", "Trapèze"}, TrapezeParams())));
const TCommandRecord TrapezeImageCommand = InMenu("MenuImageTransform", TrapezeStored(WithTrapezeReady(
    LayerRecord(TKind::Trapeze, true, "MenuImageTrapeze", {"GetTrMnuTapezoid", "Trapèze / Perspective"}, TrapezeParams(), false))));
const TCommandRecord TrapezeLayerCommand = InMenu("MenuCalqueTransform", TrapezeStored(WithTrapezeReady(
    LayerRecord(TKind::Trapeze, false, "MenuCalqueTransformTrapeze", {"GetTrMnuTapezoid", "Trapèze / Perspective"}, TrapezeParams(), false))));
const TCommandRecord LensFilterCommand = InMenu("MenuDeformation",
    StoredIn("LensForm", {{"Amount", {"TBN"}}, {"Colour", {"ColorEdit"}}},
             FilterRecord(TKind::Lens, "MenuFiltreSphere", {"GetTrMnuSpherize", "Sphérisation / Lentille"},
                          {Param("Amount", 1, 20, 5, {"GetTrFmtAmount", "Quantité : %d"}), ColourValue()})));

bool RunDistortion(const TCommandRecord& Record, const TCommandValues& V, TBitmap* Src, TBitmap* Dest, TColor Back,
                   const TRect& R, TAntialiasMode Mode, bool Enlarge) {
  TKind Kind;
  // Records are compared by address, so a copy of one of these is not recognised and gives false.
  // A new record needs adding here as well as to DistortCommands.
  if (&Record == &TwirlFilterCommand || &Record == &TwirlImageCommand || &Record == &TwirlLayerCommand)
    Kind = TKind::Twirl;
  else if (&Record == &TrapezeFilterCommand || &Record == &TrapezeImageCommand || &Record == &TrapezeLayerCommand)
    Kind = TKind::Trapeze;
  else if (&Record == &LensFilterCommand)
    Kind = TKind::Lens;
  else
    return false;
  // Back is used as given: the "Colour" value is not read, and no alpha mask is handled.
  Distort(Kind, V, Src, Dest, Back, R, Mode, Enlarge);
  return true;
}

bool RunOnLayer(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                TDocumentOutcome* Outcome) {
  if (!Record.DocumentRoutine || !Image.CurrentLayer() || !Image.Layers()->GetItem(0)) return false;
  // Stands in when the caller wants no outcome, so the routine still has somewhere to write its
  // offset, which is then dropped.
  TDocumentOutcome Local;
  TDocumentPass P;
  P.Image = &Image;
  P.Values = &Values;
  P.Outcome = Outcome ? Outcome : &Local;
  // The check is optional: the trapezoid records have one, the twirl records do not and go
  // straight on.
  if (Record.DocumentReady && !Record.DocumentReady(P)) return false;
  Record.DocumentRoutine(P);
  return true;
}

const std::vector<const TCommandRecord*>& DistortCommands() {
  // Built on the first call and kept, so the returned reference stays valid; it holds the
  // addresses of the records themselves, as RunDistortion needs.
  static const std::vector<const TCommandRecord*> List{&TwirlFilterCommand,   &TwirlImageCommand,   &TwirlLayerCommand,
                                                       &TrapezeFilterCommand, &TrapezeImageCommand, &TrapezeLayerCommand,
                                                       &LensFilterCommand};
  return List;
}
