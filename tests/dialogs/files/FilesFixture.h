// What the tests of the properties, save options and printing dialogs share: a small
// document served by the fake main window, message boxes caught (their texts kept) and
// answered, a temporary folder with the dialogs settings file, the image-file library
// bound as at start, and a way to act on a dialog while it waits for the user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/DlgMain.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "document/MyGraphic.h"
#include "files/BmpExtOE.h"
#include "files/BmpOE2.h"
#include "files/FreeImageLib.h"
#include "support/BitmapTest.h"
#include "support/DecodeHelper.h"
#include "support/FakeMainServices.h"

namespace filestest {

class FilesFixture : public ::testing::Test {
 protected:
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;
  QTemporaryDir Dir;
  QStringList Messages;
  int Answer = mrOk;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Fake = std::make_unique<TFakeMainServices>(&Doc);
    DialogsIniFile = Dir.filePath(QStringLiteral("GlimmerworkDialogs.ini"));
    MainSettings.DialogParams = true;
    ResetMainSettings();
    ResetOptionsOE();
    MsgDlgBeforeShow = [this](QDialog* Box) {
      QString Text;
      for (const QLabel* L : Box->findChildren<QLabel*>())
        if (L->objectName() == QLatin1String("LblMsg")) Text = L->text();
      Messages << Text;
      QTimer::singleShot(0, Box, [this, Box] { Box->done(Answer); });
    };
  }
  void TearDown() override {
    MsgDlgBeforeShow = nullptr;
    DialogsIniFile.clear();
    ResetMainSettings();
    ResetOptionsOE();
    Fake.reset();
    InstallImageHelper(QString());
    UnloadFreeImageLibrary();
    ResetFileTypes();
  }

  // Binds the system's image-file library as the start-up does.
  static bool BindFreeImage() {
    if (FreeImageLoaded()) return true;
    SetFreeImagePath(QStringLiteral("/nonexistent-plugins"));
    LoadFreeImage();
    if (FreeImageLoaded()) gwtest::InstallDecodeHelper();
    return FreeImageLoaded();
  }

  void MakeBackground(int W, int H, double Resolution = 96) {
    auto B = gwtest::TestPicture(W, H);
    Doc.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
    Doc.ResolutionX = Resolution;
    Doc.ResolutionY = Resolution;
  }
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
};

// Acts on the top-level widget named Name once it is visible (from the event loop, while
// the code under test waits for it); polling stops after three seconds, or when the
// action is destroyed or replaced. Ran tells whether Act ran.
struct TDialogAction {
  bool Ran = false;
  std::unique_ptr<QObject> Context = std::make_unique<QObject>();

  template <class T>
  void Schedule(const QString& Name, std::function<void(T*)> Act) {
    QTimer::singleShot(0, Context.get(), [this, Name, Act] { Poll<T>(Name, Act, 300); });
  }

 private:
  template <class T>
  void Poll(const QString& Name, const std::function<void(T*)>& Act, int Left) {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->objectName() == Name && W->isVisible())
        if (auto* D = qobject_cast<T*>(W)) {
          Ran = true;
          Act(D);
          return;
        }
    if (Left > 0) QTimer::singleShot(10, Context.get(), [this, Name, Act, Left] { Poll<T>(Name, Act, Left - 1); });
  }
};

}  // namespace filestest
