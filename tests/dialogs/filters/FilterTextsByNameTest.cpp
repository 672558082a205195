// Every text a filter dialog shows is found by its name in the text store. With a finder
// that marks each text it is asked for by name, and no translator of designed wordings,
// each caption, title, entry and read-out of an opened dialog carries the mark: a text
// found only by its French wording would be left as designed.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <functional>

#include "FilterFixture.h"
#include "commands/CommandRecord.h"
#include "controls/DesignedText.h"
#include "dialogs/filters/Att.h"
#include "dialogs/filters/ChgCoul2.h"
#include "dialogs/filters/ColorConv.h"
#include "dialogs/filters/CoulTrans.h"
#include "dialogs/filters/Courbes.h"
#include "dialogs/filters/FiltreArt.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreCmp.h"
#include "dialogs/filters/FiltreDegrade.h"
#include "dialogs/filters/FiltreDiv.h"
#include "dialogs/filters/FiltreN.h"
#include "dialogs/filters/FiltreOmbre.h"
#include "dialogs/filters/FiltreOnde.h"
#include "dialogs/filters/FiltreReg.h"
#include "dialogs/filters/Histog.h"
#include "dialogs/filters/Index.h"
#include "dialogs/filters/Lens.h"
#include "dialogs/filters/Perso.h"
#include "dialogs/filters/Spir.h"
#include "dialogs/filters/TextureDlg.h"
#include "dialogs/filters/ToneRange.h"
#include "dialogs/filters/Trapez.h"
#include "dialogs/filters/TubeDlg.h"
#include "dialogs/filters/VC.h"
#include "dialogs/filters/Variante.h"
#include "dialogs/filters/WBalance.h"

namespace {

// The mark: a sign no designed text holds.
const QString kMark = QStringLiteral("\u00a7");

// The fixture swaps the store's text finder for one that marks whatever it is asked for by name,
// before a test makes its first dialog. A helper then opens a dialog, and Unmarked walks its
// widgets and returns the texts that came through without the mark. An empty list is the pass, and
// anything in it names both the control and the wording to look for.
class FilterTextsByName : public FilterDialogTest {
 protected:
  void SetUp() override {
    FilterDialogTest::SetUp();
    // A null or empty name gets an empty string back, so a lookup without a name never earns the
    // mark. With a name, "Flou" comes back as "§Flou": the designed wording stays readable in a
    // failure.
    SetStoreTextFinder([](const char* Id, const QString& Designed) { return Id && *Id ? kMark + Designed : QString(); });
  }
  void TearDown() override {
    // The finder is set through a free function and not held by the fixture, so it has to be taken
    // out here or it would stay in place for the tests that run next.
    SetStoreTextFinder(nullptr);
    FilterDialogTest::TearDown();
  }

  // The names the values of Root's record show alike in every language ("Yellow"),
  // which no pack translates.
  static QSet<QString> AnyLanguageNames(const QWidget* Root) {
    // Stays empty for a widget that is no TFilterNForm and for a dialog without a record; such
    // dialogs get no exemption at all.
    QSet<QString> Names;
    const auto* Form = dynamic_cast<const TFilterNForm*>(Root);
    // R is null both when the cast fails and when the dialog has no record, so one test covers the
    // two cases.
    if (const TCommandRecord* R = Form ? Form->CommandRecord() : nullptr)
      for (const TCommandParam& P : R->Params)
        for (const TCaption& C : P.Items)
          if (C.AnyLanguage) Names << C.French;
    return Names;
  }

  // The texts of Root with a letter that do not carry the mark, each after the name of
  // the control that shows it.
  static QStringList Unmarked(QWidget* Root) {
    // Texts without a plain Latin letter, such as an empty caption, "12" or "%", have nothing to
    // translate and are passed over. Being static, the pattern is built once for all the dialogs.
    static const QRegularExpression Letter(QStringLiteral("[A-Za-z]"));
    const QSet<QString> Names = AnyLanguageNames(Root);
    QStringList Left;
    // The mark may stand anywhere in the text, because a read-out can be put together from a found
    // text and a value. A language-neutral name must match the whole text. "§Flou" passes, "50 %"
    // has no letter, and a plain "Flou" on a control named RGFlou is listed as "RGFlou=Flou".
    const auto Check = [&](const QObject* Where, const QString& Text) {
      if (Text.contains(Letter) && !Text.contains(kMark) && !Names.contains(Text))
        Left << Where->objectName() + u'=' + Text;
    };
    // The title is checked apart because findChildren gives the descendants of Root and not Root
    // itself.
    Check(Root, Root->windowTitle());
    // The search is recursive and takes hidden widgets too, so controls on a tab page that is not
    // in front are checked as well. Each widget goes to the first branch that fits its type. A
    // list has all its entries read, not just the current one, while an editable one fits no
    // branch and its entries are left out. Menus count only when they are children of the dialog,
    // and their separators pass as they have no text.
    for (QWidget* W : Root->findChildren<QWidget*>()) {
      if (auto* L = qobject_cast<QLabel*>(W)) Check(L, L->text());
      else if (auto* B = qobject_cast<QAbstractButton*>(W)) Check(B, B->text());
      else if (auto* G = qobject_cast<QGroupBox*>(W)) Check(G, G->title());
      else if (auto* C = qobject_cast<QComboBox*>(W); C && !C->isEditable())
        for (int I = 0; I < C->count(); ++I) Check(C, C->itemText(I));
      else if (auto* T = qobject_cast<QTabWidget*>(W))
        for (int I = 0; I < T->count(); ++I) Check(T, T->tabText(I));
      else if (auto* M = qobject_cast<QMenu*>(W))
        for (const QAction* A : M->actions()) Check(A, A->text());
    }
    // The title comes first, then the controls in the order findChildren gave them.
    return Left;
  }

  // Opens a dialog of type T made afresh, as the main window's command does, and gives
  // its unmarked texts.
  template <class T>
  QStringList OpenedUnmarked() {
    // A null local pointer in each call makes CreateFormOnce build a new dialog under the marking
    // finder. Nothing here closes it; the forms go with DestroyOwnedForms in TearDown.
    T* Form = nullptr;
    // The texts are read after Open has handed over the context and shown the dialog, so captions
    // and read-outs filled in at those steps are included.
    Open(Form);
    return Unmarked(Form);
  }
  // The same for a distortion dialog, opened by the Filter menu.
  template <class T>
  QStringList OpenedDistortionUnmarked() {
    T* Form = nullptr;
    CreateFormOnce(Form);
    // The opener is set before the context and the show, so the dialog already has it when those
    // run. Unlike Open, this path prepares no undo step.
    Form->SetOpener(TDistortOpener::doFilter);
    Form->SetContext(FakeDialogContext(*Fake, Form->windowTitle()));
    Form->show();
    return Unmarked(Form);
  }
};

// To cover another dialog, add a row with a label for the failure message and the helper that fits
// how it opens: the distortion helper needs a type with SetOpener.
TEST_F(FilterTextsByName, EveryTextOfAnOpenedFilterDialogIsFoundByItsName) {
  // The rows hold functions, so building the table opens nothing; each dialog is made when the
  // loop calls its entry.
  const std::vector<std::pair<const char*, std::function<QStringList()>>> Dialogs = {
      {"fade", [this] { return OpenedUnmarked<TAttenuerForm>(); }},
      {"colour range", [this] { return OpenedUnmarked<TChgCouleur2Form>(); }},
      {"swap", [this] { return OpenedUnmarked<TSwapRGBForm>(); }},
      {"duotone", [this] { return OpenedUnmarked<TDuotoneForm>(); }},
      {"coloured layer", [this] { return OpenedUnmarked<TColoredLayerForm>(); }},
      {"replace colour", [this] { return OpenedUnmarked<TReplaceColorForm>(); }},
      {"grey", [this] { return OpenedUnmarked<TGrayForm>(); }},
      {"partial desaturation", [this] { return OpenedUnmarked<TPartialDesat>(); }},
      {"key colour", [this] { return OpenedUnmarked<TCouleurTransForm>(); }},
      {"curves", [this] { return OpenedUnmarked<TCourbesForm>(); }},
      {"charcoal", [this] { return OpenedUnmarked<TCharcoalForm>(); }},
      {"aqua", [this] { return OpenedUnmarked<TAquaForm>(); }},
      {"frame", [this] { return OpenedUnmarked<TFrameForm>(); }},
      {"slide", [this] { return OpenedUnmarked<TSlideForm>(); }},
      {"3D button", [this] { return OpenedUnmarked<TButton3DForm>(); }},
      {"3D frame", [this] { return OpenedUnmarked<TFrame3DForm>(); }},
      {"alpha opacity", [this] { return OpenedUnmarked<TAlphaOpacity>(); }},
      {"alpha gradient", [this] { return OpenedUnmarked<TAlphaGradientForm>(); }},
      {"alpha colour", [this] { return OpenedUnmarked<TAlphaColorForm>(); }},
      {"alpha contour", [this] { return OpenedUnmarked<TAlphaProgContour>(); }},
      {"gradient", [this] { return OpenedUnmarked<TGradientForm>(); }},
      {"puzzle", [this] { return OpenedUnmarked<TPuzzleForm>(); }},
      {"grid", [this] { return OpenedUnmarked<TGridForm>(); }},
      {"cross stitch", [this] { return OpenedUnmarked<TCrossPointForm>(); }},
      {"shadow", [this] { return OpenedUnmarked<TShadowForm>(); }},
      {"progressive contour", [this] { return OpenedUnmarked<TProgCtrForm>(); }},
      {"3D border", [this] { return OpenedUnmarked<TBorder3DForm>(); }},
      {"radial mask", [this] { return OpenedUnmarked<TRadialMaskForm>(); }},
      {"wide angle", [this] { return OpenedUnmarked<TFisheyeForm>(); }},
      {"custom adjustment", [this] { return OpenedUnmarked<TCustomRegForm>(); }},
      {"RGB", [this] { return OpenedUnmarked<TRGBForm>(); }},
      {"box blur", [this] { return OpenedUnmarked<TBoxBlurForm>(); }},
      {"relief", [this] { return OpenedUnmarked<TReliefForm>(); }},
      {"denoise", [this] { return OpenedUnmarked<TDeNoiseForm>(); }},
      {"levels", [this] { return OpenedUnmarked<THistogForm>(); }},
      {"indexed colours", [this] { return OpenedUnmarked<TIndexForm>(); }},
      {"custom kernel", [this] { return OpenedUnmarked<TPersoForm>(); }},
      {"texture", [this] { return OpenedUnmarked<TTextureForm>(); }},
      {"tone levels", [this] { return OpenedUnmarked<TLevelsForm>(); }},
      {"tone levels ex", [this] { return OpenedUnmarked<TLevelsExForm>(); }},
      {"tube", [this] { return OpenedUnmarked<TTubeForm>(); }},
      {"mask effect", [this] { return OpenedUnmarked<TVCForm>(); }},
      {"variation", [this] { return OpenedUnmarked<TVarianteForm>(); }},
      {"white balance", [this] { return OpenedUnmarked<TWBalanceForm>(); }},
      {"trapezoid", [this] { return OpenedDistortionUnmarked<TTrapezForm>(); }},
      {"twirl", [this] { return OpenedDistortionUnmarked<TTwirlForm>(); }},
      {"lens", [this] { return OpenedDistortionUnmarked<TLensForm>(); }},
  };
  // Comparing with an empty list makes a failure print every offending control and text of that
  // dialog, and EXPECT lets the loop go on to the remaining ones.
  for (const auto& [Name, Left] : Dialogs) EXPECT_EQ(Left(), QStringList()) << Name;
}

}  // namespace
