// The selection and layer dialogs work on the document, host and roles they are handed
// when they open, never on the services installed for the program: each is handed a
// stand-in that is not installed while another one, over another picture, is. What the
// dialog does lands on the picture handed; the installed stand-in hears nothing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "controls/DlgMain.h"
#include "controls/Preferences.h"
#include "controls/Spin2.h"
#include "dialogs/selection/MaskCoul.h"
#include "dialogs/selection/OptSel.h"
#include "dialogs/selection/SelFrange.h"
#include "dialogs/selection/SelParams.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"
#include "support/FakeSelectionCommands.h"

namespace {

TSelParamsForm* Params = nullptr;
TFrangeForm* Fringe = nullptr;
TOptionSelForm* Grow = nullptr;
TMaskCoulForm* KeyMask = nullptr;

class HandedSelectionDialogs : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TMyImageLayered Doc, Other;
  std::unique_ptr<TBitmap> OtherPicture = gwtest::TestPicture(30, 20, 3);
  std::unique_ptr<TFakeMainServices> Handed, Installed;
  std::unique_ptr<TFakeSelectionCommands> HandedCommands, InstalledCommands;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetDialogsIniName(Dir.filePath(QStringLiteral("Glimmerwork.ini")));
    auto Picture = gwtest::TestPicture(80, 60);
    Doc.AddBackground(Picture.get(), nullptr, QStringLiteral("#0"));
    auto Layer = gwtest::SolidBitmap(20, 10, clRed);
    Doc.SetLayerIndex(Doc.AddLayer(Layer.get(), nullptr, TPoint{5, 5}, 100, QStringLiteral("#1")));
    Other.AddBackground(OtherPicture.get(), nullptr, QStringLiteral("#0"));
    // The handed stand-in is made first and not installed; the other one, made last, is
    // the program's services and selection commands.
    Handed = std::make_unique<TFakeMainServices>(&Doc, false);
    HandedCommands = std::make_unique<TFakeSelectionCommands>(*Handed);
    Installed = std::make_unique<TFakeMainServices>(&Other);
    InstalledCommands = std::make_unique<TFakeSelectionCommands>(*Installed);
    Handed->SelectionVisible = true;
    Handed->Selection = TRect(10, 10, 60, 50);
  }

  void TearDown() override {
    DestroyOwnedForms();
    InstalledCommands.reset();
    Installed.reset();
    HandedCommands.reset();
    Handed.reset();
    ResetMainSettings();
    DialogsIniFile.clear();
  }

  // As the shell's road opens it, over the handed stand-in alone.
  template <class T>
  T* Open(T*& Form, std::optional<TModifInfo> Kind = std::nullopt) {
    CreateFormOnce(Form);
    TDialogContext Context = ServicesContext(Handed.get(), Form->windowTitle());
    Context.Selection = HandedCommands.get();
    Form->SetContext(Context);
    if (Kind) Handed->PreparerUndo(*Kind, Form->windowTitle());
    Form->show();
    return Form;
  }
  bool Heard(const QString& Prefix) const {
    for (const QString& Call : Handed->Calls)
      if (Call.startsWith(Prefix)) return true;
    return false;
  }
};

struct THandedCase {
  const char* Name;
  std::function<void()> Run;
  // A call the handed stand-in hears (by its start).
  const char* Call;
  std::function<void()> Check;
};

TEST_F(HandedSelectionDialogs, EachWorksOnThePictureItWasHandedAndNeverOnTheInstalledOne) {
  const THandedCase Cases[] = {
      {"the layer placed by numbers",
       [this] {
         CreateFormOnce(Params);
         Params->Flag = 1;
         Open(Params);
         Params->RBPos1->setChecked(true);
         Params->EdiX->setText(QStringLiteral("31"));
         Params->EdiY->setText(QStringLiteral("17"));
         Params->BOk->click();
       },
       "PreparerUndo",
       [this] {
         EXPECT_EQ(Doc.CurrentLayer()->Pos.X, 31);
         EXPECT_EQ(Doc.CurrentLayer()->Pos.Y, 17);
       }},
      {"the selection's fringe",
       [this] {
         Open(Fringe);
         Fringe->TBN->setValue(4);
         Fringe->BOk->click();
       },
       "MakeSelectionFringe 4",
       [this] { EXPECT_EQ(Handed->Selection, TRect(8, 8, 62, 52)); }},
      {"the selection grown",
       [this] {
         CreateFormOnce(Grow);
         Grow->Flag = 0;
         Open(Grow);
         Grow->TBN->setValue(3);
         Grow->BOk->click();
       },
       "SetSelectionRect",
       [this] { EXPECT_EQ(Handed->Selection, TRect(7, 7, 63, 53)); }},
      {"the mask by colour",
       [this] {
         Doc.SetLayerIndex(0);
         Doc.SetColorCount(16);
         Open(KeyMask, TModifInfo::miBkgAll);
         KeyMask->BOk->click();
       },
       "LayerChanged", [this] { EXPECT_EQ(Doc.ColorCount, 256); }},
  };
  for (const THandedCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Handed->Calls.clear();
    Handed->SelectionVisible = true;
    Handed->Selection = TRect(10, 10, 60, 50);
    C.Run();
    EXPECT_TRUE(Heard(QLatin1String(C.Call))) << Handed->Calls.join(u'|').toStdString();
    C.Check();
    EXPECT_TRUE(Installed->Calls.isEmpty()) << Installed->Calls.join(u'|').toStdString();
    EXPECT_EQ(Other.Layers()->Count(), 1);
    EXPECT_TRUE(gwtest::SameBitmaps(*OtherPicture, *Other.Layers()->GetItem(0)->Bitmap()));
  }
}

}  // namespace
