// Tools > icon export on the real main window: refused on an image of several layers,
// otherwise the modal dialog exports the active image as an icon of the chosen size.
#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/DlgEx.h"
#include "texts/TextStore.h"
#include "files/Icon.h"
#include "files/IconImage.h"
#include "shell/IconExportCommands.h"
#include "support/BitmapTest.h"

namespace {

// Drives the export through its menu action, so each test needs a shown form, an open image and
// refreshed menu states before the trigger. Message boxes are caught in Messages, and a
// replaceable save hook stands in for the file chooser. TearDown resets that hook and destroys the
// owned forms before the base fixture goes.
class IconExportShellTest : public ShellTest {
 protected:
  void TearDown() override {
    // The hook set by the export test captures that test's locals by reference, so it must not
    // outlive the test.
    ResetIconSaveDialog();
    DestroyOwnedForms();
    ShellTest::TearDown();
  }
  QAction* Item() const { return Form->MenuItem("MenuExportIcone"); }
};

TEST_F(IconExportShellTest, AnImageOfSeveralLayersIsRefused) {
  MakeShownForm();
  Open(40, 30);
  CatchMessageBoxes();
  auto Layer = gwtest::SolidBitmap(10, 10, clBlue);
  Form->Image()->AddLayer(Layer.get(), nullptr, TPoint{5, 5}, 100, QStringLiteral("#1"));
  Form->UpdateMenuStates();
  ASSERT_TRUE(Item()->isEnabled());
  Item()->trigger();
  EXPECT_EQ(Messages, QStringList{GetTrDlgLayer1});
  // Either outcome counts as refused: the dialog was never created, or it exists but stays hidden.
  EXPECT_TRUE(IconExportDialog() == nullptr || !IconExportDialog()->isVisible());
}

TEST_F(IconExportShellTest, ExportsTheActiveImageAtTheChosenSize) {
  MakeShownForm();
  Open(40, 20);
  CatchMessageBoxes();
  Form->LeFond()->Assign(gwtest::SolidBitmap(40, 20, RGB(200, 30, 10)).get());
  QTemporaryDir Dir;
  const QString Out = Dir.filePath(QStringLiteral("icon.ico"));
  QString Proposed;
  IconSaveDialog = [&](QWidget*, QString& FileName, const QString&, const QString&, const QString&) {
    // Keeps the suggested name before the next line overwrites it with the temporary path.
    Proposed = FileName;
    FileName = Out;
    return true;
  };
  bool WasModal = false;
  QString Title;
  // Queued before the trigger because a modal dialog blocks there; its event loop then runs this
  // lambda.
  QTimer::singleShot(0, [&] {
    TIconForm* D = IconExportDialog();
    if (!D) return;
    WasModal = D->isVisible() && D->isModal();
    Title = D->windowTitle();
    D->LstSize->setCurrentRow(3);  // 64 x 64
    D->LstSizeClick();
    QTest::mouseClick(D->BSauver, Qt::LeftButton);
  });
  Form->UpdateMenuStates();
  Item()->trigger();
  EXPECT_TRUE(WasModal);
  EXPECT_EQ(Title, TMainForm::TitreMenu(Item()));
  EXPECT_TRUE(Proposed.endsWith(QStringLiteral(".ico")));
  EXPECT_TRUE(Messages.isEmpty());
  ASSERT_TRUE(QFile::exists(Out));
  TIconImage Icon;
  Icon.LoadFromFile(Out);
  EXPECT_EQ(Icon.Width(), 64);
  EXPECT_EQ(Icon.Height(), 64);
  // The 40 x 20 picture fills the width, centred: its colour at the middle.
  const uint8_t* Mid = Icon.ScanLine(32) + 32 * (Icon.PixelFormat() == TPixelFormat::pf32bit ? 4 : 3);
  // Pixel bytes are stored blue, green, red, so index 2 holds the red 200.
  EXPECT_EQ(Mid[2], 200);
  EXPECT_EQ(Mid[1], 30);
  EXPECT_EQ(Mid[0], 10);
}

}  // namespace
