// A main window made offscreen on a settings file in a temporary folder, with the
// program-wide state reset around each test and the separately built parts standing in.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/DlgEx.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "document/MyGraphic.h"
#include "texts/TextStore.h"
#include "pixel/FilterEvent.h"
#include "platform/IniFiles.h"
#include "platform/ProgramState.h"
#include "shell/Main.h"
#include "shell/SelMask.h"
#include "shell/FakeShellParts.h"
#include "shell/SingleInstance.h"
#include "support/BitmapTest.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

class ShellTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProgramState();
    FakeParts.Install();
    StartupContext.ProgramDir = Dir.path() + QStringLiteral("/");
    StartupContext.IniFileName = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
    // Each test's window listens on a socket of its own, never the user's.
    SingleInstanceServerOverride = Dir.filePath(QStringLiteral("instance"));
    // The user's data folders (the program makes the ones it saves into) in the test's.
    SavedDataHome = qgetenv("XDG_DATA_HOME");
    DataHomeWasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("xdg-data"))));
  }
  void TearDown() override {
    Form.reset();
    MsgDlgBeforeShow = nullptr;
    FakeParts.Uninstall();
    ResetProgramState();
    SingleInstanceServerOverride.clear();
    if (DataHomeWasSet) qputenv("XDG_DATA_HOME", SavedDataHome);
    else qunsetenv("XDG_DATA_HOME");
  }
  QByteArray SavedDataHome;
  bool DataHomeWasSet = false;
  // The user's data folder of the program, as the test's window sees it.
  QString UserDataFolder() const { return Dir.filePath(QStringLiteral("xdg-data/Glimmerwork 11/")); }

  // Writes the settings file: lines of "[Section]" and "Key=Value".
  void WriteIni(const QStringList& Lines) {
    QFile F(StartupContext.IniFileName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream S(&F);
    for (const QString& L : Lines) S << L << "\n";
  }

  // Writes an executable file (a script) at Path with Text; false when it cannot.
  static bool PutProgram(const QString& Path, const QByteArray& Text) {
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(Text) != Text.size()) return false;
    F.close();
    return F.setPermissions(F.permissions() | QFileDevice::ExeOwner);
  }

  // The main window made as the program makes it: the start-up reads the settings file
  // into the live record first.
  TMainForm* MakeForm() {
    ReadSettingsFile();
    Form = std::make_unique<TMainForm>();
    return Form.get();
  }

  // The texts of the message boxes shown since CatchMessageBoxes, each answered with
  // Answer; OnMessageBox, when set, runs first (to note what the window showed meanwhile).
  QStringList Messages;
  int Answer = mrOk;
  std::function<void(QDialog*)> OnMessageBox;
  void CatchMessageBoxes() {
    MsgDlgBeforeShow = [this, Main = MsgDlgBeforeShow](QDialog* Box) {
      if (Main) Main(Box);
      if (OnMessageBox) OnMessageBox(Box);
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      QTimer::singleShot(0, Box, [this, Box] { Box->done(Answer); });
    };
  }

  // The main window shown, with room for a 400 x 200 image at 100 %.
  TMainForm* MakeShownForm() {
    TMainForm* F = MakeForm();
    F->resize(1200, 900);
    F->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(F));
    return F;
  }
  // A red W x H image opened as "/p/image.png", its window's events handled.
  TNewImgForm* Open(int W, int H) {
    auto B = gwtest::SolidBitmap(W, H, clRed);
    TNewImgForm* D = Form->NouvelleImage(B.get(), QStringLiteral("/p/image.png"), TImageSourceType::srcFile, 0);
    QCoreApplication::processEvents();
    return D;
  }

  // A document of one background W x H in true colour, active.
  TNewImgForm* OpenImage(int W, int H, int Colors = 0) {
    TBitmap B(W, H);
    return Form->NouvelleImage(&B, QStringLiteral("/images/photo.png"), TImageSourceType::srcFile, Colors);
  }

  std::unique_ptr<TMainForm> Form;
};

// The main window with the dialogs its commands open: the dialogs go with each test.
class DialogShellTest : public ShellTest {
 protected:
  void TearDown() override {
    DestroyOwnedForms();
    ShellTest::TearDown();
  }
  // A menu item of the main window (the test fails when there is none).
  QAction* Item(const char* Name) const {
    auto* A = Form->findChild<QAction*>(QString::fromLatin1(Name));
    EXPECT_NE(A, nullptr) << Name;
    return A;
  }
  // The steps of the active document's undo list, -1 without a document.
  int Steps() const { return Form->ListeUndo() ? Form->ListeUndo()->Count() : -1; }
};

}  // namespace
