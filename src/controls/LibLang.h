// The texts of the library units (message box buttons and headings, shortcut key
// names, size units, file-type descriptions, open and save errors), each starting with
// its built-in French text. The language-pack loader replaces them at start; a text a
// pack lacks keeps its built-in value.
#pragma once

#include <QString>
#include <QVariantList>
#include <vector>

extern QString LibImageFileDesc;
extern QString LibSelectionFileDesc;
extern QString LibPathFileDesc;
extern QString LibFltIconFile;
extern QString LibOeMsgErrorOpening;
extern QString LibOeMsgErrorSaving;
extern QString LibShpMsgStreamError;
extern QString LibDlgPictureFmt;
extern QString LibDlgPicturePreview;
extern QString LibDlgPictureNone;
extern QString LibMnuModeRGBA;
extern QString LibLblModeTransparent;
extern QString LibMnuImageProperties;
extern QString LibMnuAnimatedGif;
extern QString LibDlgYes;
extern QString LibDlgNo;
extern QString LibDlgOk;
extern QString LibDlgCancel;
extern QString LibDlgWarning;
extern QString LibDlgError;
extern QString LibDlgInformation;
extern QString LibDlgConfirmation;
extern QString LibDlgInput;
extern QString LibMnuBkSp;
extern QString LibMnuTab;
extern QString LibMnuEsc;
extern QString LibMnuEnter;
extern QString LibMnuSpace;
extern QString LibMnuPgUp;
extern QString LibMnuPgDn;
extern QString LibMnuEnd;
extern QString LibMnuHome;
extern QString LibMnuLeft;
extern QString LibMnuUp;
extern QString LibMnuRight;
extern QString LibMnuDown;
extern QString LibMnuIns;
extern QString LibMnuDel;
extern QString LibMnuShift;
extern QString LibMnuCtrl;
extern QString LibMnuAlt;
extern QString LibDlgByte;
extern QString LibDlgBytes;
extern QString LibDlgKb;
extern QString LibDlgMb;
extern QString LibDlgGb;

// One text: its variable, built-in value and the language-pack getter that replaces it
// (empty for the texts that the loader derives from other getters).
struct TLibText {
  const char* Name;
  QString* Text;
  const char* BuiltIn;  // UTF-8
  const char* Getter;
};
// The texts in declaration order.
const std::vector<TLibText>& LibTexts();
// Every text back to its built-in value.
void ResetLibTexts();

// Fills the placeholders %s (a text), %d (an integer) and %% of a text with Args. A text
// from a language pack is never trusted as a format: when its placeholders differ from
// those of BuiltIn, or Args do not fit them, BuiltIn is formatted instead.
QString FormatLibText(const QString& Text, const QString& BuiltIn, const QVariantList& Args);
// Whether two formats hold the same placeholders in the same order (%d, %s, %f, %.2f;
// "%%" is a percent sign and counts as none); false when either holds a "%" that starts
// no placeholder.
bool SamePlaceholders(const QString& A, const QString& B);
// The same for one of the variables above, checked against its own built-in text.
QString FormatLibText(const QString& Text, const QVariantList& Args);
