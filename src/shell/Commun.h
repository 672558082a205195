// Helpers shared by the commands of the main window.
#pragma once

#include <QString>

// Text cleaned like a menu caption (first "&", a trailing "..." and ":" and the outer
// blanks removed); a non-empty result gets its first letter upper-cased (a to z only)
// and a form: 0 one blank before and after, 1 "..." appended, 2 " :" appended, 3 "- "
// in front; other forms add nothing.
QString FormatCaption(const QString& Text, int Form);

// --- The file behind an image (File menu and image explorer).
// Operations of FileOperation.
enum TFileOperation { foOpen = 0, foCopy = 1, foMove = 2, foRename = 3, foDelete = 4 };
// Opens FileName with the desktop's program for its type, copies or moves it to a folder
// the user chooses, renames it (a new name holding a path separator is refused) or sends
// it to the trash, keeping its document window and the recent files in step. Title is
// the command's caption. The result: the new path after copy, move or rename, FileName
// after open or delete, empty when nothing was done (cancelled, refused or failed: the
// user was told). A file that no longer exists is reported and nothing changes.
QString FileOperation(const QString& Title, const QString& FileName, int Operation);
// The first (Which 0), previous (1), next (2) or last (other) image file of FileName's
// folder in sorted order; empty when there is none or the folder holds fewer than two.
QString FolderSiblingFile(const QString& FileName, int Which);
// The text of the image properties box for the active document; empty without one.
QString ImageInfoText();
// The dimensions line of that text: "W x H pixels ==> w x h unit  (r dpi)".
QString ImageDimensionsText(int Width, int Height, double Resolution, int PrintUnit);
