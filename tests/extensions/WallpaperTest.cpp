/*
 * Checks how a picture becomes the desktop wallpaper: the bitmap is saved to a file, then the
 * running desktop is told of it through its own command line tool. The fixture replaces the screen
 * size, the message box and the file error report by hooks, and a TDesktopSession stands in for
 * the desktop, recording each command and giving its answer. The tests therefore compare recorded
 * calls and messages, and read saved files back. The hooks and the store texts are shared by the
 * whole program, so what a test changes is put back at its end.
 */
#include "extensions/Wallpaper.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <QUrl>

#include "DesktopSession.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "support/BitmapTest.h"

namespace {

using gwtest::TDesktopSession;

// Records the message instead of showing it, and a fixed screen size.
class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WallpaperHooks.ScreenSize = [] { return QSize(64, 48); };
    WallpaperHooks.ShowMessage = [this](const QString& M) { Messages << M; };
    FileErrorMessage = [this](const QString& M) { SaveErrors << M; };
  }
  // The hooks set above capture this fixture, so they must be gone before it is destroyed.
  void TearDown() override {
    ResetWallpaperHooks();
    ResetFileErrorMessage();
  }
  QStringList Messages, SaveErrors;
};

QStringList Gs(const QString& Schema, const QString& Key, const QString& Value) {
  return {"gsettings", "set", Schema, Key, Value};
}

TEST_F(WallpaperTest, EachDesktopGetsItsOwnSettings) {
  const QString File = "/home/u/pics/Papier peint.bmp";
  const QString Uri = QUrl::fromLocalFile(File).toString(QUrl::FullyEncoded);
  // The blank becomes %20 in the URI form, while MATE below expects the plain path with its blank.
  ASSERT_EQ(Uri, "file:///home/u/pics/Papier%20peint.bmp");
  const QString Gnome = "org.gnome.desktop.background";
  struct Case {
    const char* Desktop;
    bool Tile, Stretch;
    std::vector<QStringList> Calls;
  };
  // Neither flag gives "centered", Tile gives "wallpaper" and Stretch gives "stretched". A desktop
  // name may be a list: "ubuntu:GNOME" and "Budgie:GNOME" both lead to the GNOME keys.
  const Case Cases[] = {
      {"GNOME", false, false,
       {Gs(Gnome, "picture-uri", Uri), Gs(Gnome, "picture-uri-dark", Uri), Gs(Gnome, "picture-options", "centered")}},
      {"ubuntu:GNOME", true, false,
       {Gs(Gnome, "picture-uri", Uri), Gs(Gnome, "picture-uri-dark", Uri), Gs(Gnome, "picture-options", "wallpaper")}},
      {"Budgie:GNOME", false, true,
       {Gs(Gnome, "picture-uri", Uri), Gs(Gnome, "picture-uri-dark", Uri), Gs(Gnome, "picture-options", "stretched")}},
      {"X-Cinnamon", true, false,
       {Gs("org.cinnamon.desktop.background", "picture-uri", Uri),
        Gs("org.cinnamon.desktop.background", "picture-options", "wallpaper")}},
      {"MATE", false, false,
       {Gs("org.mate.background", "picture-filename", File), Gs("org.mate.background", "picture-options", "centered")}},
  };
  for (const Case& C : Cases) {
    // A new session for each case, so that its calls start from an empty list.
    TDesktopSession Session(C.Desktop);
    EXPECT_TRUE(WriteWallpaperKeys(File, C.Tile, C.Stretch)) << C.Desktop;
    EXPECT_EQ(Session.Calls, C.Calls) << C.Desktop;
  }
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(WallpaperTest, XfceSetsEveryMonitorAndWorkspace) {
  TDesktopSession Session("XFCE");
  Session.Answer = [](const QString&, const QStringList& Args) {
    TCommandResult R;
    R.Started = true;
    R.ExitCode = 0;
    // Only the listing needs output. Of its four lines, the two ending in last-image name a
    // backdrop to set; the color-style and desktop-icons lines must lead to no call.
    if (Args.contains("-l"))
      R.Output =
          "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
          "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
          "/backdrop/screen0/monitoreDP-1/workspace1/last-image\n"
          "/desktop-icons/style\n";
    return R;
  };
  ASSERT_TRUE(WriteWallpaperKeys("/w/p.bmp", true, false));
  // With -n and -t the property is created when it does not exist yet, which a last-image line
  // alone does not tell about its image-style.
  auto Set = [](const QString& Property, const QString& Type, const QString& Value) {
    return QStringList{"xfconf-query", "-c", "xfce4-desktop", "-p", Property, "-n", "-t", Type, "-s", Value};
  };
  const std::vector<QStringList> Expected = {
      {"xfconf-query", "-c", "xfce4-desktop", "-l"},
      Set("/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "string", "/w/p.bmp"),
      Set("/backdrop/screen0/monitorHDMI-1/workspace0/image-style", "int", "2"),
      Set("/backdrop/screen0/monitoreDP-1/workspace1/last-image", "string", "/w/p.bmp"),
      Set("/backdrop/screen0/monitoreDP-1/workspace1/image-style", "int", "2"),
  };
  EXPECT_EQ(Session.Calls, Expected);
}

TEST_F(WallpaperTest, UnsupportedDesktopOrMissingToolIsReported) {
  {
    TDesktopSession Session("KDE");
    EXPECT_FALSE(WriteWallpaperKeys("/w/p.bmp", false, false));
    // An unknown desktop is refused before any command is run.
    EXPECT_TRUE(Session.Calls.empty());
  }
  {
    TDesktopSession Session("GNOME");
    // A default result is that of a tool that did not start. The first such answer ends the work,
    // hence one call and not three.
    Session.Answer = [](const QString&, const QStringList&) { return TCommandResult{}; };
    EXPECT_FALSE(WriteWallpaperKeys("/w/p.bmp", false, false));
    EXPECT_EQ(Session.Calls.size(), 1u);
  }
  {
    // A tool that runs but fails is not reported.
    TDesktopSession Session("GNOME");
    Session.Answer = [](const QString&, const QStringList&) {
      TCommandResult R;
      R.Started = true;
      R.ExitCode = 1;
      return R;
    };
    EXPECT_TRUE(WriteWallpaperKeys("/w/p.bmp", false, false));
  }
  // One message each from the first two sessions; the third added none.
  EXPECT_EQ(Messages, QStringList({WallpaperNotSupportedMessage, WallpaperNotSupportedMessage}));
}

TEST_F(WallpaperTest, CentredAndTiledKeepTheImageSize) {
  for (const bool Tile : {false, true}) {
    TDesktopSession Session("GNOME");
    const QString File = Session.Path("wall.bmp");
    auto B = gwtest::MakeBitmap(10, 7, [](int x, int y) { return RGB(x * 20, y * 30, 5); });
    SetDesktopWallpaper(B.get(), File, Tile, false, false);
    const QImage Written(File);
    EXPECT_EQ(Written.size(), QSize(10, 7));
    // Stops here if a call is missing, since the third one, picture-options, is read by its index.
    ASSERT_EQ(Session.Calls.size(), 3u);
    EXPECT_EQ(Session.Calls[2].last(), Tile ? "wallpaper" : "centered");
  }
}

TEST_F(WallpaperTest, FitEnlargesToTheScreenAndKeepsAPaletteImagesColours) {
  TDesktopSession Session("GNOME");
  const QString File = Session.Path("fit.bmp");
  // 16 colours in 16 x 8: fitted to 64 x 48 it becomes 64 x 32.
  auto B = gwtest::MakeBitmap(16, 8, [](int x, int y) { return RGB(((x + y) % 16) * 16, 90, 40); });
  SetDesktopWallpaper(B.get(), File, false, false, true);
  QImage Written(File);
  ASSERT_EQ(Written.size(), QSize(64, 32));
  Written = Written.convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> Colours;
  for (int y = 0; y < Written.height(); ++y)
    for (int x = 0; x < Written.width(); ++x) Colours.insert(Written.pixel(x, y));
  // Smoothing while enlarging would mix new colours and pass 16; the lower bound rules out a blank
  // picture.
  EXPECT_LE(Colours.size(), 16);
  EXPECT_GT(Colours.size(), 1);
  ASSERT_FALSE(Session.Calls.empty());
  EXPECT_EQ(Session.Calls.back().last(), "centered");
}

TEST_F(WallpaperTest, FailedSaveOrEmptyBitmapLeavesTheWallpaperAlone) {
  TDesktopSession Session("GNOME");
  // A plain file used as a folder makes any save below it fail, whatever the user's rights.
  const QString NotAFolder = Session.Path("plain");
  QFile F(NotAFolder);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.close();
  auto B = gwtest::SolidBitmap(4, 4, clRed);
  SetDesktopWallpaper(B.get(), NotAFolder + "/wall.bmp", false, false, false);
  SetDesktopWallpaper(B.get(), NotAFolder + "/wall.bmp", false, false, true);
  // One error for the save at original size and one for the fitted save.
  EXPECT_EQ(SaveErrors.size(), 2);
  // An empty bitmap and a null one both end before the save: no file, no command and no message.
  TBitmap Empty;
  SetDesktopWallpaper(&Empty, Session.Path("e.bmp"), false, false, false);
  SetDesktopWallpaper(nullptr, Session.Path("e.bmp"), false, false, true);
  EXPECT_FALSE(QFile::exists(Session.Path("e.bmp")));
  EXPECT_TRUE(Session.Calls.empty());
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(WallpaperTest, DefaultFileLivesInTheDataFolder) {
  TDesktopSession Session;
  ResetTextStore();
  EXPECT_EQ(DefaultWallpaperFileName(), Session.DataHome() + "/glimmerwork/Papier-peint-Glimmerwork.bmp");
  // Only the last part of the text's path is used, so the file stays in the data folder; the .png
  // ending is kept as given.
  GetTrWallpaperFileName = "../../elsewhere/Wall.png";
  EXPECT_EQ(DefaultWallpaperFileName(), Session.DataHome() + "/glimmerwork/Wall.png");
  // An empty text falls back to the built-in name, not to a path without a file name.
  GetTrWallpaperFileName = "";
  EXPECT_EQ(DefaultWallpaperFileName(), Session.DataHome() + "/glimmerwork/Papier-peint-Glimmerwork.bmp");
  ResetTextStore();
}

}  // namespace
