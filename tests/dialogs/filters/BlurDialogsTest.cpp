// The blur dialogs: OK leaves exactly what the blur routines give, the geometric blurs read
// the snapshot, and on a layer with alpha the box and Gaussian blurs spread the visible
// colours, blur and contract the mask on request and give the hidden pixels their colours
// back.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "FilterFixture.h"
#include "controls/RadioGroup.h"
#include "dialogs/filters/FiltreReg.h"
#include "document/LayerUtils.h"
#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/Mask24.h"
#include "pixel/MatrixConst.h"
#include "platform/IniFiles.h"

namespace {

using gwtest::SameBitmaps;

// These start null and are filled when a test passes one to Open or CreateFormOnce, so a test has
// to make that call before it dereferences the pointer. Being file-wide, they are not reset by the
// tests themselves.
TBoxBlurForm* BoxBlurDlg = nullptr;
TGaussBlurForm* GaussBlurDlg = nullptr;
TRadialBlurForm* RadialBlurDlg = nullptr;
TCircularBlurForm* CircularBlurDlg = nullptr;

// Transparent on the left, a half-transparent column, opaque on the right.
std::unique_ptr<TBitmap> AlphaMask(int Width, int Height) {
  // In a mask, white (255) means fully transparent and black (0) opaque. Columns 0 to 3 are 255,
  // column 4 is 0x80 in its three channels, and column 5 onwards is 0, so a blur or contraction
  // has an edge to move.
  return gwtest::MakeBitmap(Width, Height, [](int X, int) -> TColor {
    if (X < 4) return clWhite;
    return X == 4 ? 0x808080 : clBlack;
  });
}

class BlurDialogs : public FilterDialogTest {
 protected:
  // Untouched copy of the mask, which tests use to reset the document and to compute expected
  // results. It stays null until GiveAlpha runs.
  std::unique_ptr<TBitmap> OriginalMask;

  // Turns the fixture's layer into one with alpha. Call it before Open, since the dialogs choose
  // which mask controls to show on opening. It returns void because the ASSERT macros need that.
  void GiveAlpha() {
    OriginalMask = AlphaMask(Layer()->Width(), Layer()->Height());
    ASSERT_NE(Fake->Document()->Mask(), nullptr);
    Fake->Document()->Mask()->Assign(OriginalMask.get());
    ASSERT_TRUE(Fake->Document()->HasAlpha());
  }

  // Built from the layer's current size on each call, so it must be used while the layer exists.
  TRect Whole() const { return TRect(0, 0, Layer()->Width(), Layer()->Height()); }
};

TEST_F(BlurDialogs, OkGivesTheBlurOfTheImageBeforeTheCommand) {
  const struct {
    const char* Name;
    // The comma expressions below run Open first and read the pointer afterwards; read earlier, it
    // could still be null.
    std::function<TFilterNForm*()> Open;
    int First, Position;
    // Receives the untouched source, a destination that starts as a copy of it, and the area. Box
    // and Gaussian ignore the source and work in place; radial and circular read from it.
    std::function<void(const TBitmap*, TBitmap*, TRect)> Routine;
  } Cases[] = {
      {"box", [this] { return Open(BoxBlurDlg, TModifInfo::miFiltreBM), static_cast<TFilterNForm*>(BoxBlurDlg); },
       2, 5, [](const TBitmap*, TBitmap* B, TRect R) { BoxBlur(B, 5, 5, R); }},
      {"gauss",
       [this] { return Open(GaussBlurDlg, TModifInfo::miFiltreBM), static_cast<TFilterNForm*>(GaussBlurDlg); }, 9,
       4, [](const TBitmap*, TBitmap* B, TRect R) { GaussianBlur(B, 4, R); }},
      {"radial",
       [this] { return Open(RadialBlurDlg), static_cast<TFilterNForm*>(RadialBlurDlg); }, 7, 2,
       [](const TBitmap* Src, TBitmap* B, TRect R) {
         // Slider position 2 must match a radial blur called with 11, then a softening with 77.
         // The second call works on the output of the first, so their order matters.
         RadialBlur(Src, B, 11, R);
         ApplyMatrix3x3(B, MatrixSoften, 77, R);
       }},
      {"circular",
       [this] { return Open(CircularBlurDlg), static_cast<TFilterNForm*>(CircularBlurDlg); }, 12,
       4,
       [](const TBitmap* Src, TBitmap* B, TRect R) {
         // Same two-stage pattern: position 4 must match a circular blur called with 7, followed
         // by a 3x3 box blur of that result.
         CircularBlur(Src, B, 7, R);
         BoxBlur3x3(B, R);
       }},
  };
  for (const auto& C : Cases) {
    // The previous case left its blur in the layer, so each case starts again from the original
    // pixels.
    Layer()->Assign(Original.get());
    TFilterNForm* F = C.Open();
    // A preview at another level first: the result must not build on it.
    F->TBN->setValue(C.First);
    F->BApercuClick();
    F->TBN->setValue(C.Position);
    F->BOk->click();
    // The expected image is computed from Original alone. If OK blurred the preview made at
    // C.First instead, the two bitmaps would differ.
    auto Want = gwtest::Copy(*Original);
    C.Routine(Original.get(), Want.get(), Whole());
    EXPECT_TRUE(SameBitmaps(*Want, *Layer())) << C.Name;
    // OK must also register this dialog as the sender for repeating the last filter.
    EXPECT_EQ(LastFilter.Sender, F) << C.Name;
  }
}

TEST_F(BlurDialogs, CancelRestoresBitmapAndMask) {
  GiveAlpha();
  const std::vector<std::function<TFilterNForm*()>> Openers = {
      [this] { return Open(BoxBlurDlg, TModifInfo::miFiltreBM), static_cast<TFilterNForm*>(BoxBlurDlg); },
      [this] { return Open(GaussBlurDlg, TModifInfo::miFiltreBM), static_cast<TFilterNForm*>(GaussBlurDlg); },
      [this] { return Open(RadialBlurDlg), static_cast<TFilterNForm*>(RadialBlurDlg); },
      [this] { return Open(CircularBlurDlg), static_cast<TFilterNForm*>(CircularBlurDlg); },
  };
  for (const auto& OpenOne : Openers) {
    TFilterNForm* F = OpenOne();
    // TGaussBlurForm derives from TBoxBlurForm, so this cast succeeds for both and ticks the alpha
    // box in each. The preview then involves the mask too, which gives the mask check after
    // cancelling something to prove.
    if (auto* Box = dynamic_cast<TBoxBlurForm*>(F)) Box->CBAlpha->setChecked(true);
    F->TBN->setValue(6);
    F->BApercuClick();
    // Without a visible change here, the restore check below would pass even if the preview did
    // nothing.
    EXPECT_FALSE(SameBitmaps(*Original, *Layer())) << F->objectName().toStdString();
    F->BAnnuler->click();
    EXPECT_TRUE(SameBitmaps(*Original, *Layer())) << F->objectName().toStdString();
    EXPECT_TRUE(SameBitmaps(*OriginalMask, *Fake->Document()->Mask())) << F->objectName().toStdString();
    // A cancelled dialog must leave nothing to repeat.
    EXPECT_FALSE(LastFilter.Event);
  }
}

TEST_F(BlurDialogs, WithoutAlphaTheMaskChoicesHideAndTheFormShrinks) {
  Open(BoxBlurDlg, TModifInfo::miFiltreBM);
  EXPECT_TRUE(BoxBlurDlg->CBAlpha->isHidden());
  EXPECT_TRUE(BoxBlurDlg->RGInflate->isHidden());
  EXPECT_EQ(BoxBlurDlg->RGInflate->height(), 0);
  // Height with the mask controls collapsed, kept as the baseline for the comparison after alpha
  // is added.
  const int Small = BoxBlurDlg->height();
  BoxBlurDlg->BAnnuler->click();
  GiveAlpha();
  Open(BoxBlurDlg, TModifInfo::miFiltreBM);
  EXPECT_FALSE(BoxBlurDlg->CBAlpha->isHidden());
  EXPECT_FALSE(BoxBlurDlg->RGInflate->isHidden());
  // The contraction waits for the alpha box.
  EXPECT_EQ(BoxBlurDlg->RGInflate->isEnabled(), BoxBlurDlg->CBAlpha->isChecked());
  EXPECT_EQ(BoxBlurDlg->RGInflate->height(), 6 * BoxBlurDlg->CBRealTime->height());
  // With whole pixels, "greater than Small + height - 1" means at least Small + height: the form
  // must grow by no less than the group it reveals.
  EXPECT_GT(BoxBlurDlg->height(), Small + BoxBlurDlg->RGInflate->height() - 1);
  EXPECT_GE(BoxBlurDlg->BOk->y(), BoxBlurDlg->RGInflate->y() + BoxBlurDlg->RGInflate->height());
  BoxBlurDlg->CBAlpha->setChecked(true);
  EXPECT_TRUE(BoxBlurDlg->RGInflate->isEnabled());
  EXPECT_EQ(BoxBlurDlg->RGInflate->Items(), (QStringList{QStringLiteral("Aucun"), QStringLiteral("Léger"),
                                                         QStringLiteral("Moyen"), QStringLiteral("Elevé")}));
}

// The contraction needs a rectangle (inverted or not) or no visible selection at all.
TEST_F(BlurDialogs, ContractionShowsForRectanglesInvertedOrNot) {
  GiveAlpha();
  struct TCase {
    bool Visible, Inverted, Shaped, Shown;
  };
  // Shown is false just where Shaped is true; inverting a rectangle does not hide the group.
  const TCase Cases[] = {
      {false, false, false, true}, {true, false, false, true}, {true, true, false, true},
      {true, false, true, false},  {true, true, true, false},
  };
  for (const TCase& C : Cases) {
    // The selection state goes in before Open, because the result is checked straight after it.
    // The rectangle is the same in each case, so only the flags can change the outcome.
    Fake->SelectionVisible = C.Visible;
    Fake->SelectionInverted = C.Inverted;
    Fake->SelectionShaped = C.Shaped;
    Fake->Selection = TRect(2, 2, 9, 8);
    Open(BoxBlurDlg, TModifInfo::miFiltreBM);
    EXPECT_EQ(!BoxBlurDlg->RGInflate->isHidden(), C.Shown)
        << "visible " << C.Visible << " inverted " << C.Inverted << " shaped " << C.Shaped;
    BoxBlurDlg->BAnnuler->click();
  }
}

TEST_F(BlurDialogs, AlphaLayerContractsAndBlursTheMaskAndKeepsHiddenColours) {
  GiveAlpha();
  // Contraction is the amount expected for the chosen item and radius: item 2 at radius 8 gives 4,
  // item 3 at radius 2 gives 2, and item 1 gives 1 at radius 3 and still 1 at radius 1. In the
  // last case alpha is off, so item 3 must have no effect.
  const struct {
    int Item, Radius, Contraction;
    bool Gauss, Alpha;
  } Cases[] = {{1, 3, 1, false, true}, {2, 8, 4, false, true}, {3, 2, 2, true, true},
               {0, 5, 0, true, true},  {1, 1, 1, false, true}, {3, 4, 0, false, false}};
  for (const auto& C : Cases) {
    const std::string Id = std::to_string(C.Item) + "/" + std::to_string(C.Radius);
    // Bitmap and mask are both reset, since the previous case may have changed both.
    Layer()->Assign(Original.get());
    Fake->Document()->Mask()->Assign(OriginalMask.get());
    TBoxBlurForm* F = nullptr;
    // F is assigned after Open for the same reason as in the tables above: the form may not exist
    // before it.
    if (C.Gauss) Open(GaussBlurDlg, TModifInfo::miFiltreBM), F = GaussBlurDlg;
    else Open(BoxBlurDlg, TModifInfo::miFiltreBM), F = BoxBlurDlg;
    F->CBAlpha->setChecked(C.Alpha);
    F->RGInflate->SetItemIndex(C.Item);
    F->TBN->setValue(C.Radius);
    F->BOk->click();

    const auto Blur = [&C](TBitmap* B) {
      if (C.Gauss) GaussianBlur(B, C.Radius, TRect(0, 0, B->Width(), B->Height()));
      else BoxBlur(B, C.Radius, C.Radius, TRect(0, 0, B->Width(), B->Height()));
    };
    auto WantBmp = gwtest::Copy(*Original);
    auto WantMask = gwtest::Copy(*OriginalMask);
    // Spreading reads the mask as it was before the command, so it comes ahead of the contraction
    // and blur of WantMask. It also precedes the colour blur, which would otherwise mix hidden
    // colours into the visible edge.
    SpreadEdgeColors(WantBmp.get(), WantMask.get(), C.Radius, Whole());
    Blur(WantBmp.get());
    if (C.Alpha) {
      // A negative amount shrinks the visible part. It happens before the mask blur, so the blur
      // softens the edge that was already moved.
      GrowMask(WantMask.get(), -C.Contraction, Whole(), false);
      Blur(WantMask.get());
    }
    // Pixels left fully transparent show their colours from before the command.
    for (int Y = 0; Y < WantBmp->Height(); ++Y)
      for (int X = 0; X < WantBmp->Width(); ++X)
        if (WantMask->ScanLine(Y)[X * 3] == 255)
          for (int K = 0; K < 3; ++K) WantBmp->ScanLine(Y)[X * 3 + K] = Original->ScanLine(Y)[X * 3 + K];
    EXPECT_TRUE(SameBitmaps(*WantMask, *Fake->Document()->Mask())) << Id;
    EXPECT_TRUE(SameBitmaps(*WantBmp, *Layer())) << Id;
    // Blurring can pull the corner below 255, and then its colour is allowed to change. With alpha
    // off the mask keeps its 255 in column 0, so the check does run there.
    if (WantMask->ScanLine(0)[0] == 255) {
      EXPECT_EQ(gwtest::PixelAt(*Layer(), 0, 0), gwtest::PixelAt(*Original, 0, 0)) << Id;
    }
  }
}

TEST_F(BlurDialogs, ShapedSelectionBlursTheMaskWithoutContracting) {
  GiveAlpha();
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(1, 1, 11, 9);
  Open(BoxBlurDlg, TModifInfo::miFiltreBM);
  EXPECT_FALSE(BoxBlurDlg->CBAlpha->isHidden());
  EXPECT_TRUE(BoxBlurDlg->RGInflate->isHidden());
  // The group is hidden, but its index is still set to 3 to show that a hidden choice does not
  // contract the mask.
  BoxBlurDlg->RGInflate->SetItemIndex(3);
  BoxBlurDlg->CBAlpha->setChecked(true);
  BoxBlurDlg->TBN->setValue(2);
  BoxBlurDlg->BOk->click();
  auto WantMask = gwtest::Copy(*OriginalMask);
  // No GrowMask step is expected, and the blur is confined to the selection's rectangle before the
  // shape is applied.
  BoxBlur(WantMask.get(), 2, 2, Fake->Selection);
  // The blurred mask kept inside the shape with the soft edge, as the pixels are.
  EXPECT_TRUE(SameBitmaps(*Fake->KeptInSelection(*OriginalMask, *WantMask, 1), *Fake->Document()->Mask()));
}

TEST_F(BlurDialogs, RepeatOnAnAlphaLayerTakesBitmapAndMask) {
  GiveAlpha();
  Open(GaussBlurDlg, TModifInfo::miFiltreBM);
  GaussBlurDlg->CBAlpha->setChecked(true);
  GaussBlurDlg->TBN->setValue(3);
  GaussBlurDlg->BOk->click();
  ASSERT_TRUE(LastFilter.Event);
  // Copies are needed because the repeat changes the layer and mask in place.
  auto Once = gwtest::Copy(*Layer());
  auto OnceMask = gwtest::Copy(*Fake->Document()->Mask());
  Fake->Calls.clear();
  // Marks the current point so that NewSteps lists just what the repeat adds: a single entry,
  // although bitmap and mask both change.
  Fake->MarkSteps();
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Flou gaussien").arg(int(TModifInfo::miFiltreBM))});
  // The second run blurs the mask again, from the state the first one left.
  auto WantMask = gwtest::Copy(*OnceMask);
  // There is no GrowMask here, so the expectation counts on no contraction being selected in the
  // dialog.
  GaussianBlur(WantMask.get(), 3, Whole());
  EXPECT_TRUE(SameBitmaps(*WantMask, *Fake->Document()->Mask()));
  EXPECT_FALSE(SameBitmaps(*Once, *Layer()));
}

TEST_F(BlurDialogs, ValuesAreStoredPerDialog) {
  GiveAlpha();
  Open(BoxBlurDlg, TModifInfo::miFiltreBM);
  BoxBlurDlg->TBN->setValue(17);
  BoxBlurDlg->CBAlpha->setChecked(true);
  BoxBlurDlg->RGInflate->SetItemIndex(2);
  EXPECT_EQ(BoxBlurDlg->LblN->text(), QStringLiteral("Rayon : 17 pixels"));
  BoxBlurDlg->BOk->click();
  Open(GaussBlurDlg, TModifInfo::miFiltreBM);
  GaussBlurDlg->TBN->setValue(8);
  GaussBlurDlg->BOk->click();
  Open(CircularBlurDlg);
  CircularBlurDlg->TBN->setValue(11);
  EXPECT_EQ(CircularBlurDlg->LblN->text(), QStringLiteral("Niveau : 11"));
  CircularBlurDlg->BOk->click();

  const TIniFile Ini(DialogsIniFile);
  // "ERR" is the fallback for a missing key, so comparing against it tells whether a value was
  // written at all.
  const auto Read = [&Ini](const char* Section, const char* Key) {
    return Ini.ReadString(QLatin1String(Section), QLatin1String(Key), QStringLiteral("ERR"));
  };
  EXPECT_EQ(Read("BoxBlurForm", "TBN"), "17");
  EXPECT_NE(Read("BoxBlurForm", "CheckBox1"), "ERR");
  EXPECT_EQ(Read("BoxBlurForm", "RadioGroup2"), "2");
  EXPECT_EQ(Read("GaussBlurForm", "TBN"), "8");
  EXPECT_EQ(Read("CircularBlurForm", "TBN"), "11");

  // The closed form's controls are moved away from the stored values. Finding 17, checked and 2
  // after reopening then proves they were reloaded and not merely left over.
  BoxBlurDlg->TBN->setValue(1);
  BoxBlurDlg->CBAlpha->setChecked(false);
  BoxBlurDlg->RGInflate->SetItemIndex(0);
  Open(BoxBlurDlg, TModifInfo::miFiltreBM);
  EXPECT_EQ(BoxBlurDlg->TBN->value(), 17);
  EXPECT_TRUE(BoxBlurDlg->CBAlpha->isChecked());
  EXPECT_EQ(BoxBlurDlg->RGInflate->ItemIndex(), 2);
  // The enabled state must follow the reloaded check box, which was cleared just before.
  EXPECT_TRUE(BoxBlurDlg->RGInflate->isEnabled());
}

TEST_F(BlurDialogs, CaptionsAndRanges) {
  const struct {
    std::function<TFilterNForm*()> Make;
    const char* Name;
    const char* Title;
    int Min, Max, Pos;
  } Cases[] = {
      {[] { return CreateFormOnce(BoxBlurDlg), static_cast<TFilterNForm*>(BoxBlurDlg); }, "BoxBlurForm", "Plus flou",
       1, 50, 3},
      {[] { return CreateFormOnce(GaussBlurDlg), static_cast<TFilterNForm*>(GaussBlurDlg); }, "GaussBlurForm",
       "Flou gaussien", 1, 50, 3},
      {[] { return CreateFormOnce(RadialBlurDlg), static_cast<TFilterNForm*>(RadialBlurDlg); }, "RadialBlurForm",
       "Flou radial", 1, 12, 3},
      {[] { return CreateFormOnce(CircularBlurDlg), static_cast<TFilterNForm*>(CircularBlurDlg); },
       "CircularBlurForm", "Flou circulaire", 1, 12, 3},
  };
  for (const auto& C : Cases) {
    // Forms are created without Open, so this test checks position 3 without loading stored
    // settings through Open itself.
    TFilterNForm* F = C.Make();
    EXPECT_EQ(F->objectName(), QLatin1String(C.Name));
    EXPECT_EQ(F->windowTitle(), QString::fromUtf8(C.Title));
    EXPECT_EQ(F->TBN->minimum(), C.Min) << C.Name;
    EXPECT_EQ(F->TBN->maximum(), C.Max) << C.Name;
    EXPECT_EQ(F->TBN->value(), C.Pos) << C.Name;
  }
  // These object names are also the keys that ValuesAreStoredPerDialog reads from the settings
  // file, so renaming a control would break that lookup.
  EXPECT_EQ(BoxBlurDlg->CBAlpha->objectName(), QStringLiteral("CheckBox1"));
  EXPECT_EQ(BoxBlurDlg->RGInflate->objectName(), QStringLiteral("RadioGroup2"));
  EXPECT_EQ(BoxBlurDlg->CBAlpha->width(), 200);
}

}  // namespace
