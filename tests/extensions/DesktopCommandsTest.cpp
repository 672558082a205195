/*
 * Checks the helpers beneath the desktop integration: editing one key in a grouped key file held
 * as a list of lines, finding the XDG folders, running a program and writing a text file. Tests
 * that need folders or environment variables make a TDesktopSession first, which puts the
 * variables back when it goes out of scope. The runner test makes none, because a session swaps
 * the real runner for one that only records.
 */
#include "extensions/DesktopCommands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DesktopSession.h"

namespace {

TEST(DesktopCommands, SetKeyFileValueKeepsOtherLines) {
  struct Case {
    const char* Before;
    const char* Group;
    const char* Key;
    const char* After;
  };
  // A replaced line loses its old blanks, and a new key goes before the blank line that closes its
  // group. A new group follows one blank line.
  const Case Cases[] = {
      {"", "G", "k", "[G]\nk=v"},
      {"# note\n[A]\nx=1\n\n", "G", "k", "# note\n[A]\nx=1\n\n[G]\nk=v"},
      {"[G]\nk=old\n[A]\nk=keep", "G", "k", "[G]\nk=v\n[A]\nk=keep"},
      {"[G]\n  k = old\nkk=2", "G", "k", "[G]\nk=v\nkk=2"},
      {"[G]\na=1\n# c\n\n[A]\nk=1", "G", "k", "[G]\na=1\n# c\nk=v\n\n[A]\nk=1"},
      {"[A]\nx=1\n[G]\n[B]\ny=2", "G", "k", "[A]\nx=1\n[G]\nk=v\n[B]\ny=2"},
  };
  for (const Case& C : Cases) {
    QStringList Lines = QString::fromUtf8(C.Before).split('\n');
    // Splitting an empty string gives one empty line, but an empty file has no lines.
    if (QString::fromUtf8(C.Before).isEmpty()) Lines.clear();
    SetKeyFileValue(Lines, C.Group, C.Key, "v");
    EXPECT_EQ(Lines.join('\n'), QString::fromUtf8(C.After)) << C.Before;
    EXPECT_EQ(KeyFileValue(Lines, C.Group, C.Key), "v") << C.Before;
  }
  const QStringList Lines = {"[A]", "k=1", "[G]", "# k=2", "k = 3 ", "[G]", "k=4", "[B]", "k=5"};
  // The group occurs twice, so the later 4 wins over 3; the commented k=2 does not count.
  EXPECT_EQ(KeyFileValue(Lines, "G", "k"), "4");
  EXPECT_EQ(KeyFileValue(Lines, "G", "missing"), "");
  EXPECT_EQ(KeyFileValue(Lines, "C", "k"), "");
}

TEST(DesktopCommands, XdgFoldersFollowTheEnvironment) {
  gwtest::TDesktopSession Session;
  EXPECT_EQ(XdgDataHome(), Session.DataHome());
  EXPECT_EQ(XdgConfigHome(), Session.ConfigHome());
  // A relative path is ignored in favour of the default below the home folder.
  qputenv("XDG_DATA_HOME", "relative/path");
  EXPECT_TRUE(XdgDataHome().endsWith("/.local/share"));
  EXPECT_TRUE(QDir::isAbsolutePath(XdgDataHome()));
}

TEST(DesktopCommands, RunnerPassesArgumentsUntouched) {
  // The real runner: a shell-looking argument reaches the program as one argument.
  const TCommandResult R = RunDesktopCommand("printf", {"%s|", "a b; echo no", "$HOME"});
  ASSERT_TRUE(R.Started);
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Output, QByteArray("a b; echo no|$HOME|"));
  EXPECT_FALSE(RunDesktopCommand("glimmerwork-no-such-tool", {}).Started);
}

TEST(DesktopCommands, WriteTextFileSafelyMakesTheFolderAndFailsCleanly) {
  gwtest::TDesktopSession Session;
  const QString Name = Session.Path("deep/er/file.txt");
  ASSERT_TRUE(WriteTextFileSafely(Name, "one"));
  ASSERT_TRUE(WriteTextFileSafely(Name, "two"));
  QFile F(Name);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), QByteArray("two"));
  EXPECT_FALSE(WriteTextFileSafely(Name + "/below", "x"));  // a file is no folder

  // A key file kept elsewhere through a link stays linked: its target gets the text.
  const QString Link = Session.Path("link.list");
  ASSERT_TRUE(QFile::link(Name, Link));
  ASSERT_TRUE(WriteTextFileSafely(Link, "three"));
  // Checked apart from the content, since a plain file put in the link's place would also read
  // "three".
  EXPECT_TRUE(QFileInfo(Link).isSymLink());
  QFile Target(Name);
  ASSERT_TRUE(Target.open(QIODevice::ReadOnly));
  EXPECT_EQ(Target.readAll(), QByteArray("three"));
}

}  // namespace
