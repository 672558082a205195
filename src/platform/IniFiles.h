// Settings files in the classic "ini" dialect: [Section] lines followed by Key=Value
// lines. Section and key names compare without regard to case, values are kept as
// written (commas included), a value enclosed in double quotes as a whole reads back
// without them, blanks around names and values are dropped, lines starting with ";"
// are comments. Both CRLF and LF line ends are read; LF is written.
//
// The whole file is read when the object is made and kept in memory; UpdateFile writes
// it back through a temporary file that replaces the old one.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TIniFile {
 public:
  // Reads FileName when it exists; a missing or unreadable file gives an empty one.
  explicit TIniFile(const QString& FileName);

  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value);
  // Default when the key is absent or not a decimal integer.
  int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
  void WriteInteger(const QString& Section, const QString& Ident, int Value);
  // A present integer value other than 0 reads True; written "1" or "0".
  bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
  void WriteBool(const QString& Section, const QString& Ident, bool Value);
  // Written with "." as decimal separator; read with "." or ",".
  double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
  void WriteFloat(const QString& Section, const QString& Ident, double Value);

  bool SectionExists(const QString& Section) const;
  bool ValueExists(const QString& Section, const QString& Ident) const;
  // Key names of a section, in file order.
  QStringList ReadSection(const QString& Section) const;
  QStringList ReadSections() const;
  void EraseSection(const QString& Section);
  void DeleteKey(const QString& Section, const QString& Ident);

  bool Modified() const { return FModified; }
  // Writes the file when something changed. Raises EWriteError when it cannot be written.
  void UpdateFile();

 private:
  struct TEntry {
    QString Key;
    QString Value;
  };
  // Entries in file order, found through their case-folded key.
  struct TSection {
    QString Name;
    std::vector<TEntry> Entries;
    QHash<QString, size_t> Index;
    void Reindex();
  };
  QString FFileName;
  std::vector<TSection> FSections;  // in file order
  QHash<QString, size_t> FSectionIndex;  // case-folded name -> position in FSections
  bool FModified = false;

  const TSection* FindSection(const QString& Section) const;
  TSection* FindSection(const QString& Section);
  const TEntry* FindEntry(const QString& Section, const QString& Ident) const;
  TSection& AddSection(const QString& Name);
  void Load();
};

// The text form of a float in settings files: up to 15 significant digits, "." as
// decimal separator, and its reading (either separator; Ok false when not a number).
QString FloatToIniText(double Value);
double IniTextToFloat(const QString& Text, bool* Ok);
