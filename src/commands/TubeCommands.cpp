/*
 * Draws a tube, a picture with its own mask, into the work rectangle as a frame, a pattern or a
 * placed stamp. MakeTube closes a record over a shared tube: Ready turns away one that cannot be
 * drawn, and the routine hands the pass to DrawTube, which turns the tube, stretches or tiles it,
 * then merges it. ScaledSize serves both Ready and DrawTube, so they agree on size and limit.
 * RegisterTube offers such a record to the registry, while DrawTubeOnBitmap runs one at once.
 */
#include "commands/TubeCommands.h"

#include <algorithm>
#include <utility>

#include "commands/CommandRegistry.h"
#include "commands/RunOnBitmap.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/MergeData24.h"
#include "pixel/RectUtils.h"
#include "pixel/Rotation24.h"
#include "platform/Arith.h"

namespace {

bool Quarter(int Angle) { return Angle == 90 || Angle == 180 || Angle == 270; }

// The tube's size as the position mode draws it with the pass's values.
bool ScaledSize(const TCommandPass& P, const TTubePicture& Tube, int& W, int& H) {
  int TW = Tube.Colours.Width(), TH = Tube.Colours.Height();
  // A quarter turn exchanges the sides.
  if (P.IntValue("Angle") == 90 || P.IntValue("Angle") == 270) std::swap(TW, TH);
  ScaledTubeSize(TW, TH, P.IntValue("Scale"), W, H);
  // The product is taken in 64 bits, since two large int sides could overflow. W and H are filled
  // in even when the answer is false.
  return int64_t(W) * H <= MaxScaledTubePixels;
}

// The tube may be drawn with the pass's values.
bool Drawable(const TCommandPass& P, const TTubePicture* Tube) {
  if (!Tube || Tube->Empty()) return false;
  // The pixel limit concerns only the position mode; the other modes produce bitmaps of the work
  // rectangle's size.
  if (P.IntValue("Mode") != tmPosition) return true;
  int W = 0, H = 0;
  return ScaledSize(P, *Tube, W, H);
}

TCommandRecord MakeTube(std::shared_ptr<const TTubePicture> Tube) {
  TCommandRecord R;
  R.Item = "MenuClearsheet";
  R.Caption = {"GetTrMnuClearsheet", "Clearsheet..."};
  R.UndoKind = TModifInfo::miFiltreBM;
  R.Params = {ChoiceParam("Mode", {{"GetTrMnuFrame", "Encadrement"}, {"GetTrLblPattern", "Motif"}, {"GetTrLblPosition", "Position"}},
                          tmFrame, {"GetTrMnuMode", "Mode :"}, QStringLiteral("CmbMode")),
              Param("Opacity", 10, 100, 100, {"GetTrFmtOpacity", "Opacité : %d%%"}, QStringLiteral("TBOpacite")).Ticks(5, 5),
              Param("Scale", 3, 30, 10, {"GetTrFmtScale", "Echelle : %d%%"}, QStringLiteral("TBEchelle"))
                  .Ticks(1, 10),
              Param("Angle", 0, 270, 0, QString(), QStringLiteral("$Var0")),
              Param("Position", 0, 8, int(TPosition::poCenter), QString(), QStringLiteral("$Var1"))};
  // Ready copies the pointer before Routine moves it; in the other order Ready would hold nullptr
  // and refuse every run.
  R.Ready = [Tube](const TCommandPass& P) { return Drawable(P, Tube.get()); };
  R.Routine = [Tube = std::move(Tube)](const TCommandPass& P) {
    if (Tube) DrawTube(P, *Tube);
  };
  R.MaskKind = 1;
  R.Parent = "MenuFiltre";
  R.Section = "TubeForm";
  return R;
}

}  // namespace

bool TTubePicture::Empty() const {
  // Differing sizes count as empty too, because colours and mask are turned, tiled and stretched
  // in parallel and must match pixel for pixel.
  return Colours.Empty() || Mask.Empty() || Colours.Width() != Mask.Width() || Colours.Height() != Mask.Height();
}

// With no tube, Ready answers false, so this record describes the command but draws nothing.
const TCommandRecord TubeRecord = MakeTube(nullptr);

TCommandRecord TubeRecordWith(std::shared_ptr<const TTubePicture> Tube) { return MakeTube(std::move(Tube)); }

void TurnTube(TBitmap* Colours, TBitmap* Mask, int Angle) {
  if (!Quarter(Angle)) return;
  for (TBitmap* B : {Colours, Mask}) {
    if (!B || B->Empty()) continue;
    switch (Angle) {
      case 90: RotateBitmap90(B, true); break;
      case 180:
        RotateBitmap90(B, true);
        RotateBitmap90(B, true);
        break;
      // Only 270 gets here, as Quarter let nothing else through: one turn in the opposite
      // direction to 90.
      default: RotateBitmap90(B, false); break;
    }
  }
}

void ScaledTubeSize(int W, int H, int Scale, int& Width, int& Height) {
  // A tube a few pixels wide scaled down still shows as one pixel.
  Width = std::max(1, Round(double(W) * Scale / 10.0));
  // Scale counts in tenths: a 200 x 50 tube at 3 becomes 60 x 15, and a side of 1 pixel gives 0.3,
  // rounds to 0 and is raised to 1.
  Height = std::max(1, Round(double(H) * Scale / 10.0));
}

void DrawTube(const TCommandPass& P, const TTubePicture& Tube) {
  if (!P.Bitmap || P.Bitmap->Empty() || Tube.Empty()) return;
  TRect R = P.Rect;
  ClipRectToBitmap(R, P.Bitmap);
  const int W = R.Right - R.Left, H = R.Bottom - R.Top;
  if (W <= 0 || H <= 0) return;

  // The tube as the user turned it.
  const TBitmap* Colours = &Tube.Colours;
  const TBitmap* Mask = &Tube.Mask;
  // The shared tube is const, so the turn works on copies. They are declared outside the block
  // because Colours and Mask point at them until the end.
  TBitmap TurnedColours, TurnedMask;
  const int Angle = P.IntValue("Angle");
  if (Quarter(Angle)) {
    TurnedColours.Assign(Colours);
    TurnedMask.Assign(Mask);
    TurnTube(&TurnedColours, &TurnedMask, Angle);
    Colours = &TurnedColours;
    Mask = &TurnedMask;
  }
  // The resampling routines read their source only.
  auto* Src = const_cast<TBitmap*>(Colours);
  auto* SrcMask = const_cast<TBitmap*>(Mask);

  TBitmap C, M;
  int X = R.Left, Y = R.Top;
  switch (P.IntValue("Mode")) {
    case tmPattern:
      for (TBitmap* B : {&C, &M}) {
        B->SetPixelFormat(TPixelFormat::pf24bit);
        B->SetSize(W, H);
      }
      // Tiles keep the tube's own size, so Scale has no part here. Both bitmaps start tiling at
      // 0,0, which keeps the mask in step with the colours.
      TileRect24(Colours, &C, 0, 0, TRect(0, 0, W, H));
      TileRect24(Mask, &M, 0, 0, TRect(0, 0, W, H));
      break;
    case tmPosition: {
      int SW = 0, SH = 0;
      // This takes the unturned Tube, because ScaledSize exchanges the sides itself; the turned
      // copy would have them exchanged twice.
      if (!ScaledSize(P, Tube, SW, SH)) return;
      StretchBitmap24(SW, SH, uint8_t(TStretchMode::smBicubic), Src, &C);
      StretchBitmap24(SW, SH, uint8_t(TStretchMode::smBilinear), SrcMask, &M);
      TRect Placed(0, 0, SW, SH);
      AlignRectInRect(Placed, R, TPosition(std::clamp(P.IntValue("Position"), 0, 8)));
      X = Placed.Left;
      Y = Placed.Top;
      break;
    }
    default:
      // The frame mode fills the rectangle without keeping proportions: a 100 x 50 tube over 300 x
      // 300 becomes 300 x 300.
      StretchBitmap24(W, H, uint8_t(TStretchMode::smBest), Src, &C);
      StretchBitmap24(W, H, uint8_t(TStretchMode::smBilinear), SrcMask, &M);
      break;
  }
  if (C.Empty() || M.Empty()) return;
  const TRect All(0, 0, C.Width(), C.Height());
  const int Opacity = P.IntValue("Opacity");
  // Both conditions are needed for the layer's mask to take part; otherwise the colours are
  // blended through M and P.Mask is not passed on.
  if (P.Context.PaintOnAlpha && P.HasAlpha())
    MergeRectAlpha24(&C, &M, All, P.Bitmap, P.Mask, X, Y, R, Opacity);
  else
    CopyRect24MaskOpacity(&C, All, P.Bitmap, X, Y, R, Opacity, &M);
}

bool DrawTubeOnBitmap(const TTubePicture& Tube, const TCommandValues& Values, TBitmap* Bitmap, TBitmap* Mask,
                      const TCommandContext& Context) {
  // The tube is only read: the record shares it without a copy.
  const std::shared_ptr<const TTubePicture> Shared(&Tube, [](const TTubePicture*) {});
  TBitmapRun Run;
  Run.Context = Context;
  // The record is a temporary and borrows Tube without owning it, so Tube need only outlive this
  // call. Run's rectangle is left empty, which means the whole bitmap.
  return RunOnBitmap(TubeRecordWith(Shared), Values, Bitmap, Mask, Run);
}

void RegisterTube(std::shared_ptr<const TTubePicture> Tube) {
  if (!Tube || Tube->Empty()) {
    UnregisterCommand(u"MenuClearsheet");
    return;
  }
  // A new record is made for each tube, since the lambdas of an earlier one hold the earlier
  // picture.
  RegisterCommand(std::make_shared<const TCommandRecord>(TubeRecordWith(std::move(Tube))));
}

const std::vector<const TCommandRecord*>& TubeCommands() {
  static const std::vector<const TCommandRecord*> List{&TubeRecord};
  return List;
}
