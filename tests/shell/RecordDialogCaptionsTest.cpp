// The designed dialogs over the whole-document records show, on the controls bound to the
// record's values, the captions the record declares: the French without a pack, the
// English pack's words with it. The dialogs are made and not shown, so no designed text is
// translated yet: a control that writes its own French label stays French under the pack.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>

#include "controls/RadioGroup.h"
#include "dialogs/filters/Index.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Assembl.h"
#include "dialogs/geometry/Inclin.h"
#include "dialogs/geometry/OmbrExt.h"
#include "dialogs/geometry/Redim.h"
#include "dialogs/geometry/Rot.h"
#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/StoreTextFinder.h"
#include "texts/TextStore.h"
#include "platform/ProgramState.h"

namespace {

// What a control shows: a button's text, a group's title (and a radio group's items after
// it), a label's text, a page control's tab names, each part after a "|".
std::string Shown(const QWidget* W) {
  QStringList Parts;
  // The radio group is tried before the plain group box: if it matched both, the later branch
  // would give its title alone and lose the items.
  if (const auto* G = qobject_cast<const TRadioGroup*>(W)) {
    Parts << G->title() << G->Items();
  } else if (const auto* B = qobject_cast<const QAbstractButton*>(W)) {
    Parts << B->text();
  } else if (const auto* Box = qobject_cast<const QGroupBox*>(W)) {
    Parts << Box->title();
  } else if (const auto* L = qobject_cast<const QLabel*>(W)) {
    Parts << L->text();
  } else if (const auto* T = qobject_cast<const QTabWidget*>(W)) {
    // The tabs go in page order, so the indexed colours dialog gives "Optimisé|Système".
    for (int I = 0; I < T->count(); ++I) Parts << T->tabText(I);
  }
  // A widget of another kind leaves Parts empty and gives "", which matches no row, since each row
  // expects some text. A row for a new kind of control needs a branch above.
  return Parts.join(u'|').toStdString();
}

using TMakeDialog = std::function<std::unique_ptr<QWidget>()>;

// Gives a factory, not a dialog. The table is built once and serves both languages, so a dialog
// made along with it would keep the captions of the language active at that moment; the test calls
// the factory after SetUp has chosen the texts.
template <class TForm>
TMakeDialog Make() {
  return [] { return std::make_unique<TForm>(); };
}

struct TCaptionRow {
  // Used only in the trace message, to tell which dialog a failing row belongs to.
  const char* Dialog;
  TMakeDialog MakeDialog;
  // The object name of the control bound to a value (or of its label).
  const char* Control;
  // The text in the form Shown returns, as UTF-8: for a group with items, the title first, then
  // each item after a "|". Spaces count, so " Position " with its outer spaces must match exactly.
  const char* French;
  // May equal the French, as "Angle :" and " Style " do; such a row passes with either language
  // and proves only that the caption is there.
  const char* English;
};

const std::vector<TCaptionRow>& Rows() {
  // Built on the first call and kept for the rest of the run, so both parameter values walk the
  // same rows.
  static const std::vector<TCaptionRow> List = {
      {"rotation", Make<TRotForm>(), "Label1", "Angle :", "Angle :"},
      {"rotation", Make<TRotForm>(), "LblCouleur", "Fond :", "Background :"},
      {"rotation", Make<TRotForm>(), "CBAjuster", "Ajuster la taille", "Adjust size"},
      {"rotation", Make<TRotForm>(), "CBLisser", "Lisser", "Smooth"},
      {"rotation", Make<TRotForm>(), "CBTous", "Tous les calques", "All layers"},
      {"fit", Make<TAdapterForm>(), "Label3", "Largeur :", "Width :"},
      {"fit", Make<TAdapterForm>(), "Label4", "Hauteur :", "Height :"},
      {"fit", Make<TAdapterForm>(), "CBOptimiser", "Optimiser", "Optimize"},
      {"fit", Make<TAdapterForm>(), "CBDeformer", "Autoriser la déformation", "Accept deformation"},
      {"fit", Make<TAdapterForm>(), "CBTous", "Tous les calques", "All layers"},
      {"skew", Make<TInclinerForm>(), "Label2", "Fond :", "Background :"},
      {"skew", Make<TInclinerForm>(), "RBHorz", "Axe horizontal", "Horizontal axis"},
      {"skew", Make<TInclinerForm>(), "RBVert", "Axe vertical", "Vertical axis"},
      {"skew", Make<TInclinerForm>(), "CBLisser", "Lisser", "Smooth"},
      {"skew", Make<TInclinerForm>(), "CBTous", "Tous les calques", "All layers"},
      {"skew", Make<TInclinerForm>(), "Lbl", "Inclinaison haut/bas : 0%", "Skew top/bottom : 0%"},
      {"image size", Make<TRedimForm>(), "LblResample", "Rééchantillonnage :", "Resampling :"},
      {"image size", Make<TRedimForm>(), "CBTous", "Tous les calques", "All layers"},
      {"indexed colours", Make<TIndexForm>(), "PageControl", "Optimisé|Système", "Optimized|System"},
      {"indexed colours", Make<TIndexForm>(), "RGManuel",
       " Palette optimisée  |8 couleurs|16 couleurs|32 couleurs|64 couleurs|128 couleurs|256 couleurs",
       " Optimized palette  |8 colors|16 colors|32 colors|64 colors|128 colors|256 colors"},
      {"indexed colours", Make<TIndexForm>(), "CBDiffusion", "Diffusion", "Diffusion"},
      {"indexed colours", Make<TIndexForm>(), "RGAuto",
       " Palette système |Monochrome|Monochrome tramé|Gris 4 couleurs|Gris 16 couleurs|Gris 256 couleurs|"
       "Windows 20 couleurs|Web 216 couleurs",
       " System palette |Monochromatic|Dithering|Grayscale 4 colors|Grayscale 16 colors|Grayscale 256 colors|"
       "Windows 20 colors|Web 216 colors"},
      {"outer shadow", Make<TOmbreExtForm>(), "Label3", "Couleur :", "Color :"},
      {"outer shadow", Make<TOmbreExtForm>(), "LblPct", "Opacité :", "Opacity :"},
      {"outer shadow", Make<TOmbreExtForm>(), "LblEpaisseur", "Largeur :", "Width :"},
      {"outer shadow", Make<TOmbreExtForm>(), "Label2", "Marge :", "Margin :"},
      {"outer shadow", Make<TOmbreExtForm>(), "RGPos", " Position |Haut / Gauche|Bas / Gauche|Haut / Droite|Bas / Droite",
       " Position |Top / Left|Bottom / Left|Top / Right|Bottom / Right"},
      {"outer shadow", Make<TOmbreExtForm>(), "GBStyle", " Style ", " Style "},
      {"outer shadow", Make<TOmbreExtForm>(), "RBPlat", "Plat", "Flat"},
      {"outer shadow", Make<TOmbreExtForm>(), "RBProgressif", "Contour progressif", "Progressive contour"},
      {"outer shadow", Make<TOmbreExtForm>(), "Label4", "Rayon :", "Radius :"},
      {"outer shadow", Make<TOmbreExtForm>(), "Label1", "Fond :", "Background :"},
      {"assemble", Make<TAssemblerForm>(), "RGPos", " Coller le contenu du presse-papiers à |Droite|Bas|Gauche|Haut",
       " Position of the pasted image |Right|Bottom|Left|Top"},
  };
  return List;
}

// The parameter is true for a run with the English pack and false for one without it.
class RecordDialogCaptions : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The texts and settings are global to the process, so each run first clears what an earlier
    // test may have loaded; without this the French run could read English words.
    ResetProgramState();
    ResetTextStore();
    if (GetParam()) {
      // A failed load ends SetUp here and the test body is skipped, while TearDown still runs and
      // clears the store.
      ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
      LanguageLoaded = true;
      // Comes after the load, so that the derived texts are composed with the pack's words already
      // in place.
      ComposeDerivedTexts();
    }
    InstallStoreTextFinder();
  }
  // Clears the same state again, so that tests run later in this process do not inherit the pack's
  // texts.
  void TearDown() override {
    ResetProgramState();
    ResetTextStore();
  }
};

TEST_P(RecordDialogCaptions, TheControlsOfTheRecordsValuesShowTheRecordsCaptions) {
  const bool English = GetParam();
  for (const TCaptionRow& Row : Rows()) {
    SCOPED_TRACE(std::string(Row.Dialog) + " " + Row.Control);
    // Each row gets a new dialog, destroyed at the end of its turn, so no row sees a control
    // changed by another. Control points into this dialog and must not outlive it.
    const std::unique_ptr<QWidget> Dialog = Row.MakeDialog();
    const auto* Control = Dialog->findChild<QWidget*>(QLatin1String(Row.Control));
    // A missing name stops the whole walk, because the next line would read through the null
    // pointer; a wrong caption is only recorded and the remaining rows are still checked.
    ASSERT_NE(Control, nullptr);
    EXPECT_EQ(Shown(Control), English ? Row.English : Row.French);
  }
}

// The skew's amount is worded by its axis: the record gives a caption for each.
TEST_P(RecordDialogCaptions, TheSkewsAmountNamesTheAxisChosen) {
  const bool English = GetParam();
  TInclinerForm Dialog;
  // The table checks this label at its starting 0%; a value of 12 shows that the label is worded
  // again when the amount changes, even though the dialog is never shown.
  Dialog.TB->setValue(12);
  EXPECT_EQ(Dialog.Lbl->text(), English ? "Skew top/bottom : 12%" : "Inclinaison haut/bas : 12%");
  // click() acts as the user does and emits clicked, which setChecked() would not, so a handler
  // tied to either signal runs.
  Dialog.RBVert->click();
  EXPECT_EQ(Dialog.Lbl->text(), English ? "Skew left/right : 12%" : "Inclinaison gauche/droite : 12%");
  // Going back shows that the wording follows the axis both ways and that the amount of 12
  // survives the two changes.
  Dialog.RBHorz->click();
  EXPECT_EQ(Dialog.Lbl->text(), English ? "Skew top/bottom : 12%" : "Inclinaison haut/bas : 12%");
}

INSTANTIATE_TEST_SUITE_P(Languages, RecordDialogCaptions, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           // GoogleTest puts this into the test's name, so it must be unique for
                           // each value and hold only letters, digits and underscores.
                           return Info.param ? std::string("EnglishPack") : std::string("WithoutPack");
                         });

}  // namespace
