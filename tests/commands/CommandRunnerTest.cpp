// The command records and the runner, served by the fake main window: the road of a
// direct command in order, the values kept within their ranges and stored under their
// keys, Repeat with the values of the run, the gate, and routines that read the snapshot;
// a command's routine working on a thread of its own while the window's timers fire.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <tuple>
#include <vector>

#include "commands/Blur.h"
#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "commands/DirectCommands.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "pixel/Blur24.h"
#include "pixel/FilterEvent.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "platform/IniFiles.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

namespace {

using namespace gwtest;

// Runs records through the command runner against a fake main window that writes down the calls it
// gets, then checks the pixels, the undo steps and the order of those calls. The fixture supplies
// a one-layer document made from Original, and expected pictures come from calling the pixel
// routines directly on copies. Separate tests cover the range and storage of values. A second
// fixture adds an idle hook and undelayed progress reports, to check routines working on another
// thread while timers of the main thread fire.
class CommandRunnerTest : public ::testing::Test {
 protected:
  // Declared before Fake, which is given its address, so it is destroyed after it.
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;
  std::unique_ptr<TBitmap> Original;

  void SetUp() override {
    // The expected pictures below use this 16 by 12 size as plain numbers, so a new size must be
    // carried over there.
    Original = TestPicture(16, 12);
    Doc.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
    Fake = std::make_unique<TFakeMainServices>(&Doc);
  }
  void TearDown() override {
    Fake.reset();
    // A run leaves its event in the global LastFilter; without the reset the next test would start
    // with something to repeat.
    ResetLastFilter();
  }
};

// A record with one value: the layer's rectangle is brightened by the value.
const TCommandRecord& BrightenCommand() {
  // The value runs from -50 to 80, starts at 10 and is stored under TrackBar1. The closing 2 is
  // the edge kind that the selection test compares with, and the 3 is the flag that LastFilter
  // receives.
  static const TCommandRecord R{"MenuTestBrighten", QStringLiteral("Eclaircir"), TModifInfo::miFiltre,
                                {TCommandParam{QStringLiteral("Valeur"), -50, 80, 10, QStringLiteral("TrackBar1")}},
                                [](const TCommandPass& P) { Brightness(P.Bitmap, P.IntValue(0), P.Rect); }, 2, 3};
  return R;
}

TEST_F(CommandRunnerTest, ADirectCommandWalksTheRoadInOrder) {
  ASSERT_TRUE(TCommandRunner().Run(AdoucirCommand(), nullptr));
  // The inner parentheses keep the commas of the list from splitting the macro's arguments.
  // ActionPossible comes first because this record is gated; records without a gate start at
  // DebutAction.
  EXPECT_EQ(Fake->Calls, (QStringList{"ActionPossible", "DebutAction", "MajMenus", "RefreshBitmap",
                                      "DernierFiltre Adoucir 0", "LayerChanged", "MajMenus", "FinAction"}));
  // A step is written as the number of its undo kind followed by its caption; 7 is miFiltre.
  EXPECT_EQ(Fake->Steps(), QStringList{"7 Adoucir"});
  EXPECT_EQ(Fake->Busy, 0);
}

// The record is held as a function, not a reference, because it is built on the first call. The
// lambdas below capture nothing, so they convert to plain function pointers.
struct TRoutineCase {
  const TCommandRecord& (*Record)();
  void (*Expected)(TBitmap*, TRect);
};

TEST_F(CommandRunnerTest, EachDirectRecordRunsItsRoutineOnTheWorkRectangleOnly) {
  const TRoutineCase Cases[] = {
      {AdoucirCommand, [](TBitmap* B, TRect R) { ApplyMatrix3x3(B, MatrixSoften, 100, R); }},
      {FlouCommand, [](TBitmap* B, TRect R) { BoxBlur3x3(B, R); }},
      {SepiaCommand, [](TBitmap* B, TRect R) {
         // Grey first, then a separate gamma for each channel; the other way round, the grey pass
         // would take the tint away again.
         GrayScale(B, R);
         GammaRGB(B, 1.2, 1.0, 0.5, R);
       }},
  };
  const TRect Sel(3, 2, 11, 9);
  for (const TRoutineCase& C : Cases) {
    // The layer still holds the previous record's result, and without this the effects would pile
    // up.
    Fake->Document()->Bitmap()->Assign(Original.get());
    Fake->SelectionVisible = true;
    Fake->Selection = Sel;
    ASSERT_TRUE(TCommandRunner().Run(C.Record(), nullptr));
    auto Expected = Copy(*Original);
    C.Expected(Expected.get(), Sel);
    EXPECT_TRUE(SameBitmaps(*Expected, *Fake->Document()->Bitmap())) << C.Record().Item;
    // Not covered by the comparison above: a routine that paints outside its rectangle would do
    // the same to Expected.
    EXPECT_TRUE(SameOutside(*Original, *Fake->Document()->Bitmap(), Sel)) << C.Record().Item;
  }
}

TEST_F(CommandRunnerTest, RepeatRunsTheSameRecordWithTheValuesOfTheRun) {
  TCommandValues V(BrightenCommand().Params);
  ASSERT_TRUE(V.Set(0, 30));
  ASSERT_TRUE(TCommandRunner().Run(BrightenCommand(), V, nullptr));
  auto Once = Copy(*Fake->Document()->Bitmap());
  EXPECT_EQ(LastFilter.Caption, QStringLiteral("Eclaircir"));
  EXPECT_EQ(LastFilter.Flag, 3);
  ASSERT_TRUE(LastFilter.Event);
  // Repeat works on the layer as it now stands, so the expected picture is Once brightened by 30
  // again. Falling back to the default of 10 would give other pixels.
  LastFilter.Event(LastFilter.Sender);
  auto Twice = Copy(*Once);
  Brightness(Twice.get(), 30, TRect(0, 0, 16, 12));
  EXPECT_TRUE(SameBitmaps(*Twice, *Fake->Document()->Bitmap()));
  EXPECT_EQ(Fake->Steps(), (QStringList{"7 Eclaircir", "7 Eclaircir"}));
}

// The change kept inside an elliptic selection with the record's own edge (Brighten's:
// antialiased), as the document keeps it.
TEST_F(CommandRunnerTest, TheRecordsOwnEdgeKeepsTheChangeInsideTheShape) {
  const TRect Sel(2, 1, 14, 11);
  // Does by hand, on a separate document, what the runner should do: save the layer, change it,
  // then keep the change inside the ellipse with the given edge kind.
  auto KeptWith = [&](int Kind) {
    TMyImageLayered Img;
    Img.AddBackground(Original.get(), nullptr, QStringLiteral("#0"));
    TDocument D(Img, 4);
    D.Selection = TDocumentSelection{true, false, TMyShape::ssEllipse, Sel};
    // The step must be taken before the layer is brightened, since the masking afterwards needs
    // the old pixels for the area outside the shape.
    D.PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Eclaircir"), {});
    Brightness(Img.CurrentLayer()->Bitmap(), 30, Sel);
    ApplySelectionMaskToUndo(D.SelectionTarget(false), Kind, false);
    return Copy(*Img.CurrentLayer()->Bitmap());
  };
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = Sel;
  TCommandValues V(BrightenCommand().Params);
  ASSERT_TRUE(V.Set(0, 30));
  ASSERT_TRUE(TCommandRunner().Run(BrightenCommand(), V, nullptr));
  EXPECT_TRUE(SameBitmaps(*KeptWith(2), *Fake->Document()->Bitmap()));
  // Shows that the two edge kinds really differ on this ellipse; otherwise the check above would
  // pass with either.
  EXPECT_FALSE(SameBitmaps(*KeptWith(0), *Fake->Document()->Bitmap())) << "the edge is not the sharp one";
}

TEST_F(CommandRunnerTest, ARoutineThatFailsLeavesTheLayerAndNoStep) {
  // An outside filter that scribbles over the layer and then reports failure.
  static const TCommandRecord Failing{"MenuTestFailing", QStringLiteral("Echec"), TModifInfo::miFiltre, {},
                                      [](const TCommandPass& P) {
                                        Negative(P.Bitmap, P.Rect);
                                        P.Fail();
                                      }};
  // A good run comes first, so there is a changed layer and an earlier step that the failed run
  // could damage.
  ASSERT_TRUE(TCommandRunner().Run(AdoucirCommand(), nullptr));
  // Taken after the good run: the failed one must return to this state, not to Original.
  const auto Before = Copy(*Fake->Document()->Bitmap());
  Fake->Calls.clear();
  EXPECT_FALSE(TCommandRunner().Run(Failing, nullptr));
  EXPECT_TRUE(SameBitmaps(*Before, *Fake->Document()->Bitmap()));
  // DernierFiltre and LayerChanged are absent, while the closing MajMenus and FinAction still
  // come, so the action is ended after a failure too.
  EXPECT_EQ(Fake->Calls, (QStringList{"DebutAction", "MajMenus", "RefreshBitmap", "MajMenus", "FinAction"}))
      << "Repeat does not follow a failed pass";
  EXPECT_EQ(Fake->Steps(), QStringList{"7 Adoucir"}) << "the failed pass's step is gone";
  // The good run had set a caption; the failed one leaves it empty.
  EXPECT_EQ(LastFilter.Caption, QString()) << "nothing to repeat";
}

TEST_F(CommandRunnerTest, TheStepsKindFollowsTheValuesOfTheRun) {
  // The kind chosen from a value: 9 (bitmap and mask) when it is set, else 7.
  static const TCommandRecord Record = [] {
    // Built inside a lambda because UndoKindFor is assigned after the record has been created.
    TCommandRecord R{"MenuTestKind", QStringLiteral("Genre"), TModifInfo::miFiltre, {FlagParam("Mask", false)},
                     [](const TCommandPass&) {}};
    R.UndoKindFor = [](const TCommandPass& P) {
      return P.IntValue("Mask") ? TModifInfo::miFiltreBM : TModifInfo::miFiltre;
    };
    return R;
  }();
  // A layer with alpha: the document keeps the bitmap-and-mask kind as asked.
  Doc.CurrentLayer()->CheckCreateMask(false);
  TCommandValues V(Record.Params);
  ASSERT_TRUE(V.Set("Mask", 1));
  ASSERT_TRUE(TCommandRunner().Run(Record, V, nullptr));
  // Runs with the defaults, where Mask is off: the kind chosen for the run before must not stick
  // to the record.
  ASSERT_TRUE(TCommandRunner().Run(Record, nullptr));
  EXPECT_EQ(Fake->Steps(), (QStringList{QStringLiteral("%1 Genre").arg(int(TModifInfo::miFiltreBM)),
                                        QStringLiteral("%1 Genre").arg(int(TModifInfo::miFiltre))}));
}

TEST_F(CommandRunnerTest, AGatedCommandRefusedChangesNothing) {
  Fake->ActionAllowed = false;
  EXPECT_FALSE(TCommandRunner().Run(SepiaCommand(), nullptr));
  // The gate is asked before anything else, so a refusal leaves no action to end and no step to
  // remove.
  EXPECT_EQ(Fake->Calls, QStringList{"ActionPossible"});
  EXPECT_TRUE(SameBitmaps(*Original, *Fake->Document()->Bitmap()));
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(CommandRunnerTest, NoImageOrNoServicesRunsNothing) {
  TMyImageLayered Empty;
  TFakeMainServices NoImage(&Empty, false);
  EXPECT_FALSE(TCommandRunner(&NoImage).Run(FlouCommand(), nullptr));
  // Without an image the runner stops before its first call to the window, so there is no opened
  // action to close.
  EXPECT_TRUE(NoImage.Calls.isEmpty());
  EXPECT_FALSE(TCommandRunner(nullptr).Run(FlouCommand(), nullptr));
  EXPECT_FALSE(TCommandRunner(nullptr).Pass(FlouCommand(), TCommandValues()));
}

TEST_F(CommandRunnerTest, PreviewsStartFromTheSnapshotSoPassesNeverAccumulate) {
  TCommandRunner Runner;
  // Prepare takes the snapshot that both previews below start from.
  ASSERT_TRUE(Runner.Prepare(BrightenCommand(), QStringLiteral("Eclaircir")));
  TCommandValues V(BrightenCommand().Params);
  ASSERT_TRUE(Runner.Preview(BrightenCommand(), V, false));
  ASSERT_TRUE(Runner.Preview(BrightenCommand(), V, true));
  auto Expected = Copy(*Original);
  // Two passes with the default of 10 must look like one; passes that added up would give 20.
  Brightness(Expected.get(), 10, TRect(0, 0, 16, 12));
  EXPECT_TRUE(SameBitmaps(*Expected, *Fake->Document()->Bitmap()));
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(CommandRunnerTest, ARoutineReadsTheUntouchedSourceFromTheSnapshot) {
  // Each pixel becomes its left neighbour as it was: only a snapshot makes that possible.
  static const TCommandRecord Shift{"", QStringLiteral("Décaler"), TModifInfo::miFiltre, {}, [](const TCommandPass& P) {
                                      const TBitmap* Src = P.Source();
                                      // The assertion leaves the routine, not the test, and needs
                                      // a routine that returns void.
                                      ASSERT_NE(Src, nullptr);
                                      ASSERT_FALSE(Src->Empty());
                                      // Starts at column 1 because column 0 has no left neighbour.
                                      // Reading the live bitmap instead would carry the value of
                                      // column 0 along the whole row.
                                      for (int Y = P.Rect.Top; Y < P.Rect.Bottom; ++Y)
                                        for (int X = std::max(P.Rect.Left, 1); X < P.Rect.Right; ++X)
                                          for (int C = 0; C < 3; ++C)
                                            P.Bitmap->ScanLine(Y)[X * 3 + C] = Src->ScanLine(Y)[(X - 1) * 3 + C];
                                    }};
  ASSERT_TRUE(TCommandRunner().Run(Shift, nullptr));
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 1; X < 16; ++X) ASSERT_EQ(PixelAt(*Fake->Document()->Bitmap(), X, Y), PixelAt(*Original, X - 1, Y));
}

struct TClampCase {
  double Given;
  double Kept;
};

TEST(CommandValues, ValuesStayWithinTheirRange) {
  // Against a range of -50 to 80: one value inside, one below, one above, and both ends, which are
  // kept as given.
  const TClampCase Cases[] = {{30, 30}, {-80, -50}, {200, 80}, {-50, -50}, {80, 80}};
  TCommandValues V(BrightenCommand().Params);
  EXPECT_EQ(V.Get(0), 10);
  for (const TClampCase& C : Cases) {
    ASSERT_TRUE(V.Set(0, C.Given));
    EXPECT_EQ(V.Get(0), C.Kept) << C.Given;
  }
  // The record has a single value, so index 1 is refused.
  EXPECT_FALSE(V.Set(1, 5));
  // NaN is refused instead of clamped: comparisons with the limits are false for it, so a simple
  // clamp would let it through.
  EXPECT_FALSE(V.Set(0, std::nan("")));
  V.Reset();
  EXPECT_EQ(V.Get(0), 10);
}

TEST(CommandValues, StoredUnderTheirKeys) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // Declared after Dir, so the file object is destroyed before the folder is removed.
  TIniFile Ini(Dir.filePath(QStringLiteral("d.ini")));
  TCommandValues V(BrightenCommand().Params);
  // The fraction must survive the trip through the file; -12.5 is exact in binary, so it can be
  // compared with equality.
  ASSERT_TRUE(V.Set(0, -12.5));
  WriteCommandValues(BrightenCommand(), Ini, QStringLiteral("BrightenForm"), V);
  EXPECT_EQ(Ini.ReadFloat(QStringLiteral("BrightenForm"), QStringLiteral("TrackBar1"), 0), -12.5);
  TCommandValues Read(BrightenCommand().Params);
  // Read starts at the default of 10, so being equal to V shows that the value came from the file.
  ReadCommandValues(BrightenCommand(), Ini, QStringLiteral("BrightenForm"), Read);
  EXPECT_EQ(Read, V);
  // An unreadable or out-of-range stored value: kept value, or the range's end.
  Ini.WriteString(QStringLiteral("BrightenForm"), QStringLiteral("TrackBar1"), QStringLiteral("ERR"));
  ReadCommandValues(BrightenCommand(), Ini, QStringLiteral("BrightenForm"), Read);
  // The value Read already held is kept; it does not fall back to the default of 10.
  EXPECT_EQ(Read.Get(0), -12.5);
  Ini.WriteString(QStringLiteral("BrightenForm"), QStringLiteral("TrackBar1"), QStringLiteral("900"));
  ReadCommandValues(BrightenCommand(), Ini, QStringLiteral("BrightenForm"), Read);
  EXPECT_EQ(Read.Get(0), 80);
}

}  // namespace

// ---- A long command beside the window ----

namespace {

// The main window's idle hook (the window paints, takes no input) and a protocol that
// reports every step at once, put back when the test ends.
class BesideWindowTest : public CommandRunnerTest {
 protected:
  void SetUp() override {
    CommandRunnerTest::SetUp();
    // Comes before the settings below, which a later reset would undo.
    ResetProgressState();
    // With a delay or an interval, quick steps could be held back and the exact list of reports
    // could not be checked.
    Progress::State.StartDelay = 0;
    Progress::State.Interval = 0;
    // While a routine works on its own thread, this hook lets the main thread handle events, and
    // so its timers. User input is left out, so a click cannot start a second command in the
    // middle of the first.
    Progress::IdleHook = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  }
  void TearDown() override {
    // The progress hook of a test refers to locals that are gone by now, so the hooks are dropped
    // before the fixture is taken down.
    ResetProgressState();
    CommandRunnerTest::TearDown();
  }
};

// Counted up on the main thread and read on the routine's thread, hence atomic.
std::atomic<int> TimerTicks{0};

// Waits (at most 20 s) for a timer of the main thread to fire, then brightens the layer
// with a progress of three steps; notes the thread it ran on.
std::thread::id WaitingRoutineThread;
// Written by the routine and read by the tests after the run has returned, so it needs no lock.
bool WaitingRoutineSawTicks = false;
const TCommandRecord& WaitForTimerCommand() {
  static const TCommandRecord R{
      "MenuTestWaitForTimer", QStringLiteral("Attendre"), TModifInfo::miFiltre, {},
      [](const TCommandPass& P) {
        WaitingRoutineThread = std::this_thread::get_id();
        // The counter carries over from one test to the next, so ticks are counted from here and
        // not from zero.
        const int Start = TimerTicks.load();
        // The limit keeps a blocked main thread from hanging the test: the wait ends and the flag
        // below stays false.
        const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (TimerTicks.load() < Start + 2 && std::chrono::steady_clock::now() < Limit)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        WaitingRoutineSawTicks = TimerTicks.load() >= Start + 2;
        // Kind 0 opens the progress with its total, kind 1 reports the steps done and kind 2
        // closes it.
        ProgressStep(0, 3);
        for (int i = 0; i < 3; ++i) ProgressStep(1, i + 1);
        ProgressStep(2, 0);
        Brightness(P.Bitmap, 40, P.Rect);
      },
      2};
  return R;
}

TEST_F(BesideWindowTest, ATimerOfTheWindowFiresWhileTheCommandWorks) {
  // Belongs to the main thread, so it fires just when that thread handles events, which during the
  // run is the work of the idle hook.
  QTimer Timer;
  QObject::connect(&Timer, &QTimer::timeout, [] { ++TimerTicks; });
  Timer.start(1);
  std::vector<std::tuple<int, int, std::thread::id>> Reports;
  // Reports is filled without a lock, which holds because the reports are delivered on the main
  // thread; the loop below checks that.
  Progress::ProgressHook = [&](uint8_t Kind, int Value, int) {
    Reports.emplace_back(Kind, Value, std::this_thread::get_id());
  };
  ASSERT_TRUE(TCommandRunner().Run(WaitForTimerCommand(), nullptr));
  Timer.stop();
  EXPECT_TRUE(WaitingRoutineSawTicks) << "the window's timer never fired while the command worked";
  // The routine must have left the main thread; on it, the wait would have blocked the timer.
  EXPECT_NE(WaitingRoutineThread, std::this_thread::get_id());
  // The road is the same, the pixels are those of the routine run inline.
  EXPECT_EQ(Fake->Calls, (QStringList{"DebutAction", "MajMenus", "RefreshBitmap", "DernierFiltre Attendre 0",
                                      "LayerChanged", "MajMenus", "FinAction"}));
  EXPECT_EQ(Fake->Steps(), QStringList{"7 Attendre"});
  auto Expected = Copy(*Original);
  Brightness(Expected.get(), 40, BitmapRect(Expected.get()));
  EXPECT_TRUE(SameBitmaps(*Expected, *Fake->Document()->Bitmap()));
  // Every report reached the hook on the main thread, in order.
  std::vector<std::pair<int, int>> Seen;
  for (const auto& [Kind, Value, Thread] : Reports) {
    EXPECT_EQ(Thread, std::this_thread::get_id());
    Seen.emplace_back(Kind, Value);
  }
  // The opening report carries the total of 3, and the steps arrive as rounded percentages: 1 of 3
  // is 33, 2 of 3 is 67, 3 of 3 is 100.
  EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{0, 3}, {1, 33}, {1, 67}, {1, 100}, {2, 0}}));
}

TEST_F(BesideWindowTest, ADialogsPassLetsTheTimerFireToo) {
  QTimer Timer;
  QObject::connect(&Timer, &QTimer::timeout, [] { ++TimerTicks; });
  Timer.start(1);
  // An earlier test may have left this true, which would hide a timer that does not fire here.
  WaitingRoutineSawTicks = false;
  TCommandRunner Runner;
  ASSERT_TRUE(Runner.Prepare(WaitForTimerCommand(), QStringLiteral("Attendre")));
  ASSERT_TRUE(Runner.Preview(WaitForTimerCommand(), TCommandValues(), true));
  ASSERT_TRUE(Runner.Preview(WaitForTimerCommand(), TCommandValues(), true));
  Timer.stop();
  EXPECT_TRUE(WaitingRoutineSawTicks);
  EXPECT_NE(WaitingRoutineThread, std::this_thread::get_id());
  // The second pass started from the snapshot: brightened once.
  auto Expected = Copy(*Original);
  // Brightened by 40 once; a second pass on top of the first would give 80.
  Brightness(Expected.get(), 40, BitmapRect(Expected.get()));
  EXPECT_TRUE(SameBitmaps(*Expected, *Fake->Document()->Bitmap()));
}

TEST_F(BesideWindowTest, TheRadialBlurGivesTheBytesOfARunWithNoWindow) {
  auto Big = TestPicture(301, 203, 11);
  // Replaces the small picture of the fixture with a larger one, so the layer takes the size of
  // Big.
  Fake->Document()->Bitmap()->Assign(Big.get());
  TCommandValues V(RadialBlurRecord.Params);
  V.Set("Level", 5);
  ASSERT_TRUE(TCommandRunner().Run(RadialBlurRecord, V, nullptr));
  TBitmap Alone;
  // Taken from Big, not from the layer, which is already blurred at this point.
  Alone.Assign(Big.get());
  // Without the hook, the second run has no window to serve; the pixels must not depend on that.
  Progress::IdleHook = nullptr;
  ASSERT_TRUE(RunOnBitmap(RadialBlurRecord, V, &Alone, nullptr));
  EXPECT_TRUE(SameBitmaps(Alone, *Fake->Document()->Bitmap()));
  // Rules out a match where neither run blurred anything.
  EXPECT_FALSE(SameBitmaps(*Big, Alone));
}

TEST_F(BesideWindowTest, AnExceptionOfTheRoutineReachesTheCaller) {
  static const TCommandRecord Failing{"MenuTestFailing", QStringLiteral("Echec"), TModifInfo::miFiltre, {},
                                      [](const TCommandPass&) { throw std::bad_alloc(); }};
  // An exception that escapes a std::thread function ends the program, so one thrown beside the
  // window has to be carried over to the thread that called Run, with its type kept.
  EXPECT_THROW(TCommandRunner().Run(Failing, nullptr), std::bad_alloc);
}

}  // namespace
