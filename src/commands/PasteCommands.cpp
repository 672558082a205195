#include "commands/PasteCommands.h"

#include <algorithm>
#include <utility>

#include "document/Document.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Mask24.h"
#include "pixel/MergeData24.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

TLayerItem* Current(const TDocumentPass& P) { return P.Image ? P.Image->CurrentLayer() : nullptr; }

bool Handed(const TBitmap* B) { return B && !B->Empty(); }

// A picture was handed and the image takes it.
bool PictureFits(const TDocumentPass& P) {
  return Handed(P.Pattern) && P.Image && P.Background() && TDocument::TrueColorOf(P.Image);
}

void FillSolid(TBitmap* B, TColor Color) {
  B->Canvas()->Brush.Color = Color;
  B->Canvas()->Brush.Style = TBrushStyle::bsSolid;
  B->Canvas()->FillRect(TRect(0, 0, B->Width(), B->Height()));
}

// The corner of a W x H picture: the place given ("Placed", at "Left", "Top"), else
// centred in the image and moved inside it (a picture larger than the image starts at its
// corner).
TPoint CornerOf(const TDocumentPass& P, int W, int H) {
  if (P.Flag("Placed")) return TPoint(P.IntValue("Left"), P.IntValue("Top"));
  const TBitmap* Bkg = P.Background();
  const int X = (Bkg->Width() - W) / 2, Y = (Bkg->Height() - H) / 2;
  return TPoint(std::max(X, 0), std::max(Y, 0));
}

// Where a new layer goes, when the run says (image pixels).
std::vector<TCommandParam> PlaceParams() {
  return {FlagParam("Placed", false), Param("Left", -1000000, 1000000, 0), Param("Top", -1000000, 1000000, 0)};
}

// The new layer above the current one, made current, named as the next new layer.
TLayerItem* AddPastedLayer(const TDocumentPass& P, const TBitmap& Bmp, const TBitmap* Mask) {
  const int Index = P.Image->InsertLayer(&Bmp, Handed(Mask) ? Mask : nullptr, CornerOf(P, Bmp.Width(), Bmp.Height()),
                                         100, NextLayerName(P.Image));
  return Index >= 0 ? P.Image->Layers()->GetItem(Index) : nullptr;
}

// A paste that adds a layer: its step records the layer once it is made.
TCommandRecord LayerPaste(const char* Item, TCaption Caption, const char* Parent, TDocumentRoutine Routine) {
  TCommandRecord R = LayerDocumentRecord(Item, std::move(Caption), TModifInfo::miCreateLayer, std::move(Routine),
                                         PictureFits, Parent);
  R.Params = PlaceParams();
  R.Refusal = {"GetTrDlgGlb7", "Le presse-papiers est vide ou non reconnu !"};
  return R;
}

// --- Into the selection.

// The selection's rectangle in the current layer's pixels: the frame's (the image's when
// it is inverted), the whole layer when none is shown.
TRect SelectionRect(const TDocumentPass& P, const TSelMaskTarget& T) {
  const TBitmap* Layer = Current(P)->Bitmap();
  if (!T.Visible) return TRect(0, 0, Layer->Width(), Layer->Height());
  if (!T.Invert) return P.Image->BmpToLayer(T.BmpSelRect);
  const TBitmap* Bkg = P.Background();
  return P.Image->BmpToLayer(TRect(0, 0, Bkg->Width(), Bkg->Height()));
}

bool PasteIntoReady(const TDocumentPass& P) {
  const TLayerItem* L = Current(P);
  if (!PictureFits(P) || !L || !L->Bitmap() || L->LayerType != TLayerType::ltBitmap || L->Locked || !L->Visible)
    return false;
  TRect R = SelectionRect(P, P.Selection());
  ClipRectToBitmap(R, L->Bitmap());
  return !R.IsEmpty();
}

// The picture centred in the selection's rectangle S (fitted to it first), kept inside the
// selection's shape and S, merged at full opacity into the layer and its mask.
void PasteIntoSelection(const TDocumentPass& P, bool Fit) {
  TLayerItem* L = Current(P);
  TBitmap* Layer = L->Bitmap();
  TBitmap B, M;
  B.Assign(P.Pattern);
  B.SetPixelFormat(TPixelFormat::pf24bit);
  if (Handed(P.PatternMask)) M.Assign(P.PatternMask);
  const TSelMaskTarget T = P.Selection();
  const TRect S = SelectionRect(P, T);
  if (Fit && !S.IsEmpty()) {
    int W = B.Width(), H = B.Height();
    FitSizeInto(W, H, S.Width(), S.Height());
    if (W > 0 && H > 0) {
      ResizeBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBest), &B);
      if (!M.Empty()) ResizeBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBilinear), &M);
    }
  }
  const int PL = S.Left + (S.Width() - B.Width()) / 2, PT = S.Top + (S.Height() - B.Height()) / 2;
  const TRect Placed(PL, PT, PL + B.Width(), PT + B.Height());
  TRect Cl;
  IntersectRect(Cl, Placed, TRect(0, 0, Layer->Width(), Layer->Height()));
  if (Cl.IsEmpty()) return;
  if (M.Empty()) {
    M.SetSize(B.Width(), B.Height());
    FillSolid(&M, clBlack);
  }
  M.SetPixelFormat(TPixelFormat::pf24bit);
  // What lies outside the selection's shape is not pasted.
  if (auto K = SelectionMaskBitmap(T, Cl, T.Invert, !SelectionNoSmoothing()))
    MaskMax24(K.get(), &M, Cl.Left - Placed.Left, Cl.Top - Placed.Top, TRect(0, 0, M.Width(), M.Height()));
  TBitmap* LayerMask = L->Mask() && !L->Mask()->Empty() ? L->Mask() : nullptr;
  MergeRectAlpha24(&B, &M, TRect(0, 0, B.Width(), B.Height()), Layer, LayerMask, Placed.Left, Placed.Top, S, 100);
}

TCommandRecord PasteInto(const char* Item, TCaption Caption, bool Fit) {
  TCommandRecord R = LayerDocumentRecord(
      Item, std::move(Caption), TModifInfo::miFiltreBM, [Fit](const TDocumentPass& P) { PasteIntoSelection(P, Fit); },
      PasteIntoReady, "MenuEditionCollerIn");
  R.StepTitle = {"GetTrMnuPasteInto", "Coller dedans"};
  R.Refusal = {"GetTrDlgGlb5", "Aucun pixel à traiter !"};
  return R;
}

const TCommandRecord PasteIntoRecords[] = {
    PasteInto("MenuEditionCollerIn1", {"GetTrMnuWallpaperCenter", "Centrer"}, false),
    PasteInto("MenuEditionCollerIn2", {"GetTrLblAdjustSize", "Ajuster la taille"}, true),
};

// --- Into the alpha channel.

// The picture as an alpha mask: grey by luminosity and inverted, so that white (opaque)
// becomes 0, raised to Mask where that is higher, at W x H.
void PictureToAlpha(const TBitmap* Picture, const TBitmap* Mask, int W, int H, TBitmap* Out) {
  Out->Assign(Picture);
  Out->SetPixelFormat(TPixelFormat::pf24bit);
  for (int y = 0; y < Out->Height(); ++y) {
    uint8_t* Px = Out->ScanLine(y);
    for (int x = 0; x < Out->Width(); ++x, Px += 3) {
      const int Lum = (11 * Px[0] + 59 * Px[1] + 30 * Px[2]) / 100;
      Px[0] = Px[1] = Px[2] = uint8_t(255 - Lum);
    }
  }
  if (Handed(Mask)) {
    TBitmap M;
    M.Assign(Mask);
    M.SetPixelFormat(TPixelFormat::pf24bit);
    MaskMax24(&M, Out, 0, 0, TRect(0, 0, Out->Width(), Out->Height()));
  }
  if (Out->Width() != W || Out->Height() != H)
    ResizeBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBilinear), Out);
}

}  // namespace

const TCommandRecord PasteLayerRecord = [] {
  TCommandRecord R = LayerPaste("MenuEditionCollerSel", {"GetTrMnuPaste", "Coller"}, "MenuEdition",
                                [](const TDocumentPass& P) {
                                  TBitmap B;
                                  B.Assign(P.Pattern);
                                  B.Transparent = false;
                                  if (TLayerItem* L = AddPastedLayer(P, B, P.PatternMask)) {
                                    L->Opacity = uint8_t(std::clamp(P.IntValue("Opacity"), 1, 100));
                                    L->BlendMode = P.IntValue("BlendMode");
                                  }
                                });
  R.Params.push_back(Param("Opacity", 1, 100, 100));
  R.Params.push_back(Param("BlendMode", 0, 255, 0));
  R.Button = "BtnCollerSel";
  return R;
}();

const TCommandRecord PasteImageAndMaskRecord = [] {
  TCommandRecord R = LayerPaste("MenuEditionCollageMasque", {"GetTrMnuPasteMask", "Image et masque associés"},
                                "MenuEditionCollageSpecial",
                                [](const TDocumentPass& P) { AddPastedLayer(P, *P.Pattern, P.PatternMask); });
  R.StepTitle = {"GetTrMnuPastSpecial", "Collage spécial"};
  return R;
}();

const TCommandRecord PasteMaskRecord = [] {
  TCommandRecord R = LayerPaste("MenuEditionCollageMasque2", {"GetTrLblMask", "Masque"}, "MenuEditionCollageSpecial",
                                [](const TDocumentPass& P) {
                                  TBitmap B;
                                  B.SetPixelFormat(TPixelFormat::pf24bit);
                                  B.SetSize(P.Pattern->Width(), P.Pattern->Height());
                                  FillSolid(&B, TColor(P.IntValue("Color")));
                                  AddPastedLayer(P, B, P.Pattern);
                                });
  R.Params.push_back(ColourParam("Color", clBlack));
  R.StepTitle = {"GetTrMnuPastSpecial", "Collage spécial"};
  return R;
}();

const TCommandRecord PasteAlphaRecord = [] {
  TCommandRecord R{"MenuEditionCollageAlpha", {"GetTrMnuPasteAsAlpha", "Coller en tant que couche Alpha"},
                   TModifInfo::miLayerAll};
  // Its item sits in the Layer menu.
  R.Parent = "MenuCalque";
  R.MaskKind = -1;
  R.StepTitle = {"GetTrMnuPasteAsAlpha", "Coller en tant que couche Alpha"};
  R.DocumentRoutine = [](const TDocumentPass& P) {
    TLayerItem* L = Current(P);
    L->CheckCreateMask(false);
    TBitmap* Mask = L->Mask();
    TBitmap Alpha;
    PictureToAlpha(P.Pattern, P.PatternMask, Mask->Width(), Mask->Height(), &Alpha);
    CopyBitmap24(&Alpha, Mask);
    Mask->Changed();
  };
  R.DocumentReady = [](const TDocumentPass& P) { return PictureFits(P) && Current(P) && Current(P)->Bitmap(); };
  R.Refusal = {"GetTrDlgGlb7", "Le presse-papiers est vide ou non reconnu !"};
  return R;
}();

const TCommandRecord* PasteIntoRecord(bool Fit) { return &PasteIntoRecords[Fit ? 1 : 0]; }

const TCommandRecord OpenLayerRecord = [] {
  TCommandRecord R = LayerPaste("MenuCalqueOuvrir", {"GetTrMnuOpenAsLayer", "Ouvrir en tant que calque"},
                                "MenuCalqueNouveau", [](const TDocumentPass& P) {
                                  // A key colour of the file's picture becomes the layer's transparency.
                                  P.Image->InsertBitmapAsLayer(P.Pattern,
                                                               CornerOf(P, P.Pattern->Width(), P.Pattern->Height()),
                                                               100, NextLayerName(P.Image));
                                });
  // Whoever opens the file tells why it could not be read.
  R.Refusal = {};
  R.Title = TCommandTitle::ctCaption;
  return R;
}();

const std::vector<const TCommandRecord*>& PasteCommands() {
  static const std::vector<const TCommandRecord*> List = {&PasteLayerRecord, &PasteImageAndMaskRecord,
                                                          &PasteMaskRecord, &PasteIntoRecords[0],
                                                          &PasteIntoRecords[1], &PasteAlphaRecord,
                                                          &OpenLayerRecord};
  return List;
}

TCommandValues PasteValuesAt(const TCommandRecord& Record, const TPoint& Corner) {
  TCommandValues V(Record.Params);
  V.Set("Placed", 1);
  V.Set("Left", Corner.X);
  V.Set("Top", Corner.Y);
  return V;
}
