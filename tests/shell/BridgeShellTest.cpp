// The real plug-in bridge started from Filter > "Tandem..." on the real main window: it
// runs a plug-in of the user's plug-ins folder on the selection and its result comes back
// as one undo step; killed while it runs, it leaves the window usable and the document as
// it was.
#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>

#include "ShellFixture.h"
#include "document/Undo.h"
#include "shell/Companions.h"
#include "shell/ImgForm.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

constexpr int RunTimeoutMs = 60000;

class BridgeShell : public DialogShellTest {
 protected:
  void SetUp() override {
    DialogShellTest::SetUp();
    SavedAutoRun = qgetenv("GW_TANDEM_AUTORUN");
    SavedAsan = qgetenv("ASAN_OPTIONS");
    // What the libraries leave at the bridge's exit is not what these tests look at.
    qputenv("ASAN_OPTIONS", "detect_leaks=0");
  }
  void TearDown() override {
    DialogShellTest::TearDown();
    qputenv("GW_TANDEM_AUTORUN", SavedAutoRun);
    qputenv("ASAN_OPTIONS", SavedAsan);
  }
  QByteArray SavedAutoRun, SavedAsan;

  // The built bridge in the program's plug-ins folder, the fixture plug-in in the user's;
  // AutoRun: the bridge runs it and sends its result without a user.
  void PutBridge(bool AutoRun) {
    const QString Plugins = Dir.filePath(QStringLiteral("Plugins_64"));
    ASSERT_TRUE(QDir().mkpath(Plugins));
    ASSERT_TRUE(QFile::link(QStringLiteral(GW_TANDEM_PROGRAM), Plugins + QStringLiteral("/Tandem64")));
    const QString User = UserDataFolder() + QStringLiteral("Plugins_64");
    ASSERT_TRUE(QDir().mkpath(User));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GW_PLUGIN_FIXTURES "/FilterInvert.gwl"), User + QStringLiteral("/FilterInvert.gwl")));
    qputenv("GW_TANDEM_AUTORUN", AutoRun ? QByteArray("Invert test") : QByteArray());
    // The bridge starts only with a settings file that exists.
    WriteIni({QStringLiteral("[Params]")});
  }
  // Waits for Done; false when it did not come in time.
  static bool WaitFor(const std::function<bool()>& Done) { return QTest::qWaitFor(Done, RunTimeoutMs); }

  bool Held() const { return !Form->menuBar()->isEnabled(); }

  // A 48 x 36 picture with an elliptic selection over SelRect.
  static inline const TRect SelRect{10, 5, 38, 31};
  void OpenPicture() {
    TNewImgForm* D = OpenImage(48, 36);
    Form->LeBitmap()->Assign(TestPicture(48, 36, 7).get());
    D->Sel->SetShape(TMyShape::ssEllipse);
    D->Sel->SetBmpSelRect(SelRect);
    D->Sel->setVisible(true);
    D->UneSelection = true;
    Form->UpdateMenuStates();
  }
  void StartBridge() {
    QAction* Tandem = Item("MenuTandem");
    ASSERT_TRUE(Tandem->isVisible());
    ASSERT_TRUE(Tandem->isEnabled());
    Tandem->trigger();
  }
};

TColor Inverted(TColor C) { return RGB(255 - GetRValue(C), 255 - GetGValue(C), 255 - GetBValue(C)); }

TEST_F(BridgeShell, TheRealBridgeRunsAPluginAndItsResultIsOneUndoStep) {
  PutBridge(true);
  MakeShownForm();
  OpenPicture();
  const auto Original = Copy(*Form->LeBitmap());
  const int Before = Steps();
  StartBridge();
  ASSERT_NE(Form->Companion(), nullptr);
  EXPECT_TRUE(Held());
  ASSERT_TRUE(WaitFor([&] { return Form->Companion() == nullptr; }));
  EXPECT_FALSE(Held());
  ASSERT_EQ(Steps(), Before + 1);
  const TBitmap& After = *Form->LeBitmap();
  EXPECT_TRUE(SameOutside(*Original, After, SelRect));
  for (const TPoint P : {TPoint(24, 18), TPoint(20, 15), TPoint(28, 22)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), Inverted(PixelAt(*Original, P.X, P.Y))) << P.X << "," << P.Y;
  // The corners of the ellipse's rectangle stay.
  for (const TPoint P : {TPoint(10, 5), TPoint(37, 30)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), PixelAt(*Original, P.X, P.Y)) << P.X << "," << P.Y;
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
}

TEST_F(BridgeShell, KilledWhileItRunsTheBridgeLeavesTheWindowUsableAndTheDocumentAsItWas) {
  PutBridge(false);
  MakeShownForm();
  OpenPicture();
  const auto Original = Copy(*Form->LeBitmap());
  const int Before = Steps();
  StartBridge();
  ASSERT_NE(Form->Companion(), nullptr);
  // It has the image and shows it, waiting for the user.
  ASSERT_TRUE(WaitFor([&] { return Form->Companion() && Form->Companion()->ImageSent; }));
  QPointer<QProcess> Process = Form->Companion()->Process();
  ASSERT_FALSE(Process.isNull());
  EXPECT_TRUE(Held());
  Process->kill();
  ASSERT_TRUE(WaitFor([&] { return Form->Companion() == nullptr; }));
  EXPECT_FALSE(Held());
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  EXPECT_EQ(Steps(), Before);
  // The next run starts from the menu again.
  EXPECT_TRUE(Item("MenuTandem")->isEnabled());
}

}  // namespace
