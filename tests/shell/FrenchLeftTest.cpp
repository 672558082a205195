// With the English pack read at start, a walk through every menu, popup, toolbar hint,
// palette page, dialog and message box finds no French text left. The walk is made twice,
// on a window started afresh each time: without a pack, which gives the designed French
// text of every place, then with the English pack. A text seen with the pack is French
// when it is none of the pack's English texts and it is a built-in French text of the
// store, a designed French caption or format of the dialogs, a command's caption (of
// itself, its values or their items), a menu item's designed caption, or it reads as
// French, or it is still what the same place shows without a pack and has a word that is
// neither English (a word of the pack's texts) nor in a short list of words both
// languages share. Qt's own dialogs and widgets are not ours and are skipped.
#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <map>

#include "PaletteFixture.h"
#include "commands/CommandRecord.h"
#include "commands/CommandRegistry.h"
#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "controls/MyMsgDlg.h"
#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/StoreTextFinder.h"
#include "texts/DesignedTexts.h"
#include "texts/TextStore.h"
#include "explorer/Explore.h"
#include "shell/ExplorerPart.h"
#include "shell/MenuCatalogue.h"
#include "controls/SpeedButton.h"
#include "shell/Prefs.h"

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

// A caption's core: without accelerator marks, outer blanks, a closing "..." or ":".
QString Core(const QString& Text) {
  QString S = QString(Text).remove(u'&').trimmed();
  if (S.endsWith(QLatin1String("..."))) S.chop(3);
  if (S.endsWith(u':')) S.chop(1);
  return S.trimmed();
}

// Texts both languages write alike that no text of the pack gives, by their core: names,
// symbols and words spelt the same in English and French.
const char* const SameInBoth[] = {
    // The names of the program, its companions, the systems and the file formats.
    "Glimmerwork", "Veilcraft", "Clearsheet", "Tandem", "Twain", "Windows", "Fusion", "Bitmap", "BMP", "NTSC",
    "PAL", "SECAM", "DVD",
    // Words spelt alike in both languages, colour names among them.
    "Forum", "Radial", "Zigzag", "Lasso", "Web", "Copies", "Fuchsia", "Aqua", "Version",
    // Units and symbols, and the sample text of the font previews.
    "dpi", "Dpi", "pixels", "pixel", "cm", "bit", "AbZ", "AbYz",
    // The about box's copyright notice, in English in every language.
    "The Glimmerwork developers. All rights reserved.",
};

bool SharedText(const QString& CoreText) {
  static const QSet<QString> Set = [] {
    QSet<QString> S;
    for (const char* T : SameInBoth) S.insert(QString::fromUtf8(T));
    return S;
  }();
  return Set.contains(CoreText);
}

// A text with no word (numbers, sizes such as "200 x 120", symbols, a letter alone such
// as a button's glyph or an axis) speaks no language, nor does a path, an address, a file
// name, the name of a font or the program's (a message box's title).
bool NoLanguage(const QString& Text) {
  if (Text == QCoreApplication::applicationName()) return true;
  static const QRegularExpression Size(QStringLiteral("\\d+\\s*x\\s*\\d+"));
  static const QRegularExpression FileName(QStringLiteral("^[\\w-]+\\.[A-Za-z]{2,4}$"));
  static const QRegularExpression Word(QStringLiteral("\\p{L}{2,}"));
  if (Text.startsWith(u'/') || Text.contains(QLatin1String("://")) || FileName.match(Text).hasMatch()) return true;
  static const QSet<QString> Fonts = [] {
    const QStringList F = QFontDatabase::families();
    return QSet<QString>(F.begin(), F.end());
  }();
  if (Fonts.contains(Text)) return true;
  return !QString(Text).remove(Size).contains(Word);
}

// The words of a text (runs of two letters or more), file extensions ("*.gwi", ".jpg") aside.
QStringList WordsOf(const QString& Text) {
  static const QRegularExpression Extension(QStringLiteral("\\*?\\.\\w+"));
  static const QRegularExpression Word(QStringLiteral("\\p{L}{2,}"));
  QStringList L;
  for (auto It = Word.globalMatch(QString(Text).remove(Extension)); It.hasNext();) L << It.next().captured(0);
  return L;
}

// A set of texts by their cores, formats among them as patterns (their fixed parts in
// place, anything for their placeholders). Compared without regard to case: a capital
// changes no language.
class TTextSet {
 public:
  void Add(const QString& Text) {
    for (const QString& Line : QString(Text).replace(u'\r', u'\n').split(u'\n')) AddLine(Line);
  }
  // The pattern or text of the set Text matches, or an empty text.
  QString Match(const QString& Text) const {
    const QString C = Core(Text);
    if (Plain.contains(C.toLower())) return C;
    for (const QRegularExpression& F : Formats)
      if (F.match(QString(Text).remove(u'&').trimmed()).hasMatch()) return F.pattern();
    return QString();
  }

 private:
  void AddLine(const QString& Line) {
    const QString C = Core(Line);
    if (C.isEmpty()) return;
    if (!C.contains(u'%')) {
      Plain.insert(C.toLower());
      return;
    }
    // Only a format with a word of its own tells a language.
    static const QRegularExpression Placeholder(QStringLiteral("%(%|\\.?[0-9]*[dsf])"));
    QString Fixed = C;
    Fixed.remove(Placeholder);
    if (Fixed.count(QRegularExpression(QStringLiteral("\\p{L}"))) < 3) return;
    QString Pattern;
    qsizetype From = 0;
    for (auto It = Placeholder.globalMatch(C); It.hasNext();) {
      const QRegularExpressionMatch M = It.next();
      Pattern += QRegularExpression::escape(C.mid(From, M.capturedStart() - From));
      Pattern += M.captured(0) == QLatin1String("%%") ? QStringLiteral("%") : QStringLiteral(".*");
      From = M.capturedEnd();
    }
    Pattern += QRegularExpression::escape(C.mid(From));
    Formats.emplace_back(QRegularExpression::anchoredPattern(Pattern + QStringLiteral("(\\s*(\\.\\.\\.|:))?")),
                         QRegularExpression::CaseInsensitiveOption);
  }

  QSet<QString> Plain;
  std::vector<QRegularExpression> Formats;

 public:
  // The words of the texts of the set, lower case.
  QSet<QString> Words() const {
    QSet<QString> W;
    for (const QString& P : Plain)
      for (const QString& Word : WordsOf(P)) W.insert(Word);
    return W;
  }
};

// One text seen: where, and the text.
struct TSeen {
  QString Where, Text;
};
using TSeenList = std::vector<TSeen>;

// Widgets Qt makes for its own dialogs (file, colour, font and input dialogs, message
// boxes) carry Qt's texts, not ours; of a file dialog only the title, the file types and
// what the program adds (its controls are named with a capital) are ours.
bool QtsOwn(const QWidget* W, const QWidget* Root) {
  for (const QWidget* P = W; P && P != Root->parentWidget(); P = P->parentWidget()) {
    if (qobject_cast<const QColorDialog*>(P) || qobject_cast<const QFontDialog*>(P) ||
        qobject_cast<const QInputDialog*>(P) || qobject_cast<const QMessageBox*>(P))
      return true;
    if (qobject_cast<const QFileDialog*>(P)) {
      if (W == P || W->objectName() == QLatin1String("fileTypeCombo")) return false;
      for (const QWidget* O = W; O != P; O = O->parentWidget())
        if (!O->objectName().isEmpty() && O->objectName().at(0).isUpper()) return false;
      return true;
    }
  }
  return false;
}

// The texts a widget and every control in it show: window title, labels, buttons and
// their hints, group titles, list entries, tabs and the menus it owns.
void CaptionsOf(QWidget* Root, const QString& Where, TSeenList& Out) {
  const auto Note = [&](const QString& What, const QString& Text) {
    if (!Text.trimmed().isEmpty()) Out.push_back({Where + QStringLiteral(" / ") + What, Text});
  };
  QList<QWidget*> Widgets = Root->findChildren<QWidget*>();
  Widgets.prepend(Root);
  for (QWidget* W : Widgets) {
    // A control hidden on purpose is no text seen; a control on a tab not in front is,
    // and so is a message box about to show.
    if (W != Root && W->isHidden() && !qobject_cast<QMenu*>(W)) continue;
    if (QtsOwn(W, Root)) continue;
    const QString Name = W->objectName();
    if (W->isWindow()) Note(QStringLiteral("title"), W->windowTitle());
    if (auto* L = qobject_cast<QLabel*>(W)) {
      Note(Name, L->text());
      Note(Name + QStringLiteral(" (hint)"), L->toolTip());
    } else if (auto* B = qobject_cast<QAbstractButton*>(W)) {
      Note(Name, B->text());
      Note(Name + QStringLiteral(" (hint)"), B->toolTip());
    } else if (auto* G = qobject_cast<QGroupBox*>(W)) {
      Note(Name, G->title());
    } else if (auto* C = qobject_cast<QComboBox*>(W)) {
      // An editable combo holds what the user typed; the items of a drawn one are
      // drawn samples (line styles, brushes, fonts).
      const bool Drawn = C->itemDelegate() && C->itemDelegate()->objectName() == QLatin1String("ComboItemDrawer");
      if (C->isEditable() || Drawn) continue;
      for (int I = 0; I < C->count(); ++I) Note(Name, C->itemText(I));
    } else if (auto* List = qobject_cast<QListWidget*>(W)) {
      for (int I = 0; I < List->count(); ++I) Note(Name, List->item(I)->text());
    } else if (auto* Tabs = qobject_cast<QTabWidget*>(W)) {
      for (int I = 0; I < Tabs->count(); ++I) Note(Name, Tabs->tabText(I));
    } else if (auto* M = qobject_cast<QMenu*>(W)) {
      for (QAction* A : M->actions())
        if (!A->isSeparator()) Note(Name + u'/' + A->objectName(), A->text());
    }
  }
}

// What the user must not see with the English pack, and what the pack says.
//
// French: the store's built-in texts (formats as patterns), the designed captions and
// formats of the dialogs, and the menu items' designed captions. English: every text of
// the store as the pack set it and every designed text as the pack answers it. A text
// seen is French when it is no English text and is a French one, or reads as French, or
// shows what the same place shows without a pack with a word that is neither a word of
// the pack's English nor one both languages share. "<word> : <value>" is judged by its
// word.
class TFrenchTexts {
 public:
  // Made while the English pack is applied.
  TFrenchTexts() {
    for (const TStoreText& T : StoreTexts()) {
      if (T.BuiltIn) French.Add(QString::fromUtf8(T.BuiltIn));
      if (!T.Text->isEmpty()) English.Add(*T.Text);
    }
    // The windows' designed texts, each by the text of the store it names.
    // A designed text that names no text of the store is one no pack gives: it reads the
    // same in every language unless it reads as French.
    for (const TDesignedText& T : AllDesignedTexts()) {
      if (!T.Id) continue;
      French.Add(T.Designed());
      English.Add(StoreTextById(T.Id, T.Designed()));
    }
    // The commands' captions, of their values and of their choices' items.
    const auto AddCaption = [this](const TCaption& C) {
      if (C.AnyLanguage || C.isEmpty()) return;
      French.Add(C.French);
      English.Add(StoreTextById(C.Id, C.French));
    };
    for (const TCommandRecord* R : RegisteredCommands()) {
      AddCaption(R->Caption);
      for (const TCommandParam& P : R->Params) {
        AddCaption(P.Caption);
        for (const TCaption& Item : P.Items) AddCaption(Item);
      }
    }
    int Count = 0;
    const TMenuEntry* Entries = MenuCatalogue(Count);
    for (int I = 0; I < Count; ++I) French.Add(QString::fromUtf8(Entries[I].Caption));
    EnglishWords = English.Words();
    for (const char* S : SameInBoth)
      for (const QString& Word : WordsOf(QString::fromUtf8(S))) EnglishWords.insert(Word.toLower());
    // Dates are written in the system's locale, whatever the pack.
    const QLocale L;
    for (int M = 1; M <= 12; ++M)
      for (const QString& Name : {L.monthName(M, QLocale::ShortFormat), L.monthName(M), L.standaloneMonthName(M, QLocale::ShortFormat)})
        for (const QString& Word : WordsOf(Name)) EnglishWords.insert(Word.toLower());
    for (int D = 1; D <= 7; ++D)
      for (const QString& Name : {L.dayName(D, QLocale::ShortFormat), L.dayName(D)})
        for (const QString& Word : WordsOf(Name)) EnglishWords.insert(Word.toLower());
  }

  // Why Text is French, or an empty text when it is not. AsDesigned: Text is what the
  // same place shows without a pack.
  QString Why(const QString& Text, bool AsDesigned = false) const {
    static const QRegularExpression Value(QStringLiteral("^(.*\\S)\\s+[:=]\\s+([^\\p{L}]*)$"));
    for (const QString& Line : QString(Text).replace(u'\r', u'\n').split(u'\n')) {
      const QString C = Core(Line);
      if (NoLanguage(C) || SharedText(C) || !English.Match(Line).isEmpty()) continue;
      const QRegularExpressionMatch V = Value.match(C);
      if (V.hasMatch() && (NoLanguage(V.captured(1)) || !English.Match(V.captured(1)).isEmpty())) continue;
      if (const QString F = French.Match(Line); !F.isEmpty())
        return QStringLiteral("a French text of the store or a designed one: ") + F;
      if (V.hasMatch() && !French.Match(V.captured(1)).isEmpty())
        return QStringLiteral("a French text of the store or a designed one before its value");
      if (LooksFrench(Line)) return QStringLiteral("reads as French");
      if (AsDesigned) {
        QStringList Foreign;
        for (const QString& Word : WordsOf(C))
          if (!EnglishWords.contains(Word.toLower())) Foreign << Word;
        if (!Foreign.isEmpty()) return QStringLiteral("as without a pack, with ") + Foreign.join(u' ');
      }
    }
    return QString();
  }

 private:
  TTextSet French, English;
  QSet<QString> EnglishWords;
};

// The texts seen with the pack that are French: where, the text and why.
std::string FrenchLeft(const TSeenList& French, const TSeenList& English, const TFrenchTexts& Reference) {
  std::map<QString, QSet<QString>> Designed;
  for (const TSeen& S : French) Designed[S.Where].insert(QString(S.Text).remove(u'&').trimmed());
  std::string Out;
  int Count = 0;
  for (const TSeen& S : English) {
    const QString Text = QString(S.Text).remove(u'&').trimmed();
    const auto It = Designed.find(S.Where);
    const QString Why = Reference.Why(Text, It != Designed.end() && It->second.contains(Text));
    if (Why.isEmpty()) continue;
    ++Count;
    Out += (S.Where + QStringLiteral(": \"") + Text + QStringLiteral("\" (") + Why + QStringLiteral(")\n")).toStdString();
  }
  return Count ? std::to_string(Count) + " French texts left:\n" + Out : std::string();
}

class FrenchLeftTest : public ShellTest {
 protected:
  TOutilsForm* P = nullptr;
  int DialogsSeen = 0;
  bool Running = false;

  void TearDown() override {
    Stop();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }

  // The window as the program starts it, with the English pack read while it is made
  // when English is set: the tools palette installed after it, the image explorer too,
  // a picture open.
  void Start(bool English) {
    ResetLanguageState();
    ResetTextStore();
    if (English)
      FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
    else
      FakeParts.FindTranslation = [] { return LanguageLoaded = false; };
    P = ShowWithToolsPalette(MakeForm());
    ASSERT_NE(P, nullptr);
    InstallExplorerPart(Form.get());
    auto Pic = gwtest::TestPicture(200, 120, 7);
    Form->NouvelleImage(Pic.get(), QStringLiteral("/p/picture.png"), TImageSourceType::srcFile, 0);
    QCoreApplication::processEvents();
    CatchMessageBoxes();
    Answer = mrCancel;
    Running = true;
    ASSERT_EQ(LanguageLoaded, English);
  }
  void Stop() {
    if (!Running) return;
    Running = false;
    DestroyOwnedForms();
    RemoveExplorerPart();
    RemoveToolsPalette();
  }

  // Walk without a pack, then with the English pack, each on a window started afresh
  // on settings of its own; the texts of each, and those that are French with the pack.
  std::string WalkBoth(const std::function<void(TSeenList&)>& Walk) {
    TSeenList French, English;
    Start(false);
    if (HasFatalFailure()) return "no window";
    Walk(French);
    Stop();
    ShellTest::TearDown();
    for (const QString& Name : QDir(Dir.path()).entryList(QDir::Files)) QFile::remove(Dir.filePath(Name));
    ShellTest::SetUp();
    Start(true);
    if (HasFatalFailure()) return "no window";
    Walk(English);
    EXPECT_GT(French.size(), 20u);
    EXPECT_GT(English.size(), 20u);
    return FrenchLeft(French, English, TFrenchTexts());
  }

  // The menus of the main window and its popups (the palette's are walked with it),
  // each brought up to date as it opens, and the palette's pages.
  void MenusAndPalette(TSeenList& Out) {
    Form->UpdateMenuStates();
    for (QMenu* M : Form->findChildren<QMenu*>()) {
      bool Palette = false;
      for (QObject* O = M; O; O = O->parent()) Palette = Palette || O == P;
      // The system menu of a document's window is Qt's.
      if (Palette || (M->objectName().isEmpty() && qobject_cast<QMdiSubWindow*>(M->parentWidget()))) continue;
      emit M->aboutToShow();
      for (QAction* A : M->actions())
        if (!A->isSeparator() && !A->text().isEmpty())
          Out.push_back({M->objectName() + u'/' + A->objectName(), A->text()});
    }
    CaptionsOf(P, QStringLiteral("palette"), Out);
  }

  // The hints of every toolbar button, and the image explorer with its popup.
  void HintsAndExplorer(TSeenList& Out) {
    int Hints = 0;
    for (QToolBar* Bar : Form->findChildren<QToolBar*>())
      for (QAction* A : Bar->actions()) {
        if (A->isSeparator() || A->toolTip().isEmpty()) continue;
        ++Hints;
        Out.push_back({Bar->objectName() + u'/' + A->objectName(), A->toolTip()});
      }
    EXPECT_GT(Hints, 40);
    ShellPart<IImageExplorerPart>().ShowImageExplorer();
    QCoreApplication::processEvents();
    TExplorForm* E = ExplorerForm();
    ASSERT_NE(E, nullptr);
    for (QMenu* M : E->findChildren<QMenu*>()) emit M->aboutToShow();
    CaptionsOf(E, QStringLiteral("explorer"), Out);
  }

  // Every dialog a menu item opens, with a second layer and a selection so that the layer
  // and selection dialogs open too.
  void Dialogs(TSeenList& Out) {
    Form->UpdateMenuStates();
    Form->MenuItem("MenuCalqueDupliquer")->trigger();
    Form->UpdateMenuStates();
    Form->MenuItem("MenuSelTout")->trigger();
    Form->UpdateMenuStates();
    int Count = 0;
    const TMenuEntry* Entries = MenuCatalogue(Count);
    // The item that leaves the program is not run.
    const QSet<QString> NotRun = {QStringLiteral("MenuFichierQuitter")};
    DialogsSeen = 0;
    // The message boxes the items bring up are noted with them.
    QString Opener;
    OnMessageBox = [&](QDialog* Box) {
      if (dynamic_cast<TMsgDlgForm*>(Box)) CaptionsOf(Box, Opener + QStringLiteral(" > message"), Out);
    };
    for (int I = 0; I < Count; ++I) {
      const TMenuEntry& E = Entries[I];
      const QString Caption = QString::fromUtf8(E.Caption);
      const QString Name = QString::fromLatin1(E.Name);
      if (E.Kind != TMenuKind::mkItem || NotRun.contains(Name)) continue;
      if (!Caption.endsWith(QLatin1String("...")) && Name != QLatin1String("MenuAttenuer") &&
          Name != QLatin1String("MenuAproposGlimmerwork") && Name != QLatin1String("MenuZoomPe"))
        continue;
      QAction* A = Form->MenuItem(E.Name);
      if (!A) continue;
      Form->UpdateMenuStates();
      if (!A->isEnabled()) continue;
      Opener = Name;
      OpenAndNote(A, Out);
    }
    OnMessageBox = nullptr;
    EXPECT_GT(DialogsSeen, 20);
  }

  // The dialogs on screen now (message boxes aside), each noted and closed.
  void NoteAndCloseDialogs(const QString& Opener, TSeenList& Out) {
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
  void OpenAndNote(QAction* A, TSeenList& Out) {
    const QString Opener = A->objectName();
    bool Polling = true;
    std::function<void()> Poll;
    Poll = [&] {
      if (!Polling) return;
      NoteAndCloseDialogs(Opener, Out);
      QTimer::singleShot(20, Form.get(), Poll);
    };
    QTimer::singleShot(0, Form.get(), Poll);
    A->trigger();
    Polling = false;
    QCoreApplication::processEvents();
    NoteAndCloseDialogs(Opener, Out);
  }
};

TEST(LooksFrenchTest, TellsFrenchCaptionsFromEnglishOnes) {
  for (const char* French : {"Aperçu direct", "Annuler", "Rayon : 3 pixels", "Calque 1", "Module externe",
                             "Taille de l'image", "Tous les calques", "Undo Dupliquer"})
    EXPECT_TRUE(LooksFrench(QString::fromUtf8(French))) << French;
  for (const char* English : {"Direct preview", "Cancel", "Radius : 3 pixels", "Layer 1", "Filter plug-ins",
                              "Image size", "All layers", "Undo Duplicate", "Ok", "800 x 600", "Image", "Options"})
    EXPECT_FALSE(LooksFrench(QString::fromUtf8(English))) << English;
}

// The comparison finds French texts without accents: the text of the same place without
// a pack, a French text of the store, a designed caption or a filled French format; an
// English text, a text both languages share and a text without letters get through.
TEST(FrenchLeftCheck, FindsUnaccentedFrenchAndLetsEnglishThrough) {
  ResetLanguageState();
  ResetTextStore();
  ASSERT_TRUE(LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
  const TFrenchTexts Reference;
  // What the places show without a pack.
  const TSeenList French = {{QStringLiteral("D / CBPinceau"), QStringLiteral("Pinceau sec")},
                            {QStringLiteral("D / title"), QStringLiteral("Options")},
                            {QStringLiteral("D / LblA"), QStringLiteral("Rayon :")},
                            {QStringLiteral("D / GBMarges"), QStringLiteral("Position (cm)")},
                            {QStringLiteral("D / SBGauche"), QStringLiteral("G")},
                            {QStringLiteral("D / CmbType"), QStringLiteral("Glimmerwork Image (*.gwi)")}};
  struct Case {
    const char* Where;
    const char* Text;
    bool French;
  };
  const Case Cases[] = {
      {"D / CBPinceau", "Pinceau sec", true},      // unchanged at its place, with a French word
      {"D / CBOther", "Pinceau sec", false},       // elsewhere it is not known as French
      {"D / title", "Options", false},             // shared by both languages
      {"D / LblA", "Radius :", false},             // English
      {"D / GBMarges", "Position (cm)", false},    // unchanged, in words English shares
      {"D / SBGauche", "G", false},                // a letter alone is a symbol
      {"D / CmbType", "Glimmerwork Image (*.gwi)", false},
      {"M / MenuLignes1", "Lignes blanches", true},  // a menu item's designed caption
      {"M / MenuSelFrange", "Frange...", true},
      {"D / RBAvg", "Moyenne", true},              // built-in French text of the store
      {"D / Btn", "Relief simple", true},          // a designed caption made of English-looking words
      {"D / LblMoyenne", "Moyenne : 12.50", true}, // filled from a French format
      {"D / LblMoyenne", "Average : 12.50", false},
      {"D / LblSat", "Saturation : 40%", false},
      {"D / LblMax", "Maximum : 255", false},
      {"D / Lbl", "RVB ==> RBV", true},
      {"D / Lbl", "RGB ==> RBG", false},
      {"D / Lbl", "200 x 120", false},
      {"D / Lbl", "Ouvrir le calque\rdans un autre programme", true},  // each line is judged
  };
  for (const Case& C : Cases) {
    const TSeenList English = {{QString::fromUtf8(C.Where), QString::fromUtf8(C.Text)}};
    EXPECT_EQ(FrenchLeft(French, English, Reference).empty(), !C.French) << C.Where << ": " << C.Text;
  }
  ResetLanguageState();
  ResetTextStore();
}

// Menus, popups and the palette pages.
TEST_F(FrenchLeftTest, MenusPopupsAndPalettePagesSpeakThePackLanguage) {
  const std::string Left = WalkBoth([this](TSeenList& Out) { MenusAndPalette(Out); });
  EXPECT_TRUE(Left.empty()) << Left;
  // The crop item of the selection popup reads the image's or the layer's text.
  EXPECT_EQ(Form->findChild<QAction*>(QStringLiteral("PopSelRecadrer"))->text(), QStringLiteral("Crop image"));
}

// The hints of every toolbar button, of the palette's buttons and of the image explorer's
// buttons, and the explorer's popup.
TEST_F(FrenchLeftTest, HintsAndTheExplorerSpeakThePackLanguage) {
  const std::string Left = WalkBoth([this](TSeenList& Out) { HintsAndExplorer(Out); });
  EXPECT_TRUE(Left.empty()) << Left;
  EXPECT_EQ(Form->MenuItem("BtnNew")->toolTip(), QStringLiteral("New [Ctrl+N]"));
  EXPECT_EQ(Form->MenuItem("BtnZone")->toolTip(), QStringLiteral("Canvas size [Shift+H]"));
  EXPECT_EQ(Form->MenuItem("BtnLumMoins")->toolTip(), QStringLiteral("Brightness (-)"));
  EXPECT_EQ(Form->MenuItem("BtnZoomPlus")->toolTip(), QStringLiteral("Zoom in [+]"));
}

// Every dialog that a menu item opens.
TEST_F(FrenchLeftTest, EveryDialogSpeaksThePackLanguage) {
  const std::string Left = WalkBoth([this](TSeenList& Out) { Dialogs(Out); });
  EXPECT_TRUE(Left.empty()) << Left;
}

// The folder pickers of the preferences take their titles in the pack's language.
TEST_F(FrenchLeftTest, FolderPickerTitlesSpeakThePackLanguage) {
  Start(true);
  QStringList Titles;
  bool Seen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(PrefForm(), nullptr);
    Seen = true;
    PrefForm()->BrowseFolder = [&](const QString& Title, const QString&) {
      Titles << Title;
      return QString();
    };
    for (QAbstractButton* B : std::initializer_list<QAbstractButton*>{PrefForm()->SBOuvrir, PrefForm()->SBEnregistrer, PrefForm()->SB8bfDir})
      emit B->clicked();
    PrefForm()->reject();
  });
  Form->MenuItem("MenuParams")->trigger();
  ASSERT_TRUE(Seen);
  EXPECT_EQ(Titles, (QStringList{Core(GetTrMnuExpOpeningDir), Core(GetTrMnuExpSavingDir), Core(GetTrLbl8bfDir)}));
  for (const QString& T : Titles) EXPECT_TRUE(TFrenchTexts().Why(T).isEmpty() && !LooksFrench(T)) << T.toStdString();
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
  // The selection's fringe keeps its designed caption, and the store's text is its French.
  EXPECT_EQ(Form->MenuItem("MenuSelFrange")->text(), QStringLiteral("Frange..."));
  EXPECT_EQ(GetTrMnuSelFringe, QStringLiteral("Frange"));
}

}  // namespace
