// The guard of the plug-in listing at start against a library that brings the program
// down while it is bound (a fault in its header export, say): before each library is
// bound, its path is written to the settings file (and synced to the disk) as the one
// being listed; the mark is cleared when the listing ends. A mark found at the next start
// names the library that crashed the last one: it is put on the list of crashed plug-ins,
// which the listing skips from then on, until the file itself changes (a new copy of the
// plug-in is tried again).
//
//   [Plugins64]         Listing=<path of the library being bound>
//   [Plugins64Crashed]  File1=<size>:<last change, ms since 1970>:<path> ...
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIniFile;

class TPluginListingMark {
 public:
  // SettingsFile empty: nothing is marked and nothing skipped.
  explicit TPluginListingMark(const QString& SettingsFile);
  ~TPluginListingMark();

  // Takes up the mark a listing that crashed left behind; the library it names joins the
  // crashed ones and is returned (empty when the last listing ended normally).
  QString TakeLeftMark();
  // Whether Path is a crashed plug-in still as it was when it crashed.
  bool Crashed(const QString& Path) const;
  // Marks Path as being bound now (an empty Path clears the mark). The file is on the
  // disk when this returns; false when it could not be written (the listing goes on
  // unguarded).
  bool Mark(const QString& Path);

 private:
  std::unique_ptr<TIniFile> FIni;
  struct TCrashed {
    QString Path;
    qint64 Size;
    qint64 Changed;
  };
  std::vector<TCrashed> FCrashed;
  bool Write();
};
