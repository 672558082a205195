// What the selection dialog tests share: a one-layer document served by the fake main
// window and the fake selection commands, a dialogs settings file in a temporary folder,
// the opening of a dialog as the main window's command does it, and a record of the
// message boxes shown.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

#include "controls/DlgMain.h"
#include "controls/MainServices.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"
#include "support/FakeSelectionCommands.h"

namespace {

class SelDialogTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;
  std::unique_ptr<TFakeSelectionCommands> Commands;
  std::unique_ptr<TBitmap> Original;
  QStringList Messages;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    MainSettings.DialogParams = true;
    Original = gwtest::TestPicture(12, 10);
    Doc.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
    Fake = std::make_unique<TFakeMainServices>(&Doc);
    Commands = std::make_unique<TFakeSelectionCommands>(*Fake);
    MsgDlgBeforeShow = [this](QDialog* Box) {
      if (auto* M = dynamic_cast<TMsgDlgForm*>(Box)) Messages << M->LblMsg->text();
      QTimer::singleShot(0, Box, [Box] { Box->done(mrOk); });
    };
  }

  void TearDown() override {
    DestroyOwnedForms();
    Commands.reset();
    Fake.reset();
    MsgDlgBeforeShow = nullptr;
    ResetLastFilter();
    ResetMainSettings();
    DialogsIniFile.clear();
  }

  TBitmap* Layer() const { return Fake->Document()->Bitmap(); }

  // As the main window's command: the dialog made once and handed the fake's document and
  // host, the undo step (when the command makes one), then the dialog shown.
  template <class T>
  void Open(T*& Form, std::optional<TModifInfo> Kind = std::nullopt) {
    CreateFormOnce(Form);
    Form->SetContext(FakeDialogContext(*Fake, Form->windowTitle()));
    if (Kind) Fake->PreparerUndo(*Kind, Form->windowTitle());
    Form->show();
  }

  int Passes() const { return int(Fake->Calls.count(QStringLiteral("DebutAction"))); }
  bool Called(const QString& Call) const { return Fake->Calls.contains(Call); }
  int Steps() const { return Fake->Document() ? Fake->Document()->UndoList().Count() : 0; }
};

}  // namespace
