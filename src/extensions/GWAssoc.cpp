#include "extensions/GWAssoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <QStringList>

#include "extensions/DesktopCommands.h"

const TAssociationRow AssociationTable[AssociationKindCount] = {
    {"Glimmerwork.Gwi", "Glimmerwork 11", "gwi", "application/x-glimmerwork-gwi", "image-x-generic"},
    {"Glimmerwork.Gws", "Glimmerwork Selection", "gws", "application/x-glimmerwork-gws", "image-x-generic"},
    {"Glimmerwork.Gwv", "Glimmerwork Vectorial", "gwv", "application/x-glimmerwork-gwv", "image-x-generic"},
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
  SetKeyFileValue(Lines, DefaultsGroup, MimeType, AssocDesktopId + QLatin1Char(';'));
  if (!Previous.isEmpty() && !IsOwnProgId(Previous)) SetKeyFileValue(Lines, AssocBackupName, MimeType, Previous);
  WriteTextFileSafely(MimeAppsFileName(), Lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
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
    WriteTextFileSafely(MimePackageFileName(), MimePackageText());
    WriteTextFileSafely(DesktopEntryFileName(), DesktopEntryText(AssocProgramPath));
    // The icon the entry names, for a program the desktop's own icon folders do not hold.
    if (!AssocIconFile.isEmpty() && QFileInfo(AssocIconFile).isFile()) {
      QFile Icon(AssocIconFile);
      if (Icon.open(QIODevice::ReadOnly)) {
        const QByteArray Data = Icon.size() <= (1 << 20) ? Icon.readAll() : QByteArray();
        QFile Current(UserIconFileName());
        const bool Same = Current.open(QIODevice::ReadOnly) && Current.readAll() == Data;
        if (!Data.isEmpty() && !Same) WriteTextFileSafely(UserIconFileName(), QString::fromUtf8(Data));
      }
    }
    for (int Kind = 0; Kind < AssociationKindCount; ++Kind) RegisterFileKind(Kind);
    // The desktop reads the types and the entries through these caches; a system
    // without the tools reads the files themselves.
    DesktopCommandRunner(QStringLiteral("update-mime-database"), {XdgDataHome() + QStringLiteral("/mime")});
    DesktopCommandRunner(QStringLiteral("update-desktop-database"),
                         {XdgDataHome() + QStringLiteral("/applications")});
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
