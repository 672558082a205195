// Makes the desktop open the program's own file kinds with the program: the layered
// image .gwi, the selection shape .gws and the vector path .gwv. Each kind becomes a
// MIME type of the user's shared-mime-info package (its glob names the extension), the
// program's desktop entry lists the three types, and mimeapps.list makes the program
// their default application where the user has chosen none: a default application the
// user set stays as it is. The main window runs it at every start with forcing on, so a
// moved program is found again. Files an installation already put in the desktop's
// folders beside the program (its share folder: desktop entry, MIME package, icon) are
// not written again under the user's home; a program run from its build folder writes its
// own, each only when what it holds differs. Nothing here shows a message: a file that
// cannot be written is skipped and the program starts normally.
#pragma once

#include <QString>
#include <QStringList>

struct TAssociationRow {
  const char* ProgId;       // the kind's own name
  const char* Description;  // the kind's name in the association table
  const char* Comment;      // the MIME type's comment, as file managers show it
  const char* CommentFr;    // the same in French
  const char* Extensions;   // ";"-separated
  const char* MimeType;
  const char* GenericIcon;  // the themed icon the desktop shows for the kind
  const char* Magic;        // the signature its files begin with, nullptr for none
};
constexpr int AssociationKindCount = 3;
extern const TAssociationRow AssociationTable[AssociationKindCount];

// The program path of the open command, set by the caller of RegisterAssociations. The
// prefix of the program's own names.
extern QString AssocProgramPath;
extern const QString AssocProgIdPrefix;  // "Glimmerwork."
// The desktop entry's file name, which mimeapps.list names.
extern const QString AssocDesktopId;  // "glimmerwork.desktop"

// Where the files go (under $XDG_DATA_HOME and $XDG_CONFIG_HOME).
QString MimePackageFileName();
QString DesktopEntryFileName();
QString MimeAppsFileName();

// The entry point: without Force nothing is done when .gwi is already the program's.
// Writes the package and the desktop entry (unless the installation provides them), makes
// each kind's type the program's where no default is set, then refreshes the databases
// of what it wrote (update-mime-database, update-desktop-database) when present.
void RegisterAssociations(bool Force);
// The main window's start-up hook: sets the program path and icon file, then registers.
void RegisterAssociationsFor(const QString& ProgramPath, bool Force);

// One kind of the table (0..2); other values do nothing.
void RegisterFileKind(int Kind);
// Makes the program the default application of MimeType, the type that Ext names, when
// mimeapps.list names none: a default the user chose is kept.
void AssignExtension(const QString& Ext, const QString& MimeType);
// The default application mimeapps.list gives to the type of Ext (one of the table's
// extensions), empty when missing or unreadable.
QString ReadExtensionValue(const QString& Ext);
bool IsOwnAssociation(const QString& Ext);
// Text names one of the program's own entries ("glimmerwork." in any letter case).
bool IsOwnProgId(const QString& Text);
// Lower case with a leading ".".
QString NormalizeExtension(const QString& Ext);

// The image types the program opens besides its own, listed by its desktop entry so that
// it is offered in "Open with" for them: the MIME types of the table of formats
// (files/FileFormats.h), in its order.
QStringList OpenedImageMimeTypes();
// The desktop entry's icon name, and the icon file copied into the user's icon theme
// when the program runs from a folder the desktop does not look in (set with the
// program path; empty: none).
extern const QString AssocIconName;  // "glimmerwork"
extern QString AssocIconFile;
QString UserIconFileName();
// The program's icon beside it, or where an installation put it; empty when none.
QString FindProgramIcon(const QString& ProgramPath);
// The share folder of the installation the program belongs to (the folder "share" beside
// its "bin" folder), empty when there is none. A file at a path of the desktop's folders
// below it (RelativePath, such as "applications/glimmerwork.desktop") is one the
// installation provides.
QString InstalledShareFolder(const QString& ProgramPath);
bool InstallationProvides(const QString& ProgramPath, const QString& RelativePath);

// The files' contents as they are written.
QString MimePackageText();
QString DesktopEntryText(const QString& ProgramPath);
// The program path as one quoted argument of a desktop entry's Exec key: reserved
// characters escaped inside double quotes, then the key's own escapes, "%" doubled.
QString QuoteExecArgument(const QString& Path);
