/*
 * Helpers shared by the shell's windows and commands: captions, operations on the file behind an
 * image, the image information text, toolbar sizes, guards that warn before a command, export
 * formats and the name a save proposes. FileOperation checks the file and hands over to one
 * routine per operation; all but opening ask the user first, act on the disk, and after a move,
 * rename or delete bring the open document, recent list and image explorer in line. An empty
 * result means cancelled, refused or failed. The helpers hold no state of their own and read the
 * main window, active document and settings.
 */
#include "shell/Commun.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <QAction>
#include <QToolBar>

#include <QComboBox>
#include <QIcon>
#include <QPainter>

#include "controls/CompUtils.h"
#include "controls/DlgColors.h"
#include "controls/FilesFind.h"
#include "controls/GlyphUtils.h"
#include "controls/SpeedButton.h"
#include "controls/UtilsDPI.h"
#include "files/FreeImageLib.h"
#include "platform/ProgramState.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "controls/MainServices.h"
#include "controls/MyMenu.h"
#include "pixel/RectUtils.h"
#include "controls/FoncUtils.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "files/BmpCouleurs.h"
#include "files/BmpExtOE.h"
#include "files/FileFormats.h"
#include "shell/Dir.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"
#include "view/MyImageLayeredView.h"

// Decorates a cleaned caption for where it is shown: "open" gives " Open " for Form 0, "Open..."
// for 1, "Open :" for 2, "- Open" for 3 and plain "Open" for any other value. An empty caption
// stays empty, without decoration.
QString FormatCaption(const QString& Text, int Form) {
  QString S = CleanMenuCaption(Text);
  if (S.isEmpty()) return S;
  // Only a to z are raised; an accented first letter stays as it is.
  if (S[0] >= u'a' && S[0] <= u'z') S[0] = QChar(S[0].unicode() - u'a' + u'A');
  switch (Form) {
    case 0:
      return u' ' + S + u' ';
    case 1:
      return S + QStringLiteral("...");
    case 2:
      return S + QStringLiteral(" :");
    case 3:
      return QStringLiteral("- ") + S;
    default:
      return S;
  }
}

// --- The file behind an image.

namespace {

// File names in a message: every "&" shows as itself.
QString Quoted(const QString& Text, const QStringList& Names) {
  QVariantList Args;
  for (const QString& N : Names) Args << EscapeAmpersands(N);
  return FormatStoreText(Text, Args);
}

void Warn(const QString& Text) { ShowMsgDlg(Text, mtWarning, mbOK, QString()); }

bool AskYes(const QString& Text) { return ShowMsgDlg(Text, mtConfirmation, mbYes | mbNo, QString()) == mrYes; }

// The same file: the same path once cleaned, or the same file on disk.
bool SamePath(const QString& A, const QString& B) {
  if (QDir::cleanPath(A) == QDir::cleanPath(B)) return true;
  const QString CA = QFileInfo(A).canonicalFilePath(), CB = QFileInfo(B).canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist, so without the first test two
  // missing files would count as the same one.
  return !CA.isEmpty() && CA == CB;
}

// The document window showing FileName made the active one (nullptr when none shows it).
TNewImgForm* ActivateDocumentOf(const QString& FileName) {
  TNewImgForm* Doc = FindImageForm(FileName);
  if (Doc && MainForm && MainForm->EnfantActif() != Doc) Doc->BringMDIToFront();
  return Doc;
}

// The document showing Old now carries New: its name, caption, Window menu entry, the
// status bar and the recent list.
void FollowRenamedFile(const QString& Old, const QString& New) {
  if (!MainForm) return;
  // The document is made active first because the name is then set through the main window, which
  // works on its active document.
  if (ActivateDocumentOf(Old)) {
    MainForm->SetNomFichier(New);
    MainForm->AfficherInfos();
  }
  // Done even when no window shows the file, since the recent list and the explorer may still hold
  // the old name.
  MainForm->RenommerListeFichiers(Old, New);
  ShellPart<IImageExplorerPart>().ExplorerFileRenamed(Old, New);
}

// Asks for a folder, confirms, then copies or moves the file there under the same file name. Gives
// the new path, or an empty string when the user backs out or the operation fails.
QString CopyOrMove(const QString& Title, const QString& FileName, bool Move) {
  const QString Folder = SelectTargetFolder(MainForm, LibDlgConfirmation, Title + QStringLiteral(" :"));
  if (Folder.isEmpty()) return QString();
  const QString Target = FileNameInFolder(FileName, Folder);
  if (SamePath(Target, FileName)) {
    Warn(GetTrDlgImage2);
    return QString();
  }
  const QString Question = Move ? Quoted(GetTrDlgImage9, {FileName, Target})
                                : Quoted(GetTrDlgImage11, {FileName, Target});
  if (!AskYes(Question)) return QString();
  // Looked at again here because the file may have gone while the folder and confirmation dialogs
  // were open.
  if (!QFileInfo::exists(FileName)) {
    Warn(GetTrDldGlb4);
    return QString();
  }
  // Neither ever replaces a file that is already there.
  if (QFileInfo::exists(Target) || QFileInfo(Target).isSymLink() ||
      !(Move ? QFile::rename(FileName, Target) : QFile::copy(FileName, Target))) {
    Warn(Move ? GetTrDlgImage8 : GetTrDlgImage10);
    return QString();
  }
  // After a copy the open document stays with the original file; only a move makes it follow to
  // the new path.
  if (Move) FollowRenamedFile(FileName, Target);
  return Target;
}

// Renames within the same folder. The user edits the name without its last extension, which is put
// back afterwards: for "photo.v2.jpg" the box shows "photo.v2", and typing "beach" gives
// "beach.jpg".
QString Rename(const QString& Title, const QString& FileName) {
  const QFileInfo Info(FileName);
  QString Name = Info.completeBaseName();
  if (!InputDlg(Title, FormatCaption(GetTrDlgImage5, 2), Name)) return QString();
  // Only a name: no folder part, nothing that leaves the image's folder.
  if (Name.trimmed().isEmpty() || Name.contains(u'/') || Name.contains(QChar(0)) || Name == u"." || Name == u"..") {
    Warn(GetTrDlgImage6);
    return QString();
  }
  const QString Ext = Info.suffix();
  const QString Target = Info.absolutePath() + u'/' + Name + (Ext.isEmpty() ? QString() : u'.' + Ext);
  if (SamePath(Target, FileName)) {
    Warn(GetTrDlgImage2);
    return QString();
  }
  if (!AskYes(Quoted(GetTrDlgImage7, {FileName, Target})))
    return QString();
  if (!QFileInfo::exists(FileName)) {
    Warn(GetTrDldGlb4);
    return QString();
  }
  // exists() follows links, so a broken link at Target would read as a free name; isSymLink
  // catches that case.
  if (QFileInfo::exists(Target) || QFileInfo(Target).isSymLink() || !QFile::rename(FileName, Target)) {
    Warn(GetTrDlgImage6);
    return QString();
  }
  FollowRenamedFile(FileName, Target);
  return Target;
}

// Sends the file to the recycle bin after a confirmation. A document that showed it goes on to the
// next image of the folder, or is closed when there is none.
QString Delete(const QString& FileName) {
  if (!AskYes(GetTrDlgImage4)) return QString();
  // Found before the deletion, because the search locates the neighbour by the file's own place in
  // the folder's list.
  const QString Next = FolderSiblingFile(FileName, 2);
  if (!DeleteToRecycleBin(FileName, false)) return QString();
  ShellPart<IImageExplorerPart>().ExplorerFileDeleted(FileName);
  if (MainForm) {
    if (TNewImgForm* Doc = ActivateDocumentOf(FileName)) {
      if (!Next.isEmpty()) {
        // The flag is up only while Ouvrir runs, so that the main window can tell this opening
        // from an ordinary one.
        MainForm->FlagNaviguer = true;
        MainForm->Ouvrir(Next, false, false);
        MainForm->FlagNaviguer = false;
      } else {
        // The modified state is cleared before the image is closed, as its file is already gone.
        Doc->ResetModified();
        MainForm->FermerImage(Doc, true);
        MainForm->SupprimerListeFichiers(FileName);
      }
    }
  }
  return FileName;
}

}  // namespace

QString FileOperation(const QString& Title, const QString& FileName, TFileOperation Operation) {
  if (Operation < TFileOperation::foOpen || Operation > TFileOperation::foDelete || FileName.isEmpty()) return QString();
  // A file that went away meanwhile: said plainly, and nothing is touched.
  if (!QFileInfo(FileName).isFile()) {
    Warn(GetTrDldGlb4 + QStringLiteral("\r") + EscapeAmpersands(FileName));
    return QString();
  }
  switch (Operation) {
    case TFileOperation::foOpen: {
      const QUrl Url = QUrl::fromLocalFile(FileName);
      // A handler set in the main window's OpenUrl takes the place of the desktop's own opening.
      const bool Started = MainForm && MainForm->OpenUrl ? MainForm->OpenUrl(Url) : QDesktopServices::openUrl(Url);
      if (!Started) {
        ShowMsgDlg(GetTrDlgImage3, mtInformation, mbOK, QString());
        return QString();
      }
      return FileName;
    }
    case TFileOperation::foCopy:
      return CopyOrMove(Title, FileName, false);
    case TFileOperation::foMove:
      return CopyOrMove(Title, FileName, true);
    case TFileOperation::foRename:
      return Rename(Title, FileName);
    case TFileOperation::foDelete:
      return Delete(FileName);
  }
  return QString();
}

// Finds a neighbour of FileName among its folder's images: Which 0 is the first, 1 the previous, 2
// the next, any other value the last. With files a, b, c and FileName b, these give a, a, c and c.
// There is no wrap-around: the first file has no previous and the last has no next, and both give
// an empty string.
QString FolderSiblingFile(const QString& FileName, int Which) {
  if (ShellPart<IImageExplorerPart>().ExplorerLoading()) {
    Warn(GetTrDlgImage12);
    return QString();
  }
  const std::optional<QStringList> Found = FindFiles(QFileInfo(FileName).absolutePath(), GetImageMasks(), false);
  // A failed search, or a folder with fewer than two images, has no neighbour to offer.
  if (!Found || Found->size() < 2) return QString();
  const QStringList& Files = *Found;
  const qsizetype N = Files.size();
  const QString Clean = QDir::cleanPath(FileName);
  // Stays -1 when the file is not in the list; first and previous then give nothing, while next
  // gives the first file of the list.
  qsizetype I = -1;
  for (qsizetype k = 0; k < N && I < 0; ++k)
    if (QDir::cleanPath(Files[k]).compare(Clean, Qt::CaseInsensitive) == 0) I = k;
  switch (Which) {
    case 0:
      return I > 0 ? Files.first() : QString();
    case 1:
      return I > 0 ? Files[I - 1] : QString();
    case 2:
      return I < N - 1 ? Files[I + 1] : QString();
    default:
      return I < N - 1 ? Files.last() : QString();
  }
}

// Gives the size in pixels, then the printed size in centimetres when PrintUnit is 0 and in inches
// otherwise. For 960 x 480 at 96 dpi that is 10.00 x 5.00 inches, or 25.40 x 12.70 cm.
QString ImageDimensionsText(int Width, int Height, double Resolution, int PrintUnit) {
  const QLocale Locale;
  // Two decimals with the locale's decimal sign but no thousands separator.
  auto Num = [&Locale](double V) {
    QLocale L = Locale;
    L.setNumberOptions(QLocale::OmitGroupSeparator);
    return L.toString(V, 'f', 2);
  };
  // A missing or negative resolution counts as 96 dpi, which also keeps the divisions below from
  // dividing by zero.
  const double Res = Resolution > 0 ? Resolution : 96.0;
  double W = Width / Res, H = Height / Res;
  QString Unit = GetTrLblInches;
  if (PrintUnit == 0) {
    W *= 2.54;
    H *= 2.54;
    Unit = GetTrLblCm;
  }
  // The resolution's own text holds one "%.2f"; a pack text that does not is not used.
  QString ResText = GetTrFmtResolution;
  // The second count turns down a text with any further per cent sign, such as "%.2f dpi (%d)",
  // whose extra mark would be left in the result.
  if (ResText.count(QStringLiteral("%.2f")) != 1 || ResText.count(u'%') != 1) ResText = QStringLiteral("%.2f dpi");
  ResText.replace(QStringLiteral("%.2f"), Num(Res));
  return QStringLiteral("%1 x %2 %3").arg(Width).arg(Height).arg(GetTrLblPixels) + QStringLiteral(" ==> ") +
         QStringLiteral("%1 x %2 %3  (%4)").arg(Num(W), Num(H), Unit, ResText);
}

// Builds the properties text of the active image, or an empty string when no image is open. The
// values are passed in the order the text's placeholders expect, so the list and the text must
// change together.
QString ImageInfoText() {
  if (!MainForm || !MainForm->UneImage()) return QString();
  TNewImgForm* Doc = MainForm->EnfantActif();
  TMyImageLayered* Img = Doc->Image();
  const TBitmap* Bkg = MainForm->LeFond();
  const int W = Bkg ? Bkg->Width() : 0, H = Bkg ? Bkg->Height() : 0;
  int64_t LayerMem = 0;
  for (int i = 0; i < Img->Layers()->Count(); ++i) {
    const TLayerItem* L = Img->Layers()->GetItem(i);
    // Counted at three bytes a pixel for bitmap and mask alike, and widened to 64 bits before
    // multiplying so that large layers do not overflow. A 1000 x 1000 layer with a mask of that
    // size counts 6,000,000 bytes.
    if (const TBitmap* B = L->Bitmap()) LayerMem += int64_t(B->Width()) * B->Height() * 3;
    if (const TBitmap* M = L->Mask()) LayerMem += int64_t(M->Width()) * M->Height() * 3;
  }
  const int64_t UndoMem = Doc->ListeUndo().GetMemSize();
  const QString FileName = MainForm->NomFichier();
  QString Size, Folder, Date;
  QDateTime When = QDateTime::currentDateTime();
  if (Doc->IsFileSource()) {
    Size = FileSizeToText(FileSizeOf(FileName), false);
    Folder = QFileInfo(FileName).absolutePath();
    // A folder path of more than 50 characters is broken onto a second line after its 49th.
    if (Folder.size() > 50) Folder.insert(49, u'\r');
    When = QFileInfo(FileName).lastModified();
  } else {
    // An image without a file shows the "not saved" text for both size and folder, and its date
    // stays the current time set above.
    Size = Folder = GetTrLblNoSaved;
  }
  const QLocale Locale;
  Date = GetTrFmtFileDate.isEmpty()
             ? Locale.toString(When.date(), QLocale::ShortFormat) + u' ' + Locale.toString(When.time(), QLocale::LongFormat)
             : Locale.toString(When, GetTrFmtFileDate);
  const int Colors = CountColors(Img->ComposedBitmap());
  const QString Dimensions = ImageDimensionsText(W, H, Img->ResolutionX, MainForm->UniteDefautPrn());
  return FormatStoreText(GetTrFmtImageProperties,
                     {QFileInfo(FileName).fileName(), Folder, Dimensions, Colors, Size, Date,
                        FileSizeToText(LayerMem, false),
                        FileSizeToText(LayerMem + UndoMem, false) + QString(33, u' ')}) +
         u'\r';
}

// --- Layout at the screen's resolution.

int DpiScale(int Value) { return ScaleToScreenDpi(Value); }

// Gives the buttons one fixed size and the bar exactly the room for Columns x Rows of them. The
// left margin is taken for all four sides; separators keep their own size and are not counted.
void SizeToolBar(QToolBar* Bar, int Columns, int Rows) {
  if (!Bar) return;
  const int H = MainForm ? MainForm->ToolButtonHeight : 27;
  const int W = ToolButtonWidthFor(H);
  const int B = Bar->contentsMargins().left();
  for (QAction* A : Bar->actions())
    if (QWidget* Button = Bar->widgetForAction(A); Button && !A->isSeparator()) Button->setFixedSize(W, H);
  Bar->setFixedSize(Columns * W + 2 * B, Rows * H + 2 * B);
}

// --- Paths and texts.

void AppendShortcutHint(QAction* Button, const QAction* Item, const QString& Text) {
  // The hint is added to the tooltip already there, so call this once after setting the tooltip; a
  // second call would add a second hint. Text is used only when there is no Item.
  if (!Button) return;
  const QString T = Item ? ShortCutToText(Item->shortcut()) : Text;
  Button->setToolTip(Button->toolTip() + QStringLiteral(" [%1]").arg(T));
}


// Splits "description|menu text" at its first bar: "Open a file|&Open" gives "Open a file" and
// "&Open". Without a bar, or with one only in front, both parts get the same text. Each is cut to
// 32 characters, and only the description goes through CleanMenuCaption.
void SplitCaptionPair(const QString& Text, QString& Description, QString& MenuText) {
  const qsizetype Bar = Text.indexOf(u'|');
  if (Bar > 0) {
    Description = Text.left(Bar);
    MenuText = Text.mid(Bar + 1, 999);
  } else {
    QString S = Text;
    if (Bar == 0) S.remove(0, 1);
    Description = MenuText = S;
  }
  Description = CleanMenuCaption(Description.left(32));
  MenuText = MenuText.left(32);
}

// --- Guards.

namespace {
void WarnOk(const QString& Msg) { ShowMsgDlg(Msg, mtWarning, mbOK, QString()); }
int LayerCount() {
  const TMyImageLayered* Img = MainServices() ? MainServices()->Image() : nullptr;
  // No image counts as 0 layers, so both Require guards below then warn and refuse.
  return Img ? Img->Layers()->Count() : 0;
}
}  // namespace

// The Require guards return true when the command may go on; the Warn guards below return true
// when they have warned and the command must stop.
bool RequireSingleLayer() {
  if (LayerCount() == 1) return true;
  WarnOk(GetTrDlgLayer1);
  return false;
}

bool RequireSeveralLayers() {
  if (LayerCount() > 1) return true;
  WarnOk(GetTrDlgLayer4);
  return false;
}

bool WarnTextLayers() {
  if (!AnyTextLayer()) return false;
  WarnOk(GetTrDlgLayer2);
  return true;
}

// Warns when the shown selection has no pixel in common with the current bitmap. With no document,
// no bitmap or no selection shown it returns false without a word, leaving those cases to the
// caller.
bool WarnEmptySelection() {
  TMainServices* S = MainServices();
  const TDocument* D = S ? S->Document() : nullptr;
  if (!D || !S->SelVisible() || !D->Bitmap()) return false;
  TRect R = D->WorkRect();
  ClipRectToBitmap(R, D->Bitmap());
  // The rectangle was clipped to the bitmap just before, so a selection lying wholly outside it is
  // empty here.
  if (!R.IsEmpty()) return false;
  WarnOk(GetTrDlgGlb5);
  return true;
}

// X and Y are in the view's client coordinates and are turned into bitmap coordinates before the
// colour is read. clNoColor means there is no document or view to read from.
TColor ImageColorAt(int X, int Y, bool Merged) {
  TNewImgForm* Doc = ActiveImageForm();
  if (!Doc || !Doc->View || !Doc->Image()) return clNoColor;
  const TPoint P = Doc->View->ClientToBmp(TPoint(X, Y));
  return Doc->Image()->GetColor(P.X, P.Y, Merged);
}

// --- Export formats.

namespace {
// Index counts in DefaultSaveFormats, and one out of range, such as the -1 for "no choice", gives
// nullptr. The other ExportFormat functions go through here and so accept any Index.
const TFileFormat* ExportFormatAt(int Index) {
  const std::vector<const TFileFormat*> L = DefaultSaveFormats();
  return Index >= 0 && Index < int(L.size()) ? L[size_t(Index)] : nullptr;
}
}  // namespace

QString ExportFormatName(int Index) {
  const TFileFormat* F = ExportFormatAt(Index);
  if (!F) return QString();
  // A format only FreeImage writes goes by FreeImage's description.
  return F->NeedsFreeImage && F->FreeImageType >= 0 ? FreeImageDescription(F->FreeImageType) : F->DescriptionText();
}

QString ExportFormatExt(int Index) {
  const TFileFormat* F = ExportFormatAt(Index);
  return F && !F->Extensions.isEmpty() ? u'.' + F->Extensions.first() : QString();
}

QString ExportFormatCaption(int Index) {
  return QStringLiteral("%1 (%2)").arg(ExportFormatName(Index), ExportFormatExt(Index));
}

bool ExportFormatAvailable(int Index) {
  const TFileFormat* F = ExportFormatAt(Index);
  return F && F->Available();
}

void FillExportFormats(QComboBox* Combo) {
  if (!Combo) return;
  // Formats that cannot be written now are left out of the list.
  for (int i = 0; i < int(DefaultSaveFormats().size()); ++i)
    if (ExportFormatAvailable(i)) Combo->addItem(ExportFormatCaption(i));
  Combo->setCurrentIndex(0);
}

// --- The name a save proposes.

namespace {
// Replaces only the last extension: "photo.v2.jpg" with ".png" becomes "photo.v2.png". QFileInfo
// reports "." as the path of a bare name, so the folder part is dropped unless the name really
// began with "./".
QString WithExt(const QString& FileName, const QString& Ext) {
  const QFileInfo Info(FileName);
  const QString Dir = Info.path() == QStringLiteral(".") && !FileName.startsWith(QStringLiteral("./"))
                          ? QString()
                          : Info.path() + u'/';
  return Dir + Info.completeBaseName() + Ext;
}
}  // namespace

// Completes the proposed name in place. A bare name first gets the save folder; then the extension
// comes from the format chosen in the settings, else from what the image needs to keep: .gwi for
// several layers, .png where the present format would lose transparency.
void DefaultSaveExt(QString& FileName) {
  TMainServices* S = MainServices();
  if (!S) return;
  if (QFileInfo(FileName).path() == QStringLiteral(".") && !FileName.contains(u'/')) {
    QString Dir = S->EnregistrerDir();
    if (!Dir.isEmpty() && !Dir.endsWith(u'/')) Dir += u'/';
    FileName = Dir + FileName;
  }
  // Without a main window -1 stands for no chosen format, and the rules below decide.
  const int Format = ::MainForm ? MainSettings.SaveFormat : -1;
  if (ExportFormatAvailable(Format)) {
    FileName = WithExt(FileName, ExportFormatExt(Format));
    return;
  }
  if (LayerCount() >= 2) {
    FileName = WithExt(FileName, QStringLiteral(".gwi"));
    return;
  }
  const TDocument* D = S ? S->Document() : nullptr;
  // Reached with at most one layer. An image without alpha, or whose format can hold it, keeps its
  // extension unless a test below objects.
  if (!(D && D->RGBA(true)) || SupportsAlpha(FileName, false)) {
    const TBitmap* Fond = D ? D->Background() : nullptr;
    const bool LosesKey = Fond && Fond->Transparent && !KeepsTransparentColor(FileName);
    // Changes to .png when the format would drop the background's transparent colour, when the
    // name is a .gwi, not needed for a single layer, or when the format cannot be saved.
    if (LosesKey || IsGwiFile(FileName) || !IsSavableFile(FileName)) FileName = WithExt(FileName, QStringLiteral(".png"));
    return;
  }
  // The image has alpha that its present format cannot hold.
  FileName = WithExt(FileName, QStringLiteral(".png"));
}
