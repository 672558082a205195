// The character map button of the text dialog: shown only when the desktop has a
// character map program, and a click starts that program (with no argument).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "controls/DlgMain.h"
#include "dialogs/text/Text.h"

namespace {

TTextForm* CharmapForm = nullptr;

class CharmapButton : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QByteArray SavedPath = qgetenv("PATH");

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    CreateFormOnce(CharmapForm);
  }
  void TearDown() override {
    qputenv("PATH", SavedPath);
    DestroyOwnedForms();
    CharmapForm = nullptr;
    DialogsIniFile.clear();
  }
  // A program of that name in the test's folder that notes how many arguments it got.
  void MakeProgram(const QString& Name) {
    QFile F(Dir.filePath(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("#!/bin/sh\nprintf '%s' \"$#\" > \"$0.ran\"\n");
    F.close();
    ASSERT_TRUE(F.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  // Only the test's folder is searched for programs.
  void SearchOnlyTheTestFolder() { qputenv("PATH", QFile::encodeName(Dir.path())); }
};

TEST_F(CharmapButton, HiddenWithoutACharacterMapProgram) {
  SearchOnlyTheTestFolder();
  CharmapForm->InitCharmapButton();
  EXPECT_TRUE(CharmapForm->BCharmap->isHidden());
}

TEST_F(CharmapButton, ClickStartsTheProgramItself) {
  for (const char* Name : {"gucharmap", "kcharselect"}) {
    SCOPED_TRACE(Name);
    const QString Program = QString::fromLatin1(Name);
    MakeProgram(Program);
    SearchOnlyTheTestFolder();
    CharmapForm->InitCharmapButton();
    ASSERT_FALSE(CharmapForm->BCharmap->isHidden());
    QTest::mouseClick(CharmapForm->BCharmap, Qt::LeftButton);
    // The program ran, with no argument: it was started, not opened as a document.
    const QString Ran = Dir.filePath(Program + QStringLiteral(".ran"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(Ran).size() > 0; }, 10000));
    QFile Result(Ran);
    ASSERT_TRUE(Result.open(QIODevice::ReadOnly));
    EXPECT_EQ(Result.readAll(), QByteArray("0"));
    QFile::remove(Dir.filePath(Program));
  }
}

}  // namespace
