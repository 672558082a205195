// What the filter dialog tests share: a one-layer document served by the fake main
// window, a dialogs settings file in a temporary folder, the opening of a dialog as the
// main window's command does it, and a record of the message boxes shown.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/DlgMain.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"

namespace {

class FilterDialogTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;
  std::unique_ptr<TBitmap> Original;
  QStringList Messages;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    MainSettings.DialogParams = true;
    MainSettings.AutoReset = false;
    Original = gwtest::TestPicture(12, 10);
    Doc.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
    Fake = std::make_unique<TFakeMainServices>(&Doc);
    MsgDlgBeforeShow = [this](QDialog* Box) {
      if (auto* Msg = Box->findChild<QLabel*>(QStringLiteral("LblMsg"))) Messages << Msg->text();
      else if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      QTimer::singleShot(0, Box, [Box] { Box->done(mrOk); });
    };
  }

  void TearDown() override {
    DestroyOwnedForms();
    Fake.reset();
    MsgDlgBeforeShow = nullptr;
    ResetLastFilter();
    ResetMainSettings();
    DialogsIniFile.clear();
  }

  TBitmap* Layer() const { return Fake->Document()->Bitmap(); }

  // As the main window's command: the dialog made once and handed the fake's document and
  // host, the undo step, then the dialog shown.
  template <class T>
  void Open(T*& Form, TModifInfo Kind = TModifInfo::miFiltre) {
    CreateFormOnce(Form);
    Form->SetContext(FakeDialogContext(*Fake, Form->windowTitle()));
    Fake->PreparerUndo(Kind, Form->windowTitle());
    Form->show();
  }

  // The original picture after Routine ran on it over the whole layer.
  std::unique_ptr<TBitmap> Expected(const std::function<void(TBitmap*, TRect)>& Routine) const {
    auto B = gwtest::Copy(*Original);
    Routine(B.get(), TRect(0, 0, B->Width(), B->Height()));
    return B;
  }

  int Passes() const { return int(Fake->Calls.count(QStringLiteral("DebutAction"))); }
  bool Called(const QString& Call) const { return Fake->Calls.contains(Call); }
};

}  // namespace
