#include "extensions/GWAssoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <QStringList>

#include "extensions/DesktopCommands.h"
#include "files/FileFormats.h"

const TAssociationRow AssociationTable[AssociationKindCount] = {
    // Each kind is known by its signature too (what its writer puts first), so that a file
    // without its extension (a download, a mail attachment) is still recognised.
    {"Glimmerwork.Gwi", "Glimmerwork 11", "Glimmerwork image", "Image Glimmerwork", "gwi",
     "application/x-glimmerwork-gwi", "image-x-generic", "Glimmerwork Image"},
    {"Glimmerwork.Gws", "Glimmerwork Selection", "Glimmerwork selection shape", "Forme de sélection Glimmerwork",
     "gws", "application/x-glimmerwork-gws", "image-x-generic", "Glimmerwork Selection"},
    {"Glimmerwork.Gwv", "Glimmerwork Vectorial", "Glimmerwork vector path", "Tracé vectoriel Glimmerwork", "gwv",
     "application/x-glimmerwork-gwv", "image-x-generic", "Glimmerwork Path"},
};

QStringList OpenedImageMimeTypes() {
  QStringList Types;
  for (const TFileFormat& F : FileFormats()) Types << F.MimeTypes;
  return Types;
}

QString AssocProgramPath;
const QString AssocIconName = QStringLiteral("glimmerwork");
QString AssocIconFile;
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
    T += QStringLiteral("    <comment>%1</comment>\n").arg(EscapeXml(QString::fromUtf8(Row.Comment)));
    T += QStringLiteral("    <comment xml:lang=\"fr\">%1</comment>\n").arg(EscapeXml(QString::fromUtf8(Row.CommentFr)));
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
  Types << OpenedImageMimeTypes();
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Glimmerwork\n"
             "GenericName=Image editor\n"
             "GenericName[fr]=Éditeur d'images\n"
             "Comment=Edit layered pictures and photographs\n"
             "Comment[fr]=Retoucher des images à calques et des photographies\n"
             "Keywords=image;picture;photo;editor;layers;paint;draw;retouch;filter;\n"
             "Keywords[fr]=image;photo;éditeur;calques;peinture;dessin;retouche;filtre;\n"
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
  QStringList Lines;
  if (!ReadMimeApps(Lines)) return;
  // A default the user chose (another program, or this one) is the user's to change.
  if (!KeyFileValue(Lines, DefaultsGroup, MimeType).trimmed().isEmpty()) return;
  SetKeyFileValue(Lines, DefaultsGroup, MimeType, AssocDesktopId + QLatin1Char(';'));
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
    // What the installation put in the desktop's folders is not copied under the user's
    // home. Only what differs is written, and a database is refreshed only when a file it
    // is made from changed (or it was never made): most starts write and run nothing.
    const bool OwnPackage = !InstallationProvides(AssocProgramPath, QStringLiteral("mime/packages/glimmerwork.xml"));
    const bool OwnEntry = !InstallationProvides(AssocProgramPath, QStringLiteral("applications/") + AssocDesktopId);
    const bool OwnIcon = !InstallationProvides(AssocProgramPath, QStringLiteral("icons/hicolor/scalable/apps/") +
                                                                     AssocIconName + QStringLiteral(".svg"));
    const bool PackageChanged = OwnPackage && WriteWhenDifferent(MimePackageFileName(), MimePackageText());
    const bool EntryChanged = OwnEntry && WriteWhenDifferent(DesktopEntryFileName(), DesktopEntryText(AssocProgramPath));
    // The icon the entry names, for a program the desktop's own icon folders do not hold.
    if (OwnIcon && !AssocIconFile.isEmpty() && QFileInfo(AssocIconFile).isFile()) {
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
    if (OwnPackage && (PackageChanged || !QFileInfo::exists(MimeFolder + QStringLiteral("/mime.cache"))))
      DesktopCommandRunner(QStringLiteral("update-mime-database"), {MimeFolder});
    const QString Applications = XdgDataHome() + QStringLiteral("/applications");
    if (OwnEntry && (EntryChanged || !QFileInfo::exists(Applications + QStringLiteral("/mimeinfo.cache"))))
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

QString InstalledShareFolder(const QString& ProgramPath) {
  if (ProgramPath.isEmpty()) return QString();
  const QDir Bin = QFileInfo(ProgramPath).absoluteDir();
  if (Bin.dirName() != QLatin1String("bin")) return QString();
  const QString Share = QDir::cleanPath(Bin.absolutePath() + QStringLiteral("/../share"));
  return QFileInfo(Share).isDir() ? Share : QString();
}

bool InstallationProvides(const QString& ProgramPath, const QString& RelativePath) {
  const QString Share = InstalledShareFolder(ProgramPath);
  return !Share.isEmpty() && QFileInfo(Share + QLatin1Char('/') + RelativePath).isFile();
}

void RegisterAssociationsFor(const QString& ProgramPath, bool Force) {
  AssocProgramPath = ProgramPath;
  AssocIconFile = FindProgramIcon(ProgramPath);
  RegisterAssociations(Force);
}
