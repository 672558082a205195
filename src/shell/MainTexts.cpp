#include "shell/MainTexts.h"

QString TrStaReady;
QString TrStaProcessing;
QString TrStaExploring;
QString TrStaFlagRVB;
QString TrFmtInfoSel;
QString TrFmtInfoSel2;
QString TrDlgPath1;
QString TrDlgGlb6;
QString TrDlgBatch3;
QString TrMnuRepeat;
QString TrDlgOtherColors;

void ResetMainTexts() {
  TrStaReady = QStringLiteral("Prêt");
  TrStaProcessing = QStringLiteral("Traitement en cours");
  TrStaExploring = QStringLiteral("Exploration");
  TrStaFlagRVB = QStringLiteral("16M");
  TrFmtInfoSel = QStringLiteral("%d:%d => %d:%d (L=%d  H=%d  L/H=%s)");
  TrFmtInfoSel2 = QStringLiteral("%d:%d => %d:%d (L=%d  H=%d)");
  TrDlgPath1 = QStringLiteral("Vous devez fermer l'outil Tracé vectoriel avant de continuer");
  TrDlgGlb6 = QStringLiteral(
      "Vous devez terminer la transformation en cours avant de continuer.\r(Menu contextuel, touche Entrée ou "
      "touche Echap)");
  TrDlgBatch3 = QStringLiteral("Vous devez annuler le traitement par lots\ravant de quitter Glimmerwork !");
  TrMnuRepeat = QStringLiteral("Répéter");
  TrDlgOtherColors = QStringLiteral("Autre couleur");
}

namespace {
// The texts hold their built-in values from the start.
const bool Initialised = (ResetMainTexts(), true);
}  // namespace
