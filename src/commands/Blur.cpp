/*
 * Defines five blur commands as records whose routines turn the dialog's values into arguments for
 * the pixel filters. The box and Gaussian blurs go through AlphaAwareBlur, which also looks after
 * a layer's mask, and differ only in the filter passed to it. The radial, circular and motion
 * blurs read the pass's source, write its bitmap, then smooth that result in a second filter.
 */
#include "commands/Blur.h"

#include <algorithm>

#include "commands/FilterParams.h"
#include "commands/RecordMenu.h"
#include "document/LayerUtils.h"
#include "pixel/Blur24.h"
#include "pixel/BmpMem24.h"
#include "pixel/Convolution.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "platform/Graphics.h"

namespace {

// Stands before the records because they copy it while they are being built, and constants of one
// file are initialised from top to bottom.
const TCaption kFmtLevel = {"GetTrFmtLevel2", "Niveau : %d"};

// The box and Gaussian blurs share their road: on a layer with alpha, hidden pixels first
// take the colours of their visible neighbours, the mask is blurred too when asked (after
// its contraction), and fully transparent pixels get their colours back.
void AlphaAwareBlur(const TCommandPass& P, void (*Blur)(TBitmap*, int, const TRect&)) {
  const int Radius = P.IntValue("Radius");
  TBitmap* Bmp = P.Bitmap;
  TBitmap* Mask = P.Mask;
  // Without a mask there is nothing to protect or contract, so Alpha and Inflate have no effect.
  if (!Mask || Mask->Empty()) {
    Blur(Bmp, Radius, P.Rect);
    return;
  }
  // Must precede the blur, which would otherwise mix the colours stored under hidden pixels into
  // the visible edge.
  SpreadEdgeColors(Bmp, Mask, Radius, P.Rect);
  Blur(Bmp, Radius, P.Rect);
  if (P.IntValue("Alpha") != 0) {
    // The amount is negated to make the mask shrink, and zero skips the step. Shrinking comes
    // before the mask's own blur, which spreads the edge outward again.
    if (const int Inflate = InflateAmount(P.IntValue("Inflate"), Radius)) GrowMask(Mask, -Inflate, P.Rect, false);
    Blur(Mask, Radius, P.Rect);
  }
  // Runs last, with the mask in its final state: a pixel that the blurred mask has made partly
  // visible is no longer a blank one. The original colours come from the pass's source, since the
  // bitmap has been overwritten by now.
  RestoreBlankColors(P.Source(), Bmp, Mask, P.Rect);
}

// These two adapters give both filters the signature AlphaAwareBlur expects; the box uses one
// radius for both directions.
void BoxBlurRoutine(TBitmap* Bitmap, int Radius, const TRect& Rect) { BoxBlur(Bitmap, Radius, Radius, Rect); }
void GaussBlurRoutine(TBitmap* Bitmap, int Radius, const TRect& Rect) { GaussianBlur(Bitmap, Radius, Rect); }

// The values of the box and Gaussian blurs.
std::vector<TCommandParam> AlphaBlurParams() {
  // Inflate counts only when Alpha is set, since AlphaAwareBlur reads it inside that branch. Its
  // choice is passed on by position, 0 meaning no contraction.
  return {RadiusParam(50, 3).Ticks(2, 1),
          FlagParam("Alpha", false, {"GetTrLblApplyToAlpha", "Appliquer à la couche Alpha"}),
          ChoiceParam("Inflate",
                      {{"GetTrLblNone", "Aucun"}, {"GetTrLblLow", "Léger"}, {"GetTrLblMedium", "Moyen"},
                       {"GetTrLblHigh", "Elevé"}},
                      0, {"GetTrMnuSelContract", "Contracter"})};
}

}  // namespace

const TCommandRecord BoxBlurRecord = InMenu("MenuAttenuation", StoredIn("BoxBlurForm",
    {{"Radius", {"TBN"}}, {"Alpha", {"CheckBox1"}}, {"Inflate", {"RadioGroup2"}}},
    TCommandRecord{"MenuFiltreFlouPlus", {"GetTrMnuBlurMore", "Plus flou"}, TModifInfo::miFiltreBM,
                                   AlphaBlurParams(),
                                   [](const TCommandPass& P) { AlphaAwareBlur(P, BoxBlurRoutine); }}));

const TCommandRecord GaussBlurRecord = InMenu("MenuOptique", StoredIn("GaussBlurForm",
    {{"Radius", {"TBN"}}, {"Alpha", {"CheckBox1"}}, {"Inflate", {"RadioGroup2"}}},
    TCommandRecord{"MenuFiltreFlouGauss", {"GetTrMnuGaussianBlur", "Flou gaussien"}, TModifInfo::miFiltreBM,
                                     AlphaBlurParams(),
                                     [](const TCommandPass& P) { AlphaAwareBlur(P, GaussBlurRoutine); }}));

const TCommandRecord RadialBlurRecord = InMenu("MenuOptique", StoredIn("RadialBlurForm",
    {{"Level", {"TBN"}}},
    TCommandRecord{
    "MenuFiltreFlouRadial", {"GetTrMnuRadialBlur", "Flou radial"}, TModifInfo::miFiltre, {Param("Level", 1, 12, 3, kFmtLevel)},
    [](const TCommandPass& P) {
      // The blur and the soften pass share one progress bar.
      TProgressPasses Passes(2);
      // Levels 1 to 12 become the odd numbers 9 to 31; the default 3 gives 13. The softening below
      // works in place on what this call has written, so the two cannot be swapped.
      RadialBlur(P.Source(), P.Bitmap, P.IntValue("Level") * 2 + 7, P.Rect);
      ApplyMatrix3x3(P.Bitmap, MatrixSoften, 77, P.Rect);
    }}));

const TCommandRecord CircularBlurRecord = InMenu("MenuOptique", StoredIn("CircularBlurForm",
    {{"Level", {"TBN"}}},
    TCommandRecord{
    "MenuFiltreFlouCirculaire", {"GetTrMnuCircularBlur", "Flou circulaire"}, TModifInfo::miFiltre,
    {Param("Level", 1, 12, 3, kFmtLevel)},
    [](const TCommandPass& P) {
      // The count must match the number of filters that follow, as they divide one progress bar
      // between them.
      TProgressPasses Passes(2);
      // Levels 1 to 12 become 4 to 15, the default 3 giving 6.
      CircularBlur(P.Source(), P.Bitmap, P.IntValue("Level") + 3, P.Rect);
      BoxBlur3x3(P.Bitmap, P.Rect);
    }}));

const TCommandRecord DirectionBlurRecord = InMenu("MenuOptique", StoredIn("DirectionBlurForm",
    {{"Level", {"TBN"}}, {"Angle", {"DirectionEdit1"}}},
    TCommandRecord{
    "MenuFiltreMouvement",
    {"GetTrMnuMotionBlur", "Flou de mouvement"},
    TModifInfo::miFiltre,
    {Param("Level", 1, 12, 3, kFmtLevel), AngleParam("Angle", 135, {"GetTrLblDirection", "Direction"})},
    [](const TCommandPass& P) {
      TProgressPasses Passes(2);
      // Levels 1 to 12 become 16 to 60 in steps of 4, the default 3 giving 24. The angle is read
      // as a real number, not through IntValue.
      MotionBlur(P.Source(), P.Bitmap, P.IntValue("Level") * 4 + 12, P.Value("Angle"), P.Rect);
      ApplyMatrix3x3(P.Bitmap, MatrixSoften, 33, P.Rect);
    }}));

// A new blur has to be added here as well as declared, since the registry learns of the records
// through this list.
const std::vector<const TCommandRecord*>& BlurCommands() {
  static const std::vector<const TCommandRecord*> List = {&BoxBlurRecord, &GaussBlurRecord, &RadialBlurRecord,
                                                          &CircularBlurRecord, &DirectionBlurRecord};
  return List;
}
