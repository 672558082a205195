// The desktop wallpaper: writes a bitmap to a file and makes that file the desktop's
// picture, centred, tiled or first resized to fit the screen. The picture is set
// through the desktop's own settings tool: gsettings for the GNOME family (GNOME,
// Unity, Budgie, Pantheon), Cinnamon and MATE, xfconf-query for XFCE; on any other
// desktop, or when the tool is missing, the user is told that the desktop is not
// supported.
#pragma once

#include <QSize>
#include <QString>
#include <functional>

class TBitmap;

struct TWallpaperHooks {
  // The screen's size in device pixels; the primary screen by default.
  std::function<QSize()> ScreenSize;
  // Shows the message that the desktop is not supported; the program's warning box by
  // default.
  std::function<void(const QString& Message)> ShowMessage;
};
extern TWallpaperHooks WallpaperHooks;
void ResetWallpaperHooks();

// Shown when no way to set the picture was found.
extern const QString WallpaperNotSupportedMessage;

// A stable file for the wallpaper in the user's data folder:
// $XDG_DATA_HOME/glimmerwork/ + the language text GetTrWallpaperFileName (its file name
// part only).
QString DefaultWallpaperFileName();

// Saves Bitmap as FileName (the format follows the extension; resized to the screen
// first with Fit, keeping a palette image's colour count) and, when the save
// succeeded, makes it the wallpaper. Nothing for a missing or empty bitmap; a failed
// save is reported by the save routine and leaves the wallpaper as it was.
void SetDesktopWallpaper(TBitmap* Bitmap, const QString& FileName, bool Tile, bool Stretch, bool Fit);

// Makes FileName the desktop's picture: tiled with Tile, stretched with Stretch,
// centred otherwise. False when the desktop is not supported (the message was shown);
// a settings tool that runs but fails is not reported.
bool WriteWallpaperKeys(const QString& FileName, bool Tile, bool Stretch);

// The desktop family named by $XDG_CURRENT_DESKTOP (or $DESKTOP_SESSION).
enum class TDesktopKind { Unknown, Gnome, Cinnamon, Mate, Xfce };
TDesktopKind CurrentDesktopKind();
