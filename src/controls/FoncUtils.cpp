/*
 * Stateless helpers for the rest of the program: they open files, find and name folders, move
 * files to the trash, shorten captions, parse bounded numbers, convert colours, switch widgets on
 * and off, and measure distances. The folder lookups return a path ending in "/" and fall back to
 * the program's folder when the desktop offers none. Bad input is answered by a return value such
 * as false, -1 or the caller's default. ColorToText and TextToColor mirror each other only when
 * both get the same Html flag.
 */
#include "controls/FoncUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <cctype>
#include <cmath>
#include <utility>

#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "platform/Arith.h"

// With non-blank Params, FileName is run as a program, detached; without them the desktop picks
// the handler. True means the launch was accepted, not that the program succeeded.
bool ShellOpen(const QString& FileName, const QString& Params) {
  if (FileName.isEmpty()) return false;
  if (!Params.trimmed().isEmpty())
    return QProcess::startDetached(FileName, QProcess::splitCommand(Params));
  // A plain path goes through fromLocalFile, so a "#" or "%" in a file name is not parsed as URL
  // syntax.
  const bool IsUrl = FileName.contains(QStringLiteral("://")) || FileName.startsWith(QStringLiteral("mailto:"));
  return QDesktopServices::openUrl(IsUrl ? QUrl(FileName) : QUrl::fromLocalFile(FileName));
}

// Acts only while an override cursor is set, so it never pushes one that somebody would have to
// restore.
void SetCursorShape(Qt::CursorShape Shape) {
  if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(QCursor(Shape));
}

QString ProgramFolder() { return AddPathDelimiter(QCoreApplication::applicationDirPath()); }

QStringList CompanionFolders(const QString& ProgramFolder) {
  // cleanPath resolves the ".." and drops the doubled "/", so "/usr/bin/" gives
  // "/usr/bin/Plugins_64/" and a folder under "/usr/lib/". Neither is checked for existence.
  return {QDir::cleanPath(ProgramFolder + QStringLiteral("/Plugins_64")) + u'/',
          QDir::cleanPath(ProgramFolder + QStringLiteral("/../lib/glimmerwork/Plugins_64")) + u'/'};
}

QString GetUserSettingsFolder(const QString& Name) {
  const QString Base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (Base.isEmpty()) return ProgramFolder();
  const QString Folder = AddPathDelimiter(Base) + Name;
  if (!QFileInfo(Folder).isDir()) QDir().mkpath(Folder);  // the whole path; a failure is ignored
  // The folder is tested again instead of trusting mkpath; this also catches a plain file that
  // already bears the name.
  return QFileInfo(Folder).isDir() ? AddPathDelimiter(Folder) : ProgramFolder();
}

QString GetDocumentsFolder() {
  const QString Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !Folder.isEmpty() && QFileInfo(Folder).isDir() ? AddPathDelimiter(Folder) : ProgramFolder();
}

// An empty path becomes "/", the root, so FileNameInFolder tests its folder for empty before
// calling this.
QString AddPathDelimiter(const QString& Path) {
  return Path.endsWith(u'/') ? Path : Path + u'/';
}

QString FileNameInFolder(const QString& FileName, const QString& Folder) {
  if (FileName.isEmpty()) return QString();
  const QString Name = QFileInfo(FileName).fileName();
  return Folder.isEmpty() ? Name : AddPathDelimiter(Folder) + Name;
}

// Cuts at the last dot of the name: "a.tar.gz" gives "a.tar", and ".profile" gives an empty
// string.
QString FileNameWithoutExt(const QString& Path) {
  const QString Name = QFileInfo(Path).fileName();
  const qsizetype Dot = Name.lastIndexOf(u'.');
  return Dot < 0 ? Name : Name.left(Dot);
}

// Returns -1 for a folder and for a file that is missing or cannot be opened, so 0 means a truly
// empty file.
int64_t FileSizeOf(const QString& FileName) {
  QFile File(FileName);
  if (QFileInfo(FileName).isDir() || !File.open(QIODevice::ReadOnly)) return -1;
  return File.size();
}

// False covers a missing file, a refused confirmation and a failed move alike.
bool DeleteToRecycleBin(const QString& FileName, bool Confirm) {
  try {
    if (!QFileInfo::exists(FileName)) return false;
    if (Confirm && ShowMsgDlg(QFileInfo(FileName).fileName(), 3, mbYes | mbNo, QString()) != mrYes) return false;
    // The trash lies in the user's data folder. Without that folder the toolkit puts
    // the file in "files" of the current folder and calls it trashed: the folder is
    // made first, and a file that still lands anywhere but in a trash comes back.
    const QString DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!DataHome.isEmpty()) QDir().mkpath(DataHome);
    QString InTrash;
    if (!QFile::moveToTrash(FileName, &InTrash)) return false;
    // A relative path betrays the fallback into the current folder; a real trash gives an absolute
    // one.
    if (QDir::isAbsolutePath(InTrash)) return true;
    const QFileInfo Wrong(InTrash);
    QFile::rename(Wrong.absoluteFilePath(), FileName);
    // The trash record lies beside "files": "files/a.png" has "info/a.png.trashinfo". The name is
    // taken from the trashed file, which may have been renamed to avoid a clash.
    QFile::remove(Wrong.absoluteDir().filePath(QStringLiteral("../info/") + Wrong.fileName() +
                                               QStringLiteral(".trashinfo")));
    return false;
  } catch (...) {
    return false;
  }
}

// Removes only the first "&", so "Cut && Paste" becomes "Cut & Paste". The dots go before the
// colon, so "Name :..." ends as "Name".
QString CleanMenuCaption(const QString& Caption) {
  QString S = Caption;
  const qsizetype Amp = S.indexOf(u'&');
  if (Amp >= 0) S.remove(Amp, 1);
  if (S.endsWith(QStringLiteral("..."))) S.chop(3);
  if (S.endsWith(u':')) S.chop(1);
  return S.trimmed();
}

QString EscapeAmpersands(const QString& Text) {
  QString S = Text;
  return S.replace(u'&', QStringLiteral("&&"));
}

QString ControlCharsToSpaces(const QString& Text) {
  QString S = Text;
  for (QChar& C : S)
    if (C.unicode() < 32) C = u' ';
  return S;
}

QString TruncateWithEllipsis(const QString& Text, int MaxLen) {
  if (Text.size() <= MaxLen) return Text;
  // The count is clamped because left() with a negative number returns the whole string.
  return Text.left(std::max(0, MaxLen - 3)) + QStringLiteral("...");
}

QString MiddleEllipsis(const QString& Text, int MaxLen) {
  if (Text.size() <= MaxLen) return Text;
  const int L = std::max(0, (MaxLen - 3) / 2);
  // The right part takes the odd character: MaxLen 10 keeps 3 on the left and 4 on the right, so
  // "abcdefghijkl" becomes "abc...ijkl".
  const int R = std::max(0, MaxLen - 3 - L);
  return Text.left(L) + QStringLiteral("...") + Text.right(R);
}

QString RemoveSubstring(const QString& Sub, const QString& Text, bool IgnoreCase) {
  if (Sub.isEmpty()) return Text;
  const qsizetype At = Text.indexOf(Sub, 0, IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
  if (At < 0) return Text;
  QString S = Text;
  return S.remove(At, Sub.size());
}

QString FileSizeToText(int64_t Bytes, bool Rounded) {
  if (Bytes < 1024) return QStringLiteral("%1 %2").arg(Bytes).arg(Bytes <= 1 ? LibDlgByte : LibDlgBytes);
  double Value;
  const QString* Unit;
  // Each unit starts exactly at its power of 1024: 1048575 bytes are still shown in the first
  // unit, 1048576 in the next. 1536 gives 1.50, with the locale's decimal sign.
  if (Bytes <= 0xFFFFF) {
    Value = Bytes / 1024.0;
    Unit = &LibDlgKb;
  } else if (Bytes > 0x3FFFFFFF) {
    Value = Bytes / 1073741824.0;
    Unit = &LibDlgGb;
  } else {
    Value = Bytes / 1048576.0;
    Unit = &LibDlgMb;
  }
  if (Rounded) return QStringLiteral("%1 %2").arg(Round64(Value)).arg(*Unit);
  QLocale Locale;
  Locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return QStringLiteral("%1 %2").arg(Locale.toString(Value, 'f', 2), *Unit);
}

// Default is bounded too. Digits too large for an int fail to parse and yield Default, not Max.
int StrToIntBounded(const QString& S, int Default, int Min, int Max) {
  bool Ok = false;
  int V = S.toInt(&Ok, 10);
  if (!Ok) V = Default;
  if (V < Min) return Min;
  if (V > Max) return Max;
  return V;
}

double StrToFloatBounded(const QString& S, double Default, double Min, double Max) {
  bool Ok = false;
  double V = QLocale().toDouble(S.trimmed(), &Ok);
  // NaN must be caught here, since it compares false with both bounds and would pass through them.
  if (!Ok || !std::isfinite(V)) V = Default;
  if (V < Min) return Min;
  if (V > Max) return Max;
  return V;
}

namespace {

const std::pair<const char*, TColor> kColorIdents[] = {
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", clNone}, {"clDefault", clDefault},
    {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder}, {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
    {"clBtnText", clBtnText}, {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight}, {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk}, {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption}, {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight}, {"clMenuBar", clMenuBar},
};

}  // namespace

bool IdentToColor(const QString& Ident, TColor& Color) {
  for (const auto& [Name, Value] : kColorIdents)
    if (Ident.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0) {
      Color = Value;
      return true;
    }
  return false;
}

// Red is "#FF0000" with Html and "$0000FF" without, where blue comes first.
QString ColorToText(TColor Color, bool Html) {
  const TColor C = ColorToRGB(Color);
  auto Hex = [](int V) { return QStringLiteral("%1").arg(V, 2, 16, QLatin1Char('0')).toUpper(); };
  if (Html) return u'#' + Hex(GetRValue(C)) + Hex(GetGValue(C)) + Hex(GetBValue(C));
  return u'$' + Hex(GetBValue(C)) + Hex(GetGValue(C)) + Hex(GetRValue(C));
}

// Either prefix, or none, is accepted; Html alone decides the byte order, so "#0000FF" without
// Html is red.
TColor TextToColor(const QString& S, TColor Default, bool Html) {
  TColor Named;
  if (IdentToColor(S, Named)) return Named;
  QString Digits = S;
  if (Digits.startsWith(u'#') || Digits.startsWith(u'$')) Digits.remove(0, 1);
  if (Digits.size() != 6) return Default;
  for (QChar C : Digits)
    if (!std::isxdigit(C.unicode() < 128 ? C.unicode() : 0)) return Default;
  const int A = Digits.left(2).toInt(nullptr, 16);
  const int B = Digits.mid(2, 2).toInt(nullptr, 16);
  const int C = Digits.mid(4, 2).toInt(nullptr, 16);
  return Html ? RGB(A, B, C) : RGB(C, B, A);
}

// Sets direct children explicitly; deeper ones follow their parents. After disabling, enabling
// Control alone would leave those children disabled, so undo it through this function.
void EnableControlTree(QWidget* Control, bool Enabled) {
  if (!Control) return;
  const QList<QWidget*> Children = Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (qsizetype I = Children.size() - 1; I >= 0; --I) Children[I]->setEnabled(Enabled);
  Control->setEnabled(Enabled);
}

void EnablePopupItems(QMenu* Menu, bool Enabled) {
  if (!Menu) return;
  for (QAction* A : Menu->actions()) A->setEnabled(Enabled);
}

void EnableMenuSubItems(QAction* Item, bool Enabled) {
  // Item keeps its own state, and an item without a submenu is skipped by the null test in
  // EnablePopupItems.
  if (Item) EnablePopupItems(Item->menu(), Enabled);
}

double FloatDistance(double X1, double Y1, double X2, double Y2) { return std::hypot(X2 - X1, Y2 - Y1); }

double PointToSegmentDistance(int PX, int PY, int X1, int Y1, int X2, int Y2) {
  const double DX = double(X2) - X1, DY = double(Y2) - Y1;
  const double Len2 = DX * DX + DY * DY;
  if (Len2 == 0) return FloatDistance(PX, PY, X1, Y1);
  // T is the projection's position along the segment, 0 at the first end and 1 at the second. For
  // (3,4) and (0,0)-(10,0), T is 30/100, the foot is (3,0) and the distance 4.
  const double T = ((double(PX) - X1) * DX + (double(PY) - Y1) * DY) / Len2;
  if (T < 0) return FloatDistance(PX, PY, X1, Y1);
  if (T > 1) return FloatDistance(PX, PY, X2, Y2);
  return FloatDistance(PX, PY, X1 + T * DX, Y1 + T * DY);
}

// Treats both as endless lines, so the crossing may lie outside the given points. Parallel lines
// return false and leave X and Y untouched. (0,0)-(2,2) and (0,2)-(2,0) give D = 8, C2 = -4 and
// the point (1,1).
bool LinesIntersection(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                       double& X, double& Y) {
  const double D = (Y1 - Y2) * (X3 - X4) - (Y3 - Y4) * (X1 - X2);
  if (D == 0) return false;
  const double C1 = X1 * Y2 - X2 * Y1;
  const double C2 = X3 * Y4 - X4 * Y3;
  X = (C2 * (X1 - X2) - C1 * (X3 - X4)) / D;
  if (X1 != X2) Y = X * (Y1 - Y2) / (X1 - X2) + C1 / (X1 - X2);
  else Y = (C2 * (Y1 - Y2) - C1 * (Y3 - Y4)) / D;  // a vertical first line
  return true;
}
