#include "platform/IniFiles.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

#include "platform/Exceptions.h"

namespace {

bool SameName(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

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
  TSection* Current = nullptr;
  for (QStringView Line : QStringView(Text).split(u'\n')) {
    Line = Line.trimmed();  // also drops the CR of a CRLF line end
    if (!Line.isEmpty() && Line.front() == QChar(0xFEFF)) Line = Line.mid(1).trimmed();
    if (Line.isEmpty() || Line.front() == u';') continue;
    if (Line.front() == u'[') {
      const qsizetype Close = Line.indexOf(u']');
      const QString Name = (Close < 0 ? Line.mid(1) : Line.mid(1, Close - 1)).trimmed().toString();
      Current = FindSection(Name);
      if (!Current) {
        FSections.push_back({Name, {}});
        Current = &FSections.back();
      }
      continue;
    }
    const qsizetype Eq = Line.indexOf(u'=');
    if (Eq <= 0 || !Current) continue;
    const QString Key = Line.left(Eq).trimmed().toString();
    const QString Value = Line.mid(Eq + 1).trimmed().toString();
    bool Seen = false;
    for (const TEntry& E : Current->Entries) Seen = Seen || SameName(E.Key, Key);
    if (!Seen) Current->Entries.push_back({Key, Value});  // the first of duplicate keys counts
  }
}

const TIniFile::TSection* TIniFile::FindSection(const QString& Section) const {
  for (const TSection& S : FSections)
    if (SameName(S.Name, Section)) return &S;
  return nullptr;
}

TIniFile::TSection* TIniFile::FindSection(const QString& Section) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(Section));
}

const TIniFile::TEntry* TIniFile::FindEntry(const QString& Section, const QString& Ident) const {
  const TSection* S = FindSection(Section);
  if (!S) return nullptr;
  for (const TEntry& E : S->Entries)
    if (SameName(E.Key, Ident)) return &E;
  return nullptr;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
  const TEntry* E = FindEntry(Section, Ident);
  if (!E) return Default;
  const QString& V = E->Value;
  if (V.size() >= 2 && V.front() == u'"' && V.back() == u'"') return V.mid(1, V.size() - 2);
  return V;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  const QString SName = OneLine(Section).trimmed();
  const QString Key = OneLine(Ident).remove(u'=').trimmed();
  if (Key.isEmpty()) return;
  TSection* S = FindSection(SName);
  if (!S) {
    FSections.push_back({SName, {}});
    S = &FSections.back();
  }
  const QString V = OneLine(Value);
  for (TEntry& E : S->Entries)
    if (SameName(E.Key, Key)) {
      if (E.Value != V) {
        E.Value = V;
        FModified = true;
      }
      return;
    }
  S->Entries.push_back({Key, V});
  FModified = true;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  bool Ok = false;
  const int V = ReadString(Section, Ident, QString()).trimmed().toInt(&Ok, 10);
  return Ok ? V : Default;
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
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
  for (auto It = FSections.begin(); It != FSections.end(); ++It)
    if (SameName(It->Name, Section)) {
      FSections.erase(It);
      FModified = true;
      return;
    }
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  TSection* S = FindSection(Section);
  if (!S) return;
  for (auto It = S->Entries.begin(); It != S->Entries.end(); ++It)
    if (SameName(It->Key, Ident)) {
      S->Entries.erase(It);
      FModified = true;
      return;
    }
}

void TIniFile::UpdateFile() {
  if (!FModified) return;
  QString Text;
  for (const TSection& S : FSections) {
    if (!Text.isEmpty()) Text += u'\n';
    Text += u'[' + S.Name + QStringLiteral("]\n");
    for (const TEntry& E : S.Entries) Text += E.Key + u'=' + E.Value + u'\n';
  }
  QSaveFile File(FFileName);
  if (!File.open(QIODevice::WriteOnly) || File.write(Text.toUtf8()) < 0 || !File.commit())
    throw EWriteError(QStringLiteral("Cannot write the settings file \"%1\"").arg(FFileName));
  FModified = false;
}

QString FloatToIniText(double Value) { return QString::number(Value, 'g', 15); }

double IniTextToFloat(const QString& Text, bool* Ok) {
  QString T = Text.trimmed();
  T.replace(u',', u'.');
  bool Good = false;
  double V = QLocale::c().toDouble(T, &Good);
  Good = Good && std::isfinite(V);
  if (Ok) *Ok = Good;
  return Good ? V : 0.0;
}
