// The image size dialog: units and their conversion, the aspect lock, the resolution
// display, the resampling filter choice, and OK, Cancel and the undo step on a small
// document served by the fake main window.
#include "dialogs/geometry/Redim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "GeomFixture.h"
#include "controls/Spin2.h"
#include "document/LayerUtils.h"
#include "files/BmpCouleurs.h"
#include "texts/TextStore.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

TEST(GeomUnits, FieldValuesBecomePixelsAndBack) {
  struct Case {
    double Value;
    TSizeUnit Unit;
    // Size in pixels that a percentage is taken of; the rows in other units pass 0.
    int Ref;
    // Pixels per inch, so centimetres go through 2.54: 21 / 2.54 * 200 = 1653.5, rounded to 1654.
    double Res;
    int Pixels;
  } Cases[] = {
      {150, TSizeUnit::suPercent, 1000, 96, 1500},   // 150 % of 1000
      {150, TSizeUnit::suPercent, 500, 96, 750},
      {10, TSizeUnit::suCentimetres, 0, 96, 378},    // 377.95...
      {21, TSizeUnit::suCentimetres, 0, 200, 1654},  // A4 width at 200 pixels per inch
      {2, TSizeUnit::suInches, 0, 300, 600},
      {12.5, TSizeUnit::suPixels, 0, 96, 12},        // halves go to even
      {13.5, TSizeUnit::suPixels, 0, 96, 14},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(UnitToPixels(C.Value, C.Unit, C.Ref, C.Res), C.Pixels) << C.Value << " unit " << static_cast<int>(C.Unit);
    // Shown back in the unit, the pixel count converts to itself.
    EXPECT_EQ(UnitToPixels(PixelsToUnit(C.Pixels, C.Unit, C.Ref, C.Res), C.Unit, C.Ref, C.Res), C.Pixels);
  }
  EXPECT_DOUBLE_EQ(PixelsToUnit(96, TSizeUnit::suInches, 0, 96), 1.0);
  EXPECT_DOUBLE_EQ(PixelsToUnit(250, TSizeUnit::suPercent, 1000, 96), 25.0);
  // With a reference of 0 the percentage would be a division by zero; the function has to answer 0
  // instead.
  EXPECT_EQ(PixelsToUnit(5, TSizeUnit::suPercent, 0, 96), 0) << "no size to take a percentage of";
  // The unit kept in the settings is a plain number with its own order, and percent is not among
  // these three values, so it must be mapped and not cast to TSizeUnit.
  EXPECT_EQ(InitialSizeUnit(0), TSizeUnit::suPixels);
  EXPECT_EQ(InitialSizeUnit(1), TSizeUnit::suCentimetres);
  EXPECT_EQ(InitialSizeUnit(2), TSizeUnit::suInches);
}

// The result is the filter number that ResizeLayerBitmaps takes. It is one less than the index in
// CmbFiltres, where entry 0 stands for the automatic choice. The limit of 2 is strict and one side
// beyond it is enough: 100 to 200 stays with 5, 100 to 250 gives 4 even though the other side
// shrinks.
TEST(GeomUnits, AutomaticFilterChoice) {
  struct Case {
    int W, H, NewW, NewH;
    int Filter;
  } Cases[] = {
      {100, 100, 300, 150, 4},  // a side more than doubles: B-spline
      {100, 100, 200, 200, 5},  // exactly twice: Lanczos3
      {100, 100, 50, 150, 5},   // one side shrinks, the other grows 1.5x
      {100, 100, 50, 50, 5},    // both shrink
      {100, 100, 40, 250, 4},   // one shrinks, the other more than doubles
  };
  for (const Case& C : Cases)
    EXPECT_EQ(AutoResampleFilter(C.W, C.H, C.NewW, C.NewH), C.Filter) << C.NewW << " x " << C.NewH;
}

class RedimTest : public GeomFixture {
 protected:
  std::unique_ptr<TRedimForm> Form;
  // The form is made once per test and then shown again, so a second Open meets the same object
  // with the state it was left in. TheUnitChoiceStaysForTheNextOpening depends on this.
  void Open() {
    if (!Form) Form = std::make_unique<TRedimForm>();
    Hand(Form.get());
    Form->show();
  }
  // The form goes first, while what the base fixture set up for it still exists.
  void TearDown() override {
    Form.reset();
    GeomFixture::TearDown();
  }
  // The background resized directly, as the dialog should do it.
  std::unique_ptr<TBitmap> Expected(int W, int H, uint8_t Filter) {
    // Works on copies, so the document stays as it is. It reads the background as it is now, so a
    // test must call it before clicking OK; afterwards it would resize the result a second time.
    // The last argument is null because no mask is involved here.
    auto Src = Copy(*Background());
    auto Dest = Copy(*Background());
    ResizeLayerBitmaps(W, H, Filter, Src.get(), nullptr, Dest.get(), nullptr);
    return Dest;
  }
};

TEST_F(RedimTest, ShowsTheBackgroundInTheFirstUnit) {
  MakeBackground(100, 50);
  // Has to be set before Open, since the dialog picks its starting unit from it.
  Fake->SizeUnit = 2;  // inches
  Open();
  EXPECT_EQ(Form->CmbUnit->currentIndex(), int(TSizeUnit::suInches));
  EXPECT_EQ(Form->EdiLargeur->text(), QStringLiteral("100"));
  EXPECT_EQ(Form->EdiHauteur->text(), QStringLiteral("50"));
  EXPECT_EQ(Form->EdiMem->text(), BitmapMemoryText(100, 50));
  // 100 / 96 is 1.0417; the tolerance of half a hundredth leaves room for a field that holds 1.04.
  EXPECT_NEAR(Form->EdiL->Value(), 100 / 96.0, 0.005);
  EXPECT_NEAR(Form->EdiH->Value(), 50 / 96.0, 0.005);
  EXPECT_TRUE(Form->CBTous->isHidden()) << "a single layer";
  // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below the
  // group and 12 is the gap. With several layers the button is placed under CBTous instead.
  EXPECT_EQ(Form->BOk->y(), Form->GroupBox1->geometry().bottom() + 1 + 12);
}

TEST_F(RedimTest, PercentWithTheAspectLock) {
  MakeBackground(100, 50);
  Open();
  Form->CmbUnit->setCurrentIndex(static_cast<int>(TSizeUnit::suPercent));
  EXPECT_DOUBLE_EQ(Form->EdiL->Value(), 100.0);
  // Each side takes its percentage of its own original size, so with the lock both fields show 150
  // while the pixels become 150 and 75.
  Form->EdiL->SetValue(150);
  EXPECT_DOUBLE_EQ(Form->EdiH->Value(), 150.0);
  EXPECT_EQ(Form->EdiLargeur->text(), QStringLiteral("150"));
  EXPECT_EQ(Form->EdiHauteur->text(), QStringLiteral("75"));
  EXPECT_EQ(Form->EdiMem->text(), BitmapMemoryText(150, 75));

  // Back in pixels the fields show the pixel size.
  Form->CmbUnit->setCurrentIndex(static_cast<int>(TSizeUnit::suPixels));
  EXPECT_EQ(Form->EdiL->text(), QStringLiteral("150"));
  EXPECT_EQ(Form->EdiH->text(), QStringLiteral("75"));

  // The height drives the width the same way; without the lock the other stays.
  Form->EdiH->SetValue(20);
  EXPECT_EQ(Form->EdiL->text(), QStringLiteral("40"));
  // With the lock off, 30 no longer pulls the width to 60.
  Form->CBProportions->setChecked(false);
  Form->EdiH->SetValue(30);
  EXPECT_EQ(Form->EdiL->text(), QStringLiteral("40"));
  EXPECT_EQ(Form->EdiHauteur->text(), QStringLiteral("30"));
}

TEST_F(RedimTest, ResolutionDisplayAndPhysicalSize) {
  MakeBackground(192, 96);
  Open();
  Form->CmbRes->setCurrentIndex(1);  // pixels/cm
  // 96 / 2.54 is 37.795, shown as 37.80. Resolution() must not be computed back from that rounded
  // text, which would give 96.012.
  EXPECT_NEAR(Form->EdiRes->Value(), 37.80, 1e-9);
  EXPECT_DOUBLE_EQ(Form->Resolution(), 96.0) << "only the display changes";
  Form->CmbRes->setCurrentIndex(0);
  EXPECT_DOUBLE_EQ(Form->EdiRes->Value(), 96.0);

  // In inches a new resolution shows the same pixels in a new physical size.
  Form->CmbUnit->setCurrentIndex(static_cast<int>(TSizeUnit::suInches));
  EXPECT_DOUBLE_EQ(Form->EdiL->Value(), 2.0);
  // 192 pixels at 48 per inch are 4 inches, 96 pixels are 2. The pixel size is what is kept when
  // the resolution changes, and the physical size follows from it.
  Form->EdiRes->SetValue(48);
  EXPECT_DOUBLE_EQ(Form->EdiL->Value(), 4.0);
  EXPECT_DOUBLE_EQ(Form->EdiH->Value(), 2.0);
  EXPECT_EQ(Form->EdiLargeur->text(), QStringLiteral("192"));
}

TEST_F(RedimTest, OkResamplesAsTheRoutineDoes) {
  MakeBackground(40, 20);
  Open();
  // Entry 3 of the list is filter 2, the number passed to Expected below.
  Form->CmbFiltres->setCurrentIndex(3);  // Hermite
  Form->EdiL->SetValue(60);
  const auto Want = Expected(60, 30, 2);
  Form->BOk->click();
  EXPECT_TRUE(Form->isHidden());
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Taille de l'image"));
  // The whole list is compared, so both the order and the number of the calls count: the step is
  // opened before anything is reported, and the size change is announced before the step is
  // closed.
  EXPECT_EQ(Fake->Calls, (QStringList{"DebutAction", "MajMenus", "MajMenus", "TailleChangee", "FinAction"}));
  EXPECT_EQ(Fake->Steps(), QStringList{QStringLiteral("1 Taille de l'image")});
  // A count that is back at 0 shows that each start of the busy state was matched by an end.
  EXPECT_EQ(Fake->Busy, 0);
  ASSERT_EQ(Fake->Document()->UndoList().Count(), 1);
}

TEST_F(RedimTest, AutomaticFilterOnOk) {
  MakeBackground(40, 20);
  Open();
  // With the lock on, a width of 120 would set the height to 60 and both sides would grow
  // threefold; the case needs two different factors.
  Form->CBProportions->setChecked(false);
  Form->EdiL->SetValue(120);  // 3x
  Form->EdiH->SetValue(30);   // 1.5x
  const auto Want = Expected(120, 30, 4);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
}

TEST_F(RedimTest, SizeOfOnePixelTakesTheNearestPixel) {
  MakeBackground(40, 20);
  Open();
  Form->CBProportions->setChecked(false);
  // The automatic rule alone would give filter 5 for a shrinking side, so a side of one pixel is
  // an exception that comes before it. The lock is off because a height of 1 would otherwise pull
  // the width down to 2.
  Form->EdiH->SetValue(1);
  const auto Want = Expected(40, 1, 0);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
}

TEST_F(RedimTest, SizesAreHeldToTheirLimits) {
  MakeBackground(40, 20);
  Open();
  Form->CBProportions->setChecked(false);
  // Zero is raised to the smallest size of 1, and the height, unlocked, keeps its 20.
  Form->EdiL->SetValue(0);
  Form->BOk->click();
  EXPECT_EQ(Background()->Width(), 1);
  EXPECT_EQ(Background()->Height(), 20);
}

TEST_F(RedimTest, SameSizeStoresOnlyTheResolution) {
  MakeBackground(40, 20);
  const auto Before = Copy(*Background());
  Open();
  Form->EdiRes->SetValue(300);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  // A step is still recorded, but of the kind for an unchanged background, and the size change is
  // not announced.
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgNone);
  EXPECT_DOUBLE_EQ(Doc.ResolutionX, 300.0);
  EXPECT_FALSE(Fake->Calls.contains(QStringLiteral("TailleChangee")));
}

TEST_F(RedimTest, EmptyOrBadFieldsWarnAndKeepTheDialogOpen) {
  MakeBackground(40, 20);
  const auto Before = Copy(*Background());
  Open();
  // setText puts in what SetValue cannot express: a field without a number.
  Form->EdiL->setText(QString());
  Form->BOk->click();
  // Must stop the test on failure, as the next line reads the first message.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], GetTrDldGlb1);
  EXPECT_TRUE(Form->isVisible());
  // The width is made valid again so that the second refusal can come from the resolution alone.
  Form->EdiL->SetValue(50);
  Form->EdiRes->setText(QStringLiteral("5"));
  Form->BOk->click();
  EXPECT_EQ(Messages.size(), 2) << "a resolution below 10";
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(HasUndoCall());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
}

TEST_F(RedimTest, CancelChangesNothing) {
  MakeBackground(40, 20);
  const auto Before = Copy(*Background());
  Open();
  Form->EdiL->SetValue(80);
  Form->BAnnuler->click();
  EXPECT_TRUE(Form->isHidden());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  EXPECT_FALSE(HasUndoCall());
  EXPECT_DOUBLE_EQ(Doc.ResolutionX, 96.0);
}

TEST_F(RedimTest, AllLayersAreScaledWithTheBackground) {
  MakeBackground(40, 20);
  auto Small = TestPicture(6, 4, 7);
  // Halving the background must halve the layer too: 6 x 4 becomes 3 x 2, and the position (3, 5)
  // becomes (1.5, 2.5) before rounding.
  Doc.AddLayer(Small.get(), nullptr, TPoint(3, 5), 100, QStringLiteral("#1"));
  Open();
  EXPECT_TRUE(Form->CBTous->isVisible());
  EXPECT_TRUE(Form->CBTous->isChecked());
  EXPECT_EQ(Form->BOk->y(), Form->CBTous->geometry().bottom() + 1 + 12);
  Form->EdiL->SetValue(20);
  Form->BOk->click();
  EXPECT_EQ(Background()->Width(), 20);
  EXPECT_EQ(Layer(1)->Pos, TPoint(2, 2)) << "1.5 and 2.5 round to even";
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 3);
  EXPECT_EQ(Layer(1)->Bitmap()->Height(), 2);
}

TEST_F(RedimTest, LayersStayWhenTheBoxIsCleared) {
  MakeBackground(40, 20);
  auto Small = TestPicture(6, 4, 7);
  Doc.AddLayer(Small.get(), nullptr, TPoint(3, 5), 100, QStringLiteral("#1"));
  Open();
  // The background is still halved, while the layer keeps its place and size in document pixels.
  Form->CBTous->setChecked(false);
  Form->EdiL->SetValue(20);
  Form->BOk->click();
  EXPECT_EQ(Layer(1)->Pos, TPoint(3, 5));
  EXPECT_EQ(Layer(1)->Bitmap()->Width(), 6);
}

TEST_F(RedimTest, PaletteImageIsReducedAgainUnlessNearest) {
  MakeBackground(40, 20);
  ReduceBitmapColors(Background(), 16, 0, nullptr);
  Doc.ColorCount = 16;
  Open();
  Form->EdiL->SetValue(60);
  // Guards the check after OK: if the filter made no more than 16 colours by itself, a result
  // within 16 would not show that the dialog reduces them again. Filter 5 is the automatic choice
  // for 1.5x.
  EXPECT_GT(CountColors(Expected(60, 30, 5).get()), 16) << "the smooth filter alone makes new colours";
  Form->BOk->click();
  EXPECT_LE(CountColors(Background()), 16);
  EXPECT_EQ(Fake->StatusText, QStringLiteral("Prêt"));

  // With the nearest pixel nothing is reduced: the result is the plain resampling.
  Form->show();
  // Entry 1 is filter 0. It copies existing pixels and so brings in no new colours. The background
  // is 60 x 30 by now, hence 15 for the locked height.
  Form->CmbFiltres->setCurrentIndex(1);
  Form->EdiL->SetValue(30);
  const auto Want = Expected(30, 15, 0);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
}

TEST_F(RedimTest, TransparentColourBackgroundTakesTheNearestPixel) {
  MakeBackground(40, 20);
  // Set before Open, because the dialog decides at its opening whether the filter list can be
  // used. The list stays on the automatic entry, yet OK has to use filter 0 where the 1.5x
  // enlargement would otherwise give 5.
  Background()->Transparent = true;
  Open();
  EXPECT_FALSE(Form->CmbFiltres->isEnabled());
  EXPECT_EQ(Form->CmbFiltres->currentIndex(), 0);
  Form->EdiL->SetValue(60);
  const auto Want = Expected(60, 30, 0);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
}

TEST_F(RedimTest, AlphaMaskIsResizedWithTheBitmap) {
  MakeBackground(40, 20);
  Layer(0)->CheckCreateMask(false);
  auto* Mask = Layer(0)->Mask();
  // The right half becomes white, so the mask has an edge at column 20 that shows whether it was
  // resampled like the picture.
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 20; X < 40; ++X) SetBitmapPixel(*Mask, X, Y, 0xFFFFFF);
  auto WantBmp = Copy(*Background());
  auto WantMask = Copy(*Mask);
  auto Src = Copy(*Background());
  // Twice the size is still filter 5. Bitmap and mask are resized in one call, as the expected
  // pair for the checks below.
  ResizeLayerBitmaps(80, 40, 5, Src.get(), nullptr, WantBmp.get(), WantMask.get());
  Open();
  Form->EdiL->SetValue(80);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*WantBmp, *Background()));
  // The mask is asked for again, so the check does not depend on the earlier pointer outliving the
  // resize.
  EXPECT_TRUE(SameBitmaps(*WantMask, *Layer(0)->Mask()));
}

TEST_F(RedimTest, TheUnitChoiceStaysForTheNextOpening) {
  MakeBackground(100, 50);
  Open();
  Form->CmbUnit->setCurrentIndex(static_cast<int>(TSizeUnit::suPercent));
  Form->BAnnuler->click();
  Open();
  EXPECT_EQ(Form->CmbUnit->currentIndex(), int(TSizeUnit::suPercent));
  EXPECT_DOUBLE_EQ(Form->EdiL->Value(), 100.0);
}

TEST_F(RedimTest, SizeBeyondTheMemoryIsRefusedWithAMessage) {
  MakeBackground(40, 20);
  const auto Before = Copy(*Background());
  // A limit of 30000 bytes, far below the 60000 x 30000 pixels that the lock makes of the width
  // entered below.
  MaxDialogBitmapBytes = 100 * 100 * 3;
  Open();
  Form->EdiL->SetValue(60000);
  Form->BOk->click();
  // The limit is global. It is put back before the first ASSERT, which may leave the test early
  // and would pass the limit on to the tests that follow.
  MaxDialogBitmapBytes = 0;
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("60000 x 30000"))) << Messages[0].toStdString();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(HasUndoCall());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
}

}  // namespace
