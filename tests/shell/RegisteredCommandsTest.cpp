// Every registered command record, with its default values, run twice on the same picture:
// through the command runner on the real main window, and through RunOnBitmap on plain
// copies with no window. The layer has an alpha mask and lies off the image's corner; the
// selection is an ellipse. The two must give byte-identical layer bitmaps and masks: a
// routine that reached the window for its source, its colours or its measures would
// differ here.
#include <QAction>
#include <cmath>
#include <set>
#include <string>

#include "ShellFixture.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/MaskTextureCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/TubeCommands.h"
#include "document/Undo.h"
#include "document/SelectionMask.h"
#include "platform/Arith.h"

namespace {

using namespace gwtest;

constexpr int W = 56, H = 44;
// The layer's place in the image and the selection's rectangle in image pixels.
constexpr TPoint LayerPos{3, 2};
constexpr TRect SelRect{9, 7, 47, 37};
constexpr uint32_t Seed = 4242;

// The layer's picture: the test picture with a white band and a dark band, so that the
// commands that key on a colour or measure tones find something.
std::unique_ptr<TBitmap> LayerPicture() {
  auto B = TestPicture(W, H, 11);
  B->Canvas()->Brush.Color = clWhite;
  B->Canvas()->FillRect(TRect(0, 18, W, 24));
  B->Canvas()->Brush.Color = RGB(12, 10, 30);
  B->Canvas()->FillRect(TRect(20, 0, 26, H));
  return B;
}

// Its alpha mask: opaque (black) with transparent and half-transparent parts.
std::unique_ptr<TBitmap> LayerMask() {
  return MakeBitmap(W, H, [](int x, int y) -> TColor {
    const int V = x < 8 ? 255 : (x + 2 * y) % 5 == 0 ? 128 : y > 30 ? (x * 7) & 0xFF : 0;
    return RGB(V, V, V);
  });
}

// The change on a plain bitmap kept inside the window's selection, from the pixels saved
// before: the selection of the active document on the plain bitmap and mask.
void KeepInsideSelection(TMainForm* F, TBitmap* B, TBitmap* M, const TBitmap* Before, const TBitmap* BeforeMask,
                         const TRect& Region, int Kind) {
  TSelMaskTarget T = ActiveSelMaskTarget(F, false);
  T.Bitmap = B;
  T.Mask = M;
  T.Undo = nullptr;
  ASSERT_TRUE(KeepChangeInsideSelection(T, Kind, Before, BeforeMask, Region));
}

struct TSetting {
  bool PaintOnAlpha;
  int Smoothing;
};

class RegisteredCommandsTest : public ShellTest, public ::testing::WithParamInterface<TSetting> {};

TEST_P(RegisteredCommandsTest, EveryRecordGivesTheSameLayerOnAPlainBitmapAsInTheWindow) {
  const TSetting S = GetParam();
  TMainForm* F = MakeForm();
  // Colours no routine would pick by chance.
  FakeParts.PaletteColor = [](bool Back) { return Back ? RGB(40, 160, 90) : RGB(200, 30, 120); };
  TNewImgForm* D = OpenImage(W + 10, H + 8);
  const auto Picture = LayerPicture();
  const auto Mask = LayerMask();
  D->Image()->AddLayer(Picture.get(), Mask.get(), LayerPos, 100, QStringLiteral("#1"));
  D->Image()->SetLayerIndex(1);
  ASSERT_FALSE(F->LeMasque()->Empty());
  MainSettings.AlphaDraw = S.PaintOnAlpha;
  // Growing the layer to the image before a change painted on alpha is the window's undo
  // step's own doing; a plain bitmap has no image to grow to.
  MainSettings.AutoExpandLayer = false;
  SelectionSmoothing = S.Smoothing;
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(SelRect);
  D->Sel->setVisible(true);
  D->UneSelection = true;
  const TCommandContext Context = F->CommandContext();
  ASSERT_EQ(Context.BackColor, RGB(40, 160, 90));
  // The random effects draw from RandSeed as fixed below, never from the clock.
  FreezeRandomize(true);
  const uint32_t OldSeed = Rng::RandSeed;

  // The records that work through an outside picture run with one made here.
  const auto Ramp = std::shared_ptr<const TBitmap>(MakeBitmap(9, 7, [](int x, int y) {
    const int V = (x * 29 + y * 13) % 256;
    return RGB(V, V, V);
  }));
  auto Pictures = std::make_shared<TVeilcraftPictures>();
  Pictures->Mask = Ramp;
  Pictures->Background = false;
  const TCommandRecord Veilcraft = VeilcraftRecordWith(Pictures);
  const TCommandRecord Texture = TextureRecordWith(Ramp);
  // The tube: the ramp's colours through a mask with opaque, half and transparent parts.
  auto TubePicture = std::make_shared<TTubePicture>();
  TubePicture->Colours.Assign(MakeBitmap(9, 7, [](int x, int y) { return RGB(x * 28, 200 - y * 25, 90); }).get());
  TubePicture->Mask.Assign(MakeBitmap(9, 7, [](int x, int y) {
                             const int V = (x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 128 : 0;
                             return RGB(V, V, V);
                           }).get());
  const TCommandRecord Tube = TubeRecordWith(TubePicture);

  const std::vector<const TCommandRecord*> Records = RegisteredCommands();
  ASSERT_GT(Records.size(), 60u);
  for (const TCommandRecord* Listed : Records) {
    const TCommandRecord* R = Listed == &VeilcraftRecord ? &Veilcraft
                              : Listed == &TextureRecord ? &Texture
                              : Listed == &TubeRecord    ? &Tube
                                                         : Listed;
    // The commands of the whole document are compared through RunOnDocument
    // (DocumentCommandsTest).
    if (R->DocumentRoutine) continue;
    SCOPED_TRACE(R->Item);
    // The defaults (some of which change nothing, as the identity kernel), then every
    // value moved halfway towards an end of its range.
    TCommandValues Moved(R->Params);
    for (int i = 0; i < Moved.Count(); ++i) {
      const TCommandParam& P = R->Params[size_t(i)];
      Moved.Set(i, std::round(P.Default < P.Max ? (P.Default + P.Max) / 2 : (P.Default + P.Min) / 2));
    }
    std::vector<TCommandValues> Sets = {TCommandValues(R->Params), Moved};
    if (R->Ready) {
      // A record that measures the work rectangle first (cells that must fit it) also runs
      // with its numbers at their smallest.
      TCommandValues Low(R->Params);
      for (int i = 0; i < Low.Count(); ++i)
        if (R->Params[size_t(i)].Kind == TParamKind::Number) Low.Set(i, R->Params[size_t(i)].Min);
      Sets.push_back(Low);
      // A record that measures the selection first (a frame as wide as the selection
      // allows) also runs with its least values.
      TCommandValues Least(R->Params);
      for (int i = 0; i < Least.Count(); ++i) Least.Set(i, R->Params[size_t(i)].Min);
      Sets.push_back(Least);
    }
    bool Did = false;
    for (const TCommandValues& Values : Sets) {
      F->LeBitmap()->Assign(Picture.get());
      F->LeMasque()->Assign(Mask.get());
      D->ListeUndo().Clear();
      // The work rectangle the window gives, in layer pixels.
      const TRect Work = F->LaSelection();
      ASSERT_FALSE(Work.IsEmpty());

      const bool Refused = R->Ready && !R->Ready(TCommandRunner().MakePass(Values));

      // Through the runner in the window.
      Rng::RandSeed = Seed;
      const bool InWindow = TCommandRunner().Run(*R, Values, nullptr);
      const auto WinBitmap = Copy(*F->LeBitmap());
      const auto WinMask = Copy(*F->LeMasque());

      // On plain copies, with no window.
      auto Plain = Copy(*Picture);
      auto PlainMask = Copy(*Mask);
      TBitmapRun Run;
      Run.Context = Context;
      Run.Rect = Work;
      Run.KeepInside = [&](const TBitmap* Before, const TBitmap* BeforeMask, const TRect& Region, int Kind) {
        KeepInsideSelection(F, Plain.get(), PlainMask.get(), Before, BeforeMask, Region, Kind);
      };
      // The same frame for the routines that stroke the selection's outline.
      Run.Selection = [F] { return ActiveSelMaskTarget(F, false); };
      Rng::RandSeed = Seed;
      const bool OnBitmap = RunOnBitmap(*R, Values, Plain.get(), PlainMask.get(), Run);

      EXPECT_EQ(InWindow, !Refused) << "the record runs in the window unless it finds the selection too small";
      EXPECT_EQ(OnBitmap, InWindow);
      if (!InWindow && R->Ready) {
        // Refused on this rectangle: refused with no window too, nothing changed, no step
        // (but the step made before measuring, for a record that makes it first).
        EXPECT_TRUE(SameBitmaps(*WinBitmap, *Picture));
        EXPECT_TRUE(SameBitmaps(*Plain, *Picture));
        EXPECT_EQ(D->ListeUndo().Count(), R->StepBeforeReady ? 1 : 0);
        continue;
      }
      EXPECT_TRUE(InWindow) << "the record runs in the window";
      EXPECT_TRUE(SameBitmaps(*WinBitmap, *Plain)) << "layer bitmaps differ";
      EXPECT_TRUE(SameBitmaps(*WinMask, *PlainMask)) << "layer masks differ";
      Did = Did || !SameBitmaps(*WinBitmap, *Picture) || !SameBitmaps(*WinMask, *Mask);
    }
    // The comparison means something only when the command changed the layer.
    EXPECT_TRUE(Did) << "the command changed the layer";
  }
  Rng::RandSeed = OldSeed;
}

INSTANTIATE_TEST_SUITE_P(Settings, RegisteredCommandsTest,
                         ::testing::Values(TSetting{false, 1}, TSetting{true, 2}),
                         [](const ::testing::TestParamInfo<TSetting>& I) {
                           return std::string(I.param.PaintOnAlpha ? "PaintOnAlpha" : "PaintOnLayer") + "Smoothing" +
                                  std::to_string(I.param.Smoothing);
                         });

}  // namespace
