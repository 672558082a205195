/*
 * Builds a small tree of empty files in a temporary folder for each test and runs the file search
 * over it, both as a list and through a callback. Paths found are compared relative to Root, in
 * exact order. The later tests cover ending a search early, from the callback's result or with
 * StopFileSearch, and a link that leads back to the top.
 */
#include "controls/FilesFind.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FileSearch : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QString Root;

  // Makes the parent folders first, since opening a file does not create them. A failed ASSERT
  // here leaves only Touch, not the test that called it.
  void Touch(const QString& Relative) {
    const QString Path = Dir.filePath(Relative);
    QDir().mkpath(QFileInfo(Path).path());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Root = Dir.path();
    // A.JPG and a.jpg are two files only on a file system that respects case.
    for (const char* Name : {"A.JPG", "a.jpg", "b.png", "c.jpeg", "noext", ".hidden.jpg", "archive.tar.gz",
                             "sub/d.jpg", "sub/deeper/e.JPG", ".git/f.jpg", "sub/.cache/g.jpg"})
      Touch(QLatin1String(Name));
  }
  QStringList Names(const QStringList& Paths) const {
    QStringList Result;
    for (const QString& P : Paths) Result << QDir(Root).relativeFilePath(P);
    return Result;
  }
};

TEST_F(FileSearch, MasksAndSubfolders) {
  struct Case {
    const char* Masks;
    bool Subfolders;
    QStringList Expected;
  };
  // A star does not stand for any extension: "*.*" and "a.*" find nothing, and "*" finds only the
  // name without one. Hidden files are listed, but nothing inside .git or sub/.cache is, even with
  // subfolders on.
  const Case Cases[] = {
      // Names that differ only by case are both kept (capitals first); a path found by
      // two masks once.
      {"*.jpg", false, {".hidden.jpg", "A.JPG", "a.jpg"}},
      {"*.jpg;*.JPG", false, {".hidden.jpg", "A.JPG", "a.jpg"}},
      {"*.png; *.jpg", false, {".hidden.jpg", "A.JPG", "a.jpg", "b.png"}},
      {"*.jpg", true, {".hidden.jpg", "A.JPG", "a.jpg", "sub/d.jpg", "sub/deeper/e.JPG"}},
      {"*.*", true, {}},
      {"*", false, {"noext"}},
      {"*.gz", false, {"archive.tar.gz"}},
      {"a.*", false, {}},
      {"b.png", false, {"b.png"}},
  };
  for (const Case& C : Cases) {
    const auto Found = FindFiles(Root, QLatin1String(C.Masks), C.Subfolders);
    ASSERT_TRUE(Found.has_value());
    EXPECT_EQ(Names(*Found), C.Expected) << C.Masks;
  }
}

TEST_F(FileSearch, MissingFolderGivesEmptyList) {
  const auto Found = FindFiles(Root + QStringLiteral("/nothing"), QStringLiteral("*.jpg"), true);
  ASSERT_TRUE(Found.has_value());
  EXPECT_TRUE(Found->isEmpty());
}

TEST_F(FileSearch, CallbackGetsFolderWithDelimiterAndCanStop) {
  QStringList Seen;
  FindFilesCallback(Root, QStringLiteral("*.jpg"), true, [&](const QString& Folder, const QString& Name) {
    EXPECT_TRUE(Folder.endsWith(u'/'));
    EXPECT_TRUE(QFile::exists(Folder + Name));
    Seen << Name;
    return true;
  });
  EXPECT_EQ(Seen.size(), 5);

  int Calls = 0;
  // The first call returns true and the second false, so the count stays at 2 although five files
  // match.
  FindFilesCallback(Root, QStringLiteral("*.jpg"), true, [&](const QString&, const QString&) { return ++Calls < 2; });
  EXPECT_EQ(Calls, 2);
}

TEST_F(FileSearch, AStopEndsTheRunningSearchOnlyAfterItsCurrentFile) {
  // Stopped from the callback: no other file, of this folder or of a subfolder, follows.
  QStringList Seen;
  FindFilesCallback(Root, QStringLiteral("*.jpg"), true, [&](const QString&, const QString& Name) {
    Seen << Name;
    StopFileSearch();
    return true;
  });
  EXPECT_EQ(Seen.size(), 1);
  // Stopped on the last file of the top folder: the subfolders are not entered.
  Touch(QStringLiteral("sub/h.png"));
  Seen.clear();
  FindFilesCallback(Root, QStringLiteral("*.png"), true, [&](const QString& Folder, const QString& Name) {
    Seen << QDir(Root).relativeFilePath(Folder + Name);
    StopFileSearch();
    return true;
  });
  EXPECT_EQ(Seen, QStringList{QStringLiteral("b.png")});
  // A search started after the stop runs whole.
  const auto Again = FindFiles(Root, QStringLiteral("*.jpg;*.png"), true);
  ASSERT_TRUE(Again.has_value());
  // Five jpg files, b.png and the added sub/h.png.
  EXPECT_EQ(Again->size(), 7);
  // A stop between two searches reaches neither.
  StopFileSearch();
  int Calls = 0;
  FindFilesCallback(Root, QStringLiteral("*.jpg"), true, [&](const QString&, const QString&) {
    ++Calls;
    return true;
  });
  EXPECT_EQ(Calls, 5);
}

// The link points back to Root; following it would list the same files again under sub/loop. The
// count stays at the five real files.
TEST_F(FileSearch, LinkedFolderIsNotFollowed) {
  ASSERT_TRUE(QFile::link(Root, Dir.filePath(QStringLiteral("sub/loop"))));
  const auto Found = FindFiles(Root, QStringLiteral("*.jpg"), true);
  ASSERT_TRUE(Found.has_value());
  EXPECT_EQ(Found->size(), 5);
}

}  // namespace
