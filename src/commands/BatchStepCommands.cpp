/*
 * Builds the command records that a batch can run as steps. Size, frame, canvas and resolution are
 * whole-document records made by DocumentRecord, which act on the background or on the image
 * itself; tones, coloured filter, levels and contrast are pixel records, which work on the pass's
 * bitmap inside its rectangle. AsStep adds a function that tells the resulting size without
 * touching a picture. For size and canvas that same function also serves the readiness test and
 * the routine, so all three agree. Levels and contrast likewise share their measurement between
 * readiness and run. BatchStepCommands hands the whole set out by address.
 */
#include "commands/BatchStepCommands.h"

#include <algorithm>
#include <cmath>

#include "commands/Adjust.h"
#include "commands/ColorConvCommands.h"
#include "document/MyGraphic.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/RectUtils.h"
#include "pixel/Shadow.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

namespace {

// Colours as values: any TColor, system colours included.
constexpr double MinColour = -2147483648.0;
constexpr double MaxColour = 2147483647.0;

// The pass gives its values as real numbers, so the colour is rounded to the nearest whole number
// instead of being cut toward zero.
TColor ColourOf(const TDocumentPass& P, const char* Name) { return TColor(std::llround(P.Value(Name))); }
TRect Whole(const TBitmap* B) { return TRect{0, 0, B->Width(), B->Height()}; }

// The batch's pictures are plain 24-bit backgrounds; the records that change the
// background's size leave a background with a mask alone.
bool PlainBackground(const TDocumentPass& P) {
  const TBitmap* B = P.Background();
  // The null test has to come first, since Empty() is called through the same pointer. The
  // routines guarded by this test then use the background without checking it again.
  return B && !B->Empty() && !P.RGBA();
}

// The routine and the readiness test are set after construction, because such a record works on a
// TDocumentPass and not on a bitmap and rectangle. Ready may be an empty function, as for the
// resolution; a caller has to test it before calling it.
TCommandRecord DocumentRecord(const char* Item, const TCaption& Caption, std::vector<TCommandParam> Params,
                              TDocumentRoutine Routine, std::function<bool(const TDocumentPass&)> Ready) {
  TCommandRecord R{Item, Caption, TModifInfo::miBkgAll, std::move(Params)};
  R.MaskKind = -1;
  R.DocumentRoutine = std::move(Routine);
  R.DocumentReady = std::move(Ready);
  return R;
}

// Record with what the batch reads of it as a step: the size it gives the picture, whether
// it draws random numbers, the value naming its pattern file.
TCommandRecord AsStep(TCommandRecord R, decltype(TCommandRecord::SizeFor) SizeFor, bool DrawsRandom = false,
                      const char* PatternValue = nullptr) {
  // The record comes in by value and goes out completed, so this can wrap DocumentRecord directly
  // in the initialiser of a constant. PatternValue keeps only the pointer it is given: the name
  // must be a literal or live as long as the record.
  R.SizeFor = std::move(SizeFor);
  R.DrawsRandom = DrawsRandom;
  R.PatternValue = PatternValue;
  return R;
}

// The size AutoFrameCommand gives a W x H picture: larger by the frame on each side when
// it is added outside.
void AutoFrameTarget(const TCommandValues& V, int W, int H, int& NewW, int& NewH) {
  // The frame counts twice per direction, once for each side: a Width of 15 added outside takes
  // 800 x 600 to 830 x 630. Painted inside, it leaves the size as it was.
  const int Added = V.GetInt("Outside") != 0 ? 2 * V.GetInt("Width") : 0;
  NewW = W + Added;
  NewH = H + Added;
}

// The central three fifths of a bitmap in each direction.
TRect Central(const TBitmap* B) {
  // Whole-number division makes the margins round down, so the middle part never comes out too
  // small: 103 pixels give margins of 20 and a span from 20 to 83. A side under 5 pixels has no
  // margin and is kept whole, so a tiny picture can still be measured.
  const int W = B->Width(), H = B->Height();
  return TRect{W / 5, H / 5, W - W / 5, H - H / 5};
}

// False as soon as one channel's mean is zero. LevelsOn divides by all three means, so this result
// must be checked before they are used.
bool LevelsMeans(TBitmap* B, uint8_t& MR, uint8_t& MG, uint8_t& MB) {
  MR = MG = MB = 0;
  ChannelMeans(B, Central(B), 77, 177, MR, MG, MB);
  return MR != 0 && MG != 0 && MB != 0;
}

void LevelsOn(TBitmap* B, const TRect& R) {
  uint8_t MR, MG, MB;
  // Each channel gets its own gamma factor, which is 1 when its mean is already 133. A mean of 100
  // gives 1.33 and a mean of 190 gives 0.7, so the three channels are drawn toward the same middle
  // value. The means come from the central part, while the change covers R.
  if (LevelsMeans(B, MR, MG, MB)) GammaRGB(B, 133.0 / MR, 133.0 / MG, 133.0 / MB, R);
}

// The zones of tones of the central part: false when it holds no pixel.
bool ContrastZones(TBitmap* B, int& Dark, int& Mid, int& Light) {
  Dark = Mid = Light = 0;
  CountToneZones(B, Central(B), 77, 177, Dark, Mid, Light);
  // The counts start at zero, so a total of zero means that nothing was counted. ContrastOn
  // divides by this total and relies on the test to stop first.
  return double(Dark) + Mid + Light > 0;
}

// Compares the share of middle tones with the dark and the light shares, then adjusts the lower
// and the upper half of the tones separately. Both amounts come from one measurement taken before
// any pixel changes, so the first stretch does not influence the second amount.
void ContrastOn(TBitmap* B, const TRect& R) {
  int Dark, Mid, Light;
  if (!ContrastZones(B, Dark, Mid, Light)) return;
  const double T = double(Dark) + Mid + Light;
  const int PDark = Round(100 * Dark / T), PMid = Round(100 * Mid / T), PLight = Round(100 * Light / T);
  // With 50 % dark, 30 % middle and 20 % light, the lower half gets (30 - 50) / 2 = -10 and the
  // upper half (30 - 20) / 2 = 5. The division drops the fraction, so a difference of a single
  // point changes nothing.
  StretchToneRange(B, (PMid - PDark) / 2, 0, 127, 127, R);
  StretchToneRange(B, (PMid - PLight) / 2, 128, 255, 128, R);
}

// The position in this list is the number given to SplitChannelFactor and SplitChannelValue, so
// entries cannot be moved without changing which channels a choice acts on.
std::vector<TCaption> ChannelItems() {
  return {{"GetTrLblChannelAlls", "<Toutes>"}, ChannelRedWord,          ChannelGreenWord,        ChannelBlueWord,
          {"GetTrLblChannelCyan", "Cyan"},     {"GetTrLblChannelMagenta", "Magenta"}, {"GetTrLblChannelYellow", "Jaune"}};
}

TCommandParam Channel(const char* Name) { return ChoiceParam(Name, ChannelItems(), 0, {"GetTrLblChannel", "Couche :"}).AsModifier(); }

// The default of 0 is the value for which AutoTonesCommand skips the tone altogether.
TCommandParam ToneBar(const char* Name, const TCaption& Caption) {
  return Param(Name, -100, 100, 0, Caption).Ticks(10, 10);
}

}  // namespace

// Picks one of three ways to reckon the size. In per cent each side is scaled by its own value and
// Proportions is not consulted: 800 x 600 at 50 and 25 gives 400 x 150. In pixels with
// Proportions, the picture's own size goes into NewW and NewH first, because FitSizeInto adjusts
// them in place. Otherwise the two values are taken as they are, less any fraction.
void AutoSizeTarget(const TCommandValues& V, int W, int H, int& NewW, int& NewH) {
  const double FW = V.Get("Width"), FH = V.Get("Height");
  if (V.GetInt("Unit") == 1) {
    NewW = Round(W * FW / 100);
    NewH = Round(H * FH / 100);
  } else if (V.GetInt("Proportions") != 0) {
    NewW = W;
    NewH = H;
    FitSizeInto(NewW, NewH, Trunc(FW), Trunc(FH));
  } else {
    NewW = Trunc(FW);
    NewH = Trunc(FH);
  }
  // A side that rounds to nothing (a tiny picture made smaller, a very long strip fitted
  // into a box) keeps one pixel.
  NewW = std::max(NewW, 1);
  NewH = std::max(NewH, 1);
}

// The shadow widens only a side that follows the picture; a side given explicitly already includes
// whatever must fit on it. For 800 x 600 with Width 0, Height 900 and a shadow of 7, the canvas is
// 807 x 900.
void AutoCanvasTarget(const TCommandValues& V, int W, int H, int& NewW, int& NewH) {
  const int Shadow = V.GetInt("Shadow") != 0 ? V.GetInt("ShadowWidth") : 0;
  const int CW = V.GetInt("Width"), CH = V.GetInt("Height");
  NewW = CW < 10 ? W + Shadow : CW;
  NewH = CH < 10 ? H + Shadow : CH;
}

const TCommandRecord AutoSizeCommand = AsStep(DocumentRecord(
    AutoSizeItem, {"GetTrMnuImageSize", "Taille de l'image"},
    {Param("Width", FitSideMin, FitSideMax, FitWidth, {"GetTrLblWidth", "Largeur :"}),
     Param("Height", FitSideMin, FitSideMax, FitHeight, {"GetTrLblHeight", "Hauteur :"}),
     ChoiceParam("Unit", {{"GetTrLblPixels", "pixels"}, TCaption::Name(QStringLiteral("%"))}, 0, {"GetTrLblUnit", "Unité :"}),
     FlagParam("Proportions", true, {"GetTrLblAspectRation", "Conserver les proportions"}),
     FlagParam("Optimise", true, {"GetTrLblOptimize", "Optimiser"})},
    [](const TDocumentPass& P) {
      TBitmap* B = P.Background();
      int W, H;
      AutoSizeTarget(*P.Values, B->Width(), B->Height(), W, H);
      const uint8_t Mode = uint8_t(P.Flag("Optimise") ? TStretchMode::smBest : TStretchMode::smNearest);
      // The background as it was, which the run keeps anyway, is the source: resizing in
      // place would copy the whole picture once more (a batch worker held four).
      TBitmap* Before = P.Before();
      // Before serves as the source only when it is a separate bitmap with the background's
      // present dimensions and the size really changes. The stretch writes into B, so its source
      // must not be B itself. In the other cases ResizeBitmap24 works from B alone.
      if (Before && Before != B && !B->Empty() && Before->Width() == B->Width() && Before->Height() == B->Height() &&
          (W != B->Width() || H != B->Height()))
        StretchBitmap24(W, H, Mode, Before, B);
      else
        ResizeBitmap24(W, H, Mode, B);
    },
    [](const TDocumentPass& P) {
      // This comes first because the lines below use the background's pointer. A picture that
      // already has the target size is reported as not ready, so it is not resampled for nothing.
      if (!PlainBackground(P)) return false;
      int W, H;
      AutoSizeTarget(*P.Values, P.Background()->Width(), P.Background()->Height(), W, H);
      return W != P.Background()->Width() || H != P.Background()->Height();
    }), AutoSizeTarget);

const TCommandRecord AutoTonesCommand{
    AutoTonesItem,
    {"GetTrMnuAdjust", "Réglage"},
    TModifInfo::miFiltre,
    {ToneBar("Brightness", {"GetTrFmtBrightness", "Luminosité : %d%%"}), ToneBar("Contrast", {"GetTrFmtContrast", "Contraste : %d%%"}),
     ToneBar("Saturation", {"GetTrFmtSaturation", "Saturation : %d%%"}),
     Param("Gamma", 1, 30, 10, {"GetTrFmtGamma", "Correction gamma : %.2f"}).Ticks(10, 10).Shown(10),
     Channel("BrightnessChannel"), Channel("ContrastChannel"), Channel("SaturationChannel"), Channel("GammaChannel")},
    [](const TCommandPass& P) {
      // Gamma is kept in tenths to stay a whole number: 10 is the neutral factor 1.0 and is
      // skipped, 15 becomes 1.5. SplitChannelFactor spreads the factor over red, green and blue
      // according to the channel choice.
      if (const int G = P.IntValue("Gamma"); G != 10) {
        double R, Gr, B;
        SplitChannelFactor(R, Gr, B, G / 10.0, P.IntValue("GammaChannel"));
        GammaRGB(P.Bitmap, R, Gr, B, P.Rect);
      }
      // The three remaining tones share one signature, so one helper reads the value and its
      // channel choice, splits them into three amounts and calls the routine. A value of 0 returns
      // before any pixel is touched.
      const auto Tone = [&](const char* Value, const char* Chan, void (*Routine)(TBitmap*, int, int, int, TRect)) {
        if (P.IntValue(Value) == 0) return;
        int R, G, B;
        SplitChannelValue(R, G, B, P.IntValue(Value), P.IntValue(Chan));
        Routine(P.Bitmap, R, G, B, P.Rect);
      };
      // Each routine works on the pixels the previous one left, so changing this order changes the
      // result for the same settings.
      Tone("Saturation", "SaturationChannel", SaturationRGB);
      Tone("Brightness", "BrightnessChannel", BrightnessRGB);
      Tone("Contrast", "ContrastChannel", ContrastRGB);
    }};

// Copies the menu's record on the first call and returns that same copy afterwards.
// ColoredLayerRecord is a constant of another source file, and C++ does not fix the order in which
// constants of different files are initialised, so the first call must come after that record has
// been built.
const TCommandRecord& AutoColourFilterCommand() {
  static const TCommandRecord R = [] {
    TCommandRecord C = ColoredLayerRecord;
    C.Item = AutoColourFilterItem;
    // A batch step has no menu item.
    C.Parent = nullptr;
    // Only the lower limit changes; the default and the upper limit stay those of the menu. The
    // names are compared as text, since equal literals from two source files need not share an
    // address.
    for (TCommandParam& V : C.Params)
      if (qstrcmp(V.Name, "Opacity") == 0) V.Min = 0;
    return C;
  }();
  return R;
}

const TCommandRecord AutoLevelsCommand = [] {
  TCommandRecord R{AutoLevelsItem, {"GetTrMnuAutoLevels", "Niveaux automatiques"}, TModifInfo::miFiltre, {},
                   [](const TCommandPass& P) { LevelsOn(P.Bitmap, P.Rect); }};
  // Runs the same measurement as the routine, so the command is offered exactly when LevelsOn
  // would do something. The routine measures again for itself and keeps nothing from this test.
  R.Ready = [](const TCommandPass& P) {
    uint8_t MR, MG, MB;
    return P.Bitmap && LevelsMeans(P.Bitmap, MR, MG, MB);
  };
  return R;
}();

const TCommandRecord AutoContrastCommand = [] {
  TCommandRecord R{AutoContrastItem, {"GetTrMnuAutoCtr", "Contraste automatique"}, TModifInfo::miFiltre, {},
                   [](const TCommandPass& P) { ContrastOn(P.Bitmap, P.Rect); }};
  // Not ready when the zones count no pixel at all, the case in which ContrastOn returns without a
  // change.
  R.Ready = [](const TCommandPass& P) {
    int Dark, Mid, Light;
    return P.Bitmap && ContrastZones(P.Bitmap, Dark, Mid, Light);
  };
  return R;
}();

// Readiness asks only for a plain background, because a frame painted inside changes pixels but
// not the size. AddBorder does the enlarging while AutoFrameTarget reckons it separately, so the
// two must be kept in step.
const TCommandRecord AutoFrameCommand = AsStep(DocumentRecord(
    AutoFrameItem, {"GetTrMnuFrame", "Encadrement"},
    {Param("Width", 1, 500, 15, {"GetTrLblWidth", "Largeur :"}),
     Param("Colour", MinColour, MaxColour, clWhite, {"GetTrLblColor", "Couleur :"}),
     FlagParam("Outside", false, {"GetTrLblOutside", "Extérieur"})},
    [](const TDocumentPass& P) { AddBorder(P.Background(), P.IntValue("Width"), ColourOf(P, "Colour"), P.Flag("Outside")); },
    PlainBackground), AutoFrameTarget);

// With both sides at their default of 0 and no shadow the canvas equals the picture, and the step
// is not ready. The last arguments mark the step as drawing random numbers and name the value that
// holds its pattern file.
const TCommandRecord AutoCanvasCommand = AsStep(DocumentRecord(
    AutoCanvasItem, {"GetTrMnuCanvasSize", "Taille de la zone de travail"},
    {Param("Width", 0, 10000, 0, {"GetTrLblWidth", "Largeur :"}), Param("Height", 0, 10000, 0, {"GetTrLblHeight", "Hauteur :"}),
     Param("Colour", MinColour, MaxColour, clWhite, {"GetTrLblBkg", "Fond :"}), Param("Position", 0, 8, 4),
     TextParam("Pattern", QString(), {"GetTrLblBkgPattern", "Motif de fond :"}),
     FlagParam("Shadow", false, {"GetTrMnuDropShadow", "Ombre portée"}), Param("ShadowWidth", 5, 50, 7)},
    [](const TDocumentPass& P) {
      TBitmap* B = P.Background();
      int W, H;
      AutoCanvasTarget(*P.Values, B->Width(), B->Height(), W, H);
      const int Shadow = P.Flag("Shadow") ? P.IntValue("ShadowWidth") : 0;
      TBitmap Canvas(W, H);
      // The picture and its shadow are placed as one block, so the shadow keeps its room at any
      // position: 800 x 600 with a shadow of 7 is aligned as 807 x 607.
      TRect R{0, 0, B->Width() + Shadow, B->Height() + Shadow};
      AlignRectInRect(R, Whole(&Canvas), static_cast<TPosition>(std::clamp(P.IntValue("Position"), 0, 8)));
      // The colour is laid down at full strength before the pattern, so it shows wherever the
      // pattern's mask lets it through.
      MixColor(&Canvas, ColourOf(P, "Colour"), 100, Whole(&Canvas));
      if (P.Pattern && !P.Pattern->Empty()) {
        // A mask that does not cover the pattern would leave pixels undefined: the
        // pattern then tiles as opaque.
        const TBitmap* M = P.PatternMask;
        const bool MaskFits = M && !M->Empty() && M->Width() >= P.Pattern->Width() && M->Height() >= P.Pattern->Height();
        TileRect24MaskOpacity(P.Pattern, &Canvas, 0, 0, Whole(&Canvas), 100, MaskFits ? M : nullptr);
      }
      CopyBitmap24At(B, &Canvas, R.Left, R.Top);
      if (Shadow > 0) {
        // Brings the block back to the picture's own rectangle, 807 x 607 to 800 x 600 in the same
        // example, since the shadow is drawn from the picture's edges.
        R.Right -= Shadow;
        R.Bottom -= Shadow;
        DrawShadowOnBitmap(&Canvas, R, Shadow, 70, true);
      }
      // The background is replaced only once the canvas is finished, because the copy above still
      // reads the picture from B.
      B->Exchange(Canvas);
    },
    [](const TDocumentPass& P) {
      if (!PlainBackground(P)) return false;
      int W, H;
      AutoCanvasTarget(*P.Values, P.Background()->Width(), P.Background()->Height(), W, H);
      return W != P.Background()->Width() || H != P.Background()->Height();
    }), AutoCanvasTarget, true, "Pattern");

// Touches no pixel, so it has neither a size function nor a readiness test, and a background with
// a mask does not hold it back. Both axes get the same value.
const TCommandRecord AutoResolutionCommand = DocumentRecord(
    AutoResolutionItem, {"GetTrLblForceDPI", "Forcer DPI"}, {Param("Resolution", 10, 20000, 96)},
    [](const TDocumentPass& P) {
      P.Image->ResolutionX = P.Value("Resolution");
      P.Image->ResolutionY = P.Value("Resolution");
    },
    {});

// The list is built on the first call, which also triggers the copy in AutoColourFilterCommand and
// so comes under the same rule of order. The pointers stay valid because the records live as long
// as the program.
const std::vector<const TCommandRecord*>& BatchStepCommands() {
  static const std::vector<const TCommandRecord*> List = {
      &AutoSizeCommand,  &AutoTonesCommand, &AutoColourFilterCommand(), &AutoLevelsCommand,    &AutoContrastCommand,
      &AutoFrameCommand, &AutoCanvasCommand, &AutoResolutionCommand};
  return List;
}
