/*
 * Holds the library texts as global variables that can be replaced while the program runs, and
 * formats them without passing them to a printf-style function. LibTexts() ties each variable to
 * its built-in wording, and both ResetLibTexts() and the two-argument FormatLibText() depend on
 * that table. Formatting first reduces a text to its string of placeholder letters, compares that
 * with the built-in text's letters and with the arguments, and only then substitutes. The
 * anonymous helpers run in that order, because Substitute() does no checking of its own.
 */
#include "controls/LibLang.h"
#include "platform/ProgramState.h"


// Each starting value is written a second time as BuiltIn in LibTexts(). Change both together:
// ResetLibTexts() copies from the table, so a difference would make the text after a reset unlike
// the one at start. The literals hold accented letters and are decoded as UTF-8.
QString LibImageFileDesc = QString::fromUtf8("Glimmerwork Image");
QString LibSelectionFileDesc = QString::fromUtf8("Glimmerwork Sélection");
QString LibPathFileDesc = QString::fromUtf8("Glimmerwork Tracé vectoriel");
QString LibFltIconFile = QString::fromUtf8("Icône");
QString LibOeMsgErrorOpening = QString::fromUtf8("Impossible d'ouvrir l'image dans le fichier \"%s\" !");
QString LibOeMsgErrorSaving = QString::fromUtf8("Impossible d'enregistrer l'image dans le fichier \"%s\" !");
QString LibShpMsgStreamError = QString::fromUtf8("Fichier de données invalide !");
// Scans as the letters "dd", so it needs exactly two integers: 640 and 480 give "640x480 pixels".
// The "x" between them is plain text.
QString LibDlgPictureFmt = QString::fromUtf8("%dx%d pixels");
QString LibDlgPicturePreview = QString::fromUtf8("Aperçu");
QString LibDlgPictureNone = QString::fromUtf8("(Vide)");
QString LibMnuModeRGBA = QString::fromUtf8("RVBA (couche Alpha)");
QString LibLblModeTransparent = QString::fromUtf8("Transparence");
QString LibMnuImageProperties = QString::fromUtf8("Propriétés de l'image");
QString LibMnuAnimatedGif = QString::fromUtf8("Gif animé");
QString LibDlgYes = QString::fromUtf8("&Oui");
QString LibDlgNo = QString::fromUtf8("&Non");
QString LibDlgOk = QString::fromUtf8("Ok");
QString LibDlgCancel = QString::fromUtf8("Annuler");
QString LibDlgWarning = QString::fromUtf8("Avertissement");
QString LibDlgError = QString::fromUtf8("Erreur");
QString LibDlgInformation = QString::fromUtf8("Information");
QString LibDlgConfirmation = QString::fromUtf8("Confirmation");
QString LibDlgInput = QString::fromUtf8("Saisie");
QString LibMnuBkSp = QString::fromUtf8("RetArr");
QString LibMnuTab = QString::fromUtf8("Tab");
QString LibMnuEsc = QString::fromUtf8("Echap");
QString LibMnuEnter = QString::fromUtf8("Entrée");
QString LibMnuSpace = QString::fromUtf8("Espace");
QString LibMnuPgUp = QString::fromUtf8("PagePréc");
QString LibMnuPgDn = QString::fromUtf8("PageSuiv");
QString LibMnuEnd = QString::fromUtf8("Fin");
QString LibMnuHome = QString::fromUtf8("Origine");
QString LibMnuLeft = QString::fromUtf8("Gauche");
QString LibMnuUp = QString::fromUtf8("Haut");
QString LibMnuRight = QString::fromUtf8("Droite");
QString LibMnuDown = QString::fromUtf8("Bas");
QString LibMnuIns = QString::fromUtf8("Ins");
QString LibMnuDel = QString::fromUtf8("Suppr");
// The plus sign is part of the modifier texts, so one placed directly before a key name already
// reads "Maj+Suppr".
QString LibMnuShift = QString::fromUtf8("Maj+");
QString LibMnuCtrl = QString::fromUtf8("Ctrl+");
QString LibMnuAlt = QString::fromUtf8("Alt+");
QString LibDlgByte = QString::fromUtf8("octet");
QString LibDlgBytes = QString::fromUtf8("octets");
QString LibDlgKb = QString::fromUtf8("Ko");
QString LibDlgMb = QString::fromUtf8("Mo");
QString LibDlgGb = QString::fromUtf8("Go");

// The rows hold the addresses of the variables, not their values, so a text replaced later is seen
// through the table at once. A new text needs its definition, its extern declaration and a row
// here; without the row it is neither reset nor matched to its built-in wording when formatted.
const std::vector<TLibText>& LibTexts() {
  // Built on the first call, so a caller does not depend on the order in which units are
  // initialised to find the table filled.
  static const std::vector<TLibText> Table = {
      {"LibImageFileDesc", &LibImageFileDesc, "Glimmerwork Image", ""},
      {"LibSelectionFileDesc", &LibSelectionFileDesc, "Glimmerwork Sélection", ""},
      {"LibPathFileDesc", &LibPathFileDesc, "Glimmerwork Tracé vectoriel", ""},
      {"LibFltIconFile", &LibFltIconFile, "Icône", "GetFltIconFile"},
      {"LibOeMsgErrorOpening", &LibOeMsgErrorOpening, "Impossible d'ouvrir l'image dans le fichier \"%s\" !", "GetOeMsgErrorOpening"},
      {"LibOeMsgErrorSaving", &LibOeMsgErrorSaving, "Impossible d'enregistrer l'image dans le fichier \"%s\" !", "GetOeMsgErrorSaving"},
      {"LibShpMsgStreamError", &LibShpMsgStreamError, "Fichier de données invalide !", "GetShpMsgStreamError"},
      {"LibDlgPictureFmt", &LibDlgPictureFmt, "%dx%d pixels", "GetDlgPictureFmt"},
      {"LibDlgPicturePreview", &LibDlgPicturePreview, "Aperçu", "GetDlgPicturePreview"},
      {"LibDlgPictureNone", &LibDlgPictureNone, "(Vide)", "GetDlgPictureNone"},
      {"LibMnuModeRGBA", &LibMnuModeRGBA, "RVBA (couche Alpha)", ""},
      {"LibLblModeTransparent", &LibLblModeTransparent, "Transparence", ""},
      {"LibMnuImageProperties", &LibMnuImageProperties, "Propriétés de l'image", ""},
      {"LibMnuAnimatedGif", &LibMnuAnimatedGif, "Gif animé", ""},
      {"LibDlgYes", &LibDlgYes, "&Oui", "GetDlgYes"},
      {"LibDlgNo", &LibDlgNo, "&Non", "GetDlgNo"},
      {"LibDlgOk", &LibDlgOk, "Ok", "GetDlgOk"},
      {"LibDlgCancel", &LibDlgCancel, "Annuler", "GetDlgCancel"},
      {"LibDlgWarning", &LibDlgWarning, "Avertissement", "GetDlgWarning"},
      {"LibDlgError", &LibDlgError, "Erreur", "GetDlgError"},
      {"LibDlgInformation", &LibDlgInformation, "Information", "GetDlgInformation"},
      {"LibDlgConfirmation", &LibDlgConfirmation, "Confirmation", "GetDlgConfirmation"},
      {"LibDlgInput", &LibDlgInput, "Saisie", "GetDlgInput"},
      {"LibMnuBkSp", &LibMnuBkSp, "RetArr", "GetMnuBkSp"},
      {"LibMnuTab", &LibMnuTab, "Tab", "GetMnuTab"},
      {"LibMnuEsc", &LibMnuEsc, "Echap", "GetMnuEsc"},
      {"LibMnuEnter", &LibMnuEnter, "Entrée", "GetMnuEnter"},
      {"LibMnuSpace", &LibMnuSpace, "Espace", "GetMnuSpace"},
      {"LibMnuPgUp", &LibMnuPgUp, "PagePréc", "GetMnuPgUp"},
      {"LibMnuPgDn", &LibMnuPgDn, "PageSuiv", "GetMnuPgDn"},
      {"LibMnuEnd", &LibMnuEnd, "Fin", "GetMnuEnd"},
      {"LibMnuHome", &LibMnuHome, "Origine", "GetMnuHome"},
      {"LibMnuLeft", &LibMnuLeft, "Gauche", "GetMnuLeft"},
      {"LibMnuUp", &LibMnuUp, "Haut", "GetMnuUp"},
      {"LibMnuRight", &LibMnuRight, "Droite", "GetMnuRight"},
      {"LibMnuDown", &LibMnuDown, "Bas", "GetMnuDown"},
      {"LibMnuIns", &LibMnuIns, "Ins", "GetMnuIns"},
      {"LibMnuDel", &LibMnuDel, "Suppr", "GetMnuDel"},
      {"LibMnuShift", &LibMnuShift, "Maj+", "GetMnuShift"},
      {"LibMnuCtrl", &LibMnuCtrl, "Ctrl+", "GetMnuCtrl"},
      {"LibMnuAlt", &LibMnuAlt, "Alt+", "GetMnuAlt"},
      {"LibDlgByte", &LibDlgByte, "octet", "GetDlgByte"},
      {"LibDlgBytes", &LibDlgBytes, "octets", "GetDlgBytes"},
      {"LibDlgKb", &LibDlgKb, "Ko", "GetDlgKb"},
      {"LibDlgMb", &LibDlgMb, "Mo", "GetDlgMb"},
      {"LibDlgGb", &LibDlgGb, "Go", "GetDlgGb"},
  };
  return Table;
}

// Writes through the table's pointers, so a wording put into one of these variables since the
// start is lost.
void ResetLibTexts() {
  for (const TLibText& T : LibTexts()) *T.Text = QString::fromUtf8(T.BuiltIn);
}

namespace {

// The conversion letters of a format in order ("%%" excluded); false when the text
// holds a "%" that starts no known placeholder.
bool Placeholders(const QString& Format, QString& Letters) {
  Letters.clear();
  for (qsizetype I = 0; I < Format.size(); ++I) {
    if (Format[I] != u'%') continue;
    // A "%" as the last character has no letter after it, so "100%" is refused while "100%%"
    // passes.
    if (I + 1 >= Format.size()) return false;
    const QChar C = Format[I + 1];
    if (C == u's' || C == u'd') Letters += C;
    else if (C != u'%') return false;
    // Steps over the character just read. Without it the second "%" of "%%d" would be taken as the
    // start of a "%d".
    ++I;
  }
  return true;
}

// Every placeholder of a format, "%.2f" included, one letter each ("2" for "%.2f").
bool AllPlaceholders(const QString& Format, QString& Letters) {
  Letters.clear();
  for (qsizetype I = 0; I < Format.size(); ++I) {
    if (Format[I] != u'%') continue;
    // For a "%" at the very end this view is empty, none of the tests below match, and the format
    // is refused.
    const QStringView Rest = QStringView(Format).mid(I + 1);
    if (Rest.startsWith(u'%')) {
      ++I;
    } else if (Rest.startsWith(u'd') || Rest.startsWith(u's') || Rest.startsWith(u'f')) {
      Letters += Rest[0];
      ++I;
    } else if (Rest.startsWith(QLatin1String(".2f"))) {
      // A letter of its own keeps "%.2f" distinct from "%f", so two formats that differ only in
      // precision do not compare equal.
      Letters += u'2';
      // Three steps here and one by the loop pass the four characters of "%.2f".
      I += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Requires one argument per letter, neither fewer nor more. An argument for "%d" must also convert
// to an integer: the string "12" fits, "abc" does not. An argument for "%s" is not examined.
bool ArgsFit(const QString& Letters, const QVariantList& Args) {
  if (Letters.size() != Args.size()) return false;
  for (qsizetype I = 0; I < Letters.size(); ++I) {
    if (Letters[I] == u'd') {
      bool Ok = false;
      Args[I].toLongLong(&Ok);
      if (!Ok) return false;
    }
  }
  return true;
}

// Expects a format that Placeholders() accepted and arguments that ArgsFit() accepted, since Args
// is indexed here without a bounds check. Inserted text goes straight to Result and is not scanned
// again, so a file name containing "%d" comes out unchanged.
QString Substitute(const QString& Format, const QVariantList& Args) {
  QString Result;
  qsizetype Arg = 0;
  for (qsizetype I = 0; I < Format.size(); ++I) {
    if (Format[I] != u'%' || I + 1 >= Format.size()) {
      Result += Format[I];
      continue;
    }
    // Moves on to the letter, so that the loop's own step continues after the placeholder.
    const QChar C = Format[++I];
    if (C == u'%') Result += u'%';
    else if (C == u'd') Result += QString::number(Args[Arg++].toLongLong());
    else Result += Args[Arg++].toString();
  }
  return Result;
}

}  // namespace

QString FormatLibText(const QString& Text, const QString& BuiltIn, const QVariantList& Args) {
  QString Wanted, Given;
  // Must come before the test of Text, because it fills Wanted, the letters that Text is compared
  // with.
  const bool BuiltInOk = Placeholders(BuiltIn, Wanted) && ArgsFit(Wanted, Args);
  // With the built-in "%dx%d pixels" Wanted is "dd". A replacement "%d pixels" yields "d",
  // differs, and the built-in wording is used instead.
  if (Placeholders(Text, Given) && Given == Wanted && ArgsFit(Given, Args)) return Substitute(Text, Args);
  if (BuiltInOk) return Substitute(BuiltIn, Args);
  // The arguments do not fit the built-in text either, so it is returned as it stands,
  // placeholders included.
  return BuiltIn;
}

// Compares two formats without arguments. It scans with AllPlaceholders(), which also knows "%f"
// and "%.2f"; Placeholders() refuses those because Substitute() has no case for them. Order
// counts: "%s %d" gives "sd" and "%d %s" gives "ds", so they differ.
bool SamePlaceholders(const QString& A, const QString& B) {
  QString LettersA, LettersB;
  return AllPlaceholders(A, LettersA) && AllPlaceholders(B, LettersB) && LettersA == LettersB;
}

// Finds the built-in text by the current wording, so a copy of a variable works as well as the
// variable itself. If two variables hold the same wording, the first row decides.
QString FormatLibText(const QString& Text, const QVariantList& Args) {
  for (const TLibText& T : LibTexts())
    if (*T.Text == Text || T.Text == &Text) return FormatLibText(Text, QString::fromUtf8(T.BuiltIn), Args);
  // A text outside the table serves as its own built-in, so it is either filled or returned
  // unchanged.
  return FormatLibText(Text, Text, Args);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// Initialised for its side effect, the registration. It stands below the strings because the
// variables of one unit are initialised in the order of their definitions.
const bool StateResetRegistered = RegisterStateReset(ResetLibTexts);
}  // namespace
