#include "extensions/GWAssoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <QStringList>

#include "extensions/DesktopCommands.h"

const TAssociationRow AssociationTable[AssociationKindCount] = {
    // A layered file is known by its signature too, so that one without its extension
    // (a download, a mail attachment) is still recognised.
    {"Glimmerwork.Gwi", "Glimmerwork 11", "gwi", "application/x-glimmerwork-gwi", "image-x-generic",
     "Glimmerwork Image"},
    {"Glimmerwork.Gws", "Glimmerwork Selection", "gws", "application/x-glimmerwork-gws", "image-x-generic", nullptr},
    {"Glimmerwork.Gwv", "Glimmerwork Vectorial", "gwv", "application/x-glimmerwork-gwv", "image-x-generic", nullptr},
};

const char* const OpenedImageMimeTypes[] = {
    "image/png",  "image/jpeg", "image/bmp",  "image/x-bmp", "image/gif", "image/vnd.microsoft.icon",
    "image/x-icon", "image/tiff", "image/x-tga", "image/x-targa", "image/webp",
    "image/x-portable-pixmap", "image/x-portable-graymap", "image/x-portable-bitmap", "image/x-pcx",
    "image/vnd.adobe.photoshop", "image/jp2", "image/x-exr", "image/vnd.radiance",
};
const int OpenedImageMimeTypeCount = int(std::size(OpenedImageMimeTypes));

QString AssocProgramPath;
const QString AssocIconName = QStringLiteral("glimmerwork");
QString AssocIconFile;
const QString AssocBackupName = QStringLiteral("Glimmerwork.bak");
const QString AssocProgIdPrefix = QStringLiteral("Glimmerwork.");
const QString AssocDesktopId = QStringLiteral("glimmerwork.desktop");

namespace {

const QString DefaultsGroup = QStringLiteral("Default Applications");

QStringList RowExtensions(const TAssociationRow& Row) {
  QStringList Result;
  for (const QString& E : QString::fromLatin1(Row.Extensions).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    Result << NormalizeExtension(E.trimmed());
  return Result;
}

const TAssociationRow* RowOfExtension(const QString& Ext) {
  const QString E = NormalizeExtension(Ext);
  for (const TAssociationRow& Row : AssociationTable)
    if (RowExtensions(Row).contains(E)) return &Row;
  return nullptr;
}

// The lines of mimeapps.list: none when the file is missing, nothing at all when it
// exists but cannot be read (it must then not be overwritten).
bool ReadMimeApps(QStringList& Lines) {
  Lines.clear();
  QFile F(MimeAppsFileName());
  if (!F.exists()) return true;
  if (!F.open(QIODevice::ReadOnly)) return false;
  const QByteArray Data = F.readAll();
  if (F.error() != QFileDevice::NoError) return false;
  QString Text = QString::fromUtf8(Data);
  if (Text.endsWith(QLatin1Char('\n'))) Text.chop(1);
  if (!Text.isEmpty()) Lines = Text.split(QLatin1Char('\n'));
  return true;
}

QString EscapeXml(const QString& Text) { return Text.toHtmlEscaped(); }

// The file already holds exactly Data.
bool FileHolds(const QString& FileName, const QByteArray& Data) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly) || F.size() != Data.size()) return false;
  return F.readAll() == Data;
}

// Writes Text only when the file does not hold it already; true when the file was
// written now.
bool WriteWhenDifferent(const QString& FileName, const QString& Text) {
  if (FileHolds(FileName, Text.toUtf8())) return false;
  return WriteTextFileSafely(FileName, Text);
}

}  // namespace

QString NormalizeExtension(const QString& Ext) {
  QString E = Ext.toLower();
  if (!E.startsWith(QLatin1Char('.'))) E.prepend(QLatin1Char('.'));
  return E;
}

QString MimePackageFileName() { return XdgDataHome() + QStringLiteral("/mime/packages/glimmerwork.xml"); }
QString DesktopEntryFileName() { return XdgDataHome() + QStringLiteral("/applications/") + AssocDesktopId; }
QString MimeAppsFileName() { return XdgConfigHome() + QStringLiteral("/mimeapps.list"); }

QString MimePackageText() {
  QString T = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
  for (const TAssociationRow& Row : AssociationTable) {
    T += QStringLiteral("  <mime-type type=\"%1\">\n").arg(EscapeXml(QString::fromLatin1(Row.MimeType)));
    T += QStringLiteral("    <comment>%1</comment>\n").arg(EscapeXml(QString::fromLatin1(Row.Description)));
    T += QStringLiteral("    <generic-icon name=\"%1\"/>\n").arg(EscapeXml(QString::fromLatin1(Row.GenericIcon)));
    for (const QString& E : RowExtensions(Row))
      T += QStringLiteral("    <glob pattern=\"*%1\"/>\n").arg(EscapeXml(E));
    if (Row.Magic)
      T += QStringLiteral(
               "    <magic priority=\"50\">\n"
               "      <match type=\"string\" offset=\"0\" value=\"%1\"/>\n"
               "    </magic>\n")
               .arg(EscapeXml(QString::fromLatin1(Row.Magic)));
    T += QStringLiteral("  </mime-type>\n");
  }
  T += QStringLiteral("</mime-info>\n");
  return T;
}

QString QuoteExecArgument(const QString& Path) {
  // Inside double quotes the characters ", `, $ and \ take a backslash; the key's
  // string escapes come on top (so a backslash of the path is written as four), and
  // a literal % is doubled so that it is no field code.
  QString Quoted;
  for (const QChar C : Path) {
    if (C == QLatin1Char('"') || C == QLatin1Char('`') || C == QLatin1Char('$') || C == QLatin1Char('\\'))
      Quoted += QLatin1Char('\\');
    Quoted += C;
  }
  QString Value(QLatin1Char('"'));
  for (const QChar C : Quoted) {
    if (C == QLatin1Char('\\')) Value += QStringLiteral("\\\\");
    else if (C == QLatin1Char('\n')) Value += QStringLiteral("\\n");
    else if (C == QLatin1Char('\t')) Value += QStringLiteral("\\t");
    else if (C == QLatin1Char('\r')) Value += QStringLiteral("\\r");
    else if (C == QLatin1Char('%')) Value += QStringLiteral("%%");
    else Value += C;
  }
  Value += QLatin1Char('"');
  return Value;
}

QString DesktopEntryText(const QString& ProgramPath) {
  QStringList Types;
  for (const TAssociationRow& Row : AssociationTable) Types << QString::fromLatin1(Row.MimeType);
  for (int i = 0; i < OpenedImageMimeTypeCount; ++i) Types << QString::fromLatin1(OpenedImageMimeTypes[i]);
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Glimmerwork\n"
             "GenericName=Image editor\n"
             "Exec=%1 %F\n"
             "Icon=glimmerwork\n"
             "Terminal=false\n"
             "StartupWMClass=Glimmerwork\n"
             "Categories=Graphics;RasterGraphics;2DGraphics;\n"
             "MimeType=%2;\n")
      .arg(QuoteExecArgument(ProgramPath), Types.join(QLatin1Char(';')));
}

QString ReadExtensionValue(const QString& Ext) {
  const TAssociationRow* Row = RowOfExtension(Ext);
  QStringList Lines;
  if (!Row || !ReadMimeApps(Lines)) return {};
  return KeyFileValue(Lines, DefaultsGroup, QString::fromLatin1(Row->MimeType));
}

bool IsOwnProgId(const QString& Text) { return Text.toLower().contains(AssocProgIdPrefix.toLower()); }

bool IsOwnAssociation(const QString& Ext) { return IsOwnProgId(ReadExtensionValue(Ext)); }

void AssignExtension(const QString& Ext, const QString& MimeType) {
  if (!RowOfExtension(Ext)) return;
  const QString Previous = ReadExtensionValue(Ext);
  QStringList Lines;
  if (!ReadMimeApps(Lines)) return;
  const QStringList Before = Lines;
  SetKeyFileValue(Lines, DefaultsGroup, MimeType, AssocDesktopId + QLatin1Char(';'));
  if (!Previous.isEmpty() && !IsOwnProgId(Previous)) SetKeyFileValue(Lines, AssocBackupName, MimeType, Previous);
  if (Lines != Before) WriteTextFileSafely(MimeAppsFileName(), Lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void RegisterFileKind(int Kind) {
  if (Kind < 0 || Kind >= AssociationKindCount) return;
  const TAssociationRow& Row = AssociationTable[Kind];
  for (const QString& E : RowExtensions(Row)) AssignExtension(E, QString::fromLatin1(Row.MimeType));
}

void RegisterAssociations(bool Force) {
  if (AssocProgramPath.isEmpty()) return;
  if (!Force && IsOwnAssociation(QStringLiteral("gwi"))) return;
  try {
    // Only what differs is written, and a database is refreshed only when a file it is
    // made from changed (or it was never made): most starts write and run nothing.
    const bool PackageChanged = WriteWhenDifferent(MimePackageFileName(), MimePackageText());
    const bool EntryChanged = WriteWhenDifferent(DesktopEntryFileName(), DesktopEntryText(AssocProgramPath));
    // The icon the entry names, for a program the desktop's own icon folders do not hold.
    if (!AssocIconFile.isEmpty() && QFileInfo(AssocIconFile).isFile()) {
      QFile Icon(AssocIconFile);
      if (Icon.open(QIODevice::ReadOnly)) {
        const QByteArray Data = Icon.size() <= (1 << 20) ? Icon.readAll() : QByteArray();
        if (!Data.isEmpty() && !FileHolds(UserIconFileName(), Data))
          WriteTextFileSafely(UserIconFileName(), QString::fromUtf8(Data));
      }
    }
    for (int Kind = 0; Kind < AssociationKindCount; ++Kind) RegisterFileKind(Kind);
    // The desktop reads the types and the entries through these caches; a system
    // without the tools reads the files themselves.
    const QString MimeFolder = XdgDataHome() + QStringLiteral("/mime");
    if (PackageChanged || !QFileInfo::exists(MimeFolder + QStringLiteral("/mime.cache")))
      DesktopCommandRunner(QStringLiteral("update-mime-database"), {MimeFolder});
    const QString Applications = XdgDataHome() + QStringLiteral("/applications");
    if (EntryChanged || !QFileInfo::exists(Applications + QStringLiteral("/mimeinfo.cache")))
      DesktopCommandRunner(QStringLiteral("update-desktop-database"), {Applications});
  } catch (...) {
    // What was written stays; the program starts normally.
  }
}

QString UserIconFileName() {
  return XdgDataHome() + QStringLiteral("/icons/hicolor/scalable/apps/") + AssocIconName + QStringLiteral(".svg");
}

QString FindProgramIcon(const QString& ProgramPath) {
  const QString Folder = QFileInfo(ProgramPath).absolutePath();
  const QString Name = AssocIconName + QStringLiteral(".svg");
  for (const QString& Candidate :
       {Folder + u'/' + Name, QDir::cleanPath(Folder + QStringLiteral("/../share/icons/hicolor/scalable/apps/") + Name)})
    if (QFileInfo(Candidate).isFile()) return Candidate;
  return QString();
}

void RegisterAssociationsFor(const QString& ProgramPath, bool Force) {
  AssocProgramPath = ProgramPath;
  AssocIconFile = FindProgramIcon(ProgramPath);
  RegisterAssociations(Force);
}
