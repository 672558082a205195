/*
 * Defines the tone and colour adjustments of the Adjust menu as command records. A record joins
 * its captions, its integer values with their ranges, and a lambda that runs pixel routines on the
 * pass's bitmap inside the pass's rectangle. The lambdas read their values by name, so a value's
 * name has to agree between its parameter and the lambda. Where a lambda calls several routines,
 * each works on what the previous one left in the bitmap, so their order is part of the result.
 * The channel captions and bar builders are shared by the records, and AdjustCommands gathers the
 * records into one list.
 */
#include "commands/Adjust.h"

#include <algorithm>
#include <iterator>

#include "commands/RecordMenu.h"
#include "pixel/Filtres24.h"

// These captions and the read-out formats below stay above the records: objects at namespace scope
// in one file are initialised in order of definition, and the records read them while being built.
const TCaption ChannelRedWord = {"GetTrLblChannelRed", "Rouge"};
const TCaption ChannelGreenWord = {"GetTrLblChannelGreen", "Vert"};
const TCaption ChannelBlueWord = {"GetTrLblChannelBlue", "Bleu"};

namespace {

const TCaption kFmtBrightness = {"GetTrFmtBrightness", "Luminosité : %d%%"};
const TCaption kFmtContrast = {"GetTrFmtContrast", "Contraste : %d%%"};
const TCaption kFmtSaturation = {"GetTrFmtSaturation", "Saturation : %d%%"};
const TCaption kFmtHue = {"GetTrFmtHue", "Teinte : %d°"};

// Whether the channel choice takes red, green and blue.
struct TChannelMask {
  bool R, G, B;
};
// Indexed by the position in the "Channel" list of CustomRegRecord: all, red, green, blue, then
// cyan (green and blue), magenta (red and blue) and yellow (red and green). Reordering either list
// means reordering the other.
constexpr TChannelMask kChannels[] = {
    {true, true, true},  {true, false, false}, {false, true, false}, {false, false, true},
    {false, true, true}, {true, false, true},  {true, true, false},
};

// A choice outside the table selects no channel, so the split functions below then return their
// neutral values and the channels are left out of the adjustment.
TChannelMask ChannelMask(int Channel) {
  if (Channel < 0 || Channel >= int(std::size(kChannels))) return {false, false, false};
  return kChannels[Channel];
}

// A channel's word followed by the format of its read-out ("Rouge : %d%%"): a pack gives
// the word, the format stays.
TCaption Followed(const TCaption& Word, const QString& Format) { return {Word.Id, Word.French + Format}; }

// The bar of a channel's shift (-100..100 %), its label the channel's word; Format is
// what follows the word.
TCommandParam ChannelShift(const char* Name, const TCaption& Word, const QString& Format = QStringLiteral(" : %d%%")) {
  return Param(Name, -100, 100, 0, Followed(Word, Format)).Ticks(10, 5);
}

// The red, green and blue shifts of the brightness, contrast and hue dialogs.
std::vector<TCommandParam> WithChannelShifts(std::vector<TCommandParam> Params,
                                             const QString& Format = QStringLiteral(" : %d%%")) {
  // Appended after the dialog's own bars, so those keep their place at the front of the parameter
  // list.
  Params.push_back(ChannelShift("Red", ChannelRedWord, Format));
  Params.push_back(ChannelShift("Green", ChannelGreenWord, Format));
  Params.push_back(ChannelShift("Blue", ChannelBlueWord, Format));
  return Params;
}

// A gamma bar: 0.10 .. 3.00, kept x 100.
TCommandParam GammaBar(const char* Name, const TCaption& Caption) {
  // The bar holds whole numbers, so its default of 100 reads as 1.00, the gamma that changes
  // nothing.
  return Param(Name, 10, 300, 100, Caption).Ticks(10, 10).Shown(100);
}

}  // namespace

// Channels left out get 0, the neutral amount of a shift: 20 on cyan (4) gives 0, 20, 20.
void SplitChannelValue(int& R, int& G, int& B, int Value, int Channel) {
  const TChannelMask M = ChannelMask(Channel);
  R = M.R ? Value : 0;
  G = M.G ? Value : 0;
  B = M.B ? Value : 0;
}

// The counterpart for factors, where the neutral value is 1.0 rather than 0: 1.5 on red (1) gives
// 1.5, 1.0, 1.0.
void SplitChannelFactor(double& R, double& G, double& B, double Value, int Channel) {
  const TChannelMask M = ChannelMask(Channel);
  R = M.R ? Value : 1.0;
  G = M.G ? Value : 1.0;
  B = M.B ? Value : 1.0;
}

// Its menu item sits in the Adjust menu, whose caption titles its undo step and Repeat.
const TCommandRecord CustomRegRecord = [] {
  TCommandRecord R{
      "MenuReglagePerso",
      {"GetTrMnuCustom", "Personnalisé"},
      TModifInfo::miFiltre,
      {Param("Brightness", -100, 100, 0, kFmtBrightness).Ticks(10, 5),
       Param("Contrast", -100, 100, 0, kFmtContrast).Ticks(10, 5),
       Param("Saturation", -100, 100, 0, kFmtSaturation).Ticks(10, 5),
       Param("Hue", -180, 180, 0, kFmtHue).Ticks(20, 10), GammaBar("Gamma", {"GetTrFmtGamma", "Correction gamma : %.2f"}),
       ChoiceParam("Channel",
                   {{"GetTrLblChannelAlls", "<Toutes>"}, ChannelRedWord, ChannelGreenWord, ChannelBlueWord,
                    {"GetTrLblChannelCyan", "Cyan"}, {"GetTrLblChannelMagenta", "Magenta"}, {"GetTrLblChannelYellow", "Jaune"}},
                   0, {"GetTrLblChannel", "Couche :"})
           .AsModifier()},
      [](const TCommandPass& P) {
        TBitmap* Bmp = P.Bitmap;
        const TRect R = P.Rect;
        const int C = P.IntValue("Channel");
        int Red, Green, Blue;
        // Red, Green and Blue are reused for three adjustments, so each split must come directly
        // before the call that uses it.
        SplitChannelValue(Red, Green, Blue, P.IntValue("Brightness"), C);
        BrightnessRGB(Bmp, Red, Green, Blue, R);
        SplitChannelValue(Red, Green, Blue, P.IntValue("Contrast"), C);
        ContrastRGB(Bmp, Red, Green, Blue, R);
        SplitChannelValue(Red, Green, Blue, P.IntValue("Saturation"), C);
        SaturationRGB(Bmp, Red, Green, Blue, R);
        // The hue turns the whole colour, so the channel choice has no part in it.
        HueShift(Bmp, P.IntValue("Hue"), R);
        double GR, GG, GB;
        SplitChannelFactor(GR, GG, GB, P.IntValue("Gamma") / 100.0, C);
        GammaRGB(Bmp, GR, GG, GB, R);
      }};
  // Set while R is still whole: the return below moves it into StoredIn, and what is set after
  // that would not reach the record.
  R.Parent = "MenuReglage";
  R.ParentCaption = {"GetTrMnuAdjust", "Réglage"};
  R.Title = TCommandTitle::ctParent;
  return StoredIn("CustomRegForm",
                  {{"Brightness", {"TBN"}}, {"Contrast", {"TrackBar1"}}, {"Saturation", {"TrackBar2"}},
                   {"Hue", {"TrackBar3"}}, {"Gamma", {"TrackBar4"}}, {"Channel", {"ComboBox5"}}},
                  std::move(R));
}();

const TCommandRecord RGBRecord = InMenu("MenuReglage", StoredIn("RGBForm",
    {{"Red", {"TBN"}}, {"Green", {"TrackBar1"}}, {"Blue", {"TrackBar2"}},
     {"Tones", {"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"}}},
    TCommandRecord{
    "MenuReglageRGB",
    {"GetTrMnuRGB", "Balance des couleurs"},
    TModifInfo::miFiltre,
    {ChannelShift("Red", ChannelRedWord), ChannelShift("Green", ChannelGreenWord),
     ChannelShift("Blue", ChannelBlueWord),
     ChoiceParam("Tones",
                 {{"GetTrFmtBrightness", "Luminosité"}, {"GetTrLblShadows", "Tons sombres"}, {"GetTrLblMidtones", "Tons moyens"},
                  {"GetTrLblHighlights", "Tons clairs"}},
                 0)
         .AsModifier()},
    [](const TCommandPass& P) {
      // The tone range each choice works on, in the order of the "Tones" list: 0 takes all levels,
      // 1 the shadows 0..84, 2 the midtones 85..169, 3 the highlights 170..255. The three bands
      // meet without overlapping.
      static constexpr int Low[4] = {0, 0, 85, 170};
      static constexpr int High[4] = {255, 84, 169, 255};
      // Keeps a stored or passed value outside the list from indexing past the two tables.
      const int T = std::clamp(P.IntValue("Tones"), 0, 3);
      ColorBalance(P.Bitmap, P.IntValue("Red"), P.IntValue("Green"), P.IntValue("Blue"), Low[T], High[T], P.Rect);
    }}));

const TCommandRecord LumRecord = InMenu("MenuReglage", StoredIn("TLumForm",
    {{"Brightness", {"TBN"}}, {"Red", {"TrackBar1"}}, {"Green", {"TrackBar2"}}, {"Blue", {"TrackBar3"}}},
    TCommandRecord{
    "MenuReglageLum", {"GetTrFmtBrightness", "Luminosité"}, TModifInfo::miFiltre,
    WithChannelShifts({Param("Brightness", -100, 100, 0, kFmtBrightness).Ticks(10, 5)}),
    [](const TCommandPass& P) {
      const int L = P.IntValue("Brightness");
      // The common level and the channel's own shift are added and applied in one pass: brightness
      // 30 with red -10 gives 20 for red and 30 for an untouched channel. The sum is not clamped
      // here and can reach -200..200.
      BrightnessRGB(P.Bitmap, L + P.IntValue("Red"), L + P.IntValue("Green"), L + P.IntValue("Blue"), P.Rect);
    }}));

const TCommandRecord CtrRecord = InMenu("MenuReglage", StoredIn("TCtrForm",
    {{"Contrast", {"TBN"}}, {"Red", {"TrackBar1"}}, {"Green", {"TrackBar2"}}, {"Blue", {"TrackBar3"}}},
    TCommandRecord{
    "MenuReglageCtr", {"GetTrFmtContrast", "Contraste"}, TModifInfo::miFiltre,
    WithChannelShifts({Param("Contrast", -100, 100, 0, kFmtContrast).Ticks(5, 10)}),
    [](const TCommandPass& P) {
      Contrast(P.Bitmap, P.IntValue("Contrast"), P.Rect);
      // The channel bars shift brightness, not contrast. Coming after the contrast, the shifts are
      // not themselves stretched by it.
      BrightnessRGB(P.Bitmap, P.IntValue("Red"), P.IntValue("Green"), P.IntValue("Blue"), P.Rect);
    }}));

const TCommandRecord HueSatRecord = InMenu("MenuReglage", StoredIn("HueSatForm",
    {{"Hue", {"TBN"}}, {"Saturation", {"TrackBar1"}}, {"Red", {"TrackBar2"}}, {"Green", {"TrackBar3"}},
     {"Blue", {"TrackBar4"}}},
    TCommandRecord{
    "MenuReglageTS", {"GetTrMnuHS", "Teinte / Saturation"}, TModifInfo::miFiltre,
    WithChannelShifts({Param("Hue", -180, 180, 0, kFmtHue).Ticks(20, 20),
                       Param("Saturation", -100, 100, 0, kFmtSaturation).Ticks(10, 5)},
                      QStringLiteral(" : %.d%%")),
    [](const TCommandPass& P) {
      // Hue and saturation are worked on the picture's own colours first; shifting the channels
      // earlier would change the hue and saturation they start from.
      HueShift(P.Bitmap, P.IntValue("Hue"), P.Rect);
      Saturation(P.Bitmap, P.IntValue("Saturation"), P.Rect);
      BrightnessRGB(P.Bitmap, P.IntValue("Red"), P.IntValue("Green"), P.IntValue("Blue"), P.Rect);
    }}));

const TCommandRecord GammaRecord = InMenu("MenuReglage", StoredIn("GammaForm",
    {{"Gamma", {"TBN"}}, {"Red", {"TrackBar1"}}, {"Green", {"TrackBar2"}}, {"Blue", {"TrackBar3"}}},
    TCommandRecord{
    "MenuReglageGamma",
    {"GetTrMnuGamma", "Correction gamma"},
    TModifInfo::miFiltre,
    {GammaBar("Gamma", {"GetTrFmtLevel", "Niveau : %.2f"}), GammaBar("Red", Followed(ChannelRedWord, " : %.2f")),
     GammaBar("Green", Followed(ChannelGreenWord, " : %.2f")), GammaBar("Blue", Followed(ChannelBlueWord, " : %.2f"))},
    [](const TCommandPass& P) {
      const double Main = P.IntValue("Gamma") / 100.0;
      // Each channel's gamma is an offset from 1 added to the main one: main 1.50 with red at 1.20
      // gives 1.70, and a channel left at 1.00 gets the main gamma unchanged.
      GammaRGB(P.Bitmap, Main + P.IntValue("Red") / 100.0 - 1, Main + P.IntValue("Green") / 100.0 - 1,
               Main + P.IntValue("Blue") / 100.0 - 1, P.Rect);
    }}));

const std::vector<const TCommandRecord*>& AdjustCommands() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. It holds addresses, not copies, and a new record of this file has to be added here to
  // be in the list.
  static const std::vector<const TCommandRecord*> List = {&CustomRegRecord, &LumRecord,  &CtrRecord,
                                                          &HueSatRecord,    &GammaRecord, &RGBRecord};
  return List;
}
