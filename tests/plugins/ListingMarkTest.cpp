// A plug-in that brings the program down while it is listed at start: the start it
// crashes leaves the library marked in the settings file (written before the library's
// code ran), the next start skips it, tells of it once and lists the others, the starts
// after skip it without a word, and a new copy of the file is tried again. Each start is
// a process of its own (plugin_listing_start) that the plug-in may bring down.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/IniFiles.h"

namespace {

const QString Fixtures = QStringLiteral(GW_PLUGIN_FIXTURES);
const QString Crashing = QStringLiteral(GW_CRASHING_PLUGIN);

struct TStart {
  bool Clean = false;  // ended normally with 0
  QStringList Lines;   // what it printed
};

TStart Start(const QString& Folder, const QString& Settings) {
  QProcess P;
  P.setProgram(QStringLiteral(GW_PLUGIN_LISTING_START));
  P.setArguments({Folder, Settings});
  // The report of the sanitizers when the plug-in brings the start down is not read.
  P.setStandardErrorFile(QProcess::nullDevice());
  P.start();
  EXPECT_TRUE(P.waitForStarted());
  EXPECT_TRUE(P.waitForFinished(-1));
  TStart R;
  R.Clean = P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
  for (const QByteArray& L : P.readAllStandardOutput().split('\n'))
    if (!L.isEmpty()) R.Lines << QString::fromLocal8Bit(L);
  R.Lines.sort();
  return R;
}

class PluginListingMark : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QString Folder, Settings, Crasher;
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Folder = Dir.filePath(QStringLiteral("Plugins_64"));
    Settings = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    for (const char* N : {"FilterInvert", "ImageWiden"}) {
      const QString Name = QString::fromLatin1(N) + QStringLiteral(".gwl");
      ASSERT_TRUE(QFile::copy(Fixtures + u'/' + Name, Folder + u'/' + Name));
    }
    // Between the two in the order of the listing, so that one comes after it.
    Crasher = Folder + QStringLiteral("/ListingCrash.gwl");
    ASSERT_TRUE(QFile::copy(Crashing, Crasher));
    // Settings the user had: they stay.
    TIniFile Ini(Settings);
    Ini.WriteString(QStringLiteral("Plugins64"), QStringLiteral("Plugin1"), QStringLiteral("FilterInvert.gwl"));
    Ini.UpdateFile();
  }
  QString Mark() const { return TIniFile(Settings).ReadString(QStringLiteral("Plugins64"), QStringLiteral("Listing"), {}); }
};

TEST_F(PluginListingMark, TheStartAfterACrashSkipsTheLibraryAndSaysSoOnce) {
  // The start that crashes: the mark naming the library is in the file it left.
  const TStart First = Start(Folder, Settings);
  EXPECT_FALSE(First.Clean) << First.Lines.join(u'\n').toStdString();
  EXPECT_EQ(Mark(), QFileInfo(Crasher).absoluteFilePath());

  const QStringList Others{QStringLiteral("listed FilterInvert.gwl"), QStringLiteral("listed ImageWiden.gwl")};
  struct Case {
    const char* Title;
    QStringList Expected;
  } const Cases[] = {
      {"the next start tells of it", QStringList{QStringLiteral("crashed-last-start ListingCrash.gwl")} + Others +
                                         QStringList{QStringLiteral("skipped ListingCrash.gwl")}},
      {"the one after is silent", Others + QStringList{QStringLiteral("skipped ListingCrash.gwl")}},
      {"and so is the third", Others + QStringList{QStringLiteral("skipped ListingCrash.gwl")}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    const TStart S = Start(Folder, Settings);
    EXPECT_TRUE(S.Clean);
    QStringList Expected = C.Expected;
    Expected.sort();
    EXPECT_EQ(S.Lines, Expected);
    // A listing that ended leaves no mark, and the user's own settings as they were.
    EXPECT_TRUE(Mark().isEmpty());
    EXPECT_EQ(TIniFile(Settings).ReadString(QStringLiteral("Plugins64"), QStringLiteral("Plugin1"), {}),
              QStringLiteral("FilterInvert.gwl"));
  }
}

TEST_F(PluginListingMark, ANewCopyOfTheFileIsTriedAgain) {
  EXPECT_FALSE(Start(Folder, Settings).Clean);
  EXPECT_TRUE(Start(Folder, Settings).Clean);
  // The crashing file replaced by a sound plug-in of the same name.
  ASSERT_TRUE(QFile::remove(Crasher));
  ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/FilterNoChange.gwl"), Crasher));
  const TStart S = Start(Folder, Settings);
  EXPECT_TRUE(S.Clean);
  EXPECT_EQ(S.Lines, (QStringList{QStringLiteral("listed FilterInvert.gwl"), QStringLiteral("listed ImageWiden.gwl"),
                                  QStringLiteral("listed ListingCrash.gwl")}));
  EXPECT_FALSE(TIniFile(Settings).SectionExists(QStringLiteral("Plugins64Crashed")));
}

TEST_F(PluginListingMark, WithoutASettingsFileNothingIsMarkedOrSkipped) {
  // The crashing plug-in away: a listing with a settings file that cannot be written
  // still lists every plug-in.
  ASSERT_TRUE(QFile::remove(Crasher));
  const TStart S = Start(Folder, Dir.filePath(QStringLiteral("missing/folder/settings.ini")));
  EXPECT_TRUE(S.Clean);
  EXPECT_EQ(S.Lines, (QStringList{QStringLiteral("listed FilterInvert.gwl"), QStringLiteral("listed ImageWiden.gwl")}));
}

}  // namespace
