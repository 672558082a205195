/*
 * Changes a layer's alpha mask: its edges, its overall opacity, linear and radial fades, and
 * transparency by colour. Each record carries a routine that takes the mask from the pass through
 * PassMask and does nothing when the layer has none. In the mask white is transparent and black
 * opaque, so raising a value makes a pixel more transparent. The linear and radial gradients also
 * read the mask as it was before the step, from the pass's source, so that earlier transparency
 * counts in the result.
 */
#include "commands/LayerMaskCommands.h"

#include <algorithm>

#include "commands/RecordMenu.h"
#include "pixel/AlphaEdges.h"
#include "pixel/BmpData24.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/Mask24.h"
#include "platform/Graphics.h"

namespace {
// Kept above the records that use them, since objects at namespace scope are initialised in the
// order they are defined in a file.
const TCaption kFmtEdgeRadius = {"GetTrFmtRadius", "Rayon : %d pixels"};
const TCaption kFmtOpacity = {"GetTrFmtOpacity", "Opacité : %d%%"};

// The layer's alpha mask in a pass, nullptr when it has none.
TBitmap* PassMask(const TCommandPass& P) { return P.Mask && !P.Mask->Empty() ? P.Mask : nullptr; }

// Repeat is offered only while the current layer has a mask.
constexpr int kRepeatWithMask = 4;

// An item of the edge effects' menu: its undo step and Repeat are titled by the menu, as
// the menu's other effects are.
TCommandRecord EdgeEffect(TCommandRecord R) {
  // Set on the finished record, so these three fields replace whatever the record passed in had
  // there.
  R.Parent = "MenuCalqueEffetBord";
  R.ParentCaption = {"GetTrMnuBorderEffect", "Effet de bord"};
  R.Title = TCommandTitle::ctParent;
  return R;
}
}  // namespace

// Holds the same table and fallback as GradientStyleOf, so a direction number gives the same style
// in both gradients; a change to one table alone would make them differ.
int AlphaGradientStyle(int Direction) {
  static const int Styles[] = {3, 9, 4, 8, 5, 7, 2, 6};
  return Direction >= 0 && Direction < 8 ? Styles[Direction] : 2;
}

const TCommandRecord AlphaProgContourRecord = EdgeEffect(StoredIn("AlphaProgContour",
    {},
    TCommandRecord{
    "MenuCalqueBordProgressif",
    {"GetTrMnuProgressiveContour", "Contour progressif"},
    TModifInfo::miFiltreMask,
    {Param("Radius", 1, 100, 10, kFmtEdgeRadius), Param("Contract", 0, 3, 2, {"GetTrMnuSelContract", "Contracter"})},
    [](const TCommandPass& P) {
      const int Radius = P.IntValue("Radius");
      // Contract is only a step of 0 .. 3; InflateAmount turns it into an amount using the radius,
      // so the same step can follow the width of the feathering.
      if (TBitmap* M = PassMask(P)) FeatherLayerAlpha(M, Radius, InflateAmount(P.IntValue("Contract"), Radius));
    },
    -1,
    kRepeatWithMask}));

const TCommandRecord AlphaDispContourRecord = EdgeEffect(StoredIn("AlphaDispContour",
    {},
    TCommandRecord{
    "MenuCalqueBordDispersion",
    {"GetTrLblDispersion", "Dispersion"},
    TModifInfo::miFiltreMask,
    {Param("Radius", 1, 100, 10, kFmtEdgeRadius)},
    [](const TCommandPass& P) {
      if (TBitmap* M = PassMask(P)) DiffuseLayerAlphaEdge(M, P.IntValue("Radius"));
    },
    -1,
    kRepeatWithMask}));

const TCommandRecord AlphaOpacityRecord = InMenu("MenuCalqueTransp", StoredIn("AlphaOpacity",
    {},
    TCommandRecord{
    "MenuCalqueOpacite",
    {"GetTrLblOpacity", "Opacité"},
    TModifInfo::miFiltreMask,
    {Param("Opacity", 0, 100, 100, kFmtOpacity), FlagParam("Reset", false, {"GetTrBtnReset", "Réinitialiser"})},
    [](const TCommandPass& P) {
      TBitmap* M = PassMask(P);
      if (!M) return;
      // Without Reset, 60 mixes 40 percent of white into the mask: a black pixel rises to about
      // 102, and pixels already partly transparent get lighter still. 100 mixes in nothing and
      // leaves the mask unchanged. With Reset the mix is at 100 percent, so the earlier values are
      // covered, and 60 gives one even grey over the rectangle.
      const int Percent = P.IntValue("Opacity");
      // Reset: the whole area at that opacity; else its opacity scaled to the percentage.
      if (P.IntValue("Reset") != 0)
        MixColor(M, MixColors(clWhite, clBlack, Percent), 100, P.Rect);
      else
        MixColor(M, clWhite, 100 - Percent, P.Rect);
    },
    1,
    kRepeatWithMask}));

const TCommandRecord AlphaGradientRecord = InMenu("MenuCalqueTransp", StoredIn("AlphaGradientForm",
    {},
    TCommandRecord{
    "MenuCalqueDegrade",
    {"GetTrMnuGradientTransp", "Dégradé transparent"},
    TModifInfo::miFiltreMask,
    {Param("Level", 1, 20, 20, {"GetTrFmtLevel2", "Niveau : %d"}), Param("Direction", 0, 7, 6, {"GetTrLblDirection", "Direction"})},
    [](const TCommandPass& P) {
      TBitmap* M = PassMask(P);
      if (!M) return;
      // Level counts in steps of 5 percent of white: 20 starts the fade fully transparent, 10
      // starts it at half, and the other end is black, opaque.
      const TColor Start = MixColors(clBlack, clWhite, 5 * P.IntValue("Level"));
      // Drawn at opacity 100 at both ends, this covers what the mask held in the rectangle, so the
      // earlier transparency can only come back from the snapshot merged in below.
      DrawGradient(M, Start, 100, clBlack, 100, uint8_t(AlphaGradientStyle(P.IntValue("Direction"))), P.Rect);
      // A mask step keeps the mask as it was in the bitmap snapshot: no pixel turns more
      // opaque than it was.
      if (const TBitmap* Before = P.Source(); Before && Before->Width() == M->Width() && Before->Height() == M->Height())
        MaskMax24(Before, M, 0, 0, P.Rect);
    },
    2,
    kRepeatWithMask}));

const TCommandRecord AlphaColorRecord = InMenu("MenuCalqueTransp", StoredIn("AlphaColorForm",
    {},
    TCommandRecord{
    "MenuCalqueCouleurTrans",
    {"GetTrMnuTransparentColor", "Couleur de transparence"},
    TModifInfo::miFiltreMask,
    {Param("Tolerance", 0, 100, 30, {"GetTrFmtTolerance", "Tolérance : %d"}),
     ColourParam("Color", 0xFFFFFF, {"GetTrLblColor", "Couleur :"}), Param("Opacity", 0, 100, 0, kFmtOpacity).Ticks(5, 5)},
    [](const TCommandPass& P) {
      // The whole layer, whatever the selection.
      TBitmap* M = PassMask(P);
      TBitmap* B = P.Bitmap;
      if (!M || !B) return;
      // A scratch picture of the mask's size that receives the colour match; the mask itself is
      // not touched until the match is complete. It is filled with white first so that it starts
      // from known pixels.
      TBitmap Keyed;
      Keyed.SetPixelFormat(TPixelFormat::pf24bit);
      Keyed.SetSize(M->Width(), M->Height());
      const TRect All(0, 0, M->Width(), M->Height());
      Keyed.Canvas()->Brush.Color = clWhite;
      Keyed.Canvas()->Brush.Style = TBrushStyle::bsSolid;
      Keyed.Canvas()->FillRect(All);
      ColorToMaskInverse24(B, &Keyed, TColor(P.IntValue("Color")), P.IntValue("Tolerance"), false, All);
      // Turns the opacity into a mask level, the scale being reversed: 0 gives 255 (transparent),
      // 50 gives 255 - 127 = 128, and 100 gives 0 (opaque).
      const int Alpha = 255 - P.IntValue("Opacity") * 255 / 100;
      PaintColorMask24(&Keyed, All, M, 0, 0, All, RGB(Alpha, Alpha, Alpha), 100);
    },
    -1}));

namespace {

// A radial gradient of the transparent gradient's menu: its step titled by the menu.
TCommandRecord Radial(const char* Item, TCaption Caption, bool Inverse) {
  TCommandRecord R{Item, std::move(Caption), TModifInfo::miFiltreMask};
  // Inverse is captured by value because the routine runs long after this function has returned.
  R.Routine = [Inverse](const TCommandPass& P) {
    TBitmap* M = PassMask(P);
    // A mask step keeps the mask as it was in the bitmap snapshot.
    const TBitmap* Before = P.Source();
    // The gradient is computed from the snapshot, so without one of the mask's own size the mask
    // is left as it is.
    if (!M || !Before || Before->Width() != M->Width() || Before->Height() != M->Height()) return;
    RadialAlphaGradient(M, Before, P.Rect, Inverse);
  };
  R.Parent = "MenuCalqueDegrade";
  R.ParentCaption = {"GetTrMnuGradientTransp", "Dégradé transparent"};
  R.Title = TCommandTitle::ctParent;
  R.RepeatFrom = TRepeatFrom::rfNever;
  return R;
}

const TCommandRecord RadialRecords[] = {
    Radial("MenuCalqueDegradeRadial1", {"GetTrMnuGradientRadial1", "Radial"}, false),
    Radial("MenuCalqueDegradeRadial2", {"GetTrMnuGradientRadial2", "Radial inversé"}, true),
};

}  // namespace

// Relies on the order of the array: the plain gradient first, the inverse one second.
const TCommandRecord* RadialGradientRecord(bool Inverse) { return &RadialRecords[Inverse ? 1 : 0]; }

const std::vector<const TCommandRecord*>& LayerMaskCommands() {
  static const std::vector<const TCommandRecord*> List = {&AlphaOpacityRecord, &AlphaGradientRecord,
                                                          &AlphaColorRecord, &AlphaProgContourRecord,
                                                          &AlphaDispContourRecord, &RadialRecords[0],
                                                          &RadialRecords[1]};
  return List;
}
