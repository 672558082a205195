// The record of a filter plug-in run by RunOnBitmap with no window: the fixture plug-ins
// work on the bitmap, rectangle and selection of the pass they are handed, leave the
// workspace's active document alone, and a call that changes nothing or fails leaves the
// bitmap as it was.
#include <gtest/gtest.h>

#include "RecordingPluginHost.h"
#include "commands/RunOnBitmap.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Workspace.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginRecord.h"
#include "support/BitmapTest.h"

using namespace gwtest;

namespace {

// Each test here builds a picture by formula, runs a fixture plug-in on it through PluginRecord
// and RunOnBitmap, and compares the pixels with the same formula, so no reference images are
// needed. ItemOf supplies the description that the record is built from. The test fixture holds a
// separate document that is active in the host's workspace. Every test ends by checking that this
// document still has the state SetUp gave it.
const QString Fixtures = QStringLiteral(GW_PLUGIN_FIXTURES);

// A library that does not bind is reported with its reason as a non-fatal failure, and an empty
// item is returned, so the calling test goes on and fails in its own checks too.
TPluginItem ItemOf(const char* Name) {
  QString Why;
  auto L = TPluginLibrary::Bind(Fixtures + u'/' + QString::fromLatin1(Name) + QStringLiteral(".gwl"),
                                QStringLiteral("EN"), QStringLiteral("English"), &Why);
  EXPECT_TRUE(L) << Name << ": " << Why.toStdString();
  return L ? L->Describe() : TPluginItem{};
}

// Pixel (x, y) has red 10 x, green 20 y, blue 7.
std::unique_ptr<TBitmap> Picture(int W, int H) {
  // The factors leave room up to X = 25 and Y = 12 before a channel passes 255. The largest
  // picture used, 20 x 12, ends at red 190 and green 220.
  return MakeBitmap(W, H, [](int X, int Y) { return RGB(10 * X, 20 * Y, 7); });
}

TColor Inverted(int X, int Y) { return RGB(255 - 10 * X, 255 - 20 * Y, 248); }

struct PluginRecordOnBitmap : ::testing::Test {
  // The active document of the host's workspace, which a run on a plain bitmap must not
  // touch.
  TWorkspace Work;
  // Members are initialised in the order they are declared, so Work must stay above Document, and
  // Document above Doc.
  TDocument& Document = *Work.NewDocument(10);
  TMyImageLayered& Doc = *Document.Image();
  TRecordingPluginHost Shown;
  TPluginHost Host;
  void SetUp() override {
    Doc.AddBackground(Picture(6, 4).get(), nullptr, QStringLiteral("#0"));
    Document.Selection.Visible = true;
    Document.Selection.Rect = TRect(0, 0, 2, 2);
    // One step is put on the undo list beforehand, so the count of 1 checked later would show a
    // step removed as well as a step added.
    Document.PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Earlier"), {});
    Work.SetActive(&Document);
    Host.Environment().Workspace = &Work;
    Host.Environment().DocumentHost = &Shown;
  }
  // Only Refresh is ruled out among the noted calls; a busy state may have been shown, provided it
  // was ended again.
  void ExpectDocumentUntouched() {
    EXPECT_TRUE(SameBitmaps(*Picture(6, 4), *TDocument::BackgroundOf(&Doc)));
    EXPECT_EQ(Document.UndoList().Count(), 1);
    EXPECT_EQ(Document.Selection.Rect, TRect(0, 0, 2, 2));
    EXPECT_FALSE(Shown.Calls.contains(QStringLiteral("Refresh")));
    EXPECT_EQ(Shown.Busy, 0);
  }
};

TEST_F(PluginRecordOnBitmap, TheFilterWorksOnThePassRectangle) {
  auto Record = PluginRecord(ItemOf("FilterInvert"), "MenuPluginItemTest", QStringLiteral("Invert colours"), &Host);
  auto B = Picture(8, 5);
  TBitmapRun Run;
  // Right and bottom are exclusive: columns 2 to 5 and rows 1 to 3 change, and the other pixels
  // must keep their values.
  Run.Rect = TRect(2, 1, 6, 4);
  ASSERT_TRUE(RunOnBitmap(*Record, TCommandValues(Record->Params), B.get(), nullptr, Run));
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 8; ++X) {
      const bool Inside = X >= 2 && X < 6 && Y >= 1 && Y < 4;
      EXPECT_EQ(GetBitmapPixel(*B, X, Y), Inside ? Inverted(X, Y) : RGB(10 * X, 20 * Y, 7)) << X << "," << Y;
    }
  EXPECT_FALSE(Host.Loaded());
  ExpectDocumentUntouched();
}

TEST_F(PluginRecordOnBitmap, TheChangeIsKeptInsideThePassSelection) {
  auto Record = PluginRecord(ItemOf("FilterInvert"), "MenuPluginItemTest", QStringLiteral("Invert colours"), &Host);
  auto B = Picture(20, 12);
  TBitmapRun Run;
  // The run gets its selection from this function. The active document's own selection is only 2 x
  // 2 at the top left, so using that one by mistake would leave the centre pixel (10, 6)
  // unchanged.
  Run.Selection = [] {
    TSelMaskTarget T;
    T.Visible = true;
    T.Shape = TMyShape::ssEllipse;
    T.BmpSelRect = TRect(0, 0, 20, 12);
    return T;
  };
  ASSERT_TRUE(RunOnBitmap(*Record, TCommandValues(Record->Params), B.get(), nullptr, Run));
  EXPECT_EQ(GetBitmapPixel(*B, 0, 0), RGB(0, 0, 7)) << "a corner lies outside the ellipse";
  EXPECT_EQ(GetBitmapPixel(*B, 19, 11), RGB(190, 220, 7));
  EXPECT_EQ(GetBitmapPixel(*B, 10, 6), Inverted(10, 6)) << "the centre lies inside";
  ExpectDocumentUntouched();
}

TEST_F(PluginRecordOnBitmap, ACallThatChangesNothingOrFailsLeavesTheBitmap) {
  for (const char* Name : {"FilterNoChange", "FilterThrows"}) {
    SCOPED_TRACE(Name);
    // Starts at the value the test rejects, so the check below also fails if the callback is never
    // called.
    TPluginOutcome Outcome = TPluginOutcome::Changed;
    auto Record = PluginRecord(ItemOf(Name), "MenuPluginItemTest", QStringLiteral("Test"), &Host,
                               [&](const TPluginCallResult& Call) { Outcome = Call.Outcome; });
    auto B = Picture(8, 5);
    TBitmapRun Run;
    Run.Rect = TRect(1, 1, 7, 4);
    EXPECT_FALSE(RunOnBitmap(*Record, TCommandValues(Record->Params), B.get(), nullptr, Run));
    EXPECT_NE(Outcome, TPluginOutcome::Changed);
    EXPECT_TRUE(SameBitmaps(*Picture(8, 5), *B));
    EXPECT_FALSE(Host.Loaded());
  }
  ExpectDocumentUntouched();
}

}  // namespace
