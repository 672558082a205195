// Helpers shared by the commands of the main window.
#pragma once

#include <QString>
#include <QVariantList>

#include "platform/Types.h"

// Text cleaned like a menu caption (first "&", a trailing "..." and ":" and the outer
// blanks removed); a non-empty result gets its first letter upper-cased (a to z only)
// and a form: 0 one blank before and after, 1 "..." appended, 2 " :" appended, 3 "- "
// in front; other forms add nothing.
QString FormatCaption(const QString& Text, int Form);

// --- The file behind an image (File menu and image explorer).
// Operations of FileOperation.
enum class TFileOperation { foOpen = 0, foCopy = 1, foMove = 2, foRename = 3, foDelete = 4 };
// Opens FileName with the desktop's program for its type, copies or moves it to a folder
// the user chooses, renames it (a new name holding a path separator is refused) or sends
// it to the trash, keeping its document window and the recent files in step. Title is
// the command's caption. The result: the new path after copy, move or rename, FileName
// after open or delete, empty when nothing was done (cancelled, refused or failed: the
// user was told). A file that no longer exists is reported and nothing changes.
QString FileOperation(const QString& Title, const QString& FileName, TFileOperation Operation);
// The first (Which 0), previous (1), next (2) or last (other) image file of FileName's
// folder in sorted order; empty when there is none or the folder holds fewer than two.
QString FolderSiblingFile(const QString& FileName, int Which);
// The text of the image properties box for the active document; empty without one.
QString ImageInfoText();
// The dimensions line of that text: "W x H pixels ==> w x h unit  (r dpi)".
QString ImageDimensionsText(int Width, int Height, double Resolution, int PrintUnit);

class QWidget;
class QAction;
class QAbstractButton;
class QToolBar;

// --- Layout at the screen's resolution.
// A value designed for 96 dots per inch, scaled to the screen.
int DpiScale(int Value);
// The toolbar holds Columns x Rows buttons of the main window's current button size
// inside its border; every button takes that size.
void SizeToolBar(QToolBar* Bar, int Columns, int Rows);

// --- Paths and texts.
// Appends " [Text]" to the button's hint; with Item the text is that item's shortcut.
void AppendShortcutHint(QAction* Button, const QAction* Item, const QString& Text);
// "Description|Menu text": the two parts (both the whole text, without its first "|",
// when "|" does not come after the first character); each cut to 32 characters, the
// description cleaned like a menu caption.
void SplitCaptionPair(const QString& Text, QString& Description, QString& MenuText);

// --- Guards: they warn and tell whether the command may go on (Require...) or must
// stop (Warn...).
bool RequireSingleLayer();
bool RequireSeveralLayers();
// The image holds a text layer.
bool WarnTextLayers();
// The selection is shown and none of its rectangle lies on the current layer.
bool WarnEmptySelection();


// The colour under the point (X, Y) of the active document's view (client pixels): of the
// current layer, or of the composed image with Merged. clNoColor without a document.
TColor ImageColorAt(int X, int Y, bool Merged);


// --- The preferences' default save formats, by their place (DefaultSaveFormats of
// files/FileFormats.h): 0 PNG, 1 JPEG, 2 Bitmap, 3 the layered format, 4 TIFF and 5 WebP
// (these two only while FreeImage is loaded).
QString ExportFormatName(int Index);
// The format's extension with its dot (".png"); empty for no such place.
QString ExportFormatExt(int Index);
// Name and extension: "PNG (.png)".
QString ExportFormatCaption(int Index);
bool ExportFormatAvailable(int Index);
class QComboBox;
// The captions of the available formats, the first selected.
void FillExportFormats(QComboBox* Combo);

// The name a save proposes: a name without a folder gets the save folder; the extension
// becomes the default save format's when one is chosen and available, else ".gwi" for a
// layered image, else ".png" where the name's format would lose the image's alpha or
// transparency or cannot be saved (or is the layered format); otherwise it is kept.
void DefaultSaveExt(QString& FileName);
