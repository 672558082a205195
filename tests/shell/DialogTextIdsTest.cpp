// The selection, properties, save options and print dialogs speak the language pack's
// words once one is loaded, each control by the name of its text, and stay as designed
// without one.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "ShellFixture.h"
#include "controls/RadioGroup.h"
#include "dialogs/files/Impr.h"
#include "dialogs/files/Prop.h"
#include "dialogs/files/SaveOp.h"
#include "dialogs/selection/Detour.h"
#include "dialogs/selection/MaskCoul.h"
#include "dialogs/selection/SelFrange.h"
#include "dialogs/selection/SelParams.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "controls/DesignedText.h"
#include "controls/StoreTextForms.h"

namespace {

// Fixture for tests that build a dialog directly, run TranslateDesignedTexts over it and compare
// the resulting captions. The language state and the text store are globals shared by the whole
// test program, so both are reset before and after each test.
class DialogTextIdsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetLanguageState();
    ResetTextStore();
    // The form is made after the resets, so that it is not built while an earlier test's language
    // state is still in place.
    MakeForm();
  }
  void TearDown() override {
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion only leaves this helper, not
  // the calling test, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop there too.
  static void LoadEnglish() {
    ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
    // The flag is set by hand, after the load is known to have succeeded.
    LanguageLoaded = true;
  }
  // Converts to UTF-8, so that accented captions compare with the plain literals here and a
  // failure prints readable text.
  static std::string S(const QString& T) { return T.toStdString(); }
};

// A pack's read-out whose placeholders differ from the built-in one's gives way to it.
TEST_F(DialogTextIdsTest, APackReadOutWithOtherPlaceholdersGivesWay) {
  // The pack is loaded first because loading fills the GetTr texts; the bad formats assigned next
  // would otherwise be overwritten.
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  GetTrFmtTolerance = QStringLiteral("Tolerance : %s");
  // Here the kind of placeholder matches but the count does not: two %d against the single one in
  // the built-in format.
  GetTrFmtScale = QStringLiteral("Scale : %d %d%%");
  EXPECT_EQ(ValueFormat("GetTrFmtTolerance", QString::fromUtf8("Tolérance : %d")), QString::fromUtf8("Tolérance : %1"));
  // The result is in Qt's form: %d becomes %1 and the doubled %% becomes a plain percent sign, so
  // "Echelle : %d%%" gives "Echelle : %1%".
  EXPECT_EQ(ValueFormat("GetTrFmtScale", QStringLiteral("Echelle : %d%%")), QStringLiteral("Echelle : %1%"));
  // With the same single %d as the built-in text, the pack's wording is accepted. The equals sign,
  // found in neither the built-in text nor the earlier pack value, shows which one was used.
  GetTrFmtTolerance = QStringLiteral("Tolerance = %d");
  EXPECT_EQ(ValueFormat("GetTrFmtTolerance", QString::fromUtf8("Tolérance : %d")), QStringLiteral("Tolerance = %1"));
  TDetourForm D;
  TranslateDesignedTexts(&D);
  D.TBN->setValue(30);
  EXPECT_EQ(S(D.LblN->text()), "Tolerance = 30");
}

TEST_F(DialogTextIdsTest, WithoutAPackTheDialogsKeepTheirDesignedCaptions) {
  TFrangeForm Fringe;
  TMaskCoulForm Mask;
  TDetourForm CutOut;
  // The list type is spelled out because the three pointers have different classes, from which no
  // common element type could be deduced.
  for (QWidget* D : std::initializer_list<QWidget*>{&Fringe, &Mask, &CutOut}) TranslateDesignedTexts(D);
  EXPECT_EQ(S(Fringe.windowTitle()), "Frange");
  EXPECT_EQ(S(Fringe.BAnnuler->text()), "Annuler");
  EXPECT_EQ(S(Fringe.LblEpaisseur->text()), "Largeur : 5");
  EXPECT_EQ(S(Mask.windowTitle()), "Masque de transparence");
  EXPECT_EQ(S(Mask.LblCouleur->text()), "Couleur :");
  EXPECT_EQ(S(Mask.RGEffet->title()), " Effet ");
  EXPECT_EQ(S(CutOut.BApercu->text()), "Aperçu");
  EXPECT_EQ(S(CutOut.RBAll->text()), "Bidirectionnel");
  // Joining the entries with a bar checks their wording, number and order in one comparison.
  EXPECT_EQ(S(CutOut.RGResultat->Items().join(u'|')), "Envoyer vers le presse-papiers|Créer une nouvelle image");
}

TEST_F(DialogTextIdsTest, FringeDialogTakesThePackTexts) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TFrangeForm D;
  TranslateDesignedTexts(&D);
  EXPECT_EQ(S(D.windowTitle()), "Fringe");
  EXPECT_EQ(S(D.BOk->text()), "Ok");
  EXPECT_EQ(S(D.BAnnuler->text()), "Cancel");
  // The slider has not been moved yet, so the read-out must already be in the pack's words after
  // translation, still showing the starting value 5.
  EXPECT_EQ(S(D.LblEpaisseur->text()), "Width : 5");
  // The read-out follows the slider in the pack's words.
  D.TBN->setValue(12);
  EXPECT_EQ(S(D.LblEpaisseur->text()), "Width : 12");
}

TEST_F(DialogTextIdsTest, TransparencyMaskDialogTakesThePackTexts) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TMaskCoulForm D;
  // An entry is chosen before translating, because replacing the texts of a list could lose its
  // selection; index 3 must still be chosen afterwards.
  D.RGEffet->SetItemIndex(3);
  TranslateDesignedTexts(&D);
  EXPECT_EQ(S(D.windowTitle()), "Transparency mask");
  EXPECT_EQ(S(D.LblCouleur->text()), "Color :");
  EXPECT_EQ(S(D.RGEffet->title()), " Effect ");
  EXPECT_EQ(S(D.RGEffet->Items().join(u'|')), "None|Smooth|Blur|Progressive contour|Diffusion");
  EXPECT_EQ(D.RGEffet->ItemIndex(), 3);
  EXPECT_EQ(S(D.BApercu->text()), "Preview");
  EXPECT_EQ(S(D.BAnnuler->text()), "Cancel");
  D.TBN->setValue(42);
  EXPECT_EQ(S(D.LblN->text()), "Tolerance : 42");
}

TEST_F(DialogTextIdsTest, CutOutDialogTakesThePackTexts) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TDetourForm D;
  TranslateDesignedTexts(&D);
  EXPECT_EQ(S(D.windowTitle()), "Cut out");
  // The group box is looked up by its object name. findChild gives null when nothing matches,
  // hence the assertion before its title is read.
  const QGroupBox* Detection = D.findChild<QGroupBox*>(QStringLiteral("GBDetection"));
  ASSERT_NE(Detection, nullptr);
  EXPECT_EQ(S(Detection->title()), " Find edges ");
  EXPECT_EQ(S(D.RBAll->text()), "Both");
  EXPECT_EQ(S(D.RBVert->text()), "Vertical");
  EXPECT_EQ(S(D.CBOptimised->text()), "Optimize");
  EXPECT_EQ(S(D.RGResultat->title()), " Result ");
  EXPECT_EQ(S(D.RGResultat->Items().join(u'|')), "Send to clipboard|New image");
  // Nothing in this test chooses an entry, so this is the dialog's own starting choice, "New
  // image", kept through the translation.
  EXPECT_EQ(D.RGResultat->ItemIndex(), 1);
  EXPECT_EQ(S(D.BOk->text()), "Ok");
  D.TBN->setValue(30);
  EXPECT_EQ(S(D.LblN->text()), "Tolerance : 30");
}

TEST_F(DialogTextIdsTest, ManualParametersDialogTakesThePackTexts) {
  {
    // The designed texts are checked in a scope of their own, before the pack is loaded, since
    // nothing within a test unloads it again.
    TSelParamsForm D;
    TranslateDesignedTexts(&D);
    EXPECT_EQ(S(D.GroupBox2->title()), " Taille ");
    EXPECT_EQ(S(D.EdiForme->itemText(6)), "Triangle base en haut");
  }
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TSelParamsForm D;
  // Index 2 is "cm". As with the choice lists, the selected unit has to survive the translation of
  // its entries.
  D.CmbUnit->setCurrentIndex(2);
  TranslateDesignedTexts(&D);
  EXPECT_EQ(S(D.GroupBox1->title()), " Position ");
  EXPECT_EQ(S(D.RBPos1->text()), "Manual");
  EXPECT_EQ(S(D.RBPos2->text()), "Automatic");
  EXPECT_EQ(S(D.GroupBox2->title()), " Size ");
  EXPECT_EQ(S(D.LblL->text()), "Width :");
  EXPECT_EQ(S(D.LblH->text()), "Height :");
  QStringList Units;
  for (int i = 0; i < D.CmbUnit->count(); ++i) Units << D.CmbUnit->itemText(i);
  EXPECT_EQ(S(Units.join(u'|')), "pixels|% / image|cm|inches");
  EXPECT_EQ(D.CmbUnit->currentIndex(), 2);
  EXPECT_EQ(S(D.CBProportions->text()), "Keep aspect ratio");
  EXPECT_EQ(S(D.GroupBox3->title()), " Shape ");
  // The shapes keep their order: rounded rectangle third, the triangle based at the top
  // seventh, the bitmap last with its own name.
  EXPECT_EQ(S(D.EdiForme->itemText(2)), "Rounded rectangle");
  EXPECT_EQ(S(D.EdiForme->itemText(5)), "Triangle base at left");
  // The same index 6 read "Triangle base en haut" before the pack was loaded, so the translation
  // replaced the text without moving the shape.
  EXPECT_EQ(S(D.EdiForme->itemText(6)), "Triangle base at top");
  EXPECT_EQ(S(D.EdiForme->itemText(9)), "Bitmap");
  EXPECT_EQ(S(D.CBInverser->text()), "Invert");
  EXPECT_EQ(S(D.GroupBox4->title()), " Layer ");
  EXPECT_EQ(S(D.CBTransp->text()), "Automatic transparency");
  EXPECT_EQ(S(D.BAnnuler->text()), "Cancel");
}

TEST_F(DialogTextIdsTest, PropertiesDialogTakesThePackTexts) {
  // Gathers the tab captions into one string, so that both halves of the test compare wording and
  // order alike.
  auto Tabs = [](const TPropForm& D) {
    QStringList T;
    for (int i = 0; i < D.PgControl->count(); ++i) T << D.PgControl->tabText(i);
    return T.join(u'|').toStdString();
  };
  {
    TPropForm D;
    TranslateDesignedTexts(&D);
    EXPECT_EQ(S(D.windowTitle()), "Propriétés de l'image");
    EXPECT_EQ(Tabs(D), "Image|Meta-données|Commentaire");
  }
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TPropForm D;
  TranslateDesignedTexts(&D);
  EXPECT_EQ(S(D.windowTitle()), "Image properties");
  // "Image" reads the same in both languages; the other two tabs show that the pack was applied.
  EXPECT_EQ(Tabs(D), "Image|Metadata|Comment");
  EXPECT_EQ(S(D.BOk->text()), "Ok");
  EXPECT_EQ(S(D.BExport->text()), "Export");
  EXPECT_EQ(S(D.BSaveComment->text()), "Validate");
}

TEST_F(DialogTextIdsTest, SaveOptionsDialogTakesThePackTexts) {
  {
    TSaveOpForm D;
    TranslateDesignedTexts(&D);
    EXPECT_EQ(S(D.RBStandard->text()), "Format standard");
    D.TBN->setValue(60);
    EXPECT_EQ(S(D.LblN->text()), "Compression : 60");
  }
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TSaveOpForm D;
  // Index 1 is "Sub (default)", and it must still be chosen once the entries are translated.
  D.RBFiltres->SetItemIndex(1);
  TranslateDesignedTexts(&D);
  EXPECT_EQ(S(D.Label1->text()), "Low quality");
  EXPECT_EQ(S(D.Label2->text()), "Best quality");
  EXPECT_EQ(S(D.RBProgressif->text()), "Progressive");
  EXPECT_EQ(S(D.CBExif->text()), "Preserve EXIF/IPTC data");
  EXPECT_EQ(S(D.RBFiltres->title()), " Filter type ");
  EXPECT_EQ(S(D.RBFiltres->Items().join(u'|')), "None|Sub (default)|Up|Average|Paeth|Automatic");
  EXPECT_EQ(D.RBFiltres->ItemIndex(), 1);
  EXPECT_EQ(S(D.CBEntrelacer2->text()), "Interlaced");
  EXPECT_EQ(S(D.CBPalette->text()), "Optimized palette");
  EXPECT_EQ(S(D.CBCompressGWI->text()), "Compression");
  EXPECT_EQ(S(D.BApercu->text()), "Preview");
  // The quality read-out follows the slider in the pack's words.
  D.TBN->setValue(75);
  EXPECT_EQ(S(D.LblN->text()), "Compression : 75");
  // These two texts are kept by the dialog as strings, so they are checked there directly. The
  // second is a format whose %1 takes the size: "12 Kb" gives "File size : 12 Kb".
  EXPECT_EQ(S(D.ProcessingText), "Processing...");
  EXPECT_EQ(S(D.FileSizeFormat.arg(QStringLiteral("12 Kb"))), "File size : 12 Kb");
}

// A fresh PNG page has chosen the filter its caption names the default, with or without
// the pack, and that choice gives the filter the default options write.
TEST_F(DialogTextIdsTest, PngPageChoosesTheFilterItsCaptionNamesTheDefault) {
  // French has to come first: the pack loaded in the second pass stays loaded until TearDown.
  for (const bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "French");
    if (English) {
      ASSERT_NO_FATAL_FAILURE(LoadEnglish());
    }
    TSaveOpForm D;
    TranslateDesignedTexts(&D);
    const QStringList Items = D.RBFiltres->Items();
    const int Chosen = D.RBFiltres->ItemIndex();
    // The index is checked before it is used on the list, since a group with nothing chosen could
    // give an index outside it.
    ASSERT_TRUE(Chosen >= 0 && Chosen < Items.size()) << Chosen;
    const QString Mark = English ? QStringLiteral("(default)") : QString::fromUtf8("(défaut)");
    EXPECT_TRUE(Items[Chosen].contains(Mark)) << S(Items.join(u'|')) << " with " << Chosen << " chosen";
    // The caption alone is not enough: the set returned for the untouched page must hold pfSub and
    // no other filter.
    EXPECT_EQ(D.PngFiltres(), FilterSet(TFilter::pfSub));
  }
}

TEST_F(DialogTextIdsTest, PrintDialogsTakeThePackTexts) {
  {
    TImprForm D;
    TranslateDesignedTexts(&D);
    EXPECT_EQ(S(D.CBCentrer->text()), "Centrer dans la page");
  }
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TImprForm D;
  // The spooling message is a separate dialog, so it needs its own translation call.
  TAnnulerForm Spool;
  TranslateDesignedTexts(&D);
  TranslateDesignedTexts(&Spool);
  EXPECT_EQ(S(D.CBCentrer->text()), "Page center");
  EXPECT_EQ(S(D.CBAjuster->text()), "Fit to page");
  EXPECT_EQ(S(D.CBTailleReelle->text()), "Original size");
  EXPECT_EQ(S(D.CBContours->text()), "Print only bounding box");
  EXPECT_EQ(S(D.CBTraits->text()), "Print crop marks");
  EXPECT_EQ(S(D.LCopies->text()), "Copies :");
  EXPECT_EQ(S(D.BConfigurer->text()), "Setup...");
  EXPECT_EQ(S(D.BImprimer->text()), "Print");
  EXPECT_EQ(S(D.BOkMarges->text()), "Ok");
  EXPECT_EQ(S(Spool.LabelTitre->text()), "Please wait, spooling data");
  EXPECT_EQ(S(Spool.BAnnuler->text()), "Cancel");
  // The titles and read-outs built for a picture use the pack's words and units.
  auto Picture = gwtest::SolidBitmap(300, 200, RGB(10, 20, 30));
  // Prepare runs after the translation and builds the titles and read-outs for this picture, which
  // is why they are checked only from here on.
  D.Prepare(Picture.get(), QStringLiteral("Print..."), QStringLiteral("/pictures/photo.png"), 150, 1);
  EXPECT_EQ(S(D.GBTaille->title()), " Image size (inches) ");
  EXPECT_EQ(S(D.GBMarges->title()), " Position (inches) ");
  // Only the wording is compared; the figure that follows it is left open.
  EXPECT_TRUE(D.LabelZoom->text().startsWith(QStringLiteral("Scale : "))) << S(D.LabelZoom->text());
  EXPECT_TRUE(D.LblResolution->text().startsWith(QStringLiteral("Relative resolution : "))) << S(D.LblResolution->text());
}

// A text the pack lacks leaves the designed one, in a list as anywhere.
TEST_F(DialogTextIdsTest, MissingPackTextsKeepTheDesignedOnes) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  // The texts are cleared after the load, which would otherwise fill them again. They cover three
  // cases: a button, one entry of a list and a read-out format.
  GetTrBtnPreview.clear();
  GetTrLblNewImage.clear();
  GetTrFmtTolerance.clear();
  TDetourForm D;
  TranslateDesignedTexts(&D);
  EXPECT_EQ(S(D.windowTitle()), "Cut out");
  EXPECT_EQ(S(D.BApercu->text()), "Aperçu");
  // The fallback works entry by entry: the first keeps the pack's words while the second, whose
  // text was cleared, stays as designed.
  EXPECT_EQ(S(D.RGResultat->Items().join(u'|')), "Send to clipboard|Créer une nouvelle image");
  D.TBN->setValue(30);
  // An empty format gives way to the built-in one, and the read-out still follows the slider.
  EXPECT_EQ(S(D.LblN->text()), "Tolérance : 30");
}

}  // namespace
