/*
 * Builds the about box in code and fills it from a plug-in's header and library file.
 * ShowPluginAboutDialog makes the form on first use, then SetPlugin rewrites its labels and exec
 * shows it. The window title, the button and the theme's look are settled once, when the
 * constructor ends in FormCreate, so LanguageLoaded must be set before the first show. The label
 * words are read from the store again at each SetPlugin.
 */
#include "extensions/PlgDlg.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "controls/CommandDialog.h"
#include "controls/FoncUtils.h"
#include "controls/MyBevel.h"
#include "controls/MyMenu.h"
#include "controls/UtilsDPI.h"
#include "controls/XPParams.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "plugins/PluginHost.h"

// Returns a reference to the pointer, so that CreateFormOnce can store the form where later calls
// find it.
TPlgDlgForm*& PlgDlgForm() { return CommandDialogForm<TPlgDlgForm>(); }

namespace {

// The positions and sizes below are design units; each passes through here to fit the screen.
int S(int Value) { return ScaleToScreenDpi(Value); }
constexpr int ClientWidth = 329;
constexpr int ClientHeight = 245;

// "Menu :" from the store's text: cleaned, first letter upper-cased, " :" after it.
QString LabelForm(const QString& Text) {
  // An empty text stays empty, without a lone " :", and must be ruled out before T[0] is touched.
  QString T = CleanMenuCaption(Text);
  if (!T.isEmpty()) T[0] = T[0].toUpper();
  return T.isEmpty() ? T : T + QStringLiteral(" :");
}

}  // namespace

// "Version 2.1 beta" gives "2.1": the first loop stops at the 2, the second at the blank after the
// 1. A text without a digit gives an empty string.
QString PluginVersionNumber(const QString& Version) {
  qsizetype I = 0;
  while (I < Version.size() && !Version[I].isDigit()) ++I;
  if (I == Version.size()) return QString();
  qsizetype J = I;
  while (J < Version.size() && Version[J] != u' ') ++J;
  return Version.mid(I, J - I).trimmed();
}

QString PluginAuthorLine(const QString& Author) {
  QString A = RemoveSubstring(QStringLiteral("(c)"), Author, true);
  A = RemoveSubstring(QStringLiteral("©"), A, false);
  A = RemoveSubstring(QStringLiteral("copyright"), A, true);
  return QStringLiteral("Copyright © ") + A.trimmed();
}

QString PluginFileNameShown(const QString& FileName) {
  // The folder is dropped before the cut, so the 40 characters all go to the name.
  const QString N = QFileInfo(FileName).fileName();
  return TruncateWithEllipsis(N, 40);
}

TPlgDlgForm::TPlgDlgForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("PlgDlgForm"));
  auto Label = [this](const char* Name, const char* Text, int X, int Y) {
    auto* L = new QLabel(QString::fromUtf8(Text), this);
    // Shown as they stand: an "&" of a plug-in's texts is a character, never a mnemonic.
    L->setTextFormat(Qt::PlainText);
    L->setObjectName(QString::fromLatin1(Name));
    L->move(S(X), S(Y));
    // Each label ends 11 units short of the right edge: at X 16 that is 329 - 16 - 11 = 302, the
    // separator's width.
    L->resize(S(ClientWidth) - S(X) - S(11), fontMetrics().height() + 2);
    return L;
  };
  // The captions given here are placeholders until SetPlugin replaces them.
  LblCaption = Label("LblCaption", "NomPlugin", 16, 19);
  LblVersion = Label("LblVersion", "Version (date)", 16, 42);
  LblAuthor = Label("LblAuthor", "Auteur", 16, 60);
  Separator = new TMyBevel(this);
  Separator->setObjectName(QStringLiteral("Separator"));
  Separator->setGeometry(S(16), S(89), S(302), S(2));
  Separator->SetStyle(TMyBevelStyle::bsSeparator);
  LblType = Label("LblType", "Type de module", 16, 102);
  LblFile = Label("LblFile", "Nom du fichier", 16, 118);
  LblComment = Label("LblComment", "Commentaire", 16, 142);
  LblComment->setWordWrap(true);
  // Taller than the one-line labels, as it wraps: 196 - 142 = 54 units, which ends above the
  // button at 204.
  LblComment->resize(LblComment->width(), S(196) - S(142));
  LblComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  BOk = new QPushButton(QStringLiteral("Ok"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setGeometry(S(238), S(204), S(75), S(25));
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);

  setWindowTitle(QStringLiteral("A propos du module"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(S(ClientWidth), S(ClientHeight));
  // Comes last because it works on BOk and Separator, which must exist by then.
  FormCreate();
}

void TPlgDlgForm::FormCreate() {
  if (LanguageLoaded) {
    // Each text is tested by itself, so one that is empty leaves its designed caption while the
    // other is still replaced.
    if (!GetTrMnuAboutPlugins.isEmpty()) setWindowTitle(CleanMenuCaption(GetTrMnuAboutPlugins));
    if (!GetTrBtnOk.isEmpty()) BOk->setText(GetTrBtnOk);
  }
  if (ThemesEnabled()) {
    Separator->SetStyle(TMyBevelStyle::bsDoubleGradient);
    Separator->SetDrawColor(MenuSeparatorColor);
    // One pixel high, unscaled, in place of the designed S(2).
    Separator->setGeometry(Separator->x(), Separator->y(), Separator->width(), 1);
  }
}

void TPlgDlgForm::showEvent(QShowEvent* Event) {
  // Two points above the dialog's font, which is sized in pixels (its point size then
  // reads -1).
  QFont F = font();
  // F starts from the form's font, not the label's, so showing the form again doesn't enlarge the
  // caption further.
  if (F.pointSizeF() > 0)
    F.setPointSizeF(F.pointSizeF() + 2);
  else
    F.setPixelSize(QFontInfo(F).pixelSize() + PointsToPixels(2, TDpiSource::dsScreen));
  F.setBold(true);
  LblCaption->setFont(F);
  BOk->setFocus();
  TDialogFormEx::showEvent(Event);
}

void TPlgDlgForm::SetPlugin(const TPluginItem& Item, const QStringList& MenuPath) {
  // Fills both members from the caption; TitreMnu is needed again below as the last part of the
  // menu path.
  SplitPluginCaption(Item.Caption, TitreDesc, TitreMnu);
  LblCaption->setText(TitreDesc + u' ' + PluginVersionNumber(Item.Version));

  const QFileInfo Info(Item.FileName);
  // The date comes from the file, not the plug-in's header. For a missing file it is invalid, and
  // QLocale then gives empty text.
  const QDateTime When = Info.lastModified();
  const QString Format = FileDateDateFormat();
  const QLocale Locale;
  // With a format only its date part is shown; without one, the locale's short date and long time.
  LblVersion->setText(Format.isEmpty() ? Locale.toString(When.date(), QLocale::ShortFormat) + u' ' +
                                             Locale.toString(When.time(), QLocale::LongFormat)
                                       : Locale.toString(When, Format));
  LblAuthor->setText(PluginAuthorLine(Item.Author));

  QStringList Path;
  for (const QString& M : MenuPath) Path << CleanMenuCaption(M);
  // The plug-in's own entry closes the path, as in "Menu : Filters/Blur/Soft".
  Path << CleanMenuCaption(TitreMnu);
  LblType->setText(LabelForm(GetTrLblMenu) + u' ' + Path.join(u'/'));

  QFile F(Item.FileName);
  // -1 stands for a file that can't be opened, to tell it from an empty one.
  const qint64 Size = F.open(QIODevice::ReadOnly) ? F.size() : -1;
  LblFile->setText(LabelForm(GetTrLblFileName) + u' ' + PluginFileNameShown(Item.FileName) + QStringLiteral(" (") +
                   FileSizeToText(Size, false) + u')');

  // Set for each plug-in, as the form is reused: a label hidden for one must come back for the
  // next.
  LblComment->setVisible(!Item.Comment.isEmpty());
  LblComment->setText(Item.Comment);
}

void ShowPluginAboutDialog(const TPluginItem& Item, const QStringList& MenuPath) {
  CreateFormOnce(PlgDlgForm());
  PlgDlgForm()->SetPlugin(Item, MenuPath);
  PlgDlgForm()->exec();
}
