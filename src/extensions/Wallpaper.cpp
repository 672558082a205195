/*
 * Turns a bitmap into a picture file and points the running desktop at it by starting that
 * desktop's settings command. SetDesktopWallpaper prepares and saves the image, and only after a
 * successful save does WriteWallpaperKeys pick the desktop family from the environment and pass
 * the path to the gsettings or xfconf-query helper. A helper's false result leads to the message
 * hook. Screen size and message go through the shared WallpaperHooks, which is filled during
 * static initialisation and again on each state reset.
 */
#include "extensions/Wallpaper.h"
#include "platform/ProgramState.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include "controls/MyMsgDlg.h"
#include "extensions/DesktopCommands.h"
#include "texts/TextStore.h"
#include "files/BmpCouleurs.h"
#include "files/BmpOE2.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "platform/Graphics.h"

// Must stay above WallpaperHooksReady: within one source file globals are initialised from top to
// bottom, and that initialiser assigns into this object.
TWallpaperHooks WallpaperHooks;

const QString WallpaperNotSupportedMessage =
    QStringLiteral("Ce bureau ne permet pas à Glimmerwork de définir le papier peint.");

namespace {

QSize PrimaryScreenSize() {
  // Qt gives the geometry in device-independent pixels, so it is multiplied by the ratio: 1280x720
  // at 1.5 becomes 1920x1080. Without a screen the result is the invalid default QSize.
  const QScreen* Screen = QGuiApplication::primaryScreen();
  if (!Screen) return {};
  return Screen->geometry().size() * Screen->devicePixelRatio();
}

void ShowNotSupported(const QString& Message) { ShowMsgDlg(Message, mtWarning, mbOK, QString()); }

// Success here means that the command started; its exit status is not looked at.
bool Ran(const TCommandResult& R) { return R.Started; }

// gsettings, schema by desktop: the picture as a URI or as a path, and the option.
bool SetWithGsettings(TDesktopKind Kind, const QString& FileName, const QString& Option) {
  const QString Gs = QStringLiteral("gsettings");
  // Full encoding keeps the URI valid for names with spaces or accents: a space becomes %20.
  // MATE's key takes the plain path instead.
  const QString Uri = QUrl::fromLocalFile(FileName).toString(QUrl::FullyEncoded);
  const QString Set = QStringLiteral("set");
  if (Kind == TDesktopKind::Mate) {
    const QString Schema = QStringLiteral("org.mate.background");
    // The picture command alone decides the result. If it cannot start, the option is not
    // attempted; the outcome of the option command is ignored.
    if (!Ran(DesktopCommandRunner(Gs, {Set, Schema, QStringLiteral("picture-filename"), FileName}))) return false;
    DesktopCommandRunner(Gs, {Set, Schema, QStringLiteral("picture-options"), Option});
    return true;
  }
  const QString Schema = Kind == TDesktopKind::Cinnamon ? QStringLiteral("org.cinnamon.desktop.background")
                                                        : QStringLiteral("org.gnome.desktop.background");
  if (!Ran(DesktopCommandRunner(Gs, {Set, Schema, QStringLiteral("picture-uri"), Uri}))) return false;
  // The dark style has a picture of its own on recent GNOME; older ones lack the key.
  if (Kind == TDesktopKind::Gnome) DesktopCommandRunner(Gs, {Set, Schema, QStringLiteral("picture-uri-dark"), Uri});
  DesktopCommandRunner(Gs, {Set, Schema, QStringLiteral("picture-options"), Option});
  return true;
}

// XFCE keeps one picture per monitor and workspace: every "last-image" property gets
// the file and its "image-style" the option (1 centred, 2 tiled, 3 stretched).
bool SetWithXfconf(const QString& FileName, int Style) {
  const QString Xq = QStringLiteral("xfconf-query");
  const QString Channel = QStringLiteral("xfce4-desktop");
  const TCommandResult List = DesktopCommandRunner(Xq, {QStringLiteral("-c"), Channel, QStringLiteral("-l")});
  if (!Ran(List)) return false;
  QStringList Images;
  for (const QByteArray& Line : List.Output.split('\n')) {
    const QString P = QString::fromUtf8(Line).trimmed();
    if (P.startsWith(QLatin1String("/backdrop/")) && P.endsWith(QLatin1String("/last-image"))) Images << P;
  }
  // With no matching property listed, one default path is used, and the -n below lets xfconf-query
  // create it.
  if (Images.isEmpty()) Images << QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image");
  const QString StyleText = QString::number(Style);
  for (const QString& P : Images) {
    // sizeof counts the closing zero, hence the - 1: ten characters are cut, so
    // ".../workspace0/last-image" becomes ".../workspace0/image-style".
    const QString StyleProperty = P.left(P.size() - int(sizeof("last-image") - 1)) + QStringLiteral("image-style");
    DesktopCommandRunner(Xq, {QStringLiteral("-c"), Channel, QStringLiteral("-p"), P, QStringLiteral("-n"),
                              QStringLiteral("-t"), QStringLiteral("string"), QStringLiteral("-s"), FileName});
    DesktopCommandRunner(Xq, {QStringLiteral("-c"), Channel, QStringLiteral("-p"), StyleProperty,
                              QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"),
                              QStringLiteral("-s"), StyleText});
  }
  return true;
}

}  // namespace

void ResetWallpaperHooks() {
  WallpaperHooks.ScreenSize = PrimaryScreenSize;
  WallpaperHooks.ShowMessage = ShowNotSupported;
}

namespace {
// The comma expression runs the reset for its side effect while statics are initialised; the
// constant itself only carries true.
const bool WallpaperHooksReady = (ResetWallpaperHooks(), true);
}  // namespace

TDesktopKind CurrentDesktopKind() {
  QString Names = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  if (Names.isEmpty()) Names = qEnvironmentVariable("DESKTOP_SESSION");
  // The variable may hold several names separated by colons, and the first recognised one wins:
  // "ubuntu:GNOME" gives Gnome at "ubuntu", while an unknown name is passed over.
  for (const QString& Raw : Names.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    const QString N = Raw.trimmed().toLower();
    if (N == QLatin1String("x-cinnamon") || N == QLatin1String("cinnamon")) return TDesktopKind::Cinnamon;
    if (N == QLatin1String("mate")) return TDesktopKind::Mate;
    if (N == QLatin1String("xfce") || N == QLatin1String("xubuntu")) return TDesktopKind::Xfce;
    if (N == QLatin1String("gnome") || N == QLatin1String("unity") || N == QLatin1String("budgie") ||
        N == QLatin1String("budgie-desktop") || N == QLatin1String("pantheon") || N == QLatin1String("ubuntu") ||
        N == QLatin1String("gnome-classic") || N == QLatin1String("gnome-flashback"))
      return TDesktopKind::Gnome;
  }
  return TDesktopKind::Unknown;
}

QString DefaultWallpaperFileName() {
  // Keeping only the last path component means folders in the text are dropped. A text ending in a
  // slash leaves nothing, so the fixed name takes over, as it does for "..".
  QString Name = QFileInfo(GetTrWallpaperFileName).fileName();
  if (Name.isEmpty() || Name == QLatin1String("..")) Name = QStringLiteral("Papier-peint-Glimmerwork.bmp");
  return XdgDataHome() + QStringLiteral("/glimmerwork/") + Name;
}

bool WriteWallpaperKeys(const QString& FileName, bool Tile, bool Stretch) {
  // The settings outlive this process and are read by others with a different working directory,
  // so a relative name would not do.
  const QString Path = QFileInfo(FileName).absoluteFilePath();
  const TDesktopKind Kind = CurrentDesktopKind();
  bool Done = false;
  switch (Kind) {
    case TDesktopKind::Gnome:
    case TDesktopKind::Cinnamon:
    case TDesktopKind::Mate:
      // Stretch is tested before Tile, so it wins when both are set; the XFCE case keeps the same
      // order.
      Done = SetWithGsettings(Kind, Path,
                              Stretch ? QStringLiteral("stretched")
                              : Tile  ? QStringLiteral("wallpaper")
                                      : QStringLiteral("centered"));
      break;
    case TDesktopKind::Xfce: Done = SetWithXfconf(Path, Stretch ? 3 : Tile ? 2 : 1); break;
    case TDesktopKind::Unknown: break;
  }
  if (!Done && WallpaperHooks.ShowMessage) WallpaperHooks.ShowMessage(WallpaperNotSupportedMessage);
  return Done;
}

void SetDesktopWallpaper(TBitmap* Bitmap, const QString& FileName, bool Tile, bool Stretch, bool Fit) {
  if (!Bitmap || Bitmap->Empty()) return;
  // Without Fit the bitmap is saved unchanged, and Tile and Stretch alone settle its placement.
  if (!Fit) {
    if (SaveBitmapFile(FileName, Bitmap)) WriteWallpaperKeys(FileName, Tile, Stretch);
    return;
  }
  TBitmap Source;
  TBitmap* Src = Bitmap;
  // The conversion is made on a local copy so that the caller's bitmap keeps its pixel format.
  // Source is declared outside this block because Src may point to it until the resize is done.
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) {
    Source.Assign(Bitmap);
    Source.SetPixelFormat(TPixelFormat::pf24bit);
    Src = &Source;
  }
  // Counted before the resize, which can blend neighbouring pixels into new colours. A 16-colour
  // picture is thus brought back to 16 afterwards, while one with more than 256 stays in 24 bits.
  const int Colors = CountColors(Src);
  int W = Src->Width(), H = Src->Height();
  const QSize Screen = WallpaperHooks.ScreenSize ? WallpaperHooks.ScreenSize() : QSize();
  FitSizeInto(W, H, Screen.width(), Screen.height());
  TBitmap Fitted;
  Fitted.SetPixelFormat(TPixelFormat::pf24bit);
  StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBest), Src, &Fitted);
  // A palette image stays a palette image.
  if (Colors > 0 && Colors <= 256) SetBitmapColorCount(&Fitted, Colors, true, nullptr);
  if (SaveBitmapFile(FileName, &Fitted)) WriteWallpaperKeys(FileName, Tile, Stretch);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// Registers the same function that set the hooks at startup, so replaced hooks return to their
// defaults on a state reset.
const bool StateResetRegistered = RegisterStateReset(ResetWallpaperHooks);
}  // namespace
