// The language loader: at start it looks in the program's folder for language packs
// ("*.plg", see langpack/LangPackGetter.h), applies the first one whose version is "2.0"
// and unloads it again. Applying a pack copies each of its texts into the text store
// (TextStore.h); a text the pack lacks keeps its built-in value. Nothing here shows a
// message: every failure falls back silently to the built-in texts.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Set once at start from FindTranslation(): a pack was applied, so forms replace their
// designed captions by the store's texts.
extern bool LanguageLoaded;
// The print unit the applied pack asks for (0 centimetres, else inches), 0 without one.
extern int LanguagePrintUnit;

struct TTranslationHooks {
  // Shows a candidate's file name (without folder) while it is tried; the start-up
  // splash box installs it while it shows.
  std::function<void(const QString& FileName)> ShowCandidate;
};
extern TTranslationHooks TranslationHooks;

// Where packs are looked for: the program's folder, then the folder an installation
// puts them in (lib/glimmerwork beside the program's bin folder).
QStringList TranslationFolders(const QString& ProgramFolder);

// Tries the packs of the program's folder in sorted order and applies the first
// compatible one; true when one was applied. The caller stores the result in
// LanguageLoaded.
bool FindTranslation();
// The same search in a given folder (the program's folder at start).
bool FindTranslationIn(const QString& Folder);

// Tries one pack, given by its absolute path: true when it answered version "2.0" and its
// texts were copied. The library is unloaded before this returns. Missing, when given,
// receives the store's getter names that the pack does not export.
bool LoadTranslationLibrary(const QString& FileName, QStringList* Missing = nullptr);

// The date part of the file date format (GetTrFmtFileDate): its text up to the first
// blank. The format the loader makes from the locale (short date, blank, short time)
// gives the locale's short date whole, as that date may itself hold blanks ("d MMM yyyy"
// would otherwise read as the day alone). Empty for an empty format.
QString FileDateDateFormat();

// LanguageLoaded, LanguagePrintUnit, the hooks and every text the loader writes back to
// their state at start (for tests).
void ResetLanguageState();
