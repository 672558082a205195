// With the English pack read at start, a walk through every menu, popup, palette page and
// dialog built so far finds no French caption left, except those the pack has no text for.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <iostream>

#include "PaletteFixture.h"
#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "controls/MyMsgDlg.h"
#include "extensions/DerivedTexts.h"
#include "extensions/DesignedCaptions.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/TextStore.h"
#include "explorer/Explore.h"
#include "shell/ExplorerPart.h"
#include "shell/MenuCatalogue.h"

namespace {

// A text reads as French when it has a letter English does not use, or a French word.
bool LooksFrench(const QString& Text) {
  static const QString Letters = QString::fromUtf8("éèêëàâçîïôûùœÉÈÊÀÂÇÎÔ");
  for (const QChar C : Text)
    if (Letters.contains(C)) return true;
  static const QSet<QString> Words = [] {
    QSet<QString> W;
    for (const char* S : {"de", "du", "des", "le", "la", "les", "et", "un", "une", "avec", "pour", "sur",
                          "au", "aux", "en", "calque", "calques", "couleur", "couleurs", "annuler", "fond", "taille",
                          "largeur", "hauteur", "rayon", "niveau", "seuil", "motif", "nouveau", "nouvelle",
                          "fichier", "tous", "toutes", "pouces", "gauche", "droite", "haut", "bas", "teinte",
                          "flou", "texte", "police", "gras", "italique", "module", "externe", "manuel", "frange",
                          "lisser", "masque", "ombre", "contour", "remplissage", "mode", "noires", "blanches",
                          "lignes", "filtre", "fermer", "ouvrir", "enregistrer", "coller", "copier", "effacer",
                          "aucun", "aucune", "gris", "palette", "optimiser", "forme", "saisie", "interligne",
                          "espacement", "dupliquer", "supprimer", "fusionner", "renommer", "afficher", "masquer",
                          "limites", "autres", "autre", "plat", "trame", "zone", "travail", "numériser"})
      W.insert(QString::fromLatin1(S));
    // Words English shares.
    W.remove(QStringLiteral("mode"));
    W.remove(QStringLiteral("palette"));
    W.remove(QStringLiteral("contour"));
    return W;
  }();
  static const QRegularExpression Word(QStringLiteral("[A-Za-z]+"));
  for (auto It = Word.globalMatch(Text); It.hasNext();)
    if (Words.contains(It.next().captured(0).toLower())) return true;
  return false;
}

// One French text seen: where, and the text.
struct TSeen {
  QString Where, Text;
};

// The captions of a widget and of every control in it that the user can see there:
// window title, labels, buttons, group titles, list entries, tabs and the menus it owns.
void CaptionsOf(QWidget* Root, const QString& Where, std::vector<TSeen>& Out) {
  const auto Note = [&](const QString& What, const QString& Text) {
    const QString T = QString(Text).remove(u'&');
    if (!T.trimmed().isEmpty() && LooksFrench(T)) Out.push_back({Where + QStringLiteral(" / ") + What, T});
  };
  if (Root->isWindow()) Note(QStringLiteral("title"), Root->windowTitle());
  QList<QWidget*> Widgets = Root->findChildren<QWidget*>();
  Widgets.prepend(Root);
  for (QWidget* W : Widgets) {
    // A control hidden on purpose is no caption seen; a control on a tab not in front is.
    if (W->isHidden() && !qobject_cast<QMenu*>(W)) continue;
    const QString Name = W->objectName();
    if (auto* L = qobject_cast<QLabel*>(W)) {
      Note(Name, L->text());
    } else if (auto* B = qobject_cast<QAbstractButton*>(W)) {
      Note(Name, B->text());
      Note(Name + QStringLiteral(" (hint)"), B->toolTip());
    } else if (auto* G = qobject_cast<QGroupBox*>(W)) {
      Note(Name, G->title());
    } else if (auto* C = qobject_cast<QComboBox*>(W)) {
      if (C->isEditable()) continue;
      for (int I = 0; I < C->count(); ++I) Note(Name, C->itemText(I));
    } else if (auto* Tabs = qobject_cast<QTabWidget*>(W)) {
      for (int I = 0; I < Tabs->count(); ++I) Note(Name, Tabs->tabText(I));
    } else if (auto* M = qobject_cast<QMenu*>(W)) {
      for (QAction* A : M->actions())
        if (!A->isSeparator()) Note(Name + u'/' + A->objectName(), A->text());
    }
  }
}

// The French captions the pack has no text for, by the widget or item that shows them.
const char* const NoPackText[][2] = {
    {"CBOptions", "Appliquer les options de calque"},
};

class FrenchLeftTest : public ShellTest {
 protected:
  TOutilsForm* P = nullptr;

  // The window as the program starts it: the pack read while it is made, the tools
  // palette installed after it, a picture open.
  void SetUp() override {
    ShellTest::SetUp();
    ResetLanguageState();
    ResetTextStore();
    FakeParts.FindTranslation = [] {
      return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
    };
    P = ShowWithToolsPalette(MakeForm());
    ASSERT_NE(P, nullptr);
    // The image explorer, installed after the window as the program does.
    InstallExplorerPart(Form.get());
    auto Pic = gwtest::TestPicture(200, 120, 7);
    Form->NouvelleImage(Pic.get(), QStringLiteral("/p/picture.png"), TImageSourceType::srcFile, 0);
    QCoreApplication::processEvents();
    CatchMessageBoxes();
    Answer = mrCancel;
  }
  void TearDown() override {
    DestroyOwnedForms();
    RemoveExplorerPart();
    RemoveToolsPalette();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }

  // The dialogs on screen now (message boxes aside), each noted and closed.
  void NoteAndCloseDialogs(const QString& Opener, std::vector<TSeen>& Out) {
    for (QWidget* W : QApplication::topLevelWidgets()) {
      auto* D = qobject_cast<QDialog*>(W);
      if (!D || !D->isVisible() || dynamic_cast<TMsgDlgForm*>(D)) continue;
      CaptionsOf(D, Opener + QStringLiteral(" > ") + D->objectName(), Out);
      ++DialogsSeen;
      D->reject();
      D->hide();
    }
  }

  // Runs an item and notes the dialogs it opens, modal ones included.
  void OpenAndNote(QAction* A, std::vector<TSeen>& Out) {
    const QString Opener = A->objectName();
    bool Running = true;
    std::function<void()> Poll;
    Poll = [&] {
      if (!Running) return;
      NoteAndCloseDialogs(Opener, Out);
      QTimer::singleShot(20, Form.get(), Poll);
    };
    QTimer::singleShot(0, Form.get(), Poll);
    A->trigger();
    Running = false;
    QCoreApplication::processEvents();
    NoteAndCloseDialogs(Opener, Out);
  }

  int DialogsSeen = 0;
};

bool NoPackTextFor(const TSeen& S) {
  for (const auto& [Where, Text] : NoPackText)
    if (S.Where.contains(QLatin1String(Where)) && S.Text == QString::fromUtf8(Text)) return true;
  return false;
}

std::string Listing(const std::vector<TSeen>& L) {
  std::string Out;
  for (const TSeen& S : L) Out += (S.Where + QStringLiteral(": \"") + S.Text + QStringLiteral("\"\n")).toStdString();
  return Out;
}

TEST(LooksFrenchTest, TellsFrenchCaptionsFromEnglishOnes) {
  for (const char* French : {"Aperçu direct", "Annuler", "Rayon : 3 pixels", "Calque 1", "Module externe",
                             "Taille de l'image", "Tous les calques", "Undo Dupliquer"})
    EXPECT_TRUE(LooksFrench(QString::fromUtf8(French))) << French;
  for (const char* English : {"Direct preview", "Cancel", "Radius : 3 pixels", "Layer 1", "Filter plug-ins",
                              "Image size", "All layers", "Undo Duplicate", "Ok", "800 x 600", "Image", "Options"})
    EXPECT_FALSE(LooksFrench(QString::fromUtf8(English))) << English;
}

// Menus, popups and the palette pages.
TEST_F(FrenchLeftTest, MenusPopupsAndPalettePagesSpeakThePackLanguage) {
  ASSERT_TRUE(LanguageLoaded);
  Form->UpdateMenuStates();
  std::vector<TSeen> Seen;
  for (QMenu* M : Form->findChildren<QMenu*>()) {
    // The palette's menus are walked with its pages.
    bool Palette = false;
    for (QObject* O = M; O; O = O->parent()) Palette = Palette || O == P;
    if (Palette) continue;
    emit M->aboutToShow();
    for (QAction* A : M->actions())
      if (!A->isSeparator() && !A->text().isEmpty()) {
        const QString T = QString(A->text()).remove(u'&');
        if (LooksFrench(T)) Seen.push_back({A->objectName().isEmpty() ? M->objectName() : A->objectName(), T});
      }
  }
  std::vector<TSeen> Palette;
  CaptionsOf(P, QStringLiteral("palette"), Palette);
  std::vector<TSeen> Left;
  for (const TSeen& S : Seen)
    if (!NoPackTextFor(S)) Left.push_back(S);
  EXPECT_TRUE(Left.empty()) << Listing(Left);
  for (const TSeen& S : Palette)
    if (!NoPackTextFor(S)) Left.push_back(S);
  EXPECT_TRUE(Left.empty()) << Listing(Left);
}

// The hints of every toolbar button, of the palette's buttons and of the image explorer's
// buttons, and the explorer's popup.
TEST_F(FrenchLeftTest, HintsAndTheExplorerSpeakThePackLanguage) {
  ASSERT_TRUE(LanguageLoaded);
  std::vector<TSeen> Seen;
  int Hints = 0;
  for (QToolBar* Bar : Form->findChildren<QToolBar*>()) {
    for (QAction* A : Bar->actions()) {
      if (A->isSeparator() || A->toolTip().isEmpty()) continue;
      ++Hints;
      const QString T = QString(A->toolTip()).remove(u'&');
      if (LooksFrench(T)) Seen.push_back({Bar->objectName() + u'/' + A->objectName(), T});
    }
  }
  EXPECT_GT(Hints, 40);
  EXPECT_EQ(Form->MenuItem("BtnNew")->toolTip(), QStringLiteral("New [Ctrl+N]"));
  EXPECT_EQ(Form->MenuItem("BtnZone")->toolTip(), QStringLiteral("Canvas size [Shift+H]"));
  EXPECT_EQ(Form->MenuItem("BtnLumMoins")->toolTip(), QStringLiteral("Brightness (-)"));
  EXPECT_EQ(Form->MenuItem("BtnZoomPlus")->toolTip(), QStringLiteral("Zoom in [+]"));
  ShellPart<IImageExplorerPart>().ShowImageExplorer();
  QCoreApplication::processEvents();
  TExplorForm* E = ExplorerForm();
  ASSERT_NE(E, nullptr);
  for (QMenu* M : E->findChildren<QMenu*>()) emit M->aboutToShow();
  CaptionsOf(E, QStringLiteral("explorer"), Seen);
  std::vector<TSeen> Left;
  for (const TSeen& S : Seen)
    if (!NoPackTextFor(S)) Left.push_back(S);
  EXPECT_TRUE(Left.empty()) << Listing(Left);
}

// Without a pack the menus, hints and dialogs keep their French.
class FrenchWithoutPackTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetLanguageState();
    FakeParts.FindTranslation = [] { return LanguageLoaded = false; };
    MakeForm();
  }
  void TearDown() override {
    ShellTest::TearDown();
    ResetLanguageState();
  }
};

TEST_F(FrenchWithoutPackTest, MenusAndHintsKeepTheirDesignedCaptions) {
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  int Checked = 0;
  for (int I = 0; I < Count; ++I) {
    const TMenuEntry& E = Entries[I];
    if (E.Kind == TMenuKind::mkSeparator || !*E.Caption) continue;
    QAction* A = Form->MenuItem(E.Name);
    // The ratio items and the open-layer item are named by their commands.
    const QString Name = QString::fromLatin1(E.Name);
    if (!A || Name.startsWith(QLatin1String("MenuSelAdapter")) || Name == QLatin1String("MenuOuvrirCalqueAvec1")) continue;
    ++Checked;
    EXPECT_EQ(QString(A->text()).remove(u'&'), QString::fromUtf8(E.Caption).remove(u'&')) << E.Name;
  }
  EXPECT_GT(Checked, 300);
  EXPECT_EQ(Form->MenuItem("BtnNew")->toolTip(), QStringLiteral("Nouveau [Ctrl+N]"));
  EXPECT_EQ(Form->MenuItem("BtnRedim")->toolTip(), QStringLiteral("Taille de l'image [Ctrl+H]"));
  EXPECT_EQ(Form->MenuItem("BtnZone")->toolTip(), QStringLiteral("Taille de la zone de travail [Maj+H]"));
  EXPECT_EQ(Form->MenuItem("BtnLumMoins")->toolTip(), QString::fromUtf8("Luminosité (-)"));
  EXPECT_EQ(Form->MenuItem("BtnZoomPlus")->toolTip(), QStringLiteral("Zoom avant [+]"));
  EXPECT_EQ(Form->MenuItem("MenuSelAdapter1")->text(), QStringLiteral("Format 2:1"));
  EXPECT_EQ(GetTrDlgBatch5, QStringLiteral("Voulez-vous annuler le traitement par lots ?"));
  EXPECT_EQ(DerivedAmountFormat, QStringLiteral("Gain : %d%%"));
}

// Every dialog that a menu item opens.
TEST_F(FrenchLeftTest, EveryDialogSpeaksThePackLanguage) {
  ASSERT_TRUE(LanguageLoaded);
  // A second layer and a selection, so that the layer and selection dialogs open.
  Form->UpdateMenuStates();
  Form->MenuItem("MenuCalqueDupliquer")->trigger();
  Form->UpdateMenuStates();
  Form->MenuItem("MenuSelTout")->trigger();
  Form->UpdateMenuStates();
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  std::vector<TSeen> Seen;
  // The item that leaves the program is not run.
  const QSet<QString> NotRun = {QStringLiteral("MenuFichierQuitter")};
  for (int I = 0; I < Count; ++I) {
    const TMenuEntry& E = Entries[I];
    const QString Caption = QString::fromUtf8(E.Caption);
    const QString Name = QString::fromLatin1(E.Name);
    if (E.Kind != TMenuKind::mkItem || NotRun.contains(Name)) continue;
    if (!Caption.endsWith(QLatin1String("...")) && Name != QLatin1String("MenuAttenuer") &&
        Name != QLatin1String("MenuAproposGlimmerwork"))
      continue;
    QAction* A = Form->MenuItem(E.Name);
    if (!A) continue;
    Form->UpdateMenuStates();
    if (!A->isEnabled()) continue;
    OpenAndNote(A, Seen);
  }
  EXPECT_GT(DialogsSeen, 20);
  std::vector<TSeen> Left;
  for (const TSeen& S : Seen)
    if (!NoPackTextFor(S)) Left.push_back(S);
  EXPECT_TRUE(Left.empty()) << Left.size() << " French captions left:\n" << Listing(Left);
}

}  // namespace
