/*
 * Draws a ripple, a two-colour radial mask and a fisheye correction, and declares each as a record
 * that ties its values, ranges and menu to its drawing routine. A run hands the routine a pass:
 * the ripple and the fisheye read the source and write the bitmap, while the mask works on the
 * bitmap alone. The fisheye record also picks its undo kind at run time, from the layer being
 * changed.
 */
#include "commands/RippleCommands.h"

#include <algorithm>

#include "document/MyGraphic.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "pixel/NewTransform.h"

namespace {

TCommandParam ColourValue(const char* Name, TColor Default, const TCaption& Caption, const QString& Key) {
  return ColourParam(Name, Default, Caption, Key);
}

// Axis choice 0, the horizontal one and the default, reaches Ripple as true and choice 1 as false.
// Without a source or with an empty rectangle the bitmap is left as it was.
void DrawRipple(const TCommandPass& P) {
  TBitmap* Src = P.Source();
  if (!Src || P.Rect.IsEmpty()) return;
  Ripple(Src, P.Bitmap, P.IntValue("Period"), P.IntValue("Amplitude"), P.IntValue("Axis") == 0, P.Rect);
}

// The centre is in bitmap coordinates and the radius is half the shorter side. For a rectangle
// from (100, 50) to (300, 150) the centre is (200, 100) and the radius 50. Integer division makes
// the radius 0 when a side is one pixel.
void DrawRadialMask(const TCommandPass& P) {
  const TRect R = P.Rect;
  if (R.IsEmpty()) return;
  const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
  // Color2 goes down first, as the ground on which RadialMask then draws with Color1; in the other
  // order it would be laid over the disc.
  MixColor(P.Bitmap, TColor(P.IntValue("Color2")), 100, R);
  RadialMask(P.Bitmap, TColor(P.IntValue("Color1")), X, Y, std::min(R.Width(), R.Height()) / 2, P.IntValue("Level"),
             P.IntValue("Max") != 0 ? 2.0 : 1.0, R);
  // The blur comes last so that it acts on both colours where they meet.
  GaussianBlur(P.Bitmap, 3, R);
}

void DrawFisheye(const TCommandPass& P) {
  TBitmap* Src = P.Source();
  if (!Src) return;
  // Value rather than IntValue keeps the fractions, which the default of 2.5 needs. The pass's
  // rectangle is not handed on, so the selection's bounds do not limit this call.
  FisheyeTransform(Src, P.Bitmap, P.Value("Horizontal"), P.Value("Vertical"));
}

}  // namespace

const TCommandRecord RippleRecord = StoredIn("RippleForm",
    {{"Period", {"TBN"}}, {"Amplitude", {"TrackBar1"}}, {"Axis", {"RadioButton2", "RadioButton3"}}},
    [] {
  TCommandRecord R{"MenuFiltreOnde",
                   {"GetTrMnuRipple", "Ondulation..."},
                   TModifInfo::miFiltre,
                   {Param("Period", 3, 60, 20, {"GetTrFmtPeriod", "Période : %d"}, QStringLiteral("TBN")).Ticks(3, 3),
                    Param("Amplitude", 3, 60, 20, {"GetTrFmtAmplitude", "Amplitude : %d"}, QStringLiteral("TrackBar1"))
                        .Ticks(3, 3),
                    ChoiceParam("Axis", {{"GetTrLblHorzAxis", "Axe horizontal"}, {"GetTrLblVertAxis", "Axe vertical"}}, 0,
                                QString(), QStringLiteral("RadioButton3"))},
                   DrawRipple};
  R.Parent = "MenuDeformation";
  return R;
}());

const TCommandRecord RadialMaskRecord = StoredIn("RadialMaskForm",
    {{"Level", {"TBN"}}, {"Color1", {"ColorEdit1"}}, {"Color2", {"ColorEdit2"}}, {"Max", {"CheckBox3"}}},
    [] {
  TCommandRecord R{"MenuFiltreMasqueRadial",
                   {"GetTrMnuRadialMask", "Masque radial..."},
                   TModifInfo::miFiltre,
                   {Param("Level", 0, 80, 30, {"GetTrFmtLevel2", "Niveau : %d"}, QStringLiteral("TBN")).Ticks(5, 5),
                    ColourValue("Color1", clBlack, {"GetTrLblColor1", "Couleur 1 :"}, QStringLiteral("ColorEdit1")),
                    ColourValue("Color2", clWhite, {"GetTrLblColor2", "Couleur 2 :"}, QStringLiteral("ColorEdit2")),
                    FlagParam("Max", false, {"GetTrMnuMaximum", "Maximum"}, QStringLiteral("CheckBox3"))},
                   DrawRadialMask};
  R.Parent = "MenuAutre";
  return R;
}());

const TCommandRecord FisheyeRecord = StoredIn("TFisheyeForm",
    {{"Horizontal", {"SpinEdit1"}}, {"Vertical", {"SpinEdit2"}}},
    [] {
  TCommandRecord R{"MenuImageFisheye",
                   {"GetTrMnuFisheyeCorrection", "Correction de l'effet grand angle..."},
                   TModifInfo::miBkgAll,
                   {Param("Horizontal", -50, 50, 2.5, {"GetTrLblWidth", "Epaisseur :"}, QStringLiteral("SpinEdit1")),
                    Param("Vertical", -50, 50, 2.5, {"GetTrLblHeight", "Hauteur"}, QStringLiteral("SpinEdit2"))},
                   DrawFisheye,
                   -1};
  R.Parent = "MenuImage";
  // The background's step; on a layer above it (a run with no window on the current
  // layer) the layer's own.
  R.UndoKindFor = [](const TCommandPass& P) {
    const TSelMaskTarget T = P.Selection();
    // The image is tested before its layer index is read. Index 0 or no image gives miBkgAll, the
    // kind the record declares; index 2, for instance, gives miFiltre.
    return T.Image && T.Image->LayerIndex() > 0 ? TModifInfo::miFiltre : TModifInfo::miBkgAll;
  };
  return R;
}());

const std::vector<const TCommandRecord*>& RippleCommands() {
  // Holds addresses only, so building the list does not depend on the records being initialised
  // already.
  static const std::vector<const TCommandRecord*> List{&RippleRecord, &RadialMaskRecord, &FisheyeRecord};
  return List;
}
