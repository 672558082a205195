// The new image dialog: presets and their units, unit and resolution conversions, the
// new document's fill, transparency, resolution and Exif record, the stored values and
// a size too large for the memory.
#include "dialogs/document/New.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "../geometry/GeomFixture.h"
#include "controls/ColorEditor.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "texts/TextStore.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Fixture that owns its form. Open reuses an existing form, so a test that wants to see what was
// stored resets Form first and lets a new object read it back. Made tells a new document from the
// fixture's own Doc and gives null as long as no new one has become active.
class NewTest : public GeomFixture {
 protected:
  std::unique_ptr<TNewForm> Form;
  // As File > New opens it: over the window's roles, with no document of its own.
  void Open() {
    if (!Form) Form = std::make_unique<TNewForm>();
    Form->SetContext(ServicesRoles(Fake.get()));
    Form->show();
  }
  void TearDown() override {
    // Destroyed before the base fixture, since its context was built from the fake window.
    Form.reset();
    // A global that outlives the test; without this the limit set by one test would apply to the
    // next.
    MaxDialogBitmapBytes = 0;
    GeomFixture::TearDown();
  }
  // The document the dialog made (the fake's active one afterwards).
  TMyImageLayered* Made() const { return Fake->Doc == &Doc ? nullptr : Fake->Doc; }
};

TEST_F(NewTest, PresetsGiveTheirSizeUnitAndResolution) {
  // Entry is the line of the preset list, Unit the expected line of the unit box. Pixel sizes
  // follow from size and resolution: 21 cm at 200 per inch is 21 / 2.54 * 200 = 1653.5, so 1654.
  // In inches the rounded value on show counts: 11.69 * 200 = 2338, where 29.7 cm gives 2339.
  struct Case {
    int Entry;
    int PrintUnit;
    int Unit;
    double Res;
    double W, H;  // as shown
    int PixW, PixH;
  } Cases[] = {
      {6, 0, 1, 200, 21, 29.7, 1654, 2339},        // A4 portrait in centimetres
      {10, 0, 1, 300, 15, 10, 1772, 1181},         // photo
      {7, 1, 2, 200, 11.69, 8.27, 2338, 1654},     // A4 landscape in inches, as shown
      {13, 0, 1, 200, 12, 12, 945, 945},           // CD jacket
      {2, 0, 0, 96, 800, 600, 800, 600},           // a pixel preset
      {17, 0, 0, 96, 720, 576, 720, 576},          // DVD
  };
  for (const Case& C : Cases) {
    // Set before the new form is made, so that its presets meet it: 0 leads to centimetres, 1 to
    // inches.
    Fake->PrintUnit = C.PrintUnit;
    Form.reset();
    Open();
    Form->LstTaille->SetItemIndex(C.Entry);
    EXPECT_EQ(Form->CmbUnit->currentIndex(), C.Unit) << C.Entry;
    EXPECT_EQ(Form->CmbRes->currentIndex(), 0);
    // The two pixel presets take the screen's resolution, which depends on the machine, so the 96
    // in their table rows is not compared.
    EXPECT_DOUBLE_EQ(Form->EdiRes->Value(), C.Entry == 2 || C.Entry == 17 ? Form->ScreenPixelsPerInch() : C.Res);
    // Half a unit of the second decimal.
    EXPECT_NEAR(Form->EdiL->Value(), C.W, 0.005) << C.Entry;
    EXPECT_NEAR(Form->EdiH->Value(), C.H, 0.005) << C.Entry;
    if (C.Entry != 2 && C.Entry != 17) {
      EXPECT_EQ(Form->EdiLargeur->text(), QString::number(C.PixW)) << C.Entry;
      EXPECT_EQ(Form->EdiHauteur->text(), QString::number(C.PixH)) << C.Entry;
    }
    EXPECT_EQ(Form->EdiMem->text(), BitmapMemoryText(Form->WidthPixels(), Form->HeightPixels()));
    Form->BAnnuler->click();
  }
}

TEST_F(NewTest, PixelPresetsCarryTheWord) {
  Open();
  Form->LstTaille->SetItemIndex(1);
  EXPECT_EQ(Form->LstTaille->Text(), QStringLiteral("640 x 480 pixels"));
  EXPECT_EQ(Form->EdiLargeur->text(), QStringLiteral("640"));
  // An entry that carries a name of its own stays as it is, without the added word.
  Form->LstTaille->SetItemIndex(16);
  EXPECT_EQ(Form->LstTaille->Text(), QStringLiteral("DVD - NTSC (720x480)"));
}

TEST_F(NewTest, TypingReturnsToCustomAndUnitsConvert) {
  Open();
  Form->LstTaille->SetItemIndex(3);
  // An edit of the width leaves the preset, and the list falls back to entry 0.
  Form->EdiL->SetValue(500);
  EXPECT_EQ(Form->LstTaille->ItemIndex(), 0);
  EXPECT_EQ(Form->EdiLargeur->text(), QStringLiteral("500"));
  // The unit is still pixels, so the width stays 500 and only its meaning in inches changes: 500 /
  // 100 = 5.
  Form->EdiRes->SetValue(100);
  Form->CmbUnit->setCurrentIndex(2);  // inches
  EXPECT_DOUBLE_EQ(Form->EdiL->Value(), 5.0);
  // In inches a new resolution gives a new pixel size.
  Form->EdiRes->SetValue(200);
  EXPECT_EQ(Form->EdiLargeur->text(), QStringLiteral("1000"));
  // The resolution shown per centimetre.
  Form->CmbRes->setCurrentIndex(1);
  // 200 / 2.54 is 78.7402; the narrow tolerance shows that the field holds the value rounded to
  // two decimals.
  EXPECT_NEAR(Form->EdiRes->Value(), 78.74, 1e-9);
}

TEST_F(NewTest, OkMakesTheNewDocument) {
  Open();
  Form->EdiL->SetValue(30);
  Form->EdiH->SetValue(20);
  Form->EdiRes->SetValue(150);
  // Three different bytes, so exchanged colour channels would show in the comparison.
  Form->ColorEdit->SetColor(0x4080C0);
  Form->BOk->click();
  ASSERT_NE(Made(), nullptr);
  const TBitmap* B = Made()->Layers()->GetItem(0)->Bitmap();
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(30, 20, 0x4080C0), *B));
  EXPECT_DOUBLE_EQ(Made()->ResolutionX, 150.0);
  EXPECT_FALSE(Made()->Metadata.empty()) << "the default Exif record";
  EXPECT_TRUE(Fake->Calls.contains(QStringLiteral("NouvelleImage 30 20")));
  EXPECT_FALSE(HasUndoCall()) << "a new document starts without undo steps";
}

TEST_F(NewTest, TransparentBackgroundHidesEverything) {
  Open();
  Form->CBTransp->click();
  EXPECT_FALSE(Form->ColorEdit->isEnabled());
  EXPECT_FALSE(Form->CBMotif->isEnabled());
  Form->EdiL->SetValue(8);
  Form->EdiH->SetValue(6);
  Form->BOk->click();
  ASSERT_NE(Made(), nullptr);
  const TLayerItem* Bkg = Made()->Layers()->GetItem(0);
  ASSERT_TRUE(Bkg->Mask() && !Bkg->Mask()->Empty());
  // White over the whole mask is the fully hidden state; the bitmap below it is white too,
  // whatever the colour field holds.
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(8, 6, clWhite), *Bkg->Mask()));
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(8, 6, clWhite), *Bkg->Bitmap()));
}

TEST_F(NewTest, PatternIsTiledOverTheNewImage) {
  auto Pattern = BitmapFromPattern({"ab", "ba"}, {{'a', 0x0000FF}, {'b', 0x00FF00}});
  // Both hooks must be in place before the pattern box is clicked. The path need not exist, since
  // the loader hook ignores it and copies the small bitmap.
  GeomDialogHooks.OpenPatternDialog = [](QWidget*) { return QStringLiteral("/motifs/damier.png"); };
  GeomDialogHooks.LoadPattern = [&](const QString&, TBitmap* B, TBitmap* M) {
    B->Assign(Pattern.get());
    M->SetSize(0, 0);
    return true;
  };
  Open();
  Form->CBMotif->click();
  EXPECT_TRUE(Form->SBMotif->isEnabled());
  Form->EdiL->SetValue(5);
  Form->EdiH->SetValue(3);
  Form->BOk->click();
  ASSERT_NE(Made(), nullptr);
  const TBitmap* B = Made()->Layers()->GetItem(0)->Bitmap();
  // The 2 x 2 pattern starts at the top left corner; 5 x 3 is odd both ways, so the last column
  // and row hold cut tiles.
  EXPECT_TRUE(SameBitmaps(*BitmapFromPattern({"ababa", "babab", "ababa"}, {{'a', 0x0000FF}, {'b', 0x00FF00}}), *B));
}

TEST_F(NewTest, StoredValuesComeBackAndAMissingPatternIsDropped) {
  const QString PatternFile = Dir.filePath(QStringLiteral("motif.png"));
  {
    // A real file, because its existence is checked when the dialog opens again; its content does
    // not matter, as the loader hook reports failure anyway.
    QFile F(PatternFile);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("x");
  }
  GeomDialogHooks.OpenPatternDialog = [&](QWidget*) { return PatternFile; };
  GeomDialogHooks.LoadPattern = [](const QString&, TBitmap*, TBitmap*) { return false; };
  Open();
  // The unit comes first, so that 2.5 is entered as centimetres.
  Form->CmbUnit->setCurrentIndex(1);
  Form->EdiL->SetValue(2.5);
  Form->CBMotif->click();
  Form->BOk->click();
  // A new object, so whatever it shows was read from the stored values.
  Form.reset();
  Open();
  EXPECT_EQ(Form->CmbUnit->currentIndex(), 1);
  EXPECT_DOUBLE_EQ(Form->EdiL->Value(), 2.5);
  EXPECT_TRUE(Form->CBMotif->isChecked());
  EXPECT_EQ(Form->EdiMotif->Text(), PatternFile);
  Form->BAnnuler->click();
  // The stored name now points to nothing, and the third form must come up with the pattern box
  // unticked.
  QFile::remove(PatternFile);
  Form.reset();
  Open();
  EXPECT_FALSE(Form->CBMotif->isChecked()) << "the stored file no longer exists";
}

TEST_F(NewTest, EmptyFieldWarns) {
  Open();
  Form->EdiRes->setText(QString());
  Form->BOk->click();
  EXPECT_EQ(Messages, QStringList{GetTrDldGlb1});
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Made(), nullptr);
}

TEST_F(NewTest, SizeBeyondTheMemoryIsRefusedWithAMessage) {
  // The limit is lowered to 3,000,000 bytes, so the refusal does not depend on the machine's
  // memory. 60000 x 60000 is 3.6 thousand million pixels, already beyond a signed 32-bit integer,
  // so the case also covers a size whose product would overflow there.
  MaxDialogBitmapBytes = 1000 * 1000 * 3;
  Open();
  Form->EdiL->SetValue(60000);
  Form->EdiH->SetValue(60000);
  Form->BOk->click();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("60000 x 60000"))) << Messages[0].toStdString();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Made(), nullptr);
}

}  // namespace
