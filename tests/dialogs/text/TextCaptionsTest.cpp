// The text and watermark dialogs find every caption they show by the name of its text of
// the store, none by its French wording.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>

#include "controls/DlgMain.h"
#include "controls/Preferences.h"
#include "dialogs/text/Copyright.h"
#include "dialogs/text/Text.h"
#include "document/TxtData.h"
#include "support/BitmapTest.h"
#include "support/CaptionsByName.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"

namespace {

using gwtest::CaptionsNotByName;

TTextForm* TextForm = nullptr;

class TextCaptions : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    auto Bkg = gwtest::SolidBitmap(40, 30, clWhite);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    Fake = std::make_unique<TFakeMainServices>(&Doc);
  }

  void TearDown() override {
    DestroyOwnedForms();
    Fake.reset();
    ResetMainSettings();
    DialogsIniFile.clear();
  }
};

TEST_F(TextCaptions, AreFoundByTheNamesOfTheirTexts) {
  const gwtest::TNamesAsTexts Names;
  CreateFormOnce(TextForm);
  TextForm->Nouveau = true;
  TextForm->OldSel = TRect(0, 0, 40, 30);
  TextForm->SetContext(FakeDialogContext(*Fake));
  TextForm->show();
  // The font list and the sizes' menu hold data, not captions.
  EXPECT_EQ(CaptionsNotByName(TextForm, {QStringLiteral("CmbPolices"), QStringLiteral("MenuTailles")}), QStringList());
  TextForm->TBOpacite->setValue(40);
  EXPECT_EQ(TextForm->LblOpacite->text(), QStringLiteral("[GetTrFmtOpacity] 40%"));
  TextForm->close();

  CreateFormOnce(CopyrightForm());
  TCopyrightForm* Mark = CopyrightForm();
  Mark->SetContext(FakeDialogContext(*Fake));
  Mark->show();
  // The sizes' menu holds data; "AbZ" is the sample of the chosen font.
  EXPECT_EQ(CaptionsNotByName(Mark, {QStringLiteral("CmbPolices"), QStringLiteral("PopSize")}, {QStringLiteral("AbZ")}),
            QStringList());
  Mark->close();
}

}  // namespace
