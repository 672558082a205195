// Reads through the decoding helper started from the window: while a helper that never
// ends is waited for (a picture's decode, the text of its tags), the window's event loop
// runs (its timers fire and it paints), a box with Cancel shows, and Cancel ends the
// helper and the read, which fails without an error message; such reads run under the
// window's lower limits.
#include <QApplication>
#include <QPushButton>
#include <csignal>
#include <cerrno>
#include <iterator>

#include "LiveWindowProbe.h"
#include "ShellFixture.h"
#include "files/BmpOE2.h"
#include "files/FreeImageHelper.h"
#include "files/FreeImageLib.h"
#include "files/FreeMetadata.h"
#include "shell/HelperWaitBox.h"

namespace {

using namespace gwtest;

QDialog* VisibleWaitBox() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->objectName() == QStringLiteral("HelperWaitBox") && W->isVisible()) return qobject_cast<QDialog*>(W);
  return nullptr;
}

class HelperWaitShell : public DialogShellTest {
 protected:
  void SetUp() override {
    DialogShellTest::SetUp();
    UnloadFreeImageLibrary();
    if (!LoadFreeImageLibrary(FreeImageSystemName)) GTEST_SKIP() << "FreeImage (libfreeimage3) is not installed";
  }
  void TearDown() override {
    InstallImageHelper(QString());
    UnloadFreeImageLibrary();
    DialogShellTest::TearDown();
  }
};

TEST_F(HelperWaitShell, AHelperThatNeverEndsLeavesTheWindowLiveAndCancelEndsIt) {
  MakeShownForm();
  CatchMessageBoxes();
  // A helper that notes its arguments and its process, then sleeps until it is ended.
  const QString Args = Dir.filePath(QStringLiteral("args")), Pid = Dir.filePath(QStringLiteral("pid"));
  const QString Helper = Dir.filePath(QStringLiteral("helper"));
  ASSERT_TRUE(PutProgram(Helper, ("#!/bin/sh\necho \"$@\" > '" + Args + "'\necho $$ > '" + Pid +
                                  "'\nexec sleep 100000\n").toUtf8()));
  InstallImageHelper(Helper);
  const QString Picture = Dir.filePath(QStringLiteral("p.tif"));
  {
    QFile F(Picture);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QByteArray(64, 'x'));
  }
  TMetadata Tags;
  AddShortTag(Tags, mdExifMain, nullptr, tagOrientation, 1);

  struct Case {
    const char* Title;
    std::function<bool()> Read;
  } const Cases[] = {
      // Through the file dispatch (the format found by content first, then the decode).
      {"an open",
       [&] {
         QString Name = Picture;
         TBitmap B;
         return LoadImageFile(Name, &B, QString()) == oeDone;
       }},
      {"a picture's decode",
       [&] {
         TBitmap B;
         TFreeExtraData Extra;
         return InstalledImageHelper()->Decode(Picture, -1, 0, false, &B, Extra);
       }},
      {"the text of its tags",
       [&] {
         QStringList Lines;
         return InstalledImageHelper()->TagLines(Tags, mdExifMain, Lines, true);
       }},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const Case& C = Cases[I];
    SCOPED_TRACE(C.Title);
    QFile::remove(Args);
    QFile::remove(Pid);
    TLiveWindowProbe Probe(Form.get(), [] { return VisibleWaitBox() != nullptr; },
                           [] { VisibleWaitBox()->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click(); });
    EXPECT_FALSE(C.Read());
    EXPECT_GE(Probe.Fired, 1);
    EXPECT_GE(Probe.TurnsWhileWaiting, 2 * Probe.Fired);
    EXPECT_GT(Probe.PaintsWhileWaiting, 0);
    EXPECT_EQ(InstalledImageHelper()->LastOutcome(), THelperOutcome::hoCancelled);
    // The open took the cancel up itself (and so said nothing).
    EXPECT_EQ(TakeHelperCancel(), I > 0);
    EXPECT_EQ(VisibleWaitBox(), nullptr);
    // The helper is gone, and it ran under the window's limit of processor time.
    QFile PidFile(Pid);
    ASSERT_TRUE(PidFile.open(QIODevice::ReadOnly));
    const pid_t Process = pid_t(PidFile.readAll().trimmed().toLongLong());
    ASSERT_GT(Process, 0);
    EXPECT_EQ(::kill(Process, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    QFile ArgsFile(Args);
    ASSERT_TRUE(ArgsFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(ArgsFile.readAll().trimmed().split(' ').last(), QByteArray::number(WindowHelperLimits().CpuSeconds));
    EXPECT_LT(WindowHelperLimits().CpuSeconds, InstalledImageHelper()->Limits.CpuSeconds);
  }
  // A read called off is no error to show.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

}  // namespace
