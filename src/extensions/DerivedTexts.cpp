#include "extensions/DerivedTexts.h"

#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "platform/ProgramState.h"

QString DerivedHueLabel;
QString DerivedSaturationLabel;
QString DerivedAmountFormat;
QString DerivedNoiseFormat;
QString DerivedWebPaletteLabel;
QString DerivedDateLabel;

namespace {

// The windows palette's entry said of the web palette: the first "Windows" (in any case)
// becomes "Web", then the first "256" becomes "216"; a part that is missing stays as it is.
QString WebPaletteLabel(QString Text) {
  const qsizetype W = Text.indexOf(QLatin1String("Windows"), 0, Qt::CaseInsensitive);
  if (W >= 0) Text.replace(W, 7, QStringLiteral("Web"));
  const qsizetype N = Text.indexOf(QLatin1String("256"));
  if (N >= 0) Text.replace(N, 3, QStringLiteral("216"));
  return Text;
}

// The word that starts the sixth line of the properties text (lines parted by single
// carriage returns), up to its first blank; empty when the text has fewer lines.
QString DateLabel(const QString& Properties) {
  qsizetype At = 0;
  for (int Line = 0; Line < 5; ++Line) {
    At = Properties.indexOf(u'\r', At);
    if (At < 0) return QString();
    ++At;
  }
  const qsizetype Blank = Properties.indexOf(u' ', At);
  return Properties.mid(At, Blank < 0 ? -1 : Blank - At);
}

}  // namespace

QString TextBeforeColon(const QString& Text) {
  const qsizetype Colon = Text.indexOf(u':');
  return Colon < 0 ? QString() : Text.left(Colon);
}

void ComposeDerivedTexts() {
  if (!LanguageLoaded) return;
  DerivedHueLabel = TextBeforeColon(GetTrFmtHue).trimmed();
  DerivedSaturationLabel = TextBeforeColon(GetTrFmtSaturation).trimmed();
  DerivedAmountFormat = GetTrFmtAmount + QStringLiteral("%%");
  DerivedNoiseFormat = GetTrMnuNoise + QStringLiteral(" : %d");
  DerivedWebPaletteLabel = WebPaletteLabel(GetTrLblWindows256);
  DerivedDateLabel = DateLabel(GetTrFmtExploreProperties);
}

void ResetDerivedTexts() {
  DerivedHueLabel = QStringLiteral("Teinte");
  DerivedSaturationLabel = QStringLiteral("Saturation");
  DerivedAmountFormat = QStringLiteral("Gain : %d%%");
  DerivedNoiseFormat = QStringLiteral("Bruit : %d");
  DerivedWebPaletteLabel.clear();
  DerivedDateLabel.clear();
}

// The texts hold their French values from the start and go back to them with the
// program's state.
namespace {
const bool DerivedReady = (ResetDerivedTexts(), true);
const bool StateResetRegistered = RegisterStateReset(ResetDerivedTexts);
}  // namespace
