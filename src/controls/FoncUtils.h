// Small independent helpers: opening documents, the user's folders, path and caption
// texts, bounded number parsing, the two text forms of a colour, enabling groups of
// controls and menu items, file sizes as text, the trash, and point geometry.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>

#include "pixel/IntGeometry.h"
#include "platform/Types.h"

class QAction;
class QMenu;
class QWidget;

// Shell and folders.
// Opens FileName (a document, folder or web address) with the desktop's handler; with
// Params, FileName is a program started with Params split into an argument list (no
// shell is involved). True when the start was accepted.
bool ShellOpen(const QString& FileName, const QString& Params);
// Applies the cursor shape at once while an application-wide cursor is in force.
void SetCursorShape(Qt::CursorShape Shape);
// The user's settings folder (XDG config home) plus Name, created when missing; with a
// trailing delimiter, or the program's folder when it does not exist.
QString GetUserSettingsFolder(const QString& Name);
// The user's documents folder with a trailing delimiter, else the program's folder.
QString GetDocumentsFolder();
// The program's folder with a trailing delimiter.
QString ProgramFolder();
// The folders of the program's companions (the plug-in bridge, the scan companion, the
// decoding helper), first found first: the plug-ins folder beside the program (the build
// folder, a program unpacked in a folder of its own), then the one an installation puts
// them in (lib/glimmerwork/Plugins_64 beside the program's bin folder). Each ends with a
// delimiter.
QStringList CompanionFolders(const QString& ProgramFolder);
QString AddPathDelimiter(const QString& Path);
QString FileNameInFolder(const QString& FileName, const QString& Folder);
QString FileNameWithoutExt(const QString& Path);
// Size in bytes, -1 when the file cannot be opened for reading.
int64_t FileSizeOf(const QString& FileName);
// Moves the file to the desktop's trash; with Confirm the user is asked first. True on
// success.
bool DeleteToRecycleBin(const QString& FileName, bool Confirm);

// Captions and texts.
QString CleanMenuCaption(const QString& Caption);
QString EscapeAmpersands(const QString& Text);
QString ControlCharsToSpaces(const QString& Text);
// Text longer than MaxLen: its first MaxLen - 3 characters and "..." (MaxLen in all).
QString TruncateWithEllipsis(const QString& Text, int MaxLen);
QString MiddleEllipsis(const QString& Text, int MaxLen);
// Text without the first occurrence of Sub (found case aside with IgnoreCase).
QString RemoveSubstring(const QString& Sub, const QString& Text, bool IgnoreCase);
QString FileSizeToText(int64_t Bytes, bool Rounded);

// Numbers and colours.
int StrToIntBounded(const QString& S, int Default, int Min, int Max);
// S in the user's locale format ("2,5" in French), Default when it is not a number; then
// brought into Min .. Max.
double StrToFloatBounded(const QString& S, double Default, double Min, double Max);
// "#RRGGBB" with Html, else "$BBGGRR"; system colours are resolved first.
QString ColorToText(TColor Color, bool Html);
TColor TextToColor(const QString& S, TColor Default, bool Html);
// The colour constants' names ("clRed", "clBtnFace" ...) and their reading.
bool IdentToColor(const QString& Ident, TColor& Color);
inline bool SamePoint(const TPoint& P1, const TPoint& P2) { return P1.X == P2.X && P1.Y == P2.Y; }

// Control and menu groups.
void EnableControlTree(QWidget* Control, bool Enabled);
// Every item of a popup menu; every item of a menu item's submenu.
void EnablePopupItems(QMenu* Menu, bool Enabled);
void EnableMenuSubItems(QAction* Item, bool Enabled);

// Point geometry (FitSizeInto, IntDistance, VectorAngleDelta and BisectorPoint come with
// pixel/IntGeometry.h).
double FloatDistance(double X1, double Y1, double X2, double Y2);
double PointToSegmentDistance(int PX, int PY, int X1, int Y1, int X2, int Y2);
// Intersection of the line through (X1, Y1)-(X2, Y2) with the line through
// (X3, Y3)-(X4, Y4). False, with X and Y unchanged, for parallel lines (or a line whose
// two points coincide).
bool LinesIntersection(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                       double& X, double& Y);
