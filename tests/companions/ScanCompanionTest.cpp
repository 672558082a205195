// The scan companion: its command line, its texts, the conversion of what a scanner sends,
// and whole scans from SANE's test device, played against the companion both in this
// process (its window driven by the test) and as the real scanlink64 program over its line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <mutex>
#include <thread>

#include "companions/scan/SaneScanner.h"
#include "companions/scan/ScanArgs.h"
#include "companions/scan/ScanForm.h"
#include "files/ExData.h"
#include "platform/CompanionChannel.h"
#include "platform/IniFiles.h"
#include "support/SaneTestDevice.h"

namespace {

// Serves the companion's line until the program ends (two minutes at the most).
void RunUntilFinished(QProcess& Proc) {
  QEventLoop Loop;
  QObject::connect(&Proc, &QProcess::finished, &Loop, &QEventLoop::quit);
  QTimer::singleShot(120000, &Loop, &QEventLoop::quit);
  // The state is tested first because a program that has already ended emits finished no more, and
  // the loop would then sit until the two-minute timer.
  if (Proc.state() == QProcess::Running) Loop.exec();
  // Returns at once when the program has ended. After the timer it allows five seconds more, and
  // the callers then check the state themselves.
  Proc.waitForFinished(5000);
}

// Low byte first. Each byte goes through uint8_t because char may be signed: 0x2C 0x01 reads as
// 300, but a byte such as 0xAB would otherwise spread its sign over the upper bits.
uint16_t Le16(const QByteArray& B, int At) { return uint16_t(uint8_t(B[At]) | (uint8_t(B[At + 1]) << 8)); }
int32_t Le32(const QByteArray& B, int At) {
  // Gathered in an unsigned value, since shifting a top byte of 0x80 or more by 24 would overflow
  // a signed int.
  uint32_t U = 0;
  for (int i = 0; i < 4; ++i) U |= uint32_t(uint8_t(B[At + i])) << (8 * i);
  return int32_t(U);
}

// Polls Done while this thread's events keep running, which is how a companion in this process
// gets on with its work. The time is looked at only between rounds, so a handler that blocks, such
// as an open modal box, holds up the limit as well.
bool WaitFor(const std::function<bool()>& Done, int Ms = 30000) {
  QElapsedTimer T;
  T.start();
  while (!Done()) {
    if (T.elapsed() > Ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(2000);
  }
  return true;
}

// A settings file with the [Scanlink] lines given.
struct TSettings {
  // The folder goes with this object, so it must outlive every companion that reads its settings
  // here or writes them back.
  QTemporaryDir Dir;
  QString Path;
  explicit TSettings(const QStringList& ScanlinkLines = {}) {
    Path = Dir.path() + QStringLiteral("/Glimmerwork.ini");
    QFile F(Path);
    // The [Scanlink] header comes last so that the lines given fall into that section.
    if (F.open(QIODevice::WriteOnly))
      F.write((QStringLiteral("[Params]\nRunMulti=0\n[Scanlink]\n") + ScanlinkLines.join(QLatin1Char('\n')) +
               QLatin1Char('\n')).toUtf8());
  }
  QString Read(const QString& Key) const {
    // The file is opened anew at each call, so a value the companion has written meanwhile is
    // seen. "absent" tells a key never written from one written empty.
    return TIniFile(Path).ReadString(QStringLiteral("Scanlink"), Key, QStringLiteral("absent"));
  }
};

// What the test device announces for a scan of Device with these options.
SANE_Parameters Announced(const QString& Device, const QString& Mode, int Dpi) {
  // Nothing is started here: the device only says what a scan with these options would give. D is
  // declared after Session and so closes before the session ends, and both are gone before the
  // caller starts its companion.
  SANE_Parameters P{};
  TSaneSession Session;
  SANE_Status Status;
  std::unique_ptr<TSaneDevice> D = TSaneDevice::Open(Device, Status);
  EXPECT_TRUE(D) << sane_strstatus(Status);
  // EXPECT does not leave the function, so without a device the zeroed parameters go back and the
  // caller's size checks fail instead of a null pointer being used.
  if (!D) return P;
  D->Apply({Device, QString(), Mode, Dpi});
  EXPECT_EQ(sane_get_parameters(D->Handle(), &P), SANE_STATUS_GOOD);
  return P;
}

// The program's end of the line, played on a thread of its own: every message is kept and
// answered 1, as the program answers.
struct TFarProgram {
  // Near is handed to the companion, Far is served by the thread. Got is shared between that
  // thread and the test, so it is touched only under Lock.
  std::unique_ptr<TFdChannel> Near, Far;
  std::thread Server;
  std::mutex Lock;
  std::vector<TChannelMessage> Got;
  TFarProgram() {
    // A pipe runs one way, so a line takes two: what Near writes into AtoB Far reads, and Far's
    // answers come back through BtoA.
    int AtoB[2], BtoA[2];
    EXPECT_EQ(::pipe(AtoB), 0);
    EXPECT_EQ(::pipe(BtoA), 0);
    Near = std::make_unique<TFdChannel>(BtoA[0], AtoB[1]);
    Far = std::make_unique<TFdChannel>(AtoB[0], BtoA[1]);
    Far->SetHandler([this](const TChannelMessage& M) -> int64_t {
      std::lock_guard<std::mutex> G(Lock);
      TChannelMessage Copy = M;
      // Gives the kept message bytes of its own. Copying a QByteArray only shares its data, and
      // one laid over a raw buffer would still point into that buffer after the handler returns.
      Copy.Data = QByteArray(M.Data.constData(), M.Data.size());
      Got.push_back(Copy);
      return 1;
    });
    // Started last, when Far has its handler and the members the handler uses exist.
    Server = std::thread([this] {
      while (Far->IsOpen()) {
        Far->Pump();
        ::usleep(500);
      }
    });
  }
  ~TFarProgram() {
    // The order matters: the thread's loop runs until Far finds the line closed, which comes from
    // Near going away. Joining first would wait for ever.
    Near.reset();
    Server.join();
  }
  // Hands out a copy made under the lock, so the caller can look through it while the thread goes
  // on adding messages.
  std::vector<TChannelMessage> Messages() {
    std::lock_guard<std::mutex> G(Lock);
    return Got;
  }
};

// What a scanner announces; a negative Bpl gives lines without padding.
SANE_Parameters Announcement(SANE_Frame F, int Depth, int W, int Lines = 1, int Bpl = -1) {
  // Without a Bpl the bits of a line are rounded up to whole bytes: three lineart pixels give (3 +
  // 7) / 8 = 1 byte, two 8-bit RGB pixels (48 + 7) / 8 = 6. A red, green or blue pass counts one
  // channel per pixel. A Bpl of 0 is kept as given.
  SANE_Parameters P{};
  P.format = F;
  P.depth = Depth;
  P.pixels_per_line = W;
  P.lines = Lines;
  P.bytes_per_line = Bpl >= 0 ? Bpl : (W * (F == SANE_FRAME_RGB ? 3 : 1) * Depth + 7) / 8;
  return P;
}

TScanParams QuickMode(const QString& Ini) {
  TScanParams P;
  P.StdioChannel = true;
  P.SettingsPath = Ini;
  return P;
}

// The companion in this process, in quick mode, with the program played at the far end
// of its line and the [Scanlink] lines given in its settings.
struct TQuickCompanion {
  // The order of the members is the order of construction: the form needs the settings file and
  // the near end of the line. They are destroyed the other way round, so the form is gone before
  // its line closes.
  TSettings Ini;
  TFarProgram Far;
  TFrmMain Form;
  bool Ended = false;
  explicit TQuickCompanion(const QStringList& ScanlinkLines = {})
      : Ini(ScanlinkLines), Form(QuickMode(Ini.Path), Far.Near.get()) {
    // Set before any event is processed. The scan's end is reported from the event loop, which
    // runs only inside WaitFor.
    Form.SetOnEnded([this] { Ended = true; });
  }
  bool WaitEnded(int Ms = 30000) {
    return WaitFor([this] { return Ended; }, Ms);
  }
  // Ends the companion and checks that the program heard nothing but its end, without an
  // image delivered.
  void FinishWithNothingDelivered() {
    Form.Finish();
    // The message is received on the far thread, so it may come a moment after Finish returns.
    ASSERT_TRUE(WaitFor([&] { return !Far.Messages().empty(); }));
    const auto L = Far.Messages();
    ASSERT_EQ(L.size(), 1u);
    EXPECT_EQ(L[0].Msg, WM_HELPERDONE);
    // WParam tells whether an image was delivered, 0 here and 1 after a scan that was taken.
    // LParam is 1 in both cases.
    EXPECT_EQ(L[0].WParam, 0);
    EXPECT_EQ(L[0].LParam, 1);
  }
};

// The messages of a whole run of the real program.
struct TProgramRun {
  // Messages is filled only when the line was served and Stdout only when it was not, as the
  // channel otherwise reads the output itself.
  std::vector<TChannelMessage> Messages;
  bool Finished = false;
  int ExitCode = -1;
  QByteArray Stdout;
};

// SANE unloads its backends at exit, so a buffer the test backend's reader still holds shows up
// as a leak from an unknown module now and then; the scanner code's own leaks are checked by the
// tests that run the scan window and dialog in this process.
QProcessEnvironment ScanlinkEnvironment() {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  return Env;
}

// With Serve the test plays the program, answering 1 to every message. Without it nobody reads the
// line, and the raw output is kept to show whether anything was sent at all.
TProgramRun RunScanlink(const QStringList& Args, bool Serve = true, int TimeoutMs = 120000) {
  TProgramRun Run;
  QProcess Proc;
  Proc.setProcessEnvironment(ScanlinkEnvironment());
  Proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Proc.start(QStringLiteral(GW_SCANLINK), Args);
  EXPECT_TRUE(Proc.waitForStarted());
  if (Serve) {
    TProcessChannel Line(&Proc);
    Line.SetHandler([&](const TChannelMessage& M) -> int64_t {
      TChannelMessage Copy = M;
      Copy.Data = QByteArray(M.Data.constData(), M.Data.size());
      Run.Messages.push_back(Copy);
      return 1;
    });
    QEventLoop Loop;
    QObject::connect(&Proc, &QProcess::finished, &Loop, &QEventLoop::quit);
    // The timer belongs to Loop, so it goes with the loop and cannot fire into a later one.
    QTimer::singleShot(TimeoutMs, &Loop, &QEventLoop::quit);
    if (Proc.state() == QProcess::Running) Loop.exec();
  }
  // A served program has normally ended in the loop above and gets only a short grace. An unserved
  // one has had no wait yet, so the whole limit applies here.
  Proc.waitForFinished(Serve ? 5000 : TimeoutMs);
  // True only for a program that ended by itself without crashing. It is settled before the kill
  // below, which would also bring the state to NotRunning.
  Run.Finished = Proc.state() == QProcess::NotRunning && Proc.exitStatus() == QProcess::NormalExit;
  if (!Run.Finished) {
    Proc.kill();
    Proc.waitForFinished();
  }
  Run.ExitCode = Proc.exitCode();
  if (!Serve) Run.Stdout = Proc.readAllStandardOutput();
  return Run;
}

// Checks a scanned image's block against the size the device announced and the trailer
// of Dpi; returns the pixel bytes.
QByteArray CheckBlock(const QByteArray& B, const SANE_Parameters& P, int TrailerDpi100) {
  // The block is a header of 6 bytes, the rows at three bytes a pixel without padding, and a
  // trailer of 6. A picture of 2 by 1 pixels would take 6 + 6 + 6 = 18 bytes. P must give the real
  // number of lines, so an announcement of -1 cannot be checked here.
  const int W = P.pixels_per_line, H = P.lines;
  const int64_t Pixels = int64_t{W} * H * 3;
  EXPECT_GT(W, 0);
  EXPECT_GT(H, 0);
  EXPECT_EQ(B.size(), 6 + Pixels + 6);
  // A block of the wrong size is not read any further, because the offsets below would run past
  // its end. Callers then get no pixels.
  if (B.size() != 6 + Pixels + 6) return {};
  EXPECT_EQ(uint8_t(B[0]), 0);  // kind
  EXPECT_EQ(uint8_t(B[1]), 0);  // no alpha: 24-bit
  EXPECT_EQ(Le16(B, 2), W);
  EXPECT_EQ(Le16(B, 4), H);
  // Trailer: no name, then the resolution times 100.
  EXPECT_EQ(uint8_t(B.at(6 + Pixels)), 0);
  EXPECT_EQ(uint8_t(B.at(6 + Pixels + 1)), 0);
  // The resolution is stored in hundredths: 100 dpi reads as 10000.
  EXPECT_EQ(Le32(B, int(6 + Pixels + 2)), TrailerDpi100);
  return B.mid(6, Pixels);
}

// ---- The command line ----

TEST(ScanCommandLine, QuotesNamesAndValues) {
  // One quote is taken off each end independently, so an unpaired one goes too, and a string that
  // is a single quote becomes empty. Quotes inside stay.
  const std::pair<const char*, const char*> Unquoted[] = {
      {"\"abc\"", "abc"}, {"\"abc", "abc"}, {"abc\"", "abc"}, {"a\"b", "a\"b"}, {"\"", ""}};
  for (const auto& [In, Out] : Unquoted) {
    QString S = QLatin1String(In);
    UnquoteParam(S);
    EXPECT_EQ(S, QLatin1String(Out)) << In;
  }
  // The first equals sign divides name from value, so later ones belong to the value. Blanks
  // around the name are dropped.
  EXPECT_EQ(ParamName(QStringLiteral(" -ini = x=y")), QStringLiteral("-ini"));
  EXPECT_EQ(ParamName(QStringLiteral(" -gui ")), QStringLiteral("-gui"));
  // The blanks outside the quotes go first, else the quotes would not stand at the ends and would
  // be kept.
  EXPECT_EQ(ParamValue(QStringLiteral("-ini= \"a b=c\" ")), QStringLiteral("a b=c"));
  EXPECT_EQ(ParamValue(QStringLiteral("-gui")), QString());
  // A value is cut to 999 characters: 1200 go in here.
  EXPECT_EQ(ParamValue(QStringLiteral("-x=") + QString(1200, QLatin1Char('v'))).size(), 999);
}

TEST(ScanCommandLine, TheSwitchesAndTheirEdgeCases) {
  TSettings Ini;
  const QString Path = Ini.Path;
  const QString Missing = Ini.Dir.path() + QStringLiteral("/none.ini");
  // Runs says whether the line and an existing settings file were both given. Language is the code
  // after parsing, in capitals, with FR standing wherever no two-letter code was accepted.
  struct TCase {
    QStringList Args;
    bool Runs;
    const char* Language;
    bool Dialog;
  };
  const QString Line = QStringLiteral("-channel=stdio");
  // A later switch wins only when its value is usable: de replaces en, while xyz, a missing
  // settings file or another kind of channel leaves the earlier value. A switch without its dash
  // is passed over.
  const TCase Cases[] = {
      {{Line, "-lng=EN", "-ini=" + Path}, true, "EN", false},
      {{"-gui", Line, "-lng=EN", "-ini=" + Path}, true, "EN", true},
      {{Line, "-lng=EN"}, false, "EN", false},                       // no settings file
      {{Line, "-ini=" + Missing}, false, "FR", false},               // one that does not exist
      {{"-lng=en", "-ini=" + Path}, false, "EN", false},             // no line
      {{"-hwnd=12", "-ini=" + Path}, false, "FR", false},            // a window handle is no line here
      {{"-channel=12a", "-ini=" + Path}, false, "FR", false},
      {{"-channel=+12", "-ini=" + Path}, false, "FR", false},
      {{Line, "-lng=english", "-ini=" + Path}, true, "FR", false},    // not two letters
      {{Line, "-lng=en", "-INI=" + Path}, true, "EN", false},         // keys in capitals
      {{Line, "-ini=\"" + Path + "\""}, true, "FR", false},           // quoted
      {{Line, "-ini=" + Path, "-ini=" + Missing}, true, "FR", false}, // a missing file later is ignored
      {{Line, "-lng=en", "-lng=de", "-ini=" + Path}, true, "DE", false},
      {{Line, "-lng=en", "-lng=xyz", "-ini=" + Path}, true, "EN", false},
      {{"", "lng=en", Line, "-ini=" + Path, "-other=1"}, true, "FR", false},
      {{Line, "-channel=pipe", "-ini=" + Path}, true, "FR", false},   // another value later changes nothing
  };
  for (const TCase& C : Cases) {
    const TScanParams P = ParseScanCommandLine(C.Args);
    const QString Where = C.Args.join(QLatin1Char(' '));
    EXPECT_EQ(HasScanParams(P), C.Runs) << qPrintable(Where);
    EXPECT_EQ(P.LanguageCode, QLatin1String(C.Language)) << qPrintable(Where);
    EXPECT_EQ(P.DialogMode, C.Dialog) << qPrintable(Where);
  }
}

TEST(ScanProgram, EndsAtOnceAndSilentlyWithoutItsLineOrSettings) {
  TSettings Ini;
  const QStringList Cases[] = {
      {QStringLiteral("-channel=stdio"), QStringLiteral("-lng=FR")},
      {QStringLiteral("-hwnd=12"), QStringLiteral("-ini=") + Ini.Path},
      {QStringLiteral("-channel=12a"), QStringLiteral("-ini=") + Ini.Path},
  };
  for (const QStringList& Args : Cases) {
    // Run without serving the line, so that anything written to standard output would show up
    // below.
    const TProgramRun Run = RunScanlink(Args, false, 20000);
    EXPECT_TRUE(Run.Finished) << qPrintable(Args.join(' '));
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_TRUE(Run.Stdout.isEmpty()) << "sent " << Run.Stdout.size() << " bytes";
    // A companion that runs through writes this key when it finishes. Its absence shows that the
    // program ended before it got that far.
    EXPECT_EQ(Ini.Read(QStringLiteral("HideOnTaskBar")), QStringLiteral("absent"));
  }
}

// ---- Resolution and the pixels of a scanner's lines ----

TEST(ScanResolution, PerCentimetreOrInchAndUnknownBelowTen) {
  struct TCase {
    double Value;
    TResolutionUnit Unit;
    int32_t Trailer;
  };
  // The limit of ten applies to dots per inch, after conversion: 3.9 per centimetre is 9.906 and
  // falls back to 72, 4 is 10.16 and stays. 118 per centimetre times 2.54 is 299.72, stored as
  // 29972. Halves go to the even neighbour: 10012.5 becomes 10012 and 10013.5 becomes 10014.
  const TCase Cases[] = {
      {118, TResolutionUnit::Centimetres, 29972}, {300, TResolutionUnit::Inches, 30000},
      {0, TResolutionUnit::Inches, 7200},         {9.5, TResolutionUnit::Inches, 7200},
      {3.9, TResolutionUnit::Centimetres, 7200},  {4, TResolutionUnit::Centimetres, 1016},
      {100.125, TResolutionUnit::Inches, 10012},  {100.135, TResolutionUnit::Inches, 10014},
  };
  for (const TCase& C : Cases) {
    // With an empty name the trailer is just the two bytes of the name's length and the four of
    // the resolution.
    QByteArray T(6, '\0');
    WriteScanImageTrailer(reinterpret_cast<uint8_t*>(T.data()), TScanImageTrailer{QByteArray(), SourceResolution(C.Value, C.Unit)});
    EXPECT_EQ(Le16(T, 0), 0);
    EXPECT_EQ(Le32(T, 2), C.Trailer) << C.Value;
  }
}

TEST(ScanLines, EveryFrameAndDepthBecomesBlueGreenRed) {
  struct TCase {
    const char* Name;
    SANE_Parameters P;
    std::vector<uint8_t> Line, Before, After;
  };
  // Sixteen-bit samples are in the machine's own byte order, so they are copied as they lie in
  // memory. The expected high bytes, 0x12, 0xab and 0, are then right on any machine.
  const uint16_t Sixteen[] = {0x12ff, 0xab00, 0x0001};
  std::vector<uint8_t> Line16(6);
  std::memcpy(Line16.data(), Sixteen, 6);
  // Six different values, so that a single-colour pass that touched another channel would be
  // noticed.
  const std::vector<uint8_t> Zero6(6, 0), Zero9(9, 0), Mixed{1, 2, 3, 4, 5, 6};
  // Lineart is read from the top bit down: 101 gives black, white, black. A single-colour pass
  // fills one byte of each pixel and leaves the others, so red changes only the third byte: 1 2 3
  // becomes 1 2 7.
  const TCase Cases[] = {
      {"grey 8", Announcement(SANE_FRAME_GRAY, 8, 3), {10, 200, 255}, Zero9, {10, 10, 10, 200, 200, 200, 255, 255, 255}},
      {"grey 16 keeps the high byte", Announcement(SANE_FRAME_GRAY, 16, 3), Line16, Zero9,
       {0x12, 0x12, 0x12, 0xab, 0xab, 0xab, 0, 0, 0}},
      {"lineart: a set bit is black", Announcement(SANE_FRAME_GRAY, 1, 3), {0b10100000}, Zero9,
       {0, 0, 0, 255, 255, 255, 0, 0, 0}},
      {"colour 8 turns to blue first", Announcement(SANE_FRAME_RGB, 8, 2), {10, 20, 30, 40, 50, 60}, Zero6,
       {30, 20, 10, 60, 50, 40}},
      {"colour 16", Announcement(SANE_FRAME_RGB, 16, 1), Line16, std::vector<uint8_t>(3, 0), {0, 0xab, 0x12}},
      {"red pass", Announcement(SANE_FRAME_RED, 8, 2), {7, 9}, Mixed, {1, 2, 7, 4, 5, 9}},
      {"green pass", Announcement(SANE_FRAME_GREEN, 8, 2), {7, 9}, Mixed, {1, 7, 3, 4, 9, 6}},
      {"blue pass", Announcement(SANE_FRAME_BLUE, 8, 2), {7, 9}, Mixed, {7, 2, 3, 9, 5, 6}},
  };
  for (const TCase& C : Cases) {
    // The row starts with what earlier passes would have left, because ConvertScanLine writes into
    // it in place.
    std::vector<uint8_t> Row = C.Before;
    ConvertScanLine(C.P, C.Line.data(), Row.data());
    EXPECT_EQ(Row, C.After) << C.Name;
  }
}

TEST(ScanLines, AnnouncedParametersAreCheckedBeforeAnythingIsAllocated) {
  struct TCase {
    const char* Name;
    SANE_Parameters Params;
    TScanParamCheck Expected;
  };
  // Both sides may go up to 65535, what two bytes can hold. 30000 by 30000 keeps within that but
  // needs 2,700,000,000 bytes of pixels, so the total is checked too. A line of 299 bytes cannot
  // hold 100 colour pixels, which need 300. Lines of -1 means a length not known beforehand and is
  // accepted.
  const TCase Cases[] = {
      {"colour page", Announcement(SANE_FRAME_RGB, 8, 2480, 3508, 7440), TScanParamCheck::Ok},
      {"padded lines", Announcement(SANE_FRAME_GRAY, 8, 100, 10, 128), TScanParamCheck::Ok},
      {"lines unknown", Announcement(SANE_FRAME_GRAY, 1, 100, -1, 13), TScanParamCheck::Ok},
      {"widest side", Announcement(SANE_FRAME_GRAY, 8, 65535, 10, 65535), TScanParamCheck::Ok},
      {"one pixel too wide", Announcement(SANE_FRAME_GRAY, 8, 65536, 10, 65536), TScanParamCheck::TooLarge},
      {"one line too many", Announcement(SANE_FRAME_GRAY, 8, 10, 65536, 10), TScanParamCheck::TooLarge},
      {"over the block's size", Announcement(SANE_FRAME_RGB, 8, 30000, 30000, 90000), TScanParamCheck::TooLarge},
      {"lines shorter than the pixels", Announcement(SANE_FRAME_RGB, 8, 100, 10, 299), TScanParamCheck::Unsupported},
      {"absurd line length", Announcement(SANE_FRAME_GRAY, 8, 100, 10, 1 << 30), TScanParamCheck::Unsupported},
      {"no pixels", Announcement(SANE_FRAME_GRAY, 8, 0, 10, 0), TScanParamCheck::Unsupported},
      {"negative width", Announcement(SANE_FRAME_GRAY, 8, -5, 10, 10), TScanParamCheck::Unsupported},
      {"depth 12", Announcement(SANE_FRAME_GRAY, 12, 100, 10, 150), TScanParamCheck::Unsupported},
      {"unknown frame", Announcement(SANE_Frame(7), 8, 100, 10, 100), TScanParamCheck::Unsupported},
  };
  for (const TCase& C : Cases) EXPECT_EQ(CheckScanParameters(C.Params), C.Expected) << C.Name;
}

// ---- Texts ----

TEST(ScanLanguage, TheLanguageFileReplacesTheCaptionsItHas) {
  QTemporaryDir Dir;
  const QString Lng = Dir.path() + QStringLiteral("/scanlink64.lng");
  QFile F(Lng);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("[EN]\nCaption=Scan link\nAcquire=Scan an image\nCancel=Cancel\nTooLarge=Too large: %1 wide\n"
          "[DE]\nSource=Quelle\nTooLarge=%2 hoch, %1 breit\n[FR]\nCaption=Pas lu\n");
  // Closed before the loader opens it, so that the text has left the write buffer.
  F.close();
  // The texts built in are the French ones, and they stand wherever the file gives nothing usable.
  const TScanTexts French;
  const TScanTexts En = LoadScanLanguage(Lng, QStringLiteral("EN"));
  EXPECT_EQ(En.Caption, QStringLiteral("Scan link"));
  // The dots are not in the file: the loader adds them to the captions of the buttons that open
  // something.
  EXPECT_EQ(En.Acquire, QStringLiteral("Scan an image..."));
  EXPECT_EQ(En.Cancel, QStringLiteral("Cancel"));
  EXPECT_EQ(En.Source, French.Source);  // absent key
  // The English text has only %1, so it is turned down and the French one kept. The German one
  // below has both places and is taken, though in the other order.
  EXPECT_EQ(En.TooLarge, French.TooLarge);  // a text that would lose the height
  const TScanTexts De = LoadScanLanguage(Lng, QStringLiteral("DE"));
  EXPECT_EQ(De.Source, QStringLiteral("Quelle..."));
  EXPECT_EQ(De.Caption, French.Caption);
  EXPECT_EQ(De.TooLarge, QStringLiteral("%2 hoch, %1 breit"));
  EXPECT_EQ(LoadScanLanguage(Lng, QStringLiteral("FR")).Caption, French.Caption);  // never read for FR
  EXPECT_EQ(LoadScanLanguage(Lng, QStringLiteral("IT")).Acquire, French.Acquire);  // no section
  EXPECT_EQ(LoadScanLanguage(Dir.path() + QStringLiteral("/none.lng"), QStringLiteral("EN")).Acquire, French.Acquire);
}

TEST(ScanLanguage, TheShippedFileGivesTheWindowItsEnglishCaptions) {
  TSaneTestDevice Sane({}, false);
  TSettings Ini;
  TScanParams P = QuickMode(Ini.Path);
  P.DialogMode = true;
  P.LanguageCode = QStringLiteral("EN");
  // The language file is looked for beside the built program, under its name with .lng added. No
  // line is given, as only the captions are looked at.
  TFrmMain Form(P, nullptr, QStringLiteral(GW_SCANLINK) + QStringLiteral(".lng"));
  EXPECT_EQ(Form.windowTitle(), QStringLiteral("Scanlink"));
  EXPECT_EQ(Form.findChild<QPushButton*>(QStringLiteral("BtnAcquire"))->text(), QStringLiteral("Scan an image..."));
  EXPECT_EQ(Form.findChild<QPushButton*>(QStringLiteral("BtnSource"))->text(), QStringLiteral("Select the source..."));
  EXPECT_EQ(Form.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(Form.findChild<QCheckBox*>(QStringLiteral("CBHideOnTaskBar"))->text(), QStringLiteral("Hide from the task bar"));
  EXPECT_TRUE(Form.Texts().TooLarge.contains(QStringLiteral("%2")));
}

// ---- The window ----

TEST(ScanWindow, CancelHoldsTheFocusAndTabFollowsTheDesignedOrder) {
  TSaneTestDevice Sane({}, false);
  TSettings Ini;
  TScanParams P = QuickMode(Ini.Path);
  P.DialogMode = true;
  TFrmMain Form(P, nullptr);
  Form.SetOnEnded([] {});
  ASSERT_TRUE(Form.ShowOnStart());
  Form.ShowAtStart();
  // Only an active window has a focus widget, so the keys must wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  // The first name comes again at the end, which shows that Tab goes round from the last control
  // to the first.
  const char* Order[] = {"BtnCancel", "BtnAcquire", "BtnSource", "CBHideOnTaskBar", "BtnCancel"};
  for (const char* Name : Order) {
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(Name));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST(ScanWindow, HiddenFromTheTaskBarItNeverShowsInQuickModeElseItShowsMinimised) {
  TSaneTestDevice Sane({}, false);  // no scanner: the scan ends at once
  for (const bool Hidden : {true, false}) {
    TSettings Ini({Hidden ? QStringLiteral("HideOnTaskBar=1") : QStringLiteral("HideOnTaskBar=0")});
    TFarProgram Far;
    TFrmMain Form(QuickMode(Ini.Path), Far.Near.get());
    bool Ended = false;
    Form.SetOnEnded([&] { Ended = true; });
    EXPECT_EQ(Form.ShowOnStart(), !Hidden);
    // A tool window gets no button on the task bar.
    EXPECT_EQ(Form.windowFlags().testFlag(Qt::Tool), Hidden);
    Form.ShowAtStart();
    EXPECT_EQ(Form.isVisible(), !Hidden);
    if (!Hidden) {
      EXPECT_TRUE(Form.isMinimized());
    }
    // The scan must have ended before Finish, which then writes the setting back as it was read.
    ASSERT_TRUE(WaitFor([&] { return Ended; }));
    Form.Finish();
    EXPECT_EQ(Ini.Read(QStringLiteral("HideOnTaskBar")), Hidden ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

TEST(ScanWindow, WithoutAScannerTheScanEndsWithoutAWordAndNothingDelivered) {
  TSaneTestDevice Sane({}, false);
  TQuickCompanion C;
  bool Boxed = false;
  // Closes any box that comes up and remembers it. A modal box runs an event loop of its own, so
  // without the timer an unexpected one would hold the test instead of failing it.
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    if (QWidget* W = QApplication::activeModalWidget()) {
      Boxed = true;
      W->close();
    }
  });
  Watch.start(20);
  ASSERT_TRUE(C.WaitEnded());
  EXPECT_FALSE(Boxed);
  EXPECT_EQ(C.Form.ScannerDialog(), nullptr);
  C.FinishWithNothingDelivered();
}

// ---- Scans ----

TEST(ScanProgram, AColourScanAt100DpiArrivesAsTheDeviceAnnouncedIt) {
  TSaneTestDevice Sane({QStringLiteral("test-picture \"Color pattern\"")});
  const SANE_Parameters P = Announced(QStringLiteral("test:0"), QStringLiteral("Color"), 100);
  // With ShowDialog=0 the scan starts at once from the stored device, mode and resolution, with
  // nobody there to press a button.
  TSettings Ini({QStringLiteral("Device=test:0"), QStringLiteral("Mode=Color"), QStringLiteral("Resolution=100"),
                 QStringLiteral("ShowDialog=0")});
  const TProgramRun Run = RunScanlink({QStringLiteral("-channel=stdio"), QStringLiteral("-lng=FR"),
                                       QStringLiteral("-ini=") + Ini.Path});
  ASSERT_TRUE(Run.Finished);
  EXPECT_EQ(Run.ExitCode, 0);
  // Exactly two messages, the image first and the end after it.
  ASSERT_EQ(Run.Messages.size(), 2u);
  EXPECT_EQ(Run.Messages[0].Msg, WM_COPYDATA);
  EXPECT_EQ(Run.Messages[0].Kind, uint32_t(cdScanImage));
  const QByteArray Pixels = CheckBlock(Run.Messages[0].Data, P, 10000);
  // A colour picture: some pixel has channels that differ.
  bool Coloured = false;
  // Stops at the first pixel with unequal channels. The bound keeps all three reads inside the
  // data, also when CheckBlock returned nothing.
  for (int i = 0; i + 2 < Pixels.size() && !Coloured; i += 3)
    Coloured = Pixels[i] != Pixels[i + 1] || Pixels[i + 1] != Pixels[i + 2];
  EXPECT_TRUE(Coloured);
  EXPECT_EQ(Run.Messages[1].Msg, WM_HELPERDONE);
  EXPECT_EQ(Run.Messages[1].WParam, 1);
  EXPECT_EQ(Run.Messages[1].LParam, 1);
  EXPECT_EQ(Ini.Read(QStringLiteral("HideOnTaskBar")), QStringLiteral("0"));
}

// The program's line takes a scan's block into its picture as the bytes come (the sink of
// the program's scan line): the line never holds the block, where gathered whole it holds
// all of it, and the picture is the block's rows.
TEST(ScanProgram, AScanGoesIntoItsPictureAsItComesAndTheLineNeverHoldsItWhole) {
  TSaneTestDevice Sane({QStringLiteral("test-picture \"Color pattern\"")});
  const SANE_Parameters P = Announced(QStringLiteral("test:0"), QStringLiteral("Color"), 300);
  const int64_t BlockBytes = 6 + int64_t{P.pixels_per_line} * P.lines * 3 + 6;
  TSettings Ini({QStringLiteral("Device=test:0"), QStringLiteral("Mode=Color"), QStringLiteral("Resolution=300"),
                 QStringLiteral("ShowDialog=0")});
  // Both are kept beyond the loop so that the two ways of receiving the same picture can be
  // compared row by row.
  QByteArray Gathered;
  std::shared_ptr<TChannelCopySink> Sunk;
  for (bool WithSink : {false, true}) {
    SCOPED_TRACE(WithSink ? "taken by its sink" : "gathered whole");
    QProcess Proc;
    Proc.setProcessEnvironment(ScanlinkEnvironment());
    Proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Proc.start(QStringLiteral(GW_SCANLINK), {QStringLiteral("-channel=stdio"), QStringLiteral("-ini=") + Ini.Path});
    ASSERT_TRUE(Proc.waitForStarted());
    TProcessChannel Line(&Proc);
    // The payload of a copy is its kind, four bytes, and then the block, so this is exactly enough
    // for the scan expected.
    Line.SetMaxPayload(4 + BlockBytes);
    // The maker is called once the block's header is there, since the picture's size must be known
    // before the first row can be placed.
    if (WithSink)
      Line.SetSinkMaker(XDataHeaderSize, [](uint32_t Kind, QByteArrayView Head, int64_t Size) {
        return std::shared_ptr<TChannelCopySink>(TScanBlockSink::Make(Kind, Head, Size));
      });
    // The connection below must come after Line is made: slots run in the order they were
    // connected, and the line has to read first for Buffered to show what it keeps.
    int64_t MostHeld = 0;
    // After the line has read what came.
    QObject::connect(&Proc, &QProcess::readyReadStandardOutput, [&] { MostHeld = std::max(MostHeld, Line.Buffered()); });
    std::vector<TChannelMessage> Got;
    Line.SetHandler([&](const TChannelMessage& M) -> int64_t {
      Got.push_back(M);
      return 1;
    });
    RunUntilFinished(Proc);
    ASSERT_EQ(Proc.state(), QProcess::NotRunning);
    ASSERT_EQ(Got.size(), 2u);
    ASSERT_EQ(Got[0].Msg, WM_COPYDATA);
    EXPECT_EQ(Got[1].Msg, WM_HELPERDONE);
    EXPECT_EQ(Got[1].WParam, 1);
    if (WithSink) {
      // With a sink the message brings no bytes. The picture is reached through Sink, which is
      // kept here because the message goes with this round.
      EXPECT_TRUE(Got[0].Data.isEmpty());
      Sunk = Got[0].Sink;
      // The frame's header and the copy's kind, never the block.
      EXPECT_LE(MostHeld, 16);
    } else {
      Gathered = Got[0].Data;
      // Shows that the measure works: without a sink the same scan does pile up in the line.
      EXPECT_GE(MostHeld, BlockBytes / 2);
    }
  }
  const QByteArray Rows = CheckBlock(Gathered, P, 30000);
  // A null Sunk or a sink of another type both give null here, and the next line catches them.
  auto* Scan = dynamic_cast<TScanBlockSink*>(Sunk.get());
  ASSERT_NE(Scan, nullptr);
  ASSERT_TRUE(Scan->Complete());
  ASSERT_EQ(Scan->Picture.Width(), P.pixels_per_line);
  ASSERT_EQ(Scan->Picture.Height(), P.lines);
  // The block's rows follow each other without padding, so row y starts at y * RowBytes. Only
  // these bytes are compared, as a bitmap's row may be longer.
  const int RowBytes = P.pixels_per_line * 3;
  for (int y = 0; y < P.lines; ++y)
    ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(Scan->Picture.ScanLine(y)), RowBytes), Rows.mid(y * RowBytes, RowBytes))
        << "row " << y;
  EXPECT_DOUBLE_EQ(Scan->Trailer.Dpi, 300);
}

TEST(ScanProgram, AnImageTheProgramRefusesIsNotCountedAsDelivered) {
  TSaneTestDevice Sane;
  TSettings Ini({QStringLiteral("Device=test:1"), QStringLiteral("Resolution=50"), QStringLiteral("ShowDialog=0")});
  QProcess Proc;
  Proc.setProcessEnvironment(ScanlinkEnvironment());
  Proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Proc.start(QStringLiteral(GW_SCANLINK),
             {QStringLiteral("-channel=stdio"), QStringLiteral("-ini=") + Ini.Path});
  ASSERT_TRUE(Proc.waitForStarted());
  TProcessChannel Line(&Proc);
  std::vector<TChannelMessage> Got;
  Line.SetHandler([&](const TChannelMessage& M) -> int64_t {
    // Keeps only the head of each message, since the pixels do not matter to this test.
    Got.push_back({M.Msg, M.WParam, M.LParam, M.Kind, QByteArray(), nullptr});
    return 0;  // the program's handler answers 0
  });
  RunUntilFinished(Proc);
  ASSERT_EQ(Proc.state(), QProcess::NotRunning);
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0].Msg, WM_COPYDATA);
  EXPECT_EQ(Got[1].Msg, WM_HELPERDONE);
  // Whether the image counts as delivered depends on the answer to the copy, not on its having
  // been sent. The end is still announced.
  EXPECT_EQ(Got[1].WParam, 0);
}

// A slow colour page at 600 dpi (13 MB, some 40 s): the test device sleeps a fifth of a
// second before each 64 KB it hands over, so that a cancel always comes mid-scan.
QStringList SlowPage() {
  // The delay is in microseconds: 200000 is a fifth of a second.
  return {QStringLiteral("read-delay true"), QStringLiteral("read-delay-duration 200000")};
}
const QStringList SlowPageSettings = {QStringLiteral("Device=test:0"), QStringLiteral("Mode=Color"),
                                      QStringLiteral("Resolution=600"), QStringLiteral("ShowDialog=0")};

TEST(ScanDialog, TheScannerDialogChoosesGreyAt100DpiRemembersItAndScans) {
  TSaneTestDevice Sane({QStringLiteral("test-picture \"Color pattern\"")});
  // Asked before the companion exists, so that the test's own session with SANE is over when the
  // companion opens the device.
  const SANE_Parameters P = Announced(QStringLiteral("test:1"), QStringLiteral("Gray"), 100);
  // No [Scanlink] lines are given, so the companion has no device chosen and puts up its dialog.
  TQuickCompanion C;
  ASSERT_TRUE(WaitFor([&] { return C.Form.ScannerDialog() != nullptr; }));
  TScanSourceForm* Dlg = C.Form.ScannerDialog();
  auto* Device = Dlg->findChild<QComboBox*>(QStringLiteral("CBDevice"));
  auto* Mode = Dlg->findChild<QComboBox*>(QStringLiteral("CBMode"));
  auto* Dpi = Dlg->findChild<QComboBox*>(QStringLiteral("CBResolution"));
  ASSERT_TRUE(Device && Mode && Dpi);
  ASSERT_EQ(Device->count(), 2);
  // The device is chosen before the mode and resolution are looked up, so the lists read below are
  // those that stand for test:1.
  Device->setCurrentIndex(Device->findData(QStringLiteral("test:1")));
  EXPECT_GE(Mode->findData(QStringLiteral("Color")), 0);
  ASSERT_GE(Mode->findData(QStringLiteral("Gray")), 0);
  // The entry shows a translated text and carries SANE's own name as its data. The lookups go by
  // the data and so hold in any language.
  EXPECT_EQ(Mode->itemText(Mode->findData(QStringLiteral("Gray"))), C.Form.Texts().Gray);
  Mode->setCurrentIndex(Mode->findData(QStringLiteral("Gray")));
  ASSERT_GE(Dpi->findData(100), 0);
  Dpi->setCurrentIndex(Dpi->findData(100));
  QTest::mouseClick(Dlg->findChild<QPushButton*>(QStringLiteral("BtnScan")), Qt::LeftButton);
  ASSERT_TRUE(C.WaitEnded(120000));
  EXPECT_TRUE(C.Form.ImageDelivered());
  C.Form.Finish();
  // Waits for two messages or more, and the exact count is checked afterwards on a copy, so an
  // extra one already there would fail the test.
  ASSERT_TRUE(WaitFor([&] { return C.Far.Messages().size() >= 2; }));
  const auto L = C.Far.Messages();
  ASSERT_EQ(L.size(), 2u);
  ASSERT_EQ(L[0].Msg, WM_COPYDATA);
  const QByteArray Pixels = CheckBlock(L[0].Data, P, 10000);
  // Grey arrives as 24-bit grey: three equal channels, and more than one level.
  bool Grey = !Pixels.isEmpty();
  for (int i = 0; i + 2 < Pixels.size() && Grey; i += 3) Grey = Pixels[i] == Pixels[i + 1] && Pixels[i] == Pixels[i + 2];
  EXPECT_TRUE(Grey);
  EXPECT_GT(std::count(Pixels.begin(), Pixels.end(), Pixels[0]), 0);
  // Fewer bytes equal to the first than there are bytes in all: the page is not one flat grey.
  EXPECT_LT(std::count(Pixels.begin(), Pixels.end(), Pixels[0]), Pixels.size());
  EXPECT_EQ(L[1].Msg, WM_HELPERDONE);
  EXPECT_EQ(L[1].WParam, 1);
  // The choice is the default of the next scans.
  EXPECT_EQ(C.Ini.Read(QStringLiteral("Device")), QStringLiteral("test:1"));
  EXPECT_EQ(C.Ini.Read(QStringLiteral("Mode")), QStringLiteral("Gray"));
  EXPECT_EQ(C.Ini.Read(QStringLiteral("Resolution")), QStringLiteral("100"));
  EXPECT_EQ(C.Ini.Read(QStringLiteral("ShowDialog")), QStringLiteral("1"));
}

TEST(ScanDialog, ClosingTheScannerDialogWithoutScanningEndsWithNothingDelivered) {
  TSaneTestDevice Sane;
  TQuickCompanion C;
  ASSERT_TRUE(WaitFor([&] { return C.Form.ScannerDialog() != nullptr; }));
  QTest::mouseClick(C.Form.ScannerDialog()->findChild<QPushButton*>(QStringLiteral("BtnCancelScan")), Qt::LeftButton);
  ASSERT_TRUE(C.WaitEnded());
  C.FinishWithNothingDelivered();
  // A dialog that was closed leaves no choice behind for later scans.
  EXPECT_EQ(C.Ini.Read(QStringLiteral("Device")), QStringLiteral("absent"));
}

// Cancel only asks: the device is stopped by the scan's own thread, which alone calls it
// while it reads. A job asked to stop before it starts never touches its device (the nil
// handle would fault).
TEST(ScanJob, CancelOnlyAsksAndAJobCancelledBeforeItStartsNeverTouchesTheDevice) {
  // Run is called directly, on this thread and with no device, so the result can be read as soon
  // as it returns.
  TScanJob Job(nullptr);
  Job.Cancel();
  Job.Run();
  EXPECT_EQ(Job.Result().End, TScanResult::TEnd::Cancelled);
  EXPECT_EQ(Job.Result().Status, SANE_STATUS_CANCELLED);
  EXPECT_EQ(Job.BytesRead(), 0);
  EXPECT_FALSE(Job.Result().Bitmap);
}

TEST(ScanDialog, CancelMidScanStopsTheDeviceAndEndsWithNothingDelivered) {
  TSaneTestDevice Sane(SlowPage());
  TQuickCompanion C(SlowPageSettings);
  ASSERT_TRUE(WaitFor([&] {
    TScanProgressForm* F = C.Form.ProgressForm();
    // A value of 1 means that the page has begun to arrive, so the stop below comes in the middle
    // of reading and not before the scan.
    return F && F->findChild<QProgressBar*>(QStringLiteral("PBScan"))->value() >= 1;
  })) << "ended " << C.Ended << " scanning " << C.Form.IsScanning() << " dialog " << (C.Form.ScannerDialog() != nullptr)
      << " delivered " << C.Form.ImageDelivered();
  EXPECT_TRUE(C.Form.IsScanning());
  // The source dialog is not offered while the scan holds SANE's session.
  bool SourceDialogShown = false;
  // Should the source dialog open, it would hold click() in its own event loop. The timer notes it
  // and sends it away, so the test fails instead of hanging.
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      SourceDialogShown = true;
      D->reject();
    }
  });
  Watch.start(20);
  // click() returns only after the button's handlers have run, so a dialog opened directly by them
  // would already have been seen at the next line.
  C.Form.findChild<QPushButton*>(QStringLiteral("BtnSource"))->click();
  EXPECT_FALSE(SourceDialogShown);
  EXPECT_TRUE(C.Form.IsScanning());
  QTest::mouseClick(C.Form.ProgressForm()->findChild<QPushButton*>(QStringLiteral("BtnStop")), Qt::LeftButton);
  // The wait is generous because the button only asks: the scan's thread stops the device when its
  // current read lets it.
  ASSERT_TRUE(C.WaitEnded(60000));
  EXPECT_FALSE(C.Form.IsScanning());
  EXPECT_EQ(C.Form.ProgressForm(), nullptr);
  C.FinishWithNothingDelivered();
}

TEST(ScanDialog, ADeviceErrorIsToldWithItsStatusAndEndsTheScan) {
  TSaneTestDevice Sane({QStringLiteral("read-status-code \"SANE_STATUS_IO_ERROR\"")});
  TQuickCompanion C({QStringLiteral("Device=test:0"), QStringLiteral("ShowDialog=0")});
  QString Text, Details;
  QTimer Watch;
  // The box's texts are taken before it is closed, and the scan's end can be reported only once
  // the box is gone.
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Text = Box->text();
      Details = Box->detailedText();
      Box->close();
    }
  });
  Watch.start(20);
  ASSERT_TRUE(C.WaitEnded(60000));
  // SANE's input/output error is status 9, so the text reads "Twain error: 9/4".
  EXPECT_EQ(Text, QStringLiteral("Twain error: %1/4").arg(int(SANE_STATUS_IO_ERROR)));
  // The details name the SANE call that failed and give SANE's own words for the status.
  EXPECT_EQ(Details, QStringLiteral("sane_read: ") + QString::fromUtf8(sane_strstatus(SANE_STATUS_IO_ERROR)));
  C.FinishWithNothingDelivered();
}

}  // namespace

namespace {

TEST(ScanProgram, APictureWiderThanTheBlockCarriesIsRefusedWithAMessageNotWrapped) {
  TSaneTestDevice Sane({}, false);
  TQuickCompanion C;
  ASSERT_TRUE(C.WaitEnded());  // no scanner: nothing else runs meanwhile
  QString Text;
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Text = Box->text();
      Box->close();
    }
  });
  // Started before the image is sent, because the message box keeps SendScannedImage from
  // returning until it is closed.
  Watch.start(20);
  // One pixel more than a side may have. In the two bytes a block has for its width, 65536 would
  // come out as 0.
  const TBitmap Wide(ScanMaxSide + 1, 2);
  EXPECT_FALSE(C.Form.SendScannedImage(Wide, QByteArray(), 300));
  EXPECT_EQ(Text, C.Form.Texts().TooLarge.arg(ScanMaxSide + 1).arg(2));
  // The refused picture leaves no trace on the line: the program hears only the end, with nothing
  // delivered.
  C.FinishWithNothingDelivered();
}

TEST(ScanDialog, TheCompanionStopsItsScanAndEndsWhenTheProgramGoes) {
  TSaneTestDevice Sane(SlowPage());
  TSettings Ini(SlowPageSettings);
  // The pipes are made by hand, without TFarProgram, so that the test holds the program's ends
  // itself and can close them in the middle of a scan.
  int ToCompanion[2], FromCompanion[2];
  ASSERT_EQ(::pipe(ToCompanion), 0);
  ASSERT_EQ(::pipe(FromCompanion), 0);
  TFdChannel Near(ToCompanion[0], FromCompanion[1]);
  // Lets the event loop watch the line, so that the closing is noticed while the companion is not
  // sending anything.
  Near.WatchInEventLoop();
  TFrmMain Form(QuickMode(Ini.Path), &Near);
  bool Ended = false;
  Form.SetOnEnded([&] { Ended = true; });
  // The progress window shows that the scan is under way. Closing the line earlier would test a
  // companion that has nothing to stop.
  ASSERT_TRUE(WaitFor([&] { return Form.ProgressForm() != nullptr; }));
  // The program's ends of the line close, as when it is killed.
  ::close(ToCompanion[1]);
  ::close(FromCompanion[0]);
  ASSERT_TRUE(WaitFor([&] { return Ended; }));
  // Waited for separately, since the end may be reported while the scan's thread is still on its
  // way out of the device.
  ASSERT_TRUE(WaitFor([&] { return !Form.IsScanning(); }));
  EXPECT_FALSE(Form.ImageDelivered());
  // There is nobody left to tell, and the call reports that by returning false.
  EXPECT_FALSE(Form.NotifyScanClosed());
  Form.Finish();
}

}  // namespace
