/*
 * Rebuilds the background bitmap at a new size and shifts whatever lies on it to match. Each
 * routine reads the untouched picture from P.Before(), writes the result into P.Background(),
 * gives an alpha mask the same new size, then moves or skews the layers above. The sizes and
 * positions come from small calculations (OuterShadowPlace, AssemblePlace, SkewFactors) that touch
 * no bitmap. The records at the end tie these routines, and the tests that say whether they can
 * run, to menu entries, parameters and stored names.
 */
#include "commands/OuterGeometryCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/Document.h"
#include "document/LayerStack.h"
#include "document/LayerUtils.h"
#include "document/MyGraphic.h"
#include "pixel/Blur24.h"
#include "pixel/BmpData24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

// Colours as values: any TColor, system colours included.
constexpr double MinColour = -2147483648.0;
// Together the limits span a signed 32-bit integer, and a double holds each of those values
// exactly, so a colour passes through a parameter unchanged.
constexpr double MaxColour = 2147483647.0;

// Rounds rather than truncates, so a value that is a hair below a whole number still gives the
// intended colour.
TColor ColourValue(const TDocumentPass& P, const char* Name) { return TColor(std::llround(P.Value(Name))); }

// Treats a null pointer and an empty bitmap alike, so callers can pass optional pictures and masks
// straight in.
bool HasPicture(const TBitmap* B) { return B && !B->Empty(); }

// The background becomes NewW x NewH of Colour, with the run's pattern tiled over it from
// the top-left corner when one is given.
void NewCanvas(const TDocumentPass& P, int NewW, int NewH, TColor Colour) {
  // The old content of the background is lost here. Callers must take the picture from P.Before(),
  // and must draw it after this call or the fill and the pattern would cover it.
  TBitmap* Fond = P.Background();
  SetBitmap24(Fond, NewW, NewH, Colour);
  Fond->Transparent = false;
  if (HasPicture(P.Pattern))
    TileRect24MaskOpacity(P.Pattern, Fond, 0, 0, NoClipRect, 100, HasPicture(P.PatternMask) ? P.PatternMask : nullptr);
}

// An alpha mask of the background follows the bitmap's new size, the old mask at (X, Y)
// and the new area opaque, so that bitmap and mask never differ in size.
void GrowMaskOpaque(const TDocumentPass& P, int NewW, int NewH, int X, int Y) {
  // No mask means there is nothing to keep in step, so callers need not test for one first.
  TBitmap* Mask = P.BackgroundMask();
  if (!HasPicture(Mask)) return;
  // The old mask is the source of the copy, so the larger one is built apart and assigned back
  // only when complete.
  TBitmap Grown;
  SetBitmap24(&Grown, NewW, NewH, clBlack);
  CopyBitmap24At(Mask, &Grown, X, Y);
  Mask->Assign(&Grown);
}

void MoveLayers(const TDocumentPass& P, int DX, int DY) {
  // A zero shift returns early and leaves the outcome's LayerOffset as it was.
  if (DX == 0 && DY == 0) return;
  // The shift is recorded in the outcome as well as applied, so whoever started the run can read
  // how far the layers went.
  P.Outcome->LayerOffset = TPoint(DX, DY);
  OffsetAllLayers(P.Image, DX, DY);
}

bool BackgroundPresent(const TDocumentPass& P) {
  const TBitmap* B = P.Background();
  return B && !B->Empty();
}

// --- Outer frame.

void OuterFrameRoutine(const TDocumentPass& P) {
  const TBitmap* Before = P.Before();
  // The same limits as the Width parameter. With a 100 x 80 picture and a width of 20, the canvas
  // becomes 140 x 120 and the picture, the old mask and the layers all move by (20, 20).
  const int F = std::clamp(P.IntValue("Width"), 1, 500);
  const int W = Before->Width(), H = Before->Height();
  NewCanvas(P, W + 2 * F, H + 2 * F, ColourValue(P, "Colour"));
  CopyBitmap24At(Before, P.Background(), F, F);
  GrowMaskOpaque(P, W + 2 * F, H + 2 * F, F, F);
  MoveLayers(P, F, F);
}

// --- Outer shadow.

void OuterShadowRoutine(const TDocumentPass& P) {
  const TBitmap* Before = P.Before();
  const int W = Before->Width(), H = Before->Height();
  // Width, Margin and Position are passed as they come, since OuterShadowPlace clamps the first
  // two itself.
  const TOuterShadowPlace Place =
      OuterShadowPlace(W, H, P.IntValue("Width"), P.IntValue("Margin"), P.IntValue("Position"));
  NewCanvas(P, Place.Width, Place.Height, ColourValue(P, "Colour"));
  TBitmap* Fond = P.Background();
  const TColor Shadow = ColourValue(P, "ShadowColour");
  const int Opacity = std::clamp(P.IntValue("Opacity"), 10, 100);
  if (P.Flag("Soft")) {
    // A black picture of the shadow's size with a white band of Radius inside its edge,
    // blurred: the shadow's strength, strongest in the middle and fading to the edges.
    const int Radius = std::clamp(P.IntValue("Radius"), 1, 50);
    // As large as the picture, and therefore as large as Place.Shadow, so its top-left corner can
    // be laid on the shadow's without scaling.
    TBitmap Strength;
    SetBitmap24(&Strength, W, H, clBlack);
    // The band is as wide as the blur radius, which gives the blur white to mix in along the
    // edges. Without it the bitmap would be evenly black and the blur would have no edge to
    // soften.
    AddBorder(&Strength, Radius, clWhite, false);
    GaussianBlur(&Strength, Radius, BitmapRect(&Strength));
    PaintColorMask24(&Strength, BitmapRect(&Strength), Fond, Place.Shadow.Left, Place.Shadow.Top, BitmapRect(Fond),
                     Shadow, Opacity);
  } else {
    // The flat style needs no strength picture: one opacity applies to the whole shadow rectangle.
    MixColor(Fond, Shadow, Opacity, Place.Shadow);
  }
  // The picture goes on after the shadow, so it covers the part where the two overlap.
  CopyBitmap24At(Before, Fond, Place.Picture.X, Place.Picture.Y);
  GrowMaskOpaque(P, Place.Width, Place.Height, Place.Picture.X, Place.Picture.Y);
  MoveLayers(P, Place.Picture.X, Place.Picture.Y);
}

// --- Assemble.

struct TAssemblePlace {
  // Width and Height are the new canvas. Anchor is the corner at which the old background stays,
  // Picture the corner of the added picture, and Offset how far the old background ends up from
  // the top-left, which the layers must follow.
  int Width, Height;
  TPosition Anchor;
  TPoint Picture;
  TPoint Offset;
};

// W and H are the background's size, w and h the added picture's. The sizes add up along the
// joining direction and the larger one counts across it. For a 100 x 80 background and a 40 x 120
// picture on Side 2, the canvas is 140 x 120, the picture sits at (0, 0), and the background,
// anchored top right, starts at x = 40, which is also the layers' offset.
TAssemblePlace AssemblePlace(int Side, int W, int H, int w, int h) {
  switch (Side) {
    case 1: return {std::max(W, w), H + h, TPosition::poTopLeft, {0, H}, {0, 0}};
    case 2: return {W + w, std::max(H, h), TPosition::poTopRight, {0, 0}, {w, 0}};
    case 3: return {std::max(W, w), H + h, TPosition::poBottomLeft, {0, 0}, {0, h}};
    // Side 0, and any value outside 1 to 3, puts the picture on the right.
    default: return {W + w, std::max(H, h), TPosition::poTopLeft, {W, 0}, {0, 0}};
  }
}

bool AssembleReady(const TDocumentPass& P) { return BackgroundPresent(P) && HasPicture(P.Pattern); }

void AssembleRoutine(const TDocumentPass& P) {
  TBitmap Picture;
  // Works on a copy, because the conversion to 24 bits and the flattening below change the pixels
  // and the run's pattern should keep its own.
  Picture.Assign(P.Pattern);
  Picture.SetPixelFormat(TPixelFormat::pf24bit);
  const int w = Picture.Width(), h = Picture.Height();
  TBitmap PictureMask;
  // A mask of another size cannot be matched to the picture's pixels, so it is ignored and the
  // picture counts as having none.
  if (HasPicture(P.PatternMask) && P.PatternMask->Width() == w && P.PatternMask->Height() == h)
    PictureMask.Assign(P.PatternMask);
  const TColor Back = P.Context.BackColor;
  const bool RGBA = P.RGBA();
  // Two of the four combinations need work: a masked background wants a mask for the picture, and
  // an unmasked one wants the picture's transparency resolved. In the other two the picture and
  // its mask already suit the background.
  if (RGBA && PictureMask.Empty()) {
    SetBitmap24(&PictureMask, w, h, clBlack);
  } else if (!RGBA && !PictureMask.Empty()) {
    // Flattened onto the background colour where it is transparent.
    PaintColorAlphaMask24(&PictureMask, BitmapRect(&PictureMask), &Picture, 0, 0, BitmapRect(&Picture), Back, 100);
  }
  const TBitmap* Before = P.Before();
  // Measured from Before, as the background is about to be resized.
  const TAssemblePlace Place = AssemblePlace(P.IntValue("Side"), Before->Width(), Before->Height(), w, h);
  TBitmap* Fond = P.Background();
  CanvasSizeBitmap(Before, Fond, Place.Width, Place.Height, Back, Place.Anchor);
  CopyBitmap24At(&Picture, Fond, Place.Picture.X, Place.Picture.Y);
  if (RGBA) {
    TBitmap* Mask = P.BackgroundMask();
    // The mask is resized with the same size and anchor as the bitmap above; a different anchor
    // would slide the transparency off the picture. White marks the uncovered area as transparent
    // until the picture's own mask is copied in.
    ResizeCanvas(Mask, Place.Width, Place.Height, clWhite, Place.Anchor);
    CopyBitmap24At(&PictureMask, Mask, Place.Picture.X, Place.Picture.Y);
  }
  // The offset is non-zero only for the left and top sides, where the old background moves away
  // from the origin.
  MoveLayers(P, Place.Offset.X, Place.Offset.Y);
}

// --- Skew.

void SkewRoutine(const TDocumentPass& P) {
  double FX = 0, FY = 0;
  SkewFactors(P.IntValue("Amount"), P.Flag("Vertical"), FX, FY);
  const bool Smooth = P.Flag("Smooth");
  // Item 0 is the background, so there is something to skew beyond it only when the count exceeds
  // 1.
  const bool All = P.Flag("AllLayers") && P.Image->Layers()->Count() > 1;
  // Called before anything is changed, so that the layers can be kept in their state before the
  // skew. The callback is optional.
  if (All && P.KeepLayers) P.KeepLayers();
  TBitmap* Fond = P.Background();
  TBitmap* Before = P.Before();
  // The original size is noted for SkewAllLayers, because by then the background has its enlarged
  // size.
  const int W = Before->Width(), H = Before->Height();
  if (P.RGBA()) {
    TProgressPasses Passes(2);
    TBitmap* Mask = P.BackgroundMask();
    // Must run before the mask is skewed: it pairs Before with the mask pixel by pixel, and they
    // match only while both have the old shape. It alters the pixels of Before, which the skew
    // then samples.
    SpreadEdgeColors(Before, Mask, 2, BitmapRect(Before));
    // Mask and picture are skewed by the same factors so that their sizes agree again. The new
    // corners are white, that is transparent, in the mask.
    InclineInPlace(Mask, FX, FY, clWhite, Smooth ? TAntialiasMode::amBilinear : TAntialiasMode::amNearest);
    Incline(Before, Fond, FX, FY, clNone, Smooth ? TAntialiasMode::amBicubic : TAntialiasMode::amNearest);
    // Comes last because it needs the skewed picture and the skewed mask together.
    ClearMaskedPixels(Fond, Mask);
  } else {
    Incline(Before, Fond, FX, FY, ColourValue(P, "Colour"),
            Smooth ? TAntialiasMode::amBicubic : TAntialiasMode::amNearest);
  }
  if (All) {
    // Switched on around the layer pass only, and back off afterwards so that later operations are
    // not affected.
    ProgressKeepStartTime(true);
    SkewAllLayers(P.Image, FX, FY, W, H);
    ProgressKeepStartTime(false);
  }
}

}  // namespace

TOuterShadowPlace OuterShadowPlace(int W, int H, int ShadowWidth, int Margin, int Position) {
  // Clamped here as well as by the parameters, since the function is public and can be called with
  // any numbers.
  const int S = std::clamp(ShadowWidth, 1, 500);
  const int M = std::clamp(Margin, 0, 500);
  // Position is read as two independent choices: 2 and 3 are on the right, 1 and 3 at the bottom.
  const bool Right = Position == 2 || Position == 3;
  const bool Bottom = Position == 1 || Position == 3;
  const int DX = Right ? S : 0, DY = Bottom ? S : 0;
  TOuterShadowPlace Place;
  // One shadow offset and two margins are added whatever the position; only the places inside the
  // canvas change. For a 100 x 80 picture with shadow 12, margin 5 and position 3, the canvas is
  // 122 x 102, the shadow runs from (17, 17) to (117, 97) and the picture starts at (5, 5). With
  // position 0 the two corners swap.
  Place.Width = W + S + 2 * M;
  Place.Height = H + S + 2 * M;
  Place.Shadow = TRect(M + DX, M + DY, M + DX + W, M + DY + H);
  Place.Picture = TPoint(M + S - DX, M + S - DY);
  return Place;
}

void SkewFactors(int Amount, bool Vertical, double& FX, double& FY) {
  // An amount of 20 gives -0.2. Dividing by 100.0 keeps the fraction that integer division would
  // drop.
  const double F = -std::clamp(Amount, -50, 50) / 100.0;
  // Exactly one axis receives the factor and the other is set to 0, so earlier contents of FX and
  // FY do not matter.
  FX = Vertical ? 0 : F;
  FY = Vertical ? F : 0;
}

bool OuterDecorationAllowed(const TMyImageLayered* Image, bool TrueColourToo) {
  // Tested first, so Image is dereferenced below only when it has a background.
  if (!TDocument::BackgroundOf(Image)) return false;
  return !Image->NeedBkgTransparency() && (!TrueColourToo || TDocument::TrueColorOf(Image));
}

bool HasTextLayers(const TMyImageLayered* Image) {
  if (!Image) return false;
  // Starts at 1 to pass over the background, which is item 0.
  for (int I = 1; I < Image->Layers()->Count(); ++I)
    if (Image->Layers()->GetItem(I)->LayerType == TLayerType::ltData) return true;
  return false;
}

// The record is filled inside a lambda because several members are set by name after the
// initialiser, while the result itself is const.
const TCommandRecord OuterFrameCommand = [] {
  TCommandRecord R{"MenuImageEncadrerExt", {"GetTrMnuOutsideFrame", "Encadrement extérieur"}, TModifInfo::miBkgAll,
                   {Param("Width", 1, 500, 20), Param("Colour", MinColour, MaxColour, clWhite).AsColour()}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = OuterFrameRoutine;
  // The routine reads the background's bitmap without testing it, so this check must hold before a
  // run.
  R.DocumentReady = BackgroundPresent;
  return StoredIn("CadreExtForm", {{"Width", {"SELargeur"}}, {"Colour", {"ColorEdit"}}}, std::move(R));
}();

const TCommandRecord OuterShadowCommand = [] {
  // The order of the choices is their stored and computed value. Position must stay in the order
  // OuterShadowPlace decodes, and Soft must keep flat at 0 because the routine reads it as a flag.
  TCommandRecord R{"MenuImageOmbrageExt", {"GetTrMnuOutsideShadow", "Ombre extérieure"}, TModifInfo::miBkgAll,
                   {Param("ShadowColour", MinColour, MaxColour, clBlack, {"GetTrLblColor", "Couleur :"}).AsColour(),
                    Param("Opacity", 10, 100, 80, {"GetTrLblOpacity", "Opacité :"}),
                    Param("Width", 1, 500, 12, {"GetTrLblWidth", "Largeur :"}),
                    Param("Margin", 0, 500, 0, {"GetTrLblMargin", "Marge :"}),
                    ChoiceParam("Position",
                                {{"GetTrLblTopLeft", "Haut / Gauche"}, {"GetTrLblBottomLeft", "Bas / Gauche"},
                                 {"GetTrLblTopRight", "Haut / Droite"}, {"GetTrLblBottomRight", "Bas / Droite"}},
                                3, {"GetTrLblPosition", " Position "}),
                    ChoiceParam("Soft", {{"GetTrLblFlat", "Plat"}, {"GetTrMnuProgressiveContour", "Contour progressif"}}, 1,
                                {"GetTrLblStyle", " Style "}),
                    Param("Radius", 1, 50, 6, {"GetTrLblRadius", "Rayon :"}),
                    Param("Colour", MinColour, MaxColour, clWhite, {"GetTrLblBkg", "Fond :"}).AsColour()}};
  R.Parent = "MenuImage";
  R.MaskKind = -1;
  R.DocumentRoutine = OuterShadowRoutine;
  R.DocumentReady = BackgroundPresent;
  // The style as its two buttons always were: flat, then soft.
  return StoredIn("OmbreExtForm",
                  {{"ShadowColour", {"ColorEdit2"}}, {"Opacity", {"SE2"}}, {"Width", {"SE1"}}, {"Margin", {"SE3"}},
                   {"Position", {"RGPos"}}, {"Soft", {"RBPlat", "RBProgressif"}}, {"Radius", {"SE4"}},
                   {"Colour", {"ColorEdit1"}}},
                  std::move(R));
}();

const TCommandRecord AssembleCommand = [] {
  // The order of the captions gives the Side numbers that AssemblePlace switches on, so reordering
  // them would join the picture on the wrong side.
  TCommandRecord R{"MenuEditionAssembler", {"GetTrMnuAssemblePaste", "Assembler le collage"}, TModifInfo::miBkgAll,
                   {ChoiceParam("Side",
                                {{"GetTrLblRight", "Droite"}, {"GetTrLblBottom", "Bas"}, {"GetTrLblLeft", "Gauche"},
                                 {"GetTrLblTop", "Haut"}},
                                0, {"GetTrLblAssemblePos", " Coller le contenu du presse-papiers à "})}};
  R.Parent = "MenuEditionCollageSpecial";
  R.MaskKind = -1;
  R.DocumentRoutine = AssembleRoutine;
  R.DocumentReady = AssembleReady;
  return StoredIn("AssemblerForm", {{"Side", {"RGPos"}}}, std::move(R));
}();

const TCommandRecord SkewCommand = [] {
  // The caption of Amount follows the value of Vertical: 0 shows the first format and 1 the
  // second, where the doubled percent sign prints as a single one.
  TCommandRecord R{"MenuImageIncliner", {"GetTrMnuSkew", "Incliner"}, TModifInfo::miBkgAll,
                   {Param("Amount", -50, 50, 0)
                        .CaptionedBy("Vertical", {{"GetTrFmtSkewTopBootom", "Inclinaison haut/bas : %d%%"},
                                                  {"GetTrFmtSkewLeftRight", "Inclinaison gauche/droite : %d%%"}}),
                    ChoiceParam("Vertical", {{"GetTrLblHorzAxis", "Axe horizontal"}, {"GetTrLblVertAxis", "Axe vertical"}}, 0),
                    Param("Colour", MinColour, MaxColour, clWhite, {"GetTrLblBkg", "Fond :"}).AsColour(),
                    FlagParam("Smooth", true, {"GetTrLblSmooth", "Lisser"}),
                    FlagParam("AllLayers", true, {"GetTrLblAllLayers", "Tous les calques"})}};
  R.Parent = "MenuImageTransform";
  R.MaskKind = -1;
  R.DocumentRoutine = SkewRoutine;
  // An amount of 0 would leave the picture as it is, so the command does not count as ready.
  R.DocumentReady = [](const TDocumentPass& P) { return BackgroundPresent(P) && P.IntValue("Amount") != 0; };
  // The axis as its two buttons always were: horizontal, then vertical.
  return StoredIn("InclinerForm",
                  {{"Amount", {"TB"}}, {"Vertical", {"RBHorz", "RBVert"}}, {"Colour", {"ColorEdit"}},
                   {"Smooth", {"CBLisser"}}, {"AllLayers", {"CBTous"}}},
                  std::move(R));
}();

const std::vector<const TCommandRecord*>& OuterGeometryCommands() {
  static const std::vector<const TCommandRecord*> List{&OuterFrameCommand, &OuterShadowCommand, &AssembleCommand,
                                                      &SkewCommand};
  return List;
}
