#include "extensions/StoreTextFinder.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include "controls/DesignedText.h"
#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"

namespace {

// The placeholders of a format in their order ("%%" counts as one).
QStringList Placeholders(const QString& Format) {
  static const QRegularExpression Re(QStringLiteral("%(%|\\.?[0-9]*[dsf])"));
  QStringList L;
  for (auto It = Re.globalMatch(Format); It.hasNext();) L << It.next().captured(0);
  return L;
}

// A text's core: without its outer blanks and its closing " :" or "...".
QString Core(QString S) {
  S = S.trimmed();
  if (S.endsWith(QLatin1String("..."))) S.chop(3);
  if (S.endsWith(u':')) S.chop(1);
  return S.trimmed();
}

// A designed text cut into its frame and its body: outer blanks, a closing " :" or
// "...", and the body without its accelerator mark.
struct TFramed {
  qsizetype Lead = 0, Trail = 0;
  QString Body, Close;

  explicit TFramed(const QString& Designed) {
    QString S = Designed;
    S.remove(u'&');
    while (Lead < S.size() && S.at(Lead).isSpace()) ++Lead;
    Body = S.trimmed();
    Trail = S.size() - Lead - Body.size();
    if (Body.endsWith(QLatin1String("..."))) {
      Close = QStringLiteral("...");
      Body.chop(3);
    } else if (Body.endsWith(u':')) {
      Close = Body.endsWith(QLatin1String(" :")) ? QStringLiteral(" :") : QStringLiteral(":");
      Body.chop(Close.size());
    }
    Body = Body.trimmed();
  }

  // Text in this frame; a designed capital stays a capital ("Pixels :"). Empty for an
  // empty text.
  QString Around(QString Text) const {
    if (Text.isEmpty()) return QString();
    if (!Body.isEmpty() && Body.at(0).isUpper() && Text.at(0).isLower() && Text.at(0).unicode() < 128)
      Text[0] = Text.at(0).toUpper();
    return QString(Lead, u' ') + Text + Close + QString(Trail, u' ');
  }
};

// A text of the store or a derived text, by its name; nullptr for a name of neither.
const QString* NamedText(const QString& Name) {
  static const QHash<QString, const QString*> Derived = {
      {QStringLiteral("DerivedHueLabel"), &DerivedHueLabel},
      {QStringLiteral("DerivedSaturationLabel"), &DerivedSaturationLabel},
      {QStringLiteral("DerivedAmountFormat"), &DerivedAmountFormat},
      {QStringLiteral("DerivedNoiseFormat"), &DerivedNoiseFormat},
      {QStringLiteral("DerivedWebPaletteLabel"), &DerivedWebPaletteLabel},
      {QStringLiteral("DerivedDateLabel"), &DerivedDateLabel}};
  if (const QString* D = Derived.value(Name)) return D;
  const TStoreText* T = FindStoreText(Name.toUtf8().constData());
  return T ? T->Text : nullptr;
}

// The words of a name: the text it names as it is, or the texts of the names it puts
// together (without their frames) with its fixed text between them. Empty when a name is
// unknown or its text empty.
QString IdWords(const QString& Id) {
  static const QRegularExpression Name(QStringLiteral("\\b(?:Get|Derived)\\w+"));
  const QRegularExpressionMatch Whole = Name.match(Id);
  if (Whole.hasMatch() && Whole.capturedLength() == Id.size()) {
    const QString* T = NamedText(Id);
    return T ? *T : QString();
  }
  QString Words;
  qsizetype From = 0;
  for (auto It = Name.globalMatch(Id); It.hasNext();) {
    const QRegularExpressionMatch M = It.next();
    const QString* T = NamedText(M.captured(0));
    const QString Part = T ? Core(*T) : QString();
    if (Part.isEmpty()) return QString();
    Words += Id.mid(From, M.capturedStart() - From) + Part;
    From = M.capturedEnd();
  }
  return From == 0 ? QString() : Words + Id.mid(From);
}

}  // namespace

QString StoreTextById(const char* Id, const QString& Designed) {
  if (!LanguageLoaded || !Id || !*Id || Designed.trimmed().isEmpty()) return QString();
  const QString Words = IdWords(QString::fromUtf8(Id));
  if (Words.isEmpty()) return QString();
  if (Designed.contains(u'%')) {
    // A format: the text's own when it has the same placeholders; a name's text before
    // the designed rest ("Rouge : %d%%").
    if (Words.contains(u'%')) return Placeholders(Words) == Placeholders(Designed) ? Words : QString();
    const qsizetype Colon = Designed.indexOf(QLatin1String(" : "));
    return Colon > 0 ? TFramed(Designed.left(Colon)).Around(Core(Words)) + Designed.mid(Colon) : QString();
  }
  // A name taken from a read-out's format ("Brightness : %d%%" names "Brightness").
  QString Text = Words.contains(u'%') ? TextBeforeColon(Words).trimmed() : Core(Words);
  const TFramed F(Designed);
  // "<Personnalisé>", "<Automatique>".
  if (F.Body.size() > 2 && F.Body.startsWith(u'<') && F.Body.endsWith(u'>') && !Text.startsWith(u'<'))
    Text = u'<' + Text + u'>';
  return F.Around(Text);
}

void InstallStoreTextFinder() { SetStoreTextFinder(StoreTextById); }
