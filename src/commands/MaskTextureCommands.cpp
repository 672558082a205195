#include "commands/MaskTextureCommands.h"

#include <utility>

#include "document/LayerUtils.h"
#include "pixel/BmpData24.h"
#include "pixel/Blur24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "pixel/Rotation24.h"
#include "pixel/StretchBands24.h"
#include "platform/Graphics.h"

namespace {

// The work rectangle cut to the bitmap.
TRect WorkRect(const TCommandPass& P) {
  TRect R = P.Rect;
  if (R.Left < 0) R.Left = 0;
  if (R.Top < 0) R.Top = 0;
  if (R.Right > P.Bitmap->Width()) R.Right = P.Bitmap->Width();
  if (R.Bottom > P.Bitmap->Height()) R.Bottom = P.Bitmap->Height();
  return R;
}

bool NotEmpty(const TBitmap* B) { return B && !B->Empty(); }

// The key colour state of Source given to Bitmap.
void KeyColourAsBefore(TBitmap* Bitmap, const TBitmap* Source) {
  Bitmap->Transparent = Source->Transparent;
  Bitmap->SetTransparentColor(Source->TransparentMode == TTransparentMode::tmFixed ? Source->TransparentColor()
                                                                                  : clDefault);
}

TCommandRecord MakeVeilcraft(std::shared_ptr<const TVeilcraftPictures> Pictures) {
  TCommandRecord R;
  R.Item = "MenuVeilcraft";
  R.Caption = QStringLiteral("Veilcraft...");
  R.UndoKind = TModifInfo::miFiltreBM;
  R.Params = {ChoiceParam("Mode",
                          {QStringLiteral("Couleur"), QStringLiteral("Niveau de gris"), QStringLiteral("Flou gaussien"),
                           QStringLiteral("Motif"), QStringLiteral("Transparence")},
                          vmColor, QStringLiteral("Mode"), QStringLiteral("LstFormat")),
              Param("Opacity", 10, 100, 100, QStringLiteral("Opacité :"), QStringLiteral("SEOpacite")),
              Param("Color", 0, 0xFFFFFF, double(clWhite), QStringLiteral("Couleur :"), QStringLiteral("ColorEdit")),
              FlagParam("Blur", false, QStringLiteral("Flou"), QStringLiteral("CBFlou")),
              FlagParam("Duotone", false, QStringLiteral("Bichromie"), QStringLiteral("CBBichromie")),
              Param("Tile", 0, 1, 0, QStringLiteral("Répéter le masque"), QStringLiteral("RBRepeter"))};
  R.Routine = [Pictures = std::move(Pictures)](const TCommandPass& P) {
    if (Pictures) ApplyVeilcraft(P, *Pictures);
  };
  R.MaskKind = 1;
  R.Gated = true;
  R.Button = "BtnVeilcraft";
  return R;
}

TCommandRecord MakeTexture(std::shared_ptr<const TBitmap> Texture) {
  TCommandRecord R;
  R.Item = "MenuTextureAutre";
  R.Caption = QStringLiteral("Autre...");
  R.UndoKind = TModifInfo::miFiltre;
  R.Params = {Param("Strength", 10, 100, 50, QStringLiteral("Opacité : %d%%"), QStringLiteral("TBOpacite")).Ticks(5, 5),
              Param("Scale", 30, 300, 100, QStringLiteral("Echelle : %d%%"), QStringLiteral("TBEchelle")).Ticks(10, 10),
              Param("Relief", 0, 100, 0, QStringLiteral("Relief : %d%%"), QStringLiteral("TBRelief")).Ticks(5, 5)};
  R.Routine = [Texture = std::move(Texture)](const TCommandPass& P) { ApplyTexture(P, Texture.get()); };
  R.MaskKind = 1;
  R.Parent = "MenuTexture";
  R.ParentCaption = QStringLiteral("Texture");
  R.Title = TCommandTitle::ctParent;
  return R;
}

}  // namespace

const TCommandRecord VeilcraftRecord = MakeVeilcraft(nullptr);
const TCommandRecord TextureRecord = MakeTexture(nullptr);

TCommandRecord VeilcraftRecordWith(std::shared_ptr<const TVeilcraftPictures> Pictures) {
  return MakeVeilcraft(std::move(Pictures));
}

TCommandRecord TextureRecordWith(std::shared_ptr<const TBitmap> Texture) { return MakeTexture(std::move(Texture)); }

void PrepareMaskPicture(TBitmap* Picture, bool Negative, int Angle) {
  if (!NotEmpty(Picture)) return;
  Picture->SetPixelFormat(TPixelFormat::pf24bit);
  const TRect All(0, 0, Picture->Width(), Picture->Height());
  GrayScale(Picture, All);
  if (Negative) ::Negative(Picture, All);
  switch (Angle) {
    case 90: RotateBitmap90(Picture, true); break;
    case 180:
      RotateBitmap90(Picture, true);
      RotateBitmap90(Picture, true);
      break;
    case 270: RotateBitmap90(Picture, false); break;
    default: break;
  }
}

void StretchMaskContrast(TBitmap* Mask) {
  if (!NotEmpty(Mask)) return;
  const TRect All(0, 0, Mask->Width(), Mask->Height());
  uint8_t MinR, MaxR, MinG, MaxG, MinB, MaxB;
  ChannelBounds(Mask, All, MinR, MaxR, MinG, MaxG, MinB, MaxB);
  if (MaxR - MinR < 111 || MaxG - MinG < 111 || MaxB - MinB < 111) return;
  LevelsRGB(Mask, 1, MinR, MaxR, 0, 255, 1, MinG, MaxG, 0, 255, 1, MinB, MaxB, 0, 255, All);
}

std::unique_ptr<TBitmap> VeilcraftWorkingMask(const TBitmap& Mask, int Width, int Height,
                                              const TCommandValues& Values, bool NoAlpha) {
  if (Mask.Empty() || Width <= 0 || Height <= 0) return nullptr;
  TBitmap Picture;
  Picture.Assign(&Mask);
  Picture.SetPixelFormat(TPixelFormat::pf24bit);
  StretchMaskContrast(&Picture);
  auto W = std::make_unique<TBitmap>();
  W->SetPixelFormat(TPixelFormat::pf24bit);
  W->SetSize(Width, Height);
  const TRect All(0, 0, Width, Height);
  if (Values.GetInt("Tile") == 0)
    StretchBilinearBands24(&Picture, W.get(), Width, Height);
  else
    TileRect24(&Picture, W.get(), 0, 0, All);
  if (Values.GetInt("Blur") != 0) GaussianBlur(W.get(), 3, All);
  const int Mode = Values.GetInt("Mode");
  if (Values.GetInt("Duotone") != 0 || (Mode == vmTransparent && NoAlpha)) Duotone(W.get(), 128, clBlack, clWhite, All);
  if (Mode == vmGray || Mode == vmBlur) Negative(W.get(), All);
  return W;
}

void ApplyVeilcraft(const TCommandPass& P, const TVeilcraftPictures& Pictures) {
  if (!NotEmpty(P.Bitmap) || !NotEmpty(Pictures.Mask.get()) || !P.Values) return;
  const TRect R = WorkRect(P);
  const int Width = R.Right - R.Left, Height = R.Bottom - R.Top;
  if (Width <= 0 || Height <= 0) return;
  const int Mode = P.IntValue("Mode");
  const int Opacity = P.IntValue("Opacity");
  bool HasAlpha = P.HasAlpha();
  if (Mode == vmTransparent && !HasAlpha && !Pictures.Background) {
    // A layer above the background shows transparency through its alpha mask only: it
    // gets an opaque one to paint into.
    if (!P.Mask) return;
    InitLayerBitmap(P.Mask, P.Bitmap->Width(), P.Bitmap->Height(), clBlack);
    HasAlpha = true;
  }
  const bool Tile = P.IntValue("Tile") != 0;
  const int Long = (Tile ? 0 : 1) + (P.IntValue("Blur") != 0 ? 1 : 0) + (Mode == vmBlur ? 1 : 0);
  TProgressPasses Passes(Long > 0 ? Long : 1);
  const auto W = VeilcraftWorkingMask(*Pictures.Mask, Width, Height, *P.Values, Mode == vmTransparent && !HasAlpha);
  if (!W) return;
  const TRect Whole(0, 0, Width, Height);
  switch (Mode) {
    case vmGray:
    case vmBlur: {
      // The whole effect first, then the layer as it was put back through the mask and
      // blended back by what the opacity leaves.
      TBitmap Kept;
      const TBitmap* Before = P.Source();
      if (!NotEmpty(Before)) {
        Kept.Assign(P.Bitmap);
        Before = &Kept;
      }
      if (Mode == vmGray)
        GrayScale(P.Bitmap, R);
      else
        GaussianBlur(P.Bitmap, 12, R);
      if (R.Left == 0 && R.Top == 0) {
        // The mask lies over the layer from its corner: read through it in place.
        CopyRect24MaskOpacity(Before, R, P.Bitmap, 0, 0, R, 100, W.get());
      } else {
        TBitmap Old;
        CopyBitmapRect(Before, &Old, R);
        CopyRect24MaskOpacity(&Old, Whole, P.Bitmap, R.Left, R.Top, R, 100, W.get());
      }
      CopyRect24Opacity(Before, R, P.Bitmap, R.Left, R.Top, R, 100 - Opacity);
      break;
    }
    case vmPattern: {
      if (!NotEmpty(Pictures.Pattern.get())) break;
      if (NotEmpty(Pictures.PatternMask.get())) MaskMaxTiled24(Pictures.PatternMask.get(), W.get(), 0, 0, Whole);
      PaintPatternMask24(W.get(), Whole, P.Bitmap, R.Left, R.Top, R, Pictures.Pattern.get(), Opacity);
      break;
    }
    case vmTransparent:
      if (HasAlpha)
        PaintColorMask24(W.get(), Whole, P.Mask, R.Left, R.Top, R, clWhite, Opacity);
      else
        PaintColorMask24(W.get(), Whole, P.Bitmap, R.Left, R.Top, R, VeilcraftKeyColour, 100);
      break;
    default:
      PaintColorMask24(W.get(), Whole, P.Bitmap, R.Left, R.Top, R, TColor(P.IntValue("Color")), Opacity);
      break;
  }
  if (!Pictures.Background) return;
  if (Mode == vmTransparent && !HasAlpha) {
    P.Bitmap->SetTransparentColor(VeilcraftKeyColour);
    P.Bitmap->Transparent = true;
  } else if (const TBitmap* Before = P.Source()) {
    // The other modes leave the background's own key colour as it was before the command
    // (a pass of the transparency mode before it is undone with the pixels).
    KeyColourAsBefore(P.Bitmap, Before);
  }
}

void ApplyTexture(const TCommandPass& P, const TBitmap* Texture) {
  if (!NotEmpty(P.Bitmap) || !NotEmpty(Texture)) return;
  ApplyTextureScaled24(Texture, P.Bitmap, P.Value("Scale") / 100.0, P.Rect, P.IntValue("Strength"));
  if (const int Relief = P.IntValue("Relief"); Relief > 0) ApplyMatrix3x3(P.Bitmap, MatrixRelief, Relief, P.Rect);
}

const std::vector<const TCommandRecord*>& MaskTextureCommands() {
  static const std::vector<const TCommandRecord*> List = {&VeilcraftRecord, &TextureRecord};
  return List;
}
