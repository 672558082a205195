/*
 * Keeps the main window's texts as global strings, with one function that gives them all their
 * French values. A constant at the end calls that function during static initialisation, so the
 * strings are filled before main() begins. A later call discards whatever has been loaded over
 * them.
 */
#include "shell/MainTexts.h"

// These definitions must stay above Initialised: globals of one source file are constructed in
// order, so each string exists when ResetMainTexts first assigns it.
QString TrStaReady;
QString TrStaProcessing;
QString TrStaExploring;
QString TrStaFlagRVB;
QString TrFmtInfoSel;
QString TrFmtInfoSel2;
QString TrDlgPath1;
QString TrDlgGlb6;
QString TrDlgGlb5;
QString TrDlgBatch3;
QString TrMnuRepeat;
QString TrDlgOtherColors;
QString TrFmtUntitled;
QString TrDlgMain1;
QString TrDlgMain2;
QString TrDlgMain7;
QString TrStaOpening;
QString TrStaSaving;
QString TrFmtBadFormat;
QString TrDlgMain8;
QString TrDlgMain10;
QString TrDlgMain11;

// A string added above needs its line here too, or it stays empty at the start and survives a
// reset unchanged.
void ResetMainTexts() {
  TrStaReady = QStringLiteral("Prêt");
  TrStaProcessing = QStringLiteral("Traitement en cours");
  TrStaExploring = QStringLiteral("Exploration");
  TrStaFlagRVB = QStringLiteral("16M");
  // AfficherInfosSelection passes left, top, last column, last row, width, height and then the
  // ratio as text, in the order of these placeholders.
  TrFmtInfoSel = QStringLiteral("%d:%d => %d:%d (L=%d  H=%d  L/H=%s)");
  TrFmtInfoSel2 = QStringLiteral("%d:%d => %d:%d (L=%d  H=%d)");
  TrDlgPath1 = QStringLiteral("Vous devez fermer l'outil Tracé vectoriel avant de continuer");
  TrDlgGlb5 = QStringLiteral("Aucun pixel à traiter !");
  TrDlgGlb6 = QStringLiteral(
      "Vous devez terminer la transformation en cours avant de continuer.\r(Menu contextuel, touche Entrée ou "
      "touche Echap)");
  TrDlgBatch3 = QStringLiteral("Vous devez annuler le traitement par lots\ravant de quitter Glimmerwork !");
  TrMnuRepeat = QStringLiteral("Répéter");
  TrDlgOtherColors = QStringLiteral("Autre couleur");
  TrFmtUntitled = QStringLiteral("Sans titre %d");
  TrDlgMain1 = QStringLiteral("L'image \"%s\" a été modifiée.");
  TrDlgMain2 = QStringLiteral("Enregistrer les modifications avant de continuer ?");
  TrDlgMain7 = QStringLiteral(
      "Cette image est en cours d'édition. Utilisez la fonction Dupliquer pour créer\rune nouvelle instance de "
      "l'image si nécessaire.");
  TrStaOpening = QStringLiteral("Ouverture");
  TrStaSaving = QStringLiteral("Enregistrement");
  TrDlgMain8 = QStringLiteral("Ce format d'image ne gère pas les calques.\rVoulez-vous tout de même continuer ?");
  TrDlgMain10 = QStringLiteral("Ce format d'image ne gère pas la transparence.\rVoulez-vous tout de même continuer ?");
  TrDlgMain11 =
      QStringLiteral("Ce format d'image ne gère pas la couche Alpha (32 bits).\rVoulez-vous tout de même continuer ?");
  TrFmtBadFormat = QStringLiteral("Le format du fichier ne correspond pas !\rLe format correct est <%s>");
}

namespace {
// The texts hold their built-in values from the start.
const bool Initialised = (ResetMainTexts(), true);
}  // namespace
