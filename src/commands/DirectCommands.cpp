/*
 * Describes menu commands as a table of records, each bound to a fixed routine with its amounts
 * written in. Small shared routines cover the steps several rows have in common; the other rows
 * carry their own lambda. The table is built once, on first use, and both the registry's list and
 * the named accessors hand out the addresses of its records, so it must not change after that. A
 * routine works on the pass's bitmap in place, step upon step, and turns to Source where it needs
 * the layer as it was. The automatic tone commands measure once in their Ready test and again in
 * their routine, as nothing is kept between the two.
 */
#include "commands/DirectCommands.h"

#include <QByteArray>
#include <cstdlib>
#include <functional>

#include "document/LayerUtils.h"
#include "pixel/AutoTone.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"
#include "pixel/MatrixConst.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "pixel/Textures.h"
#include "platform/Graphics.h"

namespace {

using P = const TCommandPass&;
using TReady = std::function<bool(const TCommandPass&)>;
using TKindFor = std::function<TModifInfo(const TCommandPass&)>;

// One row: a record with no values, kept inside the selection's shape with a soft edge.
TCommandRecord Row(const char* Item, const TCaption& Caption, const char* Parent, const TCaption& ParentCaption,
                   const char* Button, TModifInfo Kind, TCommandTitle Title, bool Gated, TCommandRoutine Routine,
                   TReady Ready, bool NoFade = false, TKindFor KindFor = {}) {
  TCommandRecord R;
  R.Item = Item;
  R.Caption = Caption;
  // The kind used for rows that give no KindFor; the mist rows give one, because their kind
  // depends on the pass.
  R.UndoKind = Kind;
  R.Routine = std::move(Routine);
  R.MaskKind = 1;
  R.RepeatFlag = 0;
  R.Gated = Gated;
  R.Parent = Parent;
  R.ParentCaption = ParentCaption;
  R.Title = Title;
  R.Button = Button;
  // Most rows pass {}, which makes an empty function. Calling an empty std::function throws, so
  // whoever reads this field has to test it first.
  R.Ready = std::move(Ready);
  R.NoFade = NoFade;
  // Empty unless the row names a function, so it needs the same test before a call as Ready.
  R.UndoKindFor = std::move(KindFor);
  return R;
}

// A command whose toolbar button runs it as its item does.
TCommandRecord ButtonAsItem(TCommandRecord R) {
  // R is the caller's record taken by value, so the wrapper can go straight round a Row call
  // inside the table.
  R.ButtonAsItem = true;
  return R;
}

// Marks a row whose undo step is made before its Ready test is asked. When the test then fails,
// the step is there although no pixel has changed.
TCommandRecord StepFirst(TCommandRecord R) {
  R.StepBeforeReady = true;
  return R;
}

// Tints in two steps. The grey comes first so that the three channels are equal and the differing
// amounts alone decide the hue; the other way round, GrayScale would wipe the tint out again.
void Tinted(P p, int R, int G, int B) {
  GrayScale(p.Bitmap, p.Rect);
  BrightnessRGB(p.Bitmap, R, G, B, p.Rect);
}

// Both aged looks share this chain and differ only in the gamma step. The order matters: the noise
// goes in before the relief kernel, so the kernel works on the grain too, and the last, negative
// contrast acts on the result of all the steps before it.
void Aged(P p, bool Sepia) {
  GrayScale(p.Bitmap, p.Rect);
  // Has to follow the grey, which would otherwise remove the colour this step gives.
  if (Sepia) GammaRGB(p.Bitmap, 1.2, 1.0, 0.5, p.Rect);
  Contrast(p.Bitmap, 20, p.Rect);
  AddNoiseUniform(p.Bitmap, 15, p.Rect);
  ApplyMatrix3x3(p.Bitmap, MatrixReliefSoft, 100, p.Rect);
  Contrast(p.Bitmap, -10, p.Rect);
}

// The mist reaches the alpha mask too while painting on alpha on a layer with a mask;
// its undo step then keeps both.
bool MistOnAlpha(P p) { return p.Context.PaintOnAlpha && p.HasAlpha(); }

// Hands the mask over only under the condition that MistKind tests as well. The two must agree: if
// the mist reached the mask while the undo step kept only the bitmap, undo would leave the mask
// changed.
void MistOf(P p, TColor Color) { Mist(p.Bitmap, MistOnAlpha(p) ? p.Mask : nullptr, Color, 50, p.Rect); }

// Chooses the undo kind for each pass, in place of the fixed kind in the mist rows. With
// paint-on-alpha off, or on a layer with no alpha, the mask is not touched and the plain filter
// kind is enough.
TModifInfo MistKind(P p) { return MistOnAlpha(p) ? TModifInfo::miFiltreBM_D : TModifInfo::miFiltre; }

// The layer drawn into an ellipse from the layer as it was: with a mask, the mask follows
// and the outside turns transparent; without one, the outside takes the background colour.
void EllipseOf(P p) {
  // The transform reads from one bitmap and writes to another, so it starts from the layer as it
  // was and not from the bitmap it is filling.
  TBitmap* Before = p.Source();
  // With nothing to read from, the layer is left as it is.
  if (!Before || Before->Empty()) return;
  TBitmap* BeforeMask = p.SourceMask();
  // An alpha layer whose earlier mask is null or empty takes the other branch and is filled with
  // the background colour.
  if (p.HasAlpha() && BeforeMask && !BeforeMask->Empty()) {
    // Lives to the end of this branch, so it spans both transforms below.
    TProgressPasses Passes(2);
    // The colours spread under the transparent parts on a copy: the source stays as the
    // layer was, for whatever reads it after the pass.
    TBitmap Spread;
    Spread.Assign(Before);
    // Must run before the mask is transformed: it needs the mask that still fits the untransformed
    // colours, and the next call overwrites p.Mask. Without the spread, the bicubic sampling below
    // would mix the colours hidden under transparent parts into the visible edge.
    SpreadEdgeColors(&Spread, p.Mask, 2, TRect(0, 0, Spread.Width(), Spread.Height()));
    // White fills the mask outside the ellipse, which is what makes that part transparent.
    EllipseTransform(BeforeMask, p.Mask, clWhite, p.Rect, TAntialiasMode::amBilinear);
    // No fill colour is given for the outside, since the mask already hides it.
    EllipseTransform(&Spread, p.Bitmap, clNone, p.Rect, TAntialiasMode::amBicubic);
    // Comes last because it goes by the new mask and cleans the new pixels.
    ClearMaskedPixels(p.Bitmap, p.Mask);
  } else {
    // Without a mask nothing can hide the outside, so it gets a real colour here.
    EllipseTransform(Before, p.Bitmap, p.Context.BackColor, p.Rect, TAntialiasMode::amBicubic);
  }
}

// The automatic tone commands measure the layer within the work rectangle.
TRect MeasureRect(P p) { return AutoToneMeasureRect(p.Bitmap, p.Rect); }

// Asks whether there is a range to stretch and drops the numbers. It has to measure exactly as
// Equalise does, or the command could be offered and then do nothing. A null bitmap answers no
// before anything is measured.
bool EqualiseReady(P p) {
  int Low, High;
  return p.Bitmap && AutoEqualiseRange(p.Bitmap, MeasureRect(p), Low, High);
}
// Measures again, because the Ready test keeps no result. Low and High start without a value and
// are read only once the measurement has returned true.
void Equalise(P p) {
  int Low, High;
  // The measured range is taken to the full 0..255 with a gamma of 1.0: for a measured 40..200 the
  // call passes 40, 200, 0, 255. What is measured is MeasureRect, but what is changed is p.Rect.
  if (AutoEqualiseRange(p.Bitmap, MeasureRect(p), Low, High)) Levels(p.Bitmap, 1.0, Low, High, 0, 255, p.Rect);
}

// The same test for the levels: true when a gamma could be found for the channels, with the three
// values dropped.
bool LevelsReady(P p) {
  double R, G, B;
  return p.Bitmap && AutoLevelsGammas(p.Bitmap, MeasureRect(p), R, G, B);
}
// Corrects red, green and blue with a gamma of their own. When the measurement fails the pixels
// stay as they are, though the undo step has already been made for this row.
void AutoLevels(P p) {
  double R, G, B;
  if (AutoLevelsGammas(p.Bitmap, MeasureRect(p), R, G, B)) GammaRGB(p.Bitmap, R, G, B, p.Rect);
}

// Tells whether AutoContrast will have amounts to apply; both call the same measurement on the
// same rectangle.
bool ContrastReady(P p) {
  int D, L;
  return p.Bitmap && AutoContrastAmounts(p.Bitmap, MeasureRect(p), D, L);
}
// D and L are passed on just as they were measured, and only after a successful measurement.
void AutoContrast(P p) {
  int D, L;
  if (AutoContrastAmounts(p.Bitmap, MeasureRect(p), D, L)) ApplyAutoContrast(p.Bitmap, D, L, p.Rect);
}

// Presses a built-in texture, chosen by number, into the bitmap as relief. T owns the texture and
// frees it on return, so the callee gets a plain pointer that is good for this call only.
void Relief(P p, int Number, int Strength) {
  auto T = BuiltinTexture(Number);
  ApplyReliefTexture(T.get(), p.Bitmap, Strength, p.Rect);
}
// Lays a built-in texture over the bitmap in tiles, with the same ownership as in Relief. The
// numbers count in one set: the canvas row takes 5 for its tiles and 8 for its relief.
void Tiled(P p, int Number, int Opacity) {
  auto T = BuiltinTexture(Number);
  ApplyTiledTexture(T.get(), p.Bitmap, Opacity, p.Rect);
}
// The full relief kernel at a chosen strength. The texture rows run it last, so that it also
// raises the texture just laid down.
void Emboss(P p, int Percent) { ApplyMatrix3x3(p.Bitmap, MatrixRelief, Percent, p.Rect); }

// Builds the rows in the order the menus and the registry see them. A new command needs a row
// here, with an item name no other row has, since Named stops at the first match.
std::vector<TCommandRecord> MakeTable() {
  // Captions of the submenus whose rows are written with a shared name, so that their rows cannot
  // drift apart.
  const TCaption Coloriser{"GetTrMnuColorize", "Coloriser"}, Brume{"GetTrMnuFog", "Brume"},
      Vieillir{"GetTrMnuAged", "Vieillir"}, Lignes{"GetTrMnuScanlines", "Lignes de balayage"};
  // Makes a routine that applies one 3 x 3 kernel at 100 %. K is captured by value because the
  // routine runs long after this call has returned; a reference would dangle.
  auto Matrix = [](TConstMatrix3x3 K) { return [K](P p) { ApplyMatrix3x3(p.Bitmap, K, 100, p.Rect); }; };
  // The vector is filled from an initializer list, which copies its elements, so a record and
  // everything its routine captures must be copyable.
  return {
      Row("MenuFiltreAdoucir", {"GetTrMnuSoften", "Adoucir"}, "MenuAttenuation", {"GetTrMnuSoften", "Atténuation"}, "BtnAdoucir", TModifInfo::miFiltre, TCommandTitle::ctItem,
       true, [](P p) { ApplyMatrix3x3(p.Bitmap, MatrixSoften, 100, p.Rect); }, {}),
      ButtonAsItem(Row("MenuFiltreFlou", {"GetTrMnuBlur", "Flou"}, "MenuAttenuation", {"GetTrMnuSoften", "Atténuation"}, "BtnFlou", TModifInfo::miFiltre, TCommandTitle::ctItem, true,
       [](P p) { BoxBlur3x3(p.Bitmap, p.Rect); }, {})),
      Row("MenuFiltreLisser", {"GetTrMnuAntialias", "Lisser"}, "MenuAttenuation", {"GetTrMnuSoften", "Atténuation"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Smooth(p.Bitmap, 100, p.Rect); }, {}),
      Row("MenuFiltreContoursNet", {"GetTrMnuSharpenEdges", "Contours plus nets"}, "MenuRenforcement", {"GetTrMnuSharpen", "Netteté"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false, [](P p) { SharpenContours(p.Bitmap, p.Source(), p.Rect); }, {}),
      Row("MenuFiltreDurcir", {"GetTrMnuSharpen", "Plus net"}, "MenuRenforcement", {"GetTrMnuSharpen", "Netteté"}, "BtnDurcir", TModifInfo::miFiltre, TCommandTitle::ctItem, true,
       Matrix(MatrixSharpen), {}),
      Row("MenuFiltreFlouInt", {"GetTrMnuEdgePreservBlur", "Flou intérieur"}, "MenuBruit", {"GetTrMnuNoise", "Bruit"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { InnerBlur(p.Bitmap, p.Source(), p.Rect); }, {}),
      ButtonAsItem(Row("MenuFiltreRelief1", {"GetTrMnuSoftenedRelief", "Relief adouci"}, "MenuRelief", {"GetTrMnuRelief", "Relief"}, "BtnRelief", TModifInfo::miFiltre, TCommandTitle::ctItem, true,
       Matrix(MatrixReliefSoft), {})),
      Row("MenuFiltreRelief2", {"GetTrMnuRelief", "Relief"}, "MenuRelief", {"GetTrMnuRelief", "Relief"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       Matrix(MatrixRelief), {}),
      Row("MenuFiltreTeinteSepia", {"GetTrMnuSepia", "Sépia"}, "MenuCouleur", {"GetTrMnuColor", "Couleur"}, "BtnSepia", TModifInfo::miFiltre, TCommandTitle::ctItem, true,
       [](P p) {
         // The same grey and gamma as the sepia form of Aged, without its contrast, noise and
         // relief.
         GrayScale(p.Bitmap, p.Rect);
         GammaRGB(p.Bitmap, 1.2, 1.0, 0.5, p.Rect);
       },
       {}),
      Row("MenuFiltreSaturer", {"GetTrMnuRevive", "Raviver les couleurs"}, "MenuCouleur", {"GetTrMnuColor", "Couleur"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false, [](P p) { Saturation(p.Bitmap, 50, p.Rect); }, {}),
      Row("MenuFiltreDesaturer", {"GetTrMnuTarnish", "Ternir les couleurs"}, "MenuCouleur", {"GetTrMnuColor", "Couleur"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false, [](P p) { Saturation(p.Bitmap, -70, p.Rect); }, {}),
      Row("MenuFiltreNuit", {"GetTrMnuNightEffect", "Effet nuit"}, "MenuCouleur", {"GetTrMnuColor", "Couleur"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) {
         // Gammas applied in turn multiply: red and green end near 0.5 * 0.6 = 0.3 and blue near
         // 0.5 * 1.1 = 0.55, so the picture leans towards blue.
         Gamma(p.Bitmap, 0.5, p.Rect);
         GammaRGB(p.Bitmap, 0.6, 0.6, 1.1, p.Rect);
       },
       {}),
      Row("MenuFiltreSoleil", {"GetTrMnuSunsetEffect", "Effet coucher de soleil"}, "MenuCouleur", {"GetTrMnuColor", "Couleur"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false,
       [](P p) {
         // Starts as the night effect does, then favours red: 0.5 * 3.0 = 1.5 for red against 0.5
         // * 0.9 = 0.45 for green and blue.
         Gamma(p.Bitmap, 0.5, p.Rect);
         GammaRGB(p.Bitmap, 3.0, 0.9, 0.9, p.Rect);
       },
       {}),
      Row("MenuFiltreTeinteBleu", {"GetTrMnuBlue", "Bleu"}, "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParentItem, false,
       [](P p) { Tinted(p, -5, -5, 30); }, {}),
      Row("MenuFiltreTeinteVert", {"GetTrMnuGreen", "Vert"}, "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParentItem, false,
       [](P p) { Tinted(p, -5, 20, -5); }, {}),
      Row("MenuFiltreTeinteRouge", {"GetTrMnuClRed", "Rouge"}, "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParentItem, false,
       [](P p) { Tinted(p, 30, -5, -5); }, {}),
      Row("MenuFiltreTeinteViolet", {"GetTrMnuClPurple", "Violet"}, "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParentItem,
       false, [](P p) { Tinted(p, 20, -5, 20); }, {}),
      Row("MenuFiltreTeinteJaune", {"GetTrMnuYellow", "Jaune"}, "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParentItem, false,
       [](P p) { Tinted(p, 10, 10, -88); }, {}),
      Row("MenuFiltreBrume2", {"GetTrMnuFogWhite", "Blanche"}, "MenuFiltreBrume", Brume, nullptr, TModifInfo::miFiltreBM_D, TCommandTitle::ctParent, false,
       [](P p) { MistOf(p, clWhite); }, {}, false, MistKind),
      Row("MenuFiltreBrume1", {"GetTrMnuFogBlack", "Noire"}, "MenuFiltreBrume", Brume, nullptr, TModifInfo::miFiltreBM_D, TCommandTitle::ctParent, false,
       [](P p) { MistOf(p, clBlack); }, {}, false, MistKind),
      Row("MenuFiltreFlouArt", {"GetTrMnuArtisticBlur", "Flou artistique"}, "MenuOptique", {"GetTrMnuVisualEffect", "Effet d'optique"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false,
       [](P p) {
         GaussianBlur(p.Bitmap, 12, p.Rect);
         // Lays the sharp layer over its blurred self at an opacity of 33. It has to come from
         // Source, as the blur has already replaced the pixels of p.Bitmap.
         CopyRect24Opacity(p.Source(), NoClipRect, p.Bitmap, 0, 0, p.Rect, 33);
       },
       {}),
      Row("MenuFiltreFragmenter", {"GetTrMnuFragment", "Fragmentation"}, "MenuOptique", {"GetTrMnuVisualEffect", "Effet d'optique"}, nullptr, TModifInfo::miFiltre,
       TCommandTitle::ctItem, false, [](P p) { Fragment(p.Bitmap, p.Source(), p.Rect); }, {}),
      Row("MenuFiltreEllipse", {"GetTrMnuSelEllipse", "Ellipse"}, "MenuDeformation", {"GetTrMnuDeform", "Déformation"}, nullptr, TModifInfo::miFiltreBM, TCommandTitle::ctItem,
       false, EllipseOf, {}, true),
      Row("MenuFiltreVerre", {"GetTrMnuGlass", "Verre"}, "MenuDeformation", {"GetTrMnuDeform", "Déformation"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Glass(p.Bitmap, p.Source(), 7, p.Rect); }, {}),
      Row("MenuFiltreReflet", {"GetTrMnuReflect", "Reflet dans l'eau"}, "MenuDeformation", {"GetTrMnuDeform", "Déformation"}, nullptr, TModifInfo::miFiltre,
       TCommandTitle::ctItem, false, [](P p) { WaterReflection(p.Source(), p.Bitmap, 6, 10, clWhite, p.Rect); }, {}),
      Row("MenuFiltreDiffusion", {"GetTrMnuDiffuse", "Diffusion"}, "MenuEsthetique", {"GetTrMnuStylize", "Esthétique"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false, [](P p) { Diffuse(p.Bitmap, 1, 0, p.Rect); }, {}),
      Row("MenuFiltreContoursEncres", {"GetTrMnuInkOutlines", "Contours encrés"}, "MenuDessin", {"GetTrMnuArtistic", "Artistique"}, nullptr, TModifInfo::miFiltre,
       TCommandTitle::ctItem, false, [](P p) { InkedContours(p.Bitmap, p.Rect); }, {}),
      Row("MenuFiltreVieillir1", {"GetTrMnuAncientBW", "Noir et blanc"}, "MenuFiltreVieillir", Vieillir, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParentItem,
       false, [](P p) { Aged(p, false); }, {}),
      Row("MenuFiltreVieillir2", {"GetTrMnuSepia", "Sépia"}, "MenuFiltreVieillir", Vieillir, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParentItem, false,
       [](P p) { Aged(p, true); }, {}),
      Row("MenuFiltreVieillir3", {"GetTrMnuOldPhoto", "Photo ancienne"}, "MenuFiltreVieillir", Vieillir, "BtnPhotoAncienne", TModifInfo::miFiltre,
       TCommandTitle::ctItem, true, [](P p) { OldPhoto(p.Bitmap, p.Rect); }, {}),
      Row("MenuFiltrePapier", {"GetTrMnuNotePaper", "Papier gaufré"}, "MenuAplatir", {"GetTrMnuFlatten", "Aplatir"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { EmbossedPaper(p.Bitmap, p.Rect); }, {}),
      Row("MenuFiltrePhotocopie", {"GetTrMnuPhotocopoy", "Photocopie"}, "MenuAplatir", {"GetTrMnuFlatten", "Aplatir"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Photocopy(p.Bitmap, p.Rect); }, {}),
      Row("MenuFiltrePlatre", {"GetTrMnuPlaster", "Plâtre"}, "MenuAplatir", {"GetTrMnuFlatten", "Aplatir"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) {
         // The kernel works on the colours as they are; its result is then inverted, and the grey
         // at the end leaves no hue from either step.
         ApplyMatrix3x3(p.Bitmap, MatrixPlaster, 100, p.Rect);
         Negative(p.Bitmap, p.Rect);
         GrayScale(p.Bitmap, p.Rect);
       },
       {}),
      Row("MenuFiltreContoursCouleurs", {"GetTrMnuColoredEdges", "Contours en couleur"}, "MenuTrace", {"GetTrMnuEdges", "Contours"}, nullptr,
       TModifInfo::miFiltre, TCommandTitle::ctItem, false, [](P p) { ColorContours(p.Bitmap, p.Source(), p.Rect); }, {}),
      Row("MenuFiltreContours", {"GetTrMnuMonoEdges", "Contours noirs"}, "MenuTrace", {"GetTrMnuEdges", "Contours"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false, [](P p) { BlackContours(p.Bitmap, 7, p.Rect, true); }, {}),
      Row("MenuFiltreCraie", {"GetTrMnuWhiteChalk", "Craie blanche"}, "MenuTrace", {"GetTrMnuEdges", "Contours"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false, [](P p) { WhiteChalk(p.Bitmap, p.Rect); }, {}),
      Row("MenuReglageTramage", {"GetTrMnuDithering", "Tramage"}, "MenuReglage", {"GetTrMnuAdjust", "Divers"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { DitherBW(p.Bitmap, p.Rect); }, {}),
      Row("MenuReglageNegatif", {"GetTrMnuNegative", "Négatif"}, "MenuReglage", {"GetTrMnuAdjust", "Réglage"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Negative(p.Bitmap, p.Rect); }, {}),
      Row("MenuReglageTonsSombres", {"GetTrMnuMoreShadows", "Renforcer les tons sombres"}, "MenuReglage", {"GetTrMnuAdjust", "Réglage"}, nullptr, TModifInfo::miFiltre,
       TCommandTitle::ctItem, false, [](P p) { StretchToneRange(p.Bitmap, 33, 0, 100, 100, p.Rect); }, {}),
      Row("MenuReglageTonsClairs", {"GetTrMnuMoreHighlights", "Renforcer les tons clairs"}, "MenuReglage", {"GetTrMnuAdjust", "Réglage"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       false, [](P p) { StretchToneRange(p.Bitmap, 33, 150, 255, 150, p.Rect); }, {}),
      Row("MenuReglageEgalisation", {"GetTrMnuAutoEqualize", "Egalisation automatique"}, "MenuReglage", {"GetTrMnuAdjust", "Réglage"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem,
       true, Equalise, EqualiseReady),
      // The levels make their step before they measure: a picture they cannot adjust
      // keeps it.
      StepFirst(Row("MenuReglageNivAuto", {"GetTrMnuAutoLevels", "Niveaux automatiques"}, "MenuReglage", {"GetTrMnuAdjust", "Réglage"}, "BtnAutoNiv",
                    TModifInfo::miFiltre, TCommandTitle::ctItem, true, AutoLevels, LevelsReady)),
      Row("MenuReglageCtrAuto", {"GetTrMnuAutoCtr", "Contraste automatique"}, "MenuReglage", {"GetTrMnuAdjust", "Réglage"}, "BtnAutoCtr", TModifInfo::miFiltre, TCommandTitle::ctItem,
       true, AutoContrast, ContrastReady),
      // Textures and scan lines.
      Row("MenuTextureToile", {"GetTrMnuTxtOldCanvas", "Vieille toile"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) {
         // Three layers on one bitmap: a tiled weave, a relief on top of it, then the emboss over
         // both. Moving the emboss up would leave the later textures flat.
         Tiled(p, 5, 17);
         Relief(p, 8, 15);
         Emboss(p, 77);
       },
       {}),
      Row("MenuTextureMaillageFin", {"GetTrMnuTxtFineMesh", "Maillage fin"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Tiled(p, 5, 22); }, {}),
      Row("MenuTextureMailleLarge", {"GetTrMnuTxtLargeMesh", "Maillage large"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Tiled(p, 6, 22); }, {}),
      Row("MenuTextureCraquelure", {"GetTrMnuTxtFissured", "Craquelure"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) {
         // The cracks are pressed in first so that the emboss picks them up.
         Relief(p, 3, 12);
         Emboss(p, 77);
       },
       {}),
      Row("MenuTextureGres", {"GetTrMnuTxtSandstone", "Grès"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) {
         // Texture 1 at strength 10, then the emboss at full strength; the grained paper below
         // begins with the same two steps.
         Relief(p, 1, 10);
         Emboss(p, 100);
       },
       {}),
      Row("MenuTexturePapier", {"GetTrMnuTxtGrainedPaper", "Papier à grain"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) {
         Relief(p, 1, 10);
         Emboss(p, 100);
         // Brings the untouched layer back over the grain at an opacity of 77, which softens it.
         // The source rectangle and the target corner are both those of p.Rect, so each pixel
         // lands where it came from: with Left 10, column 10 goes to column 10.
         CopyRect24Opacity(p.Source(), p.Rect, p.Bitmap, p.Rect.Left, p.Rect.Top, p.Rect, 77);
       },
       {}),
      Row("MenuTextureZebre", {"GetTrMnuTxtZebraSkin", "Peau de zèbre"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Relief(p, 2, 12); }, {}),
      Row("MenuTextureGrille", {"GetTrMnuTxtGrid", "Grille"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Relief(p, 7, 33); }, {}),
      Row("MenuTextureZigzag", {"GetTrMnuTxtZigzag", "Zigzag"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { Relief(p, 4, 33); }, {}),
      Row("MenuTexture12", {"GetTrMnuTxt1Pixel2", "1 pixel sur 2"}, "MenuTexture", {"GetTrMnuTexture", "Texture"}, nullptr, TModifInfo::miFiltre, TCommandTitle::ctItem, false,
       [](P p) { DarkenCheckerboard(p.Bitmap, p.Rect); }, {}),
      Row("MenuLignes1", {"GetTrMnuScanlines1", "Lignes noires"}, "MenuFiltreLignes", Lignes, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParent, false,
       [](P p) { DrawScanLines(p.Bitmap, 1, 1, clBlack, 40, p.Rect); }, {}),
      Row("MenuLignes2", {"GetTrMnuScanlines2", "Lignes blanches"}, "MenuFiltreLignes", Lignes, nullptr, TModifInfo::miFiltre, TCommandTitle::ctParent, false,
       [](P p) { DrawScanLines(p.Bitmap, 1, 1, clWhite, 40, p.Rect); }, {}),
  };
}

const std::vector<TCommandRecord>& Table() {
  // Built at the first call, so code that runs while the program starts can already ask for it. It
  // is const and lives until the program ends, which keeps pointers to its rows valid.
  static const std::vector<TCommandRecord> T = MakeTable();
  return T;
}

// Finds a row by comparing the text of the names, not their addresses. It returns a reference and
// so has no way to report a miss: a misspelt or renamed item stops the program at the first call.
const TCommandRecord& Named(const char* Item) {
  for (const TCommandRecord& R : Table())
    if (qstrcmp(R.Item, Item) == 0) return R;
  // Every name asked for below is a row of the table.
  std::abort();
}

}  // namespace

const std::vector<const TCommandRecord*>& DirectCommands() {
  static const std::vector<const TCommandRecord*> List = [] {
    std::vector<const TCommandRecord*> L;
    // R must stay a reference: the address of a copy would be dead after each turn of the loop.
    for (const TCommandRecord& R : Table()) L.push_back(&R);
    return L;
  }();
  return List;
}

// Returns the very record that DirectCommands lists, not a second one, so the two can be compared
// by address. The string has to follow any change to the item name in the table.
const TCommandRecord& AdoucirCommand() { return Named("MenuFiltreAdoucir"); }
const TCommandRecord& FlouCommand() { return Named("MenuFiltreFlou"); }
const TCommandRecord& SepiaCommand() { return Named("MenuFiltreTeinteSepia"); }
