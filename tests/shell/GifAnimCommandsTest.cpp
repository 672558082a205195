// The Tools menu's animated GIF item on the real main window: it asks for more than one
// layer, opens the dialog in the language of the pack and exports the layers as frames.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ShellFixture.h"
#include "controls/DlgEx.h"
#include "dialogs/document/GifAnim.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "platform/GifImage.h"
#include "shell/GifAnimCommands.h"
#include "support/BitmapTest.h"

namespace {

// Runs the GIF item's whole path on a shown main window: the menu action is triggered, then the
// test looks at the caught messages, the dialog's widgets and the file written. Start comes first
// in each test, because the language has to be settled before the window is made. The dialog is
// reached through GifAnimDialog(), which may give nullptr. Language and text state outlive a
// window, so they are reset on both sides of a test.
class GifAnimCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetLanguageState();
    ResetTextStore();
  }
  void TearDown() override {
    if (GifAnimDialog()) GifAnimDialog()->hide();
    DestroyOwnedForms();
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  void Start(bool English) {
    if (English)
      FakeParts.FindTranslation = [] {
        // The assignment is also the return value, so LanguageLoaded and the caller get the same
        // result. With English false this hook is left as it was.
        return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE));
      };
    MakeShownForm();
    // The opened image has one layer, which counts as the first in the layer numbers below.
    Open(40, 30);
    CatchMessageBoxes();
  }
  QAction* Item() const { return Form->findChild<QAction*>(QStringLiteral("MenuGifAnim")); }
};

TEST_F(GifAnimCommandsTest, ASingleLayerImageIsRefused) {
  Start(false);
  Form->UpdateMenuStates();
  ASSERT_NE(Item(), nullptr);
  // One layer does not grey the item; the refusal comes as a message once it is triggered.
  ASSERT_TRUE(Item()->isEnabled());
  Item()->trigger();
  EXPECT_EQ(Messages, QStringList{GetTrDlgLayer4});
  EXPECT_TRUE(GifAnimDialog() == nullptr || !GifAnimDialog()->isVisible());
}

TEST_F(GifAnimCommandsTest, ExportsTheLayersFromTheMenuInTheLanguageOfThePack) {
  Start(true);
  auto Layer = gwtest::SolidBitmap(10, 10, clBlue);
  Form->Image()->AddLayer(Layer.get(), nullptr, TPoint{5, 5}, 100, QStringLiteral("#1"));
  Form->Image()->AddLayer(Layer.get(), nullptr, TPoint{20, 10}, 100, QStringLiteral("#2"));
  Form->UpdateMenuStates();
  Item()->trigger();
  TGifAnimForm* D = GifAnimDialog();
  ASSERT_NE(D, nullptr);
  ASSERT_TRUE(D->isVisible());
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(D->windowTitle(), TMainForm::TitreMenu(Item()));
  EXPECT_EQ(D->BOk->text(), GetTrBtnExport);
  EXPECT_EQ(D->CBLoop->text(), GetTrLblLoop);
  EXPECT_EQ(D->Label1->text(), GetTrLblDelay + QStringLiteral(" (1/100 s) :"));
  QTemporaryDir Dir;
  const QString Out = Dir.filePath(QStringLiteral("anim.gif"));
  // Stands in for the file prompt. It holds Out by reference, so Out must live until the click is
  // over.
  D->AskFileName = [&](const QString&, const QString&, const QString&) { return Out; };
  D->BOk->click();
  EXPECT_FALSE(D->isVisible());
  TGIFImage Gif;
  Gif.LoadFromFile(Out);
  // Three layers give two frames: the bottom one is not a frame of its own. Each added layer is
  // 10x10, yet the GIF takes the image's 40x30.
  ASSERT_EQ(Gif.Images.size(), 2u);
  EXPECT_EQ(Gif.Width, 40);
  EXPECT_EQ(Gif.Height, 30);
  EXPECT_EQ(Form->Image()->Layers()->Count(), 3) << "the image stays as it was";
}

// The preview opens its page with the desktop's program for web pages; when there is none,
// a message in the pack's language says so and names the page.
TEST_F(GifAnimCommandsTest, APreviewThatNoProgramOpensSaysSo) {
  struct Case {
    bool English;
    bool Opens;
  };
  for (const Case C : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(C.English);
    SCOPED_TRACE(C.Opens);
    Start(C.English);
    auto Layer = gwtest::SolidBitmap(10, 10, clBlue);
    Form->Image()->AddLayer(Layer.get(), nullptr, TPoint{5, 5}, 100, QStringLiteral("#1"));
    Form->UpdateMenuStates();
    Item()->trigger();
    TGifAnimForm* D = GifAnimDialog();
    ASSERT_NE(D, nullptr);
    QString Opened;
    D->OpenPage = [&](const QString& File) {
      Opened = File;
      return C.Opens;
    };
    // Leaves only what the preview itself says to be counted.
    Messages.clear();
    D->BApercu->click();
    ASSERT_FALSE(Opened.isEmpty());
    EXPECT_TRUE(QFile::exists(Opened)) << "the page is written before it is handed over";
    if (C.Opens) {
      EXPECT_TRUE(Messages.isEmpty());
    } else {
      ASSERT_EQ(Messages.size(), 1);
      const QString Said = C.English ? QStringLiteral("No shell association with this format !")
                                     : QString::fromUtf8("Aucun programme associé à ce format !");
      EXPECT_TRUE(Messages[0].startsWith(Said)) << Messages[0].toStdString();
      EXPECT_TRUE(Messages[0].contains(QFileInfo(Opened).fileName())) << Messages[0].toStdString();
    }
    EXPECT_TRUE(D->isVisible()) << "the dialog stays open";
    // TearDown runs once per test, not per round, so each round takes down its own dialog, forms
    // and window before the texts are reset.
    D->hide();
    DestroyOwnedForms();
    Form.reset();
    ResetLanguageState();
    ResetTextStore();
    // Start(false) does not clear the hook, so without this the third round, French after English,
    // would still find the pack.
    FakeParts.FindTranslation = nullptr;
  }
}

}  // namespace
