/*
 * Keeps a settings file in memory as a vector of sections, each with a vector of entries, so that
 * file order survives. Beside each vector a hash maps the case-folded name to a position, and the
 * two must change together: removing an element shifts the positions behind it, so the hash is
 * rebuilt. Load fills both without setting FModified; the typed writers go through WriteString,
 * which sets it on a real change, and UpdateFile writes only then. Comment lines are not stored,
 * so a rewritten file has none.
 */
#include "platform/IniFiles.h"

#include <QFile>
#include <QLocale>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

// Names compare without regard to case: they are looked up by their case-folded form.
QString NameKey(const QString& Name) { return Name.toCaseFolded(); }

// A line break inside a name or value would split it into two lines of the file.
QString OneLine(const QString& Text) {
  QString Result = Text;
  for (QChar& C : Result)
    if (C == u'\r' || C == u'\n') C = u' ';
  return Result;
}

}  // namespace

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName) { Load(); }

void TIniFile::Load() {
  QFile File(FFileName);
  if (FFileName.isEmpty() || !File.open(QIODevice::ReadOnly)) return;
  const QString Text = QString::fromUtf8(File.readAll());
  // Null until the first header, so keys standing before it are ignored. AddSection may move the
  // sections in memory, which is why the pointer is taken anew at every header.
  TSection* Current = nullptr;
  for (QStringView Line : QStringView(Text).split(u'\n')) {
    Line = Line.trimmed();  // also drops the CR of a CRLF line end
    // trimmed() does not treat a byte order mark as a blank; left in place, it would hide the "["
    // of the header behind it.
    if (!Line.isEmpty() && Line.front() == QChar(0xFEFF)) Line = Line.mid(1).trimmed();
    if (Line.isEmpty() || Line.front() == u';') continue;
    if (Line.front() == u'[') {
      // Without a closing bracket the rest of the line is the name. Text after the bracket is
      // dropped: "[View] x" has Close = 5 and gives the four characters "View".
      const qsizetype Close = Line.indexOf(u']');
      const QString Name = (Close < 0 ? Line.mid(1) : Line.mid(1, Close - 1)).trimmed().toString();
      // A header that comes again continues the earlier section, so their keys are merged.
      Current = FindSection(Name);
      if (!Current) Current = &AddSection(Name);
      continue;
    }
    const qsizetype Eq = Line.indexOf(u'=');
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". A line without one,
    // or starting with it, is skipped.
    if (Eq <= 0 || !Current) continue;
    const QString Key = Line.left(Eq).trimmed().toString();
    const QString Value = Line.mid(Eq + 1).trimmed().toString();
    // The first of duplicate keys counts.
    if (Current->Index.contains(NameKey(Key))) continue;
    Current->Index.insert(NameKey(Key), Current->Entries.size());
    Current->Entries.push_back({Key, Value});
  }
}

void TIniFile::TSection::Reindex() {
  Index.clear();
  for (size_t i = 0; i < Entries.size(); ++i) Index.insert(NameKey(Entries[i].Key), i);
}

// The name must not be present yet, or its hash entry would move to the new section. The reference
// holds until FSections next changes.
TIniFile::TSection& TIniFile::AddSection(const QString& Name) {
  FSectionIndex.insert(NameKey(Name), FSections.size());
  FSections.push_back({Name, {}, {}});
  return FSections.back();
}

const TIniFile::TSection* TIniFile::FindSection(const QString& Section) const {
  const auto It = FSectionIndex.constFind(NameKey(Section));
  return It == FSectionIndex.cend() ? nullptr : &FSections[It.value()];
}

TIniFile::TSection* TIniFile::FindSection(const QString& Section) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(Section));
}

const TIniFile::TEntry* TIniFile::FindEntry(const QString& Section, const QString& Ident) const {
  const TSection* S = FindSection(Section);
  if (!S) return nullptr;
  const auto It = S->Index.constFind(NameKey(Ident));
  return It == S->Index.cend() ? nullptr : &S->Entries[It.value()];
}

// A key present with an empty value gives the empty text, not Default. A single quote character
// stays as it is, hence the length test.
QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
  const TEntry* E = FindEntry(Section, Ident);
  if (!E) return Default;
  const QString& V = E->Value;
  if (V.size() >= 2 && V.front() == u'"' && V.back() == u'"') return V.mid(1, V.size() - 2);
  return V;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  const QString SName = OneLine(Section).trimmed();
  // Load splits at the first "=", so one inside a key would not read back: "a=b" is stored as
  // "ab".
  const QString Key = OneLine(Ident).remove(u'=').trimmed();
  if (Key.isEmpty()) return;
  TSection* S = FindSection(SName);
  if (!S) S = &AddSection(SName);
  const QString V = OneLine(Value);
  const auto It = S->Index.constFind(NameKey(Key));
  if (It != S->Index.cend()) {
    TEntry& E = S->Entries[It.value()];
    // Writing the same value again leaves FModified alone and spares a rewrite. An existing key
    // keeps its first spelling.
    if (E.Value != V) {
      E.Value = V;
      FModified = true;
    }
    return;
  }
  // Inserted before the push, while size() is still the position the new entry will get.
  S->Index.insert(NameKey(Key), S->Entries.size());
  S->Entries.push_back({Key, V});
  FModified = true;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  bool Ok = false;
  // An absent key gives empty text, which fails to convert just as "12abc" or a number beyond int
  // does, and all end in Default.
  const int V = ReadString(Section, Ident, QString()).trimmed().toInt(&Ok, 10);
  return Ok ? V : Default;
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  // Text such as "true" is not an integer and so gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
  bool Ok = false;
  const double V = IniTextToFloat(ReadString(Section, Ident, QString()), &Ok);
  return Ok ? V : Default;
}

void TIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
  WriteString(Section, Ident, FloatToIniText(Value));
}

bool TIniFile::SectionExists(const QString& Section) const { return FindSection(Section) != nullptr; }

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  return FindEntry(Section, Ident) != nullptr;
}

QStringList TIniFile::ReadSection(const QString& Section) const {
  QStringList Keys;
  if (const TSection* S = FindSection(Section))
    for (const TEntry& E : S->Entries) Keys << E.Key;
  return Keys;
}

QStringList TIniFile::ReadSections() const {
  QStringList Names;
  for (const TSection& S : FSections) Names << S.Name;
  return Names;
}

void TIniFile::EraseSection(const QString& Section) {
  const auto It = FSectionIndex.constFind(NameKey(Section));
  if (It == FSectionIndex.cend()) return;
  FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(It.value()));
  FSectionIndex.clear();
  for (size_t i = 0; i < FSections.size(); ++i) FSectionIndex.insert(NameKey(FSections[i].Name), i);
  FModified = true;
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  TSection* S = FindSection(Section);
  if (!S) return;
  const auto It = S->Index.constFind(NameKey(Ident));
  if (It == S->Index.cend()) return;
  S->Entries.erase(S->Entries.begin() + static_cast<std::ptrdiff_t>(It.value()));
  // The entries behind the erased one moved down by one, so their stored positions are stale until
  // this.
  S->Reindex();
  FModified = true;
}

void TIniFile::UpdateFile() {
  if (!FModified) return;
  QString Text;
  for (const TSection& S : FSections) {
    if (!Text.isEmpty()) Text += u'\n';
    Text += u'[' + S.Name + QStringLiteral("]\n");
    for (const TEntry& E : S.Entries) Text += E.Key + u'=' + E.Value + u'\n';
  }
  try {
    WriteBytesSafely(FFileName, Text.toUtf8());
  } catch (const EWriteError& E) {
    // The old file stays as it was; the message names the settings file and the cause.
    throw EWriteError(QStringLiteral("Cannot write the settings file \"%1\"").arg(FFileName) + u'\n' + E.Message(),
                      E.Cause());
  }
  // Reached only after a successful write; after an exception the changes still count as unsaved
  // and a later call tries again.
  FModified = false;
}

// Fifteen digits hide binary rounding: 0.1 + 0.2 is written as "0.3".
QString FloatToIniText(double Value) { return QString::number(Value, 'g', 15); }

// Uses the C locale, so the result does not depend on the user's settings. A thousands separator
// is not understood: "1,234.5" becomes "1.234.5" and fails. Infinities and NaN are refused as
// well.
double IniTextToFloat(const QString& Text, bool* Ok) {
  QString T = Text.trimmed();
  T.replace(u',', u'.');
  bool Good = false;
  double V = QLocale::c().toDouble(T, &Good);
  Good = Good && std::isfinite(V);
  if (Ok) *Ok = Good;
  return Good ? V : 0.0;
}
