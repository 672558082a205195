/*
 * Builds the ready-made records that offer the artistic and cell filters as menu commands. Each
 * record ties its named parameters, and the stored form controls they map to, to a routine that
 * reads those parameters from the pass and changes the pass's bitmap within its rectangle. The
 * cell filters add a second routine, run once the change has been fitted to the selection, which
 * strokes the outline on top. The puzzle also draws its lines and relief on canvases taken from a
 * shared store, which have to be handed back when finished. One list at the end gathers the
 * records for the registry.
 */
#include "commands/ArtisticCommands.h"

#include <algorithm>
#include <memory>

#include "commands/KeptCanvas.h"
#include "commands/RecordMenu.h"
#include "document/SelectionMask.h"
#include "pixel/Blur24.h"
#include "pixel/FilterEvent.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresBmp.h"
#include "pixel/FiltresComposes.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

TCaption Level() { return {"GetTrFmtLevel2", "Niveau : %d"}; }

// Flags are read as integers, so any value other than 0 counts as set.
bool Flag(const TCommandPass& P, const char* Name) { return P.IntValue(Name) != 0; }

// Reads the parameter that Colour() declares; both spell the name "Color", so a rename has to be
// made in both and in the stored control maps.
TColor ColorOf(const TCommandPass& P) { return TColor(P.IntValue("Color")); }

TCommandParam Colour(TColor Default, const TCaption& Caption) {
  return ColourParam("Color", Default, Caption);
}

// A record of a plain filter: a soft edge, Repeat always offered.
TCommandRecord Artistic(const char* Item, const TCaption& Caption, std::vector<TCommandParam> Params,
                        TCommandRoutine Routine) {
  // The values go in by position: item, caption, kind, parameters, routine. Members after these
  // keep their defaults, so a plain filter has no AfterShape, Ready or MaskKindFor of its own.
  return TCommandRecord{Item, Caption, TModifInfo::miFiltre, std::move(Params), std::move(Routine)};
}

// The selection's outline stroked into the layer (its border without a shown selection),
// smoothed unless the selection smoothing is "Aucun"; into the mask too, opaque, while the
// palette paints on alpha.
void StrokeOutline(const TCommandPass& P, TColor Color, int Width) {
  // T is a local copy, so clearing its MaskUndo below switches off the mask for this stroke alone
  // and leaves the pass as it was.
  TSelMaskTarget T = P.Selection();
  // The mask takes the outline only while the palette paints on alpha.
  if (!(P.Context.PaintOnAlpha && P.HasAlpha())) T.MaskUndo = nullptr;
  // The setting tells when smoothing is off while the call wants to know when it is on, hence the
  // negation.
  DrawSelectionOutline(T, Color, Width, !SelectionNoSmoothing(), QString());
}

// The cells of "Size" fit the work rectangle.
bool SizeFits(const TCommandPass& P) { return CellsFit(P.Rect, P.IntValue("Size")); }

// The puzzle lines of pieces of Size, Width wide, in Color at Opacity over R of Bitmap,
// antialiased.
// The antialiased mask of those lines over a W x H rectangle (black on the lines).
// It is drawn on a kept canvas, to be given back.
std::unique_ptr<TBitmap> PuzzleLineMask(int W, int H, int Size, int Width) {
  // The canvas is painted white over its whole area before the lines are drawn, because a kept
  // canvas may still hold earlier pixels and any dark leftover would count as a line. Antialiasing
  // comes last since it works on the finished black and white edges.
  auto Mask = TakeCanvas(W, H);
  const TRect Whole(0, 0, W, H);
  MixColor(Mask.get(), clWhite, 100, Whole);
  Puzzle(Mask.get(), Size, clBlack, Width, Whole);
  AntialiasMaskEdges(Mask.get(), Whole, 777);
  return Mask;
}

// The mask's top left corner lands on R's, and R also bounds the painting, so the mask is expected
// to be as large as R. Taking the mask as an argument lets one mask be painted several times at
// different places.
void PaintPuzzleLines(const TBitmap& Mask, TBitmap* Bitmap, const TRect& R, TColor Color, int Opacity) {
  PaintColorMask24(&Mask, BitmapRect(&Mask), Bitmap, R.Left, R.Top, R, Color, Opacity);
}

// A width of 0 means no lines. That case and an empty rectangle leave before a canvas is taken, so
// every canvas taken here is also given back.
void PuzzleLines(TBitmap* Bitmap, const TRect& R, int Size, int Width, TColor Color, int Opacity) {
  if (Width == 0 || R.IsEmpty()) return;
  auto Mask = PuzzleLineMask(R.Width(), R.Height(), Size, Width);
  PaintPuzzleLines(*Mask, Bitmap, R, Color, Opacity);
  GiveBackCanvas(std::move(Mask));
}

// Differs from Artistic() in two ways: MaskKind 0 asks for a sharp selection edge, where 1 is the
// soft one, and After runs once the change has been fitted to the selection. The outline has to
// wait until then, or the fitting would cut off the part of the stroke that lies outside the
// selection.
TCommandRecord MakeCellRecord(const char* Item, const TCaption& Caption, TModifInfo Kind, std::vector<TCommandParam> Params,
                              TCommandRoutine Routine, TCommandRoutine After) {
  TCommandRecord R{Item, Caption, Kind, std::move(Params), std::move(Routine)};
  R.MaskKind = 0;
  R.AfterShape = std::move(After);
  return R;
}

}  // namespace

// ---- Artistic recipes

const TCommandRecord AeroRecord = InMenu("MenuDessin", StoredIn("AeroForm",
    {{"Radius", {"TBN"}}},
    Artistic("MenuFiltreArographe", {"GetTrMnuSpray", "Aérographe"}, {Param("Radius", 1, 30, 7, {"GetTrFmtRadius", "Rayon : %d pixels"})},
             [](const TCommandPass& P) { Diffuse(P.Bitmap, P.IntValue("Radius"), 0, P.Rect); })));

const TCommandRecord CrystalRecord = InMenu("MenuDessin", StoredIn("CrystalForm",
    {{"Level", {"TBN"}}},
    Artistic("MenuFiltreCristalliser", {"GetTrMnyCrystallize", "Cristallisation"},
                                              {Param("Level", 1, 12, 1, Level())}, [](const TCommandPass& P) {
                                                // The levels 1 to 12 become 2 to 13 for the filter,
                                                // so the lowest setting already passes 2.
                                                Crystallize(P.Bitmap, P.IntValue("Level") + 1, P.Rect);
                                              })));

const TCommandRecord AquaRecord = InMenu("MenuDessin", StoredIn("AquaForm",
    {{"Level", {"TBN"}}, {"Shadows", {"CheckBox1"}}, {"Contour", {"CheckBox2"}}},
    Artistic("MenuFiltreAquarelle", {"GetTrMnuWatercolor", "Aquarelle"},
             {Param("Level", 1, 12, 1, Level()), FlagParam("Shadows", true, {"GetTrLblShadows", "Tons sombres"}),
              FlagParam("Contour", false, {"GetTrMnuEdges", "Contours"})},
             [](const TCommandPass& P) {
               Watercolor(P.Bitmap, P.IntValue("Level"), Flag(P, "Shadows"), Flag(P, "Contour"), P.Rect);
             })));

const TCommandRecord OilRecord = InMenu("MenuDessin", StoredIn("OilForm",
    {{"Level", {"TBN"}}},
    Artistic("MenuFiltreHuile", {"GetTrMnuOilBase", "Peinture à l'huile"}, {Param("Level", 1, 12, 1, Level())},
                                          [](const TCommandPass& P) {
                                            // Shifted by one as in the crystallize record: level 1
                                            // passes 2 and level 12 passes 13.
                                            OilPaint(P.Bitmap, P.IntValue("Level") + 1, P.Rect);
                                          })));

const TCommandRecord KnifRecord = InMenu("MenuDessin", StoredIn("KnifForm",
    {{"Level", {"TBN"}}},
    Artistic("MenuFiltreSpatule", {"GetTrMnuPaletteKnife", "Couteau à palette"},
                                           {Param("Level", 1, 12, 1, Level())}, [](const TCommandPass& P) {
                                             // The offset is larger here: levels 1 to 12 pass 4 to
                                             // 15.
                                             PaletteKnife(P.Bitmap, P.IntValue("Level") + 3, P.Rect);
                                           })));

const TCommandRecord SmudgeRecord = InMenu("MenuDessin", StoredIn("SmudgeForm",
    {{"Level", {"TBN"}}},
    Artistic("MenuFiltreEtaler", {"GetTrMnuSmudgeStick", "Etalement"}, {Param("Level", 1, 20, 3, Level())},
                                             [](const TCommandPass& P) {
                                               // Levels 1 to 20 pass 2 to 21; the default of 3
                                               // passes 4.
                                               Smudge(P.Bitmap, P.IntValue("Level") + 1, P.Rect);
                                             })));

const TCommandRecord IndiaInkRecord = InMenu("MenuDessin", StoredIn("IndiaInkForm",
    {{"Level", {"TBN"}}, {"Threshold", {"TrackBar1"}}},
    Artistic("MenuFiltreEncre", {"GetTrMnuIndianInk", "Encre de Chine"},
             {Param("Level", 1, 9, 7, Level()), Param("Threshold", 0, 255, 70, {"GetTrFmtThreshold", "Seuil : %d"}).Ticks(10, 10)},
             [](const TCommandPass& P) {
               IndiaInk(P.Bitmap, P.IntValue("Level"), P.IntValue("Threshold"), P.Rect);
             })));

// The record's levels 1 to 30 give dots of 6 to 35 pixels, and its default of 7 gives 12.
int PointDotSize(int Level) { return Level + 5; }

// The step is shorter than the dot in both cases, so neighbouring dots overlap. At level 7 the dot
// is 12 and the step is 9 with spacing, 8 without. Integer division can remove the difference on
// small dots: at level 1 the dot is 6 and both steps are 4.
int PointStep(int Level, bool Spacing) {
  const int Dot = PointDotSize(Level);
  return Spacing ? Dot * 3 / 4 : Dot * 2 / 3;
}

const TCommandRecord PointRecord = InMenu("MenuDessin", StoredIn("PointForm",
    {{"Level", {"TBN"}}, {"Spacing", {"CheckBox1"}}},
    Artistic("MenuFiltrePointillisme", {"GetTrMnuPointillize", "Pointillisme"},
             {Param("Level", 1, 30, 7, Level()), FlagParam("Spacing", false, {"GetTrLblBkg", "Fond"})},
             [](const TCommandPass& P) {
               const int L = P.IntValue("Level");
               const bool Spacing = Flag(P, "Spacing");
               // The one flag decides two things together: the wider step and the white ground.
               // Without it clNone is passed as the ground, so the picture stays under the dots.
               Pointillism(P.Bitmap, PointDotSize(L), PointStep(L, Spacing), Spacing ? clWhite : clNone, P.Rect);
             })));

const TCommandRecord CharcoalRecord = InMenu("MenuDessin", StoredIn("CharcoalForm",
    {{"Shadows", {"TBN"}}, {"Highlights", {"TrackBar1"}}, {"Blood", {"RadioButton2", "RadioButton3"}},
     {"Chalk", {"CheckBox4"}}},
    Artistic("MenuFiltreFusain", {"GetTrMnuCharcoal / GetTrMnuBlood", "Fusain / Sanguine"},
             {Param("Shadows", 0, 100, 30, {"GetTrLblShadows", "Tons sombres : %d"}).Ticks(5, 5),
              Param("Highlights", 100, 200, 170, {"GetTrLblHighlights", "Tons clairs : %d"}).Ticks(5, 5),
              FlagParam("Blood", false, {"GetTrMnuBlood", "Sanguine"}),
              FlagParam("Chalk", true, {"GetTrMnuWhiteChalk", "Craie blanche"})},
             [](const TCommandPass& P) {
               // The two ranges meet at 100 (shadows 0 to 100, highlights 100 to 200), so the
               // shadow value cannot exceed the highlight value.
               Charcoal(P.Bitmap, P.IntValue("Shadows"), P.IntValue("Highlights"), Flag(P, "Blood"), Flag(P, "Chalk"),
                        P.Rect);
             })));

// Heights below 1800 share the base of 17, and taller layers use a hundredth of their height.
// Level is then taken off: 1000 pixels at level 1 gives 16, 3000 pixels at level 1 gives 29. The
// floor of 3 protects callers that pass a level above the record's 9, where a low layer still
// gives 8.
int BlackPencilStroke(int Height, int Level) { return std::max(std::max(Height / 100, 17) - Level, 3); }

const TCommandRecord BlackPencilRecord = InMenu("MenuTrace", StoredIn("BlackPencilForm",
    {{"Level", {"TBN"}}, {"Contour", {"CheckBox1"}}},
    Artistic("MenuFiltreCrayonNoir", {"GetTrMnuBlackPencil", "Crayon noir"},
             {Param("Level", 1, 9, 1, Level()), FlagParam("Contour", true, {"GetTrMnuEdges", "Contours"})},
             [](const TCommandPass& P) {
               const int L = P.IntValue("Level");
               // The stroke is sized from the whole bitmap's height and not from P.Rect, so a
               // small selection gets the same strokes as the full layer would.
               BlackPencil(P.Bitmap, P.Source(), BlackPencilStroke(P.Bitmap->Height(), L), L, Flag(P, "Contour"),
                           P.Rect);
             })));

const TCommandRecord PastelsRecord = InMenu("MenuDessin", StoredIn("PastelsForm",
    {{"Level", {"TBN"}}, {"Texture", {"CheckBox1"}}, {"Reinforce", {"CheckBox2"}}},
    Artistic("MenuFiltrePastel", {"GetTrMnuPastels", "Pastels"},
             {Param("Level", 1, 12, 1, Level()), FlagParam("Texture", false, {"GetTrMnuTxtGrainedPaper", "Papier à grain"}),
              FlagParam("Reinforce", true, {"GetTrMnuReinforce", "Renforcement"})},
             [](const TCommandPass& P) {
               // Levels 1 to 12 pass 8 to 19.
               Pastels(P.Bitmap, P.IntValue("Level") + 7, Flag(P, "Reinforce"), Flag(P, "Texture"), P.Rect);
             })));

const TCommandRecord ComicsRecord = InMenu("MenuDessin", StoredIn("ComicsForm",
    {{"Threshold", {"TBN"}}, {"Poster", {"CheckBox1"}}, {"Pencil", {"CheckBox2"}}},
    Artistic("MenuFiltreBD", {"GetTrMnuComics", "Bande dessinée"},
             {Param("Threshold", 0, 255, 128, {"GetTrFmtThreshold", "Seuil : %d"}).Ticks(10, 10),
              FlagParam("Poster", true, {"GetTrMnuPosterize", "Postériser"}),
              FlagParam("Pencil", true, {"GetTrMnuBlackPencil", "Crayon noir"})},
             [](const TCommandPass& P) {
               const int T = P.IntValue("Threshold");
               // The first threshold follows the second up to 33 and stays there, so it is never
               // the higher one: 128 gives 33 and 128, while 20 gives 20 and 20.
               Comics(P.Bitmap, std::min(T, 33), T, Flag(P, "Poster"), Flag(P, "Pencil"), P.Rect);
             })));

const TCommandRecord ColorPencilRecord = InMenu("MenuDessin", StoredIn("ColorPencilForm",
    {{"Level", {"TBN"}}},
    Artistic("MenuFiltreCrayons", {"GetTrMnuColoredPencil", "Crayons de couleur"},
                                                  {Param("Level", 1, 20, 7, Level())}, [](const TCommandPass& P) {
                                                    ColorPencils(P.Bitmap, P.Source(), P.IntValue("Level"), P.Rect);
                                                  })));

// ---- Cells and pieces

int TilesGap(int Size) { return Size / 12 + 3; }

// The halves are whole numbers, so a size of 50 needs at least 100 by 100 pixels; at 99 the half
// is 49 and the test fails. An empty rectangle fails for any positive size.
bool CellsFit(const TRect& Rect, int Size) { return Rect.Width() / 2 >= Size && Rect.Height() / 2 >= Size; }

const TCommandRecord TilesRecord = InMenu("MenuEsthetique", StoredIn("TilesForm",
    {{"Size", {"TBN"}}, {"Color", {"ColorEdit1"}}},
    MakeCellRecord(
    "MenuFiltreCarreaux", {"GetTrMnuTiles", "Carreaux"}, TModifInfo::miFiltre,
    {Param("Size", 10, 200, 50, {"GetTrFmtPiecesSize", "Taille des pièces : %d pixels"}).Ticks(10, 10),
     Colour(clBlack, {"GetTrLblColor", "Couleur :"})},
    [](const TCommandPass& P) {
      const int Size = P.IntValue("Size");
      // Reads the untouched source and writes the bitmap. The gap follows the size: 50 gives 50 /
      // 12 + 3 = 7 pixels.
      Tiles(P.Source(), P.Bitmap, Size, TilesGap(Size), ColorOf(P), true, P.Rect);
    },
    [](const TCommandPass& P) { StrokeOutline(P, ColorOf(P), 1); })));

namespace {

// The record is built in steps because its edge depends on a parameter: MaskKindFor is asked with
// the current values and stands beside the fixed MaskKind that MakeCellRecord sets.
TCommandRecord MakeMosaicRecord() {
  TCommandRecord R = InMenu("MenuEsthetique", MakeCellRecord(
      "MenuFiltreMosaique", {"GetTrMnuMosaic", "Mosaïque"}, TModifInfo::miFiltre,
      {Param("Size", 2, 50, 10, {"GetTrFmtCellSize", "Taille des cellules : %d pixels"}).Ticks(2, 2),
       FlagParam("Contour", true, {"GetTrLblContour", "Contours"}), Colour(clBlack, QString())},
      [](const TCommandPass& P) {
        const int Size = P.IntValue("Size");
        Pixelate(P.Bitmap, Size, P.Rect);
        // The grid uses the same size and rectangle as Pixelate so that its lines fall on the cell
        // borders. It comes second, as pixelating afterwards would average the lines into the
        // cells. The last flag, the fitting of the line count, stays off for the same reason.
        if (Flag(P, "Contour")) CellGrid(P.Bitmap, Size, ColorOf(P), 1, false, true, true, false, P.Rect);
      },
      [](const TCommandPass& P) {
        if (Flag(P, "Contour")) StrokeOutline(P, ColorOf(P), 1);
      }));
  // Without the outlines the cells keep the soft edge of every filter.
  R.MaskKindFor = [](const TCommandPass& P) { return Flag(P, "Contour") ? 0 : 1; };
  // Ready reports whether the current size suits the work rectangle, by the rule in CellsFit.
  R.Ready = SizeFits;
  return StoredIn("MosaicForm",
                  {{"Size", {"TBN"}}, {"Contour", {"CheckBox1"}}, {"Color", {"ColorEdit2"}}},
                  std::move(R));
}

// The work is split between two routines: the first draws at full strength, the second strokes the
// outline and only then applies "Opacity", so pieces and outline fade together.
TCommandRecord MakePuzzleRecord() {
  TCommandRecord R = InMenu("MenuEsthetique", MakeCellRecord(
      "MenuFiltrePuzzle", {"GetTrMnuPuzzle", "Puzzle"}, TModifInfo::miFiltre,
      {Param("Size", 10, 300, 100, {"GetTrFmtPiecesSize", "Taille des pièces : %d pixels"}).Ticks(10, 10),
       Param("Opacity", 10, 100, 70, {"GetTrLblOpacity", "Opacité :"}), Param("Width", 1, 7, 2, {"GetTrLblWidth", "Epaisseur :"}),
       Colour(clBlack, {"GetTrLblColor", "Couleur :"}), FlagParam("Relief", true, {"GetTrMnuRelief", "Relief"})},
      [](const TCommandPass& P) {
        const int Size = P.IntValue("Size"), W = P.IntValue("Width");
        if (!Flag(P, "Relief")) {
          // Drawn at 100 and not at "Opacity", which the second routine applies; using it here as
          // well would fade the lines twice.
          PuzzleLines(P.Bitmap, P.Rect, Size, W, ColorOf(P), 100);
          return;
        }
        // One progress bar over the relief's passes.
        const TProgressPasses Passes(4);
        // The relief picture is larger than P.Rect by M on each side. Placing it at -M, -M brings
        // its inner part exactly over the rectangle, so the same margin function must serve here
        // and in PuzzleRelief. A width of 2 gives M = 3.
        const int M = PuzzleReliefMargin(W);
        // PuzzleRelief returns null for an empty rectangle or a width below 1, and the picture is
        // then left alone. Otherwise the canvas belongs to this routine, which hands it back after
        // use.
        if (auto Relief = PuzzleRelief(P.Selection(), P.Rect, Size, W)) {
          ApplyTexture24(Relief.get(), P.Bitmap, -M, -M, P.Rect, 100);
          GiveBackCanvas(std::move(Relief));
        }
      },
      [](const TCommandPass& P) {
        const int W = P.IntValue("Width");
        // In relief the colour and width serve only the flat lines, so the outline is a thin black
        // one; flat lines get an outline that matches them.
        if (Flag(P, "Relief")) StrokeOutline(P, clBlack, 1);
        else StrokeOutline(P, ColorOf(P), W);
        const int Alpha = P.IntValue("Opacity");
        TBitmap* Source = P.Source();
        // Full opacity needs no blend. The sizes must agree because source and bitmap are matched
        // pixel for pixel from 0, 0.
        if (Alpha >= 100 || !Source || Source->Width() != P.Bitmap->Width() ||
            Source->Height() != P.Bitmap->Height())
          return;
        // Everything the puzzle changed (its rectangle and the outline around it) keeps
        // Alpha percent of it; elsewhere the source is the picture and the blend changes
        // nothing.
        TRect Changed = P.Rect;
        // The outline may reach outside the rectangle by about its own width, so the blended area
        // grows with W: a width of 2 adds 4 pixels on each side.
        InflateRect(Changed, W + 2, W + 2);
        // The source is laid back over the result with the remaining share: an opacity of 70 puts
        // 30 percent of the source on top.
        CopyRect24Opacity(Source, TRect(0, 0, Source->Width(), Source->Height()), P.Bitmap, 0, 0, Changed,
                          100 - Alpha);
      }));
  R.Ready = SizeFits;
  return StoredIn("PuzzleForm",
                  {{"Size", {"TBN"}}, {"Opacity", {"SpinEdit1"}}, {"Width", {"SpinEdit2"}},
                   {"Color", {"ColorEdit3"}}, {"Relief", {"CheckBox4"}}},
                  std::move(R));
}

// Its kind is miFiltreBM_D, unlike the other cell records. The "Contour" flag governs only the
// selection's outline, while the inner lines follow "Vertical" and "Horizontal".
TCommandRecord MakeGridRecord() {
  TCommandRecord R = InMenu("MenuAutre", MakeCellRecord(
      "MenuFiltreQuadrillage", {"GetTrMnuGridGenerator", "Quadrillage"}, TModifInfo::miFiltreBM_D,
      {Param("Size", 2, 300, 50, {"GetTrFmtCellSize", "Taille des cellules : %d pixels"}).Ticks(10, 10),
       Colour(clBlack, {"GetTrLblColor", "Couleur :"}), Param("Width", 1, 9, 1, {"GetTrLblWidth", "Epaisseur :"}),
       FlagParam("Contour", true, {"GetTrLblContour", "Contours"}),
       FlagParam("Vertical", true, {"GetTrLblVertLines", "Lignes verticales"}),
       FlagParam("Horizontal", true, {"GetTrLblHorzLines", "Lignes horizontales"}),
       FlagParam("Adjust", false, {"GetTrLblAdjust", "Ajuster"}), FlagParam("Relief", false, {"GetTrMnuRelief", "Relief"})},
      [](const TCommandPass& P) {
        const int Size = P.IntValue("Size"), W = P.IntValue("Width");
        const bool V = Flag(P, "Vertical"), H = Flag(P, "Horizontal"), A = Flag(P, "Adjust");
        CellGrid(P.Bitmap, Size, ColorOf(P), W, false, V, H, A, P.Rect);
        // Drawing on alpha: the same lines opaque in the mask.
        if (P.Context.PaintOnAlpha && P.HasAlpha()) CellGrid(P.Mask, Size, clBlack, W, false, V, H, A, P.Rect);
        // The relief runs after the lines so that it takes them in, together with the picture
        // between them. The mask gets no relief, and the outline, stroked later, stays flat.
        if (Flag(P, "Relief")) ApplyMatrix3x3(P.Bitmap, MatrixReliefSoft, 100, P.Rect);
      },
      [](const TCommandPass& P) {
        if (Flag(P, "Contour")) StrokeOutline(P, ColorOf(P), P.IntValue("Width"));
      }));
  R.Ready = SizeFits;
  return StoredIn("GridForm",
                  {{"Size", {"TBN"}}, {"Color", {"ColorEdit1"}}, {"Width", {"SpinEdit2"}},
                   {"Contour", {"CheckBox3"}}, {"Vertical", {"CheckBox4"}}, {"Horizontal", {"CheckBox5"}},
                   {"Adjust", {"CheckBox6"}}, {"Relief", {"CheckBox7"}}},
                  std::move(R));
}

TCommandRecord MakeCrossPointRecord() {
  TCommandRecord R = InMenu("MenuEsthetique", MakeCellRecord(
      "MenuFiltreCroix", {"GetTrMnuCrossPoint", "Point de croix"}, TModifInfo::miFiltre,
      {Param("Size", 4, 20, 11, {"GetTrFmtPointLength", "Longueur du point : %d pixels"}),
       Colour(clWhite, {"GetTrLblBkg", "Fond :"}),
       ChoiceParam("Style",
                   {{"GetTrLblCrossPoint1", "Croix"}, {"GetTrLblCrossPoint2", "Trait oblique 1"}, {"GetTrLblCrossPoint3", "Trait oblique 2"},
                    {"GetTrLblCrossPoint4", "Triangle"}},
                   0, {"GetTrLblStyle", "Style :"}),
       Param("Width", 1, 5, 2, {"GetTrLblWidth", "Epaisseur :"}), FlagParam("Grid", true, {"GetTrMnuTxtGrid", "Grille"})},
      [](const TCommandPass& P) {
        const int Size = P.IntValue("Size"), W = P.IntValue("Width");
        TBitmap* Source = P.Source();
        // The values follow the order of the choices in "Style". The two flags turn on one slanted
        // stroke each, and the default, which is style 0, sets both to form the cross. "Width" has
        // no part in the triangles.
        switch (P.IntValue("Style")) {
          case 1:
            CrossStitchLines(Source, P.Bitmap, ColorOf(P), Size, W, false, true, P.Rect);
            break;
          case 2:
            CrossStitchLines(Source, P.Bitmap, ColorOf(P), Size, W, true, false, P.Rect);
            break;
          case 3:
            CrossStitchTriangles(Source, P.Bitmap, ColorOf(P), Size, false, true, P.Rect);
            break;
          default:
            CrossStitchLines(Source, P.Bitmap, ColorOf(P), Size, W, true, true, P.Rect);
            break;
        }
        // Drawn over the finished stitches with their size, so each stitch sits in its own cell;
        // the grid stays black whatever the chosen colour, which is the ground here.
        if (Flag(P, "Grid")) CellGrid(P.Bitmap, Size, clBlack, 1, false, true, true, false, P.Rect);
      },
      [](const TCommandPass& P) {
        if (Flag(P, "Grid")) StrokeOutline(P, clBlack, 1);
      }));
  // With the grid, the outline closes the border and a sharp edge suits it; without it no outline
  // is stroked and the edge is soft.
  R.MaskKindFor = [](const TCommandPass& P) { return Flag(P, "Grid") ? 0 : 1; };
  R.Ready = SizeFits;
  return StoredIn("CrossPointForm",
                  {{"Size", {"TBN"}}, {"Color", {"ColorEdit1"}}, {"Style", {"ComboBox2"}}, {"Width", {"SpinEdit3"}},
                   {"Grid", {"CheckBox4"}}},
                  std::move(R));
}

}  // namespace

// These are constants at namespace scope, which would be private to this source without the extern
// declarations in its header; the include must stay for other sources to link to them.
const TCommandRecord MosaicRecord = MakeMosaicRecord();
const TCommandRecord PuzzleRecord = MakePuzzleRecord();
const TCommandRecord GridRecord = MakeGridRecord();
const TCommandRecord CrossPointRecord = MakeCrossPointRecord();

// Room for the moved lines and for the blur around them. Widths 1, 2 and 7 give 1, 3 and 7. It is
// at least as large as either shift used in PuzzleRelief, so the shifted rectangles stay on the
// canvas; keep them in step.
int PuzzleReliefMargin(int Width) { return Width / 2 + PuzzleReliefBlur(Width); }

// Grows with the line but stays at least 1, so even the thinnest relief is softened: widths 1, 2
// and 7 give 1, 2 and 4.
int PuzzleReliefBlur(int Width) { return Width / 2 + 1; }

// Paints from back to front: grey pieces, white lines moved down and right, dark lines moved up
// and left, black seams in place, then a blur over everything. Later layers cover earlier ones, so
// the order shapes the result. Null means there is nothing to draw, and callers must test for it.
std::unique_ptr<TBitmap> PuzzleRelief(const TSelMaskTarget& Selection, const TRect& Rect, int Size, int Width) {
  if (Rect.IsEmpty() || Width < 1) return nullptr;
  const int B = PuzzleReliefBlur(Width), M = PuzzleReliefMargin(Width);
  // A rectangle of 200 by 100 with width 2 has M = 3 and gives a canvas of 206 by 106.
  const int PW = Rect.Width() + 2 * M, PH = Rect.Height() + 2 * M;
  // The lit and the shaded lines are the same lines moved: one mask serves both.
  const TRect Inset(M, M, PW - M, PH - M);
  // The mask has the size of the inset, which is that of Rect, and holds no position; the moves
  // are made when it is painted.
  auto Lines = PuzzleLineMask(Inset.Width(), Inset.Height(), Size, Width);
  auto Pic = TakeCanvas(PW, PH);
  const TRect Whole(0, 0, PW, PH);
  // Lit edges down and to the right, shaded edges up and to the left, the seams between.
  TRect Lit = Inset;
  OffsetRect(Lit, Width / 2 + 1, Width / 2 + 1);
  // Outside the pieces black, the pieces mid grey, and the lit lines over them: each row
  // written and lit while it is at hand, each pixel written once.
  const TRGB Black = ColorToTRGB(clBlack), Grey = ColorToTRGB(0x808080), White = ColorToTRGB(clWhite);
  // The row code below works on raw pointers, so the lit span is clipped to the canvas here.
  // Clipping on the left also moves the start within the mask row, by LitL - Lit.Left.
  const int LitL = std::max(Lit.Left, 0), LitR = std::min(Lit.Right, PW);
  // Each band writes only its own rows of Pic and just reads Lines, so the bands can run side by
  // side without locking.
  Parallel::ForBands(PH, Parallel::RowsPerBand(PW), [&](int Begin, int End) {
    for (int y = Begin; y < End; ++y) {
      TRGB* Row = RGBRow(Pic.get(), y);
      if (y < Inset.Top || y >= Inset.Bottom) {
        std::fill(Row, Row + PW, Black);
      } else {
        std::fill(Row, Row + Inset.Left, Black);
        std::fill(Row + Inset.Left, Row + Inset.Right, Grey);
        std::fill(Row + Inset.Right, Row + PW, Black);
      }
      // Mask rows count from the top of the lit rectangle: with width 2 the inset starts at 3 and
      // the lit rectangle at 5, so canvas row 5 takes mask row 0. The fill above must come first,
      // or it would wipe out the lit line.
      if (y >= Lit.Top && y < Lit.Bottom && LitL < LitR)
        PaintColorMaskRow24(Row + LitL, RGBRow(Lines.get(), y - Lit.Top) + (LitL - Lit.Left), LitR - LitL, White, 100);
    }
  });
  // The outline follows the selection's shape; without a shown frame, the rectangle's.
  TSelMaskTarget T = Selection;
  if (!T.Visible) T.Shape = TMyShape::ssRect;
  // The outer border gets the same light and shade as the seams, so it is stroked at the lit place
  // now and at the shaded place further down.
  StrokeSelectionShape(T, Pic.get(), Lit, clWhite, Width, true);
  TRect Shaded = Inset;
  // Division rounds toward zero, so widths 1, 2 and 3 move the lines by -1, -1 and -2, against 1,
  // 2 and 2 for the lit ones.
  OffsetRect(Shaded, (-Width - 1) / 2, (-Width - 1) / 2);
  PaintPuzzleLines(*Lines, Pic.get(), Shaded, 0x373737, 100);
  // The seams below take the same canvas again.
  GiveBackCanvas(std::move(Lines));
  StrokeSelectionShape(T, Pic.get(), Shaded, clBlack, Width, true);
  // The seam is half as wide as the line, but at least 1: width 1 would otherwise halve to 0,
  // which PuzzleLines takes as no lines at all.
  PuzzleLines(Pic.get(), Inset, Size, std::max(Width / 2, 1), clBlack, 100);
  // The blur comes last and covers the margin too, so the light and dark edges melt into the grey
  // and into each other.
  GaussianBlur(Pic.get(), B, Whole);
  return Pic;
}

// The list is built on the first call and kept. It holds addresses of the constants above, so
// nothing is copied and nobody has to free them; a new record must be added here to reach the
// registry.
const std::vector<const TCommandRecord*>& ArtisticCommands() {
  static const std::vector<const TCommandRecord*> List = {
      &AeroRecord,        &CrystalRecord,  &AquaRecord,    &OilRecord,   &KnifRecord,         &SmudgeRecord,
      &IndiaInkRecord,    &PointRecord,    &CharcoalRecord, &BlackPencilRecord, &PastelsRecord, &ComicsRecord,
      &ColorPencilRecord, &TilesRecord,    &MosaicRecord,  &PuzzleRecord, &GridRecord,         &CrossPointRecord};
  return List;
}
