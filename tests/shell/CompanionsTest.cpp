// The companion programs in the real main window, with a stand-in companion that speaks
// the line and plays a part (a bridge that inverts, crashes, hangs or sends malformed
// blocks; a scan companion): Filter > "Tandem..." shows only with the bridge beside the
// program; a bridge's result is one undo step kept inside the selection's shape; the main
// window is held while a companion runs and released whatever way it ends (its message,
// its crash, a broken line, Cancel in its box); nothing malformed changes the document; a
// scan opens as a new untitled document with its resolution; another scan program only
// starts, named in the scan button's hint.
// The real bridge too: its plug-in's result comes back as one undo step, and killed while
// it runs it leaves the window usable and the document as it was.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>

#include "LiveWindowProbe.h"
#include "ShellFixture.h"
#include "controls/UtilsDPI.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "files/BmpOE2.h"
#include "platform/BmpCodec.h"
#include "platform/CompanionChannel.h"
#include "shell/Companions.h"
#include "shell/ImgForm.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

const QString FakeCompanion = QStringLiteral(GW_FAKE_COMPANION);

// Seconds a stand-in has to play its part.
constexpr int RunTimeoutMs = 20000;

class CompanionShell : public DialogShellTest {
 protected:
  void TearDown() override {
    ResetFileDialogRunner();
    DialogShellTest::TearDown();
  }
  QString PluginsFolder() const { return Dir.filePath(QStringLiteral("Plugins_64")); }

  // Puts a companion named Name into the plug-ins folder: a script that starts the stand-in
  // with Role (and its words) before the arguments the main window gives.
  // In Folder, when given, rather than the plug-ins folder beside the program.
  void PutCompanion(const QString& Name, const QStringList& Role, const QString& Folder = QString()) {
    const QString Where = Folder.isEmpty() ? PluginsFolder() : Folder;
    ASSERT_TRUE(QDir().mkpath(Where));
    QString Line = QStringLiteral("#!/bin/sh\nexec '") + FakeCompanion + u'\'';
    for (const QString& W : Role) Line += QStringLiteral(" '") + W + u'\'';
    Line += QStringLiteral(" \"$@\"\n");
    ASSERT_TRUE(PutProgram(Where + u'/' + Name, Line.toUtf8()));
  }
  // The shown window with the bridge playing Role, over the picture of OpenPicture.
  TNewImgForm* OpenWithBridge(const char* Role) {
    PutCompanion(QStringLiteral("Tandem64"), {QString::fromLatin1(Role)});
    MakeShownForm();
    return OpenPicture();
  }

  bool Held() const { return !Form->menuBar()->isEnabled(); }
  // The run ends and the window comes back.
  void WaitReleased() {
    // A QTRY macro would not fail a GoogleTest: the wait's own failure is recorded here.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Companion() == nullptr; }, RunTimeoutMs));
    EXPECT_FALSE(Held());
  }

  // A 48 x 36 picture with an elliptic selection over SelRect.
  static inline const TRect SelRect{10, 5, 38, 31};
  TNewImgForm* OpenPicture() {
    TNewImgForm* D = OpenImage(48, 36);
    Form->LeBitmap()->Assign(TestPicture(48, 36, 7).get());
    D->Sel->SetShape(TMyShape::ssEllipse);
    D->Sel->SetBmpSelRect(SelRect);
    D->Sel->setVisible(true);
    D->UneSelection = true;
    Form->UpdateMenuStates();
    return D;
  }
  void StartBridge() {
    QAction* Tandem = Item("MenuTandem");
    ASSERT_TRUE(Tandem->isVisible());
    ASSERT_TRUE(Tandem->isEnabled());
    Tandem->trigger();
  }
  // The lines a stand-in playing "args" wrote.
  static QStringList ArgsIn(const QString& File) {
    QFile F(File);
    if (!F.open(QIODevice::ReadOnly)) return {};
    QStringList L = QString::fromUtf8(F.readAll()).split(u'\n');
    L.removeAll(QString());
    return L;
  }
};

TColor Inverted(TColor C) { return RGB(255 - GetRValue(C), 255 - GetGValue(C), 255 - GetBValue(C)); }

TEST_F(CompanionShell, TandemItemShowsOnlyWithARunnableBridge) {
  // None in the folder.
  MakeForm();
  EXPECT_FALSE(Item("MenuTandem")->isVisible());
  EXPECT_TRUE(Form->BridgeSoft.isEmpty());
  Form.reset();
  // A file of that name that cannot run.
  ASSERT_TRUE(QDir().mkpath(PluginsFolder()));
  {
    QFile F(PluginsFolder() + QStringLiteral("/Tandem64"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("x");
  }
  MakeForm();
  EXPECT_FALSE(Item("MenuTandem")->isVisible());
  Form.reset();
  // A runnable one: the item and the separator above it.
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("invert")});
  MakeForm();
  EXPECT_TRUE(Item("MenuTandem")->isVisible());
  EXPECT_TRUE(Item("MenuSepPluginFiltre")->isVisible());
  EXPECT_EQ(Form->BridgeSoft, BridgeProgramPath());
  Form.reset();
  // Without plug-ins the bridge is not offered.
  StartupContext.NoPluginsSwitch = true;
  MakeForm();
  EXPECT_FALSE(Item("MenuTandem")->isVisible());
  EXPECT_FALSE(Item("MenuSepPluginFiltre")->isVisible());
}

// An installed program (bin/Glimmerwork) finds its companions where the installation puts
// them, lib/glimmerwork/Plugins_64 beside its bin folder: Filter > "Tandem..." shows and
// starts the bridge from there, and File > Twain > "Acquire" is offered with the scan
// companion there. Companions beside the program come first.
TEST_F(CompanionShell, InstalledProgramFindsItsCompanionsBesideItsBinFolder) {
  StartupContext.ProgramDir = Dir.filePath(QStringLiteral("bin/"));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin"))));
  const QString Installed = QDir::cleanPath(Dir.filePath(QStringLiteral("lib/glimmerwork/Plugins_64"))) + u'/';
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("invert")}, Installed);
  PutCompanion(QStringLiteral("scanlink64"), {QStringLiteral("scan"), QStringLiteral("photo"), QStringLiteral("300")},
               Installed);
  MakeShownForm();
  OpenPicture();
  EXPECT_EQ(Form->BridgeSoft, Installed + QStringLiteral("Tandem64"));
  EXPECT_EQ(MainSettings.TwainSoft, Installed + QStringLiteral("scanlink64"));
  emit Form->MenuFichier->aboutToShow();
  EXPECT_TRUE(Item("MenuTwainNumeriser")->isEnabled());
  StartBridge();
  ASSERT_NE(Form->Companion(), nullptr);
  EXPECT_EQ(Form->Companion()->Process()->program(), Installed + QStringLiteral("Tandem64"));
  WaitReleased();
  Form.reset();

  // A new user's start (the run above saved its scan program in the settings).
  ASSERT_TRUE(QFile::remove(StartupContext.IniFileName));
  const QString Beside = QDir::cleanPath(Dir.filePath(QStringLiteral("bin/Plugins_64"))) + u'/';
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("invert")}, Beside);
  PutCompanion(QStringLiteral("scanlink64"), {QStringLiteral("scan")}, Beside);
  MakeForm();
  EXPECT_EQ(Form->BridgeSoft, Beside + QStringLiteral("Tandem64"));
  EXPECT_EQ(MainSettings.TwainSoft, Beside + QStringLiteral("scanlink64"));
}

TEST_F(CompanionShell, BridgeResultIsOneUndoStepInsideTheSelectionShape) {
  OpenWithBridge("invert");
  const auto Original = Copy(*Form->LeBitmap());
  const int Before = Steps();
  StartBridge();
  // Held while it runs, with the box of the program's own saying what runs.
  ASSERT_NE(Form->Companion(), nullptr);
  EXPECT_TRUE(Held());
  QPointer<QDialog> Box = Form->Companion()->Box();
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->isVisible());
  EXPECT_TRUE(Box->isEnabled());
  EXPECT_EQ(Box->findChild<QLabel*>(QStringLiteral("LblCompanion"))->text(), QStringLiteral("Tandem"));
  WaitReleased();
  EXPECT_TRUE(Box.isNull() || !Box->isVisible());

  ASSERT_EQ(Steps(), Before + 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Tandem"));
  const TBitmap& After = *Form->LeBitmap();
  EXPECT_TRUE(SameOutside(*Original, After, SelRect));
  // The middle of the ellipse inverted, the corners of its rectangle kept.
  for (const TPoint P : {TPoint(24, 18), TPoint(20, 15), TPoint(28, 22)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), Inverted(PixelAt(*Original, P.X, P.Y))) << P.X << "," << P.Y;
  for (const TPoint P : {TPoint(10, 5), TPoint(37, 5), TPoint(10, 30), TPoint(37, 30)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), PixelAt(*Original, P.X, P.Y)) << P.X << "," << P.Y;
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
}

TEST_F(CompanionShell, BridgeResultOnALayerWithTransparencyKeepsItsTransparency) {
  TNewImgForm* D = OpenWithBridge("invert");
  D->Sel->SetShape(TMyShape::ssRect);
  D->Image()->CurrentLayer()->CheckCreateMask(false);
  TBitmap* Mask = Form->LeMasque();
  ASSERT_FALSE(Mask->Empty());
  for (int y = 0; y < Mask->Height(); ++y) {
    uint8_t* M = Mask->ScanLine(y);
    for (int x = 0; x < Mask->Width(); ++x) M[3 * x] = M[3 * x + 1] = M[3 * x + 2] = uint8_t(5 * x + y);
  }
  Form->UpdateMenuStates();
  const auto Original = Copy(*Form->LeBitmap());
  const auto OriginalMask = Copy(*Mask);
  const int Before = Steps();
  StartBridge();
  WaitReleased();
  ASSERT_EQ(Steps(), Before + 1);
  // Every colour of the rectangle inverted, nothing outside; the transparency as it was.
  const TBitmap& After = *Form->LeBitmap();
  EXPECT_TRUE(SameOutside(*Original, After, SelRect));
  for (int y = SelRect.Top; y < SelRect.Bottom; y += 5)
    for (int x = SelRect.Left; x < SelRect.Right; x += 3)
      EXPECT_EQ(PixelAt(After, x, y), Inverted(PixelAt(*Original, x, y))) << x << "," << y;
  EXPECT_TRUE(SameBitmaps(*OriginalMask, *Form->LeMasque()));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  EXPECT_TRUE(SameBitmaps(*OriginalMask, *Form->LeMasque()));
}

TEST_F(CompanionShell, CancelEndsAHangingCompanion) {
  for (const char* Role : {"hang", "stubborn"}) {
    SCOPED_TRACE(Role);
    PutCompanion(QStringLiteral("Tandem64"), {QString::fromLatin1(Role)});
    if (!Form) MakeShownForm();
    if (!Form->UneImage()) OpenPicture();
    StartBridge();
    ASSERT_NE(Form->Companion(), nullptr);
    QPointer<QProcess> Process = Form->Companion()->Process();
    QDialog* Box = Form->Companion()->Box();
    ASSERT_NE(Box, nullptr);
    // One companion at a time.
    TCompanionRun* Running = Form->Companion();
    Form->MenuTandemClick();
    EXPECT_EQ(Form->Companion(), Running);
    // The box stays usable while the window is held.
    EXPECT_TRUE(Held());
    auto* Cancel = Box->findChild<QPushButton*>(QStringLiteral("BtnCancel"));
    ASSERT_NE(Cancel, nullptr);
    EXPECT_TRUE(Cancel->isEnabled());
    Cancel->click();
    // Released at once, the companion ended (killed when it does not listen).
    EXPECT_EQ(Form->Companion(), nullptr);
    EXPECT_FALSE(Held());
    QTRY_VERIFY_WITH_TIMEOUT(Process.isNull() || Process->state() == QProcess::NotRunning, RunTimeoutMs);
  }
}

// A bridge that crashes once it has the image, and peers that break the line or send
// blocks that do not fit: the window comes back (the next run starts from the menu) and
// the document is as it was, with no empty undo step.
TEST_F(CompanionShell, CrashingOrMalformedBridgesChangeNothing) {
  // The bridge is looked for when the window is made; each case then puts its own part.
  OpenWithBridge("hang");
  const uint64_t Digest = BitmapDigest(*Form->LeBitmap());
  const int Before = Steps();
  for (const char* Role :
       {"crash", "garbage", "stray", "short", "wrongsize", "flipalpha", "extra", "oversize", "unasked", "flood"}) {
    SCOPED_TRACE(Role);
    PutCompanion(QStringLiteral("Tandem64"), {QString::fromLatin1(Role)});
    StartBridge();
    EXPECT_TRUE(Held());
    WaitReleased();
    EXPECT_EQ(BitmapDigest(*Form->LeBitmap()), Digest);
    EXPECT_EQ(Steps(), Before) << "no empty undo step either";
  }
}

// A bridge that asks for the image and then neither reads the line nor answers: the window
// keeps painting while the program waits (for the pipe to take the picture, or for the
// answer to a small one), and Cancel ends the wait and the companion; nothing changes.
TEST_F(CompanionShell, ASilentBridgeLeavesTheWindowLiveAndCancelEndsIt) {
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("silent")});
  MakeShownForm();
  struct Case {
    const char* Title;
    int W, H;
  } const Cases[] = {{"waiting for the answer", 48, 36}, {"waiting for the pipe to take it", 300, 200}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    OpenImage(C.W, C.H);
    Form->LeBitmap()->Assign(TestPicture(C.W, C.H, 7).get());
    Form->UpdateMenuStates();
    const uint64_t Digest = BitmapDigest(*Form->LeBitmap());
    const int Before = Steps();
    QPointer<QProcess> Process;
    bool HeldWhileWaiting = false;
    gwtest::TLiveWindowProbe Probe(
        Form.get(),
        [this] { return Form->Companion() && Form->Companion()->Channel() && Form->Companion()->Channel()->Waiting(); },
        [&] {
          Process = Form->Companion()->Process();
          HeldWhileWaiting = Held();
          Form->Companion()->Box()->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
        });
    StartBridge();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe.Fired > 0; }, RunTimeoutMs));
    EXPECT_EQ(Probe.Fired, 1);
    EXPECT_GE(Probe.TurnsWhileWaiting, 2);
    EXPECT_GT(Probe.PaintsWhileWaiting, 0);
    EXPECT_TRUE(HeldWhileWaiting);
    WaitReleased();
    QTRY_VERIFY_WITH_TIMEOUT(Process.isNull() || Process->state() == QProcess::NotRunning, RunTimeoutMs);
    EXPECT_EQ(BitmapDigest(*Form->LeBitmap()), Digest);
    EXPECT_EQ(Steps(), Before);
  }
}

TEST_F(CompanionShell, ACancelledBridgeIsNoLongerHeard) {
  OpenWithBridge("late");
  const uint64_t Digest = BitmapDigest(*Form->LeBitmap());
  const int Before = Steps();
  StartBridge();
  ASSERT_NE(Form->Companion(), nullptr);
  QPointer<QProcess> Process = Form->Companion()->Process();
  // It has the image; its result comes after the cancel.
  QTRY_VERIFY_WITH_TIMEOUT(Form->Companion() && Form->Companion()->ImageSent, RunTimeoutMs);
  Form->Companion()->Box()->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
  EXPECT_FALSE(Held());
  QTRY_VERIFY_WITH_TIMEOUT(Process.isNull() || Process->state() == QProcess::NotRunning, RunTimeoutMs);
  QCoreApplication::processEvents();
  EXPECT_EQ(BitmapDigest(*Form->LeBitmap()), Digest);
  EXPECT_EQ(Steps(), Before);
}

// The line takes from a companion only what the program expects: from the bridge the
// fixed messages until it has the image, then the block of the rectangle it was sent;
// from the scan companion a 24-bit block of the decoders' largest picture. A frame that
// announces more breaks the line at its header ("flood" above).
TEST_F(CompanionShell, TheLineTakesNoMoreThanTheProgramExpects) {
  const TRect R(0, 0, 30, 20);
  struct {
    TCompanionKind Kind;
    const TRect* Sent;
    bool Alpha;
    int64_t Limit;
  } const Cases[] = {{TCompanionKind::ckBridge, nullptr, false, ChannelMinPayloadLimit},
                     {TCompanionKind::ckBridge, &R, false, 4 + 6 + 30 * 20 * 3},
                     {TCompanionKind::ckBridge, &R, true, 4 + 6 + 30 * 20 * 4},
                     {TCompanionKind::ckScan, nullptr, false, 4 + 6 + MaxDecodedPixels * 3 + 2 + 65535 + 4}};
  for (const auto& C : Cases) EXPECT_EQ(CompanionPayloadLimit(C.Kind, C.Sent, C.Alpha), C.Limit);
  EXPECT_LT(CompanionPayloadLimit(TCompanionKind::ckScan), int64_t{0x7FFFFFF0});

  OpenWithBridge("late");
  StartBridge();
  ASSERT_NE(Form->Companion(), nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(Form->Companion() && Form->Companion()->ImageSent, RunTimeoutMs);
  TCompanionRun* Run = Form->Companion();
  EXPECT_EQ(Run->Channel()->MaxPayload(),
            4 + 6 + int64_t(Run->SentRect.Width()) * Run->SentRect.Height() * (Run->SentAlpha ? 4 : 3));
  // Its result, of exactly that size, is still taken.
  WaitReleased();
  EXPECT_EQ(PixelAt(*Form->LeBitmap(), 24, 18), Inverted(PixelAt(*TestPicture(48, 36, 7), 24, 18)));
}

TEST_F(CompanionShell, SelectionOutsideTheLayerStartsNothing) {
  const QString Log = Dir.filePath(QStringLiteral("args.txt"));
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("args"), Log});
  MakeShownForm();
  TNewImgForm* D = OpenPicture();
  // A small layer in the corner, current; the selection lies beside it.
  Form->Image()->AddLayer(4, 4, clBlue, TPoint{1, 1}, 100, QStringLiteral("#1"));
  D->Sel->SetShape(TMyShape::ssRect);
  D->Sel->SetBmpSelRect(TRect(20, 20, 30, 30));
  Form->UpdateMenuStates();
  Form->MenuTandemClick();
  EXPECT_EQ(Form->Companion(), nullptr);
  EXPECT_FALSE(Held());
  QTest::qWait(200);
  EXPECT_FALSE(QFile::exists(Log)) << "the bridge was not started";
}

TEST_F(CompanionShell, CompanionsGetTheLineTheLanguageAndTheSettings) {
  const QString Log = Dir.filePath(QStringLiteral("args.txt"));
  const QStringList Plain = {QStringLiteral("-channel=stdio"), QStringLiteral("-lng=FR"),
                             QStringLiteral("-ini=") + StartupContext.IniFileName};
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("args"), Log});
  PutCompanion(QStringLiteral("scanlink64"), {QStringLiteral("args"), Log});
  MakeShownForm();
  OpenPicture();
  struct {
    QAction* Sender;
    QStringList Expected;
  } Cases[] = {{Item("MenuTandem"), Plain},
               {Item("MenuTwainNumeriser"), QStringList{QStringLiteral("-gui")} + Plain},
               {Item("BtnTwain"), Plain}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sender->objectName().toStdString());
    QFile::remove(Log);
    ASSERT_TRUE(C.Sender->isEnabled());
    C.Sender->trigger();
    EXPECT_TRUE(Held());
    WaitReleased();
    EXPECT_EQ(ArgsIn(Log), C.Expected);
  }
}

// A new user's first run has no settings file yet: the program writes it before it starts
// a companion, which finds it there (the window's own values in it), from every road.
TEST_F(CompanionShell, ACompanionFindsTheSettingsFileOnAFirstRun) {
  const QString Log = Dir.filePath(QStringLiteral("settings.txt"));
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("settings"), Log});
  PutCompanion(QStringLiteral("scanlink64"), {QStringLiteral("settings"), Log});
  MakeShownForm();
  OpenPicture();
  for (const char* Name : {"MenuTandem", "MenuTwainNumeriser", "BtnTwain"}) {
    SCOPED_TRACE(Name);
    QFile::remove(Log);
    QFile::remove(StartupContext.IniFileName);
    ASSERT_FALSE(QFile::exists(StartupContext.IniFileName));
    QAction* Sender = Item(Name);
    ASSERT_TRUE(Sender->isEnabled());
    Sender->trigger();
    WaitReleased();
    EXPECT_EQ(ArgsIn(Log), QStringList{QStringLiteral("present")});
    const TIniFile Ini(StartupContext.IniFileName);
    EXPECT_FALSE(Ini.ReadString(QStringLiteral("Position"), QStringLiteral("W"), QString()).isEmpty())
        << "the window's values are in it";
  }
}

TEST_F(CompanionShell, MessageDoneAboveOneKeepsTheWindowHeldUntilTheEnd) {
  OpenWithBridge("hang");
  StartBridge();
  ASSERT_NE(Form->Companion(), nullptr);
  EXPECT_EQ(Form->WMHelperDone(2, 0), 1);
  EXPECT_NE(Form->Companion(), nullptr);
  EXPECT_TRUE(Held());
  EXPECT_EQ(Form->WMHelperDone(1, 0), 1);
  EXPECT_EQ(Form->Companion(), nullptr);
  EXPECT_FALSE(Held());

  // A companion that says 2 and ends: its end releases the window.
  PutCompanion(QStringLiteral("Tandem64"), {QStringLiteral("done2")});
  StartBridge();
  EXPECT_TRUE(Held());
  WaitReleased();
}

TEST_F(CompanionShell, ScanOpensAnUntitledDocumentWithItsResolution) {
  const int Screen = ScreenPixelsPerInch();
  struct {
    const char* Name;
    const char* Dpi;
    double Expected;
    QString Title;  // empty: the untitled name
  } Cases[] = {{"photo", "300", 300, QStringLiteral("photo")},
               {"../x", "72", double(std::max(Screen, 72)), QStringLiteral("../x")},
               {"/etc/passwd", "150", double(std::max(Screen, 150)), QStringLiteral("/etc/passwd")},
               {"-", "0", double(Screen), QString()}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    PutCompanion(QStringLiteral("scanlink64"),
                 {QStringLiteral("scan"), QString::fromLatin1(C.Name), QString::fromLatin1(C.Dpi)});
    if (!Form) MakeShownForm();
    EXPECT_EQ(MainSettings.TwainSoft, ScanCompanionPath());
    const size_t Docs = Form->Documents().size();
    QAction* Button = Item("BtnTwain");
    ASSERT_TRUE(Button->isEnabled());
    Button->trigger();
    WaitReleased();
    ASSERT_EQ(Form->Documents().size(), Docs + 1);
    TNewImgForm* D = Form->EnfantActif();
    ASSERT_EQ(Form->LeFond()->Width(), 30);
    ASSERT_EQ(Form->LeFond()->Height(), 20);
    EXPECT_EQ(PixelAt(*Form->LeFond(), 3, 2), RGB(24, 24, 77));
    EXPECT_EQ(PixelAt(*Form->LeFond(), 29, 19), RGB(232, 228, 77));
    EXPECT_DOUBLE_EQ(Form->Image()->ResolutionX, C.Expected);
    // The name is a title only: the document has no file, and Save asks where.
    EXPECT_FALSE(D->IsFileSource());
    EXPECT_TRUE(D->Modified());
    if (!C.Title.isEmpty()) {
      EXPECT_EQ(D->Caption(), C.Title);
      EXPECT_FALSE(D->NomFichier().contains(u'/')) << D->NomFichier().toStdString();
    } else {
      EXPECT_EQ(D->Caption(), D->NomFichier());
    }
  }
}

TEST_F(CompanionShell, MalformedScansOpenNothing) {
  MakeShownForm();
  for (const char* Role : {"scantrunc", "scanoversize", "scanflood"}) {
    SCOPED_TRACE(Role);
    PutCompanion(QStringLiteral("scanlink64"), {QString::fromLatin1(Role)});
    Form->SetScanProgram(QString());
    Item("BtnTwain")->trigger();
    EXPECT_TRUE(Held());
    WaitReleased();
    EXPECT_TRUE(Form->Documents().empty());
  }
  // A bridge's kind from the scan companion, and a scan's from the bridge, are not taken.
  OpenPicture();
  const uint64_t Digest = BitmapDigest(*Form->LeBitmap());
  const int Before = Steps();
  PutCompanion(QStringLiteral("scanlink64"), {QStringLiteral("unasked")});
  Item("BtnTwain")->trigger();
  WaitReleased();
  EXPECT_EQ(BitmapDigest(*Form->LeBitmap()), Digest);
  EXPECT_EQ(Steps(), Before);
}

TEST_F(CompanionShell, ScanWithAnotherProgramNamesItAndMinimises) {
  // No companion: the scan command and its button wait for a program.
  MakeShownForm();
  EXPECT_TRUE(MainSettings.TwainSoft.isEmpty());
  EXPECT_FALSE(Item("MenuTwainNumeriser")->isEnabled());
  EXPECT_FALSE(Item("BtnTwain")->isEnabled());
  const QString Caption = TMainServices::TitreMenu(Item("MenuTwainNumeriser"));
  EXPECT_EQ(Item("BtnTwain")->toolTip(), Caption);

  const QString Program = Dir.filePath(QStringLiteral("myscanner"));
  ASSERT_TRUE(PutProgram(Program, "#!/bin/sh\nexit 0\n"));
  QStringList Started;
  Form->StartProgram = [&](const QString& P, const QStringList& A) {
    Started << P << QString::number(A.size());
    return true;
  };
  FileDialogRunner = [&](QFileDialog& D) {
    D.selectFile(Program);
    return true;
  };
  Item("MenuTwainExternal")->trigger();
  EXPECT_EQ(MainSettings.TwainSoft, Program);
  EXPECT_EQ(Item("BtnTwain")->toolTip(), Caption + QStringLiteral(" (myscanner)"));
  EXPECT_TRUE(Item("BtnTwain")->isEnabled());
  // Started with no arguments, on its own; the window is not held but minimised.
  EXPECT_EQ(Started, (QStringList{Program, QStringLiteral("0")}));
  EXPECT_EQ(Form->Companion(), nullptr);
  EXPECT_FALSE(Held());
  QTRY_VERIFY(Form->isMinimized());

  // A choice that cannot run falls back to the companion when there is one, and the hint
  // loses the brackets.
  PutCompanion(QStringLiteral("scanlink64"), {QStringLiteral("hang")});
  Form->SetScanProgram(Dir.filePath(QStringLiteral("missing")));
  EXPECT_EQ(MainSettings.TwainSoft, ScanCompanionPath());
  EXPECT_EQ(Item("BtnTwain")->toolTip(), Caption);
}

TEST_F(CompanionShell, ScanProgramComesFromTheSettings) {
  const QString Program = Dir.filePath(QStringLiteral("otherscan"));
  ASSERT_TRUE(PutProgram(Program, "#!/bin/sh\n"));
  WriteIni({"[Soft]", "TwainSoft=" + Program});
  MakeForm();
  EXPECT_EQ(MainSettings.TwainSoft, Program);
  EXPECT_TRUE(Item("BtnTwain")->toolTip().endsWith(QStringLiteral(" (otherscan)")));
  Form.reset();
  // The scan companion is no other program: no brackets.
  PutCompanion(QStringLiteral("scanlink64"), {QStringLiteral("hang")});
  WriteIni({"[Soft]", "TwainSoft=" + ScanCompanionPath()});
  MakeForm();
  EXPECT_TRUE(IsScanCompanion(MainSettings.TwainSoft));
  EXPECT_FALSE(Item("BtnTwain")->toolTip().contains(u'('));
}

// The real bridge, built beside the tests, in the program's plug-ins folder, and the
// fixture plug-in that inverts in the user's, where the bridge looks first as the program
// does. With GW_TANDEM_AUTORUN it runs the plug-in and sends its result by itself.
class RealBridgeShell : public CompanionShell {
 protected:
  void SetUp() override {
    CompanionShell::SetUp();
    SavedAutoRun = qgetenv("GW_TANDEM_AUTORUN");
    SavedAsan = qgetenv("ASAN_OPTIONS");
    // What the libraries leave at the bridge's exit is not what these tests look at.
    qputenv("ASAN_OPTIONS", "detect_leaks=0");
  }
  void TearDown() override {
    CompanionShell::TearDown();
    qputenv("GW_TANDEM_AUTORUN", SavedAutoRun);
    qputenv("ASAN_OPTIONS", SavedAsan);
  }
  QByteArray SavedAutoRun, SavedAsan;

  // The shown window over the picture of OpenPicture, the bridge started on it.
  void StartRealBridge(bool AutoRun) {
    ASSERT_TRUE(QDir().mkpath(PluginsFolder()));
    ASSERT_TRUE(QFile::link(QStringLiteral(GW_TANDEM_PROGRAM), PluginsFolder() + QStringLiteral("/Tandem64")));
    const QString User = UserDataFolder() + QStringLiteral("Plugins_64");
    ASSERT_TRUE(QDir().mkpath(User));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GW_PLUGIN_FIXTURES "/FilterInvert.gwl"),
                            User + QStringLiteral("/FilterInvert.gwl")));
    qputenv("GW_TANDEM_AUTORUN", AutoRun ? QByteArray("Invert test") : QByteArray());
    // The bridge starts only with a settings file that exists.
    WriteIni({QStringLiteral("[Params]")});
    MakeShownForm();
    OpenPicture();
    Original = Copy(*Form->LeBitmap());
    Before = Steps();
    StartBridge();
    ASSERT_NE(Form->Companion(), nullptr);
    EXPECT_TRUE(Held());
  }
  std::unique_ptr<TBitmap> Original;
  int Before = -1;
};

TEST_F(RealBridgeShell, ItsPluginsResultIsOneUndoStepInsideTheSelectionShape) {
  StartRealBridge(true);
  WaitReleased();
  ASSERT_EQ(Steps(), Before + 1);
  const TBitmap& After = *Form->LeBitmap();
  EXPECT_TRUE(SameOutside(*Original, After, SelRect));
  for (const TPoint P : {TPoint(24, 18), TPoint(20, 15), TPoint(28, 22)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), Inverted(PixelAt(*Original, P.X, P.Y))) << P.X << "," << P.Y;
  for (const TPoint P : {TPoint(10, 5), TPoint(37, 30)})
    EXPECT_EQ(PixelAt(After, P.X, P.Y), PixelAt(*Original, P.X, P.Y)) << P.X << "," << P.Y;
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
}

TEST_F(RealBridgeShell, KilledWhileItRunsItLeavesTheWindowUsableAndTheDocumentAsItWas) {
  StartRealBridge(false);
  // It has the image and shows it, waiting for the user.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Companion() && Form->Companion()->ImageSent; }, RunTimeoutMs));
  QPointer<QProcess> Process = Form->Companion()->Process();
  ASSERT_FALSE(Process.isNull());
  Process->kill();
  WaitReleased();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  EXPECT_EQ(Steps(), Before);
  // The next run starts from the menu again.
  EXPECT_TRUE(Item("MenuTandem")->isEnabled());
}

}  // namespace
