// The geometry dialogs work on the document, host and roles they are handed when they
// open, and so does the Repeat they leave: each is handed a stand-in that is not
// installed while another one, over another picture, is. What the dialog does lands on
// the picture handed; the installed stand-in hears nothing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "controls/DlgMain.h"
#include "controls/LastFilter.h"
#include "controls/Preferences.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/document/New.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/RotSel.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeDialogContext.h"
#include "support/FakeMainServices.h"

namespace {

using gwtest::SameBitmaps;

class HandedGeometryDialogs : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TMyImageLayered Doc, Other;
  std::unique_ptr<TBitmap> OtherPicture = gwtest::TestPicture(30, 20, 3);
  std::unique_ptr<TFakeMainServices> Handed, Installed;
  std::unique_ptr<QWidget> Owned;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    DialogsIniFile = Dir.filePath(QStringLiteral("GlimmerworkDialogs.ini"));
    auto Picture = gwtest::TestPicture(40, 30);
    Doc.AddBackground(Picture.get(), nullptr, QStringLiteral("#0"));
    auto Layer = gwtest::TestPicture(21, 11, 7);
    Doc.SetLayerIndex(Doc.AddLayer(Layer.get(), nullptr, TPoint{5, 6}, 100, QStringLiteral("#1")));
    Other.AddBackground(OtherPicture.get(), nullptr, QStringLiteral("#0"));
    Handed = std::make_unique<TFakeMainServices>(&Doc, false);
    Installed = std::make_unique<TFakeMainServices>(&Other);
  }
  void TearDown() override {
    Owned.reset();
    DestroyOwnedForms();
    ResetLastFilter();
    Installed.reset();
    Handed.reset();
    ResetMainSettings();
    DialogsIniFile.clear();
  }
  // Form handed the stand-in's document, host and roles, then shown.
  template <class T>
  T* Show(T* Form) {
    Form->SetContext(ServicesContext(Handed.get(), Form->windowTitle()));
    Form->show();
    return Form;
  }
  const TLayerItem* Layer(int Index) const { return Doc.Layers()->GetItem(Index); }
};

struct THandedCase {
  const char* Name;
  std::function<void()> Run;
  // A call the handed stand-in hears.
  const char* Call;
  std::function<void()> Check;
};

TEST_F(HandedGeometryDialogs, EachWorksOnThePictureItWasHandedAndNeverOnTheInstalledOne) {
  const THandedCase Cases[] = {
      {"the numeric transform of the layer",
       [this] {
         CreateFormOnce(RotSelForm());
         TRotSelForm* F = Show(RotSelForm());
         F->TBAngle->setValue(900);
         QTest::keyRelease(F->TBAngle, Qt::Key_Right);
         F->BOk->click();
       },
       "SetSelVertices",
       [this] {
         // The slider's 900 gives a quarter turn, so the 21 x 11 layer comes out 11 x 21.
         EXPECT_EQ(Layer(1)->Bitmap()->Width(), 11);
         EXPECT_EQ(Layer(1)->Bitmap()->Height(), 21);
       }},
      {"a new background",
       [this] {
         CreateFormOnce(NewBkgForm());
         Show(NewBkgForm())->BOk->click();
       },
       "DebutAction", [this] { EXPECT_EQ(Doc.Layers()->Count(), 3); }},
      {"the outer frame and its Repeat",
       [this] {
         auto* F = new TCadreExtForm;
         Owned.reset(F);
         Show(F);
         F->SELargeur->SetValue(3);
         F->BOk->click();
         // An ASSERT inside a lambda leaves just the lambda. That keeps an empty event from being
         // called, but the loop still goes on to this case's Check.
         ASSERT_TRUE(bool(LastFilter.Event));
         LastFilter.Event(nullptr);
       },
       "DernierFiltre",
       [this] {
         // Layer 0 is now the background added by the case before, still 40 x 30. A frame of 3
         // adds 6 to each dimension, and OK plus Repeat make that 12: 52 x 42.
         EXPECT_EQ(Layer(0)->Bitmap()->Width(), 40 + 4 * 3) << "framed twice";
         EXPECT_EQ(Layer(0)->Bitmap()->Height(), 30 + 4 * 3);
       }},
      {"a new image",
       [this] {
         auto* F = new TNewForm;
         Owned.reset(F);
         F->SetContext(ServicesRoles(Handed.get()));
         F->show();
         F->EdiL->SetValue(30);
         F->EdiH->SetValue(20);
         F->BOk->click();
       },
       "NouvelleImage 30 20",
       [this] {
         ASSERT_EQ(Handed->NewImages.size(), 1u);
         EXPECT_EQ(Handed->NewImages[0]->Layers()->GetItem(0)->Bitmap()->Width(), 30);
       }},
  };
  for (const THandedCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cleared for each case, so a call recorded by an earlier one cannot satisfy this one.
    Handed->Calls.clear();
    C.Run();
    EXPECT_TRUE(std::any_of(Handed->Calls.begin(), Handed->Calls.end(),
                            [&](const QString& Call) { return Call.startsWith(QLatin1String(C.Call)); }))
        << Handed->Calls.join(u'|').toStdString();
    C.Check();
    // These calls are not cleared between cases: a stray one fails this check in its own case and
    // in those after it.
    EXPECT_TRUE(Installed->Calls.isEmpty()) << Installed->Calls.join(u'|').toStdString();
    EXPECT_EQ(Other.Layers()->Count(), 1);
    EXPECT_TRUE(SameBitmaps(*OtherPicture, *Other.Layers()->GetItem(0)->Bitmap()));
  }
}

}  // namespace
