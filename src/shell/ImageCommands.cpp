/*
 * Runs the filters and adjustments that need no dialog, from one table whose rows pair a menu item
 * and its titles with a pixel routine. RunDirectCommand checks that a row may run, wraps it in a
 * command record and lets TCommandRunner prepare the undo step, run the pass and finish. Routines
 * work on the bitmap within the pass rectangle, and some read the picture from before the step
 * through BmpUndo. The automatic corrections measure the image twice, first to decide whether to
 * run and again to get their amounts. Titles come from the live menus, with built-in captions as
 * the fallback.
 */
#include "shell/ImageCommands.h"

#include <QAction>
#include <QMenu>

#include "commands/CommandRunner.h"
#include "commands/DirectFilters.h"
#include "controls/FoncUtils.h"

#include "document/LayerUtils.h"
#include "document/Undo.h"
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
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

using P = const TDirectPass&;

// The captions hold accented letters as UTF-8 bytes, so they are decoded explicitly.
QString U(const char* S) { return QString::fromUtf8(S); }

// Graying first removes the picture's own colours, so the three offsets alone decide the tint: -5,
// -5, 30 leans every pixel towards blue.
void Tinted(P p, int R, int G, int B) {
  GrayScale(p.Bitmap, p.Rect);
  BrightnessRGB(p.Bitmap, R, G, B, p.Rect);
}

// The steps build on each other: the sepia gammas need the gray picture, and the noise goes in
// before the relief matrix so that the matrix works on the grain too. The contrast raised by 20 is
// taken back by 10 at the end.
void Aged(P p, bool Sepia) {
  GrayScale(p.Bitmap, p.Rect);
  if (Sepia) GammaRGB(p.Bitmap, 1.2, 1.0, 0.5, p.Rect);
  Contrast(p.Bitmap, 20, p.Rect);
  AddNoiseUniform(p.Bitmap, 15, p.Rect);
  ApplyMatrix3x3(p.Bitmap, MatrixReliefSoft, 100, p.Rect);
  Contrast(p.Bitmap, -10, p.Rect);
}

// The mask is handed over only when the services say that drawing goes to the alpha channel;
// otherwise, or without services, Mist gets nullptr and works on the bitmap alone.
void MistOf(P p, TColor Color) {
  TBitmap* Mask = p.Services && p.Services->DessinerSurAlpha() ? p.Mask : nullptr;
  Mist(p.Bitmap, Mask, Color, 50, p.Rect);
}

// Tests the same condition as MistOf, so that the undo kind fits what the pass is given to change:
// the kind with a mask when the mask is passed, the plain one otherwise. Change the two together.
TModifInfo MistKind(TMainServices* S) { return S && S->DessinerSurAlpha() ? TModifInfo::miFiltreBM_D : TModifInfo::miFiltre; }

// Reads from the undo bitmaps and writes to the current ones, because a transform moves pixels and
// would otherwise read places it had already overwritten. With no undo bitmap, or an empty one, it
// does nothing.
void EllipseOf(P p) {
  TBitmap* Before = p.BmpUndo();
  if (!Before || Before->Empty()) return;
  if (p.Services && p.Services->HasAlpha() && p.MaskUndo() && !p.MaskUndo()->Empty()) {
    TProgressPasses Passes(2);
    // Has to run before the next line, while p.Mask still holds the mask from before the
    // transform. The bicubic sampling below mixes neighbouring pixels, so the colours just across
    // the mask's edge count in the result.
    SpreadEdgeColors(Before, p.Mask, 2, TRect(0, 0, Before->Width(), Before->Height()));
    EllipseTransform(p.MaskUndo(), p.Mask, clWhite, p.Rect, TAntialiasMode::amBilinear);
    EllipseTransform(Before, p.Bitmap, clNone, p.Rect, TAntialiasMode::amBicubic);
    // Uses the mask as already transformed, so it must follow both transforms.
    ClearMaskedPixels(p.Bitmap, p.Mask);
  } else {
    // Without an alpha channel nothing can be left transparent outside the ellipse, so a colour of
    // the tools palette is passed as the background.
    const TColor Back = ShellPart<IToolsPalettePart>().PaletteColor(true);
    EllipseTransform(Before, p.Bitmap, Back, p.Rect, TAntialiasMode::amBicubic);
  }
}

// Shared by the Ready tests and the routines, so that both measure the same area. That area is
// separate from p.Rect, where the correction is applied.
TRect MeasureRect(TMainServices* S) { return AutoToneMeasureRect(S->LeBitmap(), S->LaSelection()); }

// Only the yes or no matters here; the range found is dropped and Equalise measures it again.
bool EqualiseReady(TMainServices* S) {
  int Low, High;
  return AutoEqualiseRange(S->LeBitmap(), MeasureRect(S), Low, High);
}
void Equalise(P p) {
  int Low, High;
  // The measured range becomes the input range and 0 to 255 the output range. With Low 30 and High
  // 220, 30 is taken to 0 and 220 to 255, and the gamma of 1.0 leaves the tones between them
  // evenly spread.
  if (AutoEqualiseRange(p.Bitmap, MeasureRect(p.Services), Low, High)) Levels(p.Bitmap, 1.0, Low, High, 0, 255, p.Rect);
}

// False means that no gammas could be given for the measured area; RunDirectCommand then stops
// before any undo step is made.
bool LevelsReady(TMainServices* S) {
  double R, G, B;
  return AutoLevelsGammas(S->LeBitmap(), MeasureRect(S), R, G, B);
}
void AutoLevels(P p) {
  double R, G, B;
  // One gamma a channel, so a colour cast can be corrected; the measurement is tested again
  // because R, G and B are not set beforehand.
  if (AutoLevelsGammas(p.Bitmap, MeasureRect(p.Services), R, G, B)) GammaRGB(p.Bitmap, R, G, B, p.Rect);
}

// Same pattern as the two tests above, with two whole-number amounts in place of the range or the
// gammas.
bool ContrastReady(TMainServices* S) {
  int D, L;
  return AutoContrastAmounts(S->LeBitmap(), MeasureRect(S), D, L);
}
void AutoContrast(P p) {
  int D, L;
  // D and L go on to ApplyAutoContrast exactly as measured, so the two functions must agree on
  // their meaning.
  if (AutoContrastAmounts(p.Bitmap, MeasureRect(p.Services), D, L)) ApplyAutoContrast(p.Bitmap, D, L, p.Rect);
}

// T owns the texture for the length of the call; the raw pointer passed on must not be kept after
// it.
void Relief(P p, int Number, int Strength) {
  auto T = BuiltinTexture(Number);
  ApplyReliefTexture(T.get(), p.Bitmap, Strength, p.Rect);
}
void Tiled(P p, int Number, int Opacity) {
  auto T = BuiltinTexture(Number);
  ApplyTiledTexture(T.get(), p.Bitmap, Opacity, p.Rect);
}
void Emboss(P p, int Percent) { ApplyMatrix3x3(p.Bitmap, MatrixRelief, Percent, p.Rect); }

// The routine of a command record of its own (the filters a script or a plug-in can run
// with no window), so that the row and the record are one definition.
std::function<void(const TDirectPass&)> Recorded(const TCommandRecord& R) {
  // R is captured by reference and the result is stored in a table that lasts until the program
  // ends, so R must last as long. A temporary record must not be passed here.
  return [&R](P p) {
    TCommandPass Pass;
    Pass.Bitmap = p.Bitmap;
    Pass.Mask = p.Mask;
    Pass.Rect = p.Rect;
    if (p.Services) {
      TMainServices* S = p.Services;
      Pass.Context = S->CommandContext();
      // The sources are given as functions, so the undo bitmaps are looked up when the routine
      // asks for them. S is captured by value because the pass itself is gone once the call is
      // over.
      Pass.SourceOf = [S] { return S->BmpUndo(); };
      Pass.SourceMaskOf = [S] { return S->MaskUndo(); };
    }
    R.Routine(Pass);
  };
}

// The item name in each row is the key FindDirectCommand looks for, and also the name CaptionOf
// searches in the main window, so it must match the menu object's name exactly.
std::vector<TDirectCommand> MakeTable() {
  const QString Coloriser = QStringLiteral("Coloriser"), Brume = QStringLiteral("Brume"),
                Vieillir = QStringLiteral("Vieillir"), Lignes = QStringLiteral("Lignes de balayage");
  // K is captured by value, since the parameter no longer exists when the pass runs.
  auto Matrix = [](TConstMatrix3x3 K) { return [K](P p) { ApplyMatrix3x3(p.Bitmap, K, 100, p.Rect); }; };
  // After the routine comes the Ready test, left empty where the row has no precondition of its
  // own. The last two values can be omitted: NoFade, which the ellipse sets, and the function that
  // picks the undo kind at run time, which the two mist rows use.
  std::vector<TDirectCommand> T = {
      {"MenuFiltreAdoucir", U("Adoucir"), "MenuAttenuation", U("Atténuation"), "BtnAdoucir", TModifInfo::miFiltre, TDirectTitle::dtItem,
       true, Recorded(AdoucirCommand()), {}},
      {"MenuFiltreFlou", U("Flou"), "MenuAttenuation", U("Atténuation"), "BtnFlou", TModifInfo::miFiltre, TDirectTitle::dtItem, true,
       Recorded(FlouCommand()), {}},
      {"MenuFiltreLisser", U("Lisser"), "MenuAttenuation", U("Atténuation"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Smooth(p.Bitmap, 100, p.Rect); }, {}},
      {"MenuFiltreContoursNet", U("Contours plus nets"), "MenuRenforcement", U("Netteté"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false, [](P p) { SharpenContours(p.Bitmap, p.BmpUndo(), p.Rect); }, {}},
      {"MenuFiltreDurcir", U("Plus net"), "MenuRenforcement", U("Netteté"), "BtnDurcir", TModifInfo::miFiltre, TDirectTitle::dtItem, true,
       Matrix(MatrixSharpen), {}},
      {"MenuFiltreFlouInt", U("Flou intérieur"), "MenuAttenuation", U("Bruit"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { InnerBlur(p.Bitmap, p.BmpUndo(), p.Rect); }, {}},
      {"MenuFiltreRelief1", U("Relief adouci"), "MenuRelief", U("Relief"), "BtnRelief", TModifInfo::miFiltre, TDirectTitle::dtItem, true,
       Matrix(MatrixReliefSoft), {}},
      {"MenuFiltreRelief2", U("Relief"), "MenuRelief", U("Relief"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       Matrix(MatrixRelief), {}},
      {"MenuFiltreTeinteSepia", U("Sépia"), "MenuCouleur", U("Couleur"), "BtnSepia", TModifInfo::miFiltre, TDirectTitle::dtItem, true,
       Recorded(SepiaCommand()),
       {}},
      {"MenuFiltreSaturer", U("Raviver les couleurs"), "MenuCouleur", U("Couleur"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false, [](P p) { Saturation(p.Bitmap, 50, p.Rect); }, {}},
      {"MenuFiltreDesaturer", U("Ternir les couleurs"), "MenuCouleur", U("Couleur"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false, [](P p) { Saturation(p.Bitmap, -70, p.Rect); }, {}},
      {"MenuFiltreNuit", U("Effet nuit"), "MenuCouleur", U("Couleur"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) {
         // The first gamma treats the three channels alike; the second sets blue apart, with 1.1
         // against 0.6 for red and green.
         Gamma(p.Bitmap, 0.5, p.Rect);
         GammaRGB(p.Bitmap, 0.6, 0.6, 1.1, p.Rect);
       },
       {}},
      {"MenuFiltreSoleil", U("Effet coucher de soleil"), "MenuCouleur", U("Couleur"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false,
       [](P p) {
         // Starts like the night effect, but here red is the channel set apart, with 3.0 against
         // 0.9.
         Gamma(p.Bitmap, 0.5, p.Rect);
         GammaRGB(p.Bitmap, 3.0, 0.9, 0.9, p.Rect);
       },
       {}},
      {"MenuFiltreTeinteBleu", U("Bleu"), "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParentItem, false,
       [](P p) { Tinted(p, -5, -5, 30); }, {}},
      {"MenuFiltreTeinteVert", U("Vert"), "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParentItem, false,
       [](P p) { Tinted(p, -5, 20, -5); }, {}},
      {"MenuFiltreTeinteRouge", U("Rouge"), "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParentItem, false,
       [](P p) { Tinted(p, 30, -5, -5); }, {}},
      {"MenuFiltreTeinteViolet", U("Violet"), "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParentItem,
       false, [](P p) { Tinted(p, 20, -5, 20); }, {}},
      {"MenuFiltreTeinteJaune", U("Jaune"), "MenuColoriser", Coloriser, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParentItem, false,
       [](P p) { Tinted(p, 10, 10, -88); }, {}},
      {"MenuFiltreBrume2", U("Blanche"), "MenuFiltreBrume", Brume, nullptr, TModifInfo::miFiltreBM_D, TDirectTitle::dtParent, false,
       [](P p) { MistOf(p, clWhite); }, {}, false, MistKind},
      {"MenuFiltreBrume1", U("Noire"), "MenuFiltreBrume", Brume, nullptr, TModifInfo::miFiltreBM_D, TDirectTitle::dtParent, false,
       [](P p) { MistOf(p, clBlack); }, {}, false, MistKind},
      {"MenuFiltreFlouArt", U("Flou artistique"), "MenuOptique", U("Effet d'optique"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false,
       [](P p) {
         GaussianBlur(p.Bitmap, 12, p.Rect);
         // Lays the sharp picture from before the step over the blurred one at an opacity of 33,
         // so that outlines stay readable under the haze. The blur has to be finished first.
         CopyRect24Opacity(p.BmpUndo(), NoClipRect, p.Bitmap, 0, 0, p.Rect, 33);
       },
       {}},
      {"MenuFiltreFragmenter", U("Fragmentation"), "MenuOptique", U("Effet d'optique"), nullptr, TModifInfo::miFiltre,
       TDirectTitle::dtItem, false, [](P p) { Fragment(p.Bitmap, p.BmpUndo(), p.Rect); }, {}},
      {"MenuFiltreEllipse", U("Ellipse"), "MenuDeformation", U("Déformation"), nullptr, TModifInfo::miFiltreBM, TDirectTitle::dtItem,
       false, EllipseOf, {}, true},
      {"MenuFiltreVerre", U("Verre"), "MenuDeformation", U("Déformation"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Glass(p.Bitmap, p.BmpUndo(), 7, p.Rect); }, {}},
      {"MenuFiltreReflet", U("Reflet dans l'eau"), "MenuDeformation", U("Déformation"), nullptr, TModifInfo::miFiltre,
       TDirectTitle::dtItem, false, [](P p) { WaterReflection(p.BmpUndo(), p.Bitmap, 6, 10, clWhite, p.Rect); }, {}},
      {"MenuFiltreDiffusion", U("Diffusion"), "MenuEsthetique", U("Esthétique"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false, [](P p) { Diffuse(p.Bitmap, 1, 0, p.Rect); }, {}},
      {"MenuFiltreContoursEncres", U("Contours encrés"), "MenuDessin", U("Artistique"), nullptr, TModifInfo::miFiltre,
       TDirectTitle::dtItem, false, [](P p) { InkedContours(p.Bitmap, p.Rect); }, {}},
      {"MenuFiltreVieillir1", U("Noir et blanc"), "MenuFiltreVieillir", Vieillir, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParentItem,
       false, [](P p) { Aged(p, false); }, {}},
      {"MenuFiltreVieillir2", U("Sépia"), "MenuFiltreVieillir", Vieillir, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParentItem, false,
       [](P p) { Aged(p, true); }, {}},
      {"MenuFiltreVieillir3", U("Photo ancienne"), "MenuFiltreVieillir", Vieillir, "BtnPhotoAncienne", TModifInfo::miFiltre,
       TDirectTitle::dtItem, true, [](P p) { OldPhoto(p.Bitmap, p.Rect); }, {}},
      {"MenuFiltrePapier", U("Papier gaufré"), "MenuAplatir", U("Aplatir"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { EmbossedPaper(p.Bitmap, p.Rect); }, {}},
      {"MenuFiltrePhotocopie", U("Photocopie"), "MenuAplatir", U("Aplatir"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Photocopy(p.Bitmap, p.Rect); }, {}},
      {"MenuFiltrePlatre", U("Plâtre"), "MenuAplatir", U("Aplatir"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) {
         // The graying comes last so that it also removes the colours that the matrix and the
         // inversion leave along edges.
         ApplyMatrix3x3(p.Bitmap, MatrixPlaster, 100, p.Rect);
         Negative(p.Bitmap, p.Rect);
         GrayScale(p.Bitmap, p.Rect);
       },
       {}},
      {"MenuFiltreContoursCouleurs", U("Contours en couleur"), "MenuTrace", U("Contours"), nullptr,
       TModifInfo::miFiltre, TDirectTitle::dtItem, false, [](P p) { ColorContours(p.Bitmap, p.BmpUndo(), p.Rect); }, {}},
      {"MenuFiltreContours", U("Contours noirs"), "MenuTrace", U("Contours"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false, [](P p) { BlackContours(p.Bitmap, 7, p.Rect, true); }, {}},
      {"MenuFiltreCraie", U("Craie blanche"), "MenuTrace", U("Contours"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false, [](P p) { WhiteChalk(p.Bitmap, p.Rect); }, {}},
      {"MenuReglageTramage", U("Tramage"), "MenuReglage", U("Divers"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { DitherBW(p.Bitmap, p.Rect); }, {}},
      {"MenuReglageNegatif", U("Négatif"), "MenuReglage", U("Réglage"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Negative(p.Bitmap, p.Rect); }, {}},
      {"MenuReglageTonsSombres", U("Renforcer les tons sombres"), "MenuReglageTons", U("Réglage"), nullptr, TModifInfo::miFiltre,
       TDirectTitle::dtItem, false, [](P p) { StretchToneRange(p.Bitmap, 33, 0, 100, 100, p.Rect); }, {}},
      {"MenuReglageTonsClairs", U("Renforcer les tons clairs"), "MenuReglageTons", U("Réglage"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       false, [](P p) { StretchToneRange(p.Bitmap, 33, 150, 255, 150, p.Rect); }, {}},
      {"MenuReglageEgalisation", U("Egalisation automatique"), "MenuReglage", U("Réglage"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem,
       true, Equalise, EqualiseReady},
      {"MenuReglageNivAuto", U("Niveaux automatiques"), "MenuReglage", U("Réglage"), "BtnAutoNiv", TModifInfo::miFiltre, TDirectTitle::dtItem,
       true, AutoLevels, LevelsReady},
      {"MenuReglageCtrAuto", U("Contraste automatique"), "MenuReglage", U("Réglage"), "BtnAutoCtr", TModifInfo::miFiltre, TDirectTitle::dtItem,
       true, AutoContrast, ContrastReady},
      // Textures and scan lines.
      {"MenuTextureToile", U("Vieille toile"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) {
         // Both textures go in before the emboss, which therefore raises the weave together with
         // the picture.
         Tiled(p, 5, 17);
         Relief(p, 8, 15);
         Emboss(p, 77);
       },
       {}},
      {"MenuTextureMaillageFin", U("Maillage fin"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Tiled(p, 5, 22); }, {}},
      {"MenuTextureMailleLarge", U("Maillage large"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Tiled(p, 6, 22); }, {}},
      {"MenuTextureCraquelure", U("Craquelure"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) {
         // The relief texture must be there before the emboss, or the cracks would not be raised
         // with the rest.
         Relief(p, 3, 12);
         Emboss(p, 77);
       },
       {}},
      {"MenuTextureGres", U("Grès"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) {
         Relief(p, 1, 10);
         Emboss(p, 100);
       },
       {}},
      {"MenuTexturePapier", U("Papier à grain "), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) {
         Relief(p, 1, 10);
         Emboss(p, 100);
         // Same two steps as the sandstone row, then softened by blending the earlier picture back
         // in at 77. The source is p.Rect itself, so it is placed at that rectangle's own corner:
         // with Left 40 and Top 30 it lands at 40, 30, and each pixel meets its own earlier value.
         CopyRect24Opacity(p.BmpUndo(), p.Rect, p.Bitmap, p.Rect.Left, p.Rect.Top, p.Rect, 77);
       },
       {}},
      {"MenuTextureZebre", U("Peau de zèbre"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Relief(p, 2, 12); }, {}},
      {"MenuTextureGrille", U("Grille"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Relief(p, 7, 33); }, {}},
      {"MenuTextureZigzag", U("Zigzag"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { Relief(p, 4, 33); }, {}},
      {"MenuTexture12", U("1 pixel sur 2"), "MenuTexture", U("Texture"), nullptr, TModifInfo::miFiltre, TDirectTitle::dtItem, false,
       [](P p) { DarkenCheckerboard(p.Bitmap, p.Rect); }, {}},
      {"MenuLignes1", U("Lignes noires"), "MenuFiltreLignes", Lignes, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParent, false,
       [](P p) { DrawScanLines(p.Bitmap, 1, 1, clBlack, 40, p.Rect); }, {}},
      {"MenuLignes2", U("Lignes blanches"), "MenuFiltreLignes", Lignes, nullptr, TModifInfo::miFiltre, TDirectTitle::dtParent, false,
       [](P p) { DrawScanLines(p.Bitmap, 1, 1, clWhite, 40, p.Rect); }, {}},
  };
  return T;
}

// Prefers the live menu, so that titles follow the language shown there. The built-in caption
// serves when there is no main window, no name, or no object of that name.
QString CaptionOf(const char* Name, const QString& BuiltIn) {
  const QAction* A = MainForm && Name ? MainForm->findChild<QAction*>(QLatin1String(Name)) : nullptr;
  // A submenu is a QMenu, which the search for a QAction by name does not find; its caption is
  // held by its menuAction.
  if (!A && MainForm && Name)
    if (const QMenu* M = MainForm->findChild<QMenu*>(QLatin1String(Name))) A = M->menuAction();
  return A ? TMainServices::TitreMenu(A) : CleanMenuCaption(BuiltIn);
}

}  // namespace

const std::vector<TDirectCommand>& DirectCommands() {
  // Built at the first call and never changed afterwards, so the address of a row stays valid for
  // the callers that keep it.
  static const std::vector<TDirectCommand> Table = MakeTable();
  return Table;
}

// Compares the whole name, case included, and gives nullptr for an item that is not in the table.
// The result points into the static table and must not be deleted.
const TDirectCommand* FindDirectCommand(const QString& Item) {
  for (const TDirectCommand& C : DirectCommands())
    if (Item == QLatin1String(C.Item)) return &C;
  return nullptr;
}

// Rows whose own caption says too little borrow the parent's. With the built-in captions, the blue
// tint is titled "Coloriser Bleu", both mist rows are titled "Brume", and the blur row, which
// falls under default, is simply "Flou".
QString DirectCommandTitle(const TDirectCommand& C) {
  switch (C.Title) {
    case TDirectTitle::dtParent:
      return CaptionOf(C.Parent, C.ParentCaption);
    case TDirectTitle::dtParentItem:
      return CaptionOf(C.Parent, C.ParentCaption) + u' ' + CaptionOf(C.Item, C.Caption);
    default:
      return CaptionOf(C.Item, C.Caption);
  }
}

// Returns false when the row was refused before its pass, and true once the pass has run and been
// finished. C must be a row of the static table, because Repeat keeps its address after this call.
bool RunDirectCommand(const TDirectCommand& C, QObject* Sender) {
  TMainServices* S = MainServices();
  if (!S || !S->UneImage() || !S->LeBitmap()) return false;
  // Rows that are not gated run without asking ActionPossible, whatever the state of their menu
  // item.
  if (C.Gated && !S->ActionPossible(Sender)) return false;
  // Lives until the function returns, so it spans the measuring, the pass and the finishing, early
  // returns included.
  TActionGuard Busy(S);
  // Asked before Prepare, so an image with nothing to correct gets no undo step.
  if (C.Ready && !C.Ready(S)) return false;
  // The row as a record of the command runner, which makes the undo step, runs the pass
  // in the work rectangle, keeps the change inside the selection's soft edge, refreshes
  // and registers Repeat.
  TCommandRecord Record;
  Record.Item = C.Item;
  Record.Caption = C.Caption;
  // Worked out at each run, since the answer can change between two runs: mist needs the mask in
  // its undo step only while drawing goes to the alpha channel.
  Record.UndoKind = C.UndoKindFor ? C.UndoKindFor(S) : C.UndoKind;
  Record.MaskKind = 1;
  // Translates the runner's pass into the form the table's routines take, adding the services
  // through which they reach the undo bitmaps and the selection.
  Record.Routine = [&C, S](const TCommandPass& P) {
    TDirectPass Pass;
    Pass.Bitmap = P.Bitmap;
    Pass.Mask = P.Mask;
    Pass.Rect = P.Rect;
    Pass.Services = S;
    C.Routine(Pass);
  };
  const QString Title = DirectCommandTitle(C);
  TCommandRunner Runner(S);
  // The undo step exists only from here on, and routines that read BmpUndo depend on it; a refusal
  // ends the command with the routine not run.
  if (!Runner.Prepare(Record, Title)) return false;
  // Has to follow Prepare, as the flag is set on the undo step just made; if there is no list or
  // no current step, it is skipped.
  if (C.NoFade)
    if (TUndoList* L = S->ListeUndo(); L && L->CurrentUndo()) L->CurrentUndo()->SetNoFade(true);
  // No parameters are put in the record here, so the values are built from its default list; Pass
  // and Finish get the same set.
  const TCommandValues Values(Record.Params);
  Runner.Pass(Record, Values);
  // Repeat may come long after this call, when Record and Runner are gone, so it keeps only the
  // row's address. It goes through RunDirectCommand again, which repeats the checks and the
  // measuring on the image active then.
  const TDirectCommand* Row = &C;
  Runner.Finish(Record, Values, Sender, Title, [Row](QObject* Again) { RunDirectCommand(*Row, Again); });
  return true;
}
