// The filter dialogs work on the document and host they are handed when they open, and
// so does the Repeat they leave: each is handed a stand-in that is not installed while
// another one, over another picture, is. The picture handed gets exactly the filter's
// pixels; the installed stand-in hears nothing and its picture stays as it was.
#include <QPushButton>
#include <QSlider>
#include <functional>

#include "FilterFixture.h"
#include "controls/LastFilter.h"
#include "controls/Spin2.h"
#include "dialogs/filters/Att.h"
#include "dialogs/filters/Perso.h"
#include "document/Undo.h"
#include "pixel/Convolution.h"
#include "pixel/Filtres24.h"

namespace {

using gwtest::SameBitmaps;

TPersoForm* Kernel = nullptr;
TAttenuerForm* Fader = nullptr;

class HandedFilterDialogs : public FilterDialogTest {
 protected:
  TMyImageLayered Other;
  std::unique_ptr<TBitmap> OtherPicture = gwtest::TestPicture(30, 20, 3);
  std::unique_ptr<TFakeMainServices> Installed;

  void SetUp() override {
    FilterDialogTest::SetUp();
    // The fixture's stand-in is handed but not installed; another one, over another
    // picture, is the program's services.
    Fake = std::make_unique<TFakeMainServices>(&Doc, false);
    Other.AddBackground(OtherPicture.get(), nullptr, QStringLiteral("#0"));
    Installed = std::make_unique<TFakeMainServices>(&Other);
  }
  void TearDown() override {
    Installed.reset();
    FilterDialogTest::TearDown();
  }
};

struct THandedCase {
  const char* Name;
  // Runs the dialog on the handed picture and answers the pixels it must leave.
  std::function<std::unique_ptr<TBitmap>()> Run;
};

TEST_F(HandedFilterDialogs, EachWorksOnThePictureItWasHandedAndNeverOnTheInstalledOne) {
  const THandedCase Cases[] = {
      {"the custom kernel and its Repeat",
       [this] {
         const int Cells[25] = {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, -1, 6, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0};
         TFilterMatrix K(5, 5);
         for (int I = 0; I < 25; ++I) K.SetCell(I % 5, I / 5, Cells[I]);
         K.SetDivisor(2);
         K.SetOffset(10);
         auto Want = gwtest::Copy(*Layer());
         Convolve(Want.get(), &K, 100, 0, BitmapRect(Want.get()));
         Convolve(Want.get(), &K, 100, 0, BitmapRect(Want.get()));
         Open(Kernel);
         for (int I = 0; I < 25; ++I) Kernel->SE[size_t(I)]->SetValue(Cells[I]);
         Kernel->SE[25]->SetValue(2);
         Kernel->SE[26]->SetValue(10);
         Kernel->BOk->click();
         EXPECT_TRUE(bool(LastFilter.Event));
         if (LastFilter.Event) LastFilter.Event(LastFilter.Sender);
         return Want;
       }},
      {"the fade of the last command",
       [this] {
         const TRect Rgn{2, 2, 9, 8};
         Fake->SelectionVisible = true;
         Fake->Selection = Rgn;
         auto Want = gwtest::Copy(*Layer());
         {
           TUndoBmpItem Before(Want.get(), nullptr, Rgn);
           BrightnessRGB(Want.get(), 80, 80, 80, Rgn);
           Before.AlphaBlend(60);
         }
         Fake->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Luminosité"));
         BrightnessRGB(Layer(), 80, 80, 80, Rgn);
         Fader = static_cast<TAttenuerForm*>(FadeDialogs().front().Open(FakeDialogContext(*Fake)));
         Fake->PreparerUndo(TModifInfo::miAttenuer, QStringLiteral("Atténuer"));
         Fader->show();
         Fader->TBN->setValue(40);
         Fader->BApercuClick();
         Fader->BOk->click();
         EXPECT_TRUE(Called(QStringLiteral("SetFlagUndoAttenuer")));
         return Want;
       }},
  };
  for (const THandedCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Want = C.Run();
    EXPECT_TRUE(SameBitmaps(*Want, *Layer()));
    EXPECT_TRUE(Installed->Calls.isEmpty()) << Installed->Calls.join(u'|').toStdString();
    EXPECT_TRUE(SameBitmaps(*OtherPicture, *Other.Layers()->GetItem(0)->Bitmap()));
  }
}

}  // namespace
