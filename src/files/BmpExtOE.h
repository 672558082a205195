// The file types the program offers: the filter texts of the open and save dialogs
// (with FreeImage bound and without) and tests of a file name's type, each walking the
// table of formats (files/FileFormats.h), and the dialog's list of file types made from a
// filter text.
//
// A filter text is "description|masks|description|masks...", a mask list
// "*.ext;*.ext...".
#pragma once

#include <QString>
#include <vector>

// The all-images description (a language text).
extern QString OeAll;

// The dialog entry of the format named Name (files/FileFormats.h): "Bitmap|*.bmp", or
// FreeImage's while it is bound and knows the format.
QString FormatFilterEntry(const QString& Name);

// Description (or the extension in upper case when empty), "|*." and the extension in
// lower case.
QString TypeFilterEntry(const QString& Description, const QString& Ext);

// The lists, made from the table of formats on first use and kept.
QString GetOpenFilter();
QString GetSaveFilter();
QString GetImageMasks();
// Forgets the kept lists (start of a run, a format registered, tests).
void ResetFileTypes();

// The lower-cased extension with its dot, empty without one.
QString LowerExt(const QString& FileName);

// The formats other code asks for by name (files/FileFormats.h has the others).
bool IsGifFile(const QString& FileName);
bool IsGwiFile(const QString& FileName);
bool IsMetafile(const QString& FileName);

bool SupportsLayers(const QString& FileName);
bool KeepsTransparentColor(const QString& FileName);
bool IsFreeImageAlphaFile(const QString& FileName);
// With WithKey, also a format that turns the alpha channel into a transparent key colour.
bool SupportsAlpha(const QString& FileName, bool WithKey);
bool IsSavableFile(const QString& FileName);

// Ext gets a leading "*" unless it has one; true when it equals one of Masks' fields.
bool MatchesMaskList(const QString& Ext, const QString& Masks);
bool FileMatchesFilterEntry(const QString& FileName, const QString& Entry);
// 1-based number of the first entry whose masks hold the extension; 0 when none.
int FilterIndexOfFile(const QString& FileName, const QString& Filter);

// One file type of a dialog.
struct TFileTypeItem {
  QString DisplayName;
  QString FileMask;
  friend bool operator==(const TFileTypeItem&, const TFileTypeItem&) = default;
};
using TFileTypeItems = std::vector<TFileTypeItem>;

// One type per entry; a trailing description without masks is dropped.
void AddFileTypes(TFileTypeItems& FileTypes, const QString& Filter);
// 1-based number of the first type whose masks hold the extension; 0 when none.
int TypeIndexOfFile(const QString& FileName, const TFileTypeItems& FileTypes);
// The first mask of type Index (1-based) without its "*" (".jpg").
QString DefaultExtOfType(const TFileTypeItems& FileTypes, int Index);
