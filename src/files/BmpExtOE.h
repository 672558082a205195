// The file types the program offers: the filter texts of the open and save dialogs
// (with FreeImage bound and without), tests of a file name's type, and the dialog's
// list of file types made from a filter text.
//
// A filter text is "description|masks|description|masks...", a mask list
// "*.ext;*.ext...".
#pragma once

#include <QString>
#include <vector>

// The all-images description (a language text).
extern QString OeAll;

// The built-in filter entries. FreeImage replaces the first four (SetFilterEntry).
extern QString FilterBmp;
extern QString FilterJpeg;
extern QString FilterPng;
extern QString FilterGif;
QString FilterLayered();
QString FilterIcon();

// Description (or the extension in upper case when empty), "|*." and the extension in
// lower case.
QString TypeFilterEntry(const QString& Description, const QString& Ext);

// The lists, built on first use and kept.
QString GetOpenFilter();
QString GetSaveFilter();
QString GetImageMasks();
// Replaces the BMP (0), JPEG (1), PNG (2) or GIF (3) entry; the kept lists stay.
void SetFilterEntry(int Index, const QString& Text);
// Forgets the kept lists and restores the built-in entries (start of a run, tests).
void ResetFileTypes();

// The lower-cased extension with its dot, empty without one.
QString LowerExt(const QString& FileName);

bool IsBmpFile(const QString& FileName);
bool IsPngFile(const QString& FileName);
bool IsGifFile(const QString& FileName);
bool IsJpegFile(const QString& FileName);
bool IsGwiFile(const QString& FileName);
bool IsGwsFile(const QString& FileName);
bool IsGwvFile(const QString& FileName);
bool IsIcoFile(const QString& FileName);
bool IsMetafile(const QString& FileName);
bool IsTiffFile(const QString& FileName);
bool IsTgaFile(const QString& FileName);
bool IsWebpFile(const QString& FileName);

bool SupportsLayers(const QString& FileName);
bool KeepsTransparentColor(const QString& FileName);
bool IsFreeImageAlphaFile(const QString& FileName);
bool SupportsAlpha(const QString& FileName, bool WithGif);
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
