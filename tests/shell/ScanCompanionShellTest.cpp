// The scan command of the real main window with the real scan companion in its plug-ins
// folder and SANE's test device: the scan opens as a new document of the size the device
// announced, at the scan's resolution; the File menu's item starts the companion in its
// own window, which waits for the user, and the main window's box cancels it.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QDialog>
#include <QProcess>
#include <QPushButton>

#include "ShellFixture.h"
#include "companions/scan/SaneScanner.h"
#include "controls/UtilsDPI.h"
#include "shell/Companions.h"
#include "shell/ImgForm.h"
#include "support/SaneTestDevice.h"

namespace {

// Seconds the companion has for a scan of the test device.
constexpr int ScanTimeoutMs = 60000;

class ScanCompanionShell : public DialogShellTest {
 protected:
  // The real companion in the program's plug-ins folder, where the program looks for it,
  // and the settings it reads there: the test device at 100 dpi in colour, scanned at
  // once without its scanner dialog.
  void SetUp() override {
    DialogShellTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("Plugins_64"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GW_SCANLINK), ScanCompanionPath()));
    QFile::setPermissions(ScanCompanionPath(), QFile::permissions(ScanCompanionPath()) | QFileDevice::ExeOwner);
    WriteIni({"[Scanlink]", "Device=test:0", "Mode=Color", "Resolution=100", "ShowDialog=0"});
  }
  bool Held() const { return !Form->menuBar()->isEnabled(); }
};

TEST_F(ScanCompanionShell, TheScanButtonOpensTheDevicesPictureAsANewDocument) {
  TSaneTestDevice Sane({QStringLiteral("test-picture \"Color pattern\"")});
  SANE_Parameters P{};
  {
    TSaneSession Session;
    SANE_Status Status;
    std::unique_ptr<TSaneDevice> D = TSaneDevice::Open(QStringLiteral("test:0"), Status);
    ASSERT_TRUE(D);
    D->Apply({QStringLiteral("test:0"), QString(), QStringLiteral("Color"), 100});
    ASSERT_EQ(sane_get_parameters(D->Handle(), &P), SANE_STATUS_GOOD);
  }
  MakeShownForm();
  ASSERT_EQ(MainSettings.TwainSoft, ScanCompanionPath());
  const size_t Docs = Form->Documents().size();
  QAction* Button = Item("BtnTwain");
  ASSERT_TRUE(Button->isEnabled());
  Button->trigger();
  ASSERT_NE(Form->Companion(), nullptr);
  EXPECT_TRUE(Held());
  QTRY_VERIFY_WITH_TIMEOUT(Form->Companion() == nullptr, ScanTimeoutMs);
  EXPECT_FALSE(Held());
  ASSERT_EQ(Form->Documents().size(), Docs + 1);
  EXPECT_EQ(Form->LeFond()->Width(), P.pixels_per_line);
  EXPECT_EQ(Form->LeFond()->Height(), P.lines);
  EXPECT_DOUBLE_EQ(Form->Image()->ResolutionX, double(std::max(ScreenPixelsPerInch(), 100)));
  // The colour pattern, not a blank page: the corners differ.
  EXPECT_NE(gwtest::PixelAt(*Form->LeFond(), 0, 0), gwtest::PixelAt(*Form->LeFond(), P.pixels_per_line - 1, P.lines - 1));
  EXPECT_FALSE(Form->EnfantActif()->IsFileSource());
  // The scan is the document in front, not only the one the menus act on.
  ASSERT_NE(Form->ClientArea->activeSubWindow(), nullptr);
  EXPECT_EQ(Form->ClientArea->activeSubWindow(), Form->EnfantActif()->SubWindow());
}

TEST_F(ScanCompanionShell, TheMenuItemStartsTheCompanionInItsOwnWindowAndCancelEndsIt) {
  TSaneTestDevice Sane;
  MakeShownForm();
  const size_t Docs = Form->Documents().size();
  Item("MenuTwainNumeriser")->trigger();
  ASSERT_NE(Form->Companion(), nullptr);
  QPointer<QProcess> Process = Form->Companion()->Process();
  ASSERT_TRUE(Process);
  EXPECT_EQ(Process->program(), ScanCompanionPath());
  ASSERT_FALSE(Process->arguments().isEmpty());
  EXPECT_EQ(Process->arguments().first(), QStringLiteral("-gui"));
  QTRY_VERIFY_WITH_TIMEOUT(Process->state() == QProcess::Running, ScanTimeoutMs);
  EXPECT_TRUE(Held());
  // Its window waits for the user; the box of the main window cancels it.
  Form->Companion()->Box()->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
  EXPECT_FALSE(Held());
  QTRY_VERIFY_WITH_TIMEOUT(Process.isNull() || Process->state() == QProcess::NotRunning, ScanTimeoutMs);
  EXPECT_EQ(Form->Documents().size(), Docs);
}

}  // namespace
