#include "commands/ToneRangeCommands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <cstdint>

#include "commands/RecordMenu.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

const TCaption kFmtIntensity = {"GetTrFmtIntensity", "Intensité : %d%%"};
const TCaption kFmtThreshold = {"GetTrFmtThreshold", "Seuil : %d"};

TCommandParam Intensity(const char* Name) { return Param(Name, -100, 100, 0, kFmtIntensity).Ticks(10, 5); }

// The bands of the shadows and highlights correction, and its blur in pixels per step.
constexpr int kShadowFrom = 0, kShadowTo = 177, kHighFrom = 255, kHighTo = 77, kRadiusStep = 5;
// The tone ranges the white balance's intensity stretches.
constexpr int kShadowTop = 77, kHighBottom = 169;

// What the shadows and highlights' blur was made from: the radius, the work rectangle,
// the layer's size and the session's snapshot.
std::string GuideKey(const TCommandPass& P, int Radius) {
  const TRect& R = P.Rect;
  return "shadows-highlights " + std::to_string(Radius) + " " + std::to_string(R.Left) + "," +
         std::to_string(R.Top) + "," + std::to_string(R.Right) + "," + std::to_string(R.Bottom) + " " +
         std::to_string(P.Bitmap->Width()) + "x" + std::to_string(P.Bitmap->Height()) + " " +
         std::to_string(reinterpret_cast<std::uintptr_t>(P.Source()));
}

}  // namespace

void ApplyLevels(TBitmap* Bitmap, int Threshold, int Shadows, int Midtones, int HighThreshold, int Highlights,
                 TRect R) {
  StretchToneRange(Bitmap, Shadows, 0, Threshold, Threshold, R);
  if (Midtones > 0) StretchToneRange(Bitmap, Midtones, Threshold, HighThreshold, Threshold, R);
  else StretchToneRange(Bitmap, -Midtones, Threshold, HighThreshold, HighThreshold, R);
  StretchToneRange(Bitmap, Highlights, HighThreshold, 255, HighThreshold, R);
}

bool LevelsExHasEffect(int Shadows, int Highlights, int Gamma) {
  return !(Shadows == 100 && Highlights == 300 && Gamma == 100);
}

TColor ClampBalanceColor(TColor Color, bool Light) {
  const TColor C = ColorToRGB(Color);
  const auto Clamp = [Light](int V) { return Light ? std::max(V, kBalanceLightMin) : std::min(V, kBalanceDarkMax); };
  return RGB(Clamp(GetRValue(C)), Clamp(GetGValue(C)), Clamp(GetBValue(C)));
}

namespace {

// The references a pass uses: black and white for those not in use.
void BalanceReferences(bool UseShadows, TColor Dark, bool UseHighlights, TColor Light, TColor& S, TColor& H) {
  S = UseShadows ? ClampBalanceColor(Dark, false) : clBlack;
  H = UseHighlights ? ClampBalanceColor(Light, true) : clWhite;
}

bool MovesReferences(TColor S, TColor H) {
  return GetRValue(S) > 0 || GetGValue(S) > 0 || GetBValue(S) > 0 || GetRValue(H) < 255 || GetGValue(H) < 255 ||
         GetBValue(H) < 255;
}

}  // namespace

bool WBalanceHasEffect(int Intensity, bool UseShadows, TColor Dark, bool UseHighlights, TColor Light) {
  TColor S, H;
  BalanceReferences(UseShadows, Dark, UseHighlights, Light, S, H);
  return Intensity != 0 || MovesReferences(S, H);
}

void ApplyWhiteBalance(TBitmap* Bitmap, int Intensity, bool UseShadows, TColor Dark, bool UseHighlights,
                       TColor Light, TRect R) {
  TColor S, H;
  BalanceReferences(UseShadows, Dark, UseHighlights, Light, S, H);
  if (MovesReferences(S, H))
    LevelsRGB(Bitmap, 1.0, GetRValue(S), GetRValue(H), 0, 255, 1.0, GetGValue(S), GetGValue(H), 0, 255, 1.0,
              GetBValue(S), GetBValue(H), 0, 255, R);
  if (Intensity == 0) return;
  if (UseShadows) StretchToneRange(Bitmap, Intensity, 0, kShadowTop, kShadowTop, R);
  if (UseHighlights) StretchToneRange(Bitmap, Intensity, kHighBottom, 255, kHighBottom, R);
}

const TCommandRecord LevelsRecord = InMenu("MenuReglage", StoredIn("LevelsForm",
    {{"Threshold", {"TBN"}}, {"Shadows", {"TrackBar1"}}, {"Midtones", {"TrackBar2"}},
     {"HighThreshold", {"TrackBar3"}}, {"Highlights", {"TrackBar4"}}},
    TCommandRecord{
    "MenuReglageNiveaux",
    {"GetTrMnuLevels", "Niveaux"},
    TModifInfo::miFiltre,
    {Param("Threshold", 0, 100, 85, kFmtThreshold).Ticks(5, 5).AsModifier(), Intensity("Shadows"),
     Intensity("Midtones"), Param("HighThreshold", 155, 255, 170, kFmtThreshold).Ticks(5, 5).AsModifier(),
     Intensity("Highlights")},
    [](const TCommandPass& P) {
      ApplyLevels(P.Bitmap, P.IntValue("Threshold"), P.IntValue("Shadows"), P.IntValue("Midtones"),
                  P.IntValue("HighThreshold"), P.IntValue("Highlights"), P.Rect);
    },
    1}));

const TCommandRecord LevelsExRecord = InMenu("MenuReglage", StoredIn("LevelsExForm",
    {{"Radius", {"TrackBar1"}}, {"Gamma", {"TrackBar2"}}},
    TCommandRecord{
    "MenuReglageTons",
    {"GetTrLblShadows / GetTrLblHighlights", "Tons sombres / Tons clairs"},
    TModifInfo::miFiltre,
    {Param("Shadows", 0, 200, 100, {"GetTrLblShadows", "Tons sombres"}),
     Param("Highlights", 200, 400, 300, {"GetTrLblHighlights", "Tons clairs"}),
     Param("Radius", 1, 20, 3, {"GetTrFmtRadius", "Rayon : %d pixels"}).AsModifier(),
     Param("Gamma", 10, 300, 100, {"GetTrFmtGamma", "Correction gamma : %.2f"}).Ticks(10, 10).Shown(100)},
    [](const TCommandPass& P) {
      const int Shadows = P.IntValue("Shadows"), Highlights = P.IntValue("Highlights"), Gamma = P.IntValue("Gamma");
      if (!LevelsExHasEffect(Shadows, Highlights, Gamma)) return;
      const int Radius = P.IntValue("Radius") * kRadiusStep;
      // The blur the bands are chosen by depends only on the layer and the radius: a
      // preview session keeps it while the other bars move.
      std::unique_ptr<TBitmap> Own;
      const TBitmap* Guide = nullptr;
      if (P.Cache) {
        const std::string Key = GuideKey(P, Radius);
        Guide = P.Cache->Find(Key);
        if (!Guide) Guide = P.Cache->Keep(Key, ShadowsHighlightsGuide(P.Bitmap, Radius, P.Rect));
      } else {
        Own = ShadowsHighlightsGuide(P.Bitmap, Radius, P.Rect);
        Guide = Own.get();
      }
      if (Guide)
        ShadowsHighlights(P.Bitmap, *Guide, kShadowFrom, kShadowTo, double(Shadows - 100), kHighFrom, kHighTo,
                          double(300 - Highlights), P.Rect);
      // The mean of the corrected layer and the layer before the command.
      if (TBitmap* Before = P.Source()) CopyRect24Opacity(Before, NoClipRect, P.Bitmap, 0, 0, P.Rect, 50);
      if (Gamma != 100) ::Gamma(P.Bitmap, Gamma / 100.0, P.Rect);
    },
    1}));

// The two references are stored under the names their colour boxes always had; the
// intensity and the boxes that take the references into use are not stored.
const TCommandRecord WBalanceRecord = InMenu("MenuReglage", StoredIn("WBalanceForm",
    {{"Dark", {"ColorEdit2"}}, {"Light", {"ColorEdit4"}}},
    TCommandRecord{
    "MenuReglageBlancs",
    {"GetTrMnuWhiteBalance", "Balance des blancs"},
    TModifInfo::miFiltre,
    {Intensity("Intensity"), FlagParam("UseShadows", true, {"GetTrLblShadows", "Tons sombres"}),
     ColourParam("Dark", clBlack), FlagParam("UseHighlights", true, {"GetTrLblHighlights", "Tons clairs"}),
     ColourParam("Light", clWhite)},
    [](const TCommandPass& P) {
      ApplyWhiteBalance(P.Bitmap, P.IntValue("Intensity"), P.IntValue("UseShadows") != 0, TColor(P.IntValue("Dark")),
                        P.IntValue("UseHighlights") != 0, TColor(P.IntValue("Light")), P.Rect);
    },
    1,
    0,
    // Its menu item, as its toolbar button, asks first whether an action is possible.
    true}));

const std::vector<const TCommandRecord*>& ToneRangeCommands() {
  static const std::vector<const TCommandRecord*> List = {&LevelsRecord, &LevelsExRecord, &WBalanceRecord};
  return List;
}
