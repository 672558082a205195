// What the tests of the geometry dialogs share: a small document served by the fake main
// window, the warning boxes caught instead of shown, and a dialogs settings file in a
// temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <vector>

#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "controls/MyMsgDlg.h"
#include "controls/Preferences.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"

namespace geomtest {

class GeomFixture : public ::testing::Test {
 protected:
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;
  QTemporaryDir Dir;
  // Texts of the message boxes that were opened (each closed at once).
  QStringList Messages;

  void SetUp() override {
    Fake = std::make_unique<TFakeMainServices>(&Doc);
    DialogsIniFile = Dir.filePath(QStringLiteral("GlimmerworkDialogs.ini"));
    MainSettings.DialogParams = true;
    MsgDlgBeforeShow = [this](QDialog* Box) {
      QString Text;
      for (const QLabel* L : Box->findChildren<QLabel*>())
        if (L->objectName() == QLatin1String("LblMsg")) Text = L->text();
      Messages << Text;
      QTimer::singleShot(0, Box, [Box] { Box->reject(); });
    };
  }
  void TearDown() override {
    MsgDlgBeforeShow = nullptr;
    ResetMainSettings();
    DialogsIniFile.clear();
    ResetGeomDialogHooks();
    Fake.reset();
  }

  // The background as a repeatable picture of W x H.
  void MakeBackground(int W, int H, double Resolution = 96) {
    auto B = gwtest::TestPicture(W, H);
    Doc.AddBackground(B.get(), nullptr, QStringLiteral("#0"));
    Doc.ResolutionX = Resolution;
    Doc.ResolutionY = Resolution;
  }
  // The image emptied for another picture: the fake's document over it goes first, with
  // the steps that point into its layers.
  void EmptyImage() {
    Fake->CloseDocument();
    Doc.Layers()->Clear();
  }
  TLayerItem* Layer(int Index) const { return Doc.Layers()->GetItem(Index); }
  TBitmap* Background() const { return Layer(0)->Bitmap(); }
  // The dialog of the row of Rows named Item, opened and shown as the shell's one road does
  // once its gate and place allow (shell/CommandOpening.h); nullptr when the row opens none.
  QWidget* OpenRow(const std::vector<TCommandDialog>& Rows, const char* Item) {
    for (const TCommandDialog& D : Rows)
      if (qstrcmp(D.Item, Item) == 0) {
        QWidget* W = D.Open(FakeDialogContext(*Fake));
        if (W) W->show();
        return W;
      }
    ADD_FAILURE() << "no row " << Item;
    return nullptr;
  }
  // Form handed the fake's document and host, as the road hands them when it opens it.
  void Hand(TDialogFormEx* Form, const QString& Title = QString()) const {
    Form->SetContext(FakeDialogContext(*Fake, Title));
  }
  bool HasUndoCall() const { return Fake->Steps().size() > 0; }
};

}  // namespace geomtest
