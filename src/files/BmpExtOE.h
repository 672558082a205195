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

// Questions about a file name's type, each asked of the table of formats by the name's
// extension (files/FileFormats.h knows which extensions a format has).
bool IsBmpFile(const QString& FileName);
bool IsRleFile(const QString& FileName);
bool IsPngFile(const QString& FileName);
bool IsGifFile(const QString& FileName);
// Any extension of the JPEG entry (FreeImage's masks while it is bound).
bool IsJpegFile(const QString& FileName);
bool IsGwiFile(const QString& FileName);
bool IsGwsFile(const QString& FileName);
bool IsGwvFile(const QString& FileName);
bool IsIcoFile(const QString& FileName);
bool IsMetafile(const QString& FileName);
bool IsTiffFile(const QString& FileName);
bool IsTgaFile(const QString& FileName);
bool IsWebpFile(const QString& FileName);
// The formats drawn as a picture rather than decoded into pixels: bitmaps, metafiles and
// icons.
bool IsPictureFile(const QString& FileName);
bool IsRleOrTgaFile(const QString& FileName);
bool HasNoExtension(const QString& FileName);
// The name has an extension and is an existing file; with CheckMasks its extension is also
// one the open dialog's "all images" lists.
bool IsImageFile(const QString& FileName, bool CheckMasks);

bool SupportsLayers(const QString& FileName);
bool KeepsTransparentColor(const QString& FileName);
bool IsFreeImageAlphaFile(const QString& FileName);
// With WithKey, also a format that turns the alpha channel into a transparent key colour.
bool SupportsAlpha(const QString& FileName, bool WithKey);
// A flat picture of few colours is written with its own count of them (BMP, PNG, TIFF).
bool SupportsIndexedColors(const QString& FileName);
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
